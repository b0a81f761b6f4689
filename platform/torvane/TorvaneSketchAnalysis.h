#pragma once
// Loop analysis of sketch figures inside the host: chaining of figure ends
// within a tolerance, open loops, disjoint ends, crossing and overlapping
// figures, degenerate figures, healing, and the closed loops with their
// nesting that an extrusion uses. Every search goes through a uniform grid,
// so the work grows about linearly with the number of figures.

#include <vector>

#include "TorvaneModel.h"

namespace TorvaneX {

// The tolerance the host uses for a sketch that was never analysed.
constexpr double DefaultSketchTolerance = 1e-6;

struct TAnalysisRequest {
    bool DisjointEnds = true;
    bool OpenLoops = true;
    bool Overlaps = true;
    bool Intersections = true;
    bool Degenerate = true;
    bool Heal = false;
    double Tolerance = 1e-4;
};

// Zero-length lines, circles or arcs of no radius, arcs whose start is their
// end, and figures with a coordinate that is not finite.
bool IsDegenerateFigure(const TSketchFigure& figure, double tolerance);

// Counts what is requested (the others stay 0). With Heal the ends within the
// tolerance are snapped together and the degenerate figures removed from
// `figures` first; DegenerateFigures is then the number removed.
TAnalysisCounts AnalyseSketchFigures(std::vector<TSketchFigure>& figures, const TAnalysisRequest& request);

// At least one figure and every figure on a closed loop.
bool SketchFiguresClosed(const std::vector<TSketchFigure>& figures, double tolerance);

// The closed loops of the figures; Outer is set for loops at an even nesting
// depth (material of a profile), cleared for odd ones (openings). With
// `bounds`, the box of each loop (as LoopBounds gives it) is left there.
std::vector<TLoopModel> ClosedLoops(const std::vector<TSketchFigure>& figures, double tolerance,
                                    std::vector<TLoopBounds>* bounds = nullptr);

// The nesting depth of each loop. A loop lies in another when it is wholly
// inside it: its figures meet none of the other's (no crossing, touching or
// overlap within the tolerance) and a point strictly inside it lies inside the
// other. Its depth is one more than that of the deepest loop it lies in; loops
// that cross or touch are at the same depth. With `bounds`, the box of each
// loop (as LoopBounds gives it) is left there.
std::vector<int> LoopDepths(const std::vector<TSketchFigure>& figures, const std::vector<TLoopModel>& loops,
                            double tolerance, std::vector<TLoopBounds>* bounds = nullptr);

// Whether a closed loop encloses an area: twice its area is more than the
// tolerance times its length. A loop no wider than the tolerance (a line
// drawn there and back, points on one line, a sliver) encloses none.
bool LoopEnclosesArea(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double tolerance);

// Whether a point (in the sketch frame) lies inside a closed loop.
bool PointInClosedLoop(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double x, double y);

// The tolerance the sketch's loops are found with: that of its last analysis,
// else the default.
double SketchTolerance(const TSketchModel& sketch);

// A point inside the loop (in the sketch frame), found on a horizontal line
// through the middle of its bounding box.
void PointInsideLoop(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double& x, double& y);

// Bounding box of the figures of a loop in the sketch frame.
void LoopBounds(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double& minX, double& minY,
                double& maxX, double& maxY);

}  // namespace TorvaneX
