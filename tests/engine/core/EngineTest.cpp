/*
 * Checks the order of work within a frame, the clocks, hooks, and what Engine::Reset leaves
 * behind. Hooks, behaviours and coroutines append names to the shared Calls() list, which is then
 * compared with the expected sequence. Frames are stepped by given durations, so times can be
 * worked out in advance. The reset tests use objects that create more objects, hooks and routines
 * while being destroyed, and require that none of it survives.
 */
#include "CoreFixture.h"
#include "engine/core/ResetSteps.h"

#include <cmath>

#include "engine/core/Debug.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

class EngineTest : public CoreTest {};

// Records each point of the frame this behaviour reaches. Start launches three routines that wait
// for different points, plus an Invoke without delay, so a single frame shows where each kind of
// wait resumes.
class PhaseProbe : public Behaviour {
  public:
    void Start() override {
        Calls().push_back("Start");
        StartCoroutine(Next());
        StartCoroutine(End());
        StartCoroutine(Fixed());
        RegisterMethod("Later", [] { Calls().push_back("Invoke"); });
        Invoke("Later", 0.0f);
    }
    void FixedUpdate() override { Calls().push_back("FixedUpdate"); }
    void Update() override { Calls().push_back("Update"); }
    void LateUpdate() override { Calls().push_back("LateUpdate"); }
    void OnDestroy() override { Calls().push_back("OnDestroy"); }
    Routine Next() {
        // This would resume in the second frame, but End destroys the object in the first, which
        // is why the expected list has no "NextFrame".
        co_await NextFrame{};
        Calls().push_back("NextFrame");
    }
    Routine End() {
        co_await WaitForEndOfFrame{};
        Calls().push_back("EndOfFrame");
        // Destruction is deferred a little: OnDestroy is recorded after the end-of-frame routines
        // and before the EndFrame hook.
        Destroy(&gameObject());
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        Calls().push_back("WaitForFixedUpdate");
    }
};

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    for (auto [phase, name] : {std::pair{Phase::Input, "Input"},
                               {Phase::Physics, "Physics"},
                               {Phase::Triggers, "Triggers"},
                               {Phase::PreUpdate, "PreUpdate"},
                               {Phase::Tweens, "Tweens"},
                               {Phase::Animators, "Animators"},
                               {Phase::Render, "Render"},
                               {Phase::EndFrame, "EndFrame"}}) {
        // The name is copied into the lambda, since the hook outlives the loop variable.
        Engine::AddHook(phase, [n = std::string(name)] { Calls().push_back(n); });
    }
    GameObject::Create("p").AddComponent<PhaseProbe>();
    // A frame of 0.02 s holds exactly one fixed step, hence the single FixedUpdate in the expected
    // list.
    Engine::StepFrame(0.02);
    Engine::StepFrame(0.02);
    EXPECT_EQ(
        Calls(),
        (Strings{"Input", "Start", "Physics", "Triggers", "FixedUpdate", "WaitForFixedUpdate", "PreUpdate", "Update",
                 "Invoke", "Tweens", "Animators", "LateUpdate", "Render", "EndOfFrame", "OnDestroy", "EndFrame",
                 // second frame: the object is gone, only hooks remain
                 "Input", "Physics", "Triggers", "PreUpdate", "Tweens", "Animators", "Render", "EndFrame"}));
}

