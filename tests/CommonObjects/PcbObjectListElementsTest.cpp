// TOutlineObject: construction, angles, reversal, scaling, mirroring, hole filter.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace outline_testing;

// Checks TOutlineObject on its own: the constructor that fills in what a kind's arguments leave
// out, the static angle and quadrant helpers, swapping and reversing ends, mirroring, the hole
// size filter and its per-unit tolerance, scaling with its fault handling, and copying between
// objects. Every constructor call passes the kind, X1, Y1, X2, Y2, xc, yc, Rad, StartAngle,
// EndAngle and IsCW in that order, and each test reads the public fields back. ScaleObject reports
// a fault through the message box, so that test scripts the expected message and its answer with
// TScriptedMessages before scaling.
TEST(OutlineObject, ArcIsCompletedFromWhatIsGiven)
{
    // Ends and centre given, radius and angles 0: radius from end 1, angles by CalcArcDetails.
    TOutlineObject a(etArc, 3, 4, -4, 3, 0, 0, 0, 0, 0, false);
    // The radius is the distance from the centre (0,0) to end 1 (3,4): sqrt(9 + 16) = 5.
    EXPECT_DOUBLE_EQ(a.Rad, 5.0);
    // End 1 at (3,4) lies about 53.13 degrees counter-clockwise from +x, and end 2 at (-4,3) lies
    // about 143.13 degrees.
    EXPECT_NEAR(a.StartAngle, std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(a.EndAngle, std::atan2(3.0, -4.0) * 180 / std::numbers::pi, 1e-9);

    // All four end coordinates 0: ends from centre, radius and angles.
    TOutlineObject b(etArc, 0, 0, 0, 0, 5, 5, 1, 0, 90, true);
    // End 1 sits at the start angle 0 on radius 1 about (5,5), which is (6,5), and end 2 at 90
    // degrees is (5,6); the clockwise flag does not change which angle each end takes.
    EXPECT_NEAR(b.X1, 6, 1e-12);
    EXPECT_NEAR(b.Y1, 5, 1e-12);
    EXPECT_NEAR(b.X2, 5, 1e-12);
    EXPECT_NEAR(b.Y2, 6, 1e-12);
    // The radius, the angles and the direction are kept as passed.
    EXPECT_EQ(b.Rad, 1);
    EXPECT_EQ(b.EndAngle, 90);
    EXPECT_TRUE(b.IsCW);
    // SwArcDir gives -1 for this clockwise arc, while the counter-clockwise line below gives 1.
    EXPECT_EQ(b.SwArcDir(), -1);

    // A line keeps its values as given.
    TOutlineObject l(etLine, 1, 2, 3, 4, 0, 0, 0, 7, 8, false);
    // Nothing derives a line's angles from its ends, so 7 stays.
    EXPECT_EQ(l.StartAngle, 7);
    EXPECT_EQ(l.SwArcDir(), 1);
    // Fields the constructor is not given keep their defaults.
    EXPECT_EQ(l.IdfHoleType, htIdfOther);
    EXPECT_EQ(l.TextWidthFactor, 1.0);
}

TEST(OutlineObject, CircleGetsCornersAndFullAngles)
{
    // The given ends (9,9) are thrown away: the corners are the centre (2,3) minus and plus the
    // radius 1.5, and the angles are forced to a full turn whatever was passed.
    TOutlineObject c(etCircle, 9, 9, 9, 9, 2, 3, 1.5, 45, 80, false);
    EXPECT_EQ(c.X1, 0.5);
    EXPECT_EQ(c.Y1, 1.5);
    EXPECT_EQ(c.X2, 3.5);
    EXPECT_EQ(c.Y2, 4.5);
    EXPECT_EQ(c.StartAngle, 0);
    EXPECT_EQ(c.EndAngle, 360);
}

TEST(OutlineObject, AnglesAndQuadrants)
{
    struct Case {
        double xp, yp, xc, yc, tol, angle;
    };
    // Each row is a point, a centre, a tolerance and the expected angle in degrees
    // counter-clockwise from +x; a tolerance snaps a point to an axis, so (150,50), which is 50
    // off the x axis and within 100, reads 0 instead of about 18.43.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 90},
        {-1, 0, 0, 0, 0, 180},
        {0, -1, 0, 0, 0, 270},
        {1, 1, 0, 0, 0, 45},
        {-1, 1, 0, 0, 0, 135},
        {-1, -1, 0, 0, 0, 225},
        {1, -1, 0, 0, 0, 315},
        {3, 4, 3, 4, 0, -1},
        {0, 0, 0, 0, 0, 0},
        {150, 50, 0, 0, 100, 0},
        // Without the tolerance the same point is off the axis.
        {150, 50, 0, 0, 0, std::atan2(50.0, 150.0) * 180 / std::numbers::pi},
    };
    // The streamed text names the failing row.
    for (const auto& c : cases)
        EXPECT_NEAR(TOutlineObject::CalculateAngle(c.xp, c.yp, c.xc, c.yc, c.tol), c.angle, 1e-9)
            << c.xp << "," << c.yp << " about " << c.xc << "," << c.yc << " tol " << c.tol;

    // Points on the axes: +y in quadrant 1, -x and -y and the centre in 3.
    EXPECT_EQ(TOutlineObject::GetQuadrant(0, 1, 0, 0), 1);
    EXPECT_EQ(TOutlineObject::GetQuadrant(-1, 0, 0, 0), 3);
    EXPECT_EQ(TOutlineObject::GetQuadrant(0, -1, 0, 0), 3);
    EXPECT_EQ(TOutlineObject::GetQuadrant(0, 0, 0, 0), 3);
    // Points off the axes follow the usual numbering: (-1,1) is in quadrant 2 and (1,-1) is in
    // quadrant 4.
    EXPECT_EQ(TOutlineObject::GetQuadrant(-1, 1, 0, 0), 2);
    EXPECT_EQ(TOutlineObject::GetQuadrant(1, -1, 0, 0), 4);
}

