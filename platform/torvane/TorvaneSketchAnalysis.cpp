#include "TorvaneSketchAnalysis.h"

#include "TorvaneWork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace TorvaneX {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

using TBox = TLoopBounds;

bool Finite(const TSketchFigure& f)
{
    return std::isfinite(f.X1) && std::isfinite(f.Y1) && std::isfinite(f.X2) && std::isfinite(f.Y2) &&
           std::isfinite(f.XC) && std::isfinite(f.YC) && std::isfinite(f.Radius);
}

double Normalize(double a)
{
    double r = std::fmod(a, TwoPi);
    if (r < 0) r += TwoPi;
    return r;
}

// Start angle and counter-clockwise sweep of an arc (a circle: 0 and 2 pi).
void ArcRange(const TSketchFigure& f, double& start, double& sweep)
{
    if (f.Kind == sfCircle) {
        start = 0;
        sweep = TwoPi;
        return;
    }
    start = std::atan2(f.Y1 - f.YC, f.X1 - f.XC);
    const double end = std::atan2(f.Y2 - f.YC, f.X2 - f.XC);
    sweep = Normalize(end - start);
    if (sweep == 0) sweep = TwoPi;
}

bool AngleInRange(double angle, double start, double sweep, double slack)
{
    if (sweep >= TwoPi) return true;
    const double d = Normalize(angle - start);
    return d <= sweep + slack || d >= TwoPi - slack;
}

TBox FigureBox(const TSketchFigure& f)
{
    if (f.Kind == sfLine)
        return {std::min(f.X1, f.X2), std::min(f.Y1, f.Y2), std::max(f.X1, f.X2), std::max(f.Y1, f.Y2)};
    const double r = std::abs(f.Radius);
    return {f.XC - r, f.YC - r, f.XC + r, f.YC + r};
}

// Whether two boxes overlap or lie within tol of each other.
bool BoxesMeet(const TBox& a, const TBox& b, double tol)
{
    return a.MinX <= b.MaxX + tol && b.MinX <= a.MaxX + tol && a.MinY <= b.MaxY + tol && b.MinY <= a.MaxY + tol;
}

// Union-find over integers.
struct TUnionFind {
    TWork<int> Parent;
    explicit TUnionFind(int n) : Parent(n) { std::iota(Parent.begin(), Parent.end(), 0); }
    int Find(int a)
    {
        while (Parent[a] != a) {
            Parent[a] = Parent[Parent[a]];
            a = Parent[a];
        }
        return a;
    }
    void Unite(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b) Parent[std::max(a, b)] = std::min(a, b);
    }
};

// The ends of the open figures (lines and arcs): end 2i is the start of
// figure i, 2i+1 its end; circles have none. Both lists are empty when no
// figure has ends that chain (a sketch of circles only).
struct TEnds {
    TWork<int> Cluster;  // per end: its cluster (-1 for a circle's slots)
    TWork<int> ClusterSize;
    TWork<char> Degenerate;  // per figure, whatever the lists above hold
};

void EndPoint(const TSketchFigure& f, int which, double& x, double& y)
{
    x = which == 0 ? f.X1 : f.X2;
    y = which == 0 ? f.Y1 : f.Y2;
}

struct TCellKey {
    std::int64_t X, Y;
    bool operator==(const TCellKey&) const = default;
};

