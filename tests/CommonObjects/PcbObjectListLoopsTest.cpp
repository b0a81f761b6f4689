// TBoardOutlineObjectList: loop building, loop direction and the outer loop.

#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

using namespace outline_testing;

namespace {

void AddAll(TBoardOutlineObjectList& list, const std::vector<TOutlineObjectPtr>& elements)
{
    for (const auto& e : elements) list.Add(e);
}

// The elements with their ends reversed (a loop of the other direction).
std::vector<TOutlineObjectPtr> Reversed(std::vector<TOutlineObjectPtr> elements)
{
    std::reverse(elements.begin(), elements.end());
    for (auto& e : elements) e->SwapPoints();
    return elements;
}

}  // namespace

TEST(OutlineLoops, ScrambledSquareBecomesOneCounterClockwiseLoop)
{
    TBoardOutlineObjectList list;
    list.ListName = "Board";
    auto sq = Square(0, 0, 10);
    sq[1]->SwapPoints();
    sq[3]->SwapPoints();
    AddAll(list, {sq[2], sq[0], sq[3], sq[1]});
    ASSERT_TRUE(list.MakeListWithTolerance(list, 0, 0));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.NumLoops, 1);
    EXPECT_EQ(list.ListName, "Board");
    EXPECT_TRUE(HoldsOrderedLoops(list));
}

// Every loop of this table, given in either direction and starting anywhere,
// comes out counter-clockwise as outer loop.
TEST(OutlineLoops, OuterLoopDirectionByArea)
{
    struct Case {
        const char* name;
        std::vector<TOutlineObjectPtr> (*make)();
    };
    const Case cases[] = {
        // Judged clockwise by the end-point rule before: reversed wrongly.
        {"triangle",
         [] {
             return Polygon({{0, 0}, {10, 0}, {0, 10}});
         }},
        {"negative rectangle",
         [] {
             return Polygon({{-30, -20}, {-10, -20}, {-10, -5}, {-30, -5}});
         }},
        {"rectangle across the origin",
         [] {
             return Polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
         }},
        {"L shape",
         [] {
             return Polygon({{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}});
         }},
        // Two half circles: the chords cancel, the sweeps give the area.
        {"circle of two arcs",
         [] {
             return std::vector<TOutlineObjectPtr>{Arc(5, 0, -5, 0, 0, 0, false), Arc(-5, 0, 5, 0, 0, 0, false)};
         }},
        // Three quarters of a disc: the chords alone run clockwise, the arc's
        // sweep of 270 degrees makes the loop counter-clockwise.
        {"three-quarter disc",
         [] {
             return std::vector<TOutlineObjectPtr>{Arc(0, -1, -1, 0, 0, 0, false), Line(-1, 0, 0, 0),
                                                   Line(0, 0, 0, -1)};
         }},
        // A rounded rectangle in negative coordinates.
        {"slot",
         [] {
             return std::vector<TOutlineObjectPtr>{Line(-20, -10, -10, -10), Arc(-10, -10, -10, -6, -10, -8, false),
                                                   Line(-10, -6, -20, -6), Arc(-20, -6, -20, -10, -20, -8, false)};
         }},
    };
    for (const auto& c : cases) {
        for (bool reverse : {false, true}) {
            for (int start = 0; start < 3; ++start) {
                auto elements = c.make();
                if (reverse) elements = Reversed(elements);
                std::rotate(elements.begin(), elements.begin() + start % elements.size(), elements.end());
                TBoardOutlineObjectList list;
                AddAll(list, elements);
                ASSERT_TRUE(list.MakeListWithTolerance(list, 1e-9, 1e-9)) << c.name;
                EXPECT_TRUE(HoldsOrderedLoops(list)) << c.name << (reverse ? " reversed" : "") << " from " << start;
                // The loop keeps its first element and its start point.
                EXPECT_TRUE(list[0] == elements[0] || list[list.Count() - 1] == elements[0]) << c.name;
            }
        }
    }
}

TEST(OutlineLoops, SquareWithHoleOuterFirstInnerClockwise)
{
    for (bool holeFirst : {false, true}) {
        for (bool innerCcw : {false, true}) {
            auto outer = Reversed(Square(0, 0, 100));  // given clockwise
            auto inner = Square(40, 40, 20);
            if (!innerCcw) inner = Reversed(inner);
            TBoardOutlineObjectList list;
            AddAll(list, holeFirst ? inner : outer);
            AddAll(list, holeFirst ? outer : inner);
            ASSERT_TRUE(list.MakeListWithTolerance(list, 0, 0));
            EXPECT_EQ(list.NumLoops, 2);
            EXPECT_TRUE(HoldsOrderedLoops(list)) << holeFirst << innerCcw;
            for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i]->LoopLabel, 0);
            double x = 0, y = 0;
            TBoardOutlineObjectList::GetTopRightCoordsFromObject(*list[0], x, y);
            EXPECT_GE(std::max(x, y), 99.0);  // the outer square is loop 0
        }
    }
}

