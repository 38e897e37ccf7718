/*
 * Evaluates a curve through timed keys with cubic Hermite segments, and converts it to and from
 * JSON. The constructor, which FromJson also uses, and AddKey keep keys in time order, which
 * evaluation depends on. Evaluate first brings an outside time into the key range by the wrap
 * mode, then EvaluateInside finds the segment and blends it.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so two inner keys at one time form a step: with values 0 then 5 at time 1, the curve
    // heads for 0 before 1 and gives 5 at 1.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe &a, const Keyframe &b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // When both inner tangents equal the slope, the cubic becomes a straight line: (0, 0) to (2,
    // 6) has slope 3 and gives 3 at time 1. Equal times would divide by zero, so they take slope
    // 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat tangents at both ends make the ease: from (0, 0) to (1, 1), time 0.25 gives 0.15625.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

// The new key goes after those of equal time. The returned index holds until another key is
// inserted at or before it.
int AnimationCurve::AddKey(const Keyframe &key) {
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe &k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

namespace {

// Maps a time outside [start, end] back inside it.
float Wrap(WrapMode mode, float time, float start, float end) {
    float span = end - start;
    // A single key, or keys all at one time, has no span to repeat, and fmod by 0 would give NaN.
    if (mode == WrapMode::Clamp || span <= 0)
        return std::clamp(time, start, end);
    float offset = time - start;
    if (mode == WrapMode::Loop) {
        float r = std::fmod(offset, span);
        // fmod keeps the sign of the offset: over 0 to 2, time -0.5 leaves -0.5 and becomes 1.5.
        if (r < 0)
            r += span;
        return start + r;
    }
    // One period runs forward and back. Over 0 to 2, time 3 lies on the way back and maps to 1,
    // while time 5 maps to 1 going forward.
    float period = span * 2;
    float r = std::fmod(offset, period);
    if (r < 0)
        r += period;
    return start + (r <= span ? r : period - r);
}

} // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty())
        return 0;
    float start = keys_.front().time;
    float end = keys_.back().time;
    // The end time itself is not wrapped: a loop over 0 to 2 gives the last key's value at 2 but
    // the first key's at 4.
    if (time < start)
        time = Wrap(preWrapMode, time, start, end);
    else if (time > end)
        time = Wrap(postWrapMode, time, start, end);
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // NaN (a time of 0/0, or infinity wrapped by a loop) compares false everywhere: it takes the first key too.
    if (keys_.size() == 1 || !(time > keys_.front().time))
        return keys_.front().value;
    // Together with the check above, this leaves a time strictly between first and last key, so
    // both next and next - 1 exist below.
    if (time >= keys_.back().time)
        return keys_.back().value;
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe &k) { return t < k.time; });
    const Keyframe &k1 = *next;
    const Keyframe &k0 = *(next - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0)
        return k1.value;
    // An infinite tangent on either side marks a step that holds k0 until the next key. In the
    // formula below it would yield infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent))
        return k0.value;
    // s runs from 0 to 1 over the segment. Tangents are slopes per unit of time, so the sum scales
    // them by dt.
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

const char *WrapModeName(WrapMode mode) {
    switch (mode) {
    case WrapMode::Loop:
        return "Loop";
    case WrapMode::PingPong:
        return "PingPong";
    default:
        return "Clamp";
    }
}

namespace {

bool ParseWrap(const nlohmann::json &j, const char *field, WrapMode &out, std::string &error) {
    // An absent field is no error and leaves the mode as it was.
    if (!j.contains(field))
        return true;
    const auto &v = j[field];
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (WrapMode m : {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong}) {
            if (s == WrapModeName(m)) {
                out = m;
                return true;
            }
        }
    }
    error = std::string("curve field '") + field + "': expected \"Clamp\", \"Loop\" or \"PingPong\"";
    return false;
}

bool ReadNumber(const nlohmann::json &j, float &out) {
    // JSON has no infinity literal, so stepped tangents are written as strings. An infinite time
    // also passes here, but FromJson refuses it.
    if (j.is_string() && (j == "inf" || j == "-inf")) {
        out = j == "inf" ? INFINITY : -INFINITY;
        return true;
    }
    if (!j.is_number())
        return false;
    out = j.get<float>();
    return true;
}

} // namespace

bool AnimationCurve::FromJson(const nlohmann::json &j, AnimationCurve &out, std::string &error) {
    AnimationCurve curve;
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
        error = "curve: expected an object with a \"keys\" array";
        return false;
    }
    std::vector<Keyframe> keys;
    const auto &arr = j["keys"];
    for (size_t i = 0; i < arr.size(); ++i) {
        const auto &k = arr[i];
        Keyframe key;
        bool ok = false;
        // Two numbers leave the tangents at the Keyframe defaults; three are refused.
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            ok = ReadNumber(k[0], key.time) && ReadNumber(k[1], key.value);
            if (ok && k.size() == 4)
                ok = ReadNumber(k[2], key.inTangent) && ReadNumber(k[3], key.outTangent);
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            ok = ReadNumber(k["time"], key.time) && ReadNumber(k["value"], key.value);
            if (ok && k.contains("inTangent"))
                ok = ReadNumber(k["inTangent"], key.inTangent);
            if (ok && k.contains("outTangent"))
                ok = ReadNumber(k["outTangent"], key.outTangent);
        }
        if (!ok || !std::isfinite(key.time)) {
            error = "curve key " + std::to_string(i) + ": expected [time, value, inTangent, outTangent]";
            return false;
        }
        keys.push_back(key);
    }
    // This assignment replaces the whole curve, so the wrap modes must be read after it.
    curve = AnimationCurve(std::move(keys));
    if (!ParseWrap(j, "preWrapMode", curve.preWrapMode, error))
        return false;
    if (!ParseWrap(j, "postWrapMode", curve.postWrapMode, error))
        return false;
    out = std::move(curve);
    return true;
}

nlohmann::json AnimationCurve::ToJson() const {
    auto number = [](float v) -> nlohmann::json {
        // The JSON library would write an infinite number as null, which ReadNumber rejects on
        // loading.
        if (std::isinf(v))
            return v > 0 ? "inf" : "-inf";
        return v;
    };
    nlohmann::json keys = nlohmann::json::array();
    for (const auto &k : keys_)
        keys.push_back({number(k.time), number(k.value), number(k.inTangent), number(k.outTangent)});
    return {{"keys", keys}, {"preWrapMode", WrapModeName(preWrapMode)}, {"postWrapMode", WrapModeName(postWrapMode)}};
}

} // namespace engine
