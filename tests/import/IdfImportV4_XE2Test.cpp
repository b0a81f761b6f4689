// The import dialog's workflow with real widgets: the show sequence, re-picks,
// Create Assembly and Update Assembly preparation, the reports, progress,
// caption and stop.

#include "ImportDialogTesting.h"

#include "Paths.h"
#include "SampleFilesTesting.h"

#include <QCloseEvent>
#include <QTimer>

#include <set>

using import_testing::SmallBoard;
using import_testing::SmallLibrary;

namespace {

// Appended to every report that sends the user to the Status tab, so expected messages are built
// with it.
const std::string kPointer = "\n\rGo to the Status tab for details.";

// Runs the real show sequence and buttons against scripted services. Each expected message or file
// dialog must be queued before the action that raises it.
class ImportDialogWorkflow : public import_testing::TImportDialogFixture {};

TEST_F(ImportDialogWorkflow, CancellingTheFirstBoardDialogClosesTheDialogAndWritesNothing)
{
    auto& f = MakeForm();
    // An empty answer to the first board dialog counts as a cancel.
    services->ExpectOpen("", "Select IDF Board file");
    EXPECT_EQ(f.ShowModal(), sys::mrCancel);
    EXPECT_FALSE(f.isVisible());
    // After a cancel nothing is loaded and no settings file is written.
    EXPECT_TRUE(f.ImportIDF->SectionList.empty());
    EXPECT_FALSE(std::filesystem::exists(folder->Path("settings.reg")));
}

TEST_F(ImportDialogWorkflow, ShowSequenceLoadsThePairAndFillsTheDialog)
{
    auto& f = MakeForm();
    const std::string board = WritePair("demo", SmallBoard(), SmallLibrary());
    Show(board);
    EXPECT_EQ(f.BoardFilePathEdit->Text(), board);
    // The library is found by swapping the board's extension for .emp.
    EXPECT_EQ(f.LibraryFilePathEdit->Text(), sys::ChangeFileExt(board, ".emp"));
    EXPECT_TRUE(f.ImportButton->Enabled());
    // The name comes from the loaded board, so it is demoOutline and not the fallback Board.
    EXPECT_EQ(f.BoardNameFromIdfHeader, "demoOutline");
    // The thickness is the file's (1.6 mm in centimetres), not the 0 of a field nothing set.
    EXPECT_NEAR(f.BrdThickness, 0.16, 1e-12);
    EXPECT_EQ(f.BrdThicknessEdit->Text(), "1.600");
    // First use: millimetres and the default height turned into ten millimetres.
    EXPECT_EQ(f.HeightUnitsCombo->ItemIndex(), 0);
    EXPECT_EQ(f.DefaultHeightEdit->Text(), "10.000");
    EXPECT_EQ(f.BoardThicknessUnitsLabel->Caption(), "mm");
    // The height grid: one row per package, a zero height shown as "0".
    EXPECT_EQ(f.HeightGrid->Cell(0, 0), "PKG1");
    EXPECT_EQ(f.HeightGrid->Cell(1, 0), "2.540");
    EXPECT_EQ(f.HeightGrid->Cell(0, 1), "PKG2");
    // At first load a zero height is shown as a bare 0, without padding to the precision.
    EXPECT_EQ(f.HeightGrid->Cell(1, 1), "0");
    // StaticCaption keeps the product name and version as the base text that UpDateCaption adds
    // to.
    EXPECT_EQ(f.Caption(), "Torvane Platewright " + f.GetVer());
    EXPECT_EQ(f.StaticCaption, f.Caption());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    // FindFirst returns -1 when no line matches, so the ASSERT guards the index used on the next
    // line.
    const int font = f.ImportIDF->SummaryLog.List().FindFirst("Font Setting");
    ASSERT_GE(font, 0);
    EXPECT_NE(f.ImportIDF->SummaryLog[font].find("Small"), std::string::npos);
    // No error: no report box (the scripted services would have failed the test).
    EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty());
}

