/*
 * Tests the string helpers used when reading IDF text. They cover turning a raw line into quoted
 * comma text and splitting it back, tokenising a whole text in place, case-insensitive search in
 * string lists, tab- and blank-padded log lines, character and number helpers, enum names, field
 * extraction and path pieces. Several tests compare two routes to one result, such as whole text
 * against split lines, or a tokenised head against the whole form. Random inputs come from fixed
 * seeds, so every run checks the same texts.
 */
#include "IdfStrUtils.h"

#include "NumText.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace IdfStrUtils;

namespace {

// Runs a raw line through DelimitStr and then SplitFields, so each case can state its fields
// instead of the quoted comma text between the two steps.
std::vector<std::string> Tokens(std::string_view line) { return SplitFields(DelimitStr(line)); }

}  // namespace

TEST(IdfStrUtilsDelimitStr, FieldsFromBlanksTabsAndQuotes)
{
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Blanks and tabs around fields vanish, a quoted pair keeps its inner blank, and an empty
    // quoted pair comes back as the field UNKNOWN.
    const Case cases[] = {
        {" \t A  \t\"B C\"   D \t", {"A", "B C", "D"}},
        {"A \"\" B", {"A", "UNKNOWN", "B"}},
        {"\" lead\" x", {" lead", "x"}},  // a quoted first field keeps its leading blank
        {"x \" lead\"", {"x", "lead"}},   // as a later field it loses it
        {"x \"tail \"", {"x", "tail "}},
        {"1,5 2", {"1,5", "2"}},  // a decimal comma stays inside its field
        {".BOARD_OUTLINE ECAD", {".BOARD_OUTLINE", "ECAD"}},
        {"\"Grüße Welt\" MM", {"Grüße Welt", "MM"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.line), c.fields) << c.line;
    EXPECT_EQ(DelimitStr("A B"), "\"A\",\"B\"");
    // An empty or blank-only line still gives one empty quoted field, two characters long, and
    // never an empty string.
    EXPECT_EQ(DelimitStr(""), "\"\"");
    EXPECT_EQ(DelimitStr(" \t "), "\"\"");
}

TEST(IdfStrUtilsDelimitStr, SplitFieldsReadsCommaText)
{
    // Tokenised lines and any other comma text split as the string list reads them.
    for (const char* text : {"\"a\",\"b c\"", "\"\"", "\"a\"x,b", "a, b ,\"c\"\"d\"", "\"a\",", "\"open", "x,,y", ""}) {
        sys::TStringList list;
        list.SetCommaText(text);
        EXPECT_EQ(SplitFields(text), list.Lines()) << text;
    }
    EXPECT_EQ(SplitFields("\"a\",\"b c\",\"1,5\""), (std::vector<std::string>{"a", "b c", "1,5"}));
}

TEST(IdfStrUtilsDelimitStr, DelimitStringsDropsEmptyLines)
{
    TSearchStringList list;
    // The empty line and the blank-only line both tokenise to an empty field, so only the two
    // lines with content remain.
    for (const char* s : {"A B", "", "   ", "C"}) list.Add(s);
    list.DelimitStrings();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "\"A\",\"B\"");
    EXPECT_EQ(list[1], "\"C\"");
}

