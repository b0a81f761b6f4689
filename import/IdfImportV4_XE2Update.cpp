// Import dialog: the comparison of an assembly's placements with the board
// file's, selection tests that read the check lists directly, the number of
// placements to process, and two library lookups of one part.

#include "IdfImportV4_XE2.h"

#include "IdfImportFunctions.h"
#include "IdfImportLists.h"
#include "Paths.h"

namespace {

// A ticked item of the designator list whose text before (or after) its
// first "=" is exactly text.
bool TickedDesignatorItem(const forms::TCheckListBox& list, const std::string& text, bool package)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.Checked(i)) continue;
        const std::string item = list.Items->Get(i);
        const std::size_t eq = item.find('=');
        const std::string part =
            package ? (eq == std::string::npos ? std::string() : item.substr(eq + 1)) : item.substr(0, eq);
        if (part == text) return true;
    }
    return false;
}

}  // namespace

void TIdfImportFormV4_XE2::GetPlacementUpdateList(std::shared_ptr<TSection>& PlaceSectionFromMCAD,
                                                  std::shared_ptr<TSection>& PlaceSectionFromIDF)
{
    IdfImportLists::GetPlacementUpdateList(PlaceSectionFromMCAD.get(), PlaceSectionFromIDF.get());
}

bool TIdfImportFormV4_XE2::ThisPartIsSelected(const std::string& PartName)
{
    if (PackageNameRadioButton->Checked()) {
        if (!FWeHaveSelectedPart) return false;
        const auto& list = *SelectedPackageNamesCheckListBox;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Checked(i) && list.Items->Get(i) == PartName) return true;
        return false;
    }
    return FWeHaveSelectedDesignator && TickedDesignatorItem(*SelectedDesignatorsCheckListBox, PartName, true);
}

bool TIdfImportFormV4_XE2::ThisDesignatorIsSelected(const std::string& Des)
{
    return DesignatorRadioButton->Checked() && TickedDesignatorItem(*SelectedDesignatorsCheckListBox, Des, false);
}

int TIdfImportFormV4_XE2::GetPlacementCount(const std::shared_ptr<TSection>& PlacementSection)
{
    if (FWeHaveSelectedPart || !FWeHaveSelectedDesignator) return PlacementSection ? PlacementSection->Count() : 0;
    int ticked = 0;
    for (int i = 0; i < SelectedDesignatorsCheckListBox->Count(); ++i)
        ticked += SelectedDesignatorsCheckListBox->Checked(i) ? 1 : 0;
    return ticked;
}

bool TIdfImportFormV4_XE2::CheckIfPartExists(const std::string& PartName, const sys::TStringList& SearchPathList,
                                             bool UseFpXref, std::string& LibPath)
{
    // The part extension only: the second extension of the shared lookup is
    // the same one, never an empty one (that would find files without extension).
    IdfImportLists::TLookupOptions options;
    options.SearchFolders.assign(SearchPathList.begin(), SearchPathList.end());
    options.SearchSubDirs = SearchSubDirs->Checked();
    options.UseFpXref = UseFpXref;
    options.PartExt = PartExt;
    options.AssyExt = PartExt;
    IdfImportLists::TLibrarySearch search(options.SearchFolders, options.SearchSubDirs);
    IdfImportLists::TellRefusedSearchFolders(search, ImportIDF->ErrorLog);
    sys::TStringList searched;
    const IdfImportLists::TPartLookupResult r =
        IdfImportLists::CheckIfPartExistsExt(PartName, options, search, searched);
    ImportIDF->VerifyLog.AddStrings(searched);
    LibPath = r.LibPath;
    return r.Found;
}

bool TIdfImportFormV4_XE2::GetPartDirAndNameExt(std::string& Dir, std::string& Name, std::string& Ext)
{
    if (!UseLibParts->Checked()) return false;
    std::string partName = Name;
    if (UseXrefCheckbox->Checked() && FPartXrefLookupList.IndexOfName(Name) >= 0) {
        // The value as it stands, quotes and extension removed; not split at "|".
        const std::string value =
            IdfImportFunctions::RemoveExtension(IdfImportFunctions::RemoveQuotes(FPartXrefLookupList.Values(Name)));
        if (!IdfImportLists::UsablePath(value))
            IdfImportLists::TellPathWithNul(ImportIDF->ErrorLog,
                                            sys::QuotedAfter("Part Cross Reference entry of package ", Name), value);
        else if (!value.empty())
            partName = value;
    }
    const bool found = CheckIfPartExistsExt(partName, LibSearchPathCombobox->Items->ToStringList(),
                                            UseXrefCheckbox->Checked(), Dir, Ext);
    Name = sys::ExtractFileName(partName);
    return found;
}
