/*
 * Draws glyphs with FreeType the first time they are asked for and packs their 8-bit coverage into
 * one growing texture. A request is looked up by face, glyph and pixel size; a miss renders the
 * glyph, reserves a rectangle on the current shelf, copies the rows in and raises the version.
 * Shelves fill from left to right and stack downwards. Once the height limit is reached, glyphs
 * that find no room give null until Clear, which also ends the validity of earlier pointers and
 * places.
 */
#include "engine/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Blank texels between glyphs so filtering never bleeds a neighbour in.
constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 512;

// Face takes the top 16 bits, pixel size the next 16 and glyph id the low 32: face 2, glyph 5 at
// 16 px gives 0x0002001000000005.
uint64_t Key(int face, uint32_t glyphId, int pixelSize) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(face)) << 48) |
           (static_cast<uint64_t>(static_cast<uint16_t>(pixelSize)) << 32) | glyphId;
}

} // namespace

GlyphAtlas::GlyphAtlas(FontLibrary &fonts, int width, int height, int maxHeight)
    : fonts_(fonts), width_(std::max(width, 16)), height_(std::max(height, 16)), initialHeight_(height_),
      maxHeight_(std::max(maxHeight, height_)), pixels_(static_cast<size_t>(width_) * height_, 0) {}

void GlyphAtlas::Clear() {
    ++clears_;
    glyphs_.clear();
    height_ = initialHeight_;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    reportedFull_ = false;
    // The version goes up instead of back to zero, so a renderer comparing numbers notices the
    // blanked texels.
    ++version_;
}

bool GlyphAtlas::Reserve(int width, int height, int &x, int &y) {
    if (width + kPadding > width_)
        return false;
    // At width 1024 with the shelf filled to 1000, a glyph 30 wide needs 1031 and opens the next
    // shelf.
    if (shelfX_ + width + kPadding > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height + kPadding > height_) {
        if (height_ * 2 > maxHeight_)
            return false;
        // Rows keep their place when the atlas grows downwards, so placed glyphs stay valid.
        height_ *= 2;
        pixels_.resize(static_cast<size_t>(width_) * height_, 0);
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

const AtlasGlyph *GlyphAtlas::Glyph(int face, uint32_t glyphId, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > kMaxPixelSize)
        return nullptr;
    const uint64_t key = Key(face, glyphId, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return &it->second;
    const FontFace *font = fonts_.Face(face);
    if (!font)
        return nullptr;
    FT_Face ft = font->DrawingFace();
    // The face keeps the size set last, so each draw sets its own first.
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(ft, glyphId, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        Debug::LogWarningf("Glyph {} of font {} could not be drawn at {} px", glyphId, font->File().string(),
                           pixelSize);
        return nullptr;
    }
    const FT_Bitmap &bitmap = ft->glyph->bitmap;
    AtlasGlyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = ft->glyph->bitmap_left;
    glyph.top = ft->glyph->bitmap_top;
    // Blank glyphs take no room and leave the version alone, yet are cached below.
    if (glyph.width > 0 && glyph.height > 0) {
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            Debug::LogWarningf("Glyph {} of font {} is not a grey bitmap", glyphId, font->File().string());
            return nullptr;
        }
        if (!Reserve(glyph.width, glyph.height, glyph.x, glyph.y)) {
            if (!reportedFull_) {
                Debug::LogWarningf("Glyph atlas is full at {}x{}; further glyphs are not drawn until it is cleared",
                                   width_, height_);
                reportedFull_ = true;
            }
            return nullptr;
        }
        for (int row = 0; row < glyph.height; ++row) {
            // FreeType rows can be padded, so the source steps by pitch while only width bytes are
            // copied.
            const unsigned char *source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::memcpy(&pixels_[static_cast<size_t>(glyph.y + row) * width_ + glyph.x], source,
                        static_cast<size_t>(glyph.width));
        }
        ++version_;
    }
    // Map nodes stay put on a rehash, so the pointer holds until Clear.
    return &glyphs_.emplace(key, glyph).first->second;
}

} // namespace engine
