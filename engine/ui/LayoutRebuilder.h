// Runs the layout groups and size fitters of an interface tree in the right order.
#pragma once

namespace engine {

class RectTransform;

/// Lays a tree out: widths bottom-up, placement top-down, then heights the same way (heights of wrapped
/// text depend on the widths just set).
class LayoutRebuilder {
  public:
    /// Rebuilds the layout of every active element at or below `root`.
    static void ForceRebuildLayoutImmediate(RectTransform &root);
};

} // namespace engine
