// Documents inside the host: the session interface common to parts and
// assemblies, part and assembly sessions, occurrences, the geometry factory,
// and the inspection of live objects.

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "TorvaneDocument.h"
#include "TorvaneHostInternal.h"

namespace TorvaneX {

namespace {

// The IKRSession members for both kinds of document.
template <class Base>
class TSessionImpl : public Base, public TDocObject {
public:
    using TDocObject::TDocObject;
    std::string Get_Name() override
    {
        const int inst = Check();
        EnterCall("IKRSession.Get_Name", Doc->Doc.Name, inst, {});
        return Doc->Doc.Name;
    }
    int Get_SessionType() override
    {
        const int inst = Check();
        EnterCall("IKRSession.Get_SessionType", Doc->Doc.Name, inst, {});
        return Doc->Doc.SessionType;
    }
    std::string Get_FullName() override
    {
        const int inst = Check();
        EnterCall("IKRSession.Get_FullName", Doc->Doc.Name, inst, {});
        return Doc->Path;
    }
    // The fault check comes before any validation, so a null-return fault skips even an empty
    // folder. The document takes the new name before SaveDocument writes it and gets the old name
    // back if the save throws. For example, a failed save of "Board" as "Lid" leaves the name
    // "Board".
    void SaveAs(const std::string& folder, std::string_view name) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSession.SaveAs", Doc->Doc.Name, inst, {ArgS(folder), ArgS(name)});
            f && f->Kind == fkReturnNull)
            return;
        // A blank name, or one with a '/' in it, is refused before CheckDocumentFileName and
        // before any change to the document.
        if (folder.empty()) RaiseHostError("SaveAs: no folder given");
        if (sys::TrimmedView(name).empty() || name.find('/') != std::string_view::npos) {
            std::string message = "SaveAs: invalid document name '";
            sys::AppendQuoted(message, name);
            RaiseHostError(message + "'");
        }
        CheckDocumentFileName(folder, name, Doc->Doc.SessionType);
        // std::exchange stores the new name and keeps the old one in a single step, because
        // SaveDocument writes the document under Doc->Doc.Name.
        std::string oldName = std::exchange(Doc->Doc.Name, std::string(name));
        try {
            SaveDocument(*Doc, JoinDocumentPath(folder, name, Doc->Doc.SessionType));
        } catch (...) {
            Doc->Doc.Name = std::move(oldName);
            throw;
        }
    }
    // For an assembly, the modified documents of the same instance whose path matches an
    // occurrence file name anywhere below the root are saved first, each to its own path. This
    // session is saved to the folder last. A part session saves only itself.
    void SaveAll(const std::string& folder) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSession.SaveAll", Doc->Doc.Name, inst, {ArgS(folder)}); f && f->Kind == fkReturnNull)
            return;
        if (folder.empty()) RaiseHostError("SaveAll: no folder given");
        // the modified documents of this instance that this one references
        if (Doc->Doc.SessionType == KR_ASSEMBLY) {
            // The names are compared as exact strings with other->Path. A referenced document that
            // was never saved has an empty Path and is left unsaved.
            std::vector<std::string> files;
            Collect(*Doc->Doc.Assembly.Root, files);
            // When the instance has expired, lock yields null and only this document is saved.
            if (auto instance = Doc->Instance.lock())
                for (const auto& other : instance->Docs)
                    if (other != Doc && other->Modified && !other->Path.empty() &&
                        std::find(files.begin(), files.end(), other->Path) != files.end())
                        SaveDocument(*other, other->Path);
        }
        CheckDocumentFileName(folder, Doc->Doc.Name, Doc->Doc.SessionType);
        SaveDocument(*Doc, JoinDocumentPath(folder, Doc->Doc.Name, Doc->Doc.SessionType));
    }
    // With save true, the document is written only to the path it already has. A document that was
    // never saved closes without writing and without any error.
    void Close(bool save) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSession.Close", Doc->Doc.Name, inst, {ArgB(save)}); f && f->Kind == fkReturnNull)
            return;
        if (save && !Doc->Path.empty()) SaveDocument(*Doc, Doc->Path);
        // Open is cleared before the document leaves the instance's list, which marks it closed
        // for later Check calls made through objects of this document.
        Doc->Open = false;
        if (auto instance = Doc->Instance.lock()) std::erase(instance->Docs, Doc);
    }
    // Each call builds a new factory object bound to this document.
    std::shared_ptr<IKRGeometryFactory> Get_GeometryFactory() override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRSession.Get_GeometryFactory", Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull)
            return nullptr;
        return MakeGeometryFactory(Doc);
    }

