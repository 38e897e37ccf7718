// Internal to engine/core: the live behaviour lists, activation, pending starts and destruction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

class Scene;

/// The engine's bookkeeping of objects and behaviours; not for game code.
class Lifecycle {
  public:
    /// Makes a new object owned by the engine, a root of `scene`.
    static GameObject &NewObject(std::string name, Scene &scene, Transform *parent);
    /// Brings every behaviour below these roots in line with its effective activity (Awake, OnEnable, OnDisable),
    /// activations in execution order.
    static void Refresh(const std::vector<GameObject *> &roots);
    static void Refresh(GameObject &root) { Refresh(std::vector<GameObject *>{&root}); }
    /// Same for one behaviour.
    static void RefreshBehaviour(Behaviour &b);
    /// True while an object's lifecycle is held back (it is being built).
    static bool Suppressed(const GameObject &go);

    /// Frame phases.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    /// Calls `fn` on every live behaviour (application notifications).
    static void ForEachLive(const char *what, const std::function<void(Behaviour &)> &fn);

    /// Destruction.
    static void QueueDestroy(Object *obj, float delay);
    static void ProcessDestroys();
    static void DestroyNow(Object *obj);
    /// Drops every reference the frame keeps to a behaviour being freed (no callbacks).
    static void Forget(Behaviour &b);
    /// Takes a live behaviour out of the frame: its routines stop and OnDisable runs.
    static void GoDark(Behaviour &b);
    /// Marks a behaviour destroyed: routines and delayed calls go, OnDestroy runs when it was awoken.
    static void TearDown(Behaviour &b);
    /// Destroys every root of a scene now.
    static void DestroySceneObjects(Scene &scene);

    /// BuildScope support.
    static void BeginBuild();
    static void EndBuild();

    /// Runs `fn`; logs an exception as "<what> of <type> on '<name>': <message>".
    static void Call(Component &c, const char *what, const std::function<void()> &fn);
    template <class F> static void CallFast(Component &b, const char *what, F &&fn) {
        try {
            fn();
        } catch (const std::exception &e) {
            LogFailure(b, what, e.what());
        } catch (...) {
            LogFailure(b, what, "unknown exception");
        }
    }
    static void LogFailure(Component &c, const char *what, const char *message);

    /// Forgets everything (objects must already be destroyed).
    static void ResetAll();
    /// Number of live behaviours (for tests and benchmarks).
    static size_t LiveCount();
    /// Grows whenever any behaviour goes live or dark (enabled, disabled, activated, deactivated, destroyed); never
    /// goes back, not even at a reset. Caches of what is live compare it.
    static uint64_t LiveChanges();

  private:
    /// One per-frame phase: `Method` on the live behaviours of list `callback`.
    template <void (Behaviour::*Method)()> static void RunPhase(int callback, const char *what);
};

} // namespace engine
