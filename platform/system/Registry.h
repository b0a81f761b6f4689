#pragma once
// The settings backend: a typed, hierarchical store of keys and values kept in
// one text file per user in the Windows registry export format
// ("Windows Registry Editor Version 5.00", written as UTF-8).
//
// Keys are paths of names separated by "\" below a root (HKEY_CURRENT_USER,
// ...). Key and value names compare without regard to the case of a to z and
// keep the spelling they were created with. Values are typed as the registry
// types them and keep their data as the registry holds it (strings as UTF-16
// little-endian with a terminating zero, integers little-endian), so a read
// sees exactly what a write stored.
//
// The file is $XDG_CONFIG_HOME/Brennic/registry.reg (~/.config/... when that
// variable is unset), or the file named by BRENNIC_REGISTRY_FILE. Every read
// sees the file as it is now (a parsed copy is reused only while the file's
// identity, size and modification time are unchanged, and never for a file
// changed in the last two seconds); every write goes
// through at once, as a read-modify-write under a lock, to a temporary file
// renamed over the old one, so two programs can share the file and a crash
// never leaves half of it. The lock is an flock of the companion file
// "<settings file>.lock". TMemoryRegistryStore is the in-memory twin.
// Within a TRegistryWriteBatch the writes of one thread to a settings file
// are gathered and go through once, when the batch ends.

#include "StringList.h"
#include "SysUtils.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// A registry error: a value of another type than the read wants, a write or
// deletion that the store refuses.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Root keys, with the registry's handle values.
using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
// "HKEY_CURRENT_USER" and the like; "" for an unknown handle.
std::string RootKeyName(HKEY root);

// Registry value types (the registry's type codes).
enum TRegType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11
};

// The kinds of data as the accessor reports them.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary, rdMultiString, rdInt64 };

struct TRegValue {
    std::string Name;  // "" is the key's default value
    std::uint32_t Type = REG_NONE;
    std::string Data;  // raw bytes as the registry holds them
};

// A line of the file that the reader could not take (a comment, a value it
// cannot read), kept to be written back as it was.
struct TRegKeptLine {
    std::size_t Before = 0;  // how many of the key's values stood before it
    std::string Text;
};

// One key: its values in the order they were first written and its subkeys.
class TRegKeyNode {
public:
    std::string Name;
    // Subkeys by their name folded to lower case.
    std::map<std::string, std::unique_ptr<TRegKeyNode>> SubKeys;
    // The lines of the key's part of the file that the reader skipped, in file order.
    std::vector<TRegKeptLine> KeptLines;

    const std::vector<TRegValue>& Values() const { return values_; }
    TRegValue* FindValue(std::string_view name);
    const TRegValue* FindValue(std::string_view name) const;
    // Replaces a value of the same name whatever its type, else appends.
    void SetValue(TRegValue value);
    bool DeleteValue(std::string_view name);
    TRegKeyNode* FindSubKey(std::string_view name) const;
    TRegKeyNode& AddSubKey(std::string_view name);  // the existing one when present
    bool DeleteSubKey(std::string_view name);

private:
    std::vector<TRegValue> values_;
    std::map<std::string, std::size_t> valueIndex_;  // folded name -> index in values_
};

// The whole store: the root keys by handle.
class TRegistryTree {
public:
    std::map<HKEY, TRegKeyNode> Roots;
    // The skipped lines that belong to no key: before the first key, and those
    // of keys below a root the store does not know (their "[...]" lines too).
    std::vector<std::string> KeptLines;
    // The key at a path ("A\B\C", leading and doubled "\" ignored) below a root, or null.
    TRegKeyNode* FindKey(HKEY root, std::string_view path);
    const TRegKeyNode* FindKey(HKEY root, std::string_view path) const;
    // The key, created with every missing parent.
    TRegKeyNode& CreateKey(HKEY root, std::string_view path);
    // Deletes the key with everything below it; false when it does not exist
    // (a root itself cannot be deleted).
    bool DeleteKey(HKEY root, std::string_view path);
};

// The file format. Parsing is lenient: lines it does not understand are
// skipped (and kept, so that writing gives them back where they stood, below
// their key), "[-key]" deletes a key and "name"=- a value. A value whose
// string contains a line break or a zero is written as hex(1) data.
TRegistryTree ParseRegistryText(std::string_view text);
std::string RegistryText(const TRegistryTree& tree);
// True when the text (after an optional byte-order mark) begins with the
// export header ("Windows Registry Editor Version 5.00" or "REGEDIT4").
bool HasRegistryHeader(std::string_view text);

// Where the store lives.
class TRegistryStore {
public:
    virtual ~TRegistryStore() = default;
    // Calls fn with the store as it is now.
    virtual void Read(const std::function<void(const TRegistryTree&)>& fn) = 0;
    // Calls fn with the store as it is now; when fn returns true the changed
    // store is saved at once. Raises ERegistryException when the store
    // cannot be written (nothing is changed then).
    virtual void Update(const std::function<bool(TRegistryTree&)>& fn) = 0;
};

class TMemoryRegistryStore : public TRegistryStore {
public:
    void Read(const std::function<void(const TRegistryTree&)>& fn) override { fn(tree_); }
    void Update(const std::function<bool(TRegistryTree&)>& fn) override;
    // Makes every later Update fail, as a read-only store would.
    bool ReadOnly = false;
    TRegistryTree& Tree() { return tree_; }

private:
    TRegistryTree tree_;
};

