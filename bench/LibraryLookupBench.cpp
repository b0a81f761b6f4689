// The library lookup of a placement-list build with "Use Library Parts" and
// "Search Sub-Directories" on, for a board of 100 packages (two components
// each) none of which the libraries hold: BM_MissingSearchFolders with many
// search folders that do not exist (as a long or damaged setting gives), and
// BM_FolderOfManyFiles with one search folder of many files (none of them a
// part of the board, so each lookup meets every name of the folder). Reports
// the time of a build, the lines it adds to the detail log and the process's
// peak resident memory after the runs; time and lines should grow with the
// folders and files, not with their product with the packages.
//
// The folder of files is made at run time in the user's private temporary folder.

#include "IDFfile.h"
#include "IdfImportLists.h"
#include "IdfPartPlacementObject.h"
#include "Paths.h"
#include "StringList.h"
#include "SysUtils.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPackages = 100;

sys::TStringList LinesOf(const std::string& text)
{
    sys::TStringList lines;
    lines.SetText(text);
    return lines;
}

// A board of kPackages packages, two components each, and its library.
std::unique_ptr<TIDFfile> Board()
{
    std::string board = ".HEADER\nBOARD_FILE 3.0 \"Bench\" 2026/01/01.12:00:00 1\nbench MM\n.END_HEADER\n"
                        ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 80 0\n0 0 0 0\n"
                        ".END_BOARD_OUTLINE\n.PLACEMENT\n";
    std::string library = ".HEADER\nLIBRARY_FILE 3.0 \"Bench\" 2026/01/01.12:00:00 1\n.END_HEADER\n";
    for (int p = 0; p < kPackages; ++p) {
        const std::string name = "PKG_" + sys::IntToStr(p);
        for (int c = 0; c < 2; ++c)
            board += name + " PN U" + sys::IntToStr(2 * p + c) + "\n" + sys::IntToStr(p % 90 + 5) + " " +
                     sys::IntToStr(c * 10 + 5) + " 0 0 TOP PLACED\n";
        library += ".ELECTRICAL\n" + name + " PN MM 1\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n";
    }
    board += ".END_PLACEMENT\n";
    auto idf = std::make_unique<TIDFfile>();
    idf->OutputUnits = utMM;
    idf->IgnoreRegionalDecPoint = true;
    idf->LoadFiles(LinesOf(board), LinesOf(library));
    return idf;
}

std::string Scratch()
{
    static const std::string folder = sys::TempFolder() + "platewright-lookup-bench";
    fs::create_directories(folder);
    return folder;
}

void Build(benchmark::State& state, const std::vector<std::string>& folders)
{
    const auto idf = Board();
    IdfImportLists::TPlacementState placement;
    placement.UseLibParts = true;
    placement.SearchSubDirs = true;
    placement.SearchFolders = folders;
    placement.PartExt = ".KR_PRT";
    placement.AssyExt = ".KR_ASM";
    placement.CreatedPartsPath = Scratch() + "/AutoParts/";
    double lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        idf->VerifyLog.Clear();
        TIdfPartPlacementObjectList list;
        sys::TStringList autoParts;
        bool weHaveAutoParts = false;
        state.ResumeTiming();
        IdfImportLists::BuildPlacementList(*idf, placement, list, {autoParts, weHaveAutoParts});
        lines = idf->VerifyLog.Count();
    }
    state.counters["detail_lines"] = lines;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_MissingSearchFolders(benchmark::State& state)
{
    std::vector<std::string> folders;
    for (int i = 0; i < state.range(0); ++i) folders.push_back(Scratch() + "/missing/folder" + sys::IntToStr(i));
    Build(state, folders);
}
BENCHMARK(BM_MissingSearchFolders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FolderOfManyFiles(benchmark::State& state)
{
    const std::string folder = Scratch() + "/files" + sys::IntToStr(state.range(0));
    if (!sys::DirectoryExists(folder)) {
        fs::create_directories(folder);
        for (int i = 0; i < state.range(0); ++i) std::ofstream(folder + "/other" + sys::IntToStr(i) + ".KR_PRT");
    }
    Build(state, {folder});
}
BENCHMARK(BM_FolderOfManyFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
