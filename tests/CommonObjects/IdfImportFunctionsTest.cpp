// Sections to element lists: outline sections and hole lists by kind and
// plating; and over the real sample files, the loops of every board outline and
// the hole lists against the DRILLED_HOLES records.

#include "IdfImportFunctions.h"
#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "SampleFilesTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace IdfImportFunctions;
using namespace outline_testing;
using idf_testing::ArcRecord;
using idf_testing::PointRecord;

namespace {

// Builds a circle record. The point record supplies the loop, the coordinates and the record type,
// and the radius is set afterwards because the point helper takes none.
TDataRec CircleAt(int loop, double x, double y, double radius)
{
    TDataRec r = PointRecord(loop, x, y, rtCIRCLE);
    r.Radius = radius;
    return r;
}

// Every drilled hole is put on loop 0. This way, any loop labels seen in the output lists come
// from the import function and not from the records.
TDataRec DrilledHole(double x, double y, double radius, THoleType type, TPlatingStyle plating)
{
    TDataRec r = PointRecord(0, x, y, rtDRILLED_HOLE);
    r.Radius = radius;
    r.SetHoleType(type);
    r.SetPlatingStyle(plating);
    return r;
}

// All sections start in centimetres, and records are added in the given order. Tests that depend
// on units overwrite Units afterwards.
TSection MakeSection(TSectionType type, const std::vector<TDataRec>& records)
{
    TSection s;
    s.SectType = type;
    s.Units = utCM;
    for (const auto& r : records) s.Add(r);
    return s;
}

}  // namespace

// Five points closing a 10 by 5 rectangle become four lines, one for each consecutive pair. With
// scale 10, the point (10,0) gives X1 = 100 and the point (10,5) gives Y2 = 50.
TEST(SectionToOutlineList, SquareOutlineBecomesFourLines)
{
    TSection s = MakeSection(stBOARD_OUTLINE, {PointRecord(0, 0, 0), PointRecord(0, 10, 0), PointRecord(0, 10, 5),
                                               PointRecord(0, 0, 5), PointRecord(0, 0, 0)});
    // Thickness and offset are scaled too: 0.16 × 10 = 1.6 for BodyHeight and 0.02 × 10 = 0.2 for
    // offset.
    s.Thickness = 0.16;
    s.Offset = 0.02;
    s.NumLoops = 1;
    s.BodyColour = 0x00112233;
    s.GeometryName = "Board";
    // Only ltBOTTOM clears Top, so a section with no layer still yields a top-side list.
    s.LayerType = ltNONE;
    TBoardOutlineObjectList list;
    // The import must leave the attribute name as the caller set it.
    list.AttributeName = "kept";
    SectionToOutlineList(s, list, 10);
    ASSERT_EQ(list.Count(), 4);
    for (const auto& e : list.Items()) {
        EXPECT_EQ(e->Element, etLine);
        EXPECT_EQ(e->LoopLabel, 0);
    }
    EXPECT_EQ(list[1]->X1, 100);
    EXPECT_EQ(list[1]->Y2, 50);
    EXPECT_EQ(list.NumLoops, 1);
    EXPECT_DOUBLE_EQ(list.BodyHeight, 1.6);
    EXPECT_DOUBLE_EQ(list.offset, 0.2);
    EXPECT_EQ(list.Colour, 0x00112233);
    EXPECT_EQ(list.ListName, "Board");
    EXPECT_TRUE(list.Top);
    EXPECT_EQ(list.AttributeName, "kept");
}

