#include "StringList.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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
