// A name and age pair of the older player-info records.
#pragma once

#include <string>

namespace game {

/// A player's name and age as texts.
class PlayerdATA {
  public:
    std::string NAME;
    std::string AGE;

    /// Visits every field in file order.
    template <class F> void Fields(F &f) {
        f("NAME", NAME);
        f("AGE", AGE);
    }

    bool operator==(const PlayerdATA &) const = default;
};

} // namespace game
