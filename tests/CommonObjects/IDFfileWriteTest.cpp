// Writing IDF text: golden board and library texts in version 3 and 2, the
// writer rules, the faults the writers must not have (vanishing fields, lost
// units, separators), the header builders of WriteToIdf and saving a file pair.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "ServicesTesting.h"
#include "SysUtils.h"
#include "WriteToIdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>

using namespace idf_testing;
namespace fs = std::filesystem;

namespace {

const std::string kDate = "2026/03/05.07:04:09";

// Pins the clock at the date above for one test.
class TPinnedClock {
public:
    TPinnedClock()
    {
        sys::SetNowProvider([] { return sys::EncodeDateTime(2026, 3, 5, 7, 4, 9); });
    }
    ~TPinnedClock() { sys::SetNowProvider({}); }
};

// A board section for the pairs whose board holds nothing of interest: a
// board file of nothing but its header does not load.
const std::string kHole = ".DRILLED_HOLES\n1 10 10 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n";

// Every kind of board section, in millimetres.
const std::string kBoardBody =
    ".BOARD_OUTLINE MCAD\n1.6\n"
    "0 0 0 0\n0 20 0 0\n0 20 10 0\n0 10 20 90\n0 0 0 0\n"  // a quarter arc counter-clockwise
    "1 5 5 0\n1 6 5 360\n"                                 // a circle cut-out
    ".END_BOARD_OUTLINE\n"
    ".OTHER_OUTLINE ECAD\n\"Fence Top\" 0.5 BOTTOM\n0 0 0 0\n0 1 0 0\n.END_OTHER_OUTLINE\n"
    ".ROUTE_OUTLINE ECAD\nALL\n0 0 0 0\n0 2 0 0\n.END_ROUTE_OUTLINE\n"
    ".PLACE_OUTLINE MCAD\nTOP 3\n0 0 0 0\n0 3 0 0\n.END_PLACE_OUTLINE\n"
    ".ROUTE_KEEPOUT ECAD\nBOTH\n0 0 0 0\n0 4 0 0\n.END_ROUTE_KEEPOUT\n"
    ".VIA_KEEPOUT ECAD\n0 0 0 0\n0 5 0 0\n.END_VIA_KEEPOUT\n"
    ".PLACE_KEEPOUT MCAD\nBOTTOM 2.5\n0 0 0 0\n0 0 6 0\n0 6 6 -90\n.END_PLACE_KEEPOUT\n"
    ".PLACE_REGION UNOWNED\nTOP G1\n0 0 0 0\n0 7 0 0\n0 7 7 0\n.END_PLACE_REGION\n"
    ".DRILLED_HOLES\n1 10 10 PTH BOARD PIN ECAD\n0.5 2 3 NPTH U3 MTG MCAD\n.END_DRILLED_HOLES\n"
    ".NOTES\n1 2 1.5 6 \"A note\"\n.END_NOTES\n"
    ".PLACEMENT\nSOIC8 \"74HC 00\" U1\n10 20 0.1 90 TOP PLACED\n"
    "R0603 RES R1\n5 6 0 270.5 BOTTOM MCAD\n.END_PLACEMENT\n";

const std::string kLibBody =
    ".ELECTRICAL\n\"SO IC8\" PN1 MM 1.2\n0 0 0 0\n0 2 0 0\n0 2 2 90\n.END_ELECTRICAL\n"
    ".MECHANICAL\nBRKT BR1 MM 5\n0 0 0 0\n.END_MECHANICAL\n"
    ".ALTIUMBODYELEMENT\nSOIC8 PN1 MM 1 0.2 255 90|0|XY\n0 1 1 0\n0 2 1 360\n.END_ALTIUMBODYELEMENT\n"
    ".ALTIUMBODYELEMENT\nSOIC8 PN1 MM 2 0 16711680\n0 0 0 0\n0 1 0 0\n.END_ALTIUMBODYELEMENT\n";

std::vector<std::string> GoldenV3()
{
    return {
        ".HEADER",
        "BOARD_FILE 3.0 \"Test Tool\" " + kDate + " 1",
        "demo MM",
        ".END_HEADER",
        ".BOARD_OUTLINE MCAD",
        "1.600",
        "0 0.000 0.000 0.000",
        "0 20.000 0.000 0.000",
        "0 20.000 10.000 0.000",
        "0 10.000 20.000 90.000",
        "0 0.000 0.000 0.000",
        "1 5.000 5.000 0.000",
        "1 6.000 5.000 360.000",
        ".END_BOARD_OUTLINE",
        ".DRILLED_HOLES",
        "1.000 10.000 10.000 PTH BOARD PIN ECAD",
        "0.500 2.000 3.000 NPTH U3 MTG MCAD",
        ".END_DRILLED_HOLES",
        ".OTHER_OUTLINE ECAD",
        "\"Fence Top\" 0.500 BOTTOM",
        "0 0.000 0.000 0.000",
        "0 1.000 0.000 0.000",
        ".END_OTHER_OUTLINE",
        ".ROUTE_OUTLINE ECAD",
        "ALL",
        "0 0.000 0.000 0.000",
        "0 2.000 0.000 0.000",
        ".END_ROUTE_OUTLINE",
        ".PLACE_OUTLINE MCAD",
        "TOP 3.000",
        "0 0.000 0.000 0.000",
        "0 3.000 0.000 0.000",
        ".END_PLACE_OUTLINE",
        ".ROUTE_KEEPOUT ECAD",
        "BOTH",
        "0 0.000 0.000 0.000",
        "0 4.000 0.000 0.000",
        ".END_ROUTE_KEEPOUT",
        ".VIA_KEEPOUT ECAD",
        "0 0.000 0.000 0.000",
        "0 5.000 0.000 0.000",
        ".END_VIA_KEEPOUT",
        ".PLACE_KEEPOUT MCAD",
        "BOTTOM 2.500",
        "0 0.000 0.000 0.000",
        "0 0.000 6.000 0.000",
        "0 6.000 6.000 -90.000",
        ".END_PLACE_KEEPOUT",
        ".PLACE_REGION UNOWNED",
        "TOP G1",
        "0 0.000 0.000 0.000",
        "0 7.000 0.000 0.000",
        "0 7.000 7.000 0.000",
        ".END_PLACE_REGION",
        ".NOTES",
        "1.000 2.000 1.500 6.000 \"A note\"",
        ".END_NOTES",
        ".PLACEMENT",
        "SOIC8 \"74HC 00\" U1",
        "10.000 20.000 0.100 90.000 TOP PLACED",
        "R0603 RES R1",
        "5.000 6.000 0.000 270.500 BOTTOM MCAD",
        ".END_PLACEMENT",
    };
}

// The same sections in version 2, thou: no owners, no layer of OTHER_OUTLINE,
// nothing before the records of ROUTE_OUTLINE and PLACE_OUTLINE, the minimum
// height of PLACE_KEEPOUT, five hole fields, no notes, no placement offset.
std::vector<std::string> GoldenV2()
{
    return {
        ".HEADER",
        "BOARD_FILE 2.0 \"Test Tool\" " + kDate + " 1",
        "demo THOU",
        ".END_HEADER",
        ".BOARD_OUTLINE",
        "62.99",
        "0 0.00 0.00 0.00",
        "0 787.40 0.00 0.00",
        "0 787.40 393.70 0.00",
        "0 393.70 787.40 90.00",
        "0 0.00 0.00 0.00",
        "1 196.85 196.85 0.00",
        "1 236.22 196.85 360.00",
        ".END_BOARD_OUTLINE",
        ".DRILLED_HOLES",
        "39.37 393.70 393.70 PTH BOARD ",
        "19.69 78.74 118.11 NPTH U3 ",
        ".END_DRILLED_HOLES",
        ".OTHER_OUTLINE",
        "\"Fence Top\" 19.69",
        "0 0.00 0.00 0.00",
        "0 39.37 0.00 0.00",
        ".END_OTHER_OUTLINE",
        ".ROUTE_OUTLINE",
        "0 0.00 0.00 0.00",
        "0 78.74 0.00 0.00",
        ".END_ROUTE_OUTLINE",
        ".PLACE_OUTLINE",
        "0 0.00 0.00 0.00",
        "0 118.11 0.00 0.00",
        ".END_PLACE_OUTLINE",
        ".ROUTE_KEEPOUT",
        "BOTH",
        "0 0.00 0.00 0.00",
        "0 157.48 0.00 0.00",
        ".END_ROUTE_KEEPOUT",
        ".VIA_KEEPOUT",
        "0 0.00 0.00 0.00",
        "0 196.85 0.00 0.00",
        ".END_VIA_KEEPOUT",
        ".PLACE_KEEPOUT",
        "BOTTOM 98.43 0.00",
        "0 0.00 0.00 0.00",
        "0 0.00 236.22 0.00",
        "0 236.22 236.22 -90.00",
        ".END_PLACE_KEEPOUT",
        ".PLACE_REGION",
        "TOP G1",
        "0 0.00 0.00 0.00",
        "0 275.59 0.00 0.00",
        "0 275.59 275.59 0.00",
        ".END_PLACE_REGION",
        ".PLACEMENT",
        "SOIC8 \"74HC 00\" U1",
        "393.70 787.40 90.00 TOP PLACED",
        "R0603 RES R1",
        "196.85 236.22 270.50 BOTTOM MCAD",
        ".END_PLACEMENT",
    };
}

}  // namespace

