// TBoardOutlineObjectList: adding single elements and points, splitting into
// closed shapes, gap closing (shapes of one element stay whole), loops by label
// and element lengths.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace outline_testing;

// Indices are returned in order of addition; rejected circles return -1 and use no index, so the
// next valid circle still gets 5.
TEST(ListBuilding, AddingElements)
{
    TBoardOutlineObjectList l;
    EXPECT_EQ(l.AddLine(1, 2, 3, 4), 0);
    EXPECT_EQ(l.AddPoint0(5, 6), 1);
    EXPECT_EQ(l[1]->X2, 0);

    // A sweep from 0.005 to 359.995 degrees is stored as a circle, with its ends cleared but its
    // start angle kept.
    ASSERT_EQ(l.AddArc(1, 0, 0, 1, 0, 0, 1, 0.005, 359.995), 2);
    EXPECT_EQ(l[2]->Element, etCircle);
    EXPECT_EQ(l[2]->X1, 0);
    EXPECT_EQ(l[2]->Y2, 0);
    EXPECT_EQ(l[2]->StartAngle, 0.005);

    // With both ends zero, the ends are worked out from centre (2, 3), radius 1 and the angles:
    // start (3, 3) at 0 degrees and end (2, 4) at 90.
    ASSERT_EQ(l.AddArc(0, 0, 0, 0, 2, 3, 1, 0, 90), 3);
    EXPECT_EQ(l[3]->Element, etArc);
    EXPECT_NEAR(l[3]->X1, 3, 1e-12);
    EXPECT_NEAR(l[3]->Y1, 3, 1e-12);
    EXPECT_NEAR(l[3]->X2, 2, 1e-12);
    EXPECT_NEAR(l[3]->Y2, 4, 1e-12);

    // Both angles are zero here, so they are taken from the ends: (3, 3) lies at 0 degrees and (2,
    // 4) at 90 degrees from centre (2, 3).
    ASSERT_EQ(l.AddArc(3, 3, 2, 4, 2, 3, 1, 0, 0), 4);  // angles from the ends
    EXPECT_EQ(l[4]->StartAngle, 0);
    EXPECT_EQ(l[4]->EndAngle, 90);

    EXPECT_EQ(l.AddCircle(1, 1, 0), -1);
    EXPECT_EQ(l.AddCircle(1, 1, -2), -1);
    EXPECT_EQ(l.AddCircle(1, 1, std::nan("")), -1);
    ASSERT_EQ(l.AddCircle(1, 1, 2), 5);
    // X2 is the centre plus the radius, 1 + 2.
    EXPECT_EQ(l[5]->X2, 3);

    ASSERT_EQ(l.AddHole(4, 5, 0.5, true, htIdfVia), 6);
    EXPECT_EQ(l[6]->Element, etHole);
    EXPECT_TRUE(l[6]->Plated);
    EXPECT_EQ(l[6]->IdfHoleType, htIdfVia);
    // A hole is stored with an end angle of 360.
    EXPECT_EQ(l[6]->EndAngle, 360);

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
    ASSERT_EQ(l.AddAltiumAsciiArc(0, 1000, 0, 0, 0, 0, 1000, 90, 0), 9);
    EXPECT_FALSE(l[9]->IsCW);
}