// Scale 2 is used here. The half circle from (10,0) back to (0,0) has centre x 5 and radius 5,
// which become 10 and 10. Its ends lie at 0° and 180° from the centre.
TEST(SectionToOutlineList, ArcsCirclesAndLoops)
{
    // Loop 0: a line and a clockwise half circle back; loop 1: a circle.
    TSection s =
        MakeSection(stBOARD_OUTLINE, {PointRecord(0, 0, 0), PointRecord(0, 10, 0), ArcRecord(0, 0, 0, 5, 0, -1),
                                      PointRecord(1, 3, 3), CircleAt(1, 4, 3, 1)});
    s.LayerType = ltBOTTOM;
    TBoardOutlineObjectList list;
    SectionToOutlineList(s, list, 2);
    // Three elements come out: the line, the arc and the circle. The loop-1 point before the
    // circle becomes the circle's centre, not the start of a line.
    ASSERT_EQ(list.Count(), 3);
    const auto& arc = *list[1];
    EXPECT_EQ(arc.Element, etArc);
    EXPECT_TRUE(arc.IsCW);
    EXPECT_EQ(arc.xc, 10);
    EXPECT_DOUBLE_EQ(arc.Rad, 10);  // from the centre and end 1
    EXPECT_EQ(arc.StartAngle, 0);
    EXPECT_EQ(arc.EndAngle, 180);
    const auto& circle = *list[2];
    EXPECT_EQ(circle.Element, etCircle);
    // The centre point (3,3) at scale 2 puts the centre x at 6. The radius of 1 becomes 2.
    EXPECT_EQ(circle.xc, 6);  // the point before the circle record is its centre
    EXPECT_EQ(circle.Rad, 2);
    EXPECT_EQ(circle.LoopLabel, 1);
    // ltBOTTOM is the one layer that clears Top.
    EXPECT_FALSE(list.Top);

    // A clockwise circle (read from -360) is the same circle.
    TDataRec clockwise = CircleAt(1, 4, 3, 1);
    // Direction -1 marks the circle as clockwise. The checks below require the import to give the
    // same direction flag, centre and radius as the counter-clockwise circle.
    clockwise.Direction = -1;
    TSection cw = MakeSection(stBOARD_OUTLINE, {PointRecord(1, 3, 3), clockwise});
    TBoardOutlineObjectList cwList;
    SectionToOutlineList(cw, cwList, 2);
    ASSERT_EQ(cwList.Count(), 1);
    EXPECT_EQ(cwList[0]->Element, etCircle);
    EXPECT_EQ(cwList[0]->IsCW, circle.IsCW);
    EXPECT_EQ(cwList[0]->xc, circle.xc);
    EXPECT_EQ(cwList[0]->Rad, circle.Rad);

    // A point of the same loop followed by a circle gets no line.
    TSection c = MakeSection(stOTHER_OUTLINE, {PointRecord(0, 0, 0), PointRecord(0, 5, 5), CircleAt(0, 6, 5, 1)});
    TBoardOutlineObjectList one;
    SectionToOutlineList(c, one, 1);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0]->Element, etCircle);
    EXPECT_EQ(one[0]->xc, 5);

    // No records: nothing changes, not even the properties.
    TSection empty = MakeSection(stBOARD_OUTLINE, {});
    empty.GeometryName = "ignored";
    TBoardOutlineObjectList untouched;
    untouched.ListName = "mine";
    SectionToOutlineList(empty, untouched, 1);
    EXPECT_EQ(untouched.Count(), 0);
    EXPECT_EQ(untouched.ListName, "mine");
}

TEST(SectionToOutlineList, Translations)
{
    // Hole kinds map one to one. htNONE, htOTHER and any out-of-range value all fall back to
    // htIdfOther.
    EXPECT_EQ(TranslateHoleType(htPIN), htIdfPin);
    EXPECT_EQ(TranslateHoleType(htVIA), htIdfVia);
    EXPECT_EQ(TranslateHoleType(htMTG), htIdfMounting);
    EXPECT_EQ(TranslateHoleType(htTOOL), htIdfTooling);
    EXPECT_EQ(TranslateHoleType(htNONE), htIdfOther);
    EXPECT_EQ(TranslateHoleType(htOTHER), htIdfOther);
    EXPECT_EQ(TranslateHoleType(static_cast<THoleType>(-1)), htIdfOther);
    // Only psPTH counts as plated. psNONE and out-of-range values are treated as non-plated.
    EXPECT_TRUE(TranslatePlatingStyleToBoolean(psPTH));
    EXPECT_FALSE(TranslatePlatingStyleToBoolean(psNPTH));
    EXPECT_FALSE(TranslatePlatingStyleToBoolean(psNONE));
    EXPECT_FALSE(TranslatePlatingStyleToBoolean(static_cast<TPlatingStyle>(-1)));
    // Every layer value except ltBOTTOM, including an out-of-range one, maps to the top side.
    for (TLayerType l : {ltNONE, ltTOP, ltBOTH, ltINNER, ltALL, static_cast<TLayerType>(-1)})
        EXPECT_TRUE(TopOrBottomLayerToBoolean(l)) << l;
    EXPECT_FALSE(TopOrBottomLayerToBoolean(ltBOTTOM));
}

