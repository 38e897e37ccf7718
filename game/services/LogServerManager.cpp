/*
 * Reports play to two places: JSON records posted to the event server, and named events handed to
 * SDK::LOG, which do not depend on url. Start fixes the address and identity fields, loads the
 * saved online-time log and sends the launch record. From then on Update and the pause and focus
 * handlers move the current interval's end or open a new one in _online_data, the working copy
 * that SaveOnlineTime writes back. After ten minutes CheckSendLog turns the intervals into a
 * batch, which stays in the pending list until Post sees a 2xx answer.
 */
#include "game/services/LogServerManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/BuildSettings.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestWait.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "game/foundation/save/DateTime.h"
#include "game/foundation/save/SaveManager.h"
#include "game/services/SDK.h"
#include "game/services/StageFacts.h"
#include "game/services/ZDebug.h"

namespace game {

namespace {
using Json = nlohmann::ordered_json;

std::function<std::int64_t()> &Clock() {
    // A function-local static is built on first use, so a test can set the clock without depending
    // on static initialisation order across files.
    static std::function<std::int64_t()> clock;
    return clock;
}

std::string &BaseOverride() {
    static std::string base;
    return base;
}

std::int64_t Get(const TimeLogEntry &entry, const char *key) {
    for (const auto &[k, v] : entry) {
        if (k == key)
            return v;
    }
    // A missing key reads as 0, the same as a stored 0.
    return 0;
}

void Set(TimeLogEntry &entry, const char *key, std::int64_t value) {
    for (auto &[k, v] : entry) {
        if (k == key) {
            v = value;
            return;
        }
    }
    // Reached only when no pair has the key, so setting a key twice updates it in place instead of
    // adding a second pair.
    entry.emplace_back(key, value);
}
} // namespace

std::int64_t LogServerManager::NowUnix() {
    if (Clock())
        return Clock()();
    return DateTime::UtcNow().ToUnixSeconds();
}

void LogServerManager::SetClockForTests(std::function<std::int64_t()> clock) { Clock() = std::move(clock); }

std::string LogServerManager::ServerBase() {
    return BaseOverride().empty() ? std::string(engine::build::kEventServerBase) : BaseOverride();
}

void LogServerManager::SetServerBaseForTests(std::string base) { BaseOverride() = std::move(base); }

bool LogServerManager::AcceptsServerBase(const std::string &base, bool developmentBuild) {
    if (base.empty())
        return false;
    return developmentBuild || base.rfind("https://", 0) == 0;
}

// ---------------------------------------------------------------- start, tick, pause and focus

void LogServerManager::Start() {
    std::string base = ServerBase();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!AcceptsServerBase(base, engine::build::kDevelopmentBuild)) {
        ZK::ZDebug::LogError("LogServerManager: the event server's address is not https; nothing is posted");
        url.clear();
    } else {
        url = base + "/event/";
    }
    PhoneUid_Field = "adid";
    PhoneUid = engine::SystemInfo::deviceUniqueIdentifier();
    Version = engine::Application::version();
    OnlineTimeLogInit();
    // Must come after the url and identity fields are set, because the launch body copies them as
    // it is built.
    LogEnterFirst();
}

void LogServerManager::Update() {
    _log_time += engine::Time::deltaTime();
    // Each time more than 60 seconds have built up, the current interval's end is moved to now and
    // saved. The interval is not finished by this: later ticks move the same end further, so a
    // process that is killed still has a recent end on record.
    if (_log_time > ONLINE_TIME_LOG_PER_LOG_TIME) {
        _log_time = 0;
        OnlineTimeLogEnd();
    }
}

// The handlers ignore the direction: with the platform's order (focus lost, pause, resume, focus gained) a trip to
// the background closes the interval at the pause and opens one when focus returns.
void LogServerManager::OnApplicationPause(bool) {
    // A usual trip to the background runs like this: focus lost finds both flags false and does
    // nothing; the pause closes the interval and sets isPause; the resume sets isFocus; focus
    // gained opens a new interval and clears both flags.
    if (!isPause) {
        OnlineTimeLogEnd();
        isPause = true;
    } else {
        isFocus = true;
    }
}

