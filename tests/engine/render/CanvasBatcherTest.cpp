// The interface as quads: rects, group alpha, masks, nested canvases and text.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/trigonometric.hpp>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/FrameBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using test::MakeBox;
using test::MakeCanvas;

// Sets up a scene in a screen of 400 x 300 and turns it into a frame. The tests build canvases and
// boxes, call Quads() and compare names, corners, colours and clip rects with values worked out by
// hand. The order of the quads is the order in which they are drawn.
class CanvasBatcherTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The same size that Quads() passes to Build(), so the expected corners can be read as
        // screen pixels.
        Canvas::SetScreenSize({400, 300});
    }
    // Builds a new frame from the scene at each call, so a test can move or change an object and
    // ask again.
    static std::vector<UiQuad> Quads() { return FrameBuilder::Build(400, 300).ui; }
    static std::vector<std::string> Names(const std::vector<UiQuad> &quads) {
        std::vector<std::string> names;
        for (const UiQuad &q : quads)
            names.push_back(q.objectName);
        return names;
    }
    /// A 200 x 40 text of size 20 on a canvas, its pivot at `position` from the canvas's lower left corner.
    static Text &MakeLabel(const char *content, Vector2 pivot, Vector2 position) {
        GameObject &label = GameObject::Create("Label", &MakeCanvas("Canvas").transform());
        auto &rect = label.AddComponent<RectTransform>();
        // With both anchors in the same corner, the size delta is the full size and the anchored
        // position is the pivot's distance from that corner.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot(pivot);
        rect.SetSizeDelta({200, 40});
        rect.SetAnchoredPosition(position);
        auto &text = label.AddComponent<Text>();
        text.SetText(content);
        text.fontSize = 20;
        return text;
    }
};

TEST_F(CanvasBatcherTest, GraphicsBecomeQuadsOverTheirRectsInDrawOrder) {
    // The canvas with the higher order is made first, so "Popup" comes last only if the order
    // decides and not the time of creation.
    GameObject &top = MakeCanvas("Top", 5);
    GameObject &bottom = MakeCanvas("Bottom", 0);
    MakeBox("Popup", top, {0, 0}, {10, 10}, Color::white);
    Graphic &panel = MakeBox("Panel", bottom, {20, 30}, {100, 50}, Color::red);
    MakeBox("Button", panel.gameObject(), {5, 5}, {10, 10}, Color::green);
    // An inactive object and the fully transparent one after it must give no quads at all, not
    // invisible ones.
    MakeBox("Hidden", bottom, {0, 0}, {10, 10}, Color::green).gameObject().SetActive(false);
    MakeBox("Invisible", bottom, {0, 0}, {10, 10}, Color::clear);

    auto quads = Quads();
    EXPECT_EQ(Names(quads), (std::vector<std::string>{"Panel", "Button", "Popup"}));
    EXPECT_EQ(quads[0].corners[0], Vector2(20, 30));
    // Corner 2 lies opposite corner 0: 20 + 100 = 120 and 30 + 50 = 80.
    EXPECT_EQ(quads[0].corners[2], Vector2(120, 80));
    // A child's position counts from its parent's corner: 20 + 5 = 25 and 30 + 5 = 35.
    EXPECT_EQ(quads[1].corners[0], Vector2(25, 35));
    EXPECT_EQ(quads[0].color, Color::red);
}

TEST_F(CanvasBatcherTest, GroupAlphaFadesEverythingBelow) {
    GameObject &canvas = MakeCanvas("Canvas");
    Graphic &panel = MakeBox("Panel", canvas, {0, 0}, {100, 100}, Color(1, 1, 1, 0.5f));
    panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    MakeBox("Child", panel.gameObject(), {0, 0}, {10, 10}, Color::white);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The panel's own alpha and the group's multiply, 0.5 * 0.5 = 0.25. The child is opaque and
    // gets only the group's 0.5.
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.25f);
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.5f);
}

