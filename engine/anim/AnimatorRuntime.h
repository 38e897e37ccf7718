// The animator state machine on its own: parameters, states, transitions, events and the sampled pose.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

/// What is playing in a layer: a state's names, its time and its clip's facts.
struct AnimatorStateInfo {
    /// False for the next-state info outside a transition and for a bad layer.
    bool valid = false;
    std::string name;
    /// "Layer.state".
    std::string fullPath;
    std::string tag;
    /// Loops completed plus the fraction of the current one; grows past 1 (also when the clip does not loop).
    float normalizedTime = 0;
    /// Clip length in seconds.
    float length = 0;
    /// State speed.
    float speed = 1;
    /// Value of the speed-multiplier parameter (1 without one).
    float speedMultiplier = 1;
    bool loop = false;

    /// True for the short name or the full path.
    bool IsName(std::string_view n) const { return valid && (n == name || n == fullPath); }
    /// True for the state's tag.
    bool IsTag(std::string_view t) const { return valid && !tag.empty() && t == tag; }
};

/// The transition running in a layer.
struct AnimatorTransitionInfo {
    bool valid = false;
    /// "Layer.from -> Layer.to" ("AnyState -> Layer.to" for any-state transitions).
    std::string name;
    /// The name given in content, if any.
    std::string userName;
    /// Progress of the blend, 0 to 1.
    float normalizedTime = 0;
    /// Blend length in seconds.
    float duration = 0;
    bool anyState = false;

    /// True for the generated name or the user name.
    bool IsName(std::string_view n) const { return valid && (n == name || (!userName.empty() && n == userName)); }
    /// True for the user name.
    bool IsUserName(std::string_view n) const { return valid && !userName.empty() && n == userName; }
};

/// One entry of a pose: the value for one property of the transform at a path below the animated object.
struct PoseEntry {
    /// The track's path ("" for the object itself); it lives as long as the controller being played.
    const std::string *path = nullptr;
    TrackProperty property = TrackProperty::Position;
    /// The value for position and scale (0 for rotation).
    glm::vec3 vector{0.0f};
    /// The value for rotation (no turn for position and scale).
    glm::quat rotation{1, 0, 0, 0};
};