void LogServerManager::OnApplicationFocus(bool) {
    if (isFocus) {
        OnlineTimeLogStart();
        isFocus = false;
        isPause = false;
    } else if (isPause) {
        // A focus change during a pause only arms isFocus; the interval opens on the next focus
        // call.
        isFocus = true;
    }
}

// ---------------------------------------------------------------- the online-time log

void LogServerManager::OnlineTimeLogInit() {
    SaveData *save = SaveData::Instance();
    if (!save) {
        ZK::ZDebug::LogError("LogServerManager: no saved record; the online-time log stays off");
        return;
    }
    // Works on a copy from here on, so changes reach the saved record only through SaveOnlineTime.
    // The flag set next lets OnlineTimeLogStart and OnlineTimeLogEnd run; without a saved record
    // both return at once.
    _online_data = save->OnlineTimeLog;
    is_init_online_time_log = true;
}

void LogServerManager::OnlineTimeLogEnd() {
    if (!is_init_online_time_log)
        return;
    auto &list = _online_data.time_log_list;
    if (list.empty()) {
        ZK::ZDebug::Log("OnlineTimeLogEnd _online_data is null ！");
        return;
    }
    const int index = _online_data.online_time_log_index;
    // The index comes from saved data and may not fit the list, so it is checked before use. The
    // negative case is tested apart from the upper bound, ahead of the cast to an unsigned size
    // below.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        ZK::ZDebug::LogError("OnlineTimeLogEnd error time_log_list.Count : " + std::to_string(list.size()) +
                             " online_time_log_index " + std::to_string(index));
        return;
    }
    TimeLogEntry &open = list[static_cast<size_t>(index)];
    std::int64_t now = NowUnix();
    if (now < Get(open, ONLINE_TIME_LOG_START_KEY)) {
        // The clock went back: the interval ends where it began rather than before it.
        ZK::ZDebug::LogError("OnlineTimeLogEnd: the clock is before the interval's start; the interval ends at its "
                             "start");
        now = Get(open, ONLINE_TIME_LOG_START_KEY);
    }
    Set(open, ONLINE_TIME_LOG_END_KEY, now);
    // The end is stored first because CheckSendLog may post the list, and the interval must go out
    // with its final end. That call may also clear and refill the list, which invalidates the
    // reference "open", so it must not be used after this line.
    CheckSendLog();
    SaveOnlineTime();
}

void LogServerManager::OnlineTimeLogStart() {
    if (!is_init_online_time_log)
        return;
    const std::int64_t t = NowUnix();
    // Start and end begin equal, so an interval that is never closed counts as zero seconds rather
    // than lacking an end.
    TimeLogEntry interval{{ONLINE_TIME_LOG_START_KEY, t}, {ONLINE_TIME_LOG_END_KEY, t}};
    // An empty list means a new batch: its ten minutes count from now, and the index goes to -1 so
    // that the increment below makes it 0, the place of the interval just pushed. On a list that
    // is not empty, index and list grow together, for example from index 1 with two intervals to
    // index 2 with three.
    if (_online_data.time_log_list.empty()) {
        _online_data.OnlineTimeLogSendTime = t;
        _online_data.online_time_log_index = -1;
    }
    _online_data.time_log_list.push_back(std::move(interval));
    _log_time = 0;
    _online_data.online_time_log_index += 1;
    SaveOnlineTime();
}

void LogServerManager::CheckSendLog() {
    const std::int64_t t = NowUnix();
    if (t < _online_data.OnlineTimeLogSendTime) {
        // A clock moved back would hold the batch for as long: the batch starts again now.
        ZK::ZDebug::LogError("CheckSendLog: the clock is before the batch's start; the batch starts again now");
        _online_data.OnlineTimeLogSendTime = t;
        return;
    }
    // A batch begun at 1000 is held at 1599 (599 seconds) and sent at 1600. The test runs only
    // when an interval's end is updated, so a batch usually goes out somewhat later than the exact
    // mark.
    if (static_cast<double>(t - _online_data.OnlineTimeLogSendTime) < ONLINE_TIME_LOG_PER_LOG)
        return;
    _online_data.OnlineTimeLogSendTime = t;
    // This copies the intervals into the pending list, so the clear below loses nothing even if
    // the post fails.
    SendUrlPostOnlineTimeLog(_online_data.time_log_list);
    engine::Debug::LogWarning("SendUrlPostOnlineTimeLog : " + std::to_string(t));
    _online_data.time_log_list.clear();
    // Play goes on after the send, so a new interval opens at once; with the list now empty, this
    // also resets the index and the batch's start.
    OnlineTimeLogStart();
}