class TFileRegistryStore : public TRegistryStore {
public:
    // Without a file name the store follows RegistryFileName() at each call.
    TFileRegistryStore() = default;
    explicit TFileRegistryStore(std::string fileName) : fileName_(std::move(fileName)) {}
    void Read(const std::function<void(const TRegistryTree&)>& fn) override;
    // A file that exists but cannot be read, or holds no registry header, is
    // never overwritten: the update is refused.
    void Update(const std::function<bool(TRegistryTree&)>& fn) override;
    std::string FileName() const;
    // True when the file exists but cannot serve as the store: it cannot be
    // read, or it holds something that is not a settings file. Reads then see
    // no settings and every update is refused, so the file is left as it is.
    bool Unusable() const;

private:
    std::string fileName_;
    struct TCache {
        std::string File;
        unsigned long long Device = 0, Inode = 0, Size = 0;
        long long MTimeSec = 0, MTimeNsec = 0;
        bool Valid = false;
        TRegistryTree Tree;
    };
    std::shared_ptr<TCache> cache_ = std::make_shared<TCache>();
};

// Gathers the writes of this thread to settings files: while a batch is
// alive, a file store's first update of a file locks it and reads it once;
// later reads and updates of that file see and change the copy in memory,
// and the file is written once, atomically, when the outermost batch ends.
// Other programs wait for the lock meanwhile, so no update of either side is
// lost. An update the store refuses (an unreadable file, or one that is not
// a settings file) is refused for the whole batch, as it would be one by one.
// Batches nest; only the outermost one writes.
class TRegistryWriteBatch {
public:
    TRegistryWriteBatch();
    // Commits when still open; a failure to write is not raised from here.
    ~TRegistryWriteBatch();
    TRegistryWriteBatch(const TRegistryWriteBatch&) = delete;
    TRegistryWriteBatch& operator=(const TRegistryWriteBatch&) = delete;
    // Ends the batch now (the outermost one writes its changed files and
    // releases their locks); raises ERegistryException when a file could not
    // be written. Nothing more is gathered by this batch afterwards.
    void Commit();

private:
    bool open_ = true;
};

// BRENNIC_REGISTRY_FILE when set and not empty, else
// $XDG_CONFIG_HOME/Brennic/registry.reg, else ~/.config/Brennic/registry.reg.
std::string RegistryFileName();

// The store that new accessors use: the one installed, else a file store
// following RegistryFileName(). Tests may install the in-memory twin.
std::shared_ptr<TRegistryStore> DefaultRegistryStore();
void InstallRegistryStore(std::shared_ptr<TRegistryStore> store);
void ResetRegistryStore();

// The registry accessor: a root key and at most one open key. It holds no
// data of its own; every call goes to the store.
class TRegistry {
public:
    explicit TRegistry(std::shared_ptr<TRegistryStore> store = DefaultRegistryStore());
    virtual ~TRegistry() = default;

    HKEY RootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(HKEY root);
    const std::shared_ptr<TRegistryStore>& Store() const { return store_; }

    // Opens a key: a path beginning with "\" starts at the root, any other
    // continues from the open key. With canCreate the key and its missing
    // parents are created (false when the store refuses); without, false when
    // it does not exist. "" opens the root itself.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool HasOpenKey() const { return open_; }
    // The open key's path below the root, without a leading "\".
    const std::string& CurrentPath() const { return current_; }

    bool KeyExists(const std::string& key);
    bool ValueExists(const std::string& name);
    TRegDataType GetDataType(const std::string& name);
    // Bytes of data, -1 when the value does not exist.
    int GetDataSize(const std::string& name);
    void GetKeyNames(TStringList& names);
    void GetValueNames(TStringList& names);

    // Value calls work on the open key, or on the root when none is open.
    // Reads raise ERegistryException when the value is missing or has
    // another type (or, for integers, another size) than the read takes.
    int ReadInteger(const std::string& name);
    std::int64_t ReadInt64(const std::string& name);
    bool ReadBool(const std::string& name) { return ReadInteger(name) != 0; }
    // A string or an expandable string (not expanded), cut at its first zero.
    std::string ReadString(const std::string& name);
    std::vector<std::string> ReadMultiString(const std::string& name);
    // The bytes of a binary value.
    std::string ReadBinaryData(const std::string& name);
    // The raw value, any type; false when it does not exist.
    bool ReadValue(const std::string& name, TRegValue& value);

    // Writes replace a value of the same name whatever its type, creating the
    // open key again when it was deleted meanwhile; they raise
    // ERegistryException when the store refuses the write.
    void WriteInteger(const std::string& name, int value);
    void WriteInt64(const std::string& name, std::int64_t value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    void WriteMultiString(const std::string& name, const std::vector<std::string>& value);
    void WriteBinaryData(const std::string& name, std::string_view bytes);
    void WriteValue(const TRegValue& value);

    // False when the value or key does not exist or the store refuses the
    // deletion. DeleteKey takes a path as OpenKey does and removes everything below it.
    bool DeleteValue(const std::string& name);
    bool DeleteKey(const std::string& key);

private:
    // The path below the root that a key text names, from the open key.
    std::string Resolve(const std::string& key) const;
    std::shared_ptr<TRegistryStore> store_;
    HKEY root_ = HKEY_CURRENT_USER;
    bool open_ = false;
    std::string current_;
};

// Text and data conversions of registry strings.
std::string Utf8ToRegString(std::string_view text);  // UTF-16 LE + terminating zero
std::string RegStringToUtf8(std::string_view data);  // cut at the first zero
std::string Utf8ToRegMultiString(const std::vector<std::string>& lines);
std::vector<std::string> RegMultiStringToUtf8(std::string_view data);

}  // namespace sys
