/*
 * Finds a face for a character of a text group, opening font files on demand. FaceFor asks the
 * content fonts, then the group's chain of installed families, then fontconfig for a face that
 * covers the character, and finally settles for the primary face. Faces live in faces_ and are
 * known by their index there, which stays valid because entries are removed only on destruction.
 * Chains and lookup results are cached; adding a content font discards the lookups.
 */
#include "engine/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Installed families asked for each group, best first; the later ones cover what the first lacks.
const std::vector<std::string> &ChainFamilies(FontGroup group) {
    // Indexed by the value of FontGroup, so the rows must stay in the order of that enum, with one
    // row for each group.
    static const std::array<std::vector<std::string>, 5> families = {{
        {"Noto Sans", "Noto Sans CJK SC", "Noto Naskh Arabic", "DejaVu Sans"},
        {"Noto Naskh Arabic", "Noto Sans Arabic", "Noto Sans", "DejaVu Sans"},
        {"Noto Sans CJK SC", "Noto Sans", "DejaVu Sans"},
        {"Noto Sans CJK JP", "Noto Sans", "DejaVu Sans"},
        {"Noto Sans CJK KR", "Noto Sans", "DejaVu Sans"},
    }};
    return families[static_cast<size_t>(group)];
}

// fontconfig is process-wide: started with the first library and shut down with the last, which also
// frees what it keeps for its configuration.
int gLibraries = 0;

bool SameFamily(const char *a, const std::string &b) { return a && strcasecmp(a, b.c_str()) == 0; }

} // namespace

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        // FontFace::Open refuses a null library, so later attempts to open a font give -1 instead
        // of reaching FreeType.
        library_ = nullptr;
        Debug::LogError("FreeType could not be started; text has no fonts");
    }
    // The count goes up even when fontconfig fails to start, matching the unconditional decrement
    // in the destructor.
    if (gLibraries++ == 0 && !FcInit()) {
        Debug::LogError("fontconfig could not be started; only content fonts are available");
    }
}

FontLibrary::~FontLibrary() {
    // Faces must be closed before the library: FT_Done_FreeType also closes the faces it still
    // has, and the FontFace destructors would then close them a second time.
    faces_.clear();
    if (library_)
        FT_Done_FreeType(library_);
    if (--gLibraries == 0)
        FcFini();
}

// Returns the existing id when the same path and index are already open. Paths are compared as
// written, so two spellings of one file open it twice. Failures are not remembered.
int FontLibrary::OpenFace(const std::filesystem::path &file, int index) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i]->File() == file && faces_[i]->Index() == index)
            return static_cast<int>(i);
    }
    auto face = FontFace::Open(library_, file, index);
    if (!face)
        return -1;
    faces_.push_back(std::move(face));
    return static_cast<int>(faces_.size() - 1);
}

int FontLibrary::AddFontFile(const std::filesystem::path &file, int faceIndex) {
    const int id = OpenFace(file, faceIndex);
    if (id < 0)
        return -1;
    // Adding a known face again moves it to the front: {2, 0} becomes {0, 2} when face 0 is added.
    contentFaces_.erase(std::remove(contentFaces_.begin(), contentFaces_.end(), id), contentFaces_.end());
    // The font added last is asked first, so a later content font overrides an earlier one.
    contentFaces_.insert(contentFaces_.begin(), id);
    // Cached answers may name a face the new font now overrides. The chains can stay, as they hold
    // installed families and ids do not change.
    lookups_.clear();
    return id;
}

// Gives the face id of an installed family in regular upright style, or -1 when fontconfig answers
// with a different family.
int FontLibrary::FindFamily(const std::string &family) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(""));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    int id = -1;
    if (match) {
        FcChar8 *name = nullptr;
        FcChar8 *file = nullptr;
        int index = 0;
        // fontconfig always answers with something; only the family asked for belongs in the chain.
        bool same = false;
        // A font can carry several family names, for example in different languages, so a match on
        // one of them is enough.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            same = same || SameFamily(reinterpret_cast<const char *>(name), family);
        }
        if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The file string belongs to match, so the face is opened before match is destroyed.
            id = OpenFace(reinterpret_cast<const char *>(file), index);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return id;
}

// Walks the installed fonts in fontconfig's order of preference and returns the first that claims
// the character and, once opened, really has a glyph for it. Candidates that fail the second test
// stay open in faces_.
int FontLibrary::FindCovering(char32_t codePoint) {
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *chars = FcCharSetCreate();
    FcCharSetAddChar(chars, codePoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    int id = -1;
    for (int i = 0; set && i < set->nfont && id < 0; ++i) {
        FcCharSet *covered = nullptr;
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &covered) != FcResultMatch ||
            !FcCharSetHasChar(covered, codePoint) ||
            FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        const int candidate = OpenFace(reinterpret_cast<const char *>(file), index);
        if (candidate >= 0 && faces_[candidate]->HasGlyph(codePoint))
            id = candidate;
    }
    if (set)
        FcFontSetDestroy(set);
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return id;
}

const std::vector<int> &FontLibrary::Chain(FontGroup group) {
    auto &chain = chains_[static_cast<size_t>(group)];
    // The optional is filled even when no family is found, so the search and the warning are not
    // repeated for that group.
    if (!chain) {
        chain.emplace();
        for (const auto &family : ChainFamilies(group)) {
            const int id = FindFamily(family);
            if (id >= 0 && std::find(chain->begin(), chain->end(), id) == chain->end())
                chain->push_back(id);
        }
        if (chain->empty())
            Debug::LogWarningf("No installed font found for text group {}", static_cast<int>(group));
    }
    return *chain;
}

// Falls back from the newest content font to the head of the chain, then to the first face opened
// at all; -1 means no face is open.
int FontLibrary::PrimaryFace(FontGroup group) {
    if (!contentFaces_.empty())
        return contentFaces_.front();
    const auto &chain = Chain(group);
    if (!chain.empty())
        return chain.front();
    return faces_.empty() ? -1 : 0;
}

int FontLibrary::FaceFor(char32_t codePoint, FontGroup group) {
    // The group sits above the 32 bits of the code point: group 2 with U+4E00 gives 0x200004E00.
    const uint64_t key = (static_cast<uint64_t>(group) << 32) | codePoint;
    if (auto it = lookups_.find(key); it != lookups_.end())
        return it->second;
    int id = -1;
    for (int face : contentFaces_) {
        if (faces_[face]->HasGlyph(codePoint)) {
            id = face;
            break;
        }
    }
    if (id < 0) {
        for (int face : Chain(group)) {
            if (faces_[face]->HasGlyph(codePoint)) {
                id = face;
                break;
            }
        }
    }
    if (id < 0)
        id = FindCovering(codePoint);
    if (id < 0)
        id = PrimaryFace(group);
    // Fallbacks and -1 are stored too, so a character no font covers costs the fontconfig search
    // once until a content font is added.
    lookups_.emplace(key, id);
    return id;
}

// Accepts the -1 of a failed lookup and gives null for it. The library keeps ownership, and the
// pointer survives growth of faces_.
const FontFace *FontLibrary::Face(int id) const {
    if (id < 0 || id >= static_cast<int>(faces_.size()))
        return nullptr;
    return faces_[id].get();
}

} // namespace engine
