/*
 * Advances the listed animators and carries what their runtimes produce onto the game objects.
 * InstallHook registers UpdateAll, which walks a copy of the shared live list and steps those
 * still enabled. OnEnable puts an animator on that list, OnDisable and OnDestroy take it off. Step
 * updates the runtime, whose events pass through Dispatch as messages, and may then write the pose
 * to transforms. ApplyPose relies on bone links that LinkBones rebuilds when the pose layout, a
 * parent link or a name has changed.
 */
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

// A function-local static is built on first use, so the loader can be set during static
// initialisation. It stays empty until then, which SetControllerPath tests.
Animator::ControllerLoader &Loader() {
    static Animator::ControllerLoader loader;
    return loader;
}

// Entries are weak handles that may go null while listed, so readers test each one before use.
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

// The path is stored before loading, so controllerPath() also reports a path that failed. On
// failure the runtime is untouched and keeps its earlier controller.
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
    // A controller set from code before Awake has initialised the runtime, so it wins over the one
    // from the scene fields.
    if (controllerAsset_ && !runtime_.isInitialized())
        runtime_.SetController(controllerAsset_);
}

void Animator::OnEnable() {
    auto &live = Live();
    live.erase(std::remove_if(live.begin(), live.end(), [](const Ref<Animator> &r) { return !r; }), live.end());
    // An animator may be listed only once, or UpdateAll would step it twice in a frame.
    if (std::none_of(live.begin(), live.end(), [this](const Ref<Animator> &r) { return r.Get() == this; }))
        live.emplace_back(this);
}

void Animator::OnDisable() {
    if (!keepStateOnDisable)
        runtime_.Rebind();
    Unlist();
}

void Animator::OnDestroy() { Unlist(); }

// Also drops handles gone null. A second call finds nothing to remove, so OnDestroy may follow
// OnDisable.
void Animator::Unlist() {
    auto &live = Live();
    live.erase(
        std::remove_if(live.begin(), live.end(), [this](const Ref<Animator> &r) { return !r || r.Get() == this; }),
        live.end());
}

void Animator::Step(float dt) {
    // Step can be called directly before Awake has run, so the event callback is installed here
    // too.
    if (!runtime_.onEvent)
        runtime_.onEvent = [this](const AnimationEvent &e) { Dispatch(e); };
    // An event handler may destroy this animator's object at once: its life block outlives the object.
    std::shared_ptr<ObjectLife> life = Life();
    runtime_.Update(dt);
    // Until this test passes no member may be touched, since the update may have ended this
    // object's life.
    if (!life->alive)
        return;
    if (applyTracks)
        ApplyPose();
}

// Searches for a handler before sending, so that a missing receiver is logged with the event's
// name and object. The send itself can then use DontRequireReceiver.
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

// Fills links_ parallel to the pose: links_[i] belongs to pose[i]. The three stamps record the
// state the links were made for.
void Animator::LinkBones(const std::vector<PoseEntry> &pose) {
    linksLayout_ = runtime_.poseLayout();
    linksParents_ = Transform::parentChanges();
    linksNames_ = Object::nameChanges();
    links_.assign(pose.size(), {});
    // Other clips name mostly the same bones: those found since the last change of parents or names are not
    // searched for again.
    if (foundParents_ != linksParents_ || foundNames_ != linksNames_) {
        found_.clear();
        foundParents_ = linksParents_;
        foundNames_ = linksNames_;
    }
    // A cached handle that has gone null is searched for again. Paths that find nothing are not
    // cached, so each relink tries them anew.
    auto find = [this](const std::string &path) -> Transform * {
        if (path.empty())
            return &transform();
        for (FoundBone &f : found_) {
            if (f.path != path)
                continue;
            if (Transform *t = f.bone.Get())
                return t;
            f.bone = transform().Find(path);
            return f.bone.Get();
        }
        Transform *t = transform().Find(path);
        if (t)
            found_.push_back({path, t});
        return t;
    };
    // Bones in pose order with their entries, so a bone's position and rotation entries meet side by side.
    std::vector<std::pair<Transform *, int>> byBone;
    byBone.reserve(pose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        Transform *t = find(*pose[i].path);
        links_[i].bone = t;
        if (t && pose[i].property != TrackProperty::Scale)
            byBone.emplace_back(t, static_cast<int>(i));
    }
    // Sorting by pointer only brings entries of one bone together; the order among bones has no
    // meaning.
    std::sort(byBone.begin(), byBone.end());
    // With Position of a bone at pose index 0 and its Rotation at 1, links_[0].rotation becomes 1
    // and links_[1].withPosition becomes true. The extra ++k then steps past the used pair.
    for (size_t k = 0; k + 1 < byBone.size(); ++k) {
        if (byBone[k].first != byBone[k + 1].first)
            continue;
        int a = byBone[k].second;
        int b = byBone[k + 1].second;
        if (pose[a].property == pose[b].property)
            continue;
        int position = pose[a].property == TrackProperty::Position ? a : b;
        int rotation = position == a ? b : a;
        links_[position].rotation = rotation;
        links_[rotation].withPosition = true;
        ++k;
    }
}

