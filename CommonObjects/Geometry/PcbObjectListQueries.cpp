// TBoardOutlineObjectList: queries of element kinds, counts, layers and
// centres, the tests that recognise simple shapes, and line geometry by index.

#include "PcbObjectList.h"

#include "StringList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gradient that marks a vertical line in list operations.
constexpr double ListVertical = 1.0e8;
// ... and in element operations.
constexpr double ElementVertical = 999999.0;
constexpr double RadToDeg = 180.0 / MathUtils::Pi;

bool IsVerticalElementGradient(double m) { return m == ElementVertical || m == -ElementVertical; }

// The angle of a gradient in radians; the vertical marks are a right angle exactly.
double GradientAngle(double m) { return IsVerticalElementGradient(m) ? MathUtils::Pi / 2.0 : std::atan(m); }

// std::all_of is true on an empty list. ContainsArcsOnly and ContainsDrilledHolesOnly are
// therefore true when there are no items, while ContainsLinesOnly checks for emptiness itself.
bool AllOf(const std::vector<TOutlineObjectPtr>& items, bool (*test)(TElementType))
{
    return std::all_of(items.begin(), items.end(), [test](const TOutlineObjectPtr& e) { return test(e->Element); });
}

// Tolerant comparison in extended precision (t = 0: the relative default).
bool SameWithinExtended(long double a, long double b, long double t)
{
    // A zero t gives a relative tolerance of 1e-12 times the smaller magnitude, never below 1e-12.
    // For a = 1e6 that allows 1e-6.
    const long double e = (t == 0.0L) ? std::max(1e-12L * std::min(std::fabs(a), std::fabs(b)), 1e-12L) : t;
    return std::fabs(a - b) <= e;
}

}  // namespace

// ---------------------------------------------------------------- per-index geometry

double TBoardOutlineObjectList::GetGradient(double X1, double Y1, double X2, double Y2)
{
    // Differences within 1e-6 snap to 0. A near-horizontal line therefore gives exactly 0, and a
    // near-vertical one gives 1e8 whatever its direction. For example, (0,0) to (1e-7, 5) returns
    // 1e8.
    double dx = X2 - X1;
    double dy = Y2 - Y1;
    if (MathUtils::SameWithin(dx, 0.0, 1e-6)) dx = 0.0;
    if (MathUtils::SameWithin(dy, 0.0, 1e-6)) dy = 0.0;
    return (dx != 0.0) ? dy / dx : ListVertical;
}

double TBoardOutlineObjectList::CalcGradientOfLine(int index) const
{
    const TOutlineObject& e = *GetRecord(index);
    // Any element that is not a line reports the vertical mark.
    return (e.Element == etLine) ? GetGradient(e.X1, e.Y1, e.X2, e.Y2) : ListVertical;
}

double TBoardOutlineObjectList::CalcLengthOfLine(int index) const
{
    const TOutlineObject& e = *GetRecord(index);
    // Any element that is not a line reports length 0.
    return (e.Element == etLine) ? MathUtils::VectMag(e.X1, e.Y1, e.X2, e.Y2) : 0.0;
}

