/*
 * Implements the value helpers of the model: a loop's figure list that keeps a short list in
 * place, row-major 4x4 matrix arithmetic and rotation, mapping from a sketch frame, the run-packed
 * face list of a body, and the point-in-material test. Faces enter a body through AddStoredFace or
 * AddSweptWall, both of which push into TFaceList. BodyFace reads an entry back: it returns the
 * stored model, or rebuilds a swept wall from its prism's sketch figure with SideFaceModel.
 * TBodyMaterial works out loop depths and boxes per prism when it is built and keeps pointers into
 * the part, so the part's prisms and sketches must stay in place while it is used.
 */
#include "TorvaneModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "TorvaneSketchAnalysis.h"

namespace TorvaneX {

// The members start at their defaults (size 0, capacity InPlace), so the assignment sees an
// in-place buffer and grows only when the source holds more than two indexes.
TLoopFigures::TLoopFigures(const TLoopFigures& other) { *this = other; }

// The defaulted members make OnHeap false, so the assignment's delete of heap_ is skipped for this
// fresh object.
TLoopFigures::TLoopFigures(TLoopFigures&& other) noexcept { *this = std::move(other); }

TLoopFigures& TLoopFigures::operator=(const TLoopFigures& other)
{
    if (this == &other) return *this;
    // Capacity never shrinks on copy: a heap buffer that is already big enough is reused, and Grow
    // copies the old elements only for them to be overwritten next.
    if (other.size_ > capacity_) Grow(other.size_);
    std::copy(other.begin(), other.end(), data());
    size_ = other.size_;
    return *this;
}

TLoopFigures& TLoopFigures::operator=(TLoopFigures&& other) noexcept
{
    if (this == &other) return *this;
    // The object's own heap buffer is freed before it takes the source's pointer or copies the
    // source's in-place indexes.
    if (OnHeap()) delete[] heap_;
    if (other.OnHeap()) {
        heap_ = other.heap_;
    } else {
        std::copy(other.begin(), other.end(), inPlace_);
    }
    size_ = other.size_;
    capacity_ = other.capacity_;
    // Resetting the source to empty and in place makes its destructor skip delete[], so the buffer
    // now owned here is freed once. The stale pointer left in the union is never read as heap_
    // while capacity_ is InPlace.
    other.size_ = 0;
    other.capacity_ = InPlace;
    return *this;
}

TLoopFigures::~TLoopFigures()
{
    if (OnHeap()) delete[] heap_;
}

void TLoopFigures::Grow(std::size_t capacity)
{
    // capacity_ is 32-bit. push_back doubles from 2 (2, 4, 8, …), so the request passes this limit
    // only after about 2^31 indexes.
    if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("a loop of too many figures");
    // The new buffer is filled before the old one is released. Example: two indexes in place and a
    // third pushed gives Grow(4); the two ints are copied out of inPlace_ before heap_ overwrites
    // the same union storage.
    int* room = new int[capacity];
    std::copy(begin(), end(), room);
    // OnHeap still tests the old capacity_ here, so an in-place buffer is never passed to
    // delete[].
    if (OnHeap()) delete[] heap_;
    heap_ = room;
    capacity_ = static_cast<std::uint32_t>(capacity);
}

TMatrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

TMatrix4 MultiplyMatrix(const TMatrix4& a, const TMatrix4& b)
{
    TMatrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Element (i, j) of a * b is the sum over k of a(i, k) * b(k, j) in the row-major
            // layout.
            for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = s;
        }
    return r;
}

TPoint3 TransformPoint(const TMatrix4& m, const TPoint3& p)
{
    // Only the top three rows are used: the map is treated as affine, with no perspective divide
    // by the bottom row.
    return {m[0] * p.X + m[1] * p.Y + m[2] * p.Z + m[3], m[4] * p.X + m[5] * p.Y + m[6] * p.Z + m[7],
            m[8] * p.X + m[9] * p.Y + m[10] * p.Z + m[11]};
}

TMatrix4 TranslationMatrix(double x, double y, double z)
{
    TMatrix4 m = IdentityMatrix();
    // The offsets go in column 3 of rows 0 to 2, which TransformPoint adds as the constant term.
    m[3] = x;
    m[7] = y;
    m[11] = z;
    return m;
}