TEST(IdfWriter, BoardTextInVersion3AndVersion2)
{
    TPinnedClock clock;
    bool ok = false;
    auto f = Load(Board3(kBoardBody), Library(kLibBody), &ok);
    ASSERT_TRUE(ok) << f->ErrorLog.Text();
    f->WriteBoardFileDataExt(3, 3, utMM);
    EXPECT_EQ(LinesOf(f->BoardStrings), GoldenV3());
    // The header writer leaves a copy of the board text in the library buffer.
    const auto golden = GoldenV3();
    EXPECT_EQ(LinesOf(f->LibStrings), std::vector<std::string>(golden.begin(), golden.begin() + 4));
    f->WriteBoardFileDataExt(2, 2, utTHOU);
    EXPECT_EQ(LinesOf(f->BoardStrings), GoldenV2());
}

TEST(IdfWriter, BoardTextInListOrder)
{
    TPinnedClock clock;
    auto f = Load(Board3(kBoardBody), "");
    f->IsPanelFile = true;
    f->ExchangePackageNameAndPartType = true;
    f->WriteBoardFileData(3, 3, utMM);
    const auto lines = LinesOf(f->BoardStrings);
    // List order: the holes come after the other outlines; always BOARD_FILE;
    // no exchange and two blanks before the rotation.
    ASSERT_EQ(lines.size(), GoldenV3().size());
    EXPECT_EQ(lines[1], "BOARD_FILE 3.0 \"Test Tool\" " + kDate + " 1");
    EXPECT_EQ(lines[14], ".OTHER_OUTLINE ECAD");
    EXPECT_EQ(lines[50], ".DRILLED_HOLES");
    EXPECT_EQ(lines[lines.size() - 5], "SOIC8 \"74HC 00\" U1");
    EXPECT_EQ(lines[lines.size() - 4], "10.000 20.000 0.100  90.000 TOP PLACED");

    // The section writer exchanges package name and part number, and names a panel.
    f->BoardStrings.Clear();
    f->WriteBoardHeader(*f->SectionList[0], 3, 3, utMM);
    EXPECT_EQ(f->BoardStrings[1], "PANEL_FILE 3.0 \"Test Tool\" " + kDate + " 1");
    f->BoardStrings.Clear();
    f->WritePlacement(*SectionsOf(*f, stPLACEMENT)[0], 3, 3, utMM);
    EXPECT_EQ(f->BoardStrings[1], "\"74HC 00\" SOIC8 U1");
}

TEST(IdfWriter, SkipRulesAndCompletion)
{
    TIDFfile f;
    std::shared_ptr<TSection> s;
    auto add = [&](TSectionType t, int records) {
        f.AddSection(s, t, "N", utMM);
        for (int i = 0; i < records; ++i) {
            TDataRec r;
            r.RecType = t == stPLACEMENT ? rtPLACEMENT : t == stDRILLED_HOLES ? rtDRILLED_HOLE : rtLINE;
            r.X = i;
            s->Add(r);
        }
        return s;
    };
    add(stHEADER, 0);
    add(stBOARD_OUTLINE, 1);  // too few: written nowhere, and no later outline is taken
    add(stBOARD_OUTLINE, 2);
    add(stPLACE_REGION, 2);
    add(stPLACE_OUTLINE, 1);
    add(stROUTE_KEEPOUT, 2);
    add(stDRILLED_HOLES, 0);
    add(stDRILLED_HOLES, 1);
    auto placement = add(stPLACEMENT, 1);
    add(stPLACEMENT, 1);
    f.WriteBoardFileDataExt(3, 1, utMM);
    std::vector<std::string> heads;
    for (const auto& line : f.BoardStrings)
        if (line.rfind(".", 0) == 0 && line.rfind(".END_", 0) != 0) heads.push_back(line);
    EXPECT_EQ(heads, (std::vector<std::string>{".HEADER", ".ROUTE_KEEPOUT ECAD", ".PLACEMENT"}));
    // The placement record is completed in place.
    EXPECT_EQ((*placement)[0].PartNo(), "Unknown");
    EXPECT_EQ((*placement)[0].Side, ltTOP);
    EXPECT_EQ((*placement)[0].Status(), otPLACED);
    EXPECT_EQ(f.BoardStrings[f.BoardStrings.Count() - 3], "\"\" Unknown \"\"");
    EXPECT_EQ(f.BoardStrings[f.BoardStrings.Count() - 2], "0.0 0.0 0.0 0.0 TOP PLACED");
}

TEST(IdfWriter, RecordLines)
{
    TIDFfile f;
    TSection s;
    s.SectType = stBOARD_OUTLINE;
    s.Add(ArcRecord(0, 1, 1, 0, 0, 1));  // first record: no start point, written as a line
    s.Add(PointRecord(0, 10, 0));
    s.Add(ArcRecord(0, 0, -10, 0, 0, -1));        // clockwise quarter
    s.Add(ArcRecord(0, -10, 0, 0, 0, 1));         // counter-clockwise three quarters
    s.Add(PointRecord(0, 3, 3, rtDRILLED_HOLE));  // another kind: no line
    s.Add(PointRecord(0, 4, 4, rtCIRCLE));
    TSearchStringList out;
    f.AddSectionData(s, out, 3, utMM, utMM);
    EXPECT_EQ(LinesOf(out),
              (std::vector<std::string>{"0 1.000 1.000 0.000", "0 10.000 0.000 0.000", "0 0.000 -10.000 -90.000",
                                        "0 -10.000 0.000 270.000", "0 4.000 4.000 360.000"}));
    out.Clear();
    f.AddSectionData(s, out, 3, utMM, utTNM);  // one factor for every unit
    EXPECT_EQ(out[1], "0 1000000.000 0.000 0.000");
    out.Clear();
    s.Delete(0);
    f.AddSectionData(s, out, 1, utCM, utTHOU);
    EXPECT_EQ(out[0], "0 3937.0 0.0 0.0");
}

