// Whole runs with "Use Library Parts" on, over a settings file, a
// cross-reference file and search folders made by the test: what a damaged
// or odd entry does to the assembly folder and to the settings file, and
// which folders the library lookups ask for (only those below the test's
// folder are read, so no run reads the disk outside it).

#include "GetRegInfoExt.h"
#include "IdfImportLists.h"
#include "Registry.h"
#include "ScriptedRunTesting.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Records every folder and file the library lookups ask for; reads only below `root`.
class TFencedSource : public IdfImportLists::TLibraryFolderSource {
public:
    explicit TFencedSource(std::string root) : root_(std::move(root) + "/") {}
    bool ListFolder(const std::string& Folder, std::vector<sys::TFolderEntry>& Entries, int& Error) override
    {
        Asked.insert(Folder);
        if (Folder.rfind(root_, 0) == 0) return TLibraryFolderSource::ListFolder(Folder, Entries, Error);
        Error = ENOENT;
        return false;
    }
    bool FileExists(const std::string& Path) override
    {
        Asked.insert(Path);
        return Path.rfind(root_, 0) == 0 && TLibraryFolderSource::FileExists(Path);
    }
    std::set<std::string> Asked;

private:
    std::string root_;
};

class ScriptedSearch : public scripted_run_testing::TScriptedRunFixture {
protected:
    ScriptedSearch() : TScriptedRunFixture("search") {}
    void TearDown() override
    {
        IdfImportLists::InstallLibraryFolderSource(nullptr);
        TScriptedRunFixture::TearDown();
    }

    // Values of the dialog's settings in the file.
    void Set(const std::string& settings, const std::vector<std::pair<std::string, std::string>>& strings,
             const std::vector<std::pair<std::string, bool>>& booleans)
    {
        TGetInfoFromRegistry reg(std::make_shared<sys::TFileRegistryStore>(settings));
        reg.SetKey("Torvane\\IDF");
        for (const auto& [name, value] : strings) reg.SetStringInRegistry(name, value);
        for (const auto& [name, value] : booleans) reg.SetBooleanInRegistry(name, value);
    }
};

// A board of BIG (6 x 4 x 3 mm) and SMALL (2 x 1 x 1 mm). Each row runs the
// good form of its settings into a folder (twice), then the row's damaged or odd
// form into the same folder: the folder's files come out byte for byte as
// the good run left them (each package placed with its own part), the
// settings file as the row made it, the row's error line is there, and the
// lookups asked only for folders below the test's folder.
TEST_F(ScriptedSearch, AnEntryThatNamesNoFolderOrAnotherFileChangesNothing)
{
    const std::string board =
        folder->Touch("boards/demo.emn", idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 "
                                                             "0\n0 0 40 0\n0 0 0 0\n.END_BOARD_OUTLINE\n"
                                                             ".PLACEMENT\nBIG PN1 U1\n10 10 0 0 TOP PLACED\n"
                                                             "SMALL PN2 U2\n30 20 0 0 TOP PLACED\n.END_PLACEMENT\n"));
    folder->Touch("boards/demo.emp",
                  idf_testing::Library(".ELECTRICAL\nBIG PN1 MM 3\n0 0 0 0\n0 6 0 0\n0 6 4 0\n0 0 0 0\n"
                                       ".END_ELECTRICAL\n.ELECTRICAL\nSMALL PN2 MM 1\n0 0 0 0\n0 2 0 0\n0 2 1 0\n"
                                       "0 0 0 0\n.END_ELECTRICAL\n"));
    const std::string lib = folder->Dir("lib");
    const std::string xref = folder->Touch("parts.xrf", "");
    const std::string nulPath = lib + "/nolib/SMALL.KR_PRT" + std::string(1, '\0') + ".x";
    struct TCase {
        const char* What;
        std::string Good, Damaged;  // the search folders as comma text
        bool SubDirs;
        std::string XrefText;   // the damaged run's cross-reference file (the good one's is empty)
        std::string ErrorLine;  // "" none
    };
    const TCase cases[] = {
        {"a cross-reference part path holding a NUL", lib, lib, true, "BIG=" + nulPath + "\r\n",
         "Part Cross Reference entry of package BIG not used, it holds a NUL : " + nulPath},
        {"only empty search-folder entries", lib, ",,,", true, "", ""},
        {"empty entries around the library folder", lib, "," + lib + ",", true, "", ""},
        {"only empty entries, sub-folders not searched", lib, ",,,", false, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto options = Options(board);
        options.AssemblyFolder = folder->Dir(std::string("assy-") + c.What);
        options.SettingsFile = folder->Path(std::string(c.What) + ".reg");
        Set(options.SettingsFile, {{"ImportLibSearchPath", c.Good}, {"PackageXrefFile", xref}},
            {{"UseLibParts", true}, {"UsePartXref", true}, {"SearchSubDirectories", c.SubDirs}});
        sys::WriteFileAtomic(xref, "");
        // Twice: a first run into a folder stores one setting more at its second.
        for (int i = 0; i < 2; ++i) {
            TorvaneX::TorvaneServer().Reset();
            const auto good = RunScriptedImport(options);
            ASSERT_TRUE(good.ImportRanToEnd) << good.ErrorLog.Text();
        }
        const auto before = scripted_run_testing::FolderFiles(options.AssemblyFolder);
        ASSERT_EQ(before.size(), 4u);  // the assembly, the board part and the auto parts BIG and SMALL
        Set(options.SettingsFile, {{"ImportLibSearchPath", c.Damaged}}, {});
        sys::WriteFileAtomic(xref, c.XrefText);
        const std::string settings = sys::ReadFileBytes(options.SettingsFile);

        auto fence = std::make_shared<TFencedSource>(folder->Root());
        IdfImportLists::InstallLibraryFolderSource(fence);
        TorvaneX::TorvaneServer().Reset();
        const auto run = RunScriptedImport(options);
        IdfImportLists::InstallLibraryFolderSource(nullptr);
        EXPECT_TRUE(run.ImportRanToEnd) << run.ErrorLog.Text();
        EXPECT_TRUE(scripted_run_testing::FolderFiles(options.AssemblyFolder) == before) << "a file changed";
        EXPECT_EQ(sys::ReadFileBytes(options.SettingsFile), settings);
        for (const auto& p : run.Placements)
            EXPECT_EQ(sys::ExtractFileName(p.ActualPart), p.PackageName + ".KR_PRT") << p.Des;
        if (!c.ErrorLine.empty()) {
            EXPECT_GE(run.ErrorLog.IndexOf(c.ErrorLine), 0) << run.ErrorLog.Text();
        }
        for (const std::string& asked : fence->Asked) EXPECT_EQ(asked.rfind(lib + "/", 0), 0u) << asked;
    }
}

}  // namespace
