// Whole-game runs of one stage: launch on an empty data folder, Play, aim and fire with synthetic touches, and leave.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "game/stage/BulletScript.h"
#include "game/stage/CameraControl.h"
#include "game/stage/FailPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Screens.h"
#include "tests/support/Services.h"

namespace {

using engine::GameObject;
using game::GameManager;
using game::GameState;
using game::SDK;

// A touch held for `seconds` of real time at the middle of the screen, then lifted.
void HoldAndRelease(e2e::GameRun &run, double seconds) {
    const glm::vec2 middle{640.f, 360.f};
    engine::Input::Feed(engine::InputEvent::TouchDown(0, middle));
    // Slow motion during the hold doesn't shorten it: the wait counts real seconds, so game time
    // advances by less.
    run.Seconds(seconds);
    engine::Input::Feed(engine::InputEvent::TouchUp(0, middle));
    // The lift is only queued by Feed; this frame lets the weapon act on it, so a caller can read
    // the bullet count straight after the call.
    run.Frames(1);
}

// Puts a ground animal (the first, unless one is chosen) where the gun camera's sight meets the ground, so the aim ray
// finds it.
game::GroundAniBase *AnimalInSight(GameManager &gm, game::GroundAniBase *chosen = nullptr) {
    auto animals = GameObject::FindObjectsOfType<game::GroundAniBase>();
    // Without an animal or a gun camera there is no line of sight to use, so the result is null;
    // callers assert on it before going on.
    if (animals.empty() || !gm.nowWeapon || !gm.nowWeapon->gunCamera)
        return nullptr;
    game::GroundAniBase *animal = chosen ? chosen : animals.front();
    engine::Transform &cam = gm.nowWeapon->gunCamera->transform();
    const engine::Vector3 ahead = cam.position() + cam.forward() * 12.f;
    // The script and the agent are switched off before the move, so neither walks the animal out
    // of the sight while the touch is held. They stay off: a caller that needs the animal to react
    // must enable both again.
    animal->SetEnabled(false);
    if (auto *agent = animal->GetComponent<engine::NavMeshAgent>())
        agent->SetEnabled(false);
    // The body's collider centre goes onto the line of sight, whatever the animal's size.
    engine::Vector3 offset(0.f, 0.8f, 0.f);
    // The offset runs from the animal's root to its collider's centre, and subtracting it below
    // puts the centre, not the feet, on the ray. With a centre 0.8 above the root and a sight
    // point at height 1.5, the root goes to 0.7. An animal without a collider keeps the 0.8 guess.
    if (auto *body = animal->GetComponent<engine::Collider>())
        offset = body->bounds().center - animal->transform().position();
    animal->transform().SetPosition(ahead - offset);
    // The transform was moved by hand, so physics is told at once; otherwise the aim ray could
    // still meet the collider at its old place.
    engine::Physics::SyncTransforms();
    return animal;
}

// Each test builds its own data folder and game run; the fixture holds no game state, only the
// clean-up of touches and a reader for the reported events.
class StagePlay : public ::testing::Test {
  protected:
    // A failed assertion can leave a test between touch down and touch up; the reset keeps that
    // held finger out of the next test.
    void TearDown() override { engine::Input::Reset(); }

    // Names come back in the order of reporting, so comparing the whole list also catches a
    // missing, repeated or misplaced event.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto &e : testsupport::GameEvents())
            names.push_back(e.name);
        return names;
    }
};

