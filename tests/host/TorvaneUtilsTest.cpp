// The host utility units against the in-process host (and, for exact edge
// values of normals, small stand-in objects of the test's own).

#include "HostTesting.h"
#include "SettingsTesting.h"
#include "TorvaneFeatureUtils.h"
#include "TorvaneFileUtils.h"
#include "TorvanePartUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace host_testing;
using namespace TorvaneFeatureUtils;

namespace {

// Each test starts and ends with a reset of the shared in-process server, so faults, journal
// entries and sessions one test leaves behind cannot change the counts another test checks.
class TorvaneUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { TorvaneServer().Reset(); }
    void TearDown() override { TorvaneServer().Reset(); }
    // Constructed with the fixture before SetUp runs and destroyed after TearDown, so it spans the
    // whole test.
    com::TComInitGuard com_;
};

// A vector and a surface whose normal the test chooses.
struct TFixedVector : IKRVector {
    // The components are returned unchanged, so a test can hand the code under test an exact value
    // such as 1e-300 or NaN.
    double x, y, z;
    TFixedVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    double Get_X() override { return x; }
    double Get_Y() override { return y; }
    double Get_Z() override { return z; }
};
// Always the origin; TFixedSurface ignores the point when it returns its normal, so the value
// never matters.
struct TFixedPoint : IKRPoint {
    double Get_X() override { return 0; }
    double Get_Y() override { return 0; }
    double Get_Z() override { return 0; }
};
// PointAtParam yields a TFixedPoint unless noPoint is set, in which case it yields null;
// NormalAtPoint returns normal for any point, so the code under test sees exactly the chosen
// normal.
struct TFixedSurface : IKRSurface {
    std::shared_ptr<IKRVector> normal;
    bool noPoint = false;
    std::shared_ptr<IKRPoint> PointAtParam(double, double) override
    {
        return noPoint ? nullptr : std::make_shared<TFixedPoint>();
    }
    std::shared_ptr<IKRVector> NormalAtPoint(const std::shared_ptr<IKRPoint>&) override { return normal; }
};

// Builds a surface whose normal is (x, y, z) everywhere and which still yields a point.
std::shared_ptr<TFixedSurface> SurfaceWithNormal(double x, double y, double z)
{
    auto s = std::make_shared<TFixedSurface>();
    s->normal = std::make_shared<TFixedVector>(x, y, z);
    return s;
}

// A part with a rectangular base boss from z = 0 down to -thickness (as the board part is built).
std::shared_ptr<IKRPartSession> BoardPart(IKRRoot& root, double thickness)
{
    // The outline is the rectangle from (0, 0) to (5, 4), drawn on the plane GetXyPlane returns;
    // the boss takes the sketch's name.
    auto part = root.CreateEmptyPart("Board", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, GetXyPlane(part), "BoardOutline");
    sketch->Get_Figures()->AddRectangle(0, 0, 5, 4);
    part->Get_Features()->AddExtrudedBoss(sketch, OleVariant::Double(thickness), KR_TO_DEPTH, nullptr, nullptr, 0.0,
                                          KR_ALONG_NORMAL, nullptr, nullptr, true, OleVariant::SmallInt(0), false,
                                          "BoardOutline", "", "");
    return part;
}

}  // namespace

// A new empty part holds three planes, and GetXyPlane returns the one named XY.
TEST_F(TorvaneUtilsTest, XyPlaneIsFoundByItsExactNormal)
{
    TPrivateHost host;
    auto part = host.Root->CreateEmptyPart("P", false);
    TInterfaceList planes;
    GetPlanes(part, planes);
    EXPECT_EQ(planes.size(), 3u);
    auto xy = GetXyPlane(part);
    ASSERT_TRUE(xy);
    EXPECT_EQ(xy->Get_Name(), "XY");

    // The plane test is exact; a null vector or session finds nothing.
    EXPECT_TRUE(XyPlaneNormalTest(std::make_shared<TFixedVector>(0, 0, 1)));
    // A z of 0.99999 fails, so this test allows no tolerance at all, unlike
    // TopOrBottomSurfaceTest, which accepts this same value.
    EXPECT_FALSE(XyPlaneNormalTest(std::make_shared<TFixedVector>(0, 0, 0.99999)));
    // Even an x of 1e-300 is enough to reject the vector.
    EXPECT_FALSE(XyPlaneNormalTest(std::make_shared<TFixedVector>(1e-300, 0, 1)));
    EXPECT_FALSE(XyPlaneNormalTest(nullptr));
    EXPECT_FALSE(GetXyPlane(nullptr));
}