// Full turns, sweeps whose text at the precision would read as a circle or a
// line, arcs whose centre the rounding of their ends or sweep would move, arcs
// of many turns whose end the reader puts off the start's radius, and
// board names the header line could not hold, in a board section and a
// library entry: each reads as its kind (or is dropped with its line's error),
// and what is read is written at 3 and at 6 digits, in MM and in THOU, and
// reads back without an error or warning as the same kinds, each arc (or its
// two halves) about the same centre with the same radius within the written
// precision, every circle written with +360.
TEST(IdfRoundTrip, ArcsCirclesAndNamesReadBackWithinTheWrittenPrecision)
{
    const struct {
        std::string point;  // the line after the point (10, 10), in millimetres
        TRecordType kind;   // rtNONE: no centre, the record dropped
        int direction;
        std::string name = "";      // the board name given before writing ("": as read)
        std::string read = "demo";  // the board name read back
        // A sweep of many turns, whose double has lost the digits that would
        // put the centre midway between the ends: the end the reader gives
        // lies off the start's radius, and is written on it.
        bool manyTurns = false;
    } cases[] = {
        {"0 12 10 360", rtCIRCLE, 1},
        {"0 12 10 -360", rtCIRCLE, -1},
        {"0 12 10 720", rtNONE, 0},
        {"0 12 10 -720", rtNONE, 0},
        {"0 12 10 1080", rtNONE, 0},
        {"0 10.001 10 359.9999996", rtARC, 1},         // writes as 360.000 at the precision
        {"0 10.00000003 10 -359.9999996", rtARC, -1},  // 4.3 mm round; its end writes as its start
        {"0 20 10 0.0000004", rtARC, 1},               // writes as 0.000
        {"0 20 10 -0.0000004", rtARC, -1},
        {"0 10 10 90", rtNONE, 0},  // start = end
        {"0 10 10 -359.9999996", rtNONE, 0},
        {"0 10 11 -4444444444444490", rtARC, -1, "", "demo", true},
        {"0 20 10 4444444444444444", rtARC, 1, "", "demo", true},
        // Nearly straight: the centre 1e298 mm away, beyond what products of its radii hold.
        {"0 20 10 1e-296", rtARC, 1},
        {"0 20 10 -1e-296", rtARC, -1},
        // Near-full turns about a 5 mm radius: rounded, the short chord moves the centre.
        {"0 9.999947640122 10.000000000274 359.9994", rtARC, 1},
        {"0 10.000052359878 10.000000000274 -359.9994", rtARC, -1},
        // A shallow arc of a 400 mm radius: the rounded sweep changes the radius.
        {"0 15.343565189481 10.035693703718 0.7654321", rtARC, 1},
        // Names that would break the header line: the line breaks are left out, the control characters kept.
        {"0 20 10 90", rtARC, 1, "two\nlines", "twolines"},
        {"0 20 10 90", rtARC, 1, "cr\r\nlf\x01", "crlf\x01"},
        {"0 20 10 90", rtARC, 1, "\x01lead", "\x01lead"},
    };
    // The centre and the radius (from its start, the record before) of record i.
    const auto centre = [](const TSection& s, int i) { return std::pair{s[i].Xorig, s[i].Yorig}; };
    const auto radius = [](const TSection& s, int i) {
        return std::hypot(s[i].Xorig - s[i - 1].X, s[i].Yorig - s[i - 1].Y);
    };
    // One case; a failed assertion ends that case only.
    const auto check = [&](const auto& c) {
        auto f = Load(Board3(".BOARD_OUTLINE ECAD\n1.6\n0 10 10 0\n" + c.point + "\n.END_BOARD_OUTLINE\n"),
                      Library(".ELECTRICAL\nP PN MM 1\n0 10 10 0\n" + c.point + "\n.END_ELECTRICAL\n"));
        std::vector<std::string> errors;
        if (c.kind == rtNONE)
            errors = {"BOARD_OUTLINE> Line:8 invalid arc definition", "ELECTRICAL> Line:7 invalid arc definition"};
        EXPECT_EQ(LinesOf(f->ErrorLog), errors);
        for (const TSectionType type : {stBOARD_OUTLINE, stELECTRICAL}) {
            const auto s = SectionsOf(*f, type);
            ASSERT_EQ(s.size(), 1u);
            ASSERT_EQ(s[0]->Count(), c.kind == rtNONE ? 1 : 2);
            if (c.kind == rtNONE) continue;
            const TDataRec& r = (*s[0])[1];
            EXPECT_EQ(r.RecType, c.kind);
            EXPECT_EQ(r.Direction, c.direction);
            if (c.kind == rtCIRCLE) {
                EXPECT_NEAR(r.Radius, 0.2, 1e-12);
            } else {  // a centre as far from one end as from the other, but after many turns
                const double rad = radius(*s[0], 1);
                const double off = std::fabs(std::hypot(r.Xorig - r.X, r.Yorig - r.Y) - rad);
                if (c.manyTurns)
                    EXPECT_GT(off, 1e-4 * rad);
                else
                    EXPECT_LE(off, 1e-9 * rad);
            }
        }
        if (c.kind == rtNONE) return;  // a section of one record is not written
        if (!c.name.empty()) f->FirstSection(stHEADER)->GeometryName = c.name;
        for (const auto& [units, unitCm] : {std::pair{utMM, 0.1}, {utTHOU, 0.00254}})
            for (const int precision : {3, 6}) {
                SCOPED_TRACE(IdfKeyword(units) + " at " + std::to_string(precision));
                const double unit = std::pow(10.0, -precision) * unitCm;
                sys::TStringList brd, lib;
                try {
                    f->SaveIDFToLists(3, units, precision, brd, lib);
                } catch (const sys::Exception& e) {
                    ADD_FAILURE() << e.Message();
                    continue;
                }
                const std::string text = brd.Text() + lib.Text();
                EXPECT_EQ(text.find(" -360"), std::string::npos) << text;
                auto back = Load(brd.Text(), lib.Text());
                EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text() << text;
                EXPECT_TRUE(back->WarningLog.Empty()) << back->WarningLog.Text() << text;
                EXPECT_EQ(back->IdfBoardName, c.read);
                for (const TSectionType type : {stBOARD_OUTLINE, stELECTRICAL}) {
                    const auto s = SectionsOf(*f, type);
                    const auto b = SectionsOf(*back, type);
                    ASSERT_EQ(b.size(), 1u);
                    EXPECT_NEAR(b[0]->Thickness, s[0]->Thickness, unit);
                    // One unit of the last digit written; of a centre kilometres away, what doubles hold of it.
                    const double tolerance = unit + 1e-12 * (1.0 + std::hypot((*s[0])[1].Xorig, (*s[0])[1].Yorig));
                    const int count = b[0]->Count();
                    ASSERT_TRUE(count == 2 || (count == 3 && c.kind == rtARC)) << text;  // an arc may be two halves
                    for (int i = 1; i < count; ++i) {
                        const TDataRec& r = (*b[0])[i];
                        EXPECT_EQ(r.RecType, c.kind);
                        EXPECT_EQ(r.Direction, c.kind == rtCIRCLE ? 1 : c.direction);
                        if (c.kind == rtCIRCLE) {
                            EXPECT_NEAR(r.Radius, (*s[0])[1].Radius, 1.5 * tolerance);
                            continue;
                        }
                        const auto [x, y] = centre(*b[0], i);
                        const auto [x0, y0] = centre(*s[0], 1);
                        EXPECT_LE(std::hypot(x - x0, y - y0), tolerance) << text;
                        EXPECT_NEAR(radius(*b[0], i), radius(*s[0], 1), tolerance) << text;
                    }
                    // The end where it was, or for many turns on the start's radius.
                    const TDataRec& last = (*b[0])[count - 1];
                    const TDataRec& end = (*s[0])[1];
                    const double moved =
                        c.manyTurns ? std::fabs(std::hypot(end.Xorig - end.X, end.Yorig - end.Y) - radius(*s[0], 1))
                                    : 0.0;
                    EXPECT_LE(std::hypot(last.X - end.X, last.Y - end.Y), tolerance + moved) << text;
                }
            }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point + " named [" + c.name + "]");
        check(c);
    }
}

// Arcs shorter than a unit of the last digit, at precision 0: a start that,
// rounded on the line before, lies past the end (about a centre 0.8 mm away,
// 20 degrees), and one that rounds onto the end (5.5 to 6), where an end a bit
// of a double beside it would meet it in the reader's unit. The line before,
// a line record, is written again with the digits that let the arc start
// where it does; the arc reads back about its centre with its radius.
TEST(IdfWriter, AnArcShorterThanAUnitStartsFromALineWithMoreDigits)
{
    const struct {
        double x, y, endX, endY, centreX, centreY;
    } cases[] = {
        {1, 0.5, 1.2, 0.3, 1.6671281819617634, 0.96712818196176831},
        {5.5000000000000004, 5, 6.000000000000001, 5, 5.75, 50.472382733546866},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        TIDFfile f;
        TSection s;
        s.SectType = stELECTRICAL;
        s.Add(PointRecord(0, 0, 0));
        s.Add(PointRecord(0, c.x, c.y));
        s.Add(ArcRecord(0, c.endX, c.endY, c.centreX, c.centreY, 1));
        TSearchStringList out;
        f.AddSectionData(s, out, 0, utMM, utMM);
        ASSERT_EQ(out.Count(), 3) << out.Text();
        auto back = Load(Board3(kHole), Library(".ELECTRICAL\nP PN MM 1\n" + out.Text() + ".END_ELECTRICAL\n"));
        EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text() << out.Text();
        const auto read = SectionsOf(*back, stELECTRICAL);
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read[0]->Count(), 3) << out.Text();
        const TDataRec& arc = (*read[0])[2];
        EXPECT_EQ(arc.RecType, rtARC) << out.Text();
        EXPECT_EQ(arc.Direction, 1);
        // In the output unit, centimetres: one unit of the last digit is 0.1.
        const double radius = std::hypot(c.centreX - c.x, c.centreY - c.y) / 10.0;
        EXPECT_LE(std::hypot(arc.Xorig - c.centreX / 10.0, arc.Yorig - c.centreY / 10.0), 0.1) << out.Text();
        EXPECT_NEAR(std::hypot(arc.Xorig - (*read[0])[1].X, arc.Yorig - (*read[0])[1].Y), radius, 0.1);
    }
}

