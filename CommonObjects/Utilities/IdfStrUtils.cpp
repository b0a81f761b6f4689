#include "IdfStrUtils.h"

#include "NumText.h"
#include "Paths.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

bool IsBlankOrBelow(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A field that comma text quotes: one holding a character at or below the blank, "," or '"'.
bool NeedsCommaQuotes(std::string_view field)
{
    for (char c : field)
        if (c == ',' || c == '"' || static_cast<unsigned char>(c) <= ' ') return true;
    return false;
}

// Appends a field as comma text, in double quotes (inner ones doubled) when Quoted.
void AppendCommaFieldAs(std::string& out, std::string_view field, bool Quoted)
{
    if (!Quoted) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

// ---------------------------------------------------------------- TSearchStringList

namespace {

// Appends one line of the elements, each but the last followed by
// Fill(element) characters Filler; written in place at its own size.
template <typename FillCount>
void AddFilled(sys::TStringList& List, std::initializer_list<std::string_view> Strings, char Filler, FillCount Fill)
{
    // The fills of the first elements are counted once.
    std::array<std::size_t, 8> fills{};
    std::size_t size = 0, i = 0;
    for (const std::string_view s : Strings) {
        const std::size_t fill = i + 1 < Strings.size() ? Fill(s) : 0;
        if (i < fills.size()) fills[i] = fill;
        size += s.size() + fill;
        ++i;
    }
    List.AddWritten(size, [&](char* out) {
        std::size_t k = 0;
        for (const std::string_view s : Strings) {
            if (!s.empty()) std::memcpy(out, s.data(), s.size());
            out += s.size();
            const std::size_t fill = k < fills.size() ? fills[k] : (k + 1 < Strings.size() ? Fill(s) : 0);
            std::memset(out, Filler, fill);
            out += fill;
            ++k;
        }
    });
}

}  // namespace

void TSearchStringList::AddTabbed(std::initializer_list<std::string_view> Strings)
{
    // As TabString(element, 3) gives it.
    AddFilled(*this, Strings, '\t', [this](std::string_view s) {
        const int tabs = tabWidth_ - static_cast<int>(sys::Utf8Length(s) / 8);
        return tabs > 0 ? static_cast<std::size_t>(tabs) : std::size_t{0};
    });
}

void TSearchStringList::AddPadded(std::initializer_list<std::string_view> Strings)
{
    // As PadString(element, ' ', PadWidth) gives it.
    AddFilled(*this, Strings, ' ', [this](std::string_view s) {
        const int length = static_cast<int>(sys::Utf8Length(s));
        return !s.empty() && length < PadWidth ? static_cast<std::size_t>(PadWidth - length) : std::size_t{0};
    });
}

void TSearchStringList::DelimitStrings()
{
    Unpack();
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    for (const auto& line : lines_) {
        std::string d = IdfStrUtils::DelimitStr(line);
        if (d != "\"\"") kept.push_back(std::move(d));
    }
    lines_ = std::move(kept);
}

namespace {

// Upper bounds of a text's lines and of their tokenised size: a line ends in
// LF or CR (or at the end of the text); its tokenised form is at most two
// quotes more than the line (its end is one of them), two more characters per
// blank or tab (a field break) and four more per double quote (a quote pair
// becomes UNKNOWN).
struct TTokenisedBound {
    std::size_t Lines = 0, Bytes = 0;
};
TTokenisedBound TokenisedBound(std::string_view Text)
{
    const std::size_t n = Text.size();
    const unsigned char* const t = reinterpret_cast<const unsigned char*>(Text.data());
    std::size_t ends = 0, blanks = 0, quotes = 0;
    // Counted in blocks of one-byte counters, which the compiler turns into vector code.
    for (std::size_t i = 0; i < n; i += 255) {
        const std::size_t m = std::min<std::size_t>(n - i, 255);
        unsigned char e = 0, b = 0, q = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const unsigned char c = t[i + k];
            e = static_cast<unsigned char>(e + ((c == '\n') | (c == '\r')));
            b = static_cast<unsigned char>(b + ((c == ' ') | (c == '\t')));
            q = static_cast<unsigned char>(q + (c == '"'));
        }
        ends += e;
        blanks += b;
        quotes += q;
    }
    return {ends + 1, n + ends + 2 + 2 * blanks + 4 * quotes};
}

}  // namespace

int TSearchStringList::SetTokenisedText(std::string_view Text)
{
    // Every line is written once, in place, into the packed text sized for
    // the largest tokenised form; the room left over is given back at the end.
    const TTokenisedBound bound = TokenisedBound(Text);
    StartUnpacked();
    packed_ = true;
    ends_.Reserve(bound.Lines);
    text_.resize(bound.Bytes);
    char* const packed = text_.data();
    char* out = packed;
    int count = 0;
    auto take = [&](std::string_view line) {
        // Lines that are not kept are written over by the next one.
        char* const last = IdfStrUtils::WriteTokenised(line, out);
        if (IdfStrUtils::IsKeptLine(std::string_view(out, static_cast<std::size_t>(last - out)))) {
            out = last;
            ends_.Push(static_cast<std::size_t>(out - packed));
        }
        ++count;
    };
    sys::TLineReader lines;
    lines.Feed(Text);
    std::string_view line;
    while (lines.Next(line)) take(line);
    if (lines.Last(line)) take(line);
    text_.resize(static_cast<std::size_t>(out - packed));
    // The bounds count every blank and quote: give the room back when it was far too large.
    if (text_.capacity() / 4 > text_.size() / 3 + 4096) text_.shrink_to_fit();
    if (ends_.Capacity() / 2 > ends_.Size()) ends_.ShrinkToFit();
    return count;
}

int TSearchStringList::SetTokenisedLines(const sys::TStringList& Lines)
{
    StartUnpacked();
    packed_ = true;
    ends_.Reserve(static_cast<std::size_t>(Lines.Count()));
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::size_t base = text_.size();
        IdfStrUtils::AppendDelimited(text_, Lines.View(i));
        if (IdfStrUtils::IsKeptLine(std::string_view(text_).substr(base)))
            ends_.Push(text_.size());
        else
            text_.resize(base);
    }
    return Lines.Count();
}

