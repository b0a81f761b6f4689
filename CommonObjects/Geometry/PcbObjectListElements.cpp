// TOutlineObject: construction, copying, arc angles, reversal, scaling,
// mirroring and the hole-size test.

#include "PcbObjectList.h"

#include "Services.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Builds outline elements and keeps an arc's end points, radius and angles consistent with one
// another. The constructor fills in whichever of these an arc is given as zero, and gives a circle
// its bounding corners and a full turn. Angles are derived from an end point about the centre, in
// degrees counter-clockwise from the positive x axis: an axis test first, then an arctangent
// folded by quadrant. Reversal swaps the ends, flips IsCW and recomputes the angles. Scaling and
// mirroring change coordinates in place, and the hole test compares Rad with half a diameter.
constexpr double DegToRad = MathUtils::Pi / 180.0;

// a and b are equal within t; t = 0 stands for a relative margin of 1e-12
// (at least 1e-12).
bool SameWithin(double a, double b, double t)
{
    // The margin is relative to the smaller magnitude: with t = 0, a = b = 1e6 allows 1e-6, while
    // values near zero still get the 1e-12 floor.
    const double e = (t == 0.0) ? std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12) : t;
    return std::fabs(a - b) <= e;
}

// The message of the floating-point fault that produced a non-finite value.
std::string FloatFaultMessage(double value)
{
    return std::isnan(value) ? "Invalid floating point operation" : "Floating point overflow";
}

}  // namespace

// Relies on the enum order, with circle through octagonal pad and hole through sphere as unbroken
// runs; ChainLoops treats such an element as a whole loop by itself.
bool IsSelfClosedElement(TElementType aElement)
{
    return (aElement >= etCircle && aElement <= etOctagonalPad) || (aElement >= etHole && aElement <= etSphere);
}

// For an arc, all-zero end points are computed from the centre, radius and angles, and only after
// that can zero radius and angles come from MathUtils::CalcArcDetails. A circle's given end points
// and angles are always replaced.
TOutlineObject::TOutlineObject(TElementType aElement, double aX1, double aY1, double aX2, double aY2, double aXC,
                               double aYC, double aRad, double aStartAngle, double aEndAngle, bool aIsCw)
    : Element(aElement), X1(aX1), Y1(aY1), X2(aX2), Y2(aY2), xc(aXC), yc(aYC), Rad(aRad), StartAngle(aStartAngle),
      EndAngle(aEndAngle), IsCW(aIsCw)
{
    if (Element == etArc) {
        if (X1 == 0.0 && Y1 == 0.0 && X2 == 0.0 && Y2 == 0.0) CalculateArcEndPointsUsingAngles();
        if (Rad == 0.0 && StartAngle == 0.0 && EndAngle == 0.0)
            MathUtils::CalcArcDetails(xc, yc, X1, Y1, X2, Y2, Rad, StartAngle, EndAngle);
    } else if (Element == etCircle) {
        CalculateCircleData();
        StartAngle = 0.0;
        EndAngle = 360.0;
    }
}

TOutlineObjectPtr TOutlineObject::Create(TElementType aElement, double aX1, double aY1, double aX2, double aY2,
                                         double aXC, double aYC, double aRad, double aStartAngle, double aEndAngle,
                                         bool aIsCw)
{
    return std::make_shared<TOutlineObject>(aElement, aX1, aY1, aX2, aY2, aXC, aYC, aRad, aStartAngle, aEndAngle,
                                            aIsCw);
}

// The geometry goes through the constructor again, so an arc's or circle's fill-ins rerun.
// AddProperties then copies the rest, IsCW included.
TOutlineObjectPtr TOutlineObject::CreateFromRecord(const TOutlineObject& aRec)
{
    auto result = Create(aRec.Element, aRec.X1, aRec.Y1, aRec.X2, aRec.Y2, aRec.xc, aRec.yc, aRec.Rad, aRec.StartAngle,
                         aRec.EndAngle, aRec.IsCW);
    result->AddProperties(aRec);
    return result;
}

