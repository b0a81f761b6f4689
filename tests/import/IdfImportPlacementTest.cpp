// The placement list: entries, part documents, outlines, heights, mechanical
// parts, selection and rebuilding, over the fixture pair and the real samples.

#include "IdfFileTesting.h"
#include "IdfImportLists.h"
#include "ImportListsTesting.h"
#include "SampleFilesTesting.h"
#include "SettingsTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace IdfImportLists;
using import_lists_testing::LoadFixture;
namespace fs = std::filesystem;

namespace {

class PlacementList : public ::testing::Test {
protected:
    void SetUp() override
    {
        idf = LoadFixture();
        state.PartExt = ".KR_PRT";
        state.AssyExt = ".KR_ASM";
        state.CreatedPartsPath = folder.Path("demoAutoParts") + "/";
    }

    void Build() { BuildPlacementList(*idf, state, list, {autoParts, weHaveAutoParts}); }

    const TIdfPartPlacementObject& Entry(const std::string& des) const
    {
        for (const auto& p : list.Items())
            if (p->Des == des) return *p;
        throw std::runtime_error("no entry " + des);
    }

    int VerifyLines(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : idf->VerifyLog.Lines()) n += l == line;
        return n;
    }

    settings_testing::TTestFolder folder{"import-placement"};
    std::unique_ptr<TIDFfile> idf;
    TPlacementState state;
    TIdfPartPlacementObjectList list;
    sys::TStringList autoParts;
    bool weHaveAutoParts = false;
};

}  // namespace

TEST_F(PlacementList, EntriesCarryTheRecordsAndAutoPartsWithoutLibraryParts)
{
    Build();
    ASSERT_EQ(list.Count(), 10);
    const auto& u1 = Entry("U1");
    EXPECT_EQ(u1.PackageName, "SOIC8");
    EXPECT_EQ(u1.Comment, "P-100");
    EXPECT_DOUBLE_EQ(u1.X, 1.0);  // centimetres
    EXPECT_DOUBLE_EQ(u1.Y, 1.0);
    EXPECT_DOUBLE_EQ(u1.IdfOffset, 0.05);
    EXPECT_EQ(u1.PlaceSectionIndex, 0);
    EXPECT_EQ(u1.AttributeName, "IdfPart_0");
    EXPECT_TRUE(u1.Top);
    EXPECT_TRUE(u1.AutoPart);
    EXPECT_EQ(u1.PartName, "SOIC8");
    EXPECT_EQ(u1.PartFolder, "");
    EXPECT_EQ(u1.PartExt, ".KR_PRT");
    EXPECT_EQ(u1.PartConfig, "Default");
    EXPECT_EQ(u1.ActualPart, state.CreatedPartsPath + "SOIC8.KR_PRT");
    EXPECT_TRUE(u1.IsElectrical);
    // A package written in another case names the same auto part file.
    EXPECT_EQ(Entry("U3").ActualPart, u1.ActualPart);

    // A bottom placement keeps its negative rotation.
    const auto& u2 = Entry("U2");
    EXPECT_FALSE(u2.Top);
    EXPECT_DOUBLE_EQ(u2.Rotation, -90.0);
    EXPECT_EQ(u2.AttributeName, "IdfPart_1");
    EXPECT_FALSE(Entry("R1").Top);

    // Without library parts nothing is looked up and no key is remembered.
    EXPECT_TRUE(weHaveAutoParts);
    EXPECT_TRUE(autoParts.Empty());
    EXPECT_EQ(VerifyLines("Auto part : SOIC8"), 0);
    // The build makes no folder; the folder step before an import does, once.
    EXPECT_FALSE(fs::exists(state.CreatedPartsPath));
    for (int i = 0; i < 2; ++i) CreateAutoPartsFolder(*idf, state.CreatedPartsPath, weHaveAutoParts);
    EXPECT_TRUE(fs::is_directory(state.CreatedPartsPath));
    EXPECT_EQ(VerifyLines("Created Auto Part directory : " + state.CreatedPartsPath), 1);
}

