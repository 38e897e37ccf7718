// Whole-game runs through the main menu on the real first scene, played only by tapping the screen: the tab bar and
// its pages, the coin shop's daily gift and advert coins, buying weapons, the profile, the language and the rating
// prompt.
#include <algorithm>
#include <climits>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/TipsPanel.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/panels/mTextAdd.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/MyData.h"
#include "game/menu/MainButtonTween.h"
#include "game/menu/MenuRules.h"
#include "game/menu/OnlineRevenuePanel.h"
#include "game/menu/PlayerInfoPanel.h"
#include "game/menu/RatePanel.h"
#include "game/menu/SettingPanel.h"
#include "game/menu/ShopPanel.h"
#include "game/menu/UIController.h"
#include "game/menu/WeaponItem.h"
#include "game/menu/WeaponOffers.h"
#include "game/menu/WeaponPanel.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/ZDebugView.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/MenuRunFixture.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"
#include "tests/support/Services.h"

namespace {

using game::SaveData;
using game::UIController;

/// A launched game with a finger, the menu settled and the local clock scripted.
class MenuRun : public e2e::MenuRunFixture {
  protected:
    MenuRun() : MenuRunFixture("menu") {}
    // No level is given, so no save is written beforehand and each test starts on the record the
    // game makes for a first launch.
    void SetUp() override { Launch(); }
    /// Opens the settings page and picks a dropdown entry, as a player does.
    ::testing::AssertionResult ChooseLanguage(int entry) {
        // Hands back the first step that fails instead of asserting here, so that the caller's
        // ASSERT_TRUE stops the test and says which step it was.
        auto tapped = TapAndWait(ui->btn_Setting.Get());
        if (!tapped)
            return tapped;
        auto *settings = engine::GameObject::FindObjectOfType<game::SettingPanel>();
        if (!settings)
            return ::testing::AssertionFailure() << "no settings page";
        tapped = TapAndWait(&settings->dropdown_Language->gameObject());
        if (!tapped || !settings->dropdown_Language->expanded())
            return ::testing::AssertionFailure() << "the language list did not open";
        // An entry is found through its text label, whose parent is the element to tap. `entry` is
        // a position in this list and not the language code that is saved: entry 5 stores code 23.
        std::vector<engine::GameObject *> entries;
        for (auto *t : settings->dropdown_Language->list()->GetComponentsInChildren<engine::Text>())
            entries.push_back(&t->transform().parent()->gameObject());
        // Keeps the index below inside the list: with six entries the largest one accepted is 5.
        if (entries.size() <= static_cast<size_t>(entry))
            return ::testing::AssertionFailure() << entries.size() << " entries";
        return TapAndWait(entries[static_cast<size_t>(entry)]);
    }
    // Looked up at each call and not kept, because the test of the daily gift launches the game
    // again and sets a new `ui`; a stored reference would still point into the run that ended.
    game::ShopPanel &Shop() { return *dynamic_cast<game::ShopPanel *>(ui->GetPanel(game::UIPanelType::ShopPanel)); }
    game::WeaponPanel &Weapons() {
        return *dynamic_cast<game::WeaponPanel *>(ui->GetPanel(game::UIPanelType::WeaponPanel));
    }
    // Uses the weapon's id as its position, so the cells must stand in the order of their ids.
    game::WeaponItem &Cell(int id) {
        return *Weapons().Cells().at(static_cast<size_t>(id))->GetComponent<game::WeaponItem>();
    }
    /// Money and analytics pairs of the purchases tracked so far.
    std::vector<testsupport::TrackedEvent> Tracked(const std::string &name) {
        // The matches are copied in the order they were tracked, so a result already taken does
        // not change when more events arrive.
        std::vector<testsupport::TrackedEvent> out;
        for (const auto &e : testsupport::GameEvents()) {
            if (e.name == name)
                out.push_back(e);
        }
        return out;
    }
};

TEST_F(MenuRun, EveryTabOpensItsPageAndMovesTheHighlightUnderItself) {
    struct Tab {
        engine::GameObject *button;
        int page;
    };
    // The chooser's tab comes back several times, so that it is entered from the settings, the
    // shop and the weapon page, and the shop and the weapon page are each entered from it.
    const Tab tabs[] = {{ui->btn_Trophy.Get(), 1}, {ui->btn_Hook.Get(), 4}, {ui->btn_Setting.Get(), 5},
                        {ui->btn_Stage.Get(), 2},  {ui->btn_Shop.Get(), 0}, {ui->btn_Stage.Get(), 2},
                        {ui->btn_Weapon.Get(), 3}, {ui->btn_Stage.Get(), 2}};
    ASSERT_TRUE(ui->list_HomePanel[2]->activeInHierarchy()) << "the menu opens on the stage chooser";
    for (const Tab &tab : tabs) {
        ASSERT_TRUE(TapAndWait(tab.button)) << tab.page;
        EXPECT_TRUE(ui->list_HomePanel[tab.page]->activeInHierarchy()) << "page " << tab.page;
        EXPECT_EQ(ui->LastOpen.Get(), ui->list_HomePanel[tab.page].Get());
        EXPECT_EQ(ui->tr_Select->parent(), &tab.button->transform()) << "highlight under tab " << tab.page;
        // Pages 1, 4 and 5 must be gone unless one of them was just opened. Nothing is said here
        // of 0, 2 and 3; how the shop and the chooser give way to each other is checked in the
        // test of the advert coins.
        for (int other : {1, 4, 5}) {
            if (other != tab.page) {
                EXPECT_FALSE(ui->list_HomePanel[other]->activeInHierarchy()) << "page " << other;
            }
        }
        // The pressed tab has grown to 1.3 times the normal size and the others are back to it.
        run->Seconds(1.5);
        auto *bar = engine::GameObject::FindObjectOfType<game::MainButtonTween>();
        ASSERT_NE(bar, nullptr);
        for (const auto &item : bar->items) {
            // `time` is the growth factor here, not a duration: at 1.3 the pressed tab is 122
            // times 1.3, or 158.6, high, while the others stay at 122.
            const float f = item.Get() == tab.button ? bar->time : 1.f;
            auto *size = item->GetComponent<engine::LayoutElement>();
            EXPECT_NEAR(size->preferredWidthValue, bar->oldSize.x * f, 0.5f) << item->name();
            EXPECT_NEAR(size->preferredHeightValue, 122.f * f, 0.5f) << item->name();
        }
    }
}

TEST_F(MenuRun, TheDailyGiftPaysThreeHundredOncePerDayAcrossMidnightAndBack) {
    SaveData &save = *SaveData::Instance();
    const int start = save.Money();
    ASSERT_TRUE(TapAndWait(ui->btn_Shop.Get()));
    EXPECT_TRUE(ui->isNotOnMainPanel);
    ASSERT_TRUE(TapAndWait(Shop().btn_Free.Get(), 2.0));
    EXPECT_EQ(save.Money(), start + 300);
    EXPECT_TRUE(Shop().obj_Received->activeInHierarchy());
    EXPECT_FALSE(Shop().btn_Free->activeInHierarchy());

    // The shop decides when it starts and after a claim: the next launch after midnight offers the gift again.
    run->Quit();
    now = now.AddSeconds(4 * 3600 + 60); // 00:01 the next day
    // make_unique builds the new run before the assignment destroys the old one, so the quit above
    // has to come first: it ends the old game and leaves its record on disk for this launch.
    run = std::make_unique<e2e::GameRun>(data.path());
    // The finger and `ui` belong to the run that ended, so both are renewed before the next tap.
    me = std::make_unique<e2e::Player>(*run);
    run->Seconds(1.0);
    ui = &UIController::Instance();
    ASSERT_TRUE(TapAndWait(ui->btn_Shop.Get()));
    ASSERT_TRUE(TapAndWait(Shop().btn_Free.Get(), 2.0));
    EXPECT_EQ(SaveData::Instance()->Money(), start + 600);

    // The clock set back to the evening before: the gift stays claimed.
    run->Quit();
    // Two hours back from 00:01 is 22:01 on the first day. That date differs from the day of the
    // last claim, so a shop that merely looked for a changed date would pay again; it has to ask
    // for a later one.
    now = now.AddSeconds(-2 * 3600);
    run = std::make_unique<e2e::GameRun>(data.path());
    me = std::make_unique<e2e::Player>(*run);
    run->Seconds(1.0);
    ui = &UIController::Instance();
    ASSERT_TRUE(TapAndWait(ui->btn_Shop.Get()));
    EXPECT_FALSE(Shop().btn_Free->activeInHierarchy());
    EXPECT_TRUE(Shop().obj_Received->activeInHierarchy());
    // Still two gifts of 300 in all, so the relaunch with the earlier clock paid nothing.
    EXPECT_EQ(SaveData::Instance()->Money(), start + 600);
}

TEST_F(MenuRun, TheAdvertCoinRewardPaysARandomAmountAndATapBesideTheShopSlidesItDown) {
    ASSERT_TRUE(e2e::AdvertsLoaded(*run));
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    SaveData &save = *SaveData::Instance();
    const int start = save.Money();
    ASSERT_TRUE(TapAndWait(ui->btn_Shop.Get()));
    ASSERT_TRUE(TapAndWait(Shop().btn_AdFree.Get(), 2.0));
    // The amount is random, so it is measured on the record. The range is checked first, and then
    // the label against the amount really paid.
    const int paid = save.Money() - start;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 1000);
    EXPECT_TRUE(Shop().obj_MoneyTween->activeInHierarchy());
    EXPECT_EQ(Shop().obj_MoneyTween->GetComponentInChildren<engine::Text>()->text(), "+" + std::to_string(paid));

