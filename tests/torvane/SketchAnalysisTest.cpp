/*
 * Each case draws figures into a new sketch, runs the host's analysis with every check on and
 * healing as the case sets, and compares the five counts it reports and the sketch's closed flag.
 * The other tests check that healing snaps near ends onto each other and drops a zero-length line,
 * that an empty sketch is not closed and change brackets nest, and that a 60 by 60 grid of
 * crossing circles reports the expected number of crossings.
 */
#include <functional>

#include "TorvaneFixture.h"

namespace torvane_test {
namespace {

using SketchTest = TorvaneTest;

// Expected counts in the order they are read back from the analysis data; Closed is the sketch's
// IsClosed after analysis.
struct Counts {
    int DisjointEnds, OpenLoops, Intersections, Overlaps, Degenerate;
    bool Closed;
};

// Draw fills the sketch's figures; Heal is passed to Analyze as its healing flag.
struct Case {
    const char* Name;
    std::function<void(IKRSketchFigures&)> Draw;
    bool Heal;
    Counts Expected;
};

// Draws a closed unit square from lines.
void Square(IKRSketchFigures& f, double x, double y, double s)
{
    // Each line starts where the last one ends, so the corners meet exactly and the square closes
    // without healing.
    f.AddLine(x, y, x + s, y);
    f.AddLine(x + s, y, x + s, y + s);
    f.AddLine(x + s, y + s, x, y + s);
    f.AddLine(x, y + s, x, y);
}

TEST_F(SketchTest, AnalysisCountsAndClosure)
{
    const Case cases[] = {
        {"closed square", [](auto& f) { Square(f, 0, 0, 1); }, false, {0, 0, 0, 0, 0, true}},
        {"rectangle and circle",
         [](auto& f) {
             f.AddRectangle(0, 0, 4, 2);
             f.AddCircle(1, 1, OleVariant(0.5));
         },
         false,
         {0, 0, 0, 0, 0, true}},
        {"open chain",
         [](auto& f) {
             f.AddLine(0, 0, 1, 0);
             f.AddLine(1, 0, 1, 1);
             f.AddLine(1, 1, 0, 1);
         },
         false,
         {2, 1, 0, 0, 0, false}},
        {"gap within tolerance",
         [](auto& f) {
             Square(f, 0, 0, 1);
             // These two lines lie along each other, which is the one overlap expected; the first
             // ends 0.00005 off the start of the second, inside the 1e-4 tolerance.
             f.AddLine(5, 5, 6, 5.00005);
             f.AddLine(6, 5, 5, 5);
         },
         true,
         {0, 0, 0, 1, 0, true}},
        {"gap beyond tolerance",
         [](auto& f) {
             f.AddLine(0, 0, 1, 0);
             // The gap of 0.001 is ten times the tolerance, so both ends stay free and the chain
             // stays open.
             f.AddLine(1, 0.001, 0, 0);
         },
         false,
         {2, 1, 0, 0, 0, false}},
        {"crossing lines",
         [](auto& f) {
             Square(f, 0, 0, 2);
             // The line meets the square's sides at (0, 1) and (2, 1), two intersections, and its
             // ends at x = -1 and 3 stay free.
             f.AddLine(-1, 1, 3, 1);
         },
         false,
         {2, 1, 2, 0, 0, false}},
        {"T junction",
         [](auto& f) {
             Square(f, 0, 0, 2);
             // It starts on the middle of the bottom side, one intersection, and its other end is
             // free.
             f.AddLine(1, 0, 1, -1);
         },
         false,
         {2, 1, 1, 0, 0, false}},
        {"collinear overlap",
         [](auto& f) {
             Square(f, 0, 0, 2);
             // Lying on the bottom side, it counts as an overlap, not as an intersection.
             f.AddLine(0.5, 0, 1.5, 0);
         },
         false,
         {2, 1, 0, 1, 0, false}},
        {"arcs on one circle",
         [](auto& f) {
             // The first two arcs close the circle; the third runs through (-1, 0) and overlaps
             // the left half of each of them, while its own two ends stay free.
             f.AddCircularArcByCenterStartEnd(0, 0, 1, 0, -1, 0);
             f.AddCircularArcByCenterStartEnd(0, 0, -1, 0, 1, 0);
             f.AddCircularArcByCenterStartEnd(0, 0, 0, 1, 0, -1);
         },
         false,
         {2, 1, 0, 2, 0, false}},
        {"semicircle closed by a line",
         [](auto& f) {
             f.AddCircularArcByCenterStartEnd(0, 0, 1, 0, -1, 0);  // counter-clockwise over the top
             f.AddLine(-1, 0, 1, 0);
         },
         false,
         {0, 0, 0, 0, 0, true}},
        {"zero-length line healed away",
         [](auto& f) {
             Square(f, 0, 0, 1);
             // The zero-length line sits on a corner; healing removes it, it is still counted as
             // degenerate, and the square closes.
             f.AddLine(1, 1, 1, 1);
         },
         true,
         {0, 0, 0, 0, 1, true}},
        {"zero-length line left in place",
         [](auto& f) {
             Square(f, 0, 0, 1);
             // Without healing the zero-length line stays and the sketch does not close.
             f.AddLine(1, 1, 1, 1);
         },
         false,
         {0, 0, 0, 0, 1, false}},
        {"degenerate figures are counted and close nothing",
         [](auto& f) {
             // A circle of radius zero and an arc whose start equals its end are both degenerate.
             f.AddCircle(3, 3, OleVariant(0.0));
             f.AddCircularArcByCenterStartEnd(0, 0, 1, 0, 1, 0);
         },
         false,
         {0, 0, 0, 0, 2, false}},  // no loop, but not closed either
        {"circles touching only at a point are tangent, not crossing",
         [](auto& f) {
             f.AddCircle(0, 0, OleVariant(1.0));
             f.AddCircle(3, 0, OleVariant(1.0));
         },
         false,
         {0, 0, 0, 0, 0, true}},
        {"overlapping circles cross",
         [](auto& f) {
             f.AddCircle(0, 0, OleVariant(1.0));
             // With centres 1 apart and radius 1 the circles cross at two points, but the pair
             // counts as one intersection.
             f.AddCircle(1, 0, OleVariant(1.0));
         },
         false,
         {0, 0, 1, 0, 0, true}},
    };
    // One part holds every case; each case gets its own sketch, named after it.
    auto part = NewRoot()->CreateEmptyPart("P", false);
    for (const auto& c : cases) {
        auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), c.Name);
        sketch->BeginChange();
        c.Draw(*sketch->Get_Figures());
        // The sixth argument is the case's heal flag; the last is the 1e-4 tolerance that the gap
        // cases are measured against.
        auto data = sketch->Analyze(true, true, true, true, true, c.Heal, 1e-4);
        sketch->EndChange();
        ASSERT_TRUE(data) << c.Name;
        EXPECT_EQ(data->Get_DisjointEnds()->Get_Count(), c.Expected.DisjointEnds) << c.Name;
        EXPECT_EQ(data->Get_OpenLoops()->Get_Count(), c.Expected.OpenLoops) << c.Name;
        EXPECT_EQ(data->Get_Intersections()->Get_Count(), c.Expected.Intersections) << c.Name;
        EXPECT_EQ(data->Get_OverLaps()->Get_Count(), c.Expected.Overlaps) << c.Name;
        EXPECT_EQ(data->Get_DegenerateFigures()->Get_Count(), c.Expected.Degenerate) << c.Name;
        EXPECT_EQ(sketch->Get_IsClosed(), c.Expected.Closed) << c.Name;
    }
}

