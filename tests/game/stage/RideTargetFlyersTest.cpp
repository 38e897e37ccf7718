/*
 * Drives pooled ride targets through whole lives, frame by frame: taken from the pool, set up,
 * moved, shot or arrived, returned and handed out again. Helpers place a target relative to the
 * boat, SetUpTarget starts its life, and the stepping calls let timers and movement run before the
 * state is checked. The boat, its fly area and the duck anchor are shared, so moving the boat also
 * moves where the next target is placed. Many tests take the same object twice, because state left
 * over from one life would show up in the next. The last tests cover label texts, score payments
 * and the persistence of the fly area.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Debug.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/core/EventCenter.h"
#include "game/stage/DieBoolController.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/FlyAnimal.h"
#include "game/stage/FlyAnimalsArea.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/OpponentKuaiting_JIUPING.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/RideTargetSteps.h"
#include "game/stage/Wurenji.h"
#include "tests/game/stage/RideTargetTestSupport.h"

using engine::Vector3;
using game::BirdBase;
using ridetest::RideTargetTest;

namespace {

// These scales are local to the fly area, which is itself scaled by (29.1, 19, 66.7). A bird's
// 0.05, 0.05, 0.03 therefore comes to about 1.46, 0.95 and 2.0 in world units.
const Vector3 kBirdScale{0.05f, 0.05f, 0.03f};
const Vector3 kCarrierScale{0.234f, 0.31f, 0.1f};

/// Puts the boat `distance` straight behind a floating target, level with it.
void BoatBehind(engine::Transform &boat, const engine::GameObject &target, float distance) {
    // Only z differs between the two, so `distance` is the exact gap between boat and target at
    // the moment of the call; it changes again once the target moves.
    boat.SetPosition(target.transform().position() - Vector3(0.f, 0.f, distance));
}

/// Calls the set-up the ride bursts call for the target's kind.
void SetUpTarget(engine::GameObject &go) {
    // The kinds share no common set-up call, so each component is looked up in turn and a missing
    // one is skipped. A new kind of target needs its own branch here, or its life would not be
    // started.
    if (auto *d = go.GetComponent<game::DuckAnimal>())
        d->SetDuckAnimal();
    if (auto *f = go.GetComponent<game::FlyAnimal>())
        f->SetFlyAnimal();
    if (auto *w = go.GetComponent<game::Wurenji>())
        w->SetFlyAnimal();
    if (auto *k = go.GetComponent<game::OpponentKuaiting>())
        k->SetFlyAnimal();
    if (auto *j = go.GetComponent<game::OpponentKuaiting_JIUPING>())
        j->SetFlyAnimal();
}

class RideFlyersTest : public RideTargetTest {
  protected:
    // The score listener captures this fixture, so the listeners are cleared before the fixture
    // goes away; a later broadcast would otherwise call into a destroyed object.
    void TearDown() override {
        RideTargetTest::TearDown();
        game::EventCenter::ClearForTests();
    }
    // The duck is detached from the anchor after placement, so moving the boat does not drag it
    // along. With the boat at the origin the duck lands at (-29, -0.7, 272) and the boat then
    // moves to (-29, -0.7, 212). The anchor follows the boat, so a second call places the duck
    // further on.
    engine::GameObject &Duck() {
        engine::GameObject &go = TakeAtAnchor("Prefabs/Ride/duck", Vector3(0.f, -0.7f, 0.f), true);
        BoatBehind(*boat, go, 60.f);
        return go;
    }
    // Unlike the duck, the bird stays a child of the fly area and so moves with the boat.
    engine::GameObject &Hummingbird() {
        return TakeInArea("Prefabs/Ride/fengniao", kBirdScale, Vector3(0.1f, 0.f, -2.f));
    }
    // Takes a drone or a speedboat, turned 90 degrees about y. The path alone decides the start
    // position, so any path other than the drone's gets the speedboat spot.
    engine::GameObject &Carrier(const std::string &path) {
        const bool drone = path == "Prefabs/Ride/wurenjibazi";
        return TakeInArea(path, kCarrierScale, drone ? Vector3(-1.f, 0.f, -7.f) : Vector3(-0.2f, -0.9f, -2.f),
                          engine::Quat::Euler(0.f, 90.f, 0.f));
    }
    /// Collects the AddScore broadcasts.
    std::vector<int> &ListenToScores() {
        // Payments are appended in the order they are broadcast, so a test can compare the whole
        // sequence. The returned reference is to the fixture's own list and keeps filling after
        // this call.
        game::EventCenter::AddListener(game::EventTypeEnum::AddScore,
                                       game::MakeCallBack<int>(this, "scores", [this](int v) { scores.push_back(v); }));
        return scores;
    }
    std::vector<int> scores;
};

TEST_F(RideFlyersTest, DuckSwimsThenTakesOffTheFirstFrameTheBoatIsWithinThatFramesDraw) {
    engine::GameObject &go = Duck();
    auto *duck = go.GetComponent<game::DuckAnimal>();
    duck->SetDuckAnimal();
    EXPECT_TRUE(duck->isMove);
    EXPECT_GE(duck->swimspeed, 2.f);
    EXPECT_LT(duck->swimspeed, 5.f);
    // Together with the range above, this leaves 2, 3 or 4 as the possible swimming speeds.
    EXPECT_EQ(duck->swimspeed, std::floor(duck->swimspeed));
    Step(); // first activation
    const Vector3 start = go.transform().position();
    StepSeconds(1.f);
    EXPECT_NEAR(go.transform().position().z - start.z, duck->swimspeed, 0.1f);
    EXPECT_FALSE(duck->isFlyAway);

    // The boat 20 behind: a draw of 19.5 keeps it swimming, the next draw of 20.5 sets it off.
    BoatBehind(*boat, go, 20.f);
    // The script goes in only now, because set-up and the frames before it may draw numbers too.
    // The first two floats are the take-off distances of two frames, the third becomes the climb
    // pitch of -10 degrees and the integer the flight speed. The duck swims on by at most 0.08 per
    // frame, so after two frames it is still within 20.5.
    auto *script = engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>());
    script->Floats({19.5f, 20.5f, 10.f}).Ints({17}).FallBackTo(3);
    Step();
    EXPECT_FALSE(duck->isFlyAway);
    Step();
    ASSERT_TRUE(duck->isFlyAway);
    EXPECT_TRUE(duck->isReady2FlyAway);
    EXPECT_EQ(duck->flySpeed, 17.f);
    EXPECT_EQ(duck->flyAwayEulerAngles, Vector3(-10.f, 0.f, 0.f));
    ASSERT_NE(duck->animator.Get(), nullptr);
    EXPECT_TRUE(duck->animator->GetBool("fly"));

    // Three seconds bring the blended speed to within 0.1 of 17. A full pitch of 10 degrees gives
    // a forward y of sin 10 = 0.17, so the bound of 0.15 asks for nearly the whole climb angle.
    StepSeconds(3.f);
    EXPECT_NEAR(duck->swimspeed, 17.f, 0.1f) << "the speed blends toward the flight speed";
    EXPECT_GT(go.transform().forward().y, 0.15f) << "it climbs";
    EXPECT_TRUE(duck->isReady2FlyAway) << "a duck takes off once";
}

TEST_F(RideFlyersTest, FarBehindTheBoatADuckGoesBackToThePoolATenthOfASecondLater) {
    engine::GameObject &go = Duck();
    auto *duck = go.GetComponent<game::DuckAnimal>();
    duck->SetDuckAnimal();
    BoatBehind(*boat, go, 10.f);
    Step(2);
    ASSERT_TRUE(duck->isFlyAway);
    duck->sword = &engine::GameObject::Create("stuck bullet");
    // A second reference is kept because the duck's own field may be cleared; this one turns false
    // once the object is destroyed.
    engine::Ref<engine::GameObject> stuck = duck->sword;

    // One frame at this distance resets the flight and destroys the bullet, but the duck stays
    // active until its delayed return. The 0.12 s below are 6 frames of 0.02 s, one more than the
    // tenth of a second needs.
    BoatBehind(*boat, go, 151.f);
    Step();
    EXPECT_TRUE(go.activeSelf());
    EXPECT_EQ(duck->flySpeed, 0.f);
    EXPECT_FALSE(duck->isReady2FlyAway);
    EXPECT_FALSE(stuck) << "the stuck bullet goes with the recycle";
    StepSeconds(0.12f);
    EXPECT_FALSE(go.activeSelf());

    // Since the pool returns the same object, the `duck` pointer from the first life stays valid
    // and shows whether set-up clears the old flight.
    engine::GameObject &again = Duck();
    EXPECT_EQ(&again, &go) << "the pool hands the same duck out again";
    duck->SetDuckAnimal();
    EXPECT_FALSE(duck->isFlyAway);
    EXPECT_TRUE(duck->isMove);
}

// One row per kind of target, with the two things that differ when it is shot: how long it stays
// out and where its stuck bullets are kept.
struct ShotCase {
    const char *path;
    float delay; // seconds from the shot to the return
    bool board;  // stuck bullets are kept in swords
};

// Runs one full cycle per kind: set-up, shot, fall, parking, and a second life from the same
// object.
TEST_F(RideFlyersTest, ShotTargetsFallAndAreParkedUnderTheStageControllerThenReturned) {
    const ShotCase cases[] = {{"Prefabs/Ride/duck", 5.f, false},
                              {"Prefabs/Ride/fengniao", 5.f, false},
                              {"Prefabs/Ride/wurenjibazi", 0.1f, true},
                              {"Prefabs/Ride/KUAITING", 0.1f, true}};
    for (const ShotCase &c : cases) {
        SCOPED_TRACE(c.path);
        const bool duckKind = std::string(c.path) == "Prefabs/Ride/duck";
        engine::GameObject &go = duckKind                                         ? Duck()
                                 : std::string(c.path) == "Prefabs/Ride/fengniao" ? Hummingbird()
                                                                                  : Carrier(c.path);
        SetUpTarget(go);
        Step();
        auto *target = go.GetComponent<BirdBase>();
        engine::Ref<engine::GameObject> stuck(&engine::GameObject::Create("stuck bullet"));
        if (c.board)
            target->swords.emplace_back(stuck);
        else
            target->sword = stuck;

        target->Die();
        EXPECT_TRUE(target->isDeath);
        EXPECT_EQ(target->swimspeed, 0.5f);
        EXPECT_NE(go.GetComponent<engine::Rigidbody>(), nullptr);
        // Checks both sides of the return. For a 0.1 s delay this runs 2 frames, with the target
        // still out, and the 5 frames below take it to 0.14 s; for 5 s it stops at 4.94 s and ends
        // at 5.04 s.
        StepSeconds(c.delay - 0.06f);
        EXPECT_TRUE(go.activeSelf());
        StepSeconds(0.1f);
        EXPECT_FALSE(go.activeSelf());
        // The death flag has to be cleared by the return, as the same object is handed out again a
        // few lines further down.
        EXPECT_FALSE(target->isDeath);
        EXPECT_EQ(go.transform().parent(), &gm->transform());
        EXPECT_LT(glm::length(go.transform().position() - game::ridetarget::kParkPosition), 1e-3f);
        EXPECT_FALSE(stuck);
        EXPECT_TRUE(target->swords.empty());

        engine::GameObject &again = duckKind                                         ? Duck()
                                    : std::string(c.path) == "Prefabs/Ride/fengniao" ? Hummingbird()
                                                                                     : Carrier(c.path);
        ASSERT_EQ(&again, &go);
        SetUpTarget(go);
        Step();
        EXPECT_EQ(go.GetComponent<engine::Rigidbody>(), nullptr) << "set-up removes the body of the fall";
    }
}

TEST_F(RideFlyersTest, ASecondShotAtAFallingDuckDoesNotTakeBackItsNextLife) {
    engine::GameObject &go = Duck();
    auto *duck = go.GetComponent<game::DuckAnimal>();
    duck->SetDuckAnimal();
    Step();
    duck->Die();
    StepSeconds(2.f);
    duck->Die(); // its return would come 2 s after the first
    StepSeconds(3.1f);
    ASSERT_FALSE(go.activeSelf());
    engine::GameObject &again = Duck();
    ASSERT_EQ(&again, &go);
    duck->SetDuckAnimal();
    // Counted from the first shot, the duck returned at 5 s and its new life began at 5.1 s. The
    // second shot came at 2 s, so its return would fall at 7 s; running on to 7.6 s passes that
    // moment with the duck still out.
    StepSeconds(2.5f);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_FALSE(duck->isDeath);
}

TEST_F(RideFlyersTest, HummingbirdFliesTwoLegsOnItsFirstLifeAndOneWhenReused) {
    engine::GameObject &go = Hummingbird();
    auto *bird = go.GetComponent<game::FlyAnimal>();
    bird->SetFlyAnimal();
    ASSERT_TRUE(bird->lookatObj);
    EXPECT_EQ(bird->lookatObj->transform().parent(), boat) << "the marker rides with the boat";
    EXPECT_GE(bird->swimspeed, 2.f);
    EXPECT_LT(bird->swimspeed, 7.f);
    Step(); // first activation: the first leg begins
    // On a first life the leg starts with the first activation, which moves the marker 150 ahead
    // of the boat and makes it the destination. That is why a frame has to run before these
    // checks.
    EXPECT_NEAR(bird->lookatObj->transform().localPosition().z, 150.f, 1e-3f);
    EXPECT_LT(glm::length(bird->nextv3 - bird->lookatObj->transform().position()), 1e-3f);
    // The start is given in the fly area's scaled units: -0.61 x 66.7 + 33.9 is about 7 behind the
    // boat, and -0.49 gives about 1 ahead of it.
    EXPECT_GE(go.transform().localPosition().z, -0.61f);
    EXPECT_LE(go.transform().localPosition().z, -0.49f);

    ASSERT_TRUE(RunUntil([&] { return bird->arrivetDestinacounter == 1; }, 120.f));
    EXPECT_TRUE(go.activeSelf()) << "the first arrival starts a second leg";
    ASSERT_TRUE(RunUntil([&] { return !go.activeSelf(); }, 120.f));
    EXPECT_EQ(bird->arrivetDestinacounter, 0);

    engine::GameObject &again = Hummingbird();
    ASSERT_EQ(&again, &go);
    bird->SetFlyAnimal();
    // A reused bird has had its first activation already, so its new marker still sits at the bird
    // and is reached at once. That uses up the first of the two arrivals and leaves one real leg.
    ASSERT_TRUE(RunUntil([&] { return bird->arrivetDestinacounter == 1; }, 10.f))
        << "the marker made at the bird counts as the first arrival";
    EXPECT_TRUE(go.activeSelf());
    EXPECT_NEAR(bird->lookatObj->transform().localPosition().z, 150.f, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return !go.activeSelf(); }, 120.f));
}

TEST_F(RideFlyersTest, DroneAndSpeedboatsAreTakenBackAtTheirFirstArrivalWithTheirStuckBullets) {
    for (const char *path : {"Prefabs/Ride/wurenjibazi", "Prefabs/Ride/KUAITING", "Prefabs/Ride/KUAITING_jiuping"}) {
        SCOPED_TRACE(path);
        const bool drone = std::string(path) == "Prefabs/Ride/wurenjibazi";
        engine::GameObject &go = Carrier(path);
        SetUpTarget(go);
        auto *target = go.GetComponent<game::OneLegRideTarget>();
        ASSERT_NE(target, nullptr);
        // No frame runs between set-up and the checks below: for these targets set-up itself moves
        // the marker and starts the leg, unlike the hummingbird, which waits for its first
        // activation.
        engine::Ref<engine::GameObject> marker = target->lookatObj;
        auto *bottles = go.GetComponent<game::OpponentKuaiting_JIUPING>();
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->transform().parent(), boat);
        EXPECT_NEAR(marker->transform().localPosition().z, 150.f, 1e-3f);
        EXPECT_LT(glm::length(target->nextv3 - marker->transform().position()), 1e-3f);
        EXPECT_GE(go.transform().localPosition().z, -0.61f);
        EXPECT_LE(go.transform().localPosition().z, -0.49f);
        const Vector3 toMarker = glm::normalize(marker->transform().position() - go.transform().position());
        // A dot product above 0.999 allows about 2.5 degrees of error.
        if (drone) {
            EXPECT_GT(glm::dot(go.transform().forward(), toMarker), 0.999f) << "the drone faces its marker";
        }

        std::vector<engine::Ref<engine::GameObject>> bottleRefs;
        if (bottles) {
            ASSERT_EQ(bottles->jiupings.size(), 5u);
            const Vector3 c = bottles->zhuoziCenter->localPosition();
            // The bottles form a column over the table's centre, 0.7 apart going down: local
            // heights 1.34, 0.64, -0.06, -0.76 and -1.46. The references are copied because the
            // speedboat empties its own list on return.
            for (int i = 0; i < 5; ++i) {
                engine::Transform &b = bottles->jiupings[static_cast<size_t>(i)]->transform();
                EXPECT_EQ(b.parent(), &bottles->zhuozi->transform());
                EXPECT_LT(glm::length(b.localPosition() - Vector3(c.x, 1.34f - 0.7f * static_cast<float>(i), c.z)),
                          1e-4f);
                EXPECT_LT(glm::length(b.localScale() - Vector3(0.55f)), 1e-5f);
                EXPECT_TRUE(b.gameObject().CompareTag("jiuping"));
                bottleRefs.push_back(bottles->jiupings[static_cast<size_t>(i)]);
            }
        }
        engine::Ref<engine::GameObject> stuck(&engine::GameObject::Create("stuck bullet"));
        target->swords.emplace_back(stuck);
        if (drone) {
            // The drone does not steer and bobs; a near destination straight ahead makes its arrival certain.
            target->swimspeed = 10.f;
            // The destination is one unit away, and at speed 10 the drone covers 0.2 per frame, so
            // it needs about five frames. The check below shows that the marker is moved along
            // with the destination.
            target->AddNextWanderPoint(go.transform().position() + go.transform().forward());
            EXPECT_LT(glm::length(marker->transform().position() - target->nextv3), 1e-4f);
        }

        ASSERT_TRUE(RunUntil([&] { return !go.activeSelf(); }, 200.f));
        EXPECT_FALSE(stuck);
        EXPECT_TRUE(target->swords.empty());
        for (auto &b : bottleRefs) {
            EXPECT_FALSE(b) << "the bottles go with the speedboat";
        }
        if (bottles) {
            EXPECT_TRUE(bottles->jiupings.empty());
        }
    }
}

// The drone bobs off its straight track by up to 1/7 of the fly area's height while its marker stays on it; it
// reaches the marker whatever its bob is doing when it gets there, at any of its speeds.
TEST_F(RideFlyersTest, DroneReachesItsMarkerAtAnySpeed) {
    for (float speed : {3.f, 5.5f, 9.f}) {
        SCOPED_TRACE(speed);
        engine::GameObject &go = Carrier("Prefabs/Ride/wurenjibazi");
        SetUpTarget(go);
        auto *drone = go.GetComponent<game::Wurenji>();
        // The speed is set after the set-up so that the set-up cannot overwrite it.
        drone->swimspeed = speed;
        // The start lies up to 6.8 behind the boat and the marker 150 ahead, about 157 along z, so
        // 160 covers the longest leg. At speed 3 that is some 53 s, at speed 9 about 18 s.
        const float legSeconds = 160.f / speed;
        EXPECT_TRUE(RunUntil([&] { return !go.activeSelf(); }, legSeconds + 5.f)) << "taken back at its arrival";
        EXPECT_EQ(drone->arrivetDestinacounter, 0);
    }
}

// A shot drone is back in the pool a tenth of a second later, while its fall's roll still runs; handed out again at
// once, it flies level toward its new marker.
TEST_F(RideFlyersTest, DroneHandedOutAgainDuringItsFallFliesLevel) {
    engine::GameObject &go = Carrier("Prefabs/Ride/wurenjibazi");
    SetUpTarget(go);
    auto *drone = go.GetComponent<game::Wurenji>();
    Step();
    drone->Die();
    StepSeconds(0.2f);
    ASSERT_FALSE(go.activeSelf());
    ASSERT_EQ(&Carrier("Prefabs/Ride/wurenjibazi"), &go);
    SetUpTarget(go);
    StepSeconds(1.f);
    const Vector3 toMarker = glm::normalize(drone->lookatObj->transform().position() - go.transform().position());
    EXPECT_GT(glm::dot(go.transform().forward(), toMarker), 0.999f) << "still facing its marker";
    // Facing the marker says nothing about roll, which turns about the forward axis, so the up
    // vector is checked as well.
    EXPECT_LT(std::abs(go.transform().up().y - 1.f), 1e-3f) << "no roll left over from the fall";
}

// A duck that took off and was shot comes back from the pool on the water, and takes off again when the boat nears.
TEST_F(RideFlyersTest, DuckHandedOutAgainSwimsAndTakesOffAgain) {
    engine::GameObject &go = Duck();
    auto *duck = go.GetComponent<game::DuckAnimal>();
    duck->SetDuckAnimal();
    Step();
    BoatBehind(*boat, go, 10.f);
    Step();
    ASSERT_TRUE(duck->isReady2FlyAway);
    duck->Die();
    // Longer than the 5 s a shot duck stays out, so the return has happened.
    StepSeconds(5.2f);
    ASSERT_FALSE(go.activeSelf());

    ASSERT_EQ(&Duck(), &go); // the boat 60 behind
    duck->SetDuckAnimal();
    Step();
    EXPECT_FALSE(duck->isFlyAway);
    EXPECT_FALSE(duck->isReady2FlyAway);
    // The animator keeps its own "fly" flag apart from the duck's fields, so both have to be back
    // to swimming before the second take-off.
    ASSERT_NE(duck->animator.Get(), nullptr);
    EXPECT_FALSE(duck->animator->GetBool("fly")) << "it swims";
    BoatBehind(*boat, go, 10.f);
    Step();
    EXPECT_TRUE(duck->isFlyAway) << "and takes off again";
    EXPECT_TRUE(duck->animator->GetBool("fly"));
}

TEST_F(RideFlyersTest, TargetsShowTheirNameAndRewardShare) {
    // Expected label for a sumAttack of 100 and of 7. Shares round up: a quarter of 7 is 1.75 and
    // shows 2, a tenth is 0.7 and shows 1. The box shows 5 in both cases.
    struct InfoCase {
        const char *path;
        const char *at100;
        const char *at7;
    };
    const InfoCase cases[] = {
        {"Prefabs/Ride/duck", "Duck\n25", "Duck\n2"},
        {"Prefabs/Ride/fengniao", "Trochilidae\n20", "Trochilidae\n2"},
        {"Prefabs/Ride/wurenjibazi", "Trochilidae\n20", "Trochilidae\n2"},
        {"Prefabs/Ride/KUAITING", "Trochilidae\n20", "Trochilidae\n2"},
        {"Prefabs/Ride/KUAITING_jiuping", "Bottle\n10", "Bottle\n1"},
        {"Prefabs/Ride/QIQIU", "Pumpkin\n16", "Pumpkin\n2"}, // 100 x 0.15 lies just above 15 in single precision
        {"Prefabs/Ride/QIQIU_xiangzi", "Box\n5", "Box\n5"},
        {"Prefabs/Ride/QIQIU2", "Balloon\n10", "Balloon\n1"},
        {"Prefabs/Ride/Tongzi", "Bucket\n10", "Bucket\n1"},
    };
    for (const InfoCase &c : cases) {
        SCOPED_TRACE(c.path);
        auto *target = Take(c.path).GetComponent<BirdBase>();
        ASSERT_NE(target, nullptr);
        // The same target is asked twice without a new set-up, so the label has to follow the
        // spawner's current value.
        spawner->sumAttack = 100;
        EXPECT_EQ(target->GetInfo(), c.at100);
        spawner->sumAttack = 7;
        EXPECT_EQ(target->GetInfo(), c.at7);
    }
}

TEST_F(RideFlyersTest, ShotDucksAndHummingbirdsPayTheirShareThroughTheScoreEvent) {
    auto &paid = ListenToScores();
    engine::LogCapture log;
    auto *duck = Take("Prefabs/Ride/duck").GetComponent<game::DieBoolController>();
    auto *bird = Take("Prefabs/Ride/fengniao").GetComponent<game::DieBoolController>();
    // This object belongs to neither template and pays the score set on it, 7, instead of a share
    // of sumAttack.
    auto &other = engine::GameObject::Create("麻雀(Clone)").AddComponent<game::DieBoolController>();
    other.mscore = 7;
    ASSERT_NE(duck, nullptr);
    ASSERT_NE(bird, nullptr);

    spawner->sumAttack = 100;
    duck->DieBoolSize();
    bird->DieBoolSize();
    other.DieBoolSize();
    spawner->sumAttack = 7; // 1.4 and 2.1 round up
    duck->DieBoolSize();
    bird->DieBoolSize();
    // In single precision 100 x 0.3 lies just above 30.
    EXPECT_EQ(paid, (std::vector<int>{20, 31, 7, 2, 3}));
    EXPECT_EQ(duck->mscore, 2) << "the last award is kept";
    const auto lines = log.Texts(engine::LogLevel::Info);
    // One line per call, five calls in all, including the one that pays a fixed score.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "击杀+++++++++++++++++"), 5);
}

} // namespace

namespace {

// The component sits on an inactive child, so adding it does not activate it yet and the tree is
// still in its ordinary scene. Switching the child on has to move the root, not just the child, to
// the persistent scene.
TEST_F(RideFlyersTest, FlyAreaIsKeptAcrossSceneLoadsFromItsFirstActivation) {
    engine::GameObject &areaRoot = engine::GameObject::Create("flyAnimalAREA");
    engine::GameObject &child = engine::GameObject::Create("inner", &areaRoot.transform());
    child.SetActive(false);
    child.AddComponent<game::FlyAnimalsArea>();
    EXPECT_NE(&areaRoot.scene(), &engine::SceneManager::PersistentScene());
    child.SetActive(true);
    EXPECT_EQ(&areaRoot.scene(), &engine::SceneManager::PersistentScene()) << "its whole tree is kept";
}

} // namespace
