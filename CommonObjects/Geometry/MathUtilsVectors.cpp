// 2D vector functions, the signed sweep of an arc, circle and line
// intersections and the tolerant point comparison.

#include "MathUtils.h"

#include <algorithm>
#include <cmath>

namespace MathUtils {

// The margin for t = 0 follows the smaller magnitude: for a = 1000 and b = 1000.0000000005, e =
// max(1e-9, 1e-12) = 1e-9, so the difference of 5e-10 counts as equal. A NaN in a or b makes the
// test false.
bool SameWithin(double a, double b, double t)
{
    const double e = (t == 0.0) ? std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12) : t;
    return std::fabs(a - b) <= e;
}

T2DFloatPoint UnitVect(const T2DFloatPoint& P1, const T2DFloatPoint& P2)
{
    const double dx = P2.X - P1.X;
    const double dy = P2.Y - P1.Y;
    const double len = std::hypot(dx, dy);
    // A zero or overflowing length gives the zero vector, so VectCosine of a vector between
    // coincident points yields 0 and VectDegrees 90.
    if (len == 0.0 || !std::isfinite(len)) return {0.0, 0.0};
    return {dx / len, dy / len};
}

double Dot(const T2DFloatPoint& P1, const T2DFloatPoint& P2) { return P1.X * P2.X + P1.Y * P2.Y; }

double Cross(const T2DFloatPoint& P1, const T2DFloatPoint& P2) { return P1.X * P2.Y - P1.Y * P2.X; }

double VectCosine(const T2DFloatPoint& P1, const T2DFloatPoint& P2, const T2DFloatPoint& P3, const T2DFloatPoint& P4)
{
    return Dot(UnitVect(P1, P2), UnitVect(P3, P4));
}

double VectDegrees(const T2DFloatPoint& P1, const T2DFloatPoint& P2, const T2DFloatPoint& P3, const T2DFloatPoint& P4)
{
    const double c = VectCosine(P1, P2, P3, P4);
    // Cosines at or just below -1 snap to 180, which also keeps acos away from arguments below -1.
    if (c + 1.0 < 1e-7) return 180.0;
    // Rounding can carry the cosine of parallel unit vectors just above 1.
    return std::acos(std::min(c, 1.0)) * 180.0 / Pi;
}

int Sign(double Value) { return (Value >= 0.0) ? 1 : -1; }

double ArcAngle(const T2DFloatPoint& StartPnt, const T2DFloatPoint& OriginPnt, const T2DFloatPoint& EndPnt,
                int Rotation)
{
    // Both vectors point towards the origin, so their angle equals the one between the radii to
    // start and end.
    const double d = VectDegrees(StartPnt, OriginPnt, EndPnt, OriginPnt);
    // Negating both vectors keeps the cross product's sign. With start (1, 0), end (0, 1) and
    // origin (0, 0) it is +1, and d is 90. A collinear zero counts as +1.
    const int s = Sign(Cross(UnitVect(StartPnt, OriginPnt), UnitVect(EndPnt, OriginPnt)));
    // In that example Rotation +1 gives 90 and Rotation -1 gives -(360 - 90) = -270.
    return (Rotation == s) ? Rotation * d : Rotation * (360.0 - d);
}

void CalcArcIntersectionPoints(double ThisArcX, double ThisArcY, double ThisArcRad, double OtherArcX, double OtherArcY,
                               double OtherArcRad, double& xint1, double& yint1, double& xint2, double& yint2)
{
    using ld = long double;
    const ld x1 = ThisArcX, y1 = ThisArcY, r1 = ThisArcRad;
    const ld x2 = OtherArcX, y2 = OtherArcY, r2 = OtherArcRad;
    const ld d = std::hypot(x2 - x1, y2 - y1);
    // Coincident or unmeasurable centres return here and leave all four outputs as they were.
    if (d == 0.0L || !std::isfinite(d)) return;
    // Here a is the distance from centre 1 to the chord's foot. For r1 = r2 = 5 and centres 8
    // apart, a = 64 / 16 = 4 and h = 3, which gives (4, -3) and (4, 3).
    const ld a = (r1 * r1 - r2 * r2 + d * d) / (2.0L * d);
    ld h = 0.0L;
    // One circle inside the other gives a chord beyond it on the far side
    // (|a| > r1 with a < 0): no intersection either, not a root of a negative.
    const ld h2 = r1 * r1 - a * a;
    // Within 1e-6 of tangency h stays 0, so both results are the foot point.
    if (r1 > a && std::fabs(r1 - a) > 1e-6L && h2 > 0.0L) h = std::sqrt(h2);
    const ld px = x1 + a * (x2 - x1) / d;
    const ld py = y1 + a * (y2 - y1) / d;
    const ld ox = h * (y2 - y1) / d;
    const ld oy = h * (x2 - x1) / d;
    xint1 = static_cast<double>(px + ox);
    yint1 = static_cast<double>(py - oy);
    xint2 = static_cast<double>(px - ox);
    yint2 = static_cast<double>(py + oy);
}

bool ComparePoints(double X1, double Y1, double X2, double Y2, double tol)
{
    return SameWithin(X1, X2, tol) && SameWithin(Y1, Y2, tol);
}

bool CalcIntersectionPointOfLines(double m1, double c1, double m2, double c2, double& X, double& Y)
{
    // The slopes are compared with an absolute margin, not a relative one.
    if (SameWithin(m1, m2, 1e-4)) return false;
    const double x = (c2 - c1) / (m1 - m2);
    const double y = c1 + m1 * x;
    // Near-parallel slopes past the margin can still overflow x or y, and that is reported as no
    // intersection.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    X = x;
    Y = y;
    return true;
}

}  // namespace MathUtils
