#pragma once
// The string list: an ordered list of text lines with the semantics the system
// relies on (case-insensitive lookups by default, optional sorting, comma and
// delimited text, name=value lines, whole text, files read with the project's
// encoding rules and written as UTF-8).
//
// A list may keep its lines packed: one text holding every line with the end
// of each, so that a list of many short lines costs one allocation rather than
// one per line. Count, View, appending (unsorted), searching, the whole text
// and copying work on the packed form and leave it as it is. Only a call that
// changes the list changes its text: a const call that hands out a line as a
// std::string (operator[], Strings, Lines, begin/end) makes a copy of every
// line once, beside the text, so the views of the text live on; the list's
// next change takes that copy as its lines and gives the text up, and so does
// a change of lines in place, which turns the list into one string per line
// for good (until Clear). Making the copy writes the list: a packed list read
// by several threads at once must be read so first (Lines()) by the thread
// that filled it.
//
// Every add (Add, AddJoined, AddWritten, AddStrings) leaves the list as it was
// when it throws.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

// Raises sys::Exception ("List index out of bounds (n)") unless 0 <= index < count (SysUtils.h).
void CheckListIndex(long long index, long long count);

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The ends of a packed list's lines, rising, at 4 bytes each: the low 32 bits
// of every end, and the index of the first end in each further 4 GiB (none
// while the text stays below 4 GiB).
class TLineEnds {
public:
    std::size_t Size() const { return low_.size(); }
    bool Empty() const { return low_.empty(); }
    std::size_t operator[](std::size_t i) const
    {
        const std::size_t low = low_[i];
        return highs_.empty() ? low : low + (High(i) << 32);
    }
    std::size_t Back() const { return (*this)[Size() - 1]; }
    // Where line i starts (the end of the line before) and its length.
    std::pair<std::size_t, std::size_t> Line(std::size_t i) const
    {
        if (!highs_.empty()) [[unlikely]]
            return WideLine(i);
        const std::size_t start = i ? low_[i - 1] : 0;
        return {start, low_[i] - start};
    }
    // An end at or after the last one; the ends are as they were when it throws.
    void Push(std::size_t end)
    {
        if (low_.size() == low_.capacity()) Grow();
        if (end >= nextHigh_) [[unlikely]]
            Rise(end);
        low_.push_back(static_cast<std::uint32_t>(end));
    }
    // The other's ends, each moved on by Base; the ends are as they were when it throws.
    void Append(const TLineEnds& Other, std::size_t Base);
    void Pop()
    {
        low_.pop_back();
        if (!highs_.empty()) Fall();
    }
    // The first n ends kept, n at most Size().
    void Truncate(std::size_t n)
    {
        low_.resize(n);
        if (!highs_.empty()) Fall();
    }
    void Reserve(std::size_t n) { low_.reserve(n); }
    std::size_t Capacity() const { return low_.capacity(); }
    void ShrinkToFit() { low_.shrink_to_fit(); }
    void Clear();
    // Clears and gives the memory back.
    void Release();

private:
    // The 4 GiB that end i lies in.
    std::size_t High(std::size_t i) const;
    std::pair<std::size_t, std::size_t> WideLine(std::size_t i) const;
    // Room for one more end (doubling).
    void Grow();
    void Rise(std::size_t end);
    void Fall();

    std::vector<std::uint32_t> low_;
    std::vector<std::size_t> highs_;
    std::size_t nextHigh_ = std::size_t{1} << 32;  // where the next 4 GiB starts
};