void Animator::ApplyPose() {
    const std::vector<PoseEntry> &pose = runtime_.Pose();
    if (runtime_.poseLayout() != linksLayout_ || Transform::parentChanges() != linksParents_ ||
        Object::nameChanges() != linksNames_)
        LinkBones(pose);
    // A key that holds a bone where it already is moves nothing: the bone (and everything below it) stays unmarked.
    for (size_t i = 0; i < pose.size(); ++i) {
        const BoneLink &link = links_[i];
        // A rotation paired with a position is written by the position entry, so its own turn is
        // skipped, as is an entry whose bone was not found.
        Transform *t = link.withPosition ? nullptr : link.bone.Get();
        if (!t)
            continue;
        const PoseEntry &e = pose[i];
        switch (e.property) {
        case TrackProperty::Position: {
            bool moved = t->localPosition() != e.vector;
            // The key is normalised for the comparison, because a quaternion of another length
            // would differ from the unit one for the same turn.
            bool turned = link.rotation >= 0 && t->localRotation() != Quat::Normalize(pose[link.rotation].rotation);
            if (moved && turned)
                t->SetLocalPositionAndRotation(e.vector, pose[link.rotation].rotation);
            else if (moved)
                t->SetLocalPosition(e.vector);
            else if (turned)
                t->SetLocalRotation(pose[link.rotation].rotation);
            break;
        }
        case TrackProperty::Rotation:
            if (t->localRotation() != Quat::Normalize(e.rotation))
                t->SetLocalRotation(e.rotation);
            break;
        case TrackProperty::Scale:
            if (t->localScale() != e.vector)
                t->SetLocalScale(e.vector);
            break;
        }
    }
}

void Animator::UpdateAll(float deltaTime, float unscaledDeltaTime) {
    // Steps may enable or destroy animators: walk a snapshot of weak handles, in a buffer kept from frame to frame
    // (a nested call finds it taken and fills its own).
    static std::vector<Ref<Animator>> kept;
    std::vector<Ref<Animator>> live;
    live.swap(kept);
    live.assign(Live().begin(), Live().end());
    for (const Ref<Animator> &ref : live) {
        Animator *a = ref.Get();
        // Tested at each turn, since an earlier step may have destroyed or disabled this animator.
        // One enabled during the walk is not in the copy and waits for the next call.
        if (!a || !a->isActiveAndEnabled())
            continue;
        float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
        Engine::Guard(a->name(), [&] { a->Step(dt); });
    }
    // Clearing keeps the capacity, so handing the buffer back spares the next frame an allocation.
    live.clear();
    kept.swap(live);
}

int Animator::InstallHook() {
    if (HookId() >= 0)
        Engine::RemoveHook(HookId());
    // The clocks are read inside the callback, so each run gets the times of its own frame.
    HookId() = Engine::AddHook(
        Phase::Animators, [] { UpdateAll(Time::deltaTime(), Time::unscaledDeltaTime()); }, "animators");
    return HookId();
}

} // namespace engine
