// The idle-income dialog: pays out what the game accrued while it ran, as it is or doubled for an advert.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Pop-up of kind OnlineRevenuePanel.
class OnlineRevenuePanel : public UIBase {
  public:
    static constexpr int kCoins = 5;
    static constexpr int kDoubledCoins = 10;

    engine::Ref<engine::GameObject> btn_AD, btn_No;
    engine::Ref<engine::Text> text_Money;

    const char *TypeName() const override { return "OnlineRevenuePanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_AD", btn_AD);
        f("btn_No", btn_No);
        f("text_Money", text_Money);
    }

    void OnEnter() override;
    /// Shows the income accrued so far.
    void SetData();
    /// Collect doubled, for an advert.
    void btn_YesClick();
    /// Collect as it is.
    void btn_NoClick();
    /// The advert paid out: twice the income.
    void Ad5CallBack();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    /// Pays `factor` times the income (when there is some) and closes the dialog.
    void Collect(int factor, int coins);
    bool listening_ = false;
};

} // namespace game
