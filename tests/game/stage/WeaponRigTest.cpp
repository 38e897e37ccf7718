/*
 * Plays the gun rig, its bullets and the camera control frame by frame from fed touches, then
 * checks score, ammunition, time scale and rig angles. SetUp leaves a stage controller in battle
 * with eight bullets and a spawner to score against. BuildRig has to run next, because the rig,
 * weapon and bullet template pointers are null until then. Target places something to hit, and
 * Press, Frames and Release together make one shot; the hit tables skip the shot and call
 * HitedEffect on a bullet directly. The award and sound-name tests call static functions without a
 * fixture.
 */
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTypes.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/BulletScript.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"
#include "tests/support/GameFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Time;
using engine::Vector3;
using game::BulletScript;
using game::CameraControl;
using game::GameManager;
using game::WeaponScript;

namespace {

// Frame counts below are in these steps: at normal speed ten of them cover the 0.2 s aim clip and
// fifty make a second.
constexpr double kStep = 0.02;
// Press and Release share this point, so a shot never includes a drag.
const glm::vec2 kMiddle{640.f, 360.f};

// A gun controller: "Aim" (0.2 s) while the flag is set, "Back" when it drops, "AimShoot" back to idle.
const char *kGunController = R"({
  "parameters": [{"name": "Aim", "type": "bool"}],
  "clips": [{"name": "aim", "length": 0.2}, {"name": "idle", "length": 1, "loop": true},
            {"name": "shoot", "length": 0.1}, {"name": "reload", "length": 0.5}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "idle", "transitions": [
      {"to": "Aim", "duration": 0, "conditions": [{"mode": "If", "parameter": "Aim"}]}]},
    {"name": "Aim", "clip": "aim", "transitions": [
      {"to": "Idle", "duration": 0, "conditions": [{"mode": "IfNot", "parameter": "Aim"}]}]},
    {"name": "Back", "clip": "aim", "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
    {"name": "AimShoot", "clip": "shoot", "transitions": [
      {"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
    {"name": "Reload", "clip": "reload", "transitions": [
      {"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}]}
  ]}]
})";

// A stage controller, a spawner with a score basis of 100, and a pistol rig looking down +z.
class WeaponRigTest : public testsupport::GameFixture {
  protected:
    // GoogleTest makes a new fixture object for each test, so these start null again: SetUp fills
    // gm and BuildRig the other three.
    GameManager *gm = nullptr;
    WeaponScript *weapon = nullptr;
    GameObject *rig = nullptr;
    GameObject *bulletTemplate = nullptr;

    void SetUp() override {
        // Set before the game boots, so anything read or written from then on uses this process's
        // own temporary folder.
        engine::Platform::SetPersistentDataPath(testsupport::ProcessDataDir("wildshot-weapon-rig"));
        GameFixture::SetUp();
        gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
        // Any start-up work the controller does in its first frame happens here, before the state
        // and bullet count set below rather than over them.
        Engine::StepFrame(kStep);
        auto &wave = GameObject::Create("Stage").AddComponent<game::WaveManager>();
        // With a basis of 100 an award reads as a percentage: a fraction of 0.2 pays 20 and 0.1
        // pays 10.
        wave.sumAttack = 100;
        gm->gameState = game::GameState::Battle;
        gm->BulletNumber(8);
    }

    // Builds Rig, then Arms under it, with the camera and the weapon side by side under Arms. One
    // camera fills both camera roles and one template both bullet roles, so every bullet lands in
    // the same pool list. The id must have a row in the weapon table, since the row is copied
    // through the returned pointer.
    void BuildRig(int weaponId) {
        bulletTemplate = &GameObject::Create("Bullet_Prefab");
        bulletTemplate->AddComponent<BulletScript>();
        rig = &GameObject::Create("Rig");
        auto &arms = GameObject::Create("Arms", &rig->transform());
        auto &cam = GameObject::Create("GunCamera", &arms.transform()).AddComponent<engine::Camera>();
        auto &redpoint = GameObject::Create("RedPoint", &cam.transform());
        redpoint.transform().SetLocalPosition(Vector3(0, 0, 10));
        auto &weaponObj = GameObject::Create("Weapon", &arms.transform());
        auto &anim = weaponObj.AddComponent<engine::Animator>();
        anim.SetController(engine::AnimatorController::FromJson(nlohmann::json::parse(kGunController), "gun"));
        weapon = &weaponObj.AddComponent<WeaponScript>();
        // The references are filled in before another frame steps, so the weapon's first update
        // sees a complete rig.
        weapon->gunCamera = &cam;
        weapon->maincamera = &cam;
        weapon->redpoint = &redpoint.transform();
        weapon->item_bullet = bulletTemplate;
        weapon->item_bullet_notarget = bulletTemplate;
        weapon->id = weaponId;
        weapon->mData = *game::MyData::GetMyWeaponDataByID(weaponId);
        gm->gunObj = rig;
    }

    GameObject &Target(const char *tag, const char *name = "target", float z = 20.f) {
        auto &go = GameObject::Create(name);
        go.SetTag(tag);
        go.transform().SetPosition(Vector3(0, 0, z));
        go.AddComponent<engine::BoxCollider>();
        // Brings the new position into the physics scene now, so a ray cast before the next
        // physics step meets the collider where it was placed.
        engine::Physics::SyncTransforms();
        return go;
    }

    void Frames(int n) { Engine::StepFrames(n, kStep); }
    // The frame after the feed lets the weapon act on the touch. It also counts as aiming time, so
    // Press followed by Frames(5) is six frames.
    void Press() {
        Input::Feed(InputEvent::TouchDown(0, kMiddle));
        Frames(1);
    }
    void Release() {
        Input::Feed(InputEvent::TouchUp(0, kMiddle));
        Frames(1);
    }
    // Counts active bullets in the pool list kept under the template's name. No list yet means
    // zero, and null or inactive entries are skipped, which tells a bullet in flight from a
    // returned one.
    int ActiveBullets() const {
        int n = 0;
        auto &pool = game::GameObjectPool::Instance().gameObjectPool;
        auto it = pool.find("Bullet_Prefab");
        if (it == pool.end())
            return 0;
        for (auto &b : it->second)
            n += b && b->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(WeaponRigTest, FullAimSlowsTimeAndReleaseFiresOneUnitAndScoresTheAimedTarget) {
    BuildRig(0);
    Target("yuantong");
    Frames(1);
    Press();
    // Six frames with the press are 0.12 s, short of the 0.2 s clip, so only isAiming is checked
    // at this point.
    Frames(5);
    EXPECT_TRUE(weapon->isAiming);
    Frames(30); // the aim animation has run to its end
    EXPECT_FLOAT_EQ(Time::timeScale(), WeaponScript::kAimTimeScale);
    EXPECT_TRUE(weapon->isReadyToAimbeFire);
    Release();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(weapon->isReadyToAimbeFire);
    EXPECT_EQ(gm->BulletNumber(), 7);
    EXPECT_EQ(gm->NowScore(), 20) << "a barrel pays ceil(0.2 x 100) at once";
}

TEST_F(WeaponRigTest, EarlyReleaseLowersWithoutAShotAndAmmunitionRulesHold) {
    BuildRig(0);
    Target("jiuping");
    Frames(1);
    Press();
    // The press and these frames make 0.08 s, so the release comes before the aim clip ends and
    // must lead to Back instead of a shot.
    Frames(3);
    Release();
    EXPECT_TRUE(weapon->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Back"));
    EXPECT_EQ(gm->BulletNumber(), 8);
    EXPECT_EQ(gm->NowScore(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);

    // Infinite ammunition: a full aim fires without spending.
    Frames(20);
    gm->InfinitiAmmo(true);
    Press();
    Frames(40);
    Release();
    EXPECT_EQ(gm->BulletNumber(), 8);
    EXPECT_EQ(gm->NowScore(), 10);

    // No ammunition: a full aim is released without a shot.
    gm->InfinitiAmmo(false);
    gm->BulletNumber(0);
    // These 0.4 s outlast the 0.1 s AimShoot clip, so the next press starts from Idle.
    Frames(20);
    Press();
    Frames(40);
    Release();
    EXPECT_EQ(gm->NowScore(), 10);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(WeaponRigTest, OutsideBattleTheWeaponStaysLowered) {
    BuildRig(0);
    gm->gameState = game::GameState::Fail;
    Press();
    // With the press this is 0.82 s, four times the aim clip, so a weapon that aimed at all would
    // have slowed time by now.
    Frames(40);
    EXPECT_FALSE(weapon->isAiming);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(WeaponRigTest, ScopedShotRunsInBulletTimeAndAppliesItsHitOnArrival) {
    BuildRig(3);
    // Set on the template before the shot, so the bullet made from it carries the flag.
    bulletTemplate->GetComponent<BulletScript>()->ShowSlowCamera = true;
    Target("qiqiu2", "balloon", 30.f);
    Frames(1);
    Press();
    Frames(40);
    Release();
    EXPECT_FLOAT_EQ(Time::timeScale(), BulletScript::kBulletTimeScale);
    EXPECT_TRUE(BulletScript::isBulletShotOut);
    EXPECT_EQ(gm->NowScore(), 0) << "the hit waits for the arrival";
    // Slowed to a hundredth, these 8 s move game time by only about 0.08 s, hence the long wait
    // for a short flight.
    Frames(400); // 8 s of real time at 0.01
    EXPECT_EQ(gm->NowScore(), 20);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    // The flag is static and so not tied to the bullet's own life; the arrival has to clear it as
    // well as restore time and return the bullet.
    EXPECT_FALSE(BulletScript::isBulletShotOut);
    EXPECT_EQ(ActiveBullets(), 0);
}

// No Target is placed, so nothing is hit, yet the round is still spent. The bullet is active one
// frame after the release and back in the pool within the next 0.1 s.
TEST_F(WeaponRigTest, ShotAtNothingReturnsItsBulletAfterTheFlight) {
    BuildRig(0);
    Frames(1);
    Press();
    Frames(40);
    Release();
    EXPECT_EQ(gm->BulletNumber(), 7);
    EXPECT_EQ(ActiveBullets(), 1) << "the bullet flies off";
    Frames(5);
    EXPECT_EQ(ActiveBullets(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(WeaponRigTest, CrateHitGivesBulletsAndNoScore) {
    BuildRig(0);
    auto &crate = Target("qiqiu", "箱子");
    auto &bullet = GameObject::Create("Bullet_Prefab").AddComponent<BulletScript>();
    // Called directly, without a shot, so no round is spent and the count goes from 8 to 13.
    bullet.HitedEffect(crate.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(gm->BulletNumber(), 8 + 5);
    EXPECT_EQ(gm->NowScore(), 0);
}

// Each target is looked up by its tag or name; a collider that answers to two rows (a "head" tagged as a bottle) gets
// both, and an unlisted one gets nothing but the sound.
TEST_F(WeaponRigTest, HitsScoreByTagAndNameAndEveryMatchingRowApplies) {
    BuildRig(0);
    struct Case {
        const char *tag, *name;
        int score, bullets;
    };
    for (Case k : {Case{"qiqiu", "南瓜", 20, 8}, Case{"qiqiu", "箱子", 0, 13}, Case{"qiqiu2", "target", 20, 8},
                   Case{"yuantong", "target", 20, 8}, Case{"jiuping", "target", 10, 8}, Case{"jiuping", "head", 10, 8},
                   Case{"Untagged", "head", 0, 8}, Case{"rock", "target", 0, 8}}) {
        // Score and bullets start afresh for each case; otherwise the awards would add up across
        // rows.
        gm->NowScore(0);
        gm->BulletNumber(8);
        auto &target = Target(k.tag, k.name);
        auto &bullet = GameObject::Create("Bullet_Prefab").AddComponent<BulletScript>();
        bullet.HitedEffect(target.GetComponent<engine::BoxCollider>());
        EXPECT_EQ(gm->NowScore(), k.score) << k.tag << " " << k.name;
        EXPECT_EQ(gm->BulletNumber(), k.bullets) << k.tag << " " << k.name;
        // No frame steps inside this loop, so a deferred destroy would leave each target standing
        // where the next one is placed.
        GameObject::DestroyImmediate(&target);
    }
}

// Single precision matters: 0.1f is slightly above 0.1, so in double precision 100 x 0.1f would
// exceed 10 and round up to 11. As a float the product is exactly 10.
TEST(BulletAwards, FractionsOfTheScoreBasisInSinglePrecision) {
    EXPECT_EQ(BulletScript::CeilAward(100, 0.2f), 20);
    EXPECT_EQ(BulletScript::CeilAward(100, 0.1f), 10);
    EXPECT_EQ(BulletScript::CeilAward(7, 0.2f), 2);
    EXPECT_EQ(BulletScript::CeilAward(7, 0.1f), 1);
    struct Ring {
        float d;
        int at100, at7;
    };
    // The basis of 7 shows that rings do not round up: at 0.35 the ring pays 20 of 100 but 1 of 7,
    // where CeilAward gives 2 for a fifth of 7. The distance 0.5 tests the outer edge, which
    // already pays nothing.
    for (Ring r : {Ring{0.05f, 40, 2}, Ring{0.15f, 34, 2}, Ring{0.25f, 29, 2}, Ring{0.35f, 20, 1}, Ring{0.45f, 10, 0},
                   Ring{0.5f, 0, 0}, Ring{3.f, 0, 0}}) {
        EXPECT_EQ(BulletScript::RingAward(100, r.d), r.at100) << r.d;
        EXPECT_EQ(BulletScript::RingAward(7, r.d), r.at7) << r.d;
    }
}

// Ids 0 and 4 give SR01 and SR05, and 5 and 9 give ShotGun01 and ShotGun05, so numbering restarts
// at 5. An unknown sound kind such as 7 falls back to the bare name, and id 10 gives an empty one.
TEST(WeaponSounds, NamesResolveExactlyAndMissingOnesPlayNothing) {
    EXPECT_EQ(WeaponScript::WeaponAudioName(0, 0), "SR01");
    EXPECT_EQ(WeaponScript::WeaponAudioName(4, 1), "SR05_换弹");
    EXPECT_EQ(WeaponScript::WeaponAudioName(5, 2), "ShotGun01_上膛");
    EXPECT_EQ(WeaponScript::WeaponAudioName(9, 3), "ShotGun05_瞄准");
    EXPECT_EQ(WeaponScript::WeaponAudioName(9, 7), "ShotGun05");
    EXPECT_EQ(WeaponScript::WeaponAudioName(10, 0), "");
}

class BulletStart : public testsupport::GameFixture {};

TEST_F(BulletStart, ZeroLengthDirectionIsNotNaN) {
    auto &gun = GameObject::Create("Gun");
    const Vector3 at = gun.transform().position() + Vector3(0, 0, 5);
    const Vector3 p = WeaponScript::GetPosition(gun.transform(), at);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
    EXPECT_FLOAT_EQ(p.z, 5.f);
}

class CameraControlTest : public WeaponRigTest {
  protected:
    CameraControl *look = nullptr;
    void SetUp() override {
        WeaponRigTest::SetUp();
        BuildRig(0);
        look = &rig->AddComponent<CameraControl>();
        look->arms = &rig->transform().Find("Arms")->gameObject();
        Frames(1);
    }
};

TEST_F(CameraControlTest, FingerAtTheRightEdgeTurnsRightWithinTheYawLimit) {
    Input::Feed(InputEvent::TouchDown(0, {1200.f, 360.f}));
    Frames(50);
    EXPECT_GT(look->currentXSpeed, 0.f);
    EXPECT_LE(look->currentXSpeed, CameraControl::kEdgeSpeedCap);
    const float yaw = CameraControl::ClampAngle(rig->transform().localEulerAngles().y);
    EXPECT_GT(yaw, 0.f);
    // Another 40 s of holding the finger, so the yaw limit and not the elapsed time ends the turn.
    // The 0.01 allows for rounding in the angles.
    Frames(2000);
    EXPECT_LE(CameraControl::ClampAngle(rig->transform().localEulerAngles().y), look->maxYValue + 0.01f);
    Input::Feed(InputEvent::TouchUp(0, {1200.f, 360.f}));
    Frames(2);
    EXPECT_EQ(look->currentXSpeed, 0.f);
    EXPECT_EQ(look->currentYSpeed, 0.f);
}

TEST_F(CameraControlTest, DeathTiltRunsItsActionWhenItEnds) {
    int ended = 0;
    look->GameExit([&] { ++ended; });
    // After 0.5 s the tilt must still be running, and after 1.1 s it must have ended. Counting the
    // calls also catches an action that runs twice.
    Frames(25);
    EXPECT_EQ(ended, 0);
    Frames(30);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(look->M_GunCamear->localPosition().z, 2.f, 1e-4f);
}

} // namespace

namespace {

TEST_F(WeaponRigTest, AnAttackTurnsTheRigTowardTheAttackerAndUnlocksTheScreenAfterTheTurn) {
    BuildRig(0);
    auto &boar = GameObject::Create("Boar");
    boar.transform().SetPosition(Vector3(10, 0, 10));
    gm->SendMyMessage("attack", &boar.transform(), 0.5f);
    EXPECT_TRUE(gm->CantMoveScreen);
    // These 0.6 s outlast the 0.5 passed with the message. The boar stands 10 to the side and 10
    // ahead, which makes the yaw 45 degrees, and at ground level, which keeps the pitch at zero.
    Frames(30);
    EXPECT_FALSE(gm->CantMoveScreen);
    EXPECT_NEAR(rig->transform().localEulerAngles().y, 45.f, 0.5f);
    EXPECT_NEAR(rig->transform().localEulerAngles().x, 0.f, 0.01f);
}

} // namespace
