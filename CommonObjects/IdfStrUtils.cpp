/*
 * Turns IDF text lines into tokenised lines, in which every field is double-quoted and fields are
 * joined by commas, and reads fields back out; it also supplies string helpers for tabs, padding,
 * enum names, decimal separators and name=value text. TSearchStringList fills its lines through
 * SetTokenisedText or SetTokenisedLines, which pass each line through AppendDelimited and drop
 * blank lines and those whose first field starts with "#". FindFirst and FindAfter set a search
 * state (the upper-cased text and the next index), and FindNext resumes from that state.
 * TIdfFields splits a tokenised line back into fields: it reads the regular "a","b" form by its
 * quotes, and parses any other text as comma text, holding the fields it parses.
 */
#include "IdfStrUtils.h"

#include "NumText.h"
#include "Paths.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

// Every byte up to the blank, control characters included, counts as blank; the unsigned cast
// keeps bytes above 127, as in UTF-8 text, from counting.
bool IsBlankOrBelow(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// ---------------------------------------------------------------- TSearchStringList

void TSearchStringList::AddTabbed(std::initializer_list<std::string> Strings)
{
    // Every string but the last gets tabs from TabString up to tabWidth_; the last is appended as
    // it stands, so the line has no trailing tabs.
    std::string line;
    std::size_t i = 0;
    for (const auto& s : Strings) {
        line += (++i < Strings.size()) ? IdfStrUtils::TabString(s, tabWidth_) : s;
    }
    Add(line);
}

// Same as AddTabbed, but pads with blanks to PadWidth; PadString leaves an empty string unpadded,
// so an empty column adds nothing.
void TSearchStringList::AddPadded(std::initializer_list<std::string> Strings)
{
    std::string line;
    std::size_t i = 0;
    for (const auto& s : Strings) {
        line += (++i < Strings.size()) ? IdfStrUtils::PadString(s, ' ', PadWidth) : s;
    }
    Add(line);
}

// Re-tokenises each line in place and drops those that come out as a bare "" (the blank ones);
// unlike AddTokenised, it keeps "#" lines.
void TSearchStringList::DelimitStrings()
{
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    for (const auto& line : lines_) {
        std::string d = IdfStrUtils::DelimitStr(line);
        if (d != "\"\"") kept.push_back(std::move(d));
    }
    lines_ = std::move(kept);
}

namespace {

// Appends the tokenised line unless it is empty or a comment.
void AddTokenised(std::vector<std::string>& lines, std::string_view line)
{
    // AppendDelimited always writes at least the two enclosing quotes, so tokenised[1] below
    // exists.
    std::string tokenised;
    IdfStrUtils::AppendDelimited(tokenised, line);
    // A tokenised line starts with the double quote of its first field.
    if (tokenised == "\"\"" || tokenised[1] == '#') return;
    lines.push_back(std::move(tokenised));
}

}  // namespace

namespace {

// The number of lines of a text that can survive tokenising (not blank, not
// starting with "#"), so that the line list is allocated once.
std::size_t KeptLinesEstimate(std::string_view Text)
{
    // Used only to size the reservation, so the count need not match the kept lines exactly. A
    // "\r\n" pair resets atStart twice, which is harmless because empty lines are never counted.
    std::size_t kept = 0;
    bool atStart = true;  // no character above the blank seen on this line yet
    for (const char c : Text) {
        if (c == '\r' || c == '\n') {
            atStart = true;
        } else if (atStart && !IsBlankOrBelow(c)) {
            atStart = false;
            if (c != '#') ++kept;
        }
    }
    return kept;
}

}  // namespace

// Splits on "\r\n", "\r" or "\n". It returns the number of source lines read, dropped ones
// included: "a\n\nb" gives 3. A final break adds no empty line, so "a\n" gives 1.
int TSearchStringList::SetTokenisedText(std::string_view Text)
{
    lines_.clear();
    // Releasing the old capacity first lets reserve set the size from this text alone.
    lines_.shrink_to_fit();
    lines_.reserve(KeptLinesEstimate(Text));
    int count = 0;
    std::size_t start = 0;
    const std::size_t n = Text.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && Text[end] != '\r' && Text[end] != '\n') ++end;
        AddTokenised(lines_, Text.substr(start, end - start));
        ++count;
        // Only "\r\n" is taken as one break; "\n\r" separates two lines, the second of them empty.
        if (end < n && Text[end] == '\r' && end + 1 < n && Text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return count;
}

// Returns the count of input lines, not of kept ones, in the same way as SetTokenisedText.
int TSearchStringList::SetTokenisedLines(const sys::TStringList& Lines)
{
    lines_.clear();
    lines_.shrink_to_fit();
    lines_.reserve(static_cast<std::size_t>(Lines.Count()));
    for (const auto& line : Lines) AddTokenised(lines_, line);
    return Lines.Count();
}

int TSearchStringList::FindFirst(std::string_view SearchStr) { return FindAfter(SearchStr, 0); }

int TSearchStringList::FindAfter(std::string_view SearchStr, int StartPos)
{
    // A negative start is clamped to 0. The search text is stored upper-cased for every later
    // FindNext.
    searchIndex_ = StartPos < 0 ? 0 : StartPos;
    searchText_ = sys::AsciiUpperCase(SearchStr);
    return FindNext();
}

int TSearchStringList::FindNext()
{
    // searchIndex_ moves past each hit, so the next call resumes after it.
    while (searchIndex_ < Count()) {
        const int i = searchIndex_++;
        if (sys::ContainsText(lines_[static_cast<std::size_t>(i)], searchText_)) return i;
    }
    // After a miss the index rests at Count(), so further FindNext calls return -1 until FindAfter
    // sets a new start.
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
    // One pass over the line, as these steps in turn would read it: trim, tabs
    // to blanks; when it holds a double quote, an empty quoted field "" becomes
    // "UNKNOWN", blanks between quotes are kept in their field and the quotes
    // go; then fields are cut at each blank, the blanks and control characters
    // after it skipped.
    std::size_t b = 0, e = InputStr.size();
    while (b < e && IsBlankOrBelow(InputStr[b])) ++b;
    while (e > b && IsBlankOrBelow(InputStr[e - 1])) --e;
    const std::string_view s = InputStr.substr(b, e - b);
    // Blanks are protected inside quotes only when the line holds a quote at all.
    const bool quoted = s.find('"') != std::string_view::npos;
    // Each blank can become "," and each quote pair "UNKNOWN": reserve for the worst.
    std::size_t blanks = 0, quotes = 0;
    for (char c : s) {
        blanks += c == ' ' || c == '\t';
        quotes += c == '"';
    }
    // A blank can grow to three characters (",") and a quote pair to seven (UNKNOWN); 2 per blank
    // and 4 per quote cover the growth.
    out.reserve(out.size() + s.size() + 2 + 2 * blanks + 4 * quotes);
    out += '"';
    bool inQuotes = false;
    bool skipping = false;  // after a field-ending blank
    auto feed = [&](char c) {
        // Tabs become blanks first, so they also separate fields.
        if (c == '\t') c = ' ';
        if (c == '"') {
            inQuotes = !inQuotes;
            return;
        }
        // A blank inside quotes becomes a '\0' marker, so it is not taken as a field break; the
        // marker is written back as a blank below. Example: a "b c" gives "a","b c".
        if (quoted && inQuotes && c == ' ') c = '\0';
        // A run of blanks or control characters after a separator yields one separator only.
        if (skipping) {
            if (IsBlankOrBelow(c)) return;
            skipping = false;
        } else if (c == ' ') {
            out += "\",\"";
            skipping = true;
            return;
        }
        out += (quoted && c == '\0') ? ' ' : c;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A quote pair feeds UNKNOWN without toggling inQuotes: a "" gives "a","UNKNOWN". Empty
        // input gives "".
        if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
            for (char c : std::string_view("UNKNOWN")) feed(c);
            ++i;
        } else {
            feed(s[i]);
        }
    }
    out += '"';
}

