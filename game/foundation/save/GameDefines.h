// Where the save file lives and the resource folders of panels, sound carriers and clips.
#pragma once

#include <string>

namespace game {

/// Fixed paths of the game.
class GameDefines {
  public:
    /// Persistent data folder + "/Data".
    static std::string SAVEDATA_DIRECTORY();
    /// SAVEDATA_DIRECTORY + "/Save".
    static std::string SAVEDATA_FILENAME();
    static constexpr const char *PREFAB_DIRECTORY_UI = "Prefabs/UI/";
    static constexpr const char *PREFAB_DIRECTORY_SOUND = "Prefabs/Sound/";
    static constexpr const char *AUDIO_DIRECTORY = "Audio/";
};

} // namespace game
