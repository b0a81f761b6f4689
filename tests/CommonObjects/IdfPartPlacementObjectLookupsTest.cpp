// TIdfPartPlacementObjectList: lookups by key, fields by designator, tests of
// the list, clean-ups and part-file checks.

#include "IdfFileTesting.h"
#include "IdfPartPlacementObject.h"
#include "PlacementTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace placement_testing;
namespace fs = std::filesystem;

namespace {

// Builds four entries. Rows 0 and 1 differ only in letter case, apart from the space in row 1's
// "10 k", so folded lookups stop at row 0 while exact ones can tell the rows apart. Row 2 repeats
// the footprint and part name in yet another case, has non-ASCII bytes in its comment and quotes
// its parameter text. Row 3 holds keys that no other row has.
std::unique_ptr<TIdfPartPlacementObjectList> KeyedList()
{
    struct Keys {
        const char *des, *footprint, *partName, *comment, *uniqueId, *actualPart, *params;
    };
    const Keys keys[] = {
        {"R1", "SOIC8", "PartA", "PN-1", "id-1", "/LIB/RES0805.prt", "Value=10k|Tol=5%"},
        {"r1", "soic8", "parta", "pn-1", "ID-1", "/lib/res0805.prt", "Value=10 k|Tol=5%"},
        {"U3", "Soic8", "PARTA", "\xC3\xA4pn", "other", "/lib/other.prt", "\"Value=10k|x\""},
        {"C4", "SOT23", "PartB", "PN-2", "id-2", "/lib/res0805.asm", "tol=1%|value=4u7"},
    };
    auto list = std::make_unique<TIdfPartPlacementObjectList>();
    for (const auto& k : keys) {
        // Every row gets the package name "PKG", so tests that need a distinct package name set it
        // on a single row afterwards.
        auto p = Part(k.des, "PKG", k.comment);
        p->Footprint = k.footprint;
        p->PartName = k.partName;
        *p->UniqueId = k.uniqueId;
        p->ActualPart = k.actualPart;
        *p->SchParams = k.params;
        list->Add(p);
    }
    return list;
}

// Creates any missing parent folders first, so nested paths such as sub/res.prt can be made in a
// fresh scratch folder. The file then exists for the part-file checks.
void Touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "part\n";
}

}  // namespace

// The GetIndexOf lookups are expected to return the first matching index, or -1 if none matches.
// The GetDesFor lookups return the designator of the last match, or an empty string.
TEST(PlacementLookups, FirstOrLastMatchByEachKey)
{
    const auto list = KeyedList();
    // A const reference, so every lookup below has to be callable on a const list.
    const TIdfPartPlacementObjectList& l = *list;
    struct Case {
        const char* what;
        std::function<int()> index;
        int expected;
    };
    // For example, "r1" finds row 1 because designators match exactly, while "soic8" finds row 0
    // because footprints fold case. "value"/"10K" finds row 0: row 1's "10 k" has a space and row
    // 2's text is quoted. "/Lib/Res0805" matches row 0 with its ".prt" dropped, before row 3's
    // ".asm".
    const Case cases[] = {
        {"designator exact", [&] { return l.GetIndexOfDes("r1"); }, 1},
        {"designator exact, upper", [&] { return l.GetIndexOfDes("R1"); }, 0},
        {"designator missing", [&] { return l.GetIndexOfDes("R9"); }, -1},
        {"footprint folded", [&] { return l.GetIndexOfFootprint("soic8"); }, 0},
        {"part name folded", [&] { return l.GetIndexOfPartName("PARTB"); }, 3},
        {"part name missing", [&] { return l.GetIndexOfPartName("PartC"); }, -1},
        {"comment folded", [&] { return l.GetIndexOfComment("pn-2"); }, 3},
        {"comment folds a to z only", [&] { return l.GetIndexOfComment("\xC3\x84PN"); }, -1},
        {"unique id folded", [&] { return l.GetIndexOfUniqueId("ID-2"); }, 3},
        {"actual part folded", [&] { return l.GetIndexOfActualPart("/lib/RES0805.PRT"); }, 0},
        {"actual part without extension", [&] { return l.GetIndexOfActualPartNoExt("/lib/other"); }, 2},
        {"actual part without extension, folded", [&] { return l.GetIndexOfActualPartNoExt("/Lib/Res0805"); }, 0},
        {"parameter value folded", [&] { return l.GetIndexOfPartBySchParameterNameAndValue("value", "10K"); }, 0},
        {"parameter later in the text", [&] { return l.GetIndexOfPartBySchParameterNameAndValue("Value", "4U7"); }, 3},
        {"parameter missing", [&] { return l.GetIndexOfPartBySchParameterNameAndValue("Power", "1"); }, -1},
    };
    // Each lambda runs only here, and the case text names the failing lookup in the message.
    for (const auto& c : cases) EXPECT_EQ(c.index(), c.expected) << c.what;

    // "SOIC8" folds to rows 0, 1 and 2, and the scan carries on to the end, so row 2's U3 is
    // returned, not row 0's R1.
    EXPECT_EQ(l.GetDesForFootprint("SOIC8"), "U3");  // the last of three
    EXPECT_EQ(l.GetDesForPartName("parta"), "U3");
    EXPECT_EQ(l.GetDesForPartName("PartC"), "");
    EXPECT_EQ(l.GetDesForFootprint("QFN"), "");

    // On an empty list the lookups give -1 or an empty string even for an empty key.
    TIdfPartPlacementObjectList empty;
    EXPECT_EQ(empty.GetIndexOfDes("R1"), -1);
    EXPECT_EQ(empty.GetIndexOfFootprint(""), -1);
    EXPECT_EQ(empty.GetDesForFootprint(""), "");
}

