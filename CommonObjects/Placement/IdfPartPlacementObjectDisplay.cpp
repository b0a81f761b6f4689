// TIdfPartPlacementObject and its list: text lines for logs, message boxes
// and memos, tree entries, groups of designators that share a part number or
// footprint, and the schematic parameters of a component.

#include "IdfPartPlacementObject.h"

#include "NumText.h"
#include "Services.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <set>
#include <string>

namespace {

// The heading line ShowFields returns, put above DisplayObject lines by DisplayObjectInList and
// ShowList.
const char* const FieldsHeader = "Des | PackageName | Comment | PartFolder/PartName/PartExt | ActualPart | X, Y, Rot, "
                                 "Hgt)| Layer | Footprint | PartConfig | ElecStr |  AutoPartStr | SubAssyIndex | "
                                 "SchParms";
const char* const PartOutlineNode = "Part Outline";
const char* const BodiesNode = "Bodies";
const char* const PlacementNode = "Placement";
const char* const PartsNode = "Parts";
const char* const AllOutlinesMessage = "PlaceData";

// The items of a SchParams text: split at "|" and at blanks and control
// characters outside double quotes.
sys::TStringList ParameterItems(const std::string& aSchParams)
{
    // Because StrictDelimiter is false, "A=1 B=2|C=3" gives three items, not two.
    sys::TStringList items;
    items.Delimiter = '|';
    items.QuoteChar = '"';
    items.StrictDelimiter = false;
    items.SetDelimitedText(aSchParams);
    return items;
}

// The value of the first item named aName (a to z without regard to case).
bool FindParameter(const std::string& aSchParams, const std::string& aName, std::string& aValue)
{
    // Items without "=" are skipped. The name is the text before the first "=", so "Tol=a=b"
    // yields the value "a=b". The first matching item wins.
    for (const auto& item : ParameterItems(aSchParams)) {
        const auto eq = item.find('=');
        if (eq == std::string::npos || !sys::SameText(item.substr(0, eq), aName)) continue;
        aValue = item.substr(eq + 1);
        return true;
    }
    return false;
}

using TDesListOf = TMadeOnWrite<sys::TStringList> TIdfPartPlacementObject::*;
using TKeyOf = std::string TIdfPartPlacementObject::*;

}  // namespace

// ---------------------------------------------------------------- one component

void TIdfPartPlacementObject::SetTopAsString(const std::string& value) { Top = sys::SameText(value, "Top"); }

// Any text other than "Electrical", in any case, gives false.
void TIdfPartPlacementObject::SetIsElectricalAsString(const std::string& value)
{
    IsElectrical = sys::SameText(value, "Electrical");
}

std::string TIdfPartPlacementObject::ShowFields() const { return FieldsHeader; }

// Folder, name and extension are joined with no separator. The outline's element count, such as "
// [4]", is added only when the outline has elements.
std::string TIdfPartPlacementObject::DisplayObject() const
{
    using sys::FloatToStr;
    std::string s = Des + " | " + PackageName + " | " + Comment + " | " + PartFolder + PartName + PartExt + " | " +
                    ActualPart + " | " + FloatToStr(X) + ", " + FloatToStr(Y) + ", " + FloatToStr(Rotation) + ", " +
                    FloatToStr(Height) + " | " + (Top ? "Top" : "Bottom") + " | " + Footprint + " | " + PartConfig +
                    " | " + (IsElectrical ? "Electrical" : "Mechanical") + " | " +
                    (AutoPart ? "Auto Part" : "Existing Part") + " | " + sys::IntToStr(SubAssyIndex) + " | " +
                    *SchParams + " | " + "Offsets : " + FloatToStr(XOffset) + " " + FloatToStr(YOffset) + " " +
                    FloatToStr(ZOffset) + " " + FloatToStr(XRot) + "  " + FloatToStr(YRot) + "  " + FloatToStr(ZRot);
    if (!OutlineList->Empty()) s += " [" + sys::IntToStr(OutlineList->Count()) + "]";
    return s;
}

