// Loading of content by path (without extension) through loaders registered per type, with a cache.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

/// The file a loader reads: the resource path asked for and the file found for it.
struct ResourceSource {
    /// Resource path without extension, e.g. "Prefabs/UI/StagePanel".
    std::string path;
    /// The file on disk.
    std::filesystem::path file;
    /// The file's bytes; throws std::runtime_error when it cannot be read.
    std::string ReadBytes() const;
};

/// A failed load: the loader throws it (or any std::exception) and Resources logs it with the file.
class ResourceLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Handle a load gives: a weak Ref for engine objects (templates), a shared pointer for every other asset.
template <class T> using ResourceHandle = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, std::shared_ptr<T>>;

/// Content by path: `Resources::Load<TextAsset>("Datas/EnemyData")`. Paths use '/', have no extension and may be
/// UTF-8 (Chinese included). Results are cached by type and path; a missing resource gives an empty handle and logs
/// one line per path. Main thread only.
class Resources {
  public:
    /// Turns a file into an asset of type T; throws on bad content.
    template <class T> using Loader = std::function<ResourceHandle<T>(const ResourceSource &)>;

    /// Registers the loader of type T for files with these extensions (".json", tried in order; replaces an earlier
    /// loader of T).
    template <class T> static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        RegisterErased(typeid(T), ShortTypeName(typeid(T)), std::move(extensions),
                       [loader = std::move(loader)](const ResourceSource &src) -> Erased {
                           Erased e;
                           auto handle = loader(src);
                           if constexpr (std::is_base_of_v<Object, T>) {
                               e.object = Ref<Object>(handle.Get());
                           } else {
                               e.asset = std::static_pointer_cast<void>(handle);
                           }
                           return e;
                       });
    }

    /// The asset of type T at `path`, or an empty handle. A component type loads the template at `path` and gives
    /// its root's component of that type.
    template <class T> static ResourceHandle<T> Load(std::string_view path) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return LoadComponent<T>(path);
        } else {
            Erased e = LoadErased(typeid(T), path);
            if constexpr (std::is_base_of_v<Object, T>) {
                return Ref<T>(dynamic_cast<T *>(e.object.Get()));
            } else {
                return std::static_pointer_cast<T>(e.asset);
            }
        }
    }

    /// Every asset of type T whose file lies in `folder` or below it, ordered by path.
    template <class T> static std::vector<ResourceHandle<T>> LoadAll(std::string_view folder) {
        std::vector<ResourceHandle<T>> out;
        for (const std::string &path : ListPaths(typeid(T), folder)) {
            if (auto h = Load<T>(path))
                out.push_back(h);
        }
        return out;
    }

    /// True when a file exists for this type and path (nothing is loaded).
    template <class T> static bool Exists(std::string_view path) { return !FindFile(typeid(T), path).empty(); }

    /// The path an asset was loaded from, or empty (for writing references back).
    static std::string PathOf(const void *asset);

    /// The content folder (default: the shipped content folder of the build). A file the build made for its own
    /// keys (build::kBuiltContentDir) is found before the content folder's one of the same path.
    static const std::filesystem::path &Root();
    /// Changes the content folder; empties the cache.
    static void SetRoot(std::filesystem::path root);
    /// Forgets every cached asset (templates are destroyed) and every remembered miss.
    static void ClearCache();
    /// Drops cached assets that nothing else holds.
    static void UnloadUnused();

    /// Type-erased storage (implementation).
    struct Erased {
        std::shared_ptr<void> asset;
        Ref<Object> object;
    };

  private:
    template <class T> static Ref<T> LoadComponent(std::string_view path);

    static std::string ShortTypeName(const std::type_info &type);
    static void RegisterErased(std::type_index type, std::string typeName, std::vector<std::string> extensions,
                               std::function<Erased(const ResourceSource &)> loader);
    static Erased LoadErased(std::type_index type, std::string_view path);
    static std::filesystem::path FindFile(std::type_index type, std::string_view path);
    static std::vector<std::string> ListPaths(std::type_index type, std::string_view folder);
    static GameObject *LoadTemplateRoot(std::string_view path);
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T> Ref<T> Resources::LoadComponent(std::string_view path) {
    GameObject *root = LoadTemplateRoot(path);
    return root ? Ref<T>(root->GetComponent<T>()) : Ref<T>();
}

} // namespace engine
