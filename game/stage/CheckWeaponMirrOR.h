// The weapon's render hook; it has nothing to do.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Kept on the weapon templates; its render callbacks do nothing.
class CheckWeaponMirrOR : public engine::Behaviour {
  public:
    const char *TypeName() const override { return "CheckWeaponMirrOR"; }
    template <class F> void Fields(F &) {}
    /// After the weapon was drawn; nothing.
    void OnRenderObject() {}
    /// The weapon became visible; nothing.
    void OnBecameVisible() {}
};

} // namespace game
