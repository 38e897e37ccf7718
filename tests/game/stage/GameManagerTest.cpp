/*
 * Checks the stage controller on its own, without a loaded stage: how other code finds it, what
 * its creation loads, when it notifies, and how it answers the charge and attack messages. Each
 * test creates one controller through the fixture and steps time in fixed 0.02 s frames, so delays
 * are counted in frames. Messages are sent by name to the controller, and the tests read the
 * result from its public fields.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/foundation/tables/MyData.h"
#include "game/menu/UIController.h"
#include "game/stage/GameManager.h"
#include "tests/support/GameFixture.h"

using engine::Engine;
using game::GameManager;

namespace {

constexpr double kStep = 0.02;

class GameManagerTest : public testsupport::GameFixture {
  protected:
    // Steps one frame after adding the component, so its start-up has run before a test touches
    // it.
    GameManager &Make() {
        auto &gm = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        Engine::StepFrame(kStep);
        return gm;
    }
};

// The lower libraries reach the stage controller and the menu through what registered itself, and only while it
// lives: a destroyed controller or menu reads as absent.
TEST_F(GameManagerTest, LowerLibrariesReachTheControllerAndTheMenuOnlyWhileTheyLive) {
    EXPECT_EQ(game::FindStageController(), nullptr);
    EXPECT_EQ(game::StageFacts(), nullptr);
    EXPECT_EQ(game::StageMenu(), nullptr);
    GameManager &gm = Make();
    auto &menu = engine::GameObject::Create("UIController").AddComponent<game::UIController>();
    ASSERT_EQ(game::FindStageController(), static_cast<game::IStageController *>(&gm));
    ASSERT_EQ(game::StageFacts(), static_cast<game::IStageFacts *>(&gm));
    EXPECT_EQ(game::StageMenu(), static_cast<game::IStageMenu *>(&menu));
    EXPECT_EQ(&game::FindStageController()->ControllerTransform(), &gm.transform());
    // The code is written to the field and read back through the facts interface, which shows that
    // both reach the same object.
    gm.WhitchAd = 5;
    EXPECT_EQ(game::StageFacts()->PendingRewardCode(), 5);

    // Immediate destruction takes effect without a frame step, so the lookups below must already
    // read as absent.
    engine::Object::DestroyImmediate(&menu.gameObject());
    engine::Object::DestroyImmediate(&gm.gameObject());
    EXPECT_EQ(game::FindStageController(), nullptr);
    EXPECT_EQ(game::StageFacts(), nullptr);
    EXPECT_EQ(game::StageMenu(), nullptr);
}

TEST_F(GameManagerTest, CreationLoadsTheTables) {
    Make();
    EXPECT_TRUE(game::MyData::IsLoaded());
    EXPECT_GE(game::MyData::SceneDataMaxID(), 30);
}

TEST_F(GameManagerTest, ScoreAndBulletsNotifyOnlyOnChange) {
    GameManager &gm = Make();
    std::vector<std::string> names;
    gm.PropertyChanged.Add([&](const std::string &n) { names.push_back(n); });
    // The score is 0 already, so this sets no new value and must not notify. Of the six calls here
    // three change something: the score to 40, then the bullets to 8 and to 7.
    gm.NowScore(0);
    gm.NowScore(40);
    gm.NowScore(40);
    gm.BulletNumber(8);
    gm.BulletNumber(8);
    gm.BulletNumber(7);
    EXPECT_EQ(names, (std::vector<std::string>{"NowScore", "BulletNumber", "BulletNumber"}));
}

TEST_F(GameManagerTest, IdleIncomeGrowsEverySixtySecondsOfGameTime) {
    GameManager &gm = Make();
    // 125 s at 0.02 s a frame is about 6250 steps. That passes the marks at 60 s and 120 s with 5
    // s to spare, so the income has grown twice when it is read.
    for (int i = 0; i < static_cast<int>(125 / kStep); ++i)
        Engine::StepFrame(kStep);
    EXPECT_EQ(gm.OnlineRevenue, 320);
}

TEST_F(GameManagerTest, ChargeCountersAndTheDangerWarningShowAtMostOnce) {
    GameManager &gm = Make();
    gm.canShowDanger = true;
    gm.SendMyMessage("runtoattack");
    gm.SendMyMessage("runtoattack");
    EXPECT_EQ(gm.attackinganimal, 2);
    Engine::StepFrames(50, kStep); // 1 s: past the 0.7 s delay
    EXPECT_FALSE(gm.canShowDanger) << "the warning was shown";
    gm.SendMyMessage("cancelruntoattack");
    gm.SendMyMessage("cancelruntoattack");
    EXPECT_EQ(gm.attackinganimal, 0);

    // A charge that ends within 0.7 s shows nothing.
    gm.canShowDanger = true;
    gm.SendMyMessage("runtoattack");
    // Ten frames are 0.2 s, well inside the 0.7 s delay, so the cancel arrives before the warning
    // is due.
    Engine::StepFrames(10, kStep);
    gm.SendMyMessage("cancelruntoattack");
    Engine::StepFrames(50, kStep);
    EXPECT_TRUE(gm.canShowDanger);

    // An end of a charge that never began (a fish's attack) leaves the next charge to warn as before.
    gm.SendMyMessage("cancelruntoattack");
    // The counter stops at 0. Were it to fall to -1, the next charge would only bring it back to 0
    // and could not count as a running one.
    EXPECT_EQ(gm.attackinganimal, 0);
    gm.SendMyMessage("runtoattack");
    Engine::StepFrames(50, kStep);
    EXPECT_FALSE(gm.canShowDanger) << "the warning was shown";
}

TEST_F(GameManagerTest, AttackIsHandledOncePerStageAndErrorsAreLogged) {
    GameManager &gm = Make();
    auto &boar = engine::GameObject::Create("Boar");
    gm.SendMyMessage("attack", &boar.transform(), 0.5f);
    EXPECT_FALSE(gm.hasattacking) << "no stage is in play in the menu";
    gm.gameState = game::GameState::Battle;
    gm.SendMyMessage("attack", &boar.transform(), 0.5f);
    EXPECT_TRUE(gm.hasattacking);
    EXPECT_TRUE(gm.CantMoveScreen);
    // Cleared by hand so that a second handling would show: it would set the flag again.
    gm.CantMoveScreen = false;
    gm.SendMyMessage("attack", &boar.transform(), 0.5f);
    EXPECT_FALSE(gm.CantMoveScreen) << "a second attack does nothing";

    engine::LogCapture log;
    // With the latch open again, only the missing arguments can stop this message, so the flag
    // staying false proves that it was dropped.
    gm.hasattacking = false;
    gm.SendMyMessage("attack");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "the guard logs and drops the message";
    EXPECT_FALSE(gm.hasattacking);
}

TEST_F(GameManagerTest, RewardCodeStaysUntilTheNextRequest) {
    GameManager &gm = Make();
    gm.ShowRewardAD(5);
    // Five frames pass to show that the code outlives the request itself and is not cleared by
    // later updates.
    Engine::StepFrames(5, kStep);
    EXPECT_EQ(gm.WhitchAd, 5);
}

} // namespace
