/*
 * Plays an animator controller layer by layer: Update moves each layer's clip times on, gathers
 * the events they cross, ends a finished blend and then looks for a new transition. Parameter
 * setters write values_ and raise valuesRevision_ on a real change, so a layer whose last search
 * found nothing can skip the next one. Clips are resolved into flat per-state lists that are
 * rebuilt when the override controller's revision moves. Pose works on demand: it lays out entries
 * and track operations when the playing clips change, and samples tracks only when a time or
 * weight differs. Setting a controller goes through Rebind, which keeps values_ and layers_
 * parallel to the controller's own lists.
 */
#include "engine/anim/AnimatorRuntime.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// Shortest clip length used for time keeping, so a zero-length clip cannot divide by zero.
constexpr double kMinLength = 1e-3;
// Length of a state without motion.
constexpr double kNoClipLength = 1.0;

const char *TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    default:
        return "float";
    }
}

} // namespace

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void AnimatorRuntime::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Must be gone before Rebind: ResolveClips asks overrides_ first, so a leftover override would
    // supply the clips.
    overrides_.reset();
    controller_ = std::move(controller);
    // Forgets the reported names, so a content error in the new controller is logged even if the
    // old one had the same.
    warned_.clear();
    Rebind();
}

void AnimatorRuntime::SetOverrideController(std::shared_ptr<const AnimatorOverrideController> overrides) {
    // The base is read before the move below empties the argument. A null override leaves the
    // runtime without a controller.
    controller_ = overrides ? overrides->base() : nullptr;
    overrides_ = std::move(overrides);
    warned_.clear();
    Rebind();
}

// Parameter and layer indexes found in the controller are used directly on values_ and layers_, so
// both are rebuilt in the controller's order. Without a controller they stay empty, layerCount()
// is 0 and the per-layer loops do nothing.
void AnimatorRuntime::Rebind() {
    values_.clear();
    layers_.clear();
    ResolveClips();
    // The old controller's clips may be gone: the pose is laid out afresh.
    poseKeys_.clear();
    poseOps_.clear();
    pose_.clear();
    // Raised at once, so a caller comparing poseLayout() sees the change before it next asks for
    // the pose.
    ++poseLayout_;
    if (!controller_)
        return;
    for (const auto &p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (const auto &layer : controller_->layers) {
        // A new LayerRun starts with settled false, so the first Update searches for transitions
        // even though valuesRevision_ is not raised here.
        LayerRun run;
        Enter(run.current, layer.defaultState, 0);
        layers_.push_back(run);
    }
}

// Gives an index into values_ only when the name exists with the wanted type, else -1, which makes
// setters do nothing and getters return false or 0. Callers must test the sign before indexing.
int AnimatorRuntime::Param(std::string_view name, AnimatorParameterType type, const char *op) const {
    int index = controller_ ? controller_->FindParameter(name) : -1;
    bool ok = index >= 0 && controller_->parameters[index].type == type;
    if (ok)
        return index;
    // Game code sets parameters every frame; one line per name is enough to find the content error.
    std::string key = std::string(op) + ":" + std::string(name);
    // The key includes the operation, so a bad name used by both SetBool and GetBool is logged
    // once for each.
    if (warned_.insert(key).second) {
        if (index < 0)
            Debug::LogWarningf("Animator: parameter '{}' does not exist ({})", name, op);
        else
            Debug::LogWarningf("Animator: parameter '{}' is not a {} ({})", name, TypeName(type), op);
    }
    return -1;
}

void AnimatorRuntime::SetTrigger(std::string_view name) {
    SetBoolean(name, AnimatorParameterType::Trigger, true, "SetTrigger");
}

void AnimatorRuntime::ResetTrigger(std::string_view name) {
    SetBoolean(name, AnimatorParameterType::Trigger, false, "ResetTrigger");
}

void AnimatorRuntime::SetBool(std::string_view name, bool value) {
    SetBoolean(name, AnimatorParameterType::Bool, value, "SetBool");
}

// Bools and triggers share the field b; the type passed to Param keeps SetBool from touching a
// trigger. Writing the value already held does not call Changed, so settled layers stay settled.
void AnimatorRuntime::SetBoolean(std::string_view name, AnimatorParameterType type, bool value, const char *op) {
    int i = Param(name, type, op);
    if (i >= 0 && values_[i].b != value) {
        values_[i].b = value;
        Changed();
    }
}

// With the bit comparison, going from 0 to -0 counts as a change, while setting the same NaN again
// does not, though != would report one every time.
void AnimatorRuntime::SetFloat(std::string_view name, float value) {
    int i = Param(name, AnimatorParameterType::Float, "SetFloat");
    // Compared bit for bit: any other value may test differently.
    if (i >= 0 && std::bit_cast<uint32_t>(values_[i].f) != std::bit_cast<uint32_t>(value)) {
        values_[i].f = value;
        Changed();
    }
}

void AnimatorRuntime::SetInteger(std::string_view name, int value) {
    int i = Param(name, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0 && values_[i].i != value) {
        values_[i].i = value;
        Changed();
    }
}

bool AnimatorRuntime::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[i].b;
}

