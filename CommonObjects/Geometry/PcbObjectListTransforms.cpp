// TBoardOutlineObjectList: moving, rotating, mirroring and bottom-side
// transforms of lists and single elements, element edits across a list, the
// removal of zero-length lines and the reversal of the drawing direction.

#include "PcbObjectList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

void TBoardOutlineObjectList::CalcArcEndPoints(int index) { GetRecord(index)->CalculateArcEndPointsUsingAngles(); }

void TBoardOutlineObjectList::CalcArcAnglesFromEndPoints(int index)
{
    GetRecord(index)->CalculateArcAnglesUsingEndPoints();
}

void TBoardOutlineObjectList::CalcCircleData(int index) { GetRecord(index)->CalculateCircleData(); }

void TBoardOutlineObjectList::AddOffsetToList(double x, double y)
{
    for (const auto& e : FItems) e->OffsetObject(x, y);
}

// Multiplies every point by Xm and Ym, so -1 mirrors about an axis and 1 leaves it alone. Any -1
// reverses the arc direction, even when both are -1. The start and end angles are not changed
// here.
void TBoardOutlineObjectList::MirrorAlt(int Xm, int Ym)
{
    const double fx = Xm, fy = Ym;
    const bool invert = Xm == -1 || Ym == -1;
    for (const auto& e : FItems) {
        e->X1 *= fx;
        e->X2 *= fx;
        e->xc *= fx;
        e->Y1 *= fy;
        e->Y2 *= fy;
        e->yc *= fy;
        if (invert) e->IsCW = !e->IsCW;
    }
}

// Turns the end points and the centre about (xp, yp). For an arc, the angles are then rebuilt from
// the new end points; other elements keep their stored angles.
void TBoardOutlineObjectList::RotateRecord(int index, double xp, double yp, double rotangle)
{
    TOutlineObject& e = *GetRecord(index);
    RotatePoint(e.X1, e.Y1, xp, yp, rotangle, true, e.X1, e.Y1);
    RotatePoint(e.X2, e.Y2, xp, yp, rotangle, true, e.X2, e.Y2);
    RotatePoint(e.xc, e.yc, xp, yp, rotangle, true, e.xc, e.yc);
    if (e.Element == etArc) CalcArcAnglesFromEndPoints(index);
}

// Unlike RotateRecord, this does not rebuild arc angles from the moved points.
void TBoardOutlineObjectList::TransformRecordFromBottom(int index, double xp, double yp, double AngleInRadians)
{
    TOutlineObject& e = *GetRecord(index);
    TransformPointFromBottom(e.X1, e.Y1, xp, yp, AngleInRadians, true, e.X1, e.Y1);
    TransformPointFromBottom(e.X2, e.Y2, xp, yp, AngleInRadians, true, e.X2, e.Y2);
    TransformPointFromBottom(e.xc, e.yc, xp, yp, AngleInRadians, true, e.xc, e.yc);
}

// Each element turns itself, using the given tolerance; RotateAroundPoint passes a tolerance of
// zero.
void TBoardOutlineObjectList::RotateAroundPointWithTolerance(double aAngleInDegress, double axo, double ayo,
                                                             double aTol)
{
    for (const auto& e : FItems) e->RotateObjectWithTolerance(axo, ayo, aAngleInDegress, aTol);
}

void TBoardOutlineObjectList::RotateAroundPoint(double AngleInDegress, double xo, double yo)
{
    RotateAroundPointWithTolerance(AngleInDegress, xo, yo, 0.0);
}

// The order matters: move the origin to (xo, yo), undo the placement rotation, mirror, then turn
// by 180. The offset is never added back, so the result stays relative to (xo, yo).
void TBoardOutlineObjectList::TransformFromBottom(double AngleInDegress, double xo, double yo)
{
    AddOffsetToList(-xo, -yo);
    RotateAroundPoint(-AngleInDegress, 0.0, 0.0);
    Mirror(true, false, false);
    RotateAroundPoint(180.0, 0.0, 0.0);
}

