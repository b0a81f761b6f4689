// The process-wide server: instances, the connection object, the journal and
// the fault plan, the root and its session list.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "NumText.h"
#include "Paths.h"
#include "SysUtils.h"
#include "TextFile.h"
#include "TorvaneDocument.h"
#include "TorvaneHostInternal.h"

namespace TorvaneX {

namespace {

constexpr int CO_E_NOTINITIALIZED = static_cast<int>(0x800401F0u);
constexpr int MK_E_UNAVAILABLE = static_cast<int>(0x800401E3u);

TTorvaneServer::TImpl& State() { return TorvaneServer().Impl(); }

// TPlainObject is an IDispatch that implements none of the KR interfaces. It is handed out when a
// fkWrongInterface fault applies, so a caller's cast to the interface it expects finds nothing.
class TPlainObject : public IDispatch {};

// A main instance goes to the front of the list and others go to the back, so FindMain and
// MainRoot, which take the first instance marked Main, reach it at once. Ids come from
// NextInstanceId, which Reset does not rewind.
TInstancePtr NewInstance(bool main)
{
    auto& s = State();
    auto inst = std::make_shared<TInstanceState>();
    inst->Id = s.NextInstanceId++;
    inst->Main = main;
    if (main)
        s.Instances.insert(s.Instances.begin(), inst);
    else
        s.Instances.push_back(inst);
    return inst;
}

// Connect reads a null result as "no main instance": ckRunningOrNew then creates one and
// ckRunningInstance raises.
TInstancePtr FindMain()
{
    for (const auto& inst : State().Instances)
        if (inst->Main) return inst;
    return nullptr;
}

// Alive is cleared and the documents are closed before the instance leaves the list. Roots,
// sessions and hooks that still share the instance then fail in CheckInstance or CheckDoc instead
// of acting on a dead instance. Removal compares addresses, so only this exact instance is erased.
void EndInstance(TInstanceState& instance)
{
    instance.Alive = false;
    for (auto& doc : instance.Docs) doc->Open = false;
    instance.Docs.clear();
    auto& list = State().Instances;
    std::erase_if(list, [&](const TInstancePtr& p) { return p.get() == &instance; });
}

// The rule matches the whole call name or the text after its first dot. For example, "Get_Count"
// and "IKRSessions.Get_Count" both match "IKRSessions.Get_Count", but "X.Get_Count" does not.
bool MatchesCall(const std::string& rule, const char* name)
{
    if (sys::SameText(rule, name)) return true;
    const std::string full(name);
    const auto dot = full.find('.');
    return dot != std::string::npos && sys::SameText(rule, full.substr(dot + 1));
}

// ---- root and sessions ----

class TSessionsImpl : public IKRSessions {
public:
    explicit TSessionsImpl(TInstancePtr inst) : inst_(std::move(inst)) {}
    int Get_Count() override
    {
        CheckInstance(*inst_);
        // A fkReturnNull fault makes the count read 0 even while documents are open.
        if (auto f = EnterCall("IKRSessions.Get_Count", "", inst_->Id, {}); f && f->Kind == fkReturnNull) return 0;
        return static_cast<int>(inst_->Docs.size());
    }
    IDispatchPtr Get_Item(const OleVariant& index) override
    {
        CheckInstance(*inst_);
        if (auto f = EnterCall("IKRSessions.Get_Item", "", inst_->Id, {ArgV(index)})) {
            if (f->Kind == fkReturnNull) return nullptr;
            if (f->Kind == fkWrongInterface) return MakePlainObject();
        }
        // CheckedIndex raises unless the index converts to an integer in 0..count-1, so index 0 is
        // the first open document.
        return MakeSession(inst_->Docs[CheckedIndex(index, inst_->Docs.size(), "Sessions")]);
    }

private:
    TInstancePtr inst_;
};

// Every member first checks that the instance is alive. Creating documents and listing sessions
// also need Initialize to have run, through CheckReady.
class TRootImpl : public IKRRoot {
public:
    explicit TRootImpl(TInstancePtr inst) : inst_(std::move(inst)) {}
    void Terminate() override
    {
        CheckInstance(*inst_);
        // A fkReturnNull fault skips EndInstance, so the instance stays alive.
        if (auto f = EnterCall("IKRRoot.Terminate", "", inst_->Id, {}); f && f->Kind == fkReturnNull) return;
        EndInstance(*inst_);
    }
    std::shared_ptr<IKRPartSession> CreateEmptyPart(const std::string& name, bool flag) override
    {
        CheckReady();
        // EnterCall runs before CheckName, so an invalid name is still journaled and can still
        // meet a fault. The name is passed as the subject, so a rule with a Subject can target one
        // document name.
        if (auto f = EnterCall("IKRRoot.CreateEmptyPart", name, inst_->Id, {ArgS(name), ArgB(flag)});
            f && (f->Kind == fkReturnNull || f->Kind == fkWrongInterface))
            return nullptr;
        // The name is checked only when no fault returned early.
        CheckName(name);
        return std::dynamic_pointer_cast<IKRPartSession>(MakeSession(NewPartDocument(inst_, name)));
    }
    std::shared_ptr<IKRAssemblySession> CreateEmptyAssembly(const std::string& name) override
    {
        CheckReady();
        if (auto f = EnterCall("IKRRoot.CreateEmptyAssembly", name, inst_->Id, {ArgS(name)});
            f && (f->Kind == fkReturnNull || f->Kind == fkWrongInterface))
            return nullptr;
        CheckName(name);
        return std::dynamic_pointer_cast<IKRAssemblySession>(MakeSession(NewAssemblyDocument(inst_, name)));
    }
    std::shared_ptr<IKRSessions> Get_Sessions() override
    {
        CheckReady();
        if (auto f = EnterCall("IKRRoot.Get_Sessions", "", inst_->Id, {}); f && f->Kind == fkReturnNull) return nullptr;
        return std::make_shared<TSessionsImpl>(inst_);
    }
    std::string Get_version() override
    {
        CheckInstance(*inst_);
        if (auto f = EnterCall("IKRRoot.Get_version", "", inst_->Id, {}); f && f->Kind == fkReturnNull) return "";
        return TorvaneServer().Version;
    }

private:
    void CheckReady()
    {
        CheckInstance(*inst_);
        // Initialized is set only by THookImpl::Initialize, so each root fails here until the hook
        // for its instance has been initialised.
        if (!inst_->Initialized) RaiseHostError("Torvane has not been initialised");
    }
    static void CheckName(const std::string& name)
    {
        // Names that are blank after trimming, or that contain '/', are refused. For example "   "
        // and "a/b" both raise.
        if (sys::TrimmedView(name).empty() || name.find('/') != std::string::npos)
            RaiseHostError("Invalid document name '" + sys::QuotedAfter("", name) + "'");
    }
    TInstancePtr inst_;
};

class THookImpl : public ITorvaneHook {
public:
    explicit THookImpl(TInstancePtr inst) : inst_(std::move(inst)) {}
    // Each call builds a new root, and all of them share this one instance.
    IDispatchPtr Get_Root() override
    {
        CheckInstance(*inst_);
        if (auto f = EnterCall("ITorvaneHook.Get_Root", "", inst_->Id, {})) {
            if (f->Kind == fkReturnNull) return nullptr;
            if (f->Kind == fkWrongInterface) return MakePlainObject();
        }
        return std::make_shared<TRootImpl>(inst_);
    }
    void Initialize(const std::string& server, const std::string& login, const std::string& password, bool flag,
                    int options) override
    {
        CheckInstance(*inst_);
        if (auto f = EnterCall("ITorvaneHook.Initialize", "", inst_->Id,
                               {ArgS(server), ArgS(login), ArgS(password), ArgB(flag), ArgI(options)});
            f && f->Kind == fkReturnNull)
            return;
        // The server, login and password are only journaled. Setting Initialized is the whole
        // effect.
        inst_->Initialized = true;
    }

private:
    TInstancePtr inst_;
};

}  // namespace

// ---- journal arguments ----

TCallArg ArgS(std::string_view value) { return {.Kind = TCallArg::akString, .BorrowedText = value}; }
TCallArg ArgD(double value) { return {.Kind = TCallArg::akDouble, .Double = value}; }
TCallArg ArgI(int value) { return {.Kind = TCallArg::akInt, .Int = value}; }
TCallArg ArgB(bool value) { return {.Kind = TCallArg::akBool, .Bool = value}; }
// Only the variant's address is kept. EnterCall copies the value into the journal entry before it
// returns, so the variant only has to live through the call.
TCallArg ArgV(const com::OleVariant& value) { return {.Kind = TCallArg::akVariant, .BorrowedVariant = &value}; }
TCallArg ArgO(const IDispatchPtr& value)
{
    // A null object gives a default-constructed argument rather than an akObject one.
    if (!value) return {};
    return {.Kind = TCallArg::akObject, .Object = value.get()};
}

namespace {

// The casts are tried in this order and the first match wins, so an object implementing several
// interfaces is named by the earliest one listed. Anything else reads "IDispatch".
const char* InterfaceName(const IDispatch* p)
{
    if (dynamic_cast<const IKRSketch*>(p)) return "IKRSketch";
    if (dynamic_cast<const IKRDesignPlane*>(p)) return "IKRDesignPlane";
    if (dynamic_cast<const IKRFace*>(p)) return "IKRFace";
    if (dynamic_cast<const IKRTransformation*>(p)) return "IKRTransformation";
    if (dynamic_cast<const IKRVector*>(p)) return "IKRVector";
    if (dynamic_cast<const IKRPoint*>(p)) return "IKRPoint";
    if (dynamic_cast<const IKRSession*>(p)) return "IKRSession";
    return "IDispatch";
}

}  // namespace

// Strings print in single quotes and objects print their interface name. For example, ArgS("abc")
// gives 'abc' and ArgB(true) gives true. The return after the switch covers Kind values outside
// the enumerators.
std::string TCallArg::ToString() const
{
    switch (Kind) {
    case akNull: return "null";
    case akObject: return Text;
    case akBool: return Bool ? "true" : "false";
    case akInt: return sys::IntToStr(Int);
    case akDouble: return sys::FloatToStr(Double);
    case akString: return "'" + Text + "'";
    case akVariant: return Variant.DebugText();
    }
    return "null";
}

// The arguments are joined with ", ", giving for example 'abc', 3, true.
std::string TCall::ArgsText() const
{
    std::string text;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        if (i) text += ", ";
        text += Args[i].ToString();
    }
    return text;
}

