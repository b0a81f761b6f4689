// Placed components and their list.

#include "IdfPartPlacementObject.h"
#include "AllocationTesting.h"
#include "IDFfile.h"
#include "OutlineTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

// A negative rotation has 360 added once: -90 becomes 270 and -0.25 becomes 359.75. Rotations
// below -360 stay negative (-450 gives -90), and positive values are left alone even above 360.
TEST(IdfPartPlacementObject, CreateWrapsNegativeRotationOnce)
{
    struct Case {
        double rot, expected;
    };
    const Case cases[] = {{-90, 270}, {-360, 0}, {-450, -90}, {450, 450}, {0, 0}, {90.5, 90.5}, {-0.25, 359.75}};
    for (const auto& c : cases)
        EXPECT_EQ(TIdfPartPlacementObject::Create("U1", "SOIC8", "PN", 1, 2, c.rot, true)->Rotation, c.expected)
            << c.rot;
}

TEST(IdfPartPlacementObject, CreateSetsArgumentsAndDefaults)
{
    // A false last argument puts the part on the bottom side. Z starts at 0, and the footprint
    // starts as a copy of the package name.
    auto p = TIdfPartPlacementObject::Create("R7", "RES0603", "10K", 1.5, -2.5, 0, false);
    EXPECT_EQ(p->Des, "R7");
    EXPECT_EQ(p->PackageName, "RES0603");
    EXPECT_EQ(p->Comment, "10K");
    EXPECT_EQ(p->X, 1.5);
    EXPECT_EQ(p->Y, -2.5);
    EXPECT_EQ(p->Z, 0);
    EXPECT_FALSE(p->Top);
    EXPECT_EQ(p->TopAsString(), "Bottom");
    EXPECT_EQ(p->Footprint, "RES0603");
    EXPECT_TRUE(p->IsElectrical);
    EXPECT_EQ(p->IsElectricalAsString(), "Electrical");
    EXPECT_FALSE(p->AutoPart);
    EXPECT_FALSE(p->IsOffset);
    EXPECT_EQ(p->Height, 0);
    EXPECT_EQ(p->UpdateAction, uaNONE);
    EXPECT_EQ(p->CompareStatus, csNONE);
    EXPECT_EQ(p->UniquePackageName(), "");
    ASSERT_NE(p->OutlineList, nullptr);
    EXPECT_EQ(p->OutlineList->Count(), 0);
    ASSERT_NE(p->SilkScreen, nullptr);
    EXPECT_EQ(p->SilkScreen->Count(), 0);
    EXPECT_EQ(p->SilkScreen->ListName, "SilkScreen");
    EXPECT_TRUE(p->Bodies.empty());
    EXPECT_TRUE(p->AssemblyData.empty());
    EXPECT_EQ(p->DesListByComment->Count() + p->DesListByFootprint->Count() + p->DesListByParameter->Count(), 0);
    p->IsElectrical = false;
    EXPECT_EQ(p->IsElectricalAsString(), "Mechanical");
    // Each Create makes its own outline list.
    EXPECT_NE(TIdfPartPlacementObject::Create("R8", "RES0603", "", 0, 0, 0, true)->OutlineList, p->OutlineList);
}

// Each component has its own outline and silk-screen lists. Writing through one component, or
// reading through a const one, is not seen by another.
TEST(IdfPartPlacementObject, OwnedListsAreEachComponentsOwnAndNewAfterInit)
{
    auto a = TIdfPartPlacementObject::Create("U1", "SOIC8", "", 0, 0, 0, true);
    auto b = TIdfPartPlacementObject::Create("U2", "SOIC8", "", 0, 0, 0, true);
    a->SilkScreen->AddLine(0, 0, 1, 1);
    a->SilkScreen->ListName = "changed";
    a->OutlineList->AddRectangle(1, 1);
    a->OutlineList->BodyHeight = 2;
    // What one component writes is not seen by another, read or written later.
    const TIdfPartPlacementObject& readOnly = *b;
    EXPECT_TRUE(readOnly.SilkScreen->Empty());
    EXPECT_EQ(readOnly.SilkScreen->ListName, "SilkScreen");
    EXPECT_TRUE(readOnly.OutlineList->Empty());
    EXPECT_EQ(readOnly.OutlineList->BodyHeight, 0);
    EXPECT_EQ(b->SilkScreen->ListName, "SilkScreen");
    b->SilkScreen->AddLine(0, 0, 2, 2);
    EXPECT_EQ(a->SilkScreen->Count(), 1);
    EXPECT_EQ(b->SilkScreen->Count(), 1);
    EXPECT_EQ(TIdfPartPlacementObject::Create("U3", "SOIC8", "", 0, 0, 0, true)->SilkScreen->Count(), 0);
    EXPECT_NE(a->SilkScreen, b->SilkScreen);
    // A handle compares equal to itself, so the inequality above reflects two separate lists.
    EXPECT_EQ(a->SilkScreen, a->SilkScreen);

    // InitObject hands out new empty lists; whoever holds the old one keeps it.
    const TBoardOutlineObjectListPtr held = a->OutlineList.Shared();
    // InitObject swaps in new empty lists and resets the list name and body height. The handle
    // taken before it still points at the old list.
    a->InitObject();
    EXPECT_TRUE(a->OutlineList->Empty());
    EXPECT_EQ(a->OutlineList->BodyHeight, 0);
    EXPECT_TRUE(a->SilkScreen->Empty());
    EXPECT_EQ(a->SilkScreen->ListName, "SilkScreen");
    // AddRectangle stored four entries in the old list, and the held handle still sees them.
    EXPECT_EQ(held->Count(), 4);
    EXPECT_NE(a->OutlineList.Shared(), held);
}

