// A target that can be switched off in place.
#pragma once

namespace game {

/// A target that stops acting and stops catching shots.
class IDisableAnimals {
  public:
    virtual ~IDisableAnimals() = default;
    /// Stops the target and disables its own colliders.
    virtual void DisableSelf() = 0;
};

} // namespace game
