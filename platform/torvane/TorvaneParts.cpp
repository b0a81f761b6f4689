// Part documents inside the host: planes, sketches and their figures, the
// analysis, extrusion features and the prism bodies with their faces.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "NumText.h"
#include "TorvaneHostInternal.h"
#include "TorvaneSketchAnalysis.h"
#include "TorvaneWork.h"

namespace TorvaneX {

namespace {

TPoint3 Add(const TPoint3& a, const TPoint3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
TPoint3 Scale(const TPoint3& a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
TPoint3 Cross(const TPoint3& a, const TPoint3& b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Dot(const TPoint3& a, const TPoint3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
// A zero-length vector is returned unchanged instead of being divided by zero.
TPoint3 Unit(const TPoint3& a)
{
    const double l = std::sqrt(Dot(a, a));
    return l > 0 ? Scale(a, 1 / l) : a;
}

// ---- planes ----

class TPlanesImpl : public IKRDesignPlanes, public TDocObject {
public:
    using TDocObject::TDocObject;
    int Get_Count() override
    {
        const int inst = Check();
        // Check's result is the instance number passed to EnterCall. A fkReturnNull fault makes
        // the count 0; other kinds fall through to the real count.
        if (auto f = EnterCall("IKRDesignPlanes.Get_Count", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull)
            return 0;
        return static_cast<int>(Doc->Doc.Part.Planes.size());
    }
    IDispatchPtr Get_Item(const OleVariant& index) override
    {
        const int inst = Check();
        // fkWrongInterface yields a plain object instead of a plane. Any other fault kind falls
        // through to the normal result.
        if (auto f = EnterCall("IKRDesignPlanes.Get_Item", Doc->Doc.Name, inst, {ArgV(index)})) {
            if (f->Kind == fkReturnNull) return nullptr;
            if (f->Kind == fkWrongInterface) return MakePlainObject();
        }
        // CheckedIndex validates the variant index against the plane count, naming "DesignPlanes"
        // in its error, and its result is the index kept by the plane object.
        return std::make_shared<TPlaneImpl>(Doc, CheckedIndex(index, Doc->Doc.Part.Planes.size(), "DesignPlanes"));
    }
};

// ---- figures and analysis ----

class TFigureHandle : public IDispatch {};

class TFiguresImpl : public IKRSketchFigures, public TDocObject {
public:
    // Only the sketch index is kept; the sketch is looked up again through the document each time.
    TFiguresImpl(TDocPtr doc, int sketch) : TDocObject(std::move(doc)), sketch_(sketch) {}
    IDispatchPtr AddLine(double x1, double y1, double x2, double y2) override
    {
        // A return-null fault skips adding the figure as well as returning null.
        if (Enter("IKRSketchFigures.AddLine", {ArgD(x1), ArgD(y1), ArgD(x2), ArgD(y2)})) return nullptr;
        Line(x1, y1, x2, y2);
        return std::make_shared<TFigureHandle>();
    }
    IDispatchPtr AddCircularArcByCenterStartEnd(double xc, double yc, double xs, double ys, double xe,
                                                double ye) override
    {
        if (Enter("IKRSketchFigures.AddCircularArcByCenterStartEnd",
                  {ArgD(xc), ArgD(yc), ArgD(xs), ArgD(ys), ArgD(xe), ArgD(ye)}))
            return nullptr;
        // The radius is the centre-to-start distance; the end point is stored as given and is not
        // moved onto that circle.
        const double radius = std::hypot(xs - xc, ys - yc);
        Push({.Kind = sfArc, .X1 = xs, .Y1 = ys, .X2 = xe, .Y2 = ye, .XC = xc, .YC = yc, .Radius = radius});
        return std::make_shared<TFigureHandle>();
    }
    IDispatchPtr AddCircle(double xc, double yc, const OleVariant& radius) override
    {
        if (Enter("IKRSketchFigures.AddCircle", {ArgD(xc), ArgD(yc), ArgV(radius)})) return nullptr;
        TSketchFigure f{.Kind = sfCircle, .XC = xc, .YC = yc};
        try {
            // A radius variant that does not convert becomes a host error prefixed "AddCircle: ",
            // and nothing is added.
            f.Radius = radius.AsDouble();
        } catch (const sys::Exception& e) {
            RaiseHostError("AddCircle: " + e.Message());
        }
        Push(f);
        return std::make_shared<TFigureHandle>();
    }
    IDispatchPtr AddRectangle(double x1, double y1, double x2, double y2) override
    {
        if (Enter("IKRSketchFigures.AddRectangle", {ArgD(x1), ArgD(y1), ArgD(x2), ArgD(y2)})) return nullptr;
        // The four lines chain end to start, from (x1, y1) along y1, up x2, back along y2 and down
        // x1, and the call returns one handle for all four.
        Line(x1, y1, x2, y1);
        Line(x2, y1, x2, y2);
        Line(x2, y2, x1, y2);
        Line(x1, y2, x1, y1);
        return std::make_shared<TFigureHandle>();
    }
    int Get_Count() override
    {
        if (Enter("IKRSketchFigures.Get_Count", {})) return 0;
        return static_cast<int>(Sketch().Figures.size());
    }

private:
    // Indexing afresh keeps no reference across a reallocation of the Sketches vector.
    TSketchModel& Sketch() { return Doc->Doc.Part.Sketches[sketch_]; }
    // True when the call is to return null.
    bool Enter(const char* name, std::initializer_list<TCallArg> args)
    {
        const int inst = Check();
        const TFault* f = EnterCall(name, Sketch().Name, inst, args);
        // Only fkReturnNull changes behaviour here; other fault kinds let the call go on.
        return f && f->Kind == fkReturnNull;
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        Push({.Kind = sfLine, .X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2});
    }
    void Push(const TSketchFigure& f)
    {
        Sketch().Figures.push_back(f);
        // Every added figure clears Analysed and marks the document modified.
        Sketch().Analysed = false;
        Doc->Modified = true;
    }
    int sketch_;
};

class TCollectorImpl : public IObjectCollector {
public:
    TCollectorImpl(int count, const char* what) : count_(count), what_(what) {}
    int Get_Count() override
    {
        // The journal gets what_ as the object name and instance 0.
        if (auto f = EnterCall("IObjectCollector.Get_Count", what_, 0, {}); f && f->Kind == fkReturnNull) return 0;
        return count_;
    }

private:
    int count_;
    const char* what_;
};

class TAnalysisImpl : public IAnalyzedSketchData {
public:
    // The counts are copied when Analyze runs, so a later analysis of the sketch does not change
    // this object.
    TAnalysisImpl(const TAnalysisCounts& counts, std::string sketch) : c_(counts), sketch_(std::move(sketch)) {}
    std::shared_ptr<IObjectCollector> Get_DisjointEnds() override
    {
        return Get("IAnalyzedSketchData.Get_DisjointEnds", c_.DisjointEnds, "DisjointEnds");
    }
    std::shared_ptr<IObjectCollector> Get_OpenLoops() override
    {
        return Get("IAnalyzedSketchData.Get_OpenLoops", c_.OpenLoops, "OpenLoops");
    }
    std::shared_ptr<IObjectCollector> Get_Intersections() override
    {
        return Get("IAnalyzedSketchData.Get_Intersections", c_.Intersections, "Intersections");
    }
    std::shared_ptr<IObjectCollector> Get_OverLaps() override
    {
        return Get("IAnalyzedSketchData.Get_OverLaps", c_.Overlaps, "OverLaps");
    }
    std::shared_ptr<IObjectCollector> Get_DegenerateFigures() override
    {
        return Get("IAnalyzedSketchData.Get_DegenerateFigures", c_.DegenerateFigures, "DegenerateFigures");
    }

private:
    std::shared_ptr<IObjectCollector> Get(const char* name, int count, const char* what)
    {
        // The collector reports only a count and holds no figures.
        if (auto f = EnterCall(name, sketch_, 0, {}); f && f->Kind == fkReturnNull) return nullptr;
        return std::make_shared<TCollectorImpl>(count, what);
    }
    TAnalysisCounts c_;
    std::string sketch_;
};

class TSketchesImpl : public IKRSketches, public TDocObject {
public:
    using TDocObject::TDocObject;
    std::shared_ptr<IKRSketch> AddSketch(const IDispatchPtr& reserved, const IDispatchPtr& support,
                                         const std::string& name) override
    {
        const int inst = Check();
        // Both fkReturnNull and fkWrongInterface return null before the document is touched.
        if (auto f = EnterCall("IKRSketches.AddSketch", name, inst, {ArgO(reserved), ArgO(support), ArgS(name)});
            f && (f->Kind == fkReturnNull || f->Kind == fkWrongInterface))
            return nullptr;
        TSketchModel sketch;
        sketch.Name = name;
        // The support must be a plane or face of this same document. Its frame is copied at
        // creation, so the sketch does not follow later changes to the support.
        if (auto plane = std::dynamic_pointer_cast<TPlaneImpl>(support)) {
            if (plane->Doc != Doc) RaiseHostError("AddSketch: the plane belongs to another document");
            plane->Check();
            sketch.SupportKind = spPlane;
            sketch.SupportPlane = plane->Index;
            sketch.Frame = Doc->Doc.Part.Planes[plane->Index].Frame;
        } else if (auto face = std::dynamic_pointer_cast<TFaceImpl>(support)) {
            if (face->Doc != Doc) RaiseHostError("AddSketch: the face belongs to another document");
            face->Check();
            sketch.SupportKind = spFace;
            sketch.SupportBody = face->Body;
            sketch.SupportFace = face->Index;
            sketch.Frame = face->Model().Frame;
        } else {
            RaiseHostError("AddSketch: the support is not a design plane or a face");
        }
        auto& sketches = Doc->Doc.Part.Sketches;
        sketches.push_back(std::move(sketch));
        Doc->Modified = true;
        // The new sketch is the last in the vector, so its index is size() - 1.
        return std::make_shared<TSketchImpl>(Doc, static_cast<int>(sketches.size()) - 1);
    }
    int Get_Count() override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSketches.Get_Count", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull)
            return 0;
        return static_cast<int>(Doc->Doc.Part.Sketches.size());
    }
    std::shared_ptr<IKRSketch> Get_Item(int index) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSketches.Get_Item", Doc->Doc.Name, inst, {ArgI(index)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        // Only the range check matters here; the index is then used as given.
        CheckedIndex(index, Doc->Doc.Part.Sketches.size(), "Sketches");
        return std::make_shared<TSketchImpl>(Doc, index);
    }
};

// ---- surfaces, faces and bodies ----

class TSurfaceImpl : public IKRSurface, public TDocObject {
public:
    TSurfaceImpl(TDocPtr doc, const TFaceModel& face) : TDocObject(std::move(doc)), face_(face) {}
    std::shared_ptr<IKRPoint> PointAtParam(double u, double v) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSurface.PointAtParam", Doc->Doc.Name, inst, {ArgD(u), ArgD(v)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        // u and v are journalled but not used: the face's stored point is returned for any
        // parameters.
        return std::make_shared<TPointImpl>(face_.Point);
    }
    std::shared_ptr<IKRVector> NormalAtPoint(const std::shared_ptr<IKRPoint>& point) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSurface.NormalAtPoint", Doc->Doc.Name, inst, {ArgO(point)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        if (!point) RaiseHostError("NormalAtPoint: no point");
        // A plane returns the same normal at any point.
        if (face_.Surface == suPlane) return std::make_shared<TVectorImpl>(face_.Normal);
        // cylinder: radial from the axis through Frame.Origin along Normal
        const TPoint3 p{point->Get_X(), point->Get_Y(), point->Get_Z()};
        const TPoint3 d{p.X - face_.Frame.Origin.X, p.Y - face_.Frame.Origin.Y, p.Z - face_.Frame.Origin.Z};
        // The part of d along the axis is removed, leaving the radial direction. Example: axis z
        // through the origin and p = (3, 4, 7) give (3, 4, 0) and the unit (0.6, 0.8, 0); a point
        // on the axis gives a zero vector, which Unit leaves as zero.
        const TPoint3 radial = Add(d, Scale(face_.Normal, -Dot(d, face_.Normal)));
        return std::make_shared<TVectorImpl>(Unit(radial));
    }

private:
    // This is a copy of the face model taken when the surface is made.
    TFaceModel face_;
};

class TFacesImpl : public IKRFaces, public TDocObject {
public:
    TFacesImpl(TDocPtr doc, int body) : TDocObject(std::move(doc)), body_(body) {}
    int Get_Count() override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRFaces.Get_Count", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull) return 0;
        // This is TFaceList's face count, which counts every face in a merged run.
        return static_cast<int>(Doc->Doc.Part.Bodies[body_].Faces.size());
    }
    IDispatchPtr Get_Item(int index) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRFaces.Get_Item", Doc->Doc.Name, inst, {ArgI(index)})) {
            if (f->Kind == fkReturnNull) return nullptr;
            if (f->Kind == fkWrongInterface) return MakePlainObject();
        }
        CheckedIndex(index, Doc->Doc.Part.Bodies[body_].Faces.size(), "Faces");
        return std::make_shared<TFaceImpl>(Doc, body_, index);
    }

private:
    int body_;
};