void LogServerManager::SaveOnlineTime() {
    if (SaveData *save = SaveData::Instance())
        save->OnlineTimeLog = _online_data;
    SaveManager::Save();
}

void LogServerManager::SendUrlPostOnlineTimeLog(const std::vector<TimeLogEntry> &list) {
    // A batch whose post failed goes out again in front of the new one; it stays saved until a success answers.
    std::vector<TimeLogEntry> batch = _online_data.pending_time_log_list;
    batch.insert(batch.end(), list.begin(), list.end());
    // Stored before the url check and the post, so a batch that cannot be sent is still kept for
    // the next one. With two intervals pending and one new, three are posted and three stay
    // pending.
    _online_data.pending_time_log_list = batch;
    std::string body = BatchDocument(batch, NowUnix());
    if (engine::build::kDevelopmentBuild)
        engine::Debug::LogError("[PostOnlineTimeLog] : " + body);
    if (url.empty())
        return;
    StartPost(url + "online_time/", std::move(body), PostKind::Batch, std::move(batch));
}

// ---------------------------------------------------------------- posting

std::string LogServerManager::LaunchDocument(std::int64_t created) const {
    // ordered_json keeps insertion order, so the fields are posted in the order they are assigned
    // here.
    Json record = Json::object();
    record["name"] = EventName;
    record["uid"] = PhoneUid;
    record["uid_field"] = PhoneUid_Field;
    record["app_name"] = App_name;
    record["phone_platform"] = Phone_Platform;
    record["value"] = EventValue;
    record["income"] = EventIncome;
    record["version"] = Version;
    record["created"] = created;
    Json doc = Json::object();
    doc["event"] = std::move(record);
    return doc.dump();
}

std::string LogServerManager::BatchDocument(const std::vector<TimeLogEntry> &list, std::int64_t created) const {
    Json record = Json::object();
    // TimeLogJson returns text; parsing it nests the intervals as JSON instead of as one quoted
    // string.
    record["times"] = Json::parse(TimeLogJson(list));
    record["app_name"] = App_name;
    record["phone_platform"] = Phone_Platform;
    record["uid"] = PhoneUid;
    record["uid_field"] = PhoneUid_Field;
    record["version"] = Version;
    record["created"] = created;
    Json doc = Json::object();
    doc["onlinedata"] = std::move(record);
    return doc.dump();
}

void LogServerManager::StartPost(const std::string &address, std::string body, PostKind kind,
                                 std::vector<TimeLogEntry> sent) {
    if (!isActiveAndEnabled()) {
        ZK::ZDebug::LogError("LogServerManager: not active; the post is not sent");
        return;
    }
    // Counted before the routine starts; Post takes it off again once the request has finished,
    // whether it succeeded or not.
    ++postsInFlight_;
    StartCoroutine(Post(address, std::move(body), kind, std::move(sent)));
}

// The parameters are taken by value because the routine outlives the caller's statement: after the
// co_await, references to the caller's strings or list could dangle.
engine::Routine LogServerManager::Post(std::string address, std::string body, PostKind kind,
                                       std::vector<TimeLogEntry> sent) {
    engine::WebRequest request = engine::WebRequest::Post(address, body, "application/json");
    request.SetRequestHeader("Content-Type", "application/json");
    co_await engine::SendAndWait(request);
    --postsInFlight_;
    const long code = request.responseCode();
    if (kind == PostKind::Launch)
        ZK::ZDebug::Log("Status Code: " + std::to_string(code));
    if (kind != PostKind::Batch)
        co_return;
    if (code >= 200 && code < 300) {
        // Removes just the intervals this post carried instead of clearing the list, since another
        // batch may have joined it while the request was waiting. If a and b were sent and a, b
        // and c are pending, c stays.
        auto &pending = _online_data.pending_time_log_list;
        pending.erase(
            std::remove_if(pending.begin(), pending.end(),
                           [&](const TimeLogEntry &e) { return std::find(sent.begin(), sent.end(), e) != sent.end(); }),
            pending.end());
        SaveOnlineTime();
    } else {
        // A code of 0 gives no HTTP status to show, so the request's own error text is logged
        // instead.
        ZK::ZDebug::LogError("[PostOnlineTimeLog] : the event server did not take the batch (" +
                             (code ? std::to_string(code) : request.error()) + "); it goes with the next one");
    }
}

