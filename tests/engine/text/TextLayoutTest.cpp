/*
 * Lays text out with real installed fonts and checks measuring, wrapping, alignment, overflow and
 * best fit. Expected positions are mostly worked out from Measure and LineHeight instead of being
 * written as pixel values, so the tests compare the layout with itself and depend less on the
 * exact font. The fixture's Wrap and LineTexts turn a block back into one string per line.
 */
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include "SharedFonts.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

class TextLayoutTest : public testing::Test {
  protected:
    TextLayout layout{SharedFonts()};

    // start and end count code points in the block's UTF-32 text, with end excluded. The slice is
    // therefore taken before encoding to UTF-8, where one character may fill several bytes.
    static std::string LineText(const TextBlock &block, const TextLine &line) {
        return EncodeUtf8(std::u32string_view(block.text).substr(line.start, line.end - line.start));
    }
    static std::vector<std::string> LineTexts(const TextBlock &block) {
        std::vector<std::string> texts;
        for (const TextLine &line : block.lines)
            texts.push_back(LineText(block, line));
        return texts;
    }
    // The box height is 0, so vertical overflow must be allowed or lines could be dropped for want
    // of room.
    TextBlock Wrap(const std::string &text, float size, float width, const std::string &language = {}) {
        TextSettings settings;
        settings.fontSize = size;
        settings.language = language;
        settings.verticalOverflow = VerticalOverflow::Overflow;
        return layout.Layout(text, settings, width, 0);
    }
};

struct Sample {
    const char *language;
    const char *text;
};

const Sample kLanguages[] = {
    {"en", "Hunting season"}, {"de", "Größe und Straße"}, {"ko", "사냥 시즌"},   {"zh", "狩猎季节"},
    {"ja", "狩猟シーズン"},   {"ar", "موسم الصيد"},       {"pt", "Ação e caça"}, {"ru", "Охотничий сезон"},
};

TEST_F(TextLayoutTest, EveryGameLanguageMeasuresWithRealGlyphs) {
    for (const Sample &sample : kLanguages) {
        const glm::vec2 size = layout.Measure(sample.text, 24, sample.language);
        EXPECT_GT(size.x, 24) << sample.language;
        // The braces fill the settings in member order, so a member added or moved in that struct
        // also has to be followed here.
        EXPECT_NEAR(size.y, layout.LineHeight({24, 1, {}, {}, {}, {}, false, 10, 40, sample.language}), 0.01f);
        const ShapedLine line = layout.Shaper().Shape(sample.text, {24, sample.language, TextDirection::Auto});
        for (const ShapedGlyph &glyph : line.glyphs) {
            // Glyph 0 is the font's own mark for a character it does not have.
            EXPECT_NE(glyph.glyphId, 0u) << sample.language << " has a missing glyph at " << glyph.cluster;
        }
    }
}

TEST_F(TextLayoutTest, CjkCharactersAdvanceAboutOneEm) {
    // Han and kana are exactly one em; Hangul syllables are a little narrower.
    constexpr float kTolerance = 0.1f * 32;
    const Sample samples[] = {{"zh", "你好世界"}, {"ja", "こんにちは"}, {"ko", "안녕하세요"}};
    for (const Sample &sample : samples) {
        const ShapedLine line = layout.Shaper().Shape(sample.text, {32, sample.language, TextDirection::Auto});
        ASSERT_FALSE(line.glyphs.empty());
        for (const ShapedGlyph &glyph : line.glyphs)
            EXPECT_NEAR(glyph.advance, 32, kTolerance) << sample.language;
        const glm::vec2 size = layout.Measure(sample.text, 32, sample.language);
        EXPECT_NEAR(size.x, line.width, 0.01f) << sample.language;
        // Each sample has at most five characters, so five times the tolerance of 3.2 for one
        // character, 16 in all, covers the whole line.
        EXPECT_NEAR(size.x, 32 * static_cast<float>(line.glyphs.size()), kTolerance * 5) << sample.language;
        EXPECT_GT(size.y, 32);
    }
}

