// TBoardOutlineObjectList: chunks, groups of shapes, hole groups, silk-screen
// outlines, cut-outs moved into the outline, shapes to holes and cut-outs, and
// moving and copying elements between lists.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include "NumText.h"

#include <gtest/gtest.h>

using namespace outline_testing;

namespace {

// Builds a full circle with centre (x,y), radius r and angles from 0 to 360, with no end points.
TOutlineObjectPtr Circle(double x, double y, double r)
{
    return TOutlineObject::Create(etCircle, 0, 0, 0, 0, x, y, r, 0, 360, false);
}

// Collects the list names in list order, so a whole split result can be compared against one
// vector of names.
std::vector<std::string> Names(const TOutlineListList& lists)
{
    std::vector<std::string> names;
    for (const auto& l : lists) names.push_back(l->ListName);
    return names;
}

}  // namespace

TEST(ListSplitting, ChunksOfAFixedSize)
{
    TBoardOutlineObjectList pads;
    pads.ListName = "Pads";
    pads.Colour = 0xFF;
    for (int i = 0; i < 5; ++i) pads.AddLine(i, 0, i + 1, 0);
    TOutlineListList lists;
    // Five lines in chunks of two give 2, 2 and 1 elements, numbered from _1. The last chunk holds
    // the fifth line, which starts at x = 4.
    pads.CreateMultipleLists(2, lists);
    EXPECT_EQ(Names(lists), (std::vector<std::string>{"Pads_1", "Pads_2", "Pads_3"}));
    EXPECT_EQ(lists[0]->Count(), 2);
    EXPECT_EQ(lists[2]->Count(), 1);
    EXPECT_EQ((*lists[2])[0]->X1, 4);
    EXPECT_NE((*lists[0])[0], pads[0]);  // copies
    EXPECT_EQ(lists[0]->Colour, 0);      // default properties

    TOutlineListList one;
    // A chunk size of 0 gives one list with all five lines, and an empty source gives no list at
    // all.
    pads.CreateMultipleLists(0, one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->Count(), 5);
    TOutlineListList none;
    TBoardOutlineObjectList().CreateMultipleLists(2, none);
    EXPECT_TRUE(none.empty());  // no empty chunk
}

TEST(ListSplitting, GroupsOfShapes)
{
    TBoardOutlineObjectList circles;
    circles.ListName = "Holes";
    circles.AttributeName = "Cut";
    circles.BodyHeight = 1.6;
    for (int i = 0; i < 5; ++i) circles.Add(Circle(i * 10, 0, 1));
    TOutlineListList groups;
    // Five circles in groups of two give three groups. Both ListName and AttributeName get the
    // suffix _1.._3, and BodyHeight is carried over unchanged.
    circles.GroupLists(0, 2, groups);
    EXPECT_EQ(Names(groups), (std::vector<std::string>{"Holes_1", "Holes_2", "Holes_3"}));
    EXPECT_EQ(groups[0]->AttributeName, "Cut_1");
    EXPECT_EQ(groups[2]->AttributeName, "Cut_3");
    EXPECT_EQ(groups[0]->BodyHeight, 1.6);
    EXPECT_EQ(groups[0]->Count(), 2);
    EXPECT_EQ(groups[2]->Count(), 1);

    TOutlineListList unchanged;
    // A group size equal to the element count leaves the output empty, while a group size of 0
    // gives one group holding all five.
    circles.GroupLists(0, 5, unchanged);
    EXPECT_TRUE(unchanged.empty());
    TOutlineListList all;
    circles.GroupLists(0, 0, all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->Count(), 5);
}

