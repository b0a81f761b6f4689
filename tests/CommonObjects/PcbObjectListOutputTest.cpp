// TBoardOutlineObjectList: loop labels, property copying, text dumps, IDF point
// lines, measures, lists of lists and clipboard pictures.

#include "OutlineExtraTesting.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include "NumText.h"
#include "StringList.h"

#include <gtest/gtest.h>

using namespace outline_testing;

namespace {

std::vector<std::string> Lines(const sys::TStringList& l) { return std::vector<std::string>(l.begin(), l.end()); }

}  // namespace

TEST(ListLabels, SetLoopLabelsToZero)
{
    auto l = Of({Line(0, 0, 1, 0), Line(1, 0, 0, 0)});
    l[1]->LoopLabel = 4;
    l.NumLoops = 5;
    l.SetLoopLabelsToZero();
    EXPECT_EQ(l[0]->LoopLabel, 0);
    EXPECT_EQ(l[1]->LoopLabel, 0);
    EXPECT_EQ(l.NumLoops, 1);
}

TEST(ListLabels, CopyPropertiesToListKeepsCopiesOfTheTargetsElements)
{
    TBoardOutlineObjectList source;
    source.ListName = "Src";
    source.Colour = 0xFF;
    source.Top = false;
    source.BodyHeight = 2.5;
    source.AddLine(9, 9, 8, 8);

    auto original = Line(0, 0, 1, 0);
    original->LoopLabel = 1;
    auto target = Of({original});
    target.ListName = "Dst";
    source.CopyPropertiesToList(target);

    EXPECT_EQ(target.ListName, "Src");
    EXPECT_EQ(target.Colour, 0xFF);
    EXPECT_FALSE(target.Top);
    EXPECT_EQ(target.BodyHeight, 2.5);
    ASSERT_EQ(target.Count(), 1);  // its own element, not the source's
    EXPECT_NE(target[0], original);
    EXPECT_EQ(target[0]->X2, 1);
    EXPECT_EQ(target[0]->LoopLabel, 1);
    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(source.ListName, "Src");
}

TEST(ListDumps, ShowOutlineObjectsToListLineByLine)
{
    sys::TDecimalSeparatorGuard g('.');
    auto l = Of({Line(0, 0, 10, 0), Arc(10, 0, 0, 10, 0, 0, false)});
    l.ListName = "Board";
    l.AttributeName = "Attr";
    l.BodyHeight = 1.5;
    l.NumLoops = 1;
    sys::TStringList out;
    out.Add("before");
    l.ShowOutlineObjectsToList(out);
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "before");
    EXPECT_EQ(lines[1], "Name : Board");
    EXPECT_EQ(lines[2], "Attribute : Attr | Height : 1.5 | Offset : 0 | Loops : 1 | Colour : clBlack | Layer : Top | "
                        "Layer Name :  | Reverse Dir : False");
    EXPECT_EQ(lines[3], "0" + l[0]->GetInfo());
    EXPECT_EQ(lines[4], "1" + l[1]->GetInfo());
    EXPECT_EQ(lines[5], "Min Length : 10.000000000 |  Index : 0");
    EXPECT_TRUE(lines[6].starts_with("Average Length : ")) << lines[6];

    TBoardOutlineObjectList empty;
    empty.Colour = 0x123456;
    empty.Top = false;
    empty.ReverseExtrudeDir = true;
    sys::TStringList none;
    empty.ShowOutlineObjectsToList(none);
    ASSERT_EQ(none.Count(), 2);  // no lengths for an empty list
    EXPECT_NE(none[1].find("Colour : $00123456 | Layer : Bottom"), std::string::npos);
    EXPECT_NE(none[1].find("Reverse Dir : True"), std::string::npos);
}

TEST(ListDumps, FormattedOutputToList)
{
    sys::TDecimalSeparatorGuard g(',');
    auto l = Of({Line(0, 0, 1.5, 0)});
    l.ListName = "N";
    l.offset = 0.5;
    l.ListNetName = "GND";
    l.ListComment = "cmt";
    l.Colour = 0x0000FF;
    sys::TStringList out;
    l.FormattedOutputToList(out);
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Name=N");
    EXPECT_EQ(lines[1], "Attribute=|Height=0|Offset=0,5|Loops=0|Colour=clRed|Layer=Top|Layer Name=|Net Name=GND|"
                        "Comment=cmt|ReversDir=False");
    EXPECT_EQ(lines[2], "0" + l[0]->FormattedOutput());
}

TEST(ListDumps, ShowOutlineObjectsAndShowListsAskToCopy)
{
    TScriptedMessages dialogs;
    TBoardOutlineObjectList empty;
    empty.ListName = "Nothing";

    dialogs->ExpectMessage("Name : Nothing", sys::mrNo);  // an empty list is dumped too
    empty.ShowOutlineObjects();

    dialogs->ExpectMessage("No Objects in List for : Nothing", sys::mrOk);
    empty.ShowLists({});

    auto a = TBoardOutlineObjectList::Create();
    a->ListName = "A";
    a->AddLine(0, 0, 1, 0);
    dialogs->ExpectMessage("Name : A", sys::mrNo);
    a->ShowLists({});
    EXPECT_EQ(dialogs->ClipboardText, "");

    dialogs->ExpectMessage("Exception for index : 1", sys::mrYes);
    empty.ShowLists({a, nullptr});
    EXPECT_TRUE(dialogs->ClipboardText.starts_with("Name : A\r\n")) << dialogs->ClipboardText;
    EXPECT_NE(dialogs->ClipboardText.find("\r\nException for index : 1\r\n"), std::string::npos);
    ASSERT_EQ(dialogs->Seen().size(), 4u);
    EXPECT_EQ(dialogs->Seen()[1].Type, "Information");
    EXPECT_EQ(dialogs->Seen()[1].Buttons, "OK");
}