TEST_F(PlacementList, OnlyTheFirstEntryOfAPackageCarriesHeightAndOutline)
{
    Build();
    const auto& u1 = Entry("U1");
    EXPECT_DOUBLE_EQ(u1.Height, 0.175);
    ASSERT_EQ(u1.OutlineList->Count(), 4);
    EXPECT_EQ(u1.OutlineList->Colour, 1);
    // U3's package is written "soic8": the same package, so no outline either.
    for (const char* des : {"U2", "U3"}) {
        EXPECT_EQ(Entry(des).Height, 0.0) << des;
        EXPECT_TRUE(Entry(des).OutlineList->Empty()) << des;
    }
    // A package without a library section has neither.
    EXPECT_EQ(Entry("N1").Height, 0.0);
    EXPECT_TRUE(Entry("N1").OutlineList->Empty());
}

TEST_F(PlacementList, PackageWithElectricalAndMechanicalSections)
{
    Build();
    const auto& m1 = Entry("M1");
    EXPECT_DOUBLE_EQ(m1.Height, 0.4);       // the mechanical thickness wins
    EXPECT_EQ(m1.OutlineList->Count(), 8);  // both outlines
    EXPECT_FALSE(m1.IsElectrical);
    EXPECT_FALSE(Entry("M2").IsElectrical);  // every entry of the package
    EXPECT_TRUE(Entry("M2").OutlineList->Empty());
    EXPECT_TRUE(Entry("A1").IsElectrical);
}

TEST_F(PlacementList, PackageNameWithFolderPartsStaysInTheAutoPartFolder)
{
    Build();
    const auto& x1 = Entry("X1");
    EXPECT_EQ(x1.PartName.find('/'), std::string::npos) << x1.PartName;
    EXPECT_EQ(fs::path(x1.ActualPart).parent_path(), fs::path(state.CreatedPartsPath).parent_path());
    EXPECT_EQ(x1.ActualPart, state.CreatedPartsPath + ".._.._evil.KR_PRT");
    // The library section of the same (validated) name still gives its outline.
    EXPECT_DOUBLE_EQ(x1.Height, 0.1);
}

// Packages whose names come out as one file name once a NUL is left out each
// keep a part file of their own, also beside a package named like the suffix
// given; the entries of one package, in any case, share theirs.
TEST_F(PlacementList, PackagesWhoseFileNamesComeOutEqualEachKeepAPartOfTheirOwn)
{
    const std::string nul(1, '\0');
    std::string placements;
    for (const auto& [package, des] : std::vector<std::pair<std::string, std::string>>{
             {"PKG", "A1"}, {"P" + nul + "KG", "A2"}, {"PKG_2", "A3"}, {"pkg", "A4"}, {"PKG.KR_PRT" + nul + "X", "A5"}})
        placements += package + " PN " + des + "\n0 0 0 0 TOP PLACED\n";
    idf = idf_testing::Load(idf_testing::Board3(".PLACEMENT\n" + placements + ".END_PLACEMENT\n"), "");
    Build();
    const std::map<std::string, std::string> partOf = {
        {"A1", "PKG"}, {"A2", "PKG_2"}, {"A3", "PKG_2_2"}, {"A4", "PKG"}, {"A5", "PKG.KR_PRTX"}};
    for (const auto& [des, part] : partOf) {
        EXPECT_TRUE(Entry(des).AutoPart) << des;
        EXPECT_EQ(Entry(des).ActualPart, state.CreatedPartsPath + part + ".KR_PRT") << des;
    }
    EXPECT_EQ(Entry("A4").PartName, "pkg");
}

