// File, folder and program utilities: extensions, folder-list and recursive
// searches with their logs, the temporary folder, the folder browser and the
// clipboard boxes.

#include "WinUtils.h"

#include "Paths.h"
#include "ServicesTesting.h"
#include "SettingsTesting.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace WinUtils;
using settings_testing::TEnvScope;
using settings_testing::TTestFolder;
namespace fs = std::filesystem;

namespace {

// Runs a test inside a folder of its own as the process's current folder.
class InFolder : public ::testing::Test {
protected:
    // The current folder is switched in the body, after both members exist; the destructor body
    // restores it before the test folder member is destroyed.
    InFolder() : folder_("winutils"), previous_(fs::current_path()) { fs::current_path(folder_.Root()); }
    ~InFolder() override { fs::current_path(previous_); }
    TTestFolder folder_;
    fs::path previous_;
};

// Builds a TStringList from the given strings, in order.
sys::TStringList Lines(std::initializer_list<std::string> lines)
{
    sys::TStringList l;
    for (const auto& s : lines) l.Add(s);
    return l;
}

// Scripted dialogs for one test; checked and removed at its end.
using Dialogs = services_testing::TScriptedServicesTest;

}  // namespace

TEST(WinUtilsNames, RemoveExtTakesOnlyTheTrailingExtensionOfTheName)
{
    // Only the last extension of the name itself goes; dots in folder names are kept with either
    // slash style, and a name without an extension is returned as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"board.emn", "board"},
        {"Board.EMN.emn", "Board.EMN"},
        {"/parts.prt/r1.prt", "/parts.prt/r1"},
        {"C:\\parts.prt\\r1.prt", "C:\\parts.prt\\r1"},
        {"/parts.prt/r1", "/parts.prt/r1"},
        {"noext", "noext"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(RemoveExt(in), out) << in;
}

TEST(WinUtilsProgram, PathFolderVersionAndDateOfTheRunningProgram)
{
    // The canonical path of the running test program, read through the Linux process link.
    const std::string exe = fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(ModuleFileName(), exe);
    EXPECT_EQ(GetDLLPath(false), exe);
    EXPECT_EQ(GetDLLPath(true), exe.substr(0, exe.rfind('/') + 1));  // the folder, despite the name
    EXPECT_EQ(FileVersionString(), sys::ProgramVersion());
    EXPECT_EQ(GetFileDateFromHandle(), sys::FileDate(exe));
    EXPECT_GT(GetFileDateFromHandle(), 0.0);
}

TEST_F(InFolder, FileExistsInDirListTriesTheCurrentFolderThenTheListInOrder)
{
    const std::string a = folder_.Dir("A"), b = folder_.Dir("B"), c = folder_.Dir("C");
    // The current folder as the search reports it, with a trailing slash.
    const std::string cwd = fs::current_path().string() + "/";
    folder_.Touch("here.prt");
    folder_.Touch("A/first.prt");
    folder_.Touch("B/first.prt");
    folder_.Touch("B/second.prt");
    folder_.Touch("A/here.prt");
    folder_.Touch("C/Mixed.PRT");
    struct Case {
        std::string name;
        sys::TStringList dirs;
        bool found;
        std::string folder;
    };
    const Case cases[] = {
        {"here", {}, true, cwd},                      // an empty list still finds the current folder's file
        {"here", Lines({a}), true, cwd},              // the current folder before the list
        {"first", Lines({a, "", b}), true, a + "/"},  // empty lines are skipped
        {"second", Lines({a, "", b}), true, b + "/"},
        {"second", Lines({a + ";" + b}), true, b + "/"},  // a line holding ";" names two folders
        {"second", Lines({a + "/"}), false, "unchanged"},
        {"mixed", Lines({c}), true, c + "/"},  // a match that differs in case only
        {"B/second", {}, true, "B/"},          // a name with a folder is tested there
    };
    // folder is reset before each case so a search that does not write it is seen as "unchanged";
    // every folder that is written ends with a slash.
    for (const auto& t : cases) {
        std::string folder = "unchanged";
        EXPECT_EQ(FileExistsInDirList(t.name, ".prt", t.dirs, folder), t.found) << t.name;
        EXPECT_EQ(folder, t.folder) << t.name;
    }
}

TEST_F(InFolder, RecursiveSearchLogsEachStepAndNeverFollowsLinksToFolders)
{
    const std::string base = folder_.Dir("lib");
    folder_.Touch("lib/a.txt");
    folder_.Touch("lib/sub/target.prt");
    folder_.Touch("elsewhere/only.prt");
    // The first link leads back to lib and so forms a loop; the second leads to a folder reached
    // only through it.
    fs::create_directory_symlink(base, base + "/sub/loop");  // a loop back to the top
    fs::create_directory_symlink(folder_.Path("elsewhere"), base + "/zlink");

    sys::TStringList log;
    std::string dir = "unset";
    ASSERT_TRUE(FileExistsRecursive("target.prt", base, true, dir, log));
    EXPECT_EQ(dir, base + "/sub/");
    // In each folder the log first names the path checked, then each entry in name order; entries
    // other than . and .. get a Folder Test line, folders found are entered at once, and the
    // search stops at the first file found, before zlink.
    const std::vector<std::string> expected = {
        "Checking for : " + base + "/target.prt",
        "Testing : .",
        "Testing : ..",
        "Testing : a.txt",
        "Folder Test : 32 | 32",
        "Testing : sub",
        "Folder Test : 16 | 16",
        "Found folder : " + base + "/sub",
        "Checking for : " + base + "/sub/target.prt",
        "Found File: " + base + "/sub/target.prt",
    };
    EXPECT_EQ(log.Lines(), expected);

    log.Clear();
    dir = "unset";
    // only.prt can be reached only through zlink, which is not entered, and the loop link is not
    // entered either, so the search ends and dir is not written.
    EXPECT_FALSE(FileExistsRecursive("only.prt", base, true, dir, log));  // ends despite the loop
    EXPECT_EQ(dir, "unset");
    // The link is tested like any entry, but no Found folder line follows for it.
    EXPECT_NE(log.IndexOf("Folder Test : 1040 | 1040"), -1);
    EXPECT_EQ(log.IndexOf("Found folder : " + base + "/sub/loop"), -1);

    log.Clear();
    EXPECT_FALSE(FileExistsRecursive("target.prt", base, false, dir, log));
    // Without recursion only the path in the top folder is checked, which is one log line.
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(InFolder, PartLibrarySearchTriesEachFolderAndReportsAFailure)
{
    const std::string a = folder_.Dir("A"), b = folder_.Dir("B");
    folder_.Touch("B/deep/part.prt");
    sys::TStringList log;
    std::string lib;
    // With recursion the part is found in a folder below the second listed folder, after the empty
    // line is passed over.
    EXPECT_TRUE(InPartLibSearchPath("part.prt", lib, Lines({a, "", b}), true, log));
    EXPECT_EQ(lib, b + "/deep/");
    EXPECT_EQ(log.IndexOf("Checking for : /part.prt"), -1);  // an empty line is not the root folder
    log.Clear();
    lib = "kept";
    // Without recursion nothing is found; lib keeps its value and the log ends with the failure
    // line.
    EXPECT_FALSE(InPartLibSearchPath("part.prt", lib, Lines({a, b}), false, log));
    EXPECT_EQ(lib, "kept");
    EXPECT_EQ(log.Lines().back(), "Failed to find : part.prt");
}

TEST_F(InFolder, CheckIfPartExistsWithAndWithoutAFolderAndBothExtensions)
{
    const std::string lib = folder_.Dir("lib");
    folder_.Touch("lib/sub/asm1.KR_ASM");
    folder_.Touch("lib/prt1.KR_PRT");
    const sys::TStringList dirs = Lines({lib});
    std::string libPath = "x", ext = "none";

    // asm1 exists only with the second extension, so with no second extension given it is not
    // found, libPath is cleared and ext is not written.
    EXPECT_FALSE(CheckIfPartExists("asm1", ".KR_PRT", "", dirs, false, true, libPath, ext));
    EXPECT_EQ(libPath, "");
    EXPECT_EQ(ext, "none");  // no second extension was tried
    // The second extension is tried in turn, found in the subfolder, and written to ext.
    EXPECT_TRUE(CheckIfPartExists("asm1", ".KR_PRT", ".KR_ASM", dirs, false, true, libPath, ext));
    EXPECT_EQ(libPath, lib + "/sub/");
    EXPECT_EQ(ext, ".KR_ASM");
    // prt1 lies directly in the listed folder, so it is found without recursion under the first
    // extension.
    EXPECT_TRUE(CheckIfPartExists("prt1", ".KR_PRT", ".KR_ASM", dirs, false, false, libPath, ext));
    EXPECT_EQ(ext, ".KR_PRT");
    EXPECT_FALSE(CheckIfPartExists("asm1", ".KR_PRT", ".KR_ASM", dirs, false, false, libPath, ext));  // no recursion

    // A part name with a folder: taken without looking unless the cross-reference named it.
    ext = "none";
    // With the fifth argument false the folder in the name is taken as it stands: libPath is that
    // folder and ext the first extension, though nothing exists there.
    EXPECT_TRUE(CheckIfPartExists("/no/such/folder/p", ".KR_PRT", "", dirs, false, true, libPath, ext));
    EXPECT_EQ(libPath, "/no/such/folder/");
    EXPECT_EQ(ext, ".KR_PRT");
    // With it true the folder is checked and the part is not found, though libPath still holds the
    // name's folder.
    EXPECT_FALSE(CheckIfPartExists("/no/such/folder/p", ".KR_PRT", "", dirs, true, true, libPath, ext));
    EXPECT_EQ(libPath, "/no/such/folder/");
    // A real folder in the name is checked under both extensions and found with the second.
    EXPECT_TRUE(CheckIfPartExists(lib + "/sub/asm1", ".KR_PRT", ".KR_ASM", dirs, true, true, libPath, ext));
    EXPECT_EQ(ext, ".KR_ASM");
}

TEST(WinUtilsTemp, TheTempVariableWithADelimiterElseNeverTheRoot)
{
    TTestFolder folder("winutils");
    {
        TEnvScope temp("Temp", "/data/tmp");
        // The Temp variable is used as given, with a slash added.
        EXPECT_EQ(GetWindowsTempFolder(), "/data/tmp/");
    }
    TEnvScope temp("Temp", std::nullopt);
    TEnvScope cache("XDG_CACHE_HOME", folder.Path("cache"));
    // With Temp unset the folder is a fixed path under XDG_CACHE_HOME.
    EXPECT_EQ(GetWindowsTempFolder(), folder.Path("cache") + "/Brennic/Temp/");
}

TEST_F(Dialogs, FolderBrowserGivesAFolderAtOrBelowItsRoot)
{
    // The scripted answers are handed out in order, one to each call below.
    services->ExpectFolder("/start/sub");
    services->ExpectFolder("/start");
    services->ExpectFolder("");
    services->ExpectFolder("/starting/elsewhere");  // outside the root: refused
    services->ExpectFolder("/other");
    // A folder below the root is accepted, and so is the root itself even when given without its
    // trailing slash.
    EXPECT_EQ(SelectFolderAlt("Pick a folder", "/start/"), "/start/sub");
    EXPECT_EQ(SelectFolderAlt("Pick a folder", "/start"), "/start");
    EXPECT_EQ(SelectFolderAlt("Pick a folder", "/start"), "");
    // A folder whose text starts like the root but lies outside it gives "", as do an empty answer
    // and an unrelated folder.
    EXPECT_EQ(SelectFolderAlt("Pick a folder", "/start"), "");
    EXPECT_EQ(SelectFolderAlt("Pick a folder", "/start"), "");
    ASSERT_EQ(services->Seen().size(), 5u);
    // The first box got the title and the root exactly as passed, trailing slash included.
    EXPECT_EQ(services->Seen()[0].Title, "Pick a folder");
    EXPECT_EQ(services->Seen()[0].Text, "/start/");
}

TEST(WinUtilsFolderBrowser, EveryErrorIsSwallowed)
{
    struct TFailingBrowser : sys::IFolderBrowserService {
        std::string BrowseForFolder(const std::string&, const std::string&) override
        {
            throw std::runtime_error("no display");
        }
    };
    sys::TServices services = sys::Services();
    // The folder browser is replaced with one that always throws, to show that SelectFolderAlt
    // returns "" instead of passing the error on.
    services.FolderBrowser = std::make_shared<TFailingBrowser>();
    sys::InstallServices(services);
    EXPECT_EQ(SelectFolderAlt("Pick", "/start"), "");
    // Puts the normal services back so later tests do not get the failing browser; an EXPECT
    // failure does not stop the test before this line.
    sys::ResetServices();
}

TEST_F(Dialogs, ClipboardBoxesPassTheirTextsVerbatim)
{
    const sys::TStringList list = Lines({"line 1", "line 2"});
    // Each line is followed by CR LF, the last one included.
    ListToClipBoard(list);
    EXPECT_EQ(services->ClipboardText, "line 1\r\nline 2\r\n");

    services->ClipboardText = "before";
    services->ExpectMessage("Copy to Clipboard?", sys::mrNo);
    // Answering No leaves the clipboard as it was.
    DisplayStringListInMessageBoxWithClipboardOption(list);
    EXPECT_EQ(services->ClipboardText, "before");
    services->ExpectMessage("Copy to Clipboard?", sys::mrYes);
    DisplayStringListInMessageBoxWithClipboardOption(list);
    EXPECT_EQ(services->ClipboardText, "line 1\r\nline 2\r\n");
    ASSERT_EQ(services->Seen().size(), 2u);
    EXPECT_EQ(services->Seen()[1].Text, "line 1\r\nline 2\r\n\n\rCopy to Clipboard?");  // LF then CR
    // The question box is an information box with Yes and No buttons.
    EXPECT_EQ(services->Seen()[1].Type, "Information");
    EXPECT_EQ(services->Seen()[1].Buttons, "YesNo");
}

TEST_F(Dialogs, MessageAndCopyShowsNoDataForAnEmptyListElseAsksThenShowsTheList)
{
    services->ClipboardText = "before";
    services->ExpectMessage("No data to display", sys::mrOk);
    // An empty list shows only the no-data box and leaves the clipboard alone.
    DisplayMessageAndCopyStringListToClipboard("PlaceData", sys::TStringList());
    EXPECT_EQ(services->ClipboardText, "before");
    EXPECT_EQ(services->Seen().back().Text, "No data to display");

    const sys::TStringList list = Lines({"R1 0805"});
    services->ExpectMessage("Copy data to Clipboard?", sys::mrNo);
    DisplayMessageAndCopyStringListToClipboard("PlaceData", list);
    EXPECT_EQ(services->ClipboardText, "before");
    // The question shows the title passed in, not the list.
    EXPECT_EQ(services->Seen().back().Text, "PlaceData\n\rCopy data to Clipboard?");

    services->ExpectMessage("Copy data to Clipboard?", sys::mrYes);
    services->ExpectMessage("R1 0805", sys::mrOk);
    // On Yes the list is copied and then shown in a further box, making four boxes in all for this
    // test.
    DisplayMessageAndCopyStringListToClipboard("PlaceData", list);
    EXPECT_EQ(services->ClipboardText, "R1 0805\r\n");
    EXPECT_EQ(services->Seen().back().Text, "R1 0805\r\n");
    EXPECT_EQ(services->Seen().size(), 4u);
}
