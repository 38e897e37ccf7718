// Whole-game runs of the menu pages beyond the home screen, played by tapping: winning the trophy level puts the
// trophy on the page, its payouts until its budget is spent, the refill dialog, fish in the tank fed until full and
// tapped for coins, the fish a river stage wins, the animal catalogue, the lucky wheel and the leaderboard.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Text.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/TrophyData.h"
#include "game/menu/AquariumFish.h"
#include "game/menu/HookPanel.h"
#include "game/menu/LuckyWheel.h"
#include "game/menu/MenuRules.h"
#include "game/menu/RankPanel.h"
#include "game/menu/TrophyDialogs.h"
#include "game/menu/TrophyItem.h"
#include "game/menu/TrophyPanel.h"
#include "game/menu/UIController.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/MenuRunFixture.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"
#include "tests/support/Services.h"

namespace {

using game::SaveData;
using game::SaveData2;
using game::TrophyItem;
using game::TrophyPanel;
using game::UIController;

/// A launched game with a finger and a scripted local clock, on a record that completed `level` levels.
class PagesRun : public e2e::MenuRunFixture {
  protected:
    // The fixture adds a dash and the running test's name, so two tests of this suite do not ask
    // for the same folder name.
    PagesRun() : MenuRunFixture("pages") {}
    // Needs Launch first, which sets `ui`, and a trophy page that carries its panel; the test of
    // the trophy win asserts the latter before it uses the page.
    TrophyPanel &Page() { return *dynamic_cast<TrophyPanel *>(ui->GetPanel(game::UIPanelType::TrophyPanel)); }
    // Searches by `ID` rather than by position, and passes true so that cells on a page not shown
    // are found as well. The result is null when no cell has the id, so callers assert on it
    // before use.
    TrophyItem *Cell(int id) {
        for (TrophyItem *cell : Page().GetComponentsInChildren<TrophyItem>(true)) {
            if (cell->ID == id)
                return cell;
        }
        return nullptr;
    }
};

TEST_F(PagesRun, WinningTheTrophyLevelPutsTheTrophyOnThePage) {
    // Four completed levels make level 5 the next one to play, which is the one that awards the
    // trophy.
    Launch(4);
    game::GameManager &gm = game::GameManager::Instance();
    ASSERT_EQ(gm.NowLevel(), 5);
    ASSERT_EQ(game::MyData::GetSceneDataByID(5).TrophyLevel, 1) << "level 5 awards trophy 1";
    ASSERT_NE(ui->GetPanel(game::UIPanelType::TrophyPanel), nullptr) << "the trophy page carries its panel";
    ASSERT_TRUE(TapAndWait(game::StagePanel::Current()->btn_Play.Get(), 1.1));
    // Cleared once the stage has started, so that events of the launch and the menu cannot pass
    // for the report of the win.
    testsupport::ClearTrackedEvents();
    const int basis = game::WaveManager::_instance->sumAttack;
    // Adding 9 before the division rounds up, so ten broadcasts reach at least `sumAttack`. A
    // basis of 95 gives ten times 10, which is 100; plain division would give ten times 9 and stop
    // at 90, short of the win. The pauses let the game handle each score before the next.
    for (int k = 0; k < 10; ++k) {
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, (basis + 9) / 10);
        run->Seconds(0.5);
    }
    run->Seconds(6.0);
    auto *won = e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel);
    ASSERT_NE(won, nullptr);
    ASSERT_TRUE(TapAndWait(won->btn_Get.Get(), 1.5));

    EXPECT_TRUE(SaveData2::Instance().List_TrophyGet().at(1));
    // The value counts used seconds, so a trophy just won starts at 0 with its whole budget ahead,
    // and the page shows that as a full bar without text.
    EXPECT_EQ(SaveData2::Instance().Trophytime().at(1), 0);
    // In these events pair 1 names the item and pair 2 the reason. The event name is tested first,
    // so pairs are indexed only for item changes, and `|=` keeps a match when other events follow
    // it.
    bool reported = false;
    for (const auto &e : testsupport::GameEvents())
        reported |= e.name == "item_change" && e.pairs[1].second == "Trophy1" && e.pairs[2].second == "奖杯获得";
    EXPECT_TRUE(reported);

    ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
    TrophyItem *cell = Cell(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->Found->activeInHierarchy());
    EXPECT_FALSE(cell->NotFound->activeSelf());
    EXPECT_FLOAT_EQ(cell->image_Progress->fillAmount(), 1.f);
    EXPECT_EQ(cell->text_Progress->text(), "");
    // The counter-example: a trophy not yet won shows its other face, with the level that awards
    // it.
    TrophyItem *other = Cell(2);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->NotFound->activeInHierarchy()) << "trophy 2 is not won";
    EXPECT_EQ(other->text_TrophyLevel->text(), "10");
}

