#pragma once
// Basic text helpers and the exception types shared by the whole system.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sys {

// Base of the system's own exceptions; the message is shown to the user as it is.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that should have been a number (or another typed value) and is not.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// The index check of every list of the system: raises Exception("List index
// out of bounds (n)") unless 0 <= index < count (an insertion, which may
// append, passes count + 1).
void CheckListIndex(long long index, long long count);

// Case folding of the ASCII letters a to z only.
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpperCase(std::string_view s);
std::string AsciiLowerCase(std::string_view s);
// Comparison without regard to the case of a to z: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// True when `text` contains `part` without regard to the case of a to z.
bool ContainsText(std::string_view text, std::string_view part);
// ContainsText(text, part) for one part and many texts: what the part gives is worked out once.
class TTextFinder {
public:
    TTextFinder() = default;
    explicit TTextFinder(std::string_view part);
    bool In(std::string_view text) const;

private:
    std::string part_;
    std::size_t anchor_ = std::string_view::npos;
};
bool StartsText(std::string_view prefix, std::string_view text);
bool EndsText(std::string_view suffix, std::string_view text);

// The texts one after the other, made at their length at once (a part may be
// as long as a file's line). AssignConcat builds them into `out`, in the room
// it has when that suffices; no part may be a view of `out`.
std::string Concat(std::initializer_list<std::string_view> parts);
void AssignConcat(std::string& out, std::initializer_list<std::string_view> parts);

// Trimming removes characters at or below the blank (control characters included).
// TrimmedView is the part of s that Trim gives, without a copy.
std::string_view TrimmedView(std::string_view s);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Integers: decimal text, optional sign; blanks around are allowed.
bool TryStrToInt(std::string_view s, int& value);
int StrToInt(std::string_view s);  // raises EConvertError
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt64(std::string_view s, long long& value);
std::string IntToStr(long long value);

// Number of UTF-8 characters (code points) in a text, and the first n of them.
std::size_t Utf8Length(std::string_view s);
std::string Utf8Left(std::string_view s, std::size_t characters);

// A text the system did not make (a file's text, a name or path made from
// one) in a line for the user quotes at most this many characters of it.
constexpr std::size_t kQuotedCharacters = 200;
// Appends such a text as a line quotes it: the text when it has at most
// kQuotedCharacters characters, else its first kQuotedCharacters and " ...".
void AppendQuoted(std::string& Out, std::string_view Text);
// The system's own text Own, then Text quoted so.
std::string QuotedAfter(std::string_view Own, std::string_view Text);

// A file's text, or a name made of one (a section's or package's name,
// "PlaceRegion_" and a region's name, a sketch named after it), as the steps
// that log it or show it in a caption hand it on: of any length, and a type
// of its own. It is made from a text on purpose (explicit) and turns into no
// text of its own accord, so no line of the system's own text can take it
// whole: the adders of lines and captions take it apart and quote it
// (AppendQuoted); what needs the whole text (a host call, a comparison) asks
// Whole(). A view: valid as long as the text it was made from.
class TFileText {
public:
    TFileText() = default;
    explicit TFileText(std::string_view Text) : text_(Text) {}
    std::string_view Whole() const { return text_; }

private:
    std::string_view text_;
};
void AppendQuoted(std::string& Out, TFileText Text);
std::string QuotedAfter(std::string_view Own, TFileText Text);

}  // namespace sys
