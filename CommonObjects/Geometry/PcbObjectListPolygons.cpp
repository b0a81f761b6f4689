// Conversion of single elements into closed polygon outlines (lines, arcs,
// circles and pads), and the stroking of arcs and circles into lines.

#include "PcbObjectList.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double DegToRad = MathUtils::Pi / 180.0;
// More chords than this for one element is a fault of its angles or sweep.
constexpr double MaxChords = 1.0e6;

TOutlineObjectPtr MakeArc(double x1, double y1, double x2, double y2, double cx, double cy, double r, double sa,
                          double ea)
{
    return TOutlineObject::Create(etArc, x1, y1, x2, y2, cx, cy, r, sa, ea, false);
}

// The point at angle a (degrees) on the circle of radius r about (cx, cy).
void CirclePoint(double cx, double cy, double r, double a, double& x, double& y)
{
    x = cx + r * std::cos(a * DegToRad);
    y = cy + r * std::sin(a * DegToRad);
}

}  // namespace

// Returns the index in List of the new list of chords, or -1 with List untouched. The element
// itself is changed: it is reversed when IsCW and turned about its centre by -StartAngle, so the
// chords are built from angle 0 up to EndAngle. The later -1 check comes after that turn, which is
// why ArcObjectToLines strokes a copy. The chords are turned back by StartAngle about the saved
// centre. Each chord takes the element's layer and width.
int TOutlineObject::ArcObjectToListInObjectList(double aTol, double aSweepAngle, TOutlineListList& List)
{
    // Written as !(sweep > 0) so that a NaN sweep is also rejected, before anything is modified.
    if (!(aSweepAngle > 0.0) || !std::isfinite(aSweepAngle)) return -1;
    auto lines = TBoardOutlineObjectList::Create();
    lines->ListNetName = NetName;
    if (IsCW) ReversePointsWithTolerance(aTol);
    const double cx = xc, cy = yc, start = StartAngle;
    RotateObjectWithTolerance(cx, cy, -start, aTol);
    // Caps the chord count at MaxChords, so a tiny sweep or a huge EndAngle cannot run the loop
    // for ever.
    if (!std::isfinite(EndAngle) || EndAngle / aSweepAngle > MaxChords) return -1;

    int b = 0;
    double px = 0.0, py = 0.0;
    CirclePoint(xc, yc, Rad, 0.0, px, py);
    // Full steps are taken only while they end strictly short of EndAngle, so the closing chord
    // never has zero length. With EndAngle 100 and sweep 30 the chords span 0-30, 30-60 and 60-90,
    // then 90 to the end. With EndAngle 90 they span 0-30 and 30-60, then 60-90.
    while ((b + 1) * aSweepAngle < EndAngle) {
        double qx = 0.0, qy = 0.0;
        CirclePoint(xc, yc, Rad, (b + 1) * aSweepAngle, qx, qy);
        lines->AddLine(px, py, qx, qy);
        px = qx;
        py = qy;
        ++b;
    }
    double ex = X2, ey = Y2;
    // An arc ends exactly on its stored end point. Any other kind ends at the point computed at
    // EndAngle, which for a full 0-360 turn is the start point again.
    if (Element != etArc) CirclePoint(xc, yc, Rad, EndAngle, ex, ey);
    lines->AddLine(px, py, ex, ey);

    lines->RotateAroundPointWithTolerance(start, cx, cy, aTol);
    for (const auto& e : lines->Items()) {
        e->LayerName = LayerName;
        e->WidthOrHeight = WidthOrHeight;
    }
    List.push_back(lines);
    return static_cast<int>(List.size()) - 1;
}

