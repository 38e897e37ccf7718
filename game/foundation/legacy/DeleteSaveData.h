// A scene component of the older save path; it does nothing.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Placeholder component whose hooks do nothing.
class DeleteSaveData : public engine::Behaviour {
  public:
    template <class F> void Fields(F &) {}
};

} // namespace game