// Each segment is turned 90 degrees about its midpoint to give its perpendicular bisector. A
// bisector is held as x = const or y = g x + c. For segment (0,0)-(2,0) the bisector is x = 1, and
// for (0,0)-(0,2) it is y = 1, so they meet at (1,1). False is returned for two vertical bisectors
// or equal gradients, leaving xi and yi unchanged.
bool TBoardOutlineObjectList::GetIntersectionOfLineBiSectorsByIndex(int i1, int i2, double& xi, double& yi) const
{
    struct TBisector {
        bool vertical;
        double x, g, c;  // x of a vertical bisector, else y = g x + c
    };
    const auto bisector = [this](int index) {
        const TOutlineObject& e = *GetRecord(index);
        double mx = 0.0, my = 0.0;
        e.CalcCenterPointOfLine(mx, my);
        double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        TOutlineObject::RotatePoint(e.X1, e.Y1, mx, my, MathUtils::Pi / 2.0, true, ax, ay);
        TOutlineObject::RotatePoint(e.X2, e.Y2, mx, my, MathUtils::Pi / 2.0, true, bx, by);
        const double g = GetGradient(ax, ay, bx, by);
        // A turned segment that stands vertical is taken exactly, not as a
        // line of gradient 1e8 with a huge intercept.
        if (g == ListVertical) return TBisector{true, mx, 0.0, 0.0};
        return TBisector{false, 0.0, g, by - g * bx};
    };
    const TBisector b1 = bisector(i1), b2 = bisector(i2);
    if (b1.vertical && b2.vertical) return false;
    if (b1.vertical || b2.vertical) {
        const TBisector& v = b1.vertical ? b1 : b2;
        const TBisector& o = b1.vertical ? b2 : b1;
        xi = v.x;
        yi = o.g * v.x + o.c;
        return true;
    }
    // Exact comparison: only bisectors with identical gradients count as parallel.
    if (b1.g == b2.g) return false;
    xi = (b2.c - b1.c) / (b1.g - b2.g);
    yi = b1.c + b1.g * xi;
    return true;
}

// ---------------------------------------------------------------- queries

int TBoardOutlineObjectList::GetLoopPointCount(int index) const
{
    // Counts the elements whose LoopLabel equals index; it is not a count of points stored
    // elsewhere.
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                          [index](const TOutlineObjectPtr& e) { return e->LoopLabel == index; }));
}

bool TBoardOutlineObjectList::ContainsArcs() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const TOutlineObjectPtr& e) { return e->Element == etArc; });
}

bool TBoardOutlineObjectList::ContainsArcsOnly() const
{
    return AllOf(FItems, [](TElementType k) { return k == etArc; });
}

bool TBoardOutlineObjectList::ContainsLinesOnly() const
{
    return !FItems.empty() && AllOf(FItems, [](TElementType k) { return k == etLine; });
}

bool TBoardOutlineObjectList::ContainsDrilledHolesOnly() const
{
    return AllOf(FItems, [](TElementType k) { return k == etHole || k == etCircle; });
}

void TBoardOutlineObjectList::CountElements()
{
    // Elements that are neither lines nor arcs count in neither total.
    LineCount = 0;
    ArcCount = 0;
    for (const auto& e : FItems) {
        if (e->Element == etLine) ++LineCount;
        if (e->Element == etArc) ++ArcCount;
    }
}

void TBoardOutlineObjectList::CountHoles()
{
    // NumLoops receives the number of hole elements.
    NumLoops = static_cast<std::int32_t>(
        std::count_if(FItems.begin(), FItems.end(), [](const TOutlineObjectPtr& e) { return e->Element == etHole; }));
}

void TBoardOutlineObjectList::GetLayerList(sys::TStringList& List) const
{
    // List is not cleared. Each layer name not already in it is added once, in the order first
    // met.
    for (const auto& e : FItems)
        if (List.IndexOf(e->LayerName) < 0) List.Add(e->LayerName);
}

int TBoardOutlineObjectList::CenterCoordExists(double NewXc, double NewYc) const
{
    // Exact comparison with tolerance 0.0. Returns the first matching index, or -1.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (MathUtils::ComparePoints(FItems[i]->xc, FItems[i]->yc, NewXc, NewYc, 0.0)) return static_cast<int>(i);
    return -1;
}

int TBoardOutlineObjectList::GetIndexOfMatchingHoleCoords(const TOutlineObject& aObj, double aTol) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->CoordsMatch(aObj, aTol)) return static_cast<int>(i);
    return -1;
}

double TBoardOutlineObjectList::HeightFromLists(const TOutlineListList& aLists)
{
    // The largest BodyHeight, with null lists skipped. The result is 0 when there are no lists or
    // no height is positive.
    double result = 0.0;
    for (const auto& l : aLists)
        if (l && l->BodyHeight > result) result = l->BodyHeight;
    return result;
}

