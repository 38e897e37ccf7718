// A node of the scene: name, tag, layer, active flag, a Transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeCast.h"

namespace engine {

class Scene;

/// A scene object. Created with GameObject::Create; owned by its scene; destroyed with Destroy.
class GameObject final : public Object {
  public:
    /// Creates an active object in the active scene (or under `parent`, in the parent's scene). Awake/OnEnable of
    /// components added later run at once while the object is active (and no BuildScope is open).
    static GameObject &Create(std::string name = "GameObject", Transform *parent = nullptr);
    /// Creates a root object in a given scene.
    static GameObject &Create(std::string name, Scene &scene);

    ~GameObject() override;

    const std::string &name() const override { return Object::name(); }
    void SetName(std::string name) override { Object::SetName(std::move(name)); }

    /// The object's tag ("Untagged" by default).
    const std::string &tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// True when the tag equals `tag`.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer index 0..31.
    int layer() const { return layer_; }
    /// Sets the layer index; out-of-range values are logged and ignored.
    void SetLayer(int layer);

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// True when this object and all its parents are active.
    bool activeInHierarchy() const;
    /// Sets the own active flag; runs OnEnable/OnDisable on every behaviour whose effective activity changes
    /// (Awake first for behaviours never awoken).
    void SetActive(bool active);

    /// The transform (always the first component).
    Transform &transform() const { return *transform_; }
    /// The scene that owns this object.
    Scene &scene() const { return *scene_; }

    /// Adds a new component of type T. A Transform subclass replaces the plain Transform in place, keeping parent,
    /// children, sibling index and local placement.
    template <class T, class... A> T &AddComponent(A &&...args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T &ref = *owned;
        AddComponent(std::unique_ptr<Component>(std::move(owned)));
        return ref;
    }
    /// Attaches a component made elsewhere (e.g. by the type registry); returns it.
    Component &AddComponent(std::unique_ptr<Component> component);

    /// First component that is a T (any polymorphic type, interfaces included), or nullptr.
    template <class T> T *GetComponent() const {
        for (auto &c : components_) {
            if (auto *t = ComponentCast<T>(c.get()); t && !c->IsDestroyed())
                return t;
        }
        return nullptr;
    }
    /// Every component that is a T, in order.
    template <class T> std::vector<T *> GetComponents() const {
        std::vector<T *> out;
        for (auto &c : components_) {
            if (auto *t = ComponentCast<T>(c.get()); t && !c->IsDestroyed())
                out.push_back(t);
        }
        return out;
    }
    /// First T on this object or its descendants (depth first); inactive objects only with includeInactive.
    template <class T> T *GetComponentInChildren(bool includeInactive = false) const {
        T *found = nullptr;
        VisitTree(includeInactive, [&](const GameObject &go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    /// Every T on this object and its descendants (depth first); inactive objects only with includeInactive.
    template <class T> std::vector<T *> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T *> out;
        VisitTree(includeInactive, [&](const GameObject &go) {
            for (auto &c : go.components_) {
                if (auto *t = ComponentCast<T>(c.get()); t && !c->IsDestroyed())
                    out.push_back(t);
            }
            return true;
        });
        return out;
    }
    /// First T on this object or its parents, nearest first.
    template <class T> T *GetComponentInParent() const {
        for (const GameObject *go = this; go; go = go->ParentObject()) {
            if (T *t = go->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    /// Every component of the object, in order (the transform first).
    std::vector<Component *> GetAllComponents() const;

    /// Removes (destroys at the end of the frame) the first component that is a T.
    template <class T> void RemoveComponent() {
        if (T *t = GetComponent<T>())
            Destroy(t);
    }

    /// Calls the handler registered for `message` on every component of this object.
    void SendMessage(const std::string &message, const MessageArg &arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    /// Calls the handler on every component of this object and its descendants.
    void BroadcastMessage(const std::string &message, const MessageArg &arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

    /// Finds an active object by name, or by a "a/b/c" path from a root ("/a/b" likewise); nullptr when none.
    static GameObject *Find(std::string_view nameOrPath);
    /// First active object with this tag, or nullptr.
    static GameObject *FindWithTag(std::string_view tag);
    /// Every active object with this tag.
    static std::vector<GameObject *> FindGameObjectsWithTag(std::string_view tag);
    /// Every component of type T on active objects of every loaded scene (persistent ones included), in scene
    /// order (load order, the persistent scene last), then hierarchy order.
    template <class T> static std::vector<T *> FindObjectsOfType() {
        const std::vector<Component *> found =
            FindAttached([](Component *c) { return ComponentCast<T>(c) != nullptr; });
        std::vector<T *> out;
        out.reserve(found.size());
        for (Component *c : found)
            out.push_back(ComponentCast<T>(c));
        return out;
    }
    /// First of FindObjectsOfType<T>(), or nullptr.
    template <class T> static T *FindObjectOfType() {
        const std::vector<Component *> found =
            FindAttached([](Component *c) { return ComponentCast<T>(c) != nullptr; });
        return found.empty() ? nullptr : ComponentCast<T>(found.front());
    }

    /// Moves the object's root (with its whole tree) to the persistent scene, which survives every scene load.
    static void DontDestroyOnLoad(Object *obj);

    /// Visits every active object of every loaded scene in stable order until `visit` returns false.
    static void ForEachActiveObject(const std::function<bool(GameObject &)> &visit);

  private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class BuildScope;

    explicit GameObject(std::string name);
    GameObject *ParentObject() const;
    /// The attached components of active objects in loaded scenes that `isA` accepts, in FindObjectsOfType order;
    /// looks only at the classes that have components (their attached lists), not at every object.
    static std::vector<Component *> FindAttached(bool (*isA)(Component *));
    void MoveTreeToScene(Scene *scene);
    void VisitTree(bool includeInactive, const std::function<bool(const GameObject &)> &visit) const;

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool building_ = false;
    bool destroying_ = false;
    Scene *scene_ = nullptr;
    Transform *transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

/// While any BuildScope is open, objects created are built without lifecycle callbacks; when the outermost scope
/// closes, every built object that is active in hierarchy gets Awake and OnEnable (hierarchy order). Used to build
/// a whole copied tree before any of its Awakes run.
class BuildScope {
  public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope &) = delete;
    BuildScope &operator=(const BuildScope &) = delete;
};

template <class T> T *Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T *> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T *Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T *> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T *Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

} // namespace engine