    // A tap on the 3D backdrop, beside every interface element, slides the shop down and shows the chooser again.
    me->TapAt(engine::Vector2(60.f, 250.f));
    run->Seconds(0.5);
    // Closing the shop this way returns the menu to its main state without a tab being pressed,
    // which is why the shop is still noted as the last page opened.
    EXPECT_FALSE(ui->isNotOnMainPanel);
    EXPECT_TRUE(ui->list_HomePanel[2]->activeInHierarchy());
    EXPECT_EQ(ui->LastOpen.Get(), ui->list_HomePanel[0].Get()) << "the shop stays the open page";

    // The next tab's page shows alone: neither the shop nor the chooser stay under it.
    ASSERT_TRUE(TapAndWait(ui->btn_Trophy.Get()));
    EXPECT_TRUE(ui->list_HomePanel[1]->activeInHierarchy());
    EXPECT_FALSE(ui->list_HomePanel[0]->activeInHierarchy());
    EXPECT_FALSE(ui->list_HomePanel[2]->activeInHierarchy());
}

TEST_F(MenuRun, APageLeftForTheHuntTabNeverBringsTheChooserBackOverTheStage) {
    for (engine::GameObject *tab : {ui->btn_Shop.Get(), ui->btn_Weapon.Get()}) {
        SCOPED_TRACE(tab->name());
        ASSERT_TRUE(TapAndWait(tab));
        ASSERT_TRUE(ui->isNotOnMainPanel) << "its page is up";
        // Leaving by the tab has to end the page's state as well. While a page counts as open, a
        // press beside the interface brings the chooser back, and the shot fired below is just
        // such a press.
        ASSERT_TRUE(TapAndWait(ui->btn_Stage.Get()));
        ASSERT_TRUE(TapAndWait(game::StagePanel::Current()->btn_Play.Get(), 1.0));
        ASSERT_EQ(game::GameManager::Instance().gameState, game::GameState::Battle);
        // Shots on the stage are presses beside every interface element.
        ASSERT_TRUE(me->ShootIntoTheSky());
        run->Seconds(0.5);
        EXPECT_FALSE(ui->list_HomePanel[2]->activeInHierarchy()) << "the chooser stays away during the stage";
        // Goes back to the menu, because the second round needs the tab bar again.
        ASSERT_TRUE(TapAndWait(&game::BattlePanel::instance->btn_Back->gameObject(), 2.0));
    }
}

