// The whole run of the import program, from the board file dialog to the
// saved documents, read back with the host's own reader: over every real
// sample pair (skipped when the samples are absent) and over fixtures of the
// test's own (connection failure, stop, vault mode, repeated imports).

#include "HostTesting.h"
#include "ImportDialogTesting.h"
#include "SampleFilesTesting.h"
#include "ScriptedRunTesting.h"
#include "SettingsTesting.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <set>

using namespace host_testing;

namespace {

class ImportEndToEndTest : public scripted_run_testing::TScriptedRunFixture {
protected:
    // The name passed on to TScriptedRunFixture is "e2e", the tag the progress lines below also
    // print.
    ImportEndToEndTest() : TScriptedRunFixture("e2e") {}

    // What a run left behind, for the checks that the samples exercise it.
    struct TBuilt {
        // Running totals across every CheckDocuments call of one test; ImportEveryPair reports one
        // pair's share by subtracting a copy taken before that pair.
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

        // Placements whose part file was never written (left out or not built) get no occurrence,
        // so they are dropped before matching occurrences by position.
        std::vector<const TPlacedComponent*> placed;
        for (const auto& p : r.Placements)
            if (sys::FileExists(p.ActualPart)) placed.push_back(&p);
        // Occurrences follow the placement order, shifted by one because the board comes first.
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
            // Top parts sit on the board's upper face at z = 0; bottom parts sit on its lower face
            // at minus the thickness.
            EXPECT_NEAR(origin.Z, p.Top ? 0.0 : -r.BoardThickness, 1e-9) << "bottom parts hang under the board";
            const TPoint3 xAxis = TransformPoint(occ.Placement, {1, 0, 0});
            const TPoint3 zAxis = TransformPoint(occ.Placement, {0, 0, 1});
            // Bottom parts are mirrored, so their angle is 180 minus the rotation. A bottom part
            // at 90 keeps its x axis along +Y, one at 0 points it along -X, and its z axis points
            // down.
            const double angle = (p.Top ? p.Rotation : 180.0 - p.Rotation) * std::numbers::pi / 180.0;
            EXPECT_NEAR(xAxis.X - origin.X, std::cos(angle), 1e-9);
            EXPECT_NEAR(xAxis.Y - origin.Y, std::sin(angle), 1e-9);
            EXPECT_NEAR(zAxis.Z - origin.Z, p.Top ? 1.0 : -1.0, 1e-9);
            // The colour of the designator's first letter, looked up without regard to case.
            const std::string letter = p.Des.empty() ? "" : sys::AsciiUpperCase(p.Des.substr(0, 1));
            // Only auto parts are coloured, by the upper-cased first letter of the designator:
            // "r1" looks up "R". Others, and letters without a colour entry, expect -1.
            const int expectedColour = !p.AutoPart || !r.Colours.count(letter) ? -1 : r.Colours.at(letter);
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
            // The outline is extruded by the thickness and reversed, that is downward from z = 0.
            EXPECT_NEAR(base.Depth.AsDouble(), r.BoardThickness, 1e-12);
            EXPECT_TRUE(base.Reverse);
            EXPECT_FALSE(base.HasError);
            ASSERT_FALSE(boardPart.Bodies.empty());
        }
        // Each cut feature's name maps to its sketch's figure count, and must equal what the
        // verify log says was added per hole list, so no list lost or gained a hole.
        const std::map<std::string, int> added = HolesAdded(r.VerifyLog);
        std::map<std::string, int> cut;
        for (const auto& f : boardPart.Features)
            if (f.Kind == feCut) cut[f.Name] = static_cast<int>(boardPart.Sketches.at(f.Sketch).Figures.size());
        EXPECT_EQ(cut, added);
        CheckHoles(r, boardPart);
        built.Components += static_cast<int>(placed.size());
        built.Cuts += static_cast<int>(cut.size());
        for (const auto& [name, holes] : cut) built.Holes += holes;

