/*
 * Drives LogServerManager against a small HTTP server in the same process and compares what
 * arrives there with what the saved record holds. A test launches the manager through the fixture,
 * moves its own clock by hand along with engine frames, and waits until no post is in flight
 * before it reads the server. Two times run side by side: `now` stamps intervals and posts, while
 * stepped game time sets off the 60 s ticks. The server records on its own thread, so its posts
 * are read back as copies taken under a lock.
 */
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "game/services/LogServerManager.h"
#include "game/services/StageFacts.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using game::LogServerManager;
using game::TimeLogEntry;
using servicestest::ServicesTest;

// The maker's event server on the loopback: records every post and answers 500 to the first `failBatches` batches.
class EventServer {
  public:
    struct Post {
        std::string path, contentType, body;
    };
    // Atomic because the test sets it on its own thread while the server's handler counts it down.
    std::atomic<int> failBatches{0};

    // Binds first, so the port is known before the thread starts, then listens on that thread. The
    // wait gives up after 10 s, so a listener that never comes up cannot hang the constructor.
    EventServer() {
        auto record = [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex_);
            // Recorded before the status is chosen, so a batch answered with 500 still shows up in
            // Posts().
            posts_.push_back({req.path, req.get_header_value("Content-Type"), req.body});
            const bool batch = req.path == "/event/online_time/";
            if (batch && failBatches > 0) {
                --failBatches;
                res.status = 500;
            }
            res.set_content("{}", "application/json");
        };
        server_.Post("/event/", record);
        server_.Post("/event/online_time/", record);
        // The system picks a free port, which lets several test processes run at the same time.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    // stop() makes listen_after_bind return, and only then can the join finish. The thread has to
    // be gone before the members are destroyed, since its handlers use the mutex and the list.
    ~EventServer() {
        server_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Post> Posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Post> posts_;
};

constexpr std::int64_t kTen = 1'800'000'000; // a 10:00:00 UTC

class TelemetryTest : public ServicesTest {
  protected:
    EventServer server;
    // The manager reads this through the clock hook. It stands still unless a test moves it, so
    // expected timestamps can be exact.
    std::int64_t now = kTen;
    LogServerManager *log = nullptr;

    // The address and the clock go in before Launch creates the manager, because its launch post
    // already needs both.
    void SetUp() override {
        ServicesTest::SetUp();
        LogServerManager::SetServerBaseForTests(server.Base());
        LogServerManager::SetClockForTests([this] { return now; });
    }
    void Launch() {
        testsupport::StartServices();
        log = &engine::GameObject::Create("LogServerManager").AddComponent<LogServerManager>();
        Frames(1);
        WaitForPosts();
    }
    // Steps frames of 0.1 ms instead of sleeping, so the game keeps running while the server
    // answers and yet hardly any game time passes: 100 turns add 0.01 s. After 200000 turns, 20 s
    // of game time, it gives up. The ASSERT leaves just this helper; the calling test carries on
    // after a failure.
    void WaitForPosts() {
        for (int i = 0; i < 200000 && log->PostsInFlight() > 0; ++i)
            Frames(1, 0.0001);
        ASSERT_EQ(log->PostsInFlight(), 0);
    }
    // A trip to the background in the platform's order, `away` seconds long.
    void Background(std::int64_t away) {
        engine::Engine::NotifyFocus(false);
        engine::Engine::NotifyPause(true);
        // The clock moves between pause and resume, so an interval closed at the pause gets the
        // earlier time and one opened on return gets the later.
        now += away;
        engine::Engine::NotifyPause(false);
        engine::Engine::NotifyFocus(true);
    }
    // One 60 s tick of game time, the clock moving with it.
    void Tick() {
        // The clock moves before the frames so that the tick sees the new time. 60.2 s makes 602
        // frames of 0.1 s, two more than needed, which absorbs rounding in the added-up steps.
        // Over ten calls the surplus is 2 s, far too little for an extra tick.
        now += 60;
        Seconds(60.2);
        WaitForPosts();
    }
    // The fields that follow the times in a batch body, without the closing braces, which the
    // caller adds. Bodies are compared as text, so the order of the fields counts.
    std::string Common(std::int64_t created) const {
        return R"("app_name":"Fernhollow","phone_platform":"android","uid":")" +
               engine::SystemInfo::deviceUniqueIdentifier() + R"(","uid_field":"adid","version":")" +
               engine::Application::version() + R"(","created":)" + std::to_string(created);
    }
    // A length above 1 means something already follows the bracket, so a comma is due. The spans
    // {1,2} and {3,4} give [{"start":1,"end":2},{"start":3,"end":4}].
    static std::string Times(const std::vector<std::pair<std::int64_t, std::int64_t>> &spans) {
        std::string out = "[";
        for (const auto &[s, e] : spans)
            out += (out.size() > 1 ? "," : "") +
                   ("{\"start\":" + std::to_string(s) + ",\"end\":" + std::to_string(e) + "}");
        return out + "]";
    }
    // The batches in order of arrival, including those the server refused.
    std::vector<EventServer::Post> Batches() const {
        std::vector<EventServer::Post> out;
        for (const auto &p : server.Posts())
            if (p.path == "/event/online_time/")
                out.push_back(p);
        return out;
    }
};

