// The result panel of a stage out of bullets: a free continue on the first two levels, an advert continue or
// giving up from level 3.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Opens when the bullets ran out with two stars or fewer.
class FailPanel : public UIBase {
  public:
    engine::Ref<engine::GameObject> btn_Yes, btn_No, btn_Free;

    const char *TypeName() const override { return "FailPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Yes", btn_Yes);
        f("btn_No", btn_No);
        f("btn_Free", btn_Free);
    }

    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;

    void btn_YesClick();
    /// The advert continue (event 2 of the rewarded advert).
    void Ad2CallBack();
    void btn_FreeClick() { Ad2CallBack(); }
    /// Gives up: back to the menu, reloading the same level.
    void btn_NoClick();
    void IsShow() {}

  private:
    bool continued_ = true;
    bool listening_ = false;
};

} // namespace game
