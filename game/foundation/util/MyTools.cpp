#include "game/foundation/util/MyTools.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr float kDeg2Rad = 0.0174532924f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kHalfTurn = 180.f;
constexpr float kFullTurn = 360.f;

bool InInterval(float v, float lo, bool loIn, float hi, bool hiIn) {
    return (loIn ? v >= lo : v > lo) && (hiIn ? v <= hi : v < hi);
}

/// The unbounded perpendicular through p of a sloped line.
Line Perpendicular(const Line &a, glm::vec2 p) {
    Line perp;
    perp.stright_line = true;
    perp.k = -1.f / a.k;
    perp.b = p.y + p.x / a.k;
    perp.x1 = -std::numeric_limits<float>::infinity();
    perp.x2 = std::numeric_limits<float>::infinity();
    return perp;
}

} // namespace

float MyTools::ClampAngle(float angle) {
    float r = std::fmod(angle, kFullTurn);
    return r < 0 ? r + kFullTurn : r;
}

bool MyTools::AngleDown(float a, float b) {
    float c = a + kHalfTurn;
    if (c <= kFullTurn)
        return a <= b && b <= c;
    return (a <= b && b <= kFullTurn) || b <= c - kFullTurn;
}

float MyTools::Bearing(glm::vec2 d) { return std::atan2(d.x, d.y) * kRad2Deg; }

float MyTools::GetMax(glm::vec2 enemyPos, glm::vec2 playerPos, float anglenow, float angleRange, bool inverse) {
    float target = Bearing(enemyPos - playerPos);
    if (inverse)
        target += kHalfTurn;
    target = ClampAngle(target);
    const float hi = ClampAngle(anglenow + angleRange);
    const float lo = ClampAngle(anglenow - angleRange);
    const bool inside = hi - lo > 0 ? (lo <= target && target <= hi) : (target <= hi || target >= lo);
    if (inside)
        return target;
    return AngleDown(anglenow, target) ? hi : lo;
}

glm::vec2 MyTools::GetWanderPosition(Dir dir, float length, float ratio, int angleRange, glm::vec2 playerPos,
                                     glm::vec2 enemyPos, glm::vec2 enemyDir) {
    const float now = ClampAngle(Bearing(enemyDir));
    const float target = GetMax(enemyPos, playerPos, now, static_cast<float>(angleRange), dir == Dir::get_close);
    const float diff = target - now;
    float bearing;
    if (std::fabs(diff) < kHalfTurn) {
        bearing = now + diff * ratio;
    } else {
        // The short way round, through 0.
        const float e = (kFullTurn - std::fabs(diff)) * ratio;
        bearing = now < target ? now - e : now + e;
    }
    const float theta = ClampAngle(bearing) * kDeg2Rad;
    return enemyPos + glm::vec2(std::sin(theta), std::cos(theta)) * length;
}

LineJoinState MyTools::LineJoin(const Line &a, const Line &b, glm::vec2 &point, glm::vec2 &anywaypoint) {
    point = anywaypoint = glm::vec2(0);
    if (a.isVertical && b.isVertical && a.b == b.b)
        return LineJoinState::stack;
    if (a.k == b.k)
        return a.b == b.b ? LineJoinState::stack : LineJoinState::not_join;

    if (!a.isVertical && !b.isVertical) {
        const float x = (b.b - a.b) / (a.k - b.k);
        point = anywaypoint = glm::vec2(x, a.k * x + a.b);
        float lo, hi;
        bool loIn, hiIn;
        if (a.x1 > b.x1) {
            lo = a.x1, loIn = a.x1equal;
        } else if (b.x1 > a.x1) {
            lo = b.x1, loIn = b.x1equal;
        } else {
            lo = a.x1, loIn = a.x1equal && b.x1equal;
        }
        if (a.x2 < b.x2) {
            hi = a.x2, hiIn = a.x2equal;
        } else if (b.x2 < a.x2) {
            hi = b.x2, hiIn = b.x2equal;
        } else {
            hi = a.x2, hiIn = a.x2equal && b.x2equal;
        }
        return InInterval(x, lo, loIn, hi, hiIn) ? LineJoinState::join : LineJoinState::not_join;
    }

    const Line &v = a.isVertical ? a : b;
    const Line &s = a.isVertical ? b : a;
    point = anywaypoint = glm::vec2(v.b, s.k * v.b + s.b);
    const bool inS = InInterval(point.x, s.x1, s.x1equal, s.x2, s.x2equal);
    const bool inV = InInterval(point.y, v.y1, v.y1equal, v.y2, v.y2equal);
    return inS && inV ? LineJoinState::join : LineJoinState::not_join;
}

glm::vec2 MyTools::PointLineSymmetry(const Line &a, glm::vec2 p) {
    if (a.isVertical)
        return {2 * a.b - p.x, p.y};
    // A sloped line of slope 0 is horizontal: its perpendicular would be vertical, so use the closed form.
    if (a.k == 0)
        return {p.x, 2 * a.b - p.y};
    const Line perp = Perpendicular(a, p);
    glm::vec2 foot, unused;
    LineJoin(a, perp, foot, unused);
    const float mx = p.x + 2 * (foot.x - p.x);
    return {mx, perp.k * mx + perp.b};
}

float MyTools::PointLineLength(const Line &a, glm::vec2 p) {
    if (a.isVertical)
        return std::fabs(a.b - p.x);
    if (a.k == 0)
        return std::fabs(a.b - p.y);
    const Line perp = Perpendicular(a, p);
    glm::vec2 foot, unused;
    LineJoin(a, perp, foot, unused);
    const glm::vec2 d = p - foot;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

} // namespace game
