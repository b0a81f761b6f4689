// TBoardOutlineObjectList: pad and outline shape builders (octagonal pads of
// any proportion among them), bounding rectangle and centroid, and the outline
// around lists that hold nothing.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace outline_testing;

namespace {

// Checks that the element is a line and that each coordinate is within tol, 1e-12 by default.
void ExpectLine(const TOutlineObject& e, double x1, double y1, double x2, double y2, double tol = 1e-12)
{
    EXPECT_EQ(e.Element, etLine);
    EXPECT_NEAR(e.X1, x1, tol);
    EXPECT_NEAR(e.Y1, y1, tol);
    EXPECT_NEAR(e.X2, x2, tol);
    EXPECT_NEAR(e.Y2, y2, tol);
}

// The elements can be ordered into one closed loop.
::testing::AssertionResult FormsOneLoop(const TBoardOutlineObjectList& l, double tol = 1e-9)
{
    // The elements are ordered from a copy, so the list passed in is not used as the source.
    TBoardOutlineObjectList copy, ordered;
    copy.AddDataFromList(l);
    if (!ordered.MakeListWithTolerance(copy, tol, tol)) return ::testing::AssertionFailure() << "does not close";
    // A list that closes but splits into several loops fails, reporting the loop count.
    if (ordered.NumLoops != 1) return ::testing::AssertionFailure() << ordered.NumLoops << " loops";
    return HoldsOrderedLoops(ordered, tol);
}

}  // namespace

TEST(ShapeBuilders, Rectangles)
{
    TBoardOutlineObjectList r;
    // A 4 by 2 rectangle from the origin, drawn counterclockwise one side per line.
    r.AddRectangle(4, 2);
    ASSERT_EQ(r.Count(), 4);
    ExpectLine(*r[0], 0, 0, 4, 0);
    ExpectLine(*r[1], 4, 0, 4, 2);
    ExpectLine(*r[2], 4, 2, 0, 2);
    ExpectLine(*r[3], 0, 2, 0, 0);

    TBoardOutlineObjectList t;
    t.AddRectangleAsLines(0, 0, 2, 2, 90);
    // Turning the 2 by 2 square by 90 about its centre (1, 1) sends (0, 0) to (2, 0) and (2, 0) to
    // (2, 2), so the first side becomes the right edge.
    ExpectLine(*t[0], 2, 0, 2, 2);

    TBoardOutlineObjectList b;
    b.ListName = "keep";
    b.AddBoundingRectangle(1, 2, 3, 4);
    b.AddLine(9, 9, 10, 10);
    b.AddBoundingRectangle(0, 0, 2, 1);
    // The second bounding rectangle is at index 2, after the line. Its centre and turn are set by
    // hand before conversion.
    b[2]->xc = 1;
    b[2]->yc = 0.5;
    b[2]->StartAngle = 90;
    b.ConvertRectanglesToLines();
    // Each of the two rectangles becomes four lines in its own place: 3 elements become 9, and the
    // line lands at index 4.
    ASSERT_EQ(b.Count(), 9);
    EXPECT_EQ(b.ListName, "keep");
    ExpectLine(*b[0], 1, 2, 3, 2);
    ExpectLine(*b[4], 9, 9, 10, 10);
    // Turned 90 about (1, 0.5), the corner (0, 0) goes to (1.5, -0.5) and (2, 0) goes to (1.5,
    // 1.5).
    ExpectLine(*b[5], 1.5, -0.5, 1.5, 1.5);

    auto l1 = TBoardOutlineObjectList::Create(), l2 = TBoardOutlineObjectList::Create();
    l1->AddCircle(0, 0, 1);
    l2->AddLine(2, 3, 5, 4);
    TBoardOutlineObjectList around;
    // Given no lists, nothing is added.
    around.OutlineFromLists({});
    EXPECT_TRUE(around.Empty());
    // The box spans the unit circle at (0, 0) and the line up to (5, 4), so it runs from (-1, -1)
    // to (5, 4). The empty list adds no extent.
    around.OutlineFromLists({l1, TBoardOutlineObjectList::Create(), l2});
    ASSERT_EQ(around.Count(), 4);
    ExpectLine(*around[0], -1, -1, 5, -1);
    ExpectLine(*around[1], 5, -1, 5, 4);
}

