// The placement list shown in real controls: the tree of placements and parts
// in a tree view and the detailed list in a memo (offscreen widgets).

#include "Forms.h"
#include "IdfPartPlacementObject.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects only the direct children's texts, in index order, so each check below looks at one
// level of the tree.
std::vector<std::string> Children(const forms::TTreeNode* node)
{
    std::vector<std::string> result;
    for (int i = 0; i < node->Count(); ++i) result.push_back(node->Item(i)->Text());
    return result;
}

// Four parts are added in array order, with R2 and R10 sharing footprint R0402 so that one
// footprint groups two designators. Only U1 gets an outline rectangle and a body list; the other
// parts have neither.
std::unique_ptr<TIdfPartPlacementObjectList> Board()
{
    auto list = std::make_unique<TIdfPartPlacementObjectList>();
    const struct {
        const char *des, *footprint;
    } parts[] = {{"U1", "SOIC8"}, {"R2", "R0402"}, {"R10", "R0402"}, {"C1", "C0603"}};
    for (const auto& p : parts) {
        auto part = TIdfPartPlacementObject::Create(p.des, p.footprint, "PN", 1, 2, 0, true);
        part->Footprint = p.footprint;
        list->Add(part);
    }
    // Index 0 is U1 here because nothing has sorted the list yet.
    list->GetPartRecord(0)->OutlineList->AddRectangle(5, 4);
    auto body = TBoardOutlineObjectList::Create();
    body->ListName = "SOIC8_Body";
    body->AddRectangle(5, 4);
    list->GetPartRecord(0)->Bodies.push_back(body);
    return list;
}

}  // namespace

TEST(PlacementInControls, TreeViewOfPlacementsAndParts)
{
    auto form = std::make_unique<forms::TForm>();
    auto* tree = new forms::TTreeView(form.get());
    tree->SetBounds(0, 0, 240, 320);
    forms::TTreeNode* board = tree->AddChild(nullptr, "Board");
    auto list = Board();
    list->PopulateTreeView(*tree, board);

    // PopulateTreeView hangs exactly two nodes under the given parent: Placement first, then
    // Parts.
    ASSERT_EQ(board->Count(), 2);
    forms::TTreeNode* placement = board->Item(0);
    forms::TTreeNode* parts = board->Item(1);
    EXPECT_EQ(placement->Text(), "Placement");
    EXPECT_EQ(parts->Text(), "Parts");
    EXPECT_EQ(Children(placement), (std::vector<std::string>{"U1", "R2", "R10", "C1"}));  // the order before sorting
    EXPECT_EQ(Children(placement->Item(0)), (std::vector<std::string>{"Part Outline", "Bodies"}));
    EXPECT_EQ(Children(placement->Item(0)->Item(1)), (std::vector<std::string>{"SOIC8_Body"}));
    // R2 has no outline and no bodies, so its node has no children.
    EXPECT_EQ(placement->Item(1)->Count(), 0);
    // Parts has one node per distinct footprint in alphabetical order, so the two R0402 parts
    // share one node.
    EXPECT_EQ(Children(parts), (std::vector<std::string>{"C0603", "R0402", "SOIC8"}));
    EXPECT_EQ(Children(parts->Item(1)), (std::vector<std::string>{"R10", "R2"}));
    // Board is level 0 and Parts is level 1, so a footprint node is at level 2.
    EXPECT_EQ(parts->Item(1)->Level(), 2);
    std::vector<std::string> order;
    for (const auto& p : list->Items()) order.push_back(p->Des);
    // Reordered by footprint with the exchange sort, which turns R2 and R10 round.
    EXPECT_EQ(order, (std::vector<std::string>{"C1", "R10", "R2", "U1"}));

    // Expanding every node first makes all levels show in the rendered image.
    tree->FullExpand();
    const std::string out = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
    // The screenshots folder is created first because the image cannot be saved into a missing
    // directory.
    std::filesystem::create_directories(out);
    const QImage image = forms::RenderControl(tree);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString(out + "/placement-tree.png")));
}

TEST(PlacementInControls, MemoOfTheDetailedList)
{
    auto form = std::make_unique<forms::TForm>();
    auto* memo = new forms::TMemo(form.get());
    // This existing line checks that ListToMemo appends to the memo rather than clearing it.
    memo->Lines->Add("before");
    auto list = Board();
    list->SubAssemblyNameList.Add("U_SubAssy_1");
    list->ListToMemo(*memo);

    sys::TStringList expected;
    // The memo is expected to hold exactly ShowList(true) output after the one existing line.
    list->ShowList(true, expected);
    ASSERT_EQ(memo->Lines->Count(), 1 + expected.Count());
    EXPECT_EQ(memo->Lines->Get(0), "before");
    for (int i = 0; i < expected.Count(); ++i) EXPECT_EQ(memo->Lines->Get(i + 1), expected[i]) << i;
    // U1 is still part 0 because this test never populates a tree, so the list is not reordered.
    EXPECT_EQ(memo->Lines->Get(1), list->GetPartRecord(0)->ShowFields());
    EXPECT_EQ(memo->Lines->Get(2), list->GetPartRecord(0)->DisplayObject());
    EXPECT_GT(expected.Count(), 2 + 4 + 1);  // the outline and body lines of U1 are there too
    // The sub-assembly names come after all the part lines.
    EXPECT_EQ(memo->Lines->Get(memo->Lines->Count() - 1), "U_SubAssy_1");
}