// When the width is zero, an empty list carrying a comment is appended and false is returned.
// Otherwise this line is turned about its end 1 until it lies along x. It is outlined as a
// rectangle capped at each end by three points at 45-degree steps on a half circle of radius
// width/2, giving ten sides. The outline is turned back, and CreateShapes appends it to List at
// twice the tolerance. If that fails, the raw outline is appended with a comment.
bool TOutlineObject::LineToPolygonSimple(double aTol, TOutlineListList& List)
{
    if (WidthOrHeight == 0.0) {
        auto empty = TBoardOutlineObjectList::Create();
        empty->ListComment = "Zero width line cannot be expanded";
        List.push_back(empty);
        return false;
    }
    auto outline = TBoardOutlineObjectList::Create();
    outline->ListName = LayerName + "_Line_with_Error";
    outline->ListNetName = NetName;

    // A vertical line turns by a right angle exactly (its gradient stands for it).
    const double m = CalcGradient();
    const double a = (std::fabs(m) == 999999.0) ? std::copysign(90.0, m) : std::atan(m) / DegToRad;
    RotateObject(X1, Y1, -a);
    // After the turn both ends share one y, so Y1 serves for the whole line.
    const double y = Y1;
    const double xl = std::min(X1, X2), xh = std::max(X1, X2);
    const double c = WidthOrHeight / 2.0;
    // For width 2, c = 1 and p = q ≈ 0.707, so the cap corners sit at 45 degrees on a circle of
    // radius 1 about each end.
    const double p = c * std::cos(45.0 * DegToRad), q = c * std::sin(45.0 * DegToRad);
    const double pts[][2] = {{xl, y + c}, {xh, y + c}, {xh + p, y + q}, {xh + c, y}, {xh + p, y - q},
                             {xh, y - c}, {xl, y - c}, {xl - p, y - q}, {xl - c, y}, {xl - p, y + q}};
    constexpr int n = sizeof pts / sizeof pts[0];
    for (int i = 0; i < n; ++i) outline->AddLine(pts[i][0], pts[i][1], pts[(i + 1) % n][0], pts[(i + 1) % n][1]);

    outline->RotateAroundPoint(a, X1, Y1);
    outline->ListNetName = NetName;
    const bool ok = outline->CreateShapes(2.0 * aTol, 2.0 * aTol, List);
    if (!ok) {
        outline->ListComment = "Line expand failed";
        List.push_back(outline);
    }
    return ok;
}

// A zero width adds nothing and returns false. When half the width reaches the radius, the inner
// edge would cross the centre, so the arc becomes a sector instead. Otherwise the arc is stroked
// at 30 degrees and every chord is expanded as a wide line into List. That path returns true even
// when stroking or a chord's expansion fails.
bool TOutlineObject::ArcToPolygon(double aTol, TOutlineListList& List)
{
    if (WidthOrHeight == 0.0) return false;
    if (WidthOrHeight / 2.0 >= Rad) {
        TBoardOutlineObjectList sector;
        const int k = sector.AddFromRecord(*this);
        // rim refers to the copy held in sector, so widening it leaves this element unchanged.
        TOutlineObject& rim = *sector[k];
        rim.Rad = Rad + WidthOrHeight / 2.0;
        // Recomputes the rim's end points from its angles at the new outer radius, so the two
        // radii drawn next meet them.
        rim.CalculateArcEndPointsUsingAngles();
        sector.AddLine(xc, yc, rim.X1, rim.Y1);
        sector.AddLine(xc, yc, rim.X2, rim.Y2);
        sector.StrokeArcsWithSweepAngle(aTol, 30.0);
        sector.ListName = NetName;
        auto ordered = TBoardOutlineObjectList::Create();
        // Orders the rim chords and the two radii into one loop. On failure, the pieces are kept
        // in the result for inspection.
        const bool ok = ordered->MakeListWithTolerance(sector, aTol, aTol);
        if (!ok) {
            ordered->AddDataFromList(sector);  // what the ordering left behind
            ordered->ListComment = "Arc expand failed";
        }
        List.push_back(ordered);
        return ok;
    }
    TOutlineListList stroked;
    // Strokes the arc into chords, which are then expanded one by one.
    if (ArcObjectToListInObjectList(aTol, 30.0, stroked) < 0) return true;
    for (const auto& e : stroked.front()->Items())
        if (e->Element == etLine) e->LineToPolygonSimple(aTol, List);
    return true;
}

bool TOutlineObject::CircleToPolygon(double aTol, TOutlineListList& List)
{
    // Strokes the element with its StartAngle and EndAngle as they stand. StrokeArcsWithSweepAngle
    // sets them to 0 and 360 first, but this does not. The width is ignored, and true is returned
    // even if stroking adds nothing.
    ArcObjectToListInObjectList(aTol, 30.0, List);
    return true;
}

bool TOutlineObject::CircularPadToPolygon(double aTol, TOutlineListList& List)
{
    if (ArcObjectToListInObjectList(aTol, 30.0, List) < 0) return false;
    // A result of 0 or more means a list was just pushed, so back() is that list.
    List.back()->ListName = "Circlular_Pad_With_Error";
    return true;
}

bool TOutlineObject::RectangularPadToPolygon(double, TOutlineListList& List)
{
    auto pad = TBoardOutlineObjectList::Create();
    // WidthOrHeight holds the full x size and Rad the full y size. Tolerance is unused and
    // rotation is 0.
    const double w = WidthOrHeight / 2.0, h = Rad / 2.0;
    pad->AddRectangleAsLines(xc - w, yc - h, xc + w, yc + h, 0.0);
    List.push_back(pad);
    return true;
}