class TBodyImpl : public IKRBody, public TDocObject {
public:
    TBodyImpl(TDocPtr doc, int index) : TDocObject(std::move(doc)), index_(index) {}
    std::shared_ptr<IKRFaces> Get_Faces() override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRBody.Get_Faces", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull)
            return nullptr;
        return std::make_shared<TFacesImpl>(Doc, index_);
    }

private:
    int index_;
};

class TBodiesImpl : public IKRBodies, public TDocObject {
public:
    using TDocObject::TDocObject;
    int Get_Count() override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRBodies.Get_Count", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull) return 0;
        return static_cast<int>(Doc->Doc.Part.Bodies.size());
    }
    std::shared_ptr<IKRBody> Get_Item(int index) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRBodies.Get_Item", Doc->Doc.Name, inst, {ArgI(index)}); f && f->Kind == fkReturnNull)
            return nullptr;
        CheckedIndex(index, Doc->Doc.Part.Bodies.size(), "Bodies");
        return std::make_shared<TBodyImpl>(Doc, index);
    }
};

// ---- features ----

struct TExtrudeArgs {
    // These are the values recorded in TFeatureModel; the four object arguments travel apart from
    // them only to be journalled.
    std::shared_ptr<IKRSketch> Sketch;
    OleVariant Depth;
    int EndCondition;
    double Arg6;
    int Direction;
    bool Reverse;
    OleVariant Arg11;
    bool Arg12;
    std::string Name, Arg14, Arg15;
};

