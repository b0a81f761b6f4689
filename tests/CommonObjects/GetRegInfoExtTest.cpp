// The typed settings store: every read on a missing value and on a value of
// the wrong type, the write-back of the repairing reads, the storage formats,
// deletions, other roots and form geometry.

#include "GetRegInfoExt.h"
#include "SettingsTesting.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

using settings_testing::ReadAll;
using settings_testing::TEnvScope;
using settings_testing::TTestFolder;

namespace {

// The full path below HKEY_CURRENT_USER that SetKey("Torvane\\IDF") resolves to. The tests inspect
// the store at this path directly.
const char* const kAppKey = "Software\\Brennic\\Torvane\\IDF";

// Each int becomes one byte, so {5, 0, 0, 0} is the little-endian DWORD 5 as the store holds it.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

class Settings : public ::testing::Test {
protected:
    // Each test starts from an empty in-memory store. The table test calls SetUp again for each
    // case to get a fresh one.
    void SetUp() override { store_ = std::make_shared<sys::TMemoryRegistryStore>(); }

    std::shared_ptr<sys::TMemoryRegistryStore> store_;
    // Reads the tree directly, past the class under test, and returns null when either the key or
    // the value is missing.
    sys::TRegValue* Stored(const std::string& name)
    {
        sys::TRegKeyNode* key = store_->Tree().FindKey(sys::HKEY_CURRENT_USER, kAppKey);
        return key ? key->FindValue(name) : nullptr;
    }
    // Creates the whole key path and plants raw data of any type, so a case can store a value the
    // typed writers would never write.
    void Put(const std::string& name, std::uint32_t type, const std::string& data)
    {
        store_->Tree().CreateKey(sys::HKEY_CURRENT_USER, kAppKey).SetValue({name, type, data});
    }
    // Every call makes a new reader over the same shared store, so a reader never carries state
    // from an earlier read.
    std::unique_ptr<TGetInfoFromRegistry> Open()
    {
        auto reg = std::make_unique<TGetInfoFromRegistry>(store_);
        reg->SetKey("Torvane\\IDF");
        return reg;
    }
};

using TResult = std::variant<int, bool, std::string, double>;

// The kind of value planted before a read. sNone plants nothing, and each other kind maps to one
// registry type below.
enum TStored { sNone, sInt7, sInt0, sString, sEmptyString, sExpand, sBinary4, sReal };

}  // namespace

