/*
 * Finds, loads and caches content by type and by a path written without its extension. A load
 * looks in the cache first, then checks the path, searches the folders for a file with one of the
 * type's extensions, and passes it to the loader registered for that type. Results and failures
 * are both remembered, so a path that failed is not searched for again until the cache is cleared
 * or the type gets a new loader. All functions share one state object, which is made on first use
 * along with the built-in loaders. None of them takes a lock, so callers must keep them from
 * overlapping.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonDepth.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/TextAsset.h"

namespace engine {

namespace {

struct LoaderEntry {
    std::string typeName;
    // Order matters: FindFile tries them from first to last, and the first file that exists wins.
    std::vector<std::string> extensions;
    // Reports failure by throwing a std::exception, which LoadErased turns into a log line and a
    // remembered miss.
    std::function<Resources::Erased(const ResourceSource &)> load;
};

// An empty value with missing set is a remembered failure. An empty value without it is typically
// a template that has since been destroyed, and is loaded again.
struct CacheEntry {
    Resources::Erased value;
    bool missing = false;
};

struct State {
    std::filesystem::path root = build::kContentDir;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key because one path can be cached as several types: "a/b" with a
    // .json file loads both as TextAsset and as JsonDocument.
    std::map<std::pair<std::type_index, std::string>, CacheEntry> cache;
    std::unordered_map<const void *, std::string> pathOf;
    /// Templates by address, with a handle that tells whether the address still means that template.
    std::unordered_map<const void *, std::pair<Ref<Object>, std::string>> objectPathOf;
    std::set<std::string> reported;
    /// Whether the build's content folder has each folder asked about: it holds a few files, and a look-up of
    /// every asset there first would cost a failed file check for each of the hundreds a start loads.
    std::unordered_map<std::string, bool> builtFolders;
};

void RegisterBuiltIns();

State &S() {
    // Lives for the whole run: assets may still be released during static destruction.
    static State *state = new State();
    static bool builtIns = false;
    if (!builtIns) {
        // Set before registering, because RegisterErased calls S() again and would otherwise start
        // the registration over without end.
        builtIns = true;
        RegisterBuiltIns();
    }
    return *state;
}

/// The file's name without folder and extension.
std::string StemOf(const std::string &path) {
    // Resource paths carry no extension, so only the folder has to be cut: "ui/menu" gives "menu".
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A resource path must stay inside the content folder: relative, no "." or ".." parts, no backslashes.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Running up to and including size() lets a trailing slash produce one last empty part, so
    // "ui/" is refused just like "ui//menu".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// LoadErased passes the resource path as the key, so a load that is repeated every frame logs
// once, until ClearCache empties the set.
void ReportOnce(const std::string &key, const std::string &line, LogLevel level) {
    if (!S().reported.insert(key).second)
        return;
    Debug::Write(level, line);
}

void RegisterBuiltIns() {
    Resources::RegisterLoader<TextAsset>(
        {".txt", ".csv", ".json", ".bytes", ".xml", ".html"},
        [](const ResourceSource &src) { return std::make_shared<TextAsset>(StemOf(src.path), src.ReadBytes()); });
    Resources::RegisterLoader<JsonDocument>({".json"}, [](const ResourceSource &src) {
        std::string bytes = src.ReadBytes();
        std::string_view text = TextAsset::WithoutByteOrderMark(bytes);
        bool tooDeep = false;
        nlohmann::ordered_json doc = ParseJsonBounded<nlohmann::ordered_json>(text, tooDeep);
        // Tested before is_discarded() so that too much nesting gets its own message instead of
        // passing for a syntax error.
        if (tooDeep)
            throw ResourceLoadError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        if (!doc.is_discarded())
            return std::make_shared<JsonDocument>(StemOf(src.path), std::move(doc));
        try {
            [[maybe_unused]] const auto again = nlohmann::ordered_json::parse(text); // for the parser's own reason
            throw ResourceLoadError("not valid JSON");
        } catch (const nlohmann::json::exception &e) {
            throw ResourceLoadError(std::string("not valid JSON: ") + e.what());
        }
    });
}

} // namespace

std::string ResourceSource::ReadBytes() const {
    // Straight into the string, sized from the file: a stream copy would pass every byte through a second buffer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ResourceLoadError("cannot be opened");
    struct stat info {};
    std::string bytes;
    // The size is only a first guess. The loop reads until read() returns 0, so a file that grows,
    // shrinks or reports size 0 still comes out whole.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t size = 0;
    for (;;) {
        char more[4096];
        // While there is room, bytes go straight to their place. Once size has reached
        // bytes.size(), they go through the small buffer and are appended. A 10-byte file takes
        // one read of 10, then one into the buffer that returns 0 and ends the loop.
        const bool room = size < bytes.size();
        const ssize_t n = room ? ::read(fd, bytes.data() + size, bytes.size() - size) : ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw ResourceLoadError("cannot be read");
        }
        if (n == 0)
            break;
        if (!room)
            bytes.append(more, static_cast<std::size_t>(n)); // the file grew, or tells no size
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts off the zero bytes left by resize() when the file turned out shorter than fstat said.
    bytes.resize(size);
    return bytes;
}

// For log lines: "engine::TextAsset" has its last "::" at 6, so the name starts at 8 and
// "TextAsset" remains.
std::string Resources::ShortTypeName(const std::type_info &type) {
    std::string name = DemangledTypeName(type);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Resources::RegisterErased(std::type_index type, std::string typeName, std::vector<std::string> extensions,
                               std::function<Erased(const ResourceSource &)> loader) {
    State &s = S();
    s.loaders[type] = LoaderEntry{std::move(typeName), std::move(extensions), std::move(loader)};
    // Assets of this type loaded by an earlier loader would now come out differently.
    std::erase_if(s.cache, [&](const auto &entry) { return entry.first.first == type; });
}

// Returns an empty path when the type has no loader, the path is refused or no file matches.
std::filesystem::path Resources::FindFile(std::type_index type, std::string_view path) {
    State &s = S();
    auto it = s.loaders.find(type);
    if (it == s.loaders.end() || !SafePath(path))
        return {};
    // What the build made for its own keys comes first: a copy left in the content folder by an older build may
    // be enciphered under other keys.
    const std::size_t slash = path.rfind('/');
    const std::string_view folderOfPath = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    // The answer is kept until ClearCache, so a folder added to the build's content later goes
    // unnoticed until then. A path without a slash asks about the top folder itself.
    auto built = s.builtFolders.find(std::string(folderOfPath));
    if (built == s.builtFolders.end()) {
        std::error_code ec;
        const bool exists =
            std::filesystem::is_directory(std::filesystem::path(build::kBuiltContentDir) / folderOfPath, ec);
        built = s.builtFolders.emplace(std::string(folderOfPath), exists).first;
    }
    const std::filesystem::path folders[] = {build::kBuiltContentDir, s.root};
    // Starts at 1, the content root, when the build has no such folder. The folder loop is the
    // outer one, so any extension found in the build's folder beats every extension in the root.
    for (std::size_t f = built->second ? 0 : 1; f < std::size(folders); ++f) {
        for (const auto &ext : it->second.extensions) {
            // The extension is appended as text, so dots in the name survive: "run.v2" with
            // ".json" becomes "run.v2.json".
            std::filesystem::path file = folders[f] / (std::string(path) + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                return file;
        }
    }
    return {};
}

Resources::Erased Resources::LoadErased(std::type_index type, std::string_view path) {
    State &s = S();
    std::string key(path);
    auto cached = s.cache.find({type, key});
    if (cached != s.cache.end()) {
        const CacheEntry &e = cached->second;
        // A remembered failure returns its empty value here, without touching the disk or the log.
        if (e.missing || e.value.asset || e.value.object)
            return e.value;
        // A cached template was destroyed (engine reset): load it again.
        s.cache.erase(cached);
    }
    auto loader = s.loaders.find(type);
    std::string typeName = loader != s.loaders.end() ? loader->second.typeName : std::string(type.name());
    if (loader == s.loaders.end()) {
        ReportOnce(key, "Resources.Load: no loader for " + typeName + " (\"" + key + "\")", LogLevel::Error);
        return {};
    }
    if (!SafePath(path)) {
        ReportOnce(key, "Resources.Load: refused path \"" + key + "\" (must stay inside the content folder)",
                   LogLevel::Error);
        s.cache[{type, key}] = CacheEntry{{}, true};
        return {};
    }
    std::filesystem::path file = FindFile(type, path);
    if (file.empty()) {
        ReportOnce(key, "Resources.Load: no " + typeName + " at \"" + key + "\"", LogLevel::Warning);
        s.cache[{type, key}] = CacheEntry{{}, true};
        return {};
    }
    Erased value;
    try {
        value = loader->second.load(ResourceSource{key, file});
    } catch (const std::exception &e) {
        // Errors of scene-file loaders already begin with the file.
        std::string what = e.what();
        // rfind with position 0 matches only at the very start, so this is a prefix test that
        // keeps the file name from appearing twice.
        std::string line = what.rfind(file.string(), 0) == 0 ? what : file.string() + ": " + what;
        ReportOnce(key, "Resources.Load: " + line, LogLevel::Error);
        s.cache[{type, key}] = CacheEntry{{}, true};
        return {};
    }
    if (value.asset)
        s.pathOf[value.asset.get()] = key;
    // The handle is stored beside the path so that PathOf can tell a living template from a reused
    // address.
    if (Object *obj = value.object.Get())
        s.objectPathOf[obj] = {value.object, key};
    s.cache[{type, key}] = CacheEntry{value, false};
    return value;
}

std::vector<std::string> Resources::ListPaths(std::type_index type, std::string_view folder) {
    State &s = S();
    std::vector<std::string> out;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end())
        return out;
    std::string prefix(folder);
    // SafePath would refuse the empty part after a trailing slash. A folder of "" or "/" ends up
    // empty and lists the whole root.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    if (!prefix.empty() && !SafePath(prefix))
        return out;
    std::filesystem::path dir = prefix.empty() ? s.root : s.root / prefix;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return out;
    // A set gives sorted paths without repeats: "a.txt" and "a.csv" are listed once, as "a".
    std::set<std::string> found;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        // Extensions may have several parts (".anim.json"): match the end of the file name.
        std::string rel = std::filesystem::relative(it->path(), s.root, ec).generic_string();
        for (const auto &ext : loader->second.extensions) {
            // The size test comes first because the unsigned subtraction would wrap for a name
            // shorter than the extension.
            if (rel.size() > ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0) {
                found.insert(rel.substr(0, rel.size() - ext.size()));
                break;
            }
        }
    }
    return {found.begin(), found.end()};
}

// Gives an empty string for an address that did not come from a load, or whose template has been
// destroyed.
std::string Resources::PathOf(const void *asset) {
    State &s = S();
    if (auto it = s.pathOf.find(asset); it != s.pathOf.end())
        return it->second;
    if (auto it = s.objectPathOf.find(asset); it != s.objectPathOf.end() && it->second.first)
        return it->second.second;
    return {};
}

const std::filesystem::path &Resources::Root() { return S().root; }

void Resources::SetRoot(std::filesystem::path root) {
    // Cached assets, remembered misses and reported paths all belong to the old root, so they go
    // before it changes.
    ClearCache();
    S().root = std::move(root);
}

void Resources::ClearCache() {
    State &s = S();
    // The entries are moved out and the maps emptied before any template is destroyed, so code
    // that runs during destruction cannot find a half-cleared cache. Loaders stay registered.
    auto cache = std::move(s.cache);
    s.cache.clear();
    s.pathOf.clear();
    s.objectPathOf.clear();
    s.reported.clear();
    s.builtFolders.clear();
    for (auto &[key, entry] : cache) {
        if (Object *obj = entry.value.object.Get())
            Object::DestroyImmediate(obj);
    }
}

void Resources::UnloadUnused() {
    State &s = S();
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        const auto &asset = it->second.value.asset;
        // A count of 1 means the cache holds the last reference. Templates and remembered misses
        // have no asset and stay.
        if (asset && asset.use_count() == 1) {
            // Must come before the cache entry is erased, which frees the asset. A leftover
            // address could later give this path to an unrelated object.
            s.pathOf.erase(asset.get());
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
}

// ClearCache destroys the templates it holds, so this plain pointer must not be kept across it or
// SetRoot.
GameObject *Resources::LoadTemplateRoot(std::string_view path) { return Load<GameObject>(path).Get(); }

} // namespace engine