// The world box of a prism: the box of its loops at both ends. A world
// coordinate of a corner is the frame's origin plus the term of x plus the
// term of y (TSketchFrame::ToWorld) plus the shift along the direction, added
// in that order. Per loop and axis the eight corners are compared pairwise,
// and the boxes of the loops one after another, the earlier of equal values
// kept: the same numbers as taking every corner in turn, without a chain of
// dependent comparisons through all of them. `bounds` holds the box of each
// loop.
void PrismBounds(TPrismModel& prism, const TSketchModel& sketch, const std::vector<TLoopBounds>& bounds)
{
    const TSketchFrame& fr = sketch.Frame;
    const double origin[3] = {fr.Origin.X, fr.Origin.Y, fr.Origin.Z};
    const double xAxis[3] = {fr.XAxis.X, fr.XAxis.Y, fr.XAxis.Z};
    const double yAxis[3] = {fr.YAxis.X, fr.YAxis.Y, fr.YAxis.Z};
    const double shift[3] = {prism.Direction.X, prism.Direction.Y, prism.Direction.Z};
    // On equal values both helpers return their first argument, so the earlier value is kept, for
    // example the first of -0.0 and 0.0.
    auto less = [](double a, double b) { return b < a ? b : a; };
    auto more = [](double a, double b) { return a < b ? b : a; };
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true;
    for (const TLoopBounds& b : bounds) {
        const double x0 = b.MinX, y0 = b.MinY, x1 = b.MaxX, y1 = b.MaxY;
        for (int a = 0; a < 3; ++a) {
            // corners in the order x, then y, then the sweep distance
            double v[8];
            int k = 0;
            for (double x : {x0, x1}) {
                const double sx = origin[a] + x * xAxis[a];
                for (double y : {y0, y1}) {
                    const double sxy = sx + y * yAxis[a];
                    // Each (x, y) corner gives two values, at Start and at End. Example: origin 0,
                    // x term 1 per unit, box x 0..2, y term 0 and no shift give v = 0, 0, 0, 0, 2,
                    // 2, 2, 2.
                    v[k++] = sxy + shift[a] * prism.Start;
                    v[k++] = sxy + shift[a] * prism.End;
                }
            }
            // The minimum and maximum of the eight values are taken as a balanced tree of pairs.
            const double mn = less(less(less(v[0], v[1]), less(v[2], v[3])), less(less(v[4], v[5]), less(v[6], v[7])));
            const double mx = more(more(more(v[0], v[1]), more(v[2], v[3])), more(more(v[4], v[5]), more(v[6], v[7])));
            lo[a] = first ? mn : less(lo[a], mn);
            hi[a] = first ? mx : more(hi[a], mx);
        }
        first = false;
    }
    // With no loops the world box keeps its earlier value, the zero default for a new prism.
    if (first) return;
    prism.WorldMin = {lo[0], lo[1], lo[2]};
    prism.WorldMax = {hi[0], hi[1], hi[2]};
}

