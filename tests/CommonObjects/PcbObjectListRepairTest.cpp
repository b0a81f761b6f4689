// TBoardOutlineObjectList: gap closing at joints, arcs joined at their
// intersection, arc centres from their ends, merging of arc runs.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace outline_testing;

namespace {

// Builds four lines of a 10 by 10 square, drawn counterclockwise. The second line starts at x = 10
// + gap, so the only break is between (10, 0), where the first line ends, and the start of the
// second line.
TBoardOutlineObjectList GappedSquare(double gap)
{
    return Of({Line(0, 0, 10, 0), Line(10 + gap, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)});
}

}  // namespace

TEST(GapRepair, CloseGapsInSingleShapeList)
{
    auto square = Of(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // A closed polygon leaves 0 joints open, and its shared corner stays at exactly 10.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(square, 0.05), 0);
    EXPECT_EQ(square[1]->X1, 10);

    auto wide = GappedSquare(0.01);
    // The result counts joints left open. A gap of 0.01 is over the tolerance of 0.001, so it
    // stays open and the start remains at 10.01.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(wide, 0.001), 1);
    EXPECT_EQ(wide[1]->X1, 10.01);
    auto closed = GappedSquare(0.01);
    // Under a tolerance of 0.05, the second line's start is snapped onto the first line's end at
    // (10, 0).
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(closed, 0.05), 0);
    EXPECT_EQ(closed[1]->X1, 10);

    // Line into arc moves the line's end; arc into line the line's start.
    auto mixed = Of({Line(0, 0, 9.99, 0), Arc(10, 0, 0, 10, 0, 0, false), Line(0, 10.02, 0, 0)});
    // Both gaps, 0.01 at (10, 0) and 0.02 at (0, 10), are within 0.05, so none stay open.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(mixed, 0.05), 0);
    EXPECT_EQ(mixed[0]->X2, 10);
    EXPECT_EQ(mixed[2]->Y1, 10);

    // An arc and a circle get no fix here.
    auto circle =
        Of({Arc(1, 0, 0, 1, 0, 0, false), TOutlineObject::Create(etCircle, 0, 0, 0, 0, 1.5, 1.5, 0.5, 0, 0, false)});
    // The circle's ends are set by hand. Its start (0.001, 1) lies 0.001 from the arc's end (0,
    // 1), and its end meets the arc's start (1, 0) exactly.
    circle[1]->X1 = 0.001;
    circle[1]->Y1 = 1;
    circle[1]->X2 = 1;
    circle[1]->Y2 = 0;
    // The 0.001 gap is under the tolerance of 0.01, yet it is still counted as one open joint and
    // the start is not moved.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(circle, 0.01), 1);
    EXPECT_EQ(circle[1]->X1, 0.001);

    TBoardOutlineObjectList one = Of({Line(0, 0, 1, 0)});
    // A lone line counts no open joint, though its ends lie 1 apart, which is well over 0.01.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(one, 0.01), 0);
}

TEST(GapRepair, ArcsJoinedAtTheirIntersection)
{
    // Two arcs of radius sqrt(2) about (0, 0) and (2, 0) meet at (1, 1); their
    // ends stop short of it.
    const double r = std::sqrt(2.0);
    // Arc about (0, 0) from (-r, 0) to (0.9, sqrt(1.19)). 0.81 + 1.19 = 2, so the end lies on the
    // circle of radius r.
    auto a = Arc(-r, 0, 0.9, std::sqrt(2 - 0.81), 0, 0, true);
    // Arc about (2, 0) starting at (1.1, sqrt(1.19)). 0.9² + 1.19 = 2 again, so this end is on its
    // circle, 0.2 to the right of the first arc's end.
    auto b = Arc(1.1, std::sqrt(2 - 0.81), 2 + r, 0, 2, 0, true);
    auto arcs = Of({a, b});
    ASSERT_TRUE(arcs.JointArcsAtIntersectionPoint(0, 1));
    EXPECT_NEAR(arcs[0]->X2, 1, 1e-9);
    EXPECT_NEAR(arcs[0]->Y2, 1, 1e-9);
    EXPECT_NEAR(arcs[1]->X1, 1, 1e-9);
    EXPECT_NEAR(arcs[1]->Y1, 1, 1e-9);
    // The new end (1, 1), seen from the centre (0, 0), lies at 45 degrees, so the end angle is
    // recomputed along with the point.
    EXPECT_NEAR(arcs[0]->EndAngle, 45, 1e-9);
    // Only the joint moves: the first arc's start and centre stay as given.
    EXPECT_NEAR(arcs[0]->X1, -r, 1e-12);
    EXPECT_NEAR(arcs[0]->xc, 0, 1e-12);

    // Below the axis the lower point is taken.
    auto c = Arc(-r, 0, 0.9, -std::sqrt(2 - 0.81), 0, 0, false);
    auto d = Arc(1.1, -std::sqrt(2 - 0.81), 2 + r, 0, 2, 0, false);
    auto low = Of({c, d});
    ASSERT_TRUE(low.JointArcsAtIntersectionPoint(0, 1));
    EXPECT_NEAR(low[0]->Y2, -1, 1e-9);
    EXPECT_NEAR(low[1]->Y1, -1, 1e-9);

    auto lineArc = Of({Line(0, 0, 1, 1), Arc(1, 0, 0, 1, 0, 0, false)});
    // A line paired with an arc gives false.
    EXPECT_FALSE(lineArc.JointArcsAtIntersectionPoint(0, 1));
    auto concentric = Of({Arc(1, 0, 0, 1, 0, 0, false), Arc(0, 2, -2, 0, 0, 0, false)});
    // Circles of radius 1 and 2 about the same centre never meet, so the call fails and the arc's
    // end (0, 1) is left in place.
    EXPECT_FALSE(concentric.JointArcsAtIntersectionPoint(0, 1));
    EXPECT_EQ(concentric[0]->X2, 0);

    // A wide gap between two arcs is closed by the intersection in a shape.
    auto shape = Of({Arc(-r, 0, 0.9, std::sqrt(2 - 0.81), 0, 0, true),
                     Arc(1.1, std::sqrt(2 - 0.81), 2 + r, 0, 2, 0, true), Line(2 + r, 0, -r, 0)});
    // The 0.2 gap between the arcs is far over 0.001, yet the shape ends with no joint open.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(shape, 0.001), 0);
}