// Each row is a normal, the side asked for, whether the face is reversed, and the result.
// Reversing flips the wanted direction: a top face with reversed set passes with (0, 0, -1).
// Sideways components of 1e-4 pass and 2e-4 fail, and z of 0.99999 passes while 0.9998 fails, so
// the tolerance lies between these. A NaN component fails.
TEST_F(TorvaneUtilsTest, FaceTestHasItsToleranceAndHonoursTheSense)
{
    struct TCase {
        double x, y, z;
        bool top, reversed, expected;
    } cases[] = {
        {0, 0, 1, true, false, true},     {0, 0, -1, false, false, true},      {0, 0, -1, true, true, true},
        {0, 0, 1, false, true, true},     {1e-4, -1e-4, 1, true, false, true}, {0, 0, 0.99999, true, false, true},
        {2e-4, 0, 1, true, false, false}, {0, 0, 1, false, false, false},      {0, 0, 0.9998, true, false, false},
        {NAN, 0, 1, true, false, false},
    };
    // The streamed values name the failing row, since EXPECT_EQ alone would not say which case it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(TopOrBottomSurfaceTest(SurfaceWithNormal(c.x, c.y, c.z), c.top, c.reversed), c.expected)
            << c.x << " " << c.y << " " << c.z << " top " << c.top << " reversed " << c.reversed;
    // A normal of (0, 0, 1) passes elsewhere, so the false result here comes only from the surface
    // yielding no point.
    auto noPoint = SurfaceWithNormal(0, 0, 1);
    noPoint->noPoint = true;
    EXPECT_FALSE(TopOrBottomSurfaceTest(noPoint, true, false));
    EXPECT_FALSE(TopOrBottomSurfaceTest(nullptr, true, false));
}

// GetFirstBody is null for a part without features, and the face search is null for a null body.
TEST_F(TorvaneUtilsTest, BoardBodyTopFaceIsAtZeroAndStaysFoundAfterLaterFeatures)
{
    TPrivateHost host;
    auto empty = host.Root->CreateEmptyPart("Empty", false);
    EXPECT_FALSE(GetFirstBody(empty));
    EXPECT_FALSE(GetTopOrBottomFaceFromBody(nullptr, true));

    // A thickness of 0.16 puts the bottom cap at z = -0.16, checked to 1e-12.
    auto part = BoardPart(*host.Root, 0.16);
    auto body = GetFirstBody(part);
    ASSERT_TRUE(body);
    auto top = GetTopOrBottomFaceFromBody(body, true);
    auto bottom = GetTopOrBottomFaceFromBody(body, false);
    ASSERT_TRUE(top);
    ASSERT_TRUE(bottom);
    EXPECT_NEAR(InspectFace(top).Point.Z, 0.0, 1e-12);
    EXPECT_NEAR(InspectFace(bottom).Point.Z, -0.16, 1e-12);

    // A boss on the top face adds faces of its own facing up; the board's top cap still comes first.
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, top, "PadsSketch");
    // The pad is a circle of radius 0.2 at (1, 1) extruded 0.01, so its cap faces up at z = 0.01;
    // finding z = 0 afterwards shows the board's cap is still the one picked.
    sketch->Get_Figures()->AddCircle(1, 1, OleVariant::Double(0.2));
    part->Get_Features()->AddExtrudedBoss(sketch, OleVariant::Double(0.01), KR_TO_DEPTH, nullptr, nullptr, 0.0,
                                          KR_ALONG_NORMAL, nullptr, nullptr, false, OleVariant::SmallInt(0), false,
                                          "TopPads", "", "");
    auto again = GetTopOrBottomFaceFromBody(GetFirstBody(part), true);
    ASSERT_TRUE(again);
    EXPECT_NEAR(InspectFace(again).Point.Z, 0.0, 1e-12);
}

// ---- Placement transforms ---------------------------------------------------------

