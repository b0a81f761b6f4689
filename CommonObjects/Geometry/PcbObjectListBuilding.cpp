// TBoardOutlineObjectList: adding single elements, points, splitting into
// closed shapes, closing small gaps, loops by label and element lengths.

#include "PcbObjectList.h"

#include "PcbObjectListEndGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace {

// The kinds that make a shape by themselves when splitting into shapes.
bool ClosesShapeAlone(TElementType e) { return e >= etCircle && e <= etHole; }

// Builds outline lists element by element: the Add methods wrap TOutlineObject::Create and Add,
// and they fix up arc angles or end points when these are missing. CreateShapes chains elements
// end to start into closed shapes. CloseGapsSimple snaps the joints inside each shape and then
// reorders the list with MakeListWithTolerance. The loop methods work on LoopLabel values as
// AssignLoopLabels numbers them, and GetLoopByIndex relies on these labels ascending. Lengths here
// are straight distances between end points, so an arc counts by its chord, not its curve.
double ChordLength(const TOutlineObject& e) { return MathUtils::VectMag(e.X1, e.Y1, e.X2, e.Y2); }

}  // namespace

// ---------------------------------------------------------------- adding elements

int TBoardOutlineObjectList::AddLine(double X1, double Y1, double X2, double Y2)
{
    // Centre, radius and angles are zero for a line.
    return Add(TOutlineObject::Create(etLine, X1, Y1, X2, Y2, 0, 0, 0, 0, 0, false));
}

// A point is stored as a line whose end 2 sits at the origin.
int TBoardOutlineObjectList::AddPoint0(double x, double y) { return AddLine(x, y, 0.0, 0.0); }

int TBoardOutlineObjectList::AddArc(double X1, double Y1, double X2, double Y2, double xc, double yc, double Rad,
                                    double StartAngle, double EndAngle)
{
    const int index = Add(TOutlineObject::Create(etArc, X1, Y1, X2, Y2, xc, yc, Rad, StartAngle, EndAngle, false));
    TOutlineObject& e = *FItems.back();
    // A sweep from 0 to 360, within 0.01, becomes a circle with its end points zeroed.
    if (MathUtils::SameWithin(StartAngle, 0.0, 0.01) && MathUtils::SameWithin(EndAngle, 360.0, 0.01)) {
        e.Element = etCircle;
        e.X1 = e.Y1 = e.X2 = e.Y2 = 0.0;
        return index;
    }
    // Angles that are both exactly zero are taken as missing and derived from the end points.
    // All-zero end points are instead derived from the angles.
    if (StartAngle == 0.0 && EndAngle == 0.0) e.CalculateArcAnglesUsingEndPoints();
    if (X1 == 0.0 && Y1 == 0.0 && X2 == 0.0 && Y2 == 0.0) e.CalculateArcEndPointsUsingAngles();
    return index;
}

int TBoardOutlineObjectList::AddAltiumAsciiArc(double X1, double Y1, double, double, double xc, double yc, double Rad,
                                               double StartAngle, double EndAngle)
{
    // End 2 is not passed on. The arc is built on a point record, so X2 and Y2 stay at the origin.
    const int index = AddPoint0(X1, Y1);
    TOutlineObject& e = *FItems.back();
    e.Element = etArc;
    e.xc = xc;
    e.yc = yc;
    e.Rad = Rad;
    e.StartAngle = StartAngle;
    e.EndAngle = EndAngle;
    e.IsCW = false;
    const double a = EndAngle * MathUtils::Pi / 180.0;
    // When the start point falls on the point at EndAngle, the arc runs clockwise. Example: centre
    // (0,0), Rad 10, EndAngle 90 gives (0,10), so a start at (0,10) sets IsCW.
    if (MathUtils::ComparePoints(X1, Y1, xc + Rad * std::cos(a), yc + Rad * std::sin(a), 100.0)) e.IsCW = true;
    return index;
}

int TBoardOutlineObjectList::AddCircle(double xc, double yc, double Rad)
{
    // The negated test also rejects NaN as well as zero and negative radii.
    if (!(Rad > 0.0)) return -1;
    return Add(TOutlineObject::Create(etCircle, 0, 0, 0, 0, xc, yc, Rad, 0, 360, false));
}

int TBoardOutlineObjectList::AddHole(double xc, double yc, double Rad, bool aPlated, TIdfHoleType aHoleType)
{
    auto hole = TOutlineObject::Create(etHole, 0, 0, 0, 0, xc, yc, Rad, 0, 360, false);
    hole->Plated = aPlated;
    hole->IdfHoleType = aHoleType;
    return Add(std::move(hole));
}

