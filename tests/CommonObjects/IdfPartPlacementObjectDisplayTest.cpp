// TIdfPartPlacementObject and its list: display lines, the side and kind as
// words, schematic parameters, designator groups, the package list and tree
// entries (through a recording tree).

#include "IdfPartPlacementObject.h"
#include "NumText.h"
#include "OutlineTesting.h"
#include "PlacementTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace placement_testing;

namespace {

// A tree that records every node as "parent caption > caption" lines.
class TRecordingTree : public sys::ITreeSink {
public:
    // One line for each node added, in call order.
    std::vector<std::string> Lines;
    THandle AddChildNode(THandle parent, const std::string& caption) override
    {
        // A handle is the address of a stored caption, and a null parent is shown as "(top)".
        const std::string* up = static_cast<const std::string*>(parent);
        Lines.push_back((up ? *up : std::string("(top)")) + " > " + caption);
        FNodes.push_back(std::make_unique<std::string>(caption));
        return FNodes.back().get();
    }

private:
    // unique_ptr keeps each caption at a fixed address while the vector grows, so handles already
    // returned stay valid.
    std::vector<std::unique_ptr<std::string>> FNodes;
};

}  // namespace

TEST(PlacementDisplay, FieldsAndObjectLine)
{
    auto p = Part("U1", "SOIC8", "PN-1", 1.5, -2, 90, false);
    p->PartFolder = "/lib/";
    p->PartName = "soic";
    p->PartExt = ".prt";
    p->ActualPart = "/lib/soic.prt";
    p->Height = 0.25;
    p->Footprint = "FP";
    p->PartConfig = "Cfg";
    p->IsElectrical = false;
    p->AutoPart = true;
    p->SubAssyIndex = 3;
    *p->SchParams = "Value=1";
    p->AddOffsetData(0.5, 1, 2, 10, 20, 30);
    // The header text is fixed, including its odd spacing and the stray ")".
    EXPECT_EQ(p->ShowFields(),
              "Des | PackageName | Comment | PartFolder/PartName/PartExt | ActualPart | X, Y, Rot, Hgt)| Layer | "
              "Footprint | PartConfig | ElecStr |  AutoPartStr | SubAssyIndex | SchParms");
    // The columns follow the header. The three rotation offsets are each preceded by two blanks,
    // and numbers print as short as they can.
    const std::string line =
        "U1 | SOIC8 | PN-1 | /lib/soic.prt | /lib/soic.prt | 1.5, -2, 90, 0.25 | Bottom | FP | Cfg | "
        "Mechanical | Auto Part | 3 | Value=1 | Offsets : 0.5 1 2 10  20  30";
    EXPECT_EQ(p->DisplayObject(), line);
    {
        sys::TDecimalSeparatorGuard comma(',');
        // Numbers follow the current decimal separator, so 1.5 prints as "1,5".
        EXPECT_EQ(p->DisplayObject(),
                  "U1 | SOIC8 | PN-1 | /lib/soic.prt | /lib/soic.prt | 1,5, -2, 90, 0,25 | Bottom | "
                  "FP | Cfg | Mechanical | Auto Part | 3 | Value=1 | Offsets : 0,5 1 2 10  20  30");
    }
    p->OutlineList->AddRectangle(1, 1);
    // The element count is appended in brackets only when the outline has elements.
    EXPECT_EQ(p->DisplayObject(), line + " [4]");

    const auto q = Part("R1", "R0402", "10k", 0, 0, 0, true);
    // A part made by Part with no footprint set still shows R0402 in the footprint column.
    // Electrical and non-auto parts print "Electrical" and "Existing Part".
    EXPECT_EQ(q->DisplayObject(), "R1 | R0402 | 10k |  |  | 0, 0, 0, 0 | Top | R0402 |  | Electrical | Existing Part | "
                                  "0 |  | Offsets : 0 0 0 0  0  0");
    sys::TStringList lines;
    // DisplayObjectInList adds the header, then the line.
    q->DisplayObjectInList(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{q->ShowFields(), q->DisplayObject()}));
}

