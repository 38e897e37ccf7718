/*
 * Runs a fetch, download and unpack pipeline as coroutines, leaving the slow work to CrossDownload
 * and ZipManager workers. GetList fills packageNeeds, then StartChain and UnpackStage run side by
 * side for the videos; once those are unpacked, StartFrameStage does the same for the frames. The
 * two sides meet in the saved counters: Downloaded and Unpacked are indices into packageNeeds, and
 * unpacking waits until its counter is below the download counter. A failed unpack lowers the
 * download counter, which sends the chain back to that archive. Click reports run apart from this,
 * with retries of their own.
 */
#include "game/services/cross/CrossDownManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestWait.h"
#include "engine/platform/Application.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::Debug;

/// Seconds a list or click request may take as a whole.
constexpr int kRequestTimeoutSeconds = 30;

// Keeps the characters a URL may carry unescaped and writes every other byte as % and two hex
// digits, so a space becomes %20 and a two-byte UTF-8 letter becomes two escapes.
std::string PercentEncode(const std::string &value) {
    std::string out;
    // The bytes are read as unsigned: where char is signed, a byte from 0x80 up would be negative
    // and would be formatted with a minus sign.
    for (unsigned char c : value) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

const char *KindName(CrossDownManager::Kind kind) { return kind == CrossDownManager::Kind::Video ? "Video" : "Gif"; }

} // namespace

void CrossDownManager::Awake() {
    instance = engine::Ref<CrossDownManager>(this);
    // Start invokes DelayStart by this string, so the two names must stay equal.
    RegisterMethod("DelayStart", [this] { DelayStart(); });
}

void CrossDownManager::Start() {
    StartCoroutine(AdIdPoll());
    Invoke("DelayStart", kDelayStartSeconds);
}

void CrossDownManager::OnDestroy() {
    // Workers are stopped and joined here; their results are dropped.
    for (auto &d : downloads_)
        d.reset();
    for (auto &z : unzips_)
        z.reset();
    // The reference is cleared only while it still points here, because a newer object's Awake may
    // have replaced it.
    if (instance.Get() == this)
        instance = {};
}

float CrossDownManager::BackoffSeconds(int attempt) {
    // The exponent is clamped before the power is taken, so an endless run of retries cannot
    // overflow it. Attempt 5 gives 5 * 32 = 160 s; attempt 6 would give 320 s and is cut to 300 s.
    const float seconds = kFirstBackoffSeconds * std::pow(2.f, static_cast<float>(std::clamp(attempt, 0, 16)));
    return std::min(seconds, kMaxBackoffSeconds);
}

// Only the values are encoded; path and keys go in as they are and must already be fit for a URL.
// The first pair follows '?' and later ones '&', as in /p?a=x%20y&b=1. An empty value still sends
// its key, as "a=".
std::string CrossDownManager::ServerUrl(const std::string &path,
                                        const std::vector<std::pair<std::string, std::string>> &query) const {
    std::string url = fmt::format("http://{}:{}{}", ServerHost, ServerPort, path);
    char separator = '?';
    for (const auto &[key, value] : query) {
        url += separator;
        url += key + "=" + PercentEncode(value);
        separator = '&';
    }
    return url;
}

std::string CrossDownManager::OwnPackage() { return engine::Application::identifier(); }

std::string CrossDownManager::GetAdID() {
    struct Answer {
        std::mutex mutex;
        bool returned = false;
        std::string id;
    };
    // The answer is shared with the callback, so a platform that replies after this function has
    // returned still writes to live memory.
    auto answer = std::make_shared<Answer>();
    AdIdAnswer onAnswer = [answer](const std::string &id, bool enabled, const std::string &error) {
        Debug::Log("advertisingId " + id + " " + (enabled ? "True" : "False") + " " + error);
        std::lock_guard lock(answer->mutex);
        // The id is kept only when the player allows ad tracking.
        if (!answer->returned && enabled)
            answer->id = id;
    };
    if (AdvertisingIdRequest)
        AdvertisingIdRequest(onAnswer);
    else
        onAnswer("", false, "no advertising id on this platform");
    // The lock is taken only after the request call, since a callback run inside that call locks
    // the same non-recursive mutex. Setting returned under the lock makes later answers be
    // ignored, so the id cannot change while it is copied out.
    std::lock_guard lock(answer->mutex);
    answer->returned = true;
    return answer->id;
}

// Consent is asked again for each request, so a changed choice takes effect from the next request
// on, even though adid stays filled.
std::string CrossDownManager::IfaValue() const { return PlayerConsented && PlayerConsented() ? adid : std::string(); }

