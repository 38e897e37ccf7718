// Real pixels from the OpenGL ES back end, drawn under Xvfb (Mesa's software GL).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Billboards.h"
#include "engine/render/ImageDrawing.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/window/Window.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

bool Near(std::array<uint8_t, 4> px, int r, int g, int b, int slack = 8) {
    return std::abs(px[0] - r) <= slack && std::abs(px[1] - g) <= slack && std::abs(px[2] - b) <= slack;
}

std::string Show(std::array<uint8_t, 4> px) {
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]) + "," +
           std::to_string(px[3]);
}

class GlPixels : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        if (!std::getenv(test::kGlRunVariable))
            GTEST_SKIP() << "runs inside xvfb-run (see XvfbRender)";
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.highDpi = false;
        settings.vsync = false;
        auto opened = Window::Open(settings);
        ASSERT_TRUE(opened) << opened.Error();
        window = std::move(opened).Value();
        EngineFixture::SetUp();
        Screen::SetSize(kWidth, kHeight);
        Canvas::SetScreenSize({kWidth, kHeight});
        auto owned = std::make_unique<GlRenderDevice>();
        device = owned.get();
        ASSERT_TRUE(device->IsReady());
        RenderSystem::Install(std::move(owned));
    }
    void TearDown() override {
        RenderSystem::Uninstall(); // while the window's context lives
        EngineFixture::TearDown();
        window.reset();
    }

    std::unique_ptr<Window> window;
    GlRenderDevice *device = nullptr;
};

TEST_F(GlPixels, RedCubeClearColourAndCanvasImage) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color::blue);
    test::MakeShape("Cube", PrimitiveType::Cube, {0, 0, 3}, test::ColorMaterial(Color::red));
    GameObject &canvas = test::MakeCanvas("Canvas");
    test::MakeBox("Image", canvas, {2, 30}, {10, 10}, Color::green);
    Engine::StepFrame(0.02);

    PixelImage image = device->ReadScreen();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), 255, 0, 0)) << Show(image.At(kWidth / 2, kHeight / 2));
    EXPECT_TRUE(Near(image.At(0, 0), 0, 0, 255)) << Show(image.At(0, 0));
    EXPECT_TRUE(Near(image.At(kWidth - 1, kHeight - 1), 0, 0, 255));
    EXPECT_TRUE(Near(image.At(6, 35), 0, 255, 0)) << Show(image.At(6, 35));
    EXPECT_TRUE(Near(image.At(14, 35), 0, 0, 255)) << "the image stays inside its rect";
}

// Interface quads share a draw when nothing drawn between them covers them and they need at most one texture (plain
// quads sample none); where quads overlap, the later one still ends on top.
TEST_F(GlPixels, InterfaceQuadsShareDrawsWhereNothingBetweenOverlapsAndOverlapsKeepTheirOrder) {
    auto white = std::make_shared<Texture2D>(2, 2);
    auto other = std::make_shared<Texture2D>(2, 2);
    auto quad = [](float x0, float x1, Color color, std::shared_ptr<Texture> texture) {
        UiQuad q;
        q.corners[0] = {x0, 10};
        q.corners[1] = {x0, 20};
        q.corners[2] = {x1, 20};
        q.corners[3] = {x1, 10};
        q.color = color;
        q.texture = std::move(texture);
        return q;
    };
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    // Plain, textured and plain share the first draw; a quad of another texture over the last (a second draw); a
    // plain one over that joins the second; the first texture again, clear of the second draw, joins the first.
    frame.ui = {quad(2, 10, Color::red, nullptr),   quad(14, 22, Color::green, white),
                quad(26, 34, Color::blue, nullptr), quad(30, 40, Color(1, 1, 0, 1), other),
                quad(36, 46, Color::cyan, nullptr), quad(50, 58, Color::magenta, white)};
    device->Render(frame);
    EXPECT_EQ(device->DrawCalls(), 2);
    PixelImage image = device->ReadScreen();
    const std::vector<std::tuple<int, std::array<int, 3>, const char *>> expected = {
        {6, {255, 0, 0}, "first plain quad"},
        {18, {0, 255, 0}, "textured quad"},
        {24, {0, 0, 0}, "the gap"},
        {28, {0, 0, 255}, "plain quad drawn with the first"},
        {32, {255, 255, 0}, "the other texture over it"},
        {38, {0, 255, 255}, "plain over that"},
        {54, {255, 0, 255}, "the first texture again"},
    };
    for (const auto &[x, rgb, what] : expected)
        EXPECT_TRUE(Near(image.At(x, 15), rgb[0], rgb[1], rgb[2])) << what << ": " << Show(image.At(x, 15));
}

