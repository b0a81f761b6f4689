// TIdfPartPlacementObjectList: comparison of two placement lists, the notes
// it writes, the update actions and statuses it marks, and the reports.

#include "IdfPartPlacementObject.h"
#include "NumText.h"
#include "PlacementTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace placement_testing;

namespace {

// Collects each record's UpdateAction in list order, so a whole comparison result can be checked
// against one expected vector.
std::vector<TUpdateAction> Actions(const TIdfPartPlacementObjectList& list)
{
    std::vector<TUpdateAction> result;
    for (const auto& p : list.Items()) result.push_back(p->UpdateAction);
    return result;
}

// Collects each record's CompareStatus in list order, the counterpart of Actions above.
std::vector<TCompareStatus> Statuses(const TIdfPartPlacementObjectList& list)
{
    std::vector<TCompareStatus> result;
    for (const auto& p : list.Items()) result.push_back(p->CompareStatus);
    return result;
}

}  // namespace

// Rotations are matched modulo 360 with a small fixed margin of their own, while positions use the
// tolerance the caller passes.
TEST(PlacementCompare, RotationsAndTolerances)
{
    struct Case {
        double a, b;
        bool same;
    };
    // 360 vs 0 and -90 vs 270 match as whole turns, and 10.004 vs 10 falls inside the margin while
    // 10.02 vs 10 does not. 0 vs 359.995 is expected to differ, so nearness across the wrap point
    // is not counted as a match.
    const Case cases[] = {{360, 0, true},     {-90, 270, true},    {10.004, 10, true},
                          {10.02, 10, false}, {0, 359.995, false}, {-360, 0, true}};
    // Each case is expected to give the same result at tolerance 0 and 5, so the caller's
    // tolerance plays no part in comparing rotations.
    for (double tolerance : {0.0, 5.0}) {
        for (const auto& c : cases) {
            // A fresh list for each case, because CompareObjects writes its notes into the
            // record's Comment and they would build up from one case to the next.
            auto list = ListOf({Part("R1", "PKG", "PN", 1, 2, 0)});
            list->GetPartRecord(0)->Rotation = c.a;
            auto other = Part("R1", "PKG", "PN", 1, 2, 0);
            other->Rotation = c.b;
            EXPECT_EQ(list->CompareObjects(0, *other, tolerance), c.same)
                << c.a << " vs " << c.b << " at " << tolerance;
            // On a match the record's Comment stays as the part number, and on a rotation
            // difference it changes.
            EXPECT_EQ(list->GetPartRecord(0)->Comment == "PN", c.same) << c.a << " vs " << c.b;
        }
    }

    // Positions and offsets by the caller's tolerance; 0 is a relative margin.
    auto list = ListOf({Part("R1", "PKG", "PN", 1, 2, 0)});
    // x of 1 against 4 differs by 3, which is inside a tolerance of 5, so the parts match.
    EXPECT_TRUE(list->CompareObjects(0, *Part("R1", "PKG", "PN", 4, 2, 0), 5));
    // At tolerance 0, a gap of 1e-9 at a size of 1 is already too large. At a size of 1e6, a gap
    // of 1e-7 (relative 1e-13) still matches, so the relative margin lies between those two
    // ratios.
    EXPECT_FALSE(list->CompareObjects(0, *Part("R1", "PKG", "PN", 1 + 1e-9, 2, 0), 0));
    EXPECT_TRUE(
        ListOf({Part("R1", "PKG", "PN", 1e6, 2, 0)})->CompareObjects(0, *Part("R1", "PKG", "PN", 1e6 + 1e-7, 2, 0), 0));
}

