// Keyframed animation of interface elements: moves, scales, turns, tints, fades and switches objects over time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/tween/Ease.h"

namespace engine {

/// Plays tracks of keys on its object or others below it; a named trigger restarts it from the beginning, and
/// events along the way call a named method (SendMessage) on an object.
class UiTimeline : public Behaviour {
  public:
    /// What a track animates.
    enum class Property { AnchoredPosition, Scale, Rotation, Color, Alpha, Active };

    /// A value at a time; the ease shapes the way to the next key.
    struct Key {
        float time = 0.0f;
        /// Position or scale (x, y, z), Euler angles in degrees (x, y, z), a colour (r, g, b, a), an alpha (x) or
        /// active (x at least 0.5).
        Vector4 value{0.0f};
        Ease ease = Ease::Linear;

        /// Fields as stored in scenes and templates.
        template <class F> void Fields(F &f) {
            f("time", time);
            f("value", value);
            f("ease", ease);
        }
    };
    /// Keys of one property of one object.
    struct Track {
        /// The animated object (the timeline's own when empty).
        Ref<GameObject> target;
        Property property = Property::AnchoredPosition;
        /// Keys in time order.
        std::vector<Key> keys;

        /// Fields as stored in scenes and templates.
        template <class F> void Fields(F &f) {
            f("target", target);
            f("property", property);
            f("keys", keys);
        }
    };
    /// A method called by name when the play passes a time.
    struct Event {
        float time = 0.0f;
        /// The handler name (as registered for SendMessage).
        std::string method;
        /// Passed to the handler when not empty.
        std::string argument;
        /// The object told (the timeline's own when empty).
        Ref<GameObject> target;

        /// Fields as stored in scenes and templates.
        template <class F> void Fields(F &f) {
            f("time", time);
            f("method", method);
            f("argument", argument);
            f("target", target);
        }
    };

    std::vector<Track> tracks;
    std::vector<Event> events;
    /// Names that restart the timeline (Trigger, TriggerAll).
    std::vector<std::string> triggers;
    /// Starts from the beginning whenever the object is enabled.
    bool playOnEnable = false;
    /// Starts again at the end.
    bool loop = false;
    /// Plays in real time (unaffected by the time scale) instead of game time.
    bool useRealTime = false;
    /// Length in seconds (0: the last key or event).
    float duration = 0.0f;

    /// Plays from the beginning (the first keys apply at once; events at time 0 run now).
    void Play();
    /// Stops where it is.
    void Stop();
    /// Restarts it when `name` is one of its triggers; true when it did.
    bool Trigger(const std::string &name);
    /// Restarts every active timeline listening to `name`; returns how many.
    static int TriggerAll(const std::string &name);
    /// True while playing.
    bool isPlaying() const { return playing_; }
    /// Seconds since the start of the current play.
    float time() const { return time_; }
    /// The length played.
    float Length() const;
    /// Applies every track at a time (no events).
    void Evaluate(float time);

    void OnEnable() override;
    void Update() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("tracks", tracks);
        f("events", events);
        f("triggers", triggers);
        f("playOnEnable", playOnEnable);
        f("loop", loop);
        f("useRealTime", useRealTime);
        f("duration", duration);
    }

  private:
    void Apply(const Track &track, float time);
    void FireEvents(float from, float to);

    bool playing_ = false;
    float time_ = 0.0f;
};

} // namespace engine
