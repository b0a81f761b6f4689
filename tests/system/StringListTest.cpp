/*
 * Tests the string list, its packed form, the line-end store and the text-file reader. It covers
 * round trips through comma text and plain text, sorted lookups that ignore case, name=value
 * editing, and the decoding of byte-order marks, UTF-16 and Windows-1252 bytes. A file is also
 * read in pieces of every size. A packed list and a list of strings are driven through the same
 * steps and must agree on every answer and line. Views from const calls must stay valid, an add
 * that fails to allocate must leave the list unchanged, and line ends must keep their value past 4
 * GiB.
 */
#include "StringList.h"
#include "AllocationTesting.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sys;

TEST(StringList, CommaTextRoundTrip)
{
    TStringList l;
    l.Add("plain");
    l.Add("with blank");
    l.Add("a,b");
    l.Add("say \"hi\"");
    l.Add("");
    // Fields with a blank, comma or quote are quoted, with inner quotes doubled; the empty last
    // line leaves nothing after the final comma.
    EXPECT_EQ(l.CommaText(), "plain,\"with blank\",\"a,b\",\"say \"\"hi\"\"\",");
    TStringList r;
    // Adding "" after the trailing comma makes the fifth field an explicit empty quoted one, so
    // the parse gives the five lines back.
    r.SetCommaText(l.CommaText() + "\"\"");
    ASSERT_EQ(r.Count(), 5);
    EXPECT_EQ(r[1], "with blank");
    EXPECT_EQ(r[3], "say \"hi\"");
    EXPECT_EQ(r[4], "");

    TStringList one;
    one.Add("");
    // With one empty line there is no comma to mark the field, so the empty field is written
    // quoted.
    EXPECT_EQ(one.CommaText(), "\"\"");

    TStringList parsed;
    // Leading blanks make no field, so the fields are a, b, c and the empty one after the last
    // comma.
    parsed.SetCommaText("  a  b,c,");
    ASSERT_EQ(parsed.Count(), 4);  // blanks separate too; a trailing comma adds an empty field
    EXPECT_EQ(parsed[0], "a");
    EXPECT_EQ(parsed[1], "b");
    EXPECT_EQ(parsed[3], "");
}

TEST(StringList, SortedCaseInsensitiveLookupAndValues)
{
    TStringList l;
    l.SetSorted(true);
    l.Add("beta");
    // Sorted, "Alpha" comes before "beta", so "Alpha" is at 0 and "beta" at 1.
    l.Add("Alpha");
    EXPECT_EQ(l.Add("ALPHA"), 0);  // ignored duplicate
    EXPECT_EQ(l.Count(), 2);
    // Lookup in the sorted list ignores case; a line that is not there gives -1.
    EXPECT_EQ(l.IndexOf("BETA"), 1);
    EXPECT_EQ(l.IndexOf("gamma"), -1);

    TStringList v;
    v.SetValues("Key", "1");
    // Names match without case, so this rewrites the one "Key=1" line instead of adding a second.
    v.SetValues("key", "2");
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.Values("KEY"), "2");
    EXPECT_EQ(v.Names(0), "key");  // the line takes the name as last written
    // An empty value removes the line, so the list is empty and index 0 raises.
    v.SetValues("KEY", "");
    EXPECT_EQ(v.Count(), 0);
    EXPECT_THROW(v[0], Exception);
}

TEST(StringList, TextSplitsEveryLineEnd)
{
    TStringList l;
    // Each of \r\n, \r and \n ends a line, and a last line with no end still counts: four lines.
    l.SetText("a\r\nb\rc\nd");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3], "d");
    // Text ends every line with \n, the last one included.
    EXPECT_EQ(l.Text(), "a\nb\nc\nd\n");
}

