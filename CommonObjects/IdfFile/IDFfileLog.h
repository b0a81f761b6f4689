#pragma once
// The logs of the IDF file object (TIDFfile's SummaryLog, VerifyLog, ErrorLog
// and WarningLog, and a section's own Log): lines for the user, of which the
// file's text is only ever a bounded part. A line is built by its add from
// the system's own text and the file's text, given apart: the file's text is
// quoted once, under the one cap (IdfStrUtils::AppendQuoted, at most
// kQuotedCharacters characters and " ..."), so a field of any length costs a
// log, and whatever shows the log, no more than a short one.
//
// Lines are held compactly: packed (their characters and a line end each);
// consecutive lines at the numbered places of one status prefix (a section's
// data lines) whose numbers step evenly and whose texts after the number are
// equal are held as one run, so a file of a million equal bad lines costs one
// entry. So are the lines that each data line of a kind adds in turn (the
// two or three lines of a bad placement pair, at the place of its first line
// though they write no number): one run of a group of lines repeated. A line is handed out as text made for the caller; reading changes
// nothing; an add that throws leaves the log as it was.
//
// Also the reader's status trail (TIDFfile::StatusLog), whose current line
// is the place that the logs' lines begin with.

#include "IdfStrUtils.h"
#include "StringList.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Where a log line begins: a text (a status line, or a text of the system's
// own such as "Line 1: "), and for the status of a data line the number of
// that line after it. Views: valid while the line is added.
struct TLogPlace {
    TLogPlace() = default;
    TLogPlace(std::string_view text) : Text(text) {}
    TLogPlace(const std::string& text) : Text(text) {}
    TLogPlace(const char* text) : Text(text) {}
    TLogPlace(std::string_view text, int line) : Text(text), Line(line), Numbered(true) {}
    // The text at data line `line`, whose number the log line does not write:
    // the line is held with the other lines of its kind, as a numbered one is.
    static TLogPlace Unwritten(int line, std::string_view text = {})
    {
        TLogPlace place(text, line);
        place.Written = false;
        return place;
    }

    std::string_view Text;
    int Line = 0;
    bool Numbered = false;
    bool Written = true;  // a numbered place's number follows its text
};

class TIdfLog {
public:
    int Count() const { return lines_.Count() + static_cast<int>(runLines_); }
    bool Empty() const { return lines_.Empty(); }
    // The line at an index; raises sys::Exception ("List index out of bounds (n)") outside 0..Count-1.
    std::string Line(int Index) const;
    std::string operator[](int Index) const { return Line(Index); }
    std::vector<std::string> Lines() const;
    // Every line followed by "\n".
    std::string Text() const;
    // The index of the first line equal to s without regard to the case of a to z, -1 when none is.
    int IndexOf(std::string_view s) const;
    // The lines as a string list (packed), as a memo or a caller's copy takes them.
    TSearchStringList List() const;
    // The length of the longest line.
    std::size_t LongestLine() const;

