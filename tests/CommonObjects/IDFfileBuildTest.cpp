// Building IDF sections from element lists and placed components: records per
// element kind, loops, units, library sections from packages and bodies, and
// the text the writers make of them read back.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "IdfPartPlacementObject.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace idf_testing;

namespace {

// A straight segment from (x1, y1) to (x2, y2) in the given loop.
TOutlineObjectPtr Line(double x1, double y1, double x2, double y2, int loop = 0)
{
    auto e = TOutlineObject::Create(etLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, false);
    e->LoopLabel = loop;
    return e;
}

// Whether cw is set decides the record's Direction: a test below expects 1 for counter-clockwise
// and -1 for clockwise.
TOutlineObjectPtr Arc(double x1, double y1, double x2, double y2, double xc, double yc, bool cw, int loop = 0)
{
    auto e = TOutlineObject::Create(etArc, x1, y1, x2, y2, xc, yc, 0, 0, 0, cw);
    e->IsCW = cw;
    e->LoopLabel = loop;
    return e;
}

// A centre-and-radius element sweeping 0 to 360 degrees, used for circles, texts and cylinders.
TOutlineObjectPtr Shape(TElementType kind, double xc, double yc, double rad, int loop = 0)
{
    auto e = TOutlineObject::Create(kind, 0, 0, 0, 0, xc, yc, rad, 0, 360, false);
    e->LoopLabel = loop;
    return e;
}

// The corners are also set on the element after Create. Such a rectangle becomes five line records
// that close at its first corner.
TOutlineObjectPtr Rectangle(double x1, double y1, double x2, double y2)
{
    auto e = TOutlineObject::Create(etRectangle, x1, y1, x2, y2, 0, 0, 0, 0, 0, false);
    e->X1 = x1;
    e->Y1 = y1;
    e->X2 = x2;
    e->Y2 = y2;
    return e;
}

// The list must not be empty.
const TOutlineObjectPtr& Last(const TBoardOutlineObjectList& list) { return list[list.Count() - 1]; }

struct TRec {
    TRecordType type;
    int loop;
    double x, y;
};

// Keeps only record type, loop and end point, enough to compare sections with a table.
std::vector<TRec> Recs(const TSection& s)
{
    std::vector<TRec> out;
    for (const auto& r : s.Records()) out.push_back({r->RecType, r->Loop, r->X, r->Y});
    return out;
}

// The size assert stops the test before indexing past either vector. Coordinates match within
// 1e-12.
void ExpectRecs(const TSection& s, const std::vector<TRec>& expected)
{
    const auto got = Recs(s);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << i;
        EXPECT_EQ(got[i].loop, expected[i].loop) << i;
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-12) << i;
    }
}

}  // namespace

TEST(IdfBuild, RecordsByElementKind)
{
    TIDFfile f;
    TBoardOutlineObjectList list;
    list.Add(Line(0, 0, 10, 0));
    list.Add(Arc(10, 0, 12, 2, 10, 2, false));
    list.Add(Arc(12, 2, 10, 4, 10, 2, true));
    // The text element in this list makes no record.
    list.Add(Shape(etText, 1, 1, 0));  // no records
    list.Add(Shape(etCircle, 5, 5, 1, 1));
    list.Add(Rectangle(0, 0, 2, 3));
    Last(list)->LoopLabel = 2;
    // Returns 0 because this section is the file's first.
    const int index = f.CreateSectionFromOutlineList(stBOARD_OUTLINE, "B", utMM, list, 1.6, ltTOP, "PN");
    ASSERT_EQ(index, 0);
    const TSection& s = *f.SectionList[0];
    // Three loops, for the labels 0, 1 and 2.
    EXPECT_EQ(s.NumLoops, 3);
    EXPECT_EQ(s.PartNumber, "PN");
    EXPECT_EQ(s.OwnerType, otECAD);
    // Loop 0 begins with the first line's start (0,0), then each element adds only its end point.
    // The circle gives its centre (5,5) and then a point at centre x plus radius, (6,5). The
    // rectangle gives four corners plus a closing (0,0).
    ExpectRecs(s, {{rtLINE, 0, 0, 0},
                   {rtLINE, 0, 10, 0},
                   {rtARC, 0, 12, 2},
                   {rtARC, 0, 10, 4},
                   {rtLINE, 1, 5, 5},
                   {rtCIRCLE, 1, 6, 5},
                   {rtLINE, 2, 0, 0},
                   {rtLINE, 2, 2, 0},
                   {rtLINE, 2, 2, 3},
                   {rtLINE, 2, 0, 3},
                   {rtLINE, 2, 0, 0}});
    // Record 2 is the counter-clockwise arc, record 3 the clockwise one, and Xorig holds the arc
    // centre's x.
    EXPECT_EQ(s[2].Direction, 1);
    EXPECT_EQ(s[3].Direction, -1);
    EXPECT_DOUBLE_EQ(s[3].Xorig, 10.0);
    EXPECT_DOUBLE_EQ(s[5].Radius, 1.0);
    // A single line gives one record without a start point.
    TBoardOutlineObjectList single;
    single.Add(Line(0, 0, 3, 4));
    f.CreateSectionFromOutlineList(stVIA_KEEPOUT, "V", utMM, single, 0, ltTOP, "");
    // The record holds only the end point (3,4).
    ExpectRecs(*f.SectionList[1], {{rtLINE, 0, 3, 4}});
}