/// Runs a controller: SetTrigger/SetBool/SetFloat/SetInteger, Play, Update(dt), state and transition queries,
/// events through a callback and the current pose; usable without any scene object.
class AnimatorRuntime {
  public:
    /// Play's default time: keep the time when the state already plays, else start at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    AnimatorRuntime() = default;
    ~AnimatorRuntime() { *alive_ = false; }
    AnimatorRuntime(const AnimatorRuntime &) = delete;
    AnimatorRuntime &operator=(const AnimatorRuntime &) = delete;
    /// A runtime in the default states of a controller.
    explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> controller);

    /// Replaces the controller; parameters and states go back to their defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// Plays an override controller (its base, with its clips); states restart like SetController.
    void SetOverrideController(std::shared_ptr<const AnimatorOverrideController> overrides);
    /// The controller being played (the override's base when one is set).
    const std::shared_ptr<const AnimatorController> &controller() const { return controller_; }
    /// True when a controller is set.
    bool isInitialized() const { return controller_ != nullptr; }
    /// Back to default states and parameter values.
    void Rebind();

    /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(std::string_view name);
    /// Clears a trigger.
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    /// True while the trigger is set.
    bool GetTrigger(std::string_view name) const;
    /// True when the controller has a parameter of that name.
    bool HasParameter(std::string_view name) const;

    /// Playback speed multiplier for every layer.
    float speed = 1;

    /// Jumps to a state (short name or full path), cancelling any transition; see kKeepTime.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = kKeepTime);
    /// Advances time by dt seconds (times speed), runs the transitions and reports crossed events.
    void Update(float dt);

    /// The current state; during a transition, the source state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination state during a transition; an invalid info otherwise.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    /// True while a transition runs in the layer.
    bool IsInTransition(int layer) const;
    /// The running transition; an invalid info otherwise.
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    /// Number of layers.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Index of a layer by name, or -1.
    int GetLayerIndex(std::string_view name) const;
    /// True when the layer has a state of that name or path.
    bool HasState(int layer, std::string_view stateName) const;

    /// Receives every crossed animation event after the Update that crossed it.
    std::function<void(const AnimationEvent &)> onEvent;

    /// The pose now: every track of every layer's clips, blended across a running transition.
    std::vector<ClipSample> SamplePose() const;
    /// The same pose in buffers kept from call to call: no allocation and no key search while the same clips
    /// play. Valid until the next call or a controller change.
    const std::vector<PoseEntry> &Pose() const;
    /// Changes whenever the paths and properties of Pose's entries may have changed (other clips, a new
    /// controller); the same value means the same entries in the same order.
    uint64_t poseLayout() const { return poseLayout_; }

    /// Most loop cycles whose events one Update reports (a huge step on a tiny looping clip stays bounded).
    static constexpr int kMaxEventCycles = 1000;

  private:
    struct StateRun {
        int state = -1;
        double time = 0;
        double previous = 0;
        // Events at the very start time fire on the first Update after entering.
        bool fresh = true;
    };
    // What a layer's transition check reads besides the clip times: the parameters' revision, its states and its
    // blend (the blend's states only while there is one).
    struct CheckInputs {
        uint64_t values = 0;
        int current = -1;
        bool blend = false;
        int next = -1;
        int from = -1;
        int index = -1;
        bool operator==(const CheckInputs &) const = default;
    };
    struct LayerRun {
        StateRun current;
        StateRun next;
        bool inTransition = false;
        // Source state index of the transition, or -1 for any-state.
        int transitionFrom = -1;
        int transitionIndex = -1;
        double transitionElapsed = 0;
        double transitionDuration = 0;
        // What the last transition check found nothing in: while the parameters, the states and the blend stay
        // as they were and no transition it tested waits on an exit time, checking again finds nothing either.
        bool settled = false;
        CheckInputs checked;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    int Param(std::string_view name, AnimatorParameterType type, const char *op) const;
    void SetBoolean(std::string_view name, AnimatorParameterType type, bool value, const char *op);
    // Marks a parameter change, so layers check their transitions again.
    void Changed() { ++valuesRevision_; }
    // Where a layer's state stands in the per-state lists (stateClips_, stateExitTimes_); past their end when the
    // layer or state is not there.
    size_t StateSlot(int layer, int state) const;
    // The clip of a layer's state (null without one).
    const AnimationClip *ClipAt(int layer, int state) const;
    CheckInputs InputsOf(const LayerRun &run) const;
    static double LengthOf(const AnimationClip *clip);
    float SpeedOf(const AnimatorState &s) const;
    void Enter(StateRun &run, int state, double time) const;
    void Advance(int layer, StateRun &run, double dt) const;
    void CollectEvents(int layer, const StateRun &run, std::vector<AnimationEvent> &out) const;
    bool ConditionsHold(const AnimatorTransition &t) const;
    bool ExitTimeReached(int layer, const AnimatorTransition &t, const StateRun &run) const;
    const AnimatorTransition *Transition(const AnimatorLayer &layer, int from, int index) const;
    bool TryTransitions(int layerIndex, LayerRun &run);
    bool TryTransitionsNow(int layerIndex, LayerRun &run);
    // True when the transitions the layer checks now may test an exit time.
    bool WaitsOnExitTime(int layerIndex, const LayerRun &run) const;
    bool TryFrom(int layerIndex, LayerRun &run, int from, const StateRun &source, bool interruptingNext);
    void Start(int layerIndex, LayerRun &run, int from, int index, bool fromNext);
    AnimatorStateInfo Info(int layer, const StateRun &run) const;
    // What a layer plays, as far as the pose's layout goes.
    struct PoseSource {
        const AnimationClip *clip = nullptr;
        const TransformTrack *tracks = nullptr;
        size_t trackCount = 0;
        bool operator==(const PoseSource &) const = default;
    };
    struct PoseKey {
        PoseSource from, to;
        bool blending = false;
        bool operator==(const PoseKey &) const = default;
    };
    // Writes one track (blended with a second one when to is set) into a pose entry.
    struct PoseOp {
        int layer = 0;
        const TransformTrack *from = nullptr;
        // Samples at the destination's time when set alone (a destination track with no source match).
        bool fromIsNext = false;
        const TransformTrack *to = nullptr;
        int entry = 0;
        TrackCursor fromCursor;
        TrackCursor toCursor;
    };
    PoseSource SourceOf(int layer, const StateRun &run) const;
    void ResolveClips() const;
    void LayOutPose() const;

    // Per layer: the clip times of the current and the next state, and the blend weight.
    struct PoseTimes {
        float current = 0;
        float next = 0;
        float weight = 0;
        bool operator==(const PoseTimes &o) const;
    };
    // Each state's clip, layer after layer (layerStates_: where each layer's states start), found when the
    // controller is set and again when the override's clips change; held, so no clip goes while it is found here.
    mutable std::vector<std::shared_ptr<const AnimationClip>> stateClips_;
    mutable std::vector<size_t> layerStates_;
    // Per state, as stateClips_: whether one of its transitions has an exit time.
    mutable std::vector<bool> stateExitTimes_;
    mutable uint64_t clipsRevision_ = 0;
    // Counts the times the clips were found, so a pose laid out for clips since let go is laid out again.
    mutable uint64_t clipsFound_ = 0;
    mutable uint64_t poseClips_ = 0;
    // The pose holds the values for poseTimes_ (false until sampled after a layout).
    mutable bool poseSampled_ = false;
    mutable std::vector<PoseKey> poseKeys_;
    mutable std::vector<PoseTimes> poseTimes_;
    mutable std::vector<PoseOp> poseOps_;
    mutable std::vector<PoseEntry> pose_;
    mutable uint64_t poseLayout_ = 0;

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const AnimatorOverrideController> overrides_;
    std::vector<Value> values_;
    // Changes with every parameter value.
    uint64_t valuesRevision_ = 0;
    std::vector<LayerRun> layers_;
    mutable std::set<std::string, std::less<>> warned_;
    // Lets Update notice an event handler that destroyed this runtime.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
