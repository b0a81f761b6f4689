// Colours as text: names, "$" values and decimal integers.

#include "Colours.h"

#include <gtest/gtest.h>

using namespace sys;

TEST(Colours, WrittenByNameElseAsHexadecimal)
{
    // Names win where one exists, and the lowest byte holds red, so 0x0000FF is clRed.
    EXPECT_EQ(ColorToString(0x000000), "clBlack");
    EXPECT_EQ(ColorToString(0xFFFFFF), "clWhite");  // not the system name clWindow
    EXPECT_EQ(ColorToString(0x0000FF), "clRed");
    // A value with no name is written as "$" and eight hex digits; -1 shows all 32 bits.
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_EQ(ColorToString(-1), "$FFFFFFFF");
}

TEST(Colours, ReadFromNamesHexadecimalAndIntegers)
{
    // Names are read in any case, "$" hex in any case and plain decimal integers.
    const struct {
        const char* text;
        int colour;
    } good[] = {{"clRed", 0x0000FF},     {"CLSKYBLUE", 0xF0CAA6}, {"clBtnFace", 0xF0F0F0},
                {"$00FF8000", 0xFF8000}, {"$ff", 0xFF},           {"255", 255}};
    for (const auto& c : good) {
        int colour = -7;
        EXPECT_TRUE(StringToColor(c.text, colour)) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
    // A text that does not read leaves the output untouched, which the -7 sentinel shows.
    for (const char* bad : {"", "$", "$123456789", "$12G", "clNoSuch", "1.5"}) {
        int colour = -7;
        EXPECT_FALSE(StringToColor(bad, colour)) << bad;
        EXPECT_EQ(colour, -7) << bad;
    }
    // Hex text written for an unnamed colour reads back to the same value.
    int colour = 0;
    ASSERT_TRUE(StringToColor(ColorToString(0x3AC556), colour));
    EXPECT_EQ(colour, 0x3AC556);
}
