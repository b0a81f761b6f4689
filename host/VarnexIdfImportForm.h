#pragma once
// TTorvaneIdfImport: the import dialog of the "Torvane" host. It derives from
// the host-neutral import dialog, adds the host's controls and settings and the
// vault mode, connects to host instances, and builds the auto parts, the board
// part and the assembly through the host's automation interface.
//
// Each handler of the base dialog that this class replaces calls the base
// handler first. Definitions by theme:
//   VarnexIdfImportForm.cpp          controls, handlers, settings, vault mode, connection
//   VarnexIdfImportFormSketches.cpp  sketches, bosses, cuts and the board's copper, hole and outline features
//   VarnexIdfImportFormParts.cpp     auto parts and the board part (both builders)
//   VarnexIdfImportFormAssembly.cpp  the assembly, placement and the end of the import
//   VarnexIdfImportFormAddIn.cpp     the placing thread and the entry for running inside the host

#include "DateTime.h"
#include "IdfImportV4_XE2.h"
#include "Paths.h"
#include "TorvaneX.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TorvanePartUtils {
class TPartPlacer;
}

// What placing the entries of a placement list takes from the dialog, read
// once before placing starts, so that placing itself reads no widget.
struct TPlacementSettings {
    // The depth of bottom-side components (BoardPartThickness).
    double BoardThickness = 0;
    // "Anchor Parts".
    bool AnchorParts = false;
    // Per entry of the list: the colour of its auto part (-1 for a library part).
    std::vector<int> PartColours;
    // Per entry of the list: its part file as found on disk ("" when there is
    // none), each file looked up once however many entries place it.
    std::vector<std::string> PartFiles;
};

// What placing one entry of a placement list did.
struct TPlacedEntry {
    // The entry's part file exists, so placing it was tried.
    bool HasPartFile = false;
    std::shared_ptr<TorvaneX::IKROccurrence> Occurrence;
    // The move the occurrence was added with.
    std::shared_ptr<TorvaneX::IKRTransformation> Xform;
    // The colour it was given (-1: none).
    int Colour = -1;
};

class TPlacePartsThread;

class TTorvaneIdfImport : public TIdfImportFormV4_XE2 {
public:
    using TTorvaneHookPtr = std::shared_ptr<TorvaneX::TTorvaneHook>;
    using TRootPtr = std::shared_ptr<TorvaneX::IKRRoot>;
    using TPartPtr = std::shared_ptr<TorvaneX::IKRPartSession>;
    using TAssemblyPtr = std::shared_ptr<TorvaneX::IKRAssemblySession>;
    using TSketchPtr = std::shared_ptr<TorvaneX::IKRSketch>;
    using TFeaturesPtr = std::shared_ptr<TorvaneX::IKRPartFeatures>;
    using TExtrusionPtr = std::shared_ptr<TorvaneX::IKRExtrusionFeature>;
    using TOccurrencePtr = std::shared_ptr<TorvaneX::IKROccurrence>;

    // Builds the base dialog's controls and the host's own, then runs FormCreate.
    explicit TTorvaneIdfImport(QWidget* owner = nullptr);
    ~TTorvaneIdfImport() override;

    // ---- Controls added to the base dialog -------------------------------------
    TLabel* InVaultLabel = nullptr;          // paths group: "In Vault"
    TCheckBox* UseVaultCb = nullptr;         // paths group: "Use Torvane Vault"
    TCheckBox* AnchorPartsCb = nullptr;      // miscellaneous group: "Anchor Parts"
    TCheckBox* ShowPartCreateCb = nullptr;   // miscellaneous group: "Part Creation Visible"
    TLabel* HolesPerFeatureLabel = nullptr;  // holes group: "Holes/Feature"
    TEdit* HolesPerFeatureEdit = nullptr;    // holes group

