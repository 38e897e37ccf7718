// A longer session through the stage chooser: wins, a lost magazine with the free continue, Back, a give-up, and the
// scene loads between them, all with the finger. Nothing may pile up from one stage to the next.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/ListView.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/BattlePanel.h"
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

using game::GameManager;
using game::GameState;

/// The menu is back and nothing of a stage is left over: one spawner, only its own animals, no gun, no panels.
::testing::AssertionResult CleanMenu(const std::string &scene) {
    GameManager &gm = GameManager::Instance();
    if (gm.gameState != GameState::Menu)
        return ::testing::AssertionFailure() << "state " << static_cast<int>(gm.gameState);
    if (engine::SceneManager::GetActiveScene().name() != scene)
        return ::testing::AssertionFailure() << "scene " << engine::SceneManager::GetActiveScene().name();
    if (engine::GameObject::FindObjectsOfType<game::WaveManager>().size() != 1)
        return ::testing::AssertionFailure() << "spawners left from earlier stages";
    for (game::GroundAniBase *animal : engine::GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        if (&animal->gameObject().scene() != &engine::SceneManager::GetActiveScene())
            return ::testing::AssertionFailure() << animal->gameObject().name() << " outlived its stage";
    }
    if (!engine::GameObject::FindObjectsOfType<game::WeaponScript>().empty() || gm.gunObj)
        return ::testing::AssertionFailure() << "a gun rig is left";
    if (!game::UIManager::Instance().panelStack.empty())
        return ::testing::AssertionFailure() << game::UIManager::Instance().panelStack.size() << " panels still open";
    if (engine::Time::timeScale() != 1.f)
        return ::testing::AssertionFailure() << "time scale " << engine::Time::timeScale();
    if (!game::StagePanel::Current() || !game::StagePanel::Current()->btn_Play->activeInHierarchy())
        return ::testing::AssertionFailure() << "the stage chooser is not shown";
    return ::testing::AssertionSuccess();
}

/// Waits until the stage chooser has finished loading a stage behind the menu.
void SettleMenu(e2e::GameRun &run) {
    for (int frame = 0; frame < 300; ++frame) {
        game::StagePanel *chooser = game::StagePanel::Current();
        if (chooser && !chooser->LoadBusy() && !chooser->isBlackLoad &&
            GameManager::Instance().gameState == GameState::Menu)
            break;
        run.Frames(1);
    }
    run.Seconds(0.6); // the fade back from black
}

/// Taps Play and waits for "Ready" and "Go".
::testing::AssertionResult Play(e2e::GameRun &run, e2e::Player &me) {
    auto tapped = me.Tap(*game::StagePanel::Current()->btn_Play);
    if (!tapped)
        return tapped;
    run.Seconds(1.1);
    if (GameManager::Instance().gameState != GameState::Battle)
        return ::testing::AssertionFailure() << "Play did not start the stage";
    return ::testing::AssertionSuccess();
}

/// Wins the stage in battle by shooting and takes the single reward.
::testing::AssertionResult WinAndCollect(e2e::GameRun &run, e2e::Player &me) {
    const e2e::StageEnd end = me.PlayStage();
    auto *panel = e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel);
    if (end.state != GameState::Success || !panel)
        return ::testing::AssertionFailure() << "not won: " << end.story;
    run.Seconds(3.0);
    auto tapped = me.Tap(*panel->btn_Get);
    if (!tapped)
        return tapped;
    run.Seconds(1.0);
    return ::testing::AssertionSuccess();
}

/// Fires every bullet into the sky and waits for the failure panel.
game::FailPanel *EmptyTheMagazine(e2e::GameRun &run, e2e::Player &me) {
    GameManager &gm = GameManager::Instance();
    for (int shot = 0; shot < 40 && gm.BulletNumber() > 0; ++shot) {
        me.ShootIntoTheSky();
        run.Seconds(0.3);
    }
    for (int frame = 0; frame < 250 && !e2e::Shown<game::FailPanel>(game::UIPanelType::FailPanel); ++frame)
        run.Frames(1);
    run.Seconds(0.5); // the panel's opening
    return e2e::Shown<game::FailPanel>(game::UIPanelType::FailPanel);
}

class ChooserRun : public ::testing::Test {
  protected:
    void TearDown() override { engine::Input::Reset(); }
};

