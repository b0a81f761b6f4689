// TBoardOutlineObjectList: circles, arcs and ovals recovered from outlines
// whose curves were drawn as runs of short lines (chords).
//
// The fixed tolerances 5 (the chord-length test of a whole circle) and 100
// (the interim angles of a run) are in the list's unit and were chosen for
// fine integer units (hundred-thousandths of a millimetre and the like). In
// millimetres or thou they are coarse: there a 3-4-5 triangle passes the
// length test and becomes its circumcircle.

#include "PcbObjectList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double kNoPoint = -2147483647.0;

}  // namespace

bool TBoardOutlineObjectList::LinesToCircle()
{
    // The centre needs two lines with crossing bisectors, the circle a radius.
    if (Count() < 2) return false;
    double x = 0.0, y = 0.0;
    if (!CalcInterSectionOfBiSectors(0, 1, x, y)) return false;
    const double r = MathUtils::VectMag(FItems[0]->X1, FItems[0]->Y1, x, y);
    if (!(r > 0.0) || !std::isfinite(r) || !std::isfinite(x) || !std::isfinite(y)) return false;
    FItems.clear();
    AddCircle(x, y, r);
    return true;
}

bool TBoardOutlineObjectList::ConvertMultiArcShapesToCircles()
{
    // Every element by its label in one pass: loops keep their order and
    // labels, and no element is lost when the labels do not ascend.
    std::map<std::int32_t, std::vector<TOutlineObjectPtr>> loops;
    for (const auto& e : FItems) loops[e->LoopLabel].push_back(e);
    TBoardOutlineObjectList result;
    bool any = false;
    for (const auto& [label, elements] : loops) {
        const bool arcsOnly = std::all_of(elements.begin(), elements.end(),
                                          [](const TOutlineObjectPtr& e) { return e->Element == etArc; });
        if (!arcsOnly) {
            for (const auto& e : elements) result.AddFromRecord(*e);
            continue;
        }
        const TOutlineObject& arc = *elements.front();
        auto circle = TOutlineObject::Create(etCircle, 0, 0, 0, 0, arc.xc, arc.yc, arc.Rad, 0.0, 360.0, false);
        circle->WidthOrHeight = arc.WidthOrHeight;
        circle->KeepoutType = arc.KeepoutType;
        circle->LoopLabel = label;
        circle->IsMountingHole = false;
        circle->CalculateCircleData();
        result.Add(circle);
        any = true;
    }
    // The list keeps its own properties.
    FItems.clear();
    AddDataFromList(result);
    return any;
}

bool TBoardOutlineObjectList::LinesToArcs(double aTolerance, bool aTraces)
{
    if (Count() == 1 || IsRectExt(aTolerance)) return true;
    if (IsCircleMadeFromLines(aTolerance)) {
        LinesToCircle();
        return true;
    }
    int i1 = 0, i2 = 0;
    if (IsOvalShapeTest(i1, i2, aTolerance, aTraces ? 10 : 14)) return OvalShapeLinesToArcs(i1, i2, aTolerance);
    return true;
}

bool TBoardOutlineObjectList::LinesToArcsForTraces(double) { return false; }

bool TBoardOutlineObjectList::OvalShapeLinesToArcs(int aLineIndex1, int aLineIndex2, double aTolerance)
{
    if (!Top) return false;
    TBoardOutlineObjectList work;
    for (int index : {aLineIndex1, aLineIndex1, aLineIndex2, aLineIndex2}) work.AddFromRecord(*GetRecord(index));
    TOutlineObject& w0 = *work[0];
    TOutlineObject& w1 = *work[1];
    TOutlineObject& w2 = *work[2];
    TOutlineObject& w3 = *work[3];

    // A vertical side turns by a right angle exactly, whichever way it runs.
    const double g = w0.CalcGradient();
    double angle = 0.0;
    if (g == 999999.0)
        angle = 90.0;
    else if (g == -999999.0)
        angle = -90.0;
    else if (g != 0.0)
        angle = std::atan(g) * 180.0 / MathUtils::Pi;
    double cx = 0.0, cy = 0.0;
    work.GetCentroid(cx, cy);
    work.RotateAroundPoint(-angle, cx, cy);

    if (w0.Y1 < w2.Y1) {  // w0 becomes the upper side
        std::swap(w0.Y1, w2.Y1);
        std::swap(w0.Y2, w2.Y2);
    }
    if (w0.X2 > w0.X1) w0.ReversePoints();  // w0 runs from right to left
    w2.X1 = w0.X2;
    w2.X2 = w0.X1;
    const auto cap = [](TOutlineObject& e, double x, double y, double r, double a, double b) {
        e.Element = etArc;
        e.xc = x;
        e.yc = y;
        e.Rad = r;
        e.StartAngle = a;
        e.EndAngle = b;
        e.IsCW = false;
        e.CalculateArcEndPointsUsingAngles();
    };
    cap(w1, w0.X2, (w2.Y1 + w0.Y2) / 2.0, (w0.Y2 - w2.Y1) / 2.0, 90.0, 270.0);
    cap(w3, w0.X1, w1.yc, w1.Rad, 270.0, 90.0);
    work.RotateAroundPoint(angle, cx, cy);

    TBoardOutlineObjectList ordered;
    if (!ordered.MakeListWithTolerance(work, aTolerance, aTolerance)) return false;
    // The list keeps its own properties.
    FItems.clear();
    AddDataFromList(ordered);
    return true;
}