    // ---- Properties --------------------------------------------------------------
    // The root of the running host instance the user sees; null when the
    // connection failed at start-up.
    TRootPtr TorvaneRoot;
    std::string WindowsFileSystemAssemblyFolder;
    std::string VaultAssemblyFolder;
    // The scale of every element list handed to the host (1.0 at the start of
    // each import and of each board part).
    double fTorvaneFactor = 1.0;
    // Body 0 of the board part while it is being built.
    std::shared_ptr<TorvaneX::IKRBody> fBoardOutlineBody;

    // ---- Handlers ----------------------------------------------------------------
    void FormCreate(TObject* Sender) override;
    void ImportFormShow(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void ImportButtonClick(TObject* Sender) override;
    // Neither browses while "Use Torvane Vault" is ticked.
    void AssemblyPathButtonClick(TObject* Sender) override;
    void AssemblyPathEditDblClick(TObject* Sender) override;
    void UseVaultCbClick(TObject* Sender);
    // With "Use Torvane Vault" ticked the assembly field stays locked on the
    // vault's folder; else the base dialog's check.
    void AssemblyPathEnableCheck() override;

    // ---- Program entry, settings, vault mode, connection -------------------------
    void AssignCommonSettings(const std::string& LocalApptitle);
    void RunOnShowFunctions();
    void LocalGetRegSettings();
    void LocalSetRegSettings();
    void UseVaultCbActions();
    // Connects Hook to the running host instance (or starts one), or with aNew
    // to a new private instance, and initialises its root into Root. False
    // (with an error line for an exception) when that fails.
    bool LocalGetRootAndInit(const TTorvaneHookPtr& Hook, TRootPtr& Root, bool aNew);
    // Ends a private instance: Terminate when a root was obtained, Disconnect,
    // then both are cleared.
    static void EndHostInstance(TTorvaneHookPtr& Hook, TRootPtr& Root);

    // ---- Sketches, bosses, cuts and faces -----------------------------------------
    void AddOutlineToSketch(const TSketchPtr& Sketch, TBoardOutlineObjectList& List, bool Progress, bool Heal);
    void AnalyseAndFixSketch(const TSketchPtr& Sketch, double Tol, sys::TStringList& AnalysisResultList);
    // Feature and sketch names are made of the file's texts (a section's or
    // package's name): they come as file texts, which the log lines and
    // captions quote.
    TExtrusionPtr LocalExtrudeSketch(const TFeaturesPtr& Features, const TSketchPtr& Sketch, bool Reverse,
                                     double Thickness, sys::TFileText Name);
    TExtrusionPtr LocalCutSketch(const TFeaturesPtr& Features, const TSketchPtr& Sketch, sys::TFileText Name);
    TExtrusionPtr CreateBaseExtrude(const TPartPtr& PartSession, sys::TFileText FeatureName,
                                    TBoardOutlineObjectList& List, bool Reverse, bool ShowProgressBar);
    void SketchAndCreateBoss(const TPartPtr& PartSession, const TFeaturesPtr& Features, bool Top,
                             sys::TFileText FeatureName, TBoardOutlineObjectList& List, double Thickness);
    // With ReleaseWhenSketched the list's elements are dropped once they are in
    // the sketch, so that they are not held while the host cuts.
    void SketchAndCutHoles(const TPartPtr& PartSession, const std::shared_ptr<TorvaneX::IKRFace>& RefFace,
                           TBoardOutlineObjectList& List, bool ReleaseWhenSketched = false);
    void ProcessPcbFeatureOutlines(const TPartPtr& PartSession);
    void ProcessDrilledHoles(const TPartPtr& PartSession);
    void ProcessMiscOutlines(const TPartPtr& PartSession);

    // ---- Board part and auto parts ------------------------------------------------
    void InitialiseFormSettings();
    TPartPtr CreatePart(const TRootPtr& aRoot, const std::string& aFilename);
    bool CreateTorvanePartNew(int Index);
    // Each part file is dealt with once per import. One that an earlier import
    // of this dialog dealt with is kept (and counted) while its file exists and
    // it is made from what it was made from then; else it is made again.
    void CreateAutoParts();
    void GetBoardOutlineFromIdf(TBoardOutlineObjectList& List);
    void CreatePcbPartNew(bool aCloseWhenDone);
    // The older board-part builder, built like CreatePcbPartNew except that:
    // it first closes, unsaved, a part open in the user's host that is named
    // like the IDF board file (not the board part): unsaved work in such a
    // part is lost, since the host cannot tell whether a document was
    // modified; the board sketch is named BoardOutlineSketchName and the
    // board extruded directly; no stop check runs between the board's steps
    // and no "Board Outline feature created" line is written; a failing
    // save-as is logged; the part is closed in both modes. A host failure
    // while the part is created or built is not caught: the part's instance
    // is still ended, and no timing line follows.
    void CreatePcbPart();

    // ---- Assembly and placement ----------------------------------------------------
    void CreateAssembly();
    void PlaceBoardOutlinePart(const TAssemblyPtr& AssySession);
    void PlacePcbParts(const TAssemblyPtr& AssySession);
    TOccurrencePtr PlacePartFromPartObject(const TAssemblyPtr& aAssySession,
                                           const TIdfPartPlacementObject& aPartObject);
    // ---- Entry for running inside the host ----------------------------------------
    // The host hands over its root (an object without IKRRoot raises "Interface
    // not supported"; null does nothing), then by ActionIndex: 0 the dialog,
    // 1 the product details with the host's version, 2 the product help, 3 the
    // product details of the test server; other values nothing. TorvaneRoot
    // is cleared on every way out. No settings store is given to the dialog.
    void Run_Import(int ActionIndex, const TorvaneX::IDispatchPtr& Root);
    void Run_Test();
    void ImportActions();

    // Places the parts as PlacePcbParts does, on a placing thread: the
    // placement list is built again; the thread places into aAssySession, or
    // without one into the host's first open document when that is an
    // assembly. Meanwhile this thread only steps the progress bar and runs the
    // stop check (a stop terminates the placing) and makes no host call; after
    // the join the thread's error lines are appended to the error log.
    void PlacePartsInAssemblyInThread(const TAssemblyPtr& aAssySession = nullptr);
    // The placing thread of the last PlacePartsInAssemblyInThread (joined), or null.
    TPlacePartsThread* PlacePartsThread() const { return fPlacePartsThread.get(); }
    // A test hook, handed to each placing thread: it runs on that thread after
    // each entry, with the entry's index. Empty in the programs.
    std::function<void(int)> OnPartPlaced;
    // The settings placing takes from the dialog, for the current placement list.
    TPlacementSettings PlacementSettings();
    // The placing of one entry that PlacePcbParts repeats: an entry whose part
    // file exists is added to the assembly, coloured and anchored as Settings
    // say; a part the host does not add, or an exception, becomes an error
    // line in ErrorLines. Reads nothing of the dialog.
    // Placer is the pass's placer for the assembly.
    static TPlacedEntry PlacePlacementEntry(TorvanePartUtils::TPartPlacer& Placer,
                                            const TIdfPartPlacementObjectList& List, int Index,
                                            const TPlacementSettings& Settings, TIdfLog& ErrorLines);

    // After the placing: a warning line per package whose components were
    // left out (no library entry, no part file, or a part file that is this
    // run's assembly or board part) with their number; one per package
    // without library entry whose components were placed from the part file
    // of an earlier run, those part files counted in fAutoPartsKept; and the
    // summary lines of components placed and left out.
    void ReportComponentsLeftOut();
    // Why a part file is not placed although it exists: "has this run's
    // assembly as its part file" or "has this run's board part as its part
    // file" when it is that file as the file system sees it (the names the
    // host saves them under, its extensions added); "" otherwise.
    std::string OwnDocumentReason(const std::string& aPartFile) const;
    // This run's assembly and board part as the file system sees them, each
    // with its reason, taken once for the many part files of a pass.
    using TOwnDocuments = std::vector<std::pair<sys::TFileIdentity, const char*>>;
    TOwnDocuments OwnDocuments() const;
    static std::string OwnDocumentReason(const std::string& aPartFile, const TOwnDocuments& aOwn);
    // The summary lines of the components placed and left out, and for a
    // Stopped import those it did not reach.
    void ReportComponentsPlaced(bool Stopped = false);
    // Components placed into the assembly by this import.
    int PlacedComponentCount() const { return fPlacedCount; }
    // Documents this import saved (parts and assembly).
    int SavedDocumentCount() const { return fSavedCount; }
    // The end of an import, to its end or Stopped: the summary lines of a
    // stopped run, the auto parts kept from an earlier run, where the
    // documents are (summary and end box; only a file or folder that is there
    // once the run's empty folders are removed), then the end report.
    void EndOfImportReport(bool Stopped);
    // The board part's file as saved: BoardPartFilename, or in vault mode the
    // file of its name in the temporary folder, made in VaultFile.
    const std::string& BoardPartFile(std::string& VaultFile) const;
    // A part whose base extrusion made no body is not saved over the file of
    // an earlier import: when FileName exists, the error log says so, the
    // part is closed unsaved where the user's host shows it, and true.
    bool KeepEarlierPartFile(const TPartPtr& Part, const std::string& FileName, const std::string& Name);
    // The board part's document name: BoardPartFilename without folder and
    // extension, which is the name kept in BoardNameFromIdfHeader (else made
    // in Scratch).
    const std::string& BoardPartName(std::string& Scratch) const;
    // The step and import timers: the IDF object's own stamps are set as
    // well; the times are given to the tenth of a second.
    void SetStepTime(bool Start);
    void SetImportTime(bool Start);
    std::string StepTime() const;
    std::string ImportTime() const;

    // The colour of an auto part: that of its designator's first letter; -1
    // for an empty designator or a letter without colour.
    int DesignatorColour(const std::string& Des);
    // The thickness the board part is extruded to (the depth of bottom-side
    // components), in the IDF object's output unit scaled by fTorvaneFactor.
    double BoardPartThickness() const;

private:
    void CreateHostControls();
    // ExtrudeBoard of the board-part builder.
    TExtrusionPtr ExtrudeBoard(const TPartPtr& Part, TBoardOutlineObjectList& List);
    // After the board's extrusion: body 0 is the board body; with one, the
    // part turns blue and gets the copper features, the holes and the
    // outlines (with StopChecks, a stop check after the first two; true when
    // it stopped).
    bool AddBoardFeatures(const TPartPtr& Part, bool StopChecks);
    // The older builder's steps inside the part's own instance Root.
    void BuildOlderPcbPart(const TRootPtr& Root, TBoardOutlineObjectList& List);
    // A new sketch on the XY plane of the part; Features is set to the part's
    // features. Null without design session, features, XY plane or sketches.
    TSketchPtr AddXyPlaneSketch(const TPartPtr& PartSession, sys::TFileText SketchName, TFeaturesPtr& Features);
    // LocalExtrudeSketch, with the "Extrusion failed for : " line when the
    // feature has an error.
    TExtrusionPtr ExtrudeAndCheck(const TFeaturesPtr& Features, const TSketchPtr& Sketch, bool Reverse,
                                  double Thickness, sys::TFileText Name);
    // CreatePart with the document name and the name its log lines give.
    TPartPtr CreatePartNamed(const TRootPtr& aRoot, const std::string& aDocName, const std::string& aLogName);
    // Bosses for the copper, overlay, outline and keepout lists of the board.
    void AddFeatureBodies(const TPartPtr& PartSession, const TFeaturesPtr& Features, TOutlineListList& Lists,
                          bool LayerWordInName);
    // Adds the entry's part file (aPartFile, as found on disk) to the assembly
    // at its placement, colours an
    // auto part with aColour and anchors it with aAnchor; aXform, when given,
    // receives the move it was added with.
    static TOccurrencePtr PlaceOccurrence(TorvanePartUtils::TPartPlacer& aPlacer,
                                          const TIdfPartPlacementObject& aPartObject, const std::string& aPartFile,
                                          double aBoardThickness, int aColour, bool aAnchor,
                                          std::shared_ptr<TorvaneX::IKRTransformation>* aXform = nullptr);
    // Whether an auto part that an earlier import of this dialog dealt with is
    // kept (counted in fAutoPartsKept).
    bool KeepEarlierAutoPart(const TIdfPartPlacementObject& Placement);
    // The stop check of the import: on a stop, the end report runs; true then.
    bool MainStopCheck();
    // The error line of a step that needs the main root when there is none.
    void ReportNotConnected(const std::string& Comment);
    // Owned; an earlier thread is joined before a new one is made, the last
    // one when the dialog goes.
    std::unique_ptr<TPlacePartsThread> fPlacePartsThread;
    // While the host settings are read, the vault box's click handling waits.
    bool fReadingHostSettings = false;
    // At show, a stored non-empty file-system folder survives the vault actions.
    bool fVaultActionsAtShow = false;
    int fPlacedCount = 0;
    // Entries of the placement list the placing has gone through.
    int fReachedCount = 0;
    int fSavedCount = 0;
    // Auto parts this import kept from an earlier import: of the dialog, the
    // files "Re-Use Created Parts" keeps, and those of packages without
    // library entry; -1 while it has met none that an earlier one dealt with.
    int fAutoPartsKept = -1;
    // What each auto part this dialog made was made from, by its part file
    // in ASCII upper case.
    std::unordered_map<std::string, IdfImportLists::TAutoPartSource> fAutoPartSources;
    bool fAssemblySaved = false;
    sys::TDateTime fStepStart = 0, fStepFinish = 0, fImportStart = 0, fImportFinish = 0;
};

// Places the entries of a placement list into an assembly on a thread of its
// own, each as PlacePcbParts places it, with the dialog's settings handed over
// beforehand: it reads no widget and writes nothing of the dialog. Created
// without running; Start runs Execute on the thread it owns, WaitFor joins it,
// Terminate asks it to stop before the next entry. The destructor terminates
// and joins. The caller makes no host call between Start and the join (the
// host serves one thread at a time); the fields the thread writes are read
// after the join.
class TPlacePartsThread {
public:
    TPlacePartsThread() = default;
    ~TPlacePartsThread();
    TPlacePartsThread(const TPlacePartsThread&) = delete;
    TPlacePartsThread& operator=(const TPlacePartsThread&) = delete;

