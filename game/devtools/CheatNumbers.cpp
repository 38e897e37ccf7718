/*
 * Turns typed text into a 32-bit number or a reason for refusing it. ParseAmount checks the sign,
 * reads into 64 bits and then narrows; ParseLevel adds the level range to that result.
 */
#include "game/devtools/CheatNumbers.h"

#include <charconv>

#include <fmt/format.h>

#include "game/foundation/tables/MyData.h"

namespace game::devtools {

TypedNumber ParseAmount(std::string_view text) {
    if (text.empty())
        return {std::nullopt, "no number was typed"};
    std::string_view digits = text;
    // from_chars takes a minus sign but not a plus; a lone sign is no number.
    if (digits.front() == '+')
        digits.remove_prefix(1);
    // True only when a plus was removed. It refuses "+-5", which from_chars would otherwise read
    // as -5.
    const bool plus = digits.size() < text.size();
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && (plus || digits.size() == 1)))
        return {std::nullopt, fmt::format("\"{}\" is not a whole number", text)};
    std::int64_t wide = 0;
    const char *end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, wide);
    if (ec == std::errc::result_out_of_range)
        return {std::nullopt, fmt::format("\"{}\" is outside -2147483648..2147483647", text)};
    // Reading stops at the first character that is no digit, so "12a" leaves ptr short of the end.
    if (ec != std::errc() || ptr != end)
        return {std::nullopt, fmt::format("\"{}\" is not a whole number", text)};
    // Catches what fits 64 bits but not 32, such as 3000000000.
    if (wide < INT32_MIN || wide > INT32_MAX)
        return {std::nullopt, fmt::format("\"{}\" is outside -2147483648..2147483647", text)};
    return {static_cast<std::int32_t>(wide), {}};
}

TypedNumber ParseLevel(std::string_view text) {
    TypedNumber n = ParseAmount(text);
    if (!n.value)
        return n;
    if (*n.value < 0 || *n.value > MyData::kMaxLevel)
        return {std::nullopt, fmt::format("level {} is outside 0..{}", *n.value, MyData::kMaxLevel)};
    return n;
}

} // namespace game::devtools