// ---------------------------------------------------------------- shape tests

bool TBoardOutlineObjectList::IsRect(double tol, bool& DoSidesZeroAndTwo)
{
    // Only four lines qualify, and only the parallel pairing of sides is tested. For the chain
    // (0,0)-(4,0)-(4,2)-(0,2)-(0,0) the gradients are 0, 1e8, 0 and 1e8, so sides 0 and 2 pair.
    // Both vertical sides give 1e8 here whatever their direction.
    if (Count() != 4 || !ContainsLinesOnly()) return false;
    const double g0 = CalcGradientOfLine(0), g1 = CalcGradientOfLine(1);
    const double g2 = CalcGradientOfLine(2), g3 = CalcGradientOfLine(3);
    if (MathUtils::SameWithin(g0, g2, tol) && MathUtils::SameWithin(g1, g3, tol)) {
        DoSidesZeroAndTwo = true;
        return true;
    }
    if (MathUtils::SameWithin(g0, g1, tol) && MathUtils::SameWithin(g2, g3, tol)) {
        DoSidesZeroAndTwo = false;
        return true;
    }
    return false;
}

bool TBoardOutlineObjectList::IsRectExt(double aTolerance)
{
    if (Count() != 4 || !ContainsLinesOnly()) return false;
    // Opposite sides of a rectangle drawn as a chain run opposite ways: an
    // upright pair is +999999 and -999999.
    const auto gradient = [this](int i) {
        const double m = FItems[static_cast<std::size_t>(i)]->CalcGradient();
        // Both vertical marks are folded into +999999, so an upright pair compares equal.
        return IsVerticalElementGradient(m) ? ElementVertical : m;
    };
    return MathUtils::SameWithin(gradient(0), gradient(2), aTolerance) &&
           MathUtils::SameWithin(gradient(1), gradient(3), aTolerance);
}

void TBoardOutlineObjectList::CalcRectangleDetails(bool DoSidesZeroAndTwo, double& xc, double& yc, double& Length1,
                                                   double& Length2, double& angle)
{
    // The side next to side 0 is 1 when sides 0 and 2 are parallel, and 2 when side 1 is. In the
    // chain example the lengths come out as 4 and 2, the angle 0 and the centre (2,1). The
    // bisector call's result is ignored, so xc and yc stay unchanged if it fails.
    const int adjacent = DoSidesZeroAndTwo ? 1 : 2;
    Length1 = CalcLengthOfLine(0);
    Length2 = CalcLengthOfLine(adjacent);
    // A vertical side 0 gives atan(1e8), just under 90 degrees.
    angle = std::atan(CalcGradientOfLine(0)) * RadToDeg;
    GetIntersectionOfLineBiSectorsByIndex(0, adjacent, xc, yc);
}

bool TBoardOutlineObjectList::RectangleTest(double tol, double& xc, double& yc, double& Length1, double& Length2,
                                            double& angle)
{
    bool sidesZeroAndTwo = false;
    if (!IsRect(tol, sidesZeroAndTwo)) return false;
    CalcRectangleDetails(sidesZeroAndTwo, xc, yc, Length1, Length2, angle);
    return true;
}

bool TBoardOutlineObjectList::SquareTest(double tol, double& xc, double& yc, double& Size, double& angle)
{
    // All four lengths must be within tol of side 0 before the rectangle test; Size is side 0's
    // length.
    if (Count() != 4 || !ContainsLinesOnly()) return false;
    const double side = CalcLengthOfLine(0);
    for (int i = 1; i < 4; ++i)
        if (!MathUtils::SameWithin(CalcLengthOfLine(i), side, tol)) return false;
    bool sidesZeroAndTwo = false;
    if (!IsRect(tol, sidesZeroAndTwo)) return false;
    double l1 = 0.0, l2 = 0.0;
    CalcRectangleDetails(sidesZeroAndTwo, xc, yc, l1, l2, angle);
    Size = side;
    return true;
}

