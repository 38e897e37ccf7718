// The water effect of a model, started by its animation.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

/// Plays a particle system when the model's animation raises `PlayWaterpartical`.
class Playpartical : public engine::Behaviour {
  public:
    /// Name of the animation event that starts the effect.
    static constexpr const char *kEventName = "PlayWaterpartical";

    /// The effect to play.
    engine::Ref<engine::ParticleSystem> pt;

    const char *TypeName() const override { return "Playpartical"; }

    template <class F> void Fields(F &f) { f("pt", pt); }

    /// Plays the effect (an animation event of the model).
    void PlayWaterpartical();

    void Awake() override;
};

} // namespace game
