// The host dialog as a user meets it: the vault lock, components left out,
// a save the host refuses, the tab order of the host's controls (real key
// events), and the scripted import tool's report.

#include "CaptionsTesting.h"
#include "FormsTesting.h"
#include "HostTesting.h"
#include "ImportDialogTesting.h"
#include "QtServices.h"
#include "SampleFilesTesting.h"
#include "Screenshot.h"
#include "ScriptedRunTesting.h"
#include "VarnexIdfImportForm.h"
#include "WinUtils.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

using namespace host_testing;

namespace {

class HostDialogUse : public scripted_run_testing::TScriptedRunFixture {
protected:
    // The name given to the base fixture for this group's scripted runs.
    HostDialogUse() : TScriptedRunFixture("host-use") {}
    // Runs the scripted import tool; its output.
    std::string RunTool(const std::string& arguments, int* status = nullptr)
    {
        return RunCommand(std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport " + arguments, status);
    }
    std::string RunCommand(const std::string& line, int* status = nullptr)
    {
        // Standard error is merged into the output so that the tool's messages can be searched
        // along with its report.
        const std::string command = line + " 2>&1";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            // The pclose value is the shell's wait status, so it is non-zero when the command
            // fails. If popen fails, the output is empty and status is left as it was.
            const int rc = ::pclose(pipe);
            if (status) *status = rc;
        }
        return out;
    }
    // Single quotes make the shell pass a path with spaces as one argument.
    static std::string Quoted(const std::string& s) { return "'" + s + "'"; }

