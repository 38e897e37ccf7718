// Whole-game runs of the trophy page and its aquarium, played by tapping: winning the trophy level puts the trophy
// on the page, the trophy's payouts until its budget is spent, the refill dialog, fish in the tank fed until full
// and tapped for coins, and the fish a river stage's leaping fish win.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/TrophyData.h"
#include "game/menu/AquariumFish.h"
#include "game/menu/MenuRules.h"
#include "game/menu/TrophyDialogs.h"
#include "game/menu/TrophyItem.h"
#include "game/menu/TrophyPanel.h"
#include "game/menu/UIController.h"
#include "game/services/SDK.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"

namespace {

using game::SaveData;
using game::SaveData2;
using game::TrophyItem;
using game::TrophyPanel;
using game::UIController;

/// A launched game with a finger and a scripted local clock, on a record that completed `level` levels.
class TrophyRun : public ::testing::Test {
  protected:
    // The order counts: the clock and the save must be in place before the run launches the game,
    // the player needs the run, and the controller is fetched only when the menu has had a second
    // to come up.
    void Launch(int level = 0) {
        // The clock reads the member each time it is asked, so a test moves the game's date simply
        // by assigning to now.
        game::menu::SetLocalClock([this] { return now; });
        e2e::WriteSave(data.path(), level);
        run = std::make_unique<e2e::GameRun>(data.path());
        me = std::make_unique<e2e::Player>(*run);
        run->Seconds(1.0);
        ui = &UIController::Instance();
    }
    // The player goes before the run it refers to. The clock is taken out because its lambda
    // points at this fixture, which is about to be destroyed, and the advert is reset so that a
    // chosen outcome doesn't reach the next test.
    void TearDown() override {
        me.reset();
        run.reset();
        game::menu::SetLocalClock(nullptr);
        engine::Input::Reset();
        game::SDK::Advert().Reset();
    }
    ::testing::AssertionResult TapAndWait(const engine::GameObject *element, double seconds = 0.5) {
        // A missing button becomes a readable test failure instead of a null access inside the
        // tap.
        if (!element)
            return ::testing::AssertionFailure() << "no such element";
        // The tap's result is kept while the game runs on, so the caller gets it only after the
        // effects had time to show. The wait happens even when the tap failed.
        auto tapped = me->Tap(*element);
        run->Seconds(seconds);
        return tapped;
    }
    // The result is dereferenced unchecked, so this is only for use after Launch, while the menu
    // has its trophy panel.
    TrophyPanel &Page() { return *dynamic_cast<TrophyPanel *>(ui->GetPanel(game::UIPanelType::TrophyPanel)); }
    TrophyItem *Cell(int id) {
        // Passing true includes inactive objects, so a cell is found even while its page is
        // hidden. An id without a cell gives null.
        for (TrophyItem *cell : Page().GetComponentsInChildren<TrophyItem>(true)) {
            if (cell->ID == id)
                return cell;
        }
        return nullptr;
    }

    // The folder carries the test's name, so no two tests of this fixture share a save.
    e2e::TempDataDir data{std::string("trophy-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // The clock starts at 20:00 and stands still unless a test changes it, so time-based rules
    // don't depend on when the tests run.
    game::DateTime now = game::DateTime::FromDate(2026, 5, 4).AddSeconds(20 * 3600);
    std::unique_ptr<e2e::GameRun> run;
    std::unique_ptr<e2e::Player> me;
    UIController *ui = nullptr;
};

TEST_F(TrophyRun, WinningTheTrophyLevelPutsTheTrophyOnThePage) {
    // Four completed levels put the chooser on level 5, the one that awards the first trophy.
    Launch(4);
    game::GameManager &gm = game::GameManager::Instance();
    ASSERT_EQ(gm.NowLevel(), 5);
    ASSERT_EQ(game::MyData::GetSceneDataByID(5).TrophyLevel, 1) << "level 5 awards trophy 1";
    ASSERT_NE(ui->GetPanel(game::UIPanelType::TrophyPanel), nullptr) << "the trophy page carries its panel";
    ASSERT_TRUE(TapAndWait(game::StagePanel::Current()->btn_Play.Get(), 1.1));
    // Cleared after Play, so the search below sees only what the stage and its reward report.
    game::SDK::TrackedEvents().clear();
    const int basis = game::WaveManager::_instance->sumAttack;
    // Each step adds a tenth of the basis, rounded up, so ten steps are sure to reach it: a basis
    // of 95 gets ten times 10.
    for (int k = 0; k < 10; ++k) {
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, (basis + 9) / 10);
        run->Seconds(0.5);
    }
    run->Seconds(6.0);
    auto *won = e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel);
    ASSERT_NE(won, nullptr);
    ASSERT_TRUE(TapAndWait(won->btn_Get.Get(), 1.5));

