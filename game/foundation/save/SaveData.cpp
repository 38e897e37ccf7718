/*
 * Holds the one live save record and converts records to and from JSON. ToJson writes the members
 * in a fixed order; FromJson parses into a fresh record through Reader, whose exceptions end the
 * load with one error message, so a failed read never reaches the live record. Setters store the
 * new value and then raise PropertyChanged, while loading and default creation fill the fields
 * directly. SetInstance puts a record in place, and Instance loads one through SaveManager on
 * first use. A member added to ToJson also needs its line in FromJson, under the same name, or it
 * is lost at the next load.
 */
#include "game/foundation/save/SaveData.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Random.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/save/SaveManager.h"
#include "game/foundation/tables/MyData.h"

namespace game {

// Sole owner of the live record: empty until SetInstance fills it, and again after ResetInstance.
std::unique_ptr<SaveData> SaveData::instance_;

namespace {

using Json = nlohmann::ordered_json;

constexpr int kDefaultMoney = 3000;
constexpr int kDefaultFrequency = 400;
constexpr float kDefaultKuaitingVolume = 0.4f;
constexpr int kLanguageEnglish = 10;
constexpr int kRankOffset = 5;
/// Bound of the record's counters and ids: far above any value the game makes, far below where a step or a sum
/// on them could overflow.
constexpr int kCounterLimit = 1'000'000'000;
/// Most coins a record may hold: with a whole stage's winnings added it still fits an int.
constexpr int kMoneyMax = 1'000'000'000;
/// 2^63, the first double past the 64-bit integers.
constexpr double kTwoTo63 = 9223372036854775808.0;

/// A float written the shortest way that reads back to the same single-precision value ("0.4", "1.0").
Json FloatJson(float v) {
    // JSON cannot express infinity or NaN, so both are written as 0.0.
    if (!std::isfinite(v))
        return Json(0.0);
    char buf[32];
    // The float overload gives the shortest digits; widening 0.4f directly to double would print
    // 0.4000000059604645. to_chars adds no terminator, yet strtod needs one, and 32 bytes leave
    // room for it.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    *end = '\0';
    // The double nearest to the short decimal prints as that decimal again.
    return Json(std::strtod(buf, nullptr));
}

Json DateJson(const DateTime &d) { return Json(d.ToIso()); }

Json IntervalsJson(const std::vector<TimeLogEntry> &list) {
    Json out = Json::array();
    for (const auto &entry : list) {
        Json o = Json::object();
        // Pairs become members in list order; a key that occurs twice keeps its first place and
        // takes the last value.
        for (const auto &[k, v] : entry)
            o[k] = v;
        out.push_back(std::move(o));
    }
    return out;
}

/// Reads members into an already zeroed record, naming the member that fails.
class Reader {
  public:
    // Keeps only a reference, so the document must outlive the reader.
    explicit Reader(const Json &doc) : doc_(doc) {}