        // One auto part per part file, extruded upwards to its package height.
        std::set<std::string> autoFiles;
        for (const auto& p : r.Placements) {
            if (!p.AutoPart) continue;
            const auto package = r.Packages.find(sys::AsciiUpperCase(p.PackageName));
            // Packages missing from r.Packages, or whose second value is zero, get no auto part
            // checked here.
            if (package == r.Packages.end() || package->second.second == 0) continue;
            // Several components can share one auto part; the upper-cased file name counts each
            // file once.
            if (!autoFiles.insert(sys::AsciiUpperCase(p.ActualPart)).second) continue;
            SCOPED_TRACE(p.ActualPart);
            ASSERT_TRUE(sys::FileExists(p.ActualPart));
            const auto part = ReadTorvaneDocument(p.ActualPart).Part;
            ASSERT_FALSE(part.Features.empty());
            EXPECT_EQ(part.Features[0].Kind, feBoss);
            EXPECT_FALSE(part.Features[0].Reverse);
            // A package height of zero falls back to the dialog's default auto-part height.
            const double height = package->second.first == 0 ? r.DefaultAutoPartHeight : package->second.first;
            EXPECT_NEAR(part.Features[0].Depth.AsDouble(), height, 1e-12);
            // The zero-height warning is checked only when the verify log shows the extrusion was
            // made for that package.
            if (package->second.first == 0 && r.VerifyLog.IndexOf("Extrude created for : " + p.PackageName) >= 0) {
                EXPECT_GE(r.ErrorLog.IndexOf("Warning : " + p.PackageName + " height is zero, default used"), 0);
            }
            EXPECT_FALSE(part.Sketches.at(0).Figures.empty());
            ++built.AutoParts;
        }
        // Every document of the host's own format that the assembly places reads back.
        std::set<std::string> partFiles;
        for (const TPlacedComponent* p : placed)
            if (sys::AsciiUpperCase(sys::ExtractFileExt(p->ActualPart)) == ".KR_PRT" &&
                partFiles.insert(p->ActualPart).second) {
                EXPECT_NO_THROW(ReadTorvaneDocument(p->ActualPart)) << p->ActualPart;
            }
        // Each private host instance the import opened must have been terminated by the end of the
        // run.
        EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0) << "every private instance is terminated";
    }

    // Every drilled hole of a ticked class is a circle of a cut with its centre
    // and radius, and no material is left at its centre (half way through the board).
    void CheckHoles(const TScriptedImportResult& r, const TPartModel& boardPart)
    {
        // Sorted by x first, so holes can be matched by a range search on x.
        std::multiset<std::tuple<double, double, double>> circles;
        for (const auto& f : boardPart.Features)
            if (f.Kind == feCut)
                for (const auto& figure : boardPart.Sketches.at(f.Sketch).Figures)
                    if (figure.Kind == sfCircle) circles.insert({figure.XC, figure.YC, figure.Radius});
        // The material of body 0 of the board part, probed at points below.
        const TBodyMaterial material(boardPart, 0);
        int missing = 0, filled = 0;
        for (const TDrilledHole& h : r.DrilledHoles) {
            // Holes of classes not ticked in the dialog, holes without a class and boards without
            // an outline have no cut to match.
            if (h.HoleClass < 0 || !r.TickedHoleClasses[h.HoleClass] || !r.HasBoardOutline) continue;
            // The lowest possible y and radius make lower_bound land on the first circle whose x
            // is at least h.X - 1e-9; the loop then scans only while x stays within 1e-9 above
            // h.X.
            const auto near = circles.lower_bound({h.X - 1e-9, -1e300, -1e300});
            bool found = false;
            for (auto it = near; it != circles.end() && std::get<0>(*it) <= h.X + 1e-9 && !found; ++it)
                found = std::abs(std::get<1>(*it) - h.Y) <= 1e-9 && std::abs(std::get<2>(*it) - h.Radius) <= 1e-9;
            missing += !found;
            // Half the thickness below the top face is mid-board, where a hole cut right through
            // has no material.
            if (material.Contains({h.X, h.Y, -r.BoardThickness / 2})) ++filled;
        }
        EXPECT_EQ(missing, 0) << "drilled holes without their circle in a cut";
        EXPECT_EQ(filled, 0) << "drilled holes with material left at their centre";
    }

    // A run that refused the board shows this prompt.
    static bool Refused(const TScriptedImportResult& r)
    {
        for (const auto& prompt : r.Prompts)
            if (prompt.Text.find("No usable board is loaded") != std::string::npos) return true;
        return false;
    }

    // The whole import of every pair in `dir` with everything ticked, each
    // checked and reported on one line; the number of boards imported.
    int ImportEveryPair(const std::filesystem::path& dir)
    {
        int ran = 0;
        for (const auto& pair : sample_testing::SamplePairs(dir)) {
            SCOPED_TRACE(pair.Name);
            // Each pair starts from a fresh host, an empty assembly folder and no settings file,
            // so parts kept or settings saved by the previous pair cannot change this run.
            TorvaneServer().Reset();
            std::filesystem::remove_all(folder->Path("assy"));
            std::filesystem::remove(folder->Path("settings.reg"));
            auto options = Options(pair.Board.string());
            if (pair.Library.empty()) {
                // the shared samples' boards whose library has another name
                const auto known = std::filesystem::path(pair.Name) == "idf-parser/board.emn" ||
                                           std::filesystem::path(pair.Name) == "idf-parser/panel.emn"
                                       ? dir / "idf-parser/library.emp"
                                       : std::filesystem::path();
                // Known pairs whose library is named differently from the board get it when it is
                // present; any other board is imported with the library dialog cancelled.
                if (!known.empty() && std::filesystem::exists(known)) {
                    options.LibraryFile = known.string();
                } else {
                    options.CancelLibraryDialog = true;
                    std::cout << "[ e2e ] " << pair.Name << ": no library beside it, read alone\n";
                }
            }
            options.BeforeImport = host_testing::TickEverything;
            // Read as the run reads it: a pair that does not load, or whose
            // outline holds no closed loop, leaves nothing to build.
            TIDFfile reading;
            sample_testing::TSamplePair asRead = pair;
            asRead.Library = options.LibraryFile;
            // Loads the pair with the library the run will actually use, to decide beforehand
            // whether the run should refuse it.
            const bool loads = sample_testing::LoadSamplePair(asRead, reading);
            const std::string unusable = reading.UnusableOutlineLine();
            const bool buildable = unusable.empty();
            // A real board that loads has an outline that closes a loop, or none.
            EXPECT_TRUE(!loads || buildable) << unusable;
            const TBuilt before = built;
            const auto start = std::chrono::steady_clock::now();
            const auto r = RunScriptedImport(options);
            const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
            EXPECT_TRUE(r.Shown);
            EXPECT_TRUE(r.DialogOpenAfterImport);
            EXPECT_TRUE(r.ServiceFailures.empty()) << r.ServiceFailures.front();
            ++ran;
            // Counted in `ran` even when refused, so `ran` is the number of boards tried.
            if (!loads || !buildable) {
                // Refused: nothing is written.
                EXPECT_TRUE(Refused(r));
                EXPECT_FALSE(r.ImportRanToEnd);
                EXPECT_FALSE(std::filesystem::exists(r.AssemblyFilename));
            } else {
                EXPECT_TRUE(r.ImportRanToEnd);
                // CheckDocuments is only reached for boards the dialog was shown for.
                if (r.Shown) CheckDocuments(r, false);
            }
            // One line per pair, using the differences in `built` across this pair's
            // CheckDocuments call.
            std::cout << "[ e2e ] " << pair.Name << ": version " << r.BoardFileVersion << ", "
                      << built.Components - before.Components << " components placed, " << built.Holes - before.Holes
                      << " holes cut, " << r.ErrorLog.Count() + r.SummaryLog.Count() + r.VerifyLog.Count()
                      << " log lines (" << r.ErrorLog.Count() << " error), "
                      << (r.ImportRanToEnd ? "ran to its end" : "stopped") << ", " << time.count() << " s\n";
        }
        return ran;
    }
};

}  // namespace

// Imports every pair in the samples folder; skipped when the folder or its board files are absent.
TEST_F(ImportEndToEndTest, EverySamplePairBuildsItsAssembly)
{
    const auto dir = sample_testing::SamplesDir();
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no sample folder at " << dir.string() << " (set IDF_SAMPLES_DIR)";
    const int ran = ImportEveryPair(dir);
    if (ran == 0) GTEST_SKIP() << "no IDF board file in " << dir.string();
    // The shared sample set, when it is the folder: what its boards are known to hold.
    bool sharedSamples = true;
    // The totals below are checked only when all five boards of the shared set are present.
    for (const char* board : {"idf-parser/board.emn", "idf-parser/beaglebone.emn", "idf-parser/esp.emn",
                              "libiges/video.emn", "idf2ap210/flasher.brd"})
        sharedSamples = sharedSamples && std::filesystem::exists(dir / board);
    if (sharedSamples) {
        EXPECT_GT(built.Components, 800);
        EXPECT_GT(built.Holes, 1000);
        EXPECT_GT(built.AutoParts, 50);
    }
}