protected:
    // One call that returns an object of the document, or null on a fault.
    template <class R, class F>
    std::shared_ptr<R> Get(const char* name, F make)
    {
        const int inst = Check();
        if (auto f = EnterCall(name, Doc->Doc.Name, inst, {}); f && f->Kind == fkReturnNull) return nullptr;
        return make();
    }

private:
    // Walks the tree depth-first, adding each child's file name before those of its descendants.
    // Repeated files are kept, once for each occurrence.
    static void Collect(const TOccurrenceModel& node, std::vector<std::string>& files)
    {
        for (const auto& child : node.Children) {
            files.push_back(child->FileName);
            Collect(*child, files);
        }
    }
};

// Planes, sketches and features are journalled under the IKRDesignSession names, and bodies under
// IKRPartSession, so a fault that targets these calls must use those names.
class TPartSessionImpl : public TSessionImpl<IKRPartSession> {
public:
    using TSessionImpl<IKRPartSession>::TSessionImpl;
    std::shared_ptr<IKRDesignPlanes> Get_DesignPlanes() override
    {
        return Get<IKRDesignPlanes>("IKRDesignSession.Get_DesignPlanes", [&] { return MakePlanes(Doc); });
    }
    std::shared_ptr<IKRSketches> Get_Sketches() override
    {
        return Get<IKRSketches>("IKRDesignSession.Get_Sketches", [&] { return MakeSketches(Doc); });
    }
    std::shared_ptr<IKRPartFeatures> Get_Features() override
    {
        return Get<IKRPartFeatures>("IKRDesignSession.Get_Features", [&] { return MakeFeatures(Doc); });
    }
    std::shared_ptr<IKRBodies> Get_Bodies() override
    {
        return Get<IKRBodies>("IKRPartSession.Get_Bodies", [&] { return MakeBodies(Doc); });
    }
    // Setting Modified lets a later SaveAll of an assembly in this instance that references this
    // file save it along with the assembly.
    void Set_Color(int colour) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRPartSession.Set_Color", Doc->Doc.Name, inst, {ArgI(colour)});
            f && f->Kind == fkReturnNull)
            return;
        Doc->Doc.Part.Colour = colour;
        Doc->Modified = true;
    }
    int Get_Color() override
    {
        const int inst = Check();
        EnterCall("IKRPartSession.Get_Color", Doc->Doc.Name, inst, {});
        return Doc->Doc.Part.Colour;
    }
};

class TAssemblySessionImpl : public TSessionImpl<IKRAssemblySession> {
public:
    using TSessionImpl<IKRAssemblySession>::TSessionImpl;
    // The returned occurrence wraps the document's own root node and not a copy, so edits made
    // through it change the assembly model directly.
    std::shared_ptr<IKROccurrence> Get_RootOccurrence() override
    {
        return Get<IKROccurrence>("IKRAssemblySession.Get_RootOccurrence",
                                  [&] { return MakeOccurrence(Doc, Doc->Doc.Assembly.Root); });
    }
};