TEST(GapRepair, ArcsThatDoNotMeet)
{
    auto apart = Of({Arc(1, 0, 0, 1, 0, 0, false), Arc(0.001, 1, 5, 2, 5, 1, false)});
    // Radius 1 about (5, 1) puts the circles 5 apart. With radii summing to 2, they cannot meet.
    apart[1]->Rad = 1;
    // Both joints are counted open, including the one only 0.001 wide.
    EXPECT_EQ(TBoardOutlineObjectList::CloseGapsInSingleShapeList(apart, 0.01), 2);
    // The comment records both arc centres.
    EXPECT_EQ(apart[0]->Comment, "Arcs do not intersect : 0,0 | 5,1");
}

TEST(GapRepair, CorrectEndPointsAndReCalculate)
{
    auto l = GappedSquare(0.01);
    l.ListName = "outline";
    l.AttributeName = "attr";
    // Snapping at 0.05 keeps the list's names, and afterwards every joint meets exactly (tolerance
    // 0).
    ASSERT_TRUE(l.CorrectEndPoints(0.05));
    EXPECT_EQ(l.ListName, "outline");
    EXPECT_EQ(l.AttributeName, "attr");
    EXPECT_TRUE(HoldsOrderedLoops(l, 0));

    auto open = GappedSquare(0.5);
    // A 0.5 gap over a tolerance of 0.05 makes the call fail.
    EXPECT_FALSE(open.CorrectEndPoints(0.05));
    EXPECT_EQ(open.Count(), 4);  // nothing lost

    auto r = GappedSquare(0.01);
    r.ListName = "n";
    // The list keeps its four elements and its name, and the broken start is snapped to 10.
    ASSERT_TRUE(r.ReCalculateEndPoints(0.05));
    EXPECT_EQ(r.Count(), 4);
    EXPECT_EQ(r[1]->X1, 10);
    EXPECT_EQ(r.ListName, "n");
    auto broken = Of({Line(0, 0, 1, 0), Line(1, 0, 1, 1)});
    // An open L of two lines cannot be closed, so the call fails and both lines are kept.
    EXPECT_FALSE(broken.ReCalculateEndPoints(0.05));
    EXPECT_EQ(broken.Count(), 2);

    auto f = GappedSquare(0.01);
    // For these inputs, the result and the snapping match CloseGapsInSingleShapeList: 0 open at
    // 0.05, 1 open at 0.001.
    EXPECT_EQ(f.FixSingleShape(0.05), 0);
    EXPECT_EQ(f[1]->X1, 10);
    auto g = GappedSquare(0.01);
    EXPECT_EQ(g.FixSingleShape(0.001), 1);
}

