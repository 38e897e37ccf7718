/*
 * Finds the folder for the game's files and creates it on request. An override set at start-up
 * comes first, then XDG_DATA_HOME, then the home folder. The mutex guards only the override.
 */
#include "engine/platform/Platform.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr const char *kFolderName = "wildshot";

std::mutex &PathMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path &OverridePath() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path HomeFolder() {
    // A relative or empty HOME is passed over in favour of the password database.
    if (const char *home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return std::filesystem::current_path();
}

} // namespace

std::filesystem::path Platform::DefaultDataPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / kFolderName;
    return HomeFolder() / ".local" / "share" / kFolderName;
}

void Platform::SetPersistentDataPath(const std::filesystem::path &folder) {
    std::lock_guard lock(PathMutex());
    // An empty path stays empty because that marks "no override". Others are made absolute now, so
    // a later change of working directory does not move the folder.
    OverridePath() = folder.empty() ? folder : std::filesystem::absolute(folder).lexically_normal();
}

std::string Platform::persistentDataPath() {
    std::filesystem::path folder;
    {
        std::lock_guard lock(PathMutex());
        folder = OverridePath();
    }
    if (folder.empty())
        folder = DefaultDataPath();
    std::string text = folder.string();
    // The size test keeps the root folder "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // A failure is only logged; the caller still gets the path.
        if (ec)
            Debug::LogErrorf("Cannot create the data folder {}: {}", text, ec.message());
    }
    return text;
}

} // namespace engine
