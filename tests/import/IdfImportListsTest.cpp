// Content checks, hole filter and the outline, hole and feature lists, over the
// fixture pair and the real samples.

#include "IdfImportLists.h"
#include "ImportListsTesting.h"
#include "SampleFilesTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace IdfImportLists;
using import_lists_testing::LoadFixture;

namespace {

THoleFilterState Filter(bool ticked, const std::string& size, bool greaterThan)
{
    return THoleFilterState{ticked, size, greaterThan, utMM, utCM};
}

// Radius is stored in centimetres: a diameter of 1.0 mm is 0.1 cm, so the radius is 0.05.
TDataRec Hole(double diameterMm, THoleType type = htPIN, TPlatingStyle plating = psPTH)
{
    TDataRec r;
    r.RecType = rtDRILLED_HOLE;
    r.Radius = diameterMm / 20.0;  // in centimetres
    r.SetHoleType(type);
    r.SetPlatingStyle(plating);
    return r;
}

// Colour callback for the list builders: each known name maps to a distinct number so a test can
// tell which name a list asked for, and any other name gives -1.
int Colour(const std::string& name)
{
    static const std::map<std::string, int> table = {{"COPPER", 11},  {"PCB", 22},     {"OUTLINE", 33},
                                                     {"KEEPOUT", 44}, {"OVERLAY", 55}, {"OTHER", 66}};
    const auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

}  // namespace

TEST(HoleFilter, SizesNearTheFilterValueInBothModes)
{
    struct Case {
        double diameter;
        bool keptGreater, keptLess;
    };
    // Within 1e-5 metre of half the size counts as equal and is kept either way.
    const Case cases[] = {{0.5, true, false}, {0.985, true, true}, {1.0, true, true},  {1.015, true, true},
                          {1.1, false, true}, {0.97, true, false}, {1.03, false, true}};
    for (const Case& c : cases) {
        // SCOPED_TRACE labels both expectations with the diameter being checked.
        SCOPED_TRACE(c.diameter);
        EXPECT_EQ(PlaceHoleTest(Hole(c.diameter), Filter(true, "1.0", true)), c.keptGreater);
        EXPECT_EQ(PlaceHoleTest(Hole(c.diameter), Filter(true, "1.0", false)), c.keptLess);
    }
}

// A filter is inactive when unticked, empty or not a number; a comma decimal such as 1,0 is not
// read as one here. HoleFilterDiameter then reports false and every hole passes, small or large.
TEST(HoleFilter, InactiveFilterKeepsEveryHole)
{
    for (const THoleFilterState& f : {Filter(false, "1.0", true), Filter(true, "", true),
                                      // A size that is no number filters nothing (it is never an error).
                                      Filter(true, "abc", true), Filter(true, "1,0", false)}) {
        SCOPED_TRACE(f.SizeText);
        double d = 0;
        EXPECT_FALSE(HoleFilterDiameter(f, d));
        EXPECT_FALSE(HoleListFilterActive(f, d));
        EXPECT_TRUE(PlaceHoleTest(Hole(5.0), f));
        EXPECT_TRUE(PlaceHoleTest(Hole(0.1), f));
    }
}

// A size of 0 is read as a valid diameter, so greaterThan drops even a 0.3 mm hole while the other
// mode keeps it, yet the hole lists treat 0 as no filter. Any positive size is active for both,
// and 2.54 mm comes back as 0.254 cm.
TEST(HoleFilter, SizeZeroIsActiveForTheChecksButNotForTheHoleLists)
{
    double d = -1;
    EXPECT_TRUE(HoleFilterDiameter(Filter(true, "0", true), d));
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(PlaceHoleTest(Hole(0.3), Filter(true, "0", true)));
    EXPECT_TRUE(PlaceHoleTest(Hole(0.3), Filter(true, "0", false)));
    EXPECT_FALSE(HoleListFilterActive(Filter(true, "0", true), d));
    EXPECT_TRUE(HoleListFilterActive(Filter(true, "2.54", true), d));
    EXPECT_DOUBLE_EQ(d, 0.254);  // millimetres to centimetres
}

// Unfiltered, the fixture's holes give the counts below and all nine boxes are enabled. Counting
// and enabling use different classings: ExactHoleClass needs both a known kind and a known plating
// and gives -1 otherwise, while CountedHoleClass places each of these holes somewhere: a
// non-plated via among vias, a hole of no kind or plating among the non-plated others and an
// unknown kind with PTH among the plated others.
TEST(HoleChecks, CountsAndEnablingByClass)
{
    const auto idf = LoadFixture();
    const TDrilledHoleCheck c = CheckForDrilledHoles(*idf, Filter(false, "", true));
    ASSERT_TRUE(c.HasSection);
    const THoleCounts counts = {1, 1, 4, 1, 3, 1, 1, 2, 2};
    EXPECT_EQ(c.Counts, counts);  // every via counts; a hole of no kind counts as non-plated other
    const THoleFlags enabled = {true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(c.Enabled, enabled);

    // Only a plated via enables the via box, and a hole without plating belongs to no class.
    TDataRec npthVia = Hole(0.3, htVIA, psNPTH);
    EXPECT_EQ(ExactHoleClass(npthVia), -1);
    EXPECT_EQ(CountedHoleClass(npthVia), hcVia);
    TDataRec none = Hole(1.0, htNONE, psNONE);
    EXPECT_EQ(ExactHoleClass(none), -1);
    EXPECT_EQ(CountedHoleClass(none), hcNonPlatedOther);
    EXPECT_EQ(ExactHoleClass(Hole(1.0, htOTHER, psNONE)), -1);
    EXPECT_EQ(CountedHoleClass(Hole(1.0, static_cast<THoleType>(-1), psPTH)), hcPlatedOther);

    // A board with only an outline has no drilled-hole section, and every count is zero.
    const auto bare = LoadFixture(import_lists_testing::BoardOutline());
    const TDrilledHoleCheck b = CheckForDrilledHoles(*bare, Filter(false, "", true));
    EXPECT_FALSE(b.HasSection);
    EXPECT_EQ(b.Counts, THoleCounts{});
}

// With a ticked size, a box is enabled only when some hole of its class passes, and
// FilteredHoleCounts counts the passing holes of the enabled classes.
TEST(HoleChecks, FilterDecidesEnablingAndFilteredCounts)
{
    const auto idf = LoadFixture();
    // ">=" 1.0 mm keeps pins 0.5, 1.0, 1.015, the non-plated pin 0.985 and both vias.
    const THoleFilterState ge = Filter(true, "1.0", true);
    const TDrilledHoleCheck c = CheckForDrilledHoles(*idf, ge);
    const THoleFlags enabled = {false, false, true, true, true, false, false, false, false};
    EXPECT_EQ(c.Enabled, enabled);
    const THoleCounts filtered = FilteredHoleCounts(*idf, c.Enabled, ge);
    EXPECT_EQ(filtered, (THoleCounts{0, 0, 3, 1, 2, 0, 0, 0, 0}));

    // Size 0 with ">=": nothing passes, nothing is enabled and no summary is written.
    const TDrilledHoleCheck zero = CheckForDrilledHoles(*idf, Filter(true, "0", true));
    EXPECT_EQ(zero.Enabled, THoleFlags{});
    TIdfLog log;
    // With no class enabled every filtered count is zero, and AddHoleFilterDataToLog adds nothing,
    // not even the header.
    AddHoleFilterDataToLog(FilteredHoleCounts(*idf, zero.Enabled, Filter(true, "0", true)), log);
    EXPECT_TRUE(log.Empty());
}

// The block is a blank line, the header, one tabbed label and count per class with holes, and a
// closing blank line; classes with zero are left out, and the order is the block's own, Plated
// Mounting before Non Plated Other before Vias.
TEST(HoleChecks, SummaryBlockListsClassesWithHolesInItsOrder)
{
    TIdfLog log;
    THoleCounts counts{};
    counts[hcVia] = 7;
    counts[hcPlatedMtg] = 2;
    counts[hcNonPlatedOther] = 1;
    AddHoleFilterDataToLog(counts, log);
    TSearchStringList expected;
    expected.Add("");
    expected.Add("Hole Filter Summary");
    expected.AddTabbed({"Plated Mounting: ", "2"});
    expected.AddTabbed({"Non Plated Other:", "1"});
    expected.AddTabbed({"Vias:", "7"});
    expected.Add("");
    EXPECT_EQ(log.Text(), expected.Text());
}

TEST(HoleChecks, CountShownIsCountCut)
{
    // The filtered count of each class equals the holes its list holds, for
    // sizes right at the tolerance on either side.
    const std::string holes = ".DRILLED_HOLES\n"
                              "1.0000 1 1 PTH BOARD PIN ECAD\n"
                              "1.0199 2 1 PTH BOARD PIN ECAD\n"  // radius 0.50995: within 1e-5 m
                              "1.0201 3 1 PTH BOARD PIN ECAD\n"  // radius 0.51005: outside
                              "0.9801 4 1 PTH BOARD PIN ECAD\n"
                              "0.9799 5 1 PTH BOARD PIN ECAD\n"
                              "0.4 6 1 NPTH BOARD MTG ECAD\n"
                              ".END_DRILLED_HOLES\n";
    // The hole lines follow the board outline in one fixture. With greater set, 1.0, 1.0199,
    // 0.9801, 0.9799 and the 0.4 mm mounting hole pass, five in all; in the other mode 1.0,
    // 1.0199, 1.0201 and 0.9801 pass, four in all.
    const auto idf = LoadFixture(import_lists_testing::BoardOutline() + holes);
    for (bool greater : {true, false}) {
        SCOPED_TRACE(greater);
        const THoleFilterState f = Filter(true, "1.0", greater);
        const TDrilledHoleCheck c = CheckForDrilledHoles(*idf, f);
        const THoleCounts counted = FilteredHoleCounts(*idf, c.Enabled, f);
        THoleListState state;
        state.Selected = c.Enabled;
        state.Filter = f;
        TOutlineListList lists;
        GetDrilledHoleOutlineLists(*idf, state, lists);
        // Lists exist only for enabled classes, in class order, so index advances only past
        // enabled classes while hc walks all of them.
        int listed = 0, index = 0;
        for (int hc = 0; hc < HoleClassCount; ++hc) {
            if (!c.Enabled[hc]) continue;
            EXPECT_EQ(lists[index]->Count(), counted[hc]) << hc;
            listed += lists[index++]->Count();
        }
        EXPECT_EQ(listed, greater ? 5 : 4);  // ">=" also keeps the small mounting hole
    }
}

// One list is built per selected class, in class order and on the top side, even when the filter
// leaves it empty. Colours follow plating: plated classes use COPPER (11) and non-plated ones PCB
// (22).
TEST(HoleLists, OneListPerSelectedClassWithColourEvenWhenEmpty)
{
    const auto idf = LoadFixture();
    THoleListState state;
    state.Selected = {true, true, false, false, true, false, false, true, true};
    state.Filter = Filter(true, "1.25", true);  // keeps holes up to 1.25 mm
    state.Colour = Colour;
    TOutlineListList lists;
    GetDrilledHoleOutlineLists(*idf, state, lists);
    ASSERT_EQ(lists.size(), 5u);
    const char* names[] = {"PlatedMountingHoles", "NonPlatedMountingHoles", "ViaHoles", "PlatedOtherHoles",
                           "NonPlatedOtherHoles"};
    const int colours[] = {11, 22, 11, 11, 22};
    const int holes[] = {0, 0, 2, 1, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(lists[i]->ListName, names[i]);
        EXPECT_EQ(lists[i]->Colour, colours[i]);
        EXPECT_EQ(lists[i]->Count(), holes[i]);
        EXPECT_TRUE(lists[i]->Top);
    }
    // Size 0 builds the lists unfiltered.
    lists.clear();
    // Size 0 is no filter for the lists, so the plated mounting list now holds its hole and the
    // via list both vias.
    state.Filter = Filter(true, "0", false);
    GetDrilledHoleOutlineLists(*idf, state, lists);
    EXPECT_EQ(lists[0]->Count(), 1);
    EXPECT_EQ(lists[2]->Count(), 2);
}

// Matching ignores case, and a name that fits more than one rule takes the first, so
// TopPadsAndVias is pads; some longer names, such as TopOverlayExtra, fit no rule.
TEST(CopperFeatures, NamesByTheFirstRuleThatFits)
{
    const std::pair<const char*, TCopperFeatureKind> cases[] = {{"TopPads", cfPads},
                                                                {"TopPadsAndVias", cfPads},
                                                                {"vias", cfVias},
                                                                {"BottomTracks", cfTracks},
                                                                {"TOPOVERLAY", cfOverlays},
                                                                {"TopOverlayExtra", cfNone},
                                                                {"BottomOverlayText", cfOverlayText},
                                                                {"bottompolygons", cfPolygons},
                                                                {"Logo", cfNone}};
    for (const auto& [name, kind] : cases) EXPECT_EQ(SpecialOutlineKind(name), kind) << name;

    // The fixture holds a section of every copper kind and at least one of no kind, which sets
    // Unknown.
    const TSpecialOutlines found = CheckForSpecialPcbOutlineSections(*LoadFixture());
    for (bool f : found.Found) EXPECT_TRUE(f);
    EXPECT_TRUE(found.Unknown);
}

// The fixture has two route outlines, one place outline, one route keepout, one via keepout, two
// place keepouts, two place regions and eleven other outlines.
TEST(KeepoutsAndOutlines, CountsSummaryAndEnabling)
{
    const auto idf = LoadFixture();
    const TKeepoutOutlineCheck c = CheckForIdfKeepoutsAndOutlines(*idf);
    EXPECT_EQ(c.Counts, (std::array<int, MiscOutlineKindCount>{2, 1, 1, 1, 2, 2, 11}));
    // The first OTHER_OUTLINE is TopPads: the "Other" box stays disabled.
    EXPECT_EQ(c.Enabled, (std::array<bool, MiscOutlineKindCount>{true, true, true, true, true, true, false}));
    TIdfLog log;
    // One line per kind in this order, each label followed by " : " and its count.
    AddKeepoutAndOutlineCounts(c, log);
    EXPECT_EQ(log.Text(), "Route Outlines : 2\nPlace Outlines : 1\nRoute Keepouts : 1\nVia Keepouts : 1\n"
                          "Place Keepouts : 2\nPlace Regions : 2\nOther Outlines : 11\n");

    // The first OTHER_OUTLINE decides the "Other" box.
    using import_lists_testing::OtherOutline;
    for (const auto& [first, enabled] : {std::pair{"TOPVIAS", true}, std::pair{"Logo", true},
                                         std::pair{"BottomPolygon", false}, std::pair{"TopOverlayExtra", false}}) {
        // Each fixture puts the named section first and TopPads second, so only the first name
        // varies: TOPVIAS and Logo enable the box, BottomPolygon and TopOverlayExtra do not.
        const auto f = LoadFixture(import_lists_testing::BoardOutline() + OtherOutline(first, "TOP") +
                                   OtherOutline("TopPads", "TOP"));
        EXPECT_EQ(CheckForIdfKeepoutsAndOutlines(*f).Enabled[moOther], enabled) << first;
    }
}

// Feature names join the kind word, the geometry name or else the index, and the layer word, each
// followed by an underscore; attribute names join the section keyword, the geometry name and the
// layer word, ending in |index when there is no geometry name. With ltNONE the layer word and its
// underscore drop, the inner layer's word keeps a trailing space, and some kinds give a fixed name
// or none.
TEST(FeatureNames, FeatureAndAttributeNamesByKindLayerAndIndex)
{
    struct Case {
        TSectionType type;
        TLayerType layer;
        const char* name;
        int index;
        const char* feature;
        const char* attribute;
    };
    const Case cases[] = {
        {stROUTE_KEEPOUT, ltTOP, "", 2, "RouteKeepout_2_Top_", "ROUTE_KEEPOUT__Top|2"},
        {stROUTE_KEEPOUT, ltNONE, "", 1, "RouteKeepout_1_", "ROUTE_KEEPOUT_|1"},
        {stOTHER_OUTLINE, ltBOTTOM, "Logo", 3, "OtherOutline_Logo_Bottom_", "OTHER_OUTLINE_Logo_Bottom_"},
        {stPLACE_OUTLINE, ltINNER, "", 1, "PlaceOutline_1_Inner _", "PLACE_OUTLINE__Inner |1"},
        {stPLACE_REGION, ltBOTTOM, "R5", 1, "PlaceRegion_R5_Bottom_", ""},
        {stBOARD_OUTLINE, ltTOP, "B", 1, "BoardOutline", "BOARD_OUTLINE"},
        {stPANEL_OUTLINE, ltTOP, "P", 4, "", "PANEL_OUTLINE__Top|4"},
        {stVIA_KEEPOUT, ltALL, "", 5, "ViaKeepout_5_All_", "VIA_KEEPOUT__All|5"},
        {stPLACE_KEEPOUT, ltBOTH, "", 1, "PlaceKeepout_1_Both_", "PLACE_KEEPOUT__Both|1"},
        {stDRILLED_HOLES, ltTOP, "", 1, "", ""},
    };
    for (const Case& c : cases) {
        TSection s;
        s.SectType = c.type;
        s.LayerType = c.layer;
        s.GeometryName = c.name;
        SCOPED_TRACE(c.feature);
        EXPECT_EQ(BuildIdfSectionFeatureNameWithIndex(s, c.index, TFeatureWords{}), c.feature);
        EXPECT_EQ(BuildGenericIdfSectionAttributeNameWithIndex(s, c.index), c.attribute);
    }
    // TFeatureWords supplies the words, so setting only the route-outline and top-layer words
    // turns the name into RO_1_Oben_.
    TFeatureWords words;
    words.RouteOutlineFeature = "RO";
    words.TopLayer = "Oben";
    TSection s;
    s.SectType = stROUTE_OUTLINE;
    s.LayerType = ltTOP;
    EXPECT_EQ(BuildIdfSectionFeatureNameWithIndex(s, 1, words), "RO_1_Oben_");
}

// Copper kinds become side, kind and Boss, with Overlays giving TopOverlayBoss and ViasAlt giving
// ViasBoss without a side; Overlay and Other are returned unchanged.
TEST(FeatureNames, SpecialAttributeNamesKeepTheirQuirks)
{
    EXPECT_EQ(SpecialAttributeName(true, "Pads"), "TopPadsBoss");
    EXPECT_EQ(SpecialAttributeName(false, "Tracks"), "BottomTracksBoss");
    EXPECT_EQ(SpecialAttributeName(false, "ViasAlt"), "ViasBoss");
    EXPECT_EQ(SpecialAttributeName(true, "OverlayText"), "TopOverlayTextBoss");
    // The overlay feature is named "Overlay", which is not "OVERLAYS": it keeps its own name.
    EXPECT_EQ(SpecialAttributeName(true, "Overlay"), "Overlay");
    EXPECT_EQ(SpecialAttributeName(true, "Overlays"), "TopOverlayBoss");
    EXPECT_EQ(SpecialAttributeName(false, "Other"), "Other");
}

// Lists come in kind order, each index counting within its kind. Heights and sides come from each
// section, regions get no attribute name, sections on All or Both are not extruded in a single
// direction, and colours come from OUTLINE (33) for outlines and regions and KEEPOUT (44) for
// keepouts.
TEST(MiscLists, KeepoutOutlineAndRegionListsInKindOrder)
{
    const auto idf = LoadFixture();
    TMiscListState state;
    state.Selected = {true, true, true, true, true, true, false};
    state.Colour = Colour;
    TOutlineListList lists;
    GetMiscFeatureOutlineLists(*idf, state, lists);
    struct Expect {
        const char* name;
        const char* attribute;
        double height;
        bool top, single;
        int colour;
    };
    const Expect expected[] = {
        {"RouteOutline_1_Top", "ROUTE_OUTLINE__Top|1", 0.0001, true, true, 33},
        {"RouteOutline_2_All", "ROUTE_OUTLINE__All|2", 0.0001, true, false, 33},
        {"PlaceOutline_1_Bottom", "PLACE_OUTLINE__Bottom|1", 0.5, false, true, 33},
        {"RouteKeepout_1_Inner ", "ROUTE_KEEPOUT__Inner |1", 0.0001, true, true, 44},
        {"ViaKeepout_1_Top", "VIA_KEEPOUT__Top|1", 0.0001, true, true, 44},  // no layer field: top
        {"PlaceKeepout_1_Both", "PLACE_KEEPOUT__Both|1", 0.3, true, false, 44},
        {"PlaceKeepout_2_Bottom", "PLACE_KEEPOUT__Bottom|2", 0.2, false, true, 44},
        {"PlaceRegion_R5_Top", "", 0.00001, true, true, 33},
        {"PlaceRegion_R6_Bottom", "", 0.00001, false, true, 33},
    };
    ASSERT_EQ(lists.size(), std::size(expected));
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& l = *lists[i];
        EXPECT_EQ(l.ListName, expected[i].name);
        EXPECT_EQ(l.AttributeName, expected[i].attribute);
        EXPECT_NEAR(l.BodyHeight, expected[i].height, 1e-12);
        EXPECT_EQ(l.Top, expected[i].top);
        EXPECT_EQ(l.ExtrudeSingleDir, expected[i].single);
        EXPECT_EQ(l.Colour, expected[i].colour);
        EXPECT_EQ(l.Count(), 4);
    }

    // Kinds whose box is not ticked add nothing; lists already in the container stay.
    TMiscListState keepoutsOnly;
    keepoutsOnly.Selected[moRouteKeepout] = true;
    // The container is appended to, not cleared, so the earlier nine lists stay ahead of the new
    // one.
    GetMiscFeatureOutlineLists(*idf, keepoutsOnly, lists);
    ASSERT_EQ(lists.size(), std::size(expected) + 1);
    EXPECT_EQ(lists.back()->ListName, "RouteKeepout_1_Inner ");
    EXPECT_EQ(lists.back()->Colour, -1);  // no colour table
}

TEST(PcbFeatureLists, CopperFeaturesWithNamesSidesColoursAndHeights)
{
    const auto idf = LoadFixture();
    TPcbFeatureState state;
    state.Selected = {true, true, true, true, true, true};
    state.WeHaveSpecialOutlines = true;
    state.CopperThicknessText = "0.035";
    state.Colour = Colour;
    TOutlineListList lists;
    GetPcbFeatureOutlineLists(*idf, state, lists);
    struct Expect {
        const char* name;
        const char* attribute;
        bool top;
        int colour;
    };
    const Expect expected[] = {
        {"Pads", "TopPadsBoss", true, 11},
        {"Pads", "BottomPadsBoss", false, 11},
        {"VIAS", "TopViasBoss", true, 11},
        {"VIAS", "BottomViasBoss", false, 11},
        {"Vias", "TopViasBoss", true, 11},
        {"Vias", "BottomViasBoss", false, 11},
        {"Overlay", "Overlay", true, 55},
        {"OverlayText", "BottomOverlayTextBoss", false, 55},
        {"Polygons", "BottomPolygonsBoss", false, 11},
        {"Tracks", "TopTracksBoss", true, 11},
    };
    ASSERT_EQ(lists.size(), std::size(expected));  // TopPadsExtra and Logo give none
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lists[i]->ListName, expected[i].name);
        EXPECT_EQ(lists[i]->AttributeName, expected[i].attribute);
        EXPECT_EQ(lists[i]->Top, expected[i].top);
        EXPECT_EQ(lists[i]->Colour, expected[i].colour);
        EXPECT_NEAR(lists[i]->BodyHeight, 0.0035, 1e-12);  // 0.035 mm in centimetres
        ASSERT_EQ(lists[i]->Count(), 4);                   // loop 0 removed
        for (const auto& e : lists[i]->Items()) EXPECT_NE(e->LoopLabel, 0);
    }
    // The bottom twin of VIAS is a copy, not the same list.
    EXPECT_NE(lists[2], lists[3]);
    // The first items differ too, so the twin's items are copies as well.
    EXPECT_NE(lists[2]->Items()[0], lists[3]->Items()[0]);
    EXPECT_TRUE(idf->ErrorLog.Empty());
}

