// Scene and template files (JSON under content/): building object trees from them and dumping trees back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/FieldContext.h"

namespace engine {

/// Reads and writes the object trees of scene files (content/Scenes/<name>.json) and template files (any other
/// .json loaded as a GameObject); the format is described in content/README.md. Building is all or nothing: on an
/// error nothing stays in the scene and a SceneFileError names the file, the object path and the field.
class SceneFile {
  public:
    /// Builds the roots of a scene document ({"objects": [...]}) into `scene`; returns them.
    static std::vector<GameObject *> BuildScene(const Json &document, const std::string &file, Scene &scene);
    /// Builds one object tree (a template document) under `parent`, or as a root of the active scene.
    static GameObject &BuildTree(const Json &node, const std::string &file, Transform *parent);

    /// Builds content/Scenes/<name>.json into `into`; false (and a logged error when the file is broken) on failure.
    static bool LoadScene(const std::string &name, Scene &into);
    /// The file of a scene name, empty for a name that cannot be a file name.
    static std::string ScenePath(const std::string &name);

    /// A tree as a template document, with local ids for references inside it (a debug dump; loadable again).
    static Json Dump(const GameObject &root);

    /// Installs the scene builder of SceneManager, the GameObject template loader of Resources and the cache release
    /// of UnloadUnusedAssets. Called by RegisterEngineTypes.
    static void Install();
    /// The inactive object under which loaded templates live, outside every loaded scene's active tree.
    static GameObject &TemplateHolder();
};

} // namespace engine