// Every typed read is run against a missing value, a fitting value and a wrong-typed value. Both
// the returned result and what the store holds afterwards are checked.
TEST_F(Settings, EveryReadOnMissingWrongTypeAndPresentValues)
{
    struct Read {
        const char* name;
        std::function<TResult(TGetInfoFromRegistry&)> call;
    };
    const Read reads[] = {
        {"Integer", [](TGetInfoFromRegistry& r) { return TResult(r.GetIntegerFromRegistry("V")); }},
        {"IntegerExt", [](TGetInfoFromRegistry& r) { return TResult(r.GetIntegerFromRegistryExt("V", 5)); }},
        {"Boolean", [](TGetInfoFromRegistry& r) { return TResult(r.GetBooleanFromRegistry("V")); }},
        {"BooleanExt", [](TGetInfoFromRegistry& r) { return TResult(r.GetBooleanFromRegistryExt("V", true)); }},
        {"String", [](TGetInfoFromRegistry& r) { return TResult(r.GetStringFromRegistry("V")); }},
        {"StringExt", [](TGetInfoFromRegistry& r) { return TResult(r.GetStringFromRegistryExt("V", "def")); }},
        {"Real", [](TGetInfoFromRegistry& r) { return TResult(r.GetRealFromRegistry("V")); }},
        {"RealExt", [](TGetInfoFromRegistry& r) { return TResult(r.GetRealFromRegistryExt("V", 1.5)); }},
        {"DateTime", [](TGetInfoFromRegistry& r) { return TResult(r.GetDateTimeFromRegistry("V")); }},
    };
    // Little-endian IEEE bytes: 0x4004000000000000 is 2.5.
    const std::string real = Bytes({0, 0, 0, 0, 0, 0, 0x04, 0x40});  // 2.5
    struct Case {
        const char* read;
        TStored stored;
        TResult result;
        std::uint32_t typeAfter;  // REG_NONE: no value afterwards
        std::string dataAfter;    // "": the stored data unchanged
    };
    // The data the repairing reads must write back: the DWORDs 5, 0 and 1, as the Ext and boolean
    // results in the table.
    const std::string int5 = Bytes({5, 0, 0, 0}), int0 = Bytes({0, 0, 0, 0}), int1 = Bytes({1, 0, 0, 0});
    const Case cases[] = {
        // missing: the fixed result or the default, and nothing is written
        {"Integer", sNone, -1, sys::REG_NONE, ""},
        {"IntegerExt", sNone, 5, sys::REG_NONE, ""},
        {"Boolean", sNone, false, sys::REG_NONE, ""},
        {"BooleanExt", sNone, true, sys::REG_NONE, ""},
        {"String", sNone, std::string(), sys::REG_NONE, ""},
        {"StringExt", sNone, std::string("def"), sys::REG_NONE, ""},
        {"Real", sNone, -1.0, sys::REG_NONE, ""},
        {"RealExt", sNone, 1.5, sys::REG_NONE, ""},
        {"DateTime", sNone, -1.0, sys::REG_NONE, ""},
        // present and accepted
        {"Integer", sInt7, 7, sys::REG_DWORD, ""},
        {"IntegerExt", sInt7, 7, sys::REG_DWORD, ""},
        {"Boolean", sInt7, true, sys::REG_DWORD, ""},  // any value but 0 is True
        {"BooleanExt", sInt0, false, sys::REG_DWORD, ""},
        {"String", sExpand, std::string("%HOME%/x"), sys::REG_EXPAND_SZ, ""},  // not expanded
        {"String", sEmptyString, std::string(), sys::REG_SZ, ""},
        {"StringExt", sString, std::string("abc"), sys::REG_SZ, ""},
        {"StringExt", sEmptyString, std::string("def"), sys::REG_SZ, ""},  // empty gives the default
        {"Real", sReal, 2.5, sys::REG_BINARY, ""},
        {"RealExt", sReal, 2.5, sys::REG_BINARY, ""},
        {"DateTime", sReal, 2.5, sys::REG_BINARY, ""},
        // wrong type: left in place by the plain reads ...
        {"Integer", sString, -1, sys::REG_SZ, ""},
        {"String", sInt7, std::string(), sys::REG_DWORD, ""},
        {"Real", sBinary4, -1.0, sys::REG_BINARY, ""},
        {"Real", sInt7, -1.0, sys::REG_DWORD, ""},
        {"DateTime", sBinary4, -1.0, sys::REG_BINARY, ""},
        // ... and overwritten with the result by the Ext reads and GetBooleanFromRegistry
        {"IntegerExt", sString, 5, sys::REG_DWORD, int5},
        {"Boolean", sString, false, sys::REG_DWORD, int0},
        {"BooleanExt", sString, true, sys::REG_DWORD, int1},
        {"StringExt", sInt7, std::string("def"), sys::REG_SZ, sys::Utf8ToRegString("def")},
        {"RealExt", sBinary4, 1.5, sys::REG_BINARY, Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
    };
    // Each case runs in order: reset the store, plant, open a reader, read, then check the result
    // and the store.
    for (const auto& c : cases) {
        SetUp();
        std::string before;
        switch (c.stored) {
        case sNone: break;
        case sInt7: before = Bytes({7, 0, 0, 0}); break;
        case sInt0: before = int0; break;
        case sString: before = sys::Utf8ToRegString("abc"); break;
        case sEmptyString: before = sys::Utf8ToRegString(""); break;
        case sExpand: before = sys::Utf8ToRegString("%HOME%/x"); break;
        case sBinary4: before = Bytes({1, 2, 3, 4}); break;
        case sReal: before = real; break;
        }
        // sNone falls through to REG_BINARY, but that type is never used because nothing is
        // planted for sNone.
        const std::uint32_t type = c.stored == sInt7 || c.stored == sInt0            ? sys::REG_DWORD
                                   : c.stored == sString || c.stored == sEmptyString ? sys::REG_SZ
                                   : c.stored == sExpand                             ? sys::REG_EXPAND_SZ
                                                                                     : sys::REG_BINARY;
        if (c.stored != sNone) Put("V", type, before);
        auto reg = Open();
        // Every case's read name must appear in reads, since the found iterator is dereferenced
        // without a check.
        const auto& read = *std::find_if(std::begin(reads), std::end(reads),
                                         [&](const Read& r) { return std::string(r.name) == c.read; });
        // The stored kind prints as its enum number, e.g. sString shows as 3.
        const std::string where = std::string(c.read) + " on stored kind " + std::to_string(c.stored);
        EXPECT_EQ(read.call(*reg), c.result) << where;
        const sys::TRegValue* after = Stored("V");
        // When no value is expected afterwards, the key path must not exist either: a read on a
        // missing value must not create the application key.
        if (c.typeAfter == sys::REG_NONE) {
            EXPECT_EQ(after, nullptr) << where;
            EXPECT_EQ(store_->Tree().FindKey(sys::HKEY_CURRENT_USER, kAppKey), nullptr) << where;
            continue;
        }
        ASSERT_NE(after, nullptr) << where;
        EXPECT_EQ(after->Type, c.typeAfter) << where;
        // An empty expected data means the planted bytes are unchanged.
        EXPECT_EQ(after->Data, c.dataAfter.empty() ? before : c.dataAfter) << where;
    }
}

// The value sits at the empty path of the root. Every read and delete must miss it, and none may
// create even the "Software" key.
TEST_F(Settings, NoKeyAtAllCreatesNothingAndNeverLooksAtTheRoot)
{
    // A value of the same name directly below HKEY_CURRENT_USER is not the application's.
    store_->Tree().CreateKey(sys::HKEY_CURRENT_USER, "").SetValue({"V", sys::REG_DWORD, Bytes({7, 0, 0, 0})});
    auto reg = Open();
    EXPECT_EQ(reg->GetIntegerFromRegistry("V"), -1);
    EXPECT_EQ(reg->GetIntegerFromRegistryExt("V", 3), 3);
    EXPECT_FALSE(reg->GetBooleanFromRegistry("V"));
    EXPECT_FALSE(reg->EntryExists("V"));
    EXPECT_FALSE(reg->DeleteEntry("V"));
    EXPECT_EQ(store_->Tree().FindKey(sys::HKEY_CURRENT_USER, "Software"), nullptr);
}

// Each writer returns true and stores its own type. A later writer replaces a value of another
// type under the same name.
TEST_F(Settings, WritesStoreEachTypeInItsFormatAndCreateTheKeyPath)
{
    auto reg = Open();
    EXPECT_TRUE(reg->SetIntegerInRegistry("I", -2));
    EXPECT_TRUE(reg->SetBooleanInRegistry("B", true));
    EXPECT_TRUE(reg->SetStringInRegistry("S", "text"));
    EXPECT_TRUE(reg->SetRealInRegistry("R", 1.0));
    EXPECT_TRUE(reg->SetDateTimeInRegistry("D", 45000.75));
    // -2 as a 32-bit two's complement is 0xFFFFFFFE, stored low byte first.
    EXPECT_EQ(Stored("I")->Data, Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Stored("B")->Type, sys::REG_DWORD);
    EXPECT_EQ(Stored("B")->Data, Bytes({1, 0, 0, 0}));
    EXPECT_EQ(Stored("S")->Type, sys::REG_SZ);
    // 1.0 is 0x3FF0000000000000, so only the top two bytes are non-zero.
    EXPECT_EQ(Stored("R")->Data, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));  // little-endian IEEE double
    EXPECT_EQ(Stored("D")->Type, sys::REG_BINARY);
    // 45000.75 is exactly representable as a double, so the binary round trip compares equal.
    EXPECT_EQ(reg->GetDateTimeFromRegistry("D"), 45000.75);
    EXPECT_EQ(reg->GetIntegerFromRegistry("I"), -2);
    EXPECT_TRUE(reg->SetStringInRegistry("I", "now a string"));  // replaces whatever type
    EXPECT_EQ(reg->GetStringFromRegistry("i"), "now a string");  // names ignore case

    // With ReadOnly set, the in-memory store refuses every write.
    store_->ReadOnly = true;  // a refused write is false and changes nothing
    EXPECT_FALSE(reg->SetIntegerInRegistry("S", 1));
    EXPECT_EQ(reg->GetStringFromRegistry("S"), "text");
    // The wrong-typed "S" still yields the default 4 even though its repair cannot be stored.
    EXPECT_EQ(reg->GetIntegerFromRegistryExt("S", 4), 4);  // the write-back's failure is ignored
}

