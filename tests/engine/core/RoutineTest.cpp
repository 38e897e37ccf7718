/*
 * Drives the engine frame by frame and checks when suspended routines and delayed calls run.
 * Helper behaviours carry routines that append to an event list or bump a counter around each
 * wait; a test starts them, steps frames of 0.02 s and compares what has been noted so far.
 * Nothing advances between frame steps, so expected values follow from counting frames. Later
 * tests end the owner, or the object a routine belongs to, while it is suspended or running, and
 * check the handle and the log afterwards. Tests that loop over cases reset the engine before each
 * one.
 */
#include "CoreFixture.h"

#include "engine/core/Debug.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// The order of `events` is what most tests compare, so each routine notes an entry right after a
// wait to show when it was resumed.
class Shooter : public Behaviour {
  public:
    std::vector<std::string> events;
    int shots = 0;
    bool flag = false;

    // The shot is counted before the wait, so the first leaves inside StartCoroutine. Burst(3,
    // 0.1f) shoots at 0, 0.1 and 0.2 s, then sits out one more gap before it finishes.
    Routine Burst(int count, float gap) {
        for (int i = 0; i < count; ++i) {
            ++shots;
            co_await WaitForSeconds(gap);
        }
    }
    // Counts unscaled time, so it ends after the same number of frames even when the time scale is
    // 0.
    Routine Real(float s) {
        co_await WaitForSecondsRealtime(s);
        events.push_back("real");
    }
    Routine Game(float s) {
        co_await WaitForSeconds(s);
        events.push_back("game");
    }
    // Stamps the frame count on each entry, so a resume in the wrong frame shows up as a wrong
    // number and not only as a wrong order.
    Routine Frames() {
        events.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        events.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        events.push_back("f" + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        events.push_back("inner-start");
        co_await NextFrame{};
        events.push_back("inner-end");
    }
    Routine Outer() {
        events.push_back("outer-start");
        co_await Inner();
        events.push_back("outer-end");
    }
    Routine Until() {
        // This lambda captures just `this` and has no destructor to run, which is why it may be
        // written as a temporary inside the co_await.
        co_await WaitUntil([this] { return flag; });
        events.push_back("until");
        co_await WaitWhile([this] { return flag; });
        events.push_back("while");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        events.push_back("eof" + std::to_string(Time::frameCount()));
    }
    Routine Fixed() {
        // Has no exit of its own; it ends when it is stopped or its owner goes.
        for (;;) {
            co_await WaitForFixedUpdate{};
            events.push_back("fixed");
        }
    }
    // Waits for each phase in turn, noting where it is resumed.
    Routine Phases(std::string label) {
        // `label` is taken by value because the routine outlives the temporary string it is called
        // with. One round spans two frames: the fixed step in the first, then the next-frame and
        // end-of-frame waits in the second.
        for (int round = 0; round < 2; ++round) {
            co_await WaitForFixedUpdate{};
            events.push_back(label + ".fixed" + std::to_string(Time::frameCount()));
            co_await NextFrame{};
            events.push_back(label + ".next" + std::to_string(Time::frameCount()));
            co_await WaitForEndOfFrame{};
            events.push_back(label + ".eof" + std::to_string(Time::frameCount()));
        }
    }
    Routine Throws() {
        // Waiting first makes the throw happen while the engine resumes the routine, not inside
        // StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("jammed");
    }
    Routine JammedSight(bool standard) {
        // The return type must be spelled out: with no return statement it would be deduced as
        // void, which is no predicate.
        auto jammed = [standard]() -> bool {
            if (standard)
                throw std::runtime_error("sight jammed");
            // An int carries no message, so the log can only say "unknown exception" for this
            // branch.
            throw 7;
        };
        co_await WaitUntil(jammed);
        events.push_back("sighted");
    }
    Routine Forever() {
        std::string guard(64, 'x'); // a heap local that must be freed with the frame
        for (;;) {
            co_await NextFrame{};
            // Reads the local after each resume, so a frame freed too early is touched here. It
            // adds one "x" per frame.
            events.push_back(guard.substr(0, 1));
        }
    }
    // Off by default, so fixed steps do not add entries to the lists that other tests compare.
    bool recordFixed = false;
    void FixedUpdate() override {
        if (recordFixed)
            events.push_back("FixedUpdate");
    }
};

// Watches for the end of a round; the watch itself switches the behaviour off, which stops the routine.
class RoundWatch : public Behaviour {
  public:
    // Tells the outcomes apart: empty while waiting, the label once the predicate has run to its
    // end, "resumed" if the routine wrongly went on.
    std::string seen;
    bool over = false;
    Routine Watch() {
        std::string label(40, 'r'); // a heap capture that must stay valid while the predicate runs
        // Named first: GCC 12 destroys a capturing lambda temporary written inside a co_await twice.
        auto roundOver = [this, label] {
            if (!over)
                return false;
            // Stops the routine that is polling this very predicate. The copy of `label` after it
            // reads the lambda's own capture, so the predicate must outlive the stop until it
            // returns.
            SetEnabled(false);
            seen = label;
            return true;
        };
        co_await WaitUntil(roundOver);
        seen = "resumed";
    }
};

class RoutineTest : public CoreTest {
  protected:
    // The object name "gun" is part of the expected log texts and of a later lookup by name.
    Shooter &MakeShooter() { return GameObject::Create("gun").AddComponent<Shooter>(); }
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    auto &s = MakeShooter();
    s.StartCoroutine(s.Burst(3, 0.1f));
    EXPECT_EQ(s.shots, 1); // the first shot leaves in the frame of the press
    Frame(4);              // 0.08 s
    EXPECT_EQ(s.shots, 1);
    Frame(1); // 0.1 s
    EXPECT_EQ(s.shots, 2);
    // Reaches 0.3 s in total. The third shot came at 0.2 s, and the loop count keeps a fourth from
    // following.
    Frame(10);
    EXPECT_EQ(s.shots, 3);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    auto &s = MakeShooter();
    // Brings the frame count to 1 before the start, so the entry made at once is "f1".
    Frame();
    s.StartCoroutine(s.Frames());
    // Two frames are enough to finish the routine; the third shows that nothing more is added.
    Frame(3);
    EXPECT_EQ(s.events, (Strings{"f1", "f2", "f3"}));
}

// Each frame adds 0.02 s times the scale to game time. A wait of 0.2 s therefore takes 10 frames
// at scale 1, 100 at scale 0.1 and has no end at scale 0, while the real-time wait takes 10 in
// each case.
TEST_F(RoutineTest, GameAndRealTimeWaitsUnderTimeScales) {
    struct Case {
        float scale;
        int gameFrames; // frames of 0.02 s until a 0.2 s game-time wait is over; -1: never within 200 frames
    };
    for (Case c : {Case{1.0f, 10}, Case{0.1f, 100}, Case{0.0f, -1}}) {
        Engine::Reset();
        Time::SetTimeScale(c.scale);
        auto &s = MakeShooter();
        s.StartCoroutine(s.Game(0.2f));
        s.StartCoroutine(s.Real(0.2f));
        // -1 stands for "not seen yet", which also makes it the expected value for the case that
        // never finishes.
        int gameAt = -1, realAt = -1;
        for (int f = 1; f <= 200; ++f) {
            Frame();
            // The whole list is scanned again every frame; the check for a negative value keeps
            // the first frame in which the entry appeared.
            for (auto &e : s.events) {
                if (e == "game" && gameAt < 0)
                    gameAt = f;
                if (e == "real" && realAt < 0)
                    realAt = f;
            }
        }
        EXPECT_EQ(gameAt, c.gameFrames) << "scale " << c.scale;
        EXPECT_EQ(realAt, 10) << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, NestedRoutineRunsToCompletionBeforeTheOuterGoesOn) {
    auto &s = MakeShooter();
    s.StartCoroutine(s.Outer());
    EXPECT_EQ(s.events, (Strings{"outer-start", "inner-start"}));
    // One frame finishes the inner routine and carries on with the outer one, so returning from a
    // nested routine costs no extra frame.
    Frame();
    EXPECT_EQ(s.events, (Strings{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileFollowTheirPredicate) {
    auto &s = MakeShooter();
    s.StartCoroutine(s.Until());
    Frame(3);
    EXPECT_TRUE(s.events.empty());
    // Setting the flag resumes nothing by itself; the predicate is polled in the next frame.
    s.flag = true;
    Frame();
    EXPECT_EQ(s.events, (Strings{"until"}));
    // The flag is still set, so WaitWhile has to hold through both frames.
    Frame(2);
    s.flag = false;
    Frame();
    EXPECT_EQ(s.events, (Strings{"until", "while"}));
}

TEST_F(RoutineTest, WaitsRefuseTemporaryPredicatesWithDestructors) {
    // GCC 12 would destroy such a temporary twice inside a co_await; named, or without destructors, it is fine.
    auto named = [label = std::string("ready")] { return !label.empty(); };
    int flag = 0;
    auto plain = [&flag] { return flag != 0; };
    // `T &` asks about passing a named object and plain `T` about passing a temporary, so this
    // pair of asserts covers the same lambda both ways.
    static_assert(std::is_constructible_v<WaitUntil, decltype(named) &>);
    static_assert(!std::is_constructible_v<WaitUntil, decltype(named)>);
    static_assert(!std::is_constructible_v<WaitWhile, decltype(named)>);
    // std::function has a destructor of its own, so a temporary one is refused whatever it wraps.
    static_assert(!std::is_constructible_v<WaitUntil, std::function<bool()>>);
    // Captures only a reference and is trivially destructible, so even a temporary is accepted.
    static_assert(std::is_constructible_v<WaitWhile, decltype(plain)>);
    EXPECT_TRUE(WaitUntil(named).predicate());
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
    auto &s = MakeShooter();
    Frame();
    s.StartCoroutine(s.EndOfFrame());
    // The routine was started between frames 1 and 2, so the first end of frame it can meet is
    // that of frame 2.
    Frame();
    EXPECT_EQ(s.events, (Strings{"eof2"}));
}

TEST_F(RoutineTest, RoutinesMovingBetweenPhaseWaitsAreEachResumedInTheirPhase) {
    auto &s = MakeShooter();
    Frame();
    // Within each phase the routines are resumed in the order they were started, hence "a" before
    // "b" in the lists below.
    s.StartCoroutine(s.Phases("a"));
    Coroutine b = s.StartCoroutine(s.Phases("b"));
    // Both pass the fixed step of frame 2 and then wait for the next frame. That wait must last
    // until frame 3, so neither may go on later in frame 2.
    Frame(); // frame 2
    EXPECT_EQ(s.events, (Strings{"a.fixed2", "b.fixed2"}));
    s.events.clear();
    Frame(); // the next frame's routine phase, then its end
    EXPECT_EQ(s.events, (Strings{"a.next3", "b.next3", "a.eof3", "b.eof3"}));
    s.events.clear();
    s.StopCoroutine(b); // while it waits for a fixed step, beside another that waits for one
    // Frame 4 gives "a" its second fixed step, frame 5 its last two entries. "b" must stay silent
    // although its wait was queued beside that of "a".
    Frame(2);
    EXPECT_EQ(s.events, (Strings{"a.fixed4", "a.next5", "a.eof5"}));
    s.events.clear();
    Frame(2);
    EXPECT_TRUE(s.events.empty()) << "a finished after two rounds";
}

TEST_F(RoutineTest, WaitForFixedUpdateFollowsEachFixedStep) {
    auto &s = MakeShooter();
    Frame(); // start
    // Switched on after the first frame, so a fixed step in that frame is not recorded.
    s.recordFixed = true;
    s.StartCoroutine(s.Fixed());
    Engine::StepFrame(0.04); // two fixed steps
    // The entries must alternate: the routine resumes after each single step, not once after both.
    EXPECT_EQ(s.events, (Strings{"FixedUpdate", "fixed", "FixedUpdate", "fixed"}));
}

TEST_F(RoutineTest, StopsOnDisableOrDeactivationAndDoesNotResumeOnReenable) {
    auto &s = MakeShooter();
    // A gap of one frame length makes it shoot every frame, so an unchanged count over five frames
    // proves that it has stopped.
    s.StartCoroutine(s.Burst(100, 0.02f));
    Frame(2);
    int shots = s.shots;
    // No frame runs between the two calls, so the stop has to happen in the disabling itself; a
    // check made at the next frame would find the behaviour enabled again.
    s.SetEnabled(false);
    s.SetEnabled(true);
    Frame(5);
    EXPECT_EQ(s.shots, shots);

    s.StartCoroutine(s.Burst(100, 0.02f));
    // Read after the start, because the first shot of the new burst has already been counted.
    shots = s.shots;
    s.gameObject().SetActive(false);
    s.gameObject().SetActive(true);
    Frame(5);
    EXPECT_EQ(s.shots, shots);
}

TEST_F(RoutineTest, StopByHandleByNameAndAll) {
    auto &s = MakeShooter();
    Coroutine a = s.StartCoroutine(s.Forever());
    s.StartCoroutine("named", s.Forever());
    s.StartCoroutine("named", s.Forever());
    Coroutine d = s.StartCoroutine(s.Forever());
    Frame();
    // Four endless routines add one entry each per frame.
    EXPECT_EQ(s.events.size(), 4u);
    s.StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    // One name may cover several routines, and this stops both. Only `d` is left, so the next
    // frame raises the count from 4 to 5.
    s.StopCoroutine("named");
    Frame();
    EXPECT_EQ(s.events.size(), 5u);
    EXPECT_TRUE(d.IsRunning());
    s.StopAllCoroutines();
    Frame();
    EXPECT_EQ(s.events.size(), 5u);
    EXPECT_FALSE(d.IsRunning());
}

TEST_F(RoutineTest, DestroyingTheOwnerFreesSuspendedFrames) {
    auto &s = MakeShooter();
    // Suspended inside its nested routine, so two linked coroutine frames have to be released for
    // this one start.
    s.StartCoroutine(s.Outer());
    s.StartCoroutine(s.Forever());
    Object::Destroy(&s.gameObject());
    Frame(2); // ASan reports a leak or a use after free here if frames are mishandled
    EXPECT_EQ(GameObject::Find("gun"), nullptr);
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedAndStopsOnlyThatRoutine) {
    auto &s = MakeShooter();
    LogCapture log;
    // The name given here is the one that appears in the error text.
    Coroutine bad = s.StartCoroutine("bad", s.Throws());
    s.StartCoroutine(s.Forever());
    Frame(2);
    EXPECT_EQ(log.Texts(LogLevel::Error), (Strings{"Routine bad of Shooter on 'gun' failed: jammed"}));
    EXPECT_FALSE(bad.IsRunning());
    // The endless routine added its entry in both frames, including the one in which the other
    // failed.
    EXPECT_EQ(s.events.size(), 2u);
}

TEST_F(RoutineTest, RefusedOnInactiveObject) {
    auto &s = MakeShooter();
    s.gameObject().SetActive(false);
    LogCapture log;
    // Calling Burst only creates the routine; its body first runs in StartCoroutine. A refused
    // start therefore leaves the shot count at 0.
    Coroutine c = s.StartCoroutine(s.Burst(1, 0.1f));
    EXPECT_FALSE(c);
    EXPECT_EQ(s.shots, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForIt) {
    struct Waiter : Behaviour {
        Coroutine other;
        bool done = false;
        Routine Slow() { co_await WaitForSeconds(0.1f); }
        Routine Watch() {
            // Awaiting a handle waits for a routine that is already running, where awaiting a
            // Routine would start a nested one.
            co_await other;
            done = true;
        }
    };
    auto &w = GameObject::Create("w").AddComponent<Waiter>();
    // Must be assigned before Watch is started, because Watch reads `other` at once, inside
    // StartCoroutine.
    w.other = w.StartCoroutine(w.Slow());
    w.StartCoroutine(w.Watch());
    Frame(4);
    EXPECT_FALSE(w.done);
    // The wait of 0.1 s is over in frame 5. Stepping to frame 6 leaves open whether the waiter
    // goes on in that same frame or in the one after.
    Frame(2);
    EXPECT_TRUE(w.done);
}

// --- fixed steps and delayed calls ---

class Counter : public Behaviour {
  public:
    int fixed = 0;
    int calls = 0;
    std::vector<float> callTimes;
    Counter() {
        // Delayed calls look methods up by this string. Registering in the constructor makes the
        // name known before AddComponent returns, so a test can invoke it straight away.
        RegisterMethod("Latter", [this] {
            ++calls;
            callTimes.push_back(Time::time());
        });
    }
    void FixedUpdate() override { ++fixed; }
};

// The expected count is frames x frame length x scale / 0.02. For 20 frames of 0.05 s that is 1 s,
// or 50 steps: 2.5 per frame, so the remainder has to carry over from one frame to the next.
TEST_F(RoutineTest, FixedStepCountsFollowGameTime) {
    struct Case {
        float scale;
        double frame;
        int frames;
        int steps;
    };
    for (Case c : {Case{1.0f, 0.02, 50, 50}, Case{1.0f, 0.01, 100, 50}, Case{1.0f, 0.05, 20, 50},
                   Case{0.1f, 0.02, 100, 10}, Case{2.0f, 0.02, 50, 100}, Case{0.0f, 0.02, 100, 0}}) {
        Engine::Reset();
        Time::SetTimeScale(c.scale);
        auto &counter = GameObject::Create("c").AddComponent<Counter>();
        Engine::StepFrames(c.frames, c.frame);
        EXPECT_EQ(counter.fixed, c.steps) << "scale " << c.scale << " frame " << c.frame;
    }
}

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelayInGameTime) {
    auto &c = GameObject::Create("c").AddComponent<Counter>();
    c.Invoke("Latter", 0.1f);
    EXPECT_TRUE(c.IsInvoking("Latter"));
    Frame(4);
    EXPECT_EQ(c.calls, 0);
    // The fifth frame reaches 0.1 s.
    Frame(1);
    EXPECT_EQ(c.calls, 1);
    // Without a name it asks whether any call at all is pending.
    EXPECT_FALSE(c.IsInvoking());
    Frame(10);
    EXPECT_EQ(c.calls, 1);
}

TEST_F(RoutineTest, InvokeRepeatingAndCancelInvoke) {
    auto &c = GameObject::Create("c").AddComponent<Counter>();
    c.InvokeRepeating("Latter", 0.1f, 0.2f);
    Frame(5 + 10 + 10); // 0.5 s: calls at 0.1, 0.3, 0.5
    EXPECT_EQ(c.calls, 3);
    c.CancelInvoke("Latter");
    EXPECT_FALSE(c.IsInvoking("Latter"));
    // 0.4 s would be time for two more calls had the cancel not worked.
    Frame(20);
    EXPECT_EQ(c.calls, 3);
    // A delay of zero still waits for a frame, so the cancel on the next line comes in time and
    // the count stays at 3.
    c.Invoke("Latter", 0.0f);
    c.CancelInvoke();
    Frame();
    EXPECT_EQ(c.calls, 3);
}

TEST_F(RoutineTest, InvokeOfUnknownMethodIsAnError) {
    auto &c = GameObject::Create("c").AddComponent<Counter>();
    LogCapture log;
    c.Invoke("Nope", 0.1f);
    // No frame has run: the unknown name is refused in Invoke itself and leaves nothing pending.
    EXPECT_FALSE(c.IsInvoking());
    EXPECT_EQ(log.Texts(LogLevel::Error), (Strings{"Invoke: Counter on 'c' has no method 'Nope'"}));
}

TEST_F(RoutineTest, DelayedCallsDieWithTheirOwner) {
    auto &c = GameObject::Create("c").AddComponent<Counter>();
    c.InvokeRepeating("Latter", 0.0f, 0.02f);
    Frame();
    EXPECT_EQ(c.calls, 1);
    Object::Destroy(&c.gameObject());
    // `c` refers to a destroyed component after these frames, so the test must not read its count
    // again.
    Frame(5); // no call on a destroyed owner (ASan would catch it)
}

} // namespace

TEST_F(RoutineTest, PredicateThatStopsItsOwnRoutineFinishesTheRoutineSafely) {
    auto &w = GameObject::Create("round").AddComponent<RoundWatch>();
    Coroutine watch = w.StartCoroutine(w.Watch());
    // The predicate is false so far, so the routine stays suspended and keeps polling until `over`
    // is set.
    Frame(2);
    w.over = true;
    Frame(2);
    EXPECT_EQ(w.seen, std::string(40, 'r')); // the predicate ran to its end; the routine did not resume
    EXPECT_FALSE(watch.IsRunning());
}

TEST_F(RoutineTest, PredicateThatThrowsIsLoggedAndStopsOnlyItsRoutine) {
    auto &s = MakeShooter();
    LogCapture log;
    Coroutine standard = s.StartCoroutine("standard", s.JammedSight(true));
    Coroutine other = s.StartCoroutine("other", s.JammedSight(false));
    s.StartCoroutine(s.Forever());
    // Both failing routines end in their own error, logged in the order they were started, while
    // the endless one still adds an "x" in each of the two frames.
    Frame(2);
    EXPECT_EQ(log.Texts(LogLevel::Error), (Strings{"Routine standard of Shooter on 'gun' failed: sight jammed",
                                                   "Routine other of Shooter on 'gun' failed: unknown exception"}));
    EXPECT_FALSE(standard.IsRunning());
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(s.events, (Strings{"x", "x"}));
}

// --- routines whose object goes away ---

// A target whose routines another behaviour runs; what they touch after a wait is the target's own state.
class Target : public Behaviour {
  public:
    int steps = 0;
    bool ready = false;
    Routine Patrol() {
        for (;;) {
            co_await NextFrame{};
            ++steps;
        }
    }
    Routine AwaitReady() {
        // Nothing sets `ready`, so the predicate keeps being polled and itself reads the target.
        // Polling it after the target is gone would already be a use after free.
        co_await WaitUntil([this] { return ready; });
        ++steps;
    }
    Routine Linger() {
        // Falls due in frame 5, after the test has destroyed the target but well within the frames
        // it still runs.
        co_await WaitForSeconds(0.1f);
        ++steps;
    }
    Routine Step() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++steps;
        }
    }
    Routine Close() {
        for (;;) {
            co_await WaitForEndOfFrame{};
            ++steps;
        }
    }
    // Takes its own object down at once, then goes on to its next wait touching nothing of the object.
    Routine Vanish() {
        Object::DestroyImmediate(&gameObject());
        // Calls() is not part of the target, so it can still be written after the object is gone.
        Calls().push_back("vanished");
        co_await NextFrame{};
        Calls().push_back("resumed");
    }
};

class Runner : public Behaviour {
  public:
    Ref<Target> target;
    Routine Chase() {
        Calls().push_back("chase");
        // Patrol has no end, so "caught" could appear only if the outer routine were resumed after
        // its nested one had been dropped.
        co_await target->Patrol();
        Calls().push_back("caught");
    }
};

TEST_F(RoutineTest, RoutineOfAnotherObjectStopsWhenThatObjectIsDestroyed) {
    struct Case {
        const char *name;
        Routine (Target::*body)();
    };
    for (Case c :
         {Case{"next frame", &Target::Patrol}, Case{"predicate", &Target::AwaitReady}, Case{"seconds", &Target::Linger},
          Case{"fixed step", &Target::Step}, Case{"end of frame", &Target::Close}}) {
        Engine::Reset();
        auto &runner = GameObject::Create("runner").AddComponent<Runner>();
        auto &target = GameObject::Create("target").AddComponent<Target>();
        // The body belongs to the target but the runner owns the routine. The runner stays alive,
        // so its own teardown cannot be what stops the routine.
        Coroutine run = runner.StartCoroutine((target.*c.body)());
        // 0.04 s, short enough that the 0.1 s wait is still open when the target goes.
        Frame(2);
        Object::Destroy(&target.gameObject());
        Frame(10); // ASan reports a use after free if the routine touches the dead target
        EXPECT_FALSE(run.IsRunning()) << c.name;
    }
}

TEST_F(RoutineTest, NestedRoutineOfADestroyedObjectStopsTheWholeRoutine) {
    auto &runner = GameObject::Create("runner").AddComponent<Runner>();
    runner.target = GameObject::Create("target").AddComponent<Target>();
    Coroutine chase = runner.StartCoroutine(runner.Chase());
    Frame(2);
    Object::Destroy(&runner.target->gameObject());
    Frame(3);
    EXPECT_FALSE(chase.IsRunning());
    // The loss of the nested routine must not count as its completion, so the outer one does not
    // log "caught".
    EXPECT_EQ(Calls(), (Strings{"chase"}));
}

TEST_F(RoutineTest, RoutineThatDestroysItsObjectWhileRunningIsNeverResumed) {
    for (bool ownObject : {true, false}) {
        Engine::Reset();
        // All cases share one test, so the log is emptied to compare just the entries of this
        // case.
        Calls().clear();
        auto &target = GameObject::Create("target").AddComponent<Target>();
        // The cast gives both arms of the conditional the common type Behaviour&, as Target and
        // Runner do not convert to each other.
        Behaviour &owner =
            ownObject ? static_cast<Behaviour &>(target) : GameObject::Create("runner").AddComponent<Runner>();
        // Vanish runs up to its first wait inside this call. When the target is the owner, `owner`
        // and `target` are already gone on return, so only the handle is used below.
        Coroutine vanish = owner.StartCoroutine(target.Vanish());
        Frame(3);
        EXPECT_EQ(Calls(), (Strings{"vanished"})) << (ownObject ? "owner" : "another owner");
        EXPECT_FALSE(vanish.IsRunning());
        EXPECT_EQ(GameObject::Find("target"), nullptr);
    }
}

TEST_F(RoutineTest, RoutineThatEndsItsOwnerGoesOnToItsNextWaitThenStops) {
    struct Quitter : Behaviour {
        int how = 0;
        Routine Quit() {
            // Waiting first lets the owner end during a resume by the engine, not inside
            // StartCoroutine.
            co_await NextFrame{};
            switch (how) {
            case 0:
                Destroy(&gameObject());
                break;
            case 1:
                gameObject().SetActive(false);
                break;
            case 2:
                SetEnabled(false);
                break;
            }
            // Ending the owner does not cut a running body short; it goes on until its next
            // co_await, where a stopped routine is held.
            Calls().push_back("went on");
            co_await Linger();
            Calls().push_back("resumed");
        }
        Routine Linger() {
            Calls().push_back("linger");
            co_await NextFrame{};
            Calls().push_back("lingered");
        }
    };
    // A destroy waits for the end of the frame, so the nested routine starts; a stop is at once, so it does not.
    const Strings expected[] = {{"went on", "linger"}, {"went on"}, {"went on"}};
    for (int how : {0, 1, 2}) {
        Engine::Reset();
        Calls().clear();
        auto &q = GameObject::Create("q").AddComponent<Quitter>();
        q.how = how;
        Coroutine quit = q.StartCoroutine(q.Quit());
        Frame(4);
        EXPECT_EQ(Calls(), expected[how]) << "way " << how;
        EXPECT_FALSE(quit.IsRunning()) << "way " << how;
    }
}
