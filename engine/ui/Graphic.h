// Base of every visible interface element: colour, hit target flag and its canvas.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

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
    /// Tint of the widget state (pressed, disabled, ...) the element shows for; the drawn colour multiplies it in.
    Color stateTint = Color::white;

    /// The element's rect transform (added when missing).
    RectTransform &rectTransform();
    /// The nearest canvas above (or on) the element, or null.
    Canvas *canvas() const;
    /// The colour with the state tint and the alphas of the canvas groups above multiplied in.
    Color EffectiveColor() const;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("color", color);
        f("raycastTarget", raycastTarget);
    }
};

} // namespace engine
