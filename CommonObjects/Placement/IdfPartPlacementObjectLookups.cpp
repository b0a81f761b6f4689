// TIdfPartPlacementObjectList: entries found by their keys, one field of the
// entry with a designator, tests of the list, part-file checks and clean-ups.

#include "IdfPartPlacementObject.h"

#include "Paths.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Package names that begin with this character are renamed by
// CheckPackagesNamesForCommentCharAndFix, which logs it as the IDF comment character.
constexpr char IdfCommentChar = '#';

using TPartTest = std::function<bool(const TIdfPartPlacementObject&)>;

// Scans from the front and returns the index of the first entry the test accepts, or -1 when none
// does or the list is empty, so each GetIndexOf lookup reports the earliest of duplicate matches.
int FirstIndex(const std::vector<TIdfPartPlacementObjectPtr>& items, const TPartTest& test)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (test(*items[i])) return static_cast<int>(i);
    return -1;
}

// The part file of an entry named by the cross-reference file with a folder of its own.
bool XrefPartInItsFolder(const TIdfPartPlacementObject& part, std::string& ActualPartDir, std::string& ActualExt)
{
    const std::string folder = sys::IncludeTrailingPathDelimiter(part.PartFolder);
    // An empty resolved name counts as no file, and the two output strings are then left as they
    // were.
    if (sys::ResolveFileName(folder + part.PartName + part.PartExt).empty()) return false;
    ActualExt = part.PartExt;
    ActualPartDir = folder;
    return true;
}

}  // namespace

// Designators are compared with ==, so case matters here, unlike the other key lookups, which go
// through sys::SameText.
int TIdfPartPlacementObjectList::GetIndexOfDes(const std::string& Designator) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return p.Des == Designator; });
}

int TIdfPartPlacementObjectList::GetIndexOfFootprint(const std::string& aFootprint) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return sys::SameText(p.Footprint, aFootprint); });
}

int TIdfPartPlacementObjectList::GetIndexOfPartName(const std::string& aPartName) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return sys::SameText(p.PartName, aPartName); });
}

int TIdfPartPlacementObjectList::GetIndexOfComment(const std::string& aComment) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return sys::SameText(p.Comment, aComment); });
}

int TIdfPartPlacementObjectList::GetIndexOfUniqueId(const std::string& aUniqueId) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return sys::SameText(*p.UniqueId, aUniqueId); });
}

int TIdfPartPlacementObjectList::GetIndexOfActualPart(const std::string& aActualPartName) const
{
    return FirstIndex(FItems,
                      [&](const TIdfPartPlacementObject& p) { return sys::SameText(p.ActualPart, aActualPartName); });
}

int TIdfPartPlacementObjectList::GetIndexOfActualPartNoExt(const std::string& aActualPartNameNoExt) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) {
        // The entry's ActualPart loses its extension through WinUtils::RemoveExt before the
        // comparison, so the caller passes a name without one.
        return sys::SameText(WinUtils::RemoveExt(p.ActualPart), aActualPartNameNoExt);
    });
}

int TIdfPartPlacementObjectList::GetIndexOfPartBySchParameterNameAndValue(const std::string& aParameterName,
                                                                          const std::string& aParameterValue) const
{
    return FirstIndex(
        FItems, [&](const TIdfPartPlacementObject& p) { return p.CheckForParameter(aParameterName, aParameterValue); });
}

std::string TIdfPartPlacementObjectList::GetCommentForDes(const std::string& aDes) const
{
    // Reads the field from the first entry whose designator matches exactly, as GetIndexOfDes
    // finds it, and the three getters below do the same.
    return GetPartRecord(GetIndexOfDes(aDes))->Comment;
}

std::string TIdfPartPlacementObjectList::GetPackageNameForDes(const std::string& Des) const
{
    return GetPartRecord(GetIndexOfDes(Des))->PackageName;
}

std::string TIdfPartPlacementObjectList::GetConfigForDes(const std::string& Des) const
{
    return GetPartRecord(GetIndexOfDes(Des))->PartConfig;
}

std::string TIdfPartPlacementObjectList::GetFootprintForDes(const std::string& aDes) const
{
    return GetPartRecord(GetIndexOfDes(aDes))->Footprint;
}

std::string TIdfPartPlacementObjectList::GetDesForPartName(const std::string& PartName) const
{
    std::string result;
    // Unlike the index lookups, this walks the whole list and overwrites the result, so the last
    // match wins: entries R1 and R2 both named X give "R2", and no match gives "".
    for (const auto& p : FItems)
        if (sys::SameText(p->PartName, PartName)) result = p->Des;
    return result;
}

std::string TIdfPartPlacementObjectList::GetDesForFootprint(const std::string& aFootprint) const
{
    std::string result;
    for (const auto& p : FItems)
        if (sys::SameText(p->Footprint, aFootprint)) result = p->Des;
    return result;
}

