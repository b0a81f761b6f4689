// The whole run of the import program, from the board file dialog to the
// saved documents, read back with the host's own reader: over every real
// sample pair (skipped when the samples are absent) and over fixtures of the
// test's own (connection failure, stop, vault mode, repeated imports).

#include "HostTesting.h"
#include "ImportDialogTesting.h"
#include "SettingsTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <numbers>
#include <set>

using namespace host_testing;

namespace {

std::string SamplesDir()
{
    if (const char* env = std::getenv("IDF_SAMPLES_DIR"))
        return env;
    return PLATEWRIGHT_SAMPLES_DIR;
}


class ImportEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<settings_testing::TTestFolder>("e2e");
        setenv("Temp", folder->Dir("temp").c_str(), 1);
        TorvaneServer().Reset();
    }
    void TearDown() override
    {
        TorvaneServer().Reset();
        unsetenv("Temp");
    }

    TScriptedImportOptions Options(const std::string& board, const std::string& library = "")
    {
        TScriptedImportOptions o;
        o.BoardFile = board;
        o.LibraryFile = library;
        o.AssemblyFolder = folder->Dir("assy");
        o.SettingsFile = folder->Path("settings.reg");
        return o;
    }

    std::string SmallPair()
    {
        folder->Touch("boards/demo.emp", import_testing::SmallLibrary());
        return folder->Touch("boards/demo.emn", import_testing::SmallBoard());
    }

    // What a run left behind, for the checks that the samples exercise it.
    struct TBuilt {
        int Components = 0, Cuts = 0, Holes = 0, AutoParts = 0;
    };
    TBuilt built;

    // Checks the saved documents against what the dialog placed.
    void CheckDocuments(const TScriptedImportResult& r, bool anchorParts)
    {
        ASSERT_TRUE(sys::FileExists(r.AssemblyFilename)) << r.AssemblyFilename;
        const auto assembly = ReadTorvaneDocument(r.AssemblyFilename);
        EXPECT_EQ(assembly.SessionType, KR_ASSEMBLY);
        const auto occurrences = Occurrences(assembly);

        std::vector<const TPlacedComponent*> placed;
        for (const auto& p : r.Placements)
            if (sys::FileExists(p.ActualPart))
                placed.push_back(&p);
        ASSERT_EQ(occurrences.size(), placed.size() + 1) << "the board and one occurrence per part file";

        const auto& board = occurrences[0];
        EXPECT_EQ(board.FileName, r.BoardPartFilename);
        EXPECT_TRUE(board.Anchored);
        EXPECT_EQ(board.Colour, r.Colours.at("PCB"));
        EXPECT_EQ(board.Placement, IdentityMatrix());

        for (std::size_t i = 0; i < placed.size(); ++i) {
            const TPlacedComponent& p = *placed[i];
            const TOccurrenceModel& occ = occurrences[i + 1];
            SCOPED_TRACE(p.Des + " " + p.PackageName);
            EXPECT_EQ(occ.FileName, p.ActualPart);
            const TPoint3 origin = TransformPoint(occ.Placement, {0, 0, 0});
            EXPECT_NEAR(origin.X, p.X, 1e-9);
            EXPECT_NEAR(origin.Y, p.Y, 1e-9);
            EXPECT_NEAR(origin.Z, p.Top ? 0.0 : -r.BoardThickness, 1e-9) << "bottom parts hang under the board";
            const TPoint3 xAxis = TransformPoint(occ.Placement, {1, 0, 0});
            const TPoint3 zAxis = TransformPoint(occ.Placement, {0, 0, 1});
            const double angle = (p.Top ? p.Rotation : 180.0 - p.Rotation) * std::numbers::pi / 180.0;
            EXPECT_NEAR(xAxis.X - origin.X, std::cos(angle), 1e-9);
            EXPECT_NEAR(xAxis.Y - origin.Y, std::sin(angle), 1e-9);
            EXPECT_NEAR(zAxis.Z - origin.Z, p.Top ? 1.0 : -1.0, 1e-9);
            const int expectedColour =
                !p.AutoPart ? -1 : (p.Des.empty() ? -1 : r.Colours.count(std::string(1, p.Des[0]))
                                                             ? r.Colours.at(std::string(1, p.Des[0]))
                                                             : -1);
            EXPECT_EQ(occ.Colour, expectedColour);
            EXPECT_EQ(occ.Anchored, anchorParts);
        }

        // The board part: the outline from z = 0 down by the thickness, one cut per hole list.
        ASSERT_TRUE(sys::FileExists(r.BoardPartFilename));
        const auto boardPart = ReadTorvaneDocument(r.BoardPartFilename).Part;
        if (r.HasBoardOutline) {
            ASSERT_FALSE(boardPart.Features.empty());
            const auto& base = boardPart.Features[0];
            EXPECT_EQ(base.Kind, feBoss);
            EXPECT_EQ(base.Name, "BoardOutline");
            EXPECT_NEAR(base.Depth.AsDouble(), r.BoardThickness, 1e-12);
            EXPECT_TRUE(base.Reverse);
            EXPECT_FALSE(base.HasError);
            ASSERT_FALSE(boardPart.Bodies.empty());
        }
        const std::map<std::string, int> added = HolesAdded(r.VerifyLog);
        std::map<std::string, int> cut;
        for (const auto& f : boardPart.Features)
            if (f.Kind == feCut)
                cut[f.Name] = static_cast<int>(boardPart.Sketches.at(f.Sketch).Figures.size());
        EXPECT_EQ(cut, added);
        built.Components += static_cast<int>(placed.size());
        built.Cuts += static_cast<int>(cut.size());
        for (const auto& [name, holes] : cut)
            built.Holes += holes;

        // One auto part per part file, extruded upwards to its package height.
        std::set<std::string> autoFiles;
        for (const auto& p : r.Placements) {
            if (!p.AutoPart)
                continue;
            const auto package = r.Packages.find(sys::AsciiUpperCase(p.PackageName));
            if (package == r.Packages.end() || package->second.second == 0)
                continue;
            if (!autoFiles.insert(sys::AsciiUpperCase(p.ActualPart)).second)
                continue;
            SCOPED_TRACE(p.ActualPart);
            ASSERT_TRUE(sys::FileExists(p.ActualPart));
            const auto part = ReadTorvaneDocument(p.ActualPart).Part;
            ASSERT_FALSE(part.Features.empty());
            EXPECT_EQ(part.Features[0].Kind, feBoss);
            EXPECT_FALSE(part.Features[0].Reverse);
            const double height = package->second.first == 0 ? r.DefaultAutoPartHeight : package->second.first;
            EXPECT_NEAR(part.Features[0].Depth.AsDouble(), height, 1e-12);
            EXPECT_FALSE(part.Sketches.at(0).Figures.empty());
            ++built.AutoParts;
        }
        EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0) << "every private instance is terminated";
    }

    std::unique_ptr<settings_testing::TTestFolder> folder;
};

}  // namespace

