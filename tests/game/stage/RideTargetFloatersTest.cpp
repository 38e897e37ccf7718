/*
 * Takes the ride targets from their real prefabs and checks how the floating ones move, break, go
 * back to the pool and start again. The fixture lays a water surface and places each target with
 * the boat 40 behind it, because distance from the boat decides when a target is recycled. A life
 * begins with SetQIQIU after the target has been handed out, and several tests take the same path
 * twice and expect the same object, so that anything left from the previous life would show. The
 * last test moves nothing: it checks the tags, names and components by which a hit finds its
 * target.
 */
#include <cmath>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/fx/MeshFracture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/stage/BobbingRideTarget.h"
#include "game/stage/BulletScript.h"
#include "game/stage/DieBoolController.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/FlyAnimal.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/OpponentKuaiting_JIUPING.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/Qiqiu2.h"
#include "game/stage/RideTargetSteps.h"
#include "game/stage/Tongzi.h"
#include "game/stage/Wurenji.h"
#include "tests/game/stage/RideTargetTestSupport.h"

using engine::Vector3;
using ridetest::RideTargetTest;

namespace {

// Used both to register the layer's name and to place the water on it; the two must agree for a
// lookup by name to find the surface.
constexpr int kWaterLayer = 8;
constexpr float kWaterTop = 0.1f;

class RideFloatersTest : public RideTargetTest {
  protected:
    void SetUp() override {
        RideTargetTest::SetUp();
        engine::LayerMask::SetLayerName(kWaterLayer, "riversurface");
        engine::GameObject &water = engine::GameObject::Create("River");
        water.SetTag("RIVERSurface");
        water.SetLayer(kWaterLayer);
        // The box is centred at half its height, so it reaches from y = 0 to exactly kWaterTop.
        water.transform().SetPosition(Vector3(0.f, kWaterTop / 2.f, 0.f));
        auto &box = water.AddComponent<engine::BoxCollider>();
        box.SetSize(Vector3(2000.f, kWaterTop, 2000.f));
        // As a trigger the water holds nothing up, so a target has to notice the surface itself
        // and change its own speed.
        box.SetIsTrigger(true);
    }
    /// A target placed by its burst, with the boat 40 behind it.
    engine::GameObject &Floater(const std::string &path, Vector3 local, bool resetPlacement,
                                const engine::Quaternion &rotation = engine::Quat::identity()) {
        // The boat is placed after the target, level with it in x, at y = 0 and 40 back in z: a
        // target at (3, 5, 10) puts it at (3, 0, -30). Doing this on every take keeps a reused
        // target from being recycled at once for its distance.
        engine::GameObject &go = TakeAtAnchor(path, local, resetPlacement, rotation);
        boat->SetPosition(go.transform().position() - Vector3(0.f, go.transform().position().y, 40.f));
        return go;
    }
};

TEST_F(RideFloatersTest, ParachuteTargetGlidesDownAndDriftsUpJustAboveTheWater) {
    engine::GameObject &go = Floater("Prefabs/Ride/QIQIU_xiangzi", Vector3(0.f, 5.f, 0.f), true);
    auto *crate = go.GetComponent<game::Qiqiu>();
    crate->SetQIQIU();
    // The sink speed is drawn anew for each life, so only its range can be checked.
    EXPECT_GE(crate->flyDownSpeed, -0.48f);
    EXPECT_LE(crate->flyDownSpeed, -0.3f);
    EXPECT_TRUE(crate->isMove);
    const Vector3 start = go.transform().position();
    // The sign of flyDownSpeed tells the phase: negative while the crate sinks, positive once it
    // has met the water. The height read right after this is therefore the lowest point of the
    // glide.
    ASSERT_TRUE(RunUntil([&] { return crate->flyDownSpeed > 0.f; }, 30.f));
    const Vector3 low = go.transform().position();
    EXPECT_LT(low.y - kWaterTop, 1.1f) << "the ray sees the water within 1 (plus the collision margin)";
    EXPECT_GT(low.y, kWaterTop);
    EXPECT_GE(crate->flyDownSpeed, 0.1f);
    EXPECT_LE(crate->flyDownSpeed, 0.12f);
    // Distance gained along z must exceed the height lost over the same time.
    EXPECT_GT(low.z - start.z, start.y - low.y) << "it glides forward faster than it sinks";
    StepSeconds(2.f);
    EXPECT_GT(go.transform().position().y, low.y) << "it rises again";
}

TEST_F(RideFloatersTest, ShotParachuteFliesOffAndTheParkedCrateIsRecycledByDistance) {
    engine::GameObject &go = Floater("Prefabs/Ride/QIQIU_xiangzi", Vector3(0.f, 5.f, 0.f), true);
    auto *crate = go.GetComponent<game::Qiqiu>();
    crate->SetQIQIU();
    Step();
    ASSERT_TRUE(crate->parachute);
    engine::Transform &chute = crate->parachute->transform();
    const Vector3 before = chute.localPosition();
    crate->parachuteFlyAway();
    StepSeconds(1.f);
    const Vector3 flown = chute.localPosition() - before;
    // After one second the parachute has moved 5 x swimspeed up and 6 x swimspeed forward in the
    // crate's space, so a swimspeed of 2 would give 10 and 12. The margin allows for whole frames.
    EXPECT_NEAR(flown.y, 5.f * crate->swimspeed, 0.1f);
    EXPECT_NEAR(flown.z, 6.f * crate->swimspeed, 0.1f);

    crate->Die();
    EXPECT_TRUE(crate->isDeath);
    // Dying overwrites swimspeed, which also drives the parachute, so from here on the parachute
    // still moves but at a new pace.
    EXPECT_EQ(crate->swimspeed, 0.5f);
    const Vector3 deadAt = go.transform().position();
    const Vector3 chuteAt = chute.localPosition();
    StepSeconds(1.f);
    EXPECT_EQ(go.transform().position(), deadAt) << "a shot crate stops";
    EXPECT_GT(chute.localPosition().z, chuteAt.z) << "its parachute flies on";
    // With the second already run this makes 5.02 s since Die, just past the point where the crate
    // is parked and its death flag cleared.
    StepSeconds(4.02f);
    EXPECT_FALSE(crate->isDeath);
    EXPECT_LT(glm::length(go.transform().position() - game::ridetarget::kParkPosition), 0.05f)
        << "parked, it drifts on slowly";
    EXPECT_TRUE(go.activeSelf()) << "the crate is only parked";
    // Parking and recycling are separate steps: the crate is still active at the parking place,
    // and the distance check needs this short extra time to switch it off.
    StepSeconds(0.16f);
    EXPECT_FALSE(go.activeSelf()) << "far from the boat, the recycle takes it back";

    engine::GameObject &again = Floater("Prefabs/Ride/QIQIU_xiangzi", Vector3(0.f, 5.f, 0.f), true);
    // Getting the same object back is what keeps `crate` and `chute` usable and makes this a test
    // of reuse.
    ASSERT_EQ(&again, &go);
    crate->SetQIQIU();
    EXPECT_FALSE(crate->isparachuteFlyaAway) << "the new life has its parachute";
    EXPECT_LT(glm::length(chute.localPosition() - before), 1e-4f);
    // A flight left over from the last life would move the parachute again within these steps,
    // even after a correct reset.
    Step(5);
    EXPECT_LT(glm::length(chute.localPosition() - before), 1e-4f) << "and keeps it";
}

// The bonus crate works again in every life from the pool: a shot breaks it and pays once (the pellets of one blast
// find it broken), and the pool hands it out whole, its pieces gone and its parachute back.
TEST_F(RideFloatersTest, CrateShotReturnedAndShotAgainPaysTwiceAndShattersTwice) {
    engine::GameObject::Create("Fracture").AddComponent<engine::MeshFracture>();
    engine::GameObject &go = Floater("Prefabs/Ride/QIQIU_xiangzi", Vector3(0.f, 5.f, 0.f), true);
    auto *crate = go.GetComponent<game::Qiqiu>();
    engine::Transform *box = go.transform().Find(game::Qiqiu::kCrateName);
    ASSERT_NE(box, nullptr);
    auto *collider = box->gameObject().GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_TRUE(crate->parachute);
    const Vector3 chuteHome = crate->parachute->transform().localPosition();
    auto shoot = [&] {
        // A new bullet for each call, so the second shot of a life is refused by the broken
        // crate's state and not by anything the first bullet remembers.
        auto &bullet = engine::GameObject::Create("Bullet_Prefab").AddComponent<game::BulletScript>();
        bullet.HitedEffect(collider);
    };
    // Setting the counter to zero lets the totals be exact: 5 after the first life and 10 after
    // the second.
    gm->BulletNumber(0);
    for (int life = 1; life <= 2; ++life) {
        SCOPED_TRACE(life);
        crate->SetQIQIU();
        Step();
        ASSERT_TRUE(box->gameObject().activeInHierarchy()) << "handed out whole";
        EXPECT_EQ(crate->GetInfo(), crate->baziMingcheng + "\n5");
        shoot();
        // The same collider is hit again, as a second pellet would do. It must add nothing, which
        // the 5 x life below confirms.
        shoot();
        EXPECT_FALSE(box->gameObject().activeSelf()) << "the shot breaks it";
        EXPECT_EQ(gm->BulletNumber(), 5 * life) << "once per life";
        EXPECT_TRUE(crate->isparachuteFlyaAway);
        // The reference turns false once its object is destroyed, so it can still be asked about
        // after the crate has been reused.
        engine::Ref<engine::GameObject> piece(
            engine::GameObject::Find(std::string(game::Qiqiu::kCrateName) + " fragment 0"));
        ASSERT_TRUE(piece);
        Step(10);
        game::GameObjectPool::Instance().CloseGameObjectImmediately(&go);
        // SetQIQIU has not been called for the next life yet, so the checks after this step show
        // that being handed out is enough to restore the box and the parachute.
        ASSERT_EQ(&Floater("Prefabs/Ride/QIQIU_xiangzi", Vector3(0.f, 5.f, 0.f), true), &go);
        Step();
        EXPECT_FALSE(piece) << "the pieces of the last life are gone";
        EXPECT_TRUE(box->gameObject().activeSelf());
        EXPECT_FALSE(crate->isparachuteFlyaAway);
        EXPECT_LT(glm::length(crate->parachute->transform().localPosition() - chuteHome), 1e-4f);
    }
}

// One bobbing target: its prefab, its spawn height, and whether it follows the balloon's or the
// barrel's rotation and height formula.
struct BobCase {
    const char *path;
    float localY;
    bool balloon;
};

TEST_F(RideFloatersTest, BalloonAndBarrelBobAroundTheHeightOfTheirFirstActivation) {
    const BobCase cases[] = {{"Prefabs/Ride/QIQIU2", 1.2f, true}, {"Prefabs/Ride/Tongzi", -0.15f, false}};
    for (const BobCase &c : cases) {
        SCOPED_TRACE(c.path);
        const engine::Quaternion spawnRotation =
            c.balloon ? engine::Quat::Euler(-90.f, 0.f, 0.f) : engine::Quat::Euler(0.f, 0.f, 0.f);
        engine::GameObject &go = Floater(c.path, Vector3(0.f, c.localY, 0.f), false, spawnRotation);
        auto *target = go.GetComponent<game::BobbingRideTarget>();
        ASSERT_NE(target, nullptr);
        target->SetQIQIU();
        // The random phase shifts the sine so that targets don't bob in step. The expected height
        // has to use this target's own value.
        const float phase = target->xiangwei;
        EXPECT_GE(phase, 0.f);
        EXPECT_LE(phase, 3.f);
        auto *r = go.GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->material()->color().a, 1.f);
        Step();
        EXPECT_NEAR(target->y, c.localY, 1e-4f) << "the base height is the world height at first activation";

        // The balloon swings a full unit around its base, so a base of 1.2 gives 0.2 to 2.2. The
        // barrel floats 0.43 below its base and swings 0.1, so -0.15 gives -0.68 to -0.48.
        auto expected = [&] {
            const float t = engine::Time::time() + phase;
            return c.balloon ? target->y + std::sin(t) : target->y - 0.43f + 0.1f * std::sin(t);
        };
        // Four samples 0.7 s apart cover 2.8 of the sine's 6.28 s period, enough to tell the curve
        // from a constant height or a straight line.
        for (int i = 0; i < 4; ++i) {
            StepSeconds(0.7f);
            EXPECT_NEAR(go.transform().position().y, expected(), 1e-3f);
        }

        // Reused at another height, it still bobs around the first one.
        boat->SetPosition(go.transform().position() - Vector3(0.f, 0.f, 151.f));
        // The boat is now 151 behind, far enough for the recycle. The rotation check matters for
        // the balloon, which was spawned turned by -90 degrees; the barrel started at identity.
        Step();
        EXPECT_EQ(go.transform().localRotation(), engine::Quat::identity());
        EXPECT_GE(target->swimspeed, 2.f);
        EXPECT_LT(target->swimspeed, 5.f);
        StepSeconds(0.12f);
        ASSERT_FALSE(go.activeSelf());
        // Half a unit higher than before: the balloon comes back at 1.7 but must keep 1.2 as its
        // base.
        engine::GameObject &again = Floater(c.path, Vector3(0.f, c.localY + 0.5f, 0.f), false, spawnRotation);
        ASSERT_EQ(&again, &go);
        const float firstBase = target->y;
        target->SetQIQIU();
        Step();
        EXPECT_EQ(target->y, firstBase);
    }
}

