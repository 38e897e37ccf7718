/*
 * Shows a score text, lifts it and fades it out. SetWord writes the text and starts the Rise
 * coroutine, which after a short delay runs a move tween and a fade tween side by side; subclasses
 * change the prefix, the height, the end point and the finish.
 */
#include "game/stage/FlyWords.h"

#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"

namespace game {

void FlyWords::Awake() {
    if (!textflyWord)
        textflyWord = &gameObject();
}

engine::Vector3 FlyWords::RiseEnd(const engine::Transform &t) const {
    return t.position() + engine::Vector3(0.f, RiseHeight(), 0.f);
}

void FlyWords::SetWord(const std::string &word) {
    if (!textflyWord)
        return;
    if (auto *text = textflyWord->GetComponent<engine::Text>()) {
        text->SetText(Prefix() + word);
        // Restores full opacity, since the fade of an earlier showing leaves alpha at 0.
        text->color = engine::Color(1.f, 1.f, 1.f, 1.f);
    }
    textflyWord->SetActive(true);
    StartCoroutine(Rise());
}

engine::Routine FlyWords::Rise() {
    co_await engine::WaitForSeconds(kRiseDelay);
    // The object may have been destroyed during the delay.
    if (!textflyWord)
        co_return;
    engine::Transform &t = textflyWord->transform();
    engine::Ref<engine::Transform> target(t);
    move_ = engine::DOLocalMove(t, RiseEnd(t), kRiseTime);
    move_->SetEase(engine::Ease::Linear);
    // OnRiseEnd comes first, so a subclass can hide the text before it jumps back to its resting
    // place.
    move_->OnComplete([this, target] {
        OnRiseEnd();
        if (target)
            target->SetLocalPosition(engine::Vector3(0.f));
    });
    if (auto *text = textflyWord->GetComponent<engine::Text>()) {
        engine::Ref<engine::Text> ref(text);
        fade_ = engine::DOFade([ref] { return ref ? ref->color : engine::Color(1.f, 1.f, 1.f, 0.f); },
                               [ref](const engine::Color &c) {
                                   if (ref)
                                       ref->color = c;
                               },
                               0.f, kFadeTime);
    }
}

} // namespace game
