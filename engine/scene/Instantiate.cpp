/*
 * Copies an object tree in two passes. The first walks the source from the root down, creates each
 * object under its copied parent, copies its components and notes source and copy in a shared
 * table. The second goes through that table and redirects the references held by the copied
 * components. The Instantiate overloads differ in parent and root pose but share one sequence:
 * open a BuildScope, clone, settle the root's pose, then rename and remap.
 */
#include "engine/scene/Instantiate.h"

#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

/// A fresh copy of one component (fields and enabled flag), or nullptr for an unregistered type.
std::unique_ptr<Component> CopyComponent(Component &source, const GameObject &owner) {
    const ComponentType *type = ComponentRegistry::Find(source);
    if (!type || !type->create) {
        Debug::LogErrorf(
            "Instantiate: '{}' has a {}, which is not a registered component type; the copy goes without it",
            owner.name(), source.TypeName());
        return nullptr;
    }
    std::unique_ptr<Component> copy = type->create();
    type->copy(source, *copy);
    auto *from = dynamic_cast<Behaviour *>(&source);
    auto *to = dynamic_cast<Behaviour *>(copy.get());
    if (from && to)
        to->SetEnabled(from->enabled());
    return copy;
}

void Place(GameObject &copy, const GameObject &original) {
    Transform &to = copy.transform();
    const Transform &from = original.transform();
    to.SetLocalScale(from.localScale());
    to.SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
}

// Needs the complete tree, since a component may refer to an object cloned after it. Only the root
// gets the suffix; children keep their names.
GameObject &Finish(GameObject &copy, const GameObject &original, RemapTable &table) {
    copy.SetName(original.name() + "(Clone)");
    detail::RemapTree(table);
    return copy;
}

GameObject &CloneNode(const GameObject &source, Transform *parent, RemapTable &table,
                      std::unordered_set<const GameObject *> &copies) {
    // The copy may land inside the source tree (a parent below the original): never copy a copy.
    std::vector<Transform *> children = source.transform().children();
    GameObject &copy = GameObject::Create(source.name(), parent);
    copies.insert(&copy);
    copy.SetTag(source.tag());
    copy.SetLayer(source.layer());
    table[&source] = &copy;
    // Placed before the components are copied: a layout transform among them then places itself from its own
    // fields in its new parent, instead of taking the source's local position as a direct move.
    Place(copy, source);
    auto components = source.GetAllComponents();
    for (size_t i = 0; i < components.size(); ++i) {
        Component *c = components[i];
        if (c->IsDestroyed())
            continue;
        // Index 0 is taken to be the transform, which the new object already has, so a plain one
        // needs no component copy.
        if (i == 0) {
            // The transform: a subclass replaces the plain one in place.
            if (typeid(*c) != typeid(Transform)) {
                if (auto made = CopyComponent(*c, source))
                    copy.AddComponent(std::move(made));
            }
            // Looked up after the possible replacement, so the table holds the transform that
            // stays. If the subclass could not be copied, this is the plain one.
            table[c] = &copy.transform();
            continue;
        }
        // A component that was left out gets no table entry, so there is no copy to point its
        // references at.
        if (auto made = CopyComponent(*c, source))
            table[c] = &copy.AddComponent(std::move(made));
    }
    for (Transform *child : children) {
        // Example: cloning A under its own child B puts the new A below B before B's children are
        // listed; without this check the recursion would go on into it.
        if (!copies.count(&child->gameObject()))
            CloneNode(child->gameObject(), &copy.transform(), table, copies);
    }
    if (!source.activeSelf())
        copy.SetActive(false);
    return copy;
}

} // namespace

namespace detail {

GameObject &CloneTree(const GameObject &source, Transform *parent, RemapTable &table) {
    std::unordered_set<const GameObject *> copies;
    return CloneNode(source, parent, table, copies);
}

void RemapTree(const RemapTable &table) {
    for (const auto &[from, to] : table) {
        // The table also holds game objects, which fail this cast and have no fields to remap.
        auto *c = dynamic_cast<Component *>(to);
        if (!c)
            continue;
        if (const ComponentType *type = ComponentRegistry::Find(*c))
            type->remap(*c, table);
    }
}

} // namespace detail

GameObject &Instantiate(const GameObject &original) {
    // Declared first so that it outlives the table and closes only after Finish has renamed and
    // remapped the copy.
    BuildScope scope;
    RemapTable table;
    GameObject &copy = detail::CloneTree(original, nullptr, table);
    // CloneTree left the original's local values on a root. With the original at local x 2 under
    // an unrotated, unscaled parent at x 10, this moves the copy from 2 to 12.
    copy.transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    return Finish(copy, original, table);
}

GameObject &Instantiate(const GameObject &original, Transform *parent, bool instantiateInWorldSpace) {
    BuildScope scope;
    RemapTable table;
    GameObject &copy = detail::CloneTree(original, parent, table);
    // Otherwise the local values set during cloning stand, now measured from the new parent.
    if (instantiateInWorldSpace) {
        copy.transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    }
    return Finish(copy, original, table);
}

GameObject &Instantiate(const GameObject &original, const Vector3 &position, const Quaternion &rotation) {
    return Instantiate(original, position, rotation, nullptr);
}

GameObject &Instantiate(const GameObject &original, const Vector3 &position, const Quaternion &rotation,
                        Transform *parent) {
    BuildScope scope;
    RemapTable table;
    GameObject &copy = detail::CloneTree(original, parent, table);
    copy.transform().SetPositionAndRotation(position, rotation);
    return Finish(copy, original, table);
}

} // namespace engine
