// Loads resources shipped with the game for the panel framework and the sound service.
#pragma once
#include "engine/resources/Resources.h"
#include <string_view>

namespace game {

/// Static resource loader.
class AssetManager {
  public:
    /// The resource of kind T at `path`; none, without a report, for an empty path or a path without a resource.
    template <class T> static engine::ResourceHandle<T> LoadAssetsFormResource(std::string_view path) {
        if (path.empty() || !engine::Resources::Exists<T>(path))
            return {};
        return engine::Resources::Load<T>(path);
    }
};

} // namespace game
