// Whole-game runs of what a player meets first in a stage: a press that does not throw the view, counters and banners
// that belong to the stage on screen, and a scene that looks the same after night vision.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIManager.h"
#include "game/menu/UIController.h"
#include "game/stage/BattlePanel.h"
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
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"

namespace {

using engine::Vector2;
using game::GameManager;
using game::GameState;

class FeelRun : public ::testing::Test {
  protected:
    void TearDown() override { engine::Input::Reset(); }
};

/// The view's direction as the rig's yaw and the arms' pitch, in degrees.
engine::Vector2 ViewAngles(const game::CameraControl &look) {
    const float yaw = game::CameraControl::ClampAngle(look.transform().localEulerAngles().y);
    const float pitch = look.arms ? game::CameraControl::ClampAngle(look.arms->transform().localEulerAngles().x) : 0.f;
    return {yaw, pitch};
}

std::string Counter() {
    auto *panel = game::BattlePanel::instance.Get();
    return panel && panel->Text_BulletNum ? panel->Text_BulletNum->text() : std::string("(no counter)");
}

/// Names the menu's parts a player would see on screen now (empty when the stage has the screen to itself): the
/// chooser's arrows and Play, and any corner of the header with the coin box inside the screen.
std::string MenuPartsShowing(const std::string &when) {
    std::string shown;
    if (game::StagePanel *chooser = game::StagePanel::Current()) {
        for (const auto &part : {chooser->btn_Left, chooser->btn_Right, chooser->btn_Play}) {
            if (part && part->activeInHierarchy())
                shown += " " + part->name();
        }
    }
    // The header spans the screen; what shows of it are its parts (profile, coin box, ...) near the top.
    const auto *header = game::UIController::Instance().tr_TopBar.Get();
    if (header && header->gameObject().activeInHierarchy()) {
        const float h = float(engine::Screen::height());
        for (int i = 0; i < header->childCount(); ++i) {
            const auto *part = dynamic_cast<const engine::RectTransform *>(&header->GetChild(i));
            if (!part || !part->gameObject().activeInHierarchy())
                continue;
            for (const auto &c : part->GetWorldCorners()) {
                if (c.y < h - 0.5f) {
                    shown += " " + part->gameObject().name();
                    break;
                }
            }
        }
    }
    return shown.empty() ? shown : when + ":" + shown;
}

/// Plays Play on the chooser with the mouse, as in the window, and waits until the player has control.
void PlayWithTheMouse(e2e::GameRun &run) {
    game::StagePanel *chooser = game::StagePanel::Current();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->btn_Play);
    const Vector2 at = e2e::Player::ScreenCentre(*chooser->btn_Play);
    engine::Input::Feed(engine::InputEvent::MouseMove(at));
    engine::Input::Feed(engine::InputEvent::MouseDown(0, at));
    run.Frames(1);
    engine::Input::Feed(engine::InputEvent::MouseUp(0, at));
    run.Seconds(1.5);
    ASSERT_EQ(GameManager::Instance().gameState, GameState::Battle);
    EXPECT_EQ(MenuPartsShowing("in the stage"), "") << "the menu's parts belong to the menu";
}

/// Wins the running stage by its kills' score and takes the single reward.
void WinAndCollect(e2e::GameRun &run) {
    const int basis = game::WaveManager::_instance->sumAttack;
    for (int k = 0; k < 10; ++k) {
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, (basis + 9) / 10);
        run.Seconds(0.5);
    }
    run.Seconds(3.0);
    auto *panel = e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel);
    ASSERT_NE(panel, nullptr);
    // Over the win panel the stage's own buttons and counter are gone: they no longer play a part.
    auto *stage = game::BattlePanel::instance.Get();
    ASSERT_TRUE(stage && stage->btn_Back && stage->infraredbtn && stage->Text_BulletNum);
    EXPECT_FALSE(stage->btn_Back->gameObject().activeInHierarchy());
    EXPECT_FALSE(stage->infraredbtn->gameObject().activeInHierarchy());
    EXPECT_FALSE(stage->Text_BulletNum->gameObject().activeInHierarchy());
    EXPECT_EQ(MenuPartsShowing("over the win panel"), "") << "the menu's parts belong to the menu";
    run.Seconds(3.0);
    panel->btn_GetClick();
    run.Seconds(2.0);
    ASSERT_EQ(GameManager::Instance().gameState, GameState::Menu);
    EXPECT_NE(MenuPartsShowing("back in the menu"), "") << "the chooser and the header are back";
}