// Without WeHaveSpecialOutlines no copper list is built even with its box ticked.
TEST(PcbFeatureLists, BoxesFlagAndThicknessDecide)
{
    const auto idf = LoadFixture();
    TPcbFeatureState state;
    state.Selected[cfPolygons] = true;
    state.WeHaveSpecialOutlines = false;
    TOutlineListList lists;
    GetPcbFeatureOutlineLists(*idf, state, lists);
    EXPECT_TRUE(lists.empty());

    // A thickness that is no number gives height 0 and error lines, and the list is still built.
    state.WeHaveSpecialOutlines = true;
    state.CopperThicknessText = "thin";
    GetPcbFeatureOutlineLists(*idf, state, lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->ListName, "Polygons");
    EXPECT_EQ(lists[0]->BodyHeight, 0.0);
    // One error line per OTHER_OUTLINE section.
    int lines = 0;
    for (const std::string& l : idf->ErrorLog.Lines()) lines += l == "Problem reading Copper Thickness";
    // Eleven, matching the fixture's eleven OTHER_OUTLINE sections.
    EXPECT_EQ(lines, 11);

    lists.clear();
    // An empty thickness also gives height 0.
    state.CopperThicknessText = "";
    GetPcbFeatureOutlineLists(*idf, state, lists);
    EXPECT_EQ(lists[0]->BodyHeight, 0.0);
}