std::size_t CellHash(const TCellKey& k)
{
    std::uint64_t h = static_cast<std::uint64_t>(k.X) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(k.Y) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

double CellSizeFor(const std::vector<TSketchFigure>& figures, double tolerance)
{
    double extent = 0;
    for (const auto& f : figures)
        if (Finite(f)) extent = std::max({extent, std::abs(f.X1), std::abs(f.Y1), std::abs(f.X2), std::abs(f.Y2)});
    return std::max({tolerance, extent * 1e-12, 1e-12});
}

bool IsDegenerate(const TSketchFigure& f, double tolerance);

// Ends within `tolerance` of each other form one cluster (transitively).
// Degenerate figures take no part in the chaining. The ends that chain go
// into a hash grid of cells of the tolerance's size, each cell a list through
// `next`; an end is compared with the ends already in its cell and the eight
// around it.
TEnds ClusterEnds(const std::vector<TSketchFigure>& figures, double tolerance)
{
    const int n = static_cast<int>(figures.size());
    TEnds ends;
    ends.Degenerate.resize(n);
    TWork<int> chained;  // the ends of the lines and arcs, in order
    for (int i = 0; i < n; ++i) {
        const auto& f = figures[i];
        ends.Degenerate[i] = IsDegenerate(f, tolerance);
        if (f.Kind == sfCircle || ends.Degenerate[i]) continue;
        chained.push_back(2 * i);
        chained.push_back(2 * i + 1);
    }
    const int m = static_cast<int>(chained.size());
    if (m == 0) return ends;
    ends.Cluster.assign(2 * static_cast<std::size_t>(n), -1);
    ends.ClusterSize.assign(2 * static_cast<std::size_t>(n), 0);
    const double cell = CellSizeFor(figures, tolerance);
    const double tol2 = tolerance * tolerance;
    auto key = [&](double x, double y) {
        return TCellKey{static_cast<std::int64_t>(std::floor(x / cell)),
                        static_cast<std::int64_t>(std::floor(y / cell))};
    };
    std::size_t slots = 16;
    while (slots < 2 * static_cast<std::size_t>(m)) slots *= 2;
    const std::size_t mask = slots - 1;
    TWork<TCellKey> slotKey(slots);
    TWork<int> slotHead(slots, -1);  // first end of the cell; -1: a free slot
    TWork<int> next(m, -1);
    auto slotOf = [&](const TCellKey& k) {
        std::size_t s = CellHash(k) & mask;
        while (slotHead[s] >= 0 && !(slotKey[s] == k)) s = (s + 1) & mask;
        return s;
    };
    TUnionFind uf(m);  // over positions in `chained`: the lowest position is the lowest end
    for (int p = 0; p < m; ++p) {
        const int end = chained[p];
        double x, y;
        EndPoint(figures[end / 2], end % 2, x, y);
        const TCellKey k = key(x, y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (int q = slotHead[slotOf({k.X + dx, k.Y + dy})]; q >= 0; q = next[q]) {
                    double ox, oy;
                    EndPoint(figures[chained[q] / 2], chained[q] % 2, ox, oy);
                    if ((ox - x) * (ox - x) + (oy - y) * (oy - y) <= tol2) uf.Unite(p, q);
                }
        const std::size_t s = slotOf(k);
        slotKey[s] = k;
        next[p] = slotHead[s];
        slotHead[s] = p;
    }
    for (int p = 0; p < m; ++p) {
        const int c = chained[uf.Find(p)];
        ends.Cluster[chained[p]] = c;
        ++ends.ClusterSize[c];
    }
    return ends;
}

// Twice the signed area a figure sweeps about (rx, ry) when followed from its
// first end (forward) or from its second, and its length.
double TwiceSignedArea(const TSketchFigure& f, bool forward, double rx, double ry, double& length)
{
    const double x1 = f.X1 - rx, y1 = f.Y1 - ry, x2 = f.X2 - rx, y2 = f.Y2 - ry;
    double twice = x1 * y2 - x2 * y1;
    if (f.Kind == sfArc) {
        double start = 0, sweep = 0;
        ArcRange(f, start, sweep);
        twice += f.Radius * f.Radius * (sweep - std::sin(sweep));
        length = f.Radius * sweep;
    } else {
        length = std::hypot(f.X2 - f.X1, f.Y2 - f.Y1);
    }
    return forward ? twice : -twice;
}

// Connected figures; per component whether it is closed (every cluster of
// ends it touches has an even size, so that every figure lies on a cycle).
// Degenerate figures, as ClusterEnds found them, are in none.
struct TComponents {
    TWork<int> Component;  // per figure (-1: degenerate)
    TWork<char> Closed;    // per component id (indexed by its root)
    TWork<char> IsRoot;
};

TComponents FindComponents(const std::vector<TSketchFigure>& figures, const TEnds& ends)
{
    const int n = static_cast<int>(figures.size());
    TComponents comps;
    comps.Component.assign(n, -1);
    comps.Closed.assign(n, 1);
    comps.IsRoot.assign(n, 0);
    if (ends.Cluster.empty()) {
        // nothing chains: every figure that is not degenerate is a circle, and a closed loop of its own
        for (int i = 0; i < n; ++i)
            if (!ends.Degenerate[i]) {
                comps.Component[i] = i;
                comps.IsRoot[i] = 1;
            }
        return comps;
    }
    TUnionFind uf(n);
    TWork<int> firstOfCluster(2 * static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i)
        for (int w = 0; w < 2; ++w) {
            const int c = ends.Cluster[2 * i + w];
            if (c < 0) continue;
            if (firstOfCluster[c] < 0)
                firstOfCluster[c] = i;
            else
                uf.Unite(firstOfCluster[c], i);
        }
    for (int i = 0; i < n; ++i) {
        if (ends.Degenerate[i]) continue;
        const int r = uf.Find(i);
        comps.Component[i] = r;
        comps.IsRoot[r] = 1;
        for (int w = 0; w < 2; ++w) {
            const int c = ends.Cluster[2 * i + w];
            if (c >= 0 && ends.ClusterSize[c] % 2 != 0) comps.Closed[r] = 0;
        }
    }
    return comps;
}

// ---- pairwise tests ----

struct TPoint2 {
    double X, Y;
};

double Dist2(double ax, double ay, double bx, double by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// True when (x, y) is within tol of an end of the figure.
bool NearEnd(const TSketchFigure& f, double x, double y, double tol2)
{
    if (f.Kind == sfCircle) return false;
    return Dist2(f.X1, f.Y1, x, y) <= tol2 || Dist2(f.X2, f.Y2, x, y) <= tol2;
}

bool OnArc(const TSketchFigure& f, double x, double y, double tolerance)
{
    if (f.Kind == sfCircle) return true;
    double start, sweep;
    ArcRange(f, start, sweep);
    const double slack = f.Radius > 0 ? tolerance / f.Radius : 0;
    return AngleInRange(std::atan2(y - f.YC, x - f.XC), start, sweep, slack);
}

enum TPairResult { prNone, prIntersection, prOverlap };

// Crossing points of two figures that are not joints (an end of both).
TPairResult LineLine(const TSketchFigure& a, const TSketchFigure& b, double tol)
{
    const double rx = a.X2 - a.X1, ry = a.Y2 - a.Y1, sx = b.X2 - b.X1, sy = b.Y2 - b.Y1;
    const double la = std::hypot(rx, ry), lb = std::hypot(sx, sy);
    if (la == 0 || lb == 0) return prNone;
    const double denom = rx * sy - ry * sx;
    const double qpx = b.X1 - a.X1, qpy = b.Y1 - a.Y1;
    if (std::abs(denom) <= 1e-12 * la * lb) {
        // parallel: collinear when b's start lies on a's line
        if (std::abs(qpx * ry - qpy * rx) / la > tol) return prNone;
        const double t0 = (qpx * rx + qpy * ry) / la;
        const double t1 = ((b.X2 - a.X1) * rx + (b.Y2 - a.Y1) * ry) / la;
        const double lo = std::max(0.0, std::min(t0, t1)), hi = std::min(la, std::max(t0, t1));
        if (hi - lo > tol) return prOverlap;
        return prNone;  // touching ends of collinear lines are a joint
    }
    const double t = (qpx * sy - qpy * sx) / denom;
    const double u = (qpx * ry - qpy * rx) / denom;
    const double ea = tol / la, eb = tol / lb;
    if (t < -ea || t > 1 + ea || u < -eb || u > 1 + eb) return prNone;
    const double x = a.X1 + t * rx, y = a.Y1 + t * ry;
    const double tol2 = tol * tol;
    if (NearEnd(a, x, y, tol2) && NearEnd(b, x, y, tol2)) return prNone;
    return prIntersection;
}

TPairResult LineArc(const TSketchFigure& line, const TSketchFigure& arc, double tol)
{
    const double dx = line.X2 - line.X1, dy = line.Y2 - line.Y1;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0 || arc.Radius <= 0) return prNone;
    const double fx = line.X1 - arc.XC, fy = line.Y1 - arc.YC;
    const double b = 2 * (fx * dx + fy * dy);
    const double c = fx * fx + fy * fy - arc.Radius * arc.Radius;
    double disc = b * b - 4 * len2 * c;
    // a tangent line within the tolerance touches
    const double len = std::sqrt(len2);
    const double distToCentre = std::abs(fx * dy - fy * dx) / len;
    if (disc < 0) {
        if (distToCentre - arc.Radius > tol) return prNone;
        disc = 0;
    }
    const double sq = std::sqrt(disc);
    const double ts[2] = {(-b - sq) / (2 * len2), (-b + sq) / (2 * len2)};
    const double e = tol / len, tol2 = tol * tol;
    for (double t : ts) {
        if (t < -e || t > 1 + e) continue;
        const double x = line.X1 + t * dx, y = line.Y1 + t * dy;
        if (!OnArc(arc, x, y, tol)) continue;
        if (NearEnd(line, x, y, tol2) && NearEnd(arc, x, y, tol2)) continue;
        return prIntersection;
    }
    return prNone;
}

TPairResult ArcArc(const TSketchFigure& a, const TSketchFigure& b, double tol)
{
    if (a.Radius <= 0 || b.Radius <= 0) return prNone;
    const double d = std::hypot(b.XC - a.XC, b.YC - a.YC);
    if (d <= tol && std::abs(a.Radius - b.Radius) <= tol) {
        // the same circle: overlapping when their angle ranges share more than the tolerance
        double sa, wa, sb, wb;
        ArcRange(a, sa, wa);
        ArcRange(b, sb, wb);
        const double slack = tol / a.Radius;
        if (wa >= TwoPi || wb >= TwoPi) return prOverlap;
        // overlap of [sa, sa+wa] and [sb, sb+wb] on the circle
        const double off = Normalize(sb - sa);
        double shared = 0;
        shared += std::max(0.0, std::min(wa, off + wb) - off);
        shared += std::max(0.0, std::min(wa, off + wb - TwoPi) - 0.0);
        return shared > slack ? prOverlap : prNone;
    }
    if (d > a.Radius + b.Radius + tol || d < std::abs(a.Radius - b.Radius) - tol || d == 0) return prNone;
    const double aa = (d * d + a.Radius * a.Radius - b.Radius * b.Radius) / (2 * d);
    const double h = std::sqrt(std::max(0.0, a.Radius * a.Radius - aa * aa));
    const double ux = (b.XC - a.XC) / d, uy = (b.YC - a.YC) / d;
    const double px = a.XC + aa * ux, py = a.YC + aa * uy;
    const TPoint2 pts[2] = {{px - h * uy, py + h * ux}, {px + h * uy, py - h * ux}};
    const double tol2 = tol * tol;
    for (const auto& p : pts) {
        if (!OnArc(a, p.X, p.Y, tol) || !OnArc(b, p.X, p.Y, tol)) continue;
        if (NearEnd(a, p.X, p.Y, tol2) && NearEnd(b, p.X, p.Y, tol2)) continue;
        return prIntersection;
    }
    return prNone;
}

TPairResult TestPair(const TSketchFigure& a, const TSketchFigure& b, double tol)
{
    if (a.Kind == sfLine && b.Kind == sfLine) return LineLine(a, b, tol);
    if (a.Kind == sfLine) return LineArc(a, b, tol);
    if (b.Kind == sfLine) return LineArc(b, a, tol);
    return ArcArc(a, b, tol);
}

// A uniform grid over the bounding boxes of items, about one item to a cell;
// each item is listed in every cell its box (grown by the margin) reaches, in
// the order of the items.
class TBoxGrid {
public:
    // `extent`, when given, is the box of all the boxes.
    TBoxGrid(const std::vector<TBox>& boxes, double margin, const TBox* extent = nullptr) : boxes_(boxes)
    {
        const int n = static_cast<int>(boxes.size());
        if (extent) {
            all_ = *extent;
        } else if (n > 0) {
            TBox all = boxes[0];
            for (const auto& b : boxes) {
                all.MinX = std::min(all.MinX, b.MinX);
                all.MinY = std::min(all.MinY, b.MinY);
                all.MaxX = std::max(all.MaxX, b.MaxX);
                all.MaxY = std::max(all.MaxY, b.MaxY);
            }
            all_ = all;
        }
        all_.MinX -= margin;
        all_.MinY -= margin;
        all_.MaxX += margin;
        all_.MaxY += margin;
        const double w = std::max(all_.MaxX - all_.MinX, 1e-12), h = std::max(all_.MaxY - all_.MinY, 1e-12);
        const double target = std::max(1, n);
        double cell = std::sqrt(w * h / target);
        if (!(cell > 0) || !std::isfinite(cell)) cell = std::max(w, h);
        cols_ = static_cast<int>(std::clamp(std::ceil(w / cell), 1.0, 4.0 * target + 1));
        rows_ = static_cast<int>(std::clamp(std::ceil(h / cell), 1.0, 4.0 * target + 1));
        while (static_cast<double>(cols_) * rows_ > 4.0 * target + 16) {
            cols_ = std::max(1, cols_ / 2);
            rows_ = std::max(1, rows_ / 2);
        }
        perX_ = cols_ / w;
        perY_ = rows_ / h;
        // compressed rows: the count of each cell, summed to the end of its
        // items, then the items placed from the last back, which leaves each
        // cell's start where it begins and the items of a cell in order
        start_.assign(static_cast<std::size_t>(cols_) * rows_ + 1, 0);
        for (int i = 0; i < n; ++i) ForCells(i, margin, [&](int c) { ++start_[c]; });
        std::size_t sum = 0;
        for (auto& s : start_) {
            sum += s;
            s = static_cast<int>(sum);
        }
        if (sum > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::length_error("a grid of too many entries");
        items_.resize(sum);
        for (int i = n - 1; i >= 0; --i) ForCells(i, margin, [&](int c) { items_[--start_[c]] = i; });
    }

    int Cells() const { return cols_ * rows_; }
    // The items of a cell.
    const int* Begin(int c) const { return items_.data() + start_[c]; }
    const int* End(int c) const { return items_.data() + start_[c + 1]; }
    int CellOf(double x, double y) const { return Row(y) * cols_ + Col(x); }

private:
    int Col(double x) const
    {
        const double v = std::floor((x - all_.MinX) * perX_);
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(cols_ - 1)));
    }
    int Row(double y) const
    {
        const double v = std::floor((y - all_.MinY) * perY_);
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(rows_ - 1)));
    }
    template <class F>
    void ForCells(int i, double margin, F f) const
    {
        const auto& b = boxes_[i];
        const int c0 = Col(b.MinX - margin), c1 = Col(b.MaxX + margin);
        const int r0 = Row(b.MinY - margin), r1 = Row(b.MaxY + margin);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) f(r * cols_ + c);
    }

    const std::vector<TBox>& boxes_;
    TBox all_;
    int cols_ = 1, rows_ = 1;
    double perX_ = 1, perY_ = 1;  // cells per unit of length
    TWork<int> start_;
    TWork<int> items_;
};

