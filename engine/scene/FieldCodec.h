// How each kind of field value is read from and written to JSON, and how references in it are remapped.
//
// Kinds: bool, integers, float, double, std::string, enums (number, or name when registered with EnumNames),
// glm vectors ([x, y, ...]), Rect ([x, y, width, height]), quaternions ([x, y, z] Euler degrees or [x, y, z, w]), Color
// ([r, g, b(, a)] or
// "#RRGGBB(AA)"), std::vector of any kind, Ref<T> ({"ref": id} or {"ref": id, "component": "Type"}, a template
// {"res": path} for GameObjects and components, or null), std::shared_ptr<T> of a resource type ({"res": path}),
// and plain structs that declare `template <class F> void Fields(F&)` (a JSON object).
#pragma once

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/math/Quat.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldContext.h"

namespace engine {

/// Names of an enum's values for files; register once: EnumNames<GameState>::Set({{"Menu", 0}, ...}).
template <class E> struct EnumNames {
    static std::vector<std::pair<std::string, int>> &List() {
        static std::vector<std::pair<std::string, int>> list;
        return list;
    }
    static void Set(std::vector<std::pair<std::string, int>> names) { List() = std::move(names); }
};

namespace fields {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <class T> struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q> struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {
    static constexpr int size = L;
    using Scalar = T;
};

/// Probe visitor that only lets a type's Fields compile.
struct FieldProbe {
    template <class V> void operator()(const char *, V &) {}
};

/// True for types that declare `template <class F> void Fields(F&)`.
template <class T>
concept HasFields = requires(T &t, FieldProbe &f) {
    t.Fields(f);
};

/// The engine object behind a Ref target (which may be an interface), or nullptr.
template <class T> const Object *ObjectOf(T *ptr) {
    if (!ptr)
        return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        return ptr;
    } else {
        return dynamic_cast<const Object *>(ptr);
    }
}

/// `obj` seen as a T: a GameObject for a component (its object), a component of a GameObject (GetComponent), or the
/// object itself; nullptr when it is none of those.
template <class T> T *Cast(Object *obj) {
    if (!obj)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto *go = dynamic_cast<GameObject *>(obj))
            return go;
        if (auto *c = dynamic_cast<Component *>(obj))
            return &c->gameObject();
        return nullptr;
    } else {
        if (auto *go = dynamic_cast<GameObject *>(obj))
            return go->GetComponent<T>();
        return dynamic_cast<T *>(obj);
    }
}

template <class V> void Read(const Json &j, V &v, ReadContext &ctx);
template <class V> Json Write(const V &v, WriteContext &ctx);
template <class V> void Remap(V &v, const RemapTable &table);

/// Reads the fields of a struct or component from a JSON object; unknown members are errors.
class FieldReader {
  public:
    /// `skipped` names members of `object` that are no fields and are passed over (a component entry's own "type"
    /// and "id" when its fields sit beside them).
    FieldReader(const Json &object, ReadContext &ctx, std::span<const std::string_view> skipped = {})
        : object_(object), ctx_(ctx), skipped_(skipped) {}
    template <class V> void operator()(const char *name, V &value) {
        const Json *member = Member(name);
        if (!member)
            return; // absent: the default stays
        seen_.emplace_back(name);
        ctx_.PushField(name);
        Read(*member, value, ctx_);
        ctx_.PopField();
    }
    /// Fails on a member that no field and none of `reserved` names.
    void CheckUnknown(std::initializer_list<const char *> reserved = {}) const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            const std::string &key = it.key();
            bool known = Skipped(key) || std::find(seen_.begin(), seen_.end(), key) != seen_.end();
            for (const char *r : reserved)
                known = known || key == r;
            if (!known)
                ctx_.Fail(fmt::format("unknown field \"{}\"", key));
        }
    }

  private:
    /// The member called `name`, compared in place (a look-up by name would make a string of it for every field).
    const Json *Member(const char *name) const {
        if (!object_.is_object())
            return nullptr;
        for (const auto &[key, value] : object_.get_ref<const Json::object_t &>()) {
            if (key == name)
                return Skipped(key) ? nullptr : &value;
        }
        return nullptr;
    }

    bool Skipped(const std::string &key) const {
        return std::find(skipped_.begin(), skipped_.end(), key) != skipped_.end();
    }

    const Json &object_;
    ReadContext &ctx_;
    std::span<const std::string_view> skipped_;
    std::vector<std::string> seen_;
};

/// Writes every field into a JSON object.
class FieldWriter {
  public:
    FieldWriter(Json &object, WriteContext &ctx) : object_(object), ctx_(ctx) {}
    template <class V> void operator()(const char *name, V &value) { object_[name] = Write(value, ctx_); }

  private:
    Json &object_;
    WriteContext &ctx_;
};

/// Collects the addresses of the fields of one instance, in declaration order.
class FieldAddresses {
  public:
    template <class V> void operator()(const char *, V &value) { addresses.push_back(&value); }
    std::vector<void *> addresses;
};

