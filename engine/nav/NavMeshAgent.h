// The navigation agent as a component: walks its object over the active navigation mesh each frame.
#pragma once

#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"
#include "engine/nav/NavAgent.h"

namespace engine {

/// Moves its object along paths on the active navigation mesh (NavMesh::SetActive). The agents step together once
/// a frame in game time, after Update, routines and delayed calls and before animators and LateUpdate. Disabling
/// the component takes the agent off the mesh; enabling it places the agent at the object's position.
class NavMeshAgent : public Behaviour {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    const char *TypeName() const override { return "NavMeshAgent"; }

    /// Asks for a path to a point; false when the agent is disabled, off the mesh, or no path leads there.
    bool SetDestination(const Vector3 &target);
    /// The point the agent is heading for.
    Vector3 destination() const { return agent_.destination(); }
    /// Distance left along the path; infinity without a path.
    float remainingDistance() const { return agent_.remainingDistance(); }
    /// Paths are computed at once: always false.
    bool pathPending() const { return agent_.pathPending(); }
    /// True while the agent has a path.
    bool hasPath() const { return isOnNavMesh() && agent_.hasPath(); }
    /// Whether the path reaches its destination.
    NavMeshPathStatus pathStatus() const { return agent_.pathStatus(); }
    /// The corner the agent steers toward.
    Vector3 steeringTarget() const { return agent_.steeringTarget(); }
    /// Drops the path.
    void ResetPath() { agent_.ResetPath(); }
    /// Moves the agent and its object to the mesh point nearest a position, dropping the path.
    bool Warp(const Vector3 &position);
    /// True while enabled, active and standing on the mesh.
    bool isOnNavMesh() const { return isActiveAndEnabled() && agent_.isOnNavMesh(); }
    /// The simulated position (differs from the object's while updatePosition is off).
    Vector3 nextPosition() const { return agent_.position(); }
    /// Current velocity.
    Vector3 velocity() const { return agent_.velocity(); }
    /// Velocity wanted along the path.
    Vector3 desiredVelocity() const { return agent_.desiredVelocity(); }

    /// Top speed.
    float speed() const { return agent_.speed; }
    void SetSpeed(float value) { agent_.speed = value; }
    /// Largest change of velocity per second.
    float acceleration() const { return agent_.acceleration; }
    void SetAcceleration(float value) { agent_.acceleration = value; }
    /// Largest turn per second in degrees.
    float angularSpeed() const { return agent_.angularSpeed; }
    void SetAngularSpeed(float value) { agent_.angularSpeed = value; }
    /// The agent stops once the path left is no longer than this.
    float stoppingDistance() const { return agent_.stoppingDistance; }
    void SetStoppingDistance(float value) { agent_.stoppingDistance = value; }
    /// Slows down ahead of the path's end.
    bool autoBraking() const { return agent_.autoBraking; }
    void SetAutoBraking(bool value) { agent_.autoBraking = value; }
    /// Holds the agent (braking) while keeping its path.
    bool isStopped() const { return agent_.isStopped; }
    void SetIsStopped(bool value) { agent_.isStopped = value; }
    /// Whether the agent moves its object (off: it simulates only).
    bool updatePosition() const { return agent_.updatePosition; }
    void SetUpdatePosition(bool value) { agent_.updatePosition = value; }
    /// Whether the agent turns its object.
    bool updateRotation() const { return agent_.updateRotation; }
    void SetUpdateRotation(bool value) { agent_.updateRotation = value; }
    /// Height of the object's origin above the mesh surface.
    float baseOffset() const { return agent_.baseOffset; }
    void SetBaseOffset(float value) { agent_.baseOffset = value; }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("speed", agent_.speed);
        f("acceleration", agent_.acceleration);
        f("angularSpeed", agent_.angularSpeed);
        f("stoppingDistance", agent_.stoppingDistance);
        f("autoBraking", agent_.autoBraking);
        f("baseOffset", agent_.baseOffset);
        f("updatePosition", agent_.updatePosition);
        f("updateRotation", agent_.updateRotation);
    }

    /// The simulation behind this component.
    NavAgent &agent() { return agent_; }

    /// Steps every enabled agent by dt seconds and moves their objects (the frame hook calls it with deltaTime).
    static void StepAll(float dt);

    /// Places the agent on the active mesh at the object's position.
    void OnEnable() override;
    /// Takes the agent off the mesh.
    void OnDisable() override;

  private:
    void Attach();
    void Detach();
    void Sync(float dt);

    NavAgent agent_;
    Vector3 written_{0.0f};
    // The object's rotation last given to the agent and the agent's facing that came of it; not a number until
    // the first, so it matches none.
    Quaternion facingRead_{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
    Quaternion facingGiven_{1.0f, 0.0f, 0.0f, 0.0f};
    // The object's change count and the tree's re-parenting count as the last frame left them, and the agent
    // position its object was last placed at: while none of them changed, placing the object again would write
    // nothing.
    uint64_t seenChanges_ = ~uint64_t(0);
    uint64_t seenParents_ = ~uint64_t(0);
    Vector3 placedAt_{std::numeric_limits<float>::quiet_NaN()};
    bool registered_ = false;
};

} // namespace engine