void TIdfPartPlacementObject::DisplayObjectInList(sys::TStringList& aList) const
{
    aList.Add(ShowFields());
    aList.Add(DisplayObject());
}

void TIdfPartPlacementObject::DisplayPartOutline(sys::TStringList& aList) const
{
    if (!OutlineList->Empty()) OutlineList->ShowOutlineObjectsToList(aList);
}

void TIdfPartPlacementObject::DisplayBodies(sys::TStringList& aList) const
{
    for (const auto& body : Bodies)
        if (body) body->ShowOutlineObjectsToList(aList);
}

void TIdfPartPlacementObject::DisplayAssemblyData(sys::TStringList& aList) const
{
    for (const auto& entry : AssemblyData) {
        aList.Add(entry.Caption);
        if (entry.Shape) entry.Shape->ShowOutlineObjectsToList(aList);
    }
}

void TIdfPartPlacementObject::DisplayObjectShapesToList(sys::TStringList& aList) const
{
    DisplayPartOutline(aList);
    DisplayBodies(aList);
    DisplayAssemblyData(aList);
}

// The package name serves as the message caption for outline, bodies and assembly shapes, in that
// order.
void TIdfPartPlacementObject::ShowObjectShapes() const
{
    sys::TStringList lines;
    DisplayObjectShapesToList(lines);
    WinUtils::DisplayMessageAndCopyStringListToClipboard(PackageName, lines);
}

// False when the parameter is missing; the value is compared without regard to case.
bool TIdfPartPlacementObject::CheckForParameter(const std::string& aParameterName,
                                                const std::string& aParameterValue) const
{
    std::string value;
    return FindParameter(*SchParams, aParameterName, value) && sys::SameText(value, aParameterValue);
}

// A missing parameter and an empty value both give "".
std::string TIdfPartPlacementObject::GetParamValue(const std::string& aParameterName) const
{
    std::string value;
    FindParameter(*SchParams, aParameterName, value);
    return value;
}

// The "Part Outline" child appears only for a non-empty outline. A null body still gets a node,
// with an empty name.
void TIdfPartPlacementObject::AddPlacementTreeViewNodeEntry(sys::ITreeSink& aTreeView1,
                                                            sys::ITreeSink::THandle aNode) const
{
    const sys::ITreeSink::THandle node = aTreeView1.AddChildNode(aNode, Des);
    if (!OutlineList->Empty()) aTreeView1.AddChildNode(node, PartOutlineNode);
    if (Bodies.empty()) return;
    const sys::ITreeSink::THandle bodies = aTreeView1.AddChildNode(node, BodiesNode);
    for (const auto& body : Bodies) aTreeView1.AddChildNode(bodies, body ? body->ListName : std::string());
}

// The designators come from DesListByFootprint, so PopulateDesListsByFootprint must have run;
// PopulateTreeView does that first.
void TIdfPartPlacementObject::AddPartsTreeViewNodeEntry(sys::ITreeSink& aTreeView1, sys::ITreeSink::THandle aNode) const
{
    const sys::ITreeSink::THandle node = aTreeView1.AddChildNode(aNode, Footprint);
    for (const auto& des : *DesListByFootprint) aTreeView1.AddChildNode(node, des);
}

// ---------------------------------------------------------------- the list

void TIdfPartPlacementObjectList::ShowList(bool Detail, sys::TStringList& List) const
{
    // An empty list writes nothing, not even SubAssemblyNameList.
    if (FItems.empty()) return;
    List.Add(FItems.front()->ShowFields());
    for (const auto& p : FItems) {
        List.Add(p->DisplayObject());
        if (Detail) p->DisplayObjectShapesToList(List);
    }
    List.AddStrings(SubAssemblyNameList);
}

void TIdfPartPlacementObjectList::DisplayList() const
{
    sys::TStringList lines;
    ShowList(false, lines);
    sys::ShowMessage(lines.Text());
}

void TIdfPartPlacementObjectList::ListToMemo(sys::ILineSink& aMemo) const
{
    sys::TStringList lines;
    ShowList(true, lines);
    for (const auto& line : lines) aMemo.AddLine(line);
}

