// TIdfPartPlacementObject and its list: copies of components, offsets and
// scaling, outlines built from bodies, merging of bodies, silk-screen shapes,
// and heights, offsets and outlines handed on to entries that share a key.

#include "IdfPartPlacementObject.h"

#include "SysUtils.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A new element list holding copies of aList's elements and its properties.
TBoardOutlineObjectListPtr CopyOf(const TBoardOutlineObjectList& aList)
{
    auto copy = TBoardOutlineObjectList::Create();
    copy->AddFromList(aList);
    return copy;
}

// The outline of a component emptied and refilled from a copy of aSource's
// outline (read first, so aSource may be the component itself).
void ReplaceOutline(TIdfPartPlacementObject& part, const TIdfPartPlacementObject& aSource)
{
    if (!part.OutlineList.IsMade() && !aSource.OutlineList.IsMade()) return;  // a blank for a blank
    const TBoardOutlineObjectListPtr source = CopyOf(*aSource.OutlineList);
    part.OutlineList->Clear();
    part.OutlineList->AddFromList(*source);
}

}  // namespace

// ---------------------------------------------------------------- one component

TIdfPartPlacementObjectPtr TIdfPartPlacementObject::CreateEmpty()
{
    auto part = Create("", "", "", 0.0, 0.0, 0.0, false);
    part->IsElectrical = false;
    return part;
}

TIdfPartPlacementObjectPtr TIdfPartPlacementObject::CreateFromObject(const TIdfPartPlacementObject& aPartObject)
{
    const TIdfPartPlacementObject& s = aPartObject;
    auto part = CreateEmpty();
    part->Des = s.Des;
    part->PackageName = s.PackageName;
    part->Comment = s.Comment;
    part->ActualPart = s.ActualPart;
    part->X = s.X;
    part->Y = s.Y;
    part->Rotation = s.Rotation;
    part->Top = s.Top;
    part->AutoPart = s.AutoPart;
    part->IsElectrical = s.IsElectrical;
    part->IsOffset = s.IsOffset;
    part->StepFileName = s.StepFileName;
    part->PartConfig = s.PartConfig;
    part->PdmKey = s.PdmKey;
    part->AttributeName = s.AttributeName;
    part->IdfOffset = s.IdfOffset;
    part->Footprint = s.Footprint;
    part->SubAssyIndex = s.SubAssyIndex;
    // a blank list would add nothing to the new component's blank one
    if (s.OutlineList.IsMade()) part->OutlineList->AddFromList(*s.OutlineList);
    // the new component's lists are empty: copies, which leave a blank one unmade
    part->DesListByComment = s.DesListByComment;
    part->DesListByFootprint = s.DesListByFootprint;
    part->DesListByParameter = s.DesListByParameter;
    return part;
}

void TIdfPartPlacementObject::UpdateFromObject(const TIdfPartPlacementObject& PlaceObject)
{
    // Everything is read from the source before this component changes, so
    // that an update from itself keeps one outline and doubles the rest.
    const TIdfPartPlacementObject& s = PlaceObject;
    const sys::TStringList byComment = *s.DesListByComment, byFootprint = *s.DesListByFootprint,
                           byParameter = *s.DesListByParameter;
    const TBoardOutlineObjectListPtr silk = CopyOf(*s.SilkScreen);
    const bool silkMade = s.SilkScreen.IsMade();
    TOutlineListList bodies;
    for (const auto& body : s.Bodies)
        if (body) bodies.push_back(CopyOf(*body));

    Des = s.Des;
    PackageName = s.PackageName;
    Comment = s.Comment;
    X = s.X;
    Y = s.Y;
    Rotation = s.Rotation;
    Top = s.Top;
    PartFolder = s.PartFolder;
    PartName = s.PartName;
    PartExt = s.PartExt;
    PartConfig = s.PartConfig;
    PdmKey = s.PdmKey;
    StepFileName = s.StepFileName;
    AttributeName = s.AttributeName;
    AutoPart = s.AutoPart;
    IdfOffset = s.IdfOffset;
    ActualPart = s.ActualPart;
    Footprint = s.Footprint;
    SubAssyIndex = s.SubAssyIndex;
    SchParams = s.SchParams;
    IsOffset = s.IsOffset;
    ReplaceOutline(*this, s);
    // adding an empty list, or a blank silk-screen to a blank one, changes nothing: the lists stay unmade
    if (!byComment.Empty()) DesListByComment->AddStrings(byComment);
    if (!byFootprint.Empty()) DesListByFootprint->AddStrings(byFootprint);
    if (!byParameter.Empty()) DesListByParameter->AddStrings(byParameter);
    if (silkMade || SilkScreen.IsMade()) SilkScreen->AddFromList(*silk);
    Bodies.insert(Bodies.end(), bodies.begin(), bodies.end());
}