float AnimatorRuntime::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[i].f : 0.0f;
}

int AnimatorRuntime::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? values_[i].i : 0;
}

bool AnimatorRuntime::GetTrigger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Trigger, "GetTrigger");
    return i >= 0 && values_[i].b;
}

// Unlike the getters, this goes past Param and logs nothing, so it suits asking for optional
// parameters.
bool AnimatorRuntime::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

int AnimatorRuntime::GetLayerIndex(std::string_view name) const {
    return controller_ ? controller_->FindLayer(name) : -1;
}

bool AnimatorRuntime::HasState(int layer, std::string_view stateName) const {
    return layer >= 0 && layer < layerCount() && controller_->layers[layer].FindState(stateName) >= 0;
}

// Flattens all layers' states into parallel lists. With layers of 2 and 3 states, layerStates_ is
// {0, 2}, so state 1 of layer 1 has slot 3. Const because ClipAt and Pose call it when they find
// the override changed.
void AnimatorRuntime::ResolveClips() const {
    stateClips_.clear();
    layerStates_.clear();
    stateExitTimes_.clear();
    clipsRevision_ = overrides_ ? overrides_->revision() : 0;
    // Raised on every run because the pose keys hold raw pointers: a new clip may sit at the
    // address of a freed one, and pointers alone would then match an old layout.
    ++clipsFound_;
    if (!controller_)
        return;
    for (const AnimatorLayer &layer : controller_->layers) {
        layerStates_.push_back(stateClips_.size());
        for (const AnimatorState &s : layer.states) {
            // A state without motion still takes a slot, as a null clip; skipping it would shift
            // every later state onto the wrong clip.
            if (s.clip.empty())
                stateClips_.emplace_back();
            else
                stateClips_.push_back(overrides_ ? overrides_->ShareClip(s.clip) : controller_->ShareClip(s.clip));
            stateExitTimes_.push_back(std::any_of(s.transitions.begin(), s.transitions.end(),
                                                  [](const AnimatorTransition &t) { return t.hasExitTime; }));
        }
    }
}

// SIZE_MAX lies past the end of the lists, so callers need only one bounds check. The state index
// must belong to the layer, since slots of neighbouring layers adjoin.
size_t AnimatorRuntime::StateSlot(int layer, int state) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layerStates_.size() || state < 0)
        return SIZE_MAX;
    return layerStates_[layer] + static_cast<size_t>(state);
}

// The pointer is owned by stateClips_ and stays good only until the next ResolveClips, so callers
// use it briefly and look it up again.
const AnimationClip *AnimatorRuntime::ClipAt(int layer, int state) const {
    if (overrides_ && overrides_->revision() != clipsRevision_)
        ResolveClips();
    size_t i = StateSlot(layer, state);
    return i < stateClips_.size() ? stateClips_[i].get() : nullptr;
}

// Converts between seconds and normalized time. A state without a clip counts as one second long,
// so at speed 1 its normalized time equals seconds played.
double AnimatorRuntime::LengthOf(const AnimationClip *clip) {
    return clip ? std::max<double>(clip->length, kMinLength) : kNoClipLength;
}

// A negative speedParameter means the state has no multiplier. A negative product runs the state
// backwards, and CollectEvents reports nothing for such steps.
float AnimatorRuntime::SpeedOf(const AnimatorState &s) const {
    float m = s.speedParameter >= 0 ? values_[s.speedParameter].f : 1.0f;
    return s.speed * m;
}

// Setting previous equal to time stops the first step from counting anything before the entry
// point as crossed.
void AnimatorRuntime::Enter(StateRun &run, int state, double time) const {
    run.state = state;
    run.time = time;
    run.previous = time;
    run.fresh = true;
}