bool RotationMatrix(const TPoint3& axis, const TPoint3& point, double angle, TMatrix4& result)
{
    const double len = std::sqrt(axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z);
    // On any rejected input the function returns false and leaves `result` untouched.
    if (!std::isfinite(len) || len == 0 || !std::isfinite(angle) || !std::isfinite(point.X) ||
        !std::isfinite(point.Y) || !std::isfinite(point.Z))
        return false;
    const double x = axis.X / len, y = axis.Y / len, z = axis.Z / len;
    // Whole quarter turns are exact, so that a flip keeps coordinates of any size
    // (sin(pi) is not 0 in doubles, and a large offset times it is no small error).
    double c = std::cos(angle), s = std::sin(angle);
    const double quarters = angle / (std::numbers::pi / 2);
    // The test holds only when the angle divides to a whole number of quarter turns; for example
    // angle = std::numbers::pi gives quarters exactly 2. The 1e15 bound keeps the conversion to
    // long long in range.
    if (quarters == std::nearbyint(quarters) && std::fabs(quarters) < 1e15) {
        static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        // The double modulo maps negative counts into 0..3; for example -1 quarter gives k = 3,
        // which is cos 0 and sin -1, a turn of -90 degrees.
        const auto k = static_cast<std::size_t>(((static_cast<long long>(quarters) % 4) + 4) % 4);
        c = kCos[k];
        s = kSin[k];
    }
    const double t = 1 - c;
    // Rodrigues: R = cI + s[k]x + t kk^T
    const double r[9] = {c + t * x * x,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, c + t * y * y,
                         t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, c + t * z * z};
    TMatrix4 m = IdentityMatrix();
    // The 3x3 rotation goes into the upper-left block, and the identity's bottom row stays.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[4 * i + j] = r[3 * i + j];
    // about the line through `point`: p' = R (p - q) + q
    const double q[3] = {point.X, point.Y, point.Z};
    // Column 3 becomes q - R q, so points on the axis line stay fixed. Example: q = (1, 0, 0) and
    // a half turn about z give R q = (-1, 0, 0) and an offset of (2, 0, 0), so q maps to -1 + 2 =
    // 1.
    for (int i = 0; i < 3; ++i) {
        double rq = 0;
        for (int j = 0; j < 3; ++j) rq += r[3 * i + j] * q[j];
        m[4 * i + 3] = q[i] - rq;
    }
    result = m;
    return true;
}

TPoint3 TSketchFrame::ToWorld(double x, double y) const
{
    // The axes are used as stored and are not normalised here, so any scale in XAxis or YAxis
    // scales sketch units.
    return {Origin.X + x * XAxis.X + y * YAxis.X, Origin.Y + x * XAxis.Y + y * YAxis.Y,
            Origin.Z + x * XAxis.Z + y * YAxis.Z};
}

TFaceEntry TFaceList::operator[](std::size_t index) const
{
    // runs_ is sorted by Start. upper_bound finds the first run that starts after `index`, and the
    // run before it holds the face; this needs index < size().
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                        [](std::size_t i, const TRun& run) { return i < run.Start; });
    const TRun& run = *(after - 1);
    // Figure always advances by the offset inside the run, and Loop advances only in a
    // loop-stepping run. Example: a run with Start 5, First.Figure 3, Loop 0 and no LoopSteps
    // gives index 7 as figure 5 of loop 0.
    const auto k = static_cast<int>(index - run.Start);
    TFaceEntry entry = run.First;
    entry.Figure += k;
    if (run.LoopSteps) entry.Loop += k;
    return entry;
}

void TFaceList::push_back(const TFaceEntry& entry)
{
    if (!runs_.empty()) {
        TRun& run = runs_.back();
        const TFaceEntry& first = run.First;
        const auto count = static_cast<long long>(run.Count);
        // Only swept walls (side faces with no stored model) of the same feature, prism and sense
        // can join, and only when the figure is the next one after the run's last; Count is capped
        // at the 32-bit maximum.
        const bool wall = entry.Kind == fcSide && entry.Stored < 0 && first.Kind == fcSide && first.Stored < 0 &&
                          entry.Feature == first.Feature && entry.Prism == first.Prism &&
                          entry.SenseReversed == first.SenseReversed && entry.Figure == first.Figure + count &&
                          run.Count < std::numeric_limits<std::uint32_t>::max();
        if (wall) {
            const bool sameLoop = entry.Loop == first.Loop;
            const bool nextLoop = entry.Loop == first.Loop + count;
            // The second face fixes the pattern of the run. For example (loop 0, figure 4)
            // followed by (loop 1, figure 5) sets LoopSteps, while (loop 0, figure 5) keeps it
            // false.
            if (run.Count == 1 && (sameLoop || nextLoop)) run.LoopSteps = nextLoop && !sameLoop;
            // Every later face must follow the same pattern; any other face starts a new run.
            if ((run.LoopSteps && nextLoop) || (!run.LoopSteps && sameLoop)) {
                ++run.Count;
                ++count_;
                return;
            }
        }
    }
    // A new run begins at the current face count with Count 1.
    runs_.push_back({.First = entry, .Start = count_});
    ++count_;
}

void AddStoredFace(TBodyModel& body, const TFaceModel& face)
{
    // Stored is the size of StoredFaces before the push below, so it indexes the model that is
    // about to be appended; the two pushes must stay in this order.
    body.Faces.push_back({.Kind = face.Kind,
                          .Feature = face.Feature,
                          .Prism = face.Prism,
                          .Loop = face.Loop,
                          .Figure = face.Figure,
                          .Stored = static_cast<int>(body.StoredFaces.size()),
                          .SenseReversed = face.SenseReversed});
    body.StoredFaces.push_back(face);
}

