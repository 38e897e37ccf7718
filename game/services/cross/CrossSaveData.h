// The cross-promotion cache's state: the promoted games as the server listed them, how many archives of each kind
// have landed and been unpacked, and the files and folders the cache keeps under the persistent data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

/// One promoted game, as the server lists it and as the state file keeps it (members in this order).
struct CrossPackageNeed {
    std::string package_name;
    std::string platform;
    int status = 0;
    std::string game_name;
    std::string desc;
    std::string game_download_url;
    std::string gif_download_url;
    std::string download_url;
    std::string adjust_name;

    bool operator==(const CrossPackageNeed &) const = default;
};

/// The server's answer to the list request.
struct CrossUrlInfo {
    int code = 0;
    std::vector<CrossPackageNeed> data;

    /// The answer from its JSON text; none (with the reason) when it is not such an answer.
    static std::optional<CrossUrlInfo> Parse(const std::string &text, std::string *error = nullptr);
};

/// The two kinds of promotion screen.
enum class CrossCampaign { reward = 0, interstitial = 1 };
/// "reward" or "interstitial".
const char *CrossCampaignName(CrossCampaign campaign);

/// An empty record kept for the cache's event plumbing.
struct CrossEvent {};

/// The cache's files under the persistent data folder P.
struct CrossGameDefines {
    /// P.
    static std::filesystem::path PersistentFolder();
    /// P + "/CrossData".
    static std::filesystem::path SAVEDATA_DIRECTORY();
    /// P + "/CrossData/CrossSave".
    static std::filesystem::path SAVEDATA_FILENAME();
    /// P + "/Video" and P + "/Gif".
    static std::filesystem::path VideoFolder();
    static std::filesystem::path GifFolder();

    /// Letters, digits, blank, "_", ".", "-", not starting with ".", 1 to 64 characters: a name that may name a file.
    static bool IsSafeGameName(std::string_view name);
    /// True when `path`, made canonical, lies strictly inside `folder` (made canonical too).
    static bool LiesInside(const std::filesystem::path &path, const std::filesystem::path &folder);
};

/// The state file's record.
struct CrossSaveData {
    /// Every entry ever received, in arrival order; none in a fresh record (written as null).
    std::optional<std::vector<CrossPackageNeed>> packageNeeds;
    int DownLoadVideo = 0;
    int DownLoadGif = 0;
    int ZipVideoUnpackNum = 0;
    int ZipGifUnpackNum = 0;
    bool NeedOpenOtherGame = false;
    bool ad_cache_start = false;
    bool ad_cache_end = false;

    /// The record as the state file's JSON, without whitespace.
    std::string ToJson() const;
    /// A record from the state file's JSON; none (with the reason) when it is not such a record. Counters are
    /// brought inside the list (never negative, never past the entries, unpacked never past downloaded).
    static std::optional<CrossSaveData> FromJson(const std::string &text, std::string *error = nullptr);
    /// The fresh record.
    static CrossSaveData GetDefaultSaveData();

    /// The run's record: read from the state file at first use. A missing, empty or corrupt file gives the fresh
    /// record, and a corrupt one is written over with it (one log line).
    static CrossSaveData &Instance();
    /// Forgets the run's record (a new launch; tests).
    static void ResetInstance();

    /// The entries the cache works on: the saved ones minus the first whose package is `ownPackage`, minus those
    /// whose game name cannot name a file (each logged once when `logSkipped`). Positions index the counters.
    std::vector<CrossPackageNeed> WorkingList(const std::string &ownPackage, bool logSkipped = false) const;
};

/// File helpers of the cache.
struct CrossIOHelper {
    /// Writes the text to the file atomically (the old or the new content survives a crash, never a mix).
    static bool SetData(const std::filesystem::path &file, const std::string &text);
    /// The whole file; none when it cannot be read. An empty file gives an empty text.
    static std::optional<std::string> GetData(const std::filesystem::path &file);
    static bool FileExists(const std::filesystem::path &file);
    static bool DirectoryExists(const std::filesystem::path &folder);
    /// Creates the folder when missing.
    static bool CreateDirectory(const std::filesystem::path &folder);
};

/// Keeps the state file: makes it when missing, and saves the run's record on every pause notice and at quit.
class CrossSaveManager : public engine::Behaviour {
  public:
    const char *TypeName() const override { return "CrossSaveManager"; }
    template <class F> void Fields(F &) {}
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    /// Writes the run's record to the state file.
    static void Save();
};

} // namespace game