TEST(ShapeBuilders, BoundingRectangleAndCentroid)
{
    TBoardOutlineObjectList empty;
    double xl = 7, yl = 7, xh = 7, yh = 7;
    // An empty list leaves the bounding outputs at their incoming 7s, but the centroid is set to
    // 0.
    empty.GetBoundingRectangle(xl, yl, xh, yh);
    EXPECT_EQ(xl, 7);
    EXPECT_EQ(yh, 7);
    double xc = 5, yc = 5;
    empty.GetCentroid(xc, yc);
    EXPECT_EQ(xc, 0);

    TBoardOutlineObjectList c;
    c.AddCircle(0, 0, 1);
    c.GetBoundingRectangle(xl, yl, xh, yh);
    EXPECT_EQ(xl, -1);
    EXPECT_EQ(yl, -1);
    EXPECT_EQ(xh, 1);
    EXPECT_EQ(yh, 1);
    c[0]->xc = 0.25;  // the centre of the only circle, not of its corners
    c.GetCentroid(xc, yc);
    EXPECT_EQ(xc, 0.25);
    c.AddCircle(4, 0, 1);
    c.GetCentroid(xc, yc);
    EXPECT_EQ(xc, 2.125);  // a circle's box is its centre +- its radius: (-0.75, -1)-(5, 1)
    EXPECT_EQ(yc, 0);
}

