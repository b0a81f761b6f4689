// The holes of a through-cut split by nesting level, found through a grid of
// hole centres.

#include "TorvaneHoleNesting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace TorvaneHoleNesting {

namespace {

struct THole {
    double X = 0, Y = 0, R = 0;
    int Element = -1;  // index in the list
};

// The column (row) of a coordinate, given as its distance from the grid's
// first edge in cells; out of range and not-a-number fall on the border.
std::size_t CellOf(double cells, std::size_t count)
{
    if (!(cells > 0)) return 0;
    if (cells >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<std::size_t>(cells);
}

}  // namespace

bool CircleInsideCircle(double x, double y, double r, double X, double Y, double R)
{
    // A relative margin keeps rounding from nesting equal or internally touching circles.
    const double room = R * (1.0 - 1e-12) - r;
    const double dx = x - X, dy = y - Y;
    return room > 0 && dx * dx + dy * dy < room * room;
}

std::vector<int> HoleNestingLevels(const TBoardOutlineObjectList& List)
{
    const auto& items = List.Items();
    std::vector<int> levels(items.size(), 0);
    std::vector<THole> holes;
    holes.reserve(items.size());
    double minX = 0, minY = 0, maxX = 0, maxY = 0, sumSquares = 0, smallest = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TOutlineObject* e = items[i].get();
        if (!e || (e->Element != etHole && e->Element != etCircle)) continue;
        if (!std::isfinite(e->xc) || !std::isfinite(e->yc) || !std::isfinite(e->Rad) || !(e->Rad > 0)) continue;
        if (holes.empty()) {
            minX = maxX = e->xc;
            minY = maxY = e->yc;
            smallest = e->Rad;
        }
        smallest = std::min(smallest, e->Rad);
        minX = std::min(minX, e->xc);
        maxX = std::max(maxX, e->xc);
        minY = std::min(minY, e->yc);
        maxY = std::max(maxY, e->yc);
        sumSquares += e->Rad * e->Rad;
        holes.push_back({e->xc, e->yc, e->Rad, static_cast<int>(i)});
    }
    if (holes.size() < 2) return levels;

    // Cells as wide as the holes' root-mean-square diameter: the cells a
    // hole's box covers add up to a few per hole, whatever the sizes. At most
    // about one cell per hole.
    const double n = static_cast<double>(holes.size());
    double cell = 2.0 * std::sqrt(sumSquares / n);
    if (!std::isfinite(cell) || !(cell > 0)) cell = 1.0;
    std::size_t columns = 1, rows = 1;
    for (;;) {
        columns = static_cast<std::size_t>(std::min((maxX - minX) / cell, n)) + 1;
        rows = static_cast<std::size_t>(std::min((maxY - minY) / cell, n)) + 1;
        if (static_cast<double>(columns) * static_cast<double>(rows) <= n + 16) break;
        cell *= 2;
    }
    auto cellOf = [&](double x, double y) {
        return CellOf((y - minY) / cell, rows) * columns + CellOf((x - minX) / cell, columns);
    };

    // The holes in the order of the cells of their centres.
    std::vector<std::uint32_t> start(columns * rows + 1, 0);
    for (const THole& h : holes) ++start[cellOf(h.X, h.Y) + 1];
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    std::vector<THole> byCell(holes.size());
    for (const THole& h : holes) byCell[next[cellOf(h.X, h.Y)]++] = h;
    holes.swap(byCell);

    // Each hole looks for smaller holes centred in the cells its box covers.
    std::vector<std::pair<std::size_t, std::size_t>> inside;  // (outer, inner)
    // A hole of the smallest radius holds none (most of a list of vias).
    for (std::size_t a = 0; a < holes.size(); ++a) {
        const THole& outer = holes[a];
        if (outer.R <= smallest) continue;
        const std::size_t x0 = CellOf((outer.X - outer.R - minX) / cell, columns);
        const std::size_t x1 = CellOf((outer.X + outer.R - minX) / cell, columns);
        const std::size_t y0 = CellOf((outer.Y - outer.R - minY) / cell, rows);
        const std::size_t y1 = CellOf((outer.Y + outer.R - minY) / cell, rows);
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x) {
                const std::size_t c = y * columns + x;
                for (std::size_t k = start[c]; k < start[c + 1]; ++k) {
                    const THole& hole = holes[k];
                    if (hole.R < outer.R && CircleInsideCircle(hole.X, hole.Y, hole.R, outer.X, outer.Y, outer.R))
                        inside.emplace_back(a, k);
                }
            }
    }
    if (inside.empty()) return levels;

    // Larger holes first: a hole that holds another is larger, so its own
    // level is known when it passes it on.
    std::sort(inside.begin(), inside.end(),
              [&](const auto& p, const auto& q) { return holes[p.first].R > holes[q.first].R; });
    std::vector<int> level(holes.size(), 0);
    for (const auto& [outer, inner] : inside) level[inner] = std::max(level[inner], level[outer] + 1);
    for (std::size_t i = 0; i < holes.size(); ++i) levels[static_cast<std::size_t>(holes[i].Element)] = level[i];
    return levels;
}

void SplitNestedHoles(TBoardOutlineObjectList& List, TOutlineListList& Inner)
{
    const std::vector<int> levels = HoleNestingLevels(List);
    const int deepest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    if (deepest == 0) return;
    const std::size_t first = Inner.size();
    for (int level = 1; level <= deepest; ++level) {
        auto layer = TBoardOutlineObjectList::Create();
        layer->AddListProperties(List);
        layer->ListName = List.ListName + "_" + std::to_string(level + 1);
        Inner.push_back(layer);
    }
    const std::vector<TOutlineObjectPtr> items = List.Items();
    List.Clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (levels[i] == 0)
            List.Add(items[i]);
        else
            Inner[first + static_cast<std::size_t>(levels[i]) - 1]->Add(items[i]);
    }
}

}  // namespace TorvaneHoleNesting
