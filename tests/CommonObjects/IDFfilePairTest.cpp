// Pairing a board file with its library file, the file dialogs, reading
// files, and the small services of the file object (time stamps, lookups).

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "ServicesTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace idf_testing;
namespace fs = std::filesystem;

namespace {

// Minimal file texts used throughout: a board with one outline, and a library with one electrical
// part. The library yields ElecPartCount 1 once loaded.
const std::string kBoard = Board3(".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 10 0 0\n.END_BOARD_OUTLINE\n");
const std::string kLib = Library(".ELECTRICAL\nP PN MM 1\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n");

// Fixture that gives each test a fresh scratch folder together with the scripted services. File
// writes text into that folder and returns the full path.
class IDFfilePair : public services_testing::TScriptedServicesTest {
protected:
    void SetUp() override
    {
        dir = ScratchFolder();
        TScriptedServicesTest::SetUp();
    }
    std::string File(const std::string& name, const std::string& text)
    {
        WriteText(dir / name, text);
        return (dir / name).string();
    }
    fs::path dir;
};

}  // namespace

TEST_F(IDFfilePair, LibraryByBoardExtension)
{
    struct Case {
        std::vector<std::string> files;
        std::string board, expectedLib;
    };
    const Case cases[] = {
        {{"a.BRD", "a.lib", "a.pro"}, "a.BRD", "a.lib"}, {{"a.brd", "a.pro"}, "a.brd", "a.pro"},
        {{"a.brd", "a.LIB", "a.pro"}, "a.brd", "a.LIB"},  // another case of letters counts
        {{"b.bdf", "b.ldf"}, "b.bdf", "b.ldf"},          {{"c.Emn", "c.emp"}, "c.Emn", "c.emp"},
        {{"d.emn", "D.EMP"}, "d.emn", "D.EMP"},          {{"e.idb", "e.idl"}, "e.idb", "e.idl"},
    };
    for (const auto& c : cases) {
        // The folder is emptied before each case so that files left by an earlier case cannot be
        // paired.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& name : c.files) File(name, name == c.board ? kBoard : kLib);
        TIDFfile f;
        EXPECT_TRUE(f.OpenIDFfilesNoDialogue((dir / c.board).string())) << c.board << f.ErrorLog.Text();
        EXPECT_EQ(f.LibFile.Path, (dir / c.expectedLib).string()) << c.board;
        EXPECT_EQ(f.BoardFile.Directory, dir.string() + "/");
        EXPECT_EQ(f.ElecPartCount, 1) << c.board;
    }
}

TEST_F(IDFfilePair, FilePathParts)
{
    // The path splits at the last separator and the last dot. Dots in the directory and earlier in
    // the name stay, and a bare name leaves Directory and Extension empty.
    const TFilePath p = TIDFfile::MakeFilePath("/cad/v1.2/board.v3.emn");
    EXPECT_EQ(p.Directory, "/cad/v1.2/");
    EXPECT_EQ(p.FileName, "board.v3");
    EXPECT_EQ(p.Extension, ".emn");
    const TFilePath bare = TIDFfile::MakeFilePath("board");
    EXPECT_EQ(bare.Directory, "");
    EXPECT_EQ(bare.FileName, "board");
    EXPECT_EQ(bare.Extension, "");
}

TEST_F(IDFfilePair, OtherExtensionAsksForTheLibraryOrLoadsTheBoardAlone)
{
    // A .txt board has no paired extension, so the library dialog opens. Cancelling it (an empty
    // answer) still succeeds with the board alone and an empty library path. The dialog is shown
    // with the library filter text.
    const std::string board = File("x.txt", kBoard);
    services->ExpectOpen("", "Select IDF Library file");
    TIDFfile alone;
    EXPECT_TRUE(alone.OpenIDFfilesNoDialogue(board));
    EXPECT_EQ(alone.LibFile.Path, "");
    EXPECT_EQ(alone.StatusLog.Line(0), "Board File>" + board);
    ASSERT_FALSE(services->Seen().empty());
    EXPECT_EQ(services->Seen().back().Text, alone.SetLibFileBrowseExt());

    const std::string lib = File("lib.txt", kLib);
    services->ExpectOpen(lib, "Select IDF Library file");
    TIDFfile picked;
    EXPECT_TRUE(picked.OpenIDFfilesNoDialogue(board));
    EXPECT_EQ(picked.LibFile.Path, lib);
    EXPECT_EQ(picked.ElecPartCount, 1);

    // With the board dialog, the board file itself stands in as library and fails its check.
    services->ExpectOpen(board, "Select IDF Board file");
    TIDFfile self;
    EXPECT_FALSE(self.OpenIDFfiles(dir.string() + "/"));
    EXPECT_EQ(self.LibFile.Path, board);
    EXPECT_EQ(LinesOf(self.ErrorLog), std::vector<std::string>{board + " is not a valid library file."});
}

