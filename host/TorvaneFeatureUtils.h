#pragma once
// TorvaneFeatureUtils: lookups of the host objects that sketches and features
// are built on: the design planes of a part and its exact XY plane, the first
// body of a part, the faces of a body and the board body's top or bottom face.
// A null object handed in, or a null collection on the way, finds nothing.

#include "TorvaneX.h"

#include <memory>
#include <vector>

namespace TorvaneFeatureUtils {

using TInterfaceList = std::vector<TorvaneX::IDispatchPtr>;

// Tolerance of the face-normal test (the plane test is exact).
constexpr double FaceNormalTolerance = 1e-4;

// Appends every non-null design plane of the part, in the host's order.
void GetPlanes(const std::shared_ptr<TorvaneX::IKRDesignSession>& aDesignSession, TInterfaceList& List);
// True when the vector is exactly (0, 0, 1).
bool XyPlaneNormalTest(const std::shared_ptr<TorvaneX::IKRVector>& aNormalVector);
// The first design plane whose normal is exactly (0, 0, 1); null when none is.
std::shared_ptr<TorvaneX::IKRDesignPlane> GetXyPlane(const std::shared_ptr<TorvaneX::IKRDesignSession>& aDesignSession);
// Body 0 of the part; null when it has none.
std::shared_ptr<TorvaneX::IKRBody> GetFirstBody(const std::shared_ptr<TorvaneX::IKRPartSession>& aPartSession);
// Appends every face of the body that is an IKRFace, in the host's order.
void GetFaces(const std::shared_ptr<TorvaneX::IKRBody>& aBody, TInterfaceList& List);
// True when the outward normal at the surface's mid point is (0, 0, +1)
// (aTop) or (0, 0, -1), each component within FaceNormalTolerance.
bool TopOrBottomSurfaceTest(const std::shared_ptr<TorvaneX::IKRSurface>& aSurface, bool aTop,
                            bool aFaceSenseIsReversed);
// The first face of the body that faces up (aTop) or down; null when none does.
std::shared_ptr<TorvaneX::IKRFace> GetTopOrBottomFaceFromBody(const std::shared_ptr<TorvaneX::IKRBody>& aBody,
                                                              bool aTop);

}  // namespace TorvaneFeatureUtils