// Copying, offsetting and scaling a component without outline or silk-screen
// leave its lists blank: a board of many such components makes no lists.
TEST(IdfPartPlacementObject, WholeListOperationsLeaveBlankListsUnmade)
{
    // This component never had an outline or silk-screen written. Offsetting, scaling, copying and
    // updating should leave those lists, and the designator lists, unmade. Reading ListName
    // afterwards still gives "SilkScreen".
    auto p = TIdfPartPlacementObject::Create("U1", "SOIC8", "", 1, 2, 0, true);
    p->OffsetToObjectOutlines(1, 1);
    p->ApplyScaleFactorToOutline(2.54);
    const auto copy = TIdfPartPlacementObject::CreateFromObject(*p);
    auto updated = TIdfPartPlacementObject::Create("U2", "SOIC8", "", 0, 0, 0, true);
    updated->UpdateFromObject(*p);
    for (const auto* part : {p.get(), copy.get(), updated.get()}) {
        EXPECT_FALSE(part->OutlineList.IsMade());
        EXPECT_FALSE(part->SilkScreen.IsMade());
        EXPECT_EQ(part->SilkScreen->ListName, "SilkScreen");
        EXPECT_FALSE(part->DesListByComment.IsMade() || part->DesListByFootprint.IsMade() ||
                     part->DesListByParameter.IsMade());
    }
    // A made outline is copied, offset and scaled as before.
    p->OutlineList->AddLine(0, 0, 1, 0);
    p->OutlineList->BodyHeight = 1;
    p->OffsetToObjectOutlines(1, 0);
    // X2 is 1 + 1 from the offset, doubled by the scale to 4. The body height of 1 is scaled to 2
    // as well.
    p->ApplyScaleFactorToOutline(2);
    const auto made = TIdfPartPlacementObject::CreateFromObject(*p);
    ASSERT_EQ(made->OutlineList->Count(), 1);
    EXPECT_DOUBLE_EQ((*made->OutlineList)[0]->X2, 4);
    EXPECT_DOUBLE_EQ(made->OutlineList->BodyHeight, 2);
}

// Assigning one component's PdmKey or designator list to another copies the value. Later writes
// through b leave a's "P" and a's single entry as they were, and b's list grows to two.
TEST(IdfPartPlacementObject, RarelySetValuesAreCopiedNotSharedAndClearedByInit)
{
    auto a = TIdfPartPlacementObject::Create("U1", "SOIC8", "", 0, 0, 0, true);
    auto b = TIdfPartPlacementObject::Create("U2", "SOIC8", "", 0, 0, 0, true);
    *a->PdmKey = "P";
    a->DesListByComment->Add("U1");
    b->PdmKey = a->PdmKey;
    b->DesListByComment = a->DesListByComment;
    *b->PdmKey = "Q";
    b->DesListByComment->Add("U2");
    EXPECT_EQ(*a->PdmKey, "P");
    EXPECT_EQ(a->DesListByComment->Count(), 1);
    EXPECT_EQ(b->DesListByComment->Count(), 2);
    const auto made = TIdfPartPlacementObject::Create("U3", "SOIC8", "", 0, 0, 0, true);
    const TIdfPartPlacementObject& fresh = *made;
    EXPECT_EQ(*fresh.PdmKey, "");
    EXPECT_TRUE(fresh.DesListByComment->Empty());
    // InitObject empties the designator list but keeps PdmKey.
    a->InitObject();
    EXPECT_TRUE(a->DesListByComment->Empty());
    EXPECT_EQ(*a->PdmKey, "P");  // not one of the defaults InitObject sets
}

TEST(IdfPartPlacementObject, AllocationFailurePropagatesWithoutAMessage)
{
    outline_testing::TScriptedMessages messages;  // any message box fails the test
    // EveryAllocationFailing is expected to run Create with allocation k failing, one value of k
    // at a time. An exception must be raised exactly when an allocation failed. Any message box
    // fails the test through the scripted messages object.
    const int failures = allocation_testing::EveryAllocationFailing([](int k) {
        TIdfPartPlacementObjectPtr part;
        const auto run = allocation_testing::FailingAllocation(k, [&] {
            part =
                TIdfPartPlacementObject::Create("U1", "A_PACKAGE_NAME_LONGER_THAN_SMALL_STRINGS", "PN", 0, 0, 0, true);
        });
        EXPECT_EQ(run.Raised, run.Failed) << k;
        if (run.Raised) return;
        // When Create succeeds, its lists exist and the silk-screen keeps its default name.
        ASSERT_NE(part->OutlineList, nullptr);
        ASSERT_NE(part->SilkScreen, nullptr);
        EXPECT_EQ(part->SilkScreen->ListName, "SilkScreen");
    });
    EXPECT_GT(failures, 2);  // every allocation step of Create failed once
}

