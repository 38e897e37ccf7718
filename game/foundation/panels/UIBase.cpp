/*
 * The default open and close animations use the root's scale for visibility and the body's scale
 * for the motion. Awake ties a click on the first child to UIManager::PopPanel, which calls back
 * into OnExit when this panel is the front one.
 */
#include "game/foundation/panels/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/core/TweenHook.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"

namespace game {

void UIBase::Awake() {
    if (!AutoPop || transform().childCount() == 0)
        return;
    engine::Ref<UIBase> self(this);
    UIEventListener::GET(transform().GetChild(0).gameObject()).OnClick.Add([self](engine::GameObject &) {
        if (!self)
            return;
        UIManager::Instance().PopPanel(self->gameObject().name());
        // The panel is tested again because PopPanel runs OnExit and OnResume, overridable code
        // that may destroy it.
        if (self)
            self->AutoPopEvent();
    });
}

void UIBase::OnEnter() { ToBig(); }

void UIBase::OnExit() { ToSmall(); }

engine::Transform *UIBase::Body() const {
    engine::Transform &root = transform();
    if (root.childCount() == 0)
        return nullptr;
    engine::Transform &backdrop = root.GetChild(0);
    if (backdrop.childCount() == 0)
        return nullptr;
    return &backdrop.GetChild(0);
}

void UIBase::ToBig() {
    EnsureTweenHook();
    transform().SetLocalScale(engine::Vector3(1.f));
    engine::Transform *body = Body();
    if (!body)
        return; // a panel without a body simply shows
    // A closing animation still running would fight over the body's scale and then set the root to
    // zero, hiding the reopened panel.
    engine::DOKill(*body);
    body->SetLocalScale(engine::Vector3(0.f));
    engine::DOScale(*body, 1.f, kPopSeconds)->SetEase(engine::Ease::OutBack);
}

void UIBase::ToSmall() {
    EnsureTweenHook();
    engine::Transform *body = Body();
    if (!body) {
        transform().SetLocalScale(engine::Vector3(0.f));
        return;
    }
    engine::DOKill(*body);
    engine::Ref<engine::Transform> root(&transform());
    // The root keeps its scale until the body has shrunk; setting it to zero at once would hide
    // the animation.
    engine::DOScale(*body, 0.f, kPopSeconds)->SetEase(engine::Ease::InBack).OnComplete([root] {
        if (root)
            root->SetLocalScale(engine::Vector3(0.f));
    });
}

} // namespace game
