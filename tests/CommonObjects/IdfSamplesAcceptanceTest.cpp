// Acceptance over real IDF file pairs from other tools, read in place from the
// samples folder (IDF_SAMPLES_DIR, else the folder the build names). Each known
// pair states what the files hold and what the reader makes of them; every other
// pair found in the folder is checked against what holds for any input.

#include "IDFfile.h"
#include "IdfWrittenSections.h"
#include "SampleFilesTesting.h"
#include "ScratchTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using sample_testing::SamplesDir;

#define REQUIRE_SAMPLES(dir)                                                                                           \
    if (!fs::is_directory(dir))                                                                                        \
    GTEST_SKIP() << "IDF samples folder " << (dir).string()                                                            \
                 << " not found: set IDF_SAMPLES_DIR to a folder of IDF file pairs to run the acceptance suite"

std::unique_ptr<TIDFfile> LoadPair(const fs::path& board, const fs::path& library, bool& ok)
{
    auto f = std::make_unique<TIDFfile>();
    ok = sample_testing::LoadSamplePair({board, library, board.string()}, *f);
    return f;
}

// Opens a board as the import does, finding its library by the extension rules.
std::unique_ptr<TIDFfile> OpenBoard(const fs::path& board, bool& ok)
{
    auto f = std::make_unique<TIDFfile>();
    sample_testing::UseSampleReading(*f);
    ok = f->OpenIDFfilesNoDialogue(board.string());
    return f;
}

// Every IDF board file below dir, by its extension, in the order of the folder walk.
std::vector<fs::path> BoardFilesIn(const fs::path& dir)
{
    std::vector<fs::path> boards;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = sys::AsciiLowerCase(it->path().extension().string());
        if (ext == ".emn" || ext == ".brd" || ext == ".bdf" || ext == ".idb") boards.push_back(it->path());
    }
    return boards;
}

using THoleKind = std::pair<TPlatingStyle, THoleType>;

struct TPairExpectation {
    std::string board, library;
    bool ok;
    int version;
    std::string units, name;
    bool panel;
    double thickness;  // cm, of the board or panel outline
    std::map<TSectionType, int> sections;
    std::map<TSectionType, int> records;
    std::vector<std::string> errors;  // exact, with the sample folder's path written as {dir}
    std::vector<std::string> warnings;
    std::map<THoleKind, int> holes;    // by plating and type (version 3 files)
    int bottomParts = -1;              // placements on the bottom side
    std::map<TOwnerType, int> status;  // placements by status
};

// A pair whose board header line lacks its last field: the load ends at the header.
TPairExpectation FailsAtTheHeader(const std::string& board, const std::string& library)
{
    return {board, library, false, 3, "", "", false, 0.0, {}, {}, {"HEADER>Line:1 Field 5 is missing"}, {}, {}, -1, {}};
}

