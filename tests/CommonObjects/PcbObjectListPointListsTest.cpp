// TBoardOutlineObjectList: the point-list and polygon operations leave the
// caller's other data alone: polygons of every element, parabolas among other
// elements, PADS pours that do not repeat their start.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace outline_testing;

namespace {

// Copies of the list's elements, to compare with after an operation.
std::vector<TOutlineObject> Snapshot(const TBoardOutlineObjectList& l)
{
    std::vector<TOutlineObject> result;
    for (const auto& e : l.Items()) result.push_back(*e);
    return result;
}

void ExpectSameGeometry(const TOutlineObject& e, const TOutlineObject& before, const std::string& what)
{
    EXPECT_EQ(e.Element, before.Element) << what;
    EXPECT_EQ(e.X1, before.X1) << what;
    EXPECT_EQ(e.Y1, before.Y1) << what;
    EXPECT_EQ(e.X2, before.X2) << what;
    EXPECT_EQ(e.Y2, before.Y2) << what;
    EXPECT_EQ(e.xc, before.xc) << what;
    EXPECT_EQ(e.yc, before.yc) << what;
    EXPECT_EQ(e.Rad, before.Rad) << what;
    EXPECT_EQ(e.StartAngle, before.StartAngle) << what;
    EXPECT_EQ(e.EndAngle, before.EndAngle) << what;
    EXPECT_EQ(e.IsCW, before.IsCW) << what;
}

}  // namespace

TEST(PointListsKeepCallerData, ElementsToPolygonsConvertsCopies)
{
    struct Case {
        const char* name;
        TOutlineObjectPtr element;
        int lists;  // result lists of the element
    };
    auto wide = Line(0, 0, 3, 4);
    wide->WidthOrHeight = 1;
    auto arc = TOutlineObject::Create(etArc, 0, 0, 0, 0, 1, 1, 5, 30, 120, false);
    arc->WidthOrHeight = 1;
    auto cw = Arc(0, 5, 5, 0, 0, 0, true);
    cw->WidthOrHeight = 1;
    auto sector = TOutlineObject::Create(etArc, 0, 0, 0, 0, 0, 0, 1, 30, 120, false);
    sector->WidthOrHeight = 4;
    auto circle = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 2, 3, 1, 40, 400, false);
    auto oval = TOutlineObject::Create(etOval, 0, 0, 0, 0, 10, 20, 2, 0, 0, false);
    oval->WidthOrHeight = 4;
    const Case cases[] = {{"line", wide, 1}, {"arc", arc, 3},      {"clockwise arc", cw, 3},
                          {"sector", sector, 1}, {"circle", circle, 1}, {"oval", oval, 1}};
    for (const auto& c : cases) {
        TBoardOutlineObjectList l;
        l.ListName = "Top";
        l.Add(c.element);
        const auto before = Snapshot(l);
        TOutlineListList polys;
        ASSERT_TRUE(l.ElementsToPolygons(1e-9, polys)) << c.name;
        ExpectSameGeometry(*l[0], before[0], c.name);
        EXPECT_EQ(l[0]->LayerName, "Top") << c.name;

        // The polygons are those of the element itself.
        TOutlineObject fresh = before[0];
        fresh.LayerName = "Top";
        TOutlineListList expected;
        fresh.ElementToPolygon(1e-9, expected);
        ASSERT_EQ(polys.size(), expected.size()) << c.name;
        EXPECT_EQ(static_cast<int>(polys.size()), c.lists) << c.name;
        for (std::size_t i = 0; i < polys.size(); ++i) {
            ASSERT_EQ(polys[i]->Count(), expected[i]->Count()) << c.name;
            for (int k = 0; k < polys[i]->Count(); ++k) ExpectSameGeometry(*(*polys[i])[k], *(*expected[i])[k], c.name);
        }
    }

    // A second conversion of the same list gives the same polygons.
    TBoardOutlineObjectList twice;
    twice.Add(Line(0, 0, 3, 4));
    twice[0]->WidthOrHeight = 1;
    TOutlineListList first, second;
    ASSERT_TRUE(twice.ElementsToPolygons(1e-9, first));
    ASSERT_TRUE(twice.ElementsToPolygons(1e-9, second));
    ASSERT_EQ(first.size(), second.size());
    for (int k = 0; k < first[0]->Count(); ++k) ExpectSameGeometry(*(*second[0])[k], *(*first[0])[k], "again");
}

