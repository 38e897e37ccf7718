// The trophy page's two dialogs: the refill of the aquarium's counters for an advert, and reviving a dead fish.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Pop-up of kind RefreshTrophyPanel: an advert fills the aquarium's three counters.
class RefreshTrophyPanel : public UIBase {
  public:
    engine::Ref<engine::GameObject> btn_AD, btn_No;

    const char *TypeName() const override { return "RefreshTrophyPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_AD", btn_AD);
        f("btn_No", btn_No);
    }

    void btn_YesClick();
    void Ad11CallBack();
    void btn_NoClick();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

/// Pop-up of kind Revive: an advert revives the selected dead fish, No removes it.
class ReviveFish : public UIBase {
  public:
    engine::Ref<engine::GameObject> btn_Yes, btn_No;

    const char *TypeName() const override { return "ReviveFish"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Yes", btn_Yes);
        f("btn_No", btn_No);
    }

    void click_yes();
    void Ad2CallBack();
    void click_no();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

} // namespace game
