// TBoardOutlineObjectList: adding elements, shapes, gap closing, loops by
// label, lengths, transforms, element edits and reversal of direction.

#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace outline_testing;

namespace {

// Checks TBoardOutlineObjectList as a whole: its Add methods, which return the new element's index
// or -1, the static point transforms, and CreateShapes, which chains copies of the elements into
// closed shapes. It also covers gap closing, loop selection by LoopLabel, lengths, list-wide
// transforms and edits, and reversal of direction. Elements are held through TOutlineObjectPtr,
// and the same pointer may sit in two lists or outside any list. AddSquare adds the four edges of
// an axis-aligned square of side s from the corner (x,y), with the corners taken counter-clockwise
// through Polygon.
void AddSquare(TBoardOutlineObjectList& l, double x, double y, double s)
{
    for (const auto& e : Polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}})) l.Add(e);
}

// Line i runs from (i,0) to (i+1,0) and takes the i-th label, so X1 tells an element's original
// position.
TBoardOutlineObjectList Labelled(std::initializer_list<int> labels)
{
    TBoardOutlineObjectList l;
    int i = 0;
    for (int label : labels) {
        l.AddLine(i, 0, i + 1, 0);
        // The list starts empty, so the new line sits at index i.
        l[i]->LoopLabel = label;
        ++i;
    }
    return l;
}

}  // namespace

TEST(ListBuilding, AddingElements)
{
    TBoardOutlineObjectList l;
    // Each Add returns the new element's index.
    EXPECT_EQ(l.AddLine(1, 2, 3, 4), 0);
    EXPECT_EQ(l.AddPoint0(5, 6), 1);
    // AddPoint0 leaves end 2 at 0.
    EXPECT_EQ(l[1]->X2, 0);

    // A sweep from 0.005 to 359.995 is taken as a full turn, so a circle is stored, keeping the
    // start angle as passed.
    ASSERT_EQ(l.AddArc(1, 0, 0, 1, 0, 0, 1, 0.005, 359.995), 2);
    EXPECT_EQ(l[2]->Element, etCircle);
    EXPECT_EQ(l[2]->X1, 0);
    EXPECT_EQ(l[2]->Y2, 0);
    EXPECT_EQ(l[2]->StartAngle, 0.005);

    // With all ends at 0, they come from the centre (2,3), the radius 1 and the angles 0 and 90,
    // giving (3,3) and (2,4).
    ASSERT_EQ(l.AddArc(0, 0, 0, 0, 2, 3, 1, 0, 90), 3);
    EXPECT_EQ(l[3]->Element, etArc);
    EXPECT_NEAR(l[3]->X1, 3, 1e-12);
    EXPECT_NEAR(l[3]->Y1, 3, 1e-12);
    EXPECT_NEAR(l[3]->X2, 2, 1e-12);
    EXPECT_NEAR(l[3]->Y2, 4, 1e-12);

    // With the ends given and both angles 0, the angles are derived from the ends.
    ASSERT_EQ(l.AddArc(3, 3, 2, 4, 2, 3, 1, 0, 0), 4);  // angles from the ends
    EXPECT_EQ(l[4]->StartAngle, 0);
    EXPECT_EQ(l[4]->EndAngle, 90);

    // A radius that is 0, negative or NaN is refused with -1 and nothing is added, so the next
    // index is still 5.
    EXPECT_EQ(l.AddCircle(1, 1, 0), -1);
    EXPECT_EQ(l.AddCircle(1, 1, -2), -1);
    EXPECT_EQ(l.AddCircle(1, 1, std::nan("")), -1);
    ASSERT_EQ(l.AddCircle(1, 1, 2), 5);
    // The corner X2 is the centre plus the radius, 1 + 2.
    EXPECT_EQ(l[5]->X2, 3);

    // A hole keeps its plated flag and IDF type and spans a full 360 degrees.
    ASSERT_EQ(l.AddHole(4, 5, 0.5, true, htIdfVia), 6);
    EXPECT_EQ(l[6]->Element, etHole);
    EXPECT_TRUE(l[6]->Plated);
    EXPECT_EQ(l[6]->IdfHoleType, htIdfVia);
    EXPECT_EQ(l[6]->EndAngle, 360);

    // Text stores its position in xc and yc, its angle in StartAngle and its string in Comment.
    ASSERT_EQ(l.AddText(1, 2, 45, 3, "Arial", "U1", true, true, false), 7);
    EXPECT_EQ(l[7]->Element, etText);
    EXPECT_EQ(l[7]->xc, 1);
    EXPECT_EQ(l[7]->StartAngle, 45);
    EXPECT_EQ(l[7]->Comment, "U1");
    EXPECT_TRUE(l[7]->TextIsBold);
    EXPECT_FALSE(l[7]->TextIsItalic);

    // End 1 at the end angle (within 100): clockwise.
    ASSERT_EQ(l.AddAltiumAsciiArc(1000, 50, 0, 0, 0, 0, 1000, 90, 0), 8);
    EXPECT_EQ(l[8]->Element, etArc);
    EXPECT_TRUE(l[8]->IsCW);
    EXPECT_EQ(l[8]->X2, 0);
    // Here (0,1000) lies on the 90-degree point instead, and the arc is counter-clockwise.
    ASSERT_EQ(l.AddAltiumAsciiArc(0, 1000, 0, 0, 0, 0, 1000, 90, 0), 9);
    EXPECT_FALSE(l[9]->IsCW);
}

