// How records hold their texts and values out of line, and how a section
// keeps its records in order over copies, moves, additions and deletions.

#include "AllocationTesting.h"
#include "IDFfile.h"
#include "IdfFileTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace idf_testing;

namespace {

// Everything a record holds out of line, as one comparable list.
std::vector<std::string> OutOfLine(const TDataRec& r)
{
    return {r.Designator(), r.UserHoleType(), r.PackageName(), r.PartNo(),
            std::to_string(r.PlatingStyle()) + std::to_string(r.AssocPart()) + std::to_string(r.HoleType()) +
                std::to_string(r.HoleOwner()) + std::to_string(r.RefDesignator()) +
                std::to_string(r.UpdatePlacementAction()) + std::to_string(r.Status())};
}

TDataRec Placement(const std::string& designator)
{
    TDataRec r;
    r.RecType = rtPLACEMENT;
    r.X = 1.5;
    r.Rotation = 90.0;
    r.Side = ltBOTTOM;
    r.SetPackageName(std::string(255, 'P'));
    r.SetPartNo("PN 1");
    r.SetDesignator(designator);
    r.SetRefDesignator(apDESIGNATOR);
    r.SetUpdatePlacementAction(upMOVE);
    r.SetStatus(otPLACED);
    return r;
}

std::vector<std::string> Designators(const TSection& s)
{
    std::vector<std::string> out;
    for (const TDataRec* r : s.Records()) out.push_back(r->Designator());
    for (int i = 0; i < s.Count(); ++i) EXPECT_EQ(&s[i], s.Records()[static_cast<std::size_t>(i)]) << i;
    return out;
}

}  // namespace

TEST(IDFfileRecordStorage, ANewRecordHoldsNothingOutOfLine)
{
    const std::size_t before = allocation_testing::HeldBytes();
    {
        TDataRec point;
        EXPECT_EQ(OutOfLine(point), (std::vector<std::string>{"", "", "", "", "0000000"}));
        // Writing a default makes nothing either.
        point.SetDesignator("");
        point.SetHoleType(htNONE);
        const TDataRec copy(point);
        EXPECT_EQ(allocation_testing::HeldBytes(), before);
    }
}

// The heap bytes of a section read from a file: its records, what they hold
// out of line, and no more than a small fixed amount besides.
TEST(IDFfileRecordStorage, ASectionReadFromAFileCostsItsRecords)
{
    constexpr int kRecords = 5000;
    const struct {
        const char* what;
        TSectionType type;
        std::string head, record, end;
        std::size_t perRecord;  // bytes at most
    } cases[] = {
        {"outline points", stOTHER_OUTLINE, ".OTHER_OUTLINE ECAD\nfence 1 TOP\n", "0 0 0 0\n", ".END_OTHER_OUTLINE\n",
         48},
        {"holes", stDRILLED_HOLES, ".DRILLED_HOLES\n", "0.3 1 2 PTH U12 PIN ECAD\n", ".END_DRILLED_HOLES\n", 96},
        {"placements", stPLACEMENT, ".PLACEMENT\n", "P12 \"N 12\" U12\n1 2 0 90 TOP PLACED\n", ".END_PLACEMENT\n", 96},
    };
    static_assert(sizeof(TDataRec) <= 48);
    for (const auto& c : cases) {
        std::string body = c.head;
        for (int i = 0; i < kRecords; ++i) body += c.record;
        auto f = Load(Board3(body + c.end), "");
        const auto read = SectionsOf(*f, c.type);
        ASSERT_EQ(read.size(), 1u) << c.what;
        ASSERT_EQ(read[0]->Count(), kRecords) << c.what;
        auto section = std::make_unique<TSection>(std::move(*read[0]));
        f.reset();
        const std::size_t held = allocation_testing::HeldBytes();
        section.reset();
        const std::size_t freed = held - allocation_testing::HeldBytes();
        EXPECT_LE(freed, kRecords * c.perRecord + 4096) << c.what << ": " << freed << " bytes";
    }
}

TEST(IDFfileRecordStorage, TextsAndValuesSurviveCopiesAndMoves)
{
    const TDataRec original = Placement("U1");
    const std::vector<std::string> expected = OutOfLine(original);

    TDataRec copy(original);
    EXPECT_EQ(OutOfLine(copy), expected);
    copy.SetDesignator("U2 longer");
    copy.SetStatus(otUNPLACED);
    EXPECT_EQ(OutOfLine(original), expected);  // the copy holds a block of its own

    TDataRec assigned = Placement("R7");
    assigned = original;
    EXPECT_EQ(OutOfLine(assigned), expected);
    assigned = static_cast<const TDataRec&>(assigned);
    EXPECT_EQ(OutOfLine(assigned), expected);

    TDataRec moved(std::move(assigned));
    EXPECT_EQ(OutOfLine(moved), expected);
    TDataRec target = Placement("C3");
    target = std::move(moved);
    EXPECT_EQ(OutOfLine(target), expected);
    EXPECT_EQ(target.Rotation, 90.0);
    EXPECT_EQ(target.Side, ltBOTTOM);
}

