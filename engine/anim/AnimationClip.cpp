/*
 * Reads clips from JSON and samples their tracks at a clip time. FromJson fills a local clip
 * through the Read helpers, whose ContentError it turns into an error string, and hands the clip
 * over only once keys and events are in time order. Sampling relies on that key order. The inline
 * cursor overload of Sample answers while time stays between the same two keys; otherwise Search
 * finds the keys, refreshes the turn held in the TrackCursor and finishes in the same Between.
 * What is remembered from one sample to the next lives in the caller's cursor or hint, so tracks
 * stay const.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/ContentJson.h"

namespace engine {

using animjson::ContentError;

glm::quat EulerToQuat(const glm::vec3 &degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // A quaternion product acts from right to left. For (90, 90, 0) the x turn takes +z to -y, and
    // the y turn leaves it there; with x and y swapped it would end at +x.
    return qy * qx * qz;
}

// ReadProperty compares content against these strings, so changing one changes which files load.
const char *TrackPropertyName(TrackProperty property) {
    switch (property) {
    case TrackProperty::Rotation:
        return "rotation";
    case TrackProperty::Scale:
        return "scale";
    default:
        return "position";
    }
}

ClipSample TransformTrack::Sample(float time) const {
    ClipSample s;
    s.path = path;
    s.property = property;
    // The hint starts at 0 on each call, so a linear track sampled at or past its second key costs
    // a binary search.
    int hint = 0;
    Sample(time, hint, s.vector, s.rotation);
    return s;
}

void TransformTrack::Sample(float time, int &keyHint, glm::vec3 &vector, glm::quat &rotation) const {
    // A new cursor has no pair, so this overload goes through Search and works out the turn anew.
    // Only the key index survives, in keyHint.
    TrackCursor cursor;
    cursor.key = keyHint;
    Sample(time, cursor, vector, rotation);
    keyHint = cursor.key;
}

void TransformTrack::Search(float time, TrackCursor &cursor, glm::vec3 &vector, glm::quat &rotation) const {
    const bool turns = property == TrackProperty::Rotation;
    // Both outputs get neutral values first: the one the property doesn't use must not keep old
    // data, and a linear track without keys yields position 0, scale 1 or no turn.
    vector = property == TrackProperty::Scale ? glm::vec3(1.0f) : glm::vec3(0.0f);
    rotation = glm::quat(1, 0, 0, 0);
    // Curves blend Euler angles per axis before the conversion, so a curve from 0 to 360 degrees
    // makes a full turn, where quaternion keys would take the short way. The cursor is left
    // untouched.
    if (interpolation == TrackInterpolation::Curve) {
        glm::vec3 v(curves[0].Evaluate(time), curves[1].Evaluate(time), curves[2].Evaluate(time));
        if (turns)
            rotation = EulerToQuat(v);
        else
            vector = v;
        return;
    }
    if (keys.empty())
        return;
    // The first key later than time: the one found last time, or the one after it, else a search.
    const size_t n = keys.size();
    // Index i fits when keys[i - 1].time <= time < keys[i].time, with 0 before the first key and n
    // from the last key on. With keys at 0, 1 and 2, time 1 gives 2 and time 2 gives 3, which is
    // n.
    auto isNext = [&](size_t i) { return (i == 0 || keys[i - 1].time <= time) && (i == n || time < keys[i].time); };
    // A hint that is negative or beyond n, for instance after keys were removed, falls back to 0,
    // so isNext doesn't index outside the keys.
    size_t next = cursor.key >= 0 && static_cast<size_t>(cursor.key) <= n ? static_cast<size_t>(cursor.key) : 0;
    if (!isNext(next)) {
        if (next < n && isNext(next + 1))
            ++next;
        else
            next = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), time,
                                                        [](float t, const TrackKey &k) { return t < k.time; }) -
                                       keys.begin());
    }
    cursor.key = static_cast<int>(next);
    // Outside the keys the nearest key's value holds. The cursor's pair and turn stay as they were
    // and still match each other, so they can be used again when time returns to that pair.
    if (next == 0 || next == n) {
        const TrackKey &k = next == 0 ? keys.front() : keys.back();
        if (turns)
            rotation = k.rotation;
        else
            vector = k.vector;
        return;
    }
    // The turn belongs to one key array and one index. Vector tracks record the pair too, because
    // the inline Sample needs it to skip Search.
    if (cursor.keys != keys.data() || cursor.pair != static_cast<int>(next)) {
        cursor.keys = keys.data();
        cursor.pair = static_cast<int>(next);
        if (turns) {
            // The terms of glm::slerp that depend on the two keys alone.
            float cosTheta = glm::dot(keys[next - 1].rotation, keys[next].rotation);
            // A quaternion and its negative are the same rotation, and a negative dot product
            // means the long way round. A dot of -0.9 becomes 0.9, which cuts the angle from about
            // 154 to 26 degrees; Between negates the later key to match.
            cursor.flip = cosTheta < 0.0f;
            if (cursor.flip)
                cosTheta = -cosTheta;
            // Near a cosine of 1 the sine nears 0, and Between would divide by it. In that case
            // angle and sinAngle keep old values, which Between doesn't read while straight is
            // set.
            cursor.straight = cosTheta > 1.0f - glm::epsilon<float>();
            if (!cursor.straight) {
                cursor.angle = std::acos(cosTheta);
                cursor.sinAngle = std::sin(cursor.angle);
            }
        }
    }
    Between(time, next, cursor, vector, rotation);
}

// Samples come in track order, each with its own copy of the path. No cursor is kept between
// calls.
std::vector<ClipSample> AnimationClip::Sample(float time) const {
    std::vector<ClipSample> out;
    out.reserve(tracks.size());
    for (const auto &t : tracks)
        out.push_back(t.Sample(time));
    return out;
}

void AnimationClip::SortEvents() {
    // The sort is stable, so events at the same time keep their listed order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent &a, const AnimationEvent &b) { return a.time < b.time; });
}

namespace {

glm::vec3 ReadVec3(const nlohmann::json &v, const std::string &where) {
    if (!v.is_array() || v.size() != 3)
        throw ContentError(where + ": expected [x, y, z]");
    return {animjson::AsNumber(v[0], where), animjson::AsNumber(v[1], where), animjson::AsNumber(v[2], where)};
}

// A rotation is written as Euler degrees [x, y, z] or as a quaternion [x, y, z, w].
glm::quat ReadRotation(const nlohmann::json &v, const std::string &where) {
    // Four numbers mean a quaternion; anything else goes to ReadVec3, which insists on three. The
    // constructor takes w first while content puts it last, so [0, 0, 0, 1] is no turn.
    if (v.is_array() && v.size() == 4) {
        glm::quat q(animjson::AsNumber(v[3], where), animjson::AsNumber(v[0], where), animjson::AsNumber(v[1], where),
                    animjson::AsNumber(v[2], where));
        float len = glm::length(q);
        // Written as a negated comparison so that a NaN length fails too. The division matters
        // because Search takes the dot product of two keys as a cosine, which holds only for unit
        // length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
        if (!(len > 1e-6f) || !std::isfinite(len))
            throw ContentError(where + ": quaternion of zero length");
        return q / len;
    }
    return EulerToQuat(ReadVec3(v, where));
}

TrackProperty ReadProperty(const std::string &s, const std::string &where) {
    for (TrackProperty p : {TrackProperty::Position, TrackProperty::Rotation, TrackProperty::Scale})
        if (s == TrackPropertyName(p))
            return p;
    throw ContentError(where + ".property: expected \"position\", \"rotation\" or \"scale\"");
}

TransformTrack ReadTrack(const nlohmann::json &j, const std::string &where) {
    TransformTrack t;
    t.path = animjson::String(j, "path", where, "");
    t.property = ReadProperty(animjson::String(j, "property", where), where);
    std::string interp = animjson::String(j, "interpolation", where, "linear");
    // A curve track returns before "keys" is looked at, so a track holds either curves or keys and
    // the other stays empty.
    if (interp == "curve") {
        t.interpolation = TrackInterpolation::Curve;
        const auto &curves = animjson::Member(j, "curves", where);
        if (!curves.is_array() || curves.size() != 3)
            throw ContentError(where + ".curves: expected three curves");
        for (size_t i = 0; i < 3; ++i) {
            std::string error;
            // AnimationCurve reports failure by return value; throwing here adds the track and
            // axis to its message.
            if (!AnimationCurve::FromJson(curves[i], t.curves[i], error))
                throw ContentError(where + ".curves[" + std::to_string(i) + "]: " + error);
        }
        return t;
    }
    if (interp != "linear")
        throw ContentError(where + ".interpolation: expected \"linear\" or \"curve\"");
    const auto &keys = animjson::Member(j, "keys", where);
    if (!keys.is_array())
        throw ContentError(where + ".keys: expected an array");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kw = where + ".keys[" + std::to_string(i) + "]";
        const auto &k = keys[i];
        if (!k.is_array() || k.size() != 2)
            throw ContentError(kw + ": expected [time, value]");
        TrackKey key;
        key.time = animjson::AsNumber(k[0], kw);
        if (t.property == TrackProperty::Rotation)
            key.rotation = ReadRotation(k[1], kw);
        else
            key.vector = ReadVec3(k[1], kw);
        t.keys.push_back(key);
    }
    // Content may list keys in any order, but Search needs them sorted. Keys at equal times keep
    // their file order, which makes a jump: with A then B at time 1, the value approaches A before
    // 1 and is B at 1.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const TrackKey &a, const TrackKey &b) { return a.time < b.time; });
    return t;
}

AnimationEvent ReadEvent(const nlohmann::json &j, const std::string &where) {
    AnimationEvent e;
    e.time = animjson::Number(j, "time", where);
    e.functionName = animjson::String(j, "function", where);
    if (e.functionName.empty())
        throw ContentError(where + ".function: empty method name");
    // An event carries at most one argument: "int" wins over "float", and "float" over "string".
    if (j.contains("int")) {
        const auto &v = j["int"];
        // A number written as 2.0 is a float to the JSON library and is refused here.
        if (!v.is_number_integer())
            throw ContentError(where + ".int: expected an integer");
        e.argType = AnimationEventArg::Int;
        e.intParameter = v.get<int>();
    } else if (j.contains("float")) {
        e.argType = AnimationEventArg::Float;
        e.floatParameter = animjson::Number(j, "float", where);
    } else if (j.contains("string")) {
        e.argType = AnimationEventArg::String;
        e.stringParameter = animjson::String(j, "string", where);
    }
    return e;
}

} // namespace

bool AnimationClip::FromJson(const nlohmann::json &j, AnimationClip &out, std::string &error) {
    try {
        // Work happens on a local clip, so out is unchanged when reading fails.
        AnimationClip clip;
        clip.name = animjson::String(j, "name", "clip");
        // The name is read first so that later errors can lead with it, as in "clip
        // 'walk'.tracks[2].keys[0]: expected [time, value]".
        std::string where = "clip '" + clip.name + "'";
        clip.loop = animjson::Bool(j, "loop", where, false);
        if (j.contains("tracks")) {
            const auto &tracks = j["tracks"];
            if (!tracks.is_array())
                throw ContentError(where + ".tracks: expected an array");
            for (size_t i = 0; i < tracks.size(); ++i)
                clip.tracks.push_back(ReadTrack(tracks[i], where + ".tracks[" + std::to_string(i) + "]"));
        }
        if (j.contains("events")) {
            const auto &events = j["events"];
            if (!events.is_array())
                throw ContentError(where + ".events: expected an array");
            for (size_t i = 0; i < events.size(); ++i)
                clip.events.push_back(ReadEvent(events[i], where + ".events[" + std::to_string(i) + "]"));
        }
        // Without an explicit length the clip ends at its last key or event.
        float last = 0;
        // Tracks are already sorted, so back() is the latest key. Events are not sorted yet, hence
        // the maximum over them: keys ending at 1.5 and an event at 2 give 2. A clip with neither
        // gets 0.
        for (const auto &t : clip.tracks) {
            if (!t.keys.empty())
                last = std::max(last, t.keys.back().time);
            for (const auto &c : t.curves)
                if (c.length() > 0)
                    last = std::max(last, c.keys().back().time);
        }
        for (const auto &e : clip.events)
            last = std::max(last, e.time);
        clip.length = animjson::Number(j, "length", where, &last);
        if (!(clip.length >= 0) || !std::isfinite(clip.length))
            throw ContentError(where + ".length: must be 0 or more");
        clip.SortEvents();
        out = std::move(clip);
        return true;
    } catch (const ContentError &e) {
        error = e.what();
        return false;
    } catch (const nlohmann::json::exception &e) {
        error = e.what();
        return false;
    }
}

} // namespace engine