std::vector<std::string> SplitFields(std::string_view TokenisedLine)
{
    // The tokeniser writes every field in double quotes, none inside: "a","b c".
    // Such a line is cut at its quotes; any other text is read as comma text.
    const TIdfFields fields(TokenisedLine);
    // On the regular path each field is copied out of the line; otherwise TStringList comma-text
    // parsing decides the fields.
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

TIdfFields::TIdfFields(std::string_view TokenisedLine) : line_(TokenisedLine)
{
    const std::size_t n = line_.size();
    // Text shorter than two characters, or not opening with a quote, goes straight to comma text.
    bool regular = n >= 2 && line_[0] == '"';
    std::size_t pos = 1;
    while (regular) {
        const std::size_t close = line_.find('"', pos);
        if (close == std::string_view::npos) break;
        // Only the first kKept fields are stored; count_ counts all of them.
        if (count_ < kKept) kept_[count_] = line_.substr(pos, close - pos);
        ++count_;
        // The line is regular only when a closing quote is its final character; a comma inside a
        // field is allowed, so "a,b" is one field.
        if (close + 1 == n) {
            regular_ = true;
            return;
        }
        // Any other character after a closing quote, such as a blank or a quote inside a field,
        // ends the walk; the comma-text fallback below then replaces count_.
        regular = close + 2 < n && line_[close + 1] == ',' && line_[close + 2] == '"';
        pos = close + 3;
    }
    // Any other text is read as comma text and its fields owned.
    sys::TStringList list;
    list.SetCommaText(line_);
    owned_ = list.Lines();
    count_ = owned_.size();
}

std::string_view TIdfFields::operator[](std::size_t i) const
{
    // No bounds check: i must be below the field count.
    if (!regular_) return owned_[i];
    if (i < kKept) return kept_[i];
    // Beyond the kept ones: walk the quotes.
    std::size_t pos = 0;
    // Each lookup past kKept rescans the line from its start, so its cost grows with i.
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
    // The field count must be at least one; a regular line always has one.
    if (!regular_) return owned_.back();
    if (count_ <= kKept) return kept_[count_ - 1];
    // Searching from size-2 skips the final quote and finds the opening quote of the last field.
    // Example: for "a","bc" (size 8), open is 4 and the field is bc.
    const std::size_t open = line_.rfind('"', line_.size() - 2);
    return line_.substr(open + 1, line_.size() - open - 2);
}

std::string TIdfFields::CommaText() const
{
    std::string out;
    AppendCommaText(out);
    return out;
}

void TIdfFields::AppendCommaText(std::string& out) const
{
    // AppendCommaField writes an empty field as nothing, so a lone empty field is written as "" to
    // keep it readable as one field.
    if (count_ == 1 && (*this)[0].empty()) {
        out += "\"\"";
        return;
    }
    if (!regular_) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (i) out += ',';
            AppendCommaField(out, owned_[i]);
        }
        return;
    }
    // The fields and their commas, less the quotes: room enough unless a field needs quoting.
    out.reserve(out.size() + line_.size() - 2 * count_);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t open = line_.find('"', pos);
        const std::size_t close = line_.find('"', open + 1);
        if (i) out += ',';
        AppendCommaField(out, line_.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
}

