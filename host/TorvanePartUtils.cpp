/*
 * Builds the transforms that place a component in an assembly and adds part files as occurrences,
 * every transform made by the assembly's geometry factory. The free functions ask the host for
 * every object again on each call. TPartPlacer keeps the factory, the two turn axes and the root's
 * occurrence collection between placements. Each placement adds the file with its move, then
 * applies the top-side turn, or on the bottom side the flip followed by the turn.
 */
#include "TorvanePartUtils.h"

#include "Paths.h"

#include <cmath>
#include <numbers>

using namespace TorvaneX;

namespace TorvanePartUtils {

namespace {
// Only an assembly that is also an IKRSession yields a factory; otherwise null, and every
// transform built on it is null.
std::shared_ptr<IKRGeometryFactory> FactoryOf(const AssemblyPtr& AssySession)
{
    auto session = std::dynamic_pointer_cast<IKRSession>(AssySession);
    if (!session) return nullptr;
    return session->Get_GeometryFactory();
}

// Each host object is checked in turn; the first null one ends the build with a null transform.
TransformPtr Rotation(const AssemblyPtr& AssySession, double ax, double ay, double az, double px, double py, double pz,
                      double radians)
{
    auto factory = FactoryOf(AssySession);
    if (!factory) return nullptr;
    auto axis = factory->CreateVector(ax, ay, az);
    if (!axis) return nullptr;
    auto point = factory->CreatePoint(px, py, pz);
    if (!point) return nullptr;
    return factory->CreateRotationTransform(axis, point, radians);
}

// Whole turns go first: any finite angle in degrees then has its radians.
double TurnRadians(double degrees) { return std::fmod(degrees, 360.0) * std::numbers::pi / 180.0; }
}  // namespace

TransformPtr CreateMoveXform(const AssemblyPtr& AssySession, double x, double y, double z)
{
    auto factory = FactoryOf(AssySession);
    if (!factory) return nullptr;
    return factory->CreateTranslationTransformByXYZ(x, y, z);
}

// Whole turns are dropped before the conversion, so 450 degrees gives the same pi/2 radians as 90.
TransformPtr CreateRotateXform(const AssemblyPtr& AssySession, double x, double y, double angle)
{
    return Rotation(AssySession, 0, 0, 1, x, y, 0, TurnRadians(angle));
}

// Half a turn (pi radians) about the x direction, through the line at height BoardThickness above
// (0, y).
TransformPtr CreateBottomLayerRotateXform(const AssemblyPtr& AssySession, double y, double BoardThickness)
{
    return Rotation(AssySession, 1, 0, 0, 0, y, BoardThickness, std::numbers::pi);
}

void CreatePartPlacementTransforms(const AssemblyPtr& aAssemblySession, double ax, double ay, double aBoardThickness,
                                   double aRot, bool aTop, TransformPtr& Xform, TransformPtr& RotXform,
                                   TransformPtr& BottomXform)
{
    if (aTop) {
        Xform = CreateMoveXform(aAssemblySession, ax, ay, 0);
        RotXform = CreateRotateXform(aAssemblySession, ax, ay, aRot);
    } else {
        Xform = CreateMoveXform(aAssemblySession, ax, ay, -aBoardThickness);
        // The flip line is passed -aBoardThickness, so it lies at the depth of the bottom-side
        // move.
        BottomXform = CreateBottomLayerRotateXform(aAssemblySession, ay, -aBoardThickness);
        // The bottom-side angle is mirrored: aRot 30 turns by 150 degrees, and aRot 390 also gives
        // 150.
        RotXform = CreateRotateXform(aAssemblySession, ax, ay, 180.0 - std::fmod(aRot, 360.0));
    }
}

std::shared_ptr<IKROccurrence> PlacePartExt(const std::string& aPartName, const AssemblyPtr& aAssemblySession,
                                            double ax, double ay, double aBoardThickness, double aRot, bool aTop,
                                            TransformPtr* aXform)
{
    // An empty name skips the file lookup and is passed on as "".
    return PlacePartFileExt(aPartName.empty() ? std::string() : sys::ResolveFileName(aPartName), aAssemblySession, ax,
                            ay, aBoardThickness, aRot, aTop, aXform);
}

std::shared_ptr<IKROccurrence> PlacePartFileExt(const std::string& aFileOnDisk, const AssemblyPtr& aAssemblySession,
                                                double ax, double ay, double aBoardThickness, double aRot, bool aTop,
                                                TransformPtr* aXform)
{
    // A fresh placer for each call, so nothing is cached between calls.
    return TPartPlacer(aAssemblySession).Place(aFileOnDisk, ax, ay, aBoardThickness, aRot, aTop, aXform);
}

std::shared_ptr<IKRGeometryFactory> TPartPlacer::Factory()
{
    // A null factory is not cached, so the next call asks the host again.
    if (!factory_) factory_ = FactoryOf(assembly_);
    return factory_;
}

TransformPtr TPartPlacer::Rotation(bool aboutZ, double px, double py, double pz, double radians)
{
    auto factory = Factory();
    if (!factory) return nullptr;
    auto& axis = aboutZ ? zAxis_ : xAxis_;
    // The reference writes a newly made axis into its cache slot; a null one is not kept.
    if (!axis) axis = aboutZ ? factory->CreateVector(0, 0, 1) : factory->CreateVector(1, 0, 0);
    if (!axis) return nullptr;
    auto point = factory->CreatePoint(px, py, pz);
    if (!point) return nullptr;
    return factory->CreateRotationTransform(axis, point, radians);
}

std::shared_ptr<IKROccurrence> TPartPlacer::Place(const std::string& aFileOnDisk, double ax, double ay,
                                                  double aBoardThickness, double aRot, bool aTop, TransformPtr* aXform)
{
    OleVariant file;
    // An empty file name leaves the variant empty.
    if (!aFileOnDisk.empty()) file = OleVariant::Text(aFileOnDisk);
    // The same transforms as CreatePartPlacementTransforms.
    const auto factory = Factory();
    TransformPtr xform =
        factory ? factory->CreateTranslationTransformByXYZ(ax, ay, aTop ? 0 : -aBoardThickness) : nullptr;
    TransformPtr rotXform, bottomXform;
    if (aTop) {
        if (aRot != 0.0) rotXform = Rotation(true, ax, ay, 0, TurnRadians(aRot));
    } else {
        // The flip goes through (0, ay, -aBoardThickness), matching CreatePlacementTransforms.
        bottomXform = Rotation(false, 0, ay, -aBoardThickness, std::numbers::pi);
        // For example, aRot -90 gives fmod -90, so 180 - (-90) = 270 degrees, which is 3pi/2
        // radians.
        rotXform = Rotation(true, ax, ay, 0, TurnRadians(180.0 - std::fmod(aRot, 360.0)));
    }
    // aXform receives the move even when the assembly is missing or the add fails, since it is set
    // before any host call that can fail.
    if (aXform) *aXform = xform;
    try {
        if (!assembly_) return nullptr;
        // The collection is cached after the first success; if the root or the collection is
        // refused, the result is null and the next placement tries again.
        if (!occurrences_) {
            auto root = assembly_->Get_RootOccurrence();
            if (!root) return nullptr;
            occurrences_ = root->Get_Occurrences();
            if (!occurrences_) return nullptr;
        }
        auto occurrence = occurrences_->Add(file, xform);
        if (occurrence) {
            if (aTop) {
                if (aRot != 0.0) occurrence->ApplyTransform(rotXform);
            } else {
                // The flip is applied before the turn, matching the order the transforms were
                // built in.
                occurrence->ApplyTransform(bottomXform);
                occurrence->ApplyTransform(rotXform);
            }
        }
        return occurrence;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace TorvanePartUtils
