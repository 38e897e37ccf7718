/*
 * Does ground-plane geometry for wander targets and line tests, plans curved paths, and prepares
 * line drawings for the screen. Directions are bearings in degrees, 0 along +y and growing toward
 * +x, and ClampAngle brings them into the range the comparisons expect. Drawing runs on shared
 * static state: AddLine fills linePoint, FitLine rescales it in place and stores the mapping, then
 * ShowLine and ShowTest append segments to ScreenLines.
 */
#include "game/foundation/util/MyTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "game/foundation/util/Matrix2x2.h"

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
    // Dividing by a.k means slope 0 has to be dealt with first, as both callers here do.
    perp.k = -1.f / a.k;
    perp.b = p.y + p.x / a.k;
    perp.x1 = -std::numeric_limits<float>::infinity();
    perp.x2 = std::numeric_limits<float>::infinity();
    return perp;
}

} // namespace

float MyTools::ClampAngle(float angle) {
    float r = std::fmod(angle, kFullTurn);
    if (r < 0)
        r += kFullTurn;
    // A tiny negative angle rounds up to a full turn itself, which is 0.
    return r >= kFullTurn ? 0.f : r;
}

// True when b lies within the half turn that starts at a and runs toward growing angles; both must
// already be in 0 to 360. For a = 300 the half turn ends at 480, so b passes from 300 to 360 or up
// to 120.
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
    // When the window crosses 0, hi is below lo: anglenow 350 with range 30 gives lo 320 and hi
    // 20, and a target of 10 is inside.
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
        // From 350 to 20 with ratio 0.5, e is 15 and the bearing 365, which ClampAngle makes 5.
        bearing = now < target ? now - e : now + e;
    }
    const float theta = ClampAngle(bearing) * kDeg2Rad;
    return enemyPos + glm::vec2(std::sin(theta), std::cos(theta)) * length;
}