TEST(ListBuilding, PointTransforms)
{
    double x = 0, y = 0;
    // With true, (2,1) turned a quarter turn counter-clockwise about (1,1) lands at (1,2).
    TBoardOutlineObjectList::RotatePoint(2, 1, 1, 1, std::acos(-1.0) / 2, true, x, y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    // With false, the result (0,1) equals the turned offset from the pivot, without the pivot
    // added.
    TBoardOutlineObjectList::RotatePoint(2, 1, 1, 1, std::acos(-1.0) / 2, false, x, y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    // Turned by -angle about the pivot, y negated.
    TBoardOutlineObjectList::TransformPointFromBottom(3, 1, 0, 0, 0, false, x, y);
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
    // The offset (0,1) from (1,1), turned by -90 degrees, is (1,0); added back to the pivot that
    // is (2,1), and negating y gives (2,-1).
    TBoardOutlineObjectList::TransformPointFromBottom(1, 2, 1, 1, std::acos(-1.0) / 2, false, x, y);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
    // The list offers the same angle and quadrant helpers as TOutlineObject.
    EXPECT_EQ(TBoardOutlineObjectList::CalculateAngle(0, 1, 0, 0, 0), 90);
    EXPECT_EQ(TBoardOutlineObjectList::GetQuadrant(-1, -1, 0, 0), 3);
}

TEST(ListBuilding, CreateShapesSplitsClosedShapesAndLeavesTheListAlone)
{
    TBoardOutlineObjectList l;
    l.ListName = "pads";
    l.BodyHeight = 1.5;
    AddSquare(l, 0, 0, 1);
    l.AddCircle(5, 5, 1);
    l.AddText(9, 9, 0, 1, "F", "T", false, false, false);
    // Edge 1 now runs from (1,1) to (1,0).
    l[1]->SwapPoints();  // a reversed edge still chains
    TOutlineListList shapes;
    // The square chains into one shape of four edges, and the circle and the text each make a
    // shape of their own.
    ASSERT_TRUE(l.CreateShapes(1e-9, 1e-9, shapes));
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->Count(), 4);
    EXPECT_EQ(shapes[1]->Count(), 1);
    EXPECT_EQ(shapes[2]->Count(), 1);
    // Every shape takes the list's name and body height.
    for (const auto& s : shapes) {
        EXPECT_EQ(s->ListName, "pads");
        EXPECT_EQ(s->BodyHeight, 1.5);
    }
    // The list itself keeps all six elements.
    EXPECT_EQ(l.Count(), 6);
    EXPECT_EQ(l[1]->X1, 1);  // copies were chained, not the list's own elements
    EXPECT_EQ(l[1]->Y1, 1);

    TBoardOutlineObjectList open;
    for (const auto& e : Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})) open.Add(e);
    // Removing the closing edge leaves an open path, so CreateShapes fails and adds nothing, as it
    // also does for an empty list.
    open.Delete(3);
    TOutlineListList none;
    EXPECT_FALSE(open.CreateShapes(1e-9, 1e-9, none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(TBoardOutlineObjectList().CreateShapes(0, 0, none));
}

TEST(ListBuilding, CreateShapesOnManyShuffledSquares)
{
    TBoardOutlineObjectList l;
    // The 300 squares of side 1 sit on a grid of 20 columns, spaced 2 apart so that none touch.
    for (int i = 0; i < 300; ++i) AddSquare(l, (i % 20) * 2.0, (i / 20) * 2.0, 1);
    std::vector<TOutlineObjectPtr> items = l.Items();
    // A fixed seed gives the same order on every run.
    std::mt19937 rng(7);
    std::shuffle(items.begin(), items.end(), rng);
    TBoardOutlineObjectList shuffled;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Every third edge is reversed, so the chaining has to turn edges around.
        if (i % 3 == 0) items[i]->SwapPoints();
        shuffled.Add(items[i]);
    }
    TOutlineListList shapes;
    ASSERT_TRUE(shuffled.CreateShapes(1e-9, 1e-9, shapes));
    ASSERT_EQ(shapes.size(), 300u);
    for (const auto& s : shapes) {
        ASSERT_EQ(s->Count(), 4);
        for (int k = 0; k < 4; ++k) {
            // The ends are compared exactly, and the turned edges meet their neighbours with no
            // rounding.
            EXPECT_EQ((*s)[k]->X2, (*s)[(k + 1) % 4]->X1);
            EXPECT_EQ((*s)[k]->Y2, (*s)[(k + 1) % 4]->Y1);
        }
    }
}