engine::Routine CrossDownManager::AdIdPoll() {
    for (;;) {
        adid = GetAdID();
        co_await engine::WaitForSeconds(kAdIdPollSeconds);
        // Tested after the wait rather than before it, so an id stored meanwhile by GetList or
        // WaitSend also ends the poll.
        if (!adid.empty())
            co_return;
    }
}

void CrossDownManager::DelayStart() {
    // The keeper is added before the list coroutine starts, because that coroutine reads and saves
    // the shared state.
    if (GetComponent<CrossSaveManager>() == nullptr)
        gameObject().AddComponent<CrossSaveManager>();
    StartCoroutine(GetList());
}

engine::Routine CrossDownManager::GetList() {
    savepath = CrossGameDefines::PersistentFolder().string();
    // One more try in case the poll has found nothing yet. The request goes out either way, with
    // an empty ifa when there is no id.
    if (adid.empty())
        adid = GetAdID();
    engine::WebRequest request = engine::WebRequest::Get(
        ServerUrl("/adjust/cache_cross_video", {{"ifa", IfaValue()}, {"app_name", App_Name}, {"os", "android"}}));
    request.SetMaxResponseBytes(kMaxListBytes);
    request.SetTimeout(kRequestTimeoutSeconds);
    co_await engine::SendAndWait(request);

    std::optional<CrossUrlInfo> info;
    if (request.responseCode() == 200) {
        std::string why;
        info = CrossUrlInfo::Parse(request.text(), &why);
        if (!info)
            Debug::LogErrorf("Cross-promotion list unreadable: {}", why);
    }
    // A status other than 200 and an unreadable body end up here alike. The post-increment makes
    // the first wait BackoffSeconds(0), 5 s; a fresh coroutine then repeats the whole fetch and
    // this one ends.
    if (!info) {
        Debug::LogError("请求错误,等待之后重新请求");
        co_await engine::WaitForSeconds(BackoffSeconds(fetchFailures_++));
        Debug::Log("等待结束");
        StartCoroutine(GetList());
        co_return;
    }
    fetchFailures_ = 0;
    Debug::Log("请求成功");
    CrossSaveData &state = CrossSaveData::Instance();
    state.ad_cache_start = true;
    CrossIOHelper::CreateDirectory(Folder(Kind::Video));
    CrossIOHelper::CreateDirectory(Folder(Kind::Gif));
    Debug::Log(request.text());

    // With 3 saved entries and 5 received, only the received ones at positions 3 and 4 are
    // appended. Keeping the earlier positions matters because the saved counters are indices into
    // the list built from this one.
    if (!state.packageNeeds)
        state.packageNeeds.emplace();
    // The saved list only grows: entries at positions it already has are kept as they are.
    for (size_t i = state.packageNeeds->size(); i < info->data.size(); ++i)
        state.packageNeeds->push_back(std::move(info->data[i]));
    for (CrossPackageNeed &e : *state.packageNeeds) {
        if (e.package_name == OwnPackage() || e.game_name.find(':') == std::string::npos)
            continue;
        Debug::Log("wwwwwwwwwww");
        // The name becomes a folder and an archive file name, so "A: B" is stored as "A- B". The
        // saved entry itself is changed, before WorkingList is built, so that later paths use the
        // same spelling.
        std::replace(e.game_name.begin(), e.game_name.end(), ':', '-');
        Debug::Log(e.game_name + "    ===");
    }
    packageNeeds = state.WorkingList(OwnPackage(), true);
    for (const CrossPackageNeed &e : packageNeeds)
        Debug::Log(e.game_name);
    CrossSaveManager::Save();

    // The chain and the unpack stage run at the same time: the first archive can be unpacked while
    // the second is still arriving.
    StartChain(Kind::Video);
    StartCoroutine(UnpackStage(Kind::Video));
}

// Returns a reference into the saved state, so assigning to it changes what the next
// CrossSaveManager::Save is meant to keep. The value is both the number of archives fetched and
// the index of the next one.
int &CrossDownManager::Downloaded(Kind kind) {
    CrossSaveData &s = CrossSaveData::Instance();
    return kind == Kind::Video ? s.DownLoadVideo : s.DownLoadGif;
}

int &CrossDownManager::Unpacked(Kind kind) {
    CrossSaveData &s = CrossSaveData::Instance();
    return kind == Kind::Video ? s.ZipVideoUnpackNum : s.ZipGifUnpackNum;
}

fs::path CrossDownManager::Folder(Kind kind) {
    return kind == Kind::Video ? CrossGameDefines::VideoFolder() : CrossGameDefines::GifFolder();
}

fs::path CrossDownManager::UnpackFolder(Kind kind, const CrossPackageNeed &entry) {
    return Folder(kind) / entry.game_name;
}