    EXPECT_TRUE(SaveData2::Instance().List_TrophyGet().at(1));
    EXPECT_EQ(SaveData2::Instance().Trophytime().at(1), 0);
    bool reported = false;
    // Other events may surround the one sought, so the list is searched rather than compared
    // whole. The name is tested first, which keeps the pair lookups to events of the right kind.
    for (const auto &e : game::SDK::TrackedEvents())
        reported |= e.name == "item_change" && e.pairs[1].second == "Trophy1" && e.pairs[2].second == "奖杯获得";
    EXPECT_TRUE(reported);

    ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
    TrophyItem *cell = Cell(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->Found->activeInHierarchy());
    EXPECT_FALSE(cell->NotFound->activeSelf());
    // A fresh trophy has its whole budget left: the bar is full and the label stays empty until
    // the first payout.
    EXPECT_FLOAT_EQ(cell->image_Progress->fillAmount(), 1.f);
    EXPECT_EQ(cell->text_Progress->text(), "");
    TrophyItem *other = Cell(2);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->NotFound->activeInHierarchy()) << "trophy 2 is not won";
    EXPECT_EQ(other->text_TrophyLevel->text(), "10");
}

TEST_F(TrophyRun, ATrophyPaysPerTapUntilSixtySecondsOrLessRemainThenOffersTheRefill) {
    Launch();
    ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
    TrophyItem *cell = Cell(1);
    ASSERT_NE(cell, nullptr);
    const int coins = game::DataManager::Instance().list_TrophyData.at(1).Money;
    struct Case {
        // The budget is in seconds; payouts is the number of paying taps expected before the
        // refill dialog.
        int budget, payouts;
    };
    // A budget of B seconds pays ceil(B / 60) - 1 times.
    for (const Case c : {Case{300, 4}, Case{301, 5}, Case{360, 5}, Case{120, 1}, Case{61, 1}, Case{60, 0}}) {
        // Granting the trophy again starts its used time afresh, so each case counts from zero;
        // the label check below relies on that with 60s after the first payout.
        Page().GetTrophy(1);
        cell->totalSeconds = c.budget;
        // The page shows the new state when it opens again.
        ASSERT_TRUE(TapAndWait(ui->btn_Stage.Get()));
        ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
        const int before = SaveData::Instance()->Money();
        int paid = 0;
        // Ten taps are more than the largest case needs, so the loop normally ends at the dialog.
        // If the dialog never came, the assertion after the loop would fail.
        for (int tap = 0; tap < 10; ++tap) {
            // Money is noted before each tap, because the tap that opens the dialog must leave it
            // unchanged.
            const int money = SaveData::Instance()->Money();
            ASSERT_TRUE(TapAndWait(cell->button_AddMoney.Get(), 0.3));
            if (game::UIManager::Instance().GetUI(game::UIPanelType::RefreshTrophyPanel) &&
                e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel)) {
                EXPECT_EQ(SaveData::Instance()->Money(), money) << "the refill dialog pays nothing";
                break;
            }
            ++paid;
            // The label counts the seconds used, not those left. A budget of 301 goes 301, 241,
            // 181, 121, 61 and pays each time, ending at 300s with 1 second over; a budget of 300
            // stops after four, with exactly 60 left.
            EXPECT_EQ(cell->text_Progress->text(), std::to_string(60 * paid) + "s");
        }
        EXPECT_EQ(paid, c.payouts) << "budget " << c.budget;
        EXPECT_EQ(SaveData::Instance()->Money(), before + paid * coins);
        auto *refill = e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel);
        ASSERT_NE(refill, nullptr);
        // The dialog is closed so that the next case can tap the page again.
        ASSERT_TRUE(TapAndWait(refill->btn_No.Get()));
    }

    // The refill's reward fills the aquarium's counters and leaves the spent trophy spent.
    SaveData &save = *SaveData::Instance();
    // The counters are emptied first, so the 400 expected below can only come from the refill.
    save.oxygen_frequency = save.food1_frequency = save.food2_frequency = 0;
    const int used = SaveData2::Instance().Trophytime().at(1);
    // The last case left a budget of 60, which pays nothing, so this one tap opens the dialog.
    ASSERT_TRUE(TapAndWait(cell->button_AddMoney.Get()));
    auto *refill = e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel);
    ASSERT_NE(refill, nullptr);
    game::SDK::Advert().outcome = game::ScriptedAdvert::Outcome::Pay;
    ASSERT_TRUE(TapAndWait(refill->btn_AD.Get()));
    EXPECT_EQ(save.oxygen_frequency, 400);
    EXPECT_EQ(save.food1_frequency, 400);
    EXPECT_EQ(save.food2_frequency, 400);
    EXPECT_FLOAT_EQ(Page().addfood1image->fillAmount(), 1.f);
    EXPECT_EQ(SaveData2::Instance().Trophytime().at(1), used);
    EXPECT_EQ(e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel), nullptr);
}