TEST(DrilledHolesSectionToOutlineList, NamesAndAttributesOfEveryClass)
{
    // One row per hole kind gives the expected list names for plated and non-plated holes and the
    // cut attribute names for each.
    struct Case {
        THoleType type;
        const char *plated, *npth, *pthAttr, *npthAttr;
    };
    const Case cases[] = {
        {htNONE, "PlatedNoneHoles", "NonPlatedNoneHoles", "PthNoneHoleCutAttribute", "NpthNoneHoleCutAttribute"},
        {htPIN, "PlatedPinHoles", "NonPlatedPinHoles", "PthPinHoleCutAttribute", "NpthPinHoleCutAttribute"},
        {htVIA, "ViaHoles", "NonPlatedViaHoles", "PthViaHoleCutAttribute", "NpthViaHoleCutAttribute"},
        {htMTG, "PlatedMountingHoles", "NonPlatedMountingHoles", "PthMtgCutAttribute", "NpthMtgCutAttribute"},
        {htTOOL, "PlatedToolHoles", "NonPlatedToolHoles", "PthToolingHoleCutAttribute", "NpthToolingHoleCutAttribute"},
        {htOTHER, "PlatedOtherHoles", "NonPlatedOtherHoles", "PthOtherHoleCutAttribute", "NpthOtherHoleCutAttribute"},
    };
    const TSection none = MakeSection(stDRILLED_HOLES, {});
    for (const auto& c : cases) {
        EXPECT_EQ(HoleListName(c.type, psPTH), c.plated);
        EXPECT_EQ(HoleListName(c.type, psNPTH), c.npth);
        // psNONE takes the non-plated list name, but BuildIdfHoleAttributeName gives it no
        // attribute name.
        EXPECT_EQ(HoleListName(c.type, psNONE), c.npth);
        EXPECT_EQ(BuildIdfHoleAttributeName(psPTH, c.type), c.pthAttr);
        EXPECT_EQ(BuildIdfHoleAttributeName(psNPTH, c.type), c.npthAttr);
        EXPECT_EQ(BuildIdfHoleAttributeName(psNONE, c.type), "");
        // An empty result still gets its name, attribute and side.
        TBoardOutlineObjectList list;
        // Top is preset to false so the check below shows that the call sets the side even when no
        // hole matches.
        list.Top = false;
        DrilledHolesSectionToOutlineList(none, c.type, psPTH, false, false, 0, list);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.ListName, c.plated);
        EXPECT_EQ(list.AttributeName, c.pthAttr);
        EXPECT_TRUE(list.Top);
    }
    // An out-of-range hole kind gets no attribute name, even when plated.
    EXPECT_EQ(BuildIdfHoleAttributeName(psPTH, static_cast<THoleType>(-1)), "");
}

TEST(DrilledHolesSectionToOutlineList, HolesOfOneKindAndPlatingBecomeLoops)
{
    // The x coordinates run from 1 to 8, so each hole can be identified in a result by its centre
    // x.
    const TSection s = MakeSection(
        stDRILLED_HOLES, {
                             DrilledHole(1, 1, 0.05, htPIN, psPTH),
                             DrilledHole(2, 1, 0.1, htMTG, psNPTH),
                             DrilledHole(3, 1, 0.05, htPIN, psPTH),
                             DrilledHole(4, 1, 0.02, htVIA, psPTH),
                             DrilledHole(5, 1, 0.2, htTOOL, psPTH),
                             DrilledHole(6, 1, 0.3, htNONE, static_cast<TPlatingStyle>(-1)),  // unknown plating keyword
                             DrilledHole(7, 1, 0.3, static_cast<THoleType>(-1), psNONE),
                             DrilledHole(8, 1, 0.3, htOTHER, psNPTH),
                         });
    // Collects the centre x of each hole the import keeps for one kind and plating, together with
    // the list's loop count.
    auto holes = [&](THoleType type, TPlatingStyle plating) {
        TBoardOutlineObjectList list;
        DrilledHolesSectionToOutlineList(s, type, plating, false, false, 0, list);
        std::vector<double> xs;
        for (const auto& e : list.Items()) xs.push_back(e->xc);
        return std::pair{xs, list.NumLoops};
    };
    TBoardOutlineObjectList pins;
    DrilledHolesSectionToOutlineList(s, htPIN, psPTH, false, false, 0, pins);
    // Only the holes at x = 1 and 3 are plated pins. Each hole becomes its own loop, labelled 0
    // and 1 in record order, so NumLoops is 2.
    ASSERT_EQ(pins.Count(), 2);
    EXPECT_EQ(pins.ListName, "PlatedPinHoles");
    EXPECT_EQ(pins[0]->xc, 1);
    EXPECT_EQ(pins[1]->xc, 3);
    EXPECT_EQ(pins[0]->LoopLabel, 0);
    EXPECT_EQ(pins[1]->LoopLabel, 1);
    EXPECT_EQ(pins.NumLoops, 2);
    EXPECT_TRUE(pins[0]->Plated);
    EXPECT_EQ(pins[0]->IdfHoleType, htIdfPin);

    EXPECT_EQ(holes(htMTG, psNPTH).first, std::vector<double>{2});
    // The one mounting hole is non-plated, so asking for plated mounting holes gives an empty
    // list.
    EXPECT_EQ(holes(htMTG, psPTH).first, std::vector<double>{});
    EXPECT_EQ(holes(htVIA, psPTH).first, std::vector<double>{4});
    EXPECT_EQ(holes(htTOOL, psPTH).first, std::vector<double>{5});
    // Other, none and unknown kinds are one class; so are all platings but PTH.
    EXPECT_EQ(holes(htOTHER, psNPTH).first, (std::vector<double>{6, 7, 8}));
    EXPECT_EQ(holes(htNONE, psNONE).first, (std::vector<double>{6, 7, 8}));
    EXPECT_EQ(holes(htOTHER, psNPTH).second, 3);
}

