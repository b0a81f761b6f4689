// Which loops of a sketch are outer and what material an extrusion and its
// cuts leave: overlapping, touching and edge-crossing holes and cut-outs,
// islands and rings, checked by the loops' outer flags and by point queries
// on the body, in both loop directions and with the loops in both orders.

#include <algorithm>
#include <cmath>

#include "TorvaneFixture.h"
#include "TorvaneSketchAnalysis.h"

namespace torvane_test {
namespace {

using LoopNestingTest = TorvaneTest;

constexpr double T = 0.16;  // board thickness

struct Shape {
    bool Circle;
    double A, B, C, D;  // circle: centre (A, B) and radius C; rectangle: corners (A, B), (C, D)
    bool Outer;         // expected outer flag of its loop
};

Shape Circle(double x, double y, double r, bool outer) { return {true, x, y, r, 0, outer}; }
Shape Rect(double x1, double y1, double x2, double y2, bool outer) { return {false, x1, y1, x2, y2, outer}; }

struct Probe {
    double X, Y;
    bool Material;
};

struct Case {
    const char* Name;
    std::vector<Shape> Board;  // the boss sketch
    std::vector<Shape> Holes;  // a through cut (none when empty)
    std::vector<Probe> Probes;
};

// Draws a shape: forwards a circle is one circle figure and a rectangle runs
// counter-clockwise; backwards a circle is two arcs split at its top and
// bottom and a rectangle runs clockwise.
void Draw(IKRSketchFigures& f, const Shape& s, bool backwards)
{
    if (s.Circle) {
        if (!backwards) {
            f.AddCircle(s.A, s.B, OleVariant(s.C));
        } else {
            f.AddCircularArcByCenterStartEnd(s.A, s.B, s.A, s.B + s.C, s.A, s.B - s.C);
            f.AddCircularArcByCenterStartEnd(s.A, s.B, s.A, s.B - s.C, s.A, s.B + s.C);
        }
        return;
    }
    double xs[4] = {s.A, s.C, s.C, s.A}, ys[4] = {s.B, s.B, s.D, s.D};
    if (backwards) {
        std::swap(xs[1], xs[3]);
        std::swap(ys[1], ys[3]);
    }
    for (int i = 0; i < 4; ++i) f.AddLine(xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4]);
}

// Draws the shapes in the given order; the index of each shape's first figure.
std::vector<int> DrawAll(const std::shared_ptr<IKRSketch>& sketch, const std::vector<Shape>& shapes, bool backwards)
{
    std::vector<int> first;
    auto figures = sketch->Get_Figures();
    int count = 0;
    for (const auto& s : shapes) {
        first.push_back(count);
        Draw(*figures, s, backwards);
        count += s.Circle ? (backwards ? 2 : 1) : 4;
    }
    return first;
}

// The outer flag of the loop holding figure `first`, per shape.
void ExpectOuterFlags(const TPrismModel& prism, const std::vector<Shape>& shapes, const std::vector<int>& first)
{
    ASSERT_EQ(prism.Loops.size(), shapes.size());
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const auto loop = std::find_if(prism.Loops.begin(), prism.Loops.end(), [&](const TLoopModel& l) {
            return std::find(l.Figures.begin(), l.Figures.end(), first[s]) != l.Figures.end();
        });
        ASSERT_NE(loop, prism.Loops.end()) << "shape " << s;
        EXPECT_EQ(loop->Outer, shapes[s].Outer) << "shape " << s;
    }
}

