/*
 * Holds a mesh's vertex streams and index lists, and tells users of the mesh when they change. The
 * stream setters replace a whole stream and raise the version without comparing its length with
 * the others; IsValid makes that check. SetTriangles does check its indices, against the vertices
 * present at that moment, so vertices must be set first.
 */
#include "engine/render/Mesh.h"

#include <atomic>

#include "engine/core/Debug.h"

namespace engine {

namespace {
// Atomic, so meshes made on different threads still get different ids; counting from 1 leaves 0
// unused.
std::atomic<uint64_t> g_nextMeshId{1};
// Gives GetTriangles something lasting to return by reference when the submesh is out of range.
const std::vector<uint32_t> kNoIndices;
} // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// The version is not copied and starts at 1 again, which cannot be confused with the source's
// because the id is new.
Mesh::Mesh(const Mesh &other)
    : name(other.name), id_(g_nextMeshId++), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      colors_(other.colors_), boneWeights_(other.boneWeights_), bindposes_(other.bindposes_),
      submeshes_(other.submeshes_), bounds_(other.bounds_) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
    Touch();
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    bindposes_ = std::move(bindposes);
    Touch();
}

const std::vector<uint32_t> &Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount())
        return kNoIndices;
    return submeshes_[static_cast<size_t>(submesh)];
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) {
        Debug::LogErrorf("Mesh \"{}\": submesh index {} is negative", name, submesh);
        return false;
    }
    if (indices.size() % 3 != 0) {
        Debug::LogErrorf("Mesh \"{}\": {} indices do not make whole triangles", name, indices.size());
        return false;
    }
    // All checks come before the store, so a refused list leaves the mesh as it was. An empty list
    // passes and empties the submesh.
    for (uint32_t i : indices) {
        if (i >= vertices_.size()) {
            Debug::LogErrorf("Mesh \"{}\": index {} is past the {} vertices", name, i, vertices_.size());
            return false;
        }
    }
    // Skipped submeshes become empty lists: setting submesh 2 of a new mesh also creates 0 and 1.
    if (static_cast<size_t>(submesh) >= submeshes_.size())
        submeshes_.resize(static_cast<size_t>(submesh) + 1);
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
    Touch();
    return true;
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (auto &s : submeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, not zero, so the origin is not pulled into the box. Vertices from
    // x = 1 to x = 5 give centre 3 and extent 2.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3 &v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.0f));
    for (auto &s : submeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3 &a = vertices_[s[i]], &b = vertices_[s[i + 1]], &c = vertices_[s[i + 2]];
            // Clockwise front faces in a left-handed frame: cross(b - a, c - a) points out of the front.
            Vector3 face = glm::cross(b - a, c - a);
            // The cross product is left unnormalised; its length is twice the triangle's area, so
            // larger triangles pull a shared vertex's normal more.
            n[s[i]] += face;
            n[s[i + 1]] += face;
            n[s[i + 2]] += face;
        }
    }
    for (Vector3 &v : n) {
        float len = glm::length(v);
        // Vertices in no triangle, or only in flat ones, have a sum near zero; they get an up
        // normal instead of a division by zero.
        v = len > 1e-12f ? v / len : Vector3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(n);
    Touch();
}

bool Mesh::IsValid() const {
    size_t count = vertices_.size();
    // An empty stream means the mesh does without it, so only filled ones must match the vertex
    // count.
    if ((!normals_.empty() && normals_.size() != count) || (!uv_.empty() && uv_.size() != count) ||
        (!colors_.empty() && colors_.size() != count) || (!boneWeights_.empty() && boneWeights_.size() != count) ||
        bindposes_.size() > kMaxBones)
        return false;
    for (const BoneWeight &w : boneWeights_) {
        for (int k = 0; k < 4; ++k) {
            // Slots of weight 0 may hold any index. A default BoneWeight has weight 1 on bone 0,
            // so it needs at least one bind pose.
            if (w.weight[k] != 0.0f && w.index[k] >= bindposes_.size())
                return false;
        }
    }
    for (auto &s : submeshes_) {
        for (uint32_t i : s) {
            if (i >= count)
                return false;
        }
    }
    return true;
}

// Keeps the id and raises the version, so the emptied mesh counts as a change to the same mesh.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    submeshes_.clear();
    bounds_ = {};
    Touch();
}

} // namespace engine