TEST_F(ChooserRun, WinsLossesBackAndGivingUpAcrossStagesLeaveNothingBehind) {
    e2e::TempDataDir data("chooser-run");
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    GameManager &gm = GameManager::Instance();
    run.Frames(2);
    ASSERT_TRUE(CleanMenu("场景1H"));

    // Stage 1, won.
    ASSERT_TRUE(Play(run, me));
    ASSERT_TRUE(WinAndCollect(run, me));
    SettleMenu(run);
    ASSERT_TRUE(CleanMenu("场景2H")) << "stage 2 loaded behind the success panel";
    EXPECT_EQ(gm.NowLevel(), 2);

    // The weapon arrows with the one weapon owned.
    game::StagePanel *chooser = game::StagePanel::Current();
    const int weapon = game::SaveData::Instance()->nowSelectWeapon;
    ASSERT_TRUE(me.Tap(*chooser->btn_Right));
    ASSERT_TRUE(me.Tap(*chooser->btn_Left));
    EXPECT_EQ(game::SaveData::Instance()->nowSelectWeapon, weapon) << "one weapon owned: the arrows keep it";
    run.Seconds(1.0);

    // Stage 2: the magazine runs dry, the free continue, then Back.
    ASSERT_TRUE(Play(run, me));
    game::FailPanel *fail = EmptyTheMagazine(run, me);
    ASSERT_NE(fail, nullptr) << "out of bullets without a star";
    EXPECT_TRUE(fail->btn_Free->activeSelf());
    EXPECT_FALSE(fail->btn_Yes->activeSelf()) << "stage 2 offers only the free continue";
    ASSERT_TRUE(me.Tap(*fail->btn_Free));
    run.Frames(2);
    EXPECT_EQ(gm.gameState, GameState::Battle);
    EXPECT_EQ(gm.BulletNumber(), gm.nowWeapon->mData.bulletCount);
    run.Seconds(1.5); // the reload
    ASSERT_TRUE(me.Tap(game::BattlePanel::instance->btn_Back->gameObject()));
    SettleMenu(run);
    EXPECT_TRUE(CleanMenu("场景2H")) << "Back reloads the same stage";
    EXPECT_EQ(game::SaveData::Instance()->CompleteLevel(), 1);

    // Stage 2 again, won this time.
    ASSERT_TRUE(Play(run, me));
    ASSERT_TRUE(WinAndCollect(run, me));
    SettleMenu(run);
    EXPECT_TRUE(CleanMenu("场景3H"));
    EXPECT_EQ(game::SaveData::Instance()->CompleteLevel(), 2);

    // Stage 3: out of bullets, and giving up.
    ASSERT_TRUE(Play(run, me));
    fail = EmptyTheMagazine(run, me);
    ASSERT_NE(fail, nullptr);
    EXPECT_FALSE(fail->btn_Free->activeSelf());
    ASSERT_TRUE(me.Tap(*fail->btn_No));
    SettleMenu(run);
    EXPECT_TRUE(CleanMenu("场景3H"));
    EXPECT_EQ(game::SaveData::Instance()->CompleteLevel(), 2);
    EXPECT_EQ(gm.NowLevel(), 3);

    run.Quit();
    // Stage 3 is a river ride: each of its hummingbird bursts logs this line, as the ride does by design.
    e2e::ExpectOnlyErrorsAbout(log, {e2e::kAdvertNote, "生成位置出去了或者在不能行走的地方"});
}

// A swipe by the distance between two neighbouring cells on the screen moves the level list by one cell.
TEST_F(ChooserRun, ASwipeOfOneCellMovesTheLevelListByOneCell) {
    e2e::TempDataDir data("chooser-swipe");
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    run.Frames(2);
    ASSERT_TRUE(Play(run, me));
    ASSERT_TRUE(WinAndCollect(run, me));
    SettleMenu(run);
    ASSERT_EQ(GameManager::Instance().NowLevel(), 2);
    ASSERT_TRUE(me.SwipeLevels(-1));
    SettleMenu(run);
    EXPECT_EQ(game::StagePanel::Current()->listView2->nearestItemIndex(), 1);
    EXPECT_EQ(GameManager::Instance().NowLevel(), 1);
    EXPECT_TRUE(CleanMenu("场景1H"));
}

} // namespace