TEST(PlacementCompare, NotesInTheComment)
{
    // A comma separator makes the rotation note print 180.5 as "180,5".
    sys::TDecimalSeparatorGuard comma(',');
    struct Case {
        const char* what;
        double x, rot, offset;
        bool top;
        std::string comment;
    };
    // A position difference replaces the Comment, dropping the part number, while the other notes
    // are appended to it. The notes always come in the order Co-ordinates, Offset, Rotation old >
    // new, Layer, and -90 is written as 270. The other part's Comment "PN2" is neither compared
    // nor copied.
    const Case cases[] = {
        {"moved and turned", 5, 180, 0, true, " | Co-ordinates | Rotation 90 > 180"},
        {"turned only", 1, 180.5, 0, true, "PN | Rotation 90 > 180,5"},
        {"offset only", 1, 90, 0.5, true, "PN | Offset"},
        {"other side", 1, 90, 0, false, "PN | Layer"},
        {"all four", 5, -90, 0.5, false, " | Co-ordinates | Offset | Rotation 90 > 270 | Layer"},
        {"nothing", 1, 90, 0, true, "PN"},
    };
    for (const auto& c : cases) {
        auto list = ListOf({Part("R1", "PKG", "PN", 1, 2, 90)});
        auto other = Part("R1", "PKG", "PN2", c.x, 2, 0, c.top);
        other->Rotation = c.rot;
        other->IdfOffset = c.offset;
        // CompareObjects returns true exactly when no note was written, so the Comment is still
        // "PN".
        EXPECT_EQ(list->CompareObjects(0, *other, 0.01), c.comment == "PN") << c.what;
        EXPECT_EQ(list->GetPartRecord(0)->Comment, c.comment) << c.what;
    }

    // Designator, package and footprint keys are compared with case counting, so "pkg" and "fp"
    // fail against "PKG" and "FP".
    auto keys = ListOf({Part("R1", "PKG")});
    keys->GetPartRecord(0)->Footprint = "FP";
    auto same = Part("R1", "PKG");
    same->Footprint = "FP";
    EXPECT_TRUE(keys->CompareDesAndPackageName(0, *same));
    EXPECT_TRUE(keys->CompareDesAndFootprint(0, *same));
    same->PackageName = "pkg";
    same->Footprint = "fp";
    EXPECT_FALSE(keys->CompareDesAndPackageName(0, *same));
    EXPECT_FALSE(keys->CompareDesAndFootprint(0, *same));
}

TEST(PlacementCompare, ListsByDesignator)
{
    // In this list R1 matches, R2 has another package, R3 is moved, turned and on the other side,
    // R4 is missing from the other list, and C1 appears there twice.
    auto mine = ListOf({Part("R1", "R0402", "PN", 0, 0), Part("R2", "R0402", "PN", 0, 0),
                        Part("R3", "R0402", "PN", 0, 0), Part("R4", "R0402", "PN", 0, 0)});
    auto other = ListOf({Part("R1", "R0402", "PN", 0, 0), Part("R2", "R0603", "PN", 9, 9),
                         Part("R3", "R0402", "PN", 5, 6, 90, false), Part("C1", "C0603", "PN", 1, 1),
                         Part("C1", "C0805", "PN", 2, 2)});
    // A height on the moved record shows that a move carries the other list's height across too.
    other->GetPartRecord(2)->Height = 3;
    mine->ComparePlacementLists(*other, 0.001);
    // Nothing is removed: R4 stays, and a designator found only in the other list is appended at
    // the end, once.
    EXPECT_EQ(Designators(*mine), (std::vector<std::string>{"R1", "R2", "R3", "R4", "C1"}));
    // The actions follow the statuses one to one: changed gives uaCHANGE, moved gives uaMOVE,
    // missing from the other list gives uaDELETE, and missing from this one gives uaPLACE.
    EXPECT_EQ(Actions(*mine), (std::vector<TUpdateAction>{uaNONE, uaCHANGE, uaMOVE, uaDELETE, uaPLACE}));
    EXPECT_EQ(Statuses(*mine), (std::vector<TCompareStatus>{csNONE, csCHANGEDINOTHERLIST, csMOVEDINOTHERLIST,
                                                            csMISSINGFROMOTHERLIST, csMISSINGFROMTHISLIST}));
    const auto& changed = *mine->GetPartRecord(1);
    EXPECT_EQ(changed.PackageName, "R0603");
    EXPECT_EQ(changed.X, 0);  // a changed package is not also tested for position
    const auto& moved = *mine->GetPartRecord(2);
    EXPECT_EQ(moved.X, 5);
    EXPECT_EQ(moved.Y, 6);
    EXPECT_EQ(moved.Rotation, 90);
    EXPECT_FALSE(moved.Top);
    EXPECT_EQ(moved.Height, 3);
    // The rotation note reads from this list's old value 0 to the other list's 90.
    EXPECT_EQ(moved.Comment, " | Co-ordinates | Rotation 0 > 90 | Layer");
    EXPECT_EQ(mine->GetPartRecord(4)->PackageName, "C0603");  // the first C1 only

    sys::TStringList report;
    mine->ReportDifferences(report);
    // A title and a blank line come first, then one line for each differing record in list order.
    // The matching R1 gets no line.
    EXPECT_EQ(Lines(report),
              (std::vector<std::string>{"Placement Differences Report", "", "R2 Part has changed", "R3 has moved",
                                        "R4 is missing from PCB", "C1 is missing from Assembly"}));
    sys::TStringList assy;
    mine->ReportAssemblyIdfCompareResult(assy);
    // This report starts with a blank line and adds the package name after each entry, along with
    // the moved record's notes.
    EXPECT_EQ(Lines(assy), (std::vector<std::string>{
                               "", "Placement Differences Report", "", "R2 Package Name changed in IDF | R0603",
                               "R3 position different in IDF | R0402 | Co-ordinates | Rotation 0 > 90 | Layer",
                               "R4 missing from IDF | R0402", "C1 missing from Assembly | C0603"}));
    sys::TStringList idf;
    mine->ReportIdfAssemblyCompareResult(idf);
    // The reverse-direction report has no title lines and names the lists the other way round.
    EXPECT_EQ(Lines(idf),
              (std::vector<std::string>{"R2 Part Name changed in Assembly", "R3 position different in Assembly",
                                        "R4 missing from Assembly", "C1 missing from IDF"}));
}

