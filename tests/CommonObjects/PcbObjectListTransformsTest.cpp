// TBoardOutlineObjectList: moving, rotating, mirroring and bottom-side
// transforms, element edits across a list, zero-length lines and the reversal
// of the drawing direction.

#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace outline_testing;

TEST(ListTransforms, MirrorAltAndRotation)
{
    TBoardOutlineObjectList l;
    l.AddLine(1, 2, 3, 4);
    // Factors of 1 and 1 leave the line and its direction as they were.
    l.MirrorAlt(1, 1);
    EXPECT_EQ(l[0]->X1, 1);
    EXPECT_FALSE(l[0]->IsCW);
    // A negative X factor negates the X values and leaves IsCW set.
    l.MirrorAlt(-1, 1);
    EXPECT_EQ(l[0]->X1, -1);
    EXPECT_EQ(l[0]->Y1, 2);
    EXPECT_TRUE(l[0]->IsCW);  // also for a line
    // After negating both axes X2 goes from -3 back to 3, Y2 from 4 to -4, and IsCW is clear
    // again.
    l.MirrorAlt(-1, -1);
    EXPECT_EQ(l[0]->X2, 3);
    EXPECT_EQ(l[0]->Y2, -4);
    EXPECT_FALSE(l[0]->IsCW);

    TBoardOutlineObjectList r;
    r.AddLine(1, 0, 2, 0);
    r.Add(Arc(1, 0, 0, 1, 0, 0, false));
    // Turning 90 degrees about the origin moves (1, 0) to (0, 1) and (2, 0) to (0, 2), and the
    // arc's 0 to 90 becomes 90 to 180.
    r.RotateAroundPoint(90, 0, 0);
    EXPECT_NEAR(r[0]->X1, 0, 1e-12);
    EXPECT_NEAR(r[0]->Y2, 2, 1e-12);
    EXPECT_NEAR(r[1]->StartAngle, 90, 1e-9);
    EXPECT_NEAR(r[1]->EndAngle, 180, 1e-9);

    // RotateRecord takes its angle in radians, unlike RotateAroundPoint above, and turns only the
    // element at index 1.
    r.RotateRecord(1, 0, 0, std::numbers::pi / 2);
    EXPECT_NEAR(r[1]->StartAngle, 180, 1e-9);
    EXPECT_NEAR(r[1]->EndAngle, 270, 1e-9);
    EXPECT_NEAR(r[0]->X1, 0, 1e-12);  // other elements stay

    TBoardOutlineObjectList b;
    b.AddPoint0(3, 1);
    // At zero rotation about the origin the bottom-side transform negates only Y: (3, 1) becomes
    // (3, -1).
    b.TransformRecordFromBottom(0, 0, 0, 0);
    EXPECT_NEAR(b[0]->X1, 3, 1e-12);
    EXPECT_NEAR(b[0]->Y1, -1, 1e-12);
    // Index 3 is past the single element, so the call throws.
    EXPECT_THROW(b.RotateRecord(3, 0, 0, 1), sys::Exception);
}

TEST(ListTransforms, BottomSideTransforms)
{
    TBoardOutlineObjectList l;
    l.AddLine(3, 1, 3, 1);
    l.TransformFromBottom(0, 0, 0);
    EXPECT_NEAR(l[0]->X1, 3, 1e-12);
    EXPECT_NEAR(l[0]->Y1, -1, 1e-12);

    TBoardOutlineObjectList a;
    a.AddLine(12, 5, 12, 5);
    a.Add(Arc(11, 0, 10, 1, 10, 0, false));
    // The Altium ASCII variant mirrors X about x = 10 instead of negating Y: 12 becomes 8 and 11
    // becomes 9, Y stays 5, and the arc turns clockwise.
    a.TransformFromBottomForAltiumAscii(0, 10, 0);
    EXPECT_NEAR(a[0]->X1, 8, 1e-12);
    EXPECT_NEAR(a[0]->Y1, 5, 1e-12);
    EXPECT_NEAR(a[1]->X1, 9, 1e-12);
    EXPECT_TRUE(a[1]->IsCW);

    // Component at (10, 20) turned by 90 degrees: its local (1, 0) lies at (10, 21).
    TBoardOutlineObjectList c;
    c.AddLine(10, 21, 10, 21);
    c.TransformFromBottom(90, 10, 20);
    EXPECT_NEAR(c[0]->X1, 1, 1e-12);
    EXPECT_NEAR(c[0]->Y1, 0, 1e-12);

    auto l1 = TBoardOutlineObjectList::Create(), l2 = TBoardOutlineObjectList::Create();
    l1->AddLine(1, 1, 2, 2);
    l2->AddCircle(0, 0, 1);
    // The null entry is passed over and both real lists are doubled.
    TBoardOutlineObjectList::ScaleLists({l1, nullptr, l2}, 2);
    EXPECT_EQ((*l1)[0]->X2, 4);
    EXPECT_EQ((*l2)[0]->Rad, 2);
}

