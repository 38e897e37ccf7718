// Returns an effect object to the pool once all its particle systems have stopped.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include <vector>

namespace game {

/// Placed on effect templates.
class RecyclePool : public engine::Behaviour {
  public:
    /// The particle systems on the object and its active children, collected when it first starts.
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    void Start() override;
    void Update() override;
};

} // namespace game
