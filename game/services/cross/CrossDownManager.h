// The cross-promotion cache: asks the cross-promotion server which other titles to promote, keeps the list in the
// state file, downloads each game's video archive and then each game's frame archive one at a time on worker
// threads (resuming partial files across launches), unpacks them into per-game folders, and reports clicks on the
// promotion screen back to the server.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/services/cross/CrossDownload.h"
#include "game/services/cross/CrossSaveData.h"

namespace game {

/// The scene object of the cache.
class CrossDownManager : public engine::Behaviour {
  public:
    /// The two archive kinds, in the order they are fetched.
    enum class Kind { Video = 0, Gif = 1 };

    /// The platform's advertising-id answer: the id, whether the player allows ad tracking, an error text.
    using AdIdAnswer = std::function<void(const std::string &id, bool trackingEnabled, const std::string &error)>;
    /// The platform's asynchronous advertising-id request; unset: the platform has none (answers at once, empty).
    static inline std::function<void(AdIdAnswer)> AdvertisingIdRequest;
    /// Whether the player consented to sharing the advertising id; unset: not consented.
    static inline std::function<bool()> PlayerConsented;

    /// Largest list answer accepted, in bytes.
    static constexpr size_t kMaxListBytes = 1 << 20;
    /// Seconds before the first retry; doubled for each further one, up to kMaxBackoffSeconds.
    static constexpr float kFirstBackoffSeconds = 5.f;
    static constexpr float kMaxBackoffSeconds = 300.f;
    /// Seconds of game time between launch and the list request, and between advertising-id polls.
    static constexpr float kDelayStartSeconds = 3.f;
    static constexpr float kAdIdPollSeconds = 2.f;

    /// The live cache, set when it is created.
    static inline engine::Ref<CrossDownManager> instance;
    static CrossDownManager *Instance() { return instance.Get(); }

    /// This game's name towards the server.
    std::string App_Name;
    /// The cross-promotion server (plain HTTP).
    std::string ServerHost = "127.0.0.1";
    int ServerPort = 3838;
    /// The store's address; a promoted game's page is this + "/store/apps/details?id=" + its package.
    static constexpr const char *kDefaultStoreUrl = "https://play.google.com";
    std::string StoreUrl = kDefaultStoreUrl;
    /// The advertising identifier, empty until known.
    std::string adid;
    /// The persistent data folder.
    std::string savepath;
    /// The saved entries minus this application's own (and minus names that cannot name a file).
    std::vector<CrossPackageNeed> packageNeeds;
    /// An unpack has just finished.
    bool isUnpack = false;

    const char *TypeName() const override { return "CrossDownManager"; }
    template <class F> void Fields(F &f) {
        f("App_Name", App_Name);
        f("ServerHost", ServerHost);
        f("ServerPort", ServerPort);
        f("StoreUrl", StoreUrl);
    }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Back-off of the n-th retry (0 first): 5 s, 10 s, 20 s, ... up to 5 minutes.
    static float BackoffSeconds(int attempt);
    /// The URL of a path on the server with the query values percent-encoded.
    std::string ServerUrl(const std::string &path, const std::vector<std::pair<std::string, std::string>> &query) const;
    /// This application's package identifier.
    static std::string OwnPackage();

    /// Asks the platform for the advertising id; the id when it answered before returning and allows tracking.
    std::string GetAdID();
    /// The ifa value sent to the server: the advertising id only when known and the player consented.
    std::string IfaValue() const;

    /// Adds the state keeper when missing and starts the list fetch.
    void DelayStart();
    /// Reports a click on `openname` with this game's name.
    void SendDownGame(const std::string &openname, CrossCampaign cross);
    /// The click report, retried with back-off until it answers 200; one pending per game and campaign.
    engine::Routine WaitSend(std::string openname, std::string thisname, CrossCampaign cross);
    /// Opens the promotion screen when every listed archive is unpacked ("广告未准备好" otherwise).
    void ShowPrefab(CrossCampaign cross);
    void RewardCallBack() {}
    void InterstitialCallBack() {}

    /// The archive and the folder of a working entry.
    static std::filesystem::path Folder(Kind kind);
    static std::filesystem::path UnpackFolder(Kind kind, const CrossPackageNeed &entry);
    static std::filesystem::path Archive(Kind kind, const CrossPackageNeed &entry);

  private:
    engine::Routine AdIdPoll();
    engine::Routine GetList();
    void StartChain(Kind kind);
    void DownloadEnded(Kind kind, int index, bool complete);
    engine::Routine RestartChainLater(Kind kind, float seconds);
    engine::Routine UnpackStage(Kind kind);
    void ZipComplete(Kind kind);
    void UnpackFailed(Kind kind, int index);
    void StartFrameStage();
    int &Downloaded(Kind kind);
    int &Unpacked(Kind kind);

    int fetchFailures_ = 0;
    bool frameStageStarted_ = false;
    std::array<std::unique_ptr<CrossDownload>, 2> downloads_;
    std::array<std::optional<int>, 2> lowerTo_;
    std::array<int, 2> unpackFailures_{};
    std::array<std::unique_ptr<ZipManager>, 2> unzips_;
    std::array<std::optional<bool>, 2> unpackResult_;
    std::set<std::string> pendingReports_;
};

} // namespace game
