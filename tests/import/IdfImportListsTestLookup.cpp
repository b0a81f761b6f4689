// Cross-reference table, part names and the library lookup in search folders.

#include "IdfImportLists.h"
#include "SettingsTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace IdfImportLists;
namespace fs = std::filesystem;

namespace {

// A fresh folder below the build folder for one test.
class LookupFolder : public ::testing::Test {
protected:
    std::string Dir(const std::string& rel) const { return folder_.Dir(rel); }
    std::string Touch(const std::string& rel, const std::string& text = "x") const { return folder_.Touch(rel, text); }

    settings_testing::TTestFolder folder_{"import-lookup"};
    fs::path root_{folder_.Root()};
};

TPartNameData Lookup(const std::vector<std::string>& lines, const std::string& package, bool useLib = true,
                     bool useXref = true)
{
    sys::TStringList table;
    for (const auto& l : lines) table.Add(l);
    TXrefIndex index;
    index.Build(table);
    return ConstructPartNameData(package, TPartNameOptions{useLib, useXref, ".KR_PRT"}, index);
}

}  // namespace

TEST(XrefLookup, EntriesGiveFolderNameExtensionAndConfiguration)
{
    struct Case {
        std::vector<std::string> lines;
        std::string package, folder, name, ext, config;
    };
    const Case cases[] = {
        {{"SOIC8=/lib/soic8.KR_PRT|Small"}, "SOIC8", "/lib/", "soic8", ".KR_PRT", "Small"},
        {{"SOIC8=\"soic8.KR_PRT\""}, "SOIC8", "", "soic8", ".KR_PRT", "Default"},
        {{"SOIC8=\"/lib/a b.prt|Big\""}, "SOIC8", "/lib/", "a b", ".prt", "Big"},
        {{"SOIC8=/lib/soic8|"}, "SOIC8", "/lib/", "soic8", "", "Default"},
        // An empty value is no entry: the package names the part.
        {{"SOIC8="}, "SOIC8", "", "SOIC8", ".KR_PRT", "Default"},
        // Packages match without regard to case, but as written otherwise.
        {{"soic8=p.prt"}, "SOIC8", "", "p", ".prt", "Default"},
        {{"SOIC8 =p.prt"}, "SOIC8", "", "SOIC8", ".KR_PRT", "Default"},
        // The first line of a package counts, also when its value is empty.
        {{"SOIC8=a.prt", "SOIC8=b.prt"}, "SOIC8", "", "a", ".prt", "Default"},
        {{"SOIC8=", "SOIC8=b.prt"}, "SOIC8", "", "SOIC8", ".KR_PRT", "Default"},
        // A line without "=" is never matched; the extension goes from the name only.
        {{"SOIC8", "R1=/lib.v2/r1.v2.prt"}, "R1", "/lib.v2/", "r1.v2", ".prt", "Default"},
        // The user's own names stay as given, folders included.
        {{"P=../lib/p.prt"}, "P", "../lib/", "p", ".prt", "Default"},
        // A part file holding a NUL would name another file ("SMALL.KR_PRT"): the entry is not used.
        {{std::string("BIG=/lib/SMALL.KR_PRT\0.x|C", 27)}, "BIG", "", "BIG", ".KR_PRT", "Default"},
        {{std::string("BIG=\"/lib/\0/SMALL.KR_PRT\"", 26)}, "BIG", "", "BIG", ".KR_PRT", "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front() + " / " + c.package);
        const TPartNameData d = Lookup(c.lines, c.package);
        EXPECT_EQ(d.Folder, c.folder);
        EXPECT_EQ(d.PartNameNoExt, c.name);
        EXPECT_EQ(d.Ext, c.ext);
        EXPECT_EQ(d.Config, c.config);
    }
}

TEST(XrefLookup, TableIsIgnoredUnlessLibraryPartsAndXrefAreBothOn)
{
    for (auto [useLib, useXref] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
        const TPartNameData d = Lookup({"SOIC8=/lib/x.prt|C"}, "SOIC8", useLib, useXref);
        EXPECT_EQ(d.Folder, "");
        EXPECT_EQ(d.PartNameNoExt, "SOIC8");
        EXPECT_EQ(d.Ext, ".KR_PRT");
        EXPECT_EQ(d.Config, "Default");
    }
}

TEST(XrefLookup, PartNameBuiltFromPackageIsAPlainFileName)
{
    // A package name that holds folder parts must not lead an auto part out of its folder.
    const TPartNameData d = Lookup({}, "../../x:y*z");
    EXPECT_EQ(d.Folder, "");
    EXPECT_EQ(d.PartNameNoExt, ".._.._x_y_z");
    EXPECT_EQ(d.PartNameNoExt.find('/'), std::string::npos);
}

TEST(XrefFile, FormatCheckAndLookupLines)
{
    sys::TStringList valid{"A=a.prt", "B=", "b=late.prt", "C=c.prt|Cfg", "no separator"};
    EXPECT_TRUE(XrefHasValidFormat(valid));
    EXPECT_TRUE(XrefHasValidFormat(sys::TStringList{}));
    EXPECT_FALSE(XrefHasValidFormat(sys::TStringList{"; comment", "A=a.prt"}));
    EXPECT_FALSE(XrefHasValidFormat(sys::TStringList{"=a.prt"}));

    sys::TStringList lookup{"stale"};
    BuildXrefLookupList(valid, lookup);
    // B's first line has no value, so neither B line counts.
    EXPECT_EQ(lookup.Text(), "A=a.prt\nC=c.prt|Cfg\n");
}

TEST_F(LookupFolder, XrefFileLoadsWithEncodingRulesAndAMissingFileKeepsTheTable)
{
    const std::string path = Touch("parts.xrf", "\xEF\xBB\xBFR\xC3\xA9s=r.prt\r\nC=\xE9.prt\r\n");
    sys::TStringList table{"old=old.prt"};
    EXPECT_FALSE(LoadXrefFile((root_ / "missing.xrf").string(), table));
    EXPECT_FALSE(LoadXrefFile("", table));
    EXPECT_EQ(table.Text(), "old=old.prt\n");
    ASSERT_TRUE(LoadXrefFile(path, table));
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table[0], "R\xC3\xA9s=r.prt");
    const std::string latin1 = Touch("latin.xrf", "C=\xE9.prt\n");
    ASSERT_TRUE(LoadXrefFile(latin1, table));
    EXPECT_EQ(table[0], "C=\xC3\xA9.prt");  // Windows-1252 read as such
}

