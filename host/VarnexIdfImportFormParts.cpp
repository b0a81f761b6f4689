// The auto parts (one extruded package outline per part file) and the board
// part, each built in a private host instance of its own.

#include "TorvaneFeatureUtils.h"
#include "TorvaneFileUtils.h"
#include "VarnexIdfImportForm.h"

#include "IdfImportFunctions.h"
#include "Paths.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <algorithm>
#include <unordered_set>

using namespace TorvaneX;

namespace {
// Ends the private host instance of a step on every way out.
class TInstanceEnd {
public:
    // Holds references rather than copies, so the root that LocalGetRootAndInit assigns after
    // construction is the one that gets ended.
    TInstanceEnd(TTorvaneIdfImport::TTorvaneHookPtr& hook, TTorvaneIdfImport::TRootPtr& root) : hook_(hook), root_(root)
    {}
    // Runs whether or not the connection succeeded. Each builder declares this object after its
    // hook and root, so it is destroyed while both are still alive.
    ~TInstanceEnd() { TTorvaneIdfImport::EndHostInstance(hook_, root_); }
    // Copying is deleted so one instance is never ended twice.
    TInstanceEnd(const TInstanceEnd&) = delete;
    TInstanceEnd& operator=(const TInstanceEnd&) = delete;

private:
    TTorvaneIdfImport::TTorvaneHookPtr& hook_;
    TTorvaneIdfImport::TRootPtr& root_;
};

// Drops the board body (it refers into the part's instance) and the board
// outline's elements on every way out of a board-part builder.
class TBoardPartRelease {
public:
    // Holds references to the form and the list, so the body and elements it releases are the ones
    // the builder filled in.
    TBoardPartRelease(TTorvaneIdfImport& form, TBoardOutlineObjectList& list) : form_(form), list_(list) {}
    ~TBoardPartRelease()
    {
        // The body is reset before the elements are freed. Builders declare this object after
        // their TInstanceEnd, so it is destroyed first and the body is gone before its instance
        // ends.
        form_.fBoardOutlineBody.reset();
        list_.FreeListObjects();
    }
    TBoardPartRelease(const TBoardPartRelease&) = delete;
    TBoardPartRelease& operator=(const TBoardPartRelease&) = delete;

private:
    TTorvaneIdfImport& form_;
    TBoardOutlineObjectList& list_;
};

}  // namespace

// Coordinates and heights are multiplied by this factor, so 1.0 leaves IDF values unchanged; both
// board builders reset it before they start.
void TTorvaneIdfImport::InitialiseFormSettings() { fTorvaneFactor = 1.0; }

TTorvaneIdfImport::TPartPtr TTorvaneIdfImport::CreatePart(const TRootPtr& aRoot, const std::string& aFilename)
{
    // The document name and the name used in messages are the same file name.
    return CreatePartNamed(aRoot, aFilename, aFilename);
}

TTorvaneIdfImport::TPartPtr TTorvaneIdfImport::CreatePartNamed(const TRootPtr& aRoot, const std::string& aDocName,
                                                               const std::string& aLogName)
{
    // When the option is checked, the part is built in the user's host (TorvaneRoot); otherwise it
    // is built in the private root passed in.
    const bool visible = ShowPartCreateCb->Checked();
    // The name may be the board's, as long as its file line: the comment quotes it.
    const std::string comment =
        sys::QuotedAfter(visible ? "creating PCB: " : "creating new part (invisible) : ", aLogName);
    const TRootPtr& root = visible ? TorvaneRoot : aRoot;
    // A missing root is reported only when the user's host was asked for; a missing private root
    // returns null without a message.
    if (!root) {
        if (visible) ReportNotConnected(comment);
        return nullptr;
    }
    try {
        // Exceptions are reported and turned into null, so callers only need to test the pointer.
        return root->CreateEmptyPart(aDocName, false);
    } catch (const std::exception& e) {
        ImportIDF->ReportException(comment, e.what());
        return nullptr;
    }
}

