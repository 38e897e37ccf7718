// A target that can be told to charge the player.
#pragma once

namespace game {

/// A target that can charge on request.
class IEnemyRunAttack {
  public:
    virtual ~IEnemyRunAttack() = default;
    /// Starts a charge when the target is wandering.
    virtual void EnemyRunAttack() = 0;
};

} // namespace game