TEST_F(LookupFolder, PartExtensionInEveryFolderBeforeAssemblyExtension)
{
    const std::string a = Dir("A");
    const std::string b = Dir("B");
    Touch("A/x/p.KR_ASM");
    const std::string part = Touch("B/p.KR_PRT");
    sys::TStringList log;
    const TPartLookupResult r =
        CheckIfPartExistsExt("p", TLookupOptions{{a, b}, true, true, ".KR_PRT", ".KR_ASM"}, log);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Ext, ".KR_PRT");
    EXPECT_EQ(r.LibPath, b + "/");
    EXPECT_EQ(r.FoundFile, part);
    EXPECT_EQ(log[0], "Checking for : p.KR_PRT in : " + a + "/");
    EXPECT_NE(log.IndexOf("Found directory : x"), -1);
    EXPECT_EQ(log[log.Count() - 1], "Found : " + part);

    // Without the part file the assembly is found in the sub-folder, and only with sub-folders searched.
    fs::remove(part);
    log.Clear();
    const TPartLookupResult asmFound =
        CheckIfPartExistsExt("p", TLookupOptions{{a, b}, true, true, ".KR_PRT", ".KR_ASM"}, log);
    ASSERT_TRUE(asmFound.Found);
    EXPECT_EQ(asmFound.Ext, ".KR_ASM");
    EXPECT_EQ(asmFound.LibPath, a + "/x/");
    log.Clear();
    const TPartLookupResult flat =
        CheckIfPartExistsExt("p", TLookupOptions{{a, b}, false, true, ".KR_PRT", ".KR_ASM"}, log);
    EXPECT_FALSE(flat.Found);
    EXPECT_EQ(flat.LibPath, "");
    EXPECT_EQ(flat.Ext, "");
    EXPECT_EQ(log.Count(), 4);  // one "Checking for" per folder and extension
}

