// The primitives of Mesh::Primitive, built in code.
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

/// Collects vertices and triangles; each triangle is turned so its front side agrees with its vertex normals.
struct MeshBuilder {
    // The three vertex arrays run in parallel, one entry per vertex, and the indices point into
    // them, so a vertex must be added to all three at once.
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;

    uint32_t Vertex(const Vector3 &p, const Vector3 &n, const Vector2 &uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    // The corners may come in either winding. The cross product of two edges gives the side the
    // triangle faces; when it points against the sum of the corner normals, swapping b and c turns
    // it round. The vertices and their normals must be added first.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The squared length is near zero when two corners coincide, as on a ring of radius zero,
        // where each quad keeps just one real triangle.
        if (glm::dot(face, face) < 1e-14f)
            return; // degenerate (at a pole)
        Vector3 wanted = normals[a] + normals[b] + normals[c];
        if (glm::dot(face, wanted) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    /// A flat rectangle centred at `center` facing `normal`, spanning 2 * `u` by 2 * `v`.
    void Face(const Vector3 &center, const Vector3 &normal, const Vector3 &u, const Vector3 &v) {
        uint32_t a = Vertex(center - u - v, normal, {0, 0});
        uint32_t b = Vertex(center - u + v, normal, {0, 1});
        uint32_t c = Vertex(center + u + v, normal, {1, 1});
        uint32_t d = Vertex(center + u - v, normal, {1, 0});
        Quad(a, b, c, d);
    }

    /// Rings of a surface of revolution around y: each ring is (height, radius, normal y, normal radial).
    struct Ring {
        float y, radius, ny, nr, v;
    };
    // Each ring gets segments + 1 vertices: the last lies where the first does but has u = 1
    // instead of 0, so the texture does not run backwards across the seam. Rings must be ordered
    // along the surface, since each is joined to the next.
    void Revolve(const std::vector<Ring> &rings, int segments) {
        uint32_t first = static_cast<uint32_t>(positions.size());
        for (const Ring &r : rings) {
            for (int j = 0; j <= segments; ++j) {
                float a = Mathf::PI * 2.0f * static_cast<float>(j) / static_cast<float>(segments);
                float s = std::sin(a), c = std::cos(a);
                Vector3 n(r.nr * s, r.ny, r.nr * c);
                float len = glm::length(n);
                Vertex({r.radius * s, r.y, r.radius * c}, len > 0 ? n / len : Vector3(0, 1, 0),
                       {static_cast<float>(j) / static_cast<float>(segments), r.v});
            }
        }
        uint32_t stride = static_cast<uint32_t>(segments + 1);
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
                // With 24 segments the stride is 25, so ring 1, step 2 gives a = first + 27 and b
                // = first + 52, the same step on the next ring.
                uint32_t a = first + static_cast<uint32_t>(i) * stride + j;
                uint32_t b = a + stride;
                Quad(a, b, b + 1, a + 1);
            }
        }
    }