TEST_F(IDFfilePair, DialogsCancelledOrMissingFiles)
{
    // A missing board without dialogs gives false and writes no error line.
    TIDFfile missing;
    EXPECT_FALSE(missing.OpenIDFfilesNoDialogue((dir / "none.emn").string()));
    EXPECT_TRUE(missing.ErrorLog.Empty());

    services->ExpectOpen("", "Select IDF Board file");
    TIDFfile cancelled;
    // A cancelled board dialog gives false and logs one status line naming the start path.
    EXPECT_FALSE(cancelled.OpenIDFfiles((dir / "start.emn").string()));
    EXPECT_EQ(LinesOf(cancelled.StatusLog), std::vector<std::string>{"OpenIDFfiles>" + (dir / "start.emn").string()});
    EXPECT_EQ(services->Seen().back().Text, cancelled.SetBoardFileBrowseExt());

    const std::string board = File("b.emn", kBoard);
    services->ExpectOpen(board, "Select IDF Board file");
    services->ExpectOpen((dir / "nothing.emp").string(), "Select IDF Library file");
    TIDFfile unusable;
    // A library that the dialog names but that does not exist leaves nothing loaded.
    EXPECT_FALSE(unusable.OpenIDFfiles(board));
    EXPECT_TRUE(unusable.SectionList.empty());

    const std::string lib = File("other.emp", kLib);
    services->ExpectOpen(board, "Select IDF Board file");
    services->ExpectOpen(lib, "Select IDF Library file");
    TIDFfile chosen;
    EXPECT_TRUE(chosen.OpenIDFfiles(board));
    EXPECT_EQ(chosen.LibFile.Path, lib);
    EXPECT_EQ(chosen.LibFile.FileName, "b");  // name and extension keep the derived values
    // The dialog starts in the board's folder, with its trailing slash.
    EXPECT_EQ(chosen.OpenDialog.InitialDir, dir.string() + "/");
}

TEST_F(IDFfilePair, UnreadableFilesGiveAnErrorLineAndFalse)
{
    TIDFfile f;
    f.BoardFile = TIDFfile::MakeFilePath((dir / "gone.emn").string());
    bool ok = true;
    // An unreadable board gives one error line naming the file, and false, and LoadFiles does not
    // throw.
    EXPECT_NO_THROW(ok = f.LoadFiles());
    EXPECT_FALSE(ok);
    ASSERT_EQ(f.ErrorLog.Count(), 1);
    EXPECT_NE(f.ErrorLog[0].find("gone.emn"), std::string::npos);

    TIDFfile g;
    g.BoardFile = TIDFfile::MakeFilePath(File("ok.emn", kBoard));
    g.LibFile = TIDFfile::MakeFilePath(dir.string());  // a folder cannot be read as a file
    EXPECT_NO_THROW(ok = g.LoadFiles());
    EXPECT_FALSE(ok);
    EXPECT_EQ(g.ErrorLog.Count(), 1);
    // A library that cannot be read discards the board's sections too, so nothing stays loaded.
    EXPECT_TRUE(g.SectionList.empty());
}

TEST_F(IDFfilePair, FilesInOtherEncodingsAndLineEnds)
{
    // Windows-1252 bytes and CR LF line ends; the name keeps its characters.
    const std::string board = ".HEADER\r\nBOARD_FILE 3.0 s d 1\r\nPlatine_\xE4 MM\r\n.END_HEADER\r\n"
                              ".BOARD_OUTLINE ECAD\r\n1.6\r\n0 0 0 0\r\n0 1 0 0\r\n.END_BOARD_OUTLINE";
    TIDFfile f;
    f.BoardFile = TIDFfile::MakeFilePath(File("w.emn", board));
    // CR LF line ends are accepted. The expected name is the UTF-8 form of the board name's
    // character.
    EXPECT_TRUE(f.LoadFiles()) << f.ErrorLog.Text();
    EXPECT_EQ(f.IdfBoardName, "Platine_\xC3\xA4");
    EXPECT_EQ(SectionsOf(f, stBOARD_OUTLINE).size(), 1u);
}

