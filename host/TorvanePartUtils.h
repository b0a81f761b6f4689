#pragma once
// TorvanePartUtils: the placement transforms of a component in an assembly
// (move, rotation about the vertical axis, bottom-side flip) and the insertion
// of a part file as an occurrence. Lengths in cm, rotations in degrees.
// Every transform is made by the assembly's geometry factory; when the
// assembly is not a session, or the factory, axis or point is null, the
// transform is null.

#include "TorvaneX.h"

#include <memory>
#include <string>
#include <utility>

namespace TorvanePartUtils {

using TransformPtr = std::shared_ptr<TorvaneX::IKRTransformation>;
using AssemblyPtr = std::shared_ptr<TorvaneX::IKRAssemblySession>;

TransformPtr CreateMoveXform(const AssemblyPtr& AssySession, double x, double y, double z);
// A turn by `angle` degrees about the vertical axis through (x, y, 0).
TransformPtr CreateRotateXform(const AssemblyPtr& AssySession, double x, double y, double angle);
// Half a turn about the x direction through (0, y, BoardThickness).
TransformPtr CreateBottomLayerRotateXform(const AssemblyPtr& AssySession, double y, double BoardThickness);

// Top side: move (ax, ay, 0) and rotation aRot about (ax, ay); BottomXform is
// left as it is. Bottom side: move (ax, ay, -aBoardThickness), the flip about
// the x direction at that depth, and rotation 180 - aRot about (ax, ay).
void CreatePartPlacementTransforms(const AssemblyPtr& aAssemblySession, double ax, double ay, double aBoardThickness,
                                   double aRot, bool aTop, TransformPtr& Xform, TransformPtr& RotXform,
                                   TransformPtr& BottomXform);

// Adds the part file to the assembly's root occurrence at its placement: the
// move first, then (top side) the rotation unless aRot is exactly 0, or
// (bottom side) the flip and then the rotation. Null when the host refuses;
// host exceptions are swallowed (the result is then null). aXform, when
// given, receives the move.
std::shared_ptr<TorvaneX::IKROccurrence> PlacePartExt(const std::string& aPartName, const AssemblyPtr& aAssemblySession,
                                                      double ax, double ay, double aBoardThickness, double aRot,
                                                      bool aTop, TransformPtr* aXform = nullptr);
// PlacePartExt with the part file as already found on disk: the name is used
// as it is, not looked up again ("" places nothing and gives null).
std::shared_ptr<TorvaneX::IKROccurrence> PlacePartFileExt(const std::string& aFileOnDisk,
                                                          const AssemblyPtr& aAssemblySession, double ax, double ay,
                                                          double aBoardThickness, double aRot, bool aTop,
                                                          TransformPtr* aXform = nullptr);

// One pass of placements into one assembly. The host objects every placement
// needs (the geometry factory, the axes of the turns and the root's collection
// of occurrences) are got from the host when first needed and kept while the
// placer lives; one the host refuses is asked for again at the next placement.
// The host checks a part file once per collection, so a file changed on disk
// is seen by the next pass, which has a placer of its own.
class TPartPlacer {
public:
    explicit TPartPlacer(AssemblyPtr aAssemblySession) : assembly_(std::move(aAssemblySession)) {}
    // As PlacePartFileExt; a top-side rotation of exactly 0 is not made at all.
    std::shared_ptr<TorvaneX::IKROccurrence> Place(const std::string& aFileOnDisk, double ax, double ay,
                                                   double aBoardThickness, double aRot, bool aTop,
                                                   TransformPtr* aXform = nullptr);

private:
    std::shared_ptr<TorvaneX::IKRGeometryFactory> Factory();
    // A turn by `radians` about the line through (px, py, pz) along the z
    // axis (aboutZ) or the x axis.
    TransformPtr Rotation(bool aboutZ, double px, double py, double pz, double radians);

    AssemblyPtr assembly_;
    std::shared_ptr<TorvaneX::IKRGeometryFactory> factory_;
    std::shared_ptr<TorvaneX::IKRVector> zAxis_, xAxis_;
    std::shared_ptr<TorvaneX::IKROccurrences> occurrences_;
};

}  // namespace TorvanePartUtils
