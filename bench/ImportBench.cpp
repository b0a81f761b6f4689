// The whole import (board file dialog to saved assembly) of the largest
// sample board, and of synthetic boards made of 10 and 100 copies of it laid
// side by side, with the dialog's defaults and with every hole, keepout and
// outline box ticked. Reports the time per component and per hole and the
// process's peak resident memory after each run; the growth should be close
// to linear. And the import dialog's page change to the Board page with a
// board of 200 copies read, from each other page: the first show after the
// pair was read, and the first return after it.
//
// The synthetic boards are written at run time into a scratch folder from the
// sample in place (IDF_SAMPLES_DIR, else the project's samples folder); the
// benchmark skips when the sample is absent.
//
// Before the runs, Qt's one-time costs of a process (its font database, the
// image plugins behind the style's icons, the first show of a window) are
// paid once by a throwaway window, as a program pays them when it starts; so
// the first run is timed as the import itself, like the later ones.

#include "IdfImportV4_XE2.h"
#include "ScriptedImportRun.h"
#include "TorvaneServer.h"

#include "GetRegInfoExt.h"
#include "NumText.h"
#include "Paths.h"
#include "Registry.h"
#include "ScriptedServices.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string SampleBoard()
{
    const char* env = std::getenv("IDF_SAMPLES_DIR");
    const std::string dir = env && *env ? env : PLATEWRIGHT_SAMPLES_DIR;
    return dir + "/idf-parser/beaglebone.emn";
}

// The sample board; empty, with the benchmark skipped, when it is absent.
std::string SampleBoardOrSkip(benchmark::State& state)
{
    const std::string sample = SampleBoard();
    if (sys::FileExists(sample)) return sample;
    state.SkipWithError(("no sample board at " + sample).c_str());
    return std::string();
}

// Below the user's private temporary folder, taken once before the runs
// point "Temp" elsewhere.
std::string ScratchFolder()
{
    static const std::string folder = sys::TempFolder() + "platewright-bench";
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& f : fields) s += (s.empty() ? "" : " ") + f;
    return s;
}

std::string Shift(const std::string& number, double by)
{
    double v = 0;
    if (!sys::TryStrToFloat(number, v)) return number;
    return sys::FormatFixed(v + by, 3);
}

// A board of `copies` copies of the sample laid out in a grid of tiles
// (tile 3500 x 2250 thou): one rectangular outline around them all, each
// copy's holes and placements moved to its tile, designators made unique.
std::string SyntheticBoard(const std::string& sampleText, int copies)
{
    sys::TStringList lines;
    lines.SetText(sampleText);
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
    const int rows = (copies + columns - 1) / columns;
    const double tileX = 3500, tileY = 2250;
    std::vector<std::string> head, holes, placements, rest;
    enum { Head, Outline, Holes, Placement, Other } where = Head;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = sys::TrimRight(lines[i]);
        const std::string keyword = sys::AsciiUpperCase(sys::Trim(line));
        if (keyword.rfind(".BOARD_OUTLINE", 0) == 0) {
            where = Outline;
            continue;
        }
        if (keyword.rfind(".DRILLED_HOLES", 0) == 0) {
            where = Holes;
            continue;
        }
        if (keyword.rfind(".PLACEMENT", 0) == 0) {
            where = Placement;
            continue;
        }
        if (keyword.rfind(".END_", 0) == 0) {
            if (where == Head) head.push_back(line);
            if (where == Other) rest.push_back(line);
            where = Other;
            continue;
        }
        if (where == Head)
            head.push_back(line);
        else if (where == Holes)
            holes.push_back(line);
        else if (where == Placement)
            placements.push_back(line);
        else if (where == Other)
            rest.push_back(line);
    }
    std::string out;
    for (const auto& l : head) out += l + "\n";
    const std::string w = sys::FormatFixed(columns * tileX, 2), h = sys::FormatFixed(rows * tileY, 2);
    for (const std::string& part :
         {std::string(".BOARD_OUTLINE ECAD\n81.20\n0 0 0 0\n"), "0 " + w + " 0 0\n", "0 " + w + " " + h + " 0\n",
          "0 0 " + h + " 0\n", std::string("0 0 0 0\n.END_BOARD_OUTLINE\n")})
        out += part;
    for (const auto& l : rest) out += l + "\n";
    out += ".DRILLED_HOLES\n";
    for (int k = 0; k < copies; ++k) {
        const double dx = (k % columns) * tileX, dy = (k / columns) * tileY;
        for (const auto& l : holes) {
            auto f = Fields(l);
            if (f.size() >= 3) {
                f[1] = Shift(f[1], dx);
                f[2] = Shift(f[2], dy);
            }
            out += Join(f) + "\n";
        }
    }
    out += ".END_DRILLED_HOLES\n.PLACEMENT\n";
    for (int k = 0; k < copies; ++k) {
        const double dx = (k % columns) * tileX, dy = (k / columns) * tileY;
        for (std::size_t i = 0; i + 1 < placements.size(); i += 2) {
            std::string first = placements[i];
            if (k > 0) {
                first += '_';
                first += std::to_string(k);
            }
            auto second = Fields(placements[i + 1]);
            if (second.size() >= 2) {
                second[0] = Shift(second[0], dx);
                second[1] = Shift(second[1], dy);
            }
            out += first + "\n" + Join(second) + "\n";
        }
    }
    out += ".END_PLACEMENT\n";
    return out;
}

