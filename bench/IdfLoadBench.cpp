// Speed of loading an IDF file pair: synthetic board and library files of the
// shape of the largest real board seen (about 450 components, 960 holes and
// 100 library parts), written at 1x, 10x and 100x that size. Reports bytes per
// second over both files; the figures should stay flat as the size grows.
// Beside the reader, each run times reading the same bytes and splitting them
// into lines (the practical limit of any reader of line lists) and reports
// the ratio reader / limit. BM_LoadPeak gives the peak memory of one load
// beside the files' size: the 100x pair, a board of one OTHER_OUTLINE of the
// shortest record lines ("0 0 0 0") of about 100 MB, boards of short hole
// lines and of short placement pairs of about 50 MB each, a board of one
// placement line with an extra field of 50 MB, a valid pair with one text
// field of 50 MB (each text field in turn: what the logs hold of it is
// quoted, so it costs what the extra field costs), a board of 10 million
// hole lines of one field (20 MB, each an error line) and one of 1 million
// placement pairs of one field a line (4 MB, three error lines each).
// BM_LoadErrorLines times the load of an OTHER_OUTLINE whose lines alternate
// one of one field and an arc of 720 degrees: an error line each, no two
// alike in a row; its time per line should stay flat as the lines grow.
// BM_SaveToLists times the writer on the loaded pair at each size.

#include "IDFfile.h"
#include "NumText.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TPairFiles {
    std::string board, library;
    std::size_t bytes = 0;
};

std::string Num(double v) { return sys::FormatFixed(v, 4); }

std::string BoardText(int scale)
{
    const int parts = 450 * scale;
    const int holes = 960 * scale;
    const int packages = 100 * scale;
    std::string s;
    s.reserve(static_cast<std::size_t>(scale) * 110000);
    s += ".HEADER\r\nBOARD_FILE 3.0 \"Bench Writer 1.0\" 2026/01/01.12:00:00 1\r\n\"bench board\" "
         "THOU\r\n.END_HEADER\r\n";
    s += ".BOARD_OUTLINE MCAD\r\n62.0\r\n0 0 0 0\r\n0 4000 0 0\r\n0 4000 3000 0\r\n0 200 3000 0\r\n0 0 2800 90\r\n"
         "0 0 0 0\r\n1 2000 1500 0\r\n1 2100 1500 360\r\n.END_BOARD_OUTLINE\r\n";
    for (int k = 0; k < 4 * scale; ++k) {
        const double x = 100.0 + (k % 30) * 120.0, y = 100.0 + (k / 30 % 20) * 140.0;
        s += ".PLACE_KEEPOUT MCAD\r\nBOTTOM 100.0\r\n0 " + Num(x) + " " + Num(y) + " 0\r\n0 " + Num(x + 80) + " " +
             Num(y) + " 0\r\n0 " + Num(x + 80) + " " + Num(y + 60) + " 120.5\r\n0 " + Num(x) + " " + Num(y) +
             " 0\r\n.END_PLACE_KEEPOUT\r\n";
    }
    s += ".DRILLED_HOLES\r\n";
    for (int h = 0; h < holes; ++h) {
        const bool via = h % 7 != 0;
        s += (via ? "12.0 " : "40.0 ") + Num(10.0 + (h % 390) * 10.0) + " " + Num(10.0 + (h / 390 % 290) * 10.0) +
             (via ? " PTH BOARD VIA ECAD\r\n" : " PTH U" + sys::IntToStr(h % parts) + " PIN ECAD\r\n");
    }
    s += ".END_DRILLED_HOLES\r\n.PLACEMENT\r\n";
    for (int p = 0; p < parts; ++p) {
        s += "PKG_" + sys::IntToStr(p % packages) + " \"PN " + sys::IntToStr(p) + "\" U" + sys::IntToStr(p) + "\r\n";
        s += Num(50.0 + (p % 60) * 60.0) + " " + Num(50.0 + (p / 60 % 45) * 60.0) + " 0.0 " +
             sys::IntToStr(p % 4 * 90) + ".0 " + (p % 3 ? "BOTTOM" : "TOP") + " PLACED\r\n";
    }
    s += ".END_PLACEMENT\r\n";
    return s;
}

