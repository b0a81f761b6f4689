// The settings backend: the export file format, keys and typed values, the
// file store shared by programs, and its refusals.

#include "Registry.h"
#include "SettingsTesting.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sys;
using settings_testing::ReadAll;
using settings_testing::TEnvScope;
using settings_testing::TTestFolder;

namespace {

// Each int is cut to a char, so tests can write exact bytes, zeros included.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// The key and value are looked up under HKEY_CURRENT_USER; if either is missing, a runtime_error
// naming it makes the test fail with a message instead of using a null pointer; the reference
// points into the tree and is valid while the tree lives.
const TRegValue& ValueAt(const TRegistryTree& tree, const std::string& key, const std::string& name)
{
    const TRegKeyNode* k = tree.FindKey(HKEY_CURRENT_USER, key);
    if (!k) throw std::runtime_error("no key " + key);
    const TRegValue* v = k->FindValue(name);
    if (!v) throw std::runtime_error("no value " + name);
    return *v;
}

}  // namespace

TEST(RegistryFormat, EveryValueTypeSurvivesWritingAndReading)
{
    TRegistryTree tree;
    TRegKeyNode& key = tree.CreateKey(HKEY_CURRENT_USER, "Software\\Brennic\\Torvane\\IDF");
    std::string longBinary;
    // 100 bytes, each i*7 wrapped to a char, too many for one line of hex, so the writer must
    // wrap.
    for (int i = 0; i < 100; ++i) longBinary.push_back(static_cast<char>(i * 7));
    // The rows cover every type and the edge cases: the default name "", a line break, an empty
    // string, two terminated strings joined so a zero lies inside, a DWORD of only two bytes, an
    // empty binary, and the unknown type 0x2A.
    const std::vector<TRegValue> values = {
        {"Plain", REG_SZ, Utf8ToRegString("C:\\dir\\\"q\" ünïcode €")},
        {"", REG_SZ, Utf8ToRegString("default value")},
        {"Lines", REG_SZ, Utf8ToRegString("one\r\ntwo")},
        {"Empty", REG_SZ, ""},
        {"Zero", REG_SZ, Utf8ToRegString("ab") + Utf8ToRegString("cd")},
        {"Expand", REG_EXPAND_SZ, Utf8ToRegString("%HOME%/x")},
        {"Count", REG_DWORD, Bytes({0x05, 0, 0, 0})},
        {"Negative", REG_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"Short", REG_DWORD, Bytes({1, 2})},
        {"Big", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"Blob", REG_BINARY, longBinary},
        {"NoData", REG_BINARY, ""},
        {"Multi", REG_MULTI_SZ, Utf8ToRegMultiString({"a", "b c"})},
        {"Odd", 0x2A, Bytes({9})},
    };
    for (const auto& v : values) key.SetValue(v);
    tree.CreateKey(HKEY_CURRENT_USER, "Software\\Brennic\\EmptyKey");
    // A second root, so the writer must put out keys from more than one tree.
    tree.CreateKey(HKEY_LOCAL_MACHINE, "Software\\Other").SetValue({"x", REG_DWORD, Bytes({1, 0, 0, 0})});

    const std::string text = RegistryText(tree);
    // The text opens with the header line and a blank line, with CRLF line ends.
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brennic\\Torvane\\IDF]\r\n"), std::string::npos);
    // Backslashes and quotes are escaped with a backslash, and non-ASCII characters stay as UTF-8.
    EXPECT_NE(text.find("\"Plain\"=\"C:\\\\dir\\\\\\\"q\\\" ünïcode €\"\r\n"), std::string::npos);
    // The empty value name is written as @.
    EXPECT_NE(text.find("@=\"default value\"\r\n"), std::string::npos);
    // A DWORD is written as eight lower-case hex digits of its value, so the bytes 05 00 00 00
    // become 00000005.
    EXPECT_NE(text.find("\"Count\"=dword:00000005\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Negative\"=dword:ffffffff\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Big\"=hex(b):01,02,03,04,05,06,07,08\r\n"), std::string::npos);
    // A string with a line break is written as hex(1) bytes instead.
    EXPECT_NE(text.find("\"Lines\"=hex(1):"), std::string::npos);  // a line break cannot stand in quotes
    // A key with no values is still written.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brennic\\EmptyKey]"), std::string::npos);
    // No line, including the wrapped binary lines, may exceed 80 characters.
    for (const auto& line : SplitLines(text)) EXPECT_LE(line.size(), 80u) << line;

    const TRegistryTree back = ParseRegistryText(text);
    for (const auto& v : values) {
        // Every row must come back with the same type and the exact same bytes, the short DWORD
        // and the unknown type included.
        const TRegValue& got = ValueAt(back, "Software\\Brennic\\Torvane\\IDF", v.Name);
        EXPECT_EQ(got.Type, v.Type) << v.Name;
        EXPECT_EQ(got.Data, v.Data) << v.Name;
    }
    EXPECT_NE(back.FindKey(HKEY_CURRENT_USER, "Software\\Brennic\\EmptyKey"), nullptr);
    EXPECT_NE(back.FindKey(HKEY_LOCAL_MACHINE, "Software\\Other"), nullptr);
    // Writing the parsed tree gives the text back unchanged.
    EXPECT_EQ(RegistryText(back), text);
}

