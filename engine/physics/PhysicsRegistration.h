// Plugs the physics components into scene and template files.
#pragma once

namespace engine {

/// Registers "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider" and "Rigidbody" with the component
/// registry. Call once at start-up, after RegisterEngineTypes. A mesh collider's triangles come from code
/// (MeshCollider::SetSharedMesh), not from its fields.
void RegisterPhysicsTypes();

} // namespace engine
