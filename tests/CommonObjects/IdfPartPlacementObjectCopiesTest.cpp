// TIdfPartPlacementObject and its list: copies and updates field by field,
// updates from oneself, scaling and offsets, bodies, silk-screen and the
// values handed on to entries that share a key.

#include "IdfPartPlacementObject.h"
#include "OutlineTesting.h"
#include "PlacementTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace placement_testing;

namespace {

// Builds a body list with the given height, colour and offset. The default etLine kind yields a 1
// x 1 rectangle of 4 elements, while any other kind yields one element made by
// TOutlineObject::Create.
TBoardOutlineObjectListPtr Body(double height, TColor colour = 1, double offset = 0, TElementType kind = etLine)
{
    auto body = TBoardOutlineObjectList::Create();
    body->BodyHeight = height;
    body->Colour = colour;
    body->offset = offset;
    if (kind == etLine) {
        body->AddRectangle(1, 1);
    } else {
        body->Add(TOutlineObject::Create(kind, 0, 0, 0, 0, 0, 0, 1, 0, 360, false));
    }
    return body;
}

// The body moved 5 along x, beside one at the origin.
TBoardOutlineObjectListPtr Shifted(TBoardOutlineObjectListPtr body)
{
    // Shifts every element of the body by (5, 0), so the two bodies stand apart.
    body->AddOffsetToList(5, 0);
    return body;
}

// A component with every field set to a value of its own.
TIdfPartPlacementObjectPtr FullPart()
{
    // Passed through Part, the -90 is held as 270, which is what the copy tests below expect.
    auto p = Part("U7", "SOIC8", "PN-7", 1.5, 2.5, -90, false);
    p->Z = 3;
    p->Height = 4;
    p->PartFolder = "/parts";
    p->PartName = "soic";
    p->PartExt = ".prt";
    p->PartConfig = "Cfg";
    *p->PdmKey = "Pdm";
    p->AttributeName = "Attr";
    p->ActualPart = "/parts/soic.prt";
    p->AutoPart = true;
    p->IsElectrical = false;
    p->PlaceSectionIndex = 5;
    p->IdfOffset = 0.25;
    p->UpdateAction = uaMOVE;
    p->CompareStatus = csMOVEDINOTHERLIST;
    p->Footprint = "FP";
    p->SubAssyIndex = 6;
    *p->SchParams = "Value=1";
    *p->StepFileName = "soic.step";
    p->StepOriginOffsetX = 7;
    p->StepOriginOffsetY = 8;
    p->PartColour = 9;
    *p->UniqueId = "uid";
    *p->BomData = "bom";
    p->SetUniquePackageName("SOIC8_0");
    p->DesListByComment->Add("U7");
    p->DesListByFootprint->Add("U8");
    p->DesListByParameter->Add("U9");
    // The six values land, in order, in XOffset, YOffset, ZOffset, XRot, YRot and ZRot, and
    // IsOffset is set, as the copies below confirm.
    p->AddOffsetData(10, 11, 12, 13, 14, 15);
    p->OutlineList->AddRectangle(2, 1);
    p->OutlineList->ListName = "outline";
    p->SilkScreen->AddLine(0, 0, 1, 1);
    p->Bodies.push_back(Body(1));
    p->AssemblyData.push_back({"caption", TBoardOutlineObjectList::Create()});
    return p;
}

}  // namespace

