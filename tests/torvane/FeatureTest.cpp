/*
 * Tests extruded boss and cut features on Torvane parts: the order of a body's faces, cap
 * orientation, prism z ranges and world boxes, and which loops are solid and which are openings.
 * It also checks how failures show, as a feature with an error, a null result or an exception,
 * including faults injected into the server. Results are read through the live interfaces (Face,
 * InspectFace, OutwardZ) or through the prisms of InspectPart's model. As the checks show, Board's
 * top cap lies at z 0 and its bottom at -T.
 */
#include <cmath>

#include "TorvaneFixture.h"
#include "TorvaneSketchAnalysis.h"

namespace torvane_test {
namespace {

using FeatureTest = TorvaneTest;

constexpr double T = 0.16;  // board thickness

// The z range of the body's prism made by the given feature.
void PrismZ(const TPartModel& part, int feature, double& minZ, double& maxZ)
{
    for (const auto& prism : part.Bodies.at(0).Prisms)
        if (prism.Feature == feature) {
            minZ = prism.WorldMin.Z;
            maxZ = prism.WorldMax.Z;
            return;
        }
    ADD_FAILURE() << "no prism of feature " << feature;
}

// The z component of a face's outward normal at its point.
double OutwardZ(const std::shared_ptr<IKRFace>& face)
{
    // The normal is taken at parameter (0.5, 0.5) and flipped for a reversed sense, so the result
    // is the z of the face's outward side.
    auto surface = face->Get_Geometry();
    auto normal = surface->NormalAtPoint(surface->PointAtParam(0.5, 0.5));
    return face->Get_IsSenseReversed() ? -normal->Get_Z() : normal->Get_Z();
}

TEST_F(FeatureTest, PlanesHaveAnExactXyNormal)
{
    auto part = NewRoot()->CreateEmptyPart("P", false);
    auto planes = part->Get_DesignPlanes();
    ASSERT_EQ(planes->Get_Count(), 3);
    auto normal = XyPlane(part)->Get_Normal();
    EXPECT_EQ(normal->Get_X(), 0.0);
    EXPECT_EQ(normal->Get_Y(), 0.0);
    EXPECT_EQ(normal->Get_Z(), 1.0);
    for (int i = 1; i < 3; ++i) {
        auto plane = std::dynamic_pointer_cast<IKRDesignPlane>(planes->Get_Item(OleVariant::Integer(i)));
        EXPECT_NE(plane->Get_Normal()->Get_Z(), 1.0) << plane->Get_Name();
    }
}

// The base boss on the XY plane runs downward from z 0 to -T. Face 0 is the top cap, face 1 the
// bottom cap and faces 2 to 5 the sides.
TEST_F(FeatureTest, BaseBossOnXyMakesBodyZeroWithTopCapThenBottomCapThenSides)
{
    auto part = Board(NewRoot(), 10, 5, T);
    auto bodies = part->Get_Bodies();
    ASSERT_EQ(bodies->Get_Count(), 1);
    auto faces = bodies->Get_Item(0)->Get_Faces();
    ASSERT_EQ(faces->Get_Count(), 6);  // two caps, four sides
    const auto top = InspectFace(faces->Get_Item(0));
    const auto bottom = InspectFace(faces->Get_Item(1));
    EXPECT_EQ(top.Kind, fcCap);
    EXPECT_EQ(top.Point.Z, 0.0);
    EXPECT_FALSE(top.SenseReversed);
    EXPECT_EQ(bottom.Kind, fcCap);
    EXPECT_NEAR(bottom.Point.Z, -T, 1e-12);
    EXPECT_TRUE(bottom.SenseReversed);  // surface normal +z, outward -z
    EXPECT_EQ(OutwardZ(Face(part, 0)), 1.0);
    EXPECT_EQ(OutwardZ(Face(part, 1)), -1.0);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(InspectFace(faces->Get_Item(i)).Kind, fcSide);
    // the cap point lies inside the profile
    EXPECT_GT(top.Point.X, 0);
    EXPECT_LT(top.Point.X, 10);
    double minZ = 0, maxZ = 0;
    PrismZ(InspectPart(part), 0, minZ, maxZ);
    EXPECT_NEAR(minZ, -T, 1e-12);
    EXPECT_EQ(maxZ, 0.0);
}

// From the bare XY plane a forward boss runs upward, from 0 to 0.3, and face 0 is then the cap at
// 0.3.
TEST_F(FeatureTest, ForwardBossExtrudesUpwardsFromTheXyPlane)
{
    auto part = NewRoot()->CreateEmptyPart("Pkg", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Outline");
    sketch->Get_Figures()->AddCircle(1, 1, OleVariant(0.5));
    auto feature = Boss(part, sketch, 0.3, false, "Outline");
    ASSERT_TRUE(std::dynamic_pointer_cast<IKRPartFeature>(feature));
    EXPECT_FALSE(feature->Get_HasError());
    double minZ = 0, maxZ = 0;
    PrismZ(InspectPart(part), 0, minZ, maxZ);
    EXPECT_EQ(minZ, 0.0);
    EXPECT_NEAR(maxZ, 0.3, 1e-12);
    EXPECT_EQ(OutwardZ(Face(part, 0)), 1.0);  // the cap facing +z is still first
    EXPECT_NEAR(InspectFace(Face(part, 0)).Point.Z, 0.3, 1e-12);
}

// A boss from the top cap lands from 0 to 0.01; one from the bottom cap lands from -T - 0.01 to
// -T. Sketch x on the bottom face is mirrored.
TEST_F(FeatureTest, BossesOnTopAndBottomFacesLandAboveAndBelowTheBoardWithBottomSketchesMirrored)
{
    auto part = Board(NewRoot(), 10, 5, T);
    auto sketches = part->Get_Sketches();
    auto topSketch = sketches->AddSketch(nullptr, Face(part, 0), "TopCopper Sketch");
    topSketch->Get_Figures()->AddRectangle(1, 1, 2, 2);
    Boss(part, topSketch, 0.01, false, "TopCopper");
    // the list for the bottom comes mirrored in x: (-2..-1) lands at world x 1..2
    auto bottomSketch = sketches->AddSketch(nullptr, Face(part, 1), "BottomCopper Sketch");
    bottomSketch->Get_Figures()->AddRectangle(-2, 1, -1, 2);
    Boss(part, bottomSketch, 0.01, false, "BottomCopper");

    const auto model = InspectPart(part);
    double minZ = 0, maxZ = 0;
    PrismZ(model, 1, minZ, maxZ);
    EXPECT_NEAR(minZ, 0.0, 1e-12);
    EXPECT_NEAR(maxZ, 0.01, 1e-12);
    PrismZ(model, 2, minZ, maxZ);
    EXPECT_NEAR(minZ, -T - 0.01, 1e-12);
    EXPECT_NEAR(maxZ, -T, 1e-12);
    const auto& bottomPrism = model.Bodies[0].Prisms[2];
    EXPECT_NEAR(bottomPrism.WorldMin.X, 1, 1e-12);
    EXPECT_NEAR(bottomPrism.WorldMax.X, 2, 1e-12);
    // The rectangle starts at sketch (-2, 1), which maps to world x 2 on the bottom cap at z -T.
    const auto world = FigureToWorld(model.Sketches[2], model.Sketches[2].Figures[0]);
    EXPECT_NEAR(world.Start.X, 2, 1e-12);
    EXPECT_NEAR(world.Start.Z, -T, 1e-12);
    // later faces are appended: the base caps keep their places
    EXPECT_EQ(OutwardZ(Face(part, 0)), 1.0);
    EXPECT_EQ(OutwardZ(Face(part, 1)), -1.0);
    EXPECT_EQ(InspectFace(Face(part, 0)).Point.Z, 0.0);
    EXPECT_EQ(model.Bodies.size(), 1u);
}

// Five circles are cut through all from the top cap: one opening prism with five loops, spanning
// the board's full thickness.
TEST_F(FeatureTest, CutThroughAllFromTheTopFaceRemovesTheHolesThroughTheBoard)
{
    auto part = Board(NewRoot(), 10, 5, T);
    const int facesBefore = part->Get_Bodies()->Get_Item(0)->Get_Faces()->Get_Count();
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, Face(part, 0), "PTH Sketch");
    for (int i = 0; i < 5; ++i) sketch->Get_Figures()->AddCircle(1 + i, 2, OleVariant(0.05));
    ASSERT_TRUE(sketch->Get_IsClosed());
    auto cut = Cut(part, sketch, "PTH");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->Get_HasError());
    const auto model = InspectPart(part);
    const auto& prism = model.Bodies[0].Prisms.back();
    EXPECT_EQ(prism.Kind, pkOpening);
    EXPECT_EQ(prism.Loops.size(), 5u);
    EXPECT_NEAR(prism.WorldMin.Z, -T, 1e-12);
    EXPECT_NEAR(prism.WorldMax.Z, 0, 1e-12);
    EXPECT_EQ(model.Bodies[0].Faces.size(), static_cast<std::size_t>(facesBefore + 5));  // one wall per hole
    EXPECT_EQ(OutwardZ(Face(part, 0)), 1.0);
    const auto call = TorvaneServer().Calls("AddExtrudedCutout").at(0);
    // The recorded argument text pins down exactly what Cut passes to AddExtrudedCutout; changing
    // that helper changes this string.
    EXPECT_EQ(call.ArgsText(), "IKRSketch, Smallint 1, 4, null, null, 0, 0, null, null, true, Smallint 0, false, "
                               "'PTH', '', ''");
}

// Two lines do not close, yet the feature is still created and counted: it carries an error and
// makes no body.
TEST_F(FeatureTest, SketchWithoutClosedLoopGivesAFeatureWithAnErrorAndNoMaterial)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Open");
    sketch->Get_Figures()->AddLine(0, 0, 1, 0);
    sketch->Get_Figures()->AddLine(1, 0, 1, 1);
    auto feature = Boss(part, sketch, 0.2, false, "Open");
    ASSERT_TRUE(feature);
    EXPECT_TRUE(feature->Get_HasError());
    EXPECT_EQ(part->Get_Bodies()->Get_Count(), 0);
    EXPECT_EQ(part->Get_Features()->Get_Count(), 1);
    // a cut without material fails the same way
    auto holes = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Holes");
    holes->Get_Figures()->AddCircle(0, 0, OleVariant(0.1));
    // With no body to cut from, the cut also comes back with an error.
    EXPECT_TRUE(Cut(part, holes, "Holes")->Get_HasError());
}

