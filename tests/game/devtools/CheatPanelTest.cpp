/*
 * Checks the developer cheats against a save kept in a throwaway data folder. Number parsing is
 * tested on its own; the save-changing cheats are put on game objects, triggered by a direct call
 * or a stepped frame, and their effect is read back through SaveData and SaveData2. Both are
 * shared instances, so the fixture installs a default save before each test. Refusal is part of
 * what is checked: rejected text must leave the save alone and fill lastRefusal, and an accepted
 * press must leave it empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/InputField.h"
#include "game/devtools/CheatComponents.h"
#include "game/devtools/CheatNumbers.h"
#include "game/devtools/DebugPanel.h"
#include "game/devtools/DeveloperCanvas.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/save/SaveManager.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/MyData.h"
#include "tests/support/GameFixture.h"

namespace game::devtools {
namespace {

// One text with the result expected from each parser; nullopt means the parser must refuse it.
struct NumberCase {
    const char *text;
    std::optional<int> amount, level;
};

TEST(CheatNumbers, TypedNumbersAreReadStrictly) {
    // The same text can be a good amount and a bad level: -3 and 100001 are amounts, but a level
    // must lie between 0 and kMaxLevel. Amounts cover the whole int range, so 2147483647 passes
    // and 2147483648 is refused instead of wrapping. A leading plus is allowed; spaces, fractions,
    // exponents and hex are not.
    const NumberCase cases[] = {
        {"0", 0, 0},
        {"5", 5, 5},
        {"+7", 7, 7},
        {"-3", -3, std::nullopt},
        {"100000", 100000, MyData::kMaxLevel},
        {"100001", 100001, std::nullopt},
        {"2147483647", 2147483647, std::nullopt},
        {"-2147483648", INT32_MIN, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"5x", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const NumberCase &c : cases) {
        const TypedNumber amount = ParseAmount(c.text), level = ParseLevel(c.text);
        EXPECT_EQ(amount.value, c.amount) << '"' << c.text << '"';
        EXPECT_EQ(level.value, c.level) << '"' << c.text << '"';
        // The reason must be empty exactly when a value is present, so a caller may test either
        // one.
        EXPECT_EQ(amount.why.empty(), c.amount.has_value()) << c.text;
        EXPECT_EQ(level.why.empty(), c.level.has_value()) << c.text;
    }
}

class CheatPanelTest : public testsupport::GameFixture {
  protected:
    // The folder is emptied before use, because a run that was cut short could have left a save in
    // it. The default save is installed last, so each test starts from the same levels, stars and
    // money.
    void SetUp() override {
        GameFixture::SetUp();
        dataDir = testsupport::ProcessDataDir("devtools-cheats");
        std::filesystem::remove_all(dataDir);
        engine::Platform::SetPersistentDataPath(dataDir);
        std::filesystem::create_directories(GameDefines::SAVEDATA_DIRECTORY());
        SaveData::SetInstance(SaveData::GetDefaultSaveData());
    }
    // The folder is deleted after the base teardown, so that files written during that teardown go
    // with it.
    void TearDown() override {
        GameFixture::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    // Builds a panel by hand with just the two input fields the number cheats read; cleardatabtn
    // is not wired here. The click methods are called directly, so no canvas or touch is needed.
    DebugPanel &Panel() {
        engine::GameObject &go = engine::GameObject::Create("DebugPanel");
        auto &money = engine::GameObject::Create("addmoneytxt", &go.transform()).AddComponent<engine::InputField>();
        auto &level = engine::GameObject::Create("applyleveltxt", &go.transform()).AddComponent<engine::InputField>();
        auto &panel = go.AddComponent<DebugPanel>();
        panel.addmoneytxt = engine::Ref<engine::InputField>(&money);
        panel.applyleveltxt = engine::Ref<engine::InputField>(&level);
        return panel;
    }
    // Returns a copy, so a result can be compared with a literal map and is not changed by a later
    // press.
    static std::map<int, int> Stars() { return SaveData2::Instance().List_LevelStarCount(); }

    std::filesystem::path dataDir;
};

TEST_F(CheatPanelTest, LevelRewriteLeavesThreeStarsUpToTheLevelAndNoneAbove) {
    // Nine levels with one star each make both halves of the rewrite visible: 1 to 5 must rise to
    // three stars, and 6 to 9 must disappear.
    for (int id = 1; id <= 9; ++id)
        SaveData2::Instance().SetLevelStarCount(id, 1);
    DebugPanel &panel = Panel();

    panel.applyleveltxt->SetText("5");
    panel.ApplyLevelClick();
    EXPECT_EQ(SaveData::Instance()->CompleteLevel(), 5);
    // Comparing whole maps proves that levels 6 to 9 have no entry at all, which a lookup giving
    // zero stars would not show.
    EXPECT_EQ(Stars(), (std::map<int, int>{{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    // The saved id list is checked besides the map, since SaveData holds the stars as separate
    // lists.
    EXPECT_EQ(SaveData::Instance()->list_LevelStarCount_levelid, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(panel.lastRefusal().empty());

    // The top level marks every level below it.
    panel.applyleveltxt->SetText(std::to_string(MyData::kMaxLevel));
    panel.ApplyLevelClick();
    EXPECT_EQ(SaveData::Instance()->CompleteLevel(), MyData::kMaxLevel);
    EXPECT_EQ(Stars().size(), static_cast<size_t>(MyData::kMaxLevel));
    // With ids counted from 1, a size of kMaxLevel and a highest id of kMaxLevel together leave no
    // room for a gap.
    EXPECT_EQ(Stars().rbegin()->first, MyData::kMaxLevel);

    // Zero is a valid level, not a refusal: it clears the progress and both the star map and the
    // saved count list.
    panel.applyleveltxt->SetText("0");
    panel.ApplyLevelClick();
    EXPECT_EQ(SaveData::Instance()->CompleteLevel(), 0);
    EXPECT_TRUE(Stars().empty());
    EXPECT_TRUE(SaveData::Instance()->list_LevelStarCount_count.empty());
}

TEST_F(CheatPanelTest, TextThatIsNoNumberChangesNothingAndSaysWhy) {
    // A state that differs from the default save, so a refused press that reset or rewrote
    // anything would show.
    SaveData2::Instance().SetLevelStarCount(2, 1);
    SaveData::Instance()->CompleteLevel(2);
    const int money = SaveData::Instance()->Money();
    DebugPanel &panel = Panel();
    // Both range ends are included: -1 and 100001 are whole numbers but no levels.
    for (const char *bad : {"", "abc", "3.5", " 7", "2147483648", "-1", "100001"}) {
        panel.applyleveltxt->SetTextWithoutNotify(bad);
        panel.ApplyLevelClick();
        // The refusal has to name the field it is about, here the level and below the money.
        EXPECT_NE(panel.lastRefusal().find("level"), std::string::npos) << bad;
        EXPECT_EQ(SaveData::Instance()->CompleteLevel(), 2) << bad;
        EXPECT_EQ(Stars(), (std::map<int, int>{{2, 1}})) << bad;
    }
    // -1 and 100001 are missing from this list because they are valid amounts of money.
    for (const char *bad : {"", "abc", "3.5", "1e3", "2147483648", "-2147483649"}) {
        panel.addmoneytxt->SetTextWithoutNotify(bad);
        panel.AddMoneyClick();
        EXPECT_NE(panel.lastRefusal().find("money"), std::string::npos) << bad;
        EXPECT_EQ(SaveData::Instance()->Money(), money) << bad;
    }
    panel.addmoneytxt->SetTextWithoutNotify("250");
    panel.AddMoneyClick();
    // The loop above left a refusal behind, so this shows that a successful press clears it.
    EXPECT_TRUE(panel.lastRefusal().empty());
    EXPECT_EQ(SaveData::Instance()->Money(), money + 250);
}

TEST_F(CheatPanelTest, DeletingTheSaveStopsEverySaveAndQuits) {
    // The component has to exist, or the focus and quit notifications below would have no save
    // handler to reach.
    engine::GameObject::Create("SaveManager").AddComponent<SaveManager>();
    SaveManager::Save();
    const std::string file = GameDefines::SAVEDATA_FILENAME();
    // Without a file on disk first, the check that it is gone would pass for no reason.
    ASSERT_TRUE(std::filesystem::exists(file));
    Panel().ClearDataClick();
    EXPECT_FALSE(std::filesystem::exists(file));
    // This flag outlives the click, and the two notifications below check that it holds back later
    // writes.
    EXPECT_TRUE(SaveManager::donsave);
    EXPECT_TRUE(engine::Engine::QuitRequested());
    // The quit and focus handlers of the save manager write nothing afterwards.
    engine::Engine::NotifyFocus(false);
    engine::Engine::NotifyQuit();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(CheatPanelTest, GameStatusRaisesTheMoneyOnceBelowOneHundredMillion) {
    // The first start is above the limit and stays. The second is one below it and gains
    // 100000000: 99999999 becomes 199999999.
    for (const auto &[start, end] : {std::pair{150000000, 150000000}, std::pair{99999999, 199999999}}) {
        SaveData::Instance()->Money(start);
        engine::GameObject &go = engine::GameObject::Create("GameStatus");
        go.AddComponent<GameStatus>();
        engine::Engine::StepFrame(0.02);
        EXPECT_EQ(SaveData::Instance()->Money(), end) << start;
        // The object must be switched off after its one frame; left active, it could act again on
        // the next.
        EXPECT_FALSE(go.activeSelf());
    }
}

TEST_F(CheatPanelTest, TrophyCheatGrantsEachTrophyOnceThroughTheTrophyPage) {
    engine::SceneManager::LoadScene("Main");
    engine::Engine::StepFrame(0.02);
    const size_t trophies = DataManager::Instance().list_TrophyData.size();
    // An empty trophy table would make the loops below pass without checking anything.
    ASSERT_GT(trophies, 0u);
    TestManager &cheats = engine::GameObject::Create("TestManager").AddComponent<TestManager>();
    // Three presses more than there are trophies, so running past the end of the table would show
    // up in the index or the counts.
    for (size_t press = 0; press < trophies + 3; ++press)
        cheats.GetTrophy();
    EXPECT_EQ(static_cast<size_t>(cheats.i), trophies);
    const auto &got = SaveData2::Instance().List_TrophyGet();
    EXPECT_EQ(got.size(), trophies);
    // count is asked before at, so a missing id fails the expectation with its number instead of
    // throwing.
    for (size_t id = 0; id < trophies; ++id)
        EXPECT_TRUE(got.count(static_cast<int>(id)) && got.at(static_cast<int>(id))) << id;
    // The saved list may hold each trophy once; duplicates from the extra presses would make it
    // longer.
    EXPECT_EQ(SaveData::Instance()->list_TrophyGet_levelid.size(), trophies);

    const int money = SaveData::Instance()->Money();
    cheats.AddMoney();
    EXPECT_EQ(SaveData::Instance()->Money(), money + TestManager::kMoneyStep);
}

TEST_F(CheatPanelTest, F12OpensAndClosesTheDeveloperCanvas) {
    EXPECT_EQ(DeveloperCanvas(), nullptr);
    // Fed events are handled during the next stepped frame, so each key change is followed by one.
    engine::Input::Feed(engine::InputEvent::KeyDown(kDeveloperCanvasKey));
    engine::Engine::StepFrame(0.02);
    ASSERT_NE(DeveloperCanvas(), nullptr);
    EXPECT_TRUE(DeveloperCanvas()->activeSelf());
    auto panels = engine::GameObject::FindObjectsOfType<DebugPanel>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(panels[0]->addmoneytxt && panels[0]->applyleveltxt && panels[0]->cleardatabtn);

    // The key is released first so that the next KeyDown is a fresh press and not a held key.
    engine::Input::Feed(engine::InputEvent::KeyUp(kDeveloperCanvasKey));
    engine::Engine::StepFrame(0.02);
    engine::Input::Feed(engine::InputEvent::KeyDown(kDeveloperCanvasKey));
    engine::Engine::StepFrame(0.02);
    // Closing only deactivates the canvas: it is still found here, so reopening need not build it
    // again.
    EXPECT_FALSE(DeveloperCanvas()->activeSelf());
}

} // namespace
} // namespace game::devtools
