// Textures, materials, render textures and glTF models loaded as resources.
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Light.h"
#include "engine/render/SceneAtmosphere.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

/// One triangle (0,0,0) (0,1,0) (1,0,0) in glTF's frame with indices 0 1 2, in a node moved by +1 x under a root.
std::string TriangleGltf(int lastIndex = 2, int positionCount = 3) {
    // Any lastIndex other than 2 selects the same second buffer; the number itself is not written
    // into it.
    std::string buffer = lastIndex == 2 ? "AAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAAACAPwAAAAAAAAAAAAABAAIAAAA="
                                        : "AAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAAACAPwAAAAAAAAAAAAABAAcAAAA=";
    // The buffer holds three positions of 3 floats (36 bytes), three 16-bit indices (6 bytes) and
    // 2 spare bytes, 44 in all. positionCount changes only the declared count: 30 positions would
    // need 360 bytes from a view of 36.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Root", "children": [1]}, {"name": "Body", "mesh": 0, "translation": [1, 0, 0]}],
  "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "materials": [{"name": "Fur", "pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0, 1]}}],
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
           buffer + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
           std::to_string(positionCount) + R"(, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

// Gives each test a resource root of its own in the temporary folder. Tests write their files
// there first and then load them by path without extension.
class RenderResourcesTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Has to be read before SetRoot replaces it, since TearDown puts it back.
        oldRoot = Resources::Root();
        root = std::filesystem::temp_directory_path() / ("wildshot-render-resources-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Models");
        Resources::SetRoot(root);
    }
    void TearDown() override {
        // The root moves back before the folder goes, so it never points at a deleted directory.
        Resources::SetRoot(oldRoot);
        std::filesystem::remove_all(root);
        EngineFixture::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it. The name must lie in a folder that exists, here "Models".
    void Write(const std::string &name, const std::string &text) { std::ofstream(root / name) << text; }

    std::filesystem::path oldRoot;
    std::filesystem::path root;
};

TEST_F(RenderResourcesTest, MaterialFilesNameShaderPropertiesAndTextures) {
    PixelImage red{1, 1, {255, 0, 0, 255}};
    // Written before the material is loaded, because the material names this texture as
    // "Models/skin".
    ASSERT_TRUE(PngWriter::Write(root / "Models/skin.png", red));
    Write("Models/night.mat", R"({"shader": "Unlit/Texture", "color": [0, 1, 0],
        "floats": {"_jinshudu": -0.2}, "textures": {"_MainTex": "Models/skin"}, "keywords": ["GLOW"], "renderQueue": 3000})");
    auto m = Resources::Load<Material>("Models/night");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader()->name(), "Unlit/Texture");
    EXPECT_EQ(m->color(), Color::green);
    EXPECT_FLOAT_EQ(m->GetFloat("_jinshudu"), -0.2f);
    EXPECT_TRUE(m->IsKeywordEnabled("GLOW"));
    // The file has no transparency entry; with this shader a render queue of 3000 makes the
    // material count as transparent.
    EXPECT_TRUE(m->IsTransparent());
    auto texture = std::dynamic_pointer_cast<Texture2D>(m->mainTexture());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPixel(0, 0), Color::red);
    // Compares pointers: loading the path directly must give the very object the material holds.
    EXPECT_EQ(Resources::Load<Texture2D>("Models/skin"), texture) << "one cached texture";
}

TEST_F(RenderResourcesTest, BrokenMaterialFilesGiveNothingAndALogLine) {
    // A single property of the wrong type refuses the whole material, not just that property.
    Write("Models/bad.mat", R"({"shader": "Standard", "floats": {"_Glossiness": "high"}})");
    // Created before the load so that it catches the messages the load writes.
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Material>("Models/bad"));
    EXPECT_TRUE(log.ContainsPart("must be a number")) << testing::PrintToString(log.AllTexts());
}

TEST_F(RenderResourcesTest, RenderTexturesAreSharedBetweenTextureAndTargetReferences) {
    Write("Models/tank.rendertexture", R"({"width": 320, "height": 200})");
    auto target = Resources::Load<RenderTexture>("Models/tank");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->width(), 320);
    // Asking for the base type must return the same object. With two objects, a picture drawn into
    // one would not show where the other is used.
    EXPECT_EQ(Resources::Load<Texture>("Models/tank"), target);
}

