// TBoardOutlineObjectList: gap closing keeps shapes of one element whole.

#include "OutlineExtraTesting.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace outline_testing;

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
        EXPECT_EQ(std::min(e->X1, e->X2), 20);
        EXPECT_EQ(std::max(e->X1, e->X2), 24);
        EXPECT_EQ(std::min(e->Y1, e->Y2), 0);
        EXPECT_EQ(std::max(e->Y1, e->Y2), 2);
    }
    EXPECT_EQ(rectangles, 1);
}
