// TBoardOutlineObjectList: ordering the elements into closed loops, the outer
// loop first and counter-clockwise, the inner loops clockwise.

#include "PcbObjectList.h"

#include "NumText.h"
#include "PcbObjectListEndGrid.h"
#include "Services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

void AppendLoop(std::vector<TOutlineObjectPtr>& target, const TBoardOutlineObjectList& loop)
{
    // Appends the loop's element pointers in loop order.
    target.insert(target.end(), loop.Items().begin(), loop.Items().end());
}

}  // namespace

bool TBoardOutlineObjectList::PointsEqual(double X1, double Y1, double X2, double Y2, double tol)
{
    // The tolerance applies to each axis on its own, a square and not a circle: with tol 0.01,
    // offsets of 0.008 on both axes match at a distance of 0.0113.
    const double dx = std::fabs(X1 - X2);
    const double dy = std::fabs(Y1 - Y2);
    // A NaN or infinite difference, which equal infinities also give, shows the two X values and
    // counts as no match.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        sys::ShowMessage(sys::FloatToStr(X1) + " " + sys::FloatToStr(X2));
        return false;
    }
    return dx <= tol && dy <= tol;
}

bool TBoardOutlineObjectList::MatchObjectAtEitherEndAndClose(TOutlineObject& NextRec, const TOutlineObject& Rec,
                                                             double StartX, double StartY, double tolerance,
                                                             double closetolerance, bool& LoopClosed) const
{
    // NextRec is oriented in place: when its end meets Rec's end, its points are swapped so that
    // it runs on from Rec. Closing is then tested on its new end against the loop start with
    // closetolerance.
    LoopClosed = false;
    bool matched = false;
    if (PointsEqual(NextRec.X1, NextRec.Y1, Rec.X2, Rec.Y2, tolerance)) {
        matched = true;
    } else if (PointsEqual(NextRec.X2, NextRec.Y2, Rec.X2, Rec.Y2, tolerance)) {
        matched = true;
        NextRec.SwapPoints();
    }
    if (matched && PointsEqual(NextRec.X2, NextRec.Y2, StartX, StartY, closetolerance)) LoopClosed = true;
    return matched;
}

bool TBoardOutlineObjectList::CreateLoops(TBoardOutlineObjectList& theList, double tolerance, double closetolerance,
                                          TOutlineListList& Temp_List)
{
    // Chaining is greedy: each loop starts at the lowest untaken element and repeatedly adds the
    // lowest-index untaken element with an end within tolerance of the current end, until the loop
    // closes or nothing matches.
    const std::vector<TOutlineObjectPtr>& source = theList.FItems;
    const std::size_t n = source.size();
    // The grid holds this vector by reference, so marking an element taken hides it from First
    // without rebuilding the grid.
    std::vector<char> taken(n, 0);
    pcb_detail::TEndGrid index(source, taken, tolerance);

    // Loops already in Temp_List are left alone; the failure path undoes only the ones built after
    // this count.
    const std::size_t loopsBefore = Temp_List.size();
    TBoardOutlineObjectListPtr openChain;
    // Because the start of each loop is the lowest untaken element, next only ever moves forward.
    std::size_t next = 0;  // lowest index not yet taken
    while (true) {
        while (next < n && taken[next]) ++next;
        if (next == n) break;

        auto loop = TBoardOutlineObjectList::Create();
        TOutlineObjectPtr current = source[next];
        taken[next] = 1;
        loop->Add(current);
        const double startX = current->X1;
        const double startY = current->Y1;

        bool closed = IsSelfClosedElement(current->Element);
        while (!closed) {
            const std::size_t k = index.First(current->X2, current->Y2);
            if (k == pcb_detail::TEndGrid::npos) break;
            bool loopClosed = false;
            // First applies the same PointsEqual test with the same tolerance, so a match is
            // certain and the result is not needed.
            MatchObjectAtEitherEndAndClose(*source[k], *current, startX, startY, tolerance, closetolerance, loopClosed);
            taken[k] = 1;
            current = source[k];
            loop->Add(current);
            closed = loopClosed;
        }
        // One open chain ends the whole pass; no later loops are tried.
        if (!closed) {
            openChain = loop;
            break;
        }
        Temp_List.push_back(loop);
    }

    if (!openChain) {
        theList.FItems.clear();
        // Success also reports true when Temp_List held loops before this call.
        return !Temp_List.empty();
    }

    // Failure: the closed loops, then the open chain, go back to the front of
    // this list; the untaken elements stay in theList in their order.
    std::vector<TOutlineObjectPtr> front;
    // The front may hold elements whose points were swapped while chaining.
    for (std::size_t i = loopsBefore; i < Temp_List.size(); ++i) AppendLoop(front, *Temp_List[i]);
    AppendLoop(front, *openChain);
    std::vector<TOutlineObjectPtr> untaken;
    // Each taken element lies in exactly one built loop or the open chain, so this is the untaken
    // count.
    untaken.reserve(n - front.size());
    for (std::size_t k = 0; k < n; ++k)
        if (!taken[k]) untaken.push_back(source[k]);
    theList.FItems = std::move(untaken);
    FItems.insert(FItems.begin(), front.begin(), front.end());
    // The loop lists of this call stay in Temp_List, emptied rather than removed.
    for (std::size_t i = loopsBefore; i < Temp_List.size(); ++i) Temp_List[i]->Clear();
    openChain->Clear();
    return false;
}

