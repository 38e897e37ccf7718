/*
 * Exercises file writing, reading, clean-up and data folder selection against real temporary
 * folders. The central contract is that a write replaces a file as a whole: new content goes to a
 * hidden sibling, which then takes the file's place. The other tests cover what follows from that,
 * namely which siblings may be reused, which count as leftovers, and what a failed write leaves
 * behind. Errors come back as values carrying a message, and several tests check that wording.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/FileIO.h"

namespace engine {
namespace {

using test::EnvGuard;
namespace fs = std::filesystem;

// Counts direct children only, hidden files included, since the iterator neither descends into
// subfolders nor yields the dot entries. A missing folder makes it throw.
size_t CountEntries(const fs::path &folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileIO, AtomicWriteReplacesWholeFileAndKeepsOnlyTheReusedTemporary) {
    test::TempFolder dir;
    const fs::path file = dir / "Save";
    // The temporary is a hidden sibling whose name derives from the target's. Its suffix "reused"
    // has six letters, so it also fits the pattern of leftover names.
    const fs::path reused = dir / ".Save.tmp-reused";
    EXPECT_TRUE(FileIO::IsTemporaryName(reused.filename().string())) << "a copy of an earlier run is a leftover";
    ASSERT_TRUE(FileIO::WriteTextAtomic(file, "a first, rather longer content"));
    EXPECT_EQ(CountEntries(dir.Path()), 1u) << "a new file needs no temporary afterwards";
    // Each later write goes over the temporary in place and trades places with the file: longer and shorter
    // contents alike, and one as long as the temporary's, come back whole, and the temporary holds the one before.
    for (const char *content : {"short", "a content longer than both before it", "", "x", "ab", "y"}) {
        // Must be read before the write, because afterwards this content exists only in the
        // temporary. In the first round the file becomes "short" while the temporary keeps "a
        // first, rather longer content".
        const std::string before = FileIO::ReadText(file).Value();
        Status written = FileIO::WriteTextAtomic(file, content);
        ASSERT_TRUE(written) << written.Error();
        EXPECT_EQ(FileIO::ReadText(file).Value(), content);
        EXPECT_EQ(FileIO::ReadText(reused).Value(), before);
        EXPECT_EQ(CountEntries(dir.Path()), 2u);
        // Checked in each round because the file that was the temporary a moment ago is now the
        // save, so both must carry mode 0644.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
}

TEST(FileIO, ATemporaryThatIsNotTheWritersOwnIsNeverWrittenThrough) {
    test::TempFolder dir;
    const fs::path file = dir / "Save";
    const fs::path reused = dir / ".Save.tmp-reused";
    const fs::path other = dir / "other";
    struct Case {
        const char *what;
        void (*plant)(const fs::path &reused, const fs::path &other);
    };
    // Writing through either plant would change the other file. The hard link is the harder one to
    // notice, as it looks like an ordinary file and only its link count gives it away.
    const Case cases[] = {
        {"a link to another file", [](const fs::path &r, const fs::path &o) { fs::create_symlink(o, r); }},
        {"a second name of another file", [](const fs::path &r, const fs::path &o) { fs::create_hard_link(o, r); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(reused);
        ASSERT_TRUE(FileIO::WriteTextAtomic(other, "not the save's"));
        ASSERT_TRUE(FileIO::WriteTextAtomic(file, "old"));
        // In the second round the save already exists, so writing "old" leaves a fresh temporary.
        // It has to go, since creating a link fails when the name is taken.
        fs::remove(reused);
        c.plant(reused, other);
        Status written = FileIO::WriteTextAtomic(file, "new");
        ASSERT_TRUE(written) << written.Error();
        EXPECT_EQ(FileIO::ReadText(file).Value(), "new");
        EXPECT_EQ(FileIO::ReadText(other).Value(), "not the save's");
        // Reading follows links, so the content check alone would pass even if the planted link
        // had been moved into the save's place.
        EXPECT_FALSE(fs::is_symlink(file));
    }
}

TEST(FileIO, LeftoverTemporariesOfAKilledWriteAreRemovedAndNothingElse) {
    test::TempFolder dir;
    struct Entry {
        const char *name;
        bool removed;
    };
    // A leftover name needs a leading dot, a file name, ".tmp-" and exactly six letters or digits.
    // "a1B2" has four, "a1B2c3d" seven, "a1B-c3" contains a dash, and ".tmp-a1B2c3" lacks the file
    // name.
    const Entry entries[] = {
        {".Save.tmp-a1B2c3", true},
        {".PlayerPrefs.json.tmp-XyZ019", true},
        {"Save", false},
        {"Save.tmp-a1B2c3", false} /* no leading dot */,
        {".Save.tmp-a1B2", false},
        {".Save.tmp-a1B2c3d", false},
        {".Save.tmp-a1B-c3", false},
        {".tmp-a1B2c3", false},
        {"notes.txt", false},
    };
    // Age separates leftovers from writes still in progress. The entries are set back an hour,
    // while ".Fresh.tmp-abcdef" keeps its current time and must survive despite its matching name.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto &e : entries) {
        ASSERT_TRUE(FileIO::WriteTextAtomic(dir / e.name, "x"));
        fs::last_write_time(dir / e.name, old);
        EXPECT_EQ(FileIO::IsTemporaryName(e.name), e.removed) << e.name;
    }
    fs::create_directory(dir / ".Folder.tmp-abcdef"); // a folder is never the writer's
    ASSERT_TRUE(FileIO::WriteTextAtomic(dir / ".Fresh.tmp-abcdef", "a write of this run"));
    LogCapture log;
    EXPECT_EQ(FileIO::RemoveLeftoverTemporaries(dir.Path()), 2);
    EXPECT_EQ(log.AllTexts(),
              std::vector<std::string>{"Removed 2 leftover temporary files of an interrupted write from " +
                                       dir.Path().string()});
    for (const auto &e : entries)
        EXPECT_EQ(fs::exists(dir / e.name), !e.removed) << e.name;
    EXPECT_TRUE(fs::exists(dir / ".Folder.tmp-abcdef"));
    EXPECT_TRUE(fs::exists(dir / ".Fresh.tmp-abcdef"));
    log.Clear();
    EXPECT_EQ(FileIO::RemoveLeftoverTemporaries(dir.Path()), 0);
    EXPECT_TRUE(log.AllTexts().empty()) << "no line when nothing went";
}

