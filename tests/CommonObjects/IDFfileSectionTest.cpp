// The records of each IDF section kind, their units and the section logs.

#include "IDFfile.h"
#include "IdfFileTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace idf_testing;

namespace {

// The one section of a kind read from a board of `body` (version 3, millimetres, output in cm).
std::shared_ptr<TSection> Only(const TIDFfile& f, TSectionType type)
{
    // Returns null both when the kind is missing and when it occurs more than once, so each
    // caller's ASSERT_NE also rejects duplicate sections.
    const auto all = SectionsOf(f, type);
    return all.size() == 1 ? all[0] : nullptr;
}

// Wraps point lines in an ECAD-owned BOARD_OUTLINE whose first line is the thickness; `points`
// must end in a newline because the end line is appended directly.
std::string Outline(const std::string& points, const std::string& head = "1.6")
{
    return ".BOARD_OUTLINE ECAD\n" + head + "\n" + points + ".END_BOARD_OUTLINE\n";
}

}  // namespace

TEST(IDFfileSection, OutlinePointsLinesArcsCircles)
{
    // Three loops: a closed square of five lines (loop 0), two quarter arcs between (10,0) and
    // (0,10) with opposite sweeps (loop 1), and a circle centred at (50,50) through (70,50) (loop
    // 2).
    auto f = Load(Board3(Outline("0 0 0 0\n0 10 0 0\n0 10 10 0\n0 0 10 0\n0 0 0 0\n"
                                 "1 10 0 0\n1 0 10 90\n"
                                 "1 10 0 0\n1 0 10 -90\n"
                                 "2 50 50 0\n2 70 50 360\n")),
                  "");
    const auto s = Only(*f, stBOARD_OUTLINE);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 11);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*s)[i].RecType, rtLINE);
    EXPECT_EQ((*s)[0].Side, ltTOP);
    const TDataRec& ccw = (*s)[6];
    EXPECT_EQ(ccw.RecType, rtARC);
    EXPECT_EQ(ccw.Direction, 1);
    // Sweeping +90 degrees counter-clockwise from (10,0) to (0,10) puts the centre at the origin.
    EXPECT_NEAR(ccw.Xorig, 0.0, 1e-12);
    EXPECT_NEAR(ccw.Yorig, 0.0, 1e-12);
    const TDataRec& cw = (*s)[8];
    EXPECT_EQ(cw.Direction, -1);
    EXPECT_NEAR(cw.Xorig, 1.0, 1e-12);  // centre (10, 10) mm in cm
    EXPECT_NEAR(cw.Yorig, 1.0, 1e-12);
    const TDataRec& circle = (*s)[10];
    EXPECT_EQ(circle.RecType, rtCIRCLE);
    // From (50,50) to (70,50) is 20 mm, which is 2.0 cm.
    EXPECT_DOUBLE_EQ(circle.Radius, 2.0);
    // Eight lines have angle 0: five in the square, two arc starts and the circle centre; dropping
    // the first leaves 7.
    EXPECT_EQ(s->NumLines, 7);  // every angle-0 point but the first data line
    EXPECT_EQ(s->NumArcs, 2);
    EXPECT_EQ(s->NumCircles(), 1);
    EXPECT_EQ(s->NumLoops, 3);
    // The thickness of 1.6 mm is logged in centimetres with three decimals, giving 0.160.
    const std::vector<std::string> log = {"BOARD_OUTLINE",       "Name:        \t\tdemo", "Owner:       \t\tECAD",
                                          "Thickness:\t\t0.160", "Lines:       \t\t7",    "Arcs:        \t\t2",
                                          "Circles:     \t\t1"};
    EXPECT_EQ(LinesOf(s->Log), log);
}

