// TOutlineObject: rotation and offset, arc and line operations, precision and
// rounding, rectangle corners and pad edits.

#include "PcbObjectList.h"

#include "NumText.h"

#include <cmath>
#include <string>

namespace {

// Rotates, moves, scales and rounds one outline element, and derives its length, gradient, line
// equations and rectangle corners. Every transform acts on the same three points, (X1,Y1), (X2,Y2)
// and the centre (xc,yc), so an element's parts keep their relative placement. After a rotation an
// arc's angles are recomputed from its new end points, so the angles follow the points. The line
// helpers build on one another: the bisector uses the midpoint and the right-angle line, and that
// line reuses the gradient and equation code on a turned copy.
constexpr double DegToRad = MathUtils::Pi / 180.0;
// Gradient that marks a vertical line of an element (upwards; negated downwards).
constexpr double VerticalGradient = 999999.0;

}  // namespace

// Turns (xi,yi) counter-clockwise about (xo,yo); without offset the result stays relative to
// (xo,yo). The inputs are copies and dx, dy are taken before x and y are written, so x and y may
// be the input fields themselves. Example: (1,0) about (0,0) by pi/2 gives about (0,1).
void TOutlineObject::RotatePoint(double xi, double yi, double xo, double yo, double AngleInRadians, bool offset,
                                 double& x, double& y)
{
    const double c = std::cos(AngleInRadians);
    const double s = std::sin(AngleInRadians);
    const double dx = xi - xo;
    const double dy = yi - yo;
    x = c * dx - s * dy;
    y = s * dx + c * dy;
    if (offset) {
        x += xo;
        y += yo;
    }
}

// The centre turns with the ends so an arc stays concentric; aTol then decides how close to an
// axis an end must be to take that axis's exact angle.
void TOutlineObject::RotateObjectWithTolerance(double axo, double ayo, double aAngleInDegrees, double aTol)
{
    const double a = aAngleInDegrees * DegToRad;
    RotatePoint(X1, Y1, axo, ayo, a, true, X1, Y1);
    RotatePoint(X2, Y2, axo, ayo, a, true, X2, Y2);
    RotatePoint(xc, yc, axo, ayo, a, true, xc, yc);
    if (Element == etArc) CalculateArcAnglesUsingEndPointsWithTolerance(aTol);
}

void TOutlineObject::RotateObject(double xo, double yo, double AngleInDegrees)
{
    RotateObjectWithTolerance(xo, yo, AngleInDegrees, 0.0);
}

void TOutlineObject::OffsetObject(double x, double y)
{
    X1 += x;
    X2 += x;
    xc += x;
    Y1 += y;
    Y2 += y;
    yc += y;
}

// Only arcs are changed; the radius is taken from the centre and the start point.
void TOutlineObject::CalcRadius()
{
    if (Element == etArc) Rad = MathUtils::VectMag(xc, yc, X1, Y1);
}

// Only arcs are changed: -90 becomes 270.
void TOutlineObject::MakeAnglesPositive()
{
    if (Element != etArc) return;
    if (StartAngle < 0.0) StartAngle = 360.0 - std::fabs(StartAngle);
    if (EndAngle < 0.0) EndAngle = 360.0 - std::fabs(EndAngle);
}

// Angles within 0.01 of 0 or 360 are snapped first. An end of 0 after a start of 0 or more then
// reads 360, so 90 to 0 becomes 90 to 360, and a negative end wraps, so -90 becomes 270. The
// element type is not checked.
void TOutlineObject::CorrectAltiumArcAngles()
{
    for (double* angle : {&StartAngle, &EndAngle}) {
        if (MathUtils::SameWithin(*angle, 0.0, 0.01)) *angle = 0.0;
        if (MathUtils::SameWithin(*angle, 360.0, 0.01)) *angle = 360.0;
    }
    if (EndAngle == 0.0 && StartAngle >= 0.0)
        EndAngle = 360.0;
    else if (EndAngle < 0.0)
        EndAngle = 360.0 - std::fabs(EndAngle);
}

// A copy is turned by -StartAngle, which puts its start on the centre's positive x side. The arc
// counts as clockwise only when the turned end lies both left of and below the turned start.
void TOutlineObject::SetArcDirection()
{
    if (Element != etArc) return;
    TOutlineObject turned(*this);
    turned.RotateObject(xc, yc, -StartAngle);
    IsCW = turned.X2 < turned.X1 && turned.Y2 < turned.Y1;
}

void TOutlineObject::CalcCenterPointOfLine(double& xc_, double& yc_) const
{
    xc_ = (X1 + X2) / 2.0;
    yc_ = (Y1 + Y2) / 2.0;
}

// -1 marks a non-line, which has no length.
double TOutlineObject::CalcLineLength() const
{
    return (Element == etLine) ? MathUtils::VectMag(X1, Y1, X2, Y2) : -1.0;
}

// Vertical lines return the sentinel gradient, positive when Y2 is at or above Y1. A horizontal
// line returns 0.
double TOutlineObject::CalcGradient() const
{
    double dx = X2 - X1;
    double dy = Y2 - Y1;
    if (MathUtils::SameWithin(dx, 0.0, 1e-6)) dx = 0.0;
    if (MathUtils::SameWithin(dy, 0.0, 1e-6)) dy = 0.0;
    if (dx != 0.0) return dy / dx;
    return (Y2 >= Y1) ? VerticalGradient : -VerticalGradient;
}

