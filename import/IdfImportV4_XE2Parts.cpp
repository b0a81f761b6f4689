// Import dialog: the "Select &Parts" page, the cross-reference file and the
// lookup of part files in the ordered search folders.

#include "IdfImportV4_XE2.h"

#include "IdfImportLists.h"
#include "PartXref.h"
#include "Paths.h"

#include <memory>

namespace {

using forms::TCheckListBox;

// Copies the strings in the list's own order, so the part lookup sees the search folders in the
// order the list holds them.
std::vector<std::string> SearchFolders(const sys::TStringList& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// The ticked items of a check list, each cut at its first "=" when asked.
void TickedItems(const TCheckListBox& box, bool cutAtEquals, sys::TStringList& out)
{
    // The output is cleared first, so each call replaces the earlier result instead of adding to
    // it.
    out.Clear();
    for (int i = 0; i < box.Count(); ++i) {
        if (!box.Checked(i)) continue;
        std::string item = box.Items->Get(i);
        // find returns npos when there is no "=", and substr(0, npos) keeps the whole item. For
        // example, "R1=RES_0603" becomes "R1" and "R2" stays "R2".
        if (cutAtEquals) item = item.substr(0, item.find('='));
        out.Add(item);
    }
}

void TickAll(TCheckListBox& box, bool ticked)
{
    for (int i = 0; i < box.Count(); ++i) box.SetChecked(i, ticked);
}

}  // namespace

void TIdfImportFormV4_XE2::InitSelectionLists()
{
    for (TCheckListBox* box : {SelectedDesignatorsCheckListBox, SelectedPackageNamesCheckListBox}) {
        // Both lists get the same place and a 350 height, then are sorted and emptied, so a
        // repeated call refills them without duplicates.
        box->SetBounds(8, 56, box->Width(), 350);
        box->SetSorted(true);
        box->Items->Clear();
    }
    SelectedDesignatorsCheckListBox->Items->BeginUpdate();
    SelectedDesignatorsCheckListBox->Items->AddStrings(IdfImportLists::DesignatorItems(*ImportIDF));
    SelectedDesignatorsCheckListBox->Items->EndUpdate();
    sys::TStringList packages;
    GetPackageNameList(packages);
    SelectedPackageNamesCheckListBox->Items->BeginUpdate();
    SelectedPackageNamesCheckListBox->Items->AddStrings(packages);
    SelectedPackageNamesCheckListBox->Items->EndUpdate();
    // Only the list of the ticked radio button is visible. If neither button is ticked, both lists
    // stay hidden.
    SelectedDesignatorsCheckListBox->SetVisible(DesignatorRadioButton->Checked());
    SelectedPackageNamesCheckListBox->SetVisible(PackageNameRadioButton->Checked());
}

void TIdfImportFormV4_XE2::GetPackageNameList(sys::TStringList& List)
{
    IdfImportLists::GetPackageNameList(*ImportIDF, List);
}

void TIdfImportFormV4_XE2::GetSelectedDesignators()
{
    // The list is emptied before the radio check, so with the package button chosen it stays empty
    // and the flag becomes false.
    FSelectedDesList.Clear();
    // Designator items are cut at "=", so only the text before it is matched later by
    // ThisDesignatorIsSelectedExt.
    if (DesignatorRadioButton->Checked()) TickedItems(*SelectedDesignatorsCheckListBox, true, FSelectedDesList);
    FWeHaveSelectedDesignator = !FSelectedDesList.Empty();
}

void TIdfImportFormV4_XE2::GetSelectedPackages()
{
    FSelectedPackageList.Clear();
    if (PackageNameRadioButton->Checked()) TickedItems(*SelectedPackageNamesCheckListBox, false, FSelectedPackageList);
    FWeHaveSelectedPart = !FSelectedPackageList.Empty();
}

bool TIdfImportFormV4_XE2::ThisDesignatorIsSelectedExt(const std::string& Des)
{
    return FWeHaveSelectedDesignator && FSelectedDesList.IndexOf(Des) >= 0;
}

bool TIdfImportFormV4_XE2::PartSelectionCheckExt(const std::string& PartName)
{
    // With nothing selected in either list, every part passes. Otherwise the part must be found by
    // exact name in the package list.
    if (!FWeHaveSelectedPart && !FWeHaveSelectedDesignator) return true;
    return FSelectedPackageList.IndexOf(PartName) >= 0;
}

void TIdfImportFormV4_XE2::GetXrefPartList()
{
    const std::string path = XrefEdit->Text();
    // The path check runs before the empty or existence test. A refused path is written to the
    // error log and the lookup list is left as it was.
    if (!IdfImportLists::UsablePath(path)) {
        IdfImportLists::TellPathWithNul(ImportIDF->ErrorLog, "Part Cross Reference file", path);
        return;
    }
    // An empty or missing path also returns before the Clear, so the previous lookup stays in
    // place. Clearing happens only once a file exists.
    if (path.empty() || !sys::FileExists(path)) return;
    FPartXrefLookupList.Clear();
    sys::TStringList lines;
    IdfImportLists::LoadXrefFile(path, lines);
    // An empty file leaves the lookup cleared and logs no error.
    if (lines.Empty()) return;
    // A malformed file is logged once and leaves the lookup empty, so no partial table is used.
    if (!IdfImportLists::XrefHasValidFormat(lines)) {
        ImportIDF->ErrorLog.Add("Part Cross Reference file has incorrect format");
        FPartXrefLookupList.Clear();
        return;
    }
    IdfImportLists::BuildXrefLookupList(lines, FPartXrefLookupList);
}

void TIdfImportFormV4_XE2::LoadXrefData()
{
    // Nothing loads unless the Xref box is ticked. An unusable path is logged, and it is still
    // handed to LoadXrefFile afterwards.
    if (!UseXrefCheckbox->Checked()) return;
    ImportIDF->VerifyLog.Add("Xref is on");
    if (!IdfImportLists::UsablePath(XrefEdit->Text()))
        IdfImportLists::TellPathWithNul(ImportIDF->ErrorLog, "Part Cross Reference file", XrefEdit->Text());
    IdfImportLists::LoadXrefFile(XrefEdit->Text(), PartXrefTable);
}

void TIdfImportFormV4_XE2::ConstructPartNameData(const std::string& PackageName, std::string& Folder,
                                                 std::string& PartNameNoExt, std::string& Ext, std::string& Config)
{
    // The index is rebuilt from PartXrefTable on every call, so LoadXrefData must have filled that
    // table first or no cross-reference entry applies.
    IdfImportLists::TXrefIndex xref;
    xref.Build(PartXrefTable);
    const IdfImportLists::TPartNameData data = IdfImportLists::ConstructPartNameData(
        PackageName, {UseLibParts->Checked(), UseXrefCheckbox->Checked(), PartExt}, xref);
    Folder = data.Folder;
    PartNameNoExt = data.PartNameNoExt;
    Ext = data.Ext;
    Config = data.Config;
}

bool TIdfImportFormV4_XE2::FileExistsRecursive(const std::string& FileNameNoPath, const std::string& BaseDir,
                                               bool recurse, std::string& Dir)
{
    std::string found;
    sys::TStringList searched;
    // The folders the shared search went through are appended to the verify log. Dir is filled by
    // the shared function.
    const bool exists = IdfImportLists::FileExistsRecursive(FileNameNoPath, BaseDir, recurse, Dir, found, searched);
    ImportIDF->VerifyLog.AddStrings(searched);
    return exists;
}

bool TIdfImportFormV4_XE2::CheckIfPartExistsExt(const std::string& PartName, const sys::TStringList& SearchPathList,
                                                bool UseFpXref, std::string& LibPath, std::string& Ext)
{
    // Builds a TLibrarySearch from the list and the subfolder tick, then defers to the overload
    // below. A caller checking many parts can instead build one search and pass it in.
    IdfImportLists::TLibrarySearch search(SearchFolders(SearchPathList), SearchSubDirs->Checked());
    return CheckIfPartExistsExt(PartName, SearchPathList, search, UseFpXref, LibPath, Ext);
}

bool TIdfImportFormV4_XE2::CheckIfPartExistsExt(const std::string& PartName, const sys::TStringList& SearchPathList,
                                                IdfImportLists::TLibrarySearch& Search, bool UseFpXref,
                                                std::string& LibPath, std::string& Ext)
{
    // Refused search folders are reported to the error log on each call of this overload.
    IdfImportLists::TellRefusedSearchFolders(Search, ImportIDF->ErrorLog);
    sys::TStringList searched;
    const IdfImportLists::TPartLookupResult r = IdfImportLists::CheckIfPartExistsExt(
        PartName, {SearchFolders(SearchPathList), SearchSubDirs->Checked(), UseFpXref, PartExt, AssyExt}, Search,
        searched);
    ImportIDF->VerifyLog.AddStrings(searched);
    LibPath = r.LibPath;
    Ext = r.Ext;
    return r.Found;
}

void TIdfImportFormV4_XE2::UpdateUseLibPartsAndUseXref()
{
    // Use Lib. Parts gates the search controls and the Xref tick. UseXrefUpdate then enables the
    // Xref field only when both boxes are ticked.
    const bool on = UseLibParts->Checked();
    LibSearchPathCombobox->SetEnabled(on);
    LibSearchPathButton->SetEnabled(on);
    Label3->SetEnabled(on);
    SearchSubDirs->SetEnabled(on);
    UseXrefCheckbox->SetEnabled(on);
    UseXrefUpdate();
}

void TIdfImportFormV4_XE2::UseXrefUpdate()
{
    const bool on = UseLibParts->Checked() && UseXrefCheckbox->Checked();
    XrefEdit->SetEnabled(on);
    XrefLabel->SetEnabled(on);
    XrefButton->SetEnabled(on);
    EditXrefButton->SetEnabled(on);
}

// ---- handlers

void TIdfImportFormV4_XE2::FilterTabShow(TObject*)
{
    // This sets the window height. The page control's own 318 is then overridden by the client
    // area it fills.
    SetHeight(FilterPageHeight);
    // The page control fills the window's client area: the height set here gives way to that.
    PageControl1->SetHeight(318);
}

void TIdfImportFormV4_XE2::SelectAllButtonClick(TObject*)
{
    // This acts on the designator list when its button is ticked, and on the package list
    // otherwise, even when neither button is ticked.
    TickAll(DesignatorRadioButton->Checked() ? *SelectedDesignatorsCheckListBox : *SelectedPackageNamesCheckListBox,
            true);
}

void TIdfImportFormV4_XE2::SelectNoneButtonClick(TObject*)
{
    TickAll(DesignatorRadioButton->Checked() ? *SelectedDesignatorsCheckListBox : *SelectedPackageNamesCheckListBox,
            false);
}

void TIdfImportFormV4_XE2::SelectedDesignatorsCheckListBoxClick(TObject*)
{
    // Any tick change clears both flags. Until GetSelectedDesignators and GetSelectedPackages run
    // again, PartSelectionCheckExt passes every part and ThisDesignatorIsSelectedExt passes none.
    FWeHaveSelectedPart = false;
    FWeHaveSelectedDesignator = false;
}

void TIdfImportFormV4_XE2::SelectedPackageNamesCheckListBoxClick(TObject*)
{
    FWeHaveSelectedPart = false;
    FWeHaveSelectedDesignator = false;
}

void TIdfImportFormV4_XE2::UseLibPartsClick(TObject*)
{
    UpdateUseLibPartsAndUseXref();
    // The height grid is reloaded because the Use Lib. Parts tick has changed.
    LoadHeightGrid();
}

void TIdfImportFormV4_XE2::UseXrefCheckboxClick(TObject*) { UseXrefUpdate(); }

void TIdfImportFormV4_XE2::XrefButtonClick(TObject*)
{
    // Reuses the open dialog of the IDF object. FilterIndex 2 selects the second filter pair,
    // which is the .xrf one.
    sys::TOpenDialog& dialog = ImportIDF->OpenDialog;
    dialog.Title = "IDF Package to Part Cross Reference File";
    dialog.Filter = "All Files (*.*)|*.*|Part Xref(*.xrf)|*.xrf";
    dialog.FilterIndex = 2;
    dialog.FileName = XrefEdit->Text();
    // On cancel, the field and the lookup stay as they were.
    if (!dialog.Execute()) return;
    XrefEdit->SetText(dialog.FileName);
    // The new file is read into the lookup first, so the rebuilt placement list uses it.
    GetXrefPartList();
    PrepareGlobalPlacementList();
}

void TIdfImportFormV4_XE2::ShowPartUsageButtonClick(TObject*) { RunShowPartUsingGlobalList(); }

void TIdfImportFormV4_XE2::EditXrefButtonClick(TObject*)
{
    // One editor for one use, freed however it closes.
    auto editor = std::make_unique<TPartXrefForm>(this);
    editor->SetCaption("IDF Package to Part Cross Reference");
    editor->FootprintHeading = "IDF Package";
    editor->ThreeDPartHeading = "Part File";
    editor->Reg = Reg;
    editor->PartExt = PartExt;
    editor->AssyExt = AssyExt;
    editor->PartXrefExt = ".xrf";
    editor->PartXrefLibFilename = XrefEdit->Text();
    editor->HelpFilename = HelpFilename;
    editor->XrefHelpTopic = XrefHelpTopic;
    // The search folders, so that "Auto Load" finds the part files.
    editor->PartDirList = LibSearchPathCombobox->Items->ToStringList();
    sys::TStringList packages;
    GetPackageNameList(packages);
    // The current package names go to the editor so it can list them, unless there are none.
    if (!packages.Empty()) editor->FootprintHolder.AddStrings(packages);
    if (editor->ShowModal() != sys::mrOk) return;
    XrefEdit->SetText(editor->PartXrefLibFilename);
    // Confirmed with OK: kept also when the dialog closes without an import.
    if (Reg) Reg->SetStringInRegistry("PackageXrefFile", XrefEdit->Text());
    // After OK, the lookup is reread from the possibly renamed file and the placement list is
    // rebuilt, in the same order as XrefButtonClick.
    GetXrefPartList();
    PrepareGlobalPlacementList();
}
