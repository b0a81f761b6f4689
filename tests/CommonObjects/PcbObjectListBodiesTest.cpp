// TBoardOutlineObjectList: component body lists.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include <gtest/gtest.h>

using namespace outline_testing;

namespace {

// Builds a shared body list holding one element of the given kind, centred at (1, 2) with radius
// 3, and sets the fields that decide whether two bodies may be grouped.
TBoardOutlineObjectListPtr Body(TElementType kind, double height, double offset, TColor colour = 0xFF,
                                double opacity = 1)
{
    auto b = TBoardOutlineObjectList::Create();
    b->Add(TOutlineObject::Create(kind, 0, 0, 0, 0, 1, 2, 3, 0, 0, false));
    b->BodyHeight = height;
    b->offset = offset;
    b->Colour = colour;
    b->Opacity = opacity;
    return b;
}

// Returns a list by value holding one cylinder element, so each case can set its own rotations
// before calling the base-plane setter.
TBoardOutlineObjectList Cylinder(double rx, double ry, double rz)
{
    TBoardOutlineObjectList c;
    c.Add(TOutlineObject::Create(etCylinder, 0, 0, 0, 0, 1, 2, 3, 0, 0, false));
    c.CylRx = rx;
    c.CylRy = ry;
    c.CylRz = rz;
    return c;
}

}  // namespace

// A lone sphere centred at (1, 1) with radius 2 becomes two elements: an arc from (3, 1) to (-1,
// 1) over half the circle, and a second element whose X runs from -1 to 3 across the diameter.
TEST(BodyLists, SphereProfile)
{
    TBoardOutlineObjectList s;
    s.Add(TOutlineObject::Create(etSphere, 0, 0, 0, 0, 1, 1, 2, 0, 0, false));
    ASSERT_TRUE(s.ConvertSphereToElements());
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s[0]->Element, etArc);
    EXPECT_NEAR(s[0]->X1, 3, 1e-12);
    EXPECT_NEAR(s[0]->Y1, 1, 1e-12);
    EXPECT_NEAR(s[0]->X2, -1, 1e-12);
    EXPECT_NEAR(s[0]->Y2, 1, 1e-12);
    EXPECT_EQ(s[1]->X1, -1);
    EXPECT_EQ(s[1]->X2, 3);
    // A second call fails because the list now holds two elements instead of one sphere; an empty
    // list fails as well.
    EXPECT_FALSE(s.ConvertSphereToElements());  // no longer alone
    EXPECT_FALSE(TBoardOutlineObjectList().ConvertSphereToElements());
}

TEST(BodyLists, CylinderBasePlanes)
{
    struct Case {
        double rot;
        bool top;
        double rx, ry, rz;
        double rzAfter;
        const char* plane;
        bool reverse;
    };
    // Each row gives rotation, top side, the three cylinder rotations and the expected Z rotation,
    // plane and extrude flag; e.g. X rotation 90 with Z 180 at rotation 90 ends on "yz" with Z 90,
    // and Z -180 comes back as 180.
    const Case cases[] = {
        {360, true, 0, 0, 0, 0, "xy", false},    {0, false, 0, 0, 0, 180, "xy", false},
        {90, true, 90, 0, 180, 90, "yz", false}, {90, true, 90, 0, 0, -90, "xz", true},
        {0, true, 0, 90, 270, 270, "xz", true},  {0, true, 0, 90, 0, 0, "yz", true},
        {0, true, 180, 0, 0, 0, "xy", false},    {0, true, 45, 45, 0, 0, "xy", false},
        {0, true, 0, 0, -180, 180, "xy", false},
    };
    for (const auto& c : cases) {
        auto cyl = Cylinder(c.rx, c.ry, c.rz);
        // The plane and extrude flag are preset to values every case overwrites, so each
        // expectation proves that the call wrote them.
        cyl.BodyBasePlaneId = "old";
        cyl.ReverseExtrudeDir = !c.reverse;
        cyl.SetAltiumBodyCylinderBasePlaneId(c.rot, c.top);
        EXPECT_EQ(cyl.CylRz, c.rzAfter) << c.rot << " " << c.rx << "," << c.ry << "," << c.rz;
        EXPECT_EQ(cyl.BodyBasePlaneId, c.plane) << c.rot << " " << c.rx << "," << c.ry << "," << c.rz;
        EXPECT_EQ(cyl.ReverseExtrudeDir, c.reverse) << c.rot << " " << c.rx << "," << c.ry << "," << c.rz;
    }
}

