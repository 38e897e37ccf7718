// Recycles short-lived objects made from templates: a request reuses a free object of the template's name.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"
#include "game/foundation/core/MonoSingleton.h"
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

/// Pool keyed by the template's object name. An object is free when its own active flag is off. Every hand-out
/// opens a lease; a delayed return closes only the lease it was asked for, so an object handed out again in the
/// meantime stays in its new use.
class GameObjectPool : public MonoSingleton<GameObjectPool> {
  public:
    /// Every object made for a name, in creation order; lists only grow.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> gameObjectPool;

    /// At a world position and rotation; a new object is a scene root, a reused one keeps its parent.
    engine::GameObject *CreateObject(const engine::GameObject &prefab, const engine::Vector3 &position,
                                     const engine::Quaternion &rotation);
    /// At the parent's world pose, then attached under the parent.
    engine::GameObject *CreateObject(const engine::GameObject &prefab, engine::Transform &parent);
    /// At the pose of `at`, then attached under `at` (the parent argument is not used): it follows `at`.
    engine::GameObject *CreateObject(const engine::GameObject &prefab, engine::Transform &parent,
                                     engine::Transform &at);
    /// At the pose of `at`, then attached under the parent: it stays where it started.
    engine::GameObject *CreateObject2(const engine::GameObject &prefab, engine::Transform &parent,
                                      engine::Transform &at);

    /// Deactivates the object if it still exists (a dropped object is destroyed instead).
    void CloseGameObjectImmediately(engine::GameObject *obj);
    /// Returns the object after `seconds` of game time, unless it was handed out again meanwhile.
    void CloseGameObjectDelay(engine::GameObject *obj, float seconds);
    /// Returns every object of a name; nothing for an unknown name.
    void CloseGameObjectWithKey(const std::string &name);
    /// Destroys every object of the template's name and forgets the name.
    void RemoveKey(const engine::GameObject &prefab);
    /// Destroys every pooled object and starts over.
    void RemoveAll();
    /// Forgets a name's list without cutting its objects short: free ones are destroyed now, those in use when
    /// they are returned. The next request for the name starts a new list.
    void DropKey(const std::string &name);
    /// Calls ResetStatus on the object's IReset component when it has one.
    static void Reset(engine::GameObject &obj);
    /// The current lease of an object (0 before its first hand-out).
    std::uint64_t LeaseOf(const engine::GameObject &obj) const;

  private:
    engine::Routine CloseDelay(engine::Ref<engine::GameObject> obj, float seconds, std::uint64_t lease);
    void Lease(engine::GameObject &obj);

    std::unordered_map<int, std::uint64_t> leases_;
    std::uint64_t nextLease_ = 0;
    std::set<int> dropped_;
};

} // namespace game
