/*
 * Plays keyframed tracks on objects and calls named methods at set times. Play rewinds the clock
 * to 0 and raises the playing flag; Update then advances the clock and, for each step, applies the
 * tracks before firing the events of the span just crossed, so a handler sees objects already
 * posed. Spans exclude their start and include their end, so neighbouring frames share a boundary
 * without firing an event twice. Stop only lowers the flag, which leaves objects at their last
 * applied values.
 */
#include "engine/ui/UiTimeline.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The value of a track at a time: held before the first key and after the last, eased in between.
Vector4 Sample(const std::vector<UiTimeline::Key> &keys, float time, bool step) {
    // Needs at least one key; Apply returns early on an empty track.
    if (time <= keys.front().time)
        return keys.front().value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const UiTimeline::Key &a = keys[i];
        const UiTimeline::Key &b = keys[i + 1];
        // With keys in time order, the first later key closes the segment. Keys at 1 and 3 sampled
        // at 2 give a ratio of 0.5, which the ease of the earlier key then shapes.
        if (time < b.time) {
            if (step || b.time <= a.time)
                return a.value;
            const float e = Easing::Evaluate(a.ease, (time - a.time) / (b.time - a.time));
            return a.value + (b.value - a.value) * e;
        }
    }
    return keys.back().value;
}

} // namespace

float UiTimeline::Length() const {
    // A positive duration wins even when keys or events lie beyond it; playback then ends before
    // reaching them.
    if (duration > 0)
        return duration;
    float end = 0.0f;
    for (const Track &track : tracks) {
        for (const Key &key : track.keys)
            end = std::max(end, key.time);
    }
    for (const Event &event : events)
        end = std::max(end, event.time);
    return end;
}

void UiTimeline::Apply(const Track &track, float time) {
    if (track.keys.empty())
        return;
    GameObject *target = track.target ? track.target.Get() : &gameObject();
    if (!target)
        return; // the animated object is gone
    const Vector4 v = Sample(track.keys, time, track.property == Property::Active);
    switch (track.property) {
    case Property::AnchoredPosition:
        if (auto *rect = dynamic_cast<RectTransform *>(&target->transform()))
            rect->SetAnchoredPosition3D(Vector3(v));
        else
            target->transform().SetLocalPosition(Vector3(v));
        break;
    case Property::Scale:
        target->transform().SetLocalScale(Vector3(v));
        break;
    case Property::Rotation:
        target->transform().SetLocalRotation(Quat::Euler(v.x, v.y, v.z));
        break;
    case Property::Color:
        if (auto *graphic = target->GetComponent<Graphic>())
            graphic->color = Color(v.x, v.y, v.z, v.w);
        break;
    case Property::Alpha:
        // A canvas group takes precedence: when the object has both, the graphic's own alpha is
        // left alone.
        if (auto *group = target->GetComponent<CanvasGroup>())
            group->alpha = v.x;
        else if (auto *graphic = target->GetComponent<Graphic>())
            graphic->color.a = v.x;
        break;
    case Property::Active:
        // Tracks are applied on every playing frame, so SetActive is called only when the state
        // really changes.
        if (target->activeSelf() != (v.x >= 0.5f))
            target->SetActive(v.x >= 0.5f);
        break;
    }
}

void UiTimeline::Evaluate(float time) {
    for (const Track &track : tracks)
        Apply(track, time);
}

void UiTimeline::FireEvents(float from, float to) {
    for (const Event &event : events) {
        // Going from 0.5 to 0.6 skips an event at 0.5, which the previous step fired, and runs one
        // at 0.6.
        if (event.time <= from || event.time > to || event.method.empty())
            continue;
        GameObject *target = event.target ? event.target.Get() : &gameObject();
        if (!target)
            continue;
        target->SendMessage(event.method, event.argument.empty() ? MessageArg() : MessageArg(event.argument));
    }
}

void UiTimeline::Play() {
    playing_ = true;
    time_ = 0.0f;
    Evaluate(0.0f);
    // Events at the very start belong to this play.
    FireEvents(-1.0f, 0.0f);
}

void UiTimeline::Stop() { playing_ = false; }

bool UiTimeline::Trigger(const std::string &name) {
    if (std::find(triggers.begin(), triggers.end(), name) == triggers.end())
        return false;
    Play();
    return true;
}

int UiTimeline::TriggerAll(const std::string &name) {
    int n = 0;
    for (UiTimeline *timeline : GameObject::FindObjectsOfType<UiTimeline>()) {
        if (timeline->isActiveAndEnabled() && timeline->Trigger(name))
            ++n;
    }
    return n;
}

void UiTimeline::OnEnable() {
    if (playOnEnable)
        Play();
}

void UiTimeline::Update() {
    if (!playing_)
        return;
    const float dt = useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float length = Length();
    float from = time_;
    float to = time_ + dt;
    // With length 2, time 1.9 and a step of 0.3, a loop fires the events up to 2, then carries 0.2
    // into the new round. A long frame can pass through several rounds.
    while (to >= length) {
        Evaluate(length);
        FireEvents(from, length);
        // A length of 0 ends the play even when looping, since subtracting it would never bring
        // the loop to an end.
        if (!loop || length <= 0) {
            time_ = length;
            playing_ = false;
            return;
        }
        to -= length;
        from = -1.0f; // a new round: events at 0 run again
    }
    time_ = to;
    Evaluate(to);
    FireEvents(from, to);
}

} // namespace engine