TEST(DrilledHolesSectionToOutlineList, FilterKeepsSizesWithinTheSharedTolerance)
{
    // Radii against a filter diameter of 1 (half 0.5); in centimetres the
    // tolerance is 1e-5 m = 0.001 cm, in millimetres 0.01 mm.
    const std::vector<double> radii = {0.4, 0.4991, 0.5, 0.5009, 0.502, 0.6};
    // Each radius is also used as the hole's x, so the output order can be checked. The Rad values
    // come back unscaled. With greater true, holes above half the filter plus the tolerance are
    // dropped. With greater false, holes below half the filter minus the tolerance are dropped.
    auto kept = [&](TUnitsType units, bool greater) {
        std::vector<TDataRec> records;
        for (double r : radii) records.push_back(DrilledHole(r, 0, r, htPIN, psPTH));
        TSection s = MakeSection(stDRILLED_HOLES, records);
        s.Units = units;
        TBoardOutlineObjectList list;
        DrilledHolesSectionToOutlineList(s, htPIN, psPTH, true, greater, 1.0, list);
        std::vector<double> result;
        for (const auto& e : list.Items()) result.push_back(e->Rad);
        return result;
    };
    // In centimetres the tolerance is 0.001 cm, so with greater true the limit is 0.501. That
    // keeps 0.5009 and drops 0.502 and 0.6.
    EXPECT_EQ(kept(utCM, true), (std::vector<double>{0.4, 0.4991, 0.5, 0.5009}));
    // With greater false the limit is 0.499, which drops only 0.4.
    EXPECT_EQ(kept(utCM, false), (std::vector<double>{0.4991, 0.5, 0.5009, 0.502, 0.6}));
    // In millimetres the tolerance is 0.01 mm, so the upper limit of 0.51 now keeps 0.502 as well.
    EXPECT_EQ(kept(utMM, true), (std::vector<double>{0.4, 0.4991, 0.5, 0.5009, 0.502}));
    // The lower limit becomes 0.49, so 0.4991 stays in and 0.4 is still dropped.
    EXPECT_EQ(kept(utMM, false), (std::vector<double>{0.4991, 0.5, 0.5009, 0.502, 0.6}));
}

// ---------------------------------------------------------------------------
// The real sample files.

