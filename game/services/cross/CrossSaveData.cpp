/*
 * Keeps the record of promoted games in memory and moves it to and from a JSON state file. The
 * first call of Instance reads the file; from then on the object in g_instance is the one that
 * counts, and CrossSaveManager::Save writes it back whole. The server's list and the state file go
 * through the same entry reader, so both accept the same entries. WorkingList then derives the
 * list that the screen shows, without changing the record.
 */
#include "game/services/cross/CrossSaveData.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/FileIO.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr size_t kMaxGameNameLength = 64;

std::unique_ptr<CrossSaveData> g_instance;

// ordered_json keeps insertion order, so the file lists the members in this sequence. Each key has
// to match the one in ReadEntries, or that member is lost on the next load.
Json EntryToJson(const CrossPackageNeed &e) {
    Json j = Json::object();
    j["package_name"] = e.package_name;
    j["platform"] = e.platform;
    j["status"] = e.status;
    j["game_name"] = e.game_name;
    j["desc"] = e.desc;
    j["game_download_url"] = e.game_download_url;
    j["gif_download_url"] = e.gif_download_url;
    j["download_url"] = e.download_url;
    j["adjust_name"] = e.adjust_name;
    return j;
}

// A member the text lacks (or gives as null) keeps its default; one of the wrong kind throws.
template <class T> void Read(const Json &j, const char *key, T &out) {
    // Any JSON number is accepted for an int, so 2.7 is read as 2, while a string there throws.
    auto it = j.find(key);
    if (it != j.end() && !it->is_null())
        out = it->get<T>();
}

// The entries of a list, in order; throws on anything that is not such a list.
void ReadEntries(const Json &list, std::vector<CrossPackageNeed> &out) {
    // Entries before a bad one are already in the output when this throws; both callers fill a
    // local object that they then drop.
    for (const Json &item : list) {
        if (!item.is_object())
            throw std::runtime_error("an entry of the list is not an object");
        CrossPackageNeed e;
        Read(item, "package_name", e.package_name);
        Read(item, "platform", e.platform);
        Read(item, "status", e.status);
        Read(item, "game_name", e.game_name);
        Read(item, "desc", e.desc);
        Read(item, "game_download_url", e.game_download_url);
        Read(item, "gif_download_url", e.gif_download_url);
        Read(item, "download_url", e.download_url);
        Read(item, "adjust_name", e.adjust_name);
        out.push_back(std::move(e));
    }
}

} // namespace

// Syntax errors, wrong kinds and the explicit throws all end in one catch, so a half-read answer
// never gets out.
std::optional<CrossUrlInfo> CrossUrlInfo::Parse(const std::string &text, std::string *error) {
    CrossUrlInfo info;
    try {
        const Json j = Json::parse(text);
        if (!j.is_object())
            throw std::runtime_error("not a JSON object");
        Read(j, "code", info.code);
        auto data = j.find("data");
        if (data == j.end() || !data->is_array())
            throw std::runtime_error("no data list");
        ReadEntries(*data, info.data);
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
    return info;
}

const char *CrossCampaignName(CrossCampaign campaign) {
    return campaign == CrossCampaign::reward ? "reward" : "interstitial";
}

fs::path CrossGameDefines::PersistentFolder() { return fs::path(engine::Platform::persistentDataPath()); }
fs::path CrossGameDefines::SAVEDATA_DIRECTORY() { return PersistentFolder() / "CrossData"; }
fs::path CrossGameDefines::SAVEDATA_FILENAME() { return SAVEDATA_DIRECTORY() / "CrossSave"; }
fs::path CrossGameDefines::VideoFolder() { return PersistentFolder() / "Video"; }
fs::path CrossGameDefines::GifFolder() { return PersistentFolder() / "Gif"; }

// Slashes and backslashes fall outside the set, so the name stays one path component, and the ban
// on a leading dot rules out "." and "..". Non-ASCII bytes match no range.
bool CrossGameDefines::IsSafeGameName(std::string_view name) {
    if (name.empty() || name.size() > kMaxGameNameLength || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
               c == '.' || c == '-';
    });
}

