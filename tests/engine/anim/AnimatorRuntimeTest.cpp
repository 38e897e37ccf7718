/*
 * Tests the state machine without engine objects: a controller is parsed from JSON, a runtime is
 * built on it, and each test sets parameters or plays a state, calls Update with chosen time steps
 * and reads back the state, the transition, the events or the pose. Update does the work in
 * between: it advances clip time, fires the events crossed, and starts or finishes transitions,
 * using up the triggers that started them. The later tests cover clip overrides, messages for
 * malformed JSON, a runtime destroyed by its own handler, and blended poses compared with an
 * independent calculation.
 */
#include "engine/anim/AnimatorRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

using namespace engine;

namespace {

// A ground animal: idel/walk/run with trigger transitions, a non-looping hit clip with two events,
// an exit-time return from "attacked", and an any-state "die".
const char *kAnimal = R"({
  "name": "deer",
  "parameters": [
    {"name": "idel", "type": "trigger"}, {"name": "walk", "type": "trigger"}, {"name": "run", "type": "trigger"},
    {"name": "die", "type": "trigger"}, {"name": "attacked", "type": "trigger"},
    {"name": "walkspeed", "type": "float", "default": 1}, {"name": "hp", "type": "int", "default": 3},
    {"name": "Aim", "type": "bool"}
  ],
  "clips": [
    {"name": "idle", "length": 2, "loop": true},
    {"name": "walk", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Step", "int": 7}]},
    {"name": "run", "length": 0.5, "loop": true},
    {"name": "hit", "length": 1, "events": [{"time": 0.2, "function": "Pause"}, {"time": 0.8, "function": "Restart"}]},
    {"name": "die", "length": 1.5}
  ],
  "layers": [{
    "name": "Base Layer",
    "defaultState": "idel",
    "states": [
      {"name": "idel", "clip": "idle", "transitions": [
        {"to": "walk", "duration": 0.5, "conditions": [{"mode": "If", "parameter": "walk"}]},
        {"to": "run", "duration": 0.25, "fixedDuration": false, "conditions": [{"mode": "If", "parameter": "run"}]}]},
      {"name": "walk", "clip": "walk", "speedParameter": "walkspeed", "transitions": [
        {"to": "idel", "duration": 0.2, "conditions": [{"mode": "If", "parameter": "idel"}]},
        {"to": "run", "name": "speedup", "duration": 0.4, "interruption": "Next",
         "conditions": [{"mode": "If", "parameter": "run"}]}]},
      {"name": "run", "clip": "run", "transitions": [
        {"to": "walk", "duration": 0.2, "conditions": [{"mode": "If", "parameter": "walk"}]},
        {"to": "idel", "duration": 0, "conditions": [{"mode": "Less", "parameter": "hp", "threshold": 1}]}]},
      {"name": "attacked", "clip": "hit", "transitions": [
        {"to": "idel", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]},
      {"name": "die", "clip": "die"}
    ],
    "anyState": [
      {"to": "die", "duration": 0, "canTransitionToSelf": false, "conditions": [{"mode": "If", "parameter": "die"}]},
      {"to": "attacked", "duration": 0, "conditions": [{"mode": "If", "parameter": "attacked"}]}
    ]
  }]
})";

// Gives null when the content is rejected, so callers assert on the result before relying on it.
std::shared_ptr<AnimatorController> Load(const char *text) {
    return AnimatorController::FromJson(nlohmann::json::parse(text), "test");
}

// Each test gets its own controller and runtime, so parameters, triggers and play times never
// carry over from one to the next.
struct AnimalFixture : ::testing::Test {
    std::shared_ptr<AnimatorController> controller = Load(kAnimal);
    // Built from the member above, so controller must stay declared first: members are initialised
    // in order of declaration.
    AnimatorRuntime anim{controller};
    std::vector<std::string> events;

