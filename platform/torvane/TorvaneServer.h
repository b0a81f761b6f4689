#pragma once
// The in-process host seen from outside its automation interface: the
// process-wide registry of host instances, the call journal, the fault plan
// and the inspection of live objects. Tests use this; the system never does.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TorvaneModel.h"
#include "TorvaneX.h"

namespace TorvaneX {

// One argument of a journalled call.
struct TCallArg {
    enum TKind { akNull, akObject, akBool, akInt, akDouble, akString, akVariant };
    TKind Kind = akNull;
    bool Bool = false;
    int Int = 0;
    double Double = 0;
    std::string Text{};         // akString; akObject: the interface name ("IKRSketch", "IKRFace", ...)
    com::OleVariant Variant{};  // akVariant
    // While the call is entered its arguments are borrowed, and copied or
    // named only when the call is journalled (null in the journal): the
    // object (akObject), the text (akString) and the variant (akVariant).
    const IDispatch* Object = nullptr;
    std::string_view BorrowedText{};
    const com::OleVariant* BorrowedVariant = nullptr;
    // "null", "IKRSketch", "true", "4", "0.16", "'Board'", "Double 0.16".
    std::string ToString() const;
};

// One call through the automation interface, in the order made.
struct TCall {
    std::string Name;     // "Interface.Member": "IKRPartFeatures.AddExtrudedBoss"
    std::string Subject;  // the name argument or the name of the object called (document, sketch, feature)
    int Instance = 0;     // the host instance (0: none yet, e.g. TTorvaneHook.Connect)
    std::vector<TCallArg> Args;
    // The arguments as texts joined with ", ".
    std::string ArgsText() const;
};

enum TFaultKind {
    fkReturnNull,      // the call returns null (a call without a result does nothing)
    fkRaise,           // the call raises com::EOleException with Message
    fkFeatureError,    // AddExtrudedBoss/AddExtrudedCutout: the feature has an error and adds no material
    fkWrongInterface,  // a call returning a generic object returns one without the expected interface
};

struct TFault {
    TFault() = default;
    TFault(std::string call, TFaultKind kind, std::string message = "Torvane: the operation failed", int nthCall = 0,
           std::string subject = "")
        : Call(std::move(call)), Kind(kind), Message(std::move(message)), NthCall(nthCall), Subject(std::move(subject))
    {}
    std::string Call;  // "IKRRoot.CreateEmptyPart", or just the member "CreateEmptyPart"
    TFaultKind Kind = fkRaise;
    std::string Message = "Torvane: the operation failed";
    // 0: every matching call; n: only the n-th matching call (from 1),
    // counted from the moment the fault was added
    int NthCall = 0;
    std::string Subject;  // "" any; else only calls whose subject is this name (ASCII case ignored)
};

// Names of the connection calls that faults can target: "TTorvaneHook.Connect",
// "TTorvaneHook.DefaultInterface", "ITorvaneHook.Get_Root", "ITorvaneHook.Initialize".

struct TInstanceInfo {
    int Id = 0;
    bool Main = false;
    bool Initialized = false;
    std::vector<std::string> Documents;  // names of the open documents in opening order
};

// A document file the host has saved (the last save of that file): its path
// as saved, its kind and what it held then.
struct TSavedDocument {
    std::string Path;
    int SessionType = 0;  // KR_PART or KR_ASSEMBLY
    // A part: its features, the cut features among them and its bodies.
    int Features = 0, Cuts = 0, Bodies = 0;
    // An assembly: the file name of each occurrence below its root, in order.
    std::vector<std::string> OccurrenceFiles;
};

class TTorvaneServer {
public:
    // Ends every instance (the main one too) and clears the journal and the faults.
    void Reset();

    std::string Version = "Torvane 1.0 (in-process)";

    // Instances, main first.
    std::vector<TInstanceInfo> Instances() const;
    bool HasMainInstance() const;
    int PrivateInstanceCount() const;
    // The root of an instance (null when it is not alive).
    std::shared_ptr<IKRRoot> Root(int instanceId) const;
    std::shared_ptr<IKRRoot> MainRoot() const;

    // The journal (on by default).
    bool JournalEnabled = true;
    const std::vector<TCall>& Journal() const;
    void ClearJournal();
    // The calls of one name ("IKRSketchFigures.AddLine" or "AddLine").
    std::vector<TCall> Calls(std::string_view name) const;
    int CallCount(std::string_view name) const;

    // The document files saved since the last Reset (by any instance, the
    // journal on or off), one per file, in the order of their first save.
    std::vector<TSavedDocument> SavedDocuments() const;

    void AddFault(const TFault& fault);
    void ClearFaults();

    // Used by the host objects themselves.
    struct TImpl;
    TImpl& Impl() { return *impl_; }
    TTorvaneServer();
    ~TTorvaneServer();

private:
    std::unique_ptr<TImpl> impl_;
};

// The process-wide server.
TTorvaneServer& TorvaneServer();

// Inspection of live host objects (raise com::EOleException for objects of
// another kind or of a closed document). The results are copies.
TTorvaneDocument InspectDocument(const IDispatchPtr& session);
TPartModel InspectPart(const IDispatchPtr& session);
TAssemblyModel InspectAssembly(const IDispatchPtr& session);
TSketchModel InspectSketch(const IDispatchPtr& sketch);
TFeatureModel InspectFeature(const IDispatchPtr& feature);
TFaceModel InspectFace(const IDispatchPtr& face);
TOccurrenceModel InspectOccurrence(const IDispatchPtr& occurrence);
TMatrix4 InspectTransform(const IDispatchPtr& transform);
// The world coordinates of a sketch figure's defining points: line and arc
// start and end, arc and circle centre.
struct TWorldFigure {
    TSketchFigureKind Kind = sfLine;
    TPoint3 Start, End, Centre;
    double Radius = 0;
};
TWorldFigure FigureToWorld(const TSketchModel& sketch, const TSketchFigure& figure);

}  // namespace TorvaneX
