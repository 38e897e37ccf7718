/*
 * Runs the stage display, its night-vision button and the star flight by setting scores and
 * bullets, stepping engine frames and checking what is shown and which game state follows. Scores
 * go in through `gm` or as an AddScore broadcast, and the display answers over the next frames
 * with its fill, stars and popups. Frames have a fixed length of 0.02 s, so a frame count stands
 * for a time and a test can look just before and just after a moment. StarCollectionMoveTest
 * leaves the display out and flies stars between plain objects.
 */
#include "game/stage/BattlePanel.h"
#include "engine/core/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/CameraNightVisionManager.h"
#include "game/stage/StarCollectionMove.h"
#include "tests/game/stage/StageTestSupport.h"

using game::BattlePanel;
using game::GameState;

namespace {

// The stage display from its template against a spawner whose score basis is 100.
class BattlePanelTest : public stagetest::StageTest {
  protected:
    // The record, spawner and level are in place before the display is created from its template.
    // One frame then runs before OnEnter, and the battle state and the five bullets come last,
    // when the display is already there to follow them.
    void SetUp() override {
        StageTest::SetUp();
        game::SaveData::SetInstance(game::SaveData{}); // the trophy check reads the saved record, not the disk
        spawner = &MakeSpawner(nullptr);
        // With a basis of 100 a score equals its percentage of the bar: 41 points fill it to 0.41.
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
    // The record is reset after the stage, so it is still there while the base fixture takes the
    // stage down.
    void TearDown() override {
        StageTest::TearDown();
        game::SaveData::ResetInstance();
    }
    // Sets the total score, not an increase, and steps 2 s so that the fill and any stars it earns
    // have finished when it returns.
    void Score(int score) {
        gm->NowScore(score);
        engine::Engine::StepFrames(100, stagetest::kStep); // the 1 s fill and the star flights
    }
    bool GoalShown(int i) const { return panel->list_Goal[i]->Find("Star")->gameObject().activeSelf(); }
    static engine::Vector2 Anchored(engine::Component &c) { return Anchored(c.transform()); }
    // The cast to a reference throws if the object has no RectTransform, so a wrong template fails
    // the test instead of giving a meaningless position.
    static engine::Vector2 Anchored(engine::Transform &t) {
        return dynamic_cast<engine::RectTransform &>(t).anchoredPosition();
    }
    float Fade(engine::Image &popup) const { return popup.GetComponent<engine::CanvasGroup>()->alpha; }

    game::WaveManager *spawner = nullptr;
    BattlePanel *panel = nullptr;
};

TEST_F(BattlePanelTest, GoalsShowTheirScores) {
    auto text = [&](int i) { return panel->list_Goal[i]->Find("Image/Text")->GetComponent<engine::Text>()->text(); };
    EXPECT_EQ(text(0), "40");
    EXPECT_EQ(text(1), "60");
    EXPECT_EQ(text(2), "80");
}

TEST_F(BattlePanelTest, StarsAtFortySixtyAndEightyPercentAndTheThirdWins) {
    Score(40);
    EXPECT_EQ(gm->nowStar, 0) << "a fill of exactly 0.4 awards no star";
    // One point more takes the fill past 0.4. The marks must be exceeded, not just reached, hence
    // 41, 61 and 81 in this test.
    Score(41);
    EXPECT_EQ(gm->nowStar, 1);
    EXPECT_TRUE(GoalShown(0));
    Score(61);
    EXPECT_EQ(gm->nowStar, 2);
    // Two stars do not end the stage; the battle goes on until the third or until the bullets run
    // out.
    EXPECT_EQ(gm->gameState, GameState::Battle);
    Score(81);
    EXPECT_EQ(gm->nowStar, 3);
    EXPECT_TRUE(GoalShown(2));
    engine::Engine::StepFrames(50, stagetest::kStep); // the success wait after the third star lands
    EXPECT_EQ(gm->gameState, GameState::Success);
}

TEST_F(BattlePanelTest, OutOfBulletsWithTwoStarsFails) {
    // A single jump to 0.65 passes both the 0.4 and the 0.6 mark, so two stars are earned in one
    // go.
    Score(65);
    ASSERT_EQ(gm->nowStar, 2);
    gm->BulletNumber(0);
    // 60 frames are 1.2 s, short of the 1.5 s wait; the 30 after them make 1.8 s and pass it.
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_EQ(gm->gameState, GameState::Battle) << "the decision comes 1.5 s after the last bullet";
    engine::Engine::StepFrames(30, stagetest::kStep);
    EXPECT_EQ(gm->gameState, GameState::Fail);
}

TEST_F(BattlePanelTest, OutOfBulletsAfterTheThirdStarChangesNothing) {
    // 0.9 passes the three marks together, so the win is settled before the bullets are gone.
    Score(90);
    gm->BulletNumber(0);
    // 3 s, twice the wait after the last bullet, so a late failure would have shown by now.
    engine::Engine::StepFrames(150, stagetest::kStep);
    EXPECT_EQ(gm->gameState, GameState::Success);
}

TEST_F(BattlePanelTest, ZeroScoreBasisNeverFillsTheBar) {
    spawner->sumAttack = 0;
    engine::LogCapture log;
    Score(50);
    EXPECT_EQ(panel->image_Score->fillAmount(), 0.f);
    EXPECT_EQ(gm->nowStar, 0);
    // A basis of zero is answered with an empty bar; a division would give no usable fill.
    EXPECT_EQ(BattlePanel::ScoreRatio(50, 0), 0.f);
    // A single error is counted for the score change and the direct ScoreRatio call together.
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
    engine::Transform &plate = *panel->pointTxt->transform().parent();
    EXPECT_TRUE(plate.gameObject().activeSelf());
    // The text and the coin sit apart by the text's width: (4 x 33.333332 + 98) / 2 x 0.8 each way.
    const float apart = (4 * 33.333332f + 98.f) * 0.5f * 0.8f;
    EXPECT_FLOAT_EQ(Anchored(*panel->pointTxt).x, apart);
    EXPECT_FLOAT_EQ(Anchored(plate.GetChild(1)).x, -apart);
    // Read before any frame runs, so this is where the slide starts.
    EXPECT_EQ(Anchored(plate), engine::Vector2(700.f, -300.f));
    engine::Engine::StepFrames(20, stagetest::kStep);
    EXPECT_NEAR(plate.localPosition().x, 0.f, 1e-3f) << "the plate slides in";
    // Together with the 20 frames above this makes 2.8 s since the kill, just past the 2.7 s.
    engine::Engine::StepFrames(120, stagetest::kStep);
    EXPECT_FALSE(plate.gameObject().activeSelf()) << "and goes 2.7 s after the kill";
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 25);
    // The total is 25, not 425: calling the death event shows the plate but adds nothing to the
    // score.
    EXPECT_EQ(gm->NowScore(), 25);
    // A negative amount is ignored, so the total never drops this way.
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, -5);
    EXPECT_EQ(gm->NowScore(), 25);
}

