/*
 * Exercises how Resources turns an extensionless path into a typed asset, shares it from a cache,
 * reports failures and lets go of what is unused. The content root is shared by the whole process,
 * so the fixture points it at the test files before each case and back at the shipped content
 * afterwards. Cases that need other files write them first, load, and delete them before checking.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

using namespace engine;

namespace {

const std::string kFixtures = WILDSHOT_TEST_DIR "/fixtures";

/// An asset type of the test's own, loaded through a registered loader.
struct Number {
    int value = 0;
};

class ResourcesTest : public testing::Test {
  protected:
    void SetUp() override { Resources::SetRoot(kFixtures); }
    void TearDown() override { Resources::SetRoot(WILDSHOT_CONTENT_DIR); }
};

} // namespace

TEST_F(ResourcesTest, LoadsTextByPathWithoutExtensionAndCachesIt) {
    auto table = Resources::Load<TextAsset>("Datas/Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name(), "Table");
    EXPECT_EQ(table->text(), "id,name\n1,鹿\n"); // the byte-order mark is not text
    EXPECT_EQ(table->bytes().substr(0, 3), "\xEF\xBB\xBF");
    // Compares pointers, not contents: the second load must return the very same asset.
    EXPECT_EQ(Resources::Load<TextAsset>("Datas/Table"), table);
    EXPECT_EQ(Resources::PathOf(table.get()), "Datas/Table");

    auto chinese = Resources::Load<TextAsset>("Notes/场景说明");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->text(), "你好");
    EXPECT_EQ(chinese->name(), "场景说明");

    auto doc = Resources::Load<JsonDocument>("Docs/config");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().begin().key(), "b"); // member order kept
    EXPECT_EQ(doc->root()["a"][1], 2);
}

TEST_F(ResourcesTest, MissingOrBrokenResourcesGiveNoneAndOneLogLinePerPath) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Prefabs/UI/Nothing"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Prefabs/UI/Nothing"));
    EXPECT_FALSE(Resources::Load<JsonDocument>("Prefabs/UI/Nothing"));
    // Three failed loads give one line, although the third asks for another type. The record goes
    // by path, and the line names the type asked for first.
    EXPECT_EQ(log.AllTexts(), std::vector<std::string>{"Resources.Load: no TextAsset at \"Prefabs/UI/Nothing\""});

    log.Clear();
    EXPECT_FALSE(Resources::Load<JsonDocument>("Docs/broken"));
    EXPECT_FALSE(Resources::Load<JsonDocument>("Docs/broken"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsPart(kFixtures + "/Docs/broken.json: not valid JSON"));

    // Paths cannot leave the content folder.
    log.Clear();
    // The third path would end inside the root again, yet it is refused like the rest. The four
    // paths differ, so each logs its own error.
    for (const char *bad : {"../resources/ResourcesTest", "/etc/passwd", "Docs/../Docs/config", "Docs\\config"}) {
        EXPECT_FALSE(Resources::Load<TextAsset>(bad)) << bad;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
}

TEST_F(ResourcesTest, WhatTheBuildMadeComesBeforeTheContentFoldersCopy) {
    // A copy an older build left in the content folder may be enciphered under other keys.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("wildshot-resources-built-" + std::to_string(::getpid()));
    const std::filesystem::path built = std::filesystem::path(build::kBuiltContentDir) / "ResourcesTestBuilt.txt";
    std::filesystem::create_directories(root);
    std::filesystem::create_directories(built.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // anything is loaded.
    std::ofstream(root / "ResourcesTestBuilt.txt") << "left by an older build";
    std::ofstream(root / "OnlyHere.txt") << "shipped";
    std::ofstream(built) << "made by this build";
    Resources::SetRoot(root);
    auto made = Resources::Load<TextAsset>("ResourcesTestBuilt");
    auto shipped = Resources::Load<TextAsset>("OnlyHere");
    // Cleaning up comes before the assertions, since a failing ASSERT_TRUE would return and leave
    // files behind. The built folder belongs to the build, so only the one file is taken out of
    // it; the temporary root is this process's own and goes whole. The loaded assets keep their
    // text without their files.
    std::filesystem::remove(built);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(made && shipped);
    EXPECT_EQ(made->text(), "made by this build");
    EXPECT_EQ(shipped->text(), "shipped");
}

TEST_F(ResourcesTest, RegisteredLoadersServeTheirTypeAndLoadAllWalksAFolder) {
    // The extension list decides which files this type may load from. std::stoi stops at the first
    // character after the digits, so a line end in the file does no harm, but text without a
    // number would throw.
    Resources::RegisterLoader<Number>({".num"}, [](const ResourceSource &src) {
        auto n = std::make_shared<Number>();
        n->value = std::stoi(src.ReadBytes());
        return n;
    });
    auto seven = Resources::Load<Number>("Docs/seven");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->value, 7);
    EXPECT_FALSE(Resources::Load<TextAsset>("Docs/seven")); // .num is not a text extension
    EXPECT_TRUE(Resources::Exists<Number>("Docs/seven"));

    auto all = Resources::LoadAll<TextAsset>("Notes");
    std::vector<std::string> names;
    for (auto &t : all)
        names.push_back(t->name());
    // The order follows the full path, not the name: capital "S" sorts before small "a", and the
    // UTF-8 bytes of the Chinese name sort after both.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "场景说明"})); // by path: "Notes/Sub/b" sorts first
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyAssetsNobodyHolds) {
    auto held = Resources::Load<TextAsset>("Notes/a");
    // The temporary pointer is gone after this statement, which leaves the cache as the only
    // holder. After UnloadUnused the address may dangle, so the test passes it on only to ask for
    // its path and never reads through it.
    const TextAsset *dropped = Resources::Load<TextAsset>("Notes/Sub/b").get();
    Resources::UnloadUnused();
    // Getting the same pointer back shows that the held asset stayed in the cache.
    EXPECT_EQ(Resources::Load<TextAsset>("Notes/a"), held);
    EXPECT_EQ(Resources::PathOf(dropped), "");
}