    // Keeps COM initialised for the lifetime of each test.
    com::TComInitGuard com_;
};

TEST_F(HostDialogUse, TheVaultKeepsTheAssemblyFieldLockedAfterAnImport)
{
    // The scripted services answer the one expected message with OK and record any message that
    // was not expected.
    auto services = sys::TScriptedServices::Create()->Install();
    services->ExpectMessage("Import Completed Without Errors", sys::mrOk);
    {
        TTorvaneIdfImport dialog;
        dialog.UseVaultCb->SetChecked(true);
        ASSERT_FALSE(dialog.AssemblyPathEdit->Enabled());
        // The end report of an import updates the controls.
        dialog.AdviseErrorsOrCloseExt(false, false);
        EXPECT_FALSE(dialog.AssemblyPathEdit->Enabled());
        EXPECT_EQ(dialog.AssemblyPathEdit->Text(), sys::TempFolder());
        dialog.UseVaultCb->SetChecked(false);
        EXPECT_TRUE(dialog.AssemblyPathEdit->Enabled());
    }
    // No unexpected message was shown, and no expected one was left unshown.
    EXPECT_TRUE(services->Failures().empty()) << (services->Failures().empty() ? "" : services->Failures()[0]);
    EXPECT_EQ(services->Pending(), 0u);
    // Puts the default services back for the tests that follow.
    sys::ResetServices();
}

TEST_F(HostDialogUse, WithTheVaultTheFolderButtonIsOffAndEveryDocumentGoesToTheTemporaryFolder)
{
    auto options = Options(SmallPair());
    // No assembly folder is given, so the vault's temporary folder is the only place the documents
    // could go.
    options.AssemblyFolder.clear();
    bool buttonEnabled = true, fieldEnabled = true;
    std::string fieldAfterClicks;
    options.BeforeImport = [&](TTorvaneIdfImport& dialog) {
        forms::testing::ClickBox(dialog.UseVaultCb);
        buttonEnabled = dialog.AssemblyPathButton->Enabled();
        fieldEnabled = dialog.AssemblyPathEdit->Enabled();
        // A user's click on the "..." and a double click on the field: neither browses.
        forms::testing::MouseClick(dialog.AssemblyPathButton);
        forms::testing::MouseDoubleClick(dialog.AssemblyPathEdit);
        dialog.AssemblyPathButtonClick(nullptr);
        fieldAfterClicks = dialog.AssemblyPathEdit->Text();
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.ImportRanToEnd);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_FALSE(fieldEnabled);
    const std::string temp = folder->Path("temp") + "/";
    EXPECT_EQ(fieldAfterClicks, temp);
    for (const auto& p : r.Prompts) EXPECT_NE(p.Kind, "folder") << p.Title;
    EXPECT_EQ(r.AssemblyFilename, temp + "demo.KR_ASM");
    const auto occurrences = Occurrences(ReadTorvaneDocument(temp + "demo.KR_ASM"));
    ASSERT_EQ(occurrences.size(), 3u);
    // rfind with position 0 is a starts-with test: every part occurrence must lie under the
    // temporary folder.
    for (const auto& occurrence : occurrences) EXPECT_EQ(occurrence.FileName.rfind(temp, 0), 0u) << occurrence.FileName;
    EXPECT_FALSE(std::filesystem::exists(folder->Path("assy/demo.KR_ASM")));
    // The end report says where they are.
    ASSERT_FALSE(r.Prompts.empty());
    EXPECT_NE(r.Prompts.back().Text.find("Assembly file : " + temp + "demo.KR_ASM"), std::string::npos)
        << r.Prompts.back().Text;
    EXPECT_NE(r.Prompts.back().Text.find("Parts folder : " + temp + "demoAutoParts/"), std::string::npos);
}

TEST_F(HostDialogUse, TheEndReportNamesTheAssemblyAndThePartsFolderAndTimesInTenths)
{
    const auto r = RunScriptedImport(Options(SmallPair()));
    ASSERT_TRUE(r.ImportRanToEnd);
    const std::string assy = folder->Path("assy") + "/";
    // The last prompt is the end box. If there was none, the checks below fail on an empty text.
    const std::string box = r.Prompts.empty() ? std::string() : r.Prompts.back().Text;
    // The box of the Parts first ("There were errors ...": a package of height 0), then where the documents are.
    EXPECT_EQ(box.rfind("There were errors during the Import process.", 0), 0u) << box;
    // The end box separates its lines with \n\r, and the assembly line comes just before the parts
    // folder line.
    EXPECT_NE(box.find("\n\rAssembly file : " + assy + "demo.KR_ASM\n\rParts folder : " + assy + "demoAutoParts/"),
              std::string::npos)
        << box;
    EXPECT_GE(r.SummaryLog.IndexOf("Assembly file : " + assy + "demo.KR_ASM"), 0) << r.SummaryLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Parts folder : " + assy + "demoAutoParts/"), 0);
    int times = 0;
    for (int i = 0; i < r.SummaryLog.Count(); ++i) {
        const std::string& line = r.SummaryLog[i];
        // A time line has ime at position 1, as in Time or time, and a colon with spaces around
        // it. Each one must end in hours:minutes:seconds and tenths.
        const auto at = line.find("ime"), colon = line.find(" : ");
        if (at != 1 || colon == std::string::npos) continue;
        ++times;
        EXPECT_TRUE(std::regex_match(line.substr(colon + 3), std::regex("[0-9]+:[0-9]+:[0-9]+\\.[0-9]"))) << line;
    }
    // Exactly five timed lines are expected in the summary.
    EXPECT_EQ(times, 5) << r.SummaryLog.Text();
}

TEST_F(HostDialogUse, ShowPartsAfterFlasherListsItsComponentsAsLeftOutWithTheReason)
{
    const std::string board = sample_testing::SamplesDir().string() + "/idf2ap210/flasher.brd";
    // The sample is optional, so the test is skipped rather than failed when the file is absent.
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample " << board << " is not there";
    auto options = Options(board);
    sys::TStringList shown;
    bool partsFolderLeft = true;
    options.AfterImport = [&](TTorvaneIdfImport& dialog) {
        // This is checked right after the import, before any button on the dialog is used.
        partsFolderLeft = std::filesystem::exists(folder->Path("assy/flasherAutoParts"));
        dialog.PageControl1->SetActivePage(dialog.TabSheet3);
        forms::testing::ClickButton(dialog.ShowPartUsageButton);
        shown = dialog.LogMemo->Lines->ToStringList();
        const std::string pictures = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
        std::filesystem::create_directories(pictures);
        forms::SaveFormScreenshot(&dialog, pictures + "/import-show-parts-flasher.png");
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
    // The ten components of the sample, each listed as left out with its package and the reason,
    // and none pointing into a parts folder.
    ASSERT_EQ(shown.Count(), 10) << shown.Text();
    for (int i = 0; i < shown.Count(); ++i) {
        EXPECT_NE(shown[i].find(" = left out : package "), std::string::npos) << shown[i];
        EXPECT_NE(shown[i].find(" has no library entry"), std::string::npos) << shown[i];
        EXPECT_EQ(shown[i].find("AutoParts/"), std::string::npos) << shown[i];
    }
    EXPECT_EQ(shown[0].rfind("U1 = left out : package 827-3762-010", 0), 0u) << shown[0];
    // Nothing was made in the parts folder, so the run leaves none behind and its report names none.
    EXPECT_FALSE(partsFolderLeft);
    const std::string box = EndBox(r);
    // Only the assembly is named, because no parts folder was made.
    EXPECT_EQ(NamedInReport(box), std::vector<std::string>{folder->Path("assy/flasher.KR_ASM")}) << box;
    EXPECT_LT(r.SummaryLog.IndexOf("Parts folder : " + folder->Path("assy/flasherAutoParts/")), 0);
}

TEST_F(HostDialogUse, TheLibraryChosenForABoardIsProposedAgainAtTheNextStart)
{
    const std::string board = folder->Touch("odd/board.emn", import_testing::SmallBoard("board"));
    const std::string parts = folder->Touch("odd/parts.emp", import_testing::SmallLibrary());
    // Finds the library prompt of a run. If there was none, it gives an empty record, whose folder
    // and proposal then fail the checks.
    auto libraryPrompt = [](const TScriptedImportResult& r) {
        for (const auto& p : r.Prompts)
            if (p.Title == "Select IDF Library file") return p;
        return sys::TPromptRecord();
    };
    // The first run has no remembered library, so only the board's folder is proposed.
    const auto first = RunScriptedImport(Options(board, parts));
    ASSERT_TRUE(first.ImportRanToEnd);
    EXPECT_EQ(libraryPrompt(first).Folder, folder->Path("odd") + "/");
    EXPECT_EQ(libraryPrompt(first).Proposed, "");
    // A second start of the program with the same settings file.
    const auto second = RunScriptedImport(Options(board, parts));
    EXPECT_EQ(libraryPrompt(second).Folder, folder->Path("odd") + "/");
    EXPECT_EQ(libraryPrompt(second).Proposed, "parts.emp");
}

TEST_F(HostDialogUse, MessageBoxesAreTitledWithTheProgramsCaption)
{
    TTorvaneIdfImport dialog;
    dialog.AssignCommonSettings("Torvane Platewright");
    forms::InstallQtServices();
    std::string title;
    // The single-shot timer fires once the modal box's own event loop runs. It reads the title and
    // accepts the box, so MessageDlg returns.
    QTimer::singleShot(0, [&title] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle().toStdString();
            box->accept();
        }
    });
    sys::MessageDlg("Import Completed Without Errors", sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
    sys::ResetServices();
    EXPECT_EQ(title, "Torvane Platewright");
}

TEST_F(HostDialogUse, TheImportPagesCheckBoxesHaveAccessKeysOfTheirOwn)
{
    TTorvaneIdfImport dialog;
    // Every access key of the Import page and of the tabs, by its letter.
    std::multiset<QChar> keys;
    auto add = [&keys](const QString& text) {
        // A doubled ampersand is a literal one, so it is removed before looking for the access-key
        // marker.
        const int at = QString(text).replace("&&", "").indexOf('&');
        if (at >= 0 && at + 1 < text.size()) keys.insert(QString(text).replace("&&", "")[at + 1].toUpper());
    };
    for (int i = 0; i < dialog.PageControl1->count(); ++i) add(dialog.PageControl1->tabText(i));
    for (auto* button : dialog.TabSheet1->findChildren<QAbstractButton*>()) add(button->text());
    for (auto* label : dialog.TabSheet1->findChildren<QLabel*>()) add(label->text());
    // Exactly one caption among the tabs and the page's buttons and labels may use each box's
    // letter, so that letter reaches only that box.
    for (forms::TCheckBox* box : {dialog.AssemblyDirCb, dialog.UseVaultCb}) {
        const QString text = box->text();
        const int at = text.indexOf('&');
        ASSERT_GE(at, 0) << text.toStdString();
        EXPECT_EQ(keys.count(text[at + 1].toUpper()), 1u) << text.toStdString();
    }
}

TEST_F(HostDialogUse, ComponentsWithoutLibraryEntryOrPartFileAreCountedAndWarned)
{
    // PKG3 has no library entry; PKG1 is a library part whose file is missing.
    const std::string board = PairWithPlacements("gaps", "PKG1 PN1 R1\n10 10 0 0 TOP PLACED\n"
                                                         "PKG2 PN2 C1\n20 20 0 90 BOTTOM PLACED\n"
                                                         "PKG3 PN3 U1\n30 20 0 0 TOP PLACED\n"
                                                         "PKG3 PN3 U2\n35 20 0 0 TOP PLACED\n");
    const auto r = RunScriptedImport(Options(board));
    ASSERT_TRUE(r.Shown);
    EXPECT_TRUE(r.ImportRanToEnd);
    EXPECT_GE(r.ErrorLog.IndexOf("Warning : package PKG3 has no library entry, 2 components left out"), 0)
        << r.ErrorLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Components placed : 2"), 0) << r.SummaryLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 2"), 0) << r.SummaryLog.Text();
    // The end box says there were errors, not "without errors".
    bool warned = false;
    // A prompt whose text starts with the error sentence marks an import that ended with errors.
    for (const auto& p : r.Prompts) warned = warned || p.Text.find("There were errors during the Import process.") == 0;
    EXPECT_TRUE(warned);
}