class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;
    TStringList(std::initializer_list<std::string> lines);

    int Count() const { return static_cast<int>(packed_ ? ends_.Size() : lines_.size()); }
    bool Empty() const { return Count() == 0; }
    // The line at an index; raises sys::Exception ("List index out of bounds (n)") outside 0..Count-1.
    const std::string& operator[](int index) const;
    const std::string& Strings(int index) const { return (*this)[index]; }
    // The same as a view, valid until the list changes; a packed list stays packed.
    std::string_view View(int index) const
    {
        if (index < 0 || index >= Count()) CheckListIndex(index, Count());
        const auto i = static_cast<std::size_t>(index);
        return packed_ ? PackedLine(i) : std::string_view(lines_[i]);
    }
    void SetStrings(int index, const std::string& value);
    const std::vector<std::string>& Lines() const
    {
        CopyLines();
        return lines_;
    }
    bool Packed() const { return packed_; }

    // Appends (or, when sorted, inserts in order) and returns the index; with
    // Sorted and dupIgnore an existing line is not added again and its index is returned.
    int Add(const std::string& s);
    int Add(std::string&& s);
    // Appends (or inserts, as Add) one line of Size characters that Write(char*) writes.
    template <typename Writer>
    int AddWritten(std::size_t Size, Writer Write)
    {
        if (packed_ && !sorted_ && !copied_) {
            // Write may read lines of this list: the old text stays until the new line is written.
            const std::size_t base = text_.size();
            if (text_.capacity() - base < Size) {
                std::string grown;
                grown.reserve(std::max(2 * text_.capacity(), base + Size));
                grown.append(text_).resize(base + Size);
                Write(grown.data() + base);
                ends_.Push(grown.size());
                text_.swap(grown);
                return Count() - 1;
            }
            return AppendPacked([&](std::string& text) {
                text.resize(base + Size);
                Write(text.data() + base);
            });
        }
        std::string line(Size, '\0');
        Write(line.data());
        return Add(std::move(line));
    }
    // Appends (or inserts, as Add) the pieces as one line.
    int AddJoined(std::initializer_list<std::string_view> Pieces);
    void Insert(int index, const std::string& s);
    void Delete(int index);
    void Clear();
    void AddStrings(const TStringList& other);
    // Takes the other list's lines, packed or not as they are held there.
    void Assign(const TStringList& other);
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Reserve(std::size_t n);

    // Index of the first line equal to s (without regard to the case of a to z
    // unless CaseSensitive), or -1. Binary search when sorted.
    int IndexOf(std::string_view s) const;
    // Binary search in a sorted list: true when found; index is the position
    // of the line or where it would be inserted.
    bool Find(std::string_view s, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates = dupIgnore;
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    void Sort();
    void CustomSort(const std::function<bool(const std::string&, const std::string&)>& less);

    // Comma text: lines joined by ",", a line with a character at or below the
    // blank, a "," or a double quote enclosed in double quotes (inner quotes doubled).
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    // The same with Delimiter and QuoteChar; with StrictDelimiter only the
    // delimiter separates fields (blanks belong to them).
    char Delimiter = ',';
    char QuoteChar = '"';
    bool StrictDelimiter = false;
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);

    // name=value lines.
    char NameValueSeparator = '=';
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    // An empty value deletes the line of that name; else the line is replaced or added.
    void SetValues(std::string_view name, const std::string& value);
    int IndexOfName(std::string_view name) const;

    // Every line followed by LineBreak; setting splits at CR LF, LF or CR.
    std::string LineBreak = "\n";
    std::string Text() const;
    void SetText(std::string_view text);

    // Replaces the content by the lines of a text file (byte-order marks
    // honoured, else UTF-8 when valid, else Windows-1252). Raises EFileError.
    void LoadFromFile(const std::string& path);
    // Writes Text() as UTF-8 without a mark, through a temporary file renamed
    // over the target. Raises EFileError.
    void SaveToFile(const std::string& path) const;

    auto begin() const { return Lines().begin(); }
    auto end() const { return Lines().end(); }

protected:
    int Compare(std::string_view a, std::string_view b) const;
    // From now on (and after each Clear) the list keeps its lines packed.
    void PreferPacked();
    // One string per line from now on (until Clear).
    void Unpack();
    // Empties the list and holds lines as strings until the next Clear.
    void StartUnpacked();
    // Line i of the text of a packed list (the i-th line held as text).
    std::string_view PackedLine(std::size_t i) const
    {
        const auto [start, size] = ends_.Line(i);
        return std::string_view(text_.data() + start, size);
    }

    // Unpacked: lines_; packed: text_ with the end of each line held in ends_,
    // and, once a const call has handed out a line as a string, a copy of
    // every line in lines_ (copied_).
    mutable std::vector<std::string> lines_;
    std::string text_;
    TLineEnds ends_;
    bool packed_ = false;
    mutable bool copied_ = false;
    bool preferPacked_ = false;
    bool sorted_ = false;
    bool caseSensitive_ = false;

private:
    // The copy of a packed list's lines that const calls hand out.
    void CopyLines() const;
    // Appends one line to the packed text by Append(text_), or leaves the list as it was.
    template <typename Appender>
    int AppendPacked(Appender Append)
    {
        const std::size_t base = text_.size();
        try {
            Append(text_);
            ends_.Push(text_.size());
        } catch (...) {
            text_.resize(base);
            throw;
        }
        return Count() - 1;
    }
};

}  // namespace sys