bool TTorvaneIdfImport::CreateTorvanePartNew(int Index)
{
    // The record is taken by reference, so ApplyFactor and FreeListObjects below change the
    // outline stored in the placement list. Index must be a valid record.
    TIdfPartPlacementObject& placement = *PartPlaceList->GetPartRecord(Index);
    auto hook = std::make_shared<TTorvaneHook>();
    TRootPtr root;
    // From here on, every return ends the private instance.
    TInstanceEnd end(hook, root);
    if (!LocalGetRootAndInit(hook, root, true)) {
        ImportIDF->ErrorLog.Add("Failed to connect to Varnex for Auto Part : ", placement.PackageName, "");
        // Every path returns true; failures only go to the logs.
        return true;
    }
    const bool vault = UseVaultCb->Checked();
    // Drops the extension and the directory, so a part file such as C:\lib\R0603.prt gives R0603.
    const std::string partFileName = sys::ExtractFileName(WinUtils::RemoveExt(placement.ActualPart));
    // The vault stores a document under its own name: name it after its file.
    auto part = CreatePartNamed(root, vault ? partFileName : placement.PackageName, placement.PackageName);
    // CreatePartNamed has already reported the failure.
    if (!part) return true;
    auto& outline = placement.OutlineList;
    // Starts true, so a part with no outline skips the keep-earlier check and is saved as it is.
    bool extruded = true;
    if (outline && !outline->Empty()) {
        // Scales the outline in place. It is freed at the end of this block, so it is never scaled
        // twice. With a height of 1.6 and a factor of 1.0, BodyHeight becomes 1.6.
        outline->ApplyFactor(fTorvaneFactor);
        outline->BodyHeight = placement.Height * fTorvaneFactor;
        // A zero height is replaced by DefaultAutoPartHeight, which is not multiplied by the
        // factor.
        if (placement.Height == 0.0) {
            outline->BodyHeight = DefaultAutoPartHeight;
            ImportIDF->ErrorLog.Add("Warning : ", placement.PackageName, " height is zero, default used");
        }
        UpDateCaption("Extruding: ", sys::TFileText(placement.PackageName));
        if (CreateBaseExtrude(part, sys::TFileText(PartOutlineFeature), *outline, false, false))
            ImportIDF->VerifyLog.Add("Extrude created for : ", placement.PackageName, "");
        // Success is judged by whether the part has a body, not by the value CreateBaseExtrude
        // returned.
        extruded = TorvaneFeatureUtils::GetFirstBody(part) != nullptr;
        UpDateCaption("");
        // Leaves this placement's outline empty once the part is built.
        outline->FreeListObjects();
    }
    // With no body, an existing file from an earlier import is kept. If no file exists, the
    // bodiless part is saved anyway.
    if (!extruded && KeepEarlierPartFile(part, placement.ActualPart, placement.PackageName)) return true;
    // A part that is not an IKRSession is left unsaved.
    if (auto session = std::dynamic_pointer_cast<IKRSession>(part)) {
        try {
            if (vault)
                session->SaveAll(sys::ExtractFilePath(placement.ActualPart));
            else
                TorvaneFileUtils::SaveAsAndClose(session, placement.ActualPart, true);
            // The saved count grows only if the file exists after the save.
            if (TorvaneFileUtils::PartFileExists(placement.ActualPart)) ++fSavedCount;
        } catch (const std::exception& e) {
            ImportIDF->ReportException(
                sys::QuotedAfter("Exception on Save for Auto Part : ", sys::TFileText(partFileName)), e.what());
        }
    }
    return true;
}

bool TTorvaneIdfImport::KeepEarlierPartFile(const TPartPtr& Part, const std::string& FileName, const std::string& Name)
{
    // Returns false when there is no earlier file, so the caller saves the part; otherwise it
    // returns true and nothing is saved.
    if (!TorvaneFileUtils::PartFileExists(FileName)) return false;
    ImportIDF->ErrorLog.Add("Part not saved : ", Name, " | it has no body, the file of an earlier import is kept");
    // A part the user's host shows is closed unsaved; one of a private instance ends with it.
    if (ShowPartCreateCb->Checked()) {
        try {
            Part->Close(false);
        } catch (const std::exception& e) {
            ImportIDF->ReportException(sys::QuotedAfter("Exception on Close for : ", Name), e.what());
        }
    }
    return true;
}

