// TBoardOutlineObjectList: point lists to element chains and polygons, PADS
// pours, polygons of every element, stroking of lists and parabolas; the
// operations leave the caller's other data alone (polygons of every element,
// parabolas among other elements, PADS pours that do not repeat their start).

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace outline_testing;

namespace {

// Builds a list of bare points, each added through AddPoint0 in the given order.
TBoardOutlineObjectList Points(std::initializer_list<std::pair<double, double>> pts)
{
    TBoardOutlineObjectList l;
    for (auto [x, y] : pts) l.AddPoint0(x, y);
    return l;
}

// Copies of the list's elements, to compare with after an operation.
std::vector<TOutlineObject> Snapshot(const TBoardOutlineObjectList& l)
{
    std::vector<TOutlineObject> result;
    for (const auto& e : l.Items()) result.push_back(*e);
    return result;
}

// Compares only geometry and direction; names, labels and WidthOrHeight are not checked.
void ExpectSameGeometry(const TOutlineObject& e, const TOutlineObject& before, const std::string& what)
{
    EXPECT_EQ(e.Element, before.Element) << what;
    EXPECT_EQ(e.X1, before.X1) << what;
    EXPECT_EQ(e.Y1, before.Y1) << what;
    EXPECT_EQ(e.X2, before.X2) << what;
    EXPECT_EQ(e.Y2, before.Y2) << what;
    EXPECT_EQ(e.xc, before.xc) << what;
    EXPECT_EQ(e.yc, before.yc) << what;
    EXPECT_EQ(e.Rad, before.Rad) << what;
    EXPECT_EQ(e.StartAngle, before.StartAngle) << what;
    EXPECT_EQ(e.EndAngle, before.EndAngle) << what;
    EXPECT_EQ(e.IsCW, before.IsCW) << what;
}

}  // namespace

TEST(PointLists, EdgesAndPolygons)
{
    auto edges = Points({{0, 0}, {1, 0}, {1, 1}});
    // Joins consecutive points with lines: 3 points give 2 lines, (0,0)-(1,0) and (1,0)-(1,1).
    edges.SeEdgesToLines();
    ASSERT_EQ(edges.Count(), 2);
    EXPECT_EQ(edges[0]->X2, 1);
    EXPECT_EQ(edges[0]->Y2, 0);
    EXPECT_EQ(edges[1]->X1, 1);
    EXPECT_EQ(edges[1]->Y2, 1);

    // Whether or not the first point is repeated at the end, the result is 3 lines, the last
    // closing (1,1) back to (0,0). The list's name and height survive the conversion.
    for (bool repeated : {true, false}) {
        auto poly = repeated ? Points({{0, 0}, {1, 0}, {1, 1}, {0, 0}}) : Points({{0, 0}, {1, 0}, {1, 1}});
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

    TBoardOutlineObjectList empty;
    // An empty list makes both conversions return false, and SeEdgesToLines on it must not fail.
    EXPECT_FALSE(empty.PolygonPointsToNormalList(1e-9));
    empty.SeEdgesToLines();
    EXPECT_FALSE(empty.PadsPourPointsToNormalList());
}

TEST(PointLists, PadsPour)
{
    TBoardOutlineObjectList pour = Points({{0, 0}, {10, 0}});
    pour.Add(Arc(10, 0, 10, 10, 10, 5, false));
    pour.AddPoint0(10, 10);
    pour.AddPoint0(0, 0.4);
    // The points before the arc become one line that ends at the arc's start (10,0). The point
    // (10,10) that repeats the arc's end adds nothing. The last line runs from the arc's end to
    // (0,0.4) and does not close back to (0,0).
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
    // The circle and the wide line each give one polygon list. The line's list is named after the
    // list with "_Line_with_Error" appended.
    ASSERT_TRUE(l.ElementsToPolygons(1e-9, polys));
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[1]->ListName, "Top_Line_with_Error");
    // Each source element gets the list's name as its LayerName.
    EXPECT_EQ(l[1]->LayerName, "Top");

    l.Add(TOutlineObject::Create(etSlot, 0, 0, 1, 1, 0, 0, 1, 0, 0, false));
    l.AddLine(9, 9, 10, 10);
    l[3]->WidthOrHeight = 1;
    polys.clear();
    // The slot makes the conversion fail, and the line after it does not get the layer name.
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
    TBoardOutlineObjectList::StrokeObjectLists({circles, nullptr}, 1e-9);
    // Each full circle or hole becomes 72 lines and the quarter arc 18, which is 5 degrees per
    // line, and the plain line stays as one: 72 + 72 + 18 + 1 = 163.
    EXPECT_EQ(circles->Count(), 72 + 72 + 18 + 1);
    for (const auto& e : circles->Items()) EXPECT_EQ(e->Element, etLine);
    EXPECT_EQ(circles->ListName, "c");
    // The hole's EndAngle of 10 comes back as 360 after stroking.
    EXPECT_EQ(hole->EndAngle, 360);
}

