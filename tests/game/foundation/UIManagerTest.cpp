/*
 * Exercises the panel stack, the toast and the self-closing spinner by stepping engine frames and
 * reading back scales, positions, colours and recorded calls. Stack tests push and pop panels from
 * fixture templates whose component notes each callback, so the order of enter, pause, resume and
 * exit can be compared as a list. Closed panels are kept and reused, which is why the tests hold
 * on to pointers after a pop. The toast runs in real time, while the panel pop and the spinner's
 * wait follow game time, so the tests change the time scale to tell them apart.
 */
#include "game/foundation/panels/UIManager.h"

#include <string>
#include <vector>

#include "FoundationTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/panels/JuHuaPanel.h"
#include "game/foundation/panels/TipsPanel.h"
#include "game/foundation/panels/UIEventListener.h"

namespace game {
namespace {

/// Records the stack's calls as "<kind>:<slot>".
class RecordingPanel : public UIBase {
  public:
    // Shared by all panels so that calls on different panels stay in one order. It outlives a
    // test, so SetUp must clear it.
    static inline std::vector<std::string> calls;
    int updates = 0;
    void OnEnter() override {
        Note("Enter");
        UIBase::OnEnter();
    }
    // Pause and resume are only noted, whereas enter and exit also run the base class, whose
    // effects the scale checks can then observe.
    void OnPause() override { Note("Pause"); }
    void OnResume() override { Note("Resume"); }
    void OnExit() override {
        Note("Exit");
        UIBase::OnExit();
    }
    void AutoPopEvent() override { Note("AutoPopEvent"); }
    void Update() override { ++updates; }

  private:
    // Four letters are enough to tell the two fixture panels apart: "RankPanel(Clone)" becomes
    // "Rank" and "RatePanel(Clone)" becomes "Rate".
    void Note(const char *slot) { calls.push_back(gameObject().name().substr(0, 4) + ":" + slot); }
};

class UIManagerTest : public testing::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // Must come before the first push, since the tests expect panels made from the fixture
        // templates to carry this component.
        engine::ComponentRegistry::Register<RecordingPanel>("RecordingPanel");
        engine::Resources::SetRoot(WILDSHOT_TEST_DIR "/fixtures");
        RecordingPanel::calls.clear();
        popLayer = &MakeCanvas().transform();
    }
    UIManager &ui() { return UIManager::Instance(); }
    engine::Transform *popLayer = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(UIManagerTest, APopThatDoesNotNameTheTopIsIgnored) {
    ui().PushPanel(UIPanelType::RankPanel);
    ui().PushPanel(UIPanelType::RatePanel);
    ui().PopPanel("RankPanel(Clone)");
    // The list ends at Rate's enter: the pop that named the covered panel left no trace.
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Enter", "Rank:Pause", "Rate:Enter"}));
    ui().PopPanel("RatePanel(Clone)");
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Enter", "Rank:Pause", "Rate:Enter", "Rate:Exit", "Rank:Resume"}));
    ui().PopPanel("RatePanel(Clone)"); // no longer on top
    ui().PopPanel("RankPanel(Clone)");
    ui().PopPanel("RankPanel(Clone)"); // empty stack
    EXPECT_EQ(RecordingPanel::calls.back(), "Rank:Exit");
    EXPECT_TRUE(ui().panelStack.empty());
}

TEST_F(UIManagerTest, RemoveClosesAPanelWhereverItIsAndResumesOnlyWhenItWasInFront) {
    ui().PushPanel(UIPanelType::RankPanel);
    ui().PushPanel(UIPanelType::RatePanel);
    RecordingPanel::calls.clear();
    EXPECT_TRUE(ui().RemovePanel("RankPanel(Clone)")); // covered: closed, nothing uncovered
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Exit"}));
    ASSERT_EQ(ui().panelStack.size(), 1u);
    EXPECT_EQ(ui().panelStack.back()->gameObject().name(), "RatePanel(Clone)");
    EXPECT_FALSE(ui().RemovePanel("RankPanel(Clone)"));

    ui().PushPanel(UIPanelType::RankPanel);
    RecordingPanel::calls.clear();
    EXPECT_TRUE(ui().RemovePanel("RankPanel(Clone)")); // in front: the panel below comes back
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Exit", "Rate:Resume"}));
    EXPECT_TRUE(ui().RemovePanel("RatePanel(Clone)"));
    EXPECT_TRUE(ui().panelStack.empty());
    EXPECT_FALSE(ui().RemovePanel("RatePanel(Clone)"));
}

TEST_F(UIManagerTest, PushingTheTopKindAgainStacksItTwice) {
    UIBase *rank = ui().PushPanel(UIPanelType::RankPanel);
    // The panel is reused, so one object fills two stack entries. It is paused as the old top and
    // then entered as the new one, and it takes two pops to empty the stack.
    EXPECT_EQ(ui().PushPanel(UIPanelType::RankPanel), rank);
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Enter", "Rank:Pause", "Rank:Enter"}));
    ui().PopPanel("RankPanel(Clone)");
    EXPECT_EQ(ui().panelStack.size(), 1u);
    ui().PopPanel("RankPanel(Clone)");
    EXPECT_TRUE(ui().panelStack.empty());
}

TEST_F(UIManagerTest, PanelsAreMadeOnceUnderThePopLayerAndHiddenByScale) {
    // Looking up a panel that was never pushed gives null and must not create it; the search by
    // name confirms that nothing was made.
    EXPECT_EQ(ui().GetUI(UIPanelType::RankPanel), nullptr);
    EXPECT_EQ(engine::GameObject::Find("RankPanel(Clone)"), nullptr);

    auto *rank = static_cast<RecordingPanel *>(ui().PushPanel(UIPanelType::RankPanel));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->transform().parent(), popLayer);
    EXPECT_EQ(rank->gameObject().name(), "RankPanel(Clone)");
    RunRealSeconds(0.3);
    // Opening animates a node two levels down, while closing sets the scale of the panel's own
    // transform to 0. The two checks therefore read different nodes.
    EXPECT_FLOAT_EQ(rank->transform().GetChild(0).GetChild(0).localScale().x, 1.f);

