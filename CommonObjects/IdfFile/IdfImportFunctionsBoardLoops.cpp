// The loops of an outline section judged as the board part is built from
// them: whether each closes, encloses an area and, for a cut-out, lies inside
// the board's own loop.

#include "IdfImportFunctions.h"

#include "MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace IdfImportFunctions {

namespace {

constexpr double FullTurn = 2.0 * MathUtils::Pi;

// The counter-clockwise sweep of an arc element from its first point to its
// second, as the host draws it (a clockwise arc is drawn from its second).
double ArcSweep(const TOutlineObject& e)
{
    const double a1 = std::atan2(e.Y1 - e.yc, e.X1 - e.xc);
    const double a2 = std::atan2(e.Y2 - e.yc, e.X2 - e.xc);
    double sweep = std::fmod(e.IsCW ? a1 - a2 : a2 - a1, FullTurn);
    if (sweep <= 0.0) sweep += FullTurn;
    return sweep;
}

double ElementLength(const TOutlineObject& e)
{
    switch (e.Element) {
    case etLine: return std::hypot(e.X2 - e.X1, e.Y2 - e.Y1);
    case etArc: return std::hypot(e.X1 - e.xc, e.Y1 - e.yc) * ArcSweep(e);
    case etCircle:
    case etHole: return FullTurn * e.Rad;
    default: return 0.0;
    }
}

// Whether an element draws nothing the host keeps once healed: a line or an
// arc whose ends meet, a circle of no radius.
bool Degenerate(const TOutlineObject& e, double Tolerance)
{
    switch (e.Element) {
    case etLine: return !(std::hypot(e.X2 - e.X1, e.Y2 - e.Y1) > Tolerance);
    case etArc:
        return !(std::hypot(e.X2 - e.X1, e.Y2 - e.Y1) > Tolerance) ||
               !(std::hypot(e.X1 - e.xc, e.Y1 - e.yc) > Tolerance);
    case etCircle:
    case etHole: return !(e.Rad > Tolerance);
    default: return true;
    }
}

// The points of a chained shape, arcs and circles followed in short steps.
void AppendShapePoints(const TBoardOutlineObjectList& Shape, std::vector<std::pair<double, double>>& Points)
{
    for (const auto& p : Shape.Items()) {
        const TOutlineObject& e = *p;
        if (e.Element == etLine) {
            Points.emplace_back(e.X1, e.Y1);
            continue;
        }
        const bool circle = e.Element == etCircle || e.Element == etHole;
        const double r = circle ? e.Rad : std::hypot(e.X1 - e.xc, e.Y1 - e.yc);
        const double sweep = circle ? FullTurn : ArcSweep(e);
        const double start = circle ? 0.0 : std::atan2(e.Y1 - e.yc, e.X1 - e.xc);
        const double direction = circle || !e.IsCW ? 1.0 : -1.0;
        const int steps = std::max(2, static_cast<int>(std::ceil(sweep / FullTurn * 64.0)));
        for (int k = 0; k < steps; ++k) {
            const double a = start + direction * sweep * k / steps;
            Points.emplace_back(e.xc + r * std::cos(a), e.yc + r * std::sin(a));
        }
    }
}

// Even-odd test of a point against a closed polygon.
bool InsidePolygon(const std::vector<std::pair<double, double>>& Polygon, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = Polygon.size() - 1; i < Polygon.size(); j = i++) {
        const auto [xi, yi] = Polygon[i];
        const auto [xj, yj] = Polygon[j];
        if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) inside = !inside;
    }
    return inside;
}

// A point of a loop: the middle of its first line, or a point on its first arc or circle.
std::pair<double, double> PointOf(const TOutlineObject& e)
{
    if (e.Element == etLine) return {(e.X1 + e.X2) / 2.0, (e.Y1 + e.Y2) / 2.0};
    if (e.Element == etCircle || e.Element == etHole) return {e.xc + e.Rad, e.yc};
    return {e.X1, e.Y1};
}

struct TJudged {
    TOutlineLoop Loop;
    TOutlineListList Shapes;  // closed, when the loop is not open
};

TJudged Judge(TBoardOutlineObjectList& Elements, double Tolerance)
{
    TJudged judged;
    TOutlineLoop& loop = judged.Loop;
    if (Elements.Empty()) {
        loop.Fault = lfNoArea;
        return judged;
    }
    // The gap the user sees: from the loop's first point to its last, in file order.
    const TOutlineObject& first = *Elements[0];
    const TOutlineObject& last = *Elements[Elements.Count() - 1];
    TBoardOutlineObjectList kept;
    for (const auto& e : Elements.Items())
        if (!Degenerate(*e, Tolerance)) kept.Add(e);
    if (kept.Empty()) {
        loop.Fault = lfNoArea;
        return judged;
    }
    if (!kept.CreateShapes(Tolerance, Tolerance, judged.Shapes)) {
        loop.Fault = lfOpen;
        const bool round = first.Element == etCircle || first.Element == etHole;
        loop.Gap = round ? 0.0 : std::hypot(last.X2 - first.X1, last.Y2 - first.Y1);
        judged.Shapes.clear();
        return judged;
    }
    double area = 0.0, length = 0.0;
    for (const auto& shape : judged.Shapes) {
        double shapeArea = TBoardOutlineObjectList::SignedLoopArea(*shape);
        for (const auto& e : shape->Items()) {
            length += ElementLength(*e);
            if (e->Element == etCircle || e->Element == etHole) shapeArea += MathUtils::Pi * e->Rad * e->Rad;
        }
        area += std::fabs(shapeArea);
    }
    if (!(2.0 * area > Tolerance * length)) loop.Fault = lfNoArea;
    return judged;
}

}  // namespace

std::vector<TOutlineLoop> OutlineLoops(const TSection& Section, double Tolerance)
{
    std::vector<TOutlineLoop> loops;
    const auto records = Section.Records();
    if (records.empty()) return loops;
    TBoardOutlineObjectList elements;
    SectionToOutlineList(Section, elements, 1.0);
    const bool lines = Section.RecordLines.size() == records.size();
    std::vector<std::pair<double, double>> board;
    std::size_t at = 0;  // the next element
    for (std::size_t r = 0; r < records.size();) {
        // The records of one loop follow each other; the first is its start point.
        const int label = records[r]->Loop;
        const int line = lines ? Section.RecordLines[r] : 0;
        while (r < records.size() && records[r]->Loop == label) ++r;
        TBoardOutlineObjectList own;
        while (at < static_cast<std::size_t>(elements.Count()) && elements[static_cast<int>(at)]->LoopLabel == label)
            own.Add(elements[static_cast<int>(at++)]);
        TJudged judged = Judge(own, Tolerance);
        judged.Loop.Label = label;
        judged.Loop.Line = line;
        if (loops.empty()) {
            if (judged.Loop.Fault == lfNone)
                for (const auto& shape : judged.Shapes) AppendShapePoints(*shape, board);
        } else if (judged.Loop.Fault == lfNone && !board.empty()) {
            const auto [x, y] = PointOf(*own[0]);
            if (!InsidePolygon(board, x, y)) judged.Loop.Fault = lfOutside;
        }
        loops.push_back(judged.Loop);
    }
    return loops;
}

}  // namespace IdfImportFunctions
