// Loop analysis and through-cuts of hole sketches on a board part in the
// in-process host, for growing numbers of circles.

#include <benchmark/benchmark.h>

#include <cmath>

#include "HostInstance.h"
#include "TorvaneServer.h"
#include "TorvaneX.h"

namespace {

using namespace TorvaneX;

// The part a benchmark works on and the face of it that the hole sketches are drawn on.
struct TBoardPart {
    std::shared_ptr<IKRPartSession> Part;
    std::shared_ptr<IKRFace> Top;
};

// Starts from a reset server with the call journal off, then makes a fresh part whose outline runs
// from -1 to size + 1, so a grid from 0 to size stays inside with a margin of 1.
TBoardPart MakeBoard(double size)
{
    TorvaneServer().Reset();
    TorvaneServer().JournalEnabled = false;
    TTorvaneHook hook;
    // Each board gets a host instance of its own (ckNewInstance), so no earlier run's part is
    // shared.
    auto root = host_tools::ConnectInstance(hook, ckNewInstance);
    TBoardPart board;
    board.Part = root->CreateEmptyPart("Board", false);
    auto xy =
        std::dynamic_pointer_cast<IKRDesignPlane>(board.Part->Get_DesignPlanes()->Get_Item(OleVariant::Integer(0)));
    auto sketch = board.Part->Get_Sketches()->AddSketch(nullptr, xy, "Board Outline");
    sketch->Get_Figures()->AddRectangle(-1, -1, size + 1, size + 1);
    // The outline is extruded 0.16 to give the board body whose face the hole sketches need.
    board.Part->Get_Features()->AddExtrudedBoss(sketch, OleVariant(0.16), KR_TO_DEPTH, nullptr, nullptr, 0.0,
                                                KR_ALONG_NORMAL, nullptr, nullptr, true, OleVariant::SmallInt(0), false,
                                                "Board Outline", "", "");
    // Face 0 of body 0 becomes the sketch plane for every later sketch on this board.
    board.Top = std::dynamic_pointer_cast<IKRFace>(board.Part->Get_Bodies()->Get_Item(0)->Get_Faces()->Get_Item(0));
    return board;
}

// n circles on a square grid of pitch 0.254 cm.
std::shared_ptr<IKRSketch> HoleSketch(const TBoardPart& board, int n)
{
    auto sketch = board.Part->Get_Sketches()->AddSketch(nullptr, board.Top, "PTH Sketch");
    auto figures = sketch->Get_Figures();
    // For n = 1000, side is 32: circles run up to column 31 and row 31, so x and y reach 0.254 *
    // 31 = 7.874, inside the board size 0.254 * sqrt(1000) ≈ 8.03 that the callers pass.
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    // The circles are added between BeginChange and EndChange, as one change of the sketch.
    sketch->BeginChange();
    for (int i = 0; i < n; ++i) figures->AddCircle(0.254 * (i % side), 0.254 * (i / side), OleVariant(0.05));
    sketch->EndChange();
    return sketch;
}

// Times `step` once per iteration on a fresh board of the given size with the
// sketch `draw` puts on it; board and sketch are made untimed.
template <class TDraw, class TStep>
void TimeOnFreshBoards(benchmark::State& state, double size, TDraw draw, TStep step)
{
    for (auto _ : state) {
        // Making the board and drawing the sketch are kept out of the timing, so only `step` is
        // measured.
        state.PauseTiming();
        TBoardPart board = MakeBoard(size);
        std::shared_ptr<IKRSketch> sketch = draw(board);
        state.ResumeTiming();
        step(board, sketch);
    }
    // Records n for the Complexity() fit that the BENCHMARK lines below request.
    state.SetComplexityN(state.range(0));
}

void BM_AnalyseCircles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // The board side is 0.254 * sqrt(n), so it grows with the hole grid.
    TimeOnFreshBoards(
        state, 0.254 * std::sqrt(n), [n](const TBoardPart& board) { return HoleSketch(board, n); },
        [](const TBoardPart&, const std::shared_ptr<IKRSketch>& sketch) {
            auto data = sketch->Analyze(true, true, true, true, true, true, 1e-4);
            // The counts are passed to DoNotOptimize so that the analysis result is used.
            benchmark::DoNotOptimize(data->Get_Intersections()->Get_Count());
            benchmark::DoNotOptimize(sketch->Get_IsClosed());
        });
}

void BM_CutCircles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TimeOnFreshBoards(
        state, 0.254 * std::sqrt(n), [n](const TBoardPart& board) { return HoleSketch(board, n); },
        [](const TBoardPart& board, const std::shared_ptr<IKRSketch>& sketch) {
            // The circles are cut through the whole board as one feature.
            auto cut = board.Part->Get_Features()->AddExtrudedCutout(
                sketch, OleVariant::SmallInt(1), KR_THROUGH_ALL, nullptr, nullptr, 0.0, KR_ALONG_NORMAL, nullptr,
                nullptr, true, OleVariant::SmallInt(0), false, "PTH", "", "");
            benchmark::DoNotOptimize(cut->Get_HasError());
        });
}

// A board outline followed by n loops that are one and the same circle, analysed and extruded.
void BM_CoincidentCircles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TimeOnFreshBoards(
        state, 10,
        [n](const TBoardPart& board) {
            auto sketch = board.Part->Get_Sketches()->AddSketch(nullptr, board.Top, "Coincident");
            auto figures = sketch->Get_Figures();
            sketch->BeginChange();
            // All n circles share centre (5, 5) and radius 0.5, inside the 10 by 10 outline, so
            // every loop after the first coincides with it.
            figures->AddRectangle(0, 0, 10, 10);
            for (int i = 0; i < n; ++i) figures->AddCircle(5, 5, OleVariant(0.5));
            sketch->EndChange();
            return sketch;
        },
        [](const TBoardPart& board, const std::shared_ptr<IKRSketch>& sketch) {
            auto data = sketch->Analyze(true, true, true, true, true, false, 1e-4);
            benchmark::DoNotOptimize(data->Get_OverLaps()->Get_Count());
            auto boss = board.Part->Get_Features()->AddExtrudedBoss(
                sketch, OleVariant(0.1), KR_TO_DEPTH, nullptr, nullptr, 0.0, KR_ALONG_NORMAL, nullptr, nullptr, false,
                OleVariant::SmallInt(0), false, "Coincident", "", "");
            benchmark::DoNotOptimize(boss->Get_HasError());
        });
}

// The three sizes of each benchmark give the points that the complexity fit uses.
BENCHMARK(BM_AnalyseCircles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CutCircles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CoincidentCircles)->Arg(2000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv)
{
    // The COM guard stays alive for the whole of main, across every benchmark.
    com::TComInitGuard com;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resets the server after the last run, clearing what the benchmarks left in it.
    TorvaneServer().Reset();
    return 0;
}
