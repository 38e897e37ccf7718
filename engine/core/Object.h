// Base of every engine object (game objects and components) and the weak handle Ref<T>.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

/// Thrown when an empty or expired Ref is dereferenced; the frame loop logs it and goes on.
class MissingReferenceException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Liveness block shared by an object and every Ref to it; outlives the object.
struct ObjectLife {
    /// False once the object is destroyed.
    bool alive = true;
    /// The object's name, remembered at destruction for error messages.
    std::string lastName;
};

/// Readable (demangled) name of a C++ type, e.g. "engine::Transform".
std::string DemangledTypeName(const std::type_info &type);

/// Base of GameObject and Component: an instance id, a name and a destroyed flag.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    /// Unique id of this object for the whole run (never reused).
    int GetInstanceID() const { return id_; }
    /// The object's name (a component answers with its game object's name).
    virtual const std::string &name() const;
    /// Renames the object (a component renames its game object).
    virtual void SetName(std::string name);
    /// Grows whenever any object is renamed; caches of objects found by name compare it.
    static uint64_t nameChanges() { return nameChanges_; }
    /// True once the object has been destroyed (Refs to it read as empty).
    bool IsDestroyed() const { return !life_->alive; }
    /// The shared liveness block Refs hold.
    const std::shared_ptr<ObjectLife> &Life() const { return life_; }

    /// Destroys a game object (with its children) or a component at the end of the frame, or after `delay` s of
    /// game time.
    static void Destroy(Object *obj, float delay = 0.0f);
    /// Destroys at once; meant for tools and tests, not for game code inside callbacks.
    static void DestroyImmediate(Object *obj);

  protected:
    friend class Lifecycle;
    friend class GameObject;
    /// Marks the object destroyed: every Ref to it reads as empty from now on.
    void MarkDestroyed();
    /// The name a new object starts with (not a rename: nothing could have found it by name yet).
    void SetFirstName(std::string name) { name_ = std::move(name); }

  private:
    static inline uint64_t nameChanges_ = 0;
    int id_;
    std::string name_;
    std::shared_ptr<ObjectLife> life_;
};

/// Weak handle to an engine object (or to an interface a component implements); empty once the target is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T *ptr) { Assign(ptr); }
    Ref(T &ref) { Assign(&ref); }
    /// Upcast from a Ref to a derived type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *> && !std::is_same_v<U, T>>>
    Ref(const Ref<U> &other) : ptr_(other.RawUnchecked()), life_(other.LifeBlock()) {}

    /// The target, or nullptr once it is gone.
    T *Get() const { return Alive() ? ptr_ : nullptr; }
    /// True while the target lives.
    explicit operator bool() const { return Alive(); }
    /// The target; throws MissingReferenceException when empty.
    T *operator->() const { return Checked(); }
    /// The target; throws MissingReferenceException when empty.
    T &operator*() const { return *Checked(); }

    /// Dynamic downcast (or cross-cast to an interface); empty when the target is not a U.
    template <class U> Ref<U> As() const {
        if (!Alive())
            return Ref<U>();
        return Ref<U>(dynamic_cast<U *>(ptr_));
    }

    /// Name of the target, or its last name once destroyed; empty for a Ref that never had one.
    std::string ObjectName() const {
        if (!life_)
            return {};
        if (life_->alive)
            return ObjectOf()->name();
        return life_->lastName;
    }

    /// Drops the target.
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    /// The stored pointer without the liveness check (for conversions only).
    T *RawUnchecked() const { return ptr_; }
    /// The liveness block (for conversions only).
    const std::shared_ptr<ObjectLife> &LifeBlock() const { return life_; }

    friend bool operator==(const Ref &a, std::nullptr_t) { return !a.Alive(); }
    friend bool operator==(const Ref &a, const Ref &b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref &a, const T *b) { return a.Get() == b; }

  private:
    bool Alive() const { return ptr_ && life_ && life_->alive; }

    const Object *ObjectOf() const {
        if constexpr (std::is_base_of_v<Object, T>) {
            return ptr_;
        } else {
            return dynamic_cast<const Object *>(ptr_);
        }
    }

    void Assign(T *ptr) {
        if (!ptr)
            return;
        const Object *obj = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            obj = ptr;
        } else {
            obj = dynamic_cast<const Object *>(ptr);
        }
        if (!obj)
            return; // not an engine object: no liveness to follow
        if (obj->IsDestroyed())
            return;
        ptr_ = ptr;
        life_ = obj->Life();
    }

    T *Checked() const {
        if (Alive())
            return ptr_;
        std::string message = "missing reference: the " + DemangledTypeName(typeid(T));
        if (life_) {
            message += " '" + life_->lastName + "' has been destroyed but is still accessed";
        } else {
            message += " reference was never assigned";
        }
        throw MissingReferenceException(message);
    }

    T *ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

} // namespace engine