namespace {

// Searches the folder and all subfolders for regular files whose extension matches one of the
// board extensions in any letter case. The result is sorted so files are processed, and output
// printed, in a stable order.
std::vector<std::filesystem::path> BoardFiles(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> result;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = sys::AsciiLowerCase(entry.path().extension().string());
        if (ext == ".emn" || ext == ".brd" || ext == ".bdf" || ext == ".idb") result.push_back(entry.path());
    }
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace

TEST(IdfSamples, OutlinesCloseIntoOrderedLoopsAndHoleListsAddUp)
{
    const auto dir = sample_testing::SamplesDir();
    // The sample test is skipped, not failed, when the folder or its board files are absent.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "No IDF sample folder at " << dir;
    const auto boards = BoardFiles(dir);
    if (boards.empty()) GTEST_SKIP() << "No IDF board files in " << dir;

    int outlines = 0, holeSections = 0;
    for (const auto& board : boards) {
        SCOPED_TRACE(board.string());
        TIDFfile idf;
        // Output is requested in centimetres. An empty library path means only the board file is
        // given to LoadFiles.
        idf.OutputUnits = utCM;
        idf.BoardFile = TIDFfile::MakeFilePath(board.string());
        idf.LibFile = TFilePath{};
        // A load that reports errors is still checked; the result only marks the printed summary
        // line.
        const bool loaded = idf.LoadFiles();
        int fileOutlines = 0, fileHoles = 0;
        for (const auto& section : idf.SectionList) {
            if (section->SectType == stBOARD_OUTLINE || section->SectType == stPANEL_OUTLINE) {
                TBoardOutlineObjectList list;
                SectionToOutlineList(*section, list, 1);
                const int elements = list.Count();
                ASSERT_GT(elements, 0);
                // Joining the outline with zero tolerance must succeed and must neither add nor
                // drop elements.
                EXPECT_TRUE(list.MakeListWithTolerance(list, 0, 0)) << "outline does not close";
                EXPECT_EQ(list.Count(), elements);
                EXPECT_TRUE(HoldsOrderedLoops(list));
                ++fileOutlines;
            }
            if (section->SectType == stDRILLED_HOLES) {
                // Drilled-hole sections must already be in the requested output units after
                // loading.
                EXPECT_EQ(section->Units, idf.OutputUnits);
                // The records by class, as the lists must collect them.
                std::map<std::pair<int, bool>, int> expected;
                int records = 0;
                for (const auto& r : section->Records()) {
                    if (r->RecType != rtDRILLED_HOLE) continue;
                    ++records;
                    ++expected[{TranslateHoleType(r->HoleType()), r->PlatingStyle() == psPTH}];
                }
                int total = 0;
                // These five kinds times two platings cover every class of the fold above. So the
                // list sizes must add up to exactly the number of drilled-hole records.
                for (THoleType type : {htPIN, htVIA, htMTG, htTOOL, htOTHER}) {
                    for (TPlatingStyle plating : {psPTH, psNPTH}) {
                        TBoardOutlineObjectList list;
                        DrilledHolesSectionToOutlineList(*section, type, plating, false, false, 0, list);
                        // A class with no records reads as 0, because map operator[] inserts a
                        // zero count.
                        const int want = expected[{TranslateHoleType(type), plating == psPTH}];
                        EXPECT_EQ(list.Count(), want) << list.ListName;
                        EXPECT_EQ(list.NumLoops, want == 0 ? 0 : want) << list.ListName;
                        // Inside each list, the holes must carry loop labels 0, 1, 2 and so on in
                        // order.
                        for (int i = 0; i < list.Count(); ++i) {
                            EXPECT_EQ(list[i]->LoopLabel, i);
                            EXPECT_EQ(list[i]->Element, etHole);
                        }
                        total += list.Count();
                    }
                }
                EXPECT_EQ(total, records);
                // The count of drilled-hole records must match the section's own NumDrilledHoles
                // count.
                EXPECT_EQ(records, section->NumDrilledHoles);
                fileHoles += records;
                ++holeSections;
            }
        }
        std::cout << "[ sample   ] " << board.filename().string() << (loaded ? "" : " (load reported errors)") << ": "
                  << fileOutlines << " outline(s), " << fileHoles << " hole(s)\n";
        outlines += fileOutlines;
    }
    // Across all sample files there must be at least one outline and one drilled-hole section, so
    // the loop above actually ran its checks.
    EXPECT_GT(outlines, 0);
    EXPECT_GT(holeSections, 0);
}

TEST(IdfImportFunctionsNames, QuotesAndTrailingExtension)
{
    // RemoveQuotes strips the quotes only when the text both starts and ends with one. A string
    // that is a single quote character counts as both and becomes empty.
    EXPECT_EQ(IdfImportFunctions::RemoveQuotes("\"R 1\""), "R 1");
    EXPECT_EQ(IdfImportFunctions::RemoveQuotes("\"R1"), "\"R1");
    EXPECT_EQ(IdfImportFunctions::RemoveQuotes("\""), "");
    // RemoveExtension removes only the last extension of the final path part. A dot in a folder
    // name is left alone, and a name without a dot stays unchanged.
    EXPECT_EQ(IdfImportFunctions::RemoveExtension("/parts.prt/r1.prt"), "/parts.prt/r1");
    EXPECT_EQ(IdfImportFunctions::RemoveExtension("Board.emn.emn"), "Board.emn");
    EXPECT_EQ(IdfImportFunctions::RemoveExtension("/a.b/noext"), "/a.b/noext");
}