bool TBoardOutlineObjectList::InterpolatedLinesToArcs(double aTolerance)
{
    if (Count() == 1) return true;
    // The elements change through copies: other lists holding them keep them.
    for (auto& e : FItems) e = TOutlineObject::CreateFromRecord(*e);
    DeleteZeroLengthLines(aTolerance);
    ReCalculateEndPoints(aTolerance);
    if (IsRectExt(aTolerance)) return true;
    if (IsCircleTestUsingLength(5.0) && LinesToCircle()) return true;

    const auto lengthOf = [this](int i) { return FItems[static_cast<std::size_t>(i)]->CalcLineLength(); };
    const auto startsArc = [&](int n) {
        if (!(n + 2 < Count() - 1)) return false;
        const double length = lengthOf(n);
        if (!MathUtils::SameWithin(lengthOf(n + 1), length, aTolerance) ||
            !MathUtils::SameWithin(lengthOf(n + 2), length, aTolerance))
            return false;
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        return CalcInterSectionOfBiSectors(n, n + 1, x1, y1) && CalcInterSectionOfBiSectors(n, n + 2, x2, y2) &&
               PointsEqual(x1, y1, x2, y2, aTolerance);
    };

    std::vector<char> removed(FItems.size(), 0);
    int n = 0;
    while (n < Count() - 1) {
        if (!startsArc(n)) {
            ++n;
            continue;
        }
        const int s = n;
        TOutlineObject& arc = *FItems[static_cast<std::size_t>(s)];
        double cx = 0.0, cy = 0.0;
        bool first = true;
        while (n < Count() - 1) {
            double px = kNoPoint, py = kNoPoint;
            CalcInterSectionOfBiSectors(n, n + 1, px, py);
            if (first) {
                cx = px;
                cy = py;
            }
            if (!PointsEqual(px, py, cx, cy, aTolerance)) {
                ++n;
                break;
            }
            if (first) {
                arc.Element = etArc;
                arc.xc = cx;
                arc.yc = cy;
                arc.CalcRadius();
                arc.CalculateAltiumArcAnglesUsingEndPoints();
                // The direction from end 1's angle taken with the list's
                // tolerance: the interim angle above snaps within 100.
                TOutlineObject probe(arc);
                probe.StartAngle = TOutlineObject::CalculateAngle(arc.X1, arc.Y1, cx, cy, aTolerance);
                probe.SetArcDirection();
                arc.IsCW = probe.IsCW;
                first = false;
            }
            const TOutlineObject& next = *FItems[static_cast<std::size_t>(n + 1)];
            removed[static_cast<std::size_t>(n + 1)] = 1;
            arc.X2 = next.X2;
            arc.Y2 = next.Y2;
            ++n;
        }
        arc.CalculateArcAnglesUsingEndPointsWithTolerance(aTolerance);
    }
    for (std::size_t i = FItems.size(); i-- > 0;)
        if (removed[i]) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));

    TOutlineListList shapes;
    const bool result = CreateShapes(aTolerance, aTolerance, shapes);
    if (result) {
        FItems.clear();
        for (const auto& shape : shapes) AddDataFromList(*shape);
    }

    // An arc that the chain's seam split in two becomes one (a whole circle
    // of two arcs stays two).
    if (Count() > 2) {
        TOutlineObject& first = *FItems.front();
        const TOutlineObject& last = *FItems.back();
        if (first.Element == etArc && last.Element == etArc &&
            MathUtils::ComparePoints(first.xc, first.yc, last.xc, last.yc, aTolerance) &&
            MathUtils::ComparePoints(first.X1, first.Y1, last.X2, last.Y2, aTolerance)) {
            first.X1 = last.X1;
            first.Y1 = last.Y1;
            FItems.pop_back();
            first.CalculateArcAnglesUsingEndPointsWithTolerance(aTolerance);
        }
    }
    return result;
}

bool TBoardOutlineObjectList::UnStrokeArcs(double aTol, bool aForTraces)
{
    TOutlineListList shapes;
    // A list that does not split into closed shapes stays as it is.
    if (!CreateShapes(aTol, aTol, shapes)) return false;
    for (const auto& shape : shapes) shape->LinesToArcs(aTol, aForTraces);
    FItems.clear();
    for (const auto& shape : shapes) AddDataFromList(*shape);
    return true;
}

bool TBoardOutlineObjectList::UnStrokeArcsInLists(const TOutlineListList& List, double aTol)
{
    bool all = true;
    for (const auto& l : List)
        if (l && !l->InterpolatedLinesToArcs(aTol)) all = false;
    return all;
}
