// TOutlineObject: the conversion of elements into closed polygon outlines
// (stroked arcs and circles, thick lines and arcs, pads; oval pads of either
// proportion become one closed outline).

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace outline_testing;

namespace {

// Builds a pad centred at (10, 20). h goes into the Create argument that the oval test below fills
// with its size along y, and w is then written to WidthOrHeight as the size along x. corner is
// stored in TextHeight, which the rounded and chamfered cases read as the corner radius or cut.
// For example Pad(etRectangularPad, 4, 2) spans x 8 to 12 and y 19 to 21.
TOutlineObjectPtr Pad(TElementType kind, double w, double h, double corner = 0)
{
    auto p = TOutlineObject::Create(kind, 0, 0, 0, 0, 10, 20, h, 0, 0, false);
    p->WidthOrHeight = w;
    p->TextHeight = corner;
    return p;
}

// Every list's elements chain end to start and close.
::testing::AssertionResult Closed(const TBoardOutlineObjectList& l, double tol = 1e-9)
{
    if (l.Empty()) return ::testing::AssertionFailure() << "empty";
    for (int i = 0; i < l.Count(); ++i) {
        const auto& a = l[i];
        // The modulo pairs the last element with the first, so the closing seam is checked as well
        // as each inner joint. Each coordinate gap is compared with tol on its own.
        const auto& b = l[(i + 1) % l.Count()];
        if (std::fabs(a->X2 - b->X1) > tol || std::fabs(a->Y2 - b->Y1) > tol)
            return ::testing::AssertionFailure() << "break after " << i;
    }
    return ::testing::AssertionSuccess();
}

void Bounds(const TBoardOutlineObjectList& l, double& xl, double& yl, double& xh, double& yh)
{
    // Only end points are gathered, so an arc's bulge beyond its ends is not counted. For an empty
    // list the lows stay at +infinity and the highs at -infinity.
    xl = yl = std::numeric_limits<double>::infinity();
    xh = yh = -xl;
    for (const auto& e : l.Items())
        for (auto [x, y] : {std::pair{e->X1, e->Y1}, std::pair{e->X2, e->Y2}}) {
            xl = std::min(xl, x);
            yl = std::min(yl, y);
            xh = std::max(xh, x);
            yh = std::max(yh, y);
        }
}

}  // namespace

TEST(ElementPolygons, StrokingArcsAndCircles)
{
    TOutlineListList lists;
    auto quarter = Arc(1, 0, 0, 1, 0, 0, false);
    quarter->LayerName = "L";
    quarter->WidthOrHeight = 0.2;
    // The return value is the index of the new list in lists: 0 here and 1 for the next arc. A
    // 90-degree arc in 30-degree steps gives 90 / 30 = 3 chords from (1, 0) to (0, 1), each
    // carrying the arc's layer and width.
    ASSERT_EQ(quarter->ArcObjectToListInObjectList(1e-9, 30, lists), 0);
    const auto& q = *lists[0];
    ASSERT_EQ(q.Count(), 3);
    EXPECT_NEAR(q[0]->X1, 1, 1e-12);
    EXPECT_NEAR(q[0]->Y1, 0, 1e-12);
    EXPECT_NEAR(q[2]->X2, 0, 1e-12);
    EXPECT_NEAR(q[2]->Y2, 1, 1e-12);
    EXPECT_EQ(q[1]->LayerName, "L");
    EXPECT_EQ(q[1]->WidthOrHeight, 0.2);

    // A clockwise arc is stroked from its other end.
    auto cw = Arc(0, 1, 1, 0, 0, 0, true);
    // With 45-degree steps the same quarter gives 90 / 45 = 2 chords; the chain begins at (1, 0)
    // and ends at (0, 1).
    ASSERT_EQ(cw->ArcObjectToListInObjectList(1e-9, 45, lists), 1);
    ASSERT_EQ(lists[1]->Count(), 2);
    EXPECT_NEAR((*lists[1])[0]->X1, 1, 1e-12);
    EXPECT_NEAR((*lists[1])[1]->Y2, 1, 1e-12);

    // Here the seventh Create argument, 2, is the radius about (5, 5). Twelve chords means 360 /
    // 12 = 30 degrees each, and every chord start lies on the circle to 1e-12.
    auto circle = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 5, 5, 2, 0, 0, false);
    EXPECT_TRUE(circle->CircleToPolygon(1e-9, lists));
    const auto& c = *lists.back();
    ASSERT_EQ(c.Count(), 12);
    EXPECT_TRUE(Closed(c, 1e-9));
    for (const auto& e : c.Items()) EXPECT_NEAR(std::hypot(e->X1 - 5, e->Y1 - 5), 2, 1e-12);

    // A sweep that is not positive would never end: nothing is added.
    const auto before = lists.size();
    // A zero sweep and a NaN sweep both return -1, and the size check below confirms that neither
    // call appended a list.
    EXPECT_EQ(Arc(1, 0, 0, 1, 0, 0, false)->ArcObjectToListInObjectList(0, 0, lists), -1);
    EXPECT_EQ(Arc(1, 0, 0, 1, 0, 0, false)->ArcObjectToListInObjectList(0, std::nan(""), lists), -1);
    EXPECT_EQ(lists.size(), before);
}