// With dt 0.5, speed 2 and a clip of 4 seconds, time grows by 0.25. It is not wrapped at 1,
// because event and exit-time tests need the number of loops completed.
void AnimatorRuntime::Advance(int layer, StateRun &run, double dt) const {
    const AnimatorState &s = controller_->layers[layer].states[run.state];
    run.previous = run.time;
    run.time += dt * SpeedOf(s) / LengthOf(ClipAt(layer, run.state));
}

// Reports events after previous and up to time. Leaving out the lower end keeps an event that lies
// exactly on a step boundary from firing in both steps.
void AnimatorRuntime::CollectEvents(int layer, const StateRun &run, std::vector<AnimationEvent> &out) const {
    const AnimationClip *clip = ClipAt(layer, run.state);
    if (!clip || clip->events.empty() || run.time < run.previous)
        return;
    // A step of no length, as when paused, crosses nothing, but a state just entered still fires
    // the events at its start time.
    if (run.time == run.previous && !run.fresh)
        return;
    double length = clip->length;
    auto fire = [&](double lo, double hi, bool inclusive) {
        for (const auto &e : clip->events) {
            double t = e.time;
            if ((inclusive ? t >= lo : t > lo) && t <= hi)
                out.push_back(e);
        }
    };
    if (!clip->loop) {
        // Clamping ends the events with the clip. For a length of 2, a step from 0.9 to 1.3 covers
        // 1.8 to 2.0 seconds; the next step has both ends at 2.0 and fires nothing.
        double lo = std::clamp(run.previous, 0.0, 1.0) * length;
        double hi = std::clamp(run.time, 0.0, 1.0) * length;
        if (hi > lo || run.fresh)
            fire(lo, hi, run.fresh);
        return;
    }
    // Splits the step at loop boundaries. For a length of 2, going from 0.75 to 2.25 covers 1.5 to
    // 2 in loop 0, 0 to 2 in loop 1 and 0 to 0.5 in loop 2.
    double first = std::floor(run.previous);
    double last = std::floor(run.time);
    int cycles = 0;
    // Once the cap is reached, the events of the remaining cycles are dropped, the newest ones
    // included; the state's time is not affected.
    for (double c = first; c <= last && cycles < kMaxEventCycles; c += 1, ++cycles) {
        double lo = (c == first ? run.previous - c : 0.0) * length;
        double hi = (c == last ? run.time - c : 1.0) * length;
        // A new cycle starts at its time 0, which the previous cycle's end did not include.
        fire(lo, hi, c != first || run.fresh);
    }
}