// Covers the base key set by SetKey and by SetKeyAnywhere, and what a reader reports when neither
// was called.
TEST_F(Settings, KeysAndTheApplicationKey)
{
    auto reg = Open();
    EXPECT_EQ(reg->GetBaseAppKey(), "Torvane\\IDF");
    EXPECT_EQ(reg->RegKey(), "Torvane\\IDF");
    // The path is reported back exactly as given, yet writes land at Software\Other\Place below
    // HKEY_CURRENT_USER, without the leading backslash.
    reg->SetKeyAnywhere("\\Software\\Other\\Place");
    EXPECT_EQ(reg->GetBaseAppKey(), "\\Software\\Other\\Place");
    EXPECT_TRUE(reg->SetIntegerInRegistry("X", 1));
    EXPECT_NE(store_->Tree().FindKey(sys::HKEY_CURRENT_USER, "Software\\Other\\Place"), nullptr);
    reg->SetKeyAnywhere("\\software\\brennic\\App");
    EXPECT_EQ(reg->GetBaseAppKey(), "\\software\\brennic\\App");  // the removal is case-sensitive
    // A reader that never had a key set reports an empty base key.
    TGetInfoFromRegistry unset(store_);
    EXPECT_EQ(unset.GetBaseAppKey(), "");
}