TEST(IDFfileServices, ElapsedTimesFromFullTimeStamps)
{
    struct Case {
        sys::TDateTime start, finish;
        std::string text;
    };
    // The elapsed text is hours:minutes:seconds without zero padding, and milliseconds are
    // dropped: 11:02:05.900 after 10:00:00 gives "1:2:5". Full date-times carry the count across
    // midnight: 23:59:00 to 00:01:05 the next day gives 2 min 5 s.
    const Case cases[] = {
        {sys::EncodeDateTime(2026, 3, 1, 10, 0, 0), sys::EncodeDateTime(2026, 3, 1, 11, 2, 5, 900), "1:2:5"},
        {sys::EncodeDateTime(2026, 3, 1, 23, 59, 0), sys::EncodeDateTime(2026, 3, 2, 0, 1, 5), "0:2:5"},
        {sys::EncodeDateTime(2026, 3, 1, 12, 0, 0), sys::EncodeDateTime(2026, 3, 1, 12, 2, 5), "0:2:5"},
    };
    for (const auto& c : cases) {
        TIDFfile f;
        // SetTime and SetProgressTime read the clock through the provider. Each start and finish
        // pair is therefore set just before the matching calls, and the provider is emptied before
        // the checks.
        sys::SetNowProvider([&] { return c.start; });
        f.SetTime(true);
        f.SetProgressTime(true);
        sys::SetNowProvider([&] { return c.finish; });
        f.SetTime(false);
        f.SetProgressTime(false);
        sys::SetNowProvider({});
        EXPECT_EQ(f.ElapsedTime(), "Time elapsed : " + c.text);
        EXPECT_EQ(f.ProgressElapsedTime(), c.text);
    }
}

TEST(IDFfileServices, FindSectionsWithOneCursor)
{
    auto f = Load(Board3(".PLACE_KEEPOUT ECAD\nTOP 1\n0 0 0 0\n0 1 0 0\n.END_PLACE_KEEPOUT\n"
                         ".BOARD_OUTLINE ECAD\n2\n0 0 0 0\n0 1 0 0\n.END_BOARD_OUTLINE\n"
                         ".PLACE_KEEPOUT ECAD\nTOP 2\n0 0 0 0\n0 1 0 0\n.END_PLACE_KEEPOUT\n"),
                  "");
    // FindFirstSection and FindNextSection share one cursor. Next continues with the same type and
    // skips other sections. It gives null at the end, and keeps giving null. A new First restarts
    // the search and returns the same object.
    auto first = f->FindFirstSection(stPLACE_KEEPOUT);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->Thickness, 0.1);
    auto second = f->FindNextSection();
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->Thickness, 0.2);
    EXPECT_EQ(f->FindNextSection(), nullptr);
    EXPECT_EQ(f->FindNextSection(), nullptr);
    EXPECT_EQ(f->FindFirstSection(stNOTES), nullptr);
    EXPECT_EQ(f->FindFirstSection(stPLACE_KEEPOUT), first);
    // The board thickness is taken from the board outline. With no outline, as in the empty
    // object, the old value stays.
    f->UpdateBoardThickness();
    EXPECT_DOUBLE_EQ(f->BoardThickness, 0.2);

    TIDFfile empty;
    empty.BoardThickness = 7.0;
    empty.UpdateBoardThickness();
    EXPECT_DOUBLE_EQ(empty.BoardThickness, 7.0);
    std::shared_ptr<TSection> added;
    // The first added section gets index 0 and the given name. Its owner is ECAD and its thickness
    // defaults to 1.0.
    EXPECT_EQ(empty.AddSection(added, stNOTES, "n/a", utMM), 0);
    EXPECT_EQ(added->GeometryName, "n/a");
    EXPECT_EQ(added->OwnerType, otECAD);
    EXPECT_DOUBLE_EQ(added->Thickness, 1.0);
    EXPECT_EQ(empty.FindFirstSection(stNOTES), added);
}