TEST_F(LookupFolder, FolderWithOrWithoutTrailingDelimiterIsLookedInTheSameWay)
{
    const std::string a = Dir("A");
    Touch("A/p.KR_PRT");
    for (const std::string& folder : {a, a + "/"}) {
        std::string dir, file;
        sys::TStringList log;
        ASSERT_TRUE(FileExistsRecursive("p.KR_PRT", folder, false, dir, file, log));
        EXPECT_EQ(dir, a + "/");
        EXPECT_EQ(log[0], "Checking for : p.KR_PRT in : " + a + "/");
    }
}

TEST_F(LookupFolder, NameDifferingOnlyInCaseIsFoundAndExactNameWins)
{
    const std::string a = Dir("A");
    const std::string upper = Touch("A/sub/SOIC8.kr_prt");
    std::string dir, file;
    sys::TStringList log;
    ASSERT_TRUE(FileExistsRecursive("soic8.KR_PRT", a, true, dir, file, log));
    EXPECT_EQ(file, upper);
    EXPECT_EQ(dir, a + "/sub/");

    const std::string exact = Touch("A/sub/soic8.KR_PRT");
    ASSERT_TRUE(FileExistsRecursive("soic8.KR_PRT", a + "/sub", false, dir, file, log));
    EXPECT_EQ(file, exact);

    // The same holds for a part whose folder the cross-reference file gives.
    const TPartLookupResult r =
        CheckIfPartExistsExt(a + "/sub/Soic8", TLookupOptions{{}, false, true, ".KR_PRT", ".KR_ASM"}, log);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.LibPath, a + "/sub/");
    EXPECT_TRUE(r.FoundFile == upper || r.FoundFile == exact) << r.FoundFile;
}

TEST_F(LookupFolder, SymbolicLinksToFoldersAreNotFollowed)
{
    const std::string lib = Dir("Lib");
    const std::string elsewhere = Dir("Elsewhere");
    Touch("Elsewhere/p.KR_PRT");
    fs::create_directory_symlink(elsewhere, root_ / "Lib" / "link");
    // A loop back to the search folder itself must not make the search run forever.
    fs::create_directory_symlink(lib, root_ / "Lib" / "loop");
    std::string dir, file;
    sys::TStringList log;
    EXPECT_FALSE(FileExistsRecursive("p.KR_PRT", lib, true, dir, file, log));
    EXPECT_EQ(log.IndexOf("Found directory : link"), -1);
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(LookupFolder, MissingSearchFolderIsLoggedAndTheNextOneIsTried)
{
    const std::string missing = (root_ / "none").string();
    const std::string b = Dir("B");
    Touch("B/p.KR_PRT");
    sys::TStringList log;
    const TPartLookupResult r =
        CheckIfPartExistsExt("p", TLookupOptions{{missing, b}, true, true, ".KR_PRT", ".KR_ASM"}, log);
    EXPECT_TRUE(r.Found);
    ASSERT_GE(log.Count(), 2);
    EXPECT_EQ(log[1].rfind("Error in File Exists check for : " + missing + "/, Error Code : ", 0), 0u) << log[1];

    std::string dir, file;
    log.Clear();
    EXPECT_FALSE(FileExistsRecursive("p.KR_PRT", missing, false, dir, file, log));
    EXPECT_EQ(log.Count(), 1);  // without sub-folders only the look itself
}

TEST_F(LookupFolder, PartWithItsOwnFolder)
{
    const std::string lib = Dir("Lib");
    sys::TStringList log;
    // Without the cross-reference check the part is taken as named, without looking.
    TPartLookupResult r =
        CheckIfPartExistsExt(lib + "/soic8", TLookupOptions{{}, false, false, ".KR_PRT", ".KR_ASM"}, log);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Ext, ".KR_PRT");
    EXPECT_EQ(r.LibPath, lib + "/");
    EXPECT_EQ(r.FoundFile, lib + "/soic8.KR_PRT");
    // With it, the part extension and then the assembly extension are tried on disk.
    r = CheckIfPartExistsExt(lib + "/soic8", TLookupOptions{{}, false, true, ".KR_PRT", ".KR_ASM"}, log);
    EXPECT_FALSE(r.Found);
    EXPECT_EQ(r.LibPath, lib + "/");
    const std::string asmFile = Touch("Lib/soic8.KR_ASM");
    r = CheckIfPartExistsExt(lib + "/soic8", TLookupOptions{{}, false, true, ".KR_PRT", ".KR_ASM"}, log);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Ext, ".KR_ASM");
    EXPECT_EQ(r.FoundFile, asmFile);
    EXPECT_TRUE(log.Empty());
}

