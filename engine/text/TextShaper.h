// Turns text into positioned glyphs: bidirectional order, script runs, font fallback and shaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontLibrary.h"

struct hb_buffer_t;

namespace engine {

/// Reading direction of a paragraph; Auto takes it from the first strong letter.
enum class TextDirection { Auto, LeftToRight, RightToLeft };

/// What shaping needs besides the text.
struct ShapeOptions {
    /// Glyph size in pixels (the em size).
    float pixelSize = 16;
    /// Language tag ("zh", "ja", "ko", "ar", ...): picks the CJK font for Han and language-specific forms.
    std::string language;
    /// Base direction of every paragraph.
    TextDirection direction = TextDirection::Auto;
};

/// One shaped glyph; advances and offsets in pixels, y up.
struct ShapedGlyph {
    /// Glyph index inside its face (0 is the missing-glyph box).
    uint32_t glyphId = 0;
    /// Face id in the font library.
    int face = -1;
    /// Horizontal pen advance.
    float advance = 0;
    /// Offset of the glyph from the pen position.
    float xOffset = 0;
    float yOffset = 0;
    /// Index of the first code point of the glyph's cluster in the decoded text.
    uint32_t cluster = 0;
    /// True when the glyph belongs to a right-to-left run.
    bool rightToLeft = false;
};

/// A shaped stretch of text: glyphs in visual order (left to right on screen).
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    /// Sum of the advances.
    float width = 0;
    /// Code point range [start, end) of the decoded text it shows.
    size_t start = 0;
    size_t end = 0;
};

/// A paragraph of analysed text: a range ended by a line feed or the text's end.
struct TextParagraph {
    size_t start = 0;
    size_t end = 0;
    /// Embedding level of the paragraph (0 left to right, 1 right to left).
    uint8_t baseLevel = 0;
};

/// Text decoded and analysed once, then shaped in ranges (lines) as layout needs.
struct AnalysedText {
    /// The decoded code points; carriage returns are dropped.
    std::u32string text;
    /// Bidirectional embedding level of each code point.
    std::vector<uint8_t> levels;
    /// Resolved script of each code point (a HarfBuzz script tag).
    std::vector<uint32_t> scripts;
    /// Face id chosen for each code point.
    std::vector<int> faces;
    /// Paragraphs in order; line feeds lie between them.
    std::vector<TextParagraph> paragraphs;
};

/// Shapes text with HarfBuzz after FriBidi has ordered it; keeps one reusable buffer.
class TextShaper {
  public:
    explicit TextShaper(FontLibrary &fonts);
    ~TextShaper();
    TextShaper(const TextShaper &) = delete;
    TextShaper &operator=(const TextShaper &) = delete;

    /// Shapes UTF-8 text as one line (line feeds only split bidirectional paragraphs).
    ShapedLine Shape(std::string_view utf8, const ShapeOptions &options);
    /// Decodes and analyses text: paragraphs, embedding levels, scripts and faces.
    AnalysedText Analyse(std::string_view utf8, const ShapeOptions &options);
    /// Shapes the code points [start, end) as one line in visual order; line feeds inside are skipped.
    ShapedLine ShapeRange(const AnalysedText &text, size_t start, size_t end, const ShapeOptions &options);
    /// Advance of each code point in logical order (a cluster's advance sits on its first code point).
    std::vector<float> Advances(const AnalysedText &text, size_t start, size_t end, const ShapeOptions &options);
    /// The font library the shaper draws faces from.
    FontLibrary &Fonts() { return fonts_; }

  private:
    void ShapeRun(const AnalysedText &text, size_t start, size_t end, uint8_t level, const ShapeOptions &options,
                  std::vector<ShapedGlyph> &out);
    void ShapeParagraphPart(const AnalysedText &text, const TextParagraph &paragraph, size_t start, size_t end,
                            const ShapeOptions &options, std::vector<ShapedGlyph> &out);

    FontLibrary &fonts_;
    hb_buffer_t *buffer_ = nullptr;
};

} // namespace engine
