/*
 * Plays child tweens and callbacks from a single timeline position. The builder methods append
 * items and stretch the duration until the sequence starts; after that they leave the timeline
 * unchanged. Apply then turns the sequence's loop time into a local time for each child, and
 * compares it with the previous position to decide which callbacks were crossed and whether the
 * timeline jumped back.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Sequence::Sequence() : Tween(0) { ease_ = Ease::Linear; }

std::shared_ptr<Sequence> Sequence::Create() {
    auto s = std::make_shared<Sequence>();
    TweenManager::Add(s);
    return s;
}

// Setting inSequence_ on success also makes a second attempt to add the same tween fail. An
// endless tween is cut to one loop because the next Append needs a finite end to start from.
bool Sequence::Adopt(const std::shared_ptr<Tween> &tween) {
    if (!tween || tween.get() == this || tween->inSequence_ || tween->killed_ || tween->started_ || started_) {
        Debug::LogWarning("Sequence: only a new tween that is not playing elsewhere can be added");
        return false;
    }
    if (tween->loops_ < 0) {
        Debug::LogWarning("Sequence: a tween that loops for ever plays once inside a sequence");
        tween->loops_ = 1;
    }
    tween->inSequence_ = true;
    return true;
}

// Items stay in call order, not sorted by time. Appending 2 s and joining 3 s puts both at 0 and
// makes the duration 3, so the next Append starts at 3.
void Sequence::Place(double at, const std::shared_ptr<Tween> &tween) {
    items_.push_back({at, tween, nullptr});
    lastStart_ = at;
    duration_ = static_cast<float>(std::max<double>(duration_, at + tween->FullDuration()));
}

Sequence &Sequence::Append(const std::shared_ptr<Tween> &tween) {
    if (Adopt(tween))
        Place(duration_, tween);
    return *this;
}

Sequence &Sequence::Join(const std::shared_ptr<Tween> &tween) {
    if (Adopt(tween))
        Place(lastStart_, tween);
    return *this;
}

Sequence &Sequence::Insert(float atSeconds, const std::shared_ptr<Tween> &tween) {
    if (Adopt(tween))
        Place(std::max(0.0f, atSeconds), tween);
    return *this;
}

// The gap has no item of its own; it exists only as added duration.
Sequence &Sequence::AppendInterval(float seconds) {
    if (!started_ && std::isfinite(seconds) && seconds > 0)
        duration_ += seconds;
    return *this;
}

Sequence &Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(duration_, std::move(fn)); }

Sequence &Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (started_ || !fn)
        return *this;
    // Negative times become 0. lastStart_ is left alone, so a Join after a callback still lines up
    // with the last tween.
    double at = std::max(0.0f, atSeconds);
    items_.push_back({at, nullptr, std::move(fn)});
    duration_ = static_cast<float>(std::max<double>(duration_, at));
    return *this;
}

void Sequence::Apply(float loopTime, int loopIndex, bool backward) {
    // A callback may drop the last outside reference to this sequence, so one is held until Apply
    // returns.
    auto keepAlive = weak_from_this().lock();
    double t = std::clamp<double>(loopTime, 0, duration_);
    bool newLoop = loopIndex != lastLoop_;
    // A new loop (restart type) first runs the old one to its end, then starts again from zero.
    if (newLoop && !backward && previous_ >= 0 && previous_ < duration_) {
        // Set before the recursive call so that it sees no new loop and cannot recurse again. With
        // a duration of 2, going from 1.8 to 0.1 of the next loop first plays 1.8 to 2, firing the
        // callbacks there.
        lastLoop_ = loopIndex;
        Apply(duration_, loopIndex, false);
    }
    lastLoop_ = loopIndex;
    bool jumpedBack = !backward && (newLoop || t < previous_);
    if (jumpedBack) {
        // Back to an earlier time (a restart or a new loop): the tweens not reached yet show their start values,
        // latest first, so the earliest tween's start is what remains; they play again when their time comes.
        for (auto it = items_.rbegin(); it != items_.rend() && !killed_; ++it) {
            Tween *tw = it->tween.get();
            if (!tw || !tw->started_ || t >= it->at)
                continue;
            tw->GotoPosition(0, false);
            tw->position_ = 0;
            tw->complete_ = false;
            tw->completedLoops_ = 0;
            tw->startFired_ = false;
        }
        // Below any item time, so a callback at 0 fires again in the new pass.
        previous_ = -1;
    }
    double from = previous_;
    auto run = [&](Item &item) {
        if (killed_)
            return;
        if (item.tween) {
            // Not reached yet: nothing to show (never started), or already rewound above.
            if (t < item.at && (!item.tween->started_ || !backward))
                return;
            // Callbacks fire for times in (from, t]: one at 1.0 fires on the step 0.9 to 1.0 and
            // not on 1.0 to 1.1. Playing backward fires none.
            item.tween->GotoPosition(t - item.at, false);
        } else if (!backward && from < item.at && item.at <= t) {
            Fire(item.callback);
        }
    };
    // Reverse order lets the item added first write last, so its value remains when several tweens
    // drive the same property.
    if (backward) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            run(*it);
    } else {
        for (auto &item : items_)
            run(item);
    }
    previous_ = t;
}

} // namespace engine
