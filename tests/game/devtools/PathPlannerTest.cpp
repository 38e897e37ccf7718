/*
 * Checks the path and line maths against values worked out by hand. Curved paths are parabolas
 * laid over the straight chord from start to target, so the small helpers for coefficients, length
 * and change of axes are tested first and the planned paths after them. The last test covers line
 * fitting, which keeps its lines in static lists of MyTools that must be cleared around each use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "game/foundation/util/Line.h"
#include "game/foundation/util/Matrix2x2.h"
#include "game/foundation/util/MyTools.h"

namespace game {
namespace {

constexpr float kEps = 1e-4f;

TEST(PathPlanner, ParabolaLengthAndTurnAgainstHandValues) {
    float a = 0, b = 0;
    // Finds y = ax^2 + b through (-2, 0) with slope 1 there. The slope 2a * -2 = 1 gives a =
    // -0.25, and 0 = -0.25 * 4 + b gives b = 1.
    MyTools::GetQuadraticEquation(1, {-2, 0}, a, b);
    EXPECT_FLOAT_EQ(a, -0.25f);
    EXPECT_FLOAT_EQ(b, 1);
    try {
        // At x = 0 such a parabola always has slope 0, so slope 1 cannot be met and the call
        // throws.
        MyTools::GetQuadraticEquation(1, {0, 3}, a, b);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "不能为0");
    }

    // With a = 0 the curve is the flat line y = 5 from x = -3 to 3, so its length is 6.
    EXPECT_FLOAT_EQ(MyTools::GetEquationLength(0, 5, 0.05f, 3), 6);
    // y = 1 - x^2 in steps of 0.5: the arcs from x = 1 to 0.5 and from 0.5 to 0, twice.
    const float expected = 2 * (std::sqrt(0.25f + 1.f) + std::sqrt(0.25f + 0.25f));
    // Each step follows the tangent at its outer end. Slope 2 at x = 1 rises 1 over 0.5, slope 1
    // at x = 0.5 rises 0.5, which makes about 3.65 in total.
    EXPECT_NEAR(MyTools::GetEquationLength(-1, 1, 0.5f, 1), expected, kEps);

    // A quarter turn takes (1, 0) to (0, 1); adding both offsets gives (3, 4).
    const glm::vec2 p = MyTools::GetNewSpacePosition({1, 0}, 1.5707964f, {1, 1}, {2, 2});
    EXPECT_NEAR(p.x, 3, kEps);
    EXPECT_NEAR(p.y, 4, kEps);
}

TEST(PathPlanner, TargetStraightAheadGivesEvenlySpacedPointsEndingOnIt) {
    std::vector<glm::vec2> path;
    MyTools::AddPointByQuadradicEquation({0, 0}, {1, 0}, {4, 0}, 1, path);
    // The start itself is not in the path: the points are x = 1, 2, 3 and 4.
    ASSERT_EQ(path.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(path[static_cast<size_t>(i)].x, static_cast<float>(i + 1), kEps);
        EXPECT_NEAR(path[static_cast<size_t>(i)].y, 0, kEps);
    }
    try {
        // Start and target coincide, so there is no chord to move along.
        MyTools::AddPointByQuadradicEquation({1, 1}, {1, 0}, {1, 1}, 10, path);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "移动步长不能为0");
    }
}

TEST(PathPlanner, CurveLeavesOnTheSideOfTheHeading) {
    // Chord (0,0) -> (2,0), heading 45 degrees off it: y = +-(0.5 - 0.5 x^2) about the chord's middle.
    for (const float side : {1.f, -1.f}) {
        std::vector<glm::vec2> path;
        MyTools::AddPointByQuadradicEquation({0, 0}, {1, side}, {2, 0}, 50, path);
        ASSERT_GT(path.size(), 20u) << side;
        // Exact equality on purpose: the path has to end on the target itself, not on a rounded
        // curve point.
        EXPECT_EQ(path.back(), glm::vec2(2, 0));
        for (const glm::vec2 &q : path) {
            const float x = q.x - 1;
            EXPECT_NEAR(q.y, side * (0.5f - 0.5f * x * x), kEps) << side;
        }
        // It leaves the start along the heading: slope 1 away from the chord.
        EXPECT_NEAR(path.front().y / path.front().x, side, 0.05f);
    }
}

TEST(PathPlanner, HeadingNearNinetyDegreesStaysBoundedAndReachesTheTarget) {
    // The slope against the chord grows without limit near ninety degrees. These headings are
    // exactly vertical, a hair to either side of it, and at slope 1000.
    for (const glm::vec2 dir : {glm::vec2(0, 1), glm::vec2(1e-7f, 1), glm::vec2(-1e-7f, -1), glm::vec2(0.001f, 1)}) {
        std::vector<glm::vec2> path;
        MyTools::AddPointByQuadradicEquation({0, 0}, dir, {2, 0}, 200, path);
        ASSERT_FALSE(path.empty());
        EXPECT_LT(path.size(), 3000u);
        EXPECT_EQ(path.back(), glm::vec2(2, 0));
        for (const glm::vec2 &q : path) {
            ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
            // On a chord of length 2 a parabola with end slope s peaks at s / 2, so limiting the
            // slope limits the height.
            EXPECT_LE(std::fabs(q.y), MyTools::kMaxPathSlope / 2 + kEps);
        }
    }
}

TEST(PathPlanner, MatrixIndexesByPositionAndByRowAndColumn) {
    // Values are given row by row. Row and column count from 1 but the single index from 0, so
    // m(2, 2) is m[3], while m(0, 1) and m[4] are out of range.
    Matrix2x2 m(1, 2, 3, 4);
    EXPECT_EQ(m(1, 1), m[0]);
    EXPECT_EQ(m(1, 2), 2);
    EXPECT_EQ(m(2, 1), 3);
    EXPECT_EQ(m(2, 2), m[3]);
    EXPECT_EQ(m * glm::vec2(1, 1), glm::vec2(3, 7));
    EXPECT_THROW(m(0, 1), std::out_of_range);
    EXPECT_THROW(m[4], std::out_of_range);
}

TEST(PathPlanner, FittedLinesAreRecordedInTheView) {
    MyTools::ClearLine();
    MyTools::ClearScreenLines();
    // The text holds slope 0.5, offset 0 and the x range 0 to 10.
    MyTools::AddLine(Line("y=0.5x+0[0,10]"));
    MyTools::FitLine();
    ASSERT_EQ(MyTools::linePoint.size(), 1u);
    const auto &seg = MyTools::linePoint[0];
    EXPECT_NEAR(seg[1].x - seg[0].x, 1280, 0.01f);
    EXPECT_NEAR((seg[0].x + seg[1].x) / 2, 960, 0.01f);
    EXPECT_NEAR((seg[0].y + seg[1].y) / 2, 540, 0.01f);
    EXPECT_GT(seg[0].y, seg[1].y); // y runs downwards on the screen

    MyTools::ShowLine();
    MyTools::ShowTest(5, 2.5f, 1.7320508f);
    const auto &drawn = MyTools::ScreenLines();
    // One fitted line plus three segments for the marker.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].first, seg[0]);
    // The marker sits on the fitted place of (5, 2.5), the middle of the view.
    EXPECT_NEAR(drawn[1].first.x, 957, 0.01f);
    // The marker's first corner lies 3 left of the centre (960, 540) and 3 / 1.732, about 1.73,
    // above it.
    EXPECT_NEAR(drawn[1].first.y, 540 - 3 / 1.7320508f, 0.01f);
    MyTools::ClearLine();
    MyTools::ClearScreenLines();
}

} // namespace
} // namespace game