void LogServerManager::LogEnterFirst() {
    EventName = "启动游戏";
    SendUrlMessage();
    AdjustEvent("open");
}

void LogServerManager::SentMessage(const std::string &name) {
    EventName = name;
    SendUrlMessage();
}

void LogServerManager::SendUrlMessage() {
    // The body is built before the resets because it carries EventValue and EventIncome. They are
    // cleared even when nothing is posted, so a value set for one message cannot slip into the
    // next; callers set both anew before each message.
    std::string body = LaunchDocument(NowUnix());
    EventValue = 0;
    EventIncome = 0;
    if (!url.empty())
        StartPost(url, std::move(body), PostKind::Launch);
}

void LogServerManager::SendUrlLevelMessage() {
    Json record = Json::object();
    record["sid"] = StageLevel;
    record["uid"] = PhoneUid;
    record["app_name"] = App_name;
    record["uid_field"] = PhoneUid_Field;
    record["created"] = NowUnix();
    record["phone_platform"] = Phone_Platform;
    record["stage_version"] = Version;
    record["time"] = levelTime;
    // The stage's result travels in EventValue, so it has to be set before the call; it is cleared
    // below as in SendUrlMessage.
    record["result"] = EventValue;
    record["custom"] = Json::object();
    Json doc = Json::object();
    doc["stage"] = std::move(record);
    EventValue = 0;
    EventIncome = 0;
    if (!url.empty())
        StartPost(url, doc.dump(), PostKind::Stage);
}

void LogServerManager::Init() {
    EventValue = 0;
    EventIncome = 0;
}

// ---------------------------------------------------------------- analytics

// Without a stage controller the reports carry what a fresh controller holds: level 0 and no start time.
void LogServerManager::LogStartBattle() {
    IStageFacts *stage = StageFacts();
    // LogMissionPassEvent measures the stage's length from this time.
    if (stage)
        stage->SetStageStartTime(DateTime::Now());
    SDK::LOG("stage_start", {{"id", std::to_string(stage ? stage->NowLevel() : 0)}});
}

void LogServerManager::LogMissionPassEvent(const std::string &stage, int value) {
    const IStageFacts *facts = StageFacts();
    const double seconds = DateTime::Now().SecondsSince(facts ? facts->StageStartTime() : DateTime{});
    // Fractions are dropped towards zero, so 83.9 seconds are reported as "83".
    levelTime = static_cast<int>(std::trunc(seconds));
    SDK::LOG("stage_end", {{"id", stage}, {"time", std::to_string(levelTime)}, {"result", std::to_string(value)}});
    levelTime = 0;
}

void LogServerManager::LogMoneyChange(int money, const std::string &reason) {
    SDK::LOG("money_change", {{"id", "money"}, {"value", std::to_string(money)}, {"type", reason}});
}

void LogServerManager::LogItemChange(const std::string &name, const std::string &reason) {
    SDK::LOG("item_change", {{"id", "money"}, {"name", name}, {"type", reason}});
}

// The "type" pair tells the two advert reports apart: "1" here, "0" in LogInsisteAd.
void LogServerManager::LogRewardAd(const std::string &id) { SDK::LOG("ad", {{"id", id}, {"type", "1"}}); }

void LogServerManager::LogInsisteAd() { SDK::LOG("ad", {{"id", "插屏"}, {"type", "0"}}); }

void LogServerManager::LogBeginXinShou() { SDK::LOG("guide_step", {{"id", "1"}, {"name", "开始战斗"}}); }

void LogServerManager::AdjustEvent(const std::string &id) { SDK::LOG(id, {}); }

void LogServerManager::AdjustEvent(const std::string &id, const Pairs &pairs) { SDK::LOG(id, pairs); }

} // namespace game