void AddSweptWall(TBodyModel& body, int feature, int prism, int loop, int figure)
{
    // Stored stays -1 and SenseReversed stays false, which is what lets TFaceList::push_back merge
    // consecutive walls into one run.
    body.Faces.push_back({.Kind = fcSide, .Feature = feature, .Prism = prism, .Loop = loop, .Figure = figure});
}

const TSketchFigure* SweptFigure(const TPartModel& part, const TBodyModel& body, int prism, int figure)
{
    // Each index in the chain is range-checked, and the function returns null at the first
    // failure.
    if (prism < 0 || prism >= static_cast<int>(body.Prisms.size())) return nullptr;
    const int sketch = body.Prisms[prism].Sketch;
    if (sketch < 0 || sketch >= static_cast<int>(part.Sketches.size())) return nullptr;
    const std::vector<TSketchFigure>& figures = part.Sketches[sketch].Figures;
    if (figure < 0 || figure >= static_cast<int>(figures.size())) return nullptr;
    return &figures[figure];
}

TFaceModel BodyFace(const TPartModel& part, const TBodyModel& body, std::size_t index)
{
    const TFaceEntry& entry = body.Faces[index];
    // A stored face comes back whole, with the indexes kept in its own model.
    if (entry.Stored >= 0) return body.StoredFaces[entry.Stored];
    TFaceModel face;
    // Without a figure the face keeps a default TFaceModel's geometry and gets only the entry's
    // indexes below.
    if (const TSketchFigure* figure = SweptFigure(part, body, entry.Prism, entry.Figure)) {
        const TPrismModel& prism = body.Prisms[entry.Prism];
        // The wall is rebuilt from the current figure and prism on every call, so later edits to
        // those change what it returns.
        face = SideFaceModel(part.Sketches[prism.Sketch].Frame, *figure, prism.Direction, prism.Start, prism.End);
    }
    // SideFaceModel leaves the indexes unset, so they are copied from the entry.
    face.Kind = entry.Kind;
    face.Feature = entry.Feature;
    face.Prism = entry.Prism;
    face.Loop = entry.Loop;
    face.Figure = entry.Figure;
    face.SenseReversed = entry.SenseReversed;
    return face;
}

TBodyMaterial::TBodyMaterial(const TPartModel& part, int body)
{
    // An out-of-range body leaves profiles_ empty, so Contains returns false for every point.
    if (body < 0 || body >= static_cast<int>(part.Bodies.size())) return;
    for (const auto& prism : part.Bodies[body].Prisms) {
        if (prism.Sketch < 0 || prism.Sketch >= static_cast<int>(part.Sketches.size())) continue;
        const TSketchModel& sketch = part.Sketches[prism.Sketch];
        // The profile points into the part; InProfile indexes Depths and Boxes by the prism's loop
        // index.
        TPrismProfile profile{&prism, &sketch, {}, {}};
        profile.Depths = LoopDepths(sketch.Figures, prism.Loops, SketchTolerance(sketch), &profile.Boxes);
        profiles_.push_back(std::move(profile));
    }
}

bool TBodyMaterial::InProfile(const TPrismProfile& profile, const TPoint3& point) const
{
    const TSketchFrame& fr = profile.Sketch->Frame;
    const TPrismModel& prism = *profile.Prism;
    // The point is taken relative to the sketch origin and projected onto the sweep direction. The
    // range check accepts Start and End in either order.
    const TPoint3 d{point.X - fr.Origin.X, point.Y - fr.Origin.Y, point.Z - fr.Origin.Z};
    auto dot = [](const TPoint3& a, const TPoint3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; };
    const double t = dot(d, prism.Direction);
    if (t < std::min(prism.Start, prism.End) || t > std::max(prism.Start, prism.End)) return false;
    // Projecting onto the frame axes gives the point's coordinates in the sketch.
    const double x = dot(d, fr.XAxis), y = dot(d, fr.YAxis);
    int deepest = -1;
    for (std::size_t l = 0; l < prism.Loops.size(); ++l) {
        const auto& b = profile.Boxes[l];
        // A loop that is no deeper than the best found so far, or whose box misses the point, is
        // skipped before the costlier PointInClosedLoop test.
        if (profile.Depths[l] <= deepest || x < b.MinX || y < b.MinY || x > b.MaxX || y > b.MaxY) continue;
        if (PointInClosedLoop(profile.Sketch->Figures, prism.Loops[l], x, y)) deepest = profile.Depths[l];
    }
    // -1 means no loop holds the point. Example: a point inside a hole (depth 1) within an outer
    // loop (depth 0) ends with deepest 1 and is outside.
    return deepest >= 0 && deepest % 2 == 0;
}

bool TBodyMaterial::Contains(const TPoint3& point) const
{
    bool solid = false;
    for (const auto& profile : profiles_)
        if (profile.Prism->Kind == pkSolid && !solid) solid = InProfile(profile, point);
    if (!solid) return false;
    for (const auto& profile : profiles_)
        if (profile.Prism->Kind == pkOpening && InProfile(profile, point)) return false;
    return true;
}

}  // namespace TorvaneX