TEST_F(TextLayoutTest, WordsMeasureAsTheSumOfTheirParts) {
    const char *pairs[][2] = {{"Größe", "Straße"}, {"Привет", "мир"}, {"Ação", "caça"}};
    const float space = layout.Measure(" ", 20).x;
    EXPECT_GT(space, 0);
    for (const auto &pair : pairs) {
        const std::string both = std::string(pair[0]) + " " + pair[1];
        EXPECT_NEAR(layout.Measure(both, 20).x, layout.Measure(pair[0], 20).x + space + layout.Measure(pair[1], 20).x,
                    0.5f)
            << both;
        // Doubling the size must double the width, which would fail if advances were rounded to
        // whole pixels.
        EXPECT_NEAR(layout.Measure(both, 40).x, 2 * layout.Measure(both, 20).x, 0.05f) << both;
    }
}

// Greedy filling means that no line is too wide and that each could not have taken the first word
// of the next.
TEST_F(TextLayoutTest, WrapsAtSpacesFillingEachLineGreedily) {
    const Sample samples[] = {
        {"en", "the quick brown fox jumps over the lazy dog"},
        {"ru", "съешь же ещё этих мягких французских булок"},
        {"ar", "هذا نص عربي طويل يلتف على عدة أسطر"},
    };
    for (const Sample &sample : samples) {
        // The English phrase sets the width for all three samples, so the other scripts wrap
        // wherever their own words happen to fall.
        const float width = layout.Measure("the quick brown", 20).x;
        const TextBlock block = Wrap(sample.text, 20, width, sample.language);
        ASSERT_GT(block.lines.size(), 1u) << sample.language;
        std::string joined;
        const std::vector<std::string> texts = LineTexts(block);
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_LE(block.lines[i].width, width + 0.01f) << sample.language << ": " << texts[i];
            // The space at a break belongs to neither line. front() and back() need at least one
            // character, which holds because the samples contain no empty lines.
            EXPECT_NE(texts[i].front(), ' ');
            EXPECT_NE(texts[i].back(), ' ');
            if (i + 1 < texts.size()) {
                // The next line's first word would not have fitted.
                const std::string next = texts[i + 1].substr(0, texts[i + 1].find(' '));
                // When the next line is a single word, find returns npos and substr takes the
                // whole line.
                EXPECT_GT(layout.Measure(texts[i] + " " + next, 20).x, width) << sample.language << ": " << texts[i];
            }
            // Puts one space back at each break, so the comparison below proves that no character
            // was lost, repeated or moved.
            joined += (i ? " " : "") + texts[i];
        }
        EXPECT_EQ(joined, sample.text);
    }
}

TEST_F(TextLayoutTest, WrapsChineseBetweenCharactersKeepingClosingMarksOff) {
    // Four characters of 20 take 80 of the 85 available, and a fifth would need 100. In the second
    // text the fifth is the full stop, so only three characters stay on the first line.
    EXPECT_EQ(LineTexts(Wrap("你好世界你好世界", 20, 85, "zh")), (std::vector<std::string>{"你好世界", "你好世界"}));
    // A full stop never starts a line, so the character before it moves down with it.
    EXPECT_EQ(LineTexts(Wrap("你好世界。你好", 20, 85, "zh")), (std::vector<std::string>{"你好世", "界。你好"}));
    // A word longer than the box breaks where it must rather than overflowing.
    const TextBlock word = Wrap("Unbreakable", 20, 40);
    EXPECT_GT(word.lines.size(), 1u);
    for (const TextLine &line : word.lines)
        EXPECT_LE(line.width, 40.01f);
}