    // The host root to work with.
    std::shared_ptr<TorvaneX::IKRRoot> tmpTorvaneRoot;
    // The assembly to place into; when null, the host's first open document
    // (which must be an assembly) becomes it.
    std::shared_ptr<TorvaneX::IKRAssemblySession> AssySession;
    // The current entry's move, occurrence, part name and colour.
    std::shared_ptr<TorvaneX::IKRTransformation> Xform;
    std::shared_ptr<TorvaneX::IKROccurrence> PartOcc;
    std::string PartName;
    int PartColour = -1;
    // The components to place (shared with the dialog, not changed).
    std::shared_ptr<TIdfPartPlacementObjectList> PlaceList;
    // The dialog's settings for placing, taken before Start.
    TPlacementSettings Settings;
    // Runs on the thread after each entry with the entry's index (tests).
    std::function<void(int)> OnPartPlaced;
    // The error lines of placing, in order.
    TIdfLog ErrorLog;

    void Start();
    void WaitFor();
    // Waits at most aTimeout for Execute to end; true when it has ended (or
    // never started).
    bool WaitFor(std::chrono::milliseconds aTimeout);
    void Terminate() { fTerminated = true; }
    bool Terminated() const { return fTerminated; }
    // The entries done so far.
    int Progress() const { return fProgress; }

    // The thread's body: COM is initialised for it; no exception leaves it
    // (one error line instead, "Exception : Placing parts in thread | ").
    void Execute() noexcept;

private:
    void PlaceAll();
    void AddFailure(const std::string& aMessage) noexcept;

    std::thread fThread;
    bool fStarted = false;
    std::atomic<bool> fTerminated{false};
    std::atomic<int> fProgress{0};
    std::mutex fEndMutex;
    std::condition_variable fEnd;
    bool fEnded = false;
};