// The caps of every outer loop of a solid prism, those facing along the
// sketch normal first: one at the far end, and with `nearCap` one at the start.
void AddCaps(TBodyModel& body, int prismIndex, const TSketchModel& sketch, bool nearCap)
{
    const TPrismModel& prism = body.Prisms[prismIndex];
    const TSketchFrame& fr = sketch.Frame;
    // alongNormal is true when the sweep has a positive component along the sketch normal.
    const bool alongNormal = Dot(prism.Direction, fr.Normal) > 0;
    struct TCap {
        double T;
        bool FacesNormal;
    };
    std::vector<TCap> caps;
    // The far cap at End faces along the sweep; the optional near cap at Start faces the other
    // way.
    caps.push_back({prism.End, alongNormal});
    if (nearCap) caps.push_back({prism.Start, !alongNormal});
    // stable_sort puts the normal-facing cap first. Example: a reversed sweep with nearCap puts
    // the near cap first, since it alone faces along the normal.
    std::stable_sort(caps.begin(), caps.end(),
                     [](const TCap& a, const TCap& b) { return a.FacesNormal > b.FacesNormal; });
    for (const TCap& cap : caps)
        for (int l = 0; l < static_cast<int>(prism.Loops.size()); ++l) {
            // Only outer loops get caps; the loops that are not outer give only walls.
            if (!prism.Loops[l].Outer) continue;
            TFaceModel face;
            face.Kind = fcCap;
            face.Feature = prism.Feature;
            face.Prism = prismIndex;
            face.Loop = l;
            face.Surface = suPlane;
            double px, py;
            PointInsideLoop(sketch.Figures, prism.Loops[l], px, py);
            const TPoint3 shift = Scale(prism.Direction, cap.T);
            face.Point = Add(fr.ToWorld(px, py), shift);
            face.Normal = fr.Normal;
            // A cap facing against the normal negates XAxis and Normal but keeps YAxis, so Normal
            // still equals XAxis x YAxis.
            face.SenseReversed = !cap.FacesNormal;
            face.Frame.Origin = Add(fr.Origin, shift);
            if (cap.FacesNormal) {
                face.Frame.XAxis = fr.XAxis;
                face.Frame.Normal = fr.Normal;
            } else {
                face.Frame.XAxis = Scale(fr.XAxis, -1);
                face.Frame.Normal = Scale(fr.Normal, -1);
            }
            face.Frame.YAxis = fr.YAxis;
            AddStoredFace(body, face);
        }
}