std::uint64_t FigureHash(const TSketchFigure& f);
bool SameFigure(const TSketchFigure& a, const TSketchFigure& b);

struct THashed {
    std::uint64_t Hash;
    int Index;
};

// For each item the first item equal to it (itself when no earlier one is),
// given the hash of each. The items go into open-addressed tables of indices keyed by their
// hashes, so grouping costs a hash and about one comparison per item and
// nothing is allocated per group. Many items are first split by the top bits
// of their hashes into parts of a few thousand, each grouped with a table of
// its own that stays in the cache; equal items have equal hashes, so they
// share a part, which keeps them in their order.
template <class Equal>
TWork<int> FirstOfEqual(const std::vector<std::uint64_t>& hashes, Equal equal)
{
    constexpr std::size_t PartSize = 4096;
    const std::size_t count = hashes.size();
    int bits = 0;
    while ((count >> bits) > PartSize && bits < 16) ++bits;
    auto partOf = [bits](std::uint64_t h) {
        return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(h >> (64 - bits));
    };
    // the count of each part summed to its end, then the items placed from
    // the last back, which leaves each part's start where it begins
    TWork<std::size_t> start((std::size_t{1} << bits) + 1, 0);
    for (std::size_t i = 0; i < count; ++i) ++start[partOf(hashes[i])];
    for (std::size_t p = 1; p < start.size(); ++p) start[p] += start[p - 1];
    TWork<THashed> items(count);
    for (std::size_t i = count; i-- > 0;) items[--start[partOf(hashes[i])]] = {hashes[i], static_cast<int>(i)};
    TWork<int> first(count);
    std::iota(first.begin(), first.end(), 0);
    TWork<int> table;  // per slot: a position in `items` of a first item
    for (std::size_t p = 0; p + 1 < start.size(); ++p) {
        const std::size_t begin = start[p], end = start[p + 1];
        std::size_t slots = 16;
        while (slots < 2 * (end - begin)) slots *= 2;
        const std::size_t mask = slots - 1;
        table.assign(slots, -1);
        for (std::size_t k = begin; k < end; ++k) {
            const THashed& item = items[k];
            std::size_t s = static_cast<std::size_t>(item.Hash ^ (item.Hash >> 32)) & mask;
            bool found = false;
            for (; table[s] >= 0; s = (s + 1) & mask) {
                const THashed& other = items[static_cast<std::size_t>(table[s])];
                if (other.Hash == item.Hash && equal(other.Index, item.Index)) {
                    first[item.Index] = other.Index;
                    found = true;
                    break;
                }
            }
            if (!found) table[s] = static_cast<int>(k);
        }
    }
    return first;
}

