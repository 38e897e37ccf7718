// Canvases that did not change give last frame's quads again: after every kind of change the frame must be exactly
// what drawing every canvas afresh gives, and an unchanged canvas must not be drawn again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/ImageDrawing.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

/// A bar whose length is its own field: its drawer reads the graphic alone and it reports changes itself.
class LevelBar : public Graphic {
  public:
    // The share of the rect's width that DrawLevelBar fills. Writing it reports nothing by itself,
    // so a change must be followed by SetDrawingChanged or the canvas may give its old quads
    // again.
    float level = 0.5f;
};

/// A hand whose angle comes from outside the graphic (here a value the test turns).
class ClockHand : public Graphic {};
// It lives outside every graphic, so changing it marks no canvas as changed. The value is kept
// from step to step, and both builds being compared read the same one.
float g_clockTime = 0.0f;

// Keeps corners 0 and 1 and pulls corners 3 and 2 towards them along x. On a bar 60 wide a level
// of 0.9 leaves corner 2 at 54 from corner 1. Only x is scaled, so this suits a bar that is not
// rotated.
void DrawLevelBar(Graphic &g, std::vector<UiQuad> &out) {
    UiQuad q = CanvasBatcher::RectQuad(g);
    const float level = static_cast<LevelBar &>(g).level;
    q.corners[2].x = q.corners[1].x + (q.corners[2].x - q.corners[1].x) * level;
    q.corners[3].x = q.corners[0].x + (q.corners[3].x - q.corners[0].x) * level;
    out.push_back(q);
}

// Moves one corner by the outside value, so last frame's quad differs from a fresh one as soon as
// the clock turns. If the canvas were wrongly reused, ExpectSameFrame would see it in corner 2.
void DrawClockHand(Graphic &g, std::vector<UiQuad> &out) {
    UiQuad q = CanvasBatcher::RectQuad(g);
    q.corners[2].y += g_clockTime;
    out.push_back(q);
}

// Takes the fresh frame as the reference and compares quads, then batches, by position. The fatal
// size checks leave this helper before any index could run past the shorter list, but they do not
// end the calling test, which goes on to its next check.
void ExpectSameFrame(const RenderFrame &reused, const RenderFrame &fresh) {
    ASSERT_EQ(reused.ui.size(), fresh.ui.size());
    for (size_t i = 0; i < fresh.ui.size(); ++i) {
        const UiQuad &a = reused.ui[i], &b = fresh.ui[i];
        SCOPED_TRACE("quad " + std::to_string(i) + " of " + b.objectName);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a.corners[k], b.corners[k]);
            EXPECT_EQ(a.uv[k], b.uv[k]);
        }
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.texture, b.texture);
        EXPECT_EQ(a.glyphs, b.glyphs);
        EXPECT_EQ(a.clipped, b.clipped);
        // The clip is compared even where the quad is not clipped, so both ways of building must
        // leave the same value there.
        EXPECT_EQ(a.clip, b.clip);
        EXPECT_EQ(a.objectName, b.objectName);
    }
    // Equal quads can still be cut into different batches. Comparing where each batch starts also
    // catches a reused canvas whose place in the list shifted because one before it gained or lost
    // quads.
    ASSERT_EQ(reused.uiBatches.size(), fresh.uiBatches.size());
    for (size_t i = 0; i < fresh.uiBatches.size(); ++i) {
        EXPECT_EQ(reused.uiBatches[i].first, fresh.uiBatches[i].first) << "batch " << i;
        EXPECT_EQ(reused.uiBatches[i].count, fresh.uiBatches[i].count) << "batch " << i;
        EXPECT_EQ(reused.uiBatches[i].clipped, fresh.uiBatches[i].clipped) << "batch " << i;
        EXPECT_EQ(reused.uiBatches[i].clip, fresh.uiBatches[i].clip) << "batch " << i;
    }
    // The texture coordinates of glyph quads only make sense together with the atlas they were
    // made for, so both frames must carry the same one.
    EXPECT_EQ(reused.glyphAtlas, fresh.glyphAtlas);
}

