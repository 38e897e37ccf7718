// The game's telemetry: the launch record and the online-time log posted to the event server, and the single entry
// for named analytics events (stage start and end, money and item changes, advert rewards, "open").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "game/foundation/core/MonoSingleton.h"
#include "game/foundation/save/SaveData.h"

namespace game {

class LogServerManager : public MonoSingleton<LogServerManager> {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    static constexpr double ONLINE_TIME_LOG_PER_LOG_TIME = 60.0;
    static constexpr double ONLINE_TIME_LOG_PER_LOG = 600.0;
    static constexpr const char *ONLINE_TIME_LOG_START_KEY = "start";
    static constexpr const char *ONLINE_TIME_LOG_END_KEY = "end";

    bool isPause = false;
    bool isFocus = false;
    /// The event server's address (base + "/event/"); empty when the base was refused.
    std::string url;
    std::string EventName;
    int EventValue = 0;
    int EventIncome = 0;
    std::string PhoneUid = "null";
    std::string PhoneUid_Field = "adid";
    std::string App_name = "Fernhollow";
    std::string Phone_Platform = "android";
    std::string Version;
    std::string StageLevel;
    /// Seconds of the stage just ended; used while "stage_end" is built, then 0.
    int levelTime = 0;
    OnlineTimeLogdata _online_data;
    bool is_init_online_time_log = false;
    double _log_time = 0;

    const char *TypeName() const override { return "LogServerManager"; }
    template <class F> void Fields(F &) {}
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // Analytics.
    /// "stage_start" with the level id; notes the start time.
    void LogStartBattle();
    /// "stage_end" with the level, whole seconds since the start and the result.
    void LogMissionPassEvent(const std::string &stage, int value);
    void LogMoneyChange(int money, const std::string &reason);
    void LogItemChange(const std::string &name, const std::string &reason);
    void LogRewardAd(const std::string &id);
    void LogInsisteAd();
    void LogBeginXinShou();
    void AdjustEvent(const std::string &id);
    void AdjustEvent(const std::string &id, const Pairs &pairs);

    // The event server.
    void LogEnterFirst();
    void OnlineTimeLogInit();
    void OnlineTimeLogStart();
    void OnlineTimeLogEnd();
    void CheckSendLog();
    void SaveOnlineTime();
    void SendUrlPostOnlineTimeLog(const std::vector<TimeLogEntry> &list);
    void SentMessage(const std::string &name);
    void SendUrlMessage();
    void SendUrlLevelMessage();
    void Init();

    /// The JSON documents as posted.
    std::string LaunchDocument(std::int64_t created) const;
    std::string BatchDocument(const std::vector<TimeLogEntry> &list, std::int64_t created) const;

    /// Now in Unix seconds (UTC).
    static std::int64_t NowUnix();
    /// Replaces the clock (tests); empty goes back to the system clock.
    static void SetClockForTests(std::function<std::int64_t()> clock);
    /// The event server's base address: the build setting, or what a test set (empty: the build setting).
    static std::string ServerBase();
    static void SetServerBaseForTests(std::string base);
    /// A release build posts only to an https server; development builds also take others (a local test server).
    static bool AcceptsServerBase(const std::string &base, bool developmentBuild);
    /// Posts still waiting for an answer.
    int PostsInFlight() const { return postsInFlight_; }

  private:
    enum class PostKind { Launch, Batch, Stage };
    engine::Routine Post(std::string address, std::string body, PostKind kind, std::vector<TimeLogEntry> sent);
    void StartPost(const std::string &address, std::string body, PostKind kind, std::vector<TimeLogEntry> sent = {});
    int postsInFlight_ = 0;
};

} // namespace game