// Copies two pairs under new file names, so their library is found by the pairing, not by the
// known names in ImportEveryPair.
TEST_F(ImportEndToEndTest, RenamedCopiesOfSamplePairsBuildTheirAssemblies)
{
    const auto dir = sample_testing::SamplesDir();
    if (!std::filesystem::exists(dir / "idf-parser/board.emn") ||
        !std::filesystem::exists(dir / "idf2ap210/flasher.brd"))
        GTEST_SKIP() << "sample pairs not found in " << dir.string();
    const std::string copies = folder->Dir("renamed");
    sample_testing::CopyPairsRenamed(
        dir, copies,
        {{"idf-parser/board.emn", "idf-parser/library.emp"}, {"idf2ap210/flasher.brd", "idf2ap210/flasher.lib"}});
    EXPECT_EQ(ImportEveryPair(copies), 2);
    EXPECT_EQ(built.Components, 11) << "the parts of board.emn; flasher.brd places none";
    // 91 holes of one board and 11 of the other: both are counted although flasher.brd places no
    // component.
    EXPECT_EQ(built.Holes, 91 + 11);
}

// Fifteen holes on a 40 x 30 mm board: six 1.0 mm slot holes 0.4 mm apart, which overlap, eight
// 1.2 mm connector holes 1.0 mm apart, which also overlap, and one 3 mm mounting hole.
TEST_F(ImportEndToEndTest, OverlappingAndCloseHolesAreAllCutThrough)
{
    // A slot drilled as a row of overlapping plated holes and a connector whose
    // holes are closer than their diameter, on a 40 x 30 mm board.
    std::string holes;
    // Slot holes at x = 10.0, 10.4 and so on up to 12.0 mm, y = 10 mm.
    for (int i = 0; i < 6; ++i) holes += "1.0 " + std::to_string(10 + 0.4 * i) + " 10.0 PTH BOARD PIN ECAD\n";
    // Connector holes at x = 10 to 17 mm, y = 20 mm.
    for (int i = 0; i < 8; ++i) holes += "1.2 " + std::to_string(10 + 1.0 * i) + " 20.0 PTH J1 PIN ECAD\n";
    holes += "3.0 35.0 25.0 NPTH BOARD MTG MCAD\n";
    const std::string board =
        folder->Touch("slots/slots.emn",
                      ".HEADER\nBOARD_FILE 3.0 \"Test\" 2026/01/01.12:00:00 1\nslots MM\n.END_HEADER\n"
                      ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 40 0 0\n0 40 30 0\n0 0 30 0\n0 0 0 0\n.END_BOARD_OUTLINE\n"
                      ".DRILLED_HOLES\n" +
                          holes + ".END_DRILLED_HOLES\n");
    // An empty library, so the run builds only the board.
    folder->Touch("slots/slots.emp", ".HEADER\nLIBRARY_FILE 3.0 \"Test\" 2026/01/01.12:00:00 1\n.END_HEADER\n");
    auto options = Options(board);
    options.BeforeImport = host_testing::TickEverything;
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.ImportRanToEnd) << r.ErrorLog.Text();
    ASSERT_EQ(r.DrilledHoles.size(), 15u);
    CheckDocuments(r, false);
    EXPECT_EQ(built.Holes, 15);
    // material stays beside the overlaps of the connector's and the slot's holes, not inside them
    const TPartModel boardPart = ReadTorvaneDocument(r.BoardPartFilename).Part;
    const TBodyMaterial material(boardPart, 0);
    // The probes are the file's millimetres divided by ten, so z = -0.08 is half way through the
    // 1.6 mm board. (10.5, 20.5) mm lies 0.71 mm from the connector holes at 10 and 11 mm, outside
    // their 0.6 mm radius.
    EXPECT_TRUE(material.Contains({1.05, 2.05, -0.08}));
    // (10.5, 20) mm lies 0.5 mm from both connector holes, in their overlap.
    EXPECT_FALSE(material.Contains({1.05, 2.0, -0.08}));
    // (11, 10.6) mm is 0.63 mm from the slot holes at 10.8 and 11.2 mm, beyond their 0.5 mm
    // radius.
    EXPECT_TRUE(material.Contains({1.1, 1.06, -0.08}));
    // (11, 10) mm is 0.2 mm from both slot holes.
    EXPECT_FALSE(material.Contains({1.1, 1.0, -0.08}));
}