// Every condition must hold. An empty list holds at once, which leaves such a transition to its
// exit time alone.
bool AnimatorRuntime::ConditionsHold(const AnimatorTransition &t) const {
    for (const auto &c : t.conditions) {
        const Value &v = values_[c.parameter];
        bool isInt = controller_->parameters[c.parameter].type == AnimatorParameterType::Int;
        float number = isInt ? static_cast<float>(v.i) : v.f;
        // Stays false for a mode the switch does not know, so such a condition blocks its
        // transition.
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = v.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !v.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = number > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = number < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // For an Int parameter the threshold is rounded to the nearest whole number first: 2.6
            // is met by 3. Floats are compared exactly.
            ok = isInt ? v.i == static_cast<int>(std::lround(c.threshold)) : number == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            ok = isInt ? v.i != static_cast<int>(std::lround(c.threshold)) : number != c.threshold;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool AnimatorRuntime::ExitTimeReached(int layer, const AnimatorTransition &t, const StateRun &run) const {
    if (!t.hasExitTime)
        return true;
    const AnimationClip *clip = ClipAt(layer, run.state);
    bool loop = clip && clip->loop;
    double e = t.exitTime;
    // Counts how often the exit point has been passed. With exit time 0.75, a step from 1.7 to 1.8
    // takes the floor from 0 to 1 and passes; the step from 1.8 to 1.9 stays at 1 and does not.
    // The conditions must therefore hold in the very step that crosses the point, or wait for the
    // next loop.
    if (loop && e < 1) {
        // Below 1 on a looping state the exit point comes round once per loop.
        double prev = run.fresh ? run.previous - 1e-9 : run.previous;
        return std::floor(run.time - e) > std::floor(prev - e);
    }
    // Here the test stays true once reached, so conditions met later can still start the
    // transition. An exit time of 2.5 on a looping state waits for two and a half loops.
    return run.time >= e;
}

// A negative from selects the any-state list. Null means the index is out of range.
const AnimatorTransition *AnimatorRuntime::Transition(const AnimatorLayer &layer, int from, int index) const {
    const auto &list = from < 0 ? layer.anyStateTransitions : layer.states[from].transitions;
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

// Starts the first transition in list order that passes, so the order in the content is the
// priority. The source run supplies the clock for exit times: the current state, or the
// destination when that is being interrupted.
bool AnimatorRuntime::TryFrom(int layerIndex, LayerRun &run, int from, const StateRun &source, bool interruptingNext) {
    const AnimatorLayer &layer = controller_->layers[layerIndex];
    const auto &list = from < 0 ? layer.anyStateTransitions : layer.states[from].transitions;
    for (size_t i = 0; i < list.size(); ++i) {
        const AnimatorTransition &t = list[i];
        if (from < 0) {
            // During a blend the destination counts as playing. Without this, an any-state
            // transition whose bool stays true would restart its own blend on every Update.
            int playing = run.inTransition ? run.next.state : run.current.state;
            if (!t.canTransitionToSelf && t.destination == playing)
                continue;
        } else if (!ExitTimeReached(layerIndex, t, source)) {
            continue;
        }
        if (!ConditionsHold(t))
            continue;
        Start(layerIndex, run, from, static_cast<int>(i), interruptingNext);
        return true;
    }
    return false;
}

bool AnimatorRuntime::WaitsOnExitTime(int layerIndex, const LayerRun &run) const {
    // Any-state transitions never wait on an exit time; the others are tested from the current state and, in a
    // blend, from the destination.
    auto waits = [&](int state) {
        // A state without a slot is treated as waiting, which costs a repeated search but cannot
        // hide a transition.
        size_t i = StateSlot(layerIndex, state);
        return i >= stateExitTimes_.size() || stateExitTimes_[i];
    };
    return waits(run.current.state) || (run.inTransition && waits(run.next.state));
}

AnimatorRuntime::CheckInputs AnimatorRuntime::InputsOf(const LayerRun &run) const {
    CheckInputs in;
    in.values = valuesRevision_;
    in.current = run.current.state;
    in.blend = run.inTransition;
    // The run keeps next and the transition indexes after a blend ends; copying them only during
    // one keeps those leftovers out of the comparison.
    if (run.inTransition) {
        in.next = run.next.state;
        in.from = run.transitionFrom;
        in.index = run.transitionIndex;
    }
    return in;
}

bool AnimatorRuntime::TryTransitions(int layerIndex, LayerRun &run) {
    // Nothing a transition tests has changed since a check that found none: no exit time, the same parameter
    // values, states and blend. A parameter set between two steps changes valuesRevision_, so it is seen at once.
    if (run.settled && run.checked == InputsOf(run))
        return false;
    bool started = TryTransitionsNow(layerIndex, run);
    // After a start the layer is in a new situation not yet searched, so it cannot be settled.
    // Exit times depend on the clock, which CheckInputs does not hold, so states with them are
    // searched every time.
    run.settled = !started && !WaitsOnExitTime(layerIndex, run);
    run.checked = InputsOf(run);
    return started;
}

// Any-state transitions come first and can break into a blend whatever its interruption setting.
// Outside a blend the current state's list follows; inside one the running transition decides
// which lists may interrupt it.
bool AnimatorRuntime::TryTransitionsNow(int layerIndex, LayerRun &run) {
    if (TryFrom(layerIndex, run, -1, run.current, false))
        return true;
    if (!run.inTransition)
        return TryFrom(layerIndex, run, run.current.state, run.current, false);
    const AnimatorTransition *active =
        Transition(controller_->layers[layerIndex], run.transitionFrom, run.transitionIndex);
    InterruptionSource src = active ? active->interruption : InterruptionSource::None;
    auto current = [&] { return TryFrom(layerIndex, run, run.current.state, run.current, false); };
    auto next = [&] { return TryFrom(layerIndex, run, run.next.state, run.next, true); };
    switch (src) {
    case InterruptionSource::Current:
        return current();
    case InterruptionSource::Next:
        return next();
    case InterruptionSource::CurrentThenNext:
        // The second search must run only if the first started nothing, because Start rewrites the
        // states that search would read.
        return current() || next();
    case InterruptionSource::NextThenCurrent:
        return next() || current();
    default:
        return false;
    }
}

// Requires an index that exists, since the lookup is dereferenced unchecked; TryFrom passes the
// one it has just tested.
void AnimatorRuntime::Start(int layerIndex, LayerRun &run, int from, int index, bool fromNext) {
    const AnimatorLayer &layer = controller_->layers[layerIndex];
    const AnimatorTransition &t = *Transition(layer, from, index);
    // A transition consumes the triggers it tested.
    for (const auto &c : t.conditions)
        if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger && values_[c.parameter].b) {
            // Update handles layers in order, so a trigger consumed by layer 0 is already clear
            // when layer 1 is tested in the same step.
            values_[c.parameter].b = false;
            Changed();
        }
    // Interrupted by the destination's own transition: the old destination becomes the source.
    if (fromNext)
        run.current = run.next;
    // Taken after the swap above, so a relative duration refers to the new source. A duration of
    // 0.25 on a 2 second clip blends for 0.5 seconds, or for 0.25 seconds when fixed.
    double sourceLength = LengthOf(ClipAt(layerIndex, run.current.state));
    double duration = t.hasFixedDuration ? t.duration : t.duration * sourceLength;
    // Cuts straight to the destination. Blend progress is divided by transitionDuration elsewhere,
    // so a zero must not be stored for a running transition.
    if (duration <= 0) {
        run.inTransition = false;
        Enter(run.current, t.destination, t.offset);
        return;
    }
    run.inTransition = true;
    run.transitionFrom = from;
    run.transitionIndex = index;
    run.transitionElapsed = 0;
    run.transitionDuration = duration;
    Enter(run.next, t.destination, t.offset);
}

void AnimatorRuntime::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) {
        Debug::LogWarningf("Animator.Play: no controller for state '{}'", stateName);
        return;
    }
    if (layer < 0 || layer >= layerCount()) {
        Debug::LogWarningf("Animator.Play: layer {} does not exist (state '{}')", layer, stateName);
        return;
    }
    const AnimatorLayer &l = controller_->layers[layer];
    int state = l.FindState(stateName);
    if (state < 0) {
        Debug::LogWarningf("Animator.Play: state '{}' could not be found in layer '{}'", stateName, l.name);
        return;
    }
    LayerRun &run = layers_[layer];
    // Negative infinity asks to keep the time, which works only if the state plays alone. During a
    // blend the call still cancels the transition and restarts the state at 0, as a time of NaN or
    // positive infinity also does.
    bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keep && !run.inTransition && run.current.state == state)
        return;
    run.inTransition = false;
    Enter(run.current, state, keep || !std::isfinite(normalizedTime) ? 0.0 : normalizedTime);
}