// Height is taken from WidthOrHeight (4) and offset is 0.5; on the back side the "xy" plane
// negates both centre coordinates and the offset, and an unknown plane leaves the offset and
// centre as they were.
TEST(BodyLists, CylinderCentreAndPlaneOffset)
{
    struct Case {
        bool front;
        const char* plane;
        double planeOffset, xc, yc;
    };
    // Cylinder centre (1, 2), height 4, offset 0.5.
    const Case cases[] = {
        {true, "xy", 0.5, 1, 2},  {true, "xz", 4, -1, 0.5},  {true, "yz", 3, -0.5, 2}, {false, "xy", -0.5, -1, -2},
        {false, "xz", 4, 1, 0.5}, {false, "yz", -3, 2, 0.5}, {false, "ab", 99, 1, 2},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList cyl;
        cyl.Add(TOutlineObject::Create(etCylinder, 0, 0, 0, 0, 1, 2, 3, 0, 0, false));
        cyl[0]->WidthOrHeight = 4;
        cyl.offset = 0.5;
        cyl.BodyBasePlaneId = c.plane;
        double planeOffset = 99;
        cyl.SetCylinderCenterHeightAndPlaneOffset(c.front, planeOffset);
        EXPECT_EQ(planeOffset, c.planeOffset) << c.front << c.plane;
        EXPECT_EQ(cyl[0]->xc, c.xc) << c.front << c.plane;
        EXPECT_EQ(cyl[0]->yc, c.yc) << c.front << c.plane;
        EXPECT_EQ(cyl.BodyHeight, 4);
    }
    // With WidthOrHeight left unset, the back-side "xy" case gives offset 0 and keeps the centre
    // unmirrored.
    TBoardOutlineObjectList flat;
    flat.Add(TOutlineObject::Create(etCylinder, 0, 0, 0, 0, 1, 2, 3, 0, 0, false));
    flat.BodyBasePlaneId = "xy";
    double po = 5;
    flat.SetCylinderCenterHeightAndPlaneOffset(false, po);
    EXPECT_EQ(po, 0);
    EXPECT_EQ(flat[0]->xc, 1);  // not mirrored

    // With no element there is nothing to read, so the offset passed in comes back unchanged.
    TBoardOutlineObjectList empty;
    empty.BodyBasePlaneId = "xz";
    po = 5;
    empty.SetCylinderCenterHeightAndPlaneOffset(true, po);
    EXPECT_EQ(po, 5);
}

TEST(BodyLists, GroupBodies)
{
    // Heights 1000 and 1050 end up in one group, while 2000, the half-opaque body and each sphere
    // stay alone, leaving five lists.
    TOutlineListList bodies{Body(etLine, 1000, 0), Body(etLine, 1050, 0),
                            Body(etLine, 2000, 0), Body(etLine, 1000, 0, 0xFF, 0.5),
                            Body(etSphere, 10, 0), Body(etSphere, 10, 0)};
    const auto firstBefore = bodies[0];
    TBoardOutlineObjectList::GroupBodies(bodies);
    ASSERT_EQ(bodies.size(), 5u);
    EXPECT_EQ(bodies[0]->Count(), 2);
    EXPECT_NE(bodies[0], firstBefore);  // new lists
    EXPECT_EQ(bodies[0]->BodyHeight, 1000);
    EXPECT_EQ(bodies[1]->BodyHeight, 2000);
    EXPECT_EQ(bodies[2]->Opacity, 0.5);
    EXPECT_EQ(bodies[3]->Count(), 1);
    EXPECT_EQ(bodies[4]->Count(), 1);

    auto c1 = Body(etCylinder, 10, 0), c2 = Body(etCylinder, 10, 0), c3 = Body(etCylinder, 10, 0),
         e = Body(etLine, 10, 0);
    c3->CylRx = 200;
    // Equal cylinders join even with a line and a null between them; the null is dropped and the
    // cylinder with another X rotation stays apart, giving three lists.
    TOutlineListList cyl{c1, e, c2, nullptr, c3};
    TBoardOutlineObjectList::GroupBodies(cyl);
    ASSERT_EQ(cyl.size(), 3u);
    EXPECT_EQ(cyl[0]->Count(), 2);
    EXPECT_EQ(cyl[1]->Count(), 1);
    EXPECT_EQ(cyl[2]->CylRx, 200);

    // Grouping an empty list leaves it empty.
    TOutlineListList none;
    TBoardOutlineObjectList::GroupBodies(none);
    EXPECT_TRUE(none.empty());
}
