/*
 * Builds real archives with libzip, unpacks them with ZipExtractor and compares the folder tree
 * with what should be there. Listing() shows leftovers as well as results, so a failed run can be
 * checked for leaving nothing half done. The cases cover a good archive, entries that would land
 * outside the target, size limits, damaged bytes, a stop request and a target that already exists.
 * The last test checks the rule for entry names alone.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "PlatformTestSupport.h"
#include "engine/platform/files/FileIO.h"
#include "engine/platform/media/ZipExtractor.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A name that ends in '/' makes a folder entry, and its data is then ignored.
struct ZipEntry {
    std::string name;
    std::string data;
    std::uint32_t unixMode = 0; // file type and permissions; 0 leaves libzip's default
};

// Writes a real archive with libzip (deflated entries).
void MakeZip(const fs::path &file, const std::vector<ZipEntry> &entries) {
    int error = 0;
    // ZIP_TRUNCATE discards an archive already at this path, so the loops below can write theirs
    // to the same file.
    zip_t *zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto &e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source refers to e.data without copying it, and libzip reads it only in
            // zip_close, so the entries must live until then.
            zip_source_t *src = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
            index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(zip);
        // Unix mode bits sit in the upper 16 bits of the attributes: 0120777, a symbolic link,
        // becomes 0xA1FF0000.
        if (e.unixMode)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             e.unixMode << 16);
    }
    // libzip writes the archive here; before this call the new file does not exist.
    ASSERT_EQ(zip_close(zip), 0);
}

// The marker text makes an unreadable file fail a comparison instead of passing for an empty one.
std::string Read(const fs::path &file) { return FileIO::ReadText(file).ValueOr("<unreadable>"); }

// Everything in the folder, so a test can see that nothing was left behind.
std::vector<std::string> Listing(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class ZipExtractorTest : public ::testing::Test {
  protected:
    test::TempFolder dir;
    // Members are initialised in the order they are declared, so dir has to come before the two
    // paths built from it.
    fs::path archive = dir / "Game.zip";
    fs::path target = dir / "Video" / "Game";
};

TEST_F(ZipExtractorTest, GoodArchiveUnpacksWholly) {
    // The leading "./" must vanish from the unpacked path, and the folders under "deep" have no
    // entries of their own, so they must be created for the file.
    MakeZip(archive, {{"frames/", ""},
                      {"frames/0001.png", "png bytes"},
                      {"./intro.mp4", std::string(100000, 'v')},
                      {"deep/er/still/猎人.txt", "UTF-8 name"},
                      {"empty.bin", ""}});
    Status ok = ZipExtractor::Extract(archive, target);
    ASSERT_TRUE(ok) << ok.Error();
    EXPECT_EQ(Read(target / "frames/0001.png"), "png bytes");
    EXPECT_EQ(Read(target / "intro.mp4"), std::string(100000, 'v'));
    EXPECT_EQ(Read(target / "deep/er/still/猎人.txt"), "UTF-8 name");
    EXPECT_EQ(Read(target / "empty.bin"), "");
    // The parent folder is listed, and not just the target, so a temporary folder left beside
    // "Game" would show up.
    EXPECT_EQ(Listing(dir / "Video"),
              (std::vector<std::string>{"Game", "Game/deep", "Game/deep/er", "Game/deep/er/still",
                                        "Game/deep/er/still/猎人.txt", "Game/empty.bin", "Game/frames",
                                        "Game/frames/0001.png", "Game/intro.mp4"}));
}

TEST_F(ZipExtractorTest, RefusedArchivesWriteNothingAnywhere) {
    // In the first case a good entry comes before the bad one, so "ok.txt" must not stay behind
    // either. In the link case the second entry would be written through the link made by the
    // first.
    const struct {
        const char *what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"zip slip", {{"ok.txt", "fine"}, {"../../evil.txt", "escaped"}}},
        {"zip slip inside a path", {{"a/../../evil.txt", "escaped"}}},
        {"absolute name", {{"/tmp/wildshot-evil.txt", "escaped"}}},
        {"symbolic link", {{"link", "../../..", 0120777}, {"link/evil.txt", "through the link"}}},
        {"device node", {{"dev", "", 0020644}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MakeZip(archive, c.entries);
        Status result = ZipExtractor::Extract(archive, target);
        EXPECT_FALSE(result);
        EXPECT_NE(result.Error().find("refused"), std::string::npos) << result.Error();
        // Not even the "Video" folder may be left.
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"Game.zip"});
    }
    // This path lies outside the temporary folder, where Listing() would not see it.
    EXPECT_FALSE(fs::exists("/tmp/wildshot-evil.txt"));
}

TEST_F(ZipExtractorTest, SizeLimitsAreEnforced) {
    MakeZip(archive, {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}});
    EXPECT_FALSE(ZipExtractor::Extract(archive, target, {.maxEntryBytes = 500}));
    // Each entry of 600 bytes fits the limit of 1000, but together they make 1200 and break the
    // total.
    EXPECT_FALSE(ZipExtractor::Extract(archive, target, {.maxEntryBytes = 1000, .maxTotalBytes = 1000}));
    EXPECT_FALSE(ZipExtractor::Extract(archive, target, {.maxEntries = 1}));
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"Game.zip"});
    // The limits are inclusive: exactly 600 per entry and 1200 in all still pass.
    EXPECT_TRUE(ZipExtractor::Extract(archive, target, {.maxEntryBytes = 600, .maxTotalBytes = 1200}));
}

TEST_F(ZipExtractorTest, DamagedArchivesAreErrorsAndLeaveNoFolder) {
    // Incompressible data, so flipping a byte in the middle hits the stored entry data.
    std::string noise;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4000; ++i) {
        // A fixed seed gives the same bytes on every run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    MakeZip(archive, {{"first.bin", noise}, {"second.bin", noise}});
    std::vector<std::uint8_t> bytes = FileIO::ReadBytes(archive).Value();

    std::vector<std::uint8_t> flipped = bytes;
    // The archive is a little over 8000 bytes, so a quarter of the way in lies within the data of
    // first.bin. XOR with a non-zero value is certain to change the byte.
    flipped[bytes.size() / 4] ^= 0x5a;
    // A zip file's directory is at its end, so the first half has lost it.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    const std::pair<const char *, std::vector<std::uint8_t>> cases[] = {
        {"flipped byte", flipped},
        {"truncated", truncated},
        {"not a zip", std::vector<std::uint8_t>(300, 'x')},
        {"empty file", {}},
    };
    for (const auto &[what, content] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(FileIO::WriteAtomic(archive, content));
        Status result = ZipExtractor::Extract(archive, target);
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.Error().empty());
        EXPECT_FALSE(fs::exists(target));
        // How far a run gets decides whether the parent folder was made; if it was, it must be
        // empty.
        if (fs::exists(dir / "Video")) {
            EXPECT_TRUE(fs::is_empty(dir / "Video"));
        }
    }
    EXPECT_FALSE(ZipExtractor::Extract(dir / "missing.zip", target));
}

TEST_F(ZipExtractorTest, StoppedExtractionNeverLooksComplete) {
    MakeZip(archive, {{"a", "1"}, {"b", "2"}});
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    EXPECT_FALSE(ZipExtractor::Extract(archive, target, {}, stop.get_token()));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(dir / "Video"));
}

TEST_F(ZipExtractorTest, ExistingTargetIsNotOverwrittenAndStaleLeftoversAreCleared) {
    MakeZip(archive, {{"a", "new"}});
    fs::create_directories(target);
    ASSERT_TRUE(FileIO::WriteTextAtomic(target / "a", "old"));
    // The call must fail without touching the file that is already there.
    EXPECT_FALSE(ZipExtractor::Extract(archive, target));
    EXPECT_EQ(Read(target / "a"), "old");

    fs::remove_all(target);
    // Unfinished work from an earlier run lies beside the target under a hidden name, and the next
    // extraction has to clear it away.
    fs::create_directories(dir / "Video" / ".Game.partial-abc123" / "half"); // a crash mid-way
    ASSERT_TRUE(ZipExtractor::Extract(archive, target));
    EXPECT_EQ(Listing(dir / "Video"), (std::vector<std::string>{"Game", "Game/a"}));
}

TEST(ZipEntryNames, OnlyNamesThatStayInsideAreAllowed) {
    // Only a whole part equal to ".." counts, so "..a", "a.." and "a/..b/c" pass.
    for (const char *ok : {"a", "a/b", "a/./b", "a//b", "..a", "a..", "a/..b/c", "dir/"})
        EXPECT_TRUE(ZipExtractor::CheckEntryName(ok)) << ok;
    // "a/.." and "a/../b" would stay inside the target but are refused too: a ".." part is not
    // resolved, it rules the name out.
    for (const char *bad : {"", "/abs", "..", "../x", "a/..", "a/../b", "a/b/../../.."})
        EXPECT_FALSE(ZipExtractor::CheckEntryName(bad)) << bad;
}

} // namespace
} // namespace engine
