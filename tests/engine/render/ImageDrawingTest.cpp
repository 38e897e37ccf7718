// Images and raw images as quads: fills, nine-slices and texture parts.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/ImageDrawing.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// Checks the quads that Image and RawImage components produce, by building a whole frame and
// reading its interface quads. Each test puts one component on a canvas, sets its public fields
// and builds again after a change, so nothing from an earlier build is reused. Make places the
// component over (100, 100)-(200, 200), and expected corners are in those same units. UseTexture
// redirects the resource root to a temporary folder, which TearDown undoes only when it happened.
// Area measures quads and triangles alike, so tests can compare covered area without knowing how a
// shape was split.
float Area(const UiQuad &q) {
    // Shoelace over the four corners (a triangle repeats its last corner).
    float a = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // The modulo pairs corner 3 with corner 0 and closes the outline. A triangle's repeated
        // corner makes p equal n for one pair, which adds p.x * p.y - p.x * p.y = 0.
        const Vector2 &p = q.corners[i], &n = q.corners[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    // The sum is twice the signed area, and its sign only tells the winding direction.
    return std::fabs(a) * 0.5f;
}

class ImageDrawingTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The same size as the frame that Quads builds, so canvas units and quad coordinates match
        // one to one.
        Canvas::SetScreenSize({400, 300});
        canvas = &test::MakeCanvas("Canvas");
    }
    void TearDown() override {
        // Empty unless UseTexture ran; in that case the root was never changed and oldRoot holds
        // nothing to restore.
        if (!textureRoot.empty()) {
            Resources::SetRoot(oldRoot);
            std::filesystem::remove_all(textureRoot);
        }
        EngineFixture::TearDown();
    }
    /// Serves a white texture of this size as the resource "UI/<name>" for the rest of the test.
    void UseTexture(const std::string &name, int width, int height) {
        // Only the first call in a test switches the root. A second switch would store the
        // temporary folder as oldRoot and TearDown would restore a deleted path.
        if (textureRoot.empty()) {
            // The process id keeps test processes running side by side out of each other's
            // folders.
            textureRoot = std::filesystem::temp_directory_path() / ("wildshot-images-" + std::to_string(::getpid()));
            std::filesystem::create_directories(textureRoot / "UI");
            oldRoot = Resources::Root();
            Resources::SetRoot(textureRoot);
        }
        // Four bytes per pixel, all 255, give opaque white; a 40 x 20 texture takes 3200 bytes.
        PixelImage pixels{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 255)};
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(PngWriter::Write(textureRoot / "UI" / (name + ".png"), pixels));
    }
    /// An image over (100, 100)-(200, 200).
    template <class T> T &Make(const char *name) {
        // The box is made only for its placed rect; its own graphic is swapped for a T below.
        Graphic &box = test::MakeBox(name, *canvas, {100, 100}, {100, 100}, Color::white);
        GameObject &go = box.gameObject();
        // Removed at once rather than at the end of a frame, so that the box adds no quad of its
        // own to the counts the tests expect. The object is fetched beforehand because box dangles
        // from here on.
        Object::DestroyImmediate(&box);
        return go.AddComponent<T>();
    }
    static std::vector<UiQuad> Quads() { return FrameBuilder::Build(400, 300).ui; }

    GameObject *canvas = nullptr;
    std::filesystem::path textureRoot, oldRoot;
};

