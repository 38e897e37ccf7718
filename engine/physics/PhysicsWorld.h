// A rigid-body world on Bullet with our own body handles, layers and trigger bookkeeping.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Bodies, queries and fixed steps. Bodies are named by BodyId; every call with an unknown id is a no-op (or
/// returns an empty value), so a stale id never reaches Bullet.
class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld &) = delete;
    PhysicsWorld &operator=(const PhysicsWorld &) = delete;

    /// Adds a body; returns its id.
    BodyId AddBody(const BodyDesc &desc);
    /// Removes a body; its pairs vanish without exit events.
    void RemoveBody(BodyId id);
    /// True while the body exists.
    bool HasBody(BodyId id) const;
    /// Number of bodies.
    size_t BodyCount() const;
    /// The description the body was made with, kept up to date by the setters (pose excluded).
    const BodyDesc *Desc(BodyId id) const;

    /// Places the body. A teleport also restarts its sweep, so a jump is not taken for a fast flight.
    void SetPose(BodyId id, const glm::vec3 &position, const glm::quat &rotation, bool teleport = false);
    /// World position of the body's origin.
    glm::vec3 GetPosition(BodyId id) const;
    /// World rotation of the body.
    glm::quat GetRotation(BodyId id) const;
    /// Replaces the shape (size, centre, scale or mesh changed).
    void SetShape(BodyId id, const ShapeDesc &shape);
    /// Changes the motion kind.
    void SetBodyType(BodyId id, BodyType type);
    /// Sets the mass of a dynamic body.
    void SetMass(BodyId id, float mass);
    /// Turns the trigger flag on or off.
    void SetTrigger(BodyId id, bool isTrigger);
    /// Enables or disables the body (a disabled body is invisible to steps and queries).
    void SetEnabled(BodyId id, bool enabled);
    /// Moves the body to a layer (0-31; others are refused).
    void SetLayer(BodyId id, int layer);
    /// Whether world gravity pulls the body.
    void SetUseGravity(BodyId id, bool useGravity);
    /// Frozen axes (RigidbodyConstraints bits).
    void SetConstraints(BodyId id, uint32_t constraints);
    /// Linear and angular damping.
    void SetDamping(BodyId id, float drag, float angularDrag);
    /// Stores the owner's value.
    void SetUserData(BodyId id, void *userData);
    /// The owner's value, or nullptr.
    void *GetUserData(BodyId id) const;

    /// Linear velocity of a dynamic body.
    void SetVelocity(BodyId id, const glm::vec3 &velocity);
    glm::vec3 GetVelocity(BodyId id) const;
    /// Angular velocity in radians per second.
    void SetAngularVelocity(BodyId id, const glm::vec3 &velocity);
    glm::vec3 GetAngularVelocity(BodyId id) const;
    /// Pushes a dynamic body through its centre of mass.
    void AddForce(BodyId id, const glm::vec3 &force, ForceMode mode = ForceMode::Force);
    /// Turns a dynamic body.
    void AddTorque(BodyId id, const glm::vec3 &torque, ForceMode mode = ForceMode::Force);

    /// World gravity.
    void SetGravity(const glm::vec3 &gravity);
    glm::vec3 GetGravity() const;

    /// Makes layers a and b pass through each other (or collide again). Queries are not affected.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers a and b do not collide.
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// The nearest hit along a ray within maxDistance on the masked layers.
    std::optional<PhysicsHit> Raycast(const glm::vec3 &origin, const glm::vec3 &direction,
                                      float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    /// Every body the ray meets (its first hit each), nearest first.
    std::vector<PhysicsHit> RaycastAll(const glm::vec3 &origin, const glm::vec3 &direction,
                                       float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
    /// Bodies that touch or lie inside a sphere, in id order.
    std::vector<BodyId> OverlapSphere(const glm::vec3 &center, float radius, uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    /// False when a ray cast with these arguments could meet the body neither where the world holds it nor at the
    /// given pose: such a body may be moved after the ray without changing the ray's answer.
    bool RayMayMeet(BodyId id, const glm::vec3 &position, const glm::quat &rotation, const glm::vec3 &origin,
                    const glm::vec3 &direction, float maxDistance) const;
    /// World box around the body's shape (no collision margin added).
    Bounds GetBounds(BodyId id) const;
    /// The point of the body's bounds nearest to `point`.
    glm::vec3 ClosestPointOnBounds(BodyId id, const glm::vec3 &point) const;

    /// Advances the simulation by dt and recomputes the contact events. A world with no dynamic body and no trigger
    /// has nothing to simulate or report, and its step costs next to nothing.
    void Step(float dt = 0.02f);
    /// True while a step can neither move a body nor report a contact (no dynamic body, no trigger, no pair held):
    /// the poses of the bodies matter only to queries then.
    bool Idle() const;
    /// Events of the last step: exits first, then enters, then stays, each in pair order.
    const std::vector<ContactEvent> &Events() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
