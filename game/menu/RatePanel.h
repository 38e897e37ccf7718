// The rating prompt: opens the game's store page, then offers 2000 coins.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Pop-up of kind RatePanel.
class RatePanel : public UIBase {
  public:
    static constexpr int kReward = 2000;
    static constexpr int kRewardCoins = 5;

    engine::Ref<engine::GameObject> btn_Yes, btn_No, btn_Get, RateObj, RewardObj;

    const char *TypeName() const override { return "RatePanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Yes", btn_Yes);
        f("btn_No", btn_No);
        f("btn_Get", btn_Get);
        f("RateObj", RateObj);
        f("RewardObj", RewardObj);
    }

    /// This application's store page.
    static std::string StorePage();

    void OnEnter() override;
    /// Clears the stage controller's trophy flag.
    void SetData();
    void btn_YesClick();
    void btn_NoClick();
    void btn_GetClick();

  protected:
    void Start() override;
};

} // namespace game
