/*
 * Checks the save record: its exact JSON, how it is read back, which bad values are refused or
 * clamped, its change events, and the dictionary views over its paired lists. Many tests start
 * from DefaultWithDigits, which scripts the random draws and makes the default record the live
 * one. SaveData2 works on that live record, so its views have to be built anew whenever the record
 * is replaced.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/MyData.h"
#include "tests/support/GameFixture.h"

using game::SaveData;
using game::SaveData2;

namespace {

class SaveDataTest : public testsupport::GameFixture {
  protected:
    // The source is installed before the record is built, because the digits of the player name
    // are drawn during building. Draws 7, 0, 4, 2, 9 follow a leading 1 and give Player170429;
    // NowRank is 5 higher at 170434 and totalRank 5 higher again at 170439.
    static SaveData &DefaultWithDigits(std::initializer_list<int> draws) {
        engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>())->Ints(draws);
        return SaveData::GetDefaultSaveData();
    }
};

TEST_F(SaveDataTest, DefaultRecordJsonIsExact) {
    SaveData &s = DefaultWithDigits({7, 0, 4, 2, 9});
    // The whole text is compared, so adding, renaming or reordering a member changes the file
    // format and has to be reflected here.
    EXPECT_EQ(
        s.ToJson(),
        "{\"showEvaluatenum\":0,\"list_TrophyGet_levelid\":[],\"list_TrophyGet_bool\":[],"
        "\"list_LevelStarCount_levelid\":[],\"list_LevelStarCount_count\":[],\"fishlist\":[],"
        "\"lasttimeend\":false,\"lastendtimedate\":\"0001-01-01T00:00:00\",\"lastchange\":\"0001-01-01T00:00:00\","
        "\"nowOxygen\":0,\"killfish\":0,\"getfishid\":0,\"oxygen_frequency\":400,\"food1_frequency\":400,"
        "\"food2_frequency\":400,\"AllowUserConsent\":0,\"OnlineTimeLog\":{\"OnlineTimeLogSendTime\":0,"
        "\"online_time_log_index\":0,\"time_log_list\":[]},\"list_trophytime_id\":[],\"list_trophytime_time\":[],"
        "\"nowSelectWeapon\":0,\"lastTotalStar\":0,\"gotDailyFreeGift\":\"2020-01-01T00:00:00\","
        "\"MuteBgm\":false,\"MuteEffect\":false,\"BgmVolume\":1.0,\"PlayBGMVolume\":1.0,\"KuaitingVolume\":0.4,"
        "\"DuckJiaoshengVolume\":1.0,\"EffectVolume\":1.0,\"SensitivityVolume\":1.0,\"ResolutionVolume\":0,"
        "\"language\":10,\"Money\":3000,\"PlayerName\":\"Player170429\",\"Country\":0,\"NowRank\":170434,"
        "\"DeepLinkUri\":\"\",\"List_WeaponGot\":[],\"RatedGame\":false,\"CompleteLevel\":0,"
        "\"totalRank\":170439}");
    EXPECT_EQ(SaveData::Instance(), &s) << "the default record is the live one";
}

TEST_F(SaveDataTest, JsonRoundTripsEveryMember) {
    SaveData &s = DefaultWithDigits({5, 1, 2, 3, 4});
    s.fishlist.push_back({1, 7, 30, true});
    s.OnlineTimeLog.OnlineTimeLogSendTime = 4'102'444'800; // past 2^31: 64-bit in memory and in the file
    s.OnlineTimeLog.time_log_list.push_back({{"start", 10}, {"end", 70}});
    s.lastchange = game::DateTime::Now();
    s.BgmVolume(0.3f);
    // Non-ASCII text and quotation marks make the round trip depend on correct escaping.
    s.PlayerName("名字 \"quoted\"");
    s.List_WeaponGot().Add(3);
    s.list_TrophyGet_levelid = {2};
    s.list_TrophyGet_bool = {true};
    const std::string json = s.ToJson();
    // The comma in the searched text matters: it rules out a longer form such as
    // 0.30000001192092896, which would survive the round trip unnoticed.
    EXPECT_NE(json.find("\"BgmVolume\":0.3,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"time_log_list\":[{\"start\":10,\"end\":70}]"), std::string::npos) << json;
    auto back = SaveData::FromJson(json);
    ASSERT_TRUE(back);
    // Writing the copy out again compares all written members at once; the next two checks compare
    // values in memory.
    EXPECT_EQ(back->ToJson(), json);
    EXPECT_EQ(back->OnlineTimeLog, s.OnlineTimeLog);
    EXPECT_EQ(back->lastchange, s.lastchange);
}

TEST_F(SaveDataTest, MissingMembersKeepZeroValuesAndListsAreNeverNull) {
    // Null for a list is read as an empty list, and the unknown member is skipped.
    auto s = SaveData::FromJson("{\"Money\":12,\"fishlist\":null,\"List_WeaponGot\":null,\"unknown\":1}");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Money(), 12);
    EXPECT_EQ(s->oxygen_frequency, 0) << "zero value, not the default record's 400";
    EXPECT_FLOAT_EQ(s->BgmVolume(), 0);
    EXPECT_TRUE(s->fishlist.empty());
    EXPECT_EQ(s->List_WeaponGot().Count(), 0);
    EXPECT_EQ(s->gotDailyFreeGift, game::DateTime{});
}

TEST_F(SaveDataTest, MalformedJsonIsRefusedWithAReason) {
    // If wrapped, 4294967297 (2^32 + 1) would turn into weapon 1 and 18446744073709551615 (2^64 -
    // 1) into -1, so both must be refused.
    const char *bad[] = {"", "[1]", "{\"Money\":\"lots\"}", "{\"lastchange\":\"yesterday\"}", "{\"fishlist\":[1]}",
                         "{\"Money\":",
                         // Numbers past their member's range are refused, not wrapped into other amounts.
                         "{\"Money\":3000000000}", "{\"Money\":-3000000000}", "{\"Money\":1e30}",
                         "{\"List_WeaponGot\":[1,4294967297]}", "{\"OnlineTimeLog\":{\"OnlineTimeLogSendTime\":1e300}}",
                         "{\"OnlineTimeLog\":{\"OnlineTimeLogSendTime\":18446744073709551615}}"};
    for (const char *text : bad) {
        std::string error;
        EXPECT_FALSE(SaveData::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Unlike the refused texts above, these numbers fit a 32-bit int and merely break the member's own
// bounds. The record is therefore kept, the one member is moved to the nearest bound, and its
// neighbours stay as read.
TEST_F(SaveDataTest, NumbersPastTheirMembersRangeAreClampedWithOneErrorAndTheRestKept) {
    struct Case {
        const char *json;
        int completeLevel, money, killfish;
        // Null means that no error line is expected, as in the last case, whose values lie exactly
        // on the upper bounds.
        const char *error;
    };
    const Case cases[] = {
        {"{\"CompleteLevel\":2147483647,\"Money\":12,\"killfish\":3}", game::MyData::kMaxLevel, 12, 3,
         "save member CompleteLevel is 2147483647, outside 0 to 100000; using 100000"},
        {"{\"CompleteLevel\":-4,\"Money\":12,\"killfish\":3}", 0, 12, 3,
         "save member CompleteLevel is -4, outside 0 to 100000; using 0"},
        {"{\"CompleteLevel\":7,\"Money\":-1,\"killfish\":3}", 7, 0, 3,
         "save member Money is -1, outside 0 to 1000000000; using 0"},
        {"{\"CompleteLevel\":7,\"Money\":12,\"killfish\":2147483647}", 7, 12, 1000000000,
         "save member killfish is 2147483647, outside -1000000000 to 1000000000; using 1000000000"},
        {"{\"CompleteLevel\":100000,\"Money\":1000000000,\"killfish\":3}", 100000, 1000000000, 3, nullptr},
    };
    for (const auto &c : cases) {
        // A new capture in each round keeps one case's error out of the next case's comparison.
        engine::LogCapture log;
        auto s = SaveData::FromJson(c.json);
        ASSERT_TRUE(s) << c.json;
        EXPECT_EQ(s->CompleteLevel(), c.completeLevel) << c.json;
        EXPECT_EQ(s->Money(), c.money) << c.json;
        EXPECT_EQ(s->killfish, c.killfish) << c.json;
        if (c.error)
            EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.error}) << c.json;
        else
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << c.json;
    }
}

TEST_F(SaveDataTest, InvalidUtf8NeverFailsASave) {
    SaveData &s = DefaultWithDigits({5, 0, 0, 0, 0});
    s.PlayerName(std::string("bad\xff\xfe name"));
    std::string json;
    ASSERT_NO_THROW(json = s.ToJson());
    // The search stops after the first replacement character, so the test does not fix how many
    // stand for the two bad bytes.
    EXPECT_NE(json.find("bad\xEF\xBF\xBD"), std::string::npos) << "replaced by U+FFFD";
    EXPECT_TRUE(SaveData::FromJson(json));
}

TEST_F(SaveDataTest, NotificationsOnlyOnChange) {
    SaveData &s = DefaultWithDigits({6, 0, 0, 0, 0});
    std::vector<std::string> names;
    int token = s.PropertyChanged.Add([&](SaveData &, const std::string &n) { names.push_back(n); });
    // 3000 is already the default, so this raises nothing; the next line is the first real change.
    // The same holds for Country, which starts at 0.
    s.Money(3000);
    s.Money(3100);
    s.PlayerName(s.PlayerName());
    s.PlayerName("Ann");
    s.Country(0);
    s.Country(4);
    s.NowRank(s.NowRank() + 1);
    // The volume does change here, from 1.0 to 0.5, yet the expected list has no entry for it:
    // this setter raises no event.
    s.BgmVolume(0.5f);
    EXPECT_EQ(names, (std::vector<std::string>{"Money", "PlayerName", "Country", "NowRank"}));
    // Replacing the live record keeps its subscribers.
    SaveData::SetInstance(SaveData{}).Money(5);
    // The last name before the swap was NowRank, so seeing Money here proves that the handler
    // moved over to the new record.
    EXPECT_EQ(names.back(), "Money");
    // The handler refers to the local vector, so it is removed before that vector goes out of
    // scope.
    s.PropertyChanged.Remove(token);
}

TEST_F(SaveDataTest, DictionaryViewsKeepTheListsInStep) {
    SaveData &s = DefaultWithDigits({6, 0, 0, 0, 0});
    SaveData2 &d = SaveData2::Instance();
    d.SetLevelStarCount(1, 2);
    d.SetLevelStarCount(2, 3);
    // Setting a known level overwrites its count from 2 to 3 in place. The lists stay two entries
    // long and keep their order, because an id and its count are matched by position.
    d.SetLevelStarCount(1, 3);
    EXPECT_EQ(s.list_LevelStarCount_levelid, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.list_LevelStarCount_count, (std::vector<int>{3, 3}));
    EXPECT_EQ(d.List_LevelStarCount().at(1), 3);
    d.SetTrophyGet(4, true);
    d.SetTrophyTime(4, 120);
    EXPECT_EQ(s.list_TrophyGet_levelid, std::vector<int>{4});
    EXPECT_EQ(s.list_trophytime_time, std::vector<int>{120});
    // Clearing has to empty the view and both lists together, or the positions would no longer
    // match.
    d.ClearStarCount();
    EXPECT_TRUE(s.list_LevelStarCount_levelid.empty());
    EXPECT_TRUE(s.list_LevelStarCount_count.empty());
    EXPECT_TRUE(d.List_LevelStarCount().empty());
}

TEST_F(SaveDataTest, DictionaryViewsGoWithTheRecordTheyWereBuiltOn) {
    DefaultWithDigits({6, 0, 0, 0, 0});
    SaveData2::Instance().SetLevelStarCount(1, 2);
    SaveData::ResetInstance();
    SaveData &fresh = DefaultWithDigits({7, 0, 0, 0, 0});
    SaveData2::Instance().SetLevelStarCount(4, 3); // ASan reports a write into the freed record otherwise
    EXPECT_EQ(fresh.list_LevelStarCount_levelid, std::vector<int>{4});
    // A size of 1 shows that level 1, set on the dropped record, was not carried over into the
    // rebuilt view.
    EXPECT_EQ(SaveData2::Instance().List_LevelStarCount().size(), 1u);
}

TEST_F(SaveDataTest, BrokenPairsAreRepairedWithAnErrorInsteadOfFailing) {
    SaveData &s = DefaultWithDigits({6, 0, 0, 0, 0});
    // Two defects at once: level 5 has no count, and level 1 appears twice with counts 3 and 1.
    // What remains is 1 with 3 and 2 with 2.
    s.list_LevelStarCount_levelid = {1, 2, 1, 5};
    s.list_LevelStarCount_count = {3, 2, 1};
    engine::LogCapture log;
    // The views are built by this call, so the lists must be broken before it and the log capture
    // already running. Both defects together give a single error.
    SaveData2 &d = SaveData2::Instance();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(d.List_LevelStarCount().size(), 2u);
    EXPECT_EQ(d.List_LevelStarCount().at(1), 3) << "the first of a repeated key wins";
    EXPECT_EQ(s.list_LevelStarCount_levelid, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.list_LevelStarCount_count, (std::vector<int>{3, 2}));
}

} // namespace
