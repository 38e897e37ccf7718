// A small stage for navigation tests: a flat 20 x 20 ground with a low box standing in its middle.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

namespace navtest {

/// Half extents of the box obstacle (x, z) and its height; the ground runs from -10 to 10 on x and z.
constexpr float kBoxHalfX = 1.5f;
constexpr float kBoxHalfZ = 1.0f;
constexpr float kBoxHeight = 1.0f;

/// The triangles of the ground and the box (upward faces wound clockwise seen from above).
struct Soup {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const int base = int(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

inline Soup PlaneWithBox() {
    Soup s;
    s.Quad({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10});
    const float x = kBoxHalfX, z = kBoxHalfZ, h = kBoxHeight;
    s.Quad({-x, h, -z}, {-x, h, z}, {x, h, z}, {x, h, -z});   // top
    s.Quad({-x, 0, -z}, {-x, h, -z}, {x, h, -z}, {x, 0, -z}); // front
    s.Quad({x, 0, z}, {x, h, z}, {-x, h, z}, {-x, 0, z});     // back
    s.Quad({-x, 0, z}, {-x, h, z}, {-x, h, -z}, {-x, 0, -z}); // left
    s.Quad({x, 0, -z}, {x, h, -z}, {x, h, z}, {x, 0, z});     // right
    return s;
}

/// Builds the test stage once per call with coarse voxels (fast under the sanitizers).
inline std::shared_ptr<engine::NavMesh> BuildPlaneWithBox() {
    const Soup s = PlaneWithBox();
    engine::NavMeshBuildSettings settings;
    settings.cellSize = 0.1f;
    settings.cellHeight = 0.1f;
    return engine::NavMesh::Build(s.vertices, s.indices, settings);
}

/// True when a ground point lies inside the box footprint grown by a margin.
inline bool InsideBox(const glm::vec3 &p, float margin) {
    return p.x > -kBoxHalfX - margin && p.x < kBoxHalfX + margin && p.z > -kBoxHalfZ - margin &&
           p.z < kBoxHalfZ + margin;
}

} // namespace navtest