TEST_F(PagesRun, ATrophyPaysPerTapUntilSixtySecondsOrLessRemainThenOffersTheRefill) {
    Launch();
    ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
    TrophyItem *cell = Cell(1);
    ASSERT_NE(cell, nullptr);
    // The coins for one payout come from the table, so the sums below follow a change of the
    // table.
    const int coins = game::DataManager::Instance().list_TrophyData.at(1).Money;
    // A tap pays while more than 60 seconds remain, and uses up 60. A budget of 300 runs through
    // 300, 240, 180 and 120, four payouts, and stops at 60. With 301 the fourth payout leaves 61,
    // which still pays, so there are five. The pairs 300 and 301, and 61 and 60, sit on both sides
    // of that border.
    struct Case {
        int budget, payouts;
    };
    // A budget of B seconds pays ceil(B / 60) - 1 times.
    for (const Case c : {Case{300, 4}, Case{301, 5}, Case{360, 5}, Case{120, 1}, Case{61, 1}, Case{60, 0}}) {
        // Winning the trophy again starts its used seconds over, so that each case counts its
        // progress text from 60 and not from where the case before it stopped.
        Page().GetTrophy(1);
        cell->totalSeconds = c.budget;
        // The page shows the new state when it opens again.
        ASSERT_TRUE(TapAndWait(ui->btn_Stage.Get()));
        ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
        const int before = SaveData::Instance()->Money();
        int paid = 0;
        // Ten taps are more than the five payouts of the largest case, so the dialog ends the
        // loop. Should it not come, the loop still ends and the count after it fails.
        for (int tap = 0; tap < 10; ++tap) {
            const int money = SaveData::Instance()->Money();
            ASSERT_TRUE(TapAndWait(cell->button_AddMoney.Get(), 0.3));
            if (game::UIManager::Instance().GetUI(game::UIPanelType::RefreshTrophyPanel) &&
                e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel)) {
                EXPECT_EQ(SaveData::Instance()->Money(), money) << "the refill dialog pays nothing";
                break;
            }
            ++paid;
            // The text shows the seconds used up, not those left: after the second payout it reads
            // "120s" whatever the budget is.
            EXPECT_EQ(cell->text_Progress->text(), std::to_string(60 * paid) + "s");
        }
        EXPECT_EQ(paid, c.payouts) << "budget " << c.budget;
        EXPECT_EQ(SaveData::Instance()->Money(), before + paid * coins);
        auto *refill = e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel);
        ASSERT_NE(refill, nullptr);
        // Declined so that the dialog is gone before the next case taps the tab bar.
        ASSERT_TRUE(TapAndWait(refill->btn_No.Get()));
    }

    // The refill's reward fills the aquarium's counters and leaves the spent trophy spent.
    SaveData &save = *SaveData::Instance();
    // Emptied first, so that the 400 expected of each counter can only come from the reward.
    save.oxygen_frequency = save.food1_frequency = save.food2_frequency = 0;
    const int used = SaveData2::Instance().Trophytime().at(1);
    // The last case had a budget of 60, so the trophy is already spent and a single tap brings the
    // dialog.
    ASSERT_TRUE(TapAndWait(cell->button_AddMoney.Get()));
    auto *refill = e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel);
    ASSERT_NE(refill, nullptr);
    // Set before the tap, because the tap starts the advert and the outcome decides whether the
    // reward is paid.
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    ASSERT_TRUE(TapAndWait(refill->btn_AD.Get()));
    EXPECT_EQ(save.oxygen_frequency, 400);
    EXPECT_EQ(save.food1_frequency, 400);
    EXPECT_EQ(save.food2_frequency, 400);
    EXPECT_FLOAT_EQ(Page().addfood1image->fillAmount(), 1.f);
    // The same number of used seconds as before: the advert refills the tank's supplies but does
    // not open the trophy for more payouts.
    EXPECT_EQ(SaveData2::Instance().Trophytime().at(1), used);
    EXPECT_EQ(e2e::Shown<game::RefreshTrophyPanel>(game::UIPanelType::RefreshTrophyPanel), nullptr);
}

