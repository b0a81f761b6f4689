// TBoardOutlineObjectList: pad and outline shapes of ECAD tools drawn as lines
// and arcs: rectangles, rounded and chamfered rectangles, octagons, ovals,
// slots and round thermal reliefs; bounding rectangle and centroid.

#include "PcbObjectList.h"

#include "Services.h"

#include <algorithm>
#include <cmath>

namespace {

// An arc about (cx, cy) of radius r from angle a to angle b, counter-clockwise.
void AddArcByAngles(TBoardOutlineObjectList& l, double cx, double cy, double r, double a, double b)
{
    // The ends are passed as zero; only the centre, radius and the two angles are given.
    l.AddArc(0, 0, 0, 0, cx, cy, r, a, b);
}

// An arc with the given ends, centre and radius and the given angles.
void AddArcWithEnds(TBoardOutlineObjectList& l, double x1, double y1, double x2, double y2, double cx, double cy,
                    double r, double a, double b)
{
    l.Add(TOutlineObject::Create(etArc, x1, y1, x2, y2, cx, cy, r, a, b, false));
}

// Lines through the points in order and back to the first.
void AddClosedPolyline(TBoardOutlineObjectList& l, const double (*pts)[2], int n)
{
    // The last line runs from point n - 1 back to point 0. With n of zero, nothing is added.
    for (int i = 0; i < n; ++i) l.AddLine(pts[i][0], pts[i][1], pts[(i + 1) % n][0], pts[(i + 1) % n][1]);
}

}  // namespace

void TBoardOutlineObjectList::GetBoundingRectangle(double& xl, double& yl, double& xh, double& yh) const
{
    // An empty list leaves the outputs as the caller passed them.
    if (FItems.empty()) return;
    // The starting bounds are the limits of the 32-bit int range, so any real coordinate replaces
    // them.
    xl = yl = 2147483647.0;
    xh = yh = -2147483647.0;
    const auto take = [&](double x, double y) {
        xl = std::min(xl, x);
        yl = std::min(yl, y);
        xh = std::max(xh, x);
        yh = std::max(yh, y);
    };
    for (const auto& e : FItems) {
        switch (e->Element) {
        case etLine:
        case etArc:
            // Lines and arcs contribute only their ends. The bulge of an arc that passes beyond
            // its ends is not counted.
            take(e->X1, e->Y1);
            take(e->X2, e->Y2);
            break;
        case etCircle:
        case etCircularPad:
        case etHole:
            // Their ends are not always their corners (holes and pads keep
            // them at 0).
            take(e->xc - e->Rad, e->yc - e->Rad);
            take(e->xc + e->Rad, e->yc + e->Rad);
            break;
        case etText: take(e->xc, e->yc); break;
        // Other kinds, such as rectangles, count X1, Y1 only as the low corner and X2, Y2 only as
        // the high corner.
        default:
            xl = std::min(xl, e->X1);
            yl = std::min(yl, e->Y1);
            xh = std::max(xh, e->X2);
            yh = std::max(yh, e->Y2);
            break;
        }
    }
}

void TBoardOutlineObjectList::GetCentroid(double& xc, double& yc) const
{
    xc = yc = 0.0;
    if (FItems.empty()) return;
    // A lone circle reports its own centre. Any other list reports the middle of its bounding
    // rectangle, not an area centroid; for example, x from 0 to 10 and y from 0 to 4 give (5, 2).
    if (Count() == 1 && FItems[0]->Element == etCircle) {
        xc = FItems[0]->xc;
        yc = FItems[0]->yc;
        return;
    }
    double xl = 0.0, yl = 0.0, xh = 0.0, yh = 0.0;
    GetBoundingRectangle(xl, yl, xh, yh);
    xc = (xl + xh) / 2.0;
    yc = (yl + yh) / 2.0;
}

void TBoardOutlineObjectList::AddBoundingRectangle(double xl, double yl, double xh, double yh)
{
    // The rectangle is kept as one etRectangle element with a rotation of 0, not as four lines.
    Add(TOutlineObject::Create(etRectangle, xl, yl, xh, yh, 0, 0, 0, 0, 0, false));
}

