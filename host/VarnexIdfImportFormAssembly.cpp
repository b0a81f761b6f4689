// The import: auto parts, board part, then the assembly in the running host
// instance with every placed component, and the end report.

#include "TorvaneFileUtils.h"
#include "TorvanePartUtils.h"
#include "VarnexIdfImportForm.h"

#include "Paths.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

using namespace TorvaneX;

namespace {
// A placement's part file as found on disk, "" when there is none.
std::string PartFileOnDisk(const std::string& aPartName)
{
    // An empty name returns "" without asking ResolveFileName; callers take "" as no part file.
    return aPartName.empty() ? std::string() : sys::ResolveFileName(aPartName);
}
}  // namespace

// On a stop the end report is written as stopped, so callers only need to return.
bool TTorvaneIdfImport::MainStopCheck()
{
    if (!StopCheck()) return false;
    EndOfImportReport(true);
    return true;
}

// The result refers either to the member or to the caller's VaultFile, which must outlive it; with
// the vault on it is the board part's file name in the Windows temp folder.
const std::string& TTorvaneIdfImport::BoardPartFile(std::string& VaultFile) const
{
    if (!UseVaultCb->Checked()) return BoardPartFilename;
    VaultFile = sys::Concat({WinUtils::GetWindowsTempFolder(), sys::ExtractFileNameView(BoardPartFilename)});
    return VaultFile;
}

const std::string& TTorvaneIdfImport::BoardPartName(std::string& Scratch) const
{
    // When the bare name matches the header's board name the member is returned and Scratch is
    // left untouched.
    const std::string_view name = sys::ExtractFileNameView(sys::RemoveFileExtView(BoardPartFilename));
    if (name == BoardNameFromIdfHeader) return BoardNameFromIdfHeader;
    Scratch = name;
    return Scratch;
}

void TTorvaneIdfImport::EndOfImportReport(bool Stopped)
{
    if (Stopped) {
        // The lines a run to its end writes, for what was done before the stop.
        ReportComponentsPlaced(true);
        SetImportTime(false);
        ImportIDF->SummaryLog.Add("Time elapsed : " + ImportTime());
    }
    // The report names only what is there when it is shown.
    RemoveEmptyFoldersMadeByRun();
    std::vector<std::string> lines;
    if (Stopped) {
        // Components count as saved only in an assembly that was saved.
        const int savedPlaced = fAssemblySaved ? fPlacedCount : 0;
        lines.push_back("Saved before the stop : " + sys::IntToStr(fSavedCount) +
                        (fSavedCount == 1 ? " document, " : " documents, ") + sys::IntToStr(savedPlaced) +
                        (savedPlaced == 1 ? " component placed" : " components placed"));
    }
    // -1 means no kept auto parts were recorded this run.
    if (fAutoPartsKept >= 0) lines.push_back("Auto parts kept from an earlier run : " + sys::IntToStr(fAutoPartsKept));
    // "(not saved)" marks a file that is there but that this run did not save.
    if (sys::FileExists(AssemblyFilename))
        lines.push_back("Assembly file : " + AssemblyFilename + (fAssemblySaved ? "" : " (not saved)"));
    if (sys::DirectoryExists(CreatedPartsPath)) lines.push_back("Parts folder : " + CreatedPartsPath);
    std::string details;
    for (const std::string& line : lines) {
        ImportIDF->SummaryLog.Add(line);
        // The lines are joined with "\n\r" into ImportReportDetails.
        details += (details.empty() ? "" : "\n\r") + line;
    }
    ImportReportDetails = details;
    AdviseErrorsOrCloseExt(false, false);
}