TEST(ShapeBuilders, RoundedRectanglesAndOctagons)
{
    TBoardOutlineObjectList r;
    r.AddRoundedRectangle(0, 0, 2, 4, 0, 50, true);
    ASSERT_EQ(r.Count(), 8);
    EXPECT_EQ(r[1]->Element, etArc);
    EXPECT_NEAR(r[1]->Rad, 0.5, 1e-12);
    // 4 long along x, then turned by 90: the long side now runs along y.
    double xl = 0, yl = 0, xh = 0, yh = 0;
    TBoardOutlineObjectList stroked;
    stroked.AddDataFromList(r);
    // Arcs are stroked into lines on a copy, so the box takes in the rounded corners.
    stroked.StrokeArcs(1e-9);
    stroked.GetBoundingRectangle(xl, yl, xh, yh);
    EXPECT_NEAR(yh - yl, 4, 1e-6);
    EXPECT_NEAR(xh - xl, 2, 1e-6);
    EXPECT_TRUE(FormsOneLoop(r));

    TBoardOutlineObjectList bottom;
    // The rectangle is turned by 30 with false as the last argument, and it still forms one closed
    // loop.
    bottom.AddRoundedRectangle(10, 0, 4, 2, 30, 50, false);
    EXPECT_TRUE(FormsOneLoop(bottom));

    TBoardOutlineObjectList square;
    square.AddRoundedRectangle(1, 1, 4, 2, 90, 0, false);  // no corners: turned whatever the side
    ASSERT_EQ(square.Count(), 4);
    // Centred at (1, 1) and turned 90, the 4 by 2 rectangle spans x 0 to 2 and y -1 to 3. Its
    // first side runs down the left edge.
    ExpectLine(*square[0], 0, 3, 0, -1);

    TBoardOutlineObjectList none;
    // A zero width, a zero ySize and a zero second size each add nothing.
    none.AddRoundedRectangle(0, 0, 0, 2, 0, 50, true);
    none.AddOctagon(0, 0, 4, 0, 0);
    none.AddAltiumOvalShape(0, 0, 3, 0, 0, true);
    EXPECT_TRUE(none.Empty());

    TBoardOutlineObjectList o;
    o.AddOctagon(0, 0, 4, 4, 0);
    // For a 4 by 4 octagon at the origin, each side is 2 long and each cut corner spans 1 along
    // each axis. The vertices run counterclockwise from the right edge.
    const double v[][2] = {{2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {-2, -1}, {-1, -2}, {1, -2}};
    ASSERT_EQ(o.Count(), 8);
    for (int i = 0; i < 8; ++i) ExpectLine(*o[i], v[i][0], v[i][1], v[(i + 1) % 8][0], v[(i + 1) % 8][1]);
}

TEST(ShapeBuilders, PadsShapes)
{
    TBoardOutlineObjectList none;
    // A last argument of 0 adds nothing. A negative value gives 8 straight lines, and a positive
    // value gives corner arcs.
    none.AddPadsPadShape(0, 0, 2, 4, 0);
    EXPECT_TRUE(none.Empty());

    TBoardOutlineObjectList chamfer;
    chamfer.AddPadsPadShape(1, 1, 2, 4, -0.2);
    ASSERT_EQ(chamfer.Count(), 8);
    for (const auto& e : chamfer.Items()) EXPECT_EQ(e->Element, etLine);
    EXPECT_TRUE(HoldsOrderedLoops(chamfer, 1e-12));

    TBoardOutlineObjectList round;
    round.AddPadsPadShape(1, 1, 2, 4, 0.5);
    ASSERT_EQ(round.Count(), 8);
    EXPECT_EQ(round[1]->Element, etArc);
    // The centre (-0.5, 1.5) sits 0.5 in from the corner (-1, 2). This fits a pad spanning 4 along
    // x and 2 along y about (1, 1).
    EXPECT_EQ(round[1]->xc, -0.5);
    EXPECT_EQ(round[1]->yc, 1.5);
    EXPECT_TRUE(HoldsOrderedLoops(round, 1e-12));

    TBoardOutlineObjectList oval;
    oval.AddPadsOvalShape(0, 0, 2, 6);
    ASSERT_EQ(oval.Count(), 4);
    // The 2 by 6 oval has end radius 1 = 2 / 2, and its straight sides run from x = 2 to -2, so 6
    // - 2 = 4 long.
    ExpectLine(*oval[0], 2, 1, -2, 1);
    EXPECT_EQ(oval[1]->Rad, 1);
    EXPECT_TRUE(HoldsOrderedLoops(oval, 1e-12));
}

TEST(ShapeBuilders, ThermalReliefs)
{
    for (int spokes : {2, 4}) {
        TBoardOutlineObjectList t;
        t.AddLine(50, 50, 51, 51);  // an element held before stays as it is
        // Each spoke count adds 4 elements per spoke, so 2 spokes give 9 elements and 4 spokes
        // give 17 with the earlier line.
        t.AddPadsRoundThermalShape(10, 20, 45, 1, 2, 0.4, spokes);
        ASSERT_EQ(t.Count(), 1 + 4 * spokes) << spokes;
        ExpectLine(*t[0], 50, 50, 51, 51);
        TBoardOutlineObjectList relief, ordered;
        // Only the relief is ordered, so the earlier line is skipped. The result must split into
        // one loop per spoke.
        for (int i = 1; i < t.Count(); ++i) relief.AddFromRecord(*t[i]);
        ASSERT_TRUE(ordered.MakeListWithTolerance(relief, 1e-9, 1e-9)) << spokes;
        EXPECT_EQ(ordered.NumLoops, spokes);
        for (const auto& e : ordered.Items()) {
            const double d1 = std::hypot(e->X1 - 10, e->Y1 - 20);
            // Every start point lies in the ring between radius 1 and 2 about (10, 20).
            EXPECT_TRUE(d1 > 1 - 1e-9 && d1 < 2 + 1e-9) << spokes;
        }
    }
    TScriptedMessages messages;
    // Three spokes must raise this message, answered with OK, and add nothing.
    messages->ExpectMessage("Thermal Pad configuration not supported", sys::mrOk);
    TBoardOutlineObjectList three;
    three.AddPadsRoundThermalShape(0, 0, 0, 1, 2, 0.4, 3);
    EXPECT_TRUE(three.Empty());
}

TEST(ShapeBuilders, Ovals)
{
    TBoardOutlineObjectList o;
    o.CreateOvalShape(0, 0, 2, 1, 0, true);
    ASSERT_EQ(o.Count(), 4);
    // The arcs sit at x = -1 and 1 with radius 0.5, so the straight part is 2 long.
    EXPECT_EQ(o[1]->xc, -1);
    EXPECT_EQ(o[1]->Rad, 0.5);
    EXPECT_EQ(o[3]->xc, 1);
    EXPECT_TRUE(HoldsOrderedLoops(o, 1e-12));

    TBoardOutlineObjectList a;
    // An overall length of 3 = 2 + 2 × 0.5 reproduces the same four elements as CreateOvalShape
    // above.
    a.AddAltiumOvalShape(0, 0, 3, 1, 0, true);
    ASSERT_EQ(a.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i]->X1, o[i]->X1, 1e-12);
        EXPECT_NEAR(a[i]->Y2, o[i]->Y2, 1e-12);
    }
    TBoardOutlineObjectList up;
    up.AddAltiumOvalShape(0, 0, 1, 3, 0, true);
    // With the sizes swapped, the end arcs lie along y.
    EXPECT_NEAR(up[1]->yc, -1, 1e-12);  // turned by 90
    EXPECT_NEAR(up[1]->xc, 0, 1e-12);

    TBoardOutlineObjectList bottom;
    bottom.Top = false;
    bottom.AddAltiumOvalShape(5, 0, 3, 1, 30, true);
    EXPECT_TRUE(FormsOneLoop(bottom));

    TBoardOutlineObjectList six;
    six.AddOvalShape(0, 1, 5, 1, 5, 0, 5, -1, 0, -1, 0, 0, 0);
    ASSERT_EQ(six.Count(), 4);
    EXPECT_EQ(six[0]->StartAngle, 90);
    EXPECT_EQ(six[0]->EndAngle, 270);
    EXPECT_EQ(six[2]->StartAngle, 270);
    // The second arc's end is kept as 450 = 270 + 180 rather than being wrapped into 0 to 360.
    EXPECT_EQ(six[2]->EndAngle, 450);
    ExpectLine(*six[1], 0, -1, 5, -1);
    ExpectLine(*six[3], 5, 1, 0, 1);
}