class TOccurrencesImpl : public IKROccurrences, public TDocObject {
public:
    TOccurrencesImpl(TDocPtr doc, std::shared_ptr<TOccurrenceModel> node)
        : TDocObject(std::move(doc)), node_(std::move(node))
    {}
    // The journal subject is the file text only when the variant holds an OLE string, and
    // otherwise empty. A wrong-interface fault here also returns null.
    std::shared_ptr<IKROccurrence> Add(const OleVariant& file,
                                       const std::shared_ptr<IKRTransformation>& placement) override
    {
        const int inst = Check();
        static const std::string noSubject;
        const bool text = file.VarType() == com::varOleStr;
        if (auto f = EnterCall("IKROccurrences.Add", text ? file.AsString() : noSubject, inst,
                               {ArgV(file), ArgO(placement)});
            f && (f->Kind == fkReturnNull || f->Kind == fkWrongInterface))
            return nullptr;
        // Only a transformation made by this host passes, for example one from the geometry
        // factory. Any other implementation, or null, is refused.
        const auto* transform = dynamic_cast<const TTransformationImpl*>(placement.get());
        if (!transform) RaiseHostError("Occurrences.Add: no placement given");
        if (!text || file.AsString().empty()) RaiseHostError("Occurrences.Add: no file given");
        const std::string& path = file.AsString();
        // A file is checked only on the first add of its exact path string. A path without a part
        // or assembly extension is checked for existence only.
        if (!checked_.contains(path)) {
            TFileIdentity identity;
            if (!FileIdentity(path, identity))
                RaiseHostError("Occurrences.Add: the file '" + path + "' does not exist");
            if (sys::EndsText(PartExtension, path) || sys::EndsText(AssemblyExtension, path))
                CheckDocumentFile(path, identity);
            checked_.insert(path);
        }
        auto child = std::make_shared<TOccurrenceModel>();
        child->FileName = path;
        // The matrix is copied into the new node as it is at the time of the add.
        child->Placement = transform->Matrix;
        node_->Children.push_back(child);
        Doc->Modified = true;
        return MakeOccurrence(Doc, child);
    }
    int Get_Count() override
    {
        const int inst = Check();
        EnterCall("IKROccurrences.Get_Count", Doc->Doc.Name, inst, {});
        return static_cast<int>(node_->Children.size());
    }
    // After CheckedIndex, the index is used directly as a position in Children, so it counts from
    // 0.
    std::shared_ptr<IKROccurrence> Get_Item(int index) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKROccurrences.Get_Item", Doc->Doc.Name, inst, {ArgI(index)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        CheckedIndex(index, node_->Children.size(), "Occurrences");
        return MakeOccurrence(Doc, node_->Children[index]);
    }

private:
    // A host document is read once per instance to check it, again only when
    // the file has changed since; a file as the host itself wrote it is not
    // read at all.
    void CheckDocumentFile(const std::string& path, const TFileIdentity& identity)
    {
        // Reading is skipped when the file's identity equals what the server recorded when it
        // wrote the file, or what this instance recorded after an earlier successful check. When
        // the instance has expired, only the server's record is consulted and nothing is cached.
        auto instance = Doc->Instance.lock();
        const std::string key = DocumentFileKey(path);
        const auto same = [&](const std::unordered_map<std::string, TFileIdentity>& files) {
            const auto known = files.find(key);
            return known != files.end() && known->second == identity;
        };
        if (same(TorvaneServer().Impl().WrittenFiles) || (instance && same(instance->KnownFiles))) return;
        try {
            // Any sys::Exception from reading becomes a host error prefixed with the call name.
            // KnownFiles is updated only when the read succeeds.
            ReadTorvaneDocument(path);
        } catch (const sys::Exception& e) {
            RaiseHostError("Occurrences.Add: " + e.Message());
        }
        if (instance) instance->KnownFiles[key] = identity;
    }

    // A node shared with the document's tree, so the children added here appear in the assembly
    // model.
    std::shared_ptr<TOccurrenceModel> node_;
    // The files this collection object has found on disk and checked. Adding
    // one of them again through the same object looks at nothing on disk: the
    // object holds what it saw, as of the first add of each file, and a caller
    // that wants changes made since seen gets a fresh one (Get_Occurrences).
    std::unordered_set<std::string> checked_;
};

class TGeometryFactoryImpl : public IKRGeometryFactory, public TDocObject {
public:
    using TDocObject::TDocObject;
    // Each factory call is journalled with the document name as its subject, and the object it
    // builds holds only values. The document is used for the journal and the Check only.
    std::shared_ptr<IKRTransformation> CreateTranslationTransformByXYZ(double x, double y, double z) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRGeometryFactory.CreateTranslationTransformByXYZ", Doc->Doc.Name, inst,
                               {ArgD(x), ArgD(y), ArgD(z)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        return std::make_shared<TTransformationImpl>(TranslationMatrix(x, y, z));
    }
    std::shared_ptr<IKRVector> CreateVector(double x, double y, double z) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRGeometryFactory.CreateVector", Doc->Doc.Name, inst, {ArgD(x), ArgD(y), ArgD(z)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        return std::make_shared<TVectorImpl>(TPoint3{x, y, z});
    }
    std::shared_ptr<IKRPoint> CreatePoint(double x, double y, double z) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRGeometryFactory.CreatePoint", Doc->Doc.Name, inst, {ArgD(x), ArgD(y), ArgD(z)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        return std::make_shared<TPointImpl>(TPoint3{x, y, z});
    }
    std::shared_ptr<IKRTransformation> CreateRotationTransform(const std::shared_ptr<IKRVector>& axis,
                                                               const std::shared_ptr<IKRPoint>& point,
                                                               double angle) override
    {
        const int inst = Check();
        if (auto f = EnterCall("IKRGeometryFactory.CreateRotationTransform", Doc->Doc.Name, inst,
                               {ArgO(axis), ArgO(point), ArgD(angle)});
            f && f->Kind == fkReturnNull)
            return nullptr;
        // These null checks come after the fault check, so a null-return fault makes missing
        // arguments go unreported.
        if (!axis || !point) RaiseHostError("CreateRotationTransform: no axis or point given");
        TMatrix4 m;
        // RotationMatrix reports failure for an axis without direction, for example (0, 0, 0), and
        // that failure becomes a host error.
        if (!RotationMatrix({axis->Get_X(), axis->Get_Y(), axis->Get_Z()},
                            {point->Get_X(), point->Get_Y(), point->Get_Z()}, angle, m))
            RaiseHostError("CreateRotationTransform: the axis has no direction");
        return std::make_shared<TTransformationImpl>(m);
    }
};

