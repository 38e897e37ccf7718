// Glyph bitmaps drawn by FreeType, packed into one 8-bit alpha texture for the renderer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/text/FontLibrary.h"

namespace engine {

/// Where a glyph's bitmap sits in the atlas and how to place it against the pen position.
struct AtlasGlyph {
    /// Top-left texel of the bitmap in the atlas.
    int x = 0;
    int y = 0;
    /// Bitmap size in texels (0 for blank glyphs such as spaces).
    int width = 0;
    int height = 0;
    /// Offset of the bitmap's left edge from the pen position.
    int left = 0;
    /// Height of the bitmap's top edge above the baseline.
    int top = 0;
};

/// Rasterises glyphs on first use and keeps them packed in rows; works without a window.
class GlyphAtlas {
  public:
    /// An atlas that starts at this size and doubles its height up to maxHeight as it fills.
    GlyphAtlas(FontLibrary &fonts, int width = 1024, int height = 256, int maxHeight = 4096);

    /// The glyph at a whole pixel size, drawn now when it is new; null when it cannot be drawn or
    /// the atlas is full (logged once until Clear).
    const AtlasGlyph *Glyph(int face, uint32_t glyphId, int pixelSize);
    /// The alpha texels, row by row, Width() * Height() bytes.
    const std::vector<uint8_t> &Pixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Raised whenever texels change, so a renderer knows to upload again.
    uint64_t Version() const { return version_; }
    /// Forgets every glyph and blanks the texels (after a font change or when full).
    void Clear();
    /// Grows at every Clear: places handed out before it no longer hold.
    uint64_t Clears() const { return clears_; }

  private:
    bool Reserve(int width, int height, int &x, int &y);

    FontLibrary &fonts_;
    int width_;
    int height_;
    int initialHeight_;
    int maxHeight_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    uint64_t version_ = 0;
    uint64_t clears_ = 0;
    bool reportedFull_ = false;
};

} // namespace engine
