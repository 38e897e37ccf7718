/*
 * Builds animator controllers from JSON and answers lookups by name. Parse reads parameters first,
 * then embedded clips, then layers, because conditions and speed parameters are turned into
 * indexes into the parameter list already stored. Transitions wait in PendingTransition until all
 * states of their layer exist, and only then get a destination index. Readers report a problem by
 * throwing ContentError with the place in the content; Parse turns that into a null result and a
 * text, which FromJson logs. The override controller answers the same clip lookups from its
 * replacements before asking its base.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/ContentJson.h"
#include "engine/core/Debug.h"

namespace engine {

using animjson::ContentError;

// Accepts "Idle" as well as "Base Layer.Idle". The first match in state order wins, and -1 means
// none, so callers must test the result before indexing.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName || states[i].fullPath == stateName)
            return static_cast<int>(i);
    return -1;
}

// The index returned is what conditions and speed parameters store, so the parameter order must
// not change once layers have been read.
int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName)
            return static_cast<int>(i);
    return -1;
}

const AnimationClip *AnimatorController::FindClip(std::string_view clipName) const {
    // The map's std::less<> comparator allows a search by string_view without building a
    // std::string.
    auto it = clips.find(clipName);
    return it == clips.end() ? nullptr : it->second.get();
}

// Unlike the raw pointer of FindClip, the result keeps the clip alive after the controller is
// gone.
std::shared_ptr<const AnimationClip> AnimatorController::ShareClip(std::string_view clipName) const {
    auto it = clips.find(clipName);
    return it == clips.end() ? nullptr : it->second;
}

void AnimatorOverrideController::SetClip(const std::string &originalClip, std::shared_ptr<const AnimationClip> clip) {
    // Counts even when the call changes nothing, such as removing an override that was not there.
    // Players may then look up their clips once too often, but do not miss a change.
    ++revision_;
    // Null erases the entry instead of being stored, because a stored null would be found first
    // and hide the base's clip.
    if (clip)
        overrides_[originalClip] = std::move(clip);
    else
        overrides_.erase(originalClip);
}

// With "Walk" replaced by another clip, "Walk" gives the replacement and "Run" still gives the
// base's clip. The result is null when neither has the name or there is no base.
const AnimationClip *AnimatorOverrideController::FindClip(std::string_view originalClip) const {
    auto it = overrides_.find(originalClip);
    if (it != overrides_.end())
        return it->second.get();
    return base_ ? base_->FindClip(originalClip) : nullptr;
}

// Must search in the same order as FindClip, so that both give the same clip for a name.
std::shared_ptr<const AnimationClip> AnimatorOverrideController::ShareClip(std::string_view originalClip) const {
    auto it = overrides_.find(originalClip);
    if (it != overrides_.end())
        return it->second;
    return base_ ? base_->ShareClip(originalClip) : nullptr;
}

namespace {

// Only the default that suits the type is read; the others keep their initial values. A trigger
// takes no default, so a "default" key on one is ignored.
AnimatorParameter ReadParameter(const nlohmann::json &j, const std::string &where) {
    AnimatorParameter p;
    p.name = animjson::String(j, "name", where);
    std::string type = animjson::String(j, "type", where);
    if (type == "float") {
        p.type = AnimatorParameterType::Float;
        float zero = 0;
        p.defaultFloat = animjson::Number(j, "default", where, &zero);
    } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        if (j.contains("default")) {
            // Checked by hand so that a fractional number is refused and not cut short by
            // get<int>(). Even 2.0 fails, as JSON numbers with a decimal point are held as floats.
            if (!j["default"].is_number_integer())
                throw ContentError(where + ".default: expected an integer");
            p.defaultInt = j["default"].get<int>();
        }
    } else if (type == "bool") {
        p.type = AnimatorParameterType::Bool;
        p.defaultBool = animjson::Bool(j, "default", where, false);
    } else if (type == "trigger") {
        p.type = AnimatorParameterType::Trigger;
    } else {
        throw ContentError(where + ".type: expected \"float\", \"int\", \"bool\" or \"trigger\"");
    }
    return p;
}

// The match is exact and case-sensitive: "If" is accepted, "if" throws.
AnimatorConditionMode ReadMode(const std::string &s, const std::string &where) {
    static const std::pair<const char *, AnimatorConditionMode> modes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (const auto &[name, mode] : modes)
        if (s == name)
            return mode;
    throw ContentError(where + ".mode: expected If, IfNot, Greater, Less, Equals or NotEqual");
}

InterruptionSource ReadInterruption(const std::string &s, const std::string &where) {
    static const std::pair<const char *, InterruptionSource> sources[] = {
        {"None", InterruptionSource::None},
        {"Current", InterruptionSource::Current},
        {"Next", InterruptionSource::Next},
        {"CurrentThenNext", InterruptionSource::CurrentThenNext},
        {"NextThenCurrent", InterruptionSource::NextThenCurrent}};
    for (const auto &[name, source] : sources)
        if (s == name)
            return source;
    throw ContentError(where + ".interruption: expected None, Current, Next, CurrentThenNext or NextThenCurrent");
}

// A transition may name a state that comes later in the layer, or its own state, so the target's
// name is kept until all states are read. The place is kept with it for the error text of that
// later step.
struct PendingTransition {
    AnimatorTransition transition;
    std::string to;
    std::string where;
};

// Reads one transition except for its destination index, which stays -1 until ResolveDestinations
// runs. The controller's parameters must be complete by now, since conditions look them up.
PendingTransition ReadTransition(const nlohmann::json &j, const std::string &where, const AnimatorController &c) {
    PendingTransition p;
    p.where = where;
    AnimatorTransition &t = p.transition;
    p.to = animjson::String(j, "to", where);
    t.name = animjson::String(j, "name", where, "");
    t.hasExitTime = animjson::Bool(j, "hasExitTime", where, false);
    // Passing the member itself as the fallback keeps the struct's initial value when the key is
    // absent: 0.75 here, 0.25 for the duration and 0 for the offset.
    t.exitTime = animjson::Number(j, "exitTime", where, &t.exitTime);
    t.duration = animjson::Number(j, "duration", where, &t.duration);
    t.hasFixedDuration = animjson::Bool(j, "fixedDuration", where, true);
    t.offset = animjson::Number(j, "offset", where, &t.offset);
    t.interruption = ReadInterruption(animjson::String(j, "interruption", where, "None"), where);
    t.canTransitionToSelf = animjson::Bool(j, "canTransitionToSelf", where, true);
    // Zero is allowed; only a negative blend length is refused.
    if (t.duration < 0)
        throw ContentError(where + ".duration: must be 0 or more");
    if (j.contains("conditions")) {
        const auto &conds = j["conditions"];
        if (!conds.is_array())
            throw ContentError(where + ".conditions: expected an array");
        for (size_t i = 0; i < conds.size(); ++i) {
            std::string cw = where + ".conditions[" + std::to_string(i) + "]";
            AnimatorCondition cond;
            cond.mode = ReadMode(animjson::String(conds[i], "mode", cw), cw);
            std::string param = animjson::String(conds[i], "parameter", cw);
            cond.parameter = c.FindParameter(param);
            // Must come before the type lookup below, which would otherwise index the parameters
            // with -1.
            if (cond.parameter < 0)
                throw ContentError(cw + ".parameter: no parameter named '" + param + "'");
            float zero = 0;
            cond.threshold = animjson::Number(conds[i], "threshold", cw, &zero);
            // Bool and trigger parameters go with If and IfNot, float and int ones with the four
            // comparisons. Greater on a bool gives flag true and flagMode false, so it throws;
            // Less on an int gives false for both and passes.
            AnimatorParameterType type = c.parameters[cond.parameter].type;
            bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            if (flag != flagMode)
                throw ContentError(cw + ": mode does not suit the type of parameter '" + param + "'");
            t.conditions.push_back(cond);
        }
    }
    // A transition with neither conditions nor exit time would fire every frame.
    if (t.conditions.empty() && !t.hasExitTime)
        throw ContentError(where + ": needs conditions or an exit time");
    return p;
}

// Turns the kept names into indexes and moves the transitions to out in their written order,
// leaving pending used up. The out list may belong to one of the layer's own states: only that
// list grows, so the states being searched stay in place.
void ResolveDestinations(std::vector<PendingTransition> &pending, const AnimatorLayer &layer,
                         std::vector<AnimatorTransition> &out) {
    for (auto &p : pending) {
        p.transition.destination = layer.FindState(p.to);
        if (p.transition.destination < 0)
            throw ContentError(p.where + ".to: no state named '" + p.to + "'");
        out.push_back(std::move(p.transition));
    }
}

// Works in two passes: the first reads the states and their transitions, the second links the
// transitions to destinations. This lets states refer to each other in either direction.
AnimatorLayer ReadLayer(const nlohmann::json &j, const std::string &where, AnimatorController &c) {
    AnimatorLayer layer;
    layer.name = animjson::String(j, "name", where, "Base Layer");
    // Adds the layer's name to the place, as in "layers[0] ('Base Layer')", so errors can be
    // matched to the content without counting entries.
    std::string lw = where + " ('" + layer.name + "')";
    const auto &states = animjson::Member(j, "states", lw);
    if (!states.is_array() || states.empty())
        throw ContentError(lw + ".states: expected a non-empty array");
    // One list per state under the same index, which holds because each turn of the loop adds
    // exactly one state or throws.
    std::vector<std::vector<PendingTransition>> pending(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        std::string sw = lw + ".states[" + std::to_string(i) + "]";
        const auto &sj = states[i];
        AnimatorState s;
        s.name = animjson::String(sj, "name", sw);
        // FindState also compares full paths, so after "Idle" in "Base Layer" a state named "Base
        // Layer.Idle" is refused too. Otherwise that name could mean two states.
        if (layer.FindState(s.name) >= 0)
            throw ContentError(sw + ": a second state named '" + s.name + "'");
        s.fullPath = layer.name + "." + s.name;
        s.tag = animjson::String(sj, "tag", sw, "");
        s.clip = animjson::String(sj, "clip", sw, "");
        s.speed = animjson::Number(sj, "speed", sw, &s.speed);
        std::string speedParam = animjson::String(sj, "speedParameter", sw, "");
        if (!speedParam.empty()) {
            s.speedParameter = c.FindParameter(speedParam);
            // The test for a negative index comes first and keeps the type check from reading
            // outside the parameters.
            if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimatorParameterType::Float)
                throw ContentError(sw + ".speedParameter: no float parameter named '" + speedParam + "'");
        }
        if (sj.contains("transitions")) {
            const auto &ts = sj["transitions"];
            if (!ts.is_array())
                throw ContentError(sw + ".transitions: expected an array");
            for (size_t k = 0; k < ts.size(); ++k)
                pending[i].push_back(ReadTransition(ts[k], sw + ".transitions[" + std::to_string(k) + "]", c));
        }
        layer.states.push_back(std::move(s));
    }
    // Runs only after every state is stored, as FindState would miss the later ones before that.
    for (size_t i = 0; i < states.size(); ++i)
        ResolveDestinations(pending[i], layer, layer.states[i].transitions);
    if (j.contains("anyState")) {
        const auto &ts = j["anyState"];
        if (!ts.is_array())
            throw ContentError(lw + ".anyState: expected an array");
        std::vector<PendingTransition> any;
        // These transitions belong to the layer and not to one state, but are read and linked by
        // the same rules.
        for (size_t k = 0; k < ts.size(); ++k)
            any.push_back(ReadTransition(ts[k], lw + ".anyState[" + std::to_string(k) + "]", c));
        ResolveDestinations(any, layer, layer.anyStateTransitions);
    }
    // Without the key the first state is the default; front() is valid because an empty state list
    // was refused above. A name given here may also be a full path.
    std::string def = animjson::String(j, "defaultState", lw, layer.states.front().name.c_str());
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0)
        throw ContentError(lw + ".defaultState: no state named '" + def + "'");
    return layer;
}

} // namespace

// Wraps Parse for callers that want a failure logged and need only the null result.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json &j, std::string_view source,
                                                                 const AnimationClipLibrary *library) {
    std::string error;
    auto c = Parse(j, source, library, error);
    if (!c)
        Debug::LogErrorf("Animator controller '{}': {}", source, error);
    return c;
}

// A failure drops the partly built controller and returns null, so callers get a complete one or
// none. On success error is left as it was, so the result is what tells the two apart.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const nlohmann::json &j, std::string_view source,
                                                              const AnimationClipLibrary *library, std::string &error) {
    auto c = std::make_shared<AnimatorController>();
    try {
        c->name = animjson::String(j, "name", "controller", "");
        if (j.contains("parameters")) {
            const auto &ps = j["parameters"];
            if (!ps.is_array())
                throw ContentError("parameters: expected an array");
            for (size_t i = 0; i < ps.size(); ++i) {
                AnimatorParameter p = ReadParameter(ps[i], "parameters[" + std::to_string(i) + "]");
                // Names must be unique because lookups stop at the first match and a second
                // parameter could not be reached by name.
                if (c->FindParameter(p.name) >= 0)
                    throw ContentError("parameters[" + std::to_string(i) + "]: a second parameter named '" + p.name +
                                       "'");
                c->parameters.push_back(std::move(p));
            }
        }
        if (j.contains("clips")) {
            const auto &cs = j["clips"];
            if (!cs.is_array())
                throw ContentError("clips: expected an array");
            for (size_t i = 0; i < cs.size(); ++i) {
                auto clip = std::make_shared<AnimationClip>();
                std::string clipError;
                if (!AnimationClip::FromJson(cs[i], *clip, clipError))
                    throw ContentError("clips[" + std::to_string(i) + "]: " + clipError);
                // A later embedded clip replaces an earlier one of the same name. Reading
                // clip->name in the same statement works because std::move is only a cast; the
                // pointer is handed over in the assignment, after the key has been looked up.
                c->clips[clip->name] = std::move(clip);
            }
        }
        const auto &layers = animjson::Member(j, "layers", "controller");
        if (!layers.is_array() || layers.empty())
            throw ContentError("layers: expected a non-empty array");
        for (size_t i = 0; i < layers.size(); ++i)
            c->layers.push_back(ReadLayer(layers[i], "layers[" + std::to_string(i) + "]", *c));
    } catch (const ContentError &e) {
        error = e.what();
        return nullptr;
    } catch (const nlohmann::json::exception &e) {
        // Errors raised by the JSON library itself end the same way as content errors, so neither
        // kind leaves Parse.
        error = e.what();
        return nullptr;
    }
    // A state whose clip is nowhere plays as a one-second state without motion.
    for (const auto &layer : c->layers) {
        for (const auto &s : layer.states) {
            // Names already in the map are skipped, which is why an embedded clip wins over the
            // library's. A clip taken from the library below is stored too, so further states
            // using it skip the search.
            if (s.clip.empty() || c->clips.count(s.clip))
                continue;
            // Without a library each clip that is not embedded counts as missing. That only warns,
            // once for each state naming it, and the controller is still returned.
            auto found = library ? library->Find(s.clip) : nullptr;
            if (found)
                c->clips[s.clip] = std::move(found);
            else
                Debug::LogWarningf("Animator controller '{}': state '{}' names the missing clip '{}'", source,
                                   s.fullPath, s.clip);
        }
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path &file,
                                                                 const AnimationClipLibrary *library) {
    nlohmann::json j;
    // An unreadable file ends here, before FromJson. After that the file path serves as the source
    // named in log lines.
    if (!animjson::ReadFile(file, "Animator controller", j))
        return nullptr;
    return FromJson(j, file.string(), library);
}

} // namespace engine
