#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/EventCenter.h"
#include "game/stage/BattlePanel.h"
#include "tests/game/stage/StageTestSupport.h"

using game::BattlePanel;
using game::GameState;

namespace {

// The stage display from its template against a spawner whose score basis is 100.
class BattlePanelTest : public stagetest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        spawner = &MakeSpawner(nullptr);
        spawner->sumAttack = 100;
        gm->SetNowLevel(1);
        auto templ = engine::Resources::Load<engine::GameObject>("Prefabs/UI/BattlePanel");
        ASSERT_TRUE(templ);
        panel = engine::Instantiate(*templ).GetComponent<BattlePanel>();
        ASSERT_NE(panel, nullptr);
        engine::Engine::StepFrame(stagetest::kStep);
        panel->OnEnter();
        gm->gameState = GameState::Battle;
        gm->BulletNumber(5);
    }
    void Score(int score) {
        gm->NowScore(score);
        engine::Engine::StepFrames(100, stagetest::kStep);  // the 1 s fill and the star flights
    }
    bool GoalShown(int i) const { return panel->list_Goal[i]->Find("Star")->gameObject().activeSelf(); }

    game::WaveManager* spawner = nullptr;
    BattlePanel* panel = nullptr;
};

TEST_F(BattlePanelTest, GoalsShowTheirScores) {
    auto text = [&](int i) {
        return panel->list_Goal[i]->Find("Image/Text")->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(text(0), "40");
    EXPECT_EQ(text(1), "60");
    EXPECT_EQ(text(2), "80");
}

TEST_F(BattlePanelTest, StarsAtFortySixtyAndEightyPercentAndTheThirdWins) {
    Score(40);
    EXPECT_EQ(gm->nowStar, 0) << "a fill of exactly 0.4 awards no star";
    Score(41);
    EXPECT_EQ(gm->nowStar, 1);
    EXPECT_TRUE(GoalShown(0));
    Score(61);
    EXPECT_EQ(gm->nowStar, 2);
    EXPECT_EQ(gm->gameState, GameState::Battle);
    Score(81);
    EXPECT_EQ(gm->nowStar, 3);
    EXPECT_TRUE(GoalShown(2));
    engine::Engine::StepFrames(50, stagetest::kStep);  // the success wait after the third star lands
    EXPECT_EQ(gm->gameState, GameState::Success);
}

TEST_F(BattlePanelTest, OutOfBulletsWithTwoStarsFails) {
    Score(65);
    ASSERT_EQ(gm->nowStar, 2);
    gm->BulletNumber(0);
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_EQ(gm->gameState, GameState::Battle) << "the decision comes 1.5 s after the last bullet";
    engine::Engine::StepFrames(30, stagetest::kStep);
    EXPECT_EQ(gm->gameState, GameState::Fail);
}

TEST_F(BattlePanelTest, OutOfBulletsAfterTheThirdStarChangesNothing) {
    Score(90);
    gm->BulletNumber(0);
    engine::Engine::StepFrames(150, stagetest::kStep);
    EXPECT_EQ(gm->gameState, GameState::Success);
}

TEST_F(BattlePanelTest, ZeroScoreBasisNeverFillsTheBar) {
    spawner->sumAttack = 0;
    engine::LogCapture log;
    Score(50);
    EXPECT_EQ(panel->image_Score->fillAmount(), 0.f);
    EXPECT_EQ(gm->nowStar, 0);
    EXPECT_EQ(BattlePanel::ScoreRatio(50, 0), 0.f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(BattlePanelTest, KillPlateShowsTheValueAndBulletIconsFollow) {
    EXPECT_EQ(panel->list_Bullet.size(), 5u);
    gm->BulletNumber(3);
    EXPECT_EQ(panel->list_Bullet.size(), 3u);
    engine::Engine::StepFrame(stagetest::kStep);
    ASSERT_TRUE(spawner->OnDeathEvent) << "the display installs its kill plate in the spawner";
    spawner->OnDeathEvent(400);
    EXPECT_EQ(panel->pointTxt->text(), "+400");
    EXPECT_TRUE(panel->pointTxt->transform().parent()->gameObject().activeSelf());
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 25);
    EXPECT_EQ(gm->NowScore(), 25);
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, -5);
    EXPECT_EQ(gm->NowScore(), 25);
}

}  // namespace