TEST_F(FeatureTest, DepthOfZeroOrLessRaises)
{
    auto part = NewRoot()->CreateEmptyPart("Pkg", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "S");
    sketch->Get_Figures()->AddRectangle(0, 0, 1, 1);
    // Zero, negative and NaN depths each raise, and none of them adds a feature.
    for (double depth : {0.0, -0.1, std::nan("")})
        EXPECT_THROW(Boss(part, sketch, depth, false, "S"), com::EOleException) << depth;
    EXPECT_EQ(part->Get_Features()->Get_Count(), 0);
    // A null sketch raises as well.
    EXPECT_THROW(part->Get_Features()->AddExtrudedBoss(nullptr, OleVariant(1.0), KR_TO_DEPTH, nullptr, nullptr, 0.0,
                                                       KR_ALONG_NORMAL, nullptr, nullptr, false,
                                                       OleVariant::SmallInt(0), false, "N", "", ""),
                 com::EOleException);
}

TEST_F(FeatureTest, FaultPlanGivesErrorsNullsAndRaisesOnTheChosenCall)
{
    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "S");
    sketch->Get_Figures()->AddRectangle(0, 0, 1, 1);
    // The first fault matches the feature named "Broken"; the next two fire on the 2nd and 3rd
    // calls to AddExtrudedBoss.
    TorvaneServer().AddFault({"AddExtrudedBoss", fkFeatureError, "Rebuild failed", 0, "Broken"});
    TorvaneServer().AddFault({"AddExtrudedBoss", fkReturnNull, "", 2});
    TorvaneServer().AddFault({"AddExtrudedBoss", fkRaise, "Feature refused", 3});
    auto broken = Boss(part, sketch, 0.1, false, "Broken");  // 1st call, by name
    EXPECT_TRUE(broken->Get_HasError());
    EXPECT_EQ(InspectFeature(broken).ErrorText, "Rebuild failed");
    EXPECT_EQ(part->Get_Bodies()->Get_Count(), 0);
    // The second call returns null rather than a feature.
    EXPECT_FALSE(Boss(part, sketch, 0.1, false, "Second"));
    try {
        Boss(part, sketch, 0.1, false, "Third");
        FAIL() << "no exception";
    } catch (const com::EOleException& e) {
        EXPECT_EQ(e.Message(), "Feature refused");
    }
    auto good = Boss(part, sketch, 0.1, false, "Fourth");
    EXPECT_FALSE(good->Get_HasError());
    EXPECT_EQ(part->Get_Bodies()->Get_Count(), 1);
    // Every call is counted, the failed ones included, so the successful call is the fourth.
    EXPECT_EQ(TorvaneServer().CallCount("IKRPartFeatures.AddExtrudedBoss"), 4);
    EXPECT_EQ(TorvaneServer().Calls("AddExtrudedBoss")[3].ArgsText(),
              "IKRSketch, Double 0.1, 0, null, null, 0, 0, null, null, false, Smallint 0, false, 'Fourth', '', ''");
}

