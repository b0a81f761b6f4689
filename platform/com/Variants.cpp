/*
 * Converts, names, prints and compares OleVariant values; a conversion that does not fit throws
 * EVariantError naming the source type.
 */
#include "Variants.h"

#include <cmath>
#include <limits>

#include "NumText.h"

namespace com {

double OleVariant::AsDouble() const
{
    if (!IsNumber())
        throw EVariantError(std::string("Could not convert variant of type (") + TypeName(type_) +
                            ") into type (Double)");
    return number_;
}

int OleVariant::AsInteger() const
{
    if (!IsNumber())
        throw EVariantError(std::string("Could not convert variant of type (") + TypeName(type_) +
                            ") into type (Integer)");
    if (type_ == varDouble) {
        // A Double converts only when finite, whole and within int range: 3.0 gives 3, while 3.5
        // or 1e10 throws.
        if (!std::isfinite(number_) || std::floor(number_) != number_ ||
            number_ < static_cast<double>(std::numeric_limits<int>::min()) ||
            number_ > static_cast<double>(std::numeric_limits<int>::max()))
            throw EVariantError("Could not convert variant of type (Double) into type (Integer)");
    }
    // Smallint and Integer values reach here without the range check.
    return static_cast<int>(number_);
}

const std::string& OleVariant::AsString() const
{
    if (type_ != varOleStr)
        throw EVariantError(std::string("Could not convert variant of type (") + TypeName(type_) +
                            ") into type (OleStr)");
    return text_;
}

const char* OleVariant::TypeName(TVarType type)
{
    switch (type) {
    case varEmpty: return "Empty";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varOleStr: return "OleStr";
    }
    // Any type value outside the listed cases is named Empty.
    return "Empty";
}

std::string OleVariant::DebugText() const
{
    switch (type_) {
    case varEmpty: return "Empty";
    case varSmallint:
    // Both integer kinds print through a long long cast, giving for example "Smallint 5".
    case varInteger: return std::string(TypeName(type_)) + " " + sys::IntToStr(static_cast<long long>(number_));
    case varDouble: return std::string("Double ") + sys::FloatToStr(number_);
    case varOleStr: return std::string("OleStr ") + text_;
    }
    return "Empty";
}

bool OleVariant::operator==(const OleVariant& other) const
{
    if (type_ != other.type_) return false;
    if (type_ == varOleStr) return text_ == other.text_;
    // Different types never compare equal, so Integer 1 differs from Double 1; two Empty values
    // always compare equal.
    return type_ == varEmpty || number_ == other.number_;
}

}  // namespace com
