// Queries of the IDF file object and what it hands out: placed components and
// their outlines, the board outline as shapes, cut-outs and holes from circles.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "IdfPartPlacementObject.h"
#include "NumText.h"
#include "SampleFilesTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace idf_testing;

namespace {

// A board with a rectangular cut-out (loop 1) and a circle (loop 2), in mm.
const char* const kBoardWithCutOuts = ".BOARD_OUTLINE ECAD\n1.6\n"
                                      "0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 80 0\n0 0 0 0\n"
                                      "1 10 10 0\n1 30 10 0\n1 30 30 0\n1 10 30 0\n1 10 10 0\n"
                                      "2 60 40 0\n2 65 40 360\n"
                                      ".END_BOARD_OUTLINE\n";

// Wraps the given records in one `.PLACEMENT` … `.END_PLACEMENT` pair, so joining several calls
// gives a file with several placement sections.
std::string PlacementSection(const std::string& records) { return ".PLACEMENT\n" + records + ".END_PLACEMENT\n"; }

// Builds the board and library lists that `CreateIDFDataForNewECAD` makes for "demo" and loads
// them in the given units. The outline test relies on this sample having two placed components,
// each with an outline of its own.
std::unique_ptr<TIDFfile> LoadNewBoardSample(TUnitsType units)
{
    sys::TStringList brd, lib;
    TIDFfile::CreateIDFDataForNewECAD(brd, lib, "demo");
    return LoadFromLists(brd, lib, units);
}

}  // namespace

// `LibrarySectionExists` matches a whole name without regard to case, so "qfp44" finds QFP44 but
// "QFP4" does not. Only electrical and mechanical sections count; body-element and place-outline
// sections of a name are not found.
TEST(IdfQueries, LibrarySectionExistsCountsElectricalAndMechanicalOnly)
{
    TIDFfile f;
    std::shared_ptr<TSection> s;
    f.AddSection(s, stMECHANICAL, "QFP44", utMM);
    f.AddSection(s, stELECTRICAL, "SOIC8", utMM);
    f.AddSection(s, stALTIUMBODYELEMENT, "BODYONLY", utMM);
    f.AddSection(s, stPLACE_OUTLINE, "OUTLINEONLY", utMM);
    EXPECT_TRUE(f.LibrarySectionExists("qfp44"));
    EXPECT_TRUE(f.LibrarySectionExists("SOIC8"));
    EXPECT_FALSE(f.LibrarySectionExists("BODYONLY"));
    EXPECT_FALSE(f.LibrarySectionExists("OUTLINEONLY"));
    EXPECT_FALSE(f.LibrarySectionExists("QFP4"));
    EXPECT_EQ(f.SectionCount(stMECHANICAL), 1);
    EXPECT_EQ(f.SectionCount(stNOTES), 0);
}

