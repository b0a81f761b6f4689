// 2D vectors, sweep angles, circle and line intersections, point comparison.

#include "MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MathUtils;

TEST(VectorMath, UnitVectorsAndAngles)
{
    const T2DFloatPoint u = UnitVect({0, 0}, {3, 4});
    EXPECT_DOUBLE_EQ(u.X, 0.6);
    EXPECT_DOUBLE_EQ(u.Y, 0.8);
    // Two equal points give a zero vector rather than a division by zero.
    const T2DFloatPoint z = UnitVect({2, 2}, {2, 2});
    EXPECT_EQ(z.X, 0);
    EXPECT_EQ(z.Y, 0);
    EXPECT_EQ(Dot({1, 2}, {3, 4}), 11);
    // Dot is 1 x 3 + 2 x 4 = 11 and Cross is 1 x 4 - 2 x 3 = -2.
    EXPECT_EQ(Cross({1, 2}, {3, 4}), -2);
    // Each vector is given as two points; opposite directions give 180 whatever their lengths.
    EXPECT_EQ(VectDegrees({0, 0}, {1, 0}, {0, 0}, {-5, 0}), 180);
    EXPECT_NEAR(VectDegrees({0, 0}, {1, 0}, {0, 0}, {0, 3}), 90, 1e-12);
    // Zero counts as positive, and even the smallest negative value as negative.
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-1e-300), -1);
}

TEST(VectorMath, ParallelVectorsGiveZeroNotNaN)
{
    // The cosine of these unit vectors rounds to just above 1.
    for (double k : {0.1, 0.3, 0.7, 1.1, 3.3, 1e-7, 12345.678}) {
        // The second vector is twice the first from another start, so the angle between them is 0.
        const double d = VectDegrees({0, 0}, {k, 3 * k}, {1, 1}, {1 + 2 * k, 1 + 6 * k});
        EXPECT_TRUE(std::isfinite(d)) << k;
        EXPECT_NEAR(d, 0, 1e-5) << k;
    }
}

TEST(VectorMath, ArcAngleFollowsTheRotation)
{
    struct Case {
        T2DFloatPoint s, e;
        int rot;
        double expected;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, 1, 90},   {{1, 0}, {0, 1}, -1, -270}, {{0, 1}, {1, 0}, 1, 270},
        {{0, 1}, {1, 0}, -1, -90}, {{1, 0}, {-1, 0}, 1, 180},  {{1, 0}, {-1, 0}, -1, -180},
    };
    // rot 1 sweeps counter-clockwise with a positive angle and rot -1 clockwise with a negative
    // one, so a quarter turn one way is -270 the other way; a half turn gives 180 or -180.
    for (const auto& c : cases)
        EXPECT_NEAR(ArcAngle(c.s, {0, 0}, c.e, c.rot), c.expected, 1e-9)
            << c.s.X << "," << c.s.Y << " -> " << c.e.X << "," << c.e.Y << " rot " << c.rot;
}

TEST(VectorMath, CircleIntersections)
{
    double x1 = 9, y1 = 9, x2 = 9, y2 = 9;
    // Circles of radius √2 about (0, 0) and (2, 0) meet at (1, -1) and (1, 1), with the lower
    // point first.
    CalcArcIntersectionPoints(0, 0, std::sqrt(2.0), 2, 0, std::sqrt(2.0), x1, y1, x2, y2);
    EXPECT_NEAR(x1, 1, 1e-12);
    EXPECT_NEAR(y1, -1, 1e-12);
    EXPECT_NEAR(x2, 1, 1e-12);
    EXPECT_NEAR(y2, 1, 1e-12);

    // Circles that do not meet put both points at (1.5, 0), the midpoint between the centres.
    CalcArcIntersectionPoints(0, 0, 1, 3, 0, 1, x1, y1, x2, y2);  // apart
    EXPECT_DOUBLE_EQ(x1, 1.5);
    EXPECT_EQ(y1, 0);
    EXPECT_DOUBLE_EQ(x2, 1.5);
    EXPECT_EQ(y2, 0);

    // One circle inside the other: no point either, and nothing that is not finite.
    CalcArcIntersectionPoints(0, 0, 1, 0.5, 0, 3, x1, y1, x2, y2);
    EXPECT_TRUE(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2));
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x1, x2);

    x1 = y1 = x2 = y2 = 7;
    // Concentric circles leave every output as it was.
    CalcArcIntersectionPoints(1, 1, 1, 1, 1, 2, x1, y1, x2, y2);  // concentric
    EXPECT_EQ(x1, 7);
    EXPECT_EQ(y1, 7);
    EXPECT_EQ(x2, 7);
    EXPECT_EQ(y2, 7);
}

TEST(VectorMath, LineIntersectionAndPointComparison)
{
    double x = 5, y = 5;
    // The lines are given by slope and intercept; slopes of 1 and 1.00005 count as parallel, so
    // false is returned and x and y keep their 5.
    EXPECT_FALSE(CalcIntersectionPointOfLines(1, 0, 1.00005, 3, x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    // y = x and y = -x + 2 meet at (1, 1).
    ASSERT_TRUE(CalcIntersectionPointOfLines(1, 0, -1, 2, x, y));
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);
    // A NaN slope also gives false and leaves the last results in place.
    EXPECT_FALSE(CalcIntersectionPointOfLines(std::nan(""), 0, 1, 0, x, y));
    EXPECT_EQ(x, 1);

    // Each axis is checked against the tolerance on its own; a difference equal to it passes once
    // the tolerance is nudged past float rounding.
    EXPECT_TRUE(ComparePoints(1, 1, 1.005, 0.995, 0.01));
    EXPECT_TRUE(ComparePoints(1, 1, 1.01, 1, 0.01 + 1e-15));
    EXPECT_FALSE(ComparePoints(1, 1, 1.02, 1, 0.01));
    // With a tolerance of 0, a difference of 1e-7 at 1e6 still matches but one of 1e-9 at 1 does
    // not, so zero tolerance keeps a slack that grows with the values.
    EXPECT_TRUE(ComparePoints(1e6, 0, 1e6 + 1e-7, 0, 0));
    EXPECT_FALSE(ComparePoints(1, 0, 1 + 1e-9, 0, 0));
}
