// TBoardOutlineObjectList: closing small gaps at the joints of closed shapes,
// joining arcs at their intersection, recomputing arc centres and merging
// runs of arcs.

#include "PcbObjectList.h"

#include "NumText.h"

#include <cmath>
#include <limits>
#include <map>

namespace {

bool FixLineLine(TOutlineObject& a, TOutlineObject& b)
{
    // Only a line followed by a line applies; for any other pair it returns false, so the caller
    // can try the next fix. The second line's start moves onto the first line's end, so only the
    // second line changes.
    if (a.Element != etLine || b.Element != etLine) return false;
    b.X1 = a.X2;
    b.Y1 = a.Y2;
    return true;
}

bool FixArcLine(TOutlineObject& a, TOutlineObject& b)
{
    // The line gives way to the arc: its start moves onto the arc's end, and the arc keeps its
    // centre, radius and angles.
    if (a.Element != etArc || b.Element != etLine) return false;
    b.X1 = a.X2;
    b.Y1 = a.Y2;
    return true;
}

bool FixLineArc(TOutlineObject& a, TOutlineObject& b)
{
    // The line gives way here too: its end moves onto the arc's start. Both mixed fixes leave the
    // arc unchanged.
    if (a.Element != etLine || b.Element != etArc) return false;
    a.X2 = b.X1;
    a.Y2 = b.Y1;
    return true;
}

void JoinAt(TOutlineObject& a, TOutlineObject& b, double x, double y)
{
    // Only the ends are set; the arcs' angles are not recomputed from them here.
    a.X2 = x;
    a.Y2 = y;
    b.X1 = x;
    b.Y1 = y;
}

bool FixArcArc(TOutlineObject& a, TOutlineObject& b, double t)
{
    // The two circles meet only if the centre distance d is at most the sum of the radii. When
    // they do not meet, the reason is written into a's Comment and the function returns false.
    const double d = MathUtils::VectMag(a.xc, a.yc, b.xc, b.yc);
    const double sum = a.Rad + b.Rad;
    if (!(sum >= d)) {
        a.Comment = "Arcs do not intersect : " + sys::FloatToStr(a.xc) + "," + sys::FloatToStr(a.yc) + " | " +
                    sys::FloatToStr(b.xc) + "," + sys::FloatToStr(b.yc);
        return false;
    }
    // Touching circles, with sum within t of d, have a single common point. The point is rounded
    // to whole units, and the ends are joined there only if a's end lies within t of it.
    if (MathUtils::SameWithin(sum, d, t)) {
        // The circles touch: the point on b's circle towards a's centre.
        const double theta = TOutlineObject::CalculateAngle(a.xc, a.yc, b.xc, b.yc, 0.0) * MathUtils::Pi / 180.0;
        const double px = std::nearbyint(std::cos(theta) * b.Rad + b.xc);
        const double py = std::nearbyint(std::sin(theta) * b.Rad + b.yc);
        if (TBoardOutlineObjectList::PointsEqual(a.X2, a.Y2, px, py, t)) JoinAt(a, b, px, py);
        return true;
    }
    if (d == 0.0) return true;  // concentric: no point to join at
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    MathUtils::CalcArcIntersectionPoints(a.xc, a.yc, a.Rad, b.xc, b.yc, b.Rad, x1, y1, x2, y2);
    // The first intersection is tried against a's end and the second against b's end. The result
    // is true even when neither point is near, so callers recheck the joint afterwards.
    if (TBoardOutlineObjectList::PointsEqual(a.X2, a.Y2, x1, y1, t))
        JoinAt(a, b, x1, y1);
    else if (TBoardOutlineObjectList::PointsEqual(b.X2, b.Y2, x2, y2, t))
        JoinAt(a, b, x2, y2);
    return true;
}

// The joint fixes of CorrectEndPoints: the first of the typed fixes that
// applies, else the arc-arc fix whatever the kinds.
void FixJointAnyKind(TOutlineObject& a, TOutlineObject& b, double t)
{
    if (FixLineLine(a, b) || FixArcLine(a, b) || FixLineArc(a, b)) return;
    // Arc-arc pairs and any other kinds reach this line. The result is ignored; a failure only
    // leaves a note in a's Comment.
    FixArcArc(a, b, t);
}

}  // namespace

