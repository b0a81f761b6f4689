// The import: auto parts, board part, then the assembly in the running host
// instance with every placed component, and the end report.

#include "TorvaneFileUtils.h"
#include "TorvanePartUtils.h"
#include "VarnexIdfImportForm.h"

#include "Paths.h"
#include "SysUtils.h"
#include "WinUtils.h"

using namespace TorvaneX;


bool TTorvaneIdfImport::MainStopCheck()
{
    if (!StopCheck())
        return false;
    AdviseErrorsOrCloseExt(false, false);
    return true;
}

void TTorvaneIdfImport::CreateAssembly()
{
    ImportIDF->SetTime(true);
    InitialiseFormSettings();
    const bool vault = UseVaultCb->Checked();
    if (vault)
        CreatedPartsPath = WinUtils::GetWindowsTempFolder() +
                           sys::ExtractFileName(WinUtils::RemoveExt(ImportIDF->BoardFile.Path)) + "AutoParts/";
    PrepareGlobalPlacementList();

    CreateAutoParts();
    if (MainStopCheck())
        return;
    CreatePcbPartNew(true);
    if (MainStopCheck())
        return;

    const std::string name = sys::ExtractFileName(WinUtils::RemoveExt(AssemblyFilename));
    TAssemblyPtr assembly;
    if (!TorvaneRoot) {
        ReportNotConnected("creating assembly : " + name);
        UpdateButton->Hide();
        AdviseErrorsOrCloseExt(false, false);
        return;
    }
    try {
        assembly = TorvaneRoot->CreateEmptyAssembly(name);
    } catch (const com::EOleException& e) {
        ImportIDF->ReportException("creating assembly : " + name, e.Message());
        UpdateButton->Hide();
        AdviseErrorsOrCloseExt(false, false);
        return;
    }
    auto session = std::dynamic_pointer_cast<IKRSession>(assembly);
    if (!session) {
        ImportIDF->ErrorLog.Add("Failed to create assembly : " + name);
        UpdateButton->Hide();
        AdviseErrorsOrCloseExt(false, false);
        return;
    }

    PlaceBoardOutlinePart(assembly);
    if (MainStopCheck())
        return;
    PlacePcbParts(assembly);
    if (MainStopCheck())
        return;

    ImportIDF->SetProgressTime(true);
    if (vault) {
        UpDateCaption("Saving temp. Assembly : " + name);
        std::string folder = VaultAssemblyFolder;
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        session->SaveAll(folder);
    } else {
        UpDateCaption("Saving Assembly: " + name);
        session->SaveAs(sys::ExtractFilePath(AssemblyFilename), name);
    }
    UpDateCaption("");
    ImportIDF->SetProgressTime(false);
    ImportIDF->SummaryLog.Add("Time for Saving Assembly : " + ImportIDF->GetProgressTime());
    ImportIDF->SetTime(false);
    ImportIDF->SummaryLog.Add(ImportIDF->GetElapsedTime());

    raise();
    activateWindow();
    AdviseErrorsOrCloseExt(false, false);
    UpdateButton->Hide();
}

void TTorvaneIdfImport::PlaceBoardOutlinePart(const TAssemblyPtr& AssySession)
{
    UpDateCaption("Placing PCB Part");
    const std::string file = UseVaultCb->Checked()
                                 ? WinUtils::GetWindowsTempFolder() + sys::ExtractFileName(BoardPartFilename)
                                 : BoardPartFilename;
    if (TorvaneFileUtils::PartFileExists(file)) {
        auto occurrence = TorvanePartUtils::PlacePartExt(file, AssySession, 0, 0, 0, 0, true);
        if (occurrence) {
            occurrence->Set_IsAnchored(true);
            occurrence->Set_Color(GetPrefixColour("PCB"));
        } else {
            ImportIDF->ErrorLog.Add("Failed to Place Board Outline Part");
        }
    } else {
        ImportIDF->ErrorLog.Add("Failed to Place Board Outline Part- " + file + " does not exist");
    }
    UpDateCaption("");
}

void TTorvaneIdfImport::PlacePcbParts(const TAssemblyPtr& AssySession)
{
    UpDateCaption("Placing Parts");
    ImportIDF->SetProgressTime(true);
    const int count = PartPlaceList->Count();
    ProgressInit(count);
    const TPlacementSettings settings = PlacementSettings();
    for (int i = 0; i < count; ++i) {
        if (PlacePlacementEntry(AssySession, *PartPlaceList, i, settings, ImportIDF->ErrorLog).HasPartFile &&
            StopCheck())
            return;
        ProgressStep();
    }
    ImportIDF->SetProgressTime(false);
    ProgressReset();
    ImportIDF->SummaryLog.Add("Time for placing parts : " + ImportIDF->GetProgressTime());
}

TPlacementSettings TTorvaneIdfImport::PlacementSettings()
{
    TPlacementSettings settings;
    settings.BoardThickness = BoardPartThickness();
    settings.AnchorParts = AnchorPartsCb->Checked();
    for (const auto& placement : PartPlaceList->Items())
        settings.PartColours.push_back(placement->AutoPart ? DesignatorColour(placement->Des) : -1);
    return settings;
}

TPlacedEntry TTorvaneIdfImport::PlacePlacementEntry(const TAssemblyPtr& AssySession,
                                                    const TIdfPartPlacementObjectList& List, int Index,
                                                    const TPlacementSettings& Settings, sys::TStringList& ErrorLines)
{
    TPlacedEntry entry;
    const TIdfPartPlacementObject& placement = *List.GetPartRecord(Index);
    if (!TorvaneFileUtils::PartFileExists(placement.ActualPart))
        return entry;
    entry.HasPartFile = true;
    entry.Colour = placement.AutoPart ? Settings.PartColours.at(Index) : -1;
    try {
        entry.Occurrence = PlaceOccurrence(AssySession, placement, Settings.BoardThickness, entry.Colour,
                                           Settings.AnchorParts, &entry.Xform);
        if (!entry.Occurrence)
            ErrorLines.Add("Failed to place part : " + placement.Des + " | " + placement.PackageName);
    } catch (const std::exception& e) {
        ErrorLines.Add(ExceptionLine(
            "Exception placing : " + placement.Des + "  | " + placement.ActualPart, e.what()));
    }
    return entry;
}

TTorvaneIdfImport::TOccurrencePtr TTorvaneIdfImport::PlacePartFromPartObject(
    const TAssemblyPtr& aAssySession, const TIdfPartPlacementObject& aPartObject)
{
    if (!TorvaneFileUtils::PartFileExists(aPartObject.ActualPart))
        return nullptr;
    return PlaceOccurrence(aAssySession, aPartObject, BoardPartThickness(),
                           aPartObject.AutoPart ? DesignatorColour(aPartObject.Des) : -1, AnchorPartsCb->Checked());
}

TTorvaneIdfImport::TOccurrencePtr TTorvaneIdfImport::PlaceOccurrence(
    const TAssemblyPtr& aAssySession, const TIdfPartPlacementObject& aPartObject, double aBoardThickness,
    int aColour, bool aAnchor, std::shared_ptr<TorvaneX::IKRTransformation>* aXform)
{
    auto occurrence = TorvanePartUtils::PlacePartExt(aPartObject.ActualPart, aAssySession, aPartObject.X,
                                                     aPartObject.Y, aBoardThickness, aPartObject.Rotation,
                                                     aPartObject.Top, aXform);
    if (occurrence) {
        if (aPartObject.AutoPart)
            occurrence->Set_Color(aColour);
        if (aAnchor)
            occurrence->Set_IsAnchored(true);
    }
    return occurrence;
}