TEST(IdfQueries, FindPartFromIdfPlacementSetsTheUpdateAction)
{
    // `model` is the single record looked for, `idf` the file's placement records, and `action`
    // the `UpdatePlacementAction` expected on the model afterwards.
    struct Case {
        const char* name;
        TDataRec model;
        std::vector<TDataRec> idf;
        TUpdatePlacementAction action;
        bool tagged;  // the IDF record that carries the model's designator
    };
    // Designators compare with case ("r1" finds no "R1" and gets upDELETE). Rotations compare
    // modulo 360, so 360 equals 0 and -90 equals 270. A shift of 0.001 or a change of side gives
    // upMOVE.
    const Case cases[] = {
        {"missing", PlacementRecord("R9", 1, 2, 0, ltTOP), {PlacementRecord("R1", 1, 2, 0, ltTOP)}, upDELETE, false},
        {"designator case counts",
         PlacementRecord("r1", 1, 2, 0, ltTOP),
         {PlacementRecord("R1", 1, 2, 0, ltTOP)},
         upDELETE,
         false},
        {"360 against 0",
         PlacementRecord("R1", 1, 2, 360, ltTOP),
         {PlacementRecord("R0", 5, 5, 0, ltTOP), PlacementRecord("R1", 1, 2, 0, ltTOP)},
         upNONE,
         true},
        {"-90 against 270",
         PlacementRecord("R1", 1, 2, -90, ltBOTTOM),
         {PlacementRecord("R1", 1, 2, 270, ltBOTTOM)},
         upNONE,
         true},
        {"moved 0.001",
         PlacementRecord("R1", 1, 2, 0, ltTOP),
         {PlacementRecord("R1", 1.001, 2, 0, ltTOP)},
         upMOVE,
         true},
        {"other side", PlacementRecord("R1", 1, 2, 0, ltTOP), {PlacementRecord("R1", 1, 2, 0, ltBOTTOM)}, upMOVE, true},
    };
    for (const Case& c : cases) {
        TIDFfile f;
        TSection idf, model;
        for (const TDataRec& r : c.idf) idf.Add(r);
        model.Add(c.model);
        // Only `model[0]` is checked afterwards, as the single record the model section holds.
        f.FindPartFromIDFPlacement(idf, model, 0);
        EXPECT_EQ(model[0].UpdatePlacementAction(), c.action) << c.name;
        // In every case with a match, the matching record is the last one. In "360 against 0", R0
        // comes first, so a tag on the last record shows that the right record was marked.
        const TDataRec& last = idf[idf.Count() - 1];
        EXPECT_EQ(last.Tag, c.tagged) << c.name;
    }

    // A move takes over the IDF record's place, offset, rotation, side and package.
    TIDFfile f;
    TSection idf, model;
    TDataRec moved = PlacementRecord("U1", 3.5, 4.5, 45, ltBOTTOM, "NEWPKG");
    moved.Offset = 0.25;
    idf.Add(moved);
    model.Add(PlacementRecord("U1", 3, 4, 0, ltTOP, "OLDPKG"));
    f.FindPartFromIDFPlacement(idf, model, 0);
    EXPECT_EQ(model[0].UpdatePlacementAction(), upMOVE);
    EXPECT_DOUBLE_EQ(model[0].X, 3.5);
    EXPECT_DOUBLE_EQ(model[0].Y, 4.5);
    EXPECT_DOUBLE_EQ(model[0].Offset, 0.25);
    EXPECT_DOUBLE_EQ(model[0].Rotation, 45);
    EXPECT_EQ(model[0].Side, ltBOTTOM);
    EXPECT_EQ(model[0].PackageName(), "NEWPKG");

    // An empty IDF placement sets nothing.
    TSection empty;
    // Set beforehand, so an unchanged upPLACE afterwards shows that an empty search writes no
    // action at all.
    model[0].SetUpdatePlacementAction(upPLACE);
    f.FindPartFromIDFPlacement(empty, model, 0);
    EXPECT_EQ(model[0].UpdatePlacementAction(), upPLACE);
}

TEST(IdfQueries, PackageToDesignatorMapKeepsFirstDesignatorAndOldEntries)
{
    // pkgA and PKGA differ only in case. The expected maps show that package names group without
    // regard to case, keeping the first spelling and the first designator (R1, not R2).
    auto f = Load(Board3(PlacementSection("pkgA P1 R1\n0 0 0 0 TOP PLACED\n"
                                          "PKGA P1 R2\n1 0 0 0 TOP PLACED\n"
                                          "pkgB P2 C1\n2 0 0 0 TOP PLACED\n"
                                          "pkgC P3 C2\n3 0 0 0 TOP PLACED\n")),
                  Library(""));
    sys::TStringList list;
    list.Add("PKGB=X9");
    // The list starts with PKGB=X9, and pkgB is not added beside it: an existing key, matched
    // without case, is kept. New pairs come after it in file order.
    f->GetDesVsPackageName(list);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"PKGB=X9", "pkgA=R1", "pkgC=C2"}));
    // The Ext form fills the file's own `PackageNameVDesList` and holds only what the file gives,
    // one pair per package.
    f->GetDesVsPackageNameExt();
    EXPECT_EQ(LinesOf(f->PackageNameVDesList), (std::vector<std::string>{"pkgA=R1", "pkgB=C1", "pkgC=C2"}));

    // A file with no placement leaves the caller's list as it was, still three lines.
    TIDFfile none;
    none.GetDesVsPackageName(list);
    EXPECT_EQ(list.Count(), 3);
}