bool TBoardOutlineObjectList::MakeListWithTolerance(TBoardOutlineObjectList& theList, double tolerance,
                                                    double closetolerance)
{
    TOutlineListList loops;
    // Loops go into a local list. On failure, this list keeps the reordered front and theList
    // keeps the rest, as CreateLoops leaves them.
    ListName = theList.ListName;
    if (!CreateLoops(theList, tolerance, closetolerance, loops)) return false;
    SortLoopLists(loops);
    CountLoops();
    return true;
}

void TBoardOutlineObjectList::SortLoopLists(TOutlineListList& Loops)
{
    if (Loops.empty()) return;
    const int outer = GetOuterLoopIndex(Loops);
    // Moves the outer loop to the front and keeps the others in order: with [A,B,C,D] and outer 2,
    // the order becomes [C,A,B,D].
    std::rotate(Loops.begin(), Loops.begin() + outer, Loops.begin() + outer + 1);

    for (std::size_t i = 0; i < Loops.size(); ++i) {
        const std::vector<TOutlineObjectPtr>& elements = Loops[i]->Items();
        const int label = static_cast<int>(i);
        // Direction is judged before any swapping. Each element is labelled with its loop's new
        // index, 0 for the outer loop.
        const bool cw = IsLoopCW(*Loops[i], label);
        // The outer loop runs counter-clockwise, the inner loops clockwise.
        const bool reverse = (i == 0) ? cw : !cw;
        if (reverse) {
            // Walking backward and swapping each element's points reverses the loop while keeping
            // each element's end on the next one's start.
            for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
                (*it)->SwapPoints();
                (*it)->LoopLabel = label;
                Add(*it);
            }
        } else {
            for (const auto& e : elements) {
                e->LoopLabel = label;
                Add(e);
            }
        }
    }
}

int TBoardOutlineObjectList::GetOuterLoopIndex(const TOutlineListList& Loops)
{
    // Empty loops are skipped. If loop 0 is empty, the bests stay at minus infinity, so the next
    // loop with corners becomes the candidate.
    int result = 0;
    double bestX = -std::numeric_limits<double>::infinity();
    double bestY = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < Loops.size(); ++i) {
        double x = 0.0, y = 0.0;
        if (!GetTopRightCoordsFromLoop(*Loops[i], x, y)) continue;
        // Both coordinates must be greater to replace the candidate.
        if (i == 0 || (x > bestX && y > bestY)) {
            result = static_cast<int>(i);
            bestX = x;
            bestY = y;
        }
    }
    return result;
}

bool TBoardOutlineObjectList::GetTopRightCoordsFromLoop(const TBoardOutlineObjectList& List, double& xt, double& yt)
{
    if (List.Empty()) return false;
    bool first = true;
    // The maxima of x and y are taken separately, so they may come from different elements; an
    // empty list leaves xt and yt untouched.
    for (const auto& e : List.FItems) {
        double x = 0.0, y = 0.0;
        GetTopRightCoordsFromObject(*e, x, y);
        if (first || x > xt) xt = x;
        if (first || y > yt) yt = y;
        first = false;
    }
    return true;
}

void TBoardOutlineObjectList::GetTopRightCoordsFromObject(const TOutlineObject& Rec, double& x, double& y)
{
    // A circle gives the corner of its bounding box, a point off the circle itself.
    if (Rec.Element == etCircle) {
        x = Rec.xc + Rec.Rad;
        y = Rec.yc + Rec.Rad;
    } else if (Rec.Element == etArc) {
        GetTopRightCoordOfArc(Rec, x, y);
    } else if (Rec.X1 == Rec.X2) {
        const bool second = Rec.Y2 > Rec.Y1;
        x = second ? Rec.X2 : Rec.X1;
        y = second ? Rec.Y2 : Rec.Y1;
    } else if (Rec.Y1 == Rec.Y2) {
        x = Rec.X2;
        y = Rec.Y2;
    } else {
        const bool second = Rec.X2 > Rec.X1;
        x = second ? Rec.X2 : Rec.X1;
        y = second ? Rec.Y2 : Rec.Y1;
    }
}