TEST_F(ImportEndToEndTest, EverySamplePairBuildsItsAssembly)
{
    const std::string dir = SamplesDir();
    if (!sys::DirectoryExists(dir))
        GTEST_SKIP() << "no sample folder at " << dir << " (set IDF_SAMPLES_DIR)";
    const struct {
        const char* board;
        const char* library;  // when the library does not pair by name
    } pairs[] = {
        {"idf-parser/board.emn", "idf-parser/library.emp"},
        {"idf-parser/beaglebone.emn", ""},
        {"idf-parser/esp.emn", ""},
        {"idf-parser/panel.emn", "idf-parser/library.emp"},
        {"idf2ap210/mech.brd", ""},
        {"idf2ap210/flasher.brd", ""},
        {"libiges/video.emn", ""},
        {"freecad-pcb/untitled.emn", ""},
    };
    int ran = 0;
    for (const auto& pair : pairs) {
        const std::string board = dir + "/" + pair.board;
        if (!sys::FileExists(board))
            continue;
        SCOPED_TRACE(pair.board);
        TorvaneServer().Reset();
        std::filesystem::remove_all(folder->Path("assy"));
        std::filesystem::remove(folder->Path("settings.reg"));
        auto options = Options(board, *pair.library ? dir + "/" + pair.library : "");
        options.BeforeImport = host_testing::TickEverything;
        const auto r = RunScriptedImport(options);
        ASSERT_TRUE(r.Shown);
        EXPECT_TRUE(r.DialogOpenAfterImport);
        EXPECT_TRUE(r.ServiceFailures.empty()) << r.ServiceFailures.front();
        ++ran;
        if (!r.HasBoardOutline) {
            // A pair whose reading leaves no board outline is refused: nothing is written.
            EXPECT_FALSE(r.ImportRanToEnd);
            EXPECT_FALSE(std::filesystem::exists(r.AssemblyFilename));
            continue;
        }
        EXPECT_TRUE(r.ImportRanToEnd);
        CheckDocuments(r, false);
    }
    if (ran == 0)
        GTEST_SKIP() << "no sample pair found in " << dir;
    EXPECT_GT(built.Components, 800);
    EXPECT_GT(built.Holes, 1000);
    EXPECT_GT(built.AutoParts, 50);
    std::cout << "samples: " << ran << " pairs, " << built.Components << " components, " << built.Cuts
              << " hole cuts with " << built.Holes << " holes, " << built.AutoParts << " auto parts\n";
}

