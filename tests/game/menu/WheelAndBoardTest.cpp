// The lucky wheel's and the turntable's arithmetic and the generated leaderboard's: landing angles inside their
// sector, prizes in their ranges, the turntable's sector under the pointer, the stars per row and the player's
// place for a star total.
#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/menu/LuckyWheel.h"
#include "game/menu/RankPanel.h"

namespace {

namespace wheel = game::wheel;
namespace rank = game::rank;

TEST(LuckyWheel, EachSegmentLandsInsideItsSectorAndDrawsItsPrizeRange) {
    // A fixed seed repeats the same draws on each run, so a failure here can be reproduced.
    engine::Random::InitState(7);
    for (int k = 0; k < wheel::kSegments; ++k) {
        for (int draw = 0; draw < 200; ++draw) {
            const double target = wheel::DrawTarget(k);
            // The target keeps 3 degrees clear of both sector edges: for k = 1 the sector spans
            // 51.42 to 102.84 and the target must fall within 54.42 to 99.84. The extra 1e-3
            // absorbs floating-point rounding.
            EXPECT_GE(target, k * 51.42 + 3 - 1e-3) << k;
            EXPECT_LE(target, k * 51.42 + 48.42 + 1e-3) << k;
            const int prize = wheel::DrawPrize(k);
            // Segments 0 to 5 pay in steps of 300, so k = 2 draws 601 to 900 and k = 5 draws 1501
            // to 1800. Later segments leave that formula for a fixed range.
            if (k < 6) {
                EXPECT_GE(prize, 1 + 300 * k);
                EXPECT_LE(prize, 300 + 300 * k);
            } else {
                EXPECT_GE(prize, 2500);
                EXPECT_LE(prize, 3000);
            }
        }
    }
}

TEST(Turntable, TheSegmentUnderThePointerCountsFiftyOneDegreeSectors) {
    struct Case {
        float z;
        int segment;
    };
    // Seven sectors of 51 degrees cover 357, so the last 3 degrees of the circle have none of
    // their own and wrap to segment 0: 356.9 / 51 is just under 7 and gives 6, while 357 gives 7,
    // which becomes 0.
    for (const Case c : {Case{0, 0}, Case{50.9f, 0}, Case{51, 1}, Case{310, 6}, Case{356.9f, 6}, Case{357, 0},
                         Case{358, 0}, Case{359.9f, 0}}) {
        EXPECT_EQ(wheel::SegmentAt(c.z, 7), c.segment) << c.z;
    }
    EXPECT_EQ(wheel::SegmentAt(-10.f, 7), 0) << "a negative angle maps into the segments";
    EXPECT_EQ(wheel::SegmentAt(120.f, 0), 0) << "no segments: no division by zero";
}

TEST(Leaderboard, RowsRunFromTheLastPlaceWithNoStarsToTheFirstWithNearly15000) {
    const int total = 175010;
    EXPECT_EQ(rank::RowStars(total, 0), 0);
    // One place is worth 15000 / 175010, about 0.0857 stars, so the top row works out at 14999.91
    // and rounds to 15000. Row 35 comes to 2.9998 and shows 3.
    EXPECT_EQ(rank::RowStars(total, total - 1), 15000);
    EXPECT_EQ(rank::RowStars(total, 35), 3);
    EXPECT_EQ(rank::RowStars(4, 1), 3750);
    // Halves go to the even neighbour: 15000 / 8 = 1875 stars per place, row 1 of 16 shows 937.5 -> 938.
    EXPECT_EQ(rank::RowStars(16, 1), 938);
    EXPECT_EQ(rank::RowStars(48, 1), 312) << "312.5 rounds to the even 312";
}

TEST(Leaderboard, ThePlayersPlaceFollowsTheStarTotal) {
    struct Case {
        int total;
        long long stars;
        int place;
    };
    // The place is the total less the rounded stars * total / 15000: 3 stars give 35.002, hence
    // 175010 - 35 = 174975. At 15000 stars or more this would reach 0 or below, so the place stops
    // at 1. The INT_MAX row fails if the product is formed in 32 bits.
    for (const Case c :
         {Case{175010, 0, 175010}, Case{175010, 3, 174975}, Case{175010, 30, 174660}, Case{175010, 14999, 12},
          Case{175010, 15000, 1}, Case{100, 1LL << 40, 1}, Case{INT_MAX, 1, INT_MAX - 143166}}) {
        EXPECT_EQ(rank::PlaceOf(c.total, c.stars), c.place) << c.total << " " << c.stars;
    }
    EXPECT_EQ(rank::RoundToInt(1e30), INT_MAX) << "conversions saturate";
    EXPECT_EQ(rank::RoundToInt(-1e30), INT_MIN);
}

TEST(Leaderboard, ThePlayersRowRisesForTheFirstFourPlaces) {
    EXPECT_FLOAT_EQ(rank::MyRowY(1), 700);
    EXPECT_FLOAT_EQ(rank::MyRowY(2), 630);
    EXPECT_FLOAT_EQ(rank::MyRowY(3), 560);
    EXPECT_FLOAT_EQ(rank::MyRowY(4), 480);
    EXPECT_FLOAT_EQ(rank::MyRowY(5), 400);
    EXPECT_FLOAT_EQ(rank::MyRowY(90000), 400);
}

TEST(Leaderboard, TheNameTableHolds846DifferentNamesFromAbbotToZimmerman) {
    const auto &names = rank::Names();
    std::set<std::string_view> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 846u);
    EXPECT_EQ(names.front(), "Abbot");
    EXPECT_EQ(names.back(), "Zimmerman");
    // The apostrophe is the typographic one, several bytes in UTF-8, so a lookup with a plain
    // ASCII apostrophe would miss.
    EXPECT_TRUE(distinct.count("O’Casey"));
}

} // namespace