// The side faces of a prism: one per figure of every loop, each following
// from its figure.
void AddWalls(TBodyModel& body, int prismIndex)
{
    // Walls go out loop by loop in figure order, so consecutive calls can merge into TFaceList
    // runs.
    const TPrismModel& prism = body.Prisms[prismIndex];
    for (int l = 0; l < static_cast<int>(prism.Loops.size()); ++l)
        for (int index : prism.Loops[l].Figures) AddSweptWall(body, prism.Feature, prismIndex, l, index);
}

// Adds the prism of `loops` (the box of each in `bounds`) to `body` and
// appends its faces.
void BuildPrism(TPartModel& part, int bodyIndex, int featureIndex, int sketchIndex, std::vector<TLoopModel> loops,
                const std::vector<TLoopBounds>& bounds, TPrismKind kind, const TPoint3& direction, double start,
                double end, bool nearCap)
{
    const TSketchModel& sketch = part.Sketches[sketchIndex];
    TBodyModel& body = part.Bodies[bodyIndex];
    TPrismModel prism{.Feature = featureIndex,
                      .Sketch = sketchIndex,
                      .Kind = kind,
                      .Direction = direction,
                      .Start = start,
                      .End = end,
                      .Loops = std::move(loops)};
    // The world box is computed before the prism is moved into the body.
    PrismBounds(prism, sketch, bounds);
    const int prismIndex = static_cast<int>(body.Prisms.size());
    body.Prisms.push_back(std::move(prism));
    // Opening prisms add only walls; caps belong to solid prisms.
    if (kind == pkSolid) AddCaps(body, prismIndex, sketch, nearCap);
    AddWalls(body, prismIndex);
}

class TFeaturesImpl : public IKRPartFeatures, public TDocObject {
public:
    using TDocObject::TDocObject;
    std::shared_ptr<IKRExtrusionFeature>
    AddExtrudedBoss(const std::shared_ptr<IKRSketch>& sketch, const OleVariant& depth, int endCondition,
                    const IDispatchPtr& arg4, const IDispatchPtr& arg5, double arg6, int direction,
                    const IDispatchPtr& arg8, const IDispatchPtr& arg9, bool reverse, const OleVariant& arg11,
                    bool arg12, const std::string& name, const std::string& arg14, const std::string& arg15) override
    {
        // arg4, arg5, arg8 and arg9 are passed only to be journalled.
        return Extrude(feBoss, "IKRPartFeatures.AddExtrudedBoss",
                       {sketch, depth, endCondition, arg6, direction, reverse, arg11, arg12, name, arg14, arg15},
                       {arg4, arg5, arg8, arg9});
    }
    std::shared_ptr<IKRExtrusionFeature>
    AddExtrudedCutout(const std::shared_ptr<IKRSketch>& sketch, const OleVariant& depth, int endCondition,
                      const IDispatchPtr& arg4, const IDispatchPtr& arg5, double arg6, int direction,
                      const IDispatchPtr& arg8, const IDispatchPtr& arg9, bool reverse, const OleVariant& arg11,
                      bool arg12, const std::string& name, const std::string& arg14, const std::string& arg15) override
    {
        return Extrude(feCut, "IKRPartFeatures.AddExtrudedCutout",
                       {sketch, depth, endCondition, arg6, direction, reverse, arg11, arg12, name, arg14, arg15},
                       {arg4, arg5, arg8, arg9});
    }
    int Get_Count() override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRPartFeatures.Get_Count", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull)
            return 0;
        return static_cast<int>(Doc->Doc.Part.Features.size());
    }
    std::shared_ptr<IKRPartFeature> Get_Item(int index) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRPartFeatures.Get_Item", Doc->Doc.Name, inst, {ArgI(index)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        CheckedIndex(index, Doc->Doc.Part.Features.size(), "Features");
        return std::make_shared<TFeatureImpl>(Doc, index);
    }

