// A ground animal's movement: its navigation agent, arrival, idling and roaring, wander points inside the sector in
// front of the player, and the flee destination.
#pragma once

#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"

namespace game {

class GroundAniBase;

/// Moves the animal for its state machine; owned by the animal.
class GroundAniMovement {
  public:
    explicit GroundAniMovement(GroundAniBase &animal) : animal_(animal) {}
    GroundAniMovement(const GroundAniMovement &) = delete;
    GroundAniMovement &operator=(const GroundAniMovement &) = delete;

    /// Sets up the agent (off, until the start-up routine turns it on).
    void SetUpAgent();
    /// Turns the agent on after a frame and gives the first arrival.
    engine::Routine StartUp();
    /// Asks the agent for a path; false when refused.
    bool SetDestination(engine::Vector3 pos);
    /// Stops the agent where it stands.
    void StopNav();
    /// Detects arrival at the requested point (each frame).
    void Step();
    /// The next wander point (a ground point in world space; (2000, 2000, 2000) when no ground lies below it).
    engine::Vector3 GetWanderPosition(bool min2 = false);

    void Wander();
    bool Walk();
    bool Run();
    bool Flee();

  private:
    void Reverse();
    void StartRoar();
    void StartIdle();
    engine::Routine RoarWait();
    engine::Routine IdleWait();

    GroundAniBase &animal_;
};

} // namespace game