// An arc record whose ends meet is a full turn: it is written as its two
// halves, neither a line nor a circle, and reads back as two arcs. An arc
// without extent (its centre at its ends) has no text that reads back as an
// arc: its section is refused.
TEST(IdfWriter, ArcsWhoseEndsMeetAreWrittenAsTwoHalves)
{
    TIDFfile f;
    TSection s;
    s.SectType = stBOARD_OUTLINE;
    s.Add(PointRecord(0, 10, 0));
    s.Add(ArcRecord(0, 10, 0, 0, 0, 1));
    s.Add(ArcRecord(0, 10, 0, 0, 0, -1));
    TSearchStringList out;
    f.AddSectionData(s, out, 3, utMM, utMM);
    EXPECT_EQ(LinesOf(out),
              (std::vector<std::string>{"0 10.000 0.000 0.000", "0 -10.000 0.000 180.000", "0 10.000 0.000 180.000",
                                        "0 -10.000 -0.000 -180.000", "0 10.000 0.000 -180.000"}));
    auto back = Load(Board3(".BOARD_OUTLINE ECAD\n1.6\n" + out.Text() + ".END_BOARD_OUTLINE\n"), "");
    EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text();
    const auto read = SectionsOf(*back, stBOARD_OUTLINE);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0]->Count(), 5);
    for (int i = 1; i < 5; ++i) EXPECT_EQ((*read[0])[i].RecType, rtARC) << i;

    TIDFfile g;
    std::shared_ptr<TSection> point;
    g.AddSection(point, stHEADER, "demo", utMM);
    g.AddSection(point, stBOARD_OUTLINE, "demo", utMM);
    point->Add(PointRecord(0, 10, 0));
    point->Add(ArcRecord(0, 10, 0, 10, 0, 1));
    sys::TStringList b, l;
    try {
        g.SaveIDFToLists(3, utMM, 3, b, l);
        ADD_FAILURE() << "written:\n" << b.Text();
    } catch (const sys::Exception& e) {
        EXPECT_EQ(e.Message(), "IDF text not written: the BOARD_OUTLINE section holds an arc that would not read back "
                               "as an arc");
    }
    EXPECT_TRUE(b.Empty());
}

TEST(IdfWriter, OneMillimetreInEveryUnit)
{
    struct Case {
        TUnitsType units;
        const char* text;
    };
    const Case cases[] = {{utMM, "1.000"},    {utTHOU, "39.370"}, {utTNM, "100000.000"}, {utINCH, "0.039"},
                          {utMETRE, "0.001"}, {utCM, "0.100"},    {utNONE, "0.001"}};
    for (const Case& c : cases) {
        TIDFfile f;
        std::shared_ptr<TSection> s;
        f.AddSection(s, stHEADER, "B", utMM);
        f.AddSection(s, stBOARD_OUTLINE, "B", utMM);
        s->Thickness = 1.0;
        s->Add(TDataRec{});
        s->Add(TDataRec{});
        f.WriteBoardFileDataExt(3, 3, c.units);
        EXPECT_EQ(f.BoardStrings[2], "B " + IdfKeyword(c.units)) << c.text;
        EXPECT_EQ(f.BoardStrings[5], c.text) << IdfKeyword(c.units);
    }
}

TEST(IdfWriter, FileVersionWrittenWithItsLeadingDigits)
{
    TPinnedClock clock;
    struct Case {
        const char* release;
        const char* written;
    };
    for (const Case& c : {Case{"12", "12"}, Case{"1.0", "1"}, Case{"\"\"", "1"}}) {
        bool ok = false;
        auto f = Load(".HEADER\nBOARD_FILE 3.0 T 2026/01/01.12:00:00 " + std::string(c.release) +
                          "\nB MM\n.END_HEADER\n" + kHole,
                      "", &ok);
        ASSERT_TRUE(ok) << c.release << f->ErrorLog.Text();
        sys::TStringList brd, lib;
        f->SaveIDFToLists(3, utMM, 3, brd, lib);
        EXPECT_EQ(brd[1], "BOARD_FILE 3.0 T " + kDate + " " + c.written);
        EXPECT_EQ(lib[1], "LIBRARY_FILE 3.0 T " + kDate + " " + c.written);
        // The text reads back.
        auto back = Load(brd.Text(), lib.Text(), &ok);
        EXPECT_TRUE(ok) << back->ErrorLog.Text();
    }
}

TEST(IdfWriter, LibraryText)
{
    TPinnedClock clock;
    auto f = Load(Board3(""), Library(kLibBody));
    const std::vector<std::string> golden = {
        ".HEADER",
        "LIBRARY_FILE 3.0 \"Test Tool\" " + kDate + " 1",  // from the board's header section
        ".END_HEADER",
        ".ELECTRICAL",
        "\"SO IC8\" PN1 MM 1.200",
        "0 0.000 0.000 0.000",
        "0 2.000 0.000 0.000",
        "0 2.000 2.000 90.000",
        ".END_ELECTRICAL",
        ".ALTIUMBODYELEMENT",
        "SOIC8 PN1 MM 1.000 0.200 255 90|0|XY",
        "0 1.000 1.000 0.000",
        "0 2.000 1.000 360.000",
        ".END_ALTIUMBODYELEMENT",
        ".ALTIUMBODYELEMENT",
        "SOIC8 PN1 MM 2.000 0.000 16711680",
        "0 0.000 0.000 0.000",
        "0 1.000 0.000 0.000",
        ".END_ALTIUMBODYELEMENT",
    };
    f->WriteLibraryFileData(3, 3, utMM);
    EXPECT_EQ(LinesOf(f->LibStrings), golden);
    const auto first = LinesOf(f->LibStrings);
    f->WriteLibraryFileDataExt(3, 3, utMM);
    EXPECT_EQ(LinesOf(f->LibStrings), first);
    f->WriteLibraryFileData(2, 3, utTHOU);
    EXPECT_EQ(f->LibStrings[1], "LIBRARY_FILE 2.0 \"Test Tool\" " + kDate + " 1");
    EXPECT_EQ(f->LibStrings[4], "\"SO IC8\" PN1 THOU 47.244");
    EXPECT_EQ(f->LibStrings[10], "SOIC8 PN1 THOU 39.370 7.874 255 90|0|XY");
}

// Values that have no keyword, a designator with a blank and a user hole type
// must come back from the text as they went in.
TEST(IdfWriter, EveryFieldReadsBack)
{
    TIDFfile f;
    f.OutputUnits = utMM;
    std::shared_ptr<TSection> s;
    TDataRec line;
    line.RecType = rtLINE;
    f.AddSection(s, stHEADER, "B", utMM);
    f.AddSection(s, stBOARD_OUTLINE, "B", utMM);
    s->OwnerType = static_cast<TOwnerType>(-1);
    s->Add(line);
    line.X = 1.0;
    s->Add(line);
    f.AddSection(s, stROUTE_KEEPOUT, "K", utMM);
    s->LayerType = static_cast<TLayerType>(-1);
    s->Add(line);
    line.Y = 1.0;
    s->Add(line);
    f.AddSection(s, stDRILLED_HOLES, "H", utMM);
    TDataRec h;
    h.RecType = rtDRILLED_HOLE;
    h.Radius = 0.5;
    h.SetPlatingStyle(static_cast<TPlatingStyle>(-1));
    h.SetAssocPart(apDESIGNATOR);
    h.SetDesignator("U 7");
    h.SetHoleType(htOTHER);
    h.SetUserHoleType("SLOT");
    h.SetHoleOwner(static_cast<TOwnerType>(-1));
    s->Add(h);
    f.AddSection(s, stPLACEMENT, "P", utMM);
    TDataRec p;
    p.RecType = rtPLACEMENT;
    p.SetPackageName("PK");
    p.SetPartNo("PN");
    p.SetDesignator("U1");
    p.Side = static_cast<TLayerType>(-1);
    p.SetStatus(static_cast<TOwnerType>(-1));  // as version 2's FIXED reads
    s->Add(p);
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        sys::TStringList brd, lib;
        f.SaveIDFToLists(version, utMM, 3, brd, lib);
        bool ok = false;
        auto back = Load(brd.Text(), lib.Text(), &ok);
        ASSERT_TRUE(ok) << back->ErrorLog.Text();
        EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text() << brd.Text();
        ASSERT_EQ(SectionsOf(*back, stBOARD_OUTLINE).size(), 1u);
        ASSERT_EQ(SectionsOf(*back, stROUTE_KEEPOUT).size(), 1u);
        EXPECT_EQ(SectionsOf(*back, stROUTE_KEEPOUT)[0]->LayerType, ltNONE);
        const auto holes = SectionsOf(*back, stDRILLED_HOLES);
        ASSERT_EQ(holes.size(), 1u);
        ASSERT_EQ(holes[0]->Count(), 1);
        EXPECT_EQ((*holes[0])[0].Designator(), "U 7");
        EXPECT_EQ((*holes[0])[0].PlatingStyle(), psNONE);
        if (version == 3) {
            EXPECT_EQ(SectionsOf(*back, stBOARD_OUTLINE)[0]->OwnerType, otNONE);
            EXPECT_EQ((*holes[0])[0].HoleType(), htOTHER);
            EXPECT_EQ((*holes[0])[0].UserHoleType(), "SLOT");
            EXPECT_EQ((*holes[0])[0].HoleOwner(), otNONE);
        }
        const auto placed = SectionsOf(*back, stPLACEMENT);
        ASSERT_EQ(placed.size(), 1u);
        ASSERT_EQ(placed[0]->Count(), 1);
        EXPECT_EQ((*placed[0])[0].Side, ltTOP);
        EXPECT_EQ((*placed[0])[0].Status(), otPLACED);
    }
}

