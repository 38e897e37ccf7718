// The game's own models as shipped in content/: a gun for every weapon row, a skinned animal with the six clips its
// animator's states play for every ground-animal row, each controller keeping the shared states and hit events.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

/// The rows of a content table as maps from its header names.
std::vector<std::vector<std::string>> Rows(const std::string &table, std::vector<std::string> &header) {
    std::ifstream in(std::string(WILDSHOT_CONTENT_DIR) + "/Datas/" + table + ".csv");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        if (header.empty())
            header = cells;
        else
            rows.push_back(cells);
    }
    return rows;
}

std::string Cell(const std::vector<std::string> &header, const std::vector<std::string> &row, const char *name) {
    for (size_t i = 0; i < header.size() && i < row.size(); ++i)
        if (header[i] == name)
            return row[i];
    return "";
}

class ContentModels : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        oldRoot = Resources::Root();
        Resources::SetRoot(WILDSHOT_CONTENT_DIR);
        RegisterRenderTypes();
        RegisterAnimTypes();
    }
    void TearDown() override {
        Resources::SetRoot(oldRoot);
        Engine::Reset();
    }
    std::filesystem::path oldRoot;
};

TEST_F(ContentModels, EveryWeaponRowHasAGun) {
    std::vector<std::string> header;
    auto rows = Rows("WeaponData", header);
    ASSERT_FALSE(rows.empty());
    for (const auto &row : rows) {
        std::string prefab = Cell(header, row, "PrefabName");
        SCOPED_TRACE(prefab);
        auto model = Resources::Load<Model>("Models/Weapons/" + prefab);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->meshes.size(), 1u);
        const Mesh &mesh = *model->meshes[0];
        EXPECT_TRUE(mesh.IsValid());
        EXPECT_GT(mesh.vertices().size(), 50u);
        // The barrel ends at the template's muzzle, half a metre or more ahead of the grip.
        EXPECT_NEAR(mesh.bounds().max().z, 0.6f, 0.03f);
        EXPECT_EQ(mesh.colors().size(), mesh.vertices().size());

        // The gun's animator keeps the weapon states and moves the gun in each of them.
        auto controller = Resources::Load<AnimatorController>("Anim/Weapons/" + prefab);
        ASSERT_TRUE(controller);
        int aim = controller->FindParameter("Aim");
        ASSERT_GE(aim, 0);
        EXPECT_EQ(controller->parameters[static_cast<size_t>(aim)].type, AnimatorParameterType::Bool);
        for (const char *state : {"Aim", "AimShoot", "Back", "Reload", "Reload 0"}) {
            SCOPED_TRACE(state);
            int index = controller->layers.at(0).FindState(state);
            ASSERT_GE(index, 0);
            const AnimationClip *clip =
                controller->FindClip(controller->layers[0].states[static_cast<size_t>(index)].clip);
            ASSERT_NE(clip, nullptr);
            EXPECT_FALSE(clip->tracks.empty());
        }
    }
}

TEST_F(ContentModels, EveryGroundAnimalIsSkinnedAndItsStatesPlayItsClips) {
    std::vector<std::string> header;
    auto rows = Rows("EnemyData", header);
    int animals = 0;
    for (const auto &row : rows) {
        if (Cell(header, row, "Bird") != "0")
            continue;
        ++animals;
        std::string name = Cell(header, row, "Name");
        SCOPED_TRACE(name);
        auto model = Resources::Load<Model>("Models/Animals/" + name);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->skins.size(), 1u);
        ASSERT_FALSE(model->meshes.empty());
        const Mesh &mesh = *model->meshes[0];
        EXPECT_TRUE(mesh.IsValid());
        EXPECT_EQ(mesh.boneWeights().size(), mesh.vertices().size());
        EXPECT_EQ(mesh.bindposes().size(), model->skins[0].joints.size());

        auto controller = Resources::Load<AnimatorController>("EnemyPrefab/My/GroundAnimal/" + name);
        ASSERT_TRUE(controller);
        for (const char *state : {"idel", "walk", "run", "die", "attack", "attacked"}) {
            SCOPED_TRACE(state);
            ASSERT_GE(controller->layers.at(0).FindState(state), 0);
            const AnimationClip *clip = controller->FindClip(state);
            ASSERT_NE(clip, nullptr);
            ASSERT_FALSE(clip->tracks.empty());
            for (const TransformTrack &t : clip->tracks)
                EXPECT_EQ(t.path.rfind("Model/Root", 0), 0u) << t.path;
        }
        // The hit clip starts the hit puff, then holds the animal still while it plays.
        const AnimationClip *hit = controller->FindClip("attacked");
        ASSERT_EQ(hit->events.size(), 3u);
        EXPECT_EQ(hit->events[0].functionName, "PlayWaterpartical");
        EXPECT_EQ(hit->events[1].functionName, "Pause");
        EXPECT_EQ(hit->events[2].functionName, "Restart");
        ASSERT_FALSE(controller->FindClip("die")->events.empty());
        EXPECT_EQ(controller->FindClip("die")->events[0].functionName, "PlayWaterpartical");
        EXPECT_TRUE(controller->FindClip("walk")->loop);
    }
    EXPECT_GE(animals, 7);
}

// The models ship as binary files; the loader checks them as it checks text ones: a file cut short anywhere (inside
// the header, the JSON chunk or the buffer chunk) or with its buffer chunk's length stretched is refused with a
// reason, never read past its end.
TEST(ContentModelFiles, ShippedBinaryModelsLoadAndDamagedCopiesAreRefused) {
    for (const char *path : {"Models/Scenery/Ground.glb", "Models/Animals/Deer.glb", "Models/Weapons/Pistol.glb"}) {
        SCOPED_TRACE(path);
        std::ifstream in(std::string(WILDSHOT_CONTENT_DIR) + "/" + path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 28u);
        auto whole = Model::Parse(bytes, true, "", path);
        ASSERT_TRUE(whole) << whole.Error();
        EXPECT_FALSE(whole.Value()->meshes.empty());
        const uint32_t jsonLength = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t{bytes[15]} << 24;
        for (size_t cut : {size_t{8}, size_t{20} + jsonLength / 2, size_t{28} + jsonLength, bytes.size() - 4}) {
            SCOPED_TRACE(cut);
            std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            auto refused = Model::Parse(shorter, true, "", path);
            ASSERT_FALSE(refused);
            EXPECT_FALSE(refused.Error().empty());
        }
        // The buffer chunk claims 16 bytes more than the file holds.
        std::vector<uint8_t> stretched = bytes;
        const size_t at = 20 + jsonLength;
        uint32_t binLength = 0;
        for (int i = 3; i >= 0; --i)
            binLength = binLength << 8 | stretched[at + static_cast<size_t>(i)];
        binLength += 16;
        for (size_t i = 0; i < 4; ++i)
            stretched[at + i] = static_cast<uint8_t>(binLength >> (8 * i));
        EXPECT_FALSE(Model::Parse(stretched, true, "", path));
    }
}

} // namespace
} // namespace engine