TEST_F(RenderResourcesTest, GltfModelsComeInOurFrameWithTheirHierarchy) {
    Write("Models/tri.gltf", TriangleGltf());
    auto model = Resources::Load<Model>("Models/tri");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh &mesh = *model->meshes[0];
    EXPECT_EQ(mesh.vertices()[2], Vector3(-1, 0, 0)) << "x is mirrored";
    // The glTF front (facing -z) stays the front after the mirror.
    const auto &v = mesh.vertices();
    const auto &t = mesh.GetTriangles(0);
    ASSERT_EQ(t.size(), 3u);
    // In the file the cross product is (0,1,0) x (1,0,0), with z = -1. Mirroring x alone turns it
    // into (0,1,0) x (-1,0,0), with z = +1, so the result stays negative only if the triangle's
    // order is reversed too.
    EXPECT_LT(glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).z, 0.0f);

    GameObject &go = model->Instantiate();
    // The instance takes the file's name, and the glTF nodes hang below it, hence the path
    // "Root/Body".
    EXPECT_EQ(go.name(), "tri");
    Transform *body = go.transform().Find("Root/Body");
    ASSERT_NE(body, nullptr);
    // Node translations are mirrored like the vertices: +1 in the file becomes -1.
    EXPECT_EQ(body->localPosition(), Vector3(-1, 0, 0));
    auto *renderer = body->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->color(), Color(1, 0.5f, 0, 1));
    // A model path can also be loaded as a mesh, which gives the model's own mesh object and not a
    // copy.
    EXPECT_EQ(Resources::Load<Mesh>("Models/tri"), model->meshes[0]);
}

TEST_F(RenderResourcesTest, GltfFilesWithBadIndicesOrShortBuffersAreRefused) {
    struct Case {
        const char *file;
        std::string text;
        const char *error;
    };
    // The first text has an index beyond its three vertices, the second declares 30 positions over
    // a 36-byte view, and the third is not JSON.
    const Case cases[] = {
        {"Models/far.gltf", TriangleGltf(7), "index past its vertices"},
        {"Models/long.gltf", TriangleGltf(2, 30), "reaches past its buffer"},
        {"Models/junk.gltf", "{not json", ""},
    };
    for (const Case &c : cases) {
        Write(c.file, c.text);
        LogCapture log;
        // Resource paths carry no extension, so "Models/far.gltf" is loaded as "Models/far".
        std::string path = std::filesystem::path(c.file).replace_extension().string();
        EXPECT_FALSE(Resources::Load<Model>(path)) << c.file;
        EXPECT_TRUE(log.ContainsPart(c.error)) << c.file << ": " << testing::PrintToString(log.AllTexts());
    }
}