// Same first two steps as TransformFromBottom, but with other Mirror flags, and it restores the
// offset instead of turning by 180.
void TBoardOutlineObjectList::TransformFromBottomForAltiumAscii(double AngleInDegress, double xo, double yo)
{
    AddOffsetToList(-xo, -yo);
    RotateAroundPoint(-AngleInDegress, 0.0, 0.0);
    Mirror(true, false, true);
    AddOffsetToList(xo, yo);
}

void TBoardOutlineObjectList::ScaleLists(const TOutlineListList& aLists, double aFactor)
{
    // Null entries in aLists are skipped.
    for (const auto& l : aLists)
        if (l) l->ApplyFactor(aFactor);
}

void TBoardOutlineObjectList::ApplyWidth(double width)
{
    for (const auto& e : FItems) e->WidthOrHeight = width;
}

void TBoardOutlineObjectList::UpdateArcEndPoints()
{
    for (int i = 0; i < Count(); ++i) CalcArcEndPoints(i);
}

// Visits only indices below both NumLoops, read after CountLoops, and Count. Circles with a width
// that is zero, negative or NaN are skipped. Others grow by half their width, so a radius of 1
// with a width of 0.2 becomes 1.1, and their circle data is then rebuilt.
void TBoardOutlineObjectList::ExpandCirclesByWidth()
{
    CountLoops();
    const int last = std::min(NumLoops, Count());
    for (int i = 0; i < last; ++i) {
        TOutlineObject& e = *FItems[static_cast<std::size_t>(i)];
        if (e.Element != etCircle || !(e.WidthOrHeight > 0.0)) continue;
        e.Rad += e.WidthOrHeight / 2.0;
        CalcCircleData(i);
    }
}

void TBoardOutlineObjectList::UpdateIdfDrilledHoleData()
{
    // A mounting hole wins over a via, and every other element is marked as a pin.
    for (const auto& e : FItems) e->IdfHoleType = e->IsMountingHole ? htIdfMounting : (e->IsVia ? htIdfVia : htIdfPin);
}

// Marks each short element by setting IsMountingHole instead of removing it, and returns how many
// were marked.
int TBoardOutlineObjectList::FindZeroLengthLines(double MaxLength)
{
    int found = 0;
    for (const auto& e : FItems) {
        if (!e->ZeroLengthCheck(MaxLength)) continue;
        e->IsMountingHole = true;
        ++found;
    }
    return found;
}

int TBoardOutlineObjectList::DeleteZeroLengthLines(double MaxLength)
{
    // One pass keeps the others in order; the removed elements are not freed.
    const auto before = FItems.size();
    // Returns the number of elements removed.
    std::erase_if(FItems, [MaxLength](const TOutlineObjectPtr& e) { return e->ZeroLengthCheck(MaxLength); });
    return static_cast<int>(before - FItems.size());
}

void TBoardOutlineObjectList::ClearList() { FreeListObjects(); }

// Builds the list in reverse: the last element comes first, and each is a fresh copy with its own
// points reversed, so a loop is drawn the other way round.
void TBoardOutlineObjectList::ReverseDirectionOfSingleLoopList()
{
    TBoardOutlineObjectList work;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        auto copy = TOutlineObject::CreateFromRecord(**it);
        copy->ReversePoints();
        work.Add(std::move(copy));
    }
    // The list keeps its own properties.
    FItems.clear();
    AddDataFromList(work);
}

void TBoardOutlineObjectList::ReverseDirectionOfList()
{
    CountLoops();
    // Every element by its label, in one pass: loops keep their order and no
    // element is lost when the labels do not ascend.
    std::map<std::int32_t, TBoardOutlineObjectList> loops;
    // The map orders groups by ascending label, so the loops come out sorted by label: labels 2
    // then 1 come out as 1 then 2.
    for (const auto& e : FItems) loops[e->LoopLabel].AddFromRecord(*e);
    TBoardOutlineObjectList result;
    for (auto& [label, loop] : loops) {
        loop.ReverseDirectionOfSingleLoopList();
        // Sets each copied element to the label of the group it came from.
        for (const auto& e : loop.Items()) e->LoopLabel = label;
        result.AddDataFromList(loop);
    }
    FItems.clear();
    AddDataFromList(result);
}