TEST(OutlineObject, SwappingAndReversing)
{
    // This arc runs from (1,0) to (0,1) about the origin; the constructor derives its angles as 0
    // and 90, counter-clockwise.
    TOutlineObject a(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, false);
    // SwapPoints exchanges the ends, flips IsCW and recomputes both angles from the new ends, so
    // they become 90 and 0.
    a.SwapPoints();
    EXPECT_EQ(a.X1, 0);
    EXPECT_EQ(a.Y1, 1);
    EXPECT_TRUE(a.IsCW);
    EXPECT_EQ(a.StartAngle, 90);
    EXPECT_EQ(a.EndAngle, 0);
    // A second swap restores every field, so a pair of swaps leaves the arc as it was.
    a.SwapPoints();
    EXPECT_EQ(a.X1, 1);
    EXPECT_EQ(a.Y2, 1);
    EXPECT_FALSE(a.IsCW);
    EXPECT_EQ(a.StartAngle, 0);
    EXPECT_EQ(a.EndAngle, 90);

    // SwapPoints recomputes the angles of every kind: a circle gets 45 and 225.
    TOutlineObject c(etCircle, 0, 0, 0, 0, 0, 0, 2, 0, 360, false);
    // The constructor put the circle's corners at (-2,-2) and (2,2); after the swap, end 1 is
    // (2,2) at 45 degrees and end 2 is (-2,-2) at 225.
    c.SwapPoints();
    EXPECT_NEAR(c.StartAngle, 45, 1e-12);
    EXPECT_NEAR(c.EndAngle, 225, 1e-12);

    // ReversePoints recomputes the angles of an arc only.
    TOutlineObject l(etLine, 1, 0, 0, 1, 0, 0, 0, 11, 22, false);
    // On a line, ReversePoints swaps the ends and flips IsCW but keeps the angles 11 and 22.
    l.ReversePoints();
    EXPECT_EQ(l.X1, 0);
    EXPECT_TRUE(l.IsCW);
    EXPECT_EQ(l.StartAngle, 11);
    TOutlineObject b(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, false);
    // On an arc, the angles are recomputed as SwapPoints does, so end 1, now (0,1), gives 90
    // degrees.
    b.ReversePointsWithTolerance(0);
    EXPECT_EQ(b.StartAngle, 90);

    // Altium coordinates: within 100 units of an axis counts as on it.
    TOutlineObject altium(etArc, 1000, 60, -40, 1000, 0, 0, 0, 0, 0, false);
    // End 1 (1000,60) is 60 off the x axis and end 2 (-40,1000) is 40 off the y axis; both are
    // within 100, so the angles snap to 0 and 90.
    altium.CalculateAltiumArcAnglesUsingEndPoints();
    EXPECT_EQ(altium.StartAngle, 0);
    EXPECT_EQ(altium.EndAngle, 90);
}

