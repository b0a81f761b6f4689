// TBoardOutlineObjectList: loop labels, property copying, text dumps, IDF point
// lines, measures, lists of lists and clipboard pictures.

#include "IdfFileTesting.h"
#include "ImportListsTesting.h"
#include "OutlineTesting.h"
#include "PcbObjectList.h"
#include "SampleFilesTesting.h"

#include "IdfImportFunctions.h"
#include "NumText.h"
#include "StringList.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

using namespace outline_testing;

namespace {

// Copies the string list into a vector so that EXPECT_EQ can compare whole dumps and print every
// line when they differ.
std::vector<std::string> Lines(const sys::TStringList& l) { return std::vector<std::string>(l.begin(), l.end()); }

}  // namespace

// SetLoopLabelsToZero clears each element's LoopLabel, and it sets NumLoops to 1, not 0: the
// expected count here goes from 5 to 1.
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

// CopyPropertiesToList copies the list-level fields (name, colour, layer, height) onto the target,
// but it does not hand over the source's line (9,9)-(8,8).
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
    // The pointer differs while X2 and LoopLabel match, so the target now holds a copy of its own
    // former element.
    EXPECT_NE(target[0], original);
    EXPECT_EQ(target[0]->X2, 1);
    EXPECT_EQ(target[0]->LoopLabel, 1);
    // The source keeps its element and its name, so copying reads the source and does not move out
    // of it.
    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(source.ListName, "Src");
}

TEST(ListDumps, ShowOutlineObjectsToListLineByLine)
{
    // The guard fixes the decimal separator, so the height prints as "1.5" whatever the locale is.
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
    // Seven lines: the existing "before" line is kept, then the name, the property line, one line
    // per element prefixed with its index, the minimum length and the average length.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "before");
    EXPECT_EQ(lines[1], "Name : Board");
    EXPECT_EQ(lines[2], "Attribute : Attr | Height : 1.5 | Offset : 0 | Loops : 1 | Colour : clBlack | Layer : Top | "
                        "Layer Name :  | Reverse Dir : False");
    EXPECT_EQ(lines[3], "0" + l[0]->GetInfo());
    EXPECT_EQ(lines[4], "1" + l[1]->GetInfo());
    // The line is 10 long and the quarter arc of radius 10 is 5π ≈ 15.71 long, so the minimum is
    // the line at index 0.
    EXPECT_EQ(lines[5], "Min Length : 10.000000000 |  Index : 0");
    EXPECT_TRUE(lines[6].starts_with("Average Length : ")) << lines[6];

    TBoardOutlineObjectList empty;
    empty.Colour = 0x123456;
    empty.Top = false;
    empty.ReverseExtrudeDir = true;
    sys::TStringList none;
    empty.ShowOutlineObjectsToList(none);
    // An empty list writes only the name and property lines.
    ASSERT_EQ(none.Count(), 2);  // no lengths for an empty list
    // A colour with no name is written as "$" and eight hex digits, and Top = false reads as
    // Bottom.
    EXPECT_NE(none[1].find("Colour : $00123456 | Layer : Bottom"), std::string::npos);
    EXPECT_NE(none[1].find("Reverse Dir : True"), std::string::npos);
}

TEST(ListDumps, FormattedOutputToList)
{
    // Under a comma separator the offset is written "0,5", so this dump follows the current
    // separator.
    sys::TDecimalSeparatorGuard g(',');
    auto l = Of({Line(0, 0, 1.5, 0)});
    l.ListName = "N";
    l.offset = 0.5;
    l.ListNetName = "GND";
    l.ListComment = "cmt";
    l.Colour = 0x0000FF;
    sys::TStringList out;
    // The lines use "=" and "|" with no spaces, unlike the ShowOutlineObjectsToList dump, and each
    // element line is its index followed by FormattedOutput.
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
    // TScriptedMessages checks each dialog against the queued texts in order, answers with the
    // queued button, and records the clipboard text and every message seen.
    TScriptedMessages dialogs;
    TBoardOutlineObjectList empty;
    empty.ListName = "Nothing";

    dialogs->ExpectMessage("Name : Nothing", sys::mrNo);  // an empty list is dumped too
    // The mrNo reply declines the offer to copy the dump.
    empty.ShowOutlineObjects();

    dialogs->ExpectMessage("No Objects in List for : Nothing", sys::mrOk);
    // With no lists given, an empty list shows an information message instead of a dump.
    empty.ShowLists({});

    auto a = TBoardOutlineObjectList::Create();
    a->ListName = "A";
    a->AddLine(0, 0, 1, 0);
    dialogs->ExpectMessage("Name : A", sys::mrNo);
    // With no lists given, ShowLists dumps the list itself; declining leaves the clipboard empty.
    a->ShowLists({});
    EXPECT_EQ(dialogs->ClipboardText, "");

    // The null entry at index 1 becomes an "Exception for index" line in the text, and mrYes
    // copies everything with CRLF line breaks.
    dialogs->ExpectMessage("Exception for index : 1", sys::mrYes);
    empty.ShowLists({a, nullptr});
    EXPECT_TRUE(dialogs->ClipboardText.starts_with("Name : A\r\n")) << dialogs->ClipboardText;
    EXPECT_NE(dialogs->ClipboardText.find("\r\nException for index : 1\r\n"), std::string::npos);
    // Four dialogs in all; the second is the OK-only information message about the empty list.
    ASSERT_EQ(dialogs->Seen().size(), 4u);
    EXPECT_EQ(dialogs->Seen()[1].Type, "Information");
    EXPECT_EQ(dialogs->Seen()[1].Buttons, "OK");
}