// Under a decimal comma the text still carries "." and reads back in either process.
TEST(IdfWriter, RoundTripUnderADecimalComma)
{
    TPinnedClock clock;
    auto f = Load(Board3(kBoardBody), Library(kLibBody));
    sys::TStringList brd, lib;
    {
        const sys::TDecimalSeparatorGuard comma(',');
        f->SaveIDFToLists(3, utMM, 3, brd, lib);
    }
    EXPECT_EQ(brd.Text().find(','), std::string::npos);
    EXPECT_EQ(lib.Text().find(','), std::string::npos);
    EXPECT_EQ(brd.Lines(), GoldenV3());
    const sys::TDecimalSeparatorGuard comma(',');
    auto back = std::make_unique<TIDFfile>();
    back->OutputUnits = utCM;
    back->LoadFiles(brd, lib);
    EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text();
    const auto bodies = SectionsOf(*back, stALTIUMBODYELEMENT);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NEAR(bodies[0]->Thickness, 0.1, 1e-12);
    EXPECT_NEAR(bodies[0]->Offset, 0.02, 1e-12);
    EXPECT_EQ(bodies[0]->CylOrSphereData, "90|0|XY");
}

namespace {

// The loop label (first field) of every record line between the section line
// and its end line, the head lines skipped.
std::vector<std::string> LabelsIn(const sys::TStringList& text, const std::string& keyword, int headLines)
{
    std::vector<std::string> labels;
    const auto lines = text.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("." + keyword, 0) != 0) continue;
        for (std::size_t k = i + 1 + static_cast<std::size_t>(headLines); k < lines.size(); ++k) {
            if (lines[k] == ".END_" + keyword) break;
            labels.push_back(lines[k].substr(0, lines[k].find(' ')));
        }
        break;
    }
    return labels;
}

}  // namespace

// Loops are written 0, 1, 2 ... in the order of their records, whatever the
// labels read (a later loop with a lower label read as a negative one); a
// library outline keeps the label of its direction: 1 for clockwise.
TEST(IdfWriter, LoopsAreLabelledInTheOrderWritten)
{
    const std::string cw = "0 0 0 0\n0 0 2 0\n0 2 2 0\n0 2 0 0\n0 0 0 0\n";
    const std::string ccw = "0 0 0 0\n0 2 0 0\n0 2 2 0\n0 0 2 0\n0 0 0 0\n";
    // Clockwise with a bulge: the half circle from (2,2) round to (2,0) on the right.
    const std::string cwArc = "1 0 0 0\n1 0 2 0\n1 2 2 0\n1 2 0 -180\n1 0 0 0\n";
    auto relabel = [](std::string text, char label) {
        for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) text[at] = label;
        return text;
    };
    const struct {
        const char* what;
        std::string board, library, keyword;
        int headLines;
        std::vector<std::string> labels;
    } cases[] = {
        {"a later loop with a lower label",
         ".ROUTE_KEEPOUT ECAD\nALL\n1 0 0 0\n1 5 0 0\n0 0 1 0\n0 5 1 0\n.END_ROUTE_KEEPOUT\n",
         "",
         "ROUTE_KEEPOUT",
         1,
         {"0", "0", "1", "1"}},
        {"labels with gaps",
         ".VIA_KEEPOUT ECAD\n5 0 0 0\n5 5 0 0\n9 0 1 0\n9 5 1 0\n12 1 1 0\n12 2 2 360\n.END_VIA_KEEPOUT\n",
         "",
         "VIA_KEEPOUT",
         0,
         {"0", "0", "1", "1", "2", "2"}},
        {"a clockwise library outline labelled 1",
         "",
         ".ELECTRICAL\nCW PN MM 1\n" + relabel(cw, '1') + ".END_ELECTRICAL\n",
         "ELECTRICAL",
         1,
         {"1", "1", "1", "1", "1"}},
        {"a clockwise library outline labelled 0",
         "",
         ".MECHANICAL\nCW PN MM 1\n" + cw + ".END_MECHANICAL\n",
         "MECHANICAL",
         1,
         {"1", "1", "1", "1", "1"}},
        {"a counter-clockwise library outline labelled 1",
         "",
         ".ELECTRICAL\nCCW PN MM 1\n" + relabel(ccw, '1') + ".END_ELECTRICAL\n",
         "ELECTRICAL",
         1,
         {"0", "0", "0", "0", "0"}},
        {"a clockwise library outline with an arc",
         "",
         ".ELECTRICAL\nCWA PN MM 1\n" + cwArc + ".END_ELECTRICAL\n",
         "ELECTRICAL",
         1,
         {"1", "1", "1", "1", "1"}},
        {"a clockwise circle in a library outline, written counter-clockwise as every circle",
         "",
         ".ELECTRICAL\nCWC PN MM 1\n0 1 1 0\n0 2 1 -360\n.END_ELECTRICAL\n",
         "ELECTRICAL",
         1,
         {"0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        auto f = Load(Board3(c.board.empty() ? kHole : c.board), Library(c.library), &ok);
        ASSERT_TRUE(ok) << f->ErrorLog.Text();
        for (int version : {2, 3}) {
            sys::TStringList brd, lib;
            f->SaveIDFToLists(version, utMM, 3, brd, lib);
            EXPECT_EQ(LabelsIn(c.board.empty() ? lib : brd, c.keyword, c.headLines), c.labels) << version;
            auto back = Load(brd.Text(), lib.Text());
            EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text();
        }
    }
}

// The property lines of a library entry come back after its points in
// version 3; version 2 has none.
TEST(IdfWriter, LibraryPropertiesAreWrittenBackInVersion3)
{
    const std::string entry = ".ELECTRICAL\nR0603 RES MM 0.5\n0 0 0 0\n0 1.6 0 0\n0 1.6 0.8 0\n"
                              "PROP \"Power Rating\" 0.1W\nPROP TOL \"1 %\"\n0 0 0.8 0\n0 0 0 0\n.END_ELECTRICAL\n";
    auto f = Load(Board3(""), Library(entry));
    const auto read = SectionsOf(*f, stELECTRICAL);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0]->Properties.Count(), 2);
    sys::TStringList brd, lib;
    f->SaveIDFToLists(3, utMM, 3, brd, lib);
    const auto lines = lib.Lines();
    const auto at = std::find(lines.begin(), lines.end(), "PROP \"Power Rating\" 0.1W");
    ASSERT_NE(at, lines.end()) << lib.Text();
    EXPECT_EQ(*(at + 1), "PROP TOL \"1 %\"");
    EXPECT_EQ(*(at + 2), ".END_ELECTRICAL");
    auto back = Load(brd.Text(), lib.Text());
    const auto again = SectionsOf(*back, stELECTRICAL);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(LinesOf(again[0]->Properties), LinesOf(read[0]->Properties));
    EXPECT_EQ(again[0]->Count(), read[0]->Count());
    sys::TStringList brd2, lib2;
    f->SaveIDFToLists(2, utMM, 3, brd2, lib2);
    EXPECT_EQ(lib2.Text().find("PROP"), std::string::npos) << lib2.Text();
}