TEST_F(ImportEndToEndTest, SmallBoardBuildsBoardPartAutoPartsAndAssembly)
{
    auto options = Options(SmallPair());
    options.BeforeImport = [](TTorvaneIdfImport& dialog) {
        TickEverything(dialog);
        dialog.AnchorPartsCb->SetChecked(true);
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.ImportRanToEnd);
    EXPECT_EQ(r.AssemblyFilename, folder->Path("assy/demo.KR_ASM"));
    EXPECT_NEAR(r.BoardThickness, 0.16, 1e-12);
    ASSERT_EQ(r.Placements.size(), 2u);
    EXPECT_TRUE(r.Placements[0].Top);
    EXPECT_FALSE(r.Placements[1].Top);
    CheckDocuments(r, true);
    EXPECT_GE(r.ErrorLog.IndexOf("Warning : PKG2 height is zero, default used"), 0);
    EXPECT_GE(r.VerifyLog.IndexOf("Board Outline feature created"), 0);
    EXPECT_GE(r.VerifyLog.IndexOf("Extrude created for : PKG1"), 0);

    // The timing lines of a complete import, in their order.
    std::vector<std::string> timings;
    for (int i = 0; i < r.SummaryLog.Count(); ++i)
        for (const char* prefix : {"Time for creating parts : ", "Time for creating outline part : ",
                                   "Time for placing parts : ", "Time for Saving Assembly : ", "Time elapsed : "})
            if (r.SummaryLog[i].rfind(prefix, 0) == 0)
                timings.push_back(prefix);
    EXPECT_EQ(timings, (std::vector<std::string>{"Time for creating parts : ", "Time for creating outline part : ",
                                                 "Time for placing parts : ", "Time for Saving Assembly : ",
                                                 "Time elapsed : "}));
    // The import ends with the error warning, because of the zero height.
    bool warned = false;
    for (const auto& prompt : r.Prompts)
        warned = warned || prompt.Text.find("There were errors during the Import process.") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(ImportEndToEndTest, WithoutHostConnectionThePartsAreBuiltAndTheAssemblyIsReported)
{
    TorvaneServer().AddFault({"TTorvaneHook.Connect", fkRaise, "no server", 1});
    auto options = Options(SmallPair());
    options.BeforeImport = [](TTorvaneIdfImport& dialog) { dialog.ShowPartCreateCb->SetChecked(false); };
    const auto r = RunScriptedImport(options);
    EXPECT_FALSE(r.ImportRanToEnd);
    EXPECT_TRUE(r.DialogOpenAfterImport) << "the dialog stays open on the error report";
    EXPECT_GE(r.ErrorLog.IndexOf("Exception : Exception conneecting to Torvane | no server"), 0);
    EXPECT_GE(r.ErrorLog.IndexOf("Exception : creating assembly : demo | Torvane is not connected"), 0);
    EXPECT_TRUE(sys::FileExists(folder->Path("assy/demoOutline.KR_PRT")));
    EXPECT_TRUE(sys::FileExists(folder->Path("assy/demoAutoParts/PKG1.KR_PRT")));
    EXPECT_FALSE(sys::FileExists(folder->Path("assy/demo.KR_ASM")));
}

TEST_F(ImportEndToEndTest, VisiblePartCreationWithoutConnectionIsReportedNotCalled)
{
    TorvaneServer().AddFault({"TTorvaneHook.Connect", fkRaise, "no server", 1});
    auto options = Options(SmallPair());
    options.BeforeImport = [](TTorvaneIdfImport& dialog) { dialog.ShowPartCreateCb->SetChecked(true); };
    const auto r = RunScriptedImport(options);
    EXPECT_GE(r.ErrorLog.IndexOf("Exception : creating PCB: PKG1 | Torvane is not connected"), 0);
    EXPECT_GE(r.ErrorLog.IndexOf("Exception : creating PCB: demoOutline | Torvane is not connected"), 0);
    EXPECT_TRUE(r.DialogOpenAfterImport);
}

TEST_F(ImportEndToEndTest, AnAssemblyTheHostDoesNotCreateEndsWithTheErrorReport)
{
    TorvaneServer().AddFault({"CreateEmptyAssembly", fkReturnNull});
    const auto r = RunScriptedImport(Options(SmallPair()));
    EXPECT_GE(r.ErrorLog.IndexOf("Failed to create assembly : demo"), 0);
    EXPECT_TRUE(r.DialogOpenAfterImport);
    EXPECT_FALSE(r.ImportRanToEnd);

    TorvaneServer().Reset();
    TorvaneServer().AddFault({"CreateEmptyAssembly", fkRaise, "refused"});
    const auto raised = RunScriptedImport(Options(folder->Path("boards/demo.emn")));
    EXPECT_GE(raised.ErrorLog.IndexOf("Exception : creating assembly : demo | refused"), 0);
    EXPECT_TRUE(raised.DialogOpenAfterImport);
}

TEST_F(ImportEndToEndTest, StopDuringTheRunEndsItWithTheReport)
{
    auto options = Options(SmallPair());
    options.PressStop = true;
    const auto r = RunScriptedImport(options);
    EXPECT_FALSE(r.ImportRanToEnd);
    EXPECT_TRUE(r.DialogOpenAfterImport);
    bool stopLine = false;
    for (int i = 0; i < r.ErrorLog.Count(); ++i)
        stopLine = stopLine || r.ErrorLog[i].rfind("Received Stop Request : ", 0) == 0;
    EXPECT_TRUE(stopLine);
    for (int i = 0; i < r.SummaryLog.Count(); ++i)
        EXPECT_NE(r.SummaryLog[i].rfind("Time for creating parts : ", 0), 0u);
    EXPECT_FALSE(sys::FileExists(folder->Path("assy/demo.KR_ASM")));
    EXPECT_FALSE(sys::FileExists(folder->Path("assy/demoAutoParts/PKG1.KR_PRT")));
}

TEST_F(ImportEndToEndTest, VaultModeStoresEverythingWhereThePlacementLooksForIt)
{
    auto options = Options(SmallPair());
    options.AssemblyFolder.clear();
    options.BeforeImport = [](TTorvaneIdfImport& dialog) { dialog.UseVaultCb->SetChecked(true); };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.ImportRanToEnd);
    const std::string temp = folder->Path("temp") + "/";
    EXPECT_EQ(r.AssemblyFilename, temp + "demo.KR_ASM");
    EXPECT_EQ(r.CreatedPartsPath, temp + "demoAutoParts/");
    EXPECT_TRUE(sys::FileExists(temp + "demoOutline.KR_PRT"));
    EXPECT_TRUE(sys::FileExists(temp + "demoAutoParts/PKG1.KR_PRT"));
    const auto occurrences = Occurrences(ReadTorvaneDocument(temp + "demo.KR_ASM"));
    ASSERT_EQ(occurrences.size(), 3u);
    EXPECT_EQ(occurrences[0].FileName, temp + "demoOutline.KR_PRT");
    EXPECT_EQ(occurrences[1].FileName, temp + "demoAutoParts/PKG1.KR_PRT");
    EXPECT_GE(TorvaneServer().CallCount("SaveAll"), 4);
    EXPECT_EQ(TorvaneServer().CallCount("IKRSession.SaveAs"), 0);
}

