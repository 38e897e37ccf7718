/*
 * Checks how the save record travels to and from disk: the enciphered format, plain JSON as an
 * accepted input, moving an unusable file aside, and the moments at which the save manager writes.
 * Each test has its own data folder and a seeded random source. Dropping the live instance plays
 * the part of a relaunch, since the next Instance() call has to load from the file again. Tests
 * therefore put the file in place first, reset if a record is live, and then ask for the instance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/IOHelper.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveManager.h"
#include "tests/support/GameFixture.h"

using game::GameDefines;
using game::IOHelper;
using game::SaveData;
using game::SaveManager;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is closed when the function returns, so the bytes are in the file before the next
// step reads it.
void WriteAll(const fs::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The bytes are taken as unsigned, since a negative char would not format as two hex digits. A
// byte of 10 gives 0a.
std::string Hex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += fmt::format("{:02x}", c);
    return out;
}

// A pipe that cannot be opened gives an empty string, and the command's exit status is not looked
// at. Callers notice a failure by comparing the output.
std::string RunCommand(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

class SaveFileTest : public testsupport::GameFixture {
  protected:
    // The Data folder is created here because WriteAll opens files but does not create
    // directories. The fixed seed makes generated values the same on each run.
    void SetUp() override {
        GameFixture::SetUp();
        // CTest runs each test as its own process, in parallel: one folder per test and process.
        dir_ = fs::temp_directory_path() / fmt::format("wildshot-save-{}-{}",
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                       ::getpid());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Data");
        engine::Platform::SetPersistentDataPath(dir_);
        engine::Random::InitState(7);
    }
    void TearDown() override {
        GameFixture::TearDown();
        fs::remove_all(dir_);
    }
    fs::path file() const { return GameDefines::SAVEDATA_FILENAME(); }
    // Matches entries whose name starts with the prefix, directories included, because a folder
    // standing in the save's place is moved aside too.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (auto &e : fs::directory_iterator(dir_ / "Data"))
            if (e.path().filename().string().rfind("Save.unreadable-", 0) == 0)
                out.push_back(e.path());
        return out;
    }
    fs::path dir_;
};

TEST_F(SaveFileTest, PathsFollowTheDataFolder) {
    EXPECT_EQ(GameDefines::SAVEDATA_DIRECTORY(), (dir_ / "Data").string());
    EXPECT_EQ(GameDefines::SAVEDATA_FILENAME(), (dir_ / "Data" / "Save").string());
}

TEST_F(SaveFileTest, FileIsBase64OfAesEcbThatOpensslReads) {
    SaveData &record = SaveData::GetDefaultSaveData();
    ASSERT_TRUE(IOHelper::SetData(file().string(), record));
    const std::string text = ReadAll(file());
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line of Base64";
    EXPECT_EQ(text.find(IOHelper::kPlainMarker), std::string::npos);
    // An outside tool deciphers the file, so the format is checked independently of the game's own
    // reader. ECB mode takes no initialisation vector, and -A makes openssl read the Base64 as one
    // line.
    const std::string plain = RunCommand(fmt::format("openssl enc -d -aes-256-ecb -K {} -base64 -A -in '{}'",
                                                     Hex(engine::build::kSaveKey), file().string()));
    EXPECT_EQ(plain, record.ToJson());
    auto back = IOHelper::GetData(file().string());
    // The first test says that reading worked, the second that a record was found.
    ASSERT_TRUE(back && back.Value());
    EXPECT_EQ(back.Value()->ToJson(), record.ToJson());
}

TEST_F(SaveFileTest, PlainJsonFileIsReadAsIs) {
    SaveData record;
    record.Money(42);
    WriteAll(file(), record.ToJson());
    // No record is live yet, so this first call loads the file.
    EXPECT_EQ(SaveData::Instance()->Money(), 42);
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SaveFileTest, UnreadableFilesAreKeptAsideAndTheGameStartsFresh) {
    // The other key has 32 characters as well, the length AES-256 needs, so encryption succeeds
    // and the mismatch shows up when the file is read.
    auto wrongKey = IOHelper::RijndaelEncrypt(SaveData{}.ToJson(), "abcdefghijklmnopqrstuvwxyz012345");
    ASSERT_TRUE(wrongKey);
    SaveData sample;
    sample.Money(77);
    auto good = IOHelper::RijndaelEncrypt(sample.ToJson(), engine::build::kSaveKey);
    // Forty Base64 characters decode to 30 bytes, which is not a multiple of the 16-byte AES
    // block. The last entry is well-formed JSON, but its Money does not fit a 32-bit int.
    const std::string cases[] = {"",
                                 "not base64 at all!",
                                 wrongKey.Value(),
                                 good.Value().substr(0, 40),
                                 "{\"OnlineTimeLog\": broken",
                                 "{\"OnlineTimeLog\":{},\"Money\":3000000000}"};
    for (const auto &content : cases) {
        // The live record must go first, or Instance() would return it without looking at the new
        // content. Files set aside in the previous round are deleted so that the count below
        // belongs to this round.
        SaveData::ResetInstance();
        for (auto &p : AsideFiles())
            fs::remove(p);
        WriteAll(file(), content);
        engine::LogCapture log;
        SaveData *live = SaveData::Instance();
        ASSERT_NE(live, nullptr) << content;
        EXPECT_EQ(live->Money(), 3000) << "the default record";
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << content;
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_EQ(ReadAll(aside[0]), content) << "the player's bytes are kept";
    }
}

TEST_F(SaveFileTest, ASaveThatCannotBeReadOrReplacedIsKeptAsideWithOneLine) {
    // Calling make puts the obstacle at the save's path; reason is text that the single error line
    // has to contain.
    struct Case {
        const char *what;
        std::function<void()> make;
        const char *reason;
    };
    // The oversized file is valid JSON followed by kMaxFileBytes spaces, so its size alone stops
    // it. The nested one is about 100,000 bytes, well below the size limit, and is stopped by its
    // depth.
    const Case cases[] = {
        {"a folder named Save",
         [&] {
             fs::create_directories(file());
             WriteAll(file() / "inside", "kept");
         },
         "(it is not a file)"},
        {"a save larger than any record",
         [&] { WriteAll(file(), "{\"OnlineTimeLog\":{}}" + std::string(IOHelper::kMaxFileBytes, ' ')); },
         "the file is larger than 4194304 bytes"},
        {"a record nested past the bound",
         [&] { WriteAll(file(), "{\"OnlineTimeLog\":" + std::string(100000, '[') + "}"); },
         "nested deeper than 128 levels"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SaveData::ResetInstance();
        // The first case leaves a folder with a file inside, which a plain remove would refuse to
        // delete.
        for (auto &p : AsideFiles())
            fs::remove_all(p);
        c.make();
        engine::LogCapture log;
        // The first scene's save manager: the default record goes live and is written in the save's place.
        auto &go = engine::GameObject::Create("SaveManager");
        go.AddComponent<SaveManager>();
        EXPECT_EQ(SaveData::Instance()->Money(), 3000);
        const auto errors = log.Texts(engine::LogLevel::Error);
        // Loading fails and a new record is written in one go, yet the player's log gets a single
        // line that covers both the reason and the outcome.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("starting on a new record"), std::string::npos) << errors[0];
        ASSERT_EQ(AsideFiles().size(), 1u) << "the player's file is kept";
        // The folder is moved aside as a whole, so the file inside it has to come along unchanged.
        if (fs::is_directory(AsideFiles()[0])) {
            EXPECT_EQ(ReadAll(AsideFiles()[0] / "inside"), "kept");
        }
        SaveManager::Save(); // the next save writes the new record in the save's place
        EXPECT_TRUE(fs::is_regular_file(file()));
        EXPECT_EQ(IOHelper::GetData(file().string()).Value()->Money(), 3000);
        // Destroyed at once, so that the next round does not start with this round's manager still
        // alive.
        engine::Object::DestroyImmediate(&go);
    }
}

TEST_F(SaveFileTest, LeftoversOfAKilledWriteAreRemovedWhenTheSaveManagerStarts) {
    WriteAll(dir_ / "Data" / ".Save.tmp-Ab12Cd", "half a rec");
    WriteAll(dir_ / "Data" / "Save.unreadable-1", "kept");
    // Setting the time back an hour keeps the leftover from looking like a write that is still
    // under way.
    fs::last_write_time(dir_ / "Data" / ".Save.tmp-Ab12Cd", fs::file_time_type::clock::now() - std::chrono::hours(1));
    engine::LogCapture log;
    engine::GameObject::Create("SaveManager").AddComponent<SaveManager>();
    EXPECT_FALSE(fs::exists(dir_ / "Data" / ".Save.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(dir_ / "Data" / "Save.unreadable-1"));
    EXPECT_TRUE(log.ContainsPart("Removed 1 leftover temporary file of an interrupted write from "));
}

TEST_F(SaveFileTest, EveryUnreadableFileKeptAsideStaysKept) {
    // Two bad files in a row (within one second, as a quick relaunch gives) are both kept.
    for (const char *content : {"first bad bytes", "second bad bytes"}) {
        SaveData::ResetInstance();
        WriteAll(file(), content);
        // Called for its side effect: loading is what moves the bad file aside. Two moves within
        // the same second must still end up under different names.
        SaveData::Instance();
    }
    std::vector<std::string> kept;
    for (auto &p : AsideFiles())
        kept.push_back(ReadAll(p));
    // Directory order is not fixed, so the contents are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad bytes", "second bad bytes"}));
}

TEST_F(SaveFileTest, FirstLaunchWritesTheDefaultRecordAndSavesFollow) {
    ASSERT_FALSE(fs::exists(file()));
    SaveData &record = SaveData::GetDefaultSaveData();
    ASSERT_TRUE(IOHelper::SetData(file().string(), record));
    // The default record is also the live one, so a change made through this reference is what
    // Save() writes.
    record.Money(1234);
    SaveManager::Save();
    // After this call record refers to an instance that is gone, so the rest of the test goes
    // through Instance().
    SaveData::ResetInstance();
    EXPECT_EQ(SaveData::Instance()->Money(), 1234);

    SaveManager::donsave = true;
    SaveData::Instance()->Money(1);
    SaveManager::Save();
    // The 1 existed in memory alone, so after the reset the load brings back 1234.
    SaveData::ResetInstance();
    EXPECT_EQ(SaveData::Instance()->Money(), 1234) << "nothing written while donsave is set";
}

TEST_F(SaveFileTest, AFailedWriteIsReportedAndAnInterruptedOneLeavesThePreviousSave) {
    SaveData &record = SaveData::GetDefaultSaveData();
    record.Money(500);
    SaveManager::Save();
    // A write interrupted before its rename leaves at most a temporary file beside the save; the save still reads.
    WriteAll(dir_ / "Data" / "Save.tmp-crashed", "half a rec");
    SaveData::ResetInstance();
    EXPECT_EQ(SaveData::Instance()->Money(), 500);

    // With the folder gone (a file in its place) the write fails: one error line, no exception.
    fs::rename(dir_ / "Data", dir_ / "Data.kept");
    // Nothing can be created below a regular file, whatever rights the process has, so the write
    // is sure to fail.
    WriteAll(dir_ / "Data", "not a folder");
    engine::LogCapture log;
    // The record was loaded before the folder was moved, so no load takes place here and the
    // single error comes from the write.
    SaveData::Instance()->Money(900);
    EXPECT_NO_THROW(SaveManager::Save());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsPart("save failed"));
    fs::remove(dir_ / "Data");
    fs::rename(dir_ / "Data.kept", dir_ / "Data");
}

TEST_F(SaveFileTest, SaveManagerWritesAtFirstLaunchAndOnFocusAndQuit) {
    auto &go = engine::GameObject::Create("SaveManager");
    go.AddComponent<SaveManager>();
    ASSERT_TRUE(fs::exists(file())) << "the default record is written when the object is created";
    // Living in the persistent scene, the manager outlasts scene changes and keeps receiving focus
    // and quit notices.
    EXPECT_EQ(&go.scene(), &engine::SceneManager::PersistentScene());
    SaveData *live = SaveData::Instance();
    EXPECT_EQ(live->Money(), 3000);
    // Each step uses a different amount (10, 11, 12), so the value in the file tells which event
    // wrote it last.
    live->Money(10);
    engine::Engine::NotifyFocus(true);
    EXPECT_EQ(IOHelper::GetData(file().string()).Value()->Money(), 10) << "gaining focus saves";
    live->Money(11);
    engine::Engine::NotifyFocus(false);
    EXPECT_EQ(IOHelper::GetData(file().string()).Value()->Money(), 11);
    SaveManager::donsave = true;
    live->Money(12);
    // The record holds 12 by now, so 11 in the file shows that quitting wrote nothing.
    engine::Engine::NotifyQuit();
    EXPECT_EQ(IOHelper::GetData(file().string()).Value()->Money(), 11) << "suppressed after the clear action";
}

} // namespace
