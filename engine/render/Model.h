// A model loaded from a glTF 2.0 file: meshes, materials, textures and the node hierarchy.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/platform/files/Result.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GameObject;
class Transform;

/// glTF content in our frame (x mirrored from glTF's right-handed frame, texture rows from the bottom). Each glTF
/// mesh becomes one Mesh with a submesh per primitive. Skins are kept as skinned renderers in their bind pose.
class Model {
  public:
    /// One node of the hierarchy with its local placement.
    struct Node {
        std::string name;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 scale{1.0f};
        /// Index into meshes, or -1.
        int mesh = -1;
        bool skinned = false;
        std::vector<int> children;
    };

    /// Name for logs (the resource path).
    std::string name;
    std::vector<std::shared_ptr<Mesh>> meshes;
    /// For each mesh, the material index of each submesh (-1: the default material).
    std::vector<std::vector<int>> meshMaterials;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture2D>> textures;
    std::vector<Node> nodes;
    /// Nodes of the default scene without a parent.
    std::vector<int> roots;

    /// Reads a .gltf (JSON, with files beside it in `baseDir`) or .glb (binary) model; the error names what is
    /// wrong.
    static Result<std::shared_ptr<Model>> Parse(std::span<const uint8_t> bytes, bool binary, const std::string &baseDir,
                                                const std::string &name);
    /// Builds the hierarchy as objects under `parent` (the active scene's root when null): one object named after
    /// the model over the root nodes, each node an object with a mesh renderer where it has a mesh.
    GameObject &Instantiate(Transform *parent = nullptr) const;
};

} // namespace engine
