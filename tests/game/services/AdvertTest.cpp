/*
 * Drives rewarded videos, interstitials and their reloads through the advert manager against a
 * scripted mediation SDK. A test sets the script's fill and outcome, calls Start, requests a show
 * and then runs frames, since loads, rewards and closes are answered in later frames. Results are
 * read from the paid counter, the tracked advert events, the script's call counts and the tip
 * overlay. Fill switches that concern the first load have to be set before Start, because start-up
 * already requests the adverts.
 */
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/services/AdvertCard.h"
#include "game/services/SDK.h"
#include "game/services/ZDebug.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using servicestest::ServicesTest;
using Trail = std::vector<std::string>;

class AdvertTest : public ServicesTest {
  protected:
    // Null until Start runs; Mgr and Impl dereference it, so a test calls Start before either.
    game::SDK *root = nullptr;
    int paid = 0;
    void SetUp() override {
        ServicesTest::SetUp();
        // The tip texts compared below are the English ones, so the language is pinned before the
        // services start; TearDown returns it to the platform's own value.
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    }
    void TearDown() override {
        engine::Application::SetSystemLanguage(std::nullopt);
        ServicesTest::TearDown();
    }
    void Start() { root = &testsupport::StartServices(); }
    ZK::ZAdMgrEx &Mgr() { return *root->ADMgr; }
    ZK::ZAdImpl &Impl() { return *root->ADMgr->Impl(); }
    // The callback holds the fixture's this pointer, so several requests in one test add to the
    // same counter.
    std::function<void()> Pay() {
        return [this] { ++paid; };
    }
    // The placeholder text keeps a missing overlay apart from an overlay whose text is empty.
    static std::string Tip() { return ZK::ZDebug::Tips() ? ZK::ZDebug::Tips()->CurrentText() : "<no overlay>"; }
};

TEST_F(AdvertTest, ARewardedVideoThatIsReadyTracksAtOnceAndPaysOnItsReward) {
    Start();
    EXPECT_TRUE(Mgr().ShowRewarded(Pay(), "RV"));
    // Both entries exist before a frame has run: the show is tracked by the request itself, the
    // type=1 entry follows with the reward.
    EXPECT_EQ(AdvertTrail(), (Trail{"ad id=RV type=1", "ad_analysis id=RV name=RV_OK type=0"}));
    Frames(3);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(AdvertTrail().back(), "ad_analysis id=RV name=RV_OK type=1");
    EXPECT_EQ(Ads().Count("load RV"), 2) << "the unit loads again after its close";
}

TEST_F(AdvertTest, WithoutAVideoTheInterstitialShownInItsPlaceRewardsOnClose) {
    Ads().fillRewarded = false;
    Start();
    // The result speaks for the rewarded video alone: it is false although an interstitial opens
    // in its place and later pays the same callback.
    EXPECT_FALSE(Mgr().ShowRewarded(Pay(), "RV"));
    EXPECT_EQ(AdvertTrail(), (Trail{"ad_analysis id=RV name=RV_to_IV type=0", "ad_analysis id=RV name=RV_NoFill type=0",
                                    "noads id=RV type=1"}));
    EXPECT_EQ(paid, 0);
    Frames(3);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(AdvertTrail().back(), "ad_analysis id=RV name=RV_to_IV type=1");
    EXPECT_EQ(Ads().Count("show IV"), 1);
}

