// TBoardOutlineObjectList: kind and layer queries, shape recognition and
// line geometry by index.

#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "StringList.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace outline_testing;

namespace {

// A regular polygon of n lines about (cx, cy).
TBoardOutlineObjectList RegularPolygon(int n, double cx, double cy, double r)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        // Shifting every angle by 0.1 radian moves the first vertex off the x axis. Polygon then
        // joins the points into a closed chain of n lines.
        const double a = 2 * std::numbers::pi * i / n + 0.1;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return Of(Polygon(pts));
}

}  // namespace

TEST(ListQueries, KindsCountsLayersAndCentres)
{
    TBoardOutlineObjectList empty;
    // On an empty list the arcs-only and drilled-holes-only tests pass, the lines-only test fails
    // and the length circle test passes. HeightFromLists of no lists gives 0.
    EXPECT_TRUE(empty.ContainsArcsOnly());
    EXPECT_TRUE(empty.ContainsDrilledHolesOnly());
    EXPECT_FALSE(empty.ContainsLinesOnly());
    EXPECT_FALSE(empty.ContainsArcs());
    EXPECT_TRUE(empty.IsCircleTestUsingLength(0));
    EXPECT_EQ(TBoardOutlineObjectList::HeightFromLists({}), 0);

    // The elements are: 0 a line, 1 an arc, 2 and 3 holes, 4 a slot. The arc and the first hole
    // get loop label 1.
    TBoardOutlineObjectList l;
    l.AddLine(0, 0, 1, 0);
    l.Add(Arc(1, 0, 0, 1, 0, 0, false));
    l.AddHole(3, 4, 1, false, htIdfPin);
    l.AddHole(5, 6, 1, false, htIdfPin);
    l.Add(TOutlineObject::Create(etSlot, 0, 0, 0, 0, 0, 0, 1, 0, 0, false));
    l[0]->LayerName = "Top";
    l[1]->LayerName = "TOP";
    l[3]->LayerName = "Bottom";
    l[1]->LoopLabel = 1;
    l[2]->LoopLabel = 1;
    EXPECT_TRUE(l.ContainsArcs());
    EXPECT_FALSE(l.ContainsArcsOnly());
    EXPECT_TRUE(l.HasSlots());
    // Label 1 covers elements 1 and 2, and label 0 covers the other three, indices 0, 3 and 4.
    EXPECT_EQ(l.GetLoopPointCount(1), 2);
    EXPECT_EQ(l.GetLoopPointCount(0), 3);
    l.CountElements();
    // Only the line and the arc are counted here: the holes and the slot add to neither count.
    EXPECT_EQ(l.LineCount, 1);
    EXPECT_EQ(l.ArcCount, 1);
    l.CountHoles();
    EXPECT_EQ(l.NumLoops, 2);

    sys::TStringList layers;
    l.GetLayerList(layers);
    ASSERT_EQ(layers.Count(), 3);  // "TOP" is found as "Top"; the empty name counts once
    // Layers keep the order of first appearance: element 0, then the unnamed element 2, then
    // element 3.
    EXPECT_EQ(layers[0], "Top");
    EXPECT_EQ(layers[1], "");
    EXPECT_EQ(layers[2], "Bottom");

    // The exact centre of the second hole returns its index, 3. Moving y by only 0.001 already
    // gives -1.
    EXPECT_EQ(l.CenterCoordExists(5, 6), 3);
    EXPECT_EQ(l.CenterCoordExists(5, 6.001), -1);
    auto probe = Hole(5.05, 6, 1);
    // The probe is 0.05 off in x, so it matches index 3 within 0.1 but not within 0.01.
    EXPECT_EQ(l.GetIndexOfMatchingHoleCoords(*probe, 0.1), 3);
    EXPECT_EQ(l.GetIndexOfMatchingHoleCoords(*probe, 0.01), -1);

    auto a = TBoardOutlineObjectList::Create(), b = TBoardOutlineObjectList::Create();
    a->BodyHeight = -2;
    b->BodyHeight = -1;
    // With both heights negative the result is 0. With a at -2 and b at 3 it is 3, and the null
    // entry between them is passed over without failure.
    EXPECT_EQ(TBoardOutlineObjectList::HeightFromLists({a, b}), 0);
    b->BodyHeight = 3;
    EXPECT_EQ(TBoardOutlineObjectList::HeightFromLists({a, nullptr, b}), 3);

    TBoardOutlineObjectList holes;
    holes.AddHole(0, 0, 1, false, htIdfPin);
    holes.AddCircle(0, 0, 1);
    // A circle counts as a drilled hole alongside an IDF pin hole.
    EXPECT_TRUE(holes.ContainsDrilledHolesOnly());
}