const std::vector<TPairExpectation>& Expectations()
{
    static const std::vector<TPairExpectation> all = {
        {"idf-parser/board.emn",
         "idf-parser/library.emp",
         true,
         3,
         "THOU",
         "sample_board",
         false,
         0.15748,
         {{stHEADER, 1},
          {stBOARD_OUTLINE, 1},
          {stROUTE_OUTLINE, 1},
          {stPLACE_OUTLINE, 2},
          {stROUTE_KEEPOUT, 1},
          {stPLACE_KEEPOUT, 2},
          {stDRILLED_HOLES, 1},
          {stNOTES, 1},
          {stPLACEMENT, 1},
          {stELECTRICAL, 5}},
         {{stBOARD_OUTLINE, 29},
          {stROUTE_OUTLINE, 15},
          {stPLACE_OUTLINE, 20},
          {stROUTE_KEEPOUT, 2},
          {stPLACE_KEEPOUT, 10},
          {stDRILLED_HOLES, 91},
          {stNOTES, 3},
          {stPLACEMENT, 11},
          {stELECTRICAL, 34}},
         {},
         {},
         {{{psPTH, htPIN}, 76}, {{psPTH, htVIA}, 8}, {{psNPTH, htMTG}, 4}, {{psPTH, htMTG}, 2}, {{psNPTH, htTOOL}, 1}},
         3,
         {}},
        {"idf-parser/panel.emn",
         "",
         true,
         3,
         "THOU",
         "sample_panel",
         true,
         0.15748,
         {{stHEADER, 1}, {stPANEL_OUTLINE, 1}, {stPLACE_KEEPOUT, 2}, {stDRILLED_HOLES, 1}, {stPLACEMENT, 1}},
         {{stPANEL_OUTLINE, 5}, {stPLACE_KEEPOUT, 10}, {stDRILLED_HOLES, 3}, {stPLACEMENT, 2}},
         {},
         {},
         {{{psNPTH, htTOOL}, 3}},
         1,
         {{otMCAD, 2}}},
        {"idf-parser/beaglebone.emn",
         "idf-parser/beaglebone.emp",
         true,
         3,
         "THOU",
         "BEAGLEBONE_REVC2.brd",
         false,
         0.206248,
         {{stHEADER, 1},
          {stBOARD_OUTLINE, 1},
          {stPLACE_KEEPOUT, 4},
          {stDRILLED_HOLES, 1},
          {stPLACEMENT, 1},
          {stELECTRICAL, 98}},
         {{stBOARD_OUTLINE, 9}, {stPLACE_KEEPOUT, 26}, {stDRILLED_HOLES, 961}, {stPLACEMENT, 447}, {stELECTRICAL, 504}},
         {},
         {"Library file : ELECTRICAL | Package Name: TP60C_SMD>Line:112 thickness is zero"},
         {{{psPTH, htVIA}, 827}, {{psPTH, htPIN}, 131}, {{psNPTH, htPIN}, 3}},
         280,
         {{otPLACED, 447}}},
        {"idf-parser/esp.emn",
         "idf-parser/esp.emp",
         true,
         3,
         "MM",
         "esp_4l.emn",
         false,
         0.16,
         {{stHEADER, 1}, {stBOARD_OUTLINE, 1}, {stDRILLED_HOLES, 1}, {stPLACEMENT, 1}, {stELECTRICAL, 30}},
         {{stBOARD_OUTLINE, 13}, {stDRILLED_HOLES, 452}, {stPLACEMENT, 218}, {stELECTRICAL, 135}},
         {},
         {},
         {{{psPTH, htVIA}, 334}, {{psPTH, htPIN}, 118}},
         130,
         {{otPLACED, 203}, {otMCAD, 15}}},
        // Records wrapped over two lines: the board header's first head line lacks its
        // creation and version fields, which ends the load before any section.
        FailsAtTheHeader("idf2ap210/mech.brd", "idf2ap210/mech.lib"),
        {"idf2ap210/flasher.brd",
         "idf2ap210/flasher.lib",
         true,
         2,
         "THOU",
         "design",
         false,
         0.1524,
         {{stHEADER, 1}, {stBOARD_OUTLINE, 1}, {stDRILLED_HOLES, 1}, {stPLACEMENT, 1}, {stELECTRICAL, 5}},
         {{stBOARD_OUTLINE, 5}, {stDRILLED_HOLES, 11}, {stPLACEMENT, 10}, {stELECTRICAL, 25}},
         {},
         {},
         {},
         4,
         {}},
        {"libiges/video.emn",
         "libiges/video.emp",
         true,
         3,
         "MM",
         "video.kicad_pcb",
         false,
         0.16002,
         {{stHEADER, 1}, {stBOARD_OUTLINE, 1}, {stDRILLED_HOLES, 1}, {stPLACEMENT, 1}, {stELECTRICAL, 30}},
         {{stBOARD_OUTLINE, 23}, {stDRILLED_HOLES, 913}, {stPLACEMENT, 182}, {stELECTRICAL, 187}},
         {},
         {},
         {{{psPTH, htPIN}, 887}, {{psPTH, htMTG}, 26}},
         101,
         {{otECAD, 182}}},
        // The header line has four fields (no file version): the load ends at the header.
        FailsAtTheHeader("freecad-pcb/untitled.emn", "freecad-pcb/untitled.emp"),
    };
    return all;
}

