/*
 * Reads and writes typed settings below one key path of HKEY_CURRENT_USER through one shared
 * TRegistry accessor. Each getter goes through Read with a TReadKind whose kReadRules row decides
 * whether a stored empty string also gives the caller's fallback and whether a value of the wrong
 * type is overwritten with it. Each setter goes through Write, which opens or creates the key and
 * runs the given write. FRegDir, set by SetKey or SetKeyAnywhere, is the key used by most calls,
 * and calls made before either is called use an empty path.
 */
#include "GetRegInfoExt.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace {

// The prefix that SetKey puts before the application key and that GetBaseAppKey strips again.
const std::string kBrennicKey = "\\Software\\Brennic\\";

// Closes the accessor's key on every path out of a call.
class TKeyGuard {
public:
    explicit TKeyGuard(sys::TRegistry& reg) : reg_(reg) {}
    // Closing in the destructor covers the early returns and exceptions of each caller, and
    // copying is deleted so each guard closes the key once.
    ~TKeyGuard() { reg_.CloseKey(); }
    TKeyGuard(const TKeyGuard&) = delete;
    TKeyGuard& operator=(const TKeyGuard&) = delete;

private:
    sys::TRegistry& reg_;
};

// Typed access to one value of the open key; reads raise ERegistryException on a type error.
int ReadTyped(sys::TRegistry& reg, const std::string& name, int) { return reg.ReadInteger(name); }
bool ReadTyped(sys::TRegistry& reg, const std::string& name, bool) { return reg.ReadBool(name); }
std::string ReadTyped(sys::TRegistry& reg, const std::string& name, const std::string&) { return reg.ReadString(name); }
double ReadTyped(sys::TRegistry& reg, const std::string& name, double)
{
    // A value that is not binary or not exactly 8 bytes throws the same exception as the other
    // typed reads, so Read handles it as a type error.
    if (reg.GetDataType(name) != sys::rdBinary || reg.GetDataSize(name) != 8)
        throw sys::ERegistryException("Invalid data type for '" + name + "'");
    const std::string bytes = reg.ReadBinaryData(name);
    std::uint64_t bits = 0;
    // Walks the bytes from the last to the first, so byte 0 ends up lowest and the value reads the
    // same on any host byte order.
    for (std::size_t k = 8; k-- > 0;) bits = (bits << 8) | static_cast<unsigned char>(bytes[k]);
    return std::bit_cast<double>(bits);
}

std::string DoubleBytes(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::string bytes;
    // The inverse of ReadTyped's assembly: byte k holds bits 8k to 8k+7, so 1.0 (bits
    // 3FF0000000000000 hex) is stored as 00 00 00 00 00 00 F0 3F.
    for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));
    return bytes;
}

bool IsEmpty(const std::string& s) { return s.empty(); }
// Only strings can be empty: this overload lets the FallbackForEmpty test compile for int, bool
// and double without ever firing for them.
template <class T>
bool IsEmpty(const T&)
{
    return false;
}

}  // namespace

// What each read gives besides the stored value: its missing-value and
// type-error result is the fallback the caller passes (the default of an Ext
// read, else -1, False, "" or -1.0); these flags say what else happens.
enum class TGetInfoFromRegistry::TReadKind {
    Integer,
    IntegerExt,
    Boolean,
    BooleanExt,
    String,
    StringExt,
    Real,
    RealExt,
    DateTime
};

namespace {

struct TReadRule {
    bool WriteBackOnTypeError;  // the fallback is written over a value of the wrong type
    bool FallbackForEmpty;      // a stored empty string reads as the fallback
};

// Read indexes this table by static_cast<int>(TReadKind), so the rows must stay in the enum's
// order with one row per kind: StringExt, the sixth kind, takes {true, true}.
constexpr TReadRule kReadRules[] = {
    /* Integer    */ {false, false},
    /* IntegerExt */ {true, false},
    /* Boolean    */ {true, false},
    /* BooleanExt */ {true, false},
    /* String     */ {false, false},
    /* StringExt  */ {true, true},
    /* Real       */ {false, false},
    /* RealExt    */ {true, false},
    /* DateTime   */ {false, false},
};

}  // namespace

TGetInfoFromRegistry::TGetInfoFromRegistry(std::shared_ptr<sys::TRegistryStore> store)
    : FRegistry(std::make_shared<sys::TRegistry>(store ? std::move(store) : sys::DefaultRegistryStore()))
{}

