/*
 * Replays kept fuzz inputs as ordinary tests. One test holds the regression folders against the
 * list of fuzz targets, the other feeds each kept file to the target whose name its folder bears.
 * Both read the folders at run time, so a new input is picked up by dropping it in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRegressions = fs::path(WILDSHOT_FUZZ_DIR) / "regressions";

std::vector<std::uint8_t> Bytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryKeptFolderBelongsToATarget) {
    std::set<std::string> names;
    for (const auto &t : fuzz::Targets())
        names.insert(t.name);
    // The names are written out, so adding or removing a target has to be matched here.
    EXPECT_EQ(names, (std::set<std::string>{"gltf", "images", "prefs", "record", "save", "scene", "tables", "zip"}));
    for (const auto &entry : fs::directory_iterator(kRegressions))
        EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
}

// Each input once through its target; the sanitizers turn any fault into a failure of this test.
TEST(FuzzRegressions, EveryKeptInputRunsCleanThroughItsTarget) {
    int replayed = 0;
    for (const auto &t : fuzz::Targets()) {
        const fs::path folder = kRegressions / t.name;
        if (!fs::is_directory(folder))
            continue;
        std::vector<fs::path> inputs;
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != ".gitkeep")
                inputs.push_back(entry.path());
        // Directory iteration has no fixed order; sorting makes runs repeatable.
        std::sort(inputs.begin(), inputs.end());
        for (const auto &input : inputs) {
            SCOPED_TRACE(input.string());
            const auto bytes = Bytes(input);
            EXPECT_EQ(t.run(bytes.data(), bytes.size()), 0);
            ++replayed;
        }
    }
    // Without this, empty folders would let the test pass with nothing run.
    EXPECT_GT(replayed, 0);
}

} // namespace
