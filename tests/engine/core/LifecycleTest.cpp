/*
 * Tests the order and timing of behaviour callbacks, from Awake to OnDestroy, as objects are
 * activated, enabled, built in bulk, changed in mid-frame and destroyed. Probes write each
 * callback as "name.Callback" into one shared log: Calls() gives all of it, CallsOf(name) the
 * callbacks of one probe. A test sets up objects, advances the loop with Frame() and compares the
 * log with the expected sequence. Clearing the log first leaves out the callbacks of the setup.
 */
#include "CoreFixture.h"

#include "engine/core/Debug.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, ActiveObjectAwakesAtOnceAndStartsBeforeFirstUpdate) {
    MakeProbe("a");
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable"}));
    Frame();
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    Frame();
    // The first frame brought the count to 5. The second adds Update and LateUpdate but no second
    // Start.
    EXPECT_EQ(CallsOf("a").size(), 7u);
}

TEST_F(LifecycleTest, InactiveObjectAwakesAtFirstActivationOnly) {
    auto &go = GameObject::Create("a");
    // Must come before AddComponent: on an active object, Awake would run as soon as the probe is
    // attached.
    go.SetActive(false);
    go.AddComponent<Probe>("a");
    Frame();
    EXPECT_TRUE(CallsOf("a").empty());
    go.SetActive(true);
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable"}));
    go.SetActive(false);
    go.SetActive(true);
    Frame();
    // Switching off and on repeats OnDisable and OnEnable but not Awake. Start waits for the
    // frame, so it follows both toggles.
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesDescendantsAndReenables) {
    auto &parent = MakeProbe("p");
    auto &child = MakeProbe("c", &parent.transform());
    child.gameObject().SetActive(false);
    Calls().clear();
    parent.gameObject().SetActive(false);
    EXPECT_EQ(Calls(), (Strings{"p.OnDisable"})); // the child was already inactive
    child.gameObject().SetActive(true);           // still inactive in hierarchy
    EXPECT_EQ(Calls(), (Strings{"p.OnDisable"}));
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    parent.gameObject().SetActive(true);
    // The parent is enabled before its child. The child's flag, set while the parent was off,
    // takes effect now, and with its Awake long past it gets just OnEnable.
    EXPECT_EQ(Calls(), (Strings{"p.OnDisable", "p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButNeitherEnablesNorStarts) {
    auto &go = GameObject::Create("a");
    go.SetActive(false);
    auto &p = go.AddComponent<Probe>("a");
    p.SetEnabled(false);
    go.SetActive(true);
    Frame();
    // Awake depends on the object being active, not on the behaviour being enabled; the other
    // callbacks wait for SetEnabled(true).
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake"}));
    p.SetEnabled(true);
    Frame();
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

// Creates one more probe from inside its Update, to show what a newcomer receives in the frame of
// its birth.
class Spawner : public Probe {
  public:
    using Probe::Probe;
    void Update() override {
        Probe::Update();
        // Without the flag, another "late" would appear in every frame and add its calls to the
        // same name in the log.
        if (!spawned) {
            spawned = true;
            MakeProbe("late");
        }
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsBeforeItsFirstUpdate) {
    auto &go = GameObject::Create("s");
    go.AddComponent<Spawner>("s");
    Frame();
    // Awake and OnEnable run at once, but the newcomer gets no Start, Update or LateUpdate in this
    // frame. All three come in the next one, Start first.
    EXPECT_EQ(CallsOf("late"), (Strings{"Awake", "OnEnable"}));
    Frame();
    EXPECT_EQ(CallsOf("late"), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

// Lower numbers run earlier, so -10 puts this ahead of the plain Probe and of Last.
struct First : Probe {
    using Probe::Probe;
    int ExecutionOrder() const override { return -10; }
};
struct Last : Probe {
    using Probe::Probe;
    int ExecutionOrder() const override { return 10; }
};

TEST_F(LifecycleTest, ExecutionOrderDecidesOrderBetweenTypesInEveryPhase) {
    Behaviour::SetExecutionOrder("Probe", 5); // a registered order wins over the type's default of 0
    {
        // Without the scope, each behaviour would awake as it is added: last, mid, first. Holding
        // them back until the scope closes lets the execution order sort them.
        BuildScope build;
        auto &go = GameObject::Create("x");
        go.AddComponent<Last>("last");
        go.AddComponent<Probe>("mid");
        go.AddComponent<First>("first");
    }
    // Awake and OnEnable run as a pair for each behaviour, whereas Start, Update and LateUpdate
    // each pass over all three before the next phase begins.
    EXPECT_EQ(Calls(),
              (Strings{"first.Awake", "first.OnEnable", "mid.Awake", "mid.OnEnable", "last.Awake", "last.OnEnable"}));
    Calls().clear();
    Frame();
    EXPECT_EQ(Calls(), (Strings{"first.Start", "mid.Start", "last.Start", "first.Update", "mid.Update", "last.Update",
                                "first.LateUpdate", "mid.LateUpdate", "last.LateUpdate"}));
    // Registered orders are kept by type name outside any object, so they are dropped here to keep
    // them from affecting later tests.
    Behaviour::ClearExecutionOrders();
}

TEST_F(LifecycleTest, BuildScopeHoldsBackAwakeUntilTheTreeIsComplete) {
    Ref<Probe> child;
    {
        BuildScope build;
        auto &root = GameObject::Create("root");
        auto &c = GameObject::Create("child", &root.transform());
        // The child's probe is attached before the root's, yet the root awakes first: on closing
        // the scope, the tree decides, not the order of attachment.
        child = c.AddComponent<Probe>("child");
        root.AddComponent<Probe>("root");
        EXPECT_TRUE(Calls().empty());
    }
    EXPECT_EQ(Calls(), (Strings{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    auto &p = MakeProbe("a");
    MakeProbe("c", &p.transform());
    Ref<GameObject> go = p.gameObject();
    Ref<Probe> probe = p;
    // Marks the object for the end of the frame. Until then the references hold, and the probe
    // still gets a full round of Start, Update and LateUpdate before OnDisable and OnDestroy.
    Object::Destroy(&p.gameObject());
    EXPECT_TRUE(go);
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable"}));
    Frame();
    EXPECT_EQ(CallsOf("a"), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(CallsOf("c").back(), "OnDestroy");
    EXPECT_FALSE(go);
    EXPECT_TRUE(go == nullptr);
    EXPECT_EQ(probe.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsInGameTime) {
    Ref<GameObject> go = MakeProbe("a").gameObject();
    Object::Destroy(go.Get(), 0.1f);
    // Set after the call to Destroy, so the wait has to follow the scale in force while it runs.
    // Half speed makes a frame worth 0.01 s of game time.
    Time::SetTimeScale(0.5f);
    Frame(9); // 0.09 s of game time
    EXPECT_TRUE(go);
    // Brings game time to 0.11 s, clearly past the delay. Stopping at 0.10 s would leave the
    // result to floating-point rounding.
    Frame(2);
    EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    auto &p = MakeProbe("a");
    Ref<Probe> ref = p;
    Object::Destroy(&p);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(CallsOf("a").back(), "OnDestroy");
    auto *go = GameObject::Find("a");
    // Ends the test here if the object is gone, since the next line dereferences the pointer.
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, MissingReferenceThrowsNamingTypeAndObject) {
    Ref<Probe> ref = MakeProbe("victim");
    // The reference has to remember type and name by itself, because the exception is built after
    // the object has been destroyed.
    Object::DestroyImmediate(&ref->gameObject());
    try {
        ref->Record("x");
        FAIL() << "no exception";
    } catch (const MissingReferenceException &e) {
        std::string what = e.what();
        EXPECT_NE(what.find("Probe"), std::string::npos) << what;
        EXPECT_NE(what.find("'victim'"), std::string::npos) << what;
    }
    // A reference that was never assigned throws the same exception when used, instead of
    // following a null pointer.
    Ref<GameObject> never;
    EXPECT_THROW((void)never->name(), MissingReferenceException);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedWithObjectNameAndLoopGoesOn) {
    auto &bad = MakeProbe("bad");
    bad.failUpdate = true;
    MakeProbe("good");
    LogCapture log;
    Frame(2);
    // Two frames give two errors: a behaviour that throws is not switched off and is called again
    // in the next frame.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (Strings{"Update of Probe on 'bad' failed: boom", "Update of Probe on 'bad' failed: boom"}));
    EXPECT_EQ(CallsOf("good").size(), 2u + 2u * 2u + 1u); // Awake, OnEnable, Start, 2 x (Update, LateUpdate)
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveBehavioursOnly) {
    MakeProbe("on");
    MakeProbe("off").gameObject().SetActive(false);
    // Drops the callbacks of the setup, including the OnDisable of "off", so that just the
    // notifications remain.
    Calls().clear();
    Engine::NotifyFocus(false);
    Engine::NotifyPause(true);
    Engine::NotifyQuit();
    // No frame runs in between: the notifications are delivered during the Notify calls
    // themselves.
    EXPECT_EQ(Calls(), (Strings{"on.Focus(false)", "on.Pause(true)", "on.Quit"}));
}

} // namespace

namespace {

TEST_F(LifecycleTest, TogglingBetweenFramesThenDestroyingLeavesNothingBehind) {
    auto &p = MakeProbe("a");
    MakeProbe("b");
    // Three changes without a frame between them, ending disabled, so the probe is destroyed
    // before its first Start while its enabling and disabling are still recent.
    p.SetEnabled(false);
    p.SetEnabled(true);
    p.SetEnabled(false);
    Object::DestroyImmediate(&p.gameObject());
    Frame(2); // a stale entry of "a" would be a use after free here
    EXPECT_EQ(CallsOf("b").back(), "LateUpdate");
}

} // namespace

namespace {

TEST_F(LifecycleTest, TreeBuiltUnderAnInactiveRootAwakesOnlyWhenActivated) {
    Ref<GameObject> root;
    {
        BuildScope build;
        auto &r = GameObject::Create("template");
        // Switched off before the probes are added, so the closing scope finds an inactive tree
        // and must not awake it.
        r.SetActive(false);
        r.AddComponent<Probe>("r");
        GameObject::Create("part", &r.transform()).AddComponent<Probe>("part");
        root = r;
    }
    Frame();
    EXPECT_TRUE(Calls().empty());
    root->SetActive(true);
    // Activation plays the part of the closing scope here: each behaviour gets Awake and OnEnable
    // together, root before part.
    EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable", "part.Awake", "part.OnEnable"}));
    Frame();
    EXPECT_EQ(CallsOf("part"), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

} // namespace

// Does one thing to another behaviour from inside its own Update, once armed.
struct Meddler : Probe {
    enum class Act { Disable, Enable, DestroyNow, Destroy, Deactivate, AddBeside };
    using Probe::Probe;
    // Not owned, and not checked for null: it has to be set before armed is.
    Probe *target = nullptr;
    Act act = Act::Disable;
    bool armed = false;
    void Update() override {
        Probe::Update();
        if (!armed)
            return;
        // Cleared before acting, so the deed happens once. After DestroyNow the target pointer
        // dangles, and a second round would use it.
        armed = false;
        switch (act) {
        case Act::Disable:
            target->SetEnabled(false);
            break;
        case Act::Enable:
            target->SetEnabled(true);
            break;
        case Act::DestroyNow:
            Object::DestroyImmediate(target);
            break;
        case Act::Destroy:
            Object::Destroy(target);
            break;
        case Act::Deactivate:
            target->gameObject().SetActive(false);
            break;
        case Act::AddBeside:
            target->gameObject().AddComponent<Probe>("new");
            break;
        }
    }
};

// Leaves Update empty but has a LateUpdate: still called late after going dark and live again.
struct LateOnly : Behaviour {
    // Written in the probes' "name.Callback" form so that CallsOf("lateonly") can find it.
    void LateUpdate() override { Calls().push_back("lateonly.LateUpdate"); }
};

TEST_F(LifecycleTest, ChangesMadeDuringUpdateReachTheWalkAsTheyHappen) {
    using Act = Meddler::Act;
    // One row of the table: what the meddler does, who comes first, and what the target must log
    // in that frame and the next.
    struct Case {
        const char *name;
        Act act;
        bool targetFirst;          // the target comes before the meddler in the order of the phase
        bool targetStartsDisabled; // started, then disabled before the frame of the change
        Strings targetFrame1;      // the target's callbacks in the frame of the change
        Strings targetFrame2;
    };
    const Strings both{"Update", "LateUpdate"};
    // Read a row with the order in mind. Disabled after its Update, the target logs Update and
    // OnDisable but no LateUpdate; disabled before it, OnDisable alone. One enabled during the
    // Update phase gets no Update in that frame even if its place is still ahead, but does get
    // LateUpdate; both follow in the next frame.
    const Case cases[] = {
        {"disabled after its Update", Act::Disable, true, false, {"Update", "OnDisable"}, {}},
        {"disabled before its Update", Act::Disable, false, false, {"OnDisable"}, {}},
        {"enabled after its place went by", Act::Enable, true, true, {"OnEnable", "LateUpdate"}, both},
        {"enabled before its place", Act::Enable, false, true, {"OnEnable", "LateUpdate"}, both},
        {"destroyed at once after its Update", Act::DestroyNow, true, false, {"Update", "OnDisable", "OnDestroy"}, {}},
        {"destroyed at once before its Update", Act::DestroyNow, false, false, {"OnDisable", "OnDestroy"}, {}},
        {"destroyed at the frame's end, after",
         Act::Destroy,
         true,
         false,
         {"Update", "LateUpdate", "OnDisable", "OnDestroy"},
         {}},
        {"destroyed at the frame's end, before",
         Act::Destroy,
         false,
         false,
         {"Update", "LateUpdate", "OnDisable", "OnDestroy"},
         {}},
        {"object deactivated after its Update", Act::Deactivate, true, false, {"Update", "OnDisable"}, {}},
        {"object deactivated before its Update", Act::Deactivate, false, false, {"OnDisable"}, {}},
        {"a behaviour added beside it, after", Act::AddBeside, true, false, both, both},
        {"a behaviour added beside it, before", Act::AddBeside, false, false, both, both},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty engine, so the previous case's objects cannot add calls.
        // The scenes are set up again after the reset, and the log is emptied.
        Engine::Reset();
        testsupport::UseEmptyScenes();
        Calls().clear();
        // One order for both, so the creation sequence decides; the target's object comes first or second.
        Probe *target = nullptr;
        Meddler *meddler = nullptr;
        if (c.targetFirst) {
            target = &MakeProbe("t");
            meddler = &GameObject::Create("m").AddComponent<Meddler>("m");
        } else {
            meddler = &GameObject::Create("m").AddComponent<Meddler>("m");
            target = &MakeProbe("t");
        }
        meddler->target = target;
        meddler->act = c.act;
        auto &late = GameObject::Create("l").AddComponent<LateOnly>();
        late.SetEnabled(false); // dark and live again before its first frame, and again after it
        late.SetEnabled(true);
        Frame(); // everything started; the change comes in the next frame
        // Done after the first frame, so Start is already behind it and is missing from the
        // expected calls. The OnDisable logged here is cleared below.
        if (c.targetStartsDisabled)
            target->SetEnabled(false);
        meddler->armed = true;
        Calls().clear();
        Frame();
        EXPECT_EQ(CallsOf("t"), c.targetFrame1) << c.name;
        // The added probe awakes at once inside the Update phase but does not join the running
        // frame. Its Start, Update and LateUpdate are checked after the next one.
        EXPECT_EQ(CallsOf("new"), c.act == Act::AddBeside ? (Strings{"Awake", "OnEnable"}) : Strings{}) << c.name;
        // Whatever happens to the target, the meddler's own round goes on undisturbed.
        EXPECT_EQ(CallsOf("m"), both) << c.name;
        Calls().clear();
        // Off and on between frames must leave a single registration: the check below expects
        // exactly one LateUpdate, neither none nor two.
        late.SetEnabled(false);
        late.SetEnabled(true);
        Frame();
        EXPECT_EQ(CallsOf("t"), c.targetFrame2) << c.name;
        EXPECT_EQ(CallsOf("lateonly"), Strings{"LateUpdate"}) << c.name;
        if (c.act == Act::AddBeside) {
            EXPECT_EQ(CallsOf("new"), (Strings{"Start", "Update", "LateUpdate"})) << c.name;
        }
    }
}
