/*
 * Keeps two maps in step: entries by name, and each C++ type's current name. A look-up by type
 * goes through the name, so both maps must change together.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneFile.h"

namespace engine {

namespace {

struct Registry {
    std::map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, std::string> nameOf;
};

// Built on first use, so a registration during static initialisation finds it ready.
Registry &R() {
    static Registry registry;
    return registry;
}

} // namespace

// Checks the name before writing anything, so a name held by another type throws with the registry
// unchanged. Registering a type as "A" and then as "B" removes "A" and leaves "B".
void ComponentRegistry::Add(ComponentType type) {
    Registry &r = R();
    auto existing = r.byName.find(type.name);
    if (existing != r.byName.end()) {
        if (existing->second.type == type.type)
            return;
        throw std::logic_error("ComponentRegistry: the name \"" + type.name + "\" is already taken by another type");
    }
    auto other = r.nameOf.find(type.type);
    if (other != r.nameOf.end())
        r.byName.erase(other->second); // a type answers to its latest name
    r.nameOf[type.type] = type.name;
    std::string name = type.name;
    r.byName.emplace(std::move(name), std::move(type));
}

const ComponentType *ComponentRegistry::Find(const std::string &name) {
    auto it = R().byName.find(name);
    return it == R().byName.end() ? nullptr : &it->second;
}

const ComponentType *ComponentRegistry::Find(std::type_index type) {
    auto it = R().nameOf.find(type);
    return it == R().nameOf.end() ? nullptr : Find(it->second);
}

// typeid gives the dynamic type, so an unregistered subclass yields nullptr, not its base's entry.
const ComponentType *ComponentRegistry::Find(const Component &component) { return Find(typeid(component)); }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto &[name, type] : R().byName)
        out.push_back(name);
    return out;
}

void ComponentRegistry::Clear() {
    R().byName.clear();
    R().nameOf.clear();
}

// A registered name also matches subclasses; an unregistered one needs an equal TypeName(). The
// first match in list order wins.
Component *FindComponentByTypeName(GameObject &go, const std::string &typeName) {
    const ComponentType *type = ComponentRegistry::Find(typeName);
    for (Component *c : go.GetAllComponents()) {
        if (type ? type->isInstance(*c) : typeName == c->TypeName())
            return c;
    }
    return nullptr;
}

void RegisterEngineTypes() { SceneFile::Install(); }

} // namespace engine