private:
    std::shared_ptr<IKRExtrusionFeature> Extrude(TFeatureKind kind, const char* call, const TExtrudeArgs& a,
                                                 const std::array<IDispatchPtr, 4>& nulls)
    {
        const int inst = Check();
        const TFault* fault =
            EnterCall(call, a.Name, inst,
                      {ArgO(a.Sketch), ArgV(a.Depth), ArgI(a.EndCondition), ArgO(nulls[0]), ArgO(nulls[1]),
                       ArgD(a.Arg6), ArgI(a.Direction), ArgO(nulls[2]), ArgO(nulls[3]), ArgB(a.Reverse), ArgV(a.Arg11),
                       ArgB(a.Arg12), ArgS(a.Name), ArgS(a.Arg14), ArgS(a.Arg15)});
        // These faults return null before any argument is checked.
        if (fault && (fault->Kind == fkReturnNull || fault->Kind == fkWrongInterface)) return nullptr;
        const char* what = kind == feBoss ? "Extrusion" : "Cut";
        auto sketchImpl = std::dynamic_pointer_cast<TSketchImpl>(a.Sketch);
        if (!sketchImpl) RaiseHostError(std::string(what) + " '" + a.Name + "': no sketch");
        if (sketchImpl->Doc != Doc)
            RaiseHostError(std::string(what) + " '" + a.Name + "': the sketch belongs to another document");
        // Only KR_ALONG_NORMAL is accepted.
        if (a.Direction != KR_ALONG_NORMAL)
            RaiseHostError(std::string(what) + " '" + a.Name + "': the direction is not supported");
        double depth = 0;
        // Through-all applies only to cuts, so a boss with KR_THROUGH_ALL fails the end-condition
        // check below.
        const bool throughAll = kind == feCut && a.EndCondition == KR_THROUGH_ALL;
        if (!throughAll) {
            if (a.EndCondition != KR_TO_DEPTH)
                RaiseHostError(std::string(what) + " '" + a.Name + "': the end condition is not supported");
            if (!a.Depth.IsNumber()) RaiseHostError(std::string(what) + " '" + a.Name + "': the depth is not a number");
            depth = a.Depth.AsDouble();
            // NaN, infinite, zero and negative depths are all rejected.
            if (!std::isfinite(depth) || depth <= 0)
                RaiseHostError(std::string(what) + " '" + a.Name + "': the depth must be greater than zero");
        }
        TPartModel& part = Doc->Doc.Part;
        TFeatureModel feature;
        feature.Kind = kind;
        feature.Name = a.Name;
        feature.Sketch = sketchImpl->Index;
        feature.Depth = a.Depth;
        feature.EndCondition = a.EndCondition;
        feature.Arg6 = a.Arg6;
        feature.Direction = a.Direction;
        feature.Reverse = a.Reverse;
        feature.Arg11 = a.Arg11;
        feature.Arg12 = a.Arg12;
        feature.Arg14 = a.Arg14;
        feature.Arg15 = a.Arg15;
        // The feature gets this index when it is pushed at the end, which happens on both success
        // and feature error.
        const int featureIndex = static_cast<int>(part.Features.size());
        const TSketchModel& sketch = part.Sketches[feature.Sketch];
        TWork<TLoopBounds> bounds;
        std::vector<TLoopModel> loops = ClosedLoops(sketch.Figures, SketchTolerance(sketch), &bounds);
        const bool anyOuter = std::any_of(loops.begin(), loops.end(), [](const TLoopModel& l) { return l.Outer; });
        const bool anyArea = std::any_of(loops.begin(), loops.end(), [&](const TLoopModel& l) {
            return l.Outer && LoopEnclosesArea(sketch.Figures, l, SketchTolerance(sketch));
        });
        // The target is the supporting face's body, or body 0 for a plane-based sketch.
        int body = sketch.SupportKind == spFace ? sketch.SupportBody : 0;
        // The first matching case sets the error text: an injected feature error, then no closed
        // loop, no area, and finally no body to cut.
        if (fault && fault->Kind == fkFeatureError) {
            feature.HasError = true;
            feature.ErrorText = fault->Message;
        } else if (!anyOuter) {
            feature.HasError = true;
            feature.ErrorText = "The sketch has no closed loop";
        } else if (!anyArea) {
            feature.HasError = true;
            feature.ErrorText = "The sketch encloses no area";
        } else if (kind == feCut && body >= static_cast<int>(part.Bodies.size())) {
            feature.HasError = true;
            feature.ErrorText = "There is no material to cut";
        }
        if (!feature.HasError) {
            // The sweep follows the sketch normal, or its negation when Reverse is set.
            const TPoint3 dir = Scale(sketch.Frame.Normal, a.Reverse ? -1.0 : 1.0);
            if (kind == feBoss) {
                // A boss makes body 0 when the part has none yet.
                if (part.Bodies.empty()) {
                    part.Bodies.emplace_back();
                    body = 0;
                }
                // A sketch supported on a face gets no start cap.
                BuildPrism(part, body, featureIndex, feature.Sketch, std::move(loops), bounds, pkSolid, dir, 0, depth,
                           sketch.SupportKind != spFace);
            } else {
                double start = 0, end = depth;
                if (throughAll) {
                    // through all material of the body along the direction
                    start = std::numeric_limits<double>::max();
                    end = -start;
                    for (const auto& prism : part.Bodies[body].Prisms)
                        for (double x : {prism.WorldMin.X, prism.WorldMax.X})
                            for (double y : {prism.WorldMin.Y, prism.WorldMax.Y})
                                for (double z : {prism.WorldMin.Z, prism.WorldMax.Z}) {
                                    const TPoint3 d{x - sketch.Frame.Origin.X, y - sketch.Frame.Origin.Y,
                                                    z - sketch.Frame.Origin.Z};
                                    const double t = Dot(d, dir);
                                    start = std::min(start, t);
                                    end = std::max(end, t);
                                }
                    // With no prisms, start keeps the largest double and end its negation, so both
                    // are set to 0.
                    if (start > end) start = end = 0;
                }
                BuildPrism(part, body, featureIndex, feature.Sketch, std::move(loops), bounds, pkOpening, dir, start,
                           end, false);
            }
            // Body is set only on success; a feature with an error keeps -1.
            feature.Body = body;
        }
        // The feature is recorded and returned even when it has an error.
        part.Features.push_back(std::move(feature));
        Doc->Modified = true;
        return std::make_shared<TFeatureImpl>(Doc, featureIndex);
    }
};

}  // namespace