TEST(ListTransforms, ArcsAnglesFactorsPrecisionAndRounding)
{
    // The arc runs from (1,0), at 0 degrees, to (0,1), at 90 degrees, about the origin.
    auto arc = Arc(1, 0, 0, 1, 0, 0, false);
    auto line = Line(0, 0, 2.5, 0.125);
    line->StartAngle = -30;
    auto l = Of({arc, line});
    l.ReverseArcs();
    EXPECT_TRUE(arc->IsCW);
    EXPECT_FALSE(line->IsCW);  // only arcs turn

    // The start and end angles swap (0/90 becomes 90/0), while X1 and the IsCW set by ReverseArcs
    // stay as they were.
    l.ReverseDirection();  // angles exchanged, ends kept
    EXPECT_EQ(arc->StartAngle, 90);
    EXPECT_EQ(arc->EndAngle, 0);
    EXPECT_EQ(arc->X1, 1);
    EXPECT_TRUE(arc->IsCW);

    arc->EndAngle = -90;
    // A negative angle gains 360: -90 becomes 270.
    l.MakeAllAnglesPositive();
    EXPECT_EQ(arc->EndAngle, 270);
    EXPECT_EQ(line->EndAngle, -30);  // arcs only

    l.offset = 2;
    l.BodyHeight = 3;
    // The factor scales coordinates, the offset and the body height: 2.5 becomes 5, 2 becomes 4
    // and 3 becomes 6.
    l.ApplyFactorExtended(2);
    EXPECT_EQ(line->X2, 5);
    EXPECT_EQ(l.offset, 4);
    EXPECT_EQ(l.BodyHeight, 6);
    l.ApplyFactorExtended(HUGE_VAL);  // no finite product: the values stay
    EXPECT_EQ(l.offset, 4);

    sys::TDecimalSeparatorGuard g(',');
    l.offset = 0.125;
    l.BodyHeight = 1.0049;
    // The format "0.00" rounds to two places even under a comma separator. Y2 was 0.125 and is
    // 0.25 after the factor; 1.0049 becomes 1.00.
    l.ApplyPrecision("0.00");
    EXPECT_DOUBLE_EQ(line->Y2, 0.25);
    EXPECT_DOUBLE_EQ(l.offset, 0.13);  // halves away from zero
    EXPECT_DOUBLE_EQ(l.BodyHeight, 1.0);

    l.offset = 2.5;
    l.BodyHeight = 3.5;
    line->X1 = 0.5;
    // ApplyRounding rounds to whole numbers with halves going to the even neighbour: 2.5 becomes
    // 2, 3.5 becomes 4 and 0.5 becomes 0.
    l.ApplyRounding();
    EXPECT_EQ(l.offset, 2);  // halves to even
    EXPECT_EQ(l.BodyHeight, 4);
    EXPECT_EQ(line->X1, 0);
}

TEST(ListTransforms, AltiumCylinderOriginAndLayer)
{
    // Each case gives the cylinder's rotations and the centre expected afterwards. The cylinder
    // starts at centre (1,1) with WidthOrHeight 4, so a move is 4/2 = 2.
    const struct {
        double rx, ry, xc, yc;
    } cases[] = {{90, 0, 1, 3}, {270.05, 90, 1, 3}, {0, 89.95, 3, 1}, {0, 270, 3, 1}, {45, 45, 1, 1}, {90.2, 0, 1, 1}};
    for (const auto& c : cases) {
        TBoardOutlineObjectList l;
        l.Add(TOutlineObject::Create(etCylinder, 0, 0, 0, 0, 1, 1, 0.5, 0, 0, false));
        l[0]->WidthOrHeight = 4;
        l.CylRx = c.rx;
        l.CylRy = c.ry;
        l.SetAltiumBodyCylinderOrigin();
        EXPECT_EQ(l[0]->xc, c.xc) << c.rx << " " << c.ry;
        EXPECT_EQ(l[0]->yc, c.yc) << c.rx << " " << c.ry;
    }
    TBoardOutlineObjectList empty;
    empty.CylRx = 90;
    // With no element there is nothing to move, and the call must not fail.
    empty.SetAltiumBodyCylinderOrigin();  // nothing to move
    EXPECT_EQ(empty.GetLayerStr(), "Top");
    empty.Top = false;
    EXPECT_EQ(empty.GetLayerStr(), "Bottom");
}