void TTorvaneIdfImport::CreateAssembly()
{
    // The counters start fresh and fAutoPartsKept goes back to -1, so nothing from an earlier run
    // is reported.
    SetImportTime(true);
    InitialiseFormSettings();
    fPlacedCount = 0;
    fReachedCount = 0;
    fSavedCount = 0;
    fAutoPartsKept = -1;
    fAssemblySaved = false;
    const bool vault = UseVaultCb->Checked();
    // With the vault on, made parts go to the temp folder: board file "C:/x/Board1.emn" gives
    // "<temp folder>Board1AutoParts/".
    if (vault)
        CreatedPartsPath = WinUtils::GetWindowsTempFolder() +
                           sys::ExtractFileName(WinUtils::RemoveExt(ImportIDF->BoardFile.Path)) + "AutoParts/";
    PrepareGlobalPlacementList();
    CreateAutoPartsFolder();

    // Auto parts and the board part are made before the assembly exists, since placing needs their
    // files; a stop check follows each step.
    CreateAutoParts();
    if (MainStopCheck()) return;
    CreatePcbPartNew(true);
    if (MainStopCheck()) return;

    const std::string name = sys::ExtractFileName(WinUtils::RemoveExt(AssemblyFilename));
    TAssemblyPtr assembly;
    // Without a connection the run ends here with its end report, the update button hidden as
    // after a finished run.
    if (!TorvaneRoot) {
        ReportNotConnected("creating assembly : " + name);
        UpdateButton->Hide();
        EndOfImportReport(false);
        return;
    }
    try {
        assembly = TorvaneRoot->CreateEmptyAssembly(name);
    } catch (const com::EOleException& e) {
        ImportIDF->ReportException("creating assembly : " + name, e.Message());
        UpdateButton->Hide();
        EndOfImportReport(false);
        return;
    }
    // The assembly must also be a session, which is what saves it.
    auto session = std::dynamic_pointer_cast<IKRSession>(assembly);
    if (!session) {
        ImportIDF->ErrorLog.Add("Failed to create assembly : " + name);
        UpdateButton->Hide();
        EndOfImportReport(false);
        return;
    }

    PlaceBoardOutlinePart(assembly);
    if (MainStopCheck()) return;
    PlacePcbParts(assembly);
    if (MainStopCheck()) return;
    // Left-out warnings and the placed counts are written after placing and before the save.
    ReportComponentsLeftOut();

    SetStepTime(true);
    // A save the host refuses (a folder that cannot be written) ends this
    // step with its error line; the end report follows and the dialog stays.
    try {
        if (vault) {
            UpDateCaption("Saving temp. Assembly : " + name);
            std::string folder = VaultAssemblyFolder;
            // A trailing slash is dropped: "C:/Vault/Asm/" is passed as "C:/Vault/Asm".
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
            session->SaveAll(folder);
        } else {
            UpDateCaption("Saving Assembly: " + name);
            session->SaveAs(sys::ExtractFilePath(AssemblyFilename), name);
        }
        // The save counts only if the file is on disk at AssemblyFilename afterwards; a save that
        // returns without writing it leaves fAssemblySaved false.
        fAssemblySaved = sys::FileExists(AssemblyFilename);
        if (fAssemblySaved) ++fSavedCount;
    } catch (const std::exception& e) {
        ImportIDF->ReportException("Exception on Save for Assembly : " + name, e.what());
    }
    UpDateCaption("");
    SetStepTime(false);
    ImportIDF->SummaryLog.Add("Time for Saving Assembly : " + StepTime());
    SetImportTime(false);
    ImportIDF->SummaryLog.Add("Time elapsed : " + ImportTime());

    // The dialog is brought to the front before the report.
    raise();
    activateWindow();
    EndOfImportReport(false);
    UpdateButton->Hide();
}

void TTorvaneIdfImport::PlaceBoardOutlinePart(const TAssemblyPtr& AssySession)
{
    UpDateCaption("Placing PCB Part");
    std::string vaultFile;
    const std::string& file = BoardPartFile(vaultFile);
    if (TorvaneFileUtils::PartFileExists(file)) {
        // Placed once, then anchored and given the PCB prefix colour.
        auto occurrence = TorvanePartUtils::PlacePartExt(file, AssySession, 0, 0, 0, 0, true);
        if (occurrence) {
            occurrence->Set_IsAnchored(true);
            occurrence->Set_Color(GetPrefixColour("PCB"));
        } else {
            ImportIDF->ErrorLog.Add("Failed to Place Board Outline Part");
        }
    } else {
        // The file is named after the board, whose name is the file's text.
        ImportIDF->ErrorLog.Add("Failed to Place Board Outline Part- ", file, " does not exist");
    }
    UpDateCaption("");
}

