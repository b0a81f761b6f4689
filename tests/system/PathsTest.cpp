// Path texts, folder listings and look-ups, the running program and the
// temporary folder.

#include "Paths.h"
#include "SettingsTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

using namespace sys;
using settings_testing::ReadAll;
using settings_testing::TEnvScope;
using settings_testing::TTestFolder;
namespace fs = std::filesystem;

TEST(PathText, FolderNameAndExtensionParts)
{
    // Each case gives a path and what the four splitting functions must return for it; the
    // backslash cases show that only '/' splits folders here, so a drive-and-backslash text is one
    // whole name.
    struct Case {
        std::string path, folder, name, ext, noExt;
    };
    const Case cases[] = {
        {"board.emn", "", "board.emn", ".emn", "board"},
        {"/b/Board.EMN.emn", "/b/", "Board.EMN.emn", ".emn", "/b/Board.EMN"},
        {"/parts.prt/r1.prt", "/parts.prt/", "r1.prt", ".prt", "/parts.prt/r1"},  // never text inside a folder
        {"/parts.prt/r1", "/parts.prt/", "r1", "", "/parts.prt/r1"},
        {"C:\\parts.prt\\r1.prt", "", "C:\\parts.prt\\r1.prt", ".prt", "C:\\parts.prt\\r1"},
        {"C:\\parts.prt\\r1", "", "C:\\parts.prt\\r1", "", "C:\\parts.prt\\r1"},
        {"noext", "", "noext", "", "noext"},
        {"/dir/", "/dir/", "", "", "/dir/"},
    };
    // Each expectation streams the case's path, so a failure names the row that broke.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(RemoveFileExt(c.path), c.noExt) << c.path;
    }
    // Only the last component's extension is replaced, even though a folder name in front also
    // contains a dot.
    EXPECT_EQ(ChangeFileExt("/a.b/c.emn", ".emp"), "/a.b/c.emp");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    // The root keeps its delimiter, so removing a trailing delimiter never leaves an empty text.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    // HasDrive is true for an absolute path with a component after the root, and false for the
    // bare root and for a relative path.
    EXPECT_TRUE(HasDrive("/home"));
    EXPECT_FALSE(HasDrive("/"));
    EXPECT_FALSE(HasDrive("rel/dir"));
}

TEST(Folders, ListingIsSortedByNameWithTheLogsAttributes)
{
    TTestFolder folder("paths");
    folder.Touch("b.prt");
    folder.Touch("A.prt");
    folder.Touch(".hidden");
    folder.Dir("c");
    // A link to the folder "c", named so that it sorts last in the listing.
    fs::create_directory_symlink(folder.Path("c"), folder.Path("link"));
    std::vector<TFolderEntry> entries;
    ASSERT_TRUE(ListFolder(folder.Root(), entries));
    std::string order;
    // Every entry's name and Attributes number go into one text, so a single comparison checks
    // both the order and the attributes.
    for (const auto& e : entries) order += e.Name + ":" + std::to_string(e.Attributes) + " ";
    // The dot-name comes first and "A.prt" comes before "b.prt"; the link's number differs from
    // the plain folder's number.
    EXPECT_EQ(order, ".hidden:34 A.prt:32 b.prt:32 c:16 link:1040 ");
    // Indices 3 and 4 are "c" and "link" in the order checked above.
    EXPECT_TRUE(entries[3].IsFolder);
    EXPECT_FALSE(entries[4].IsFolder);  // a link to a folder is no folder to descend into
    EXPECT_TRUE(entries[4].IsSymLink);
    // Listing a folder that does not exist returns false.
    EXPECT_FALSE(ListFolder(folder.Path("missing"), entries));
}