bool TBoardOutlineObjectList::SlottedHoleTest(int tol, double& xc, double& yc, double& HoleSize, double& holelength,
                                              double& angle)
{
    CountElements();
    // Exactly two lines and two arcs are needed. Other kinds of element are not counted and are
    // skipped in the loop.
    if (LineCount != 2 || ArcCount != 2) return false;
    double gA = 0.0, lA = 0.0, gB = 0.0, lB = 0.0;
    T2DFloatPoint A, B;
    int lines = 0, arcs = 0;
    for (int i = 0; i < Count(); ++i) {
        const TOutlineObject& e = *FItems[static_cast<std::size_t>(i)];
        if (e.Element == etLine) {
            (lines == 0 ? gA : gB) = CalcGradientOfLine(i);
            (lines == 0 ? lA : lB) = CalcLengthOfLine(i);
            ++lines;
        } else if (e.Element == etArc) {
            if (arcs == 0) {
                A = {e.xc, e.yc};
                HoleSize = 2.0 * e.Rad;
            } else {
                B = {e.xc, e.yc};
            }
            ++arcs;
        }
    }
    const double t = tol;
    // The two lines must be parallel and equal in length. With lines of length 6 and a first arc
    // of radius 1, HoleSize is 2 and holelength 8. The centre is the midpoint of the two arc
    // centres, and the angle comes from the first line's gradient.
    if (!MathUtils::SameWithin(gA, gB, t) || !MathUtils::SameWithin(lA, lB, t)) return false;
    xc = (A.X + B.X) / 2.0;
    yc = (A.Y + B.Y) / 2.0;
    angle = std::atan(gA) * RadToDeg;
    holelength = lA + HoleSize;
    return true;
}

bool TBoardOutlineObjectList::RoundedRectangleTest(int tol, double& xc, double& yc, double& Xsize, double& Ysize,
                                                   double& angle, double& CornerRad)
{
    CountElements();
    // Needs four lines and four arcs. Lines are numbered in list order, and opposite sides 0/2 and
    // 1/3 must be parallel and equal in length. The corner radius comes from the first arc only.
    if (LineCount != 4 || ArcCount != 4) return false;
    double G[4] = {}, L[4] = {}, mx[4] = {}, my[4] = {};
    int lines = 0;
    bool firstArc = true;
    for (int i = 0; i < Count(); ++i) {
        const TOutlineObject& e = *FItems[static_cast<std::size_t>(i)];
        if (e.Element == etLine) {
            G[lines] = CalcGradientOfLine(i);
            L[lines] = CalcLengthOfLine(i);
            e.CalcCenterPointOfLine(mx[lines], my[lines]);
            ++lines;
        } else if (e.Element == etArc && firstArc) {
            CornerRad = e.Rad;
            firstArc = false;
        }
    }
    const double t = tol;
    if (!MathUtils::SameWithin(G[0], G[2], t) || !MathUtils::SameWithin(L[0], L[2], t) ||
        !MathUtils::SameWithin(G[1], G[3], t) || !MathUtils::SameWithin(L[1], L[3], t))
        return false;
    const double r = CornerRad;
    if (G[0] >= 0.0) {
        Xsize = 2.0 * r + L[0];
        Ysize = 2.0 * r + L[1];
        angle = std::atan(G[0]) * RadToDeg;
    } else {
        Xsize = 2.0 * r + L[1];
        Ysize = 2.0 * r + L[0];
        angle = std::atan(G[1]) * RadToDeg;
    }
    xc = (mx[0] + mx[2]) / 2.0;
    yc = (my[0] + my[2]) / 2.0;
    return true;
}

bool TBoardOutlineObjectList::CircleTest() const
{
    // Either a single circle element or exactly four arcs counts.
    if (Count() == 1) return FItems[0]->Element == etCircle;
    return Count() == 4 && ContainsArcsOnly();
}

