#include "engine/scene/QuickJson.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/JsonDepth.h"

namespace engine {
namespace {

/// What the general parser makes of `text`: the value, or discarded for a text that is not JSON.
Json General(std::string_view text) { return Json::parse(text, nullptr, false); }

/// The quick reader either declines or gives exactly the general parser's value, kinds of number included.
void ExpectSameAsGeneral(std::string_view text, bool quickReads) {
    SCOPED_TRACE(std::string(text.substr(0, 80)));
    const std::optional<Json> quick = ReadQuickJson(text, kMaxJsonDepth);
    ASSERT_EQ(quick.has_value(), quickReads);
    if (!quick)
        return;
    const Json general = General(text);
    ASSERT_FALSE(general.is_discarded());
    EXPECT_EQ(*quick, general);
    // Equal values may still differ in kind (1 and 1.0 compare equal): the written text tells them apart.
    EXPECT_EQ(quick->dump(), general.dump());
}

TEST(QuickJson, ReadsPlainTextsExactlyAsTheGeneralParser) {
    const char *texts[] = {
        R"({"name":"Main","id":3,"children":[{"a":[1,2,[3,[]]],"b":{}}],"on":true,"off":false,"none":null})",
        " \t\r\n[ 0 , -0 , 7 , -7 , 999999999999999999 , -999999999999999999 ] \n",
        "[0.5, -0.25, 1e3, 1E-3, 2.5e+2, -1.0, 0.1, 123456789.123456789, 5e-324, 1.7976931348623157e308]",
        R"(["plain", "", "esc \" \\ \/ \b \f \n \r \t", "场景1H", "é ß ✓ 𝄞"])",
        "[\"\x7f is no control character\"]",
        R"({"k": 1, "k": {"x": 2}, "j": 3})", // a repeated key: first place, last value
        "\"a lone string\"",
        "42",
    };
    for (const char *text : texts)
        ExpectSameAsGeneral(text, true);
    // Indentation of every length around the eight spaces taken at once, ending on a space, a tab or the text.
    for (int n = 0; n <= 18; ++n) {
        const std::string run(static_cast<size_t>(n), ' ');
        ExpectSameAsGeneral("{" + run + "\"a\":" + run + "[1,\n" + run + "\t2]" + run + "}" + run, true);
        ExpectSameAsGeneral(run + "\t" + run + "7", true);
        ExpectSameAsGeneral("[1" + run + "x]", false);
    }
}

TEST(QuickJson, DeclinesWhatItDoesNotKnowAndEveryBadText) {
    const char *texts[] = {
        R"(["\u00e9"])",         // \u escapes go to the general parser
        "[1234567890123456789]", // past 18 digits
        "[1e999]",
        "[1e-400]", // too large or too small for a double
        "",
        " ",
        "[",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[tru]",
        "[1] x",
        "[\"tab\tinside\"]",
        "[\"\xC0\x80\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xE4\xB8\"]",
        "{'a':1}",
        "[\"open",
    };
    for (const char *text : texts)
        ExpectSameAsGeneral(text, false);
    // Nesting past the bound, even where it would be allowed empty, is the general parser's to judge.
    const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    EXPECT_FALSE(ReadQuickJson(deep, kMaxJsonDepth).has_value());
    const std::string bound = std::string(kMaxJsonDepth, '[') + "1" + std::string(kMaxJsonDepth, ']');
    ExpectSameAsGeneral(bound, true);
}

TEST(QuickJson, EveryShippedJsonFileReadsAsTheGeneralParserReadsIt) {
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(WILDSHOT_CONTENT_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? std::string_view(bytes).substr(3) : bytes;
        SCOPED_TRACE(entry.path().string());
        const std::optional<Json> quick = ReadQuickJson(text, kMaxJsonDepth);
        ASSERT_TRUE(quick.has_value());
        EXPECT_EQ(quick->dump(), General(text).dump());
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace engine
