// Child-node helpers of the small framework namespace.
#pragma once
#include "engine/core/GameObject.h"
#include <string_view>

namespace game::PWFrameWork {

/// Finds, reads and replaces components of named child nodes.
class SceneNodeHelper {
  public:
    /// The path lookup among the parent's children, else each child searched the same way in order.
    static engine::Transform *FindTheChildNode(engine::GameObject &parent, std::string_view name);
    /// The component T on the found node, or null.
    template <class T> static T *GetTheChildNodeComponetScripts(engine::GameObject &parent, std::string_view name) {
        engine::Transform *node = FindTheChildNode(parent, name);
        return node ? node->gameObject().GetComponent<T>() : nullptr;
    }
    /// Replaces every T on the found node with one fresh T; null when the node is missing.
    template <class T> static T *AddChildNodeCompnent(engine::GameObject &parent, std::string_view name) {
        engine::Transform *node = FindTheChildNode(parent, name);
        if (!node)
            return nullptr;
        for (T *old : node->gameObject().GetComponents<T>())
            engine::Object::Destroy(old);
        return &node->gameObject().template AddComponent<T>();
    }
    /// Attaches the child under the parent, then zero local position and angles and unit scale.
    static void AddChildNodeToParentNode(engine::Transform &parent, engine::Transform &child);
};

} // namespace game::PWFrameWork