TEST(PlacementCopies, CreateEmptyAndCreateFromObject)
{
    // A default record has empty strings, false flags, rotation 0, an empty outline and no bodies.
    const auto empty = TIdfPartPlacementObject::CreateEmpty();
    EXPECT_EQ(empty->Des, "");
    EXPECT_EQ(empty->Footprint, "");
    EXPECT_FALSE(empty->IsElectrical);
    EXPECT_FALSE(empty->Top);
    EXPECT_EQ(empty->Rotation, 0);
    EXPECT_TRUE(empty->OutlineList->Empty());
    EXPECT_TRUE(empty->Bodies.empty());

    const auto s = FullPart();
    // CreateFromObject copies only the fields listed first; the ones under "Not copied" return to
    // the defaults seen above. A new field needs its place in one group or the other.
    const auto c = TIdfPartPlacementObject::CreateFromObject(*s);
    // Copied.
    EXPECT_EQ(c->Des, "U7");
    EXPECT_EQ(c->PackageName, "SOIC8");
    EXPECT_EQ(c->Comment, "PN-7");
    EXPECT_EQ(c->ActualPart, "/parts/soic.prt");
    EXPECT_EQ(c->X, 1.5);
    EXPECT_EQ(c->Y, 2.5);
    EXPECT_EQ(c->Rotation, 270);  // as the source holds it
    EXPECT_FALSE(c->Top);
    EXPECT_TRUE(c->AutoPart);
    EXPECT_FALSE(c->IsElectrical);
    EXPECT_TRUE(c->IsOffset);
    EXPECT_EQ(*c->StepFileName, "soic.step");
    EXPECT_EQ(c->PartConfig, "Cfg");
    EXPECT_EQ(*c->PdmKey, "Pdm");
    EXPECT_EQ(c->AttributeName, "Attr");
    EXPECT_EQ(c->IdfOffset, 0.25);
    EXPECT_EQ(c->Footprint, "FP");
    EXPECT_EQ(c->SubAssyIndex, 6);
    EXPECT_EQ(Lines(*c->DesListByComment), (std::vector<std::string>{"U7"}));
    EXPECT_EQ(Lines(*c->DesListByFootprint), (std::vector<std::string>{"U8"}));
    EXPECT_EQ(Lines(*c->DesListByParameter), (std::vector<std::string>{"U9"}));
    ASSERT_EQ(c->OutlineList->Count(), 4);
    // The outline list and each of its elements are new objects, so editing the copy cannot change
    // the source.
    EXPECT_NE(c->OutlineList, s->OutlineList);
    EXPECT_NE(c->OutlineList->GetRecord(0), s->OutlineList->GetRecord(0));  // copies of the elements
    EXPECT_EQ(c->OutlineList->ListName, "outline");
    // Not copied.
    EXPECT_EQ(c->Z, 0);
    EXPECT_EQ(c->Height, 0);
    EXPECT_EQ(c->PartFolder, "");
    EXPECT_EQ(c->PartName, "");
    EXPECT_EQ(c->PartExt, "");
    EXPECT_EQ(c->PlaceSectionIndex, 0);
    EXPECT_EQ(*c->SchParams, "");
    EXPECT_EQ(c->XOffset, 0);
    EXPECT_EQ(c->ZRot, 0);
    EXPECT_EQ(c->UpdateAction, uaNONE);
    EXPECT_EQ(c->CompareStatus, csNONE);
    EXPECT_EQ(c->StepOriginOffsetX, 0);
    EXPECT_EQ(c->PartColour, 0);
    EXPECT_EQ(*c->UniqueId, "");
    EXPECT_EQ(*c->BomData, "");
    EXPECT_EQ(c->UniquePackageName(), "");
    EXPECT_TRUE(c->Bodies.empty());
    EXPECT_TRUE(c->SilkScreen->Empty());
    EXPECT_TRUE(c->AssemblyData.empty());
}

