// The analytics name tables: a name map nothing fills, and the event names, each equal to its own text.
#pragma once

#include <map>
#include <string>

namespace game {

/// A name → name map that nothing fills; the telemetry component keeps a reference to it.
struct AdjustEventID {
    static inline std::map<std::string, std::string> eventdic;
};

/// The analytics event names.
struct AdjustEventType {
    static constexpr const char *ad = "ad";
    static constexpr const char *item_change = "item_change";
    static constexpr const char *money_change = "money_change";
    static constexpr const char *open = "open";
    static constexpr const char *stage_end = "stage_end";
    static constexpr const char *stage_start = "stage_start";
};

} // namespace game