TEST(ListBuilding, CloseGapsSimple)
{
    TBoardOutlineObjectList l;
    l.ListName = "outline";
    // Each of the four edges misses its neighbour by at most 0.002.
    l.AddLine(0, 0, 10, 0.001);
    l.AddLine(10, 0, 10, 10);
    l.AddLine(10.002, 10, 0, 10);
    l.AddLine(0, 10, 0.001, 0);
    // Gaps under 0.01 are closed without adding or removing elements, and afterwards the loop
    // chains with a tolerance of 0.
    ASSERT_TRUE(l.CloseGapsSimple(0.01));
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.ListName, "outline");
    EXPECT_TRUE(HoldsOrderedLoops(l, 0));

    TBoardOutlineObjectList open;
    open.AddLine(0, 0, 1, 0);
    open.AddLine(1, 0, 1, 1);
    // A path that does not come back to its start cannot be closed, so the call returns false and
    // the elements are kept.
    EXPECT_FALSE(open.CloseGapsSimple(0.01));
    EXPECT_EQ(open.Count(), 2);

    TBoardOutlineObjectList text;
    text.AddText(0, 0, 0, 1, "F", "x", false, false, false);
    text.AddLine(0, 0, 1, 0);
    // With a text element and a single line, the call still succeeds and keeps both.
    EXPECT_TRUE(text.CloseGapsSimple(0.01));
    EXPECT_EQ(text.Count(), 2);

    TBoardOutlineObjectList empty;
    // On an empty list this reads no element.
    empty.CloseGapsForShape();  // nothing to read
    EXPECT_FALSE(empty.CloseGapsSimple(0.01));
}

TEST(ListBuilding, LoopsByLabel)
{
    // The labels 0, 1, 1, 2, 1 go on unit lines starting at x = 0 to 4.
    TBoardOutlineObjectList l = Labelled({0, 1, 1, 2, 1});
    l.BodyHeight = 3;
    l.Top = false;
    l.Colour = 0x123456;
    TBoardOutlineObjectList out;
    // Loop 1 runs from the first element labelled 1 and stops at the first label above 1, so index
    // 4, labelled 1 again, is left out.
    ASSERT_TRUE(l.GetLoopByIndex(1, out));
    ASSERT_EQ(out.Count(), 2);  // stops at the first label above 1
    EXPECT_EQ(out[0]->X1, 1);
    EXPECT_EQ(out[1]->X1, 2);
    // The copies are relabelled 0, while the originals keep their labels.
    EXPECT_EQ(out[0]->LoopLabel, 0);
    EXPECT_EQ(l[1]->LoopLabel, 1);
    // The list properties are carried over to the output.
    EXPECT_EQ(out.BodyHeight, 3);
    EXPECT_FALSE(out.Top);
    EXPECT_EQ(out.Colour, 0x123456);
    TBoardOutlineObjectList none;
    EXPECT_FALSE(l.GetLoopByIndex(7, none));

    // Label 2 first appears at index 3, and an absent label gives -1.
    EXPECT_EQ(l.GetStartIndexOfLoop(2), 3);
    EXPECT_EQ(l.GetStartIndexOfLoop(5), -1);
    TBoardOutlineObjectList inner;
    ASSERT_TRUE(l.IgnoreLoopZero(inner));
    // Only the one element labelled 0 is dropped.
    EXPECT_EQ(inner.Count(), 4);

    l.ListName = "n";
    l.Colour = 5;
    // Every element labelled 1 goes (indices 1, 2 and 4), leaving labels 0 and 2.
    l.DeleteLoopByIndex(1);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[1]->LoopLabel, 2);
    EXPECT_EQ(l.ListName, "n");
    EXPECT_EQ(l.BodyHeight, 3);
    // The name and body height stay, but the colour is reset.
    EXPECT_EQ(l.Colour, 0);  // back to its default

    TOutlineListList loops{TBoardOutlineObjectList::Create(), nullptr, TBoardOutlineObjectList::Create()};
    loops[0]->AddLine(0, 0, 1, 1);
    loops[2]->AddLine(0, 0, 2, 2);
    TBoardOutlineObjectList joined;
    // A null entry adds nothing but still uses up its label, so the second list's element gets
    // label 2.
    joined.AssignLoopLabels(loops);
    ASSERT_EQ(joined.Count(), 2);
    EXPECT_EQ(joined[1]->LoopLabel, 2);

    TBoardOutlineObjectList chain;
    chain.AddLine(0, 0, 1, 0);
    chain.AddLine(1, 0, 1, 1);
    EXPECT_TRUE(TBoardOutlineObjectList::PointsTest(chain, 0, 1, 0));
    EXPECT_FALSE(TBoardOutlineObjectList::PointsTest(chain, 1, 0, 0));
}

