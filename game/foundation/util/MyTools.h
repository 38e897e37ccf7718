// Bearings, line intersections, mirrors and the wander step of ground animals, in single precision.
#pragma once

#include <glm/vec2.hpp>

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
};

} // namespace game
