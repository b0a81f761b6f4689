#include "NumText.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sys;

TEST(NumText, FloatToStrGeneralFormat)
{
    TDecimalSeparatorGuard g('.');
    const std::pair<double, const char*> cases[] = {{0.0, "0"},
                                                    {1.0, "1"},
                                                    {-2.5, "-2.5"},
                                                    {0.1, "0.1"},
                                                    {1.0 / 3.0, "0.333333333333333"},
                                                    {123456789012345.0, "123456789012345"},
                                                    {1e15, "1E15"},
                                                    {1.5e-6, "1.5E-6"},
                                                    {0.00001, "1E-5"},
                                                    {0.0001, "0.0001"},
                                                    {2.54e-5, "2.54E-5"},
                                                    {-1e20, "-1E20"},
                                                    {100.0, "100"}};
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

TEST(NumText, FormatFloatPatterns)
{
    TDecimalSeparatorGuard g('.');
    const struct {
        const char* pattern;
        double value;
        const char* text;
    } cases[] = {
        {"0.0", 0.25, "0.3"},  // halves away from zero
        {"0.0", -0.25, "-0.3"},
        {"0.0", 0.15, "0.1"},     // 0.15 is stored just below the half
        {"0.00", 2.675, "2.67"},  // so is 2.675
        {"0", 2.5, "3"},
        {"0", 0.4, "0"},
        {"0.000", -0.0004, "0.000"},  // no sign on zero
        {"0.000", 12.3456, "12.346"},
        {"0.000000000", 1.0, "1.000000000"},
        {"0.0#", 0.5, "0.5"},
        {"0.0#", 0.125, "0.13"},
        {"0.0#", 3.0, "3.0"},
        {"#.##", 0.5, ".5"},
        {"#0.00", 9.996, "10.00"},
        {"0.00", 999.999, "1000.00"},
        {"0.00000", 1e-7, "0.00000"},
        {"0.0", 1e20, "100000000000000000000.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
    EXPECT_EQ(FormatFloat("0.0", std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat("0.0", -HUGE_VAL), "-INF");
    SetDecimalSeparator(',');
    EXPECT_EQ(FormatFloat("0.000", 1.5), "1,500");
}