    ui().PopPanel("RankPanel(Clone)");
    RunRealSeconds(0.3);
    EXPECT_FLOAT_EQ(rank->transform().localScale().x, 0.f);
    // Hiding does not deactivate the object, so its Update goes on being called. Code in a panel's
    // Update must expect to run while the panel is closed.
    EXPECT_TRUE(rank->gameObject().activeSelf());
    const int updates = rank->updates;
    RunRealSeconds(0.1);
    EXPECT_GT(rank->updates, updates); // hidden, still running

    EXPECT_EQ(ui().PushPanel(UIPanelType::RankPanel), rank);
    // One child after two pushes shows that the second push reused the first panel.
    EXPECT_EQ(popLayer->childCount(), 1);
}

TEST_F(UIManagerTest, PopAnimationRunsInGameTime) {
    auto *rank = ui().PushPanel(UIPanelType::RankPanel);
    engine::Time::SetTimeScale(0.1f);
    RunRealSeconds(0.5); // a quarter of the pop at a tenth of the speed
    EXPECT_LT(rank->transform().GetChild(0).GetChild(0).localScale().x, 0.9f);
    // In all 2.1 real seconds at a scale of 0.1 make 0.21 s of game time, just past the 0.2 s pop.
    RunRealSeconds(1.6);
    EXPECT_FLOAT_EQ(rank->transform().GetChild(0).GetChild(0).localScale().x, 1.f);
}

TEST_F(UIManagerTest, AutoPopOnAPanelNotOnTopClosesNothingButRunsItsEvent) {
    auto *rank = ui().PushPanel(UIPanelType::RankPanel);
    ui().PushPanel(UIPanelType::RatePanel);
    // The first child of the panel is the backdrop, and a click on it asks the panel to close.
    engine::GameObject &backdrop = rank->transform().GetChild(0).gameObject();
    UIEventListener::GET(backdrop).OnClick.Invoke(backdrop);
    EXPECT_EQ(RecordingPanel::calls.back(), "Rank:AutoPopEvent");
    EXPECT_EQ(ui().panelStack.size(), 2u);

    ui().PopPanel("RatePanel(Clone)");
    UIEventListener::GET(backdrop).OnClick.Invoke(backdrop);
    // The first click came while Rate covered Rank and gave only the event. The second finds Rank
    // on top, so the exit runs first and the event follows it.
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Enter", "Rank:Pause", "Rate:Enter", "Rank:AutoPopEvent", "Rate:Exit",
                                            "Rank:Resume", "Rank:Exit", "Rank:AutoPopEvent"}));
}

TEST_F(UIManagerTest, AKindWithoutATemplateIsReportedAndLeavesTheStackAlone) {
    ui().PushPanel(UIPanelType::RankPanel);
    engine::LogCapture log;
    EXPECT_EQ(ui().PushPanel(UIPanelType::ShopPanel), nullptr);
    EXPECT_TRUE(log.Contains("UIManager: no panel template \"Prefabs/UI/ShopPanel\""));
    // Rank was not paused, so the template has to be found before the current top is touched.
    EXPECT_EQ(RecordingPanel::calls, (Calls{"Rank:Enter"}));
    EXPECT_EQ(ui().panelStack.size(), 1u);
}

