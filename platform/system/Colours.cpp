/*
 * Converts colours between 32-bit 0x00BBGGRR integers and text, using two constant tables of
 * names. StringToColor tries the named colours, then the system colour names, then "$"
 * hexadecimal, then a decimal integer, and writes colour only on success. ColorToString searches
 * only the first table, so system colour names and later duplicates are never produced, and every
 * other value becomes "$" with eight hexadecimal digits.
 */
#include "Colours.h"

#include "SysUtils.h"

#include <array>
#include <span>

namespace sys {

namespace {

struct TNamedColour {
    std::string_view Name;
    int Value;  // 0x00BBGGRR
};

// The platform's colour names; the first name of a value is the one written.
constexpr std::array<TNamedColour, 20> kColourNames = {{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

// The platform's system colour names, read as the colours of a default desktop
// scheme; they are never written (a colour is written by its name above or as
// a "$" value).
constexpr std::array<TNamedColour, 25> kSystemColourNames = {{
    {"clScrollBar", 0xC8C8C8},     {"clBackground", 0x000000},
    {"clActiveCaption", 0xD1B499}, {"clInactiveCaption", 0xDBCDBF},
    {"clMenu", 0xF0F0F0},          {"clWindow", 0xFFFFFF},
    {"clWindowFrame", 0x646464},   {"clMenuText", 0x000000},
    {"clWindowText", 0x000000},    {"clCaptionText", 0x000000},
    {"clActiveBorder", 0xB4B4B4},  {"clInactiveBorder", 0xFCF7F4},
    {"clAppWorkSpace", 0xABABAB},  {"clHighlight", 0xFF9933},
    {"clHighlightText", 0xFFFFFF}, {"clBtnFace", 0xF0F0F0},
    {"clBtnShadow", 0xA0A0A0},     {"clGrayText", 0x6D6D6D},
    {"clBtnText", 0x000000},       {"clInactiveCaptionText", 0x000000},
    {"clBtnHighlight", 0xFFFFFF},  {"cl3DDkShadow", 0x696969},
    {"cl3DLight", 0xE3E3E3},       {"clInfoText", 0x000000},
    {"clInfoBk", 0xE1FFFF},
}};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    // Folding to upper case lets 'a'..'f' count as hexadecimal digits; anything else gives -1.
    c = AsciiUpper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool StringToColor(std::string_view text, int& colour)
{
    // Names are tried before any numeric reading, and the first match in table order wins.
    for (const std::span<const TNamedColour> table :
         {std::span<const TNamedColour>(kColourNames), std::span<const TNamedColour>(kSystemColourNames)})
        for (const TNamedColour& named : table)
            if (SameText(named.Name, text)) {
                colour = named.Value;
                return true;
            }
    // A length of 2..9 means "$" plus one to eight digits, so the value fits in 32 bits: "$FF"
    // gives 255 (red). A lone "$" is too short here and falls through to the decimal reading.
    if (text.size() >= 2 && text.size() <= 9 && text[0] == '$') {
        unsigned value = 0;
        for (char c : text.substr(1)) {
            const int d = HexDigit(c);
            // A bad digit rejects the whole text without trying decimal, and colour is left
            // unchanged.
            if (d < 0) return false;
            value = value * 16 + static_cast<unsigned>(d);
        }
        colour = static_cast<int>(value);
        return true;
    }
    return TryStrToInt(text, colour);
}

std::string ColorToString(int colour)
{
    for (const TNamedColour& named : kColourNames)
        if (named.Value == colour) return std::string(named.Name);
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "$00000000";
    unsigned value = static_cast<unsigned>(colour);
    // Position 0 keeps "$". Positions 8 down to 1 take one low nibble each, so 0x123 gives
    // "$00000123". A negative colour converts to unsigned modulo 2^32, so -1 gives "$FFFFFFFF".
    for (int i = 8; i >= 1; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

}  // namespace sys