std::string LibraryText(int scale)
{
    const int packages = 100 * scale;
    std::string s;
    s.reserve(static_cast<std::size_t>(scale) * 30000);
    s += ".HEADER\r\nLIBRARY_FILE 3.0 \"Bench Writer 1.0\" 2026/01/01.12:00:00 1\r\n.END_HEADER\r\n";
    for (int k = 0; k < packages; ++k) {
        s += ".ELECTRICAL\r\nPKG_" + sys::IntToStr(k) + " \"PN " + sys::IntToStr(k) + "\" THOU 50.0\r\n";
        s += "0 -40.0 -20.0 0\r\n0 40.0 -20.0 0\r\n0 40.0 20.0 0\r\n0 -40.0 20.0 0\r\n0 -40.0 -20.0 0\r\n";
        if (k % 3 == 0) s += "1 0.0 0.0 0\r\n1 5.0 0.0 360\r\nPROP HEIGHT 50\r\n";
        s += ".END_ELECTRICAL\r\n";
    }
    return s;
}

const TPairFiles& Pair(int scale)
{
    static TPairFiles pairs[101];
    TPairFiles& p = pairs[scale];
    if (p.bytes) return p;
    const fs::path dir = fs::current_path() / "IdfLoadBench.data";
    fs::create_directories(dir);
    const std::string name = "bench_x" + sys::IntToStr(scale);
    p.board = (dir / (name + ".emn")).string();
    p.library = (dir / (name + ".emp")).string();
    const std::string board = BoardText(scale), library = LibraryText(scale);
    sys::WriteFileAtomic(p.board, board);
    sys::WriteFileAtomic(p.library, library);
    p.bytes = board.size() + library.size();
    return p;
}

// Reads both files as bytes and splits them into lines; returns the line count.
std::size_t ReadAndSplit(const TPairFiles& files)
{
    std::size_t lines = 0;
    for (const std::string* path : {&files.board, &files.library})
        lines += sys::SplitLines(sys::DecodeText(sys::ReadFileBytes(*path))).size();
    return lines;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ReadAndSplit(benchmark::State& state)
{
    const TPairFiles& files = Pair(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndSplit(files));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.bytes));
}

void BM_LoadFiles(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const TPairFiles& files = Pair(scale);
    std::size_t records = 0;
    // The limit is timed between the reader's iterations, so both see the same machine.
    double readerSeconds = 0.0, limitSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto limitStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadAndSplit(files));
        limitSeconds += Seconds(std::chrono::steady_clock::now() - limitStart);
        state.ResumeTiming();
        const auto readerStart = std::chrono::steady_clock::now();
        bool clean = true;
        {
            // Freeing the loaded file counts too.
            TIDFfile f;
            f.OutputUnits = utCM;
            f.IgnoreRegionalDecPoint = true;
            f.BoardFile = TIDFfile::MakeFilePath(files.board);
            f.LibFile = TIDFfile::MakeFilePath(files.library);
            clean = f.LoadFiles() && f.ErrorLog.Empty();
            records = 0;
            for (const auto& s : f.SectionList) records += static_cast<std::size_t>(s->Count());
            benchmark::DoNotOptimize(records);
        }
        readerSeconds += Seconds(std::chrono::steady_clock::now() - readerStart);
        if (!clean) {
            state.SkipWithError("the synthetic pair did not load cleanly");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.bytes));
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["limit_MB/s"] = limitSeconds > 0 ? static_cast<double>(files.bytes) * n / limitSeconds / 1e6 : 0.0;
    state.counters["reader_MB/s"] =
        readerSeconds > 0 ? static_cast<double>(files.bytes) * n / readerSeconds / 1e6 : 0.0;
    state.counters["reader/limit"] = limitSeconds > 0 ? readerSeconds / limitSeconds : 0.0;
    state.counters["file_bytes"] = static_cast<double>(files.bytes);
    state.counters["records"] = static_cast<double>(records);
}

