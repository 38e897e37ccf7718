// Strict reading of the numbers a developer types into the cheat panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::devtools {

/// A typed number, or why the text is not one.
struct TypedNumber {
    std::optional<std::int32_t> value;
    std::string why;
};

/// A whole number in the signed 32-bit range: optional sign, digits only, nothing before or after.
TypedNumber ParseAmount(std::string_view text);
/// A level number: a whole number from 0 to MyData::kMaxLevel.
TypedNumber ParseLevel(std::string_view text);

} // namespace game::devtools