TEST(OutlineObject, MirrorLeavesEndsAndAngles)
{
    TOutlineObject arc(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, false);
    // The first two flags negate every x or every y; here only x is negated, so (1,0) goes to
    // (-1,0).
    arc.MirrorObject(true, false, true);
    EXPECT_EQ(arc.X1, -1);
    EXPECT_EQ(arc.Y1, 0);
    // Negating 0 gives -0, which EXPECT_EQ treats as equal to 0.
    EXPECT_EQ(arc.X2, 0);  // -0
    // This arc, mirrored in x only with the third flag set, turns clockwise.
    EXPECT_TRUE(arc.IsCW);
    EXPECT_EQ(arc.StartAngle, 0);  // not recomputed
    EXPECT_EQ(arc.EndAngle, 90);

    TOutlineObject line(etLine, 1, 2, 3, 4, 5, 6, 0, 0, 0, false);
    // The line is mirrored in y, so both ends and the centre change sign; its IsCW stays false
    // although the third flag is set.
    line.MirrorObject(false, true, true);
    EXPECT_EQ(line.Y1, -2);
    EXPECT_EQ(line.Y2, -4);
    EXPECT_EQ(line.yc, -6);
    EXPECT_EQ(line.X1, 1);
    EXPECT_FALSE(line.IsCW);

    TOutlineObject same(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, false);
    // With neither axis flag set, nothing moves and the direction stays.
    same.MirrorObject(false, false, true);
    EXPECT_EQ(same.X1, 1);
    EXPECT_FALSE(same.IsCW);
    // Mirroring in both axes is a half turn, so the arc stays counter-clockwise.
    same.MirrorObject(true, true, false);
    EXPECT_EQ(same.X1, -1);
    EXPECT_EQ(same.Y2, -1);
    EXPECT_FALSE(same.IsCW);
}

// HoleFilterTest compares the hole diameter, twice Rad, with the given diameter. With the first
// flag true it passes holes no larger than that diameter, with false it passes holes no smaller,
// and in both modes an equal size passes.
TEST(OutlineObject, HoleFilterPassesEqualSizesInBothModes)
{
    struct Case {
        double rad, diameter, tol;
        bool greater, passes;
    };
    // In the tolerance rows, a radius 9e-6 above half the diameter passes with a tolerance of
    // 1e-5, while 2e-5 above fails, and the same holds below; a NaN size fails every comparison.
    const Case cases[] = {
        {0.5, 1.0, 0, true, true},
        {0.5, 1.0, 0, false, true},
        {0.6, 1.0, 0, true, false},
        {0.6, 1.0, 0, false, true},
        {0.4, 1.0, 0, true, true},
        {0.4, 1.0, 0, false, false},
        // Within the tolerance counts as equal, in both modes.
        {0.500009, 1.0, 1e-5, true, true},
        {0.499991, 1.0, 1e-5, false, true},
        {0.50002, 1.0, 1e-5, true, false},
        {0.49998, 1.0, 1e-5, false, false},
        // Tolerance 0 is a relative margin of 1e-16 in extended precision: a
        // difference of one double step near 0.5 is not equal.
        {std::nextafter(0.5, 1.0), 1.0, 0, true, false},
        // A size that is not a number passes nothing.
        {0.5, std::numeric_limits<double>::quiet_NaN(), 0, true, false},
    };
    for (const auto& c : cases) {
        // Rad is the hole radius, so a filter diameter of 1.0 matches a Rad of 0.5.
        TOutlineObject h(etHole, 0, 0, 0, 0, 0, 0, c.rad, 0, 360, false);
        // The streamed text names the failing row.
        EXPECT_EQ(h.HoleFilterTest(c.greater, c.diameter, c.tol), c.passes)
            << "rad " << c.rad << " diameter " << c.diameter << " tol " << c.tol << " greater " << c.greater;
    }
}

