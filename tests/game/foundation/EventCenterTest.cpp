/*
 * Tests EventCenter, a static table from event codes to listener lists. The first listener added
 * for a code fixes its argument types, and later adds, removals and broadcasts must agree with
 * them. Listeners are told apart by the object and method, or object and name, given to
 * MakeCallBack. As the table is shared by the whole process, the fixture empties it before and
 * after a test.
 */
#include <gtest/gtest.h>

#include "game/foundation/core/EventCenter.h"

using game::CallBack;
using game::EventCenter;
using game::EventCenterException;
using game::EventTypeEnum;
using game::MakeCallBack;

namespace {

struct Listener {
    std::vector<int> got;
    // OnNone adds 1 and OnOther adds 100, so a single total shows how often each of them ran.
    int calls = 0;
    void OnScore(int v) { got.push_back(v); }
    void OnNone() { ++calls; }
    void OnOther() { calls += 100; }
};

class EventCenterTest : public ::testing::Test {
  protected:
    void SetUp() override { EventCenter::ClearForTests(); }
    void TearDown() override { EventCenter::ClearForTests(); }
};

// Returns a marker when nothing is thrown, so a missing exception fails the text comparison.
// Exceptions of other types pass through to the test framework.
std::string MessageOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const EventCenterException &e) {
        return e.what();
    }
    return "<no exception>";
}

TEST_F(EventCenterTest, BroadcastWithoutListenersDoesNothing) {
    EXPECT_NO_THROW(EventCenter::Broadcast(EventTypeEnum::AdRefreshTrophy));
    EXPECT_NO_THROW(EventCenter::Broadcast(EventTypeEnum::InitializeAD));
    // Arguments are checked against registered listeners; with none there is nothing to disagree
    // with.
    EXPECT_NO_THROW(EventCenter::Broadcast(EventTypeEnum::AddScore, 1, 2));
}

TEST_F(EventCenterTest, FixedErrorTexts) {
    Listener l;
    // This add settles AddScore on a single int, and the three AddScore errors below depend on it.
    EventCenter::AddListener(EventTypeEnum::AddScore, MakeCallBack(&l, &Listener::OnScore));
    EXPECT_EQ(MessageOf([] { EventCenter::Broadcast(EventTypeEnum::AddScore, 1, 2); }),
              "广播事件错误：事件AddScore对应委托具有不同的类型");
    EXPECT_EQ(
        MessageOf([&] { EventCenter::AddListener(EventTypeEnum::AddScore, MakeCallBack(&l, &Listener::OnNone)); }),
        "尝试为事件AddScore添加不同类型的委托，当前事件所对应的委托是CallBack<int>，要添加的委托类型为CallBack");
    EXPECT_EQ(
        MessageOf([&] { EventCenter::RemoveListener(EventTypeEnum::AddScore, MakeCallBack(&l, &Listener::OnNone)); }),
        "移除监听错误：尝试为事件AddScore移除不同类型的委托，当前委托类型为CallBack<int>，要移除的委托类型为CallBack");
    EXPECT_EQ(
        MessageOf([&] { EventCenter::RemoveListener(EventTypeEnum::ShowTips, MakeCallBack(&l, &Listener::OnNone)); }),
        "移除监听错误：没有事件码ShowTips");
}

TEST_F(EventCenterTest, RemovingTheOnlyListenerDeletesTheEntry) {
    Listener l;
    auto cb = MakeCallBack(&l, &Listener::OnNone);
    EventCenter::AddListener(EventTypeEnum::ShowTips, cb);
    // The stored callback goes, and so does the entry for the code. That is why a second removal
    // reports an unknown code instead of passing quietly.
    EventCenter::RemoveListener(EventTypeEnum::ShowTips, cb);
    EXPECT_FALSE(EventCenter::HasEntry(EventTypeEnum::ShowTips));
    EXPECT_EQ(MessageOf([&] { EventCenter::RemoveListener(EventTypeEnum::ShowTips, cb); }),
              "移除监听错误：没有事件码ShowTips");
    // With the entry gone, another signature may take the code.
    EXPECT_NO_THROW(EventCenter::AddListener(EventTypeEnum::ShowTips, MakeCallBack(&l, &Listener::OnScore)));
}