namespace {
// Maps a point given in the part's own coordinates through the occurrence's placement into
// assembly coordinates.
TPoint3 Place(const TOccurrenceModel& occ, double x, double y, double z)
{
    return TransformPoint(occ.Placement, TPoint3{x, y, z});
}
// Each coordinate is compared within 1e-9, which absorbs rounding from the sines and cosines of
// rotations.
void ExpectPoint(const TPoint3& p, double x, double y, double z)
{
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
    EXPECT_NEAR(p.Z, z, 1e-9);
}

// What a placement places: an empty part saved as R1.KR_PRT and the assembly "demo", in a private host.
struct TPlacementScene {
    // Members are initialised in declaration order: folder and part must exist before file, whose
    // initialiser calls SavedPart, so reordering them would save a part that is not yet created.
    settings_testing::TTestFolder folder{"host"};
    TPrivateHost host;
    std::shared_ptr<IKRPartSession> part = host.Root->CreateEmptyPart("R1", false);
    std::string file = SavedPart();
    std::shared_ptr<IKRAssemblySession> assembly = host.Root->CreateEmptyAssembly("demo");

    // Saves part into the folder and returns that same path, so file names a part that exists on
    // disk.
    std::string SavedPart() const
    {
        TorvaneFileUtils::SaveAs(part, folder.Path("R1.KR_PRT"));
        return folder.Path("R1.KR_PRT");
    }
};

}  // namespace

// Top placements with rotation r turn the part counter-clockwise by r about (x, y): (0.1, 0, 0.05)
// goes to (1.1, 2, 0.05) at 0 and to (1, 2.1, 0.05) at 90. Bottom placements negate the part's y
// and z, then turn by 180 - r and sit at z = -t: at 0, (0.1, 0, 0) goes to (0.9, 2, -t) and (0,
// 0.1, 0) to (1, 2.1, -t).
TEST_F(TorvaneUtilsTest, TopAndBottomPlacementsLandWhereTheBoardHasThem)
{
    const TPlacementScene scene;
    const std::string& file = scene.file;
    const auto& assembly = scene.assembly;
    const double t = 0.16;

    // Cleared so the call count below covers this one placement only.
    TorvaneServer().ClearJournal();
    auto top0 = TorvanePartUtils::PlacePartExt(file, assembly, 1, 2, t, 0, true);
    ASSERT_TRUE(top0);
    EXPECT_EQ(TorvaneServer().CallCount("ApplyTransform"), 0) << "a top part with rotation 0 is only moved";
    ExpectPoint(Place(InspectOccurrence(top0), 0.1, 0, 0.05), 1.1, 2, 0.05);

    auto top90 = TorvanePartUtils::PlacePartExt(file, assembly, 1, 2, t, 90, true);
    ASSERT_TRUE(top90);
    ExpectPoint(Place(InspectOccurrence(top90), 0.1, 0, 0.05), 1, 2.1, 0.05);

    // Bottom side: under the board, upside down, turned by 180 - rotation.
    TorvaneServer().ClearJournal();
    auto bottom0 = TorvanePartUtils::PlacePartExt(file, assembly, 1, 2, t, 0, false);
    ASSERT_TRUE(bottom0);
    // Two transforms for a bottom placement, against none for a top one at rotation 0.
    EXPECT_EQ(TorvaneServer().CallCount("ApplyTransform"), 2);
    ExpectPoint(Place(InspectOccurrence(bottom0), 0, 0, 0), 1, 2, -t);
    ExpectPoint(Place(InspectOccurrence(bottom0), 0, 0, 0.05), 1, 2, -t - 0.05);
    ExpectPoint(Place(InspectOccurrence(bottom0), 0.1, 0, 0), 0.9, 2, -t);
    ExpectPoint(Place(InspectOccurrence(bottom0), 0, 0.1, 0), 1, 2.1, -t);

    auto bottom90 = TorvanePartUtils::PlacePartExt(file, assembly, 1, 2, t, 90, false);
    ASSERT_TRUE(bottom90);
    // flip: (0.1, 0) stays at x + 0.1; then a quarter turn (180 - 90) about (1, 2).
    ExpectPoint(Place(InspectOccurrence(bottom90), 0.1, 0, 0), 1, 2.1, -t);
    // The flip first sends (0, 0.1) to (1, 1.9), and the quarter turn about (1, 2) carries that to
    // (1.1, 2).
    ExpectPoint(Place(InspectOccurrence(bottom90), 0, 0.1, 0), 1.1, 2, -t);

    // The rotation about z goes through (x, y, 0) with the angle in radians.
    const auto rotations = TorvaneServer().Calls("CreateRotationTransform");
    ASSERT_FALSE(rotations.empty());
    // The last rotation comes from the bottom placement at 90, so 180 - 90 = 90 degrees arrive as
    // pi / 2 in the third argument.
    EXPECT_NEAR(rotations.back().Args[2].Double, std::numbers::pi / 2, 1e-12);
}

