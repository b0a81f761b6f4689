// TIdfPartPlacementObjectList: two placement lists of one board compared
// entry by entry (by designator), update actions and statuses marked, one side
// optionally brought up to date, and the differences written as report lines.

#include "IdfPartPlacementObject.h"

#include "MathUtils.h"
#include "NumText.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Notes that CompareObjects writes into an entry's Comment.
const char* const NoteCoordinates = " | Co-ordinates";
const char* const NoteOffset = " | Offset";
const char* const NoteRotation = " | Rotation ";
const char* const NoteRotationTo = " > ";
const char* const NoteLayer = " | Layer";
// Rotations are compared with this fixed tolerance, whatever the caller's.
constexpr double RotationTolerance = 0.01;

// Report lines, each after the designator.
const char* const AssyMoved = " position different in IDF | ";
const char* const AssyMissingHere = " missing from Assembly | ";
const char* const AssyMissingThere = " missing from IDF | ";
const char* const AssyChanged = " Package Name changed in IDF | ";
const char* const IdfMoved = " position different in Assembly";
const char* const IdfMissingHere = " missing from IDF";
const char* const IdfMissingThere = " missing from Assembly";
const char* const IdfChanged = " Part Name changed in Assembly";
const char* const NoAssyIdfDifferences = "No differences between Assembly and IDF";
const char* const NoIdfAssyDifferences = "No differences between IDF and Assembly";
const char* const ReportHeading = "Placement Differences Report";
const char* const ActionMoved = " has moved";
const char* const ActionPlace = " is missing from Assembly";
const char* const ActionDelete = " is missing from PCB";
const char* const ActionChange = " Part has changed";
const char* const NoPlacementDifferences = "No Placement Differences";

// True when SameWithin does not accept a and b as equal within t, so each check below reads as
// "this field has changed".
bool Differs(double a, double b, double t) { return !MathUtils::SameWithin(a, b, t); }

// The comparison's own standard form: 360 becomes 0, a negative r 360 - |r|.
double StandardRotation(double r)
{
    // One pass only, so -90 gives 270 and 360 gives 0; those then compare equal to an entry stored
    // as 270 or 0.
    if (r == 360.0) return 0.0;
    if (r >= 0.0) return r;
    return 360.0 - std::fabs(r);
}

// The placement of aSource taken over by part, without its identity.
void TakePlacement(TIdfPartPlacementObject& part, const TIdfPartPlacementObject& aSource)
{
    // Des, PackageName, Comment and the outline are not touched, so the entry keeps its identity
    // and any notes CompareObjects wrote.
    part.X = aSource.X;
    part.Y = aSource.Y;
    part.Height = aSource.Height;
    part.IdfOffset = aSource.IdfOffset;
    part.Rotation = aSource.Rotation;
    part.Top = aSource.Top;
}

// The outline of part emptied and refilled from a copy of aSource's outline.
void TakeOutline(TIdfPartPlacementObject& part, const TIdfPartPlacementObject& aSource)
{
    // The source outline is copied into a local list before part's outline is cleared, so passing
    // the same component as both arguments keeps its elements.
    TBoardOutlineObjectList source;
    source.AddFromList(*aSource.OutlineList);
    part.OutlineList->Clear();
    part.OutlineList->AddFromList(source);
}

}  // namespace

// Returns true only when position, offset, rotation and layer all match. A coordinate difference
// replaces Comment, and the other differences append to it. When the coordinates match, the notes
// are added after whatever Comment already held. Height is not compared. Example: X off by more
// than Tolerance, and rotations -90 and 0, give " | Co-ordinates | Rotation 270 > 0" and false.
bool TIdfPartPlacementObjectList::CompareObjects(int index, const TIdfPartPlacementObject& PlacementObject,
                                                 double Tolerance)
{
    TIdfPartPlacementObject& e = *GetPartRecord(index);
    const TIdfPartPlacementObject& o = PlacementObject;
    bool same = true;
    if (Differs(e.X, o.X, Tolerance) || Differs(e.Y, o.Y, Tolerance)) {
        e.Comment = NoteCoordinates;
        same = false;
    }
    if (Differs(e.IdfOffset, o.IdfOffset, Tolerance)) {
        e.Comment += NoteOffset;
        same = false;
    }
    const double r1 = StandardRotation(e.Rotation), r2 = StandardRotation(o.Rotation);
    if (Differs(r1, r2, RotationTolerance)) {
        e.Comment += NoteRotation + sys::FloatToStr(r1) + NoteRotationTo + sys::FloatToStr(r2);
        same = false;
    }
    if (e.Top != o.Top) {
        e.Comment += NoteLayer;
        same = false;
    }
    return same;
}

// Plain string equality on both fields, so case counts: "R0603" and "r0603" are a package change.
bool TIdfPartPlacementObjectList::CompareDesAndPackageName(int index,
                                                           const TIdfPartPlacementObject& PlacementObject) const
{
    const TIdfPartPlacementObject& e = *GetPartRecord(index);
    return e.Des == PlacementObject.Des && e.PackageName == PlacementObject.PackageName;
}