TEST(TextFile, DecodingRules)
{
    // The UTF-8 byte-order mark is dropped.
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "abc"),
              "abc");
    // FF FE marks UTF-16 little-endian, and the units 'a' and U+00E9 come out in UTF-8; the
    // explicit length 6 keeps the zero bytes a C string would stop at.
    EXPECT_EQ(DecodeText(std::string("\xFF\xFE"
                                     "a\0\xE9\0",
                                     6)),
              "a\xC3\xA9");
    EXPECT_EQ(DecodeText("caf\xC3\xA9"), "caf\xC3\xA9");  // valid UTF-8 kept
    // Bytes that are not valid UTF-8 are read as Windows-1252, so E9 becomes C3 A9.
    EXPECT_EQ(DecodeText("caf\xE9"), "caf\xC3\xA9");      // Windows-1252
    EXPECT_EQ(DecodeText("\x80"), "\xE2\x82\xAC");        // euro sign
}

// A file read in pieces of any size gives the lines of the whole text cut and
// decoded at once: line ends, marks, UTF-16 units and surrogate pairs split
// between pieces are joined.
TEST(TextFile, LinesReadInPiecesAsInOne)
{
    // Builds UTF-16 bytes after the byte-order mark for the chosen order, each code unit split
    // into its high and low byte; a character above U+FFFF arrives as two surrogate units.
    const auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t u : text) {
            const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    using TLines = std::vector<std::string>;
    // "\r\r\n\n" gives three empty lines because \r\n is one end, and a final \r adds no empty
    // line; the last case ends in a lone high surrogate, which comes out as U+FFFD.
    const std::pair<std::string, TLines> cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\r\r\n\n", {"", "", ""}},
        {"x\r", {"x"}},
        {"", {}},
        {"\xEF\xBB\xBF"
         "ab\ncaf\xC3\xA9",
         {"ab", "caf\xC3\xA9"}},
        {utf16(u"a\r\nb\u00E9\U0001F600\r", false), {"a", "b\xC3\xA9\xF0\x9F\x98\x80"}},
        {utf16(u"\U0001F600\nx\xD83D", true), {"\xF0\x9F\x98\x80", "x\xEF\xBF\xBD"}},
    };
    const std::string path = std::string(PLATEWRIGHT_BUILD_DIR) + "/text-file-lines.txt";
    for (const auto& [bytes, lines] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Decoding and splitting the whole text at once is the reference the reads in pieces must
        // match.
        EXPECT_EQ(SplitLines(DecodeText(bytes)), lines);
        WriteFileAtomic(path, bytes);
        // Piece sizes run from 1 byte to one past the file size, so every split point is hit and
        // the largest size reads the file in one piece.
        for (std::size_t piece = 1; piece <= bytes.size() + 1; ++piece) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            // The reader is given the open descriptor and a piece size; the test closes the
            // descriptor itself after reading.
            TTextFileLines file(fd, piece);
            TLines read;
            for (std::string_view line; file.Next(line);) read.emplace_back(line);
            ::close(fd);
            EXPECT_EQ(read, lines) << "in pieces of " << piece;
        }
    }
    std::remove(path.c_str());
}

TEST(TextFile, SaveAndLoadThroughFile)
{
    const std::string path = std::string(PLATEWRIGHT_BUILD_DIR) + "/stringlist-test.txt";
    TStringList l{"one", "tw\xC3\xB6"};
    l.SaveToFile(path);
    TStringList r;
    r.LoadFromFile(path);
    EXPECT_EQ(r.Lines(), l.Lines());
    std::remove(path.c_str());
    // Once the file is removed, loading it raises EFileError.
    EXPECT_THROW(r.LoadFromFile(path), EFileError);
}

namespace {

// A list that keeps its lines packed, as the reader's lists do.
class TPackedList : public TStringList {
public:
    // Asks the base list to keep its lines packed; Packed() reports whether it still does.
    TPackedList() { PreferPacked(); }
};

std::vector<std::string> ViewsOf(const TStringList& list)
{
    std::vector<std::string> out;
    // Compares lines through View so the comparison itself hands out no strings from the list.
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.View(i));
    return out;
}

}  // namespace

