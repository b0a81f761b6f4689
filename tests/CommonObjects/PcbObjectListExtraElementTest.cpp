// TOutlineObject: rotation, arcs, lines, precision, pads and the conversion
// of elements into closed polygon outlines.

#include "NumText.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace outline_testing;

namespace {

// Checks the geometry helpers of single TOutlineObject elements (rotation, offset, gradients, arc
// angle repair, rounding and pad expansion) and their conversion into closed polygon outlines;
// each conversion appends one or more TBoardOutlineObjectList to a TOutlineListList. Pad builds a
// pad centred at (10,20) with its width in WidthOrHeight, its full height in Rad and its corner
// size in TextHeight. Closed checks that each element's end 2 meets the next element's end 1
// within a tolerance, with the last wrapping to the first, and Bounds takes the box of all end
// points; both are run on the generated lists.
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
    // An empty list fails rather than passing with nothing to check.
    if (l.Empty()) return ::testing::AssertionFailure() << "empty";
    for (int i = 0; i < l.Count(); ++i) {
        const auto& a = l[i];
        // The modulo wraps the last element onto the first, so the closing joint is checked too.
        const auto& b = l[(i + 1) % l.Count()];
        if (std::fabs(a->X2 - b->X1) > tol || std::fabs(a->Y2 - b->Y1) > tol)
            return ::testing::AssertionFailure() << "break after " << i;
    }
    return ::testing::AssertionSuccess();
}