// Each static helper walks the vector and passes over its null entry. The numbers below trace the
// first point of each list through every step.
TEST(ListsOfLists, TransformsReachEveryListAndSkipNullEntries)
{
    auto a = TBoardOutlineObjectList::Create();
    a->AddLine(1, 0, 2, 0);
    a->Add(Arc(1, 0, 0, 1, 0, 0, false));
    auto b = TBoardOutlineObjectList::Create();
    b->AddLine(0, 1, 0, 2);
    b->offset = 1;
    const TOutlineListList lists = {a, nullptr, b};

    // a's first point goes from (1,0) to (11,20), and b's line goes from (0,1)-(0,2) to
    // (10,21)-(10,22).
    TBoardOutlineObjectList::AddOffsetToListsInObjectList(10, 20, lists);
    EXPECT_EQ((*a)[0]->X1, 11);
    EXPECT_EQ((*b)[0]->Y2, 22);
    // Rotating 90 degrees about (10,20) turns a's offset (1,0) into (0,1), giving (10,21). b's
    // start (10,21) becomes (9,20).
    TBoardOutlineObjectList::RotateListsInObjectList(90, 10, 20, lists);
    EXPECT_NEAR((*a)[0]->X1, 10, 1e-12);
    EXPECT_NEAR((*a)[0]->Y1, 21, 1e-12);
    // With the first flag the x coordinates change sign (10 becomes -10), and the arc turns
    // clockwise.
    TBoardOutlineObjectList::MirrorListsInObjectList(true, false, true, lists);
    EXPECT_NEAR((*a)[0]->X1, -10, 1e-12);
    EXPECT_TRUE((*a)[1]->IsCW);
    TBoardOutlineObjectList::ReverseArcsInObjectLists(lists);
    EXPECT_FALSE((*a)[1]->IsCW);
    // b's start, at (-9,20) after the mirror, doubles to x = -18, and its offset goes from 1 to 2.
    TBoardOutlineObjectList::ApplyFactorToObjectLists(lists, 2);
    EXPECT_EQ(b->offset, 2);
    EXPECT_NEAR((*b)[0]->X1, -18, 1e-9);

    TBoardOutlineObjectList::MoveObjectListObjects(lists, {});  // does nothing
    EXPECT_EQ(a->Count(), 2);
    // FreeObjectListObjects empties each list; the lists themselves stay in the vector.
    TBoardOutlineObjectList::FreeObjectListObjects(lists);
    EXPECT_TRUE(a->Empty());
    EXPECT_TRUE(b->Empty());
}

TEST(ListsOfLists, AddingAndInsertingCopies)
{
    TBoardOutlineObjectList a;
    a.ListName = "A";
    a.Colour = 0xFF;
    auto element = Line(0, 0, 1, 0);
    a.Add(element);
    TOutlineListList target = {TBoardOutlineObjectList::Create()};
    // The return value is the index of the appended list, here 1 behind the existing entry. The
    // new list carries the source's properties and a copy of its element.
    EXPECT_EQ(TBoardOutlineObjectList::AddListToObjectList(a, target), 1);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[1]->ListName, "A");
    EXPECT_EQ(target[1]->Colour, 0xFF);
    ASSERT_EQ(target[1]->Count(), 1);
    EXPECT_NE((*target[1])[0], element);  // a copy

    a.ListName = "First";
    // InsertListIntoObjectLists puts the copy at the front, pushing the earlier entries back one
    // place.
    TBoardOutlineObjectList::InsertListIntoObjectLists(a, target);
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target[0]->ListName, "First");
    EXPECT_EQ(target[2]->ListName, "A");

    // Copying the vector into itself appends copies of the three lists as they stood before the
    // call, so the size doubles from 3 to 6 and entry 3 is a new copy of entry 0.
    TBoardOutlineObjectList::AddListsToObjectListFromObjectList(target, target);  // into itself: as it was
    ASSERT_EQ(target.size(), 6u);
    EXPECT_EQ(target[3]->ListName, "First");
    EXPECT_NE(target[3], target[0]);
}

