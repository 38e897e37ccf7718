// Maps component type names to factories and to the field visitors that load, copy, remap and dump them.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeCast.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

/// What the engine knows about one registered component type.
struct ComponentType {
    /// The name files use ("Camera", "GameManager").
    std::string name;
    std::type_index type = typeid(void);
    /// The class's small type id (the one its components' TypeId() answers and their attached list is kept under).
    int typeId = -1;
    /// A fresh instance (as a default-constructed component).
    std::function<std::unique_ptr<Component>()> create;
    /// True when a component is of this type or derives from it.
    std::function<bool(const Component &)> isInstance;
    /// Reads the fields present in a JSON object; a member that is no field, and not one of the skipped names, is an
    /// error.
    std::function<void(Component &, const Json &, ReadContext &, std::span<const std::string_view> skipped)> read;
    /// Writes every field into a JSON object.
    std::function<void(Component &, Json &, WriteContext &)> write;
    /// Copies every field value from one instance to another of this exact type.
    std::function<void(Component &from, Component &to)> copy;
    /// Points references into a copied tree at the copies.
    std::function<void(Component &, const RemapTable &)> remap;
};

/// The registry of component types. Register explicitly at start-up (RegisterEngineTypes, then the game's own):
///
///     struct Spinner : engine::Behaviour {
///         float speed = 90;
///         engine::Ref<engine::GameObject> target;
///         template <class F> void Fields(F& f) { f("speed", speed); f("target", target); }
///     };
///     engine::ComponentRegistry::Register<Spinner>("Spinner");
///
/// A subclass of a component with fields starts its Fields with `Base::Fields(f);`.
class ComponentRegistry {
  public:
    /// Registers T under a name (again with the same type: no change; a name taken by another type throws).
    template <class T> static void Register(const std::string &name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.typeId = typecast::IdOfType<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        t.isInstance = [](const Component &c) { return ComponentCast<const T>(&c) != nullptr; };
        if constexpr (fields::HasFields<T>) {
            t.read = [](Component &c, const Json &j, ReadContext &ctx, std::span<const std::string_view> skipped) {
                fields::FieldReader reader(j, ctx, skipped);
                static_cast<T &>(c).Fields(reader);
                reader.CheckUnknown();
            };
            t.write = [](Component &c, Json &j, WriteContext &ctx) {
                fields::FieldWriter writer(j, ctx);
                static_cast<T &>(c).Fields(writer);
            };
            t.copy = [](Component &from, Component &to) {
                fields::CopyFields(static_cast<T &>(from), static_cast<T &>(to));
            };
            t.remap = [](Component &c, const RemapTable &table) {
                fields::FieldRemapper remapper(table);
                static_cast<T &>(c).Fields(remapper);
            };
        } else {
            t.read = [](Component &, const Json &j, ReadContext &ctx, std::span<const std::string_view> skipped) {
                fields::FieldReader reader(j, ctx, skipped);
                reader.CheckUnknown();
            };
            t.write = [](Component &, Json &, WriteContext &) {};
            t.copy = [](Component &, Component &) {};
            t.remap = [](Component &, const RemapTable &) {};
        }
        Add(std::move(t));
    }

    /// The type registered under a name, or nullptr.
    static const ComponentType *Find(const std::string &name);
    /// The registered entry for a component's exact type, or nullptr.
    static const ComponentType *Find(const Component &component);
    /// The entry for a C++ type, or nullptr.
    static const ComponentType *Find(std::type_index type);
    /// Every registered type name, sorted.
    static std::vector<std::string> Names();
    /// Forgets every registration (tests).
    static void Clear();

  private:
    static void Add(ComponentType type);
};

/// Registers the engine's own component types and installs scene files and templates (SceneFiles::Install). Each
/// engine area with components adds its registration call here or exposes its own Register...Types().
void RegisterEngineTypes();

} // namespace engine
