// The menu's rules on their own: the daily gift's dates, the money sum, the tab sizes, the languages, the store page
// address and the idle income the stage controller accrues.
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

#include "game/menu/MenuRules.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

using game::DateTime;
namespace menu = game::menu;

// Seconds count from midnight, so 86399 is the last second of the day.
DateTime At(int y, int m, int d, double seconds = 0) { return DateTime::FromDate(y, m, d).AddSeconds(seconds); }

// A gift counts as claimed when the saved date is today or later, whatever the time of day. The
// year must be compared before the day: 9 February is day 40 and 5 January is day 5, so by day
// number alone a claim from 2026 would still block January 2027.
TEST(DailyGift, ClaimedUntilTheNextLocalDate) {
    struct Case {
        DateTime saved, now;
        bool claimed;
        const char *what;
    };
    const Case cases[] = {
        {At(2020, 1, 1), At(2026, 5, 4, 3600), false, "a new save's date is long past"},
        {At(2026, 5, 4, 60), At(2026, 5, 4, 86399), true, "claimed earlier today"},
        {At(2026, 5, 4, 86399), At(2026, 5, 5, 1), false, "just after midnight"},
        {At(2026, 12, 31, 80000), At(2027, 1, 1, 10), false, "claimed on 31 December, now 1 January"},
        {At(2026, 2, 9), At(2026, 2, 9, 50000), true, "day 40, later that day"},
        {At(2026, 2, 9), At(2026, 2, 10), false, "day 40, then day 41"},
        {At(2026, 2, 9), At(2027, 1, 5), false, "day 40, then an earlier day of a later year"},
        {At(2026, 6, 1), At(2026, 5, 20), true, "the clock moved back before the claim"},
        {At(2027, 3, 1), At(2026, 5, 1), true, "a claim dated in a later year"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(menu::DailyGiftClaimed(c.saved, c.now), c.claimed) << c.what;
}

TEST(MoneyGrant, AddsInSixtyFourBitsAndHoldsTheSignedRange) {
    struct Case {
        int current;
        std::int64_t amount;
        int total;
        bool clamped;
    };
    // Reaching INT_MAX exactly is not clamping: adding 5 to INT_MAX - 5 fits, adding 6 does not.
    // Twice INT_MAX would overflow an int, so the sum must be formed in 64 bits before it is
    // limited.
    const Case cases[] = {
        {1000, 300, 1300, false},
        {0, 0, 0, false},
        {INT_MAX - 5, 5, INT_MAX, false},
        {INT_MAX - 5, 6, INT_MAX, true},
        {INT_MAX, INT_MAX, INT_MAX, true},
        {INT_MIN, -1, INT_MIN, true},
        {100, -40, 60, false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so the check fails unless AddedMoney
        // writes the flag in both cases.
        bool clamped = !c.clamped;
        EXPECT_EQ(menu::AddedMoney(c.current, c.amount, &clamped), c.total) << c.current << " + " << c.amount;
        EXPECT_EQ(clamped, c.clamped) << c.current << " + " << c.amount;
    }
}

TEST(TabBar, AFifthOfTheBarAndTheSelectedOneLarger) {
    struct Case {
        float width, factor;
        float x, y, selectedX, selectedY;
    };
    // For a bar of 1500 a tab is 1500 / 5 = 300 wide, and the selected one 300 * 1.3 = 390. The
    // height is 122 whatever the width, or 122 * 1.3 = 158.6 when selected. A bar without width
    // gives tabs of width 0.
    const Case cases[] = {
        {1500.f, 1.3f, 300.f, 122.f, 390.f, 158.6f},
        {1000.f, 1.3f, 200.f, 122.f, 260.f, 158.6f},
        {0.f, 1.3f, 0.f, 122.f, 0.f, 158.6f},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(menu::TabSize(c.width).x, c.x);
        EXPECT_FLOAT_EQ(menu::TabSize(c.width).y, c.y);
        EXPECT_FLOAT_EQ(menu::SelectedTabSize(c.width, c.factor).x, c.selectedX);
        EXPECT_FLOAT_EQ(menu::SelectedTabSize(c.width, c.factor).y, c.selectedY);
    }
}

TEST(Languages, DropdownEntriesAndSavedCodesMapBothWays) {
    // In dropdown order. The loop is bounded by kLanguageCount, so a new language needs its code
    // here too, or the loop would read past the array.
    const int codes[] = {1, 6, 10, 15, 22, 23, 28, 30};
    for (int i = 0; i < menu::kLanguageCount; ++i) {
        EXPECT_EQ(menu::LanguageCodeOfIndex(i), codes[i]);
        EXPECT_EQ(menu::LanguageIndexOfCode(codes[i]), i);
    }
    // An index outside 0 to 7 gives -1, while an unknown code falls back to a real entry.
    EXPECT_EQ(menu::LanguageCodeOfIndex(-1), -1);
    EXPECT_EQ(menu::LanguageCodeOfIndex(8), -1);
    EXPECT_EQ(menu::LanguageIndexOfCode(14), 2) << "French is not offered: English shows";
}

TEST(StorePage, HttpsOnTheStoreHostWithTheIdentifierEncoded) {
    EXPECT_EQ(menu::StorePageUrl("store.example.com", "com.wildshot.game"),
              "https://store.example.com/store/apps/details?id=com.wildshot.game");
    // Characters with a meaning in an address or a shell are escaped, so the identifier cannot add
    // parameters or end the query. A space becomes %20, not a plus sign.
    EXPECT_EQ(menu::StorePageUrl("store.example.com", "a b&c=d/?#\"'`;$(x)"),
              "https://store.example.com/store/apps/details?id=a%20b%26c%3Dd%2F%3F%23%22%27%60%3B%24%28x%29");
    // Encoding works on UTF-8 bytes, so one accented letter gives two escapes.
    EXPECT_EQ(menu::PercentEncode("é"), "%C3%A9");
}

class IdleIncome : public stagetest::StageTest {};

TEST_F(IdleIncome, TwoHundredAtStartAndSixtyMoreForEachMinuteOfGameTime) {
    struct Case {
        double seconds;
        int income;
    };
    // Each step of 60 coins needs a little more than 60 s of game time.
    const Case cases[] = {{0.0, 200}, {59.0, 200}, {61.0, 260}, {122.0, 320}, {5 * 60.5 + 1, 500}};
    double elapsed = 0.0;
    for (const Case &c : cases) {
        // Steps only the time since the last case, rounded to whole frames. The elapsed time is
        // then summed from the frames really run, so rounding errors do not build up from case to
        // case.
        const int frames = static_cast<int>((c.seconds - elapsed) / stagetest::kStep + 0.5);
        engine::Engine::StepFrames(frames, stagetest::kStep);
        elapsed += frames * stagetest::kStep;
        // The last case runs to 303.5 s, enough for five steps: 200 + 5 * 60 = 500.
        EXPECT_EQ(gm->OnlineRevenue, c.income) << "after " << c.seconds << " s";
    }
}

} // namespace