TEST(IdfQueries, PlacementListHoldsBottomRotationsFromThreeSixty)
{
    // Two placement sections, the second with a side of INNER. Loaded in centimetres, the file's
    // 10 and 0.5 mm become 1.0 and 0.05.
    auto f = Load(Board3(PlacementSection("SOT23 BC847 Q1\n10 20 0.5 90 BOTTOM PLACED\n"
                                          "SOT23 BC847 Q2\n30 40 0 -90 TOP PLACED\n") +
                         PlacementSection("R0603 10k R1\n50 60 0 0 INNER PLACED\n")),
                  Library(""));
    ASSERT_EQ(f->SectionCount(stPLACEMENT), 2);
    TIdfPartPlacementObjectList list;
    // `LoadPlacementList` appends after what the list holds. KEPT stays at index 0 and the count
    // becomes 1 + 3.
    list.Add(TIdfPartPlacementObject::Create("KEPT", "", "", 0, 0, 0, true));
    f->LoadPlacementList(list);
    ASSERT_EQ(list.Count(), 4);
    const auto& q1 = *list.Records(1);
    EXPECT_EQ(q1.Des, "Q1");
    EXPECT_EQ(q1.PackageName, "SOT23");
    EXPECT_EQ(q1.Comment, "BC847");
    EXPECT_DOUBLE_EQ(q1.X, 1.0);  // centimetres
    EXPECT_DOUBLE_EQ(q1.Y, 2.0);
    EXPECT_DOUBLE_EQ(q1.IdfOffset, 0.05);
    // Q1 sits on the bottom at 90 in the file and is held as 360 − 90 = 270. Q2 is on top at −90
    // and is held as 270 too.
    EXPECT_DOUBLE_EQ(q1.Rotation, 270);
    EXPECT_FALSE(q1.Top);
    EXPECT_DOUBLE_EQ(list.Records(2)->Rotation, 270);
    EXPECT_TRUE(list.Records(2)->Top);
    EXPECT_TRUE(list.Records(3)->Top);  // any side but bottom is top

    // Written back, a bottom rotation stays as the list holds it: 360 minus the file's.
    TIDFfile out;
    // Writing the list back gives one placement section for all four records. Index 1 in it is Q1,
    // since KEPT comes first.
    out.CreatePlacementSectionFromPartPlacementList(list, utCM);
    const auto back = SectionsOf(out, stPLACEMENT);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ((*back[0])[1].Rotation, 270);
    EXPECT_EQ((*back[0])[1].Side, ltBOTTOM);
}

