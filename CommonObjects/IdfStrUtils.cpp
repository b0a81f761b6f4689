#include "IdfStrUtils.h"

#include "NumText.h"
#include "SysUtils.h"

namespace {

bool IsBlankOrBelow(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// ---------------------------------------------------------------- TSearchStringList

void TSearchStringList::AddTabbed(std::initializer_list<std::string> Strings)
{
    std::string line;
    std::size_t i = 0;
    for (const auto& s : Strings) {
        line += (++i < Strings.size()) ? IdfStrUtils::TabString(s, tabWidth_) : s;
    }
    Add(line);
}

void TSearchStringList::AddPadded(std::initializer_list<std::string> Strings)
{
    std::string line;
    std::size_t i = 0;
    for (const auto& s : Strings) {
        line += (++i < Strings.size()) ? IdfStrUtils::PadString(s, ' ', PadWidth) : s;
    }
    Add(line);
}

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

int TSearchStringList::FindFirst(std::string_view SearchStr) { return FindAfter(SearchStr, 0); }

int TSearchStringList::FindAfter(std::string_view SearchStr, int StartPos)
{
    searchIndex_ = StartPos < 0 ? 0 : StartPos;
    searchText_ = sys::AsciiUpperCase(SearchStr);
    return FindNext();
}

int TSearchStringList::FindNext()
{
    while (searchIndex_ < Count()) {
        const int i = searchIndex_++;
        if (sys::ContainsText(lines_[static_cast<std::size_t>(i)], searchText_)) return i;
    }
    searchIndex_ = Count();
    return -1;
}

namespace IdfStrUtils {

// ---------------------------------------------------------------- tokenising

std::string DelimitStr(std::string_view InputStr)
{
    std::string s = sys::Trim(InputStr);
    for (char& c : s)
        if (c == '\t') c = ' ';
    const bool quoted = s.find('"') != std::string::npos;
    if (quoted) {
        // An empty quoted field reads as UNKNOWN.
        std::string paired;
        paired.reserve(s.size() + 8);
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                paired += "\"UNKNOWN\"";
                ++i;
            } else {
                paired += s[i];
            }
        }
        s = ReplaceQuotedChars(paired, ' ', '\0');
        std::string unquoted;
        unquoted.reserve(s.size());
        for (char c : s)
            if (c != '"') unquoted += c;
        s = std::move(unquoted);
    }
    std::string out;
    out.reserve(s.size() + 16);
    std::size_t pos = 0;
    bool first = true;
    auto emit = [&](std::string_view field) {
        if (!first) out += ',';
        first = false;
        out += '"';
        for (char c : field) out += (quoted && c == '\0') ? ' ' : c;
        out += '"';
    };
    while (true) {
        const std::size_t blank = s.find(' ', pos);
        if (blank == std::string::npos) break;
        emit(std::string_view(s).substr(pos, blank - pos));
        pos = blank + 1;
        while (pos < s.size() && IsBlankOrBelow(s[pos])) ++pos;
    }
    emit(std::string_view(s).substr(pos));
    return out;
}

std::vector<std::string> SplitFields(std::string_view TokenisedLine)
{
    // The tokeniser writes every field in double quotes, none inside: "a","b c".
    // Such a line is cut at its quotes; any other text is read as comma text.
    std::vector<std::string> out;
    const std::size_t n = TokenisedLine.size();
    bool regular = n >= 2 && TokenisedLine[0] == '"';
    std::size_t pos = 1;
    while (regular) {
        const std::size_t close = TokenisedLine.find('"', pos);
        if (close == std::string_view::npos) {
            regular = false;
            break;
        }
        out.emplace_back(TokenisedLine.substr(pos, close - pos));
        if (close + 1 == n) return out;
        regular = close + 2 < n && TokenisedLine[close + 1] == ',' && TokenisedLine[close + 2] == '"';
        pos = close + 3;
    }
    sys::TStringList fields;
    fields.SetCommaText(TokenisedLine);
    return fields.Lines();
}

std::string FieldsCommaText(const std::vector<std::string>& Fields)
{
    sys::TStringList list;
    for (const auto& f : Fields) list.Add(f);
    return list.CommaText();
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
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': c = '_'; break;
        default: break;
        }
    }
    return out;
}

std::string EnumName(TEnumNameTable Names, int Index)
{
    if (Index < 0 || Index > 21 || Index >= static_cast<int>(Names.size())) return {};
    const std::string_view name = Names[static_cast<std::size_t>(Index)];
    return std::string(name.size() > 2 ? name.substr(2) : std::string_view());
}

int EnumValue(TEnumNameTable Names, std::string_view Text)
{
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::string_view name = Names[i];
        if (name.size() >= 2 && sys::SameText(name.substr(2), Text)) return static_cast<int>(i);
    }
    return -1;
}

std::string FixDecimalSeparator(std::string_view aNumberStr)
{
    std::string out(aNumberStr);
    const char sep = sys::DecimalSeparator();
    char foreign = 0;
    if (sep == ',') foreign = '.';
    else if (sep == '.') foreign = ',';
    if (foreign == 0) return out;
    const std::size_t p = out.find(foreign);
    if (p != std::string::npos) out[p] = sep;
    return out;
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

std::string ExtractFileNamePart(std::string_view Path)
{
    const std::size_t p = Path.find_last_of("/\\:");
    return std::string(p == std::string_view::npos ? Path : Path.substr(p + 1));
}

std::string RemoveTrailingExtension(std::string_view Path)
{
    const std::size_t start = Path.find_last_of("/\\");
    const std::size_t nameStart = start == std::string_view::npos ? 0 : start + 1;
    const std::size_t dot = Path.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart) return std::string(Path);
    return std::string(Path.substr(0, dot));
}

}  // namespace IdfStrUtils