bool TBoardOutlineObjectList::IsCircleTestUsingLength(double aTolerance)
{
    // Each element's WidthOrHeight is overwritten with its length, even when the list turns out
    // empty or the test fails. Every length must be within the tolerance of the average. For
    // example, with lengths 1, 1 and 1.3 the average is 1.1, so at a tolerance of 0.1 the 1.3
    // fails.
    for (const auto& e : FItems) e->WidthOrHeight = e->CalcLineLength();
    if (FItems.empty()) return true;
    double sum = 0.0;
    for (const auto& e : FItems) sum += e->WidthOrHeight;
    const double average = sum / Count();
    return std::all_of(FItems.begin(), FItems.end(), [average, aTolerance](const TOutlineObjectPtr& e) {
        return MathUtils::SameWithin(e->WidthOrHeight, average, aTolerance);
    });
}

bool TBoardOutlineObjectList::IsCircleMadeFromLines(double aTolerance) const
{
    // Exactly twelve lines, taken as six pairs: (0,1), (2,3) and so on up to (10,11). A pair whose
    // bisectors do not meet repeats the previous centre, or the default point if it is the first
    // pair. All six centres must equal the first within the tolerance.
    if (!ContainsLinesOnly() || Count() != 12) return false;
    std::vector<T2DFloatPoint> centres;
    T2DFloatPoint last;
    for (int i = 0; i < 12; i += 2) {
        double x = 0.0, y = 0.0;
        if (CalcInterSectionOfBiSectors(i, i + 1, x, y)) last = {x, y};
        centres.push_back(last);
    }
    for (const auto& p : centres)
        if (!PointsEqual(p.X, p.Y, centres.front().X, centres.front().Y, aTolerance)) return false;
    return true;
}

bool TBoardOutlineObjectList::IsOvalShapeTest(int& aLineIndex1, int& aLineIndex2, double aTol, int aElementCount) const
{
    if (Count() != aElementCount) return false;
    // A vertical bisector (of a horizontal side, whichever its direction) is
    // told by its x, not by the marks +-999999 and an intercept of 0.
    struct TEq {
        bool line, vertical;
        double m, c;
    };
    std::vector<TEq> eqs;
    eqs.reserve(FItems.size());
    for (const auto& e : FItems) {
        TEq q{e->Element == etLine, false, 0.0, 0.0};
        // Only lines have a bisector; other elements never pair.
        if (q.line) e->CalcEquationOfBisector(q.m, q.c);
        if (q.line && IsVerticalElementGradient(q.m)) {
            double midY = 0.0;
            q.vertical = true;
            q.m = 0.0;
            e->CalcCenterPointOfLine(q.c, midY);
        }
        eqs.push_back(q);
    }
    // Returns the first pair r < s of lines whose bisectors coincide within aTol. A vertical
    // bisector pairs only with another vertical one, compared by midpoint x with m set to 0.
    for (std::size_t r = 0; r < eqs.size(); ++r) {
        if (!eqs[r].line) continue;
        for (std::size_t s = r + 1; s < eqs.size(); ++s) {
            if (!eqs[s].line || eqs[s].vertical != eqs[r].vertical) continue;
            if (MathUtils::SameWithin(eqs[r].m, eqs[s].m, aTol) && MathUtils::SameWithin(eqs[r].c, eqs[s].c, aTol)) {
                aLineIndex1 = static_cast<int>(r);
                aLineIndex2 = static_cast<int>(s);
                return true;
            }
        }
    }
    return false;
}