TEST_F(TrophyRun, AFishFedUntilFullPaysWhenTappedAndADeadOneIsRevived) {
    Launch();
    SaveData &save = *SaveData::Instance();
    // A salmon (attack 1, plants) and a boar (attack 3, meat); a saved fish of no animal is skipped.
    save.fishlist = {{0, 7, 0, false}, {1, 3, 0, false}, {2, 999, 0, false}};
    // The next free id follows the three saved fish, 0 to 2.
    save.getfishid = 3;
    save.nowOxygen = 240;
    save.lasttimeend = false;
    // The last change is set to the current clock, so no time has passed for the tank and the
    // oxygen still reads full when the page opens.
    save.lastchange = now;
    // The capture starts just before the page opens, and the one error it may hold is about the
    // fish id that no animal has.
    engine::LogCapture log;
    ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get(), 1.0));
    TrophyPanel &tank = Page();
    ASSERT_EQ(tank.fishlist.size(), 2u);
    EXPECT_EQ(tank.oxygen_show->text(), ":240/240");
    EXPECT_EQ(save.fishlist.size(), 3u) << "the entry without an animal stays stored";
    e2e::ExpectOnlyErrorsAbout(log, {"999"});
    game::show_fish *salmon = tank.ShownFish(0);
    game::show_fish *boar = tank.ShownFish(1);
    ASSERT_TRUE(salmon && boar);
    const engine::Vector3 start = salmon->transform().position();
    run->Seconds(1.0);
    EXPECT_GT(engine::Vec3::Distance(start, salmon->transform().position()), 0.5f) << "the fish swim";

    // Plant pellets until the salmon is full; the boar eats meat only.
    for (int drop = 0; drop < 6 && salmon->hunstate != game::show_fish::hunger_state::full; ++drop) {
        // Four seconds per pellet leave time for it to be reached and eaten. Six drops are the
        // limit, and the assertion below catches a salmon that is still hungry.
        ASSERT_TRUE(TapAndWait(tank.addfood1.Get(), 4.0));
    }
    ASSERT_EQ(salmon->hunstate, game::show_fish::hunger_state::full);
    // The plant pellets must not have fed the boar at all, even though it swims in the same tank.
    EXPECT_EQ(boar->Hunger(), 0);
    EXPECT_TRUE(salmon->UIObj->activeSelf()) << "the coin badge shows";
    run->Seconds(1.0);
    EXPECT_FLOAT_EQ(salmon->UIObj->transform().localScale().x, 1.f) << "the badge's pop ends at full size";

    const int money = save.Money();
    ASSERT_TRUE(TapAndWait(salmon->UIObj.Get()));
    EXPECT_EQ(save.Money(), money + 10) << "attack 1 pays 10";
    // Collecting the coins makes the fish hungry again, both in the tank and in the save.
    EXPECT_EQ(salmon->hunstate, game::show_fish::hunger_state::hunger);
    EXPECT_EQ(save.fishlist[0].hunger, 0);

    // The tank runs out and stays empty for more than 12 hours: the first live fish dies, and is revived.
    save.nowOxygen = 1;
    save.lastchange = now;
    // The jump goes from 20:00 to 09:00 the next day; with only 1 oxygen left, the tank is empty
    // for more than the 12 hours a death needs.
    now = now.AddSeconds(13 * 3600.0);
    // The page stays open, so it has to notice the new time by itself while the game runs.
    run->Seconds(5.5);
    EXPECT_EQ(salmon->hunstate, game::show_fish::hunger_state::die);
    EXPECT_TRUE(save.fishlist[0].isdie);
    // One death is due, not one per fish: the boar stays alive.
    EXPECT_EQ(boar->hunstate, game::show_fish::hunger_state::hunger);
    // The badge that paid coins now opens the revive dialog, because the fish is dead.
    ASSERT_TRUE(TapAndWait(salmon->UIObj.Get()));
    auto *revive = e2e::Shown<game::ReviveFish>(game::UIPanelType::Revive);
    ASSERT_NE(revive, nullptr);
    game::SDK::Advert().outcome = game::ScriptedAdvert::Outcome::Pay;
    ASSERT_TRUE(TapAndWait(revive->btn_Yes.Get()));
    EXPECT_EQ(salmon->hunstate, game::show_fish::hunger_state::hunger);
    EXPECT_FALSE(save.fishlist[0].isdie);
}

