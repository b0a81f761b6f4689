#pragma once
// Internal to the element-list units: the end points of a list's elements on a
// grid, so that chaining a list finds the next element without scanning it.

#include "PcbObjectList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

namespace pcb_detail {

// Finds, among the elements of a list not yet taken, the one of lowest index
// that has an end within the tolerance of a point - the element a scan of the
// list from index 0 would meet first - without scanning the whole list.
// Points are bucketed on a grid of cells twice the tolerance wide (a window of
// +-tolerance then spans at most the neighbouring cells), or by their exact
// value for tolerance 0.
class TEndGrid {
public:
    TEndGrid(const std::vector<TOutlineObjectPtr>& items, const std::vector<char>& taken, double tolerance)
        : FItems(items), FTaken(taken), FTolerance(tolerance)
    {
        FUsable = tolerance >= 0.0 && std::isfinite(tolerance);
        if (!FUsable) return;
        FExact = tolerance == 0.0;
        // Cells at least 2^-40 of the largest coordinate wide keep the cell
        // numbers small enough for the division to be exact to far better
        // than half a cell.
        double largest = 0.0;
        for (const auto& e : items)
            for (double v : {e->X1, e->Y1, e->X2, e->Y2})
                if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
        FCell = std::max(2.0 * tolerance, std::ldexp(largest, -40));
        FBuckets.reserve(items.size() * 2);
        for (std::size_t k = 0; k < items.size(); ++k) {
            const TOutlineObject& e = *items[k];
            AddPoint(e.X1, e.Y1, k);
            if (e.X2 != e.X1 || e.Y2 != e.Y1) AddPoint(e.X2, e.Y2, k);
        }
    }

    // Index of the first element not taken with an end equal to (x, y) by
    // PointsEqual, or npos.
    std::size_t First(double x, double y)
    {
        std::size_t best = npos;
        if (!FUsable || !std::isfinite(x) || !std::isfinite(y)) return best;
        if (FExact) return FirstIn(KeyOf(Bits(x), Bits(y)), x, y, best);
        const std::int64_t cx = Cell(x), cy = Cell(y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) best = FirstIn(KeyOf(cx + dx, cy + dy), x, y, best);
        return best;
    }

    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

private:
    struct TKey {
        std::uint64_t a, b;
        bool operator==(const TKey& o) const { return a == o.a && b == o.b; }
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& k) const
        {
            return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ULL ^ (k.b + 0x632BE59BD9B4E019ULL));
        }
    };
    struct TBucket {
        std::vector<std::size_t> Entries;  // ascending element indexes
        std::size_t Head = 0;              // entries before it are taken
    };

    static std::uint64_t Bits(double v)
    {
        if (v == 0.0) v = 0.0;  // -0 and +0 are the same point
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    }
    std::int64_t Cell(double v) const
    {
        const double q = std::floor(v / FCell);
        constexpr double limit = 4.0e18;
        return static_cast<std::int64_t>(std::clamp(q, -limit, limit));
    }
    static TKey KeyOf(std::uint64_t a, std::uint64_t b) { return {a, b}; }
    static TKey KeyOf(std::int64_t a, std::int64_t b)
    {
        return {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b)};
    }

    void AddPoint(double x, double y, std::size_t k)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return;  // never equal to anything
        const TKey key = FExact ? KeyOf(Bits(x), Bits(y)) : KeyOf(Cell(x), Cell(y));
        std::vector<std::size_t>& entries = FBuckets[key].Entries;
        if (entries.empty() || entries.back() != k) entries.push_back(k);
    }

    bool Matches(std::size_t k, double x, double y) const
    {
        const TOutlineObject& e = *FItems[k];
        return TBoardOutlineObjectList::PointsEqual(e.X1, e.Y1, x, y, FTolerance) ||
               TBoardOutlineObjectList::PointsEqual(e.X2, e.Y2, x, y, FTolerance);
    }

    std::size_t FirstIn(const TKey& key, double x, double y, std::size_t best)
    {
        auto it = FBuckets.find(key);
        if (it == FBuckets.end()) return best;
        TBucket& bucket = it->second;
        while (bucket.Head < bucket.Entries.size() && FTaken[bucket.Entries[bucket.Head]]) ++bucket.Head;
        for (std::size_t i = bucket.Head; i < bucket.Entries.size(); ++i) {
            const std::size_t k = bucket.Entries[i];
            if (k >= best) break;
            if (!FTaken[k] && Matches(k, x, y)) return k;
        }
        return best;
    }

    const std::vector<TOutlineObjectPtr>& FItems;
    const std::vector<char>& FTaken;
    double FTolerance;
    bool FUsable = false;
    bool FExact = false;
    double FCell = 0.0;
    std::unordered_map<TKey, TBucket, TKeyHash> FBuckets;
};

}  // namespace pcb_detail