// Transparent copies of one mesh and material share a draw past other transparent draws that cover none of their
// screen; where draws overlap, each still blends over the ones behind it.
TEST_F(GlPixels, TransparentCopiesShareADrawOnlyPastDrawsTheyDoNotOverlap) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color::black);
    auto red = test::ColorMaterial(Color(1, 0, 0, 0.5f), true);
    auto green = test::ColorMaterial(Color(0, 1, 0, 0.5f), true);
    // Back to front: red on the left, green over it, red on the right (clear of the green: joins the first red),
    // then red over the green on the left (must come after the green: a third draw).
    test::MakeShape("Red left", PrimitiveType::Quad, {-1.0f, 0, 8}, red);
    test::MakeShape("Green left", PrimitiveType::Quad, {-1.0f, 0, 7}, green);
    test::MakeShape("Red right", PrimitiveType::Quad, {1.5f, 0, 6}, red);
    test::MakeShape("Red over", PrimitiveType::Quad, {-0.9f, 0, 5}, red).transform().SetLocalScale(Vector3(0.3f));
    Engine::StepFrame(0.02);
    EXPECT_EQ(device->DrawCalls(), 3);
    PixelImage image = device->ReadScreen();
    // 60 degrees of view over 48 pixels: a unit at depth d spans 41.6 / d pixels. Pixel 24 has red over green
    // over red: half red over (a quarter red, half green); pixel 41 only the right red over black.
    auto over = image.At(24, kHeight / 2);
    EXPECT_TRUE(Near(over, 159, 64, 0)) << Show(over);
    auto right = image.At(41, kHeight / 2);
    EXPECT_TRUE(Near(right, 128, 0, 0)) << Show(right);
}

// Copies of one mesh with one material that are drawn one after the other go in one instanced call, each where
// its own transform puts it.
TEST_F(GlPixels, CopiesOfAMeshWithOneMaterialDrawInOneCallWhereEachStands) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color::blue);
    auto red = test::ColorMaterial(Color::red);
    test::MakeShape("Left", PrimitiveType::Cube, {-1.5f, 0, 6}, red);
    test::MakeShape("Right", PrimitiveType::Cube, {1.5f, 0, 6}, red).transform().SetLocalScale(Vector3(0.5f));
    Engine::StepFrame(0.02);
    EXPECT_EQ(device->DrawCalls(), 1);
    PixelImage image = device->ReadScreen();
    // 60 degrees of view at 6 m: 1.5 m is about 11 pixels off the centre; the small cube spans under 2 either way,
    // the large one about 4.
    const int left = kWidth / 2 - 11, right = kWidth / 2 + 11, middle = kHeight / 2;
    EXPECT_TRUE(Near(image.At(left, middle), 255, 0, 0)) << Show(image.At(left, middle));
    EXPECT_TRUE(Near(image.At(left, middle + 3), 255, 0, 0)) << Show(image.At(left, middle + 3));
    EXPECT_TRUE(Near(image.At(right, middle), 255, 0, 0)) << Show(image.At(right, middle));
    EXPECT_TRUE(Near(image.At(right, middle + 3), 0, 0, 255))
        << "the small cube keeps its own scale: " << Show(image.At(right, middle + 3));
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), 0, 0, 255)) << Show(image.At(kWidth / 2, kHeight / 2));
}

