// The ride-start prompt: one button that sets the boat moving and opens the stage display.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Pop-up of kind StartShip. The stage chooser starts the ride itself, so nothing in the shipped game opens it.
class StartShip : public UIBase {
  public:
    engine::Ref<engine::GameObject> btn_Yes;

    const char *TypeName() const override { return "StartShip"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Yes", btn_Yes);
    }

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    /// Closes the prompt, starts the ride with its engine sound, pushes the stage display and starts the stage.
    void btn_YesClick();
    /// Pops the prompt by its object name.
    void ClosePanel();
};

} // namespace game
