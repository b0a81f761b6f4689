// TBoardOutlineObjectList: point lists to element chains and polygons, PADS
// pours, polygons of every element, stroking of lists and parabolas.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace outline_testing;

namespace {

// Builds a list with one point per pair, in the given order, through AddPoint0; each test below
// then turns such a point list into elements.
TBoardOutlineObjectList Points(std::initializer_list<std::pair<double, double>> pts)
{
    TBoardOutlineObjectList l;
    for (auto [x, y] : pts) l.AddPoint0(x, y);
    return l;
}

}  // namespace

TEST(PointLists, EdgesAndPolygons)
{
    auto edges = Points({{0, 0}, {1, 0}, {1, 1}});
    // Three points give two lines, each running from one point to the next: the first ends at
    // (1,0) and the second starts at x = 1 and ends at y = 1.
    edges.SeEdgesToLines();
    ASSERT_EQ(edges.Count(), 2);
    EXPECT_EQ(edges[0]->X2, 1);
    EXPECT_EQ(edges[0]->Y2, 0);
    EXPECT_EQ(edges[1]->X1, 1);
    EXPECT_EQ(edges[1]->Y2, 1);

    // A point list whose last point repeats the first and one that does not must both give the
    // same triangle of three lines. Its third line runs from (1,1) back to (0,0), so the closing
    // edge is added once in either case.
    for (bool repeated : {true, false}) {
        auto poly = repeated ? Points({{0, 0}, {1, 0}, {1, 1}, {0, 0}}) : Points({{0, 0}, {1, 0}, {1, 1}});
        // ListName and BodyHeight are set before the conversion and checked afterwards, so the
        // conversion has to keep the list's own properties.
        poly.ListName = "cut";
        poly.BodyHeight = 2;
        ASSERT_TRUE(poly.PolygonPointsToNormalList(1e-9)) << repeated;
        ASSERT_EQ(poly.Count(), 3) << repeated;
        EXPECT_EQ(poly.ListName, "cut");
        EXPECT_EQ(poly.BodyHeight, 2);
        EXPECT_EQ(poly[2]->X1, 1);
        EXPECT_EQ(poly[2]->X2, 0);
        EXPECT_EQ(poly[2]->Y2, 0);
    }

    auto doubled = Points({{0, 0}, {1, 0}, {1, 0}, {1, 1}});  // a repeated point gives a zero-length line
    ASSERT_TRUE(doubled.PolygonPointsToNormalList(1e-9));
    EXPECT_EQ(doubled.Count(), 3);

    // An empty list fails both conversions. SeEdgesToLines is also called on it, and the test only
    // goes on if that call returns normally.
    TBoardOutlineObjectList empty;
    EXPECT_FALSE(empty.PolygonPointsToNormalList(1e-9));
    empty.SeEdgesToLines();
    EXPECT_FALSE(empty.PadsPourPointsToNormalList());
}

TEST(PointLists, PadsPour)
{
    // The pour is the points (0,0) and (10,0), an arc from (10,0) to (10,10), then the points
    // (10,10) and (0,0.4).
    TBoardOutlineObjectList pour = Points({{0, 0}, {10, 0}});
    pour.Add(Arc(10, 0, 10, 10, 10, 5, false));
    pour.AddPoint0(10, 10);
    pour.AddPoint0(0, 0.4);
    // The call returns false here, yet the list is still rebuilt into three elements: a line, the
    // arc and a closing line.
    EXPECT_FALSE(pour.PadsPourPointsToNormalList());
    ASSERT_EQ(pour.Count(), 3);
    EXPECT_EQ(pour[0]->X2, 10);  // chained to the arc's start
    EXPECT_EQ(pour[1]->Element, etArc);
    EXPECT_EQ(pour[2]->X1, 10);
    EXPECT_EQ(pour[2]->Y2, 0.4);  // chained to the dropped last point
}

