/*
 * Checks the date and time helpers: day numbers counted from 1899-12-30 (so 1900-01-01 is day 2),
 * the text forms of dates and times, a clock a test can pin through SetNowProvider, and elapsed
 * times written to tenths of a second under the decimal separator set at the time.
 */
#include "DateTime.h"
#include "NumText.h"

#include <gtest/gtest.h>

using namespace sys;

TEST(DateTime, EncodeDecodeAndFormats)
{
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    const TDateTime t = EncodeDateTime(2026, 12, 15, 23, 59, 58, 500);
    EXPECT_EQ(DateToStr(t), "2026-12-15");
    EXPECT_EQ(TimeToStr(t), "23:59:58");
    EXPECT_EQ(DateTimeToStr(t), "2026-12-15 23:59:58");
    const TDateTime after = EncodeDateTime(2026, 12, 16, 0, 0, 1, 500);
    // From 23:59:58.500 to 00:00:01.500 the next day is 3000 ms.
    EXPECT_EQ(MilliSecondsBetween(t, after), 3000);  // across midnight
}

TEST(DateTime, PinnedClock)
{
    SetNowProvider([] { return EncodeDateTime(2020, 2, 29, 12); });
    EXPECT_EQ(DateToStr(Now()), "2020-02-29");
    EXPECT_EQ(DateToStr(Date()), "2020-02-29");
    // Cleared so later tests read the real clock.
    SetNowProvider(nullptr);
}

TEST(DateTime, ElapsedTimesInTenthsOfASecond)
{
    const TDateTime start = EncodeDateTime(2026, 12, 15, 23, 59, 0);
    struct TCase {
        int Ms;
        const char* Text;
    };
    // Tenths are cut, not rounded (450 ms gives 0.4, 999 gives 0.9), hours run past 24 (90000000
    // ms gives 25:0:0.0) and a negative span gives zero.
    const TCase cases[] = {{0, "0:0:0.0"},     {40, "0:0:0.0"},      {450, "0:0:0.4"},       {999, "0:0:0.9"},
                           {61200, "0:1:1.2"}, {3723500, "1:2:3.5"}, {90000000, "25:0:0.0"}, {-2000, "0:0:0.0"}};
    for (const TCase& c : cases) EXPECT_EQ(ElapsedTenthsText(start, start + c.Ms / 86400000.0), c.Text) << c.Ms;
    const TDecimalSeparatorGuard comma(',');
    EXPECT_EQ(ElapsedTenthsText(start, start + 1.5 / 86400.0), "0:0:1,5");
}