TEST_F(HostDialogUse, AnAssemblySaveTheHostRefusesEndsWithItsErrorLineAndTheDialogStays)
{
    auto options = Options(SmallPair());
    options.BeforeImport = [](TTorvaneIdfImport&) {
        // Every SaveAs of the assembly named demo raises, so the assembly file is never written.
        TorvaneServer().AddFault(TFault("SaveAs", fkRaise, "Torvane: the folder cannot be written", 0, "demo"));
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
    // A refused save leaves the dialog open and writes the error line instead of a saved file.
    EXPECT_TRUE(r.DialogOpenAfterImport);
    bool saveLine = false;
    for (int i = 0; i < r.ErrorLog.Count(); ++i)
        saveLine = saveLine || r.ErrorLog[i].find("Exception on Save for Assembly : demo") != std::string::npos;
    EXPECT_TRUE(saveLine) << r.ErrorLog.Text();
    EXPECT_FALSE(std::filesystem::exists(folder->Path("assy/demo.KR_ASM")));
}

TEST_F(HostDialogUse, TabFollowsTheVisualOrderThroughTheHostsControls)
{
    TTorvaneIdfImport dialog;
    dialog.show();
    QApplication::processEvents();
    struct TStep {
        forms::TControl* From;
        forms::TControl* To;
        forms::TTabSheet* Page;
    };
    const TStep steps[] = {{dialog.AssemblyDirCb, dialog.UseVaultCb, dialog.TabSheet1},
                           {dialog.UseVaultCb, dialog.ImportButton, dialog.TabSheet1},
                           {dialog.CopperThickness, dialog.AnchorPartsCb, dialog.TabSheet3},
                           {dialog.AnchorPartsCb, dialog.ShowPartCreateCb, dialog.TabSheet3},
                           {dialog.ShowPartCreateCb, dialog.IgnoreRegionalDecPoint, dialog.TabSheet3}};
    for (const TStep& step : steps) {
        // The page is shown and both controls are enabled first, because Tab skips widgets that
        // are hidden or disabled.
        dialog.PageControl1->SetActivePage(step.Page);
        for (forms::TControl* c : {step.From, step.To}) c->SetEnabled(true);
        forms::testing::FocusControl(step.From->Widget());
        // A real key event, so the focus chain that Qt builds from the dialog is what is tested.
        QTest::keyClick(step.From->Widget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), step.To->Widget()) << step.From->Name() << " -> " << step.To->Name();
    }
}

