// A model loaded from a glTF 2.0 file: meshes, materials, textures and the node hierarchy.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/math/MathTypes.h"
#include "engine/platform/files/Result.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GameObject;
class Transform;

/// glTF content in our frame (x mirrored from glTF's right-handed frame, texture rows from the bottom). Each glTF
/// mesh becomes one Mesh with a submesh per primitive. A skinned node draws through a SkinnedMeshRenderer whose
/// bones are the objects of its skin's joints; the file's animations become clips whose tracks name those objects by
/// their path below the model's root object.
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
        /// Index into skins for a skinned node, or -1.
        int skin = -1;
        std::vector<int> children;
    };
    /// The joints a skinned mesh follows (node indices, in palette order).
    struct Skin {
        std::string name;
        std::vector<int> joints;
    };

    /// Name for logs (the resource path).
    std::string name;
    std::vector<std::shared_ptr<Mesh>> meshes;
    /// For each mesh, the material index of each submesh (-1: the default material).
    std::vector<std::vector<int>> meshMaterials;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture2D>> textures;
    std::vector<Node> nodes;
    /// The parent node of each node, or -1.
    std::vector<int> parents;
    std::vector<Skin> skins;
    /// One clip per animation of the file (named after it, or "Animation N").
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Nodes of the default scene without a parent.
    std::vector<int> roots;

    /// Reads a .gltf (JSON, with files beside it in `baseDir`) or .glb (binary) model; the error names what is
    /// wrong.
    static Result<std::shared_ptr<Model>> Parse(std::span<const uint8_t> bytes, bool binary, const std::string &baseDir,
                                                const std::string &name);
    /// Builds the hierarchy as objects under `parent` (the active scene's root when null): one object named after
    /// the model over the root nodes, each node an object with a mesh renderer where it has a mesh (a skinned
    /// renderer bound to its joints' objects for a skinned node).
    GameObject &Instantiate(Transform *parent = nullptr) const;
    /// The slash path of a node below the model's root object ("Armature/Hips/Spine").
    std::string NodePath(int node) const;
};

} // namespace engine
