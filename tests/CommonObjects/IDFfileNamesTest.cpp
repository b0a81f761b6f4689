// The naming tables of the IDF file object: a table of cases per function.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

using namespace idf_testing;

// Section names differ in case by type: some are upper case, others mixed. A type with no name
// gives "". The feature detail joins section and layer with " > ", except that a board outline
// ignores its layer. An ltNONE layer leaves the trailing "> ".
TEST(IdfNames, SectionAndLayerNames)
{
    EXPECT_EQ(TIDFfile::SectionNameFromSectionType(stALTIUMBODYELEMENT), "");
    EXPECT_EQ(TIDFfile::SectionNameFromSectionType(stBOARD_OUTLINE), "BOARD_OUTLINE");
    EXPECT_EQ(TIDFfile::SectionNameFromSectionType(stVIA_KEEPOUT), "Via_Keepout");
    EXPECT_EQ(TIDFfile::SectionNameFromSectionType(stMECHANICAL), "MECHANICAL");
    TSection s;
    s.SectType = stPLACE_REGION;
    EXPECT_EQ(TIDFfile::SectionNameFromType(s), "Place_Region");
    EXPECT_EQ(TIDFfile::LayerNameFromLayerType(ltINNER), "Inner");
    EXPECT_EQ(TIDFfile::LayerNameFromLayerType(ltNONE), "");
    EXPECT_EQ(TIDFfile::FeatureDetailFromSectionAndLayer(stPLACE_KEEPOUT, ltBOTTOM), "Place_Keepout > Bottom");
    EXPECT_EQ(TIDFfile::FeatureDetailFromSectionAndLayer(stBOARD_OUTLINE, ltBOTTOM), "BOARD_OUTLINE");
    EXPECT_EQ(TIDFfile::FeatureDetailFromSectionAndLayer(stOTHER_OUTLINE, ltNONE), "Other_Outline > ");

    struct Case {
        TIdfHoleType hole;
        TPlatingStyle plating;
        const char* detail;
    };
    // The detail is a plating prefix ("Plated", "Non Plated", or nothing for psNONE) run straight
    // into the hole word, then " Hole". For example, a plated pin gives "PlatedPin Hole".
    for (const Case& c : {Case{htIdfPin, psPTH, "PlatedPin Hole"}, Case{htIdfVia, psNPTH, "Non PlatedVia Hole"},
                          Case{htIdfPin, psNONE, "Pin Hole"}, Case{htIdfTooling, psPTH, "PlatedTooling Hole"},
                          Case{htIdfOther, psNPTH, "Non PlatedOther Hole"}, Case{htIdfNONE, psNONE, "None Hole"}})
        EXPECT_EQ(TIDFfile::DrilledHoleFeatureDetail(c.hole, c.plating), c.detail);
}

TEST(IdfNames, SectionKindsFromNames)
{
    struct Case {
        const char* name;
        TSectionType type;
        bool outline;
    };
    // Each name is checked by two functions that disagree by design of the cases.
    // SectionTypeFromName ignores case for "place_region" but gives stNONE for "BOARD_OUTLINE" and
    // "PLACEMENT". IdfOutlineTest is true for "My_Place_Outline_2", which has no section type of
    // its own.
    const Case cases[] = {
        {"place_region", stPLACE_REGION, true},    {"BOARD_OUTLINE", stNONE, false},
        {"Other_Outline", stOTHER_OUTLINE, false}, {"My_Place_Outline_2", stNONE, true},
        {"PLACE_OUTLINE", stPLACE_OUTLINE, true},  {"Via_Keepout", stVIA_KEEPOUT, true},
        {"Route_Outline", stROUTE_OUTLINE, true},  {"PLACEMENT", stNONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TIDFfile::SectionTypeFromName(c.name), c.type);
        EXPECT_EQ(TIDFfile::IdfOutlineTest(c.name), c.outline);
    }
}

