#include "TorvanePartUtils.h"

#include "Paths.h"

#include <cmath>
#include <numbers>

using namespace TorvaneX;

namespace TorvanePartUtils {

namespace {
std::shared_ptr<IKRGeometryFactory> FactoryOf(const AssemblyPtr& AssySession)
{
    auto session = std::dynamic_pointer_cast<IKRSession>(AssySession);
    if (!session) return nullptr;
    return session->Get_GeometryFactory();
}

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
}  // namespace

TransformPtr CreateMoveXform(const AssemblyPtr& AssySession, double x, double y, double z)
{
    auto factory = FactoryOf(AssySession);
    if (!factory) return nullptr;
    return factory->CreateTranslationTransformByXYZ(x, y, z);
}

TransformPtr CreateRotateXform(const AssemblyPtr& AssySession, double x, double y, double angle)
{
    // Whole turns go first: any finite angle in degrees then has its radians.
    return Rotation(AssySession, 0, 0, 1, x, y, 0, std::fmod(angle, 360.0) * std::numbers::pi / 180.0);
}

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
        BottomXform = CreateBottomLayerRotateXform(aAssemblySession, ay, -aBoardThickness);
        RotXform = CreateRotateXform(aAssemblySession, ax, ay, 180.0 - std::fmod(aRot, 360.0));
    }
}

std::shared_ptr<IKROccurrence> PlacePartExt(const std::string& aPartName, const AssemblyPtr& aAssemblySession,
                                            double ax, double ay, double aBoardThickness, double aRot, bool aTop,
                                            TransformPtr* aXform)
{
    return PlacePartFileExt(aPartName.empty() ? std::string() : sys::ResolveFileName(aPartName), aAssemblySession, ax,
                            ay, aBoardThickness, aRot, aTop, aXform);
}

std::shared_ptr<IKROccurrence> PlacePartFileExt(const std::string& aFileOnDisk, const AssemblyPtr& aAssemblySession,
                                                double ax, double ay, double aBoardThickness, double aRot, bool aTop,
                                                TransformPtr* aXform)
{
    OleVariant file;
    if (!aFileOnDisk.empty()) file = OleVariant::Text(aFileOnDisk);
    TransformPtr xform, rotXform, bottomXform;
    CreatePartPlacementTransforms(aAssemblySession, ax, ay, aBoardThickness, aRot, aTop, xform, rotXform, bottomXform);
    if (aXform) *aXform = xform;
    try {
        if (!aAssemblySession) return nullptr;
        auto root = aAssemblySession->Get_RootOccurrence();
        if (!root) return nullptr;
        auto children = root->Get_Occurrences();
        if (!children) return nullptr;
        auto occurrence = children->Add(file, xform);
        if (occurrence) {
            if (aTop) {
                if (aRot != 0.0) occurrence->ApplyTransform(rotXform);
            } else {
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