namespace {

// The folders a library search asks for, each as often as it asks; it reads
// only below `root` (anything else counts as absent, so no test reads the
// disk outside its own folder).
class TRecordingSource : public TLibraryFolderSource {
public:
    explicit TRecordingSource(std::string root) : root_(std::move(root)) {}
    bool ListFolder(const std::string& Folder, std::vector<sys::TFolderEntry>& Entries, int& Error) override
    {
        ++Listed[Folder];
        if (Inside(Folder)) return TLibraryFolderSource::ListFolder(Folder, Entries, Error);
        Error = ENOENT;
        return false;
    }
    bool FileExists(const std::string& Path) override
    {
        Asked.push_back(Path);
        return Inside(Path) && TLibraryFolderSource::FileExists(Path);
    }
    std::map<std::string, int> Listed;
    std::vector<std::string> Asked;

private:
    bool Inside(const std::string& path) const { return path.rfind(root_ + "/", 0) == 0; }
    std::string root_;
};

// Installs a recording source for a test's scope.
struct TRecording {
    explicit TRecording(const std::string& root) : Source(std::make_shared<TRecordingSource>(root))
    {
        InstallLibraryFolderSource(Source);
    }
    ~TRecording() { InstallLibraryFolderSource(nullptr); }
    std::shared_ptr<TRecordingSource> Source;
};

}  // namespace

// An empty entry names no folder and is skipped, wherever it stands; a folder
// is searched only where it is named, "/" as well; an entry holding a NUL
// (which would name the folder before it) is not used and is told.
TEST_F(LookupFolder, OnlyTheFoldersNamedAreSearched)
{
    const std::string lib = Dir("Lib");
    const std::string part = Touch("Lib/sub/p.KR_PRT");
    const std::string withNul = lib + std::string(1, '\0') + "/elsewhere";
    struct TCase {
        const char* What;
        std::vector<std::string> Folders;
        bool Found;
        std::vector<std::string> Listed;  // the folders asked for, in order of their first ask
    };
    const TCase cases[] = {
        {"only empty entries", {"", "", "", ""}, false, {}},
        {"an empty entry before the folder", {"", lib}, true, {lib + "/", lib + "/sub/"}},
        {"an empty entry after the folder", {lib, ""}, true, {lib + "/", lib + "/sub/"}},
        {"the root named by the user", {"/"}, false, {"/"}},
        {"an entry holding a NUL", {withNul}, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRecording recording(root_.string());
        sys::TStringList log;
        TLibrarySearch search(c.Folders, true);
        const TPartLookupResult r =
            CheckIfPartExistsExt("p", TLookupOptions{c.Folders, true, true, ".KR_PRT", ""}, search, log);
        EXPECT_EQ(r.Found, c.Found) << log.Text();
        if (c.Found) {
            EXPECT_EQ(r.FoundFile, part);
        }
        std::vector<std::string> listed;
        for (const auto& [folder, count] : recording.Source->Listed) listed.push_back(folder);
        EXPECT_EQ(listed, c.Listed) << log.Text();
        for (const std::string& asked : recording.Source->Asked) EXPECT_EQ(asked.rfind(lib + "/", 0), 0u) << asked;
        EXPECT_EQ(search.Refused(),
                  c.Folders.front() == withNul ? std::vector<std::string>{withNul} : std::vector<std::string>{});
    }
    // The one-folder look of the dialog skips an empty folder too.
    TRecording recording(root_.string());
    std::string dir, file;
    sys::TStringList log;
    EXPECT_FALSE(FileExistsRecursive("p.KR_PRT", "", true, dir, file, log));
    EXPECT_TRUE(recording.Source->Listed.empty());
    EXPECT_TRUE(recording.Source->Asked.empty());
    // A refused folder is told once in the error log, its path quoted.
    TIdfLog errors;
    TLibrarySearch search({withNul, withNul}, false);
    TellRefusedSearchFolders(search, errors);
    TellRefusedSearchFolders(search, errors);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors[0], "Part Library Path not used, it holds a NUL : " + withNul);
}

