// The logs of the IDF file object: lines read back as added, whether they are
// held as runs or not, and file texts of any length quoted under the one cap
// in every log a load writes.

#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "IdfStrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using idf_testing::LinesOf;
using idf_testing::Load;

namespace {

// The longest line a log may hold for a file text of any length: the
// system's own text around it and the quote of at most kQuotedCharacters
// characters (4 bytes at most each) and " ...".
constexpr std::size_t kLongestLogLine = 4 * IdfStrUtils::kQuotedCharacters + 300;

std::string Quoted(std::string_view text)
{
    std::string out;
    IdfStrUtils::AppendQuoted(out, text);
    return out;
}

}  // namespace

// A log and a list of strings are given the same lines in turn: numbered
// places that join a run, break it (another number, step, text after the
// number, a plain line between) and other logs appended read back alike.
TEST(IdfLog, LinesReadAsAdded)
{
    TIdfLog log;
    std::vector<std::string> expected;
    auto numbered = [&](std::string_view prefix, int line, std::string_view after) {
        log.Add(TLogPlace(prefix, line), after);
        expected.push_back(std::string(prefix) + std::to_string(line) + std::string(after));
    };
    log.Add("LoadSections");
    expected.push_back("LoadSections");
    for (int line = 9; line < 14; ++line) numbered("DRILLED_HOLES> Line:", line, " incorrect number of fields");
    numbered("DRILLED_HOLES> Line:", 14, " invalid arc definition");  // another text after the number
    numbered("DRILLED_HOLES> Line:", 15, " invalid arc definition");
    numbered("DRILLED_HOLES> Line:", 17, " invalid arc definition");  // another step
    numbered("NOTES> Line:", 18, " invalid arc definition");          // another place
    log.Add("Line 1: ", "P1,N1,U1", "");
    expected.push_back("Line 1: P1,N1,U1");
    numbered("NOTES> Line:", 19, " invalid arc definition");  // after a plain line
    numbered("NOTES> Line:", 20, " invalid arc definition");
    numbered("NOTES> Line:", -3, "");
    // Places whose number the line does not write, in groups of the lines
    // that one data line adds in turn: groups repeated at stepping lines, a
    // group that differs in a member's text, in its step or in its own lines'
    // places, a group cut short, and a numbered line after them.
    auto unwritten = [&](int line, std::string_view text, std::string_view after) {
        log.Add(TLogPlace::Unwritten(line, text), after);
        expected.push_back(std::string(text) + std::string(after));
    };
    auto badPair = [&](int line, std::string_view first) {
        unwritten(line, "", "Part Ommitted from Placement Section - incorrect number of fields in first line:");
        unwritten(line, "Line 1: ", first);
        unwritten(line, "Line 2: ", "1");
    };
    for (int line = 30; line < 40; line += 2) badPair(line, "1");
    badPair(40, "2");
    badPair(42, "2");
    badPair(45, "2");
    unwritten(47, "", "Part Ommitted from Placement Section - incorrect number of fields in first line:");
    unwritten(48, "Line 1: ", "2");
    unwritten(47, "Line 2: ", "1");
    for (int line = 49; line < 53; ++line) {
        unwritten(line, "A: ", "a");
        unwritten(line, "B: ", "b");
    }
    unwritten(53, "A: ", "a");
    numbered("PLACEMENT> Line:", 54, " end");
    numbered("PLACEMENT> Line:", 55, " end");
    ASSERT_EQ(log.Lines(), expected);

    TIdfLog other;
    other.Add("Summary");
    other.Add(TLogPlace("X> Line:", 1), " no");
    other.Add(TLogPlace("X> Line:", 2), " no");
    log.AddStrings(other);
    log.AddStrings(log);
    for (const std::string& line : std::vector<std::string>{"Summary", "X> Line:1 no", "X> Line:2 no"})
        expected.push_back(line);
    const std::vector<std::string> once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    // The run appended last goes on from its own last line.
    numbered("X> Line:", 3, " no");
    ASSERT_EQ(log.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < log.Count(); ++i) EXPECT_EQ(log[i], expected[static_cast<std::size_t>(i)]) << i;
    std::string text;
    for (const std::string& line : expected) text += line + "\n";
    EXPECT_EQ(log.Text(), text);
    EXPECT_EQ(LinesOf(log.List()), expected);
    EXPECT_EQ(log.IndexOf("drilled_holes> line:11 INCORRECT number of fields"), 3);
    EXPECT_THROW(log.Line(log.Count()), sys::Exception);
    log.Clear();
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.Count(), 0);
}

// A file text is quoted once, wherever the log line puts it, as the one
// quoting rule gives it: whole up to the cap, else cut with " ...".
TEST(IdfLog, FileTextQuotedUnderTheCap)
{
    const std::string shortText(IdfStrUtils::kQuotedCharacters, 'a');
    const std::string longText(IdfStrUtils::kQuotedCharacters + 1, 'b');
    std::string wide;  // characters of two bytes: the cap counts characters
    for (std::size_t k = 0; k < IdfStrUtils::kQuotedCharacters + 100; ++k) wide += "é";
    TIdfLog log;
    log.Add("Name ", shortText, " end");
    log.Add("Name ", longText, " end");
    log.Add("Exception : ", longText, " | ", shortText);
    log.AddTabbedFileText("Board Source:  ", longText);
    log.Add("", wide, "");
    EXPECT_EQ(log[0], "Name " + shortText + " end");
    EXPECT_EQ(log[1], "Name " + std::string(IdfStrUtils::kQuotedCharacters, 'b') + " ... end");
    EXPECT_EQ(log[2], "Exception : " + Quoted(longText) + " | " + shortText);
    EXPECT_EQ(log[3], IdfStrUtils::TabString("Board Source:  ", 3) + Quoted(longText));
    EXPECT_EQ(log[4], wide.substr(0, 2 * IdfStrUtils::kQuotedCharacters) + " ...");
}