void TTorvaneIdfImport::CreateAutoParts()
{
    // Starts the timer for the "Time for creating parts" summary line.
    SetStepTime(true);
    const int count = PartPlaceList->Count();
    ProgressInit(count);
    // The part files dealt with in earlier imports of this dialog, and those
    // dealt with in this one, by full path without regard to ASCII case.
    std::unordered_set<std::string> earlier, done;
    // FileLoadList holds full paths; the keys are their ASCII upper-case forms, so C:\A.prt and
    // c:\a.PRT match.
    for (int i = 0; i < FileLoadList->Count(); ++i) earlier.insert(sys::AsciiUpperCase((*FileLoadList)[i]));
    auto markDone = [&](const std::string& key, const std::string& path) {
        // A path is added only the first time its key is done in this import, and only if no
        // earlier import listed it. FileLoadList therefore never gets the same key twice.
        if (done.insert(key).second && !earlier.count(key)) FileLoadList->Add(path);
    };
    for (int i = 0; i < count; ++i) {
        const TIdfPartPlacementObject& placement = *PartPlaceList->GetPartRecord(i);
        const std::string key = sys::AsciiUpperCase(placement.ActualPart);
        const bool hasOutline = placement.OutlineList && !placement.OutlineList->Empty();
        const bool autoPart = placement.AutoPart && hasOutline;
        // The branches run in order. For example, with re-use on and an existing file that no
        // earlier import listed, the file falls through to the last branch and is kept.
        if (done.count(key)) {
            // dealt with before in this import
        } else if (autoPart && earlier.count(key) && KeepEarlierAutoPart(placement)) {
            done.insert(key);
        } else if (autoPart &&
                   (earlier.count(key) || !ReUseCreated() || !TorvaneFileUtils::PartFileExists(placement.ActualPart))) {
            UpDateCaption("", sys::TFileText(placement.PartName));
            // Stopping returns before ProgressReset and the timer stop, so no time is logged.
            if (StopCheck()) return;
            // Records the source before building, so a later import's KeepEarlierAutoPart can
            // compare it.
            fAutoPartSources[key] = IdfImportLists::AutoPartSource(placement, DefaultAutoPartHeight);
            CreateTorvanePartNew(i);
            markDone(key, placement.ActualPart);
        } else if (placement.AutoPart && !hasOutline) {
            // Only the first entry of a package carries its outline; a later
            // entry of the same part file must not mark it done.
        } else {
            // An auto part here is one "Re-Use Created Parts" keeps from the file of an earlier run.
            if (autoPart) fAutoPartsKept = std::max(fAutoPartsKept, 0) + 1;
            // With no recorded source, a later import's KeepEarlierAutoPart keeps the file on its
            // existence alone.
            fAutoPartSources.erase(key);
            markDone(key, placement.ActualPart);
        }
        // Steps once per placement, including skipped ones, so the bar reaches the count set by
        // ProgressInit.
        ProgressStep();
    }
    ProgressReset();
    SetStepTime(false);
    ImportIDF->SummaryLog.Add("Time for creating parts : " + StepTime());
}

bool TTorvaneIdfImport::KeepEarlierAutoPart(const TIdfPartPlacementObject& Placement)
{
    // A negative count is the not-yet-counted state and becomes zero on the first call.
    if (fAutoPartsKept < 0) fAutoPartsKept = 0;
    if (!TorvaneFileUtils::PartFileExists(Placement.ActualPart)) return false;
    // A part with no recorded source is kept if its file exists. A part whose recorded source
    // differs from the current placement is rebuilt.
    const auto made = fAutoPartSources.find(sys::AsciiUpperCase(Placement.ActualPart));
    if (made != fAutoPartSources.end() &&
        made->second != IdfImportLists::AutoPartSource(Placement, DefaultAutoPartHeight))
        return false;
    ++fAutoPartsKept;
    return true;
}

