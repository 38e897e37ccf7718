// Base of every visible interface element: colour, hit target flag and its canvas.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/MathTypes.h"

namespace engine {

class Canvas;
class RectTransform;

/// Something a canvas draws inside its rect; the pointer hits it when it is a raycast target.
class Graphic : public Behaviour {
  public:
    /// Tint, alpha included.
    Color color = Color::white;
    /// When true the pointer can hit this element.
    bool raycastTarget = true;

    /// The element's rect transform (added when missing).
    RectTransform &rectTransform();
    /// The nearest canvas above (or on) the element, or null.
    Canvas *canvas() const;
    /// The colour with the alphas of the canvas groups above multiplied in.
    Color EffectiveColor() const;
};

} // namespace engine
