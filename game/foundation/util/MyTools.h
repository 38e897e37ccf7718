// Bearings, line intersections, mirrors and the wander step of ground animals, in single precision.
#pragma once

#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/foundation/util/Line.h"

namespace game {

/// Geometry helpers on the ground plane; bearings are degrees clockwise from +y toward +x.
class MyTools {
  public:
    /// The angle reduced into [0, 360).
    static float ClampAngle(float angle);
    /// Whether bearing b lies in the half-turn clockwise from a, both ends included.
    static bool AngleDown(float a, float b);
    /// The bearing from the player to the animal (turned by 180 when inverse), clamped into the window
    /// anglenow +- angleRange.
    static float GetMax(glm::vec2 enemyPos, glm::vec2 playerPos, float anglenow, float angleRange, bool inverse);
    /// The next wander point: turn part of the way toward (get_close) or away from the player within the window,
    /// then move length along the new heading.
    static glm::vec2 GetWanderPosition(Dir dir, float length, float ratio, int angleRange, glm::vec2 playerPos,
                                       glm::vec2 enemyPos, glm::vec2 enemyDir);
    /// Intersects two lines; point and anywaypoint get the crossing of the unbounded lines (zero when parallel).
    static LineJoinState LineJoin(const Line &a, const Line &b, glm::vec2 &point, glm::vec2 &anywaypoint);
    /// The mirror image of point in the unbounded line of a.
    static glm::vec2 PointLineSymmetry(const Line &a, glm::vec2 point);
    /// The distance from point to the unbounded line of a.
    static float PointLineLength(const Line &a, glm::vec2 point);
    /// The bearing of a direction (dx, dy), in degrees in (-180, 180].
    static float Bearing(glm::vec2 direction);

    // ---- path planning and drawing for the geometry test scenes (nothing in the game calls these) ----

    /// The steepest slope a planned path may leave with: a heading near 90 degrees from the target would give a
    /// parabola of near-infinite slope and length, so the slope is held to +-tan(80 degrees).
    static constexpr float kMaxPathSlope = 5.67128182f;

    /// The parabola y = a x^2 + b through `point` with slope `k` there. Throws std::invalid_argument ("不能为0")
    /// when point.x is 0.
    static void GetQuadraticEquation(float k, glm::vec2 point, float &a, float &b);
    /// Arc length of y = a x^2 + b between its zeros, summed in steps of `step`; 2 * kx when a is 0.
    static float GetEquationLength(float a, float b, float step, float kx);
    /// `position` turned counter-clockwise by `rotateRadius`, plus `move`, plus `nowPointPosition`.
    static glm::vec2 GetNewSpacePosition(glm::vec2 position, float rotateRadius, glm::vec2 move,
                                         glm::vec2 nowPointPosition);
    /// Appends a curved path from playerPoint to targetPoint that leaves in the heading nowDir, about `mpf` points
    /// per unit of length, ending on targetPoint itself. Throws std::invalid_argument ("移动步长不能为0") when the
    /// two points are the same.
    static void AddPointByQuadradicEquation(glm::vec2 playerPoint, glm::vec2 nowDir, glm::vec2 targetPoint, int mpf,
                                            std::vector<glm::vec2> &ToMovePoint);
    /// The quadratic Bezier point of a, b, c at t in x and z, with the y of a.
    static glm::vec3 BesselPoint(glm::vec3 a, glm::vec3 b, glm::vec3 c, float t);

    /// Polylines to draw on the screen; `_k`, `_offx`, `_offy` are the fit FitLine chose.
    static std::vector<std::vector<glm::vec3>> linePoint;
    static float _k, _offx, _offy;
    /// Adds the segment of a line from x1 to x2 as a polyline.
    static void AddLine(const Line &line);
    static void ClearLine();
    /// Scales and moves every polyline into a 1920 x 1080 view, y downwards.
    static void FitLine();
    /// Draws every polyline (recorded in ScreenLines).
    static void ShowLine();
    /// Draws a triangle marker at the fitted place of (x, y).
    static void ShowTest(float x, float y, float s3);
    /// The screen segments drawn since the last ClearScreenLines, for the headless runs and the tests.
    static std::vector<std::pair<glm::vec3, glm::vec3>> &ScreenLines();
    static void ClearScreenLines() { ScreenLines().clear(); }
};

} // namespace game