/// Assigns each field from the same field of another instance of the same type (collected by FieldAddresses).
class FieldAssigner {
  public:
    explicit FieldAssigner(const std::vector<void *> &from) : from_(from) {}
    template <class V> void operator()(const char *, V &value) {
        if (index_ < from_.size())
            value = *static_cast<const V *>(from_[index_]);
        ++index_;
    }

  private:
    const std::vector<void *> &from_;
    size_t index_ = 0;
};

/// Points references into a copied tree at the copies.
class FieldRemapper {
  public:
    explicit FieldRemapper(const RemapTable &table) : table_(table) {}
    template <class V> void operator()(const char *, V &value) { Remap(value, table_); }

  private:
    const RemapTable &table_;
};

/// Lists field names.
class FieldNames {
  public:
    template <class V> void operator()(const char *name, V &) { names.emplace_back(name); }
    std::vector<std::string> names;
};

/// Copies the field values of `from` into `to` (two instances of one type).
template <class T> void CopyFields(T &from, T &to) {
    FieldAddresses collect;
    from.Fields(collect);
    FieldAssigner assign(collect.addresses);
    to.Fields(assign);
}

const char *KindOf(const Json &j);

float ReadNumber(const Json &j, ReadContext &ctx);
Color ReadColor(const Json &j, ReadContext &ctx);
Quaternion ReadQuaternion(const Json &j, ReadContext &ctx);
/// The resource path of a {"res": path} value, or empty when `j` is no such value.
std::string ResPath(const Json &j, ReadContext &ctx);

template <class T> void ReadRef(const Json &j, Ref<T> &ref, ReadContext &ctx) {
    if (j.is_null()) {
        ref.Reset();
        return;
    }
    if (!j.is_object() || (!j.contains("ref") && !j.contains("res"))) {
        ctx.Fail(fmt::format("expected {{\"ref\": id}}, {{\"res\": path}} or null, found {}", KindOf(j)));
    }
    if (j.contains("res")) {
        std::string path = ResPath(j, ctx);
        if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) {
            if (IsTemplateLoading(path))
                ctx.Fail(fmt::format("the template \"{}\" uses itself", path));
            ref = Resources::Load<T>(path);
            if (!ref)
                ctx.Warn(fmt::format("no template \"{}\"", path));
        } else {
            ctx.Fail("only GameObject and component references can name a template");
        }
        return;
    }
    std::string id = ReadContext::IdKey(j["ref"]);
    if (id.empty())
        ctx.Fail("\"ref\" must be a number or a string");
    std::string component;
    if (auto it = j.find("component"); it != j.end()) {
        if (!it->is_string())
            ctx.Fail("\"component\" must be a type name");
        component = it->template get<std::string>();
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "ref" && it.key() != "component")
            ctx.Fail(fmt::format("unknown member \"{}\"", it.key()));
    }
    std::string where = ctx.Where();
    Ref<T> *target = &ref;
    ReadContext *context = &ctx;
    ctx.AddFixup([target, id, component, where, context] {
        Object *obj = context->FindId(id);
        if (!obj)
            throw SceneFileError(fmt::format("{}: no object or component with id {} in this file", where, id));
        if (!component.empty()) {
            GameObject *go = Cast<GameObject>(obj);
            obj = FindComponentByTypeName(*go, component);
            if (!obj)
                throw SceneFileError(fmt::format("{}: object {} has no {}", where, id, component));
        }
        T *t = Cast<T>(obj);
        if (!t) {
            throw SceneFileError(fmt::format("{}: id {} is not a {}", where, id, DemangledTypeName(typeid(T))));
        }
        *target = Ref<T>(t);
    });
}