TEST(Folders, ExactNameWinsElseACaseInsensitiveMatch)
{
    TTestFolder folder("paths");
    folder.Touch("PART.prt", "upper");
    // With only the upper-case file present, a request spelled in another case still finds it.
    EXPECT_EQ(FindFileInFolder(folder.Root(), "part.PRT"), folder.Path("PART.prt"));
    folder.Touch("part.prt", "lower");
    // Once both spellings exist, the exact spelling wins.
    EXPECT_EQ(FindFileInFolder(folder.Root(), "part.prt"), folder.Path("part.prt"));
    // With no exact match, the first case-insensitive match in name order is returned; "PART.prt"
    // sorts before "part.prt" because 'P' comes before 'p'.
    EXPECT_EQ(FindFileInFolder(folder.Root(), "Part.prt"), folder.Path("PART.prt"));  // first in name order
    EXPECT_EQ(FindFileInFolder(folder.Root(), "other.prt"), "");
    folder.Dir("sub.prt");
    // A folder whose name matches ignoring case is not returned, and the result is "".
    EXPECT_EQ(FindFileInFolder(folder.Root(), "SUB.prt"), "");  // folders are no files
    // ResolveFileName matches the last component in its folder ignoring case; when the folder
    // itself is missing it returns "".
    EXPECT_EQ(ResolveFileName(folder.Path("Part.PRT")), folder.Path("PART.prt"));
    EXPECT_EQ(ResolveFileName(folder.Path("nothing/part.prt")), "");
}

TEST(Folders, TreeSearchDoesNotFollowLinksToFolders)
{
    TTestFolder folder("paths");
    folder.Touch("a/b/deep.prt");
    folder.Touch("outside/only.prt");
    // If this link were followed, the search would enter the top folder again without end.
    fs::create_directory_symlink(folder.Root(), folder.Path("a/loop"));  // a loop back to the top
    fs::create_directory_symlink(folder.Path("outside"), folder.Path("a/out"));
    // The result is the folder that holds the file, with its trailing delimiter, and the name is
    // matched ignoring case.
    EXPECT_EQ(FindFileInTree(folder.Path("a"), "DEEP.prt"), folder.Path("a/b/"));
    // "only.prt" can be reached only through the "a/out" link, so it is not found.
    EXPECT_EQ(FindFileInTree(folder.Path("a"), "only.prt"), "");
    EXPECT_EQ(FindFileInTree(folder.Path("a"), "none.prt"), "");
}

TEST(Folders, SameFileIsTheFileSystemsSameFileNotTheSameText)
{
    TTestFolder folder("paths");
    // Touch returns the full path of the file it makes.
    const std::string file = folder.Touch("a/doc.asm");
    folder.Touch("b/doc.asm");
    fs::create_directory_symlink(folder.Path("a"), folder.Path("link"));
    // A hard link gives the same file a second name with no link to follow.
    fs::create_hard_link(file, folder.Path("hard.asm"));
    const struct {
        std::string Other;
        bool Same;
    } cases[] = {
        {file, true},
        {folder.Path("link/doc.asm"), true},
        {folder.Path("b/../a/./doc.asm"), true},
        {folder.Path("hard.asm"), true},
        {folder.Path("b/doc.asm"), false},  // a file of the same name elsewhere
        {folder.Path("a/DOC.asm"), false},  // no file of that spelling
        {folder.Path("a/doc.asm") + std::string(1, '\0') + "x", false},
        {"", false},
    };
    // Each case is compared against the file in "a" and streams the other path on failure.
    for (const auto& c : cases) EXPECT_EQ(SameFile(file, c.Other), c.Same) << c.Other;
    // Paths of no file are the same when they resolve to one path.
    EXPECT_TRUE(SameFile(folder.Path("link/new.asm"), folder.Path("a/new.asm")));
    EXPECT_FALSE(SameFile(folder.Path("a/new.asm"), folder.Path("b/new.asm")));
}

TEST(Program, PathFolderVersionAndDate)
{
    const std::string exe = ProgramFileName();
    // The program's name is the resolved path of the running executable.
    EXPECT_EQ(exe, fs::canonical("/proc/self/exe").string());
    // The program folder is that path's parent with a trailing delimiter.
    EXPECT_EQ(ProgramFolder(), fs::path(exe).parent_path().string() + "/");
    const std::string v = ProgramVersion();
    int dots = 0;
    // Every character must be a digit or a dot, and there must be exactly two dots, so the version
    // has the form of three numbers.
    for (char c : v) {
        if (c == '.')
            ++dots;
        else
            EXPECT_TRUE(c >= '0' && c <= '9') << v;
    }
    EXPECT_EQ(dots, 2) << v;
    // The executable exists, so its date is above zero, the value returned for no file.
    EXPECT_GT(FileDate(exe), 0.0);
}

