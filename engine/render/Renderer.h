// Base of the components that put geometry on screen: materials, layer visibility and world bounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Something cameras draw: a mesh with one material per submesh. Enabled renderers of active objects are drawn.
class Renderer : public Behaviour {
  public:
    ~Renderer() override;

    /// The materials shared with other renderers (one per submesh; the last repeats for further submeshes).
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    /// Whether the object casts shadows of the main light (opaque lit materials only) and whether its lit
    /// materials are darkened by them.
    bool castShadows = true;
    bool receiveShadows = true;

    /// The first shared material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of its first material, made on first use so changes touch only this renderer.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    /// Own copies of every material (made on first use).
    std::vector<std::shared_ptr<Material>> materials();

    /// The mesh drawn, or null.
    virtual std::shared_ptr<Mesh> DrawnMesh() const = 0;
    /// World-space bounds of the drawn mesh (empty at the object's position without one).
    virtual MeshBounds bounds() const;
    /// True when drawn this frame by some camera.
    bool isVisible() const;

    /// Every enabled renderer of an active object, in the order they were enabled.
    static const std::vector<Renderer *> &Enabled();

    void OnEnable() override;
    void OnDisable() override;

    template <class F> void Fields(F &f) {
        f("materials", sharedMaterials);
        f("castShadows", castShadows);
        f("receiveShadows", receiveShadows);
    }

  private:
    friend class FrameBuilder;
    std::vector<bool> owned_;
    bool listed_ = false;
    uint64_t visibleFrame_ = 0;
};

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
  public:
    /// The mesh (shared with whoever else uses it).
    std::shared_ptr<Mesh> sharedMesh;
    /// A built-in shape drawn while no mesh is set ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad").
    std::string primitive;
    /// The mesh drawn: the shared mesh, else the named primitive, else null (an unknown name is logged once).
    std::shared_ptr<Mesh> DrawnMesh() const;
    /// The mesh to edit: an own copy of the shared mesh, made on first use.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) {
        sharedMesh = std::move(m);
        ownsMesh_ = false;
    }

    template <class F> void Fields(F &f) {
        f("mesh", sharedMesh);
        f("primitive", primitive);
    }

  private:
    bool ownsMesh_ = false;
    mutable bool reportedPrimitive_ = false;
};

/// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> DrawnMesh() const override;
};

/// Draws a mesh of its own bent by bones: each vertex follows up to four of the `bones` transforms by its weights,
/// measured from the mesh's bind poses. Without bones (or with a mesh that has no weights) it draws the bind pose.
class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> sharedMesh;
    /// One transform per bind pose of the mesh, in the mesh's bone order (a missing one stays in its bind pose).
    std::vector<Ref<Transform>> bones;
    std::shared_ptr<Mesh> DrawnMesh() const override { return sharedMesh; }

    /// True when the mesh is drawn bent: it has weights, bind poses and no more bones than the palette holds.
    bool IsSkinned() const;
    /// For each bone, the matrix taking a bind-pose vertex (mesh space) to where the bone's present pose puts it,
    /// in this renderer's space; empty when not skinned.
    std::vector<Matrix4x4> BonePalette() const;
    /// The bind pose's bounds carried along by every bone, so a bent or walking model is not culled.
    MeshBounds bounds() const override;

    template <class F> void Fields(F &f) {
        Renderer::Fields(f);
        f("mesh", sharedMesh);
        f("bones", bones);
    }
};

} // namespace engine