TEST_F(TelemetryTest, TheLaunchPostsItsRecordAndTracksOpen) {
    Launch();
    const auto posts = server.Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/event/");
    EXPECT_EQ(posts[0].contentType, "application/json");
    EXPECT_EQ(posts[0].body, R"({"event":{"name":"启动游戏","uid":")" + engine::SystemInfo::deviceUniqueIdentifier() +
                                 R"(","uid_field":"adid","app_name":"Fernhollow","phone_platform":"android","value":0,)"
                                 R"("income":0,"version":")" +
                                 engine::Application::version() + R"(","created":1800000000}})");
    EXPECT_EQ(Names(), (std::vector<std::string>{"open"}));
    // Fails only if the flag is set and an interval exists as well; either one alone passes.
    EXPECT_FALSE(log->is_init_online_time_log && !save->OnlineTimeLog.time_log_list.empty())
        << "no interval is opened at launch";
}

TEST_F(TelemetryTest, TheOnlineTimeLogFollowsPauseAndFocusAndPostsItsBatchAfterTenMinutes) {
    Launch();
    engine::LogCapture lines;
    Tick();
    // No interval is open yet, so the first tick has nothing to extend; it logs this and leaves
    // the list empty.
    EXPECT_TRUE(lines.Contains("OnlineTimeLogEnd _online_data is null ！"));
    EXPECT_TRUE(save->OnlineTimeLog.time_log_list.empty());
    Background(30); // the first return opens the first interval
    const std::int64_t s1 = now;
    ASSERT_EQ(save->OnlineTimeLog.time_log_list.size(), 1u);
    EXPECT_EQ(save->OnlineTimeLog.OnlineTimeLogSendTime, s1);
    EXPECT_FALSE(log->isPause || log->isFocus);
    Tick();
    engine::Engine::NotifyFocus(false);
    engine::Engine::NotifyPause(true); // closes the interval at the pause
    const std::int64_t e1 = now;
    now += 200;
    engine::Engine::NotifyPause(false);
    engine::Engine::NotifyFocus(true); // opens a new one; the gap is not counted
    const std::int64_t s2 = now;
    // A new interval starts with its end equal to its start, and later ticks move the end forward.
    // The index names the open one, here the second.
    EXPECT_EQ(save->OnlineTimeLog.time_log_list,
              (std::vector<TimeLogEntry>{{{"start", s1}, {"end", e1}}, {{"start", s2}, {"end", s2}}}));
    EXPECT_EQ(save->OnlineTimeLog.online_time_log_index, 1);
    // s2 is s1 + 260, so five ticks bring the clock to s1 + 560, where the loop stops with ten
    // minutes not yet reached. The next tick lands on s1 + 620 and sends the batch.
    while (now - s1 < 600 - 60)
        Tick();
    EXPECT_TRUE(Batches().empty());
    Tick(); // the first tick at or after ten minutes posts every interval
    const std::int64_t t = now;
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].body, R"({"onlinedata":{"times":)" + Times({{s1, e1}, {s2, t}}) + "," + Common(t) + "}}");
    // Sending opens a new interval at the same second, so no online time is lost between two
    // batches.
    EXPECT_EQ(save->OnlineTimeLog.time_log_list, (std::vector<TimeLogEntry>{{{"start", t}, {"end", t}}}));
    EXPECT_EQ(save->OnlineTimeLog.online_time_log_index, 0);
    EXPECT_EQ(save->OnlineTimeLog.OnlineTimeLogSendTime, t);
    EXPECT_TRUE(save->OnlineTimeLog.pending_time_log_list.empty()) << "the server took it";
}

