// The one persistent record of the player, stored whole as JSON in the save file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/core/Signal.h"
#include "game/foundation/save/DateTime.h"
#include "game/foundation/util/PList.h"

namespace game {

/// One aquarium fish.
struct SaveFishData {
    int id = 0;
    int fishid = 0;
    int hunger = 0;
    bool isdie = false;
    friend bool operator==(const SaveFishData &, const SaveFishData &) = default;
};

/// One online-time interval: "start" and "end" in Unix seconds, in insertion order.
using TimeLogEntry = std::vector<std::pair<std::string, std::int64_t>>;
/// Intervals as the save file and the event server write them: a JSON array of objects in the entries' order.
std::string TimeLogJson(const std::vector<TimeLogEntry> &list);

/// The online-time log kept by telemetry: batch start, open interval and the intervals ("start"/"end" seconds).
struct OnlineTimeLogdata {
    std::int64_t OnlineTimeLogSendTime = 0;
    int online_time_log_index = 0;
    std::vector<TimeLogEntry> time_log_list;
    /// Intervals of a batch whose post has not been answered with success yet; sent again in front of the next.
    std::vector<TimeLogEntry> pending_time_log_list;
    friend bool operator==(const OnlineTimeLogdata &, const OnlineTimeLogdata &) = default;
};

/// The player's record: public fields first, then properties, in the order the save file writes them.
class SaveData {
  public:
    // Fields.
    int showEvaluatenum = 0;
    std::vector<int> list_TrophyGet_levelid;
    std::vector<bool> list_TrophyGet_bool;
    std::vector<int> list_LevelStarCount_levelid;
    std::vector<int> list_LevelStarCount_count;
    std::vector<SaveFishData> fishlist;
    bool lasttimeend = false;
    DateTime lastendtimedate;
    DateTime lastchange;
    int nowOxygen = 0;
    int killfish = 0;
    int getfishid = 0;
    int oxygen_frequency = 0;
    int food1_frequency = 0;
    int food2_frequency = 0;
    int AllowUserConsent = 0;
    OnlineTimeLogdata OnlineTimeLog;
    std::vector<int> list_trophytime_id;
    std::vector<int> list_trophytime_time;
    int nowSelectWeapon = 0;
    int lastTotalStar = 0;
    DateTime gotDailyFreeGift;

    /// Raised with (record, property name) when Money, PlayerName, Country or NowRank change.
    /// Copying a record copies its values, never its subscribers.
    UnsharedSignal<SaveData &, const std::string &> PropertyChanged;

    // Properties.
    bool MuteBgm() const { return muteBgm_; }
    void MuteBgm(bool v) { muteBgm_ = v; }
    bool MuteEffect() const { return muteEffect_; }
    void MuteEffect(bool v) { muteEffect_ = v; }
    float BgmVolume() const { return bgmVolume_; }
    void BgmVolume(float v) { bgmVolume_ = v; }
    float PlayBGMVolume() const { return playBgmVolume_; }
    void PlayBGMVolume(float v) { playBgmVolume_ = v; }
    float KuaitingVolume() const { return kuaitingVolume_; }
    void KuaitingVolume(float v) { kuaitingVolume_ = v; }
    float DuckJiaoshengVolume() const { return duckJiaoshengVolume_; }
    void DuckJiaoshengVolume(float v) { duckJiaoshengVolume_ = v; }
    float EffectVolume() const { return effectVolume_; }
    void EffectVolume(float v) { effectVolume_ = v; }
    float SensitivityVolume() const { return sensitivityVolume_; }
    void SensitivityVolume(float v) { sensitivityVolume_ = v; }
    int ResolutionVolume() const { return resolutionVolume_; }
    void ResolutionVolume(int v) { resolutionVolume_ = v; }
    int language() const { return language_; }
    void language(int v) { language_ = v; }
    int Money() const { return money_; }
    void Money(int v);
    const std::string &PlayerName() const { return playerName_; }
    void PlayerName(const std::string &v);
    int Country() const { return country_; }
    void Country(int v);
    int NowRank() const { return nowRank_; }
    void NowRank(int v);
    const std::string &DeepLinkUri() const { return deepLinkUri_; }
    void DeepLinkUri(const std::string &v) { deepLinkUri_ = v; }
    /// The owned weapon ids (created empty on first use).
    PList<int> &List_WeaponGot();
    void List_WeaponGot(const PList<int> &v) { weaponGot_ = v; }
    bool RatedGame() const { return ratedGame_; }
    void RatedGame(bool v) { ratedGame_ = v; }
    int CompleteLevel() const { return completeLevel_; }
    void CompleteLevel(int v) { completeLevel_ = v; }
    int totalRank() const { return totalRank_; }
    void totalRank(int v) { totalRank_ = v; }

    /// Stores the highest completed level.
    void SetCompleteLevel(int levelid) { completeLevel_ = levelid; }

    /// The record as the save file's JSON: no whitespace, fields then properties in declaration order.
    std::string ToJson() const;
    /// A record from JSON; members the text lacks keep their zero values. None (with the reason) when malformed.
    static std::optional<SaveData> FromJson(const std::string &text, std::string *error = nullptr);

    /// The new player's record, made the live record and returned.
    static SaveData &GetDefaultSaveData();
    /// The live record: the cached one, else read from the save file (the default record when it is missing or
    /// unreadable); never null.
    static SaveData *Instance();
    /// Makes this record the live one (the save manager and tests).
    static SaveData &SetInstance(SaveData record);
    /// Forgets the live record and the dictionary views built on it (tests).
    static void ResetInstance();

  private:
    bool muteBgm_ = false;
    bool muteEffect_ = false;
    float bgmVolume_ = 0;
    float playBgmVolume_ = 0;
    float kuaitingVolume_ = 0;
    float duckJiaoshengVolume_ = 0;
    float effectVolume_ = 0;
    float sensitivityVolume_ = 0;
    int resolutionVolume_ = 0;
    int language_ = 0;
    int money_ = 0;
    std::string playerName_;
    int country_ = 0;
    int nowRank_ = 0;
    std::string deepLinkUri_;
    PList<int> weaponGot_;
    bool ratedGame_ = false;
    int completeLevel_ = 0;
    int totalRank_ = 0;

    static std::unique_ptr<SaveData> instance_;
};

} // namespace game
