// Small binding helpers shared by the menu's pages and pop-ups.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIEventListener.h"

namespace game::menu {

/// Binds a click of `button` (through its click proxy) to a member of `self`; the call is dropped once `self` is
/// gone. A missing button binds nothing.
template <class T> void BindClick(const engine::Ref<engine::GameObject> &button, T *self, void (T::*method)()) {
    if (!button)
        return;
    engine::Ref<T> ref(self);
    UIEventListener::GET(*button).OnClick.Add([ref, method](engine::GameObject &) {
        if (ref)
            (ref.Get()->*method)();
    });
}

/// Listens for a reward event with a member of `self`; `listening` remembers it for StopListening.
template <class T, class... A> void Listen(EventTypeEnum code, T *self, void (T::*method)(A...), bool &listening) {
    EventCenter::AddListener(code, MakeCallBack(self, method));
    listening = true;
}

/// Removes what Listen added (nothing when it never listened or the table was emptied).
template <class T, class... A>
void StopListening(EventTypeEnum code, T *self, void (T::*method)(A...), bool &listening) {
    if (listening && EventCenter::HasEntry(code))
        EventCenter::RemoveListener(code, MakeCallBack(self, method));
    listening = false;
}

/// Sets a label's text when the label is there.
inline void SetText(const engine::Ref<engine::Text> &label, const std::string &text) {
    if (label)
        label->SetText(text);
}

/// Shows or hides an object when it is there.
inline void SetShown(const engine::Ref<engine::GameObject> &obj, bool shown) {
    if (obj)
        obj->SetActive(shown);
}

} // namespace game::menu
