// TBoardOutlineObjectList: lists divided into chunks, groups of shapes and
// hole groups, the open and closed outlines of silk-screen drawings, cut-outs
// moved into a board or panel outline, shapes turned into drilled holes or
// cut-outs, and elements moved, inserted and appended between lists.

#include "PcbObjectList.h"

#include "NumText.h"
#include "PcbObjectListEndGrid.h"
#include "Services.h"

#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------- splitting

void TBoardOutlineObjectList::CreateMultipleLists(int NumPerList, TOutlineListList& Lists) const
{
    int k = 1;
    TBoardOutlineObjectListPtr chunk;
    // Names the chunk after this list with a 1-based suffix, such as Board_1 and Board_2 for a
    // list named Board, and does nothing when no chunk is open, so the call after the loop adds
    // only a partial last chunk.
    const auto close = [&] {
        if (!chunk) return;
        chunk->ListName = ListName + "_" + std::to_string(k++);
        Lists.push_back(chunk);
        chunk.reset();
    };
    for (const auto& e : FItems) {
        if (!chunk) chunk = Create();  // default properties
        chunk->AddFromRecord(*e);
        // A NumPerList below 1 never closes a chunk inside the loop, so every element goes into
        // one list named _1; with 5 elements and NumPerList 2 the chunks hold 2, 2 and 1.
        if (NumPerList >= 1 && chunk->Count() >= NumPerList) close();
    }
    close();
}

void TBoardOutlineObjectList::GroupLists(double aTolerance, int aShapesPerGroup, TOutlineListList& Lists) const
{
    // The group size is compared with the element count, not the shape count; when it is at least
    // that count, Lists is left unchanged.
    if (aShapesPerGroup >= Count()) return;
    TOutlineListList shapes;
    CreateShapes(aTolerance, aTolerance, shapes);  // the shapes found are used, closed or not
    if (shapes.empty()) return;
    int k = 1, inGroup = 0;
    TBoardOutlineObjectListPtr group;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (!group) group = Create();
        group->AddFromList(*shapes[i]);
        ++inGroup;
        // A group is full after aShapesPerGroup shapes unless it is still empty. With a size of 1
        // or less, the only flush is at the last shape, which gives one group of all shapes. For
        // example, 5 shapes with 2 per group give groups of 2, 2 and 1, named _1, _2 and _3.
        const bool full = aShapesPerGroup >= 1 && inGroup >= aShapesPerGroup && !group->Empty();
        if (!full && i + 1 < shapes.size()) continue;
        // Properties are copied after the shapes are in the group, because CopyPropertiesToList
        // rebuilds the group from a temporary list.
        CopyPropertiesToList(*group);
        group->ListName = ListName + "_" + std::to_string(k);
        group->AttributeName = AttributeName + "_" + std::to_string(k);
        Lists.push_back(group);
        ++k;
        group.reset();
        inGroup = 0;
    }
}

void TBoardOutlineObjectList::GroupHolesByTypeSizeAndPlating(TOutlineListList& aLists, TIdfHoleType aHoleType,
                                                             const std::string& aHoleSizeFormat) const
{
    const std::string typeWord = aHoleType == htIdfNONE ? std::string("None") : TOutlineObject::HoleTypeWord(aHoleType);
    // All plated lists are pushed before the non-plated ones. Within each pass, lists appear in
    // the order in which their size text is first met.
    for (const bool plated : {true, false}) {
        std::map<std::string, TBoardOutlineObjectListPtr> bySize;
        for (const auto& e : FItems) {
            if ((e->Element != etCircle && e->Element != etHole) || e->IdfHoleType != aHoleType || e->Plated != plated)
                continue;
            // Grouping is by the formatted radius text, so radii whose text under aHoleSizeFormat
            // is equal share one list.
            const std::string size = sys::FormatFloat(aHoleSizeFormat, e->Rad);
            TBoardOutlineObjectListPtr& list = bySize[size];
            if (!list) {
                list = Create();
                // For example, plated holes of type htIdfNONE give PlatedNone_ followed by the
                // size text.
                list->ListName = (plated ? "Plated" : "NonPlated") + typeWord + "_" + size;
                aLists.push_back(list);
            }
            list->AddFromRecord(*e);
        }
    }
}

