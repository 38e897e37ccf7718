/*
 * Forwards lookup, registration and clearing of the stage controller to Link<IStageFacts>, which
 * holds the registration.
 */
#include "game/services/StageFacts.h"

#include "game/foundation/core/Link.h"

namespace game {

IStageFacts *StageFacts() { return Link<IStageFacts>::Get(); }

void RegisterStageFacts(IStageFacts &facts) { Link<IStageFacts>::Register(facts); }

void ClearStageFacts(IStageFacts &facts) { Link<IStageFacts>::Clear(facts); }

} // namespace game