TEST_F(PlacementList, LibraryPartsFoundAndAutoPartsRememberedOncePerBuild)
{
    const std::string lib = folder.Dir("Lib");
    const std::string r0402 = folder.Touch("Lib/passives/r0402.kr_prt");  // differs in case only
    state.UseLibParts = true;
    state.SearchSubDirs = true;
    state.SearchFolders = {folder.Dir("Empty"), lib};
    Build();

    const auto& r1 = Entry("R1");
    EXPECT_FALSE(r1.AutoPart);
    EXPECT_EQ(r1.ActualPart, r0402);
    EXPECT_EQ(VerifyLines("Part exists : " + r0402), 1);

    // Three placements of a package without a library part: one lookup, one
    // "Auto part" line, the same part file for all three, also for U3 whose
    // package is written in another case.
    for (const char* des : {"U1", "U2", "U3"}) {
        EXPECT_TRUE(Entry(des).AutoPart) << des;
        EXPECT_EQ(Entry(des).ActualPart, state.CreatedPartsPath + "SOIC8.KR_PRT") << des;
    }
    EXPECT_EQ(Entry("U3").PartName, "soic8");
    EXPECT_EQ(VerifyLines("Auto part : SOIC8"), 1);
    EXPECT_EQ(VerifyLines("Checking for : SOIC8.KR_PRT in : " + lib + "/"), 1);
    EXPECT_EQ(autoParts.IndexOf("SOIC8"), 0);

    // A second build looks up again but does not list the keys twice.
    const int keys = autoParts.Count();
    Build();
    EXPECT_EQ(autoParts.Count(), keys);
    EXPECT_EQ(VerifyLines("Auto part : SOIC8"), 2);
    EXPECT_TRUE(weHaveAutoParts);
}

TEST_F(PlacementList, CrossReferenceGivesPartsAndSharedPartNames)
{
    const std::string lib = folder.Dir("Lib");
    const std::string board = folder.Touch("Lib/board/soic8.KR_ASM");
    state.UseLibParts = true;
    state.UseXref = true;
    state.SearchFolders = {lib};
    state.XrefTable = sys::TStringList{"SOIC8=" + lib + "/board/soic8.KR_PRT|Small", "pkg_a=shared.prt",
                                       "PKG_B=\"shared.KR_PRT\"", "R0402=" + lib + "/none/r.prt"};
    Build();

    // A part with its own folder: the part extension, then the assembly extension.
    const auto& u1 = Entry("U1");
    EXPECT_EQ(u1.PartFolder, lib + "/board/");
    EXPECT_EQ(u1.PartName, "soic8");
    EXPECT_EQ(u1.PartConfig, "Small");
    EXPECT_FALSE(u1.AutoPart);
    EXPECT_EQ(u1.ActualPart, board);
    EXPECT_EQ(VerifyLines("Xref is on"), 0);  // logged by the dialog's LoadXrefData

    // A and B map to one part: A's outline and height; none for B, and one auto part.
    EXPECT_EQ(Entry("A1").PartName, "shared");
    EXPECT_EQ(Entry("B1").PartName, "shared");
    EXPECT_DOUBLE_EQ(Entry("A1").Height, 0.2);
    EXPECT_EQ(Entry("B1").Height, 0.0);
    EXPECT_TRUE(Entry("B1").OutlineList->Empty());
    EXPECT_EQ(VerifyLines("Auto part : shared"), 1);
    EXPECT_EQ(Entry("B1").ActualPart, state.CreatedPartsPath + "shared.KR_PRT");

    // A missing part in a given folder becomes an auto part under its own name.
    const auto& r1 = Entry("R1");
    EXPECT_TRUE(r1.AutoPart);
    EXPECT_EQ(r1.ActualPart, state.CreatedPartsPath + "r.KR_PRT");
    EXPECT_EQ(VerifyLines("Auto part : " + lib + "/none/r"), 1);

    // Without library parts the table is ignored: every part is named after its package.
    state.UseLibParts = false;
    Build();
    EXPECT_EQ(Entry("U1").PartName, "SOIC8");
    EXPECT_TRUE(Entry("U1").AutoPart);
    EXPECT_EQ(Entry("A1").PartName, "PKG_A");
    EXPECT_DOUBLE_EQ(Entry("B1").Height, 0.3);
}