bool TOutlineObject::OvalPadToPolygon(double aTol, TOutlineListList& List)
{
    auto pad = TBoardOutlineObjectList::Create();
    // Rad is the height and WidthOrHeight the width. For width 10 and height 4: r = 2 and b = 3.
    // The straight edges run between xc-3 and xc+3 at yc±2, and the half circles are centred at
    // xc∓3. The loop goes top edge leftwards, left arc down, bottom edge rightwards, right arc up.
    // When width equals height, b is 0 and the straight edges have zero length.
    if (Rad <= WidthOrHeight) {
        // The straight part lies along x, the half circles at its left and right.
        const double r = Rad / 2.0;
        const double b = WidthOrHeight / 2.0 - Rad / 2.0;
        pad->AddLine(xc + b, yc + r, xc - b, yc + r);
        pad->Add(MakeArc(xc - b, yc + r, xc - b, yc - r, xc - b, yc, r, 90.0, 270.0));
        pad->AddLine(xc - b, yc - r, xc + b, yc - r);
        pad->Add(MakeArc(xc + b, yc - r, xc + b, yc + r, xc + b, yc, r, 270.0, 90.0));
    } else {
        // Taller than wide: the straight part lies along y, the half circles
        // at its bottom and top.
        const double r = WidthOrHeight / 2.0;
        const double b = Rad / 2.0 - WidthOrHeight / 2.0;
        pad->AddLine(xc - r, yc + b, xc - r, yc - b);
        pad->Add(MakeArc(xc - r, yc - b, xc + r, yc - b, xc, yc - b, r, 180.0, 0.0));
        pad->AddLine(xc + r, yc - b, xc + r, yc + b);
        pad->Add(MakeArc(xc + r, yc + b, xc - r, yc + b, xc, yc + b, r, 0.0, 180.0));
    }
    pad->ListName = "Oval_Pad_With_Error";
    // The half circles become chords every 10 degrees.
    pad->StrokeArcsWithSweepAngle(aTol, 10.0);
    List.push_back(pad);
    return true;
}

bool TOutlineObject::RoundedRectanglePadToPolygon(double aTol, TOutlineListList& List)
{
    // EndAngle moves every edge outward by e, and TextHeight + e is the corner radius. dx and dy
    // are the half lengths of the straight edges. With w = 5, h = 3, TextHeight 1 and e = 0: R =
    // 1, dx = 4 and dy = 2. The top edge runs from (xc+4, yc+3) to (xc-4, yc+3), and the first
    // corner arc is centred at (xc-4, yc+2).
    const double w = WidthOrHeight / 2.0, h = Rad / 2.0, e = EndAngle;
    const double R = TextHeight + e;
    const double dx = w - std::fabs(R), dy = h - std::fabs(R);
    auto pad = TBoardOutlineObjectList::Create();
    pad->AddLine(xc + dx, yc + h + e, xc - dx, yc + h + e);
    pad->Add(MakeArc(xc - dx, yc + h + e, xc - w - e, yc + dy, xc - dx, yc + dy, R, 90.0, 180.0));
    pad->AddLine(xc - w - e, yc + dy, xc - w - e, yc - dy);
    pad->Add(MakeArc(xc - w - e, yc - dy, xc - dx, yc - h - e, xc - dx, yc - dy, R, 180.0, 270.0));
    pad->AddLine(xc - dx, yc - h - e, xc + dx, yc - h - e);
    pad->Add(MakeArc(xc + dx, yc - h - e, xc + w + e, yc - dy, xc + dx, yc - dy, R, 270.0, 0.0));
    pad->AddLine(xc + w + e, yc - dy, xc + w + e, yc + dy);
    pad->Add(MakeArc(xc + w + e, yc + dy, xc + dx, yc + h + e, xc + dx, yc + dy, R, 0.0, 90.0));
    pad->ListName = "RoundedRectangle_Pad_With_Error";
    // Each quarter-circle corner spans 90 degrees, so a 45-degree sweep gives two chords per
    // corner.
    pad->StrokeArcsWithSweepAngle(aTol, 45.0);
    List.push_back(pad);
    return true;
}