TEST_F(RenderResourcesTest, SceneFilesSetCamerasAndShapesWithMaterials) {
    Write("Models/red.mat", R"({"shader": "Unlit/Color", "color": [1, 0, 0]})");
    auto doc = Json::parse(R"({"name": "Stage", "children": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": 1,
            "backgroundColor": [0, 0, 1], "fieldOfView": 40, "rect": [0, 0, 0.5, 1], "cullingMask": 1}]},
        {"name": "Box", "transform": {"position": [0, 0, 5]}, "components": [
            {"type": "MeshFilter", "primitive": "Cube"},
            {"type": "MeshRenderer", "materials": [{"res": "Models/red"}]}]},
        {"name": "Odd", "transform": {"position": [0, 0, 5]}, "components": [
            {"type": "MeshFilter", "primitive": "Teapot"},
            {"type": "MeshRenderer", "materials": [{"res": "Models/red"}]}]}]})");
    // Has to exist before the tree is built, since the complaint about the unknown primitive is
    // logged on the way to the frame.
    LogCapture log;
    SceneFile::BuildTree(doc, "stage", nullptr);
    Camera *cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_EQ(cam->rect, (Rect{0, 0, 0.5f, 1}));
    RenderFrame frame = FrameBuilder::Build(200, 100);
    ASSERT_EQ(frame.cameras.size(), 1u);
    // "Odd" stands at the same place with the same material, but its unknown primitive leaves it
    // without a mesh, so only "Box" is drawn.
    ASSERT_EQ(frame.cameras[0].opaque.size(), 1u);
    EXPECT_EQ(frame.cameras[0].opaque[0].objectName, "Box");
    EXPECT_EQ(frame.cameras[0].opaque[0].material->color(), Color::red);
    EXPECT_TRUE(log.ContainsPart("no primitive is called \"Teapot\""));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(RenderResourcesTest, ControllersTakeTheTracksOfTheirModelsClips) {
    const std::filesystem::path sample = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
    // The sample comes from a system package, so a machine without it skips the test instead of
    // failing.
    if (!std::filesystem::exists(sample))
        GTEST_SKIP() << "the sample models are not installed (Debian package assimp-testmodels)";
    // Done before any controller is loaded, so the animation types are known by then.
    RegisterAnimTypes();
    // copy_file throws if the target exists; the test's fresh root makes sure it does not.
    std::filesystem::copy_file(sample, root / "Models/skin.gltf");
    // The embedded clip keeps its length, looping and events and gains the model's tracks, moved under "Model".
    Write("Models/arm.controller.json", R"({"name": "arm", "clipModel": "Models/skin", "clipModelPath": "Model",
        "clips": [{"name": "Animation 0", "length": 2, "loop": true, "events": [{"time": 0.5, "function": "Ping"}]}],
        "layers": [{"name": "Base Layer", "defaultState": "wave",
                    "states": [{"name": "wave", "clip": "Animation 0"}]}]})");
    auto controller = Resources::Load<AnimatorController>("Models/arm");
    ASSERT_TRUE(controller);
    const AnimationClip *clip = controller->FindClip("Animation 0");
    ASSERT_NE(clip, nullptr);
    // The controller file's length of 2 wins over whatever length the model's clip has.
    EXPECT_EQ(clip->length, 2.0f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->events.size(), 1u);
    ASSERT_EQ(clip->tracks.size(), 1u);
    // The clip's track is joined by name, "Animation 0", and its path gets the prefix from
    // clipModelPath: "Model" + "/" + "Node/Node/Node".
    EXPECT_EQ(clip->tracks[0].path, "Model/Node/Node/Node");
    EXPECT_EQ(clip->tracks[0].property, TrackProperty::Rotation);

    // A controller whose model cannot be read is refused.
    Write("Models/lost.controller.json", R"({"name": "lost", "clipModel": "Models/none",
        "layers": [{"name": "Base Layer", "states": [{"name": "wave"}]}]})");
    // The missing model is enough for a refusal even though this file declares no clips that would
    // need it.
    EXPECT_FALSE(Resources::Load<AnimatorController>("Models/lost"));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(RenderResourcesTest, SkyMaterialsTileAndKeepOutOfTheFogThatTheSceneSets) {
    Write("Models/water.mat", R"({"color": [1, 1, 1, 0.8], "textureScaleOffset": [8, 40, 0, 0.5],
        "keywords": ["_NOFOG"]})");
    auto water = Resources::Load<Material>("Models/water");
    ASSERT_TRUE(water);
    // Tiling in x and y comes first, then the offset in x and y, so w is the vertical offset that
    // the scrolling below changes.
    EXPECT_EQ(water->mainTextureScaleOffset, Vector4(8, 40, 0, 0.5f));
    EXPECT_TRUE(water->IsKeywordEnabled("_NOFOG"));
    // Two numbers in place of four refuse the material as a whole.
    Write("Models/odd.mat", R"({"textureScaleOffset": [8, 40]})");
    EXPECT_FALSE(Resources::Load<Material>("Models/odd"));

    // The atmosphere sets fog while enabled and gives the old settings back after.
    RenderSettings::fog = false;
    GameObject &sky = GameObject::Create("Sky");
    auto &air = sky.AddComponent<SceneAtmosphere>();
    air.fogStart = 10.0f;
    air.fogEnd = 90.0f;
    // The component was added to an active object before its distances were set. Switching off and
    // on enables it again with the new values, and switching off first puts fog back to false,
    // which is the state it must later restore.
    sky.SetActive(false);
    sky.SetActive(true);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogEndDistance, 90.0f);
    sky.SetActive(false);
    EXPECT_FALSE(RenderSettings::fog);

    // Running water: the renderer's own material drifts and wraps; the shared one stays put.
    GameObject &river = GameObject::Create("River");
    river.AddComponent<MeshFilter>().primitive = "Plane";
    auto &r = river.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(water);
    river.AddComponent<TextureScroll>().speed = Vector2(0.0f, 0.3f);
    // Ten steps of 0.1 seconds at a speed of 0.3 move the texture by about 0.3 of its height.
    Engine::StepFrames(10, 0.1);
    // Read through the renderer, which by now holds its own material rather than water.
    float offset = r.sharedMaterial()->mainTextureScaleOffset.w;
    EXPECT_NE(offset, 0.5f);
    EXPECT_LT(std::abs(offset), 1.0f);
    // The loaded material must keep its offset, or every other user of it would drift along.
    EXPECT_EQ(water->mainTextureScaleOffset.w, 0.5f);
}

} // namespace
} // namespace engine