// Every instrumented method calls this first. The call is journaled before faults are checked, so
// calls that then return early or throw still appear. The returned pointer refers into the Faults
// vector and stays valid only until AddFault, ClearFaults or Reset changes it.
const TFault* EnterCall(const char* name, const std::string& subject, int instance,
                        std::initializer_list<TCallArg> args)
{
    auto& server = TorvaneServer();
    auto& s = server.Impl();
    if (server.JournalEnabled) {
        TCall call{name, subject, instance, std::vector<TCallArg>(args)};
        // Borrowed text, variants and object pointers are copied into owned fields and then
        // cleared, so no journal entry refers to the caller's storage after the call.
        for (auto& a : call.Args) {
            if (a.Object) a.Text = InterfaceName(a.Object);
            if (a.Kind == TCallArg::akString) a.Text = std::string(a.BorrowedText);
            if (a.BorrowedVariant) a.Variant = *a.BorrowedVariant;
            a.Object = nullptr;
            a.BorrowedText = {};
            a.BorrowedVariant = nullptr;
        }
        s.Journal.push_back(std::move(call));
    }
    // every rule counts every call it matches; the first rule that is due applies
    const TFault* due = nullptr;
    for (auto& rule : s.Faults) {
        if (!MatchesCall(rule.Fault.Call, name)) continue;
        if (!rule.Fault.Subject.empty() && !sys::SameText(rule.Fault.Subject, subject)) continue;
        ++rule.Seen;
        // NthCall of zero or less applies on every matching call. Otherwise the rule applies only
        // when its count equals NthCall. Take rule A with NthCall 2 added before rule B with
        // NthCall 0. Call 1 applies B. Call 2 applies A, while B is still counted.
        if (!due && (rule.Fault.NthCall <= 0 || rule.Seen == rule.Fault.NthCall)) due = &rule.Fault;
    }
    // A fkRaise fault throws only after every rule has been counted, so the counts stay in step
    // with the journal.
    if (due && due->Kind == fkRaise) throw com::EOleException(due->Message);
    return due;
}

