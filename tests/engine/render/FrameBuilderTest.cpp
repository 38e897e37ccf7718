// What the cameras would draw, seen through the null back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LineDrawing.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using test::ColorMaterial;
using test::MakeCamera;
using test::MakeShape;

// Each test makes a scene, calls Frame to run the engine once, and reads the camera passes, draw
// lists, lighting and shadow pass that the null device kept. Nothing needs a window or a graphics
// card.
class FrameBuilderTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseScreen();
    }
    /// A 320 x 180 screen drawn by the null renderer (a reset takes the renderer away).
    static void UseScreen() {
        Screen::SetSize(320, 180);
        RenderSystem::InstallNull();
    }
    // Steps the engine by 0.02 s, which also moves time on for whatever has a duration. The result
    // is a reference to the device's own last frame, so read what you need before the next call or
    // a reset. The cast holds only while UseScreen's null device is installed.
    static const RenderFrame &Frame() {
        Engine::StepFrame(0.02);
        return static_cast<NullRenderDevice *>(RenderSystem::Device())->LastFrame();
    }
    // Keeps the list's order, so comparing names also checks the drawing order.
    static std::vector<std::string> Names(const std::vector<DrawItem> &items) {
        std::vector<std::string> names;
        for (const DrawItem &i : items)
            names.push_back(i.objectName);
        return names;
    }
};

// The cameras are made in the opposite order to their depths, so creation order cannot pass for
// depth order. One is switched off as a component and one through its object, and neither may give
// a pass.
TEST_F(FrameBuilderTest, CamerasDrawInDepthOrderAndOnlyWhileEnabled) {
    MakeCamera("Late", {}, 5.0f);
    MakeCamera("Early", {}, -1.0f);
    Camera &off = MakeCamera("Off", {}, 0.0f);
    off.SetEnabled(false);
    MakeCamera("Inactive", {}, 1.0f).gameObject().SetActive(false);

    const RenderFrame &frame = Frame();
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].cameraName, "Early");
    EXPECT_EQ(frame.cameras[1].cameraName, "Late");
    EXPECT_EQ(frame.width, 320);
    // A camera without a target texture or a rect of its own covers the whole screen, in pixels.
    EXPECT_EQ(frame.cameras[0].viewport, (Rect{0, 0, 320, 180}));
}

// Each object but the first breaks one condition for being drawn, so only "Ahead" may be left in
// the list.
TEST_F(FrameBuilderTest, CullingMaskAndFrustumDecideWhatIsDrawn) {
    Camera &camera = MakeCamera("Camera");
    // Clears bit 8 and keeps every other layer, so the object made on layer 8 below is left out.
    camera.cullingMask = ~(1 << 8);
    auto red = ColorMaterial(Color::red);
    MeshRenderer &ahead = MakeShape("Ahead", PrimitiveType::Cube, {0, 0, 5}, red);
    MakeShape("Hidden layer", PrimitiveType::Cube, {0, 0, 5}, red, 8);
    MeshRenderer &behind = MakeShape("Behind", PrimitiveType::Cube, {0, 0, -5}, red);
    MakeShape("Too far", PrimitiveType::Cube, {0, 0, 2000}, red);
    // At 50 to the side and 5 ahead it lies about 84 degrees off the view axis, far outside the
    // frustum.
    MakeShape("Off to the side", PrimitiveType::Cube, {50, 0, 5}, red);
    MakeShape("Disabled", PrimitiveType::Cube, {0, 0, 6}, red).SetEnabled(false);
    MakeShape("No material", PrimitiveType::Cube, {0, 0, 6}, nullptr);

    const RenderFrame &frame = Frame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(Names(frame.cameras[0].opaque), std::vector<std::string>{"Ahead"});
    // Drawing the frame also settles isVisible. "Behind" is enabled and on a layer the camera
    // shows, so only the frustum can make it invisible.
    EXPECT_TRUE(ahead.isVisible());
    EXPECT_FALSE(behind.isVisible());
}