TEST_F(ImageDrawingTest, LinearFillsCutTheRectAndTheTextureAlike) {
    struct Case {
        Image::FillMethod method;
        int origin;
        Vector2 lowerLeft, upperRight, uvUpperRight;
    };
    // Origin 0 grows from the left or bottom edge, origin 1 from the right or top. With a fill of
    // 0.3 over 100 units the part is 30 wide, so origin 1 starts at 200 - 30 = 170 and keeps the
    // texture's far edge at 1.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {100, 100}, {130, 200}, {0.3f, 1.0f}},
        {Image::FillMethod::Horizontal, 1, {170, 100}, {200, 200}, {1.0f, 1.0f}},
        {Image::FillMethod::Vertical, 0, {100, 100}, {200, 130}, {1.0f, 0.3f}},
        {Image::FillMethod::Vertical, 1, {100, 170}, {200, 200}, {1.0f, 1.0f}},
    };
    Image &image = Make<Image>("Bar");
    image.type = Image::Type::Filled;
    image.SetFillAmount(0.3f);
    for (const Case &c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        auto quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        // Corner 0 is the lower left and corner 2 the upper right; uv uses the same indices.
        EXPECT_NEAR(quads[0].corners[0].x, c.lowerLeft.x, 1e-3f);
        EXPECT_NEAR(quads[0].corners[0].y, c.lowerLeft.y, 1e-3f);
        EXPECT_NEAR(quads[0].corners[2].x, c.upperRight.x, 1e-3f);
        EXPECT_NEAR(quads[0].corners[2].y, c.upperRight.y, 1e-3f);
        EXPECT_NEAR(quads[0].uv[2].x, c.uvUpperRight.x, 1e-3f);
        EXPECT_NEAR(quads[0].uv[2].y, c.uvUpperRight.y, 1e-3f);
    }
    // An empty fill must give no quad at all, not one of zero width.
    image.SetFillAmount(0.0f);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(ImageDrawingTest, RadialFillsCoverTheirShareOfTheRect) {
    Image &image = Make<Image>("Timer");
    image.type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    // Other amounts would break the area comparison: a quarter-turn sweep of 0.3 is 27 degrees and
    // covers 5000 * tan(27°), about 2548 of the 10000 units, not 3000.
    const Case cases[] = {{Image::FillMethod::Radial360, 2, true, 0.25f},
                          {Image::FillMethod::Radial360, 0, false, 0.625f},
                          {Image::FillMethod::Radial180, 0, true, 0.5f},
                          {Image::FillMethod::Radial90, 0, true, 1.0f},
                          {Image::FillMethod::Radial90, 3, false, 0.5f}};
    for (const Case &c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        // One radial fill may come as several quads or triangles, so their areas are summed.
        float area = 0.0f;
        for (const UiQuad &q : Quads())
            area += Area(q);
        // The sweep is an angle: on a square these amounts (whole eighths of the turn around the centre, a
        // symmetric half, the diagonal) cover the same share of the area.
        EXPECT_NEAR(area, 10000.0f * c.amount, 1.0f) << static_cast<int>(c.method) << " origin " << c.origin;
    }
    // A quarter clockwise from the top is the upper-right quarter.
    image.fillMethod = Image::FillMethod::Radial360;
    image.fillOrigin = 2;
    image.fillClockwise = true;
    image.SetFillAmount(0.25f);
    // The first case above measured 2500 units for these same settings; bounding the corners by
    // the centre (150, 150) then fixes which quarter it is.
    for (const UiQuad &q : Quads()) {
        for (const Vector2 &p : q.corners) {
            EXPECT_GE(p.x, 150.0f - 1e-3f);
            EXPECT_GE(p.y, 150.0f - 1e-3f);
        }
    }
}

TEST_F(ImageDrawingTest, PreservedAspectFitsTheSpriteInsideTheRect) {
    Image &image = Make<Image>("Flag");
    // The left half of a 4 x 1 texture is a 2:1 sprite.
    UseTexture("flag", 4, 1);
    image.sprite.texture = "UI/flag";
    image.sprite.uv = {0.0f, 0.0f, 0.5f, 1.0f};
    image.preserveAspect = true;
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // A 2:1 sprite in a 100 x 100 rect becomes 100 x 50, and the spare 50 units are split evenly:
    // y runs from 125 to 175.
    EXPECT_EQ(quads[0].corners[0], Vector2(100, 125));
    EXPECT_EQ(quads[0].corners[2], Vector2(200, 175));
    EXPECT_EQ(quads[0].uv[2], Vector2(0.5f, 1.0f));
}