bool TIdfPartPlacementObjectList::AttributeNameExists(const std::string& TestAttributeName) const
{
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return p.AttributeName == TestAttributeName; }) >=
           0;
}

bool TIdfPartPlacementObjectList::DesPrefixInUse(char Prefix) const
{
    // Entries with an empty designator are skipped, and the first character must equal Prefix
    // exactly, so 'R' matches "R12" but not "r12".
    return FirstIndex(FItems, [&](const TIdfPartPlacementObject& p) { return !p.Des.empty() && p.Des[0] == Prefix; }) >=
           0;
}

double TIdfPartPlacementObjectList::GetZValForFirstBottomPart() const
{
    // The first entry whose Top is false counts as the first bottom part; with no such entry the
    // result is -1.0.
    const int i = FirstIndex(FItems, [](const TIdfPartPlacementObject& p) { return !p.Top; });
    return i < 0 ? -1.0 : FItems[static_cast<std::size_t>(i)]->Z;
}

void TIdfPartPlacementObjectList::AssignAllAsAutoParts()
{
    for (const auto& p : FItems) p->AutoPart = true;
}

void TIdfPartPlacementObjectList::CheckPackagesNamesForCommentCharAndFix(sys::TStringList& Log)
{
    for (const auto& p : FItems) {
        // Only the first character is tested and replaced: "#0603" becomes "_0603" and is logged,
        // while "06#03" is left alone.
        if (p->PackageName.empty() || p->PackageName[0] != IdfCommentChar) continue;
        p->PackageName[0] = '_';
        Log.Add("Re-named package name for " + p->Des + " to : " + p->PackageName +
                " | Starts with IDF comment Character - #");
    }
}

bool TIdfPartPlacementObjectList::RemoveObjectsWithNoActualPart(sys::TStringList& RemovedLog)
{
    // Collects the indexes, in ascending order, of entries whose ActualPart is empty or does not
    // resolve to a file name.
    const auto missing = [this] {
        std::vector<int> result;
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i]->ActualPart.empty() || sys::ResolveFileName(FItems[i]->ActualPart).empty())
                result.push_back(static_cast<int>(i));
        return result;
    };
    const std::vector<int> indexes = missing();
    if (indexes.empty()) return true;
    // Deletes from the highest index down so the indexes still to go keep pointing at the same
    // entries: with 1 and 3, entry 3 goes first, and each name is logged before its record is
    // deleted.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        RemovedLog.Add(GetPartRecord(*it)->ActualPart);
        Delete(*it);
    }
    // The scan runs again over the shortened list, and the result is true only when it finds
    // nothing more to remove.
    return missing().empty();
}

void TIdfPartPlacementObjectList::FreeObjectsInList() { Clear(); }

// Cross-reference entries without a folder search DirList with their own extension, those with a
// folder look only there, and all others search DirList with the caller's part and assembly
// extensions.
bool TIdfPartPlacementObjectList::PartExistsCheck(int index, const sys::TStringList& DirList,
                                                  const std::string& PartExt, const std::string& AssyExt, bool UseXref,
                                                  bool /*SearchSubFolders: the search always descends*/,
                                                  std::string& ActualPartDir, std::string& ActualExt) const
{
    const TIdfPartPlacementObject& part = *GetPartRecord(index);
    if (UseXref && part.PartFolder.empty()) {
        std::string discarded;
        if (!WinUtils::CheckIfPartExists(part.PartName, part.PartExt, "", DirList, true, true, ActualPartDir,
                                         discarded))
            return false;
        ActualExt = part.PartExt;
        return true;
    }
    if (UseXref) return XrefPartInItsFolder(part, ActualPartDir, ActualExt);
    // Here the search itself reports through ActualExt which of the two extensions it found.
    return WinUtils::CheckIfPartExists(part.PartName, PartExt, AssyExt, DirList, false, true, ActualPartDir, ActualExt);
}

bool TIdfPartPlacementObjectList::PartExistsCheckAlt(int index, const sys::TStringList& FolderList,
                                                     const std::string& PartExt, const std::string& AssyExt,
                                                     bool UseXref, std::string& ActualPartDir,
                                                     std::string& ActualExt) const
{
    const TIdfPartPlacementObject& part = *GetPartRecord(index);
    if (UseXref && !part.PartFolder.empty()) return XrefPartInItsFolder(part, ActualPartDir, ActualExt);
    if (UseXref) {
        if (!WinUtils::FileExistsInDirList(part.PartName, part.PartExt, FolderList, ActualPartDir)) return false;
        ActualExt = part.PartExt;
        return true;
    }
    // PartExt is tried before AssyExt, so when both files exist the part extension is reported.
    for (const std::string* ext : {&PartExt, &AssyExt}) {
        if (WinUtils::FileExistsInDirList(part.PartName, *ext, FolderList, ActualPartDir)) {
            ActualExt = *ext;
            return true;
        }
    }
    return false;
}
