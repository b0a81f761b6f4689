#include "DateTime.h"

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
    EXPECT_EQ(MilliSecondsBetween(t, after), 3000);  // across midnight
}

TEST(DateTime, PinnedClock)
{
    SetNowProvider([] { return EncodeDateTime(2020, 2, 29, 12); });
    EXPECT_EQ(DateToStr(Now()), "2020-02-29");
    EXPECT_EQ(DateToStr(Date()), "2020-02-29");
    SetNowProvider(nullptr);
}