TEST_F(ImageDrawingTest, SlicedImagesKeepTheirCornersAndStretchTheRest) {
    // A 40 x 20 texture with borders of 10 texels left and right and 5 below and above, over a 100 x 100 rect.
    UseTexture("button", 40, 20);
    Image &image = Make<Image>("Button");
    image.type = Image::Type::Sliced;
    image.sprite.texture = "UI/button";
    struct Case {
        const char *what;
        Vector2 size;
        Vector4 border;
        float perUnit;
        bool fillCenter;
        size_t quads;
        Vector2 lowerLeftCorner; // size of the lower-left corner's quad
        Vector2 lowerLeftUv;     // its upper-right texture coordinate
    };
    // Borders are left, bottom, right, top in texels: 10 of 40 and 5 of 20 both give a uv of 0.25.
    // On the 10 wide rect the side borders need 20, so each is halved to 5; the middle column
    // vanishes and 3 rows of 2 remain, with uv unchanged.
    const Case cases[] = {
        {"corners at texel size", {100, 100}, {10, 5, 10, 5}, 1.0f, true, 9, {10, 5}, {0.25f, 0.25f}},
        {"a frame without its centre", {100, 100}, {10, 5, 10, 5}, 1.0f, false, 8, {10, 5}, {0.25f, 0.25f}},
        {"two texels per unit halve the corners", {100, 100}, {10, 5, 10, 5}, 2.0f, true, 9, {5, 2.5f}, {0.25f, 0.25f}},
        {"borders wider than the rect shrink and meet",
         {10, 100},
         {10, 5, 10, 5},
         1.0f,
         true,
         6,
         {5, 5},
         {0.25f, 0.25f}},
        {"one-sided borders leave empty spans out", {100, 100}, {10, 0, 0, 0}, 1.0f, true, 2, {10, 100}, {0.25f, 1.0f}},
        {"bad borders count as none", {100, 100}, {-4, NAN, 0, 0}, 1.0f, true, 1, {100, 100}, {1.0f, 1.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.rectTransform().SetSizeDelta(c.size);
        image.sprite.border = c.border;
        image.pixelsPerUnitMultiplier = c.perUnit;
        image.fillCenter = c.fillCenter;
        auto quads = Quads();
        ASSERT_EQ(quads.size(), c.quads);
        // Together the parts tile the rect (less the centre of a frame) without overlap.
        float area = 0.0f;
        for (const UiQuad &q : quads)
            area += Area(q);
        // Counts each border twice, so it suits only equal opposite borders, as the frame case
        // has: (100 - 20) * (100 - 10) = 7200, leaving an area of 2800.
        float centre =
            c.fillCenter ? 0.0f : (c.size.x - 2 * c.border.x / c.perUnit) * (c.size.y - 2 * c.border.y / c.perUnit);
        EXPECT_NEAR(area, c.size.x * c.size.y - centre, 1e-2f);
        // Parts start at the lower left and end at the upper right. Sizes are taken relative to
        // this corner, so the check does not depend on where the resized rect lies.
        const UiQuad &corner = quads.front();
        EXPECT_NEAR(corner.corners[2].x - corner.corners[0].x, c.lowerLeftCorner.x, 1e-3f);
        EXPECT_NEAR(corner.corners[2].y - corner.corners[0].y, c.lowerLeftCorner.y, 1e-3f);
        EXPECT_EQ(corner.uv[0], Vector2(0.0f, 0.0f));
        EXPECT_NEAR(corner.uv[2].x, c.lowerLeftUv.x, 1e-5f);
        EXPECT_NEAR(corner.uv[2].y, c.lowerLeftUv.y, 1e-5f);
        // The last part reaches the rect's upper-right corner and the texture's.
        EXPECT_NEAR(quads.back().corners[2].x - corner.corners[0].x, c.size.x, 1e-3f);
        EXPECT_NEAR(quads.back().corners[2].y - corner.corners[0].y, c.size.y, 1e-3f);
        EXPECT_EQ(quads.back().uv[2], Vector2(1.0f, 1.0f));
    }
    // The centre part stretches the texture's centre: texels 10 to 30 across, 5 to 15 up.
    image.rectTransform().SetSizeDelta({100, 100});
    // The last case left a NaN border behind, so every field is set anew.
    image.sprite.border = {10, 5, 10, 5};
    image.pixelsPerUnitMultiplier = 1.0f;
    image.fillCenter = true;
    // Index 4 is the middle of nine parts. It is copied because the list is a temporary that dies
    // with this statement.
    const UiQuad centre = Quads()[4];
    EXPECT_NEAR(centre.corners[2].x - centre.corners[0].x, 80.0f, 1e-3f);
    EXPECT_NEAR(centre.corners[2].y - centre.corners[0].y, 90.0f, 1e-3f);
    EXPECT_NEAR(centre.uv[0].x, 0.25f, 1e-5f);
    EXPECT_NEAR(centre.uv[2].x, 0.75f, 1e-5f);
    EXPECT_NEAR(centre.uv[0].y, 0.25f, 1e-5f);
    EXPECT_NEAR(centre.uv[2].y, 0.75f, 1e-5f);
}

TEST_F(ImageDrawingTest, RawImagesShowRenderTexturesThroughTheirUvRect) {
    RawImage &view = Make<RawImage>("Tank view");
    auto target = std::make_shared<RenderTexture>(64, 64);
    // The reference wraps a live object, so no resource file is needed.
    view.texture = ImageDrawing::MakeTextureRef(target);
    // Position, then size: the right edge lies at 0.25 + 0.5 = 0.75.
    view.uvRect = {0.25f, 0.0f, 0.5f, 1.0f};
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, target);
    EXPECT_EQ(quads[0].uv[0], Vector2(0.25f, 0.0f));
    EXPECT_EQ(quads[0].uv[2], Vector2(0.75f, 1.0f));
    EXPECT_EQ(ImageDrawing::Resolve(view.texture), target);
    EXPECT_EQ(ImageDrawing::Resolve(TextureRef{}), nullptr);
}

} // namespace
} // namespace engine