TEST(IdfBuild, HoleElements)
{
    struct Case {
        TIdfHoleType kind;
        bool plated;
        const char* comment;
        THoleType type;
        TAssocPart assoc;
        TOwnerType owner;
    };
    // htIdfNONE is treated as a pin. A comment makes the hole tied to that designator. Tooling,
    // mounting and Other holes are MCAD-owned.
    const Case cases[] = {
        {htIdfPin, true, "", htPIN, apBOARD, otECAD},        {htIdfNONE, true, "", htPIN, apBOARD, otECAD},
        {htIdfVia, true, "U3", htVIA, apDESIGNATOR, otECAD}, {htIdfTooling, false, "", htTOOL, apBOARD, otMCAD},
        {htIdfMounting, false, "", htMTG, apBOARD, otMCAD},  {htIdfOther, true, "J1", htOTHER, apDESIGNATOR, otMCAD},
    };
    TIDFfile f;
    TBoardOutlineObjectList list;
    for (const Case& c : cases) {
        // All holes share the centre (1,2) and radius 0.5; only kind, plating and comment vary.
        list.AddHole(1, 2, 0.5, c.plated, c.kind);
        Last(list)->Comment = c.comment;
    }
    f.CreateSectionFromOutlineList(stDRILLED_HOLES, "H", utMM, list, 0, ltTOP, "");
    const TSection& s = *f.SectionList[0];
    ASSERT_EQ(s.Count(), 6);  // no start point in a hole section
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].RecType, rtDRILLED_HOLE);
        EXPECT_EQ(s[i].HoleType(), c.type);
        EXPECT_EQ(s[i].PlatingStyle(), c.plated ? psPTH : psNPTH);
        EXPECT_EQ(s[i].AssocPart(), c.assoc);
        EXPECT_EQ(s[i].Designator(), c.comment);
        EXPECT_EQ(s[i].HoleOwner(), c.owner);
        EXPECT_DOUBLE_EQ(s[i].Radius, 0.5);
    }
}

// Loops are grouped by label in one pass, whatever the order of the labels.
TEST(IdfBuild, LoopsByLabel)
{
    TIDFfile f;
    TBoardOutlineObjectList list;
    list.Add(Line(0, 0, 1, 0, 1));
    list.Add(Line(5, 5, 6, 5, 0));
    list.Add(Line(1, 0, 1, 1, 1));
    std::shared_ptr<TSection> s;
    f.AddSection(s, stPLACE_OUTLINE, "P", utMM);
    f.OutlineObjectListToSection(*s, list);
    // Loop 0, a single line, gives one end-point record, while loop 1 gives its start and two
    // ends, even though the loop 0 line came second in the list.
    ExpectRecs(*s, {{rtLINE, 0, 6, 5}, {rtLINE, 1, 0, 0}, {rtLINE, 1, 1, 0}, {rtLINE, 1, 1, 1}});

    // One section per label, each renumbered as loop 0. The function returns the index of the last
    // one, 2, because section 0 is the one added above.
    const int last =
        f.AddMultipleOutlineSectionsFromOutlineObjectList("Fence_Top", stOTHER_OUTLINE, ltBOTTOM, list, 2.0, utMM);
    ASSERT_EQ(last, 2);
    ExpectRecs(*f.SectionList[1], {{rtLINE, 0, 6, 5}});
    ExpectRecs(*f.SectionList[2], {{rtLINE, 0, 0, 0}, {rtLINE, 0, 1, 0}, {rtLINE, 0, 1, 1}});
    // "Fence_Top" keeps only the text before the underscore. No part number is given.
    EXPECT_EQ(f.SectionList[2]->GeometryName, "Fence");
    EXPECT_EQ(f.SectionList[2]->PartNumber, "");
    EXPECT_EQ(f.SectionList[2]->LayerType, ltBOTTOM);

    // A single section that holds every loop, with all four records.
    const int one = f.AddOutlineSectionFromOutlineObjectList("Keep_Out", stPLACE_KEEPOUT, ltTOP, list, 1.0, utMM);
    ASSERT_EQ(one, 3);
    EXPECT_EQ(f.SectionList[3]->GeometryName, "Keep_Out");  // only OTHER_OUTLINE and PLACE_REGION names are cut
    EXPECT_EQ(f.SectionList[3]->Count(), 4);

    // An empty list makes no section and returns -1; the count stays at four.
    TBoardOutlineObjectList empty;
    EXPECT_EQ(f.AddOutlineSectionFromOutlineObjectList("E", stPLACE_KEEPOUT, ltTOP, empty, 1.0, utMM), -1);
    EXPECT_EQ(f.AddMultipleOutlineSectionsFromOutlineObjectList("E", stPLACE_KEEPOUT, ltTOP, empty, 1.0, utMM), -1);
    EXPECT_EQ(f.SectionList.size(), 4u);
}