TEST(ListBuilding, Lengths)
{
    TBoardOutlineObjectList l;
    double len = 0;
    int index = 0;
    l.GetMinLengthLine(len, index);
    // On an empty list the index is -1 and the average is 0.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(l.GetAverageLength(), 0);
    l.AddText(0, 0, 0, 1, "F", "x", false, false, false);
    l.AddLine(0, 0, 3, 4);
    l.Add(Arc(1, 0, 0, 1, 0, 0, false));
    l.AddCircle(0, 0, 0.1);
    l.AddLine(0, 0, 0, 2);
    l.GetMinLengthLine(len, index);
    // The quarter arc's chord from (1,0) to (0,1) is the shortest at sqrt(2); the text and the
    // circle are skipped.
    EXPECT_EQ(index, 2);
    EXPECT_DOUBLE_EQ(len, std::sqrt(2.0));
    // Only lines and arc chords are measured.
    EXPECT_DOUBLE_EQ(l.GetAverageLength(), (5 + std::sqrt(2.0) + 2) / 3);
}

TEST(ListTransforms, MirrorAltAndRotation)
{
    TBoardOutlineObjectList l;
    l.AddLine(1, 2, 3, 4);
    // Factors of 1 and 1 change nothing, the direction included.
    l.MirrorAlt(1, 1);
    EXPECT_EQ(l[0]->X1, 1);
    EXPECT_FALSE(l[0]->IsCW);
    // Negating x alone sets IsCW, even on a line.
    l.MirrorAlt(-1, 1);
    EXPECT_EQ(l[0]->X1, -1);
    EXPECT_EQ(l[0]->Y1, 2);
    EXPECT_TRUE(l[0]->IsCW);  // also for a line
    // Negating both axes turns the end (-3,4) into (3,-4), and IsCW goes back to false.
    l.MirrorAlt(-1, -1);
    EXPECT_EQ(l[0]->X2, 3);
    EXPECT_EQ(l[0]->Y2, -4);
    EXPECT_FALSE(l[0]->IsCW);

    TBoardOutlineObjectList r;
    r.AddLine(1, 0, 2, 0);
    r.Add(Arc(1, 0, 0, 1, 0, 0, false));
    // The list turns by degrees about the given point, and the arcs' angles turn with it.
    r.RotateAroundPoint(90, 0, 0);
    EXPECT_NEAR(r[0]->X1, 0, 1e-12);
    EXPECT_NEAR(r[0]->Y2, 2, 1e-12);
    EXPECT_NEAR(r[1]->StartAngle, 90, 1e-9);
    EXPECT_NEAR(r[1]->EndAngle, 180, 1e-9);

    // RotateRecord turns only element 1, by radians, here another quarter turn to 180 and 270.
    r.RotateRecord(1, 0, 0, std::acos(-1.0) / 2);
    EXPECT_NEAR(r[1]->StartAngle, 180, 1e-9);
    EXPECT_NEAR(r[1]->EndAngle, 270, 1e-9);
    EXPECT_NEAR(r[0]->X1, 0, 1e-12);  // other elements stay

    TBoardOutlineObjectList b;
    b.AddPoint0(3, 1);
    // A zero angle about the origin only negates y, so (3,1) becomes (3,-1).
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
    // As for a single point, there is no turn and y is negated.
    l.TransformFromBottom(0, 0, 0);
    EXPECT_NEAR(l[0]->X1, 3, 1e-12);
    EXPECT_NEAR(l[0]->Y1, -1, 1e-12);

    TBoardOutlineObjectList a;
    a.AddLine(12, 5, 12, 5);
    a.Add(Arc(11, 0, 10, 1, 10, 0, false));
    // The list is mirrored in x about x = 10 with y kept: (12,5) goes to (8,5), the arc's end 1
    // moves from x = 11 to x = 9, and its direction flips to clockwise.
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
    // Null entries are skipped and each list scales by 2: (2,2) becomes (4,4), and radius 1
    // becomes 2.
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
    // Circle 0 grows by half its width of 0.5, so its radius and corner become 1.25; circle 1,
    // labelled 1 with no width set, and circle 2, with a negative width, keep radius 1.
    c.ExpandCirclesByWidth();
    EXPECT_EQ(c[0]->Rad, 1.25);
    EXPECT_EQ(c[0]->X2, 1.25);
    EXPECT_EQ(c[1]->Rad, 1);
    EXPECT_EQ(c[2]->Rad, 1);
    // ApplyWidth sets every element's width, the negative one included.
    c.ApplyWidth(0.3);
    EXPECT_EQ(c[2]->WidthOrHeight, 0.3);

    TBoardOutlineObjectList h;
    h.AddHole(0, 0, 1, false, htIdfOther);
    h.AddHole(0, 0, 1, false, htIdfOther);
    h.AddHole(0, 0, 1, false, htIdfOther);
    h[0]->IsMountingHole = true;
    h[0]->IsVia = true;
    h[1]->IsVia = true;
    // Mounting takes precedence over via, and a hole with neither flag becomes a pin.
    h.UpdateIdfDrilledHoleData();
    EXPECT_EQ(h[0]->IdfHoleType, htIdfMounting);
    EXPECT_EQ(h[1]->IdfHoleType, htIdfVia);
    EXPECT_EQ(h[2]->IdfHoleType, htIdfPin);

    TBoardOutlineObjectList a;
    a.AddArc(0, 0, 0, 0, 0, 0, 2, 0, 90);
    a[0]->EndAngle = 180;
    a.AddLine(7, 7, 8, 8);
    // End 2 moves to the new end angle of 180 on radius 2, which is (-2,0), and the line is
    // untouched.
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
    EXPECT_EQ(l.FindZeroLengthLines(0.001), 2);
    // The lines that were found are marked through IsMountingHole.
    EXPECT_TRUE(l[0]->IsMountingHole);
    EXPECT_FALSE(l[1]->IsMountingHole);
    // Deletion removes the same two lines and returns their count.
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
    // The loop is the line (0,0)-(1,0), a counter-clockwise half arc (1,0)-(1,2) about (1,1), and
    // the line (1,2)-(0,0).
    l.ReverseDirectionOfSingleLoopList();
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.ListName, "keep");
    // Both order and direction reverse: the old last line now runs (0,0)-(1,2), the arc runs
    // (1,2)-(1,0) clockwise with angles 90 to 270, and the old first line ends at (0,0).
    EXPECT_EQ(l[0]->X1, 0);
    EXPECT_EQ(l[0]->X2, 1);
    EXPECT_EQ(l[0]->Y2, 2);
    EXPECT_TRUE(l[1]->IsCW);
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
    const double outer0 = LoopArea(two, 0), inner0 = LoopArea(two, 1);
    // Each loop keeps its label and its place in the list, and its signed area changes sign.
    two.ReverseDirectionOfList();
    ASSERT_EQ(two.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(two[i]->LoopLabel, i / 4);
    EXPECT_DOUBLE_EQ(LoopArea(two, 0), -outer0);
    EXPECT_DOUBLE_EQ(LoopArea(two, 1), -inner0);

    // Labels that do not ascend lose no element.
    TBoardOutlineObjectList mixed = Labelled({0, 1, 0});
    // Loop 0 gathers elements 0 and 2 although they are apart, reversed into (3,0)-(2,0) and then
    // (1,0)-(0,0), and the label-1 element follows.
    mixed.ReverseDirectionOfList();
    ASSERT_EQ(mixed.Count(), 3);
    EXPECT_EQ(mixed[0]->LoopLabel, 0);
    EXPECT_EQ(mixed[0]->X1, 3);  // the later element of loop 0, reversed, comes first
    EXPECT_EQ(mixed[1]->X1, 1);
    EXPECT_EQ(mixed[2]->LoopLabel, 1);
}
