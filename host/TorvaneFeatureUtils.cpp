/*
 * Finds the host objects that sketches and features are built on by walking a session's plane,
 * body and face collections by index, keeping only items that are non-null or that cast to the
 * wanted interface. GetXyPlane filters the list from GetPlanes with an exact normal test. The top
 * or bottom face search samples each face's surface normal at one point, flips its Z for a
 * reversed face and compares it within FaceNormalTolerance. A null input or a null collection
 * yields an empty list or a null result.
 */
#include "TorvaneFeatureUtils.h"

#include <cmath>

using namespace TorvaneX;

namespace TorvaneFeatureUtils {

void GetPlanes(const std::shared_ptr<IKRDesignSession>& aDesignSession, TInterfaceList& List)
{
    if (!aDesignSession) return;
    auto planes = aDesignSession->Get_DesignPlanes();
    if (!planes) return;
    const int count = planes->Get_Count();
    for (int i = 0; i < count; ++i) {
        // Planes are fetched with an Integer variant index from 0 to count-1, and null items are
        // skipped.
        auto plane = planes->Get_Item(OleVariant::Integer(i));
        if (plane) List.push_back(plane);
    }
}

bool XyPlaneNormalTest(const std::shared_ptr<IKRVector>& aNormalVector)
{
    if (!aNormalVector) return false;
    // The comparison is exact, so a normal such as (0, 0, 0.99999) left by rounding fails; only
    // the face test uses a tolerance.
    return aNormalVector->Get_X() == 0.0 && aNormalVector->Get_Y() == 0.0 && aNormalVector->Get_Z() == 1.0;
}

std::shared_ptr<IKRDesignPlane> GetXyPlane(const std::shared_ptr<IKRDesignSession>& aDesignSession)
{
    TInterfaceList planes;
    GetPlanes(aDesignSession, planes);
    for (const auto& item : planes) {
        auto plane = std::dynamic_pointer_cast<IKRDesignPlane>(item);
        if (plane && XyPlaneNormalTest(plane->Get_Normal())) return plane;
    }
    return nullptr;
}

std::shared_ptr<IKRBody> GetFirstBody(const std::shared_ptr<IKRPartSession>& aPartSession)
{
    if (!aPartSession) return nullptr;
    auto bodies = aPartSession->Get_Bodies();
    // A count of zero or less returns null before Get_Item(0) is asked for.
    if (!bodies || bodies->Get_Count() <= 0) return nullptr;
    return bodies->Get_Item(0);
}

void GetFaces(const std::shared_ptr<IKRBody>& aBody, TInterfaceList& List)
{
    if (!aBody) return;
    auto faces = aBody->Get_Faces();
    if (!faces) return;
    const int count = faces->Get_Count();
    for (int i = 0; i < count; ++i) {
        auto face = std::dynamic_pointer_cast<IKRFace>(faces->Get_Item(i));
        if (face) List.push_back(face);
    }
}

namespace {
// |a - b| <= tolerance; false for values that are not numbers.
bool Within(double a, double b) { return std::fabs(a - b) <= FaceNormalTolerance; }
}  // namespace

bool TopOrBottomSurfaceTest(const std::shared_ptr<IKRSurface>& aSurface, bool aTop, bool aFaceSenseIsReversed)
{
    if (!aSurface) return false;
    // The mid-parameter point (0.5, 0.5) is the only sample taken; for a planar cap, any point
    // gives the same normal.
    auto point = aSurface->PointAtParam(0.5, 0.5);
    if (!point) return false;
    auto normal = aSurface->NormalAtPoint(point);
    if (!normal) return false;
    double z = normal->Get_Z();
    // A reversed face points opposite to its surface, so surface normal (0, 0, 1) on a reversed
    // face counts as a bottom; X and Y need no flip because they must be near zero either way.
    if (aFaceSenseIsReversed) z = -z;
    // Within is false for a not-a-number component, so such a normal never matches.
    return Within(normal->Get_X(), 0.0) && Within(normal->Get_Y(), 0.0) && Within(z, aTop ? 1.0 : -1.0);
}

std::shared_ptr<IKRFace> GetTopOrBottomFaceFromBody(const std::shared_ptr<IKRBody>& aBody, bool aTop)
{
    // Face by face, as GetFaces lists them, up to the first that fits: the
    // caps come first, and a board with its holes cut has a wall per hole.
    if (!aBody) return nullptr;
    auto faces = aBody->Get_Faces();
    if (!faces) return nullptr;
    const int count = faces->Get_Count();
    for (int i = 0; i < count; ++i) {
        auto face = std::dynamic_pointer_cast<IKRFace>(faces->Get_Item(i));
        if (!face) continue;
        auto surface = face->Get_Geometry();
        if (surface && TopOrBottomSurfaceTest(surface, aTop, face->Get_IsSenseReversed())) return face;
    }
    return nullptr;
}

}  // namespace TorvaneFeatureUtils