// ---- exported pieces ----

namespace {
// A coordinate of a vector or point, its read journalled as the call `name`.
double Journalled(const char* name, double value)
{
    // The fault is ignored, so the value is always returned; the call is journalled with an empty
    // name and instance 0.
    EnterCall(name, "", 0, {});
    return value;
}
}  // namespace

double TVectorImpl::Get_X() { return Journalled("IKRVector.Get_X", V.X); }
double TVectorImpl::Get_Y() { return Journalled("IKRVector.Get_Y", V.Y); }
double TVectorImpl::Get_Z() { return Journalled("IKRVector.Get_Z", V.Z); }
double TPointImpl::Get_X() { return Journalled("IKRPoint.Get_X", P.X); }
double TPointImpl::Get_Y() { return Journalled("IKRPoint.Get_Y", P.Y); }
double TPointImpl::Get_Z() { return Journalled("IKRPoint.Get_Z", P.Z); }

std::string TPlaneImpl::Get_Name()
{
    const int inst = Check();
    // Any fault is ignored; only the journal entry is made.
    EnterCall("IKRDesignPlane.Get_Name", Doc->Doc.Name, inst, {});
    return Doc->Doc.Part.Planes[Index].Name;
}

std::shared_ptr<IKRVector> TPlaneImpl::Get_Normal()
{
    const int inst = Check();
    if (auto f = EnterCall("IKRDesignPlane.Get_Normal", Doc->Doc.Part.Planes[Index].Name, inst, {});
        f && f->Kind == fkReturnNull)
        return nullptr;
    return std::make_shared<TVectorImpl>(Doc->Doc.Part.Planes[Index].Frame.Normal);
}

void TSketchImpl::BeginChange()
{
    const int inst = Check();
    if (auto f = EnterCall("IKRSketch.BeginChange", Model().Name, inst, {}); f && f->Kind == fkReturnNull) return;
    // ChangeDepth counts open brackets; a return-null fault leaves it unchanged.
    ++Model().ChangeDepth;
}

void TSketchImpl::EndChange()
{
    const int inst = Check();
    if (auto f = EnterCall("IKRSketch.EndChange", Model().Name, inst, {}); f && f->Kind == fkReturnNull) return;
    // An EndChange with no open bracket raises a host error, so the depth never goes negative.
    if (Model().ChangeDepth == 0) RaiseHostError("EndChange without BeginChange on sketch '" + Model().Name + "'");
    --Model().ChangeDepth;
}

std::string TSketchImpl::Get_Name()
{
    const int inst = Check();
    EnterCall("IKRSketch.Get_Name", Model().Name, inst, {});
    return Model().Name;
}

std::shared_ptr<IKRSketchFigures> TSketchImpl::Get_Figures()
{
    const int inst = Check();
    if (auto f = EnterCall("IKRSketch.Get_Figures", Model().Name, inst, {}); f && f->Kind == fkReturnNull)
        return nullptr;
    return std::make_shared<TFiguresImpl>(Doc, Index);
}

std::shared_ptr<IAnalyzedSketchData> TSketchImpl::Analyze(bool disjointEnds, bool openLoops, bool overlaps,
                                                          bool selfIntersections, bool degenerate, bool heal,
                                                          double tolerance)
{
    const int inst = Check();
    if (auto f = EnterCall("IKRSketch.Analyze", Model().Name, inst,
                           {ArgB(disjointEnds), ArgB(openLoops), ArgB(overlaps), ArgB(selfIntersections),
                            ArgB(degenerate), ArgB(heal), ArgD(tolerance)});
        f && f->Kind == fkReturnNull)
        return nullptr;
    // The tolerance is checked after the call is journalled, and NaN or negative values raise.
    if (!std::isfinite(tolerance) || tolerance < 0) RaiseHostError("Analyze: the tolerance must not be negative");
    TAnalysisRequest request{.DisjointEnds = disjointEnds,
                             .OpenLoops = openLoops,
                             .Overlaps = overlaps,
                             .Intersections = selfIntersections,
                             .Degenerate = degenerate,
                             .Heal = heal,
                             .Tolerance = tolerance};
    TSketchModel& sketch = Model();
    sketch.Analysis = AnalyseSketchFigures(sketch.Figures, request);
    sketch.Analysed = true;
    sketch.AnalysisTolerance = tolerance;
    // Healed stays true once any analysis has healed, and only a healing analysis marks the
    // document modified.
    sketch.Healed = sketch.Healed || heal;
    if (heal) Doc->Modified = true;
    return std::make_shared<TAnalysisImpl>(sketch.Analysis, sketch.Name);
}

