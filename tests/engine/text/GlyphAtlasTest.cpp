/*
 * Shapes text, requests each glyph from a GlyphAtlas and checks the rectangles and pixels behind
 * the entries. The first request draws a glyph, and a repeat returns the same entry without
 * changing the version.
 */
#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include "SharedFonts.h"
#include "engine/core/Debug.h"
#include "engine/text/TextShaper.h"

namespace engine {
namespace {

// Edges that only touch do not count: a glyph at x 0 with width 5 and one at x 5 are apart, since
// 5 < 5 is false.
bool Overlap(const AtlasGlyph &a, const AtlasGlyph &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(GlyphAtlas, DrawsEachGlyphOnceIntoItsOwnPlace) {
    GlyphAtlas atlas(SharedFonts(), 256, 64);
    TextShaper shaper(SharedFonts());
    const ShapedLine line = shaper.Shape("Wild shot 你好 بيت Жж", {24, "", TextDirection::Auto});
    std::vector<const AtlasGlyph *> drawn;
    for (const ShapedGlyph &g : line.glyphs) {
        const AtlasGlyph *glyph = atlas.Glyph(g.face, g.glyphId, 24);
        ASSERT_NE(glyph, nullptr);
        // A space has an entry but no pixels, so the ink check would fail on it.
        if (glyph->width == 0)
            continue;
        int ink = 0;
        for (int y = 0; y < glyph->height; ++y) {
            for (int x = 0; x < glyph->width; ++x)
                ink += atlas.Pixels()[(glyph->y + y) * atlas.Width() + glyph->x + x];
        }
        EXPECT_GT(ink, 0) << "glyph " << g.glyphId << " drew nothing";
        EXPECT_LE(glyph->x + glyph->width, atlas.Width());
        EXPECT_LE(glyph->y + glyph->height, atlas.Height());
        drawn.push_back(glyph);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            // Repeated letters share one entry, and an entry always overlaps itself.
            if (drawn[i] != drawn[j]) {
                EXPECT_FALSE(Overlap(*drawn[i], *drawn[j]));
            }
        }
    }
    const uint64_t version = atlas.Version();
    // The first letter has ink, so it is also the first in drawn.
    EXPECT_EQ(atlas.Glyph(line.glyphs[0].face, line.glyphs[0].glyphId, 24), drawn[0]);
    EXPECT_EQ(atlas.Version(), version);
    EXPECT_EQ(atlas.Pixels().size(), static_cast<size_t>(atlas.Width() * atlas.Height()));
}

TEST(GlyphAtlas, GrowsToItsLimitThenReportsFullOnce) {
    // Starts 32 high and may grow to 64, too little for 26 letters at size 30.
    GlyphAtlas atlas(SharedFonts(), 64, 32, 64);
    TextShaper shaper(SharedFonts());
    const ShapedLine line = shaper.Shape("ABCDEFGHIJKLMNOPQRSTUVWXYZ", {30, "", TextDirection::Auto});
    LogCapture log;
    int missing = 0;
    for (const ShapedGlyph &g : line.glyphs)
        missing += atlas.Glyph(g.face, g.glyphId, 30) == nullptr;
    EXPECT_EQ(atlas.Height(), 64);
    EXPECT_GT(missing, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsPart("Glyph atlas is full at 64x64"));
    // Clearing returns to the starting height and makes room again, even for the last letter.
    atlas.Clear();
    EXPECT_EQ(atlas.Height(), 32);
    EXPECT_NE(atlas.Glyph(line.glyphs.back().face, line.glyphs.back().glyphId, 30), nullptr);
    EXPECT_EQ(atlas.Glyph(-1, 1, 30), nullptr);
    EXPECT_EQ(atlas.Glyph(line.glyphs[0].face, 1, 0), nullptr);
}

} // namespace
} // namespace engine
