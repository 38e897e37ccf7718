/*
 * Plays a one-second timeline on a banner and checks its tracks, events and clock. The fixture
 * builds the objects, the timeline writes their position, alpha and active state, and its two
 * events call handlers that append to a shared log. The single test runs in stages that build on
 * each other: the zero time scale and the log entries from early on still count at the end.
 */
#include "engine/ui/UiTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class UiTimelineTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject &root = GameObject::Create("UICanvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>().Refresh();
        banner = &GameObject::Create("Banner", &root.transform());
        rect = &banner->AddComponent<RectTransform>();
        group = &banner->AddComponent<CanvasGroup>();
        go = &GameObject::Create("Go", &banner->transform());
        go->AddComponent<RectTransform>();
        timeline = &banner->AddComponent<UiTimeline>();
        timeline->triggers = {"show"};
        timeline->useRealTime = true;
        // A track with an empty target acts on the banner that carries the timeline. Alpha and
        // Active use the first of a key's four numbers.
        timeline->tracks = {
            {{}, UiTimeline::Property::AnchoredPosition, {{0.0f, {0, 0, 0, 0}}, {1.0f, {100, 0, 0, 0}}}},
            {{}, UiTimeline::Property::Alpha, {{0.0f, {0, 0, 0, 0}}, {0.5f, {1, 0, 0, 0}}}},
            {Ref<GameObject>(go), UiTimeline::Property::Active, {{0.0f, {0, 0, 0, 0}}, {0.5f, {1, 0, 0, 0}}}},
        };
        timeline->events = {{0.5f, "OnHalf", "go", {}}, {1.0f, "OnEnd", "", {}}};
        calls.clear();
        timeline->RegisterMessage("OnHalf",
                                  [this](const MessageArg &arg) { calls.push_back("OnHalf:" + arg.AsString()); });
        timeline->RegisterMessage("OnEnd", [this](const MessageArg &) { calls.push_back("OnEnd"); });
    }

    static void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so 0.35 * 60 gives 21 frames
        // even if the float product lands just under 21.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            Engine::StepFrame(1.0 / 60);
    }

    GameObject *banner = nullptr;
    GameObject *go = nullptr;
    RectTransform *rect = nullptr;
    CanvasGroup *group = nullptr;
    UiTimeline *timeline = nullptr;
    std::vector<std::string> calls;
};

TEST_F(UiTimelineTest, TriggerRestartsFromTheStartAndEventsCallNamedMethods) {
    EXPECT_FALSE(timeline->Trigger("hide"));
    EXPECT_FALSE(timeline->isPlaying());
    // Real time: a stopped game clock does not hold it.
    Time::SetTimeScale(0.0f);
    EXPECT_EQ(UiTimeline::TriggerAll("show"), 1);
    // No frame has run yet: triggering applies the keys at time 0 at once.
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(group->alpha, 0.0f);

    Run(0.25f);
    // Values run linearly between keys: 0.25 s is a quarter of the way to 100, and half of the
    // alpha track's 0.5 s.
    EXPECT_NEAR(rect->anchoredPosition().x, 25.0f, 0.01f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.001f);
    Run(0.35f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"OnHalf:go"}));

    // Triggered again part way: everything starts over, and the half-way event comes again.
    EXPECT_TRUE(timeline->Trigger("show"));
    EXPECT_EQ(rect->anchoredPosition().x, 0.0f);
    EXPECT_FALSE(go->activeSelf());
    Run(1.2f);
    // The log is never cleared between runs, so the first OnHalf is from the run cut short at 0.6
    // s.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnHalf:go", "OnHalf:go", "OnEnd"}));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(rect->anchoredPosition().x, 100.0f);
    EXPECT_EQ(group->alpha, 1.0f);

    // In game time the same timeline waits for the clock.
    timeline->useRealTime = false;
    // The last run left x at 100, so reading 0 below shows both that Play rewinds and that the
    // time scale, still 0, holds it there.
    timeline->Play();
    Run(0.5f);
    EXPECT_EQ(rect->anchoredPosition().x, 0.0f);
}

} // namespace
} // namespace engine