TEST(PlacementCompare, AListAgainstItself)
{
    auto list = ListOf({Part("R1", "R0402", "PN", 1, 2, 90), Part("U1", "SOIC8", "PN2", 3, 4, 0, false)});
    // Setting a stale action first shows that GetDifferenceReport resets every action before it
    // compares.
    list->GetPartRecord(0)->UpdateAction = uaMOVE;
    sys::TStringList report;
    list->GetDifferenceReport(*list, 0, report);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(Actions(*list), (std::vector<TUpdateAction>{uaNONE, uaNONE}));
    EXPECT_EQ(Statuses(*list), (std::vector<TCompareStatus>{csNONE, csNONE}));
    EXPECT_EQ(list->GetPartRecord(0)->Comment, "PN");
    // When nothing differs, the report holds only this single line and no title.
    EXPECT_EQ(Lines(report), (std::vector<std::string>{"No Placement Differences"}));

    // Lines already in the report are kept, and the title and blank line are inserted above them.
    // No "no differences" line is added, because the report is not empty.
    sys::TStringList earlier{"earlier"};
    list->ReportDifferences(earlier);
    EXPECT_EQ(Lines(earlier), (std::vector<std::string>{"Placement Differences Report", "", "earlier"}));
    sys::TStringList assy, idf, assyEarlier{"earlier"};
    list->ReportAssemblyIdfCompareResult(assy);
    EXPECT_EQ(Lines(assy), (std::vector<std::string>{"", "Placement Differences Report", "",
                                                     "No differences between Assembly and IDF"}));
    // The "no differences" text depends only on whether the report was empty beforehand; with an
    // earlier line present, only the title lines are inserted.
    list->ReportAssemblyIdfCompareResult(assyEarlier);
    EXPECT_EQ(Lines(assyEarlier), (std::vector<std::string>{"", "Placement Differences Report", "", "earlier"}));
    list->ReportIdfAssemblyCompareResult(idf);
    EXPECT_EQ(Lines(idf), (std::vector<std::string>{"No differences between IDF and Assembly"}));

    // Only bottom-side records (U1 here) are marked uaMOVE, and the top-side R1 keeps its action
    // until SetTopPartsToMove marks it as well.
    list->SetBottomPartsToMove();
    EXPECT_EQ(Actions(*list), (std::vector<TUpdateAction>{uaNONE, uaMOVE}));
    list->SetTopPartsToMove();
    EXPECT_EQ(Actions(*list), (std::vector<TUpdateAction>{uaMOVE, uaMOVE}));
}