TEST_F(LoopNestingTest, OuterFlagsAndMaterialOfOverlappingTouchingAndNestedLoops)
{
    const auto board = Rect(0, 0, 10, 10, true);
    const Case cases[] = {
        {"two overlapping holes",
         {board},
         {Circle(4, 5, 1, true), Circle(5.5, 5, 1, true)},
         {{4, 5, false}, {5.5, 5, false}, {4.75, 5, false}, {2, 2, true}}},
        {"a slot of five overlapping holes",
         {board},
         {Circle(2, 5, 0.5, true), Circle(2.6, 5, 0.5, true), Circle(3.2, 5, 0.5, true), Circle(3.8, 5, 0.5, true),
          Circle(4.4, 5, 0.5, true)},
         {{2, 5, false},
          {2.6, 5, false},
          {3.2, 5, false},
          {3.8, 5, false},
          {4.4, 5, false},
          {3.5, 5.3, false},
          {3.2, 6, true}}},
        {"two holes touching at one point",
         {board},
         {Circle(4, 5, 1, true), Circle(6, 5, 1, true)},
         {{4, 5, false}, {6, 5, false}, {5, 6, true}, {5, 4, true}}},
        {"a circle inside a hole is an island",
         {board},
         {Circle(5, 5, 2, true), Circle(5, 5, 0.5, false)},
         {{5, 5, true}, {6.2, 5, false}, {1, 1, true}}},
        {"a hole across the board edge leaves a notch",
         {board},
         {Circle(10, 5, 1, true)},
         {{9.5, 5, false}, {9.5, 7, true}, {10.5, 5, false}}},
        {"two overlapping cut-outs",
         {board, Rect(2, 2, 5, 5, false), Rect(4, 4, 7, 7, false)},
         {},
         {{3, 3, false}, {6, 6, false}, {4.5, 4.5, false}, {8, 2, true}, {3, 6, true}}},
        {"a hole inside a cut-out",
         {board, Rect(2, 2, 6, 6, false)},
         {Circle(4, 4, 1, true)},
         {{4, 4, false}, {3, 5.5, false}, {8, 8, true}}},
        {"concentric rings three deep",
         {Circle(5, 5, 4, true), Circle(5, 5, 3, false), Circle(5, 5, 2, true), Circle(5, 5, 1, false)},
         {},
         {{5, 5, false}, {6.5, 5, true}, {7.5, 5, false}, {8.5, 5, true}, {9.6, 9.6, false}}},
    };
    for (const Case& c : cases)
        for (bool backwards : {false, true})
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + (backwards ? ", backwards" : ", forwards") +
                             (reversed ? ", loops reversed" : ""));
                auto boardShapes = c.Board, holeShapes = c.Holes;
                if (reversed) {
                    std::reverse(boardShapes.begin(), boardShapes.end());
                    std::reverse(holeShapes.begin(), holeShapes.end());
                }
                TTorvaneHook hook;
                auto part = Connect(ckNewInstance, hook)->CreateEmptyPart("Board", false);
                auto outline = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Board Outline");
                const auto boardFirst = DrawAll(outline, boardShapes, backwards);
                ASSERT_FALSE(Boss(part, outline, T, true, "Board Outline")->Get_HasError());
                std::vector<int> holeFirst;
                if (!holeShapes.empty()) {
                    auto holes = part->Get_Sketches()->AddSketch(nullptr, Face(part, 0), "Holes");
                    holeFirst = DrawAll(holes, holeShapes, backwards);
                    ASSERT_FALSE(Cut(part, holes, "Holes")->Get_HasError());
                }
                const TPartModel model = InspectPart(part);
                const auto& prisms = model.Bodies.at(0).Prisms;
                ASSERT_EQ(prisms.size(), holeShapes.empty() ? 1u : 2u);
                ExpectOuterFlags(prisms[0], boardShapes, boardFirst);
                if (!holeShapes.empty()) ExpectOuterFlags(prisms[1], holeShapes, holeFirst);
                const TBodyMaterial material(model, 0);
                for (const Probe& p : c.Probes) {
                    EXPECT_EQ(material.Contains({p.X, p.Y, -T / 2}), p.Material) << "at " << p.X << ", " << p.Y;
                    EXPECT_FALSE(material.Contains({p.X, p.Y, T / 2})) << "above the board at " << p.X << ", " << p.Y;
                }
            }
}

TEST_F(LoopNestingTest, CoincidentLoopsShareTheirDepthAndCrossingsAreStillCounted)
{
    // three copies of one hole and a hole crossing them inside a board outline
    std::vector<TSketchFigure> figures;
    auto rect = [&](double x1, double y1, double x2, double y2) {
        const double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
        for (int i = 0; i < 4; ++i)
            figures.push_back({sfLine, xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4], 0, 0, 0});
    };
    auto circle = [&](double x, double y, double r) { figures.push_back({sfCircle, 0, 0, 0, 0, x, y, r}); };
    rect(0, 0, 10, 10);
    for (int i = 0; i < 3; ++i) circle(5, 5, 1);
    circle(5.5, 5, 1);
    circle(5, 5, 0.25);  // inside all four
    const auto loops = ClosedLoops(figures, 1e-6);
    ASSERT_EQ(loops.size(), 6u);
    EXPECT_EQ(LoopDepths(figures, loops, 1e-6), (std::vector<int>{0, 1, 1, 1, 1, 2}));
    TAnalysisRequest request;
    auto copy = figures;
    const TAnalysisCounts counts = AnalyseSketchFigures(copy, request);
    EXPECT_EQ(counts.Overlaps, 3) << "each pair of the three copies";
    EXPECT_EQ(counts.Intersections, 3) << "the offset hole crosses each copy";
}

}  // namespace
}  // namespace torvane_test
