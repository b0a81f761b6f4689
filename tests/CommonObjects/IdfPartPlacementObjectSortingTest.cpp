// TIdfPartPlacementObjectList: sorting by each key, sub-assemblies and unique
// package names; a real board's placement sorted by designator.

#include "IdfPartPlacementObject.h"
#include "IdfStrUtils.h"
#include "OutlineTesting.h"
#include "PlacementTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace placement_testing;

// The default branch writes Comment, the key that the part-number and no-key methods would use.
// Those two methods return true yet keep the order. Numbers compare by value, so R2 precedes R10
// and QFN4 precedes QFN32. The two B entries end up swapped, so equal keys may change places.
TEST(PlacementSorting, ByEachKey)
{
    struct Case {
        const char* what;
        TSortMethod method;
        std::vector<std::string> keys;  // the key field of entries D0, D1, ...
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"designators naturally", smDESIGNATOR, {"R10", "R2", "C1"}, {"C1", "R2", "R10"}},
        {"equal keys are not kept in order", smIDFPACKAGENAME, {"B", "B", "A"}, {"D2", "D1", "D0"}},
        {"package names", smIDFPACKAGENAME, {"SOT23", "R0402", "C0603"}, {"D2", "D1", "D0"}},
        {"part file names only",
         smPARTNAME,
         {"C:\\a\\b.prt", "C:\\b\\a.prt", "lib:c.prt", "/x/0.prt"},
         {"D3", "D1", "D0", "D2"}},
        {"footprints", smFOOTPRINT, {"QFN32", "QFN4"}, {"D1", "D0"}},
        {"part numbers: no sort", smIDFPARTNUMBER, {"Z", "A"}, {"D0", "D1"}},
        {"no key", smNONE, {"Z", "A"}, {"D0", "D1"}},
    };
    for (const auto& c : cases) {
        TIdfPartPlacementObjectList list;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // Designators D0, D1, ... record where each entry began. For smDESIGNATOR the key then
            // overwrites the designator itself.
            auto p = Part("D" + std::to_string(i), "PKG", "PN");
            switch (c.method) {
            case smDESIGNATOR: p->Des = c.keys[i]; break;
            case smIDFPACKAGENAME: p->PackageName = c.keys[i]; break;
            case smPARTNAME: p->ActualPart = c.keys[i]; break;
            case smFOOTPRINT: p->Footprint = c.keys[i]; break;
            default: p->Comment = c.keys[i]; break;
            }
            list.Add(p);
        }
        EXPECT_TRUE(list.SortListAlphaNumeric(c.method)) << c.what;
        EXPECT_EQ(Designators(list), c.order) << c.what;
    }

    auto named = ListOf({Part("R10"), Part("R2"), Part("C1")});
    EXPECT_TRUE(named->SortByDesignator());
    EXPECT_EQ(Designators(*named), (std::vector<std::string>{"C1", "R2", "R10"}));
    // The part-number sort leaves the designator order from the line above unchanged.
    EXPECT_TRUE(named->SortByIdfPartNumber());
    EXPECT_EQ(Designators(*named), (std::vector<std::string>{"C1", "R2", "R10"}));

    // The complex designator sort orders naturally as well: U1 comes after R10, even though "1" <
    // "2".
    auto complex = ListOf({Part("R10"), Part("U1"), Part("R2"), Part("C1")});
    EXPECT_TRUE(complex->SortBydesignatorComplex());
    EXPECT_EQ(Designators(*complex), (std::vector<std::string>{"C1", "R2", "R10", "U1"}));
    // Repeated designators end side by side.
    auto repeated = ListOf({Part("A", "P0"), Part("B", "P1"), Part("B", "P2"), Part("A", "P3")});
    EXPECT_TRUE(repeated->SortBydesignatorComplex());
    EXPECT_EQ(Designators(*repeated), (std::vector<std::string>{"A", "A", "B", "B"}));
    TIdfPartPlacementObjectList empty;
    // An empty list sorts without error and reports true.
    EXPECT_TRUE(empty.SortBydesignatorComplex());
}

