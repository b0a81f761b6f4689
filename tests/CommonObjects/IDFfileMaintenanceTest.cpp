// The sample pair for a new board, and the maintenance operations of the IDF
// file object.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "ScriptedServices.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <map>

using namespace idf_testing;

namespace {

// Guard object that pins the clock for its own lifetime. The constructor installs a now-provider
// that returns one fixed moment. The destructor passes an empty provider to give the default back.
// Keep it alive across every call that stamps or reads the time: the sample builder writes that
// moment into its header lines, and the summary compares its first line against sys::Now().
class TPinnedClock {
public:
    TPinnedClock()
    {
        // This fixed moment is the stamp that the expected header lines below hold in
        // year/month/day.hour:minute:second form.
        sys::SetNowProvider([] { return sys::EncodeDateTime(2026, 3, 5, 7, 4, 9); });
    }
    ~TPinnedClock() { sys::SetNowProvider({}); }
};

// Builds the new-board sample into a board list that already holds one marker line, then checks
// that the builder appended after it rather than clearing the list. It drops the marker, copies
// the board lines to brdOut when one is given (it may be null), and parses both lists through
// LoadFromLists.
std::unique_ptr<TIDFfile> LoadSample(const std::string& name, sys::TStringList* brdOut = nullptr)
{
    sys::TStringList brd, lib;
    brd.Add("kept");  // the sample is appended
    TIDFfile::CreateIDFDataForNewECAD(brd, lib, name);
    EXPECT_EQ(brd[0], "kept");
    // Removing the marker first means the loader and brdOut both get a list that starts at the
    // sample's own first line.
    brd.Delete(0);
    if (brdOut) brdOut->Assign(brd);
    return LoadFromLists(brd, lib);
}

}  // namespace

