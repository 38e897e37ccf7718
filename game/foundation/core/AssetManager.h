// Loads resources shipped with the game for the panel framework and the sound service, and packed resource archives
// (zip files) with their dependencies.
#pragma once
#include "engine/core/Routine.h"
#include "engine/resources/Resources.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One file of a resource archive: its name inside the archive and its bytes.
struct ArchiveAsset {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

/// A loaded resource archive: the files of one zip, read whole.
struct AssetArchive {
    std::string name;
    std::map<std::string, std::shared_ptr<const ArchiveAsset>> assets;
};

/// Static resource loader.
class AssetManager {
  public:
    /// The resource of kind T at `path`; none, without a report, for an empty path or a path without a resource.
    template <class T> static engine::ResourceHandle<T> LoadAssetsFormResource(std::string_view path) {
        if (path.empty() || !engine::Resources::Exists<T>(path))
            return {};
        return engine::Resources::Load<T>(path);
    }

    // ---- archives (nothing in the game loads one yet) ----

    /// The manifest archive's name and the entry in it that lists each archive's direct dependencies, one line per
    /// archive: "name: dependency, dependency".
    static constexpr const char *kManifestArchive = "/ANDROID/ANDROID";
    static constexpr const char *kManifestEntry = "AssetBundleManifest";
    /// Most bytes one archive entry may hold.
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{256} << 20;

    /// The folder of the archives: the game's shipped content folder + "/ANDROID/" (set at first use).
    static const std::string &defaultPath();
    /// Direct dependencies by archive name, in the manifest's order; absent until LoadManifest succeeded.
    static const std::optional<std::map<std::string, std::vector<std::string>>> &manifests();

    /// Loads the manifest from the archive kManifestArchive of the content folder; false (logged) when it cannot.
    static bool LoadManifest();
    /// Loads one archive by name (a name already loaded is logged and kept); false when it could not be loaded.
    static bool LoadAssetBundle(const std::string &name);
    /// Loads an archive after its dependencies, depth first; a dependency cycle is logged and broken.
    static bool LoadAssetBundleWithDependencies(const std::string &name);
    /// The asset "archive/asset", its archive loaded with dependencies; none (logged "该资源不存在 : ") otherwise.
    static std::shared_ptr<const ArchiveAsset> LoadAsset(std::string_view path);
    /// Every asset of an archive (loaded with dependencies), in name order; empty when there are none.
    static std::vector<std::shared_ptr<const ArchiveAsset>> LoadAllAssets(const std::string &name);
    /// The loaded archive of this name, or null.
    static const AssetArchive *LoadedArchive(const std::string &name);
    /// Forgets one archive (or every one). `destroyAssets` drops the assets handed out too: they are shared, so a
    /// caller that still holds one keeps it either way.
    static void UnloadAssetBundle(const std::string &name, bool destroyAssets = false);
    static void UnloadAll(bool destroyAssets = false);
    /// Forgets the archives, the manifest and the folder (tests; the content folder may change between them).
    static void ResetArchives();

    /// Routine forms: each waits a frame, does the same as the call above, then hands over what it got.
    static engine::Routine LoadAssetBundleAsync(std::string name);
    static engine::Routine LoadAssetAsync(std::string path,
                                          std::function<void(std::shared_ptr<const ArchiveAsset>)> done);
    static engine::Routine
    LoadAllAssetsAsync(std::string name, std::function<void(std::vector<std::shared_ptr<const ArchiveAsset>>)> done);
};

} // namespace game
