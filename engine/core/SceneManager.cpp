#include "engine/core/SceneManager.h"

#include <deque>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace engine {
namespace {

// Progress an asynchronous load reports while its activation is held back.
constexpr float kHeldProgress = 0.9f;
constexpr const char *kPersistentSceneName = "DontDestroyOnLoad";
// Sweeps of a reset over every scene; each takes one more generation of objects made by OnDestroy callbacks.
constexpr int kResetPasses = 16;

struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op; // null for a synchronous load
};

struct State {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene *active = nullptr;
    std::deque<PendingLoad> pending;
    SceneManager::SceneBuilder builder;
    SceneManager::SceneExists exists;
    std::map<int, std::function<void(Scene &)>> loaded;
    std::map<int, std::function<void()>> unloadHandlers;
    int nextId = 1;
};

// Never freed: objects alive at exit must not reach state that static destruction already took down.
State &S() {
    static State *state = new State;
    return *state;
}

void EnsureScenes() {
    State &s = S();
    if (!s.persistent)
        s.persistent = std::make_unique<Scene>(kPersistentSceneName, true);
    if (!s.active) {
        s.scenes.push_back(std::make_unique<Scene>("Untitled"));
        s.active = s.scenes.back().get();
    }
}

} // namespace

// Activation of a loaded scene, shared by both kinds of load.
class SceneActivation {
  public:
    // Destroys every non-persistent scene and makes a new empty active one.
    static Scene &ReplaceScenes(const std::string &name) {
        State &s = S();
        EnsureScenes();
        auto old = std::move(s.scenes);
        s.scenes.clear();
        s.active = nullptr;
        // While the old objects go, new objects land in the scene being replaced (and go with it).
        for (auto &scene : old) {
            s.active = scene.get();
            Lifecycle::DestroySceneObjects(*scene);
            scene->loaded_ = false;
        }
        old.clear();
        s.scenes.push_back(std::make_unique<Scene>(name));
        s.active = s.scenes.back().get();
        return *s.active;
    }

    static void Activate(const std::string &name) {
        State &s = S();
        Scene &scene = ReplaceScenes(name);
        if (s.builder) {
            scene.building_ = true;
            bool ok = false;
            try {
                ok = s.builder(name, scene);
            } catch (const std::exception &e) {
                Debug::LogErrorf("Scene '{}' failed to build: {}", name, e.what());
            }
            scene.building_ = false;
            if (!ok)
                Debug::LogErrorf("Scene '{}' couldn't be loaded", name);
        }
        // Every Awake and OnEnable of the new scene, in execution order, before any Start.
        auto roots = scene.GetRootGameObjects();
        if (!roots.empty())
            Lifecycle::Refresh(roots);
        auto callbacks = s.loaded;
        for (auto &[id, cb] : callbacks) {
            try {
                cb(scene);
            } catch (const std::exception &e) {
                Debug::LogErrorf("sceneLoaded callback for '{}' failed: {}", name, e.what());
            }
        }
    }
};

Scene &SceneManager::GetActiveScene() {
    EnsureScenes();
    return *S().active;
}

Scene &SceneManager::PersistentScene() {
    EnsureScenes();
    return *S().persistent;
}

std::vector<Scene *> SceneManager::GetLoadedScenes() {
    EnsureScenes();
    std::vector<Scene *> out;
    for (auto &scene : S().scenes)
        out.push_back(scene.get());
    out.push_back(S().persistent.get());
    return out;
}

namespace {
// A load of a scene that does not exist would tear the current one down for nothing.
bool Refused(const std::string &name) {
    const auto &exists = S().exists;
    if (!exists || exists(name))
        return false;
    Debug::LogErrorf("Scene '{}' does not exist; the current scene stays", name);
    return true;
}
} // namespace

void SceneManager::LoadScene(const std::string &name) {
    if (Refused(name))
        return;
    S().pending.push_back({name, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string &name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (Refused(name)) {
        op->done_ = true;
        op->failed_ = true;
        return op;
    }
    S().pending.push_back({name, op});
    return op;
}

void SceneManager::SetSceneExists(SceneExists exists) { S().exists = std::move(exists); }

Scene &SceneManager::CreateEmptyScene(const std::string &name) { return SceneActivation::ReplaceScenes(name); }

bool SceneManager::IsLoadPending() { return !S().pending.empty(); }

void SceneManager::SetSceneBuilder(SceneBuilder builder) { S().builder = std::move(builder); }

int SceneManager::AddSceneLoaded(std::function<void(Scene &)> callback) {
    int id = S().nextId++;
    S().loaded[id] = std::move(callback);
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) { S().loaded.erase(id); }

int SceneManager::AddUnloadUnusedAssetsHandler(std::function<void()> handler) {
    int id = S().nextId++;
    S().unloadHandlers[id] = std::move(handler);
    return id;
}

void SceneManager::RemoveUnloadUnusedAssetsHandler(int id) { S().unloadHandlers.erase(id); }

void SceneManager::UnloadUnusedAssets() {
    auto handlers = S().unloadHandlers;
    for (auto &[id, h] : handlers) {
        try {
            h();
        } catch (const std::exception &e) {
            Debug::LogErrorf("UnloadUnusedAssets handler failed: {}", e.what());
        }
    }
}

void SceneManager::ProcessPendingLoads() {
    State &s = S();
    // Loads run in the order asked; an asynchronous load held at 0.9 holds back the ones behind it. A load asked
    // for while a scene activates (in Awake or a sceneLoaded callback) waits for the next frame.
    for (size_t count = s.pending.size(); count > 0 && !s.pending.empty(); --count) {
        PendingLoad load = s.pending.front();
        if (load.op) {
            load.op->progress_ = std::max(load.op->progress_, kHeldProgress);
            if (!load.op->allowSceneActivation)
                return;
        }
        s.pending.pop_front();
        SceneActivation::Activate(load.name);
        if (load.op) {
            load.op->progress_ = 1.0f;
            load.op->done_ = true;
            if (load.op->completed) {
                try {
                    load.op->completed(*load.op);
                } catch (const std::exception &e) {
                    Debug::LogErrorf("Scene load completion for '{}' failed: {}", load.name, e.what());
                }
            }
        }
    }
}

void SceneManager::ResetAll() {
    State &s = S();
    EnsureScenes();
    // OnDestroy callbacks may make objects anywhere (the active scene, the persistent one, under a dying object);
    // sweep every scene until none holds an object, so each one gets its OnDestroy before the scenes are freed.
    for (int pass = 0; pass < kResetPasses; ++pass) {
        SceneActivation::ReplaceScenes("Untitled");
        Scene *fresh = s.active;
        // While the persistent objects go, new objects land beside them and go with them.
        s.active = s.persistent.get();
        Lifecycle::DestroySceneObjects(*s.persistent);
        s.active = fresh;
        if (s.persistent->roots_.empty() && fresh->roots_.empty())
            break;
    }
    s.pending.clear();
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
    s.loaded.clear();
    EnsureScenes();
}

} // namespace engine