void TTorvaneIdfImport::GetBoardOutlineFromIdf(TBoardOutlineObjectList& List)
{
    auto section = ImportIDF->FindFirstSection(stBOARD_OUTLINE);
    // With no BOARD_OUTLINE section the list stays empty, which callers treat as nothing to
    // extrude.
    if (!section) return;
    // The factor is applied during conversion, so the list is already scaled.
    IdfImportFunctions::SectionToOutlineList(*section, List, fTorvaneFactor);
    // A loop the host makes no cut-out of is not lost without a word.
    for (const std::string& line : ImportIDF->LostCutOutLines()) ImportIDF->ErrorLog.Add(line);
}

TTorvaneIdfImport::TExtrusionPtr TTorvaneIdfImport::ExtrudeBoard(const TPartPtr& Part, TBoardOutlineObjectList& List)
{
    Part->Set_Color(65280);
    UpDateCaption("Extruding: " + BoardOutlineFeature);
    // CreateBaseExtrude extrudes by List.BodyHeight, so the height must be set before the call.
    List.BodyHeight = ImportIDF->BoardThickness * fTorvaneFactor;
    auto feature = CreateBaseExtrude(Part, sys::TFileText(BoardOutlineFeature), List, true, true);
    // Board features are added only when the extrusion returned a feature; AddBoardFeatures checks
    // stops between its steps.
    if (feature) AddBoardFeatures(Part, true);
    return feature;
}

bool TTorvaneIdfImport::AddBoardFeatures(const TPartPtr& Part, bool StopChecks)
{
    // The features below are laid on faces of this body; without one, all three steps are skipped.
    fBoardOutlineBody = TorvaneFeatureUtils::GetFirstBody(Part);
    if (fBoardOutlineBody) {
        Part->Set_Color(16711680);
        ProcessPcbFeatureOutlines(Part);
        // Returns true only when a stop was requested between steps; every other path returns
        // false.
        if (StopChecks && StopCheck()) return true;
        ProcessDrilledHoles(Part);
        if (StopChecks && StopCheck()) return true;
        ProcessMiscOutlines(Part);
    }
    UpDateCaption("");
    return false;
}

void TTorvaneIdfImport::CreatePcbPartNew(bool aCloseWhenDone)
{
    SetStepTime(true);
    UpDateCaption("Creating Board Outline Part");
    InitialiseFormSettings();
    // The list lives outside the block, but its elements are freed when the block ends.
    auto list = TBoardOutlineObjectList::Create();
    {
        auto hook = std::make_shared<TTorvaneHook>();
        TRootPtr root;
        TInstanceEnd end(hook, root);
        // Declared after end, so the body is dropped before the instance ends.
        TBoardPartRelease release(*this, *list);
        if (LocalGetRootAndInit(hook, root, true)) {
            // Kept alive as long as name, since the reference BoardPartName returns may point into
            // it.
            std::string scratch;
            const std::string& name = BoardPartName(scratch);
            if (auto part = CreatePart(root, name)) {
                GetBoardOutlineFromIdf(*list);
                if (!list->Empty() && ExtrudeBoard(part, *list))
                    ImportIDF->VerifyLog.Add("Board Outline feature created");
                std::string earlierFile;
                // Failure means an outline existed but gave no body. An empty outline still lets
                // the bodiless part be saved.
                const bool failed = !list->Empty() && !fBoardOutlineBody;
                if (failed && KeepEarlierPartFile(part, BoardPartFile(earlierFile), name)) {
                    // the board part of an earlier run stays as it was
                } else if (!StopCheck()) {
                    if (auto session = std::dynamic_pointer_cast<IKRSession>(part)) {
                        UpDateCaption(sys::QuotedAfter("Saving PCB Part: ", name));
                        try {
                            if (UseVaultCb->Checked())
                                session->SaveAll(WinUtils::GetWindowsTempFolder());
                            else
                                TorvaneFileUtils::SaveAsAndClose(session, BoardPartFilename, aCloseWhenDone);
                            std::string vaultFile;
                            // Counts a save only when the board part file exists afterwards.
                            if (TorvaneFileUtils::PartFileExists(BoardPartFile(vaultFile))) ++fSavedCount;
                        } catch (const std::exception& e) {
                            ImportIDF->ReportException(sys::QuotedAfter("Exception on Save for : ", name), e.what());
                        }
                        UpDateCaption("");
                    }
                }
            }
        }
    }
    UpDateCaption(" ");
    SetStepTime(false);
    ImportIDF->SummaryLog.Add("Time for creating outline part : " + StepTime());
}