bool TOutlineObject::ChampheredRectanglePadToPolygon(double, TOutlineListList& List)
{
    const double w = WidthOrHeight / 2.0, h = Rad / 2.0, e = EndAngle;
    // The magnitude of TextHeight is the chamfer size and EndAngle the outward growth; tolerance
    // is unused. With w = 5, h = 3 and chamfer 1, the top edge runs from (xc+4, yc+3) to (xc-4,
    // yc+3), then a chamfer goes to (xc-5, yc+2).
    const double t = std::fabs(TextHeight);
    const double dx = w - t, dy = h - t;
    const double pts[][2] = {{xc + dx, yc + h + e}, {xc - dx, yc + h + e}, {xc - w - e, yc + dy},
                             {xc - w - e, yc - dy}, {xc - dx, yc - h - e}, {xc + dx, yc - h - e},
                             {xc + w + e, yc - dy}, {xc + w + e, yc + dy}};
    auto pad = TBoardOutlineObjectList::Create();
    // Eight corners closed with modulo, running counterclockwise from the top right.
    for (int i = 0; i < 8; ++i) pad->AddLine(pts[i][0], pts[i][1], pts[(i + 1) % 8][0], pts[(i + 1) % 8][1]);
    pad->ListName = "ChampheredRectangle_Pad_With_Error";
    List.push_back(pad);
    return true;
}

bool TOutlineObject::ElementToPolygon(double aTol, TOutlineListList& List)
{
    // Text adds nothing and counts as success. Any kind not listed, holes included, returns false
    // and adds nothing.
    switch (Element) {
    case etLine: return LineToPolygonSimple(aTol, List);
    case etArc: return ArcToPolygon(aTol, List);
    case etCircle: return CircleToPolygon(aTol, List);
    case etOval: return OvalPadToPolygon(aTol, List);
    case etCircularPad: return CircularPadToPolygon(aTol, List);
    case etRectangularPad: return RectangularPadToPolygon(aTol, List);
    case etRoundedRectangle: return RoundedRectanglePadToPolygon(aTol, List);
    case etChampheredRectangle: return ChampheredRectanglePadToPolygon(aTol, List);
    case etText: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- list stroking

void TBoardOutlineObjectList::ArcObjectToLines(int aIndex, double aTol, double aSweepAngle,
                                               TBoardOutlineObjectList& List)
{
    // A copy is stroked: stroking turns and may reverse the element it works on.
    TOutlineObject copy(*GetRecord(aIndex));
    // Receives the single list of chords that a successful stroke appends.
    TOutlineListList stroked;
    // A sweep that cannot stroke (not positive, not finite) keeps the element.
    if (copy.ArcObjectToListInObjectList(aTol, aSweepAngle, stroked) < 0) {
        // The list's own record is kept, not the copy, which may already be turned by then.
        List.AddFromRecord(*GetRecord(aIndex));
        return;
    }
    // Chords are appended in stroke order in place of the one element.
    List.AddDataFromList(*stroked.front());
}

void TBoardOutlineObjectList::StrokeArcsWithSweepAngle(double aTol, double aSweepAngle)
{
    // The rebuilt list starts with this list's properties. Element order is kept, each arc, circle
    // or hole being replaced in place by its chords.
    TBoardOutlineObjectList work;
    work.AddListProperties(*this);
    for (int i = 0; i < Count(); ++i) {
        TOutlineObject& e = *FItems[static_cast<std::size_t>(i)];
        if (e.Element == etCircle || e.Element == etHole) {
            // Circles and holes are set to a full turn in the list itself before copying, so that
            // the whole circle is stroked.
            e.StartAngle = 0.0;
            e.EndAngle = 360.0;
        }
        if (e.Element == etArc || e.Element == etCircle || e.Element == etHole)
            ArcObjectToLines(i, aTol, aSweepAngle, work);
        else
            work.AddFromRecord(e);
    }
    // The old elements are dropped only after all strokes are done.
    FItems.clear();
    AddDataFromList(work);
}

// ---------------------------------------------------------------- rectangles

void TBoardOutlineObjectList::AddRectangleAsLines(double xl, double yl, double xh, double yh, double RotInDegrees)
{
    // With xl < xh and yl < yh the four sides run counterclockwise. They are turned about the
    // rectangle's centre and appended after any existing items.
    TBoardOutlineObjectList work;
    work.AddLine(xl, yl, xh, yl);
    work.AddLine(xh, yl, xh, yh);
    work.AddLine(xh, yh, xl, yh);
    work.AddLine(xl, yh, xl, yl);
    work.RotateAroundPoint(RotInDegrees, (xl + xh) / 2.0, (yl + yh) / 2.0);
    AddDataFromList(work);
}