int CheckedIndex(const OleVariant& index, std::size_t count, const char* collection)
{
    int i = 0;
    try {
        // A value that does not convert raises a host error prefixed with the collection name, and
        // then the integer overload checks the range.
        i = index.AsInteger();
    } catch (const sys::Exception& e) {
        RaiseHostError(std::string(collection) + ": " + e.Message());
    }
    return CheckedIndex(i, count, collection);
}

int CheckedIndex(int index, std::size_t count, const char* collection)
{
    // With a count of zero every index is refused.
    if (index < 0 || index >= static_cast<int>(count))
        RaiseHostError(std::string(collection) + ": index " + sys::IntToStr(index) + " is out of range");
    return index;
}

void RaiseHostError(const std::string& message) { throw com::EOleException(message); }

void CheckInstance(const TInstanceState& instance)
{
    if (!instance.Alive) RaiseHostError("The Torvane instance has been terminated");
}

// The instance is checked before Open. A document whose instance was ended or destroyed therefore
// reports termination, not closure.
void CheckDoc(const TDocState& doc)
{
    auto inst = doc.Instance.lock();
    if (!inst || !inst->Alive) RaiseHostError("The Torvane instance has been terminated");
    if (!doc.Open) RaiseHostError("The document '" + doc.Doc.Name + "' has been closed");
}