void TBoardOutlineObjectList::OutlineFromLists(const TOutlineListList& aLists)
{
    double xl = 2147483647.0, yl = 2147483647.0, xh = -2147483647.0, yh = -2147483647.0;
    bool any = false;
    for (const auto& l : aLists) {
        // Null or empty lists are skipped. The result is the union of the other lists' bounding
        // rectangles.
        if (!l || l->Empty()) continue;
        any = true;
        double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
        l->GetBoundingRectangle(a, b, c, d);
        xl = std::min(xl, a);
        yl = std::min(yl, b);
        xh = std::max(xh, c);
        yh = std::max(yh, d);
    }
    // Without an element there is nothing to surround.
    if (any) AddRectangleAsLines(xl, yl, xh, yh, 0.0);
}

void TBoardOutlineObjectList::ConvertRectanglesToLines()
{
    TBoardOutlineObjectList work;
    for (const auto& e : FItems) {
        if (e->Element == etRectangle)
            work.AddRectangleAsLines(e->X1, e->Y1, e->X2, e->Y2, e->StartAngle);
        else
            work.AddFromRecord(*e);
    }
    // The list keeps its own properties.
    FItems.clear();
    AddDataFromList(work);
}

void TBoardOutlineObjectList::AddRoundedRectangle(double x, double y, double Xsize, double Ysize, double AngleInDegrees,
                                                  double CornerRadiusPercent, bool aTop)
{
    if (Xsize == 0.0 || Ysize == 0.0) return;
    double angle = AngleInDegrees;
    // The shape is always built with x as its longer side. A taller pad is turned by 90 degrees
    // extra instead.
    if (Xsize < Ysize) {
        std::swap(Xsize, Ysize);
        angle += 90.0;
    }
    // The radius is a percentage of half the short side. For example, a 10 by 4 pad at 50% gives r
    // = 1, u = 4 and v = 1; at 100% the ends become half circles and v = 0.
    const double r = (Ysize / 2.0) * CornerRadiusPercent / 100.0;
    const double hw = Xsize / 2.0, hh = Ysize / 2.0, u = hw - r, v = hh - r;
    TBoardOutlineObjectList work;
    if (r != 0.0) {
        // The outline runs counter-clockwise from the right side, with a corner arc after each
        // side.
        work.AddLine(x + hw, y - v, x + hw, y + v);
        AddArcByAngles(work, x + u, y + v, r, 0.0, 90.0);
        work.AddLine(x + u, y + hh, x - u, y + hh);
        AddArcByAngles(work, x - u, y + v, r, 90.0, 180.0);
        work.AddLine(x - hw, y - v, x - hw, y + v);
        AddArcByAngles(work, x - u, y - v, r, 180.0, 270.0);
        work.AddLine(x - u, y - hh, x + u, y - hh);
        AddArcByAngles(work, x + u, y - v, r, 270.0, 0.0);
        // The top side is rotated about the centre. The bottom side goes through
        // TransformFromBottomForAltiumAscii with the angle negated.
        if (aTop)
            work.RotateAroundPoint(angle, x, y);
        else
            work.TransformFromBottomForAltiumAscii(-angle, x, y);
    } else {
        // With no rounding, a plain rectangle of lines is rotated by the same angle.
        work.AddRectangleAsLines(x + hw, y + hh, x - hw, y - hh, angle);
    }
    AddDataFromList(work);
}

void TBoardOutlineObjectList::AddOctagon(double x, double y, double Xsize, double Ysize, double AngleInDegrees)
{
    if (Xsize == 0.0 || Ysize == 0.0) return;
    // c and d are the half-extents along x and y; the corners are cut at a.
    const double a = Ysize / 4.0, c = Xsize / 2.0, d = Ysize / 2.0;
    // For example, an 8 by 4 octagon at the origin has a = 1, c = 4 and d = 2. Its points run
    // counter-clockwise from (4, -1) through (4, 1) and (1, 2) to (1, -2).
    const double pts[][2] = {{x + c, y - a}, {x + c, y + a}, {x + a, y + d}, {x - a, y + d},
                             {x - c, y + a}, {x - c, y - a}, {x - a, y - d}, {x + a, y - d}};
    TBoardOutlineObjectList work;
    AddClosedPolyline(work, pts, 8);
    work.RotateAroundPoint(AngleInDegrees, x, y);
    AddDataFromList(work);
}