// What the reader would not take back as it was written is refused before the
// caller's lists get a line, with the section named in the error.
TEST(IdfWriter, TextsTheReaderWouldMisreadAreRefused)
{
    const struct {
        const char* what;
        TSectionType type;
        std::string name, package, designator;
        std::string message;
    } cases[] = {
        {"a package name that ends the placement", stPLACEMENT, "P", "x.end_placement", "U1",
         "IDF text not written: the PLACEMENT section holds the line \"x.end_placement Unknown U1\", which would read "
         "as "
         "the end of the section"},
        {"a designator that ends its section in another case", stPLACEMENT, "P", "PKG", "U.End_Placement",
         "IDF text not written: the PLACEMENT section holds the line \"PKG Unknown U.End_Placement\", which would read "
         "as the end of the section"},
        {"a package name whose double quote the reader drops before the end", stPLACEMENT, "P", "x.\"end_placement",
         "U1",
         "IDF text not written: the PLACEMENT section holds the line \"x.\"end_placement Unknown U1\", which would "
         "read "
         "as the end of the section"},
        {"an outline name that ends its section on the head line", stOTHER_OUTLINE, "f.END_OTHER_OUTLINE", "", "",
         "IDF text not written: the OTHER_OUTLINE section \"f.END_OTHER_OUTLINE\" holds the line "
         "\"f.END_OTHER_OUTLINE 1.000 TOP\", which would read as the end of the section"},
        {"a package name first on its line that begins with #", stPLACEMENT, "P", "#pkg", "U1",
         "IDF text not written: the PLACEMENT section holds the name \"#pkg\", which would make its line a comment"},
        {"an outline name first on its line that begins with #", stOTHER_OUTLINE, "#fence", "", "",
         "IDF text not written: the OTHER_OUTLINE section \"#fence\" holds the name \"#fence\", which would make its "
         "line a comment"},
        {"a library entry named with #", stELECTRICAL, "#lib", "", "",
         "IDF text not written: the ELECTRICAL section \"#lib\" holds the name \"#lib\", which would make its line a "
         "comment"},
        {"a designator that ends in a NUL", stPLACEMENT, "P", "PKG", std::string("U1\0", 3),
         "IDF text not written: the PLACEMENT section holds a text that ends in a NUL, which no IDF text holds last "
         "on its line"},
        {"a designator holding a NUL that ends in a control character", stPLACEMENT, "P", "PKG",
         std::string("U\0"
                     "1\x01",
                     4),
         "IDF text not written: the PLACEMENT section holds a text holding a NUL that only quotes would keep whole, "
         "which read a NUL as a blank"},
        // Long texts are quoted as a log line quotes a file's text.
        {"a long designator that ends the placement", stPLACEMENT, "P", "PKG", std::string(300, 'U') + ".END_PLACEMENT",
         "IDF text not written: the PLACEMENT section holds the line \"PKG Unknown " + std::string(188, 'U') +
             " ...\", which would read as the end of the section"},
        {"a long outline name that begins with #", stOTHER_OUTLINE, "#" + std::string(300, 'f'), "", "",
         "IDF text not written: the OTHER_OUTLINE section \"#" + std::string(199, 'f') + " ...\" holds the name \"#" +
             std::string(199, 'f') + " ...\", which would make its line a comment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TIDFfile g;
        std::shared_ptr<TSection> s;
        g.AddSection(s, stHEADER, c.type == stHEADER ? c.name : "demo", utMM);
        if (c.type != stHEADER) g.AddSection(s, c.type, c.name, utMM);
        if (c.type == stPLACEMENT) {
            s->Add(PlacementRecord(c.designator, 1, 2, 0, ltTOP, c.package));
        } else {
            s->Add(PointRecord(0, 0, 0));
            s->Add(PointRecord(0, 1, 0));
        }
        sys::TStringList b, l;
        try {
            g.SaveIDFToLists(3, utMM, 3, b, l);
            ADD_FAILURE() << "written:\n" << b.Text() << l.Text();
        } catch (const sys::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_TRUE(b.Empty());
        EXPECT_TRUE(l.Empty());
    }
}

// A text that holds the end of another kind of section is written and read
// back as it is: the reader ends a section at its own end line only.
TEST(IdfWriter, TextsHoldingAnotherSectionsEndReadBack)
{
    TIDFfile g;
    std::shared_ptr<TSection> s;
    g.AddSection(s, stHEADER, "b.END_ROUTE_OUTLINE", utMM);
    g.AddSection(s, stPLACEMENT, "P", utMM);
    s->Add(PlacementRecord("U.END_NOTES", 1, 2, 0, ltTOP, "x.END_HEADER"));
    g.AddSection(s, stELECTRICAL, "e.END_MECHANICAL", utMM);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}}) s->Add(PointRecord(0, x, y));
    sys::TStringList b, l;
    g.SaveIDFToLists(3, utMM, 3, b, l);
    auto back = Load(b.Text(), l.Text());
    EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text();
    EXPECT_EQ(back->IdfBoardName, "b.END_ROUTE_OUTLINE");
    const auto placed = SectionsOf(*back, stPLACEMENT);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0]->Count(), 1);
    EXPECT_EQ((*placed[0])[0].Designator(), "U.END_NOTES");
    EXPECT_EQ((*placed[0])[0].PackageName(), "x.END_HEADER");
    const auto entries = SectionsOf(*back, stELECTRICAL);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GeometryName, "e.END_MECHANICAL");
}

// The source and the board name stand on the header's two lines, which the
// reader takes by their place: either holding the header's own end is
// written and read back, also when the walk would go on at the name line.
TEST(IdfWriter, ASourceOrBoardNameHoldingTheHeadersEndReadsBack)
{
    const struct {
        const char *source, *name;
    } cases[] = {
        {"Tool", "b.END_HEADER2.brd"},
        {"Tool", ".END_HEADERBOTTOM"},
        {"Tool", ".end_header"},
        {".END_HEADER", "demo"},
        {"Seed Writer.END_HEADER", "seed"},
        {"Seed.END_HEADER Writer", "seed.END_HEADER"},
        // After such a source the walk reads the name line: a name that begins a section there.
        {"x.END_HEADER", "NOTES"},
        {"x.END_HEADER", ".PLACEMENT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.name);
        TIDFfile g;
        g.Source = c.source;
        std::shared_ptr<TSection> s;
        g.AddSection(s, stHEADER, c.name, utMM);
        g.AddSection(s, stPLACEMENT, "P", utMM);
        s->Add(PlacementRecord("U1", 1, 2, 0, ltTOP, "PKG"));
        sys::TStringList b, l;
        g.SaveIDFToLists(3, utMM, 3, b, l);
        auto back = Load(b.Text(), l.Text());
        EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text() << b.Text();
        EXPECT_EQ(back->Source, c.source);
        EXPECT_EQ(back->IdfBoardName, c.name);
        EXPECT_EQ(back->IDFBoardUnits, "MM");
        EXPECT_EQ(SectionsOf(*back, stNOTES).size(), 0u);
        const auto placed = SectionsOf(*back, stPLACEMENT);
        ASSERT_EQ(placed.size(), 1u);
        ASSERT_EQ(placed[0]->Count(), 1);
        EXPECT_EQ((*placed[0])[0].Designator(), "U1");
    }
}

// Every name and text field is written as the reader keeps it, in the board
// file and the library file: line breaks left out, a tab a blank (a NUL too,
// in a field that has a blank), the control characters at its start kept
// when it is first on its line (after a blank the reader skips them), those
// at its end kept also when it is last. The lines keep their fields, the
// header its name line, each field reads back as written, and one whose
// control characters stand inside a section's end keeps them: left out, they
// would end the section there.
TEST(IdfWriter, ControlCharactersAreWrittenAsTheReaderKeepsThem)
{
    // (A NUL among them would have no written form: see the refusals.)
    const std::string inside("\r\n\x1f\t", 4);
    const auto marked = [&](const std::string& text) {
        return "\x01" + text.substr(0, 1) + inside + text.substr(1) + "\x02\n";
    };
    // As read back after the first field of its line, and as its line's first field.
    const auto kept = [](const std::string& text) { return text.substr(0, 1) + "\x1f " + text.substr(1) + "\x02"; };
    const auto keptFirst = [&](const std::string& text) { return "\x01" + kept(text); };
    const std::string endInside = "BO\x1d.\x1d"
                                  "END_DRILLED_HOLES\x1d"
                                  "ARD";
    TIDFfile g;
    g.Source = marked("Tool");
    std::shared_ptr<TSection> s;
    g.AddSection(s, stHEADER, marked("Board 7"), utMM);
    g.AddSection(s, stBOARD_OUTLINE, "", utMM);
    s->Thickness = 1.6;
    for (const std::string& name : {std::string("Fence"), std::string("Group")}) {
        g.AddSection(s, name == "Fence" ? stOTHER_OUTLINE : stPLACE_REGION, marked(name), utMM);
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) s->Add(PointRecord(0, x, y));
    }
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {50.0, 0.0}, {50.0, 50.0}, {0.0, 0.0}})
        g.SectionList[1]->Add(PointRecord(0, x, y));
    g.AddSection(s, stDRILLED_HOLES, "", utMM);
    TDataRec hole = PointRecord(0, 1, 1, rtDRILLED_HOLE);
    hole.Radius = 0.5;
    hole.SetAssocPart(apDESIGNATOR);
    hole.SetDesignator(marked("U7"));
    hole.SetHoleType(htOTHER);
    hole.SetUserHoleType(marked("SLOT"));
    s->Add(hole);
    hole.SetDesignator(endInside);
    s->Add(hole);
    g.AddSection(s, stNOTES, "", utMM);
    TDataRec note = PointRecord(0, 1, 2, rtNOTE);
    note.SetDesignator(marked("A note"));
    s->Add(note);
    g.AddSection(s, stPLACEMENT, "", utMM);
    TDataRec placed = PlacementRecord(marked("U1"), 1, 2, 0, ltTOP, marked("PKG"));
    placed.SetPartNo(marked("P N"));
    s->Add(placed);
    g.AddSection(s, stELECTRICAL, marked("SOIC"), utMM);
    s->PartNumber = marked("PN1");
    s->Properties.Add("PROP,\"" + marked("Rating") + "\",\"" + marked("0.1W") + "\"");  // comma text
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}}) s->Add(PointRecord(0, x, y));

    sys::TStringList b, l;
    g.SaveIDFToLists(3, utMM, 3, b, l);
    auto back = Load(b.Text(), l.Text());
    EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text() << b.Text();
    EXPECT_TRUE(back->WarningLog.Empty()) << back->WarningLog.Text() << b.Text();
    EXPECT_EQ(back->Source, kept("Tool"));
    EXPECT_EQ(back->IdfBoardName, keptFirst("Board 7"));
    EXPECT_EQ(back->IDFBoardUnits, "MM");
    const auto only = [&](TSectionType type) -> const TSection& {
        const auto list = SectionsOf(*back, type);
        EXPECT_EQ(list.size(), 1u) << IdfKeyword(type);
        static const TSection none;
        return list.empty() ? none : *list[0];
    };
    EXPECT_NEAR(only(stBOARD_OUTLINE).Thickness, 0.16, 1e-12);
    EXPECT_EQ(only(stOTHER_OUTLINE).GeometryName, keptFirst("Fence"));
    EXPECT_EQ(only(stPLACE_REGION).GeometryName, kept("Group"));
    ASSERT_EQ(only(stDRILLED_HOLES).Count(), 2);
    EXPECT_EQ(only(stDRILLED_HOLES)[0].Designator(), kept("U7"));
    EXPECT_EQ(only(stDRILLED_HOLES)[0].UserHoleType(), kept("SLOT"));
    EXPECT_EQ(only(stDRILLED_HOLES)[1].Designator(), endInside);
    ASSERT_EQ(only(stNOTES).Count(), 1);
    EXPECT_EQ(only(stNOTES)[0].Designator(), kept("A note"));
    ASSERT_EQ(only(stPLACEMENT).Count(), 1);
    EXPECT_EQ(only(stPLACEMENT)[0].Designator(), kept("U1"));
    EXPECT_EQ(only(stPLACEMENT)[0].PackageName(), keptFirst("PKG"));
    EXPECT_EQ(only(stPLACEMENT)[0].PartNo(), kept("P N"));
    EXPECT_EQ(only(stELECTRICAL).GeometryName, keptFirst("SOIC"));
    EXPECT_EQ(only(stELECTRICAL).PartNumber, kept("PN1"));
    EXPECT_EQ(LinesOf(only(stELECTRICAL).Properties),
              (std::vector<std::string>{"PROP,\"" + kept("Rating") + "\",\"" + kept("0.1W") + "\""}));
}