TEST(IdfNames, FeatureNamesDecoded)
{
    struct Case {
        const char* feature;
        TSectionType type;
        const char* name;
        TLayerType layer;
    };
    // The "_Sketch" suffix and a leading section prefix are cut from the geometry name. For
    // example, "Other_Outline_Fence_Bottom_Sketch" becomes "Fence_Bottom" on the bottom layer.
    // "Place_Keepout_Top" is not recognised, while "PlaceKeepout_Top" is, and "Via_Keepout_Top"
    // gets no layer.
    const Case cases[] = {
        {"Other_Outline_Fence_Bottom_Sketch", stOTHER_OUTLINE, "Fence_Bottom", ltBOTTOM},
        {"PlaceKeepout_Top", stPLACE_KEEPOUT, "PlaceKeepout_Top", ltTOP},
        {"Place_Keepout_Top", stNONE, "", ltNONE},
        {"PcbOutline_Sketch", stBOARD_OUTLINE, "PcbOutline", ltTOP},
        {"Place_Outline_Wall", stPLACE_OUTLINE, "Place_Outline_Wall", ltALL},  // ALL inside another word
        {"Route_Outline_Inner", stROUTE_OUTLINE, "Route_Outline_Inner", ltINNER},
        {"Via_Keepout_Top", stVIA_KEEPOUT, "Via_Keepout_Top", ltNONE},
        {"RouteKeepout_Both", stROUTE_KEEPOUT, "RouteKeepout_Both", ltBOTH},
        {"Place_Region_Group7", stPLACE_REGION, "Group7", ltTOP},
        {"SKETCH", stNONE, "", ltNONE},                                 // a cut past the name's end leaves nothing
        {"Other_Outline_Zäun_Sketch", stOTHER_OUTLINE, "Zäun", ltTOP},  // cuts count characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        // All three outputs start at values that no case expects. Each case therefore proves that
        // the function writes every output, including the reset to stNONE, "" and ltNONE for
        // unknown names.
        TSectionType type = stHEADER;
        std::string name = "x";
        TLayerType layer = ltBOTH;
        TIDFfile::SectionInfoFromFeatureName(c.feature, type, name, layer);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(layer, c.layer);
    }
}

TEST(IdfNames, SpecialSectionsAndBodyNames)
{
    TSection s;
    s.SectType = stOTHER_OUTLINE;
    s.GeometryName = "TopOverlayText";
    // Both checks need stOTHER_OUTLINE and a special geometry name. The same name under
    // stPLACE_OUTLINE is refused. The name-only check ignores case, as "bottompolygons" shows.
    EXPECT_TRUE(TIDFfile::IsSpecialOtherOutlineSection(s));
    s.SectType = stPLACE_OUTLINE;
    EXPECT_FALSE(TIDFfile::IsSpecialOtherOutlineSection(s));
    EXPECT_TRUE(TIDFfile::IsSpecialOtherOutlineSectionFromName("bottompolygons"));
    EXPECT_FALSE(TIDFfile::IsSpecialOtherOutlineSectionFromName("PADS"));

    struct Case {
        const char* feature;
        bool top;
        const char* name;
    };
    // Recognised short names get a Top or Bottom prefix from the flag, normalised casing and a
    // "Boss" suffix. For example, "pads" with false gives "BottomPadsBoss". Names already carrying
    // a side, and unknown names such as "Fence", come back unchanged.
    const Case cases[] = {
        {"toppads", false, "toppads"},
        {"pads", false, "BottomPadsBoss"},
        {"ViasAlt", false, "ViasBoss"},
        {"vias", true, "TopViasBoss"},
        {"BottomOverlay", true, "BottomOverlay"},
        {"silkscreentext", false, "BottomSilkScreenTextBoss"},
        {"TOPPOLYGONS", true, "TopPolygonsBoss"},
        {"Fence", true, "Fence"},
    };
    for (const Case& c : cases) EXPECT_EQ(TIDFfile::BuildSpecialPcbFeatureAttributeName(c.feature, c.top), c.name);
}

TEST(IdfNames, HoleNames)
{
    sys::TStringList sketches;
    sketches.Add("kept");
    TIDFfile::PopulateDrilledHolesSketchList(sketches);
    // The nine sketch names are appended after the existing marker line, so the count is 10 and
    // index 1 is the first name added.
    ASSERT_EQ(sketches.Count(), 10);
    EXPECT_EQ(sketches[1], "PlatedPinHoles");
    EXPECT_EQ(sketches[5], "ViaHoles");
    EXPECT_EQ(sketches[9], "NonPlatedOtherHoles");

    struct IdCase {
        THoleType hole;
        TPlatingStyle plating;
        const char* id;
    };
    // A plated via gives plain "ViaHoles". psNONE yields "NonePlated", and mounting and tooling
    // holes use "Mounting" and "Tool".
    for (const IdCase& c : {IdCase{htPIN, psNPTH, "NonPlatedPinHoles"}, IdCase{htNONE, psNONE, "NonePlatedNoneHoles"},
                            IdCase{htVIA, psPTH, "ViaHoles"}, IdCase{htVIA, psNPTH, "NonPlatedViaHoles"},
                            IdCase{htMTG, psPTH, "PlatedMountingHoles"}, IdCase{htTOOL, psNONE, "NonePlatedToolHoles"}})
        EXPECT_EQ(TIDFfile::BuildHoleId(c.hole, c.plating), c.id);

    struct AttrCase {
        const char* name;
        THoleType hole;
        TPlatingStyle plating;
    };
    // Each row gives the outputs expected after parsing. Preset outputs of htOTHER and psNONE stay
    // as they were for unknown names.
    const AttrCase attrs[] = {
        {"PthPinHoleCutAttribute", htPIN, psPTH},
        {"NpthMtgCutAttribute", htMTG, psNPTH},
        {"PthToolingHoleCutAttribute", htTOOL, psPTH},
        {"NpthNoneHoleCutAttribute", htNONE, psNPTH},
        {"pthpinholecutattribute", htOTHER, psNONE},  // case matters: unchanged
        {"Unknown", htOTHER, psNONE},
    };
    for (const AttrCase& c : attrs) {
        SCOPED_TRACE(c.name);
        THoleType hole = htOTHER;
        TPlatingStyle plating = psNONE;
        TIDFfile::HoleSectionDataFromAttributeField(c.name, hole, plating);
        EXPECT_EQ(hole, c.hole);
        EXPECT_EQ(plating, c.plating);
    }
}

