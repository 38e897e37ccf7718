// Base of every visible interface element: colour, hit target flag and its canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Canvas;
class CanvasGroup;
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

    /// Tells the interface's drawing that something only this graphic's own drawer reads has changed (a custom
    /// graphic's fields); the colour, the rect, the transform and the fields of images and texts are seen anyway.
    void SetDrawingChanged() { drawingStamp_ = NextStamp(); }
    /// Differs after every SetDrawingChanged, and between any two graphics.
    uint64_t drawingStamp() const { return drawingStamp_; }
    /// A value never handed out before, for stamps of what a graphic was last drawn from.
    static uint64_t NextStamp();

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("color", color);
        f("raycastTarget", raycastTarget);
    }

  private:
    /// A canvas group on the element's object (level 0) or on an object above it (level n: n parents up).
    struct GroupLink {
        const CanvasGroup *group;
        int level;
    };
    /// Every canvas group from the element up to its root, nearest first, as last found. The chain holds while no
    /// parent link or sibling order changed anywhere and no canvas group was attached or freed anywhere.
    const std::vector<GroupLink> &GroupChain() const;

    mutable std::vector<GroupLink> groups_;
    mutable uint64_t groupsParents_ = ~uint64_t{0};
    mutable uint64_t groupsAttached_ = ~uint64_t{0};
    /// The nearest canvas, found again when a parent link changed or a canvas was attached or freed anywhere.
    mutable Canvas *canvas_ = nullptr;
    mutable uint64_t canvasParents_ = ~uint64_t{0};
    mutable uint64_t canvasAttached_ = ~uint64_t{0};
    uint64_t drawingStamp_ = NextStamp();
};

} // namespace engine
