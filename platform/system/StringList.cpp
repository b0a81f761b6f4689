/*
 * Holds a list of text lines in one of two forms: packed, as a single text with a TLineEnds table
 * of where each line ends, or unpacked, as one std::string per line in lines_. Reads such as View,
 * Count and the searches work on either form without changing it. A const call that must return a
 * std::string reference goes through CopyLines, which fills the mutable lines_ beside the text and
 * sets copied_. A change goes through Unpack, which keeps or builds that copy and then frees the
 * text and the ends. Sorting, inserting and deleting run only on the unpacked form.
 */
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

// ---------------------------------------------------------------- line ends

void TLineEnds::Clear()
{
    low_.clear();
    highs_.clear();
    // The first end that needs a 4 GiB band entry; Rise and Fall move it.
    nextHigh_ = std::size_t{1} << 32;
}

void TLineEnds::Release()
{
    Clear();
    // clear keeps the capacity, so swapping with empty vectors is what actually frees the memory.
    std::vector<std::uint32_t>().swap(low_);
    std::vector<std::size_t>().swap(highs_);
}

void TLineEnds::Append(const TLineEnds& Other, std::size_t Base)
{
    const std::size_t n = Other.Size(), before = low_.size();
    low_.reserve(before + n);
    // Ends rise, so if the last shifted end stays below the current band's limit, every one does;
    // their low 32 bits are then the whole value relative to the band, and High gives each new
    // index the current band.
    if (n && Other.highs_.empty() && Base + Other.low_.back() < nextHigh_) {
        // All below the next 4 GiB: the low bits are the ends.
        const std::uint32_t base = static_cast<std::uint32_t>(Base);
        for (std::size_t i = 0; i < n; ++i) low_.push_back(base + Other.low_[i]);
    } else {
        try {
            // Otherwise each full end goes through Push, which adds band entries as needed; a
            // failed Push is rolled back by Truncate, which also drops band entries past the kept
            // size.
            for (std::size_t i = 0; i < n; ++i) Push(Base + Other[i]);
        } catch (...) {
            Truncate(before);
            throw;
        }
    }
}

// Called by Push only when size equals capacity, so the reserve doubles the room, starting from 4.
void TLineEnds::Grow() { low_.reserve(low_.empty() ? 4 : 2 * low_.size()); }

std::size_t TLineEnds::High(std::size_t i) const
{
    // Counts the band starts at or before index i; e.g. with highs_ = {3, 7}, index 2 gives 0,
    // index 3 gives 1 and index 8 gives 2, so end 8 is its low bits plus 2 << 32.
    return static_cast<std::size_t>(std::upper_bound(highs_.begin(), highs_.end(), i) - highs_.begin());
}

std::pair<std::size_t, std::size_t> TLineEnds::WideLine(std::size_t i) const
{
    // The start and the end of a line may lie in different bands, so both are read through the
    // full operator[].
    const std::size_t start = i ? (*this)[i - 1] : 0;
    return {start, (*this)[i] - start};
}

void TLineEnds::Rise(std::size_t end)
{
    // A line of more than 4 GiB passes more than one; the room is made first.
    highs_.reserve(end >> 32);
    while ((end >> 32) > highs_.size()) highs_.push_back(low_.size());
    // low_.size() is the index the new end is about to get, and every band the end passes records
    // that index; e.g. a first end of 9 GiB adds two entries of 0, so High(0) is 2.
    nextHigh_ = (highs_.size() + 1) << 32;
}

void TLineEnds::Fall()
{
    while (!highs_.empty() && highs_.back() >= low_.size()) highs_.pop_back();
    // Band entries that point at an index no longer present are dropped; e.g. highs_ = {5} with
    // the size truncated to 5 leaves no entries, and the limit falls back to 4 GiB.
    nextHigh_ = (highs_.size() + 1) << 32;
}

// ---------------------------------------------------------------- string list

TStringList::TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

const std::string& TStringList::operator[](int index) const
{
    CheckListIndex(index, Count());
    // The reference points into the copy of the lines, so views already taken from the packed text
    // stay valid.
    CopyLines();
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
    // A non-empty list keeps its form; the preference takes effect at the next Clear, which sets
    // packed_ from it.
    if (Empty()) packed_ = true;
}

void TStringList::CopyLines() const
{
    // Returns at once for an unpacked list or a copy already made, so the copy is built once per
    // packed state.
    if (!packed_ || copied_) return;
    const std::size_t n = ends_.Size();
    std::vector<std::string> lines;
    lines.reserve(n);
    for (std::size_t i = 0; i < n; ++i) lines.emplace_back(PackedLine(i));
    // Built in a local vector and swapped in, so a throw partway leaves lines_ as it was.
    lines_.swap(lines);
    copied_ = true;
}

