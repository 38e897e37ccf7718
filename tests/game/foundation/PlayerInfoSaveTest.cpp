/*
 * Checks how a player record is written to an enciphered file, read back, and replaced by defaults
 * when the file cannot be used. SaveManangr::Get() creates the manager on first use and loads the
 * record; resetting the engine drops that manager, so the next Get() behaves like a new launch.
 * The JSON conversion is tested without files, while the archive tests borrow the same fixture and
 * its private data folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "game/foundation/legacy/Constant.h"
#include "game/foundation/legacy/LegacyIOhelper.h"
#include "game/foundation/legacy/PlayerInfo.h"
#include "game/foundation/legacy/SaveManangr.h"
#include "game/foundation/legacy/StringEncryption.h"
#include "game/foundation/save/Archive.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameFixture.h"

using game::IOhelper;
using game::PlayerInfo;
using game::SaveManangr;
using game::fenlock::Archive;
namespace fs = std::filesystem;

namespace {

// Compared as text with the deciphered file, so member order, spacing and number format are all
// fixed by it. The two raw literals join into one string.
constexpr const char *kFirstLaunchJson =
    R"({"wave":1,"age":0,"mainWeapon":2,"subWeapon":1,"BGMMute":false,"AudioMute":false,"limit":0.5,"money":0,)"
    R"("playerWeaponList":[1,1,0,0,0,0],"Level":1,"Exp":0,"MissionSNumList":[],"SkillLevelList":[],"SkillPool":[],)"
    R"("WeaponLevelList":[],"FirstEnterGame":true,"LastGainTime":"","LastDailyGainTime":"","ReviveCoins":3})";

std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }

// Returns bare names of files and folders alike. Directory iteration has no fixed order, so the
// names are sorted before lists are compared.
std::vector<fs::path> FilesIn(const fs::path &dir) {
    std::vector<fs::path> out;
    for (auto &e : fs::directory_iterator(dir))
        out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

class PlayerInfoSaveTest : public testsupport::GameFixture {
  protected:
    // Process id and test name together keep parallel runs out of each other's folder. It is
    // emptied first in case an earlier run with the same id left something behind.
    void SetUp() override {
        GameFixture::SetUp();
        testsupport::UseEmptyScenes();
        dir_ = fs::temp_directory_path() / fmt::format("wildshot-playerinfo-{}-{}", ::getpid(),
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::Platform::SetPersistentDataPath(dir_);
    }
    // The base class is torn down while the data folder still exists; the path is cleared and the
    // folder deleted after that.
    void TearDown() override {
        GameFixture::TearDown();
        engine::Platform::SetPersistentDataPath({});
        fs::remove_all(dir_);
    }
    // In these tests Data is normally a plain file directly inside the data folder.
    fs::path file() const { return dir_ / "Data"; }
    fs::path dir_;
};

TEST_F(PlayerInfoSaveTest, FirstLaunchWritesTheDefaultRecordEncipheredAndReadsItBack) {
    engine::LogCapture log;
    SaveManangr &manager = SaveManangr::Get();
    EXPECT_EQ(manager.gameObject().name(), "SaveMananger");
    EXPECT_EQ(&SaveManangr::Get(), &manager);
    EXPECT_EQ(manager.PlayerInfo(), SaveManangr::FirstLaunchPlayerInfo());
    EXPECT_TRUE(log.Contains(file().string() + "                 DIR"));
    for (const auto &line : log.AllTexts())
        EXPECT_EQ(line.find(engine::build::kPlayerInfoKey), std::string::npos) << "the key is never logged: " << line;

    const std::string text = ReadAll(file());
    EXPECT_EQ(game::StringEncryption::DecryptDES(text, game::Constant::DussecretKey()).Value(), kFirstLaunchJson);

    // A later launch reads what the last save wrote.
    PlayerInfo changed = manager.PlayerInfo();
    changed.money = 1234;
    changed.LastGainTime = "2026-12-27 13:00:00";
    changed.SkillPool = {4, -5};
    // The new record must be in the file before the reset, because the reset discards the manager
    // and its memory. The final comparison therefore passes through the disk.
    manager.DataRe(changed);
    manager.OnApplicationPause(true);
    engine::Engine::Reset();
    EXPECT_EQ(SaveManangr::Get().PlayerInfo(), changed);
}

TEST_F(PlayerInfoSaveTest, TheCurrentSaveFolderIsNeverTouched) {
    // The current save keeps its folder where this file would be.
    fs::create_directories(file());
    WriteAll(file() / "Save", "the player's real save");
    engine::LogCapture log;
    SaveManangr &manager = SaveManangr::Get();
    EXPECT_EQ(manager.PlayerInfo(), SaveManangr::FirstLaunchPlayerInfo());
    // A directory occupies the file's path, so a manual save has to report failure and the quit
    // handler must leave the directory's single entry alone.
    EXPECT_FALSE(manager.ManualSave());
    manager.OnApplicationQuit();
    EXPECT_EQ(FilesIn(file()), std::vector<fs::path>{"Save"});
    EXPECT_EQ(ReadAll(file() / "Save"), "the player's real save");
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(PlayerInfoSaveTest, AnUnreadableFileIsKeptAsideAndTheDefaultRecordUsed) {
    // The last two entries are enciphered JSON, one cut off in the middle and one with a string
    // where wave takes a number. They cover failures that come after deciphering.
    for (const std::string &content :
         {std::string(""), std::string("garbage"), game::StringEncryption::EncryptDES("{\"wave\":", "14830249").Value(),
          game::StringEncryption::EncryptDES("{\"wave\":\"one\"}", "14830249").Value()}) {
        // Without the reset, Get() would return the manager of the previous round and the new
        // content would not be read.
        engine::Engine::Reset();
        for (auto &e : fs::directory_iterator(dir_))
            fs::remove(e.path());
        WriteAll(file(), content);
        SaveManangr &manager = SaveManangr::Get();
        EXPECT_EQ(manager.PlayerInfo(), SaveManangr::FirstLaunchPlayerInfo()) << content;
        auto files = FilesIn(dir_);
        // One entry means the file was renamed, not copied, and that loading did not write a new
        // Data file in its place.
        ASSERT_EQ(files.size(), 1u) << content;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(files[0].string().rfind("Data.unreadable-", 0), 0u) << content;
        EXPECT_EQ(ReadAll(dir_ / files[0]), content);
    }
}

TEST(PlayerInfoJsonTest, MissingMembersKeepDefaultsAndWrongKindsAreErrors) {
    // Members absent from the text keep the struct's own defaults, and an unknown member is
    // ignored.
    auto partial = IOhelper::StringToObj<PlayerInfo>(R"({"money":7,"SkillPool":[1,2],"unknown":true})");
    ASSERT_TRUE(partial) << partial.Error();
    PlayerInfo expected;
    expected.money = 7;
    expected.SkillPool = {1, 2};
    EXPECT_EQ(partial.Value(), expected);
    // Nothing is converted to fit: 1.5 is not rounded, 0 is not taken as false, and 4294967296
    // (2^32) would become 0 if it were cut to 32 bits.
    for (const char *bad : {R"({"money":"7"})", R"({"money":1.5})", R"({"money":4294967296})",
                            R"({"SkillPool":[1,"x"]})", R"({"BGMMute":0})", "[1]", "{\"money\":"}) {
        EXPECT_FALSE(IOhelper::StringToObj<PlayerInfo>(bad)) << bad;
    }
    PlayerInfo odd;
    // Widened to double, 0.1f would print as 0.10000000149011612, so the value has to be formatted
    // as a float.
    odd.limit = 0.1f;
    EXPECT_NE(IOhelper::ObjToString(odd).find(R"("limit":0.1,)"), std::string::npos) << "shortest float form";
    odd.LastGainTime = "\xff\xfe";
    EXPECT_EQ(IOhelper::ObjToString(odd).find("\xff"), std::string::npos) << "invalid UTF-8 is replaced, not fatal";
}

class ArchiveTest : public PlayerInfoSaveTest {};

TEST_F(ArchiveTest, SavesAndReadsPlainNamesInTheDataFolder) {
    const engine::Bytes bytes = {0, 1, 2, 255};
    ASSERT_TRUE(Archive::Save("level.bin", bytes));
    // The explicit length is needed because the expected text starts with a zero byte, which would
    // otherwise end it at once.
    EXPECT_EQ(ReadAll(dir_ / "level.bin"), std::string("\0\1\2\xff", 4));
    auto back = Archive::Read("level.bin");
    // Two levels are checked: the outer result says whether reading worked, the inner value
    // whether there was a file. A missing file is thus a success that holds nothing.
    ASSERT_TRUE(back && back.Value());
    EXPECT_EQ(*back.Value(), bytes);
    // Saving no bytes replaces the earlier four and still leaves a file, so the read gives a
    // present value of size 0, unlike the missing name below.
    ASSERT_TRUE(Archive::Save("level.bin", engine::Bytes{}));
    EXPECT_EQ(Archive::Read("level.bin").Value()->size(), 0u);
    auto missing = Archive::Read("none.bin");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.Value());
}

TEST_F(ArchiveTest, RefusesNamesThatLeaveTheFolder) {
    fs::create_directories(dir_ / "sub");
    // a..b would be an ordinary file name but is refused as well. The last name is built with
    // length 3 so that its zero byte is kept and the string is not cut to a.
    const std::string names[] = {"",           ".",           "..",   "../outside", "sub/inner",
                                 "sub\\inner", "/etc/passwd", "a..b", "..\\x",      std::string("a\0b", 3)};
    for (const auto &name : names) {
        EXPECT_FALSE(Archive::Save(name, engine::Bytes{1})) << name;
        EXPECT_FALSE(Archive::Read(name)) << name;
    }
    // The folder listings show that the refused saves left nothing behind, neither here, in sub,
    // nor one level up.
    EXPECT_EQ(FilesIn(dir_), std::vector<fs::path>{"sub"});
    EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "outside"));
}

} // namespace