// weakly_canonical also takes a path that does not exist yet. The comparison goes by component,
// not by text: for /p/Gif, the path /p/Gif/a is inside, /p/Gif2 is not, and neither is /p/Gif
// itself because nothing follows. An error counts as outside.
bool CrossGameDefines::LiesInside(const fs::path &path, const fs::path &folder) {
    std::error_code ec;
    const fs::path inner = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const fs::path outer = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end() && i != inner.end();
}

std::string CrossSaveData::ToJson() const {
    Json j = Json::object();
    // null stands for a list never received and [] for an empty one; FromJson keeps the two apart.
    if (packageNeeds) {
        Json list = Json::array();
        for (const CrossPackageNeed &e : *packageNeeds)
            list.push_back(EntryToJson(e));
        j["packageNeeds"] = std::move(list);
    } else {
        j["packageNeeds"] = nullptr;
    }
    j["DownLoadVideo"] = DownLoadVideo;
    j["DownLoadGif"] = DownLoadGif;
    j["ZipVideoUnpackNum"] = ZipVideoUnpackNum;
    j["ZipGifUnpackNum"] = ZipGifUnpackNum;
    j["NeedOpenOtherGame"] = NeedOpenOtherGame;
    j["ad_cache_start"] = ad_cache_start;
    j["ad_cache_end"] = ad_cache_end;
    return j.dump();
}