TEST_F(PlacementList, SelectionByDesignatorOrPackage)
{
    state.Selection = TSelection(sys::TStringList{"u1", "R1"}, sys::TStringList{});
    Build();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items()[0]->Des, "U1");
    EXPECT_EQ(list.Items()[1]->Des, "R1");
    EXPECT_EQ(list.Items()[1]->AttributeName, "IdfPart_1");
    EXPECT_EQ(list.Items()[1]->PlaceSectionIndex, 3);

    state.Selection = TSelection(sys::TStringList{}, sys::TStringList{"soic8", "BOTHPKG"});
    Build();
    std::set<std::string> des;
    for (const auto& p : list.Items()) des.insert(p->Des);
    EXPECT_EQ(des, (std::set<std::string>{"U1", "U2", "U3", "M1", "M2"}));

    TSelection none;
    EXPECT_TRUE(none.PartSelectionCheckExt("ANY"));
    EXPECT_FALSE(none.ThisDesignatorIsSelectedExt("U1"));
}

TEST_F(PlacementList, RebuildReleasesTheEntriesOfTheEarlierBuild)
{
    Build();
    std::vector<std::weak_ptr<TIdfPartPlacementObject>> earlier;
    std::vector<std::string> designators;
    for (const auto& p : list.Items()) {
        earlier.push_back(p);
        designators.push_back(p->Des);
    }
    // An earlier entry whose designator was changed is no source for the rebuilt one.
    list.Items()[1]->Des = "CHANGED";
    Build();
    EXPECT_EQ(list.Count(), 10);
    for (const auto& w : earlier) EXPECT_TRUE(w.expired());
    std::vector<std::string> rebuilt;
    for (const auto& p : list.Items()) rebuilt.push_back(p->Des);
    EXPECT_EQ(rebuilt, designators);
    // A holder of an entry keeps it alive, and whole, after the rebuild.
    const auto kept = list.Items()[0];
    Build();
    EXPECT_EQ(kept->Des, "U1");
    EXPECT_NE(list.Items()[0], kept);
    EXPECT_EQ(list.Items()[0]->Des, "U1");
}

TEST_F(PlacementList, AutoPartFolderIsCreatedOneLevelOnly)
{
    state.CreatedPartsPath = folder.Path("missing/deeper") + "/";
    Build();
    EXPECT_EQ(list.Count(), 10);
    CreateAutoPartsFolder(*idf, state.CreatedPartsPath, weHaveAutoParts);
    EXPECT_FALSE(fs::exists(state.CreatedPartsPath));
    EXPECT_EQ(idf->ErrorLog[idf->ErrorLog.Count() - 1], "Failed to create directory " + state.CreatedPartsPath);
    // Without an auto part there is nothing to make.
    const std::string unused = folder.Path("unused") + "/";
    CreateAutoPartsFolder(*idf, unused, false);
    EXPECT_FALSE(fs::exists(unused));
}

TEST_F(PlacementList, MissingPlacementSectionGivesAnEmptyList)
{
    idf = LoadFixture(import_lists_testing::BoardOutline());
    Build();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(weHaveAutoParts);
    EXPECT_TRUE(PartUsageLines(*idf, list).Empty());
}

TEST_F(PlacementList, PartUsageLinesAndPackageNames)
{
    Build();
    const sys::TStringList lines = PartUsageLines(*idf, list);
    ASSERT_EQ(lines.Count(), 10);
    EXPECT_EQ(lines[0], "U1 = " + state.CreatedPartsPath + "SOIC8.KR_PRT");
    // The later entries of a package share the file its first one makes.
    EXPECT_EQ(lines[1], "U2 = " + state.CreatedPartsPath + "SOIC8.KR_PRT");
    // No outline, no file: nothing is made and the import leaves it out.
    EXPECT_EQ(lines[9], "N1 = left out : package NOLIB has no library entry");

    sys::TStringList packages{"r0402"};
    GetPackageNameList(*idf, packages);
    EXPECT_EQ(packages.Text(), "r0402\nSOIC8\n.._.._evil\nBOTHPKG\nPKG_A\nPKG_B\nNOLIB\n");
    const auto items = DesignatorItems(*idf);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[2], "U3=soic8");
}

