/*
 * Provides string helpers that fold case only for a to z: comparisons, a case-insensitive
 * substring search, trimming of bytes up to the blank, integer parsing, counting and cutting UTF-8
 * by character, and joining views. The search picks one caseless "anchor" character in the part
 * with AnchorOf, then checks only the places where that exact byte occurs. TTextFinder computes
 * that anchor once so that repeated searches for the same part skip the step. Every other function
 * stands alone or forwards to another helper shown here.
 */
#include "SysUtils.h"

#include <algorithm>
#include <charconv>

namespace sys {

void CheckListIndex(long long index, long long count)
{
    if (index < 0 || index >= count) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

// Only a to z and A to Z are mapped; every other byte, UTF-8 included, is returned unchanged.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string AsciiUpperCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = AsciiUpper(c);
    return r;
}

std::string AsciiLowerCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = AsciiLower(c);
    return r;
}

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The comparison runs on the uppercased bytes taken as unsigned; e.g. "abc" against "ABD"
        // gives -1.
        const unsigned char ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const unsigned char cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one string is a prefix of the other, the shorter comes first, so "ab" against "ABC"
    // gives -1.
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

namespace {

// The character of the part by which candidates are found: one that has no
// other case, preferring one that numbers do not hold; npos for a part of letters only.
std::size_t AnchorOf(std::string_view part)
{
    std::size_t anchor = std::string_view::npos;
    for (std::size_t j = 0; j < part.size(); ++j) {
        const char c = part[j];
        // Letters are skipped because a case-insensitive match could find them in either case. The
        // first other character is kept as a fallback, and the first one that is none of a digit,
        // '.', '-', ',' or blank is returned; e.g. "ab-3_c" gives 4 for '_'.
        if (AsciiUpper(c) != c || AsciiLower(c) != c) continue;
        if (anchor == std::string_view::npos) anchor = j;
        if ((c < '0' || c > '9') && c != '.' && c != '-' && c != ',' && c != ' ') return j;
    }
    return anchor;
}

bool ContainsTextAt(std::string_view text, std::string_view part, std::size_t anchor)
{
    // An empty part is found in any text, even an empty one.
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    const std::size_t last = text.size() - part.size();
    auto matchesAt = [&](std::size_t i) {
        for (std::size_t j = 0; j < part.size(); ++j)
            if (AsciiUpper(text[i + j]) != AsciiUpper(part[j])) return false;
        return true;
    };
    if (anchor != std::string_view::npos) {
        const char c = part[anchor];
        // The anchor byte has no other case, so it is searched for exactly; the search starts at
        // anchor because the match would start anchor bytes before it.
        for (std::size_t p = text.find(c, anchor); p != std::string_view::npos; p = text.find(c, p + 1)) {
            // A start past last leaves too little text for the part, and later hits only lie
            // further on, so the search ends.
            if (p - anchor > last) return false;
            if (matchesAt(p - anchor)) return true;
        }
        return false;
    }
    // A part of letters only: by its first character in either case.
    const char first = part[0];
    const char other = AsciiUpper(first) == first ? AsciiLower(first) : AsciiUpper(first);
    std::size_t a = text.find(first), b = text.find(other);
    while (true) {
        // npos is the largest value, so min takes the earlier hit of the two cases and ignores a
        // case that has run out.
        const std::size_t i = std::min(a, b);
        if (i == std::string_view::npos || i > last) return false;
        if (matchesAt(i)) return true;
        if (i == a)
            a = text.find(first, i + 1);
        else
            b = text.find(other, i + 1);
    }
}

}  // namespace

bool ContainsText(std::string_view text, std::string_view part) { return ContainsTextAt(text, part, AnchorOf(part)); }

// The anchor is computed once here, so each In call only scans.
TTextFinder::TTextFinder(std::string_view part) : part_(part), anchor_(AnchorOf(part_)) {}

bool TTextFinder::In(std::string_view text) const { return ContainsTextAt(text, part_, anchor_); }

bool StartsText(std::string_view prefix, std::string_view text)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view text)
{
    return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

std::string Concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    AssignConcat(out, parts);
    return out;
}

void AssignConcat(std::string& out, std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    // Only a buffer too small gets a new one of exactly the total size; otherwise the existing
    // capacity is reused.
    if (out.capacity() < size) {
        std::string fresh;
        fresh.reserve(size);
        out.swap(fresh);
    }
    out.clear();
    for (const std::string_view part : parts) out += part;
}

// Compared as unsigned, so NUL and every control byte count as blanks but no byte from 0x80 up
// does.
static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

static std::string_view TrimmedLeft(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsTrimmed(s[i])) ++i;
    return s.substr(i);
}

static std::string_view TrimmedRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string_view TrimmedView(std::string_view s) { return TrimmedLeft(TrimmedRight(s)); }

std::string TrimLeft(std::string_view s) { return std::string(TrimmedLeft(s)); }

std::string TrimRight(std::string_view s) { return std::string(TrimmedRight(s)); }

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

bool TryStrToInt64(std::string_view s, long long& value)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(s[b])) ++b;
    while (e > b && IsTrimmed(s[e - 1])) --e;
    std::string_view v = s.substr(b, e - b);
    // from_chars accepts no '+', so one leading plus is removed before parsing.
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    long long r = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), r, 10);
    // A range error or any byte left unparsed fails, and value is left untouched on failure.
    if (ec != std::errc() || p != v.data() + v.size()) return false;
    value = r;
    return true;
}

bool TryStrToInt(std::string_view s, int& value)
{
    long long r = 0;
    // Values outside the 32-bit range fail instead of being cut down.
    if (!TryStrToInt64(s, r) || r < INT32_MIN || r > INT32_MAX) return false;
    value = static_cast<int>(r);
    return true;
}

int StrToInt(std::string_view s)
{
    int r = 0;
    if (!TryStrToInt(s, r)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return r;
}

int StrToIntDef(std::string_view s, int def)
{
    int r = 0;
    return TryStrToInt(s, r) ? r : def;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::size_t Utf8Length(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string Utf8Left(std::string_view s, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut falls just before the lead byte of the next character, so no multi-byte
            // character is split; e.g. aéb with 2 gives aé, 3 bytes long.
            if (count == characters) return std::string(s.substr(0, i));
            ++count;
        }
    }
    return std::string(s);
}

void AppendQuoted(std::string& Out, std::string_view Text)
{
    const std::string quoted = Utf8Left(Text, kQuotedCharacters);
    Out += quoted;
    // The " ..." mark is added only when the text was shortened.
    if (quoted.size() < Text.size()) Out += " ...";
}

std::string QuotedAfter(std::string_view Own, std::string_view Text)
{
    std::string line(Own);
    AppendQuoted(line, Text);
    return line;
}

void AppendQuoted(std::string& Out, TFileText Text) { AppendQuoted(Out, Text.Whole()); }

std::string QuotedAfter(std::string_view Own, TFileText Text) { return QuotedAfter(Own, Text.Whole()); }

}  // namespace sys