TEST(OutlineLoops, OuterLoopNeedsBothCoordinatesGreater)
{
    TOutlineListList loops;
    for (auto [x, y] : {std::pair{0.0, 10.0}, std::pair{50.0, 0.0}, std::pair{60.0, 20.0}}) {
        auto l = TBoardOutlineObjectList::Create();
        AddAll(*l, Square(x, y, 5));
        loops.push_back(l);
    }
    // Loop 1 lies right of loop 0 but lower: no replacement; loop 2 is above and right.
    EXPECT_EQ(TBoardOutlineObjectList::GetOuterLoopIndex(loops), 2);
    loops.pop_back();
    EXPECT_EQ(TBoardOutlineObjectList::GetOuterLoopIndex(loops), 0);
    EXPECT_EQ(TBoardOutlineObjectList::GetOuterLoopIndex({}), 0);
}

TEST(OutlineLoops, HolesBecomeOneLoopEachInListOrder)
{
    TBoardOutlineObjectList list;
    std::vector<TOutlineObjectPtr> holes;
    for (int i = 0; i < 4; ++i) holes.push_back(Hole(i * 10.0, 5, 0.5));
    AddAll(list, holes);
    ASSERT_TRUE(list.MakeListWithTolerance(list, 0, 0));
    EXPECT_EQ(list.NumLoops, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i], holes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(list[i]->LoopLabel, i);
        // Each inner loop was reversed once: IsCW inverted.
        EXPECT_EQ(list[i]->IsCW, i > 0);
    }
    // Circles are never reversed, as outer or inner loop.
    TBoardOutlineObjectList circles;
    circles.Add(TOutlineObject::Create(etCircle, 0, 0, 0, 0, 0, 0, 1, 0, 360, false));
    circles.Add(TOutlineObject::Create(etCircle, 0, 0, 0, 0, -5, -5, 1, 0, 360, false));
    ASSERT_TRUE(circles.MakeListWithTolerance(circles, 0, 0));
    EXPECT_FALSE(circles[0]->IsCW);
    EXPECT_FALSE(circles[1]->IsCW);
    EXPECT_EQ(circles[1]->LoopLabel, 1);
}

TEST(OutlineLoops, OpenChainsFailAndKeepTheirElements)
{
    // A single line never closes by itself.
    TBoardOutlineObjectList single;
    single.Add(Line(0, 0, 10, 0));
    EXPECT_FALSE(single.MakeListWithTolerance(single, 0, 0));
    EXPECT_EQ(single.Count(), 1);
    EXPECT_EQ(single.NumLoops, 0);
    TBoardOutlineObjectList arc;
    arc.Add(Arc(1, 0, 0, 1, 0, 0, false));
    EXPECT_FALSE(arc.MakeListWithTolerance(arc, 0, 0));
    EXPECT_EQ(arc.Count(), 1);

    // Three lines of four: the chain in chain order.
    auto sq = Square(0, 0, 10);
    TBoardOutlineObjectList three;
    AddAll(three, {sq[0], sq[2], sq[1]});
    EXPECT_FALSE(three.MakeListWithTolerance(three, 0, 0));
    ASSERT_EQ(three.Count(), 3);
    EXPECT_EQ(three[0], sq[0]);
    EXPECT_EQ(three[1], sq[1]);
    EXPECT_EQ(three[2], sq[2]);

    // A closed loop, then an open chain, then elements never reached: the
    // list holds the closed loop, then the chain, then the rest in their order.
    auto hole = Hole(50, 50, 1);
    auto open1 = Line(100, 0, 110, 0);
    auto open2 = Line(120, 0, 110, 0);  // meets open1 reversed
    auto far1 = Line(200, 0, 210, 0);
    auto far2 = Hole(300, 0, 1);
    TBoardOutlineObjectList mixed;
    AddAll(mixed, {hole, open1, far1, open2, far2});
    EXPECT_FALSE(mixed.MakeListWithTolerance(mixed, 0, 0));
    ASSERT_EQ(mixed.Count(), 5);
    EXPECT_EQ(mixed[0], hole);
    EXPECT_EQ(mixed[1], open1);
    EXPECT_EQ(mixed[2], open2);
    EXPECT_EQ(open2->X1, 110);  // reversed while matching, and kept so
    EXPECT_EQ(mixed[3], far1);
    EXPECT_EQ(mixed[4], far2);

    // Into another list: the closed loop and the chain go to the front of the
    // target, the elements never reached stay in the source.
    TBoardOutlineObjectList source, target;
    auto before = Line(0, 0, 1, 1);
    target.Add(before);
    AddAll(source, {hole, open1, far1, open2, far2});
    EXPECT_FALSE(target.MakeListWithTolerance(source, 0, 0));
    ASSERT_EQ(target.Count(), 4);
    EXPECT_EQ(target[0], hole);
    EXPECT_EQ(target[1], open1);
    EXPECT_EQ(target[2], open2);
    EXPECT_EQ(target[3], before);
    ASSERT_EQ(source.Count(), 2);
    EXPECT_EQ(source[0], far1);
    EXPECT_EQ(source[1], far2);

    TBoardOutlineObjectList empty;
    EXPECT_FALSE(empty.MakeListWithTolerance(empty, 0, 0));
    EXPECT_EQ(empty.CountLoops(), 1);
}