TEST_F(MenuRun, BuyingAWeaponSortsTheOwnedListSelectsItAndReportsThePurchase) {
    ASSERT_TRUE(e2e::AdvertsLoaded(*run)) << "the banner is asked for once the advert layer runs";
    SaveData &save = *SaveData::Instance();
    EXPECT_EQ(save.List_WeaponGot().Items(), std::vector<int>{0}) << "the starter weapon is owned";
    EXPECT_EQ(game::StagePanel::Current()->text_WeaponCount->text(), "My Gun 1/1");
    // Weapon 5 is added before weapon 3 is bought, so that the purchase must be sorted in between;
    // appending it would give 0, 5, 3.
    save.List_WeaponGot().Add(5);
    const int price = game::MyData::GetMyWeaponDataByID(3)->money;
    // Exactly the price, to test the border: a comparison that wanted more money than the price
    // would refuse this purchase.
    save.Money(price);
    ASSERT_TRUE(TapAndWait(ui->btn_Weapon.Get()));
    // Cleared after the money and the weapon were set by hand, so that the events counted below
    // belong to the purchase.
    testsupport::ClearTrackedEvents();
    ASSERT_TRUE(TapAndWait(Cell(3).btn_Buy.Get()));
    EXPECT_EQ(save.Money(), 0) << "money equal to the price buys it";
    EXPECT_EQ(save.List_WeaponGot().Items(), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(save.nowSelectWeapon, 3);
    EXPECT_TRUE(Cell(3).obj_Got->activeInHierarchy());
    EXPECT_FALSE(Cell(3).btn_Buy->activeInHierarchy());
    auto money = Tracked("money_change");
    ASSERT_EQ(money.size(), 1u);
    // Pair 1 holds the amount spent and pair 2 the reason, which ends with the weapon's name. The
    // item event below uses the same places for the name and for where it came from.
    EXPECT_EQ(money[0].pairs[1].second, std::to_string(price));
    EXPECT_EQ(money[0].pairs[2].second, "购买Scout Rifle");
    auto items = Tracked("item_change");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].pairs[1].second, "Scout Rifle");
    EXPECT_EQ(items[0].pairs[2].second, "商店购买");

    // Short of money: the toast says so and nothing changes.
    const int banners = game::ScriptedAdvert::Get().Count("banner show");
    ASSERT_TRUE(TapAndWait(Cell(1).btn_Buy.Get()));
    EXPECT_EQ(save.Money(), 0);
    EXPECT_EQ(save.List_WeaponGot().Items(), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(save.nowSelectWeapon, 3);
    EXPECT_EQ(game::TipsPanel::tipsStr, "Not enough coins") << "text 1047";
    EXPECT_NE(game::UIManager::Instance().GetUI(game::UIPanelType::TipsPanel), nullptr);
    EXPECT_EQ(game::ScriptedAdvert::Get().Count("banner show"), banners + 1) << "the banner is asked for again";
    // Still the one event of the purchase before: a refused purchase reports no change of money.
    EXPECT_TRUE(Tracked("money_change").size() == 1u);
}