TEST(ElementPolygons, ThickLines)
{
    TOutlineListList lists;
    auto zero = Line(0, 0, 10, 0);
    // A zero-width line returns false yet still appends one empty list whose ListComment gives the
    // reason. A zero-width arc, by contrast, appends nothing.
    EXPECT_FALSE(zero->LineToPolygonSimple(1e-6, lists));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0]->Empty());
    EXPECT_EQ(lists[0]->ListComment, "Zero width line cannot be expanded");

    struct Case {
        double x1, y1, x2, y2, xl, yl, xh, yh;
    };
    // Width 2 pushes each side out by 1 and each end out by 1. So (0, 0)-(10, 0) spans x -1 to 11
    // and y -1 to 1 whichever way it runs. The all-zero extents in the last row mark the slanted
    // case.
    const Case cases[] = {
        {0, 0, 10, 0, -1, -1, 11, 1}, {10, 0, 0, 0, -1, -1, 11, 1}, {0, 0, 0, 10, -1, -1, 1, 11},
        {0, 10, 0, 0, -1, -1, 1, 11}, {0, 0, 3, 4, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        lists.clear();
        auto l = Line(k.x1, k.y1, k.x2, k.y2);
        l->WidthOrHeight = 2;
        l->LayerName = "Top";
        l->NetName = "GND";
        ASSERT_TRUE(l->LineToPolygonSimple(1e-6, lists)) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        ASSERT_EQ(lists.size(), 1u);
        const auto& p = *lists[0];
        // Every case gives ten elements, a list name built from the layer name, and a list net
        // name copied from the line.
        EXPECT_EQ(p.Count(), 10);
        EXPECT_EQ(p.ListName, "Top_Line_with_Error");
        EXPECT_EQ(p.ListNetName, "GND");
        EXPECT_TRUE(Closed(p, 1e-9));
        if (k.xl == 0 && k.xh == 0) continue;  // slanted: only closed
        double xl, yl, xh, yh;
        Bounds(p, xl, yl, xh, yh);
        // Vertical lines turn by a right angle exactly: their sides stay at x = +-1.
        EXPECT_NEAR(xl, k.xl, 1e-12);
        EXPECT_NEAR(yl, k.yl, 1e-12);
        EXPECT_NEAR(xh, k.xh, 1e-12);
        EXPECT_NEAR(yh, k.yh, 1e-12);
    }
}