// Element, points, Rad and angles are left alone; only attributes and sizes are copied.
void TOutlineObject::AddProperties(const TOutlineObject& aRec)
{
    LoopLabel = aRec.LoopLabel;
    IsCW = aRec.IsCW;
    IsMountingHole = aRec.IsMountingHole;
    IsVia = aRec.IsVia;
    IsKeepout = aRec.IsKeepout;
    KeepoutType = aRec.KeepoutType;
    Comment = aRec.Comment;
    FontName = aRec.FontName;
    LayerName = aRec.LayerName;
    NetName = aRec.NetName;
    IdfHoleType = aRec.IdfHoleType;
    Plated = aRec.Plated;
    WidthOrHeight = aRec.WidthOrHeight;
    HoleSize = aRec.HoleSize;
    TextHeight = aRec.TextHeight;
    IsTtFont = aRec.IsTtFont;
    TextIsBold = aRec.TextIsBold;
    TextIsItalic = aRec.TextIsItalic;
    TextWidthFactor = aRec.TextWidthFactor;
    TextHeightFactor = aRec.TextHeightFactor;
}

void TOutlineObject::AsssignFromObject(const TOutlineObject& aRec) { *this = aRec; }

// Recomputes StartAngle and EndAngle whatever the element, while ReversePointsWithTolerance does
// so only for arcs.
void TOutlineObject::SwapPoints()
{
    std::swap(X1, X2);
    std::swap(Y1, Y2);
    IsCW = !IsCW;
    CalculateArcAnglesUsingEndPoints();
}

void TOutlineObject::ReversePointsWithTolerance(double aTol)
{
    std::swap(X1, X2);
    std::swap(Y1, Y2);
    IsCW = !IsCW;
    if (Element == etArc) CalculateArcAnglesUsingEndPointsWithTolerance(aTol);
}

void TOutlineObject::ReversePoints() { ReversePointsWithTolerance(0.0); }

// Later tests override earlier ones on the boundaries, so the centre itself gives 3. Points on an
// axis are caught by GetAngleOnAxis before this is used.
int TOutlineObject::GetQuadrant(double xp, double yp, double xc, double yc)
{
    int result = 1;
    if (xp >= xc && yp >= yc) result = 1;
    if (xp < xc && yp > yc) result = 2;
    if (xp <= xc && yp <= yc) result = 3;
    if (xp > xc && yp < yc) result = 4;
    return result;
}

// Returns -1 when the point lies on neither axis line through the centre. When all four values are
// within tol of zero, the result is 0. Example: tol 0, (5,0) about (0,0) gives 0.
double TOutlineObject::GetAngleOnAxis(double xp, double yp, double xc, double yc, double tol)
{
    if (SameWithin(xp, 0.0, tol) && SameWithin(yp, 0.0, tol) && SameWithin(xc, 0.0, tol) && SameWithin(yc, 0.0, tol))
        return 0.0;
    if (SameWithin(yp, yc, tol) && xp > xc) return 0.0;
    if (SameWithin(xp, xc, tol) && yp > yc) return 90.0;
    if (SameWithin(yp, yc, tol) && xp < xc) return 180.0;
    if (SameWithin(xp, xc, tol) && yp < yc) return 270.0;
    return -1.0;
}

// Example: (-1,1) about (0,0) gives an arctangent of 45, which quadrant 2 folds to 135.
double TOutlineObject::CalculateAngle(double xp, double yp, double xc, double yc, double tol)
{
    const double onAxis = GetAngleOnAxis(xp, yp, xc, yc, tol);
    if (onAxis != -1.0) return onAxis;
    // The axis test catches every other point with xp equal to xc, so this is reached only at the
    // centre, and it gives -1 rather than dividing by zero.
    if (xp == xc) return -1.0;
    const double t = std::atan(std::fabs(yp - yc) / std::fabs(xp - xc)) / DegToRad;
    switch (GetQuadrant(xp, yp, xc, yc)) {
    case 2: return 180.0 - t;
    case 3: return 180.0 + t;
    case 4: return 360.0 - t;
    default: return t;
    }
}

