// Loading and replacing scenes at run time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

/// Progress of an asynchronous scene load.
class AsyncOperation {
  public:
    /// 0 until loading starts, 0.9 while held back by allowSceneActivation, 1 when done.
    float progress() const { return progress_; }
    /// True once the scene is active, or at once when the scene does not exist (see failed()).
    bool isDone() const { return done_; }
    /// True when the load was refused because the scene does not exist; the old scene stayed.
    bool failed() const { return failed_; }
    /// When false, the load stops at 0.9 until set true.
    bool allowSceneActivation = true;
    /// Called once when done.
    std::function<void(AsyncOperation &)> completed;

  private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int readyFrame_ = 0;
};

/// Scenes at run time: the active scene, the persistent scene and loads that replace the active scene whole.
class SceneManager {
  public:
    /// Builds the objects of a named scene into `into` (which is already the active scene); false when there is no
    /// such scene. The scene area installs the one that reads scene files.
    using SceneBuilder = std::function<bool(const std::string &name, Scene &into)>;

    /// The active scene (new objects go here).
    static Scene &GetActiveScene();
    /// The persistent scene ("DontDestroyOnLoad").
    static Scene &PersistentScene();
    /// Every loaded scene in load order, the persistent one last.
    static std::vector<Scene *> GetLoadedScenes();

    /// Replaces the active scene at the end of this frame: every object of the old scene (persistent ones aside)
    /// gets OnDisable/OnDestroy, then the new scene is built and its objects get Awake/OnEnable, all before any Start.
    static void LoadScene(const std::string &name);
    /// Like LoadScene, but loading spreads over frames; progress holds at 0.9 while allowSceneActivation is false.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string &name);
    /// Replaces the active scene with an empty one at once (tests and tools); returns it.
    static Scene &CreateEmptyScene(const std::string &name);
    /// True while a load waits for the end of a frame.
    static bool IsLoadPending();

    /// Installs the scene builder.
    static void SetSceneBuilder(SceneBuilder builder);
    /// Tells whether a named scene exists; asked before a load replaces anything.
    using SceneExists = std::function<bool(const std::string &name)>;
    /// Installs the existence test: a load of a scene it denies is refused with one error line and the current
    /// scene stays whole. Without one, every load goes ahead.
    static void SetSceneExists(SceneExists exists);

    /// Adds a callback run after a loaded scene's Awakes and OnEnables (before its Starts); returns an id.
    static int AddSceneLoaded(std::function<void(Scene &)> callback);
    static void RemoveSceneLoaded(int id);

    /// Adds a handler run by UnloadUnusedAssets (resource caches register here); returns an id.
    static int AddUnloadUnusedAssetsHandler(std::function<void()> handler);
    static void RemoveUnloadUnusedAssetsHandler(int id);
    /// Asks every resource cache to drop what nothing uses.
    static void UnloadUnusedAssets();

    /// Runs the pending loads that are due; called by the frame loop at the end of a frame.
    static void ProcessPendingLoads();
    /// Destroys every scene and starts over with one empty active scene; called by Engine::Reset.
    static void ResetAll();
};

} // namespace engine
