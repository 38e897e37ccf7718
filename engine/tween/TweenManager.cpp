/*
 * Keeps one shared list of tweens, steps it from the engine's tween phase and answers queries by
 * target. Ending a tween only marks it killed; its entry stays listed until the next Update
 * removes it, so the queries filter on the flags themselves. Stepping or killing a tween can run
 * callbacks that add to the list, which is why the acting methods walk copies. Before a tween is
 * used, DropIfTargetGone asks its link whether the target still lives.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweener.h"

namespace engine {

std::vector<std::shared_ptr<Tween>> &TweenManager::List() {
    static std::vector<std::shared_ptr<Tween>> tweens;
    return tweens;
}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (tween)
        List().push_back(std::move(tween));
}

bool TweenManager::DropIfTargetGone(Tween &t) {
    // The link is asked last, so a killed tween never runs it. False also covers tweens killed
    // earlier, so callers test for that separately.
    if (t.killed_ || !t.alive_ || t.alive_())
        return false;
    // The target is gone: leave without touching it or calling back into it.
    t.killed_ = true;
    return true;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Callbacks may create or kill tweens: step a copy, tweens made now start with the next update.
    std::vector<std::shared_ptr<Tween>> step = List();
    for (const auto &t : step) {
        // The flags are read at each turn, so a tween killed by an earlier callback in this pass
        // isn't stepped.
        if (t->killed_ || t->inSequence_)
            continue;
        if (DropIfTargetGone(*t))
            continue;
        t->Advance(t->updateType_ == UpdateType::Unscaled ? unscaledDeltaTime : deltaTime);
    }
    auto &list = List();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::shared_ptr<Tween> &t) { return t->killed_ || t->inSequence_; }),
               list.end());
}

namespace {

template <class F> int ForTarget(const std::vector<std::shared_ptr<Tween>> &list, const void *target, F &&fn) {
    // Tweens without a target hold null, so a null search would otherwise match them all.
    if (!target)
        return 0;
    std::vector<std::shared_ptr<Tween>> matches;
    // A tween whose target died may share the address of a new target: it goes silently, never matched.
    for (const auto &t : list)
        if (!TweenManager::DropIfTargetGone(*t) && t->IsActive() && t->target() == target)
            matches.push_back(t);
    for (const auto &t : matches)
        fn(*t);
    return static_cast<int>(matches.size());
}

} // namespace

int TweenManager::KillTweensOf(const void *target, bool complete) {
    return ForTarget(List(), target, [complete](Tween &t) { t.Kill(complete); });
}

int TweenManager::CompleteTweensOf(const void *target) {
    return ForTarget(List(), target, [](Tween &t) { t.Complete(); });
}

int TweenManager::PauseTweensOf(const void *target) {
    return ForTarget(List(), target, [](Tween &t) { t.Pause(); });
}

int TweenManager::PlayTweensOf(const void *target) {
    return ForTarget(List(), target, [](Tween &t) { t.Play(); });
}

bool TweenManager::IsTweening(const void *target) {
    for (const auto &t : List())
        if (!DropIfTargetGone(*t) && t->IsPlaying() && !t->inSequence_ && target && t->target() == target)
            return true;
    return false;
}

std::vector<std::shared_ptr<Tween>> TweenManager::TweensOf(const void *target) {
    std::vector<std::shared_ptr<Tween>> out;
    for (const auto &t : List())
        if (!DropIfTargetGone(*t) && t->IsActive() && !t->inSequence_ && target && t->target() == target)
            out.push_back(t);
    return out;
}

int TweenManager::KillAll(bool complete) {
    // Tweens that callbacks add during the loop aren't in this copy and survive.
    std::vector<std::shared_ptr<Tween>> all = List();
    int n = 0;
    for (const auto &t : all) {
        if (DropIfTargetGone(*t) || !t->IsActive() || t->inSequence_)
            continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

int TweenManager::ActiveCount() {
    int n = 0;
    for (const auto &t : List())
        if (!DropIfTargetGone(*t) && t->IsActive() && !t->inSequence_)
            ++n;
    return n;
}

void TweenManager::Reset() {
    // Drops the list's references without killing: no OnKill fires, and a tween the caller still
    // holds stays unkilled but is no longer stepped.
    List().clear();
    defaultEase = Ease::OutQuad;
    defaultAutoKill = true;
    defaultUpdateType = UpdateType::Normal;
}

int TweenManager::InstallHook() {
    // Remembers the hook across calls; leaving the old one in place would step the tweens twice a
    // frame.
    static int id = -1;
    if (id >= 0)
        Engine::RemoveHook(id);
    id = Engine::AddHook(
        Phase::Tweens, [] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); }, "tweens");
    return id;
}

} // namespace engine
