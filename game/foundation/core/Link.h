// The one registered implementer of an interface that a lower library declares and a higher one implements.
#pragma once

#include "engine/core/Object.h"

namespace game {

/// Holds the implementer of `I` weakly: it registers itself when it wakes and clears itself when it is destroyed,
/// and a destroyed implementer reads as absent even if it never cleared. `I` is a polymorphic interface that an
/// engine component implements.
template <class I> class Link {
  public:
    /// Makes `impl` the implementer (a later registration replaces an earlier one).
    static void Register(I &impl) { Slot() = engine::Ref<I>(&impl); }
    /// Forgets `impl` when it is the implementer; another implementer stays registered.
    static void Clear(I &impl) {
        if (Slot().Get() == &impl)
            Slot().Reset();
    }
    /// The live implementer, or null.
    static I *Get() { return Slot().Get(); }

  private:
    static engine::Ref<I> &Slot() {
        static engine::Ref<I> slot;
        return slot;
    }
};

} // namespace game