void TTorvaneIdfImport::PlacePcbParts(const TAssemblyPtr& AssySession)
{
    UpDateCaption("Placing Parts");
    SetStepTime(true);
    const int count = PartPlaceList->Count();
    ProgressInit(count);
    const TPlacementSettings settings = PlacementSettings();
    TorvanePartUtils::TPartPlacer placer(AssySession);
    // The same per-entry routine the placing thread uses, run here on the dialog's thread.
    for (int i = 0; i < count; ++i) {
        const TPlacedEntry entry = PlacePlacementEntry(placer, *PartPlaceList, i, settings, ImportIDF->ErrorLog);
        // Every entry dealt with counts as reached, placed or not; a stopped report uses this.
        ++fReachedCount;
        if (entry.Occurrence) ++fPlacedCount;
        // Stop is checked only after entries that had a part file; on a stop it returns at once,
        // timer and bar as they are, and the caller's MainStopCheck follows.
        if (entry.HasPartFile && StopCheck()) return;
        ProgressStep();
    }
    SetStepTime(false);
    ProgressReset();
    ImportIDF->SummaryLog.Add("Time for placing parts : " + StepTime());
}

TPlacementSettings TTorvaneIdfImport::PlacementSettings()
{
    // The vectors are indexed like PartPlaceList: a colour per entry (-1 for non-auto parts) and
    // its resolved file ("" when missing or when it is this run's own assembly or board part).
    TPlacementSettings settings;
    settings.BoardThickness = BoardPartThickness();
    settings.AnchorParts = AnchorPartsCb->Checked();
    std::unordered_map<std::string, std::string> onDisk;
    // A designator's colour is that of its first letter: each letter looked up once.
    std::array<std::optional<int>, 256> colours;
    // "R1" and "R22" share the lookup for 'R'; an empty designator has no first letter and is
    // looked up each time.
    const auto colour = [&](const std::string& des) {
        if (des.empty()) return DesignatorColour(des);
        auto& known = colours[static_cast<unsigned char>(des[0])];
        if (!known) known = DesignatorColour(des);
        return *known;
    };
    const TOwnDocuments own = OwnDocuments();
    for (const auto& placement : PartPlaceList->Items()) {
        settings.PartColours.push_back(placement->AutoPart ? colour(placement->Des) : -1);
        // Each ActualPart is resolved and checked once; later entries with the same name reuse the
        // result.
        auto [it, added] = onDisk.try_emplace(placement->ActualPart);
        if (added) it->second = PartFileOnDisk(placement->ActualPart);
        // Clearing the file means an entry naming this run's assembly or board part is skipped
        // instead of placed into itself.
        if (added && !OwnDocumentReason(it->second, own).empty()) it->second.clear();
        settings.PartFiles.push_back(it->second);
    }
    return settings;
}

TPlacedEntry TTorvaneIdfImport::PlacePlacementEntry(TorvanePartUtils::TPartPlacer& Placer,
                                                    const TIdfPartPlacementObjectList& List, int Index,
                                                    const TPlacementSettings& Settings, TIdfLog& ErrorLines)
{
    // By default: no part file, no occurrence, no colour.
    TPlacedEntry entry;
    const TIdfPartPlacementObject& placement = *List.GetPartRecord(Index);
    // When the settings do not cover this index, the file is resolved here instead.
    const bool known = Index >= 0 && static_cast<std::size_t>(Index) < Settings.PartFiles.size();
    const std::string looked = known ? std::string() : PartFileOnDisk(placement.ActualPart);
    const std::string& file = known ? Settings.PartFiles[Index] : looked;
    // An entry without a file returns with HasPartFile false: counted as reached, not placed.
    if (file.empty()) return entry;
    entry.HasPartFile = true;
    entry.Colour = placement.AutoPart ? Settings.PartColours.at(Index) : -1;
    // A throw from placing becomes one error line, so one bad part does not end the loop.
    try {
        entry.Occurrence = PlaceOccurrence(Placer, placement, file, Settings.BoardThickness, entry.Colour,
                                           Settings.AnchorParts, &entry.Xform);
        if (!entry.Occurrence) ErrorLines.Add("Failed to place part : ", placement.Des, " | ", placement.PackageName);
    } catch (const std::exception& e) {
        // As the IDF object's ReportException writes an exception's line.
        ErrorLines.Add("Exception : Exception placing : ", placement.Des, "  | " + placement.ActualPart + " | ",
                       e.what());
    }
    return entry;
}