TEST(OutlineObject, HoleFilterToleranceIsTenMicronsInTheOutputUnit)
{
    // Ten microns is 1e-5 m, which is 1e-3 cm, 1e-2 mm and 1e-5 m.
    EXPECT_NEAR(HoleFilterTolerance(utCM), 1e-3, 1e-15);
    EXPECT_NEAR(HoleFilterTolerance(utMM), 1e-2, 1e-15);
    EXPECT_NEAR(HoleFilterTolerance(utMETRE), 1e-5, 1e-18);
    // A thou is 2.54e-5 m, so ten microns is about 0.394 thou.
    EXPECT_NEAR(HoleFilterTolerance(utTHOU), 1e-5 / 2.54e-5, 1e-12);
    // A hole of 1.0016 mm passes a 1 mm "<=" filter in millimetres (within
    // 0.01 mm) and the same hole in centimetres passes the same filter too.
    TOutlineObject mm(etHole, 0, 0, 0, 0, 0, 0, 0.5008, 0, 360, false);
    TOutlineObject cm(etHole, 0, 0, 0, 0, 0, 0, 0.05008, 0, 360, false);
    // Rad 0.5008 gives a 1.0016 mm hole, 0.0016 above the 1 mm filter and well inside 0.01, so the
    // hole passes.
    EXPECT_TRUE(mm.HoleFilterTest(true, 1.0, HoleFilterTolerance(utMM)));
    // In centimetres the same hole is Rad 0.05008 against a filter of 0.1 with a tolerance of
    // 1e-3, and it passes in the same way.
    EXPECT_TRUE(cm.HoleFilterTest(true, 0.1, HoleFilterTolerance(utCM)));
}

TEST(OutlineObject, ScaleMultipliesLengthsOnly)
{
    // The arc's angles are derived as 0 and 90, and it is set clockwise.
    TOutlineObject a(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, true);
    a.WidthOrHeight = 0.2;
    a.HoleSize = 0.3;
    a.TextHeight = 0.4;
    a.TextWidthFactor = 2;
    // ScaleObject multiplies the coordinates, the centre, the radius, the width, the hole size and
    // the text height by 10, and returns true.
    EXPECT_TRUE(a.ScaleObject(10));
    EXPECT_EQ(a.X1, 10);
    EXPECT_EQ(a.Y2, 10);
    EXPECT_EQ(a.Rad, 10);
    EXPECT_EQ(a.WidthOrHeight, 2);
    EXPECT_EQ(a.HoleSize, 3);
    EXPECT_EQ(a.TextHeight, 4);
    // The angles, the width factor and the direction are not lengths, so they stay.
    EXPECT_EQ(a.EndAngle, 90);
    EXPECT_EQ(a.TextWidthFactor, 2);
    EXPECT_TRUE(a.IsCW);
}

