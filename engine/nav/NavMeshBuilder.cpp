#include "engine/nav/NavMeshBuilder.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

bool NavMeshBuilder::Add(std::span<const Vector3> vertices, std::span<const int> indices,
                         const Matrix4x4 &localToWorld) {
    if (indices.size() % 3 != 0) {
        Debug::LogErrorf("NavMeshBuilder: {} indices do not make whole triangles", indices.size());
        return false;
    }
    for (int index : indices) {
        if (index < 0 || size_t(index) >= vertices.size()) {
            Debug::LogErrorf("NavMeshBuilder: index {} outside {} vertices", index, vertices.size());
            return false;
        }
    }
    const int base = int(vertices_.size());
    for (const Vector3 &v : vertices) {
        vertices_.push_back(Vector3(localToWorld * Vector4(v, 1.0f)));
    }
    // A mirroring placement turns faces over; swapping two corners turns them back up.
    const bool mirrored = glm::determinant(Matrix4x4(localToWorld)) < 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3) {
        indices_.push_back(base + indices[i]);
        indices_.push_back(base + indices[mirrored ? i + 2 : i + 1]);
        indices_.push_back(base + indices[mirrored ? i + 1 : i + 2]);
    }
    return true;
}

bool NavMeshBuilder::Add(const GameObject &object, std::span<const Vector3> vertices, std::span<const int> indices) {
    return Add(vertices, indices, object.transform().localToWorldMatrix());
}

void NavMeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
}

std::shared_ptr<NavMesh> NavMeshBuilder::Build(const NavMeshBuildSettings &settings) const {
    return NavMesh::Build(vertices_, indices_, settings);
}

bool NavMeshBuilder::BuildActive(const NavMeshBuildSettings &settings) const {
    std::shared_ptr<NavMesh> mesh = Build(settings);
    const bool built = mesh != nullptr;
    NavMesh::SetActive(std::move(mesh));
    return built;
}

} // namespace engine
