// A loaded scene: a name and the root objects it owns.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A scene of objects. The persistent scene holds the objects kept across loads.
class Scene {
  public:
    explicit Scene(std::string name, bool persistent = false);
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    /// The scene's name.
    const std::string &name() const { return name_; }
    /// Unique handle of this scene for the run.
    int handle() const { return handle_; }
    /// True for the persistent scene (objects kept with DontDestroyOnLoad).
    bool isPersistent() const { return persistent_; }
    /// True while loaded (false once replaced).
    bool isLoaded() const { return loaded_; }
    /// True while its objects are being built (their lifecycle waits for the end of the build).
    bool isBuilding() const { return building_; }
    /// The root objects in order.
    std::vector<GameObject *> GetRootGameObjects() const { return roots_; }
    /// Number of root objects.
    int rootCount() const { return static_cast<int>(roots_.size()); }

  private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Lifecycle;
    friend class SceneActivation;

    std::string name_;
    int handle_;
    bool persistent_;
    bool loaded_ = true;
    bool building_ = false;
    std::vector<GameObject *> roots_;
};

} // namespace engine