template <class V> void Read(const Json &j, V &v, ReadContext &ctx) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean())
            ctx.Fail(fmt::format("expected true or false, found {}", KindOf(j)));
        v = j.template get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
        if (!j.is_number_integer())
            ctx.Fail(fmt::format("expected an integer, found {}", KindOf(j)));
        if (j.is_number_unsigned()) {
            auto u = j.template get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<V>::max()))
                ctx.Fail("integer out of range");
            v = static_cast<V>(u);
        } else {
            auto s = j.template get<long long>();
            if (s < static_cast<long long>(std::numeric_limits<V>::min()) ||
                (s > 0 &&
                 static_cast<unsigned long long>(s) > static_cast<unsigned long long>(std::numeric_limits<V>::max()))) {
                ctx.Fail("integer out of range");
            }
            v = static_cast<V>(s);
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!j.is_number())
            ctx.Fail(fmt::format("expected a number, found {}", KindOf(j)));
        v = j.template get<V>();
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string())
            ctx.Fail(fmt::format("expected a string, found {}", KindOf(j)));
        v = j.template get<std::string>();
    } else if constexpr (std::is_enum_v<V>) {
        if (j.is_number_integer()) {
            v = static_cast<V>(j.template get<long long>());
        } else if (j.is_string()) {
            const std::string name = j.template get<std::string>();
            for (const auto &[n, value] : EnumNames<V>::List()) {
                if (n == name) {
                    v = static_cast<V>(value);
                    return;
                }
            }
            ctx.Fail(fmt::format("\"{}\" is not a value of {}", name, DemangledTypeName(typeid(V))));
        } else {
            ctx.Fail(fmt::format("expected an enum value (number or name), found {}", KindOf(j)));
        }
    } else if constexpr (std::is_same_v<V, Color>) {
        v = ReadColor(j, ctx);
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        v = ReadQuaternion(j, ctx);
    } else if constexpr (std::is_same_v<V, Rect>) {
        Vector4 r;
        Read(j, r, ctx);
        v = Rect{r.x, r.y, r.z, r.w};
    } else if constexpr (IsGlmVec<V>::value) {
        constexpr int n = IsGlmVec<V>::size;
        if (!j.is_array() || static_cast<int>(j.size()) != n) {
            ctx.Fail(fmt::format("expected an array of {} numbers, found {}", n, KindOf(j)));
        }
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number())
                ctx.Fail(fmt::format("expected an array of {} numbers", n));
            v[i] = j[i].template get<typename IsGlmVec<V>::Scalar>();
        }
    } else if constexpr (IsVector<V>::value) {
        if (!j.is_array())
            ctx.Fail(fmt::format("expected an array, found {}", KindOf(j)));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushField(fmt::format("[{}]", i));
            if constexpr (std::is_same_v<typename V::value_type, bool>) {
                bool b = false;
                Read(j[i], b, ctx);
                v[i] = b;
            } else {
                Read(j[i], v[i], ctx);
            }
            ctx.PopField();
        }
    } else if constexpr (IsRef<V>::value) {
        ReadRef(j, v, ctx);
    } else if constexpr (IsShared<V>::value) {
        using A = typename IsShared<V>::Target;
        if (j.is_null()) {
            v.reset();
            return;
        }
        std::string path = ResPath(j, ctx);
        if (path.empty())
            ctx.Fail(fmt::format("expected {{\"res\": path}} or null, found {}", KindOf(j)));
        v = Resources::Load<A>(path);
        if (!v)
            ctx.Warn(fmt::format("no resource \"{}\"", path));
    } else if constexpr (HasFields<V>) {
        if (!j.is_object())
            ctx.Fail(fmt::format("expected an object, found {}", KindOf(j)));
        FieldReader reader(j, ctx);
        v.Fields(reader);
        reader.CheckUnknown();
    } else {
        static_assert(sizeof(V) == 0, "this field type cannot be read from files");
    }
}

template <class V> Json Write(const V &v, WriteContext &ctx) {
    if constexpr (std::is_same_v<V, bool> || std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<V>) {
        for (const auto &[n, value] : EnumNames<V>::List()) {
            if (value == static_cast<int>(v))
                return Json(n);
        }
        return Json(static_cast<long long>(v));
    } else if constexpr (std::is_same_v<V, Color>) {
        return Json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<V, Rect>) {
        return Json::array({v.x, v.y, v.width, v.height});
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        Vector3 e = Quat::ToEuler(v);
        return Json::array({e.x, e.y, e.z});
    } else if constexpr (IsGlmVec<V>::value) {
        Json a = Json::array();
        for (int i = 0; i < IsGlmVec<V>::size; ++i)
            a.push_back(v[i]);
        return a;
    } else if constexpr (IsVector<V>::value) {
        Json a = Json::array();
        for (const auto &item : v)
            a.push_back(Write<typename V::value_type>(item, ctx));
        return a;
    } else if constexpr (IsRef<V>::value) {
        const Object *obj = ObjectOf(v.Get());
        if (!obj)
            return nullptr;
        std::string id = ctx.IdOf(obj);
        if (!id.empty())
            return Json{{"ref", id}};
        std::string path = Resources::PathOf(obj);
        if (!path.empty())
            return Json{{"res", path}};
        return nullptr; // outside the written tree
    } else if constexpr (IsShared<V>::value) {
        if (!v)
            return nullptr;
        std::string path = Resources::PathOf(v.get());
        return path.empty() ? Json(nullptr) : Json{{"res", path}};
    } else if constexpr (HasFields<V>) {
        Json o = Json::object();
        FieldWriter writer(o, ctx);
        const_cast<V &>(v).Fields(writer);
        return o;
    } else {
        static_assert(sizeof(V) == 0, "this field type cannot be written");
    }
}

template <class V> void Remap(V &v, const RemapTable &table) {
    if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        const Object *obj = ObjectOf(v.Get());
        if (!obj)
            return;
        auto it = table.find(obj);
        if (it != table.end())
            v = Ref<T>(Cast<T>(it->second));
    } else if constexpr (IsVector<V>::value) {
        if constexpr (!std::is_same_v<typename V::value_type, bool>) {
            for (auto &item : v)
                Remap(item, table);
        }
    } else if constexpr (HasFields<V>) {
        FieldRemapper remapper(table);
        v.Fields(remapper);
    }
}

} // namespace fields
} // namespace engine
