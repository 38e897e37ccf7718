#include "engine/render/LineDrawing.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
std::vector<Line> &Store() {
    static std::vector<Line> lines;
    return lines;
}
} // namespace

void LineDrawing::DrawLine(const Vector3 &start, const Vector3 &end, const Color &color, float duration,
                           bool depthTest) {
    Store().push_back({start, end, color, depthTest, Time::realtimeAsDouble() + std::max(duration, 0.0f)});
}

void LineDrawing::DrawRay(const Vector3 &start, const Vector3 &direction, const Color &color, float duration,
                          bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

const std::vector<Line> &LineDrawing::Lines() { return Store(); }

void LineDrawing::EndFrame() {
    double now = Time::realtimeAsDouble();
    auto &lines = Store();
    // A line lives while its end time is still ahead; a line without duration ends with the frame that drew it.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [now](const Line &l) { return l.until <= now; }),
                lines.end());
}

void LineDrawing::Clear() { Store().clear(); }

} // namespace engine
