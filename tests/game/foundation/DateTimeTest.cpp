/*
 * Tests DateTime's ISO text in both directions, its refusal of malformed text, and its conversion
 * to Unix seconds. The kind decides the suffix: none, Z, or a signed offset for local times.
 */
#include <gtest/gtest.h>

#include "game/foundation/save/DateTime.h"

using game::DateTime;
using game::DateTimeKind;

namespace {

TEST(DateTime, IsoFormsRoundTrip) {
    struct Case {
        DateTime value;
        const char *text;
    };
    // The sum is 45296.25 seconds after midnight, which is 12:34:56.25; the fraction prints
    // without trailing zeros.
    DateTime local = DateTime::FromDate(2026, 12, 27).AddSeconds(12 * 3600 + 34 * 60 + 56.25);
    local.kind = DateTimeKind::Local;
    local.offsetMinutes = 8 * 60;
    DateTime west = DateTime::FromDate(2024, 2, 29);
    west.kind = DateTimeKind::Local;
    // The sign covers hours and minutes together: -330 minutes is written -05:30.
    west.offsetMinutes = -(5 * 60 + 30);
    const Case cases[] = {
        {DateTime{}, "0001-01-01T00:00:00"},
        {DateTime::FromDate(2020, 1, 1), "2020-01-01T00:00:00"},
        {local, "2026-12-27T12:34:56.25+08:00"},
        {west, "2024-02-29T00:00:00-05:30"},
        {DateTime::FromUnixSeconds(1'700'000'000), "2023-11-14T22:13:20Z"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.value.ToIso(), c.text);
        auto back = DateTime::ParseIso(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;
    }
}

TEST(DateTime, RejectsMalformedText) {
    // Includes February 29 of a year that is not a leap year, a fraction point without digits, and
    // a one-digit offset.
    for (const char *bad : {"", "2020-13-01T00:00:00", "2021-02-29T00:00:00", "2020-01-01 00:00:00",
                            "2020-01-01T00:00:00.", "2020-01-01T00:00:00+8", "garbage"})
        EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;
}

TEST(DateTime, UnixSecondsAccountForTheOffset) {
    DateTime t = DateTime::FromUnixSeconds(1'000'000);
    EXPECT_EQ(t.ToUnixSeconds(), 1'000'000);
    DateTime local = t;
    local.kind = DateTimeKind::Local;
    local.offsetMinutes = 60;
    // Local ticks hold wall-clock time, so one hour more on the clock and an offset of 60 minutes
    // cancel out to the same instant.
    local.ticks += 3600 * DateTime::kTicksPerSecond;
    EXPECT_EQ(local.ToUnixSeconds(), 1'000'000);
    EXPECT_DOUBLE_EQ(local.SecondsSince(t), 0.0);
    EXPECT_EQ(DateTime::Now().kind, DateTimeKind::Local);
}

} // namespace