void TOutlineObject::CalculateArcAnglesUsingEndPointsWithTolerance(double aTol)
{
    StartAngle = CalculateAngle(X1, Y1, xc, yc, aTol);
    EndAngle = CalculateAngle(X2, Y2, xc, yc, aTol);
}

void TOutlineObject::CalculateArcAnglesUsingEndPoints() { CalculateArcAnglesUsingEndPointsWithTolerance(0.0); }

// Ends within 100 of the horizontal or vertical line through the centre take that axis's angle.
void TOutlineObject::CalculateAltiumArcAnglesUsingEndPoints() { CalculateArcAnglesUsingEndPointsWithTolerance(100.0); }

void TOutlineObject::CalculateArcEndPointsUsingAngles()
{
    if (Element != etArc) return;
    X1 = xc + Rad * std::cos(StartAngle * DegToRad);
    Y1 = yc + Rad * std::sin(StartAngle * DegToRad);
    X2 = xc + Rad * std::cos(EndAngle * DegToRad);
    Y2 = yc + Rad * std::sin(EndAngle * DegToRad);
}

// The lower-left and upper-right corners of the circle's bounding square.
void TOutlineObject::CalculateCircleData()
{
    X1 = xc - Rad;
    Y1 = yc - Rad;
    X2 = xc + Rad;
    Y2 = yc + Rad;
}

// Unlike ScaleObjectExtended, this multiplies in double and reports a fault with a message.
bool TOutlineObject::ScaleObject(double aFactor)
{
    // In this order; a field whose product is not finite stays as it was, and so
    // do the fields after it.
    double* const fields[] = {&X1, &Y1, &X2, &Y2, &xc, &yc, &Rad, &WidthOrHeight, &HoleSize, &TextHeight};
    for (double* field : fields) {
        const double scaled = *field * aFactor;
        if (!std::isfinite(scaled)) {
            sys::ShowMessage(FloatFaultMessage(scaled));
            return false;
        }
        *field = scaled;
    }
    return true;
}

void TOutlineObject::MirrorObject(bool AroundX, bool AroundY, bool ReverseArcs)
{
    // AroundX negates every x, AroundY every y; Rad and the angles stay.
    if (AroundX) {
        X1 = -X1;
        X2 = -X2;
        xc = -xc;
    }
    if (AroundY) {
        Y1 = -Y1;
        Y2 = -Y2;
        yc = -yc;
    }
    // The ends stay where they are and the angles are not recomputed: the host
    // draws arcs from their centre and end points.
    if ((AroundX || AroundY) && ReverseArcs && Element == etArc) IsCW = !IsCW;
}

// Non-finite inputs give false. Otherwise a radius equal to half the diameter within the margin
// gives true. Example: Rad 0.4, diameter 1, aIsGreaterThan true gives true, because 0.4 < 0.5.
bool TOutlineObject::HoleFilterTest(bool aIsGreaterThan, double aHoleFilerDiameterValue, double aTolerance) const
{
    const long double radius = Rad;
    const long double half = static_cast<long double>(aHoleFilerDiameterValue) / 2.0L;
    const long double tol = aTolerance;
    if (!std::isfinite(radius) || !std::isfinite(half) || !std::isfinite(tol)) return false;
    const long double margin =
        (tol == 0.0L) ? std::max(1e-16L * std::min(std::fabs(radius), std::fabs(half)), 1e-16L) : tol;
    if (std::fabs(radius - half) <= margin) return true;
    return aIsGreaterThan ? radius < half : radius > half;
}
