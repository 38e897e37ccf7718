// Easing curves for tweens: a normalised time in [0, 1] mapped to a normalised progress.
#pragma once

#include <limits>

namespace engine {

/// Ease of a tween; Unset takes the library default (TweenManager::defaultEase, OutQuad).
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Evaluates eases.
class Easing {
  public:
    /// Overshoot of the Back eases.
    static constexpr float kDefaultOvershoot = 1.70158f;

    /// Progress at normalised time t (clamped to [0, 1]); overshoot is the Back overshoot or the Elastic amplitude
    /// (NaN picks 1.70158 for Back and 1 for Elastic), period the Elastic period (0 picks 0.3, or 0.45 for InOut).
    static float Evaluate(Ease ease, float t, float overshoot = std::numeric_limits<float>::quiet_NaN(),
                          float period = 0);
};

} // namespace engine
