#include "NumText.h"

#include "SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace sys {

namespace {
char g_separator = '.';
}

char DecimalSeparator() { return g_separator; }
void SetDecimalSeparator(char separator) { g_separator = separator; }

char SystemDecimalSeparator()
{
    // Locales whose numbers use a decimal comma, by language code.
    static const char* const commaLanguages[] = {"de", "fr", "it", "es", "pt", "nl", "da", "sv", "nb", "nn", "no",
                                                 "fi", "pl", "cs", "sk", "sl", "hr", "hu", "ro", "ru", "uk", "bg",
                                                 "el", "tr", "lt", "lv", "et", "is", "ca", "gl", "eu", "sr", "be"};
    const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (!v || !*v) continue;
        std::string lang(v);
        if (lang == "C" || lang == "POSIX" || lang.rfind("C.", 0) == 0) return '.';
        lang = AsciiLowerCase(lang.substr(0, 2));
        for (const char* c : commaLanguages)
            if (lang == c) return ',';
        return '.';
    }
    return '.';
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal "[-]digits[separator digits]" of at most 19 digits whose
// digits, read as a whole number, are exactly a double (below 2^53), so that
// the power of ten is one too: the quotient of two exact doubles is
// rounded once, so it is the nearest double to the text, as from_chars
// gives it. False (value untouched) for any other text.
bool TryPlainDecimal(std::string_view s, char separator, double& value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    if (p == end || !IsDigit(*p)) return false;
    std::uint64_t digits = 0;
    int count = 0;
    for (; p != end && IsDigit(*p); ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    int fraction = 0;
    if (p != end) {
        if (*p != separator || ++p == end) return false;
        for (; p != end && IsDigit(*p); ++p, ++fraction) digits = digits * 10 + static_cast<unsigned>(*p - '0');
        if (p != end || fraction == 0) return false;
    }
    if (count + fraction > 19 || digits > (std::uint64_t{1} << 53)) return false;
    const double r = static_cast<double>(digits) / kPowers[fraction];
    value = negative ? -r : r;
    return true;
}

}  // namespace

bool TryStrToFloat(std::string_view s, double& value)
{
    if (TryPlainDecimal(s, g_separator, value)) return true;
    // A plain number that starts with a digit (or a minus and a digit) and is
    // read whole by from_chars is what the grammar below accepts, with the
    // same value; anything else takes the full way.
    if (g_separator == '.' && !s.empty() && (IsDigit(s[0]) || (s[0] == '-' && s.size() > 1 && IsDigit(s[1])))) {
        double r = 0;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), r, std::chars_format::general);
        if (ec == std::errc() && p == s.data() + s.size()) {
            value = r;
            return true;
        }
    }
    // [+|-]digits[separator digits][(e|E)[+|-]digits], at least one digit
    // before the exponent, blanks around it allowed.
    const std::string_view t = TrimmedView(s);
    std::size_t i = 0;
    const bool plus = i < t.size() && t[i] == '+';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == g_separator && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        bool expDigits = false;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) expDigits = true;
        if (!expDigits) return false;
    }
    if (i != t.size()) return false;
    // from_chars reads the text itself unless it has a leading "+" or another separator than ".".
    std::string_view text = plus ? t.substr(1) : t;
    std::string norm;
    if (point && g_separator != '.') {
        norm.assign(text);
        for (char& c : norm)
            if (c == g_separator) c = '.';
        text = norm;
    }
    double r = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), r, std::chars_format::general);
    if (p != text.data() + text.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number we can hold.
        if (negativeExponent) {
            value = 0.0;
            return true;
        }
        return false;
    }
    if (ec != std::errc()) return false;
    value = r;
    return true;
}