TEST_F(BattlePanelTest, ALandingStarPlaysItsParticlesAndALightThatGoesBackToThePool) {
    // Sets the score directly, because Score() would step 2 s and the light would be gone again
    // before the checks.
    gm->NowScore(41);
    ASSERT_TRUE(RunUntil([&] { return GoalShown(0); }, 3.f));
    EXPECT_TRUE(panel->list_StarParticle[0]->isPlaying());
    EXPECT_FALSE(panel->list_StarParticle[1]->isPlaying());
    auto &lights = game::GameObjectPool::Instance().gameObjectPool["StarLight"];
    ASSERT_EQ(lights.size(), 1u);
    // The pool keeps the object after switching it off, so this reference still holds for the last
    // check.
    engine::GameObject &light = *lights[0];
    EXPECT_TRUE(light.activeSelf());
    EXPECT_EQ(light.transform().parent(), &panel->transform());
    EXPECT_LT(glm::length(light.transform().position() - panel->_starInitPos[0]->position()), 0.01f)
        << "the light shows where the star landed";
    // 51 frames are 1.02 s, by which time the light has been switched off.
    engine::Engine::StepFrames(51, stagetest::kStep);
    EXPECT_FALSE(light.activeSelf());
}

TEST_F(BattlePanelTest, ScoreAndBulletPopupsShowTheirNumberAndFadeAway) {
    engine::Image &score = *panel->image_AddScore;
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 25);
    EXPECT_EQ(score.GetComponentInChildren<engine::Text>()->text(), "+25");
    engine::Engine::StepFrames(15, stagetest::kStep);
    EXPECT_FLOAT_EQ(Fade(score), 1.f);
    EXPECT_EQ(Anchored(score), engine::Vector2(0.f, 469.f));
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_FLOAT_EQ(Fade(score), 0.f);
    // Half the screen width plus a margin of 150: a width of 1080 parks the popup at 690.
    const float parked = static_cast<float>(engine::Screen::width() / 2) + 150.f;
    EXPECT_EQ(Anchored(score), engine::Vector2(parked, 469.f)) << "parked off the right edge for the next one";

    panel->AddBullet(3);
    // Three on top of the five that SetUp gave.
    EXPECT_EQ(gm->BulletNumber(), 8);
    EXPECT_EQ(panel->text_AddBullet->text(), "+3");
    engine::Engine::StepFrames(20, stagetest::kStep);
    EXPECT_FLOAT_EQ(Fade(*panel->image_AddBullet), 1.f);
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_FLOAT_EQ(Fade(*panel->image_AddBullet), 0.f);
}