fs::path CrossDownManager::Archive(Kind kind, const CrossPackageNeed &entry) {
    return Folder(kind) / (entry.game_name + ".zip");
}

void CrossDownManager::StartChain(Kind kind) {
    const int k = static_cast<int>(kind);
    // At most one download per kind. This also makes a delayed restart harmless when a chain is
    // already running.
    if (downloads_[k])
        return;
    const int n = static_cast<int>(packageNeeds.size());
    const int v = Downloaded(kind);
    // Greater is possible as well as equal, since the counter comes from the saved state while the
    // list is rebuilt after each fetch.
    if (v >= n) {
        if (kind == Kind::Video) {
            Debug::Log("全部下载完毕");
            CrossSaveData::Instance().ad_cache_end = true;
        } else {
            Debug::Log("全部Gif下载完毕");
        }
        return;
    }
    const CrossPackageNeed &entry = packageNeeds[static_cast<size_t>(v)];
    const std::string &url = kind == Kind::Video ? entry.download_url : entry.gif_download_url;
    const fs::path archive = Archive(kind, entry);
    // The name comes from the server's list and may contain path parts, so the finished path is
    // checked before a worker writes to it. A refusal ends the chain without moving the counter.
    if (!CrossGameDefines::LiesInside(archive, Folder(kind))) {
        Debug::LogErrorf("Cross-promotion: refused to write {} outside the cache", archive.string());
        return;
    }
    Debug::Log(url);
    Debug::Log((kind == Kind::Video ? "开始下载 " : "开始下载Gif ") + std::to_string(v));
    // The index is captured by value because UnpackFailed may lower the counter while this
    // download runs. Resuming is on, so an archive already whole on disk costs just a length
    // request.
    downloads_[k] = std::make_unique<CrossDownload>(
        url, archive, true, [this, kind, v](bool complete) { DownloadEnded(kind, v, complete); });
}

void CrossDownManager::DownloadEnded(Kind kind, int index, bool complete) {
    const int k = static_cast<int>(kind);
    // The slot must be empty before StartChain, which returns early while it is taken. Destroying
    // the download from its own callback works because the queued task holds its own copy of the
    // callback.
    downloads_[k].reset();
    if (complete) {
        Debug::Log("下载完成 " + std::to_string(Downloaded(kind)));
        Downloaded(kind) = index + 1;
    }
    // Suppose archive 4 was running when unpacking archive 1 failed. The line above has just set
    // the counter to 5, and this brings it back to min(5, 1) = 1, so the chain fetches 1 again and
    // then rechecks 2 to 4.
    if (lowerTo_[k]) {
        // An unpack failed while this one ran: fetch that archive again first.
        Downloaded(kind) = std::min(Downloaded(kind), *lowerTo_[k]);
        lowerTo_[k].reset();
        CrossSaveManager::Save();
        StartCoroutine(RestartChainLater(kind, BackoffSeconds(unpackFailures_[k] - 1)));
        return;
    }
    CrossSaveManager::Save();
    // A failed download waits for the next launch, which resumes the same archive from its length.
    if (complete && Downloaded(kind) != static_cast<int>(packageNeeds.size()))
        StartChain(kind);
    else if (complete && kind == Kind::Video)
        StartChain(kind); // logs that every video is in
}

engine::Routine CrossDownManager::RestartChainLater(Kind kind, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    StartChain(kind);
}

// Unpacks the entries of one kind in order, one per pass of the loop. After a failure the counter
// has not moved, so the next pass waits for the same entry to be downloaded again.
engine::Routine CrossDownManager::UnpackStage(Kind kind) {
    const int k = static_cast<int>(kind);
    const bool video = kind == Kind::Video;
    bool continued = false;
    isUnpack = false;
    for (;;) {
        const int n = static_cast<int>(packageNeeds.size());
        if (Unpacked(kind) >= n) {
            if (video) {
                co_await engine::NextFrame();
                Debug::Log("视频解压数量已最大 可以开始处理Gif了");
                StartFrameStage();
            }
            co_return;
        }
        if (continued)
            Debug::Log(video ? "继续解压video" : "继续解压Gif");
        // The bound n covers a saved download counter larger than the current list; without it, an
        // index past the end could be let through.
        auto ready = [this, kind, n] { return Unpacked(kind) < std::min(Downloaded(kind), n); };
        co_await engine::WaitUntil(ready);
        const int u = Unpacked(kind);
        Debug::Log((video ? "开始解压视频 " : "开始解压Gif ") + std::to_string(u));
        const CrossPackageNeed &entry = packageNeeds[static_cast<size_t>(u)];
        const fs::path folder = UnpackFolder(kind, entry);
        if (!CrossGameDefines::LiesInside(folder, Folder(kind))) {
            Debug::LogErrorf("Cross-promotion: refused to unpack into {} outside the cache", folder.string());
            co_return;
        }
        std::error_code ec;
        if (fs::is_directory(folder, ec)) {
            // Unpacking appears whole or not at all, so a folder that exists is complete.
            ZipComplete(kind);
        } else {
            // Cleared before the worker starts, or the wait below would take the previous
            // archive's result for this one's.
            unpackResult_[k].reset();
            unzips_[k] = std::make_unique<ZipManager>(Archive(kind, entry), folder,
                                                      [this, k](bool ok) { unpackResult_[k] = ok; });
            auto done = [this, k] { return unpackResult_[k].has_value(); };
            co_await engine::WaitUntil(done);
            unzips_[k].reset();
            if (*unpackResult_[k])
                ZipComplete(kind);
            else
                UnpackFailed(kind, u);
        }
        continued = true;
    }
}