TEST(IdfQueries, EveryPackageOfTheSampleGetsItsOutline)
{
    // The two sample placements use Template1 and Template2, with heights of 1.0 and 2.0 and
    // outlines of six elements each.
    auto f = LoadNewBoardSample(utMM);
    TIdfPartPlacementObjectList list;
    f->LoadPlacementList(list);
    // A second component of Template1 gets nothing: only the first of a package does.
    list.Add(TIdfPartPlacementObject::Create("Tmp3", "TEMPLATE1", "", 0, 0, 0, true));
    ASSERT_EQ(list.Count(), 3);
    f->AddOutlinesToPlacementList(list);
    EXPECT_DOUBLE_EQ(list.Records(0)->Height, 1.0);
    EXPECT_DOUBLE_EQ(list.Records(1)->Height, 2.0);
    EXPECT_EQ(list.Records(0)->OutlineList->Count(), 6);
    EXPECT_EQ(list.Records(1)->OutlineList->Count(), 6);
    // The outline list is named after the package, and its `BodyHeight` equals the component's
    // height.
    EXPECT_EQ(list.Records(1)->OutlineList->ListName, "Template2");
    EXPECT_DOUBLE_EQ(list.Records(1)->OutlineList->BodyHeight, 2.0);
    EXPECT_DOUBLE_EQ(list.Records(2)->Height, 0.0);
    // The added TEMPLATE1 record still has an outline list, though an empty one, so `OutlineList`
    // can be read without a null check here.
    EXPECT_TRUE(list.Records(2)->OutlineList->Empty());

    // Components of one part name share one outline: the first section's.
    TIdfPartPlacementObjectList named;
    f->LoadPlacementList(named);
    // Every placement gets one part name, so only the first gets height and outline; the second
    // keeps height 0 and an empty list.
    for (const auto& part : named.Items()) part->PartName = "SamePart";
    f->AddOutlinesToPlacementList(named);
    EXPECT_DOUBLE_EQ(named.Records(0)->Height, 1.0);
    EXPECT_FALSE(named.Records(0)->OutlineList->Empty());
    EXPECT_DOUBLE_EQ(named.Records(1)->Height, 0.0);
    EXPECT_TRUE(named.Records(1)->OutlineList->Empty());
}

// Each operation runs inside a walk over the placement sections with `FindFirstSection` and
// `FindNextSection`. All three sections must still be visited, so no operation may move or reset
// the caller's search.
TEST(IdfQueries, OperationsLeaveTheCallersSearchAlone)
{
    auto f = Load(Board3(std::string(kBoardWithCutOuts) + PlacementSection("P1 X R1\n0 0 0 0 TOP PLACED\n") +
                         PlacementSection("P2 X R2\n0 0 0 0 TOP PLACED\n") +
                         PlacementSection("P3 X R3\n0 0 0 0 TOP PLACED\n")),
                  Library(".ELECTRICAL\nP1 X MM 1\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n"));
    // Results are thrown away; only the effect on the running search matters.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"LibrarySectionExists", [&] { f->LibrarySectionExists("P1"); }},
        {"SectionCount", [&] { f->SectionCount(stPLACEMENT); }},
        {"GetDesVsPackageName", [&] { f->GetDesVsPackageNameExt(); }},
        {"LoadPlacementList and outlines",
         [&] {
             TIdfPartPlacementObjectList list;
             f->LoadPlacementList(list);
             f->AddOutlinesToPlacementList(list);
         }},
        {"outline and cut-outs",
         [&] {
             TBoardOutlineObjectList list;
             f->BoardOutlineOrPanelToList(list);
             TOutlineListList lists;
             f->CutOutsToList(lists);
         }},
    };
    for (const auto& [name, operation] : operations) {
        int visited = 0;
        for (auto s = f->FindFirstSection(stPLACEMENT); s; s = f->FindNextSection()) {
            ++visited;
            operation();
        }
        // Fewer than three visits would mean the operation moved the search position; more would
        // mean it restarted it.
        EXPECT_EQ(visited, 3) << name;
    }
}

