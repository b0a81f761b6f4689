#pragma once
// The plain data the in-process host keeps for its documents. The same
// structures are what the inspection functions return and what the document
// files hold (docs/TorvaneDocumentFormat.md).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Variants.h"

namespace TorvaneX {

struct TPoint3 {
    double X = 0, Y = 0, Z = 0;
    bool operator==(const TPoint3&) const = default;
};

// A 4x4 matrix, row-major: element (r, c) is M[4 * r + c]; points are column
// vectors, so a placement maps p to M * p.
using TMatrix4 = std::array<double, 16>;
TMatrix4 IdentityMatrix();
TMatrix4 MultiplyMatrix(const TMatrix4& a, const TMatrix4& b);  // a * b
TPoint3 TransformPoint(const TMatrix4& m, const TPoint3& p);
TMatrix4 TranslationMatrix(double x, double y, double z);
// Rodrigues' rotation by `angle` (right-handed) about the line through
// `point` along `axis`; false when the axis has no length or a value is not finite.
bool RotationMatrix(const TPoint3& axis, const TPoint3& point, double angle, TMatrix4& result);

// A sketch's frame: world = Origin + x * XAxis + y * YAxis; Normal = XAxis x YAxis.
struct TSketchFrame {
    TPoint3 Origin{0, 0, 0};
    TPoint3 XAxis{1, 0, 0};
    TPoint3 YAxis{0, 1, 0};
    TPoint3 Normal{0, 0, 1};
    TPoint3 ToWorld(double x, double y) const;
};

enum TSketchFigureKind { sfLine, sfArc, sfCircle };

// One figure in its sketch's frame. Line: (X1, Y1) to (X2, Y2). Arc:
// counter-clockwise about (XC, YC) from (X1, Y1) to (X2, Y2), Radius the
// distance of the start from the centre. Circle: (XC, YC) and Radius.
struct TSketchFigure {
    TSketchFigureKind Kind = sfLine;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double XC = 0, YC = 0, Radius = 0;
};

struct TAnalysisCounts {
    int DisjointEnds = 0;
    int OpenLoops = 0;
    int Intersections = 0;
    int Overlaps = 0;
    int DegenerateFigures = 0;
    bool operator==(const TAnalysisCounts&) const = default;
};

enum TSupportKind { spPlane, spFace };

struct TSketchModel {
    std::string Name;
    TSupportKind SupportKind = spPlane;
    int SupportPlane = -1;  // index into the part's planes (spPlane)
    int SupportBody = -1;   // body and face index (spFace)
    int SupportFace = -1;
    TSketchFrame Frame;
    std::vector<TSketchFigure> Figures;
    bool Analysed = false;
    double AnalysisTolerance = 0;
    bool Healed = false;
    TAnalysisCounts Analysis;
    int ChangeDepth = 0;  // open BeginChange brackets (not saved)
};

enum TFeatureKind { feBoss, feCut };

// A feature with the arguments it was created with, as given.
struct TFeatureModel {
    TFeatureKind Kind = feBoss;
    std::string Name;
    int Sketch = -1;
    com::OleVariant Depth;
    int EndCondition = 0;
    double Arg6 = 0;
    int Direction = 0;
    bool Reverse = false;
    com::OleVariant Arg11;
    bool Arg12 = false;
    std::string Arg14, Arg15;
    bool HasError = false;
    std::string ErrorText;
    int Body = -1;  // the body it added to or cut (-1: none)
};

// The figure indexes of a loop in chain order. Most loops of a board are one
// circle (a hole) or a few figures, and a through-cut holds one loop per hole:
// up to two indexes are kept in place, and only a longer loop takes memory of
// its own (growing by doubling).
class TLoopFigures {
public:
    TLoopFigures() = default;
    TLoopFigures(const TLoopFigures& other);
    TLoopFigures(TLoopFigures&& other) noexcept;
    TLoopFigures& operator=(const TLoopFigures& other);
    TLoopFigures& operator=(TLoopFigures&& other) noexcept;
    ~TLoopFigures();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(int index)
    {
        if (size_ == capacity_) Grow(2 * static_cast<std::size_t>(capacity_));
        data()[size_++] = index;
    }
    int* data() { return OnHeap() ? heap_ : inPlace_; }
    const int* data() const { return OnHeap() ? heap_ : inPlace_; }
    int& operator[](std::size_t i) { return data()[i]; }
    int operator[](std::size_t i) const { return data()[i]; }
    int* begin() { return data(); }
    int* end() { return data() + size_; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + size_; }

private:
    static constexpr std::uint32_t InPlace = 2;
    bool OnHeap() const { return capacity_ > InPlace; }
    void Grow(std::size_t capacity);
    union {
        int inPlace_[InPlace];
        int* heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = InPlace;
};

// The bounding box of a loop in the sketch frame.
struct TLoopBounds {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// A closed loop of a sketch: its figure indexes in chain order, and whether
// it bounds material (even nesting depth) or an opening (odd).
struct TLoopModel {
    TLoopFigures Figures;
    bool Outer = true;
};

enum TPrismKind { pkSolid, pkOpening };

// A sketch's loops swept from its plane along Direction (unit, world) over
// the distances Start to End; an opening prism is material removed.
struct TPrismModel {
    int Feature = -1;
    int Sketch = -1;
    TPrismKind Kind = pkSolid;
    TPoint3 Direction{0, 0, 1};
    double Start = 0, End = 0;
    std::vector<TLoopModel> Loops;
    TPoint3 WorldMin{}, WorldMax{};  // bounding box in world coordinates
};

enum TFaceKind { fcCap, fcSide };
enum TSurfaceKind { suPlane, suCylinder };

struct TFaceModel {
    TFaceKind Kind = fcCap;
    int Feature = -1;
    int Prism = -1;
    int Loop = -1;    // the loop of the prism (caps: its outer loop)
    int Figure = -1;  // side faces: the sketch figure swept
    TSurfaceKind Surface = suPlane;
    TPoint3 Point;      // the point at parameter (0.5, 0.5)
    TPoint3 Normal;     // plane: the surface normal; cylinder: its axis
    double Radius = 0;  // cylinder
    bool SenseReversed = false;
    TSketchFrame Frame;  // the frame of a sketch placed on this face
};

// The wall a prism sweeps from one figure of its sketch (frame `frame`) along
// `direction` over the distances `start` to `end`: a plane for a line, a
// cylinder for an arc or circle, its point half way along the sweep. Kind,
// surface, point, normal, radius and frame are set; the indexes are left to
// the caller.
TFaceModel SideFaceModel(const TSketchFrame& frame, const TSketchFigure& figure, const TPoint3& direction, double start,
                         double end);

// A face as its body keeps it: its kind and indexes, and for a face that is
// not a swept wall (a cap, or a face read whole from a document) the index of
// its whole model in the body's StoredFaces. A wall swept from a figure of its
// prism keeps nothing more, since its surface, point, normal and frame follow
// from the figure and the prism (SideFaceModel): a through-cut of many holes
// holds a few numbers per hole.
struct TFaceEntry {
    TFaceKind Kind = fcCap;
    int Feature = -1;
    int Prism = -1;
    int Loop = -1;
    int Figure = -1;
    int Stored = -1;  // index into StoredFaces; -1: a swept wall
    bool SenseReversed = false;
};

// The faces of a body in order. Walls that follow on one another as a prism
// sweeps them (the next figure of the same loop, or the one figure of the next
// loop) are kept as one run, so that a through-cut of many holes, or a loop of
// many lines, holds one entry in all; a face is read back as its entry.
class TFaceList {
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    TFaceEntry operator[](std::size_t index) const;
    void push_back(const TFaceEntry& entry);

private:
    struct TRun {
        TFaceEntry First;
        std::uint32_t Count = 1;
        bool LoopSteps = false;  // each face of the run is of the next loop
        std::size_t Start = 0;   // the index of its first face
    };
    std::vector<TRun> runs_;
    std::size_t count_ = 0;
};

struct TBodyModel {
    std::vector<TPrismModel> Prisms;
    TFaceList Faces;
    std::vector<TFaceModel> StoredFaces;
};

// Appends a face kept whole.
void AddStoredFace(TBodyModel& body, const TFaceModel& face);

// Appends the wall prism `prism` sweeps from figure `figure` of its loop `loop`.
void AddSweptWall(TBodyModel& body, int feature, int prism, int loop, int figure);

struct TPlaneModel {
    std::string Name;  // "XY", "XZ", "YZ"
    TSketchFrame Frame;
};

struct TPartModel {
    int Colour = -1;
    std::vector<TPlaneModel> Planes;
    std::vector<TSketchModel> Sketches;
    std::vector<TFeatureModel> Features;
    std::vector<TBodyModel> Bodies;
};

// The figure that prism `prism` of the body sweeps as its figure `figure`;
// null when the prism, its sketch or the figure is not in the part.
const TSketchFigure* SweptFigure(const TPartModel& part, const TBodyModel& body, int prism, int figure);

// The whole model of face `index` of a body of `part`. A swept wall whose
// prism, sketch or figure no longer exists has its indexes and no geometry.
TFaceModel BodyFace(const TPartModel& part, const TBodyModel& body, std::size_t index);

struct TOccurrenceModel {
    std::string FileName;  // as given ("" for the root)
    TMatrix4 Placement = IdentityMatrix();
    bool Anchored = false;
    int Colour = -1;
    std::vector<std::shared_ptr<TOccurrenceModel>> Children;
};

struct TAssemblyModel {
    std::shared_ptr<TOccurrenceModel> Root = std::make_shared<TOccurrenceModel>();
};

// Whether points lie in the material of a body: inside the profile of one of
// its solid prisms and inside that of none of its opening prisms, within the
// prism's distances along its direction. Inside a profile means that the
// deepest of its loops around the point is at an even nesting depth (an outer
// loop or an island). Built once per body; the part must outlive it.
class TBodyMaterial {
public:
    TBodyMaterial(const TPartModel& part, int body);
    bool Contains(const TPoint3& point) const;

private:
    struct TPrismProfile {
        const TPrismModel* Prism;
        const TSketchModel* Sketch;
        std::vector<int> Depths;
        std::vector<TLoopBounds> Boxes;  // per loop
    };
    bool InProfile(const TPrismProfile& profile, const TPoint3& point) const;
    std::vector<TPrismProfile> profiles_;
};

// A whole document: a part (SessionType KR_PART) or an assembly (KR_ASSEMBLY).
struct TTorvaneDocument {
    int SessionType = 1;
    std::string Name;
    TPartModel Part;
    TAssemblyModel Assembly;
};

}  // namespace TorvaneX