// Gives each test a resource root of its own with two small pictures, and drawers for the two
// custom graphics. The resource root is shared by the whole process, so it is saved first and put
// back afterwards.
class CanvasReuseTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The same size as the tests pass to FrameBuilder::Build.
        Canvas::SetScreenSize({400, 300});
        // The process id keeps test processes running at the same time out of each other's
        // pictures. Tests inside one process share the path, which works because TearDown deletes
        // it before the next SetUp.
        root = std::filesystem::temp_directory_path() / ("wildshot-reuse-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "UI");
        oldRoot = Resources::Root();
        Resources::SetRoot(root);
        // Each picture is 32 x 16 pixels of four bytes, 2048 bytes of 255. Both have the same size
        // and content, so changing a sprite from one to the other shows in the quad's texture and
        // not in its shape. A failed write ends SetUp and the test body is skipped.
        for (const char *name : {"Frame", "Flag"}) {
            PixelImage pixels{32, 16, std::vector<uint8_t>(32 * 16 * 4, 255)};
            ASSERT_TRUE(PngWriter::Write(root / "UI" / (std::string(name) + ".png"), pixels));
        }
        // The last argument says what the drawer depends on. Graphic lets the canvas be reused
        // until a change is reported; Outside has it drawn in every frame, because nobody reports
        // a change of the outside value.
        CanvasBatcher::RegisterDrawer(typeid(LevelBar), DrawLevelBar, CanvasBatcher::DrawerReads::Graphic);
        CanvasBatcher::RegisterDrawer(typeid(ClockHand), DrawClockHand, CanvasBatcher::DrawerReads::Outside);
    }
    void TearDown() override {
        // The old root goes back before the directory is deleted, so Resources is not left
        // pointing at a path that is gone.
        Resources::SetRoot(oldRoot);
        std::filesystem::remove_all(root);
        EngineFixture::TearDown();
    }

    // Lets MakeBox place the object, then swaps its plain graphic for a T. The object is fetched
    // before the box is destroyed, since the box cannot be asked afterwards, and the box goes at
    // once so that T is the only graphic left. The white colour goes with the box.
    template <class T> static T &Add(const char *name, GameObject &parent, Vector2 at, Vector2 size) {
        Graphic &box = test::MakeBox(name, parent, at, size, Color::white);
        GameObject &go = box.gameObject();
        Object::DestroyImmediate(&box);
        return go.AddComponent<T>();
    }

    std::filesystem::path root;
    std::filesystem::path oldRoot;
};