TEST(IdfQueries, SectionQueries)
{
    // `hasPackageName` on a placement section matches a whole name without case. On an electrical
    // section it is false even when `GeometryName` holds the same text.
    auto f = Load(Board3(PlacementSection("Qfp44 X U1\n0 0 0 0 TOP PLACED\n")), Library(""));
    const auto placement = SectionsOf(*f, stPLACEMENT)[0];
    EXPECT_TRUE(placement->hasPackageName("QFP44"));
    EXPECT_FALSE(placement->hasPackageName("QFP4"));
    EXPECT_EQ(placement->TypeName(), "PLACEMENT");
    TSection other;
    other.SectType = stELECTRICAL;
    other.GeometryName = "QFP44";
    EXPECT_FALSE(other.hasPackageName("QFP44"));
    EXPECT_EQ(other.TypeName(), "ELECTRICAL");

    // `data` is the text put into `CylOrSphereData`, `cyl` and `sphere` the expected answers, and
    // `rx`, `ry` and `plane` the outputs `IsCyl` should leave. "kept" means `plane` is not
    // written.
    struct Case {
        const char* data;
        bool cyl, sphere;
        double rx, ry;
        const char* plane;
    };
    // Three "|"-separated fields make a cylinder, with a comma or a point as the decimal mark
    // ("90,5" gives 90.5). "Sphere" makes a sphere. Two fields, four fields or an empty text give
    // no cylinder, yet still set `rx` and `ry` from 7 to 0 while leaving `plane` alone.
    const Case cases[] = {
        {"90.5|0|XY", true, false, 90.5, 0, "XY"}, {"90,5|-1.25|ZX", true, false, 90.5, -1.25, "ZX"},
        {"Sphere", false, true, 0, 0, "kept"},     {"1|2", false, false, 0, 0, "kept"},
        {"1|2|3|4", false, false, 0, 0, "kept"},   {"", false, false, 0, 0, "kept"},
    };
    // The same answers under either regional separator show that parsing does not depend on it.
    for (const char separator : {'.', ','}) {
        const sys::TDecimalSeparatorGuard guard(separator);
        for (const Case& c : cases) {
            other.CylOrSphereData = c.data;
            double rx = 7, ry = 7;
            std::string plane = "kept";
            EXPECT_EQ(other.IsCyl(rx, ry, plane), c.cyl) << c.data << " " << separator;
            EXPECT_EQ(other.IsSphere(), c.sphere) << c.data;
            EXPECT_DOUBLE_EQ(rx, c.rx) << c.data << " " << separator;
            EXPECT_DOUBLE_EQ(ry, c.ry) << c.data << " " << separator;
            EXPECT_EQ(plane, c.plane) << c.data;
        }
        // A field that is not a number throws `EConvertError` instead of returning false.
        for (const char* bad : {"x|0|XY", "0|y|XY"}) {
            other.CylOrSphereData = bad;
            double rx = 0, ry = 0;
            std::string plane;
            EXPECT_THROW(other.IsCyl(rx, ry, plane), sys::EConvertError) << bad;
        }
    }
}