// The same steps on a list of strings and on a packed list give the same lines
// and answers, whichever of the two a step starts from.
TEST(StringList, PackedListsBehaveAsListsOfStrings)
{
    using TStep = std::function<std::string(TStringList&)>;
    // The pieces are views into the list that the add writes to; the step returns the new line's
    // index.
    const TStep ownLine = [](TStringList& l) { return std::to_string(l.AddJoined({l.View(0), "+", l.View(0)})); };
    // Steps run in order on both lists, each starting from the state the last one left, and a
    // step's string gathers its answers.
    const std::pair<const char*, TStep> steps[] = {
        {"add", [](TStringList& l) { return std::to_string(l.Add("alpha")) + std::to_string(l.Add(std::string())); }},
        {"joined",
         [](TStringList& l) {
             // Empty pieces add nothing, giving "beta=2".
             return std::to_string(l.AddJoined({"be", "", "ta=2"}));
         }},
        {"own line", ownLine},
        {"lookups",
         [](TStringList& l) {
             // Lines are now "alpha", "", "beta=2", "alpha+alpha", so this gives 2, "2", "beta"
             // and 4.
             return std::to_string(l.IndexOf("BETA=2")) + l.Values("beta") + l.Names(2) + std::to_string(l.Count());
         }},
        {"text", [](TStringList& l) { return l.Text() + l.CommaText(); }},
        {"self",
         [](TStringList& l) {
             // The list is appended to itself, reading lines from the list it is adding to.
             l.AddStrings(l);
             return std::to_string(l.Count());
         }},
        {"edit",
         [](TStringList& l) {
             l.Insert(1, "gamma");
             l.Delete(0);
             l.Exchange(0, 1);
             // Rewrites the value of the existing "beta=2" line rather than adding one.
             l.SetValues("beta", "3");
             return l.Text();
         }},
        {"strings",
         [](TStringList& l) {
             std::string all;
             // Iteration and operator[] on a non-const list hand out lines as strings, which the
             // packed list must give too.
             for (const std::string& s : l) all += s + "|";
             return all + l[0];
         }},
        {"clear",
         [](TStringList& l) {
             l.Clear();
             return std::to_string(l.Add("again")) + l.Text();
         }},
        {"read, then own line",
         [&](TStringList& l) {
             // A line is first handed out through the const operator, then a line joined from
             // views of it is added.
             const std::string first = static_cast<const TStringList&>(l)[0];
             return first + ownLine(l);
         }},
        {"large", [](TStringList& l) { return std::to_string(l.Add(std::string(100000, 'x'))); }},
        {"own line again", ownLine},
        {"sorted",
         [](TStringList& l) {
             // Turning sorting on applies to the lines already there, and Add returns the place
             // where "delta" sorts.
             l.SetSorted(true);
             return std::to_string(l.Add("delta")) + l.Text();
         }},
    };
    TStringList plain;
    TPackedList packed;
    for (const auto& [name, step] : steps) {
        // The answers, the lines seen through views and the lines as strings must match in both
        // forms after every step.
        EXPECT_EQ(step(packed), step(plain)) << name;
        EXPECT_EQ(ViewsOf(packed), ViewsOf(plain)) << name;
        if (std::string_view(name) == "clear") {
            EXPECT_TRUE(packed.Packed()) << "a cleared list packs its lines again";
        }
        EXPECT_EQ(packed.Lines(), plain.Lines()) << name;
    }

    // Lines cross between the two forms by Assign and AddStrings.
    TPackedList many;
    for (int i = 0; i < 1000; ++i) many.AddJoined({"line ", std::to_string(i)});
    TStringList copy;
    // Assign gives copy the 1000 lines, AddStrings a second 1000; back then gets copy's 2000 and
    // many's 1000, 3000 in all.
    copy.Assign(many);
    copy.AddStrings(many);
    TPackedList back;
    back.AddStrings(copy);
    back.AddStrings(many);
    ASSERT_EQ(back.Count(), 3000);
    EXPECT_TRUE(many.Packed() && back.Packed());
    for (int i : {0, 999, 1000, 1999, 2999}) EXPECT_EQ(back.View(i), "line " + std::to_string(i % 1000)) << i;
    // 3000 is one past the last line and raises.
    EXPECT_THROW(back.View(3000), Exception);
}

