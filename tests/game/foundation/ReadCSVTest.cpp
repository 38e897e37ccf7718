/*
 * Checks how table text is cut into rows and cells. The parameterised cases use the form that
 * takes text alone, and the last test uses the form with row and column bounds. Whole row lists
 * are compared, so a lost or extra empty cell fails.
 */
#include <gtest/gtest.h>

#include "game/foundation/tables/ReadCSV.h"

using game::CsvRows;
using game::ReadCSV;

namespace {

struct SplitCase {
    const char *name;
    const char *text;
    CsvRows expected;
};

class ReadCSVSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ReadCSVSplit, SplitsAsTheTablesExpect) {
    const SplitCase &c = GetParam();
    EXPECT_EQ(ReadCSV::Read(c.text), c.expected) << c.name;
}

// Tests are named by index because the descriptive names contain spaces, which GoogleTest does not
// accept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCSVSplit,
    ::testing::Values(SplitCase{"line feeds", "h1,h2\n1,2\n", {{"h1", "h2"}, {"1", "2"}}},
                      SplitCase{"carriage returns vanish", "h1,h2\r\n1,2\r\n", {{"h1", "h2"}, {"1", "2"}}},
                      SplitCase{"tab inside a line vanishes", "a\t,b\r\n", {{"a", "b"}}},
                      SplitCase{
                          "empty and comma-only lines skipped before the header", "\n,,,\nh\n\n1\n", {{"h"}, {"1"}}},
                      SplitCase{"quoted comma is cut", "\"a,b\",c", {{"\"a", "b\"", "c"}}},
                      SplitCase{"trailing comma gives an empty cell", "a,b,", {{"a", "b", ""}}},
                      SplitCase{"blanks are kept", " a , b ", {{" a ", " b "}}},
                      SplitCase{"chinese text kept", "名字,场景1H", {{"名字", "场景1H"}}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(ReadCSV, GeneralFormHonoursRowsAndColumns) {
    const char *text = "a,b,c\nd,e,f\n,,\ng,h,i\n";
    // Rows count from 1 and the end is included: 2 to 3 covers d,e,f and the comma-only line,
    // which the final flag drops. An end of -1 means no limit.
    EXPECT_EQ(ReadCSV::Read(text, 2, 0, 3, -1, true), (CsvRows{{"d", "e", "f"}}));
    EXPECT_EQ(ReadCSV::Read(text, 2, 0, 3, -1, false), (CsvRows{{"d", "e", "f"}, {"", "", ""}}));
    EXPECT_EQ(ReadCSV::Read(text, 1, 0, -1, 2, true), (CsvRows{{"a", "b"}, {"d", "e"}, {"g", "h"}}));
    // A start beyond the four lines gives an empty result, not an error.
    EXPECT_TRUE(ReadCSV::Read(text, 9, 0, -1, -1, true).empty());
}

} // namespace