    // Missing and null members look the same to callers: both give nullptr, and the record's
    // initial value stays. This lets a file that lacks a member still load.
    const Json *Find(const char *name) const {
        auto it = doc_.find(name);
        if (it == doc_.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    static std::int64_t Integer(const Json &v, const char *name) {
        // Tested first because is_number_integer is also true for unsigned values:
        // 9223372036854775808 would pass there and turn negative. Here it falls through to the
        // throw.
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return v.get<std::int64_t>();
        } else if (v.is_number_integer()) {
            return v.get<std::int64_t>();
        } else if (v.is_number_float()) {
            // Only whole values inside the 64-bit range convert; casting anything else is undefined.
            const double d = v.get<double>();
            // The upper bound is exclusive since 2^63 itself does not fit, while -2^63 does. 3.0
            // gives 3; 3.5 is refused.
            if (std::floor(d) == d && d >= -kTwoTo63 && d < kTwoTo63)
                return static_cast<std::int64_t>(d);
        }
        throw std::runtime_error(fmt::format("member {} is not an integer", name));
    }
    /// An int member: a value outside the int range is an error, never wrapped into another number.
    static int Int32(const Json &v, const char *name) {
        const std::int64_t x = Integer(v, name);
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            throw std::runtime_error(fmt::format("member {} is out of range", name));
        return static_cast<int>(x);
    }
    /// An int member held inside [lo, hi]: a value outside the int range is refused, one inside it but outside the
    /// member's range (a hand-edited file) is clamped with one error line, and the rest of the record is kept.
    void Int(const char *name, int &out, int lo = -kCounterLimit, int hi = kCounterLimit) const {
        const Json *v = Find(name);
        if (!v)
            return;
        // Throws before any clamping. With Money's bounds of 0 and 1,000,000,000, a stored -5
        // becomes 0 and 2,000,000,000 becomes 1,000,000,000, while 3,000,000,000 does not fit an
        // int and rejects the whole record.
        const int x = Int32(*v, name);
        if (x < lo || x > hi) {
            out = x < lo ? lo : hi;
            engine::Debug::LogErrorf("save member {} is {}, outside {} to {}; using {}", name, x, lo, hi, out);
            return;
        }
        out = x;
    }
    // Takes the full 64-bit range without clamping, unlike Int.
    void Int64(const char *name, std::int64_t &out) const {
        if (auto *v = Find(name))
            out = Integer(*v, name);
    }
    void Bool(const char *name, bool &out) const {
        if (auto *v = Find(name)) {
            // There is no conversion from 0 or 1: a number here rejects the record.
            if (!v->is_boolean())
                throw std::runtime_error(fmt::format("member {} is not a boolean", name));
            out = v->get<bool>();
        }
    }
    void Float(const char *name, float &out) const {
        if (auto *v = Find(name)) {
            if (!v->is_number())
                throw std::runtime_error(fmt::format("member {} is not a number", name));
            // Converting a double past the float range is undefined: such a value is refused.
            const double d = v->get<double>();
            // Written as a negated test so that NaN, which fails the comparison, is refused along
            // with values such as 1e39.
            if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
                throw std::runtime_error(fmt::format("member {} is out of range", name));
            out = static_cast<float>(d);
        }
    }
    void String(const char *name, std::string &out) const {
        if (auto *v = Find(name)) {
            if (!v->is_string())
                throw std::runtime_error(fmt::format("member {} is not a string", name));
            out = v->get<std::string>();
        }
    }
    void Date(const char *name, DateTime &out) const {
        if (auto *v = Find(name)) {
            auto d = v->is_string() ? DateTime::ParseIso(v->get<std::string>()) : std::nullopt;
            if (!d)
                throw std::runtime_error(fmt::format("member {} is not a date-time", name));
            out = *d;
        }
    }
    // Appends to out without clearing it, so callers pass an empty vector. The each callback
    // converts one item and gets the member name for its message; a throw from it gives up the
    // whole record, not just that item.
    template <class T, class F> void List(const char *name, std::vector<T> &out, F each) const {
        if (auto *v = Find(name)) {
            if (!v->is_array())
                throw std::runtime_error(fmt::format("member {} is not a list", name));
            for (const auto &item : *v)
                out.push_back(each(item, name));
        }
    }
    void IntList(const char *name, std::vector<int> &out) const {
        // Items use Int32, so the kCounterLimit clamp of Int does not apply to list values.
        List(name, out, [](const Json &j, const char *n) { return Int32(j, n); });
    }

  private:
    const Json &doc_;
};

} // namespace

// The value is stored before the event, so subscribers that read the record see the new amount.
// Setting the same amount raises nothing, which also ends a loop where a subscriber sets it back
// unchanged.
void SaveData::Money(int v) {
    if (v == money_)
        return;
    money_ = v;
    PropertyChanged.Invoke(*this, "Money");
}

void SaveData::PlayerName(const std::string &v) {
    if (v == playerName_)
        return;
    playerName_ = v;
    PropertyChanged.Invoke(*this, "PlayerName");
}

void SaveData::Country(int v) {
    if (v == country_)
        return;
    country_ = v;
    PropertyChanged.Invoke(*this, "Country");
}

void SaveData::NowRank(int v) {
    if (v == nowRank_)
        return;
    nowRank_ = v;
    PropertyChanged.Invoke(*this, "NowRank");
}

// Hands out the record's own list for changes in place; no PropertyChanged event is raised here.
PList<int> &SaveData::List_WeaponGot() { return weaponGot_; }

std::string TimeLogJson(const std::vector<TimeLogEntry> &list) { return IntervalsJson(list).dump(); }

// Json is an ordered type, so members appear in the file in the order of these assignments.
std::string SaveData::ToJson() const {
    Json j = Json::object();
    j["showEvaluatenum"] = showEvaluatenum;
    j["list_TrophyGet_levelid"] = list_TrophyGet_levelid;
    j["list_TrophyGet_bool"] = list_TrophyGet_bool;
    j["list_LevelStarCount_levelid"] = list_LevelStarCount_levelid;
    j["list_LevelStarCount_count"] = list_LevelStarCount_count;
    // Started as an array so that a record without fish writes an empty list, not null.
    Json fish = Json::array();
    for (const auto &f : fishlist) {
        Json o = Json::object();
        o["id"] = f.id;
        o["fishid"] = f.fishid;
        o["hunger"] = f.hunger;
        o["isdie"] = f.isdie;
        fish.push_back(std::move(o));
    }
    j["fishlist"] = std::move(fish);
    j["lasttimeend"] = lasttimeend;
    j["lastendtimedate"] = DateJson(lastendtimedate);
    j["lastchange"] = DateJson(lastchange);
    j["nowOxygen"] = nowOxygen;
    j["killfish"] = killfish;
    j["getfishid"] = getfishid;
    j["oxygen_frequency"] = oxygen_frequency;
    j["food1_frequency"] = food1_frequency;
    j["food2_frequency"] = food2_frequency;
    j["AllowUserConsent"] = AllowUserConsent;
    // Written even when all its values are zero: IOHelper looks for this member's name to know
    // that a file is plain JSON.
    Json log = Json::object();
    log["OnlineTimeLogSendTime"] = OnlineTimeLog.OnlineTimeLogSendTime;
    log["online_time_log_index"] = OnlineTimeLog.online_time_log_index;
    log["time_log_list"] = IntervalsJson(OnlineTimeLog.time_log_list);
    // Written only while a batch waits for the event server, so the record is as before otherwise.
    if (!OnlineTimeLog.pending_time_log_list.empty())
        log["pending_time_log_list"] = IntervalsJson(OnlineTimeLog.pending_time_log_list);
    j["OnlineTimeLog"] = std::move(log);
    j["list_trophytime_id"] = list_trophytime_id;
    j["list_trophytime_time"] = list_trophytime_time;
    j["nowSelectWeapon"] = nowSelectWeapon;
    j["lastTotalStar"] = lastTotalStar;
    j["gotDailyFreeGift"] = DateJson(gotDailyFreeGift);
    j["MuteBgm"] = muteBgm_;
    j["MuteEffect"] = muteEffect_;
    // Volumes go through FloatJson to print as short decimals such as 0.4.
    j["BgmVolume"] = FloatJson(bgmVolume_);
    j["PlayBGMVolume"] = FloatJson(playBgmVolume_);
    j["KuaitingVolume"] = FloatJson(kuaitingVolume_);
    j["DuckJiaoshengVolume"] = FloatJson(duckJiaoshengVolume_);
    j["EffectVolume"] = FloatJson(effectVolume_);
    j["SensitivityVolume"] = FloatJson(sensitivityVolume_);
    j["ResolutionVolume"] = resolutionVolume_;
    j["language"] = language_;
    j["Money"] = money_;
    j["PlayerName"] = playerName_;
    j["Country"] = country_;
    j["NowRank"] = nowRank_;
    j["DeepLinkUri"] = deepLinkUri_;
    j["List_WeaponGot"] = weaponGot_.Items();
    j["RatedGame"] = ratedGame_;
    j["CompleteLevel"] = completeLevel_;
    j["totalRank"] = totalRank_;
    // A broken byte in a name must never make a save fail: it is written as U+FFFD.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<SaveData> SaveData::FromJson(const std::string &text, std::string *error) {
    bool tooDeep = false;
    // The flag tooDeep picks the message, since excessive nesting and bad syntax end in the same
    // refusal.
    Json doc = engine::ParseJsonBounded<Json>(text, tooDeep);
    if (doc.is_discarded() || !doc.is_object()) {
        // The caller may pass null when it needs no message.
        if (error)
            *error = tooDeep ? fmt::format("the text is nested deeper than {} levels", engine::kMaxJsonDepth)
                             : "the text is not a JSON object";
        return std::nullopt;
    }
    SaveData s;
    try {
        Reader r(doc);
        r.Int("showEvaluatenum", s.showEvaluatenum);
        r.IntList("list_TrophyGet_levelid", s.list_TrophyGet_levelid);
        r.List("list_TrophyGet_bool", s.list_TrophyGet_bool, [](const Json &j, const char *n) {
            if (!j.is_boolean())
                throw std::runtime_error(fmt::format("member {} holds a non-boolean", n));
            return j.get<bool>();
        });
        r.IntList("list_LevelStarCount_levelid", s.list_LevelStarCount_levelid);
        r.IntList("list_LevelStarCount_count", s.list_LevelStarCount_count);
        r.List("fishlist", s.fishlist, [](const Json &j, const char *n) {
            if (!j.is_object())
                throw std::runtime_error(fmt::format("member {} holds a non-object", n));
            // A nested reader over the one fish object; its messages name the inner member, such
            // as hunger, not fishlist or the position.
            Reader f(j);
            SaveFishData fish;
            f.Int("id", fish.id);
            f.Int("fishid", fish.fishid);
            f.Int("hunger", fish.hunger);
            f.Bool("isdie", fish.isdie);
            return fish;
        });
        r.Bool("lasttimeend", s.lasttimeend);
        r.Date("lastendtimedate", s.lastendtimedate);
        r.Date("lastchange", s.lastchange);
        r.Int("nowOxygen", s.nowOxygen);
        r.Int("killfish", s.killfish);
        r.Int("getfishid", s.getfishid);
        r.Int("oxygen_frequency", s.oxygen_frequency);
        r.Int("food1_frequency", s.food1_frequency);
        r.Int("food2_frequency", s.food2_frequency);
        r.Int("AllowUserConsent", s.AllowUserConsent);
        // An absent or null log leaves the initial one in place; a value of another type rejects
        // the record.
        if (auto *log = r.Find("OnlineTimeLog")) {
            if (!log->is_object())
                throw std::runtime_error("member OnlineTimeLog is not an object");
            Reader l(*log);
            l.Int64("OnlineTimeLogSendTime", s.OnlineTimeLog.OnlineTimeLogSendTime);
            l.Int("online_time_log_index", s.OnlineTimeLog.online_time_log_index);
            // Keeps whatever keys the object holds, in file order, each with a 64-bit integer. An
            // error names the list, not the key.
            auto interval = [](const Json &j, const char *n) {
                if (!j.is_object())
                    throw std::runtime_error(fmt::format("member {} holds a non-object", n));
                TimeLogEntry entry;
                for (auto it = j.begin(); it != j.end(); ++it)
                    entry.emplace_back(it.key(), Reader::Integer(*it, n));
                return entry;
            };
            l.List("time_log_list", s.OnlineTimeLog.time_log_list, interval);
            // ToJson leaves this out when empty, so absence means no waiting batch.
            l.List("pending_time_log_list", s.OnlineTimeLog.pending_time_log_list, interval);
        }
        r.IntList("list_trophytime_id", s.list_trophytime_id);
        r.IntList("list_trophytime_time", s.list_trophytime_time);
        r.Int("nowSelectWeapon", s.nowSelectWeapon);
        r.Int("lastTotalStar", s.lastTotalStar);
        r.Date("gotDailyFreeGift", s.gotDailyFreeGift);
        r.Bool("MuteBgm", s.muteBgm_);
        r.Bool("MuteEffect", s.muteEffect_);
        r.Float("BgmVolume", s.bgmVolume_);
        r.Float("PlayBGMVolume", s.playBgmVolume_);
        r.Float("KuaitingVolume", s.kuaitingVolume_);
        r.Float("DuckJiaoshengVolume", s.duckJiaoshengVolume_);
        r.Float("EffectVolume", s.effectVolume_);
        r.Float("SensitivityVolume", s.sensitivityVolume_);
        r.Int("ResolutionVolume", s.resolutionVolume_);
        r.Int("language", s.language_);
        r.Int("Money", s.money_, 0, kMoneyMax);
        r.String("PlayerName", s.playerName_);
        r.Int("Country", s.country_);
        r.Int("NowRank", s.nowRank_);
        r.String("DeepLinkUri", s.deepLinkUri_);
        // Read into a plain vector first, because IntList fills a std::vector<int> and the record
        // holds a PList.
        std::vector<int> weapons;
        r.IntList("List_WeaponGot", weapons);
        s.weaponGot_ = PList<int>(std::move(weapons));
        r.Bool("RatedGame", s.ratedGame_);
        // Has its own bounds, so a level past kMaxLevel loads as kMaxLevel.
        r.Int("CompleteLevel", s.completeLevel_, 0, MyData::kMaxLevel);
        r.Int("totalRank", s.totalRank_);
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
    return s;
}

// Does more than build a record: it replaces the live one through SetInstance and returns that.
// Members not set here keep their initial values.
SaveData &SaveData::GetDefaultSaveData() {
    SaveData s;
    // "1", a digit from 5 to 9, then four digits from 0 to 9.
    std::string digits = "1" + std::to_string(engine::Random::Range(5, 10));
    for (int i = 0; i < 4; ++i)
        digits += std::to_string(engine::Random::Range(0, 10));
    // Digits of 170423 give the name Player170423, nowRank_ 170428 and totalRank_ 170433. The
    // leading 1 fixes the length at six digits, so the number runs from 150000 to 199999 and fits
    // an int.
    const int rank = std::stoi(digits) + kRankOffset;
    s.oxygen_frequency = kDefaultFrequency;
    s.food1_frequency = kDefaultFrequency;
    s.food2_frequency = kDefaultFrequency;
    s.gotDailyFreeGift = DateTime::FromDate(2020, 1, 1);
    s.bgmVolume_ = 1;
    s.playBgmVolume_ = 1;
    s.kuaitingVolume_ = kDefaultKuaitingVolume;
    s.duckJiaoshengVolume_ = 1;
    s.effectVolume_ = 1;
    s.sensitivityVolume_ = 1;
    s.language_ = kLanguageEnglish;
    s.money_ = kDefaultMoney;
    s.playerName_ = "Player" + digits;
    s.nowRank_ = rank;
    s.totalRank_ = rank + kRankOffset;
    return SetInstance(std::move(s));
}

// Assigning in place keeps the record's address, so pointers from Instance stay valid and show the
// new values until ResetInstance destroys the record.
SaveData &SaveData::SetInstance(SaveData record) {
    if (instance_) {
        // Keep the subscribers of the live record: the menu display stays bound.
        *instance_ = std::move(record);
    } else {
        instance_ = std::make_unique<SaveData>(std::move(record));
    }
    return *instance_;
}

// Pointers and references to the record dangle afterwards; the next Instance call loads again.
void SaveData::ResetInstance() {
    // The dictionary views hold the record itself: they go with it.
    SaveData2::ResetForTests();
    instance_.reset();
}

// Loads on first use and after ResetInstance. LoadLiveRecord has to leave a record in instance_,
// as the pointer is returned directly afterwards. The caller does not own it.
SaveData *SaveData::Instance() {
    // Never null: an unreadable or missing file yields the default record (see SaveManager::LoadLiveRecord).
    if (!instance_)
        SaveManager::LoadLiveRecord();
    return instance_.get();
}

} // namespace game