TEST_F(StagePlay, PlayAimFireAndBackLeavesNothingRunning) {
    // The folder and the log are declared before the run, so they outlive it: the game shuts down
    // while its folder still exists, and the log also holds the lines of the launch.
    e2e::TempDataDir data("stage-play-back");
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    run.Frames(2); // the chooser loaded the next level's scene behind the menu
    GameManager &gm = GameManager::Instance();
    ASSERT_NE(game::WaveManager::_instance.Get(), nullptr) << "stage 1's scene is loaded behind the menu";
    EXPECT_EQ(gm.NowLevel(), 1);

    game::StagePanel *chooser = game::StagePanel::Current();
    ASSERT_NE(chooser, nullptr);
    chooser->btn_PlayClick();
    EXPECT_EQ(gm.gameState, GameState::Battle);
    ASSERT_TRUE(gm.gunObj) << "the gun rig of the selected weapon";
    ASSERT_TRUE(gm.nowWeapon);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"stage_start"}));
    run.Seconds(1.1);
    EXPECT_EQ(gm.BulletNumber(), gm.nowWeapon->mData.bulletCount) << "the hand-over filled the magazine";
    ASSERT_TRUE(gm.cameraControl);
    EXPECT_TRUE(gm.cameraControl->enabled()) << "Latter gave the player control";

    game::GroundAniBase *animal = AnimalInSight(gm);
    ASSERT_NE(animal, nullptr);
    // Health is noted after the animal is placed and before the shot, since the check below asks
    // only that it drops, not by how much.
    const int hpBefore = animal->CurrentHp();
    HoldAndRelease(run, 1.0);
    // One hold and one release cost exactly one bullet.
    EXPECT_EQ(gm.BulletNumber(), gm.nowWeapon->mData.bulletCount - 1);
    EXPECT_LT(animal->CurrentHp(), hpBefore) << "the shot hit the animal in sight";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);

    // Back during a held aim: the aim's slow motion and the bullets in flight end with the stage.
    engine::Input::Feed(engine::InputEvent::TouchDown(0, {640.f, 360.f}));
    run.Seconds(1.0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), game::WeaponScript::kAimTimeScale);
    // The finger is still down here. Full speed is checked right after the call, with no frame in
    // between, so leaving must restore the time scale itself and not rely on a later update.
    gm.FailBackToMain();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    // The lift arrives when the stage has already been left, so it must neither fire nor bring the
    // slow motion back; the checks after the wait would show a changed time scale.
    engine::Input::Feed(engine::InputEvent::TouchUp(0, {640.f, 360.f}));
    run.Seconds(3.0);
    EXPECT_EQ(gm.gameState, GameState::Menu);
    EXPECT_FALSE(gm.gunObj) << "the rig went with the stage";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"stage_start"})) << "Back reports no stage end";
    ASSERT_TRUE(game::AudioManager::Instance().bgm);
    EXPECT_FALSE(game::AudioManager::Instance().bgm->mute) << "the menu music is back with the menu";
    ASSERT_NE(game::WaveManager::_instance.Get(), nullptr) << "the same stage's scene is back";
    e2e::ExpectOnlyErrorsAbout(log, {e2e::kAdvertNote, "BattlePanel", // the stage display's template
                                     "NavMeshAgent",                  // the parked animal
                                     "flee destination"});            // the parked animal
}

// Launch, the menu, Play and the hand-over: the stage is in battle with the player in control.
struct Stage {
    // Members are initialised in this order: the folder first, then the run that launches on it,
    // then the manager, which is fetched only once the game is up. Destruction goes the other way,
    // so the folder goes last.
    e2e::TempDataDir data;
    e2e::GameRun run;
    GameManager &gm;
    // The comma expression writes the save before the run is constructed, because the launch reads
    // it. The chooser then opens on the level after the completed ones: a completeLevel of 2
    // starts stage 3, the default of 0 starts stage 1.
    explicit Stage(const std::string &name, int completeLevel = 0)
        : data(name), run((e2e::WriteSave(data.path(), completeLevel), data.path())), gm(GameManager::Instance()) {
        run.Frames(2);
        game::StagePanel::Current()->btn_PlayClick();
        run.Seconds(1.1);
    }
};

TEST_F(StagePlay, WinPaysTheSingleRewardSavesTheRecordAndMovesToTheNextLevel) {
    Stage s("stage-play-win");
    GameManager &gm = s.gm;
    ASSERT_EQ(gm.gameState, GameState::Battle);
    // The score reaches the basis: the stage display awards the stars and opens the success panel.
    const int basis = game::WaveManager::_instance->sumAttack;
    // A basis of 0 would make each broadcast below (0 + 9) / 10 = 0, and no score would ever be
    // added. The basis is read now because the next level's scene, with its own wave manager, is
    // loaded before the checks at the end.
    ASSERT_GT(basis, 0);
    const int moneyBefore = game::SaveData::Instance()->Money();
    for (int k = 0; k < 10; ++k) { // kill by kill
        // The division rounds a tenth up, so ten broadcasts always reach the basis: 200 gives ten
        // times 20, and 95 gives ten times 10, which is 100. Rounding down would stop at 90 and
        // could miss the last star.
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, (basis + 9) / 10);
        s.run.Seconds(0.5);
    }
    s.run.Seconds(3.0);
    auto *panel =
        dynamic_cast<game::SuccessPanel *>(game::UIManager::Instance().GetUI(game::UIPanelType::SuccessPanel));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gm.gameState, GameState::Success);
    EXPECT_EQ(gm.NowLevel(), 2) << "the chooser moved to the next level behind the panel";
    // The panel gets time to bring in its stars before Get is pressed; the handler is called
    // directly, without a tap.
    s.run.Seconds(3.0);
    panel->btn_GetClick();
    s.run.Seconds(1.0);
    game::SaveData *save = game::SaveData::Instance();
    // The payment is compared with the basis itself, which ten rounded-up tenths match exactly
    // when the basis is a multiple of ten.
    EXPECT_EQ(save->Money(), moneyBefore + basis);
    EXPECT_EQ(save->CompleteLevel(), 1);
    // The star list is indexed by level number, so entry 1 belongs to stage 1.
    EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(1), 3);
    EXPECT_EQ(gm.gameState, GameState::Menu);
    EXPECT_FALSE(gm.gunObj);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
    // The order matters as well: the stage end is reported when the stage is won, the money change
    // only when the reward is taken.
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"stage_start", "stage_end", "money_change"}));
    // The result is the last pair of the event and carries 3 here, the same number as the saved
    // stars; the lost stages below report 0.
    EXPECT_EQ(testsupport::GameEvents()[1].pairs.back(), (std::pair<std::string, std::string>{"result", "3"}));
    // The type tells the single payout from other money changes and must match character for
    // character.
    EXPECT_EQ(testsupport::GameEvents()[2].pairs.back(), (std::pair<std::string, std::string>{"type", "结算单倍"}));
}

