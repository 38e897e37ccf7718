// Animation clips: length, looping, timed events and keyframe tracks on transforms of named child paths.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationCurve.h"

namespace engine {

/// Kind of the optional argument an animation event passes to its method.
enum class AnimationEventArg { None, Int, Float, String };

/// A call by method name at a clip time.
struct AnimationEvent {
    /// Clip time in seconds.
    float time = 0;
    /// Name of the method the receiving object has registered.
    std::string functionName;
    /// Which of the argument fields is passed.
    AnimationEventArg argType = AnimationEventArg::None;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

/// Transform property a track drives.
enum class TrackProperty { Position, Rotation, Scale };

/// How a track's keys are interpolated.
enum class TrackInterpolation { Linear, Curve };

/// One key of a linear track: a vector (position, scale) or a rotation.
struct TrackKey {
    float time = 0;
    glm::vec3 vector{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

/// One sampled value: what to write on which child transform.
struct ClipSample {
    /// Slash path below the animated object ("" for the object itself).
    std::string path;
    TrackProperty property = TrackProperty::Position;
    /// The value for position and scale (0 for rotation).
    glm::vec3 vector{0.0f};
    /// The value for rotation (no turn for position and scale).
    glm::quat rotation{1, 0, 0, 0};
};

/// Where sampling a track last found its keys, and the turn worked out between the two keys found, so that the
/// next sample of the same track at a nearby time neither searches nor works that turn out again. Start from a
/// default cursor; a cursor follows one track while its keys stay as they are (given another track's keys, it
/// starts afresh).
struct TrackCursor {
    /// The first key later than the last time sampled.
    int key = 0;
    /// The keys, and the later key of the two that time was last found between (none yet: -1); the turn below is
    /// the one between those two keys.
    const TrackKey *keys = nullptr;
    int pair = -1;
    /// The later key is taken negated, so the turn goes the short way round.
    bool flip = false;
    /// The two keys are so close that the turn is a plain mix of their components.
    bool straight = false;
    /// The angle between the two keys and its sine.
    float angle = 0;
    float sinAngle = 0;
};

/// Keys of one property of one child transform.
struct TransformTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    TrackInterpolation interpolation = TrackInterpolation::Linear;
    /// Linear keys in time order.
    std::vector<TrackKey> keys;
    /// Curve mode: one curve per axis (rotation curves are Euler angles in degrees).
    std::array<AnimationCurve, 3> curves;

    /// The property's value at a clip time (clamped to the keys).
    ClipSample Sample(float time) const;
    /// The same value as Sample, written into vector and rotation. keyHint remembers where the last call found
    /// its keys (start it at 0; any value is safe): time moving on by a key or less needs no search.
    void Sample(float time, int &keyHint, glm::vec3 &vector, glm::quat &rotation) const;
    /// The same value again, remembering in cursor where the keys were and the turn between them.
    void Sample(float time, TrackCursor &cursor, glm::vec3 &vector, glm::quat &rotation) const {
        // Most samples fall between the same two keys as the last one: no search, and the turn is known.
        const size_t next = cursor.pair > 0 ? static_cast<size_t>(cursor.pair) : 0;
        if (interpolation == TrackInterpolation::Linear && cursor.keys == keys.data() && next > 0 &&
            next < keys.size() && keys[next - 1].time <= time && time < keys[next].time) {
            if (property == TrackProperty::Rotation)
                vector = glm::vec3(0.0f);
            else
                rotation = glm::quat(1, 0, 0, 0);
            Between(time, next, cursor, vector, rotation);
        } else {
            Search(time, cursor, vector, rotation);
        }
    }

  private:
    void Search(float time, TrackCursor &cursor, glm::vec3 &vector, glm::quat &rotation) const;
    // The value between keys next - 1 and next, whose turn the cursor holds: linear for vectors, glm::slerp term by
    // term for rotations.
    void Between(float time, size_t next, const TrackCursor &cursor, glm::vec3 &vector, glm::quat &rotation) const {
        const TrackKey &b = keys[next];
        const TrackKey &a = keys[next - 1];
        float span = b.time - a.time;
        float f = span > 0 ? (time - a.time) / span : 1.0f;
        if (property != TrackProperty::Rotation) {
            vector = a.vector + (b.vector - a.vector) * f;
            return;
        }
        const glm::quat &x = a.rotation;
        const glm::quat z = cursor.flip ? -b.rotation : b.rotation;
        if (cursor.straight)
            rotation =
                glm::quat(glm::mix(x.w, z.w, f), glm::mix(x.x, z.x, f), glm::mix(x.y, z.y, f), glm::mix(x.z, z.z, f));
        else
            rotation = (std::sin((1.0f - f) * cursor.angle) * x + std::sin(f * cursor.angle) * z) / cursor.sinAngle;
    }
};

/// A named clip: its length, whether it loops, its events (by time) and its tracks.
class AnimationClip {
  public:
    std::string name;
    /// Length in seconds.
    float length = 1;
    bool loop = false;
    /// Events in time order.
    std::vector<AnimationEvent> events;
    std::vector<TransformTrack> tracks;

    /// Every track's value at a clip time.
    std::vector<ClipSample> Sample(float time) const;
    /// Sorts the events by time (call after editing them by hand).
    void SortEvents();

    /// Reads a clip; on a malformed value returns false and sets error to the place and the problem.
    static bool FromJson(const nlohmann::json &j, AnimationClip &out, std::string &error);
};

/// Rotation from Euler angles in degrees, applied z, then x, then y.
glm::quat EulerToQuat(const glm::vec3 &degrees);

/// Name of a track property as written in content ("position", "rotation", "scale").
const char *TrackPropertyName(TrackProperty property);

} // namespace engine