int TSearchStringList::FindFirst(std::string_view SearchStr) { return FindAfter(SearchStr, 0); }

int TSearchStringList::FindAfter(std::string_view SearchStr, int StartPos)
{
    searchIndex_ = StartPos < 0 ? 0 : StartPos;
    finder_ = sys::TTextFinder(sys::AsciiUpperCase(SearchStr));
    return FindNext();
}

int TSearchStringList::FindNext()
{
    while (searchIndex_ < Count()) {
        const int i = searchIndex_++;
        if (finder_.In(View(i))) return i;
    }
    searchIndex_ = Count();
    return -1;
}

namespace IdfStrUtils {

// ---------------------------------------------------------------- tokenising

std::string DelimitStr(std::string_view InputStr)
{
    std::string out;
    AppendDelimited(out, InputStr);
    return out;
}

void AppendDelimited(std::string& out, std::string_view InputStr)
{
    // A long line gets room counted for it (a line break in it only adds to the count).
    const std::size_t room = InputStr.size() > 1024 ? TokenisedBound(InputStr).Bytes : TokenisedRoom(InputStr.size());
    const std::size_t base = out.size();
    out.resize(base + room);
    const char* const last = WriteTokenised(InputStr, out.data() + base);
    out.resize(static_cast<std::size_t>(last - out.data()));
}

namespace {

// The tokeniser of WriteTokenised; when Capped, it stops once Stop is reached
// (its last step may write up to 8 characters beyond it).
template <bool Capped>
char* Tokenise(std::string_view InputStr, char* o, const char* const Stop)
{
    // As these steps in turn would read the line: trim, tabs to blanks; when
    // it holds a double quote, an empty quoted field "" becomes "UNKNOWN",
    // blanks between quotes are kept in their field (a NUL character reads as
    // a blank there) and the quotes go; then fields are cut at each blank, the
    // blanks and control characters after it skipped.
    std::size_t b = 0, e = InputStr.size();
    while (b < e && IsBlankOrBelow(InputStr[b])) ++b;
    while (e > b && IsBlankOrBelow(InputStr[e - 1])) --e;
    const char* p = InputStr.data() + b;
    const char* const end = InputStr.data() + e;
    *o++ = '"';
    bool skipping = false;  // after a field-ending blank
    auto separate = [&] {
        o[0] = '"';
        o[1] = ',';
        o[2] = '"';
        o += 3;
        skipping = true;
    };
    // Whether the walk is to go on: always, or while the head asked for is not written.
    const auto more = [&] { return !Capped || o < Stop; };
    if (!std::memchr(p, '"', static_cast<std::size_t>(end - p))) {
        for (; p < end && more(); ++p) {
            // Runs of characters above the blank are copied eight at a time; a
            // word is stored whole, which the room of the eight characters it
            // was read from always holds.
            if constexpr (std::endian::native == std::endian::little) {
                while (end - p >= 8 && more()) {
                    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
                    std::uint64_t word;
                    std::memcpy(&word, p, 8);
                    std::memcpy(o, &word, 8);
                    // A byte at or below the blank marks its word (bytes from 0x80 on never do); the lowest mark is exact.
                    const std::uint64_t marks = (word - kOnes * 0x21) & ~word & kHighs;
                    const std::size_t run = marks ? static_cast<std::size_t>(std::countr_zero(marks)) / 8 : 8;
                    if (run) skipping = false;
                    o += run;
                    p += run;
                    if (run < 8) break;
                }
                if (p == end || !more()) break;
            }
            const char c = *p;
            if (!IsBlankOrBelow(c)) {
                skipping = false;
                *o++ = c;
            } else if (!skipping) {
                if (c == ' ' || c == '\t')
                    separate();
                else
                    *o++ = c;
            }
        }
    } else {
        bool inQuotes = false;
        for (; p < end && more(); ++p) {
            char c = *p;
            if (c == '"') {
                if (p + 1 < end && p[1] == '"') {
                    std::memcpy(o, "UNKNOWN", 7);
                    o += 7;
                    skipping = false;
                    ++p;
                } else {
                    inQuotes = !inQuotes;
                }
                continue;
            }
            if (c == '\t') c = ' ';
            if (!IsBlankOrBelow(c)) {
                skipping = false;
                *o++ = c;
            } else if (!skipping) {
                if (c == ' ' && !inQuotes)
                    separate();
                else
                    *o++ = c == '\0' ? ' ' : c;
            }
        }
    }
    if (more()) *o++ = '"';
    return o;
}

}  // namespace

char* WriteTokenised(std::string_view InputStr, char* Out) { return Tokenise<false>(InputStr, Out, nullptr); }

std::string TokenisedHead(std::string_view InputStr, std::size_t Room)
{
    std::string head(Room + 8, '\0');
    const char* const last = Tokenise<true>(InputStr, head.data(), head.data() + Room);
    head.resize(std::min(static_cast<std::size_t>(last - head.data()), Room));
    return head;
}

std::vector<std::string> SplitFields(std::string_view TokenisedLine)
{
    // The tokeniser writes every field in double quotes, none inside: "a","b c".
    // Such a line is cut at its quotes; any other text is read as comma text.
    const TIdfFields fields(TokenisedLine);
    if (fields.Regular()) {
        std::vector<std::string> out;
        out.reserve(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) out.emplace_back(fields[i]);
        return out;
    }
    sys::TStringList list;
    list.SetCommaText(TokenisedLine);
    return list.Lines();
}

// ---------------------------------------------------------------- TIdfFields

namespace {

// The first double quote in [p, end), or end: eight characters at a time
// (a byte equal to the quote is a zero byte of the word xor the quote).
const char* FindQuote(const char* p, const char* const end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t x = word ^ (kOnes * '"');
            // Only bytes at and after the first zero byte can be marked: the lowest mark is exact.
            if (const std::uint64_t marks = (x - kOnes) & ~x & kHighs) return p + std::countr_zero(marks) / 8;
        }
    }
    while (p < end && *p != '"') ++p;
    return p;
}

}  // namespace