// The show sequence on the real sample boards: the library beside each board is
// found by its extension, or asked for when it has another name.
TEST_F(ImportDialogWorkflow, ShowSequenceOnTheSampleBoards)
{
    const std::string samples = sample_testing::SamplesDir().string();
    if (!sys::DirectoryExists(samples)) GTEST_SKIP() << "no sample folder " << samples;
    struct TCase {
        std::string Board, AskedLibrary;
    };
    const TCase cases[] = {{"libiges/video.emn", ""},
                           {"freecad-pcb/untitled.emn", ""},
                           {"idf-parser/board.emn", "idf-parser/library.emp"},
                           {"idf2ap210/flasher.brd", ""},
                           {"idf2ap210/mech.brd", ""}};
    services->AutoAnswer = true;  // the reading report of a sample may be either box
    for (const TCase& c : cases) {
        const std::string board = samples + "/" + c.Board;
        // Sample boards that are missing are skipped one by one.
        if (!sys::FileExists(board)) continue;
        auto& f = MakeForm();
        services->ExpectOpen(board, "Select IDF Board file");
        // Only the idf-parser library has a different name from its board, so only that case
        // queues a library dialog.
        if (!c.AskedLibrary.empty()) services->ExpectOpen(samples + "/" + c.AskedLibrary, "Select IDF Library file");
        f.ShowForm();
        EXPECT_EQ(f.BoardFilePathEdit->Text(), board);
        EXPECT_FALSE(f.LibraryFilePathEdit->Text().empty()) << c.Board;
        EXPECT_TRUE(f.ImportButton->Enabled());
        const auto outlines = idf_testing::SectionsOf(*f.ImportIDF, stBOARD_OUTLINE);
        if (!outlines.empty()) {
            // The dialog takes its thickness from the first board outline section.
            EXPECT_NEAR(f.BrdThickness, outlines[0]->Thickness, 1e-12) << c.Board;
            EXPECT_NE(f.BoardNameFromIdfHeader, "Board") << c.Board;
        }
        // One grid row per package name of the library.
        std::set<std::string> packages;
        for (TSectionType kind : {stELECTRICAL, stMECHANICAL})
            for (const auto& s : idf_testing::SectionsOf(*f.ImportIDF, kind))
                packages.insert(sys::AsciiUpperCase(s->GeometryName));
        int rows = 0;
        // Only rows that have a name are counted.
        for (int r = 0; r < f.HeightGrid->RowCount(); ++r) rows += f.HeightGrid->Cell(0, r).empty() ? 0 : 1;
        EXPECT_EQ(rows, static_cast<int>(packages.size())) << c.Board;
        // Every queued dialog must have been used; PendingText names any that are left.
        EXPECT_EQ(services->Pending(), 0u) << c.Board << ": " << services->PendingText();
    }
}

TEST_F(ImportDialogWorkflow, BoardWithoutOutlineIsNamedBoardAndEndsWithTheReadingWarning)
{
    auto& f = MakeForm();
    const std::string board =
        WritePair("nooutline", idf_testing::Board3(".PLACEMENT\nPKG1 PN1 R1\n10 10 0 0 TOP PLACED\n.END_PLACEMENT\n"),
                  SmallLibrary());
    // The second argument is the message expected at the end of the show.
    Show(board, "Errors were found while reading the input files" + kPointer);
    EXPECT_EQ(f.BoardNameFromIdfHeader, "Board");
    EXPECT_EQ(f.PageControl1->ActivePage(), f.StatusTab);
    EXPECT_TRUE(f.ErrorRadioButton->Checked());
    EXPECT_NE(f.LogMemo->Text().find("No Board Outline section in the Board File"), std::string::npos);
    EXPECT_EQ(services->Seen().back().Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtWarning));
}

TEST_F(ImportDialogWorkflow, RegistryChecksShowTheirBoxesAndTheShowGoesOn)
{
    const std::string board = WritePair("demo", SmallBoard(), SmallLibrary());
    struct TCase {
        std::shared_ptr<TGetInfoFromRegistry> Reg;
        std::string Message;
    };
    // The first case has no registry object; the second has an object over the store but no key.
    const TCase cases[] = {{nullptr, "Registry not assigned in Import Form"},
                           {std::make_shared<TGetInfoFromRegistry>(store), "Registry Key not assigned in Import Form"}};
    for (const TCase& c : cases) {
        auto& f = MakeForm(false);
        // Each case's registry is set before the show, which checks it first.
        f.Reg = c.Reg;
        services->ExpectMessage(c.Message, sys::mrOk);
        services->ExpectOpen(board, "Select IDF Board file");
        f.ShowForm();
        EXPECT_EQ(f.BoardNameFromIdfHeader, "demoOutline") << c.Message;
        // The first box shown, the registry error, comes before the board dialog.
        EXPECT_EQ(services->Seen().front().Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtError));
    }
}