// Registers the new document in the instance's Docs list. Its Path starts empty, so Close(true)
// and SaveAll skip writing it until SaveAs gives it a path.
TDocPtr NewDocument(const TInstancePtr& instance, const std::string& name, int type)
{
    auto doc = std::make_shared<TDocState>();
    doc->Instance = instance;
    doc->InstanceId = instance->Id;
    doc->Doc.SessionType = type;
    doc->Doc.Name = name;
    instance->Docs.push_back(doc);
    return doc;
}

// A dynamic_cast to the implementation class, so only objects of this host's own kind pass and any
// other object raises a host error.
template <class T>
T* Concrete(const IDispatchPtr& object, const char* what)
{
    T* p = dynamic_cast<T*>(object.get());
    if (!p) RaiseHostError(std::string("Inspect: the object is not ") + what);
    return p;
}

}  // namespace

// ---- occurrence ----

std::shared_ptr<IKROccurrences> TOccurrenceImpl::Get_Occurrences()
{
    // Each call returns a new collection object over the same node, so its set of checked files
    // starts empty and the files are examined on disk again.
    const int inst = Check();
    if (auto f = EnterCall("IKROccurrence.Get_Occurrences", Node->FileName, inst, {}); f && f->Kind == fkReturnNull)
        return nullptr;
    return std::make_shared<TOccurrencesImpl>(Doc, Node);
}

// The new transform is applied on the left of the existing placement. For example, a placement
// translated by (1, 0, 0), with a translation of (0, 2, 0) applied, ends up translated by (1, 2,
// 0).
void TOccurrenceImpl::ApplyTransform(const std::shared_ptr<IKRTransformation>& transform)
{
    const int inst = Check();
    if (auto f = EnterCall("IKROccurrence.ApplyTransform", Node->FileName, inst, {ArgO(transform)});
        f && f->Kind == fkReturnNull)
        return;
    auto t = std::dynamic_pointer_cast<TTransformationImpl>(transform);
    if (!t) RaiseHostError("ApplyTransform: no transformation given");
    Node->Placement = MultiplyMatrix(t->Matrix, Node->Placement);
    Doc->Modified = true;
}

void TOccurrenceImpl::Set_IsAnchored(bool anchored)
{
    const int inst = Check();
    if (auto f = EnterCall("IKROccurrence.Set_IsAnchored", Node->FileName, inst, {ArgB(anchored)});
        f && f->Kind == fkReturnNull)
        return;
    Node->Anchored = anchored;
    Doc->Modified = true;
}

bool TOccurrenceImpl::Get_IsAnchored()
{
    const int inst = Check();
    EnterCall("IKROccurrence.Get_IsAnchored", Node->FileName, inst, {});
    return Node->Anchored;
}

void TOccurrenceImpl::Set_Color(int colour)
{
    const int inst = Check();
    if (auto f = EnterCall("IKROccurrence.Set_Color", Node->FileName, inst, {ArgI(colour)});
        f && f->Kind == fkReturnNull)
        return;
    Node->Colour = colour;
    Doc->Modified = true;
}

int TOccurrenceImpl::Get_Color()
{
    const int inst = Check();
    EnterCall("IKROccurrence.Get_Color", Node->FileName, inst, {});
    return Node->Colour;
}

std::string TOccurrenceImpl::Get_FileName()
{
    const int inst = Check();
    EnterCall("IKROccurrence.Get_FileName", Node->FileName, inst, {});
    return Node->FileName;
}

