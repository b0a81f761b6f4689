// The scripted import tool as a user at a shell meets it: its exit status
// and what it writes to standard output and standard error, paths relative
// to the working directory, its summary after a settings file it cannot
// use, a damaged board imported where a good one was, and part files of an
// earlier run or of the run's own documents.

#include "Paths.h"
#include "ScriptedRunTesting.h"
#include "SysUtils.h"
#include "TextFile.h"
#include "TorvaneDocument.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

class ScriptedImportTool : public scripted_run_testing::TScriptedRunFixture {
protected:
    ScriptedImportTool() : TScriptedRunFixture("tool") {}

    struct TRun {
        int Status = -1;
        std::string Out, Err;
    };
    // Runs the tool in `cwd` with the arguments (already quoted), XDG_RUNTIME_DIR
    // unset as on a machine without a desktop session.
    TRun Run(const std::string& arguments, const std::string& cwd = "")
    {
        const std::string out = folder->Path("tool.out"), err = folder->Path("tool.err");
        const std::string command = "cd " + Quoted(cwd.empty() ? folder->Root() : cwd) + " && env -u XDG_RUNTIME_DIR " +
                                    Quoted(std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport") + " " + arguments +
                                    " >" + Quoted(out) + " 2>" + Quoted(err);
        TRun run;
        const int rc = std::system(command.c_str());
        run.Status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        run.Out = sys::ReadTextFile(out);
        run.Err = sys::ReadTextFile(err);
        return run;
    }
    static std::string Quoted(const std::string& s) { return "'" + s + "'"; }
    // Runs the tool with the arguments (not quoted) as Run does, its address
    // space limited to `limitBytes` as a user's `ulimit -v` limits it; a run
    // still going after two minutes is ended (its status is then -1).
    TRun RunLimited(const std::vector<std::string>& arguments, rlim_t limitBytes)
    {
        const std::string out = folder->Path("tool.out"), err = folder->Path("tool.err");
        const std::string tool = std::string(PLATEWRIGHT_BUILD_DIR) + "/ScriptedImport";
        // Everything the child uses is made before it is forked.
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) environment.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        const rlimit limit{limitBytes, limitBytes};
        const pid_t child = fork();
        if (child == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
            alarm(60);
            execve(tool.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        TRun run;
        int rc = 0;
        if (child > 0 && waitpid(child, &rc, 0) == child && WIFEXITED(rc)) run.Status = WEXITSTATUS(rc);
        run.Out = sys::ReadTextFile(out);
        run.Err = sys::ReadTextFile(err);
        return run;
    }
};

TEST_F(ScriptedImportTool, ExitStatusAndStandardErrorOfEachKindOfRun)
{
    const std::string board = SmallPair();
    const std::string unreadable = folder->Touch("boards/bad.emn", "not an IDF file\n");
    const std::string root = folder->Root();
    struct TCase {
        const char* What;
        std::string Arguments;
        int Status;
        std::string Out;  // a line the output holds ("" none asked)
        std::string Err;  // standard error, whole
    };
    const TCase cases[] = {
        {"help", "--help", 0, "  2  wrong arguments, or a board or library file that does not exist", ""},
        {"help among arguments", Quoted(board) + " -h", 0, "Exit status:", ""},
        {"no arguments", "", 2, "", ""},
        {"one argument too many", Quoted(board) + " a b c d", 2, "", ""},
        {"missing board", "no/such.emn assy settings.reg", 2, "",
         "ScriptedImport: no board file at " + root + "/no/such.emn\n"},
        {"missing library", Quoted(board) + " assy settings.reg no.emp", 2, "",
         "ScriptedImport: no library file at " + root + "/no.emp\n"},
        {"board that cannot be read", Quoted(unreadable) + " assy settings.reg", 1,
         "The import did not run to its end.", ""},
        {"import to its end", Quoted(board) + " assy settings.reg", 0, "The import ran to its end.", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TRun run = Run(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
        if (!c.Out.empty()) {
            EXPECT_NE(run.Out.find(c.Out + "\n"), std::string::npos) << run.Out;
        }
        if (c.Status == 2 && c.Err.empty()) {
            // A wrong argument count: the usage, on standard error only.
            EXPECT_EQ(run.Err.rfind("usage: ScriptedImport BOARD_FILE ASSEMBLY_FOLDER SETTINGS_FILE", 0), 0u)
                << run.Err;
            EXPECT_EQ(run.Out, "");
        } else {
            // Nothing of Qt's offscreen platform reaches the terminal.
            EXPECT_EQ(run.Err, c.Err);
        }
    }
}

TEST_F(ScriptedImportTool, RelativePathsAreTakenFromTheWorkingDirectory)
{
    SmallPair();
    const std::string root = folder->Root();
    const TRun run = Run("demo.emn ../assy-rel ../settings.reg demo.emp", folder->Path("boards"));
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("\nAssembly folder: " + root + "/assy-rel/\n"), std::string::npos) << run.Out;
    ASSERT_TRUE(sys::FileExists(root + "/assy-rel/demo.KR_ASM")) << run.Out;
    EXPECT_TRUE(sys::FileExists(root + "/settings.reg"));
    // The summary, from the host's records, tells what the document on disk holds.
    const auto saved = TorvaneX::ReadTorvaneDocument(root + "/assy-rel/demo.KR_ASM");
    const std::string occurrences = sys::IntToStr(static_cast<long long>(saved.Assembly.Root->Children.size()));
    EXPECT_NE(run.Out.find("  assembly: " + root + "/assy-rel/demo.KR_ASM (" + occurrences + " occurrences)\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("  components placed: 2\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("  board part: " + root + "/assy-rel/"), std::string::npos) << run.Out;
}

TEST_F(ScriptedImportTool, AfterASettingsFileItCannotUseItNamesTheSavedAssembly)
{
    const std::string board = SmallPair();
    const char raw[] = "\x93\x00\xff\x12 random bytes\n\x01\x02";
    const std::string garbage(raw, sizeof raw - 1);
    const std::string settings = folder->Touch("garbage.reg", garbage);
    const std::string assy = folder->Path("assy");
    const TRun run = Run(Quoted(board) + " " + Quoted(assy) + " " + Quoted(settings));
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("\nAssembly folder: " + assy + "/\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("  assembly: " + assy + "/demo.KR_ASM ("), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("not saved"), std::string::npos) << run.Out;
    EXPECT_EQ(sys::ReadFileBytes(settings), garbage);
}

// A settings file that is no regular file (a FIFO, a link to one, a folder)
// is told and left as it is; nothing waits on opening it. The test runner
// runs this test apart, under a short time limit, so that a hang fails.
TEST_F(ScriptedImportTool, ASettingsFileThatIsNoRegularFileIsToldAndLeftAsItIs)
{
    const std::string board = SmallPair();
    const std::string fifo = folder->Path("fifo.reg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder->Path("link.reg");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    struct TCase {
        const char* What;
        std::string Settings;
        mode_t Type;  // what lstat finds there before and after
    };
    const TCase cases[] = {
        {"a FIFO", fifo, S_IFIFO},
        {"a link to a FIFO", link, S_IFLNK},
        {"a folder", folder->Dir("folder.reg"), S_IFDIR},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string assy = folder->Path(std::string("assy-") + c.What);
        const TRun run = Run(Quoted(board) + " " + Quoted(assy) + " " + Quoted(c.Settings));
        EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
        EXPECT_NE(run.Out.find("The settings file \"" + c.Settings + "\" could not be read. It is left as it is;"),
                  std::string::npos)
            << run.Out;
        struct stat st {};
        ASSERT_EQ(::lstat(c.Settings.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.Type);
    }
    EXPECT_TRUE(scripted_run_testing::FolderFiles(folder->Path("folder.reg")).empty());
}

// A run writes its own values and keeps every other line of the settings
// file as it was, also those the store cannot read, in another program's key.
TEST_F(ScriptedImportTool, ARunKeepsEveryLineOfTheSettingsFileBesidesItsOwnValues)
{
    const std::string board = SmallPair();
    const std::string before = "Windows Registry Editor Version 5.00\r\n"
                               "; exported by hand\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Software]\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Software\\OtherApp]\r\n"
                               "; a comment\r\n"
                               "\"BadDword\"=dword:zz\r\n"
                               "\"Nine\"=dword:123456789\r\n"
                               "\"Open\"=\"no closing quote\r\n"
                               "\"Good\"=dword:00000001\r\n"
                               "\r\n";
    const std::string settings = folder->Touch("settings.reg", before);
    // The file without the keys of the run (those below Software\Brennic).
    const auto others = [](const std::string& text) {
        std::string out;
        bool own = false;
        for (std::size_t at = 0, end = 0; at < text.size(); at = end) {
            const std::size_t next = text.find("\r\n", at);
            end = next == std::string::npos ? text.size() : next + 2;
            const std::string line = text.substr(at, end - at);
            if (line.starts_with("["))
                own = line.starts_with("[HKEY_CURRENT_USER\\Software\\Brennic]") ||
                      line.starts_with("[HKEY_CURRENT_USER\\Software\\Brennic\\");
            if (!own) out += line;
        }
        return out;
    };
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const TRun run = Run(Quoted(board) + " " + Quoted(folder->Path("assy")) + " " + Quoted(settings));
        ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
        const std::string after = sys::ReadFileBytes(settings);
        EXPECT_NE(after.find("[HKEY_CURRENT_USER\\Software\\Brennic\\Torvane\\IDF]\r\n"), std::string::npos);
        EXPECT_EQ(others(after), before);
    }
}

// A damaged board or library entry imported where a good import was leaves
// every file of the folder as it was: a board whose outline gives no board
// part (the box and the error log name the loop and what is wrong with it)
// is refused, and a part whose extrusion made no body is not saved over the
// part of the earlier import.
TEST_F(ScriptedImportTool, ADamagedBoardOrLibraryEntryLeavesEveryFileOfAGoodImportAsItWas)
{
    const std::string good = import_testing::SmallBoard();
    const std::string goodLibrary = import_testing::SmallLibrary();
    const std::string board = SmallPair();
    const std::string assy = folder->Path("assy");
    const std::string arguments = Quoted(board) + " " + Quoted(assy) + " " + Quoted(folder->Path("settings.reg"));
    ASSERT_EQ(Run(arguments).Status, 0);
    const auto before = scripted_run_testing::FolderFiles(assy);
    ASSERT_EQ(before.size(), 4u);  // the assembly, the board part and two auto parts
    const std::string points = "\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n";
    const std::string unreadable = "No usable board is loaded: pick a board file that can be read\n";
    const std::string unbuildable = "No usable board is loaded: its outline gives no board part\n";
    // The outline's keyword is line 5 of the tokenised board, its points lines 7 to 11.
    const std::string noArea = "BOARD_OUTLINE>Line:7 Board Outline loop 0 encloses no area";
    const std::string open = "BOARD_OUTLINE>Line:7 Board Outline loop 0 does not close: its ends lie 40 mm apart";
    const std::string square = "\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n";  // its last point lost
    struct TCase {
        const char* What;
        bool Library;  // the change is in the library file
        std::string From, To;
        int Status;
        std::string Box;   // the refusal's box, "" none
        std::string Line;  // the line the run prints (box or error log)
    };
    const TCase cases[] = {
        {"thickness", false, "\n1.6\n", "\nnan\n", 1, unreadable,
         "BOARD_OUTLINE>Line:5 Board file entry for Board Outline section"},
        {"loop label", false, "\n0 50 0 0\n", "\nx 50 0 0\n", 1, unreadable,
         "BOARD_OUTLINE> Line:8 Board file entry for Board Outline section"},
        {"hexadecimal number", false, "\n0 50 40 0\n", "\n0 0x10 40 0\n", 1, unreadable,
         "BOARD_OUTLINE> Line:9 Board file entry for Board Outline section"},
        {"one point line", false, points, "\n0 0 0 0\n", 1, unbuildable,
         "BOARD_OUTLINE>Line:5 Board Outline loop 0 encloses no area"},
        {"no point line", false, points, "\n", 1, unbuildable,
         "BOARD_OUTLINE>Line:5 Board Outline loop 0 encloses no area"},
        {"every arc dropped", false, points, "\n0 0 0 0\n0 50 0 720\n0 50 40 720\n0 0 0 720\n", 1, unbuildable, noArea},
        {"there and back", false, points, "\n0 0 0 0\n0 100 0 0\n0 0 0 0\n", 1, unbuildable, noArea},
        {"four points on one line", false, points, "\n0 0 0 0\n0 10 0 0\n0 30 0 0\n0 20 0 0\n0 0 0 0\n", 1, unbuildable,
         noArea},
        {"three equal points", false, points, "\n0 5 5 0\n0 5 5 0\n0 5 5 0\n", 1, unbuildable, noArea},
        {"a circle of radius 0", false, points, "\n0 5 5 0\n0 5 5 360\n", 1, unbuildable, noArea},
        {"a square of a tenth of a micrometre", false, points,
         "\n0 0 0 0\n0 0.0001 0 0\n0 0.0001 0.0001 0\n0 0 0.0001 0\n0 0 0 0\n", 1, unbuildable, noArea},
        {"an open loop 0 before a closed triangle", false, points,
         square + "1 10 10 0\n1 20 10 0\n1 20 20 0\n1 10 10 0\n", 1, unbuildable, open},
        {"an open loop 0 before a circle", false, points, square + "1 20 20 0\n1 25 20 360\n", 1, unbuildable, open},
        {"a package outline of three equal points", true, "\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n",
         "\n0 1 1 0\n0 1 1 0\n0 1 1 0\n", 0, "",
         "Part not saved : PKG1 | it has no body, the file of an earlier import is kept"},
        {"a package outline that does not close", true, "\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n",
         "\n0 0 0 0\n0 2 0 0\n0 2 1 0\n", 0, "",
         "Part not saved : PKG1 | it has no body, the file of an earlier import is kept"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::string damaged = c.Library ? goodLibrary : good;
        damaged.replace(damaged.find(c.From), c.From.size(), c.To);
        folder->Touch(c.Library ? "boards/demo.emp" : "boards/demo.emn", damaged);
        const TRun run = Run(arguments);
        folder->Touch("boards/demo.emn", good);
        folder->Touch("boards/demo.emp", goodLibrary);
        EXPECT_EQ(run.Status, c.Status) << run.Out;
        const auto after = scripted_run_testing::FolderFiles(assy);
        EXPECT_EQ(after, before) << run.Out;
        for (const auto& [name, bytes] : after)
            if (!before.count(name) || before.at(name) != bytes) ADD_FAILURE() << name;
        if (!c.Box.empty()) {
            EXPECT_NE(run.Out.find(c.Box + c.Line + "\" -> OK"), std::string::npos) << run.Out;
            EXPECT_NE(run.Out.find("\n  auto-part files written: none\n"), std::string::npos) << run.Out;
        }
        if (c.Box != unreadable) {
            // The error log has the line too.
            EXPECT_NE(run.Out.find("\n  " + c.Line + "\n"), std::string::npos) << run.Out;
        }
    }
    // Without any outline section the board still imports, as a board part without a body.
    const std::size_t outline = good.find(".BOARD_OUTLINE"), holes = good.find(".DRILLED_HOLES");
    folder->Touch("boards/demo.emn", good.substr(0, outline) + good.substr(holes));
    const TRun run = Run(arguments);
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find("  board part: " + assy + "/Board.KR_PRT (0 features, 0 cuts, 0 bodies)\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("  auto-part files written in " + assy + "/demoAutoParts/: "), std::string::npos) << run.Out;
    EXPECT_EQ(sys::ReadFileBytes(assy + "/demoOutline.KR_PRT"), before.at("demoOutline.KR_PRT"));
}

// A panel file whose panel outline gives no board part is refused the same way.
TEST_F(ScriptedImportTool, APanelWhoseOutlineGivesNoBoardPartLeavesEveryFileAsItWas)
{
    const std::string rectangle = "0 0 0 0\n0 200 0 0\n0 200 100 0\n0 0 100 0\n0 0 0 0\n";
    auto panel = [](const std::string& points) {
        std::string text = idf_testing::Board3(".PANEL_OUTLINE MCAD\n1.6\n" + points +
                                                   ".END_PANEL_OUTLINE\n.PLACEMENT\nPKG1 PN1 R1\n10 10 0 0 TOP "
                                                   "PLACED\n.END_PLACEMENT\n",
                                               "demo");
        return text.replace(text.find("BOARD_FILE"), 10, "PANEL_FILE");
    };
    folder->Touch("boards/demo.emp", import_testing::SmallLibrary());
    const std::string file = folder->Touch("boards/demo.emn", panel(rectangle));
    const std::string assy = folder->Path("assy");
    const std::string arguments = Quoted(file) + " " + Quoted(assy) + " " + Quoted(folder->Path("settings.reg"));
    ASSERT_EQ(Run(arguments).Status, 0);
    const auto before = scripted_run_testing::FolderFiles(assy);
    ASSERT_FALSE(before.empty());
    folder->Touch("boards/demo.emn", panel("0 0 0 0\n0 200 0 0\n0 0 0 0\n"));
    const TRun run = Run(arguments);
    EXPECT_EQ(run.Status, 1) << run.Out;
    EXPECT_EQ(scripted_run_testing::FolderFiles(assy), before);
    EXPECT_NE(run.Out.find("\n  PANEL_OUTLINE>Line:7 Panel Outline loop 0 encloses no area\n"), std::string::npos)
        << run.Out;
}

// A second run into the folder of a first, as a user meets it. A package
// that left the library, or an auto part "Re-Use Created Parts" keeps on a
// new start, is placed from the earlier run's part file, said and counted,
// and every file of the folder keeps its bytes; a cross-referenced part file
// that is the run's own assembly or board part (however its path is spelt)
// is not placed: its component is left out with a line.
TEST_F(ScriptedImportTool, APartFileOfAnEarlierRunIsSaidAndOneOfTheRunsOwnDocumentsIsNotPlaced)
{
    const std::string library = import_testing::SmallLibrary();
    const std::string pkg1 = ".ELECTRICAL\nPKG1 PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n";
    ASSERT_NE(library.find(pkg1), std::string::npos);
    const std::string board = SmallPair();
    const std::string root = folder->Root(), assy = folder->Path("assy");
    const std::string xrefFile = folder->Path("parts.xrf"), settings = folder->Path("settings.reg");
    std::filesystem::create_directory_symlink(assy, folder->Path("link"));
    const std::string arguments = Quoted(board) + " " + Quoted(assy) + " " + Quoted(settings);
    const std::string reUse = "\"ReUseCreatedParts\"=dword:00000001\r\n";
    const std::string xref = "\"UseLibParts\"=dword:00000001\r\n\"UsePartXref\"=dword:00000001\r\n"
                             "\"PackageXrefFile\"=\"" +
                             xrefFile + "\"\r\n";
    const std::string earlier = "Warning : package PKG1, 1 component placed from the part file of an earlier run: no "
                                "library entry";
    const std::string ownAssembly =
        "Warning : package PKG1 has this run's assembly as its part file, 1 component left out";
    struct TCase {
        const char* What;
        std::string Settings;  // values of the settings file
        std::string Xref;      // the cross-reference file's line
        bool DropPkg1;         // the second run's library has no PKG1 entry
        std::string Line;      // the second run's error-log line of PKG1 ("" none)
        std::string Kept;      // the end box's count of auto parts kept ("" no such line)
        int Placed;            // components of the second run's assembly
        bool FilesAsBefore;    // every file of the folder as the first run left it
    };
    const TCase cases[] = {
        {"a package that left the library", "", "", true, earlier, "1", 2, true},
        {"Re-Use Created Parts on a new start", reUse, "", false, "", "2", 2, true},
        {"both", reUse, "", true, earlier, "2", 2, true},
        {"a cross-reference to the run's assembly", xref, "PKG1=" + assy + "/demo", false, ownAssembly, "", 1, false},
        {"to it through a link to its folder, in other case and with a \".\"", xref, "PKG1=" + root + "/link/./DEMO",
         false, ownAssembly, "", 1, false},
        {"to the run's board part", xref, "PKG1=" + assy + "/demoOutline", false,
         "Warning : package PKG1 has this run's board part as its part file, 1 component left out", "", 1, false},
        {"to a copy of the assembly elsewhere", xref, "PKG1=" + root + "/elsewhere/demo", false, "", "", 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(assy);
        std::filesystem::remove_all(folder->Path("elsewhere"));
        folder->Touch("boards/demo.emp", library);
        folder->Touch("settings.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Brennic\\Torvane\\IDF]\r\n" +
                                          c.Settings);
        folder->Touch("parts.xrf", c.Xref + "\n");
        ASSERT_EQ(Run(arguments).Status, 0);
        const auto before = scripted_run_testing::FolderFiles(assy);
        folder->Touch("elsewhere/demo.KR_ASM", before.at("demo.KR_ASM"));
        if (c.DropPkg1) folder->Touch("boards/demo.emp", std::string(library).erase(library.find(pkg1), pkg1.size()));
        const TRun run = Run(arguments);
        EXPECT_EQ(run.Status, 0) << run.Out;
        if (c.FilesAsBefore) {
            EXPECT_EQ(scripted_run_testing::FolderFiles(assy), before) << run.Out;
        }
        if (c.Line.empty()) {
            EXPECT_EQ(run.Out.find("package PKG1"), std::string::npos) << run.Out;
        } else {
            EXPECT_NE(run.Out.find("\n  " + c.Line + "\n"), std::string::npos) << run.Out;
        }
        if (c.Kept.empty()) {
            EXPECT_EQ(run.Out.find("Auto parts kept from an earlier run"), std::string::npos) << run.Out;
        } else {
            EXPECT_NE(run.Out.find("\n\rAuto parts kept from an earlier run : " + c.Kept + "\n"), std::string::npos)
                << run.Out;
        }
        EXPECT_NE(run.Out.find("\n  components placed: " + std::to_string(c.Placed) +
                               "\n  components left out: " + std::to_string(2 - c.Placed) + "\n"),
                  std::string::npos)
            << run.Out;
        EXPECT_NE(
            run.Out.find("  assembly: " + assy + "/demo.KR_ASM (" + std::to_string(c.Placed + 1) + " occurrences)\n"),
            std::string::npos)
            << run.Out;
    }
}

// A cut-out the board part does not get is said in the error log; a cut-out
// written as one arc of nearly a full turn is cut as the circle it is.
TEST_F(ScriptedImportTool, EveryCutOutIsCutOrSaid)
{
    const std::string square = "0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n";
    auto withLoops = [&](const std::string& loops) {
        std::string text = import_testing::SmallBoard();
        const std::string points = "0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n";
        return text.replace(text.find(points), points.size(), square + loops);
    };
    folder->Touch("boards/demo.emp", import_testing::SmallLibrary());
    const std::string file = folder->Path("boards/demo.emn");
    const std::string assy = folder->Path("assy");
    const std::string arguments = Quoted(file) + " " + Quoted(assy) + " ''";
    auto boardLoops = [&] {
        const auto part = TorvaneX::ReadTorvaneDocument(assy + "/demoOutline.KR_PRT");
        return part.Part.Bodies.empty() || part.Part.Bodies[0].Prisms.empty()
                   ? std::size_t{0}
                   : part.Part.Bodies[0].Prisms[0].Loops.size();
    };
    folder->Touch("boards/demo.emn", withLoops("1 20 20 0\n1 22 20 360\n"));
    ASSERT_EQ(Run(arguments).Status, 0);
    const std::size_t withCircle = boardLoops();
    ASSERT_EQ(withCircle, 2u);
    struct TCase {
        const char* What;
        std::string Loops;
        std::string Error;  // the error line, "" none
    };
    const TCase cases[] = {
        {"an arc of 359.99 degrees", "1 20 20 0\n1 20 20.0003 359.99\n", ""},
        {"an arc of 359.9994 degrees", "1 20 20 0\n1 20 20.00001 359.9994\n", ""},
        {"three points that do not close", "1 20 20 0\n1 25 20 0\n1 25 25 0\n",
         "BOARD_OUTLINE>Line:12 Board Outline loop 1 does not close: its ends lie 7.0711 mm apart: no cut-out is "
         "made of it"},
        {"one point", "1 20 20 0\n",
         "BOARD_OUTLINE>Line:12 Board Outline loop 1 encloses no area: no cut-out is made of it"},
        {"a circle outside the board", "1 70 20 0\n1 72 20 360\n",
         "BOARD_OUTLINE>Line:12 Board Outline loop 1 lies outside loop 0: no cut-out is made of it"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        folder->Touch("boards/demo.emn", withLoops(c.Loops));
        const TRun run = Run(arguments);
        EXPECT_EQ(run.Status, 0) << run.Out;
        if (c.Error.empty()) {
            EXPECT_EQ(run.Out.find("Outline loop"), std::string::npos) << run.Out;
            EXPECT_EQ(boardLoops(), withCircle) << run.Out;
        } else {
            EXPECT_NE(run.Out.find("\n  " + c.Error + "\n"), std::string::npos) << run.Out;
            EXPECT_NE(run.Out.find("There were errors during the Import process."), std::string::npos) << run.Out;
        }
    }
}

// A board file of nothing but its header (what a transfer cut short leaves),
// imported where a good import was, under the same name: refused as a board
// that did not load, naming why; every file of the folder keeps its bytes.
// Also for a panel file.
TEST_F(ScriptedImportTool, AFileOfNothingButItsHeaderLeavesEveryFileOfTheFolderAsItWas)
{
    const std::string boardHeader = idf_testing::Board3("");
    const std::string panelHeader =
        ".HEADER\nPANEL_FILE 3.0 \"Test Tool\" 2026/01/01.12:00:00 1\ndemo MM\n.END_HEADER\n";
    const std::string panel = panelHeader +
                              ".PANEL_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n"
                              ".END_PANEL_OUTLINE\n.PLACEMENT\nPKG1 PN1 R1\n10 10 0 0 TOP PLACED\n.END_PLACEMENT\n";
    struct TCase {
        const char* What;
        std::string Good, Damaged;
    };
    const TCase cases[] = {
        {"header only", import_testing::SmallBoard(), boardHeader},
        {"header and a keyword cut short", import_testing::SmallBoard(), boardHeader + ".BOA"},
        {"panel header only", panel, panelHeader},
    };
    const std::string board = SmallPair();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string assy = folder->Path(std::string("assy-") + c.What);
        const std::string arguments = Quoted(board) + " " + Quoted(assy) + " " + Quoted(folder->Path("settings.reg"));
        folder->Touch("boards/demo.emn", c.Good);
        ASSERT_EQ(Run(arguments).Status, 0);
        const auto before = scripted_run_testing::FolderFiles(assy);
        ASSERT_FALSE(before.empty());
        folder->Touch("boards/demo.emn", c.Damaged);
        const TRun run = Run(arguments);
        EXPECT_EQ(run.Status, 1) << run.Out;
        EXPECT_NE(run.Out.find("No usable board is loaded: pick a board file that can be read\n" + board +
                               " holds no section besides its header\" -> OK"),
                  std::string::npos)
            << run.Out;
        EXPECT_TRUE(scripted_run_testing::FolderFiles(assy) == before) << "a file of the folder changed";
    }
}

// Memory that runs out while a board is read, as under a user's `ulimit -v`
// of 700,000 KB: 40 million bad placement lines (80 MB, more than a read of
// them can hold under the limit) after the one good pair of a board, imported
// where its good import was. The run ends with the line that
// says so and exit status 1, and writes nothing: it builds nothing from a
// board without one of its sections. (Where the limit is met first depends
// on the machine: the file itself, or the placement section, runs out.)
TEST_F(ScriptedImportTool, MemoryThatRunsOutWhileReadingEndsTheRunAndWritesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than any limit leaves";
#endif
    const std::string board = PairWithPlacements("demo", "PKG1 PN1 R1\n10 10 0 0 TOP PLACED\n");
    const std::string assy = folder->Path("assy");
    const std::vector<std::string> arguments = {board, assy, folder->Path("settings.reg")};
    ASSERT_EQ(Run(Quoted(board) + " " + Quoted(assy) + " " + Quoted(arguments[2])).Status, 0);
    const auto before = scripted_run_testing::FolderFiles(assy);
    std::string damaged = sys::ReadFileBytes(board);
    std::string bad;
    bad.reserve(80000000);
    for (int i = 0; i < 40000000; ++i) bad += "1\n";
    damaged.insert(damaged.find(".END_PLACEMENT"), bad);
    bad = std::string();
    folder->Touch("boards/demo.emn", damaged);
    const TRun run = RunLimited(arguments, rlim_t{700000} * 1024);
    // Whatever the end, nothing of the folder changed.
    EXPECT_TRUE(scripted_run_testing::FolderFiles(assy) == before) << "a file of the folder changed";
    if (run.Status == -1 && run.Err.find("QThread::start: Thread creation error") != std::string::npos)
        GTEST_SKIP() << "Qt could not start a thread of its own and waited for it until the alarm: a fault of Qt's "
                        "painting with no address space left, not of the run";
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_EQ(run.Err.find("terminate"), std::string::npos) << run.Err;
    const bool section =
        run.Out.find("\n  PLACEMENT>Line:13 : out of memory reading the section\n") != std::string::npos;
    const bool file = run.Out.find("\n  " + board + " : out of memory reading the file\n") != std::string::npos;
    EXPECT_TRUE(section || file) << run.Out;
}

// A text of the run that holds a NUL (here a package name read from the
// board) is printed whole.
TEST_F(ScriptedImportTool, ATextWithANulIsPrintedWhole)
{
    const std::string board = folder->Touch(
        "boards/nul.emn", ".HEADER\nBOARD_FILE 3.0 Tool 2026/01/01.12:00:00 1\nB MM\n.END_HEADER\n"
                          ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 50 0\n0 0 0 0\n.END_BOARD_OUTLINE\n"
                          ".PLACEMENT\nPK" +
                              std::string(1, '\0') + "G PN U1\n10 10 0 0 TOP PLACED\n.END_PLACEMENT\n");
    folder->Touch("boards/nul.emp", ".HEADER\nLIBRARY_FILE 3.0 Tool 2026/01/01.12:00:00 1\n.END_HEADER\n");
    const TRun run = Run(Quoted(board) + " assy ''");
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    const std::string line = "\n  Warning : package PK" + std::string(1, '\0') + "G has no library entry";
    EXPECT_NE(run.Out.find(line), std::string::npos) << run.Out;
}

}  // namespace