TEST_F(CanvasBatcherTest, MasksClipTheirSubtreeAndNestTheirRects) {
    GameObject &canvas = MakeCanvas("Canvas");
    Graphic &view = MakeBox("View", canvas, {10, 10}, {100, 100}, Color::white);
    view.gameObject().AddComponent<RectMask2D>();
    Graphic &inner = MakeBox("Inner", view.gameObject(), {50, 50}, {100, 100}, Color::white);
    inner.gameObject().AddComponent<RectMask2D>();
    MakeBox("Row", inner.gameObject(), {0, 0}, {10, 10}, Color::white);
    MakeBox("Outside", canvas, {0, 0}, {10, 10}, Color::white);

    auto quads = Quads();
    ASSERT_EQ(Names(quads), (std::vector<std::string>{"View", "Inner", "Row", "Outside"}));
    // The mask applies to the object that carries it as well as to its children.
    EXPECT_TRUE(quads[0].clipped);
    EXPECT_EQ(quads[0].clip, (Rect{10, 10, 100, 100}));
    // "Inner" covers 60 to 160 on both axes and "View" covers 10 to 110. Their overlap runs from
    // 60 to 110, which is 50 wide.
    EXPECT_EQ(quads[2].clip, (Rect{60, 60, 50, 50}));
    // A sibling drawn after the masked subtree must not inherit its clip.
    EXPECT_FALSE(quads[3].clipped);
}

TEST_F(CanvasBatcherTest, NestedCanvasDrawsInItsOwnTurn) {
    GameObject &canvas = MakeCanvas("Canvas");
    GameObject &nested = MakeCanvas("Nested", 3);
    // The nested canvas becomes a child but keeps its own order of 3. Its box is made before the
    // one in the root and must still be drawn after it.
    nested.transform().SetParent(&canvas.transform(), false);
    MakeBox("In nested", nested, {0, 0}, {10, 10}, Color::white);
    MakeBox("In root", canvas, {0, 0}, {10, 10}, Color::white);
    EXPECT_EQ(Names(Quads()), (std::vector<std::string>{"In root", "In nested"}));
}

TEST_F(CanvasBatcherTest, TextGivesGlyphQuadsInsideItsRect) {
    Text &text = MakeLabel("Hi 你好", {0, 0}, {50, 100});
    text.color = Color::yellow;

    RenderFrame frame = FrameBuilder::Build(400, 300);
    ASSERT_NE(frame.glyphAtlas, nullptr);
    ASSERT_EQ(frame.ui.size(), 4u); // the space has no bitmap
    for (const UiQuad &q : frame.ui) {
        EXPECT_TRUE(q.glyphs);
        EXPECT_EQ(q.color, Color::yellow);
        for (const Vector2 &c : q.corners) {
            // The pivot is the rect's lower left corner at (50, 100), so a rect of 200 x 40 covers
            // x from 50 to 250 and y from 100 to 140.
            EXPECT_GE(c.x, 50.0f);
            EXPECT_LE(c.x, 250.0f);
            EXPECT_GE(c.y, 95.0f); // descenders may reach a little below the line box
            EXPECT_LE(c.y, 140.0f);
        }
        for (const Vector2 &uv : q.uv) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
    }
    // Glyphs come in reading order, from left to right.
    EXPECT_LT(frame.ui[0].corners[0].x, frame.ui[1].corners[0].x);
}