TEST_F(StagePlay, OutOfBulletsOnStageThreeGivingUpReloadsTheStageAndReportsResultZero) {
    Stage s("stage-play-give-up", 2);
    GameManager &gm = s.gm;
    ASSERT_EQ(gm.NowLevel(), 3);
    // The setter empties the magazine without a shot, so no hit can add score and the stage stands
    // at zero stars.
    gm.BulletNumber(0); // out of bullets with no star: the stage display opens the failure panel
    s.run.Seconds(4.0);
    EXPECT_EQ(gm.gameState, GameState::Fail);
    // The cast gives null both when no such panel is open and when the panel is of another class,
    // so one assertion covers the two cases.
    auto *panel = dynamic_cast<game::FailPanel *>(game::UIManager::Instance().GetUI(game::UIPanelType::FailPanel));
    ASSERT_NE(panel, nullptr);
    // The free continue is hidden on this stage; the stage 1 test below expects it shown.
    EXPECT_FALSE(panel->btn_Free->activeSelf());
    panel->btn_NoClick();
    s.run.Seconds(3.0);
    EXPECT_EQ(gm.gameState, GameState::Menu);
    EXPECT_FALSE(gm.gunObj);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"stage_start", "stage_end"}));
    EXPECT_EQ(testsupport::GameEvents()[1].pairs.back(), (std::pair<std::string, std::string>{"result", "0"}));
    // A lost stage leaves the record at the 2 levels the save started with.
    EXPECT_EQ(game::SaveData::Instance()->CompleteLevel(), 2);
}

TEST_F(StagePlay, DoubleRewardThroughTheStandInAdvert) {
    Stage s("stage-play-double");
    GameManager &gm = s.gm;
    const int basis = game::WaveManager::_instance->sumAttack;
    const int moneyBefore = game::SaveData::Instance()->Money();
    for (int k = 0; k < 10; ++k) {
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, (basis + 9) / 10);
        s.run.Seconds(0.5);
    }
    s.run.Seconds(3.0);
    auto *panel =
        dynamic_cast<game::SuccessPanel *>(game::UIManager::Instance().GetUI(game::UIPanelType::SuccessPanel));
    ASSERT_NE(panel, nullptr);
    // The outcome is chosen before the click, because the click is what starts the advert.
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    panel->btn_AdGetClick();
    s.run.Seconds(1.0);
    // The doubled amount is the whole payout, not an extra on top of a single one: a score of 200
    // adds 400. The score is read back in the menu, so it must survive the return.
    EXPECT_EQ(game::SaveData::Instance()->Money(), moneyBefore + 2 * gm.NowScore());
    EXPECT_EQ(gm.gameState, GameState::Menu);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
    // One money change covers the doubled reward, and the advert is reported after it.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"stage_start", "stage_end", "money_change", "ad"}));
}

