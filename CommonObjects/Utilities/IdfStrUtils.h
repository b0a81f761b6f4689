#pragma once
// Text functions of the IDF reader: the search string list in which file lines
// and logs are kept, the line tokeniser, the decimal-separator fix, enumeration
// names and a few character and field helpers.
//
// Definitions by theme:
//   IdfStrUtils.cpp              the search string list, tokenising, fields, character and field
//                                helpers, numbers, enumeration names, names and file-name parts
//   IdfStrUtilsDesignators.cpp   the natural order of designators: letter and digit runs, the
//                                alphanumeric comparison and the sort

#include "StringList.h"
#include "SysUtils.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A string list with tab-aligned label/value lines, case-insensitive substring
// search (find first / find next) and tokenising of its lines. Its lines are
// kept packed (see sys::TStringList) until one is asked for as a string.
class TSearchStringList : public sys::TStringList {
public:
    TSearchStringList() { PreferPacked(); }

    // Width to which AddPadded pads labels with blanks.
    int PadWidth = 32;

    // One line: every element but the last through TabString(element, 3), then the last.
    void AddTabbed(std::initializer_list<std::string_view> Strings);
    // The same with PadString(element, ' ', PadWidth).
    void AddPadded(std::initializer_list<std::string_view> Strings);
    // Replaces every line by DelimitStr(line) and deletes the lines that come out empty.
    void DelimitStrings();
    // Replaces the content by the tokenised lines of a text (cut by
    // sys::TLineReader) or of a list of lines, in one pass: lines that are not
    // kept (IsKeptLine: empty and comment lines) are left out.
    // Returns the number of lines before any was left out.
    int SetTokenisedText(std::string_view Text);
    int SetTokenisedLines(const sys::TStringList& Lines);
    // Deletes every line for which Test is true, in one pass.
    template <typename Pred>
    void DeleteIf(Pred Test)
    {
        Unpack();
        std::erase_if(lines_, Test);
    }

    // Substring search without regard to the case of a to z; -1 when no line is left.
    int FindFirst(std::string_view SearchStr);
    int FindAfter(std::string_view SearchStr, int StartPos);
    int FindNext();

private:
    int searchIndex_ = 0;
    sys::TTextFinder finder_;
    int tabWidth_ = 3;
};

namespace IdfStrUtils {

// Tokenises one IDF line into quoted, comma-separated fields ("" for an empty line).
std::string DelimitStr(std::string_view InputStr);
// The same, appended to Out.
void AppendDelimited(std::string& Out, std::string_view InputStr);
// The same, written from Out on (TokenisedRoom(InputStr.size()) characters of
// room always suffice); returns the end of what was written.
char* WriteTokenised(std::string_view InputStr, char* Out);
// The first Room characters of the tokenised form of a line (all of it when
// it is shorter), tokenised no further than that: what a line begins with is
// told without its whole tokenised copy.
std::string TokenisedHead(std::string_view InputStr, std::size_t Room);
// Room enough for the tokenised form of a line of Length characters.
constexpr std::size_t TokenisedRoom(std::size_t Length) { return 4 * Length + 2; }
// Whether a file's tokenised line is kept among its lines: not an empty line
// (two double quotes) and not a comment (a first field beginning with "#").
constexpr bool IsKeptLine(std::string_view Tokenised) { return Tokenised.size() > 2 && Tokenised[1] != '#'; }

// The fields of one tokenised line as views of its characters, found in one
// walk over the line: the first kKept are kept, the others counted (and found
// again on demand), so a line of any length costs no more than itself. A line
// that is not the tokeniser's is read as comma text and its fields are owned.
// The line must outlive the object.
class TIdfFields {
public:
    static constexpr std::size_t kKept = 8;
    TIdfFields() = default;
    explicit TIdfFields(std::string_view TokenisedLine);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Field i (from 0), i below size().
    std::string_view operator[](std::size_t i) const { return regular_ && i < kKept ? kept_[i] : Field(i); }
    std::string_view back() const;
    // The comma text of the fields, as FieldsCommaText gives it.
    std::string CommaText() const;
    void AppendCommaText(std::string& Out) const;
    // The same as a log line quotes it (AppendQuoted), built no further than that needs.
    void AppendQuotedCommaText(std::string& Out) const;
    bool Regular() const { return regular_; }

private:
    std::string_view Field(std::size_t i) const;
    // Appends at most Room bytes of the comma text.
    void AppendCommaText(std::string& Out, std::size_t Room) const;