// Texts as the first load reads them, wherever they stand on their lines,
// are written so that the second load reads them the same: a control
// character that ends a field inside its line, one that begins a quoted first
// field or ends a quoted last one, a NUL the reader kept, and a body's shape
// text read from quotes.
TEST(IdfRoundTrip, TextsReadBackAsTheFirstLoadReadThem)
{
    using TGet = std::function<std::string(const TIDFfile&)>;
    // A text of the first section of a kind, or "none".
    const auto of = [](TSectionType type, std::function<std::string(const TSection&)> text) -> TGet {
        return [=](const TIDFfile& f) {
            const auto list = SectionsOf(f, type);
            return list.empty() ? std::string("none") : text(*list[0]);
        };
    };
    const auto placed = [&](std::string (*text)(const TDataRec&)) {
        return of(stPLACEMENT, [=](const TSection& s) { return s.Count() ? text(s[0]) : std::string("none"); });
    };
    const auto name = [](const TSection& s) { return s.GeometryName; };
    const TGet package = placed([](const TDataRec& r) { return std::string(r.PackageName()); });
    const TGet part = placed([](const TDataRec& r) { return std::string(r.PartNo()); });
    const TGet designator = placed([](const TDataRec& r) { return std::string(r.Designator()); });
    const std::string points = "0 0 0 0\n0 1 0 0\n0 1 1 0\n";
    const auto placement = [](const std::string& first) {
        return ".PLACEMENT\n" + first + "\n1 2 0 0 TOP PLACED\n.END_PLACEMENT\n";
    };
    const struct {
        const char* what;
        std::string board, library;
        TGet get;
        std::string read;
    } cases[] = {
        {"a package name that ends in a control character", placement("PKG\x01 PN U1"), "", package, "PKG\x01"},
        {"a part number that ends in one between quotes", placement("PKG \"P N\x01\" U1"), "", part, "P N\x01"},
        {"a designator that ends in one last on its line", placement("PKG PN \"U1\x01\""), "", designator, "U1\x01"},
        {"a package name that begins with one and a #", placement("\"\x01#pkg\" PN U1"), "", package, "\x01#pkg"},
        {"an outline name that begins with one",
         ".OTHER_OUTLINE ECAD\n\"\x01"
         "F\" 1 TOP\n" +
             points + ".END_OTHER_OUTLINE\n",
         "", of(stOTHER_OUTLINE, name),
         "\x01"
         "F"},
        {"a region name that ends in one", ".PLACE_REGION ECAD\nTOP \"G\x01\"\n" + points + ".END_PLACE_REGION\n", "",
         of(stPLACE_REGION, name), "G\x01"},
        {"a board name that begins with one after its folder", "", "", of(stHEADER, name),
         "\x01"
         "B"},
        {"a library entry name that begins with one", "",
         ".ELECTRICAL\n\"\x01"
         "E\" PN MM 1\n" +
             points + ".END_ELECTRICAL\n",
         of(stELECTRICAL, name),
         "\x01"
         "E"},
        {"a library entry name holding a NUL, its part number a comma", "",
         ".ELECTRICAL\nE" + std::string(1, '\0') + "F P,N MM 1\n" + points + ".END_ELECTRICAL\n",
         of(stELECTRICAL, name), std::string("E\0F", 3)},
        {"a shape text read from quotes", "",
         ".ALTIUMBODYELEMENT\nB PN MM 1 0 255 \"1 2|3\"\n" + points + ".END_ALTIUMBODYELEMENT\n",
         of(stALTIUMBODYELEMENT, [](const TSection& s) { return s.CylOrSphereData; }), "1 2|3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string boardName = std::string(c.what).starts_with("a board name") ? "x/\x01"
                                                                                        "B"
                                                                                      : "demo";
        // A board of its header alone does not load: the library's rows get a hole.
        auto f = Load(Board3(c.board.empty() ? kHole : c.board, boardName), Library(c.library));
        EXPECT_TRUE(f->ErrorLog.Empty()) << f->ErrorLog.Text();
        ASSERT_EQ(c.get(*f), c.read);
        sys::TStringList brd, lib;
        try {
            f->SaveIDFToLists(3, utMM, 3, brd, lib);
        } catch (const sys::Exception& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        auto back = LoadFromLists(brd, lib);
        EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text();
        EXPECT_EQ(c.get(*back), c.read) << brd.Text() << lib.Text();
    }
}

TEST(IdfReader, EachBodyStartsWithoutShapeText)
{
    auto f = Load(Board3(""), Library(kLibBody));
    const auto bodies = SectionsOf(*f, stALTIUMBODYELEMENT);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]->CylOrSphereData, "90|0|XY");
    EXPECT_EQ(bodies[1]->CylOrSphereData, "");
}

