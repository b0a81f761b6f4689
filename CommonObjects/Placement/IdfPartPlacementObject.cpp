// Placed components and their list.

#include "IdfPartPlacementObject.h"

#include "SysUtils.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// One static empty list is the blank that every component's OutlineList reads as until it is first
// written to.
const TBoardOutlineObjectList& BlankOutline()
{
    static const TBoardOutlineObjectList blank;
    return blank;
}

const TBoardOutlineObjectList& BlankSilkScreen()
{
    // This blank differs from the outline blank only by its ListName, so a silk-screen list starts
    // named "SilkScreen" when it is made.
    static const TBoardOutlineObjectList blank = [] {
        TBoardOutlineObjectList list;
        list.ListName = "SilkScreen";
        return list;
    }();
    return blank;
}

}  // namespace

// The first non-const access copies the blank into a list of this owner's own, so writes never
// reach the shared blank. Later calls return the same list.
TBoardOutlineObjectList& TOwnedOutlineList::Made()
{
    if (!fList) fList = std::make_shared<TBoardOutlineObjectList>(*fBlank);
    return *fList;
}

TIdfPartPlacementObject::TIdfPartPlacementObject(std::string_view aDes, std::string_view aPackageName,
                                                 std::string_view aComment, double aX, double aY, double aRot,
                                                 bool aTop)
    : Des(aDes), PackageName(aPackageName), Comment(aComment), X(aX), Y(aY),
      // One wrap only: -90 becomes 270, -450 becomes -90; 360 and more stay.
      Rotation(aRot >= 0.0 ? aRot : 360.0 - std::fabs(aRot)), Top(aTop), OutlineList(BlankOutline()),
      SilkScreen(BlankSilkScreen())
{
    // InitObject copies PackageName into Footprint, which is why the members must be set in the
    // initializer list first.
    InitObject();
}

TIdfPartPlacementObjectPtr TIdfPartPlacementObject::Create(std::string_view aDes, std::string_view aPackageName,
                                                           std::string_view aComment, double aX, double aY, double aRot,
                                                           bool aTop)
{
    return std::make_shared<TIdfPartPlacementObject>(aDes, aPackageName, aComment, aX, aY, aRot, aTop);
}

void TIdfPartPlacementObject::InitObject()
{
    AutoPart = false;
    IsElectrical = true;
    IsOffset = false;
    // Reset drops only this component's reference, so a list handed out through Shared stays alive
    // with its other holders.
    OutlineList.Reset();
    IdfOffset = 0.0;
    Footprint = PackageName;
    SubAssyIndex = 0;
    DesListByComment.Reset();
    DesListByFootprint.Reset();
    DesListByParameter.Reset();
    Bodies.clear();
    SilkScreen.Reset();
    AssemblyData.clear();
}

std::string TIdfPartPlacementObject::TopAsString() const { return Top ? "Top" : "Bottom"; }

std::string TIdfPartPlacementObject::IsElectricalAsString() const { return IsElectrical ? "Electrical" : "Mechanical"; }

TIdfPartPlacementObjectList::TIdfPartPlacementObjectList()
{
    // With sorting and dupIgnore, adding a line that is already present leaves the log unchanged,
    // so each distinct line appears once, in order.
    AutoPartLog.SetSorted(true);
    AutoPartLog.Duplicates = sys::dupIgnore;
}

const TIdfPartPlacementObjectPtr& TIdfPartPlacementObjectList::GetPartRecord(int index) const
{
    sys::CheckListIndex(index, Count());
    return FItems[static_cast<std::size_t>(index)];
}

int TIdfPartPlacementObjectList::Add(TIdfPartPlacementObjectPtr aPart)
{
    FItems.push_back(std::move(aPart));
    // The new entry is always last, so its index is Count() - 1.
    return Count() - 1;
}

void TIdfPartPlacementObjectList::Insert(int index, TIdfPartPlacementObjectPtr aPart)
{
    // The bound is Count() + 1, so index == Count() is accepted and appends at the end.
    sys::CheckListIndex(index, Count() + 1);
    FItems.insert(FItems.begin() + index, std::move(aPart));
}

void TIdfPartPlacementObjectList::Delete(int index)
{
    sys::CheckListIndex(index, Count());
    FItems.erase(FItems.begin() + index);
}

void TIdfPartPlacementObjectList::Move(int from, int to)
{
    // An equal from and to returns before any check, so an index out of range is not reported
    // then.
    if (from == to) return;
    sys::CheckListIndex(to, Count());
    // GetPartRecord checks from. The copied pointer keeps the component alive between the erase
    // and the insert. With 3 entries, Move(0,2) erases down to 2 and inserts at 2, so the first
    // entry ends last.
    TIdfPartPlacementObjectPtr part = GetPartRecord(from);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(part));
}

void TIdfPartPlacementObjectList::Exchange(int a, int b)
{
    sys::CheckListIndex(a, Count());
    sys::CheckListIndex(b, Count());
    // Only the shared pointers change places; the components are not copied.
    std::swap(FItems[static_cast<std::size_t>(a)], FItems[static_cast<std::size_t>(b)]);
}

int TIdfPartPlacementObjectList::GetIndexOfPackageName(const std::string& aPackageName) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (sys::SameText(FItems[i]->PackageName, aPackageName)) return static_cast<int>(i);
    return -1;
}

// Unlike GetIndexOfPackageName, this marks every matching entry. Nothing here sets IsElectrical
// back to true.
void TIdfPartPlacementObjectList::SetAsMechPart(const std::string& PackageName)
{
    for (const auto& part : FItems)
        if (sys::SameText(part->PackageName, PackageName)) part->IsElectrical = false;
}