void TGetInfoFromRegistry::SetKey(const std::string& AppKey) { FRegDir = kBrennicKey + AppKey; }

void TGetInfoFromRegistry::SetKeyAnywhere(const std::string& Key) { FRegDir = Key; }

std::string TGetInfoFromRegistry::GetBaseAppKey() const
{
    std::string key = FRegDir;
    const auto pos = key.find(kBrennicKey);
    if (pos != std::string::npos) key.erase(pos, kBrennicKey.size());
    return key;
}

void TGetInfoFromRegistry::SetMyRegistry(std::shared_ptr<sys::TRegistry> registry)
{
    FRegistry = registry ? std::move(registry) : std::make_shared<sys::TRegistry>();
}

template <class T>
T TGetInfoFromRegistry::Read(const std::string& Name, TReadKind kind, T fallback)
{
    // The type of the fallback picks both the ReadTyped overload and the setter used for the
    // write-back.
    const TReadRule rule = kReadRules[static_cast<int>(kind)];
    sys::TRegistry& reg = *FRegistry;
    bool typeError = false;
    T result = fallback;
    {
        // The root is set again on every call because CreateKeyIntWithRoot can leave the shared
        // accessor on another root.
        reg.SetRootKey(sys::HKEY_CURRENT_USER);
        // The guard's block ends before the write-back, so the key is closed before Write opens it
        // again.
        TKeyGuard guard(reg);
        // A key that does not open is a missing value, never a look at the root.
        if (reg.OpenKey(FRegDir, false) && reg.ValueExists(Name)) {
            try {
                result = ReadTyped(reg, Name, fallback);
                if (rule.FallbackForEmpty && IsEmpty(result)) result = fallback;
            } catch (const sys::ERegistryException&) {
                typeError = true;
                result = fallback;
            }
        }
    }
    // A wrong-typed value is replaced only when the rule says so: GetIntegerFromRegistryExt("X",
    // 5) on a string value returns 5 and stores the integer 5, while GetIntegerFromRegistry
    // returns -1 and writes nothing.
    if (typeError && rule.WriteBackOnTypeError) {
        // T is deduced from the fallback, so the DateTime read, given -1.0, is a double read and
        // falls into the last branch, though its rule never writes back.
        if constexpr (std::is_same_v<T, int>)
            SetIntegerInRegistry(Name, result);
        else if constexpr (std::is_same_v<T, bool>)
            SetBooleanInRegistry(Name, result);
        else if constexpr (std::is_same_v<T, std::string>)
            SetStringInRegistry(Name, result);
        else
            SetRealInRegistry(Name, result);
    }
    return result;
}

bool TGetInfoFromRegistry::Write(const std::function<void(sys::TRegistry&)>& write)
{
    sys::TRegistry& reg = *FRegistry;
    reg.SetRootKey(sys::HKEY_CURRENT_USER);
    TKeyGuard guard(reg);
    try {
        // OpenKey with true creates a missing key, an exception from the store or from write comes
        // back as false, and the guard still closes the key.
        if (!reg.OpenKey(FRegDir, true)) return false;
        write(reg);
        return true;
    } catch (const sys::ERegistryException&) {
        return false;
    }
}

int TGetInfoFromRegistry::GetIntegerFromRegistry(const std::string& Name) { return Read(Name, TReadKind::Integer, -1); }

int TGetInfoFromRegistry::GetIntegerFromRegistryExt(const std::string& Name, int Default)
{
    return Read(Name, TReadKind::IntegerExt, Default);
}

bool TGetInfoFromRegistry::GetBooleanFromRegistry(const std::string& Name)
{
    return Read(Name, TReadKind::Boolean, false);
}

bool TGetInfoFromRegistry::GetBooleanFromRegistryExt(const std::string& Name, bool Default)
{
    return Read(Name, TReadKind::BooleanExt, Default);
}

std::string TGetInfoFromRegistry::GetStringFromRegistry(const std::string& Name)
{
    return Read(Name, TReadKind::String, std::string());
}

std::string TGetInfoFromRegistry::GetStringFromRegistryExt(const std::string& Name, const std::string& Default)
{
    return Read(Name, TReadKind::StringExt, Default);
}

double TGetInfoFromRegistry::GetRealFromRegistry(const std::string& Name) { return Read(Name, TReadKind::Real, -1.0); }

