// TBoardOutlineObjectList: copying, loop count, removal of loop 0, scaling,
// mirroring and freeing.

#include "PcbObjectList.h"
#include "OutlineTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <memory>

using namespace outline_testing;

namespace {

// A list whose every property differs from the defaults.
void SetEveryProperty(TBoardOutlineObjectList& l)
{
    // The values are all distinct so the copy test can check them as sums: LineCount, ArcCount,
    // NumLoops and Priority give 1 + 2 + 3 + 9 = 15, and offset, BodyHeight and the three Cyl
    // values give 4 + 5 + 6 + 7 + 8 = 30.
    l.LineCount = 1;
    l.ArcCount = 2;
    l.NumLoops = 3;
    l.offset = 4;
    l.BodyHeight = 5;
    l.ListName = "name";
    l.AttributeName = "attr";
    l.MlBaseFeatureAttributeName = "base";
    // These three flags are the opposite of the defaults that DefaultsAndIndexErrors checks, so a
    // copy that kept the defaults would fail.
    l.Top = false;
    l.ExtrudeSingleDir = false;
    l.ReverseExtrudeDir = true;
    l.Colour = 0x00FF8040;
    l.Opacity = 0.5;
    l.OutlineType = otPlaceRegion;
    l.LogStr = "log";
    l.CylRx = 6;
    l.CylRy = 7;
    l.CylRz = 8;
    l.BodyBasePlaneId = "plane";
    l.FolderName = "folder";
    l.LayerName = "layer";
    l.ListNetName = "net";
    l.ListComment = "comment";
    l.Priority = 9;
}

}  // namespace

TEST(OutlineList, DefaultsAndIndexErrors)
{
    TBoardOutlineObjectList l;
    EXPECT_TRUE(l.Top);
    EXPECT_TRUE(l.ExtrudeSingleDir);
    EXPECT_FALSE(l.ReverseExtrudeDir);
    EXPECT_EQ(l.NumLoops, 0);
    EXPECT_EQ(l.OutlineType, otBoardOutline);
    EXPECT_FALSE(l.ListHasSlots());
    l.Add(Line(0, 0, 1, 1));
    // With one element held, only index 0 is valid; both one past the end and a negative index
    // throw sys::Exception.
    EXPECT_THROW(l.GetRecord(1), sys::Exception);
    EXPECT_THROW(l.GetRecord(-1), sys::Exception);
    // A single slot element is enough for ListHasSlots to turn true.
    l.Add(TOutlineObject::Create(etSlot, 0, 0, 1, 0, 0, 0, 0, 0, 0, false));
    EXPECT_TRUE(l.ListHasSlots());
}

TEST(OutlineList, AddFromListCopiesElementsAndEveryProperty)
{
    TBoardOutlineObjectList src;
    SetEveryProperty(src);
    auto circle = TOutlineObject::Create(etCircle, 0, 0, 0, 0, 2, 2, 1, 0, 360, false);
    circle->X1 = 99;  // corners and angles are recomputed on the copy
    circle->StartAngle = 12;
    circle->LoopLabel = 4;
    // The circle is created with centre (2, 2) and radius 1, then X1, StartAngle and LoopLabel are
    // overwritten on the source element before it is added.
    src.Add(circle);
    src.Add(Line(1, 2, 3, 4));

    TBoardOutlineObjectList copy;
    copy.AddFromList(src);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy[0], circle);  // a copy, not the same element
    // X1 comes back as 1, the centre x of 2 less the radius of 1, not the 99 written on the
    // source; the angles return to 0 and 360 while LoopLabel 4 is carried over.
    EXPECT_EQ(copy[0]->X1, 1);
    EXPECT_EQ(copy[0]->StartAngle, 0);
    EXPECT_EQ(copy[0]->EndAngle, 360);
    EXPECT_EQ(copy[0]->LoopLabel, 4);
    EXPECT_EQ(copy[1]->X2, 3);

    // The sums match only when every numeric property set by SetEveryProperty reached the copy.
    EXPECT_EQ(copy.LineCount + copy.ArcCount + copy.NumLoops + copy.Priority, 15);
    EXPECT_EQ(copy.offset + copy.BodyHeight + copy.CylRx + copy.CylRy + copy.CylRz, 30);
    EXPECT_EQ(copy.ListName + copy.AttributeName + copy.MlBaseFeatureAttributeName + copy.LogStr, "nameattrbaselog");
    EXPECT_EQ(copy.BodyBasePlaneId + copy.FolderName + copy.LayerName + copy.ListNetName + copy.ListComment,
              "planefolderlayernetcomment");
    EXPECT_FALSE(copy.Top);
    EXPECT_FALSE(copy.ExtrudeSingleDir);
    EXPECT_TRUE(copy.ReverseExtrudeDir);
    EXPECT_EQ(copy.Colour, 0x00FF8040);
    EXPECT_EQ(copy.Opacity, 0.5);
    EXPECT_EQ(copy.OutlineType, otPlaceRegion);

    // Copying a list into itself doubles what it held.
    copy.AddDataFromList(copy);
    // The list held two elements before copying itself and ends with exactly four, so the call
    // stops after the elements that were there at its start.
    EXPECT_EQ(copy.Count(), 4);
}