// Transparent things blend with what is already there, so they go from far to near. Solid ones go
// from near to far, so hidden pixels can fail the depth test early.
TEST_F(FrameBuilderTest, OpaqueGoesFrontToBackAndTransparentBackToFrontAfterIt) {
    MakeCamera("Camera");
    auto solid = ColorMaterial(Color::red);
    auto glass = ColorMaterial(Color(0, 1, 0, 0.5f), true);
    MakeShape("Solid far", PrimitiveType::Cube, {0, 0, 9}, solid);
    MakeShape("Solid near", PrimitiveType::Cube, {0, 0, 3}, solid);
    MakeShape("Glass near", PrimitiveType::Quad, {0, 0, 2}, glass);
    MakeShape("Glass far", PrimitiveType::Quad, {0, 0, 8}, glass);
    auto early = ColorMaterial(Color::white);
    // The queue counts before the distance: the backdrop is the farthest solid at 20 and still
    // comes first.
    early->SetRenderQueue(RenderQueue::Background);
    MakeShape("Backdrop", PrimitiveType::Cube, {0, 0, 20}, early);

    const CameraPass &pass = Frame().cameras.at(0);
    EXPECT_EQ(Names(pass.opaque), (std::vector<std::string>{"Backdrop", "Solid near", "Solid far"}));
    EXPECT_EQ(Names(pass.transparent), (std::vector<std::string>{"Glass far", "Glass near"}));
}

// Opaque items go by state so copies of one mesh and material follow each other: groups in the order of their
// nearest item, front to back inside a group, and a tie at one depth decided by the object's id, so the same scene
// made again in another order comes out the same.
TEST_F(FrameBuilderTest, OpaqueCopiesOfOneMeshAndMaterialGoTogetherNearestGroupFirst) {
    MakeCamera("Camera");
    auto red = ColorMaterial(Color::red);
    auto green = ColorMaterial(Color::green);
    MakeShape("Red far", PrimitiveType::Cube, {0, 0, 9}, red);
    MakeShape("Green mid", PrimitiveType::Cube, {1, 0, 5}, green);
    MakeShape("Red near", PrimitiveType::Cube, {0, 0, 3}, red);
    MakeShape("Green ball", PrimitiveType::Sphere, {-1, 0, 4}, green);
    MakeShape("Red tie a", PrimitiveType::Cube, {-1, 1, 7}, red);
    MakeShape("Red tie b", PrimitiveType::Cube, {1, 1, 7}, red);
    // The red cubes lie at 3, 7, 7 and 9, the green ball at 4 and the green cube at 5, so the
    // groups start at 3, 4 and 5. The red cube at 9 therefore comes before the ball at 4. The ball
    // and the green cube share a material but not a mesh, so they are two groups.
    const std::vector<std::string> expected = {"Red near", "Red tie a",  "Red tie b",
                                               "Red far",  "Green ball", "Green mid"};
    EXPECT_EQ(Names(Frame().cameras.at(0).opaque), expected);
    // The same scene again (new objects, new memory) comes out in the same order.
    Engine::Reset();
    // Has to follow the reset, because Frame reads the null device.
    UseScreen();
    MakeCamera("Camera");
    red = ColorMaterial(Color::red);
    green = ColorMaterial(Color::green);
    // The tied pair is made in the same order as before, a then b. Their depths are equal and the
    // id decides, so swapping these two lines would swap them in the result.
    MakeShape("Red tie a", PrimitiveType::Cube, {-1, 1, 7}, red);
    MakeShape("Red tie b", PrimitiveType::Cube, {1, 1, 7}, red);
    MakeShape("Green mid", PrimitiveType::Cube, {1, 0, 5}, green);
    MakeShape("Green ball", PrimitiveType::Sphere, {-1, 0, 4}, green);
    MakeShape("Red near", PrimitiveType::Cube, {0, 0, 3}, red);
    MakeShape("Red far", PrimitiveType::Cube, {0, 0, 9}, red);
    EXPECT_EQ(Names(Frame().cameras.at(0).opaque), expected);
}