double TGetInfoFromRegistry::GetRealFromRegistryExt(const std::string& Name, double Default)
{
    return Read(Name, TReadKind::RealExt, Default);
}

sys::TDateTime TGetInfoFromRegistry::GetDateTimeFromRegistry(const std::string& Name)
{
    return Read(Name, TReadKind::DateTime, -1.0);
}

bool TGetInfoFromRegistry::SetIntegerInRegistry(const std::string& Name, int Value)
{
    return Write([&](sys::TRegistry& reg) { reg.WriteInteger(Name, Value); });
}

bool TGetInfoFromRegistry::SetBooleanInRegistry(const std::string& Name, bool Value)
{
    return Write([&](sys::TRegistry& reg) { reg.WriteBool(Name, Value); });
}

bool TGetInfoFromRegistry::SetStringInRegistry(const std::string& Name, const std::string& Value)
{
    return Write([&](sys::TRegistry& reg) { reg.WriteString(Name, Value); });
}

bool TGetInfoFromRegistry::SetRealInRegistry(const std::string& Name, double Value)
{
    return Write([&](sys::TRegistry& reg) { reg.WriteBinaryData(Name, DoubleBytes(Value)); });
}

bool TGetInfoFromRegistry::SetDateTimeInRegistry(const std::string& Name, sys::TDateTime Value)
{
    return SetRealInRegistry(Name, Value);
}

bool TGetInfoFromRegistry::DeleteEntry(const std::string& Value)
{
    sys::TRegistry& reg = *FRegistry;
    reg.SetRootKey(sys::HKEY_CURRENT_USER);
    TKeyGuard guard(reg);
    return reg.OpenKey(FRegDir, false) && reg.DeleteValue(Value);
}

bool TGetInfoFromRegistry::DeleteKeyEntry(const std::string& Key)
{
    sys::TRegistry& reg = *FRegistry;
    reg.SetRootKey(sys::HKEY_CURRENT_USER);
    TKeyGuard guard(reg);
    return reg.OpenKey(FRegDir, false) && reg.DeleteKey(Key);
}

bool TGetInfoFromRegistry::DeleteKeyAnywhereInCurrentUser(const std::string& Key)
{
    sys::TRegistry& reg = *FRegistry;
    reg.SetRootKey(sys::HKEY_CURRENT_USER);
    // No key is opened here, so no guard is set up, but the root is still reset to
    // HKEY_CURRENT_USER first.
    return reg.DeleteKey("\\" + Key);
}

bool TGetInfoFromRegistry::EntryExists(const std::string& aKey)
{
    sys::TRegistry& reg = *FRegistry;
    reg.SetRootKey(sys::HKEY_CURRENT_USER);
    TKeyGuard guard(reg);
    return reg.OpenKey(FRegDir, false) && reg.ValueExists(aKey);
}

void TGetInfoFromRegistry::CreateKeyIntWithRoot(const std::string& Key, const std::string& ValueName, int Value,
                                                sys::HKEY Root)
{
    sys::TRegistry& reg = *FRegistry;
    // The root stays changed after this call, and the other methods set HKEY_CURRENT_USER again
    // before use.
    reg.SetRootKey(Root);
    TKeyGuard guard(reg);
    if (reg.OpenKey(Key, true)) reg.WriteInteger(ValueName, Value);
}

void TGetInfoFromRegistry::FormSettingsFromReg(IFormGeometry& aForm)
{
    const std::string name = aForm.Name();
    // Each current value is the default, so a missing setting leaves the form as it is, and a
    // setting of another type is overwritten with the form's current value.
    aForm.SetTop(GetIntegerFromRegistryExt(name + "Top", aForm.Top()));
    aForm.SetLeft(GetIntegerFromRegistryExt(name + "Left", aForm.Left()));
    aForm.SetWidth(GetIntegerFromRegistryExt(name + "Width", aForm.Width()));
    aForm.SetHeight(GetIntegerFromRegistryExt(name + "Height", aForm.Height()));
}

void TGetInfoFromRegistry::FormSettingsToReg(const IFormGeometry& aForm)
{
    const std::string name = aForm.Name();
    SetIntegerInRegistry(name + "Top", aForm.Top());
    SetIntegerInRegistry(name + "Left", aForm.Left());
    SetIntegerInRegistry(name + "Width", aForm.Width());
    SetIntegerInRegistry(name + "Height", aForm.Height());
}