TEST_F(ImportEndToEndTest, ASecondImportBuildsItsPartsInItsOwnFolderButNotTwiceInOne)
{
    const std::string board = SmallPair();
    const std::string second = folder->Dir("second");
    auto options = Options(board);
    int partsOfSecondImport = -1, partsOfThirdImport = -1;
    options.BeforeImport = [&](TTorvaneIdfImport& dialog) {
        dialog.ImportButton->Click();
        const int before = TorvaneServer().CallCount("CreateEmptyPart");
        dialog.AssemblyPathEdit->SetText(second + "/");
        dialog.ImportButton->Click();
        partsOfSecondImport = TorvaneServer().CallCount("CreateEmptyPart") - before;
        const int third = TorvaneServer().CallCount("CreateEmptyPart");
        dialog.ImportButton->Click();
        partsOfThirdImport = TorvaneServer().CallCount("CreateEmptyPart") - third;
        dialog.AssemblyPathEdit->SetText(folder->Path("assy") + "/");
    };
    const auto r = RunScriptedImport(options);
    EXPECT_TRUE(sys::FileExists(folder->Path("assy/demoAutoParts/PKG1.KR_PRT")));
    EXPECT_TRUE(sys::FileExists(second + "/demoAutoParts/PKG1.KR_PRT"));
    EXPECT_TRUE(sys::FileExists(second + "/demoAutoParts/PKG2.KR_PRT"));
    EXPECT_EQ(partsOfSecondImport, 3) << "two auto parts and the board part";
    EXPECT_EQ(partsOfThirdImport, 1) << "only the board part: the part files are done";
}

