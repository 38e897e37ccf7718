// Whole-game runs played only through the screen: taps on the buttons, the finger turning the view onto the animals,
// holds that aim and releases that fire, until the stage is won; then the record must survive a restart.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/foundation/IOHelper.h"
#include "game/foundation/MyData.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/SaveData2.h"
#include "game/foundation/UIManager.h"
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
        e2e::ExpectOnlyErrorsAbout(log, {e2e::kFishOnLand});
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
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}

// Fails today: the cell of the stage just won keeps showing no stars until the next launch. The success panel saves
// the stars and moves the level list on, but the list keeps the cells already on screen with the data they were
// given; StagePanel::MoveListTo could refresh the shown cells (ListView::RefreshAllShownItems) after its move.
TEST_F(ShootingRun, DISABLED_TheChooserShowsTheStarsOfTheStageJustWon) {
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

// Fails today: the first scene brings no event system and the program adds none, so in the window a tap or a click on
// Play (or any button) reaches nothing; only the stand-in of these runs makes the buttons work. Repro: launch the
// program with a display and click Play. An object "EventSystem" with the component EventSystem under the persistent
// root of content/Scenes/Main.json would mend it.
TEST_F(ShootingRun, DISABLED_ATapOnPlayStartsTheStageWithTheGameAsShipped) {
    e2e::TempDataDir data("shooting-no-stand-in");
    e2e::Boot boot;
    boot.standInEventSystem = false;
    e2e::GameRun run(data.path(), boot);
    e2e::Player me(run);
    run.Frames(2);
    ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
    EXPECT_EQ(GameManager::Instance().gameState, GameState::Battle);
}

// Fails today: stage 1 is a land stage, yet its spawner may draw a fish (the Salmon's strength fits the level), counts
// its value in the score basis, and the fish can never leap (the scene has no jump markers; the spawner logs
// "场景1H: the fish jump markers are not set; fish stay in the water" at Play). On this launch stage 1 holds two deer
// and a salmon: basis 550, of which only 400 (and a companion's 100) can be shot; a draw of two fish and one deer
// would leave the stage unwinnable. Either the animal table keeps fish out of land levels or the spawner counts only
// creatures the stage scene can show.
TEST_F(ShootingRun, DISABLED_ALandStageCountsOnlyAnimalsThatCanBeShot) {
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

// Fails today: a head shot kills, but every one logs "BulletScript: "head" is tagged Enemy without a GroundAniBase".
// The ground animals' "head" children (content/EnemyPrefab/My/GroundAnimal/*_fixed.json) carry the tag "Enemy", so
// after the head's double damage the hit also takes the body row, which looks for the animal on the head object
// itself. Untagging the heads (they are found by name) would mend it.
TEST_F(ShootingRun, DISABLED_AHeadShotKillsADeerWithOneBulletAndNoError) {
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
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

} // namespace
