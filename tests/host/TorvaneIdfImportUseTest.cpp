// The host dialog as a user meets it: the vault lock, components left out,
// a save the host refuses, the tab order of the host's controls (real key
// events), and the scripted import tool's report.

#include "CaptionsTesting.h"
#include "HostTesting.h"
#include "ImportDialogTesting.h"
#include "SampleFilesTesting.h"
#include "Screenshot.h"
#include "ScriptedRunTesting.h"
#include "VarnexIdfImportForm.h"
#include "WinUtils.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdio>
#include <filesystem>

using namespace host_testing;

namespace {

class HostDialogUse : public scripted_run_testing::TScriptedRunFixture {
protected:
    HostDialogUse() : TScriptedRunFixture("host-use") {}
    // Runs the scripted import tool; its output.
    std::string RunTool(const std::string& arguments, int* status = nullptr)
    {
        return RunCommand(std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport " + arguments, status);
    }
    std::string RunCommand(const std::string& line, int* status = nullptr)
    {
        const std::string command = line + " 2>&1";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            const int rc = ::pclose(pipe);
            if (status) *status = rc;
        }
        return out;
    }
    static std::string Quoted(const std::string& s) { return "'" + s + "'"; }

    com::TComInitGuard com_;
};

TEST_F(HostDialogUse, TheVaultKeepsTheAssemblyFieldLockedAfterAnImport)
{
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
    EXPECT_TRUE(services->Failures().empty()) << (services->Failures().empty() ? "" : services->Failures()[0]);
    EXPECT_EQ(services->Pending(), 0u);
    sys::ResetServices();
}

TEST_F(HostDialogUse, ComponentsWithoutLibraryEntryOrPartFileAreCountedAndWarned)
{
    // PKG3 has no library entry; PKG1 is a library part whose file is missing.
    folder->Touch("boards/gaps.emp", import_testing::SmallLibrary());
    const std::string board =
        folder->Touch("boards/gaps.emn",
                      idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n"
                                          ".END_BOARD_OUTLINE\n.PLACEMENT\nPKG1 PN1 R1\n10 10 0 0 TOP PLACED\n"
                                          "PKG2 PN2 C1\n20 20 0 90 BOTTOM PLACED\nPKG3 PN3 U1\n30 20 0 0 TOP PLACED\n"
                                          "PKG3 PN3 U2\n35 20 0 0 TOP PLACED\n.END_PLACEMENT\n",
                                          "gaps"));
    const auto r = RunScriptedImport(Options(board));
    ASSERT_TRUE(r.Shown);
    EXPECT_TRUE(r.ImportRanToEnd);
    EXPECT_GE(r.ErrorLog.IndexOf("Warning : package PKG3 has no library entry, 2 components left out"), 0)
        << r.ErrorLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Components placed : 2"), 0) << r.SummaryLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 2"), 0) << r.SummaryLog.Text();
    // The end box says there were errors, not "without errors".
    bool warned = false;
    for (const auto& p : r.Prompts) warned = warned || p.Text.find("There were errors during the Import process.") == 0;
    EXPECT_TRUE(warned);
}

TEST_F(HostDialogUse, AnAssemblySaveTheHostRefusesEndsWithItsErrorLineAndTheDialogStays)
{
    auto options = Options(SmallPair());
    options.BeforeImport = [](TTorvaneIdfImport&) {
        TorvaneServer().AddFault(TFault("SaveAs", fkRaise, "Torvane: the folder cannot be written", 0, "demo"));
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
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
        dialog.PageControl1->SetActivePage(step.Page);
        for (forms::TControl* c : {step.From, step.To}) c->SetEnabled(true);
        forms::testing::FocusControl(step.From->Widget());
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
    const std::string empty = folder->Touch("boards/empty.emn", "");
    folder->Touch("boards/empty.emp", import_testing::SmallLibrary());
    int status = 0;
    const std::string out = RunTool(
        Quoted(empty) + " " + Quoted(folder->Dir("assy")) + " " + Quoted(folder->Path("settings.reg")), &status);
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
    EXPECT_NE(second.find("auto-part files written in " + folder->Path("assy/demoAutoParts/") + ": 0"),
              std::string::npos)
        << second;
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
    options.ScreenshotAfterImport = pictures + "/import-end-report-flasher.png";
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 10"), 0) << r.SummaryLog.Text();
    EXPECT_TRUE(sys::FileExists(options.ScreenshotAfterImport));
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
    const auto before = std::filesystem::last_write_time(userFile);
    const std::string out = RunCommand("env -u BRENNIC_REGISTRY_FILE XDG_CONFIG_HOME=" + Quoted(config) + " " +
                                       std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport " + Quoted(SmallPair()) +
                                       " " + Quoted(folder->Dir("assy")) + " ''");
    EXPECT_NE(out.find("The import ran to its end."), std::string::npos) << out;
    EXPECT_EQ(settings_testing::ReadAll(userFile), "Windows Registry Editor Version 5.00\r\n\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(userFile), before);
    EXPECT_FALSE(std::filesystem::exists(config + "/Brennic/registry.reg.lock"));
}

}  // namespace