TEST(PlacementDisplay, SideAndKindAsWords)
{
    struct Case {
        const char* text;
        bool top, electrical;
    };
    // "top" in any case sets the top side, but "Top " with a trailing blank does not. "electrical"
    // in any case sets IsElectrical, and any other text clears both flags.
    const Case cases[] = {{"Top", true, false},        {"TOP", true, false},         {"top", true, false},
                          {"Top ", false, false},      {"Bottom", false, false},     {"Electrical", false, true},
                          {"ELECTRICAL", false, true}, {"Mechanical", false, false}, {"", false, false}};
    for (const auto& c : cases) {
        auto p = Part("U1");
        p->SetTopAsString(c.text);
        p->SetIsElectricalAsString(c.text);
        EXPECT_EQ(p->Top, c.top) << c.text;
        EXPECT_EQ(p->IsElectrical, c.electrical) << c.text;
        EXPECT_EQ(p->TopAsString(), c.top ? "Top" : "Bottom");
    }
}

TEST(PlacementDisplay, SchematicParameters)
{
    struct Case {
        const char* params;
        const char *name, *value;
        bool found;
        const char* read;  // GetParamValue of the name
    };
    // Items are split at "|" into name=value pairs, and an unquoted blank ends the value. Quotes
    // group text that holds blanks or "|", and a doubled quote stands for one. Names and values
    // are matched without case, only the first item of a name counts, and an empty value matches
    // "".
    const Case cases[] = {
        {"Value=10k|Tol=5%", "Value", "10K", true, "10k"},
        {"Value=10 k|Tol=5%", "Value", "10K", false, "10"},  // the blank splits the item
        {"\"Value=10 k|x\"|Tol=5%", "value", "10 K|x", true, "10 k|x"},
        {"\"Note=say \"\"hi\"\"\"", "Note", "say \"hi\"", true, "say \"hi\""},
        {"Tol=5%|Value=1|Value=2", "VALUE", "2", false, "1"},  // the first item of a name
        {"Value=10k", "Power", "", false, ""},
        {"", "Value", "", false, ""},
        {"Value=", "Value", "", true, ""},
    };
    for (const auto& c : cases) {
        auto p = Part("R1");
        *p->SchParams = c.params;
        EXPECT_EQ(p->CheckForParameter(c.name, c.value), c.found) << c.params;
        EXPECT_EQ(p->GetParamValue(c.name), c.read) << c.params;
    }
}

TEST(PlacementDisplay, DesignatorGroups)
{
    auto list = ListOf({Part("R1", "A", "10k"), Part("C1", "B", ""), Part("R2", "A", "10k"), Part("R3", "A", "10K"),
                        Part("R4", "A", "10k")});
    // Records that share an exact comment get the group's designators. "10K" is kept apart from
    // "10k", and a lone or empty comment gets an empty list.
    list->PopulateDesListsByComment();
    const std::vector<std::string> shared{"R1", "R2", "R3", "R4"};
    EXPECT_EQ(Lines(*list->GetPartRecord(0)->DesListByComment), shared);
    EXPECT_EQ(Lines(*list->GetPartRecord(2)->DesListByComment), shared);
    EXPECT_EQ(Lines(*list->GetPartRecord(4)->DesListByComment), shared);
    EXPECT_TRUE(list->GetPartRecord(3)->DesListByComment->Empty());  // another spelling of the comment
    EXPECT_TRUE(list->GetPartRecord(1)->DesListByComment->Empty());
    list->PopulateDesListsByComment();  // nothing is emptied first
    // A second call appends the group again, so 4 becomes 8.
    EXPECT_EQ(list->GetPartRecord(0)->DesListByComment->Count(), 8);

    auto three = ListOf({Part("R1", "RES", "P"), Part("R2", "RES", "P"), Part("R3", "RES", "P")});
    three->PopulateDesListsByFootprint();
    for (const auto& p : three->Items())
        EXPECT_EQ(Lines(*p->DesListByFootprint), (std::vector<std::string>{"R1", "R2", "R3"})) << p->Des;
}

TEST(PlacementDisplay, ListLinesAndPackages)
{
    TIdfPartPlacementObjectList empty;
    sys::TStringList none;
    // An empty list adds no lines, not even the header.
    empty.ShowList(true, none);
    EXPECT_TRUE(none.Empty());

    auto list = ListOf({Part("U1", "SOIC8"), Part("U2", "soic8"), Part("R1", "R0402")});
    list->SubAssemblyNameList.Add("U_SubAssy_1");
    sys::TStringList lines;
    list->ShowList(false, lines);
    // The header comes once, from the first record, then each record's line, then the sub-assembly
    // names.
    EXPECT_EQ(Lines(lines),
              (std::vector<std::string>{list->GetPartRecord(0)->ShowFields(), list->GetPartRecord(0)->DisplayObject(),
                                        list->GetPartRecord(1)->DisplayObject(),
                                        list->GetPartRecord(2)->DisplayObject(), "U_SubAssy_1"}));

    TPackageEntries packages{{"R0402", nullptr}};
    // One entry is added for each package not yet present, counted without case, pointing at that
    // package's first record. R0402 is already present and soic8 repeats SOIC8, so only SOIC8 is
    // added.
    list->GetPlaceListOfParts(packages);
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[1].Name, "SOIC8");
    EXPECT_EQ(packages[1].Part, list->GetPartRecord(0));

    outline_testing::TScriptedMessages messages;
    messages->ExpectMessage("U1 | SOIC8", sys::mrOk);
    // The scripted message box checks the text shown against "U1 | SOIC8" and answers Ok.
    list->DisplayList();
}

