/*
 * Checks what happens when a stage is won or lost: stars, progress and money, the return to the
 * menu or the continue, the adverts and the tracked events. The fixture starts the services and
 * the menu, waits out the menu's own requests, then forgets them and puts a stage display on the
 * panel stack. Win and Lose set the controller's state first and then push the result panel.
 * Adverts are scripted, so a test decides whether one pays, closes or stays open, and the outcome
 * arrives some frames later.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTypes.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "game/stage/FailPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Services.h"

using engine::Engine;
using engine::GameObject;
using game::GameManager;
using game::GameState;
using game::SDK;
using game::UIManager;
using game::UIPanelType;

namespace {

constexpr double kStep = 0.02;

// The stage controller, the menu controller, the panel layer, a stage display on the stack and a score basis.
class ResultPanelsTest : public testsupport::GameFixture {
  protected:
    GameManager *gm = nullptr;
    game::SaveData *save = nullptr;

    void SetUp() override {
        // Set before the base fixture runs, so that anything stored goes to this process's own
        // directory.
        engine::Platform::SetPersistentDataPath(testsupport::ProcessDataDir("wildshot-result-panels"));
        GameFixture::SetUp();
        // The event centre is shared by all tests, so listeners are dropped both before and after
        // each one.
        game::EventCenter::ClearForTests();
        save = &game::SaveData::SetInstance(game::SaveData{});
        // The services start before the controller and the menu are created, because the menu asks
        // for an advert and a banner when it starts.
        testsupport::StartServices();
        gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
        auto &canvas = GameObject::Create("UICanvas");
        auto &bg = GameObject::Create("bg", &canvas.transform());
        // The canvas, its background and the pop-up node are made before the menu controller, so
        // they exist by name once panels are shown.
        GameObject::Create("PopPanel", &bg.transform());
        game::UIController::Instance();
        Engine::StepFrame(kStep);
        // The menu's start asks for its advert and, 0.2 s later, the banner; each test begins after that.
        Engine::StepFrames(11, kStep);
        // Forget the start's requests but keep the adverts the stand-in has loaded since.
        Ads().calls.clear();
        testsupport::ClearTrackedEvents();
        // The menu's start has already recorded the current level as one that showed its advert.
        // Without this, the menu entry test would never see a request at level 0.
        gm->AllLookedADLevel.clear();
        // A total of 100 makes the scores easy to read: 90 is 90 % of what the stage offers.
        GameObject::Create("Stage").AddComponent<game::WaveManager>().sumAttack = 100;
        // The stage display stands for itself on the stack.
        auto &battle = GameObject::Create("BattlePanel(Clone)", &bg.transform());
        battle.AddComponent<game::UIBase>();
        // Registered by hand, so the push finds this bare panel under the battle type and the
        // stack begins with one entry, as it does in a stage.
        UIManager::Instance().panelDict[UIPanelType::BattlePanel] = battle.GetComponent<game::UIBase>();
        UIManager::Instance().PushPanel(UIPanelType::BattlePanel);
        gm->SetNowLevel(1);
        gm->gameState = GameState::Battle;
    }
    void TearDown() override {
        GameFixture::TearDown();
        game::EventCenter::ClearForTests();
    }

    void Frames(int n) { Engine::StepFrames(n, kStep); }

    // Score, stars and state are set before the push because the panel reads them when it opens.
    // The frame afterwards lets it finish starting.
    game::SuccessPanel &Win(int score) {
        gm->NowScore(score);
        gm->nowStar = 3;
        gm->gameState = GameState::Success;
        auto *panel = dynamic_cast<game::SuccessPanel *>(UIManager::Instance().PushPanel(UIPanelType::SuccessPanel));
        EXPECT_NE(panel, nullptr);
        Frames(1);
        return *panel;
    }

    // The level is set before the push, because it decides which buttons the panel offers.
    game::FailPanel &Lose(int level) {
        gm->SetNowLevel(level);
        gm->gameState = GameState::Fail;
        auto *panel = dynamic_cast<game::FailPanel *>(UIManager::Instance().PushPanel(UIPanelType::FailPanel));
        EXPECT_NE(panel, nullptr);
        Frames(1);
        return *panel;
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto &e : testsupport::GameEvents())
            names.push_back(e.name);
        return names;
    }
    static std::vector<testsupport::TrackedEvent> Events() { return testsupport::GameEvents(); }
    static std::string Value(const testsupport::TrackedEvent &e, const std::string &key) {
        return testsupport::Value(e, key);
    }
    static game::ScriptedAdvert &Ads() { return game::ScriptedAdvert::Get(); }
};

TEST_F(ResultPanelsTest, SingleRewardSavesStarsAndProgressPaysOnceAndReturnsToTheMenu) {
    game::SuccessPanel &panel = Win(90);
    // Stars and progress are saved when the panel opens, before any button is clicked.
    EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(1), 3);
    EXPECT_EQ(save->CompleteLevel(), 1);
    panel.btn_GetClick();
    panel.btn_GetClick();
    panel.Ad1CallBack(); // a late advert callback shares the latch
    // Three attempts to collect pay 90 once. Without the latch the sum would be 180 or more.
    EXPECT_EQ(save->Money(), 90);
    EXPECT_EQ(gm->gameState, GameState::Menu);
    EXPECT_TRUE(UIManager::Instance().panelStack.empty());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"stage_end", "money_change"}));
    EXPECT_EQ(Value(Events()[0], "result"), "3");
    EXPECT_EQ(Value(Events()[1], "value"), "90");
    EXPECT_EQ(Value(Events()[1], "type"), "结算单倍");
}

TEST_F(ResultPanelsTest, DoubleRewardThroughTheStandInAdvertPaysTwiceTheScoreOnce) {
    game::SuccessPanel &panel = Win(85);
    // Hold keeps the advert open until Finish is called, so the time before the payment can be
    // examined.
    Ads().outcome = game::ScriptedAdvert::Outcome::Hold;
    panel.btn_AdGetClick();
    Frames(2); // the advert is on screen from a later frame
    EXPECT_EQ(save->Money(), 0) << "nothing before the advert pays";
    EXPECT_TRUE(Ads().Finish(true));
    // Twice the score of 85. The single reward clicked next must add nothing, because both buttons
    // share one latch.
    EXPECT_EQ(save->Money(), 170);
    panel.btn_GetClick();
    EXPECT_EQ(save->Money(), 170);
    // 30 frames are 0.6 s, just past the wait.
    Frames(30); // the return waits 0.5 s
    EXPECT_EQ(gm->gameState, GameState::Menu);
    EXPECT_TRUE(UIManager::Instance().panelStack.empty());
    // The payment is reported before the advert, because the reward is handed out first and the
    // advert is logged after it.
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"stage_end", "money_change", "ad"}));
    EXPECT_EQ(Value(Events()[1], "type"), "结算双倍");
    EXPECT_EQ(Value(Events()[2], "id"), "关卡双倍");
}

TEST_F(ResultPanelsTest, RatingPromptCountsFirstClearsFromTheRateLevel) {
    game::SuccessPanel &panel = Win(90);
    // Opening the panel has already stored level 1 as cleared. Going back to 0 makes level 1 a
    // first clear again in the loop.
    save->CompleteLevel(0);
    std::vector<int> asked;
    for (int level = 1; level <= 12; ++level) {
        gm->SetNowLevel(level);
        const int before = save->showEvaluatenum;
        panel.SetData();
        // The prompt shows as the counter falling from 3 back to 0. That happens at level 8. The
        // counter then climbs again over 9, 10 and 11, so level 12 is the next one to ask.
        if (save->showEvaluatenum == 0 && before == 3)
            asked.push_back(level);
    }
    EXPECT_EQ(asked, (std::vector<int>{8, 12}));
    gm->SetNowLevel(4);
    panel.SetData(); // a replay changes nothing
    // Level 4 lies below the highest cleared level, 12, so neither the progress nor the counter
    // moves.
    EXPECT_EQ(save->CompleteLevel(), 12);
    EXPECT_EQ(save->showEvaluatenum, 0);
}

TEST_F(ResultPanelsTest, EarlyLevelsOfferAFreeContinueThatRefillsNothingButBullets) {
    game::FailPanel &panel = Lose(2);
    EXPECT_TRUE(panel.btn_Free->activeSelf());
    EXPECT_FALSE(panel.btn_Yes->activeSelf());
    EXPECT_FALSE(panel.btn_No->activeSelf());
    gm->NowScore(30);
    panel.btn_FreeClick();
    // The second click must not pop another panel, or the stage display below would leave the
    // stack too.
    panel.btn_FreeClick();
    EXPECT_EQ(gm->gameState, GameState::Battle);
    EXPECT_EQ(gm->NowScore(), 30);
    ASSERT_EQ(UIManager::Instance().panelStack.size(), 1u);
    EXPECT_EQ(UIManager::Instance().panelStack.back()->gameObject().name(), "BattlePanel(Clone)");
    // Continuing is not the end of the stage, so no stage end is reported.
    EXPECT_TRUE(Events().empty());
}

TEST_F(ResultPanelsTest, FromLevelThreeTheAdvertContinuesOrGivingUpReportsTheEnd) {
    game::FailPanel &panel = Lose(3);
    EXPECT_FALSE(panel.btn_Free->activeSelf());
    EXPECT_TRUE(panel.btn_Yes->activeSelf());
    // Close ends the advert without a reward. The three frames below give that outcome time to
    // arrive.
    Ads().outcome = game::ScriptedAdvert::Outcome::Close;
    panel.btn_YesClick();
    Frames(3);
    EXPECT_EQ(gm->gameState, GameState::Fail) << "a closed advert leaves the panel open";

    engine::LogCapture log;
    panel.btn_NoClick();
    EXPECT_TRUE(UIManager::Instance().panelStack.empty());
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"stage_end"}));
    EXPECT_EQ(Value(Events()[0], "result"), "0");
    EXPECT_EQ(Value(Events()[0], "id"), "3");
    Ads().outcome = game::ScriptedAdvert::Outcome::Pay;
    // The reward is dispatched by hand with code 2, as if an advert had paid after the panel was
    // gone. The state must not return to battle.
    gm->WhitchAd = 2;
    SDK::DispatchReward(); // a late advert after giving up continues nothing
    EXPECT_NE(gm->gameState, GameState::Battle);
}

TEST_F(ResultPanelsTest, RewardDispatchBroadcastsTheLatestCodeAndReportsOnlyLabelledOnes) {
    int revived = 0;
    // The callback refers to a local variable of this test, so it must not outlive it. TearDown
    // clears the listeners.
    game::EventCenter::AddListener(game::EventTypeEnum::ADRevive,
                                   game::MakeCallBack<>(this, "revive", [&] { ++revived; }));
    Ads().outcome = game::ScriptedAdvert::Outcome::Hold;
    gm->ShowRewardAD(5);
    Frames(2);
    // Closed without pay, so the listener is not called for code 5. The next request then replaces
    // that code with 10.
    EXPECT_TRUE(Ads().Finish(false));
    Frames(2); // the closed unit loads again
    gm->ShowRewardAD(10);
    Frames(2);
    EXPECT_TRUE(Ads().Finish(true));
    // Only the paid advert with code 10 reaches the listener. A count of 2 would mean that the
    // unpaid one was broadcast as well.
    EXPECT_EQ(revived, 1);
    EXPECT_TRUE(Events().empty()) << "code 10 reports nothing";
    Ads().outcome = game::ScriptedAdvert::Outcome::Pay;
    Frames(2);
    gm->ShowRewardAD(3);
    Frames(4);
    gm->ShowRewardAD(13);
    Frames(4);
    // Two of the four requests leave an event: code 3 and code 13. Code 5 was never paid and code
    // 10 carries no label.
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"ad", "ad"}));
    EXPECT_EQ(Value(Events()[0], "id"), "刷新奖杯");
    EXPECT_EQ(Value(Events()[1], "id"), "获取金钱");
    EXPECT_EQ(Value(Events()[1], "type"), "1");
    // One video for each of the codes 5, 10, 3 and 13, and no request fell back to the other
    // advert kind.
    EXPECT_EQ(Ads().Count("show RV"), 4);
    EXPECT_EQ(Ads().Count("show IV"), 0);
}

TEST_F(ResultPanelsTest, MenuEntryAsksForTheMenuAdvertOncePerEvenLevelAndTheBannerLater) {
    game::UIController &ui = game::UIController::Instance();
    ui.Enter();
    ui.Enter();
    // The first entry at level 0 asks for the advert and the second finds that level already
    // recorded. Level 1 is odd, so the third entry does not ask either.
    save->CompleteLevel(1);
    ui.Enter();
    EXPECT_EQ(Ads().Count("show RV"), 1) << "the menu advert is a rewarded video when one is ready";
    EXPECT_EQ(Ads().Count("banner show"), 0);
    Frames(11);
    // Each of the three entries asks for the banner after its own 0.2 s delay. 11 frames are 0.22
    // s, so all three have come by now.
    EXPECT_EQ(Ads().Count("banner show"), 3);
}

TEST_F(ResultPanelsTest, AnalyticsEventsCarryTheirPairsInOrder) {
    game::LogServerManager &log = game::LogServerManager::Instance();
    gm->SetNowLevel(7);
    log.LogStartBattle();
    log.LogMoneyChange(150, "购买");
    log.LogItemChange("Trophy4", "奖杯获得");
    const auto ev = Events();
    ASSERT_EQ(ev.size(), 3u);
    // The pairs are compared as a list, so their order counts as well as their content.
    EXPECT_EQ(ev[0].pairs, (std::vector<std::pair<std::string, std::string>>{{"id", "7"}}));
    EXPECT_EQ(ev[1].pairs,
              (std::vector<std::pair<std::string, std::string>>{{"id", "money"}, {"value", "150"}, {"type", "购买"}}));
    EXPECT_EQ(ev[2].name, "item_change");
    EXPECT_EQ(Value(ev[2], "id"), "money");
    EXPECT_EQ(Value(ev[2], "name"), "Trophy4");
}

} // namespace
