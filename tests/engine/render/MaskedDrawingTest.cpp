// Masked interface drawing headless: culling, clip rects per batch as the null device records them, nested canvases
// and the scissor boxes the GL back end derives.
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using test::MakeBox;
using test::MakeCanvas;

class MaskedDrawingTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(400, 300);
        Canvas::SetScreenSize({400, 300});
        RenderSystem::InstallNull();
        canvas = &MakeCanvas("Canvas");
        // A list viewport at (100, 100), 200 x 100 screen pixels.
        Graphic &view = MakeBox("Viewport", *canvas, {100, 100}, {200, 100}, Color::white);
        viewport = &view.gameObject();
        viewport->AddComponent<RectMask2D>();
    }
    static const RenderFrame &Frame() {
        Engine::StepFrame(0.02);
        return static_cast<NullRenderDevice *>(RenderSystem::Device())->LastFrame();
    }
    static std::vector<std::string> Names(const RenderFrame &frame) {
        std::vector<std::string> names;
        for (const UiQuad &q : frame.ui)
            names.push_back(q.objectName);
        return names;
    }

    GameObject *canvas = nullptr;
    GameObject *viewport = nullptr;
};

TEST_F(MaskedDrawingTest, RowsWhollyOutsideTheViewportAreNotDrawn) {
    MakeBox("Shown", *viewport, {0, 60}, {200, 30}, Color::red);
    MakeBox("Straddling", *viewport, {0, -15}, {200, 30}, Color::red);
    MakeBox("Below", *viewport, {0, -40}, {200, 30}, Color::red);
    MakeBox("Touching", *viewport, {200, 0}, {30, 30}, Color::red); // shares only the right edge
    MakeBox("Beside", *canvas, {0, 0}, {50, 50}, Color::red);       // not under the mask

    const RenderFrame &frame = Frame();
    EXPECT_EQ(Names(frame), (std::vector<std::string>{"Viewport", "Shown", "Straddling", "Beside"}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(frame.ui[i].clip, (Rect{100, 100, 200, 100})) << frame.ui[i].objectName;
    EXPECT_FALSE(frame.ui[3].clipped);

    // A mask collapsed to nothing hides its whole subtree; a disabled one hides nothing.
    auto &rect = dynamic_cast<RectTransform &>(viewport->transform());
    rect.SetSizeDelta({0, 100});
    EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"Beside"}));
    rect.SetSizeDelta({200, 100});
    viewport->GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_EQ(Names(Frame()).size(), 6u);
}

TEST_F(MaskedDrawingTest, BatchesBreakWhereTheClipChanges) {
    Graphic &inner = MakeBox("Inner", *viewport, {150, 50}, {100, 100}, Color::white);
    inner.gameObject().AddComponent<RectMask2D>();
    MakeBox("Row 1", *viewport, {0, 0}, {10, 10}, Color::white);
    MakeBox("Row 2", *viewport, {20, 0}, {10, 10}, Color::white);
    MakeBox("Beside", *canvas, {0, 0}, {10, 10}, Color::white);
    // Inner's own subtree: drawn before the rows, clipped to both masks.
    MakeBox("Cell", inner.gameObject(), {0, 0}, {10, 10}, Color::white);

    const RenderFrame &frame = Frame();
    ASSERT_EQ(Names(frame), (std::vector<std::string>{"Viewport", "Inner", "Cell", "Row 1", "Row 2", "Beside"}));
    struct Expected {
        size_t first, count;
        bool clipped;
        Rect clip;
    };
    const std::vector<Expected> expected{{0, 1, true, {100, 100, 200, 100}},
                                         {1, 2, true, {250, 150, 50, 50}},
                                         {3, 2, true, {100, 100, 200, 100}},
                                         {5, 1, false, {}}};
    ASSERT_EQ(frame.uiBatches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const UiBatch &b = frame.uiBatches[i];
        EXPECT_EQ(b.first, expected[i].first) << i;
        EXPECT_EQ(b.count, expected[i].count) << i;
        EXPECT_EQ(b.clipped, expected[i].clipped) << i;
        EXPECT_EQ(b.clip, expected[i].clip) << i;
    }

    // Batches that do not cover a hand-made frame's quads are made afresh, never read past the quads.
    RenderFrame broken = frame;
    broken.uiBatches = {{0, 1, false, {}}, {4, 9, false, {}}};
    auto batches = CanvasBatcher::BatchesOf(broken);
    ASSERT_EQ(batches.size(), expected.size());
    EXPECT_EQ(batches[2].first, 3u);
}

TEST_F(MaskedDrawingTest, ClipFollowsTheCanvasScaleAndReachesNestedCanvasesAndText) {
    auto &scaler = canvas->AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {200, 150};
    canvas->GetComponent<Canvas>()->Refresh();
    // A nested canvas inside the viewport draws in its own turn, still clipped.
    GameObject &nested = MakeCanvas("Nested", 2);
    nested.transform().SetParent(&viewport->transform(), false);
    MakeBox("In nested", nested, {0, 0}, {400, 300}, Color::white);
    // A label reaching past the viewport's top: the glyphs above it go, the ones inside stay.
    GameObject &label = GameObject::Create("Label", &viewport->transform());
    auto &rect = label.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({100, 200});
    rect.SetAnchoredPosition({0, 0});
    auto &text = label.AddComponent<Text>();
    text.SetText("A\nB\nC\nD\nE");
    text.fontSize = 20;

    const RenderFrame &frame = Frame();
    const Rect clip{200, 200, 400, 200}; // the viewport's rect at scale 2
    size_t glyphs = 0;
    bool nestedDrawn = false;
    for (const UiQuad &q : frame.ui) {
        EXPECT_TRUE(q.clipped) << q.objectName;
        EXPECT_EQ(q.clip, clip) << q.objectName;
        glyphs += q.glyphs ? 1 : 0;
        nestedDrawn = nestedDrawn || q.objectName == "In nested";
        if (q.glyphs) {
            EXPECT_LT(q.corners[0].y, clip.yMax()) << "a glyph above the viewport is not drawn";
        }
    }
    EXPECT_TRUE(nestedDrawn);
    EXPECT_GT(glyphs, 0u);
    EXPECT_LT(glyphs, 5u);
}

TEST(ScissorBoxTest, ClipRectsBecomeWholeFramebufferPixels) {
    struct Case {
        Rect clip;
        int sourceW, sourceH, targetW, targetH;
        PixelBox box;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 100, 100, 100, 100, {10, 20, 30, 40}},
        {{10.4f, 19.6f, 30.2f, 40.0f}, 100, 100, 100, 100, {10, 20, 31, 40}}, // edges round to pixel boundaries
        {{10, 20, 30, 40}, 100, 100, 200, 300, {20, 60, 60, 120}},            // a framebuffer of another size
        {{-20, 90, 50, 50}, 100, 100, 100, 100, {0, 90, 30, 10}},             // kept inside the framebuffer
        {{150, 150, 10, 10}, 100, 100, 100, 100, {100, 100, 0, 0}},           // wholly outside: empty
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlRenderDevice::ScissorBox(c.clip, c.sourceW, c.sourceH, c.targetW, c.targetH), c.box)
            << c.clip.x << "," << c.clip.y;
}

} // namespace
} // namespace engine