TEST(IdfQueries, OutlineShapesCutOutsAndHolesFromCircles)
{
    // The board outline is 100 × 80 mm with a 20 mm square cut-out (loop 1) and a circle centred
    // at (60, 40) through (65, 40), which gives a radius of 5 mm (loop 2).
    auto f = Load(Board3(kBoardWithCutOuts), Library(""));
    TOutlineListList shapes;
    shapes.push_back(TBoardOutlineObjectList::Create());  // appended after what the list holds
    ASSERT_TRUE(f->GetBoardOutlineorPanelData(shapes));
    // One list held beforehand plus three loops. The outer loop's five points, with the last back
    // on the first, make four lines.
    ASSERT_EQ(shapes.size(), 4u);
    const auto& outer = *shapes[1];
    EXPECT_EQ(outer.ListName, "BoardOutline");
    // 1.6 mm of thickness is 0.16 in centimetres.
    EXPECT_DOUBLE_EQ(outer.BodyHeight, 0.16);
    EXPECT_EQ(outer.Count(), 4);
    for (const auto& e : outer.Items()) EXPECT_EQ(e->LoopLabel, 0);
    // The circle loop becomes one etCircle element.
    EXPECT_EQ(shapes[3]->GetRecord(0)->Element, etCircle);

    TBoardOutlineObjectList board;
    ASSERT_TRUE(f->BoardOutlineOrPanelToList(board));
    EXPECT_EQ(board.Count(), 4);
    // The board list holds only the outer loop, and as records of its own rather than the same
    // objects the shapes hold.
    EXPECT_NE(board.GetRecord(0), outer.GetRecord(0));  // copies

    TOutlineListList cutOuts;
    // After clearing, the log starts with the cut-out heading rather than lines from reading the
    // file.
    f->VerifyLog.Clear();  // of the reader's summary
    f->CutOutsToList(cutOuts);
    // Each inner loop becomes a list of its own, named tmpCutOut_ plus its index, and relabelled
    // as loop 0. The log names each loop with its index.
    ASSERT_EQ(cutOuts.size(), 2u);
    EXPECT_EQ(cutOuts[0]->ListName, "tmpCutOut_0");
    EXPECT_EQ(cutOuts[0]->Count(), 4);
    EXPECT_EQ(cutOuts[1]->ListName, "tmpCutOut_1");
    for (const auto& e : cutOuts[0]->Items()) EXPECT_EQ(e->LoopLabel, 0);
    const auto log = LinesOf(f->VerifyLog);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Cut Outs from IdfFile");
    EXPECT_EQ(log[1], "Loop 1 | Index : 0");
    EXPECT_NE(std::find(log.begin(), log.end(), "Loop 2 | Index : 1"), log.end());
    // A second call appends two more lists. Names use the index in the caller's list, so the new
    // ones are tmpCutOut_2 and tmpCutOut_3.
    f->CutOutsToList(cutOuts);  // k is the index in the caller's list
    ASSERT_EQ(cutOuts.size(), 4u);
    EXPECT_EQ(cutOuts[3]->ListName, "tmpCutOut_3");

    // Dropping the empty list held beforehand leaves outer loop, cut-out and circle at indices 0
    // to 2.
    shapes.erase(shapes.begin());
    TBoardOutlineObjectList holes;
    // Only circles become holes. The hole at centre 60 mm and radius 5 mm appears as 6.0 and 0.5
    // cm. The list name comes from the plating style and hole type.
    TIDFfile::AddDrilledHoleCirclesToList(shapes, htIdfMounting, psPTH, holes);
    EXPECT_EQ(holes.ListName, "PlatedMountingHoles");
    ASSERT_EQ(holes.Count(), 1);
    EXPECT_EQ(holes.GetRecord(0)->Element, etHole);
    EXPECT_TRUE(holes.GetRecord(0)->Plated);
    EXPECT_EQ(holes.GetRecord(0)->IdfHoleType, htIdfMounting);
    EXPECT_DOUBLE_EQ(holes.GetRecord(0)->xc, 6.0);
    EXPECT_DOUBLE_EQ(holes.GetRecord(0)->Rad, 0.5);
    EXPECT_EQ(shapes[2]->GetRecord(0)->Element, etCircle);  // the shape keeps its circle

    TBoardOutlineObjectList only;
    // The outer loop has no circle, so nothing is added, yet the list is still named.
    TIDFfile::AddDrilledHoleCirclesToList({shapes[0]}, htIdfVia, psNPTH, only);
    EXPECT_EQ(only.ListName, "NonPlatedViaHoles");
    EXPECT_TRUE(only.Empty());
}

TEST(IdfQueries, MissingOrOpenOutlinesGiveNothing)
{
    auto f = Load(Board3(kBoardWithCutOuts), Library(""));
    TBoardOutlineObjectList list;
    EXPECT_FALSE(f->IdfBoardOutlineToList(list, true));
    EXPECT_TRUE(list.Empty());
    // Marked as a panel file, this file has no panel outline, so every outline query below returns
    // false.
    f->IsPanelFile = true;
    TOutlineListList shapes;
    EXPECT_FALSE(f->GetBoardOutlineorPanelData(shapes));
    EXPECT_FALSE(f->BoardOutlineOrPanelToList(list));
    // With no outline, `CutOutsToList` adds no list and writes nothing to the log.
    const int logged = f->VerifyLog.Count();
    f->CutOutsToList(shapes);
    EXPECT_TRUE(shapes.empty());
    EXPECT_EQ(f->VerifyLog.Count(), logged);

    // Four points whose last does not return to the first.
    auto open = Load(Board3(".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 80 0\n"
                            ".END_BOARD_OUTLINE\n"),
                     Library(""));
    // With false as the second argument, the open loop still gives its three lines. The shape
    // query refuses it.
    EXPECT_TRUE(open->IdfBoardOutlineToList(list, false));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(open->GetBoardOutlineorPanelData(shapes));
}