// Writing the loaded pair back as IDF text (version 3, thou, 4 digits), the
// writer's read-back checks included; the load is not timed.
void BM_SaveToLists(benchmark::State& state)
{
    const TPairFiles& files = Pair(static_cast<int>(state.range(0)));
    TIDFfile f;
    f.OutputUnits = utCM;
    f.IgnoreRegionalDecPoint = true;
    f.BoardFile = TIDFfile::MakeFilePath(files.board);
    f.LibFile = TIDFfile::MakeFilePath(files.library);
    if (!f.LoadFiles() || !f.ErrorLog.Empty()) {
        state.SkipWithError("the synthetic pair did not load cleanly");
        return;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        sys::TStringList board, library;
        f.SaveIDFToLists(3, utTHOU, 4, board, library);
        lines = static_cast<std::size_t>(board.Count() + library.Count());
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.bytes));
    state.counters["lines"] = static_cast<double>(lines);
}

// The kinds of generated boards BM_LoadPeak reads besides the 100x pair:
// records of one kind, and from bkLongText on a valid pair with one long text field.
enum TBoardKind {
    bkShortLines = 1,
    bkHoles,
    bkPlacements,
    bkLongField,
    bkBadHoles,
    bkBadPlacements,
    bkBadOutlineLines,
    bkLongText
};
// The text fields of a pair that one long text stands in, after bkLongText.
enum TTextField {
    tfSource,
    tfDate,
    tfRelease,
    tfBoardName,
    tfSectionName,
    tfPartNumber,
    tfPackageName,
    tfLibraryName,
    tfPropValue,
    tfNotesText,
    tfDesignator,
    tfCount
};

// A valid pair whose text field `field` is `count` characters long (written once, then kept).
TPairFiles LongTextPair(int field, long count)
{
    static const char* const names[] = {"source",       "date",        "release",   "board_name",
                                        "section_name", "part_number", "package",   "library_entry",
                                        "prop_value",   "notes_text",  "designator"};
    const fs::path dir = fs::current_path() / "IdfLoadBench.data";
    fs::create_directories(dir);
    const std::string name = std::string("long_") + names[field] + "_" + std::to_string(count);
    TPairFiles p;
    p.board = (dir / (name + ".emn")).string();
    p.library = (dir / (name + ".emp")).string();
    if (!fs::exists(p.board) || !fs::exists(p.library)) {
        const std::string big(static_cast<std::size_t>(count), 'x');
        auto v = [&](int which, const char* normal) { return which == field ? big : std::string(normal); };
        const std::string board =
            ".HEADER\nBOARD_FILE 3.0 \"" + v(tfSource, "Bench Writer 1.0") + "\" " + v(tfDate, "2026/01/01.12:00:00") +
            " " + v(tfRelease, "1") + "\n\"" + v(tfBoardName, "bench") +
            "\" MM\n.END_HEADER\n.BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 80 0\n0 0 0 0\n"
            ".END_BOARD_OUTLINE\n.OTHER_OUTLINE ECAD\n\"" +
            v(tfSectionName, "other") +
            "\" 0.5 TOP\n0 10 10 0\n0 20 10 0\n0 20 20 0\n0 10 10 0\n.END_OTHER_OUTLINE\n"
            ".DRILLED_HOLES\n3.0 50 40 NPTH BOARD MTG ECAD\n.END_DRILLED_HOLES\n.NOTES\n10 10 2 20 \"" +
            v(tfNotesText, "a note") + "\"\n.END_NOTES\n.PLACEMENT\n" + v(tfPackageName, "PKG1") + " \"" +
            v(tfPartNumber, "PN1") + "\" " + v(tfDesignator, "U1") +
            "\n30 30 0 0 TOP PLACED\nPKG1 \"PN1\" U2\n60 30 0 90 TOP PLACED\n.END_PLACEMENT\n";
        const std::string library =
            ".HEADER\nLIBRARY_FILE 3.0 \"Bench Writer 1.0\" 2026/01/01.12:00:00 1\n.END_HEADER\n.ELECTRICAL\n"
            "PKG1 \"PN1\" MM 2.0\n0 -5 -3 0\n0 5 -3 0\n0 5 3 0\n0 -5 -3 0\nPROP VALUE \"" +
            v(tfPropValue, "10k") + "\"\n.END_ELECTRICAL\n.ELECTRICAL\n" + v(tfLibraryName, "PKG2") +
            " \"PN2\" MM 2.0\n0 -5 -3 0\n0 5 -3 0\n0 5 3 0\n0 -5 -3 0\n.END_ELECTRICAL\n";
        sys::WriteFileAtomic(p.board, board);
        sys::WriteFileAtomic(p.library, library);
    }
    p.bytes = static_cast<std::size_t>(fs::file_size(p.board) + fs::file_size(p.library));
    return p;
}