/// The toast on the shipped template, in real time while game time runs at 0.1.
class TipsPanelTest : public testing::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        MakeCanvas();
        // Anything in the toast that followed game time would take ten times as long and miss the
        // checks below.
        engine::Time::SetTimeScale(0.1f);
    }
    // The text travels through a static field, so it must be set before the push. A second call
    // reuses the same toast, which lets the tests keep their first reference.
    TipsPanel &Show(const std::string &text) {
        TipsPanel::tipsStr = text;
        return *static_cast<TipsPanel *>(UIManager::Instance().PushTips(UIPanelType::TipsPanel));
    }
    static float Y(TipsPanel &t) { return static_cast<engine::RectTransform &>(t.transform()).anchoredPosition().y; }
};

TEST_F(TipsPanelTest, RisesForOneSecondThenFadesForHalfASecondInRealTime) {
    TipsPanel &toast = Show("hello");
    engine::Engine::StepFrame(1e-6); // Start places it
    EXPECT_NEAR(Y(toast), TipsPanel::kStartY, 0.5);
    EXPECT_EQ(toast.tipsText->text(), "hello");
    RunRealSeconds(1.0);
    EXPECT_NEAR(Y(toast), TipsPanel::kRestY, 0.5);
    EXPECT_NEAR(toast.tipsText->color.a, 1.f, 1e-3);
    RunRealSeconds(0.5);
    EXPECT_NEAR(Y(toast), TipsPanel::kEndY, 0.5);
    // A little over the 1.5 s total, so the end of the fade and the hiding have surely been
    // processed.
    RunRealSeconds(0.04);
    EXPECT_NEAR(toast.tipsText->color.a, 0.f, 1e-3);
    EXPECT_NEAR(toast.transform().Find("bg")->gameObject().GetComponent<engine::Graphic>()->color.a, 0.f, 1e-3);
    EXPECT_FLOAT_EQ(toast.transform().localScale().x, 0.f);
}

TEST_F(TipsPanelTest, AToastDuringTheFadeShowsItsFullTime) {
    TipsPanel &toast = Show("first");
    engine::Engine::StepFrame(1e-6);
    RunRealSeconds(1.2); // the first is fading
    Show("second");
    // Checked before any frame is stepped: showing the toast again restores full opacity by
    // itself.
    EXPECT_NEAR(toast.tipsText->color.a, 1.f, 1e-3);
    // The old fade had 0.3 s left. At 0.9 s the new rise is almost done, so the height must lie
    // just below the resting place and not beyond it.
    RunRealSeconds(0.9); // the old fade would have hidden it by now
    EXPECT_EQ(toast.tipsText->text(), "second");
    EXPECT_NEAR(toast.tipsText->color.a, 1.f, 1e-3);
    EXPECT_FLOAT_EQ(toast.transform().localScale().x, 1.f);
    EXPECT_LT(Y(toast), TipsPanel::kRestY + 1.f);
    EXPECT_GT(Y(toast), TipsPanel::kRestY - 10.f);
}

TEST_F(TipsPanelTest, ASecondToastRestartsTheRiseFromTheBottom) {
    TipsPanel &toast = Show("first");
    engine::Engine::StepFrame(1e-6);
    RunRealSeconds(0.3);
    Show("second");
    // The tiny step lets the restarted toast take its place without moving it noticeably.
    engine::Engine::StepFrame(1e-6);
    EXPECT_NEAR(Y(toast), TipsPanel::kStartY, 0.5);
    EXPECT_EQ(toast.tipsText->text(), "second");
}

} // namespace
} // namespace game

namespace game {
namespace {

class JuHuaPanelTest : public testing::FoundationTest {};

TEST_F(JuHuaPanelTest, SpinsEachFrameAndClosesItselfAfterSixSecondsOfGameTime) {
    auto tmpl = engine::Resources::Load<engine::GameObject>("Prefabs/UI/JuHuaPanel");
    ASSERT_TRUE(tmpl);
    auto &overlay = engine::Instantiate(*tmpl);
    auto *spinner = overlay.GetComponent<JuHuaPanel>();
    ASSERT_TRUE(spinner->JuHua);
    engine::Engine::StepFrames(10, 0.02);
    // Ten frames turn it by -20 degrees, which reads back as 340 because angles are reported from
    // 0 to 360.
    EXPECT_NEAR(spinner->JuHua->transform().localEulerAngles().z, 360.f - 20.f, 0.01); // -2 degrees a frame
    engine::Time::SetTimeScale(0.5f);
    // The ten frames used 0.2 s, and 11.5 s at half speed add 5.75, giving 5.95 s of game time,
    // still under 6. One more real second brings it to 6.45.
    RunRealSeconds(11.5);
    EXPECT_TRUE(overlay.activeSelf());
    RunRealSeconds(1.0);
    EXPECT_FALSE(overlay.activeSelf());

    overlay.SetActive(true); // shown again: the spinner starts upright and the wait starts over
    EXPECT_NEAR(spinner->JuHua->transform().localEulerAngles().z, 0.f, 0.01);
    spinner->CloseMySelf();
    EXPECT_FALSE(overlay.activeSelf());
}

} // namespace
} // namespace game
