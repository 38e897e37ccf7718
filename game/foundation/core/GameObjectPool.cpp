/*
 * Reuses game objects through lists keyed by prefab name, in which an inactive object counts as
 * free. CreateObject wakes a free one or instantiates another, and gives it a new lease number;
 * closing turns it inactive again. A delayed close remembers the lease it was asked under and does
 * nothing if the object has been handed out anew since. DropKey retires a list but lets its active
 * objects run on, marked in dropped_, so that closing destroys them instead.
 */
#include "game/foundation/core/GameObjectPool.h"

#include "engine/scene/Instantiate.h"
#include "game/foundation/core/IReset.h"

namespace game {

// An object without an IReset component is reused with whatever state it had when it was closed.
void GameObjectPool::Reset(engine::GameObject &obj) {
    if (auto *reset = obj.GetComponent<IReset>())
        reset->ResetStatus();
}

// One counter serves all objects, and RemoveAll leaves it running, so a number from before a clear
// does not come back for a later lease.
void GameObjectPool::Lease(engine::GameObject &obj) { leases_[obj.GetInstanceID()] = ++nextLease_; }

std::uint64_t GameObjectPool::LeaseOf(const engine::GameObject &obj) const {
    auto it = leases_.find(obj.GetInstanceID());
    return it == leases_.end() ? 0 : it->second;
}

engine::GameObject *GameObjectPool::CreateObject(const engine::GameObject &prefab, const engine::Vector3 &position,
                                                 const engine::Quaternion &rotation) {
    // Prefabs are told apart by name alone; two with the same name draw from the same list.
    auto &list = gameObjectPool[prefab.name()];
    for (auto &entry : list) {
        // Objects destroyed behind the pool's back stay listed but are never handed out.
        engine::GameObject *obj = entry.Get();
        if (!obj || obj->activeSelf())
            continue;
        obj->transform().SetPositionAndRotation(position, rotation);
        // The reset comes before SetActive so that the object is already back in its starting
        // state when it becomes active. A new instance, made below, is not reset.
        Reset(*obj);
        obj->SetActive(true);
        obj->transform().SetAsLastSibling();
        Lease(*obj);
        return obj;
    }
    engine::GameObject &made = engine::Instantiate(prefab, position, rotation);
    list.emplace_back(&made);
    Lease(made);
    return &made;
}

engine::GameObject *GameObjectPool::CreateObject(const engine::GameObject &prefab, engine::Transform &parent) {
    engine::GameObject *obj = CreateObject(prefab, parent.position(), parent.rotation());
    obj->transform().SetParent(&parent, true);
    return obj;
}

engine::GameObject *GameObjectPool::CreateObject(const engine::GameObject &prefab, engine::Transform & /*parent*/,
                                                 engine::Transform &at) {
    engine::GameObject *obj = CreateObject(prefab, at.position(), at.rotation());
    obj->transform().SetParent(&at, true);
    return obj;
}

// Takes the pose from `at` but hangs the object under `parent`, whereas the CreateObject form with
// the same arguments hangs it under `at`.
engine::GameObject *GameObjectPool::CreateObject2(const engine::GameObject &prefab, engine::Transform &parent,
                                                  engine::Transform &at) {
    engine::GameObject *obj = CreateObject(prefab, at.position(), at.rotation());
    obj->transform().SetParent(&parent, true);
    return obj;
}

void GameObjectPool::CloseGameObjectImmediately(engine::GameObject *obj) {
    engine::Ref<engine::GameObject> target(obj);
    if (!target)
        return;
    // A dropped object is in no list any more, so it could not be reused and is destroyed; others
    // are only switched off and stay listed.
    if (dropped_.erase(obj->GetInstanceID())) {
        leases_.erase(obj->GetInstanceID());
        engine::Object::Destroy(obj);
        return;
    }
    obj->SetActive(false);
}

void GameObjectPool::CloseGameObjectDelay(engine::GameObject *obj, float seconds) {
    engine::Ref<engine::GameObject> target(obj);
    if (!target)
        return;
    StartCoroutine(CloseDelay(target, seconds, LeaseOf(*obj)));
}

engine::Routine GameObjectPool::CloseDelay(engine::Ref<engine::GameObject> obj, float seconds, std::uint64_t lease) {
    co_await engine::WaitForSeconds(seconds);
    // Say the close was asked under lease 5 and the object was closed early and handed out again
    // as lease 6: 6 differs from 5, so the new user keeps it.
    if (!obj || LeaseOf(*obj) != lease)
        co_return;
    CloseGameObjectImmediately(obj.Get());
}

void GameObjectPool::CloseGameObjectWithKey(const std::string &name) {
    auto it = gameObjectPool.find(name);
    if (it == gameObjectPool.end())
        return;
    auto list = it->second; // closing a dropped object must not disturb the walk
    for (auto &obj : list)
        CloseGameObjectImmediately(obj.Get());
}

void GameObjectPool::RemoveKey(const engine::GameObject &prefab) {
    auto it = gameObjectPool.find(prefab.name());
    if (it == gameObjectPool.end())
        return;
    // Objects still in use are destroyed too, unlike in DropKey.
    for (auto &obj : it->second) {
        if (obj) {
            leases_.erase(obj->GetInstanceID());
            engine::Object::Destroy(obj.Get());
        }
    }
    gameObjectPool.erase(it);
}

void GameObjectPool::RemoveAll() {
    for (auto &[name, list] : gameObjectPool) {
        for (auto &obj : list) {
            if (obj)
                engine::Object::Destroy(obj.Get());
        }
    }
    gameObjectPool.clear();
    leases_.clear();
    dropped_.clear();
}

void GameObjectPool::DropKey(const std::string &name) {
    auto it = gameObjectPool.find(name);
    if (it == gameObjectPool.end())
        return;
    for (auto &obj : it->second) {
        if (!obj)
            continue;
        if (obj->activeSelf()) {
            // The lease is kept, so a delayed close already waiting still matches and destroys the
            // object when it fires.
            dropped_.insert(obj->GetInstanceID());
        } else {
            leases_.erase(obj->GetInstanceID());
            engine::Object::Destroy(obj.Get());
        }
    }
    gameObjectPool.erase(it);
}

} // namespace game