void AnimatorRuntime::Update(float dt) {
    if (!controller_ || !std::isfinite(dt))
        return;
    // This step drives the blend clock too, so a speed of 0 freezes transitions as well as clips.
    // State speeds do not change how long a blend takes.
    double step = static_cast<double>(dt) * speed;
    // Events are held back until every layer has been stepped, so a handler may call Play or swap
    // the controller without changing layers_ under the loop.
    std::vector<AnimationEvent> events;
    for (int li = 0; li < layerCount(); ++li) {
        LayerRun &run = layers_[li];
        Advance(li, run.current, step);
        CollectEvents(li, run.current, events);
        // Cleared only after CollectEvents has read it; otherwise events at the entry time would
        // be lost.
        run.current.fresh = false;
        if (run.inTransition) {
            Advance(li, run.next, step);
            CollectEvents(li, run.next, events);
            run.next.fresh = false;
            run.transitionElapsed += step;
            // The destination becomes current with the time it has reached, so its playback goes
            // on without a jump.
            if (run.transitionElapsed >= run.transitionDuration) {
                run.inTransition = false;
                run.current = run.next;
            }
        }
        // Runs after the blend has been closed, so a state that has just become current can leave
        // in the same Update. A state entered here first advances in the next one.
        TryTransitions(li, run);
    }
    if (!onEvent || events.empty())
        return;
    // The loop below uses only locals: the handler may replace onEvent or destroy the runtime, and
    // the copied pointer keeps the flag readable after that. Events still undelivered at
    // destruction are dropped.
    auto callback = onEvent;
    auto alive = alive_;
    for (const auto &e : events) {
        callback(e);
        if (!*alive)
            return;
    }
}

