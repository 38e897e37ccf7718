// One cloud of a cloud spawner: drifts along its own axes and leaves once it is out of the spawner's box.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "game/stage/cloud_behav.h"

namespace game {

/// A drifting cloud under its spawner.
class cloud_self : public engine::Behaviour {
  public:
    /// Smallest and (excluded) largest particle start size, and the range of its start roll in degrees.
    static constexpr int kMinSize = 900;
    static constexpr int kMaxSize = 2500;
    static constexpr int kMinRoll = 1;
    static constexpr int kMaxRoll = 270;

    /// Drift: units per frame along its x, units per second along its z.
    float speed = 0.1f;
    /// The spawner (its parent), found when the cloud starts.
    engine::Ref<cloud_behav> cld_behav;
    /// Its own particle system, found when the cloud starts.
    engine::Ref<engine::ParticleSystem> prt_sys;

    const char *TypeName() const override { return "cloud_self"; }

    template <class F> void Fields(F &f) { f("speed", speed); }

    /// True while a local position lies inside the spawner's box (the height is not tested).
    bool space_cluster(const engine::Vector3 &pos) const;

    void Start() override;
    void Update() override;

  private:
    bool gone_ = false;
};

} // namespace game