IDispatchPtr MakePlainObject() { return std::make_shared<TPlainObject>(); }

std::string DocumentExtension(int sessionType)
{
    // Every session type other than KR_ASSEMBLY gets the part extension.
    return sessionType == KR_ASSEMBLY ? AssemblyExtension : PartExtension;
}

// Trailing slashes are dropped but a lone "/" is kept. So "/tmp//" with "a" gives "/tmp/a" plus
// the extension, and "/" gives "/a". An empty folder also gives "/a", because the separator is
// added.
std::string JoinDocumentPath(std::string_view folder, std::string_view name, int sessionType)
{
    std::string_view f = folder;
    while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
    return sys::Concat({f, f == "/" ? "" : "/", name, DocumentExtension(sessionType)});
}

std::string QuotedDocumentPath(std::string_view folder, std::string_view name, int sessionType)
{
    // More bytes of the name than the quote's characters can take (4 each at most).
    const std::string head = JoinDocumentPath(folder, name.substr(0, 4 * (sys::kQuotedCharacters + 1)), sessionType);
    std::string quoted;
    sys::AppendQuoted(quoted, head);
    return quoted;
}

namespace {
std::string CannotSave(const std::string& quotedPath, std::string_view why)
{
    return "Cannot save '" + quotedPath + "': " + std::string(why);
}
}  // namespace

void CheckDocumentFileName(const std::string& folder, std::string_view name, int sessionType)
{
    // Only names whose bytes plus the extension exceed kFileNameBytes go further. A name past that
    // limit always raises.
    if (name.size() + DocumentExtension(sessionType).size() <= sys::kFileNameBytes) return;
    const std::string quoted = QuotedDocumentPath(folder, name, sessionType);
    std::string_view f = folder;
    while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
    std::error_code ec;
    // is_directory with an error code returns false on failure. So a folder that cannot be checked
    // is reported as missing, just like an empty or absent one.
    if (f.empty() || !std::filesystem::is_directory(std::filesystem::path(f), ec))
        RaiseHostError(CannotSave(quoted, "the folder does not exist"));
    // The folder exists, so the message names the file-name-too-long error instead.
    RaiseHostError(CannotSave(quoted, sys::CannotWriteFileText(quoted, std::strerror(ENAMETOOLONG))));
}