// A whole text is tokenised in place into one packed text: each kept line must
// be the line's own tokenised form, also for lines that need the most room
// (every character a field break or half of a quote pair) and at any line end.
TEST(IdfStrUtilsDelimitStr, TokenisedTextKeepsEachLineAsDelimitStrGivesIt)
{
    // Keeps a line only when its tokenised form is longer than the two characters of an empty
    // field and its first field does not begin with '#'; d[1] is the character after the opening
    // quote.
    auto expected = [](std::string_view text) {
        std::vector<std::string> lines;
        for (const std::string& line : sys::SplitLines(text)) {
            const std::string d = DelimitStr(line);
            if (d.size() > 2 && d[1] != '#') lines.push_back(d);
        }
        return lines;
    };
    // The fixed texts mix CR, LF and CRLF endings, hold a 5000-quote run and a 3000-blank run, and
    // embed NUL characters, with the length given so the NULs stay in the string.
    std::vector<std::string> texts = {"a b\r\nc\rd\n\ne", std::string(5000, '"'), "x" + std::string(3000, ' ') + "y",
                                      "\"\" \"\" \t\"\"\n# note\n\n\r\n", std::string("a\0b \"c\0d\"", 10)};
    const char pieces[] = {'a', ' ', '\t', '"', '\r', '\n', '#', '\0', '\x01', 'x'};
    // A fixed seed makes the 300 random texts, each up to 199 characters from the pieces, the same
    // on every run.
    std::mt19937 random(24);
    for (int k = 0; k < 300; ++k) {
        std::string t;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) t += pieces[random() % sizeof pieces];
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        TSearchStringList list;
        list.SetTokenisedText(text);
        std::vector<std::string> kept;
        for (int i = 0; i < list.Count(); ++i) kept.emplace_back(list.View(i));
        ASSERT_EQ(kept, expected(text)) << testing::PrintToString(text);
        sys::TStringList lines;
        lines.SetText(text);
        TSearchStringList fromLines;
        // The same text, split into lines first and then tokenised line by line, must give the
        // same kept lines as the in-place route.
        fromLines.SetTokenisedLines(lines);
        ASSERT_EQ(fromLines.Lines(), expected(text)) << testing::PrintToString(text);
    }
}

// The head of a line's tokenised form, made without the rest, is exactly the
// start of the whole form at every length: word-wise runs, field breaks, quote
// pairs and quoted blanks cut anywhere.
TEST(IdfStrUtilsDelimitStr, TokenisedHeadIsTheStartOfTheWholeForm)
{
    std::vector<std::string> lines = {"",
                                      "  ",
                                      "BOARD_FILE 3.0 \"a tool\" 2026/01/01 1",
                                      std::string(40, 'N') + "  x",
                                      "\"\"\"\" \"",
                                      std::string("a\0b c\t\x01 d", 9),
                                      std::string(" q\0 \"r\"", 7)};
    const char pieces[] = {'a', 'a', 'a', ' ', '\t', '"', '#', '\0', '\x01', 'x'};
    std::mt19937 random(7);
    for (int k = 0; k < 200; ++k) {
        std::string line;
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) line += pieces[random() % sizeof pieces];
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        const std::string whole = DelimitStr(line);
        // Room runs two past the whole form, so a room larger than the form must yield the whole
        // form, since substr stops at the end.
        for (std::size_t room = 0; room <= whole.size() + 2; ++room)
            ASSERT_EQ(TokenisedHead(line, room), whole.substr(0, room))
                << testing::PrintToString(line) << " in " << room;
    }
}

TEST(IdfStrUtilsSearch, FindAfterAndFindNextIgnoreCase)
{
    TSearchStringList list;
    for (const char* s : {".END_NOTES", "x", "\".END_NOTES\"", "y .end_notes"}) list.Add(s);
    // Matching is by substring and ignores case, so the quoted line at index 2 matches.
    EXPECT_EQ(list.FindAfter(".end_notes", 1), 2);  // the line at StartPos is searched too
    // FindNext resumes after the last hit and, once past the end, keeps returning -1 without
    // wrapping.
    EXPECT_EQ(list.FindNext(), 3);
    EXPECT_EQ(list.FindNext(), -1);
    EXPECT_EQ(list.FindNext(), -1);
    EXPECT_EQ(list.FindFirst("END_NOTES"), 0);
    EXPECT_EQ(list.FindAfter("x", 2), -1);
}

TEST(IdfStrUtilsLogs, AddTabbedAndAddPadded)
{
    TSearchStringList log;
    // The tab counts fit tab stops every 8 columns up to column 24: 13 characters take tabs to 16
    // and 24, 17 take one tab to 24, and 24 need none.
    log.AddTabbed({"Name:        ", "V"});       // 13 characters: two tabs
    log.AddTabbed({"Seventeen chars..", "V"});   // 17: one tab
    log.AddTabbed({std::string(24, 'x'), "V"});  // 24: none
    log.AddTabbed({"only"});
    log.PadWidth = 6;
    // Each field but the last is padded with blanks to PadWidth 6, so "ab" becomes "ab    " and
    // the final "e" stays as it is.
    log.AddPadded({"ab", "cd", "e"});
    EXPECT_EQ(log[0], "Name:        \t\tV");
    EXPECT_EQ(log[1], "Seventeen chars..\tV");
    EXPECT_EQ(log[2], std::string(24, 'x') + "V");
    EXPECT_EQ(log[3], "only");
    EXPECT_EQ(log[4], "ab    cd    e");
    // Empty text stays empty even with a width of 4, and text longer than the width is never cut.
    EXPECT_EQ(PadString("", '-', 4), "");
    EXPECT_EQ(PadString("abcde", '-', 4), "abcde");
}

