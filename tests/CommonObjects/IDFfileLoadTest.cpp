// The pre-check, the header checks and the section walk of the IDF reader.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace idf_testing;

namespace {

// A closed outline of four points in loop 0 with a thickness of 1.6. In a MM board read into
// centimetres, the thickness becomes 0.16, and the third point (100, 50) becomes (10, 5), as the
// first test checks.
const std::string kOutline = ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 100 0 0\n0 100 50 0\n0 0 0 0\n.END_BOARD_OUTLINE\n";

// One electrical entry, R0603, in millimetres with height 0.5 and four points. Placements that
// name R0603 find it here, and every load that uses it counts one electrical part.
const std::string kLibrary = Library(".ELECTRICAL\nR0603 RES_10K MM 0.5\n0 0 0 0\n0 1.6 0 0\n0 1.6 0.8 0\n0 0 0 0\n"
                                     ".END_ELECTRICAL\n");

// A log or the status trail holds the line.
template <typename Log>
bool Contains(const Log& log, const std::string& line)
{
    // LinesOf accepts each log kind these tests pass in (status trail, verify log, warning log),
    // which is why Contains is a template.
    const std::vector<std::string> lines = LinesOf(log);
    // The match is on a whole line, so a line that only begins with the wanted text does not
    // count.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// Board sections come first in SectionList, in file order, and the library entry comes after them.
// Lengths written in MM are read into centimetres, the target named in the summary.
TEST(IDFfileLoad, WholePairReadsIntoSectionsInCentimetres)
{
    // ok starts false, so the assertion below passes only if Load writes true into it.
    bool ok = false;
    auto f = Load(Board3(kOutline + ".DRILLED_HOLES\n1.0 10 10 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n"
                                    ".PLACEMENT\nR0603 RES_10K R1\n20 10 0 90 TOP PLACED\n.END_PLACEMENT\n"),
                  kLibrary, &ok);
    ASSERT_TRUE(ok) << f->ErrorLog.Text();
    EXPECT_TRUE(f->ErrorLog.Empty()) << f->ErrorLog.Text();
    // The header counts as one of the five sections.
    ASSERT_EQ(f->SectionList.size(), 5u);
    const TSectionType kinds[] = {stHEADER, stBOARD_OUTLINE, stDRILLED_HOLES, stPLACEMENT, stELECTRICAL};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(f->SectionList[i]->SectType, kinds[i]);
    const auto& outline = *f->SectionList[1];
    EXPECT_DOUBLE_EQ(outline.Thickness, 0.16);
    EXPECT_EQ(outline.Units, utCM);
    EXPECT_EQ(outline.OwnerType, otECAD);
    // outline[2] is the line "0 100 50 0": 100 mm gives 10 cm and 50 mm gives 5 cm.
    EXPECT_DOUBLE_EQ(outline[2].X, 10.0);
    EXPECT_DOUBLE_EQ(outline[2].Y, 5.0);
    EXPECT_EQ(f->IdfBoardName, "demo");
    EXPECT_EQ(f->IDFBoardUnits, "MM");
    EXPECT_EQ(f->BrdFileVersion, 3);
    EXPECT_EQ(f->Source, "Test Tool");
    EXPECT_EQ(f->BrdRelease, "1");
    EXPECT_EQ(f->ElecPartCount, 1);
    // The hole and part counts are kept as text, not as numbers.
    EXPECT_EQ(f->DrilledHolesInPCB, "1");
    EXPECT_EQ(f->PartsOnPCB, "1");
    // Load asks for the regional separator to be ignored, which this text reports.
    EXPECT_EQ(f->DecimalSepStr(), "Dot - Regional Setting Ignored");
    // The test calls UpdateBoardThickness before reading BoardThickness, which then equals the
    // outline's 0.16 cm.
    f->UpdateBoardThickness();
    EXPECT_DOUBLE_EQ(f->BoardThickness, 0.16);

    // Summary: header block, counts; verify: summary copy, then every section's log but the first.
    const auto& sum = f->SummaryLog;
    // At least 13 lines must be present before the indexed checks, which go up to sum[12].
    ASSERT_GE(sum.Count(), 13);
    // rfind at position 0 tests only that the line starts with this text; the rest of the first
    // line is not compared.
    EXPECT_EQ(sum[0].rfind("IDF Import Log \t\t", 0), 0u);
    EXPECT_EQ(sum[1], "Board File:    \t\t/boards/demo.emn");
    EXPECT_EQ(sum[3], "Board Units:   \t\tMM");
    EXPECT_EQ(sum[4], "Board IDF Ver:\t\t3.0");
    EXPECT_EQ(sum[8], "Target Units: \t\tCM");
    EXPECT_EQ(sum[9], "Drilled Holes: \t\t1");
    EXPECT_EQ(sum[10], "Parts:         \t\t1");
    EXPECT_EQ(sum[11], "Elec Parts\t\t1");
    EXPECT_EQ(sum[12], "Mech Parts\t\t0");
    // With no Altium body element, the closing "Altium Body Parts" line seen in the library test
    // does not appear, so the count stays at 13.
    EXPECT_EQ(sum.Count(), 13);  // no body elements, no body line
    const auto& ver = f->VerifyLog;
    // The verify log opens with an exact copy of the summary, line for line.
    for (int i = 0; i < sum.Count(); ++i) EXPECT_EQ(ver[i], sum[i]);
    EXPECT_EQ(ver[sum.Count()], std::string(35, '-'));
    EXPECT_EQ(ver[sum.Count() + 1], "BOARD_OUTLINE");
    // Five sections less the header leave four section logs, and each one opens with a line of 35
    // dashes.
    EXPECT_EQ(std::ranges::count(LinesOf(ver), std::string(35, '-')), 4);
    // The last section read is the library's electrical entry, so its type line closes the log.
    EXPECT_EQ(ver[ver.Count() - 1], "Type:    \t\tELECTRICAL");
}

// Each case gives the board and library texts, whether the load succeeds, and the exact error
// lines. When both files fail, the board's line comes first, so the library is still checked after
// a bad board.
TEST(IDFfileLoad, PreCheckOfBothFiles)
{
    const std::string boardError = "/boards/demo.emn is not a valid IDF Board or IDF Panel file.";
    const std::string libError = "/boards/demo.emp is not a valid library file.";
    struct Case {
        const char* what;
        std::string board, library;
        bool ok;
        std::vector<std::string> errors;
    };
    // An empty library passes the check, but a library of comments only fails it. With no .HEADER
    // line, the first real line is what gets checked. Comment lines are dropped before the check,
    // which lets "#x" sit inside a header, and a lowercase board_file is accepted.
    const Case cases[] = {
        {"empty board file", "", kLibrary, false, {boardError}},
        {"only comments and blanks", "# one\n   \n\t# two\n", "", false, {boardError}},
        {"header keyword as last line", "# c\n.HEADER\n", "", false, {boardError}},
        {"library header as board", Library(""), "", false, {boardError}},
        {"both invalid", Library(""), Board3(""), false, {boardError, libError}},
        {"library of comments only", Board3(""), "# nothing\n", false, {libError}},
        {"empty library allowed", Board3(kOutline), "", true, {}},
        {"no header keyword: first line checked", "BOARD_FILE 3.0 x y 1\n" + kOutline, "", true, {}},
        {"comment lines dropped first",
         "  # lead\n.HEADER\n#x\nboard_file 3.0 x y 1\nb MM\n.END_HEADER\n" + kOutline,
         "",
         true,
         {}},
    };
    for (const auto& c : cases) {
        // ok starts as the opposite of the expected value, so the comparison holds only if Load
        // sets it.
        bool ok = !c.ok;
        auto f = Load(c.board, c.library, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(LinesOf(f->ErrorLog), c.errors) << c.what;
        if (!c.ok) {
            // A file that fails the check leaves no section behind.
            EXPECT_TRUE(f->SectionList.empty()) << c.what;
        }
    }
    // A PANEL_FILE head line marks the file as a panel; this case needs no section after its
    // header.
    auto panel = Load(".HEADER\nPANEL_FILE 3.0 x y 1\np THOU\n.END_HEADER\n", "");
    EXPECT_TRUE(panel->IsPanelFile);
}

// A board file of nothing but its header (what a transfer cut short leaves)
// is no empty board: it does not load, and says why; its library is read all
// the same. A file of components only loads.
TEST(IDFfileLoad, AFileOfNothingButItsHeaderDoesNotLoad)
{
    // The message names the board path and nothing else; the library is read in every case.
    const std::string noSection = "/boards/demo.emn holds no section besides its header";
    const std::string panelHeader = ".HEADER\nPANEL_FILE 3.0 x y 1\np THOU\n.END_HEADER\n";
    const std::string placement = ".PLACEMENT\nR0603 RES_10K R1\n5 6 0 0 TOP PLACED\n.END_PLACEMENT\n";
    struct Case {
        const char* what;
        std::string board;
        bool ok;
        std::vector<std::string> errors;
    };
    // A keyword cut short, such as .BOA, begins no section, so that file still holds only its
    // header. A header that lacks its name line fails the same way. A panel is held to the same
    // rule.
    const Case cases[] = {
        {"header only", Board3(""), false, {noSection}},
        {"header and a keyword cut short", Board3(".BOA\n"), false, {noSection}},
        {"header without its name line", ".HEADER\nBOARD_FILE 3.0 x y 1\n.END_HEADER\n", false, {noSection}},
        {"panel header only", panelHeader, false, {noSection}},
        {"components only", Board3(placement), true, {}},
        {"panel of components only", panelHeader + placement, true, {}},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        auto f = Load(c.board, kLibrary, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(LinesOf(f->ErrorLog), c.errors) << c.what;
        // The library's one electrical part is counted even where the board fails, which shows it
        // was read.
        EXPECT_EQ(f->ElecPartCount, 1) << c.what;
    }
}

// Each case gives the head line, the name-and-units line, and then the version, board name, units
// and warning lines expected from them.
TEST(IDFfileLoad, HeaderVersionsNamesAndUnits)
{
    struct Case {
        std::string head, second;
        int version;
        std::string name, units;
        std::vector<std::string> warnings;
    };
    const std::string countWarn = "The second line of the Board File Header section has an incorrect number of entries";
    const std::string quoteWarn = "If the board name contains spaces, it should be enclosed in quotes";
    // In these cases only "2.0" gives version 2; an empty, non-numeric or bare "3" field gives 3.
    // A board name written as a path keeps only its last part, after either kind of slash.
    // Unquoted "My Board MM" splits into three fields, so the name is "My" and "Board" is taken as
    // the units, which sets off all five warnings.
    const Case cases[] = {
        {"BOARD_FILE 2.0 s d 1", "b MM", 2, "b", "MM", {}},
        {"BOARD_FILE 3.0 s d 1", "\"My Board\" MM", 3, "My Board", "MM", {}},
        {"BOARD_FILE \"\" s d 1", "b thou", 3, "b", "thou", {}},
        {"BOARD_FILE x s d 1", "/home/cad/boards/main.brd MM", 3, "main.brd", "MM", {}},
        {"BOARD_FILE 3 s d 1", "C:\\cad\\main.brd THOU", 3, "main.brd", "THOU", {}},
        {"BOARD_FILE 3.0 s d 1",
         "My Board MM",
         3,
         "My",
         "mm",
         {countWarn, quoteWarn, "The units defined in the Board File Header section are incorrect : Board",
          "They can either be mm or thou", "Defaulting to : MM"}},
        {"BOARD_FILE 3.0 s d 1",
         "b TNM",
         3,
         "b",
         "mm",
         {"The units defined in the Board File Header section are incorrect : TNM", "They can either be mm or thou",
          "Defaulting to : mm"}},
        // Accepted by the text they contain, then named exactly.
        {"BOARD_FILE 3.0 s d 1", "b MMS", 3, "b", "MM", {}},
        {"BOARD_FILE 3.0 s d 1", "b THOUS", 3, "b", "THOU", {}},
    };
    for (const auto& c : cases) {
        auto f = Load(".HEADER\n" + c.head + "\n" + c.second + "\n.END_HEADER\n" + kOutline, "");
        EXPECT_EQ(f->BrdFileVersion, c.version) << c.second;
        EXPECT_EQ(f->IdfBoardName, c.name) << c.second;
        // "Defaulting to : MM" keeps the text of the line's last field.
        EXPECT_TRUE(sys::SameText(f->IDFBoardUnits, c.units)) << c.second << ": " << f->IDFBoardUnits;
        EXPECT_EQ(LinesOf(f->WarningLog), c.warnings) << c.second;
    }
    // Normalised units scale the sections: a "MMS" board reads in millimetres, not metres.
    auto mms = Load(".HEADER\nBOARD_FILE 3.0 s d 1\nb MMS\n.END_HEADER\n" + kOutline, "");
    ASSERT_EQ(SectionsOf(*mms, stBOARD_OUTLINE).size(), 1u);
    EXPECT_DOUBLE_EQ(SectionsOf(*mms, stBOARD_OUTLINE)[0]->Thickness, 0.16);
}

TEST(IDFfileLoad, HeaderWithoutSecondLineOrWithShortHeadLine)
{
    // With no second header line, the name and units stay empty and the header is not kept as a
    // section.
    auto f = Load(".HEADER\nBOARD_FILE 3.0 s d 1\n.END_HEADER\n" + kOutline, "");
    EXPECT_EQ(f->IdfBoardName, "");
    EXPECT_EQ(f->IDFBoardUnits, "");
    ASSERT_EQ(f->SectionList.size(), 1u);  // no header section
    EXPECT_EQ(f->SectionList[0]->GeometryName, "");
    // 1.6 metres is 160 cm. The outline's empty name comes from the empty header name, since a
    // board outline takes the header's name.
    EXPECT_DOUBLE_EQ(f->SectionList[0]->Thickness, 160.0);  // no unit text: one metre per unit
    // The verify log then leaves out the board outline's log.
    EXPECT_EQ(std::ranges::count(LinesOf(f->VerifyLog), "BOARD_OUTLINE"), 0);

    bool ok = true;
    // A head line of four fields fails the whole load, names its missing field, and keeps nothing.
    // The library header gets the same message.
    auto shortHead = Load(".HEADER\nBOARD_FILE 3.0 s d\nb MM\n.END_HEADER\n" + kOutline, "", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LinesOf(shortHead->ErrorLog), std::vector<std::string>{"HEADER>Line:1 Field 5 is missing"});
    EXPECT_TRUE(shortHead->SectionList.empty());
    auto shortLib = Load(Board3(kOutline), ".HEADER\nLIBRARY_FILE 3.0 s d\n.END_HEADER\n", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LinesOf(shortLib->ErrorLog), std::vector<std::string>{"HEADER>Line:1 Field 5 is missing"});
}

TEST(IDFfileLoad, SectionWalkKeywordsAndEnds)
{
    bool ok = false;
    auto f = Load(
        Board3("# comment lines do not count\n.end_board_outline\n.NONE\nboard_outline ECAD\n1.6\n0 0 0 0\n0 1 0 0\n"
               ".END_BOARD_OUTLINE\n.NONE\n.notes\n1 2 3 4 \"Note text\"\n.end_notes\n"),
        "", &ok);
    EXPECT_TRUE(ok) << f->ErrorLog.Text();
    EXPECT_TRUE(f->ErrorLog.Empty()) << f->ErrorLog.Text();
    ASSERT_EQ(f->SectionList.size(), 3u);
    EXPECT_EQ(f->SectionList[1]->SectType, stBOARD_OUTLINE);
    EXPECT_EQ(f->SectionList[2]->SectType, stNOTES);
    EXPECT_EQ(f->SectionList[2]->Count(), 1);
    // The quoted note text is kept without its quotes as the record's Designator.
    EXPECT_EQ((*f->SectionList[2])[0].Designator(), "Note text");
    // Status entries name the keyword lines counted in the cleaned list.
    EXPECT_TRUE(Contains(f->StatusLog, "BOARD_OUTLINE>Line:7"));
    EXPECT_TRUE(Contains(f->StatusLog, "NOTES>Line:13"));
}

// The status trail names every keyword line and every data line read, in
// the order read; its last line is the place the load ended at.
TEST(IDFfileLoad, StatusTrailNamesEveryLineRead)
{
    bool ok = false;
    auto f = Load(Board3(kOutline + ".PLACEMENT\nR0603 RES_10K R1\n20 10 0 90 TOP PLACED\nR0603 RES_10K R2\n"
                                    "30 10 0 90 TOP PLACED\n.END_PLACEMENT\n"),
                  kLibrary, &ok);
    ASSERT_TRUE(ok) << f->ErrorLog.Text();
    // Keyword lines read "NAME>Line:n" and data lines "NAME> Line:n", with a space. The thickness
    // and head lines (6 and the library's 5) are not listed. Each placement takes two lines, so
    // only its first line (13, 15) appears. Each file starts again with LoadSections and
    // HEADER>Line:1; library lines are counted in the library file.
    const std::vector<std::string> trail = {
        "LoadFiles",
        "LoadSections",
        "HEADER>Line:1",
        "BOARD_OUTLINE>Line:5",
        "BOARD_OUTLINE> Line:7",
        "BOARD_OUTLINE> Line:8",
        "BOARD_OUTLINE> Line:9",
        "BOARD_OUTLINE> Line:10",
        "PLACEMENT>Line:12",
        "PLACEMENT> Line:13",
        "PLACEMENT> Line:15",
        "LoadSections",
        "HEADER>Line:1",
        "Library file : ELECTRICAL | Package Name: R0603>Line:4",
        "ELECTRICAL> Line:6",
        "ELECTRICAL> Line:7",
        "ELECTRICAL> Line:8",
        "ELECTRICAL> Line:9",
    };
    std::string text;
    for (const std::string& line : trail) text += line + "\n";
    EXPECT_EQ(f->CurrentStatus(), trail.back());
    // Text ends every line with a newline, the last line included.
    EXPECT_EQ(f->StatusLog.Text(), text);
    EXPECT_EQ(LinesOf(f->StatusLog), trail);
}

TEST(IDFfileLoad, MissingSectionEndFailsTheLoadAndKeepsEarlierSections)
{
    bool ok = true;
    auto f = Load(Board3(kOutline + ".PLACE_KEEPOUT ECAD\nTOP 1\n0 0 0 0\n0 1 1 0\n"), kLibrary, &ok);
    EXPECT_FALSE(ok);
    // The header and the outline read before the open section are kept, even though the load
    // fails.
    EXPECT_EQ(f->SectionList.size(), 2u);
    ASSERT_FALSE(f->ErrorLog.Empty());
    EXPECT_EQ(f->ErrorLog[f->ErrorLog.Count() - 1], "PLACE_KEEPOUT>Line:12 Section end not found!");
    // A board that fails this way stops the load before the library, unlike a failed pre-check,
    // where the library is still read.
    EXPECT_EQ(f->ElecPartCount, 0);  // the library was never read
}

// A library entry without its end line ends where the next section begins:
// it is dropped with a line that says so, and the entries after it are read.
TEST(IDFfileLoad, ALibraryEntryWithoutItsEndLineIsDroppedAndTheNextOneRead)
{
    // Each open entry ends at the next keyword. Its error line names both its own keyword line and
    // the line where the next section starts. The last body element has no end but is followed by
    // another section, so it is dropped the same way.
    const std::string lib =
        Library(".ELECTRICAL\nOPEN1 PN MM 1\n0 0 0 0\n0 1 0 0\n"                     // lines 4-7
                ".ELECTRICAL\nNEXT1 PN MM 1\n0 0 0 0\n0 2 0 0\n.END_ELECTRICAL\n"    // 8-12
                ".MECHANICAL\nOPEN2 PN MM 1\n0 0 0 0\n0 1 0 0\n"                     // 13-16
                ".ALTIUMBODYELEMENT\nOPEN3 PN MM 2 0.5 255\n0 0 0 0\n0 1 0 0\n"      // 17-20: no end at all
                ".MECHANICAL\nNEXT2 PN MM 1\n0 0 0 0\n0 3 0 0\n.END_MECHANICAL\n");  // 21-25
    bool ok = false;
    auto f = Load(Board3(kOutline), lib, &ok);
    EXPECT_TRUE(ok) << f->ErrorLog.Text();
    EXPECT_EQ(LinesOf(f->ErrorLog),
              (std::vector<std::string>{
                  "Library file : ELECTRICAL | Package Name: OPEN1>Line:4 Section end .END_ELECTRICAL not found "
                  "before the next section at Line:8",
                  "Library file : MECHANICAL | Package Name: OPEN2>Line:13 Section end .END_MECHANICAL not found "
                  "before the next section at Line:17",
                  "Library file : ALTIUMBODYELEMENT | Package Name: OPEN3>Line:17 Section end .END_ALTIUMBODYELEMENT "
                  "not found before the next section at Line:21",
              }));
    std::vector<std::pair<std::string, int>> read;
    // Only sections whose type is stELECTRICAL or later in the enum are taken; here that is just
    // the two complete library entries, two points each.
    for (const auto& s : f->SectionList)
        if (s->SectType >= stELECTRICAL) read.emplace_back(s->GeometryName, s->Count());
    EXPECT_EQ(read, (std::vector<std::pair<std::string, int>>{{"NEXT1", 2}, {"NEXT2", 2}}));
    // The dropped entries add nothing to the part counts.
    EXPECT_EQ(f->ElecPartCount, 1);
    EXPECT_EQ(f->MechPartCount, 1);
    EXPECT_EQ(f->AltiumBodyCount, 0);
}

// A head line that lacks a field ends the whole load (ok becomes false), whereas a bad value
// inside a section drops only that section, as a later test shows.
TEST(IDFfileLoad, HeadLineFieldsThatEndTheLoad)
{
    struct Case {
        std::string board;
        std::string error;
    };
    // Each keyword line lacks its owner field, and the error names the keyword line, 5.
    // PLACE_REGION fails even though its next line holds a layer and a name.
    const Case cases[] = {
        {Board3(".BOARD_OUTLINE\n1.6\n0 0 0 0\n0 1 0 0\n.END_BOARD_OUTLINE\n"),
         "BOARD_OUTLINE>Line:5 Field 2 is missing"},
        {Board2(".PLACE_KEEPOUT\nTOP\n0 0 0 0\n0 1 0 0\n.END_PLACE_KEEPOUT\n"),
         "PLACE_KEEPOUT>Line:5 Field 2 is missing"},
        {Board3(".PLACE_REGION\nTOP g\n0 0 0 0\n0 1 0 0\n.END_PLACE_REGION\n"),
         "PLACE_REGION>Line:5 Field 2 is missing"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        auto f = Load(c.board, "", &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(LinesOf(f->ErrorLog), std::vector<std::string>{c.error});
    }
}

TEST(IDFfileLoad, SectionsWithoutThicknessDoNotInheritOne)
{
    // The keepout's height of 5 mm reads as 0.5 cm. The region and the route outline give no
    // height.
    auto f = Load(Board3(".PLACE_KEEPOUT MCAD\nTOP 5\n0 0 0 0\n0 10 0 0\n0 10 10 0\n.END_PLACE_KEEPOUT\n"
                         ".PLACE_REGION UNOWNED\nTOP grp\n0 0 0 0\n0 10 0 0\n0 10 10 0\n.END_PLACE_REGION\n"
                         ".ROUTE_OUTLINE ECAD\nALL\n0 0 0 0\n0 10 0 0\n.END_ROUTE_OUTLINE\n"),
                  "");
    const auto keepout = SectionsOf(*f, stPLACE_KEEPOUT);
    const auto region = SectionsOf(*f, stPLACE_REGION);
    const auto route = SectionsOf(*f, stROUTE_OUTLINE);
    ASSERT_EQ(keepout.size(), 1u);
    ASSERT_EQ(region.size(), 1u);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_DOUBLE_EQ(keepout[0]->Thickness, 0.5);
    EXPECT_DOUBLE_EQ(region[0]->Thickness, 1e-5);  // zero: applies to all parts
    EXPECT_DOUBLE_EQ(route[0]->Thickness, 0.0);
    EXPECT_EQ(region[0]->GeometryName, "grp");
    EXPECT_EQ(route[0]->GeometryName, "");  // no name of its own
    EXPECT_TRUE(Contains(f->VerifyLog, "PLACE_REGION>Line:11 thickness is zero, applies to all Parts"));
}

// Only OTHER_OUTLINE and PLACE_REGION name themselves; the board outline takes
// the header's name; every other section has no name, whatever precedes it.
TEST(IDFfileLoad, SectionNamesDoNotCarryOverInAnyOrder)
{
    const std::string region = ".PLACE_REGION UNOWNED\nTOP grp\n0 0 0 0\n0 10 0 0\n0 10 10 0\n.END_PLACE_REGION\n";
    const std::string other = ".OTHER_OUTLINE ECAD\nfence 1 TOP\n0 0 0 0\n0 1 0 0\n.END_OTHER_OUTLINE\n";
    const std::string holes = ".DRILLED_HOLES\n1 10 10 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n";
    const std::string route = ".ROUTE_OUTLINE ECAD\nALL\n0 0 0 0\n0 10 0 0\n.END_ROUTE_OUTLINE\n";
    const std::string notes = ".NOTES\n1 2 1.5 6 note\n.END_NOTES\n";
    const std::string placement = ".PLACEMENT\nR0603 RES R1\n5 6 0 0 TOP PLACED\n.END_PLACEMENT\n";
    // The same eight sections appear in two orders, so a name could not pass from one section to
    // the next in either direction without the checks catching it.
    for (const std::string& body : {region + holes + other + route + notes + placement + kOutline,
                                    kOutline + holes + notes + placement + route + other + region}) {
        SCOPED_TRACE(body);
        auto f = Load(Board3(body, "demo"), kLibrary);
        // The seven board sections plus the header and the library's one electrical entry make
        // nine.
        ASSERT_EQ(f->SectionList.size(), 8u + 1u);
        for (const auto& s : f->SectionList) {
            std::string expected;
            if (s->SectType == stHEADER || s->SectType == stBOARD_OUTLINE) expected = "demo";
            if (s->SectType == stPLACE_REGION) expected = "grp";
            if (s->SectType == stOTHER_OUTLINE) expected = "fence";
            if (s->SectType == stELECTRICAL) expected = "R0603";
            EXPECT_EQ(s->GeometryName, expected) << s->TypeName();
        }
    }
}

// A library entry's units are its own: every board section after one, in a
// board file, is read in the header's units.
TEST(IDFfileLoad, BoardSectionsAfterALibraryEntryAreReadInTheHeadersUnits)
{
    const std::string route = ".ROUTE_OUTLINE ECAD\nALL\n0 0 0 0\n0 50 0 0\n.END_ROUTE_OUTLINE\n";
    const std::string placement = ".PLACEMENT\nP PN U1\n50 40 0 0 TOP PLACED\n.END_PLACEMENT\n";
    const std::string outline = "0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n";
    struct Case {
        const char* what;
        std::string units, entry;
        // 50 mm is 5 cm. 50 thou is 1.27 mm, which is 0.127 cm.
        double cm;  // 50 in the header's units
    };
    const Case cases[] = {
        {"THOU entry in a MM board", "MM", ".ELECTRICAL\nP PN THOU 1\n" + outline + ".END_ELECTRICAL\n", 5.0},
        {"MM entry in a THOU board", "THOU", ".MECHANICAL\nP PN MM 1\n" + outline + ".END_MECHANICAL\n", 0.127},
        {"THOU body in a MM board", "MM",
         ".ALTIUMBODYELEMENT\nP PN THOU 1 0 255\n" + outline + ".END_ALTIUMBODYELEMENT\n", 5.0},
        {"entry without units in a MM board", "MM", ".ELECTRICAL\nP PN \"\" 1\n" + outline + ".END_ELECTRICAL\n", 5.0},
    };
    for (const auto& c : cases) {
        bool ok = false;
        // The entry sits between the outline and the route, so the route and placement come after
        // an entry with units of its own.
        auto f = Load(Board3(kOutline + c.entry + route + placement, "demo", c.units), "", &ok);
        EXPECT_TRUE(ok) << c.what << f->ErrorLog.Text();
        const auto routes = SectionsOf(*f, stROUTE_OUTLINE);
        const auto placements = SectionsOf(*f, stPLACEMENT);
        ASSERT_EQ(routes.size(), 1u) << c.what;
        ASSERT_EQ(placements.size(), 1u) << c.what;
        ASSERT_EQ(routes[0]->Count(), 2) << c.what;
        ASSERT_EQ(placements[0]->Count(), 1) << c.what;
        EXPECT_NEAR((*routes[0])[1].X, c.cm, 1e-9) << c.what;
        EXPECT_NEAR((*placements[0])[0].X, c.cm, 1e-9) << c.what;
        // The placement's Y is 40 in the header's units, which is 0.8 of the 50 used for X.
        EXPECT_NEAR((*placements[0])[0].Y, c.cm * 0.8, 1e-9) << c.what;
    }
}

TEST(IDFfileLoad, HeadLineRulesOfTheOutlineKinds)
{
    // The head lines here leave out heights, names or layers. The third PLACE_REGION comes from
    // the library file.
    auto f = Load(Board3(".PLACE_OUTLINE MCAD\nBOTTOM\n0 0 0 0\n0 1 0 0\n.END_PLACE_OUTLINE\n"
                         ".OTHER_OUTLINE ECAD\n2.5\n0 0 0 0\n0 1 0 0\n.END_OTHER_OUTLINE\n"
                         ".PLACE_REGION UNOWNED\nTOP\n0 0 0 0\n0 1 0 0\n.END_PLACE_REGION\n"
                         ".PLACE_REGION MCAD\nBOTTOM\n0 0 0 0\n0 1 0 0\n.END_PLACE_REGION\n"),
                  Library(".PLACE_REGION ECAD\nTOP\n0 0 0 0\n0 1 0 0\n.END_PLACE_REGION\n"));
    const auto place = SectionsOf(*f, stPLACE_OUTLINE);
    ASSERT_EQ(place.size(), 1u);
    EXPECT_EQ(place[0]->LayerType, ltBOTTOM);
    EXPECT_EQ(place[0]->OwnerType, otMCAD);
    // A place outline without a height is kept with thickness 0, and one error line is logged for
    // it.
    EXPECT_DOUBLE_EQ(place[0]->Thickness, 0.0);
    const auto other = SectionsOf(*f, stOTHER_OUTLINE);
    ASSERT_EQ(other.size(), 1u);
    // A one-field head line is read as the height (2.5 mm gives 0.25 cm); the name becomes
    // "UnKnown" and the layer falls back to TOP.
    EXPECT_EQ(other[0]->GeometryName, "UnKnown");
    EXPECT_DOUBLE_EQ(other[0]->Thickness, 0.25);
    EXPECT_EQ(other[0]->LayerType, ltTOP);
    const auto regions = SectionsOf(*f, stPLACE_REGION);
    ASSERT_EQ(regions.size(), 3u);
    // Unnamed regions are numbered in the order read across both files, so the library's region is
    // number 3.
    EXPECT_EQ(regions[0]->GeometryName, "Place_Region_1");
    EXPECT_EQ(regions[1]->GeometryName, "Place_Region_2");
    EXPECT_EQ(regions[2]->GeometryName, "Place_Region_3");
    EXPECT_EQ(regions[1]->OwnerType, otMCAD);
    EXPECT_EQ(regions[1]->LayerType, ltBOTTOM);
    const std::vector<std::string> errors = {
        "PLACE_OUTLINE>Line:5 No Height entry",
        "OTHER_OUTLINE>Line:10 Other Outline missing Layer Data - assuming Top Layer",
    };
    // The unnamed regions add no error line.
    EXPECT_EQ(LinesOf(f->ErrorLog), errors);
}

TEST(IDFfileLoad, LibrarySectionsAndBodyElements)
{
    // Entries in order: SHORT lacks its height; TINY has a height taken as zero; MECH/1 is in THOU
    // and carries a property; two BODY entries, one without a colour field; BODY2 has colour 12;
    // BADH has a non-numeric coordinate; BADC has a non-numeric colour.
    const std::string lib =
        Library(".ELECTRICAL\nSHORT PN MM\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n"
                ".ELECTRICAL\nTINY PN MM 0.00001\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n"
                ".MECHANICAL\nMECH/1 PN THOU 100\n0 0 0 0\n0 1000 0 0\nPROP key value\n.END_MECHANICAL\n"
                ".ALTIUMBODYELEMENT\nBODY PN MM 2 0.5\n0 0 0 0\n0 1 0 0\n.END_ALTIUMBODYELEMENT\n"
                ".ALTIUMBODYELEMENT\nBODY PN MM 2 0.5 255 CYL\n0 0 0 0\n0 1 0 0\n.END_ALTIUMBODYELEMENT\n"
                ".ALTIUMBODYELEMENT\nBODY2 PN MM 2 0.5 12\n0 0 0 0\n0 1 0 0\n.END_ALTIUMBODYELEMENT\n"
                ".ELECTRICAL\nBADH PN MM 1\n0 0 0 0\n0 x 0 0\n.END_ELECTRICAL\n"
                ".ALTIUMBODYELEMENT\nBADC PN MM 2 0.5 red\n0 0 0 0\n0 1 0 0\n.END_ALTIUMBODYELEMENT\n");
    bool ok = false;
    auto f = Load(Board3(kOutline), lib, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f->ElecPartCount, 1);
    EXPECT_EQ(f->MechPartCount, 1);
    EXPECT_EQ(f->AltiumBodyCount, 2);
    // A head line with a missing field logs the count and then the line as comma text, indented 12
    // spaces. An entry that fails while being built logs one line with its name, and the load goes
    // on.
    const std::vector<std::string> errors = {
        "Library File Line: 3 > Incorrect number of fields (should be 4 - there are 3)",
        "            SHORT,PN,MM",
        "Exception creating Library file entry for BADH",
        "Exception creating Library file Altium Body element entry for BADC",
    };
    EXPECT_EQ(LinesOf(f->ErrorLog), errors);
    EXPECT_TRUE(Contains(f->WarningLog, "Library file : ELECTRICAL | Package Name: TINY>Line:9 thickness is zero"));
    const auto elec = SectionsOf(*f, stELECTRICAL);
    ASSERT_EQ(elec.size(), 1u);
    // The TINY height is stored as 0 along with its warning.
    EXPECT_DOUBLE_EQ(elec[0]->Thickness, 0.0);
    const auto mech = SectionsOf(*f, stMECHANICAL);
    ASSERT_EQ(mech.size(), 1u);
    // The slash in the name becomes an underscore. 100 thou is 2.54 mm, which is 0.254 cm.
    EXPECT_EQ(mech[0]->GeometryName, "MECH_1");
    EXPECT_EQ(mech[0]->OwnerType, otNONE);
    EXPECT_EQ(mech[0]->LayerType, ltNONE);
    EXPECT_NEAR(mech[0]->Thickness, 0.254, 1e-12);
    // A property line is kept as comma text and is also the last line of the entry's log.
    EXPECT_EQ(LinesOf(mech[0]->Properties), std::vector<std::string>{"PROP,key,value"});
    EXPECT_EQ(mech[0]->Log[mech[0]->Log.Count() - 1], "PROP,key,value");
    const auto bodies = SectionsOf(*f, stALTIUMBODYELEMENT);
    ASSERT_EQ(bodies.size(), 2u);
    // The first body kept is the BODY with colour 255 and CYL. Its offset of 0.5 mm reads as 0.05
    // cm.
    EXPECT_DOUBLE_EQ(bodies[0]->Offset, 0.05);
    EXPECT_EQ(bodies[0]->BodyColour, 255);
    EXPECT_EQ(bodies[0]->CylOrSphereData, "CYL");
    EXPECT_EQ(bodies[1]->CylOrSphereData, "");  // each body starts without shape text
    EXPECT_EQ(LinesOf(bodies[0]->Log), std::vector<std::string>{"ALTIUMBODYELEMENT"});
    EXPECT_EQ(f->SummaryLog[f->SummaryLog.Count() - 1], "Altium Body Parts\t2");
}

TEST(IDFfileLoad, SectionCreationFailuresDropOnlyThatSection)
{
    struct Case {
        std::string body;
        std::string error;
    };
    // A bad value on a keyword or head line is reported as "NAME>Line:n" with the keyword line. A
    // bad data line is reported as "NAME> Line:n" with the line that failed, and an Other
    // Outline's error also gives its name. An arc angle on a loop's first point fails, as do text
    // in a height, diameter or rotation.
    const Case cases[] = {
        {".BOARD_OUTLINE ECAD\nthick\n0 0 0 0\n0 1 0 0\n.END_BOARD_OUTLINE\n",
         "BOARD_OUTLINE>Line:5 Board file entry for Board Outline section"},
        {".OTHER_OUTLINE ECAD\nfin 1 TOP\n0 0 0 0\n0 1 y 0\n.END_OTHER_OUTLINE\n",
         "OTHER_OUTLINE> Line:8 Board file entry for Other Outline section : fin"},
        {".PLACE_OUTLINE ECAD\nTOP 1\n0 0 0 360\n0 1 0 0\n.END_PLACE_OUTLINE\n",
         "PLACE_OUTLINE> Line:7 Board file entry for Place Outline section"},
        {".ROUTE_KEEPOUT ECAD\nTOP\nPROP a\nPROP b\n.END_ROUTE_KEEPOUT\n",
         "ROUTE_KEEPOUT> Line:8 Board file entry for Route Keepout section"},
        {".DRILLED_HOLES\nd 0 0 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n",
         "DRILLED_HOLES> Line:6 Board file entry for Drilled Holes section"},
        {".NOTES\n1 2 3 x t\n.END_NOTES\n", "NOTES> Line:6 Board file entry for Notes section"},
        {".PLACEMENT\np n R1\n1 2 0 r TOP PLACED\n.END_PLACEMENT\n",
         "PLACEMENT> Line:6 Board file entry for Placement section"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        auto f = Load(Board3(c.body + kOutline), "", &ok);
        // ok stays true because only the failed section is dropped.
        EXPECT_TRUE(ok) << c.error;
        EXPECT_EQ(LinesOf(f->ErrorLog), std::vector<std::string>{c.error});
        // The outline that follows the failed section is still read, so the walk went on past it.
        ASSERT_EQ(f->SectionList.size(), 2u) << c.error;  // header and the outline after it
        EXPECT_EQ(f->SectionList[1]->SectType, stBOARD_OUTLINE);
    }
}

TEST(IDFfileLoad, DecimalSeparatorIsSetPerLoadAndRestored)
{
    const sys::TDecimalSeparatorGuard guard(',');
    {
        // With a comma as the process separator, "1.6" still reads as 1.6 mm, and the process
        // separator is left as it was.
        auto f = Load(Board3(kOutline), "");  // Load asks to ignore the regional separator
        EXPECT_DOUBLE_EQ(SectionsOf(*f, stBOARD_OUTLINE)[0]->Thickness, 0.16);
        EXPECT_EQ(sys::DecimalSeparator(), ',');
    }
    TIDFfile f;
    // Output units match the header's MM, so the values below come through without scaling.
    f.OutputUnits = utMM;
    // Called directly, without Load's request to ignore the regional separator, the comma is used:
    // "1,6" reads as 1.6.
    ASSERT_TRUE(f.LoadFiles(Lines(Board3(".BOARD_OUTLINE ECAD\n1,6\n0 0 0 0\n0 1.5 0 0\n.END_BOARD_OUTLINE\n")),
                            sys::TStringList()));
    EXPECT_EQ(f.DecimalSepStr(), "Comma");
    const auto outline = SectionsOf(f, stBOARD_OUTLINE);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_DOUBLE_EQ(outline[0]->Thickness, 1.6);
    EXPECT_DOUBLE_EQ((*outline[0])[1].X, 1.5);  // the foreign "." becomes the separator
    EXPECT_EQ(sys::DecimalSeparator(), ',');
}