TEST_F(StagePlay, OutOfBulletsOnStageOneContinuesForFree) {
    Stage s("stage-play-free");
    GameManager &gm = s.gm;
    gm.BulletNumber(0);
    s.run.Seconds(4.0);
    auto *panel = dynamic_cast<game::FailPanel *>(game::UIManager::Instance().GetUI(game::UIPanelType::FailPanel));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->btn_Free->activeSelf());
    // The free button stands in for the paid one; the two are not offered together.
    EXPECT_FALSE(panel->btn_Yes->activeSelf());
    panel->btn_FreeClick();
    s.run.Frames(2);
    EXPECT_EQ(gm.gameState, GameState::Battle);
    // Continuing refills the magazine to the weapon's full count and keeps the same stage in
    // battle.
    EXPECT_EQ(gm.BulletNumber(), gm.nowWeapon->mData.bulletCount);
    ASSERT_EQ(game::UIManager::Instance().panelStack.size(), 1u) << "only the stage display";
    // Opening the failure panel reports nothing by itself. The stage end is sent only when the
    // player gives up, so a continued stage has no end event yet.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"stage_start"}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(StagePlay, ChargingAnimalsAttackTiltsTheRigAndEndsTheStageWithResultZero) {
    Stage s("stage-play-attack");
    GameManager &gm = s.gm;
    // The end action is called directly instead of waiting for an animal to arrive. The state must
    // change to Die inside the call, as no frame runs before the check.
    game::WaveManager::_instance->MainEndAction();
    EXPECT_EQ(gm.gameState, GameState::Die);
    s.run.Seconds(4.0); // the 1 s tilt, then the black-fade reload
    EXPECT_EQ(gm.gameState, GameState::Menu);
    EXPECT_FALSE(gm.gunObj);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    // Death goes straight back to the menu, so after the reload neither the stage display nor a
    // failure panel may remain open.
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"stage_start", "stage_end"}));
    EXPECT_EQ(testsupport::GameEvents()[1].pairs.back(), (std::pair<std::string, std::string>{"result", "0"}));
}

// An animal's attack lands while a scoped bullet is on its way in slow motion: the stage ends at full speed at once,
// the bullet is taken back and its hit never lands.
TEST_F(StagePlay, AttackDuringAScopedShotEndsTheSlowMotionAndTheBulletAtOnce) {
    e2e::TempDataDir data("stage-play-attack-scoped");
    e2e::GameRun run(data.path());
    run.Frames(2);
    GameManager &gm = GameManager::Instance();
    // The weapon has to be chosen before Play, which builds the gun rig from the selection. That
    // is why this test launches by hand and does not use Stage.
    game::SaveData::Instance()->nowSelectWeapon = 3; // the scout rifle
    game::StagePanel::Current()->btn_PlayClick();
    // The wait is longer than in the other tests, because the animal is placed by the gun camera's
    // position and the camera must have come to rest.
    run.Seconds(1.5);
    ASSERT_TRUE(gm.nowWeapon);
    ASSERT_EQ(gm.nowWeapon->weaponType, game::WeaponType::SR);
    engine::Ref<game::GroundAniBase> animal(AnimalInSight(gm));
    ASSERT_TRUE(animal);
    const int hpBefore = animal->CurrentHp();
    const int scoreBefore = gm.NowScore();

    engine::Input::Feed(engine::InputEvent::TouchDown(0, {640.f, 360.f}));
    // The loop releases as soon as full aim is reached, whatever time the weapon needs. The limit
    // of 200 frames keeps a weapon that never gets ready from hanging the test; the assertion
    // after it reports that case.
    for (int i = 0; i < 200 && !gm.nowWeapon->isReadyToAimbeFire; ++i)
        run.Frames(1);
    ASSERT_TRUE(gm.nowWeapon->isReadyToAimbeFire);
    engine::Input::Feed(engine::InputEvent::TouchUp(0, {640.f, 360.f}));
    // A single frame fires the shot but leaves the bullet in the air; a longer wait could let it
    // land before the attack.
    run.Frames(1);
    ASSERT_TRUE(game::BulletScript::isBulletShotOut) << "the scoped bullet is on its way";
    // This is a precondition: without slow motion running now, the later check for full speed
    // would prove nothing.
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), game::BulletScript::kBulletTimeScale);

    ASSERT_TRUE(animal->attackEvent);
    animal->attackEvent(); // the attack lands
    // No frame runs between the attack and these three checks, so the callback itself has to end
    // the battle, the slow motion and the bullet.
    EXPECT_EQ(gm.gameState, GameState::Die);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f) << "no slow motion through the death tilt";
    EXPECT_FALSE(game::BulletScript::isBulletShotOut) << "the bullet was taken back";
    // The animal is still parked in the line of fire, so a bullet left flying would have time to
    // reach it here and lower its health.
    run.Seconds(0.5);
    ASSERT_TRUE(animal);
    EXPECT_EQ(animal->CurrentHp(), hpBefore) << "the bullet's hit never landed";
    run.Seconds(3.5); // the rest of the 1 s tilt, then the black-fade reload
    EXPECT_EQ(gm.gameState, GameState::Menu);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(gm.NowScore(), scoreBefore);
}