TEST_F(TorvaneUtilsTest, AbsurdRotationsAndThicknessesStillPlaceExactly)
{
    const TPlacementScene scene;
    const std::string& file = scene.file;
    const auto& assembly = scene.assembly;

    // A rotation of 1e308 degrees is some angle of a whole circle: the part is placed, 0.1 from its centre.
    for (bool top : {true, false}) {
        auto turned = TorvanePartUtils::PlacePartExt(file, assembly, 1, 2, 0.16, 1e308, top);
        ASSERT_TRUE(turned) << top;
        const TPoint3 p = Place(InspectOccurrence(turned), 0.1, 0, 0);
        // std::hypot gives the distance from the placement point (1, 2) in the plane, which a
        // rotation of any angle must keep at 0.1.
        EXPECT_NEAR(std::hypot(p.X - 1, p.Y - 2), 0.1, 1e-9) << top;
    }
    // Under a board of any thickness the part keeps its x and y.
    for (double t : {1e18, 1e300}) {
        auto bottom = TorvanePartUtils::PlacePartExt(file, assembly, 1, 2, t, 0, false);
        ASSERT_TRUE(bottom) << t;
        const TPoint3 p = Place(InspectOccurrence(bottom), 0, 0.1, 0);
        EXPECT_NEAR(p.X, 1.0, 1e-9) << t;
        EXPECT_NEAR(p.Y, 2.1, 1e-9) << t;
        // An exact comparison: the point has z = 0, so its placed z must be exactly -t even at
        // 1e300.
        EXPECT_EQ(p.Z, -t) << t;
    }
}

// A placer keeps the host objects of its pass: its placements are exactly
// those made one at a time, and what the host refused once is asked for again.
TEST_F(TorvaneUtilsTest, APlacerPlacesAsSinglePlacementsDoAndAsksAgainForWhatWasRefused)
{
    // Each case is placed twice, once by the single-placement function and once through one placer
    // reused for all six, and the two placements must be equal; rotations 370 and -200 lie outside
    // 0 to 360.
    const TPlacementScene scene;
    struct Case {
        double X, Y, Rotation;
        bool Top;
    };
    const Case cases[] = {{1, 2, 0, true},  {1, 2, 90, true},  {-3, 0.5, 370, true},
                          {1, 2, 0, false}, {1, 2, 45, false}, {7, -1, -200, false}};
    TorvanePartUtils::TPartPlacer placer(scene.assembly);
    for (const Case& c : cases) {
        auto single = TorvanePartUtils::PlacePartFileExt(scene.file, scene.assembly, c.X, c.Y, 0.16, c.Rotation, c.Top);
        auto passed = placer.Place(scene.file, c.X, c.Y, 0.16, c.Rotation, c.Top);
        ASSERT_TRUE(single && passed);
        EXPECT_EQ(InspectOccurrence(passed).Placement, InspectOccurrence(single).Placement)
            << c.X << " " << c.Rotation << " " << c.Top;
    }

    TorvanePartUtils::TPartPlacer refused(scene.assembly);
    // Each fault hits one call, as the second Place below succeeds; the first Place returns null.
    TorvaneServer().AddFault({"Get_GeometryFactory", fkReturnNull, "", 1});
    TorvaneServer().AddFault({"Get_RootOccurrence", fkReturnNull, "", 1});
    TorvaneServer().ClearJournal();
    EXPECT_FALSE(refused.Place(scene.file, 1, 2, 0.16, 90, true));
    auto second = refused.Place(scene.file, 1, 2, 0.16, 90, true);
    ASSERT_TRUE(second);
    ExpectPoint(Place(InspectOccurrence(second), 0.1, 0, 0.05), 1, 2.1, 0.05);
    // Two calls each, one per attempt, show the refused null was not kept and the second attempt
    // asked the host again.
    EXPECT_EQ(TorvaneServer().CallCount("Get_GeometryFactory"), 2);
    EXPECT_EQ(TorvaneServer().CallCount("Get_RootOccurrence"), 2);
    TorvaneServer().ClearJournal();
    // After a success the factory and occurrences are reused, so this bottom placement calls
    // neither getter.
    EXPECT_TRUE(refused.Place(scene.file, 1, 2, 0.16, 90, false));
    EXPECT_EQ(TorvaneServer().CallCount("Get_GeometryFactory"), 0) << "kept for the pass";
    EXPECT_EQ(TorvaneServer().CallCount("Get_Occurrences"), 0);
}

