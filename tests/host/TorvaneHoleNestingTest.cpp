// The split of a through-cut's holes by nesting level: the levels of small
// layouts, the grid's answer against every pair on a crowded board of many
// sizes, and the lists that the split leaves.

#include "TorvaneHoleNesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace TorvaneHoleNesting;

namespace {

// A hole's centre and radius, in the order that Holes hands them to AddHole.
struct TCircle {
    double X, Y, R;
};

// Every circle is added as a hole with the same flag and kind, in the given order, so position i
// of a level vector below belongs to circle i.
TBoardOutlineObjectList Holes(const std::vector<TCircle>& circles)
{
    TBoardOutlineObjectList list;
    for (const TCircle& c : circles) list.AddHole(c.X, c.Y, c.R, true, htIdfPin);
    return list;
}

TEST(TorvaneHoleNesting, LevelsOfSmallLayouts)
{
    struct TCase {
        const char* Name;
        std::vector<TCircle> Circles;
        std::vector<int> Levels;
    };
    // Worked nestings. In "three deep", the 0.1 hole is 0.2 + 0.1 = 0.3 from the 1 hole's edge
    // reach, so it is inside it, and the 1 hole reaches 0.2 + 1 = 1.2 < 4, which gives levels 2,
    // 0, 1. In "touching inside", 0.5 + 0.5 equals the outer radius, and that does not count as
    // nested. In "cell edge", 0.002 + 0.1 ≤ 0.99 nests the second hole.
    const TCase cases[] = {
        {"concentric", {{5, 5, 0.5}, {5, 5, 1.5}}, {1, 0}},
        {"off-centre", {{5, 5, 1.5}, {5.6, 5.4, 0.5}}, {0, 1}},
        {"three deep", {{0, 0, 0.1}, {0, 0, 4}, {0.2, 0, 1}}, {2, 0, 1}},
        {"equal", {{1, 1, 0.5}, {1, 1, 0.5}}, {0, 0}},
        {"touching inside", {{0, 0, 1}, {0.5, 0, 0.5}}, {0, 0}},
        {"overlapping", {{0, 0, 1}, {1.5, 0, 1}}, {0, 0}},
        {"across a slot", {{0, 0, 0.5}, {0.4, 0, 0.5}, {0.2, 0, 0.45}}, {0, 0, 0}},
        {"apart", {{0, 0, 1}, {3, 0, 0.2}}, {0, 0}},
        // the large hole's centre many cells of the small one's class away
        {"far sizes", {{1000.3, -999.7, 0.001}, {1000, -1000, 5}}, {1, 0}},
        // the outer hole's centre in the next cell of its class
        {"cell edge", {{1.999, 0, 0.99}, {2.001, 0, 0.1}}, {0, 1}},
        {"no radius", {{0, 0, 0}, {0, 0, 1}}, {0, 0}},
    };
    // The case name is streamed so that a failing layout can be told apart from the others.
    for (const TCase& c : cases) EXPECT_EQ(HoleNestingLevels(Holes(c.Circles)), c.Levels) << c.Name;
}

TEST(TorvaneHoleNesting, GridFindsWhatEveryPairFinds)
{
    // The fixed seed makes every run build the same layout.
    std::mt19937 random(7);
    // Radii are 2 to the power of -9 up to 1, so about 0.002 to 2, on a 6 by 6 square. Many holes
    // therefore overlap or nest across very different sizes.
    std::uniform_real_distribution<double> position(-3.0, 3.0), size(-9.0, 1.0);
    std::vector<TCircle> circles;
    for (int i = 0; i < 3000; ++i) circles.push_back({position(random), position(random), std::exp2(size(random))});
    // The copies are of circles 0, 7, ..., 1393. Each copy equals an existing hole exactly and
    // must stay at its twin's level.
    for (int i = 0; i < 200; ++i) circles.push_back(circles[i * 7]);  // duplicates
    std::vector<int> expected(circles.size(), 0);
    // levels by all pairs, the larger holes first
    std::vector<std::size_t> order(circles.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only a strictly larger hole can contain another, so in descending radius order each
    // container's level is final before any smaller hole reads it. Equal radii, duplicates among
    // them, never raise each other.
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return circles[a].R > circles[b].R; });
    // This is the brute-force reference: every hole against every other, about 3200 squared tests.
    for (std::size_t c : order)
        for (std::size_t a = 0; a < circles.size(); ++a)
            if (circles[a].R > circles[c].R &&
                CircleInsideCircle(circles[c].X, circles[c].Y, circles[c].R, circles[a].X, circles[a].Y, circles[a].R))
                expected[c] = std::max(expected[c], expected[a] + 1);
    const std::vector<int> levels = HoleNestingLevels(Holes(circles));
    EXPECT_EQ(levels, expected);
    // This keeps the random layout deep enough that the check covers more than one or two levels.
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 2) << "the layout nests deeply";
}

TEST(TorvaneHoleNesting, SplitLeavesOneListPerLevelInOrder)
{
    // Levels here are 0, 1, 0, 2, 1. The 0.5 hole at (9.2, 9.2) lies about 0.28 + 0.5 = 0.78 from
    // (9, 9), inside its radius of 1.
    TBoardOutlineObjectList list = Holes({{0, 0, 3}, {0, 0, 1}, {9, 9, 1}, {0, 0, 0.2}, {9.2, 9.2, 0.5}});
    // A non-hole element, which must stay in the first list after the outer holes.
    list.AddLine(0, 0, 1, 1);
    list.ListName = "ViaHoles";
    list.Colour = 42;
    TOutlineListList inner;
    SplitNestedHoles(list, inner);
    ASSERT_EQ(inner.size(), 2u);
    ASSERT_EQ(list.Count(), 3);
    // Level-0 holes keep their relative order, and the line follows them.
    EXPECT_EQ(list[0]->Rad, 3);
    EXPECT_EQ(list[1]->Rad, 1);
    EXPECT_EQ(list[2]->Element, etLine);
    // Each inner list takes the source name with the suffix _ plus the level plus one, and takes
    // the source colour.
    EXPECT_EQ(inner[0]->ListName, "ViaHoles_2");
    EXPECT_EQ(inner[0]->Colour, 42);
    ASSERT_EQ(inner[0]->Count(), 2);
    EXPECT_EQ(inner[0]->Items()[0]->Rad, 1);
    EXPECT_EQ(inner[0]->Items()[1]->Rad, 0.5);
    EXPECT_EQ(inner[1]->ListName, "ViaHoles_3");
    ASSERT_EQ(inner[1]->Count(), 1);
    EXPECT_EQ(inner[1]->Items()[0]->Rad, 0.2);

    TBoardOutlineObjectList apart = Holes({{0, 0, 1}, {5, 0, 1}});
    // The second split has nothing nested. Inner still holds the two earlier lists, so this call
    // neither added to it nor cleared it.
    SplitNestedHoles(apart, inner);
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_EQ(apart.Count(), 2);
}

}  // namespace