TEST_F(ImportEndToEndTest, HolesInsideHolesAreCutThroughAndLeaveNoPin)
{
    // On a 40 x 30 mm board, every hole kept by the dialog is a circle of a cut.
    struct TCase {
        const char* Name;
        std::string Holes;
        std::map<std::string, int> Cuts;  // holes per cut
    };
    // Each case lists its holes as lines of the drilled-holes section and the cuts it must
    // produce. A hole lying wholly inside another is cut on its own, with a numbered name.
    const TCase cases[] = {
        {"concentric",
         "3.0 5 5 NPTH BOARD MTG MCAD\n1.0 5 5 NPTH BOARD MTG MCAD\n",
         {{"NonPlatedMountingHoles", 1}, {"NonPlatedMountingHoles_2", 1}}},
        {"off-centre, three deep",
         "1.0 15.4 5.2 NPTH BOARD MTG MCAD\n4.0 15 5 NPTH BOARD MTG MCAD\n"
         "0.4 15.5 5.3 NPTH BOARD MTG MCAD\n2.0 15.2 5 NPTH BOARD MTG MCAD\n",
         {{"NonPlatedMountingHoles", 1},
          {"NonPlatedMountingHoles_2", 1},
          {"NonPlatedMountingHoles_3", 1},
          {"NonPlatedMountingHoles_4", 1}}},
        // a slot of overlapping holes with one hole inside its first hole and
        // one across two of its holes (inside their union only)
        {"slot",
         "1.0 10 15 PTH BOARD PIN ECAD\n1.0 10.4 15 PTH BOARD PIN ECAD\n1.0 10.8 15 PTH BOARD PIN ECAD\n"
         "0.3 9.85 15 PTH BOARD PIN ECAD\n0.9 10.2 15 PTH BOARD PIN ECAD\n",
         {{"PlatedPinHoles", 4}, {"PlatedPinHoles_2", 1}}},
        // a hole touching another from inside is no island: one sketch
        {"touching inside",
         "2.0 5 20 NPTH BOARD MTG MCAD\n1.0 5.5 20 NPTH BOARD MTG MCAD\n",
         {{"NonPlatedMountingHoles", 2}}},
        // two classes: two cuts of their own already
        {"two classes",
         "3.0 30 20 PTH BOARD MTG ECAD\n1.0 30 20 PTH BOARD VIA ECAD\n",
         {{"PlatedMountingHoles", 1}, {"ViaHoles", 1}}},
    };
    // Each case starts from a reset host, an emptied assembly folder and zeroed totals, since
    // every case writes the same board.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TorvaneServer().Reset();
        std::filesystem::remove_all(folder->Path("assy"));
        built = {};
        const std::string board = folder->Touch(
            "nested/nested.emn",
            ".HEADER\nBOARD_FILE 3.0 \"Test\" 2026/01/01.12:00:00 1\nnested MM\n.END_HEADER\n"
            ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 40 0 0\n0 40 30 0\n0 0 30 0\n0 0 0 0\n.END_BOARD_OUTLINE\n"
            ".DRILLED_HOLES\n" +
                c.Holes + ".END_DRILLED_HOLES\n");
        folder->Touch("nested/nested.emp", ".HEADER\nLIBRARY_FILE 3.0 \"Test\" 2026/01/01.12:00:00 1\n.END_HEADER\n");
        auto options = Options(board);
        options.BeforeImport = host_testing::TickEverything;
        const auto r = RunScriptedImport(options);
        ASSERT_TRUE(r.ImportRanToEnd) << r.ErrorLog.Text();
        CheckDocuments(r, false);
        EXPECT_EQ(HolesAdded(r.VerifyLog), c.Cuts);
        // the board keeps its material beside the holes
        const TPartModel boardPart = ReadTorvaneDocument(r.BoardPartFilename).Part;
        const TBodyMaterial material(boardPart, 0);
        // (35, 25) mm in the file's units: away from every case's holes.
        EXPECT_TRUE(material.Contains({3.5, 2.5, -0.08}));
    }
}

// A board with no outline section still imports: the board part is written with no features and no
// body, and both components get auto parts.
TEST_F(ImportEndToEndTest, ABoardWithoutAnOutlinePlacesItsComponentsBesideABoardPartWithoutBody)
{
    folder->Touch("bare/bare.emp", import_testing::SmallLibrary());
    const std::string board = folder->Touch(
        "bare/bare.emn", idf_testing::Board3(".DRILLED_HOLES\n1.0 10 10 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n"
                                             ".PLACEMENT\nPKG1 PN1 r1\n10 10 0 0 TOP PLACED\n"
                                             "PKG2 PN2 C1\n20 20 0 90 BOTTOM PLACED\n.END_PLACEMENT\n",
                                             "bare"));
    const auto r = RunScriptedImport(Options(board));
    ASSERT_TRUE(r.ImportRanToEnd) << r.ErrorLog.Text();
    EXPECT_FALSE(Refused(r));
    EXPECT_GE(r.ErrorLog.IndexOf("No Board Outline section in the Board File"), 0);
    EXPECT_EQ(r.BoardPartFilename, folder->Path("assy/Board.KR_PRT"));
    ASSERT_EQ(r.Placements.size(), 2u);
    CheckDocuments(r, false);
    EXPECT_EQ(built.Components, 2);
    EXPECT_EQ(built.AutoParts, 2);
    // Auto parts go to a folder named after the board plus "AutoParts".
    EXPECT_TRUE(sys::FileExists(folder->Path("assy/bareAutoParts/PKG1.KR_PRT")));
    EXPECT_TRUE(sys::FileExists(folder->Path("assy/bareAutoParts/PKG2.KR_PRT")));
    const auto boardPart = ReadTorvaneDocument(r.BoardPartFilename).Part;
    EXPECT_TRUE(boardPart.Bodies.empty());
    EXPECT_TRUE(boardPart.Features.empty());
}

TEST_F(ImportEndToEndTest, SmallBoardBuildsBoardPartAutoPartsAndAssembly)
{
    auto options = Options(SmallPair());
    // Ticks every option and anchors the parts, so CheckDocuments expects every occurrence
    // anchored.
    options.BeforeImport = [](TTorvaneIdfImport& dialog) {
        TickEverything(dialog);
        dialog.AnchorPartsCb->SetChecked(true);
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.ImportRanToEnd);
    EXPECT_EQ(r.AssemblyFilename, folder->Path("assy/demo.KR_ASM"));
    // 0.16 is the board's thickness as the host stores it.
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
    // Collects the timing lines in the order they appear, to compare against the order a complete
    // import writes them.
    for (int i = 0; i < r.SummaryLog.Count(); ++i)
        for (const char* prefix : {"Time for creating parts : ", "Time for creating outline part : ",
                                   "Time for placing parts : ", "Time for Saving Assembly : ", "Time elapsed : "})
            if (r.SummaryLog[i].rfind(prefix, 0) == 0) timings.push_back(prefix);
    EXPECT_EQ(timings, (std::vector<std::string>{
                           "Time for creating parts : ", "Time for creating outline part : ",
                           "Time for placing parts : ", "Time for Saving Assembly : ", "Time elapsed : "}));
    // The import ends with the error warning, because of the zero height.
    bool warned = false;
    for (const auto& prompt : r.Prompts)
        warned = warned || prompt.Text.find("There were errors during the Import process.") != std::string::npos;
    EXPECT_TRUE(warned);
}