void TBoardOutlineObjectList::AddPadsPadShape(double aX, double aY, double aWidth, double aLength, double aCornerRadius)
{
    // A radius of 0 adds nothing at all. A positive radius rounds the corners with arcs, and a
    // negative one cuts them with chamfer lines of size |radius|.
    if (aCornerRadius == 0.0) return;
    const double hl = aLength / 2.0, hw = aWidth / 2.0, a = std::fabs(aCornerRadius);
    const double u = hl - a, v = hw - a;
    const auto corner = [&](double x1, double y1, double x2, double y2, double cx, double cy, double sa, double ea) {
        if (aCornerRadius > 0.0)
            AddArcWithEnds(*this, x1, y1, x2, y2, cx, cy, aCornerRadius, sa, ea);
        else
            AddLine(x1, y1, x2, y2);
    };
    // The length runs along x and the width along y. The outline starts on the top edge, runs
    // counter-clockwise and is not rotated. For example, length 10, width 6 and radius -1 give u =
    // 4, v = 2 and a chamfer from (-4, 3) to (-5, 2).
    AddLine(aX + u, aY + hw, aX - u, aY + hw);
    corner(aX - u, aY + hw, aX - hl, aY + v, aX - u, aY + v, 90.0, 180.0);
    AddLine(aX - hl, aY + v, aX - hl, aY - v);
    corner(aX - hl, aY - v, aX - u, aY - hw, aX - u, aY - v, 180.0, 270.0);
    AddLine(aX - u, aY - hw, aX + u, aY - hw);
    corner(aX + u, aY - hw, aX + hl, aY - v, aX + u, aY - v, 270.0, 0.0);
    AddLine(aX + hl, aY - v, aX + hl, aY + v);
    corner(aX + hl, aY + v, aX + u, aY + hw, aX + u, aY + v, 0.0, 90.0);
}

void TBoardOutlineObjectList::AddPadsOvalShape(double aX, double aY, double aWidth, double aLength)
{
    // aWidth is the full width: the ends are half circles of radius aWidth / 2.
    const double w = aWidth / 2.0;
    // aLength is the full length including both caps. For example, width 4 and length 10 give w =
    // 2 and b = 3: the sides run from x = -3 to 3 and the caps reach ±5.
    const double b = aLength / 2.0 - w;
    AddLine(aX + b, aY + w, aX - b, aY + w);
    AddArcWithEnds(*this, aX - b, aY + w, aX - b, aY - w, aX - b, aY, w, 90.0, 270.0);
    AddLine(aX - b, aY - w, aX + b, aY - w);
    AddArcWithEnds(*this, aX + b, aY - w, aX + b, aY + w, aX + b, aY, w, 270.0, 90.0);
}

void TBoardOutlineObjectList::AddPadsRoundThermalShape(double aXC, double aYC, int aSpokeOri, double aPadSize,
                                                       double aOutsize, double aSpokeWidth, int aSpokeNum)
{
    // Only two or four spokes are drawn; any other count shows a message and adds nothing.
    if (aSpokeNum != 2 && aSpokeNum != 4) {
        sys::ShowMessage("Thermal Pad configuration not supported");
        return;
    }
    const double w = aSpokeWidth / 2.0, P = aPadSize, O = aOutsize;
    // One closed segment of the ring between the spoke along +x (edge y = w)
    // and the next spoke (along -x for two spokes, along +y for four).
    const double pIn = std::sqrt(std::max(P * P - w * w, 0.0));
    const double pOut = std::sqrt(std::max(O * O - w * w, 0.0));
    double inX = -pIn, inY = w, outX = -pOut, outY = w;
    if (aSpokeNum == 4) {
        inX = w;
        inY = pIn;
        outX = w;
        outY = pOut;
    }
    TBoardOutlineObjectList segment;
    // Each segment is closed by two arcs about the origin and two lines along the spoke edges.
    segment.AddArc(pIn, w, inX, inY, 0, 0, P, 0, 0);
    segment.AddArc(pOut, w, outX, outY, 0, 0, O, 0, 0);
    segment.AddLine(pIn, w, pOut, w);
    segment.AddLine(inX, inY, outX, outY);

    TBoardOutlineObjectList relief;
    relief.AddDataFromList(segment);
    const int copies = (aSpokeNum == 2) ? 1 : 3;
    const double step = (aSpokeNum == 2) ? 180.0 : 90.0;
    for (int i = 0; i < copies; ++i) {
        // The segment is turned in place, so each copy lies one step further round. Two spokes
        // give two segments, and four spokes give four segments at 90 degrees apart.
        segment.RotateAroundPoint(step, 0.0, 0.0);
        relief.AddDataFromList(segment);
    }
    // The whole relief is turned about the origin before it is moved, so the spoke orientation
    // turns it about the pad centre.
    relief.RotateAroundPoint(-static_cast<double>(aSpokeOri), 0.0, 0.0);
    relief.AddOffsetToList(aXC, aYC);
    AddDataFromList(relief);
}

