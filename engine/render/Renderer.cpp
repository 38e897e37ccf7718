/*
 * Keeps the list of enabled renderers and works out which mesh and materials each one draws and
 * which world box encloses it. DrawnMesh supplies the mesh: a MeshRenderer asks the MeshFilter on
 * its object, which can fall back to a named primitive. The base bounds carry that mesh's box
 * through the object's matrix, while the skinned ones go through BonePalette. Materials and meshes
 * start out shared and are replaced in place by a copy when an own one is first asked for; owned_
 * and ownsMesh_ remember which were copied.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/EnabledList.h"
#include "engine/render/FrameBuilder.h"

namespace engine {

using Renderers = EnabledList<Renderer>;

// Enabled() hands out raw pointers, so a renderer destroyed while still listed has to leave the
// list here.
Renderer::~Renderer() { Renderers::Remove(this, listed_); }

void Renderer::OnEnable() { Renderers::Add(this, listed_); }

void Renderer::OnDisable() { Renderers::Remove(this, listed_); }

// visibleFrame_ starts at 0, meaning not drawn yet; the first test keeps such a renderer from
// matching a frame number of 0.
bool Renderer::isVisible() const { return visibleFrame_ != 0 && visibleFrame_ == FrameBuilder::FrameNumber(); }

const std::vector<Renderer *> &Renderer::Enabled() { return Renderers::Items(); }

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
        sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(material);
    // The new material counts as shared, so the next material() call copies it instead of handing
    // out the caller's object.
    if (!owned_.empty())
        owned_[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(nullptr);
    // Existing flags keep their values and added slots start as shared.
    owned_.resize(sharedMaterials.size(), false);
    if (!owned_[0]) {
        auto &slot = sharedMaterials[0];
        // The copy takes over the slot, so sharedMaterial() returns it from now on; a null slot
        // gets a default Material.
        slot = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
        owned_[0] = true;
    }
    return sharedMaterials[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    owned_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // Slots copied by an earlier call are left alone, so pointers handed out before stay the
        // ones in use.
        if (!owned_[i]) {
            auto &slot = sharedMaterials[i];
            slot = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
            owned_[i] = true;
        }
    }
    return sharedMaterials;
}

MeshBounds Renderer::bounds() const {
    auto mesh = DrawnMesh();
    const Transform &t = transform();
    if (!mesh)
        return {t.position(), Vector3(0.0f)};
    const MeshBounds &local = mesh->bounds();
    const Matrix4x4 &m = t.localToWorldMatrix();
    Vector3 center = Vector3(m * Vector4(local.center, 1.0f));
    // The extents of a box turned by m: the sum of |m| along each axis.
    Vector3 e(0.0f);
    // The absolute values keep axes of opposite sign from cancelling out. A cube with extents of
    // 0.5 turned 45 degrees about y gets an x extent of 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
    for (int axis = 0; axis < 3; ++axis)
        e += glm::abs(Vector3(m[axis])) * local.extents[axis];
    return {center, e};
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return sharedMesh;
}

std::shared_ptr<Mesh> MeshFilter::DrawnMesh() const {
    // A set mesh wins over the primitive's name; with neither, the result is null and nothing is
    // logged.
    if (sharedMesh || primitive.empty())
        return sharedMesh;
    static const std::pair<const char *, PrimitiveType> kNames[] = {
        {"Cube", PrimitiveType::Cube},         {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
        {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},   {"Quad", PrimitiveType::Quad}};
    for (const auto &[name, type] : kNames) {
        if (primitive == name)
            return Mesh::Primitive(type);
    }
    if (!reportedPrimitive_) {
        Debug::LogErrorf("MeshFilter on \"{}\": no primitive is called \"{}\"", this->name(), primitive);
        reportedPrimitive_ = true;
    }
    return nullptr;
}

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
    auto *filter = GetComponent<MeshFilter>();
    return filter ? filter->DrawnMesh() : nullptr;
}

} // namespace engine

namespace engine {

bool SkinnedMeshRenderer::IsSkinned() const {
    if (!sharedMesh || bones.empty())
        return false;
    const Mesh &m = *sharedMesh;
    // Failing any of these tests makes BonePalette return empty and bounds() use the rigid box.
    return !m.boneWeights().empty() && m.boneWeights().size() == m.vertices().size() && !m.bindposes().empty() &&
           m.bindposes().size() <= kMaxBones;
}

std::vector<Matrix4x4> SkinnedMeshRenderer::BonePalette() const {
    std::vector<Matrix4x4> palette;
    if (!IsSkinned())
        return palette;
    const auto &bind = sharedMesh->bindposes();
    Matrix4x4 toLocal = transform().worldToLocalMatrix();
    // Identity leaves vertices in their bind pose, which covers bind poses beyond the end of bones
    // and empty references.
    palette.assign(bind.size(), Matrix4x4(1.0f));
    for (size_t i = 0; i < bind.size() && i < bones.size(); ++i) {
        // Read from the right: mesh space to the bone's space at binding, then to the world by the
        // bone's present pose, then into this renderer's space.
        if (Transform *bone = bones[i].Get())
            palette[i] = toLocal * bone->localToWorldMatrix() * bind[i];
    }
    return palette;
}

MeshBounds SkinnedMeshRenderer::bounds() const {
    if (!IsSkinned())
        return Renderer::bounds();
    const MeshBounds &local = sharedMesh->bounds();
    const Matrix4x4 &world = transform().localToWorldMatrix();
    // Inverted limits let the first bone's box replace both corners; IsSkinned guarantees at least
    // one bone.
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Matrix4x4 &bone : BonePalette()) {
        // Each bone carries the whole mesh box, so the result can be larger than the mesh but also
        // holds vertices blended between bones.
        Matrix4x4 m = world * bone;
        Vector3 c(m * Vector4(local.center, 1.0f));
        Vector3 e(0.0f);
        for (int axis = 0; axis < 3; ++axis)
            e += glm::abs(Vector3(m[axis])) * local.extents[axis];
        lo = glm::min(lo, c - e);
        hi = glm::max(hi, c + e);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

} // namespace engine
