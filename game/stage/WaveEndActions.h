// What ends a stage when an attack lands: a main animal's or fish's, or a companion's.
#pragma once

namespace game {

class WaveManager;

/// The spawner's stage-ending actions; owned by the spawner.
class WaveEndActions {
  public:
    explicit WaveEndActions(WaveManager &wave) : wave_(wave) {}
    WaveEndActions(const WaveEndActions &) = delete;
    WaveEndActions &operator=(const WaveEndActions &) = delete;

    /// A main animal's or fish's attack landed.
    void Main();
    /// A companion's attack landed.
    void Companion();

  private:
    WaveManager &wave_;
};

} // namespace game