int TBoardOutlineObjectList::CloseGapsInSingleShapeList(TBoardOutlineObjectList& aList, double aTolerance)
{
    const int n = aList.Count();
    // Each joint from element a to a + 1 is checked, and the last element wraps to the first. For
    // example, a triangle has the joints 0→1, 1→2 and 2→0.
    if (n < 2) return 0;
    int open = 0;
    for (int a = 0; a < n; ++a) {
        const int b = (a + 1) % n;
        // A joint that already meets exactly needs nothing and is not counted.
        if (PointsTest(aList, a, b, 0.0)) continue;
        TOutlineObject& ea = *aList[a];
        TOutlineObject& eb = *aList[b];
        bool fixed = false;
        if (!PointsTest(aList, a, b, aTolerance)) {
            // A gap larger than aTolerance is repaired only between two arcs, by moving both to
            // the intersection of their circles. Any other pair there counts as open.
            if (ea.Element == etArc && eb.Element == etArc) fixed = aList.JointArcsAtIntersectionPoint(a, b);
        } else if (ea.Element == etLine && eb.Element == etLine) {
            fixed = FixLineLine(ea, eb);
        } else if (ea.Element == etArc && eb.Element == etLine) {
            fixed = FixArcLine(ea, eb);
        } else if (ea.Element == etLine && eb.Element == etArc) {
            fixed = FixLineArc(ea, eb);
        } else if (ea.Element == etArc && eb.Element == etArc) {
            fixed = FixArcArc(ea, eb, aTolerance);
        }
        // A joint counts as open if no fix applied or if its ends still differ after the fix. The
        // return value is the number of open joints, and zero means the shape is closed exactly.
        if (!fixed || !PointsTest(aList, a, b, 0.0)) ++open;
    }
    return open;
}

int TBoardOutlineObjectList::FixSingleShape(double aTol)
{
    TBoardOutlineObjectList work;
    work.AddFromList(*this);
    // The repair runs on the work list, which is then copied back into this list.
    const int open = CloseGapsInSingleShapeList(work, aTol);
    // The repaired copy is taken whether or not joints stay open.
    ClearList();
    AddDataFromList(work);
    return open;
}

bool TBoardOutlineObjectList::CorrectEndPoints(double tolerance)
{
    // CountLoops runs before the elements are grouped, because the grouping reads each element's
    // LoopLabel.
    CountLoops();
    // Every element by its label in one pass; no element is lost when the
    // labels do not ascend.
    std::map<std::int32_t, TBoardOutlineObjectList> loops;
    for (const auto& e : FItems) loops[e->LoopLabel].AddFromRecord(*e);
    TBoardOutlineObjectList work;
    work.ListName = ListName;
    for (auto& [label, loop] : loops) {
        const int n = loop.Count();
        // A loop of one element has no joint to fix and passes through unchanged.
        if (n != 1) {
            for (int a = 0; a < n; ++a) {
                const int b = (a + 1) % n;
                // Only joints within the tolerance are fixed; wider gaps are left as they are.
                if (!PointsTest(loop, a, b, tolerance)) continue;
                FixJointAnyKind(*loop[a], *loop[b], tolerance);
            }
        }
        work.AddDataFromList(loop);
    }
    // The list keeps its own properties.
    FItems.clear();
    // Zero tolerances are used because the joints fixed above now meet exactly. Whatever work
    // still holds after this call is appended behind the result.
    const bool ok = MakeListWithTolerance(work, 0.0, 0.0);
    FItems.insert(FItems.end(), work.FItems.begin(), work.FItems.end());
    return ok;
}

bool TBoardOutlineObjectList::ReCalculateEndPoints(double aTolerance)
{
    TOutlineListList shapes;
    // A list that does not split into closed shapes stays as it is.
    if (!CreateShapes(aTolerance, aTolerance, shapes)) return false;
    int open = 0;
    // Open joints are summed over every shape. If any joint stays open, the repaired shapes are
    // not written back and the result is false.
    for (const auto& shape : shapes) open += CloseGapsInSingleShapeList(*shape, aTolerance);
    if (open != 0) return false;
    ClearList();
    for (const auto& shape : shapes) AddDataFromList(*shape);
    return true;
}

int TBoardOutlineObjectList::CheckForGapsSimple(double aTol)
{
    const int n = Count();
    // A single element closes on itself, so it has no gap. An empty list also returns 0, because
    // the loop does not run.
    if (n == 1) return 0;
    int gaps = 0;
    for (int a = 0; a < n; ++a) {
        // The element before each gap is marked with IsVia. Marks are only ever set here, never
        // cleared.
        if (PointsTest(*this, a, (a + 1) % n, aTol)) continue;
        FItems[static_cast<std::size_t>(a)]->IsVia = true;
        ++gaps;
    }
    return gaps;
}

