#include "StringList.h"

#include "SysUtils.h"
#include "TextFile.h"

#include <algorithm>

namespace sys {

TStringList::TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

const std::string& TStringList::operator[](int index) const
{
    CheckListIndex(index, Count());
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const std::string& value)
{
    CheckListIndex(index, Count());
    lines_[static_cast<std::size_t>(index)] = value;
}

int TStringList::Compare(std::string_view a, std::string_view b) const
{
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

int TStringList::Add(std::string&& s)
{
    if (sorted_) return Add(static_cast<const std::string&>(s));
    lines_.push_back(std::move(s));
    return Count() - 1;
}

int TStringList::Add(const std::string& s)
{
    if (!sorted_) {
        lines_.push_back(s);
        return Count() - 1;
    }
    int index = 0;
    if (Find(s, index)) {
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) throw Exception("String list does not allow duplicates");
    }
    lines_.insert(lines_.begin() + index, s);
    return index;
}

void TStringList::Insert(int index, const std::string& s)
{
    if (sorted_) throw Exception("Operation not allowed on sorted list");
    CheckListIndex(index, Count() + 1);
    lines_.insert(lines_.begin() + index, s);
}

void TStringList::Delete(int index)
{
    CheckListIndex(index, Count());
    lines_.erase(lines_.begin() + index);
}

void TStringList::AddStrings(const TStringList& other)
{
    if (!sorted_) {
        lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
        return;
    }
    for (const auto& s : other.lines_) Add(s);
}

void TStringList::Exchange(int a, int b)
{
    CheckListIndex(a, Count());
    CheckListIndex(b, Count());
    std::swap(lines_[static_cast<std::size_t>(a)], lines_[static_cast<std::size_t>(b)]);
}

void TStringList::Move(int from, int to)
{
    if (from == to) return;
    CheckListIndex(from, Count());
    CheckListIndex(to, Count());
    std::string s = std::move(lines_[static_cast<std::size_t>(from)]);
    lines_.erase(lines_.begin() + from);
    lines_.insert(lines_.begin() + to, std::move(s));
}

int TStringList::IndexOf(std::string_view s) const
{
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (Compare(lines_[i], s) == 0) return static_cast<int>(i);
    return -1;
}

bool TStringList::Find(std::string_view s, int& index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(lines_[static_cast<std::size_t>(mid)], s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool value)
{
    if (value && !sorted_) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    caseSensitive_ = value;
    if (sorted_) Sort();
}

void TStringList::Sort()
{
    std::stable_sort(lines_.begin(), lines_.end(),
                     [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

void TStringList::CustomSort(const std::function<bool(const std::string&, const std::string&)>& less)
{
    std::stable_sort(lines_.begin(), lines_.end(), less);
}

static std::string QuoteField(const std::string& s, char delimiter, char quote, bool strict)
{
    bool needs = false;
    for (char c : s) {
        if (c == delimiter || c == quote || (!strict && static_cast<unsigned char>(c) <= ' ')) {
            needs = true;
            break;
        }
    }
    if (!needs) return s;
    std::string r(1, quote);
    for (char c : s) {
        if (c == quote) r.push_back(quote);
        r.push_back(c);
    }
    r.push_back(quote);
    return r;
}

std::string TStringList::DelimitedText() const
{
    if (lines_.size() == 1 && lines_[0].empty()) return std::string(2, QuoteChar);
    std::string r;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) r.push_back(Delimiter);
        r += QuoteField(lines_[i], Delimiter, QuoteChar, StrictDelimiter);
    }
    return r;
}

void TStringList::SetDelimitedText(std::string_view text)
{
    lines_.clear();
    auto isBlank = [](char c) { return c >= 1 && c <= ' '; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (!StrictDelimiter)
        while (i < n && isBlank(text[i])) ++i;
    while (i < n) {
        std::string field;
        if (text[i] == QuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == QuoteChar) {
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        field.push_back(QuoteChar);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
        } else {
            while (i < n && text[i] != Delimiter && (StrictDelimiter || !isBlank(text[i]))) field.push_back(text[i++]);
        }
        lines_.push_back(field);
        if (!StrictDelimiter)
            while (i < n && isBlank(text[i])) ++i;
        if (i < n && text[i] == Delimiter) {
            ++i;
            if (i == n) {
                lines_.emplace_back();
                break;
            }
            if (!StrictDelimiter)
                while (i < n && isBlank(text[i])) ++i;
        }
    }
    if (sorted_) Sort();
}

std::string TStringList::CommaText() const
{
    TStringList copy;
    copy.lines_ = lines_;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text)
{
    TStringList parsed;
    parsed.SetDelimitedText(text);
    lines_ = std::move(parsed.lines_);
    if (sorted_) Sort();
}

std::string TStringList::Names(int index) const
{
    const std::string& s = (*this)[index];
    const auto p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string& s = (*this)[index];
    const auto p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TStringList::IndexOfName(std::string_view name) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto p = lines_[i].find(NameValueSeparator);
        if (p != std::string::npos && Compare(std::string_view(lines_[i]).substr(0, p), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(std::string_view name, const std::string& value)
{
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const std::string line = std::string(name) + NameValueSeparator + value;
    if (i >= 0)
        lines_[static_cast<std::size_t>(i)] = line;
    else
        Add(line);
}

std::string TStringList::Text() const
{
    std::string r;
    for (const auto& s : lines_) {
        r += s;
        r += LineBreak;
    }
    return r;
}

void TStringList::SetText(std::string_view text)
{
    lines_ = SplitLines(text);
    if (sorted_) Sort();
}

void TStringList::LoadFromFile(const std::string& path)
{
    lines_ = SplitLines(ReadTextFile(path));
    if (sorted_) Sort();
}

void TStringList::SaveToFile(const std::string& path) const { WriteFileAtomic(path, Text()); }

}  // namespace sys