TEST(IDFfileSection, LoopLabelsStartAtZero)
{
    // The file labels its loops 1 and 2.
    auto f = Load(Board3(Outline("1 0 0 0\n1 1 0 0\n1 1 1 0\n2 5 5 0\n2 6 5 360\n")), "");
    const auto s = Only(*f, stBOARD_OUTLINE);
    ASSERT_NE(s, nullptr);
    std::vector<int> loops;
    for (int i = 0; i < s->Count(); ++i) loops.push_back((*s)[i].Loop);
    // Loops are numbered from 0 in the order they appear, not by the label read from the file.
    EXPECT_EQ(loops, (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(s->NumLoops, 2);
}

TEST(IDFfileSection, BadOutlineLinesDropOneRecord)
{
    auto f = Load(Board3(Outline("0 0 0 45\n0 1 0 0\n0 2 0\n0 3 3 0 9\n0 5 5 1e-310\n0 6 6 0\n")), "");
    const auto s = Only(*f, stBOARD_OUTLINE);
    ASSERT_NE(s, nullptr);
    const std::vector<std::string> errors = {
        "BOARD_OUTLINE> Line:7 invalid arc definition",  // the line before is the thickness line
        "BOARD_OUTLINE> Line:9 incorrect number of fields", "BOARD_OUTLINE> Line:10 incorrect number of fields",
        "BOARD_OUTLINE> Line:11 invalid arc definition",  // a sweep too small to give a centre
    };
    EXPECT_EQ(LinesOf(f->ErrorLog), errors);
    // A bad line drops only its own record; reading goes on, so both good lines survive.
    EXPECT_EQ(s->Count(), 2);
}

TEST(IDFfileSection, OutlineSectionsThatCannotBeRead)
{
    // A circle as first record, or data lines without any point: the section is dropped.
    for (const std::string points : {"0 1 1 360\n0 2 2 0\n", "PROP a\nPROP b\n"}) {
        auto f = Load(Board3(Outline(points)), "");
        EXPECT_EQ(Only(*f, stBOARD_OUTLINE), nullptr) << points;
        // Each dropped section reports exactly one error line.
        EXPECT_EQ(LinesOf(f->ErrorLog).size(), 1u) << points;
    }
    // Fewer than two data lines: an empty section in the file's units, with a warning.
    auto f = Load(Board3(Outline("0 0 0 0\n")), "");
    const auto s = Only(*f, stBOARD_OUTLINE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->Units, utMM);
    EXPECT_TRUE(s->Log.Empty());
    EXPECT_EQ(LinesOf(f->WarningLog), std::vector<std::string>{"BOARD_OUTLINE>Line:5 No outline data"});
}

TEST(IDFfileSection, UnitFactorsIntoCentimetres)
{
    struct Case {
        std::string units;
        double x, expected;
        TUnitsType parsed;
    };
    // Traces: 12.5 mm gives 1.25 cm; 1000 thou is one inch, 2.54 cm; 1e8 units of ten nanometres
    // is 1 m, 100 cm. The unknown keywords parse as NONE.
    const Case cases[] = {
        {"MM", 12.5, 1.25, utMM},      {"THOU", 1000, 2.54, utTHOU},
        {"TNM", 1e8, 100.0, utTNM},  // ten nanometres per unit
        {"INCH", 1, 100.0, utNONE},  // no factor of its own: one metre per unit
        {"furlong", 1, 100.0, utNONE},
    };
    for (const auto& c : cases) {
        // The head line gives name P, part number PN, the unit under test and height 1; the second
        // point's X carries the value being converted.
        const std::string lib = Library(".ELECTRICAL\nP PN " + c.units + " 1\n0 0 0 0\n0 " + sys::FloatToStr(c.x) +
                                        " 0 0\n.END_ELECTRICAL\n");
        auto f = Load(Board3(""), lib);
        const auto s = Only(*f, stELECTRICAL);
        ASSERT_NE(s, nullptr) << c.units;
        // The tolerance is relative, one part in 1e9 of the expected value.
        EXPECT_NEAR((*s)[1].X, c.expected, 1e-9 * c.expected) << c.units;
        EXPECT_EQ(s->Units, utCM);
        const std::string input = "Input:   \t\t" + (c.parsed == utNONE ? std::string("NONE") : IdfKeyword(c.parsed));
        // Exactly one Input line names the parsed unit, with NONE for keywords that were not
        // recognised.
        EXPECT_EQ(std::ranges::count(LinesOf(s->Log), input), 1) << c.units;
    }
}

TEST(IDFfileSection, LibraryPartLog)
{
    // The quoted name keeps its blank. The height of 62.5 thou is 0.15875 cm, logged as 0.159cm.
    // Three angle-0 points minus the first give 2 lines, and the closing 90-degree point gives 1
    // arc.
    auto f = Load(Board3(""), Library(".ELECTRICAL\n\"QFP 44\" QFP-PN THOU 62.5\n0 0 0 0\n0 100 0 0\n"
                                      "0 100 100 0\n0 0 0 90\nPROP CAPACITANCE 100uF\n.END_ELECTRICAL\n"));
    const auto s = Only(*f, stELECTRICAL);
    ASSERT_NE(s, nullptr);
    const std::vector<std::string> log = {"PART",
                                          "Name:    \t\tQFP 44",
                                          "Part Num:\t\tQFP-PN",
                                          "Input:   \t\tTHOU",
                                          "Height   \t\t0.159cm",
                                          "Lines:   \t\t2",
                                          "Arcs     \t\t1",
                                          "Circles: \t\t0",
                                          "Loops:   \t\t1",
                                          "Type:    \t\tELECTRICAL",
                                          "PROP,CAPACITANCE,100uF"};
    // Property lines are logged with their fields joined by commas.
    EXPECT_EQ(LinesOf(s->Log), log);
}

TEST(IDFfileSection, ZeroHeightsOfPlaceOutlinesAndKeepouts)
{
    auto f = Load(Board3(".PLACE_OUTLINE ECAD\nTOP 0\n0 0 0 0\n0 1 0 0\n.END_PLACE_OUTLINE\n"
                         ".PLACE_KEEPOUT ECAD\nBOTTOM 0\n0 0 0 0\n0 1 0 0\n.END_PLACE_KEEPOUT\n"),
                  "");
    const auto outline = Only(*f, stPLACE_OUTLINE);
    const auto keepout = Only(*f, stPLACE_KEEPOUT);
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(keepout, nullptr);
    EXPECT_DOUBLE_EQ(outline->Thickness, 0.0);
    // A zero keepout height becomes 1e-5 while a zero place-outline height stays 0.
    EXPECT_DOUBLE_EQ(keepout->Thickness, 1e-5);
    EXPECT_EQ(LinesOf(f->VerifyLog)[0], "PLACE_OUTLINE>Line:5 thickness is zero, no height restriction");
    EXPECT_EQ(LinesOf(f->VerifyLog)[1], "PLACE_KEEPOUT>Line:10 thickness is zero, applies to all Parts");
    // Three decimals round the 1e-5 height to 0.000.
    EXPECT_EQ(keepout->Log[3], "Height: \t\t0.000cm");
    EXPECT_TRUE(f->WarningLog.Empty());
}

TEST(IDFfileSection, DrilledHolesVersion3AndVersion2)
{
    auto f = Load(Board3(".DRILLED_HOLES\n"
                         "2.0 10 20 PTH BOARD PIN ECAD\n"
                         "1.0 0 0 NPTH U7 A_VERY_LONG_HOLE_KIND MCAD\n"
                         "1.0 0 0 GOLD NOREFDES VIA UNOWNED\n"
                         "1.0 0 0 PTH BOARD VIA\n"
                         "1.0 0 0 PTH BOARD ÄÖÜÄÖÜÄÖÜÄÖÜÄÖÜ ECAD\n"
                         ".END_DRILLED_HOLES\n"),
                  "");
    const auto s = Only(*f, stDRILLED_HOLES);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 4);
    EXPECT_EQ(s->NumDrilledHoles, 4);
    EXPECT_EQ(s->NumLoops, 4);
    EXPECT_EQ((*s)[3].UserHoleType(), "ÄÖÜÄÖÜÄÖÜÄÖÜ");  // cut by characters, not bytes
    const TDataRec& a = (*s)[0];
    EXPECT_EQ(a.RecType, rtDRILLED_HOLE);
    // A diameter of 2.0 mm gives a radius of 1 mm, which is 0.1 cm; X of 10 mm is 1.0 cm.
    EXPECT_DOUBLE_EQ(a.Radius, 0.1);
    EXPECT_DOUBLE_EQ(a.X, 1.0);
    EXPECT_DOUBLE_EQ(a.Y, 2.0);
    EXPECT_EQ(a.PlatingStyle(), psPTH);
    EXPECT_EQ(a.AssocPart(), apBOARD);
    EXPECT_EQ(a.HoleType(), htPIN);
    EXPECT_EQ(a.HoleOwner(), otECAD);
    const TDataRec& b = (*s)[1];
    EXPECT_EQ(b.AssocPart(), apDESIGNATOR);
    EXPECT_EQ(b.Designator(), "U7");
    EXPECT_EQ(b.HoleType(), htOTHER);
    EXPECT_EQ(b.UserHoleType(), "A_VERY_LONG_");
    EXPECT_EQ(b.HoleOwner(), otMCAD);
    // The unrecognised plating GOLD reads as -1, not as psNONE.
    EXPECT_EQ((*s)[2].PlatingStyle(), -1);
    EXPECT_EQ((*s)[2].AssocPart(), apNOREFDES);
    EXPECT_EQ(LinesOf(f->ErrorLog), std::vector<std::string>{"DRILLED_HOLES> Line:9 incorrect number of fields"});
    EXPECT_EQ(LinesOf(s->Log), (std::vector<std::string>{"DRILLED_HOLES", "Drilled holes:   \t4"}));

    // Version 2 has five fields in thou: X of 1000 thou is 2.54 cm. The seven-field line is not
    // kept.
    auto v2 = Load(Board2(".DRILLED_HOLES\n40 1000 0 NPTH BOARD\n40 0 0 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n"), "");
    const auto h2 = Only(*v2, stDRILLED_HOLES);
    ASSERT_NE(h2, nullptr);
    ASSERT_EQ(h2->Count(), 1);
    EXPECT_DOUBLE_EQ((*h2)[0].X, 2.54);
    // A version 2 hole gets a pin type and no owner by default.
    EXPECT_EQ((*h2)[0].HoleType(), htPIN);
    EXPECT_EQ((*h2)[0].HoleOwner(), otUNOWNED);
}

TEST(IDFfileSection, PlacementPairs)
{
    auto f = Load(Board3(".PLACEMENT\n"
                         "R0603 RES_10K R12\n10 20 0.5 90 BOTTOM PLACED\n"
                         "\"SO/8 Ü\" \"PN 8\" norefdes\n0 0 0 -90 TOP MCAD\n"
                         "A B C D\n1 2 3 4 5\n"
                         "A B C\n1 2 3 4 5\n"
                         "LAST ONE X\n"
                         ".END_PLACEMENT\n"),
                  "");
    const auto s = Only(*f, stPLACEMENT);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 2);
    EXPECT_EQ(s->NumPlacements, 2);
    const TDataRec& r = (*s)[0];
    EXPECT_EQ(r.RecType, rtPLACEMENT);
    EXPECT_EQ(r.PackageName(), "R0603");
    EXPECT_EQ(r.PartNo(), "RES_10K");
    EXPECT_EQ(r.RefDesignator(), apDESIGNATOR);
    EXPECT_EQ(r.Designator(), "R12");
    EXPECT_DOUBLE_EQ(r.X, 1.0);
    EXPECT_DOUBLE_EQ(r.Y, 2.0);
    // The offset of 0.5 mm is 0.05 cm.
    EXPECT_DOUBLE_EQ(r.Offset, 0.05);
    EXPECT_DOUBLE_EQ(r.Rotation, 90.0);
    EXPECT_EQ(r.Side, ltBOTTOM);
    EXPECT_EQ(r.Status(), otPLACED);
    EXPECT_FALSE(r.Tag);
    const TDataRec& n = (*s)[1];
    // The slash becomes an underscore.
    EXPECT_EQ(n.PackageName(), "SO_8 Ü");  // full UTF-8 text, file-name characters replaced
    EXPECT_EQ(n.PartNo(), "PN 8");
    EXPECT_EQ(n.RefDesignator(), apNOREFDES);
    // Lowercase norefdes is recognised and stored in upper case.
    EXPECT_EQ(n.Designator(), "NOREFDES");
    EXPECT_EQ(n.Status(), otMCAD);
    const std::vector<std::string> errors = {
        "Part Ommitted from Placement Section - incorrect number of fields in second line:",
        "Line 1: A,B,C,D",
        "Line 2: 1,2,3,4,5",
        "Part Ommitted from Placement Section - incorrect number of fields in second line:",
        "Line 1: A,B,C",
        "Line 2: 1,2,3,4,5",
    };
    EXPECT_EQ(LinesOf(f->ErrorLog), errors);  // the odd last line is not read
    const std::vector<std::string> trail = f->StatusLog.Lines();
    EXPECT_TRUE(std::find(trail.begin(), trail.end(), "PLACEMENT> Line:12") != trail.end());
    EXPECT_EQ(LinesOf(s->Log), (std::vector<std::string>{"PLACEMENT", "Parts:     \t\t2"}));
}