TEST(ShapeBuilders, SlotOutlines)
{
    TBoardOutlineObjectList slots;
    slots.Add(TOutlineObject::Create(etSlot, 0, 0, 0, 0, 10, 0, 1, 0, 0, false));
    slots[0]->WidthOrHeight = 6;
    slots.AddLine(0, 0, 1, 1);
    slots.Add(TOutlineObject::Create(etSlot, 0, 0, 0, 0, 0, 0, 1, 90, 0, false));
    slots[2]->WidthOrHeight = 4;
    TBoardOutlineObjectList out;
    // Only the two slots are drawn, 4 elements each, and the line between them is skipped.
    out.AddSlotsFromListAsShapes(slots);
    EXPECT_EQ(slots.Count(), 3);  // the source list is left alone
    ASSERT_EQ(out.Count(), 8);
    // Ends at radius 1 about x = 8 and x = 12 give an overall length of 4 + 2 = 6, which equals
    // WidthOrHeight.
    ExpectLine(*out[0], 12, 1, 8, 1);
    EXPECT_EQ(out[1]->Element, etArc);
    EXPECT_EQ(out[1]->StartAngle, 0);            // given ends and radius: no angles computed
    ExpectLine(*out[4], -1, 1, -1, -1);          // turned by 90 about its centre
    EXPECT_NEAR(out[5]->StartAngle, 180, 1e-9);  // the turn recomputes the angles
}

TEST(PadShapes, OctagonSpansBothSizes)
{
    struct Case {
        const char* name;
        double x, y, xSize, ySize, angle;
        double xl, yl, xh, yh;  // the extents
        double area;            // worked by hand: the box less four corner triangles
    };
    const Case cases[] = {
        {"square", 0, 0, 4, 4, 0, -2, -2, 2, 2, 16 - 4 * 0.5},
        {"wider than tall", 10, 5, 4, 2, 0, 8, 4, 12, 6, 8 - 4 * 0.5 * 0.5 * 1.5},
        {"wider than tall, upright", 10, 5, 4, 2, 90, 9, 3, 11, 7, 8 - 4 * 0.5 * 0.5 * 1.5},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList o;
        o.AddOctagon(c.x, c.y, c.xSize, c.ySize, c.angle);
        ASSERT_EQ(o.Count(), 8) << c.name;
        const auto [xl, yl, xh, yh] = EndExtents(o);
        EXPECT_NEAR(xl, c.xl, 1e-9) << c.name;
        EXPECT_NEAR(yl, c.yl, 1e-9) << c.name;
        EXPECT_NEAR(xh, c.xh, 1e-9) << c.name;
        EXPECT_NEAR(yh, c.yh, 1e-9) << c.name;
        // In the 4 by 2 case, each corner triangle has legs 0.5 and 1.5, so its area is 0.375 and
        // 8 - 1.5 = 6.5. Turning it upright swaps the extents but keeps the area.
        EXPECT_NEAR(LoopArea(o, 0), c.area, 1e-9) << c.name;
        EXPECT_TRUE(HoldsOrderedLoops(o, 1e-9)) << c.name;
    }
}

TEST(PadShapes, OutlineAroundEmptyListsAddsNothing)
{
    struct Case {
        const char* name;
        TOutlineListList lists;
    };
    const Case cases[] = {
        {"no lists", {}},
        {"one empty list", {TBoardOutlineObjectList::Create()}},
        {"empty lists and an absent one",
         {TBoardOutlineObjectList::Create(), nullptr, TBoardOutlineObjectList::Create()}},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList l;
        l.AddLine(1, 1, 2, 2);
        // Empty and null lists add nothing, and the line already held stays unchanged.
        l.OutlineFromLists(c.lists);
        ASSERT_EQ(l.Count(), 1) << c.name;
        EXPECT_EQ(l[0]->X2, 2) << c.name;
    }
}
