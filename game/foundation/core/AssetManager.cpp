/*
 * Reads zip archives whole into memory, keeps them by name in one process-wide state and hands out
 * their entries as shared pointers. A request for an asset splits the path, loads the archive's
 * dependencies as the manifest lists them, then the archive itself, and looks the entry up. A
 * loaded archive is not read again until it is unloaded. LoadManifest has to run before a load
 * that needs dependencies, since without a manifest an archive loads alone with a warning. The
 * routine forms put a one-frame wait before the same synchronous work.
 */
#include "game/foundation/core/AssetManager.h"

#include <set>

#include <fmt/format.h>
#include <zip.h>

#include "engine/core/Debug.h"
#include "engine/platform/media/ZipExtractor.h"

namespace game {

namespace {

// An absent folder or manifest means "not set yet", which differs from a manifest that was read
// and lists nothing.
struct ArchiveState {
    std::optional<std::string> folder;
    std::optional<std::map<std::string, std::vector<std::string>>> manifest;
    std::map<std::string, std::shared_ptr<AssetArchive>> loaded;
};

ArchiveState &State() {
    static ArchiveState state;
    return state;
}

// Carriage returns count as blanks because LoadManifest splits at "\n" alone; a line ending in
// "\r\n" would otherwise keep one at the end of its last dependency.
std::string Trim(std::string_view s) {
    const size_t from = s.find_first_not_of(" \t\r");
    if (from == std::string_view::npos)
        return {};
    const size_t to = s.find_last_not_of(" \t\r");
    return std::string(s.substr(from, to - from + 1));
}

/// An archive name stays inside the archive folder: no empty name, no "..", no leading "/" or "\".
bool SafeName(const std::string &name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' && name.front() != '\\';
}

/// Reads every file of a zip; none (logged) when the file is missing, is no zip or holds a bad entry.
std::shared_ptr<AssetArchive> ReadZip(const std::string &file, const std::string &name) {
    int error = 0;
    zip_t *zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!zip) {
        zip_error_t why;
        zip_error_init_with_code(&why, error);
        engine::Debug::LogError(
            fmt::format("AssetManager: cannot open archive {}: {}", file, zip_error_strerror(&why)));
        zip_error_fini(&why);
        return nullptr;
    }
    auto archive = std::make_shared<AssetArchive>();
    archive->name = name;
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name) {
            ok = false;
            break;
        }
        const std::string entry = st.name;
        if (!entry.empty() && entry.back() == '/')
            continue; // a folder
        // The declared size is tested before the buffer is sized from it, so an oversized entry
        // costs no allocation.
        if (!engine::ZipExtractor::CheckEntryName(entry) || st.size > AssetManager::kMaxEntryBytes) {
            engine::Debug::LogError(fmt::format("AssetManager: archive {} holds a bad entry \"{}\"", file, entry));
            ok = false;
            break;
        }
        auto asset = std::make_shared<ArchiveAsset>();
        asset->name = entry;
        asset->bytes.resize(static_cast<size_t>(st.size));
        zip_file_t *f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        const zip_int64_t read = f ? zip_fread(f, asset->bytes.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) {
            engine::Debug::LogError(fmt::format("AssetManager: cannot read \"{}\" from archive {}", entry, file));
            ok = false;
            break;
        }
        archive->assets[entry] = std::move(asset);
    }
    // The loop leaves by break, not return, so that each outcome reaches this call, which closes
    // the zip without writing to it. One bad entry then turns the whole archive into null.
    zip_discard(zip);
    return ok ? archive : nullptr;
}

bool LoadWithDependencies(const std::string &name, std::set<std::string> &inProgress) {
    ArchiveState &s = State();
    if (s.loaded.count(name)) {
        engine::Debug::Log("archive already loaded: " + name);
        return true;
    }
    // inProgress holds the names on the current path down the dependencies. With "a: b" and "b:
    // a", loading a enters b, which meets a again and gets false here; b ignores that and loads,
    // and then a loads.
    if (!inProgress.insert(name).second) {
        engine::Debug::LogError("AssetManager: archive " + name + " depends on itself; the cycle is broken here");
        return false;
    }
    if (!s.manifest)
        engine::Debug::LogWarning("AssetManager: no manifest loaded; " + name + " loads without its dependencies");
    else if (auto deps = s.manifest->find(name); deps != s.manifest->end()) {
        // The result is ignored on purpose of the flow: a dependency that fails does not stop the
        // archive that asked for it.
        for (const std::string &dep : deps->second)
            LoadWithDependencies(dep, inProgress);
    }
    // Taking the name off the path once its dependencies are done lets a second branch ask for the
    // same archive without being mistaken for a cycle.
    inProgress.erase(name);
    return AssetManager::LoadAssetBundle(name);
}

} // namespace

const std::string &AssetManager::defaultPath() {
    ArchiveState &s = State();
    if (!s.folder)
        s.folder = (engine::Resources::Root() / "ANDROID").string() + "/";
    return *s.folder;
}

const std::optional<std::map<std::string, std::vector<std::string>>> &AssetManager::manifests() {
    return State().manifest;
}

