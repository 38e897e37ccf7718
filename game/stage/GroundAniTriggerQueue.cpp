/*
 * Fires queued animator triggers one at a time and keeps the agent's speed matched to the
 * animation. Push fills the animal's Triggers list, and Run takes from its front once no blend is
 * running and no hit is being held. Pause and Restart set and clear inAttackAni, the flag Run
 * reads to hold the queue. While a blend runs, Run slides the speed between the two gaits instead
 * of taking a trigger.
 */
#include "game/stage/GroundAniTriggerQueue.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/GroundAniTriggers.h"

namespace game {

void GroundAniTriggerQueue::Push(const std::string &trigger) {
    animal_.Triggers.push_back(trigger);
    if (!animal_.footStepAudio)
        return;
    // Footsteps switch when the trigger is queued, not when its animation plays. Running reuses
    // the walking clip at double pitch.
    if ((trigger == groundani::kWalk || trigger == groundani::kRun) && animal_.footStepSound) {
        animal_.footStepAudio->clip = animal_.footStepSound;
        animal_.footStepAudio->Play();
        animal_.footStepAudio->pitch = trigger == groundani::kWalk ? 1.f : 2.f;
    } else if (trigger != groundani::kWalk && trigger != groundani::kRun) {
        animal_.footStepAudio->Stop();
    }
}

void GroundAniTriggerQueue::Pause() {
    animal_.inAttackAni = true;
    animal_.SetAgentSpeed(0.f);
}

void GroundAniTriggerQueue::Restart() {
    animal_.inAttackAni = false;
    // The animal leaves a hit at flee speed, whichever gait it had before.
    animal_.SetAgentSpeed(animal_.fleeSpeed * animal_.SpeedFactor());
}

engine::Routine GroundAniTriggerQueue::Run() {
    for (;;) {
        engine::Animator *anim = animal_.animator_.Get();
        const bool inTransition = anim && anim->IsInTransition(0);
        if (!animal_.Triggers.empty() && !animal_.inAttackAni && !inTransition) {
            const float factor = animal_.SpeedFactor();
            if (animal_.nowtrigger == groundani::kRun) {
                animal_.SetAgentSpeed(animal_.fleeSpeed * factor);
            } else if (animal_.nowtrigger == groundani::kWalk) {
                animal_.SetAgentSpeed(animal_.wanderSpeed * factor);
            } else if (animal_.nowtrigger == groundani::kIdle) {
                animal_.SetAgentSpeed(0.f);
            }
            co_await engine::WaitForEndOfFrame();
            co_await engine::WaitForFixedUpdate();
            // Both waits let other code run, so the animator is read again here and the queue is
            // tested again below before front() is used.
            anim = animal_.animator_.Get();
            // Clearing all six keeps a trigger the controller has not yet used from firing later
            // beside the new one.
            if (anim)
                for (const char *t : groundani::kAllTriggers)
                    anim->ResetTrigger(t);
            if (animal_.Triggers.empty())
                continue;
            // States are named like their triggers, so a walk queued while walk already plays is
            // dropped and nowtrigger stays as it was.
            if (anim && anim->GetCurrentAnimatorStateInfo(0).IsName(animal_.Triggers.front())) {
                animal_.Triggers.erase(animal_.Triggers.begin());
                continue;
            }
            animal_.nowtrigger = animal_.Triggers.front();
            animal_.Triggers.erase(animal_.Triggers.begin());
            // Without an animator the trigger has still been consumed, so the queue drains instead
            // of stalling.
            if (!anim)
                continue;
            anim->SetTrigger(animal_.nowtrigger);
            // Bounded: a controller that never answers the trigger must not hold the queue for ever.
            for (int n = 0; n < GroundAniBase::kMaxTriggerWaitSteps; ++n) {
                // A hit counts as started once Pause has raised inAttackAni; other triggers count
                // once a blend begins.
                bool done = animal_.nowtrigger == groundani::kAttacked
                                ? animal_.inAttackAni
                                : (animal_.animator_ && animal_.animator_->IsInTransition(0));
                if (done)
                    break;
                co_await engine::WaitForFixedUpdate();
            }
            continue;
        }
        if (inTransition) {
            const auto info = anim->GetAnimatorTransitionInfo(0);
            const float n = std::clamp(info.normalizedTime, 0.f, 1.f);
            const float factor = animal_.SpeedFactor();
            // With wander speed 2, flee speed 6 and a walk-to-run blend half done, this gives 2 +
            // 4 * 0.5 = 4, times the factor.
            auto lerp = [&](float a, float b) { animal_.SetAgentSpeed((a + (b - a) * n) * factor); };
            if (info.IsName(groundani::kIdleToWalk)) {
                lerp(0.f, animal_.wanderSpeed);
            } else if (info.IsName(groundani::kIdleToRun)) {
                lerp(0.f, animal_.fleeSpeed);
            } else if (info.IsName(groundani::kWalkToRun)) {
                lerp(animal_.wanderSpeed, animal_.fleeSpeed);
            } else if (info.IsName(groundani::kRunToWalk)) {
                lerp(animal_.fleeSpeed, animal_.wanderSpeed);
            } else if (info.IsName(groundani::kWalkToIdle)) {
                lerp(animal_.wanderSpeed, 0.f);
            }
        }
        // A hit clip that raised Pause but never Restart would freeze the animal: give it a bounded hold.
        if (animal_.inAttackAni) {
            // Counts the fixed steps of the current hold; the else branch zeroes the count so that
            // the next hold gets its full allowance.
            if (++hitHoldSteps_ > GroundAniBase::kMaxHitHoldSteps) {
                engine::Debug::LogWarning(
                    fmt::format("{}: hit clip did not end; the animation queue goes on", animal_.name()));
                hitHoldSteps_ = 0;
                Restart();
            }
        } else {
            hitHoldSteps_ = 0;
        }
        co_await engine::WaitForFixedUpdate();
    }
}

} // namespace game
