// glTF models from outside: the third-party sample files Debian ships (assimp-testmodels) load or are refused with
// a clear reason; skins bind to their joints' objects and animations become clips that bend the skinned mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

const std::filesystem::path kSamples = "/usr/share/assimp/models/glTF2";

// Reads the whole file into memory and hands it to the parser with three hints: whether it is the
// binary form, judged only by the .glb extension, its own directory, and the relative name. A file
// that cannot be opened gives an empty byte vector, so the failure shows up in the parser's result
// and not here.
Result<std::shared_ptr<Model>> LoadSample(const std::string &relative) {
    std::filesystem::path file = kSamples / relative;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. Stream buffer iterators also skip no whitespace, which binary data needs.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Model::Parse(bytes, file.extension() == ".glb", file.parent_path().string(), relative);
}

class ThirdPartyGltf : public testing::Test {
  protected:
    // Only the skin sample's directory is probed, so a partly installed set fails in the tests
    // instead of skipping. After a skip the test body does not run, but TearDown still does.
    void SetUp() override {
        if (!std::filesystem::exists(kSamples / "simple_skin"))
            GTEST_SKIP() << "the sample models are not installed (Debian package assimp-testmodels)";
        Engine::Reset();
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(ThirdPartyGltf, TexturedBoxesLoadFromTextBinaryAndEmbeddedFiles) {
    for (const char *file : {"BoxTextured-glTF/BoxTextured.gltf", "BoxTextured-glTF-Binary/BoxTextured.glb",
                             "BoxTextured-glTF-Embedded/BoxTextured.gltf"}) {
        SCOPED_TRACE(file);
        auto model = LoadSample(file);
        ASSERT_TRUE(model) << model.Error();
        const Model &m = *model.Value();
        ASSERT_EQ(m.meshes.size(), 1u);
        // A box has 6 faces with 4 corners each, 24 vertices, since corners are not shared between
        // faces; 2 triangles a face make 6 * 2 * 3 = 36 indices.
        EXPECT_EQ(m.meshes[0]->vertices().size(), 24u);
        EXPECT_EQ(m.meshes[0]->GetTriangles(0).size(), 36u);
        EXPECT_TRUE(m.meshes[0]->IsValid());
        ASSERT_EQ(m.textures.size(), 1u);
        EXPECT_GT(m.textures[0]->width(), 0);
        ASSERT_EQ(m.materials.size(), 1u);
        EXPECT_EQ(m.materials[0]->mainTexture(), m.textures[0]);
    }
}

TEST_F(ThirdPartyGltf, SimpleSkinBendsWithItsClip) {
    auto loaded = LoadSample("simple_skin/simple_skin.gltf");
    ASSERT_TRUE(loaded) << loaded.Error();
    const Model &model = *loaded.Value();
    ASSERT_EQ(model.skins.size(), 1u);
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{1, 2}));
    const Mesh &mesh = *model.meshes[0];
    ASSERT_EQ(mesh.boneWeights().size(), mesh.vertices().size());
    ASSERT_EQ(mesh.bindposes().size(), 2u);
    ASSERT_EQ(model.clips.size(), 1u);
    const AnimationClip &clip = *model.clips[0];
    ASSERT_EQ(clip.tracks.size(), 1u);
    EXPECT_EQ(clip.tracks[0].property, TrackProperty::Rotation);
    // The path starts below the instantiated root, so the same string finds the joint through the
    // root's transform further down.
    EXPECT_EQ(clip.tracks[0].path, "Node/Node/Node");
    EXPECT_GT(clip.length, 0.0f);