TEST_F(PagesRun, AFishFedUntilFullPaysWhenTappedAndADeadOneIsRevived) {
    Launch();
    SaveData &save = *SaveData::Instance();
    // A salmon (attack 1, plants) and a boar (attack 3, meat); a saved fish of no animal is skipped.
    save.fishlist = {{0, 7, 0, false}, {1, 3, 0, false}, {2, 999, 0, false}};
    // The id for the next fish won, set past the stored ids 0, 1 and 2 so that it could not clash
    // with them.
    save.getfishid = 3;
    save.nowOxygen = 240;
    save.lasttimeend = false;
    // Oxygen is used up by the time passed since `lastchange`. With that set to the present,
    // nothing is lost before the page opens and the tank still shows its full 240.
    save.lastchange = now;
    // Capturing starts before the page opens, since that is when the entry for animal 999 is
    // reported.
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
        // Four seconds per drop give the salmon time to reach the pellets. The loop stops once it
        // is full; after six drops without that, the assertion below fails.
        ASSERT_TRUE(TapAndWait(tank.addfood1.Get(), 4.0));
    }
    ASSERT_EQ(salmon->hunstate, game::show_fish::hunger_state::full);
    EXPECT_EQ(boar->Hunger(), 0);
    EXPECT_TRUE(salmon->UIObj->activeSelf()) << "the coin badge shows";
    run->Seconds(1.0);
    EXPECT_FLOAT_EQ(salmon->UIObj->transform().localScale().x, 1.f) << "the badge's pop ends at full size";

    const int money = save.Money();
    // The same badge serves two states: on a full fish a tap collects coins, and on a dead one,
    // further down, it opens the revival dialog.
    ASSERT_TRUE(TapAndWait(salmon->UIObj.Get()));
    EXPECT_EQ(save.Money(), money + 10) << "attack 1 pays 10";
    EXPECT_EQ(salmon->hunstate, game::show_fish::hunger_state::hunger);
    // Checked in the record as well as on the fish, because the next launch builds the tank from
    // the record.
    EXPECT_EQ(save.fishlist[0].hunger, 0);

    // The tank runs out and stays empty for more than 12 hours: the first live fish dies, and is revived.
    save.nowOxygen = 1;
    save.lastchange = now;
    // The clock given to the game reads the fixture's `now` at each call, so moving this value
    // ages the running game by 13 hours without a relaunch.
    now = now.AddSeconds(13 * 3600.0);
    run->Seconds(5.5);
    EXPECT_EQ(salmon->hunstate, game::show_fish::hunger_state::die);
    EXPECT_TRUE(save.fishlist[0].isdie);
    // Only one fish dies from this gap: the boar, second in the list, stays alive and hungry.
    EXPECT_EQ(boar->hunstate, game::show_fish::hunger_state::hunger);
    ASSERT_TRUE(TapAndWait(salmon->UIObj.Get()));
    auto *revive = e2e::Shown<game::ReviveFish>(game::UIPanelType::Revive);
    ASSERT_NE(revive, nullptr);
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    ASSERT_TRUE(TapAndWait(revive->btn_Yes.Get()));
    EXPECT_EQ(salmon->hunstate, game::show_fish::hunger_state::hunger);
    EXPECT_FALSE(save.fishlist[0].isdie);
}