TEST(WriteToIdf, HeaderSections)
{
    TPinnedClock clock;
    auto services = sys::TScriptedServices::Create()->Install();
    services->ExpectMessage("Board File Header String Unassigned", sys::mrOk);
    sys::TStringList f;
    f.Add("kept");
    WriteToIdf::CreateIdfHeaderSection(f, "My Board", "", "Brennic", 3, ' ');
    EXPECT_EQ(f.Lines(), (std::vector<std::string>{".HEADER", "BOARD_FILE 3.0 Brennic " + kDate + " 1",
                                                   "\"My Board\" MM", ".END_HEADER", "kept"}));
    ASSERT_EQ(services->Seen().size(), 1u);
    EXPECT_EQ(services->Seen()[0].Text, "Programmer Error\n\rBoard File Header String Unassigned");
    EXPECT_EQ(services->Seen()[0].Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtError));

    sys::TStringList g;
    {
        const sys::TDecimalSeparatorGuard comma(',');
        WriteToIdf::CreateIdfHeaderSection(g, "B,1", "THOU", "Brennic IDF", 2, ',');
        WriteToIdf::CreateIdfLibraryHeaderSection(g, "Src", 3, ' ');
    }
    EXPECT_EQ(g.Lines(), (std::vector<std::string>{".HEADER", "LIBRARY_FILE 3.0 Src " + kDate + " 1", ".END_HEADER",
                                                   ".HEADER", "BOARD_FILE,2.0,\"Brennic IDF\"," + kDate + ",1",
                                                   "\"B,1\",THOU", ".END_HEADER"}));
    sys::TStringList h;
    WriteToIdf::CreateIdfHeaderSection(h, "B", "MM", "S", 4, ' ');  // no file line for another version
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{".HEADER", "B MM", ".END_HEADER"}));
    EXPECT_EQ(WriteToIdf::FixIdfName(""), "");
    EXPECT_EQ(WriteToIdf::FixIdfName("a,b"), "a,b");
    EXPECT_TRUE(WriteToIdf::HasSpaces("a b"));
    EXPECT_EQ(WriteToIdf::BuildDateString(), kDate);
    EXPECT_TRUE(services->Failures().empty());
    sys::ResetServices();
}

// Both header writers write a board name by one rule: every name reads back
// as a header in millimetres with the name as the reader can take it (it
// keeps no double quote, reads an empty name as UNKNOWN, and a line break
// would end the line).
TEST(HeaderNameLine, EveryNameReadsBackFromBothWritersWithItsUnits)
{
    const struct {
        std::string name, read;
    } cases[] = {
        {"Board7", "Board7"}, {"My Board", "My Board"},   {"#1", "#1"},
        {"#1 top", "#1 top"}, {"Board \"A\"", "Board A"}, {"\"#2\"", "#2"},
        {"", "UNKNOWN"},      {"Board\n7", "Board7"},     {"\r\n\x01#3", "\x01#3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name [" + c.name + "]");
        auto services = sys::TScriptedServices::Create()->Install();
        if (c.name.empty()) services->ExpectMessage("Board File Header String Unassigned", sys::mrOk);
        sys::TStringList sampleBoard, sampleLibrary;
        TIDFfile::CreateIDFDataForNewECAD(sampleBoard, sampleLibrary, c.name);
        EXPECT_EQ(services->Pending(), 0u);
        sys::ResetServices();

        TIDFfile g;
        std::shared_ptr<TSection> s;
        g.AddSection(s, stHEADER, c.name, utMM);
        g.AddSection(s, stBOARD_OUTLINE, c.name, utMM);
        s->Thickness = 1.6;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {50.0, 0.0}, {50.0, 50.0}, {0.0, 0.0}})
            s->Add(PointRecord(0, x, y));
        sys::TStringList board, library;
        g.SaveIDFToLists(3, utMM, 3, board, library);

        for (const auto& [writer, brd, lib] : {std::tuple{"the sample", &sampleBoard, &sampleLibrary},
                                               std::tuple{"the file object", &board, &library}}) {
            SCOPED_TRACE(writer);
            auto back = LoadFromLists(*brd, *lib);
            EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text();
            EXPECT_TRUE(back->WarningLog.Empty()) << back->WarningLog.Text();
            EXPECT_EQ(back->IdfBoardName, c.read);
            EXPECT_EQ(back->IDFBoardUnits, "MM");
            const auto outline = SectionsOf(*back, stBOARD_OUTLINE);
            ASSERT_EQ(outline.size(), 1u);
            EXPECT_EQ(outline[0]->GeometryName, c.read);
        }
    }
}

// ---------------------------------------------------------------- saving a file pair

class IdfSave : public services_testing::TScriptedServicesTest {
protected:
    void SetUp() override
    {
        dir = ScratchFolder();
        TScriptedServicesTest::SetUp();
        f = Load(Board3(kBoardBody), Library(kLibBody));
    }
    // The pair read back as the reader reads files.
    void ExpectReadable(const std::string& board, const std::string& library)
    {
        TIDFfile back;
        back.OutputUnits = utMM;
        back.BoardFile = TIDFfile::MakeFilePath(board);
        back.LibFile = TIDFfile::MakeFilePath(library);
        EXPECT_TRUE(back.LoadFiles()) << back.ErrorLog.Text();
        EXPECT_TRUE(back.ErrorLog.Empty()) << back.ErrorLog.Text();
        EXPECT_EQ(SectionsOf(back, stPLACEMENT).size(), 1u);
        EXPECT_EQ(SectionsOf(back, stELECTRICAL).size(), 1u);
    }
    fs::path dir;
    std::unique_ptr<TIDFfile> f;
};

TEST_F(IdfSave, WritesWithoutDialogWhenThePathIsUsable)
{
    std::string path = (dir / "new" / "board.emn").string();  // one folder level is created
    EXPECT_TRUE(f->SaveIDFfiles(3, utMM, 3, path, ".emn", ".emp", false));
    EXPECT_EQ(path, (dir / "new" / "board.emn").string());
    ExpectReadable(path, (dir / "new" / "board.emp").string());
    EXPECT_EQ(f->SaveDialog.Filter, "IDF Board files (*.emn)|*.EMN");
    EXPECT_EQ(f->SaveDialog.Title, "Save IDF files [*.EMN]");
    EXPECT_TRUE(services->Seen().empty());
}

TEST_F(IdfSave, DialogChoosesTheNameAndCancelWritesNothing)
{
    std::string path = (dir / "a" / "b" / "board.brd").string();  // two levels: not created
    services->ExpectSave("", "Save IDF files [*.BRD]");
    EXPECT_FALSE(f->SaveIDFfiles(2, utTHOU, 3, path, ".brd", ".lib", false));
    EXPECT_EQ(path, (dir / "a" / "b" / "board.brd").string());
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_EQ(f->SaveDialog.InitialDir, "");

    const std::string chosen = (dir / "chosen.txt").string();
    services->ExpectSave(chosen);
    EXPECT_TRUE(f->SaveIDFfiles(2, utTHOU, 3, path, ".brd", ".lib", false));
    EXPECT_EQ(path, (dir / "chosen.brd").string());
    ExpectReadable(path, (dir / "chosen.lib").string());
}

TEST_F(IdfSave, RefusalsRaiseBeforeAnyDialog)
{
    std::string path;  // would need the dialog
    for (TUnitsType u : {utTNM, utINCH, utCM, utMETRE, utNONE})
        EXPECT_THROW(f->SaveIDFfiles(3, u, 3, path, ".emn", ".emp", false), sys::Exception) << IdfKeyword(u);
    for (int v : {1, 4}) EXPECT_THROW(f->SaveIDFfiles(v, utMM, 3, path, ".emn", ".emp", false), sys::Exception);
    EXPECT_THROW(f->SaveIDFfiles(3, utMM, 3, path, ".emn", ".EMN", false), sys::Exception);
    EXPECT_TRUE(services->Seen().empty());
}

TEST_F(IdfSave, ExistingFilesAreConfirmed)
{
    const std::string board = (dir / "b.emn").string();
    const std::string lib = (dir / "b.emp").string();
    WriteText(board, "old board");
    WriteText(lib, "old library");
    // The dialog confirms the board; the library is asked for, and No keeps both.
    std::string path = board;
    services->ExpectSave(board);
    services->ExpectMessage("b.emn already exists.", sys::mrYes);
    services->ExpectMessage("b.emp", sys::mrNo);
    EXPECT_FALSE(f->SaveIDFfiles(3, utMM, 3, path, ".emn", ".emp", true));
    EXPECT_TRUE(f->SaveDialog.Options & sys::ofOverwritePrompt);
    EXPECT_EQ(sys::ReadFileBytes(board), "old board");
    EXPECT_EQ(sys::ReadFileBytes(lib), "old library");

    // The board does not exist, so no dialog: the library alone is asked for.
    fs::remove(board);
    services->ExpectMessage("b.emp", sys::mrYes);
    EXPECT_TRUE(f->SaveIDFfiles(3, utMM, 3, path, ".emn", ".emp", true));
    ExpectReadable(board, lib);

    // Without the prompt both are replaced unasked.
    EXPECT_TRUE(f->SaveIDFfiles(3, utMM, 3, path, ".emn", ".emp", false));
    EXPECT_FALSE(f->SaveDialog.Options & sys::ofOverwritePrompt);
}
