// A target whose behaviour state can be read and changed from outside.
#pragma once

#include "game/stage/AnimalState.h"

namespace game {

/// The behaviour state machine of a ground animal.
class IEnemyState {
  public:
    virtual ~IEnemyState() = default;
    /// The current state.
    virtual AnimalState CurrentState() const = 0;
    /// Enters a state; false when it was refused.
    virtual bool ChangeState(AnimalState s) = 0;
};

} // namespace game
