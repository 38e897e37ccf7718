// Immediate-mode lines for debugging and tool scripts, drawn by every camera.
#pragma once

#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// A world-space line segment.
struct Line {
    Vector3 start{0.0f};
    Vector3 end{0.0f};
    Color color = Color::white;
    /// Hidden behind nearer geometry when true.
    bool depthTest = true;
    /// Real time after which the line is dropped (a line of no duration lasts the frame it was added in).
    double until = 0.0;
};

/// Lines added during a frame are drawn at the end of that frame by every camera, then forgotten unless they were
/// given a duration (real seconds).
class LineDrawing {
  public:
    static void DrawLine(const Vector3 &start, const Vector3 &end, const Color &color = Color::white,
                         float duration = 0.0f, bool depthTest = true);
    /// A line from `start` along `direction` (its length is the line's).
    static void DrawRay(const Vector3 &start, const Vector3 &direction, const Color &color = Color::white,
                        float duration = 0.0f, bool depthTest = true);
    /// The lines to draw this frame.
    static const std::vector<Line> &Lines();
    /// Drops the lines that have had their frame or duration; called after each frame is drawn.
    static void EndFrame();
    /// Drops every line.
    static void Clear();
};

} // namespace engine