TEST_F(ImportDialogWorkflow, CancelledBoardRepickReloadsThePreviousPairIntoAFreshObject)
{
    auto& f = MakeForm();
    const std::string board = WritePair("demo", SmallBoard(), SmallLibrary());
    Show(board);
    // Marks the current import object so that its replacement can be told apart from it.
    f.ImportIDF->ErrorLog.Add("a line of the replaced object");
    const std::size_t sections = f.ImportIDF->SectionList.size();
    // The edited thickness must survive the reload.
    f.BrdThicknessEdit->SetText("2.000");
    services->ExpectOpen("", "Select IDF Board file");
    f.BoardFilePathButton->Click();
    // The marker line is gone, so the reload built a new import object.
    EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty());
    EXPECT_EQ(f.ImportIDF->OutputUnits, utCM);
    EXPECT_EQ(f.ImportIDF->SectionList.size(), sections);
    EXPECT_EQ(f.ImportIDF->VerifyLog.IndexOf(f.StaticCaption), -1);  // only what the reload wrote
    EXPECT_EQ(f.BoardNameFromIdfHeader, "demoOutline");
    EXPECT_EQ(f.BrdThicknessEdit->Text(), "2.000");
}

TEST_F(ImportDialogWorkflow, FailedBoardRepickDoesNotMixTheFailedFileIntoTheReloadedPair)
{
    auto& f = MakeForm();
    const std::string board = WritePair("demo", SmallBoard(), SmallLibrary());
    Show(board);
    const std::size_t sections = f.ImportIDF->SectionList.size();
    // A board whose outline reads well and whose next section has no end line: the load fails.
    const std::string broken =
        WritePair("broken",
                  idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.0\n0 0 0 0\n0 5 0 0\n0 5 5 0\n0 0 0 0\n"
                                      ".END_BOARD_OUTLINE\n.DRILLED_HOLES\n1.0 1 1 PTH BOARD PIN ECAD\n"),
                  SmallLibrary(), "other");
    services->ExpectOpen(broken, "Select IDF Board file");
    // The reason is told before the previous pair returns.
    services->ExpectMessage("Section end not found!", sys::mrOk);
    // Double-clicking the board field repicks the board just as the button does.
    f.BoardFilePathEditDblClick(&f);
    EXPECT_EQ(f.ImportIDF->BoardFile.Path, board);
    EXPECT_EQ(f.ImportIDF->SectionList.size(), sections);
    EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty());
}

TEST_F(ImportDialogWorkflow, SuccessfulRepicksFollowTheNewPair)
{
    auto& f = MakeForm();
    Show(WritePair("demo", SmallBoard(), SmallLibrary()));
    // SmallBoard("second") gives a board whose header name is secondOutline, written in the folder
    // "more".
    const std::string second = WritePair("second", SmallBoard("second"), SmallLibrary(), "more");
    services->ExpectOpen(second, "Select IDF Board file");
    f.BoardFilePathEditDblClick(&f);
    EXPECT_EQ(f.BoardFilePathEdit->Text(), second);
    EXPECT_EQ(f.BoardNameFromIdfHeader, "secondOutline");

    // Another library: one package of 5 mm.
    const std::string lib = folder->Touch(
        "libs/other.emp", idf_testing::Library(".ELECTRICAL\nPKG1 PN1 MM 5\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n"
                                               ".END_ELECTRICAL\n"));
    services->ExpectOpen(lib, "Select IDF Library file");
    f.LibraryFilePathButton->Click();
    EXPECT_EQ(f.LibraryFilePathEdit->Text(), lib);
    // A library repick keeps the current board.
    EXPECT_EQ(f.ImportIDF->BoardFile.Path, second);
    // The new 5 mm package is shown at three decimals.
    EXPECT_EQ(f.HeightGrid->Cell(1, 0), "5.000");
    EXPECT_EQ(f.ImportIDF->OutputUnits, utCM);
}

class ImportDialogCreate : public ImportDialogWorkflow {
protected:
    // Returns a dialog already showing the demo pair, the starting point of every preparation
    // test.
    TIdfImportFormV4_XE2& Ready()
    {
        auto& f = MakeForm();
        Show(WritePair("demo", SmallBoard(), SmallLibrary()));
        return f;
    }
};

