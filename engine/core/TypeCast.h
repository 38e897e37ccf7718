// Component lookups by type without a dynamic_cast per test: each concrete class gets a small type id the first
// time it is looked at, and each looked-for type keeps, per type id, where its part sits inside the object (or that
// the object is not one). Main thread only, like the rest of the object model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace typecast {

/// Per looked-for type T: for each type id, the byte offset from the Component part to the T part, or kUnknown /
/// kNotA.
template <class T> struct Offsets {
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MAX;
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static std::vector<std::ptrdiff_t> &Table() {
        static std::vector<std::ptrdiff_t> table;
        return table;
    }
};

} // namespace typecast

/// The component as a T (its class, a base or an interface it implements), or nullptr; the same answer as
/// dynamic_cast, at the cost of a table look-up once the pair of types has been seen.
template <class T, class C> T *ComponentCast(C *component) {
    using From = std::remove_const_t<C>;
    using To = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<To, From>) {
        return component;
    } else {
        if (!component)
            return nullptr;
        From *c = const_cast<From *>(component);
        // The id of the object's class as it stands now (a class being torn down answers as its base).
        int id = 0;
        if constexpr (std::is_base_of_v<Component, From>)
            id = c->TypeId();
        else
            id = typecast::IdOf(typeid(*c));
        auto &table = typecast::Offsets<To>::Table();
        if (static_cast<size_t>(id) >= table.size())
            table.resize(static_cast<size_t>(id) + 1, typecast::Offsets<To>::kUnknown);
        std::ptrdiff_t offset = table[static_cast<size_t>(id)];
        if (offset == typecast::Offsets<To>::kUnknown) {
            To *t = dynamic_cast<To *>(c);
            offset = t ? reinterpret_cast<char *>(t) - reinterpret_cast<char *>(c) : typecast::Offsets<To>::kNotA;
            table[static_cast<size_t>(id)] = offset;
        }
        if (offset == typecast::Offsets<To>::kNotA)
            return nullptr;
        return reinterpret_cast<To *>(reinterpret_cast<char *>(c) + offset);
    }
}

} // namespace engine
