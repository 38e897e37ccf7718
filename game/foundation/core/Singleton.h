// A plain lazy singleton for types that are not scene components.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

namespace game {

/// One instance of T for the whole run, made on first use. T keeps its parameterless constructor non-public and
/// names `friend class game::Singleton<T>;` so that only this class can make it.
template <class T> class Singleton {
  public:
    /// True when T has a parameterless constructor that only this class may call (a public one does not count).
    static constexpr bool kHasPrivateParameterlessConstructor = !std::is_default_constructible_v<T> && requires {
        new T();
    };

    /// The one instance; a constructor that throws caches nothing and the next call tries again.
    static T &Instance() {
        static_assert(kHasPrivateParameterlessConstructor, "必须含有私有无参构造函数");
        std::lock_guard lock(lockItem);
        // make_unique cannot reach a private constructor; the instance is owned by the unique_ptr at once.
        if (!instance)
            instance.reset(new T());
        return *instance;
    }

  private:
    static inline std::recursive_mutex lockItem;
    static inline std::unique_ptr<T> instance;
};

} // namespace game
