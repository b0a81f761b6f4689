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
    for (int i = 0; i < count; ++i) {
        const TIdfPartPlacementObject& placement = *PartPlaceList->GetPartRecord(i);
        if (TorvaneFileUtils::PartFileExists(placement.ActualPart)) {
            try {
                if (!PlacePartFromPartObject(AssySession, placement))
                    ImportIDF->ErrorLog.Add("Failed to place part : " + placement.Des + " | " +
                                            placement.PackageName);
            } catch (const std::exception& e) {
                ImportIDF->ReportException("Exception placing : " + placement.Des + "  | " + placement.ActualPart,
                                           e.what());
            }
            if (StopCheck())
                return;
        }
        ProgressStep();
    }
    ImportIDF->SetProgressTime(false);
    ProgressReset();
    ImportIDF->SummaryLog.Add("Time for placing parts : " + ImportIDF->GetProgressTime());
}

TTorvaneIdfImport::TOccurrencePtr TTorvaneIdfImport::PlacePartFromPartObject(
    const TAssemblyPtr& aAssySession, const TIdfPartPlacementObject& aPartObject)
{
    if (!TorvaneFileUtils::PartFileExists(aPartObject.ActualPart))
        return nullptr;
    auto occurrence = TorvanePartUtils::PlacePartExt(aPartObject.ActualPart, aAssySession, aPartObject.X,
                                                     aPartObject.Y, BoardPartThickness(), aPartObject.Rotation,
                                                     aPartObject.Top);
    if (occurrence) {
        if (aPartObject.AutoPart)
            occurrence->Set_Color(DesignatorColour(aPartObject.Des));
        if (AnchorPartsCb->Checked())
            occurrence->Set_IsAnchored(true);
    }
    return occurrence;
}