TEST(ListMeasures, BoundingRectangleOfEveryKind)
{
    // A sentinel that shows when GetBoundingRectangle leaves its outputs alone.
    const double keep = -7;
    const struct {
        const char* what;
        std::vector<TOutlineObjectPtr> items;
        double xl, yl, xh, yh;
    } cases[] = {
        {"lone hole", {Hole(100, 100, 1)}, 99, 99, 101, 101},
        {"line drawn right to left", {Line(10, 0, 0, 0)}, 0, 0, 10, 0},
        {"line drawn downwards", {Line(0, 5, 0, -5)}, 0, -5, 0, 5},
        {"circle", {TOutlineObject::Create(etCircle, 0, 0, 0, 0, 0, 0, 1, 0, 360, false)}, -1, -1, 1, 1},
        {"circle without corners",
         {TOutlineObject::Create(etCircularPad, 0, 0, 0, 0, 5, 6, 2, 0, 360, false)},
         3,
         4,
         7,
         8},
        {"arc by its ends", {Arc(1, 0, 0, 1, 0, 0, false)}, 0, 0, 1, 1},
        {"closed chain", Polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}), 0, 0, 4, 3},
        {"rectangle element", {TOutlineObject::Create(etRectangle, -1, -2, 3, 4, 0, 0, 0, 0, 0, false)}, -1, -2, 3, 4},
        {"empty", {}, keep, keep, keep, keep},
    };
    for (const auto& c : cases) {
        const auto l = Of(c.items);
        double xl = keep, yl = keep, xh = keep, yh = keep;
        l.GetBoundingRectangle(xl, yl, xh, yh);
        EXPECT_EQ(xl, c.xl) << c.what;
        EXPECT_EQ(yl, c.yl) << c.what;
        EXPECT_EQ(xh, c.xh) << c.what;
        EXPECT_EQ(yh, c.yh) << c.what;
    }
    TBoardOutlineObjectList texts;
    // Text elements count only their positions, (3,4) and (-1,2), so the box is (-1,2)-(3,4).
    texts.AddText(3, 4, 0, 1, "", "a", true, false, false);
    texts.AddText(-1, 2, 0, 1, "", "b", true, false, false);
    double xl = 0, yl = 0, xh = 0, yh = 0;
    texts.GetBoundingRectangle(xl, yl, xh, yh);
    EXPECT_EQ(std::vector<double>({xl, yl, xh, yh}), std::vector<double>({-1, 2, 3, 4}));
}