// The stage display with the night-vision switch on a scene camera and a stage light.
class BattlePanelNightVisionTest : public BattlePanelTest {
  protected:
    void SetUp() override {
        BattlePanelTest::SetUp();
        light = &engine::GameObject::Create("Light").AddComponent<engine::Light>();
        // Differs from the dimmed 0.5, so the test can tell whether the old brightness came back.
        light->intensity = 1.5f;
        spawner->mainLight = light;
        vision = &engine::GameObject::Create("SceneCamera").AddComponent<game::CameraNightVisionManager>();
        panel->infraredactivesprite.texture = "UI/infrared_on";
        panel->infraredinactivesprite.texture = "UI/infrared_off";
        // Entered a second time, now that the light, the camera switch and both sprites exist; the
        // base SetUp had entered without them.
        panel->OnEnter();
        button = panel->infraredbtn.Get();
        ASSERT_NE(button, nullptr);
    }
    std::string Sprite() const { return button->GetComponent<engine::Image>()->sprite.texture; }
    float Fill() const { return panel->infraredTime->fillAmount(); }

    engine::Light *light = nullptr;
    game::CameraNightVisionManager *vision = nullptr;
    engine::Button *button = nullptr;
};

TEST_F(BattlePanelNightVisionTest, TheButtonWorksOncePerStageWhileItsFillRunsDownOverEightSeconds) {
    using State = game::CameraNightVisionManager::State;
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(Sprite(), "UI/infrared_on");
    EXPECT_FLOAT_EQ(Fill(), 1.f);

    button->Press();
    EXPECT_EQ(vision->state, State::night);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    EXPECT_FALSE(button->interactable());
    // 200 frames are 4 s, half of the eight, so half of the fill is left.
    engine::Engine::StepFrames(200, stagetest::kStep);
    EXPECT_NEAR(Fill(), 0.5f, 0.01f);
    button->Press(); // not interactable: nothing starts again
    // 395 frames since the first press are 7.9 s, so the night is still on with a sliver of fill.
    // Ten more make 8.1 s and end it, which also shows that the second press did not restart the
    // time.
    engine::Engine::StepFrames(195, stagetest::kStep);
    EXPECT_EQ(vision->state, State::night);
    EXPECT_GT(Fill(), 0.f);
    engine::Engine::StepFrames(10, stagetest::kStep);
    EXPECT_EQ(vision->state, State::normal);
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FLOAT_EQ(Fill(), 0.f);
    EXPECT_EQ(Sprite(), "UI/infrared_off");
    EXPECT_FALSE(button->interactable()) << "spent until the next stage";

    // Entering the display again is what makes the button usable for another stage.
    panel->OnEnter();
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(Sprite(), "UI/infrared_on");
    EXPECT_FLOAT_EQ(Fill(), 1.f);
}

