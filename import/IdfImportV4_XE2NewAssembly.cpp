// Import dialog: process-data notes, the older end-of-import report and
// progress start, and small operations of the dialog's interface.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"
#include "Paths.h"
#include "Services.h"
#include "WinUtils.h"

bool TIdfImportFormV4_XE2::CheckForPdmData() { return IdfImportLists::CheckForPdmData(*ImportIDF); }

bool TIdfImportFormV4_XE2::CheckForThermalData() { return CheckForPdmData(); }

void TIdfImportFormV4_XE2::LoadPdmData() { IdfImportLists::LoadPdmData(*ImportIDF, PdmDataList); }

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