TEST(ListQueries, Rectangles)
{
    // A square of side 10 centred at (5, 5), counter-clockwise from (0, 0).
    auto square = Of(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    double xc = 0, yc = 0, size = 0, angle = 9;
    // angle starts at 9, so the test shows that SquareTest writes 0 over it. The centre is the
    // middle of the square and size is its side.
    ASSERT_TRUE(square.SquareTest(1e-6, xc, yc, size, angle));
    EXPECT_NEAR(xc, 5, 1e-9);
    EXPECT_NEAR(yc, 5, 1e-9);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(angle, 0);

    auto rect = Of(Polygon({{1, 1}, {5, 1}, {5, 3}, {1, 3}}));
    double l1 = 0, l2 = 0;
    // l1 is the first side's length, 4 from (1, 1) to (5, 1), and l2 is the adjacent side's, 2.
    // The centre is (3, 2), and a 4 by 2 shape is not a square.
    ASSERT_TRUE(rect.RectangleTest(1e-6, xc, yc, l1, l2, angle));
    EXPECT_EQ(l1, 4);
    EXPECT_EQ(l2, 2);
    EXPECT_NEAR(xc, 3, 1e-9);
    EXPECT_NEAR(yc, 2, 1e-9);
    EXPECT_FALSE(rect.SquareTest(1e-6, xc, yc, size, angle));

    // Parallel sides listed next to each other: the adjacent side is side 2.
    auto paired = Of({Line(1, 1, 5, 1), Line(5, 3, 1, 3), Line(5, 1, 5, 3), Line(1, 3, 1, 1)});
    bool zeroAndTwo = true;
    ASSERT_TRUE(paired.IsRect(1e-6, zeroAndTwo));
    EXPECT_FALSE(zeroAndTwo);
    ASSERT_TRUE(paired.RectangleTest(1e-6, xc, yc, l1, l2, angle));
    EXPECT_EQ(l2, 2);
    EXPECT_NEAR(xc, 3, 1e-9);
    EXPECT_NEAR(yc, 2, 1e-9);

    // Turned by 30 degrees about (0, 0): the centre follows.
    auto turned = Of(Polygon({{1, 1}, {5, 1}, {5, 3}, {1, 3}}));
    turned.RotateAroundPoint(30, 0, 0);
    ASSERT_TRUE(turned.RectangleTest(1e-6, xc, yc, l1, l2, angle));
    EXPECT_NEAR(angle, 30, 1e-9);
    // Rotating (3, 2) by 30 degrees about the origin gives x = 3 cos 30° - 2 sin 30° ≈ 1.598. The
    // angle reported is the turn, 30.
    EXPECT_NEAR(xc, 3 * std::cos(std::numbers::pi / 6) - 2 * std::sin(std::numbers::pi / 6), 1e-9);

    auto rhombus = Of(Polygon({{0, 0}, {4, 0}, {6, 3}, {2, 3}}));
    // Both opposite pairs of this shape are parallel although its corners are not right angles,
    // and both tests accept it. The kite's side (4, 0)-(5, 3) is not parallel to (2, 3)-(0, 0), so
    // it is refused.
    EXPECT_TRUE(rhombus.IsRect(1e-6, zeroAndTwo));
    EXPECT_TRUE(rhombus.IsRectExt(1e-6));
    auto kite = Of(Polygon({{0, 0}, {4, 0}, {5, 3}, {2, 3}}));
    zeroAndTwo = true;
    EXPECT_FALSE(kite.IsRect(1e-6, zeroAndTwo));
    EXPECT_TRUE(zeroAndTwo);  // not written
    EXPECT_FALSE(kite.IsRectExt(1e-6));
    auto withArc = Of({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Arc(1, 1, 0, 1, 0.5, 1, false), Line(0, 1, 0, 0)});
    // One arc among four elements fails the test even with a tolerance of 1.
    EXPECT_FALSE(withArc.IsRect(1, zeroAndTwo));
}

TEST(ListQueries, SlotsAndRoundedRectangles)
{
    auto slot =
        Of({Line(0, -2, 10, -2), Arc(10, -2, 10, 2, 10, 0, false), Line(10, 2, 0, 2), Arc(0, 2, 0, -2, 0, 0, false)});
    double xc = 0, yc = 0, size = 0, length = 0, angle = 9;
    // The sides lie at y = -2 and y = 2 from x 0 to 10, capped by arcs of radius 2 about (0, 0)
    // and (10, 0). That gives centre (5, 0), size 2 * 2 = 4 and overall length 10 + 2 * 2 = 14.
    ASSERT_TRUE(slot.SlottedHoleTest(0, xc, yc, size, length, angle));
    EXPECT_EQ(xc, 5);
    EXPECT_EQ(yc, 0);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(length, 14);
    EXPECT_EQ(angle, 0);
    auto uneven =
        Of({Line(0, -2, 10, -2), Arc(10, -2, 10, 2, 10, 0, false), Line(10, 2, 3, 2), Arc(0, 2, 0, -2, 0, 0, false)});
    size = 0;
    // The top side here runs only from 10 back to 3, 7 long against the bottom's 10, so the test
    // fails.
    EXPECT_FALSE(uneven.SlottedHoleTest(0, xc, yc, size, length, angle));
    EXPECT_EQ(size, 4);  // written before the sides are compared

    // 4 x 2 with corner radius 0.5 about (1, 1), starting at the bottom edge.
    std::vector<TOutlineObjectPtr> items = {Line(-0.5, 0, 2.5, 0),  Arc(2.5, 0, 3, 0.5, 2.5, 0.5, false),
                                            Line(3, 0.5, 3, 1.5),   Arc(3, 1.5, 2.5, 2, 2.5, 1.5, false),
                                            Line(2.5, 2, -0.5, 2),  Arc(-0.5, 2, -1, 1.5, -0.5, 1.5, false),
                                            Line(-1, 1.5, -1, 0.5), Arc(-1, 0.5, -0.5, 0, -0.5, 0.5, false)};
    auto rounded = Of(items);
    double xs = 0, ys = 0, r = 0;
    // r is the arc radius, 0.5. xs = 3 + 2 * 0.5 = 4 from the bottom line of length 3, ys = 1 + 2
    // * 0.5 = 2, and the centre is (1, 1).
    ASSERT_TRUE(rounded.RoundedRectangleTest(0, xc, yc, xs, ys, angle, r));
    EXPECT_EQ(r, 0.5);
    EXPECT_EQ(xs, 4);
    // The first line's gradient is 0: the second line is vertical (1e8).
    EXPECT_EQ(ys, 2);
    EXPECT_EQ(xc, 1);
    EXPECT_EQ(yc, 1);
    items.pop_back();
    // Without the last arc only seven elements remain, and the test fails.
    EXPECT_FALSE(Of(items).RoundedRectangleTest(0, xc, yc, xs, ys, angle, r));

    // A first line of negative gradient exchanges the sizes and takes the angle from line 2.
    auto tilted =
        Of({Line(0, 0, 3, -3), Arc(3, -3, 4, -3, 3.5, -3, false), Line(4, -3, 5, -2), Arc(5, -2, 5, -1, 5, -1.5, false),
            Line(5, -1, 2, 2), Arc(2, 2, 1, 2, 1.5, 2, false), Line(1, 2, 0, 1), Arc(0, 1, 0, 0, 0, 0.5, false)});
    ASSERT_TRUE(tilted.RoundedRectangleTest(0, xc, yc, xs, ys, angle, r));
    EXPECT_NEAR(xs, 2 * r + std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(ys, 2 * r + 3 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(angle, 45, 1e-12);
}

TEST(ListQueries, Circles)
{
    EXPECT_TRUE(Of({TOutlineObject::Create(etCircle, 0, 0, 0, 0, 0, 0, 1, 0, 360, false)}).CircleTest());
    EXPECT_TRUE(Of({Arc(1, 0, 0, 1, 0, 0, false), Arc(1, 0, 0, 1, 0, 0, false), Arc(5, 0, 0, 1, 0, 0, false),
                    Arc(1, 0, 0, 1, 0, 0, false)})
                    .CircleTest());
    // A hole on its own is not a circle for this test.
    EXPECT_FALSE(Of({Hole(0, 0, 1)}).CircleTest());

    auto twelve = RegularPolygon(12, 3, 4, 2);
    EXPECT_TRUE(twelve.IsCircleMadeFromLines(1e-9));
    EXPECT_TRUE(twelve.IsCircleTestUsingLength(1e-9));
    // After the two tests, element 0's WidthOrHeight equals its computed length to 1e-15.
    EXPECT_NEAR(twelve[0]->WidthOrHeight, twelve.CalcLengthOfLine(0), 1e-15);
    // Eleven and thirteen chords are refused, where twelve pass.
    EXPECT_FALSE(RegularPolygon(11, 3, 4, 2).IsCircleMadeFromLines(1e-6));
    EXPECT_FALSE(RegularPolygon(13, 3, 4, 2).IsCircleMadeFromLines(1e-6));
    auto withArc = RegularPolygon(12, 3, 4, 2);
    withArc.Delete(5);
    withArc.Insert(5, Arc(1, 0, 0, 1, 0, 0, false));
    EXPECT_FALSE(withArc.IsCircleMadeFromLines(1e-6));
    EXPECT_FALSE(withArc.IsCircleTestUsingLength(1e-6));  // an arc counts -1
    auto squashed = RegularPolygon(12, 0, 0, 2);
    for (const auto& e : squashed.Items()) {
        e->Y1 *= 0.5;
        e->Y2 *= 0.5;
    }
    // Halving every y turns the circle into an ellipse, which is refused.
    EXPECT_FALSE(squashed.IsCircleMadeFromLines(1e-6));

    // Three chords of one circle start an arc.
    auto chords = RegularPolygon(12, 3, 4, 2);
    // Chords 0, 1 and 2 lie on one circle, so index 0 starts an arc.
    EXPECT_TRUE(chords.StartOfArcTest(0, 1e-9));
    EXPECT_FALSE(chords.StartOfArcTest(9, 1e-9));  // 11 is the last index
    auto four = Of(Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // Each corner of the square turns by 90 degrees, and no index from 1 to 3 starts an arc even
    // with tolerance 1.
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(four.StartOfArcTest(i, 1)) << i;
}

TEST(ListQueries, OvalOfLines)
{
    // Two straight sides sharing their bisector x = 5, joined by two chords each;
    // the sides run in opposite directions.
    auto oval = Of({Line(0, 0, 10, 0), Line(10, 0, 11, 1), Line(11, 1, 10, 2), Line(10, 2, 0, 2), Line(0, 2, -1, 1),
                    Line(-1, 1, 0, 0)});
    int i1 = -1, i2 = -1;
    // With 5 the call fails and leaves i1 at -1. With 6, the list's element count, it returns the
    // two straight sides, 0 and 3.
    EXPECT_FALSE(oval.IsOvalShapeTest(i1, i2, 1e-6, 5));
    EXPECT_EQ(i1, -1);
    ASSERT_TRUE(oval.IsOvalShapeTest(i1, i2, 1e-6, 6));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 3);

    // Turned by 30 degrees: the bisectors are sloped lines.
    oval.RotateAroundPoint(30, 0, 0);
    i1 = i2 = -1;
    // The rotation keeps the result: the same sides, 0 and 3, are found.
    ASSERT_TRUE(oval.IsOvalShapeTest(i1, i2, 1e-6, 6));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 3);

    // Horizontal lines at different x do not share a bisector, whatever their direction.
    auto apart = Of({Line(0, 0, 2, 0), Line(5, 1, 7, 1), Arc(1, 0, 0, 1, 0, 0, false)});
    EXPECT_FALSE(apart.IsOvalShapeTest(i1, i2, 1e-6, 3));
}

TEST(ListQueries, LineGeometryByIndex)
{
    auto l = Of({Line(0, 0, 2, 0), Line(4, 1, 4, 3), Line(2, 0, 0, 0), Line(0, 0, 2, 2), Line(0, 2, 2, 0),
                 Arc(1, 0, 0, 1, 0, 0, false)});
    // Where the bisectors of two lines meet, and where two lines meet
    // (a vertical line meets the other at its own x).
    struct Meeting {
        bool bisectors;
        int first, second;
        double x, y, tol;
    };
    for (const Meeting& m : {Meeting{true, 0, 1, 1, 2, 1e-12}, Meeting{true, 3, 4, 1, 1, 1e-9},
                             Meeting{false, 3, 4, 1, 1, 1e-12}, Meeting{false, 1, 3, 4, 4, 1e-12}}) {
        SCOPED_TRACE(testing::Message() << (m.bisectors ? "bisectors " : "lines ") << m.first << " " << m.second);
        double x = 9, y = 9;
        ASSERT_TRUE(m.bisectors ? l.CalcInterSectionOfBiSectors(m.first, m.second, x, y)
                                : l.CalcInterSectionLinesByIndex(m.first, m.second, x, y));
        EXPECT_NEAR(x, m.x, m.tol);
        EXPECT_NEAR(y, m.y, m.tol);
    }
    double x = 9, y = 9;
    EXPECT_FALSE(l.CalcInterSectionOfBiSectors(0, 2, x, y));
    EXPECT_FALSE(l.CalcInterSectionOfBiSectors(0, 5, x, y));
    EXPECT_FALSE(l.CalcInterSectionLinesByIndex(0, 2, x, y));
    EXPECT_FALSE(l.CalcInterSectionLinesByIndex(0, 5, x, y));
    EXPECT_EQ(x, 9);

    EXPECT_NEAR(l.CalcAngleBetweenLinesByIndex(3, 4), 90, 1e-6);
    EXPECT_NEAR(l.CalcAngleBetweenLinesByIndex(0, 3), 45, 1e-6);
    EXPECT_EQ(l.CalcAngleBetweenLinesByIndex(0, 5), 0);
    // A vertical line reports the gradient 1e8, as does the arc at index 5, whose length is 0.
    // Index 6 is past the end and throws.
    EXPECT_EQ(l.CalcGradientOfLine(1), 1e8);
    EXPECT_EQ(l.CalcGradientOfLine(5), 1e8);
    EXPECT_EQ(l.CalcLengthOfLine(5), 0);
    EXPECT_THROW(l.CalcLengthOfLine(6), sys::Exception);
}