// Quoting is left to TStringList::CommaText here, not to AppendCommaField.
std::string FieldsCommaText(const std::vector<std::string>& Fields)
{
    sys::TStringList list;
    for (const auto& f : Fields) list.Add(f);
    return list.CommaText();
}

std::string FieldsCommaText(const TIdfFields& Fields) { return Fields.CommaText(); }

void AppendCommaField(std::string& out, std::string_view field)
{
    // A field is quoted when it holds a comma, a quote or any byte up to the blank; an empty field
    // passes unquoted.
    bool needs = false;
    for (char c : field)
        if (c == ',' || c == '"' || static_cast<unsigned char>(c) <= ' ') {
            needs = true;
            break;
        }
    if (!needs) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        // Inner quotes are doubled: say "hi" becomes "say ""hi""".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// ---------------------------------------------------------------- character and field helpers

std::string TabString(std::string_view InputStr, int TabNumber)
{
    // Integer division: with TabNumber 3, a 10-character string gets 2 tabs and one of 24 or more
    // gets none. Length comes from sys::Utf8Length, not the byte count.
    const int tabs = TabNumber - static_cast<int>(sys::Utf8Length(InputStr) / 8);
    std::string out(InputStr);
    if (tabs > 0) out.append(static_cast<std::size_t>(tabs), '\t');
    return out;
}

std::string PadString(std::string_view InputStr, char PadChar, int PadLength)
{
    std::string out(InputStr);
    const int length = static_cast<int>(sys::Utf8Length(InputStr));
    // An empty string stays empty, and a string already at PadLength or longer is not cut.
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
        // The toggle runs before the test. Example: a b "c d" with blank to '_' gives a b "c_d".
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
        // Backing off by DelStr.size()-1 catches joins: deleting ab from aabb removes it at index
        // 1, leaving ab, then again at 0, leaving an empty string.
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

std::string EnumName(TEnumNameTable Names, int Index)
{
    // Indexes above 21 give an empty result whatever the table size. Names lose their first two
    // characters, so utMM gives MM; a name of two characters or fewer gives empty.
    if (Index < 0 || Index > 21 || Index >= static_cast<int>(Names.size())) return {};
    const std::string_view name = Names[static_cast<std::size_t>(Index)];
    return std::string(name.size() > 2 ? name.substr(2) : std::string_view());
}

int EnumValue(TEnumNameTable Names, std::string_view Text)
{
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::string_view name = Names[i];
        // Compared with sys::SameText after the same two-character prefix is dropped; the first
        // match wins, and no match gives -1.
        if (name.size() >= 2 && sys::SameText(name.substr(2), Text)) return static_cast<int>(i);
    }
    return -1;
}

std::string FixDecimalSeparator(std::string_view aNumberStr)
{
    std::string out(aNumberStr);
    // Only the first foreign separator is swapped: with ',' as the separator, 1.5 becomes 1,5.
    // With any other separator the text is returned unchanged.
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
    // The 64-byte stack buffer spares an allocation; longer text takes the FixDecimalSeparator
    // route, while exactly 64 bytes still fits.
    if (aNumberStr.size() > sizeof buffer) return sys::TryStrToFloat(FixDecimalSeparator(aNumberStr), value);
    std::copy(aNumberStr.begin(), aNumberStr.end(), buffer);
    buffer[p] = sep;
    return sys::TryStrToFloat(std::string_view(buffer, aNumberStr.size()), value);
}

double FixedNumber(std::string_view aNumberStr)
{
    double value = 0.0;
    // The message shows the text after the separator swap, not as given.
    if (!TryFixedNumber(aNumberStr, value))
        throw sys::EConvertError("'" + FixDecimalSeparator(aNumberStr) + "' is not a valid floating point value");
    return value;
}

std::string ApplyQuotes(std::string_view InputStr)
{
    // Empty text, or text holding a comma or blank, is wrapped in quotes; inner quotes are not
    // doubled.
    if (!InputStr.empty() && InputStr.find_first_of(", ") == std::string_view::npos) return std::string(InputStr);
    std::string quoted(1, '"');
    quoted.append(InputStr).push_back('"');
    return quoted;
}

std::string BoolToStr(bool input) { return input ? "True" : "False"; }

std::string ExtractString(std::string_view s, int start, char delim)
{
    // Returns from start up to, but not including, the first delim, or to the end; a start outside
    // the text gives empty.
    if (start < 0 || static_cast<std::size_t>(start) >= s.size()) return {};
    const std::string_view rest = s.substr(static_cast<std::size_t>(start));
    return std::string(rest.substr(0, rest.find(delim)));
}

std::string GetField(std::string_view s, int count, char delim, bool ReturnUpperCase)
{
    // count is 1-based: GetField("a;b;c", 2, ';') gives b; count 4 gives empty.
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
    // Entries are appended without clearing List. A trailing delimiter adds no empty entry ("a,b,"
    // gives a and b), but a leading one does.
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
    // With Name, the text before the first Delim comes back, or all of it when Delim is empty or
    // absent; the value for a missing Delim is empty. Example: key=val with "=" gives key or val.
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
        // Each entry is split at its first '='. Names must match exactly, case included, and the
        // first match wins; an entry without '=' that equals FieldName gives an empty value.
        const std::size_t eq = entry.find('=');
        const std::string_view name = std::string_view(entry).substr(0, eq);
        if (name == FieldName) return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    }
    return {};
}

std::string RemoveQuotes(std::string_view Text)
{
    // Strips only one enclosing pair; a lone " has the same first and last character and comes
    // back empty.
    if (Text.empty() || Text.front() != '"' || Text.back() != '"') return std::string(Text);
    Text.remove_suffix(1);
    if (!Text.empty()) Text.remove_prefix(1);
    return std::string(Text);
}

std::string ExtractFileNamePart(std::string_view Path)
{
    // Takes the text after the last '/', '\' or ':'.
    const std::size_t p = Path.find_last_of("/\\:");
    return std::string(p == std::string_view::npos ? Path : Path.substr(p + 1));
}

std::string RemoveTrailingExtension(std::string_view Path) { return sys::RemoveFileExt(Path); }

}  // namespace IdfStrUtils