// Identical figures are grouped first: the pairs inside a group of m are
// m (m - 1) / 2 pairs of one kind, and a pair of groups counts the product of
// their sizes, so coincident figures cost one test per group pair. The groups
// go through the box grid once each.
void CountPairs(const std::vector<TSketchFigure>& figures, double tol, int& intersections, int& overlaps)
{
    intersections = overlaps = 0;
    TWork<int> ids;
    TWork<std::uint64_t> hashes;
    ids.reserve(figures.size());
    hashes.reserve(figures.size());
    for (int i = 0; i < static_cast<int>(figures.size()); ++i)
        if (Finite(figures[i])) {
            ids.push_back(i);
            hashes.push_back(FigureHash(figures[i]));
        }
    const int n = static_cast<int>(ids.size());
    // group of each figure, in place: a later copy reads the group its first copy was given
    TWork<int> group = FirstOfEqual(hashes, [&](int a, int b) { return SameFigure(figures[ids[a]], figures[ids[b]]); });
    TWork<int> reps;
    TWork<std::int64_t> size;
    TWork<TBox> boxes;
    reps.reserve(n);
    size.reserve(n);
    boxes.reserve(n);
    for (int k = 0; k < n; ++k) {
        if (group[k] == k) {
            group[k] = static_cast<int>(reps.size());
            reps.push_back(ids[k]);
            size.push_back(1);
            boxes.push_back(FigureBox(figures[ids[k]]));
        } else {
            group[k] = group[group[k]];
            ++size[group[k]];
        }
    }
    std::int64_t crossing = 0, overlapping = 0;
    auto add = [&](TPairResult result, std::int64_t pairs) {
        if (result == prIntersection)
            crossing += pairs;
        else if (result == prOverlap)
            overlapping += pairs;
    };
    for (std::size_t g = 0; g < reps.size(); ++g)
        if (size[g] > 1) add(TestPair(figures[reps[g]], figures[reps[g]], tol), size[g] * (size[g] - 1) / 2);
    if (reps.size() >= 2) {
        TBoxGrid grid(boxes, tol);
        for (int c = 0; c < grid.Cells(); ++c) {
            for (const int* p = grid.Begin(c); p != grid.End(c); ++p)
                for (const int* q = p + 1; q != grid.End(c); ++q) {
                    const TBox& a = boxes[*p];
                    const TBox& b = boxes[*q];
                    if (!BoxesMeet(a, b, tol)) continue;
                    // each pair once: in the cell holding the corner of their common box
                    if (grid.CellOf(std::max(a.MinX, b.MinX), std::max(a.MinY, b.MinY)) != c) continue;
                    add(TestPair(figures[reps[*p]], figures[reps[*q]], tol), size[*p] * size[*q]);
                }
        }
    }
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    intersections = static_cast<int>(std::min(crossing, most));
    overlaps = static_cast<int>(std::min(overlapping, most));
}