int TBoardOutlineObjectList::AddText(double x, double y, double aRotation, double aHeight, const std::string& aFontName,
                                     const std::string& aText, bool aIsTtFont, bool aIsBold, bool aIsItalic)
{
    // Text keeps its position in xc and yc and its rotation in the StartAngle slot. The string
    // goes into Comment.
    auto text = TOutlineObject::Create(etText, 0, 0, 0, 0, x, y, 0, aRotation, 0, false);
    text->TextHeight = aHeight;
    text->FontName = aFontName;
    text->Comment = aText;
    text->IsTtFont = aIsTtFont;
    text->TextIsBold = aIsBold;
    text->TextIsItalic = aIsItalic;
    return Add(std::move(text));
}

// ---------------------------------------------------------------- points

void TBoardOutlineObjectList::RotatePoint(double xi, double yi, double xo, double yo, double angle, bool offset,
                                          double& x, double& y)
{
    TOutlineObject::RotatePoint(xi, yi, xo, yo, angle, offset, x, y);
}

void TBoardOutlineObjectList::TransformPointFromBottom(double xi, double yi, double xo, double yo, double angle, bool,
                                                       double& x, double& y)
{
    double tx = 0.0, ty = 0.0;
    // Angles are in radians, as Pi shows. The point is first turned back by the angle about
    // (xo,yo), then negated in x and turned by Pi.
    RotatePoint(xi, yi, xo, yo, -angle, true, tx, ty);
    RotatePoint(-tx, ty, 0.0, 0.0, MathUtils::Pi, false, x, y);
}

int TBoardOutlineObjectList::GetQuadrant(double xp, double yp, double xc, double yc)
{
    return TOutlineObject::GetQuadrant(xp, yp, xc, yc);
}

double TBoardOutlineObjectList::CalculateAngle(double xp, double yp, double xc, double yc, double tol)
{
    return TOutlineObject::CalculateAngle(xp, yp, xc, yc, tol);
}

// ---------------------------------------------------------------- loops and shapes

void TBoardOutlineObjectList::AssignLoopLabels(const TOutlineListList& Loops)
{
    for (std::size_t i = 0; i < Loops.size(); ++i) {
        if (!Loops[i]) continue;
        for (const auto& e : Loops[i]->Items()) {
            if (!e) continue;
            // A label is the loop's index in Loops, so a null loop still uses up its number.
            e->LoopLabel = static_cast<std::int32_t>(i);
            Add(e);
        }
    }
}

void TBoardOutlineObjectList::SortShapes(TOutlineListList& aShapes)
{
    // This list is emptied before sorting.
    Clear();
    SortLoopLists(aShapes);
}

bool TBoardOutlineObjectList::PointsTest(const TBoardOutlineObjectList& tmpList, int index, int idx, double tol)
{
    const TOutlineObject& a = *tmpList[index];
    const TOutlineObject& b = *tmpList[idx];
    // Tests whether the end of element index meets the start of element idx within tol.
    return PointsEqual(a.X2, a.Y2, b.X1, b.Y1, tol);
}

bool TBoardOutlineObjectList::MatchObjectAtEitherEnd(TOutlineObject& NextRec, const TOutlineObject& StartRec,
                                                     const TOutlineObject& Rec, double tolerance, double closetolerance,
                                                     bool& LoopClosed) const
{
    // The start of StartRec is the point that closes the loop.
    return MatchObjectAtEitherEndAndClose(NextRec, Rec, StartRec.X1, StartRec.Y1, tolerance, closetolerance,
                                          LoopClosed);
}

bool TBoardOutlineObjectList::CreateShapes(double aTolerance, double aCloseTolerance, TOutlineListList& Lists) const
{
    // The matching takes its record non-const, so it runs on the separate list work while this
    // list stays const.
    TBoardOutlineObjectList work;
    work.AddFromList(*this);
    const std::vector<TOutlineObjectPtr>& source = work.FItems;
    const std::size_t n = source.size();
    std::vector<char> taken(n, 0);
    pcb_detail::TEndGrid grid(source, taken, aTolerance);

    std::size_t next = 0;  // lowest index not yet taken
    bool any = false;
    while (true) {
        while (next < n && taken[next]) ++next;
        if (next == n) break;
        auto shape = Create();
        shape->AddListProperties(*this);
        TOutlineObjectPtr current = source[next];
        taken[next] = 1;
        shape->Add(current);
        const double startX = current->X1, startY = current->Y1;
        // Circles, holes and the kinds between them close on their own.
        bool closed = ClosesShapeAlone(current->Element);
        while (!closed) {
            // Looks for an element not yet taken whose end lies near the current end.
            const std::size_t k = grid.First(current->X2, current->Y2);
            if (k == pcb_detail::TEndGrid::npos) break;
            bool loopClosed = false;
            // The match lines the found element up to continue from current, and it sets
            // loopClosed when the chain gets back to the start within aCloseTolerance.
            MatchObjectAtEitherEndAndClose(*source[k], *current, startX, startY, aTolerance, aCloseTolerance,
                                           loopClosed);
            taken[k] = 1;
            current = source[k];
            shape->Add(current);
            closed = loopClosed;
        }
        // One open chain fails the whole call, though Lists may already hold earlier shapes.
        if (!closed) return false;
        Lists.push_back(shape);
        any = true;
    }
    // An empty list yields no shapes and returns false.
    return any;
}

