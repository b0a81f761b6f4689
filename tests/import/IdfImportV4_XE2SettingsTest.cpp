// The import dialog's settings (read at show, written by a preparation), the
// click handlers that run while they are read, unit changes, number fields,
// the height grid and the colour table.

#include "ImportDialogTesting.h"

#include "Paths.h"

using import_testing::SmallBoard;
using import_testing::SmallLibrary;

namespace {

// Fixture shared by the settings tests. Its helpers build on MakeForm and Show from the base
// fixture, so a test gets a dialog that has already run its show sequence and read the stored
// settings.
class ImportDialogSettings : public import_testing::TImportDialogFixture {
protected:
    // Creates a form, writes a board and library pair named "demo" and runs the show sequence on
    // it, so the stored settings are read before the form is returned. Pass other file contents to
    // change the packages or sections that are loaded.
    TIdfImportFormV4_XE2& Shown(const std::string& board = SmallBoard(), const std::string& library = SmallLibrary())
    {
        auto& f = MakeForm();
        Show(WritePair("demo", board, library));
        return f;
    }
    // A successful preparation (which writes the settings).
    void Prepare(TIdfImportFormV4_XE2& f)
    {
        // The folder comes from folder->Dir, and the Create Assembly checks accept it without
        // asking to create it, so no message has to be scripted here.
        f.AssemblyPathEdit->SetText(folder->Dir("assy") + "/");
        // Clicking Create Assembly runs the preparation. Only a successful one writes the
        // settings, so a test that inspects the registry afterwards must call this first.
        f.ImportButton->Click();
        ASSERT_TRUE(f.OkToContinue());
    }
    std::vector<std::string> ColourNames(TIdfImportFormV4_XE2& f)
    {
        std::vector<std::string> names;
        // Reads column 0 of every colour grid row from top to bottom, which is the order in which
        // the dialog listed the entries.
        for (int row = 0; row < f.ColourGrid->RowCount(); ++row) names.push_back(f.ColourGrid->Cell(0, row));
        return names;
    }
};

TEST_F(ImportDialogSettings, FirstUseShowsTheDefaults)
{
    auto& f = Shown();
    // With an empty registry, every value checked below is the dialog's built-in default.
    EXPECT_EQ(f.Left(), 250);
    EXPECT_EQ(f.Top(), 200);
    EXPECT_EQ(f.HeightUnitsCombo->Text(), "Millimeter");
    EXPECT_EQ(f.DefaultHeightEdit->Text(), "10.000");
    EXPECT_EQ(f.CopperThickness->Text(), "0.01");
    EXPECT_TRUE(f.SearchSubDirs->Checked());
    EXPECT_TRUE(f.IgnoreRegionalDecPoint->Checked());
    EXPECT_TRUE(f.PackageNameRadioButton->Checked());
    EXPECT_FALSE(f.DesignatorRadioButton->Checked());
    EXPECT_EQ(f.TopAndBottomLayer, "Both");
    EXPECT_EQ(f.PartOutlineFeature, "PcbPartOutline");
    EXPECT_EQ(f.NonePlated, "NonPlated");
    EXPECT_EQ(f.SketchTitle->Text(), "Sketch");
    // PCB, the letters that begin a designator of the board (C1, R1), then the named entries.
    EXPECT_EQ(ColourNames(f),
              (std::vector<std::string>{"PCB", "C", "R", "OTHER", "COPPER", "OVERLAY", "OUTLINE", "KEEPOUT"}));
    // The lookup ignores case, so "pcb" finds the PCB row.
    EXPECT_EQ(f.GetPrefixColour("pcb"), 0x3AC556);
    EXPECT_EQ(f.GetPrefixColour("KEEPOUT"), 0xF0CAA6);  // stored as "clSKYBLUE"
    // J is not among the grid rows listed above, yet it still gets a colour; only a name the
    // lookup cannot place at all gives -1.
    EXPECT_EQ(f.GetPrefixColour("J"), 0xFF8000);
    EXPECT_EQ(f.GetPrefixColour("NOSUCH"), -1);
    // The check runs after a full show, so reading the settings alone must leave no settings file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(folder->Path("settings.reg")));  // reading writes nothing
}

TEST_F(ImportDialogSettings, APreparationWritesWhatTheNextShowReads)
{
    // Values stored before the show are the ones GetRegSettings reads.
    reg->SetStringInRegistry("TopAndBottomLayer", "BothSides");
    // The leading bar produces an empty first entry, which the read is expected to drop.
    reg->SetStringInRegistry("ImportColourStrings", "|PCB=clRed|A=clBlue");
    auto& f = Shown();
    EXPECT_EQ(f.TopAndBottomLayer, "BothSides");
    EXPECT_EQ(f.ColourHoldingList().Count(), 2);  // the empty first entry is dropped
    f.UseLibParts->SetChecked(true);
    f.DesignatorRadioButton->SetChecked(true);
    f.HeightUnitsCombo->SetItemIndex(2);
    // The change handler is called directly so that index 2 (thou) is applied as a user's pick
    // would apply it.
    f.HeightUnitsComboChange(f.HeightUnitsCombo);
    f.PlaceRegionCB->SetChecked(true);
    f.SketchTitle->SetText("Skizze");
    f.SetLeft(123);
    Prepare(f);
    // The sketch name is the fixed prefix joined to the edited title: "BoardOutline" + "Skizze".
    EXPECT_EQ(f.BoardOutlineSketchName, "BoardOutlineSkizze");
    // The colour list is written back without the empty first entry it was read with.
    EXPECT_EQ(reg->GetStringFromRegistry("ImportColourStrings"), "PCB=clRed|A=clBlue");
    EXPECT_EQ(reg->GetStringFromRegistry("TopAndBottomLayer"), "BothSides");

    // A second form plays the part of the next use; its show reads what Prepare wrote.
    auto& g = MakeForm();
    Show(WritePair("demo", SmallBoard(), SmallLibrary()));
    EXPECT_EQ(g.Left(), 123);
    EXPECT_EQ(g.TopAndBottomLayer, "BothSides");
    EXPECT_EQ(g.SketchStr, "Skizze");
    EXPECT_TRUE(g.UseLibParts->Checked());
    EXPECT_TRUE(g.DesignatorRadioButton->Checked());
    EXPECT_EQ(g.HeightUnitsCombo->ItemIndex(), 2);
    EXPECT_EQ(g.FormUnits, utTHOU);
    EXPECT_EQ(g.BoardThicknessUnitsLabel->Caption(), "thou");
    // The 10 mm default height read back in thou is 10 / 25.4 × 1000 = 393.70…, shown with two
    // decimals, the thou precision.
    EXPECT_EQ(g.DefaultHeightEdit->Text(), "393.70");
    // The stored library search path is the folder part of the stored board path.
    EXPECT_EQ(reg->GetStringFromRegistry("ImportLibSearchPath"), sys::ExtractFilePath(g.BoardFilePathEdit->Text()));
    EXPECT_EQ(reg->GetStringFromRegistry("ImportBoardFilePath"), g.BoardFilePathEdit->Text());
}

TEST_F(ImportDialogSettings, ClickHandlersRunWhileTheValuesAreRead)
{
    reg->SetStringInRegistry("ImportBoardFilePath", "/data/boards/b1.emn");
    reg->SetStringInRegistry("ImportAssemblyPath", "/data/assy/");
    reg->SetBooleanInRegistry("AssemblyPathFromIdfFiles", true);
    reg->SetBooleanInRegistry("ShowAllDesignators", true);
    reg->SetBooleanInRegistry("UseLibParts", true);
    reg->SetBooleanInRegistry("UsePartXref", true);
    auto& f = MakeForm();
    // GetRegSettings runs on a form with no show and no board, so the click handlers it triggers
    // see only the stored values.
    f.GetRegSettings();
    // The assembly box's handler filled and locked the field from the stored board path.
    EXPECT_EQ(f.AssemblyPathEdit->Text(), "/data/boards/");
    EXPECT_FALSE(f.AssemblyPathEdit->Enabled());
    EXPECT_FALSE(f.AssemblyPathButton->Enabled());
    // "Show All Designators" listed the whole default table with no board loaded.
    EXPECT_EQ(f.ColourGrid->RowCount(), 32);
    // Unticking gives the stored path back.
    f.AssemblyDirCb->SetChecked(false);
    // Unticking restores the stored assembly path, not the board's folder.
    EXPECT_EQ(f.AssemblyPathEdit->Text(), "/data/assy/");
    EXPECT_TRUE(f.AssemblyPathEdit->Enabled());
}

TEST_F(ImportDialogSettings, AStoredUnitIndexOutsideTheTableReadsAsMillimetres)
{
    // 3 is one past the last unit index (0 mm, 1 inch, 2 thou); -5 and 99 cover both ends of the
    // range.
    for (int stored : {3, -5, 99}) {
        reg->SetIntegerInRegistry("ImportHeightUnitsIndex", stored);
        reg->SetStringInRegistry("ImportDefaultHeight", "25.4");
        auto& f = MakeForm();
        Show(WritePair("demo", SmallBoard(), SmallLibrary()));
        EXPECT_EQ(f.FormUnits, utMM) << stored;
        EXPECT_EQ(f.HeightUnitsCombo->ItemIndex(), 0) << stored;
        // The first package is 2.54 mm, so the cell shows 2.540 at the millimetre precision of
        // three decimals.
        EXPECT_EQ(f.HeightGrid->Cell(1, 0), "2.540") << stored;  // not a length in metres
    }
}

TEST_F(ImportDialogSettings, UnitChangesConvertEveryLengthField)
{
    // 25.4 mm is exactly one inch, which keeps the expected texts below short.
    reg->SetStringInRegistry("ImportDefaultHeight", "25.400");
    reg->SetStringInRegistry("HoleFilterGreaterThanValue", "2.54");
    auto& f = Shown();
    f.CopperThickness->SetText("0.0254");
    struct TStep {
        int Index;
        std::string Default, Grid, Board, Copper, Greater, Label;
    };
    // Each step converts from the unit of the step before. 25.4 mm becomes 1.00000 in and then
    // 1000.00 thou, and the 1.6 mm board becomes 1.6 / 25.4 = 0.06299 in and then 62.99 thou.
    // Precision is 3 decimals for mm, 5 for inch and 2 for thou, and the last step back to mm must
    // reproduce the starting texts.
    const TStep steps[] = {{1, "1.00000", "0.10000", "0.06299", "0.00100", "0.10000", "in"},
                           {2, "1000.00", "100.00", "62.99", "1.00", "100.00", "thou"},
                           {0, "25.400", "2.540", "1.600", "0.025", "2.540", "mm"}};
    for (const TStep& s : steps) {
        f.HeightUnitsCombo->SetItemIndex(s.Index);
        f.HeightUnitsComboChange(f.HeightUnitsCombo);
        EXPECT_EQ(f.DefaultHeightEdit->Text(), s.Default) << s.Label;
        EXPECT_EQ(f.HeightGrid->Cell(1, 0), s.Grid) << s.Label;
        // The second package's zero height is reformatted at each unit's precision.
        EXPECT_EQ(f.HeightGrid->Cell(1, 1), s.Index == 0 ? "0.000" : s.Index == 1 ? "0.00000" : "0.00") << s.Label;
        EXPECT_EQ(f.BrdThicknessEdit->Text(), s.Board) << s.Label;
        EXPECT_EQ(f.CopperThickness->Text(), s.Copper) << s.Label;
        EXPECT_EQ(f.HoleFilterUnitsLabel->Caption(), s.Label);
        EXPECT_EQ(f.CopperThicknessUnitsLabel->Caption(), s.Label);
    }
}

TEST_F(ImportDialogSettings, AUnitChangeLeavesFieldsWithoutANumberAndStillSwitchesTheUnit)
{
    auto& f = Shown();
    f.HeightGrid->SetCell(1, 0, "");
    // Removing OnChange stops the number check from raising a message box while the non-number
    // text is set.
    f.BrdThicknessEdit->OnChange = nullptr;  // no number box for this fixture's text
    f.BrdThicknessEdit->SetText("thick");
    f.HeightUnitsCombo->SetItemIndex(1);
    f.HeightUnitsComboChange(f.HeightUnitsCombo);
    EXPECT_EQ(f.FormUnits, utINCH);
    // Inches use five decimals.
    EXPECT_EQ(f.Precision, 5);
    EXPECT_EQ(f.HeightGrid->Cell(1, 0), "");
    EXPECT_EQ(f.BrdThicknessEdit->Text(), "thick");
    EXPECT_EQ(f.HeightGrid->Cell(1, 1), "0.00000");  // fields after it are converted all the same
    // The default copper thickness of 0.01 mm is 0.01 / 25.4 = 0.0003937 in, shown as 0.00039.
    EXPECT_EQ(f.CopperThickness->Text(), "0.00039");
}

TEST_F(ImportDialogSettings, NumberFieldsGetALeadingZeroAndRefuseOtherText)
{
    auto& f = Shown();
    // A leading dot is completed with a zero as soon as the text is set.
    f.CopperThickness->SetText(".5");
    EXPECT_EQ(f.CopperThickness->Text(), "0.5");
    // A refused text raises one box naming the field and stays in the field, so the box must be
    // scripted before the text is set.
    services->ExpectMessage("Numbers must be entered in field : Copper Thickness", sys::mrOk);
    f.CopperThickness->SetText("0.5x");
    EXPECT_EQ(f.CopperThickness->Text(), "0.5x");
    services->ExpectMessage("Numbers must be entered in field : Board Thickness", sys::mrOk);
    f.BrdThicknessEdit->SetText("1.6mm");
    f.BrdThicknessEdit->SetText("");  // empty: no message
    // An empty board thickness field reads as 0.
    EXPECT_EQ(f.GetFormBoardThicknessInThou(), 0.0);
    f.CopperThickness->SetText("0.0254");
    // 0.0254 mm is one thousandth of an inch, which is 1 thou.
    EXPECT_NEAR(f.GetFormCopperThicknessInThou(), 1.0, 1e-9);
}

// A letter typed into Thickness brings the number box; then the field shows
// the thickness the run uses: its last number, else the board's (1.6 mm).
TEST_F(ImportDialogSettings, ARefusedBoardThicknessShowsTheThicknessTheRunUses)
{
    // Before is the field text before typing, Typed is the key pressed, Shown is the text expected
    // after the number box, and Centimetres is the thickness the preparation hands to the import
    // data.
    struct TCase {
        std::string Before, Typed, Shown;
        double Centimetres;
    };
    // 1.6 mm is 0.16 cm and 2.5 mm is 0.25 cm; the empty field falls back to the board's 1.600.
    const TCase cases[] = {{"1.600", "a", "1.600", 0.16}, {"2.5", "x", "2.5", 0.25}, {"", "k", "1.600", 0.16}};
    for (const TCase& c : cases) {
        auto& f = Shown();
        // The Thickness tab is made active so that the typed key reaches the field.
        f.PageControl1->SetActivePage(f.TabSheet3);
        f.BrdThicknessEdit->SetText(c.Before);
        services->ExpectMessage("Numbers must be entered in field : Board Thickness", sys::mrOk);
        // TypeText sends the letter through the field's key handling, which SetText does not do.
        forms::testing::TypeText(f.BrdThicknessEdit, c.Typed);
        EXPECT_EQ(f.BrdThicknessEdit->Text(), c.Shown) << c.Before << c.Typed;
        Prepare(f);
        EXPECT_NEAR(f.ImportIDF->BoardThickness, c.Centimetres, 1e-9) << c.Before << c.Typed;
    }
}

TEST_F(ImportDialogSettings, TypingIntoTheDefaultHeightKeepsANumber)
{
    auto& f = Shown();
    f.PageControl1->SetActivePage(f.TabSheet2);
    // The dialog is activated with the height tab showing so that typed keys and Enter reach the
    // field.
    forms::testing::Activate(&f);
    f.DefaultHeightEdit->SetText("");
    forms::testing::TypeText(f.DefaultHeightEdit, "-1a2.5.3e");
    // The minus sign, the letters and the second dot are dropped, which leaves 12.53.
    EXPECT_EQ(f.DefaultHeightEdit->Text(), "12.53");
    // Enter and leaving the field reformat it at the dialog's precision.
    forms::testing::PressKey(Qt::Key_Return);
    EXPECT_EQ(f.DefaultHeightEdit->Text(), "12.530");
    f.DefaultHeightEdit->SetText("7");
    // Moving focus to the units list runs the field's exit handling, which pads 7 to three
    // decimals.
    forms::testing::FocusControl(f.HeightUnitsCombo);
    EXPECT_TRUE(f.HeightUnitsCombo->Focused());
    EXPECT_EQ(f.DefaultHeightEdit->Text(), "7.000");
    // The units list refuses every typed character.
    forms::TChar key = 'I';
    // A key set to 0 by the handler means the key was refused.
    f.FormKeyPress(&f, key);
    EXPECT_EQ(key, forms::TChar(0));
    // The height grid takes digits only.
    f.HeightGrid->SetCurrentCell(1, 0);
    key = 'x';
    f.HeightGridKeyPress(f.HeightGrid, key);
    EXPECT_EQ(key, forms::TChar(0));
    key = '5';
    f.HeightGridKeyPress(f.HeightGrid, key);
    EXPECT_EQ(key, forms::TChar('5'));
}

TEST_F(ImportDialogSettings, HeightGridRowsPerPackageNameAndHeightsPushedIntoTheData)
{
    const std::string library =
        idf_testing::Library(".ELECTRICAL\nSOIC8 PN1 MM 1.75\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n"
                             ".MECHANICAL\nsoic8 PN2 MM 3\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_MECHANICAL\n"
                             ".ELECTRICAL\nQFN PN3 MM 1\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n");
    auto& f = Shown(SmallBoard(), library);
    // SOIC8 and soic8 share one row because package names are compared without case, so three
    // sections give two rows.
    ASSERT_EQ(f.HeightGrid->RowCount(), 2);
    EXPECT_EQ(f.HeightGrid->Cell(0, 0), "SOIC8");
    EXPECT_EQ(f.HeightGrid->Cell(0, 1), "QFN");
    // Selecting a cell in the name column is refused, so package names cannot be edited.
    EXPECT_FALSE([&] {
        bool can = true;
        f.HeightGridSelectCell(f.HeightGrid, 0, 0, can);
        return can;
    }());
    f.HeightGrid->SetCell(1, 0, "4.000");
    f.HeightGrid->SetCell(1, 1, "n/a");  // no number: that package keeps its height
    f.UpdateIdfWithHeight();
    for (const auto& s : f.ImportIDF->SectionList) {
        // SOIC8's edited 4.000 mm becomes 0.4 cm in both the electrical and the mechanical section
        // of that name, while QFN keeps its 1 mm, which is 0.1 cm.
        const double expected = sys::SameText(s->GeometryName, "SOIC8") ? 0.4 : 0.1;
        if (s->SectType == stELECTRICAL || s->SectType == stMECHANICAL) {
            EXPECT_NEAR(s->Thickness, expected, 1e-12) << s->GeometryName;
        }
    }
    // An empty height cell of a named row is drawn with the default height.
    f.HeightGrid->SetCell(1, 1, "");
    // Drawing the empty cell fills it with the default height text.
    f.HeightGridDrawCell(f.HeightGrid, 1, 1, forms::TRect{}, 0);
    EXPECT_EQ(f.HeightGrid->Cell(1, 1), f.DefaultHeightEdit->Text());
    // QFN now holds the 10.000 mm default, which is 1.0 cm; a name with no row yields the same
    // default.
    EXPECT_NEAR(f.GetEditedHeight("QFN"), 1.0, 1e-12);
    EXPECT_NEAR(f.GetEditedHeight("NOSUCH"), 1.0, 1e-12);
}

TEST_F(ImportDialogSettings, LibraryPartsWithoutUsableSearchFolders)
{
    reg->SetBooleanInRegistry("UseLibParts", true);
    reg->SetStringInRegistry("ImportLibSearchPath", "\"\"");  // one empty entry
    auto& f = Shown();
    EXPECT_EQ(f.HeightGrid->Cell(0, 0), "");  // no row and no message

    // Clearing the list leaves no search folders at all.
    f.LibSearchPathCombobox->Items->Clear();
    const std::string lib =
        idf_testing::Library(".ELECTRICAL\nPKG1 PN1 MM 1\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n"
                             ".MECHANICAL\nBRACKET PN2 MM 3\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_MECHANICAL\n");
    folder->Touch("boards/demo.emp", lib);
    // A fresh import object is loaded by hand in centimetres, so LoadHeightGrid runs on real
    // packages without the show sequence.
    f.ImportIDF = std::make_shared<TIDFfile>();
    f.ImportIDF->OutputUnits = utCM;
    f.ImportIDF->BoardFile = TIDFfile::MakeFilePath(folder->Path("boards/demo.emn"));
    f.ImportIDF->LibFile = TIDFfile::MakeFilePath(folder->Path("boards/demo.emp"));
    ASSERT_TRUE(f.ImportIDF->LoadFiles());
    // Once for the electrical and once for the mechanical packages.
    services->ExpectMessage("No entries in Part Library Paths", sys::mrOk);
    services->ExpectMessage("No entries in Part Library Paths", sys::mrOk);
    f.LoadHeightGrid();
    // After both messages the grid is still empty.
    EXPECT_EQ(f.HeightGrid->Cell(0, 0), "");
}

TEST_F(ImportDialogSettings, ColourTableEditing)
{
    auto& f = Shown();
    const auto names = ColourNames(f);
    // The KEEPOUT row is found by name, since the row order comes from the dialog.
    const int keepout = static_cast<int>(std::find(names.begin(), names.end(), "KEEPOUT") - names.begin());
    // Confirming the stored "clSKYBLUE" unchanged writes the platform's name back.
    f.ColourGrid->SetRow(keepout);
    // Scripts the colour dialog to be confirmed and to return 0xF0CAA6.
    services->ExpectColour(true, 0xF0CAA6);
    f.ColourGridDblClick(f.ColourGrid);
    // 15780518 is 0xF0CAA6 written in decimal, the colour the dialog was opened with.
    EXPECT_EQ(services->Seen().back().Text, "15780518");  // the dialog started at sky blue
    EXPECT_EQ(f.ColourGrid->Cell(1, keepout), "clSkyBlue");
    // A colour without a name is written as "$" and eight hexadecimal digits; space opens the dialog too.
    f.ColourGrid->SetRow(0);
    services->ExpectColour(true, 0x123456);
    int space = forms::VK_SPACE;
    f.ColourGridKeyDown(f.ColourGrid, space, 0);
    // 0x123456 has no colour name, so it is written as $ followed by eight zero-padded hexadecimal
    // digits.
    EXPECT_EQ(f.ColourGrid->Cell(1, 0), "$00123456");
    // A text that names no colour starts the dialog at green; cancelling changes nothing.
    f.ColourGrid->SetCell(1, 1, "notacolour");
    f.ColourGrid->SetRow(1);
    services->ExpectColour(false, 0);
    f.ColourGridDblClick(f.ColourGrid);
    // 32768 is the starting colour the dialog received, written in decimal.
    EXPECT_EQ(services->Seen().back().Text, "32768");
    EXPECT_EQ(f.ColourGrid->Cell(1, 1), "notacolour");
    Prepare(f);
    const std::string stored = reg->GetStringFromRegistry("ImportColourStrings");
    EXPECT_NE(stored.find("KEEPOUT=clSkyBlue"), std::string::npos);
    // rfind at position 0 checks that the stored string begins with these two entries.
    EXPECT_EQ(stored.rfind("PCB=$00123456|A=clMaroon", 0), 0u);
    // Only the named entries go into this text, each followed by a carriage return; the letter
    // rows are left out.
    EXPECT_EQ(f.GetPCBPartColourInfo(), "PCB=$00123456\rCOPPER=$007D88C6\rOVERLAY=clWhite\rOTHER=clRed\r"
                                        "OUTLINE=clRed\rKEEPOUT=clSkyBlue\r");
    // Prefix matching is case-sensitive: the first placement section uses R, lower-case r does not
    // match it, and a null section never matches.
    EXPECT_TRUE(f.PrefixInUse(idf_testing::SectionsOf(*f.ImportIDF, stPLACEMENT)[0], 'R'));
    EXPECT_FALSE(f.PrefixInUse(idf_testing::SectionsOf(*f.ImportIDF, stPLACEMENT)[0], 'r'));
    EXPECT_FALSE(f.PrefixInUse(nullptr, 'R'));
}

TEST_F(ImportDialogSettings, FeatureNameDefaultsAndSketchNames)
{
    auto& f = Shown();
    f.RouteKeepoutName->SetText("RK");
    // The defaults button puts the feature name fields back to their defaults, so RK is discarded.
    f.SetFeatureNameDefaults->Click();
    EXPECT_EQ(f.RouteKeepoutName->Text(), "RouteKeepout");
    EXPECT_EQ(f.PartOutlineName->Text(), "PcbPartOutline");
    f.PlaceRegionName->SetText("Region");
    // SaveFeatureNames copies the fields into the feature names and builds each sketch name by
    // appending "Sketch".
    f.SaveFeatureNames();
    EXPECT_EQ(f.PlaceRegionFeature, "Region");
    EXPECT_EQ(f.PlaceRegionSketchName, "RegionSketch");
    EXPECT_EQ(f.PartOutlineSketchName, "PcbPartOutlineSketch");
    // SetDefaultFeatureNames resets the stored names themselves, not only the fields that show
    // them.
    f.SetDefaultFeatureNames();
    EXPECT_EQ(f.PlaceRegionFeature, "PlaceRegion");
    EXPECT_EQ(f.PlaceRegionSketchName, "PlaceRegionSketch");
}

}  // namespace
