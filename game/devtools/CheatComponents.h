// Small developer components: the money raise with its frame-rate read-out, two bindable cheats and a yaw-only
// look-at follower.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game::devtools {

/// Raises the money to at least 100,000,000 once when it starts, then hides itself.
class GameStatus : public engine::Behaviour {
  public:
    static constexpr int kRichMoney = 100000000;
    static constexpr int kRichCoins = 2;
    static constexpr int kSuccessScore = 1000;
    static constexpr float kShowEvery = 0.2f;

    engine::Ref<engine::Text> txt;
    std::vector<int> frameCollect;

    template <class F> void Fields(F &f) { f("txt", txt); }

    void Start() override;
    void Update() override;
    /// Bindable: the click sound and a 1000-point score popup.
    void Success();
    /// Shows the mean of the frame-rate samples every 0.2 s of game time ("5" without samples); nothing starts it.
    engine::Routine ShowIE();
};

/// Two bindable cheats.
class TestManager : public engine::Behaviour {
  public:
    static constexpr int kMoneyStep = 10000;
    /// The next trophy id to grant.
    int i = 0;

    template <class F> void Fields(F &f) { f("i", i); }

    /// 10,000 more coins through the record's Money property (the money display hears of it).
    void AddMoney();
    /// Grants the next trophy through the trophy page until every trophy of the table was granted once.
    void GetTrophy();
};

/// Turns towards `tar` by at most `speed` degrees a second, keeping only its heading.
class DebugText : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> tar;
    float speed = 0;

    template <class F> void Fields(F &f) {
        f("tar", tar);
        f("speed", speed);
    }

    void Update() override;
    /// A hook for animation events: trace lines by index.
    void dEBUG(int index);
    void IntanceEneny() {}
};

} // namespace game::devtools