TEST(IDFfileServices, LogsNameValuesAndSeparatorTexts)
{
    TIDFfile f;
    f.ReportErrors("plain line");
    f.ReportException("creating assembly : A1", "host gone");
    EXPECT_EQ(LinesOf(f.ErrorLog),
              (std::vector<std::string>{"plain line", "Exception : creating assembly : A1 | host gone"}));
    // The text is split at the separator: true gives the part before it, and false the part after.
    // Without the separator, the value part is "".
    EXPECT_EQ(f.GetNameValueData("/p/r.prt|Default", "|", true), "/p/r.prt");
    EXPECT_EQ(f.GetNameValueData("/p/r.prt|Default", "|", false), "Default");
    EXPECT_EQ(f.GetNameValueData("/p/r.prt", "|", false), "");
    EXPECT_EQ(f.ExtensionMap().Values("emn"), "emp");
    EXPECT_EQ(f.Source, "Brennic IDF");
    EXPECT_EQ(f.OutputUnits, utMETRE);

    // The guard puts back the process decimal separator when the test ends, since the cases below
    // change it.
    const sys::TDecimalSeparatorGuard guard;
    struct Case {
        char sep;
        bool ignore;
        std::string text;
        char after;
    };
    // DecimalSepStr names the current separator and marks any other character as unknown.
    // IgnoreRegionalDecPoint forces the separator to a dot and says so, whatever the regional
    // setting was.
    const Case cases[] = {{'.', false, "Dot", '.'},
                          {',', false, "Comma", ','},
                          {';', false, "; (Unknown)", ';'},
                          {',', true, "Dot - Regional Setting Ignored", '.'}};
    for (const auto& c : cases) {
        sys::SetDecimalSeparator(c.sep);
        f.IgnoreRegionalDecPoint = c.ignore;
        f.SetDecimalSep();
        EXPECT_EQ(f.DecimalSepStr(), c.text);
        EXPECT_EQ(sys::DecimalSeparator(), c.after);
    }
}