// All steps run on one scene. Each makes a single change, builds a frame with reuse, builds
// another without it and compares the two, then checks how many canvases were drawn again.
TEST_F(CanvasReuseTest, EveryKindOfChangeGivesWhatAFreshDrawingGives) {
    // A menu canvas with a fading panel, a masked list, pictures, labels and custom graphics; a popup canvas above
    // it with a nested canvas; a board in the world seen by the camera.
    Camera &camera = test::MakeCamera("Camera");
    GameObject &menu = test::MakeCanvas("Menu", 0);
    GameObject &popup = test::MakeCanvas("Popup", 2);
    Graphic &panel = test::MakeBox("Panel", menu, {10, 10}, {300, 200}, Color(0.2f, 0.3f, 0.4f, 0.9f));
    CanvasGroup &fade = panel.gameObject().AddComponent<CanvasGroup>();
    Image &frame = Add<Image>("Frame", panel.gameObject(), {5, 5}, {120, 60});
    frame.sprite.texture = "UI/Frame";
    frame.sprite.border = {4, 4, 4, 4};
    frame.type = Image::Type::Sliced;
    Image &timer = Add<Image>("Timer", panel.gameObject(), {140, 5}, {50, 50});
    timer.type = Image::Type::Filled;
    timer.SetFillAmount(0.3f);
    Text &score = Add<Text>("Score", panel.gameObject(), {5, 150}, {200, 40});
    score.SetText("Score 120 分");
    score.fontSize = 18;
    Graphic &list = test::MakeBox("List", panel.gameObject(), {200, 60}, {80, 80}, Color::gray);
    RectMask2D &mask = list.gameObject().AddComponent<RectMask2D>();
    Graphic &row = test::MakeBox("Row", list.gameObject(), {-10, 50}, {60, 20}, Color::green);
    Text &rowLabel = Add<Text>("Row label", row.gameObject(), {0, 0}, {60, 20});
    rowLabel.SetText("Row");
    RawImage &photo = Add<RawImage>("Photo", menu, {320, 10}, {60, 60});
    // This texture is an object in memory and not a name under the resource root, so the later
    // step can swap it for another object.
    photo.texture = ImageDrawing::MakeTextureRef(std::make_shared<RenderTexture>(16, 16));
    LevelBar &bar = Add<LevelBar>("Bar", menu, {320, 100}, {60, 10});
    // The hand has a canvas to itself. It is drawn again in every frame, and anything sharing its
    // canvas would be drawn with it, which would spoil the count expected for unchanged frames.
    GameObject &clock = test::MakeCanvas("Clock", 3);
    Add<ClockHand>("Hand", clock, {320, 120}, {4, 30});
    Graphic &dialog = test::MakeBox("Dialog", popup, {50, 50}, {100, 100}, Color::white);
    GameObject &badge = test::MakeCanvas("Badge", 1);
    badge.transform().SetParent(&dialog.transform(), false);
    test::MakeBox("Badge dot", badge, {0, 0}, {10, 10}, Color::red);
    GameObject &board = test::MakeCanvas("Board");
    // The board is 200 x 100 units at a scale of 0.01, so 2 x 1 in the world, 10 ahead along z.
    // Its quads depend on the camera as well, which is why moving the camera or changing its view
    // counts as a change.
    board.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    auto &boardRect = *board.GetComponent<RectTransform>();
    boardRect.SetSizeDelta({200, 100});
    boardRect.SetPosition({0, 0, 10});
    boardRect.SetLocalScale({0.01f, 0.01f, 0.01f});
    Text &boardLabel = Add<Text>("Board label", board, {-100, -50}, {200, 100});
    boardLabel.SetText("Hits 3");
    test::MakeBox("Board back", board, {-100, -50}, {200, 100}, Color::blue);

    // One row of the table. The changes add up: a row starts from what the rows before it left
    // behind.
    struct Step {
        const char *change;
        std::function<void()> make;
        bool redraws; // a canvas must be drawn afresh (else they only move, go or are drawn as always)
    };
    // The order matters: "New" has to be added before it can be found and removed, and several
    // rows undo the one before. Disabling a canvas only leaves its quads out, while enabling it
    // counts as a fresh drawing. Rows about sort order expect the same quads in another order,
    // with no drawing.
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"a graphic added",
         [&] {
             test::MakeBox("New", panel.gameObject(), {0, 0}, {5, 5}, Color::white);
         },
         true},
        {"a graphic removed", [&] { Object::DestroyImmediate(&panel.transform().Find("New")->gameObject()); }, true},
        {"a graphic disabled", [&] { frame.SetEnabled(false); }, true},
        {"a graphic enabled", [&] { frame.SetEnabled(true); }, true},
        {"an object deactivated", [&] { row.gameObject().SetActive(false); }, true},
        {"an object activated", [&] { row.gameObject().SetActive(true); }, true},
        {"a graphic re-parented", [&] { timer.transform().SetParent(&dialog.transform(), false); }, true},
        {"a graphic moved back", [&] { timer.transform().SetParent(&panel.transform(), false); }, true},
        {"the sibling order", [&] { timer.transform().SetAsFirstSibling(); }, true},
        {"a rect resized",
         [&] {
             frame.rectTransform().SetSizeDelta({100, 70});
         },
         true},
        {"a parent moved",
         [&] {
             // No field of the children changes here, yet their corners move with the panel, so a
             // parent's move has to reach the canvas too.
             panel.rectTransform().SetAnchoredPosition({20, 15});
         },
         true},
        {"a scale",
         [&] {
             score.rectTransform().SetLocalScale({1.5f, 1.5f, 1});
         },
         true},
        {"a rotation",
         [&] {
             frame.rectTransform().SetLocalEulerAngles({0, 0, 10});
         },
         true},
        {"a colour", [&] { frame.color = Color::yellow; }, true},
        {"a state tint", [&] { score.stateTint = Color(0.5f, 0.5f, 0.5f, 1); }, true},
        {"an alpha to nothing", [&] { row.color.a = 0.0f; }, true},
        {"an alpha back", [&] { row.color.a = 1.0f; }, true},
        {"a group's alpha", [&] { fade.alpha = 0.5f; }, true},
        {"a group added", [&] { row.gameObject().AddComponent<CanvasGroup>().alpha = 0.25f; }, true},
        {"a sprite", [&] { frame.sprite.texture = "UI/Flag"; }, true},
        {"a sprite's border",
         [&] {
             // The frame is still sliced at this point. The next row makes it Simple, so the
             // border has to change first to matter.
             frame.sprite.border = {2, 2, 2, 2};
         },
         true},
        {"an image type", [&] { frame.type = Image::Type::Simple; }, true},
        {"a fill", [&] { timer.SetFillAmount(0.8f); }, true},
        {"a fill method", [&] { timer.fillMethod = Image::FillMethod::Horizontal; }, true},
        {"a raw image's part",
         [&] {
             // Only the texture coordinates change; the corners stay where they were.
             photo.uvRect = {0, 0, 0.5f, 0.5f};
         },
         true},
        {"a raw image's texture",
         [&] { photo.texture = ImageDrawing::MakeTextureRef(std::make_shared<RenderTexture>(8, 8)); }, true},
        {"a text", [&] { score.SetText("Score 130 分"); }, true},
        {"a font size", [&] { score.fontSize = 22; }, true},
        {"an alignment", [&] { score.alignment = TextAnchor::MiddleCenter; }, true},
        {"a name", [&] { frame.gameObject().SetName("Frame 2"); }, true},
        {"a mask's rect",
         [&] {
             // The list is a drawn box and the mask's rect at once, so this changes its own quad
             // and the clip of what lies under it.
             list.rectTransform().SetSizeDelta({60, 60});
         },
         true},
        {"a mask disabled", [&] { mask.SetEnabled(false); }, true},
        {"a mask enabled", [&] { mask.SetEnabled(true); }, true},
        {"a custom graphic that says so", [&] { bar.level = 0.9f, bar.SetDrawingChanged(); }, true},
        {"a custom graphic reading outside", [&] { g_clockTime += 5.0f; }, false},
        {"a canvas's sort order", [&] { popup.GetComponent<Canvas>()->sortingOrder = -1; }, false},
        {"a nested canvas's sort order", [&] { badge.GetComponent<Canvas>()->sortingOrder = 5; }, false},
        {"a canvas disabled", [&] { popup.GetComponent<Canvas>()->SetEnabled(false); }, false},
        {"a canvas enabled", [&] { popup.GetComponent<Canvas>()->SetEnabled(true); }, true},
        {"a canvas added",
         [&] {
             test::MakeBox("Toast", test::MakeCanvas("Toast", 9), {0, 0}, {9, 9}, Color::white);
         },
         true},
        {"the camera moved",
         [&] {
             camera.transform().SetPosition({1, 0.5f, 0});
         },
         true},
        {"the camera's view", [&] { camera.fieldOfView = 40.0f; }, true},
        {"a world canvas moved",
         [&] {
             boardRect.SetPosition({0, 0, 12});
         },
         true},
        {"the screen size",
         [&] {
             Canvas::SetScreenSize({640, 360});
         },
         true},
        {"the glyph atlas cleared", [&] { CanvasBatcher::Atlas().Clear(); }, true},
        {"nothing again", [] {}, false},
    };
    // Fills the store of last frame's quads. Without it the first row, which changes nothing,
    // would find every canvas drawn for the first time.
    FrameBuilder::Build(400, 300);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        Engine::StepFrames(1, 0.02);
        RenderFrame reused = FrameBuilder::Build(400, 300);
        // Read before the fresh build below, which draws canvases as well and would disturb the
        // count.
        const size_t redrawn = CanvasBatcher::RedrawnCanvases();
        RenderFrame fresh;
        // Passing false turns reuse off, so this frame shows what the scene looks like now
        // whatever was kept.
        CanvasBatcher::Build(fresh, false);
        ExpectSameFrame(reused, fresh);
        // The clock hand's drawer reads outside its graphic, so its canvas is drawn every frame; a change draws at
        // least one more.
        if (step.redraws) {
            EXPECT_GE(redrawn, 2u);
        } else {
            // Exactly the clock's canvas: more means an unchanged canvas was drawn again, and none
            // means the clock was wrongly reused.
            EXPECT_EQ(redrawn, 1u);
        }
    }
}