TEST(OutlineList, CountLoopsAndDeleteLoopZero)
{
    TBoardOutlineObjectList l;
    SetEveryProperty(l);
    // Labels 0, 0, 1 and 2 make three distinct loops; each line is placed at x equal to its label
    // so the elements can be told apart.
    for (int label : {0, 0, 1, 2}) {
        auto e = Line(label, 0, label, 1);
        e->LoopLabel = label;
        l.Add(e);
    }
    EXPECT_EQ(l.CountLoops(), 3);
    // NumLoops is set to a value that CountLoops would not give, to show that DeleteLoopZero
    // leaves it as it is.
    l.NumLoops = 7;
    // l[2] is the first element of loop 1, held to show that the survivors are new objects rather
    // than the ones that were in the list.
    const auto kept = l[2];
    l.DeleteLoopZero();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_NE(l[0], kept);  // copies
    EXPECT_EQ(l[0]->LoopLabel, 1);
    EXPECT_EQ(l[1]->LoopLabel, 2);
    EXPECT_EQ(l.NumLoops, 7);  // not recounted
    // Kept: the counts, heights, names and side; the rest back to defaults.
    EXPECT_EQ(l.LineCount, 1);
    EXPECT_EQ(l.BodyHeight, 5);
    EXPECT_EQ(l.offset, 4);
    EXPECT_EQ(l.ListName, "name");
    EXPECT_EQ(l.AttributeName, "attr");
    EXPECT_FALSE(l.Top);
    // Colour, ExtrudeSingleDir, OutlineType, ListComment and Priority were all set away from their
    // defaults and come back reset, while the values checked above survive.
    EXPECT_EQ(l.Colour, 0);
    EXPECT_TRUE(l.ExtrudeSingleDir);
    EXPECT_EQ(l.OutlineType, otBoardOutline);
    EXPECT_EQ(l.ListComment, "");
    EXPECT_EQ(l.Priority, 0);

    // A list whose only label is negative still counts as one loop.
    TBoardOutlineObjectList negative;
    auto e = Line(0, 0, 1, 1);
    e->LoopLabel = -3;
    negative.Add(e);
    EXPECT_EQ(negative.CountLoops(), 1);
}

TEST(OutlineList, ApplyFactorScalesElementsOffsetAndHeight)
{
    TBoardOutlineObjectList l;
    l.offset = 0.5;
    l.BodyHeight = 1.6;
    l.Add(TOutlineObject::Create(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, false));
    l.Add(Hole(2, 3, 0.25));
    // The arc runs from (1, 0) to (0, 1), so its radius is 1; with a factor of 10 the points and
    // radius scale to 10 while EndAngle stays at 90. The hole's centre x goes from 2 to 20 and its
    // radius from 0.25 to 2.5, and offset and BodyHeight scale too.
    l.ApplyFactor(10);
    EXPECT_EQ(l[0]->X1, 10);
    EXPECT_EQ(l[0]->Rad, 10);
    EXPECT_EQ(l[0]->EndAngle, 90);
    EXPECT_EQ(l[1]->xc, 20);
    EXPECT_EQ(l[1]->Rad, 2.5);
    EXPECT_EQ(l.offset, 5);
    EXPECT_EQ(l.BodyHeight, 16);
}

TEST(OutlineList, ApplyFactorFaultLeavesTheRestUnscaled)
{
    TScriptedMessages messages;
    // The scripted box answers OK to the overflow message, which 1e300 times 1e10 raises.
    messages->ExpectMessage("Floating point overflow", sys::mrOk);
    TBoardOutlineObjectList l;
    l.offset = 1e300;
    l.BodyHeight = 2;
    l.Add(Line(1, 1, 2, 2));
    l.ApplyFactor(1e10);
    // The element was scaled before the fault: X2 of 2 became 2e10.
    EXPECT_EQ(l[0]->X2, 2e10);
    EXPECT_EQ(l.offset, 1e300);
    // BodyHeight stays 2 although 2 times 1e10 would not overflow, so nothing of the list's own
    // values is scaled once offset faults.
    EXPECT_EQ(l.BodyHeight, 2);
}

TEST(OutlineList, MirrorEveryElement)
{
    TBoardOutlineObjectList l;
    l.Add(TOutlineObject::Create(etArc, 1, 0, 0, 1, 0, 0, 0, 0, 0, false));
    l.Add(Line(1, 2, 3, 4));
    // With the first flag set and the second clear, X values change sign and Y values stay; the
    // arc, drawn counter-clockwise, comes out clockwise.
    l.Mirror(true, false, true);
    EXPECT_EQ(l[0]->X1, -1);
    EXPECT_TRUE(l[0]->IsCW);
    EXPECT_EQ(l[1]->X2, -3);
    EXPECT_EQ(l[1]->Y2, 4);
}

TEST(OutlineList, FreeingDropsOnlyThisListsReferences)
{
    // shared is held by both lists, while the element made in the inner block is held only by list
    // a once that block ends.
    auto shared = Line(0, 0, 1, 1);
    std::weak_ptr<TOutlineObject> own;
    TBoardOutlineObjectList a, b;
    {
        auto mine = Line(5, 5, 6, 6);
        own = mine;
        a.Add(mine);
    }
    a.Add(shared);
    b.Add(shared);
    a.FreeListObjects();
    EXPECT_EQ(a.Count(), 0);
    // The inner element had no owner left but a, so freeing a destroyed it.
    EXPECT_TRUE(own.expired());
    EXPECT_EQ(b[0]->X2, 1);  // still held by b
    // The two remaining holders are the local variable and list b.
    EXPECT_EQ(shared.use_count(), 2);
}
