// Designer curves: keyframes with tangents, evaluated piecewise as cubic Hermite segments.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// One key of a curve: the value at a time and the slopes entering and leaving it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// How a curve continues before its first and after its last key.
enum class WrapMode { Clamp, Loop, PingPong };

/// A curve over time; each segment between two keys is a cubic Hermite spline (an infinite tangent steps).
class AnimationCurve {
  public:
    AnimationCurve() = default;
    /// A curve through these keys (sorted by time).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// A flat curve from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    /// A smooth step with flat ends from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// The value at a time, with the wrap modes applied outside the keys; 0 for a curve without keys.
    float Evaluate(float time) const;

    /// Adds a key keeping the keys sorted; returns its index.
    int AddKey(const Keyframe &key);
    /// The keys in time order.
    const std::vector<Keyframe> &keys() const { return keys_; }
    /// Number of keys.
    int length() const { return static_cast<int>(keys_.size()); }

    /// Behaviour before the first key.
    WrapMode preWrapMode = WrapMode::Clamp;
    /// Behaviour after the last key.
    WrapMode postWrapMode = WrapMode::Clamp;

    /// Reads {"keys": [[t, v, in, out] or {"time","value","inTangent","outTangent"}], "preWrapMode", "postWrapMode"};
    /// on a malformed value returns false and sets error.
    static bool FromJson(const nlohmann::json &j, AnimationCurve &out, std::string &error);
    /// The JSON form read by FromJson.
    nlohmann::json ToJson() const;

  private:
    float EvaluateInside(float time) const;
    std::vector<Keyframe> keys_;
};

/// Name of a wrap mode as written in content ("Clamp", "Loop", "PingPong").
const char *WrapModeName(WrapMode mode);

} // namespace engine