TIdfFields::TIdfFields(std::string_view TokenisedLine) : line_(TokenisedLine)
{
    const char* const begin = line_.data();
    const char* const end = begin + line_.size();
    if (line_.size() >= 2 && begin[0] == '"') {
        const char* p = begin + 1;
        while (true) {
            const char* const close = FindQuote(p, end);
            if (close == end) break;
            if (count_ < kKept) kept_[count_] = std::string_view(p, static_cast<std::size_t>(close - p));
            ++count_;
            if (close + 1 == end) {
                regular_ = true;
                return;
            }
            if (!(end - close > 2 && close[1] == ',' && close[2] == '"')) break;
            p = close + 3;
        }
    }
    // Any other text is read as comma text and its fields owned.
    sys::TStringList list;
    list.SetCommaText(line_);
    owned_ = list.Lines();
    count_ = owned_.size();
}

std::string_view TIdfFields::Field(std::size_t i) const
{
    if (!regular_) return owned_[i];
    if (i < kKept) return kept_[i];
    // Beyond the kept ones: walk the quotes.
    std::size_t pos = 0;
    for (std::size_t k = 0; k <= i; ++k) {
        const std::size_t open = line_.find('"', pos);
        const std::size_t close = line_.find('"', open + 1);
        if (k == i) return line_.substr(open + 1, close - open - 1);
        pos = close + 1;
    }
    return {};
}

