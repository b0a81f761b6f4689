#pragma once
// Length units and their conversion, the 2D point type and the arc helpers
// shared by the IDF reader and the element model.

#include <array>
#include <cmath>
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

inline constexpr double Pi = 3.14159265358979323846;

double Radians(double Degrees);

// Euclidean distance between two points.
double VectMag(const T2DFloatPoint& P1, const T2DFloatPoint& P2);
double VectMag(double X1, double Y1, double X2, double Y2);

// Centre of the arc from P1 (start) to P2 (end) that sweeps ArcAngle radians,
// positive counter-clockwise. The result is not finite when no centre exists
// (a zero sweep, or a sweep of a full turn between distinct points): callers
// test it with IsFinitePoint.
T2DFloatPoint ArcOrigin(const T2DFloatPoint& P1, const T2DFloatPoint& P2, double ArcAngle);

bool IsFinitePoint(const T2DFloatPoint& P);

// Converts Value from one unit to another through metres. A value in utNONE or
// utTNM counts as one metre; a conversion into utNONE or utTNM yields 1.
double ConvertToUnits(TUnitsType FromUnits, TUnitsType ToUnits, double Value);

// Radius (centre to start point) and the start and end angles in degrees of an
// arc with centre (CX, CY). The angles lie above -90 up to 270.
void CalcArcDetails(double CX, double CY, double StartX, double StartY, double EndX, double EndY,
                    double& Radius, double& StartAngle, double& EndAngle);

}  // namespace MathUtils
