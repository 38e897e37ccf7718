/*
 * Checks the text form of lines and the plane geometry built on it, without booting the engine.
 * Line turns a text into slope, intercept and an interval with open or closed ends; MyTools then
 * intersects such lines, mirrors points in them and measures distances. The remaining tests cover
 * compass angles, where 0 points along +y and 90 along +x, and the wander step that turns a
 * heading by a limited angle and moves along it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/foundation/util/Line.h"
#include "game/foundation/util/MyTools.h"

using game::Dir;
using game::Line;
using game::LineFormatError;
using game::LineJoinState;
using game::MyTools;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The values below are filled in by position, so the field order must match them.
struct ParseCase {
    const char *text;
    // A line unbounded at both ends is straight, one unbounded at a single end is a ray, and with
    // both flags false it is a segment.
    bool straight, ray, vertical;
    // For a vertical line k is infinity and b holds the x position, while lo and hi bound y
    // instead of x.
    float k, b, lo, hi;
    bool loIn, hiIn;
};

class LineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LineParse, ReadsEveryForm) {
    const ParseCase &c = GetParam();
    Line l(c.text);
    EXPECT_EQ(l.stright_line, c.straight);
    EXPECT_EQ(l.ray, c.ray);
    EXPECT_EQ(l.isVertical, c.vertical);
    EXPECT_EQ(l.k, c.k);
    EXPECT_FLOAT_EQ(l.b, c.b);
    EXPECT_EQ(c.vertical ? l.y1 : l.x1, c.lo);
    EXPECT_EQ(c.vertical ? l.y2 : l.x2, c.hi);
    EXPECT_EQ(c.vertical ? l.y1equal : l.x1equal, c.loIn);
    EXPECT_EQ(c.vertical ? l.y2equal : l.x2equal, c.hiIn);
    // The interval a form does not use stays zero.
    EXPECT_EQ(c.vertical ? l.x1 + l.x2 : l.y1 + l.y2, 0.f);
}

// For example "y=2x+3(1,5]" gives slope 2, intercept 3, the end 1 excluded and the end 5 included.
// A "*" marks an unbounded end. The plus sign stays even before a negative intercept, as in
// "-1.5x+-2", and spaces carry no meaning.
INSTANTIATE_TEST_SUITE_P(
    Forms, LineParse,
    ::testing::Values(ParseCase{"y=2x+3(1,5]", false, false, false, 2, 3, 1, 5, false, true},
                      ParseCase{"y = 2 x + 3 ( 1 , 5 ]", false, false, false, 2, 3, 1, 5, false, true},
                      ParseCase{"y=0.5", true, false, false, 0, 0.5f, -kInf, kInf, false, false},
                      ParseCase{"y=3(-*,*)", true, false, false, 0, 3, -kInf, kInf, false, false},
                      ParseCase{"y=3(-*,5)", false, true, false, 0, 3, -kInf, 5, false, false},
                      ParseCase{"y=3[1,5]", false, false, false, 0, 3, 1, 5, true, true},
                      ParseCase{"y=3[1,*)", false, true, false, 0, 3, 1, kInf, true, false},
                      ParseCase{"y=3(-*,5]", false, true, false, 0, 3, -kInf, 5, false, true},
                      ParseCase{"y=3(1,5]", false, false, false, 0, 3, 1, 5, false, true},
                      ParseCase{"x=4", true, false, true, kInf, 4, -kInf, kInf, false, false},
                      ParseCase{"x=4(-*,2)", false, true, true, kInf, 4, -kInf, 2, false, false},
                      ParseCase{"y=-1.5x+-2", true, false, false, -1.5f, -2, -kInf, kInf, false, false},
                      ParseCase{"y = 1.000000x + 2.500000 [ -3.000000 , 4.000000 )", false, false, false, 1, 2.5f, -3,
                                4, true, false}));

TEST(Line, MalformedTextsThrow) {
    // In order: no number before x, no plus sign, no closing bracket, a closed bracket at an
    // unbounded end, a wrong separator, an unknown axis, no number at all, and a lower end "*"
    // without its minus.
    for (const char *bad : {"y=x+3", "y=2x3", "y=3[1,5", "y=3[-*,5]", "y=3(1;5)", "z=3", "y=abc", "y=3(*,5)"})
        EXPECT_THROW(Line{bad}, LineFormatError) << bad;
}

// The output is not the input text again: a ray's unbounded end prints as "-*", while a line given
// without an interval prints both ends as Infinity.
TEST(Line, TextFormsForTheLog) {
    EXPECT_EQ(Line("y=2x+3(1,5]").ToString(), "y = 2x +3   (1 , 5]");
    EXPECT_EQ(Line("y=3(-*,5)").ToString(), "y = 3   (-* , 5)");
    EXPECT_EQ(Line("y=0.5").ToString(), "y = 0.5   (-Infinity , Infinity)");
    EXPECT_EQ(Line("x=4[1,2]").ToString(), "x = 4   [1 , 2]");
}

struct JoinCase {
    const char *a;
    const char *b;
    LineJoinState state;
    // Holds the crossing of the unbounded lines even if an interval rules it out and the state is
    // not_join; parallel and coinciding lines give (0, 0).
    glm::vec2 point;
};

TEST(MyTools, LineJoinCases) {
    // The first two pairs cross at (2,2). The end at x = 2 is open in the first pair, which gives
    // not_join, and closed in the second, which gives join.
    const JoinCase cases[] = {
        {"y=1x+0[0,2]", "y=-1x+4(2,4]", LineJoinState::not_join, {2, 2}},
        {"y=1x+0[0,2]", "y=-1x+4[2,4]", LineJoinState::join, {2, 2}},
        {"y=1x+1", "x=3", LineJoinState::join, {3, 4}},
        {"y=1x+1", "x=3(-*,4)", LineJoinState::not_join, {3, 4}},
        {"y=1x+1", "y=1x+1[5,6]", LineJoinState::stack, {0, 0}},
        {"y=1x+1", "y=1x+2", LineJoinState::not_join, {0, 0}},
        {"x=3", "x=3[0,1]", LineJoinState::stack, {0, 0}},
        {"x=3", "x=4", LineJoinState::not_join, {0, 0}},
    };
    for (const auto &c : cases) {
        // Starting at 9 proves that both outputs are written even where the expected point is (0,
        // 0).
        glm::vec2 p{9, 9}, any{9, 9};
        EXPECT_EQ(MyTools::LineJoin(Line(c.a), Line(c.b), p, any), c.state) << c.a << " / " << c.b;
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_EQ(p, any);
    }
}

TEST(MyTools, MirrorAndDistance) {
    // The foot of the perpendicular from the origin is (-1,1), so the mirror image is twice that,
    // (-2,2), and the distance is the square root of 2.
    glm::vec2 m = MyTools::PointLineSymmetry(Line("y=1x+2"), {0, 0});
    EXPECT_FLOAT_EQ(m.x, -2);
    EXPECT_FLOAT_EQ(m.y, 2);
    EXPECT_FLOAT_EQ(MyTools::PointLineLength(Line("y=1x+2"), {0, 0}), std::sqrt(2.f));
    // A vertical line has no finite slope to calculate with; here x becomes 2 * 4 - 1 = 7 and y
    // stays.
    EXPECT_EQ(MyTools::PointLineSymmetry(Line("x=4"), {1, 7}), glm::vec2(7, 7));
    EXPECT_FLOAT_EQ(MyTools::PointLineLength(Line("x=4"), {1, 7}), 3);
    EXPECT_EQ(MyTools::PointLineSymmetry(Line("y=2"), {5, 0}), glm::vec2(5, 4));
    // A sloped text with slope 0 is still a horizontal line: no NaN.
    glm::vec2 flat = MyTools::PointLineSymmetry(Line("y=0x+2"), {5, 0});
    EXPECT_EQ(flat, glm::vec2(5, 4));
    EXPECT_FLOAT_EQ(MyTools::PointLineLength(Line("y=0x+2"), {5, 0}), 2);
}

TEST(MyTools, AnglesAndWindows) {
    EXPECT_FLOAT_EQ(MyTools::ClampAngle(-30), 330);
    EXPECT_FLOAT_EQ(MyTools::ClampAngle(725), 5);
    // True while the second angle lies at most 180 degrees clockwise of the first: 10 to 190 is
    // 180, 10 to 191 is 181. From 300 to 20 is 80 across north, and from 300 to 200 is 260.
    EXPECT_TRUE(MyTools::AngleDown(10, 190));
    EXPECT_FALSE(MyTools::AngleDown(10, 191));
    EXPECT_TRUE(MyTools::AngleDown(300, 20));
    EXPECT_FALSE(MyTools::AngleDown(300, 200));
    // Animal due north of the player, heading 0: away from the player is bearing 0, inside the window.
    EXPECT_FLOAT_EQ(MyTools::GetMax({0, 10}, {0, 0}, 0, 30, false), 0);
    // Toward the player is 180, outside [330, 30]; 180 is on the clockwise side of 0, so the clockwise edge.
    EXPECT_FLOAT_EQ(MyTools::GetMax({0, 10}, {0, 0}, 0, 30, true), 30);
    // Target 90 from heading 300 (window [270, 330]): clockwise side, so 330.
    EXPECT_FLOAT_EQ(MyTools::GetMax({10, 0}, {0, 0}, 300, 30, false), 330);
    // Target 200 from heading 300: counter-clockwise side, so 270.
    EXPECT_FLOAT_EQ(MyTools::GetMax({-3.4202f, -9.3969f}, {0, 0}, 300, 30, false), 270);
}

TEST(MyTools, WanderStepTurnsTheShortWayRound) {
    // Heading 350, player due south so away is bearing 10 (inside the 30 degree window), half the turn: bearing 0.
    const float h = 350 * 0.0174532924f;
    glm::vec2 enemy{0, 0};
    glm::vec2 player{-std::sin(10 * 0.0174532924f) * 10, -std::cos(10 * 0.0174532924f) * 10};
    // From 350 to 10 the short way is +20, half of which ends at 0, so a step of 2 lands on (0,2).
    // Plain subtraction would give -340 and a heading of 180.
    glm::vec2 next = MyTools::GetWanderPosition(Dir::run_away, 2, 0.5f, 30, player, enemy, {std::sin(h), std::cos(h)});
    EXPECT_NEAR(next.x, 0, 1e-4);
    EXPECT_NEAR(next.y, 2, 1e-4);
    // Full ratio toward the player from heading 0 with the player due east: bearing 90 is outside the window, so 30.
    glm::vec2 close = MyTools::GetWanderPosition(Dir::get_close, 1, 1, 30, {10, 0}, {0, 0}, {0, 1});
    // Bearing 30 with length 1 is (sin 30, cos 30).
    EXPECT_NEAR(close.x, 0.5f, 1e-5);
    EXPECT_NEAR(close.y, std::sqrt(3.f) / 2, 1e-5);
}

// Feeds each result back in as the next position and heading, mixing one step away from the player
// with two toward it, so that errors would build up over the run.
TEST(MyTools, WanderPointsStayInsideTheWindow) {
    glm::vec2 pos{5, 5}, heading{0, 1};
    for (int i = 0; i < 500; ++i) {
        float before = MyTools::ClampAngle(MyTools::Bearing(heading));
        glm::vec2 next =
            MyTools::GetWanderPosition(i % 3 ? Dir::get_close : Dir::run_away, 1.5f, 0.7f, 40, {0, 0}, pos, heading);
        // Stops the test at once, since a NaN would spread into all later steps through pos and
        // heading.
        ASSERT_TRUE(std::isfinite(next.x) && std::isfinite(next.y));
        glm::vec2 step = next - pos;
        float turn = std::fabs(MyTools::ClampAngle(MyTools::Bearing(step)) - before);
        // Folds the difference across north: from 350 to 10 the raw value is 340, the real turn
        // 20.
        turn = std::min(turn, 360 - turn);
        // The extra 0.01 allows for float rounding when the bearing is recovered from two
        // positions.
        EXPECT_LE(turn, 40.01f) << "step " << i;
        heading = step;
        pos = next;
    }
}

} // namespace