TEST(IDFfileRecordStorage, OneTextChangesWithoutItsNeighbours)
{
    TDataRec r;
    r.SetDesignator("D");
    r.SetUserHoleType("SLOT");
    r.SetPackageName("PKG");
    r.SetPartNo("PART");
    r.SetHoleType(htOTHER);
    const struct {
        const char* what;
        void (TDataRec::*set)(std::string_view);
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"longer", &TDataRec::SetUserHoleType, "LONG_SLOT", {"D", "LONG_SLOT", "PKG", "PART", "0050000"}},
        {"same length", &TDataRec::SetPackageName, "GKP", {"D", "LONG_SLOT", "GKP", "PART", "0050000"}},
        {"shorter, the first", &TDataRec::SetDesignator, "", {"", "LONG_SLOT", "GKP", "PART", "0050000"}},
        {"the last", &TDataRec::SetPartNo, "P", {"", "LONG_SLOT", "GKP", "P", "0050000"}},
    };
    for (const auto& c : cases) {
        (r.*c.set)(c.text);
        EXPECT_EQ(OutOfLine(r), c.expected) << c.what;
    }
    // A text of the record itself, of another length, or the same.
    r.SetDesignator(r.UserHoleType());
    r.SetPartNo(r.PartNo());
    r.SetUserHoleType(r.UserHoleType().substr(5));
    EXPECT_EQ(OutOfLine(r), (std::vector<std::string>{"LONG_SLOT", "SLOT", "GKP", "P", "0050000"}));
    // All four at once keep the values, also from texts of the record itself.
    r.SetTexts(r.PackageName(), "", r.Designator(), "");
    EXPECT_EQ(OutOfLine(r), (std::vector<std::string>{"GKP", "", "LONG_SLOT", "", "0050000"}));
}

TEST(IDFfileRecordStorage, SectionKeepsItsRecordsOverDeleteAddAndMove)
{
    auto f = Load(Board3(".DRILLED_HOLES\n1 0 0 PTH U1 PIN ECAD\n1 1 0 PTH U2 PIN ECAD\n1 2 0 PTH U3 PIN ECAD\n"
                         "1 3 0 NPTH BOARD MTG MCAD\n.END_DRILLED_HOLES\n"),
                  "");
    const auto holes = SectionsOf(*f, stDRILLED_HOLES);
    ASSERT_EQ(holes.size(), 1u);
    TSection& s = *holes[0];
    ASSERT_EQ(Designators(s), (std::vector<std::string>{"U1", "U2", "U3", ""}));

    // A deleted record is freed with what it holds out of line, from a section
    // read from a file (one chunk) as from one grown past its first chunk.
    std::size_t held = allocation_testing::HeldBytes();
    s.Delete(1);
    EXPECT_LT(allocation_testing::HeldBytes(), held);
    EXPECT_EQ(Designators(s), (std::vector<std::string>{"U1", "U3", ""}));
    EXPECT_EQ(s[2].HoleType(), htMTG);

    // A copy into another section outlives the section it came from.
    TSection other;
    other.Add(s[0]);
    other.Add(Placement("Q9"));
    f.reset();
    EXPECT_EQ(Designators(other), (std::vector<std::string>{"U1", "Q9"}));
    EXPECT_EQ(other[0].HoleType(), htPIN);

    // Records stay where they are while the section grows past its first chunk.
    const TDataRec* first = &other[0];
    std::vector<std::string> expected = {"U1", "Q9"};
    for (int i = 0; i < 40; ++i) {
        other.Add(Placement("P" + std::to_string(i)));
        expected.push_back("P" + std::to_string(i));
    }
    EXPECT_EQ(&other[0], first);
    held = allocation_testing::HeldBytes();
    other.Delete(0);
    EXPECT_LT(allocation_testing::HeldBytes(), held);
    expected.erase(expected.begin());
    EXPECT_EQ(Designators(other), expected);
    for (const int index : {20, 1, 38}) {  // in the first chunk and in later ones
        other.Delete(index);
        expected.erase(expected.begin() + index);
    }
    other.Add(Placement("Z"));
    expected.push_back("Z");
    EXPECT_EQ(Designators(other), expected);

    TSection moved(std::move(other));
    EXPECT_EQ(Designators(moved), expected);
    EXPECT_EQ(moved[0].PackageName(), std::string(255, 'P'));
}