// The ring's outer circle and the slot closed by two arcs are outer loops, so they become solid;
// the inner circle becomes an opening.
TEST_F(FeatureTest, OuterLoopsAreSolidAndInnerLoopsOpenings)
{
    auto part = NewRoot()->CreateEmptyPart("Pkg", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Ring");
    auto figures = sketch->Get_Figures();
    figures->AddCircle(0, 0, OleVariant(2.0));
    figures->AddCircle(0, 0, OleVariant(1.0));
    // an arc pair closing a slot outside the ring
    figures->AddCircularArcByCenterStartEnd(5, 0, 5, -1, 5, 1);
    figures->AddCircularArcByCenterStartEnd(5, 0, 5, 1, 5, -1);
    Boss(part, sketch, 0.1, false, "Ring");
    const auto prism = InspectPart(part).Bodies.at(0).Prisms.at(0);
    ASSERT_EQ(prism.Loops.size(), 3u);
    int outer = 0;
    for (const auto& loop : prism.Loops) outer += loop.Outer ? 1 : 0;
    EXPECT_EQ(outer, 2);
    // caps: one per outer loop facing +z, then one each facing -z
    const auto faces = InspectPart(part).Bodies[0].Faces;
    // The caps facing +z come first, one per outer loop, then those facing -z.
    EXPECT_FALSE(faces[0].SenseReversed);
    EXPECT_FALSE(faces[1].SenseReversed);
    EXPECT_TRUE(faces[2].SenseReversed);
}

// A prism's world box is exactly the smallest and largest coordinate over
// every corner of every loop's box at both ends, taken corner by corner, on
// planes whose axes run along and against the world's, on the mirrored
// bottom face and on a slanted wall, whose axes mix every world axis.
TEST_F(FeatureTest, PrismBoxesAreTheExtremesOfEveryLoopCornerAtBothEnds)
{
    // A triangular wedge, extruded reversed. Sketches go on the three design planes, on the bottom
    // cap and on face 3, a slanted wall.
    auto part = NewRoot()->CreateEmptyPart("Wedge", false);
    auto sketches = part->Get_Sketches();
    auto outline = sketches->AddSketch(nullptr, XyPlane(part), "Outline");
    outline->Get_Figures()->AddLine(0, 0, 10, 0);
    outline->Get_Figures()->AddLine(10, 0, 3, 7.5);
    outline->Get_Figures()->AddLine(3, 7.5, 0, 0);
    Boss(part, outline, T, true, "Outline");
    auto planes = part->Get_DesignPlanes();
    std::vector<std::shared_ptr<IKRSketch>> drawn;
    for (int i = 0; i < 3; ++i)
        drawn.push_back(sketches->AddSketch(
            nullptr, std::dynamic_pointer_cast<IKRDesignPlane>(planes->Get_Item(OleVariant::Integer(i))), "Plane"));
    drawn.push_back(sketches->AddSketch(nullptr, Face(part, 1), "Bottom"));
    drawn.push_back(sketches->AddSketch(nullptr, Face(part, 3), "Slanted wall"));
    for (const auto& sketch : drawn) {
        auto figures = sketch->Get_Figures();
        figures->AddCircle(-0.1, 0.3, OleVariant(0.05));
        figures->AddCircle(1.0 / 3, -2.7, OleVariant(0.125));
        // The -0.0 corner makes the sign of zero part of the check on each box.
        figures->AddRectangle(-4.25, -0.0, 0.0, 1e-3);
        figures->AddCircle(12.5, 7.0 / 9, OleVariant(0.3));
    }
    // Every second boss is reversed, so boxes are checked with the direction both ways.
    for (std::size_t i = 0; i < drawn.size(); ++i) Boss(part, drawn[i], 0.1 + 0.2, i % 2 == 1, "Box");
    const auto model = InspectPart(part);
    ASSERT_EQ(model.Bodies.at(0).Prisms.size(), 1 + drawn.size());
    // The expected box is rebuilt from each loop's 2D bounds: four corners, each at both the
    // prism's Start and End along its Direction.
    for (const auto& prism : model.Bodies[0].Prisms) {
        const auto& sketch = model.Sketches.at(prism.Sketch);
        TPoint3 lo{}, hi{};
        bool first = true;
        for (const auto& loop : prism.Loops) {
            double x0, y0, x1, y1;
            LoopBounds(sketch.Figures, loop, x0, y0, x1, y1);
            for (double x : {x0, x1})
                for (double y : {y0, y1})
                    for (double t : {prism.Start, prism.End}) {
                        const TPoint3 w = sketch.Frame.ToWorld(x, y);
                        const TPoint3 p{w.X + prism.Direction.X * t, w.Y + prism.Direction.Y * t,
                                        w.Z + prism.Direction.Z * t};
                        // The first point seeds both bounds so the zero start values never enter
                        // them. std::min and std::max keep the earlier value on a tie, so a -0.0
                        // met first survives a later 0.0.
                        if (first) lo = hi = p;
                        first = false;
                        lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
                        hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
                    }
        }
        for (const auto& [got, want] : {std::pair{prism.WorldMin, lo}, std::pair{prism.WorldMax, hi}}) {
            // bit for bit, the sign of a zero included
            EXPECT_EQ(got, want) << sketch.Name;
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit of each axis is compared
            // separately.
            for (auto axis : {&TPoint3::X, &TPoint3::Y, &TPoint3::Z})
                EXPECT_EQ(std::signbit(got.*axis), std::signbit(want.*axis)) << sketch.Name;
        }
    }
}

}  // namespace
}  // namespace torvane_test