TEST(ListSplitting, HolesByTypeSizeAndPlating)
{
    // Fixes '.' as the decimal separator so the formatted radii in the list names read as
    // expected.
    sys::TDecimalSeparatorGuard g('.');
    TBoardOutlineObjectList holes;
    const struct {
        double r;
        bool plated;
        TIdfHoleType type;
        TElementType kind;
    } items[] = {{0.40, true, htIdfPin, etHole}, {0.4, false, htIdfPin, etCircle}, {0.42, true, htIdfPin, etHole},
                 {0.40, true, htIdfVia, etHole}, {0.6, true, htIdfPin, etCircle},  {0.4, true, htIdfPin, etLine}};
    for (const auto& h : items) {
        auto e = TOutlineObject::Create(h.kind, 0, 0, 1, 1, 0, 0, h.r, 0, 360, false);
        e->Plated = h.plated;
        e->IdfHoleType = h.type;
        holes.Add(e);
    }
    holes.ListName = "All";
    TOutlineListList lists;
    // Only pins count, so the via is left out. The 0.40 and 0.42 plated holes both format as 0.4
    // under "0.0" and share one list of 2. The plated 0.4 line is not counted there, and plated
    // groups come before non-plated ones.
    holes.GroupHolesByTypeSizeAndPlating(lists, htIdfPin, "0.0");
    EXPECT_EQ(Names(lists), (std::vector<std::string>{"PlatedPin_0.4", "PlatedPin_0.6", "NonPlatedPin_0.4"}));
    EXPECT_EQ(lists[0]->Count(), 2);
    EXPECT_EQ(lists[2]->Count(), 1);
    EXPECT_TRUE(lists[0]->Top);  // only the name is set

    TOutlineListList none;
    // With no hole of type htIdfNONE there is no list. The added 0.25 hole, which is not plated,
    // is named with its radius formatted under "0.0", giving 0.3.
    holes.GroupHolesByTypeSizeAndPlating(none, htIdfNONE, "0.0");
    EXPECT_TRUE(none.empty());
    auto blank = TOutlineObject::Create(etHole, 0, 0, 0, 0, 0, 0, 0.25, 0, 360, false);
    blank->IdfHoleType = htIdfNONE;
    holes.Add(blank);
    holes.GroupHolesByTypeSizeAndPlating(none, htIdfNONE, "0.0");
    EXPECT_EQ(Names(none), (std::vector<std::string>{"NonPlatedNone_0.3"}));
}

TEST(ListSplitting, SilkScreenOutlinesKeepClosedShapesOnly)
{
    TBoardOutlineObjectList silk;
    silk.Add(Circle(50, 50, 2));
    // A closed triangle, one side drawn backwards.
    silk.Add(Line(0, 0, 10, 0));
    silk.Add(Line(5, 8, 10, 0));
    silk.Add(Line(5, 8, 0, 0));
    // An open polyline at the end.
    silk.Add(Line(20, 0, 30, 0));
    silk.Add(Line(30, 0, 30, 10));
    TOutlineListList lists;
    // The lone circle becomes one list. The triangle is chained with its second side reversed to
    // start at x = 10, and the open polyline at the end gives no list.
    silk.CreateSilkScreenOutline(lists, 1e-6);
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0]->Count(), 1);
    EXPECT_EQ((*lists[0])[0]->Element, etCircle);
    ASSERT_EQ(lists[1]->Count(), 3);
    EXPECT_TRUE(HoldsOrderedLoops(*lists[1]));
    EXPECT_EQ((*lists[1])[1]->X1, 10);  // reversed to chain
    EXPECT_EQ((*lists[1])[2]->X2, 0);
    EXPECT_EQ(silk.Count(), 6);  // the list itself is not changed

    // An open chain goes on into the next shape.
    TBoardOutlineObjectList broken = Of({Line(100, 100, 110, 100), Line(0, 0, 10, 0), Line(10, 0, 0, 0)});
    TOutlineListList parts;
    // The open line at (100,100) is carried into the list of the following closed pair, so the
    // single part holds 3 elements and starts at x = 100.
    broken.CreateSilkScreenOutline(parts, 1e-6);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(parts[0]->Count(), 3);
    EXPECT_EQ((*parts[0])[0]->X1, 100);
}