// The flag turns these lists on; with it set, only sections whose names fit no copper rule give a
// list, its attribute being the section name with Attribute appended: TopPadsExtra on top, and
// Logo on the bottom, 0.2 high with eight items.
TEST(OtherOutlineLists, OnlySectionsOfNoCopperFeatureName)
{
    const auto idf = LoadFixture();
    TOutlineListList lists;
    GetOtherOutlineLists(*idf, false, lists);
    EXPECT_TRUE(lists.empty());
    GetOtherOutlineLists(*idf, true, lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->ListName, "TopPadsExtra");
    EXPECT_EQ(lists[0]->AttributeName, "TopPadsExtraAttribute");
    EXPECT_TRUE(lists[0]->Top);
    EXPECT_EQ(lists[1]->ListName, "Logo");
    EXPECT_FALSE(lists[1]->Top);
    EXPECT_NEAR(lists[1]->BodyHeight, 0.2, 1e-12);
    EXPECT_EQ(lists[1]->Count(), 8);
}

TEST(RealSamples, HoleCountsAndSectionsOfTheSampleBoards)
{
    namespace fs = std::filesystem;
    const fs::path dir = sample_testing::SamplesDir();
    // Skipped, not failed, when the sample boards are absent.
    if (!fs::exists(dir / "idf-parser" / "board.emn")) GTEST_SKIP() << "sample files not found in " << dir;
    // Loads a board and library pair in centimetres with IgnoreRegionalDecPoint set; a failed load
    // is reported with the error log, but the file is still returned.
    const auto load = [&](const char* board, const char* lib) {
        auto f = std::make_unique<TIDFfile>();
        f->OutputUnits = utCM;
        f->IgnoreRegionalDecPoint = true;
        f->BoardFile = TIDFfile::MakeFilePath((dir / board).string());
        f->LibFile = TIDFfile::MakeFilePath((dir / lib).string());
        EXPECT_TRUE(f->LoadFiles()) << f->ErrorLog.Text();
        return f;
    };
    const auto board = load("idf-parser/board.emn", "idf-parser/library.emp");
    const TDrilledHoleCheck c = CheckForDrilledHoles(*board, Filter(false, "", true));
    EXPECT_EQ(c.Counts, (THoleCounts{2, 4, 76, 0, 8, 0, 1, 0, 0}));
    const TKeepoutOutlineCheck k = CheckForIdfKeepoutsAndOutlines(*board);
    EXPECT_EQ(k.Counts[moRouteOutline], 1);
    EXPECT_EQ(k.Counts[moPlaceOutline], 2);
    EXPECT_EQ(k.Counts[moRouteKeepout], 1);
    EXPECT_EQ(k.Counts[moPlaceKeepout], 2);

    const auto beagle = load("idf-parser/beaglebone.emn", "idf-parser/beaglebone.emp");
    const TDrilledHoleCheck b = CheckForDrilledHoles(*beagle, Filter(false, "", true));
    EXPECT_EQ(b.Counts[hcVia], 827);
    EXPECT_EQ(b.Counts[hcPlatedPin], 131);
    EXPECT_EQ(b.Counts[hcNonPlatedPin], 3);
    THoleListState state;
    state.Selected = b.Enabled;
    state.Filter = Filter(true, "0.5", false);  // "<=": holes of 0.5 mm and more
    const THoleCounts counted = FilteredHoleCounts(*beagle, b.Enabled, state.Filter);
    TOutlineListList lists;
    GetDrilledHoleOutlineLists(*beagle, state, lists);
    // Lists follow the enabled classes in class order, so i advances only on enabled ones.
    std::size_t i = 0;
    for (int hc = 0; hc < HoleClassCount; ++hc)
        if (b.Enabled[hc]) {
            EXPECT_EQ(lists[i++]->Count(), counted[hc]) << hc;
        }
}