// Gives y = m*x + c. Example: (0,1) to (2,5) gives m = 2 and c = 1. A vertical line returns false
// with c = 0.
bool TOutlineObject::CalcEquationOfLine(double& m, double& c) const
{
    m = CalcGradient();
    if (m == VerticalGradient || m == -VerticalGradient) {
        c = 0.0;
        return false;
    }
    c = Y1 - m * X1;
    return true;
}

// The copy is the segment turned a quarter turn about (px,py), so its line is perpendicular to
// this one. It passes through the point when the point lies on this line, as the midpoint does for
// CalcEquationOfBisector.
bool TOutlineObject::CalcEquationOfLineAtRightAngleThroughPoint(double px, double py, double& m, double& c) const
{
    if (Element != etLine) return false;
    TOutlineObject turned(*this);
    RotatePoint(X1, Y1, px, py, MathUtils::Pi / 2.0, true, turned.X1, turned.Y1);
    RotatePoint(X2, Y2, px, py, MathUtils::Pi / 2.0, true, turned.X2, turned.Y2);
    return turned.CalcEquationOfLine(m, c);
}

// Returns false for non-lines, and for horizontal lines, whose bisector is vertical.
bool TOutlineObject::CalcEquationOfBisector(double& m, double& c) const
{
    if (Element != etLine) return false;
    double mx = 0.0, my = 0.0;
    CalcCenterPointOfLine(mx, my);
    return CalcEquationOfLineAtRightAngleThroughPoint(mx, my, m, c);
}

bool TOutlineObject::ZeroLengthCheck(double aTol) const
{
    return Element == etLine && MathUtils::SameWithin(CalcLineLength(), 0.0, aTol);
}

// Only the end points are compared, so a full-turn arc whose ends coincide also counts.
bool TOutlineObject::ZeroLengthArcCheck(double aTol) const
{
    return Element == etArc && MathUtils::SameWithin(MathUtils::VectMag(X1, Y1, X2, Y2), 0.0, aTol);
}

// Multiplies in long double before narrowing. It stops at the first non-finite product, so earlier
// fields stay scaled and that field and later ones stay unchanged. Unlike ScaleObject, it shows no
// message.
bool TOutlineObject::ScaleObjectExtended(double aFactor)
{
    double* const fields[] = {&X1, &Y1, &X2, &Y2, &xc, &yc, &Rad, &WidthOrHeight, &HoleSize, &TextHeight};
    for (double* field : fields) {
        const double scaled = static_cast<double>(static_cast<long double>(*field) * aFactor);
        if (!std::isfinite(scaled)) return false;
        *field = scaled;
    }
    return true;
}

// Formats each field with aFormat and parses it back, which rounds the value to the format's
// precision.
void TOutlineObject::ApplyPrecisionToObject(const std::string& aFormat)
{
    for (double* field : {&X1, &Y1, &X2, &Y2, &xc, &yc, &Rad, &WidthOrHeight, &HoleSize, &TextHeight}) {
        double value = 0.0;
        // A value that does not come back as a number (not finite) stays.
        if (sys::TryStrToFloat(sys::FormatFloat(aFormat, *field), value)) *field = value;
    }
}

void TOutlineObject::ApplyRoundingToObject()
{
    for (double* field : {&X1, &Y1, &X2, &Y2, &xc, &yc, &Rad, &WidthOrHeight, &HoleSize, &TextHeight})
        *field = std::nearbyint(*field);  // halves to the even neighbour
}

// Corners of the box spanned by X1..X2 and Y1..Y2, turned by StartAngle about the centre. They
// come in the order (X1,Y1), (X2,Y1), (X2,Y2), (X1,Y2), one walk round the box.
void TOutlineObject::GetRectangleVertices(double& x1, double& y1, double& x2, double& y2, double& x3, double& y3,
                                          double& x4, double& y4) const
{
    const double a = StartAngle * DegToRad;
    RotatePoint(X1, Y1, xc, yc, a, true, x1, y1);
    RotatePoint(X2, Y1, xc, yc, a, true, x2, y2);
    RotatePoint(X2, Y2, xc, yc, a, true, x3, y3);
    RotatePoint(X1, Y2, xc, yc, a, true, x4, y4);
}

// Rad grows by the gap once on each side; circles below grow by the gap once, because for them Rad
// is a radius.
void TOutlineObject::ExpandPadsRectangularPadPad(double aGap)
{
    if (Element == etRectangle || Element == etRectangularPad) Rad += 2.0 * aGap;
}

void TOutlineObject::ExpandPadsOvalPad(double aGap)
{
    if (Element == etOval) Rad += 2.0 * aGap;
}

void TOutlineObject::ExpandPadsCircularCopperPad(double aGap)
{
    if (Element == etCircle || Element == etCircularPad) Rad += aGap;
}

// (X1,Y1) and (x,y) are taken as the ends of a diameter. The radius is half the x distance, or
// half the y distance when the x values are equal. Example: X1 = 0, x = 4 gives Rad 2 and xc 2.
void TOutlineObject::PadsLineToCircle(double x, double y)
{
    if (Element != etLine) return;
    Element = etCircle;
    Rad = (x != X1) ? std::fabs(x - X1) / 2.0 : std::fabs(y - Y1) / 2.0;
    xc = (x + X1) / 2.0;
    yc = (y + Y1) / 2.0;
    // A circle as Create makes it: corners and a full turn.
    CalculateCircleData();
    StartAngle = 0.0;
    EndAngle = 360.0;
}

// Only the centres are compared; end points, radius and type are ignored.
bool TOutlineObject::CoordsMatch(const TOutlineObject& aObj, double aTol) const
{
    return MathUtils::SameWithin(xc, aObj.xc, aTol) && MathUtils::SameWithin(yc, aObj.yc, aTol);
}
