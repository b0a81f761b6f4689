#include "MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MathUtils;

TEST(MathUtils, ConvertToUnitsThroughMetres)
{
    struct Case {
        TUnitsType from, to;
        double value, expected;
    };
    const Case cases[] = {
        {utMM, utINCH, 25.4, 1.0},
        {utTHOU, utMM, 1000.0, 25.4},
        {utINCH, utCM, 1.0, 2.54},
        {utMETRE, utMM, 0.5, 500.0},
        {utCM, utTHOU, 2.54, 1000.0},
        {utMM, utCM, 1.0, 0.1},
        // No factor: the value counts as one metre, the result into them is 1.
        {utNONE, utMM, 5.0, 1000.0},
        {utTNM, utCM, 7.0, 100.0},
        {utMM, utTNM, 5.0, 1.0},
        {utINCH, utNONE, 3.0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ConvertToUnits(c.from, c.to, c.value), c.expected, 1e-9 * std::max(1.0, c.expected))
            << c.from << "->" << c.to;
}

TEST(MathUtils, CalcArcDetailsAnglesByQuadrant)
{
    struct Case {
        double x, y, angle;
    };
    const Case cases[] = {{1, 0, 0},     {0, 1, 90},   {-1, 0, 180}, {0, -1, 270}, {1, -1, -45},
                          {-1, -1, 225}, {-1, 1, 135}, {1, 1, 45},   {0, 0, 180}};
    for (const auto& c : cases) {
        double r = 0, a1 = 0, a2 = 0;
        CalcArcDetails(0, 0, c.x, c.y, c.x, c.y, r, a1, a2);
        EXPECT_NEAR(a1, c.angle, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(a2, c.angle, 1e-12);
    }
    double r = 0, a1 = 0, a2 = 0;
    CalcArcDetails(1, 1, 4, 5, 1, 2, r, a1, a2);
    EXPECT_DOUBLE_EQ(r, 5.0);  // centre to start; the end point does not count
    EXPECT_DOUBLE_EQ(a2, 90.0);
}

TEST(MathUtils, ArcOriginBothSweepDirections)
{
    T2DFloatPoint c = ArcOrigin({1, 0}, {0, 1}, Pi / 2);
    EXPECT_NEAR(c.X, 0.0, 1e-12);
    EXPECT_NEAR(c.Y, 0.0, 1e-12);
    c = ArcOrigin({1, 0}, {0, 1}, -Pi / 2);
    EXPECT_NEAR(c.X, 1.0, 1e-12);
    EXPECT_NEAR(c.Y, 1.0, 1e-12);
    c = ArcOrigin({-1, 0}, {1, 0}, -Pi);  // half circle clockwise over the top
    EXPECT_NEAR(c.X, 0.0, 1e-12);
    EXPECT_NEAR(c.Y, 0.0, 1e-12);
}

TEST(MathUtils, ArcOriginWithoutCentreIsNotFinite)
{
    EXPECT_FALSE(IsFinitePoint(ArcOrigin({0, 0}, {1, 0}, 0.0)));
    EXPECT_FALSE(IsFinitePoint(ArcOrigin({0, 0}, {1, 0}, std::nan(""))));
    EXPECT_TRUE(IsFinitePoint(ArcOrigin({0, 0}, {1, 0}, Pi)));
    // Whole numbers of turns have none, nor have coincident ends; sweeps just
    // short of a turn or of none have one.
    const struct {
        double degrees;
        T2DFloatPoint end;
        bool centre;
    } cases[] = {
        {360, {1, 0}, false},
        {-360, {1, 0}, false},
        {720, {1, 0}, false},
        {-720, {1, 0}, false},
        {1080, {1, 0}, false},
        {3.6e20, {1, 0}, false},
        {90, {0, 0}, false},
        {359.9999996, {0, 0}, false},
        {359.9999996, {1e-3, 0}, true},
        {-359.9999996, {1e-3, 0}, true},
        {0.0000004, {1, 0}, true},
        {719.9999996, {1e-3, 0}, true},
        // Ends closer than the smallest normal double: their difference has lost its digits.
        {8, {5.4e-323, 0}, false},
        {8, {1e-300, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFinitePoint(ArcOrigin({0, 0}, c.end, Radians(c.degrees))), c.centre)
            << c.degrees << " to " << c.end.X;
}

TEST(MathUtils, RadiansAndVectMag)
{
    EXPECT_DOUBLE_EQ(Radians(180.0), Pi);
    EXPECT_DOUBLE_EQ(VectMag(T2DFloatPoint{1, 1}, T2DFloatPoint{4, 5}), 5.0);
    EXPECT_DOUBLE_EQ(VectMag(0, 0, -3, 4), 5.0);
}