// Checks invariants on every sample pair rather than fixed numbers: the counts sum to the holes of
// the first section, enabling matches ExactHoleClass, there is one list per enabled box holding
// what FilteredHoleCounts counts, and each kind before moOther counts as many sections as its
// section type has.
TEST(RealSamples, EveryPairInTheFolderGivesConsistentHoleAndOutlineLists)
{
    sample_testing::ForEachLoadedSamplePair([](TIDFfile& f) {
        // Every hole of the first section is counted once; a box is enabled by a hole of its exact class.
        const TDrilledHoleCheck c = CheckForDrilledHoles(f, Filter(false, "", true));
        const auto holes = f.FirstSection(stDRILLED_HOLES);
        EXPECT_EQ(c.HasSection, holes != nullptr);
        int counted = 0;
        for (int n : c.Counts) counted += n;
        EXPECT_EQ(counted, holes ? holes->Count() : 0);
        THoleFlags exact{};
        if (holes)
            for (const auto& r : holes->Records())
                if (ExactHoleClass(*r) >= 0) exact[ExactHoleClass(*r)] = true;
        EXPECT_EQ(c.Enabled, exact);
        // With every enabled box ticked, one list per box, each holding the holes the filter keeps.
        THoleListState state;
        state.Selected = c.Enabled;
        state.Filter = Filter(false, "", true);
        TOutlineListList lists;
        GetDrilledHoleOutlineLists(f, state, lists);
        const THoleCounts kept = FilteredHoleCounts(f, c.Enabled, state.Filter);
        std::size_t i = 0;
        for (int hc = 0; hc < HoleClassCount; ++hc)
            if (c.Enabled[hc]) {
                ASSERT_LT(i, lists.size());
                EXPECT_EQ(lists[i++]->Count(), kept[hc]) << hc;
            }
        // No lists beyond those of the enabled boxes.
        EXPECT_EQ(i, lists.size());
        // Keepouts and outlines: one count per section of their kind.
        const TKeepoutOutlineCheck k = CheckForIdfKeepoutsAndOutlines(f);
        // Kinds from moOther up are not compared here.
        for (int kind = 0; kind < moOther; ++kind) {
            EXPECT_EQ(k.Counts[kind], f.SectionCount(MiscOutlineSectionType(kind))) << kind;
        }
    });
}
