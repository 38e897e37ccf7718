// One font face opened for shaping (HarfBuzz) and drawing (FreeType).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

/// A face of a font file: coverage, metrics, the shaping font and the FreeType face for bitmaps.
class FontFace {
  public:
    /// Opens face `index` of a font file; gives null and logs an error when the file is no usable font.
    static std::unique_ptr<FontFace> Open(FT_LibraryRec_ *library, const std::filesystem::path &file, int index);
    ~FontFace();
    FontFace(const FontFace &) = delete;
    FontFace &operator=(const FontFace &) = delete;

    /// The font file.
    const std::filesystem::path &File() const { return file_; }
    /// The face index inside the file (collections hold several).
    int Index() const { return index_; }
    /// The family name the font gives itself.
    const std::string &Family() const { return family_; }
    /// True when the face has a glyph of its own for this code point.
    bool HasGlyph(char32_t codePoint) const;
    /// Design units per em; shaping positions come in these units.
    int UnitsPerEm() const { return unitsPerEm_; }
    /// Height above the baseline at a pixel size.
    float Ascent(float pixelSize) const { return ascender_ * pixelSize / unitsPerEm_; }
    /// Depth below the baseline at a pixel size (positive).
    float Descent(float pixelSize) const { return descender_ * pixelSize / unitsPerEm_; }
    /// Baseline-to-baseline distance at a pixel size.
    float LineHeight(float pixelSize) const { return height_ * pixelSize / unitsPerEm_; }
    /// The HarfBuzz font, scaled in design units.
    hb_font_t *ShapingFont() const { return hbFont_; }
    /// The FreeType face that draws glyph bitmaps.
    FT_FaceRec_ *DrawingFace() const { return ftFace_; }

  private:
    FontFace() = default;

    std::filesystem::path file_;
    int index_ = 0;
    std::string family_;
    int unitsPerEm_ = 1000;
    float ascender_ = 0;
    float descender_ = 0;
    float height_ = 0;
    FT_FaceRec_ *ftFace_ = nullptr;
    hb_font_t *hbFont_ = nullptr;
};

} // namespace engine