// The getters look up the designator exactly and read one field of that entry. An unknown
// designator raises the list's bounds error, and its message carries the -1 that a failed lookup
// returns.
TEST(PlacementLookups, FieldsByDesignator)
{
    const auto list = KeyedList();
    // Set on row 3 only, so the getters below can be told apart from KeyedList's shared "PKG".
    list->GetPartRecord(3)->PartConfig = "Default";
    list->GetPartRecord(3)->PackageName = "SOT23_PKG";
    EXPECT_EQ(list->GetCommentForDes("C4"), "PN-2");
    EXPECT_EQ(list->GetPackageNameForDes("C4"), "SOT23_PKG");
    EXPECT_EQ(list->GetConfigForDes("C4"), "Default");
    // "r1" matches row 1 exactly and returns its lower-case footprint, not row 0's.
    EXPECT_EQ(list->GetFootprintForDes("r1"), "soic8");
    // "c4" fails only on case, since the designator lookup does not fold.
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { list->GetCommentForDes("c4"); }, [&] { list->GetPackageNameForDes("X"); },
             [&] { list->GetConfigForDes(""); }, [&] { list->GetFootprintForDes("R9"); }}) {
        try {
            read();
            // Reached only if the getter returned normally.
            ADD_FAILURE() << "no error for an unknown designator";
        } catch (const sys::Exception& e) {
            EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
        }
    }
}

// The trailing false puts c2 and U1 on the bottom side. The first bottom entry is therefore row 2,
// with Z 1.5 rather than U1's 2.5.
TEST(PlacementLookups, TestsOfTheList)
{
    auto list =
        ListOf({Part("R1"), Part(""), Part("c2", "PKG", "PN", 0, 0, 0, false), Part("U1", "P", "N", 0, 0, 0, false)});
    list->GetPartRecord(0)->AttributeName = "Attr";
    list->GetPartRecord(2)->Z = 1.5;
    list->GetPartRecord(3)->Z = 2.5;
    // Attribute names and designator prefixes are compared case-sensitively: "attr" and 'C' find
    // nothing.
    EXPECT_TRUE(list->AttributeNameExists("Attr"));
    EXPECT_FALSE(list->AttributeNameExists("attr"));
    EXPECT_TRUE(list->DesPrefixInUse('R'));
    EXPECT_TRUE(list->DesPrefixInUse('c'));
    EXPECT_FALSE(list->DesPrefixInUse('C'));
    EXPECT_EQ(list->GetZValForFirstBottomPart(), 1.5);
    // A list with no bottom-side entry gives -1.
    EXPECT_EQ(ListOf({Part("R1"), Part("R2")})->GetZValForFirstBottomPart(), -1.0);

    // Every entry is marked, including the one with an empty designator.
    list->AssignAllAsAutoParts();
    for (const auto& p : list->Items()) EXPECT_TRUE(p->AutoPart);
}

// Only a leading '#' is replaced with '_': "##X" becomes "_#X" and "SO#8" stays as it is. The
// footprint keeps its '#'. The log gets one line per renamed entry, in list order.
TEST(PlacementLookups, PackageNamesStartingWithTheCommentCharacter)
{
    auto list = ListOf({Part("U1", "#SOT23"), Part("U2", ""), Part("U3", "SO#8"), Part("U4", "##X")});
    sys::TStringList log;
    list->CheckPackagesNamesForCommentCharAndFix(log);
    EXPECT_EQ(list->GetPartRecord(0)->PackageName, "_SOT23");
    EXPECT_EQ(list->GetPartRecord(0)->Footprint, "#SOT23");
    EXPECT_EQ(list->GetPartRecord(1)->PackageName, "");
    EXPECT_EQ(list->GetPartRecord(2)->PackageName, "SO#8");
    EXPECT_EQ(list->GetPartRecord(3)->PackageName, "_#X");
    EXPECT_EQ(Lines(log), (std::vector<std::string>{
                              "Re-named package name for U1 to : _SOT23 | Starts with IDF comment Character - #",
                              "Re-named package name for U4 to : _#X | Starts with IDF comment Character - #"}));
}

