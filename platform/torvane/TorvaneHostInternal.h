#pragma once
// Internal state of the in-process host shared by its source files.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "TorvaneModel.h"
#include "TorvaneServer.h"
#include "TorvaneX.h"

namespace TorvaneX {

struct TInstanceState;

struct TDocState {
    std::weak_ptr<TInstanceState> Instance;
    int InstanceId = 0;
    TTorvaneDocument Doc;
    std::string Path;  // bound file ("" until saved)
    bool Modified = true;
    bool Open = true;
};
using TDocPtr = std::shared_ptr<TDocState>;

// What tells one file from another and a file from its earlier contents.
struct TFileIdentity {
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = 0, ModifiedNs = 0;
    bool operator==(const TFileIdentity&) const = default;
};
// The identity of the regular file at `path` (links followed); false when
// there is none.
bool FileIdentity(const std::string& path, TFileIdentity& identity);
// The key of a document file in an instance's list of known files: the
// absolute path with "." and ".." resolved as text.
std::string DocumentFileKey(const std::string& path);

struct TInstanceState {
    int Id = 0;
    bool Main = false;
    bool Initialized = false;
    bool Alive = true;
    std::vector<TDocPtr> Docs;  // open documents in opening order
    // Document files this instance has read and found valid, with the
    // identity the file had then: a file whose identity has not changed since
    // is not read again.
    std::unordered_map<std::string, TFileIdentity> KnownFiles;
};
using TInstancePtr = std::shared_ptr<TInstanceState>;

struct TTorvaneServer::TImpl {
    int NextInstanceId = 1;
    std::vector<TInstancePtr> Instances;
    std::vector<TCall> Journal;
    // Document files the host has written (by any instance), with the identity
    // they had just after: as long as it holds they need no check.
    std::unordered_map<std::string, TFileIdentity> WrittenFiles;
    // What each of them held, by the same key, and the keys in the order of
    // their first save.
    std::unordered_map<std::string, TSavedDocument> SavedDocuments;
    std::vector<std::string> SavedOrder;
    struct TRule {
        TFault Fault;
        int Seen = 0;
    };
    std::vector<TRule> Faults;
};

// Journal arguments.
TCallArg ArgS(std::string_view value);
TCallArg ArgD(double value);
TCallArg ArgI(int value);
TCallArg ArgB(bool value);
TCallArg ArgV(const com::OleVariant& value);
TCallArg ArgO(const IDispatchPtr& value);
template <class T>
TCallArg ArgO(const std::shared_ptr<T>& value)
{
    return ArgO(std::dynamic_pointer_cast<IDispatch>(value));
}

// Records a call and returns the fault that applies to it (null for none).
// A fault of kind fkRaise is raised here.
const TFault* EnterCall(const char* name, const std::string& subject, int instance,
                        std::initializer_list<TCallArg> args);

// Raises the host error for objects of a closed document or a terminated instance.
void CheckInstance(const TInstanceState& instance);
void CheckDoc(const TDocState& doc);
[[noreturn]] void RaiseHostError(const std::string& message);
// The index of a collection item; raises when it is not a number or out of range.
int CheckedIndex(const OleVariant& index, std::size_t count, const char* collection);
int CheckedIndex(int index, std::size_t count, const char* collection);

// The document's extension and file path for folder + name.
std::string DocumentExtension(int sessionType);
std::string JoinDocumentPath(std::string_view folder, std::string_view name, int sessionType);
// A document path as the host's messages quote it (sys::AppendQuoted), made
// from no more of the name than the quote shows.
std::string QuotedDocumentPath(std::string_view folder, std::string_view name, int sessionType);
// Before a document named `name` is saved in `folder`: a file name (the name
// and the extension) longer than a file system takes is refused before any
// path is made of it, with the refusal the save would end in (a missing
// folder is named first, as the save names it); raises com::EOleException.
void CheckDocumentFileName(const std::string& folder, std::string_view name, int sessionType);
// Writes the document to `path` and binds it there; raises com::EOleException,
// also for a path that holds a NUL (nothing is written).
void SaveDocument(TDocState& doc, const std::string& path);

// Wraps a document as its session interface.
IDispatchPtr MakeSession(const TDocPtr& doc);
std::shared_ptr<IKRGeometryFactory> MakeGeometryFactory(const TDocPtr& doc);
std::shared_ptr<IKROccurrence> MakeOccurrence(const TDocPtr& doc, const std::shared_ptr<TOccurrenceModel>& node);
TDocPtr NewPartDocument(const TInstancePtr& instance, const std::string& name);
TDocPtr NewAssemblyDocument(const TInstancePtr& instance, const std::string& name);

// A host object without any of the interfaces (for fkWrongInterface).
IDispatchPtr MakePlainObject();

std::shared_ptr<IKRDesignPlanes> MakePlanes(const TDocPtr& doc);
std::shared_ptr<IKRSketches> MakeSketches(const TDocPtr& doc);
std::shared_ptr<IKRPartFeatures> MakeFeatures(const TDocPtr& doc);
std::shared_ptr<IKRBodies> MakeBodies(const TDocPtr& doc);

// Vectors and points, and the objects of a document that the inspection reaches through.
class TVectorImpl : public IKRVector {
public:
    explicit TVectorImpl(const TPoint3& v) : V(v) {}
    double Get_X() override;
    double Get_Y() override;
    double Get_Z() override;
    TPoint3 V;
};

class TPointImpl : public IKRPoint {
public:
    explicit TPointImpl(const TPoint3& p) : P(p) {}
    double Get_X() override;
    double Get_Y() override;
    double Get_Z() override;
    TPoint3 P;
};

// Objects that belong to one document.
class TDocObject {
public:
    explicit TDocObject(TDocPtr doc) : Doc(std::move(doc)) {}
    virtual ~TDocObject() = default;
    // Checks that the document is open and returns its instance id.
    int Check() const
    {
        CheckDoc(*Doc);
        return Doc->InstanceId;
    }
    TDocPtr Doc;
};

class TSketchImpl : public IKRSketch, public TDocObject {
public:
    TSketchImpl(TDocPtr doc, int index) : TDocObject(std::move(doc)), Index(index) {}
    void BeginChange() override;
    void EndChange() override;
    std::string Get_Name() override;
    std::shared_ptr<IKRSketchFigures> Get_Figures() override;
    std::shared_ptr<IAnalyzedSketchData> Analyze(bool disjointEnds, bool openLoops, bool overlaps,
                                                 bool selfIntersections, bool degenerate, bool heal,
                                                 double tolerance) override;
    bool Get_IsClosed() override;
    TSketchModel& Model() const { return Doc->Doc.Part.Sketches[Index]; }
    int Index;
};

class TFeatureImpl : public IKRExtrusionFeature, public TDocObject {
public:
    TFeatureImpl(TDocPtr doc, int index) : TDocObject(std::move(doc)), Index(index) {}
    std::string Get_Name() override;
    bool Get_HasError() override;
    int Index;
};

class TFaceImpl : public IKRFace, public TDocObject {
public:
    TFaceImpl(TDocPtr doc, int body, int index) : TDocObject(std::move(doc)), Body(body), Index(index) {}
    std::shared_ptr<IKRSurface> Get_Geometry() override;
    bool Get_IsSenseReversed() override;
    TFaceModel Model() const { return BodyFace(Doc->Doc.Part, Doc->Doc.Part.Bodies[Body], Index); }
    int Body, Index;
};

class TPlaneImpl : public IKRDesignPlane, public TDocObject {
public:
    TPlaneImpl(TDocPtr doc, int index) : TDocObject(std::move(doc)), Index(index) {}
    std::string Get_Name() override;
    std::shared_ptr<IKRVector> Get_Normal() override;
    int Index;
};

class TOccurrenceImpl : public IKROccurrence, public TDocObject {
public:
    TOccurrenceImpl(TDocPtr doc, std::shared_ptr<TOccurrenceModel> node)
        : TDocObject(std::move(doc)), Node(std::move(node))
    {}
    std::shared_ptr<IKROccurrences> Get_Occurrences() override;
    void ApplyTransform(const std::shared_ptr<IKRTransformation>& transform) override;
    void Set_IsAnchored(bool anchored) override;
    bool Get_IsAnchored() override;
    void Set_Color(int colour) override;
    int Get_Color() override;
    std::string Get_FileName() override;
    std::shared_ptr<TOccurrenceModel> Node;
};

// Transformations hold their matrix.
class TTransformationImpl : public IKRTransformation {
public:
    explicit TTransformationImpl(const TMatrix4& m) : Matrix(m) {}
    TMatrix4 Matrix;
};

}  // namespace TorvaneX