// A search of many folders logs the first lines of each lookup's walk and
// counts the rest; the file found is always named.
TEST_F(LookupFolder, ALongWalkIsLoggedAsItsFirstLinesAndACount)
{
    std::vector<std::string> folders;
    for (int i = 0; i < 150; ++i) folders.push_back((root_ / ("missing" + std::to_string(i))).string());
    sys::TStringList log;
    const TPartLookupResult miss =
        CheckIfPartExistsExt("p", TLookupOptions{folders, false, true, ".KR_PRT", ".KR_ASM"}, log);
    EXPECT_FALSE(miss.Found);
    ASSERT_EQ(log.Count(), 202) << log.Text();  // for each extension 100 lines and the count of the other 50
    EXPECT_EQ(log[99], "Checking for : p.KR_PRT in : " + folders[99] + "/");
    EXPECT_EQ(log[100], "... and 50 more");
    EXPECT_EQ(log[101], "Checking for : p.KR_ASM in : " + folders[0] + "/");
    EXPECT_EQ(log[201], "... and 50 more");

    const std::string part = Touch("last/p.KR_ASM");
    folders.push_back(Dir("last"));
    log.Clear();
    const TPartLookupResult hit =
        CheckIfPartExistsExt("p", TLookupOptions{folders, true, true, ".KR_PRT", ".KR_ASM"}, log);
    ASSERT_TRUE(hit.Found);
    EXPECT_EQ(hit.FoundFile, part);
    // With sub-folders each missing folder is a look and its error; the part
    // extension misses (301 lines), the assembly extension is found at line 301.
    ASSERT_EQ(log.Count(), 101 + 102) << log.Text();
    EXPECT_EQ(log[100], "... and 201 more");
    EXPECT_EQ(log[201], "... and 201 more");
    EXPECT_EQ(log[202], "Found : " + part);
}

// The lookups of one pass list each folder once, however many names they
// look for, and each finds and logs what a fresh search of its name does.
TEST_F(LookupFolder, OnePassListsEachFolderOnce)
{
    const std::string a = Dir("A"), b = Dir("B");
    const std::string inB = Touch("B/x/q.KR_PRT");
    const std::string upper = Touch("A/deep/er/S.kr_prt");
    const std::string exact = Touch("A/deep/p.KR_PRT");
    Touch("A/deep/er/p.KR_PRT");
    const std::vector<std::string> folders = {(root_ / "none").string(), a, b, a};
    struct TCase {
        std::string Name, File;
    };
    const TCase cases[] = {{"q.KR_PRT", inB},   {"p.KR_PRT", exact}, {"P.KR_PRT", exact},
                           {"s.KR_PRT", upper}, {"r.KR_PRT", ""},    {"q.KR_PRT", inB}};
    std::vector<std::string> freshLogs;
    for (const TCase& c : cases) {
        std::string dir, file;
        sys::TStringList log;
        TLibrarySearch(folders, true).Find(c.Name, dir, file, log);
        freshLogs.push_back(log.Text());
    }
    TRecording recording(root_.string());
    TLibrarySearch search(folders, true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        std::string dir, file;
        sys::TStringList log;
        EXPECT_EQ(search.Find(cases[i].Name, dir, file, log), !cases[i].File.empty());
        EXPECT_EQ(file, cases[i].File);
        EXPECT_EQ(log.Text(), freshLogs[i]);
    }
    EXPECT_EQ(recording.Source->Listed.size(), 6u);  // none, A, A/deep, A/deep/er, B, B/x
    for (const auto& [folder, count] : recording.Source->Listed) EXPECT_EQ(count, 1) << folder;
}

