// The dialog's checks, filter handlers, selection, placement list and outline
// lists with real widgets, over the fixture pair.

#include "IdfImportLists.h"
#include "ImportDialogTesting.h"
#include "ImportListsTesting.h"

#include "PartXref.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QTimer>

namespace {

// Fixture that shows the import dialog over one board and library pair and counts the hole filter
// summaries the dialog writes to the summary log.
class ImportDialogLists : public import_testing::TImportDialogFixture {
protected:
    // Builds a form, writes the board and library under the name "fixture" and shows the board, so
    // every test starts from the same widget state; the returned form comes from MakeForm.
    TIdfImportFormV4_XE2& ShowFixture()
    {
        auto& f = MakeForm();
        const std::string board = WritePair("fixture", idf_testing::Board3(import_lists_testing::BoardBody()),
                                            idf_testing::Library(import_lists_testing::LibraryBody()));
        Show(board);
        return f;
    }

    // Counts only the lines that equal the heading exactly, so each summary written adds one,
    // whatever its body holds.
    static int Blocks(const TIDFfile& idf)
    {
        int n = 0;
        for (const std::string& l : idf.SummaryLog.Lines()) n += l == "Hole Filter Summary";
        return n;
    }
};

}  // namespace

TEST_F(ImportDialogLists, ShowAdaptsTheOptionsToTheFile)
{
    auto& f = ShowFixture();
    ASSERT_TRUE(f.ImportIDF->ErrorLog.Empty()) << f.ImportIDF->ErrorLog.Text();
    // Expected hint text of each of the nine hole boxes, in the order HoleBoxes gives them.
    const char* hints[] = {"1", "1", "4", "1", "3", "1", "1", "2", "2"};
    const auto boxes = f.HoleBoxes();
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(boxes[i]->Enabled()) << i;
        EXPECT_EQ(boxes[i]->Hint(), hints[i]) << i;
    }
    EXPECT_EQ(f.PlatedPinCount(), 4);
    EXPECT_EQ(f.ViaCount(), 3);
    EXPECT_TRUE(f.CopperGroupBox->Visible());
    EXPECT_TRUE(f.DoPads->Visible());
    EXPECT_TRUE(f.DoPolygons->Visible());
    EXPECT_TRUE(f.WeHaveSpecialOutlines);
    EXPECT_TRUE(f.WeHaveUnknownOtherOutLine);
    EXPECT_FALSE(f.OtherOutlineCB->Enabled());
    EXPECT_TRUE(f.OutlineGroup->Enabled());
    EXPECT_TRUE(f.KeepoutGroup->Enabled());
    EXPECT_EQ(f.ROUTE_OUTLINECount, 2);
    EXPECT_EQ(f.PLACE_REGIONCount, 2);
    EXPECT_GE(f.ImportIDF->SummaryLog.IndexOf("Route Outlines : 2"), 0);
    EXPECT_EQ(f.SelectedDesignatorsCheckListBox->Count(), 10);
    EXPECT_EQ(f.SelectedPackageNamesCheckListBox->Count(), 7);

    // "All" ticks the enabled boxes only; "None" unticks every box.
    f.PlatedMountingCB->SetEnabled(false);
    // The plated mounting box is disabled first, so this shows that All leaves a disabled box
    // unticked while it ticks the enabled via box.
    f.AllHolesCbButton->Click();
    EXPECT_FALSE(f.PlatedMountingCB->Checked());
    EXPECT_TRUE(f.ViaHolesCB->Checked());
    // A disabled box is ticked by hand, so None must also clear boxes that All would skip.
    f.PlatedMountingCB->SetChecked(true);
    f.NoneHolesCbButton->Click();
    for (auto* box : boxes) EXPECT_FALSE(box->Checked());
}

