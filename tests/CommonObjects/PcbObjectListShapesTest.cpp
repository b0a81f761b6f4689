// TBoardOutlineObjectList: octagonal pads of any proportion, and the outline
// around lists that hold nothing.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace outline_testing;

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
        {"empty lists and an absent one", {TBoardOutlineObjectList::Create(), nullptr, TBoardOutlineObjectList::Create()}},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList l;
        l.AddLine(1, 1, 2, 2);
        l.OutlineFromLists(c.lists);
        ASSERT_EQ(l.Count(), 1) << c.name;
        EXPECT_EQ(l[0]->X2, 2) << c.name;
    }
}