// Called both for a fresh unpack and for a folder found on disk. The second case covers a run that
// ended after the folder appeared but before the counter was saved.
void CrossDownManager::ZipComplete(Kind kind) {
    int &counter = Unpacked(kind);
    Debug::Log((kind == Kind::Video ? "视频解压完成 " : "Gif解压完成 ") + std::to_string(counter));
    ++counter;
    isUnpack = true;
    CrossSaveManager::Save();
}

void CrossDownManager::UnpackFailed(Kind kind, int index) {
    const int k = static_cast<int>(kind);
    const fs::path archive = Archive(kind, packageNeeds[static_cast<size_t>(index)]);
    Debug::LogErrorf("Cross-promotion: {} archive {} could not be unpacked; it is deleted and fetched again",
                     KindName(kind), archive.string());
    std::error_code ec;
    // The archive has to go: left in place, it would match the server's length, and the resuming
    // download would report it complete without fetching a byte.
    fs::remove(archive, ec);
    ++unpackFailures_[k];
    Downloaded(kind) = std::min(Downloaded(kind), index);
    CrossSaveManager::Save();
    // Lowering the counter is not enough here, since DownloadEnded will set it to its own index +
    // 1. The lowest index is noted instead, and DownloadEnded applies it and schedules the
    // restart.
    if (downloads_[k]) {
        // The running download must not raise the counter past the archive to fetch again.
        lowerTo_[k] = std::min(lowerTo_[k].value_or(index), index);
        return;
    }
    StartCoroutine(RestartChainLater(kind, BackoffSeconds(unpackFailures_[k] - 1)));
}

void CrossDownManager::StartFrameStage() {
    // Once per fetch: a later pass of the video stage does not start the frames again.
    if (frameStageStarted_)
        return;
    frameStageStarted_ = true;
    StartChain(Kind::Gif);
    StartCoroutine(UnpackStage(Kind::Gif));
}

void CrossDownManager::SendDownGame(const std::string &openname, CrossCampaign cross) {
    StartCoroutine(WaitSend(openname, App_Name, cross));
}

// The strings are taken by value because the coroutine goes on after its caller has returned, when
// references could dangle.
engine::Routine CrossDownManager::WaitSend(std::string openname, std::string thisname, CrossCampaign cross) {
    const std::string key = openname + "\n" + CrossCampaignName(cross);
    // The key stays in the set through all retries and is erased only after a 200, so repeated
    // clicks during an outage add no further requests.
    if (!pendingReports_.insert(key).second) {
        Debug::Logf("Click report for {} ({}) already pending", openname, CrossCampaignName(cross));
        co_return;
    }
    for (int attempt = 0;; ++attempt) {
        if (adid.empty())
            adid = GetAdID();
        Debug::Log(openname + " " + thisname);
        // Built anew for each attempt, so an id or a consent that arrived during the wait is used.
        engine::WebRequest request =
            engine::WebRequest::Get(ServerUrl("/adjust/onelink_click", {{"ifa", IfaValue()},
                                                                        {"app_name", openname},
                                                                        {"media_source", thisname},
                                                                        {"os", "android"},
                                                                        {"campaign", CrossCampaignName(cross)}}));
        request.SetMaxResponseBytes(kMaxListBytes);
        request.SetTimeout(kRequestTimeoutSeconds);
        co_await engine::SendAndWait(request);
        Debug::Log(openname + "   " + thisname + "  " + std::to_string(request.responseCode()));
        if (request.responseCode() == 200) {
            Debug::Log("发送成功");
            pendingReports_.erase(key);
            co_return;
        }
        Debug::Log("发送失败");
        co_await engine::WaitForSeconds(BackoffSeconds(attempt));
    }
}

} // namespace game
