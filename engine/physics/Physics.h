// Scene-wide physics: queries against colliders, the layer collision matrix, and the fixed step.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

/// The physics of every loaded scene. Colliders and rigid bodies register themselves; the frame loop's Physics hook
/// steps the world and its Triggers hook calls OnTriggerEnter/Stay/Exit and OnCollisionEnter/Stay/Exit on the
/// active and enabled behaviours of both objects.
class Physics {
  public:
    /// Mask of the layer "Ignore Raycast".
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    /// Every layer but "Ignore Raycast": the default of ray casts.
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    /// Every layer.
    static constexpr int AllLayers = ~0;

    /// Nearest collider along a ray; fills `hit`. Without an explicit choice triggers are hit when
    /// queriesHitTriggers is on (the default).
    static bool Raycast(const Vector3 &origin, const Vector3 &direction, RaycastHit &hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, std::optional<QueryTriggers> triggers = std::nullopt);
    /// True when the ray meets a collider.
    static bool Raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, std::optional<QueryTriggers> triggers = std::nullopt);
    /// Ray form of Raycast.
    static bool Raycast(const Ray &ray, RaycastHit &hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, std::optional<QueryTriggers> triggers = std::nullopt);
    /// Every collider along a ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray &ray, float maxDistance = kInfinity,
                                              int layerMask = DefaultRaycastLayers,
                                              std::optional<QueryTriggers> triggers = std::nullopt);
    /// Every collider along a ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3 &origin, const Vector3 &direction,
                                              float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                              std::optional<QueryTriggers> triggers = std::nullopt);
    /// Colliders touching or inside a sphere.
    static std::vector<Ref<Collider>> OverlapSphere(const Vector3 &center, float radius, int layerMask = AllLayers,
                                                    std::optional<QueryTriggers> triggers = std::nullopt);

    /// Makes two layers pass through each other (or collide again).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    /// True when two layers pass through each other.
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// World gravity (default (0, -9.81, 0)).
    static Vector3 gravity();
    static void SetGravity(const Vector3 &gravity);
    /// Whether queries hit triggers when the call does not say.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Copies collider transforms into the world (done before every step and query).
    static void SyncTransforms();
    /// One fixed step by hand: sync, step, write dynamic bodies back, call the callbacks.
    static void Simulate(float dt);
    /// The world under the components (created on first use).
    static PhysicsWorld &World();
    /// Restores gravity, the layer matrix and queriesHitTriggers to their defaults (tests call it in SetUp).
    static void ResetSettings();
    /// The collider behind a body, or nullptr.
    static Collider *ColliderOf(BodyId body);

  private:
    friend class Collider;
    friend class Rigidbody;
    static void Register(Collider &collider);
    /// Takes a collider out of the world; a destructor passes false, as the frame loop may be gone at exit.
    static void Unregister(Collider &collider, bool updateHooks = true);
    static void Refresh(Collider &collider);
    static void Register(Rigidbody &body);
    static void Unregister(Rigidbody &body, bool updateHooks = true);
    static void SyncCollider(PhysicsWorld &world, Collider &collider, Rigidbody *primaryOf);
    /// True while the collider's transform and layer are as the world last had them.
    static bool Unmoved(const Collider &collider);
    /// Brings up to date what a ray cast with these arguments could meet (everything, unless the world rests).
    static void SyncForRay(const Vector3 &origin, const Vector3 &direction, float maxDistance);
    static void StepWorld(float dt);
    /// Marks the set-up changed, so the next sync looks at every collider again.
    static void Touch();
    /// Grows with every Touch (rigid bodies and colliders coming, going or changing).
    static uint64_t SetupChanges();
    static void DispatchEvents();
    static void UpdateHooks();
};

} // namespace engine