// A view of a line lives until the list changes: no const call writes the
// list's text anew, also a lookup given a view of the list's own line, and
// a line handed out as a string (by index, all lines, iteration) leaves the
// views of the others and the lines handed out before it alone.
TEST(StringList, ConstCallsLeaveViewsAlone)
{
    TPackedList packed;
    TStringList plain;
    for (TStringList* l : {static_cast<TStringList*>(&packed), &plain}) {
        // Lines in order, so that Find's binary search applies.
        l->AddWritten(4, [](char* out) { std::memcpy(out, "a=10", 4); });
        l->Add("OUTLINE> Line:7");
        l->AddJoined({"OUTLINE> Line:", "8"});
        l->Add("OUTLINE> Line:9");
        const TStringList& c = *l;
        // Views taken before the const calls, checked again after them at the end.
        const std::string_view first = c.View(0), last = c.View(c.Count() - 1);
        // Each lookup is given a view of one of the list's own lines.
        EXPECT_EQ(c.IndexOf(c.View(c.Count() - 1)), 3);
        int at = -1;
        EXPECT_TRUE(c.Find(c.View(2), at));
        EXPECT_EQ(at, 2);
        // Names(0) is "a", found at 0; Values matches "A" without case.
        EXPECT_EQ(c.IndexOfName(c.Names(0)), 0);
        EXPECT_EQ(c.Values("A"), "10");
        EXPECT_EQ(c.Text(), "a=10\nOUTLINE> Line:7\nOUTLINE> Line:8\nOUTLINE> Line:9\n");
        EXPECT_EQ(c.CommaText(), "a=10,\"OUTLINE> Line:7\",\"OUTLINE> Line:8\",\"OUTLINE> Line:9\"");
        // A reference kept across the later calls; the end checks it still names the same string.
        const std::string& second = c[1];
        EXPECT_EQ(c.Strings(2), "OUTLINE> Line:8");
        EXPECT_EQ(c.Lines().size(), 4u);
        std::string all;
        for (const std::string& line : c) all += line + "|";
        EXPECT_EQ(all, "a=10|OUTLINE> Line:7|OUTLINE> Line:8|OUTLINE> Line:9|");
        EXPECT_EQ(first.data(), c.View(0).data());
        EXPECT_EQ(std::string(first), "a=10");
        EXPECT_EQ(std::string(last), "OUTLINE> Line:9");
        EXPECT_EQ(second, "OUTLINE> Line:7");
        EXPECT_EQ(&second, &c[1]);
    }
    // No const call turned the packed list into strings.
    EXPECT_TRUE(packed.Packed());
}

