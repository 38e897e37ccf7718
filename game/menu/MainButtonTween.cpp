/*
 * Sizes the tabs of a bar and passes each press on as new targets for their LayoutElementTween
 * components, which do the easing. Start computes the normal size that Select and SelectStartItem
 * scale, so it has to run before either of them.
 */
#include "game/menu/MainButtonTween.h"

#include "engine/ui/RectTransform.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/menu/LayoutElementTween.h"
#include "game/menu/MenuRules.h"

namespace game {

void MainButtonTween::Start() {
    float width = 0.f;
    if (auto *rect = dynamic_cast<engine::RectTransform *>(&transform()))
        width = rect->rect().width;
    // A bar 1080 wide gives tabs of 216 by 122; with the default factor the selected one grows to
    // 280.8 by 158.6.
    oldSize = menu::TabSize(width);
    engine::Ref<MainButtonTween> self(this);
    for (auto &item : items) {
        if (!item)
            continue;
        if (auto *tween = item->GetComponent<LayoutElementTween>())
            tween->SetPreferredSize(oldSize.x, oldSize.y);
        UIEventListener::GET(*item).OnClick.Add([self](engine::GameObject &pressed) {
            if (self)
                self->Select(pressed);
        });
    }
    StartCoroutine(SelectStartItem());
}

// Waits for the end of the frame because LayoutElementTween::Start resets its target to the
// element's present size; a tab starting later in the frame would lose an enlargement set earlier.
engine::Routine MainButtonTween::SelectStartItem() {
    co_await engine::WaitForEndOfFrame();
    if (static_cast<size_t>(kStartItem) < items.size() && items[kStartItem]) {
        if (auto *tween = items[kStartItem]->GetComponent<LayoutElementTween>())
            tween->UpdateSize(oldSize.x * time, oldSize.y * time, speed);
    }
}

void MainButtonTween::Select(engine::GameObject &pressed) {
    for (auto &item : items) {
        if (!item)
            continue;
        auto *tween = item->GetComponent<LayoutElementTween>();
        if (!tween)
            continue;
        // Compares object identity, so a pressed object that is not in items returns every tab to
        // normal size.
        const float f = item.Get() == &pressed ? time : 1.f;
        tween->UpdateSize(oldSize.x * f, oldSize.y * f, speed);
    }
}

} // namespace game