TEST_F(ImportDialogLists, HoleFilterHandlersCountAndClearTheirCounts)
{
    auto& f = ShowFixture();
    f.AllHolesCbButton->Click();
    f.GreaterThanRb->SetChecked(true);
    f.HoleFilterSizeEdit->SetText("1.0");
    // Taken as a baseline because showing the file may already have written summaries.
    const int before = Blocks(*f.ImportIDF);
    // Ticking the filter writes one summary at once. With sizes greater than 1.0 cut, the plated
    // mounting box is disabled and unticked, and the plated pin hint drops from the shown "4" to
    // "3".
    f.HoleFilterCb->SetChecked(true);
    EXPECT_TRUE(f.HoleFilterSizeEdit->Enabled());
    EXPECT_EQ(Blocks(*f.ImportIDF), before + 1);
    EXPECT_FALSE(f.PlatedMountingCB->Enabled());
    EXPECT_FALSE(f.PlatedMountingCB->Checked());
    EXPECT_TRUE(f.PlatedPinCB->Checked());
    EXPECT_EQ(f.PlatedPinCB->Hint(), "3");

    // The host cuts the holes and writes the summary: the counts of the filter in force.
    f.AddHoleFilterDataToLog();
    // Checked after the host's summary call: one more block than after the tick, so the call
    // reports the filter that is in force.
    EXPECT_EQ(Blocks(*f.ImportIDF), before + 2);
    // Unticking the filter disables the size field and gives back the boxes the filter had
    // disabled.
    f.HoleFilterCb->SetChecked(false);
    EXPECT_FALSE(f.HoleFilterSizeEdit->Enabled());
    EXPECT_TRUE(f.NonPlatedMountingCB->Enabled());
    f.AddHoleFilterDataToLog();
    EXPECT_EQ(Blocks(*f.ImportIDF), before + 2);  // an unticked filter reports nothing

    // Each mode keeps its own size text.
    f.HoleFilterCb->SetChecked(true);
    // Under less-than, 2.0 replaces the field text; going back to greater-than restores 1.0, and
    // less-than again restores 2.0.
    f.LessThanRB->SetChecked(true);
    f.HoleFilterSizeEdit->SetText("2.0");
    f.GreaterThanRb->SetChecked(true);
    EXPECT_EQ(f.HoleFilterSizeEdit->Text(), "1.0");
    f.LessThanRB->SetChecked(true);
    EXPECT_EQ(f.HoleFilterSizeEdit->Text(), "2.0");
}

TEST_F(ImportDialogLists, UnreadableFilterSizeIsRefusedAndFiltersNothing)
{
    auto& f = ShowFixture();
    f.HoleFilterCb->SetChecked(true);
    // The message answer is queued before the text is typed, because entering the text raises the
    // validation message.
    services->ExpectMessage("Numbers must be entered in field : Hole Filter", sys::mrOk);
    f.HoleFilterSizeEdit->SetText("abc");
    // The text stays in the field; the checks and lists treat it as no size.
    f.CheckForDrilledHoles();
    for (auto* box : f.HoleBoxes()) EXPECT_TRUE(box->Enabled());
    f.ReportOnFilteredHoles();
    f.PlatedPinCB->SetChecked(true);
    TOutlineListList lists;
    // The plated pin list still holds all four holes, so nothing was filtered.
    f.GetDrilledHoleOutlineLists(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->Count(), 4);
}

TEST_F(ImportDialogLists, ListOperationsReadTheBoxesAndGiveThemBack)
{
    auto& f = ShowFixture();
    f.NoneHolesCbButton->Click();
    TOutlineListList lists;
    // The flags, not the boxes, choose the lists: with all boxes unticked, the third and fifth
    // flags still give the plated pin and via lists, and the boxes are unticked again afterwards.
    f.GetDrilledHoleUpdateOutlineLists(false, false, true, false, true, false, false, false, false, lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->ListName, "PlatedPinHoles");
    EXPECT_EQ(lists[1]->ListName, "ViaHoles");
    EXPECT_FALSE(f.PlatedPinCB->Checked());

    // Suppress box: keepouts and outlines count, place regions do not.
    f.PlaceRegionCB->SetChecked(true);
    // A ticked place region alone leaves Suppress disabled; a route keepout enables it.
    EXPECT_FALSE(f.SuppressPlaceFeatures->Enabled());
    f.RouteKeepoutCB->SetChecked(true);
    EXPECT_TRUE(f.SuppressPlaceFeatures->Enabled());
    f.RouteKeepoutCB->SetChecked(false);

    lists.clear();
    // The first flag adds the route keepout, and the ticked place region box adds both place
    // regions after it.
    f.GetMiscFeatureUpdateOutlineLists(true, false, false, false, false, lists);
    ASSERT_EQ(lists.size(), 3u);  // the route keepout, then both place regions
    EXPECT_EQ(lists[0]->ListName, "RouteKeepout_1_Inner ");
    EXPECT_EQ(lists[1]->ListName, "PlaceRegion_R5_Top");
    // The call gives back the box states and the caption it had changed while it ran.
    EXPECT_FALSE(f.RouteKeepoutCB->Checked());
    EXPECT_EQ(f.Caption(), f.StaticCaption);
    // True for place regions because their box is ticked; false for other outlines, whose box Show
    // left disabled.
    EXPECT_TRUE(f.DoMiscOutlineSectionCheck(stPLACE_REGION));
    EXPECT_FALSE(f.DoMiscOutlineSectionCheck(stOTHER_OUTLINE));

    lists.clear();
    // With only overlays ticked, the feature lists hold one list that carries the overlay
    // attribute and the colour of its prefix.
    f.DoOverlays->SetChecked(true);
    f.CopperThickness->SetText("0.035");
    f.GetPcbFeatureOutlineLists(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->AttributeName, "Overlay");
    EXPECT_EQ(lists[0]->Colour, f.GetPrefixColour("OVERLAY"));
}