// The steps run in this order: the NUL check, the folder check, the write, and then the state
// changes. A failed save leaves Path, Modified and the records unchanged.
void SaveDocument(TDocState& doc, const std::string& path)
{
    namespace fs = std::filesystem;
    // A NUL would end the path early and save over another file: refused, as
    // the file system refuses a name it cannot hold, before anything else.
    if (path.find('\0') != std::string::npos) {
        std::string quoted;
        sys::AppendQuoted(quoted, path);
        RaiseHostError(CannotSave(quoted, sys::CannotWriteFileText(quoted, std::strerror(EINVAL))));
    }
    std::error_code ec;
    const fs::path target(path);
    const fs::path folder = target.parent_path();
    // A bare name such as "doc" has an empty parent path and is refused as a missing folder.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        std::string quoted;
        sys::AppendQuoted(quoted, path);
        RaiseHostError(CannotSave(quoted, "the folder does not exist"));
    }
    try {
        WriteTorvaneDocument(path, doc.Doc);
    } catch (const sys::Exception& e) {
        std::string quoted;
        sys::AppendQuoted(quoted, path);
        // A write failure is rethrown with the same quoted-path prefix as the other save errors.
        RaiseHostError(CannotSave(quoted, e.Message()));
    }
    doc.Path = path;
    doc.Modified = false;
    // the host knows what it has just written and does not read it back
    const std::string key = DocumentFileKey(path);
    TFileIdentity identity;
    // The identity is recorded only when stat finds a regular file. It is stored under the
    // normalised key, so different spellings of one path share an entry.
    if (FileIdentity(path, identity)) State().WrittenFiles[key] = identity;
    // and keeps a record of what the file holds, for whoever asks what was saved
    TSavedDocument saved;
    saved.Path = path;
    saved.SessionType = doc.Doc.SessionType;
    if (doc.Doc.SessionType == KR_ASSEMBLY) {
        // An assembly records only the file names of the root's direct children. A part records
        // its feature, cut and body counts.
        for (const auto& child : doc.Doc.Assembly.Root->Children) saved.OccurrenceFiles.push_back(child->FileName);
    } else {
        saved.Features = static_cast<int>(doc.Doc.Part.Features.size());
        for (const auto& f : doc.Doc.Part.Features) saved.Cuts += f.Kind == feCut ? 1 : 0;
        saved.Bodies = static_cast<int>(doc.Doc.Part.Bodies.size());
    }
    auto& records = State().SavedDocuments;
    // SavedOrder keeps the first save of each key. Saving the same file again replaces its record
    // but keeps its place.
    if (!records.count(key)) State().SavedOrder.push_back(key);
    records[key] = std::move(saved);
}

bool FileIdentity(const std::string& path, TFileIdentity& identity)
{
    // On any false return the identity is left untouched.
    struct stat st {};
    // A path with a NUL names no file (stat would take the path up to it).
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity.Device = static_cast<std::uint64_t>(st.st_dev);
    identity.Inode = static_cast<std::uint64_t>(st.st_ino);
    identity.Size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are merged into one count. For example, 2 s and 5 ns give
    // 2000000005.
    identity.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

namespace {
// An absolute path without empty, "." or ".." parts is its own normal form.
bool IsNormalAbsolutePath(std::string_view path)
{
    // The walk keeps `at` on a slash and takes the text up to the next slash. "/a/b" passes.
    // "/a//b", "/a/" and "/" each yield an empty part and fail.
    if (path.empty() || path.front() != '/') return false;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t next = std::min(path.find('/', at + 1), path.size());
        const std::string_view part = path.substr(at + 1, next - at - 1);
        if (part.empty() || part == "." || part == "..") return false;
        at = next;
    }
    return true;
}
}  // namespace