TEST_F(FrameBuilderTest, RenderTextureCamerasUseTheTextureSizeAndViewportRect) {
    Camera &camera = MakeCamera("Tank");
    camera.targetTexture = std::make_shared<RenderTexture>(200, 100);
    camera.rect = {0.5f, 0.0f, 0.5f, 2.0f}; // clipped to the target
    const CameraPass &pass = Frame().cameras.at(0);
    EXPECT_EQ(pass.target, camera.targetTexture);
    // The rect is in shares of the 200 x 100 target: x starts at 0.5 * 200 = 100 and the width is
    // 100. The height would be 2 * 100 = 200 and is cut to the 100 there are. The aspect comes
    // from the cut viewport, 100 / 100 = 1.
    EXPECT_EQ(pass.viewport, (Rect{100, 0, 100, 100}));
    EXPECT_FLOAT_EQ(pass.view.Aspect(), 1.0f);
    // Screen points of a texture camera are texture pixels.
    Vector3 centre = camera.WorldToScreenPoint({0, 0, 10});
    // A point straight ahead falls in the middle of the viewport and not of the texture: 100 + 100
    // / 2 = 150 across and 50 up.
    EXPECT_NEAR(centre.x, 150.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
}

// The main camera is looked up when asked for, with no frame drawn in between. An enabled camera
// without the tag does not stand in when the tagged one is missing or disabled.
TEST_F(FrameBuilderTest, MainCameraIsTheFirstEnabledOneTaggedSo) {
    MakeCamera("Plain");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera &tagged = MakeCamera("Tagged", {}, 2.0f);
    tagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(FrameBuilderTest, EnabledImageEffectsRunInComponentOrder) {
    Camera &camera = MakeCamera("Gun camera");
    auto &tv = camera.gameObject().AddComponent<AnalogTvEffect>();
    auto &balance = camera.gameObject().AddComponent<WhiteBalanceEffect>();
    const CameraPass &pass = Frame().cameras.at(0);
    ASSERT_EQ(pass.effects.size(), 2u);
    EXPECT_EQ(pass.effects[0].kind, "AnalogTv");
    // These are the values the component starts with, as the test sets none. Changing a default
    // means changing the numbers here.
    EXPECT_EQ(pass.effects[0].params[0], Vector4(2000.0f, 1.0f, 0.32f, 0.8f));
    EXPECT_EQ(pass.effects[1].kind, "WhiteBalance");
    EXPECT_EQ(pass.effects[1].params[0], Vector4(0.98f, 0.47f, 0.88f, 1.0f));

    tv.SetEnabled(false);
    // White has 1 in all four channels, which gives the Vector4(1.0f) below. With the first effect
    // disabled this one moves up to index 0.
    balance.white = Color::white;
    const CameraPass &later = Frame().cameras.at(0);
    ASSERT_EQ(later.effects.size(), 1u);
    EXPECT_EQ(later.effects[0].params[0], Vector4(1.0f));
}

TEST_F(FrameBuilderTest, LinesLastTheirFrameOrTheirDuration) {
    MakeCamera("Camera");
    // No duration is given, so this line is drawn in the next frame only.
    LineDrawing::DrawLine({0, 0, 1}, {1, 0, 1}, Color::green);
    // A ray takes a start and a direction, so it ends at (0, 0, 1) + (0, 2, 0) = (0, 2, 1), the
    // end checked below.
    LineDrawing::DrawRay({0, 0, 1}, {0, 2, 0}, Color::red, 0.1f);
    EXPECT_EQ(Frame().cameras.at(0).lines.size(), 2u);
    const auto &lines = Frame().cameras.at(0).lines; // 0.02 s later
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].end, Vector3(0, 2, 1));
    // Two frames have gone by, and these five and the one checked after them make eight. That is
    // 0.16 s in steps of 0.02, past the ray's 0.1 s.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Frame().cameras.at(0).lines.empty());
}

TEST_F(FrameBuilderTest, LightingComesFromTheBrightestDirectionalLight) {
    MakeCamera("Camera");
    GameObject &sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({90, 0, 0}); // shining straight down
    auto &light = sun.AddComponent<Light>();
    light.intensity = 1.5f;
    light.color = Color(1, 0.5f, 0.5f);
    GameObject::Create("Dim").AddComponent<Light>().intensity = 0.2f;
    GameObject::Create("Lamp").AddComponent<Light>().type = LightType::Point;

    const LightingState &l = Frame().cameras.at(0).lighting;
    // Turning 90 degrees about x swings the forward axis from +z to -y.
    EXPECT_NEAR(l.direction.y, -1.0f, 1e-5f);
    // The intensity is already multiplied into the colour: 1 * 1.5 = 1.5 for red and 0.5 * 1.5 =
    // 0.75 for green.
    EXPECT_FLOAT_EQ(l.color.r, 1.5f);
    EXPECT_FLOAT_EQ(l.color.g, 0.75f);
}

/// A sun casting shadows of a kind, shining down and to the side.
Light &MakeSun(LightShadows shadows, float intensity = 1.0f) {
    GameObject &sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    auto &light = sun.AddComponent<Light>();
    light.shadows = shadows;
    light.intensity = intensity;
    return light;
}

