/*
 * Shapes short Latin, Arabic, Chinese and Korean strings and checks the glyphs that come back:
 * their order, fonts, joined forms and widths. The fixture's shaper works on the shared font set,
 * and tests that need another direction or size copy its 32-pixel options first. Glyph order is
 * checked through clusters, which tie a glyph on screen to the character it came from.
 */
#include "engine/text/TextShaper.h"

#include <gtest/gtest.h>

#include "SharedFonts.h"

namespace engine {
namespace {

// Clusters count characters, not bytes: three Arabic letters of two UTF-8 bytes each give 2, 1, 0
// rather than 4, 2, 0.
std::vector<uint32_t> Clusters(const ShapedLine &line) {
    std::vector<uint32_t> clusters;
    for (const ShapedGlyph &glyph : line.glyphs)
        clusters.push_back(glyph.cluster);
    return clusters;
}

class TextShaperTest : public testing::Test {
  protected:
    TextShaper shaper{SharedFonts()};
    ShapeOptions options{32, "", TextDirection::Auto};
};

TEST_F(TextShaperTest, ArabicReadsRightToLeftAndJoins) {
    // Beh, yeh, teh: initial, medial and final forms once joined.
    const ShapedLine word = shaper.Shape("بيت", options);
    ASSERT_EQ(word.glyphs.size(), 3u);
    EXPECT_EQ(Clusters(word), (std::vector<uint32_t>{2, 1, 0}));
    const char *letters[] = {"ب", "ي", "ت"};
    for (int i = 0; i < 3; ++i) {
        // Glyphs are stored in visual order from the left, so letter i sits at 2 - i: beh, the
        // first letter, is the last glyph.
        const ShapedGlyph &joined = word.glyphs[2 - i];
        const ShapedLine alone = shaper.Shape(letters[i], options);
        ASSERT_EQ(alone.glyphs.size(), 1u);
        EXPECT_TRUE(joined.rightToLeft);
        EXPECT_NE(joined.glyphId, 0u);
        EXPECT_NE(joined.glyphId, alone.glyphs[0].glyphId) << "letter " << i << " kept its isolated form";
        EXPECT_EQ(SharedFonts().Face(joined.face)->Family(), "Noto Naskh Arabic");
    }
    EXPECT_GT(word.width, 0);
}

TEST_F(TextShaperTest, MixedDirectionsFollowTheParagraph) {
    struct Case {
        const char *text;
        TextDirection direction;
        std::vector<uint32_t> visual;
    };
    const Case cases[] = {
        // A left-to-right paragraph keeps the Latin first and reverses only the Arabic word.
        {"Hi بيت", TextDirection::Auto, {0, 1, 2, 5, 4, 3}},
        // An Arabic paragraph puts its first word at the right; the number inside reads left to right.
        {"بيت 42", TextDirection::Auto, {4, 5, 3, 2, 1, 0}},
        // Forcing right to left moves the Latin word to the right edge.
        {"ab بيت", TextDirection::RightToLeft, {5, 4, 3, 2, 0, 1}},
    };
    for (const Case &c : cases) {
        ShapeOptions forced = options;
        forced.direction = c.direction;
        EXPECT_EQ(Clusters(shaper.Shape(c.text, forced)), c.visual) << c.text;
    }
}

TEST_F(TextShaperTest, MixedScriptsShapeWithTheirOwnFonts) {
    const ShapedLine line = shaper.Shape("A你ب한", options);
    ASSERT_EQ(line.glyphs.size(), 4u);
    std::vector<std::string> families;
    for (const ShapedGlyph &glyph : line.glyphs) {
        EXPECT_NE(glyph.glyphId, 0u);
        families.push_back(SharedFonts().Face(glyph.face)->Family());
    }
    EXPECT_EQ(families,
              (std::vector<std::string>{"Noto Sans", "Noto Sans CJK SC", "Noto Naskh Arabic", "Noto Sans CJK KR"}));
}

TEST_F(TextShaperTest, AdvancesSumToTheLineWidthAndScaleWithSize) {
    const AnalysedText text = shaper.Analyse("Straße", options);
    // "Straße" takes seven bytes in UTF-8, yet six advances are expected, one per character.
    const std::vector<float> advances = shaper.Advances(text, 0, text.text.size(), options);
    ASSERT_EQ(advances.size(), 6u);
    float sum = 0;
    for (float a : advances)
        sum += a;
    const float width = shaper.ShapeRange(text, 0, text.text.size(), options).width;
    EXPECT_NEAR(sum, width, 0.01f);
    ShapeOptions twice = options;
    twice.pixelSize = 64;
    // Going from 32 to 64 pixels must double the width within 0.01, which leaves little room for
    // rounding advances to whole pixels.
    EXPECT_NEAR(shaper.Shape("Straße", twice).width, 2 * width, 0.01f);
}

TEST_F(TextShaperTest, BrokenUtf8ShapesAsReplacementCharacters) {
    // The literal is split because a hex escape takes in as many hex digits as follow, so "\xFFb"
    // would be read as one oversized escape.
    const ShapedLine line = shaper.Shape("a\xFF"
                                         "b",
                                         options);
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_EQ(Clusters(line), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(shaper.Shape("", options).glyphs.empty());
}

} // namespace
} // namespace engine