// Covers value tests and deletes by name, subkey deletes below the application key, and deletes of
// any path below HKEY_CURRENT_USER.
TEST_F(Settings, DeletionsAndEntryTests)
{
    auto reg = Open();
    reg->SetIntegerInRegistry("Value", 1);
    store_->Tree()
        .CreateKey(sys::HKEY_CURRENT_USER, std::string(kAppKey) + "\\Sub\\Deeper")
        .SetValue({"x", sys::REG_DWORD, Bytes({1, 0, 0, 0})});
    // Value names match without regard to case, so "value" finds "Value".
    EXPECT_TRUE(reg->EntryExists("value"));
    EXPECT_FALSE(reg->EntryExists("Sub"));  // a value name, not a key
    EXPECT_TRUE(reg->DeleteEntry("Value"));
    EXPECT_FALSE(reg->DeleteEntry("Value"));
    EXPECT_FALSE(reg->EntryExists("Value"));
    // The subkey goes together with its own subkey "Deeper". A second delete of the same subkey
    // returns false.
    EXPECT_TRUE(reg->DeleteKeyEntry("Sub"));
    EXPECT_EQ(store_->Tree().FindKey(sys::HKEY_CURRENT_USER, std::string(kAppKey) + "\\Sub\\Deeper"), nullptr);
    EXPECT_FALSE(reg->DeleteKeyEntry("Sub"));
    // The path is relative to HKEY_CURRENT_USER and removes the application key beneath it.
    EXPECT_TRUE(reg->DeleteKeyAnywhereInCurrentUser("Software\\Brennic"));
    EXPECT_EQ(store_->Tree().FindKey(sys::HKEY_CURRENT_USER, "Software\\Brennic"), nullptr);
    EXPECT_FALSE(reg->DeleteKeyAnywhereInCurrentUser("Software\\Brennic"));
    EXPECT_FALSE(reg->DeleteKeyEntry("Anything"));  // the key itself is gone
}

// A write under another root must not change the reader's own root.
TEST_F(Settings, AnotherRootNeverLeaksIntoTheNextCall)
{
    auto reg = Open();
    reg->SetIntegerInRegistry("V", 1);
    // The 99 goes to HKEY_LOCAL_MACHINE, and the following reads still use HKEY_CURRENT_USER,
    // where V stays 1.
    reg->CreateKeyIntWithRoot("\\Software\\Brennic\\Torvane\\IDF", "V", 99, sys::HKEY_LOCAL_MACHINE);
    const sys::TRegKeyNode* machine = store_->Tree().FindKey(sys::HKEY_LOCAL_MACHINE, kAppKey);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->FindValue("V")->Data, Bytes({99, 0, 0, 0}));
    EXPECT_EQ(reg->GetIntegerFromRegistry("V"), 1);
    // Nothing is written when the key cannot be opened; a refused write reaches the caller.
    store_->ReadOnly = true;
    EXPECT_NO_THROW(reg->CreateKeyIntWithRoot("\\New", "V", 1, sys::HKEY_LOCAL_MACHINE));
    EXPECT_THROW(reg->CreateKeyIntWithRoot("\\Software\\Brennic\\Torvane\\IDF", "V", 1, sys::HKEY_LOCAL_MACHINE),
                 sys::ERegistryException);
    // After the refused write throws, the reader's own value is still the 1 written before.
    EXPECT_EQ(reg->GetIntegerFromRegistry("V"), 1);
}