std::string_view TIdfFields::back() const
{
    if (!regular_) return owned_.back();
    if (count_ <= kKept) return kept_[count_ - 1];
    const std::size_t open = line_.rfind('"', line_.size() - 2);
    return line_.substr(open + 1, line_.size() - open - 2);
}

std::string TIdfFields::CommaText() const
{
    std::string out;
    AppendCommaText(out);
    return out;
}

void TIdfFields::AppendCommaText(std::string& out) const { AppendCommaText(out, std::string::npos); }

void TIdfFields::AppendQuotedCommaText(std::string& Out) const
{
    // Built as far as one character more than is quoted can take (4 bytes each
    // at most): a field cut there reads as the whole field does up to the cut.
    std::string text;
    AppendCommaText(text, 4 * (IdfStrUtils::kQuotedCharacters + 1));
    IdfStrUtils::AppendQuoted(Out, text);
}

void TIdfFields::AppendCommaText(std::string& out, std::size_t Room) const
{
    if (count_ == 1 && (*this)[0].empty()) {
        out += "\"\"";
        return;
    }
    const std::size_t start = out.size();
    // Appends a field (quoted as the whole field is) while there is room; false when there is no more.
    auto add = [&](std::size_t i, std::string_view field) {
        if (i) out += ',';
        const std::size_t used = out.size() - start;
        if (used >= Room) return false;
        const bool quoted = NeedsCommaQuotes(field);
        const bool cut = field.size() > Room - used;
        AppendCommaFieldAs(out, cut ? field.substr(0, Room - used) : field, quoted);
        return !cut;
    };
    if (!regular_) {
        for (std::size_t i = 0; i < count_ && add(i, owned_[i]); ++i) {}
        return;
    }
    // The fields and their commas, less the quotes: room enough unless a field needs quoting.
    out.reserve(out.size() + std::min(line_.size() - 2 * count_, Room));
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t open = line_.find('"', pos);
        const std::size_t close = line_.find('"', open + 1);
        if (!add(i, line_.substr(open + 1, close - open - 1))) return;
        pos = close + 1;
    }
}

std::string FieldsCommaText(const std::vector<std::string>& Fields)
{
    sys::TStringList list;
    for (const auto& f : Fields) list.Add(f);
    return list.CommaText();
}

std::string FieldsCommaText(const TIdfFields& Fields) { return Fields.CommaText(); }

void AppendCommaField(std::string& out, std::string_view field)
{
    AppendCommaFieldAs(out, field, NeedsCommaQuotes(field));
}