TEST(PlacementCopies, UpdateFromObjectAndAddFromRecord)
{
    const auto s = FullPart();
    auto t = TIdfPartPlacementObject::CreateEmpty();
    t->IsElectrical = true;
    t->OutlineList->AddLine(5, 5, 6, 6);
    t->DesListByComment->Add("T1");
    // UpdateFromObject copies more than CreateFromObject does, including the part path pieces,
    // SchParams, silk screen and bodies. Z, Height, IsElectrical, the action and the offsets still
    // stay unchanged.
    t->UpdateFromObject(*s);
    EXPECT_EQ(t->Des, "U7");
    EXPECT_EQ(t->Rotation, 270);
    EXPECT_FALSE(t->Top);
    EXPECT_EQ(t->PartFolder, "/parts");
    EXPECT_EQ(t->PartName, "soic");
    EXPECT_EQ(t->PartExt, ".prt");
    EXPECT_EQ(*t->SchParams, "Value=1");
    EXPECT_TRUE(t->IsOffset);
    EXPECT_EQ(t->Footprint, "FP");
    EXPECT_EQ(*t->StepFileName, "soic.step");
    EXPECT_EQ(t->OutlineList->Count(), 4);  // emptied, then the source's
    // The designator lists are appended to ("T1" stays ahead of "U7"), while the outline is
    // replaced.
    EXPECT_EQ(Lines(*t->DesListByComment), (std::vector<std::string>{"T1", "U7"}));
    EXPECT_EQ(t->SilkScreen->Count(), 1);
    ASSERT_EQ(t->Bodies.size(), 1u);
    // Bodies are copied as new lists, not shared with the source.
    EXPECT_NE(t->Bodies[0], s->Bodies[0]);
    EXPECT_EQ(t->Bodies[0]->BodyHeight, 1);
    // Not copied.
    EXPECT_EQ(t->Z, 0);
    EXPECT_EQ(t->Height, 0);
    EXPECT_TRUE(t->IsElectrical);  // its own value, not the source's
    EXPECT_EQ(t->PlaceSectionIndex, 0);
    EXPECT_EQ(t->UpdateAction, uaNONE);
    EXPECT_EQ(*t->UniqueId, "");
    EXPECT_EQ(t->XOffset, 0);
    EXPECT_TRUE(t->AssemblyData.empty());

    TIdfPartPlacementObjectList list;
    auto minus = Part("R1", "R0402", "PN", 0, 0, 0, true);
    minus->Rotation = -90;
    minus->Height = 3;
    minus->IsElectrical = false;
    // AddFromRecord returns the new index and adds a new record. It keeps a rotation of -90 as it
    // stands, drops Height, and comes out electrical even though the source is not.
    const int i = list.AddFromRecord(*minus);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(list.GetPartRecord(0)->Rotation, -90);
    EXPECT_EQ(list.GetPartRecord(0)->Height, 0);
    EXPECT_TRUE(list.GetPartRecord(0)->IsElectrical);
    EXPECT_NE(list.GetPartRecord(0), minus);
}

TEST(PlacementCopies, UpdatesFromOneself)
{
    auto p = FullPart();
    // Updating from itself leaves the outline at its 4 elements, which means the source outline is
    // read before the target outline is emptied. Appended members double: each designator list,
    // the silk screen and the bodies.
    p->UpdateFromObject(*p);
    EXPECT_EQ(p->OutlineList->Count(), 4);
    EXPECT_EQ(p->DesListByComment->Count(), 2);
    EXPECT_EQ(p->DesListByFootprint->Count(), 2);
    EXPECT_EQ(p->DesListByParameter->Count(), 2);
    EXPECT_EQ(p->SilkScreen->Count(), 2);
    EXPECT_EQ(p->Bodies.size(), 2u);
    // Bodies keep growing with each update: 2 plus one more from a fresh part gives 3.
    p->UpdateFromObject(*FullPart());
    EXPECT_EQ(p->Bodies.size(), 3u);

    auto list = ListOf({FullPart(), Part("R1")});
    list->UpdateFromObject(0, *list->GetPartRecord(0));
    EXPECT_EQ(list->GetPartRecord(0)->OutlineList->Count(), 4);
    // The list form keeps the target's designator and package name. Unlike the object form, it
    // also takes Height (4) from the source.
    list->UpdateFromObject(1, *list->GetPartRecord(0));
    EXPECT_EQ(list->GetPartRecord(1)->Des, "R1");  // designator and package stay
    EXPECT_EQ(list->GetPartRecord(1)->PackageName, "PKG");
    EXPECT_EQ(list->GetPartRecord(1)->Height, 4);
    EXPECT_EQ(list->GetPartRecord(1)->OutlineList->Count(), 4);

    // Adding a list to itself appends only the two records it held at the start, giving 4, not an
    // endless loop.
    list->AddFromList(*list);
    EXPECT_EQ(Designators(*list), (std::vector<std::string>{"U7", "R1", "U7", "R1"}));
}