bool TBoardOutlineObjectList::StartOfArcTest(int aIndex, double aArcCenterTol) const
{
    // Requires aIndex + 2 < Count - 1, which means three elements from aIndex plus at least one
    // after them. With Count 5, aIndex can be at most 1. The test passes when consecutive pairs
    // have bisectors meeting at one point, as three chords of one circle do.
    if (!(aIndex + 2 < Count() - 1)) return false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    if (!CalcInterSectionOfBiSectors(aIndex, aIndex + 1, x1, y1)) return false;
    if (!CalcInterSectionOfBiSectors(aIndex + 1, aIndex + 2, x2, y2)) return false;
    return PointsEqual(x1, y1, x2, y2, aArcCenterTol);
}

// ---------------------------------------------------------------- line geometry by index

bool TBoardOutlineObjectList::CalcInterSectionLinesByIndex(int index1, int index2, double& x, double& y) const
{
    const TOutlineObject& a = *GetRecord(index1);
    const TOutlineObject& b = *GetRecord(index2);
    if (a.Element != etLine || b.Element != etLine) return false;
    double m1 = 0.0, c1 = 0.0, m2 = 0.0, c2 = 0.0;
    const bool e1 = a.CalcEquationOfLine(m1, c1);
    const bool e2 = b.CalcEquationOfLine(m2, c2);
    // CalcEquationOfLine reports false for a vertical line. The vertical line's X1 then gives the
    // point on the other line, and a non-finite y rejects the result.
    if (!e1 && !e2) return false;  // two vertical lines
    // A vertical line has no equation: its x gives the point on the other line.
    if (!e1 || !e2) {
        const double vx = e1 ? b.X1 : a.X1;
        const double vy = e1 ? m1 * vx + c1 : m2 * vx + c2;
        if (!std::isfinite(vy)) return false;
        x = vx;
        y = vy;
        return true;
    }
    return MathUtils::CalcIntersectionPointOfLines(m1, c1, m2, c2, x, y);
}

double TBoardOutlineObjectList::CalcAngleBetweenLinesByIndex(int index1, int index2) const
{
    const TOutlineObject& a = *GetRecord(index1);
    const TOutlineObject& b = *GetRecord(index2);
    if (a.Element != etLine || b.Element != etLine) return 0.0;
    TBoardOutlineObjectList work;
    work.AddFromRecord(a);
    work.AddFromRecord(b);
    const double angle = std::atan(work[0]->CalcGradient()) * RadToDeg;
    work.RotateAroundPoint(90.0 - angle, work[0]->X1, work[0]->Y1);
    double m1 = 0.0, c1 = 0.0, m2 = 0.0, c2 = 0.0;
    work[0]->CalcEquationOfBisector(m1, c1);
    work[1]->CalcEquationOfBisector(m2, c2);
    return std::fabs(GradientAngle(m2) - GradientAngle(m1)) * RadToDeg;
}

bool TBoardOutlineObjectList::CalcInterSectionOfBiSectors(int index1, int index2, double& x, double& y) const
{
    const TOutlineObject& a = *GetRecord(index1);
    const TOutlineObject& b = *GetRecord(index2);
    if (a.Element != etLine || b.Element != etLine) return false;
    double m1 = 0.0, c1 = 0.0, m2 = 0.0, c2 = 0.0;
    a.CalcEquationOfBisector(m1, c1);
    b.CalcEquationOfBisector(m2, c2);
    const bool v1 = IsVerticalElementGradient(m1), v2 = IsVerticalElementGradient(m2);
    // Bisectors whose gradients agree within 1e-4, or are both vertical, count as parallel. When
    // exactly one is vertical, its x comes from that line's midpoint.
    if (SameWithinExtended(m1, m2, 1e-4L) || (v1 && v2)) return false;
    if (!v1 && !v2) return MathUtils::CalcIntersectionPointOfLines(m1, c1, m2, c2, x, y);
    double mx = 0.0, my = 0.0;
    if (v1) {
        a.CalcCenterPointOfLine(mx, my);
        x = mx;
        y = m2 * x + c2;
    } else {
        b.CalcCenterPointOfLine(mx, my);
        x = mx;
        y = m1 * x + c1;
    }
    return true;
}