void Bounds(const TBoardOutlineObjectList& l, double& xl, double& yl, double& xh, double& yh)
{
    // The bounds start at +infinity and -infinity, so the first point sets all four.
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

TEST(ElementGeometry, RotateAndOffset)
{
    // The line (1,0)-(2,0), turned 90 degrees counter-clockwise about the origin, becomes
    // (0,1)-(0,2).
    auto l = Line(1, 0, 2, 0);
    l->RotateObject(0, 0, 90);
    EXPECT_NEAR(l->X1, 0, 1e-12);
    EXPECT_NEAR(l->Y1, 1, 1e-12);
    EXPECT_NEAR(l->X2, 0, 1e-12);
    EXPECT_NEAR(l->Y2, 2, 1e-12);

    auto a = Arc(1, 0, 0, 1, 0, 0, false);
    // The quarter arc from 0 to 90, turned by 90, now spans 90 to 180.
    a->RotateObjectWithTolerance(0, 0, 90, 1e-9);
    EXPECT_NEAR(a->StartAngle, 90, 1e-9);
    EXPECT_NEAR(a->EndAngle, 180, 1e-9);

    // An offset moves the centre and both ends: the centre goes from (0,0) to (2,3), and end 1
    // from (0,1) to (2,4).
    a->OffsetObject(2, 3);
    EXPECT_NEAR(a->xc, 2, 1e-12);
    EXPECT_NEAR(a->yc, 3, 1e-12);
    EXPECT_NEAR(a->X1, 2, 1e-12);
    EXPECT_NEAR(a->Y1, 4, 1e-12);
}

TEST(ElementGeometry, GradientsAndEquations)
{
    // A vertical line gets a gradient of 999999, signed by the direction of y.
    EXPECT_EQ(Line(0, 0, 0, 5)->CalcGradient(), 999999);
    EXPECT_EQ(Line(0, 5, 0, 0)->CalcGradient(), -999999);
    // A dx of 1e-7 is within 1e-6 of 0, so the line counts as vertical.
    EXPECT_EQ(Line(0, 0, 1e-7, 5)->CalcGradient(), 999999);  // dx within 1e-6 of 0
    double m = 7, c = 7;
    // A vertical line has no equation y = mx + c, so the call returns false and sets c to 0.
    EXPECT_FALSE(Line(0, 0, 0, 5)->CalcEquationOfLine(m, c));
    EXPECT_EQ(c, 0);
    // For (0,1)-(2,5), m = 4 / 2 = 2 and c = 1.
    ASSERT_TRUE(Line(0, 1, 2, 5)->CalcEquationOfLine(m, c));
    EXPECT_DOUBLE_EQ(m, 2);
    EXPECT_DOUBLE_EQ(c, 1);
    // The bisector of (0,0)-(2,2) is y = -x + 2.
    ASSERT_TRUE(Line(0, 0, 2, 2)->CalcEquationOfBisector(m, c));
    EXPECT_NEAR(m, -1, 1e-12);
    EXPECT_NEAR(c, 2, 1e-12);
    // Arcs give no bisector here.
    EXPECT_FALSE(Arc(1, 0, 0, 1, 0, 0, false)->CalcEquationOfBisector(m, c));

    // CalcLineLength gives -1 for an arc and the distance between the ends for a line, here the
    // 3-4-5 triangle.
    EXPECT_EQ(Arc(1, 0, 0, 1, 0, 0, false)->CalcLineLength(), -1);
    EXPECT_DOUBLE_EQ(Line(0, 0, 3, 4)->CalcLineLength(), 5);
    // Ends 0.0005 apart are under 0.001 and count as zero length; ends 0.01 apart do not.
    EXPECT_TRUE(Line(1, 1, 1.0005, 1)->ZeroLengthCheck(0.001));
    EXPECT_FALSE(Line(1, 1, 1.01, 1)->ZeroLengthCheck(0.001));
    auto closedArc = Arc(1, 0, 1, 0, 0, 0, false);
    // An arc whose ends coincide counts as zero length and stays an arc, while a line with
    // coincident ends gives false.
    EXPECT_TRUE(closedArc->ZeroLengthArcCheck(0));
    EXPECT_EQ(closedArc->Element, etArc);
    EXPECT_FALSE(Line(1, 0, 1, 0)->ZeroLengthArcCheck(0));
}

TEST(ElementGeometry, ArcAngleRepairs)
{
    struct Case {
        double s, e, s2, e2;
    };
    // Each row is the start and end before and after the repair. A start of 0.005 snaps to 0, and
    // the resulting 0 to 0 becomes the full turn 0 to 360; an end of -90 gains 360; 359.995 and
    // 359.991 snap to 360; and -10 to 0 is left as it is.
    const Case cases[] = {{0.005, 0, 0, 360}, {10, -90, 10, 270}, {359.995, 90, 360, 90}, {-10, 0, -10, 0},
                          {0, 359.991, 0, 360}};
    for (const auto& c : cases) {
        auto a = Arc(1, 0, 0, 1, 0, 0, false);
        a->StartAngle = c.s;
        a->EndAngle = c.e;
        a->CorrectAltiumArcAngles();
        EXPECT_EQ(a->StartAngle, c.s2) << c.s << "," << c.e;
        EXPECT_EQ(a->EndAngle, c.e2) << c.s << "," << c.e;
    }
    auto a = Arc(1, 0, 0, 1, 0, 0, false);
    a->StartAngle = -90;
    a->EndAngle = -1;
    // Each negative angle gains 360: -90 becomes 270 and -1 becomes 359.
    a->MakeAnglesPositive();
    EXPECT_EQ(a->StartAngle, 270);
    EXPECT_EQ(a->EndAngle, 359);

    // Half turn from (1,0) over the top: end 2 left of end 1 but not below: counter-clockwise.
    auto up = Arc(1, 0, -1, 0, 0, 0, true);
    // SetArcDirection sets IsCW from the ends alone, so this arc, passed in as clockwise, comes
    // out counter-clockwise.
    up->SetArcDirection();
    EXPECT_FALSE(up->IsCW);
    // End 2 at 270 degrees lies left of and below end 1: taken as clockwise.
    auto down = Arc(1, 0, 0, -1, 0, 0, false);
    down->SetArcDirection();
    EXPECT_TRUE(down->IsCW);
    auto cw = Arc(0, 1, -1, 0, 0, 0, false);  // start 90: turned, end 2 lies at 90 -> (0,1), not below
    cw->SetArcDirection();
    EXPECT_FALSE(cw->IsCW);

    auto r = Arc(3, 4, 0, 5, 0, 0, false);
    r->Rad = 1;
    // CalcRadius replaces the radius 1 with the distance from the centre to end 1, sqrt(9 + 16) =
    // 5.
    r->CalcRadius();
    EXPECT_DOUBLE_EQ(r->Rad, 5);
}

TEST(ElementGeometry, PrecisionRoundingAndScaling)
{
    auto e = Line(1.23456, -2.5, 3.5, 0.125);
    {
        // The call runs with a comma as the decimal separator, and the values still round
        // correctly to two places.
        sys::TDecimalSeparatorGuard comma(',');
        // The format 0.00 keeps two decimals, so 1.23456 becomes 1.23.
        e->ApplyPrecisionToObject("0.00");
    }
    EXPECT_DOUBLE_EQ(e->X1, 1.23);
    EXPECT_DOUBLE_EQ(e->Y1, -2.5);
    EXPECT_DOUBLE_EQ(e->X2, 3.5);
    EXPECT_DOUBLE_EQ(e->Y2, 0.13);  // the float format rounds halves away from zero
    // Each coordinate is rounded to a whole number.
    e->ApplyRoundingToObject();
    EXPECT_EQ(e->X1, 1);
    EXPECT_EQ(e->Y1, -2);  // halves go to the even neighbour
    // 3.5 goes up to its even neighbour 4, while -2.5 went up to -2.
    EXPECT_EQ(e->X2, 4);

    auto s = Line(1, 2, 3, 4);
    s->WidthOrHeight = 0.5;
    // The coordinates and the width double: (3,4) becomes (6,8), and 0.5 becomes 1.
    EXPECT_TRUE(s->ScaleObjectExtended(2));
    EXPECT_EQ(s->X2, 6);
    EXPECT_EQ(s->WidthOrHeight, 1);
    auto big = Line(1, 1e308, 3, 4);
    // X1 scales to 10, but 1e308 * 10 would overflow, so the call returns false and leaves Y1 and
    // every later field unchanged.
    EXPECT_FALSE(big->ScaleObjectExtended(10));  // no infinity is stored
    EXPECT_EQ(big->X1, 10);
    EXPECT_EQ(big->Y1, 1e308);
    EXPECT_EQ(big->X2, 3);
}

TEST(ElementGeometry, RectanglesAndPads)
{
    // X2 and Y2 give a 2 by 1 rectangle centred at (1,0.5), turned by the start angle of 90.
    auto r = TOutlineObject::Create(etRectangle, 0, 0, 2, 1, 1, 0.5, 0, 90, 0, false);
    double x1, y1, x2, y2, x3, y3, x4, y4;
    // After the turn the corners are (1.5,-0.5), (1.5,1.5), (0.5,1.5) and (0.5,-0.5), making it 1
    // wide and 2 tall.
    r->GetRectangleVertices(x1, y1, x2, y2, x3, y3, x4, y4);
    EXPECT_NEAR(x1, 1.5, 1e-12);
    EXPECT_NEAR(y1, -0.5, 1e-12);
    EXPECT_NEAR(x2, 1.5, 1e-12);
    EXPECT_NEAR(y2, 1.5, 1e-12);
    EXPECT_NEAR(x3, 0.5, 1e-12);
    EXPECT_NEAR(y3, 1.5, 1e-12);
    EXPECT_NEAR(x4, 0.5, 1e-12);
    EXPECT_NEAR(y4, -0.5, 1e-12);

    struct Case {
        TElementType kind;
        double rect, oval, circ;
    };
    // Each row is a kind and its radius after each expansion by 0.1 from 1. The rectangular
    // routine adds 0.2 to rectangles and rectangular pads, the oval routine adds 0.2 to ovals, and
    // the circular routine adds 0.1 to circles and circular pads; a square is left alone by all
    // three.
    const Case cases[] = {{etRectangle, 1.2, 1, 1}, {etRectangularPad, 1.2, 1, 1}, {etOval, 1, 1.2, 1},
                          {etCircle, 1, 1, 1.1},    {etCircularPad, 1, 1, 1.1},    {etSquare, 1, 1, 1}};
    for (const auto& c : cases) {
        auto p = TOutlineObject::Create(c.kind, 0, 0, 0, 0, 0, 0, 1, 0, 0, false);
        auto q = TOutlineObject::Create(c.kind, 0, 0, 0, 0, 0, 0, 1, 0, 0, false);
        auto o = TOutlineObject::Create(c.kind, 0, 0, 0, 0, 0, 0, 1, 0, 0, false);
        p->ExpandPadsRectangularPadPad(0.1);
        q->ExpandPadsOvalPad(0.1);
        o->ExpandPadsCircularCopperPad(0.1);
        EXPECT_DOUBLE_EQ(p->Rad, c.rect) << c.kind;
        EXPECT_DOUBLE_EQ(q->Rad, c.oval) << c.kind;
        EXPECT_DOUBLE_EQ(o->Rad, c.circ) << c.kind;
    }

    auto l = Line(2, 2, 9, 9);
    // The circle spans end 1 (2,2) and the point (6,5). Its centre is their midpoint (4,3.5), its
    // radius is half the x distance, 2, and its corners are (2,1.5) and (6,5.5).
    l->PadsLineToCircle(6, 5);
    EXPECT_EQ(l->Element, etCircle);
    EXPECT_EQ(l->xc, 4);
    EXPECT_EQ(l->yc, 3.5);
    EXPECT_EQ(l->Rad, 2);
    EXPECT_EQ(l->X1, 2);
    EXPECT_EQ(l->Y2, 5.5);
    auto v = Line(2, 2, 9, 9);
    v->PadsLineToCircle(2, 8);  // same x: half the y distance
    // Here the radius is (8 - 2) / 2 = 3.
    EXPECT_EQ(v->Rad, 3);

    auto a = Hole(1, 2, 3), b = Hole(1.05, 1.95, 1);
    // The positions differ by 0.05 in x and in y, which is inside 0.1 but not inside 0.01; the
    // third arguments differ and the holes still match.
    EXPECT_TRUE(a->CoordsMatch(*b, 0.1));
    EXPECT_FALSE(a->CoordsMatch(*b, 0.01));
}

TEST(ElementPolygons, StrokingArcsAndCircles)
{
    TOutlineListList lists;
    auto quarter = Arc(1, 0, 0, 1, 0, 0, false);
    quarter->LayerName = "L";
    quarter->WidthOrHeight = 0.2;
    // With 30-degree steps, the quarter arc becomes three chords in a new list, and that list's
    // index, 0, is returned.
    ASSERT_EQ(quarter->ArcObjectToListInObjectList(1e-9, 30, lists), 0);
    const auto& q = *lists[0];
    // The chords run from end 1 (1,0) to end 2 (0,1) and carry the arc's layer and width.
    ASSERT_EQ(q.Count(), 3);
    EXPECT_NEAR(q[0]->X1, 1, 1e-12);
    EXPECT_NEAR(q[0]->Y1, 0, 1e-12);
    EXPECT_NEAR(q[2]->X2, 0, 1e-12);
    EXPECT_NEAR(q[2]->Y2, 1, 1e-12);
    EXPECT_EQ(q[1]->LayerName, "L");
    EXPECT_EQ(q[1]->WidthOrHeight, 0.2);

    // A clockwise arc is stroked from its other end.
    auto cw = Arc(0, 1, 1, 0, 0, 0, true);
    // The second list, at index 1, gets two 45-degree chords that start at (1,0) and end at (0,1).
    ASSERT_EQ(cw->ArcObjectToListInObjectList(1e-9, 45, lists), 1);
    ASSERT_EQ(lists[1]->Count(), 2);
    EXPECT_NEAR((*lists[1])[0]->X1, 1, 1e-12);
    EXPECT_NEAR((*lists[1])[1]->Y2, 1, 1e-12);

    auto circle = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 5, 5, 2, 0, 0, false);
    // A circle becomes twelve 30-degree chords, all on radius 2 about (5,5).
    EXPECT_TRUE(circle->CircleToPolygon(1e-9, lists));
    const auto& c = *lists.back();
    ASSERT_EQ(c.Count(), 12);
    EXPECT_TRUE(Closed(c, 1e-9));
    for (const auto& e : c.Items()) EXPECT_NEAR(std::hypot(e->X1 - 5, e->Y1 - 5), 2, 1e-12);

    // A sweep that is not positive would never end: nothing is added.
    const auto before = lists.size();
    // A step of 0 or NaN returns -1.
    EXPECT_EQ(Arc(1, 0, 0, 1, 0, 0, false)->ArcObjectToListInObjectList(0, 0, lists), -1);
    EXPECT_EQ(Arc(1, 0, 0, 1, 0, 0, false)->ArcObjectToListInObjectList(0, std::nan(""), lists), -1);
    EXPECT_EQ(lists.size(), before);
}