TEST(PlacementCopies, ScalingAndOffsets)
{
    auto p = Part("R1", "PKG", "PN", 1, 2, 45);
    p->Height = 0.5;
    p->IdfOffset = 0.1;
    p->AddOffsetData(1, 2, 3, 90, 0, 0);
    p->OutlineList->AddRectangle(1, 1);
    // Lengths are multiplied by 10: x 1 to 10, y 2 to 20, height 0.5 to 5, IdfOffset 0.1 to 1,
    // ZOffset 3 to 30. Angles (45, XRot 90) and the outline are left unscaled.
    p->ApplyScaleFactor(10);
    EXPECT_EQ(p->X, 10);
    EXPECT_EQ(p->Y, 20);
    EXPECT_EQ(p->Rotation, 45);
    EXPECT_EQ(p->Height, 5);
    EXPECT_EQ(p->IdfOffset, 1);
    EXPECT_EQ(p->ZOffset, 30);
    EXPECT_EQ(p->XRot, 90);
    EXPECT_EQ(p->OutlineList->GetRecord(1)->X2, 1);  // the outline is not scaled here

    auto q = Part("R2");
    q->OutlineList->AddRectangle(1, 1);
    q->AutoPart = true;
    auto list = ListOf({p, q});
    // Only auto parts have their outlines scaled: q's corner goes from 1 to 3, and p's stays at 1.
    list->ApplyScaleFactorToOutlines(3);
    EXPECT_EQ(p->OutlineList->GetRecord(1)->X2, 1);  // not an auto part
    EXPECT_EQ(q->OutlineList->GetRecord(1)->X2, 3);
    // The offset is added to every position: p's x goes from 10 to 11, and q's y from 0 to -1.
    list->ApplyOffset(1, -1);
    EXPECT_EQ(p->X, 11);
    EXPECT_EQ(q->Y, -1);
    // Outlines are shifted too: q's corner goes from 3 to 5.
    list->ApplyOffsetToOutlines(2, 0);
    EXPECT_EQ(q->OutlineList->GetRecord(1)->X2, 5);
    // ApplyFactor multiplies positions: p's x goes from 11 to 22.
    list->ApplyFactor(2);
    EXPECT_EQ(p->X, 22);
}

TEST(PlacementCopies, SharedBodiesAreScaledOnce)
{
    auto p1 = Part("U1", "P1");
    auto p2 = Part("U2", "P2");
    p1->PartName = "common";
    p2->PartName = "common";
    p1->Bodies.push_back(Body(2));
    auto list = ListOf({p1, p2});
    // Records with the same PartName receive the donor's body list itself, not a copy.
    list->UpdateOtherEntriesWithOutlinesByPartName();
    ASSERT_EQ(p2->Bodies.size(), 1u);
    EXPECT_EQ(p2->Bodies[0], p1->Bodies[0]);  // the same body list
    // The shared body is scaled once, not once per holder: height 2 becomes 20 (not 200), and the
    // corner 1 becomes 10.
    list->ApplyScaleFactorToPartBodies(10);
    EXPECT_EQ(p1->Bodies[0]->BodyHeight, 20);
    EXPECT_EQ(p1->Bodies[0]->GetRecord(1)->X2, 10);

    // "P3" and "p3" count as one package, so only the first record's body is scaled.
    auto q1 = Part("Q1", "P3"), q2 = Part("Q2", "p3");  // one package: the second is skipped
    q1->Bodies.push_back(Body(1));
    q2->Bodies.push_back(Body(1));
    ListOf({q1, q2})->ApplyScaleFactorToPartBodies(10);
    EXPECT_EQ(q1->Bodies[0]->BodyHeight, 10);
    EXPECT_EQ(q2->Bodies[0]->BodyHeight, 1);

    // One component held twice hands its body on to itself.
    auto twice = ListOf({q1, q1});
    // The component that appears twice receives its own body pointer a second time. Scaling by 2
    // still takes the height from 10 to 20 only once.
    twice->UpdateOtherEntriesWithOutlinesByPartName();
    ASSERT_EQ(q1->Bodies.size(), 2u);
    EXPECT_EQ(q1->Bodies[1], q1->Bodies[0]);
    twice->ApplyScaleFactorToPartBodies(2);
    EXPECT_EQ(q1->Bodies[0]->BodyHeight, 20);
}