TEST(IDFfileSection, PlacementFieldCountsAndVersion2)
{
    // The 300-character package name is cut to 255 characters.
    const std::string longName(300, 'P');
    // In version 2 the second line has no offset field, so the offset reads 0. The pair "A B" has
    // too few fields on its first line.
    auto f = Load(Board2(".PLACEMENT\n" + longName +
                         " PN BOARD\n1000 0 180 TOP UNPLACED\n"
                         "A B\n1 2 3 TOP PLACED\n.END_PLACEMENT\n"),
                  "");
    const auto s = Only(*f, stPLACEMENT);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 1);
    EXPECT_EQ((*s)[0].PackageName(), std::string(255, 'P'));
    EXPECT_EQ((*s)[0].RefDesignator(), apBOARD);
    EXPECT_EQ((*s)[0].Designator(), "BOARD");
    EXPECT_DOUBLE_EQ((*s)[0].X, 2.54);
    EXPECT_DOUBLE_EQ((*s)[0].Offset, 0.0);
    EXPECT_DOUBLE_EQ((*s)[0].Rotation, 180.0);
    EXPECT_EQ((*s)[0].Status(), otUNPLACED);
    EXPECT_EQ(LinesOf(f->ErrorLog)[0],
              "Part Ommitted from Placement Section - incorrect number of fields in first line:");

    // One data line: a pair whose second line is the end line.
    auto single = Load(Board3(".PLACEMENT\nA B C\n.END_PLACEMENT\n"), "");
    // The end line itself is taken as the pair's second line and is quoted in the error.
    EXPECT_EQ(LinesOf(single->ErrorLog),
              (std::vector<std::string>{
                  "Part Ommitted from Placement Section - incorrect number of fields in second line:", "Line 1: A,B,C",
                  "Line 2: .END_PLACEMENT"}));
    // An empty placement section is still kept, with no records and no error.
    auto empty = Load(Board3(".PLACEMENT\n.END_PLACEMENT\n"), "");
    ASSERT_NE(Only(*empty, stPLACEMENT), nullptr);
    EXPECT_EQ(Only(*empty, stPLACEMENT)->Count(), 0);
    EXPECT_TRUE(empty->ErrorLog.Empty());
}