// A boar hit into its charge opens its health bar: it shows on the screen above the boar, facing the player, its
// fill the share of health left.
TEST_F(StagePlay, HitAnimalThatChargesShowsItsHealthBar) {
    Stage s("stage-play-health-bar");
    GameManager &gm = s.gm;
    auto templ = engine::Resources::Load<GameObject>("EnemyPrefab/My/GroundAnimal/Boar_fixed");
    ASSERT_TRUE(templ);
    game::WaveManager &wave = *game::WaveManager::_instance;
    engine::Ref<game::GroundAniBase> boar(
        engine::Instantiate(*templ, &wave.transform(), true).GetComponent<game::GroundAniBase>());
    ASSERT_TRUE(boar);
    const engine::Vector3 player = gm.nowWeapon->gunCamera->transform().position();
    // The second and third numbers are percentages of the 120 health: 30 gives the 36 and 60 gives
    // the 72. A shot takes 40, so the first leaves 80, above both limits, and the second leaves
    // 40, inside the charging range.
    boar->SetEnemyData(3, 30, 60, 120, 3, false, 1.f); // flees at 36 hp or less, charges from 72 down to 37
    boar->SetPosData(10, 20, player, 0.f, 30, 15, 5);
    boar->Init(engine::Vector3(0.f), nullptr);
    s.run.Seconds(1.0);
    auto barQuads = [] {
        // The quads are taken from a built frame, so the test sees what would be drawn and not
        // just which objects are active. A part that isn't drawn is missing from the map, and an
        // empty map means no bar.
        const engine::Vector2 screen = engine::Canvas::ScreenSize();
        engine::RenderFrame frame = engine::FrameBuilder::Build(static_cast<int>(screen.x), static_cast<int>(screen.y));
        std::map<std::string, engine::UiQuad> bar;
        for (const engine::UiQuad &q : frame.ui)
            if (q.objectName == "Background" || q.objectName == "Fill")
                bar[q.objectName] = q;
        return bar;
    };
    auto shoot = [&] {
        // An assertion inside the lambda leaves only the lambda, not the test; the health checks
        // after each call stop the test if a shot failed.
        ASSERT_EQ(AnimalInSight(gm, boar.Get()), boar.Get());
        HoldAndRelease(s.run, 1.0);
        // Placing the animal switched its script and agent off; both must run again for the boar
        // to react to the hit and change its state.
        boar->SetEnabled(true);
        boar->GetComponent<engine::NavMeshAgent>()->SetEnabled(true);
        s.run.Seconds(0.3); // the hit's reaction
    };
    shoot();
    ASSERT_EQ(boar->CurrentHp(), 80);
    EXPECT_TRUE(barQuads().empty()) << "running off, it shows no bar";
    shoot();
    ASSERT_EQ(boar->CurrentHp(), 40);
    ASSERT_EQ(boar->CurrentState(), game::AnimalState::runtoattack);

    auto bar = barQuads();
    ASSERT_EQ(bar.size(), 2u) << "the charging boar's bar shows";
    // The size check above makes these lookups safe to read: the map operator would otherwise add
    // an empty quad for a missing name.
    const engine::UiQuad &back = bar["Background"], &fill = bar["Fill"];
    // Corners 0 and 2 lie diagonally opposite, so their differences give width and height. Corners
    // 0 and 3 share the lower edge, which is level when the bar isn't tilted. Screen y grows
    // upwards.
    const float width = back.corners[2].x - back.corners[0].x;
    EXPECT_GT(width, 8.f);
    EXPECT_GT(width, 4.f * (back.corners[2].y - back.corners[0].y)) << "a bar, seen face on";
    EXPECT_NEAR(back.corners[0].y, back.corners[3].y, 0.5f) << "level";
    const engine::Vector3 head =
        gm.nowWeapon->gunCamera->WorldToScreenPoint(boar->transform().position() + engine::Vector3(0.f, 1.f, 0.f));
    EXPECT_LT(back.corners[0].x, head.x);
    EXPECT_GT(back.corners[2].x, head.x);
    EXPECT_GT(back.corners[0].y, head.y) << "above the boar";
    EXPECT_NEAR(fill.corners[0].x, back.corners[0].x, 0.05f * width) << "filled from the left";
    // 40 of 120 health is a third: a bar 90 pixels wide needs a fill of about 30, give or take
    // 4.5.
    EXPECT_NEAR((fill.corners[2].x - fill.corners[0].x) / width, 40.f / 120.f, 0.05f);
}

} // namespace
