/*
 * Passes lookup, registration and clearing on to the weak slot in Link, so callers need only the
 * interface.
 */
#include "game/foundation/core/StageControllerLookup.h"

#include "game/foundation/core/Link.h"

namespace game {

IStageController *FindStageController() { return Link<IStageController>::Get(); }

void RegisterStageController(IStageController &controller) { Link<IStageController>::Register(controller); }

void ClearStageController(IStageController &controller) { Link<IStageController>::Clear(controller); }

} // namespace game
