// Triangle meshes: vertex streams, index lists per submesh, bounds, and the primitives made in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// The shapes Mesh::Primitive builds.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// An axis-aligned box given by its centre and half extents.
struct MeshBounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

/// The bones that move one vertex: up to four palette indices and their weights (which add up to 1; unused
/// slots weigh 0).
struct BoneWeight {
    uint16_t index[4]{0, 0, 0, 0};
    float weight[4]{1.0f, 0.0f, 0.0f, 0.0f};
};

/// The most bones one skinned mesh may use (the size of the back ends' bone palette).
inline constexpr size_t kMaxBones = 64;

/// Vertices (positions, normals, texture coordinates, colours) and triangles. Triangles are clockwise seen from
/// their front side, in our frame (y up, +z forward, x right).
class Mesh {
  public:
    Mesh();
    /// A copy with a new id (the copy is uploaded separately).
    Mesh(const Mesh &other);
    Mesh &operator=(const Mesh &) = delete;

    /// Name for logs.
    std::string name;

    /// Unique id for the run; back ends key their uploads by it.
    uint64_t id() const { return id_; }
    /// Grows on every change; back ends upload again when it differs.
    uint64_t version() const { return version_; }

    const std::vector<Vector3> &vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3> &normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2> &uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv);
    const std::vector<Color> &colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    /// Skinning: per-vertex bone weights (empty for a rigid mesh) and, per bone, the matrix taking mesh space to
    /// that bone's space in the bind pose.
    const std::vector<BoneWeight> &boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<Matrix4x4> &bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Matrix4x4> bindposes);

    /// Number of index lists.
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    /// The indices of one submesh (empty for an index out of range).
    const std::vector<uint32_t> &GetTriangles(int submesh = 0) const;
    /// Sets the indices of a submesh (the list grows as needed). Indices past the vertex count are refused (logged).
    bool SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    /// Every index of every submesh.
    std::vector<uint32_t> triangles() const;

    /// Bounds of the vertices in mesh space.
    const MeshBounds &bounds() const { return bounds_; }
    /// Recomputes the bounds (done by SetVertices).
    void RecalculateBounds();
    /// Smooth normals from the triangles.
    void RecalculateNormals();
    /// True when every index of every submesh is below the vertex count, the streams match it and every bone
    /// weight names a bind pose.
    bool IsValid() const;
    /// Removes everything.
    void Clear();

    /// The shared primitive of a kind (built once): a unit cube, a sphere of diameter 1, a capsule and a cylinder
    /// 2 high and 1 across, a 10 x 10 plane facing up, a 1 x 1 quad facing -z.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    /// A new primitive mesh of a kind (not shared).
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

  private:
    void Touch() { ++version_; }

    uint64_t id_;
    uint64_t version_ = 1;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::vector<uint32_t>> submeshes_;
    MeshBounds bounds_;
};

} // namespace engine
