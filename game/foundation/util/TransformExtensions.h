// Static helpers over the scene tree: placement shortcuts, tree searches and component lookups.
#pragma once
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/foundation/core/MonoSingleton.h"
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Helpers on transforms; the searches visit the node itself first.
class TransformExtensions {
  public:
    /// Visit function of the searches: a hit, or null.
    using Visit = std::function<engine::Transform *(engine::Transform &, std::string_view)>;

    /// Local position zero, local scale one, no local rotation.
    static void InitTransformLocal(engine::Transform &node);
    /// Replace one coordinate of the world position.
    static void SetPositionX(engine::Transform &node, float value);
    static void SetPositionY(engine::Transform &node, float value);
    static void SetPositionZ(engine::Transform &node, float value);
    /// Replace one coordinate of the local position.
    static void SetLocalPositionX(engine::Transform &node, float value);
    static void SetLocalPositionY(engine::Transform &node, float value);
    static void SetLocalPositionZ(engine::Transform &node, float value);
    /// Breadth-first search: the first visit result that is neither null nor `fail`.
    static engine::Transform *BFSVisit(engine::Transform &root, const Visit &visit, std::string_view parameter,
                                       engine::Transform *fail = nullptr);
    /// Depth-first (pre-order) search, same contract.
    static engine::Transform *DFSVisit(engine::Transform &root, const Visit &visit, std::string_view parameter,
                                       engine::Transform *fail = nullptr);
    /// The first node, breadth-first, whose tag equals `tag`.
    static engine::Transform *FindChild_ByTag(engine::Transform &node, std::string_view tag);
    /// The component T of the first node named `name`, breadth-first; logs when the node or component is missing.
    template <class T> static T *FindComponent_BFS(engine::Transform &node, std::string_view name) {
        return Found<T>(node, name, BFSVisit(node, ByName, name));
    }
    /// The same, depth-first.
    template <class T> static T *FindComponent_DFS(engine::Transform &node, std::string_view name) {
        return Found<T>(node, name, DFSVisit(node, ByName, name));
    }
    /// The component T of the node at `path` below `node`.
    template <class T>
    static T *FindComponent(engine::Transform &node, std::string_view path, bool reportErrors = true) {
        engine::Transform *found = node.Find(path);
        if (!found) {
            if (reportErrors)
                engine::Debug::LogError("Transform is null, name = " + std::string(path));
            return nullptr;
        }
        T *c = found->gameObject().GetComponent<T>();
        if (!c && reportErrors)
            engine::Debug::LogError("Component is null, type = " + ShortTypeName<T>());
        return c;
    }
    /// The component T on the node, else on its nearest ancestor that has one; null for no node.
    template <class T> static T *GetComponentsInParent(engine::Transform *node) {
        return node ? node->gameObject().GetComponentInParent<T>() : nullptr;
    }
    /// Not recursive: every T on the node and below; recursive: the collection of GetChildren.
    template <class T>
    static std::vector<T *> FindComponentsInChildren(engine::Transform &node, bool recursive, bool includeInactive) {
        if (!recursive)
            return node.gameObject().GetComponentsInChildren<T>(includeInactive);
        std::vector<T *> out;
        GetChildren<T>(node, includeInactive, out);
        return out;
    }
    /// Post-order collection of T (children before their parent); inactive subtrees skipped unless asked for.
    template <class T> static void GetChildren(engine::Transform &node, bool includeInactive, std::vector<T *> &list) {
        if (!includeInactive && !node.gameObject().activeSelf())
            return;
        for (engine::Transform *child : node.children())
            GetChildren<T>(*child, includeInactive, list);
        if (T *c = node.gameObject().GetComponent<T>())
            list.push_back(c);
    }
    /// The first child named `name`, searching each child's subtree in turn (the whole subtree always).
    static engine::Transform *GetChildByName(engine::Transform &node, std::string_view name, bool recursive,
                                             bool includeInactive);

  private:
    static void SetCoordinate(engine::Transform &node, int axis, float value, bool world);
    static engine::Transform *ByName(engine::Transform &node, std::string_view name);
    template <class T> static T *Found(engine::Transform &node, std::string_view name, engine::Transform *hit) {
        if (!hit) {
            engine::Debug::LogError("cann't find child transform " + std::string(name) + " in " +
                                    node.gameObject().name());
            return nullptr;
        }
        T *c = hit->gameObject().GetComponent<T>();
        if (!c)
            engine::Debug::LogError("Component is null, type = " + ShortTypeName<T>());
        return c;
    }
};

} // namespace game
