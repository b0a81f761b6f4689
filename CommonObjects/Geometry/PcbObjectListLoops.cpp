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
#include <span>
#include <unordered_map>
#include <utility>

namespace {

using TElementSpan = std::span<const TOutlineObjectPtr>;

// The loops of a chaining, kept as runs of one vector rather than one list
// each: loop k is Elements[Starts[k]] up to the next start (or the end).
struct TChainedLoops {
    std::vector<TOutlineObjectPtr> Elements;
    std::vector<std::size_t> Starts;
    bool Open = false;

    std::size_t LoopCount() const { return Starts.size(); }
    TElementSpan Loop(std::size_t k) const
    {
        const std::size_t end = k + 1 < Starts.size() ? Starts[k + 1] : Elements.size();
        return TElementSpan(Elements).subspan(Starts[k], end - Starts[k]);
    }
};

bool TopRightCoords(TElementSpan loop, double& xt, double& yt)
{
    if (loop.empty()) return false;
    bool first = true;
    for (const auto& e : loop) {
        double x = 0.0, y = 0.0;
        TBoardOutlineObjectList::GetTopRightCoordsFromObject(*e, x, y);
        if (first || x > xt) xt = x;
        if (first || y > yt) yt = y;
        first = false;
    }
    return true;
}

// Index of the outer loop among loops(0 .. count-1).
template <typename TLoopOf>
int OuterLoopIndex(std::size_t count, const TLoopOf& loops)
{
    int result = 0;
    double bestX = -std::numeric_limits<double>::infinity();
    double bestY = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0;
        if (!TopRightCoords(loops(i), x, y)) continue;
        // Both coordinates must be greater to replace the candidate.
        if (i == 0 || (x > bestX && y > bestY)) {
            result = static_cast<int>(i);
            bestX = x;
            bestY = y;
        }
    }
    return result;
}

const TOutlineObjectPtr* TopRightObject(TElementSpan loop)
{
    const TOutlineObjectPtr* result = nullptr;
    double bestX = 0.0, bestY = 0.0;
    for (const auto& e : loop) {
        double x = 0.0, y = 0.0;
        TBoardOutlineObjectList::GetTopRightCoordsFromObject(*e, x, y);
        if (!result || x > bestX || y > bestY) {
            result = &e;
            bestX = x;
            bestY = y;
        }
    }
    return result;
}

double LoopArea(TElementSpan loop)
{
    if (loop.empty()) return 0.0;
    // Relative to the first point, to keep the cross products small.
    const double rx = loop.front()->X1;
    const double ry = loop.front()->Y1;
    constexpr double fullTurn = 2.0 * MathUtils::Pi;
    double twiceArea = 0.0;
    for (const auto& e : loop) {
        twiceArea += (e->X1 - rx) * (e->Y2 - ry) - (e->X2 - rx) * (e->Y1 - ry);
        if (e->Element != etArc) continue;
        // The circular segment between the chord and the arc, by its sweep.
        const double r = std::hypot(e->X1 - e->xc, e->Y1 - e->yc);
        const double a1 = std::atan2(e->Y1 - e->yc, e->X1 - e->xc);
        const double a2 = std::atan2(e->Y2 - e->yc, e->X2 - e->xc);
        double sweep = std::fmod(e->IsCW ? a1 - a2 : a2 - a1, fullTurn);
        if (sweep <= 0.0) sweep += fullTurn;  // equal ends: a full turn
        const double segment = r * r * (sweep - std::sin(sweep));
        twiceArea += e->IsCW ? -segment : segment;
    }
    return twiceArea / 2.0;
}

bool LoopIsCW(TElementSpan loop, int LoopNumber)
{
    if (loop.size() > 1) {
        const double area = LoopArea(loop);
        if (std::isfinite(area) && area != 0.0) return area < 0.0;
        // No area to judge by (a degenerate loop): fall back to the top-right element.
    }
    const TOutlineObjectPtr* found = TopRightObject(loop);
    if (!found) return false;
    const TOutlineObject& rec = **found;
    if (rec.Element == etCircle) return LoopNumber != 0;
    if (rec.Element == etArc) return rec.IsCW;
    if (rec.X1 == rec.X2 && rec.Y1 > rec.Y2) return true;
    if (rec.Y1 == rec.Y2 && rec.X1 < rec.X2) return true;
    return std::hypot(rec.X1, rec.Y1) > std::hypot(rec.X2, rec.Y2);
}

// Appends loops(0 .. count-1) to target: loops(outer) first and
// counter-clockwise, the others after it in their order and clockwise, each
// element labelled with its loop's number.
template <typename TLoopOf>
void AppendSortedLoops(std::size_t count, const TLoopOf& loops, std::size_t outer,
                       std::vector<TOutlineObjectPtr>& target)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The outer loop moves to the front; the others keep their order.
        const std::size_t k = i == 0 ? outer : (i <= outer ? i - 1 : i);
        const TElementSpan elements = loops(k);
        const int label = static_cast<int>(i);
        const bool cw = LoopIsCW(elements, label);
        // The outer loop runs counter-clockwise, the inner loops clockwise.
        const bool reverse = (i == 0) ? cw : !cw;
        if (reverse) {
            for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
                (*it)->SwapPoints();
                (*it)->LoopLabel = label;
                target.push_back(*it);
            }
        } else {
            for (const auto& e : elements) {
                e->LoopLabel = label;
                target.push_back(e);
            }
        }
    }
}

