// Finds fonts for each writing system: content fonts first, then installed fonts through fontconfig.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/FontFace.h"

namespace engine {

/// Which fallback chain a piece of text uses; Han characters follow the text's language.
enum class FontGroup { Latin, Arabic, Chinese, Japanese, Korean };

/// Owns every opened face; faces are referred to by id and live as long as the library.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary &) = delete;
    FontLibrary &operator=(const FontLibrary &) = delete;

    /// Adds a font file shipped with the content; it is asked before installed fonts in every chain.
    /// Gives the face id, or -1 (with an error in the log) when the file is no usable font.
    int AddFontFile(const std::filesystem::path &file, int faceIndex = 0);
    /// The face that draws this code point in this group: content fonts, the group's chain, then any
    /// installed font covering it; else the group's first face (which draws the missing-glyph box).
    /// Gives -1 only when no font can be found at all.
    int FaceFor(char32_t codePoint, FontGroup group);
    /// The first face of a group's chain, whose metrics set the line height.
    int PrimaryFace(FontGroup group);
    /// The face of an id, or null for an id this library never gave.
    const FontFace *Face(int id) const;
    /// Number of faces opened so far.
    int FaceCount() const { return static_cast<int>(faces_.size()); }

  private:
    int OpenFace(const std::filesystem::path &file, int index);
    int FindFamily(const std::string &family);
    int FindCovering(char32_t codePoint);
    const std::vector<int> &Chain(FontGroup group);

    FT_LibraryRec_ *library_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::vector<int> contentFaces_;
    std::array<std::optional<std::vector<int>>, 5> chains_;
    std::unordered_map<uint64_t, int> lookups_;
};

} // namespace engine
