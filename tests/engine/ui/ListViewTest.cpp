#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

constexpr int64_t kLevels = 2'147'483'640;
constexpr float kItemHeight = 200.0f;
constexpr float kViewHeight = 1000.0f;

// A vertical list 1000 high with 200-high entries, snapping entries onto its middle.
class ListViewTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({720, 1280});
        GameObject &root = GameObject::Create("UICanvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>().Refresh();
        GameObject &viewport = GameObject::Create("listView", &root.transform());
        viewport.AddComponent<RectTransform>().SetSizeDelta({600, kViewHeight});
        viewport.AddComponent<Image>();
        list = &viewport.AddComponent<ListView>();
        GameObject &cell = GameObject::Create("level", &viewport.transform());
        cell.AddComponent<RectTransform>().SetSizeDelta({600, kItemHeight});
        cell.AddComponent<Image>();
        list->itemTemplates.push_back({"", cell});
        list->onSnapFinished.AddListener([this](ListView &, ListViewItem &item) { snaps.push_back(item.itemIndex()); });
    }

    void InitLevels(int64_t count) {
        list->Init(count, [this](ListView &view, int64_t) -> ListViewItem * {
            ListViewItem *item = view.NewItem("level");
            if (item && item->firstUse())
                ++setUps;
            return item;
        });
    }
    int ObjectsMade() const {
        return static_cast<int>(list->content->GetComponentsInChildren<ListViewItem>(true).size());
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Engine::StepFrame(1.0 / 60);
    }
    std::vector<int64_t> ShownIndices() const {
        std::vector<int64_t> out;
        for (ListViewItem *item : list->shownItems())
            out.push_back(item->itemIndex());
        return out;
    }

    ListView *list = nullptr;
    int setUps = 0;
    std::vector<int64_t> snaps;
};

TEST_F(ListViewTest, KeepsOnlyVisibleEntriesAliveAcrossTwoBillionLevels) {
    InitLevels(kLevels);
    // Entry 0 starts on the snap point: entries 0 to 2 fill the lower half of the view.
    EXPECT_EQ(ShownIndices(), (std::vector<int64_t>{0, 1, 2}));

    // Straight to the far end (one past it is taken as the last entry) and back: a handful of objects, reused.
    list->MoveToItemIndex(kLevels + 10);
    list->FinishSnapImmediately();
    EXPECT_EQ(ShownIndices(), (std::vector<int64_t>{kLevels - 3, kLevels - 2, kLevels - 1}));
    EXPECT_EQ(snaps, (std::vector<int64_t>{kLevels - 1}));
    ListViewItem *last = list->ShownItemByIndex(kLevels - 1);
    ASSERT_NE(last, nullptr);
    // Exactly on the middle of the view, far down the list as it is.
    EXPECT_FLOAT_EQ(dynamic_cast<RectTransform &>(last->transform()).anchoredPosition().y, -kViewHeight / 2);
    EXPECT_FLOAT_EQ(last->distanceToSnapCenter(), 0.0f);

    for (int64_t index : {int64_t{1'000'000'007}, int64_t{5}, kLevels - 2}) {
        list->MoveToItemIndex(index, kViewHeight / 2 - kItemHeight / 2);
        list->FinishSnapImmediately();
        EXPECT_EQ(list->nearestItemIndex(), index);
    }
    EXPECT_LE(list->shownItemCount(), 6);
    EXPECT_LE(ObjectsMade(), 8);
    EXPECT_EQ(setUps, ObjectsMade()); // each object was set up once, on its first use
}

TEST_F(ListViewTest, DragSettlesOnTheNearestEntryOrTheSnapTarget) {
    InitLevels(kLevels);
    int begins = 0;
    list->onBeginDrag.AddListener([&] { ++begins; });
    PointerEventData drag;
    list->OnBeginDrag(drag);
    drag.delta = {0, 250}; // pulled up by 1.25 entries
    list->OnDrag(drag);
    list->OnEndDrag(drag);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(list->nearestItemIndex(), 1);
    RunFrames(120);
    EXPECT_EQ(snaps, (std::vector<int64_t>{1}));
    EXPECT_FALSE(list->snapping());
    list->UpdateSnapData();
    EXPECT_FLOAT_EQ(list->ShownItemByIndex(0)->distanceToSnapCenter(), -kItemHeight);
    EXPECT_FLOAT_EQ(list->ShownItemByIndex(1)->distanceToSnapCenter(), 0.0f);
    EXPECT_FLOAT_EQ(list->ShownItemByIndex(2)->distanceToSnapCenter(), kItemHeight);

    // A snap target set while resting glides the list there (as a leaderboard does after moving close to it).
    list->MoveToItemIndex(40);
    list->SetSnapTarget(90);
    RunFrames(300);
    EXPECT_EQ(snaps, (std::vector<int64_t>{1, 90}));
    EXPECT_EQ(list->nearestItemIndex(), 90);

    // A drag past the first entry gives less than it is pulled and springs back; with scrolling off the player
    // cannot drag at all.
    list->MoveToItemIndex(0, kViewHeight / 2 - kItemHeight / 2);
    list->FinishSnapImmediately();
    const double first = list->position();
    list->OnBeginDrag(drag);
    drag.delta = {0, -300};
    list->OnDrag(drag);
    list->OnEndDrag(drag);
    EXPECT_LT(list->position(), first);
    EXPECT_GT(list->position(), first - 300);
    RunFrames(120);
    EXPECT_EQ(list->position(), first);
    EXPECT_EQ(snaps.back(), 0);
    list->scrollingEnabled = false;
    list->OnBeginDrag(drag);
    list->OnDrag(drag);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(list->position(), first);
}

TEST_F(ListViewTest, MovesIgnoreNegativeIndexesAndClampPastTheEnd) {
    InitLevels(100);
    list->MoveToItemIndex(10, kViewHeight / 2 - kItemHeight / 2);
    const double at = list->position();
    list->MoveToItemIndex(-5);
    EXPECT_EQ(list->position(), at);
    list->FinishSnapImmediately();
    EXPECT_EQ(snaps, (std::vector<int64_t>{10}));
    list->MoveToItemIndex(1'000'000);
    list->FinishSnapImmediately();
    EXPECT_EQ(snaps.back(), 99);
    EXPECT_EQ(ShownIndices().back(), 99);

    // A provider that gives nothing for an entry leaves a gap there.
    list->Init(100, [](ListView &view, int64_t index) { return index == 1 ? nullptr : view.NewItem("level"); });
    EXPECT_EQ(ShownIndices(), (std::vector<int64_t>{0, 2}));
    EXPECT_EQ(list->NewItem("missing"), nullptr);
}

} // namespace
} // namespace engine
