/*
 * Derives a widget's state on demand and shows it as a tint on the target graphic. The pointer
 * handlers keep two flags, and ApplyState works out the state from those, the interactable switch,
 * the canvas groups and the event system's selection. The state itself is not stored, so a change
 * to a flag has to be followed by ApplyState to become visible.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableFor(gameObject()); }

// The order of the tests sets the priority: Disabled beats everything, and hovering hides
// Selected. Pressed needs both flags, so sliding off a held widget drops it and sliding back
// restores it.
Selectable::SelectionState Selectable::currentState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_)
        return SelectionState::Pressed;
    if (pointerInside_)
        return SelectionState::Highlighted;
    const EventSystem *events = EventSystem::current();
    if (events && events->currentSelectedGameObject() == &gameObject())
        return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::StateColor() const {
    Color tint = colors.normalColor;
    switch (currentState()) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        tint = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        tint = colors.pressedColor;
        break;
    case SelectionState::Selected:
        tint = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        tint = colors.disabledColor;
        break;
    }
    return tint * colors.colorMultiplier;
}

void Selectable::ApplyState() {
    // The state tints on top of the graphic's own colour, so game code setting the colour keeps its value.
    Graphic *graphic = targetGraphic.Get();
    if (!graphic || IsDestroyed())
        return;
    // White replaces a tint left from before when the transition is switched away from ColorTint.
    graphic->stateTint = transition == Transition::ColorTint ? StateColor() : Color::white;
}

void Selectable::Awake() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
    // Without this, a widget disabled in mid-press could come back still looking pressed or
    // hovered.
    pointerDown_ = false;
    pointerInside_ = false;
    ApplyState();
}

void Selectable::OnPointerDown(PointerEventData &) {
    if (!IsInteractable())
        return;
    pointerDown_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData &) {
    // Unlike a press, release, enter and exit are recorded even when the widget is not
    // interactable, so the flags are right once it is switched on again.
    pointerDown_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData &) {
    pointerInside_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData &) {
    pointerInside_ = false;
    ApplyState();
}

} // namespace engine