void TBoardOutlineObjectList::CreateOvalShape(double x, double y, double Xsize, double Ysize, double aRot, bool)
{
    // Xsize is the distance between the cap centres and Ysize is the diameter. The final flag is
    // not used.
    const double r = Ysize / 2.0, xl = x - Xsize / 2.0, xr = x + Xsize / 2.0;
    TBoardOutlineObjectList work;
    work.AddLine(xr, y + r, xl, y + r);
    AddArcByAngles(work, xl, y, r, 90.0, 270.0);
    work.AddLine(xl, y - r, xr, y - r);
    AddArcByAngles(work, xr, y, r, 270.0, 90.0);
    work.RotateAroundPoint(aRot, x, y);
    AddDataFromList(work);
}

void TBoardOutlineObjectList::AddAltiumOvalShape(double x, double y, double Xsize, double Ysize, double aRot, bool aTop)
{
    if (Xsize == 0.0 || Ysize == 0.0) return;
    TBoardOutlineObjectList work;
    // The straight part is the long size minus the short one. For example, 10 by 4 gives caps
    // about x ± 3 with radius 2. Equal sizes take the second branch: a circle of two half arcs
    // joined by zero-length lines.
    if (Xsize > Ysize)
        work.CreateOvalShape(x, y, Xsize - Ysize, Ysize, 0.0, aTop);
    else
        work.CreateOvalShape(x, y, Ysize - Xsize, Xsize, 90.0, aTop);
    // The list's Top member picks the transform; aTop is passed only to CreateOvalShape.
    if (Top)
        work.RotateAroundPoint(-aRot, x, y);
    else
        work.TransformFromBottomForAltiumAscii(-aRot, x, y);
    AddDataFromList(work);
}

void TBoardOutlineObjectList::AddOvalShape(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y,
                                           double p4x, double p4y, double p5x, double p5y, double p6x, double p6y,
                                           double aTol)
{
    // The first half circle runs about p6 from p1 to p5, and the second runs about p3 from p4 to
    // p2. Each ends 180 degrees after the angle of its start point.
    const double a1 = TOutlineObject::CalculateAngle(p1x, p1y, p6x, p6y, aTol);
    const double r1 = MathUtils::VectMag(p1x, p1y, p6x, p6y);
    AddArcWithEnds(*this, p1x, p1y, p5x, p5y, p6x, p6y, r1, a1, a1 + 180.0);
    AddLine(p5x, p5y, p4x, p4y);
    const double a2 = TOutlineObject::CalculateAngle(p4x, p4y, p3x, p3y, aTol);
    const double r2 = MathUtils::VectMag(p4x, p4y, p3x, p3y);
    AddArcWithEnds(*this, p4x, p4y, p2x, p2y, p3x, p3y, r2, a2, a2 + 180.0);
    AddLine(p2x, p2y, p1x, p1y);
}

void TBoardOutlineObjectList::AddSlotsFromListAsShapes(const TBoardOutlineObjectList& List)
{
    double a = 0.0;
    const int n = List.Count();
    for (int i = 0; i < n; ++i) {
        const TOutlineObject& slot = *List[i];
        // Only etSlot elements are drawn; all other elements are skipped.
        if (slot.Element != etSlot) continue;
        const double r = slot.Rad;
        // WidthOrHeight is the slot's full length, so the straight part is the length minus the
        // diameter. For example, length 10 and Rad 2 give a = 6 and h = 3.
        if (2.0 * r > 0.0) a = slot.WidthOrHeight - 2.0 * r;
        const double xo = slot.xc, yo = slot.yc, h = a / 2.0;
        TBoardOutlineObjectList work;
        work.AddLine(xo + h, yo + r, xo - h, yo + r);
        AddArcWithEnds(work, xo - h, yo + r, xo - h, yo - r, xo - h, yo, r, 0.0, 0.0);
        work.AddLine(xo - h, yo - r, xo + h, yo - r);
        AddArcWithEnds(work, xo + h, yo - r, xo + h, yo + r, xo + h, yo, r, 0.0, 0.0);
        // The slot is turned about its own centre by StartAngle, and only when that angle is not
        // zero.
        if (slot.StartAngle != 0.0) work.RotateAroundPoint(slot.StartAngle, xo, yo);
        AddDataFromList(work);
    }
}
