// Whole-game runs played only through the screen: taps on the buttons, the finger turning the view onto the animals,
// holds that aim and releases that fire, until the stage is won; then the record must survive a restart.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/IOHelper.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/AnimalState.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/FailPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/LevelItem.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"

namespace {

using game::GameManager;
using game::GameState;

class ShootingRun : public ::testing::Test {
  protected:
    void TearDown() override { engine::Input::Reset(); }
};

TEST_F(ShootingRun, StageOneWonByShootingPaysTheScoreAndIsStillWonAfterARestart) {
    e2e::TempDataDir data("shooting-win");
    int earned = 0, moneyAfter = 0;
    {
        engine::LogCapture log;
        e2e::GameRun run(data.path());
        e2e::Player me(run);
        run.Frames(2);
        GameManager &gm = GameManager::Instance();
        const int moneyBefore = game::SaveData::Instance()->Money();
        ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
        ASSERT_EQ(gm.gameState, GameState::Battle);
        run.Seconds(1.1); // "Ready", "Go": the view is the player's

        const e2e::StageEnd end = me.PlayStage();
        ASSERT_EQ(end.state, GameState::Success) << end.story;
        // Everything scored came from animals shot dead (the next stage's scene replaces these soon).
        const int basis = game::WaveManager::_instance->sumAttack;
        int paidByKills = 0;
        for (game::GroundAniBase *animal : engine::GameObject::FindObjectsOfType<game::GroundAniBase>()) {
            if (animal->CurrentState() == game::AnimalState::die) {
                const int money = game::MyData::GetEnemyDataByID(animal->id())->money;
                paidByKills += animal->isSmall ? static_cast<int>(0.5 * money) : money;
            }
        }
        EXPECT_EQ(gm.NowScore(), paidByKills);
        EXPECT_LE(end.shots, 8) << "one magazine";
        ASSERT_NE(game::BattlePanel::instance.Get(), nullptr);
        EXPECT_EQ(gm.nowStar, 3) << "the stage display shows three stars";
        auto *panel = e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel);
        ASSERT_NE(panel, nullptr) << "the success panel is on screen";
        run.Seconds(3.0); // the stars come in one by one, then Get shows
        for (const auto &star : panel->array_StarObj)
            EXPECT_TRUE(star && star->activeSelf()) << "each of the three stars shows";
        earned = gm.NowScore();
        EXPECT_GT(earned * 10, 8 * basis) << "shooting reached the third star";
        ASSERT_TRUE(panel->text_Money);
        EXPECT_EQ(panel->text_Money->text(), std::to_string(earned)) << "the panel shows what it pays";
        ASSERT_TRUE(me.Tap(*panel->btn_Get));
        run.Seconds(1.0);

        EXPECT_EQ(gm.gameState, GameState::Menu);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
        EXPECT_EQ(game::SaveData::Instance()->Money(), moneyBefore + earned);
        EXPECT_EQ(game::SaveData::Instance()->CompleteLevel(), 1);
        moneyAfter = game::SaveData::Instance()->Money();
        EXPECT_EQ(gm.NowLevel(), 2) << "the chooser shows the next stage";
        run.Quit();
        e2e::ExpectOnlyErrorsAbout(log, {}); // no error line but the services' notes
    }
    {
        engine::LogCapture log;
        e2e::GameRun run(data.path());
        run.Frames(2);
        game::SaveData *save = game::SaveData::Instance();
        EXPECT_EQ(save->CompleteLevel(), 1) << "the win survived the restart";
        EXPECT_EQ(save->Money(), moneyAfter);
        EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(1), 3);
        EXPECT_EQ(GameManager::Instance().NowLevel(), 2) << "the next launch opens on stage 2";
        EXPECT_EQ(e2e::StarsShownForLevel(1), 3) << "the chooser's cell of stage 1 shows its three stars";
        e2e::ExpectOnlyErrorsAbout(log, {});
    }
}

// The cell of the stage just won shows its stars at once, though it was on screen before the win.
TEST_F(ShootingRun, TheChooserShowsTheStarsOfTheStageJustWon) {
    e2e::TempDataDir data("shooting-cell");
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    run.Frames(2);
    ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
    run.Seconds(1.1);
    ASSERT_EQ(me.PlayStage().state, GameState::Success);
    auto *panel = e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel);
    ASSERT_NE(panel, nullptr);
    run.Seconds(3.0);
    ASSERT_TRUE(me.Tap(*panel->btn_Get));
    run.Seconds(1.0);
    EXPECT_EQ(e2e::StarsShownForLevel(1), 3);
}

// The first scene brings its own event system: without the runs' stand-in, a tap on Play still starts the stage.
TEST_F(ShootingRun, ATapOnPlayStartsTheStageWithTheGameAsShipped) {
    e2e::TempDataDir data("shooting-no-stand-in");
    e2e::Boot boot;
    boot.standInEventSystem = false;
    e2e::GameRun run(data.path(), boot);
    e2e::Player me(run);
    run.Frames(2);
    ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
    EXPECT_EQ(GameManager::Instance().gameState, GameState::Battle);
}

// Stage 1 is a land stage: its score basis holds only the ground animals (a fish could never leap there).
TEST_F(ShootingRun, ALandStageCountsOnlyAnimalsThatCanBeShot) {
    e2e::TempDataDir data("shooting-land-fish");
    e2e::GameRun run(data.path());
    run.Frames(2);
    int onLand = 0;
    for (game::GroundAniBase *animal : engine::GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        if (!animal->isSmall)
            onLand += game::MyData::GetEnemyDataByID(animal->id())->money;
    }
    EXPECT_EQ(game::WaveManager::_instance->sumAttack, onLand);
}

// A head shot deals double damage through the head row alone: the heads are found by name, not tagged as bodies.
TEST_F(ShootingRun, AHeadShotKillsADeerWithOneBulletAndNoError) {
    e2e::TempDataDir data("shooting-head");
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    run.Frames(2);
    ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
    run.Seconds(1.1);
    game::GroundAniBase *deer = nullptr;
    for (game::GroundAniBase *animal : e2e::Player::AnimalsInReach()) {
        if (!deer && !animal->isSmall && game::MyData::GetEnemyDataByID(animal->id())->name == "Deer")
            deer = animal;
    }
    ASSERT_NE(deer, nullptr);
    log.Clear();
    ASSERT_TRUE(me.ShootAnimalInTheHead(*deer));
    run.Seconds(0.5);
    EXPECT_EQ(deer->CurrentState(), game::AnimalState::die) << "40 x 2 on a deer of 80";
    e2e::ExpectOnlyErrorsAbout(log, {});
}

} // namespace
