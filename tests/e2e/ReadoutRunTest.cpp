// What the stage display says about the aim, read off the screen while the finger plays, and the ride-start prompt
// tapped through.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/BirdBase.h"
#include "game/stage/FlyWordsInScreen.h"
#include "game/stage/GameManager.h"
#include "game/stage/Launch.h"
#include "game/stage/StagePanel.h"
#include "game/stage/StartShip.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"

namespace {

using game::BattlePanel;
using game::GameManager;
using game::GameState;

/// One frame's aim read-out as the screen shows it.
struct Readout {
    std::string name, reward;
    bool plate = false, coin = false, bullet = false;
};

bool On(const engine::Behaviour *b) { return b && b->isActiveAndEnabled(); }

Readout ReadScreen() {
    Readout r;
    BattlePanel *panel = BattlePanel::instance.Get();
    if (!panel || !panel->Texr_Bullet || !panel->target_describe_txt)
        return r;
    r.name = panel->Texr_Bullet->text();
    r.reward = panel->target_describe_txt->text();
    if (engine::Transform *parent = panel->Texr_Bullet->transform().parent())
        r.plate = On(parent->gameObject().GetComponent<engine::Image>());
    r.coin = On(panel->target_describe_icon.Get());
    r.bullet = On(panel->target_describe_icon2.Get());
    return r;
}

/// Keeps every frame's read-out that names a target.
class ScreenWatch : public engine::Behaviour {
  public:
    std::vector<Readout> named;
    const char *TypeName() const override { return "ScreenWatch"; }
    void LateUpdate() override {
        Readout r = ReadScreen();
        if (!r.name.empty())
            named.push_back(r);
    }
};

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

class ReadoutRun : public ::testing::Test {
  protected:
    void TearDown() override { engine::Input::Reset(); }

    static ScreenWatch &Watch() {
        auto &go = engine::GameObject::Create("ScreenWatch");
        engine::GameObject::DontDestroyOnLoad(&go);
        return go.AddComponent<ScreenWatch>();
    }
};

// Ground animals answer to no aim read-out; the fish leaping from the river do.
TEST_F(ReadoutRun, TheAimNamesTheFishAndItsRewardAndClearsWhenItLeaves) {
    e2e::TempDataDir data("readout-aim");
    e2e::WriteSave(data.path(), 2);
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    run.Frames(2);
    ScreenWatch &watch = Watch();
    ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
    run.Seconds(1.1);
    EXPECT_EQ(ReadScreen().name, "") << "nothing is aimed at yet";

    ASSERT_TRUE(me.ShootLeapingFish(20.0));
    ASSERT_FALSE(watch.named.empty()) << "the held aim on the fish named it";
    const Readout &seen = watch.named.back();
    // The fish shot is out of its holder now, its name and value those of its row.
    std::map<std::string, std::string> rewardOf;
    for (game::BirdBase *fish : engine::GameObject::FindObjectsOfType<game::BirdBase>())
        rewardOf[Upper(fish->englishName())] = std::to_string(fish->money());
    ASSERT_TRUE(rewardOf.count(seen.name)) << seen.name;
    EXPECT_EQ(seen.reward, rewardOf[seen.name]);
    EXPECT_NE(seen.reward, "");
    EXPECT_TRUE(seen.plate);
    EXPECT_TRUE(seen.coin) << "a fish's reward is coins";
    EXPECT_FALSE(seen.bullet);
    BattlePanel &panel = *BattlePanel::instance;
    ASSERT_TRUE(panel.quxiaoItem);
    EXPECT_FALSE(panel.quxiaoItem->activeSelf()) << "the release hides the cancel item";

    // Off every target the read-out is empty again.
    ASSERT_TRUE(me.ShootIntoTheSky());
    run.Frames(2);
    const Readout after = ReadScreen();
    EXPECT_EQ(after.name, "");
    EXPECT_EQ(after.reward, "");
    EXPECT_FALSE(after.plate || after.coin || after.bullet);
    e2e::ExpectOnlyErrorsAbout(log, {e2e::kAdvertNote});
}

TEST_F(ReadoutRun, TheRideStartPromptStartsTheBoatAndTheStage) {
    e2e::TempDataDir data("readout-startship");
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    run.Frames(2);
    GameManager &gm = GameManager::Instance();
    ASSERT_NE(game::Launch::instance, nullptr);
    ASSERT_FALSE(game::Launch::instance->isStart);
    // The crate's on-screen bonus text is on the interface canvas from the start, waiting for a hit.
    ASSERT_TRUE(gm.flyWordInScreen);
    EXPECT_NE(gm.flyWordInScreen->GetComponent<game::FlyWordsInScreen>(), nullptr);
    EXPECT_EQ(gm.flyWordInScreen->text(), "");

    // Nothing in the game opens the prompt: opened here as a stage of our own would.
    auto *prompt = dynamic_cast<game::StartShip *>(game::UIManager::Instance().PushPanel(game::UIPanelType::StartShip));
    ASSERT_NE(prompt, nullptr);
    run.Seconds(0.5);
    ASSERT_EQ(e2e::Shown<game::StartShip>(game::UIPanelType::StartShip), prompt);
    ASSERT_TRUE(me.Tap(*prompt->btn_Yes));
    EXPECT_EQ(e2e::Shown<game::StartShip>(game::UIPanelType::StartShip), nullptr) << "the prompt closed";
    EXPECT_TRUE(game::Launch::instance->isStart) << "the boat moves";
    EXPECT_EQ(gm.gameState, GameState::Battle);
    EXPECT_NE(e2e::Shown<BattlePanel>(game::UIPanelType::BattlePanel), nullptr);
    e2e::ExpectOnlyErrorsAbout(log, {e2e::kAdvertNote});
}

} // namespace