TEST(IDFfileSection, NotesAndOtherLogs)
{
    auto f = Load(Board3(".NOTES\n10 20 2.5 30 \"Hello board\"\n1 2 3\n.END_NOTES\n"
                         ".OTHER_OUTLINE MCAD\nHS 5 BOTTOM\n0 0 0 0\n0 1 0 0\n.END_OTHER_OUTLINE\n"
                         ".ROUTE_KEEPOUT ECAD\nINNER\n0 0 0 0\n0 1 0 0\n.END_ROUTE_KEEPOUT\n"
                         ".VIA_KEEPOUT ECAD\n0 0 0 0\n0 1 0 0\n.END_VIA_KEEPOUT\n"
                         ".PLACE_REGION ECAD\nTOP \"a:b\"\n0 0 0 0\n0 1 0 0\n.END_PLACE_REGION\n"),
                  "");
    const auto notes = Only(*f, stNOTES);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->Count(), 1);
    EXPECT_EQ((*notes)[0].RecType, rtNOTE);
    EXPECT_DOUBLE_EQ((*notes)[0].TextHeight, 0.25);
    EXPECT_DOUBLE_EQ((*notes)[0].TextLength, 3.0);
    EXPECT_EQ((*notes)[0].Designator(), "Hello board");
    EXPECT_EQ(notes->NumNotes(), 1);
    EXPECT_EQ(LinesOf(notes->Log), (std::vector<std::string>{"NOTES", "Notes:     \t\t1"}));
    EXPECT_EQ(LinesOf(f->ErrorLog), std::vector<std::string>{"NOTES> Line:7 incorrect number of fields"});
    // The head line gives the name HS, height 5 and side BOTTOM. Its two points make 1 line and no
    // arcs.
    EXPECT_EQ(LinesOf(Only(*f, stOTHER_OUTLINE)->Log),
              (std::vector<std::string>{"OTHER_OUTLINE", "Name:   \t\tHS", "Owner:  \t\tMCAD", "Side:   \t\tBOTTOM",
                                        "Lines:  \t\t1", "Arcs:   \t\t0", "Circles:\t\t0"}));
    EXPECT_EQ(Only(*f, stROUTE_KEEPOUT)->Log[2], "Layer:  \t\tINNER");
    // VIA_KEEPOUT has no head line, so its log is five lines long.
    EXPECT_EQ(Only(*f, stVIA_KEEPOUT)->Log.Count(), 5);
    const auto region = Only(*f, stPLACE_REGION);
    // The colon in the region's name is replaced by an underscore.
    EXPECT_EQ(region->GeometryName, "a_b");
    EXPECT_EQ(region->Log[3], "Group:  \t\ta:b");  // the name as handed in
}