// Every caption of every page, the host's own controls among them, can be
// read whole at the default font and at 1.5 times it.
TEST_F(HostDialogUse, EveryPageCaptionFitsAtTheDefaultFontAndAtOneAndAHalfTimesIt)
{
    const std::string pictures = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(pictures);
    for (const double scale : captions_testing::kScales) {
        // The font scale holds for this loop pass. A fresh dialog is made under each scale so its
        // layout uses that font.
        captions_testing::TFontScale font(scale);
        const std::string at = scale == 1.0 ? "" : "-1.5x";
        TTorvaneIdfImport dialog;
        dialog.show();
        QApplication::processEvents();
        for (int i = 0; i < dialog.PageControl1->PageCount(); ++i) {
            dialog.PageControl1->SetActivePageIndex(i);
            captions_testing::ExpectCaptionsFit(&dialog, "host dialog page " + std::to_string(i) + at);
        }
        // The holes per feature field is right of its label's text.
        EXPECT_GE(dialog.HolesPerFeatureEdit->Left(),
                  dialog.HolesPerFeatureLabel->Left() +
                      dialog.HolesPerFeatureLabel->fontMetrics().horizontalAdvance("Holes/Feature"))
            << at;
        forms::SavePageScreenshot(dialog.TabSheet3, pictures + "/host-options-page" + at + ".png");
    }
}

