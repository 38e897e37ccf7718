// Sizes its own rect to what its content asks for.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

/// Sets the object's size along each axis to its min or preferred layout size.
class ContentSizeFitter : public Behaviour {
  public:
    /// Which size an axis follows.
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    /// Applies the horizontal fit.
    void SetLayoutHorizontal() { Fit(0); }
    /// Applies the vertical fit.
    void SetLayoutVertical() { Fit(1); }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("horizontalFit", horizontalFit);
        f("verticalFit", verticalFit);
    }

  private:
    void Fit(int axis);
};

} // namespace engine