// ---- documents ----

IDispatchPtr MakeSession(const TDocPtr& doc)
{
    // Every type other than KR_ASSEMBLY gets a part session.
    if (doc->Doc.SessionType == KR_ASSEMBLY) return std::make_shared<TAssemblySessionImpl>(doc);
    return std::make_shared<TPartSessionImpl>(doc);
}

std::shared_ptr<IKRGeometryFactory> MakeGeometryFactory(const TDocPtr& doc)
{
    return std::make_shared<TGeometryFactoryImpl>(doc);
}

std::shared_ptr<IKROccurrence> MakeOccurrence(const TDocPtr& doc, const std::shared_ptr<TOccurrenceModel>& node)
{
    return std::make_shared<TOccurrenceImpl>(doc, node);
}

// Three planes, XY, XZ and YZ, each with a first point at (0, 0, 0). In each plane the fourth
// vector is the cross product of the second and the third. For XZ, (1,0,0) × (0,0,1) gives
// (0,-1,0).
TDocPtr NewPartDocument(const TInstancePtr& instance, const std::string& name)
{
    TDocPtr doc = NewDocument(instance, name, KR_PART);
    auto& planes = doc->Doc.Part.Planes;
    planes.push_back({"XY", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    planes.push_back({"XZ", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}});
    planes.push_back({"YZ", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}});
    return doc;
}

TDocPtr NewAssemblyDocument(const TInstancePtr& instance, const std::string& name)
{
    return NewDocument(instance, name, KR_ASSEMBLY);
}

// ---- inspection ----

TTorvaneDocument InspectDocument(const IDispatchPtr& session)
{
    // Both casts are required: a TDocObject that is not a session, such as an occurrence, is
    // refused here. Check runs before the copy, so a closed document raises.
    auto* object = dynamic_cast<TDocObject*>(session.get());
    if (!object || !dynamic_cast<IKRSession*>(session.get())) RaiseHostError("Inspect: the object is not a document");
    object->Check();
    return object->Doc->Doc;
}

TPartModel InspectPart(const IDispatchPtr& session)
{
    // The whole document is copied first, then the part is taken from that copy.
    TTorvaneDocument doc = InspectDocument(session);
    if (doc.SessionType != KR_PART) RaiseHostError("Inspect: the document is not a part");
    return doc.Part;
}

TAssemblyModel InspectAssembly(const IDispatchPtr& session)
{
    TTorvaneDocument doc = InspectDocument(session);
    if (doc.SessionType != KR_ASSEMBLY) RaiseHostError("Inspect: the document is not an assembly");
    return doc.Assembly;
}

TSketchModel InspectSketch(const IDispatchPtr& sketch)
{
    auto* p = Concrete<TSketchImpl>(sketch, "a sketch");
    p->Check();
    return p->Model();
}

TFeatureModel InspectFeature(const IDispatchPtr& feature)
{
    auto* p = Concrete<TFeatureImpl>(feature, "a feature");
    p->Check();
    // The feature is looked up by its stored index in the part's Features, and a copy is returned.
    return p->Doc->Doc.Part.Features[p->Index];
}

TFaceModel InspectFace(const IDispatchPtr& face)
{
    auto* p = Concrete<TFaceImpl>(face, "a face");
    p->Check();
    return p->Model();
}

TOccurrenceModel InspectOccurrence(const IDispatchPtr& occurrence)
{
    auto* p = Concrete<TOccurrenceImpl>(occurrence, "an occurrence");
    p->Check();
    return *p->Node;
}

TMatrix4 InspectTransform(const IDispatchPtr& transform)
{
    // A transformation has no document and is not checked, so it can be inspected after its
    // document has closed.
    return Concrete<TTransformationImpl>(transform, "a transformation")->Matrix;
}

// All three points are mapped whatever the figure's kind, and the radius is carried over
// unchanged. For a line, Centre holds whatever XC and YC contain.
TWorldFigure FigureToWorld(const TSketchModel& sketch, const TSketchFigure& figure)
{
    TWorldFigure w;
    w.Kind = figure.Kind;
    w.Radius = figure.Radius;
    w.Start = sketch.Frame.ToWorld(figure.X1, figure.Y1);
    w.End = sketch.Frame.ToWorld(figure.X2, figure.Y2);
    w.Centre = sketch.Frame.ToWorld(figure.XC, figure.YC);
    return w;
}

}  // namespace TorvaneX
