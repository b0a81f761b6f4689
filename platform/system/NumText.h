#pragma once
// Numbers as text. One process-wide decimal separator serves every number the
// system reads from or writes to a file, an edit field or a log. Nothing here
// goes through the C locale.

#include <string>
#include <string_view>

namespace sys {

char DecimalSeparator();
void SetDecimalSeparator(char separator);
// The separator of the user's locale (LC_NUMERIC, LC_ALL or LANG), "." when unknown.
char SystemDecimalSeparator();

// Restores the decimal separator when it goes out of scope.
class TDecimalSeparatorGuard {
public:
    TDecimalSeparatorGuard() : saved_(DecimalSeparator()) {}
    explicit TDecimalSeparatorGuard(char temporary) : saved_(DecimalSeparator()) { SetDecimalSeparator(temporary); }
    ~TDecimalSeparatorGuard() { SetDecimalSeparator(saved_); }
    TDecimalSeparatorGuard(const TDecimalSeparatorGuard&) = delete;
    TDecimalSeparatorGuard& operator=(const TDecimalSeparatorGuard&) = delete;

private:
    char saved_;
};

// Strict parsing: optional blanks around, optional sign, digits with at most one
// decimal separator (the current one), optional exponent "E"/"e" with sign.
// At least one digit; no "inf", "nan", hex or thousands separators.
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloat(std::string_view s);  // raises EConvertError
double StrToFloatDef(std::string_view s, double def);

// General format with 15 significant digits: fixed notation when the exponent
// lies in -4..14, else mantissa "E" exponent ("1E-6", "-2.5E20"); trailing zeros
// dropped; "NAN", "INF", "-INF" for the values without digits.
std::string FloatToStr(double value);
// The "%0.*f" format: fixed notation with `digits` digits after the separator.
std::string FormatFixed(double value, int digits);
// The platform's float format for the patterns of digit placeholders the system
// uses ("0", "0.000", "0.0#", "#0.00"): a "0" is a digit that is always written,
// a "#" one written only when it is not a leading or trailing zero; the "." of
// the pattern becomes the current separator. The value is rounded at the last
// placeholder, halves away from zero (0.25 with "0.0" gives "0.3"); a result
// that is all zeros has no sign. "NAN", "INF", "-INF" for the values without
// digits.
std::string FormatFloat(std::string_view pattern, double value);

}  // namespace sys
