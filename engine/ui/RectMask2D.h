// Clips the subtree of a rect to that rect, for drawing and for the pointer (scroll views, lists).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

class GameObject;

/// While enabled, everything below its rect (and its own graphics) is drawn and hit only inside the rect. Nested
/// masks intersect. The clip is the axis-aligned screen bounds of the rect's world corners, so a rotated mask clips
/// by its bounding box.
class RectMask2D : public Behaviour {
  public:
    /// The clip rect this mask's rect gives, in screen pixels (false when the object has no rect transform).
    bool ClipRect(Rect &out) const;

    /// Narrows `clip` (in effect when `clipped`) by the enabled masks on this object alone; true when a clip is in
    /// effect afterwards. Each mask that narrowed it is added to `used` when given.
    static bool Narrow(const GameObject &object, Rect &clip, bool clipped,
                       std::vector<const RectMask2D *> *used = nullptr);
    /// The intersection of the enabled masks on an object and all its parents; false when none applies.
    static bool ClipFor(const GameObject &object, Rect &out);
    /// The same for the parents only (what a subtree starting at this object inherits).
    static bool ClipAbove(const GameObject &object, Rect &out);
    /// True when no enabled mask on the object or its parents leaves the screen point out.
    static bool PassesMasks(const GameObject &object, const Vector2 &screenPoint);
    /// The overlap of two rects (zero-sized when they do not meet).
    static Rect Intersect(const Rect &a, const Rect &b);
};

} // namespace engine