TEST_F(ImportDialogCreate, AssemblyFieldChecksFailThePreparationAndKeepTheDialogOpen)
{
    auto& f = Ready();
    struct TCase {
        std::string Field;
        std::string Message;
    };
    const TCase cases[] = {{"", "Assembly field is empty"},
                           {"/", "Assembly field is empty"},  // an empty field after its exit handler
                           {"relative/folder/", "No Drive specified in Assembly field"}};
    for (const TCase& c : cases) {
        f.AssemblyPathEdit->SetText(c.Field);
        services->ExpectMessage(c.Message, sys::mrOk);
        f.ImportButton->Click();
        // A failed check leaves OkToContinue false and the modal result at mrNone, so the dialog
        // stays open.
        EXPECT_FALSE(f.OkToContinue()) << c.Field;
        EXPECT_EQ(f.ModalResult(), sys::mrNone) << c.Field;
    }
    // No failed preparation writes any settings.
    EXPECT_FALSE(std::filesystem::exists(folder->Path("settings.reg")));
}

TEST_F(ImportDialogCreate, ValidFolderPreparesWritesSettingsAndPushesHeightsAndThickness)
{
    auto& f = Ready();
    // This path does not exist yet, so the question about creating it is asked.
    const std::string assembly = folder->Path("assy") + "/";
    f.AssemblyPathEdit->SetText(assembly);
    f.BrdThicknessEdit->SetText("2.000");
    f.HeightGrid->SetCell(1, 0, "3.000");
    services->ExpectMessage("The folder " + assembly + " does not exist. Create it?", sys::mrYes);
    f.ImportButton->Click();
    EXPECT_TRUE(f.OkToContinue());
    EXPECT_EQ(f.ModalResult(), sys::mrOk);
    // The stop button is made visible for the run that follows a preparation.
    EXPECT_TRUE(f.StopButton->Visible());
    EXPECT_TRUE(sys::DirectoryExists(assembly));
    EXPECT_TRUE(sys::DirectoryExists(assembly + "demoAutoParts/"));
    // The assembly file is the folder plus the board file's stem plus AssyExt; the board part is
    // the folder plus the header name plus PartExt.
    EXPECT_EQ(f.AssemblyFilename, assembly + "demo.KR_ASM");
    EXPECT_EQ(f.BoardPartFilename, assembly + "demoOutline.KR_PRT");
    EXPECT_NEAR(f.DefaultAutoPartHeight, 1.0, 1e-12);  // 10 mm in centimetres
    // The board part and the components follow the edited thickness.
    EXPECT_NEAR(f.ImportIDF->BoardThickness, 0.2, 1e-12);
    EXPECT_NEAR(f.BrdThickness, 0.2, 1e-12);
    // The grid height of 3.000 mm becomes 0.3 cm on the first electrical section.
    EXPECT_NEAR(idf_testing::SectionsOf(*f.ImportIDF, stELECTRICAL)[0]->Thickness, 0.3, 1e-12);
    EXPECT_EQ(reg->GetStringFromRegistry("ImportAssemblyPath"), assembly);
    EXPECT_EQ(reg->GetStringFromRegistry("BoardThickness"), "2.000");
    EXPECT_EQ(f.PartPlaceList->Count(), 2);
}

TEST_F(ImportDialogCreate, AMissingFolderOfAnyDepthIsCreatedOnlyAfterAsking)
{
    auto& f = Ready();
    // "one" is a single missing folder and "a/b" is two nested ones; top is the first level, which
    // must not exist after a No.
    for (const std::string& missing : {std::string("one"), std::string("a/b")}) {
        const std::string top = folder->Path(missing.substr(0, missing.find('/')));
        f.AssemblyPathEdit->SetText(folder->Path(missing) + "/");
        services->ExpectMessage("The folder " + folder->Path(missing) + "/ does not exist. Create it?", sys::mrNo);
        f.ImportButton->Click();
        EXPECT_FALSE(f.OkToContinue()) << missing;
        EXPECT_EQ(f.ModalResult(), sys::mrNone) << missing;
        EXPECT_FALSE(sys::DirectoryExists(top)) << missing;
        // After a Yes the whole chain of folders is created in one go.
        services->ExpectMessage("Create it?", sys::mrYes);
        f.ImportButton->Click();
        EXPECT_TRUE(f.OkToContinue()) << missing;
        EXPECT_TRUE(sys::DirectoryExists(folder->Path(missing))) << missing;
    }
}