bool AssetManager::LoadManifest() {
    const std::string file = (engine::Resources::Root().string()) + kManifestArchive;
    std::shared_ptr<AssetArchive> archive = ReadZip(file, "ANDROID");
    if (!archive)
        return false;
    auto entry = archive->assets.find(kManifestEntry);
    if (entry == archive->assets.end()) {
        engine::Debug::LogError(fmt::format("AssetManager: {} holds no {}", file, kManifestEntry));
        return false;
    }
    std::map<std::string, std::vector<std::string>> deps;
    const std::string text(entry->second->bytes.begin(), entry->second->bytes.end());
    size_t from = 0;
    while (from <= text.size()) {
        size_t cut = text.find('\n', from);
        // The last line needs no newline: cut becomes the end of the text, and from then passes
        // the size, which ends the loop.
        if (cut == std::string::npos)
            cut = text.size();
        const std::string line = Trim(std::string_view(text).substr(from, cut - from));
        from = cut + 1;
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        // Without a colon, substr takes the whole line, so a bare name still gets an entry, with
        // no dependencies. Lines that repeat a name add to the same list.
        const std::string name = Trim(line.substr(0, colon));
        std::vector<std::string> &list = deps[name];
        if (colon == std::string::npos)
            continue;
        std::string_view rest = std::string_view(line).substr(colon + 1);
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string dep = Trim(rest.substr(0, comma));
            // Empty pieces are skipped: " b,, c," gives b and c.
            if (!dep.empty())
                list.push_back(dep);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    // The manifest is replaced only after the whole text is parsed, so a failed call leaves the
    // earlier one in place.
    State().manifest = std::move(deps);
    return true;
}

bool AssetManager::LoadAssetBundle(const std::string &name) {
    ArchiveState &s = State();
    if (s.loaded.count(name)) {
        engine::Debug::Log("archive already loaded: " + name);
        return true;
    }
    if (!SafeName(name)) {
        engine::Debug::LogError(fmt::format("AssetManager: \"{}\" is no archive name", name));
        return false;
    }
    std::shared_ptr<AssetArchive> archive = ReadZip(defaultPath() + name, name);
    if (!archive)
        return false;
    s.loaded[name] = std::move(archive);
    return true;
}

bool AssetManager::LoadAssetBundleWithDependencies(const std::string &name) {
    std::set<std::string> inProgress;
    return LoadWithDependencies(name, inProgress);
}

std::shared_ptr<const ArchiveAsset> AssetManager::LoadAsset(std::string_view path) {
    // Only the first slash splits: "ui/icons/a.png" means entry "icons/a.png" of archive "ui". A
    // path without a slash has no asset part, so it loads nothing and goes straight to the log
    // line.
    const size_t slash = path.find('/');
    const std::string archive(path.substr(0, slash));
    const std::string asset(slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1));
    if (!asset.empty() && LoadAssetBundleWithDependencies(archive)) {
        // at() finds the archive because a true result above means the table holds it.
        const AssetArchive &loaded = *State().loaded.at(archive);
        if (auto it = loaded.assets.find(asset); it != loaded.assets.end())
            return it->second;
    }
    engine::Debug::Log("该资源不存在 : " + asset);
    return nullptr;
}

std::vector<std::shared_ptr<const ArchiveAsset>> AssetManager::LoadAllAssets(const std::string &name) {
    std::vector<std::shared_ptr<const ArchiveAsset>> all;
    if (!LoadAssetBundleWithDependencies(name))
        return all;
    for (const auto &[entry, asset] : State().loaded.at(name)->assets)
        all.push_back(asset);
    return all;
}

// The table keeps ownership, so the pointer is good only until the archive is unloaded or the
// state is reset.
const AssetArchive *AssetManager::LoadedArchive(const std::string &name) {
    auto it = State().loaded.find(name);
    return it == State().loaded.end() ? nullptr : it->second.get();
}

// Only the named archive goes; dependencies that were loaded for it stay in the table.
void AssetManager::UnloadAssetBundle(const std::string &name, bool destroyAssets) {
    auto it = State().loaded.find(name);
    if (it == State().loaded.end())
        return;
    if (destroyAssets)
        it->second->assets.clear();
    State().loaded.erase(it);
}

void AssetManager::UnloadAll(bool destroyAssets) {
    if (destroyAssets) {
        for (auto &[name, archive] : State().loaded)
            archive->assets.clear();
    }
    State().loaded.clear();
}

// References obtained from defaultPath end here, because the stored string is destroyed; the next
// call works the folder out again.
void AssetManager::ResetArchives() { State() = ArchiveState{}; }

// The name is taken by value because it must survive the wait, by which time the caller's string
// may be gone. The load's result is dropped; LoadedArchive shows whether it worked.
engine::Routine AssetManager::LoadAssetBundleAsync(std::string name) {
    co_await engine::NextFrame{};
    LoadAssetBundleWithDependencies(name);
}

engine::Routine AssetManager::LoadAssetAsync(std::string path,
                                             std::function<void(std::shared_ptr<const ArchiveAsset>)> done) {
    co_await engine::NextFrame{};
    auto asset = LoadAsset(path);
    // The callback also runs after a failed load, with a null asset.
    if (done)
        done(std::move(asset));
}

engine::Routine
AssetManager::LoadAllAssetsAsync(std::string name,
                                 std::function<void(std::vector<std::shared_ptr<const ArchiveAsset>>)> done) {
    co_await engine::NextFrame{};
    auto all = LoadAllAssets(name);
    if (done)
        done(std::move(all));
}

} // namespace game