TEST(IdfQueries, SampleBoardGivesItsCircleAsAHole)
{
    // The test is skipped when the sample board file is absent.
    const auto path = sample_testing::SamplesDir() / "idf-parser" / "board.emn";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no sample board at " << path;
    TIDFfile f;
    // Units and the decimal setting are set before `LoadFiles` reads the board.
    f.OutputUnits = utCM;
    f.IgnoreRegionalDecPoint = true;
    f.BoardFile = TIDFfile::MakeFilePath(path.string());
    f.LoadFiles();
    TOutlineListList shapes;
    ASSERT_TRUE(f.GetBoardOutlineorPanelData(shapes));
    ASSERT_EQ(shapes.size(), 2u);
    TOutlineListList cutOuts;
    f.CutOutsToList(cutOuts);
    ASSERT_EQ(cutOuts.size(), 1u);
    TBoardOutlineObjectList holes;
    TIDFfile::AddDrilledHoleCirclesToList(shapes, htIdfOther, psNPTH, holes);
    ASSERT_EQ(holes.Count(), 1);
    // The expected radius treats the file's 350 as thou, at 0.00254 cm each.
    EXPECT_NEAR(holes.GetRecord(0)->Rad, 350 * 0.00254, 1e-9);
    EXPECT_FALSE(holes.GetRecord(0)->Plated);
}