TEST_F(AdvertTest, WithNothingReadyTheNotReadyTipShowsAndNothingPays) {
    Ads().fillRewarded = false;
    Ads().fillInterstitial = false;
    Start();
    EXPECT_FALSE(Mgr().ShowRewarded(Pay(), "RV"));
    EXPECT_EQ(AdvertTrail(), (Trail{"ad_analysis id=RV name=RV_NoFill type=0", "noads id=RV type=1"}));
    // The blank before the first closing parenthesis is where extra text would go; this error
    // carries none. The second line names the interstitial, the last advert tried.
    EXPECT_EQ(Tip(), "Ad not ready (AdNotReady )\n=>(AdNotReady | Interstitial iv-unit-0001 RIV)<=");
    Frames(5);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdvertTest, AnInterstitialStartsATenSecondCooldownInRealTime) {
    Start();
    EXPECT_TRUE(Mgr().ShowInterstitial(Pay(), "IV"));
    EXPECT_EQ(AdvertTrail(), (Trail{"ad_analysis id=IV name=IV_OK type=0", "ad id=IV type=0"}));
    Frames(3);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Mgr().isIVCD);
    testsupport::ClearTrackedEvents();
    // At a scale of 0.1 the roughly 10 s waited below are about 1 s of game time, so a cooldown
    // counted in scaled time would still be running at the end.
    engine::Time::SetTimeScale(0.1f); // the cooldown runs in real time
    engine::LogCapture log;
    Frames(50, 0.1); // 5 s
    // During the cooldown a request still returns true and runs its callback, but no advert opens;
    // the show count of 1 further down confirms it.
    EXPECT_TRUE(Mgr().ShowInterstitial(Pay(), "IV"));
    EXPECT_EQ(paid, 2) << "the cooldown answers at once";
    EXPECT_TRUE(log.ContainsPart("插屏CD还剩下："));
    EXPECT_EQ(AdvertTrail(), (Trail{"ad_analysis id=IV name=IV_InCold type=1"}));
    // Another 5.2 s brings the wait to 10.2 s, just past the ten-second cooldown.
    Frames(52, 0.1);
    EXPECT_FALSE(Mgr().isIVCD);
    engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(Ads().Count("show IV"), 1);
    EXPECT_TRUE(Mgr().ShowInterstitial(Pay(), "IV"));
    EXPECT_EQ(Ads().Count("show IV"), 2);
}

TEST_F(AdvertTest, AnInterstitialWithNoFillStillRunsItsCallbackAndStartsTheCooldown) {
    Ads().fillInterstitial = false;
    Start();
    EXPECT_FALSE(Mgr().ShowInterstitial(Pay(), "IV"));
    // No frame has run yet, so the callback came from inside the failed request. Game flow waiting
    // on an interstitial therefore goes on without one.
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Mgr().isIVCD);
    EXPECT_EQ(AdvertTrail(), (Trail{"ad_analysis id=IV name=IV_OK type=1", "ad_analysis id=IV name=IV_NoFill type=0",
                                    "noads id=IV type=0"}));
}

TEST_F(AdvertTest, AShowFailureTipsReloadsAtOnceAndPaysNoRewardedCallback) {
    Start();
    Ads().outcome = game::ScriptedAdvert::Outcome::ShowFail;
    // True means the show was started; the failure arrives in a later frame and is reported by the
    // tip, not by this result.
    EXPECT_TRUE(Mgr().ShowRewarded(Pay(), "RV"));
    Frames(2);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Tip(), "Ad show fail (AdShowFail )\n=>(AdShowFail | Rewarded rv-unit-0001 RV)<=");
    EXPECT_EQ(Ads().Count("load RV"), 2);
    Frames(2);
    Ads().outcome = game::ScriptedAdvert::Outcome::Pay;
    // This advert does pay, but with a null callback. Had the failed request's callback been kept,
    // its reward would raise the counter here.
    Mgr().ShowRewarded(nullptr, "RV");
    Frames(3);
    EXPECT_EQ(paid, 0) << "the failed request's callback was cleared";
}

TEST_F(AdvertTest, ALoadFailureReloadsOnceTenSecondsLaterUnlessAnImmediateLoadComesFirst) {
    Ads().fillRewarded = false;
    Start();
    const std::string rv = "rv-unit-0001";
    EXPECT_TRUE(Impl().HasDelayedReload(rv));
    // The last argument selects the delayed load when true and the immediate one when false. A
    // second delayed request for the same unit is refused while one is waiting.
    EXPECT_FALSE(Impl().LoadAd(ZK::ZAdType::Rewarded, rv, true)) << "one delayed reload per unit";
    Seconds(9.5);
    EXPECT_EQ(Ads().Count("load RV"), 1);
    // 9.5 s + 0.7 s = 10.2 s, just over the ten-second delay.
    Seconds(0.7);
    EXPECT_EQ(Ads().Count("load RV"), 2);
    Frames(2); // fails again: a new delayed reload
    ASSERT_TRUE(Impl().HasDelayedReload(rv));
    Ads().fillRewarded = true;
    EXPECT_TRUE(Impl().LoadAd(ZK::ZAdType::Rewarded, rv, false));
    EXPECT_FALSE(Impl().HasDelayedReload(rv)) << "the immediate load cancels it";
    Frames(2);
    // Longer than the cancelled delay would have lasted: a timer that survived the immediate load
    // would make the count 4 instead of 3.
    Seconds(12);
    EXPECT_EQ(Ads().Count("load RV"), 3);
    EXPECT_TRUE(Impl().IsAdLoaded(ZK::ZAdType::Rewarded));
    EXPECT_TRUE(Impl().IsAdLoaded(ZK::ZAdType::Banner)) << "a banner always counts as loaded";
    EXPECT_FALSE(Impl().LoadAd(ZK::ZAdType::Banner, "banner-unit-0001", false));
}