TEST(FileIO, ReadsPastTheSizeBoundAreRefusedBeforeReading) {
    test::TempFolder dir;
    ASSERT_TRUE(FileIO::WriteTextAtomic(dir / "big", std::string(1001, 'x')));
    // The bound is inclusive: 1001 bytes pass a limit of 1001 and fail one of 1000.
    EXPECT_TRUE(FileIO::ReadText(dir / "big", 1001));
    Result<std::string> refused = FileIO::ReadText(dir / "big", 1000);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error(), "Cannot read " + (dir / "big").string() + ": the file is larger than 1000 bytes");
    // The kind of failure is recognised from the message text, so the wording and this check have
    // to change together.
    EXPECT_TRUE(FileIO::IsTooLarge(refused.Error()));
    EXPECT_FALSE(FileIO::ReadBytes(dir / "big", 10));
    EXPECT_FALSE(FileIO::IsTooLarge(FileIO::ReadText(dir / "missing", 10).Error()));
}

TEST(FileIO, BytesRoundTripExactly) {
    test::TempFolder dir;
    // Zero bytes and both line-end characters are included because a text conversion, or a copy
    // that stops at the first zero, would alter them.
    std::vector<std::uint8_t> bytes = {0, 1, 0xff, '\n', '\r', 0, 0xef, 0xbb, 0xbf};
    ASSERT_TRUE(FileIO::WriteAtomic(dir / "bin", bytes));
    Result<std::vector<std::uint8_t>> back = FileIO::ReadBytes(dir / "bin");
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Value(), bytes);
    // Empty content is a valid write and reads back as a successful empty result, not as an error.
    ASSERT_TRUE(FileIO::WriteAtomic(dir / "empty", {}));
    EXPECT_EQ(FileIO::ReadText(dir / "empty").Value(), "");
}

TEST(FileIO, FailuresNameThePathAndTheReason) {
    test::TempFolder dir;
    Status write = FileIO::WriteTextAtomic(dir / "missing-folder" / "Save", "x");
    EXPECT_FALSE(write);
    EXPECT_NE(write.Error().find("missing-folder"), std::string::npos) << write.Error();
    EXPECT_NE(write.Error().find("No such file"), std::string::npos) << write.Error();

    Result<std::string> read = FileIO::ReadText(dir / "nothing");
    EXPECT_FALSE(read);
    EXPECT_NE(read.Error().find("nothing"), std::string::npos);
    EXPECT_FALSE(FileIO::ReadBytes(dir.Path())); // a folder is not a file

    // A failed write keeps the old content.
    ASSERT_TRUE(FileIO::WriteTextAtomic(dir / "keep", "old"));
    fs::create_directory(dir / "keep.dir");
    // A folder cannot be replaced by a file, so the write fails at its target. The count of two
    // below shows that it leaves no temporary behind.
    EXPECT_FALSE(FileIO::WriteTextAtomic(dir / "keep.dir", "new"));
    EXPECT_EQ(FileIO::ReadText(dir / "keep").Value(), "old");
    EXPECT_EQ(CountEntries(dir.Path()), 2u);
}

TEST(FileIO, EnsureDirectoryCreatesParentsAndReportsFilesInTheWay) {
    test::TempFolder dir;
    EXPECT_TRUE(FileIO::EnsureDirectory(dir / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(FileIO::EnsureDirectory(dir / "a/b/c"));
    ASSERT_TRUE(FileIO::WriteTextAtomic(dir / "file", "x"));
    EXPECT_FALSE(FileIO::EnsureDirectory(dir / "file"));
    EXPECT_TRUE(FileIO::RemoveFile(dir / "file"));
    // Removing a missing file counts as success, because the wanted state is already reached.
    EXPECT_TRUE(FileIO::RemoveFile(dir / "file")); // already gone
}

TEST(Platform, DataFolderFollowsXdgAndOverrideAndIsCreatedOnDemand) {
    test::TempFolder dir;
    // A path chosen earlier would take precedence over the environment, so it is cleared first.
    Platform::SetPersistentDataPath({});
    {
        EnvGuard xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(Platform::persistentDataPath(), (dir / "xdg" / "wildshot").string());
        EXPECT_TRUE(fs::is_directory(dir / "xdg" / "wildshot"));
    }
    {
        // The XDG rules accept absolute paths only, so a relative value is ignored and the folder
        // under HOME is used.
        EnvGuard xdg("XDG_DATA_HOME", "relative/ignored");
        EnvGuard home("HOME", dir.Path().c_str());
        EXPECT_EQ(Platform::DefaultDataPath(), dir / ".local/share/wildshot");
    }
    // The trailing slash is deliberate: the reported path must come back without it, so that
    // appended names do not depend on how the folder was given.
    Platform::SetPersistentDataPath(dir / "chosen/");
    EXPECT_EQ(Platform::persistentDataPath(), (dir / "chosen").string());
    EXPECT_TRUE(fs::is_directory(dir / "chosen"));
    Platform::SetPersistentDataPath({});
}

} // namespace
} // namespace engine
