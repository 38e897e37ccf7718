// Post-process passes on a camera's image, and the two the game uses for night vision.
#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// One post-process pass as the back ends see it: a pass kind and up to four vectors of parameters.
struct EffectPass {
    /// The pass kind ("AnalogTv", "WhiteBalance").
    std::string kind;
    std::array<Vector4, 4> params{};
};

/// A post-process effect: put it on a camera's object; enabled effects run in component order after the camera
/// has drawn, each on the previous one's output.
class ImageEffect : public Behaviour {
  public:
    /// Describes this frame's pass.
    virtual EffectPass Pass() const = 0;
};

/// An old television look: scan lines, noise and a barrel distortion.
class AnalogTvEffect : public ImageEffect {
  public:
    /// Number of scan lines over the image height.
    float scanlineCount = 2000.0f;
    /// Zoom applied after the distortion (1: none).
    float scale = 1.0f;
    /// Strength of the moving noise (0 to 1).
    float noiseIntensity = 0.32f;
    /// How dark the scan lines are (0 to 1).
    float scanlineIntensity = 0.8f;
    /// Quadratic and cubic distortion of the image (0: none).
    float distortion = -0.8f;
    float cubicDistortion = 0.97f;
    /// Turns the image grey before the other steps.
    bool grayscale = false;

    EffectPass Pass() const override;

    template <class F> void Fields(F &f) {
        f("scanlineCount", scanlineCount);
        f("scale", scale);
        f("noiseIntensity", noiseIntensity);
        f("scanlineIntensity", scanlineIntensity);
        f("distortion", distortion);
        f("cubicDistortion", cubicDistortion);
        f("grayscale", grayscale);
    }
};

/// Divides the image by a reference white, tinting it.
class WhiteBalanceEffect : public ImageEffect {
  public:
    /// Simple: a per-channel division; Complex: the same in a luminance-preserving form.
    enum class Mode { Simple, Complex };
    Mode mode = Mode::Simple;
    /// The colour that comes out white.
    Color white{0.98f, 0.47f, 0.88f, 1.0f};

    EffectPass Pass() const override;

    template <class F> void Fields(F &f) {
        f("mode", mode);
        f("white", white);
    }
};

} // namespace engine
