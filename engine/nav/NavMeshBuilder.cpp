#include "engine/nav/NavMeshBuilder.h"

#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

bool Named(const GameObject &go, const NavSceneSource &source) {
    if (source.tags.empty())
        return true;
    for (const Transform *t = &go.transform(); t; t = t->parent())
        for (const std::string &tag : source.tags)
            if (t->CompareTag(tag))
                return true;
    return false;
}

} // namespace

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

size_t NavMeshBuilder::AddScene(const Scene &scene, const NavSceneSource &source) {
    size_t added = 0;
    std::vector<Transform *> pending;
    for (GameObject *root : scene.GetRootGameObjects())
        if (root->activeSelf())
            pending.push_back(&root->transform());
    while (!pending.empty()) {
        Transform *t = pending.back();
        pending.pop_back();
        for (Transform *child : t->children())
            if (child->gameObject().activeSelf())
                pending.push_back(child);
        GameObject &go = t->gameObject();
        auto *filter = go.GetComponent<MeshFilter>();
        auto mesh = filter && Named(go, source) ? filter->DrawnMesh() : nullptr;
        if (!mesh)
            continue;
        std::vector<int> indices;
        for (int sub = 0; sub < mesh->subMeshCount(); ++sub)
            for (uint32_t i : mesh->GetTriangles(sub))
                indices.push_back(static_cast<int>(i));
        if (Add(go, mesh->vertices(), indices))
            ++added;
        if (source.obstacleLid <= 0.0f || mesh->vertices().empty())
            continue;
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const Vector3 &v : mesh->vertices()) {
            const glm::vec3 w = go.transform().TransformPoint(v);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        if (hi.y - lo.y > source.obstacleLid) {
            const float y = lo.y + source.obstacleLid;
            const Vector3 lid[] = {{lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z}};
            const int quad[] = {0, 1, 2, 0, 2, 3};
            Add(lid, quad);
        }
    }
    return added;
}

std::shared_ptr<NavMesh> NavMeshBuilder::BuildFromScene(const Scene &scene, const NavSceneSource &source,
                                                        const NavMeshBuildSettings &settings) {
    NavMeshBuilder builder;
    builder.AddScene(scene, source);
    if (builder.triangleCount() == 0)
        return nullptr;
    return builder.Build(settings);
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