// Data of any unit go into the output unit, and the section says so.
TEST(IdfBuild, GeometrySectionInTheOutputUnit)
{
    // The file's output unit is centimetres, and data given in each input unit are converted into
    // it. E.g. for inches, x = 10 becomes 25.4 and thickness 1.6 becomes 4.064; for millimetres
    // they become 1.0 and 0.16.
    struct Case {
        TUnitsType units;
        double thickness, x;
        const char* mm;
    };
    const Case cases[] = {{utMM, 0.16, 1.0, "10.000"},
                          {utCM, 1.6, 10.0, "100.000"},
                          {utINCH, 4.064, 25.4, "254.000"},
                          {utTHOU, 0.004064, 0.0254, "0.254"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(IdfKeyword(c.units));
        TIDFfile f;
        f.OutputUnits = utCM;
        TBoardOutlineObjectList list;
        list.Add(Line(0, 0, 10, 0));
        list.Add(Line(10, 0, 10, 10));
        std::shared_ptr<TSection> s;
        // The index is 0, and s is set to the new section.
        EXPECT_EQ(f.AddGeometrySection(s, stPLACE_REGION, "Group_7", c.units, list, 1.6, ltBOTTOM, "C"), 0);
        ASSERT_EQ(s, f.SectionList[0]);
        EXPECT_EQ(s->Units, utCM);
        EXPECT_EQ(s->GeometryName, "Group");
        EXPECT_NEAR(s->Thickness, c.thickness, 1e-12);
        EXPECT_NEAR(list[0]->X2, c.x, 1e-12);  // the caller's list is scaled
        EXPECT_NEAR((*s)[1].X, c.x, 1e-12);
        // Written in millimetres the data are what went in.
        std::shared_ptr<TSection> h;
        f.AddSection(h, stHEADER, "B", utMM);
        // The millimetre argument converts back from the section's centimetres, so 1.0 prints as
        // "10.000" with three decimals.
        f.WriteOutlines(*s, 3, 3, utMM);
        ASSERT_EQ(f.BoardStrings.Count(), 6);
        EXPECT_EQ(f.BoardStrings[1], "BOTTOM Group");
        EXPECT_EQ(f.BoardStrings[3], "0 " + std::string(c.mm) + " 0.000 0.000");
    }
}

TEST(IdfBuild, NotesFromTexts)
{
    TIDFfile f;
    TBoardOutlineObjectList list;
    // Text at (3,4), angle 0, height 1.5; the text holds a two-byte UTF-8 character.
    list.AddText(3, 4, 0, 1.5, "Arial", "Zäun", true, false, false);
    Last(list)->WidthOrHeight = 0.5;
    const int index = f.CreateSectionFromOutlineList(stNOTES, "N", utMM, list, 0, ltTOP, "");
    const TSection& s = *f.SectionList[static_cast<std::size_t>(index)];
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s[0].RecType, rtNOTE);
    EXPECT_DOUBLE_EQ(s[0].X, 3.0);
    EXPECT_DOUBLE_EQ(s[0].TextHeight, 1.5);
    // 2.0 is WidthOrHeight 0.5 times four characters.
    EXPECT_DOUBLE_EQ(s[0].TextLength, 2.0);  // four characters, not five bytes
    EXPECT_EQ(s[0].Designator(), "Zäun");
    TSection other;
    other.SectType = stPLACE_OUTLINE;
    // A section of any other type takes no text records.
    f.AddTextToNotesSectionFromList(other, list);
    EXPECT_EQ(other.Count(), 0);
}

