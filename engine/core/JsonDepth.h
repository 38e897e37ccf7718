// JSON parsing with a bound on nesting, for every file the game reads.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Deepest nesting of arrays and objects a file may hold: far past any content or save, far below where copying or
/// walking the value would exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;

/// Parses JSON text without exceptions. A text that is not JSON gives a discarded value; one nested deeper than
/// maxDepth also gives a discarded value and sets tooDeep. The parser itself never recurses.
template <class J = nlohmann::json>
J ParseJsonBounded(std::string_view text, bool &tooDeep, int maxDepth = kMaxJsonDepth) {
    tooDeep = false;
    J doc = J::parse(
        text,
        [&](int depth, typename J::parse_event_t, J &) {
            if (depth > maxDepth)
                tooDeep = true;
            return !tooDeep; // past the bound nothing more is kept
        },
        false);
    if (tooDeep)
        return J(J::value_t::discarded);
    return doc;
}

} // namespace engine