// The same test as CompareDesAndPackageName, but on Footprint; ComparePlacementListsForAltium uses
// it.
bool TIdfPartPlacementObjectList::CompareDesAndFootprint(int index,
                                                         const TIdfPartPlacementObject& PlacementObject) const
{
    const TIdfPartPlacementObject& e = *GetPartRecord(index);
    return e.Des == PlacementObject.Des && e.Footprint == PlacementObject.Footprint;
}

// Copies placement, layer, comment, part-file fields and keys. Des, PackageName, Footprint,
// StepFileName and SubAssyIndex stay as they were.
void TIdfPartPlacementObjectList::UpdateFromObject(int index, const TIdfPartPlacementObject& PlacementObject)
{
    TIdfPartPlacementObject& e = *GetPartRecord(index);
    const TIdfPartPlacementObject& o = PlacementObject;
    TakeOutline(e, o);  // first: o may be e itself
    e.X = o.X;
    e.Y = o.Y;
    e.Rotation = o.Rotation;
    e.IdfOffset = o.IdfOffset;
    e.Top = o.Top;
    e.Comment = o.Comment;
    e.IsElectrical = o.IsElectrical;
    e.Height = o.Height;
    e.AutoPart = o.AutoPart;
    e.PartName = o.PartName;
    e.PartFolder = o.PartFolder;
    e.PartExt = o.PartExt;
    e.PartConfig = o.PartConfig;
    e.ActualPart = o.ActualPart;
    e.AttributeName = o.AttributeName;
    e.PdmKey = o.PdmKey;
}

// Brings this list toward OtherList and records why. The first pass marks each of this list's
// entries as deleted, changed (taking the other package name) or moved (taking the other
// placement). It leaves OtherList untouched except for the lookups. Entries only OtherList has are
// appended afterwards with uaPLACE. They are appended after the loop, so its bound does not
// re-examine them and reset their marks.
void TIdfPartPlacementObjectList::ComparePlacementLists(TIdfPartPlacementObjectList& OtherList, double Tolerance)
{
    for (int i = 0; i < Count(); ++i) {
        TIdfPartPlacementObject& e = *GetPartRecord(i);
        const int k = OtherList.GetIndexOfDes(e.Des);
        if (k < 0) {
            e.UpdateAction = uaDELETE;
            e.CompareStatus = csMISSINGFROMOTHERLIST;
            continue;
        }
        const TIdfPartPlacementObjectPtr o = OtherList.GetPartRecord(k);
        // Marks from an earlier run are cleared before this entry is judged again.
        e.UpdateAction = uaNONE;
        e.CompareStatus = csNONE;
        // A package change skips the placement test, so an entry is never both changed and moved.
        if (!CompareDesAndPackageName(i, *o)) {
            e.UpdateAction = uaCHANGE;
            e.PackageName = o->PackageName;
            e.CompareStatus = csCHANGEDINOTHERLIST;
        } else if (!CompareObjects(i, *o, Tolerance)) {
            e.UpdateAction = uaMOVE;
            TakePlacement(e, *o);
            e.CompareStatus = csMOVEDINOTHERLIST;
        }
    }
    // GetIndexOfDes below also finds entries added earlier in this loop, so a designator that
    // appears twice in OtherList is added once.
    const std::vector<TIdfPartPlacementObjectPtr> others = OtherList.Items();
    for (const auto& o : others) {
        if (GetIndexOfDes(o->Des) >= 0) continue;
        TIdfPartPlacementObject& added = *GetPartRecord(AddFromRecord(*o));
        added.UpdateAction = uaPLACE;
        added.CompareStatus = csMISSINGFROMTHISLIST;
    }
}