TEST_F(TextLayoutTest, LineFeedsStartNewLinesAndKeepEmptyOnes) {
    // The carriage return and line feed together make one break, and the second line feed makes
    // the empty line. Neither character may remain in a line's text.
    const TextBlock block = Wrap("one\r\n\ntwo", 20, 500);
    EXPECT_EQ(LineTexts(block), (std::vector<std::string>{"one", "", "two"}));
    // The empty line takes up as much height as the others.
    EXPECT_NEAR(block.height, 3 * block.lineHeight, 0.01f);
    EXPECT_NEAR(block.lines[2].baseline - block.lines[0].baseline, 2 * block.lineHeight, 0.01f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLinesInTheBox) {
    TextSettings settings;
    settings.fontSize = 20;
    const float width = layout.Measure("Hi", 20).x;
    const float lineHeight = layout.LineHeight(settings);
    // With these settings the text sits at the top of the box, so its first baseline is the
    // distance from the top of a line to the baseline.
    const float ascent = layout.Layout("Hi", settings, 200, 100).lines[0].baseline;
    EXPECT_GT(ascent, 10);
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        float x;
        float baseline;
    };
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, 0, ascent},
        {HorizontalAlignment::Center, VerticalAlignment::Middle, (200 - width) / 2, (100 - lineHeight) / 2 + ascent},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, 200 - width, 100 - lineHeight + ascent},
    };
    for (const Case &c : cases) {
        settings.horizontal = c.horizontal;
        settings.vertical = c.vertical;
        const TextBlock block = layout.Layout("Hi", settings, 200, 100);
        ASSERT_EQ(block.lines.size(), 1u);
        EXPECT_NEAR(block.lines[0].x, c.x, 0.01f);
        // Glyph positions already include the line's offset, so a caller must not add it again.
        EXPECT_NEAR(block.lines[0].glyphs[0].x, c.x, 0.01f);
        EXPECT_NEAR(block.lines[0].baseline, c.baseline, 0.01f);
    }
}

TEST_F(TextLayoutTest, OverflowSettingsDecideWhatLeavesTheBox) {
    TextSettings settings;
    settings.fontSize = 20;
    const float lineHeight = layout.LineHeight(settings);
    // The extra 1 keeps rounding from costing the second line, yet it is far too little for a
    // third.
    const TextBlock truncated = layout.Layout("a\nb\nc", settings, 100, 2 * lineHeight + 1);
    EXPECT_EQ(truncated.lines.size(), 2u);
    EXPECT_TRUE(truncated.truncated);
    settings.verticalOverflow = VerticalOverflow::Overflow;
    EXPECT_EQ(layout.Layout("a\nb\nc", settings, 100, 2 * lineHeight + 1).lines.size(), 3u);
    // Vertical overflow is still on from above. Letting the width overflow turns wrapping off, so
    // the four words stay on one line wider than the box.
    settings.horizontalOverflow = HorizontalOverflow::Overflow;
    const TextBlock wide = layout.Layout("the quick brown fox", settings, 30, 100);
    EXPECT_EQ(wide.lines.size(), 1u);
    EXPECT_GT(wide.width, 30);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    TextSettings settings;
    settings.bestFit = true;
    settings.minSize = 8;
    settings.maxSize = 60;
    const TextBlock block = layout.Layout("Hello world again", settings, 100, 60);
    ASSERT_GE(block.fontSize, 8);
    // Staying below the maximum shows that the box, not maxSize, set the limit. Otherwise the
    // check one size up would say nothing.
    ASSERT_LT(block.fontSize, 60);
    // Lays the text out again at a fixed size with vertical overflow on, so that b.height counts
    // all lines instead of only those that fit. The 0.01 absorbs rounding.
    auto fits = [&](float size) {
        TextSettings fixed;
        fixed.fontSize = size;
        fixed.verticalOverflow = VerticalOverflow::Overflow;
        const TextBlock b = layout.Layout("Hello world again", fixed, 100, 60);
        return b.height <= 60.01f && b.width <= 100.01f;
    };
    EXPECT_TRUE(fits(block.fontSize));
    // One size up must fail, so the chosen size is less than one unit below the largest that fits.
    EXPECT_FALSE(fits(block.fontSize + 1));
    EXPECT_FALSE(block.truncated);
}

TEST_F(TextLayoutTest, PreferredSizesFollowTheWidth) {
    TextSettings settings;
    settings.fontSize = 20;
    const char *text = "A rather long label for a layout group";
    EXPECT_NEAR(layout.PreferredWidth(text, settings), layout.Measure(text, 20).x, 0.01f);
    const float lineHeight = layout.LineHeight(settings);
    // A width of 10000 leaves the label on one line. At 100 it wraps onto at least three, which
    // the last check sees as more than two line heights.
    EXPECT_NEAR(layout.PreferredHeight(text, settings, 10000), lineHeight, 0.01f);
    EXPECT_GT(layout.PreferredHeight(text, settings, 100), 2 * lineHeight);
}

} // namespace
} // namespace engine