TEST(ElementPolygons, ThickLines)
{
    TOutlineListList lists;
    auto zero = Line(0, 0, 10, 0);
    // A zero width makes the call fail, but it still appends an empty list that carries the reason
    // in ListComment.
    EXPECT_FALSE(zero->LineToPolygonSimple(1e-6, lists));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0]->Empty());
    EXPECT_EQ(lists[0]->ListComment, "Zero width line cannot be expanded");

    struct Case {
        double x1, y1, x2, y2, xl, yl, xh, yh;
    };
    // Each row is a line and the expected box of its outline; all zeros mark a slanted line whose
    // box is not checked.
    const Case cases[] = {
        {0, 0, 10, 0, -1, -1, 11, 1},  {10, 0, 0, 0, -1, -1, 11, 1}, {0, 0, 0, 10, -1, -1, 1, 11},
        {0, 10, 0, 0, -1, -1, 1, 11},  {0, 0, 3, 4, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        lists.clear();
        auto l = Line(k.x1, k.y1, k.x2, k.y2);
        l->WidthOrHeight = 2;
        l->LayerName = "Top";
        l->NetName = "GND";
        // A width of 2 gives a half width of 1, so the box reaches 1 beyond each end and each
        // side, the same for either direction.
        ASSERT_TRUE(l->LineToPolygonSimple(1e-6, lists)) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        ASSERT_EQ(lists.size(), 1u);
        const auto& p = *lists[0];
        EXPECT_EQ(p.Count(), 10);
        // The list name is the layer plus a fixed suffix, and the net name is copied.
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
    // Unlike a line, an arc of zero width appends nothing.
    EXPECT_FALSE(thin->ArcToPolygon(1e-6, lists));
    EXPECT_TRUE(lists.empty());

    auto band = Arc(10, 0, 0, 10, 0, 0, false);
    band->WidthOrHeight = 1;
    // A radius of 10 and a width of 1 put the inner edge at 9.5 and the outer edge at 10.5.
    EXPECT_TRUE(band->ArcToPolygon(1e-6, lists));
    EXPECT_EQ(lists.size(), 3u);  // one outline per chord of 30 degrees
    for (const auto& l : lists) EXPECT_TRUE(Closed(*l, 1e-6));

    lists.clear();
    auto sector = Arc(1, 0, 0, 1, 0, 0, false);
    sector->WidthOrHeight = 4;
    sector->NetName = "N1";
    // Half the width, 2, exceeds the radius 1, so the inner edge is replaced by two radii meeting
    // at the centre, and the outer edge lies at radius 3.
    EXPECT_TRUE(sector->ArcToPolygon(1e-6, lists));
    ASSERT_EQ(lists.size(), 1u);
    // The arc's outline list takes the net name, where the line's list took the layer.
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
    // A 4 by 2 rectangular pad about (10,20) becomes four edges spanning x 8 to 12 and y 19 to 21.
    EXPECT_TRUE(Pad(etRectangularPad, 4, 2)->ElementToPolygon(0, lists));
    double xl, yl, xh, yh;
    Bounds(*lists.back(), xl, yl, xh, yh);
    EXPECT_EQ(lists.back()->Count(), 4);
    EXPECT_EQ(xl, 8);
    EXPECT_EQ(xh, 12);
    EXPECT_EQ(yl, 19);
    EXPECT_EQ(yh, 21);

    EXPECT_TRUE(Pad(etOval, 4, 2)->ElementToPolygon(1e-9, lists));
    const auto& oval = *lists.back();
    EXPECT_EQ(oval.ListName, "Oval_Pad_With_Error");
    // The oval has two straight sides and two half-circle ends of 18 chords each, 10 degrees per
    // chord.
    EXPECT_EQ(oval.Count(), 2 + 2 * 18);
    EXPECT_TRUE(Closed(oval, 1e-9));
    Bounds(oval, xl, yl, xh, yh);
    EXPECT_NEAR(xl, 8, 1e-9);
    EXPECT_NEAR(xh, 12, 1e-9);

    EXPECT_TRUE(Pad(etRoundedRectangle, 4, 2, 0.5)->ElementToPolygon(1e-9, lists));
    const auto& rounded = *lists.back();
    EXPECT_EQ(rounded.ListName, "RoundedRectangle_Pad_With_Error");
    // The rounded rectangle has four sides and four quarter corners of two 45-degree chords each.
    ASSERT_EQ(rounded.Count(), 4 + 4 * 2);
    EXPECT_TRUE(Closed(rounded, 1e-9));
    // The corner chords lie on circles of radius 0.5 about (xc +- 1.5, yc +- 0.5).
    const auto& corner = *rounded[1];  // first chord of the top-left corner
    // This corner's centre is (10 - 2 + 0.5, 20 + 1 - 0.5).
    EXPECT_NEAR(std::hypot(corner.X1 - 8.5, corner.Y1 - 20.5), 0.5, 1e-9);
    EXPECT_NEAR(std::hypot(corner.X2 - 8.5, corner.Y2 - 20.5), 0.5, 1e-9);

    EXPECT_TRUE(Pad(etChampheredRectangle, 4, 2, 0.5)->ElementToPolygon(0, lists));
    const auto& chamfered = *lists.back();
    EXPECT_EQ(chamfered.ListName, "ChampheredRectangle_Pad_With_Error");
    ASSERT_EQ(chamfered.Count(), 8);
    EXPECT_TRUE(Closed(chamfered, 0));
    // The eight edges are four sides and four corner cuts; the first starts on the top edge 0.5
    // short of the right side, at (12 - 0.5, 21).
    EXPECT_DOUBLE_EQ(chamfered[0]->X1, 11.5);
    EXPECT_DOUBLE_EQ(chamfered[0]->Y1, 21);

    auto round = TOutlineObject::Create(etCircularPad, 0, 0, 0, 0, 1, 1, 1, 0, 360, false);
    EXPECT_TRUE(round->ElementToPolygon(1e-9, lists));
    EXPECT_EQ(lists.back()->ListName, "Circlular_Pad_With_Error");
    // A circular pad of radius 1 becomes 12 chords.
    EXPECT_EQ(lists.back()->Count(), 12);

    const auto count = lists.size();
    // These kinds return false and add no list; text returns true but adds none either.
    for (TElementType kind : {etRectangle, etSquare, etSlot, etOctagonalPad, etHole, etCylinder, etSphere})
        EXPECT_FALSE(Pad(kind, 2, 2)->ElementToPolygon(0, lists)) << kind;
    EXPECT_TRUE(Pad(etText, 2, 2)->ElementToPolygon(0, lists));
    EXPECT_EQ(lists.size(), count);
}
