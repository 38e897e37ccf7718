// Where the game keeps its files on this machine.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The persistent data folder: $XDG_DATA_HOME/wildshot, else ~/.local/share/wildshot, or a folder set at start-up.
class Platform {
  public:
    /// The data folder as text without a trailing slash; created when missing.
    static std::string persistentDataPath();
    /// Uses this folder from now on (the program's --data-dir); an empty path restores the default.
    static void SetPersistentDataPath(const std::filesystem::path &folder);
    /// The default folder from the environment, without creating it.
    static std::filesystem::path DefaultDataPath();
};

} // namespace engine
