// The advert consent prompt: records the player's yes or no.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Pop-up of kind MaxAskPanel; nothing in the game opens it and nothing reads the answer.
class MaxAskPanel : public UIBase {
  public:
    engine::Ref<engine::GameObject> btn_Yes, btn_No;

    const char *TypeName() const override { return "MaxAskPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Yes", btn_Yes);
        f("btn_No", btn_No);
    }

    /// Opening animation and the button bindings (each entry binds once more).
    void OnEnter() override;
    void btn_YesClick();
    void btn_NoClick();
    void ClosePanel();
    /// Asks for a rewarded advert with code 3; nothing calls it.
    void ShowVideo();

  protected:
    void Start() override;

  private:
    void Answer(int consent);
};

} // namespace game
