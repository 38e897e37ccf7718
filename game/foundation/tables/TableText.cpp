/*
 * Turns cell texts into numbers by trimming blanks, dropping one leading plus and handing the rest
 * to from_chars, which ignores the locale. Anything short of a full match comes back as an empty
 * optional, so the caller decides what a bad cell means.
 */
#include "game/foundation/tables/TableText.h"

#include <charconv>
#include <cmath>

namespace game {
namespace {

std::string_view Trim(std::string_view s) {
    const char *blanks = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// from_chars takes a leading '-' but not '+'.
std::string_view DropPlus(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Without this "+-5" would pass as -5; the empty result makes both parsers refuse it.
        if (!s.empty() && (s.front() == '-' || s.front() == '+'))
            return {};
    }
    return s;
}

} // namespace

std::optional<int> TableText::ParseInt(std::string_view cell) {
    std::string_view s = DropPlus(Trim(cell));
    if (s.empty())
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Stopping early means trailing text, as in "12a"; ec also reports values beyond int.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<float> TableText::ParseFloat(std::string_view cell) {
    std::string_view s = DropPlus(Trim(cell));
    if (s.empty())
        return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view TableText::BeforeFirstDot(std::string_view text) {
    size_t dot = text.find('.');
    return dot == std::string_view::npos ? text : text.substr(0, dot);
}

} // namespace game
