// Splitting text at separator characters.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

/// The parts of `text` between any of the `separators`, empty parts included ("a//b" gives "a", "", "b").
inline std::vector<std::string_view> SplitText(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace engine
