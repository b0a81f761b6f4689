// TBoardOutlineObjectList: component bodies (extrusions, cylinders, spheres):
// sphere profiles, cylinder base planes and offsets, merging of bodies.

#include "PcbObjectList.h"

#include <cmath>
#include <vector>

namespace {

// Sorts component bodies (extrusions, cylinders, spheres) by the element type of their first item,
// turns a sphere into a half-circle profile, chooses a base plane and extrusion direction for a
// cylinder from its rounded rotations, and merges bodies that can share one feature.
// SetAltiumBodyCylinderBasePlaneId sets the BodyBasePlaneId that
// SetCylinderCenterHeightAndPlaneOffset later branches on, so it must run first. GroupBodies uses
// KindOf and Joins to decide which bodies merge.
enum class TBodyKind { Extrusion, Cylinder, Sphere };

TBodyKind KindOf(const TBoardOutlineObjectList& body)
{
    // An empty body counts as an extrusion, so it is never taken for a cylinder or sphere.
    if (body.Empty()) return TBodyKind::Extrusion;
    switch (body[0]->Element) {
    case etCylinder: return TBodyKind::Cylinder;
    case etSphere: return TBodyKind::Sphere;
    default: return TBodyKind::Extrusion;
    }
}

// Compares with SameWithin at a tolerance of 100.0, so small drift in height, offset or angle
// still lets bodies merge.
bool Near(double a, double b) { return MathUtils::SameWithin(a, b, 100.0); }

// True when body can be built in one feature with group (of kind kind).
bool Joins(const TBoardOutlineObjectList& group, TBodyKind kind, const TBoardOutlineObjectList& body)
{
    // Spheres never join anything, so each sphere stays in its own group.
    if (kind == TBodyKind::Sphere || KindOf(body) != kind) return false;
    if (!Near(body.BodyHeight, group.BodyHeight) || !Near(body.offset, group.offset)) return false;
    // Colour and opacity must match exactly, unlike the tolerant numeric checks.
    if (body.Colour != group.Colour || body.Opacity != group.Opacity) return false;
    if (kind == TBodyKind::Cylinder)
        return Near(body.CylRx, group.CylRx) && Near(body.CylRy, group.CylRy) && Near(body.CylRz, group.CylRz);
    return true;
}

}  // namespace

bool TBoardOutlineObjectList::ConvertSphereToElements()
{
    if (FItems.empty()) return false;
    TOutlineObject& e = *FItems[0];
    e.Element = etArc;
    e.StartAngle = 0.0;
    e.EndAngle = 180.0;
    e.CalculateArcEndPointsUsingAngles();
    // AddLine returns the index it was added at, so this is true only when the diameter line lands
    // at index 1, that is, the list held just the sphere element.
    return AddLine(e.xc - e.Rad, e.yc, e.xc + e.Rad, e.yc) == 1;
}

void TBoardOutlineObjectList::SetAltiumBodyCylinderBasePlaneId(double CompRotationInDegrees, bool Top_)
{
    BodyBasePlaneId = "xy";
    ReverseExtrudeDir = false;
    // A full turn of 360 is treated as 0. A bottom-side part is turned a further 180 degrees.
    double rotation = (CompRotationInDegrees == 360.0) ? 0.0 : CompRotationInDegrees;
    if (!Top_) rotation -= 180.0;
    CylRz -= rotation;
    // Normalises -180 to 180 so the rounded checks below see one value for that angle.
    if (CylRz == -180.0) CylRz = 180.0;
    const double rx = std::nearbyint(CylRx), ry = std::nearbyint(CylRy), rz = std::nearbyint(CylRz);
    const auto set = [this](const char* plane, bool reverse) {
        BodyBasePlaneId = plane;
        ReverseExtrudeDir = reverse;
    };
    // Order matters: rx 90 with rz 90 must be tested before plain rx 90. Example: rotation 90 on
    // top with CylRz 180 gives CylRz 90, so Rx 90 selects "yz" with no reversal.
    if (rx == 0 && ry == 0)
        set("xy", false);
    else if (rx == 90 && rz == 90)
        set("yz", false);
    else if (rx == 90)
        set("xz", true);
    else if (rx == 0 && ry == 90 && (rz == 90 || rz == 270))
        set("xz", true);
    else if (rx == 0 && ry == 90)
        set("yz", true);
    else
        set("xy", false);
}

void TBoardOutlineObjectList::SetCylinderCenterHeightAndPlaneOffset(bool aOrientationIsFront, double& PlaneOffset)
{
    if (FItems.empty()) return;
    TOutlineObject& e = *FItems[0];
    // The original centre is captured first because some branches overwrite xc or yc and then use
    // the other one. Example: front "xz" with h 10 and yc 3 gives PlaneOffset 8.
    const double h = e.WidthOrHeight, xc = e.xc, yc = e.yc;
    const std::string& plane = BodyBasePlaneId;
    if (aOrientationIsFront) {
        if (plane == "xy") {
            PlaneOffset = offset;
        } else if (plane == "xz") {
            PlaneOffset = h / 2.0 + yc;
            e.yc = offset;
            e.xc = -xc;
        } else if (plane == "yz") {
            PlaneOffset = h / 2.0 + xc;
            e.xc = -offset;
        }
    } else {
        if (plane == "xy") {
            PlaneOffset = -offset;
            const long double po = -static_cast<long double>(offset);
            // Mirrors only when the negated offset is not effectively zero.
            if (std::fabs(po) > 1e-6L) e.MirrorObject(true, true, false);
        } else if (plane == "xz") {
            PlaneOffset = h / 2.0 + yc;
            e.yc = offset;
        } else if (plane == "yz") {
            PlaneOffset = -(h / 2.0 + xc);
            e.xc = yc;
            e.yc = offset;
        }
    }
    // BodyHeight is set even when the plane matches none of the branches, and in that case
    // PlaneOffset is left untouched.
    BodyHeight = h;
}

void TBoardOutlineObjectList::GroupBodies(TOutlineListList& Bodies)
{
    TOutlineListList result;
    std::vector<TBoardOutlineObjectListPtr> rest(Bodies.begin(), Bodies.end());
    std::size_t first = 0;
    // Greedy pass: each remaining body in order seeds a group, and every later body that Joins
    // that group is merged into it and cleared, so each body ends up in exactly one group.
    while (first < rest.size()) {
        if (!rest[first]) {
            ++first;
            continue;
        }
        auto group = Create();
        group->AddFromList(*rest[first]);
        rest[first].reset();
        const TBodyKind kind = KindOf(*group);
        for (std::size_t i = first + 1; i < rest.size(); ++i) {
            // Cleared entries and the input's own null entries are skipped.
            if (!rest[i] || !Joins(*group, kind, *rest[i])) continue;
            group->AddDataFromList(*rest[i]);
            rest[i].reset();
        }
        result.push_back(group);
        ++first;
    }
    // The grouped lists replace the input, in the order of their seed bodies.
    Bodies = std::move(result);
}