// A world-space canvas (a target's health bar) is drawn through the camera that shows its layer, under the screen
// canvases; one behind that camera, or on a layer no camera draws, shows nothing.
TEST_F(CanvasBatcherTest, WorldSpaceCanvasIsSeenThroughItsCamera) {
    Camera &camera = test::MakeCamera("Camera");
    GameObject &bar = MakeCanvas("Bar");
    bar.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    auto &rect = *bar.GetComponent<RectTransform>();
    rect.SetSizeDelta({120, 16});
    rect.SetPivot({0.5f, 0.5f});
    // The scale turns the rect's 120 x 16 units into 1.2 x 0.16 world units.
    bar.transform().SetLocalScale(Vector3(0.01f));
    bar.transform().SetPosition({0, 0, 10});              // 1.2 x 0.16 straight ahead, 10 away
    MakeBox("Fill", bar, {0, 0}, {60, 16}, Color::green); // its left half
    GameObject &hud = MakeCanvas("Hud");
    MakeBox("Button", hud, {0, 0}, {10, 10}, Color::white);

    auto quads = Quads();
    ASSERT_EQ(Names(quads), (std::vector<std::string>{"Fill", "Button"}));
    // 60 degrees of view over 300 pixels: a unit 10 away is 150 / tan 30 / 10 pixels wide, about 26.
    const float k = 150.0f / std::tan(glm::radians(30.0f)) / 10.0f;
    const UiQuad &fill = quads[0];
    // The bar is centred on the view axis, at pixel (200, 150). Its left edge is 0.6 units out, so
    // about 200 - 0.6 * 26 = 184.4. The fill ends at the middle of the bar, which is x = 200.
    EXPECT_NEAR(fill.corners[0].x, 200.0f - 0.6f * k, 0.05f);
    EXPECT_NEAR(fill.corners[0].y, 150.0f - 0.08f * k, 0.05f);
    EXPECT_NEAR(fill.corners[2].x, 200.0f, 0.05f);
    EXPECT_NEAR(fill.corners[2].y, 150.0f + 0.08f * k, 0.05f);
    EXPECT_EQ(fill.color, Color::green);

    // Dividing by a negative depth would mirror the bar back onto the screen, so it has to be
    // dropped before that.
    bar.transform().SetPosition({0, 0, -10});
    EXPECT_EQ(Names(Quads()), (std::vector<std::string>{"Button"})) << "behind the camera";
    // Back in front of the camera, so that only the layer can hide the bar in the next check.
    bar.transform().SetPosition({0, 0, 10});
    bar.SetLayer(5);
    // Clears bit 5 and leaves the other layers visible.
    camera.cullingMask = ~(1 << 5);
    EXPECT_EQ(Names(Quads()), (std::vector<std::string>{"Button"})) << "a layer the camera leaves out";
}

TEST_F(CanvasBatcherTest, RotatedTextTurnsItsGlyphQuadsAboutThePivot) {
    // The pivot off the centre: a turn about the middle would land elsewhere.
    GameObject &label = MakeLabel("Wild 射击", {0.25f, 0.5f}, {200, 150}).gameObject();
    // Four letters and two Chinese characters give 6 quads; the space gives none. These upright
    // corners are the reference for the turned ones.
    const std::vector<UiQuad> upright = Quads();
    ASSERT_EQ(upright.size(), 6u);
    const Vector3 at = label.transform().position();
    const Vector2 pivot(at.x, at.y);

    // 90 swaps the axes, 30 mixes them, and -135 turns the other way and past a right angle.
    for (float degrees : {90.0f, 30.0f, -135.0f}) {
        SCOPED_TRACE(degrees);
        const Quaternion turn = Quat::Euler(0, 0, degrees);
        label.transform().SetLocalRotation(turn);
        const std::vector<UiQuad> turned = Quads();
        ASSERT_EQ(turned.size(), upright.size());
        for (size_t i = 0; i < upright.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                // The expected corner is the upright one taken relative to the pivot, turned, and
                // moved back. At 90 degrees an offset of (10, 0) becomes (0, 10).
                const Vector2 d = upright[i].corners[k] - pivot;
                const Vector3 r = turn * Vector3(d.x, d.y, 0.0f);
                const Vector2 want = pivot + Vector2(r.x, r.y);
                EXPECT_NEAR(turned[i].corners[k].x, want.x, 0.01f) << "glyph " << i << " corner " << k;
                EXPECT_NEAR(turned[i].corners[k].y, want.y, 0.01f) << "glyph " << i << " corner " << k;
                // Turning moves the corners only. Corner k must keep its place in the atlas, or
                // the glyph would look turned inside its quad.
                EXPECT_EQ(turned[i].uv[k], upright[i].uv[k]);
            }
        }
    }
}

} // namespace
} // namespace engine
