#pragma once
// Length units and their conversion, the 2D point type and the arc helpers
// shared by the IDF reader and the element model.
//
// Definitions by theme:
//   MathUtils.cpp         radians, distances, arc centres and angles, unit conversion
//   MathUtilsVectors.cpp  2D vector functions, the signed sweep of an arc, circle and line
//                         intersections and the tolerant point comparison

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

// A length unit. The keyword of a unit is its name without "ut".
enum TUnitsType : int { utNONE, utMM, utTHOU, utTNM, utINCH, utMETRE, utCM };
// The value names in order; the one table for names and keyword lookups.
inline constexpr std::array<std::string_view, 7> TUnitsTypeNames = {"utNONE", "utMM",    "utTHOU", "utTNM",
                                                                    "utINCH", "utMETRE", "utCM"};

// A 2D point or vector.
struct T2DFloatPoint {
    double X = 0.0;
    double Y = 0.0;
};

namespace MathUtils {

inline constexpr double Pi = std::numbers::pi;

double Radians(double Degrees);

// Euclidean distance between two points.
double VectMag(const T2DFloatPoint& P1, const T2DFloatPoint& P2);
double VectMag(double X1, double Y1, double X2, double Y2);

// Centre of the arc from P1 (start) to P2 (end) that sweeps ArcAngle radians,
// positive counter-clockwise. The result is not finite when no centre exists:
// the two points coincide, the sweep is a whole number of turns (zero
// included) or so near one that its half-sine vanishes against the rounding
// of its half-angle, or the centre lies beyond the doubles. Callers test it
// with IsFinitePoint.
T2DFloatPoint ArcOrigin(const T2DFloatPoint& P1, const T2DFloatPoint& P2, double ArcAngle);

bool IsFinitePoint(const T2DFloatPoint& P);

// Converts Value from one unit to another through metres. A value in utNONE or
// utTNM counts as one metre; a conversion into utNONE or utTNM yields 1.
double ConvertToUnits(TUnitsType FromUnits, TUnitsType ToUnits, double Value);

// Metres per unit as IDF files use the units: utMM 0.001, utTHOU 2.54e-5,
// utTNM 1e-8 (ten nanometres), utINCH 0.0254, utMETRE 1, utCM 0.01, and 1 for
// utNONE and any other value. A length in From times
// IdfUnitFactor(From) / IdfUnitFactor(To) is the length in To.
double IdfUnitFactor(TUnitsType Units);

// Radius (centre to start point) and the start and end angles in degrees of an
// arc with centre (CX, CY). The angles lie above -90 up to 270.
void CalcArcDetails(double CX, double CY, double StartX, double StartY, double EndX, double EndY, double& Radius,
                    double& StartAngle, double& EndAngle);

// --- 2D vectors, sweep angles and intersections (angles in degrees) ---

// a equals b within t; t = 0 stands for a relative margin of 1e-12 of the
// smaller magnitude (at least 1e-12). Non-finite values are never equal.
bool SameWithin(double a, double b, double t);

// The unit vector from P1 towards P2; (0, 0) when they coincide.
T2DFloatPoint UnitVect(const T2DFloatPoint& P1, const T2DFloatPoint& P2);
double Dot(const T2DFloatPoint& P1, const T2DFloatPoint& P2);
double Cross(const T2DFloatPoint& P1, const T2DFloatPoint& P2);
// Cosine of the angle between the vectors P1->P2 and P3->P4.
double VectCosine(const T2DFloatPoint& P1, const T2DFloatPoint& P2, const T2DFloatPoint& P3, const T2DFloatPoint& P4);
// That angle in degrees, 0 to 180.
double VectDegrees(const T2DFloatPoint& P1, const T2DFloatPoint& P2, const T2DFloatPoint& P3, const T2DFloatPoint& P4);
// Signed sweep in degrees of the arc about OriginPnt from StartPnt to EndPnt in
// the sense Rotation (+1 counter-clockwise, -1 clockwise).
double ArcAngle(const T2DFloatPoint& StartPnt, const T2DFloatPoint& OriginPnt, const T2DFloatPoint& EndPnt,
                int Rotation);
// 1 for Value >= 0, else -1.
int Sign(double Value);
// The two intersection points of two circles. Circles that only touch or do
// not meet give the point on the line of centres twice; concentric circles
// leave the results untouched.
void CalcArcIntersectionPoints(double ThisArcX, double ThisArcY, double ThisArcRad, double OtherArcX, double OtherArcY,
                               double OtherArcRad, double& xint1, double& yint1, double& xint2, double& yint2);
// X and Y each equal within tol (SameWithin).
bool ComparePoints(double X1, double Y1, double X2, double Y2, double tol);
// Intersection of y = m1 x + c1 and y = m2 x + c2; false, X and Y untouched,
// for parallel lines (slopes equal within 1e-4) or a point that is not finite.
bool CalcIntersectionPointOfLines(double m1, double c1, double m2, double c2, double& X, double& Y);

}  // namespace MathUtils
