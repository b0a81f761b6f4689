// Natural order of designators: letter prefix, number, rest.

#include "IdfStrUtils.h"
#include "NumText.h"
#include "StringList.h"

#include <gtest/gtest.h>

using namespace IdfStrUtils;

// Each case gives the sign CompareAlphaNumeric must return. The letter prefix decides first, then
// the number's value, then the rest, so "R2" < "R10" and "R02" equals "R2". Letter case counts
// ("r1" > "R1"), and empty text equals "000".
TEST(DesignatorOrder, CompareByRootThenNumberThenRest)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"R2", "R10", -1}, {"R10", "R2", 1}, {"R10", "R10A", -1}, {"R9", "RA1", -1},  {"R02", "R2", 0},
        {"r1", "R1", 1},   {"C1", "R1", -1}, {"ABC", "ABD", -1},  {"", "R1", -1},     {"", "000", 0},
        {"U1B", "U1A", 1}, {"X", "X", 0},    {"R10A", "R10A", 0}, {"R2", "R2.5", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareAlphaNumeric(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// Both lengths count only from the start of the text. "C101A" opens with one letter, so its alpha
// length is 1 and its numeric length is 0. The flag changes no result in these cases.
TEST(DesignatorOrder, AlphaAndNumericLengths)
{
    EXPECT_EQ(GetAlphaLength("C101A", true), 1);
    EXPECT_EQ(GetAlphaLength("C101A", false), 1);
    EXPECT_EQ(GetNumericLength("C101A", true), 0);
    EXPECT_EQ(GetNumericLength("C101A", false), 0);
    EXPECT_EQ(GetNumericLength("123", true), 3);
    EXPECT_EQ(GetNumericLength("123", false), 3);
    EXPECT_EQ(GetAlphaLength("123", true), 0);
    EXPECT_EQ(GetAlphaLength("ABC", false), 3);
    EXPECT_EQ(GetAlphaLength("", true), 0);
}

// Empty or non-numeric text returns the fallback, and leading zeros are read as a plain number.
// Inside the guard a comma is the separator, so "1.5" no longer parses and gives 9.
TEST(DesignatorOrder, SafeStringToRealUsesTheProcessSeparator)
{
    EXPECT_EQ(SafeStringToReal("", 7.5), 7.5);
    EXPECT_EQ(SafeStringToReal("R", -1), -1);
    EXPECT_EQ(SafeStringToReal("0042", 0), 42);
    sys::TDecimalSeparatorGuard comma(',');
    EXPECT_EQ(SafeStringToReal("1,5", 0), 1.5);
    EXPECT_EQ(SafeStringToReal("1.5", 9), 9);
}

// The list is in sorted mode before SortList runs, and it must end with that mode off and in
// natural order rather than text order.
TEST(DesignatorOrder, SortListOrdersNaturallyAndLeavesSortedModeOff)
{
    sys::TStringList list;
    list.SetSorted(true);
    for (const char* s : {"R10", "R2", "C1", "R1"}) list.Add(s);
    SortList(list);
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.CommaText(), "C1,R1,R2,R10");

    sys::TStringList more;
    for (const char* s : {"U10", "R2", "R02", "U9B", "U9A", "C100", "C20", "R2"}) more.Add(s);
    SortList(more);
    // R02 and R2 compare equal and keep the order of the text sort (R02 first).
    EXPECT_EQ(more.CommaText(), "C20,C100,R02,R2,R2,U9A,U9B,U10");
}