TEST(IdfPartPlacementObject, UpdateActionsKeepTheirOwnOrder)
{
    // The placement list's actions and the reader's placement actions differ in order.
    EXPECT_EQ(static_cast<int>(uaPLACE), 2);
    EXPECT_EQ(static_cast<int>(uaDELETE), 3);
    EXPECT_EQ(static_cast<int>(upDELETE), 2);
    EXPECT_EQ(static_cast<int>(upPLACE), 3);
}

TEST(IdfPartPlacementObjectList, LookupByPackageFoldsOnlyAsciiLetters)
{
    TIdfPartPlacementObjectList list;
    // On an empty list, lookup gives -1 and SetAsMechPart changes nothing.
    EXPECT_EQ(list.GetIndexOfPackageName("soic8"), -1);
    list.SetAsMechPart("soic8");  // nothing to do on an empty list

    list.Add(TIdfPartPlacementObject::Create("C1", "CAP0402", "", 0, 0, 0, true));
    list.Add(TIdfPartPlacementObject::Create("U1", "SOIC8", "", 0, 0, 0, true));
    list.Add(TIdfPartPlacementObject::Create("U2", "soic8", "", 0, 0, 0, true));
    list.Add(TIdfPartPlacementObject::Create("J1", "CONN_\xC3\x84", "", 0, 0, 0, true));  // "CONN_Ä"
    // Only ASCII letters fold: "Soic8" finds U1, the first of the two soic8 spellings. Non-ASCII
    // bytes must match byte for byte, and a shorter prefix such as "SOIC" finds nothing.
    EXPECT_EQ(list.GetIndexOfPackageName("Soic8"), 1);
    EXPECT_EQ(list.GetIndexOfPackageName("conn_\xC3\x84"), 3);
    EXPECT_EQ(list.GetIndexOfPackageName("CONN_\xC3\xA4"), -1);  // "ä" does not fold to "Ä"
    EXPECT_EQ(list.GetIndexOfPackageName("SOIC"), -1);

    // Every entry whose package name matches when ASCII case is ignored becomes mechanical: here
    // both U1 and U2, while C1 and J1 stay electrical.
    list.SetAsMechPart("SOIC8");
    EXPECT_TRUE(list.Records(0)->IsElectrical);
    EXPECT_FALSE(list.Records(1)->IsElectrical);
    EXPECT_FALSE(list.Records(2)->IsElectrical);
    EXPECT_TRUE(list.Records(3)->IsElectrical);
}

// The list holds shared handles. Exchange and Move reorder them, and an index outside 0..Count()-1
// raises sys::Exception.
TEST(IdfPartPlacementObjectList, ListDoesNotOwnItsComponents)
{
    auto kept = TIdfPartPlacementObject::Create("U1", "SOIC8", "", 0, 0, 0, true);
    std::weak_ptr<TIdfPartPlacementObject> watched = kept;
    {
        TIdfPartPlacementObjectList list;
        EXPECT_EQ(list.Add(kept), 0);
        EXPECT_EQ(list.Add(TIdfPartPlacementObject::Create("U2", "SOIC8", "", 0, 0, 0, true)), 1);
        list.Exchange(0, 1);
        EXPECT_EQ(list.GetPartRecord(1), kept);
        list.Move(1, 0);
        EXPECT_EQ(list.GetPartRecord(0), kept);
        EXPECT_THROW(list.GetPartRecord(2), sys::Exception);
        EXPECT_THROW(list.Records(-1), sys::Exception);
        // Delete and Clear drop only the list's own references, so kept outlives the list.
        list.Delete(0);
        EXPECT_EQ(list.Count(), 1);
        list.Add(kept);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        list.Add(kept);
    }
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(kept->Des, "U1");
}

TEST(IdfPartPlacementObjectList, NewListDefaultsAndSortedAutoPartLog)
{
    TIdfPartPlacementObjectList list;
    EXPECT_EQ(list.DefaultHeight, 0);
    EXPECT_EQ(list.PartsPerSubAssembly, 0);
    EXPECT_EQ(list.SubAssemblyNameList.Count(), 0);
    EXPECT_EQ(list.SubAssemblyPartIndexList.Count(), 0);
    // AutoPartLog keeps its lines sorted and drops the duplicate, so b, a, b leaves a, b.
    list.AutoPartLog.Add("b");
    list.AutoPartLog.Add("a");
    list.AutoPartLog.Add("b");
    ASSERT_EQ(list.AutoPartLog.Count(), 2);
    EXPECT_EQ(list.AutoPartLog[0], "a");
    EXPECT_EQ(list.AutoPartLog[1], "b");
}