TEST(ListBuilding, PointTransforms)
{
    double x = 0, y = 0;
    // Point (2, 1) about pivot (1, 1) by a quarter turn gives (1, 2) with the flag set and (0, 1)
    // with it clear.
    TBoardOutlineObjectList::RotatePoint(2, 1, 1, 1, std::numbers::pi / 2, true, x, y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    TBoardOutlineObjectList::RotatePoint(2, 1, 1, 1, std::numbers::pi / 2, false, x, y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    // Turned by -angle about the pivot, y negated.
    TBoardOutlineObjectList::TransformPointFromBottom(3, 1, 0, 0, 0, false, x, y);
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
    // Trace: (1, 2) lies at (0, 1) from the pivot; turning it by -90 degrees gives (1, 0), which
    // is (2, 1) back in place, and negating y gives (2, -1).
    TBoardOutlineObjectList::TransformPointFromBottom(1, 2, 1, 1, std::numbers::pi / 2, false, x, y);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
    // Point (0, 1) seen from the origin lies at 90 degrees, and (-1, -1) lies in quadrant 3.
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
    l[1]->SwapPoints();  // a reversed edge still chains
    TOutlineListList shapes;
    // The square, the circle and the text each become a list of their own, carrying the source
    // list's name and body height.
    ASSERT_TRUE(l.CreateShapes(1e-9, 1e-9, shapes));
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->Count(), 4);
    EXPECT_EQ(shapes[1]->Count(), 1);
    EXPECT_EQ(shapes[2]->Count(), 1);
    for (const auto& s : shapes) {
        EXPECT_EQ(s->ListName, "pads");
        EXPECT_EQ(s->BodyHeight, 1.5);
    }
    EXPECT_EQ(l.Count(), 6);
    EXPECT_EQ(l[1]->X1, 1);  // copies were chained, not the list's own elements
    EXPECT_EQ(l[1]->Y1, 1);

    // A square with one edge removed cannot close, so no shape is produced and the output list
    // stays empty; an empty source fails too.
    TBoardOutlineObjectList open;
    for (const auto& e : Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})) open.Add(e);
    open.Delete(3);
    TOutlineListList none;
    EXPECT_FALSE(open.CreateShapes(1e-9, 1e-9, none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(TBoardOutlineObjectList().CreateShapes(0, 0, none));
}

TEST(ListBuilding, CreateShapesOnManyShuffledSquares)
{
    TBoardOutlineObjectList l;
    // 300 unit squares on a 20-wide grid, 2 apart, are shuffled with a fixed seed and every third
    // edge is reversed, so the chaining cannot depend on input order or edge direction.
    for (int i = 0; i < 300; ++i) AddSquare(l, (i % 20) * 2.0, (i / 20) * 2.0, 1);
    std::vector<TOutlineObjectPtr> items = l.Items();
    std::mt19937 rng(7);
    std::shuffle(items.begin(), items.end(), rng);
    TBoardOutlineObjectList shuffled;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % 3 == 0) items[i]->SwapPoints();
        shuffled.Add(items[i]);
    }
    TOutlineListList shapes;
    ASSERT_TRUE(shuffled.CreateShapes(1e-9, 1e-9, shapes));
    ASSERT_EQ(shapes.size(), 300u);
    for (const auto& s : shapes) {
        ASSERT_EQ(s->Count(), 4);
        for (int k = 0; k < 4; ++k) {
            // Each output edge must end exactly where the next one starts, wrapping from the
            // fourth edge back to the first.
            EXPECT_EQ((*s)[k]->X2, (*s)[(k + 1) % 4]->X1);
            EXPECT_EQ((*s)[k]->Y2, (*s)[(k + 1) % 4]->Y1);
        }
    }
}

TEST(ListBuilding, CloseGapsSimple)
{
    TBoardOutlineObjectList l;
    l.ListName = "outline";
    // The joints are off by 0.001 and 0.002, both under the 0.01 tolerance, so all four are closed
    // while the count and name stay as they were.
    l.AddLine(0, 0, 10, 0.001);
    l.AddLine(10, 0, 10, 10);
    l.AddLine(10.002, 10, 0, 10);
    l.AddLine(0, 10, 0.001, 0);
    ASSERT_TRUE(l.CloseGapsSimple(0.01));
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.ListName, "outline");
    EXPECT_TRUE(HoldsOrderedLoops(l, 0));

    TBoardOutlineObjectList open;
    open.AddLine(0, 0, 1, 0);
    open.AddLine(1, 0, 1, 1);
    // Two lines that do not form a loop make the call fail and leave both elements in place.
    EXPECT_FALSE(open.CloseGapsSimple(0.01));
    EXPECT_EQ(open.Count(), 2);

    TBoardOutlineObjectList text;
    text.AddText(0, 0, 0, 1, "F", "x", false, false, false);
    text.AddLine(0, 0, 1, 0);
    // The text element does not stop the call from succeeding, and nothing is removed.
    EXPECT_TRUE(text.CloseGapsSimple(0.01));
    EXPECT_EQ(text.Count(), 2);

    TBoardOutlineObjectList empty;
    empty.CloseGapsForShape();  // nothing to read
    EXPECT_FALSE(empty.CloseGapsSimple(0.01));
}