// The crossings of the horizontal line at py with a loop: onCrossing(x) for
// each, with the half-open rule at ends lying on the line.
template <class F>
void Crossings(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double py, F onCrossing)
{
    auto segment = [&](double y1, double y2, auto xAt) {
        if ((y1 > py) != (y2 > py)) onCrossing(xAt());
    };
    for (int index : loop.Figures) {
        const auto& f = figures[index];
        if (f.Kind == sfLine) {
            segment(f.Y1, f.Y2, [&] { return f.X1 + (py - f.Y1) * (f.X2 - f.X1) / (f.Y2 - f.Y1); });
            continue;
        }
        const double r = f.Radius;
        if (r <= 0) continue;
        if (f.Kind == sfCircle) {
            // a right and a left half, each running from the bottom to the top
            if ((f.YC + r > py) != (f.YC - r > py)) {
                const double dy = py - f.YC;
                const double dx = std::sqrt(std::max(0.0, r * r - dy * dy));
                onCrossing(f.XC + dx);
                onCrossing(f.XC - dx);
            }
            continue;
        }
        // every piece below runs between the arc's ends or points of its circle
        if (py < std::min({f.YC - r, f.Y1, f.Y2}) || py > std::max({f.YC + r, f.Y1, f.Y2})) continue;
        double start, sweep;
        ArcRange(f, start, sweep);
        // split at the top (pi/2) and the bottom (3 pi/2): pieces monotone in y
        double cuts[4] = {0};
        int cutCount = 1;
        for (double extreme : {std::numbers::pi / 2, 3 * std::numbers::pi / 2}) {
            const double d = Normalize(extreme - start);
            if (d > 0 && d < sweep) cuts[cutCount++] = d;
        }
        // the splits lie strictly between 0 and the sweep: only they need ordering
        if (cutCount == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
        cuts[cutCount++] = sweep;
        auto pointAt = [&](double d, double& x, double& y) {
            if (d == 0) {
                x = f.X1;
                y = f.Y1;
            } else if (d == sweep) {
                x = f.X2;
                y = f.Y2;
            } else {
                x = f.XC + r * std::cos(start + d);
                y = f.YC + r * std::sin(start + d);
            }
        };
        for (int k = 0; k + 1 < cutCount; ++k) {
            double x1, y1, x2, y2;
            pointAt(cuts[k], x1, y1);
            pointAt(cuts[k + 1], x2, y2);
            const double mid = Normalize(start + (cuts[k] + cuts[k + 1]) / 2);
            const bool right = std::cos(mid) >= 0;
            segment(y1, y2, [&] {
                const double dy = py - f.YC;
                const double dx = std::sqrt(std::max(0.0, r * r - dy * dy));
                return right ? f.XC + dx : f.XC - dx;
            });
        }
    }
}

bool PointInLoop(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double px, double py)
{
    bool inside = false;
    Crossings(figures, loop, py, [&](double x) {
        if (x > px) inside = !inside;
    });
    return inside;
}

bool IsDegenerate(const TSketchFigure& f, double tolerance) { return IsDegenerateFigure(f, tolerance); }

// Whether two figures of different loops meet: they cross, touch or overlap
// within the tolerance.
bool FiguresMeet(const TSketchFigure& a, const TSketchFigure& b, double tol)
{
    const TBox ba = FigureBox(a), bb = FigureBox(b);
    if (ba.MinX > bb.MaxX + tol || bb.MinX > ba.MaxX + tol || ba.MinY > bb.MaxY + tol || bb.MinY > ba.MaxY + tol)
        return false;
    return TestPair(a, b, tol) != prNone;
}

// Whether a loop meets another; only the other's figures near the loop's box
// are tested against the loop's figures.
bool LoopsMeet(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, const TBox& box,
               const TLoopModel& other, double tol)
{
    for (int j : other.Figures) {
        if (!BoxesMeet(FigureBox(figures[j]), box, tol)) continue;
        for (int i : loop.Figures)
            if (FiguresMeet(figures[i], figures[j], tol)) return true;
    }
    return false;
}

// A point inside the loop on the horizontal line through the middle of its
// box: halfway between the two leftmost crossings.
void InsidePoint(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, const TBox& box, double& x,
                 double& y)
{
    y = (box.MinY + box.MaxY) / 2;
    double first = std::numeric_limits<double>::infinity(), second = first;
    int count = 0;
    Crossings(figures, loop, y, [&](double cx) {
        ++count;
        if (cx < first) {
            second = first;
            first = cx;
        } else if (cx < second) {
            second = cx;
        }
    });
    x = count >= 2 ? (first + second) / 2 : (box.MinX + box.MaxX) / 2;
}

// The figures of two loops are the same (in any order).
std::uint64_t FigureHash(const TSketchFigure& f)
{
    const double values[] = {static_cast<double>(f.Kind), f.X1, f.Y1, f.X2, f.Y2, f.XC, f.YC, f.Radius};
    std::uint64_t h = 1469598103934665603ull;
    for (double v : values) {
        std::uint64_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

bool SameFigure(const TSketchFigure& a, const TSketchFigure& b)
{
    return a.Kind == b.Kind && a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.XC == b.XC &&
           a.YC == b.YC && a.Radius == b.Radius;
}

// The nesting depth of each loop (see LoopDepths); with `bounds`, the box of
// each loop is left there.
TWork<int> Depths(const std::vector<TSketchFigure>& figures, const std::vector<TLoopModel>& loops, double tolerance,
                  std::vector<TLoopBounds>* bounds);

bool SameLoop(const std::vector<TSketchFigure>& figures, const TLoopModel& a, const TLoopModel& b)
{
    if (a.Figures.size() != b.Figures.size()) return false;
    if (a.Figures.size() == 1) return SameFigure(figures[a.Figures[0]], figures[b.Figures[0]]);
    auto sorted = [&](const TLoopModel& l) {
        std::vector<std::pair<std::uint64_t, int>> v;
        v.reserve(l.Figures.size());
        for (int i : l.Figures) v.emplace_back(FigureHash(figures[i]), i);
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto sa = sorted(a), sb = sorted(b);
    for (std::size_t k = 0; k < sa.size(); ++k)
        if (!SameFigure(figures[sa[k].second], figures[sb[k].second])) return false;
    return true;
}

}  // namespace

bool IsDegenerateFigure(const TSketchFigure& f, double tolerance)
{
    if (!Finite(f)) return true;
    switch (f.Kind) {
    case sfLine: return std::hypot(f.X2 - f.X1, f.Y2 - f.Y1) <= tolerance;
    case sfCircle: return f.Radius <= tolerance;
    case sfArc: return f.Radius <= tolerance || std::hypot(f.X2 - f.X1, f.Y2 - f.Y1) <= tolerance;
    }
    return false;
}

TAnalysisCounts AnalyseSketchFigures(std::vector<TSketchFigure>& figures, const TAnalysisRequest& request)
{
    const double tol = std::isfinite(request.Tolerance) && request.Tolerance > 0 ? request.Tolerance : 0;
    TAnalysisCounts counts;
    if (request.Heal) {
        // snap every cluster of ends onto its first end
        const TEnds ends = ClusterEnds(figures, tol);
        const int n = static_cast<int>(figures.size());
        TWork<TPoint2> target(2 * static_cast<std::size_t>(n), TPoint2{0, 0});
        TWork<char> seen(2 * static_cast<std::size_t>(n), 0);
        const int endCount = static_cast<int>(ends.Cluster.size());
        for (int e = 0; e < endCount; ++e) {
            const int c = ends.Cluster[e];
            if (c < 0) continue;
            if (!seen[c]) {
                seen[c] = 1;
                EndPoint(figures[c / 2], c % 2, target[c].X, target[c].Y);
            }
        }
        for (int e = 0; e < endCount; ++e) {
            const int c = ends.Cluster[e];
            if (c < 0 || c == e) continue;
            auto& f = figures[e / 2];
            (e % 2 == 0 ? f.X1 : f.X2) = target[c].X;
            (e % 2 == 0 ? f.Y1 : f.Y2) = target[c].Y;
        }
        const auto before = figures.size();
        std::erase_if(figures, [&](const TSketchFigure& f) { return IsDegenerateFigure(f, tol); });
        if (request.Degenerate) counts.DegenerateFigures = static_cast<int>(before - figures.size());
    } else if (request.Degenerate) {
        for (const auto& f : figures)
            if (IsDegenerateFigure(f, tol)) ++counts.DegenerateFigures;
    }
    if (request.DisjointEnds || request.OpenLoops) {
        const TEnds ends = ClusterEnds(figures, tol);
        if (request.DisjointEnds)
            for (std::size_t e = 0; e < ends.Cluster.size(); ++e)
                if (ends.Cluster[e] >= 0 && ends.ClusterSize[ends.Cluster[e]] == 1) ++counts.DisjointEnds;
        if (request.OpenLoops) {
            const TComponents comps = FindComponents(figures, ends);
            for (std::size_t i = 0; i < figures.size(); ++i)
                if (comps.IsRoot[i] && !comps.Closed[i]) ++counts.OpenLoops;
        }
    }
    if (request.Intersections || request.Overlaps) {
        int intersections = 0, overlaps = 0;
        CountPairs(figures, tol, intersections, overlaps);
        if (request.Intersections) counts.Intersections = intersections;
        if (request.Overlaps) counts.Overlaps = overlaps;
    }
    return counts;
}

bool SketchFiguresClosed(const std::vector<TSketchFigure>& figures, double tolerance)
{
    if (figures.empty()) return false;
    const TEnds ends = ClusterEnds(figures, tolerance);
    const TComponents comps = FindComponents(figures, ends);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (comps.Component[i] < 0 || !comps.Closed[comps.Component[i]]) return false;
    }
    return true;
}

std::vector<TLoopModel> ClosedLoops(const std::vector<TSketchFigure>& figures, double tolerance,
                                    std::vector<TLoopBounds>* bounds)
{
    const TEnds ends = ClusterEnds(figures, tolerance);
    const TComponents comps = FindComponents(figures, ends);
    const int n = static_cast<int>(figures.size());
    TWork<int> loopOf(n, -1);
    std::vector<TLoopModel> loops;
    std::size_t closed = 0;
    for (int i = 0; i < n; ++i)
        if (comps.IsRoot[i] && comps.Closed[i]) ++closed;
    loops.reserve(closed);
    for (int i = 0; i < n; ++i) {
        const int r = comps.Component[i];
        if (r < 0 || !comps.Closed[r]) continue;
        if (loopOf[r] < 0) {
            loopOf[r] = static_cast<int>(loops.size());
            loops.emplace_back();
        }
        loops[loopOf[r]].Figures.push_back(i);
    }
    const TWork<int> depths = Depths(figures, loops, tolerance, bounds);
    for (std::size_t l = 0; l < loops.size(); ++l) loops[l].Outer = depths[l] % 2 == 0;
    return loops;
}

std::vector<int> LoopDepths(const std::vector<TSketchFigure>& figures, const std::vector<TLoopModel>& loops,
                            double tolerance, std::vector<TLoopBounds>* bounds)
{
    const TWork<int> depth = Depths(figures, loops, tolerance, bounds);
    return {depth.begin(), depth.end()};
}

namespace {

TWork<int> Depths(const std::vector<TSketchFigure>& figures, const std::vector<TLoopModel>& loops, double tolerance,
                  std::vector<TLoopBounds>* bounds)
{
    const std::size_t n = loops.size();
    TWork<int> depth(n, 0);
    // the box and the hash of every loop, in one pass over their figures
    TWork<TBox> own;
    std::vector<TBox>& all = bounds ? *bounds : own;
    all.resize(n);
    TWork<std::uint64_t> hashes(n);
    TBox extent;  // of all the loops
    for (std::size_t l = 0; l < n; ++l) {
        TBox& b = all[l];
        LoopBounds(figures, loops[l], b.MinX, b.MinY, b.MaxX, b.MaxY);
        std::uint64_t h = loops[l].Figures.size();
        for (int i : loops[l].Figures) h += FigureHash(figures[i]) * 0x9E3779B97F4A7C15ull;
        hashes[l] = h;
        if (l == 0) extent = b;
        extent = {std::min(extent.MinX, b.MinX), std::min(extent.MinY, b.MinY), std::max(extent.MaxX, b.MaxX),
                  std::max(extent.MaxY, b.MaxY)};
    }
    if (n < 2) return depth;
    // loops made of the same figures are one: they meet everywhere, so they
    // share their depth and contain nothing of each other
    const TWork<int> same = FirstOfEqual(hashes, [&](int a, int b) { return SameLoop(figures, loops[a], loops[b]); });
    // the first loop of each group of equal loops, and its box (the boxes of
    // all loops when no two are equal)
    TWork<int> reps, repOf(n);
    reps.reserve(n);
    for (std::size_t l = 0; l < n; ++l) {
        if (same[l] == static_cast<int>(l)) {
            repOf[l] = static_cast<int>(reps.size());
            reps.push_back(static_cast<int>(l));
        } else {
            repOf[l] = repOf[same[l]];
        }
    }
    const int m = static_cast<int>(reps.size());
    TWork<TBox> gathered;
    if (static_cast<std::size_t>(m) != n)
        for (int k = 0; k < m; ++k) gathered.push_back(all[reps[k]]);
    const std::vector<TBox>& boxes = static_cast<std::size_t>(m) == n ? all : gathered;
    // a loop lies in another only when the other's box holds its box (and is
    // not the same box)
    auto holds = [&](int outer, int inner) {
        const TBox& a = boxes[outer];
        const TBox& b = boxes[inner];
        if (b.MinX < a.MinX || b.MinY < a.MinY || b.MaxX > a.MaxX || b.MaxY > a.MaxY) return false;
        return b.MinX != a.MinX || b.MinY != a.MinY || b.MaxX != a.MaxX || b.MaxY != a.MaxY;
    };
    // A box that holds another is in every cell the other's box is in, so
    // the cell of a box's centre has every candidate. Only the loops whose box
    // holds or is held by another take part in the tests below.
    TBoxGrid grid(boxes, 0, &extent);
    auto centreCell = [&](int k) {
        const TBox& b = boxes[k];
        return grid.CellOf((b.MinX + b.MaxX) / 2, (b.MinY + b.MaxY) / 2);
    };
    enum : char { HeldByBox = 1, HoldsBox = 2 };
    TWork<char> role(m, 0);
    for (int k = 0; k < m; ++k) {
        const int c = centreCell(k);
        for (const int* p = grid.Begin(c); p != grid.End(c); ++p)
            if (*p != k && holds(*p, k)) {
                role[k] |= HeldByBox;
                role[*p] |= HoldsBox;
            }
    }
    // containers first: a box that holds another is larger, or as large and
    // with a longer edge sum
    struct TOrder {
        double Area, Edges;
        int Rep;
    };
    TWork<TOrder> order;
    for (int k = 0; k < m; ++k)
        if (role[k]) {
            const TBox& b = boxes[k];
            order.push_back({(b.MaxX - b.MinX) * (b.MaxY - b.MinY), (b.MaxX - b.MinX) + (b.MaxY - b.MinY), k});
        }
    std::sort(order.begin(), order.end(), [](const TOrder& a, const TOrder& b) {
        if (a.Area != b.Area) return a.Area > b.Area;
        return a.Edges != b.Edges ? a.Edges > b.Edges : a.Rep < b.Rep;
    });
    TWork<int> repDepth(m, 0);
    TWork<char> done(m, 0);
    for (const TOrder& entry : order) {
        const int k = entry.Rep;
        done[k] = 1;
        if (!(role[k] & HeldByBox)) continue;
        const TLoopModel& loop = loops[reps[k]];
        bool havePoint = false;
        double x = 0, y = 0;
        int d = 0;
        const int c = centreCell(k);
        for (const int* p = grid.Begin(c); p != grid.End(c); ++p) {
            const int other = *p;
            if (other == k || !done[other] || repDepth[other] + 1 <= d || !holds(other, k)) continue;
            if (!havePoint) {
                InsidePoint(figures, loop, boxes[k], x, y);
                havePoint = true;
            }
            const TLoopModel& container = loops[reps[other]];
            if (PointInLoop(figures, container, x, y) && !LoopsMeet(figures, loop, boxes[k], container, tolerance))
                d = repDepth[other] + 1;
        }
        repDepth[k] = d;
    }
    for (std::size_t l = 0; l < n; ++l) depth[l] = repDepth[repOf[l]];
    return depth;
}

}  // namespace

bool LoopEnclosesArea(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double tolerance)
{
    double area = 0, length = 0;
    std::vector<TSketchFigure> chain;
    for (int i : loop.Figures) {
        const TSketchFigure& f = figures[i];
        if (f.Kind == sfCircle) {
            area += std::numbers::pi * f.Radius * f.Radius;
            length += TwoPi * f.Radius;
        } else {
            chain.push_back(f);
        }
    }
    if (!chain.empty()) {
        // Followed end to end, every figure in the direction the one before
        // leaves it, so that the signed areas add up.
        const int n = static_cast<int>(chain.size());
        const TEnds ends = ClusterEnds(chain, tolerance);
        TWork<int> first(2 * static_cast<std::size_t>(n) + 1, 0), members(2 * static_cast<std::size_t>(n));
        for (int e = 0; e < 2 * n; ++e)
            if (ends.Cluster[e] >= 0) ++first[ends.Cluster[e] + 1];
        for (int c = 0; c < 2 * n; ++c) first[c + 1] += first[c];
        TWork<int> fill;
        fill.assign(first.begin(), first.end() - 1);
        for (int e = 0; e < 2 * n; ++e)
            if (ends.Cluster[e] >= 0) members[fill[ends.Cluster[e]]++] = e;
        TWork<char> used(n, 0);
        const double rx = chain.front().X1, ry = chain.front().Y1;
        for (int s = 0; s < n; ++s) {
            if (used[s]) continue;
            double twice = 0;
            int f = s, entry = 0;
            while (true) {
                used[f] = 1;
                double l = 0;
                twice += TwiceSignedArea(chain[f], entry == 0, rx, ry, l);
                length += l;
                const int c = ends.Cluster[2 * f + 1 - entry];
                int next = -1;
                if (c >= 0)
                    for (int m = first[c]; m < first[c + 1] && next < 0; ++m)
                        if (!used[members[m] / 2]) next = members[m];
                if (next < 0) break;
                f = next / 2;
                entry = next % 2;
            }
            area += std::abs(twice) / 2;
        }
    }
    return 2 * area > tolerance * length;
}

bool PointInClosedLoop(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double x, double y)
{
    return PointInLoop(figures, loop, x, y);
}

double SketchTolerance(const TSketchModel& sketch)
{
    return sketch.Analysed && sketch.AnalysisTolerance > 0 ? sketch.AnalysisTolerance : DefaultSketchTolerance;
}

void LoopBounds(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double& minX, double& minY,
                double& maxX, double& maxY)
{
    bool first = true;
    for (int index : loop.Figures) {
        const TBox b = FigureBox(figures[index]);
        if (first) {
            minX = b.MinX;
            minY = b.MinY;
            maxX = b.MaxX;
            maxY = b.MaxY;
            first = false;
        } else {
            minX = std::min(minX, b.MinX);
            minY = std::min(minY, b.MinY);
            maxX = std::max(maxX, b.MaxX);
            maxY = std::max(maxY, b.MaxY);
        }
    }
    if (first) minX = minY = maxX = maxY = 0;
}

void PointInsideLoop(const std::vector<TSketchFigure>& figures, const TLoopModel& loop, double& x, double& y)
{
    TBox box;
    LoopBounds(figures, loop, box.MinX, box.MinY, box.MaxX, box.MaxY);
    InsidePoint(figures, loop, box, x, y);
}

}  // namespace TorvaneX