TEST(IdfNames, AttributeAndGroupNames)
{
    struct Case {
        TSectionType type;
        TLayerType layer;
        const char* name;
        int index;
        const char* attribute;
    };
    // Keepout names are the type, "_", the geometry name, "_", the layer, then "|" and the index.
    // An empty name therefore gives a double underscore, and ltNONE leaves "VIA_KEEPOUT_|0". An
    // other outline has no index. A board outline is its type name alone, and place regions and
    // placements give "".
    const Case cases[] = {
        {stROUTE_KEEPOUT, ltTOP, "", 2, "ROUTE_KEEPOUT__Top|2"},
        {stVIA_KEEPOUT, ltNONE, "", 0, "VIA_KEEPOUT_|0"},
        {stOTHER_OUTLINE, ltINNER, "Fence", 3, "OTHER_OUTLINE_Fence_Inner _"},
        {stBOARD_OUTLINE, ltBOTTOM, "B", 1, "BOARD_OUTLINE"},
        {stPLACE_REGION, ltTOP, "R", 1, ""},
        {stPLACEMENT, ltTOP, "", 1, ""},
    };
    for (const Case& c : cases) {
        TSection s;
        s.SectType = c.type;
        s.LayerType = c.layer;
        s.GeometryName = c.name;
        EXPECT_EQ(TIDFfile::BuildGenericIdfSectionAttributeNameWithIndex(s, c.index), c.attribute);
    }
    // The group name is what remains after a leading "PlaceRegion_" or "Region_" and a trailing
    // "_Top" are cut. A bare name comes back as it is.
    EXPECT_EQ(TIDFfile::PlaceRegionComponentGroupNameFromFeatureName("PlaceRegion_Group7_Top"), "Group7");
    EXPECT_EQ(TIDFfile::PlaceRegionComponentGroupNameFromFeatureName("Region_Group7"), "Group7");
    EXPECT_EQ(TIDFfile::PlaceRegionComponentGroupNameFromFeatureName("Group7"), "Group7");
    // The type is preset to a value the attribute does not name. For this input, decoding leaves
    // it unchanged.
    TSectionType type = stVIA_KEEPOUT;
    TIDFfile::DecodeSectionDataFromAttributeName("ROUTE_KEEPOUT__Top|2", type);
    EXPECT_EQ(type, stVIA_KEEPOUT);
}

TEST(IdfNames, UnitNames)
{
    // Each unit's text, once upper-cased, parses back to the same unit. StrToUnits gives utNONE
    // for unknown or empty text.
    for (TUnitsType u : {utMM, utTHOU, utTNM, utINCH, utMETRE, utCM})
        EXPECT_EQ(TIDFfile::StrToUnits(sys::AsciiUpperCase(TIDFfile::UnitsToStr(u))), u);
    EXPECT_EQ(TIDFfile::UnitsToStr(utNONE), "");
    EXPECT_EQ(TIDFfile::StrToUnits("millimetre"), utNONE);
    EXPECT_EQ(TIDFfile::StrToUnits(""), utNONE);
}

TEST(IdfNames, LibraryFileForABoard)
{
    const auto dir = ScratchFolder();
    WriteText(dir / "a.brd", "x");
    TIDFfile f;
    // The result is the full path of an existing library beside the board, not an extension. It is
    // "" when there is none, when the board has no extension, or when the only sibling's extension
    // is not paired with the board's extension.
    EXPECT_EQ(f.GetLibFileExtension((dir / "a.brd").string()), "");
    WriteText(dir / "a.PRO", "x");
    EXPECT_EQ(f.GetLibFileExtension((dir / "a.brd").string()), (dir / "a.PRO").string());
    WriteText(dir / "a.lib", "x");  // first in map order wins
    EXPECT_EQ(f.GetLibFileExtension((dir / "a.brd").string()), (dir / "a.lib").string());
    WriteText(dir / "b.emn", "x");
    WriteText(dir / "b.lib", "x");  // not a library of .emn
    EXPECT_EQ(f.GetLibFileExtension((dir / "b.emn").string()), "");
    EXPECT_EQ(f.GetLibFileExtension((dir / "noext").string()), "");
}