AnimatorStateInfo AnimatorRuntime::Info(int layer, const StateRun &run) const {
    AnimatorStateInfo info;
    const AnimatorState &s = controller_->layers[layer].states[run.state];
    const AnimationClip *clip = ClipAt(layer, run.state);
    info.valid = true;
    info.name = s.name;
    info.fullPath = s.fullPath;
    info.tag = s.tag;
    info.normalizedTime = static_cast<float>(run.time);
    // Reports the clip's own length, without the minimum that LengthOf applies for time keeping.
    info.length = clip ? clip->length : static_cast<float>(kNoClipLength);
    info.speed = s.speed;
    info.speedMultiplier = s.speedParameter >= 0 ? values_[s.speedParameter].f : 1.0f;
    info.loop = clip && clip->loop;
    return info;
}

AnimatorStateInfo AnimatorRuntime::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount())
        return {};
    return Info(layer, layers_[layer].current);
}

AnimatorStateInfo AnimatorRuntime::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer))
        return {};
    return Info(layer, layers_[layer].next);
}

bool AnimatorRuntime::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

AnimatorTransitionInfo AnimatorRuntime::GetAnimatorTransitionInfo(int layer) const {
    if (!IsInTransition(layer))
        return {};
    const AnimatorLayer &l = controller_->layers[layer];
    const LayerRun &run = layers_[layer];
    // Looked up again from the stored indexes; it supplies only the content name, while the
    // duration comes from the run, already in seconds.
    const AnimatorTransition *t = Transition(l, run.transitionFrom, run.transitionIndex);
    AnimatorTransitionInfo info;
    info.valid = true;
    info.anyState = run.transitionFrom < 0;
    std::string from = info.anyState ? std::string("AnyState") : l.states[run.transitionFrom].fullPath;
    info.name = from + " -> " + l.states[run.next.state].fullPath;
    info.userName = t ? t->name : std::string();
    info.duration = static_cast<float>(run.transitionDuration);
    info.normalizedTime = static_cast<float>(std::clamp(run.transitionElapsed / run.transitionDuration, 0.0, 1.0));
    return info;
}

// Copies each path, so unlike Pose's buffers the result stays valid after later calls or a
// controller change.
std::vector<ClipSample> AnimatorRuntime::SamplePose() const {
    std::vector<ClipSample> out;
    for (const PoseEntry &e : Pose())
        out.push_back({*e.path, e.property, e.vector, e.rotation});
    return out;
}

AnimatorRuntime::PoseSource AnimatorRuntime::SourceOf(int layer, const StateRun &run) const {
    const AnimationClip *clip = ClipAt(layer, run.state);
    // The track pointer and count are part of the key, so a track list that moved or changed
    // length under the same clip also forces a new layout.
    return clip ? PoseSource{clip, clip->tracks.data(), clip->tracks.size()} : PoseSource{};
}

bool AnimatorRuntime::PoseTimes::operator==(const PoseTimes &o) const {
    // Bit for bit, so a time of -0 is not taken for 0.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return bits(current) == bits(o.current) && bits(next) == bits(o.next) && bits(weight) == bits(o.weight);
}

