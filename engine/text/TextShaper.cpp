/*
 * Turns UTF-8 text into glyphs with advances and offsets, in visual order. Analyse decodes the
 * text and assigns levels, scripts and faces per code point; ShapeRange can then shape any part of
 * that result, so lines can be broken without repeating the analysis. Each range is cut into runs
 * of equal level, face and script, the runs are put in visual order, and HarfBuzz shapes them one
 * by one. Clusters index the decoded text throughout, which lets Advances map widths back to code
 * points. All runs share one HarfBuzz buffer, so an instance handles one shaping call at a time.
 */
#include "engine/text/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool IsNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Han and Bopomofo are shared between languages, so only there does the language tag decide, with
// Chinese as the default. Scripts without a case of their own use the Latin chain.
FontGroup GroupFor(hb_script_t script, const std::string &language) {
    switch (script) {
    case HB_SCRIPT_ARABIC:
    case HB_SCRIPT_SYRIAC:
    case HB_SCRIPT_THAANA:
        return FontGroup::Arabic;
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
        return FontGroup::Japanese;
    case HB_SCRIPT_HANGUL:
        return FontGroup::Korean;
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_BOPOMOFO:
        if (language.starts_with("ja"))
            return FontGroup::Japanese;
        if (language.starts_with("ko"))
            return FontGroup::Korean;
        return FontGroup::Chinese;
    default:
        return FontGroup::Latin;
    }
}

bool IsBidiWhitespace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0' || (c >= U'\u2000' && c <= U'\u200A');
}

// A stretch of code points [start, end) with one level, face and script, which HarfBuzz can shape
// in a single call.
struct Run {
    size_t start;
    size_t end;
    uint8_t level;
};

} // namespace

TextShaper::TextShaper(FontLibrary &fonts) : fonts_(fonts), buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

AnalysedText TextShaper::Analyse(std::string_view utf8, const ShapeOptions &options) {
    AnalysedText out;
    out.text = DecodeUtf8(utf8);
    // Removed before anything is indexed, so CRLF acts as a single newline and all later positions
    // refer to the text without it.
    std::erase(out.text, U'\r');
    const size_t n = out.text.size();
    out.levels.assign(n, 0);
    out.scripts.assign(n, HB_SCRIPT_COMMON);
    out.faces.assign(n, -1);

    // Paragraphs and their embedding levels.
    size_t start = 0;
    // The test includes n, so empty text still gives one empty paragraph, and "a" followed by a
    // newline gives [0, 1) and [2, 2).
    while (start <= n) {
        size_t end = out.text.find(U'\n', start);
        if (end == std::u32string::npos)
            end = n;
        TextParagraph paragraph{start, end, 0};
        const size_t length = end - start;
        FriBidiParType direction = options.direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                                   : options.direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                                     : FRIBIDI_PAR_ON;
        if (length > 0) {
            const auto *chars = reinterpret_cast<const FriBidiChar *>(out.text.data() + start);
            std::vector<FriBidiCharType> types(length);
            std::vector<FriBidiBracketType> brackets(length);
            std::vector<FriBidiLevel> levels(length);
            fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(length), types.data());
            fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(length), types.data(), brackets.data());
            // Also replaces direction with the resolved one, which is how an Auto paragraph learns
            // its base level below. A result of 0 means failure.
            if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(length),
                                                    &direction, levels.data()) == 0) {
                Debug::LogError("Bidirectional analysis failed; the paragraph is shown left to right");
                direction = FRIBIDI_PAR_LTR;
                std::fill(levels.begin(), levels.end(), 0);
            }
            for (size_t i = 0; i < length; ++i)
                out.levels[start + i] = static_cast<uint8_t>(levels[i]);
        }
        paragraph.baseLevel = FRIBIDI_IS_RTL(direction) ? 1 : 0;
        out.paragraphs.push_back(paragraph);
        // Steps over the newline, which belongs to no paragraph and so is never shaped.
        start = end + 1;
    }

    // Scripts: neutral characters (spaces, digits, punctuation, marks) join the script around them.
    hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
    hb_script_t last = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < n; ++i) {
        const hb_script_t script = hb_unicode_script(unicode, out.text[i]);
        if (!IsNeutralScript(script)) {
            // True only until the first real script turns up: the neutral characters before it are
            // then filled in backwards. In "12 가 3" the leading digits and space become Hangul
            // here, and the later ones take it from last.
            if (IsNeutralScript(last)) {
                for (size_t j = 0; j < i; ++j) {
                    if (IsNeutralScript(static_cast<hb_script_t>(out.scripts[j])))
                        out.scripts[j] = script;
                }
            }
            last = script;
        }
        out.scripts[i] = IsNeutralScript(script) ? last : script;
    }
    // Text without a single real script, such as "123", is treated as Latin.
    for (auto &script : out.scripts) {
        if (IsNeutralScript(static_cast<hb_script_t>(script)))
            script = HB_SCRIPT_LATIN;
    }

    // Faces: a neutral character stays with the face before it when that face can draw it.
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = out.text[i];
        if (c == U'\n')
            continue;
        // The script is looked up afresh because the stored one has already been replaced by its
        // neighbour's.
        const bool neutral = IsNeutralScript(hb_unicode_script(unicode, c));
        // A newline keeps face -1, so a face is not carried from one paragraph into the next.
        if (neutral && i > 0 && out.faces[i - 1] >= 0) {
            const FontFace *previous = fonts_.Face(out.faces[i - 1]);
            // A non-spacing mark stays with the previous face even when that lacks the glyph,
            // because a change of face would split it from its base into another run.
            if (previous && (previous->HasGlyph(c) ||
                             hb_unicode_general_category(unicode, c) == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK)) {
                out.faces[i] = out.faces[i - 1];
                continue;
            }
        }
        out.faces[i] = fonts_.FaceFor(c, GroupFor(static_cast<hb_script_t>(out.scripts[i]), options.language));
    }
    return out;
}