TEST_F(BattlePanelNightVisionTest, ClosingTheDisplayCutsTheNightShortWithoutTurningBack) {
    button->Press();
    engine::Engine::StepFrames(50, stagetest::kStep);
    panel->OnExit();
    // With the first second this makes 10 s, well past the eight at which an open display would
    // have turned back.
    engine::Engine::StepFrames(450, stagetest::kStep);
    EXPECT_EQ(vision->state, game::CameraNightVisionManager::State::night);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f) << "the dim light goes with the stage scene";
}

// Three stars on a row at y = 0 and a target row of three images at y = 100.
class StarCollectionMoveTest : public stagetest::StageTest {
  protected:
    // Slot i lies straight above star i, at x = 10 i. The mover sits on the stars' parent and
    // takes its children as the stars, so they are created before it is added.
    void SetUp() override {
        StageTest::SetUp();
        auto &root = engine::GameObject::Create("Result");
        auto &stars = engine::GameObject::Create("Stars", &root.transform());
        auto &row = engine::GameObject::Create("Row", &root.transform());
        for (int i = 0; i < 3; ++i) {
            engine::GameObject::Create("Star", &stars.transform())
                .transform()
                .SetPosition(engine::Vector3(10.f * i, 0.f, 0.f));
            engine::GameObject::Create("Slot", &row.transform())
                .transform()
                .SetPosition(engine::Vector3(10.f * i, 100.f, 0.f));
        }
        flight = &stars.AddComponent<game::StarCollectionMove>();
        flight->_starLightEffect = engine::Resources::Load<engine::GameObject>("Prefabs/Particle/StarLight").Get();
        // `this->` is needed because the local `row` hides the member of the same name.
        this->row = &row.transform();
        engine::Engine::StepFrame(stagetest::kStep);
    }
    // Finds a star by its child index, so nothing else may be added among the stars.
    engine::Transform &Star(int i) { return flight->transform().GetChild(i); }

    game::StarCollectionMove *flight = nullptr;
    engine::Transform *row = nullptr;
    // One entry per reported star, in order: false for a landing, true for a flight cut off by
    // destruction.
    std::vector<bool> calls;
};

TEST_F(StarCollectionMoveTest, StarsFlyToTheirSlotsOneAfterAnotherAndReportEachLanding) {
    // Two of the three stars are asked for, so the third stays hidden.
    flight->PlayStarTween(2, *row, [this](bool destroyed) { calls.push_back(destroyed); });
    EXPECT_TRUE(Star(0).gameObject().activeSelf());
    EXPECT_TRUE(Star(1).gameObject().activeSelf());
    EXPECT_FALSE(Star(2).gameObject().activeSelf());
    EXPECT_EQ(flight->_starCount, 2);
    // 40 frames are 0.8 s, between the first landing at 0.7 s and the second at 1.0 s.
    engine::Engine::StepFrames(40, stagetest::kStep); // the first lands 0.7 s in, the second 0.3 s later
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_FALSE(Star(0).gameObject().activeSelf());
    EXPECT_TRUE(Star(1).gameObject().activeSelf());
    auto &lights = game::GameObjectPool::Instance().gameObjectPool["StarLight"];
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_LT(glm::length(lights[0]->transform().position() - row->GetChild(0).position()), 0.01f);
    EXPECT_EQ(flight->transform().childCount(), 3) << "the light is not put among the stars";
    engine::Engine::StepFrames(20, stagetest::kStep);
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
    // The count stands for stars still flying: 2 at the start, 0 after the last landing.
    EXPECT_EQ(flight->_starCount, 0);
    engine::Object::DestroyImmediate(&flight->gameObject());
    EXPECT_EQ(calls.size(), 2u) << "nothing left to report";
}

TEST_F(StarCollectionMoveTest, DestroyedMidFlightReportsEveryStarStillOnItsWay) {
    flight->PlayStarTween(3, *row, [this](bool destroyed) { calls.push_back(destroyed); });
    engine::Engine::StepFrames(40, stagetest::kStep);
    ASSERT_EQ(calls, std::vector<bool>{false});
    // The two remaining stars are reported during this call, with no frame in between, so whoever
    // waits for three reports still gets them.
    engine::Object::DestroyImmediate(&flight->gameObject());
    EXPECT_EQ(calls, (std::vector<bool>{false, true, true}));
    // Another 1.2 s, in which the cut-off flights would have landed; none of them reports a second
    // time.
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_EQ(calls.size(), 3u);
}

} // namespace