// Run only as the child of the next test: writes the program path it sees.
TEST(Program, ReportPath)
{
    // The variable names the file to write to; without it the test skips, so in a normal run it
    // does nothing.
    const char* out = std::getenv("PLATEWRIGHT_REPORT_PROGRAM_PATH");
    if (!out) GTEST_SKIP() << "only run by Program.PathOfAnyLength";
    std::ofstream(out) << ProgramFileName();
}

TEST(Program, PathOfAnyLength)
{
    TTestFolder folder("paths");
    // Folder names are appended until the path is at least 400 characters long.
    std::string deep = folder.Root();
    while (deep.size() < 400) deep += "/a_rather_long_folder_name";
    fs::create_directories(deep);
    const std::string copy = deep + "/tests_copy";
    std::error_code ec;
    // A hard link to the running test program puts a copy of it at the end of the long path; if
    // linking fails, the test skips.
    fs::create_hard_link(fs::canonical("/proc/self/exe"), copy, ec);
    if (ec) GTEST_SKIP() << "cannot link the test program: " << ec.message();
    const std::string report = folder.Path("report.txt");
    // The child runs the copy with the report variable set and a filter, so that only
    // Program.ReportPath runs; its output is discarded.
    const std::string command = "PLATEWRIGHT_REPORT_PROGRAM_PATH='" + report + "' '" + copy +
                                "' --gtest_filter=Program.ReportPath > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The child must report its own full long path, with nothing cut off.
    EXPECT_EQ(ReadAll(report), copy);
}

TEST(Program, FileDateHasTwoSecondStepsAndZeroForNoFile)
{
    TTestFolder folder("paths");
    const std::string file = folder.Touch("f.txt");
    // The odd second, 31, shows the rounding checked below.
    const TDateTime stamp = EncodeDateTime(2024, 3, 5, 10, 20, 31);
    // Local time to a time stamp through the date-time conversions themselves.
    const std::time_t guess = static_cast<std::time_t>((stamp - 25569.0) * 86400.0);
    // The estimate is corrected by the gap between the wanted stamp and what UnixToDateTime makes
    // of it, rounded to the nearest second, so any local-time offset is absorbed.
    const std::time_t t = guess + static_cast<std::time_t>((stamp - UnixToDateTime(guess)) * 86400.0 + 0.5);
    ASSERT_NEAR(UnixToDateTime(t), stamp, 1e-9);
    // The access and modification times are both set to the computed second.
    timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // Second 31 reads back as 30, so FileDate gives times in two-second steps, rounded down.
    EXPECT_NEAR(FileDate(file), EncodeDateTime(2024, 3, 5, 10, 20, 30), 1e-9);
    // A file that does not exist has the date zero.
    EXPECT_EQ(FileDate(folder.Path("missing")), 0.0);
}

TEST(TempFolder, TheTempVariableElseAPrivateFolderOfTheUser)
{
    TTestFolder folder("paths");
    {
        // A set Temp variable is used as given, with a delimiter appended.
        TEnvScope temp("Temp", "/var/tmp/mine");
        EXPECT_EQ(TempFolder(), "/var/tmp/mine/");
    }
    // The fallback folder is placed inside the test folder by redirecting the cache home.
    TEnvScope cache("XDG_CACHE_HOME", folder.Path("cache"));
    const std::string expected = folder.Path("cache") + "/Brennic/Temp/";
    // An unset Temp and an empty Temp both fall back to the folder below the cache home.
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        // The null case unsets the variable and the "" case sets it to empty.
        TEnvScope temp("Temp", empty ? std::optional<std::string>(empty) : std::nullopt);
        EXPECT_EQ(TempFolder(), expected);  // never "/" (the root)
        struct stat st {};
        // lstat does not follow a link, so these checks prove a real folder with mode 0700 was
        // made.
        ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    TEnvScope temp("Temp", std::nullopt);
    ::chmod(expected.c_str(), 0777);  // widened by someone: narrowed again
    EXPECT_EQ(TempFolder(), expected);
    struct stat st {};
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link planted where the folder should be is not trusted.
    TEnvScope other("XDG_CACHE_HOME", folder.Path("planted"));
    fs::create_directories(folder.Path("planted/Brennic"));
    fs::create_directory_symlink(folder.Path("cache"), folder.Path("planted/Brennic/Temp"));
    // TempFolder raises EFileError rather than return a folder reached through that link.
    EXPECT_THROW(TempFolder(), EFileError);
}
