// The spawner's timed streams during a ride: the duck, barrel and floating-target bursts around the boat, and the
// fish that leap out of the river.
#pragma once

#include <set>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class WaveManager;

/// Starts the ride bursts on the spawner and launches its jumping fish; owned by the spawner.
class WaveRideStreams {
  public:
    /// Kinds of the one-target bursts in the fly area.
    static constexpr int kDrone = 0, kSpeedboat = 1, kBottleBoat = 2;

    explicit WaveRideStreams(WaveManager &wave) : wave_(wave) {}
    WaveRideStreams(const WaveRideStreams &) = delete;
    WaveRideStreams &operator=(const WaveRideStreams &) = delete;

    engine::Routine DuckStream();
    engine::Routine TongziStream();
    engine::Routine QiqiuBurst();
    engine::Routine Qiqiu2Burst();
    engine::Routine FlyAnimalBurst();
    engine::Routine BoatBurst(int kind);

    /// One jump step: when the countdown has run out, a waiting fish leaps out of the river.
    void FishComeOutStep(float dt);

  private:
    /// Takes a target from the pool and places it relative to the duck anchor; null (logged) without a template.
    engine::GameObject *SpawnAtDuckAnchor(const engine::Ref<engine::GameObject> &templ, const char *field,
                                          const engine::Quaternion &rotation, engine::Vector3 localPos,
                                          bool resetScaleAndRotation);
    /// Takes a target from the pool into the fly area; null (logged) without a template.
    engine::GameObject *SpawnInFlyArea(const engine::Ref<engine::GameObject> &templ, const char *field,
                                       const engine::Quaternion &rotation, engine::Vector3 localScale,
                                       engine::Vector3 localPos);
    /// The fly area's local scale (x, y), or (0, 0) without one.
    glm::vec2 FlyAreaSize() const;
    /// True (with one error line per missing template) when `templ` is empty.
    bool ReportMissing(const engine::Ref<engine::GameObject> &templ, const char *field);

    WaveManager &wave_;
    std::set<std::string> reportedMissing_;
    bool jumpMarkersReported_ = false;
};

} // namespace game