TEST(GapRepair, CheckForGapsSimple)
{
    auto triangle = Of(Polygon({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(triangle.CheckForGapsSimple(1e-9), 0);
    auto chain = Of({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 0, 1)});
    // The chain's last end (0, 1) does not meet the first start (0, 0). The one gap is flagged
    // through IsVia on the last line, not on the first.
    EXPECT_EQ(chain.CheckForGapsSimple(1e-9), 1);
    EXPECT_TRUE(chain[2]->IsVia);
    EXPECT_FALSE(chain[0]->IsVia);
    // A single line counts as no gap even with tolerance 0.
    EXPECT_EQ(Of({Line(0, 0, 1, 0)}).CheckForGapsSimple(0), 0);
}

TEST(GapRepair, ArcCentreFromItsEnds)
{
    // Arc from (0, 0) to (5, 5) with its centre 0.01 off at (5.01, 0). (5, 0) lies at distance 5
    // from both ends.
    auto l = Of({Line(0, 5, 0, 0), Arc(0, 0, 5, 5, 5.01, 0, false), Line(5, 5, 0, 5)});
    l[1]->Rad = 5;
    // Element 0 is a line, so there is no arc centre to correct.
    EXPECT_FALSE(l.CorrectArcCentrePoint(0, 0.1));
    // Between its neighbouring lines, the arc gets the centre (5, 0), at radius 5 from both ends.
    ASSERT_TRUE(l.CorrectArcCentrePoint(1, 0.1));
    EXPECT_NEAR(l[1]->xc, 5, 1e-12);
    EXPECT_NEAR(l[1]->yc, 0, 1e-12);
    l[1]->xc = 5.5;
    // With the centre moved to 5.5, the call fails at tolerance 0.1.
    EXPECT_FALSE(l.CorrectArcCentrePoint(1, 0.1));

    // The last element's next is the first of its loop.
    auto last = Of({Line(5, 5, 0, 5), Line(0, 5, 0, 0), Arc(0, 0, 5, 5, 4.99, 0.01, false)});
    last[2]->Rad = 5;
    // Corrects every arc in the list. Here the only arc is the last element, with its centre at
    // (4.99, 0.01).
    last.CorrectArcCentrePoints(0.1);
    EXPECT_NEAR(last[2]->xc, 5, 1e-12);
    EXPECT_NEAR(last[2]->yc, 0, 1e-12);
}

TEST(GapRepair, ConsolidateArcRuns)
{
    // A square with one corner a quarter circle drawn as three arcs.
    const double pi = std::numbers::pi;
    // Point at the given degrees on the circle of radius 2 about (8, 8). For example, 30 gives (8
    // + sqrt(3), 9).
    auto at = [&](double deg, double& x, double& y) {
        x = 8 + 2 * std::cos(deg * pi / 180);
        y = 8 + 2 * std::sin(deg * pi / 180);
    };
    double x30, y30, x60, y60;
    at(30, x30, y30);
    at(60, x60, y60);
    // The quarter corner is split at 30 and 60 degrees into three arcs joined end to end.
    auto l = Of({Line(0, 0, 10, 0), Line(10, 0, 10, 8), Arc(10, 8, x30, y30, 8, 8, false),
                 Arc(x30, y30, x60, y60, 8, 8, false), Arc(x60, y60, 8, 10, 8, 8, false), Line(8, 10, 0, 10),
                 Line(0, 10, 0, 0)});
    ASSERT_TRUE(l.ConsolidateArcsAndReCalcCenterPoints(1e-9));
    // The three arcs become one, so 7 elements become 5. The merged arc spans from (10, 8) at 0
    // degrees to (8, 10) at 90 degrees.
    ASSERT_EQ(l.Count(), 5);
    EXPECT_EQ(l[2]->Element, etArc);
    EXPECT_EQ(l[2]->X1, 10);
    EXPECT_EQ(l[2]->Y1, 8);
    EXPECT_EQ(l[2]->X2, 8);
    EXPECT_EQ(l[2]->Y2, 10);
    EXPECT_NEAR(l[2]->StartAngle, 0, 1e-9);
    EXPECT_NEAR(l[2]->EndAngle, 90, 1e-9);

    // A list ending in two arcs ends the walk.
    auto tail = Of({Line(-1, 0, 1, 0), Arc(1, 0, 0, 1, 0, 0, false), Arc(0, 1, -1, 0, 0, 0, false)});
    EXPECT_TRUE(tail.ConsolidateArcsAndReCalcCenterPoints(1e-9));
    // The two quarter arcs about (0, 0) at the end merge into one, leaving the line and one arc.
    EXPECT_EQ(tail.Count(), 2);

    // A failure leaves the list's elements as they were.
    auto open = Of({Line(0, 0, 1, 0), Arc(1, 0, 0, 1, 0, 0, false), Arc(0, 1, -1, 0, 0, 0, false), Line(-1, 0, -1, -1),
                    Line(5, 5, 6, 6)});
    // The last line, (5, 5)-(6, 6), touches nothing, so the walk fails.
    EXPECT_FALSE(open.ConsolidateArcsAndReCalcCenterPoints(1e-9));
    EXPECT_EQ(open.Count(), 5);
    // The first arc still ends at (0, 1) rather than being merged.
    EXPECT_EQ(open[1]->X2, 0);
}