// Shapes one run and appends its glyphs from left to right. The face and script of the first code
// point stand for the whole run, so the caller must not pass a mixed one.
void TextShaper::ShapeRun(const AnalysedText &text, size_t start, size_t end, uint8_t level,
                          const ShapeOptions &options, std::vector<ShapedGlyph> &out) {
    const FontFace *face = fonts_.Face(text.faces[start]);
    // Without a face the run adds no glyphs and no width.
    if (!face)
        return;
    hb_buffer_clear_contents(buffer_);
    // The whole text is passed with the run as a window into it, so HarfBuzz sees the neighbours,
    // which Arabic joining needs, and its cluster values are indices into the full text.
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t *>(text.text.data()),
                        static_cast<int>(text.text.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    // Odd embedding levels run right to left.
    const bool rtl = (level & 1) != 0;
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, static_cast<hb_script_t>(text.scripts[start]));
    if (!options.language.empty()) {
        hb_buffer_set_language(buffer_, hb_language_from_string(options.language.c_str(), -1));
    }
    hb_shape(face->ShapingFont(), buffer_, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer_, &count);
    // Converts font units to pixels: an advance of 1024 at 2048 units per em and 16 px becomes 8.
    const float scale = options.pixelSize / static_cast<float>(face->UnitsPerEm());
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        // After shaping, HarfBuzz keeps the glyph id in the field named codepoint.
        glyph.glyphId = infos[i].codepoint;
        glyph.face = text.faces[start];
        glyph.advance = static_cast<float>(positions[i].x_advance) * scale;
        glyph.xOffset = static_cast<float>(positions[i].x_offset) * scale;
        glyph.yOffset = static_cast<float>(positions[i].y_offset) * scale;
        glyph.cluster = infos[i].cluster;
        glyph.rightToLeft = rtl;
        out.push_back(glyph);
    }
}