    void SetUp() override {
        ASSERT_TRUE(controller);
        // Records only the names. Tests that need the argument, or that act on the event, put
        // their own handler in its place, and events then stays empty.
        anim.onEvent = [this](const AnimationEvent &e) { events.push_back(e.functionName); };
    }
    // Advances in whole steps and never shortens the last one. The small margin absorbs rounding
    // in the sum, which could otherwise add a step: 0.14 s at 0.02 s is meant to be 7 updates.
    void Run(float seconds, float step = 0.02f) {
        for (float t = 0; t < seconds - 1e-6f; t += step)
            anim.Update(step);
    }
    // While a blend runs this is still the state being left, not the one being entered.
    std::string Current() { return anim.GetCurrentAnimatorStateInfo(0).fullPath; }
};

} // namespace

TEST_F(AnimalFixture, StartsInTheDefaultStateWithParameterDefaults) {
    auto info = anim.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("idel"));
    // A state answers to its short name and to the path with the layer's name in front.
    EXPECT_TRUE(info.IsName("Base Layer.idel"));
    EXPECT_FALSE(info.IsName("walk"));
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(anim.GetFloat("walkspeed"), 1);
    EXPECT_EQ(anim.GetInteger("hp"), 3);
    EXPECT_FALSE(anim.IsInTransition(0));
    // Outside a transition there is no next state, and the info says so through valid instead of
    // describing some other state.
    EXPECT_FALSE(anim.GetNextAnimatorStateInfo(0).valid);
}

TEST_F(AnimalFixture, TriggerPersistsUntilATransitionConsumesItOnce) {
    anim.SetTrigger("idel"); // no transition from idel uses it: it waits
    Run(1);
    EXPECT_TRUE(anim.GetTrigger("idel"));
    anim.SetTrigger("walk");
    anim.Update(0.02f);
    EXPECT_FALSE(anim.GetTrigger("walk"));
    EXPECT_TRUE(anim.IsInTransition(0));
    // The blend to walk takes 0.5 s. The waiting "idel" then starts a 0.2 s blend back, which 0.6
    // s leaves unfinished, so walk is still reported as the current state.
    Run(0.6f);
    EXPECT_EQ(Current(), "Base Layer.walk");
    // The stale "idel" is still set and fires walk -> idel now.
    EXPECT_TRUE(anim.IsInTransition(0) || Current() == "Base Layer.idel");
    EXPECT_FALSE(anim.GetTrigger("idel"));
}

// Follows one blend of 0.5 s from start to finish. The update that starts it leaves its progress
// at 0, whatever the length of that step; the next two updates of 0.25 s bring it to one half and
// then to its end.
TEST_F(AnimalFixture, BlendReportsSourceAsCurrentAndTransitionNames) {
    anim.SetTrigger("walk");
    anim.Update(0.1f);
    ASSERT_TRUE(anim.IsInTransition(0));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("idel"));
    EXPECT_TRUE(anim.GetNextAnimatorStateInfo(0).IsName("Base Layer.walk"));
    auto t = anim.GetAnimatorTransitionInfo(0);
    EXPECT_TRUE(t.IsName("Base Layer.idel -> Base Layer.walk"));
    EXPECT_FALSE(t.IsName("Base Layer.walk -> Base Layer.idel"));
    EXPECT_FLOAT_EQ(t.normalizedTime, 0);
    anim.Update(0.25f);
    EXPECT_NEAR(anim.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-5f);
    anim.Update(0.25f);
    EXPECT_FALSE(anim.IsInTransition(0));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("walk"));
    // The destination ran during the blend: 0.5 s of a 1 s clip.
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
}

// A transition can be addressed by its generated "source -> destination" name and by the name
// given in the JSON; IsName accepts either.
TEST_F(AnimalFixture, UserNamedTransitionAndInterruptionByTheDestination) {
    anim.Play("walk");
    anim.SetTrigger("run");
    anim.Update(0.1f);
    auto t = anim.GetAnimatorTransitionInfo(0);
    EXPECT_TRUE(t.IsName("Base Layer.walk -> Base Layer.run"));
    EXPECT_TRUE(t.IsName("speedup"));
    EXPECT_TRUE(t.IsUserName("speedup"));
    // Interruption source "Next": run's own transition back to walk may cut in.
    anim.SetTrigger("walk");
    anim.Update(0.1f);
    t = anim.GetAnimatorTransitionInfo(0);
    EXPECT_TRUE(t.IsName("Base Layer.run -> Base Layer.walk"));
    // The interrupted blend is dropped and its destination becomes the source of the new one: walk
    // to run turns into run to walk, with run reported as current.
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("run"));
}