TEST(PointLists, PolygonsOfEveryElementAndStroking)
{
    TBoardOutlineObjectList l;
    l.ListName = "Top";
    l.AddCircle(0, 0, 1);
    l.AddLine(0, 0, 4, 0);
    l[1]->WidthOrHeight = 1;
    TOutlineListList polys;
    // The circle and the line of width 1 each give one polygon. The line's polygon is named after
    // the list with "_Line_with_Error" added, and the source line takes the list name as its
    // LayerName.
    ASSERT_TRUE(l.ElementsToPolygons(1e-9, polys));
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[1]->ListName, "Top_Line_with_Error");
    EXPECT_EQ(l[1]->LayerName, "Top");

    l.Add(TOutlineObject::Create(etSlot, 0, 0, 1, 1, 0, 0, 1, 0, 0, false));
    l.AddLine(9, 9, 10, 10);
    l[3]->WidthOrHeight = 1;
    polys.clear();
    // Once the slot and a second wide line are added the call fails. The new line's LayerName
    // stays empty, so LayerName is not set on this failing run.
    EXPECT_FALSE(l.ElementsToPolygons(1e-9, polys));
    EXPECT_EQ(l[3]->LayerName, "");  // left alone after the failure

    auto circles = TBoardOutlineObjectList::Create();
    circles->ListName = "c";
    circles->AddCircle(0, 0, 1);
    circles->AddHole(5, 5, 1, false, htIdfPin);
    circles->Add(Arc(1, 0, 0, 1, 0, 0, false));
    circles->AddLine(7, 7, 8, 8);
    const TOutlineObjectPtr hole = (*circles)[1];
    hole->EndAngle = 10;
    // The null entry in the vector is passed over. Each 360-degree shape becomes 72 lines and the
    // quarter arc 18 lines, a step of 5 degrees, while the line stays as it is: 72 + 72 + 18 + 1.
    TBoardOutlineObjectList::StrokeObjectLists({circles, nullptr}, 1e-9);
    EXPECT_EQ(circles->Count(), 72 + 72 + 18 + 1);
    for (const auto& e : circles->Items()) EXPECT_EQ(e->Element, etLine);
    EXPECT_EQ(circles->ListName, "c");
    // The hole's EndAngle was set to 10 beforehand, yet afterwards it reads 360.
    EXPECT_EQ(hole->EndAngle, 360);
}

TEST(PointLists, ParabolaToLines)
{
    // Apex (0, 0), focus above it: y = x^2 from (-2, 4) to (2, 4).
    TBoardOutlineObjectList p;
    p.Add(TOutlineObject::Create(etLine, -2, 4, 2, 4, 0, 0, 0, 0, 1, false));
    // With 1 as the second argument, the chord from x = -2 to x = 2 becomes 4 lines whose end
    // points all lie on y = x². The outer ends stay at -2 and 2.
    p.SwParabolaToLines(0, 1);
    ASSERT_EQ(p.Count(), 4);
    for (const auto& e : p.Items()) EXPECT_NEAR(e->Y2, e->X2 * e->X2, 1e-9);
    EXPECT_NEAR(p[0]->X1, -2, 1e-12);
    EXPECT_NEAR(p[3]->X2, 2, 1e-12);

    // Apex (5, 5), axis along +x: x - 5 = (y - 5)^2.
    TBoardOutlineObjectList q;
    q.Add(TOutlineObject::Create(etLine, 9, 3, 9, 7, 5, 5, 0, 6, 5, false));
    // The same split works for an axis along +x: 4 lines with every start point on x - 5 = (y -
    // 5)², running from (9,3) to y = 7.
    q.SwParabolaToLines(0, 1);
    ASSERT_EQ(q.Count(), 4);
    for (const auto& e : q.Items()) EXPECT_NEAR(e->X1 - 5, (e->Y1 - 5) * (e->Y1 - 5), 1e-9);
    EXPECT_NEAR(q[0]->X1, 9, 1e-9);
    EXPECT_NEAR(q[0]->Y1, 3, 1e-9);
    EXPECT_NEAR(q[3]->Y2, 7, 1e-9);

    // A second argument of 10 (wider than the chord), 0 or -1 leaves a single line from -2 to 2.
    for (double spacing : {10.0, 0.0, -1.0}) {
        TBoardOutlineObjectList one;
        one.Add(TOutlineObject::Create(etLine, -2, 4, 2, 4, 0, 0, 0, 0, 1, false));
        one.SwParabolaToLines(0, spacing);
        ASSERT_EQ(one.Count(), 1) << spacing;
        EXPECT_NEAR(one[0]->X1, -2, 1e-12);
        EXPECT_NEAR(one[0]->X2, 2, 1e-12);
    }
}