TEST_F(PagesRun, TenLeapingFishShotOnTheRiverWinAnAquariumFishWithItsReveal) {
    Launch(2);
    game::GameManager &gm = game::GameManager::Instance();
    ASSERT_EQ(gm.NowLevel(), 3);
    const auto river = game::WaveManager::_instance->fishes;
    int fish = 0;
    for (const auto &f : river)
        fish += f && !f->isDeath ? 1 : 0;
    ASSERT_GT(fish, 0);
    // With 6 live fish the counter starts at 4, so the sixth kill here is the tenth. With 10 or
    // more it starts at 0, as `max` keeps it from going negative.
    SaveData &save = *SaveData::Instance();
    // The kills before this stage leave the tenth for the river's last fish.
    save.killfish = std::max(0, 10 - fish);
    const int firstId = save.getfishid;
    ASSERT_TRUE(TapAndWait(game::StagePanel::Current()->btn_Play.Get(), 1.1));
    // Allows three shots for each fish, since a shot at a leaping target may miss, and stops at
    // the first fish won.
    for (int tries = 0; tries < 3 * fish && save.fishlist.empty(); ++tries) {
        me->ShootLeapingFish();
        run->Seconds(0.4);
    }
    ASSERT_EQ(save.fishlist.size(), 1u) << "the tenth kill won a fish";
    EXPECT_EQ(save.fishlist[0].id, firstId);
    // Winning uses up the ten kills and moves the id counter on, so that the next fish gets an id
    // of its own.
    EXPECT_EQ(save.killfish, 0);
    EXPECT_EQ(save.getfishid, firstId + 1);
    game::showfish *reveal = Page().showfishmodel.Get();
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(reveal->gameObject().activeInHierarchy());
    EXPECT_TRUE(reveal->shoufishtex->activeInHierarchy());
    // `data` describes the animal, so its id is compared with the saved `fishid`, not with the
    // `id` that tells the tank's fish apart.
    EXPECT_EQ(reveal->data.id, save.fishlist[0].fishid);
    run->Seconds(3.0);
    EXPECT_FALSE(reveal->shoufishtex->activeInHierarchy()) << "the reveal ends by itself";
}

TEST_F(PagesRun, TheCataloguePagesThroughEveryAnimalWithOneModelShown) {
    Launch();
    ASSERT_TRUE(TapAndWait(ui->btn_Hook.Get()));
    auto *book = dynamic_cast<game::HookPanel *>(ui->GetPanel(game::UIPanelType::HookPanel));
    ASSERT_NE(book, nullptr);
    const int animals = game::MyData::EnemyMaxCount();
    EXPECT_EQ(book->index, 0);
    EXPECT_EQ(book->Text_Name->text(), game::MyData::GetEnemyDataByID(0)->englishName);
    EXPECT_TRUE(book->EnemyPrefabDisplay->gameObject().activeSelf());
    ASSERT_TRUE(TapAndWait(book->Button_Left.Get()));
    EXPECT_EQ(book->index, animals - 1) << "left of the first is the last";
    const game::MyEnemyData &last = *game::MyData::GetEnemyDataByID(animals - 1);
    EXPECT_EQ(book->Text_Name->text(), last.englishName);
    EXPECT_EQ(book->Text_Money->text(), std::to_string(last.money));
    ASSERT_TRUE(TapAndWait(book->Button_Right.Get()));
    EXPECT_EQ(book->index, 0) << "right of the last is the first";
    // Three plain taps without the usual half-second wait, so that the pages change in quick
    // succession. A model left behind by one of them would show as an extra child below.
    for (int tap = 0; tap < 3; ++tap)
        ASSERT_TRUE(me->Tap(*book->Button_Right));
    // Gives models replaced by the last tap time to leave the hierarchy before the children are
    // counted.
    run->Frames(2);
    EXPECT_EQ(book->EnemyPrefabDisplay->childCount(), 2) << "the camera and one model holder";
    // Leaving the tab hides the display; opening it again starts at the first animal.
    ASSERT_TRUE(TapAndWait(ui->btn_Stage.Get()));
    EXPECT_FALSE(book->EnemyPrefabDisplay->gameObject().activeSelf());
    ASSERT_TRUE(TapAndWait(ui->btn_Hook.Get()));
    EXPECT_EQ(book->index, 0);
}