TEST_F(MenuRun, TheProfilesNameAndFlagReachTheHeaderAndTheSavedRecord) {
    ASSERT_TRUE(TapAndWait(ui->btn_PlayerInfo.Get()));
    auto *profile = e2e::Shown<game::PlayerInfoPanel>(game::UIPanelType::PlayerInfoPanel);
    ASSERT_NE(profile, nullptr);
    // The picker holds one child ahead of the flags, so flag n is child n + 1. That is why child 4
    // is tapped below to choose flag 3.
    ASSERT_EQ(profile->countryContent->childCount(), static_cast<int>(ui->list_County.size()) + 1);
    // The name is put straight into the field and takes effect with the OK button, together with
    // the flag.
    profile->nameInputField->SetText("Ada");
    ASSERT_TRUE(TapAndWait(&profile->countryContent->GetChild(4).gameObject())) << "flag 3";
    ASSERT_TRUE(TapAndWait(profile->btn_OK.Get()));
    EXPECT_EQ(SaveData::Instance()->PlayerName(), "Ada");
    EXPECT_EQ(SaveData::Instance()->Country(), 3);
    EXPECT_EQ(ui->text_PlayerName->text(), "Ada");
    EXPECT_EQ(ui->image_Country->sprite.texture, ui->list_County[3].texture);
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
}