TEST_F(TrophyRun, TenLeapingFishShotOnTheRiverWinAnAquariumFishWithItsReveal) {
    Launch(2);
    game::GameManager &gm = game::GameManager::Instance();
    ASSERT_EQ(gm.NowLevel(), 3);
    // The list is copied, so counting works on the river as it was at the launch, before any shot.
    const auto river = game::WaveManager::_instance->fishes;
    int fish = 0;
    for (const auto &f : river)
        fish += f && !f->isDeath ? 1 : 0;
    ASSERT_GT(fish, 0);
    SaveData &save = *SaveData::Instance();
    // The kills before this stage leave the tenth for the river's last fish.
    save.killfish = std::max(0, 10 - fish);
    const int firstId = save.getfishid;
    ASSERT_TRUE(TapAndWait(game::StagePanel::Current()->btn_Play.Get(), 1.1));
    // Shots can miss a leaping fish, so three tries are allowed for each; the loop stops as soon
    // as a fish is won.
    for (int tries = 0; tries < 3 * fish && save.fishlist.empty(); ++tries) {
        me->ShootLeapingFish();
        // The short wait lets the shot land and the kill be counted before the list is looked at
        // again.
        run->Seconds(0.4);
    }
    ASSERT_EQ(save.fishlist.size(), 1u) << "the tenth kill won a fish";
    // The won fish takes the next free id, and that id then moves on by one; the kill counter
    // starts over at 0.
    EXPECT_EQ(save.fishlist[0].id, firstId);
    EXPECT_EQ(save.killfish, 0);
    EXPECT_EQ(save.getfishid, firstId + 1);
    game::showfish *reveal = Page().showfishmodel.Get();
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(reveal->gameObject().activeInHierarchy());
    EXPECT_TRUE(reveal->shoufishtex->activeInHierarchy());
    // The reveal is matched by fishid, the kind of fish, and not by the id of the saved entry.
    EXPECT_EQ(reveal->data.id, save.fishlist[0].fishid);
    run->Seconds(3.0);
    EXPECT_FALSE(reveal->shoufishtex->activeInHierarchy()) << "the reveal ends by itself";
}

} // namespace