// ---- the scripted import tool ------------------------------------------------------------

TEST_F(HostDialogUse, ToolPrintsTheRefusalPromptOfARunThatCannotGoOn)
{
    // An empty board with a matching library gives a run that cannot go on.
    const std::string empty = folder->Touch("boards/empty.emn", "");
    folder->Touch("boards/empty.emp", import_testing::SmallLibrary());
    int status = 0;
    const std::string out = RunTool(
        Quoted(empty) + " " + Quoted(folder->Dir("assy")) + " " + Quoted(folder->Path("settings.reg")), &status);
    // The tool exits non-zero and prints the refusal prompt with the answer it gave. The assembly
    // folder is printed with a trailing slash.
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("message \""), std::string::npos) << out;
    EXPECT_NE(out.find("No usable board is loaded"), std::string::npos) << out;
    EXPECT_NE(out.find("-> OK"), std::string::npos) << out;
    EXPECT_NE(out.find("Assembly folder: " + folder->Dir("assy") + "/"), std::string::npos) << out;
}

TEST_F(HostDialogUse, ToolReportsOnlyTheDocumentsOfItsOwnRun)
{
    const std::string board = SmallPair();
    const std::string args =
        Quoted(board) + " " + Quoted(folder->Dir("assy")) + " " + Quoted(folder->Path("settings.reg"));
    const std::string first = RunTool(args);
    ASSERT_NE(first.find("  assembly: " + folder->Path("assy/demo.KR_ASM")), std::string::npos) << first;
    // The same names again, from a board that cannot be used: the run writes nothing.
    folder->Touch("boards/demo.emn", "");
    const std::string second = RunTool(args);
    EXPECT_NE(second.find("  assembly: not saved"), std::string::npos) << second;
    EXPECT_NE(second.find("  board part: not saved"), std::string::npos) << second;
    EXPECT_NE(second.find("\n  auto-part files written: none\n"), std::string::npos) << second;
    EXPECT_TRUE(std::filesystem::exists(folder->Path("assy/demo.KR_ASM")));
}

TEST_F(HostDialogUse, ToolCountsTheComponentsFlasherLeavesOut)
{
    const std::string board = sample_testing::SamplesDir().string() + "/idf2ap210/flasher.brd";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample " << board << " is not there";
    // The end report in the dialog: its picture among the test pictures.
    auto options = Options(board);
    const std::string pictures = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(pictures);
    // The dialog saves a picture of its end report once the import is done.
    options.ScreenshotAfterImport = pictures + "/import-end-report-flasher.png";
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 10"), 0) << r.SummaryLog.Text();
    EXPECT_TRUE(sys::FileExists(options.ScreenshotAfterImport));
    // The tool's own report must give the same left-out count as the dialog's summary.
    const std::string out =
        RunTool(Quoted(board) + " " + Quoted(folder->Dir("assy")) + " " + Quoted(folder->Path("settings.reg")));
    EXPECT_NE(out.find("components left out: 10"), std::string::npos) << out;
    EXPECT_NE(out.find("components placed: 0"), std::string::npos) << out;
    EXPECT_NE(out.find("placement-list entries for auto-made parts: 10"), std::string::npos) << out;
    EXPECT_NE(out.find("  board part: "), std::string::npos) << out;
}

TEST_F(HostDialogUse, ToolWithoutASettingsFileLeavesTheUsersOwnUntouched)
{
    const std::string config = folder->Dir("config");
    const std::string userFile =
        folder->Touch("config/Brennic/registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n");
    // The user's settings file and its time are recorded before the run.
    const auto before = std::filesystem::last_write_time(userFile);
    // Without the settings variable, with the configuration home pointing at the test folder and
    // with an empty settings argument, the tool would otherwise find the user's file.
    const std::string out = RunCommand("env -u BRENNIC_REGISTRY_FILE XDG_CONFIG_HOME=" + Quoted(config) + " " +
                                       std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport " + Quoted(SmallPair()) +
                                       " " + Quoted(folder->Dir("assy")) + " ''");
    EXPECT_NE(out.find("The import ran to its end."), std::string::npos) << out;
    // The file's text, its modification time and the absence of a lock file together show that the
    // run neither wrote to nor locked the user's settings.
    EXPECT_EQ(settings_testing::ReadAll(userFile), "Windows Registry Editor Version 5.00\r\n\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(userFile), before);
    EXPECT_FALSE(std::filesystem::exists(config + "/Brennic/registry.reg.lock"));
}

}  // namespace