TEST(IdfSample, PairForANewBoardReadsBack)
{
    TPinnedClock clock;
    sys::TStringList brd;
    auto f = LoadSample("My Board", &brd);
    // Only the first eight board lines are pinned literally. They are the header, with its pinned
    // stamp and quoted name, and the first points of the board outline.
    EXPECT_EQ(std::vector<std::string>(brd.Lines().begin(), brd.Lines().begin() + 8),
              (std::vector<std::string>{".HEADER", "BOARD_FILE 3.0 Brennic 2026/03/05.07:04:09 1", "\"My Board\" MM",
                                        ".END_HEADER", ".BOARD_OUTLINE ECAD", "1.00", "0 99.00 100.00 0.00",
                                        "0 1.00 100.00 0.00"}));
    EXPECT_TRUE(f->ErrorLog.Empty()) << f->ErrorLog.Text();
    EXPECT_TRUE(f->WarningLog.Empty()) << f->WarningLog.Text();
    EXPECT_EQ(f->IdfBoardName, "My Board");
    // Counting by type pins how many sections of each kind exist without pinning their order, for
    // example three place outlines and two electrical sections.
    std::map<TSectionType, int> kinds;
    for (const auto& s : f->SectionList) ++kinds[s->SectType];
    EXPECT_EQ(kinds, (std::map<TSectionType, int>{{stHEADER, 1},
                                                  {stBOARD_OUTLINE, 1},
                                                  {stDRILLED_HOLES, 1},
                                                  {stROUTE_OUTLINE, 1},
                                                  {stPLACE_OUTLINE, 3},
                                                  {stROUTE_KEEPOUT, 2},
                                                  {stVIA_KEEPOUT, 1},
                                                  {stPLACE_KEEPOUT, 2},
                                                  {stPLACEMENT, 1},
                                                  {stELECTRICAL, 2}}));
    EXPECT_EQ(f->LibFileVersion, 3);
    // SectionsOf yields the sections of one type in list order. Index 0 is safe here because the
    // count above shows exactly one board outline.
    const auto board = SectionsOf(*f, stBOARD_OUTLINE)[0];
    EXPECT_EQ(board->OwnerType, otECAD);
    EXPECT_EQ(board->NumArcs, 4);
    ASSERT_EQ(board->Count(), 9);
    EXPECT_NEAR((*board)[2].Xorig, 0.1, 1e-9);  // corners of radius 1 mm
    EXPECT_NEAR((*board)[2].Yorig, 9.9, 1e-9);
    EXPECT_NEAR((*board)[8].Xorig, 9.9, 1e-9);
    EXPECT_NEAR((*board)[8].Yorig, 9.9, 1e-9);
    const auto route = SectionsOf(*f, stROUTE_OUTLINE)[0];
    EXPECT_EQ((*route)[2].Direction, -1);
    EXPECT_NEAR((*route)[2].Xorig, 8.154, 1e-9);
    EXPECT_NEAR((*route)[2].Yorig, 8.442, 1e-9);
    const auto holes = SectionsOf(*f, stDRILLED_HOLES)[0];
    struct Hole {
        TPlatingStyle plating;
        THoleType type;
        TOwnerType owner;
    };
    const Hole expected[] = {{psPTH, htTOOL, otMCAD},  {psNPTH, htTOOL, otMCAD}, {psPTH, htMTG, otMCAD},
                             {psNPTH, htPIN, otECAD},  {psPTH, htVIA, otECAD},   {psPTH, htOTHER, otMCAD},
                             {psNPTH, htOTHER, otMCAD}};
    // ASSERT rather than EXPECT, because the loop below indexes holes 0 to 6 and must not run past
    // a shorter list.
    ASSERT_EQ(holes->Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ((*holes)[i].PlatingStyle(), expected[i].plating) << i;
        EXPECT_EQ((*holes)[i].HoleType(), expected[i].type) << i;
        EXPECT_EQ((*holes)[i].HoleOwner(), expected[i].owner) << i;
        EXPECT_EQ((*holes)[i].AssocPart(), apBOARD) << i;
        // Holes sit one unit apart along X, so X is 1 + i; for example, i = 3 (the pin hole) is at
        // 4.0.
        EXPECT_NEAR((*holes)[i].X, 1.0 + i, 1e-9) << i;
        EXPECT_NEAR((*holes)[i].Radius, 0.05, 1e-9) << i;
    }
    const auto placed = SectionsOf(*f, stPLACEMENT)[0];
    ASSERT_EQ(placed->Count(), 2);
    EXPECT_EQ((*placed)[1].PackageName(), "Template2");
    EXPECT_EQ((*placed)[1].Side, ltBOTTOM);
    // The rotation reads back as 360 and is not folded to 0.
    EXPECT_DOUBLE_EQ((*placed)[1].Rotation, 360.0);
    const auto elec = SectionsOf(*f, stELECTRICAL);
    EXPECT_NEAR(elec[0]->Thickness, 0.1, 1e-9);
    EXPECT_NEAR(elec[1]->Thickness, 0.2, 1e-9);
    EXPECT_EQ(elec[1]->GeometryName, "Template2");
}

// With an empty name, the builder raises one message with the unassigned-header text, which the
// script answers OK, and still writes the pair. The library gets two header blocks: the first
// carries the pinned stamp, and the second carries a fixed stamp of its own.
TEST(IdfSample, LibraryHeadersAndAnEmptyName)
{
    TPinnedClock clock;
    auto services = sys::TScriptedServices::Create()->Install();
    services->ExpectMessage("Board File Header String Unassigned", sys::mrOk);
    sys::TStringList brd, lib;
    TIDFfile::CreateIDFDataForNewECAD(brd, lib, "");
    EXPECT_EQ(brd[2], "\"\" MM");  // built all the same
    EXPECT_EQ(std::vector<std::string>(lib.Lines().begin(), lib.Lines().begin() + 8),
              (std::vector<std::string>{".HEADER", "LIBRARY_FILE 3.0 Brennic 2026/03/05.07:04:09 1", ".END_HEADER",
                                        ".HEADER", "LIBRARY_FILE 3.0 \"Brennic IDF\" 2008/09/24.21:05:06 1",
                                        ".END_HEADER", ".ELECTRICAL", "Template1 PartNum1 MM 1.00"}));
    // No failures and nothing pending mean the one scripted message was shown and no other dialog
    // appeared. ResetServices follows so that the installed script does not outlive this test.
    EXPECT_TRUE(services->Failures().empty());
    EXPECT_EQ(services->Pending(), 0u);
    sys::ResetServices();
}

