// Headless text layout: measuring, wrapping, alignment, overflow and best fit, in pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/text/TextShaper.h"

namespace engine {

/// Where lines sit across the box.
enum class HorizontalAlignment { Left, Center, Right };
/// Where the block of lines sits down the box.
enum class VerticalAlignment { Top, Middle, Bottom };
/// What a line longer than the box does: wrap onto further lines or run past the edge.
enum class HorizontalOverflow { Wrap, Overflow };
/// What lines below the box do: get dropped or run past the edge.
enum class VerticalOverflow { Truncate, Overflow };

/// How a text is set.
struct TextSettings {
    /// Em size in pixels.
    float fontSize = 14;
    /// Multiplier of the font's line height.
    float lineSpacing = 1;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    /// When on, the size is the largest whole size in [minSize, maxSize] whose lines fit the box.
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 40;
    /// Language tag passed to shaping and font choice.
    std::string language;
    /// Base direction of the paragraphs.
    TextDirection direction = TextDirection::Auto;

    bool operator==(const TextSettings &other) const = default;
};

/// A glyph placed in the box: pen position from the box's top-left corner, x right, y down.
struct PlacedGlyph {
    uint32_t glyphId = 0;
    int face = -1;
    /// Position of the glyph origin (on the baseline).
    float x = 0;
    float y = 0;
    /// First code point of the glyph's cluster in the decoded text.
    uint32_t cluster = 0;
};

/// One laid-out line.
struct TextLine {
    /// Glyphs in visual order.
    std::vector<PlacedGlyph> glyphs;
    /// Left edge of the line, from the box's left.
    float x = 0;
    /// Baseline, from the box's top (down).
    float baseline = 0;
    /// Sum of the advances (spaces at a wrap point excluded).
    float width = 0;
    /// Code point range [start, end) of the decoded text it shows.
    size_t start = 0;
    size_t end = 0;
};

/// The outcome of a layout.
struct TextBlock {
    /// The decoded text the lines' ranges refer to.
    std::u32string text;
    std::vector<TextLine> lines;
    /// Widest line.
    float width = 0;
    /// Height of the kept lines.
    float height = 0;
    /// The em size used (differs from the settings with best fit).
    float fontSize = 0;
    /// Distance between baselines at that size.
    float lineHeight = 0;
    /// True when lines were dropped because the box is too low.
    bool truncated = false;
};

/// Lays text out in a box without any window or renderer.
class TextLayout {
  public:
    explicit TextLayout(FontLibrary &fonts);

    /// Lays text out in a box of this size.
    TextBlock Layout(std::string_view utf8, const TextSettings &settings, float width, float height);
    /// Width of the widest line and height of all lines, without wrapping.
    glm::vec2 Measure(std::string_view utf8, float fontSize, const std::string &language = {});
    /// The width the text wants: its widest line unwrapped.
    float PreferredWidth(std::string_view utf8, const TextSettings &settings);
    /// The height the text wants when wrapped in this width.
    float PreferredHeight(std::string_view utf8, const TextSettings &settings, float width);
    /// Baseline-to-baseline distance for these settings.
    float LineHeight(const TextSettings &settings);
    /// The shaper, for callers that need glyphs without layout.
    TextShaper &Shaper() { return shaper_; }

  private:
    struct Break {
        size_t start;
        size_t end;
    };
    std::vector<Break> BreakLines(const AnalysedText &text, const ShapeOptions &options, bool wrap, float width);
    float LineHeightAt(const TextSettings &settings, float size);
    TextBlock LayoutAtSize(const AnalysedText &text, const TextSettings &settings, float size, float width,
                           float height);

    FontLibrary &fonts_;
    TextShaper shaper_;
};

} // namespace engine
