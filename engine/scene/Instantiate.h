// Copies of object trees: from a template resource (Resources::Load<GameObject>) or from a live object.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/FieldContext.h"

namespace engine {

/// Copies `original` and its whole tree. The copy is named original's name + "(Clone)"; references inside the copied
/// tree (objects and components) point at the copies, references outside stay. The whole tree is built before any
/// Awake or OnEnable runs; an inactive original gives an inactive copy (Awake at its first activation). Component
/// types must be registered with ComponentRegistry to be copied (others are left out with a logged error).
/// The copy is a root of the active scene at original's world pose.
GameObject &Instantiate(const GameObject &original);
/// The copy under `parent` (nullptr: a root) keeping original's local placement, or its world pose when
/// instantiateInWorldSpace.
GameObject &Instantiate(const GameObject &original, Transform *parent, bool instantiateInWorldSpace = false);
/// The copy as a root at a world pose.
GameObject &Instantiate(const GameObject &original, const Vector3 &position, const Quaternion &rotation);
/// The copy under `parent` at a world pose.
GameObject &Instantiate(const GameObject &original, const Vector3 &position, const Quaternion &rotation,
                        Transform *parent);

/// Copies the object of a component and gives the copy's component at the same place.
template <class T, class... A>
T &Instantiate(const T &component, A &&...args) requires std::is_base_of_v<Component, T> {
    const GameObject &source = component.gameObject();
    GameObject &copy = Instantiate(source, std::forward<A>(args)...);
    auto all = source.GetAllComponents();
    auto copies = copy.GetAllComponents();
    for (size_t i = 0; i < all.size() && i < copies.size(); ++i) {
        if (all[i] == &component) {
            if (auto *t = dynamic_cast<T *>(copies[i]))
                return *t;
        }
    }
    T *fallback = copy.GetComponent<T>();
    if (!fallback)
        throw MissingReferenceException("Instantiate: the copy of '" + source.name() + "' has no " +
                                        DemangledTypeName(typeid(T)));
    return *fallback;
}

namespace detail {
/// Copies a tree under `parent` (nullptr: a root of the active scene) without placement or lifecycle; records
/// every source object and component with its copy in `table`. Call inside a BuildScope, then RemapTree.
GameObject &CloneTree(const GameObject &source, Transform *parent, RemapTable &table);
/// Points the references of every copied component at the copies.
void RemapTree(const RemapTable &table);
} // namespace detail

} // namespace engine
