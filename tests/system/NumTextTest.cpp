#include "NumText.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

using namespace sys;

TEST(NumText, FloatToStrGeneralFormat)
{
    TDecimalSeparatorGuard g('.');
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},          {1.0, "1"},          {-2.5, "-2.5"},         {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},         {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},      {1.5e-6, "1.5E-6"},  {0.00001, "1E-5"},        {0.0001, "0.0001"},
        {2.54e-5, "2.54E-5"}, {-1e20, "-1E20"},   {100.0, "100"}};
    for (auto [v, text] : cases) EXPECT_EQ(FloatToStr(v), text) << v;
    SetDecimalSeparator(',');
    EXPECT_EQ(FloatToStr(-2.5), "-2,5");
}

TEST(NumText, FormatFixedUsesSeparator)
{
    TDecimalSeparatorGuard g(',');
    EXPECT_EQ(FormatFixed(1.6, 3), "1,600");
    EXPECT_EQ(FormatFixed(62.99, 2), "62,99");
    EXPECT_EQ(FormatFixed(2.0, 0), "2");
}

TEST(NumText, StrictParsing)
{
    TDecimalSeparatorGuard g('.');
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(" -1.5e3 ", v));
    EXPECT_DOUBLE_EQ(v, -1500);
    EXPECT_TRUE(TryStrToFloat("+.5", v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    for (const char* bad : {"", "abc", "1,5", "1.5.2", "inf", "nan", "0x10", "1e", "--1", "1 2"})
        EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    SetDecimalSeparator(',');
    EXPECT_TRUE(TryStrToFloat("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(TryStrToFloat("1.5", v));
    EXPECT_THROW(StrToFloat("x"), EConvertError);
}