TEST(PointLists, ParabolaToLines)
{
    // Apex (0, 0), focus above it: y = x^2 from (-2, 4) to (2, 4).
    TBoardOutlineObjectList p;
    // The parabola is held in a line element: its ends are the chord (-2,4)-(2,4), xc/yc hold the
    // apex, and the angle fields hold the second point of the case.
    p.Add(TOutlineObject::Create(etLine, -2, 4, 2, 4, 0, 0, 0, 0, 1, false));
    // The index selects the element, and spacing 1 splits x from -2 to 2 into 4 lines, each ending
    // on y = x².
    p.SwParabolaToLines(0, 1);
    ASSERT_EQ(p.Count(), 4);
    for (const auto& e : p.Items()) EXPECT_NEAR(e->Y2, e->X2 * e->X2, 1e-9);
    EXPECT_NEAR(p[0]->X1, -2, 1e-12);
    EXPECT_NEAR(p[3]->X2, 2, 1e-12);

    // Apex (5, 5), axis along +x: x - 5 = (y - 5)^2.
    TBoardOutlineObjectList q;
    // The same chord of 4, running from y = 3 to y = 7 along the sideways axis, also gives 4
    // lines, starting at (9,3).
    q.Add(TOutlineObject::Create(etLine, 9, 3, 9, 7, 5, 5, 0, 6, 5, false));
    q.SwParabolaToLines(0, 1);
    ASSERT_EQ(q.Count(), 4);
    for (const auto& e : q.Items()) EXPECT_NEAR(e->X1 - 5, (e->Y1 - 5) * (e->Y1 - 5), 1e-9);
    EXPECT_NEAR(q[0]->X1, 9, 1e-9);
    EXPECT_NEAR(q[0]->Y1, 3, 1e-9);
    EXPECT_NEAR(q[3]->Y2, 7, 1e-9);

    // A spacing as large as the chord, zero or negative leaves one line, equal to the original
    // chord.
    for (double spacing : {10.0, 0.0, -1.0}) {
        TBoardOutlineObjectList one;
        one.Add(TOutlineObject::Create(etLine, -2, 4, 2, 4, 0, 0, 0, 0, 1, false));
        one.SwParabolaToLines(0, spacing);
        ASSERT_EQ(one.Count(), 1) << spacing;
        EXPECT_NEAR(one[0]->X1, -2, 1e-12);
        EXPECT_NEAR(one[0]->X2, 2, 1e-12);
    }
}

TEST(PointListsKeepCallerData, ElementsToPolygonsConvertsCopies)
{
    struct Case {
        const char* name;
        TOutlineObjectPtr element;
        int lists;  // result lists of the element
    };
    auto wide = Line(0, 0, 3, 4);
    wide->WidthOrHeight = 1;
    // A 90-degree arc from 30 to 120 degrees with radius 5 and width 1. The sector case has width
    // 4 against radius 1.
    auto arc = TOutlineObject::Create(etArc, 0, 0, 0, 0, 1, 1, 5, 30, 120, false);
    arc->WidthOrHeight = 1;
    auto cw = Arc(0, 5, 5, 0, 0, 0, true);
    cw->WidthOrHeight = 1;
    auto sector = TOutlineObject::Create(etArc, 0, 0, 0, 0, 0, 0, 1, 30, 120, false);
    sector->WidthOrHeight = 4;
    auto circle = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 2, 3, 1, 40, 400, false);
    auto oval = TOutlineObject::Create(etOval, 0, 0, 0, 0, 10, 20, 2, 0, 0, false);
    oval->WidthOrHeight = 4;
    const Case cases[] = {{"line", wide, 1},     {"arc", arc, 3},       {"clockwise arc", cw, 3},
                          {"sector", sector, 1}, {"circle", circle, 1}, {"oval", oval, 1}};
    for (const auto& c : cases) {
        TBoardOutlineObjectList l;
        l.ListName = "Top";
        l.Add(c.element);
        // The snapshot is taken before the conversion, so any change made to the caller's element
        // shows below.
        const auto before = Snapshot(l);
        TOutlineListList polys;
        ASSERT_TRUE(l.ElementsToPolygons(1e-9, polys)) << c.name;
        ExpectSameGeometry(*l[0], before[0], c.name);
        EXPECT_EQ(l[0]->LayerName, "Top") << c.name;

        // The polygons are those of the element itself.
        TOutlineObject fresh = before[0];
        fresh.LayerName = "Top";
        TOutlineListList expected;
        fresh.ElementToPolygon(1e-9, expected);
        ASSERT_EQ(polys.size(), expected.size()) << c.name;
        EXPECT_EQ(static_cast<int>(polys.size()), c.lists) << c.name;
        for (std::size_t i = 0; i < polys.size(); ++i) {
            ASSERT_EQ(polys[i]->Count(), expected[i]->Count()) << c.name;
            for (int k = 0; k < polys[i]->Count(); ++k) ExpectSameGeometry(*(*polys[i])[k], *(*expected[i])[k], c.name);
        }
    }

    // A second conversion of the same list gives the same polygons.
    TBoardOutlineObjectList twice;
    twice.Add(Line(0, 0, 3, 4));
    twice[0]->WidthOrHeight = 1;
    TOutlineListList first, second;
    // Converting the same list a second time must not build on the first call's output.
    ASSERT_TRUE(twice.ElementsToPolygons(1e-9, first));
    ASSERT_TRUE(twice.ElementsToPolygons(1e-9, second));
    ASSERT_EQ(first.size(), second.size());
    for (int k = 0; k < first[0]->Count(); ++k) ExpectSameGeometry(*(*second[0])[k], *(*first[0])[k], "again");
}

