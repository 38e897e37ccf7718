#include "engine/anim/Animator.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

Animator::ControllerLoader &Loader() {
    static Animator::ControllerLoader loader;
    return loader;
}

std::vector<Ref<Animator>> &Live() {
    static std::vector<Ref<Animator>> live;
    return live;
}

int &HookId() {
    static int id = -1;
    return id;
}

} // namespace

void Animator::SetControllerLoader(ControllerLoader loader) { Loader() = std::move(loader); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    runtime_.SetController(std::move(controller));
}

void Animator::SetOverrideController(std::shared_ptr<const AnimatorOverrideController> overrides) {
    runtime_.SetOverrideController(std::move(overrides));
}

bool Animator::SetControllerPath(const std::string &path) {
    controllerPath_ = path;
    std::shared_ptr<const AnimatorController> c = Loader() ? Loader()(path) : nullptr;
    if (!c) {
        Debug::LogErrorf("Animator on '{}': cannot load the controller '{}'", name(), path);
        return false;
    }
    runtime_.SetController(std::move(c));
    return true;
}

void Animator::Awake() {
    runtime_.onEvent = [this](const AnimationEvent &e) { Dispatch(e); };
    if (controllerAsset_ && !runtime_.isInitialized())
        runtime_.SetController(controllerAsset_);
}

void Animator::OnEnable() {
    auto &live = Live();
    live.erase(std::remove_if(live.begin(), live.end(), [](const Ref<Animator> &r) { return !r; }), live.end());
    if (std::none_of(live.begin(), live.end(), [this](const Ref<Animator> &r) { return r.Get() == this; }))
        live.emplace_back(this);
}

void Animator::OnDisable() {
    if (!keepStateOnDisable)
        runtime_.Rebind();
    Unlist();
}

void Animator::OnDestroy() { Unlist(); }

void Animator::Unlist() {
    auto &live = Live();
    live.erase(
        std::remove_if(live.begin(), live.end(), [this](const Ref<Animator> &r) { return !r || r.Get() == this; }),
        live.end());
}

void Animator::Step(float dt) {
    if (!runtime_.onEvent)
        runtime_.onEvent = [this](const AnimationEvent &e) { Dispatch(e); };
    // An event handler may destroy this animator's object at once: its life block outlives the object.
    std::shared_ptr<ObjectLife> life = Life();
    runtime_.Update(dt);
    if (!life->alive)
        return;
    if (applyTracks)
        ApplyPose();
}

void Animator::Dispatch(const AnimationEvent &e) {
    if (IsDestroyed() || !IsAttached())
        return;
    GameObject &go = gameObject();
    bool handled = false;
    for (Component *c : go.GetComponents<Component>()) {
        if (c->FindMessageHandler(e.functionName)) {
            handled = true;
            break;
        }
    }
    if (!handled) {
        Debug::LogErrorf("AnimationEvent '{}' on '{}' has no receiver", e.functionName, go.name());
        return;
    }
    MessageArg arg;
    switch (e.argType) {
    case AnimationEventArg::Int:
        arg = MessageArg(e.intParameter);
        break;
    case AnimationEventArg::Float:
        arg = MessageArg(e.floatParameter);
        break;
    case AnimationEventArg::String:
        arg = MessageArg(e.stringParameter);
        break;
    case AnimationEventArg::None:
        break;
    }
    go.SendMessage(e.functionName, arg, SendMessageOptions::DontRequireReceiver);
}

Transform *Animator::Bone(const std::string &path) {
    if (path.empty())
        return &transform();
    const uint64_t parents = Transform::parentChanges();
    const uint64_t names = Object::nameChanges();
    if (parents != bonesParents_ || names != bonesNames_) {
        bones_.clear();
        bonesParents_ = parents;
        bonesNames_ = names;
    }
    auto [it, added] = bones_.try_emplace(path, nullptr);
    if (added)
        it->second = transform().Find(path);
    return it->second;
}

void Animator::ApplyPose() {
    // A key that holds a bone where it already is moves nothing: the bone (and everything below it) stays unmarked.
    for (const ClipSample &s : runtime_.SamplePose()) {
        Transform *t = Bone(s.path);
        if (!t)
            continue;
        switch (s.property) {
        case TrackProperty::Position:
            if (t->localPosition() != s.vector)
                t->SetLocalPosition(s.vector);
            break;
        case TrackProperty::Rotation:
            if (t->localRotation() != Quat::Normalize(s.rotation))
                t->SetLocalRotation(s.rotation);
            break;
        case TrackProperty::Scale:
            if (t->localScale() != s.vector)
                t->SetLocalScale(s.vector);
            break;
        }
    }
}

void Animator::UpdateAll(float deltaTime, float unscaledDeltaTime) {
    // Steps may enable or destroy animators: walk a snapshot of weak handles.
    std::vector<Ref<Animator>> live = Live();
    for (const Ref<Animator> &ref : live) {
        Animator *a = ref.Get();
        if (!a || !a->isActiveAndEnabled())
            continue;
        float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
        Engine::Guard(a->name(), [&] { a->Step(dt); });
    }
}

int Animator::InstallHook() {
    if (HookId() >= 0)
        Engine::RemoveHook(HookId());
    HookId() = Engine::AddHook(
        Phase::Animators, [] { UpdateAll(Time::deltaTime(), Time::unscaledDeltaTime()); }, "animators");
    return HookId();
}

} // namespace engine
