/*
 * Builds the save folder and file paths under the platform's persistent data folder on each call.
 */
#include "game/foundation/save/GameDefines.h"

#include "engine/platform/Platform.h"

namespace game {

std::string GameDefines::SAVEDATA_DIRECTORY() { return engine::Platform::persistentDataPath() + "/Data"; }

std::string GameDefines::SAVEDATA_FILENAME() { return SAVEDATA_DIRECTORY() + "/Save"; }

} // namespace game