TEST(PointListsKeepCallerData, ParabolaAmongOtherElements)
{
    // A sideways parabola x - 5 = (y - 5)^2 between an arc and a line.
    struct Case {
        const char* name;
        int index;  // where the parabola stands
    };
    for (const Case& c : {Case{"parabola first", 0}, Case{"parabola between", 1}, Case{"parabola last", 2}}) {
        TBoardOutlineObjectList l;
        // The other elements and the parabola's index vary, so that the parabola is tried at the
        // front, in the middle and at the end.
        std::vector<TOutlineObjectPtr> others = {Line(100, 0, 101, 0), Arc(1, 0, 0, 1, 0, 0, false)};
        auto parabola = TOutlineObject::Create(etLine, 9, 3, 9, 7, 5, 5, 0, 6, 5, false);
        for (int i = 0, k = 0; i < 3; ++i) l.Add(i == c.index ? parabola : others[k++]);
        TBoardOutlineObjectList rest;
        // rest holds the same element pointers, so its snapshot shows their geometry before the
        // call.
        for (const auto& e : others) rest.Add(e);
        const auto before = Snapshot(rest);

        l.SwParabolaToLines(c.index, 1);
        // The parabola is removed, and its 4 lines are placed after the two other elements
        // whatever its index was, running from (9,3) to (9,7).
        ASSERT_EQ(l.Count(), 2 + 4) << c.name;
        // The other elements keep their order and place, the lines follow them.
        ExpectSameGeometry(*l[0], before[0], c.name);
        ExpectSameGeometry(*l[1], before[1], c.name);
        for (int i = 2; i < l.Count(); ++i) {
            EXPECT_EQ(l[i]->Element, etLine) << c.name;
            EXPECT_NEAR(l[i]->X1 - 5, (l[i]->Y1 - 5) * (l[i]->Y1 - 5), 1e-9) << c.name;
        }
        EXPECT_NEAR(l[2]->X1, 9, 1e-9) << c.name;
        EXPECT_NEAR(l[2]->Y1, 3, 1e-9) << c.name;
        EXPECT_NEAR(l[5]->Y2, 7, 1e-9) << c.name;
    }
}

TEST(PointListsKeepCallerData, PadsPourNeverClosesToTheOrigin)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        double lastX2, lastY2;  // where the last element ends
    };
    // Each case gives the points and where the last element must end. Three points get a closing
    // line back to the first point. A fourth point near the start, (5.4,5), ends the pour there
    // without adding a further closing line.
    const Case cases[] = {
        {"open triangle", {{5, 5}, {10, 5}, {10, 10}}, 5, 5},
        {"start near but not at a whole number", {{5.2, 5}, {10, 5}, {10, 10}}, 5.2, 5},
        {"repeated start", {{5, 5}, {10, 5}, {10, 10}, {5.4, 5}}, 5.4, 5},
        {"start at the origin", {{0, 0}, {10, 0}, {10, 10}}, 0, 0},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList pour;
        for (auto [x, y] : c.points) pour.AddPoint0(x, y);
        EXPECT_FALSE(pour.PadsPourPointsToNormalList()) << c.name;
        ASSERT_EQ(pour.Count(), 3) << c.name;
        EXPECT_EQ(pour[pour.Count() - 1]->X2, c.lastX2) << c.name;
        EXPECT_EQ(pour[pour.Count() - 1]->Y2, c.lastY2) << c.name;
        // Only when the first point is itself the origin may an element end at (0,0).
        const bool originIsAPoint = c.points.front() == std::pair<double, double>{0, 0};
        if (originIsAPoint) continue;
        for (const auto& e : pour.Items()) EXPECT_FALSE(e->X2 == 0 && e->Y2 == 0) << c.name;
    }

    // A pour that ends in an arc keeps the arc's own end.
    TBoardOutlineObjectList arcLast;
    arcLast.AddPoint0(0, 5);
    arcLast.AddPoint0(10, 0);
    arcLast.Add(Arc(10, 0, 10, 10, 10, 5, false));
    // When the pour ends in an arc, no closing line is added: the line from (0,5) reaches the
    // arc's start (10,0), and the arc keeps its end at (10,10).
    EXPECT_FALSE(arcLast.PadsPourPointsToNormalList());
    ASSERT_EQ(arcLast.Count(), 2);
    EXPECT_EQ(arcLast[0]->X2, 10);
    EXPECT_EQ(arcLast[0]->Y2, 0);
    EXPECT_EQ(arcLast[1]->Element, etArc);
    EXPECT_EQ(arcLast[1]->X2, 10);
    EXPECT_EQ(arcLast[1]->Y2, 10);
}