// What holds for every input: the load returns, a failed load says why, counts
// agree with records, values are finite, every data line read gives a record or
// an error line, and every section is in the output unit unless it ended early.
void CheckInvariants(const TIDFfile& f, bool ok, const std::string& what)
{
    if (!ok) {
        EXPECT_FALSE(f.ErrorLog.Empty()) << what << ": a failed load without an error line";
    }
    std::map<std::string, int> linesRead;  // data-line status entries by section keyword
    for (const auto& s : f.StatusLog.Lines()) {
        const auto p = s.find("> Line:");
        if (p != std::string::npos) ++linesRead[s.substr(0, p)];
    }
    std::map<std::string, int> badLines;
    int omitted = 0;
    std::set<std::string> droppedKinds;
    for (const auto& e : f.ErrorLog.Lines()) {
        const auto p = e.find("> Line:");
        if (p != std::string::npos && sys::EndsText(" incorrect number of fields", e)) ++badLines[e.substr(0, p)];
        if (e.rfind("Part Ommitted from Placement Section", 0) == 0) ++omitted;
        if (p != std::string::npos && e.find(" Board file entry for ") != std::string::npos)
            droppedKinds.insert(e.substr(0, p));
    }
    std::map<TSectionType, int> records;
    for (const auto& s : f.SectionList) {
        ASSERT_NE(s, nullptr);
        records[s->SectType] += s->Count();
        if (s->SectType == stDRILLED_HOLES) {
            EXPECT_EQ(s->NumDrilledHoles, s->Count()) << what;
        }
        if (s->SectType == stPLACEMENT) {
            EXPECT_EQ(s->NumPlacements, s->Count()) << what;
        }
        const bool endedEarly = s->Log.Empty();
        if (!endedEarly && s->SectType != stHEADER) {
            EXPECT_EQ(s->Units, f.OutputUnits) << what;
        }
        for (const auto& r : s->Records()) {
            EXPECT_TRUE(std::isfinite(r->X) && std::isfinite(r->Y) && std::isfinite(r->Radius) &&
                        std::isfinite(r->Xorig) && std::isfinite(r->Yorig))
                << what << ": a value that is not finite in " << IdfKeyword(s->SectType);
        }
    }
    for (const auto& [kind, type] :
         {std::pair<std::string, TSectionType>{"DRILLED_HOLES", stDRILLED_HOLES}, {"NOTES", stNOTES}}) {
        if (droppedKinds.count(kind) || !linesRead.count(kind) || !ok) continue;
        EXPECT_EQ(linesRead[kind], records[type] + badLines[kind]) << what << ": " << kind << " lines lost silently";
    }
    if (ok && !droppedKinds.count("PLACEMENT") && linesRead.count("PLACEMENT")) {
        EXPECT_EQ(linesRead["PLACEMENT"], records[stPLACEMENT] + omitted) << what << ": placement pairs lost silently";
    }
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    return text;
}

// Loads a pair and checks it against what is known of it.
void CheckExpectation(const TPairExpectation& x, const fs::path& board, const fs::path& library, const fs::path& dir)
{
    bool ok = !x.ok;
    auto f = LoadPair(board, library, ok);
    EXPECT_EQ(ok, x.ok);
    EXPECT_EQ(f->BrdFileVersion, x.version);
    EXPECT_EQ(f->IDFBoardUnits, x.units);
    EXPECT_EQ(f->IdfBoardName, x.name);
    EXPECT_EQ(f->IsPanelFile, x.panel);
    std::map<TSectionType, int> sections, records;
    for (const auto& s : f->SectionList) {
        ++sections[s->SectType];
        if (s->Count() > 0) records[s->SectType] += s->Count();
    }
    EXPECT_EQ(sections, x.sections);
    EXPECT_EQ(records, x.records);
    std::vector<std::string> errors;
    for (const auto& e : x.errors) errors.push_back(Replace(e, "{dir}", dir.string()));
    EXPECT_EQ(f->ErrorLog.Lines(), errors);
    EXPECT_EQ(f->WarningLog.Lines(), x.warnings);
    auto outline = f->FindFirstSection(x.panel ? stPANEL_OUTLINE : stBOARD_OUTLINE);
    if (x.thickness > 0) {
        ASSERT_NE(outline, nullptr);
        EXPECT_NEAR(outline->Thickness, x.thickness, 1e-9);
    }
    if (!x.holes.empty()) {
        std::map<THoleKind, int> holes;
        for (auto s = f->FindFirstSection(stDRILLED_HOLES); s; s = f->FindNextSection())
            for (const auto& r : s->Records()) ++holes[THoleKind(r->PlatingStyle(), r->HoleType())];
        EXPECT_EQ(holes, x.holes);
    }
    if (x.bottomParts >= 0) {
        int bottom = 0;
        std::map<TOwnerType, int> status;
        for (auto s = f->FindFirstSection(stPLACEMENT); s; s = f->FindNextSection())
            for (const auto& r : s->Records()) {
                bottom += r->Side == ltBOTTOM;
                ++status[r->Status()];
            }
        EXPECT_EQ(bottom, x.bottomParts);
        if (!x.status.empty()) {
            EXPECT_EQ(status, x.status);
        }
    }
    CheckInvariants(*f, ok, x.board);
}

}  // namespace

