/*
 * Drives the level chooser from its shipped template and checks which level it selects, which
 * loads it starts and what its cells show. Cleared levels are written to a fresh save first,
 * because the panel picks its starting level and loads that level's scene in the frame that Make
 * runs. Later snaps go through the same loading path, and each scene built adds a name to a list,
 * so the tests count loads by its size. Frames must be stepped between a request and its check,
 * since a load takes time to finish.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/UiTypes.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/menu/UIController.h"
#include "game/stage/GameManager.h"
#include "game/stage/LevelItem.h"
#include "game/stage/StagePanel.h"
#include "tests/support/GameFixture.h"

using engine::Engine;
using engine::GameObject;
using game::GameManager;
using game::StagePanel;

namespace {

constexpr double kStep = 0.02;

// The chooser from its template over a scene builder that only records which stage scenes were built.
class StagePanelTest : public testsupport::GameFixture {
  protected:
    // Scene names in the order they were built. Repeats are kept, so two levels that share a stage
    // scene still count as two loads.
    std::vector<std::string> built;
    GameManager *gm = nullptr;
    game::SaveData *save = nullptr;

    // The data path is set before the base fixture starts, so that nothing it sets up uses another
    // folder. The save is replaced by an empty one, so a test's cleared levels are just those it
    // records itself.
    void SetUp() override {
        engine::Platform::SetPersistentDataPath(testsupport::ProcessDataDir("wildshot-stage-panel"));
        GameFixture::SetUp();
        save = &game::SaveData::SetInstance(game::SaveData{});
        engine::SceneManager::SetSceneBuilder([this](const std::string &name, engine::Scene &) {
            built.push_back(name);
            // Reports success although the scene stays empty, so a load completes without any
            // stage content.
            return true;
        });
        auto &root = GameObject::Create("Root");
        // The panel loads scenes during the tests; without this the manager and the UI controller
        // under this root would go with the old scene.
        GameObject::DontDestroyOnLoad(&root);
        gm = &GameObject::Create("GameManager", &root.transform()).AddComponent<GameManager>();
        GameObject::Create("UIController", &root.transform()).AddComponent<game::UIController>();
        Engine::StepFrame(kStep);
    }

    StagePanel &Make() {
        auto tmpl = engine::Resources::Load<GameObject>("Prefabs/UI/StagePanel");
        // An ASSERT can't be used here, because it returns void from a function that must return a
        // reference.
        EXPECT_TRUE(tmpl);
        auto &copy = engine::Instantiate(*tmpl);
        GameObject::DontDestroyOnLoad(&copy);
        // This frame starts the panel, including its first load; a caller finds one name in the
        // built list afterwards.
        Engine::StepFrame(kStep);
        return *copy.GetComponent<StagePanel>();
    }
    void Frames(int n) { Engine::StepFrames(n, kStep); }
};

TEST_F(StagePanelTest, LaunchLoadsTheNextLevelToClearAndTheListCannotPassIt) {
    save->CompleteLevel(1);
    StagePanel &panel = Make();
    EXPECT_EQ(gm->NowLevel(), 2);
    EXPECT_EQ(built, (std::vector<std::string>{"场景" + std::to_string(panel.scendDataHid.Scene) + "H"}));
    // With level 1 cleared, level 2 is the furthest that can be chosen, so a request for 5 is cut
    // to 2.
    EXPECT_EQ(panel.ClampLevel(5), 2);
    panel.SnapTo(2); // the current level: nothing loads
    Frames(5);
    EXPECT_EQ(built.size(), 1u);
}

TEST_F(StagePanelTest, WithTheLastLevelClearedTheChooserStaysOnTheLastLevel) {
    // The record's reader clamps a hand-edited level; the chooser never counts past the last one either way.
    for (int done : {game::MyData::kMaxLevel, std::numeric_limits<int>::max()}) {
        // The second value is the largest int, where counting on to the next level would overflow;
        // the expected level is the last one for both.
        save->CompleteLevel(done);
        StagePanel &panel = Make();
        EXPECT_EQ(gm->NowLevel(), game::MyData::kMaxLevel) << done;
        EXPECT_EQ(panel.scendDataHid.id, game::MyData::kMaxLevel) << done;
        EXPECT_EQ(panel.ClampLevel(std::numeric_limits<int>::max()), game::MyData::kMaxLevel) << done;
        // Destroyed at once, so the next pass has a single panel.
        engine::Object::DestroyImmediate(&panel.gameObject());
    }
}

TEST_F(StagePanelTest, OneLoadAtATimeAndOnlyTheLatestWaitingLevelLoadsAfter) {
    save->CompleteLevel(10);
    StagePanel &panel = Make();
    // Forgets the launch load, so that the count below covers the three snaps only.
    built.clear();
    panel.SnapTo(3);
    EXPECT_TRUE(panel.isBlackLoad);
    panel.SnapTo(4);
    // Level 5 takes the waiting place of level 4 while level 3 is loading, so the 4 s of frames
    // below give two builds, for 3 and 5.
    panel.SnapTo(5);
    EXPECT_TRUE(panel.LoadBusy());
    panel.btn_PlayClick(); // Play waits until no load is pending
    EXPECT_EQ(gm->gameState, game::GameState::Menu);
    Frames(200);
    EXPECT_FALSE(panel.LoadBusy());
    EXPECT_FALSE(panel.isBlackLoad);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(panel.scendDataHid.id, 5);
    EXPECT_EQ(gm->NowLevel(), 5);
}

TEST_F(StagePanelTest, LevelCellsShowTheNumberAndSavedStars) {
    auto tmpl = engine::Resources::Load<GameObject>("Prefabs/UI/LevelItem");
    ASSERT_TRUE(tmpl);
    auto &cell = *engine::Instantiate(*tmpl).GetComponent<game::LevelItem>();
    // Saved before the cell is filled, since the cell shows the stars on record: a count of 2
    // lights the entries 0 and 1 and leaves 2 dark.
    game::SaveData2::Instance().SetLevelStarCount(4, 2);
    const game::MySceneData row = game::MyData::GetSceneDataByID(4);
    cell.SetItemData(&row);
    EXPECT_EQ(cell.text_Level->text(), "4");
    EXPECT_TRUE(cell.starList[0]->activeSelf());
    EXPECT_TRUE(cell.starList[1]->activeSelf());
    EXPECT_FALSE(cell.starList[2]->activeSelf());
    // A null row is a valid input and hides the cell's content.
    cell.SetItemData(nullptr);
    EXPECT_FALSE(cell.mContentRootObj->activeSelf());
}

} // namespace

namespace {

TEST_F(StagePanelTest, TheListStartsOnTheNextLevelAndANewSnapLoadsThatLevel) {
    save->CompleteLevel(3);
    StagePanel &panel = Make();
    ASSERT_TRUE(panel.listView2);
    Frames(2);
    // The list index equals the level number: with three levels cleared it rests on 4, and the
    // cell there reads "4".
    EXPECT_EQ(panel.listView2->nearestItemIndex(), 4);
    auto *shown = panel.listView2->ShownItemByIndex(4);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->gameObject().GetComponent<game::LevelItem>()->text_Level->text(), "4");
    EXPECT_EQ(built.size(), 1u) << "the start snap loads nothing more";
    panel.listView2->SetSnapTarget(2); // the player drags back to level 2 and the list settles there
    panel.listView2->FinishSnapImmediately();
    Frames(100);
    EXPECT_EQ(gm->NowLevel(), 2);
    // One build for level 4 at launch and one for level 2 after the snap.
    EXPECT_EQ(built.size(), 2u);
}

} // namespace