// Compares this board list with aAssemblyList by designator and Footprint. It returns true if
// anything differs. CompareStatus is not set, only UpdateAction, and Comment where CompareObjects
// notes a move. With aUpdatePcbFromAssembly false, entries are only marked; this list's values
// stay as they were.
bool TIdfPartPlacementObjectList::ComparePlacementListsForAltium(TIdfPartPlacementObjectList& aAssemblyList,
                                                                 double aTolerance, bool aUpdatePcbFromAssembly,
                                                                 bool aHaveSelectedComponents)
{
    bool differs = false;
    for (int i = 0; i < Count(); ++i) {
        TIdfPartPlacementObject& e = *GetPartRecord(i);
        const int k = aAssemblyList.GetIndexOfDes(e.Des);
        if (k < 0) {
            // A component absent from the assembly is to be deleted from the board when the board
            // follows the assembly, otherwise placed in the assembly.
            e.UpdateAction = aUpdatePcbFromAssembly ? uaDELETE : uaPLACE;
            differs = true;
            continue;
        }
        const TIdfPartPlacementObjectPtr a = aAssemblyList.GetPartRecord(k);
        e.UpdateAction = uaNONE;
        if (!CompareDesAndFootprint(i, *a)) {
            differs = true;
            e.UpdateAction = uaCHANGE;
            if (aUpdatePcbFromAssembly) {
                e.PackageName = a->PackageName;
                e.ActualPart = a->ActualPart;
            }
        }
        // The placement is checked only for entries whose footprint matched.
        if (e.UpdateAction != uaCHANGE && !CompareObjects(i, *a, aTolerance)) {
            differs = true;
            e.UpdateAction = uaMOVE;
            if (aUpdatePcbFromAssembly) {
                TakePlacement(e, *a);
                TakeOutline(e, *a);
            }
        }
    }
    // With selected components and no update of the board, components that
    // only the assembly has are not looked for.
    if (aHaveSelectedComponents && !aUpdatePcbFromAssembly) return differs;
    // Assembly-only components are appended, with uaPLACE when updating the board and uaDELETE
    // otherwise.
    const std::vector<TIdfPartPlacementObjectPtr> assembly = aAssemblyList.Items();
    for (const auto& a : assembly) {
        if (GetIndexOfDes(a->Des) >= 0) continue;
        TIdfPartPlacementObject& added = *GetPartRecord(AddFromRecord(*a));
        if (aUpdatePcbFromAssembly) {
            added.UpdateAction = uaPLACE;
            TakePlacement(added, *a);
            TakeOutline(added, *a);
        } else {
            added.UpdateAction = uaDELETE;
        }
        differs = true;
    }
    return differs;
}

// Overwrites any action set by a comparison, for every top-side entry.
void TIdfPartPlacementObjectList::SetTopPartsToMove()
{
    for (const auto& p : FItems)
        if (p->Top) p->UpdateAction = uaMOVE;
}

// Same as SetTopPartsToMove, but for the bottom side (Top false).
void TIdfPartPlacementObjectList::SetBottomPartsToMove()
{
    for (const auto& p : FItems)
        if (!p->Top) p->UpdateAction = uaMOVE;
}

// Appends one line per entry with a status, then puts a blank line, the heading and a blank line
// above everything List holds. The "no differences" line is added only when List is empty as a
// whole, so lines the caller already put there suppress it.
void TIdfPartPlacementObjectList::ReportAssemblyIdfCompareResult(sys::TStringList& List) const
{
    for (const auto& p : FItems) {
        switch (p->CompareStatus) {
        case csMOVEDINOTHERLIST: List.Add(p->Des + AssyMoved + p->PackageName + p->Comment); break;
        case csMISSINGFROMTHISLIST: List.Add(p->Des + AssyMissingHere + p->PackageName); break;
        case csMISSINGFROMOTHERLIST: List.Add(p->Des + AssyMissingThere + p->PackageName); break;
        case csCHANGEDINOTHERLIST: List.Add(p->Des + AssyChanged + p->PackageName); break;
        case csNONE: break;
        }
    }
    if (List.Empty()) List.Add(NoAssyIdfDifferences);
    List.Insert(0, "");
    List.Insert(0, ReportHeading);
    List.Insert(0, "");
}

// Same status lines without package names or comments, and no heading.
void TIdfPartPlacementObjectList::ReportIdfAssemblyCompareResult(sys::TStringList& List) const
{
    for (const auto& p : FItems) {
        switch (p->CompareStatus) {
        case csMOVEDINOTHERLIST: List.Add(p->Des + IdfMoved); break;
        case csMISSINGFROMTHISLIST: List.Add(p->Des + IdfMissingHere); break;
        case csMISSINGFROMOTHERLIST: List.Add(p->Des + IdfMissingThere); break;
        case csCHANGEDINOTHERLIST: List.Add(p->Des + IdfChanged); break;
        case csNONE: break;
        }
    }
    if (List.Empty()) List.Add(NoIdfAssyDifferences);
}

// Reports by UpdateAction, so SetTopPartsToMove marks show up as "has moved". The heading and one
// blank line go to the top only when some line exists. Otherwise the single "No Placement
// Differences" line stands alone.
void TIdfPartPlacementObjectList::ReportDifferences(sys::TStringList& ReportList) const
{
    for (const auto& p : FItems) {
        switch (p->UpdateAction) {
        case uaMOVE: ReportList.Add(p->Des + ActionMoved); break;
        case uaPLACE: ReportList.Add(p->Des + ActionPlace); break;
        case uaDELETE: ReportList.Add(p->Des + ActionDelete); break;
        case uaCHANGE: ReportList.Add(p->Des + ActionChange); break;
        case uaNONE: break;
        }
    }
    if (ReportList.Empty()) {
        ReportList.Add(NoPlacementDifferences);
        return;
    }
    ReportList.Insert(0, "");
    ReportList.Insert(0, ReportHeading);
}

// The comparison runs first so that the actions are current; it also changes this list as
// ComparePlacementLists does.
void TIdfPartPlacementObjectList::GetDifferenceReport(TIdfPartPlacementObjectList& OtherList, double Tolerance,
                                                      sys::TStringList& ReportList)
{
    ComparePlacementLists(OtherList, Tolerance);
    ReportDifferences(ReportList);
}