LineJoinState MyTools::LineJoin(const Line &a, const Line &b, glm::vec2 &point, glm::vec2 &anywaypoint) {
    point = anywaypoint = glm::vec2(0);
    if (a.isVertical && b.isVertical && a.b == b.b)
        return LineJoinState::stack;
    // Slope and offset alone decide this, not the intervals; parallel lines leave point at 0.
    if (a.k == b.k)
        return a.b == b.b ? LineJoinState::stack : LineJoinState::not_join;

    if (!a.isVertical && !b.isVertical) {
        // y=2x+1 and y=-1x+4 meet at x = (4 - 1) / (2 + 1) = 1, y = 3. The point is set even when
        // the intervals exclude it; the callers that look for a perpendicular's foot rely on that
        // and ignore the returned state.
        const float x = (b.b - a.b) / (a.k - b.k);
        point = anywaypoint = glm::vec2(x, a.k * x + a.b);
        float lo, hi;
        bool loIn, hiIn;
        // The common interval runs from the larger lower end to the smaller upper end; a tied end
        // counts only if both lines include it.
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
    // The image lies as far beyond the foot as p lies before it: for y=1x+0 and (0, 2) the foot is
    // (1, 1) and the result (2, 0).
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

// ---- path planning and drawing ----

namespace game {

std::vector<std::vector<glm::vec3>> MyTools::linePoint;
float MyTools::_k = 0;
float MyTools::_offx = 0;
float MyTools::_offy = 0;

namespace {
constexpr float kViewWidth = 1920, kViewHeight = 1080, kFitMargin = 1.5f;
constexpr float kLengthStep = 0.05f;
} // namespace

void MyTools::GetQuadraticEquation(float k, glm::vec2 point, float &a, float &b) {
    if (point.x == 0)
        throw std::invalid_argument("不能为0");
    // Solves y = a*x*x + b for slope k at the given point: k = 1 at (-2, 0) gives a = -0.25 and b
    // = 1.
    a = k * 0.5f / point.x;
    b = point.y - point.x * point.x * a;
}

float MyTools::GetEquationLength(float a, float b, float step, float kx) {
    if (a == 0)
        return 2 * kx;
    if (!(step > 0))
        throw std::invalid_argument("GetEquationLength: the step must be above 0");
    // The curve crosses y = 0 at plus and minus c. By symmetry one half is summed from the
    // crossing toward the apex and doubled; a remainder shorter than step is left out.
    const float c = std::sqrt(std::fabs(b / a));
    const int steps = static_cast<int>(std::floor(c / step));
    float sum = 0;
    for (int i = 0; i < steps; ++i) {
        const float rise = 2 * a * (c - static_cast<float>(i) * step) * step;
        sum += std::sqrt(step * step + rise * rise);
    }
    return 2 * sum;
}

glm::vec2 MyTools::GetNewSpacePosition(glm::vec2 position, float rotateRadius, glm::vec2 move,
                                       glm::vec2 nowPointPosition) {
    const float c = std::cos(rotateRadius), s = std::sin(rotateRadius);
    return Matrix2x2(c, -s, s, c) * position + move + nowPointPosition;
}

// Works in a frame where the chord lies on the x axis from -h to h, then turns and shifts each
// point back. Points are appended to ToMovePoint, the start left out.
void MyTools::AddPointByQuadradicEquation(glm::vec2 playerPoint, glm::vec2 nowDir, glm::vec2 targetPoint, int mpf,
                                          std::vector<glm::vec2> &ToMovePoint) {
    const glm::vec2 chord = targetPoint - playerPoint;
    const float h = glm::length(chord) / 2;
    if (h == 0)
        throw std::invalid_argument("移动步长不能为0");
    float alpha = 0;
    const float dirLength = glm::length(nowDir);
    if (dirLength > 0) {
        const float cosine = glm::dot(nowDir, chord) / (dirLength * 2 * h);
        // Rounding can push the cosine just past 1, where acos gives NaN.
        alpha = std::acos(std::clamp(cosine, -1.f, 1.f)) * kRad2Deg;
    }
    const float k = std::clamp(std::tan(alpha * kDeg2Rad), -kMaxPathSlope, kMaxPathSlope);
    float a = 0, b = 0;
    GetQuadraticEquation(k, glm::vec2(-h, 0), a, b);
    const bool clockwise = AngleDown(ClampAngle(Bearing(chord)), ClampAngle(Bearing(nowDir)));
    const float side = clockwise ? -1.f : 1.f;
    // mpf is points per unit of length: a straight chord of 4 with mpf 5 gives n = 20, that is 19
    // points from the loop plus the target.
    const int n = static_cast<int>(std::floor(GetEquationLength(a, b, kLengthStep, h) * static_cast<float>(mpf)));
    const float turn = std::atan2(chord.y, chord.x);
    for (int i = 1; i < n; ++i) {
        const float x = h * (2.f * static_cast<float>(i) / static_cast<float>(n)) - h;
        ToMovePoint.push_back(GetNewSpacePosition({x, side * (a * x * x + b)}, turn, chord / 2.f, playerPoint));
    }
    // Pushed as given, so the path ends exactly on the target and gains a point even when n is
    // below 2.
    ToMovePoint.push_back(targetPoint);
}

// Quadratic Bezier curve in x and z with b as its control point; the height stays at a.y.
glm::vec3 MyTools::BesselPoint(glm::vec3 a, glm::vec3 b, glm::vec3 c, float t) {
    const float u = 1 - t;
    const float x = u * u * a.x + 2 * t * u * b.x + t * t * c.x;
    const float z = u * u * a.z + 2 * t * u * b.z + t * t * c.z;
    return {x, a.y, z};
}

void MyTools::AddLine(const Line &line) {
    linePoint.push_back(
        {glm::vec3(line.x1, line.k * line.x1 + line.b, 0), glm::vec3(line.x2, line.k * line.x2 + line.b, 0)});
}

void MyTools::ClearLine() { linePoint.clear(); }

void MyTools::FitLine() {
    bool any = false;
    glm::vec2 lo(0), hi(0);
    for (const auto &poly : linePoint) {
        for (const glm::vec3 &p : poly) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            lo = any ? glm::min(lo, glm::vec2(p)) : glm::vec2(p);
            hi = any ? glm::max(hi, glm::vec2(p)) : glm::vec2(p);
            any = true;
        }
    }
    if (!any)
        return;
    const float width = hi.x - lo.x, height = hi.y - lo.y;
    // A box flat in one direction fits by the other; a single point keeps scale 1.
    float k = std::numeric_limits<float>::infinity();
    if (width > 0)
        k = kViewWidth / width;
    if (height > 0)
        k = std::min(k, kViewHeight / height);
    if (!std::isfinite(k))
        k = kFitMargin;
    // A box of 100 by 50 gives min(19.2, 21.6) = 19.2, and the margin brings _k to 12.8, so the
    // box spans 1280 of the 1920.
    _k = k / kFitMargin;
    const glm::vec2 centre = (lo + hi) / 2.f;
    _offx = kViewWidth / 2 - centre.x * _k;
    _offy = kViewHeight / 2 - centre.y * _k;
    // Points are overwritten, so a second call would fit screen positions and replace the mapping
    // ShowTest uses.
    for (auto &poly : linePoint) {
        for (glm::vec3 &p : poly) {
            p.x = p.x * _k + _offx;
            p.y = kViewHeight - (p.y * _k + _offy);
        }
    }
}

// ClearLine does not touch this list; segments stay until a holder of the reference removes them.
std::vector<std::pair<glm::vec3, glm::vec3>> &MyTools::ScreenLines() {
    static std::vector<std::pair<glm::vec3, glm::vec3>> drawn;
    return drawn;
}

void MyTools::ShowLine() {
    for (const auto &poly : linePoint) {
        for (size_t i = 1; i < poly.size(); ++i)
            ScreenLines().emplace_back(poly[i - 1], poly[i]);
    }
}

// Takes unfitted coordinates and maps them with the values FitLine last stored; before that _k is
// 0 and the triangle is centred on (0, 1080).
void MyTools::ShowTest(float x, float y, float s3) {
    const float X = _k * x + _offx;
    const float Y = kViewHeight - (_k * y + _offy);
    const float h = 3 / s3;
    const glm::vec3 a(X - 3, Y - h, 0), b(X + 3, Y - h, 0), c(X, Y + 2 * h, 0);
    ScreenLines().emplace_back(a, b);
    ScreenLines().emplace_back(b, c);
    ScreenLines().emplace_back(c, a);
}

} // namespace game
