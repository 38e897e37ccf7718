/*
 * Each showing lifts the toast to y -500 in one second, then fades its image and text while
 * lifting it on to -450 in half a second, and at the end scales it to zero. OnEnter starts the
 * rise, and the completion of the rise calls StartFade. The rise tween is kept and restarted,
 * while the fade tweens are made anew for each fade. A new showing therefore has to stop a running
 * fade and undo its alpha and scale before it restarts the rise.
 */
#include "game/foundation/panels/TipsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/core/TweenHook.h"

namespace game {

namespace {

/// The first graphic on the object or below it that is not a text (the toast's background image).
engine::Graphic *FirstImage(engine::GameObject &root) {
    for (engine::Graphic *g : root.GetComponentsInChildren<engine::Graphic>(true)) {
        if (!dynamic_cast<engine::Text *>(g))
            return g;
    }
    return nullptr;
}

} // namespace

// The rise tween is given only an end value and reads its start through AnchoredY, so the panel
// has to be placed at the starting height.
void TipsPanel::Start() { SetAnchoredY(kStartY); }

float TipsPanel::AnchoredY() const {
    if (auto *rect = dynamic_cast<engine::RectTransform *>(&transform()))
        return rect->anchoredPosition().y;
    return transform().localPosition().y;
}

void TipsPanel::SetAnchoredY(float y) {
    if (auto *rect = dynamic_cast<engine::RectTransform *>(&transform())) {
        // x and z are written as zero too, so any offset in them is lost on the first step of a
        // tween.
        rect->SetAnchoredPosition3D({0.f, y, 0.f});
    } else {
        transform().SetLocalPosition({0.f, y, 0.f});
    }
}

void TipsPanel::SetAlpha(float alpha) {
    if (image_)
        image_->color.a = alpha;
    if (text_)
        text_->color.a = alpha;
}

void TipsPanel::KillFade() {
    for (auto *t : {&fadeImage_, &fadeText_, &fadeMove_}) {
        if (*t)
            (*t)->Kill();
        // Without the kill, an old fade would go on lowering the alpha of the new toast and scale
        // it to zero when it ended. The pointer is dropped so that the next call does not kill the
        // same tween again.
        t->reset();
    }
}

void TipsPanel::StartFade() {
    // The callbacks hold this reference and test it before use, because the panel may be destroyed
    // while a tween still runs.
    engine::Ref<TipsPanel> self(this);
    auto alive = [self] { return static_cast<bool>(self); };
    auto fade = [&](engine::Ref<engine::Graphic> g) -> std::shared_ptr<engine::Tween> {
        if (!g)
            return nullptr;
        auto t = engine::TweenTo<float>([g] { return g ? g->color.a : 0.f; },
                                        [g](const float &a) {
                                            if (g)
                                                g->color.a = a;
                                        },
                                        0.f, kFadeSeconds);
        t->SetUpdate(true).SetLink(alive);
        return t;
    };
    fadeImage_ = fade(image_);
    fadeText_ = fade(engine::Ref<engine::Graphic>(text_.Get()));
    fadeMove_ = engine::TweenTo<float>([self] { return self ? self->AnchoredY() : 0.f; },
                                       [self](const float &y) {
                                           if (self)
                                               self->SetAnchoredY(y);
                                       },
                                       kEndY, kFadeSeconds);
    // Hiding hangs on the move tween because that one is always made, whereas the image or text
    // fade is null when its graphic is missing. All three last equally long, so the toast is
    // hidden as the fades end.
    fadeMove_->SetEase(engine::Ease::InExpo).SetUpdate(true).SetLink(alive).OnComplete([self] {
        if (self)
            self->transform().SetLocalScale(engine::Vector3(0.f));
    });
}

void TipsPanel::OnEnter() {
    EnsureTweenHook();
    if (!tipsText)
        tipsText = gameObject().GetComponentInChildren<engine::Text>(true);
    if (tipsText)
        tipsText->SetText(tipsStr);
    image_ = FirstImage(gameObject());
    text_ = gameObject().GetComponentInChildren<engine::Text>(true);
    // A toast asked for while the last one fades ends that fade first, so the new text shows its full time.
    KillFade();
    // A finished fade leaves alpha 0 and scale 0, so both go back to 1 before the rise.
    SetAlpha(1.f);
    transform().SetLocalScale(engine::Vector3(1.f));
    // SetAutoKill(false) below keeps a finished rise active, so later showings come through here
    // and reuse the tween with its completion callback.
    if (tw && tw->IsActive()) {
        tw->Restart(true);
        return;
    }
    engine::Ref<TipsPanel> self(this);
    tw = engine::TweenTo<float>([self] { return self ? self->AnchoredY() : 0.f; },
                                [self](const float &y) {
                                    if (self)
                                        self->SetAnchoredY(y);
                                },
                                kRestY, kRiseSeconds);
    tw->SetEase(engine::Ease::OutExpo)
        .SetAutoKill(false)
        .SetUpdate(true)
        .SetLink([self] { return static_cast<bool>(self); })
        .OnComplete([self] {
            if (self)
                self->StartFade();
        });
}

// The toast vanishes at once, without the closing animation of the base class.
void TipsPanel::OnExit() { transform().SetLocalScale(engine::Vector3(0.f)); }

} // namespace game