TEST_F(ImportDialogLists, SelectionPlacementListAndShowParts)
{
    auto& f = ShowFixture();
    // Selection by designator, so only the designator list counts, and its ticks are the ones set
    // below.
    f.DesignatorRadioButton->SetChecked(true);
    auto* des = f.SelectedDesignatorsCheckListBox;
    // Items read "designator=..."; only U1 and R1 are ticked, which gives the two placements
    // checked below.
    for (int i = 0; i < des->Count(); ++i)
        if (des->Items->Get(i).rfind("U1=", 0) == 0 || des->Items->Get(i).rfind("R1=", 0) == 0)
            des->SetChecked(i, true);
    // Ticks in the hidden package list select nothing.
    f.SelectedPackageNamesCheckListBox->SetChecked(0, true);
    f.AssemblyPathEdit->SetText(folder->Dir("out") + "/");
    f.ShowPartUsageButton->Click();
    ASSERT_EQ(f.PartPlaceList->Count(), 2);
    EXPECT_TRUE(f.WeHaveSelectedDesignator());
    EXPECT_FALSE(f.WeHaveSelectedPart());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.StatusTab);
    EXPECT_TRUE(f.DetailRadioButton->Checked());
    ASSERT_EQ(f.LogMemo->Lines->Count(), 2);
    // The first log line starts with the first placement's designator, " = " and the created parts
    // path.
    EXPECT_EQ(f.LogMemo->Lines->Get(0).rfind(f.PartPlaceList->Items()[0]->Des + " = " + f.CreatedPartsPath, 0), 0u);
    // The lowercase "u1" still matches U1, so the designator lookup ignores case.
    EXPECT_TRUE(f.ThisDesignatorIsSelectedExt("u1"));
    EXPECT_FALSE(f.PartSelectionCheckExt("SOIC8"));
}

TEST_F(ImportDialogLists, EditButtonHandsTheEditorThePackagesAndSearchFolders)
{
    auto& f = ShowFixture();
    // The cross-reference maps package SOIC8 to part file soic8.KR_PRT with configuration Small.
    const std::string xref = folder->Touch("parts.xrf", "SOIC8=soic8.KR_PRT|Small\n");
    const std::string lib = folder->Dir("lib");
    f.LibSearchPathCombobox->Items->Clear();
    f.LibSearchPathCombobox->Items->Add(lib);
    f.UseLibParts->SetChecked(true);
    f.UseXrefCheckbox->SetChecked(true);
    f.XrefEdit->SetText(xref);
    f.AssemblyPathEdit->SetText(folder->Dir("out") + "/");
    f.AssignFileNames();

    // The editor runs twice, first cancelled and then accepted; the checks after the loop depend
    // on the OK run.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        bool seen = false;
        // The click handler blocks in the modal editor, so this zero-delay timer runs inside its
        // event loop to inspect it and close it.
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<TPartXrefForm*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            seen = true;
            EXPECT_EQ(editor->Caption().rfind("IDF Package to Part Cross Reference", 0), 0u) << editor->Caption();
            EXPECT_EQ(editor->FootprintHeading, "IDF Package");
            EXPECT_EQ(editor->ThreeDPartHeading, "Part File");
            EXPECT_EQ(editor->PartXrefExt, ".xrf");
            EXPECT_EQ(editor->PartXrefLibFilename, xref);
            EXPECT_EQ(editor->PartDirList.Text(), lib + "\n");
            EXPECT_EQ(editor->FootprintHolder.Count(), 7);
            EXPECT_EQ(editor->Reg, f.Reg);
            (ok ? editor->OKButton : editor->CancelButton)->Click();
        });
        // The handler is called directly with the button as its sender.
        f.EditXrefButtonClick(f.EditXrefButton);
        EXPECT_TRUE(seen);
    }
    // After OK the placement list follows the cross-reference file.
    EXPECT_EQ(f.XrefEdit->Text(), xref);
    // After OK there are ten placements, one for each designator, and the first one takes its part
    // name and configuration from the cross-reference line.
    ASSERT_EQ(f.PartPlaceList->Count(), 10);
    EXPECT_EQ(f.PartPlaceList->Items()[0]->PartName, "soic8");
    EXPECT_EQ(f.PartPlaceList->Items()[0]->PartConfig, "Small");
}

