// Value types of the physics world: body descriptions, query hits and contact events.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Handle of a body in a PhysicsWorld; 0 is never a body.
using BodyId = uint32_t;

/// Shape of a body's collider.
enum class ShapeType { Box, Sphere, Capsule, Mesh };

/// How a body moves: never, by its owner's pose, or by the simulation.
enum class BodyType { Static, Kinematic, Dynamic };

/// How AddForce applies its vector.
enum class ForceMode {
    Force,         ///< mass x acceleration over the next step
    Acceleration,  ///< acceleration over the next step, ignoring mass
    Impulse,       ///< instant change of momentum
    VelocityChange ///< instant change of velocity, ignoring mass
};

/// Axes a dynamic body may not move or turn about (bit flags).
enum RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

/// Every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Number of layers.
constexpr int kLayerCount = 32;
/// Length of a ray "without end".
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Gravity of a new world.
constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

/// Triangles of a static mesh collider, in the body's local space.
struct TriangleMesh {
    /// Vertex positions.
    std::vector<glm::vec3> vertices;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> indices;
};

/// The geometry of a collider in its body's local space.
struct ShapeDesc {
    /// Kind of shape.
    ShapeType type = ShapeType::Box;
    /// Offset of the shape from the body's origin.
    glm::vec3 center{0.0f};
    /// Full size of a box.
    glm::vec3 size{1.0f};
    /// Radius of a sphere or capsule.
    float radius = 0.5f;
    /// Full height of a capsule along its local y, caps included.
    float height = 2.0f;
    /// Triangles of a mesh shape.
    std::shared_ptr<const TriangleMesh> mesh;
    /// Scale of the owner, baked into the shape.
    glm::vec3 scale{1.0f};
};

/// Everything needed to add a body.
struct BodyDesc {
    /// Geometry.
    ShapeDesc shape;
    /// World position of the body's origin.
    glm::vec3 position{0.0f};
    /// World rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Motion kind.
    BodyType type = BodyType::Static;
    /// Mass of a dynamic body.
    float mass = 1.0f;
    /// A trigger reports overlaps and pushes nothing.
    bool isTrigger = false;
    /// A disabled body takes no part in queries or steps.
    bool enabled = true;
    /// Layer index (0-31).
    int layer = 0;
    /// Whether world gravity pulls a dynamic body.
    bool useGravity = true;
    /// Frozen axes (RigidbodyConstraints bits).
    uint32_t constraints = RigidbodyConstraints::None;
    /// Linear damping of a dynamic body (per second).
    float drag = 0.0f;
    /// Angular damping of a dynamic body (per second).
    float angularDrag = 0.05f;
    /// Opaque value the owner keeps with the body.
    void *userData = nullptr;
};

/// One ray hit.
struct PhysicsHit {
    /// The body hit.
    BodyId body = 0;
    /// Where the ray met the surface.
    glm::vec3 point{0.0f};
    /// Surface normal there.
    glm::vec3 normal{0.0f};
    /// Distance from the ray origin.
    float distance = 0.0f;
};

/// What happened between two bodies during the last step.
struct ContactEvent {
    /// Kind of event.
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    /// Kind of event.
    Kind kind = Kind::TriggerEnter;
    /// The pair, lower id first.
    BodyId a = 0, b = 0;
    /// A contact point (collisions only).
    glm::vec3 point{0.0f};
    /// Contact normal pointing from b towards a (collisions only).
    glm::vec3 normal{0.0f};
    /// Velocity of a relative to b (collisions only).
    glm::vec3 relativeVelocity{0.0f};
};

} // namespace engine
