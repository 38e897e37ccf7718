// A target that can be told to flee.
#pragma once

namespace game {

/// A target that can run away on request.
class IEnemyFlee {
  public:
    virtual ~IEnemyFlee() = default;
    /// Starts fleeing (or running off) when the target is wandering.
    virtual void EnemyFlee() = 0;
};

} // namespace game