// A board whose name, a designator and a package name are 1 MB long (the
// board part cannot be saved under a name of that length), and a place
// region named by 1 MB whose loop is three equal points, built with the
// place regions ticked (its feature and sketch are named after it): every
// line the run leaves in its logs, its boxes and the dialog's caption
// quotes the long texts, short.
TEST_F(ImportEndToEndTest, LongFileTextsLeaveShortLinesInTheLogsAndTheEndReport)
{
    // One million characters: used as the board name and a designator in the first case, and as a
    // place-region name in the second.
    const std::string big(1'000'000, 'x');
    folder->Touch("boards/long.emp", import_testing::SmallLibrary());
    const std::string outline =
        ".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n.END_BOARD_OUTLINE\n";
    struct TCase {
        const char* What;
        std::string Body, Name;
        bool Regions;  // the place regions ticked
    };
    const TCase cases[] = {
        {"board name, designator and package name",
         outline + ".PLACEMENT\nPKG1 PN1 " + big + "\n10 10 0 0 TOP PLACED\n" + big +
             " PN2 U2\n20 10 0 0 TOP PLACED\n.END_PLACEMENT\n",
         big, false},
        {"place region of three equal points",
         outline + ".PLACE_REGION ECAD\nTOP " + big +
             "\n0 10 10 0\n0 10 10 0\n0 10 10 0\n.END_PLACE_REGION\n"
             ".PLACEMENT\nPKG1 PN1 R1\n10 10 0 0 TOP PLACED\n.END_PLACEMENT\n",
         "long", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TorvaneServer().Reset();
        const std::string board = folder->Touch("boards/long.emn", idf_testing::Board3(c.Body, c.Name));
        auto options = Options(board);
        // Held by a shared pointer so the caption slot, copied into the dialog's connection, fills
        // a value the test can still read after the run.
        auto caption = std::make_shared<std::size_t>(0);  // the longest caption shown
        options.BeforeImport = [&c, caption](TTorvaneIdfImport& dialog) {
            if (c.Regions) dialog.PlaceRegionCB->SetChecked(true);
            QObject::connect(&dialog, &QWidget::windowTitleChanged, &dialog, [caption](const QString& title) {
                *caption = std::max(*caption, static_cast<std::size_t>(title.size()));
            });
        };
        const auto r = RunScriptedImport(options);
        ASSERT_TRUE(r.Shown);
        ASSERT_FALSE(r.ErrorLog.Empty());
        // A log line may quote four shortened texts plus 300 characters of its own; a prompt may
        // hold twice that.
        constexpr std::size_t longest = 4 * IdfStrUtils::kQuotedCharacters + 300;
        for (const TIdfLog* log : {&r.ErrorLog, &r.SummaryLog, &r.VerifyLog})
            EXPECT_LE(log->LongestLine(), longest) << log->Text().substr(0, 300);
        for (const auto& prompt : r.Prompts) EXPECT_LE(prompt.Text.size(), 2 * longest) << prompt.Text.substr(0, 300);
        EXPECT_LE(*caption, longest);
        if (c.Regions) {
            // The region name is cut to its first 188 characters and marked with " ..." in the
            // failure line.
            EXPECT_GE(r.ErrorLog.IndexOf("Extrusion failed for : PlaceRegion_" + big.substr(0, 188) +
                                         " ...  | Part Feature error"),
                      0)
                << r.ErrorLog.Text().substr(0, 300);
        }
    }
}

// Names that hold a NUL become file names without it, each of its own: a
// package whose name would end a path at another package's part, two packages
// whose names differ only by a NUL, and a board named like its own assembly
// before the NUL. In the folder the run leaves, no document took the place of
// another: each package has a part of its own, each component is placed with
// its package's part and the assembly names only files that are there.
TEST_F(ImportEndToEndTest, NamesHoldingANulGiveFilesOfTheirOwn)
{
    // A one-character string holding NUL; the string literals around it cannot contain it
    // directly.
    const std::string nul(1, '\0');
    struct TCase {
        const char* What;
        // Each case changes the board's name and U2's package; U1 and U3 use PKG, so the
        // placements are board, PKG, the second package, PKG.
        std::string BoardName, Second;  // the board's name, the package of U2 (U1 and U3: PKG)
        std::set<std::string> Files;    // of the folder
        std::string SecondPart;         // the part file U2 is placed with
    };
    const TCase cases[] = {
        {"a package named like a part file before its NUL",
         "n",
         "PKG.KR_PRT" + nul + "X",
         {"n.KR_ASM", "nOutline.KR_PRT", "nAutoParts/PKG.KR_PRT", "nAutoParts/PKG.KR_PRTX.KR_PRT"},
         "nAutoParts/PKG.KR_PRTX.KR_PRT"},
        {"packages that differ only by a NUL",
         "n",
         "P" + nul + "KG",
         {"n.KR_ASM", "nOutline.KR_PRT", "nAutoParts/PKG.KR_PRT", "nAutoParts/PKG_2.KR_PRT"},
         "nAutoParts/PKG_2.KR_PRT"},
        {"a board named like its assembly before a NUL",
         "n.KR_ASM" + nul + ".x",
         "Q",
         {"n.KR_ASM", "n.KR_ASMOutline.KR_PRT", "nAutoParts/PKG.KR_PRT", "nAutoParts/Q.KR_PRT"},
         "nAutoParts/Q.KR_PRT"},
    };
    int run = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TorvaneServer().Reset();
        // Each case gets its own folder, so files of an earlier case cannot count in this one.
        const std::string dir = "nul" + std::to_string(++run);
        folder->Touch(dir + "/n.emp",
                      idf_testing::Library(".ELECTRICAL\nPKG PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n"
                                           ".END_ELECTRICAL\n.ELECTRICAL\n" +
                                           c.Second +
                                           " PN2 MM 1\n0 0 0 0\n0 5 0 0\n0 5 5 0\n0 0 0 0\n.END_ELECTRICAL\n"));
        const std::string board = folder->Touch(
            dir + "/n.emn",
            idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n"
                                ".END_BOARD_OUTLINE\n.PLACEMENT\nPKG PN1 U1\n10 10 0 0 TOP PLACED\n" +
                                    c.Second +
                                    " PN2 U2\n20 20 0 0 TOP PLACED\nPKG PN1 U3\n30 20 0 0 TOP PLACED\n"
                                    ".END_PLACEMENT\n",
                                c.BoardName));
        auto options = Options(board);
        options.AssemblyFolder = folder->Dir(dir + "/assy");
        const auto r = RunScriptedImport(options);
        ASSERT_TRUE(r.ImportRanToEnd) << r.ErrorLog.Text();
        const std::string assy = options.AssemblyFolder + "/";
        // The folder's files, each with its contents as bytes, keyed by path relative to the
        // folder.
        const auto files = scripted_run_testing::FolderFiles(assy);
        std::set<std::string> names;
        for (const auto& [name, bytes] : files) names.insert(name);
        EXPECT_EQ(names, c.Files);
        ASSERT_TRUE(files.count("n.KR_ASM"));
        EXPECT_EQ(ReadTorvaneDocument(assy + "n.KR_ASM").SessionType, KR_ASSEMBLY);
        std::vector<std::string> placedWith;
        for (const auto& occurrence : Occurrences(ReadTorvaneDocument(assy + "n.KR_ASM")))
            placedWith.push_back(occurrence.FileName.substr(std::min(assy.size(), occurrence.FileName.size())));
        // The board part is the one expected file whose name contains "Outline.KR_PRT".
        const std::string boardPart = *std::find_if(c.Files.begin(), c.Files.end(), [](const std::string& f) {
            return f.find("Outline.KR_PRT") != std::string::npos;
        });
        EXPECT_EQ(placedWith, (std::vector<std::string>{boardPart, "nAutoParts/PKG.KR_PRT", c.SecondPart,
                                                        "nAutoParts/PKG.KR_PRT"}));
        // The two packages' parts are each built from their own outline.
        EXPECT_NE(files.at("nAutoParts/PKG.KR_PRT"), files.at(c.SecondPart));
        EXPECT_EQ(ReadTorvaneDocument(assy + boardPart).Part.Bodies.size(), 1u);
    }
}