std::optional<CrossSaveData> CrossSaveData::FromJson(const std::string &text, std::string *error) {
    CrossSaveData s;
    try {
        const Json j = Json::parse(text);
        if (!j.is_object())
            throw std::runtime_error("not a JSON object");
        if (auto it = j.find("packageNeeds"); it != j.end() && !it->is_null()) {
            if (!it->is_array())
                throw std::runtime_error("packageNeeds is not a list");
            s.packageNeeds.emplace();
            ReadEntries(*it, *s.packageNeeds);
        }
        Read(j, "DownLoadVideo", s.DownLoadVideo);
        Read(j, "DownLoadGif", s.DownLoadGif);
        Read(j, "ZipVideoUnpackNum", s.ZipVideoUnpackNum);
        Read(j, "ZipGifUnpackNum", s.ZipGifUnpackNum);
        Read(j, "NeedOpenOtherGame", s.NeedOpenOtherGame);
        Read(j, "ad_cache_start", s.ad_cache_start);
        Read(j, "ad_cache_end", s.ad_cache_end);
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
    // Counters index the list: a hand-edited or damaged file must not point past it.
    const int count = s.packageNeeds ? static_cast<int>(s.packageNeeds->size()) : 0;
    // The downloaded counters go first because they are the upper bounds of the unpacked ones.
    // With 3 entries, 7 downloaded and 5 unpacked become 3 and 3; a downloaded count of -2 becomes
    // 0, so the later ranges are never inverted.
    s.DownLoadVideo = std::clamp(s.DownLoadVideo, 0, count);
    s.DownLoadGif = std::clamp(s.DownLoadGif, 0, count);
    s.ZipVideoUnpackNum = std::clamp(s.ZipVideoUnpackNum, 0, s.DownLoadVideo);
    s.ZipGifUnpackNum = std::clamp(s.ZipGifUnpackNum, 0, s.DownLoadGif);
    return s;
}

CrossSaveData CrossSaveData::GetDefaultSaveData() { return CrossSaveData{}; }

CrossSaveData &CrossSaveData::Instance() {
    if (g_instance)
        return *g_instance;
    const fs::path file = CrossGameDefines::SAVEDATA_FILENAME();
    std::optional<std::string> text = CrossIOHelper::GetData(file);
    std::string why;
    std::optional<CrossSaveData> read;
    if (text && !text->empty())
        read = FromJson(*text, &why);
    if (read) {
        g_instance = std::make_unique<CrossSaveData>(std::move(*read));
        return *g_instance;
    }
    g_instance = std::make_unique<CrossSaveData>(GetDefaultSaveData());
    // A file that was read but held no usable record is replaced at once. Without text nothing is
    // written here, so a file that merely failed to read is left alone.
    if (text) {
        engine::Debug::LogErrorf("Cross-promotion state file {} is {}; starting from a fresh record", file.string(),
                                 text->empty() ? std::string("empty") : "unreadable (" + why + ")");
        CrossIOHelper::SetData(file, g_instance->ToJson());
    }
    return *g_instance;
}

// Ends the references Instance has handed out, and drops changes not yet saved.
void CrossSaveData::ResetInstance() { g_instance.reset(); }

std::vector<CrossPackageNeed> CrossSaveData::WorkingList(const std::string &ownPackage, bool logSkipped) const {
    std::vector<CrossPackageNeed> list;
    if (!packageNeeds)
        return list;
    bool ownSkipped = false;
    for (const CrossPackageNeed &e : *packageNeeds) {
        // Only the first own entry is dropped, and before the name test, so it is not logged.
        // Positions shift past it: from A, own, B the result is A, B, with B at 1 instead of 2.
        if (!ownSkipped && e.package_name == ownPackage) {
            ownSkipped = true;
            continue;
        }
        if (!CrossGameDefines::IsSafeGameName(e.game_name)) {
            if (logSkipped)
                engine::Debug::LogErrorf("Cross-promotion: skipped the game named \"{}\": not a safe file name",
                                         e.game_name);
            continue;
        }
        list.push_back(e);
    }
    return list;
}

bool CrossIOHelper::SetData(const fs::path &file, const std::string &text) {
    // The folder is made first, so a first launch can write. A failure is logged as well as
    // returned, and the callers here ignore the result.
    if (!CreateDirectory(file.parent_path()))
        return false;
    if (engine::Status ok = engine::FileIO::WriteTextAtomic(file, text); !ok) {
        engine::Debug::LogError(ok.Error());
        return false;
    }
    return true;
}

std::optional<std::string> CrossIOHelper::GetData(const fs::path &file) {
    if (!FileExists(file))
        return std::nullopt;
    engine::Result<std::string> text = engine::FileIO::ReadText(file);
    if (!text)
        return std::nullopt;
    return text.Value();
}

bool CrossIOHelper::FileExists(const fs::path &file) {
    // The error_code overload gives false on failure instead of throwing; a folder of this name is
    // false too.
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

bool CrossIOHelper::DirectoryExists(const fs::path &folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec);
}

bool CrossIOHelper::CreateDirectory(const fs::path &folder) {
    if (engine::Status ok = engine::FileIO::EnsureDirectory(folder); !ok) {
        engine::Debug::LogError(ok.Error());
        return false;
    }
    return true;
}

void CrossSaveManager::Awake() {
    CrossIOHelper::CreateDirectory(CrossGameDefines::SAVEDATA_DIRECTORY());
    const fs::path file = CrossGameDefines::SAVEDATA_FILENAME();
    // Written only when there is no file, so a saved record is not replaced by an empty one.
    if (!CrossIOHelper::FileExists(file))
        CrossIOHelper::SetData(file, CrossSaveData::GetDefaultSaveData().ToJson());
}

// The flag is ignored, so pausing and coming back both save.
void CrossSaveManager::OnApplicationPause(bool) { Save(); }

void CrossSaveManager::OnApplicationQuit() { Save(); }

// If nothing has used the record yet, Instance loads it here first, so a usable file is written
// back with its own content rather than emptied.
void CrossSaveManager::Save() {
    CrossIOHelper::SetData(CrossGameDefines::SAVEDATA_FILENAME(), CrossSaveData::Instance().ToJson());
}

} // namespace game