// ---------------------------------------------------------------- character and field helpers

std::string TabString(std::string_view InputStr, int TabNumber)
{
    const int tabs = TabNumber - static_cast<int>(sys::Utf8Length(InputStr) / 8);
    std::string out(InputStr);
    if (tabs > 0) out.append(static_cast<std::size_t>(tabs), '\t');
    return out;
}

std::string PadString(std::string_view InputStr, char PadChar, int PadLength)
{
    std::string out(InputStr);
    const int length = static_cast<int>(sys::Utf8Length(InputStr));
    if (!InputStr.empty() && length < PadLength) out.append(static_cast<std::size_t>(PadLength - length), PadChar);
    return out;
}

std::string ReplaceChars(std::string_view InputStr, char SearchChar, char ReplaceChar)
{
    std::string out(InputStr);
    for (char& c : out)
        if (c == SearchChar) c = ReplaceChar;
    return out;
}

std::string ReplaceQuotedChars(std::string_view InputStr, char SearchChar, char ReplaceChar)
{
    std::string out(InputStr);
    bool inQuotes = false;
    for (char& c : out) {
        if (c == '"') inQuotes = !inQuotes;
        if (inQuotes && c == SearchChar) c = ReplaceChar;
    }
    return out;
}

std::string DeleteAll(std::string_view InputStr, std::string_view DelStr)
{
    std::string out(InputStr);
    if (out.empty() || DelStr.empty()) return out;
    // A removal can only create a new occurrence that overlaps the place of the
    // removed one, so the search goes on from just before it.
    std::size_t from = 0;
    while (true) {
        const std::size_t p = out.find(DelStr, from);
        if (p == std::string::npos) break;
        out.erase(p, DelStr.size());
        from = p >= DelStr.size() - 1 ? p - (DelStr.size() - 1) : 0;
    }
    return out;
}

std::string ValidateFileName(std::string_view InFileName)
{
    std::string out(InFileName);
    for (char& c : out) {
        switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|': c = '_'; break;
        default: break;
        }
    }
    return out;
}

std::string WithoutNul(std::string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text)
        if (c != '\0') out += c;
    return out;
}

std::string FileNameOfName(std::string_view Name) { return WithoutNul(ValidateFileName(Name)); }

std::string EnumName(TEnumNameTable Names, int Index)
{
    if (Index < 0 || Index > 21 || Index >= static_cast<int>(Names.size())) return {};
    const std::string_view name = Names[static_cast<std::size_t>(Index)];
    return std::string(name.size() > 2 ? name.substr(2) : std::string_view());
}

int EnumValue(TEnumNameTable Names, std::string_view Text)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::string_view name = Names[i];
        if (name.size() != Text.size() + 2) continue;
        std::size_t k = 0;
        while (k < Text.size() && upper(name[k + 2]) == upper(Text[k])) ++k;
        if (k == Text.size()) return static_cast<int>(i);
    }
    return -1;
}

std::string FixDecimalSeparator(std::string_view aNumberStr)
{
    std::string out(aNumberStr);
    const char sep = sys::DecimalSeparator();
    char foreign = 0;
    if (sep == ',')
        foreign = '.';
    else if (sep == '.')
        foreign = ',';
    if (foreign == 0) return out;
    const std::size_t p = out.find(foreign);
    if (p != std::string::npos) out[p] = sep;
    return out;
}

bool TryFixedNumber(std::string_view aNumberStr, double& value)
{
    const char sep = sys::DecimalSeparator();
    const char foreign = sep == ',' ? '.' : sep == '.' ? ',' : 0;
    const std::size_t p = foreign ? aNumberStr.find(foreign) : std::string_view::npos;
    if (p == std::string_view::npos) return sys::TryStrToFloat(aNumberStr, value);
    char buffer[64];
    if (aNumberStr.size() > sizeof buffer) return sys::TryStrToFloat(FixDecimalSeparator(aNumberStr), value);
    std::copy(aNumberStr.begin(), aNumberStr.end(), buffer);
    buffer[p] = sep;
    return sys::TryStrToFloat(std::string_view(buffer, aNumberStr.size()), value);
}

