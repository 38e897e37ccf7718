// One walking agent over a navigation mesh: path following, acceleration, braking and turning, stepped by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

class dtPathCorridor;
struct dtMeshTile;
struct dtPoly;

namespace engine {

/// The simulation of one navigation agent; deterministic, advanced only by Step.
class NavAgent {
  public:
    /// Makes an agent over a mesh (none: off every mesh until SetNavMesh).
    explicit NavAgent(std::shared_ptr<NavMesh> mesh = nullptr, const glm::vec3 &position = glm::vec3(0.0f));
    ~NavAgent();
    NavAgent(const NavAgent &) = delete;
    NavAgent &operator=(const NavAgent &) = delete;

    /// Moves the agent onto another mesh (or none), placing it at its current position; drops the path.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    /// The mesh the agent walks on.
    const std::shared_ptr<NavMesh> &navMesh() const { return mesh_; }

    /// Asks for a path to a point; false (path unchanged) when the agent or the point is off the mesh or no path
    /// leads there. A path that only gets near an unreachable point is accepted, as partial.
    bool SetDestination(const glm::vec3 &target);
    /// The point the agent is heading for, on the mesh (the last requested point until a path was found).
    glm::vec3 destination() const { return destination_; }
    /// Distance left along the path; infinity while the agent has no path.
    float remainingDistance() const;
    /// True while a requested path is still being computed (paths are computed at once, so always false).
    bool pathPending() const { return false; }
    /// True while the agent has a path to follow.
    bool hasPath() const { return hasPath_; }
    /// Whether the current path reaches its destination.
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    /// The corners of the path still ahead, next first, ending at the path's end.
    std::vector<glm::vec3> PathCorners() const;
    /// The corner the agent is steering toward (its position when it has no path).
    glm::vec3 steeringTarget() const;
    /// Drops the path; the agent brakes to a halt.
    void ResetPath();
    /// Puts the agent at the mesh point nearest a position, dropping its path; false when none is near.
    bool Warp(const glm::vec3 &position);
    /// Puts the agent at the mesh point nearest a position, keeping its destination (re-planned from there).
    bool Teleport(const glm::vec3 &position);

    /// True while the agent stands on its mesh.
    bool isOnNavMesh() const { return onMesh_; }
    /// Simulated position on the mesh surface.
    glm::vec3 position() const { return position_; }
    /// Facing (a turn about y only).
    glm::quat rotation() const { return rotation_; }
    /// Sets the facing from outside (e.g. an object turned by game code); only its yaw is kept.
    void SetRotation(const glm::quat &rotation);
    /// Facing as a bearing in degrees, clockwise from +z.
    float yaw() const;
    /// Current velocity.
    glm::vec3 velocity() const { return velocity_; }
    /// Velocity the agent wants along its path (before acceleration limits).
    glm::vec3 desiredVelocity() const { return desiredVelocity_; }
    /// True when the last Step changed the facing.
    bool turnedLastStep() const { return turned_; }

    /// Advances the simulation by dt seconds.
    void Step(float dt);

    float speed = 3.5f;            ///< Top speed along the path (units per second).
    float acceleration = 8.0f;     ///< Largest change of velocity per second, speeding up and braking alike.
    float angularSpeed = 120.0f;   ///< Largest turn of the facing per second (degrees).
    float stoppingDistance = 0.0f; ///< The agent stops once the path left is no longer than this.
    bool autoBraking = true;       ///< Slows down ahead of the path's end instead of overshooting it.
    bool isStopped = false;        ///< Holds the agent (it brakes) while keeping its path.
    bool updatePosition = true;    ///< Whether the owner copies the simulated position to its object.
    bool updateRotation = true;    ///< Whether the owner copies the facing to its object.
    float baseOffset = 0.0f;       ///< Height of the owner's origin above the mesh surface.
    /// Half extents of the box in which a destination or a placement is snapped to the mesh; zero: the mesh's
    /// default (a couple of agent sizes).
    glm::vec3 searchExtents{0.0f};

  private:
    glm::vec3 Extents() const;
    bool Place(const glm::vec3 &position);
    bool PlanTo(const glm::vec3 &target);
    int FindCorners() const;
    // The corridor's end as the corner search clamps it onto the last polygon; kept while that polygon and the
    // target stay the same. False when the polygon is not on the mesh.
    bool ClampedEnd(glm::vec3 &end) const;
    // The whole list of corners ahead, found again only after the corridor changed (a step, a new path, a
    // placement): the game asks for the distance left and the step then steers by the same corners.
    int Corners() const;
    // Forgets the corners found, after anything that changes the corridor or whether there is a path.
    void CorridorChanged() const {
        cornerCount_ = -1;
        settled_ = false;
    }
    // Moves the corridor toward a point; forgets the corners only when the position or the polygons changed.
    // False when nothing changed, so the same move again would change nothing either.
    bool MoveCorridor(const glm::vec3 &to);
    // The same move when it ends inside the first of the corridor's polygons (given, count of them): the walk
    // over the surface would stop there at once, so only the height is looked up. False, with nothing done, for
    // any other move.
    bool MoveInsideFirstPolygon(const glm::vec3 &to, const std::uint32_t *polys, int count);
    // The height of a polygon all of whose corners, its surface detail's included, stand at one height other than
    // zero: the mesh's own height anywhere inside it is that one. False for any other polygon.
    bool FlatHeight(std::uint32_t ref, const dtMeshTile &tile, const dtPoly &poly, float &height);
    // Length of the way from the agent through the first n corners found last.
    float CornerDistance(int n) const;

    std::shared_ptr<NavMesh> mesh_;
    std::unique_ptr<dtPathCorridor> corridor_;
    mutable std::vector<float> cornerVerts_;
    mutable std::vector<unsigned char> cornerFlags_;
    mutable std::vector<std::uint32_t> cornerPolys_;
    mutable int cornerCount_ = -1;        // corners in the buffers for the corridor as it stands; -1: not known
    mutable float cornerDistance_ = 0.0f; // the way through them
    mutable std::uint32_t endPoly_ = 0;   // the polygon and target the clamped end below was found for
    mutable glm::vec3 endTarget_{0.0f};
    mutable glm::vec3 endClamped_{0.0f};
    mutable bool endFound_ = false;
    std::uint32_t heightPoly_ = 0; // the polygon the flat height below was found for
    float flatHeight_ = 0.0f;
    bool flat_ = false;
    // Standing on the end of the path, where settling onto it again would not move the agent: no corridor
    // change since the last settle, which left position and polygons as they were.
    mutable bool settled_ = false;
    glm::vec3 position_{0.0f};
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 desiredVelocity_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    bool onMesh_ = false;
    bool hasPath_ = false;
    bool turned_ = false;
};

} // namespace engine