TEST(IdfMaintenance, SummaryLines)
{
    TPinnedClock clock;
    auto f = LoadSample("Demo");
    f->CreateIdfSummary();
    // The summary has one line per pair: a label, a tab, then the value. A pair with an empty
    // value means the line ends at its tab.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"IDF Import Log ", sys::DateTimeToStr(sys::Now())},
        {"Board File:    ", ""},
        {"Lib File:      ", ""},
        {"Board Name:    ", "Demo"},
        {"Board Units:   ", "MM"},
        {"Board IDF Ver:", "3.0"},
        {"Board Source:  ", "Brennic"},
        {"Board Created: ", "2026/03/05.07:04:09"},
        {"Board Release: ", "1"},
        {"Parts:         ", "2"},
        {"Drilled Holes  ", "7"},
        {"Lib Name:   ", "Brennic IDF"},
        {"Lib IDF Ver:  ", "3.0"},
        {"Lib Created:  ", "2008/09/24.21:05:06"},
        {"Lib Release:  ", "1"},
        {"Elec Parts   ", "2"},
        {"Mech Parts   ", "0"},
        {"Decimal Separator:  ", "Dot - Regional Setting Ignored"},
    };
    ASSERT_EQ(f->SummaryLog.Count(), 18);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = f->SummaryLog[static_cast<int>(i)];
        SCOPED_TRACE(line);
        // rfind from position 0 can only match at the start, so this is a starts-with test on the
        // label.
        EXPECT_EQ(line.rfind(expected[i].first, 0), 0u);
        EXPECT_TRUE(sys::EndsText("\t" + expected[i].second, line) ||
                    (expected[i].second.empty() && line.back() == '\t'));
    }
    // Comparing the whole line with one built by AddTabbed pins the exact label-tab-value layout,
    // beyond the prefix and suffix checks above.
    TSearchStringList reference;
    reference.AddTabbed({"Drilled Holes  ", "7"});
    EXPECT_EQ(f->SummaryLog[10], reference[0]);
    // A nonzero body count adds one line, giving 19, at index 17. The decimal-separator line
    // therefore moves to the last place.
    f->AltiumBodyCount = 1;
    f->CreateIdfSummary();
    ASSERT_EQ(f->SummaryLog.Count(), 19);
    EXPECT_EQ(f->SummaryLog[17].rfind("Altium Body Parts   ", 0), 0u);
}