TEST(PlacementCopies, OutlinesHandedOnByPartName)
{
    auto a = Part("U1", "P1"), b = Part("U2", "P2"), c = Part("U3", "P3"), d = Part("U4", "P4");
    a->PartName = "part";
    b->PartName = "PART";  // handled with a's name: gets nothing, gives nothing
    c->PartName = "part";
    d->PartName = "part";
    a->OutlineList->AddRectangle(1, 1);
    b->OutlineList->AddLine(0, 0, 1, 0);
    d->OutlineList->AddLine(0, 0, 2, 0);
    ListOf({a, b, c, d})->UpdateOtherEntriesWithOutlinesByPartName();
    // a keeps its own 4 elements, c receives new copies of them, and d adds them after its one
    // line to make 5.
    EXPECT_EQ(a->OutlineList->Count(), 4);
    EXPECT_EQ(b->OutlineList->Count(), 1);
    EXPECT_EQ(c->OutlineList->Count(), 4);
    EXPECT_EQ(d->OutlineList->Count(), 5);
    EXPECT_NE(c->OutlineList->GetRecord(0), a->OutlineList->GetRecord(0));
}

TEST(PlacementCopies, BodiesIntoOutlinesAndGroups)
{
    auto p = Part("U1", "SOIC8");
    p->Bodies.push_back(Body(2));
    auto moved = Body(5);
    moved->AddOffsetToList(3, 4);
    p->Bodies.push_back(moved);
    // The bodies are replaced by one rectangle around all of them. Body one spans (0, 0)-(1, 1)
    // and the shifted body (3, 4)-(4, 5), which gives (0, 0)-(4, 5). The height is the largest, 5,
    // and the list is named after the package with "_Default_Brect".
    p->PopulateOutlineFromBodies();
    EXPECT_TRUE(p->Bodies.empty());
    EXPECT_EQ(p->OutlineList->ListName, "SOIC8_Default_Brect");
    EXPECT_EQ(p->OutlineList->BodyHeight, 5);
    ASSERT_EQ(p->OutlineList->Count(), 4);  // (0, 0) to (4, 5): around both bodies
    EXPECT_EQ(p->OutlineList->GetRecord(0)->X1, 0);
    EXPECT_EQ(p->OutlineList->GetRecord(0)->Y1, 0);
    EXPECT_EQ(p->OutlineList->GetRecord(1)->X2, 4);
    EXPECT_EQ(p->OutlineList->GetRecord(1)->Y2, 5);

    struct Case {
        const char* what;
        std::vector<TBoardOutlineObjectListPtr> bodies;
        std::vector<int> groupSizes;  // elements per group
    };
    // Bodies merge when the colour is the same and the heights differ by 100 or less: 1 and 50
    // give one group of 8 elements, while 1 and 102 (101 apart) stay in two. Sphere elements stay
    // apart even with the same colour and height.
    const Case cases[] = {
        {"heights 1 and 50 merge", {Body(1), Shifted(Body(50))}, {8}},
        {"other colours stay apart", {Body(1, 1), Body(1, 2)}, {4, 4}},
        {"heights more than 100 apart stay apart", {Body(1), Shifted(Body(102))}, {4, 4}},
        {"spheres never merge", {Body(1, 1, 0, etSphere), Body(1, 1, 0, etSphere)}, {1, 1}},
        {"one body", {Body(1)}, {4}},
    };
    for (const auto& c : cases) {
        auto q = Part("U2");
        q->Bodies = c.bodies;
        q->GroupBodies();
        std::vector<int> sizes;
        for (const auto& g : q->Bodies) sizes.push_back(g->Count());
        EXPECT_EQ(sizes, c.groupSizes) << c.what;
        if (c.bodies.size() == 1) {
            // A single body is left untouched, as the same list object.
            EXPECT_EQ(q->Bodies[0], c.bodies[0]) << c.what;  // left as it was
            continue;
        }
        for (const auto& g : q->Bodies) {
            // Groups of fewer than 4 elements are skipped. Otherwise the element count divided by
            // 4 gives the loop count, so 8 elements give 2 loops.
            if (g->Count() < 4) continue;
            EXPECT_EQ(g->NumLoops, g->Count() / 4) << c.what;  // ordered into loops
            EXPECT_TRUE(outline_testing::HoldsOrderedLoops(*g, 0)) << c.what;
        }
    }
}