TEST(IdfStrUtilsText, CharacterHelpers)
{
    EXPECT_EQ(ReplaceChars("a.b.c", '.', ','), "a,b,c");
    EXPECT_EQ(ReplaceQuotedChars("a b \"c d\" e f", ' ', '_'), "a b \"c_d\" e f");
    // In "xaabby", removing "ab" leaves "xaby", whose new "ab" is removed as well, giving "xy"; an
    // empty pattern leaves the text unchanged.
    EXPECT_EQ(DeleteAll("xaabby", "ab"), "xy");  // pieces that close up lose the new occurrence too
    EXPECT_EQ(DeleteAll("aaa", "aa"), "a");
    EXPECT_EQ(DeleteAll("abc", ""), "abc");
    EXPECT_EQ(DeleteAll("", "a"), "");
    EXPECT_EQ(ValidateFileName("a\\b/c:d*e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
    // Quotes are added only to empty text or text holding a blank or a comma.
    EXPECT_EQ(ApplyQuotes(""), "\"\"");
    EXPECT_EQ(ApplyQuotes("abc"), "abc");
    EXPECT_EQ(ApplyQuotes("a b"), "\"a b\"");
    EXPECT_EQ(ApplyQuotes("a,b"), "\"a,b\"");
    EXPECT_EQ(BoolToStr(true), "True");
    EXPECT_EQ(BoolToStr(false), "False");
}

TEST(IdfStrUtilsText, FixDecimalSeparatorChangesOnlyTheFirstForeignCharacter)
{
    {
        sys::TDecimalSeparatorGuard dot('.');
        // With a dot as separator, only the first comma becomes a dot, and the dot already there
        // is left alone.
        EXPECT_EQ(FixDecimalSeparator("1,234.5"), "1.234.5");
        EXPECT_EQ(FixDecimalSeparator("1.5"), "1.5");
    }
    {
        sys::TDecimalSeparatorGuard comma(',');
        EXPECT_EQ(FixDecimalSeparator("1,234.5"), "1,234,5");
    }
    {
        // With '#' as separator, neither a dot nor a comma counts as foreign, so the text is
        // unchanged.
        sys::TDecimalSeparatorGuard other('#');
        EXPECT_EQ(FixDecimalSeparator("1,2.5"), "1,2.5");
    }
}

// A text that is no number is named in the failure as a log line quotes it,
// with the separator fixed: a long one by its first characters only.
TEST(IdfStrUtilsText, FixedNumberFailureQuotesTheTextAsALogDoes)
{
    const sys::TDecimalSeparatorGuard comma(',');
    const std::string tail = "' is not a valid floating point value";
    // After the first dot is fixed to a comma, the message quotes the first 200 characters (199
    // ones and the comma) followed by " ...", the same cut as 300 N characters cut to 200.
    const std::string longText = std::string(199, '1') + ".5x" + std::string(100, '.');
    const std::pair<std::string, std::string> cases[] = {
        {"1.2.3", "'1,2.3" + tail},
        {"", "'" + tail},
        {longText, "'" + std::string(199, '1') + ", ..." + tail},
        {std::string(300, 'N'), "'" + std::string(200, 'N') + " ..." + tail},
    };
    for (const auto& [text, message] : cases) {
        try {
            FixedNumber(text);
            ADD_FAILURE() << text << " read as a number";
        } catch (const sys::EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    EXPECT_EQ(FixedNumber("2.5"), 2.5);
}

TEST(IdfStrUtilsText, EnumNameAndValue)
{
    // Each name carries a two-character prefix, which EnumName drops and EnumValue skips when
    // comparing without regard to case; an index out of range gives an empty name, and an unknown
    // or empty name gives -1.
    static constexpr std::array<std::string_view, 3> names = {"xxNONE", "xxBOARD_OUTLINE", "xxPIN"};
    EXPECT_EQ(EnumName(names, 1), "BOARD_OUTLINE");
    EXPECT_EQ(EnumName(names, -1), "");
    EXPECT_EQ(EnumName(names, 3), "");
    EXPECT_EQ(EnumName(names, 255), "");
    EXPECT_EQ(EnumValue(names, "board_outline"), 1);
    EXPECT_EQ(EnumValue(names, "NONE"), 0);
    EXPECT_EQ(EnumValue(names, "R12"), -1);
    EXPECT_EQ(EnumValue(names, ""), -1);
}

TEST(IdfStrUtilsFields, GetFieldExtractAndLists)
{
    // Field numbers start at 1; true upper-cases the field, and a number past the last field gives
    // empty text.
    EXPECT_EQ(GetField("a,b,c", 1, ',', false), "a");
    EXPECT_EQ(GetField("a,b,c", 2, ',', true), "B");
    EXPECT_EQ(GetField("a,b,c", 3, ',', false), "c");
    EXPECT_EQ(GetField("a,b,c", 4, ',', false), "");
    // Returns the text from the given position, counted from 0, up to the next delimiter or the
    // end.
    EXPECT_EQ(ExtractString("abc|def", 4, '|'), "def");
    EXPECT_EQ(ExtractString("abc|def", 0, '|'), "abc");

    for (const char* text : {"a,b,c", "a,b,c,"}) {
        sys::TStringList list;
        list.Add("kept");
        // Fields are appended after the existing "kept" line, and a trailing delimiter adds no
        // empty field, so both texts give four lines.
        DelimitedStringToList(text, ',', list);
        EXPECT_EQ(list.Count(), 4) << text;
        EXPECT_EQ(list[3], "c");
    }
    sys::TStringList withEmpty;
    DelimitedStringToList("a,,b", ',', withEmpty);
    EXPECT_EQ(withEmpty.Lines(), (std::vector<std::string>{"a", "", "b"}));
}

TEST(IdfStrUtilsFields, NameValueHelpers)
{
    // True selects the part before the delimiter and false the part after; with no delimiter, the
    // whole text is the first part and the second part is empty.
    EXPECT_EQ(GetDataFromNameValueDelimitedString("/parts/r.prt|Default", "|", true), "/parts/r.prt");
    EXPECT_EQ(GetDataFromNameValueDelimitedString("/parts/r.prt|Default", "|", false), "Default");
    EXPECT_EQ(GetDataFromNameValueDelimitedString("whole", "|", true), "whole");
    EXPECT_EQ(GetDataFromNameValueDelimitedString("whole", "|", false), "");
    EXPECT_EQ(GetFieldValueFromDelimitedNameValueList("a=1;Name=R1;name=x", ';', "name"), "x");
    EXPECT_EQ(GetFieldValueFromDelimitedNameValueList("a=1;Name=R1", ';', "Name"), "R1");
    EXPECT_EQ(GetFieldValueFromDelimitedNameValueList("a=1", ';', "b"), "");
}

TEST(IdfStrUtilsPaths, RemoveTrailingExtensionTouchesOnlyTheFileNamePart)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/board.emn.emn", "/data/board.emn"},
        {"/data/emn_board.emn", "/data/emn_board"},  // earlier occurrences stay
        {"/data/x.emn/board.emn", "/data/x.emn/board"},
        {"/data.v1/board", "/data.v1/board"},  // a dot in a folder is no extension
        {"board", "board"},
        {"C:\\cad\\b.brd", "C:\\cad\\b"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoveTrailingExtension(c.path), c.expected) << c.path;
    EXPECT_EQ(ExtractFileNamePart("C:\\a/b\\name"), "name");
    // Only a matched outer pair of quotes is removed; a lone quote or an empty pair both give
    // empty text.
    EXPECT_EQ(RemoveQuotes("\"a b\""), "a b");
    EXPECT_EQ(RemoveQuotes("\"a b"), "\"a b");
    EXPECT_EQ(RemoveQuotes("\""), "");
    EXPECT_EQ(RemoveQuotes("\"\""), "");
    EXPECT_EQ(RemoveQuotes(""), "");
    EXPECT_EQ(ExtractFileNamePart("D:name"), "name");
}