void TBoardOutlineObjectList::GetTopRightCoordOfArc(const TOutlineObject& Rec, double& x, double& y)
{
    // A vertical chord pairs the rightmost x of the circle with its higher end; a horizontal chord
    // pairs its larger X with the top of the circle.
    if (Rec.X1 == Rec.X2) {
        x = Rec.xc + Rec.Rad;
        y = Rec.Y1 > Rec.Y2 ? Rec.Y1 : Rec.Y2;
        return;
    }
    if (Rec.Y1 == Rec.Y2) {
        x = Rec.X1 > Rec.X2 ? Rec.X1 : Rec.X2;
        y = Rec.yc + Rec.Rad;
        return;
    }
    const bool right = Rec.X1 > Rec.xc, left = Rec.X1 < Rec.xc;
    const bool above = Rec.Y1 > Rec.yc, below = Rec.Y1 < Rec.yc;
    // True for a clockwise arc starting right of and above the centre, or a counter-clockwise one
    // starting in any other quadrant; a start on the centre's horizontal or vertical line gives
    // false.
    const bool passesTopRight =
        (right && above && Rec.IsCW) || (!Rec.IsCW && ((left && above) || (left && below) || (right && below)));
    if (passesTopRight) {
        x = Rec.xc + Rec.Rad;
        y = Rec.yc + Rec.Rad;
    } else if (Rec.X2 > Rec.X1) {
        x = Rec.X2;
        y = Rec.Y2;
    } else {
        x = Rec.X1;
        y = Rec.Y1;
    }
}

TOutlineObjectPtr TBoardOutlineObjectList::GetTopRightObject(const TBoardOutlineObjectList& List)
{
    TOutlineObjectPtr result;
    double bestX = 0.0, bestY = 0.0;
    for (const auto& e : List.FItems) {
        double x = 0.0, y = 0.0;
        GetTopRightCoordsFromObject(*e, x, y);
        // Either coordinate being larger takes over, unlike GetOuterLoopIndex, so the result
        // depends on order: (5,5) then (6,1) then (4,3) ends on the last. An empty list gives
        // null.
        if (!result || x > bestX || y > bestY) {
            result = e;
            bestX = x;
            bestY = y;
        }
    }
    return result;
}

double TBoardOutlineObjectList::SignedLoopArea(const TBoardOutlineObjectList& iList)
{
    if (iList.Empty()) return 0.0;
    // Relative to the first point, to keep the cross products small.
    const double rx = iList.FItems.front()->X1;
    const double ry = iList.FItems.front()->Y1;
    constexpr double fullTurn = 2.0 * MathUtils::Pi;
    double twiceArea = 0.0;
    for (const auto& e : iList.FItems) {
        // Shoelace term of each chord, which assumes the elements are chained end to start; a
        // counter-clockwise loop gives a positive area.
        twiceArea += (e->X1 - rx) * (e->Y2 - ry) - (e->X2 - rx) * (e->Y1 - ry);
        if (e->Element != etArc) continue;
        // The circular segment between the chord and the arc, by its sweep.
        const double r = std::hypot(e->X1 - e->xc, e->Y1 - e->yc);
        const double a1 = std::atan2(e->Y1 - e->yc, e->X1 - e->xc);
        const double a2 = std::atan2(e->Y2 - e->yc, e->X2 - e->xc);
        // fmod keeps the sign, so a negative result is moved into the range above 0 up to a full
        // turn.
        double sweep = std::fmod(e->IsCW ? a1 - a2 : a2 - a1, fullTurn);
        if (sweep <= 0.0) sweep += fullTurn;  // equal ends: a full turn
        // r²(θ − sin θ) is twice the segment area: a counter-clockwise half circle adds r²π, twice
        // πr²/2. The radius is taken from the start point.
        const double segment = r * r * (sweep - std::sin(sweep));
        twiceArea += e->IsCW ? -segment : segment;
    }
    return twiceArea / 2.0;
}

bool TBoardOutlineObjectList::IsLoopCW(const TBoardOutlineObjectList& iList, int LoopNumber)
{
    // A single element, or a loop with zero or non-finite area, is judged by its top-right element
    // instead.
    if (iList.Count() > 1) {
        const double area = SignedLoopArea(iList);
        if (std::isfinite(area) && area != 0.0) return area < 0.0;
        // No area to judge by (a degenerate loop): fall back to the top-right element.
    }
    const TOutlineObjectPtr rec = GetTopRightObject(iList);
    if (!rec) return false;
    // Reported as clockwise except in loop 0, so SortLoopLists never reverses a loop decided by a
    // circle.
    if (rec->Element == etCircle) return LoopNumber != 0;
    if (rec->Element == etArc) return rec->IsCW;
    if (rec->X1 == rec->X2 && rec->Y1 > rec->Y2) return true;
    if (rec->Y1 == rec->Y2 && rec->X1 < rec->X2) return true;
    // Falls back to comparing the ends' distances from the coordinate origin: clockwise when the
    // start is farther.
    return std::hypot(rec->X1, rec->Y1) > std::hypot(rec->X2, rec->Y2);
}