TEST_F(AnimalFixture, NormalizedDurationIsAFractionOfTheSourceLength) {
    anim.SetTrigger("run");
    anim.Update(0.01f);
    EXPECT_FLOAT_EQ(anim.GetAnimatorTransitionInfo(0).duration, 0.5f); // 0.25 of a 2 s idle
}

// "attacked" has no conditions on its way out, only an exit time of 1, so nothing may happen until
// the 1 s clip has played through once.
TEST_F(AnimalFixture, ExitTimeReturnsAfterTheClipEnds) {
    anim.SetTrigger("attacked");
    // The any-state transition has zero duration, so one update lands in the state with no blend
    // to wait for.
    anim.Update(0.02f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("attacked"));
    Run(0.9f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("attacked"));
    EXPECT_FALSE(anim.IsInTransition(0));
    Run(0.14f); // 1.04 s: the exit point passed, the 0.1 s blend runs
    EXPECT_TRUE(anim.GetAnimatorTransitionInfo(0).IsName("Base Layer.attacked -> Base Layer.idel"));
    // A non-looping state's normalised time still grows past 1.
    EXPECT_GE(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    Run(0.2f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("idel"));
}

TEST_F(AnimalFixture, AnyStateRespectsCanTransitionToSelf) {
    anim.SetTrigger("die");
    anim.Update(0.02f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("die"));
    Run(0.5f);
    float before = anim.GetCurrentAnimatorStateInfo(0).normalizedTime;
    anim.SetTrigger("die");
    anim.Update(0.02f);
    EXPECT_GT(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, before); // not restarted
    // A trigger is used up only by a transition that really starts. This one was refused because
    // the target is already playing, so the trigger stays set.
    EXPECT_TRUE(anim.GetTrigger("die"));                                   // and not consumed
    // "attacked" may re-enter itself: each trigger restarts the hit clip.
    anim.SetTrigger("attacked");
    anim.Update(0.02f);
    Run(0.3f);
    anim.SetTrigger("attacked");
    anim.Update(0.02f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("attacked"));
    // A state entered through a zero-length transition begins at 0: the step that caused the
    // switch is not added to its time.
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-6f);
}

TEST_F(AnimalFixture, IntConditionAndSpeedParameter) {
    anim.Play("walk");
    anim.SetFloat("walkspeed", 2);
    anim.Update(0.25f);
    // The speed parameter multiplies the state's time: 0.25 s at speed 2 is 0.5 s of a 1 s clip.
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).speedMultiplier, 2);
    anim.Play("run");
    // The transition to idel asks for hp below 1, so 0 meets it where the default of 3 does not.
    // Its duration is 0, so one update completes the switch.
    anim.SetInteger("hp", 0);
    anim.Update(0.02f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("idel"));
}

// Event times are tracked over the unwrapped play time, not just within the clip, so a step that
// spans several loops fires the event once for each loop it crosses.
TEST_F(AnimalFixture, EventsFireOncePerLoopEvenOverBigSteps) {
    anim.Play("walk");
    Run(0.4f);
    EXPECT_TRUE(events.empty());
    Run(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{"Step"});
    Run(0.8f); // to 1.4 s: the 1.5 s point not yet
    EXPECT_EQ(events.size(), 1u);
    anim.Update(3.2f); // 1.4 -> 4.6 s crosses 1.5, 2.5, 3.5 and 4.5
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(AnimalFixture, HitClipEventsFireOnceAndPlayRestartsThem) {
    std::vector<AnimationEvent> seen;
    anim.onEvent = [&](const AnimationEvent &e) { seen.push_back(e); };
    // Time 0 is given explicitly because Play without a time keeps the position of a state that is
    // already playing, and the events would then not be crossed again.
    anim.Play("attacked", 0, 0);
    anim.Update(5); // one step over the whole non-looping clip
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].functionName, "Pause");
    EXPECT_EQ(seen[1].functionName, "Restart");
    anim.Play("attacked", 0, 0);
    Run(0.3f);
    // Only "Pause" at 0.2 s has been crossed again by 0.3 s, which makes three events in all.
    EXPECT_EQ(seen.size(), 3u);
}