// Listing the parts (Show Parts, the cross-reference editor's OK) makes no
// folder and logs no folder error, also where the assembly folder is not
// made yet or the field is empty (a name in the working folder); Create
// Assembly makes the auto parts' folder.
TEST_F(ImportDialogLists, ListingThePartsMakesNoFolderCreateAssemblyDoes)
{
    namespace fs = std::filesystem;
    // Moves the process into a scratch working folder for the test. Because members are set up
    // before the constructor body runs, `previous` records the old folder first, and the
    // destructor goes back to it.
    struct TInFolder {
        explicit TInFolder(const std::string& dir) { fs::current_path(dir); }
        ~TInFolder() { fs::current_path(previous); }
        const fs::path previous = fs::current_path();
    } working(folder->Dir("working"));
    struct TCase {
        const char* Name;
        std::string Field;
    };
    // The empty field resolves names in the working folder; the other case names a folder that
    // does not exist yet.
    for (const TCase& c : {TCase{"empty field", ""}, TCase{"folder not made yet", folder->Path("assy/new") + "/"}}) {
        SCOPED_TRACE(c.Name);
        auto& f = ShowFixture();
        const std::string xref = folder->Touch("parts.xrf", "SOIC8=soic8.KR_PRT\n");
        f.UseLibParts->SetChecked(true);
        f.UseXrefCheckbox->SetChecked(true);
        f.XrefEdit->SetText(xref);
        f.AssemblyPathEdit->SetText(c.Field);
        f.ShowPartUsageButton->Click();
        ASSERT_TRUE(f.WeHaveAutoParts);
        // Closes the editor with OK if it opens; this test asserts nothing inside it.
        QTimer::singleShot(0, [] {
            if (auto* editor = dynamic_cast<TPartXrefForm*>(QApplication::activeModalWidget()))
                editor->OKButton->Click();
        });
        f.EditXrefButton->Click();
        // The auto parts folder is the field followed by the board name "fixture" and "AutoParts".
        const std::string autoParts = c.Field + "fixtureAutoParts";
        EXPECT_FALSE(fs::exists(autoParts)) << autoParts;
        // The working folder stays empty, so listing with an empty field writes nothing next to
        // the process either.
        EXPECT_TRUE(fs::is_empty(fs::current_path()));
        for (const std::string& line : f.ImportIDF->ErrorLog.Lines())
            EXPECT_EQ(line.find("Failed to create directory"), std::string::npos) << line;
        // Import with an empty field is not run; only the not-yet-made folder case goes on to
        // Create Assembly.
        if (c.Field.empty()) continue;
        // Answering Yes to the create prompt lets Import make the folder, which then holds the
        // auto parts folder.
        services->ExpectMessage("The folder " + c.Field + " does not exist. Create it?", sys::mrYes);
        f.ImportButton->Click();
        EXPECT_TRUE(fs::is_directory(autoParts));
        for (const std::string& line : f.ImportIDF->ErrorLog.Lines())
            EXPECT_EQ(line.find("Failed to create directory"), std::string::npos) << line;
    }
}
