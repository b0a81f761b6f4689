// TOutlineObject: rotation and offset, gradients and equations of lines, arc
// angle repairs, precision, rounding and scaling, rectangle corners and pads.

#include "NumText.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace outline_testing;

TEST(ElementGeometry, RotateAndOffset)
{
    auto l = Line(1, 0, 2, 0);
    // Turning by 90 degrees about the origin carries (1, 0)-(2, 0) onto (0, 1)-(0, 2).
    l->RotateObject(0, 0, 90);
    EXPECT_NEAR(l->X1, 0, 1e-12);
    EXPECT_NEAR(l->Y1, 1, 1e-12);
    EXPECT_NEAR(l->X2, 0, 1e-12);
    EXPECT_NEAR(l->Y2, 2, 1e-12);

    auto a = Arc(1, 0, 0, 1, 0, 0, false);
    // The arc from 0 to 90 degrees moves to 90 to 180.
    a->RotateObjectWithTolerance(0, 0, 90, 1e-9);
    EXPECT_NEAR(a->StartAngle, 90, 1e-9);
    EXPECT_NEAR(a->EndAngle, 180, 1e-9);

    // The shift moves the centre to (2, 3) and the rotated start point (0, 1) to (2, 4).
    a->OffsetObject(2, 3);
    EXPECT_NEAR(a->xc, 2, 1e-12);
    EXPECT_NEAR(a->yc, 3, 1e-12);
    EXPECT_NEAR(a->X1, 2, 1e-12);
    EXPECT_NEAR(a->Y1, 4, 1e-12);
}

TEST(ElementGeometry, GradientsAndEquations)
{
    // Vertical lines give ±999999 according to whether they run up or down, instead of dividing by
    // zero.
    EXPECT_EQ(Line(0, 0, 0, 5)->CalcGradient(), 999999);
    EXPECT_EQ(Line(0, 5, 0, 0)->CalcGradient(), -999999);
    EXPECT_EQ(Line(0, 0, 1e-7, 5)->CalcGradient(), 999999);  // dx within 1e-6 of 0
    double m = 7, c = 7;
    // A vertical line has no equation, so the call fails after setting the intercept to 0; for (0,
    // 1)-(2, 5), m = 4 / 2 = 2 and c = 1.
    EXPECT_FALSE(Line(0, 0, 0, 5)->CalcEquationOfLine(m, c));
    EXPECT_EQ(c, 0);
    ASSERT_TRUE(Line(0, 1, 2, 5)->CalcEquationOfLine(m, c));
    EXPECT_DOUBLE_EQ(m, 2);
    EXPECT_DOUBLE_EQ(c, 1);
    // The bisector of (0,0)-(2,2) is y = -x + 2.
    ASSERT_TRUE(Line(0, 0, 2, 2)->CalcEquationOfBisector(m, c));
    EXPECT_NEAR(m, -1, 1e-12);
    EXPECT_NEAR(c, 2, 1e-12);
    EXPECT_FALSE(Arc(1, 0, 0, 1, 0, 0, false)->CalcEquationOfBisector(m, c));

    // An arc has no line length and gives -1, while (0, 0)-(3, 4) gives 5.
    EXPECT_EQ(Arc(1, 0, 0, 1, 0, 0, false)->CalcLineLength(), -1);
    EXPECT_DOUBLE_EQ(Line(0, 0, 3, 4)->CalcLineLength(), 5);
    EXPECT_TRUE(Line(1, 1, 1.0005, 1)->ZeroLengthCheck(0.001));
    EXPECT_FALSE(Line(1, 1, 1.01, 1)->ZeroLengthCheck(0.001));
    // An arc whose two ends coincide counts as zero length but remains an arc, whereas a line
    // fails the arc check.
    auto closedArc = Arc(1, 0, 1, 0, 0, 0, false);
    EXPECT_TRUE(closedArc->ZeroLengthArcCheck(0));
    EXPECT_EQ(closedArc->Element, etArc);
    EXPECT_FALSE(Line(1, 0, 1, 0)->ZeroLengthArcCheck(0));
}

