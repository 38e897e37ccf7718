// The clean-up steps of leaving a stage, owned by the stage controller. Each way out (the win's return to the
// menu, giving up on the failure panel, Back on the stage display, the black-fade return) calls the steps it needs
// in its own order; the panels only forward to them.
#pragma once

namespace game {

class GameManager;

class StageSession {
  public:
    /// Object name of the stage display on the panel stack.
    static constexpr const char *kStageDisplayName = "BattlePanel(Clone)";

    explicit StageSession(GameManager &controller) : controller_(controller) {}
    StageSession(const StageSession &) = delete;
    StageSession &operator=(const StageSession &) = delete;

    /// The ride clean-up: the fly area and the duck anchor back under the controller, the spawned ride targets
    /// parked far off and returned to the pool, the fly area's children returned to the pool (their swords and
    /// bottles destroyed), then the duck-call channel stopped.
    void RideCleanUp();
    /// The voice clean-up: every positional sound carrier back under the controller, deactivated.
    void VoiceCleanUp();
    /// Stops the speedboat-engine and stage-music channels.
    void StopStageChannels();
    /// Removes the stage display from the panel stack wherever it is.
    void RemoveStageDisplay();
    /// Returns the bullets in flight.
    void ReturnBullets();
    /// The spawner disables its animals and fish and stops the fish coming out.
    void StopSpawner();
    /// Hides the sky object of the stage scene now loaded (the menu shows the scene without it).
    void HideStageSky();

  private:
    GameManager &controller_;
};

} // namespace game
