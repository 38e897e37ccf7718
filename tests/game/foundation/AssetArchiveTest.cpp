/*
 * Exercises AssetManager against real zip files written to a temporary resource root, then checks
 * level data parsing and the shipped level data. In the archive tests, Zip writes the input,
 * AssetManager loads it by "archive/entry" name, and Text turns the result into a comparable
 * string. The archive cache is static state, so the fixture resets it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <zip.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "game/foundation/core/AssetManager.h"
#include "game/foundation/tables/DataManager.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class AssetArchiveTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        root = testsupport::ProcessDataDir("asset-archives");
        // Clears whatever an interrupted run left behind, so a test sees only the archives it
        // writes itself.
        fs::remove_all(root);
        fs::create_directories(root / "ANDROID");
        engine::Resources::SetRoot(root);
        // Archives cached by an earlier test came from another root and would otherwise answer for
        // the new one.
        AssetManager::ResetArchives();
    }
    void TearDown() override {
        AssetManager::ResetArchives();
        GameFixture::TearDown();
        fs::remove_all(root);
    }

    // Writes a zip of these entries as ANDROID/<name>.
    void Zip(const std::string &name, const std::map<std::string, std::string> &entries) {
        int error = 0;
        // ZIP_CREATE allows a new file and ZIP_TRUNCATE empties an existing one, so calling this
        // twice with one name replaces the archive.
        zip_t *zip = zip_open((root / "ANDROID" / name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const auto &[entry, text] : entries) {
            // With a last argument of 0 libzip neither copies nor frees the text. It is read when
            // zip_close writes the file, so the map must stay alive until then; the loop therefore
            // binds by reference.
            zip_source_t *src = zip_source_buffer(zip, text.data(), text.size(), 0);
            ASSERT_GE(zip_file_add(zip, entry.c_str(), src, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }
    static std::string Text(const std::shared_ptr<const ArchiveAsset> &asset) {
        // The marker keeps a missing asset distinct from an empty one, which would give "".
        return asset ? std::string(asset->bytes.begin(), asset->bytes.end()) : "<none>";
    }

    fs::path root;
};

TEST_F(AssetArchiveTest, ArchivesLoadAfterTheirDependenciesFromTheManifest) {
    // The manifest is itself an entry in an archive named like its folder. A line gives an archive
    // and its dependencies, so "ui: fonts, icons" becomes the list {fonts, icons} under "ui".
    Zip("ANDROID", {{"AssetBundleManifest", "ui: fonts, icons\nicons: fonts\nloop: loop\n"}});
    Zip("fonts", {{"main.ttf", "font"}});
    Zip("icons", {{"coin.png", "coin"}, {"star.png", "star"}});
    Zip("ui", {{"panel.json", "{}"}});
    Zip("loop", {{"a.txt", "a"}});
    EXPECT_EQ(AssetManager::defaultPath(), (root / "ANDROID").string() + "/");

    ASSERT_TRUE(AssetManager::LoadManifest());
    ASSERT_TRUE(AssetManager::manifests());
    EXPECT_EQ(AssetManager::manifests()->at("ui"), (std::vector<std::string>{"fonts", "icons"}));

    // Asking for one ui asset must bring in fonts and icons too; the next two checks find them
    // loaded although nothing requested them directly.
    EXPECT_EQ(Text(AssetManager::LoadAsset("ui/panel.json")), "{}");
    EXPECT_NE(AssetManager::LoadedArchive("fonts"), nullptr);
    EXPECT_NE(AssetManager::LoadedArchive("icons"), nullptr);
    EXPECT_EQ(AssetManager::LoadAsset("ui/missing.png"), nullptr);
    EXPECT_EQ(AssetManager::LoadAsset("nothere/x"), nullptr);

    const auto all = AssetManager::LoadAllAssets("icons");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "coin.png");

    // An archive that names itself loads once, without recursing forever.
    EXPECT_EQ(Text(AssetManager::LoadAsset("loop/a.txt")), "a");

    // Taken before UnloadAll so that the shared pointer is what keeps the bytes alive afterwards.
    const auto kept = AssetManager::LoadAsset("fonts/main.ttf");
    AssetManager::UnloadAll(true);
    EXPECT_EQ(AssetManager::LoadedArchive("ui"), nullptr);
    EXPECT_EQ(Text(kept), "font"); // a held asset stays valid
}

TEST_F(AssetArchiveTest, BadArchivesAndNamesLoadNothing) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load is tried.
    std::ofstream(root / "ANDROID" / "broken") << "not a zip";
    EXPECT_FALSE(AssetManager::LoadManifest());
    EXPECT_FALSE(AssetManager::manifests());
    EXPECT_FALSE(AssetManager::LoadAssetBundle("broken"));
    EXPECT_FALSE(AssetManager::LoadAssetBundle("missing"));
    EXPECT_FALSE(AssetManager::LoadAssetBundle("../escape"));
    EXPECT_FALSE(AssetManager::LoadAssetBundle(""));
    EXPECT_EQ(AssetManager::LoadedArchive("broken"), nullptr);
}

TEST_F(AssetArchiveTest, TheRoutineFormHandsOverTheAssetAFrameLater) {
    Zip("fonts", {{"main.ttf", "font"}});
    engine::GameObject &go = engine::GameObject::Create("Loader");
    auto &host = go.AddComponent<engine::Behaviour>();
    // The callback writes here by reference, so this string has to outlive the stepped frame.
    std::string got;
    host.StartCoroutine(AssetManager::LoadAssetAsync(
        "fonts/main.ttf", [&](std::shared_ptr<const ArchiveAsset> asset) { got = Text(asset); }));
    EXPECT_EQ(got, "");
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(got, "font");
}

TEST(LevelDataAsset, RecordsParseAndMalformedOnesAreRefused) {
    const auto ok = nlohmann::ordered_json::parse(R"({"datas": [{"levelID": 1, "enemyID": [3, 4]}, {"levelID": 2}]})");
    const LevelDataClass records = DataManager::ParseLevelData(ok, "LevelData");
    ASSERT_EQ(records.datas.size(), 2u);
    EXPECT_EQ(records.datas[0].levelID, 1);
    EXPECT_EQ(records.datas[0].enemyID, (std::vector<int>{3, 4}));
    EXPECT_TRUE(records.datas[1].enemyID.empty());
    // In order: the root is not an object, datas is not a list, levelID is absent, levelID is
    // fractional, an enemy id is text, and 99999999999 does not fit a 32-bit int.
    for (const char *bad :
         {R"([])", R"({"datas": 3})", R"({"datas": [{"enemyID": []}]})", R"({"datas": [{"levelID": 1.5}]})",
          R"({"datas": [{"levelID": 1, "enemyID": ["a"]}]})", R"({"datas": [{"levelID": 99999999999}]})"})
        EXPECT_THROW(DataManager::ParseLevelData(nlohmann::ordered_json::parse(bad), "LevelData"), TableError) << bad;
}

// Leaves the resource root as GameFixture sets it, unlike the archive fixture, so the real asset
// is read.
class ShippedLevelData : public testsupport::GameFixture {};

TEST_F(ShippedLevelData, TheDataManagerLoadsTheShippedAsset) {
    const DataManager &data = DataManager::Instance();
    ASSERT_NE(data.LevelData, nullptr);
    EXPECT_FALSE(data.LevelData->datas.empty());
}

} // namespace
} // namespace game
