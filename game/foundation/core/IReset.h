// Reset hook of pooled objects.
#pragma once

namespace game {

/// Implemented by a component on a pooled object's root; called when the pool hands the object out again.
class IReset {
  public:
    virtual ~IReset() = default;
    /// Brings the object back to its starting state.
    virtual void ResetStatus() = 0;
};

} // namespace game