void TTorvaneIdfImport::CreatePcbPart()
{
    SetStepTime(true);
    UpDateCaption("Creating Board Outline Part");
    InitialiseFormSettings();
    try {
        // Closes the board file if the user's host has it open, before the new part is built.
        TorvaneFileUtils::CloseDocIfOpen(TorvaneRoot, ImportIDF->BoardFile.Path, KR_PART);
        auto list = TBoardOutlineObjectList::Create();
        auto hook = std::make_shared<TTorvaneHook>();
        TRootPtr root;
        TInstanceEnd end(hook, root);
        TBoardPartRelease release(*this, *list);
        if (LocalGetRootAndInit(hook, root, true)) BuildOlderPcbPart(root, *list);
    } catch (...) {
        UpDateCaption(" ");
        throw;
    }
    UpDateCaption(" ");
    SetStepTime(false);
    ImportIDF->SummaryLog.Add("Time for creating outline part : " + StepTime());
}

void TTorvaneIdfImport::BuildOlderPcbPart(const TRootPtr& Root, TBoardOutlineObjectList& List)
{
    std::string scratch;
    const std::string& name = BoardPartName(scratch);
    TPartPtr part;
    // Hidden parts go to the private root and visible ones to the user's host. Exceptions from
    // CreateEmptyPart reach CreatePcbPart's rethrow.
    if (!ShowPartCreateCb->Checked()) {
        part = Root->CreateEmptyPart(name, false);
    } else if (TorvaneRoot) {
        part = TorvaneRoot->CreateEmptyPart(name, false);
    } else {
        ReportNotConnected(sys::QuotedAfter("creating PCB: ", name));
        return;
    }
    if (!part) return;

    TFeaturesPtr features;
    // Builds the sketch and extrusion step by step rather than through CreateBaseExtrude, with
    // healing on.
    if (auto sketch = AddXyPlaneSketch(part, sys::TFileText(BoardOutlineSketchName), features)) {
        GetBoardOutlineFromIdf(List);
        if (!List.Empty()) {
            AddOutlineToSketch(sketch, List, true, true);
            part->Set_Color(65280);
            UpDateCaption("Extruding: " + BoardOutlineFeature);
            if (ExtrudeAndCheck(features, sketch, true, ImportIDF->BoardThickness * fTorvaneFactor,
                                sys::TFileText(BoardOutlineFeature)))
                AddBoardFeatures(part, false);
        }
    }
    std::string vaultFile;
    // Same rule as CreatePcbPartNew: an outline with no body keeps an earlier file if there is
    // one.
    if (!List.Empty() && !fBoardOutlineBody && KeepEarlierPartFile(part, BoardPartFile(vaultFile), name)) return;

    UpDateCaption(sys::QuotedAfter("Saving PCB Part: ", name));
    try {
        if (UseVaultCb->Checked())
            part->SaveAll(WinUtils::GetWindowsTempFolder());
        else
            TorvaneFileUtils::SaveAs(part, BoardPartFilename);
    } catch (const std::exception& e) {
        ImportIDF->ReportException(sys::QuotedAfter("Exception on Save for : ", name), e.what());
    }
    UpDateCaption("");
    try {
        // The part is closed unsaved even if the save above failed.
        part->Close(false);
    } catch (const std::exception& e) {
        ImportIDF->ReportException(sys::QuotedAfter("Exception on Close for : ", name), e.what());
    }
}
