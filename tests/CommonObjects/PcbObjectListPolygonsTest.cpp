// TOutlineObject: oval pads of either proportion become one closed outline.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace outline_testing;

TEST(PadPolygons, OvalOfEitherProportion)
{
    const double pi = std::acos(-1.0);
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
        const double area = (longSide - shortSide) * shortSide + 18 * std::sin(10 * pi / 180) * r * r;
        EXPECT_NEAR(LoopArea(outline, 0), area, 1e-9) << c.name;
        EXPECT_TRUE(HoldsOrderedLoops(outline, 1e-9)) << c.name;
    }
}
