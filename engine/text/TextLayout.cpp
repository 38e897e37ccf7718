/*
 * Turns UTF-8 text into lines of placed glyphs inside a box. The text is analysed once by the
 * shaper; each layout at a given size then breaks the paragraphs into lines by their advances,
 * drops lines that do not fit if asked, and shapes every kept line again to place its glyphs. Best
 * fit repeats that layout at several whole sizes before the final one. The measuring methods run
 * the same path with wrapping, truncation or best fit switched off, so their results agree with a
 * real layout under those settings.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

// Absorbs float rounding, so a line or block exactly as large as the box still counts as fitting.
constexpr float kFitSlack = 0.01f;
// Used only when no font at all could be opened, so layout still gives sane boxes.
constexpr float kFallbackLineHeight = 1.2f;
constexpr float kFallbackAscent = 0.9f;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing marks and small kana never start a line; opening marks never end one.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view marks =
        U"、。，．：；？！）」』】〉》〕〗〙〛ー々〻ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ・…‥"
        U"！），．：；？］｝｣､｡,.!?;:)]}%";
    return marks.find(c) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view marks = U"（「『【〈《〔〖〘〚（［｛｢([{";
    return marks.find(c) != std::u32string_view::npos;
}

// Decides whether a line may end between two neighbours. A break never comes before a space, so in
// a run of spaces the chance falls after the last one. Otherwise a space or zero-width space
// allows it, and next to a CJK character it is allowed unless the mark rules forbid it.
bool CanBreakAfter(char32_t c, char32_t next) {
    if (IsSpace(next))
        return false;
    if (IsSpace(c) || c == U'\u200B')
        return true;
    return (IsCjk(c) || IsCjk(next)) && !NoBreakBefore(next) && !NoBreakAfter(c);
}

FontGroup GroupForLanguage(const std::string &language) {
    if (language.starts_with("ar"))
        return FontGroup::Arabic;
    if (language.starts_with("zh"))
        return FontGroup::Chinese;
    if (language.starts_with("ja"))
        return FontGroup::Japanese;
    if (language.starts_with("ko"))
        return FontGroup::Korean;
    return FontGroup::Latin;
}

} // namespace

TextLayout::TextLayout(FontLibrary &fonts) : fonts_(fonts), shaper_(fonts) {}

// Fills lines greedily, going back to the last break point when a visible character crosses the
// edge. With 10 px per code point and a width of 50, "aaa bbb" crosses at index 5 (60 px), goes
// back to 4 and gives [0, 3) and [4, 7), the space being trimmed.
std::vector<TextLayout::Break> TextLayout::BreakLines(const AnalysedText &text, const ShapeOptions &options, bool wrap,
                                                      float width) {
    std::vector<Break> lines;
    const std::u32string &s = text.text;
    // Spaces at a wrap point are dropped from the line; a paragraph's own trailing spaces are kept.
    auto emit = [&](size_t start, size_t end, bool wrapped = false) {
        while (wrapped && end > start && IsSpace(s[end - 1]))
            --end;
        lines.push_back({start, end});
    };
    for (const TextParagraph &paragraph : text.paragraphs) {
        // An empty paragraph still gives a line, so two newlines in a row leave a blank one.
        if (!wrap || paragraph.start == paragraph.end) {
            emit(paragraph.start, paragraph.end);
            continue;
        }
        // These widths come from shaping the paragraph unbroken; the final line widths come from
        // shaping each line by itself.
        const std::vector<float> advances = shaper_.Advances(text, paragraph.start, paragraph.end, options);
        // prefix[k] is the width of the paragraph's first k code points.
        std::vector<float> prefix(advances.size() + 1, 0.0f);
        for (size_t k = 0; k < advances.size(); ++k)
            prefix[k + 1] = prefix[k] + advances[k];
        auto widthOf = [&](size_t from, size_t to) {
            return prefix[to - paragraph.start] - prefix[from - paragraph.start];
        };

        size_t start = paragraph.start;
        size_t lastBreak = start;
        for (size_t i = paragraph.start; i < paragraph.end; ++i) {
            // Spaces hang past the edge; only visible characters push a line over.
            while (!IsSpace(s[i]) && i > start && widthOf(start, i + 1) > width + kFitSlack) {
                // With no break point since the line's start, the word is cut before this
                // character. The loop then tests again, because the text carried over can itself
                // be too wide; i > start keeps at least one character on the line.
                const size_t next = lastBreak > start ? lastBreak : i;
                emit(start, next, true);
                start = next;
                lastBreak = start;
            }
            // Noted after the width test, so a break behind this character only serves the ones
            // that follow it.
            if (i + 1 < paragraph.end && CanBreakAfter(s[i], s[i + 1]))
                lastBreak = i + 1;
        }
        emit(start, paragraph.end);
    }
    return lines;
}

TextBlock TextLayout::LayoutAtSize(const AnalysedText &text, const TextSettings &settings, float size, float width,
                                   float height) {
    const ShapeOptions options{size, settings.language, settings.direction};
    TextBlock block;
    block.fontSize = size;
    // One face's metrics serve the whole block, so baselines stay evenly spaced even where
    // fallback faces draw some glyphs.
    const FontFace *face = fonts_.Face(fonts_.PrimaryFace(GroupForLanguage(settings.language)));
    const float ascent = face ? face->Ascent(size) : size * kFallbackAscent;
    block.lineHeight = LineHeightAt(settings, size);

    const auto breaks = BreakLines(text, options, settings.horizontalOverflow == HorizontalOverflow::Wrap, width);
    size_t kept = breaks.size();
    if (settings.verticalOverflow == VerticalOverflow::Truncate && block.lineHeight > 0) {
        // A height of 50 with lines of 16 keeps 3. The clamp to zero matters because a negative
        // float has no valid conversion to size_t.
        const auto fitting = static_cast<size_t>(std::max(0.0f, std::floor((height + kFitSlack) / block.lineHeight)));
        if (fitting < kept) {
            kept = fitting;
            block.truncated = true;
        }
    }
    block.height = static_cast<float>(kept) * block.lineHeight;
    // A block taller than the box gets a negative top unless aligned to the top: 60 in a box of 40
    // starts at -10 when centred.
    float top = 0;
    if (settings.vertical == VerticalAlignment::Middle)
        top = (height - block.height) * 0.5f;
    if (settings.vertical == VerticalAlignment::Bottom)
        top = height - block.height;

    for (size_t i = 0; i < kept; ++i) {
        const ShapedLine shaped = shaper_.ShapeRange(text, breaks[i].start, breaks[i].end, options);
        TextLine line;
        line.start = breaks[i].start;
        line.end = breaks[i].end;
        line.width = shaped.width;
        if (settings.horizontal == HorizontalAlignment::Center)
            line.x = (width - line.width) * 0.5f;
        if (settings.horizontal == HorizontalAlignment::Right)
            line.x = width - line.width;
        line.baseline = top + ascent + static_cast<float>(i) * block.lineHeight;
        float pen = line.x;
        line.glyphs.reserve(shaped.glyphs.size());
        for (const ShapedGlyph &glyph : shaped.glyphs) {
            // Shaping offsets count upwards while the box counts downwards, hence the subtraction
            // for y.
            line.glyphs.push_back(
                {glyph.glyphId, glyph.face, pen + glyph.xOffset, line.baseline - glyph.yOffset, glyph.cluster});
            pen += glyph.advance;
        }
        block.width = std::max(block.width, line.width);
        block.lines.push_back(std::move(line));
    }
    return block;
}

TextBlock TextLayout::Layout(std::string_view utf8, const TextSettings &settings, float width, float height) {
    const ShapeOptions options{settings.fontSize, settings.language, settings.direction};
    // Levels, scripts and faces do not depend on the size, so one analysis serves every trial
    // below.
    AnalysedText text = shaper_.Analyse(utf8, options);
    // A negative size from a broken field lays out like an empty one.
    float size = std::max(settings.fontSize, 0.0f);
    if (settings.bestFit) {
        // Rounding inwards keeps the whole sizes within the limits, given in either order: 10.5 to
        // 20.7 searches 11 to 20.
        int low = static_cast<int>(std::ceil(std::min(settings.minSize, settings.maxSize)));
        int high = static_cast<int>(std::floor(std::max(settings.minSize, settings.maxSize)));
        low = std::max(low, 1);
        high = std::max(high, low);
        TextSettings fitting = settings;
        // Truncation would drop the lines that do not fit, and a trial would then seem to fit in
        // height.
        fitting.verticalOverflow = VerticalOverflow::Overflow;
        auto fits = [&](int candidate) {
            const TextBlock trial = LayoutAtSize(text, fitting, static_cast<float>(candidate), width, height);
            return trial.height <= height + kFitSlack && trial.width <= width + kFitSlack;
        };
        // The smallest size is the answer when nothing fits.
        size = static_cast<float>(low);
        // Binary search, which relies on smaller sizes fitting whenever a larger one does: 10 to
        // 40 tries 25 first, then 33 if that fits.
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            if (fits(middle)) {
                size = static_cast<float>(middle);
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    TextBlock block = LayoutAtSize(text, settings, size, width, height);
    // Moved only now, since the layouts above still read the text.
    block.text = std::move(text.text);
    return block;
}

glm::vec2 TextLayout::Measure(std::string_view utf8, float fontSize, const std::string &language) {
    TextSettings settings;
    settings.fontSize = fontSize;
    settings.language = language;
    settings.horizontalOverflow = HorizontalOverflow::Overflow;
    settings.verticalOverflow = VerticalOverflow::Overflow;
    // The zero box does not affect the result, as nothing wraps or is truncated.
    const TextBlock block = Layout(utf8, settings, 0, 0);
    return {block.width, block.height};
}

float TextLayout::PreferredWidth(std::string_view utf8, const TextSettings &settings) {
    TextSettings unwrapped = settings;
    // Best fit would choose a size for the zero box passed below; without it the text is measured
    // at fontSize.
    unwrapped.bestFit = false;
    unwrapped.horizontalOverflow = HorizontalOverflow::Overflow;
    unwrapped.verticalOverflow = VerticalOverflow::Overflow;
    return Layout(utf8, unwrapped, 0, 0).width;
}

// Horizontal overflow stays as the caller set it, so the width only matters when wrapping is on.
float TextLayout::PreferredHeight(std::string_view utf8, const TextSettings &settings, float width) {
    TextSettings wrapped = settings;
    wrapped.bestFit = false;
    wrapped.verticalOverflow = VerticalOverflow::Overflow;
    return Layout(utf8, wrapped, width, 0).height;
}

float TextLayout::LineHeight(const TextSettings &settings) { return LineHeightAt(settings, settings.fontSize); }

float TextLayout::LineHeightAt(const TextSettings &settings, float size) {
    const FontFace *face = fonts_.Face(fonts_.PrimaryFace(GroupForLanguage(settings.language)));
    return (face ? face->LineHeight(size) : size * kFallbackLineHeight) * settings.lineSpacing;
}

} // namespace engine