// The process's peak resident memory so far, in MiB.
double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The board file of `copies` copies of the sample (the sample itself for
// one), with the sample's library beside it, in `folder`.
std::string WriteBoardPair(const std::string& sample, int copies, const std::string& folder)
{
    fs::create_directories(folder);
    if (copies <= 1) return sample;
    const std::string board = folder + "/beaglebone.emn";
    sys::WriteFileAtomic(board, SyntheticBoard(sys::ReadTextFile(sample), copies));
    sys::WriteFileAtomic(folder + "/beaglebone.emp", sys::ReadTextFile(sys::RemoveFileExt(sample) + ".emp"));
    return board;
}

// Arguments: the number of copies, and 1 to tick every hole, keepout and
// outline box (0 keeps the dialog's defaults). Only the product's own run is
// timed: the dialog, the reader and Create Assembly, with the host's call
// journal off as in the programs; nothing is read back.
void BM_WholeImport(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const bool everything = state.range(1) != 0;
    const std::string sample = SampleBoardOrSkip(state);
    if (sample.empty()) return;
    sys::TDecimalSeparatorGuard separator('.');
    const std::string scratch = ScratchFolder() + "/x" + std::to_string(copies);
    const std::string board = WriteBoardPair(sample, copies, scratch);
    setenv("Temp", (scratch + "/temp").c_str(), 1);
    fs::create_directories(scratch + "/temp");

    std::size_t components = 0, holes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TorvaneX::TorvaneServer().Reset();
        TorvaneX::TorvaneServer().JournalEnabled = false;
        fs::remove_all(scratch + "/assy");
        fs::remove(scratch + "/settings.reg");
        scripted_import::TScriptedImportOptions options;
        options.BoardFile = board;
        options.AssemblyFolder = scratch + "/assy";
        options.SettingsFile = scratch + "/settings.reg";
        if (everything) options.BeforeImport = scripted_import::TickEverything;
        state.ResumeTiming();
        const auto result = scripted_import::RunScriptedImport(options);
        state.PauseTiming();
        if (!result.ImportRanToEnd) {
            std::string why = "the import did not run to its end";
            for (int i = 0; i < result.ErrorLog.Count() && i < 3; ++i) why += " | " + result.ErrorLog[i];
            state.SkipWithError(why.c_str());
        }
        components = result.Placements.size();
        holes = 0;
        for (const auto& [list, count] : scripted_import::HolesAdded(result.VerifyLog))
            holes += static_cast<std::size_t>(count);
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(components);
    state.counters["holes"] = static_cast<double>(holes);
    state.counters["time_per_component"] = benchmark::Counter(
        static_cast<double>(components), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (holes > 0)
        state.counters["time_per_hole"] = benchmark::Counter(
            static_cast<double>(holes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    fs::remove_all(scratch);
}
// Smallest first, so that the peak after each run is that run's (the peak of
// a process only grows); a run alone (--benchmark_filter) gives its own peak.
BENCHMARK(BM_WholeImport)
    ->ArgNames({"copies", "everything"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The import dialog with a board read, as the host sets it up (centimetres,
// document extensions, a settings file), on scripted services that answer the
// board dialog and every box with its default button.
class TLoadedDialog {
public:
    TLoadedDialog(const std::string& board, const std::string& settings)
        : services_(sys::TScriptedServices::Create()->Install()),
          reg_(std::make_shared<TGetInfoFromRegistry>(std::make_shared<sys::TFileRegistryStore>(settings))),
          form_(std::make_unique<TIdfImportFormV4_XE2>())
    {
        services_->AutoAnswer = true;
        services_->ExpectOpen(board, "Select IDF Board file");
        reg_->SetKey("Torvane\\IDF");
        form_->Loaded();
        form_->ImportIDF->OutputUnits = utCM;
        form_->AssyExt = ".KR_ASM";
        form_->PartExt = ".KR_PRT";
        form_->Apptitle = "Torvane Platewright";
        form_->Reg = reg_;
        form_->ShowForm();
        QApplication::processEvents();
    }
    ~TLoadedDialog()
    {
        form_.reset();
        sys::ResetServices();
    }
    TLoadedDialog(const TLoadedDialog&) = delete;
    TLoadedDialog& operator=(const TLoadedDialog&) = delete;

    bool Loaded() const { return !form_->ImportIDF->BoardStrings.Empty(); }
    // Turns of the event loop until the Board page's memo holds the whole text.
    void AwaitBoardText()
    {
        while (form_->BrdMemo->Filling()) QApplication::processEvents();
    }
    std::string FirstError() const
    {
        const TIdfLog& log = form_->ImportIDF->ErrorLog;
        return log.Empty() ? std::string() : log[0];
    }
    // The page chosen as the user chooses it (its tab), and painted.
    void ShowPage(forms::TTabSheet* TIdfImportFormV4_XE2::*page)
    {
        form_->PageControl1->setCurrentWidget(form_.get()->*page);
        QApplication::processEvents();
    }

private:
    std::shared_ptr<sys::TScriptedServices> services_;
    std::shared_ptr<TGetInfoFromRegistry> reg_;
    std::unique_ptr<TIdfImportFormV4_XE2> form_;
};

// The pages of the dialog by tab index, as the user chooses them.
forms::TTabSheet* TIdfImportFormV4_XE2::*const kPages[] = {
    &TIdfImportFormV4_XE2::TabSheet1, &TIdfImportFormV4_XE2::TabSheet2,       &TIdfImportFormV4_XE2::TabSheet3,
    &TIdfImportFormV4_XE2::FilterTab, &TIdfImportFormV4_XE2::FeatureNamesTab, &TIdfImportFormV4_XE2::StatusTab,
    &TIdfImportFormV4_XE2::BrdTab,    &TIdfImportFormV4_XE2::LibTab};
constexpr int kBoardPage = 6;

// The page change from the page of tab index `from` to the Board page of the
// import dialog with a board of `copies` copies read: its first show after
// the pair was read (first 1), or its first return after it was shown once
// (first 0), each in a dialog of its own. Only the page change is timed,
// until the page is painted; the counter whole_text_ms gives the time until
// the page's memo holds the whole board text (the event loop turning
// meanwhile).
void BM_BoardPageChange(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const bool first = state.range(1) != 0;
    const int from = static_cast<int>(state.range(2));
    const std::string sample = SampleBoardOrSkip(state);
    if (sample.empty()) return;
    sys::TDecimalSeparatorGuard separator('.');
    const std::string scratch = ScratchFolder() + "/pages" + std::to_string(copies);
    const std::string board = WriteBoardPair(sample, copies, scratch);
    std::unique_ptr<TLoadedDialog> dialog;
    double wholeText = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.reset();
        dialog = std::make_unique<TLoadedDialog>(board, scratch + "/settings.reg");
        if (!dialog->Loaded()) {
            state.SkipWithError(("the board was not read: " + dialog->FirstError()).c_str());
            break;
        }
        if (!first) {
            dialog->ShowPage(kPages[kBoardPage]);
            dialog->AwaitBoardText();
        }
        dialog->ShowPage(kPages[from]);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        dialog->ShowPage(kPages[kBoardPage]);
        state.PauseTiming();
        dialog->AwaitBoardText();
        wholeText += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["whole_text_ms"] = benchmark::Counter(wholeText, benchmark::Counter::kAvgIterations);
    dialog.reset();
    fs::remove_all(scratch);
}
void BoardPageChangeArgs(benchmark::internal::Benchmark* b)
{
    for (int first : {1, 0})
        for (int from = 0; from < 8; ++from)
            if (from != kBoardPage) b->Args({200, first, from});
}
BENCHMARK(BM_BoardPageChange)
    ->ArgNames({"copies", "first", "from"})
    ->Apply(BoardPageChangeArgs)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A window with the kinds of widget the dialog shows (labels, buttons with
// icons, tabs, a memo, a grid), shown and closed.
void PayQtFirstUseCosts()
{
    QTabWidget window;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Board file"));
    auto* button = new QPushButton("Browse");
    button->setIcon(window.style()->standardIcon(QStyle::SP_DialogOpenButton));
    layout->addWidget(button);
    auto* memo = new QPlainTextEdit;
    memo->setPlainText("Log");
    layout->addWidget(memo);
    auto* grid = new QTableWidget(2, 2);
    grid->setItem(0, 0, new QTableWidgetItem("Cell"));
    layout->addWidget(grid);
    window.addTab(page, "Import");
    window.show();
    QApplication::processEvents();
    window.close();
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string settings = ScratchFolder() + "/settings.reg";
    setenv("BRENNIC_REGISTRY_FILE", settings.c_str(), 1);
    QApplication application(argc, argv);
    PayQtFirstUseCosts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