TEST_F(PagesRun, TheLuckyWheelPaysTheLabelItStopsOnAndARewardDuringASpinWaitsForItsEnd) {
    Launch();
    // The advert has to be loaded before its button is pressed, or there would be no reward to
    // hold back during the spin.
    ASSERT_TRUE(e2e::AdvertsLoaded(*run));
    ASSERT_TRUE(game::UIManager::Instance().PushPanel(game::UIPanelType::LuckyWheelPanel));
    auto *wheel = e2e::Shown<game::LuckyWheelPanel>(game::UIPanelType::LuckyWheelPanel);
    ASSERT_NE(wheel, nullptr);
    run->Seconds(0.5);
    // Nothing has been tapped on the panel yet: the wheel spins by itself when it opens.
    ASSERT_TRUE(wheel->isRotate);
    const int money = SaveData::Instance()->Money();
    // The advert pays during the spin: nothing until the wheel stands.
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    // A tap with a short wait of 0.2 seconds, so that the next checks still fall within the spin.
    ASSERT_TRUE(me->Tap(*wheel->btn_AD));
    run->Seconds(0.2);
    ASSERT_TRUE(wheel->isRotate);
    EXPECT_EQ(SaveData::Instance()->Money(), money);
    run->Seconds(5.0);
    EXPECT_FALSE(wheel->isRotate);
    const int segment = wheel->whichReward;
    const int prize = wheel->Prizes()[static_cast<size_t>(segment)];
    EXPECT_EQ(wheel->list_WheelText[static_cast<size_t>(segment)]->text(), std::to_string(prize));
    // The wheel stopped inside the paid segment's sector.
    const float z = wheel->tr_Wheel->localEulerAngles().z;
    // Seven segments share the circle at about 51.42 degrees each, and the wheel keeps some 2.9
    // degrees away from each border. Segment 2 spans 102.84 to 154.26 degrees, so the wheel must
    // stand between 105.74 and 151.34.
    EXPECT_GE(z, segment * 51.42f + 2.9f);
    EXPECT_LE(z, segment * 51.42f + 48.5f);
    run->Seconds(3.0);
    EXPECT_EQ(SaveData::Instance()->Money(), money + prize);
    EXPECT_EQ(e2e::Shown<game::LuckyWheelPanel>(game::UIPanelType::LuckyWheelPanel), nullptr);
}

TEST_F(PagesRun, TheLeaderboardShowsTheStoredPlaceAndCountsDownToABetterOne) {
    Launch();
    SaveData &save = *SaveData::Instance();
    // The board has 175010 places and the player holds 175005, five above the last.
    save.totalRank(175010);
    save.NowRank(175005);
    ASSERT_TRUE(TapAndWait(ui->btn_Rank.Get(), 1.0));
    auto *board = e2e::Shown<game::RankPanel>(game::UIPanelType::RankPanel);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->MyRank->text_Rank->text(), "NO.175005") << "no stars: the stored place, no count";
    EXPECT_FALSE(board->MyRank->text_Up->gameObject().activeSelf());
    auto rows = board->rankListView->shownItems();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->itemIndex(), 0) << "the list stays on its first rows";
    // The first row carries the last place of the board, with no stars, rather than place 1.
    EXPECT_EQ(rows.front()->GetComponent<game::RankItem>()->text_Rank->text(), "NO.175010");
    EXPECT_EQ(rows.front()->GetComponent<game::RankItem>()->text_Star->text(), "0");
    game::UIManager::Instance().PopPanel(board->gameObject().name());
    run->Seconds(0.5);

    // A first win with three stars: 35 places above the last, 30 better than the stored place.
    SaveData2::Instance().SetLevelStarCount(1, 3);
    // Half a second is short enough to look in while the count still runs. The checks reuse
    // `board`, so they rely on the popped panel being kept and shown again.
    ASSERT_TRUE(TapAndWait(ui->btn_Rank.Get(), 0.5));
    EXPECT_TRUE(board->MyRank->text_Up->gameObject().activeSelf());
    EXPECT_EQ(save.NowRank(), 175005) << "the place is stored when the count ends";
    run->Seconds(1.5);
    // 175010 less 35 is 174975, and 175005 less 174975 gives the +30.
    EXPECT_EQ(board->MyRank->text_Rank->text(), "NO.174975");
    EXPECT_EQ(board->MyRank->text_Up->text(), "+30");
    EXPECT_EQ(save.NowRank(), 174975);
    EXPECT_EQ(save.lastTotalStar, 3);
    EXPECT_EQ(ui->text_Rank->text(), "NO.174975") << "the header follows the stored place";
}