TEST_F(ImportEndToEndTest, WithoutHostConnectionThePartsAreBuiltAndTheAssemblyIsReported)
{
    // A fault injected into the host's connect call makes the connection fail.
    TorvaneServer().AddFault({"TTorvaneHook.Connect", fkRaise, "no server", 1});
    auto options = Options(SmallPair());
    // Visible part creation is off, so the parts are still built without a connection and only the
    // assembly fails.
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

// With visible part creation on, each part's creation is reported as failing instead of being
// attempted.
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

// Two ways for the assembly call to fail: it returns nothing, or it raises. Both end with the
// error report and the dialog still open.
TEST_F(ImportEndToEndTest, AnAssemblyTheHostDoesNotCreateEndsWithTheErrorReport)
{
    TorvaneServer().AddFault({"CreateEmptyAssembly", fkReturnNull});
    const auto r = RunScriptedImport(Options(SmallPair()));
    EXPECT_GE(r.ErrorLog.IndexOf("Failed to create assembly : demo"), 0);
    EXPECT_TRUE(r.DialogOpenAfterImport);
    EXPECT_FALSE(r.ImportRanToEnd);

    // Clears the first fault before adding the second, so only the raising fault acts in this run.
    TorvaneServer().Reset();
    TorvaneServer().AddFault({"CreateEmptyAssembly", fkRaise, "refused"});
    const auto raised = RunScriptedImport(Options(folder->Path("boards/demo.emn")));
    EXPECT_GE(raised.ErrorLog.IndexOf("Exception : creating assembly : demo | refused"), 0);
    EXPECT_TRUE(raised.DialogOpenAfterImport);
}

namespace {

// Counts the error log lines that begin with the stop message, to check that one stop is logged
// once.
int StopLines(const TScriptedImportResult& r)
{
    int lines = 0;
    for (int i = 0; i < r.ErrorLog.Count(); ++i) lines += r.ErrorLog[i].rfind("Received Stop Request : ", 0) == 0;
    return lines;
}

}  // namespace

TEST_F(ImportEndToEndTest, AStopAtTheFirstCheckWritesNothingAndLeavesNoFolderOfItsOwn)
{
    // Into a folder the run makes (its question answered Yes).
    auto options = Options(SmallPair());
    // A folder that does not exist yet, which the run creates after asking.
    options.AssemblyFolder = folder->Path("assy/new");
    options.PressStop = true;
    const std::string pictures = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(pictures);
    options.ScreenshotAfterImport = pictures + "/import-end-report-after-stop.png";
    const auto r = RunScriptedImport(options);
    EXPECT_FALSE(r.ImportRanToEnd);
    EXPECT_TRUE(r.DialogOpenAfterImport);
    EXPECT_EQ(StopLines(r), 1) << r.ErrorLog.Text();
    // The end report the run showed, used for both the stop wording and the paths it names.
    const std::string box = EndBox(r);
    EXPECT_EQ(
        box.rfind("The Import process was stopped.\n\rSaved before the stop : 0 documents, 0 components placed", 0), 0u)
        << box;
    EXPECT_EQ(box.find("There were errors"), std::string::npos) << box;
    // The stop removed the folders it made: the report names neither them nor what would have been in them.
    EXPECT_TRUE(NamedInReport(box).empty()) << box;
    EXPECT_GE(r.SummaryLog.IndexOf("Components placed : 0"), 0) << r.SummaryLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 0"), 0);
    EXPECT_GE(r.SummaryLog.IndexOf("Components not reached : 2"), 0);
    for (int i = 0; i < r.SummaryLog.Count(); ++i)
        EXPECT_NE(r.SummaryLog[i].rfind("Time for creating parts : ", 0), 0u);
    // The run made this folder and removed it again, since it held nothing.
    EXPECT_FALSE(std::filesystem::exists(folder->Path("assy/new"))) << "the folders the run made and left empty";
    EXPECT_TRUE(sys::FileExists(options.ScreenshotAfterImport));
}

// Stops the run once at least three documents have been saved, on the next caption change, then
// checks that the report counts what is on disk.
TEST_F(ImportEndToEndTest, AStopMidRunOnALargeBoardReportsWhatWasWritten)
{
    const std::string board = sample_testing::SamplesDir().string() + "/idf-parser/beaglebone.emn";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample " << board << " is not there";
    auto options = Options(board);
    // Stop is pressed once a few parts are saved, while the run goes on (at
    // the next step it shows in the caption).
    auto pressed = std::make_shared<bool>(false);
    options.BeforeImport = [pressed](TTorvaneIdfImport& dialog) {
        QObject::connect(&dialog, &QWidget::windowTitleChanged, &dialog, [pressed, &dialog] {
            // The flag makes sure Stop is clicked only once, however many caption changes follow.
            if (*pressed || TorvaneServer().CallCount("IKRSession.SaveAs") < 3) return;
            *pressed = true;
            dialog.StopButton->Click();
        });
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
    EXPECT_FALSE(r.ImportRanToEnd);
    EXPECT_EQ(StopLines(r), 1) << r.ErrorLog.Text();
    int written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder->Path("assy")))
        written += entry.is_regular_file();
    EXPECT_GE(written, 3);
    int placed = -1;
    for (int i = 0; i < r.SummaryLog.Count(); ++i)
        if (r.SummaryLog[i].rfind("Components placed : ", 0) == 0) placed = sys::StrToInt(r.SummaryLog[i].substr(20));
    ASSERT_GE(placed, 0) << r.SummaryLog.Text();
    const std::string box = EndBox(r);
    EXPECT_EQ(box.rfind("The Import process was stopped.", 0), 0u) << box;
    // The assembly was not saved: none of its components counts as saved.
    EXPECT_NE(box.find("Saved before the stop : " + std::to_string(written) + " documents, 0 components placed"),
              std::string::npos)
        << box;
    // Stopped among the auto parts: no component was reached, none is counted as left out.
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 0"), 0) << r.SummaryLog.Text();
    // Components neither placed nor left out are all counted as not reached.
    EXPECT_GE(r.SummaryLog.IndexOf("Components not reached : " + std::to_string(r.Placements.size() - placed)), 0);
    const auto named = NamedInReport(box);
    EXPECT_EQ(named, std::vector<std::string>{folder->Path("assy/beagleboneAutoParts/")}) << box;
    for (const std::string& path : named) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(ImportEndToEndTest, AStopWhilePlacingCountsTheComponentsNotReachedApartFromThoseLeftOut)
{
    // U1 has no library entry (left out), R1 is placed, and the stop comes
    // at the check after it: C1 and R2 are not reached.
    const std::string board = PairWithPlacements("stop", "PKG3 PN3 U1\n30 20 0 0 TOP PLACED\n"
                                                         "PKG1 PN1 R1\n10 10 0 0 TOP PLACED\n"
                                                         "PKG2 PN2 C1\n20 20 0 90 BOTTOM PLACED\n"
                                                         "PKG1 PN1 R2\n35 20 0 0 TOP PLACED\n");
    auto options = Options(board);
    // Stops as soon as the caption shows the placing step.
    options.BeforeImport = [](TTorvaneIdfImport& dialog) {
        QObject::connect(&dialog, &QWidget::windowTitleChanged, &dialog, [&dialog](const QString& title) {
            if (title.endsWith("Placing Parts . . .")) dialog.StopButton->Click();
        });
    };
    const auto r = RunScriptedImport(options);
    ASSERT_TRUE(r.Shown);
    EXPECT_FALSE(r.ImportRanToEnd);
    EXPECT_GE(r.SummaryLog.IndexOf("Components placed : 1"), 0) << r.SummaryLog.Text();
    EXPECT_GE(r.SummaryLog.IndexOf("Components left out : 1"), 0);
    EXPECT_GE(r.SummaryLog.IndexOf("Components not reached : 2"), 0);
    const std::string box = EndBox(r);
    // R1 was placed into an assembly the stop left unsaved: the saved documents hold no component.
    EXPECT_NE(box.find("Saved before the stop : 3 documents, 0 components placed"), std::string::npos) << box;
    // The assembly was not saved and no earlier one is there: only the parts folder is named.
    const auto named = NamedInReport(box);
    EXPECT_EQ(named, std::vector<std::string>{folder->Path("assy/stopAutoParts/")}) << box;
    for (const std::string& path : named) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(ImportEndToEndTest, VaultModeStoresEverythingWhereThePlacementLooksForIt)
{
    // No assembly folder is set, so vault mode saves into the temp folder.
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
    // In vault mode documents are saved with SaveAll, never with SaveAs.
    EXPECT_GE(TorvaneServer().CallCount("SaveAll"), 4);
    EXPECT_EQ(TorvaneServer().CallCount("IKRSession.SaveAs"), 0);
}

TEST_F(ImportEndToEndTest, ASecondImportBuildsItsPartsInItsOwnFolderButNotTwiceInOne)
{
    const std::string board = SmallPair();
    const std::string second = folder->Dir("second");
    auto options = Options(board);
    int partsOfSecondImport = -1, partsOfThirdImport = -1;
    // Runs three imports from inside the dialog before the scripted one: into the assembly folder,
    // then into `second`, then into `second` again. It resets the path afterwards so the scripted
    // import goes back to the assembly folder.
    options.BeforeImport = [&](TTorvaneIdfImport& dialog) {
        dialog.ImportButton->Click();
        const int before = TorvaneServer().CallCount("CreateEmptyPart");
        dialog.AssemblyPathEdit->SetText(second + "/");
        dialog.ImportButton->Click();
        partsOfSecondImport = TorvaneServer().CallCount("CreateEmptyPart") - before;
        const int third = TorvaneServer().CallCount("CreateEmptyPart");
        dialog.ImportButton->Click();
        // The third import finds the part files of the second and builds only the board part
        // again.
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

TEST_F(ImportEndToEndTest, ASecondCreateAssemblyMakesAgainWhatChangedOrWentAndKeepsTheRest)
{
    // A wider outline for PKG1, for a library re-pick between the runs.
    const std::string wider = folder->Touch(
        "boards/wider.emp",
        idf_testing::Library(".ELECTRICAL\nPKG1 PN1 MM 2.54\n0 0 0 0\n0 3 0 0\n0 3 1 0\n0 0 0 0\n.END_ELECTRICAL\n"
                             ".ELECTRICAL\nPKG2 PN2 MM 0\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n"));
    // Sets PKG1's height in the settings grid, so its part no longer matches the one kept from the
    // first run.
    const auto setHeight = [](TTorvaneIdfImport& dialog) {
        for (int row = 0; row < dialog.HeightGrid->RowCount(); ++row)
            if (dialog.HeightGrid->Cell(0, row) == "PKG1") dialog.HeightGrid->SetCell(1, row, "5.000");
    };
    const auto repickLibrary = [&wider](TTorvaneIdfImport& dialog) {
        // Queues the wider library file as the answer to the next open-file dialog, then opens it
        // with the library button.
        std::dynamic_pointer_cast<sys::TScriptedServices>(sys::Services().FileDialogs)->ExpectOpen(wider);
        forms::testing::ClickButton(dialog.LibraryFilePathButton);
    };
    const auto removePartsFolder = [this](TTorvaneIdfImport&) {
        std::filesystem::remove_all(folder->Path("assy/demoAutoParts"));
    };
    const struct {
        const char* Label;
        std::function<void(TTorvaneIdfImport&)> Between;
        // Auto parts the second run must build again, and those it must keep.
        int Made, Kept;  // auto parts of the second run
    } cases[] = {
        {"unchanged", [](TTorvaneIdfImport&) {}, 0, 2},
        {"PKG1's height changed on the Settings page", setHeight, 1, 1},
        {"PKG1's outline changed by a library re-pick", repickLibrary, 1, 1},
        {"the default height (PKG2's) changed",
         [](TTorvaneIdfImport& dialog) { dialog.DefaultHeightEdit->SetText("7.000"); }, 1, 1},
        {"the parts folder removed", removePartsFolder, 2, 0},
    };
    const std::string board = SmallPair();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TorvaneServer().Reset();
        std::filesystem::remove_all(folder->Path("assy"));
        auto options = Options(board);
        int made = -1;
        // The first run happens inside the dialog; the change is made, then the scripted import is
        // the second run into the same folder. The CreateEmptyPart count taken here is the
        // baseline.
        options.BeforeImport = [&](TTorvaneIdfImport& dialog) {
            dialog.ImportButton->Click();
            c.Between(dialog);
            dialog.AssemblyDirCb->SetChecked(false);
            dialog.AssemblyPathEdit->SetText(folder->Path("assy") + "/");
            made = TorvaneServer().CallCount("CreateEmptyPart");
        };
        options.AfterImport = [&made](TTorvaneIdfImport&) {
            // Parts created by the second run, less the one board part it always builds again.
            made = TorvaneServer().CallCount("CreateEmptyPart") - made - 1;  // less the board part
        };
        const auto r = RunScriptedImport(options);
        ASSERT_TRUE(r.ImportRanToEnd);
        EXPECT_EQ(made, c.Made);
        CheckDocuments(r, false);
        for (int i = 0; i < r.ErrorLog.Count(); ++i) EXPECT_EQ(r.ErrorLog[i].find("left out"), std::string::npos);
        const std::string kept = "Auto parts kept from an earlier run : " + std::to_string(c.Kept);
        EXPECT_GE(r.SummaryLog.IndexOf(kept), 0) << r.SummaryLog.Text();
        // The end report must carry the kept-parts line as a line of its own, between the report's
        // line breaks.
        EXPECT_NE(EndBox(r).find("\n\r" + kept + "\n\r"), std::string::npos) << EndBox(r);
        int keptLines = 0;
        for (int i = 0; i < r.SummaryLog.Count(); ++i)
            keptLines += r.SummaryLog[i].rfind("Auto parts kept from an earlier run : ", 0) == 0;
        EXPECT_EQ(keptLines, 1) << "the first run of a dialog has nothing to keep";
    }
}

TEST_F(ImportEndToEndTest, ToolRunsTheImportAndExitsZero)
{
    const std::string tool = std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport";
    if (!sys::FileExists(tool)) GTEST_SKIP() << "the scripted import tool is not built at " << tool;
    const std::string board = SmallPair();
    const std::string out = folder->Path("tool.txt");
    // Each argument is quoted for the shell; output and errors both go to the text file read
    // below.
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
    // Three private instances were terminated; the main instance stays with the assembly "demo"
    // open.
    EXPECT_EQ(TorvaneServer().CallCount("IKRRoot.Terminate"), 3) << "the two auto parts' and the board's instances";
}

// A second run with re-use ticked takes the auto parts of the first run from disk.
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
    // An empty assembly path makes preparation fail; AnchorParts is ticked only to check that
    // nothing is written to the settings file.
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
    const std::string settings =
        sys::FileExists(folder->Path("settings.reg")) ? sys::ReadTextFile(folder->Path("settings.reg")) : std::string();
    EXPECT_EQ(settings.find("AnchorParts"), std::string::npos);
    EXPECT_EQ(TorvaneServer().CallCount("CreateEmptyPart"), 0);
}

TEST_F(ImportEndToEndTest, AGarbageSettingsFileIsToldOnceAndLeftAsItIs)
{
    auto options = Options(SmallPair());
    const char raw[] = "\x93\x00\xff\x12 random bytes\n\x01\x02";
    // `sizeof raw - 1` drops only the literal's terminating NUL and keeps the NUL inside it, so
    // every byte is written.
    const std::string garbage(raw, sizeof raw - 1);
    folder->Touch("settings.reg", garbage);
    options.BeforeImport = [](TTorvaneIdfImport& dialog) { dialog.AnchorPartsCb->SetChecked(true); };
    const auto r = RunScriptedImport(options);
    EXPECT_TRUE(r.ImportRanToEnd);
    int told = 0;
    for (const auto& prompt : r.Prompts)
        told += prompt.Text.find("The settings file \"" + options.SettingsFile + "\" could not be read.") == 0;
    EXPECT_EQ(told, 1);
    // The unreadable file is left byte for byte as it was.
    EXPECT_EQ(sys::ReadFileBytes(options.SettingsFile), garbage);
    // The run keeps its own settings in memory: the assembly field and file
    // name keep their folder after Create Assembly.
    EXPECT_EQ(r.AssemblyFolder, folder->Path("assy") + "/");
    EXPECT_EQ(r.AssemblyFilename, folder->Path("assy/demo.KR_ASM"));
    EXPECT_TRUE(sys::FileExists(r.AssemblyFilename));
}

TEST_F(ImportEndToEndTest, AboutModeShowsTheProductDetailsWithoutConnecting)
{
    auto services = sys::TScriptedServices::Create()->Install();
    services->AutoAnswer = true;
    // The argument requests the about mode: it must show the product details without connecting to
    // the host.
    TorvaneIdfCommandLauncher::RunIdfImport(true);
    EXPECT_FALSE(TorvaneServer().HasMainInstance());
    EXPECT_EQ(TorvaneServer().CallCount("TTorvaneHook.Connect"), 0);
    bool shown = false;
    for (const auto& prompt : services->Seen())
        shown = shown || (prompt.Text.rfind("Torvane Platewright\n", 0) == 0 &&
                          prompt.Text.find("\nTorvane Version 0\n") != std::string::npos);
    EXPECT_TRUE(shown) << (services->Seen().empty() ? "no prompt" : services->Seen()[0].Text);
    EXPECT_TRUE(services->Failures().empty());
    // Removes the scripted services this test installed itself, so later tests do not see them.
    sys::ResetServices();
}