    std::string_view line_;
    std::array<std::string_view, kKept> kept_{};
    std::size_t count_ = 0;
    bool regular_ = false;
    std::vector<std::string> owned_;
};
// Splits a tokenised line (comma text) into its fields.
std::vector<std::string> SplitFields(std::string_view TokenisedLine);
// The comma text of a list of fields (a field holding a blank, "," or '"' is quoted).
std::string FieldsCommaText(const std::vector<std::string>& Fields);
std::string FieldsCommaText(const TIdfFields& Fields);
// Appends one field as comma text quotes it (a field holding a character at or
// below the blank, "," or '"' is quoted).
void AppendCommaField(std::string& Out, std::string_view Field);

// A log line quotes a file's text under the system's one cap (SysUtils).
using sys::AppendQuoted;
using sys::kQuotedCharacters;

std::string TabString(std::string_view InputStr, int TabNumber);
std::string PadString(std::string_view InputStr, char PadChar, int PadLength);
std::string ReplaceChars(std::string_view InputStr, char SearchChar, char ReplaceChar);
// Replaces SearchChar only between double quotes.
std::string ReplaceQuotedChars(std::string_view InputStr, char SearchChar, char ReplaceChar);
// Removes DelStr again and again until none is left.
std::string DeleteAll(std::string_view InputStr, std::string_view DelStr);
// Every character a file name may not hold (\ / : * ? " < > |) becomes "_".
std::string ValidateFileName(std::string_view InFileName);
// A text as it may stand in a path: every NUL left out. The file system's
// calls end a path at its first NUL, so a path holding one would name another
// file ("P.KR_PRT<NUL>X.KR_PRT" is "P.KR_PRT").
std::string WithoutNul(std::string_view Text);
// A name as the file name of a document the system makes (an auto part after
// its package, the board part after the board): ValidateFileName, then
// WithoutNul. Applied before any path is made of the name.
std::string FileNameOfName(std::string_view Name);
// A name field as the IDF reader keeps it: one that is empty or made only of
// control characters is no name and reads as "UNKNOWN", as an empty quoted
// field does; any other text is kept as it is. A view of Field (or of the
// text "UNKNOWN"), valid as long as Field.
std::string_view NameField(std::string_view Field);

// A name table of an enumeration: the value names with their two-letter prefix, in order.
using TEnumNameTable = std::span<const std::string_view>;
// The name of value Index without its prefix; empty below 0, above 21 or beyond the table.
std::string EnumName(TEnumNameTable Names, int Index);
// The value whose name equals Prefix + Text without regard to case, or -1.
int EnumValue(TEnumNameTable Names, std::string_view Text);

// Turns the first "." (separator ",") or "," (separator ".") into the separator.
std::string FixDecimalSeparator(std::string_view aNumberStr);
// The number FixDecimalSeparator then TryStrToFloat read, parsed from the
// text's own characters; FixedNumber raises EConvertError where it fails,
// its message quoting the text as a log line does (AppendQuoted).
bool TryFixedNumber(std::string_view aNumberStr, double& value);
double FixedNumber(std::string_view aNumberStr);
// Double quotes around an empty text or one holding "," or a blank.
std::string ApplyQuotes(std::string_view InputStr);
std::string BoolToStr(bool input);
// From position start + 1 (positions from 1) up to the next delim or the end.
std::string ExtractString(std::string_view s, int start, char delim);
// Field number count (from 1) of s, upper-cased (a to z) when asked.
std::string GetField(std::string_view s, int count, char delim, bool ReturnUpperCase);
// Appends the fields of InputStr (empty fields too) to List.
void DelimitedStringToList(std::string_view InputStr, char Delimiter, sys::TStringList& List);
// Before the first Delim (Name) or the text without its first p characters, p being Delim's position.
std::string GetDataFromNameValueDelimitedString(std::string_view NameValueStr, std::string_view Delim, bool Name);
// The value of the first name=value entry whose name equals FieldName (with regard to case).
std::string GetFieldValueFromDelimitedNameValueList(std::string_view InputStr, char Delimiter,
                                                    std::string_view FieldName);

// Text without its enclosing double quotes: when the first and the last character
// are double quotes, both go (a text of one double quote becomes empty).
std::string RemoveQuotes(std::string_view Text);

// The file-name part of a path: the text after the last "/", "\" or ":" (a
// view of Path).
std::string_view ExtractFileNamePart(std::string_view Path);
// Removes the trailing extension (from the last "." of the file-name part);
// a path without one is returned unchanged: sys::RemoveFileExt, the one
// "remove extension" rule of the system.
std::string RemoveTrailingExtension(std::string_view Path);

// --- designator ordering (R2 before R10 before R10A) ---
// -1, 0 or 1: by the leading non-digit root (character codes), then by the
// number that follows it, then by the rest (character codes).
int CompareAlphaNumeric(std::string_view s1, std::string_view s2);
// Sorts List in place into ascending CompareAlphaNumeric order (switches off
// its kept-sorted mode).
void SortList(sys::TStringList& List);
// Leading (startFromBeginning) or trailing characters of s that are not 0 to 9.
int GetAlphaLength(std::string_view s, bool startFromBeginning);
// Leading (startFromBeginning) or trailing decimal digits of s.
int GetNumericLength(std::string_view s, bool startFromBeginning);
// s read with the process-wide number format; defaultValue when it is not a number.
double SafeStringToReal(std::string_view s, double defaultValue);

}  // namespace IdfStrUtils