// Adds nothing to the fixture; it only groups the shadow tests under their own name.
class ShadowPassTest : public FrameBuilderTest {};

// Checks which objects get into the shadow map, that they fit into its box, and that casting and
// receiving are separate switches.
TEST_F(ShadowPassTest, ListsOpaqueLitCastersThatCanShadowTheViewWithinTheShadowDistance) {
    Camera &camera = MakeCamera("Camera");
    // Leaves out layer 9. The mask holds for casters too, so an object this camera does not show
    // throws no shadow into its view.
    camera.cullingMask = ~(1 << 9);
    Light &sun = MakeSun(LightShadows::Soft);
    sun.shadowStrength = 0.7f;
    MakeShape("Deer", PrimitiveType::Cube, {0, 0, 5}, test::LitMaterial());
    MakeShape("Far hill", PrimitiveType::Cube, {0, 0, 50}, test::LitMaterial());
    MakeShape("Beyond", PrimitiveType::Cube, {0, 0, 300}, test::LitMaterial());
    // Out of sight but between the sun and the view: its shadow falls on what the camera sees.
    MakeShape("Cloud", PrimitiveType::Sphere, Vector3(0, 0, 20) - sun.transform().forward() * 150.0f,
              test::LitMaterial());
    // This material is unlit, and unlit things cast nothing even when solid and in full view.
    MakeShape("Sky", PrimitiveType::Sphere, {0, 0, 5}, ColorMaterial(Color::blue));
    MakeShape("Glass", PrimitiveType::Cube, {1, 0, 5}, ColorMaterial(Color::white, true));
    MakeShape("Hidden layer", PrimitiveType::Cube, {2, 0, 5}, test::LitMaterial(), 9);
    MakeShape("Flat", PrimitiveType::Cube, {3, 0, 5}, test::LitMaterial()).castShadows = false;
    // Not receiving shadows does not stop the ground from casting them, so it is expected among
    // the casters.
    MakeShape("Ground", PrimitiveType::Plane, {0, -1, 5}, test::LitMaterial()).receiveShadows = false;

    const RenderFrame &frame = Frame();
    const ShadowPass &shadow = frame.shadow;
    ASSERT_TRUE(shadow.active);
    EXPECT_TRUE(shadow.soft);
    EXPECT_FLOAT_EQ(shadow.strength, 0.7f);
    auto casters = Names(shadow.casters);
    // The order of the casters is not part of what is tested, so the names are sorted before
    // comparing.
    std::sort(casters.begin(), casters.end());
    EXPECT_EQ(casters, (std::vector<std::string>{"Cloud", "Deer", "Far hill", "Ground"}));
    // Every caster lies inside the map's box (depth -1 to 1 along the light).
    Matrix4x4 lightViewProj = shadow.projection * shadow.viewMatrix;
    for (const DrawItem &item : shadow.casters) {
        // Column 3 of the model matrix is the object's position, so this checks origins and not
        // whole meshes. The projection is orthographic, which keeps w at 1, so no division is
        // needed.
        Vector4 clip = lightViewProj * item.model[3];
        EXPECT_LE(std::abs(clip.x), 1.0f) << item.objectName;
        EXPECT_LE(std::abs(clip.z), 1.0f) << item.objectName;
    }
    std::map<std::string, bool> receives;
    for (const DrawItem &item : frame.cameras.at(0).opaque)
        receives[item.objectName] = item.receiveShadows;
    EXPECT_TRUE(receives.at("Deer"));
    EXPECT_FALSE(receives.at("Ground"));

    // Drops "Far hill" at a depth of 50. "Cloud" stays because the light passing through it still
    // runs through (0, 0, 20), at the edge of the new distance.
    RenderSettings::shadowDistance = 20.0f;
    casters = Names(Frame().shadow.casters);
    std::sort(casters.begin(), casters.end());
    EXPECT_EQ(casters, (std::vector<std::string>{"Cloud", "Deer", "Ground"}));
}

