// Scales a canvas so the interface keeps its proportions on every screen size.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// Picks the scale factor of the canvas on the same object.
class CanvasScaler : public Component {
  public:
    /// How the scale factor is found.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// Fixed factor of ConstantPixelSize.
    float scaleFactor = 1.0f;
    /// The screen size the interface was designed for (ScaleWithScreenSize).
    Vector2 referenceResolution{800.0f, 600.0f};
    /// 0 matches the width, 1 the height, values between blend the two (on a logarithmic scale).
    float matchWidthOrHeight = 0.0f;

    /// The factor for a screen of this size.
    float ScaleFactorFor(const Vector2 &screenSize) const;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("uiScaleMode", uiScaleMode);
        f("scaleFactor", scaleFactor);
        f("referenceResolution", referenceResolution);
        f("matchWidthOrHeight", matchWidthOrHeight);
    }
};

} // namespace engine