double StrToFloat(std::string_view s)
{
    double r = 0;
    if (!TryStrToFloat(s, r)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return r;
}

double StrToFloatDef(std::string_view s, double def)
{
    double r = 0;
    return TryStrToFloat(s, r) ? r : def;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    // sci: [-]d.dddddddddddddde[+-]xx
    bool negative = sci[0] == '-';
    std::size_t start = negative ? 1 : 0;
    std::size_t e = sci.find('e');
    std::string mant;
    for (std::size_t k = start; k < e; ++k)
        if (sci[k] != '.') mant.push_back(sci[k]);
    int exponent = std::atoi(sci.c_str() + e + 1);
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += "0";
            out.push_back(g_separator);
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += mant;
        } else {
            const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            if (mant.size() <= intDigits) {
                out += mant;
                out.append(intDigits - mant.size(), '0');
            } else {
                out += mant.substr(0, intDigits);
                out.push_back(g_separator);
                out += mant.substr(intDigits);
            }
        }
    } else {
        out += mant.substr(0, 1);
        if (mant.size() > 1) {
            out.push_back(g_separator);
            out += mant.substr(1);
        }
        out += "E";
        if (exponent < 0) out += "-";
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return out;
}

std::string FormatFixed(double value, int digits)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (digits < 0) digits = 0;
    if (digits > 18) digits = 18;
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    std::string out(buf, res.ptr);
    for (char& c : out)
        if (c == '.') c = g_separator;
    return out;
}

std::string FormatFloat(std::string_view pattern, double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Only the first section of a pattern of sections ("pos;neg;zero") is used.
    pattern = pattern.substr(0, pattern.find(';'));
    // The pattern: integer placeholders, then optionally "." and the decimal
    // placeholders; any other character stands where it is written, before or
    // after the number.
    const std::size_t first = pattern.find_first_of("0#.");
    const std::size_t last = pattern.find_last_of("0#.");
    std::string prefix, suffix;
    std::string_view body;
    if (first != std::string_view::npos) {
        prefix = std::string(pattern.substr(0, first));
        suffix = std::string(pattern.substr(last + 1));
        body = pattern.substr(first, last - first + 1);
    } else {
        prefix = std::string(pattern);
    }
    const std::size_t point = body.find('.');
    const std::string_view intPart = body.substr(0, point);
    const std::string_view decPart = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    int minInt = 0, minDec = 0, maxDec = 0;
    for (char c : intPart)
        if (c == '0') ++minInt;
    for (char c : decPart) {
        if (c != '0' && c != '#') continue;
        ++maxDec;
        if (c == '0') minDec = maxDec;
    }
    // The exact decimal digits of the value (a double has at most 1074
    // fractional digits), cut after the last placeholder and rounded by the
    // first digit cut off: halves away from zero.
    static thread_local char buf[1500];
    const double magnitude = std::fabs(value);
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 1074);
    std::string exact(buf, res.ptr);
    const std::size_t dot = exact.find('.');
    std::string digits = exact.substr(0, dot) + exact.substr(dot + 1, static_cast<std::size_t>(maxDec));
    const bool roundUp = exact[dot + 1 + static_cast<std::size_t>(maxDec)] >= '5';
    if (roundUp) {
        std::size_t k = digits.size();
        while (k > 0) {
            --k;
            if (digits[k] == '9') {
                digits[k] = '0';
            } else {
                ++digits[k];
                break;
            }
            if (k == 0) digits.insert(digits.begin(), '1');
        }
    }
    std::string intDigits = digits.substr(0, digits.size() - static_cast<std::size_t>(maxDec));
    std::string decDigits = digits.substr(digits.size() - static_cast<std::size_t>(maxDec));
    while (!intDigits.empty() && intDigits.front() == '0') intDigits.erase(intDigits.begin());
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    while (static_cast<int>(decDigits.size()) > minDec && decDigits.back() == '0') decDigits.pop_back();
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = prefix;
    if (value < 0 && !zero) out += '-';
    out += intDigits;
    if (!decDigits.empty()) {
        out.push_back(g_separator);
        out += decDigits;
    }
    return out + suffix;
}

}  // namespace sys
