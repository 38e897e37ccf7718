// A walkable navigation mesh built from triangle soup, with the queries agents and game code use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

/// Settings of a navigation-mesh build: voxel sizes and the walking agent's dimensions (world units, degrees).
struct NavMeshBuildSettings {
    float cellSize = 0.2f;             ///< Horizontal voxel size.
    float cellHeight = 0.1f;           ///< Vertical voxel size.
    float agentRadius = 0.5f;          ///< Clearance kept from walls and edges.
    float agentHeight = 2.0f;          ///< Headroom the agent needs.
    float agentMaxClimb = 0.4f;        ///< Highest step the agent walks up.
    float agentMaxSlope = 45.0f;       ///< Steepest walkable slope in degrees.
    float minRegionArea = 4.0f;        ///< Islands smaller than this (square world units) are dropped.
    float maxEdgeLength = 12.0f;       ///< Longest polygon edge along borders.
    float maxEdgeError = 1.3f;         ///< How far a border may stray from the voxel contour (in cells).
    float detailSampleDistance = 6.0f; ///< Height-detail sampling distance (in cells).
    float detailSampleMaxError = 1.0f; ///< Height-detail tolerated error (in cell heights).
};

/// Result of a point query on the mesh.
struct NavMeshHit {
    glm::vec3 position{0.0f}; ///< The point found on the mesh (or where a ray stopped).
    glm::vec3 normal{0.0f};   ///< Normal of the edge a ray hit (zero when nothing was hit).
    float distance = std::numeric_limits<float>::infinity(); ///< Distance from the query point.
    bool hit = false; ///< True when the query found something (sample) or hit an edge (ray).
};

/// How complete a computed path is.
enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

/// A computed path: its corner points from start to end.
struct NavMeshPath {
    std::vector<glm::vec3> corners; ///< The straightened path, start first.
    NavMeshPathStatus status =
        NavMeshPathStatus::PathInvalid; ///< Complete, partial (ends nearest the target) or invalid.
    /// Length of the path along its corners.
    float Length() const;
};

/// A navigation mesh in world space (y up); built once, then queried by agents and game code on the main thread.
class NavMesh {
  public:
    /// Builds a mesh from world-space triangles (three indices each, upward faces wound clockwise seen from
    /// above); returns none and logs an error when the input is bad or nothing is walkable.
    static std::shared_ptr<NavMesh> Build(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                          const NavMeshBuildSettings &settings = {});
    /// Loads a mesh from a blob written by Save; returns none and logs an error when the blob is corrupt.
    static std::shared_ptr<NavMesh> Load(std::span<const std::uint8_t> blob);

    /// Loads a baked mesh from a file; none (with a logged error naming the file) when missing or damaged.
    static std::shared_ptr<NavMesh> LoadFile(const std::filesystem::path &file);

    ~NavMesh();
    NavMesh(const NavMesh &) = delete;
    NavMesh &operator=(const NavMesh &) = delete;

    /// The bytes of this mesh, for baking into content.
    std::vector<std::uint8_t> Save() const;
    /// Writes the baked bytes to a file (through a temporary file, so a failed write leaves the old one); false
    /// with a logged error when writing fails.
    bool SaveFile(const std::filesystem::path &file) const;

    /// Nearest point on the mesh within maxDistance of a point.
    bool SamplePosition(const glm::vec3 &point, NavMeshHit &hit, float maxDistance) const;
    /// Walks a straight line over the mesh surface from a point on it; true (with the stop point) when an edge
    /// blocks the way before the target.
    bool Raycast(const glm::vec3 &from, const glm::vec3 &to, NavMeshHit &hit) const;
    /// Computes a path between two points (each snapped to the mesh near it); false when none exists.
    bool CalculatePath(const glm::vec3 &from, const glm::vec3 &to, NavMeshPath &path) const;

    /// The settings the mesh was built with.
    const NavMeshBuildSettings &settings() const { return settings_; }
    /// Number of polygons in the mesh.
    int polygonCount() const;
    /// World bounds of the walkable polygons.
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }

    /// The active mesh of the running scene (none when no stage mesh is built).
    static const std::shared_ptr<NavMesh> &GetActive();
    /// Makes a mesh the active one (none clears it); agents move over to it at their next step.
    static void SetActive(std::shared_ptr<NavMesh> mesh);

    /// Detour objects, for the agent simulation.
    dtNavMesh *detourMesh() const { return mesh_; }
    dtNavMeshQuery *detourQuery() const { return query_; }
    const dtQueryFilter &detourFilter() const { return *filter_; }
    /// Half extents of the box searched around a point that should lie on the mesh.
    glm::vec3 SearchExtents() const;
    /// Finds the polygon nearest a point inside the search box; 0 when there is none.
    std::uint32_t FindNearest(const glm::vec3 &point, const glm::vec3 &halfExtents, glm::vec3 &nearest) const;

  private:
    NavMesh();
    bool Init(std::uint8_t *data, int size, const NavMeshBuildSettings &settings);

    dtNavMesh *mesh_ = nullptr;
    dtNavMeshQuery *query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    NavMeshBuildSettings settings_;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

} // namespace engine