// If the box changed size or moved by parts of a texel, shadow edges would flicker while the
// camera moves. The steps go from tiny to large, and the camera turns as well, by up to 79
// degrees.
TEST_F(ShadowPassTest, TheMapKeepsItsSizeAndMovesInWholeTexelsAsTheCameraMoves) {
    Camera &camera = MakeCamera("Camera");
    MakeSun(LightShadows::Hard);
    MakeShape("Deer", PrimitiveType::Cube, {0, 0, 5}, test::LitMaterial());
    float width = 0.0f;
    for (float x : {0.0f, 0.013f, 0.31f, 7.9f}) {
        camera.transform().SetPosition({x, 0, 0});
        camera.transform().SetEulerAngles({0, x * 10.0f, 0});
        const ShadowPass &shadow = Frame().shadow;
        ASSERT_TRUE(shadow.active);
        // orthographic: m[0][0] = 2 / width, m[3][0] = -(left + right) / width
        float boxWidth = 2.0f / shadow.projection[0][0];
        // Solves the two formulas above for the left edge. With edges at -10 and 30 the width is
        // 40, the entries are 0.05 and -0.5, and (-1 + 0.5) / 0.05 gives -10 again.
        float left = (-1.0f - shadow.projection[3][0]) / shadow.projection[0][0];
        // The box width over the resolution is the size of one texel, so this is the left edge
        // counted in texels. It has to be a whole number, give or take float rounding.
        float texels = left / (boxWidth / static_cast<float>(shadow.resolution));
        EXPECT_NEAR(texels, std::round(texels), 0.02f) << x;
        // Zero means no width is stored yet, so the first camera position sets the size the others
        // are held to.
        if (width == 0.0f)
            width = boxWidth;
        EXPECT_NEAR(boxWidth, width, width * 1e-4f) << x;
    }
}

TEST_F(ShadowPassTest, NoShadowPassWhenNoLightCastsOrNothingCasts) {
    // Each row breaks one condition for a shadow pass and keeps the others, so a failure names its
    // cause.
    struct Case {
        const char *what;
        LightShadows shadows;
        float strength;
        bool casterIsLit;
        // Adds a second sun of intensity 2 that casts nothing. It outshines the first at 1 and
        // becomes the main light, and the dimmer sun's shadows are then not used.
        bool brighterPlainSun;
    };
    const Case cases[] = {
        {"shadows off", LightShadows::None, 1.0f, true, false},
        {"no strength", LightShadows::Hard, 0.0f, true, false},
        {"only unlit things", LightShadows::Hard, 1.0f, false, false},
        {"the main light is another sun", LightShadows::Soft, 1.0f, true, true},
    };
    for (const Case &c : cases) {
        // Without the reset the suns and casters of earlier rows would stay and could turn the
        // pass on.
        Engine::Reset();
        UseScreen();
        MakeCamera("Camera");
        MakeSun(c.shadows).shadowStrength = c.strength;
        if (c.brighterPlainSun)
            MakeSun(LightShadows::None, 2.0f);
        MakeShape("Deer", PrimitiveType::Cube, {0, 0, 5},
                  c.casterIsLit ? test::LitMaterial() : ColorMaterial(Color::red));
        const ShadowPass &shadow = Frame().shadow;
        EXPECT_FALSE(shadow.active) << c.what;
        // An inactive pass must also be empty, so that no casters of an earlier frame linger in
        // it.
        EXPECT_TRUE(shadow.casters.empty()) << c.what;
    }
    Engine::Reset();
    UseScreen();
    MakeShape("Deer", PrimitiveType::Cube, {0, 0, 5}, test::LitMaterial());
    MakeSun(LightShadows::Hard);
    EXPECT_FALSE(Frame().shadow.active) << "no camera to fit the map to";
}

// Uses the plain engine fixture, since these checks draw no frame and need neither a screen nor a
// device.
class RendererMaterials : public testsupport::EngineFixture {};

TEST_F(RendererMaterials, OwnMaterialIsACopyMadeOnce) {
    auto shared = test::ColorMaterial(Color::red);
    MeshRenderer &a = MakeShape("A", PrimitiveType::Cube, {}, shared);
    MeshRenderer &b = MakeShape("B", PrimitiveType::Cube, {}, shared);
    // The first call makes the copy and the renderer keeps it, so the second call below returns
    // the same object. The colour set on it reaches neither the shared material nor the other
    // renderer.
    auto own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.material(), own);
    own->SetColor(Color::green);
    EXPECT_EQ(shared->color(), Color::red);
    EXPECT_EQ(b.sharedMaterial(), shared);
    // A new shared material replaces the copy; the next material() copies again.
    a.SetSharedMaterial(shared);
    EXPECT_NE(a.material(), shared);
}

} // namespace
} // namespace engine
