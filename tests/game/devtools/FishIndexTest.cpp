/*
 * Checks the tool that scans category/fish folders and writes what it finds into the rows of a
 * comma-separated index. The fixture lays out a small tree of three fish, tests write an index.txt
 * beside it, run the rebuild and compare the resulting text byte for byte. A rebuild either
 * succeeds for the whole file or leaves it as it was, which rests on the atomic write tested last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/devtools/FishIndex.h"
#include "tests/support/GameFixture.h"

namespace game::devtools {
namespace {

namespace fs = std::filesystem;

// Sixteen columns; the rewritten ones (0, 2, 13, 14, 15) hold stale values.
std::string Row(const std::string &name) {
    // No line ending is added, so each test can choose its own: LF, CRLF or none.
    return "9," + name + ",old\\path,3,4,5,6,7,8,9,10,11,12,stale.png,stale-skin,stale-游泳展示";
}

class FishIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = testsupport::ProcessDataDir("devtools-fish");
        fs::remove_all(root);
        // Made out of order, so only sorting gives the ids below.
        Fish("sea", "tuna", {"tuna-skin.mat", "b.png", "a.jpg", "tuna-游泳展示.mp4"});
        Fish("lake", "pike", {"pike-skin.mat"});
        Fish("lake", "carp", {"carp.tga"});
        // A plain file at category level must be skipped, not read as a category or given an id.
        std::ofstream(root / "loose.txt") << "a file beside the categories";
    }
    void TearDown() override { fs::remove_all(root); }

    void Fish(const std::string &category, const std::string &name, std::initializer_list<const char *> files) {
        fs::create_directories(root / category / name);
        for (const char *f : files)
            std::ofstream(root / category / name / f) << "x";
    }
    // Binary mode here and in ReadIndex keeps CR and LF untranslated, so line endings can be
    // compared exactly on any platform.
    void WriteIndex(const std::string &text) { std::ofstream(root / "index.txt", std::ios::binary) << text; }
    std::string ReadIndex() const {
        std::ifstream in(root / "index.txt", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    fs::path root;
};

TEST_F(FishIndexTest, FoldersAreListedSortedWithForwardSlashes) {
    const std::vector<fishdata> fish = CollectFish(root);
    ASSERT_EQ(fish.size(), 3u);
    // Ids follow the sorted path, so lake/carp is 0 although it was created last. A kind of file
    // the folder lacks gives an empty string.
    EXPECT_EQ(fish[0], (fishdata{0, "lake/carp", "carp.tga", "", ""}));
    EXPECT_EQ(fish[1], (fishdata{1, "lake/pike", "", "pike-skin.mat", ""}));
    // Two pictures are present, a.jpg and b.png; the first by name is taken, though b.png was
    // created earlier.
    EXPECT_EQ(fish[2], (fishdata{2, "sea/tuna", "a.jpg", "tuna-skin.mat", "tuna-游泳展示.mp4"}));
}

TEST_F(FishIndexTest, RowsGetTheirFishColumnsAndTheLastRowKeepsItsMissingNewline) {
    // Three endings in one file: LF, CRLF and none. Each row must keep its own.
    WriteIndex(Row("carp") + "\n" + Row("pike") + "\r\n" + Row("tuna"));
    std::string error;
    int rows = 0;
    ASSERT_TRUE(RebuildFishIndex(root, error, &rows)) << error;
    EXPECT_EQ(rows, 3);
    // Columns 3 to 12 and the name pass through unchanged. Stale values are replaced even when
    // nothing was found, so carp ends in two empty columns.
    EXPECT_EQ(ReadIndex(), "0,carp,lake/carp,3,4,5,6,7,8,9,10,11,12,carp.tga,,\n"
                           "1,pike,lake/pike,3,4,5,6,7,8,9,10,11,12,,pike-skin.mat,\r\n"
                           "2,tuna,sea/tuna,3,4,5,6,7,8,9,10,11,12,a.jpg,tuna-skin.mat,tuna-游泳展示.mp4");

    // A text that ends with a line feed keeps it, and no row is made of the empty rest.
    WriteIndex(Row("carp") + "\n");
    // The row counter is optional and left out here. One row for three fish is accepted: having
    // fish left over is no error.
    ASSERT_TRUE(RebuildFishIndex(root, error)) << error;
    EXPECT_EQ(ReadIndex(), "0,carp,lake/carp,3,4,5,6,7,8,9,10,11,12,carp.tga,,\n");
}

TEST_F(FishIndexTest, AnIndexTheFoldersCannotFillIsLeftAsItWas) {
    const std::string shortRow = Row("carp") + "\n1,2,3\n";
    // Four rows for three fish, so the last row has no fish to take. The other text fails on its
    // second row, which has three columns instead of sixteen.
    const std::string tooMany = Row("a") + "\n" + Row("b") + "\n" + Row("c") + "\n" + Row("d") + "\n";
    for (const std::string &index : {shortRow, tooMany}) {
        WriteIndex(index);
        std::string error;
        EXPECT_FALSE(RebuildFishIndex(root, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadIndex(), index);
        // The temporary file beside the index must not remain after a refusal either.
        EXPECT_FALSE(fs::exists(root / "index.txt.writing"));
    }
    // A missing index is refused as well, and no new one is created in its place.
    fs::remove(root / "index.txt");
    std::string error;
    EXPECT_FALSE(RebuildFishIndex(root, error));
    EXPECT_FALSE(fs::exists(root / "index.txt"));
}

TEST_F(FishIndexTest, AnAtomicWriteReplacesTheFileWhole) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(root / "out.txt", "first", error));
    // The second write targets an existing file, so replacing is tested and not just creating.
    ASSERT_TRUE(WriteFileAtomically(root / "out.txt", "second", error));
    std::ifstream in(root / "out.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "second");
    // Into a folder that does not exist: refused, nothing left behind.
    EXPECT_FALSE(WriteFileAtomically(root / "missing" / "out.txt", "x", error));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

} // namespace
} // namespace game::devtools
