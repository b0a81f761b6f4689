#include "StringList.h"

#include "SysUtils.h"
#include "TextFile.h"

#include <algorithm>
#include <cstring>

namespace sys {

namespace {
// A line from this many bytes on is moved into a list rather than copied into its packed text.
constexpr std::size_t kLargeLine = 64 * 1024;
}  // namespace

TStringList::TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

const std::string& TStringList::operator[](int index) const
{
    CheckListIndex(index, Count());
    Unpack();
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const std::string& value)
{
    CheckListIndex(index, Count());
    Unpack();
    lines_[static_cast<std::size_t>(index)] = value;
}

void TStringList::PreferPacked()
{
    preferPacked_ = true;
    if (Empty()) packed_ = true;
}

void TStringList::Unpack() const
{
    if (!packed_) return;
    lines_.clear();
    lines_.reserve(ends_.size());
    for (std::size_t i = 0; i < ends_.size(); ++i) lines_.emplace_back(PackedLine(i));
    std::string().swap(text_);
    std::vector<std::size_t>().swap(ends_);
    packed_ = false;
}

void TStringList::StartUnpacked()
{
    Clear();
    std::string().swap(text_);
    std::vector<std::size_t>().swap(ends_);
    packed_ = false;
}

void TStringList::Clear()
{
    lines_.clear();
    text_.clear();
    ends_.clear();
    packed_ = preferPacked_;
}

void TStringList::Reserve(std::size_t n)
{
    if (packed_)
        ends_.reserve(n);
    else
        lines_.reserve(n);
}

void TStringList::ReserveText(std::size_t bytes)
{
    if (packed_) text_.reserve(text_.size() + bytes);
}

void TStringList::Assign(const TStringList& other)
{
    if (&other == this) return;
    if (other.packed_) {
        lines_.clear();
        text_ = other.text_;
        ends_ = other.ends_;
        packed_ = true;
    } else {
        text_.clear();
        ends_.clear();
        lines_ = other.lines_;
        packed_ = false;
    }
}

int TStringList::AddJoined(std::initializer_list<std::string_view> Pieces)
{
    if (packed_ && !sorted_) {
        // Appended piece by piece unless a piece is a line of this list.
        const std::less<const char*> before;
        const char* const start = text_.data();
        const char* const stop = start + text_.capacity();
        bool own = false;
        for (const std::string_view piece : Pieces) own |= !before(piece.data(), start) && before(piece.data(), stop);
        if (!own) {
            for (const std::string_view piece : Pieces) text_.append(piece);
            ends_.push_back(text_.size());
            return Count() - 1;
        }
    }
    std::size_t size = 0;
    for (const std::string_view piece : Pieces) size += piece.size();
    return AddWritten(size, [&](char* out) {
        for (const std::string_view piece : Pieces) {
            if (!piece.empty()) std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
    });
}

int TStringList::Compare(std::string_view a, std::string_view b) const
{
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

int TStringList::Add(std::string&& s)
{
    if (sorted_) return Add(static_cast<const std::string&>(s));
    // A line larger than the packed text is taken over rather than copied.
    if (packed_ && s.size() > kLargeLine && s.size() > text_.size()) Unpack();
    if (packed_) return Add(static_cast<const std::string&>(s));
    lines_.push_back(std::move(s));
    return Count() - 1;
}

int TStringList::Add(const std::string& s)
{
    if (!sorted_) {
        if (packed_) {
            text_ += s;
            ends_.push_back(text_.size());
        } else {
            lines_.push_back(s);
        }
        return Count() - 1;
    }
    Unpack();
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
    Unpack();
    lines_.insert(lines_.begin() + index, s);
}

void TStringList::Delete(int index)
{
    CheckListIndex(index, Count());
    Unpack();
    lines_.erase(lines_.begin() + index);
}

void TStringList::AddStrings(const TStringList& other)
{
    const std::size_t n = static_cast<std::size_t>(other.Count());
    if (sorted_) {
        for (std::size_t i = 0; i < n; ++i) Add(std::string(other.View(static_cast<int>(i))));
        return;
    }
    if (packed_ && other.packed_) {
        const std::size_t base = text_.size();
        text_.append(other.text_);
        ends_.reserve(ends_.size() + n);
        for (std::size_t i = 0; i < n; ++i) ends_.push_back(base + other.ends_[i]);
    } else if (packed_) {
        for (std::size_t i = 0; i < n; ++i) Add(other.lines_[i]);
    } else {
        lines_.reserve(lines_.size() + n);
        for (std::size_t i = 0; i < n; ++i) lines_.emplace_back(other.View(static_cast<int>(i)));
    }
}

void TStringList::Exchange(int a, int b)
{
    CheckListIndex(a, Count());
    CheckListIndex(b, Count());
    Unpack();
    std::swap(lines_[static_cast<std::size_t>(a)], lines_[static_cast<std::size_t>(b)]);
}

void TStringList::Move(int from, int to)
{
    if (from == to) return;
    CheckListIndex(from, Count());
    CheckListIndex(to, Count());
    Unpack();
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
    for (int i = 0; i < Count(); ++i)
        if (Compare(View(i), s) == 0) return i;
    return -1;
}

bool TStringList::Find(std::string_view s, int& index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(View(mid), s);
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
    Unpack();
    std::stable_sort(lines_.begin(), lines_.end(),
                     [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

void TStringList::CustomSort(const std::function<bool(const std::string&, const std::string&)>& less)
{
    Unpack();
    std::stable_sort(lines_.begin(), lines_.end(), less);
}

static std::string QuoteField(std::string_view s, char delimiter, char quote, bool strict)
{
    bool needs = false;
    for (char c : s) {
        if (c == delimiter || c == quote || (!strict && static_cast<unsigned char>(c) <= ' ')) {
            needs = true;
            break;
        }
    }
    if (!needs) return std::string(s);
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
    if (Count() == 1 && View(0).empty()) return std::string(2, QuoteChar);
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        if (i) r.push_back(Delimiter);
        r += QuoteField(View(i), Delimiter, QuoteChar, StrictDelimiter);
    }
    return r;
}

void TStringList::SetDelimitedText(std::string_view text)
{
    StartUnpacked();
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
    copy.Assign(*this);
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text)
{
    TStringList parsed;
    parsed.SetDelimitedText(text);
    StartUnpacked();
    lines_ = std::move(parsed.lines_);
    if (sorted_) Sort();
}

std::string TStringList::Names(int index) const
{
    const std::string_view s = View(index);
    const auto p = s.find(NameValueSeparator);
    return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p));
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string_view s = View(index);
    const auto p = s.find(NameValueSeparator);
    return p == std::string_view::npos ? std::string() : std::string(s.substr(p + 1));
}

int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string_view line = View(i);
        const auto p = line.find(NameValueSeparator);
        if (p != std::string_view::npos && Compare(line.substr(0, p), name) == 0) return i;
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
        SetStrings(i, line);
    else
        Add(line);
}

std::string TStringList::Text() const
{
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += View(i);
        r += LineBreak;
    }
    return r;
}

void TStringList::SetText(std::string_view text)
{
    StartUnpacked();
    lines_ = SplitLines(text);
    if (sorted_) Sort();
}

void TStringList::LoadFromFile(const std::string& path)
{
    std::vector<std::string> lines = SplitLines(ReadTextFile(path));
    StartUnpacked();
    lines_ = std::move(lines);
    if (sorted_) Sort();
}

void TStringList::SaveToFile(const std::string& path) const { WriteFileAtomic(path, Text()); }

}  // namespace sys