TEST(ListBuilding, LoopsByLabel)
{
    TBoardOutlineObjectList l = Labelled({0, 1, 1, 2, 1});
    l.BodyHeight = 3;
    l.Top = false;
    l.Colour = 0x123456;
    TBoardOutlineObjectList out;
    // Labels are 0, 1, 1, 2, 1, so the loop for label 1 holds elements 1 and 2; the later label-1
    // element is not reached.
    ASSERT_TRUE(l.GetLoopByIndex(1, out));
    ASSERT_EQ(out.Count(), 2);  // stops at the first label above 1
    EXPECT_EQ(out[0]->X1, 1);
    EXPECT_EQ(out[1]->X1, 2);
    // The copies are relabelled 0 while the source keeps label 1, and height, side and colour are
    // carried over to the output list.
    EXPECT_EQ(out[0]->LoopLabel, 0);
    EXPECT_EQ(l[1]->LoopLabel, 1);
    EXPECT_EQ(out.BodyHeight, 3);
    EXPECT_FALSE(out.Top);
    EXPECT_EQ(out.Colour, 0x123456);
    TBoardOutlineObjectList none;
    EXPECT_FALSE(l.GetLoopByIndex(7, none));

    // Label 2 starts at index 3, and a missing label gives -1; skipping loop 0 leaves the other
    // four elements.
    EXPECT_EQ(l.GetStartIndexOfLoop(2), 3);
    EXPECT_EQ(l.GetStartIndexOfLoop(5), -1);
    TBoardOutlineObjectList inner;
    ASSERT_TRUE(l.IgnoreLoopZero(inner));
    EXPECT_EQ(inner.Count(), 4);

    l.ListName = "n";
    l.Colour = 5;
    // All three label-1 elements are removed, the last one included, leaving two; the name and
    // height survive while the colour is reset.
    l.DeleteLoopByIndex(1);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[1]->LoopLabel, 2);
    EXPECT_EQ(l.ListName, "n");
    EXPECT_EQ(l.BodyHeight, 3);
    EXPECT_EQ(l.Colour, 0);  // back to its default

    TOutlineListList loops{TBoardOutlineObjectList::Create(), nullptr, TBoardOutlineObjectList::Create()};
    loops[0]->AddLine(0, 0, 1, 1);
    loops[2]->AddLine(0, 0, 2, 2);
    TBoardOutlineObjectList joined;
    // Labels follow positions in the input, so the null slot uses up label 1 and the second line
    // gets label 2.
    joined.AssignLoopLabels(loops);
    ASSERT_EQ(joined.Count(), 2);
    EXPECT_EQ(joined[1]->LoopLabel, 2);

    TBoardOutlineObjectList chain;
    chain.AddLine(0, 0, 1, 0);
    chain.AddLine(1, 0, 1, 1);
    // Element 0 ends at (1, 0), where element 1 starts, so the test passes in that order and fails
    // with the indices swapped.
    EXPECT_TRUE(TBoardOutlineObjectList::PointsTest(chain, 0, 1, 0));
    EXPECT_FALSE(TBoardOutlineObjectList::PointsTest(chain, 1, 0, 0));
}