TEST_F(ImportDialogCreate, DefaultHeightThatIsNoNumberIsAFailedPreparation)
{
    auto& f = Ready();
    f.AssemblyPathEdit->SetText(folder->Dir("assy") + "/");
    // A successful preparation comes first, so the later failure must reset OkToContinue.
    f.ImportButton->Click();
    ASSERT_TRUE(f.OkToContinue());
    f.DefaultHeightEdit->SetText("abc");
    services->ExpectMessage("Numbers must be entered in field : Default Height", sys::mrOk);
    f.ImportButton->Click();
    EXPECT_FALSE(f.OkToContinue());  // an earlier success does not count
    EXPECT_EQ(f.ModalResult(), sys::mrNone);
    // The stored default height keeps the value from the successful run.
    EXPECT_EQ(reg->GetStringFromRegistry("ImportDefaultHeight"), "10.000");
    services->ExpectMessage("Numbers must be entered in field : Default Height", sys::mrOk);
    // The Update button runs the same number check.
    f.UpdateButton->Click();
    EXPECT_FALSE(f.OkToContinue());
}

TEST_F(ImportDialogCreate, UpdateButtonShowsWhenTheAssemblyExistsAndOnlyPrepares)
{
    auto& f = Ready();
    const std::string assembly = folder->Dir("assy") + "/";
    reg->SetStringInRegistry("ImportAssemblyPath", assembly);
    // UpDateControls looks for the assembly file under the stored assembly path.
    f.UpDateControls(&f);
    EXPECT_FALSE(f.UpdateButton->Visible());
    // demo.KR_ASM is the file name a Create run would write for this pair.
    folder->Touch("assy/demo.KR_ASM");
    f.UpDateControls(&f);
    EXPECT_TRUE(f.UpdateButton->Visible());
    // The stored path is removed so that the check below shows Update writing it again.
    reg->DeleteEntry("ImportAssemblyPath");
    f.AssemblyPathEdit->SetText(assembly);
    f.UpdateButton->Click();
    EXPECT_TRUE(f.OkToContinue());
    // Update only prepares: the modal result stays mrNone and the stop button stays hidden.
    EXPECT_EQ(f.ModalResult(), sys::mrNone);
    EXPECT_FALSE(f.StopButton->Visible());
    EXPECT_EQ(reg->GetStringFromRegistry("ImportAssemblyPath"), assembly);
}

TEST_F(ImportDialogCreate, ReportsAfterAnImportWithTheirExactTexts)
{
    auto& f = Ready();
    services->ExpectMessage("Import Completed Without Errors", sys::mrOk);
    // With an empty error log the report says the run completed; the second argument picks the
    // Update wording.
    f.AdviseErrorsOrCloseExt(false, false);
    EXPECT_TRUE(f.SummaryRadioButton->Checked());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.StatusTab);
    services->ExpectMessage("Update Completed Without Errors", sys::mrOk);
    f.AdviseErrorsOrCloseExt(false, true);

    // ReportErrors adds one line to the error log.
    f.ImportIDF->ReportErrors("Failed to place part : U1 | SO8");
    services->ExpectMessage("There were errors during the Import process." + kPointer, sys::mrOk);
    f.AdviseErrorsOrCloseExt(false, false);
    EXPECT_TRUE(f.ErrorRadioButton->Checked());
    // The memo shows the error log, which holds one line.
    EXPECT_EQ(f.LogMemo->Lines->Count(), 1);
    services->ExpectMessage("There were errors during the Update process." + kPointer, sys::mrOk);
    f.AdviseErrorsOrCloseExt(false, true);
    // The error log only grows: a later import of the same pair warns again.
    services->ExpectMessage("There were errors during the Import process." + kPointer, sys::mrOk);
    f.AdviseErrorsOrCloseExt(false, false);
    // Every message box in this test had only an OK button.
    for (const auto& seen : services->Seen())
        if (seen.Kind == "message") {
            EXPECT_EQ(seen.Buttons, sys::ButtonsName(sys::TMsgDlgButtons::OK));
        }
}

