// TBoardOutlineObjectList: point lists chained into elements and closed
// polygons, PADS pour outlines, polygons of every element, stroking of lists
// of lists and parabolas drawn as lines.

#include "PcbObjectList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// More lines than this for one parabola is a fault of its spacing.
constexpr double MaxParabolaLines = 1.0e6;

// End 2 of each element becomes end 1 of the next; the last keeps its end 2.
void Chain(const std::vector<TOutlineObjectPtr>& items)
{
    for (std::size_t i = items.size(); i-- > 1;) {
        items[i - 1]->X2 = items[i]->X1;
        items[i - 1]->Y2 = items[i]->Y1;
    }
}

}  // namespace

void TBoardOutlineObjectList::StrokeObjectLists(const TOutlineListList& aLists, double aTol)
{
    for (const auto& l : aLists)
        if (l) l->StrokeArcs(aTol);
}

void TBoardOutlineObjectList::SeEdgesToLines()
{
    Chain(FItems);
    if (!FItems.empty()) FItems.pop_back();
}

bool TBoardOutlineObjectList::PolygonPointsToNormalList(double aTol)
{
    if (FItems.empty()) return false;
    Chain(FItems);
    TOutlineObject& first = *FItems.front();
    TOutlineObject& last = *FItems.back();
    if (MathUtils::ComparePoints(first.X1, first.Y1, last.X1, last.Y1, aTol)) {
        FItems.pop_back();
    } else {
        last.X2 = first.X1;
        last.Y2 = first.Y1;
    }
    for (const auto& e : FItems)
        if (e->Element == etArc) e->CalculateArcAnglesUsingEndPoints();
    TOutlineListList shapes;
    if (!CreateShapes(aTol, aTol, shapes)) return false;
    TBoardOutlineObjectList& shape = *shapes.front();
    shape.ListName = ListName;
    shape.BodyHeight = BodyHeight;
    shape.DeleteZeroLengthLines(0.0);
    FItems.clear();
    AddFromList(shape);
    return true;
}

bool TBoardOutlineObjectList::PadsPourPointsToNormalList()
{
    if (FItems.empty()) return false;
    const double firstX = FItems.front()->X1, firstY = FItems.front()->Y1;
    const double startX = std::nearbyint(firstX);
    const double startY = std::nearbyint(firstY);
    std::vector<char> drop(FItems.size(), 0);
    for (std::size_t i = 1; i < FItems.size(); ++i)
        if (FItems[i]->Element == etArc) drop[i - 1] = 1;
    std::vector<TOutlineObjectPtr> kept;
    kept.reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (!drop[i]) kept.push_back(FItems[i]);
    FItems = std::move(kept);
    Chain(FItems);
    TOutlineObject& last = *FItems.back();
    if (std::nearbyint(last.X1) == startX && std::nearbyint(last.Y1) == startY) {
        FItems.pop_back();
    } else if (last.Element != etArc) {
        // A last point that does not repeat the start closes the outline to
        // it; its end 2 is only the placeholder of a point.
        last.X2 = firstX;
        last.Y2 = firstY;
    }
    return false;
}

bool TBoardOutlineObjectList::ElementsToPolygons(double aTol, TOutlineListList& List)
{
    for (const auto& e : FItems) {
        e->LayerName = ListName;
        // A copy is converted: the converters turn the element they work on.
        TOutlineObject copy(*e);
        if (!copy.ElementToPolygon(aTol, List)) return false;
    }
    return true;
}

void TBoardOutlineObjectList::SwParabolaToLines(int aIndex, double aTol)
{
    TOutlineObject& e = *GetRecord(aIndex);
    const double a = TOutlineObject::CalculateAngle(e.StartAngle, e.EndAngle, e.xc, e.yc, 0.0);
    const double apexX = e.xc, apexY = e.yc;
    e.OffsetObject(-apexX, -apexY);
    e.RotateObject(0.0, 0.0, 90.0 - a);

    const double span = std::fabs(e.X2 - e.X1) / aTol;
    int n = 1;
    if (std::isfinite(span) && span > 0.0)
        n = static_cast<int>(std::max(1.0, std::nearbyint(std::min(span, MaxParabolaLines))));
    // End 1 on the axis gives no parabola through it: one line then.
    if (e.X1 == 0.0) n = 1;

    TBoardOutlineObjectList work;
    if (n == 1) {
        work.AddLine(e.X1, e.Y1, e.X2, e.Y2);
    } else {
        const double f = (e.X2 - e.X1) / n;
        const double g = e.Y1 / (e.X1 * e.X1);
        double px = e.X1, py = e.Y1;
        for (int m = 1; m < n; ++m) {
            const double x = e.X1 + m * f;
            const double y = g * x * x;
            work.AddLine(px, py, x, y);
            px = x;
            py = y;
        }
        work.AddLine(px, py, e.X2, e.Y2);
    }
    // Only the parabola's own lines are turned and moved back; the other
    // elements of the list stay where they are.
    work.RotateAroundPoint(-(90.0 - a), 0.0, 0.0);
    work.AddOffsetToList(apexX, apexY);
    Delete(aIndex);
    AddDataFromList(work);  // the list keeps its own properties
}