void TextShaper::ShapeParagraphPart(const AnalysedText &text, const TextParagraph &paragraph, size_t start, size_t end,
                                    const ShapeOptions &options, std::vector<ShapedGlyph> &out) {
    if (start >= end)
        return;
    // Worked on as a copy, because which whitespace is trailing depends on where this line ends,
    // while the analysis is shared by all lines.
    std::vector<uint8_t> levels(text.levels.begin() + static_cast<std::ptrdiff_t>(start),
                                text.levels.begin() + static_cast<std::ptrdiff_t>(end));
    // Whitespace that ends a line takes the paragraph's level, so it stays at the line's far end.
    for (size_t i = end; i > start && IsBidiWhitespace(text.text[i - 1]); --i) {
        levels[i - 1 - start] = paragraph.baseLevel;
    }

    std::vector<Run> runs;
    for (size_t i = start; i < end; ++i) {
        const uint8_t level = levels[i - start];
        // Any change of level, face or script starts a new run, since ShapeRun takes a single
        // value of each.
        if (!runs.empty() && runs.back().level == level && text.faces[i] == text.faces[runs.back().start] &&
            text.scripts[i] == text.scripts[runs.back().start]) {
            runs.back().end = i + 1;
        } else {
            runs.push_back({i, i + 1, level});
        }
    }

    // Visual order of the runs: from the highest level down to the lowest odd one, reverse every
    // stretch of runs at that level or above.
    uint8_t highest = 0;
    // Stays at 255 when no run has an odd level, so the loop below does not start and the runs
    // keep their order.
    uint8_t lowestOdd = 255;
    for (const Run &run : runs) {
        highest = std::max(highest, run.level);
        if (run.level & 1)
            lowestOdd = std::min(lowestOdd, run.level);
    }
    // With runs A to E at levels 0, 1, 2, 1, 0, the pass at level 2 reverses C alone and the pass
    // at level 1 turns B C D into D C B, giving A D C B E.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level)
                ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    for (const Run &run : runs)
        ShapeRun(text, run.start, run.end, run.level, options, out);
}

// Shapes [start, end) as one line, clamping the range to the text. A range over several paragraphs
// puts their glyphs one after another, each ordered by its own base level and without the
// newlines.
ShapedLine TextShaper::ShapeRange(const AnalysedText &text, size_t start, size_t end, const ShapeOptions &options) {
    ShapedLine line;
    end = std::min(end, text.text.size());
    start = std::min(start, end);
    line.start = start;
    line.end = end;
    for (const TextParagraph &paragraph : text.paragraphs) {
        const size_t from = std::max(start, paragraph.start);
        const size_t to = std::min(end, paragraph.end);
        if (from < to)
            ShapeParagraphPart(text, paragraph, from, to, options, line.glyphs);
    }
    for (const ShapedGlyph &glyph : line.glyphs)
        line.width += glyph.advance;
    return line;
}

ShapedLine TextShaper::Shape(std::string_view utf8, const ShapeOptions &options) {
    const AnalysedText text = Analyse(utf8, options);
    return ShapeRange(text, 0, text.text.size(), options);
}

// Gives one advance per code point in text order, whatever the visual order. A cluster's whole
// width lands on its first code point: if "fi" becomes one glyph 12 px wide, the result is 12 and
// 0. The result has the length of the clamped range.
std::vector<float> TextShaper::Advances(const AnalysedText &text, size_t start, size_t end,
                                        const ShapeOptions &options) {
    const ShapedLine line = ShapeRange(text, start, end, options);
    std::vector<float> advances(line.end - line.start, 0.0f);
    for (const ShapedGlyph &glyph : line.glyphs) {
        // Keeps the index below within the vector, whose first entry stands for line.start.
        if (glyph.cluster >= line.start && glyph.cluster < line.end)
            advances[glyph.cluster - line.start] += glyph.advance;
    }
    return advances;
}

} // namespace engine
