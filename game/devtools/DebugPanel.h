// The cheat panel: grant money, mark levels cleared, wipe the save and quit, switch night vision.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"

namespace game::devtools {

/// A developer component; its widgets are set where it is placed (the developer canvas builds them).
class DebugPanel : public engine::Behaviour {
  public:
    /// Coin icons of the money grant.
    static constexpr int kMoneyCoins = 5;
    /// Stars every level up to the typed one gets.
    static constexpr int kClearedStars = 3;

    engine::Ref<engine::GameObject> addmoneybtn, applylevelbtn, closebtn, cleardatabtn, infraredbtn;
    engine::Ref<engine::InputField> addmoneytxt, applyleveltxt;

    template <class F> void Fields(F &f) {
        f("addmoneybtn", addmoneybtn);
        f("applylevelbtn", applylevelbtn);
        f("closebtn", closebtn);
        f("cleardatabtn", cleardatabtn);
        f("infraredbtn", infraredbtn);
        f("addmoneytxt", addmoneytxt);
        f("applyleveltxt", applyleveltxt);
    }

    void Awake() override;

    /// Grants the typed amount; text that is no whole number in the 32-bit range grants nothing and logs why.
    void AddMoneyClick();
    /// Makes the typed level the highest completed one with 3 stars on every level up to it and none above;
    /// text that is no level from 0 to MyData::kMaxLevel changes nothing and logs why.
    void ApplyLevelClick();
    void CloseClick();
    /// Deletes the save file, stops every later save of this run and asks the engine to quit.
    void ClearDataClick();
    /// Night vision on when it is off, else off.
    void InfraredClick();

    /// The last refusal of a typed number (empty after an accepted one); shown by the developer canvas.
    const std::string &lastRefusal() const { return lastRefusal_; }

  private:
    void Refuse(const std::string &what, const std::string &why);
    std::string lastRefusal_;
};

/// Writes the level rewrite of the cheat panel into the live record: highest completed level `level`, 3 stars on
/// levels 1..level, no other star count.
void MarkLevelsCleared(int level);

} // namespace game::devtools
