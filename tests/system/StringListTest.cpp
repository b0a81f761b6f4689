#include "StringList.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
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
    EXPECT_EQ(l.CommaText(), "plain,\"with blank\",\"a,b\",\"say \"\"hi\"\"\",");
    TStringList r;
    r.SetCommaText(l.CommaText() + "\"\"");
    ASSERT_EQ(r.Count(), 5);
    EXPECT_EQ(r[1], "with blank");
    EXPECT_EQ(r[3], "say \"hi\"");
    EXPECT_EQ(r[4], "");

    TStringList one;
    one.Add("");
    EXPECT_EQ(one.CommaText(), "\"\"");

    TStringList parsed;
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
    l.Add("Alpha");
    EXPECT_EQ(l.Add("ALPHA"), 0);  // ignored duplicate
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.IndexOf("BETA"), 1);
    EXPECT_EQ(l.IndexOf("gamma"), -1);

    TStringList v;
    v.SetValues("Key", "1");
    v.SetValues("key", "2");
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.Values("KEY"), "2");
    EXPECT_EQ(v.Names(0), "key");  // the line takes the name as last written
    v.SetValues("KEY", "");
    EXPECT_EQ(v.Count(), 0);
    EXPECT_THROW(v[0], Exception);
}

TEST(StringList, TextSplitsEveryLineEnd)
{
    TStringList l;
    l.SetText("a\r\nb\rc\nd");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3], "d");
    EXPECT_EQ(l.Text(), "a\nb\nc\nd\n");
}

TEST(TextFile, DecodingRules)
{
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "abc"),
              "abc");
    EXPECT_EQ(DecodeText(std::string("\xFF\xFE"
                                     "a\0\xE9\0",
                                     6)),
              "a\xC3\xA9");
    EXPECT_EQ(DecodeText("caf\xC3\xA9"), "caf\xC3\xA9");  // valid UTF-8 kept
    EXPECT_EQ(DecodeText("caf\xE9"), "caf\xC3\xA9");      // Windows-1252
    EXPECT_EQ(DecodeText("\x80"), "\xE2\x82\xAC");        // euro sign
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
    EXPECT_THROW(r.LoadFromFile(path), EFileError);
}

namespace {

// A list that keeps its lines packed, as the reader's lists do.
class TPackedList : public TStringList {
public:
    TPackedList() { PreferPacked(); }
    // The lines held as text and their characters (numbered runs hold none).
    int HeldLines() const { return static_cast<int>(ends_.Size()); }
    std::size_t HeldBytes() const { return text_.size(); }
};

std::vector<std::string> ViewsOf(const TStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.View(i));
    return out;
}

}  // namespace