TEST(IdfSamplesAcceptance, KnownPairsReadAsExpected)
{
    const fs::path dir = SamplesDir();
    REQUIRE_SAMPLES(dir);
    int checked = 0;
    for (const auto& x : Expectations()) {
        const fs::path board = dir / x.board;
        if (!fs::exists(board)) continue;  // another sample set: only its invariants are checked
        ++checked;
        SCOPED_TRACE(x.board);
        CheckExpectation(x, board, x.library.empty() ? fs::path() : dir / x.library, dir);
    }
    if (checked == 0) std::cout << "[ acceptance ] no known pair in " << dir.string() << "\n";
}

// Two known pairs copied under other names into a scratch folder: paired by the
// import's rules, they read as their originals and keep the invariants.
TEST(IdfSamplesAcceptance, RenamedCopiesReadAsTheirOriginals)
{
    const fs::path dir = SamplesDir();
    REQUIRE_SAMPLES(dir);
    const std::vector<std::pair<std::string, std::string>> originals = {
        {"idf-parser/board.emn", "idf-parser/library.emp"}, {"idf2ap210/flasher.brd", "idf2ap210/flasher.lib"}};
    for (const auto& [board, library] : originals)
        if (!fs::exists(dir / board)) GTEST_SKIP() << board << " not in " << dir.string();
    const fs::path copies = scratch_testing::ScratchFolder("scratch/samples") / "renamed";
    sample_testing::CopyPairsRenamed(dir, copies, originals);
    const auto pairs = sample_testing::SamplePairs(copies);
    ASSERT_EQ(pairs.size(), 2u);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(pairs[i].Name);
        ASSERT_FALSE(pairs[i].Library.empty()) << "the library pairs by its new name";
        const auto x = std::find_if(Expectations().begin(), Expectations().end(),
                                    [&](const TPairExpectation& e) { return e.board == originals[i].first; });
        ASSERT_NE(x, Expectations().end());
        CheckExpectation(*x, pairs[i].Board, pairs[i].Library, copies);
        bool ok = false;
        std::unique_ptr<TIDFfile> f;
        ASSERT_NO_THROW(f = OpenBoard(pairs[i].Board, ok));
        EXPECT_TRUE(ok);
        EXPECT_EQ(fs::path(f->LibFile.Path), pairs[i].Library);
        CheckInvariants(*f, ok, pairs[i].Name);
    }
}

