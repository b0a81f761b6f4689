// The further operations of the import dialog: the new-assembly dialog,
// process-data notes, feature names and their decoding, the placement
// update comparison and the further selection and lookup operations.

#include "EditorsTesting.h"
#include "EnterTesting.h"
#include "IdfImportLists.h"
#include "ImportDialogTesting.h"
#include "ImportListsTesting.h"
#include "NewEcadAssyForm.h"
#include "Paths.h"
#include "SampleFilesTesting.h"
#include "Screenshot.h"

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

using import_testing::SmallBoard;
using import_testing::SmallLibrary;

namespace {

// ---- the new-assembly dialog ---------------------------------------------------------------

class NewEcadAssyTest : public editors_testing::TEditorFixture<TNewEcadAssy> {
protected:
    // Runs before each test. It gives the dialog the fixture's settings store, a help file inside
    // the test folder and the help topic, which the settings and help tests below read back.
    void SetUp() override
    {
        TEditorFixture::SetUp();
        form->Reg = reg;
        form->HelpFileName = folder->Path("Help/TorvaneIdf.chm");
        form->HelpTopic = "Create_New_ECAD_Assembly";
    }
};

// Checks the texts and behaviour a user sees: captions, hints, the Ok and Cancel results of the
// two buttons and the dialog border. It then saves a picture of the dialog.
TEST_F(NewEcadAssyTest, ControlsCaptionsAndHints)
{
    EXPECT_EQ(form->Caption(), "New ECAD Assembly");
    EXPECT_EQ(form->Label1->Caption(), "New ECAD Assembly Path");
    EXPECT_EQ(form->AssembyPath->Hint(), "Double click to select the New Assembly directory");
    EXPECT_EQ(form->AssemblyPathBrowse->Hint(), "Browse for the New Assembly directory");
    EXPECT_EQ(form->Label2->Caption(), "Board Name");
    EXPECT_EQ(form->Boardname->Hint(), "Enter the Board Name");
    EXPECT_EQ(form->Button1->ModalResult, sys::mrOk);
    EXPECT_EQ(form->Button2->ModalResult, sys::mrCancel);
    EXPECT_EQ(form->BorderStyle(), forms::bsDialog);
    // The screenshots folder is made before the save so that the picture has a folder to go into.
    std::filesystem::create_directories(std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots");
    forms::SaveFormScreenshot(form.get(), std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots/new-ecad-assembly.png");
}

// Ok checks the folder field and shows one or two message boxes. After a fault the dialog's result
// stays at none, so it stays open. Per the cases, the relative "assy" raises both the drive box
// and the path box, while "/" and "sub/dir" raise only the drive box.
TEST_F(NewEcadAssyTest, OkChecksTheFolderAndKeepsTheDialogOpenOnEachFault)
{
    struct TCase {
        std::string Folder;
        bool DriveBox, PathBox;
    };
    const TCase cases[] = {{"assy", true, true}, {"/", true, false}, {"sub/dir", true, false}};
    for (const TCase& c : cases) {
        // Expected boxes are queued before the run, in the order the dialog shows them: drive
        // first, then path.
        if (c.DriveBox) services->ExpectMessage("No Drive specified in Directory", sys::mrOk);
        if (c.PathBox) services->ExpectMessage("No Path specified in Directory", sys::mrOk);
        // It starts at -1, so a script step that never ran is not mistaken for the mrNone that Ok
        // should leave.
        int afterOk = -1;
        const int result = Run({[&] { form->AssembyPath->SetText(c.Folder); },
                                [&] {
                                    form->Button1->Click();
                                    afterOk = form->ModalResult();
                                }});
        EXPECT_EQ(afterOk, sys::mrNone) << c.Folder;
        EXPECT_EQ(result, sys::mrCancel) << c.Folder;  // closed by the script afterwards
    }
    // An absolute folder made inside the test folder passes both checks, so the same click now
    // closes the dialog with mrOk.
    const std::string absolute = folder->Dir("assy");
    EXPECT_EQ(Run({[&] { form->AssembyPath->SetText(absolute); }, [&] { form->Button1->Click(); }}), sys::mrOk);
}

// Pressing Enter on any of the focusable controls, buttons included, must end the dialog with Ok.
// It must also leave both fields as typed.
TEST_F(NewEcadAssyTest, EnterWithTheFocusOnAnyControlIsOksAndKeepsWhatTheUserEntered)
{
    const std::string assembly = folder->Dir("assy");
    std::vector<std::string> names;
    // The names are gathered while the dialog is running. Each later pass looks its control up
    // again by name.
    Run({[&] {
        for (forms::TControl* control : enter_testing::FocusableControls(form.get())) names.push_back(control->Name());
    }});
    EXPECT_EQ(names.size(), 6u) << "two fields and four buttons";
    for (const std::string& name : names) {
        // Snapshot of the fields, taken just before Enter. Changed returns an empty string when no
        // field differs afterwards.
        std::vector<std::string> entered;
        EXPECT_EQ(Run({[&] {
                      // Each field is emptied and then typed into, so every pass starts from the
                      // same state whatever the previous pass left.
                      form->AssembyPath->SetText("");
                      forms::testing::TypeText(form->AssembyPath, assembly);
                      form->Boardname->SetText("");
                      forms::testing::TypeText(form->Boardname, "B1");
                      entered = enter_testing::EnteredData(form.get());
                      enter_testing::PressEnterOn(form->FindControl(name));
                  }}),
                  sys::mrOk)
            << name;
        EXPECT_EQ(enter_testing::Changed(entered, enter_testing::EnteredData(form.get())), "") << name;
    }
}

// A stored top of -1 is not used. The shown dialog has 250 for both top and left, while the stored
// path fills the field. The path, top and left are written back only when the form is destroyed,
// even after Cancel.
TEST_F(NewEcadAssyTest, SettingsAreReadAtShowAndWrittenWhenDestroyedAfterCancel)
{
    reg->SetIntegerInRegistry("NewEcadFormTop", -1);
    reg->SetStringInRegistry("LastEcadAssemblyPath", "/work/new/");
    Run({[&] {
        EXPECT_EQ(form->AssembyPath->Text(), "/work/new/");
        EXPECT_EQ(form->Top(), 250);
        EXPECT_EQ(form->Left(), 250);
        form->AssembyPath->SetText("/work/other/");
        form->Button2->Click();
    }});
    // The position is read before the form goes, because destroying it is what writes the settings
    // checked below.
    const int top = form->Top(), left = form->Left();
    form.reset();
    EXPECT_EQ(reg->GetStringFromRegistry("LastEcadAssemblyPath"), "/work/other/");
    EXPECT_EQ(reg->GetIntegerFromRegistry("NewEcadFormTop"), top);
    EXPECT_EQ(reg->GetIntegerFromRegistry("NewEcadFormLeft"), left);
}

// Two folder answers are queued. The button's browse gets "/work/picked", which replaces "/old/".
// The double-click browse gets an empty answer, which empties the field instead of keeping the old
// text.
TEST_F(NewEcadAssyTest, BrowseReplacesTheFolderAndACancelledBrowseEmptiesItHelpReachesTheViewer)
{
    services->ExpectFolder("/work/picked");
    services->ExpectFolder("");
    services->ExpectHelp(true);
    Run({[&] {
             form->AssembyPath->SetText("/old/");
             form->AssemblyPathBrowse->Click();
             EXPECT_EQ(form->AssembyPath->Text(), "/work/picked");
             form->AssembyPathDblClick(form->AssembyPath);
             EXPECT_EQ(form->AssembyPath->Text(), "");
         },
         [&] { form->Button3->Click(); }});
    // At least three calls must have reached the services before they are indexed: two folder
    // browsers and the help viewer.
    ASSERT_GE(services->Seen().size(), 3u);
    EXPECT_EQ(services->Seen()[0].Title, "Select the Directory for the New Assembly");
    // The first browser opens at "/", not at the "/old/" that the field held.
    EXPECT_EQ(services->Seen()[0].Text, "/");
    EXPECT_EQ(services->Seen()[2].Text, "Create_New_ECAD_Assembly");
}

// With no settings store the dialog neither reads nor writes. This is checked by the absence of a
// settings.reg file in the test folder after the form is destroyed.
TEST_F(NewEcadAssyTest, WithoutASettingsStoreNothingIsReadOrWritten)
{
    form->Reg.reset();
    Run({[&] {
        form->AssembyPath->SetText("/work/x/");
        form->Button2->Click();
    }});
    form.reset();
    EXPECT_FALSE(std::filesystem::exists(folder->Path("settings.reg")));
}

// ---- a new board assembly from the sample pair ------------------------------------------------

class NewAssemblySetUp : public import_testing::TImportDialogFixture {
protected:
    // Runs the set-up with the new-assembly dialog answered by script.
    bool SetUp(std::function<void(TNewEcadAssy&)> script)
    {
        // The script is registered first, because SetUpForNewECadAssy shows the new-assembly
        // dialog modally and only returns once it closes. The returned flag tells whether a new
        // assembly was set up.
        editors_testing::WhenModalShown<TNewEcadAssy>(std::move(script));
        return form->SetUpForNewECadAssy();
    }
    // Builds a dialog script that fills both fields and then presses Ok (Button1) or Cancel
    // (Button2).
    static std::function<void(TNewEcadAssy&)> Answer(const std::string& folder, const std::string& board, bool ok)
    {
        return [=](TNewEcadAssy& d) {
            d.AssembyPath->SetText(folder);
            d.Boardname->SetText(board);
            (ok ? d.Button1 : d.Button2)->Click();
        };
    }
    // Sections per kind of one sample pair.
    static std::map<TSectionType, int> SampleCounts(const TIDFfile& idf)
    {
        // Counts by section type in a map, so two loads compare equal whatever order their
        // sections are in.
        std::map<TSectionType, int> counts;
        for (const auto& section : idf.SectionList) ++counts[section->SectType];
        return counts;
    }
    static std::map<TSectionType, int> OneSample()
    {
        sys::TStringList board, library;
        TIDFfile::CreateIDFDataForNewECAD(board, library, "B1");
        TIDFfile idf;
        idf.LoadFiles(board, library);
        return SampleCounts(idf);
    }
};

// In three cases no set-up happens. In the first, Cancel is pressed with both fields filled. In
// the second, Ok is pressed with an empty folder, which brings the drive, path and both-fields
// boxes. In the third, Cancel is pressed with an empty board name, which still brings the
// both-fields box.
TEST_F(NewAssemblySetUp, NothingIsPreparedWithoutOkAndBothFields)
{
    auto& f = MakeForm();
    const std::string dir = folder->Dir("new");
    struct TCase {
        std::string Folder, Board;
        bool Ok;
        std::vector<std::string> Boxes;
    };
    const TCase cases[] = {
        {dir, "B1", false, {}},
        {"", "B1", true, {"No Drive specified", "No Path specified", "Both Fields must be filled in"}},
        {dir, "", false, {"Both Fields must be filled in"}},
    };
    for (const TCase& c : cases) {
        for (const std::string& box : c.Boxes) services->ExpectMessage(box, sys::mrOk);
        EXPECT_FALSE(SetUp(Answer(c.Folder, c.Board, c.Ok))) << c.Folder << "|" << c.Board;
        // Zero pending means each queued box was actually shown.
        EXPECT_EQ(services->Pending(), 0u) << c.Folder << "|" << c.Board;
    }
    // After all three cases the board field and the loaded section list are still empty.
    EXPECT_EQ(f.BoardFilePathEdit->Text(), "");
    EXPECT_TRUE(f.ImportIDF->SectionList.empty());
}

// The stored settings ask for the assembly path from the IDF files, another assembly folder and
// height units index 1. After a new-assembly set-up none of them is used: the box is unticked and
// hidden, the path is the chosen folder, and the units index is 0.
TEST_F(NewAssemblySetUp, TheAssemblyIsMadeInTheChosenFolderFromTheSample)
{
    reg->SetBooleanInRegistry("AssemblyPathFromIdfFiles", true);
    reg->SetStringInRegistry("ImportAssemblyPath", folder->Dir("elsewhere") + "/");
    reg->SetIntegerInRegistry("ImportHeightUnitsIndex", 1);
    auto& f = MakeForm();
    f.HelpFilename = folder->Path("Help/TorvaneIdf.chm");
    const std::string dir = folder->Dir("new");
    // The script first checks that the dialog was handed the import form's help file, its help
    // topic and its settings store, and then answers it.
    ASSERT_TRUE(SetUp([&](TNewEcadAssy& d) {
        EXPECT_EQ(d.HelpTopic, "Create_New_ECAD_Assembly");
        EXPECT_EQ(d.HelpFileName, f.HelpFilename);
        EXPECT_EQ(d.Reg, reg);
        Answer(dir, "B1", true)(d);
    }));
    // Worked example: with dir "…/new", the board field is "…/new.EMN", the assembly file is
    // "…/new/B1.KR_ASM" and the created-parts folder is "…/new/B1AutoParts/".
    EXPECT_EQ(f.BoardFilePathEdit->Text(), dir + ".EMN");
    EXPECT_EQ(f.ImportIDF->BoardFile.Directory, dir);
    EXPECT_EQ(f.AssemblyPathEdit->Text(), dir + "/");
    EXPECT_EQ(f.AssemblyFilename, dir + "/B1.KR_ASM");
    EXPECT_EQ(f.CreatedPartsPath, dir + "/B1AutoParts/");
    EXPECT_FALSE(f.AssemblyDirCb->Checked());
    EXPECT_FALSE(f.AssemblyDirCb->Visible());
    // The loaded data must match a single generated sample pair, section kind for section kind.
    EXPECT_EQ(SampleCounts(*f.ImportIDF), OneSample());
    // Ticked as asked, then unticked where the sample has nothing of the kind.
    for (auto* box : {f.DoPads, f.DoTracks, f.DoOverlays, f.DoOverlayText, f.DoPolygons, f.PlatedPinCB,
                      f.NonPlatedMountingCB, f.PlaceRegionCB, f.OtherOutlineCB})
        EXPECT_FALSE(box->Checked()) << box->Name();
    // These boxes stay ticked because the sample has sections of these kinds.
    for (auto* box :
         {f.PlatedMountingCB, f.NonPlatedPinCB, f.ViaHolesCB, f.PlatedToolingCB, f.NonPlatedToolingCB, f.PlatedOtherCB,
          f.NonPlatedOtherCB, f.RouteOutlineCB, f.PlaceOutlineCB, f.RouteKeepoutCB, f.PlaceKeepoutCB, f.ViaKeepoutCB})
        EXPECT_TRUE(box->Checked()) << box->Name();
    // The board thickness field stays empty, and the form works in millimetres with three
    // decimals.
    EXPECT_EQ(f.BrdThicknessEdit->Text(), "");
    EXPECT_EQ(f.FormUnits, utMM);
    EXPECT_EQ(f.Precision, 3);
    EXPECT_EQ(f.HoleFilterUnitsLabel->Caption(), "mm");
    EXPECT_EQ(f.HeightUnitsCombo->ItemIndex(), 0);
}

// The sample's header names the board as typed, also where the name begins
// with the IDF comment character: its lengths stay in millimetres.
TEST_F(NewAssemblySetUp, ABoardNameBeginningWithTheCommentCharacterKeepsTheSampleInMillimetres)
{
    auto& f = MakeForm();
    const std::string dir = folder->Dir("new");
    // A board name starting with "#" must not be read as a comment. The logs stay empty, the units
    // stay "MM" and the header name is the typed name followed by "Outline".
    ASSERT_TRUE(SetUp(Answer(dir, "#1", true)));
    EXPECT_TRUE(f.ImportIDF->WarningLog.Empty()) << f.ImportIDF->WarningLog.Text();
    EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty()) << f.ImportIDF->ErrorLog.Text();
    EXPECT_EQ(f.ImportIDF->IdfBoardName, "#1");
    EXPECT_EQ(f.ImportIDF->IDFBoardUnits, "MM");
    EXPECT_EQ(f.BoardNameFromIdfHeader, "#1Outline");
    EXPECT_EQ(f.AssemblyFilename, dir + "/#1.KR_ASM");
}

// MakeForm(false) gives the form no settings store. The form says so in a box, yet the set-up
// succeeds and names the assembly after board "B2".
TEST_F(NewAssemblySetUp, WithoutASettingsStoreItIsToldAndTheSetUpStillWorks)
{
    auto& f = MakeForm(false);
    services->ExpectMessage("Registry not assigned in Import Form", sys::mrOk);
    const std::string dir = folder->Dir("new");
    EXPECT_TRUE(SetUp(Answer(dir, "B2", true)));
    EXPECT_EQ(f.AssemblyFilename, dir + "/B2.KR_ASM");
}

// In new-assembly mode the form hides the library and update controls and relabels the board field
// as a board name. It holds one placeholder sample named "tmp" until the set-up replaces it with
// the chosen board's sample.
TEST_F(NewAssemblySetUp, NewAssemblyModeAsksForNoBoardFileAndASetUpThenHoldsOneSample)
{
    auto& f = MakeForm();
    const std::string dir = folder->Dir("new");
    bool setUp = false;
    forms::testing::WhileModal(
        f,
        {[&] {
             EXPECT_FALSE(f.NormalMode);
             EXPECT_EQ(f.Label1->Caption(), "Board Name");
             EXPECT_EQ(f.BoardFilePathEdit->Hint(), "Enter IDF Board Name");
             EXPECT_FALSE(f.BoardFilePathEdit->ReadOnly());
             EXPECT_EQ(f.Label5->Caption(), "Assembly Dir.");
             EXPECT_EQ(f.AssemblyPathEdit->Hint(), "Directory where Assembly is created");
             // These controls belong to importing an existing pair, and each is checked as hidden.
             for (forms::TControl* c : std::initializer_list<forms::TControl*>{
                      f.Label2, f.LibraryFilePathEdit, f.LibraryFilePathButton, f.BoardFilePathButton, f.UpdateButton,
                      f.UseLibParts, f.UseXrefCheckbox, f.SearchSubDirs, f.ReUseCreatedParts, f.ReUseBoardPart})
                 EXPECT_FALSE(c->Visible()) << c->Name();
             EXPECT_EQ(SampleCounts(*f.ImportIDF), OneSample());
             EXPECT_EQ(f.ImportIDF->IdfBoardName, "tmp");
             std::filesystem::create_directories(std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots");
             forms::SaveFormScreenshot(&f, std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots/new-assembly-mode.png");
         },
         [&] {
             setUp = SetUp(Answer(dir, "B1", true));
             // Read into a fresh object: the sections of "tmp" are gone.
             EXPECT_EQ(SampleCounts(*f.ImportIDF), OneSample());
             EXPECT_EQ(f.ImportIDF->IdfBoardName, "B1");
         }});
    // This call shows the form modally. The two steps given to WhileModal run inside it, so setUp
    // is only read after it returns.
    f.CreateNewECadAssemblyWithOptions();
    EXPECT_TRUE(setUp);
}

// ---- older operations -------------------------------------------------------------------------

class OlderOperations : public import_testing::TImportDialogFixture {};

// InitImportProgress shrinks the form to 58 pixels high, resets the progress bar to 0 of 1 and
// hides the pages. It also empties the file list and the error log. AdviseErrorsOrClose then keeps
// the form open with its pages shown while errors are logged, and closes it with mrOk when none
// are.
TEST_F(OlderOperations, ReportClosesWithoutErrorsElseShowsThePagesAndStaysOpenProgressStartClears)
{
    auto& f = MakeForm();
    Show(WritePair("demo", SmallBoard(), SmallLibrary()));
    // A file name and an error are added first, so that their clearing by InitImportProgress can
    // be seen.
    f.FileLoadList->Add("PKG1");
    f.ImportIDF->ErrorLog.Add("bad line");
    f.InitImportProgress();
    EXPECT_EQ(f.Height(), 58);
    EXPECT_EQ(f.ProgressBar1->Position(), 0);
    EXPECT_EQ(f.ProgressBar1->Max(), 1);
    EXPECT_FALSE(f.PageControl1->Visible());
    EXPECT_TRUE(f.FileLoadList->Empty());
    EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty());

    // An error is logged again after the clear, so the advice box appears and the result stays
    // mrNone.
    f.ImportIDF->ErrorLog.Add("bad line");
    services->ExpectMessage("There were errors during the Import process.\r\nView error log for details.", sys::mrOk);
    f.AdviseErrorsOrClose();
    EXPECT_EQ(f.ModalResult(), sys::mrNone);
    EXPECT_TRUE(f.PageControl1->Visible());
    EXPECT_TRUE(f.isVisible());

    f.ImportIDF->ErrorLog.Clear();
    f.AdviseErrorsOrClose();
    EXPECT_EQ(f.ModalResult(), sys::mrOk);
    EXPECT_FALSE(f.isVisible());
}

// Each case queues the folder the browser returns and, where that folder is missing, the answer to
// the create question. The field takes the chosen folder plus a slash only if it exists or was
// created. A refusal or an empty choice leaves it at base + "/".
TEST_F(OlderOperations, PathEditGetsTheChosenFolderAMissingOneOnlyWhenCreated)
{
    auto& f = MakeForm();
    const std::string base = folder->Dir("base");
    struct TCase {
        std::string Chosen;
        // A case of 0 means the create question is not expected.
        int Answer;  // to the question whether to create it; 0: not asked
        std::string Field;
    };
    const TCase cases[] = {
        {base + "/there", 0, base + "/there/"},
        {base + "/made", sys::mrYes, base + "/made/"},
        {base + "/refused", sys::mrNo, base + "/"},
        {"", 0, base + "/"},
    };
    // Only "there" exists beforehand. "made" must be created by the dialog, and "refused" must not
    // be.
    std::filesystem::create_directories(base + "/there");
    for (const TCase& c : cases) {
        f.AssemblyPathEdit->SetText(base + "/");
        services->ExpectFolder(c.Chosen);
        if (c.Answer) services->ExpectMessage("The folder " + c.Chosen + " does not exist. Create it?", c.Answer);
        f.PathEditDblClick(f.AssemblyPathEdit);
        EXPECT_EQ(f.AssemblyPathEdit->Text(), c.Field) << c.Chosen;
        // A folder exists exactly when the field moved off base. For the empty choice,
        // DirectoryExists("") is false and the field still ends in "base/", so both sides are
        // false.
        EXPECT_EQ(sys::DirectoryExists(c.Chosen), !c.Field.ends_with("base/")) << c.Chosen;
    }
    // The first browser was opened at the field's text before the double-click.
    EXPECT_EQ(services->Seen().front().Text, base + "/");
}

// ---- process-data notes ---------------------------------------------------------------------

std::unique_ptr<TIDFfile> WithNotes(const std::string& notes)
{
    // A minimal closed board outline of thickness 1.6, followed by the given notes text and loaded
    // with an empty library. This gives the notes tests a board that otherwise loads.
    return import_lists_testing::LoadFixture(
        ".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 0 0\n.END_BOARD_OUTLINE\n" + notes, "");
}

// When the marker is the first note, lower case, every later note becomes one line, passed through
// FixDelimiting. When a plain note comes first and the marker only sits in a later notes section,
// the check still finds the marker but loading yields no lines.
TEST(ProcessDataNotes, MarkerInAFirstNoteLowerCaseOrInALaterSection)
{
    const std::string data =
        ".NOTES\n0 0 1 10 \"pdm_data start\"\n0 0 1 10 \"a|b c|\"\n0 0 1 10 \"x|y|z\"\n.END_NOTES\n";
    auto first = WithNotes(data);
    EXPECT_TRUE(IdfImportLists::CheckForPdmData(*first));
    sys::TStringList lines;
    IdfImportLists::LoadPdmData(*first, lines);
    ASSERT_EQ(lines.Count(), 2);
    // Worked example: "a|b c|" loses its trailing delimiter, and the field holding a space is
    // quoted, giving a|"b c".
    EXPECT_EQ(lines[0], "a|\"b c\"");
    EXPECT_EQ(lines[1], "x|y|z");
    // LoadPdmData adds to the list it is given without clearing it, so a second call takes the
    // count from 2 to 4.
    IdfImportLists::LoadPdmData(*first, lines);  // appends again
    EXPECT_EQ(lines.Count(), 4);

    auto second = WithNotes(".NOTES\n0 0 1 10 \"plain note\"\n.END_NOTES\n" + data);
    EXPECT_TRUE(IdfImportLists::CheckForPdmData(*second));
    sys::TStringList none;
    IdfImportLists::LoadPdmData(*second, none);
    EXPECT_TRUE(none.Empty());
}

// Worked cases. One trailing delimiter is dropped, so "a||" becomes "a|". A lone "|" becomes a
// quoted empty field. A field holding a quote is quoted, with the quote doubled, so q"x| becomes
// "q""x".
TEST(ProcessDataNotes, FixDelimitingKeepsTrailingTextAndQuotesWhatNeedsIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a|b c|", "a|\"b c\""}, {"a||", "a|"}, {"a|b|c", "a|b|c"}, {"|", "\"\""}, {"", ""}, {"q\"x|", "\"q\"\"x\""}};
    for (const auto& [line, expected] : cases) EXPECT_EQ(IdfImportLists::FixDelimiting(line, '|'), expected) << line;
}

// The sample board, when present, has no process-data notes. The test is skipped if the sample is
// missing.
TEST(ProcessDataNotes, TheRealBoardHasNone)
{
    const std::string dir = sample_testing::SamplesDir().string();
    const std::string board = dir + "/idf-parser/board.emn";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample " << board << " is not there";
    TIDFfile idf;
    idf.BoardFile.Path = board;
    idf.LibFile.Path = dir + "/idf-parser/library.emp";
    idf.LoadFiles();
    EXPECT_FALSE(IdfImportLists::CheckForPdmData(idf));
}

// ---- feature names ----------------------------------------------------------------------------

TEST(FeatureNames, HoleNamesAndFixedWordSectionNames)
{
    // With the default words, a plated via is plain "ViaHoles", while a non-plated via gets the
    // "NonPlated" prefix. A hole of no plating and no type reads as "NonPlatedNoneHoles".
    const IdfImportLists::THoleWords words;
    EXPECT_EQ(IdfImportLists::BuildHoleFeatureName(psPTH, htVIA, words), "ViaHoles");
    EXPECT_EQ(IdfImportLists::BuildHoleFeatureName(psNPTH, htVIA, words), "NonPlatedViaHoles");
    EXPECT_EQ(IdfImportLists::BuildHoleFeatureName(psPTH, htPIN, words), "PlatedPinHoles");
    EXPECT_EQ(IdfImportLists::BuildHoleFeatureName(psNONE, htNONE, words), "NonPlatedNoneHoles");
    // A section name is the kind's words joined by underscores, then the index, the layer word and
    // a trailing underscore. ltNONE adds no layer word, and a board outline gets no name at all.
    EXPECT_EQ(IdfImportLists::BuildIdfSectionFeatureName(stROUTE_OUTLINE, ltTOP, 3), "Route_Outline_3_Top_");
    EXPECT_EQ(IdfImportLists::BuildIdfSectionFeatureName(stPLACE_REGION, ltNONE, 0), "Place_Region_0_");
    EXPECT_EQ(IdfImportLists::BuildIdfSectionFeatureName(stBOARD_OUTLINE, ltTOP, 1), "");
    // An empty drilled-holes section with index 0 and no words still gets the fallback name
    // "SwAttribute".
    TSection empty;
    empty.SectType = stDRILLED_HOLES;
    EXPECT_EQ(IdfImportLists::BuildIdfSectionAttributeName(empty, 0, {}), "SwAttribute");
}

// Round trip over 6 kinds by 6 layers, 36 names in all, each built with index 2 and suffixed
// "_Sketch". Each name must decode back to its kind and, with the exceptions noted below, to its
// layer.
TEST(FeatureNames, EveryKindAndLayerComesBackThroughTheKeywordDecoder)
{
    const TSectionType kinds[] = {stROUTE_OUTLINE, stPLACE_OUTLINE, stROUTE_KEEPOUT,
                                  stVIA_KEEPOUT,   stPLACE_KEEPOUT, stPLACE_REGION};
    const TLayerType layers[] = {ltNONE, ltTOP, ltBOTTOM, ltBOTH, ltINNER, ltALL};
    for (TSectionType kind : kinds) {
        for (TLayerType layer : layers) {
            const std::string name = IdfImportLists::BuildIdfSectionFeatureName(kind, layer, 2) + "_Sketch";
            const auto info = IdfImportLists::GetSectionInfoFromFeatureName(name, "Sketch", "BoardOutline");
            EXPECT_EQ(info.SectionType, kind) << name;
            // No layer word reads as top; a via keepout has no layer.
            const TLayerType expected = kind == stVIA_KEEPOUT ? ltNONE : layer == ltNONE ? ltTOP : layer;
            EXPECT_EQ(info.Layer, expected) << name;
        }
    }
    // The board outline is recognised by the board feature word rather than by a section name. It
    // decodes with the name "PcbOutline".
    const auto board = IdfImportLists::GetSectionInfoFromFeatureName("BoardOutline_Sketch", "Sketch", "BoardOutline");
    EXPECT_EQ(board.SectionType, stBOARD_OUTLINE);
    EXPECT_EQ(board.Name, "PcbOutline");
    // The layer test is a substring test; a place keepout rule comes before the route one.
    EXPECT_EQ(IdfImportLists::GetSectionInfoFromFeatureName("Route_Outline_BusStop_1", "Sketch", "B").Layer, ltTOP);
    // The name holds both keepout phrases. The place keepout wins.
    EXPECT_EQ(
        IdfImportLists::GetSectionInfoFromFeatureName("Place_Keepout_Route_Keepout_Bottom", "Sketch", "BoardOutline")
            .SectionType,
        stPLACE_KEEPOUT);
}

TEST(FeatureNames, EmptyWordsMatchNothingAndRemovalsAreClamped)
{
    // An empty sketch word removes nothing; an empty feature word decodes nothing.
    auto info = IdfImportLists::GetSectionInfoFromFeatureName("Via_Keepout_1_", "", "");
    EXPECT_EQ(info.SectionType, stVIA_KEEPOUT);
    EXPECT_EQ(info.Name, "Via_Keepout_1_");
    // All eight feature words are emptied, so nothing can match. The result is no kind, no layer
    // and an empty name.
    IdfImportLists::TFeatureWords blank;
    blank.BoardOutlineFeature.clear();
    blank.OtherOutlineFeature.clear();
    blank.PlaceOutlineFeature.clear();
    blank.RouteOutlineFeature.clear();
    blank.ViaKeepoutFeature.clear();
    blank.PlaceKeepoutFeature.clear();
    blank.RouteKeepoutFeature.clear();
    blank.PlaceRegionFeature.clear();
    info = IdfImportLists::SectionInfoFromFeatureNameExt("anything", "", blank);
    EXPECT_EQ(info.SectionType, stNONE);
    EXPECT_EQ(info.Layer, ltNONE);
    EXPECT_EQ(info.Name, "");
    // A sketch word longer than the name: the whole name goes, nothing is read past it.
    info = IdfImportLists::GetSectionInfoFromFeatureName("sk", "SK", "B");
    EXPECT_EQ(info.SectionType, stNONE);
    // The upper-case "OTHER_OUTLINE" still decodes as an other outline, and nothing of the name is
    // left.
    info = IdfImportLists::GetSectionInfoFromFeatureName("OTHER_OUTLINE", "", "B");
    EXPECT_EQ(info.SectionType, stOTHER_OUTLINE);
    EXPECT_EQ(info.Name, "");
}

class FeatureNamesOfTheDialog : public import_testing::TImportDialogFixture {};

// Every section of the sample board with a non-empty feature name, suffixed with the form's sketch
// word, must decode to its own kind. The layer is checked too, except for via keepouts and the
// board outline, and a section without a layer reads as top.
TEST_F(FeatureNamesOfTheDialog, NamesOfTheRealBoardsSectionsComeBackThroughTheWordDecoder)
{
    const std::string dir = sample_testing::SamplesDir().string();
    const std::string board = dir + "/idf-parser/board.emn";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample " << board << " is not there";
    auto& f = MakeForm();
    // Any message the sample's loading raises is answered automatically. The two open dialogs get
    // the board and then the library path.
    services->AutoAnswer = true;
    services->ExpectOpen(board, "Select IDF Board file");
    services->ExpectOpen(dir + "/idf-parser/library.emp", "Select IDF Library file");
    f.ShowForm();
    QApplication::processEvents();
    int checked = 0;
    for (const auto& section : f.ImportIDF->SectionList) {
        const std::string name = f.BuildIdfSectionFeatureNameExt(section, 4);
        if (name.empty()) continue;
        TSectionType kind = stNONE;
        std::string decoded;
        TLayerType layer = ltNONE;
        f.SectionInfoFromFeatureNameExt(name + f.SketchStr, kind, decoded, layer);
        EXPECT_EQ(kind, section->SectType) << name;
        if (section->SectType != stVIA_KEEPOUT && section->SectType != stBOARD_OUTLINE) {
            EXPECT_EQ(layer, section->LayerType == ltNONE ? ltTOP : section->LayerType) << name;
        }
        ++checked;
    }
    // Guards against a run where no section had a name, which would make the loop above check
    // nothing.
    EXPECT_GT(checked, 0);
    // Counting walks the section list, never the find cursor.
    auto first = f.ImportIDF->FindFirstSection(stPLACEMENT);
    ASSERT_TRUE(first);
    const int holes = f.CountSectionsOfType(stDRILLED_HOLES);
    EXPECT_EQ(holes, static_cast<int>(idf_testing::SectionsOf(*f.ImportIDF, stDRILLED_HOLES).size()));
    EXPECT_EQ(f.ImportIDF->FindNextSection(), nullptr);  // still the placement walk: one section of that kind
    EXPECT_EQ(f.CountSectionsOfType(stPANEL_OUTLINE), 0);
}

// ---- placement update comparison ------------------------------------------------------------

using idf_testing::PlacementRecord;

// The MCAD section holds R1, R2, R3, C9 and r1. The IDF section holds R1 unchanged, R2 moved,
// turned, flipped to the bottom with a new package and offset, R3 only turned, and a new U7. A
// changed rotation alone is enough for a move.
TEST(PlacementUpdate, MarksMovesDeletesAndPlaces)
{
    auto mcad = TSection::CreateNew();
    auto idf = TSection::CreateNew();
    mcad->Add(PlacementRecord("R1", 10, 5));
    mcad->Add(PlacementRecord("R2", 10, 5));
    mcad->Add(PlacementRecord("R3", 10, 5));
    mcad->Add(PlacementRecord("C9", 1, 1));
    mcad->Add(PlacementRecord("r1", 10, 5));
    idf->Add(PlacementRecord("R1", 10, 5));  // unchanged
    TDataRec moved = PlacementRecord("R2", 12, 5, 45, ltBOTTOM);
    moved.SetPackageName("PKG2");
    moved.Offset = 0.5;
    idf->Add(moved);                             // moved and turned
    idf->Add(PlacementRecord("R3", 10, 5, 90));  // turned in place
    idf->Add(PlacementRecord("U7", 3, 3));       // new
    IdfImportLists::GetPlacementUpdateList(mcad.get(), idf.get());
    ASSERT_EQ(mcad->Count(), 6);
    // Matched MCAD records with differences take the IDF values. Unmatched ones are marked for
    // deletion. IDF-only records are appended as places.
    EXPECT_EQ((*mcad)[0].UpdatePlacementAction(), upNONE);
    EXPECT_EQ((*mcad)[1].UpdatePlacementAction(), upMOVE);
    EXPECT_EQ((*mcad)[1].X, 12);
    EXPECT_EQ((*mcad)[1].Rotation, 45);
    EXPECT_EQ((*mcad)[1].Side, ltBOTTOM);
    EXPECT_EQ((*mcad)[1].PackageName(), "PKG2");
    EXPECT_EQ((*mcad)[1].Offset, 0.5);
    EXPECT_EQ((*mcad)[2].UpdatePlacementAction(), upMOVE);
    EXPECT_EQ((*mcad)[2].Rotation, 90);
    EXPECT_EQ((*mcad)[3].UpdatePlacementAction(), upDELETE);
    EXPECT_EQ((*mcad)[4].UpdatePlacementAction(), upDELETE);  // r1 is not R1
    EXPECT_EQ((*mcad)[5].Designator(), "U7");
    EXPECT_EQ((*mcad)[5].UpdatePlacementAction(), upPLACE);
    // Matched IDF records are tagged. The new U7 is not, although a copy of it was appended.
    EXPECT_TRUE((*idf)[0].Tag);
    EXPECT_FALSE((*idf)[3].Tag);
    // The appended record is a copy: the MCAD section keeps it when the IDF section goes.
    idf.reset();
    EXPECT_EQ((*mcad)[5].X, 3);
    // Nothing happens without both sections.
    IdfImportLists::GetPlacementUpdateList(mcad.get(), nullptr);
    EXPECT_EQ(mcad->Count(), 6);
}

class FurtherSelection : public import_testing::TImportDialogFixture {};

// Forty designators, R0 to R39, all of package PKG1. With no tick, the placement count is every
// record, 40. With three ticked, it is 3.
TEST_F(FurtherSelection, SelectionTestsReadTheCheckListsAndPlacementCountFollowsThem)
{
    auto& f = MakeForm();
    Show(WritePair("demo", SmallBoard(), SmallLibrary()));
    auto* des = f.SelectedDesignatorsCheckListBox;
    des->Items->Clear();
    for (int i = 0; i < 40; ++i) des->Items->Add("R" + sys::IntToStr(i) + "=PKG1");
    auto placement = TSection::CreateNew();
    for (int i = 0; i < 40; ++i) placement->Add(PlacementRecord("R" + sys::IntToStr(i), i, 0));
    f.DesignatorRadioButton->SetChecked(true);
    f.GetSelectedDesignators();
    EXPECT_EQ(f.GetPlacementCount(placement), 40);  // nothing ticked: every record
    // Entries are found by their full text, designator and package, so R3 and R30 are ticked
    // separately.
    for (const char* item : {"R3=PKG1", "R7=PKG1", "R30=PKG1"}) des->SetChecked(des->Items->IndexOf(item), true);
    f.GetSelectedDesignators();
    EXPECT_EQ(f.GetPlacementCount(placement), 3);
    EXPECT_TRUE(f.ThisDesignatorIsSelected("R7"));
    // Both selection tests compare case-sensitively, so "r7" and "pkg1" do not match.
    EXPECT_FALSE(f.ThisDesignatorIsSelected("r7"));
    EXPECT_FALSE(f.ThisDesignatorIsSelected("R8"));
    EXPECT_TRUE(f.ThisPartIsSelected("PKG1"));
    EXPECT_FALSE(f.ThisPartIsSelected("pkg1"));
    // In the package-name view the designator test no longer reports R7 as selected.
    f.PackageNameRadioButton->SetChecked(true);
    EXPECT_FALSE(f.ThisDesignatorIsSelected("R7"));
}

// The part lookup searches subfolders when that box is ticked. It returns the folder holding
// PKG1.KR_PRT, with a trailing slash, and empties the path when the part is not found.
TEST_F(FurtherSelection, LibraryLookupsInTemporaryFolders)
{
    auto& f = MakeForm();
    Show(WritePair("demo", SmallBoard(), SmallLibrary()));
    const std::string lib = folder->Dir("lib");
    folder->Touch("lib/sub/PKG1.KR_PRT");
    folder->Touch("lib/PKG2");  // a file without extension is never a part
    f.SearchSubDirs->SetChecked(true);
    sys::TStringList folders;
    folders.Add(lib);
    std::string libPath;
    EXPECT_TRUE(f.CheckIfPartExists("PKG1", folders, false, libPath));
    EXPECT_EQ(libPath, lib + "/sub/");
    EXPECT_FALSE(f.CheckIfPartExists("PKG2", folders, false, libPath));
    EXPECT_EQ(libPath, "");

    // With library parts off, the lookup returns false and leaves all three arguments as they
    // were. With them on, it fills the folder, name and extension from the combobox's search
    // folders.
    std::string dir = "d", name = "PKG1", ext = "e";
    f.UseLibParts->SetChecked(false);
    EXPECT_FALSE(f.GetPartDirAndNameExt(dir, name, ext));
    EXPECT_EQ(dir + name + ext, "dPKG1e");  // nothing changed
    f.UseLibParts->SetChecked(true);
    f.LibSearchPathCombobox->Items->Clear();
    f.LibSearchPathCombobox->Items->Add(lib);
    EXPECT_TRUE(f.GetPartDirAndNameExt(dir, name, ext));
    EXPECT_EQ(dir, lib + "/sub/");
    EXPECT_EQ(name, "PKG1");
    EXPECT_EQ(ext, ".KR_PRT");
}

}  // namespace