TEST_F(PagesRun, ABoardOfNoPlacesIsEmptyAndStoresNothing) {
    Launch();
    SaveData &save = *SaveData::Instance();
    save.totalRank(0);
    // A place that a board of 0 cannot hold, so a value written back by the panel would show.
    save.NowRank(7);
    engine::LogCapture log;
    // Two seconds are as long as the whole count in the test before, so a place stored at the end
    // of a count would have been written by now.
    ASSERT_TRUE(TapAndWait(ui->btn_Rank.Get(), 2.0));
    auto *board = e2e::Shown<game::RankPanel>(game::UIPanelType::RankPanel);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->rankListView->shownItems().empty());
    EXPECT_EQ(save.NowRank(), 7);
    e2e::ExpectOnlyErrorsAbout(log, {"RankPanel"});
}

TEST_F(PagesRun, TheTurntableSpinsForOneAdvertPerShowingAndPaysTheSectorItStopsOn) {
    Launch();
    auto *overlay = ui->turntable ? ui->turntable->GetComponent<game::TurntablePanel>() : nullptr;
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(ui->turntable->activeSelf()) << "hidden until something shows it";
    ASSERT_TRUE(e2e::AdvertsLoaded(*run));
    // Shown by a direct call, as this test is about the overlay and not about what leads to it.
    overlay->show();
    run->Frames(1);
    // Counted from here on: a reset of the mediation stand-in would also drop the advert it has loaded.
    const int shown = game::ScriptedAdvert::Get().Count("show RV");
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    const int money = SaveData::Instance()->Money();
    // A wait of only 0.1 seconds lets the second press land while the table still turns.
    ASSERT_TRUE(TapAndWait(overlay->but_yes.Get(), 0.1));
    ASSERT_TRUE(overlay->turntable->start);
    ASSERT_TRUE(TapAndWait(overlay->but_yes.Get(), 0.1));
    EXPECT_EQ(game::ScriptedAdvert::Get().Count("show RV"), shown + 1) << "a second press asks for no advert";
    // A frame is 0.02 seconds, so 1200 frames allow 24 seconds. The limit turns a spin without end
    // into a failed assertion instead of a hang.
    for (int frame = 0; frame < 60 * 20 && overlay->turntable->start; ++frame)
        run->Frames(1);
    ASSERT_FALSE(overlay->turntable->start);
    const game::Turntable_table &table = *overlay->turntable;
    const int paid = table.moneylist.at(static_cast<size_t>(table.gettag()));
    // Works the sector out again from the angle the table really stands at, so that the tag, which
    // picks the prize, cannot disagree with what the player sees.
    EXPECT_EQ(game::wheel::SegmentAt(table.transform().eulerAngles().z, 7), table.gettag());
    run->Seconds(2.0);
    EXPECT_EQ(SaveData::Instance()->Money(), money + paid) << "the prize of the sector under the pointer";
    EXPECT_FALSE(ui->turntable->activeSelf());
}

TEST_F(PagesRun, EachRevealReplacesTheOneBefore) {
    Launch();
    TrophyPanel &tank = Page();
    // The division gives animal 7 for kills 0 to 9 and animal 8 for kills 10 to 19. The tenth and
    // the twentieth kill each win a fish, so two reveals follow each other without a frame between
    // them.
    for (int kill = 0; kill < 20; ++kill)
        tank.getfish(7 + kill / 10);
    ASSERT_EQ(SaveData::Instance()->fishlist.size(), 2u);
    // Two frames for the first reveal's model to go, before the children are counted.
    run->Frames(2);
    game::showfish &reveal = *tank.showfishmodel;
    EXPECT_EQ(reveal.fishposition->childCount(), 1) << "only the latest fish is shown";
    EXPECT_EQ(reveal.data.id, 8);
}

} // namespace