void TBoardOutlineObjectList::CreateSilkScreenOutline(TOutlineListList& List, double tolerance) const
{
    // Works on a copy so this list stays unchanged. The taken flags mark elements already placed
    // in a shape and are handed to the end grid by reference, so both see the same marks.
    TBoardOutlineObjectList work;
    work.AddFromList(*this);
    const std::vector<TOutlineObjectPtr>& source = work.FItems;
    const std::size_t n = source.size();
    std::vector<char> taken(n, 0);
    pcb_detail::TEndGrid grid(source, taken, tolerance);

    TBoardOutlineObjectList shape;
    const auto finish = [&] {
        auto done = Create();
        done->AddFromList(shape);
        List.push_back(done);
        shape.Clear();
    };
    std::size_t next = 0;  // the first element left in the working copy
    while (true) {
        while (next < n && taken[next]) ++next;
        if (next == n) break;
        const TOutlineObjectPtr start = source[next];
        taken[next] = 1;
        shape.Add(start);
        const TElementType kind = start->Element;
        // Circles, the element kinds from etCircle to etOctagonalPad and holes each form a shape
        // by themselves.
        if ((kind >= etCircle && kind <= etOctagonalPad) || kind == etHole) {
            finish();
            continue;
        }
        TOutlineObjectPtr current = start;
        while (true) {
            // Asks the grid for an element at end 2 of the current element. MatchObjectAtEitherEnd
            // is given the start element as well and sets closed when the chain gets back to it.
            const std::size_t k = grid.First(current->X2, current->Y2);
            if (k == pcb_detail::TEndGrid::npos) break;  // open: the next element goes on with this shape
            bool closed = false;
            MatchObjectAtEitherEnd(*source[k], *start, *current, tolerance, tolerance, closed);
            // The element is marked as taken before the chain moves on, so the next lookup sees it
            // as used.
            taken[k] = 1;
            current = source[k];
            shape.Add(current);
            if (closed) {
                finish();
                break;
            }
        }
    }
    // A shape still open at the end is not added.
}

// ---------------------------------------------------------------- outlines

bool TBoardOutlineObjectList::MoveCutOutsToBoardOrPanelOutline(const TOutlineListList& aLists, double aTol)
{
    // When CreateShapes fails or finds no shapes, false is returned and no list is changed.
    TOutlineListList shapes;
    if (!CreateShapes(aTol, aTol, shapes) || shapes.empty()) return false;
    // The first shape (the outline) is ordered with copies of the cut-outs;
    // the cut-out lists give up their elements only when that succeeds.
    TBoardOutlineObjectList& outline = *shapes.front();
    // Null entries are skipped, and so is this list itself, because its elements are already in
    // the shapes.
    for (const auto& l : aLists)
        if (l && l.get() != this) outline.AddDataFromList(*l);
    // If ordering fails, this list and the cut-out lists keep their elements; only the temporary
    // outline shape has received the copies.
    if (!outline.OrderIntoLoops(aTol)) return false;
    for (const auto& l : aLists)
        if (l && l.get() != this) l->FreeListObjects();
    // This list is rebuilt from the ordered outline alone, so any shapes after the first are
    // dropped.
    FreeListObjects();
    AddFromList(outline);
    return true;
}

