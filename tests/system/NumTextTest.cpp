/*
 * Tests the conversions between numbers and text under the decimal separator set at the time:
 * FloatToStr's general form, FormatFixed and FormatFloat with their patterns and rounding, and the
 * strict parsing of TryStrToFloat and StrToFloat. Each test first sets its separator with a
 * TDecimalSeparatorGuard; some then change it with SetDecimalSeparator to show that a call reads
 * the separator when it runs.
 */
#include "NumText.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace sys;

TEST(NumText, FloatToStrGeneralFormat)
{
    TDecimalSeparatorGuard g('.');
    // At most 15 significant digits, so 1/3 is cut there. A 15-digit whole number stays plain
    // while 1e15 takes the E form; 0.0001 stays plain while 0.00001 becomes 1E-5.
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
    // The fraction is padded to the digits asked for; with 0 digits no separator is written.
    EXPECT_EQ(FormatFixed(1.6, 3), "1,600");
    EXPECT_EQ(FormatFixed(62.99, 2), "62,99");
    EXPECT_EQ(FormatFixed(2.0, 0), "2");
}

TEST(NumText, StrictParsing)
{
    TDecimalSeparatorGuard g('.');
    double v = 0;
    // Surrounding spaces, a sign, a leading '+', a missing integer part and an exponent are all
    // accepted.
    EXPECT_TRUE(TryStrToFloat(" -1.5e3 ", v));
    EXPECT_DOUBLE_EQ(v, -1500);
    EXPECT_TRUE(TryStrToFloat("+.5", v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    // Rejected: the wrong separator, a second point, infinities and NaN, hex, a bare exponent, a
    // doubled sign and an inner space.
    for (const char* bad : {"", "abc", "1,5", "1.5.2", "inf", "nan", "0x10", "1e", "--1", "1 2"})
        EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    SetDecimalSeparator(',');
    EXPECT_TRUE(TryStrToFloat("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    // With ',' set, '.' no longer reads as the separator.
    EXPECT_FALSE(TryStrToFloat("1.5", v));
    EXPECT_THROW(StrToFloat("x"), EConvertError);
}

// Plain decimals take a short way; each must read as the nearest double,
// bit for bit as from_chars reads it, whichever separator is set.
TEST(NumText, PlainDecimalsReadAsTheNearestDouble)
{
    // The reference reads the text with from_chars after turning ',' back into '.'.
    auto expected = [](std::string text) {
        for (char& c : text)
            if (c == ',') c = '.';
        double r = 0;
        std::from_chars(text.data(), text.data() + text.size(), r);
        return r;
    };
    std::vector<std::string> texts = {"0.1",
                                      "-0.0",
                                      "-0",
                                      "123456.789",
                                      "0.3",
                                      "2.675",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "1234567890123456789",
                                      "0.0000000000000000000001",
                                      "0.00000000000000000000001",
                                      "4503599627370497.5",
                                      "000000000000000000001.5",
                                      "1797693134862315.7"};
    // A fixed seed makes the same 20000 texts every run: every third is negative, with 1 to 12
    // whole digits and 0 to 11 fraction digits, and there is no point when the fraction is empty.
    std::mt19937_64 random(24);
    for (int k = 0; k < 20000; ++k) {
        std::string t = k % 3 ? "" : "-";
        const int whole = 1 + static_cast<int>(random() % 12), fraction = static_cast<int>(random() % 12);
        for (int d = 0; d < whole + fraction; ++d) {
            if (d == whole) t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(t);
    }
    for (const char separator : {'.', ','}) {
        TDecimalSeparatorGuard g(separator);
        for (std::string text : texts) {
            if (separator == ',')
                for (char& c : text)
                    if (c == '.') c = ',';
            // v starts at 7 so a read that never writes it cannot match.
            double v = 7;
            ASSERT_TRUE(TryStrToFloat(text, v)) << text;
            const double want = expected(text);
            // memcmp instead of == tells -0.0 from 0.0 and demands the exact bits.
            ASSERT_EQ(std::memcmp(&v, &want, sizeof v), 0) << text << " read as " << v;
        }
    }
    TDecimalSeparatorGuard g('.');
    double v = 0;
    // Inputs the short way must still reject: a lone sign, trailing characters and a doubled
    // point.
    for (const char* bad : {"-", "-.5x", "1.5-", "12a", "1..5"}) EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    EXPECT_TRUE(TryStrToFloat("-.5", v));
    EXPECT_EQ(v, -0.5);
}

TEST(NumText, FormatFloatPatterns)
{
    TDecimalSeparatorGuard g('.');
    // Rounding goes half away from zero on the stored value. '0' places always show a digit while
    // '#' places drop one that is zero, as ".5" shows, and a carry can lengthen the whole part, as
    // 9.996 becoming 10.00 shows.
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
    // NaN and infinities are written as words whatever the pattern.
    EXPECT_EQ(FormatFloat("0.0", std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat("0.0", -HUGE_VAL), "-INF");
    SetDecimalSeparator(',');
    EXPECT_EQ(FormatFloat("0.000", 1.5), "1,500");
}
