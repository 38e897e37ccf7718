#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8, RoundTripsEveryLength) {
    const std::u32string text = U"aé你😀ب";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
    EXPECT_EQ(DecodeUtf8("Größe"), U"Größe");
}

TEST(Utf8, BrokenSequencesBecomeOneReplacementEach) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"a\xC3", U"a\uFFFD"}, // truncated at the end
        {"\xE4\xBD"
         "b",
         U"\uFFFDb"},                    // truncated before an ASCII byte
        {"\xC0\xAF", U"\uFFFD"},         // overlong slash
        {"\xED\xA0\x80", U"\uFFFD"},     // encoded surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"}, // past U+10FFFF
        {"\x80x", U"\uFFFDx"},           // stray continuation byte
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
    }
}

} // namespace
} // namespace engine