void TIdfPartPlacementObject::ExchangePackageNameAndPartNumber() { std::swap(PackageName, Comment); }

void TIdfPartPlacementObject::OffsetToObject(double aXOffset, double aYOffset)
{
    X += aXOffset;
    Y += aYOffset;
}

void TIdfPartPlacementObject::OffsetToObjectOutlines(double aXOffset, double aYOffset)
{
    if (OutlineList.IsMade()) OutlineList->AddOffsetToList(aXOffset, aYOffset);
}

void TIdfPartPlacementObject::AddOffsetData(double aXo, double aYo, double aZo, double aXr, double aYr, double aZr)
{
    XOffset = aXo;
    YOffset = aYo;
    ZOffset = aZo;
    XRot = aXr;
    YRot = aYr;
    ZRot = aZr;
    IsOffset = true;
}

void TIdfPartPlacementObject::ApplyScaleFactor(double aScaleFactor)
{
    for (double* v : {&X, &Y, &Z, &Height, &IdfOffset, &XOffset, &YOffset, &ZOffset}) *v *= aScaleFactor;
}

void TIdfPartPlacementObject::ApplyScaleFactorToOutline(double aScaleFactor)
{
    // a blank list has nothing to scale (no elements, zero offset and height)
    if (OutlineList.IsMade()) OutlineList->ApplyFactor(aScaleFactor);
    if (SilkScreen.IsMade()) SilkScreen->ApplyFactor(aScaleFactor);
}

void TIdfPartPlacementObject::ApplyScaleFactorToBodies(double aScaleFactor)
{
    for (const auto& body : Bodies)
        if (body) body->ApplyFactor(aScaleFactor);
}

void TIdfPartPlacementObject::PopulateOutlineFromBodies()
{
    OutlineList->OutlineFromLists(Bodies);
    OutlineList->ListName = PackageName + "_" + "Default_Brect";
    OutlineList->BodyHeight = TBoardOutlineObjectList::HeightFromLists(Bodies);
    Bodies.clear();
}

void TIdfPartPlacementObject::GroupBodies()
{
    if (Bodies.size() < 2) return;
    TBoardOutlineObjectList::GroupBodies(Bodies);
    for (const auto& group : Bodies) group->MakeListWithTolerance(*group, 0.0, 0.0);
}

// ---------------------------------------------------------------- the list

int TIdfPartPlacementObjectList::AddFromRecord(const TIdfPartPlacementObject& Rec)
{
    auto part =
        TIdfPartPlacementObject::Create(Rec.Des, Rec.PackageName, Rec.Comment, Rec.X, Rec.Y, Rec.Rotation, Rec.Top);
    part->UpdateFromObject(Rec);
    return Add(part);
}

void TIdfPartPlacementObjectList::AddFromList(const TIdfPartPlacementObjectList& List)
{
    // The entries as they are now: a list added to itself is doubled once.
    const std::vector<TIdfPartPlacementObjectPtr> source = List.FItems;
    for (const auto& part : source) AddFromRecord(*part);
}

void TIdfPartPlacementObjectList::ApplyFactor(double aFactor)
{
    for (const auto& p : FItems) p->ApplyScaleFactor(aFactor);
}

void TIdfPartPlacementObjectList::ApplyScaleFactorToOutlines(double aFactor)
{
    try {
        for (const auto& p : FItems)
            if (p->AutoPart) p->ApplyScaleFactorToOutline(aFactor);
    } catch (const std::exception&) {
        // An entry that cannot be scaled ends the operation; the rest stay as they are.
    }
}

void TIdfPartPlacementObjectList::ApplyScaleFactorToPartBodies(double aFactor)
{
    std::set<std::string> packages;                   // folded a to z
    std::set<const TBoardOutlineObjectList*> scaled;  // body lists may be shared by entries
    for (const auto& p : FItems) {
        if (!packages.insert(sys::AsciiUpperCase(p->PackageName)).second) continue;
        for (const auto& body : p->Bodies)
            if (body && scaled.insert(body.get()).second) body->ApplyFactor(aFactor);
    }
}

