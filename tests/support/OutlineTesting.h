#pragma once
// Helpers for tests of element lists: element and list builders, a scripted
// message box double and checks of the loop structure a list holds.

#include "PcbObjectList.h"
#include "Services.h"
#include "ServicesTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace outline_testing {

inline TOutlineObjectPtr Line(double x1, double y1, double x2, double y2)
{
    return TOutlineObject::Create(etLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, false);
}

// An arc from its ends and centre; radius and angles are computed.
inline TOutlineObjectPtr Arc(double x1, double y1, double x2, double y2, double xc, double yc, bool cw)
{
    return TOutlineObject::Create(etArc, x1, y1, x2, y2, xc, yc, 0, 0, 0, cw);
}

inline TOutlineObjectPtr Hole(double xc, double yc, double rad)
{
    return TOutlineObject::Create(etHole, 0, 0, 0, 0, xc, yc, rad, 0, 360, false);
}

// Closed polygon through the points, as lines, in the order given.
inline std::vector<TOutlineObjectPtr> Polygon(const std::vector<std::pair<double, double>>& pts)
{
    std::vector<TOutlineObjectPtr> result;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        result.push_back(Line(a.first, a.second, b.first, b.second));
    }
    return result;
}

// A square with its lower left corner at (x0, y0), counter-clockwise.
inline std::vector<TOutlineObjectPtr> Square(double x0, double y0, double size)
{
    return Polygon({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
}

// A list holding the given elements (shared, not copied).
inline TBoardOutlineObjectList Of(const std::vector<TOutlineObjectPtr>& items)
{
    TBoardOutlineObjectList l;
    for (const auto& e : items) l.Add(e);
    return l;
}

inline void AddSquare(TBoardOutlineObjectList& l, double x, double y, double s)
{
    for (const auto& e : Square(x, y, s)) l.Add(e);
}

// Unit lines along the x axis, one per label, carrying the loop labels given.
inline TBoardOutlineObjectList Labelled(std::initializer_list<int> labels)
{
    TBoardOutlineObjectList l;
    int i = 0;
    for (int label : labels) {
        l.AddLine(i, 0, i + 1, 0);
        l[i]->LoopLabel = label;
        ++i;
    }
    return l;
}

// The smallest and largest coordinates of the elements' ends.
struct TEndExtents {
    double xl = 1e300, yl = 1e300, xh = -1e300, yh = -1e300;
};
inline TEndExtents EndExtents(const TBoardOutlineObjectList& list)
{
    TEndExtents r;
    for (const auto& e : list.Items()) {
        r.xl = std::min({r.xl, e->X1, e->X2});
        r.yl = std::min({r.yl, e->Y1, e->Y2});
        r.xh = std::max({r.xh, e->X1, e->X2});
        r.yh = std::max({r.yh, e->Y1, e->Y2});
    }
    return r;
}

using services_testing::TScriptedMessages;

// Signed area of the elements with one loop label, taken as a chained loop:
// the shoelace sum over the ends, with every arc stroked into short chords
// along its direction.
inline double LoopArea(const TBoardOutlineObjectList& list, int label)
{
    std::vector<std::pair<double, double>> pts;
    for (const auto& e : list.Items()) {
        if (e->LoopLabel != label) continue;
        pts.emplace_back(e->X1, e->Y1);
        if (e->Element != etArc) continue;
        const double r = std::hypot(e->X1 - e->xc, e->Y1 - e->yc);
        const double a1 = std::atan2(e->Y1 - e->yc, e->X1 - e->xc);
        double a2 = std::atan2(e->Y2 - e->yc, e->X2 - e->xc);
        const double turn = 2 * std::numbers::pi;
        if (e->IsCW) {
            while (a2 >= a1) a2 -= turn;
        } else {
            while (a2 <= a1) a2 += turn;
        }
        for (int k = 1; k < 64; ++k) {
            const double a = a1 + (a2 - a1) * k / 64.0;
            pts.emplace_back(e->xc + r * std::cos(a), e->yc + r * std::sin(a));
        }
    }
    double twice = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& p = pts[i];
        const auto& q = pts[(i + 1) % pts.size()];
        twice += p.first * q.second - q.first * p.second;
    }
    return twice / 2;
}

// The list holds loops 0, 1, ... each contiguous and chained end to start
// within tol (closing back to its first element), loop 0 counter-clockwise and
// the others clockwise (loops of one self-closed element are not judged).
inline ::testing::AssertionResult HoldsOrderedLoops(const TBoardOutlineObjectList& list, double tol = 1e-9)
{
    const auto& items = list.Items();
    std::size_t i = 0;
    int expected = 0;
    while (i < items.size()) {
        std::size_t j = i;
        while (j < items.size() && items[j]->LoopLabel == expected) ++j;
        if (j == i)
            return ::testing::AssertionFailure()
                   << "element " << i << " has label " << items[i]->LoopLabel << ", expected " << expected;
        const bool single = (j - i == 1) && IsSelfClosedElement(items[i]->Element);
        if (!single) {
            for (std::size_t k = i; k < j; ++k) {
                const auto& a = items[k];
                const auto& b = items[(k + 1 < j) ? k + 1 : i];
                if (std::fabs(a->X2 - b->X1) > tol || std::fabs(a->Y2 - b->Y1) > tol)
                    return ::testing::AssertionFailure() << "loop " << expected << " breaks after element " << k;
            }
            const double area = LoopArea(list, expected);
            if (expected == 0 && !(area > 0))
                return ::testing::AssertionFailure() << "outer loop is not counter-clockwise (area " << area << ")";
            if (expected > 0 && !(area < 0))
                return ::testing::AssertionFailure()
                       << "loop " << expected << " is not clockwise (area " << area << ")";
        }
        i = j;
        ++expected;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace outline_testing