TEST(ListMeasures, CentroidsOffsetsAndRectangles)
{
    // Two holes of radius 1 give the box (9,9)-(21,31), which has centre (15,20) and half-sizes 6
    // and 11.
    auto l = Of({Hole(10, 10, 1), Hole(20, 30, 1)});
    double x = 0, y = 0;
    // The local centroid is measured from the box's bottom-left corner: (12/2, 22/2) = (6, 11).
    l.GetCentroidLocal(x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 11);
    // Gives the centre minus the given point: (15 - 1, 20 - 2) = (14, 18).
    l.GetOffsetFromCentroid(1, 2, x, y);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 18);
    // Gives the given point minus the bottom-left corner: (1 - 9, 2 - 9) = (-8, -7). The sign
    // order is the reverse of GetOffsetFromCentroid.
    l.GetOffsetFromBottomLeft(1, 2, x, y);
    EXPECT_EQ(x, -8);
    EXPECT_EQ(y, -7);

    TBoardOutlineObjectList box;
    box.ListName = "Box";
    // Adds one rectangle (9,9)-(21,31), and the box list takes the measured list's properties,
    // including its empty name.
    box.AddFromBoundingRectangle(l);
    ASSERT_EQ(box.Count(), 1);
    EXPECT_EQ(box[0]->Element, etRectangle);
    EXPECT_EQ(box[0]->X1, 9);
    EXPECT_EQ(box[0]->Y2, 31);
    EXPECT_EQ(box.ListName, "");  // the measured list's properties

    // Replaces all of the list's elements with a single rectangle.
    l.MakeBoundingRectangle();
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l[0]->Element, etRectangle);
    EXPECT_EQ(l[0]->X2, 21);

    // An empty list has no box: the corner counts as (0, 0) and nothing is added.
    TBoardOutlineObjectList empty;
    empty.GetCentroidLocal(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    empty.GetOffsetFromCentroid(1, 2, x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -2);
    empty.GetOffsetFromBottomLeft(1, 2, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    empty.MakeBoundingRectangle();
    EXPECT_TRUE(empty.Empty());
    box.AddFromBoundingRectangle(empty);
    EXPECT_EQ(box.Count(), 1);
}

TEST(ListMeasures, ClosestEndsAndIntersections)
{
    // end1 tells whether the first element's end (X2,Y2) is the nearer point and end2 whether the
    // second's is; false means the start. Both outputs start as true so that a false result shows.
    const struct {
        TOutlineObjectPtr a, b;
        bool end1, end2;
    } cases[] = {
        {Line(0, 0, 1, 0), Line(1, 0, 1, 1), true, false},           // end to start
        {Line(0, 0, 1, 0), Line(5, 5, 0, 0), false, true},           // start to end
        {Line(0, 0, 1, 0), Line(0, 0, -1, 0), false, false},         // start to start
        {Line(0, 0, 1, 0), Line(2, 2, 1, 0.005), true, true},        // end to end
        {Line(0, 0, 1, 0), Line(0.005, 0, 1.001, 0), false, false},  // within 0.01 of the least: the first decides
    };
    for (const auto& c : cases) {
        const auto l = Of({c.a, c.b});
        bool e1 = true, e2 = true;
        l.GetClosestEndPointsByIndex(0, 1, e1, e2);
        EXPECT_EQ(e1, c.end1) << c.b->X1;
        EXPECT_EQ(e2, c.end2) << c.b->X1;
    }

    double x = -1, y = -1;
    auto crossing = Of({Line(0, 0, 4, 4), Line(0, 4, 4, 0), Line(0, 1, 4, 5), Line(2, -3, 2, 9), Line(5, 0, 5, 1)});
    EXPECT_TRUE(crossing.GetIntersectionOfLinesByIndex(0, 1, x, y));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_TRUE(crossing.GetIntersectionOfLinesByIndex(3, 1, x, y));  // a vertical line
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 2);
    // The outputs are reset so that the failing calls can be seen to leave them untouched.
    x = y = -1;
    EXPECT_FALSE(crossing.GetIntersectionOfLinesByIndex(0, 2, x, y));  // parallel
    EXPECT_FALSE(crossing.GetIntersectionOfLinesByIndex(3, 4, x, y));  // both vertical
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

TEST(ListBuildingProtel, KeepsOpenChainsAndCountsClosedLoops)
{
    TBoardOutlineObjectList source = Of({Line(0, 0, 1, 0), Line(10, 0, 11, 0), Line(1, 0, 2, 1), Line(12, 1, 11, 0)});
    TBoardOutlineObjectList l;
    EXPECT_EQ(l.MakeListForProtelAscii(source, 0), 0);
    EXPECT_TRUE(source.Empty());
    ASSERT_EQ(l.Count(), 4);  // two open chains, both kept
    // Elements of one chain share a label and sit next to each other, and the two chains get
    // different labels.
    EXPECT_EQ(l[0]->LoopLabel, l[1]->LoopLabel);
    EXPECT_NE(l[1]->LoopLabel, l[2]->LoopLabel);

    // A square whose sides run either way, within the tolerance, and a loose line.
    TBoardOutlineObjectList square =
        Of({Line(0, 0, 10, 0), Line(10, 10, 10.001, 0), Line(10, 10, 0, 10), Line(0, 10, 0, 0), Line(50, 50, 60, 60)});
    TBoardOutlineObjectList m;
    // The side ending at 10.001 closes the square within the 0.01 tolerance, giving one loop. The
    // loose line is kept, so all 5 elements remain.
    EXPECT_EQ(m.MakeListForProtelAscii(square, 0.01), 1);
    EXPECT_EQ(m.Count(), 5);
    int inLoop = 0;
    // Only the square's four sides start left of x = 20, and the loose line starts at 50.
    for (const auto& e : m.Items()) inLoop += e->X1 < 20 ? 1 : 0;
    EXPECT_EQ(inLoop, 4);
}

TEST(IdfPointLines, LoopsArcsAndCircles)
{
    sys::TDecimalSeparatorGuard g('.');
    sys::TStringList out;
    // Each point line holds the loop label, x, y and an angle, with five decimals, divided by the
    // factor. The four-sided loop writes its first point again to close: 5 lines for 4 sides.
    Of(Polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}})).FormatForIDF(out, 1, " ");
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"0 0.00000 0.00000 0.00000", "0 4.00000 0.00000 0.00000",
                                                    "0 4.00000 3.00000 0.00000", "0 0.00000 3.00000 0.00000",
                                                    "0 0.00000 0.00000 0.00000"}));

    sys::TStringList circle;
    TBoardOutlineObjectList c;
    c.AddCircle(5, 5, 2);
    // A circle writes its centre, then the point one radius to the right with 360 as the angle.
    // The keepout form here is joined by commas.
    c.FormatForIdfKeepout(circle, 1, ",");
    EXPECT_EQ(Lines(circle), (std::vector<std::string>{"0,5.00000,5.00000,0.00000", "0,7.00000,5.00000,360.00000"}));
    {
        // IDF text keeps "." under a decimal comma, and the separator after.
        const sys::TDecimalSeparatorGuard comma(',');
        sys::TStringList commaLines;
        c.FormatForIDF(commaLines, 1, " ");
        EXPECT_EQ(Lines(commaLines),
                  (std::vector<std::string>{"0 5.00000 5.00000 0.00000", "0 7.00000 5.00000 360.00000"}));
        EXPECT_EQ(sys::FormatFloat("0.0", 0.5), "0,5");
    }

    // A quarter arc writes its signed sweep on the point that ends it; a circle
    // cut-out is its centre and a point on it.
    const struct {
        std::vector<TOutlineObjectPtr> items;
        const char* arcLine;
    } loops[] = {
        {{Line(0, 0, 10, 0), Arc(10, 0, 0, 10, 0, 0, false), Line(0, 10, 0, 0)}, "0 0.00000 1.00000 90.00000"},
        {{Line(0, 0, 0, 10), Arc(0, 10, 10, 0, 0, 0, true), Line(10, 0, 0, 0)}, "0 1.00000 0.00000 -90.00000"},
    };
    // With factor 10 every coordinate is divided by 10. The arc's end (0,10) is written as 0 and
    // 1, and the hole at (3,3) with radius 1 as 0.3 and 0.4. The arc line's angle is +90 for
    // counter-clockwise and -90 for clockwise.
    for (const auto& c : loops) {
        auto l = Of(c.items);
        auto hole = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 3, 3, 1, 0, 360, false);
        hole->LoopLabel = 1;
        l.Add(hole);
        sys::TStringList lines;
        l.FormatForIDF(lines, 10, " ");
        const auto written = Lines(lines);
        ASSERT_EQ(written.size(), 6u);
        EXPECT_EQ(written[0], "0 0.00000 0.00000 0.00000");
        EXPECT_EQ(written[2], c.arcLine);
        EXPECT_EQ(written[3], "0 0.00000 0.00000 0.00000");
        EXPECT_EQ(written[4], "1 0.30000 0.30000 0.00000");
        EXPECT_EQ(written[5], "1 0.40000 0.30000 360.00000");
    }
    sys::TStringList none;
    // An empty list writes no lines at all.
    TBoardOutlineObjectList().FormatForIDF(none, 1, " ");
    EXPECT_TRUE(none.Empty());
}