void TBoardOutlineObjectList::CloseGapsForShape()
{
    // A shape of one element (a rectangle, circle or oval drawn whole) has no
    // joint: closing it to itself would collapse it onto its end 2.
    if (FItems.size() < 2) return;
    // Each start is snapped to the previous end, then the first start to the last end. Example: an
    // end at (10,0.02) moves the next start from (10,0) to (10,0.02).
    for (std::size_t i = 1; i < FItems.size(); ++i) {
        FItems[i]->X1 = FItems[i - 1]->X2;
        FItems[i]->Y1 = FItems[i - 1]->Y2;
    }
    FItems.front()->X1 = FItems.back()->X2;
    FItems.front()->Y1 = FItems.back()->Y2;
}

bool TBoardOutlineObjectList::CloseGapsSimple(double aTolerance)
{
    // Text lists are left as they are.
    if (!FItems.empty() && FItems.front()->Element == etText) return true;
    TOutlineListList shapes;
    // If any shape fails to close, the list is left unchanged.
    if (!CreateShapes(aTolerance, aTolerance, shapes)) return false;
    TBoardOutlineObjectList work;
    work.ListName = ListName;
    for (const auto& shape : shapes) {
        shape->CloseGapsForShape();
        work.AddDataFromList(*shape);
    }
    FItems.clear();
    // The result of the reordering is returned even when leftover elements are appended after it.
    const bool ok = MakeListWithTolerance(work, aTolerance, aTolerance);
    // What the ordering could not chain stays in the list.
    FItems.insert(FItems.end(), work.FItems.begin(), work.FItems.end());
    return ok;
}

int TBoardOutlineObjectList::GetStartIndexOfLoop(int LoopNum) const
{
    // Finds the first item with that label. Returns -1 when there is none.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->LoopLabel == LoopNum) return static_cast<int>(i);
    return -1;
}

bool TBoardOutlineObjectList::GetLoopByIndex(int index, TBoardOutlineObjectList& OutList) const
{
    bool any = false;
    for (const auto& e : FItems) {
        if (e->LoopLabel > index) break;  // the labels ascend
        if (e->LoopLabel != index) continue;
        // Copies are relabelled 0, so OutList holds the loop as its only loop. at() throws if the
        // returned index is out of range.
        OutList.FItems.at(static_cast<std::size_t>(OutList.AddFromRecord(*e)))->LoopLabel = 0;
        any = true;
    }
    // List properties are copied even when no item matched.
    OutList.BodyHeight = BodyHeight;
    OutList.Colour = Colour;
    OutList.offset = offset;
    OutList.BodyBasePlaneId = BodyBasePlaneId;
    OutList.Opacity = Opacity;
    OutList.Top = Top;
    return any;
}

bool TBoardOutlineObjectList::IgnoreLoopZero(TBoardOutlineObjectList& OutList) const
{
    bool any = false;
    for (const auto& e : FItems) {
        // Labels of zero and below are dropped, and no list properties are copied.
        if (e->LoopLabel <= 0) continue;
        OutList.AddFromRecord(*e);
        any = true;
    }
    return any;
}

void TBoardOutlineObjectList::DeleteLoopByIndex(int index)
{
    TBoardOutlineObjectList rest;
    rest.NumLoops = NumLoops;
    rest.LineCount = LineCount;
    rest.ArcCount = ArcCount;
    rest.BodyHeight = BodyHeight;
    rest.offset = offset;
    rest.ListName = ListName;
    rest.AttributeName = AttributeName;
    rest.Top = Top;
    // The remaining loops keep their labels, so a gap is left where the deleted one was. The
    // counts are copied unchanged.
    for (const auto& e : FItems)
        if (e->LoopLabel != index) rest.AddFromRecord(*e);
    Clear();
    AddFromList(rest);
}

// ---------------------------------------------------------------- lengths

void TBoardOutlineObjectList::GetMinLengthLine(double& length, int& index) const
{
    // With no lines or arcs, index stays -1 and length stays at this maximum. The strict test
    // keeps the first of equal lengths.
    length = 2147483647.0;
    index = -1;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TOutlineObject& e = *FItems[i];
        if (e.Element != etLine && e.Element != etArc) continue;
        const double l = ChordLength(e);
        if (l < length) {
            length = l;
            index = static_cast<int>(i);
        }
    }
}

double TBoardOutlineObjectList::GetAverageLength() const
{
    double sum = 0.0;
    int measured = 0;
    for (const auto& e : FItems) {
        if (e->Element != etLine && e->Element != etArc) continue;
        sum += ChordLength(*e);
        ++measured;
    }
    // Only lines and arcs are counted. Returns 0 when there are none, avoiding a division by zero.
    return measured == 0 ? 0.0 : sum / measured;
}