TEST_F(EngineTest, HooksCanBeRemovedFromInsideAndFailuresAreLogged) {
    int runs = 0;
    int id = 0;
    // `id` is captured by reference because its value is known only after AddHook returns; the
    // hook first runs later, in Frame.
    id = Engine::AddHook(Phase::PreUpdate, [&] {
        ++runs;
        Engine::RemoveHook(id);
    });
    Engine::AddHook(
        Phase::Render, [] { throw std::runtime_error("no device"); }, "render");
    // Throws an int, so there is no message to report and the log says "unknown exception".
    // Without a name of its own the hook is reported by its phase.
    const int unnamed = Engine::AddHook(Phase::Tweens, [] { throw 7; });
    std::vector<int> others;
    for (int i = 0; i < 5; ++i)
        others.push_back(Engine::AddHook(Phase::EndFrame, [] {}));
    // Taken from the middle of the list, so that the ids behind the gaps must still find their own
    // hooks.
    Engine::RemoveHook(others[1]);
    Engine::RemoveHook(others[3]);
    LogCapture log;
    // Two frames with two failing hooks give four error lines. With the unnamed hook removed, the
    // third frame adds one more, making five. A failing hook stays installed and runs again.
    Frame(2);
    Engine::RemoveHook(unnamed);
    Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Engine::HasHook(id));
    EXPECT_EQ(log.Texts(LogLevel::Error), (Strings{"Tweens hook failed: unknown exception", "render failed: no device",
                                                   "Tweens hook failed: unknown exception", "render failed: no device",
                                                   "render failed: no device"}));
    const std::vector<bool> installed{true, false, true, false, true};
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(Engine::HasHook(others[i]), installed[i]) << i;
    EXPECT_FALSE(Engine::HasHook(others.back() + 1));
}

TEST_F(EngineTest, TimeAdvancesWithTheInjectedStepAndScale) {
    Time::SetTimeScale(0.5f);
    // Ten steps of 0.1 s make 1.0 s unscaled and, at scale 0.5, 0.5 s of game time.
    Engine::StepFrames(10, 0.1);
    EXPECT_EQ(Time::frameCount(), 10);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
    Time::SetTimeScale(std::nanf("")); // ignored
    Time::SetTimeScale(-1.0f);         // clamped to 0
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::SetTimeScale(1.0f);
    Engine::StepFrame(2.0); // a long hitch counts as maximumDeltaTime of game time
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f, 1e-6f);
}

TEST_F(EngineTest, FixedUpdateSeesTheFixedClock) {
    struct Watch : Behaviour {
        std::vector<float> deltas;
        void FixedUpdate() override { deltas.push_back(Time::deltaTime()); }
    };
    auto &w = GameObject::Create("w").AddComponent<Watch>();
    Engine::StepFrame(0.05); // two steps, 0.01 s left over
    EXPECT_EQ(w.deltas, (std::vector<float>{0.02f, 0.02f}));
    // The delta reads as the fixed step only inside FixedUpdate; after the frame it is the frame's
    // own 0.05 again.
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
    // Two steps of 0.02 s; the 0.01 s left over is not part of the fixed clock.
    EXPECT_NEAR(Time::fixedTime(), 0.04f, 1e-6f);
}

// On its way out it leaves an heir: a new object with the same behaviour, `generations` deep, plus a hook, a scene
// load and a routine, all made while the engine may be resetting.
class Bequest : public Behaviour {
  public:
    enum class Where { ActiveScene, UnderItself, Persistent };
    // Static because heirs are created inside Engine::Reset, out of the test's reach. The test
    // sets `where` and empties the lists for each case.
    static inline Where where = Where::ActiveScene;
    static inline std::vector<Ref<GameObject>> heirs;
    static inline std::vector<Coroutine> routines;
    static inline std::vector<int> hooks;

    Bequest(std::string l, int g) : label(std::move(l)), generations(g) {}
    std::string label;
    int generations;

    // Every generation starts an endless routine, so one that outlived its object would show up as
    // running or as a later ".Tick".
    void Awake() override { routines.push_back(StartCoroutine(Tick())); }
    void Update() override { Calls().push_back(label + ".Update"); }
    void OnDestroy() override {
        Calls().push_back(label + ".OnDestroy");
        // The last generation leaves nothing, which ends the chain.
        if (generations == 0)
            return;
        // In the UnderItself case the heir is attached to a parent that is being destroyed at that
        // moment.
        auto &go = GameObject::Create(label + "+", where == Where::UnderItself ? &transform() : nullptr);
        if (where == Where::Persistent)
            GameObject::DontDestroyOnLoad(&go);
        heirs.emplace_back(go);
        hooks.push_back(Engine::AddHook(Phase::Render, [] { Calls().push_back("hook"); }));
        SceneManager::LoadScene("after");
        // Counts down by one, so an origin with 3 yields a+, a++ and a+++, the last with 0.
        go.AddComponent<Bequest>(label + "+", generations - 1);
    }
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            Calls().push_back(label + ".Tick");
        }
    }
};