void TStringList::Unpack()
{
    if (!packed_) return;
    // The lines are made before the packed form is given up.
    CopyLines();
    // Swapping with an empty string frees the text's buffer, which clear would keep.
    std::string().swap(text_);
    ends_.Release();
    packed_ = copied_ = false;
}

void TStringList::StartUnpacked()
{
    Clear();
    std::string().swap(text_);
    ends_.Release();
    // Clear has just set packed_ from the preference, so it is overridden here.
    packed_ = false;
}

void TStringList::Clear()
{
    lines_.clear();
    text_.clear();
    ends_.Clear();
    // Clearing lines_ also drops any copy, so copied_ is reset with it.
    packed_ = preferPacked_;
    copied_ = false;
}

void TStringList::Reserve(std::size_t n)
{
    if (packed_)
        ends_.Reserve(n);
    else
        lines_.reserve(n);
}

void TStringList::Assign(const TStringList& other)
{
    // Only the lines and their form are taken; sorting, case, delimiter and duplicate settings
    // stay this list's own.
    if (&other == this) return;
    if (other.packed_) {
        lines_.clear();
        text_ = other.text_;
        ends_ = other.ends_;
        packed_ = true;
    } else {
        text_.clear();
        ends_.Clear();
        lines_ = other.lines_;
        packed_ = false;
    }
    // A packed source's copy is not taken, so the copy is rebuilt here on demand.
    copied_ = false;
}

int TStringList::AddJoined(std::initializer_list<std::string_view> Pieces)
{
    if (packed_ && !sorted_ && !copied_) {
        // Appended piece by piece unless a piece is a line of this list.
        const std::less<const char*> before;
        const char* const start = text_.data();
        // Capacity is used rather than size, so a piece pointing anywhere in the buffer counts as
        // this list's own; an own piece would dangle if append reallocated, so such lines go
        // through AddWritten, which keeps the old text until the line is written.
        const char* const stop = start + text_.capacity();
        bool own = false;
        for (const std::string_view piece : Pieces) own |= !before(piece.data(), start) && before(piece.data(), stop);
        if (!own)
            return AppendPacked([&](std::string& text) {
                for (const std::string_view piece : Pieces) text.append(piece);
            });
    }
    std::size_t size = 0;
    for (const std::string_view piece : Pieces) size += piece.size();
    return AddWritten(size, [&](char* out) {
        for (const std::string_view piece : Pieces) {
            // An empty view's data() may be null, which memcpy must not receive.
            if (!piece.empty()) std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
    });
}

int TStringList::Compare(std::string_view a, std::string_view b) const
{
    // The result is normalized to -1, 0 or 1 to match CompareText.
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

int TStringList::Add(std::string&& s)
{
    // A sorted list needs an ordered insertion, which only the const overload does.
    if (sorted_) return Add(static_cast<const std::string&>(s));
    // A line larger than the packed text is taken over rather than copied.
    if (packed_ && !copied_ && s.size() > kLargeLine && s.size() > text_.size()) Unpack();
    if (packed_ && !copied_) return Add(static_cast<const std::string&>(s));
    // The copy of a packed list's lines becomes its lines once the line is in.
    lines_.push_back(std::move(s));
    Unpack();
    return Count() - 1;
}

int TStringList::Add(const std::string& s)
{
    if (!sorted_) {
        // An unsorted packed list without a copy appends to its text; otherwise lines_ is either
        // the lines or the copy, and Unpack makes the copy the lines.
        if (packed_ && !copied_) return AppendPacked([&](std::string& text) { text += s; });
        lines_.push_back(s);
        Unpack();
        return Count() - 1;
    }
    Unpack();
    int index = 0;
    // For dupAccept, Find's index is the first equal line, so a new duplicate is inserted before
    // the existing ones.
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
    // Count()+1 allows index == Count, which appends.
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
        // Each line inserted in order; the lines as they were come back when one fails.
        Unpack();
        // The snapshot serves for rollback and, when other is this list, as the source, since each
        // Add changes lines_ while the loop reads it.
        std::vector<std::string> before = lines_;
        const bool self = &other == this;
        try {
            for (std::size_t i = 0; i < n; ++i) Add(self ? before[i] : std::string(other.View(static_cast<int>(i))));
        } catch (...) {
            lines_.swap(before);
            throw;
        }
        return;
    }
    // Into the packed text, or into the lines (a packed list's copy of them,
    // which becomes its lines once all are in).
    const bool intoText = packed_ && !copied_;
    const std::size_t count = static_cast<std::size_t>(Count()), size = text_.size();
    try {
        // Both packed: the other text is appended whole and its ends are shifted by the old text
        // size.
        if (intoText && other.packed_) {
            text_.append(other.text_);
            ends_.Append(other.ends_, size);
        } else if (intoText) {
            // Each Add appends to the packed text; a throw midway is undone in the catch.
            for (std::size_t i = 0; i < n; ++i) Add(other.lines_[i]);
        } else {
            // With room reserved, no reallocation happens during the loop, so views into this
            // list's own strings stay valid when other is this list.
            lines_.reserve(count + n);
            for (std::size_t i = 0; i < n; ++i) lines_.emplace_back(other.View(static_cast<int>(i)));
            // If lines_ was a packed list's copy, it becomes the lines only after every line is
            // in.
            Unpack();
        }
    } catch (...) {
        if (intoText) {
            // Cutting the text back to its old size and the ends back to the old count restores
            // the packed form exactly.
            text_.resize(size);
            ends_.Truncate(count);
        } else {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(count), lines_.end());
        }
        throw;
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
    // to must be an existing index because the line is erased before it is inserted; e.g. Move(0,
    // 2) on a, b, c gives b, c, a.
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
    // Ends with lo at the first line not below s; for any mode but dupAccept, a match sets lo to
    // it and the loop stops, so index is some equal line, not necessarily the first. E.g. for "b"
    // in a, b, b, c with dupAccept the index is 1.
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
    // Turning sorting off keeps the current order.
    if (value && !sorted_) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    caseSensitive_ = value;
    // The order depends on the comparison, so a sorted list is sorted again.
    if (sorted_) Sort();
}

void TStringList::Sort()
{
    Unpack();
    // A stable sort keeps lines that compare equal in their existing order.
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
        // Outside strict mode the parser splits and trims at bytes up to the blank, so such a
        // field must be quoted to read back whole.
        if (c == delimiter || c == quote || (!strict && static_cast<unsigned char>(c) <= ' ')) {
            needs = true;
            break;
        }
    }
    if (!needs) return std::string(s);
    std::string r(1, quote);
    for (char c : s) {
        // Each quote is doubled; e.g. a"b is written as "a""b".
        if (c == quote) r.push_back(quote);
        r.push_back(c);
    }
    r.push_back(quote);
    return r;
}