double FixedNumber(std::string_view aNumberStr)
{
    double value = 0.0;
    if (TryFixedNumber(aNumberStr, value)) return value;
    // The text as a log quotes it: of a long one only the part quoted is read.
    std::string message = "'";
    AppendQuoted(message, FixDecimalSeparator(sys::Utf8Left(aNumberStr, kQuotedCharacters + 1)));
    throw sys::EConvertError(message + "' is not a valid floating point value");
}

std::string ApplyQuotes(std::string_view InputStr)
{
    if (!InputStr.empty() && InputStr.find_first_of(", ") == std::string_view::npos) return std::string(InputStr);
    std::string quoted(1, '"');
    quoted.append(InputStr).push_back('"');
    return quoted;
}

std::string BoolToStr(bool input) { return input ? "True" : "False"; }

std::string ExtractString(std::string_view s, int start, char delim)
{
    if (start < 0 || static_cast<std::size_t>(start) >= s.size()) return {};
    const std::string_view rest = s.substr(static_cast<std::size_t>(start));
    return std::string(rest.substr(0, rest.find(delim)));
}

std::string GetField(std::string_view s, int count, char delim, bool ReturnUpperCase)
{
    if (count < 1) return {};
    std::size_t pos = 0;
    for (int i = 1; i < count; ++i) {
        const std::size_t p = s.find(delim, pos);
        if (p == std::string_view::npos) return {};
        pos = p + 1;
    }
    std::string field = ExtractString(s, static_cast<int>(pos), delim);
    return ReturnUpperCase ? sys::AsciiUpperCase(field) : field;
}

void DelimitedStringToList(std::string_view InputStr, char Delimiter, sys::TStringList& List)
{
    if (InputStr.empty()) return;
    std::size_t pos = 0;
    while (pos < InputStr.size()) {
        std::size_t p = InputStr.find(Delimiter, pos);
        if (p == std::string_view::npos) p = InputStr.size();
        List.Add(std::string(InputStr.substr(pos, p - pos)));
        pos = p + 1;
    }
}

std::string GetDataFromNameValueDelimitedString(std::string_view NameValueStr, std::string_view Delim, bool Name)
{
    const std::size_t p = Delim.empty() ? std::string_view::npos : NameValueStr.find(Delim);
    if (Name) return std::string(p == std::string_view::npos ? NameValueStr : NameValueStr.substr(0, p));
    if (p == std::string_view::npos) return {};
    // The text without its first p characters, p counted from 1 (the position of Delim).
    return std::string(NameValueStr.substr(p + 1));
}

std::string GetFieldValueFromDelimitedNameValueList(std::string_view InputStr, char Delimiter,
                                                    std::string_view FieldName)
{
    sys::TStringList entries;
    DelimitedStringToList(InputStr, Delimiter, entries);
    for (const auto& entry : entries) {
        const std::size_t eq = entry.find('=');
        const std::string_view name = std::string_view(entry).substr(0, eq);
        if (name == FieldName) return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    }
    return {};
}

std::string RemoveQuotes(std::string_view Text)
{
    if (Text.empty() || Text.front() != '"' || Text.back() != '"') return std::string(Text);
    Text.remove_suffix(1);
    if (!Text.empty()) Text.remove_prefix(1);
    return std::string(Text);
}

std::string_view NameField(std::string_view Field)
{
    for (const char c : Field)
        if (!IsBlankOrBelow(c) || c == ' ') return Field;
    return "UNKNOWN";
}

std::string_view ExtractFileNamePart(std::string_view Path)
{
    std::size_t start = Path.size();
    while (start > 0 && Path[start - 1] != '/' && Path[start - 1] != '\\' && Path[start - 1] != ':') --start;
    return Path.substr(start);
}

std::string RemoveTrailingExtension(std::string_view Path) { return sys::RemoveFileExt(Path); }

}  // namespace IdfStrUtils
