/*
 * Pointer callbacks on an object are passed on as signals by a component that GET adds on first
 * request.
 */
#include "game/foundation/panels/UIEventListener.h"

namespace game {

UIEventListener &UIEventListener::GET(engine::GameObject &obj) {
    // Reusing the proxy lets separate callers share one set of signals, so DesOnClickEvent clears
    // the click handlers of all of them.
    if (auto *existing = obj.GetComponent<UIEventListener>())
        return *existing;
    return obj.AddComponent<UIEventListener>();
}

// The handlers get the proxy's own object, not the pointer data.
void UIEventListener::OnPointerClick(engine::PointerEventData &) { OnClick.Invoke(gameObject()); }
void UIEventListener::OnPointerEnter(engine::PointerEventData &) { OnMouseEnter.Invoke(gameObject()); }
void UIEventListener::OnPointerExit(engine::PointerEventData &) { OnMouseExit.Invoke(gameObject()); }
void UIEventListener::OnPointerDown(engine::PointerEventData &) { OnMouseDown.Invoke(gameObject()); }
void UIEventListener::OnPointerUp(engine::PointerEventData &) { OnMouseUp.Invoke(gameObject()); }

} // namespace game
