// Import dialog: the placement list handed to the host, one entry per selected
// placed component with its part document, package outline and height.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"

namespace {

// What the placement builder takes of the dialog's state.
IdfImportLists::TPlacementState PlacementState(const TIdfImportFormV4_XE2& f, const sys::TStringList& SelectedDes,
                                               const sys::TStringList& SelectedPackages)
{
    IdfImportLists::TPlacementState state;
    state.Selection = IdfImportLists::TSelection(SelectedDes, SelectedPackages);
    state.UseLibParts = f.UseLibParts->Checked();
    state.UseXref = f.UseXrefCheckbox->Checked();
    state.SearchSubDirs = f.SearchSubDirs->Checked();
    const sys::TStringList folders = f.LibSearchPathCombobox->Items->ToStringList();
    state.SearchFolders.assign(folders.begin(), folders.end());
    state.PartExt = f.PartExt;
    state.AssyExt = f.AssyExt;
    state.CreatedPartsPath = f.CreatedPartsPath;
    state.XrefTable = f.PartXrefTable;
    return state;
}

}  // namespace

void TIdfImportFormV4_XE2::PrepareGlobalPlacementList()
{
    if (UseLibParts->Checked()) ImportIDF->VerifyLog.Add("Use Lib. Parts is ON");
    GetSelectedPackages();
    GetSelectedDesignators();
    LoadXrefData();
    SetUpPartPlacementList();
    AddActualPartsToPlacementList();
    AddOutlinesToPlacementList();
    SetMechPartFlag();
}

void TIdfImportFormV4_XE2::SetUpPartPlacementList()
{
    // Only the selected lists of the active radio button select (they are
    // empty otherwise), so the flags follow the lists.
    const sys::TStringList none;
    IdfImportLists::SetUpPartPlacementList(*ImportIDF,
                                           PlacementState(*this, FWeHaveSelectedDesignator ? FSelectedDesList : none,
                                                          FWeHaveSelectedPart ? FSelectedPackageList : none),
                                           *PartPlaceList);
}

void TIdfImportFormV4_XE2::AddActualPartsToPlacementList()
{
    IdfImportLists::AddActualPartsToPlacementList(*ImportIDF, PlacementState(*this, {}, {}), *PartPlaceList,
                                                  {AutoPartsList, WeHaveAutoParts});
}

void TIdfImportFormV4_XE2::AddOutlinesToPlacementList()
{
    IdfImportLists::AddOutlinesToPlacementList(*ImportIDF, *PartPlaceList);
}

void TIdfImportFormV4_XE2::SetMechPartFlag() { IdfImportLists::SetMechPartFlag(*ImportIDF, *PartPlaceList); }

void TIdfImportFormV4_XE2::CreateAutoPartsFolder()
{
    IdfImportLists::CreateAutoPartsFolder(*ImportIDF, CreatedPartsPath, WeHaveAutoParts);
}

void TIdfImportFormV4_XE2::RunShowPartUsingGlobalList()
{
    AssignFileNames();
    PrepareGlobalPlacementList();
    DisplayPartUsageList(IdfImportLists::PartUsageLines(*ImportIDF, *PartPlaceList));
}

void TIdfImportFormV4_XE2::DisplayPartUsageList(const sys::TStringList& List)
{
    if (List.Empty()) return;
    if (DetailRadioButton->Checked())
        DetailRadioButtonClick(DetailRadioButton);
    else
        DetailRadioButton->SetChecked(true);
    PageControl1->SetActivePage(StatusTab);
    // The window takes the Status page's height, as a change to that page does.
    SetHeight(LogPageHeight);
    LogMemo->Lines->Assign(List);
}