// No drawer here reads outside its graphic, so the counts can be exact, down to zero.
TEST_F(CanvasReuseTest, AnUnchangedInterfaceIsNotDrawnAgain) {
    GameObject &menu = test::MakeCanvas("Menu");
    Text &label = Add<Text>("Label", menu, {10, 10}, {200, 40});
    label.SetText("Play 开始");
    Image &icon = Add<Image>("Icon", menu, {10, 60}, {32, 32});
    icon.sprite.texture = "UI/Flag";
    GameObject &hud = test::MakeCanvas("Hud", 1);
    Text &counter = Add<Text>("Counter", hud, {300, 10}, {80, 30});
    counter.SetText("3");

    FrameBuilder::Build(400, 300);
    // Nothing is kept for these two canvases yet, so both are drawn.
    EXPECT_EQ(CanvasBatcher::RedrawnCanvases(), 2u);
    // Several rounds, so that quads are also reused from a frame that was itself made of reused
    // quads.
    for (int i = 0; i < 3; ++i) {
        Engine::StepFrames(1, 0.02);
        FrameBuilder::Build(400, 300);
        EXPECT_EQ(CanvasBatcher::RedrawnCanvases(), 0u);
    }
    // A counter that changes shows in the very frame after it changed, and only its canvas is drawn again.
    counter.SetText("4");
    Engine::StepFrames(1, 0.02);
    RenderFrame frame = FrameBuilder::Build(400, 300);
    // Only the Hud canvas is drawn; the Menu canvas keeps its quads although both go into the same
    // frame.
    EXPECT_EQ(CanvasBatcher::RedrawnCanvases(), 1u);
    RenderFrame fresh;
    CanvasBatcher::Build(fresh, false);
    ExpectSameFrame(frame, fresh);
}

} // namespace
} // namespace engine
