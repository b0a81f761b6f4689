#pragma once
// Internal to the element-list units: the end points of a list's elements on a
// grid, so that chaining a list finds the next element without scanning it.

#include "PcbObjectList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace pcb_detail {

// The ends of a list's elements on a grid, for finding the element of lowest
// index not yet taken that has an end at a point (within a tolerance) without
// scanning the whole list each time.
class TEndGrid {
public:
    TEndGrid(const std::vector<TOutlineObjectPtr>& items, const std::vector<char>& taken, double tol)
        : FItems(items), FTaken(taken), FTol(tol)
    {
        FUsable = tol >= 0.0 && std::isfinite(tol);
        if (!FUsable) return;
        double largest = 0.0;
        for (const auto& e : items)
            for (double v : {e->X1, e->Y1, e->X2, e->Y2})
                if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
        // Cells no finer than 2^-40 of the largest coordinate keep the cell
        // numbers exact; with tolerance 0 the neighbouring cells catch -0/+0.
        FCell = std::max(2.0 * tol, std::ldexp(std::max(largest, 1.0), -40));
        for (std::size_t k = 0; k < items.size(); ++k) {
            Put(items[k]->X1, items[k]->Y1, k);
            Put(items[k]->X2, items[k]->Y2, k);
        }
    }

    std::size_t First(double x, double y) const
    {
        std::size_t best = npos;
        if (!FUsable || !std::isfinite(x) || !std::isfinite(y)) return best;
        const std::int64_t cx = Cell(x), cy = Cell(y);
        for (std::int64_t i = -1; i <= 1; ++i)
            for (std::int64_t j = -1; j <= 1; ++j) {
                const auto it = FCells.find(Key(cx + i, cy + j));
                if (it == FCells.end()) continue;
                for (std::size_t k : it->second) {
                    if (k >= best) break;
                    if (FTaken[k]) continue;
                    const TOutlineObject& e = *FItems[k];
                    if (TBoardOutlineObjectList::PointsEqual(e.X1, e.Y1, x, y, FTol) ||
                        TBoardOutlineObjectList::PointsEqual(e.X2, e.Y2, x, y, FTol)) {
                        best = k;
                        break;
                    }
                }
            }
        return best;
    }

    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

private:
    std::int64_t Cell(double v) const
    {
        return static_cast<std::int64_t>(std::clamp(std::floor(v / FCell), -4.0e18, 4.0e18));
    }
    static std::uint64_t Key(std::int64_t a, std::int64_t b)
    {
        return static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(b);
    }
    void Put(double x, double y, std::size_t k)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        auto& cell = FCells[Key(Cell(x), Cell(y))];
        if (cell.empty() || cell.back() != k) cell.push_back(k);
    }

    const std::vector<TOutlineObjectPtr>& FItems;
    const std::vector<char>& FTaken;
    double FTol;
    bool FUsable = false;
    double FCell = 1.0;
    // Keys may collide: a cell's entries are tested by their points, so a
    // collision costs time only. Entries ascend by index.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> FCells;
};

}  // namespace pcb_detail