bool TBoardOutlineObjectList::ConvertShapesToDrilledHoleElements(double aTol)
{
    TOutlineListList shapes;
    // On failure the list is left unchanged.
    if (!CreateShapes(aTol, aTol, shapes)) return false;
    // Shapes are read from index 1, so the first shape is not turned into a hole.
    FItems.clear();
    for (std::size_t i = 1; i < shapes.size(); ++i) {
        TBoardOutlineObjectList& shape = *shapes[i];
        const bool round = shape.Count() == 1 && (shape[0]->Element == etCircle || shape[0]->Element == etHole);
        // A shape that is not already a single circle or hole goes through LinesToCircle. Only a
        // shape left with exactly one element is added.
        if (!round) shape.LinesToCircle();
        if (shape.Count() == 1) AddFromRecord(*shape[0]);
    }
    // Returns true only when every shape after the first gave one element, for example 4 shapes
    // and 3 holes added. With no shapes at all, 0 + 1 never equals 0.
    return static_cast<std::size_t>(Count()) + 1 == shapes.size();
}

bool TBoardOutlineObjectList::ConvertShapesToCutOutElements(double aTol)
{
    TOutlineListList shapes;
    if (!CreateShapes(aTol, aTol, shapes)) return false;
    FItems.clear();
    // Every shape except the first is gathered back, and the list is chained by OrderIntoLoops,
    // whose result is returned.
    for (std::size_t i = 1; i < shapes.size(); ++i) AddFromList(*shapes[i]);
    return OrderIntoLoops(aTol);
}

// ---------------------------------------------------------------- moving and copying

void TBoardOutlineObjectList::ExtractObjectsFromList(TBoardOutlineObjectList& aList)
{
    // Taking from itself is skipped; otherwise the clear after the insert would empty this list.
    if (&aList == this) return;
    // The element pointers move rather than being copied: aList ends empty and this list holds
    // them at its end.
    FItems.insert(FItems.end(), aList.FItems.begin(), aList.FItems.end());
    aList.FItems.clear();
}

bool TBoardOutlineObjectList::ExtractObjectsFromObjectLists(const TOutlineListList& aLists, double aTol)
{
    for (const auto& l : aLists)
        if (l) ExtractObjectsFromList(*l);
    // Elements of all non-null lists are taken first, then one ordering pass runs over the
    // combined list.
    return OrderIntoLoops(aTol);
}

// Clears only the container of lists; the elements of the lists and of this list are left alone.
void TBoardOutlineObjectList::ExtractObjectsFromObjectList(TOutlineListList& aList) { aList.clear(); }

bool TBoardOutlineObjectList::AppendFromList(const TBoardOutlineObjectList& aList, double aTol)
{
    // An empty list refuses to append and stays empty.
    if (Empty()) return false;
    AddDataFromList(aList);
    return OrderIntoLoops(aTol);
}

void TBoardOutlineObjectList::InsertList(const TBoardOutlineObjectList& aList)
{
    // Copies are collected first and then inserted at the front in their original order, so aList
    // may be this list.
    std::vector<TOutlineObjectPtr> copies;
    for (const auto& e : aList.FItems) copies.push_back(TOutlineObject::CreateFromRecord(*e));
    FItems.insert(FItems.begin(), copies.begin(), copies.end());
}

void TBoardOutlineObjectList::AddTextToList(TBoardOutlineObjectList& List) const
{
    // Only text elements are copied, and they are appended after List's own elements; collecting
    // them first lets List be this list.
    std::vector<TOutlineObjectPtr> texts;
    for (const auto& e : FItems)
        if (e->Element == etText) texts.push_back(TOutlineObject::CreateFromRecord(*e));
    List.FItems.insert(List.FItems.end(), texts.begin(), texts.end());
}

// ---------------------------------------------------------------- naming and showing

std::string TBoardOutlineObjectList::BuildSpecialPcbFeatureName() const { return (Top ? "Top" : "Bottom") + ListName; }

void TBoardOutlineObjectList::ShowShapes(const TOutlineListList& aList)
{
    for (const auto& l : aList) {
        // A null or empty entry shows an information box, and the loop goes on with the next list.
        if (!l || l->Empty()) {
            sys::MessageDlg("No Objects in List", sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
            continue;
        }
        l->ShowOutlineObjects();
    }
}