// Paths already in normal form are returned unchanged. Others are made absolute and normalised
// lexically, or only normalised if making them absolute fails. So "/a/./b" becomes "/a/b", and
// symlinks are not resolved.
std::string DocumentFileKey(const std::string& path)
{
    if (IsNormalAbsolutePath(path)) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

// ---- the connection object ----

TTorvaneHook::~TTorvaneHook() { server_.reset(); }

void TTorvaneHook::Connect()
{
    // A hook that is already connected does nothing, not even journal the call.
    if (server_) return;
    if (auto f = EnterCall("TTorvaneHook.Connect", "", 0, {ArgI(ConnectKind)}); f && f->Kind == fkReturnNull) return;
    // The COM check comes after the fault check, so a fkReturnNull fault takes effect even without
    // COM.
    if (!com::IsComInitialized()) throw com::EOleException("CoInitialize has not been called", CO_E_NOTINITIALIZED);
    TInstancePtr inst;
    switch (ConnectKind) {
    case ckRunningOrNew:
        inst = FindMain();
        if (!inst) inst = NewInstance(true);
        break;
    case ckNewInstance: inst = NewInstance(false); break;
    case ckRunningInstance:
        inst = FindMain();
        if (!inst) throw com::EOleException("Operation unavailable", MK_E_UNAVAILABLE);
        break;
    // Remote and attach connections always raise.
    case ckRemote:
    case ckAttachToInterface: throw com::EOleException("Class not registered");
    }
    server_ = std::make_shared<THookImpl>(inst);
}

void TTorvaneHook::Disconnect()
{
    // Only a fkRaise fault matters here. It throws before reset, so the connection survives.
    EnterCall("TTorvaneHook.Disconnect", "", 0, {});
    server_.reset();
}

std::shared_ptr<ITorvaneHook> TTorvaneHook::DefaultInterface()
{
    // This gives null until Connect has succeeded.
    if (auto f = EnterCall("TTorvaneHook.DefaultInterface", "", 0, {}); f && f->Kind == fkReturnNull) return nullptr;
    return server_;
}

// ---- the server ----

TTorvaneServer::TTorvaneServer() : impl_(std::make_unique<TImpl>()) {}
TTorvaneServer::~TTorvaneServer() = default;

TTorvaneServer& TorvaneServer()
{
    // The server is a function-local static, built on first use and shared by the whole process.
    static TTorvaneServer server;
    return server;
}

void TTorvaneServer::Reset()
{
    while (!impl_->Instances.empty()) EndInstance(*impl_->Instances.front());
    impl_->Journal.clear();
    impl_->Faults.clear();
    impl_->WrittenFiles.clear();
    impl_->SavedDocuments.clear();
    impl_->SavedOrder.clear();
    // The journal is switched back on, while NextInstanceId keeps counting.
    JournalEnabled = true;
}

std::vector<TSavedDocument> TTorvaneServer::SavedDocuments() const
{
    std::vector<TSavedDocument> result;
    result.reserve(impl_->SavedOrder.size());
    // Every key in SavedOrder is added together with its record, so at() finds it. Results come in
    // first-save order with each file's latest content.
    for (const auto& key : impl_->SavedOrder) result.push_back(impl_->SavedDocuments.at(key));
    return result;
}

std::vector<TInstanceInfo> TTorvaneServer::Instances() const
{
    std::vector<TInstanceInfo> result;
    for (const auto& inst : impl_->Instances) {
        // Instances are listed in list order, so the main instance, if any, comes first.
        TInstanceInfo info{inst->Id, inst->Main, inst->Initialized, {}};
        for (const auto& doc : inst->Docs) info.Documents.push_back(doc->Doc.Name);
        result.push_back(std::move(info));
    }
    return result;
}

bool TTorvaneServer::HasMainInstance() const
{
    return std::any_of(impl_->Instances.begin(), impl_->Instances.end(), [](const auto& i) { return i->Main; });
}

int TTorvaneServer::PrivateInstanceCount() const
{
    return static_cast<int>(
        std::count_if(impl_->Instances.begin(), impl_->Instances.end(), [](const auto& i) { return !i->Main; }));
}

std::shared_ptr<IKRRoot> TTorvaneServer::Root(int instanceId) const
{
    // Each call builds a new root. An ended instance has left the list, so its id gives null.
    for (const auto& inst : impl_->Instances)
        if (inst->Id == instanceId) return std::make_shared<TRootImpl>(inst);
    return nullptr;
}

std::shared_ptr<IKRRoot> TTorvaneServer::MainRoot() const
{
    for (const auto& inst : impl_->Instances)
        if (inst->Main) return std::make_shared<TRootImpl>(inst);
    return nullptr;
}

const std::vector<TCall>& TTorvaneServer::Journal() const { return impl_->Journal; }

void TTorvaneServer::ClearJournal() { impl_->Journal.clear(); }

std::vector<TCall> TTorvaneServer::Calls(std::string_view name) const
{
    std::vector<TCall> result;
    const std::string n(name);
    for (const auto& call : impl_->Journal)
        if (MatchesCall(n, call.Name.c_str())) result.push_back(call);
    return result;
}

int TTorvaneServer::CallCount(std::string_view name) const
{
    const std::string n(name);
    return static_cast<int>(std::count_if(impl_->Journal.begin(), impl_->Journal.end(),
                                          [&](const TCall& c) { return MatchesCall(n, c.Name.c_str()); }));
}

// The new rule starts with a Seen count of 0. Rules keep the order they were added in, which
// decides which one applies when several are due.
void TTorvaneServer::AddFault(const TFault& fault) { impl_->Faults.push_back({fault, 0}); }

void TTorvaneServer::ClearFaults() { impl_->Faults.clear(); }

}  // namespace TorvaneX