TEST_F(EventCenterTest, AddedTwiceRunsTwiceAndRemovalTakesTheLast) {
    Listener l;
    EventCenter::AddListener(EventTypeEnum::AdRespawn, MakeCallBack(&l, &Listener::OnNone));
    EventCenter::AddListener(EventTypeEnum::AdRespawn, MakeCallBack(&l, &Listener::OnOther));
    EventCenter::AddListener(EventTypeEnum::AdRespawn, MakeCallBack(&l, &Listener::OnNone));
    EventCenter::Broadcast(EventTypeEnum::AdRespawn);
    // Two runs of OnNone and one of OnOther: 1 + 100 + 1 = 102.
    EXPECT_EQ(l.calls, 102);
    // A newly made callback finds the stored one, because matching goes by object and method and
    // not by the callback instance.
    EventCenter::RemoveListener(EventTypeEnum::AdRespawn, MakeCallBack(&l, &Listener::OnNone));
    Listener stranger;
    // Same method on another object: no match, and no error either, since the code is known and
    // the types agree.
    EventCenter::RemoveListener(EventTypeEnum::AdRespawn, MakeCallBack(&stranger, &Listener::OnNone));
    EXPECT_EQ(EventCenter::ListenerCount(EventTypeEnum::AdRespawn), 2u) << "an unknown listener changes nothing";
    l.calls = 0;
    EventCenter::Broadcast(EventTypeEnum::AdRespawn);
    // One OnNone is left beside OnOther: 1 + 100 = 101.
    EXPECT_EQ(l.calls, 101);
}

TEST_F(EventCenterTest, BroadcastRunsOverTheListAsItStoodAndAThrowStopsIt) {
    std::vector<std::string> order;
    auto second = MakeCallBack<std::string>(&order, "second", [&](std::string s) { order.push_back("2" + s); });
    // While running, this listener removes the second one and adds a third. The broadcast under
    // way is unaffected: "2a" still appears and "late" does not.
    auto first = MakeCallBack<std::string>(&order, "first", [&](std::string s) {
        order.push_back("1" + s);
        EventCenter::RemoveListener(EventTypeEnum::ShowTips, second);
        EventCenter::AddListener(EventTypeEnum::ShowTips, MakeCallBack<std::string>(&order, "late", [&](std::string) {
                                     order.push_back("late");
                                 }));
    });
    EventCenter::AddListener(EventTypeEnum::ShowTips, first);
    EventCenter::AddListener(EventTypeEnum::ShowTips, second);
    EventCenter::Broadcast(EventTypeEnum::ShowTips, std::string("a"));
    EXPECT_EQ(order, (std::vector<std::string>{"1a", "2a"}));

    // Empties the table again so that the lists changed above play no part in the next check.
    EventCenter::ClearForTests();
    int after = 0;
    EventCenter::AddListener(EventTypeEnum::AdFreeMoney,
                             MakeCallBack<>(&after, "throws", [] { throw std::runtime_error("boom"); }));
    EventCenter::AddListener(EventTypeEnum::AdFreeMoney, MakeCallBack<>(&after, "after", [&] { ++after; }));
    // The exception leaves Broadcast uncaught, so listeners behind the one that threw are not
    // reached and the counter stays at 0.
    EXPECT_THROW(EventCenter::Broadcast(EventTypeEnum::AdFreeMoney), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST_F(EventCenterTest, ListenerOfADestroyedObjectIsSkipped) {
    // A stand-alone life flag takes the place of a real engine object here; clearing alive has the
    // same effect on the listener as destroying its owner.
    auto life = std::make_shared<engine::ObjectLife>();
    int calls = 0;
    EventCenter::AddListener(EventTypeEnum::AddScore, MakeCallBack<int>(
                                                          &calls, "dead", [&](int) { ++calls; }, life));
    life->alive = false;
    EventCenter::Broadcast(EventTypeEnum::AddScore, 5);
    EXPECT_EQ(calls, 0);
    // The dead listener no longer holds the code's signature.
    EXPECT_NO_THROW(EventCenter::AddListener(EventTypeEnum::AddScore, MakeCallBack<>(&calls, "none", [] {})));
}

} // namespace
