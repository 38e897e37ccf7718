// The coin shop (home page 0): the daily gift of 300 coins and coins for a rewarded advert.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// The page panel on the parent of home page 0; slides up over the stage chooser.
class ShopPanel : public UIBase {
  public:
    static constexpr int kDailyGift = 300;
    static constexpr int kGiftCoins = 2;
    /// The advert reward: a random amount in [kAdMin, kAdMax].
    static constexpr int kAdMin = 100;
    static constexpr int kAdMax = 1000;
    static constexpr int kAdCoins = 2;

    engine::Ref<engine::GameObject> btn_Free, obj_Received, btn_AdFree, obj_MoneyTween, text_Yes, text_No, close;

    const char *TypeName() const override { return "ShopPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Free", btn_Free);
        f("obj_Received", obj_Received);
        f("btn_AdFree", btn_AdFree);
        f("obj_MoneyTween", obj_MoneyTween);
        f("text_Yes", text_Yes);
        f("text_No", text_No);
        f("close", close);
    }

    /// Shows the gift button, or the claimed mark when today's gift was taken.
    void CheckDailyGift();
    void btn_FreeClick();
    void btn_AdFreeClick();
    /// The advert paid out: a random amount of coins.
    void Ad6CallBack();
    void UpShow() override;
    void DownShow() override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

} // namespace game