TEST_F(EngineTest, ResetDestroysEverythingMadeWhileItRunsExactlyOnce) {
    struct Case {
        const char *name;
        bool persistentOrigin;
        Bequest::Where where;
    };
    for (Case c : {Case{"persistent, heir in the active scene", true, Bequest::Where::ActiveScene},
                   Case{"persistent, heir under the dying object", true, Bequest::Where::UnderItself},
                   Case{"persistent, heir kept across loads", true, Bequest::Where::Persistent},
                   Case{"scene, heir in the active scene", false, Bequest::Where::ActiveScene},
                   Case{"scene, heir kept across loads", false, Bequest::Where::Persistent}}) {
        // Resetting can run OnDestroy, which writes to the lists below, so it comes before they
        // are cleared.
        Engine::Reset();
        Bequest::where = c.where;
        Bequest::heirs.clear();
        Bequest::routines.clear();
        Bequest::hooks.clear();
        auto &origin = GameObject::Create("a");
        if (c.persistentOrigin)
            GameObject::DontDestroyOnLoad(&origin);
        origin.AddComponent<Bequest>("a", 3);
        // Lets the origin live for one ordinary frame; its calls are then cleared so that only
        // those made by the reset are compared.
        Frame();
        Calls().clear();

        Engine::Reset();
        EXPECT_EQ(Calls(), (Strings{"a.OnDestroy", "a+.OnDestroy", "a++.OnDestroy", "a+++.OnDestroy"})) << c.name;
        // Four objects die but only three are heirs, as the origin is not in the list. Each Ref
        // must read as empty, though the heirs were made after the reset had begun.
        ASSERT_EQ(Bequest::heirs.size(), 3u) << c.name;
        for (auto &heir : Bequest::heirs)
            EXPECT_FALSE(heir) << c.name;
        for (auto &routine : Bequest::routines)
            EXPECT_FALSE(routine.IsRunning()) << c.name;
        for (int hook : Bequest::hooks)
            EXPECT_FALSE(Engine::HasHook(hook)) << c.name;
        // Each heir's maker asked for a scene load during the reset, and that request must be
        // dropped too.
        EXPECT_FALSE(SceneManager::IsLoadPending()) << c.name;
        EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0) << c.name;
        EXPECT_EQ(SceneManager::PersistentScene().rootCount(), 0) << c.name;

        Calls().clear();
        Frame(2); // nothing made during the reset lives on
        EXPECT_TRUE(Calls().empty()) << c.name;
    }
}

TEST_F(CoreTest, ResetStepsRunAfterTheCoreInOrderAndStayForTheNextReset) {
    std::vector<int> objectsSeen;
    // Captures a local by reference, so the step has to be removed before the test returns.
    engine::AddResetStep("test: first", [&] { objectsSeen.push_back(SceneManager::GetActiveScene().rootCount()); });
    engine::AddResetStep("test: second", [] { Calls().push_back("second"); });
    engine::AddResetStep("test: third", [] { Calls().push_back("third"); });
    engine::AddResetStep("test: second", [] { Calls().push_back("second again"); }); // replaced in its place
    MakeProbe("a");
    Engine::Reset();
    EXPECT_EQ(objectsSeen, std::vector<int>{0}) << "the steps run once the objects are gone";
    EXPECT_EQ(CallsOf("a").back(), "OnDestroy");
    // Only the last two entries are compared, because the probe's own callbacks stand before them.
    // The replaced step keeps its place ahead of "third".
    EXPECT_EQ(std::vector<std::string>(Calls().end() - 2, Calls().end()), (Strings{"second again", "third"}));
    Calls().clear();
    engine::RemoveResetStep("test: second");
    EXPECT_FALSE(engine::HasResetStep("test: second"));
    Engine::Reset();
    EXPECT_EQ(Calls(), (Strings{"third"}));
    // The first step ran in both resets, though it was added only once.
    EXPECT_EQ(objectsSeen.size(), 2u);
    // Steps stay registered across resets, so those left would run again in later tests.
    engine::RemoveResetStep("test: first");
    engine::RemoveResetStep("test: third");
}

} // namespace