// An add that runs out of memory leaves the list as it was, in both forms;
// the next add appends as though it had never been tried.
TEST(StringList, AddsThatRunOutOfMemoryLeaveTheListAsItWas)
{
    using TAdd = std::function<void(TStringList&)>;
    const std::string large(100000, 'x');
    const TStringList other{"one", "two", "three"};
    TPackedList packedOther;
    packedOther.AddStrings(other);
    const std::pair<const char*, TAdd> adds[] = {
        {"add", [](TStringList& l) { l.Add(std::string("a line longer than a short string")); }},
        {"add large", [&](TStringList& l) { l.Add(std::string(large)); }},
        {"joined",
         [](TStringList& l) {
             l.AddJoined({"BOARD_OUTLINE> Line:", "12345678"});
         }},
        {"own line",
         [](TStringList& l) {
             l.AddJoined({l.View(0), "+", l.View(0)});
         }},
        {"written", [](TStringList& l) { l.AddWritten(40, [](char* out) { std::memset(out, 'w', 40); }); }},
        {"strings", [&](TStringList& l) { l.AddStrings(other); }},
        {"packed strings", [&](TStringList& l) { l.AddStrings(packedOther); }},
        {"own strings", [](TStringList& l) { l.AddStrings(l); }},
    };
    // Also after a const call has handed out the lines as strings.
    for (const bool read : {false, true}) {
        for (const bool sorted : {false, true}) {
            for (const auto& [name, add] : adds) {
                // For each k from EveryAllocationFailing, the add runs under FailingAllocation(k,
                // ...), and the lines are compared only when Raised reports it threw.
                allocation_testing::EveryAllocationFailing([&](int k) {
                    TPackedList packed;
                    TStringList plain;
                    for (TStringList* l : {static_cast<TStringList*>(&packed), &plain}) {
                        // The 40 lines are added before sorting is set, so in the sorted runs the
                        // add goes into an already sorted list.
                        for (int i = 0; i < 40; ++i) l->AddJoined({"a first line of the list ", std::to_string(i)});
                        l->SetSorted(sorted);
                        if (read) {
                            EXPECT_EQ(static_cast<const TStringList&>(*l).Lines().size(), 40u);
                        }
                        // Copied to strings so the record survives whatever the failed add did to
                        // the list's storage.
                        const std::vector<std::string> before = ViewsOf(*l);
                        if (allocation_testing::FailingAllocation(k, [&] { add(*l); }).Raised) {
                            EXPECT_EQ(ViewsOf(*l), before) << name << " " << k;
                        }
                        // The next add must work and be found, also at its sorted place.
                        l->Add("the next line");
                        EXPECT_NE(l->IndexOf("the next line"), -1) << name << " " << k;
                    }
                });
            }
        }
    }
}

// Line ends keep their value past 4 GiB.
TEST(StringList, LineEndsPastFourGibibytes)
{
    const std::size_t four = std::size_t{1} << 32;
    // Values on both sides of 2^32 and well past it, in order, as line ends are.
    const std::size_t values[] = {0, 7, four - 1, four, 5 * four + 3};
    TLineEnds ends;
    for (const std::size_t v : values) ends.Push(v);
    ASSERT_EQ(ends.Size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(ends[i], values[i]) << i;
    // Popping 5 * four + 3 leaves four at the back; popping that leaves four - 1.
    ends.Pop();
    EXPECT_EQ(ends.Back(), four);
    ends.Pop();
    ends.Push(four - 1);  // an empty line, below 4 GiB again
    EXPECT_EQ(ends.Back(), four - 1);
    ends.Push(four + 1);
    // The ends are now 0, 7, four - 1, four - 1, four + 1, so index 2 is the first four - 1.
    EXPECT_EQ(ends[2], four - 1);
    EXPECT_EQ(ends.Back(), four + 1);
    // Another's ends moved on, within the same 4 GiB and past it.
    TLineEnds appended, small;
    appended.Push(10);
    small.Push(5);
    small.Push(four - 20);
    // Each of small's ends is moved on by the offset: with 10, 5 and four - 20 give 15 and four -
    // 10; with four, four + 5 and 2 * four - 20.
    appended.Append(small, 10);
    appended.Append(small, four);
    const std::size_t both[] = {10, 15, four - 10, four + 5, 2 * four - 20};
    ASSERT_EQ(appended.Size(), std::size(both));
    for (std::size_t i = 0; i < std::size(both); ++i) EXPECT_EQ(appended[i], both[i]) << i;

    // After Clear the ends start over, holding just the pushed 3.
    ends.Clear();
    ends.Push(3);
    EXPECT_EQ(ends.Size(), 1u);
    EXPECT_EQ(ends.Back(), 3u);
}