// Entries are walked in list order, with sub-assembly indices starting at 1. A new sub-assembly
// starts when the upper-cased first letter of the designator changes, or when the current one
// already has PartsPerSubAssembly entries; zero means no limit. For example, with a limit of 2, C1
// and C2 go to 1, C3 to 2 because the first is full, and R1 to 3 because the prefix changed.
TEST(PlacementSorting, SubAssemblies)
{
    struct Case {
        const char* what;
        int perSubAssembly;
        std::vector<std::string> des;
        // Index per entry in list order, and the expected names, each being the prefix,
        // "_SubAssy_" and the index.
        std::vector<int> index;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"two per sub-assembly",
         2,
         {"C1", "C2", "C3", "R1"},
         {1, 1, 2, 3},
         {"C_SubAssy_1", "C_SubAssy_2", "R_SubAssy_3"}},
        {"prefix folded", 0, {"c1", "C2"}, {1, 1}, {"C_SubAssy_1"}},
        {"no limit: prefix changes only",
         0,
         {"C1", "C2", "C3", "R1", "R2"},
         {1, 1, 1, 2, 2},
         {"C_SubAssy_1", "R_SubAssy_2"}},
        {"empty designator", 5, {"", "", "U1"}, {1, 1, 2}, {"_SubAssy_1", "U_SubAssy_2"}},
        {"one each", 1, {"U1", "U2"}, {1, 2}, {"U_SubAssy_1", "U_SubAssy_2"}},
    };
    for (const auto& c : cases) {
        TIdfPartPlacementObjectList list;
        list.PartsPerSubAssembly = c.perSubAssembly;
        for (const auto& d : c.des) list.Add(Part(d));
        list.AssignObjectsToSubAssemblies();
        std::vector<int> index;
        for (const auto& p : list.Items()) index.push_back(p->SubAssyIndex);
        EXPECT_EQ(index, c.index) << c.what;
        EXPECT_EQ(Lines(list.SubAssemblyNameList), c.names) << c.what;
    }

    auto list = ListOf({Part("C1"), Part("C2"), Part("C3"), Part("R1")});
    list->PartsPerSubAssembly = 2;
    // The name list is appended to, not emptied first, so "earlier" plus three new names makes
    // four.
    list->SubAssemblyNameList.Add("earlier");
    list->AssignObjectsToSubAssemblies();
    EXPECT_EQ(list->SubAssemblyNameList.Count(), 4);  // not emptied first
    // Collects, as text, the list positions of the entries in sub-assembly 1. A sub-assembly with
    // no entries leaves the index list empty, clearing the earlier result.
    list->GetPartsForSubAssy(1);
    EXPECT_EQ(Lines(list->SubAssemblyPartIndexList), (std::vector<std::string>{"0", "1"}));
    list->GetPartsForSubAssy(9);
    EXPECT_TRUE(list->SubAssemblyPartIndexList.Empty());

    auto shown = ListOf({Part("C1"), Part("C2"), Part("R1")});
    shown->PartsPerSubAssembly = 2;
    for (int i = 0; i < 3; ++i) shown->GetPartRecord(i)->ActualPart = "/p/" + std::to_string(i) + ".prt";
    shown->AssignObjectsToSubAssemblies();
    outline_testing::TScriptedMessages messages;
    // One message is expected: each sub-assembly name followed by the ActualPart paths of its
    // entries, one per line. The scripted reply is OK.
    messages->ExpectMessage("C_SubAssy_1\n/p/0.prt\n/p/1.prt\nR_SubAssy_2\n/p/2.prt", sys::mrOk);
    shown->TestPlaceBySubAssy();
}

TEST(PlacementSorting, UniquePackageNames)
{
    // Package names that are equal when case is ignored share one counter, which starts at 0 in
    // list order. The suffix is added to each entry's own spelling, so "soic8" becomes "soic8_1".
    // SOT23 has its own counter.
    auto list = ListOf({Part("U1", "SOIC8"), Part("U2", "soic8"), Part("U3", "SOT23"), Part("U4", "Soic8")});
    list->AssignUniquePackageNames();
    std::vector<std::string> names;
    for (const auto& p : list->Items()) names.push_back(p->UniquePackageName());
    EXPECT_EQ(names, (std::vector<std::string>{"SOIC8_0", "soic8_1", "SOT23_0", "Soic8_2"}));
}

TEST(PlacementSorting, RealBoardByDesignator)
{
    // An empty list means the sample file was not found, and the test is skipped rather than
    // failed.
    auto list = SamplePlacement("idf-parser/beaglebone.emn");
    if (list->Count() == 0)
        GTEST_SKIP() << "sample idf-parser/beaglebone.emn not found in " << sample_testing::SamplesDir();
    const int count = list->Count();
    ASSERT_TRUE(list->SortByDesignator());
    ASSERT_EQ(list->Count(), count);
    // Each designator must compare no greater than the next one, under the same comparison the
    // designator sort is expected to use.
    for (int i = 1; i < count; ++i)
        EXPECT_LE(IdfStrUtils::CompareAlphaNumeric(list->GetPartRecord(i - 1)->Des, list->GetPartRecord(i)->Des), 0)
            << list->GetPartRecord(i - 1)->Des << " before " << list->GetPartRecord(i)->Des;

    list->AssignUniquePackageNames();
    std::set<std::string> packages, firsts, names;
    for (const auto& p : list->Items()) {
        packages.insert(sys::AsciiUpperCase(p->PackageName));
        names.insert(p->UniquePackageName());
        // An entry that is first in its case-folded group gets "_0" added to its own spelling.
        // Collecting those groups should give back every package.
        if (p->UniquePackageName() == p->PackageName + "_0") firsts.insert(sys::AsciiUpperCase(p->PackageName));
    }
    EXPECT_EQ(firsts, packages);  // one "_0" per package
    // Every unique name is distinct, so there are as many names as entries.
    EXPECT_EQ(static_cast<int>(names.size()), count);
}