TEST_F(GlPixels, SkinnedCubeIsDrawnWhereItsBonesCarryIt) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color::blue);
    // A cube whose left half follows bone 0 (left where it is) and right half bone 1 (moved 1.5 right): the right
    // half stretches out, so the red reaches well past where the rigid cube ends.
    auto mesh = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Cube));
    std::vector<BoneWeight> weights(mesh->vertices().size());
    for (size_t i = 0; i < weights.size(); ++i) {
        weights[i].index[0] = mesh->vertices()[i].x > 0.0f ? 1 : 0;
        weights[i].weight[0] = 1.0f;
    }
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindposes({Matrix4x4(1.0f), Matrix4x4(1.0f)});
    GameObject &go = GameObject::Create("Skinned");
    go.transform().SetPosition({0, 0, 4});
    GameObject &left = GameObject::Create("Left", &go.transform());
    GameObject &right = GameObject::Create("Right", &go.transform());
    right.transform().SetLocalPosition({1.5f, 0, 0});
    auto &r = go.AddComponent<SkinnedMeshRenderer>();
    r.sharedMesh = mesh;
    r.bones = {Ref<Transform>(&left.transform()), Ref<Transform>(&right.transform())};
    r.SetSharedMaterial(test::ColorMaterial(Color::red));
    Engine::StepFrame(0.02);

    PixelImage image = device->ReadScreen();
    // 60 degrees of view at 4 m: the rigid cube spans about 5 pixels either side of the centre.
    EXPECT_TRUE(Near(image.At(kWidth / 2 - 3, kHeight / 2), 255, 0, 0)) << Show(image.At(kWidth / 2 - 3, kHeight / 2));
    EXPECT_TRUE(Near(image.At(kWidth / 2 + 14, kHeight / 2), 255, 0, 0))
        << Show(image.At(kWidth / 2 + 14, kHeight / 2));
    EXPECT_TRUE(Near(image.At(kWidth / 2 - 12, kHeight / 2), 0, 0, 255))
        << Show(image.At(kWidth / 2 - 12, kHeight / 2));
}

/// A camera-facing quad source for the pixel cases: one billboard of a colour and blend, in front of the camera.
class OneBillboard : public BillboardSource {
  public:
    OneBillboard(GameObject &go, Billboard b) : go_(go), b_(std::move(b)) { Add(this); }
    void CollectBillboards(const CameraView &, std::vector<Billboard> &out) const override { out.push_back(b_); }
    const GameObject &BillboardObject() const override { return go_; }

  private:
    GameObject &go_;
    Billboard b_;
};

TEST_F(GlPixels, BillboardsAddLightOrBlendOverWhatIsBehind) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color(0.2f, 0.2f, 0.2f, 1.0f));
    GameObject &holder = GameObject::Create("Effects");
    auto white = Texture2D::White();
    Billboard glow{{-1.0f, 0, 4}, 1.5f, 0.0f, Color(0.5f, 0.0f, 0.0f, 1.0f), white, BillboardBlend::Additive};
    Billboard smoke{{1.0f, 0, 4}, 1.5f, 0.0f, Color(0.0f, 0.0f, 1.0f, 0.5f), white, BillboardBlend::Alpha};
    OneBillboard a(holder, glow), b(holder, smoke);
    Engine::StepFrame(0.02);
    PixelImage image = device->ReadScreen();
    // Added: the grey behind plus half red. Blended: half grey, half blue.
    auto added = image.At(kWidth / 2 - 10, kHeight / 2);
    auto blended = image.At(kWidth / 2 + 10, kHeight / 2);
    EXPECT_TRUE(Near(added, 178, 51, 51)) << Show(added);
    EXPECT_TRUE(Near(blended, 25, 25, 153)) << Show(blended);
    EXPECT_TRUE(Near(image.At(2, 2), 51, 51, 51)) << Show(image.At(2, 2));
}

TEST_F(GlPixels, LitFaceAddsTheLightToAmbientAndScreenshotsArePng) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color::black);
    auto lit = std::make_shared<Material>(Shader::Find("Standard"));
    lit->SetColor(Color::white);
    test::MakeShape("Cube", PrimitiveType::Cube, {0, 0, 3}, lit);
    GameObject &sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({0, 0, 0}); // shining along +z, onto the face the camera sees
    sun.AddComponent<Light>().intensity = 0.5f;
    Engine::StepFrame(0.02);
    auto centre = device->ReadScreen().At(kWidth / 2, kHeight / 2);
    // Ambient (about 0.21) is added; the face turned away from the light would get ambient only.
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[0], 230);

    auto file = std::filesystem::temp_directory_path() / "wildshot-render-test.png";
    ASSERT_TRUE(RenderSystem::WriteScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 8u);
    std::filesystem::remove(file);
}

