// The surface sensor on a jumping fish: splashes when the fish breaks the river surface and, when it falls back in,
// hides the holder and hands a living fish back to the spawner.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace game {

class BirdBase;

/// Counts the crossings of the river surface of one fish.
class RiverSurfaceCheck : public engine::Behaviour {
  public:
    /// Tag of the river surface's trigger collider.
    static constexpr const char *kSurfaceTag = "RIVERSurface";

    /// Surface crossings counted since the fish last went back.
    int hitRiverSURFACETimes = 0;
    /// The fish that jumped with this sensor (set by the jump step).
    engine::Ref<BirdBase> currentFish;
    /// Index of the fish (nothing sets it).
    int currentFishIndex = 0;
    /// Scale of the splash.
    float WATERscaleEffect = 1.f;

    const char *TypeName() const override { return "RiverSurfaceCheck"; }

    /// The splash grows with the depth the jump starts at (`HighOffset` from -0.15 to -0.02 gives 1 to 2).
    void SetWaterEffectScale(float HighOffset);
    BirdBase *CurrentFish() const { return currentFish.Get(); }
    void CurrentFish(BirdBase *fish) { currentFish = fish; }
    int CurrentFishIndex() const { return currentFishIndex; }
    void CurrentFishIndex(int index) { currentFishIndex = index; }

    template <class F> void Fields(F &f) { f("WATERscaleEffect", WATERscaleEffect); }

    void OnTriggerEnter(engine::Collider &other) override;
};

} // namespace game