// A board part is built when the first loop of each board or panel outline
// the file has closes and encloses an area as the host builds it, or without
// a body when the file has no outline at all; otherwise the rule names the
// loop, its line and what is wrong with it, in the file's units.
TEST(IdfQueries, ABoardPartNeedsAFirstLoopThatClosesAndEnclosesAnArea)
{
    // A closed 50 × 40 rectangle, and the same start left open at (50, 40).
    const std::string rectangle = "0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n";
    const std::string open = "0 0 0 0\n0 50 0 0\n0 50 40 0\n";
    const auto board = [](const std::string& points) {
        return ".BOARD_OUTLINE MCAD\n1.6\n" + points + ".END_BOARD_OUTLINE\n";
    };
    const auto panel = [](const std::string& points) {
        return ".PANEL_OUTLINE MCAD\n1.6\n" + points + ".END_PANEL_OUTLINE\n";
    };
    // 64.0312 is the distance from (50, 40) back to (0, 0): √(50² + 40²).
    const std::string boardOpen =
        "BOARD_OUTLINE>Line:7 Board Outline loop 0 does not close: its ends lie 64.0312 mm apart";
    const std::string noArea = "BOARD_OUTLINE>Line:7 Board Outline loop 0 encloses no area";
    const std::string noPoints = "BOARD_OUTLINE>Line:5 Board Outline loop 0 encloses no area";
    struct TCase {
        const char* What;
        std::string Body;
        bool Panel;
        std::string Unusable;
    };
    // Ends 0.0005 mm apart count as closed, while 0.01 mm does not. A strip 0.01 mm wide encloses
    // an area, while one 0.0005 mm wide does not. A "nan" thickness drops the section while
    // reading, with its own message. In a panel file, both the board and the panel outline are
    // checked.
    const TCase cases[] = {
        {"closed rectangle", board(rectangle), false, ""},
        {"circle", board("0 20 20 0\n0 25 20 360\n"), false, ""},
        {"a loop of one arc of nearly a full turn", board("0 20 20 0\n0 20 20.0001 359.99\n"), false, ""},
        {"open loop before a closed one", board(open + "1 10 10 0\n1 20 10 0\n1 20 20 0\n1 10 10 0\n"), false,
         boardOpen},
        {"ends meeting within a micrometre", board(open + "0 0.0005 0 0\n"), false, ""},
        {"ends ten micrometres apart", board(open + "0 0.01 0 0\n"), false,
         "BOARD_OUTLINE>Line:7 Board Outline loop 0 does not close: its ends lie 0.01 mm apart"},
        {"open loop", board(open), false, boardOpen},
        {"thickness and one point", board("0 0 0 0\n"), false, noPoints},
        {"thickness only", board(""), false, noPoints},
        {"every arc dropped", board("0 0 0 0\n0 50 0 720\n0 0 0 720\n"), false, noArea},
        {"a single line", board("0 0 0 0\n0 50 0 0\n"), false,
         "BOARD_OUTLINE>Line:7 Board Outline loop 0 does not close: its ends lie 50 mm apart"},
        {"there and back", board("0 0 0 0\n0 100 0 0\n0 0 0 0\n"), false, noArea},
        {"there and back on a slant", board("0 0 0 0\n0 30 40 0\n0 0 0 0\n"), false, noArea},
        {"four points on one line", board("0 0 0 0\n0 10 0 0\n0 30 0 0\n0 20 0 0\n0 0 0 0\n"), false, noArea},
        {"three equal points", board("0 5 5 0\n0 5 5 0\n0 5 5 0\n"), false, noArea},
        {"a circle of radius 0", board("0 5 5 0\n0 5 5 360\n"), false, noArea},
        {"a square of a tenth of a micrometre",
         board("0 0 0 0\n0 0.0001 0 0\n0 0.0001 0.0001 0\n0 0 0.0001 0\n0 0 0 0\n"), false, noArea},
        {"a sliver half a micrometre wide", board("0 0 0 0\n0 100 0 0\n0 100 0.0005 0\n0 0 0.0005 0\n0 0 0 0\n"), false,
         noArea},
        {"a thin strip ten micrometres wide", board("0 0 0 0\n0 100 0 0\n0 100 0.01 0\n0 0 0.01 0\n0 0 0 0\n"), false,
         ""},
        {"dropped while read", ".BOARD_OUTLINE MCAD\nnan\n" + rectangle + ".END_BOARD_OUTLINE\n", false,
         "BOARD_OUTLINE>Line:5 Board file entry for Board Outline section"},
        {"no outline at all", PlacementSection("PKG PN U1\n10 10 0 0 TOP PLACED\n"), false, ""},
        {"nothing but the header", "", false, ""},
        {"open board outline beside a closed panel outline", board(open) + panel(rectangle), true, boardOpen},
        {"closed board outline beside an open panel outline", board(rectangle) + panel(open), true,
         "PANEL_OUTLINE>Line:15 Panel Outline loop 0 does not close: its ends lie 64.0312 mm apart"},
        {"open panel outline only", panel(open), true,
         "PANEL_OUTLINE>Line:7 Panel Outline loop 0 does not close: its ends lie 64.0312 mm apart"},
        {"closed panel outline only", panel(rectangle), true, ""},
        {"panel file with a board outline only", board(rectangle), true, ""},
        {"dropped panel outline beside a closed board outline",
         board(rectangle) + ".PANEL_OUTLINE MCAD\nnan\n" + rectangle + ".END_PANEL_OUTLINE\n", true,
         "PANEL_OUTLINE>Line:13 Board file entry for Panel Outline section"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::string text = Board3(c.Body);
        // Replacing the ten characters of "BOARD_FILE" with "PANEL_FILE" makes the file load as a
        // panel file.
        if (c.Panel) text.replace(text.find("BOARD_FILE"), 10, "PANEL_FILE");
        const auto f = Load(text, Library(""));
        ASSERT_EQ(f->IsPanelFile, c.Panel);
        EXPECT_EQ(f->UnusableOutlineLine(), c.Unusable);
    }
    // In a THOU file the distance is told in thou.
    EXPECT_EQ(Load(Board3(board(open), "demo", "THOU"), Library(""))->UnusableOutlineLine(),
              "BOARD_OUTLINE>Line:7 Board Outline loop 0 does not close: its ends lie 64.0312 thou apart");
}