// The handler calls back into the runtime while Update is still firing events. Update must
// therefore cope with a current state that differs, after the call, from the one whose events it
// was going through.
TEST_F(AnimalFixture, EventArgumentAndCallbacksMayChangeTheState) {
    AnimationEvent got;
    anim.onEvent = [&](const AnimationEvent &e) {
        got = e;
        anim.Play("run");
    };
    anim.Play("walk");
    Run(0.6f);
    EXPECT_EQ(got.argType, AnimationEventArg::Int);
    EXPECT_EQ(got.intParameter, 7);
    // The steps left in Run continue in the new state, and nothing leads out of it: no trigger is
    // set and hp is still 3.
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("run"));
}

// Play acts at once, without waiting for an update. The optional last argument is normalised time:
// 0.75 means three quarters of the clip, not 0.75 s.
TEST_F(AnimalFixture, PlayKeepsTimeOfThePlayingStateUnlessGivenOne) {
    anim.Play("walk");
    anim.Update(0.3f);
    anim.Play("walk");
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    anim.Play("walk", 0, 0.75f);
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-6f);
    anim.Play("Base Layer.run", 0);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("run"));
    // run was not playing before, so with no time given it starts from 0.
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimalFixture, SpeedScalesEveryLayer) {
    anim.speed = 0;
    anim.Play("walk");
    Run(1);
    // With speed 0 the updates still run but add no time, and the later 0.1 s at speed 3 counts as
    // 0.3 s.
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    anim.speed = 3;
    anim.Update(0.1f);
    EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
}

TEST_F(AnimalFixture, UnknownNamesAreLoggedOnceAndChangeNothing) {
    LogCapture log;
    anim.SetTrigger("jump");
    anim.SetTrigger("jump");
    anim.SetFloat("Aim", 1);
    anim.Play("fly");
    anim.Play("walk", 4);
    // The four are one for "jump" despite its two calls, one for the wrong type of "Aim", one for
    // the state "fly" and one for layer 4.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_TRUE(log.Contains("Animator: parameter 'jump' does not exist (SetTrigger)"));
    EXPECT_TRUE(log.Contains("Animator: parameter 'Aim' is not a float (SetFloat)"));
    EXPECT_TRUE(log.Contains("Animator.Play: state 'fly' could not be found in layer 'Base Layer'"));
    // Asking for a layer that does not exist gives an info marked as not valid.
    EXPECT_FALSE(anim.GetCurrentAnimatorStateInfo(7).valid);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("idel"));
}

// The override swaps clips by name beneath an unchanged state machine: the state is still called
// walk, while its length and events come from the replacement. The lookup has to follow later
// edits of the override too, even for a state already playing.
TEST(AnimatorOverride, ReplacesNamedClipsKeepingTheStateMachine) {
    auto controller = Load(kAnimal);
    auto swim = std::make_shared<AnimationClip>();
    swim->name = "swim";
    swim->length = 4;
    swim->loop = true;
    AnimationEvent splash;
    splash.time = 1.0f;
    splash.functionName = "Splash";
    swim->events.push_back(splash);
    auto over = std::make_shared<AnimatorOverrideController>(controller);
    over->SetClip("walk", swim);
    AnimatorRuntime anim;
    anim.SetOverrideController(over);
    std::vector<std::string> events;
    anim.onEvent = [&](const AnimationEvent &e) { events.push_back(e.functionName); };
    anim.Play("walk");
    anim.Update(1.5f);
    auto info = anim.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("walk"));
    EXPECT_FLOAT_EQ(info.length, 4);
    // 1.5 s of a 4 s clip is 0.375. By then the original walk clip would have looped and fired
    // "Step", so a list holding only "Splash" shows that its events are out of use.
    EXPECT_NEAR(info.normalizedTime, 0.375f, 1e-5f);
    EXPECT_EQ(events, std::vector<std::string>{"Splash"});
    // The base keeps its own clip.
    AnimatorRuntime plain(controller);
    plain.Play("walk");
    EXPECT_FLOAT_EQ(plain.GetCurrentAnimatorStateInfo(0).length, 1);
    // A replacement changed while it plays counts from the next look; so does taking it back.
    auto dive = std::make_shared<AnimationClip>();
    dive->length = 2;
    over->SetClip("walk", dive);
    // This drops the test's own link to the clip that was playing until now, so a runtime still
    // holding a bare pointer to it could be reading freed memory at the next look.
    swim.reset();
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).length, 2);
    over->SetClip("walk", nullptr);
    // A null replacement removes the entry, and the state falls back to the 1 s clip of the base
    // controller.
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).length, 1);
}

