// TBoardOutlineObjectList: typed access, copying, loop count, removal of loop 0,
// scaling, mirroring and the freeing of elements.

#include "PcbObjectList.h"

#include "Services.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// In utMM this is 0.01 and in utTHOU about 0.3937. utNONE and utTNM get 1 from ConvertToUnits.
double HoleFilterTolerance(TUnitsType aOutputUnits) { return MathUtils::ConvertToUnits(utMETRE, aOutputUnits, 1e-5); }

namespace {

// Multiplies value by aFactor unless the product is not finite; then the
// fault's message is shown and the value stays.
bool ScaleChecked(double& value, double aFactor)
{
    const double scaled = value * aFactor;
    if (!std::isfinite(scaled)) {
        // A NaN product gets the invalid-operation text; an infinite one gets the overflow text.
        sys::ShowMessage(std::isnan(scaled) ? "Invalid floating point operation" : "Floating point overflow");
        return false;
    }
    value = scaled;
    return true;
}

}  // namespace

const TOutlineObjectPtr& TBoardOutlineObjectList::GetRecord(int index) const
{
    sys::CheckListIndex(index, Count());
    return FItems[static_cast<std::size_t>(index)];
}

int TBoardOutlineObjectList::Add(TOutlineObjectPtr aRec)
{
    FItems.push_back(std::move(aRec));
    return Count() - 1;
}

void TBoardOutlineObjectList::Insert(int index, TOutlineObjectPtr aRec)
{
    // The bound is Count() + 1 so that index == Count() appends.
    sys::CheckListIndex(index, Count() + 1);
    FItems.insert(FItems.begin() + index, std::move(aRec));
}

void TBoardOutlineObjectList::Delete(int index)
{
    sys::CheckListIndex(index, Count());
    FItems.erase(FItems.begin() + index);
}

TOutlineObjectPtr TBoardOutlineObjectList::Extract(int index)
{
    // This copies the shared pointer before the erase. GetRecord returns a reference into FItems,
    // and that reference dies with the erased slot.
    TOutlineObjectPtr result = GetRecord(index);
    FItems.erase(FItems.begin() + index);
    return result;
}

void TBoardOutlineObjectList::Exchange(int a, int b)
{
    sys::CheckListIndex(a, Count());
    sys::CheckListIndex(b, Count());
    std::swap(FItems[static_cast<std::size_t>(a)], FItems[static_cast<std::size_t>(b)]);
}

void TBoardOutlineObjectList::Move(int from, int to)
{
    if (from == to) return;
    // The target index applies to the list after the removal. For example, Move(0, 2) on [A, B, C,
    // D] gives [B, C, A, D].
    TOutlineObjectPtr item = Extract(from);
    Insert(to, std::move(item));
}

bool TBoardOutlineObjectList::ListHasSlots() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const TOutlineObjectPtr& e) { return e->Element == etSlot; });
}

int TBoardOutlineObjectList::AddFromRecord(const TOutlineObject& aRec)
{
    return Add(TOutlineObject::CreateFromRecord(aRec));
}

void TBoardOutlineObjectList::AddDataFromList(const TBoardOutlineObjectList& aList)
{
    // AddFromRecord pushes into FItems, so iterating FItems itself while it grows would invalidate
    // the loop. The snapshot of shared pointers keeps the source to the original elements.
    if (&aList == this) {
        // Copying a list into itself copies what it held before.
        const std::vector<TOutlineObjectPtr> source = FItems;
        for (const auto& e : source) AddFromRecord(*e);
        return;
    }
    FItems.reserve(FItems.size() + aList.FItems.size());
    for (const auto& e : aList.FItems) AddFromRecord(*e);
}

void TBoardOutlineObjectList::AddListProperties(const TBoardOutlineObjectList& List)
{
    // Assigning through the base reference copies only the properties and leaves FItems alone.
    static_cast<TOutlineListProperties&>(*this) = List;
}

void TBoardOutlineObjectList::AddFromList(const TBoardOutlineObjectList& aList)
{
    AddDataFromList(aList);
    AddListProperties(aList);
}

int TBoardOutlineObjectList::CountLoops()
{
    std::int32_t highest = 0;
    // The count is the highest label plus one. An empty list, or one whose labels are all 0 or
    // negative, reports 1.
    for (const auto& e : FItems) highest = std::max(highest, e->LoopLabel);
    NumLoops = highest + 1;
    return NumLoops;
}

void TBoardOutlineObjectList::DeleteLoopZero() { DeleteLoopByIndex(0); }

void TBoardOutlineObjectList::ApplyFactor(double aFactor)
{
    // The elements are scaled whatever ScaleObject returns. Only a failure on offset stops
    // BodyHeight from being scaled.
    for (const auto& e : FItems) e->ScaleObject(aFactor);
    if (!ScaleChecked(offset, aFactor)) return;
    ScaleChecked(BodyHeight, aFactor);
}

void TBoardOutlineObjectList::Mirror(bool AroundX, bool AroundY, bool ReverseArcs)
{
    for (const auto& e : FItems) e->MirrorObject(AroundX, AroundY, ReverseArcs);
}

void TBoardOutlineObjectList::FreeListObjects()
{
    while (!FItems.empty()) FItems.pop_back();
}