// Keeps the first entry of each package name, case ignored. Names already in List before the call
// also block an entry.
void TIdfPartPlacementObjectList::GetPlaceListOfParts(TPackageEntries& List) const
{
    for (const auto& p : FItems) {
        bool listed = false;
        for (const auto& entry : List) listed = listed || sys::SameText(entry.Name, p->PackageName);
        if (!listed) List.push_back({p->PackageName, p});
    }
}

void TIdfPartPlacementObjectList::ShowAllOutlinesToList(sys::TStringList& List) const
{
    TPackageEntries packages;
    GetPlaceListOfParts(packages);
    for (const auto& entry : packages) entry.Part->DisplayObjectShapesToList(List);
}

void TIdfPartPlacementObjectList::ShowAllOutlines() const
{
    sys::TStringList lines;
    ShowAllOutlinesToList(lines);
    WinUtils::DisplayMessageAndCopyStringListToClipboard(AllOutlinesMessage, lines);
}

namespace {

// Both passes of the designator groups by one key (Comment or Footprint).
void PopulateDesLists(const std::vector<TIdfPartPlacementObjectPtr>& items, TKeyOf key, TDesListOf desList,
                      int (TIdfPartPlacementObjectList::*indexOf)(const std::string&) const,
                      const TIdfPartPlacementObjectList& list)
{
    // Each entry's designator goes to the first entry with its key (a to z folded).
    for (const auto& p : items) {
        // Entries with an empty key get no group.
        if (((*p).*key).empty()) continue;
        const int first = (list.*indexOf)((*p).*key);
        ((*list.GetPartRecord(first)).*desList)->Add(p->Des);
    }
    // Later entries with exactly the same key get the first entry's designators.
    std::set<std::string> handled;
    // Example: R1 and R2 both "10k": the first pass puts R1 and R2 into R1's list, and this pass
    // copies them into R2's. The lists are never cleared, so a second call adds them again.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TIdfPartPlacementObject& first = *items[i];
        if ((first.*key).empty() || !handled.insert(first.*key).second) continue;
        // Copied before the inner loop, so an entry held twice does not grow this list while it is
        // being read.
        const sys::TStringList designators = *(first.*desList);
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if ((*items[j]).*key == first.*key) ((*items[j]).*desList)->AddStrings(designators);
    }
}

}  // namespace

void TIdfPartPlacementObjectList::PopulateDesListsByComment()
{
    PopulateDesLists(FItems, &TIdfPartPlacementObject::Comment, &TIdfPartPlacementObject::DesListByComment,
                     &TIdfPartPlacementObjectList::GetIndexOfComment, *this);
}

void TIdfPartPlacementObjectList::PopulateDesListsByFootprint()
{
    PopulateDesLists(FItems, &TIdfPartPlacementObject::Footprint, &TIdfPartPlacementObject::DesListByFootprint,
                     &TIdfPartPlacementObjectList::GetIndexOfFootprint, *this);
}

// The placement nodes are added before SortByFootprint reorders this list itself. They therefore
// keep the order the list had on entry. The Parts node gets one child per footprint, case ignored,
// including one for an empty footprint, which has no designators.
void TIdfPartPlacementObjectList::PopulateTreeView(sys::ITreeSink& aTreeView1, sys::ITreeSink::THandle aNode)
{
    const sys::ITreeSink::THandle placement = aTreeView1.AddChildNode(aNode, PlacementNode);
    for (const auto& p : FItems) p->AddPlacementTreeViewNodeEntry(aTreeView1, placement);
    SortByFootprint();
    PopulateDesListsByFootprint();
    const sys::ITreeSink::THandle parts = aTreeView1.AddChildNode(aNode, PartsNode);
    std::set<std::string> footprints;  // folded a to z
    for (const auto& p : FItems)
        if (footprints.insert(sys::AsciiUpperCase(p->Footprint)).second)
            p->AddPartsTreeViewNodeEntry(aTreeView1, parts);
}