bool TSketchImpl::Get_IsClosed()
{
    const int inst = Check();
    if (auto f = EnterCall("IKRSketch.Get_IsClosed", Model().Name, inst, {}); f && f->Kind == fkReturnNull)
        return false;
    // This is worked out from the figures on each call, using SketchTolerance, and does not read
    // the stored Analysis.
    return SketchFiguresClosed(Model().Figures, SketchTolerance(Model()));
}

std::string TFeatureImpl::Get_Name()
{
    const int inst = Check();
    const auto& feature = Doc->Doc.Part.Features[Index];
    EnterCall("IKRPartFeature.Get_Name", feature.Name, inst, {});
    return feature.Name;
}

bool TFeatureImpl::Get_HasError()
{
    const int inst = Check();
    const auto& feature = Doc->Doc.Part.Features[Index];
    if (auto f = EnterCall("IKRPartFeature.Get_HasError", feature.Name, inst, {}); f && f->Kind == fkReturnNull)
        return false;
    return feature.HasError;
}

std::shared_ptr<IKRSurface> TFaceImpl::Get_Geometry()
{
    const int inst = Check();
    if (auto f = EnterCall("IKRFace.Get_Geometry", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull)
        return nullptr;
    // The surface gets a copy of the face model as it is at this call.
    return std::make_shared<TSurfaceImpl>(Doc, Model());
}

bool TFaceImpl::Get_IsSenseReversed()
{
    const int inst = Check();
    EnterCall("IKRFace.Get_IsSenseReversed", Doc->Doc.Name, inst, {});
    return Model().SenseReversed;
}

std::shared_ptr<IKRDesignPlanes> MakePlanes(const TDocPtr& doc) { return std::make_shared<TPlanesImpl>(doc); }
std::shared_ptr<IKRSketches> MakeSketches(const TDocPtr& doc) { return std::make_shared<TSketchesImpl>(doc); }
std::shared_ptr<IKRPartFeatures> MakeFeatures(const TDocPtr& doc) { return std::make_shared<TFeaturesImpl>(doc); }
std::shared_ptr<IKRBodies> MakeBodies(const TDocPtr& doc) { return std::make_shared<TBodiesImpl>(doc); }

TFaceModel SideFaceModel(const TSketchFrame& fr, const TSketchFigure& f, const TPoint3& direction, double start,
                         double end)
{
    TFaceModel face;
    face.Kind = fcSide;
    // The face's point lies halfway along the sweep, at the mean of Start and End.
    const double mid = (start + end) / 2;
    const TPoint3 shift = Scale(direction, mid);
    if (f.Kind == sfLine) {
        face.Surface = suPlane;
        face.Point = Add(fr.ToWorld((f.X1 + f.X2) / 2, (f.Y1 + f.Y2) / 2), shift);
        const TPoint3 along = Unit(Add(fr.ToWorld(f.X2, f.Y2), Scale(fr.ToWorld(f.X1, f.Y1), -1)));
        // Example: a line from (0, 0) to (1, 0) in the XY frame swept along +z has along (1, 0, 0)
        // and normal (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
        face.Normal = Unit(Cross(along, direction));
        face.Frame.Origin = face.Point;
        face.Frame.XAxis = along;
        face.Frame.YAxis = direction;
        face.Frame.Normal = face.Normal;
    } else {
        face.Surface = suCylinder;
        face.Radius = f.Radius;
        // A circle uses angle 0, so its point is at (XC + Radius, YC) before the shift.
        double a = 0;
        if (f.Kind == sfArc) {
            const double a1 = std::atan2(f.Y1 - f.YC, f.X1 - f.XC);
            double sweep = std::atan2(f.Y2 - f.YC, f.X2 - f.XC) - a1;
            while (sweep <= 0) sweep += 2 * std::numbers::pi;
            a = a1 + sweep / 2;
        }
        face.Point = Add(fr.ToWorld(f.XC + f.Radius * std::cos(a), f.YC + f.Radius * std::sin(a)), shift);
        face.Normal = direction;
        // The axis goes through the centre at the start distance along the sweep; NormalAtPoint
        // measures from this origin along Normal.
        face.Frame.Origin = Add(fr.ToWorld(f.XC, f.YC), Scale(direction, start));
        face.Frame.XAxis = fr.XAxis;
        face.Frame.YAxis = fr.YAxis;
        face.Frame.Normal = direction;
    }
    return face;
}

}  // namespace TorvaneX