TEST_F(ImportEndToEndTest, ToolRunsTheImportAndExitsZero)
{
    const std::string tool = std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport";
    if (!sys::FileExists(tool))
        GTEST_SKIP() << "the scripted import tool is not built at " << tool;
    const std::string board = SmallPair();
    const std::string out = folder->Path("tool.txt");
    const std::string command = "'" + tool + "' '" + board + "' '" + folder->Dir("tool-assy") + "' '" +
                                folder->Path("tool.reg") + "' > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string text = sys::ReadTextFile(out);
    EXPECT_NE(text.find("The import ran to its end."), std::string::npos) << text;
    EXPECT_NE(text.find("Warning : PKG2 height is zero, default used"), std::string::npos) << text;
    EXPECT_TRUE(sys::FileExists(folder->Path("tool-assy/demo.KR_ASM")));
}

TEST_F(ImportEndToEndTest, TheHostKeepsRunningWithTheAssemblyOpenAfterTheProgram)
{
    const auto r = RunScriptedImport(Options(SmallPair()));
    ASSERT_TRUE(r.ImportRanToEnd);
    ASSERT_TRUE(TorvaneServer().HasMainInstance());
    const auto instances = TorvaneServer().Instances();
    ASSERT_FALSE(instances.empty());
    EXPECT_TRUE(instances[0].Main);
    EXPECT_EQ(instances[0].Documents, (std::vector<std::string>{"demo"}));
    EXPECT_EQ(TorvaneServer().CallCount("IKRRoot.Terminate"), 3) << "the two auto parts' and the board's instances";
}

TEST_F(ImportEndToEndTest, ReUseCreatedPartsTakesTheFilesOfAnEarlierRun)
{
    const std::string board = SmallPair();
    ASSERT_TRUE(RunScriptedImport(Options(board)).ImportRanToEnd);
    TorvaneServer().Reset();
    auto options = Options(board);
    options.BeforeImport = [](TTorvaneIdfImport& dialog) { dialog.ReUseCreatedParts->SetChecked(true); };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.ImportRanToEnd);
    EXPECT_EQ(TorvaneServer().CallCount("CreateEmptyPart"), 1) << "only the board part is built again";
    CheckDocuments(r, false);
}

TEST_F(ImportEndToEndTest, AFailedPreparationKeepsTheDialogOpenAndWritesNoHostSetting)
{
    auto options = Options(SmallPair());
    options.AssemblyFolder.clear();
    options.BeforeImport = [](TTorvaneIdfImport& dialog) {
        dialog.AssemblyDirCb->SetChecked(false);
        dialog.AssemblyPathEdit->SetText("");
        dialog.AnchorPartsCb->SetChecked(true);
    };
    const auto r = RunScriptedImport(options);
    EXPECT_FALSE(r.ImportRanToEnd);
    EXPECT_TRUE(r.DialogOpenAfterImport);
    bool refused = false;
    for (const auto& prompt : r.Prompts)
        refused = refused || prompt.Text.find("Assembly field is empty") != std::string::npos;
    EXPECT_TRUE(refused);
    const std::string settings = sys::FileExists(folder->Path("settings.reg"))
                                     ? sys::ReadTextFile(folder->Path("settings.reg"))
                                     : std::string();
    EXPECT_EQ(settings.find("AnchorParts"), std::string::npos);
    EXPECT_EQ(TorvaneServer().CallCount("CreateEmptyPart"), 0);
}

TEST_F(ImportEndToEndTest, AboutModeShowsTheProductDetailsWithoutConnecting)
{
    auto services = sys::TScriptedServices::Create()->Install();
    services->AutoAnswer = true;
    TorvaneIdfCommandLauncher::RunIdfImport(true);
    EXPECT_FALSE(TorvaneServer().HasMainInstance());
    EXPECT_EQ(TorvaneServer().CallCount("TTorvaneHook.Connect"), 0);
    bool shown = false;
    for (const auto& prompt : services->Seen())
        shown = shown || (prompt.Text.rfind("Torvane Platewright\n", 0) == 0 &&
                          prompt.Text.find("\nTorvane Version 0\n") != std::string::npos);
    EXPECT_TRUE(shown) << (services->Seen().empty() ? "no prompt" : services->Seen()[0].Text);
    EXPECT_TRUE(services->Failures().empty());
    sys::ResetServices();
}
