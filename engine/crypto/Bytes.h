// Byte strings as the ciphers take and give them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// An owned byte string.
using Bytes = std::vector<std::uint8_t>;

/// The bytes of a text (UTF-8 text stays UTF-8), without copying.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

/// The bytes as a text, unchanged.
inline std::string BytesToString(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

} // namespace engine