TEST_F(AdvertTest, ALoadThatNeverAnswersIsAskedAgainAfterSixtySecondsOfRealTime) {
    Ads().answerLoads = false;
    Start();
    EXPECT_TRUE(Impl().IsLoading("rv-unit-0001"));
    // A unit with a load still unanswered refuses another, so without the timeout tested below a
    // lost answer would block that unit for good.
    EXPECT_FALSE(Impl().LoadAd(ZK::ZAdType::Rewarded, "rv-unit-0001", false));
    // With game time stopped, a timeout counted in scaled time would never fire. 595 frames of 0.1
    // s make 59.5 s, and ten more make 60.5 s.
    engine::Time::SetTimeScale(0.f);
    engine::LogCapture log;
    Frames(595, 0.1);
    EXPECT_EQ(Ads().Count("load RV"), 1);
    Frames(10, 0.1);
    EXPECT_EQ(Ads().Count("load RV"), 2);
    EXPECT_TRUE(log.ContainsPart("no answer to the load of rv-unit-0001"));
    engine::Time::SetTimeScale(1.f);
}

TEST_F(AdvertTest, ARewardRemovesTheUnitsTagSoItsCloseHasNone) {
    Start();
    engine::LogCapture log;
    Mgr().ShowRewarded(Pay(), "RV");
    Frames(3);
    // The tag passed to ShowRewarded is logged as adUserId. The reward takes it away, so the close
    // that follows logs an empty one.
    EXPECT_TRUE(
        log.Contains("OnAdPlatformEvent: adType:Rewarded, adEvent:AdReward, adUnitId:rv-unit-0001, adUserId:RV"));
    EXPECT_TRUE(log.Contains("OnAdPlatformEvent: adType:Rewarded, adEvent:AdClose, adUnitId:rv-unit-0001, adUserId:"));
}

// The consent the player gave reaches the mediation SDK; until a yes, adverts stay restrictive and no id goes out.
TEST_F(AdvertTest, TheSavedConsentSetsTheMediationFlags) {
    struct Case {
        int saved;
        bool consent, doNotSell, userIdSent;
    };
    // Both -1 and 0 give the restrictive flags and withhold the id, so 1 is the one saved value
    // here that counts as consent.
    for (const Case c : {Case{1, true, false, true}, Case{-1, false, true, false}, Case{0, false, true, false}}) {
        SCOPED_TRACE(c.saved);
        // Consent is applied while the services start, so each case resets the engine and
        // services, installs fresh save data and writes the answer before Start. The save pointer
        // is taken again because SetInstance has replaced the data.
        engine::Engine::Reset();
        testsupport::ResetServices();
        save = &game::SaveData::SetInstance(game::SaveData{});
        save->AllowUserConsent = c.saved;
        Start();
        EXPECT_TRUE(Ads().consentFlagsSet);
        EXPECT_EQ(Ads().hasUserConsent, c.consent);
        EXPECT_EQ(Ads().doNotSell, c.doNotSell);
        EXPECT_FALSE(Ads().ageRestrictedUser);
        EXPECT_EQ(Ads().userId, c.userIdSent ? "standin-adid-0001" : "");
    }
}

} // namespace

namespace {

// In a window the stand-in shows a card: closed after its countdown it pays, before it it does not.
TEST_F(AdvertTest, InAWindowTheAdvertIsACardThatPaysOnlyWhenWatchedToTheEnd) {
    Start();
    Ads().showCard = true;
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        paid = 0;
        ASSERT_TRUE(Mgr().ShowRewarded(Pay(), "RV"));
        Frames(2);
        auto *card = engine::GameObject::FindObjectOfType<game::AdvertCard>();
        ASSERT_NE(card, nullptr);
        // Two frames open the card without using up a whole second, so the countdown still shows
        // its full length.
        EXPECT_EQ(card->SecondsLeft(), game::AdvertCard::kSeconds);
        // 52 frames of 0.1 s are 5.2 s, enough to run the countdown out; the first pass skips them
        // and closes the card early.
        if (watched)
            Frames(52, 0.1);
        card->closeButton->onClick.Invoke();
        Frames(3);
        EXPECT_EQ(paid, watched ? 1 : 0);
        EXPECT_EQ(engine::GameObject::FindObjectOfType<game::AdvertCard>(), nullptr);
    }
}

} // namespace