// Chains the elements of source into loops: from the lowest element not yet
// taken, the next element meeting the chain's end, until the chain closes on
// its start (a self-closed element is a loop by itself). Stops at the first
// chain that does not close (Open). taken marks what was chained.
TChainedLoops ChainLoops(const TBoardOutlineObjectList& self, const std::vector<TOutlineObjectPtr>& source,
                         std::vector<char>& taken, double tolerance, double closetolerance)
{
    const std::size_t n = source.size();
    TChainedLoops result;
    result.Elements.reserve(n);
    pcb_detail::TEndGrid index(source, taken, tolerance);
    std::size_t next = 0;  // lowest index not yet taken
    while (true) {
        while (next < n && taken[next]) ++next;
        if (next == n) break;

        result.Starts.push_back(result.Elements.size());
        const TOutlineObject* current = source[next].get();
        taken[next] = 1;
        result.Elements.push_back(source[next]);
        const double startX = current->X1;
        const double startY = current->Y1;

        bool closed = IsSelfClosedElement(current->Element);
        while (!closed) {
            const std::size_t k = index.First(current->X2, current->Y2);
            if (k == pcb_detail::TEndGrid::npos) break;
            bool loopClosed = false;
            self.MatchObjectAtEitherEndAndClose(*source[k], *current, startX, startY, tolerance, closetolerance,
                                                loopClosed);
            taken[k] = 1;
            current = source[k].get();
            result.Elements.push_back(source[k]);
            closed = loopClosed;
        }
        if (!closed) {
            result.Open = true;
            break;
        }
    }
    return result;
}

}  // namespace

bool TBoardOutlineObjectList::PointsEqual(double X1, double Y1, double X2, double Y2, double tol)
{
    const double dx = std::fabs(X1 - X2);
    const double dy = std::fabs(Y1 - Y2);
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
    std::vector<char> taken(theList.FItems.size(), 0);
    const TChainedLoops chained = ChainLoops(*this, theList.FItems, taken, tolerance, closetolerance);
    const std::size_t closedCount = chained.LoopCount() - (chained.Open ? 1 : 0);
    for (std::size_t k = 0; k < closedCount; ++k) {
        auto loop = TBoardOutlineObjectList::Create();
        if (!chained.Open) loop->FItems.assign(chained.Loop(k).begin(), chained.Loop(k).end());
        Temp_List.push_back(std::move(loop));
    }
    if (!chained.Open) {
        theList.FItems.clear();
        return !Temp_List.empty();
    }
    TakeBackFailedChaining(theList, chained.Elements, taken);
    return false;
}

void TBoardOutlineObjectList::TakeBackFailedChaining(TBoardOutlineObjectList& theList,
                                                     const std::vector<TOutlineObjectPtr>& chained,
                                                     const std::vector<char>& taken)
{
    // The closed loops, then the open chain, go back to the front of this
    // list; the untaken elements stay in theList in their order (theList may
    // be this list).
    std::vector<TOutlineObjectPtr> untaken;
    untaken.reserve(theList.FItems.size() - chained.size());
    for (std::size_t k = 0; k < theList.FItems.size(); ++k)
        if (!taken[k]) untaken.push_back(theList.FItems[k]);
    theList.FItems = std::move(untaken);
    FItems.insert(FItems.begin(), chained.begin(), chained.end());
}

bool TBoardOutlineObjectList::MakeListWithTolerance(TBoardOutlineObjectList& theList, double tolerance,
                                                    double closetolerance)
{
    ListName = theList.ListName;
    std::vector<char> taken(theList.FItems.size(), 0);
    const TChainedLoops chained = ChainLoops(*this, theList.FItems, taken, tolerance, closetolerance);
    if (chained.Open) {
        TakeBackFailedChaining(theList, chained.Elements, taken);
        return false;
    }
    if (chained.LoopCount() == 0) return false;
    theList.FItems.clear();
    FItems.reserve(FItems.size() + chained.Elements.size());
    const auto loop = [&chained](std::size_t k) { return chained.Loop(k); };
    AppendSortedLoops(chained.LoopCount(), loop, static_cast<std::size_t>(OuterLoopIndex(chained.LoopCount(), loop)),
                      FItems);
    CountLoops();
    return true;
}

void TBoardOutlineObjectList::SortLoopLists(TOutlineListList& Loops)
{
    if (Loops.empty()) return;
    const int outer = GetOuterLoopIndex(Loops);
    std::rotate(Loops.begin(), Loops.begin() + outer, Loops.begin() + outer + 1);
    // The loops are in their final order now: the outer one is loop 0.
    AppendSortedLoops(
        Loops.size(), [&Loops](std::size_t k) { return TElementSpan(Loops[k]->Items()); }, 0, FItems);
}

int TBoardOutlineObjectList::GetOuterLoopIndex(const TOutlineListList& Loops)
{
    return OuterLoopIndex(Loops.size(), [&Loops](std::size_t k) { return TElementSpan(Loops[k]->Items()); });
}

bool TBoardOutlineObjectList::GetTopRightCoordsFromLoop(const TBoardOutlineObjectList& List, double& xt, double& yt)
{
    return TopRightCoords(List.FItems, xt, yt);
}

void TBoardOutlineObjectList::GetTopRightCoordsFromObject(const TOutlineObject& Rec, double& x, double& y)
{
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
    const TOutlineObjectPtr* found = TopRightObject(List.FItems);
    return found ? *found : nullptr;
}

double TBoardOutlineObjectList::SignedLoopArea(const TBoardOutlineObjectList& iList) { return LoopArea(iList.FItems); }

bool TBoardOutlineObjectList::IsLoopCW(const TBoardOutlineObjectList& iList, int LoopNumber)
{
    return LoopIsCW(iList.FItems, LoopNumber);
}
