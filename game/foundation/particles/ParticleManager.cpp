/*
 * An effect kind is turned into a template path, an object is taken from the pool or newly
 * instantiated, and its particle system is scaled and played. When the template is missing, the
 * error is logged and playingParticle keeps its former value.
 */
#include "game/foundation/particles/ParticleManager.h"

#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/core/AssetManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/core/StageControllerLookup.h"

namespace game {

void ParticleManager::PlayParticle(EParticleType type, const engine::Vector3 &position,
                                   const engine::Quaternion &rotation, float scaleX, bool temp) {
    const std::string path = "Prefabs/Particle/" + std::string(EParticleTypeName(type));
    auto prefab = AssetManager::LoadAssetsFormResource<engine::GameObject>(path);
    if (!prefab) {
        engine::Debug::LogErrorf("ParticleManager: no effect template \"{}\"", path);
        return;
    }
    engine::GameObject *effect = nullptr;
    if (temp) {
        effect = GameObjectPool::Instance().CreateObject(*prefab, position, rotation);
        // Without a stage controller or its holder child, the effect stays under the parent it
        // came with and still plays.
        if (IStageController *gm = FindStageController()) {
            if (engine::Transform *holder = gm->ControllerTransform().Find(kHolderName))
                effect->transform().SetParent(holder, true);
        }
    } else {
        effect = &engine::Instantiate(*prefab, position, rotation);
    }
    playingParticle = effect->GetComponent<engine::ParticleSystem>();
    // Set after the reparenting, which may adjust the local scale to keep the world pose. A scaleX
    // of 2 gives 0.3735432 on all axes.
    effect->transform().SetLocalScale(engine::Vector3(scaleX * kEffectScale));
    if (playingParticle)
        playingParticle->Play();
}

} // namespace game
