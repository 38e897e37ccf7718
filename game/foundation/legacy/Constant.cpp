/*
 * Supplies the save folder from the platform layer and the player-info key from the build
 * settings.
 */
#include "game/foundation/legacy/Constant.h"

#include "engine/BuildSettings.h"
#include "engine/platform/Platform.h"

namespace game {

std::string Constant::SavePaht() { return engine::Platform::persistentDataPath(); }

std::string_view Constant::DussecretKey() { return engine::build::kPlayerInfoKey; }

} // namespace game