TEST(ListTransforms, ElementEdits)
{
    TBoardOutlineObjectList c;
    c.AddCircle(0, 0, 1);
    c.AddCircle(5, 0, 1);
    c.AddCircle(9, 0, 1);
    c[1]->LoopLabel = 1;
    c[2]->LoopLabel = 2;
    c[0]->WidthOrHeight = 0.5;
    c[2]->WidthOrHeight = -1;
    // Only the first circle, in loop 0 with a positive width, grows: by half its width, 1 + 0.25 =
    // 1.25, with X2 moved out to match; the loop 1 circle and the negative width stay at radius 1.
    c.ExpandCirclesByWidth();
    EXPECT_EQ(c[0]->Rad, 1.25);
    EXPECT_EQ(c[0]->X2, 1.25);
    EXPECT_EQ(c[1]->Rad, 1);
    EXPECT_EQ(c[2]->Rad, 1);
    // ApplyWidth writes the width on every element, the negative one included.
    c.ApplyWidth(0.3);
    EXPECT_EQ(c[2]->WidthOrHeight, 0.3);

    TBoardOutlineObjectList h;
    h.AddHole(0, 0, 1, false, htIdfOther);
    h.AddHole(0, 0, 1, false, htIdfOther);
    h.AddHole(0, 0, 1, false, htIdfOther);
    h[0]->IsMountingHole = true;
    h[0]->IsVia = true;
    h[1]->IsVia = true;
    // Mounting wins over via when both are set; a hole with neither flag becomes a pin.
    h.UpdateIdfDrilledHoleData();
    EXPECT_EQ(h[0]->IdfHoleType, htIdfMounting);
    EXPECT_EQ(h[1]->IdfHoleType, htIdfVia);
    EXPECT_EQ(h[2]->IdfHoleType, htIdfPin);

    TBoardOutlineObjectList a;
    a.AddArc(0, 0, 0, 0, 0, 0, 2, 0, 90);
    a[0]->EndAngle = 180;
    a.AddLine(7, 7, 8, 8);
    // After EndAngle changes from 90 to 180, the radius-2 arc's end point is worked out again at
    // (-2, 0); the line is not touched.
    a.UpdateArcEndPoints();
    EXPECT_NEAR(a[0]->X2, -2, 1e-12);
    EXPECT_EQ(a[1]->X1, 7);
}

TEST(ListTransforms, ZeroLengthLines)
{
    TBoardOutlineObjectList l;
    l.AddLine(0, 0, 0.0005, 0);
    l.AddLine(0, 0, 2, 0);
    l.AddLine(1, 1, 1, 1);
    l.Add(Arc(1, 0, 1, 0, 0, 0, false));
    const TOutlineObjectPtr kept = l[0];
    // With a tolerance of 0.001 the 0.0005 line and the single-point line count; the 2-unit line
    // and the arc do not.
    EXPECT_EQ(l.FindZeroLengthLines(0.001), 2);
    // The lines found are marked through IsMountingHole.
    EXPECT_TRUE(l[0]->IsMountingHole);
    EXPECT_FALSE(l[1]->IsMountingHole);
    // The call returns how many it took out, leaving the 2-unit line and the arc in order.
    EXPECT_EQ(l.DeleteZeroLengthLines(0.001), 2);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0]->X2, 2);
    EXPECT_EQ(l[1]->Element, etArc);
    EXPECT_EQ(kept->X2, 0.0005);  // taken out, not destroyed
    l.ClearList();
    EXPECT_TRUE(l.Empty());
}

TEST(ListTransforms, ReverseDirection)
{
    TBoardOutlineObjectList l;
    l.ListName = "keep";
    l.AddLine(0, 0, 1, 0);
    l.Add(Arc(1, 0, 1, 2, 1, 1, false));
    l.AddLine(1, 2, 0, 0);
    // The loop runs (0, 0) to (1, 0), an arc through (2, 1) to (1, 2), and back to (0, 0);
    // reversed, the old last line comes first running (0, 0) to (1, 2).
    l.ReverseDirectionOfSingleLoopList();
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.ListName, "keep");
    EXPECT_EQ(l[0]->X1, 0);
    EXPECT_EQ(l[0]->X2, 1);
    EXPECT_EQ(l[0]->Y2, 2);
    EXPECT_TRUE(l[1]->IsCW);
    // The arc now runs clockwise from (1, 2) to (1, 0), that is from 90 to 270 degrees about (1,
    // 1).
    EXPECT_EQ(l[1]->StartAngle, 90);
    EXPECT_EQ(l[1]->EndAngle, 270);
    EXPECT_EQ(l[2]->X2, 0);

    TBoardOutlineObjectList two;
    AddSquare(two, 0, 0, 10);
    TBoardOutlineObjectList inner;
    AddSquare(inner, 2, 2, 1);
    for (const auto& e : inner.Items()) {
        e->LoopLabel = 1;
        two.Add(e);
    }
    // LoopArea gives a signed area, so reversing each loop's direction should negate it while the
    // labels keep their order.
    const double outer0 = LoopArea(two, 0), inner0 = LoopArea(two, 1);
    two.ReverseDirectionOfList();
    ASSERT_EQ(two.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(two[i]->LoopLabel, i / 4);
    EXPECT_DOUBLE_EQ(LoopArea(two, 0), -outer0);
    EXPECT_DOUBLE_EQ(LoopArea(two, 1), -inner0);

    // Labels that do not ascend lose no element.
    TBoardOutlineObjectList mixed = Labelled({0, 1, 0});
    mixed.ReverseDirectionOfList();
    ASSERT_EQ(mixed.Count(), 3);
    EXPECT_EQ(mixed[0]->LoopLabel, 0);
    EXPECT_EQ(mixed[0]->X1, 3);  // the later element of loop 0, reversed, comes first
    EXPECT_EQ(mixed[1]->X1, 1);
    EXPECT_EQ(mixed[2]->LoopLabel, 1);
}