// Each text has a single fault, and the message must give the path to it inside the JSON, together
// with the controller's name. The layers here are unnamed, so the messages show the default name
// "Base Layer".
TEST(AnimatorControllerJson, MalformedContentIsLoggedWithThePlace) {
    struct Case {
        const char *json;
        const char *message;
    };
    // The texts are kept valid in every other respect so that only the intended check can fail.
    // The unknown target has an exit time, for example, and so does not also lack a reason to
    // fire.
    const Case cases[] = {
        {R"({"layers": []})", "Animator controller 'bad': layers: expected a non-empty array"},
        {R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "b", "hasExitTime": true}]}]}]})",
         "Animator controller 'bad': layers[0] ('Base Layer').states[0].transitions[0].to: no state named 'b'"},
        {R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "a",
             "conditions": [{"mode": "If", "parameter": "x"}]}]}]}]})",
         "Animator controller 'bad': layers[0] ('Base Layer').states[0].transitions[0].conditions[0].parameter: "
         "no parameter named 'x'"},
        {R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "a"}]}]}]})",
         "Animator controller 'bad': layers[0] ('Base Layer').states[0].transitions[0]: needs conditions or an exit "
         "time"},
        {R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"states": [{"name": "a", "transitions":
             [{"to": "a", "conditions": [{"mode": "If", "parameter": "f"}]}]}]}]})",
         "Animator controller 'bad': layers[0] ('Base Layer').states[0].transitions[0].conditions[0]: mode does not "
         "suit the type of parameter 'f'"},
    };
    for (const auto &c : cases) {
        // A fresh capture for each case keeps a message from an earlier text from satisfying a
        // later one.
        LogCapture log;
        EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(c.json), "bad"), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.message)) << (log.AllTexts().empty() ? "" : log.AllTexts()[0]);
    }
}

// A clip name that leads nowhere is only a warning, unlike the faults above: the controller still
// loads, and the state runs as if its clip were 1 s long, so 0.5 s is 0.5 in normalised time.
TEST(AnimatorControllerJson, MissingClipWarnsAndPlaysAsOneSecondState) {
    LogCapture log;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"states": [{"name": "Aim",
        "clip": "aim_clip"}]}]})"),
                                          "gun");
    ASSERT_TRUE(c);
    EXPECT_TRUE(log.Contains("Animator controller 'gun': state 'Base Layer.Aim' names the missing clip 'aim_clip'"));
    AnimatorRuntime anim(c);
    anim.Update(0.5f);
    EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

// The handler frees the runtime, and with it the onEvent function, while Update is still on the
// stack. Update has to notice this before it goes on to the second event or reads any member.
TEST(AnimatorRuntimeLife, HandlerDestroyingTheRuntimeStopsFurtherEvents) {
    auto controller = Load(kAnimal);
    auto anim = std::make_unique<AnimatorRuntime>(controller);
    int calls = 0;
    anim->onEvent = [&](const AnimationEvent &) {
        // Counted before the reset, because the captures may live inside the function object that
        // the reset destroys.
        ++calls;
        anim.reset();
    };
    anim->Play("attacked", 0, 0);
    anim->Update(2); // crosses "Pause" and "Restart" in one step
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(anim, nullptr);
}

