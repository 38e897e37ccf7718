// A pressable widget: a press and a release on it make a click.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// Calls its click listeners when the pointer goes down and comes up on it while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    /// Called on each click.
    UiEvent<> onClick;

    /// Clicks the button as the player would (nothing when it is inactive or not interactable).
    void Press();

    void OnPointerClick(PointerEventData &data) override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) { Selectable::Fields(f); }
};

} // namespace engine
