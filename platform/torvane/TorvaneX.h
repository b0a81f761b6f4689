#pragma once
// The automation interface of the mechanical CAD host "Torvane", implemented
// in-process by this library. Host objects are shared pointers to these
// interfaces; a null pointer means that the host did not do it. An interface
// query is a std::dynamic_pointer_cast (a part document is also an
// IKRDesignSession and an IKRSession, an extrusion feature also an
// IKRPartFeature). Every failing call raises com::EOleException with the
// host's message; calls through an object whose document was closed or whose
// instance was terminated raise as well. Lengths are cm, angles radians,
// colours 0x00BBGGRR (-1: no colour), indexes from 0.

#include <memory>
#include <string>

#include "ComObj.h"
#include "Variants.h"

namespace TorvaneX {

using com::OleVariant;

// KRPartFeatureEndCondition
enum KRPartFeatureEndCondition : int { KR_TO_DEPTH = 0, KR_THROUGH_ALL = 4 };
// KRDirectionType
enum KRDirectionType : int { KR_ALONG_NORMAL = 0 };
// KRObjectSubType: the session types.
enum KRObjectSubType : int { KR_PART = 1, KR_ASSEMBLY = 2 };

// The generic host object: every host object is one; callers query it for
// the interface they need.
class IDispatch {
public:
    virtual ~IDispatch() = default;
};
using IDispatchPtr = std::shared_ptr<IDispatch>;

class IKRRoot;
class IKRSessions;
class IKRSession;
class IKRDesignSession;
class IKRPartSession;
class IKRAssemblySession;
class IKRDesignPlanes;
class IKRDesignPlane;
class IKRVector;
class IKRPoint;
class IKRSketches;
class IKRSketch;
class IKRSketchFigures;
class IAnalyzedSketchData;
class IObjectCollector;
class IKRPartFeatures;
class IKRPartFeature;
class IKRExtrusionFeature;
class IKRBodies;
class IKRBody;
class IKRFaces;
class IKRFace;
class IKRSurface;
class IKRGeometryFactory;
class IKRTransformation;
class IKROccurrence;
class IKROccurrences;

// The default interface of the connection object.
class ITorvaneHook : public virtual IDispatch {
public:
    // The instance's root, to be queried for IKRRoot.
    virtual IDispatchPtr Get_Root() = 0;
    // Makes the instance ready for document calls; may raise.
    virtual void Initialize(const std::string& server, const std::string& login, const std::string& password, bool flag,
                            int options) = 0;
};

class IKRRoot : public virtual IDispatch {
public:
    // Ends this instance: its open documents are discarded and every object
    // obtained from it raises afterwards.
    virtual void Terminate() = 0;
    // A new open part named `name` (an IKRPartSession, also IKRDesignSession
    // and IKRSession) with the planes XY, XZ and YZ.
    virtual std::shared_ptr<IKRPartSession> CreateEmptyPart(const std::string& name, bool flag) = 0;
    // A new open assembly named `name` with an empty root occurrence.
    virtual std::shared_ptr<IKRAssemblySession> CreateEmptyAssembly(const std::string& name) = 0;
    // The open documents of this instance in opening order.
    virtual std::shared_ptr<IKRSessions> Get_Sessions() = 0;
    virtual std::string Get_version() = 0;
};

class IKRSessions : public virtual IDispatch {
public:
    virtual int Get_Count() = 0;
    // index: a variant holding an integer from 0; the result is queried for
    // IKRSession, IKRPartSession or IKRAssemblySession.
    virtual IDispatchPtr Get_Item(const OleVariant& index) = 0;
};

// A document of either kind.
class IKRSession : public virtual IDispatch {
public:
    // The name without folder and extension: the creation name, or the last
    // save-as name.
    virtual std::string Get_Name() = 0;
    // KR_PART or KR_ASSEMBLY.
    virtual int Get_SessionType() = 0;
    // The file the document is bound to ("" until it is saved).
    virtual std::string Get_FullName() = 0;
    // Writes folder + "/" + name + extension (".KR_PRT" or ".KR_ASM"; a
    // trailing "/" of the folder is accepted), overwriting; the document is
    // then named `name` and bound to that file. Raises when the folder is
    // missing or unwritable.
    virtual void SaveAs(const std::string& folder, std::string_view name) = 0;
    // Stores the document as folder + "/" + current name + extension, and
    // saves the modified documents of the same instance that it references.
    virtual void SaveAll(const std::string& folder) = 0;
    // Closes the document (saving it to its bound file first when `save` is
    // set and it has one); it leaves the sessions of its instance.
    virtual void Close(bool save) = 0;
    virtual std::shared_ptr<IKRGeometryFactory> Get_GeometryFactory() = 0;
};

class IKRDesignSession : public virtual IKRSession {
public:
    virtual std::shared_ptr<IKRDesignPlanes> Get_DesignPlanes() = 0;
    virtual std::shared_ptr<IKRSketches> Get_Sketches() = 0;
    virtual std::shared_ptr<IKRPartFeatures> Get_Features() = 0;
};

class IKRPartSession : public virtual IKRDesignSession {
public:
    // Solid bodies in creation order; the first boss creates body 0.
    virtual std::shared_ptr<IKRBodies> Get_Bodies() = 0;
    virtual void Set_Color(int colour) = 0;
    virtual int Get_Color() = 0;
};

class IKRAssemblySession : public virtual IKRSession {
public:
    virtual std::shared_ptr<IKROccurrence> Get_RootOccurrence() = 0;
};

class IKRDesignPlanes : public virtual IDispatch {
public:
    virtual int Get_Count() = 0;
    // index: a variant holding an integer from 0; the result is an IKRDesignPlane.
    virtual IDispatchPtr Get_Item(const OleVariant& index) = 0;
};

class IKRDesignPlane : public virtual IDispatch {
public:
    virtual std::string Get_Name() = 0;
    // The plane's normal; the XY plane's is exactly (0, 0, 1).
    virtual std::shared_ptr<IKRVector> Get_Normal() = 0;
};

class IKRVector : public virtual IDispatch {
public:
    virtual double Get_X() = 0;
    virtual double Get_Y() = 0;
    virtual double Get_Z() = 0;
};

class IKRPoint : public virtual IDispatch {
public:
    virtual double Get_X() = 0;
    virtual double Get_Y() = 0;
    virtual double Get_Z() = 0;
};

class IKRSketches : public virtual IDispatch {
public:
    // A new empty sketch named `name` on `support` (an IKRDesignPlane or an
    // IKRFace of a body of the same part); `reserved` is ignored. On a cap
    // facing +z the sketch axes are world x and y; on a cap facing -z, x runs
    // along world -x and y along world +y.
    virtual std::shared_ptr<IKRSketch> AddSketch(const IDispatchPtr& reserved, const IDispatchPtr& support,
                                                 const std::string& name) = 0;
    virtual int Get_Count() = 0;
    virtual std::shared_ptr<IKRSketch> Get_Item(int index) = 0;
};

class IKRSketch : public virtual IDispatch {
public:
    // Bracket a batch of figure additions; they may nest.
    virtual void BeginChange() = 0;
    virtual void EndChange() = 0;
    virtual std::string Get_Name() = 0;
    virtual std::shared_ptr<IKRSketchFigures> Get_Figures() = 0;
    // Chains the figure ends within `tolerance` into loops and counts what is
    // asked for. With `heal`, ends within the tolerance are snapped together
    // and degenerate figures are removed first; the degenerate count is then
    // the number removed.
    virtual std::shared_ptr<IAnalyzedSketchData> Analyze(bool disjointEnds, bool openLoops, bool overlaps,
                                                         bool selfIntersections, bool degenerate, bool heal,
                                                         double tolerance) = 0;
    // True when there is at least one figure and every figure lies on a
    // closed loop.
    virtual bool Get_IsClosed() = 0;
};

class IKRSketchFigures : public virtual IDispatch {
public:
    virtual IDispatchPtr AddLine(double x1, double y1, double x2, double y2) = 0;
    // Counter-clockwise from the start to the end about the centre.
    virtual IDispatchPtr AddCircularArcByCenterStartEnd(double xc, double yc, double xs, double ys, double xe,
                                                        double ye) = 0;
    // radius: a variant holding a number.
    virtual IDispatchPtr AddCircle(double xc, double yc, const OleVariant& radius) = 0;
    // An axis-aligned rectangle from opposite corners: four lines.
    virtual IDispatchPtr AddRectangle(double x1, double y1, double x2, double y2) = 0;
    virtual int Get_Count() = 0;
};

class IObjectCollector : public virtual IDispatch {
public:
    virtual int Get_Count() = 0;
};

class IAnalyzedSketchData : public virtual IDispatch {
public:
    virtual std::shared_ptr<IObjectCollector> Get_DisjointEnds() = 0;
    virtual std::shared_ptr<IObjectCollector> Get_OpenLoops() = 0;
    virtual std::shared_ptr<IObjectCollector> Get_Intersections() = 0;
    virtual std::shared_ptr<IObjectCollector> Get_OverLaps() = 0;
    virtual std::shared_ptr<IObjectCollector> Get_DegenerateFigures() = 0;
};

class IKRPartFeatures : public virtual IDispatch {
public:
    // Extrudes the closed loops of `sketch` (outer loops solid, inner loops
    // openings) from its support along the support's outward normal, or
    // against it with `reverse`, by `depth` (KR_TO_DEPTH; a depth of 0 or
    // less raises). A sketch without a closed loop gives a feature whose
    // Get_HasError is true and that adds no material.
    virtual std::shared_ptr<IKRExtrusionFeature>
    AddExtrudedBoss(const std::shared_ptr<IKRSketch>& sketch, const OleVariant& depth, int endCondition,
                    const IDispatchPtr& arg4, const IDispatchPtr& arg5, double arg6, int direction,
                    const IDispatchPtr& arg8, const IDispatchPtr& arg9, bool reverse, const OleVariant& arg11,
                    bool arg12, const std::string& name, const std::string& arg14, const std::string& arg15) = 0;
    // Removes the sketch's loops from the part's bodies; KR_THROUGH_ALL goes
    // through all material.
    virtual std::shared_ptr<IKRExtrusionFeature>
    AddExtrudedCutout(const std::shared_ptr<IKRSketch>& sketch, const OleVariant& depth, int endCondition,
                      const IDispatchPtr& arg4, const IDispatchPtr& arg5, double arg6, int direction,
                      const IDispatchPtr& arg8, const IDispatchPtr& arg9, bool reverse, const OleVariant& arg11,
                      bool arg12, const std::string& name, const std::string& arg14, const std::string& arg15) = 0;
    virtual int Get_Count() = 0;
    virtual std::shared_ptr<IKRPartFeature> Get_Item(int index) = 0;
};

class IKRPartFeature : public virtual IDispatch {
public:
    virtual std::string Get_Name() = 0;
    // The feature exists but failed; it added no material.
    virtual bool Get_HasError() = 0;
};

class IKRExtrusionFeature : public virtual IKRPartFeature {};

class IKRBodies : public virtual IDispatch {
public:
    virtual int Get_Count() = 0;
    virtual std::shared_ptr<IKRBody> Get_Item(int index) = 0;
};

class IKRBody : public virtual IDispatch {
public:
    // The base extrusion's caps come first (the cap facing along the sketch
    // plane's normal, then the other), then its side faces; later features
    // append their faces and never reorder earlier ones.
    virtual std::shared_ptr<IKRFaces> Get_Faces() = 0;
};

class IKRFaces : public virtual IDispatch {
public:
    virtual int Get_Count() = 0;
    // The result is an IKRFace.
    virtual IDispatchPtr Get_Item(int index) = 0;
};

class IKRFace : public virtual IDispatch {
public:
    virtual std::shared_ptr<IKRSurface> Get_Geometry() = 0;
    // True when the outward normal is the surface normal negated.
    virtual bool Get_IsSenseReversed() = 0;
};

class IKRSurface : public virtual IDispatch {
public:
    // For a planar cap, a point inside its profile.
    virtual std::shared_ptr<IKRPoint> PointAtParam(double u, double v) = 0;
    // The unit surface normal at the point (before the face's sense).
    virtual std::shared_ptr<IKRVector> NormalAtPoint(const std::shared_ptr<IKRPoint>& point) = 0;
};

class IKRGeometryFactory : public virtual IDispatch {
public:
    virtual std::shared_ptr<IKRTransformation> CreateTranslationTransformByXYZ(double x, double y, double z) = 0;
    virtual std::shared_ptr<IKRVector> CreateVector(double x, double y, double z) = 0;
    virtual std::shared_ptr<IKRPoint> CreatePoint(double x, double y, double z) = 0;
    // A right-handed rotation by `angle` about the line through `point`
    // along `axis` (which need not be of unit length).
    virtual std::shared_ptr<IKRTransformation> CreateRotationTransform(const std::shared_ptr<IKRVector>& axis,
                                                                       const std::shared_ptr<IKRPoint>& point,
                                                                       double angle) = 0;
};

// A rigid placement (a 4x4 matrix inside the host); opaque to callers.
class IKRTransformation : public virtual IDispatch {};

class IKROccurrence : public virtual IDispatch {
public:
    // The child occurrences.
    virtual std::shared_ptr<IKROccurrences> Get_Occurrences() = 0;
    // placement := transform applied after the current placement (in
    // assembly coordinates). Raises for a null transform.
    virtual void ApplyTransform(const std::shared_ptr<IKRTransformation>& transform) = 0;
    virtual void Set_IsAnchored(bool anchored) = 0;
    virtual bool Get_IsAnchored() = 0;
    // 0x00BBGGRR, or -1 for the default colour.
    virtual void Set_Color(int colour) = 0;
    virtual int Get_Color() = 0;
    // The referenced file as given ("" for the root occurrence).
    virtual std::string Get_FileName() = 0;
};

class IKROccurrences : public virtual IDispatch {
public:
    // A new child referencing the part or assembly file `file` (a variant
    // holding its path) at `placement`. Raises for an empty or missing file,
    // a damaged host document or a null placement.
    virtual std::shared_ptr<IKROccurrence> Add(const OleVariant& file,
                                               const std::shared_ptr<IKRTransformation>& placement) = 0;
    virtual int Get_Count() = 0;
    virtual std::shared_ptr<IKROccurrence> Get_Item(int index) = 0;
};

// How TTorvaneHook::Connect reaches a host instance.
enum TConnectKind { ckRunningOrNew, ckNewInstance, ckRunningInstance, ckRemote, ckAttachToInterface };

// The connection object (coclass TorvaneHook).
class TTorvaneHook {
public:
    TTorvaneHook() = default;
    ~TTorvaneHook();
    TTorvaneHook(const TTorvaneHook&) = delete;
    TTorvaneHook& operator=(const TTorvaneHook&) = delete;

    // ckRunningOrNew: the running main instance, started when none runs.
    // ckNewInstance: a fresh private instance per Connect.
    // ckRunningInstance: the main instance only; raises when none runs.
    TConnectKind ConnectKind = ckRunningOrNew;

    // Creates or finds the server object; raises com::EOleException on failure
    // (COM not initialised on this thread, a refused connection, a kind that
    // is not supported). Does nothing when already connected.
    void Connect();
    // Releases the server object; harmless when not connected.
    void Disconnect();
    bool Connected() const { return static_cast<bool>(server_); }
    // The server's ITorvaneHook; null before Connect.
    std::shared_ptr<ITorvaneHook> DefaultInterface();

private:
    std::shared_ptr<ITorvaneHook> server_;
};

}  // namespace TorvaneX