TEST(OutlineLoops, TolerancesAreInclusiveAndZeroIsExact)
{
    struct Case {
        double gap, tolerance;
        bool closes;
    };
    const Case cases[] = {{0.5, 0.5, true}, {0.5000001, 0.5, false}, {1e-300, 0, false}, {0, 0, true}};
    for (const auto& c : cases) {
        // Every joint is off by the gap in x and in y.
        const double g = c.gap;
        TBoardOutlineObjectList list;
        AddAll(list, {Line(0, 0, 10, 0), Line(10 + g, g, 10, 10), Line(10 + g, 10 + g, 0, 10), Line(g, 10 + g, g, g)});
        EXPECT_EQ(list.MakeListWithTolerance(list, c.tolerance, c.tolerance), c.closes)
            << "gap " << g << " tolerance " << c.tolerance;
    }
    EXPECT_TRUE(TBoardOutlineObjectList::PointsEqual(1, 1, 1.5, 0.5, 0.5));
    EXPECT_FALSE(TBoardOutlineObjectList::PointsEqual(1, 1, 1 + 1e-15, 1, 0));
    EXPECT_TRUE(TBoardOutlineObjectList::PointsEqual(-0.0, 0, 0.0, 0, 0));
}

TEST(OutlineLoops, PointsEqualFaultIsAMessageAndNoMatch)
{
    TScriptedMessages messages;
    messages->ExpectMessage("INF 1", sys::mrOk);
    EXPECT_FALSE(TBoardOutlineObjectList::PointsEqual(std::numeric_limits<double>::infinity(), 0, 1, 0, 1e300));
}

TEST(OutlineLoops, LargeScrambledPolygonChainsIntoOneLoop)
{
    // A polygon of 20000 sides in random order with random directions.
    const int n = 20000;
    std::vector<TOutlineObjectPtr> sides;
    auto point = [&](int i) {
        const double a = 2 * std::numbers::pi * (i % n) / n;
        return std::pair{1000 * std::cos(a), 1000 * std::sin(a)};
    };
    for (int i = 0; i < n; ++i) {
        auto [x1, y1] = point(i);
        auto [x2, y2] = point(i + 1);
        sides.push_back(Line(x1, y1, x2, y2));
    }
    std::mt19937 random(7);
    std::shuffle(sides.begin(), sides.end(), random);
    for (auto& s : sides)
        if (random() % 2) s->SwapPoints();
    TBoardOutlineObjectList list;
    AddAll(list, sides);
    ASSERT_TRUE(list.MakeListWithTolerance(list, 1e-9, 1e-9));
    EXPECT_EQ(list.Count(), n);
    EXPECT_EQ(list.NumLoops, 1);
    EXPECT_TRUE(HoldsOrderedLoops(list, 1e-9));
}

TEST(OutlineLoops, EmptyListsReadNothing)
{
    TBoardOutlineObjectList empty;
    EXPECT_EQ(TBoardOutlineObjectList::GetTopRightObject(empty), nullptr);
    double x = 7, y = 8;
    EXPECT_FALSE(TBoardOutlineObjectList::GetTopRightCoordsFromLoop(empty, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_FALSE(TBoardOutlineObjectList::IsLoopCW(empty, 0));
    TOutlineListList none;
    empty.SortLoopLists(none);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_THROW(empty.GetRecord(0), sys::Exception);
}

TEST(OutlineLoops, TopRightPoints)
{
    struct Case {
        TOutlineObjectPtr e;
        double x, y;
    };
    const Case cases[] = {
        {Line(0, 5, 0, 9), 0, 9},  // vertical: the higher end
        {Line(0, 9, 0, 5), 0, 9},
        {Line(9, 3, 2, 3), 2, 3},  // horizontal: always end 2
        {Line(1, 7, 4, 2), 4, 2},  // else the end with the larger x
        {TOutlineObject::Create(etCircle, 0, 0, 0, 0, 1, 2, 3, 0, 360, false), 4, 5},
        // Counter-clockwise arc from below right of the centre passes the top right.
        {Arc(3, -4, -3, 4, 0, 0, false), 5, 5},
        // Clockwise from there does not: the end with the larger x.
        {Arc(3, -4, -3, 4, 0, 0, true), 3, -4},
        {Arc(0, -5, 0, 5, 0, 0, false), 5, 5},  // equal x: x from the centre, the larger y
    };
    for (const auto& c : cases) {
        double x = 0, y = 0;
        TBoardOutlineObjectList::GetTopRightCoordsFromObject(*c.e, x, y);
        EXPECT_NEAR(x, c.x, 1e-12) << c.e->Element << " " << c.e->X1 << "," << c.e->Y1;
        EXPECT_NEAR(y, c.y, 1e-12) << c.e->Element << " " << c.e->X1 << "," << c.e->Y1;
    }
}