// Every text field of a header, of a section's head line, of a library
// entry's head line and of a data line, 1 MB long: every log the load (and
// the summary the dialog rebuilds) writes keeps each line short, and the
// load reads on.
TEST(IdfLog, LongFileTextsStayShortInEveryLog)
{
    const std::string big(1'000'000, 'x');
    struct TCase {
        const char* what;
        std::string board, library;
    };
    // The pair with one field replaced by the long text.
    auto pair = [&](std::string_view field) {
        auto v = [&](std::string_view name, std::string_view normal) {
            return std::string(field == name ? std::string_view(big) : normal);
        };
        TCase c{field.data(), {}, {}};
        c.board = ".HEADER\nBOARD_FILE " + v("board version", "3.0") + " \"" + v("source", "Gen 1.0") + "\" " +
                  v("date", "2026/01/01.12:00:00") + " " + v("release", "1") + "\n\"" + v("board name", "demo") +
                  "\" " + v("units", "MM") +
                  "\n.END_HEADER\n"
                  ".BOARD_OUTLINE ECAD\n" +
                  v("thickness", "1.6") +
                  "\n0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 0 0\n.END_BOARD_OUTLINE\n"
                  ".OTHER_OUTLINE ECAD\n\"" +
                  v("other name", "o1") + "\" " + v("other thickness", "0.5") + " " + v("other side", "TOP") +
                  "\n0 10 10 0\n0 20 10 0\n0 20 20 0\n0 10 10 0\n.END_OTHER_OUTLINE\n"
                  ".PLACE_REGION ECAD\n" +
                  v("region side", "TOP") + " \"" + v("region group", "g1") +
                  "\"\n0 10 10 0\n0 20 10 0\n0 20 20 0\n0 10 10 0\n.END_PLACE_REGION\n"
                  ".PLACE_KEEPOUT " +
                  v("keepout owner", "ECAD") + "\nTOP " + v("keepout height", "2.0") +
                  "\n0 10 10 0\n0 20 10 0\n0 20 20 0\n0 10 10 0\n.END_PLACE_KEEPOUT\n"
                  ".DRILLED_HOLES\n3.0 50 40 NPTH " +
                  v("hole designator", "BOARD") + " " + v("hole type", "MTG") +
                  " ECAD\n.END_DRILLED_HOLES\n"
                  ".NOTES\n10 10 2 20 \"" +
                  v("note", "a note") +
                  "\"\n.END_NOTES\n"
                  ".PLACEMENT\n" +
                  v("package", "PKG1") + " \"" + v("part number", "PN1") + "\" " + v("designator", "U1") +
                  (field == "extra field" ? " " + big : std::string()) + "\n30 30 0 0 TOP PLACED\n.END_PLACEMENT\n";
        c.library =
            ".HEADER\nLIBRARY_FILE 3.0 \"" + v("library source", "Gen 1.0") + "\" " +
            v("library date", "2026/01/01.12:00:00") + " " + v("library release", "1") +
            "\n.END_HEADER\n"
            ".ELECTRICAL\n" +
            v("library name", "PKG1") + " \"" + v("library part number", "PN1") + "\" " + v("library units", "MM") +
            " " + v("library height", "2.0") + (field == "library extra field" ? " " + big : std::string()) +
            "\n0 -5 -3 0\n0 5 -3 0\n0 5 3 0\n0 -5 -3 0\nPROP VALUE \"" + v("prop value", "10k") +
            "\"\n.END_ELECTRICAL\n"
            ".ALTIUMBODYELEMENT\n" +
            v("body name", "PKG1") + " \"PN1\" MM 2.0 " + v("body offset", "0.0") + " " + v("body colour", "255") +
            " " + v("body shape", "shape") + "\n0 -5 -3 0\n0 5 -3 0\n0 5 3 0\n0 -5 -3 0\n.END_ALTIUMBODYELEMENT\n";
        return c;
    };
    const char* const fields[] = {"board version",
                                  "source",
                                  "date",
                                  "release",
                                  "board name",
                                  "units",
                                  "thickness",
                                  "other name",
                                  "other thickness",
                                  "other side",
                                  "region side",
                                  "region group",
                                  "keepout owner",
                                  "keepout height",
                                  "hole designator",
                                  "hole type",
                                  "note",
                                  "package",
                                  "part number",
                                  "designator",
                                  "extra field",
                                  "library source",
                                  "library date",
                                  "library release",
                                  "library name",
                                  "library part number",
                                  "library units",
                                  "library height",
                                  "library extra field",
                                  "prop value",
                                  "body name",
                                  "body offset",
                                  "body colour",
                                  "body shape"};
    for (const char* field : fields) {
        const TCase c = pair(field);
        auto f = Load(c.board, c.library);
        f->CreateIdfSummary();
        f->ReportException("Exception on Save for : " + big, "Cannot save '" + big + "'");
        for (const auto& [name, log] : {std::pair{"summary", &f->SummaryLog}, std::pair{"verify", &f->VerifyLog},
                                        std::pair{"error", &f->ErrorLog}, std::pair{"warning", &f->WarningLog}})
            EXPECT_LE(log->LongestLine(), kLongestLogLine) << c.what << ": " << name << " log";
        for (const auto& section : f->SectionList)
            EXPECT_LE(section->Log.LongestLine(), kLongestLogLine) << c.what << ": " << section->TypeName();
        EXPECT_LE(f->CurrentStatus().size(), kLongestLogLine) << c.what;
        // The board and the library are read on past the long field.
        EXPECT_TRUE(f->FirstSection(stPLACEMENT)) << c.what;
    }
}
