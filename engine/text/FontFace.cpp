/*
 * Opens one face of a font file in both FreeType and HarfBuzz and keeps the two handles together
 * with the metrics in design units. Open is the way to get an instance, and the destructor
 * releases both handles.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "engine/core/Debug.h"

namespace engine {

std::unique_ptr<FontFace> FontFace::Open(FT_LibraryRec_ *library, const std::filesystem::path &file, int index) {
    FT_Face ft = nullptr;
    if (!library || FT_New_Face(library, file.c_str(), index, &ft) != 0) {
        Debug::LogErrorf("Font file could not be opened: {} (face {})", file.string(), index);
        return nullptr;
    }
    // Bitmap-only faces are refused because the metrics are divided by the units per em. Until
    // ftFace_ is set, each early return must close the face by hand.
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
        Debug::LogErrorf("Font file holds no scalable outlines: {} (face {})", file.string(), index);
        FT_Done_Face(ft);
        return nullptr;
    }
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) {
        Debug::LogErrorf("Font file could not be read: {}", file.string());
        FT_Done_Face(ft);
        return nullptr;
    }
    hb_face_t *hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz face keeps its own reference to the blob, as the font later does to the face,
    // so the local references can be dropped.
    hb_blob_destroy(blob);
    std::unique_ptr<FontFace> face(new FontFace());
    face->file_ = file;
    face->index_ = index;
    face->family_ = ft->family_name ? ft->family_name : "";
    face->unitsPerEm_ = ft->units_per_EM;
    face->ascender_ = static_cast<float>(ft->ascender);
    // FreeType gives depths below the baseline as negative numbers: -500 in a 1000-unit face is
    // stored as 500, and Descent(20) gives 10.
    face->descender_ = static_cast<float>(-ft->descender);
    face->height_ = static_cast<float>(ft->height);
    face->ftFace_ = ft;
    face->hbFont_ = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_font_set_scale(face->hbFont_, face->unitsPerEm_, face->unitsPerEm_);
    return face;
}

FontFace::~FontFace() {
    if (hbFont_)
        hb_font_destroy(hbFont_);
    if (ftFace_)
        FT_Done_Face(ftFace_);
}

bool FontFace::HasGlyph(char32_t codePoint) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the missing-glyph shape, so it does not count as coverage.
    return hb_font_get_nominal_glyph(hbFont_, codePoint, &glyph) && glyph != 0;
}

} // namespace engine