TEST(PlacementDisplay, TreeEntries)
{
    auto u1 = Part("U1", "SOIC8"), r1 = Part("R1", "R0402"), u2 = Part("U2", "SOIC8");
    u1->Footprint = "SOIC8";
    r1->Footprint = "R0402";
    u2->Footprint = "soic8";
    u1->OutlineList->AddRectangle(1, 1);
    auto body = TBoardOutlineObjectList::Create();
    body->ListName = "Body_1";
    u1->Bodies.push_back(body);
    r1->Bodies.push_back(TBoardOutlineObjectList::Create());
    auto list = ListOf({u1, r1, u2});
    TRecordingTree tree;
    list->PopulateTreeView(tree, nullptr);
    // Under "Placement" each part gets "Part Outline" only with outline elements and "Bodies" only
    // with bodies, and an unnamed body gives an empty caption. Under "Parts" the records are
    // grouped by footprint without case, in name order.
    EXPECT_EQ(tree.Lines, (std::vector<std::string>{"(top) > Placement", "Placement > U1", "U1 > Part Outline",
                                                    "U1 > Bodies", "Bodies > Body_1", "Placement > R1", "R1 > Bodies",
                                                    "Bodies > ", "Placement > U2", "(top) > Parts", "Parts > R0402",
                                                    "R0402 > R1", "Parts > SOIC8", "SOIC8 > U1", "SOIC8 > U2"}));
    // Building the tree also leaves the list sorted by footprint.
    EXPECT_EQ(Designators(*list), (std::vector<std::string>{"R1", "U1", "U2"}));  // by footprint now
}

TEST(PlacementDisplay, ShapesOfAComponent)
{
    auto p = Part("U1", "SOIC8");
    sys::TStringList none;
    p->DisplayObjectShapesToList(none);
    // With no outline, bodies or assembly data, nothing is added.
    EXPECT_TRUE(none.Empty());  // an empty outline adds nothing

    p->OutlineList->AddRectangle(2, 1);
    p->OutlineList->ListName = "outline";
    auto body = TBoardOutlineObjectList::Create();
    body->ListName = "body";
    body->AddCircle(0, 0, 1);
    p->Bodies.push_back(body);
    auto drawing = TBoardOutlineObjectList::Create();
    drawing->AddLine(0, 0, 1, 0);
    p->AssemblyData.push_back({"Caption 1", drawing});

    // The expected order is the outline, then each body, then each assembly caption followed by
    // its drawing.
    sys::TStringList expected;
    p->OutlineList->ShowOutlineObjectsToList(expected);
    body->ShowOutlineObjectsToList(expected);
    expected.Add("Caption 1");
    drawing->ShowOutlineObjectsToList(expected);
    sys::TStringList lines;
    p->DisplayObjectShapesToList(lines);
    EXPECT_EQ(Lines(lines), Lines(expected));

    auto list = ListOf({p, Part("U2", "soic8"), Part("R1", "R0402")});
    sys::TStringList all;
    list->ShowAllOutlinesToList(all);
    // Only the first record of each package adds shapes, counted without case.
    EXPECT_EQ(Lines(all), Lines(expected));  // U2 shares U1's package; R1 has no shapes

    outline_testing::TScriptedMessages messages;
    // A record with no shapes shows "No data to display"; otherwise the message shown is checked
    // against the package name or "PlaceData".
    messages->ExpectMessage("No data to display", sys::mrOk);
    list->GetPartRecord(2)->ShowObjectShapes();
    messages->ExpectMessage("SOIC8", sys::mrNo);
    p->ShowObjectShapes();
    messages->ExpectMessage("PlaceData", sys::mrNo);
    list->ShowAllOutlines();
}