namespace {

// The placement list of a loaded pair: one entry per placement record, the
// bottom-side ones as in the file, and each package found in the library gets
// its outline exactly once. The number of entries and of bottom-side entries.
std::pair<int, int> CheckPlacementList(TIDFfile& idf)
{
    TPlacementState state;
    state.PartExt = ".KR_PRT";
    state.CreatedPartsPath = "";
    TIdfPartPlacementObjectList list;
    sys::TStringList autoParts;
    bool weHave = false;
    BuildPlacementList(idf, state, list, {autoParts, weHave});
    int records = 0, bottomRecords = 0;
    for (const auto& s : idf.SectionList)
        if (s->SectType == stPLACEMENT)
            for (const auto& r : s->Records()) {
                ++records;
                bottomRecords += r->Side == ltBOTTOM;
            }
    EXPECT_EQ(list.Count(), records);
    int bottom = 0;
    std::map<std::string, int> outlinesPerPackage;
    std::set<std::string> libraryPackages;
    // Only an entry with outline records is a package outline (a head line
    // without points gives no part).
    for (const auto& s : idf.SectionList)
        if ((s->SectType == stELECTRICAL || s->SectType == stMECHANICAL) && s->Count() > 0)
            libraryPackages.insert(sys::AsciiUpperCase(s->GeometryName));
    for (const auto& p : list.Items()) {
        bottom += !p->Top;
        if (!p->OutlineList->Empty()) ++outlinesPerPackage[sys::AsciiUpperCase(p->PackageName)];
    }
    EXPECT_EQ(bottom, bottomRecords);
    for (const auto& [package, n] : outlinesPerPackage) EXPECT_EQ(n, 1) << package;
    std::set<std::string> placed;
    for (const auto& p : list.Items()) placed.insert(sys::AsciiUpperCase(p->PackageName));
    int expected = 0;
    for (const auto& pkg : placed) expected += libraryPackages.count(pkg) > 0;
    EXPECT_EQ(static_cast<int>(outlinesPerPackage.size()), expected);
    return {list.Count(), bottom};
}

}  // namespace

TEST(PlacementSamples, SampleBoardsGiveOneEntryPerComponent)
{
    const fs::path dir = sample_testing::SamplesDir();
    if (!fs::exists(dir / "idf-parser" / "beaglebone.emn")) GTEST_SKIP() << "sample files not found in " << dir;
    struct Case {
        const char* board;
        const char* lib;
        int components, bottom;
    };
    for (const Case& c : {Case{"idf-parser/beaglebone.emn", "idf-parser/beaglebone.emp", 447, 280},
                          Case{"idf-parser/esp.emn", "idf-parser/esp.emp", 218, 130},
                          Case{"libiges/video.emn", "libiges/video.emp", 182, 101},
                          Case{"idf2ap210/flasher.brd", "idf2ap210/flasher.lib", 10, 4}}) {
        SCOPED_TRACE(c.board);
        TIDFfile idf;
        idf.OutputUnits = utCM;
        idf.IgnoreRegionalDecPoint = true;
        idf.BoardFile = TIDFfile::MakeFilePath((dir / c.board).string());
        idf.LibFile = TIDFfile::MakeFilePath((dir / c.lib).string());
        ASSERT_TRUE(idf.LoadFiles()) << idf.ErrorLog.Text();
        EXPECT_EQ(CheckPlacementList(idf), std::make_pair(c.components, c.bottom));
    }
}

TEST(PlacementSamples, EveryPairInTheFolderGivesOneEntryPerPlacement)
{
    sample_testing::ForEachLoadedSamplePair([](TIDFfile& idf) { CheckPlacementList(idf); });
}
