// Paths and the key of the older player-info file.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// Fixed names of the player-info save path.
class Constant {
  public:
    /// The folder of the player-info file (the persistent data folder).
    static std::string SavePaht();
    /// Name of the player-info file inside SavePaht, with its separator.
    static constexpr const char *DataName = "/Data";
    static constexpr const char *EnemyObjPath = "Enemy";
    static constexpr const char *AudioPath = "Audio";
    /// The player-info key (8 digits, a build setting; never logged).
    static std::string_view DussecretKey();
};

} // namespace game