TEST(ElementPolygons, ThickArcs)
{
    TOutlineListList lists;
    auto thin = Arc(1, 0, 0, 1, 0, 0, false);
    // At zero width the call returns false, and unlike a zero-width line no list is appended at
    // all.
    EXPECT_FALSE(thin->ArcToPolygon(1e-6, lists));
    EXPECT_TRUE(lists.empty());

    auto band = Arc(10, 0, 0, 10, 0, 0, false);
    band->WidthOrHeight = 1;
    // Each piece is checked for closure only to 1e-6, looser than the stroking tests.
    EXPECT_TRUE(band->ArcToPolygon(1e-6, lists));
    EXPECT_EQ(lists.size(), 3u);  // one outline per chord of 30 degrees
    for (const auto& l : lists) EXPECT_TRUE(Closed(*l, 1e-6));

    lists.clear();
    // Half the width, 2, exceeds the radius, 1, so the result is a single list named after the
    // net. Its far corner reaches 1 + 4 / 2 = 3 on both axes.
    auto sector = Arc(1, 0, 0, 1, 0, 0, false);
    sector->WidthOrHeight = 4;
    sector->NetName = "N1";
    EXPECT_TRUE(sector->ArcToPolygon(1e-6, lists));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->ListName, "N1");
    EXPECT_EQ(lists[0]->Count(), 5);  // two radii and three chords
    EXPECT_TRUE(HoldsOrderedLoops(*lists[0], 1e-6));
    double xl, yl, xh, yh;
    Bounds(*lists[0], xl, yl, xh, yh);
    EXPECT_NEAR(xh, 3, 1e-9);
    EXPECT_NEAR(yh, 3, 1e-9);
}

TEST(ElementPolygons, Pads)
{
    TOutlineListList lists;
    // A rectangular pad accepts a tolerance of 0 and gives four sides.
    EXPECT_TRUE(Pad(etRectangularPad, 4, 2)->ElementToPolygon(0, lists));
    double xl, yl, xh, yh;
    Bounds(*lists.back(), xl, yl, xh, yh);
    EXPECT_EQ(lists.back()->Count(), 4);
    EXPECT_EQ(xl, 8);
    EXPECT_EQ(xh, 12);
    EXPECT_EQ(yl, 19);
    EXPECT_EQ(yh, 21);

    // An oval of 4 by 2 gives its two straight sides plus 18 chords per round end, that is 180 /
    // 18 = 10 degrees each and 38 elements in all. Its x extent is the full width, 8 to 12.
    EXPECT_TRUE(Pad(etOval, 4, 2)->ElementToPolygon(1e-9, lists));
    const auto& oval = *lists.back();
    EXPECT_EQ(oval.ListName, "Oval_Pad_With_Error");
    EXPECT_EQ(oval.Count(), 2 + 2 * 18);
    EXPECT_TRUE(Closed(oval, 1e-9));
    Bounds(oval, xl, yl, xh, yh);
    EXPECT_NEAR(xl, 8, 1e-9);
    EXPECT_NEAR(xh, 12, 1e-9);

    EXPECT_TRUE(Pad(etRoundedRectangle, 4, 2, 0.5)->ElementToPolygon(1e-9, lists));
    const auto& rounded = *lists.back();
    EXPECT_EQ(rounded.ListName, "RoundedRectangle_Pad_With_Error");
    // Four sides plus two chords per corner, so each 90-degree corner is cut into 45-degree
    // chords.
    ASSERT_EQ(rounded.Count(), 4 + 4 * 2);
    EXPECT_TRUE(Closed(rounded, 1e-9));
    // The corner chords lie on circles of radius 0.5 about (xc +- 1.5, yc +- 0.5).
    const auto& corner = *rounded[1];  // first chord of the top-left corner
    // (8.5, 20.5) is the top-left corner centre: x 8 plus the radius 0.5, and y 21 less 0.5.
    EXPECT_NEAR(std::hypot(corner.X1 - 8.5, corner.Y1 - 20.5), 0.5, 1e-9);
    EXPECT_NEAR(std::hypot(corner.X2 - 8.5, corner.Y2 - 20.5), 0.5, 1e-9);

    // A chamfer needs no arcs, so closure is checked with tolerance 0. The chain starts on the top
    // edge at x = 12 - 0.5 = 11.5.
    EXPECT_TRUE(Pad(etChampheredRectangle, 4, 2, 0.5)->ElementToPolygon(0, lists));
    const auto& chamfered = *lists.back();
    EXPECT_EQ(chamfered.ListName, "ChampheredRectangle_Pad_With_Error");
    ASSERT_EQ(chamfered.Count(), 8);
    EXPECT_TRUE(Closed(chamfered, 0));
    EXPECT_DOUBLE_EQ(chamfered[0]->X1, 11.5);
    EXPECT_DOUBLE_EQ(chamfered[0]->Y1, 21);

    auto round = TOutlineObject::Create(etCircularPad, 0, 0, 0, 0, 1, 1, 1, 0, 360, false);
    EXPECT_TRUE(round->ElementToPolygon(1e-9, lists));
    EXPECT_EQ(lists.back()->ListName, "Circlular_Pad_With_Error");
    EXPECT_EQ(lists.back()->Count(), 12);

    const auto count = lists.size();
    // These kinds return false and the text element returns true. None of the eight calls adds a
    // list, as the unchanged size shows.
    for (TElementType kind : {etRectangle, etSquare, etSlot, etOctagonalPad, etHole, etCylinder, etSphere})
        EXPECT_FALSE(Pad(kind, 2, 2)->ElementToPolygon(0, lists)) << kind;
    EXPECT_TRUE(Pad(etText, 2, 2)->ElementToPolygon(0, lists));
    EXPECT_EQ(lists.size(), count);
}