namespace {

// A form whose setters log one letter each, in call order, so the test sees which setters run and
// in what sequence.
class TFakeForm : public IFormGeometry {
public:
    int top = 10, left = 20, width = 300, height = 200;
    std::string calls;
    std::string Name() const override { return "ImportForm"; }
    int Top() const override { return top; }
    int Left() const override { return left; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetTop(int v) override { Set(top, v, 'T'); }
    void SetLeft(int v) override { Set(left, v, 'L'); }
    void SetWidth(int v) override { Set(width, v, 'W'); }
    void SetHeight(int v) override { Set(height, v, 'H'); }

private:
    // Every setter keeps the value and notes its letter, in call order.
    void Set(int& field, int v, char letter)
    {
        field = v;
        calls += letter;
    }
};

}  // namespace

// The value names are the form's name followed by Top, Left, Width or Height. Values that are
// missing or of the wrong type fall back to what the form already holds.
TEST_F(Settings, FormGeometryUsesTheFormsNameAndKeepsItsValuesAsDefaults)
{
    auto reg = Open();
    TFakeForm form;
    reg->SetIntegerInRegistry("ImportFormWidth", 640);
    // A string where a DWORD belongs: the Ext read replaces it with the form's own top.
    reg->SetStringInRegistry("ImportFormTop", "bad");
    reg->FormSettingsFromReg(form);
    // All four setters run in this order even when only one value was stored; the unstored ones
    // receive the form's current values.
    EXPECT_EQ(form.calls, "TLWH");
    EXPECT_EQ(form.top, 10);
    EXPECT_EQ(form.left, 20);
    EXPECT_EQ(form.width, 640);
    EXPECT_EQ(form.height, 200);
    EXPECT_EQ(Stored("ImportFormTop")->Type, sys::REG_DWORD);  // repaired by the Ext read
    // A missing value is only read, not written back.
    EXPECT_EQ(Stored("ImportFormLeft"), nullptr);

    // FormSettingsToReg stores all four values, and a fresh form with other values reads them
    // back.
    form.top = 1, form.left = 2, form.width = 3, form.height = 4;
    reg->FormSettingsToReg(form);
    TFakeForm other;
    reg->FormSettingsFromReg(other);
    EXPECT_EQ(std::vector<int>({other.top, other.left, other.width, other.height}), std::vector<int>({1, 2, 3, 4}));
}

// A default-constructed reader uses a registry file named by an environment variable. Every read
// goes back to the file, so writes and outside edits show up at once.
TEST(SettingsFile, TheDefaultStoreIsTheTestsOwnFileAndSeesChangesAtOnce)
{
    TTestFolder folder("settings");
    const std::string file = folder.Path("profile/Brennic/registry.reg");
    // Points default-constructed readers at a file inside the test folder.
    TEnvScope env("BRENNIC_REGISTRY_FILE", file);
    TGetInfoFromRegistry first;
    first.SetKey("Torvane\\IDF");
    EXPECT_EQ(first.GetStringFromRegistryExt("Name", "none"), "none");
    // A read that finds nothing creates no file.
    EXPECT_FALSE(settings_testing::fs::exists(file));
    ASSERT_TRUE(first.SetStringInRegistry("Name", "board"));  // the first write makes every parent
    const std::string text = ReadAll(file);
    // The file is in the registry export text format with CRLF line ends: a version line, then
    // bracketed key paths and quoted name-value lines.
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\r\n"));
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brennic\\Torvane\\IDF]\r\n\"Name\"=\"board\"\r\n"),
              std::string::npos);

    // A second reader over the same file sees the first reader's write.
    TGetInfoFromRegistry second;  // the other program
    second.SetKey("Torvane\\IDF");
    EXPECT_EQ(second.GetStringFromRegistry("Name"), "board");
    // The file is replaced behind both readers' backs, and the first reader's next read returns
    // the new text, so no earlier content is cached.
    sys::WriteFileAtomic(file, "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Brennic\\Torvane\\IDF]\r\n\"Name\"=\"edited\"\r\n");
    EXPECT_EQ(first.GetStringFromRegistry("Name"), "edited");
}
