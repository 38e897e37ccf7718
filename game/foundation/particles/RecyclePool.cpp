/*
 * The particle systems gathered at start are polled on each update, and the object is given back
 * once none is still running.
 */
#include "game/foundation/particles/RecyclePool.h"

#include "game/foundation/core/GameObjectPool.h"

namespace game {

void RecyclePool::Start() {
    particleSystems.clear();
    for (auto *ps : GetComponentsInChildren<engine::ParticleSystem>(false))
        particleSystems.emplace_back(ps);
}

void RecyclePool::Update() {
    for (auto &ps : particleSystems) {
        // Destroyed systems count as finished, and an empty list sends the object back on the
        // first update.
        if (ps && !ps->isStopped())
            return;
    }
    if (GameObjectPool::HasInstance()) {
        GameObjectPool::Instance().CloseGameObjectImmediately(&gameObject());
    } else {
        gameObject().SetActive(false);
    }
}

} // namespace game