    // After the place, the file's texts and the system's own texts alternate,
    // a file's text first; each file text is quoted.
    // A line of the system's own text only.
    void Add(std::string_view Line);
    // The place, then the system's own text.
    void Add(const TLogPlace& Place, std::string_view After);
    // The place, the file's text quoted, then the system's own text.
    void Add(const TLogPlace& Place, std::string_view FileText, std::string_view After);
    // The same with two texts of the file, Between (own text) between them.
    void Add(const TLogPlace& Place, std::string_view FileText, std::string_view Between,
             std::string_view MoreFileText);
    // The same with a file's text as its own type.
    void Add(const TLogPlace& Place, sys::TFileText FileText, std::string_view After)
    {
        Add(Place, FileText.Whole(), After);
    }
    void Add(const TLogPlace& Place, sys::TFileText FileText, std::string_view Between, sys::TFileText MoreFileText)
    {
        Add(Place, FileText.Whole(), Between, MoreFileText.Whole());
    }
    // The place, then a file line's fields in comma text, quoted (built no further than the quote needs).
    void Add(const TLogPlace& Place, const IdfStrUtils::TIdfFields& FileFields);
    // A label/value line of own texts: every element but the last through TabString(element, 3), then the last.
    void AddTabbed(std::initializer_list<std::string_view> Strings);
    // A label (through TabString(label, 3)), then the file's text quoted.
    void AddTabbedFileText(std::string_view Label, std::string_view FileText);
    // Every line of another log (also of this one).
    void AddStrings(const TIdfLog& Other);
    // Every line of a list, each the system's own text (a search's trail of folders and files).
    void AddStrings(const sys::TStringList& Lines);
    // Room for the ends of n lines in all.
    void Reserve(std::size_t n) { lines_.Reserve(n); }
    void Clear();

private:
    // The most lines that one data line adds in turn and a run repeats.
    static constexpr std::size_t kLongestPeriod = 3;
    // A place whose number is not written: its line is its list line.
    static constexpr std::size_t kUnwritten = static_cast<std::size_t>(-1);
    // A run: lines From .. From+Count-1, groups of Period lines in turn at the
    // list lines List .. List+Period-1 (Count at least Period). The k-th line
    // is member j = k % Period of group g = k / Period: the place's text (the
    // first HeadLength[j] characters of its list line), then First + Step * g,
    // then the rest of the list line; a member whose number is not written
    // (kUnwritten) is its list line.
    struct TRun {
        std::size_t List = 0, From = 0, Count = 1, Period = 1;
        std::size_t HeadLength[kLongestPeriod] = {};
        long long Step = 0;
        int First = 0;
    };
    // The place's text and the text after it: a numbered place starts or continues a run.
    void AddLine(const TLogPlace& Place, std::string_view Tail);
    // Whether list line List, a run's member of that head length, is the line of the place and tail.
    bool IsMember(std::size_t List, std::size_t HeadLength, const TLogPlace& Place, std::string_view Tail) const;
    // The line continues the last run, or makes of the last runs of one line each a run of their group.
    bool JoinsLastRun(const TLogPlace& Place, std::string_view Tail);
    bool MakesGroupRun(const TLogPlace& Place, std::string_view Tail);
    // The run that holds line i, or null (a plain line: its list line in List).
    const TRun* RunOf(std::size_t i, std::size_t& List) const;
    void AppendRunLine(std::string& Out, const TRun& Run, std::size_t k) const;

    TSearchStringList lines_;
    std::vector<TRun> runs_;
    std::size_t runLines_ = 0;  // lines held by runs beyond one each
};

// ---------------------------------------------------------------- the status trail

// The reader's status trail (TIDFfile::StatusLog): a line for every keyword
// and data line read, in the order read; the last line is the current status
// that error lines begin with. A data line's line is its section's prefix and
// its line number (AddNumbered); consecutive numbered lines of one prefix
// whose numbers step evenly are held as one run (prefix, first number, step,
// count), so the data lines of a section cost one run whatever their number.
// A line is handed out as text made for the caller, so reading the trail
// changes nothing; an add that throws leaves the trail as it was.
class TStatusTrail {
public:
    int Count() const { return entries_.empty() ? 0 : static_cast<int>(entries_.back().From + entries_.back().Count); }
    bool Empty() const { return entries_.empty(); }
    // The line at an index; raises sys::Exception ("List index out of bounds (n)") outside 0..Count-1.
    std::string Line(int Index) const;
    // The last line, empty when there is none.
    std::string Last() const;
    std::vector<std::string> Lines() const;
    // Every line followed by "\n".
    std::string Text() const;

    // The current status as the place of a log line: the last line, a
    // numbered one as its prefix and number (views valid until the trail changes).
    TLogPlace Place() const;

    void Add(std::string_view Line);
    // Before, the file's text quoted (IdfStrUtils::AppendQuoted), After.
    void Add(std::string_view Before, std::string_view FileText, std::string_view After);
    void Add(std::string_view Before, sys::TFileText FileText, std::string_view After)
    {
        Add(Before, FileText.Whole(), After);
    }
    // Prefix followed by Number in decimal.
    void AddNumbered(std::string_view Prefix, int Number);
    void Clear();

private:
    // Count lines from line From on: the entry's text when it is no numbered
    // line, else its text (the prefix) followed by First + Step * k for the
    // k-th of them. Its text ends at TextEnd in text_, where the one of the
    // entry before ends it starts.
    struct TEntry {
        std::size_t TextEnd = 0, From = 0, Count = 1;
        long long Step = 0;
        int First = 0;
        bool Numbered = false;
    };
    std::string_view TextOf(std::size_t Entry) const;
    // The k-th line of an entry appended to Out.
    void AppendLine(std::string& Out, std::size_t Entry, std::size_t k) const;
    // A new entry of one line with this text.
    void Append(std::string_view Text, bool Numbered, int First);

    std::string text_;
    std::vector<TEntry> entries_;
};