/// Words of Latin letters on the labels shown under the persistent root, leaving out those a player may read in
/// any language: the player's name, the weapon names of the table and the texts fixed in the code.
/// True for a label of the service debug menu, which a player's build does not have.
bool InDeveloperOverlay(const engine::Text &text) {
    // Climbs from the label's own object up to the root, because the menu's component sits on an
    // object somewhere above its labels.
    for (const engine::Transform *t = &text.transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<ZK::ZDebugView>())
            return true;
    }
    return false;
}

// Needs a running game, and looks at labels that are active at the moment of the call, so the
// caller first opens the page it wants searched. Each word found is joined with the name of its
// label's object, which a failed comparison then prints; an empty set means that nothing
// untranslated is on show.
std::set<std::string> EnglishWordsShown() {
    // Parts of texts such as "My Gun 1/1" and "NO.175005", which stay the same in each language.
    std::set<std::string> allowed{"My", "Gun", "NO"};
    allowed.insert(SaveData::Instance()->PlayerName());
    // Names are split as the labels are, because the search compares single words: "Scout Rifle"
    // allows both "Scout" and "Rifle".
    for (const auto &w : game::MyData::myweapondatas) {
        std::regex word("[A-Za-z]+");
        for (auto it = std::sregex_iterator(w.name.begin(), w.name.end(), word); it != std::sregex_iterator(); ++it)
            allowed.insert(it->str());
    }
    std::set<std::string> found;
    engine::GameObject *root = engine::GameObject::Find("DontDestroy");
    // Asks for two letters or more, so that a lone letter, like the unit in "60s", does not count
    // as a word.
    const std::regex word("[A-Za-z]{2,}");
    for (engine::Text *text : root->GetComponentsInChildren<engine::Text>()) {
        if (InDeveloperOverlay(*text))
            continue; // the service debug menu is in development builds only and speaks English there
        const std::string &s = text->text();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), word); it != std::sregex_iterator(); ++it) {
            // A label that contains the player's name is passed over whole. The name is allowed as
            // one string, which a name with digits or signs in it would not match once the pattern
            // has cut it into words.
            if (!allowed.count(it->str()) && s.find(SaveData::Instance()->PlayerName()) == std::string::npos)
                found.insert(it->str() + " (" + text->gameObject().name() + ")");
        }
    }
    return found;
}

TEST_F(MenuRun, TheLanguageDropdownRelocalisesEveryLabelInactiveOnesIncluded) {
    // Looks for a label that is inactive now, and passes true below because a search of active
    // objects would miss it. It is found before the language changes and read after each change,
    // without its page being opened.
    engine::Text *inactive = nullptr;
    for (game::mTextAdd *label :
         engine::GameObject::Find("DontDestroy")->GetComponentsInChildren<game::mTextAdd>(true)) {
        if (label->m_key == "1004" && !label->gameObject().activeInHierarchy())
            inactive = label->GetComponent<engine::Text>();
    }
    ASSERT_NE(inactive, nullptr) << "the trophy page's heading is on an inactive page";
    struct Case {
        int entry, code;
        const char *trophies;
    };
    // `entry` is the position tapped in the list and `code` the number the record must then hold;
    // the two differ, as entry 1 stores code 6.
    for (const Case &c : {Case{5, 23, "트로피"}, Case{1, 6, "奖杯"}, Case{0, 1, "الجوائز"}}) {
        ASSERT_TRUE(ChooseLanguage(c.entry));
        EXPECT_EQ(SaveData::Instance()->language(), c.code);
        EXPECT_EQ(inactive->text(), c.trophies);
        // The search for English words covers these two codes, the languages in which the panel of
        // a won stage is checked as well. The stage tab is tapped first so that the home screen is
        // searched and not the settings page.
        if (c.code == 6 || c.code == 1) {
            ASSERT_TRUE(TapAndWait(ui->btn_Stage.Get()));
            EXPECT_EQ(EnglishWordsShown(), std::set<std::string>{}) << "home screen, language " << c.code;
        }
    }
}