/// A launch on a fresh data folder with stage 1 started by the mouse and the player in control.
struct InStage {
    e2e::TempDataDir data;
    e2e::GameRun run;
    explicit InStage(const std::string &name) : data(name), run(data.path()) {
        run.Frames(2);
        PlayWithTheMouse(run);
    }
};

TEST_F(FeelRun, TheMenuMusicPlaysFromLaunchStopsInTheStageAndComesBackWithTheMenu) {
    e2e::TempDataDir data("feel-menu-music");
    e2e::GameRun run(data.path());
    run.Seconds(1.0);
    const auto playing = [] {
        const auto &bgm = game::AudioManager::Instance().bgm;
        return bgm && bgm->clip && bgm->isPlaying() && bgm->volume > 0.f;
    };
    EXPECT_TRUE(playing()) << "the menu has its music";
    PlayWithTheMouse(run);
    EXPECT_FALSE(playing()) << "the stage has its own";
    WinAndCollect(run);
    EXPECT_TRUE(playing()) << "back in the menu";
}

TEST_F(FeelRun, AHitOnAnAnimalIsHeard) {
    InStage s("feel-hit-heard");
    e2e::GameRun &run = s.run;
    const auto animals = e2e::Player::AnimalsInReach();
    ASSERT_FALSE(animals.empty());
    e2e::Player player(run);
    // The bullets fly under the stage controller's "BulletPool", whose sound source plays each hit.
    auto *source = game::BulletScript::BulletPool().gameObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(player.ShootAnimal(*animals.front()));
    bool heard = false;
    for (int i = 0; i < 100 && !heard; ++i) {
        run.Frames(1);
        heard = source->isPlaying() && source->clip && source->clip->name().find("打中动物") != std::string::npos;
    }
    EXPECT_TRUE(heard) << "the hit sounds";
}

TEST_F(FeelRun, ANewPlayerOwnsOneGunOfOne) {
    e2e::TempDataDir data("feel-my-gun");
    e2e::GameRun run(data.path());
    run.Frames(2);
    game::StagePanel *chooser = game::StagePanel::Current();
    ASSERT_TRUE(chooser && chooser->text_WeaponCount);
    EXPECT_EQ(chooser->text_WeaponCount->text(), "My Gun 1/1");
}

TEST_F(FeelRun, OnTheHomeScreenTheAnimalsStartBesideTheWeaponBoxNotBehindIt) {
    e2e::TempDataDir data("feel-home");
    e2e::GameRun run(data.path());
    run.Frames(2);
    ASSERT_EQ(GameManager::Instance().gameState, GameState::Menu);
    const game::WaveManager *wave = game::WaveManager::_instance.Get();
    ASSERT_TRUE(wave && wave->playerPos);
    const engine::Transform &stand = *wave->playerPos;
    int animals = 0;
    for (const game::GroundAniBase *animal : engine::GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        ++animals;
        const engine::Vector3 at = stand.InverseTransformPoint(animal->transform().position());
        const float bearing = std::atan2(at.x, at.z) * engine::Mathf::Rad2Deg;
        EXPECT_GT(std::abs(bearing), 21.f)
            << animal->name() << (animal->isSmall ? " (companion)" : "") << " starts in the middle of the view";
    }
    EXPECT_GT(animals, 0);
}

TEST_F(FeelRun, AFingerComingDownAwayFromTheLastTouchDoesNotTurnTheView) {
    InStage s("feel-first-press");
    e2e::GameRun &run = s.run;
    game::CameraControl *look = GameManager::Instance().cameraControl.Get();
    ASSERT_NE(look, nullptr);
    const Vector2 before = ViewAngles(*look);
    // The pointer jumps to a new place and presses there in one frame, as a new touch on a phone does.
    const Vector2 press{680.f, 395.f};
    engine::Input::Feed(engine::InputEvent::MouseMove(press));
    engine::Input::Feed(engine::InputEvent::MouseDown(0, press));
    run.Frames(10);
    const Vector2 held = ViewAngles(*look);
    EXPECT_NEAR(held.x, before.x, 0.05f) << "a press is not a drag";
    EXPECT_NEAR(held.y, before.y, 0.05f) << "a press is not a drag";
    // A real drag still turns it.
    for (int i = 1; i <= 10; ++i) {
        engine::Input::Feed(engine::InputEvent::MouseMove(press + Vector2(6.f * float(i), 0.f)));
        run.Frames(1);
    }
    run.Frames(10);
    EXPECT_GT(ViewAngles(*look).x, held.x + 2.f) << "moving the finger right turns the view right";
    engine::Input::Feed(engine::InputEvent::MouseUp(0, press + Vector2(60.f, 0.f)));
    run.Frames(2);
}

