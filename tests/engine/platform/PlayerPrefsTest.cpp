/*
 * Checks a static key-value store that holds int, float and string values in memory and writes
 * them to a file on Save(). The fixture points the store at the default file in a fresh temporary
 * folder, so a test begins with no stored values. The usual path is to set values, save, drop the
 * in-memory state by choosing the file again, and compare what the getters then return. Other
 * tests cover changes that were not saved, files that cannot be parsed, and a save that fails and
 * is tried again.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/FileIO.h"
#include "engine/platform/files/PlayerPrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::SetPersistentDataPath(dir.Path());
        // The store is static, so values from an earlier test would still be there. An empty path
        // selects the default file, which lies in the data folder set on the line before.
        PlayerPrefs::UseFile({});
    }
    void TearDown() override {
        // Drops values the test left unsaved before the data path is reset, so they cannot reach
        // the next test.
        PlayerPrefs::UseFile({});
        Platform::SetPersistentDataPath({});
    }
    // What a later launch would see: the store read again from its file.
    static void Relaunch() { PlayerPrefs::UseFile({}); }

    // GoogleTest builds a new fixture object for each test, so no test finds another's file. The
    // folder goes with the fixture, after TearDown.
    test::TempFolder dir;
};

TEST_F(PlayerPrefsTest, ValuesSurviveASaveAndAReload) {
    PlayerPrefs::SetInt("ZSDKAd_IsRVPass", 1);
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    PlayerPrefs::SetInt("negative", -2147483647 - 1);
    // 0.1f has no exact binary form, and the check after the reload is for equality, so the file
    // must hold enough digits to give back the same float.
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("PLAYERPREFS_DEVICEID", R"({"deviceid":"abc","userid":"猎人"})");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("-inf", -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::FilePath(), dir / PlayerPrefs::kFileName);

    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("ZSDKAd_IsRVPass"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("PLAYERPREFS_DEVICEID"), R"({"deviceid":"abc","userid":"猎人"})");
    // An empty string is a stored value and not a missing key, so the fallback must not show up.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "fallback"), "");
    // JSON has no NaN or infinity; they must not make the whole file unreadable.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    // Infinity equals itself, so a plain comparison will do; NaN does not, which is why the check
    // before this one uses isnan.
    EXPECT_EQ(PlayerPrefs::GetFloat("-inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(PlayerPrefsTest, MissingKeysAndOtherTypesGiveTheFallback) {
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetInt("i", 3);
    // Numbers are not converted between types: the int 3 read as a float gives the fallback 1.5,
    // not 3.0.
    EXPECT_EQ(PlayerPrefs::GetInt("f", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("i", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("nothing"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("nothing"), "");
    // A new value of another type replaces the old one.
    PlayerPrefs::SetString("i", "three");
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "three");
}

TEST_F(PlayerPrefsTest, DeletionsAreSavedToo) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // This save has to replace the file that still holds both keys, or "a" would come back with
    // the reload.
    ASSERT_TRUE(PlayerPrefs::Save());
    Relaunch();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    Relaunch();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotOnDisk) {
    PlayerPrefs::SetInt("a", 1);
    Relaunch();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(fs::exists(dir / PlayerPrefs::kFileName));
}

TEST_F(PlayerPrefsTest, CorruptFileIsSetAsideWithOneErrorAndStoreStartsEmpty) {
    const fs::path file = dir / PlayerPrefs::kFileName;
    // The texts are, in order: cut off, an array at the top level, a string where an int belongs,
    // a number too large for an int, and bytes that are not UTF-8.
    const std::string corrupt[] = {
        "{\"int\": {\"a\": 1", "[1,2]", "{\"int\": {\"a\": \"text\"}}", "{\"int\": {\"a\": 18446744073709551615}}",
        "\xff\xfe garbage",
        // Nested past the bound, and larger than any store: both refused (the large one before it is read).
        "{\"int\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
        "{\"int\": {\"a\": 1}}" + std::string(PlayerPrefs::kMaxFileBytes, ' ')};
    int asides = 0;
    for (const std::string &text : corrupt) {
        // The trace is cut to 40 characters because the last text is longer than kMaxFileBytes.
        SCOPED_TRACE(text.substr(0, 40));
        ASSERT_TRUE(FileIO::WriteTextAtomic(file, text));
        Relaunch();
        // The capture begins after Relaunch() and must still see the error, so the file is read at
        // the first lookup and not by UseFile().
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsPart("Preferences file"));
        ++asides;
        // Every corrupt copy is kept, none overwritten.
        fs::path aside = file;
        // The first copy gets ".corrupt", the second ".corrupt-1", the third ".corrupt-2", and so
        // on.
        aside += asides == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(asides - 1);
        EXPECT_EQ(FileIO::ReadText(aside).Value(), text);
        EXPECT_FALSE(fs::exists(file));
    }
    PlayerPrefs::SetInt("a", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndKeepsTheValues) {
    // Saving does not create the missing parent folder, which gives a failure that the test can
    // lift later by creating it.
    PlayerPrefs::UseFile(dir / "no-such-folder" / "prefs.json");
    PlayerPrefs::SetInt("a", 1);
    LogCapture log;
    Status saved = PlayerPrefs::Save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    fs::create_directory(dir / "no-such-folder");
    EXPECT_TRUE(PlayerPrefs::Save()); // still pending, so the retry writes it
    // Choosing the same path again forces a read from disk, so the 1 comes from the retried save
    // and not from memory.
    PlayerPrefs::UseFile(dir / "no-such-folder" / "prefs.json");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

} // namespace
} // namespace engine