// Adds a parameter to the launched game of MenuRun. The value is an entry of the language list,
// not a language code: 0 picks Arabic and 1 Chinese.
class WinPanelLanguage : public MenuRun, public ::testing::WithParamInterface<int> {};

TEST_P(WinPanelLanguage, TheWonStagesPanelShowsNoEnglishWord) {
    // The language is chosen before the stage is played, so the panel is opened with it already in
    // force.
    ASSERT_TRUE(ChooseLanguage(GetParam()));
    ASSERT_TRUE(TapAndWait(ui->btn_Stage.Get()));
    ASSERT_TRUE(TapAndWait(game::StagePanel::Current()->btn_Play.Get(), 1.1));
    // Plays the stage through to its end. A loss would leave no win panel to read, so the state is
    // asserted first, with the account of the run as the message.
    const e2e::StageEnd end = me->PlayStage();
    ASSERT_EQ(end.state, game::GameState::Success) << end.story;
    run->Seconds(3.0);
    ASSERT_NE(e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel), nullptr);
    EXPECT_EQ(EnglishWordsShown(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ArabicAndChinese, WinPanelLanguage, ::testing::Values(0, 1));

TEST_F(MenuRun, TheRatingPromptOpensTheStorePageAndThenPaysTwoThousand) {
    // The list of opened addresses outlives a single run, so it is emptied before exactly one
    // entry is expected.
    engine::UrlOpener::ClearOpenedUrls();
    // Called directly, so the test does not depend on when the game decides to ask for a rating.
    ui->ShowRate();
    run->Seconds(0.5);
    auto *rate = e2e::Shown<game::RatePanel>(game::UIPanelType::RatePanel);
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(TapAndWait(rate->btn_Yes.Get()));
    ASSERT_EQ(engine::UrlOpener::OpenedUrls().size(), 1u);
    EXPECT_EQ(engine::UrlOpener::OpenedUrls()[0], game::RatePanel::StorePage());
    // With a start position of 0, rfind can match at the beginning only, which makes this a test
    // of the prefix.
    EXPECT_EQ(engine::UrlOpener::OpenedUrls()[0].rfind("https://", 0), 0u);
    EXPECT_TRUE(SaveData::Instance()->RatedGame());
    // Read after the first button, so that the 2000 must come from the second one; opening the
    // store page pays nothing by itself.
    const int before = SaveData::Instance()->Money();
    ASSERT_TRUE(TapAndWait(rate->btn_Get.Get()));
    EXPECT_EQ(SaveData::Instance()->Money(), before + 2000);
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
}

TEST_F(MenuRun, ASavedCountryOutsideTheFlagsShowsFlagZeroAndNoMarkerWithoutRewritingIt) {
    // Capturing starts before the country is set, because the header reports the bad value at once
    // and the picker when it opens, and both lines are counted at the end.
    engine::LogCapture log;
    // Beyond the end of the flag list. The header is checked on the next line without a frame in
    // between, so the setter itself must update it.
    SaveData::Instance()->Country(99);
    EXPECT_EQ(ui->image_Country->sprite.texture, ui->list_County[0].texture);
    ASSERT_TRUE(TapAndWait(ui->btn_PlayerInfo.Get()));
    auto *profile = e2e::Shown<game::PlayerInfoPanel>(game::UIPanelType::PlayerInfoPanel);
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->tr_Selected->gameObject().activeSelf()) << "no marker";
    EXPECT_EQ(SaveData::Instance()->Country(), 99) << "the saved value stays";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u) << "one line for the header, one for the picker";
}