namespace {

// States that blend into each other on a trigger, a float, a bool and an exit time, with tracks that move, tracks
// that hold still, and tracks only one side of a blend has.
const char *kBlends = R"({
  "parameters": [{"name": "go", "type": "trigger"}, {"name": "pace", "type": "float"}, {"name": "Aim", "type": "bool"}],
  "clips": [
    {"name": "rest", "length": 1, "loop": true, "tracks": [
      {"path": "Head", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.3, [0, 300, 0]], [0.6, [10, -20, 0]], [1, [0, 0, 0]]]},
      {"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [1, [0, 1, 0]]]}]},
    {"name": "walk", "length": 0.8, "loop": true, "tracks": [
      {"path": "Head", "property": "rotation", "keys": [[0, [0, 90, 0]], [0.4, [0, 200, 0]], [0.8, [0, 90, 0]]]},
      {"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [0.4, [0, 1.2, 0.5]], [0.8, [0, 1, 0]]]},
      {"path": "Tail", "property": "rotation", "keys": [[0, [0, 0, 30]], [0.8, [0, 0, 30]]]}]},
    {"name": "jump", "length": 0.5, "tracks": [
      {"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [0.25, [0, 2, 0]], [0.5, [0, 1, 0]]]}]}
  ],
  "layers": [{"name": "Base", "defaultState": "Rest", "states": [
    {"name": "Rest", "clip": "rest", "transitions": [
      {"to": "Walk", "duration": 0.3, "conditions": [{"mode": "If", "parameter": "go"}]}]},
    {"name": "Walk", "clip": "walk", "transitions": [
      {"to": "Jump", "duration": 0.1, "conditions": [{"mode": "Greater", "parameter": "pace", "threshold": 2}]},
      {"to": "Rest", "duration": 0.2, "conditions": [{"mode": "If", "parameter": "Aim"}]}]},
    {"name": "Jump", "clip": "jump", "transitions": [
      {"to": "Walk", "hasExitTime": true, "exitTime": 1, "duration": 0.15}]}
  ]}]
})";

// One property of one path, as the runtime reports it or as worked out afresh.
struct Posed {
    // Both halves are compared for every entry whichever property it has, so the unused one must
    // keep the same value on both sides.
    glm::vec3 vector{0.0f};
    // The identity rotation, with w first.
    glm::quat rotation{1, 0, 0, 0};
};

// The pose worked out afresh from what the runtime says is playing: each state's clip sampled at its time by a key
// search and glm's blends, source and destination mixed by the blend's progress.
std::map<std::string, Posed> FreshPose(const AnimatorRuntime &anim, const AnimatorController &c) {
    // Assumes that the state exists and has a clip, as every state in kBlends does; neither lookup
    // is checked.
    auto sample = [&](const AnimatorStateInfo &info) {
        std::map<std::string, Posed> out;
        const AnimationClip *clip = c.FindClip(c.layers[0].states[c.layers[0].FindState(info.name)].clip);
        float n = info.normalizedTime;
        // Normalised time keeps growing, so it is folded back into the clip: a loop keeps the
        // fraction, 2.25 in a 0.8 s clip giving 0.2 s, while a clip that does not loop stays on
        // its last frame, 1.2 in a 0.5 s clip giving 0.5 s.
        float time = (clip->loop ? n - std::floor(n) : std::clamp(n, 0.0f, 1.0f)) * clip->length;
        for (const TransformTrack &t : clip->tracks) {
            ClipSample s = t.Sample(time);
            // Path and property together form the key, since one bone may have a position track
            // and a rotation track that must not overwrite each other.
            out[t.path + " " + TrackPropertyName(t.property)] = {s.vector, s.rotation};
        }
        return out;
    };
    std::map<std::string, Posed> pose = sample(anim.GetCurrentAnimatorStateInfo(0));
    if (!anim.IsInTransition(0))
        return pose;
    // Blend progress serves directly as the weight of the destination, from 0 at the source to 1
    // at the end.
    float w = anim.GetAnimatorTransitionInfo(0).normalizedTime;
    for (const auto &[key, to] : sample(anim.GetNextAnimatorStateInfo(0))) {
        auto from = pose.find(key);
        // A track that only the destination has is taken at full strength from the first frame of
        // the blend, as with Tail going from Rest to Walk. One that only the source has is never
        // visited here and keeps its sampled value, as with Head going from Walk to Jump.
        if (from == pose.end()) {
            pose[key] = to;
            continue;
        }
        from->second.vector = from->second.vector + (to.vector - from->second.vector) * w;
        from->second.rotation = glm::slerp(from->second.rotation, to.rotation, w);
    }
    return pose;
}

} // namespace

// Frame after frame across blends started by each kind of condition, the pose is what sampling the clips afresh
// gives; a parameter set (or a state played) between two updates starts its transition on the very next update,
// however long the layer sat still before, and an exit time is met on the update that reaches it.
TEST(AnimatorBlends, PoseFollowsTheClipsAndChangesBetweenUpdatesAreSeenAtOnce) {
    auto controller = Load(kBlends);
    ASSERT_TRUE(controller);
    AnimatorRuntime anim(controller);
    const float dt = 1.0f / 64; // times add up exactly, so the exit time is met on the dot
    int frame = 0;
    // An ASSERT inside a lambda leaves only that lambda, so a failed frame is reported and the
    // test carries on with the next one.
    auto step = [&] {
        anim.Update(dt);
        ++frame;
        std::map<std::string, Posed> fresh = FreshPose(anim, *controller);
        const std::vector<PoseEntry> &pose = anim.Pose();
        // Checking the number of entries catches tracks missing from the runtime's pose, which the
        // loop below cannot notice because it walks only what the runtime reports.
        ASSERT_EQ(pose.size(), fresh.size()) << "frame " << frame;
        for (const PoseEntry &e : pose) {
            std::string key = *e.path + " " + TrackPropertyName(e.property);
            // Checked before the lookup below, as operator[] would quietly insert a default pose
            // for an unknown key.
            ASSERT_TRUE(fresh.count(key)) << key << " at frame " << frame;
            const Posed &want = fresh[key];
            EXPECT_NEAR(glm::length(e.vector - want.vector), 0.0f, 1e-4f) << key << " at frame " << frame;
            // The absolute value is taken because a rotation and its negated quaternion are the
            // same turn, and the two calculations may differ in sign.
            EXPECT_NEAR(std::fabs(glm::dot(e.rotation, want.rotation)), 1.0f, 1e-5f) << key << " at frame " << frame;
        }
    };
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i)
            step();
    };
    auto blendingTo = [&](const char *state) {
        return anim.IsInTransition(0) && anim.GetNextAnimatorStateInfo(0).IsName(state);
    };

    steps(60); // long enough for the layer to have nothing left to check
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Rest"));
    anim.SetTrigger("go");
    step();
    EXPECT_TRUE(blendingTo("Walk")) << "a trigger set between updates";
    EXPECT_FALSE(anim.GetTrigger("go"));
    // The 0.3 s blend needs 20 frames of 1/64 s, so 30 leave it finished with Walk alone.
    steps(30);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_FALSE(anim.IsInTransition(0));

    anim.SetFloat("pace", 1); // below the threshold
    steps(5);
    EXPECT_FALSE(anim.IsInTransition(0));
    anim.SetFloat("pace", 3);
    step();
    EXPECT_TRUE(blendingTo("Jump")) << "a float set between updates";
    // Set back while the jump plays: at 3 the condition would still hold on the return to Walk and
    // send it straight into another jump. The blend already under way is not affected.
    anim.SetFloat("pace", 0);

    // The jump returns at its end: on the update that takes it to its exit time, not one later.
    for (int i = 0; i < 100 && !blendingTo("Walk"); ++i)
        step();
    ASSERT_TRUE(blendingTo("Walk"));
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_GE(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // dt / 0.5 is one frame as a fraction of the 0.5 s clip, 1/32. Together with the line above,
    // this puts the start of the return in the very update that reaches the exit time.
    EXPECT_LT(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f + dt / 0.5f);
    steps(20);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_FALSE(anim.IsInTransition(0));

    steps(40);
    // Unlike a trigger, a bool is not used up by the transition it starts. It stays true, which
    // the last part of the test depends on.
    anim.SetBool("Aim", true);
    step();
    EXPECT_TRUE(blendingTo("Rest")) << "a bool set between updates";
    steps(20);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Rest"));
    steps(40);
    // Played straight into a state whose transition already holds: it starts on the next update.
    anim.Play("Walk");
    step();
    EXPECT_TRUE(blendingTo("Rest")) << "a state played between updates";
    steps(30);
}