TEST(IdfMaintenance, SectionsLogsAndPaths)
{
    auto f = LoadSample("Demo");
    std::vector<TSectionType> before;
    for (const auto& s : f->SectionList)
        if (s->SectType != stPLACE_KEEPOUT) before.push_back(s->SectType);
    // All place keepouts go, and the remaining sections keep their relative order, which is
    // exactly the list captured above without them.
    f->DeleteSectionByType(stPLACE_KEEPOUT);
    std::vector<TSectionType> after;
    for (const auto& s : f->SectionList) after.push_back(s->SectType);
    EXPECT_EQ(after, before);

    // One weak and one shared reference show ownership. After clearing, section 1, held only by
    // the list, is destroyed. Section 2 survives with this test's pointer as its only owner, so
    // the object kept no other reference to it.
    std::weak_ptr<TSection> alone = f->SectionList[1];
    std::shared_ptr<TSection> shared = f->SectionList[2];
    f->ClearAllSections();
    EXPECT_TRUE(f->SectionList.empty());
    EXPECT_TRUE(alone.expired());
    EXPECT_EQ(shared.use_count(), 1);

    // The status log must hold something first, or the emptiness checked after ClearAllLogs would
    // prove nothing.
    ASSERT_FALSE(f->StatusLog.Empty());
    f->ClearAllLogs();
    for (const TIdfLog* log : {&f->SummaryLog, &f->VerifyLog, &f->ErrorLog, &f->WarningLog}) EXPECT_TRUE(log->Empty());
    EXPECT_TRUE(f->StatusLog.Empty());

    f->BoardFile = TIDFfile::MakeFilePath("/a/b.emn");
    // Empty arguments leave their fields unchanged, so only Directory is replaced. Path is not
    // rebuilt from the new directory and still names /a/.
    f->SetBoardFileFields("", "/new/", "", "");
    EXPECT_EQ(f->BoardFile.Path, "/a/b.emn");
    EXPECT_EQ(f->BoardFile.Directory, "/new/");
    EXPECT_EQ(f->BoardFile.FileName, "b");
    f->SetLibraryFileFields("/x/y.emp", "/x/", "y", ".emp");
    EXPECT_EQ(f->LibFile.Path, "/x/y.emp");
    EXPECT_EQ(f->LibFile.Extension, ".emp");
}

TEST(IdfMaintenance, ReadBackCheck)
{
    auto f = LoadSample("Demo");
    // The data is accepted with 3 or 2 as the first argument, and with MM or THOU as the units.
    // INCH is refused with one warning naming the units, while the error log stays empty.
    EXPECT_TRUE(f->ValidateIdfData(3, 3, utMM)) << f->ErrorLog.Text() << f->WarningLog.Text();
    EXPECT_TRUE(f->ValidateIdfData(2, 3, utTHOU)) << f->ErrorLog.Text() << f->WarningLog.Text();
    EXPECT_TRUE(f->WarningLog.Empty());
    EXPECT_FALSE(f->ValidateIdfData(3, 3, utINCH));
    EXPECT_TRUE(sys::ContainsText(f->WarningLog.Text(),
                                  "The units defined in the Board File Header section are incorrect : INCH"));
    EXPECT_TRUE(f->ErrorLog.Empty()) << f->ErrorLog.Text();
}

TEST(IdfMaintenance, Displays)
{
    auto services = sys::TScriptedServices::Create()->Install();
    auto f = LoadSample("Demo");
    // Each Show call is expected to raise one message whose text contains the scripted fragment.
    // That message gets the scripted answer, and answering Yes to the board display puts its text
    // on the clipboard.
    services->ExpectMessage(".BOARD_OUTLINE ECAD", sys::mrYes);
    f->ShowBoardFile();
    EXPECT_TRUE(sys::ContainsText(services->ClipboardText, "Demo THOU"));
    EXPECT_EQ(f->BoardStrings[0], ".HEADER");
    services->ExpectMessage(".ELECTRICAL", sys::mrNo);
    f->ShowLibraryFile();
    // Loading leaves the display lists in THOU. The 1 mm part height appears as 39.370, since 1 mm
    // is about 39.37 thou.
    EXPECT_EQ(f->LibStrings[4], "Template1 PartNum1 THOU 39.370");
    services->ExpectMessage("Tmp1 | Template1 | PartNum1", sys::mrNo);
    f->ShowPlacementSection();
    // Seen().back() is the last message shown, the placement list, whose second row names the
    // second part.
    EXPECT_TRUE(sys::ContainsText(services->Seen().back().Text, "Tmp2 | Template2 | PartNum2"));
    // LoadLists rebuilds both display lists in the given units, replacing the THOU text with MM
    // values.
    f->LoadLists(utMM);
    EXPECT_EQ(f->BoardStrings[2], "Demo MM");
    EXPECT_EQ(f->LibStrings[4], "Template1 PartNum1 MM 1.000");
    EXPECT_TRUE(services->Failures().empty()) << services->Failures().front();
    EXPECT_EQ(services->Pending(), 0u);
    sys::ResetServices();
}