TEST(PlacementCopies, SilkScreenByPackageName)
{
    auto list = ListOf({Part("U0", "A"), Part("U1", "B"), Part("U2", "SOIC8"), Part("U3", "B"), Part("U4", "B"),
                        Part("U5", "SOIC8"), Part("U6", "B"), Part("U7", "Soic8")});
    TBoardOutlineObjectList silk;
    silk.AddLine(0, 0, 1, 0);
    silk.AddLine(1, 0, 1, 1);
    // Given "soic8", only the records whose package is "SOIC8" (indices 2 and 5) receive the silk
    // screen; "Soic8" at 7 does not. Those records' silk-screen AttributeName is set to "SOIC8".
    list->AddSilkScreenByPackageName("soic8", silk);
    for (int i = 0; i < list->Count(); ++i) {
        const auto& p = *list->GetPartRecord(i);
        const bool filled = i == 2 || i == 5;
        EXPECT_EQ(p.SilkScreen->Count(), filled ? 2 : 0) << i;
        EXPECT_EQ(p.SilkScreen->AttributeName, filled ? "SOIC8" : "") << i;
    }
    // The silk-screen elements are copies, not the caller's objects.
    EXPECT_NE(list->GetPartRecord(2)->SilkScreen->GetRecord(0), silk.GetRecord(0));
    list->AddSilkScreenByPackageName("QFN", silk);
    // A package that no record uses changes nothing.
    EXPECT_EQ(list->GetPartRecord(0)->SilkScreen->Count(), 0);
}

TEST(PlacementCopies, XformOutlineBySide)
{
    // Worked by hand: the top side turns by -R about the point. The bottom side
    // turns by R about the origin (the point taken off), negates x, turns by a
    // half turn, then turns by -R about the point: about the origin that is a
    // mirror across the x axis for R = 0 and across the y axis for R = 90.
    struct Case {
        const char* what;
        bool top;
        double rot, xo, yo;
        double x1, y1, x2, y2;  // the line (2, 1)-(1, 3) afterwards
    };
    // Traced for the first case: (2, 1) minus (1, 1) is (1, 0), turning it by -90 gives (0, -1),
    // and adding (1, 1) back gives (1, 0). Likewise (1, 3) becomes (0, 2), then (2, 0), then (3,
    // 1).
    const Case cases[] = {
        {"top, 90 about (1, 1)", true, 90, 1, 1, 1, 0, 3, 1},
        {"top, 0", true, 0, 1, 1, 2, 1, 1, 3},
        {"bottom, 90 about the origin", false, 90, 0, 0, -2, 1, -1, 3},
        {"bottom, 0 about the origin", false, 0, 0, 0, 2, -1, 1, -3},
    };
    for (const auto& c : cases) {
        auto p = Part("U1", "PKG", "PN", 0, 0, c.rot, c.top);
        p->OutlineList->AddLine(2, 1, 1, 3);
        auto list = ListOf({p});
        list->XformOutline(0, c.xo, c.yo);
        const TOutlineObject& e = *p->OutlineList->GetRecord(0);
        EXPECT_NEAR(e.X1, c.x1, 1e-12) << c.what;
        EXPECT_NEAR(e.Y1, c.y1, 1e-12) << c.what;
        EXPECT_NEAR(e.X2, c.x2, 1e-12) << c.what;
        EXPECT_NEAR(e.Y2, c.y2, 1e-12) << c.what;
    }
}