TEST(PlacementCompare, BoardAgainstAssembly)
{
    // A fresh board for each case, because the comparison edits the board. Every status is preset
    // so the test can show that this comparison leaves CompareStatus alone.
    const auto board = [] {
        auto l = ListOf({Part("R1", "R0402", "PN", 0, 0), Part("R2", "R0402", "PN", 0, 0),
                         Part("R3", "R0402", "PN", 0, 0), Part("R4", "R0402", "PN", 0, 0)});
        for (const auto& p : l->Items()) p->CompareStatus = csMISSINGFROMOTHERLIST;
        return l;
    };
    auto assembly = ListOf({Part("R1", "R0402", "PN", 0, 0), Part("R2", "R0603", "PN", 0, 0),
                            Part("R3", "R0402", "PN", 7, 8, 45, false), Part("U9", "SOIC8", "PN", 1, 1)});
    // Fields set only on the assembly side reveal which of them reach the board when updating is
    // asked for.
    assembly->GetPartRecord(1)->ActualPart = "/p/r0603.prt";
    assembly->GetPartRecord(2)->OutlineList->AddRectangle(1, 1);
    assembly->GetPartRecord(2)->Height = 2;
    assembly->GetPartRecord(3)->Height = 6;
    assembly->GetPartRecord(3)->OutlineList->AddRectangle(2, 2);

    struct Case {
        const char* what;
        bool update, selected;
        std::vector<std::string> des;
        std::vector<TUpdateAction> actions;
    };
    // Without updating, R4 is marked uaPLACE and the appended U9 uaDELETE; with updating the two
    // actions swap. With selection and no update, U9 is not appended at all.
    const Case cases[] = {
        {"selected, board kept", false, true, {"R1", "R2", "R3", "R4"}, {uaNONE, uaCHANGE, uaMOVE, uaPLACE}},
        {"board kept", false, false, {"R1", "R2", "R3", "R4", "U9"}, {uaNONE, uaCHANGE, uaMOVE, uaPLACE, uaDELETE}},
        {"board updated", true, false, {"R1", "R2", "R3", "R4", "U9"}, {uaNONE, uaCHANGE, uaMOVE, uaDELETE, uaPLACE}},
        {"selected, board updated",
         true,
         true,
         {"R1", "R2", "R3", "R4", "U9"},
         {uaNONE, uaCHANGE, uaMOVE, uaDELETE, uaPLACE}},
    };
    for (const auto& c : cases) {
        auto b = board();
        // The return value is true whenever any difference was found.
        EXPECT_TRUE(b->ComparePlacementListsForAltium(*assembly, 0.01, c.update, c.selected)) << c.what;
        EXPECT_EQ(Designators(*b), c.des) << c.what;
        EXPECT_EQ(Actions(*b), c.actions) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b->GetPartRecord(i)->CompareStatus, csMISSINGFROMOTHERLIST) << c.what;
        const auto& r2 = *b->GetPartRecord(1);
        const auto& r3 = *b->GetPartRecord(2);
        // Package, ActualPart, position, height and outline are taken from the assembly only when
        // the update flag is set. Otherwise only the action marks the difference.
        EXPECT_EQ(r2.PackageName, c.update ? "R0603" : "R0402") << c.what;
        EXPECT_EQ(r2.ActualPart, c.update ? "/p/r0603.prt" : "") << c.what;
        EXPECT_EQ(r3.X, c.update ? 7 : 0) << c.what;
        EXPECT_EQ(r3.Height, c.update ? 2 : 0) << c.what;
        EXPECT_EQ(r3.OutlineList->Count(), c.update ? 4 : 0) << c.what;
        if (b->Count() == 5) {
            // The appended U9 always receives the assembly outline (4 elements), but its height
            // only when updating.
            EXPECT_EQ(b->GetPartRecord(4)->Height, c.update ? 6 : 0) << c.what;
            EXPECT_EQ(b->GetPartRecord(4)->OutlineList->Count(), 4) << c.what;
        }
    }

    auto same = ListOf({Part("R1", "R0402", "PN", 0, 0)});
    // Identical lists return false and leave the action at uaNONE.
    EXPECT_FALSE(same->ComparePlacementListsForAltium(*ListOf({Part("R1", "R0402", "PN", 0, 0)}), 0.01, true, false));
    EXPECT_EQ(same->GetPartRecord(0)->UpdateAction, uaNONE);
}

TEST(PlacementCompare, RealBoardAgainstAnEditedCopy)
{
    auto idf = SamplePlacement("idf-parser/beaglebone.emn");
    // The real-board case needs the sample file and is skipped when fewer than 10 parts load.
    if (idf->Count() < 10)
        GTEST_SKIP() << "sample idf-parser/beaglebone.emn not found in " << sample_testing::SamplesDir();
    TIdfPartPlacementObjectList assembly;
    // The test relies on the assembly holding its own records: if they were shared with idf, the
    // shifted parts would still match.
    assembly.AddFromList(*idf);
    // Three moved, one removed, one added.
    std::vector<std::string> moved;
    // A shift of 1.0 is far above the 0.0001 tolerance, so exactly these three are reported as
    // moved.
    for (int i : {1, 4, 7}) {
        auto& p = *assembly.GetPartRecord(i);
        p.X += 1.0;
        moved.push_back(p.Des);
    }
    // The designator is read before Delete, because the record is gone afterwards.
    const std::string removed = assembly.GetPartRecord(9)->Des;
    assembly.Delete(9);
    assembly.Add(Part("ZZ_NEW", "PKG", "PN", 0, 0));

    sys::TStringList report;
    idf->GetDifferenceReport(assembly, 0.0001, report);
    // Moved records come first in list order, then the removed one (index 9 follows 7 in idf
    // order), then the appended designator.
    const std::vector<std::string> expected = {"Placement Differences Report",   "",
                                               moved[0] + " has moved",          moved[1] + " has moved",
                                               moved[2] + " has moved",          removed + " is missing from PCB",
                                               "ZZ_NEW is missing from Assembly"};
    EXPECT_EQ(Lines(report), expected);
}
