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
    /// The same, but only when something the layout below `root` reads changed since the last pass here, or that
    /// pass itself moved something it reads (a tree takes passes until it settles). A canvas refreshes this way
    /// every frame; the result is what a rebuild every time gives. True when it ran a pass.
    static bool RebuildLayoutIfChanged(RectTransform &root);
};

} // namespace engine