TEST(IdfSamplesAcceptance, SampleBoardGeometryAndPlacements)
{
    const fs::path dir = SamplesDir();
    REQUIRE_SAMPLES(dir);
    if (!fs::exists(dir / "idf-parser/board.emn")) GTEST_SKIP() << "idf-parser/board.emn not in " << dir.string();
    bool ok = false;
    auto f = LoadPair(dir / "idf-parser/board.emn", dir / "idf-parser/library.emp", ok);
    ASSERT_TRUE(ok);
    auto outline = f->FindFirstSection(stBOARD_OUTLINE);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->NumArcs, 2);       // two half-circle arcs in the outer loop
    EXPECT_EQ(outline->NumCircles(), 1);  // the round cut-out
    EXPECT_EQ(outline->NumLoops, 2);
    EXPECT_EQ(outline->OwnerType, otMCAD);
    // Library parts keep their PROP lines.
    int props = 0;
    for (auto s = f->FindFirstSection(stELECTRICAL); s; s = f->FindNextSection()) props += s->Properties.Count();
    EXPECT_EQ(props, 4);
    auto placement = f->FindFirstSection(stPLACEMENT);
    ASSERT_NE(placement, nullptr);
    bool rotated = false;
    for (const auto& r : placement->Records()) rotated = rotated || r->Rotation == 14.0;
    EXPECT_TRUE(rotated);
    // Every placed package has its library outline by name.
    std::set<std::string> packages;
    for (auto s = f->FindFirstSection(stELECTRICAL); s; s = f->FindNextSection()) packages.insert(s->GeometryName);
    for (const auto& r : placement->Records())
        if (r->RefDesignator() == apDESIGNATOR) {
            EXPECT_TRUE(packages.count(r->PackageName())) << r->PackageName();
        }
}

TEST(IdfSamplesAcceptance, EveryPairInTheFolderKeepsTheInvariants)
{
    const fs::path dir = SamplesDir();
    REQUIRE_SAMPLES(dir);
    std::set<std::string> known;
    for (const auto& x : Expectations()) known.insert((dir / x.board).lexically_normal().string());
    int pairs = 0;
    for (const fs::path& board : BoardFilesIn(dir)) {
        const std::string path = board.lexically_normal().string();
        ++pairs;
        bool ok = false;
        std::unique_ptr<TIDFfile> f;
        // No dialog service is installed: a missing library is a cancelled choice.
        ASSERT_NO_THROW(f = OpenBoard(path, ok)) << path;
        CheckInvariants(*f, ok, path);
        int records = 0;
        for (const auto& s : f->SectionList) records += s->Count();
        std::cout << "[ acceptance ] " << fs::relative(board, dir).string()
                  << (known.count(path) ? "" : " (no expectations)") << ": " << (ok ? "loaded" : "failed")
                  << ", library " << (f->LibFile.Path.empty() ? "none" : fs::path(f->LibFile.Path).filename().string())
                  << ", " << f->SectionList.size() << " sections, " << records << " records, " << f->ErrorLog.Count()
                  << " error lines, " << f->WarningLog.Count() << " warnings\n";
    }
    EXPECT_GT(pairs, 0) << "no IDF board file in " << dir.string();
}

