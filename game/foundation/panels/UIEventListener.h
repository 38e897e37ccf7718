// The click proxy: turns the pointer events of an interface object into five plain events carrying that object.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"
#include "game/foundation/core/Signal.h"

namespace game {

/// Handler type of the proxy's events: receives the object that carries the proxy.
using UIEventProxy = Signal<engine::GameObject &>;

/// Click binding on an interface object; every screen binds its buttons through GET(obj).OnClick.
class UIEventListener : public engine::Behaviour,
                        public engine::IPointerClickHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
  public:
    UIEventProxy OnClick;
    UIEventProxy OnMouseEnter;
    UIEventProxy OnMouseExit;
    UIEventProxy OnMouseDown;
    UIEventProxy OnMouseUp;

    /// The object's proxy, added when it has none.
    static UIEventListener &GET(engine::GameObject &obj);
    template <class F> void Fields(F &) {}

    /// Removes every OnClick handler.
    void DesOnClickEvent() { OnClick.Clear(); }

    void OnPointerClick(engine::PointerEventData &data) override;
    void OnPointerEnter(engine::PointerEventData &data) override;
    void OnPointerExit(engine::PointerEventData &data) override;
    void OnPointerDown(engine::PointerEventData &data) override;
    void OnPointerUp(engine::PointerEventData &data) override;
};

} // namespace game
