#include "MathUtils.h"

#include <cmath>
#include <limits>

namespace MathUtils {

namespace {

// A half-angle in radians taken from degrees (Radians) is off by at most about
// 1.2 units of rounding of its size; four units leave a margin.
constexpr double kTurnRounding = 4.0 * std::numeric_limits<double>::epsilon();

}  // namespace

double Radians(double Degrees) { return Degrees * 2.0 * Pi / 360.0; }

double VectMag(const T2DFloatPoint& P1, const T2DFloatPoint& P2) { return VectMag(P1.X, P1.Y, P2.X, P2.Y); }

double VectMag(double X1, double Y1, double X2, double Y2) { return std::hypot(X2 - X1, Y2 - Y1); }

T2DFloatPoint ArcOrigin(const T2DFloatPoint& P1, const T2DFloatPoint& P2, double ArcAngle)
{
    const double d = VectMag(P1, P2);
    const double half = ArcAngle / 2.0;
    const double s = std::sin(half);
    // No centre, reported as a non-finite point rather than divided by: two
    // points that coincide (or lie closer than the smallest normal double,
    // whose differences have lost their digits), or a half-sine no larger
    // than the rounding of the half-angle alone could leave of a whole number
    // of half-turns (the sweep is a whole number of turns, zero included).
    if (!(d >= std::numeric_limits<double>::min()) || !std::isfinite(s) ||
        std::fabs(s) <= kTurnRounding * std::fabs(half)) {
        const double nan = std::nan("");
        return {nan, nan};
    }
    const double R = (d / 2.0) / s;
    const double theta = std::atan2(P2.Y - P1.Y, P2.X - P1.X);
    const double phi = (Pi - ArcAngle) / 2.0;
    return {P1.X + R * std::cos(theta + phi), P1.Y + R * std::sin(theta + phi)};
}

bool IsFinitePoint(const T2DFloatPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

namespace {

bool ToMetres(TUnitsType units, double& value)
{
    switch (units) {
    case utMM: value /= 1000.0; return true;
    case utTHOU: value *= 2.54e-5; return true;
    case utINCH: value *= 0.0254; return true;
    case utMETRE: return true;
    case utCM: value /= 100.0; return true;
    default: return false;
    }
}

double PointAngle(double CX, double CY, double x, double y)
{
    if (x == CX) {
        if (y > CY) return 90.0;
        if (y < CY) return 270.0;
    }
    double t = 0.0;
    if (x != CX) {
        const double q = (y - CY) / (x - CX);
        if (std::isfinite(q)) t = std::atan(q) * 180.0 / Pi;
    }
    int quadrant = 1;
    if (x > CX && y < CY)
        quadrant = 2;
    else if (x <= CX && y <= CY)
        quadrant = 3;
    else if (x < CX && y > CY)
        quadrant = 4;
    return (quadrant == 3 || quadrant == 4) ? t + 180.0 : t;
}

}  // namespace

double ConvertToUnits(TUnitsType FromUnits, TUnitsType ToUnits, double Value)
{
    double metres = Value;
    if (!ToMetres(FromUnits, metres)) metres = 1.0;
    switch (ToUnits) {
    case utMM: return metres * 1000.0;
    case utTHOU: return metres * 1000000.0 / 25.4;
    case utINCH: return metres * 1000.0 / 25.4;
    case utMETRE: return metres;
    case utCM: return metres * 100.0;
    default: return 1.0;
    }
}

double IdfUnitFactor(TUnitsType Units)
{
    switch (Units) {
    case utMM: return 0.001;
    case utTHOU: return 2.54e-5;
    case utTNM: return 1e-8;
    case utINCH: return 0.0254;
    case utCM: return 0.01;
    default: return 1.0;
    }
}

void CalcArcDetails(double CX, double CY, double StartX, double StartY, double EndX, double EndY, double& Radius,
                    double& StartAngle, double& EndAngle)
{
    Radius = VectMag(CX, CY, StartX, StartY);
    StartAngle = PointAngle(CX, CY, StartX, StartY);
    EndAngle = PointAngle(CX, CY, EndX, EndY);
}

}  // namespace MathUtils