// Null is the answer for a file that does not exist, a null assembly, a host without a geometry
// factory and a failed CreatePoint.
TEST_F(TorvaneUtilsTest, PlacementOfAMissingFileOrWithoutFactoryIsNull)
{
    settings_testing::TTestFolder folder("host");
    TPrivateHost host;
    auto assembly = host.Root->CreateEmptyAssembly("demo");
    EXPECT_FALSE(TorvanePartUtils::PlacePartExt(folder.Path("missing.KR_PRT"), assembly, 0, 0, 0, 0, true));
    EXPECT_FALSE(TorvanePartUtils::CreateMoveXform(nullptr, 0, 0, 0));
    TorvaneServer().AddFault({"Get_GeometryFactory", fkReturnNull});
    EXPECT_FALSE(TorvanePartUtils::CreateMoveXform(assembly, 1, 2, 3));
    EXPECT_FALSE(TorvanePartUtils::CreateRotateXform(assembly, 1, 2, 3));
    // Clearing first leaves CreatePoint as the only fault, so the bottom-layer rotation fails for
    // that reason alone.
    TorvaneServer().ClearFaults();
    TorvaneServer().AddFault({"CreatePoint", fkReturnNull});
    EXPECT_FALSE(TorvanePartUtils::CreateBottomLayerRotateXform(assembly, 1, 0.16));
}

// ---- Saving and finding documents -------------------------------------------------------

TEST_F(TorvaneUtilsTest, SaveAsWritesTheNamedFileAndAFailureReachesTheCaller)
{
    // The host is given the folder and the bare name separately: for parts.x/R_0402.KR_PRT it gets
    // the folder path and R_0402, and the session then carries that name.
    settings_testing::TTestFolder folder("host");
    const std::string parts = folder.Dir("parts.x");
    TPrivateHost host;
    auto part = host.Root->CreateEmptyPart("PKG1", false);
    TorvaneServer().ClearJournal();
    TorvaneFileUtils::SaveAs(part, parts + "/R_0402.KR_PRT");
    const auto saves = TorvaneServer().Calls("IKRSession.SaveAs");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].Args[0].Text, parts) << "the folder goes without its trailing separator";
    EXPECT_EQ(saves[0].Args[1].Text, "R_0402");
    EXPECT_TRUE(sys::FileExists(parts + "/R_0402.KR_PRT"));
    EXPECT_EQ(part->Get_Name(), "R_0402");

    // A save-as that fails is not swallowed: the caller logs it.
    EXPECT_THROW(TorvaneFileUtils::SaveAsAndClose(part, folder.Path("missing/R2.KR_PRT"), true), com::EOleException);
    // The failed save-as throws EOleException out of SaveAsAndClose and leaves the one session
    // open; the later successful call closes it, bringing the count to 0.
    ASSERT_EQ(host.Root->Get_Sessions()->Get_Count(), 1) << "a failed save does not close";
    TorvaneFileUtils::SaveAsAndClose(part, parts + "/R3.KR_PRT", true);
    EXPECT_EQ(host.Root->Get_Sessions()->Get_Count(), 0);
}

// A part named Board and an assembly named board coexist. Lookup drops the folder and extension
// and ignores case, but the session type must match, so the part is found for KR_PART and the
// assembly is still found for KR_ASSEMBLY after CloseDocIfOpen closes the part.
TEST_F(TorvaneUtilsTest, SessionLookupIgnoresFolderExtensionAndCase)
{
    TPrivateHost host;
    host.Root->CreateEmptyAssembly("board");
    auto part = host.Root->CreateEmptyPart("Board", false);
    auto found = TorvaneFileUtils::GetSessionByNameAndType(host.Root, "/some/where/BOARD.emn", KR_PART);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Get_SessionType(), KR_PART);
    EXPECT_FALSE(TorvaneFileUtils::GetSessionByNameAndType(host.Root, "/x/other.emn", KR_PART));
    // A null root gives a null session rather than an exception.
    EXPECT_FALSE(TorvaneFileUtils::GetSessionByNameAndType(nullptr, "board", KR_PART));

    TorvaneFileUtils::CloseDocIfOpen(host.Root, "/x/board.emn", KR_PART);
    ASSERT_EQ(host.Root->Get_Sessions()->Get_Count(), 1);
    EXPECT_TRUE(TorvaneFileUtils::GetSessionByNameAndType(host.Root, "board", KR_ASSEMBLY));
}