TTorvaneIdfImport::TOccurrencePtr TTorvaneIdfImport::PlacePartFromPartObject(const TAssemblyPtr& aAssySession,
                                                                             const TIdfPartPlacementObject& aPartObject)
{
    // Placing a single part builds its own-document list afresh; a missing or own file gives
    // nullptr with no log line.
    const std::string file = PartFileOnDisk(aPartObject.ActualPart);
    if (file.empty() || !OwnDocumentReason(file).empty()) return nullptr;
    TorvanePartUtils::TPartPlacer placer(aAssySession);
    return PlaceOccurrence(placer, aPartObject, file, BoardPartThickness(),
                           aPartObject.AutoPart ? DesignatorColour(aPartObject.Des) : -1, AnchorPartsCb->Checked());
}

TTorvaneIdfImport::TOccurrencePtr
TTorvaneIdfImport::PlaceOccurrence(TorvanePartUtils::TPartPlacer& aPlacer, const TIdfPartPlacementObject& aPartObject,
                                   const std::string& aPartFile, double aBoardThickness, int aColour, bool aAnchor,
                                   std::shared_ptr<TorvaneX::IKRTransformation>* aXform)
{
    // aXform, when given, receives the transformation the placer used.
    auto occurrence = aPlacer.Place(aPartFile, aPartObject.X, aPartObject.Y, aBoardThickness, aPartObject.Rotation,
                                    aPartObject.Top, aXform);
    if (occurrence) {
        // Colour is set only on auto parts; -1 never reaches a non-auto occurrence.
        if (aPartObject.AutoPart) occurrence->Set_Color(aColour);
        if (aAnchor) occurrence->Set_IsAnchored(true);
    }
    return occurrence;
}

TTorvaneIdfImport::TOwnDocuments TTorvaneIdfImport::OwnDocuments() const
{
    // The host saves a document as its folder, its name less extension and the host's extension.
    const auto savedAs = [](const std::string& file, const std::string& ext) {
        return sys::ExtractFilePath(file) + sys::ExtractFileName(WinUtils::RemoveExt(file)) + ext;
    };
    TOwnDocuments own;
    // Both the name as given and the host's saved form count: "D:/out/Board.asm" also as
    // "D:/out/Board.KR_ASM". Matching goes through sys::FileIdentity, not string equality.
    for (const std::string& file : {AssemblyFilename, savedAs(AssemblyFilename, AssyExt)})
        own.emplace_back(sys::FileIdentity(file), "has this run's assembly as its part file");
    std::string vaultFile;
    const std::string& boardPart = BoardPartFile(vaultFile);
    for (const std::string& file : {boardPart, savedAs(boardPart, PartExt)})
        own.emplace_back(sys::FileIdentity(file), "has this run's board part as its part file");
    return own;
}

std::string TTorvaneIdfImport::OwnDocumentReason(const std::string& aPartFile, const TOwnDocuments& aOwn)
{
    // The reason of the first matching document is returned, "" when none match.
    if (aPartFile.empty()) return "";
    const sys::TFileIdentity part = sys::FileIdentity(aPartFile);
    for (const auto& [document, reason] : aOwn)
        if (part.SameAs(document)) return reason;
    return "";
}

std::string TTorvaneIdfImport::OwnDocumentReason(const std::string& aPartFile) const
{
    // Builds the document list on each call; loops call the two-argument form with a list built
    // once.
    return aPartFile.empty() ? std::string() : OwnDocumentReason(aPartFile, OwnDocuments());
}