TEST_F(RideFloatersTest, RideTemplatesCarryTheTagsAndNamesTheBulletsLookFor) {
    std::set<std::string> poolNames;
    // Takes a target and notes its template's name, so the set at the end can show that no two
    // templates share one.
    auto take = [&](const char *path) -> engine::GameObject & {
        engine::GameObject &go = Take(path);
        poolNames.insert(engine::Resources::Load<engine::GameObject>(path)->name());
        return go;
    };
    // Returns the first object with the tag that also has a collider, inactive ones included,
    // since a tag on an object without a collider could never be hit.
    auto tagged = [](engine::GameObject &root, const char *tag) {
        for (auto *c : root.GetComponentsInChildren<engine::Collider>(true))
            if (c->gameObject().CompareTag(tag))
                return &c->gameObject();
        // The cast gives both returns the same type; a plain nullptr would break the lambda's
        // return type deduction.
        return static_cast<engine::GameObject *>(nullptr);
    };

    engine::GameObject &duck = take("Prefabs/Ride/duck");
    EXPECT_EQ(duck.name(), "鸭子(Clone)");
    EXPECT_TRUE(duck.CompareTag("Duck"));
    EXPECT_NE(duck.GetComponent<engine::Collider>(), nullptr);
    EXPECT_NE(duck.GetComponent<game::DieBoolController>(), nullptr);
    auto *duckAnimator = duck.GetComponent<engine::Animator>();
    ASSERT_NE(duckAnimator, nullptr);
    ASSERT_NE(duckAnimator->controller(), nullptr);
    EXPECT_FALSE(duckAnimator->GetBool("fly"));

    engine::GameObject &bird = take("Prefabs/Ride/fengniao");
    EXPECT_EQ(bird.name(), "蜂鸟(Clone)");
    EXPECT_TRUE(bird.CompareTag("Trochilidae"));
    EXPECT_NE(bird.GetComponent<engine::Collider>(), nullptr);
    EXPECT_NE(bird.GetComponent<game::DieBoolController>(), nullptr);

    engine::GameObject &drone = take("Prefabs/Ride/wurenjibazi");
    auto *w = drone.GetComponent<game::Wurenji>();
    ASSERT_NE(w, nullptr);
    engine::GameObject *droneBoard = tagged(drone, "wurenji");
    ASSERT_NE(droneBoard, nullptr);
    // A hit lands on the board's collider, so the owning component must be reachable upwards from
    // there, and it must be this very instance.
    EXPECT_EQ(droneBoard->GetComponentInParent<game::Wurenji>(), w);
    EXPECT_TRUE(w->bazicenter);
    EXPECT_TRUE(w->bazifenshu);

    engine::GameObject &speedboat = take("Prefabs/Ride/KUAITING");
    auto *k = speedboat.GetComponent<game::OpponentKuaiting>();
    ASSERT_NE(k, nullptr);
    engine::GameObject *boatBoard = tagged(speedboat, "kuaitingbazi");
    ASSERT_NE(boatBoard, nullptr);
    EXPECT_EQ(boatBoard->GetComponentInParent<game::OpponentKuaiting>(), k);
    EXPECT_TRUE(k->bazicenter);
    EXPECT_TRUE(k->bazifenshu);

    engine::GameObject &bottleBoat = take("Prefabs/Ride/KUAITING_jiuping");
    auto *j = bottleBoat.GetComponent<game::OpponentKuaiting_JIUPING>();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->zhuozi);
    EXPECT_TRUE(j->zhuoziCenter);
    ASSERT_TRUE(j->jiuping);
    EXPECT_TRUE(j->jiuping->CompareTag("jiuping"));
    EXPECT_NE(j->jiuping->GetComponent<engine::Collider>(), nullptr);

    engine::GameObject &crate = take("Prefabs/Ride/QIQIU_xiangzi");
    engine::GameObject &pumpkin = take("Prefabs/Ride/QIQIU");
    for (engine::GameObject *chuted : {&crate, &pumpkin}) {
        auto *q = chuted->GetComponent<game::Qiqiu>();
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(q->parachute);
        EXPECT_FALSE(q->baziMingcheng.empty());
        engine::GameObject *body = tagged(*chuted, "qiqiu");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetComponentInParent<game::Qiqiu>(), q);
        // The equality works both ways: the crate's body must have the name and the pumpkin's must
        // not.
        EXPECT_EQ(body->name() == "箱子", chuted == &crate) << "only the crate's collider is named 箱子";
    }

    for (auto [path, tag] :
         {std::pair("Prefabs/Ride/QIQIU2", "qiqiu2"), std::pair("Prefabs/Ride/Tongzi", "yuantong")}) {
        // Here the tag and the collider are expected on the root itself, not on a child as with
        // the boards.
        engine::GameObject &go = take(path);
        EXPECT_TRUE(go.CompareTag(tag)) << path;
        EXPECT_NE(go.GetComponent<engine::Collider>(), nullptr) << path << ": a shot hides the whole target";
    }
    EXPECT_EQ(poolNames.size(), 9u) << "every template has a pool of its own";
}

} // namespace