    /// A flat disc at height y facing ny (+1 or -1).
    void Disc(float y, float radius, float ny, int segments) {
        // The disc has its own rim vertices even where it meets a Revolve ring: its normals point
        // straight up or down, and sharing vertices would smooth the hard edge.
        uint32_t centre = Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(positions.size());
        for (int j = 0; j <= segments; ++j) {
            float a = Mathf::PI * 2.0f * static_cast<float>(j) / static_cast<float>(segments);
            float s = std::sin(a), c = std::cos(a);
            Vertex({radius * s, y, radius * c}, {0, ny, 0}, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
            Triangle(centre, first + j, first + j + 1);
    }

    // Moves the arrays into the mesh, so this is the last call on a builder.
    std::shared_ptr<Mesh> Build(const char *name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uvs));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

constexpr int kSegments = 24;
constexpr int kRings = 16;

// Returns 9 rings from bottom to top. In the lower half with radius 0.5, i = 4 gives a = pi/4, so
// the ring lies about 0.354 below centreY with a radius of about 0.354, and v = 4/16 = 0.25.
std::vector<MeshBuilder::Ring> HemisphereRings(float radius, float centreY, bool upper) {
    std::vector<MeshBuilder::Ring> rings;
    int half = kRings / 2;
    for (int i = 0; i <= half; ++i) {
        // From the pole to the equator for the lower half, from the equator to the pole for the upper.
        float t = upper ? static_cast<float>(half + i) : static_cast<float>(i);
        float a = Mathf::PI * t / static_cast<float>(kRings);
        float ny = -std::cos(a), nr = std::sin(a);
        rings.push_back({centreY + ny * radius, nr * radius, ny, nr, t / static_cast<float>(kRings)});
    }
    return rings;
}

std::shared_ptr<Mesh> Build(PrimitiveType type) {
    MeshBuilder b;
    switch (type) {
    case PrimitiveType::Cube: {
        const Vector3 up(0, 1, 0), fwd(0, 0, 1);
        struct F {
            Vector3 n, v;
        };
        for (const F &f : {F{{0, 0, -1}, up}, F{{0, 0, 1}, up}, F{{1, 0, 0}, up}, F{{-1, 0, 0}, up}, F{{0, 1, 0}, fwd},
                           F{{0, -1, 0}, -fwd}}) {
            // For the face towards -z, n = (0, 0, -1) and v = (0, 1, 0) give u = (1, 0, 0).
            Vector3 u = glm::cross(f.n, f.v);
            b.Face(f.n * 0.5f, f.n, u * 0.5f, f.v * 0.5f);
        }
        return b.Build("Cube");
    }
    case PrimitiveType::Sphere: {
        auto rings = HemisphereRings(0.5f, 0.0f, false);
        auto upper = HemisphereRings(0.5f, 0.0f, true);
        // Both halves hold the equator at y = 0; skipping the upper copy leaves 17 rings and no
        // strip of zero height.
        rings.insert(rings.end(), upper.begin() + 1, upper.end());
        b.Revolve(rings, kSegments);
        return b.Build("Sphere");
    }
    case PrimitiveType::Capsule: {
        auto rings = HemisphereRings(0.5f, -0.5f, false);
        auto upper = HemisphereRings(0.5f, 0.5f, true);
        // Here both equators stay, at y = -0.5 and y = 0.5: the strip between them is the straight
        // side, and the capsule runs from -1 to 1.
        rings.insert(rings.end(), upper.begin(), upper.end());
        b.Revolve(rings, kSegments);
        return b.Build("Capsule");
    }
    case PrimitiveType::Cylinder:
        b.Revolve({{-1.0f, 0.5f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.0f, 1.0f, 1.0f}}, kSegments);
        b.Disc(1.0f, 0.5f, 1.0f, kSegments);
        b.Disc(-1.0f, 0.5f, -1.0f, kSegments);
        return b.Build("Cylinder");
    case PrimitiveType::Plane: {
        constexpr int kCells = 10;
        for (int z = 0; z <= kCells; ++z) {
            for (int x = 0; x <= kCells; ++x) {
                float u = static_cast<float>(x) / kCells, v = static_cast<float>(z) / kCells;
                b.Vertex({u * 10.0f - 5.0f, 0.0f, v * 10.0f - 5.0f}, {0, 1, 0}, {u, v});
            }
        }
        for (uint32_t z = 0; z < kCells; ++z) {
            for (uint32_t x = 0; x < kCells; ++x) {
                // Rows hold 11 vertices, so the cell at x = 2, z = 1 has a = 13 and the quad 13,
                // 24, 25, 14.
                uint32_t a = z * (kCells + 1) + x;
                b.Quad(a, a + kCells + 1, a + kCells + 2, a + 1);
            }
        }
        return b.Build("Plane");
    }
    case PrimitiveType::Quad:
        b.Face({0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
        return b.Build("Quad");
    }
    // Reached only by a value that matches no case above; the result is an empty mesh, not null.
    return std::make_shared<Mesh>();
}

} // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) { return Build(type); }

// Builds on the first request and returns the same mesh afterwards, so a change made through one
// pointer shows for every holder; CreatePrimitive makes a separate mesh per call. The lock is held
// during the build so two threads cannot both fill a slot.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::mutex lock;
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> shared;
    std::lock_guard guard(lock);
    auto &slot = shared[type];
    if (!slot)
        slot = Build(type);
    return slot;
}

} // namespace engine
