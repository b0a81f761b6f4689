#pragma once
// The automation variant as far as the host calls need it: empty, a double
// (a depth or a radius), a small or a 32-bit integer (an index, a depth
// code) or a text (a file path). A variant remembers which kind it holds.

#include <cstdint>
#include <string>

#include "SysUtils.h"

namespace com {

enum TVarType { varEmpty, varSmallint, varInteger, varDouble, varOleStr };

// A variant read as a kind it cannot be converted to.
class EVariantError : public sys::Exception {
public:
    using sys::Exception::Exception;
};

class OleVariant {
public:
    OleVariant() = default;
    OleVariant(double value) : type_(varDouble), number_(value) {}
    OleVariant(std::int16_t value) : type_(varSmallint), number_(value) {}
    OleVariant(std::int32_t value) : type_(varInteger), number_(value) {}
    OleVariant(const std::string& value) : type_(varOleStr), text_(value) {}
    OleVariant(const char* value) : type_(varOleStr), text_(value ? value : "") {}

    static OleVariant Double(double value) { return OleVariant(value); }
    static OleVariant SmallInt(int value) { return OleVariant(static_cast<std::int16_t>(value)); }
    static OleVariant Integer(int value) { return OleVariant(static_cast<std::int32_t>(value)); }
    static OleVariant Text(const std::string& value) { return OleVariant(value); }

    TVarType VarType() const { return type_; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNumber() const { return type_ == varSmallint || type_ == varInteger || type_ == varDouble; }

    // Numeric kinds convert to each other (a double to an integer only when
    // it is whole and in range); a text or an empty variant raises EVariantError.
    double AsDouble() const;
    int AsInteger() const;
    // A text as it is; numbers and empty raise EVariantError.
    const std::string& AsString() const;

    // "Empty", "Smallint", "Integer", "Double", "OleStr".
    static const char* TypeName(TVarType type);
    // The kind and the value, for journals and messages: "Double 0.16",
    // "Smallint 0", "OleStr /tmp/a.KR_PRT", "Empty".
    std::string DebugText() const;

    bool operator==(const OleVariant& other) const;

private:
    TVarType type_ = varEmpty;
    double number_ = 0;
    std::string text_;
};

}  // namespace com