// The shared search of a pass against the platform's own tree search of each
// folder in turn (what every lookup did before the search was shared): for
// every name, the same folder, file and trail of lines, over missing folders,
// a file given as a folder, a folder given twice, case differences and names
// found in no folder, with and without sub-folders.
TEST_F(LookupFolder, TheSharedSearchFindsAndLogsAsATreeSearchOfEachFolder)
{
    struct TTrail : sys::TTreeSearchVisitor {
        sys::TStringList& Log;
        const std::string& Name;
        std::string File;
        TTrail(sys::TStringList& log, const std::string& name) : Log(log), Name(name) {}
        void FolderChecked(const std::string& folder) override
        {
            Log.Add("Checking for : " + Name + " in : " + folder);
        }
        void FileFound(const std::string& file) override { File = file; }
        void ListingFailed(const std::string& folder) override
        {
            std::error_code ec;
            fs::directory_iterator probe(fs::path(folder), ec);
            Log.Add("Error in File Exists check for : " + folder + ", Error Code : " + sys::IntToStr(ec.value()));
        }
        void FolderEntered(const std::string&, const sys::TFolderEntry& e) override
        {
            Log.Add("Found directory : " + e.Name);
        }
    };
    Touch("A/deep/er/S.kr_prt");
    Touch("A/deep/p.KR_PRT");
    Touch("A/deep/er/p.KR_PRT");
    Touch("A/P.kr_prt");
    Touch("B/x/q.KR_PRT");
    Touch("B/y/z/q.KR_PRT");
    Touch("B/c.KR_PRT");
    Touch("B/C.kr_prt");
    const std::string file = Touch("plain.txt");
    const std::vector<std::string> folders = {(root_ / "none").string(), Dir("A"), file, Dir("B"), Dir("A")};
    const std::vector<std::string> names = {"q.KR_PRT", "p.KR_PRT",  "P.KR_PRT", "s.KR_PRT", "r.KR_PRT", "x",
                                            "q.KR_PRT", "plain.txt", "c.KR_PRT", "C.kr_prt", "C.KR_PRT"};
    for (const bool subDirs : {true, false}) {
        TLibrarySearch search(folders, subDirs);
        for (const std::string& name : names) {
            SCOPED_TRACE(name + (subDirs ? " with sub-folders" : ""));
            sys::TStringList expectedLog;
            std::string expectedDir, expectedFile;
            for (const std::string& folder : folders) {
                TTrail trail(expectedLog, name);
                expectedDir = sys::FindFileInTree(folder, name, subDirs, &trail);
                expectedFile = trail.File;
                if (!expectedDir.empty()) break;
            }
            if (!expectedFile.empty()) expectedLog.Add("Found : " + expectedFile);
            std::string dir, found;
            sys::TStringList log;
            EXPECT_EQ(search.Find(name, dir, found, log), !expectedFile.empty());
            EXPECT_EQ(found, expectedFile);
            if (!expectedFile.empty()) EXPECT_EQ(dir, expectedDir);
            EXPECT_EQ(log.Text(), expectedLog.Text());
        }
    }
}