TEST_F(FeelRun, TheNextStageStartsWithItsOwnCounterAndWithoutTheLastFinish) {
    InStage s("feel-next-stage");
    e2e::GameRun &run = s.run;
    GameManager &gm = GameManager::Instance();
    const int magazine = gm.nowWeapon->mData.bulletCount;
    const std::string full = std::to_string(magazine) + "/" + std::to_string(magazine);
    EXPECT_EQ(Counter(), full) << "the counter shows the magazine from the start";
    e2e::Player player(run);
    ASSERT_TRUE(player.ShootIntoTheSky());
    run.Seconds(1.0);
    EXPECT_EQ(Counter(), std::to_string(magazine - 1) + "/" + std::to_string(magazine));
    WinAndCollect(run);
    auto *panel = game::BattlePanel::instance.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject_FinishTween);

    PlayWithTheMouse(run);
    EXPECT_EQ(gm.NowLevel(), 2);
    EXPECT_FALSE(panel->gameObject_FinishTween->activeSelf()) << "FINISH belongs to the stage that was won";
    EXPECT_EQ(Counter(), full) << "not the last stage's count";
}

TEST_F(FeelRun, NightVisionGivesTheSceneItsOwnLightBack) {
    InStage s("feel-night-vision");
    e2e::GameRun &run = s.run;
    game::WaveManager *spawner = game::WaveManager::_instance.Get();
    ASSERT_TRUE(spawner && spawner->mainLight);
    const float day = spawner->mainLight->intensity;
    auto *panel = game::BattlePanel::instance.Get();
    ASSERT_TRUE(panel && panel->infraredbtn);
    e2e::Player player(run);
    ASSERT_TRUE(player.Tap(panel->infraredbtn->gameObject()));
    run.Frames(2);
    EXPECT_LT(spawner->mainLight->intensity, day) << "night vision dims the light";
    run.Seconds(9.0);
    EXPECT_FLOAT_EQ(spawner->mainLight->intensity, day) << "and gives the scene's own light back";
}

TEST_F(FeelRun, AStageWithNothingLeftInReachEndsAndOffersOnlyGivingUp) {
    InStage s("feel-out-of-reach");
    e2e::GameRun &run = s.run;
    GameManager &gm = GameManager::Instance();
    ASSERT_TRUE(gm.cameraControl);
    // Every animal has wandered off behind the player, far beyond where the view can turn, and stays there.
    const engine::Transform &rig = gm.cameraControl->transform();
    for (game::GroundAniBase *animal : engine::GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        animal->SetEnabled(false);
        if (auto *agent = animal->GetComponent<engine::NavMeshAgent>())
            agent->SetEnabled(false);
        animal->transform().SetPosition(rig.position() - rig.forward() * 30.f);
    }
    run.Seconds(12.0);
    EXPECT_EQ(gm.gameState, GameState::Fail) << "the stage ends instead of running on with nothing to shoot";
    auto *fail = e2e::Shown<game::FailPanel>(game::UIPanelType::FailPanel);
    ASSERT_NE(fail, nullptr);
    EXPECT_TRUE(fail->btn_No->activeSelf()) << "giving up is offered";
    EXPECT_FALSE(fail->btn_Free->activeSelf()) << "a free refill would only start the wait again";
    EXPECT_FALSE(fail->btn_Yes->activeSelf());
    fail->btn_NoClick();
    run.Seconds(3.0);
    EXPECT_EQ(gm.gameState, GameState::Menu);
}

TEST_F(FeelRun, AStageAtThreeStarsIsNotLostToAnAttackBeforeItsSuccessPanel) {
    InStage s("feel-three-stars");
    e2e::GameRun &run = s.run;
    GameManager &gm = GameManager::Instance();
    const int basis = game::WaveManager::_instance->sumAttack;
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, basis);
    run.Seconds(1.2); // the third star is awarded, the success panel is under a second away
    auto animals = engine::GameObject::FindObjectsOfType<game::GroundAniBase>();
    ASSERT_FALSE(animals.empty());
    // A charging animal's attack lands now: its message, then its end action.
    gm.SendMyMessage("attack", &animals.front()->transform(), 0.5f);
    game::WaveManager::_instance->MainEndAction();
    EXPECT_NE(gm.gameState, GameState::Die) << "the won stage is not lost";
    EXPECT_FALSE(gm.CantMoveScreen && gm.hasattacking) << "the rig is not turned to the attacker";
    run.Seconds(2.0);
    EXPECT_EQ(gm.gameState, GameState::Success);
    EXPECT_NE(e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel), nullptr);
}

} // namespace
