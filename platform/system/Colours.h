#pragma once
// Colours as text: the platform's colour names, "$" followed by hexadecimal
// digits, or a decimal integer. Colours are 32-bit values laid out 0x00BBGGRR.

#include <string>
#include <string_view>

namespace sys {

// The colour's name (the first name of its value), else "$" and eight
// hexadecimal digits.
std::string ColorToString(int colour);
// A colour name (without regard to case, the system colour names included),
// "$" and up to eight hexadecimal digits, or a decimal integer; false, colour
// unchanged, for any other text.
bool StringToColor(std::string_view text, int& colour);

}  // namespace sys
