// Plays the one-shot particle effects of a stage on pooled effect objects parked under the stage controller.
#pragma once
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/MathTypes.h"
#include "game/foundation/core/MonoSingleton.h"
#include "game/foundation/particles/EParticleType.h"
#include <map>
#include <string>
#include <vector>

namespace game {

/// The particle service.
class ParticleManager : public MonoSingleton<ParticleManager> {
  public:
    /// Every effect's local scale is the caller's scale times this.
    static constexpr float kEffectScale = 0.1867716f;
    /// Name of the stage controller's child that holds the pooled effects.
    static constexpr const char *kHolderName = "ParticlePool";

    /// The particle system started last.
    engine::Ref<engine::ParticleSystem> playingParticle;
    /// Kept for scene content; nothing fills or reads them.
    std::vector<engine::Ref<engine::ParticleSystem>> effects, cleatList;
    std::map<EParticleType, engine::Ref<engine::ParticleSystem>> particleDic;

    /// Plays one effect; `temp` takes it from the pool and parks it under the stage controller's holder.
    void PlayParticle(EParticleType type, const engine::Vector3 &position, const engine::Quaternion &rotation,
                      float scaleX = 1.f, bool temp = true);
    /// Does nothing.
    void LoadAllParticle(const std::vector<std::string> &names) { (void)names; }
};

} // namespace game
