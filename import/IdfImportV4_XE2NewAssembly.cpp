// Import dialog: the set-up of a new board assembly from the built-in sample
// pair, process-data notes, the older end-of-import report and progress
// start, and small operations of the dialog's interface.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"
#include "NewEcadAssyForm.h"
#include "Paths.h"
#include "Services.h"
#include "WinUtils.h"

// ---------------------------------------------------------------- a new board assembly

bool TIdfImportFormV4_XE2::LoadNewBoardSample(const std::string& BoardName)
{
    sys::TStringList board, library;
    TIDFfile::CreateIDFDataForNewECAD(board, library, BoardName);
    // A fresh object: reading into the one in use would add the sample's
    // sections to those it already holds.
    ImportIDF = NewIdfObject();
    fPairLoaded = ImportIDF->LoadFiles(board, library);
    return fPairLoaded;
}

bool TIdfImportFormV4_XE2::SetUpForNewECadAssy()
{
    CheckRegistryAssigned();
    TNewEcadAssy dialog;
    dialog.HelpFileName = HelpFilename;
    dialog.HelpTopic = "Create_New_ECAD_Assembly";
    dialog.Reg = Reg;
    const int result = dialog.ShowModal();
    const std::string folder = dialog.AssembyPath->Text();
    const std::string boardName = dialog.Boardname->Text();
    if (result != sys::mrOk || folder.empty() || boardName.empty()) {
        if (folder.empty() != boardName.empty())
            sys::MessageDlg("Both Fields must be filled in", sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
        return false;
    }
    const std::string path = sys::IncludeTrailingPathDelimiter(folder);
    // Without a settings store (already told) the dialog keeps its settings.
    if (Reg) GetRegSettings();
    TFilePath boardFile;
    boardFile.Directory = folder;
    boardFile.Path = folder + ".EMN";
    boardFile.FileName = boardName;
    AssemblyPathEdit->SetText(folder);
    LoadNewBoardSample(boardName);
    ImportIDF->BoardFile = boardFile;

    for (TCheckBox* box : {DoPads, DoTracks, DoOverlays, DoOverlayText, DoPolygons}) box->SetChecked(false);
    for (TCheckBox* box : {PlatedMountingCB, NonPlatedMountingCB, PlatedPinCB, NonPlatedPinCB, ViaHolesCB,
                           PlatedToolingCB, NonPlatedToolingCB, PlatedOtherCB, NonPlatedOtherCB, RouteOutlineCB,
                           PlaceOutlineCB, PlaceRegionCB, OtherOutlineCB, RouteKeepoutCB, PlaceKeepoutCB, ViaKeepoutCB})
        box->SetChecked(true);
    // The folder is the one asked for: a ticked "Assembly Path from IDF Files"
    // would replace it by the board field's folder on every control update.
    AssemblyDirCb->SetChecked(false);
    AssemblyDirCb->Hide();
    BrdThicknessEdit->SetText("");
    HeightUnitsCombo->SetItemIndex(0);
    InitFormUnits();
    AssemblyPathEdit->SetText(path);

    BoardNameFromIdfHeader = GetBoardName();
    CheckForDrilledHoles();
    CheckForIdfKeepoutsAndOutlines();
    AssignFileNames();
    UpDateControls(this);
    // Unticked, the folder field is given the stored import folder.
    AssemblyPathEdit->SetText(path);
    AssignFileNames();
    return true;
}

void TIdfImportFormV4_XE2::CreateNewECadAssemblyWithOptions()
{
    NormalMode = false;
    Label1->SetCaption("Board Name");
    BoardFilePathEdit->SetHint("Enter IDF Board Name");
    Label5->SetCaption("Assembly Dir.");
    AssemblyPathEdit->SetHint("Directory where Assembly is created");
    DoFormSizeSettings();
    for (forms::TControl* control : std::initializer_list<forms::TControl*>{
             Label2, LibraryFilePathEdit, LibraryFilePathButton, BoardFilePathButton, UpdateButton, UseLibParts,
             UseXrefCheckbox, SearchSubDirs, ReUseCreatedParts, ReUseBoardPart})
        control->Hide();
    UseLibParts->SetChecked(false);
    BoardFilePathEdit->SetReadOnly(false);
    ImportIDF->IgnoreRegionalDecPoint = true;
    HoleFilterCb->SetChecked(false);
    LoadNewBoardSample("tmp");
    ShowModal();
}

// ---------------------------------------------------------------- process data notes

bool TIdfImportFormV4_XE2::CheckForPdmData() { return IdfImportLists::CheckForPdmData(*ImportIDF); }

bool TIdfImportFormV4_XE2::CheckForThermalData() { return CheckForPdmData(); }

void TIdfImportFormV4_XE2::LoadPdmData() { IdfImportLists::LoadPdmData(*ImportIDF, PdmDataList); }

// ---------------------------------------------------------------- older operations

void TIdfImportFormV4_XE2::AdviseErrorsOrClose()
{
    if (ImportIDF->ErrorLog.Empty()) {
        SetModalResult(sys::mrOk);
        if (!Modal()) Close();
        return;
    }
    PageControl1->Show();
    sys::MessageDlg("There were errors during the Import process.\r\nView error log for details.",
                    sys::TMsgDlgType::mtWarning, sys::TMsgDlgButtons::OK);
    SetModalResult(sys::mrNone);
}

void TIdfImportFormV4_XE2::InitImportProgress()
{
    SetHeight(58);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetMax(1);
    PageControl1->Hide();
    FileLoadList->Clear();
    ImportIDF->ErrorLog.Clear();
}

bool TIdfImportFormV4_XE2::ReUseBoard() { return ReUseBoardPart->Checked(); }

void TIdfImportFormV4_XE2::PathEditDblClick(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (!edit) return;
    const std::string chosen = WinUtils::SelectFolderAlt("", edit->Text());
    if (chosen.empty()) return;
    if (!sys::DirectoryExists(chosen)) {
        // The older folder dialog offers to create a missing folder (absolute paths only).
        if (sys::MessageDlg("The folder " + chosen + " does not exist. Create it?", sys::TMsgDlgType::mtConfirmation,
                            sys::TMsgDlgButtons::YesNo) != sys::mrYes)
            return;
        if (!sys::HasDrive(chosen) || !sys::ForceDirectories(chosen)) return;
    }
    edit->SetText(sys::IncludeTrailingPathDelimiter(chosen));
}

void TIdfImportFormV4_XE2::DisplayHelp(const std::string&, const std::string&) {}
