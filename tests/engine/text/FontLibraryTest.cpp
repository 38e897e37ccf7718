/*
 * Looks characters up in the installed fonts and in fonts added from files. FaceFor turns a
 * character and a group into a face index, and Face turns the index into a FontFace or null. Tests
 * that add files build their own FontLibrary, because an added font changes later lookups and
 * would spoil the shared one.
 */
#include "engine/text/FontLibrary.h"

#include <gtest/gtest.h>

#include "SharedFonts.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// An empty name stands for a missing face, so a failed lookup shows as a mismatch instead of a
// null dereference.
std::string FamilyFor(char32_t c, FontGroup group) {
    const FontFace *face = SharedFonts().Face(SharedFonts().FaceFor(c, group));
    return face ? face->Family() : "";
}

TEST(FontLibrary, EachScriptGetsAnInstalledFontThatDrawsIt) {
    struct Case {
        char32_t c;
        FontGroup group;
        std::string family;
    };
    const Case cases[] = {
        {U'A', FontGroup::Latin, "Noto Sans"},
        {U'ж', FontGroup::Latin, "Noto Sans"},
        {U'ب', FontGroup::Arabic, "Noto Naskh Arabic"},
        {U'你', FontGroup::Chinese, "Noto Sans CJK SC"},
        {U'の', FontGroup::Japanese, "Noto Sans CJK JP"},
        {U'한', FontGroup::Korean, "Noto Sans CJK KR"},
        // The Latin chain falls back to the CJK face for Han characters.
        {U'你', FontGroup::Latin, "Noto Sans CJK SC"},
    };
    for (const Case &c : cases) {
        // Cast to a number because C++20 streams refuse char32_t.
        EXPECT_EQ(FamilyFor(c.c, c.group), c.family) << static_cast<uint32_t>(c.c);
        const FontFace *face = SharedFonts().Face(SharedFonts().FaceFor(c.c, c.group));
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->HasGlyph(c.c));
    }
}

TEST(FontLibrary, ContentFontComesBeforeInstalledFonts) {
    const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(dejaVu))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontLibrary fonts;
    EXPECT_EQ(fonts.Face(fonts.FaceFor(U'A', FontGroup::Latin))->Family(), "Noto Sans");
    const int content = fonts.AddFontFile(dejaVu);
    ASSERT_GE(content, 0);
    // The added font wins although it came last. PrimaryFace reports it even for Chinese, while
    // FaceFor passes over it for a character it cannot draw.
    EXPECT_EQ(fonts.FaceFor(U'A', FontGroup::Latin), content);
    EXPECT_EQ(fonts.PrimaryFace(FontGroup::Chinese), content);
    // What the content font cannot draw still comes from the installed chain.
    EXPECT_EQ(fonts.Face(fonts.FaceFor(U'你', FontGroup::Chinese))->Family(), "Noto Sans CJK SC");
}

TEST(FontLibrary, UnusableFontFilesAreReportedAndIgnored) {
    FontLibrary fonts;
    LogCapture log;
    EXPECT_EQ(fonts.AddFontFile("/nonexistent/Missing.ttf"), -1);
    EXPECT_TRUE(log.Contains("Font file could not be opened: /nonexistent/Missing.ttf (face 0)"));
    // A file that exists but holds no font must fail just like a missing one.
    const std::string notAFont = std::string(WILDSHOT_TEST_DIR) + "/CMakeLists.txt";
    EXPECT_EQ(fonts.AddFontFile(notAFont), -1);
    EXPECT_TRUE(log.Contains("Font file could not be opened: " + notAFont + " (face 0)"));
    EXPECT_EQ(fonts.Face(-1), nullptr);
    // FaceCount() is one past the last valid index.
    EXPECT_EQ(fonts.Face(fonts.FaceCount()), nullptr);
    // The library still works from installed fonts.
    EXPECT_EQ(fonts.Face(fonts.FaceFor(U'A', FontGroup::Latin))->Family(), "Noto Sans");
}

} // namespace
} // namespace engine