TEST_F(GlPixels, RenderTextureCameraWithWhiteBalance) {
    Camera &tank = test::MakeCamera("Tank", {0, 0, 0}, -1, Color(0.49f, 0.235f, 0.44f, 1.0f));
    tank.targetTexture = std::make_shared<RenderTexture>(16, 16);
    tank.gameObject().AddComponent<WhiteBalanceEffect>().white = Color(0.98f, 0.47f, 0.88f);
    test::MakeCamera("Screen", {0, 0, 0}, 0, Color::black);
    Engine::StepFrame(0.02);
    PixelImage tex = device->ReadTexture(*tank.targetTexture);
    ASSERT_EQ(tex.width, 16);
    // Half the reference white comes out as middle grey.
    EXPECT_TRUE(Near(tex.At(8, 8), 128, 128, 128)) << Show(tex.At(8, 8));
}

TEST_F(GlPixels, RawImageShowsWhatATextureCameraDrew) {
    Camera &tank = test::MakeCamera("Tank camera", {0, 0, 0}, -1, Color::black);
    tank.targetTexture = std::make_shared<RenderTexture>(32, 32);
    tank.cullingMask = 1 << 9;
    test::MakeShape("Fish", PrimitiveType::Sphere, {0, 0, 2}, test::ColorMaterial(Color::red), 9);
    Camera &main = test::MakeCamera("Main", {0, 0, 0}, 0, Color::blue);
    main.cullingMask = ~(1 << 9);
    GameObject &canvas = test::MakeCanvas("Canvas");
    Graphic &box = test::MakeBox("Tank view", canvas, {40, 8}, {20, 20}, Color::white);
    GameObject &view = box.gameObject();
    Object::DestroyImmediate(&box);
    view.AddComponent<RawImage>().texture = ImageDrawing::MakeTextureRef(tank.targetTexture);
    Engine::StepFrame(0.02);

    PixelImage image = device->ReadScreen();
    EXPECT_TRUE(Near(image.At(50, 18), 255, 0, 0)) << Show(image.At(50, 18));
    EXPECT_TRUE(Near(image.At(41, 9), 0, 0, 0)) << "the texture's clear colour: " << Show(image.At(41, 9));
    EXPECT_TRUE(Near(image.At(kWidth / 2 - 20, kHeight / 2), 0, 0, 255)) << "the main camera does not see the fish";
}

TEST_F(GlPixels, MaskedImageLeavesThePixelsOutsideItsViewportUntouched) {
    test::MakeCamera("Camera", {0, 0, 0}, 0, Color::blue);
    GameObject &canvas = test::MakeCanvas("Canvas");
    // An undrawn viewport over x 8..31, y 8..23, and an image reaching past it on every side.
    GameObject &viewport = test::MakeBox("Viewport", canvas, {8, 8}, {24, 16}, Color::clear).gameObject();
    viewport.AddComponent<RectMask2D>();
    test::MakeBox("Row", viewport, {-8, -8}, {48, 32}, Color::green);
    Engine::StepFrame(0.02);

    PixelImage image = device->ReadScreen();
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {{8, 8, true},    {31, 23, true},  {20, 16, true}, {7, 8, false},   {8, 7, false},
                            {32, 23, false}, {31, 24, false}, {2, 2, false},  {38, 30, false}, {50, 40, false}};
    for (const Probe &p : probes) {
        auto px = image.At(p.x, p.y);
        EXPECT_TRUE(p.inside ? Near(px, 0, 255, 0) : Near(px, 0, 0, 255)) << p.x << "," << p.y << ": " << Show(px);
    }
}

