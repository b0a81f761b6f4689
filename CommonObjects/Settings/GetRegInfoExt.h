#pragma once
// TGetInfoFromRegistry: the user's settings as typed values below one key of
// the current user's branch of the settings store (platform/system/Registry.h).
//
// Storage: integers and booleans as 32-bit registry integers (1 and 0),
// strings as registry strings, reals and date-times as binary values of
// exactly 8 bytes holding a little-endian IEEE 754 double. Every call goes to
// the store; the object keeps only its current key path.

#include "DateTime.h"
#include "Registry.h"

#include <functional>
#include <memory>
#include <string>

// The position and size of a form, as FormSettingsFromReg and
// FormSettingsToReg use them; the dialog layer adapts its forms to it.
class IFormGeometry {
public:
    virtual ~IFormGeometry() = default;
    virtual std::string Name() const = 0;
    virtual int Top() const = 0;
    virtual int Left() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetTop(int value) = 0;
    virtual void SetLeft(int value) = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
};

class TGetInfoFromRegistry {
public:
    // The accessor works on the given store (the default store when null).
    explicit TGetInfoFromRegistry(std::shared_ptr<sys::TRegistryStore> store = nullptr);
    virtual ~TGetInfoFromRegistry() = default;
    TGetInfoFromRegistry(const TGetInfoFromRegistry&) = delete;
    TGetInfoFromRegistry& operator=(const TGetInfoFromRegistry&) = delete;

    // The key becomes "\Software\Brennic\" followed by AppKey.
    void SetKey(const std::string& AppKey);
    // The key becomes Key unchanged (any path below the root).
    void SetKeyAnywhere(const std::string& Key);
    // The key path with its first "\Software\Brennic\" removed (case-sensitive).
    std::string GetBaseAppKey() const;
    std::string RegKey() const { return GetBaseAppKey(); }
    // The current key path (FRegDir).
    const std::string& RegDir() const { return FRegDir; }

    sys::TRegistry& MyRegistry() { return *FRegistry; }
    void SetMyRegistry(std::shared_ptr<sys::TRegistry> registry);

    // Reads. Missing value or key: -1, False, "" or -1.0 (or the default of an
    // Ext read). A value of another type: the same results; the Ext reads and
    // GetBooleanFromRegistry then write that result over the value.
    int GetIntegerFromRegistry(const std::string& Name);
    int GetIntegerFromRegistryExt(const std::string& Name, int Default);
    bool GetBooleanFromRegistry(const std::string& Name);
    bool GetBooleanFromRegistryExt(const std::string& Name, bool Default);
    std::string GetStringFromRegistry(const std::string& Name);
    // Default also for a stored empty string.
    std::string GetStringFromRegistryExt(const std::string& Name, const std::string& Default);
    double GetRealFromRegistry(const std::string& Name);
    double GetRealFromRegistryExt(const std::string& Name, double Default);
    sys::TDateTime GetDateTimeFromRegistry(const std::string& Name);

    // Writes create the key with its parents; false when the store refuses.
    bool SetIntegerInRegistry(const std::string& Name, int Value);
    bool SetBooleanInRegistry(const std::string& Name, bool Value);
    bool SetStringInRegistry(const std::string& Name, const std::string& Value);
    bool SetRealInRegistry(const std::string& Name, double Value);
    bool SetDateTimeInRegistry(const std::string& Name, sys::TDateTime Value);

    // Deletes the value Value of the current key.
    bool DeleteEntry(const std::string& Value);
    // Deletes the subkey Key of the current key with everything below it.
    bool DeleteKeyEntry(const std::string& Key);
    // Deletes the key Key below HKEY_CURRENT_USER with everything below it.
    bool DeleteKeyAnywhereInCurrentUser(const std::string& Key);
    // True when the current key has a value named aKey.
    bool EntryExists(const std::string& aKey);

    // Writes Value as a 32-bit integer below another root; registry errors
    // reach the caller.
    void CreateKeyIntWithRoot(const std::string& Key, const std::string& ValueName, int Value, sys::HKEY Root);

    // Top, Left, Width, Height from the values <Name>Top, <Name>Left,
    // <Name>Width and <Name>Height, each defaulting to the form's own.
    void FormSettingsFromReg(IFormGeometry& aForm);
    void FormSettingsToReg(const IFormGeometry& aForm);

private:
    enum class TReadKind;
    template <class T>
    T Read(const std::string& Name, TReadKind kind, T fallback);
    bool Write(const std::function<void(sys::TRegistry&)>& write);

    std::string FRegDir;
    std::shared_ptr<sys::TRegistry> FRegistry;
};