TEST_F(MenuRun, TheAirdropOffersWeaponTwoFromItsFirstOpeningAndGrantsItForAnAdvert) {
    ASSERT_TRUE(e2e::AdvertsLoaded(*run));
    game::ScriptedAdvert::Get().outcome = game::ScriptedAdvert::Outcome::Pay;
    ASSERT_TRUE(TapAndWait(ui->btn_Airdrop.Get()));
    auto *offer = e2e::Shown<game::RookiePanel>(game::UIPanelType::RookiePanel);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->WeaponIndex, 2);
    ASSERT_TRUE(offer->tempObj);
    // The preview is the weapon page's own model, child 2 for weapon 2, and not a copy. The offer
    // switches it on and must switch it off again when it closes, as checked further down.
    EXPECT_EQ(offer->tempObj.Get(), &Weapons().WeaponContent->transform().GetChild(2).gameObject());
    EXPECT_TRUE(offer->tempObj->activeSelf()) << "its preview model is shown";
    EXPECT_EQ(offer->text_Bullet->text(), "30");
    // The advert stands in for the price: the weapon joins the starter in the owned list and is
    // selected, as after a purchase.
    ASSERT_TRUE(TapAndWait(offer->btn_AdFree.Get()));
    EXPECT_EQ(SaveData::Instance()->List_WeaponGot().Items(), (std::vector<int>{0, 2}));
    EXPECT_EQ(SaveData::Instance()->nowSelectWeapon, 2);
    EXPECT_FALSE(ui->btn_Airdrop->activeSelf()) << "the airdrop is taken";
    EXPECT_FALSE(offer->tempObj->activeSelf());
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
}

TEST_F(MenuRun, IdleIncomeCollectedPastTheLargestAmountOfMoneyHoldsItThereWithOneLogLine) {
    // Adding 500 to this amount would pass the largest int by 400, and signed overflow is
    // undefined in C++, so the sum has to be held at the limit instead of being added blindly.
    SaveData::Instance()->Money(INT_MAX - 100);
    // Set before the panel opens, because the panel shows the amount it finds then.
    game::GameManager::Instance().OnlineRevenue = 500;
    ASSERT_TRUE(TapAndWait(ui->btn_OnlineRevenue.Get()));
    auto *idle = e2e::Shown<game::OnlineRevenuePanel>(game::UIPanelType::OnlineRevenuePanel);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text_Money->text(), "500");
    // Started after the panel is open, so that the one warning counted belongs to the collecting.
    engine::LogCapture log;
    // This button still collects the income as it stands; it does not give it up.
    ASSERT_TRUE(TapAndWait(idle->btn_No.Get()));
    EXPECT_EQ(SaveData::Instance()->Money(), INT_MAX);
    // Emptied even though 400 of the 500 did not fit, so the remainder cannot be collected a
    // second time.
    EXPECT_EQ(game::GameManager::Instance().OnlineRevenue, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(MenuRun, OffersDrawAWeaponNotOwnedAndTheLargestOneWhenEveryWeaponIsOwned) {
    SaveData &save = *SaveData::Instance();
    save.List_WeaponGot().Add(2);
    // The starter weapon 0 and the added 2 are left out, and the rest come in the order of their
    // ids.
    EXPECT_EQ(game::WeaponOfferPanel::NotOwnedWeapons(), (std::vector<int>{1, 3, 4, 5}));
    for (int id : {1, 3, 4, 5})
        save.List_WeaponGot().Add(id);
    // With nothing left to offer, the list falls back to the largest id instead of being empty, so
    // there is still a weapon to draw.
    EXPECT_EQ(game::WeaponOfferPanel::NotOwnedWeapons(), std::vector<int>{5});

    // The free-weapon offer outside a stage offers the largest weapon without the advert button; declining it
    // opens the failure panel.
    auto *offer = dynamic_cast<game::SuperWeaponPanel *>(
        game::UIManager::Instance().PushPanel(game::UIPanelType::SuperWeaponPanel));
    ASSERT_NE(offer, nullptr);
    run->Seconds(0.5);
    EXPECT_EQ(offer->WeaponIndex, 5);
    EXPECT_FALSE(offer->btn_AdFree->activeSelf());
    ASSERT_TRUE(TapAndWait(offer->btn_No.Get()));
    // Asked for as the common base type, because it matters only that the failure panel is up and
    // not what it holds.
    EXPECT_NE(e2e::Shown<game::UIBase>(game::UIPanelType::FailPanel), nullptr);
}

} // namespace