TEST(ListOutlines, CutOutsMoveIntoTheBoardOutline)
{
    TBoardOutlineObjectList board;
    board.ListName = "Board";
    AddSquare(board, 0, 0, 100);
    auto cut = TBoardOutlineObjectList::Create();
    AddSquare(*cut, 10, 10, 10);
    auto hole = TBoardOutlineObjectList::Create();
    hole->Add(Circle(50, 50, 5));
    // The board gets 4 + 4 + 1 = 9 elements, ordered as loops under its own name, and both cut-out
    // lists are emptied.
    EXPECT_TRUE(board.MoveCutOutsToBoardOrPanelOutline({cut, hole}, 1e-6));
    EXPECT_EQ(board.Count(), 9);
    EXPECT_TRUE(HoldsOrderedLoops(board));
    EXPECT_EQ(board.ListName, "Board");
    EXPECT_TRUE(cut->Empty());
    EXPECT_TRUE(hole->Empty());

    // An open cut-out: nothing changes anywhere.
    TBoardOutlineObjectList again;
    AddSquare(again, 0, 0, 100);
    const auto before = again.Items();
    auto open = TBoardOutlineObjectList::Create();
    open->AddLine(10, 10, 20, 10);
    EXPECT_FALSE(again.MoveCutOutsToBoardOrPanelOutline({open}, 1e-6));
    // Items compares the element pointers in order, so the same objects remain in the same order.
    EXPECT_EQ(again.Items(), before);
    EXPECT_EQ(open->Count(), 1);

    // An open board outline: nothing changes either.
    TBoardOutlineObjectList openBoard = Of({Line(0, 0, 100, 0), Line(100, 0, 100, 100)});
    auto keep = TBoardOutlineObjectList::Create();
    AddSquare(*keep, 10, 10, 10);
    EXPECT_FALSE(openBoard.MoveCutOutsToBoardOrPanelOutline({keep}, 1e-6));
    EXPECT_EQ(openBoard.Count(), 2);
    EXPECT_EQ(keep->Count(), 4);
}

TEST(ListOutlines, ShapesToDrilledHolesAndCutOuts)
{
    TBoardOutlineObjectList l;
    AddSquare(l, 0, 0, 100);
    for (double x : {20.0, 50.0}) {
        TBoardOutlineObjectList c;
        c.AddCircle(x, 50, 3);
        // A sweep of 30 degrees turns each circle into a 12-gon of lines, so l holds 4 + 12 + 12 +
        // 1 elements.
        c.StrokeArcsWithSweepAngle(1e-9, 30);
        l.AddDataFromList(c);
    }
    l.Add(Circle(80, 50, 2));  // already a circle: passes as it is
    TBoardOutlineObjectList cutOuts;
    cutOuts.AddFromList(l);
    // Each closed shape becomes one circle whose centre and radius are rebuilt from the 12-gon,
    // and the surrounding square is dropped.
    EXPECT_TRUE(l.ConvertShapesToDrilledHoleElements(1e-6));
    ASSERT_EQ(l.Count(), 3);
    for (const auto& e : l.Items()) EXPECT_EQ(e->Element, etCircle);
    EXPECT_NEAR(l[0]->xc, 20, 1e-9);
    EXPECT_NEAR(l[1]->Rad, 3, 1e-9);
    EXPECT_EQ(l[2]->Rad, 2);

    EXPECT_TRUE(cutOuts.ConvertShapesToCutOutElements(1e-6));
    // 12 + 12 + 1 = 25, in three loops, because the square outline is not kept here either.
    EXPECT_EQ(cutOuts.Count(), 25);  // the two 12-gons and the circle, without the outline
    EXPECT_EQ(cutOuts.NumLoops, 3);

    TBoardOutlineObjectList open = Of({Line(0, 0, 1, 0)});
    EXPECT_FALSE(open.ConvertShapesToDrilledHoleElements(1e-6));
    EXPECT_FALSE(open.ConvertShapesToCutOutElements(1e-6));
    EXPECT_EQ(open.Count(), 1);
}