// The same steps on a list of strings and on a packed list give the same lines
// and answers, whichever of the two a step starts from.
TEST(StringList, PackedListsBehaveAsListsOfStrings)
{
    using TStep = std::function<std::string(TStringList&)>;
    const TStep ownLine = [](TStringList& l) { return std::to_string(l.AddJoined({l.View(0), "+", l.View(0)})); };
    const std::pair<const char*, TStep> steps[] = {
        {"add", [](TStringList& l) { return std::to_string(l.Add("alpha")) + std::to_string(l.Add(std::string())); }},
        {"joined",
         [](TStringList& l) {
             return std::to_string(l.AddJoined({"be", "", "ta=2"}));
         }},
        {"own line", ownLine},
        {"lookups",
         [](TStringList& l) {
             return std::to_string(l.IndexOf("BETA=2")) + l.Values("beta") + l.Names(2) + std::to_string(l.Count());
         }},
        {"text", [](TStringList& l) { return l.Text() + l.CommaText(); }},
        {"self",
         [](TStringList& l) {
             l.AddStrings(l);
             return std::to_string(l.Count());
         }},
        {"edit",
         [](TStringList& l) {
             l.Insert(1, "gamma");
             l.Delete(0);
             l.Exchange(0, 1);
             l.SetValues("beta", "3");
             return l.Text();
         }},
        {"strings",
         [](TStringList& l) {
             std::string all;
             for (const std::string& s : l) all += s + "|";
             return all + l[0];
         }},
        {"clear",
         [](TStringList& l) {
             l.Clear();
             return std::to_string(l.Add("again")) + l.Text();
         }},
        {"large", [](TStringList& l) { return std::to_string(l.Add(std::string(100000, 'x'))); }},
        {"own line again", ownLine},
        {"sorted",
         [](TStringList& l) {
             l.SetSorted(true);
             return std::to_string(l.Add("delta")) + l.Text();
         }},
    };
    TStringList plain;
    TPackedList packed;
    for (const auto& [name, step] : steps) {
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
    copy.Assign(many);
    copy.AddStrings(many);
    TPackedList back;
    back.AddStrings(copy);
    back.AddStrings(many);
    ASSERT_EQ(back.Count(), 3000);
    EXPECT_TRUE(many.Packed() && back.Packed());
    for (int i : {0, 999, 1000, 1999, 2999}) EXPECT_EQ(back.View(i), "line " + std::to_string(i % 1000)) << i;
    EXPECT_THROW(back.View(3000), Exception);
}

// Numbered lines read back as the lines added, whether they join a run or not:
// a packed list and a list of strings are given the same lines in turn.
TEST(StringList, NumberedLinesReadAsAdded)
{
    struct TEntry {
        const char* Prefix;
        int Number;
        bool Numbered = true;
    };
    const TEntry entries[] = {
        {"LoadSections", 0, false},
        {"OUTLINE> Line:", 7},
        {"OUTLINE> Line:", 8},
        {"OUTLINE> Line:", 9},
        {"OUTLINE> Line:", 10},
        {"OUTLINE>Line:", 11},  // another prefix
        {"PLACE> Line:", 12},
        {"PLACE> Line:", 14},
        {"PLACE> Line:", 16},  // step 2
        {"PLACE> Line:", 21},
        {"PLACE> Line:", 23},
        {"PLACE> Line:", 25},  // 21 does not follow 16
        {"A", 16},
        {"A", 26},
        {"A2", 16},
        {"A2", 26},
        {"A", 36},  // "A216" is no line of the run of "A"
        {"N> Line:5", 0, false},
        {"N> Line:", 6},
        {"N> Line:", 7},  // a plain line starts a run
        {"Z07", 0, false},
        {"Z", 8},
        {"Z", 9},  // "07" is not how 7 is written
        {"M", -3},
        {"M", -1},
        {"M", 1},
        {"R", 4},
        {"R", 4},
        {"R", 4},  // signs, step 0
        {"Q", 1},
        {"Q", 2},
        {"W", 3},  // another prefix of the same size
        {"X", INT_MAX - 1},
        {"X", INT_MAX},
        {"X", INT_MIN},
        {"X", INT_MIN + 1},
        {"", 5},
        {"", 6},
    };
    TPackedList packed;
    TStringList plain;
    for (const TEntry& e : entries) {
        if (e.Numbered) {
            EXPECT_EQ(packed.AddNumbered(e.Prefix, e.Number), plain.AddNumbered(e.Prefix, e.Number));
        } else {
            packed.Add(e.Prefix);
            plain.Add(e.Prefix);
        }
        // The last line is at hand as text and leaves the runs as they are.
        ASSERT_EQ(packed.Count(), plain.Count());
        EXPECT_EQ(packed.View(packed.Count() - 1), plain.View(plain.Count() - 1));
    }
    // A large line is copied in: the runs stay.
    packed.Add(std::string(100000, 'x'));
    plain.Add(std::string(100000, 'x'));
    EXPECT_TRUE(packed.Packed());
    EXPECT_LE(packed.HeldLines(), plain.Count() - 18) << "runs were not formed";
    EXPECT_EQ(packed.Text(), plain.Text());

    // Copies, appends and every view give the same lines; a view inside a run
    // writes the runs out, after which lines continue runs again.
    TPackedList copy, both;
    copy.Assign(packed);
    both.AddNumbered("OUTLINE> Line:", 6);
    both.AddStrings(packed);
    both.AddStrings(copy);
    TStringList plainBoth;
    plainBoth.AddNumbered("OUTLINE> Line:", 6);
    plainBoth.AddStrings(plain);
    plainBoth.AddStrings(plain);
    EXPECT_EQ(ViewsOf(copy), ViewsOf(plain));
    EXPECT_EQ(copy.HeldLines(), copy.Count());
    EXPECT_EQ(both.Text(), plainBoth.Text());
    EXPECT_EQ(ViewsOf(both), ViewsOf(plainBoth));
    for (TStringList* l : {static_cast<TStringList*>(&copy), &plain}) {
        for (int i = 7; i < 10; ++i) l->AddNumbered("", i);
    }
    EXPECT_EQ(copy.HeldLines(), copy.Count() - 2);
    EXPECT_EQ(ViewsOf(copy), ViewsOf(plain));
    const std::vector<std::string> appended = ViewsOf(plainBoth);
    EXPECT_EQ(packed.Lines(), std::vector<std::string>(appended.begin() + 1, appended.begin() + 1 + packed.Count()));

    packed.Clear();
    EXPECT_TRUE(packed.Empty() && packed.Packed());
    packed.AddNumbered("P", 1);
    packed.AddNumbered("P", 2);
    EXPECT_EQ(packed.Text(), "P1\nP2\n");
}

// A trail of many numbered lines in a few runs holds a few lines of text.
TEST(StringList, NumberedRunsHoldNextToNothing)
{
    TPackedList trail;
    TStringList plain;
    for (TStringList* l : {static_cast<TStringList*>(&trail), &plain}) {
        l->Add("LoadSections");
        for (int i = 7; i < 50007; ++i) l->AddNumbered("OTHER_OUTLINE> Line:", i);
        l->Add("PLACEMENT>Line:50008");
        for (int i = 50010; i < 100010; i += 2) l->AddNumbered("PLACEMENT> Line:", i);
    }
    ASSERT_EQ(trail.Count(), 75002);
    EXPECT_LE(trail.HeldLines(), 8);
    EXPECT_LE(trail.HeldBytes(), 200u);
    EXPECT_EQ(trail.View(trail.Count() - 1), "PLACEMENT> Line:100008");
    EXPECT_EQ(trail.Text(), plain.Text());
    EXPECT_EQ(trail.View(30000), "OTHER_OUTLINE> Line:30006");
    EXPECT_EQ(trail.HeldLines(), trail.Count());
    EXPECT_EQ(ViewsOf(trail), ViewsOf(plain));
}

// Line ends keep their value past 4 GiB.
TEST(StringList, LineEndsPastFourGibibytes)
{
    const std::size_t four = std::size_t{1} << 32;
    const std::size_t values[] = {0, 7, four - 1, four, 5 * four + 3};
    TLineEnds ends;
    for (const std::size_t v : values) ends.Push(v);
    ASSERT_EQ(ends.Size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(ends[i], values[i]) << i;
    ends.Pop();
    EXPECT_EQ(ends.Back(), four);
    ends.Pop();
    ends.Push(four - 1);  // an empty line, below 4 GiB again
    EXPECT_EQ(ends.Back(), four - 1);
    ends.Push(four + 1);
    EXPECT_EQ(ends[2], four - 1);
    EXPECT_EQ(ends.Back(), four + 1);
    // Another's ends moved on, within the same 4 GiB and past it.
    TLineEnds appended, small;
    appended.Push(10);
    small.Push(5);
    small.Push(four - 20);
    appended.Append(small, 10);
    appended.Append(small, four);
    const std::size_t both[] = {10, 15, four - 10, four + 5, 2 * four - 20};
    ASSERT_EQ(appended.Size(), std::size(both));
    for (std::size_t i = 0; i < std::size(both); ++i) EXPECT_EQ(appended[i], both[i]) << i;

    ends.Clear();
    ends.Push(3);
    EXPECT_EQ(ends.Size(), 1u);
    EXPECT_EQ(ends.Back(), 3u);
}