TEST(RegistryFormat, ReadsHandWrittenExportsLeniently)
{
    // An older header after leading bytes, with LF line ends; the text holds a value before any
    // key, a hex value wrapped onto a second line, a value deleted with "-", an unreadable DWORD,
    // a garbage line, spaces around "=", a key deleted with a "[-" line, and an unknown root.
    const std::string text = "\xEF\xBB\xBFREGEDIT4\n"
                             "; a comment\n"
                             "\"Orphan\"=\"before any key\"\n"
                             "[HKEY_CURRENT_USER\\Software\\A]\n"
                             "\"Wrapped\"=hex:01,02,\\\n"
                             "  03,04\n"
                             "\"Gone\"=\"x\"\n"
                             "\"Gone\"=-\n"
                             "\"Bad\"=dword:xyz\n"
                             "garbage line\n"
                             "\"Num\" = dword:0000002a\n"
                             "[HKEY_CURRENT_USER\\Software\\A\\Sub]\n"
                             "\"v\"=\"1\"\n"
                             "[-HKEY_CURRENT_USER\\Software\\A\\Sub]\n"
                             "[HKEY_NOWHERE\\X]\n"
                             "\"Lost\"=\"y\"\n";
    // This header is accepted.
    EXPECT_TRUE(HasRegistryHeader(text));
    const TRegistryTree tree = ParseRegistryText(text);
    // Key lookup ignores case, while the node keeps the spelling found in the file.
    const TRegKeyNode* a = tree.FindKey(HKEY_CURRENT_USER, "software\\a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, "A");
    // The wrapped lines are joined into one value of four bytes.
    EXPECT_EQ(ValueAt(tree, "Software\\A", "Wrapped").Data, Bytes({1, 2, 3, 4}));
    // Value names are also matched ignoring case.
    EXPECT_EQ(ValueAt(tree, "Software\\A", "num").Data, Bytes({0x2A, 0, 0, 0}));
    EXPECT_EQ(a->FindValue("Gone"), nullptr);
    EXPECT_EQ(a->FindValue("Bad"), nullptr);
    // Only "Wrapped" and "Num" are left in the key.
    EXPECT_EQ(a->Values().size(), 2u);
    // The "[-" line removes the key made a few lines above it.
    EXPECT_EQ(tree.FindKey(HKEY_CURRENT_USER, "Software\\A\\Sub"), nullptr);
    // FindKey with an empty path is used as the root node here, and the value from before any key
    // is not stored there.
    EXPECT_EQ(tree.FindKey(HKEY_CURRENT_USER, "")->FindValue("Orphan"), nullptr);
    // Text that lacks a header line is not taken as a settings file.
    EXPECT_FALSE(HasRegistryHeader("[HKEY_CURRENT_USER\\x]\n"));
}

TEST(RegistryStrings, ConversionsCutAtTheFirstZeroAndKeepEveryCharacter)
{
    // Each character becomes two bytes, low byte first, and a two-byte zero ends the string, so
    // "A" gives four bytes.
    EXPECT_EQ(Utf8ToRegString("A"), Bytes({'A', 0, 0, 0}));
    // A character beyond 16 bits is carried as a surrogate pair and comes back whole.
    EXPECT_EQ(RegStringToUtf8(Utf8ToRegString("x𝄞y")), "x𝄞y");  // a surrogate pair
    // Reading stops at the first zero unit, so the "b" after it is dropped.
    EXPECT_EQ(RegStringToUtf8(Bytes({'a', 0, 0, 0, 'b', 0})), "a");
    EXPECT_EQ(RegStringToUtf8(""), "");
    // A last byte with no partner forms no character and is dropped.
    EXPECT_EQ(RegStringToUtf8(Bytes({'a', 0, 'b'})), "a");  // an odd last byte is no character
    EXPECT_EQ(RegMultiStringToUtf8(Utf8ToRegMultiString({"one", "two"})), (std::vector<std::string>{"one", "two"}));
}

TEST(RegistryAccessor, KeysAreCreatedOnWriteOnlyAndNamesIgnoreCase)
{
    // An in-memory store keeps these tests away from any file.
    auto store = std::make_shared<TMemoryRegistryStore>();
    TRegistry reg(store);
    EXPECT_FALSE(reg.OpenKey("\\Software\\Brennic\\App", false));
    // The failed open without create left the tree empty.
    EXPECT_TRUE(store->Tree().Roots.empty());  // a failed open created nothing
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic\\App", true));
    // CurrentPath has no leading backslash.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brennic\\App");
    reg.WriteInteger("Width", 640);
    // A write under another case replaces the same value and changes its type.
    reg.WriteString("width", "replaced whatever its type");
    EXPECT_EQ(reg.GetDataType("WIDTH"), rdString);
    TStringList names;
    reg.GetValueNames(names);
    // The name keeps the spelling of its first write.
    EXPECT_EQ(names.CommaText(), "Width");  // the first spelling stays
    // Reading an integer raises an error both for a value of the wrong type and for a missing
    // value.
    EXPECT_THROW(reg.ReadInteger("Width"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);

    // A path with no leading backslash is taken as below the open key.
    ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brennic\\App\\Sub\\Deeper");
    reg.WriteExpandString("Path", "%HOME%/parts");
    // ReadString returns an expand string's text without expanding it.
    EXPECT_EQ(reg.ReadString("Path"), "%HOME%/parts");
    reg.WriteInt64("Big", -5);
    EXPECT_EQ(reg.ReadInt64("Big"), -5);
    reg.WriteMultiString("List", {"a", "b"});
    EXPECT_EQ(reg.ReadMultiString("List").size(), 2u);

    reg.CloseKey();
    // KeyExists ignores case, and the leading backslash makes the path absolute.
    EXPECT_TRUE(reg.KeyExists("\\software\\BRENNIC\\app\\sub"));
    EXPECT_TRUE(reg.DeleteKey("Software\\Brennic\\App\\Sub"));  // with everything below it
    EXPECT_FALSE(reg.KeyExists("Software\\Brennic\\App\\Sub\\Deeper"));
    // Deleting the same key again reports false.
    EXPECT_FALSE(reg.DeleteKey("Software\\Brennic\\App\\Sub"));
    EXPECT_FALSE(reg.DeleteKey(""));  // a root cannot go
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic\\App", false));
    // DeleteValue ignores case, so the second call finds nothing left.
    EXPECT_TRUE(reg.DeleteValue("WIDTH"));
    EXPECT_FALSE(reg.DeleteValue("Width"));

    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists("Software\\Brennic\\App"));  // roots are separate trees
}

TEST(RegistryAccessor, RefusedWritesRaiseAndDeletionsReportFalse)
{
    auto store = std::make_shared<TMemoryRegistryStore>();
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteInteger("v", 1);
    // With ReadOnly set, the in-memory store refuses every change.
    store->ReadOnly = true;
    EXPECT_THROW(reg.WriteInteger("v", 2), ERegistryException);
    // The refused write left the old value in place.
    EXPECT_EQ(reg.ReadInteger("v"), 1);
    // Refused deletions return false instead of raising an error.
    EXPECT_FALSE(reg.DeleteValue("v"));
    EXPECT_FALSE(reg.DeleteKey("\\K"));
    // Making a new key would need a write, so the open fails.
    EXPECT_FALSE(reg.OpenKey("\\New", true));
    EXPECT_TRUE(reg.OpenKey("\\K", true));  // an existing key opens without a write
}

TEST(RegistryFile, NamedByTheEnvironmentElseBelowTheConfigFolder)
{
    {
        // A set file variable names the file directly.
        TEnvScope file("BRENNIC_REGISTRY_FILE", "/some/where.reg");
        EXPECT_EQ(RegistryFileName(), "/some/where.reg");
    }
    // The file variable stays unset for the rest of the test.
    TEnvScope file("BRENNIC_REGISTRY_FILE", std::nullopt);
    {
        TEnvScope xdg("XDG_CONFIG_HOME", "/cfg");
        // Without the file variable, the file lies in a fixed subpath below XDG_CONFIG_HOME.
        EXPECT_EQ(RegistryFileName(), "/cfg/Brennic/registry.reg");
    }
    TEnvScope xdg("XDG_CONFIG_HOME", std::nullopt);
    TEnvScope home("HOME", "/home/user");
    // Without either variable, HOME with ".config" takes the place of XDG_CONFIG_HOME.
    EXPECT_EQ(RegistryFileName(), "/home/user/.config/Brennic/registry.reg");
}

TEST(RegistryFile, WritesGoThroughAtOnceAndReadsSeeTheFileAsItIsNow)
{
    TTestFolder folder("registry");
    const std::string file = folder.Path("config/Brennic/registry.reg");
    // The variable points the default store at the test file, so "first" and "second" share one
    // file through two separate stores.
    TEnvScope env("BRENNIC_REGISTRY_FILE", file);
    TRegistry first(DefaultRegistryStore());
    TRegistry second(std::make_shared<TFileRegistryStore>(file));  // another program's view

    ASSERT_TRUE(second.OpenKey("\\Software\\Brennic\\Torvane\\IDF", false) == false);
    // A failed open without create does not create the file.
    EXPECT_FALSE(settings_testing::fs::exists(file));  // reads create nothing
    ASSERT_TRUE(first.OpenKey("\\Software\\Brennic\\Torvane\\IDF", true));
    first.WriteInteger("Count", 3);
    ASSERT_TRUE(second.OpenKey("\\Software\\Brennic\\Torvane\\IDF", false));
    // The other store sees the write at once, since each write reaches the file and each read
    // looks at the file again.
    EXPECT_EQ(second.ReadInteger("Count"), 3);
    second.WriteString("Name", "from the other program");
    EXPECT_EQ(first.ReadString("Name"), "from the other program");
    // "first" last read the file before "second" wrote Name, yet Name survives, so a write does
    // not put back an older copy.
    first.WriteInteger("Count", 4);  // a write never loses what the other wrote
    EXPECT_EQ(second.ReadString("Name"), "from the other program");
    EXPECT_EQ(second.ReadInteger("Count"), 4);

    // A change made behind the store's back, of the same size, is seen at once.
    std::string text = ReadAll(file);
    // The edit keeps the file the same size: 14 characters are replaced by 14.
    const auto pos = text.find("dword:00000004");
    ASSERT_NE(pos, std::string::npos);
    text.replace(pos, 14, "dword:00000009");
    WriteFileAtomic(file, text);
    // The read sees the edited value, so the file's size alone does not decide that the parsed
    // copy is still current.
    EXPECT_EQ(first.ReadInteger("Count"), 9);

    // Only the file and its lock remain: the temporary file was renamed.
    int entries = 0;
    // Only the file and its lock file remain in the folder.
    for (const auto& e : settings_testing::fs::directory_iterator(folder.Path("config/Brennic"))) {
        ++entries;
        EXPECT_TRUE(e.path().filename() == "registry.reg" || e.path().filename() == "registry.reg.lock") << e.path();
    }
    EXPECT_EQ(entries, 2);
}

TEST(RegistryFile, TwoProgramsWritingAtOnceLoseNothing)
{
    TTestFolder folder("registry");
    const std::string file = folder.Path("shared.reg");
    const int perProcess = 25;
    std::vector<pid_t> children;
    // Two child processes write to the same file at the same time.
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child has its own store, as a separate program would.
            TRegistry reg(std::make_shared<TFileRegistryStore>(file));
            bool ok = reg.OpenKey("\\Software\\Brennic\\Torvane\\IDF", true);
            for (int i = 0; ok && i < perProcess; ++i) {
                try {
                    // Names such as P0_0 to P1_24 are all distinct, so no write replaces another.
                    reg.WriteInteger("P" + std::to_string(p) + "_" + std::to_string(i), i);
                } catch (...) {
                    ok = false;
                }
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Each child must have ended normally with status 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg(std::make_shared<TFileRegistryStore>(file));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic\\Torvane\\IDF", false));
    TStringList names;
    reg.GetValueNames(names);
    // 2 × 25 = 50 names, so no write was lost.
    EXPECT_EQ(names.Count(), 2 * perProcess);
}

TEST(RegistryFile, AFileThatIsNoSettingsFileIsNeverOverwritten)
{
    TTestFolder folder("registry");
    // A file whose text is not settings and has no header.
    const std::string file = folder.Touch("notes.reg", "my own notes, not settings\n");
    TRegistry reg(std::make_shared<TFileRegistryStore>(file));
    // The store refuses the file, so the open with create fails.
    EXPECT_FALSE(reg.OpenKey("\\Software\\X", true));
    reg.SetRootKey(HKEY_CURRENT_USER);
    // A write at the root key is refused by raising an error.
    EXPECT_THROW(reg.WriteInteger("v", 1), ERegistryException);
    // The file's text is unchanged.
    EXPECT_EQ(ReadAll(file), "my own notes, not settings\n");
    EXPECT_FALSE(reg.ValueExists("v"));

    // A folder where the file should be: reads find nothing, writes are refused.
    const std::string dir = folder.Dir("folder.reg");
    TRegistry atFolder(std::make_shared<TFileRegistryStore>(dir));
    // A folder at the file's path is read as holding no keys.
    EXPECT_FALSE(atFolder.KeyExists("\\Software"));
    EXPECT_FALSE(atFolder.OpenKey("\\Software", true));

    // An empty file is an empty store.
    const std::string empty = folder.Touch("empty.reg", "");
    TRegistry fresh(std::make_shared<TFileRegistryStore>(empty));
    ASSERT_TRUE(fresh.OpenKey("\\Software\\X", true));
    fresh.WriteInteger("v", 1);
    // The first write gives the empty file its header.
    EXPECT_TRUE(ReadAll(empty).starts_with("Windows Registry Editor Version 5.00"));
}

TEST(RegistryFile, AParsedCopyIsNeverServedForAnotherFile)
{
    TTestFolder folder("registry");
    const std::string file = folder.Path("cached.reg");
    // Both texts differ only in one digit, so the two files have the same size.
    const auto text = [](char digit) {
        return std::string(
                   "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=dword:0000000") +
               digit + "\r\n";
    };
    // Old time stamps, so that the store keeps its parsed copy.
    const auto age = [&] {
        timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    WriteFileAtomic(file, text('1'));
    age();
    TRegistry reg(std::make_shared<TFileRegistryStore>(file));
    ASSERT_TRUE(reg.OpenKey("\\K", false));
    EXPECT_EQ(reg.ReadInteger("v"), 1);
    // The second read is served from the parsed copy.
    EXPECT_EQ(reg.ReadInteger("v"), 1);  // from the parsed copy
    WriteFileAtomic(file, text('2'));    // same size and time stamp, another file
    age();
    // The store notices the replaced file even though its size and time stamp are the same.
    EXPECT_EQ(reg.ReadInteger("v"), 2);
}

TEST(RegistryFile, ABatchHoldsTheFileAndWritesItOnceAtItsEnd)
{
    TTestFolder folder("registry");
    const std::string file = folder.Path("batched.reg");
    {
        TRegistry reg(std::make_shared<TFileRegistryStore>(file));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic\\Torvane\\IDF", true));
        // The file is made with Count 1 and the store is released when this scope ends.
        reg.WriteInteger("Count", 1);
    }
    const std::string before = ReadAll(file);
    // Whether another program could take the file's lock now.
    const auto lockIsFree = [&] {
        const int fd = ::open((file + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return free;
    };
    {
        // The batch is begun before the stores exist and still covers them.
        TRegistryWriteBatch batch;
        TRegistry first(std::make_shared<TFileRegistryStore>(file));
        TRegistry second(std::make_shared<TFileRegistryStore>(file));
        ASSERT_TRUE(first.OpenKey("\\Software\\Brennic\\Torvane\\IDF", true));
        first.WriteInteger("Count", 2);
        {
            // When this nested batch ends, nothing is written.
            TRegistryWriteBatch inner;
            first.WriteString("Name", "batched");
        }  // only the outermost batch writes
        ASSERT_TRUE(second.OpenKey("\\Software\\Brennic\\Torvane\\IDF", false));
        // The other store reads the batch's pending values even though the file has not changed.
        EXPECT_EQ(second.ReadInteger("Count"), 2);  // every store of the thread sees the batch
        EXPECT_EQ(second.ReadString("Name"), "batched");
        // This write by the second store joins the same batch.
        second.WriteBool("Flag", true);
        EXPECT_EQ(ReadAll(file), before);
        // The batch holds the file's lock until it commits.
        EXPECT_FALSE(lockIsFree());
        // Commit writes the file once and releases the lock.
        batch.Commit();
        EXPECT_TRUE(lockIsFree());
        first.WriteInteger("After", 5);  // past the commit a write goes through at once
        EXPECT_NE(ReadAll(file).find("\"After\"=dword:00000005"), std::string::npos);
    }
    TRegistry reg(std::make_shared<TFileRegistryStore>(file));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic\\Torvane\\IDF", false));
    // Every value from the batch, including Flag from the second store, reached the file.
    EXPECT_EQ(reg.ReadInteger("Count"), 2);
    EXPECT_EQ(reg.ReadString("Name"), "batched");
    EXPECT_TRUE(reg.ReadBool("Flag"));

    // A file the store refuses stays refused, and untouched, through a batch.
    const std::string notes = folder.Touch("notes.reg", "my own notes, not settings\n");
    {
        TRegistryWriteBatch batch;
        // The batch starts before this store exists, yet the foreign file stays refused.
        TRegistry refused(std::make_shared<TFileRegistryStore>(notes));
        refused.SetRootKey(HKEY_CURRENT_USER);
        EXPECT_THROW(refused.WriteInteger("v", 1), ERegistryException);
        // The second write is refused too.
        EXPECT_THROW(refused.WriteInteger("w", 2), ERegistryException);
    }
    // The refused file is untouched after the batch ends.
    EXPECT_EQ(ReadAll(notes), "my own notes, not settings\n");
}

// What the reader cannot take (comments, values it cannot read, keys below a
// root it does not know) is written back where it stood, whatever key it is
// in: a file laid out as the store writes it comes back byte for byte.
TEST(RegistryFormat, LinesTheReaderSkipsAreWrittenBackWhereTheyStood)
{
    // Besides the comments and garbage, the unreadable lines are a DWORD that is not hex, a DWORD
    // of nine digits, a string with no closing quote, a bad hex value that goes on to a second
    // line, and a value before any key or below an unknown root.
    const std::string text = "Windows Registry Editor Version 5.00\r\n"
                             "; before any key\r\n"
                             "\"Orphan\"=\"before any key\"\r\n"
                             "[HKEY_NOWHERE\\X]\r\n"
                             "\"Lost\"=\"y\"\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software]\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\OtherApp]\r\n"
                             "; first\r\n"
                             "\"BadDword\"=dword:zz\r\n"
                             "\"Good\"=dword:00000001\r\n"
                             "\"Nine\"=dword:123456789\r\n"
                             "\"Open\"=\"no closing quote\r\n"
                             "\"BadHex\"=hex:0g,\\\r\n"
                             "  01\r\n"
                             "\"Text\"=\"t\"\r\n"
                             "garbage line\r\n"
                             "\r\n";
    const TRegistryTree tree = ParseRegistryText(text);
    const TRegKeyNode* other = tree.FindKey(HKEY_CURRENT_USER, "Software\\OtherApp");
    ASSERT_NE(other, nullptr);
    // Only "Good" and "Text" can be read in OtherApp.
    EXPECT_EQ(other->Values().size(), 2u);
    // Everything the reader skipped is written back in place, byte for byte.
    EXPECT_EQ(RegistryText(tree), text);
    // A second round trip also keeps the text unchanged.
    EXPECT_EQ(RegistryText(ParseRegistryText(RegistryText(tree))), text);

    // A file cut short after a line that goes on: a value written below it still reads back.
    TRegistryTree cut =
        ParseRegistryText("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"Cut\"=hex:01,\\");
    // CreateKey on the existing key returns that key.
    cut.CreateKey(HKEY_CURRENT_USER, "K").SetValue({"New", REG_DWORD, Bytes({1, 0, 0, 0})});
    const TRegistryTree back = ParseRegistryText(RegistryText(cut));
    EXPECT_EQ(ValueAt(back, "K", "New").Data, Bytes({1, 0, 0, 0}));
    // The cut-off value is not readable, while the new value below it is.
    EXPECT_EQ(back.FindKey(HKEY_CURRENT_USER, "K")->FindValue("Cut"), nullptr);
    // A second round trip gives the same text.
    EXPECT_EQ(RegistryText(back), RegistryText(cut));
}

TEST(RegistryFile, AWriteChangesOnlyTheValuesItWrites)
{
    TTestFolder folder("registry");
    const std::string head = "Windows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software]\r\n"
                             "\r\n";
    // The other program's lines include a comment and values this reader cannot take.
    const std::string other = "[HKEY_CURRENT_USER\\Software\\OtherApp]\r\n"
                              "; kept by hand\r\n"
                              "\"BadDword\"=dword:zz\r\n"
                              "\"Nine\"=dword:123456789\r\n"
                              "\"Open\"=\"no closing quote\r\n"
                              "\"Good\"=dword:00000001\r\n"
                              "\r\n";
    const std::string file = folder.Touch("kept.reg", head + other);
    TRegistry reg(std::make_shared<TFileRegistryStore>(file));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic", true));
    // The new key is inserted after the Software block and before OtherApp, and nothing else
    // moves.
    reg.WriteInteger("Count", 2);
    EXPECT_EQ(ReadAll(file), head +
                                 "[HKEY_CURRENT_USER\\Software\\Brennic]\r\n"
                                 "\"Count\"=dword:00000002\r\n"
                                 "\r\n" +
                                 other);
    ASSERT_TRUE(reg.OpenKey("\\Software\\OtherApp", false));
    // Changing "Good" rewrites only its own line.
    reg.WriteInteger("Good", 3);
    std::string changed = other;
    changed.replace(changed.find("00000001"), 8, "00000003");
    // The whole OtherApp block, comment and unreadable lines included, is still in the file with
    // only the digits changed.
    EXPECT_NE(ReadAll(file).find(changed), std::string::npos) << ReadAll(file);
}

// A settings file that is a symbolic link (a chain of them, relative or
// absolute, or one to a file not yet made) stays a link: the write goes to
// the file it leads to, with no temporary file left on either side.
TEST(RegistryFile, ASettingsFileThatIsALinkStaysALink)
{
    TTestFolder folder("registry");
    const std::string kept = folder.Dir("kept");
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    struct TCase {
        const char* What;
        std::vector<std::string> Links;  // each link's text, the first is the settings file's
        bool TargetExists;
    };
    // In the chain, registry.reg links to c-link.reg in the same folder, which links to the
    // absolute path in kept; the last case links to a file that does not yet exist.
    const TCase cases[] = {
        {"absolute", {kept + "/a.reg"}, true},
        {"relative", {"../kept/b.reg"}, true},
        {"a chain", {"c-link.reg", kept + "/c.reg"}, true},
        {"to a file not yet made", {"../kept/d.reg"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string links = folder.Dir(std::string("links-") + c.What);
        const std::string settings = links + "/registry.reg";
        // Where each link lies: the settings file, then the file each link before names.
        std::vector<std::string> at{settings};
        // Link i lies at the path that link i-1 names, taken relative to the links folder.
        for (std::size_t i = 1; i < c.Links.size(); ++i) at.push_back(links + "/" + c.Links[i - 1]);
        for (std::size_t i = 0; i < c.Links.size(); ++i) ASSERT_EQ(::symlink(c.Links[i].c_str(), at[i].c_str()), 0);
        // An absolute last link is used as it is; a relative one is taken from the links folder,
        // so "../kept/b.reg" ends in kept.
        const std::string target = c.Links.back()[0] == '/' ? c.Links.back() : links + "/" + c.Links.back();
        // In the last case the target is left missing, so the write must create it through the
        // link.
        if (c.TargetExists) WriteFileAtomic(target, text);
        TRegistry reg(std::make_shared<TFileRegistryStore>(settings));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brennic", true));
        reg.WriteInteger("Count", 7);
        for (std::size_t i = 0; i < c.Links.size(); ++i) {
            std::error_code ec;
            // Each link still exists with its original text.
            EXPECT_EQ(settings_testing::fs::read_symlink(at[i], ec).string(), c.Links[i]) << at[i];
        }
        // The target holds the header, an empty block for the parent key Software, and then the
        // new key with its value.
        EXPECT_EQ(ReadAll(target), text + "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                          "[HKEY_CURRENT_USER\\Software\\Brennic]\r\n"
                                          "\"Count\"=dword:00000007\r\n\r\n");
        // No ".tmp-" file is left in the links folder or in kept.
        for (const std::string& dir : {links, kept})
            for (const auto& e : settings_testing::fs::directory_iterator(dir))
                EXPECT_FALSE(e.path().filename().string().starts_with(".tmp-")) << e.path();
    }
}