namespace {

// The list's IDF point lines as a board outline section, read back by the
// project's reader (lengths in centimetres; the lines are written in mm).
TBoardOutlineObjectList ReadBack(const TBoardOutlineObjectList& list)
{
    sys::TStringList lines;
    // Factor 0.1 multiplies the centimetre values by 10, so they are written in millimetres.
    list.FormatForIDF(lines, 0.1, " ");
    // A minimal section: the header, the thickness 1.6, the point lines and the end marker.
    std::string body = ".BOARD_OUTLINE ECAD\n1.6\n";
    for (const auto& line : lines) body += line + "\n";
    body += ".END_BOARD_OUTLINE\n";
    bool ok = false;
    // The board text is loaded with an empty library text; ok reports whether the load succeeded,
    // and the error log is printed when it did not.
    auto f = idf_testing::Load(idf_testing::Board3(body), idf_testing::Library(""), &ok);
    EXPECT_TRUE(ok) << f->ErrorLog.Text();
    TBoardOutlineObjectList back;
    for (const auto& s : idf_testing::SectionsOf(*f, stBOARD_OUTLINE))
        IdfImportFunctions::SectionToOutlineList(*s, back, 1.0);
    return back;
}

::testing::AssertionResult SameElements(const TBoardOutlineObjectList& a, const TBoardOutlineObjectList& b, double tol)
{
    // Compares the lists element by element in order. Kind and loop label must match exactly, and
    // coordinates within the tolerance.
    if (a.Count() != b.Count()) return ::testing::AssertionFailure() << a.Count() << " elements against " << b.Count();
    for (int i = 0; i < a.Count(); ++i) {
        const TOutlineObject& p = *a[i];
        const TOutlineObject& q = *b[i];
        const bool circle = p.Element == etCircle;
        bool same = p.Element == q.Element && p.LoopLabel == q.LoopLabel;
        same = same && std::fabs(p.xc - q.xc) <= tol && std::fabs(p.yc - q.yc) <= tol;
        // A circle is compared by its centre and radius only. Every other kind also compares both
        // ends, and arcs compare their direction too.
        if (!circle)
            for (auto [u, v] : {std::pair{p.X1, q.X1}, {p.Y1, q.Y1}, {p.X2, q.X2}, {p.Y2, q.Y2}})
                same = same && std::fabs(u - v) <= tol;
        if (p.Element == etArc || circle) same = same && std::fabs(p.Rad - q.Rad) <= tol;
        if (p.Element == etArc) same = same && p.IsCW == q.IsCW;
        if (!same)
            return ::testing::AssertionFailure() << "element " << i << ":" << p.GetInfo() << " against" << q.GetInfo();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(IdfPointLines, ReadBackByTheReaderGiveTheSameElements)
{
    sys::TDecimalSeparatorGuard g('.');
    // In centimetres: an outline with a counter-clockwise and a clockwise
    // (concave) corner, and a circle cut-out.
    auto outline = Of({Line(0, 0, 4, 0), Arc(4, 0, 5, 1, 4, 1, false), Line(5, 1, 5, 3), Arc(5, 3, 4, 4, 5, 4, true),
                       Line(4, 4, 0, 4), Line(0, 4, 0, 0)});
    auto cutOut = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 2, 2, 0.5, 0, 360, false);
    cutOut->LoopLabel = 1;
    outline.Add(cutOut);
    EXPECT_TRUE(SameElements(outline, ReadBack(outline), 1e-4));
}

TEST(IdfPointLines, SampleOutlinesAndKeepoutsReadBackAlike)
{
    namespace fs = std::filesystem;
    const fs::path dir = sample_testing::SamplesDir();
    // The test is skipped, not failed, when the samples folder is absent.
    if (!fs::is_directory(dir)) GTEST_SKIP() << "IDF samples folder " << dir << " not found (set IDF_SAMPLES_DIR)";
    sys::TDecimalSeparatorGuard g('.');
    const std::set<TSectionType> kinds = {stBOARD_OUTLINE, stPANEL_OUTLINE, stOTHER_OUTLINE,
                                          stROUTE_OUTLINE, stPLACE_OUTLINE, stROUTE_KEEPOUT,
                                          stVIA_KEEPOUT,   stPLACE_KEEPOUT, stPLACE_REGION};
    int compared = 0;
    // Each .emn or .brd file is paired with a library of the same stem (.emp or .lib), or else
    // with library.emp in the same folder. A file with no library is loaded without one.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string ext = sys::AsciiLowerCase(entry.path().extension().string());
        if (ext != ".emn" && ext != ".brd") continue;
        fs::path library = entry.path();
        library.replace_extension(ext == ".emn" ? ".emp" : ".lib");
        if (!fs::exists(library)) library = entry.path().parent_path() / "library.emp";
        auto f = std::make_unique<TIDFfile>();
        f->OutputUnits = utCM;
        // The files are read with "." as the decimal point, matching the guard above.
        f->IgnoreRegionalDecPoint = true;
        f->BoardFile = TIDFfile::MakeFilePath(entry.path().string());
        if (fs::exists(library)) f->LibFile = TIDFfile::MakeFilePath(library.string());
        if (!f->LoadFiles()) continue;  // a pair the reader refuses has nothing to compare
        for (const auto& s : f->SectionList) {
            if (!kinds.count(s->SectType)) continue;
            TBoardOutlineObjectList list;
            IdfImportFunctions::SectionToOutlineList(*s, list, 1.0);
            if (list.Empty()) continue;
            EXPECT_TRUE(SameElements(list, ReadBack(list), 1e-4)) << entry.path() << " " << s->GeometryName;
            ++compared;
        }
    }
    // Makes sure at least one section was really compared, so that a folder with nothing usable
    // does not pass unnoticed.
    EXPECT_GT(compared, 0);
}

TEST(ListClipboard, PictureOfALineAClockwiseArcAndACircle)
{
    TScriptedMessages dialogs;
    auto l = Of({Line(0, 0, 100, 0), Arc(150, 50, 100, 0, 100, 50, true),
                 TOutlineObject::Create(etCircle, 0, 0, 0, 0, 50, 40, 10, 0, 360, false), Hole(-20.6, 10, 2),
                 Line(0, 0, 0, 0)});
    // An etRectangle is not drawn, so this element adds no shape and does not widen the box.
    l[4]->Element = etRectangle;  // not drawn
    l.Colour = 0x0000FF;
    // The picture is 40 times the box's unit size plus 400: 173 × 40 + 400 = 7320 wide and 50 × 40
    // + 400 = 2400 high. The box starts at x = -23 because the hole at -20.6 with radius 2 reaches
    // -22.6.
    l.CopyToClipboardInputInThou();
    ASSERT_EQ(dialogs->Pictures.size(), 1u);
    const sys::TVectorPicture& p = dialogs->Pictures[0];
    // Box (-23, 0)-(150, 50) (the arc's bulge not counted): 173 x 50 units.
    EXPECT_EQ(p.Width, 173 * 40 + 400);
    EXPECT_EQ(p.Height, 50 * 40 + 400);
    EXPECT_EQ(p.Creator, "Brennic");
    EXPECT_EQ(p.Description, "Object List Data");
    EXPECT_EQ(p.ViewportOrg, (sys::TVectorPoint{0, 0}));
    EXPECT_EQ(p.ViewportExt, (sys::TVectorPoint{173, 50}));
    EXPECT_EQ(p.WindowOrg, (sys::TVectorPoint{-33, 60}));  // y upwards, a margin of 10 units
    // The negative height of the window extent flips y so that it points upwards.
    EXPECT_EQ(p.WindowExt, (sys::TVectorPoint{173, -50}));
    EXPECT_EQ(p.PenWidth, 5);
    EXPECT_EQ(p.Colour, 0x0000FF);
    ASSERT_EQ(p.Polylines.size(), 1u);
    EXPECT_EQ(p.Polylines[0], (std::vector<sys::TVectorPoint>{{0, 0}, {100, 0}}));
    ASSERT_EQ(p.Arcs.size(), 1u);
    // Drawn counter-clockwise from end 2 to end 1: the clockwise quarter, not its complement.
    const sys::TVectorArc& a = p.Arcs[0];
    // The arc's centre is taken as the middle of its box, and the sweep is measured
    // counter-clockwise from Start to End and moved into (0, 360] degrees.
    const double cx = (a.Box.Corner1.X + a.Box.Corner2.X) / 2.0, cy = (a.Box.Corner1.Y + a.Box.Corner2.Y) / 2.0;
    double sweep = std::atan2(a.End.Y - cy, a.End.X - cx) - std::atan2(a.Start.Y - cy, a.Start.X - cx);
    if (sweep <= 0) sweep += 2 * MathUtils::Pi;
    EXPECT_NEAR(sweep * 180 / MathUtils::Pi, 90, 1e-9);
    ASSERT_EQ(p.Discs.size(), 2u);
    // The circle at (50,40) with radius 10 gives the disc (40,30)-(60,50); the hole's disc comes
    // second.
    EXPECT_EQ(p.Discs[0].Corner1, (sys::TVectorPoint{40, 30}));
    EXPECT_EQ(p.Discs[0].Corner2, (sys::TVectorPoint{60, 50}));
    EXPECT_EQ(p.Discs[1].Corner1, (sys::TVectorPoint{-23, 8}));  // -22.6 rounds to -23

    // Lists of lists draw in black, every list's elements in one picture.
    auto other = TBoardOutlineObjectList::Create();
    other->AddLine(0, 0, 10, 20);
    other->Colour = 0x00FF00;
    // The null entry is passed over, and the colour is 0 (black) even though the list's own colour
    // is green.
    TBoardOutlineObjectList::CopyListsToClipboard({other, nullptr}, true);
    ASSERT_EQ(dialogs->Pictures.size(), 2u);
    EXPECT_EQ(dialogs->Pictures[1].Colour, 0);
    EXPECT_EQ(dialogs->Pictures[1].Polylines[0][1], (sys::TVectorPoint{10, 20}));
    TBoardOutlineObjectList::CopyObjectListToClipboardInputInThou({other});
    ASSERT_EQ(dialogs->Pictures.size(), 3u);
    EXPECT_EQ(dialogs->Pictures[2].Polylines.size(), 1u);

    // An empty list produces no picture at all, so the count stays at 3.
    TBoardOutlineObjectList().CopyToClipboard();  // nothing to draw: nothing on the clipboard
    EXPECT_EQ(dialogs->Pictures.size(), 3u);
}

TEST(ListClipboard, FailuresAreReportedAndTheTransferStillRuns)
{
    TScriptedMessages dialogs;
    // A coordinate that is not a number ends the drawing; what was drawn goes on.
    auto l = Of({Line(0, 0, 100000, 100000), Line(0, 0, 1, 1)});
    // A NaN in the second line ends the drawing at that element.
    l[1]->X2 = std::nan("");
    dialogs->ExpectMessage("Invalid floating point operation", sys::mrOk);  // scaling it
    dialogs->ExpectMessage("Exception writing elements to clipboard : ", sys::mrOk);
    l.CopyToClipboard();
    // The picture is still put on the clipboard, holding only the first line, and the second
    // message is reported as an Error.
    ASSERT_EQ(dialogs->Pictures.size(), 1u);
    EXPECT_EQ(dialogs->Pictures[0].Polylines.size(), 1u);  // the first line
    EXPECT_EQ(dialogs->Seen()[1].Type, "Error");

    // A picture too large for the frame's integers is not made.
    auto huge = Of({Line(0, 0, 1e17, 0)});
    dialogs->ExpectMessage("Exception in Create Metafile or Metafile Canvas : ", sys::mrOk);
    huge.CopyToClipboard();
    EXPECT_EQ(dialogs->Pictures.size(), 1u);

    // A failure during the transfer is shown with its message text appended to the fixed prefix.
    dialogs->PictureError = "clipboard busy";
    dialogs->ExpectMessage("Exception in EMF transfer to clipboard : clipboard busy", sys::mrOk);
    Of({Line(0, 0, 10, 10)}).CopyToClipboard();
}

TEST(ListCopying, PopulateFromObjectListsOrdersCopiesIntoLoops)
{
    auto outer = TBoardOutlineObjectList::Create();
    // The square runs clockwise, from (0,0) up to (0,10); the triangle inside it is its own loop.
    for (const auto& e : Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}})) outer->Add(e);  // clockwise
    auto inner = TBoardOutlineObjectList::Create();
    for (const auto& e : Polygon({{2, 2}, {4, 2}, {4, 4}})) inner->Add(e);
    TBoardOutlineObjectList l;
    l.ListName = "Board";
    // Both loops close, so the call returns true. The 4 + 3 copies are ordered into 2 loops, the
    // null entry is passed over, and the list keeps its own name.
    EXPECT_TRUE(l.PopulateFromObjectLists({inner, nullptr, outer}, 0));
    EXPECT_EQ(l.Count(), 7);
    EXPECT_TRUE(HoldsOrderedLoops(l));
    EXPECT_EQ(l.ListName, "Board");
    EXPECT_EQ(l.NumLoops, 2);
    for (const auto& e : l.Items()) EXPECT_NE(e, (*outer)[0]);  // copies
    // The outer square's first side still ends at x = 0, so any reversal or reordering happened
    // only to the copies.
    EXPECT_EQ((*outer)[0]->X2, 0);                              // the sources are untouched

    auto open = TBoardOutlineObjectList::Create();
    open->AddLine(50, 50, 60, 60);
    TBoardOutlineObjectList m;
    // The open line makes the result false, yet all 4 + 1 elements are still copied in.
    EXPECT_FALSE(m.PopulateFromObjectLists({outer, open}, 0));
    EXPECT_EQ(m.Count(), 5);  // nothing is lost
}