TEST_F(ImportDialogWorkflow, ProgressAndCaption)
{
    auto& f = MakeForm();
    // Set directly, since no show ran, to act as the base text for UpDateCaption.
    f.StaticCaption = "Torvane Platewright 1.0.0";
    f.UpDateCaption("U1");
    // The caption is the base text, two spaces, a dash, two spaces, the given text and " . . .".
    EXPECT_EQ(f.Caption(), "Torvane Platewright 1.0.0  -  U1 . . .");
    f.UpDateCaption("");
    EXPECT_EQ(f.Caption(), "Torvane Platewright 1.0.0");
    // ProgressInit shrinks the dialog to 58 pixels and hides the pages while the bar runs.
    f.ProgressInit(3);
    EXPECT_EQ(f.Height(), 58);
    EXPECT_FALSE(f.PageControl1->Visible());
    f.ProgressStep();
    f.ProgressStep();
    EXPECT_EQ(f.ProgressBar1->Position(), 2);
    f.UpDateCaption("x");
    // ProgressReset sets the bar back to 0 and restores the base caption.
    f.ProgressReset();
    EXPECT_EQ(f.ProgressBar1->Position(), 0);
    EXPECT_EQ(f.Caption(), "Torvane Platewright 1.0.0");
}

// An import stand-in, as the host dialog runs one: steps with a stop check
// between them, inside the Create Assembly click.
class TRunningDialog : public TIdfImportFormV4_XE2 {
public:
    // Called at the start of each step, before the stop check, so a test can act in the middle of
    // a run.
    std::function<void(int step)> DuringStep;
    // Counts the steps that finished, across all runs.
    int StepsRun = 0;
    void ImportButtonClick(TObject* Sender) override
    {
        // The base click prepares, and the run goes on only if that preparation succeeded.
        TIdfImportFormV4_XE2::ImportButtonClick(Sender);
        if (!OkToContinue()) {
            // Resetting the modal result keeps the dialog open after a failed preparation.
            SetModalResult(sys::mrNone);
            return;
        }
        ProgressInit(10);
        for (int step = 0; step < 10; ++step) {
            if (DuringStep) DuringStep(step);
            // Stop is polled between steps; breaking out skips ProgressStep for that step.
            if (StopCheck()) break;
            ++StepsRun;
            ProgressStep();
        }
        // The final report, which tells of the stop or of the errors logged.
        AdviseErrorsOrCloseExt(false, false);
    }
};

TEST_F(ImportDialogWorkflow, StopDuringARunAndACloseRequestThatMustNotEndIt)
{
    // The subclass is built by hand; Loaded and the fields set below get it ready for the show.
    auto* f = new TRunningDialog();
    form.reset(f);
    f->Loaded();
    f->ImportIDF->OutputUnits = utCM;
    f->AssyExt = ".KR_ASM";
    f->PartExt = ".KR_PRT";
    f->Reg = reg;
    const std::string board = WritePair("demo", SmallBoard(), SmallLibrary());
    services->ExpectOpen(board, "Select IDF Board file");
    bool stillShownAfterRun = false;
    f->DuringStep = [&](int step) {
        // At step 2, after two steps have finished.
        if (step == 2) {
            // The window system asks to close, then the user presses Stop.
            QApplication::postEvent(f, new QCloseEvent());
            forms::testing::MouseClick(f->StopButton);
        }
    };
    // WhileModal runs the lambda once the modal loop is running.
    forms::testing::WhileModal(*f, [&] {
        f->AssemblyPathEdit->SetText(folder->Dir("assy") + "/");
        services->ExpectMessage("The Import process was stopped." + kPointer, sys::mrOk);
        f->ImportButton->Click();
        // processEvents delivers the posted close event after the run; the dialog must still be
        // visible.
        QApplication::processEvents();
        stillShownAfterRun = f->isVisible();
        // A second import of the same pair ends with the warning too.
        services->ExpectMessage("There were errors during the Import process." + kPointer, sys::mrOk);
        f->DuringStep = nullptr;
        f->ImportButton->Click();
        // mrCancel ends the modal loop, so ShowModal returns.
        f->SetModalResult(sys::mrCancel);
    });
    f->ShowModal();
    EXPECT_TRUE(stillShownAfterRun);
    // The first run stopped after 2 steps and the second ran all 10.
    EXPECT_EQ(f->StepsRun, 2 + 10);
    int stopLines = 0;
    for (const std::string& line : f->ImportIDF->ErrorLog.Lines())
        if (line.rfind("Received Stop Request : ", 0) == 0) ++stopLines;
    // Only the stopped run logged a stop line.
    EXPECT_EQ(stopLines, 1);
    // The stop request is cleared after the run, which is why the second run could finish all ten
    // steps.
    EXPECT_FALSE(f->StopRequest());
}

}  // namespace