TEST_F(IDFfilePair, TheHeaderAloneTellsABoardFileAsTheLoadDoes)
{
    // The comments exceed 1 MB, so a header placed after them tests reading well past the first
    // megabyte.
    std::string comments;
    while (comments.size() < 1'050'000) comments += "# exported by a tool that writes long notes first\n";
    // Prepends the byte-order mark and widens each byte to two with a zero byte on the proper
    // side. This only gives valid UTF-16 for ASCII text.
    const auto utf16 = [](const std::string& text, bool bigEndian = false) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : text) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    struct Case {
        const char* name;
        std::string text;
        bool board;
    };
    const Case cases[] = {
        {"board", kBoard, true},
        {"after 1.05 MB of comments", comments + kBoard, true},
        {"panel", ".HEADER\nPANEL_FILE 3.0 \"Tool\" 2026/01/01.12:00:00 1\np MM\n.END_HEADER\n", true},
        {"lines before the header keyword", "notes\n.BOARD_OUTLINE\n.HEADER\nBOARD_FILE 3.0 x y 1\n", true},
        {"no header keyword: the first line", "  board_file 3.0 x y 1\n.BOARD_OUTLINE\n", true},
        {"the keyword in a comment only", "# .HEADER\nBOARD_FILE 3.0 x y 1\n", true},
        {"the keyword in quotes", "notes\n.\"HEADER\"\nBOARD_FILE 3.0 x y 1\n", true},
        {"UTF-16, CR line ends", utf16(".HEADER\r\"BOARD_FILE\" 3.0 \"a tool\" y 1\r"), true},
        {"UTF-16 big-endian after comments", utf16(comments + kBoard, true), true},
        {"a UTF-8 mark, CR LF line ends", "\xEF\xBB\xBF.HEADER\r\nPANEL_FILE 3.0 x y 1\r\n", true},
        {"library", kLib, false},
        {"text of no IDF kind", "Some notes\nof no IDF kind\n", false},
        {"empty", "", false},
        {"comments only", comments, false},
        {"ends at its header keyword", comments + ".HEADER\n", false},
        {"the header line a comment's", ".HEADER\n#BOARD_FILE 3.0\nLIBRARY_FILE 3.0 x y 1\n", false},
        {"a long header line", ".HEADER\nBOARD_FILE 3.0 \"" + std::string(200'000, 'N') + "\" y 1\n", true},
        {"the keyword late in a long line", std::string(100, 'n') + " .HEADER\nPANEL_FILE 3.0 x y 1\n", true},
        {"a long first line, no keyword", "BOARD_FILE " + std::string(200'000, 'N') + "\n", true},
        {"a quote pair before the file type", ".HEADER\n\"\" BOARD_FILE 3.0 x y 1\n", false},
        {"a long file type", ".HEADER\nBOARD_FILE" + std::string(100, '_') + " 3.0 x y 1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("kind.emn", c.text);
        // Each text is judged twice: once by the header-only check, and once by a full load. The
        // load's "not a valid" error line must be absent exactly when the case is a board or
        // panel.
        EXPECT_EQ(TIDFfile::HeaderNamesBoardOrPanel(path), c.board);
        // The load's own check of the header line agrees.
        TIDFfile f;
        f.BoardFile = TIDFfile::MakeFilePath(path);
        f.LoadFiles();
        EXPECT_EQ(f.ErrorLog.IndexOf(path + " is not a valid IDF Board or IDF Panel file.") < 0, c.board)
            << f.ErrorLog.Text();
    }
}

TEST_F(IDFfilePair, FoldersAndOversizedFilesAreRefusedWithTheirLine)
{
    // A folder as board or as library: it could not be opened, and nothing is loaded.
    fs::create_directories(dir / "folder.emn");
    // A folder named like a board gives false, with one error line ending "It is a folder".
    TIDFfile boardFolder;
    EXPECT_FALSE(boardFolder.OpenIDFfilesNoDialogue((dir / "folder.emn").string()));
    EXPECT_EQ(LinesOf(boardFolder.ErrorLog),
              std::vector<std::string>{"Cannot open file \"" + (dir / "folder.emn").string() + "\". It is a folder"});

    const std::string board = File("f.emn", kBoard);
    fs::create_directories(dir / "f.emp");
    TIDFfile libFolder;
    EXPECT_FALSE(libFolder.OpenIDFfilesNoDialogue(board));
    EXPECT_EQ(LinesOf(libFolder.ErrorLog),
              std::vector<std::string>{"Cannot open file \"" + (dir / "f.emp").string() + "\". It is a folder"});
    // A folder in the library's place fails the whole pair, so no board sections stay loaded
    // either.
    EXPECT_TRUE(libFolder.SectionList.empty());

    // One byte larger than the limit: refused unread with one line that gives
    // the limit (sparse files, no disk used).
    const std::string large = File("large.emn", kBoard);
    // resize_file makes the file one byte over the limit without writing data. LoadFiles refuses
    // it unread and sets FileTooLarge.
    fs::resize_file(large, TIDFfile::LargestFileBytes + 1);
    TIDFfile tooLarge;
    tooLarge.BoardFile = TIDFfile::MakeFilePath(large);
    EXPECT_FALSE(tooLarge.LoadFiles());
    EXPECT_EQ(LinesOf(tooLarge.ErrorLog),
              std::vector<std::string>{large + " is larger than the reader takes (at most 1 GiB, 1073741824 bytes)."});
    EXPECT_TRUE(tooLarge.FileTooLarge);

    const std::string largeLib = File("large.emp", kLib);
    fs::resize_file(largeLib, TIDFfile::LargestFileBytes + 1);
    TIDFfile tooLargeLib;
    tooLargeLib.BoardFile = TIDFfile::MakeFilePath(board);
    tooLargeLib.LibFile = TIDFfile::MakeFilePath(largeLib);
    EXPECT_FALSE(tooLargeLib.LoadFiles());
    EXPECT_EQ(
        LinesOf(tooLargeLib.ErrorLog),
        std::vector<std::string>{largeLib + " is larger than the reader takes (at most 1 GiB, 1073741824 bytes)."});
    EXPECT_TRUE(tooLargeLib.FileTooLarge);
    // The oversized files are removed here so that they do not stay in the scratch folder.
    fs::remove(large);
    fs::remove(largeLib);
}

TEST_F(IDFfilePair, ALibraryBesideTheBoardThatCannotBeOpenedIsToldNotAskedFor)
{
    // As a folder of the library's name is: reading it says why, and nothing is loaded.
    const std::string board = File("f.emn", kBoard);
    const std::string library = (dir / "f.emp").string();
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
    };
    // Each case puts something at the library's own path that cannot be opened as a file. Because
    // no library dialog is scripted, the error line must carry the reason instead of a prompt.
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(library.c_str(), 0600), 0); }, "It is not a regular file"},
        {"link to nothing", [&] { fs::create_symlink("nowhere.emp", library); }, "No such file or directory"},
        {"link to itself", [&] { fs::create_symlink("f.emp", library); }, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove deletes a link itself rather than its target, so each case starts with the
        // path free.
        fs::remove(library);
        c.make();
        TIDFfile f;
        EXPECT_FALSE(f.OpenIDFfilesNoDialogue(board));
        EXPECT_EQ(f.LibFile.Path, library);
        EXPECT_EQ(LinesOf(f.ErrorLog), std::vector<std::string>{"Cannot open file \"" + library + "\". " + c.reason});
        EXPECT_TRUE(f.SectionList.empty());
    }
    fs::remove(library);
}
