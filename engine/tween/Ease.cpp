/*
 * Maps a clamped time to progress through closed formulas chosen by one switch, with two helpers
 * for the bounce and elastic shapes. The formulas hold no state, so the same arguments give the
 * same result. Most In forms mirror their Out forms, and InOut forms join two half-size curves at
 * progress 0.5. Back and Elastic curves can leave the range 0 to 1 on the way, so callers must
 * accept values outside it.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas share the steepness n, each shifted so that its lowest point lies at t = 0 after
// the subtraction. They meet at height 1: the first ends at n / d² = 7.5625 / 7.5625, and the last
// reaches 0.015625 + 0.984375 at t = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a (at least 1) and period p.
float ElasticOut(float t, float a, float p) {
    // The decaying term is small but not zero at t = 1, so both ends are returned exactly.
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0.0f : 1.0f;
    // The phase shift s makes the curve start at 0: at t = 0 the sine is -1/a, and a * (-1/a) + 1
    // = 0. An amplitude below 1 would put 1/a outside the domain of asin, so it is raised to 1,
    // where the shift is a quarter period.
    float s;
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        s = p / (2 * kPi) * std::asin(1 / a);
    }
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

} // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot, float period) {
    t = std::clamp(t, 0.0f, 1.0f);
    // One argument serves two families, as s for Back and as a for Elastic. NaN marks "not given",
    // so an explicit 0 still counts; with it InBack becomes plain t³.
    const bool defaulted = std::isnan(overshoot);
    const float s = defaulted ? kDefaultOvershoot : overshoot;
    const float a = defaulted ? 1.0f : overshoot;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
        return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
        return -t * (t - 2);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f)
            return 4 * t * t * t;
        // Over the second half u runs from -1 to 0, so this branch starts at 0.5 * -1 + 1 = 0.5,
        // where the first half ended.
        float u = 2 * t - 2;
        return 0.5f * u * u * u + 1;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        float u = t - 1;
        return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f)
            return 8 * t * t * t * t;
        float u = t - 1;
        return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint: {
        float u = t - 1;
        return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f)
            return 16 * t * t * t * t * t;
        float u = 2 * t - 2;
        return 0.5f * u * u * u * u * u + 1;
    }
    case Ease::InExpo:
        // The power alone would give about 0.001 at t = 0, hence the exact case.
        return t == 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
        return t == 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t == 0 || t == 1)
            return t;
        if (t < 0.5f)
            return 0.5f * std::pow(2.0f, 20 * t - 10);
        return 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: {
        float u = t - 1;
        return std::sqrt(1 - u * u);
    }
    case Ease::InOutCirc:
        if (t < 0.5f)
            return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
        return 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    case Ease::InElastic:
        return 1 - ElasticOut(1 - t, a, period > 0 ? period : 0.3f);
    case Ease::OutElastic:
        return ElasticOut(t, a, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
        float p = period > 0 ? period : 0.45f;
        if (t < 0.5f)
            return 0.5f * (1 - ElasticOut(1 - 2 * t, a, p));
        return 0.5f * ElasticOut(2 * t - 1, a, p) + 0.5f;
    }
    case Ease::InBack:
        // Negative until t passes s / (s + 1): with the default overshoot, t = 0.5 gives about
        // -0.088.
        return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
        float k = s * 1.525f;
        if (t < 0.5f) {
            float u = 2 * t;
            return 0.5f * u * u * ((k + 1) * u - k);
        }
        float u = 2 * t - 2;
        return 0.5f * (u * u * ((k + 1) * u + k) + 2);
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value that is not one of the enumerators, which then behaves as linear.
    return t;
}

} // namespace engine