TEST(OutlineObject, ScaleFaultShowsMessageAndStops)
{
    TScriptedMessages messages;
    // The message box is scripted: the overflow must be reported with this text and answered with
    // OK.
    messages->ExpectMessage("Floating point overflow", sys::mrOk);
    // X1 and Y1 scale; X2 would overflow and stays, as do the fields after it.
    TOutlineObject l(etLine, 1, 2, 1e300, 4, 5, 6, 0, 0, 0, false);
    // X1 and Y1 scale to 1e10 and 2e10, but 1e300 * 1e10 overflows. The call reports this, returns
    // false and stops, leaving X2 and every later field as they were.
    EXPECT_FALSE(l.ScaleObject(1e10));
    EXPECT_EQ(l.X1, 1e10);
    EXPECT_EQ(l.Y1, 2e10);
    EXPECT_EQ(l.X2, 1e300);
    EXPECT_EQ(l.Y2, 4);
    EXPECT_EQ(l.xc, 5);

    messages->ExpectMessage("Invalid floating point operation", sys::mrOk);
    // This hole is centred at (1,1) with radius 1.
    TOutlineObject h(etHole, 0, 0, 0, 0, 1, 1, 1, 0, 360, false);
    // A NaN factor makes the first product invalid, so the call shows the second scripted message
    // and stops before X1 changes.
    EXPECT_FALSE(h.ScaleObject(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(h.X1, 0);
    EXPECT_EQ(h.xc, 1);
}

TEST(OutlineObject, CopiesCarryEveryAttribute)
{
    // The source hole is at (1,2) with radius 0.5 and is clockwise; every other attribute is set
    // to a value other than its default below.
    TOutlineObject src(etHole, 0, 0, 0, 0, 1, 2, 0.5, 0, 360, true);
    src.LoopLabel = 3;
    src.IsMountingHole = src.IsVia = src.IsKeepout = true;
    src.KeepoutType = "k";
    src.Comment = "PN-1";
    src.FontName = "f";
    src.LayerName = "l";
    src.NetName = "n";
    src.IdfHoleType = htIdfTooling;
    src.Plated = true;
    src.WidthOrHeight = 1;
    src.HoleSize = 2;
    src.TextHeight = 3;
    src.IsTtFont = src.TextIsBold = src.TextIsItalic = true;
    src.TextWidthFactor = 0.7;
    src.TextHeightFactor = 0.8;

    // check reads every attribute at once: the strings are concatenated, and the three lengths 1 +
    // 2 + 3 are summed to 6.
    const auto check = [&](const TOutlineObject& c) {
        EXPECT_EQ(c.LoopLabel, 3);
        EXPECT_TRUE(c.IsCW && c.IsMountingHole && c.IsVia && c.IsKeepout && c.Plated);
        EXPECT_EQ(c.KeepoutType + c.Comment + c.FontName + c.LayerName + c.NetName, "kPN-1fln");
        EXPECT_EQ(c.IdfHoleType, htIdfTooling);
        EXPECT_EQ(c.WidthOrHeight + c.HoleSize + c.TextHeight, 6);
        EXPECT_TRUE(c.IsTtFont && c.TextIsBold && c.TextIsItalic);
        EXPECT_EQ(c.TextWidthFactor, 0.7);
        EXPECT_EQ(c.TextHeightFactor, 0.8);
        EXPECT_EQ(c.xc, 1);
        EXPECT_EQ(c.Rad, 0.5);
    };
    // CreateFromRecord returns a new object carrying every attribute of its source.
    check(*TOutlineObject::CreateFromRecord(src));

    // CreateFromRecord recomputes a circle; AsssignFromObject copies it as it is.
    TOutlineObject circle(etCircle, 0, 0, 0, 0, 0, 0, 1, 0, 360, false);
    // This overwrites the corner that the constructor set to -1.
    circle.X1 = 42;
    // CreateFromRecord recomputes the circle's corners from centre 0 and radius 1, so X1 is -1
    // again.
    EXPECT_EQ(TOutlineObject::CreateFromRecord(circle)->X1, -1);
    TOutlineObject assigned(etLine, 0, 0, 0, 0, 0, 0, 0, 0, 0, false);
    // AsssignFromObject copies the kind and the fields as they stand, keeping the overwritten
    // corner 42.
    assigned.AsssignFromObject(circle);
    EXPECT_EQ(assigned.Element, etCircle);
    EXPECT_EQ(assigned.X1, 42);
    assigned.AsssignFromObject(src);
    check(assigned);

    // AddProperties leaves kind and geometry alone.
    TOutlineObject line(etLine, 7, 7, 8, 8, 0, 0, 0, 0, 0, false);
    // AddProperties copies attributes such as Comment, but not Element or the coordinates.
    line.AddProperties(src);
    EXPECT_EQ(line.Element, etLine);
    EXPECT_EQ(line.X1, 7);
    EXPECT_EQ(line.Comment, "PN-1");
}

TEST(OutlineObject, ArcEndsFromAnglesAndCircleCorners)
{
    // The arc has centre (1,1), radius 2 and angles 180 and 270; the ends (9,9) are to be
    // replaced.
    TOutlineObject a(etArc, 9, 9, 9, 9, 1, 1, 2, 180, 270, false);
    // End 1 at 180 degrees is (1 - 2, 1) and end 2 at 270 degrees is (1, 1 - 2).
    a.CalculateArcEndPointsUsingAngles();
    EXPECT_NEAR(a.X1, -1, 1e-12);
    EXPECT_NEAR(a.Y1, 1, 1e-12);
    EXPECT_NEAR(a.X2, 1, 1e-12);
    EXPECT_NEAR(a.Y2, -1, 1e-12);
    TOutlineObject l(etLine, 9, 9, 9, 9, 1, 1, 2, 180, 270, false);
    // On a line, this call leaves the ends alone.
    l.CalculateArcEndPointsUsingAngles();
    EXPECT_EQ(l.X1, 9);
    // CalculateCircleData sets the corners from the centre and radius whatever the kind: (1 - 2, 1
    // - 2) and (1 + 2, 1 + 2).
    l.CalculateCircleData();
    EXPECT_EQ(l.X1, -1);
    EXPECT_EQ(l.Y2, 3);
}