// Does the path matching once per change of clips, so that Pose can run a flat list of operations.
// The raw pointers stored here reach into clips held by stateClips_.
void AnimatorRuntime::LayOutPose() const {
    poseKeys_.clear();
    poseOps_.clear();
    pose_.clear();
    ++poseLayout_;
    poseClips_ = clipsFound_;
    poseSampled_ = false;
    // One entry per path and property, in the order the layers' tracks first name them; a later track of the
    // same path and property overwrites the value.
    auto entryFor = [this](const TransformTrack &t) {
        // Layers share entries, and operations are added in layer order, so where two layers drive
        // the same property the later layer's value stands.
        for (size_t i = 0; i < pose_.size(); ++i)
            if (pose_[i].property == t.property && *pose_[i].path == t.path)
                return static_cast<int>(i);
        pose_.push_back({&t.path, t.property});
        return static_cast<int>(pose_.size() - 1);
    };
    std::vector<bool> matched;
    for (int li = 0; li < layerCount(); ++li) {
        const LayerRun &run = layers_[li];
        PoseKey key{SourceOf(li, run.current), {}, run.inTransition};
        if (run.inTransition)
            key.to = SourceOf(li, run.next);
        poseKeys_.push_back(key);
        const AnimationClip *a = key.from.clip;
        const AnimationClip *b = key.to.clip;
        // In a blend each source track meets the first destination track of its path and property not yet met;
        // destination tracks left over follow as they are.
        matched.assign(b ? b->tracks.size() : 0, false);
        // If the source has tracks A and B and the destination B and C, this gives A alone, B
        // blended, and C alone from the loop below. A track found on one side only is not faded:
        // it applies in full for the whole blend.
        for (size_t i = 0; a && i < a->tracks.size(); ++i) {
            const TransformTrack &t = a->tracks[i];
            PoseOp op;
            op.layer = li;
            op.from = &t;
            for (size_t j = 0; j < matched.size(); ++j) {
                const TransformTrack &o = b->tracks[j];
                if (!matched[j] && o.property == t.property && o.path == t.path) {
                    matched[j] = true;
                    op.to = &o;
                    break;
                }
            }
            op.entry = entryFor(t);
            poseOps_.push_back(op);
        }
        for (size_t j = 0; j < matched.size(); ++j) {
            if (!matched[j]) {
                PoseOp op;
                op.layer = li;
                op.from = &b->tracks[j];
                op.fromIsNext = true;
                op.entry = entryFor(b->tracks[j]);
                poseOps_.push_back(op);
            }
        }
    }
    // The zeros are placeholders; poseSampled_ is false, so the first pose is sampled even when
    // the real times are also 0.
    poseTimes_.assign(poseKeys_.size(), {});
}

const std::vector<PoseEntry> &AnimatorRuntime::Pose() const {
    if (overrides_ && overrides_->revision() != clipsRevision_)
        ResolveClips();
    // The counter is compared as well as the keys, because it alone reveals clips that were
    // resolved again at the same addresses.
    bool same = poseKeys_.size() == layers_.size() && poseClips_ == clipsFound_;
    for (int li = 0; same && li < layerCount(); ++li) {
        const LayerRun &run = layers_[li];
        const PoseKey &key = poseKeys_[li];
        same = key.blending == run.inTransition && key.from == SourceOf(li, run.current) &&
               (!run.inTransition || key.to == SourceOf(li, run.next));
    }
    if (!same)
        LayOutPose();
    auto clipTime = [](const AnimationClip *clip, double n) {
        if (!clip)
            return 0.0f;
        // For a 4 second clip, normalized time 2.25 gives 1 second when looping, and the clip's
        // end at 4 seconds when not.
        double f = clip->loop ? n - std::floor(n) : std::clamp(n, 0.0, 1.0);
        return static_cast<float>(f * clip->length);
    };
    // Every layer at the times the pose was sampled at: the same tracks give the same values.
    bool moved = !poseSampled_;
    for (int li = 0; li < layerCount(); ++li) {
        const LayerRun &run = layers_[li];
        // Starts from the stored times, so outside a blend next and weight keep their old values
        // and do not count as movement.
        PoseTimes times = poseTimes_[li];
        times.current = clipTime(poseKeys_[li].from.clip, run.current.time);
        if (run.inTransition) {
            times.next = clipTime(poseKeys_[li].to.clip, run.next.time);
            times.weight = static_cast<float>(std::clamp(run.transitionElapsed / run.transitionDuration, 0.0, 1.0));
        }
        if (!(times == poseTimes_[li])) {
            poseTimes_[li] = times;
            moved = true;
        }
    }
    if (!moved)
        return pose_;
    poseSampled_ = true;
    // Order matters: each operation writes its whole entry, so a later one replaces what an
    // earlier one left there.
    for (PoseOp &op : poseOps_) {
        const PoseTimes &times = poseTimes_[op.layer];
        PoseEntry &e = pose_[op.entry];
        // The cursor belongs to the operation and is kept between calls, so each track resumes its
        // key lookup from its own last place.
        op.from->Sample(op.fromIsNext ? times.next : times.current, op.fromCursor, e.vector, e.rotation);
        if (op.to) {
            glm::vec3 v;
            glm::quat q;
            op.to->Sample(times.next, op.toCursor, v, q);
            // Rotations are interpolated along the arc, the rest linearly: from 2 to 6 at weight
            // 0.25 gives 3. Weight 0 is all source and 1 all destination.
            if (e.property == TrackProperty::Rotation)
                e.rotation = glm::slerp(e.rotation, q, times.weight);
            else
                e.vector = e.vector + (v - e.vector) * times.weight;
        }
    }
    return pose_;
}

} // namespace engine