TEST(ElementGeometry, ArcAngleRepairs)
{
    struct Case {
        double s, e, s2, e2;
    };
    // Rows show the repair: an end of 0 after a start of 0.005 becomes 0 to 360, -90 becomes 270,
    // 359.995 rounds up to 360 and 359.991 to 360, while a negative start with an end of 0 stays
    // unchanged.
    const Case cases[] = {
        {0.005, 0, 0, 360}, {10, -90, 10, 270}, {359.995, 90, 360, 90}, {-10, 0, -10, 0}, {0, 359.991, 0, 360}};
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
    // Adding 360 turns -90 and -1 into 270 and 359.
    a->MakeAnglesPositive();
    EXPECT_EQ(a->StartAngle, 270);
    EXPECT_EQ(a->EndAngle, 359);

    // Half turn from (1,0) over the top: end 2 left of end 1 but not below: counter-clockwise.
    auto up = Arc(1, 0, -1, 0, 0, 0, true);
    up->SetArcDirection();
    EXPECT_FALSE(up->IsCW);
    // End 2 at 270 degrees lies left of and below end 1: taken as clockwise.
    auto down = Arc(1, 0, 0, -1, 0, 0, false);
    down->SetArcDirection();
    EXPECT_TRUE(down->IsCW);
    auto cw = Arc(0, 1, -1, 0, 0, 0, false);  // start 90: turned, end 2 lies at 90 -> (0,1), not below
    cw->SetArcDirection();
    EXPECT_FALSE(cw->IsCW);

    // The stored radius of 1 is replaced by the distance from centre (0, 0) to start (3, 4), which
    // is 5.
    auto r = Arc(3, 4, 0, 5, 0, 0, false);
    r->Rad = 1;
    r->CalcRadius();
    EXPECT_DOUBLE_EQ(r->Rad, 5);
}

TEST(ElementGeometry, PrecisionRoundingAndScaling)
{
    auto e = Line(1.23456, -2.5, 3.5, 0.125);
    {
        // The rounded values come out the same even with a comma set as the decimal separator.
        sys::TDecimalSeparatorGuard comma(',');
        e->ApplyPrecisionToObject("0.00");
    }
    EXPECT_DOUBLE_EQ(e->X1, 1.23);
    EXPECT_DOUBLE_EQ(e->Y1, -2.5);
    EXPECT_DOUBLE_EQ(e->X2, 3.5);
    EXPECT_DOUBLE_EQ(e->Y2, 0.13);  // the float format rounds halves away from zero
    e->ApplyRoundingToObject();
    // Rounding to whole numbers gives 1.23 → 1, -2.5 → -2 and 3.5 → 4.
    EXPECT_EQ(e->X1, 1);
    EXPECT_EQ(e->Y1, -2);  // halves go to the even neighbour
    EXPECT_EQ(e->X2, 4);

    auto s = Line(1, 2, 3, 4);
    s->WidthOrHeight = 0.5;
    // A factor of 2 scales both coordinates and the width: 3 → 6 and 0.5 → 1.
    EXPECT_TRUE(s->ScaleObjectExtended(2));
    EXPECT_EQ(s->X2, 6);
    EXPECT_EQ(s->WidthOrHeight, 1);
    auto big = Line(1, 1e308, 3, 4);
    // 1e308 × 10 would overflow, so the call fails after X1 has become 10, with Y1 and X2 left
    // unscaled.
    EXPECT_FALSE(big->ScaleObjectExtended(10));  // no infinity is stored
    EXPECT_EQ(big->X1, 10);
    EXPECT_EQ(big->Y1, 1e308);
    EXPECT_EQ(big->X2, 3);
}

TEST(ElementGeometry, RectanglesAndPads)
{
    auto r = TOutlineObject::Create(etRectangle, 0, 0, 2, 1, 1, 0.5, 0, 90, 0, false);
    double x1, y1, x2, y2, x3, y3, x4, y4;
    // The 2 × 1 rectangle centred at (1, 0.5), turned by 90 degrees, has its corners at (1.5,
    // -0.5), (1.5, 1.5), (0.5, 1.5) and (0.5, -0.5), in that order.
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
    // Each expansion of 0.1 grows only its own kinds: the rectangular one adds twice 0.1 to radius
    // 1, the oval one does the same for ovals, the circular one adds 0.1, and squares are left
    // alone by all three.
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
    // The circle is centred midway between (2, 2) and (6, 5), at (4, 3.5), with half the x
    // distance, 2, as its radius; so X1 = 4 - 2 and Y2 = 3.5 + 2.
    l->PadsLineToCircle(6, 5);
    EXPECT_EQ(l->Element, etCircle);
    EXPECT_EQ(l->xc, 4);
    EXPECT_EQ(l->yc, 3.5);
    EXPECT_EQ(l->Rad, 2);
    EXPECT_EQ(l->X1, 2);
    EXPECT_EQ(l->Y2, 5.5);
    auto v = Line(2, 2, 9, 9);
    v->PadsLineToCircle(2, 8);  // same x: half the y distance
    EXPECT_EQ(v->Rad, 3);

    auto a = Hole(1, 2, 3), b = Hole(1.05, 1.95, 1);
    // The points differ by 0.05 on each axis, so they match within 0.1 but not within 0.01, even
    // though the third arguments differ.
    EXPECT_TRUE(a->CoordsMatch(*b, 0.1));
    EXPECT_FALSE(a->CoordsMatch(*b, 0.01));
}
