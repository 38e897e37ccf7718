// One lazily found or created manager per scene, reached through T::Instance().
#pragma once

#include <mutex>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

/// The class name of T without its namespace ("AudioManager").
template <class T> std::string ShortTypeName() {
    std::string name = engine::DemangledTypeName(typeid(T));
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

/// Base of the managers: the cached instance, else the one found in the loaded scenes, else a new object named
/// after the type. The cache is weak: a destroyed manager reads as absent and the next lookup finds or makes another.
template <class T> class MonoSingleton : public engine::Behaviour {
  public:
    /// The manager; never null after the call.
    static T &Instance() {
        std::lock_guard lock(Lock());
        if (!Cache()) {
            auto found = engine::GameObject::FindObjectsOfType<T>();
            if (!found.empty())
                Cache() = engine::Ref<T>(found.front());
            if (found.size() > 1)
                engine::Debug::LogError(ShortTypeName<T>() + "的实例在当前场景不唯一");
            if (!Cache()) {
                engine::GameObject &go = engine::GameObject::Create(ShortTypeName<T>());
                Cache() = engine::Ref<T>(go.AddComponent<T>());
            }
        }
        return *Cache().Get();
    }

    /// True while a live instance is cached (does not look up or create).
    static bool HasInstance() { return static_cast<bool>(Cache()); }

    /// Clears the cache; a subclass that overrides it calls the base first.
    void OnDestroy() override {
        std::lock_guard lock(Lock());
        Cache().Reset();
    }

  private:
    static std::recursive_mutex &Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
    static engine::Ref<T> &Cache() {
        static engine::Ref<T> cache;
        return cache;
    }
};

} // namespace game