TEST(PlacementCopies, HeightsAndOffsetsHandedOn)
{
    auto list =
        ListOf({Part("U0", "A", "PN1"), Part("U1", "A", "PN2"), Part("U2", "a", "PN1"), Part("U3", "A", "PN1")});
    for (int i = 0; i < 4; ++i) list->GetPartRecord(i)->Height = i;
    // Only records after index 1 with exactly package "A" take its height 1: index 3 does, while
    // index 0 (before the index) and "a" at index 2 keep theirs.
    list->UpdateOtherPackageNamesWithHeight(1);
    EXPECT_EQ(list->GetPartRecord(0)->Height, 0);  // before the index
    EXPECT_EQ(list->GetPartRecord(2)->Height, 2);  // another spelling
    EXPECT_EQ(list->GetPartRecord(3)->Height, 1);
    // Records with comment "PN1" take index 0's height 0, including index 2 with its other package
    // spelling; index 1 with "PN2" keeps 1.
    list->UpdateOtherCommentsWithHeight(0);
    EXPECT_EQ(list->GetPartRecord(1)->Height, 1);
    EXPECT_EQ(list->GetPartRecord(2)->Height, 0);
    EXPECT_EQ(list->GetPartRecord(3)->Height, 0);

    for (int i = 0; i < 4; ++i) list->GetPartRecord(i)->ActualPart = i == 2 ? "/b.prt" : "/a.prt";
    list->GetPartRecord(0)->AddOffsetData(1, 2, 3, 4, 5, 6);
    // The six offsets go to records with the same ActualPart ("/a.prt"), but IsOffset does not
    // follow them. Index 2 with "/b.prt" gets none.
    list->UpdateOtherPartsWithOriginAdjustment(0);
    EXPECT_EQ(list->GetPartRecord(1)->ZRot, 6);
    EXPECT_EQ(list->GetPartRecord(1)->XOffset, 1);
    EXPECT_FALSE(list->GetPartRecord(1)->IsOffset);
    EXPECT_EQ(list->GetPartRecord(2)->XOffset, 0);
    EXPECT_EQ(list->GetPartRecord(3)->YRot, 5);

    // Package name and comment swap places in every record.
    list->ExchangePackageNameAndPartNumbers();
    EXPECT_EQ(list->GetPartRecord(1)->PackageName, "PN2");
    EXPECT_EQ(list->GetPartRecord(1)->Comment, "A");
}

TEST(PlacementCopies, OutlinesFromBodiesPerPackage)
{
    auto a = Part("U1", "SOIC8"), b = Part("U2", "soic8"), c = Part("U3", "SOT23");
    for (const auto& p : {a, b, c}) p->Bodies.push_back(Body(1));
    // Only the first record of each package, counted without case, gets an outline from its
    // bodies. The "soic8" record keeps its body and gets no outline.
    ListOf({a, b, c})->PopulateOutlinesFromBodies();
    EXPECT_EQ(a->OutlineList->Count(), 4);
    EXPECT_EQ(b->OutlineList->Count(), 0);  // the first of its package only
    EXPECT_EQ(b->Bodies.size(), 1u);
    EXPECT_EQ(c->OutlineList->ListName, "SOT23_Default_Brect");
}