// Entries whose ActualPart file does not exist are removed. The log lists the missing paths from
// the end of the list backwards: paths[3] comes before paths[1].
TEST(PlacementLookups, RemoveEntriesWithoutTheirPartFile)
{
    const fs::path dir = idf_testing::ScratchFolder();
    Touch(dir / "a.prt");
    // Written in upper case so that the lower-case "c.prt" below can only be found by a check that
    // ignores letter case.
    Touch(dir / "C.PRT");
    auto list = ListOf({Part("R0"), Part("R1"), Part("R2"), Part("R3"), Part("R4")});
    const std::string paths[] = {(dir / "a.prt").string(), (dir / "missing1.prt").string(),
                                 (dir / "c.prt").string(),  // found through its case
                                 (dir / "missing3.prt").string(), (dir / "a.prt").string()};
    for (int i = 0; i < 5; ++i) list->GetPartRecord(i)->ActualPart = paths[i];
    sys::TStringList log;
    // True is expected even though two entries were removed.
    EXPECT_TRUE(list->RemoveObjectsWithNoActualPart(log));
    EXPECT_EQ(Lines(log), (std::vector<std::string>{paths[3], paths[1]}));
    EXPECT_EQ(Designators(*list), (std::vector<std::string>{"R0", "R2", "R4"}));

    // An empty ActualPart counts as missing: the entry is removed and its empty path is logged as
    // one empty line.
    auto blank = ListOf({Part("R0")});  // no part file named at all
    sys::TStringList none;
    EXPECT_TRUE(blank->RemoveObjectsWithNoActualPart(none));
    EXPECT_EQ(blank->Count(), 0);
    EXPECT_EQ(Lines(none), (std::vector<std::string>{""}));
    // A second pass over the already filtered list removes nothing and still returns true.
    EXPECT_TRUE(list->RemoveObjectsWithNoActualPart(none));
    EXPECT_EQ(list->Count(), 3);
}

// Only the top scratch folder is passed in dirs, so any file found in sub/ or xref/ shows which
// lookups reach below it. R1 and Q1 carry their own ".prt", C1 carries ".part" and its folder, and
// U1 has no extension.
TEST(PlacementLookups, PartFileChecks)
{
    const fs::path dir = idf_testing::ScratchFolder();
    Touch(dir / "sub" / "res.prt");
    Touch(dir / "xref" / "cap.part");
    Touch(dir / "flat.asm");
    Touch(dir / "sub" / "deep.prt");
    sys::TStringList dirs{dir.string()};
    auto list = ListOf({Part("R1"), Part("C1"), Part("U1"), Part("Q1")});
    auto& r1 = *list->GetPartRecord(0);
    r1.PartName = "res";
    r1.PartExt = ".prt";
    auto& c1 = *list->GetPartRecord(1);
    c1.PartName = "cap";
    c1.PartExt = ".part";
    c1.PartFolder = (dir / "xref").string();
    auto& u1 = *list->GetPartRecord(2);
    u1.PartName = "flat";
    auto& q1 = *list->GetPartRecord(3);
    q1.PartName = "deep";
    q1.PartExt = ".prt";

    struct Case {
        const char* what;
        int index;
        bool alt, xref;
        bool found;
        std::string folder, ext;
    };
    // The folder that is returned is expected to end with a "/".
    const std::string sub = (dir / "sub").string() + "/", xref = (dir / "xref").string() + "/",
                      top = dir.string() + "/";
    // The plain check searches below the folders, so res.prt and deep.prt are found in sub/. The
    // flat check (alt) looks only in the given folders and in a part's own folder. U1 has no
    // extension, so the caller's ".prt" is tried, fails, and the ".asm" file at the top is found.
    const Case cases[] = {
        {"xref, no folder: searched below the folders", 0, false, true, true, sub, ".prt"},
        {"xref with its folder", 1, false, true, true, xref, ".part"},
        {"caller's extensions: the assembly one", 2, false, false, true, top, ".asm"},
        {"caller's part extension below the folders", 3, false, false, true, sub, ".prt"},
        {"flat: xref with its folder", 1, true, true, true, xref, ".part"},
        {"flat: xref, no folder, not below", 0, true, true, false, "", ""},
        {"flat: the assembly file when no part file", 2, true, false, true, top, ".asm"},
        {"flat: nothing below the folders", 3, true, false, false, "", ""},
    };
    for (const auto& c : cases) {
        std::string folder, ext;
        const bool found = c.alt ? list->PartExistsCheckAlt(c.index, dirs, ".prt", ".asm", c.xref, folder, ext)
                                 : list->PartExistsCheck(c.index, dirs, ".prt", ".asm", c.xref, false, folder, ext);
        EXPECT_EQ(found, c.found) << c.what;
        // The folder and extension are compared only on success.
        if (!c.found) continue;
        EXPECT_EQ(folder, c.folder) << c.what;
        EXPECT_EQ(ext, c.ext) << c.what;
    }

    // C1's folder now names a folder that does not exist, so both checks fail. A failed check
    // leaves ext as it was.
    c1.PartFolder = (dir / "nowhere").string();
    std::string folder = "kept", ext = "kept";
    EXPECT_FALSE(list->PartExistsCheck(1, dirs, ".prt", ".asm", true, true, folder, ext));
    EXPECT_FALSE(list->PartExistsCheckAlt(1, dirs, ".prt", ".asm", true, folder, ext));
    EXPECT_EQ(ext, "kept");
}