TEST(IdfBuild, BoolConversions)
{
    EXPECT_EQ(TIDFfile::PlatingStyleFromBoolean(true), psPTH);
    EXPECT_EQ(TIDFfile::PlatingStyleFromBoolean(false), psNPTH);
    EXPECT_EQ(TIDFfile::TopOrBottomLayerFromBoolean(true), ltTOP);
    EXPECT_EQ(TIDFfile::TopOrBottomLayerFromBoolean(false), ltBOTTOM);
}

// A whole board built from element lists and placed components, written and read back.
TEST(IdfBuild, BoardFromListsReadsBack)
{
    auto f = std::make_unique<TIDFfile>();
    f->OutputUnits = utMM;
    f->CreateHeader("My Board", utMM);
    TBoardOutlineObjectList outline;
    outline.Add(Line(0, 0, 18, 0));
    // A rectangle with one rounded corner, and a circular cutout as loop 1.
    outline.Add(Arc(18, 0, 20, 2, 18, 2, false));
    outline.Add(Line(20, 2, 20, 10));
    outline.Add(Line(20, 10, 0, 10));
    outline.Add(Line(0, 10, 0, 0));
    outline.Add(Shape(etCircle, 5, 5, 1, 1));
    std::shared_ptr<TSection> s;
    f->AddGeometrySection(s, stBOARD_OUTLINE, "Board", utMM, outline, 1.6, ltTOP, "");
    TBoardOutlineObjectList holes;
    holes.AddHole(2, 2, 0.4, true, htIdfPin);
    // A comment containing a space must come back as the same designator.
    Last(holes)->Comment = "U 3";
    holes.AddHole(18, 8, 1.5, false, htIdfTooling);
    f->CreateSectionFromOutlineList(stDRILLED_HOLES, "Holes", utMM, holes, 0, ltTOP, "");
    TBoardOutlineObjectList keepout;
    keepout.Add(Rectangle(1, 1, 4, 3));
    f->AddOutlineSectionFromOutlineObjectList("Keepout_1", stPLACE_KEEPOUT, ltBOTTOM, keepout, 2.0, utMM);

    TIdfPartPlacementObjectList parts;
    auto u1 = TIdfPartPlacementObject::Create("U1", "SOIC8", "74HC00", 5, 6, 90, true);
    u1->OutlineList->Add(Rectangle(-2, -1, 2, 1));
    u1->Height = 1.2;
    u1->IdfOffset = 0.1;
    // U2's package differs from U1's only in case, so it counts as already met; just one
    // ELECTRICAL section is made.
    auto u2 = TIdfPartPlacementObject::Create("U2", "soic8", "74HC00", 10, 6, 270, false);
    u2->OutlineList->Add(Rectangle(-3, -1, 3, 1));  // a package met again: not written
    auto r1 = TIdfPartPlacementObject::Create("R1", "R0603", "10k", 15, 6, 0, true);
    // Each body of R1 becomes its own ALTIUMBODYELEMENT section.
    auto cylinder = TBoardOutlineObjectList::Create();
    cylinder->Add(Shape(etCylinder, 0, 0, 0.3));
    cylinder->BodyHeight = 2.0;
    cylinder->offset = 0.1;
    cylinder->Colour = 255;
    // CylRx, CylRy and BodyBasePlaneId are written joined as "90.5|0|XY".
    cylinder->CylRx = 90.5;
    cylinder->CylRy = 0;
    cylinder->BodyBasePlaneId = "XY";
    auto plain = TBoardOutlineObjectList::Create();
    plain->Add(Rectangle(-0.8, -0.4, 0.8, 0.4));
    plain->BodyHeight = 0.5;
    r1->Bodies = {cylinder, plain};
    for (const auto& p : {u1, u2, r1}) parts.Add(p);
    f->CreatePlacementSectionFromPartPlacementList(parts, utMM);
    {
        const sys::TDecimalSeparatorGuard comma(',');  // the shape text still takes "."
        f->CreateLibraryFileDataFromPartPlacementList(parts, utMM);
    }
    // Building the library data changes the caller's cylinder record into a circle.
    EXPECT_EQ(cylinder->GetRecord(0)->Element, etCircle);

    // The sections outlive the lists and components they came from.
    parts.Clear();
    u1.reset();
    u2.reset();
    r1.reset();
    cylinder.reset();
    plain.reset();

    sys::TStringList brd, lib;
    // Both saves use the same arguments, so the line lists from the source and from the copy can
    // be compared.
    f->SaveIDFToLists(3, utMM, 4, brd, lib);
    TIDFfile g;
    g.AssignFromIdfFile(*f);
    g.AssignFromIdfFile(g);  // from itself: no change
    const std::size_t count = f->SectionList.size();
    EXPECT_EQ(g.SectionList.size(), count);
    // The copy must still save the same text after its source is freed, so it holds its own
    // sections.
    f.reset();  // the source goes first
    sys::TStringList brd2, lib2;
    g.SaveIDFToLists(3, utMM, 4, brd2, lib2);
    // The two saves may fall in different seconds: their header dates are not compared.
    const auto undated = [](const sys::TStringList& list) {
        static const std::regex date(R"(\d{4}/\d{2}/\d{2}\.\d{2}:\d{2}:\d{2})");
        std::vector<std::string> lines;
        for (const std::string& line : list.Lines()) lines.push_back(std::regex_replace(line, date, "<date>"));
        return lines;
    };
    EXPECT_EQ(undated(brd2), undated(brd));
    EXPECT_EQ(undated(lib2), undated(lib));

    bool ok = false;
    // The text just saved must load with no errors.
    auto back = Load(brd.Text(), lib.Text(), &ok);
    ASSERT_TRUE(ok) << back->ErrorLog.Text();
    EXPECT_TRUE(back->ErrorLog.Empty()) << back->ErrorLog.Text() << brd.Text() << lib.Text();
    EXPECT_EQ(back->IdfBoardName, "My Board");
    const auto board = SectionsOf(*back, stBOARD_OUTLINE);
    ASSERT_EQ(board.size(), 1u);
    // The loaded values are one tenth of the millimetre inputs: thickness 1.6 becomes 0.16, and
    // the arc centre (18,2) becomes (1.8,0.2).
    EXPECT_NEAR(board[0]->Thickness, 0.16, 1e-9);
    // Two loops: the outer outline and the circle.
    EXPECT_EQ(board[0]->NumLoops, 2);
    EXPECT_EQ(board[0]->NumArcs, 1);
    EXPECT_EQ(board[0]->NumCircles(), 1);
    EXPECT_NEAR((*board[0])[2].Xorig, 1.8, 1e-6);
    EXPECT_NEAR((*board[0])[2].Yorig, 0.2, 1e-6);
    const auto hole = SectionsOf(*back, stDRILLED_HOLES);
    ASSERT_EQ(hole.size(), 1u);
    ASSERT_EQ(hole[0]->Count(), 2);
    EXPECT_EQ((*hole[0])[0].Designator(), "U 3");
    EXPECT_EQ((*hole[0])[1].HoleType(), htTOOL);
    EXPECT_EQ((*hole[0])[1].HoleOwner(), otMCAD);
    const auto keep = SectionsOf(*back, stPLACE_KEEPOUT);
    ASSERT_EQ(keep.size(), 1u);
    // The keepout rectangle gives five records.
    EXPECT_EQ(keep[0]->Count(), 5);
    EXPECT_EQ(keep[0]->LayerType, ltBOTTOM);
    const auto placed = SectionsOf(*back, stPLACEMENT);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0]->Count(), 3);
    // The placement keeps each component's own package text, while the ELECTRICAL section uses the
    // first-met "SOIC8".
    EXPECT_EQ((*placed[0])[1].PackageName(), "soic8");
    EXPECT_EQ((*placed[0])[1].Side, ltBOTTOM);
    EXPECT_DOUBLE_EQ((*placed[0])[1].Rotation, 270.0);  // as the component holds it
    // U1's offset 0.1 comes back as 0.01, and its height 1.2 as the section thickness 0.12.
    EXPECT_NEAR((*placed[0])[0].Offset, 0.01, 1e-9);
    const auto elec = SectionsOf(*back, stELECTRICAL);
    ASSERT_EQ(elec.size(), 1u);
    EXPECT_EQ(elec[0]->GeometryName, "SOIC8");
    EXPECT_EQ(elec[0]->PartNumber, "74HC00");
    EXPECT_NEAR(elec[0]->Thickness, 0.12, 1e-9);
    const auto bodies = SectionsOf(*back, stALTIUMBODYELEMENT);
    ASSERT_EQ(bodies.size(), 2u);
    // The cylinder is the first body; the plain body has no cylinder data, and its height 0.5
    // comes back as 0.05.
    EXPECT_EQ(bodies[0]->CylOrSphereData, "90.5|0|XY");
    EXPECT_NEAR(bodies[0]->Thickness, 0.2, 1e-9);
    EXPECT_NEAR(bodies[0]->Offset, 0.01, 1e-9);
    EXPECT_EQ(bodies[0]->BodyColour, 255);
    EXPECT_EQ(bodies[1]->CylOrSphereData, "");
    EXPECT_NEAR(bodies[1]->Thickness, 0.05, 1e-9);
}