TEST_F(GlPixels, CubeOverAPlaneShadowsThePatchBehindItAndNothingSunlitDarkens) {
    RenderSettings::Reset();
    Camera &camera = test::MakeCamera("Camera", {0, 8, 5}, 0, Color::black);
    camera.transform().SetEulerAngles({90, 0, 0}); // looking straight down
    test::MakeShape("Ground", PrimitiveType::Plane, {0, -1, 5}, test::LitMaterial());
    test::MakeShape("Cube", PrimitiveType::Cube, {0, 0, 5}, test::LitMaterial());
    // A second copy of the cube's mesh: the shadow pass draws both in one instanced call.
    test::MakeShape("Second cube", PrimitiveType::Cube, {2.5f, 0, 3}, test::LitMaterial());
    test::MakeShape("Ball", PrimitiveType::Sphere, {-2.5f, 0, 5}, test::LitMaterial())
        .transform()
        .SetLocalScale(Vector3(2.0f));
    GameObject &sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({35, 0, 0}); // low in the sky behind the camera's bottom edge
    auto &light = sun.AddComponent<Light>();

    // Where the ray from the sun through the cube's centre meets the ground.
    Vector3 forward = sun.transform().forward();
    Vector3 shadowed = Vector3(0, 0, 5) + forward * (1.0f / -forward.y);
    Vector3 shadowedBySecond = Vector3(2.5f, 0, 3) + forward * (1.0f / -forward.y);
    // Sunlit points that must not shadow themselves: open ground, the cube's top, the ball's top and a point on the
    // ball the light grazes (20 degrees from its top, away from the sun).
    const Vector3 sunny[] = {{0, -1, 3},
                             {2.5f, -1, 6},
                             {0, 0.5f, 5},
                             {-2.5f, 1, 5},
                             Vector3(-2.5f, 0, 5) + Vector3(0, std::cos(0.35f), std::sin(0.35f))};
    CameraView view = camera.View();
    auto pixel = [&](const PixelImage &image, const Vector3 &world) {
        Vector3 p = view.WorldToScreenPoint(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    std::vector<std::array<uint8_t, 4>> unshadowed;
    for (LightShadows shadows : {LightShadows::None, LightShadows::Hard, LightShadows::Soft}) {
        light.shadows = shadows;
        Engine::StepFrame(0.02);
        PixelImage image = device->ReadScreen();
        SCOPED_TRACE(static_cast<int>(shadows));
        auto shade = pixel(image, shadowed), open = pixel(image, sunny[0]);
        EXPECT_GT(open[0], 150) << Show(open);
        if (shadows == LightShadows::None) {
            EXPECT_TRUE(Near(shade, open[0], open[1], open[2], 2)) << Show(shade) << " against " << Show(open);
            for (const Vector3 &p : sunny)
                unshadowed.push_back(pixel(image, p));
            continue;
        }
        EXPECT_LT(shade[0], open[0] / 2) << Show(shade) << " against " << Show(open);
        auto second = pixel(image, shadowedBySecond);
        EXPECT_LT(second[0], open[0] / 2) << "behind the second cube: " << Show(second);
        for (size_t i = 0; i < std::size(sunny); ++i) {
            auto px = pixel(image, sunny[i]);
            EXPECT_TRUE(Near(px, unshadowed[i][0], unshadowed[i][1], unshadowed[i][2], 3))
                << "sunny point " << i << ": " << Show(px) << " against " << Show(unshadowed[i]);
        }
    }
}

/// Runs the GL and window cases of this program under xvfb-run.
TEST(XvfbRender, PixelTestsPassUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Mesa keeps allocations until exit; the leak checker would count them against the test.
    auto logFile =
        std::filesystem::temp_directory_path() / ("wildshot-xvfb-render-" + std::to_string(::getpid()) + ".log");
    // Parallel runs look for a free display from different numbers, so their servers do not collide.
    std::string serverNumber = std::to_string(100 + ::getpid() % 800);
    // An X server resets when its last client leaves, and a window opened during the reset fails; each case
    // closes its window before the next opens one, so the server must not reset.
    std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ") + test::kGlRunVariable + "=1 xvfb-run -a -n " +
                          serverNumber + " -s '-screen 0 1280x1024x24 -noreset' '" + self +
                          "' --gtest_filter='GlPixels.*:WindowEventsTest.*' >'" + logFile.string() + "' 2>&1";
    int status = std::system(command.c_str());
    std::string log;
    if (FILE *f = std::fopen(logFile.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            log.append(buffer, n);
        std::fclose(f);
    }
    std::filesystem::remove(logFile);
    EXPECT_EQ(status, 0) << log;
    // Every pixel case ran for real: none skipped for want of a display.
    EXPECT_NE(log.find("[  PASSED  ]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[  SKIPPED ]"), std::string::npos) << log;
}

} // namespace
} // namespace engine