void TIdfPartPlacementObjectList::ApplyOffset(double aXOffset, double aYOffset)
{
    for (const auto& p : FItems) p->OffsetToObject(aXOffset, aYOffset);
}

void TIdfPartPlacementObjectList::ApplyOffsetToOutlines(double aXOffset, double aYOffset)
{
    for (const auto& p : FItems) p->OffsetToObjectOutlines(aXOffset, aYOffset);
}

void TIdfPartPlacementObjectList::XformOutline(int index, double xo, double yo)
{
    TIdfPartPlacementObject& part = *GetPartRecord(index);
    const double r = part.Rotation;
    if (!part.Top) part.OutlineList->TransformFromBottom(-r, xo, yo);
    part.OutlineList->RotateAroundPoint(-r, xo, yo);
}

void TIdfPartPlacementObjectList::AddSilkScreenByPackageName(const std::string& aPackageName,
                                                             TBoardOutlineObjectList& aList)
{
    const int first = GetIndexOfPackageName(aPackageName);
    if (first < 0) return;
    const std::string package = FItems[static_cast<std::size_t>(first)]->PackageName;
    for (std::size_t i = static_cast<std::size_t>(first); i < FItems.size(); ++i) {
        TIdfPartPlacementObject& part = *FItems[i];
        if (static_cast<int>(i) != first && part.PackageName != package) continue;
        part.SilkScreen->AddDataFromList(aList);
        part.SilkScreen->AttributeName = part.PackageName;
    }
}

void TIdfPartPlacementObjectList::UpdateOtherPackageNamesWithHeight(int index)
{
    const TIdfPartPlacementObject& source = *GetPartRecord(index);
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < FItems.size(); ++i)
        if (FItems[i]->PackageName == source.PackageName) FItems[i]->Height = source.Height;
}

void TIdfPartPlacementObjectList::UpdateOtherCommentsWithHeight(int index)
{
    const TIdfPartPlacementObject& source = *GetPartRecord(index);
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < FItems.size(); ++i)
        if (FItems[i]->Comment == source.Comment) FItems[i]->Height = source.Height;
}

void TIdfPartPlacementObjectList::UpdateOtherPartsWithOriginAdjustment(int aIndex)
{
    const TIdfPartPlacementObject& s = *GetPartRecord(aIndex);
    for (std::size_t i = static_cast<std::size_t>(aIndex) + 1; i < FItems.size(); ++i) {
        TIdfPartPlacementObject& p = *FItems[i];
        if (p.ActualPart != s.ActualPart) continue;
        p.XOffset = s.XOffset;
        p.YOffset = s.YOffset;
        p.ZOffset = s.ZOffset;
        p.XRot = s.XRot;
        p.YRot = s.YRot;
        p.ZRot = s.ZRot;
    }
}

void TIdfPartPlacementObjectList::UpdateOtherEntriesWithOutlinesByPartName()
{
    std::set<std::string> handled;  // folded a to z
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TIdfPartPlacementObject& source = *FItems[i];
        if (!handled.insert(sys::AsciiUpperCase(source.PartName)).second) continue;
        for (std::size_t j = i + 1; j < FItems.size(); ++j) {
            TIdfPartPlacementObject& other = *FItems[j];
            if (other.PartName != source.PartName) continue;
            if (!source.OutlineList->Empty()) other.OutlineList->AddFromList(*source.OutlineList);
            // The same body lists, shared: ApplyScaleFactorToPartBodies scales each once.
            // Read first: the list may hold one component twice.
            const TOutlineListList shared = source.Bodies;
            other.Bodies.insert(other.Bodies.end(), shared.begin(), shared.end());
        }
    }
}

void TIdfPartPlacementObjectList::PopulateOutlinesFromBodies()
{
    TPackageEntries packages;
    GetPlaceListOfParts(packages);
    for (const auto& entry : packages) entry.Part->PopulateOutlineFromBodies();
}

void TIdfPartPlacementObjectList::ExchangePackageNameAndPartNumbers()
{
    for (const auto& p : FItems) p->ExchangePackageNameAndPartNumber();
}