// A board of one section of `count` records of that kind, written in pieces of
// 65536 records: an OTHER_OUTLINE of the shortest lines ("0 0 0 0"), a
// DRILLED_HOLES section of short hole lines (vias of the board and pins of
// components, every other one), or a PLACEMENT section of short pairs; or a
// PLACEMENT section of two pairs whose second's first line carries an extra
// field of `count` characters (the pair is dropped and its line quoted in the
// error log); or a DRILLED_HOLES or PLACEMENT section of lines of one field,
// or an OTHER_OUTLINE whose lines alternate one of one field and an arc of 720
// degrees.
TPairFiles GeneratedBoard(TBoardKind kind, long count)
{
    static const char* const names[] = {
        "", "short_lines_", "holes_", "placements_", "long_field_", "bad_holes_", "bad_pairs_", "bad_outline_lines_"};
    const fs::path dir = fs::current_path() / "IdfLoadBench.data";
    fs::create_directories(dir);
    TPairFiles p;
    p.board = (dir / (names[kind] + std::to_string(count) + ".emn")).string();
    if (fs::exists(p.board)) {
        p.bytes = static_cast<std::size_t>(fs::file_size(p.board));
        return p;
    }
    static const char* const sections[] = {"",          "OTHER_OUTLINE", "DRILLED_HOLES", "PLACEMENT",
                                           "PLACEMENT", "DRILLED_HOLES", "PLACEMENT",     "OTHER_OUTLINE"};
    constexpr long kPiece = 65536;
    std::vector<std::string> records(kPiece);
    for (long i = 0; i < kPiece; ++i) {
        const std::string n = std::to_string(i % 1000);
        switch (kind) {
        case bkShortLines: records[i] = "0 0 0 0\n"; break;
        case bkHoles:
            records[i] = i % 2 ? "0.3 1.5 2.5 PTH BOARD VIA ECAD\n" : "0.8 1 2 PTH U" + n + " PIN ECAD\n";
            break;
        case bkPlacements:
        case bkLongField: records[i] = "P" + n + " \"N " + n + "\" U" + n + "\n1.5 2.5 0 90 TOP PLACED\n"; break;
        case bkBadHoles: records[i] = "1\n"; break;
        case bkBadPlacements: records[i] = "1\n1\n"; break;
        case bkBadOutlineLines: records[i] = i % 2 ? "0 1 1 720\n" : "x\n"; break;
        default: break;
        }
    }
    {
        std::ofstream out(p.board + ".part", std::ios::binary);
        out << ".HEADER\nBOARD_FILE 3.0 \"Bench Writer 1.0\" 2026/01/01.12:00:00 1\ngenerated MM\n.END_HEADER\n";
        const bool outline = kind == bkShortLines || kind == bkBadOutlineLines;
        out << "." << sections[kind] << (outline ? " ECAD\nfence 1 TOP\n" : "\n");
        if (kind == bkLongField) {
            out << records[0] << "P1 \"N 1\" U1 " << std::string(static_cast<std::size_t>(count), 'x') << "\n"
                << "1.5 2.5 0 90 TOP PLACED\n";
        } else {
            for (long done = 0; done < count; ++done) out << records[static_cast<std::size_t>(done % kPiece)];
        }
        out << ".END_" << sections[kind] << "\n";
    }
    fs::rename(p.board + ".part", p.board);
    p.bytes = static_cast<std::size_t>(fs::file_size(p.board));
    return p;
}