TEST(ListBuilding, Lengths)
{
    TBoardOutlineObjectList l;
    double len = 0;
    int index = 0;
    // On an empty list no index is found and the average is 0.
    l.GetMinLengthLine(len, index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(l.GetAverageLength(), 0);
    l.AddText(0, 0, 0, 1, "F", "x", false, false, false);
    l.AddLine(0, 0, 3, 4);
    l.Add(Arc(1, 0, 0, 1, 0, 0, false));
    l.AddCircle(0, 0, 0.1);
    l.AddLine(0, 0, 0, 2);
    // The circle of radius 0.1 and the text are skipped, so the shortest is the arc at index 2,
    // whose chord from (1, 0) to (0, 1) is √2.
    l.GetMinLengthLine(len, index);
    EXPECT_EQ(index, 2);
    EXPECT_DOUBLE_EQ(len, std::sqrt(2.0));
    // Only lines and arc chords are measured.
    EXPECT_DOUBLE_EQ(l.GetAverageLength(), (5 + std::sqrt(2.0) + 2) / 3);
}

TEST(GapClosing, ShapesOfOneElementStayWhole)
{
    struct Case {
        const char* name;
        TOutlineObjectPtr element;
    };
    auto oval = TOutlineObject::Create(etOval, 0, 0, 0, 0, 3, 4, 2, 0, 0, false);
    oval->WidthOrHeight = 4;
    auto slot = TOutlineObject::Create(etSlot, 0, 0, 0, 0, -3, 1, 0.5, 30, 0, false);
    slot->WidthOrHeight = 3;
    const Case cases[] = {
        {"rectangle", TOutlineObject::Create(etRectangle, 20, 0, 24, 2, 0, 0, 0, 0, 0, false)},
        {"circle", TOutlineObject::Create(etCircle, 0, 0, 0, 0, 5, 5, 1, 0, 360, false)},
        {"oval", oval},
        {"slot", slot},
    };
    // A rectangle, circle, oval or slot alone already forms a shape, so gap closing must leave
    // every coordinate, radius and width exactly as it was.
    for (const auto& c : cases) {
        const TOutlineObject before = *c.element;
        TBoardOutlineObjectList l;
        l.Add(c.element);
        ASSERT_TRUE(l.CloseGapsSimple(0.01)) << c.name;
        ASSERT_EQ(l.Count(), 1) << c.name;
        const TOutlineObject& e = *l[0];
        EXPECT_EQ(e.Element, before.Element) << c.name;
        EXPECT_EQ(e.X1, before.X1) << c.name;
        EXPECT_EQ(e.Y1, before.Y1) << c.name;
        EXPECT_EQ(e.X2, before.X2) << c.name;
        EXPECT_EQ(e.Y2, before.Y2) << c.name;
        EXPECT_EQ(e.xc, before.xc) << c.name;
        EXPECT_EQ(e.yc, before.yc) << c.name;
        EXPECT_EQ(e.Rad, before.Rad) << c.name;
        EXPECT_EQ(e.WidthOrHeight, before.WidthOrHeight) << c.name;
    }

    // Beside a square with gaps: the square's joints are closed, the rectangle
    // keeps its corners (the ordering may run it the other way round).
    TBoardOutlineObjectList mixed = outline_testing::Of(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Gaps of 0.001 and 0.002 are opened at two joints of the square before the bounding rectangle
    // is added.
    mixed[0]->Y2 = 0.001;
    mixed[2]->X1 = 10.002;
    mixed.AddBoundingRectangle(20, 0, 24, 2);
    ASSERT_TRUE(mixed.CloseGapsSimple(0.01));
    ASSERT_EQ(mixed.Count(), 5);
    EXPECT_TRUE(HoldsOrderedLoops(mixed, 0));
    int rectangles = 0;
    for (const auto& e : mixed.Items()) {
        if (e->Element != etRectangle) continue;
        ++rectangles;
        // Only the rectangle's extent is compared, as its corners may have been swapped.
        EXPECT_EQ(std::min(e->X1, e->X2), 20);
        EXPECT_EQ(std::max(e->X1, e->X2), 24);
        EXPECT_EQ(std::min(e->Y1, e->Y2), 0);
        EXPECT_EQ(std::max(e->Y1, e->Y2), 2);
    }
    EXPECT_EQ(rectangles, 1);
}