bool TBoardOutlineObjectList::JointArcsAtIntersectionPoint(int aIndex1, int aIndex2)
{
    TOutlineObject& orgA = *GetRecord(aIndex1);
    TOutlineObject& orgB = *GetRecord(aIndex2);
    if (orgA.Element != etArc || orgB.Element != etArc) return false;
    // Concentric arcs have no intersection to join at.
    if (orgA.xc == orgB.xc && orgA.yc == orgB.yc) return false;
    TBoardOutlineObjectList work;
    work.AddFromRecord(orgA);
    work.AddFromRecord(orgB);
    TOutlineObject& A = *work[0];
    TOutlineObject& B = *work[1];
    const double ax = A.xc, ay = A.yc;
    // The turn uses the angle of B's centre about A's centre. After the turn and the shift, both
    // centres lie on the x axis with B to the right of A. The two intersection points are then
    // mirror images across y = 0.
    const double theta = TOutlineObject::CalculateAngle(B.xc, B.yc, ax, ay, 0.0);
    work.RotateAroundPoint(-theta, ax, ay);
    work.AddOffsetToList(0.0, -ay);

    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    MathUtils::CalcArcIntersectionPoints(A.xc, A.yc, A.Rad, B.xc, B.yc, B.Rad, x1, y1, x2, y2);
    const double yav = (A.Y1 + A.Y2 + B.Y1 + B.Y2) / 4.0;
    bool first = false;
    // The intersection on the side where the arcs' ends lie on average is chosen. For example,
    // with yav = 2 and y1 = 3 the first point is used; with y1 = -3 the second point is used.
    if (yav > 0.0)
        first = y1 > 0.0;
    else
        first = !(y1 >= 0.0);
    const double px = first ? x1 : x2, py = first ? y1 : y2;
    // A's right-hand end faces B and B's left-hand end faces A, so those are the two ends moved to
    // the joint.
    if (A.X2 >= A.X1) {
        A.X2 = px;
        A.Y2 = py;
    } else {
        A.X1 = px;
        A.Y1 = py;
    }
    if (B.X2 > B.X1) {
        B.X1 = px;
        B.Y1 = py;
    } else {
        B.X2 = px;
        B.Y2 = py;
    }
    // Back; the turn takes the arcs' angles from their new ends.
    work.AddOffsetToList(0.0, ay);
    work.RotateAroundPoint(theta, ax, ay);
    orgA.AsssignFromObject(A);
    orgB.AsssignFromObject(B);
    return true;
}

bool TBoardOutlineObjectList::CorrectArcCentrePoint(int index, double tol)
{
    TOutlineObject& arc = *GetRecord(index);
    if (arc.Element != etArc) return false;
    int next = index + 1;
    // The next element in the same loop is found; when the arc is last in the list or in its loop,
    // this wraps to the loop's first element.
    if (index == Count() - 1 || FItems[static_cast<std::size_t>(next)]->LoopLabel > arc.LoopLabel)
        next = GetStartIndexOfLoop(arc.LoopLabel);
    const TOutlineObject& n = *GetRecord(next);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double x1 = nan, y1 = nan, x2 = nan, y2 = nan;  // stay NaN when the ends coincide
    // The points at distance Rad from both the arc's start and the next element's start are the
    // two possible centres. Whichever candidate lies within tol of the present centre replaces it.
    MathUtils::CalcArcIntersectionPoints(arc.X1, arc.Y1, arc.Rad, n.X1, n.Y1, arc.Rad, x1, y1, x2, y2);
    if (MathUtils::ComparePoints(x1, y1, arc.xc, arc.yc, tol)) {
        arc.xc = x1;
        arc.yc = y1;
        return true;
    }
    if (MathUtils::ComparePoints(x2, y2, arc.xc, arc.yc, tol)) {
        arc.xc = x2;
        arc.yc = y2;
        return true;
    }
    return false;
}

void TBoardOutlineObjectList::CorrectArcCentrePoints(double tol)
{
    // Only xc and yc change, so correcting one arc leaves the inputs of the later arcs untouched.
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)]->Element == etArc) CorrectArcCentrePoint(i, tol);
}

bool TBoardOutlineObjectList::ConsolidateArcsAndReCalcCenterPoints(double aTolerance)
{
    TBoardOutlineObjectList work;
    work.AddListProperties(*this);
    const std::size_t n = FItems.size();
    for (std::size_t i = 0; i < n;) {
        const TOutlineObject& e = *FItems[i];
        const int k = work.AddFromRecord(e);
        ++i;
        if (e.Element != etArc) continue;
        // The run of arcs that follows merges into this one: its copy takes
        // the end of the run (the list's own elements stay as they are).
        while (i < n && FItems[i]->Element == etArc) {
            work[k]->X2 = FItems[i]->X2;
            work[k]->Y2 = FItems[i]->Y2;
            ++i;
        }
    }
    const int m = work.Count();
    for (int i = 0; i < m; ++i) {
        TOutlineObject& e = *work[i];
        if (e.Element != etArc) continue;
        // The neighbours are taken cyclically, so the first arc's predecessor is the last element.
        // The arc's ends are snapped onto its neighbours' ends, and its angles are then recomputed
        // from those ends.
        const TOutlineObject& prev = *work[(i + m - 1) % m];
        const TOutlineObject& next = *work[(i + 1) % m];
        TOutlineObject copy(e);
        copy.X1 = prev.X2;
        copy.Y1 = prev.Y2;
        copy.X2 = next.X1;
        copy.Y2 = next.Y1;
        copy.CalculateArcAnglesUsingEndPointsWithTolerance(aTolerance);
        e.AsssignFromObject(copy);
    }
    TOutlineListList shapes;
    // The shapes are only a check that the work list closes. If it does not, this list is left as
    // it was and the result is false.
    if (!work.CreateShapes(aTolerance, aTolerance, shapes)) return false;
    ClearList();
    AddDataFromList(work);
    return true;
}
