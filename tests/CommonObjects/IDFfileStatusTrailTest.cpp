// The reader's status trail: its lines read as added, runs of numbered lines
// that cost next to nothing, and adds that fail for want of memory.

#include "AllocationTesting.h"
#include "IDFfileLog.h"
#include "StringList.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> EveryLine(const TStatusTrail& trail)
{
    std::vector<std::string> out;
    for (int i = 0; i < trail.Count(); ++i) out.push_back(trail.Line(i));
    return out;
}

}  // namespace

// Numbered lines read back as the lines added, whether they join a run or not:
// the trail and a list of strings are given the same lines in turn.
TEST(StatusTrail, NumberedLinesReadAsAdded)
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
        {"N> Line:", 7},  // after a plain line of the same text
        {"Z07", 0, false},
        {"Z", 8},
        {"Z", 9},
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
        {"", 0, false},
        {"", 7},
    };
    TStatusTrail trail;
    sys::TStringList plain;
    for (const TEntry& e : entries) {
        if (e.Numbered) {
            trail.AddNumbered(e.Prefix, e.Number);
            plain.Add(e.Prefix + std::to_string(e.Number));
        } else {
            trail.Add(e.Prefix);
            plain.Add(e.Prefix);
        }
        ASSERT_EQ(trail.Count(), plain.Count());
        EXPECT_EQ(trail.Last(), plain.View(plain.Count() - 1));
    }
    EXPECT_EQ(EveryLine(trail), plain.Lines());
    EXPECT_EQ(trail.Lines(), plain.Lines());
    EXPECT_EQ(trail.Text(), plain.Text());
    EXPECT_THROW(trail.Line(trail.Count()), sys::Exception);
    EXPECT_THROW(trail.Line(-1), sys::Exception);

    trail.Clear();
    EXPECT_TRUE(trail.Empty());
    EXPECT_EQ(trail.Last(), "");
    trail.AddNumbered("P", 1);
    trail.AddNumbered("P", 2);
    EXPECT_EQ(trail.Text(), "P1\nP2\n");
}

// A trail of many numbered lines in a few runs holds a few lines of text.
TEST(StatusTrail, NumberedRunsHoldNextToNothing)
{
    const std::size_t before = allocation_testing::HeldBytes();
    TStatusTrail trail;
    trail.Add("LoadSections");
    for (int i = 7; i < 50007; ++i) trail.AddNumbered("OTHER_OUTLINE> Line:", i);
    trail.Add("PLACEMENT>Line:50008");
    for (int i = 50010; i < 100010; i += 2) trail.AddNumbered("PLACEMENT> Line:", i);
    EXPECT_LE(allocation_testing::HeldBytes() - before, 1024u);
    ASSERT_EQ(trail.Count(), 75002);
    EXPECT_EQ(trail.Last(), "PLACEMENT> Line:100008");
    EXPECT_EQ(trail.Line(30000), "OTHER_OUTLINE> Line:30006");
    EXPECT_EQ(trail.Line(50001), "PLACEMENT>Line:50008");
    EXPECT_EQ(trail.Line(50002), "PLACEMENT> Line:50010");
}

// An add that runs out of memory leaves the trail as it was, and the lines
// added after it read as though it had never been tried.
TEST(StatusTrail, AddsThatRunOutOfMemoryLeaveTheTrailAsItWas)
{
    // A plain line, a new run and a line that continues it.
    const std::vector<std::string> tried = {std::string(200, 'L'), "PLACEMENT> Line:50", "PLACEMENT> Line:52"};
    allocation_testing::EveryAllocationFailing([&](int k) {
        TStatusTrail trail;
        std::vector<std::string> expected = {"LoadSections"};
        trail.Add("LoadSections");
        for (int i = 7; i < 40; ++i) {
            trail.AddNumbered("BOARD_OUTLINE> Line:", i);
            expected.push_back("BOARD_OUTLINE> Line:" + std::to_string(i));
        }
        std::size_t added = 0;
        allocation_testing::FailingAllocation(k, [&] {
            trail.Add(tried[0]);
            ++added;
            trail.AddNumbered("PLACEMENT> Line:", 50);
            ++added;
            trail.AddNumbered("PLACEMENT> Line:", 52);
            ++added;
        });
        expected.insert(expected.end(), tried.begin(), tried.begin() + static_cast<long>(added));
        EXPECT_EQ(trail.Lines(), expected) << k;
        trail.AddNumbered("PLACEMENT> Line:", 54);
        expected.push_back("PLACEMENT> Line:54");
        EXPECT_EQ(EveryLine(trail), expected) << k;
        EXPECT_EQ(trail.Last(), expected.back()) << k;
    });
}