// A "Vm...:" figure of /proc/self/status in bytes, -1 when there is none.
long StatusBytes(const char* field)
{
    long kib = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0 && std::sscanf(line + n, "%ld", &kib) == 1) break;
        std::fclose(f);
    }
    return kib < 0 ? -1 : kib * 1024;
}

// Sets the process's peak resident size back to what it holds now, so that
// a forked child does not report its parent's high-water mark.
bool ResetPeakResident()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

// Loads the pair in a child process and gives the child's peak resident
// memory above what it held before the load, in bytes (-1 when it failed or
// the peak cannot be read).
long LoadPeakInChild(const TPairFiles& files)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        long peak = -1;
        if (ResetPeakResident()) {
            const long before = StatusBytes("VmRSS:");
            TIDFfile f;
            f.OutputUnits = utCM;
            f.IgnoreRegionalDecPoint = true;
            f.BoardFile = TIDFfile::MakeFilePath(files.board);
            if (!files.library.empty()) f.LibFile = TIDFfile::MakeFilePath(files.library);
            const long highWater = f.LoadFiles() ? StatusBytes("VmHWM:") : -1;
            if (before >= 0 && highWater >= 0) peak = highWater - before;
        }
        const ssize_t written = write(fds[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(fds[1]);
    long peak = -1;
    if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return peak;
}

// Args: 0 and a scale for a pair; a TBoardKind and its record count; or
// bkLongText + a TTextField and the length of that field.
void BM_LoadPeak(benchmark::State& state)
{
    const long kind = state.range(0);
    const TPairFiles files = kind == 0            ? Pair(static_cast<int>(state.range(1)))
                             : kind >= bkLongText ? LongTextPair(static_cast<int>(kind - bkLongText), state.range(1))
                                                  : GeneratedBoard(static_cast<TBoardKind>(kind), state.range(1));
    long peak = -1;
    for (auto _ : state) peak = LoadPeakInChild(files);
    if (peak < 0) state.SkipWithError("the load failed or its peak could not be read");
    state.counters["file_MB"] = static_cast<double>(files.bytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak/file"] = static_cast<double>(peak) / static_cast<double>(files.bytes);
}

// The load of a board of `count` OTHER_OUTLINE lines in error, every line an
// error line unlike the one before it.
void BM_LoadErrorLines(benchmark::State& state)
{
    const TPairFiles files = GeneratedBoard(bkBadOutlineLines, state.range(0));
    int errors = 0;
    for (auto _ : state) {
        TIDFfile f;
        f.OutputUnits = utCM;
        f.IgnoreRegionalDecPoint = true;
        f.BoardFile = TIDFfile::MakeFilePath(files.board);
        if (!f.LoadFiles()) {
            state.SkipWithError("the board did not load");
            break;
        }
        errors = f.ErrorLog.Count();
    }
    state.counters["error_lines"] = errors;
    state.counters["time/line"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_LoadErrorLines)->Arg(25000)->Arg(100000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplit)->Arg(1)->Arg(10)->Arg(100)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFiles)->Arg(1)->Arg(10)->Arg(100)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToLists)->Arg(1)->Arg(10)->Arg(100)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPeak)
    ->Args({0, 100})
    ->Args({bkShortLines, 13100000})
    ->Args({bkHoles, 2000000})
    ->Args({bkPlacements, 1000000})
    ->Args({bkLongField, 50000000})
    ->Args({bkBadHoles, 10000000})
    ->Args({bkBadPlacements, 1000000})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int field = 0; field < tfCount; ++field) b->Args({bkLongText + field, 50000000});
    })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
