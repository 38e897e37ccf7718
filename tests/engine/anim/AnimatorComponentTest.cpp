/*
 * Drives the animator as a component through whole engine frames, where the controller's clip time
 * advances with the game clock, events go to message handlers on the same object and tracks are
 * written to child transforms found by path. The tests build a small object tree, set a
 * controller, step frames of 0.02 s and compare the poses, states and logs with the elapsed time.
 * They also change things under a running animator: disabling, hiding, renaming, re-parenting,
 * swapping the controller and destroying the object, even from inside an event. Bones are posed in
 * the tests that switch applyTracks on.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A hit clip whose events carry an argument, and a slide that moves a child bone.
const char *kGun = R"({
  "parameters": [{"name": "Aim", "type": "bool"}],
  "clips": [
    {"name": "shoot", "length": 1, "loop": true,
     "events": [{"time": 0.25, "function": "PlayWeaponFireAudio", "float": 2}, {"time": 0.5, "function": "Missing"}],
     "tracks": [{"path": "Model/Slide", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, -1]]]}]}
  ],
  "layers": [{"states": [{"name": "AimShoot", "clip": "shoot"}]}]
})";

// Receives the fire-audio event like a weapon script would.
class Receiver : public Behaviour {
  public:
    // The float arguments received, in order of arrival, so a repeated event would show up as an
    // extra element.
    std::vector<float> heard;
    void Awake() override {
        // The handler is found by the function name written in the clip's event, so the two
        // spellings must match. The event's "float": 2 arrives as the message argument.
        RegisterMessage("PlayWeaponFireAudio", [this](const MessageArg &a) { heard.push_back(a.AsFloat()); });
    }
};

struct AnimatorComponentTest : testsupport::EngineFixture {};

} // namespace

// One looping clip of 1 s drives both checks. The first 15 frames reach 0.3 s and cross only the
// event at 0.25; the next 15 reach 0.6 s and cross the one at 0.5, which no component handles and
// which is therefore logged.
TEST_F(AnimatorComponentTest, StepsInTheFramePosesBonesAndCallsEventMethods) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun");
    ASSERT_TRUE(controller);
    auto &gun = GameObject::Create("Gun");
    auto &model = GameObject::Create("Model", &gun.transform());
    auto &slide = GameObject::Create("Slide", &model.transform());
    auto &receiver = gun.AddComponent<Receiver>();
    auto &anim = gun.AddComponent<Animator>();
    anim.SetController(controller);
    anim.applyTracks = true;
    LogCapture log;
    Engine::StepFrames(15, 0.02); // 0.3 s
    EXPECT_EQ(receiver.heard, std::vector<float>{2});
    // The slide track runs from z = 0 to -1 over one second, so before the first loop z is simply
    // minus the elapsed time.
    EXPECT_NEAR(slide.transform().localPosition().z, -Time::time(), 1e-4f);
    Engine::StepFrames(15, 0.02);
    EXPECT_TRUE(log.Contains("AnimationEvent 'Missing' on 'Gun' has no receiver"));

    // Disabled: time stands still; kept state resumes where it was.
    anim.keepStateOnDisable = true;
    // keepStateOnDisable has to be set before this call, since it decides what disabling does to
    // the running state.
    anim.SetEnabled(false);
    float before = anim.GetCurrentAnimatorStateInfo(0).normalizedTime;
    Engine::StepFrames(10, 0.02);
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    anim.SetEnabled(true);
    Engine::StepFrame(0.02);
    EXPECT_GT(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

// The animator sits on a child and only its parent is hidden, so the reset must follow from the
// object's activity in the hierarchy, not from a change to the animator itself. The first listed
// state, "wait", serves as the default because the layer names none.
TEST_F(AnimatorComponentTest, HidingTheObjectResetsStatesAndParameters) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "flyspeed", "type": "float", "default": 1}, {"name": "newswim", "type": "trigger"}],
        "layers": [{"states": [{"name": "wait"}, {"name": "swim"}],
                    "anyState": [{"to": "swim", "duration": 0, "conditions": [{"mode": "If", "parameter": "newswim"}]}]}]
    })"),
                                                   "fish");
    auto &holder = GameObject::Create("Holder");
    auto &anim = GameObject::Create("Fish", &holder.transform()).AddComponent<Animator>();
    anim.SetController(controller);
    anim.SetFloat("flyspeed", 4);
    anim.SetTrigger("newswim");
    // The trigger's transition has zero duration, so this single frame is enough to end up in
    // "swim" with no blend left over.
    Engine::StepFrame(0.02);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("swim"));
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("wait"));
    // The value 4 set above is gone too: the reset restores the parameter's declared default of 1.
    EXPECT_FLOAT_EQ(anim.GetFloat("flyspeed"), 1);
}

TEST_F(AnimatorComponentTest, GameTimeStopsAtTimeScaleZeroUnlessUnscaled) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun");
    auto &a = GameObject::Create("A").AddComponent<Animator>();
    auto &b = GameObject::Create("B").AddComponent<Animator>();
    a.SetController(controller);
    b.SetController(controller);
    b.updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::SetTimeScale(0);
    Engine::StepFrames(5, 0.02);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // Five frames of 0.02 s are 0.1 s of a 1 s clip. Only the animator on unscaled time sees them,
    // as the scale of zero turns the other one's time step into nothing.
    EXPECT_NEAR(b.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST_F(AnimatorComponentTest, DestroyedAnimatorLeavesCleanlyAndPathsNeedALoader) {
    auto &go = GameObject::Create("Deer");
    auto &anim = go.AddComponent<Animator>();
    anim.SetController(AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun"));
    Object::Destroy(&go);
    // Frames keep running after the destruction, which would expose an animator that was still
    // being stepped.
    Engine::StepFrames(3, 0.02);
    LogCapture log;
    auto &other = GameObject::Create("Fish").AddComponent<Animator>();
    // With no loader set, a path cannot be turned into a controller: the call returns false and
    // the log names both the object and the path.
    EXPECT_FALSE(other.SetControllerPath("EnemyPrefab/My/fish/anm"));
    EXPECT_TRUE(log.Contains("Animator on 'Fish': cannot load the controller 'EnemyPrefab/My/fish/anm'"));
    Animator::SetControllerLoader([](const std::string &path) {
        return path == "gun" ? AnimatorController::FromJson(nlohmann::json::parse(kGun), path) : nullptr;
    });
    EXPECT_TRUE(other.SetControllerPath("gun"));
    EXPECT_TRUE(other.GetCurrentAnimatorStateInfo(0).IsName("AimShoot"));
    // The loader is static and shared by every animator, so it is taken out again to keep later
    // tests from finding it.
    Animator::SetControllerLoader(nullptr);
}

TEST_F(AnimatorComponentTest, EventHandlerThatDestroysItsObjectAtOnceEndsTheStepSafely) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun");
    auto &gun = GameObject::Create("Gun");
    GameObject::Create("Slide", &GameObject::Create("Model", &gun.transform()).transform());
    auto &receiver = gun.AddComponent<Receiver>();
    // The handler destroys its own object from inside the animator's step, so once it returns the
    // animator must not touch itself, its transform or the bones, although applyTracks would
    // otherwise pose them.
    receiver.RegisterMessage("PlayWeaponFireAudio", [&gun](const MessageArg &) { Object::DestroyImmediate(&gun); });
    // A Ref is held instead of a plain reference because the animator is gone after the step; the
    // Ref can still be asked and then reads as empty.
    Ref<Animator> anim(gun.AddComponent<Animator>());
    anim->SetController(controller);
    anim->applyTracks = true;
    Engine::StepFrames(15, 0.02); // the event at 0.25 s destroys the gun in the middle of its animator's step
    EXPECT_FALSE(anim);
    EXPECT_EQ(GameObject::Find("Gun"), nullptr);
}

// The animator finds each bone path once and keeps the link: whatever stands at "Model/Slide" after a rename, a
// re-parent or a destruction is the bone the next frame poses, and nothing else moves.
TEST_F(AnimatorComponentTest, BoneLinksFollowRenamesReParentingAndDestruction) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun");
    ASSERT_TRUE(controller);
    auto &gun = GameObject::Create("Gun");
    auto &model = GameObject::Create("Model", &gun.transform());
    // Both are Refs because one bone is destroyed and replaced in the last change. The lambdas
    // capture them by reference, so the loop sees the new object.
    Ref<GameObject> slide = &GameObject::Create("Slide", &model.transform());
    Ref<GameObject> spare = &GameObject::Create("Spare", &model.transform());
    auto &anim = gun.AddComponent<Animator>();
    anim.SetController(controller);
    anim.applyTracks = true;
    Engine::StepFrames(5, 0.02);
    // The changes build on each other and their order matters: each starts from the tree the one
    // before left behind.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"as built", [] {}},
        {"rename the bone away and another into its place",
         [&] {
             slide->SetName("Old");
             spare->SetName("Slide");
         }},
        {"rename the first back and re-parent the other away",
         [&] {
             slide->SetName("Slide");
             spare->transform().SetParent(&gun.transform());
         }},
        {"destroy the bone and make a new one",
         [&] {
             Object::DestroyImmediate(slide.Get());
             slide = &GameObject::Create("Slide", &model.transform());
         }},
    };
    for (const auto &[what, change] : changes) {
        change();
        // Positions are noted after the change but before the frame, for whichever of the two
        // objects does not stand at the path, so any movement found later was made by that frame.
        std::vector<std::pair<Transform *, Vector3>> others;
        for (GameObject *go : {slide.Get(), spare.Get()}) {
            if (go && &go->transform() != gun.transform().Find("Model/Slide"))
                others.emplace_back(&go->transform(), go->transform().localPosition());
        }
        Engine::StepFrame(0.02);
        Transform *bone = gun.transform().Find("Model/Slide");
        ASSERT_NE(bone, nullptr) << what;
        // The pose depends on the clip time alone, so a bone that has just taken the place must
        // show the full offset at once, whatever position it had before.
        EXPECT_NEAR(bone->localPosition().z, -std::fmod(Time::time(), 1.0f), 1e-4f) << what;
        for (const auto &[t, at] : others)
            EXPECT_EQ(t->localPosition(), at) << what;
    }
}

// A bone that both moves and turns changes once a frame; a controller swapped in play poses its own bones from the
// next frame and leaves the old ones where they were.
TEST_F(AnimatorComponentTest, BonesMoveAndTurnInOneChangeAndFollowASwappedController) {
    auto walker = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "clips": [{"name": "walk", "length": 1, "loop": true, "tracks": [
            {"path": "Hips", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
            {"path": "Hips", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]}],
        "layers": [{"states": [{"name": "Walk", "clip": "walk"}]}]})"),
                                               "walker");
    ASSERT_TRUE(walker);
    auto &deer = GameObject::Create("Deer");
    Transform &hips = GameObject::Create("Hips", &deer.transform()).transform();
    Transform &slide =
        GameObject::Create("Slide", &GameObject::Create("Model", &deer.transform()).transform()).transform();
    auto &anim = deer.AddComponent<Animator>();
    anim.SetController(walker);
    anim.applyTracks = true;
    Engine::StepFrames(5, 0.02);
    const uint64_t changes = hips.changeCount();
    Engine::StepFrame(0.02);
    // Two tracks drive the same bone, yet the count rises by one: position and rotation have to be
    // written together, not one after the other.
    EXPECT_EQ(hips.changeCount(), changes + 1);
    const float t = Time::time();
    EXPECT_NEAR(hips.localPosition().y, t, 1e-4f);
    // q and -q are the same rotation, so the dot product may be 1 or -1. At t = 0.12 the expected
    // turn is 90 * 0.12 = 10.8 degrees.
    EXPECT_NEAR(std::abs(glm::dot(hips.localRotation(), EulerToQuat({0, 90 * t, 0}))), 1.0f, 1e-5f);

    walker.reset(); // the animator holds the only link to the old controller: swapping frees it
    anim.SetController(AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun"));
    const Vector3 hipsAt = hips.localPosition();
    Engine::StepFrames(10, 0.02);
    EXPECT_EQ(hips.localPosition(), hipsAt);
    // The new controller starts from zero at the swap: ten frames give 0.2 s, although the game
    // clock is already further on.
    EXPECT_NEAR(slide.localPosition().z, -0.2f, 1e-4f);
}
