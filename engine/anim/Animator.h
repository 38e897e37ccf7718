// The animator component: plays a controller on its object, calls event methods by name, and can pose child bones.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorRuntime.h"
#include "engine/core/Behaviour.h"

namespace engine {

/// Which clock advances an animator.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// Plays an AnimatorController on its GameObject. Stepped in the animators phase (after tweens, before LateUpdate)
/// while enabled and active; animation events reach the object's message handlers (Component::RegisterMessage).
class Animator : public Behaviour {
  public:
    const char *TypeName() const override { return "Animator"; }

    /// Loads controllers by resource path (set by whoever owns the resources; until then paths fail with a log line).
    using ControllerLoader = std::function<std::shared_ptr<const AnimatorController>(const std::string &path)>;
    static void SetControllerLoader(ControllerLoader loader);

    /// Plays a controller (states and parameters restart at their defaults).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// Plays an override controller.
    void SetOverrideController(std::shared_ptr<const AnimatorOverrideController> overrides);
    /// Loads and plays the controller at a resource path; false (logged) when it cannot be loaded.
    bool SetControllerPath(const std::string &path);
    /// The resource path of the controller, if it came from one.
    const std::string &controllerPath() const { return controllerPath_; }
    /// The controller being played.
    const std::shared_ptr<const AnimatorController> &controller() const { return runtime_.controller(); }

    void SetTrigger(std::string_view name) { runtime_.SetTrigger(name); }
    void ResetTrigger(std::string_view name) { runtime_.ResetTrigger(name); }
    void SetBool(std::string_view name, bool v) { runtime_.SetBool(name, v); }
    void SetFloat(std::string_view name, float v) { runtime_.SetFloat(name, v); }
    void SetInteger(std::string_view name, int v) { runtime_.SetInteger(name, v); }
    bool GetBool(std::string_view name) const { return runtime_.GetBool(name); }
    float GetFloat(std::string_view name) const { return runtime_.GetFloat(name); }
    int GetInteger(std::string_view name) const { return runtime_.GetInteger(name); }
    /// Playback speed of every layer.
    float speed() const { return runtime_.speed; }
    void SetSpeed(float s) { runtime_.speed = s; }
    /// Jumps to a state (see AnimatorRuntime::Play).
    void Play(std::string_view state, int layer = 0, float normalizedTime = AnimatorRuntime::kKeepTime) {
        runtime_.Play(state, layer, normalizedTime);
    }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const {
        return runtime_.GetCurrentAnimatorStateInfo(layer);
    }
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const { return runtime_.GetNextAnimatorStateInfo(layer); }
    bool IsInTransition(int layer) const { return runtime_.IsInTransition(layer); }
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const {
        return runtime_.GetAnimatorTransitionInfo(layer);
    }
    /// Back to the controller's default states and parameter values.
    void Rebind() { runtime_.Rebind(); }

    /// The state machine itself.
    AnimatorRuntime &runtime() { return runtime_; }
    const AnimatorRuntime &runtime() const { return runtime_; }

    /// Game time or real time.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// When set, each step writes the sampled clip tracks onto the child transforms they name (off headless).
    bool applyTracks = false;
    /// When false (the default) disabling the animator (or its object) puts states and parameters back to the
    /// controller's defaults, so an object shown again starts fresh.
    bool keepStateOnDisable = false;

    /// Advances this animator by dt seconds now (the phase hook calls this for every live animator).
    void Step(float dt);

    /// Adds the animators-phase hook (call once after Engine::Reset; a second call replaces the first).
    static int InstallHook();
    /// Steps every enabled animator of active objects by the game or real frame time.
    static void UpdateAll(float deltaTime, float unscaledDeltaTime);

    /// Fields of scene files and clones: "controller" ({"res": path}), "applyTracks", "keepStateOnDisable",
    /// "speed". A controller given in code (SetController) is not a field and is not cloned.
    template <class F> void Fields(F &f) {
        f("controller", controllerAsset_);
        f("applyTracks", applyTracks);
        f("keepStateOnDisable", keepStateOnDisable);
        f("speed", runtime_.speed);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Dispatch(const AnimationEvent &e);
    void Unlist();
    void ApplyPose();
    /// Finds the bone of every pose entry (a path below the animated object; "" is the object itself).
    void LinkBones(const std::vector<PoseEntry> &pose);

    // The bone a pose entry moves; a position entry also carries the rotation entry of the same bone, so a bone
    // that both moves and turns changes once.
    struct BoneLink {
        Ref<Transform> bone;
        int rotation = -1;
        bool withPosition = false;
    };

    AnimatorRuntime runtime_;
    // Linked for one pose layout; they hold while no parent link, sibling order or name changed anywhere.
    std::vector<BoneLink> links_;
    uint64_t linksLayout_ = ~uint64_t{0};
    uint64_t linksParents_ = ~uint64_t{0};
    uint64_t linksNames_ = ~uint64_t{0};
    // Bones found by path, kept while no parent link, sibling order or name changes anywhere.
    struct FoundBone {
        std::string path;
        Ref<Transform> bone;
    };
    std::vector<FoundBone> found_;
    uint64_t foundParents_ = ~uint64_t{0};
    uint64_t foundNames_ = ~uint64_t{0};
    std::string controllerPath_;
    std::shared_ptr<AnimatorController> controllerAsset_;
};

} // namespace engine