namespace {

// The loop of each record counted by runs of equal labels from 0: the labels
// the writer gives the loops, in the order it writes them.
std::vector<int> LoopRuns(const TSection& s)
{
    std::vector<int> runs;
    for (int k = 0; k < s.Count(); ++k) runs.push_back(k == 0 ? 0 : runs.back() + (s[k].Loop != s[k - 1].Loop ? 1 : 0));
    return runs;
}

// The copy that a pair's written text reads back as, compared with a fresh read
// of the original files field by field. Accepted are what the version written
// cannot hold (version 2: no notes, owners, outline layers but the keepouts',
// place-outline heights, hole types, placement offsets or properties) and the
// writer's own changes: only the first section of the kinds a board file
// holds once and sections with enough records (an empty DRILLED_HOLES section
// among them) are written; a placement without side or status is written TOP
// and PLACED, one without part number "Unknown"; loops are labelled in the
// order written.
void ExpectSameSections(const TIDFfile& a, const TIDFfile& b, int version, const std::string& what)
{
    const bool v2 = version < 3;
    auto sa = idf_tools::WrittenSections(a, a.BrdFileVersion);
    if (v2) sa.erase(stNOTES);
    const auto sb = idf_tools::WrittenSections(b, b.BrdFileVersion);
    ASSERT_EQ(sa.size(), sb.size()) << what;
    EXPECT_EQ(b.Source, a.Source) << what;
    EXPECT_EQ(b.IsPanelFile, a.IsPanelFile) << what;
    const double tol = 1e-5;  // cm: well above the written precision of 1e-6 mm or thou
    for (const auto& [type, list] : sa) {
        ASSERT_TRUE(sb.count(type)) << what << " " << IdfKeyword(type);
        const auto& other = sb.at(type);
        ASSERT_EQ(list.size(), other.size()) << what << " " << IdfKeyword(type);
        const bool layerWritten = !v2 || type == stROUTE_KEEPOUT || type == stPLACE_KEEPOUT || type == stPLACE_REGION ||
                                  type == stHEADER || type == stDRILLED_HOLES || type == stPLACEMENT ||
                                  type >= stELECTRICAL;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TSection& x = *list[i];
            const TSection& y = *other[i];
            SCOPED_TRACE(what + " " + IdfKeyword(type) + " " + x.GeometryName);
            EXPECT_EQ(y.GeometryName, x.GeometryName);
            EXPECT_EQ(y.PartNumber, x.PartNumber);
            if (layerWritten) {
                EXPECT_EQ(y.LayerType, x.LayerType);
            }
            if (!v2 && type != stHEADER && type < stELECTRICAL) {
                EXPECT_EQ(y.OwnerType, x.OwnerType);
            }
            if (type != stHEADER && !(v2 && type == stPLACE_OUTLINE)) {
                EXPECT_NEAR(y.Thickness, x.Thickness, tol);
            }
            if (type == stALTIUMBODYELEMENT) {
                EXPECT_NEAR(y.Offset, x.Offset, tol);
                EXPECT_EQ(y.BodyColour, x.BodyColour);
                EXPECT_EQ(y.CylOrSphereData, x.CylOrSphereData);
            }
            if (type >= stELECTRICAL) {
                EXPECT_EQ(y.Properties.Lines(), v2 ? std::vector<std::string>{} : x.Properties.Lines());
            }
            ASSERT_EQ(y.Count(), x.Count());
            const std::vector<int> loops = LoopRuns(x);
            for (int k = 0; k < x.Count(); ++k) {
                const TDataRec& p = x[k];
                const TDataRec& q = y[k];
                EXPECT_EQ(q.RecType, p.RecType) << k;
                if (p.RecType == rtLINE || p.RecType == rtARC || p.RecType == rtCIRCLE) {
                    EXPECT_EQ(q.Loop, loops[static_cast<std::size_t>(k)]) << k;
                }
                EXPECT_NEAR(q.X, p.X, tol) << k;
                EXPECT_NEAR(q.Y, p.Y, tol) << k;
                if (p.RecType == rtARC) {
                    EXPECT_EQ(q.Direction, p.Direction) << k;
                    EXPECT_NEAR(q.Xorig, p.Xorig, 1e-4) << k;
                    EXPECT_NEAR(q.Yorig, p.Yorig, 1e-4) << k;
                }
                if (p.RecType == rtCIRCLE) {
                    EXPECT_NEAR(q.Radius, p.Radius, tol) << k;
                }
                if (p.RecType == rtDRILLED_HOLE) {
                    EXPECT_NEAR(q.Radius, p.Radius, tol) << k;
                    EXPECT_EQ(q.PlatingStyle(), p.PlatingStyle()) << k;
                    EXPECT_EQ(q.AssocPart(), p.AssocPart()) << k;
                    EXPECT_EQ(q.Designator(), p.Designator()) << k;
                    EXPECT_EQ(q.HoleType(), v2 ? htPIN : p.HoleType()) << k;
                    EXPECT_EQ(q.UserHoleType(), v2 ? "" : std::string(p.UserHoleType())) << k;
                    EXPECT_EQ(q.HoleOwner(), v2 ? otUNOWNED : p.HoleOwner()) << k;
                }
                if (p.RecType == rtNOTE) {
                    EXPECT_NEAR(q.TextHeight, p.TextHeight, tol) << k;
                    EXPECT_NEAR(q.TextLength, p.TextLength, tol) << k;
                    EXPECT_EQ(q.Designator(), p.Designator()) << k;
                }
                if (p.RecType == rtPLACEMENT) {
                    EXPECT_EQ(q.PackageName(), p.PackageName()) << k;
                    EXPECT_EQ(q.PartNo(), p.PartNo().empty() ? "Unknown" : std::string(p.PartNo())) << k;
                    EXPECT_EQ(q.RefDesignator(), p.RefDesignator()) << k;
                    EXPECT_EQ(q.Designator(), p.Designator()) << k;
                    EXPECT_NEAR(q.Offset, v2 ? 0.0 : p.Offset, tol) << k;
                    EXPECT_NEAR(q.Rotation, p.Rotation, 1e-6) << k;
                    const bool sided = p.Side != ltNONE && !IdfKeyword(p.Side).empty();
                    const bool placed = p.Status() != otNONE && !IdfKeyword(p.Status()).empty();
                    EXPECT_EQ(q.Side, sided ? p.Side : ltTOP) << k;
                    EXPECT_EQ(q.Status(), placed ? p.Status() : otPLACED) << k;
                }
            }
        }
    }
}

}  // namespace

