// Gathers a stage's walkable geometry from several meshes and builds its navigation mesh.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class GameObject;
class Scene;

/// Which objects of a scene give their meshes to the scene's navigation mesh.
struct NavSceneSource {
    /// The drawn mesh of an active object is gathered when the object or one of its parents carries one of these
    /// tags; every drawn mesh when empty.
    std::vector<std::string> tags;
    /// Meshes are surfaces, not solids: a mesh taller than this gets a flat lid this high above its lowest point, so
    /// the ground inside an obstacle does not stay walkable. 0 adds no lids.
    float obstacleLid = 0.0f;
};

/// Collects triangles (from meshes placed in the world) into one soup and builds the navigation mesh from it.
class NavMeshBuilder {
  public:
    /// Adds triangles given in a mesh's own space, placed by a local-to-world matrix; a mirroring matrix keeps
    /// faces the right way up. False (nothing added, error logged) when an index is out of range.
    bool Add(std::span<const Vector3> vertices, std::span<const int> indices,
             const Matrix4x4 &localToWorld = Matrix4x4(1.0f));
    /// Adds triangles of a mesh on an object, placed where the object is.
    bool Add(const GameObject &object, std::span<const Vector3> vertices, std::span<const int> indices);
    /// Adds the drawn meshes of the active objects of `scene` that `source` names (with their lids), walking the
    /// roots directly so a scene that is still being built works too. Returns the number of meshes added.
    size_t AddScene(const Scene &scene, const NavSceneSource &source);
    /// Drops everything gathered.
    void Clear();

    /// Number of triangles gathered.
    size_t triangleCount() const { return indices_.size() / 3; }
    /// The gathered soup, in world space.
    const std::vector<Vector3> &vertices() const { return vertices_; }
    const std::vector<int> &indices() const { return indices_; }

    /// Builds the mesh from what was gathered (none, with a logged error, on failure).
    std::shared_ptr<NavMesh> Build(const NavMeshBuildSettings &settings = {}) const;
    /// Builds and makes the result the active mesh (the active mesh is cleared on failure).
    bool BuildActive(const NavMeshBuildSettings &settings = {}) const;

    /// Builds the mesh of a scene's walkable geometry (see `AddScene`); null when the scene gives no triangle or the
    /// build fails. The active mesh is left alone.
    static std::shared_ptr<NavMesh> BuildFromScene(const Scene &scene, const NavSceneSource &source,
                                                   const NavMeshBuildSettings &settings = {});

    /// Hash of what was gathered and of the settings a mesh would be built with (what a baked mesh is checked by).
    std::uint64_t SourceHash(const NavMeshBuildSettings &settings) const;

    /// A scene's mesh as BuildFromScene makes it, read from `baked` when that file was baked from the same ground and
    /// settings; otherwise built, with one log line saying why. While baking is on, the mesh is always built and
    /// written to `baked` (with the hash of its ground).
    static std::shared_ptr<NavMesh> LoadOrBuildScene(const Scene &scene, const NavSceneSource &source,
                                                     const NavMeshBuildSettings &settings,
                                                     const std::filesystem::path &baked);
    /// Turns baking on or off (the content bake tool); off by default.
    static void SetBaking(bool on);

  private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
