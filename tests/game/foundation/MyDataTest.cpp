/*
 * Checks the animal, level and weapon tables: how CSV texts become rows, how levels past the last
 * row are generated, and how broken input is refused. Most tests pass texts straight to
 * LoadFromTexts, while the last fixture goes through files and InitMyData to check the logged
 * error. MyData keeps its tables in static state, so the fixtures reset it before and after each
 * test. Looking up a level can itself enlarge the table, which makes the order of lookups part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"

#include "game/foundation/tables/MyData.h"
#include "game/foundation/tables/WeaponType.h"
#include "tests/support/GameFixture.h"

using game::MyData;
using game::TableError;

namespace {

// The rows hold the odd but accepted cells: flags written 01 and 2, a number with a sign and
// spaces, and an extra cell at the end. The ids 0 and 3 leave a gap, so row count and highest id
// differ.
const char *kEnemies =
    "EnemyID,ATK,Name,ChineseName,FleepRatio,AtkRatio,Hp,Bird,Des,EnglishName,Money,Big,Size,Img,Skin,Swim,Speed\n"
    "0,1,Rabbit,兔子,90,0,40,0,d,Rabbit,100,01,1,a.png,b.json,c.json,0\n"
    "3, +2 ,Boar,野猪,30,60,120,2,d,Boar,400,1,1.5,a,b,c,2.5,extra\n";
const char *kWeapons = "Id,Name,Bullet,Power,Money,Type,InfluenceLength,PrefabName\n"
                       "0,Pistol,8,40,0,Pistol,0,Pistol\n"
                       "2,Rifle,5,100,8000,SR,0.5,Rifle\n";

// Builds the header and n rows with ids from 1; Levels(0) is the header alone. Attack equals the
// id, so the source row of a generated level can be read off its value.
std::string Levels(int n) {
    std::string text = "SceneID,ATKMax,Count,AKRatio,Dir,TrophyLevel,Scene,PointIndex,ScoreBaseScale,Xiaoniao,Yazi,"
                       "Qiqiu,Nanguabazi,Kuaiting,Yuantong,Kuaiting_jiuping,Wurenji\n";
    for (int i = 1; i <= n; ++i) {
        // Level 11 and 12 carry the values that hit the caps.
        int ratio = i == 11 ? 98 : 10;
        int count = i == 11 ? 14 : (i == 12 ? 20 : 3);
        float dir = i == 11 ? 78.f : 30.f;
        text +=
            fmt::format("{},{},{},{},{},{},{},{},1.5,1,1,1,1,1,1,1,1\n", i, i, count, ratio, dir, i % 5, i % 3 + 1, 2);
    }
    return text;
}

class MyDataTest : public ::testing::Test {
  protected:
    void SetUp() override { MyData::ResetForTests(); }
    void TearDown() override { MyData::ResetForTests(); }
};

TEST_F(MyDataTest, ReadsColumnsByPosition) {
    MyData::LoadFromTexts(kEnemies, Levels(40), kWeapons);
    // Two rows but a highest id of 3: the count must not be taken for an id limit.
    ASSERT_EQ(MyData::EnemyMaxCount(), 2);
    EXPECT_EQ(MyData::EnemyMaxID(), 3);
    const auto *boar = MyData::GetEnemyDataByID(3);
    ASSERT_NE(boar, nullptr);
    EXPECT_EQ(boar->atk, 2);
    EXPECT_EQ(boar->chineseName, "野猪");
    EXPECT_FALSE(boar->bird) << "a flag of 2 is false";
    EXPECT_TRUE(boar->big);
    EXPECT_FLOAT_EQ(boar->size, 1.5f);
    EXPECT_FLOAT_EQ(boar->speed, 2.5f);
    EXPECT_TRUE(MyData::GetEnemyDataByID(0)->big) << "a flag of 01 is true";
    // An unknown animal id gives null, unlike a level id, which is generated or throws.
    EXPECT_EQ(MyData::GetEnemyDataByID(7), nullptr);

    const auto &level = MyData::GetSceneDataByID(1);
    // The row has no cell of this name; a loaded level shows 5 here, while generated level 41 in
    // the next test shows 10.
    EXPECT_EQ(level.RateLevel, 5);
    EXPECT_EQ(level.TrophyLevel, 1);
    EXPECT_EQ(level.pointIndex, 2);
    EXPECT_FLOAT_EQ(level.scorebasescale, 1.5f);

    EXPECT_EQ(MyData::WeaponMaxID(), 2);
    EXPECT_EQ(MyData::GetMyWeaponDataByID(2)->prefab_name, "Rifle");
    EXPECT_FLOAT_EQ(MyData::GetMyWeaponDataByID(2)->influenceLength, 0.5f);
}

TEST_F(MyDataTest, GeneratesThirtyLevelsAtATimeFromTheLevelThirtyBefore) {
    MyData::LoadFromTexts(kEnemies, Levels(40), kWeapons);
    EXPECT_EQ(MyData::SceneDataMaxID(), 40);
    // Level 41 lies past the 40 loaded rows, so one batch of 30 is added, up to 70, and 41 is
    // derived from 11: attack 11 + 10 = 21.
    const auto &l41 = MyData::GetSceneDataByID(41);
    EXPECT_EQ(MyData::SceneDataMaxID(), 70);
    const auto &l11 = MyData::GetSceneDataByID(11);
    EXPECT_EQ(l41.id, 41);
    EXPECT_EQ(l41.atkMax, l11.atkMax + 10);
    EXPECT_EQ(l41.atkRatio, 100) << "98 + 3 is capped at 100";
    EXPECT_EQ(l41.count, 15) << "14 + 1 reaches the cap";
    EXPECT_FLOAT_EQ(l41.dir, 80.f) << "78 + 5 is capped at 80";
    EXPECT_EQ(l41.Scene, l11.Scene);
    EXPECT_EQ(l41.pointIndex, l11.pointIndex);
    // These fields are set afresh and not copied: level 11 has trophy level 1, score scale 1.5 and
    // ones in the eight columns summed below.
    EXPECT_EQ(l41.TrophyLevel, 0);
    EXPECT_EQ(l41.RateLevel, 10);
    EXPECT_FLOAT_EQ(l41.scorebasescale, 1.f);
    EXPECT_EQ(l41.Xiaoniao + l41.Yazi + l41.Qiqiu + l41.Nanguabazi + l41.Kuaiting + l41.Yuantong +
                  l41.Kuaiting_jiuping + l41.Wurenji,
              0);
    EXPECT_EQ(MyData::GetSceneDataByID(42).count, 15) << "20 + 1 is capped at 15";
    EXPECT_EQ(MyData::GetSceneDataByID(43).count, 4);

    // Level 71 is built from 41, itself a generated row, so the increases add up from batch to
    // batch.
    const auto &l71 = MyData::GetSceneDataByID(71);
    EXPECT_EQ(MyData::SceneDataMaxID(), 100);
    EXPECT_EQ(l71.atkMax, l41.atkMax + 10);
    // l41 was taken before the table grew, so the container must not move its elements when rows
    // are appended.
    EXPECT_EQ(l41.atkMax, 21) << "references into the list stay valid while it grows";
}

TEST_F(MyDataTest, LevelsPastTheLastOneAreRefusedWithoutGeneratingAnything) {
    // A saved level near the largest int must not make the table generate rows until memory runs out.
    MyData::LoadFromTexts(kEnemies, Levels(30), kWeapons);
    // The first id past the limit and the largest int must both be refused before a row is added,
    // which the unchanged highest id confirms.
    for (int id : {MyData::kMaxLevel + 1, std::numeric_limits<int>::max()})
        EXPECT_THROW(MyData::GetSceneDataByID(id), std::out_of_range) << id;
    EXPECT_EQ(MyData::SceneDataMaxID(), 30);
    EXPECT_EQ(MyData::GetSceneDataByID(MyData::kMaxLevel).id, MyData::kMaxLevel);
}

TEST_F(MyDataTest, LookupPastTheEndGrowsInSteps) {
    MyData::LoadFromTexts(kEnemies, Levels(30), kWeapons);
    MyData::GetSceneDataByID(31);
    EXPECT_EQ(MyData::SceneDataMaxID(), 60);
    // Level 60 is already there, so this lookup adds nothing; 61 is the first to need another
    // batch.
    MyData::GetSceneDataByID(60);
    EXPECT_EQ(MyData::SceneDataMaxID(), 60);
    MyData::GetSceneDataByID(61);
    EXPECT_EQ(MyData::SceneDataMaxID(), 90);
    // Two generations lead from level 1 over 31 to 61, each adding 10.
    EXPECT_EQ(MyData::GetSceneDataByID(61).atkMax, 1 + 20);
    // One lookup may need several batches: from 90 the table grows to 120 and then to 150.
    MyData::GetSceneDataByID(135);
    EXPECT_EQ(MyData::SceneDataMaxID(), 150);
    EXPECT_EQ(MyData::GetSceneDataByID(150).count, 7) << "level 30's count 3 plus four generations";
}

TEST_F(MyDataTest, BadLookupsThrowClearly) {
    MyData::LoadFromTexts(kEnemies, Levels(10), kWeapons);
    try {
        MyData::GetSceneDataByID(0);
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "id is 0");
    }
    EXPECT_THROW(MyData::GetSceneDataByID(-3), std::out_of_range);
    // Level 11 would need a row 30 levels earlier, which ten rows cannot supply, so this is an
    // error of the table and not of the id.
    EXPECT_THROW(MyData::GetSceneDataByID(11), TableError) << "too few rows to generate from";
}

TEST_F(MyDataTest, BrokenTableNamesThePlaceAndKeepsTheOldTables) {
    MyData::LoadFromTexts(kEnemies, Levels(30), kWeapons);
    struct Broken {
        std::string weapons;
        const char *message;
    };
    // Messages count data rows from 1 and columns from 0, so power, the fourth cell, is column 3.
    // The header's own text does not matter, which is why "h" will do.
    const Broken cases[] = {
        {"h\n0,P,8,x,0,Pistol,0,P\n", "Datas/WeaponData row 1 column 3 (power): \"x\" is not a number"},
        {"h\n0,P,8,1,0,Pistol,0\n", "Datas/WeaponData row 1: 7 cells, 8 expected"},
        {"h\n0,P,8,1,0,Laser,0,P\n",
         "Datas/WeaponData row 1 column 5 (Type): \"Laser\" is not a weapon type (Pistol, ShotGun, SMG or SR)"},
    };
    for (const auto &c : cases) {
        try {
            // Animals and levels are valid here and the fault sits in the weapons alone, so the
            // new tables may replace the old ones only after all three have been read.
            MyData::LoadFromTexts(kEnemies, Levels(30), c.weapons);
            ADD_FAILURE() << "no error for " << c.weapons;
        } catch (const TableError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(MyData::myweapondatas.size(), 2u) << "the loaded tables stay";
    }
}

TEST_F(MyDataTest, NumbersOutsideTheirRangeAreRefusedWhereTheyAreRead) {
    // Cells near the top of the int range would wrap in level generation and in the score sums.
    const std::string levelHead = Levels(0);
    // Puts the given row directly after the header, so it is reported as row 1, and lets thirty
    // good rows follow. Id 1 then occurs twice, which loading accepts.
    auto level = [&](const std::string &row) { return levelHead + row + "\n" + Levels(30).substr(levelHead.size()); };
    struct Case {
        std::string enemies, levels, weapons;
        // Null marks a case that must load.
        const char *message;
    };
    const std::string enemyHead = std::string(kEnemies).substr(0, std::string(kEnemies).find('\n') + 1);
    // Most cases break one limit each. A value such as 99999999999 does not even fit an int and is
    // reported as no integer, without a range. The same digits in an eighteenth cell do no harm,
    // as cells past the last column are not parsed.
    const Case cases[] = {
        {kEnemies, level("1,2147483647,3,10,30,0,1,1,1,0,0,0,0,0,0,0,0"), kWeapons,
         "Datas/ScendData row 1 column 1 (atkMax): \"2147483647\" is not an integer from 0 to 1000000"},
        {kEnemies, level("1,1,2147483647,10,30,0,1,1,1,0,0,0,0,0,0,0,0"), kWeapons,
         "Datas/ScendData row 1 column 2 (count): \"2147483647\" is not an integer from 0 to 1000"},
        {kEnemies, level("1,1,-1,10,30,0,1,1,1,0,0,0,0,0,0,0,0"), kWeapons,
         "Datas/ScendData row 1 column 2 (count): \"-1\" is not an integer from 0 to 1000"},
        {kEnemies, level("1,1,3,2147483647,30,0,1,1,1,0,0,0,0,0,0,0,0"), kWeapons,
         "Datas/ScendData row 1 column 3 (atkRatio): \"2147483647\" is not an integer from 0 to 1000000"},
        {kEnemies, level("1,1,3,10,1e30,0,1,1,1,0,0,0,0,0,0,0,0"), kWeapons,
         "Datas/ScendData row 1 column 4 (dir): \"1e30\" is not a number from -1000000 to 1000000"},
        {kEnemies, level("1,1,3,10,30,0,1,1,1,0,0,0,0,0,0,0,0,99999999999"), kWeapons, nullptr},
        {kEnemies, level("1,1,3,10,30,0,1,99999999999,1,0,0,0,0,0,0,0,0"), kWeapons,
         "Datas/ScendData row 1 column 7 (pointIndex): \"99999999999\" is not an integer"},
        {enemyHead + "0,1,Rabbit,r,90,0,40,0,d,Rabbit,2147483647,0,1,a,b,c,0\n", Levels(30), kWeapons,
         "Datas/EnemyData row 1 column 10 (money): \"2147483647\" is not an integer from 0 to 1000000"},
        {enemyHead + "0,1,Rabbit,r,101,0,40,0,d,Rabbit,1,0,1,a,b,c,0\n", Levels(30), kWeapons,
         "Datas/EnemyData row 1 column 4 (fleeRatio): \"101\" is not an integer from 0 to 100"},
        {kEnemies, Levels(30), "h\n0,P,2147483647,40,0,Pistol,0,P\n",
         "Datas/WeaponData row 1 column 2 (bulletCount): \"2147483647\" is not an integer from 0 to 1000000"},
        {kEnemies, Levels(30), "h\n0,P,8,40,-5,Pistol,0,P\n",
         "Datas/WeaponData row 1 column 4 (money): \"-5\" is not an integer from 0 to 1000000"},
    };
    for (const auto &c : cases) {
        // The accepted case leaves tables loaded, so without this reset the IsLoaded check of the
        // case after it would fail.
        MyData::ResetForTests();
        if (!c.message) {
            EXPECT_NO_THROW(MyData::LoadFromTexts(c.enemies, c.levels, c.weapons)) << "cells past the last column";
            continue;
        }
        try {
            MyData::LoadFromTexts(c.enemies, c.levels, c.weapons);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const TableError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(MyData::IsLoaded());
    }
}

TEST_F(MyDataTest, GenerationUpToTheLastLevelStaysInRange) {
    std::string text = Levels(0);
    // Thirty rows at the upper limits the loader accepts, which is the worst start for repeated
    // additions.
    for (int i = 1; i <= 30; ++i)
        text += fmt::format("{},1000000,1000,1000000,1000000,0,1,1,1,0,0,0,0,0,0,0,0\n", i);
    MyData::LoadFromTexts(kEnemies, text, kWeapons);
    const auto &last = MyData::GetSceneDataByID(MyData::kMaxLevel);
    // The integer division counts the generations back to a loaded row: 0 for level 30, 1 for 31
    // and 4 for 150.
    EXPECT_EQ(last.atkMax, 1000000 + (MyData::kMaxLevel - 1) / 30 * 10);
    // The caps apply to generated rows, so a loaded count of 1000 drops to 15 one generation
    // later.
    EXPECT_EQ(last.count, 15);
    EXPECT_EQ(last.atkRatio, 100);
    EXPECT_FLOAT_EQ(last.dir, 80);
}

// A file that cannot be opened gives an empty text here, so the failure shows up when the tables
// are loaded.
std::string ReadContent(const char *name) {
    std::ifstream in(std::string(WILDSHOT_CONTENT_DIR) + "/Datas/" + name + ".csv");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(MyDataTest, ShippedTablesLoad) {
    MyData::LoadFromTexts(ReadContent("EnemyData"), ReadContent("ScendData"), ReadContent("WeaponData"));
    // Thirty rows are the least that level generation can start from.
    EXPECT_GE(MyData::SceneDataMaxID(), 30);
    // The catalogue walks ids 0..count-1, so animal ids run from 0 without gaps.
    for (int i = 0; i < MyData::EnemyMaxCount(); ++i)
        EXPECT_NE(MyData::GetEnemyDataByID(i), nullptr) << i;
    // Each weapon type must occur in at least one shipped row.
    for (auto type :
         {game::WeaponType::Pistol, game::WeaponType::ShotGun, game::WeaponType::SMG, game::WeaponType::SR}) {
        bool found = false;
        for (const auto &w : MyData::myweapondatas)
            found |= game::ParseWeaponType(w.Type) == type;
        EXPECT_TRUE(found) << game::WeaponTypeName(type);
    }
    EXPECT_NE(MyData::GetMyWeaponDataByID(0), nullptr) << "the default selected weapon exists";
}

} // namespace

namespace {

// Puts table files into a folder of its own and points the resource root there, so that loading is
// tested through the same path as in the game.
class BrokenTablesTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MyData::ResetForTests();
        root_ = std::filesystem::temp_directory_path() / fmt::format("wildshot-tables-{}", ::getpid());
        std::filesystem::create_directories(root_ / "Datas");
    }
    void TearDown() override {
        // The root goes back to the shipped content before the folder is deleted, and the base
        // fixture is torn down last.
        engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
        MyData::ResetForTests();
        std::filesystem::remove_all(root_);
        GameFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tables are read.
    void Write(const char *name, const std::string &text) { std::ofstream(root_ / "Datas" / name) << text; }
    std::filesystem::path root_;
};

TEST_F(BrokenTablesTest, ABrokenOrMissingTableStopsAtItsOwnErrorLine) {
    struct Case {
        bool withLevels;
        std::string levels;
        const char *error;
    };
    const Case cases[] = {
        {true, Levels(30) + "31,1,3,10,thirty,0,1,1,1,0,0,0,0,0,0,0,0\n",
         "The game tables cannot be read: Datas/ScendData row 31 column 4 (dir): \"thirty\" is not a number"},
        {false, "", "The game tables cannot be read: Datas/ScendData is missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        // A failed load is remembered, so without this reset the second case would not read its
        // files at all.
        MyData::ResetForTests();
        // Removes the level file of the previous case; otherwise the case of the missing file
        // would find it.
        std::filesystem::remove(root_ / "Datas" / "ScendData.csv");
        Write("EnemyData.csv", kEnemies);
        Write("WeaponData.csv", kWeapons);
        if (c.withLevels)
            Write("ScendData.csv", c.levels);
        engine::Resources::SetRoot(root_);
        engine::LogCapture log;
        MyData::InitMyData();
        MyData::InitMyData(); // no retry, no second line
        EXPECT_FALSE(MyData::IsLoaded());
        // Comparing the whole list also proves that the second InitMyData call logged nothing.
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.error});
        try {
            // After a failed load the lookup throws the stored error, without the prefix used in
            // the log, so the caller learns the real cause.
            MyData::GetSceneDataByID(1);
            ADD_FAILURE() << "a level without tables";
        } catch (const TableError &e) {
            EXPECT_EQ("The game tables cannot be read: " + std::string(e.what()), c.error)
                << "the load's own error, not a count of levels";
        }
    }
}

} // namespace