std::string TStringList::DelimitedText() const
{
    // An empty text reads back as no lines, so a single empty line is written as two quote
    // characters.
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
    // The NUL byte is not a blank, and with a signed char no byte from 0x80 up is one either.
    auto isBlank = [](char c) { return c >= 1 && c <= ' '; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (!StrictDelimiter)
        while (i < n && isBlank(text[i])) ++i;
    while (i < n) {
        std::string field;
        // A doubled quote gives one quote; a missing closing quote takes the rest of the text, and
        // text after a closing quote that is no delimiter starts another line, e.g. "ab"cd gives
        // ab and cd.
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
            // A delimiter at the very end adds an empty last line; e.g. a, gives a and an empty
            // line.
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
    // A fresh list has ',' and '"' and no strict mode, so the result follows the comma rules
    // whatever this list's own delimiter settings are.
    TStringList copy;
    copy.Assign(*this);
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text)
{
    TStringList parsed;
    // Parsing into a separate list first leaves this list unchanged if parsing throws and lets
    // text be a view into this list's own lines.
    parsed.SetDelimitedText(text);
    StartUnpacked();
    lines_ = std::move(parsed.lines_);
    if (sorted_) Sort();
}

std::string TStringList::Names(int index) const
{
    const std::string_view s = View(index);
    const auto p = s.find(NameValueSeparator);
    // The name ends at the first separator, and a line without one has an empty name; e.g. a=b=c
    // gives the name a.
    return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p));
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string_view s = View(index);
    const auto p = s.find(NameValueSeparator);
    // Everything after the first separator is the value, so a=b=c gives b=c.
    return p == std::string_view::npos ? std::string() : std::string(s.substr(p + 1));
}

int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string_view line = View(i);
        const auto p = line.find(NameValueSeparator);
        // A line without a separator never matches, and the names are compared under the list's
        // case setting.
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
        // LineBreak follows every line, the last included, and an empty list gives an empty text.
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
    // The file is read and split before the list is cleared, so a failing read leaves the list as
    // it was.
    std::vector<std::string> lines = SplitLines(ReadTextFile(path));
    StartUnpacked();
    lines_ = std::move(lines);
    if (sorted_) Sort();
}

void TStringList::SaveToFile(const std::string& path) const { WriteFileAtomic(path, Text()); }

}  // namespace sys
