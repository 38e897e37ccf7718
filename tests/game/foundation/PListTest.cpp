/*
 * Checks a list that raises an event for each item inserted or deleted. A recorder subscribes to
 * both events, and the tests compare the item and index pairs it collected with the list's final
 * contents. It sees just the changes made after its construction, so it is set up before the calls
 * under test.
 */
#include <gtest/gtest.h>

#include "game/foundation/util/PList.h"

using game::PList;
using game::PListEventArgs;

namespace {

// Both handlers capture this, so a recorder must stay at its address for as long as the list can
// raise events.
struct Recorder {
    std::vector<std::pair<int, int>> inserts, deletes;
    explicit Recorder(PList<int> &list) {
        list.OnInsert.Add(
            [this](PList<int> &, const PListEventArgs<int> &e) { inserts.emplace_back(e.Item, e.Index); });
        list.OnDelete.Add(
            [this](PList<int> &, const PListEventArgs<int> &e) { deletes.emplace_back(e.Item, e.Index); });
    }
};

using Pairs = std::vector<std::pair<int, int>>;

TEST(PList, InsertEventsCarryTheNewPositions) {
    PList<int> list;
    Recorder rec(list);
    list.Add(7);
    list.AddRange({1, 2});
    list.AddRange({});
    list.Insert(0, 9);
    list.InsertRange(1, {5, 6});
    // Each pair keeps the index at the moment of insertion: 7 is reported at 0 although it ends at
    // 3.
    EXPECT_EQ(rec.inserts, (Pairs{{7, 0}, {1, 1}, {2, 2}, {9, 0}, {5, 1}, {6, 2}}));
    EXPECT_EQ(list.Items(), (std::vector<int>{9, 5, 6, 7, 1, 2}));
}

TEST(PList, DeleteEventsCarryTheOldPositions) {
    PList<int> list(std::vector<int>{10, 20, 30, 40});
    Recorder rec(list);
    list.RemoveRange(1, 2);
    EXPECT_EQ(list.Items(), (std::vector<int>{10, 40}));
    // Once 20 is gone, 30 slides down from index 2 to 1, so both report 1.
    EXPECT_EQ(rec.deletes, (Pairs{{20, 1}, {30, 1}}));
    list.Remove(99);
    EXPECT_EQ(rec.deletes.back(), (std::pair<int, int>{99, -1})) << "a missing item is still announced";
    EXPECT_EQ(list.Count(), 2);
    list.RemoveRange(0, 0);
    list.RemoveAt(1);
    EXPECT_EQ(rec.deletes.back(), (std::pair<int, int>{40, 1}));
    EXPECT_THROW(list.RemoveAt(5), std::out_of_range);
}

TEST(PList, CopiesKeepItemsButNotHandlers) {
    PList<int> list;
    Recorder rec(list);
    PList<int> other(std::vector<int>{1, 2, 3});
    list = other;
    EXPECT_TRUE(rec.inserts.empty()) << "filling the list raises nothing";
    list.Add(4);
    EXPECT_EQ(rec.inserts, (Pairs{{4, 3}})) << "the handlers stay on the assigned list";
    PList<int> copy = list;
    copy.Add(5);
    EXPECT_EQ(rec.inserts.size(), 1u);
}

} // namespace