TEST(PadPolygons, OvalOfEitherProportion)
{
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        double w, h;            // size along x and along y
        double xl, yl, xh, yh;  // extents about the centre (10, 20)
    };
    const Case cases[] = {
        {"wider than tall", 4, 2, 8, 19, 12, 21},
        {"taller than wide", 2, 4, 9, 18, 11, 22},
        {"round", 2, 2, 9, 19, 11, 21},
    };
    for (const auto& c : cases) {
        auto pad = TOutlineObject::Create(etOval, 0, 0, 0, 0, 10, 20, c.h, 0, 0, false);
        pad->WidthOrHeight = c.w;
        TOutlineListList lists;
        ASSERT_TRUE(pad->OvalPadToPolygon(1e-9, lists)) << c.name;
        ASSERT_EQ(lists.size(), 1u) << c.name;
        const TBoardOutlineObjectList& outline = *lists[0];
        EXPECT_EQ(outline.ListName, "Oval_Pad_With_Error") << c.name;
        // The round ends come back as chords: no element is an arc.
        for (const auto& e : outline.Items()) EXPECT_EQ(e->Element, etLine) << c.name;
        const auto [xl, yl, xh, yh] = EndExtents(outline);
        EXPECT_NEAR(xl, c.xl, 1e-9) << c.name;
        EXPECT_NEAR(yl, c.yl, 1e-9) << c.name;
        EXPECT_NEAR(xh, c.xh, 1e-9) << c.name;
        EXPECT_NEAR(yh, c.yh, 1e-9) << c.name;
        // The straight part times the short side plus the round ends, less what
        // ten-degree chords cut off a circle of the short side.
        const double shortSide = std::min(c.w, c.h), longSide = std::max(c.w, c.h);
        const double r = shortSide / 2;
        // For 4 by 2 this is (4 - 2) * 2 = 4 plus 18 * sin 10° * 1 ≈ 3.126, about 7.126 in all.
        // The round case has no straight part and is the 36-chord polygon alone.
        const double area = (longSide - shortSide) * shortSide + 18 * std::sin(10 * pi / 180) * r * r;
        EXPECT_NEAR(LoopArea(outline, 0), area, 1e-9) << c.name;
        EXPECT_TRUE(HoldsOrderedLoops(outline, 1e-9)) << c.name;
    }
}
