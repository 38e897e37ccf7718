// Reads the layout sizes of an element from all its layout parts.
#pragma once

namespace engine {

class RectTransform;

/// The min, preferred and flexible sizes of an element along one axis (0 horizontal, 1 vertical).
class LayoutUtility {
  public:
    /// The smallest size the element accepts (0 without an opinion).
    static float GetMinSize(RectTransform &rect, int axis);
    /// The size it would like, never below its min size.
    static float GetPreferredSize(RectTransform &rect, int axis);
    /// Its share of space left over (0 without an opinion).
    static float GetFlexibleSize(RectTransform &rect, int axis);
};

} // namespace engine
