#pragma once
// The string list: an ordered list of text lines with the semantics the system
// relies on (case-insensitive lookups by default, optional sorting, comma and
// delimited text, name=value lines, whole text, files read with the project's
// encoding rules and written as UTF-8).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;
    TStringList(std::initializer_list<std::string> lines);

    int Count() const { return static_cast<int>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }
    // The line at an index; raises sys::Exception ("List index out of bounds (n)") outside 0..Count-1.
    const std::string& operator[](int index) const;
    const std::string& Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const std::string& value);
    const std::vector<std::string>& Lines() const { return lines_; }

    // Appends (or, when sorted, inserts in order) and returns the index; with
    // Sorted and dupIgnore an existing line is not added again and its index is returned.
    int Add(const std::string& s);
    int Add(std::string&& s);
    void Insert(int index, const std::string& s);
    void Delete(int index);
    void Clear() { lines_.clear(); }
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other) { lines_ = other.lines_; }
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Reserve(std::size_t n) { lines_.reserve(n); }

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

    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

protected:
    int Compare(std::string_view a, std::string_view b) const;
    std::vector<std::string> lines_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

}  // namespace sys