void TTorvaneIdfImport::ReportComponentsLeftOut()
{
    const auto library = IdfImportLists::LibraryPackageNames(*ImportIDF);
    // Per package, in the order of its first component: the reason of the
    // line and the number of its components.
    struct TTally {
        std::vector<std::string> Order;
        std::map<std::string, std::tuple<std::string, std::string, int>> Packages;
        void Add(const std::string& Package, const std::string& Reason)
        {
            const std::string key = sys::AsciiUpperCase(Package);
            auto [it, added] = Packages.try_emplace(key, Package, Reason, 0);
            if (added) Order.push_back(key);
            ++std::get<2>(it->second);
        }
    } leftOut, fromEarlierRun;
    // Each part file looked up once: whether it is there, and why it is not placed although it is.
    std::unordered_map<std::string, std::pair<bool, std::string>> files;
    std::set<std::string> keptFiles;
    const TOwnDocuments own = OwnDocuments();
    // Each package looked up in the library once.
    std::unordered_map<std::string, bool> withoutEntry;
    const auto noEntry = [&](const std::string& package) {
        auto [it, added] = withoutEntry.try_emplace(package, false);
        if (added) it->second = !library.count(sys::AsciiUpperCase(package));
        return it->second;
    };
    // No file means left out with the library's reason; an own-document file means left out with
    // that reason; an auto part without a library entry is placed from an earlier run's file. Any
    // other entry adds nothing here.
    for (const auto& placement : PartPlaceList->Items()) {
        auto [known, first] = files.try_emplace(placement->ActualPart);
        if (first) {
            const std::string file = PartFileOnDisk(placement->ActualPart);
            known->second = {!file.empty(), OwnDocumentReason(file, own)};
        }
        const auto& [exists, ownDocument] = known->second;
        if (!exists) {
            leftOut.Add(placement->PackageName, IdfImportLists::LeftOutReason(library, placement->PackageName));
        } else if (!ownDocument.empty()) {
            leftOut.Add(placement->PackageName, ownDocument);
        } else if (placement->AutoPart && noEntry(placement->PackageName)) {
            // Nothing to make it from: the file an earlier run made is placed as it is.
            fromEarlierRun.Add(placement->PackageName, "");
            // Kept files are keyed by upper-case part name, so a file shared by many components
            // counts once.
            keptFiles.insert(sys::AsciiUpperCase(placement->ActualPart));
        }
    }
    const auto components = [](int count) {
        return sys::IntToStr(count) + (count == 1 ? " component" : " components");
    };
    for (const std::string& key : leftOut.Order) {
        const auto& [name, reason, count] = leftOut.Packages[key];
        ImportIDF->ErrorLog.Add("Warning : package ", name, " " + reason + ", " + components(count) + " left out");
    }
    for (const std::string& key : fromEarlierRun.Order) {
        const auto& package = fromEarlierRun.Packages[key];
        ImportIDF->ErrorLog.Add("Warning : package ", std::get<0>(package),
                                ", " + components(std::get<2>(package)) +
                                    " placed from the part file of an earlier run: no library entry");
    }
    // From -1 this becomes the number of distinct kept files, e.g. 3; a value already at 0 or more
    // is added to.
    if (!keptFiles.empty()) fAutoPartsKept = std::max(fAutoPartsKept, 0) + static_cast<int>(keptFiles.size());
    ReportComponentsPlaced();
}

void TTorvaneIdfImport::ReportComponentsPlaced(bool Stopped)
{
    const int count = PartPlaceList->Count();
    // Unstopped, every entry counts as reached. Stopped with 100 entries, 40 reached and 35
    // placed, this reports 35 placed, 5 left out and 60 not reached.
    const int reached = Stopped ? fReachedCount : count;
    ImportIDF->SummaryLog.Add("Components placed : " + sys::IntToStr(fPlacedCount));
    ImportIDF->SummaryLog.Add("Components left out : " + sys::IntToStr(reached - fPlacedCount));
    if (Stopped) ImportIDF->SummaryLog.Add("Components not reached : " + sys::IntToStr(count - reached));
}
