// Animator controllers as content: parameters, layers of states with clips, and the transitions between them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationClipLibrary;

/// Type of an animator parameter.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter with its default value.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// Test a condition applies to its parameter.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One condition of a transition.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    /// Index into the controller's parameters.
    int parameter = -1;
    float threshold = 0;
};

/// Which transitions may interrupt a running transition.
enum class InterruptionSource { None, Current, Next, CurrentThenNext, NextThenCurrent };

/// A transition from a state (or from any state) to a state.
struct AnimatorTransition {
    /// Optional user name, also accepted by the transition info's name test.
    std::string name;
    /// Index of the destination state in its layer.
    int destination = -1;
    /// Every condition must hold.
    std::vector<AnimatorCondition> conditions;
    /// When set, the transition waits for the source's normalised time to reach exitTime.
    bool hasExitTime = false;
    float exitTime = 0.75f;
    /// Blend length: seconds when hasFixedDuration, else a fraction of the source state's length.
    float duration = 0.25f;
    bool hasFixedDuration = true;
    /// Normalised time the destination starts at.
    float offset = 0;
    InterruptionSource interruption = InterruptionSource::None;
    /// Any-state transitions only: whether the destination may be the current state.
    bool canTransitionToSelf = true;
};

/// A state: the clip it plays, its speed and its outgoing transitions.
struct AnimatorState {
    std::string name;
    /// "Layer.state", as tested by the state info.
    std::string fullPath;
    std::string tag;
    /// Clip name (looked up through the override controller first); empty for a state without motion.
    std::string clip;
    float speed = 1;
    /// Index of a float parameter multiplying the speed, or -1.
    int speedParameter = -1;
    std::vector<AnimatorTransition> transitions;
};

/// A layer: its own state machine.
struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> anyStateTransitions;

    /// Index of a state by short name or full path, or -1.
    int FindState(std::string_view name) const;
};

/// An immutable controller shared by every animator that plays it.
class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    /// Clips the states name, resolved at load time (embedded clips first, then the library).
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;

    /// Index of a parameter by name, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of a layer by name, or -1.
    int FindLayer(std::string_view name) const;
    /// A resolved clip by name, or null.
    const AnimationClip *FindClip(std::string_view name) const;
    /// The same clip, shared.
    std::shared_ptr<const AnimationClip> ShareClip(std::string_view name) const;

    /// Builds a controller from JSON; on a malformed controller gives null and sets error to the place and the problem
    /// (missing clips only warn, naming the source).
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::json &j, std::string_view source,
                                                     const AnimationClipLibrary *library, std::string &error);
    /// Builds a controller from JSON; a malformed controller is logged with the source and the place and gives null.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json &j, std::string_view source,
                                                        const AnimationClipLibrary *library = nullptr);
    /// Reads a controller file (see engine/anim/README.md); failures are logged and give null.
    static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path &file,
                                                        const AnimationClipLibrary *library = nullptr);
};

/// A controller with some of its clips replaced by name; the states and transitions stay the base's.
class AnimatorOverrideController {
  public:
    /// An override over a base controller.
    explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> base) : base_(std::move(base)) {}
    /// An override over another override: starts with its base and its replacements.
    explicit AnimatorOverrideController(const AnimatorOverrideController &over) = default;

    /// Replaces the clip the base calls `originalClip` (null restores the original).
    void SetClip(const std::string &originalClip, std::shared_ptr<const AnimationClip> clip);
    /// The clip played for `originalClip`: the replacement if any, else the base's.
    const AnimationClip *FindClip(std::string_view originalClip) const;
    /// The same clip, shared.
    std::shared_ptr<const AnimationClip> ShareClip(std::string_view originalClip) const;
    /// The base controller.
    const std::shared_ptr<const AnimatorController> &base() const { return base_; }
    /// Changes with every SetClip, so players can tell their clips are no longer the ones they found.
    uint64_t revision() const { return revision_; }

  private:
    std::shared_ptr<const AnimatorController> base_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> overrides_;
    uint64_t revision_ = 0;
};

} // namespace engine