TEST_F(TelemetryTest, ABatchThatFailsIsKeptAndGoesInFrontOfTheNext) {
    // Safe to set before the launch, because the launch record goes to the other path and does not
    // use up the failure.
    server.failBatches = 1;
    Launch();
    Background(10);
    const std::int64_t s1 = now;
    // Ten ticks bring the clock to exactly s1 + 600, which is already enough for a batch.
    for (int i = 0; i < 10; ++i)
        Tick();
    const std::int64_t t1 = now;
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(save->OnlineTimeLog.pending_time_log_list, (std::vector<TimeLogEntry>{{{"start", s1}, {"end", t1}}}))
        << "saved with the log until a success";
    for (int i = 0; i < 10; ++i)
        Tick();
    const std::int64_t t2 = now;
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    // The kept span comes first and the new one starts where it ended, so the second batch covers
    // s1 to s1 + 1200 without a gap.
    EXPECT_EQ(batches[1].body, R"({"onlinedata":{"times":)" + Times({{s1, t1}, {t1, t2}}) + "," + Common(t2) + "}}");
    EXPECT_TRUE(save->OnlineTimeLog.pending_time_log_list.empty());
}

TEST_F(TelemetryTest, AClockMovedBackNeitherEndsAnIntervalBeforeItsStartNorHoldsTheBatch) {
    Launch();
    Background(10);
    const std::int64_t s1 = now;
    engine::LogCapture lines;
    // After the tick the clock reads s1 - 3600, an hour before the open interval began.
    now = s1 - 3600 - 60; // Tick adds 60
    Tick();
    EXPECT_EQ(save->OnlineTimeLog.time_log_list, (std::vector<TimeLogEntry>{{{"start", s1}, {"end", s1}}}));
    EXPECT_EQ(save->OnlineTimeLog.OnlineTimeLogSendTime, now) << "the batch starts again at the clock's time";
    EXPECT_EQ(lines.Count(engine::LogLevel::Error), 2u);
    // Ten minutes from the restarted send time are enough. Measured from the old one, the batch
    // would have had to wait for the lost hour too, 70 ticks instead of 10.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(Batches().size(), 1u);
}

TEST_F(TelemetryTest, AnalyticsEventsCarryTheirPairsInOrder) {
    Launch();
    servicestest::FakeStage &stage = servicestest::FakeStage::Make();
    // Drops the launch's own "open", so the trail below holds just the events logged here.
    testsupport::ClearTrackedEvents();
    log->LogStartBattle();
    // The expected time is 95, so the fraction is cut off, not rounded. Starting at 95.7 also
    // leaves 0.3 s for the test itself to run before the result would become 96.
    stage.start = game::DateTime::Now().AddSeconds(-95.7);
    log->LogMissionPassEvent("7", 2);
    log->LogMoneyChange(150, "购买");
    log->LogItemChange("Trophy4", "奖杯获得");
    log->LogRewardAd("关卡双倍");
    log->LogInsisteAd();
    EXPECT_EQ(AdvertTrail(), (std::vector<std::string>{"stage_start id=7", "stage_end id=7 time=95 result=2",
                                                       "money_change id=money value=150 type=购买",
                                                       "item_change id=money name=Trophy4 type=奖杯获得",
                                                       "ad id=关卡双倍 type=1", "ad id=插屏 type=0"}));
    EXPECT_EQ(log->levelTime, 0);
}

// A plain TEST, since the check is static and needs neither engine nor server. The http addresses
// show both sides of the rule: refused with development off, accepted with it on.
TEST(TelemetryServerBase, AReleaseBuildPostsOnlyOverHttps) {
    struct Case {
        const char *base;
        bool development, accepted;
    };
    for (const Case c : {Case{"https://events.example", false, true}, Case{"http://events.example", false, false},
                         Case{"http://127.0.0.1:8080", true, true}, Case{"", true, false}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(LogServerManager::AcceptsServerBase(c.base, c.development), c.accepted);
    }
}

} // namespace