TEST(ListMoving, ExtractInsertAppendAndTexts)
{
    auto a = Line(0, 0, 1, 0), b = Line(1, 0, 0, 1), c = Line(0, 1, 0, 0);
    TBoardOutlineObjectList from = Of({a, b});
    TBoardOutlineObjectList to = Of({c});
    // Moves the very objects to the end of the target and empties the source.
    to.ExtractObjectsFromList(from);
    EXPECT_TRUE(from.Empty());
    EXPECT_EQ(to.Items(), (std::vector<TOutlineObjectPtr>{c, a, b}));  // the same objects

    auto one = TBoardOutlineObjectList::Create();
    one->Add(a);
    auto two = TBoardOutlineObjectList::Create();
    two->Add(b);
    two->Add(c);
    TBoardOutlineObjectList merged;
    // The null list is passed over. The three lines close into a triangle, the call returns true
    // and the source lists are emptied.
    EXPECT_TRUE(merged.ExtractObjectsFromObjectLists({one, nullptr, two}, 1e-9));
    EXPECT_EQ(merged.Count(), 3);
    EXPECT_TRUE(one->Empty());
    TOutlineListList lists = {one, two};
    // Moving every list empties the vector of lists itself.
    TBoardOutlineObjectList::ExtractObjectsFromObjectList(lists);
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(merged[0], a);

    TBoardOutlineObjectList empty;
    // Appending onto an empty list fails and adds nothing. Onto the line from (0,0) to (1,0), the
    // two lines that close the triangle are accepted.
    EXPECT_FALSE(empty.AppendFromList(Of({a}), 0));
    EXPECT_TRUE(empty.Empty());
    TBoardOutlineObjectList start = Of({Line(0, 0, 1, 0)});
    EXPECT_TRUE(start.AppendFromList(Of({Line(1, 0, 0, 1), Line(0, 1, 0, 0)}), 1e-9));
    EXPECT_EQ(start.Count(), 3);

    TBoardOutlineObjectList front = Of({c});
    // Inserts copies in front of the existing elements, so changing a copy leaves the original
    // untouched.
    front.InsertList(Of({a, b}));
    ASSERT_EQ(front.Count(), 3);
    EXPECT_EQ(front[0]->X2, 1);
    EXPECT_EQ(front[1]->Y2, 1);
    EXPECT_EQ(front[2], c);
    EXPECT_NE(front[0], a);
    front[0]->X1 = 5;  // a copy of its own
    EXPECT_EQ(a->X1, 0);

    TBoardOutlineObjectList mixed = Of({a});
    mixed.AddText(1, 2, 0, 1, "Arial", "T1", true, false, false);
    mixed.AddText(3, 4, 0, 1, "Arial", "T2", true, false, false);
    TBoardOutlineObjectList texts;
    // Each of the two calls adds copies of both texts in their list order, giving 4 in total.
    mixed.AddTextToList(texts);
    mixed.TextElementsToList(texts);
    ASSERT_EQ(texts.Count(), 4);
    EXPECT_EQ(texts[1]->Comment, "T2");
    EXPECT_NE(texts[0], mixed[1]);
}

TEST(ListNaming, SpecialFeatureNameAndShapes)
{
    TBoardOutlineObjectList pads;
    pads.ListName = "Pads";
    // The name is prefixed with Top or Bottom according to the Top flag, which is true by default.
    EXPECT_EQ(pads.BuildSpecialPcbFeatureName(), "TopPads");
    pads.Top = false;
    EXPECT_EQ(pads.BuildSpecialPcbFeatureName(), "BottomPads");

    TScriptedMessages dialogs;
    auto shape = TBoardOutlineObjectList::Create();
    shape->ListName = "S";
    shape->AddLine(0, 0, 1, 0);
    // The scripted messages expect the name of the first shape, answered No, and then a report for
    // the empty second list.
    dialogs->ExpectMessage("Name : S", sys::mrNo);
    dialogs->ExpectMessage("No Objects in List", sys::mrOk);
    TBoardOutlineObjectList::ShowShapes({shape, TBoardOutlineObjectList::Create()});
}