TEST(PointListsKeepCallerData, ParabolaAmongOtherElements)
{
    // A sideways parabola x - 5 = (y - 5)^2 between an arc and a line.
    struct Case {
        const char* name;
        int index;  // where the parabola stands
    };
    for (const Case& c : {Case{"parabola first", 0}, Case{"parabola between", 1}, Case{"parabola last", 2}}) {
        TBoardOutlineObjectList l;
        std::vector<TOutlineObjectPtr> others = {Line(100, 0, 101, 0), Arc(1, 0, 0, 1, 0, 0, false)};
        auto parabola = TOutlineObject::Create(etLine, 9, 3, 9, 7, 5, 5, 0, 6, 5, false);
        for (int i = 0, k = 0; i < 3; ++i) l.Add(i == c.index ? parabola : others[k++]);
        TBoardOutlineObjectList rest;
        for (const auto& e : others) rest.Add(e);
        const auto before = Snapshot(rest);

        l.SwParabolaToLines(c.index, 1);
        ASSERT_EQ(l.Count(), 2 + 4) << c.name;
        // The other elements keep their order and place, the lines follow them.
        ExpectSameGeometry(*l[0], before[0], c.name);
        ExpectSameGeometry(*l[1], before[1], c.name);
        for (int i = 2; i < l.Count(); ++i) {
            EXPECT_EQ(l[i]->Element, etLine) << c.name;
            EXPECT_NEAR(l[i]->X1 - 5, (l[i]->Y1 - 5) * (l[i]->Y1 - 5), 1e-9) << c.name;
        }
        EXPECT_NEAR(l[2]->X1, 9, 1e-9) << c.name;
        EXPECT_NEAR(l[2]->Y1, 3, 1e-9) << c.name;
        EXPECT_NEAR(l[5]->Y2, 7, 1e-9) << c.name;
    }
}

TEST(PointListsKeepCallerData, PadsPourNeverClosesToTheOrigin)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        double lastX2, lastY2;  // where the last element ends
    };
    const Case cases[] = {
        {"open triangle", {{5, 5}, {10, 5}, {10, 10}}, 5, 5},
        {"start near but not at a whole number", {{5.2, 5}, {10, 5}, {10, 10}}, 5.2, 5},
        {"repeated start", {{5, 5}, {10, 5}, {10, 10}, {5.4, 5}}, 5.4, 5},
        {"start at the origin", {{0, 0}, {10, 0}, {10, 10}}, 0, 0},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList pour;
        for (auto [x, y] : c.points) pour.AddPoint0(x, y);
        EXPECT_FALSE(pour.PadsPourPointsToNormalList()) << c.name;
        ASSERT_EQ(pour.Count(), 3) << c.name;
        EXPECT_EQ(pour[pour.Count() - 1]->X2, c.lastX2) << c.name;
        EXPECT_EQ(pour[pour.Count() - 1]->Y2, c.lastY2) << c.name;
        const bool originIsAPoint = c.points.front() == std::pair<double, double>{0, 0};
        if (originIsAPoint) continue;
        for (const auto& e : pour.Items()) EXPECT_FALSE(e->X2 == 0 && e->Y2 == 0) << c.name;
    }

    // A pour that ends in an arc keeps the arc's own end.
    TBoardOutlineObjectList arcLast;
    arcLast.AddPoint0(0, 5);
    arcLast.AddPoint0(10, 0);
    arcLast.Add(Arc(10, 0, 10, 10, 10, 5, false));
    EXPECT_FALSE(arcLast.PadsPourPointsToNormalList());
    ASSERT_EQ(arcLast.Count(), 2);
    EXPECT_EQ(arcLast[0]->X2, 10);
    EXPECT_EQ(arcLast[0]->Y2, 0);
    EXPECT_EQ(arcLast[1]->Element, etArc);
    EXPECT_EQ(arcLast[1]->X2, 10);
    EXPECT_EQ(arcLast[1]->Y2, 10);
}