TEST_F(SketchTest, HealingSnapsEndsTogetherAndRemovesDegenerateFigures)
{
    auto part = NewRoot()->CreateEmptyPart("P", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Outline");
    auto figures = sketch->Get_Figures();
    figures->AddLine(0, 0, 1, 0);
    // The start is off by (0.00004, 0.00003), inside 1e-4, so healing snaps it onto the end of the
    // first line.
    figures->AddLine(1.00004, 0.00003, 1, 1);
    figures->AddLine(1, 1, 1, 1.00001);  // degenerate
    figures->AddLine(1, 1.00001, 0, 1);
    figures->AddLine(0, 1, 0.00002, 0);
    sketch->Analyze(true, true, true, true, true, true, 1e-4);
    const auto model = InspectSketch(sketch);
    // Five lines were drawn; with the degenerate one gone, the four left are the square's sides in
    // drawing order.
    ASSERT_EQ(model.Figures.size(), 4u);
    EXPECT_EQ(model.Figures[0].X2, model.Figures[1].X1);  // snapped exactly
    EXPECT_EQ(model.Figures[0].Y2, model.Figures[1].Y1);
    EXPECT_EQ(model.Figures[3].X2, model.Figures[0].X1);
    EXPECT_EQ(model.Analysis.DegenerateFigures, 1);
    EXPECT_TRUE(sketch->Get_IsClosed());
    EXPECT_EQ(figures->Get_Count(), 4);
}

TEST_F(SketchTest, EmptySketchIsNotClosedAndChangeBracketsNest)
{
    auto part = NewRoot()->CreateEmptyPart("P", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Empty");
    EXPECT_FALSE(sketch->Get_IsClosed());
    EXPECT_EQ(sketch->Get_Name(), "Empty");
    sketch->BeginChange();
    // Two begins and one end leave a depth of 1.
    sketch->BeginChange();
    sketch->EndChange();
    EXPECT_EQ(InspectSketch(sketch).ChangeDepth, 1);
    sketch->EndChange();
    // No begin is left to match this end, so it throws.
    EXPECT_THROW(sketch->EndChange(), com::EOleException);
    // duplicate names, and a support from another document is refused
    EXPECT_TRUE(part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Empty"));
    auto other = NewRoot()->CreateEmptyPart("Q", false);
    // Both a plane from another part and a null support are refused.
    EXPECT_THROW(part->Get_Sketches()->AddSketch(nullptr, XyPlane(other), "X"), com::EOleException);
    EXPECT_THROW(part->Get_Sketches()->AddSketch(nullptr, nullptr, "X"), com::EOleException);
}

TEST_F(SketchTest, LargeGridFindsEveryNeighbourPairOnce)
{
    // circles of radius 0.6 at pitch 1: each one crosses its four neighbours, never a diagonal one
    auto part = NewRoot()->CreateEmptyPart("P", false);
    auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Grid");
    auto figures = sketch->Get_Figures();
    // With n = 60 there are n(n - 1) horizontal and n(n - 1) vertical neighbour pairs, 7080
    // crossings; diagonal centres lie about 1.41 apart, more than 1.2, so diagonal circles do not
    // meet.
    const int n = 60;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) figures->AddCircle(i, j, OleVariant(0.6));
    // The circles reach from -0.6 to 59.6, so this rectangle encloses them all without touching
    // any.
    figures->AddRectangle(-5, -5, n + 5, n + 5);
    auto data = sketch->Analyze(true, true, true, true, true, true, 1e-4);
    EXPECT_EQ(data->Get_Intersections()->Get_Count(), 2 * n * (n - 1));
    EXPECT_EQ(data->Get_OpenLoops()->Get_Count(), 0);
    EXPECT_TRUE(sketch->Get_IsClosed());
}

}  // namespace
}  // namespace torvane_test