// Every pair that reads is written in version 2 and 3, in millimetres and in
// thou at precision 6, and read back: compared with a fresh read of the
// original files, the copy holds every field the version written can hold.
TEST(IdfSamplesAcceptance, EveryPairSurvivesARoundTrip)
{
    const fs::path dir = SamplesDir();
    REQUIRE_SAMPLES(dir);
    // The known pairs with their libraries, then every other board in the folder.
    std::vector<std::pair<fs::path, fs::path>> pairs;
    std::set<std::string> known;
    for (const auto& x : Expectations()) {
        known.insert((dir / x.board).lexically_normal().string());
        if (fs::exists(dir / x.board))
            pairs.emplace_back(dir / x.board, x.library.empty() ? fs::path() : dir / x.library);
    }
    for (const fs::path& board : BoardFilesIn(dir))
        if (!known.count(board.lexically_normal().string())) pairs.emplace_back(board, fs::path("?"));
    int written = 0;
    for (const auto& [board, library] : pairs) {
        const std::string what = fs::relative(board, dir).string();
        auto load = [&, board = board, library = library](bool& ok) {
            return library == "?" ? OpenBoard(board, ok) : LoadPair(board, library, ok);
        };
        bool ok = false;
        auto f = load(ok);
        if (!ok) continue;
        if (!f->FirstSection(stHEADER)) {
            std::cout << "[ round trip ] " << what << ": no header section, not written\n";
            continue;
        }
        auto original = load(ok);  // never written: the writer changes what it writes
        ++written;
        for (const int version : {2, 3})
            for (const TUnitsType units : {utMM, utTHOU}) {
                const std::string trace = what + " version " + sys::IntToStr(version) + " " + IdfKeyword(units);
                sys::TStringList brd, lib;
                ASSERT_NO_THROW(f->SaveIDFToLists(version, units, 6, brd, lib)) << trace;
                TIDFfile back;
                sample_testing::UseSampleReading(back);
                back.BoardFile = f->BoardFile;
                back.LibFile = f->LibFile;
                EXPECT_TRUE(back.LoadFiles(brd, lib)) << trace << back.ErrorLog.Text();
                EXPECT_TRUE(back.ErrorLog.Empty()) << trace << "\n" << back.ErrorLog.Text();
                EXPECT_EQ(back.BrdFileVersion, version) << trace;
                EXPECT_EQ(back.IdfBoardName, original->IdfBoardName) << trace;
                ExpectSameSections(*original, back, version, trace);
                std::cout << "[ round trip ] " << trace << ": " << brd.Count() << " board lines, " << lib.Count()
                          << " library lines\n";
            }
        // The read-back check brings no error line; warnings only where the data draw them.
        const TUnitsType units = sys::SameText(f->IDFBoardUnits, "THOU") ? utTHOU : utMM;
        const int errors = f->ErrorLog.Count();
        const int warnings = f->WarningLog.Count();
        f->ValidateIdfData(f->BrdFileVersion, 3, units);
        EXPECT_EQ(f->ErrorLog.Count(), errors) << what << "\n" << f->ErrorLog.Text();
        for (int i = warnings; i < f->WarningLog.Count(); ++i) {
            EXPECT_TRUE(sys::EndsText("thickness is zero", f->WarningLog[i])) << what << ": " << f->WarningLog[i];
        }
    }
    EXPECT_GT(written, 0) << "no IDF pair that reads in " << dir.string();
}
