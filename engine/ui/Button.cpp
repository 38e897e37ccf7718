/*
 * Routes pointer clicks and Press calls through one check before invoking listeners.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData &) { Press(); }

} // namespace engine
