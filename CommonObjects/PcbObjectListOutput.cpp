// TBoardOutlineObjectList: loop labels and property copying, the text dumps of
// a list, and (further below) the output of a list as IDF point lines and as a
// clipboard picture.

#include "PcbObjectList.h"

#include "Colours.h"
#include "NumText.h"
#include "Services.h"
#include "StringList.h"
#include "WinUtils.h"

#include <string>

namespace {

// Gives "True" or "False", the text both dumps print for the ReverseExtrudeDir flag.
std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// Clears every element's loop label, then sets NumLoops to 1 and not 0, so the list afterwards
// counts as one loop.
void TBoardOutlineObjectList::SetLoopLabelsToZero()
{
    for (const auto& e : FItems) e->SetLoopLabelToZero();
    NumLoops = 1;
}

// Keeps aList's own elements but applies this list's properties to them: a temporary takes aList's
// elements, then AddListProperties(*this), and aList is refilled from that temporary.
void TBoardOutlineObjectList::CopyPropertiesToList(TBoardOutlineObjectList& aList) const
{
    TBoardOutlineObjectList temp;
    temp.AddFromList(aList);
    temp.AddListProperties(*this);
    // aList is cleared before the refill, or it would hold its elements twice.
    aList.Clear();
    aList.AddFromList(temp);
}

// ---------------------------------------------------------------- dumps

void TBoardOutlineObjectList::ShowOutlineObjectsToList(sys::TStringList& List) const
{
    List.Add("Name : " + ListName);
    List.Add("Attribute : " + AttributeName + " | " + "Height : " + sys::FloatToStr(BodyHeight) + " | " +
             "Offset : " + sys::FloatToStr(offset) + " | " + "Loops : " + std::to_string(NumLoops) + " | " +
             "Colour : " + sys::ColorToString(Colour) + " | " + "Layer : " + GetLayerStr() + " | " +
             "Layer Name : " + LayerName + " | " + "Reverse Dir : " + BoolText(ReverseExtrudeDir));
    for (int i = 0; i < Count(); ++i) List.Add(std::to_string(i) + FItems[static_cast<std::size_t>(i)]->GetInfo());
    // The length summary needs at least one element, so an empty list ends after the two header
    // lines.
    if (Empty()) return;
    double length = 0.0;
    int index = 0;
    // GetMinLengthLine writes the shortest length and its element's index into these two variables
    // by reference.
    GetMinLengthLine(length, index);
    List.Add("Min Length : " + sys::FormatFloat("0.000000000", length) + " | " + " Index : " + std::to_string(index));
    List.Add("Average Length : " + sys::FormatFloat("0.000000000", GetAverageLength()));
}

// Holds the same header as ShowOutlineObjectsToList in key=value form with "|" separators, and
// also the net name and comment. Element lines come from FormattedOutput, and there is no length
// summary.
void TBoardOutlineObjectList::FormattedOutputToList(sys::TStringList& List) const
{
    List.Add("Name=" + ListName);
    List.Add("Attribute=" + AttributeName + "|" + "Height=" + sys::FloatToStr(BodyHeight) + "|" + "Offset=" +
             sys::FloatToStr(offset) + "|" + "Loops=" + std::to_string(NumLoops) + "|" + "Colour=" +
             sys::ColorToString(Colour) + "|" + "Layer=" + GetLayerStr() + "|" + "Layer Name=" + LayerName + "|" +
             "Net Name=" + ListNetName + "|" + "Comment=" + ListComment + "|" + "ReversDir=" +
             BoolText(ReverseExtrudeDir));
    for (int i = 0; i < Count(); ++i)
        List.Add(std::to_string(i) + FItems[static_cast<std::size_t>(i)]->FormattedOutput());
}

void TBoardOutlineObjectList::ShowOutlineObjects() const
{
    sys::TStringList list;
    ShowOutlineObjectsToList(list);
    WinUtils::DisplayStringListInMessageBoxWithClipboardOption(list);
}

// With no lists given, this list is shown, or a message names it when it is empty. Otherwise every
// given list is dumped into one text and shown in one box.
void TBoardOutlineObjectList::ShowLists(const TOutlineListList& aLists) const
{
    if (aLists.empty()) {
        if (Empty()) {
            sys::MessageDlg("No Objects in List for : " + ListName, sys::TMsgDlgType::mtInformation,
                            sys::TMsgDlgButtons::OK);
            return;
        }
        ShowOutlineObjects();
        return;
    }
    sys::TStringList list;
    for (std::size_t i = 0; i < aLists.size(); ++i) {
        // A null entry gives a line with its index instead of a dump, so the other lists are still
        // shown.
        if (!aLists[i]) {
            list.Add("Exception for index : " + std::to_string(i));
            continue;
        }
        aLists[i]->ShowOutlineObjectsToList(list);
    }
    if (!list.Empty()) WinUtils::DisplayStringListInMessageBoxWithClipboardOption(list);
}
