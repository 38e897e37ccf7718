/*
 * Exercises the on-screen side of the debugging services: the tip overlay, the error texts shown
 * in it, the debug menu and the log viewer. The tests press the real buttons and read captions
 * back from the child objects, so they depend on the hierarchy as well as on the logic. Menu
 * entries are addressed by position, in the order the caption list below spells out. Their effects
 * are checked in the stored preferences, the log and the scripted advert SDK.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/services/ZDebug.h"
#include "game/services/ZDebugView.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using servicestest::ServicesTest;
using ZK::ZDebug;
using ZK::ZError;
using ZK::ZErrorCode;

class DebugMenuTest : public ServicesTest {
  protected:
    void TearDown() override {
        engine::Application::SetSystemLanguage(std::nullopt);
        ServicesTest::TearDown();
    }
    // Returns -1 when there is no overlay, so a missing overlay cannot be taken for one that
    // exists but is faded out at 0.
    static float TipAlpha() {
        engine::GameObject *overlay = engine::GameObject::Find("TipsManager");
        if (!overlay)
            return -1;
        return overlay->transform().GetChild(0).gameObject().GetComponent<engine::CanvasGroup>()->alpha;
    }
    // Unlike TipAlpha this does not check for the overlay, so call it once the services have
    // started and created it.
    static std::string TipText() {
        engine::GameObject *overlay = engine::GameObject::Find("TipsManager");
        return overlay->transform().GetChild(0).GetChild(0).gameObject().GetComponent<engine::Text>()->text();
    }
    // Captions come from the text object under each button, in entry order, so an index here
    // matches the same index in EntryButtons.
    static std::vector<std::string> Labels(ZK::ZDebugView &view) {
        std::vector<std::string> out;
        for (const auto &b : view.EntryButtons())
            out.push_back(b.button->transform().GetChild(0).gameObject().GetComponent<engine::Text>()->text());
        return out;
    }
};

TEST_F(DebugMenuTest, ATipShowsForTwoSecondsFromItsOwnStart) {
    testsupport::StartServices();
    EXPECT_FLOAT_EQ(TipAlpha(), 0.f);
    engine::LogCapture log;
    ZDebug::ShowTip("first");
    EXPECT_TRUE(log.Contains("ShowTip:first"));
    EXPECT_FLOAT_EQ(TipAlpha(), 1.f);
    Seconds(1.5);
    ZDebug::ShowTip("second");
    EXPECT_EQ(TipText(), "second");
    // The first tip is now 2.5 s old and the second 1.0 s. If the first tip's two-second timer
    // were still running it would already have hidden the second. The next 1.2 s bring the second
    // to 2.2 s.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(TipAlpha(), 1.f) << "the second tip's own 2 s";
    Seconds(1.2);
    EXPECT_FLOAT_EQ(TipAlpha(), 0.f);
}

TEST_F(DebugMenuTest, ErrorTextsFollowTheLanguageChosenAtTheFirstUse) {
    struct Case {
        engine::SystemLanguage language;
        ZErrorCode code;
        std::string text;
    };
    // Simplified Chinese has its own texts, while Traditional Chinese gets the English ones. Stub
    // has no text of its own and shows the unknown-error text, but its code name is still printed.
    const std::vector<Case> cases{
        {engine::SystemLanguage::ChineseSimplified, ZErrorCode::AdNotReady, "广告没有准备好 (AdNotReady x)"},
        {engine::SystemLanguage::ChineseSimplified, ZErrorCode::Stub, "未知错误 (Stub x)"},
        {engine::SystemLanguage::ChineseTraditional, ZErrorCode::AdShowFail, "Ad show fail (AdShowFail x)"},
        {engine::SystemLanguage::English, ZErrorCode::Unknown, "Unknown error (Unknown x)"},
    };
    for (const Case &c : cases) {
        // The language is fixed at the first error text, so without this reset the first case's
        // Chinese would answer for the English cases too.
        ZError::ResetForTests();
        engine::Application::SetSystemLanguage(c.language);
        ZError error = ZError::From(c.code);
        error.AddExtra("x").AddDebug("Rewarded", "rv", "RV");
        EXPECT_EQ(error.GetText(), c.text + "\n=>(" + ZK::ToString(c.code) + " | Rewarded rv RV)<=");
    }
    // Switched without a reset on purpose: the language taken by the last case, English, has to
    // remain in force.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::ChineseSimplified);
    EXPECT_EQ(ZError::From(ZErrorCode::AdNotReady).GetText().substr(0, 12), "Ad not ready") << "kept for the process";
    EXPECT_EQ(ZError::From(ZErrorCode::Unknown).GetText().find("( "), std::string::npos);
    EXPECT_NE(ZError::From(ZErrorCode::Unknown).GetText().find("(Unknown )"), std::string::npos)
        << "a blank before the parenthesis without extra text";
}

TEST_F(DebugMenuTest, TheDebugMenuListsItsEntriesAndTheSwitchesWriteTheirOwnFlags) {
    testsupport::StartServices();
    ZK::ZDebugView *view = ZDebug::View();
    ASSERT_NE(view, nullptr) << "every development build has the menu";
    EXPECT_FALSE(view->_Content->activeSelf());
    EXPECT_EQ(view->_biName->text(), "wildshot");
    view->_BtnDebug->onClick.Invoke();
    EXPECT_TRUE(view->_Content->activeSelf());
    // The last two captions carry the current value of their flag and change when pressed; the
    // others start as fixed text.
    EXPECT_EQ(Labels(*view), (std::vector<std::string>{"日志开关", "清空存档", "设备id", "广告测试切换",
                                                       "插屏免广告:False", "激励免广告:False"}));
    ZDebug::RegistDebugMenu({ZDebug::DebugMenu{"late", false, ZDebug::DebugMenuType::Switch, nullptr, ""}});
    // The buttons were built by the first press, so pressing again does not add one for the late
    // entry.
    view->_BtnDebug->onClick.Invoke();
    view->_BtnDebug->onClick.Invoke();
    EXPECT_EQ(view->EntryButtons().size(), 6u) << "an entry registered after the first press gets no button";

    // Entry 4 is the interstitial pass and entry 5 the rewarded pass. Checking that the other key
    // is still absent shows that the two switches do not share a flag.
    view->EntryButtons()[4].button->onClick.Invoke();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ZSDKAd_IsIVPass"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ZSDKAd_IsRVPass"));
    EXPECT_EQ(Labels(*view)[4], "插屏免广告:True");
    view->EntryButtons()[5].button->onClick.Invoke();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ZSDKAd_IsRVPass"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ZSDKAd_IsIVPass"), 1);

    view->EntryButtons()[3].button->onClick.Invoke();
    EXPECT_EQ(Ads().debuggerOpened, 1);

    engine::LogCapture log;
    view->EntryButtons()[2].button->onClick.Invoke();
    // The same indented JSON must appear in the log and replace the entry's own caption.
    const std::string ids = game::SDK::Instance->AttrMgr->DeviceId.ToJson(4);
    EXPECT_EQ(Labels(*view)[2], ids);
    EXPECT_TRUE(log.Contains(ids));

    // Entry 1 clears the saved preferences: the flag set above and the stored device id both
    // disappear.
    view->EntryButtons()[1].button->onClick.Invoke();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ZSDKAd_IsIVPass"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PLAYERPREFS_DEVICEID"));
}

TEST_F(DebugMenuTest, TheLogViewerIsFoundOrMadeOnceAndClosesWithItsMask) {
    testsupport::StartServices();
    ZK::ZDebugView *view = ZDebug::View();
    ASSERT_NE(view, nullptr);
    // Opening the menu creates the entry buttons, so this has to come before entry 0 is used.
    view->OnClickDebug();
    view->EntryButtons()[0].button->onClick.Invoke();
    ZK::Reporter *reporter = view->reporter();
    ASSERT_NE(reporter, nullptr);
    // Logged once the viewer exists, so finding it in Lines shows that the viewer picks up new
    // messages.
    engine::Debug::Log("a line for the viewer");
    EXPECT_TRUE(reporter->IsOpen());
    EXPECT_TRUE(view->_Mask->activeSelf());
    EXPECT_NE(engine::GameObject::Find("Sacrificial Lamb"), nullptr);
    const auto lines = reporter->Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "a line for the viewer"), lines.end());
    // The viewer's own button also takes the menu's mask down; a mask left active would stay over
    // the screen. The viewer object itself survives, as the pointer comparison at the end shows.
    reporter->closeButton->onClick.Invoke();
    EXPECT_FALSE(reporter->IsOpen());
    EXPECT_FALSE(view->_Mask->activeSelf());
    view->EntryButtons()[0].button->onClick.Invoke();
    EXPECT_EQ(view->reporter(), reporter) << "the same viewer again";
}

} // namespace