    GameObject &root = model.Instantiate();
    Transform *top = root.transform().Find("Node");
    ASSERT_NE(top, nullptr);
    auto *skinned = top->gameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->bones.size(), 2u);
    EXPECT_EQ(skinned->bones[1].Get(), root.transform().Find("Node/Node/Node"));
    ASSERT_TRUE(skinned->IsSkinned());

    // Taken before any pose is applied, as the baseline for the comparisons after the clip is
    // sampled.
    auto rest = skinned->BonePalette();
    ASSERT_EQ(rest.size(), 2u);
    MeshBounds restBounds = skinned->bounds();

    // At the clip's most turned key the upper bone's palette entry has changed and the lower one's has not, the
    // frame carries the palette to the back end, and the bounds follow the bent mesh.
    float most = 0.0f;
    float when = 0.0f;
    for (const TrackKey &k : clip.tracks[0].keys) {
        // For a unit quaternion w is the cosine of half the angle, so this value grows with the
        // turn: 0 at rest, about 0.29 at 90 degrees. The absolute value is needed because q and -q
        // are the same rotation.
        if (1.0f - std::abs(k.rotation.w) > most) {
            most = 1.0f - std::abs(k.rotation.w);
            when = k.time;
        }
    }
    // Requires a turn of roughly 16 degrees or more; with a smaller one the checks below would
    // prove little.
    ASSERT_GT(most, 0.01f);
    // Copying the rotation alone is enough, because the clip's single track was checked to be a
    // rotation.
    for (const ClipSample &s : clip.Sample(when))
        root.transform().Find(s.path)->SetLocalRotation(s.rotation);
    auto palette = skinned->BonePalette();
    EXPECT_EQ(palette[0], rest[0]);
    EXPECT_NE(palette[1], rest[1]);
    EXPECT_NE(skinned->bounds().extents, restBounds.extents);

    test::MakeCamera("Camera", {0.5f, 1.0f, -6.0f}, 0, Color::black);
    skinned->sharedMaterials.push_back(test::ColorMaterial(Color::red));
    RenderFrame frame = FrameBuilder::Build(64, 48);
    ASSERT_EQ(frame.cameras.size(), 1u);
    ASSERT_EQ(frame.cameras[0].opaque.size(), 1u);
    const DrawItem &item = frame.cameras[0].opaque[0];
    ASSERT_NE(item.bones, nullptr);
    EXPECT_EQ(item.bones->size(), 2u);
    // The posed matrix was shown to differ from the rest one, so a frame still carrying the rest
    // palette fails here.
    EXPECT_EQ((*item.bones)[1], palette[1]);
}

TEST_F(ThirdPartyGltf, BrokenFilesAreRefusedWithTheirReason) {
    // The reason is a fragment searched for in the error text, so rewording a parser message means
    // updating this table.
    struct Case {
        const char *file;
        const char *reason;
    };
    const Case cases[] = {
        {"IndexOutOfRange/IndexOutOfRange.gltf", "index past its vertices"},
        {"IndexOutOfRange/AllIndicesOutOfRange.gltf", "index past its vertices"},
        {"RecursiveNodes/RecursiveNodes.gltf", "node"},
        {"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", "not a finite number"},
        {"MissingBin/BoxTextured.gltf", "BoxTextured0.bin"},
        {"wrongTypes/badArray.gltf", "meshes[0].primitives: expected a list"},
        {"wrongTypes/badNumber.gltf", "normalTexture.scale: expected a number"},
        {"wrongTypes/badObject.gltf", "pbrMetallicRoughness: expected an object"},
        {"wrongTypes/badString.gltf", ".name: expected text"},
        {"wrongTypes/badUint.gltf", "expected a whole number"},
        {"wrongTypes/badExtension.gltf", "extensions.KHR_texture_transform: expected an object"},
        {"SchemaFailures/sceneWrongType.gltf", "scene: expected a whole number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto model = LoadSample(c.file);
        // Fatal, because the error is read next: the first file that loads ends the test and
        // leaves the later cases unchecked.
        ASSERT_FALSE(model);
        EXPECT_FALSE(model.Error().empty());
        EXPECT_NE(model.Error().find(c.reason), std::string::npos) << model.Error();
    }
}

} // namespace
} // namespace engine
