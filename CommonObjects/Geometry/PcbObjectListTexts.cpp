// TOutlineObject: the one-line descriptions of an element that the list dumps
// write, and the sizing and placement of text elements for the outside ECAD
// and MCAD tools whose text the system reproduces.

#include "PcbObjectList.h"

#include "FontUtils.h"
#include "GetRegInfoExt.h"
#include "NumText.h"
#include "SysUtils.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Nine decimals are used by InfoByElement for coordinates, radius, text sizes and width; angles
// there use the two-decimal kAngle instead.
constexpr const char* kFine = "0.000000000";
constexpr const char* kAngle = "0.00";

// Formats one number with a picture such as "0.000": a value of 1.23456 under that picture gives
// "1.235".
std::string F(const char* aFormat, double value) { return sys::FormatFloat(aFormat, value); }

}  // namespace

// Maps an element type to its display word. Rounded and chamfered rectangles, and any value the
// switch does not list, fall through to "UnKnown".
std::string TOutlineObject::ElementName(TElementType aElement)
{
    switch (aElement) {
    case etLine: return "Line";
    case etArc: return "Arc";
    case etCircle: return "Circle";
    case etRectangle: return "Rectangle";
    case etSquare: return "Square";
    case etOval: return "Oval";
    case etSlot: return "Slot";
    case etCircularPad: return "Circular Pad";
    case etRectangularPad: return "Rectangular Pad";
    case etOctagonalPad: return "Octagonal Pad";
    case etText: return "Text";
    case etHole: return "Hole";
    case etCylinder: return "Cylinder";
    case etSphere: return "Sphere";
    case etRoundedRectangle:
    case etChampheredRectangle: break;
    }
    return "UnKnown";
}

// Gives the IDF hole type as a word. htIdfNONE and any unlisted value give the empty string, so
// FormattedOutput then leaves that field empty between its bars.
std::string TOutlineObject::HoleTypeWord(TIdfHoleType aHoleType)
{
    switch (aHoleType) {
    case htIdfPin: return "Pin";
    case htIdfVia: return "Via";
    case htIdfMounting: return "Mtg";
    case htIdfTooling: return "Tooling";
    case htIdfOther: return "Other";
    case htIdfNONE: break;
    }
    return "";
}

std::string TOutlineObject::PlatingWord() const { return Plated ? "Plated" : "Non-Plated"; }

std::string TOutlineObject::DirectionWord() const { return IsCW ? "Cw" : "Counter_Cw"; }

// Writes every number to three decimals: first the six points in the order X1 Y1 X2 Y2 xc yc, then
// radius and both angles, then the text fields. Values inside a group are split by spaces and
// groups by " | ", so an empty text field shows as two blanks in a row.
std::string TOutlineObject::ShowAll() const
{
    const char* f = "0.000";
    std::string s = GetElementName();
    for (double v : {X1, Y1, X2, Y2, xc, yc}) s += " " + F(f, v);
    s += " | " + F(f, Rad) + " " + F(f, StartAngle) + " " + F(f, EndAngle);
    s += " | " + KeepoutType + " " + Comment + " " + FontName + " " + LayerName + " " + PlatingWord();
    return s;
}

// Builds three pieces first: the two end points, the centre and radius, and the angles. The switch
// picks which of them the element shows, and every case then gets the " | layer ; width" tail. A
// line therefore shows its layer name twice, once before its net name and once in that tail.
std::string TOutlineObject::InfoByElement() const
{
    const std::string ends = F(kFine, X1) + " , " + F(kFine, Y1) + " ; " + F(kFine, X2) + " , " + F(kFine, Y2);
    const std::string centre = " | " + F(kFine, xc) + " , " + F(kFine, yc) + " | " + F(kFine, Rad);
    const std::string angles = " | " + F(kAngle, StartAngle) + " , " + F(kAngle, EndAngle);
    std::string s;
    switch (Element) {
    case etLine: s = ends + " | " + LayerName + " | " + NetName; break;
    case etArc: s = ends + centre + angles; break;
    case etRectangle:
    case etSquare:
    case etRectangularPad:
    case etOctagonalPad:
    case etCylinder:
    case etSphere: s = ends; break;
    case etOval:
    case etSlot: s = ends + centre; break;
    case etText:
        // There is no blank after the bar before height and width, so a height of 2.5 prints as "
        // |2.500000000".
        s = ends + " | " + Comment + " | " + FontName + " |" + F(kFine, TextHeight) + " |" + F(kFine, TextWidthFactor);
        if (TextIsBold) s += " | Bold";
        if (TextIsItalic) s += " | Italic";
        break;
    case etCircle:
    case etCircularPad:
    // Only the centre piece is used here, and it begins with " | ", so the info for these elements
    // also starts with that separator.
    case etHole: s = centre; break;
    case etRoundedRectangle:
    // These two types leave s empty, so their info is only the layer and width tail.
    case etChampheredRectangle: break;
    }
    return s + " | " + LayerName + " ; " + F(kFine, WidthOrHeight);
}

// Gives " : label | name > info". A hole adds its plating and an arc its direction, and the
// comment always closes the line; a text element therefore shows its comment twice, because
// InfoByElement already holds it.
std::string TOutlineObject::GetInfo() const
{
    std::string s = " : " + std::to_string(LoopLabel) + " | " + GetElementName() + " > " + InfoByElement();
    if (Element == etHole) s += " ; " + PlatingWord();
    if (Element == etArc) s += " | " + DirectionWord();
    return s + " | " + Comment;
}

// Writes one bar-separated record with no blanks: label, name, twelve numbers at four decimals in
// a fixed order, then the text fields. The direction field stays in place even for elements that
// are not arcs, and only holes get one more field for plating.
std::string TOutlineObject::FormattedOutput() const
{
    const char* f = "0.0000";
    std::string s = " : " + std::to_string(LoopLabel) + "|" + GetElementName();
    for (double v : {X1, Y1, X2, Y2, xc, yc, Rad, StartAngle, EndAngle, WidthOrHeight, HoleSize, TextHeight})
        s += "|" + F(f, v);
    s += "|" + Comment + "|" + KeepoutType + "|" + HoleTypeWord(IdfHoleType) + "|" +
         (Element == etArc ? DirectionWord() : std::string());
    if (Element == etHole) s += "|" + PlatingWord();
    return s;
}

// ---------------------------------------------------------------- scale factors

namespace {

// The "FontData" entries written when the value is missing or empty. The last
// name is stored with its quotes, so a font of that name never finds it.
constexpr const char* kDefaultFontData =
    "DEFAULT=0.80,1.0|ARIAL=0.8,1.0|CANDARA=0.65,1.01|TAHOMA=0.65,1.01|\"SONY SKETCH EF\"=0.61,0.99";

// A factor as stored: "." is its decimal point, whatever the process's
// separator; a text that is no number gives 1.0.
double StoredFactor(const std::string& text)
{
    // The guard is held until the function returns, so the parse below always reads "." as the
    // decimal point.
    const sys::TDecimalSeparatorGuard point('.');
    double value = 0.0;
    return sys::TryStrToFloat(text, value) ? value : 1.0;
}

// Keeps empty parts: "a||b" gives {"a", "", "b"}. An empty text gives one empty part, so a caller
// can always read element 0.
std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Each row holds the factors of one font: the width that SetTextWidthFactor sets, and the height
// and width pair that SetAltiumTextHeightAndWidthFactors gives back.
struct TFontFactors {
    const char* Name;
    double Width;                      // SetTextWidthFactor
    double AltiumHeight, AltiumWidth;  // SetAltiumTextHeightAndWidthFactors
};

// The names are stored in upper case because FactorsOf compares them with the upper-cased font
// name, and only whole names match.
constexpr TFontFactors kFontFactors[] = {
    {"ARIAL", 1.0, 0.75, 1.05},
    {"CANDARA", 0.89, 0.65, 1.01},
    {"TAHOMA", 0.9, 0.65, 1.1},
    {"SONY SKETCH EF", 0.76, 0.61, 0.99},
};
// Used for any font not in the table, including an empty font name.
constexpr TFontFactors kOtherFont = {"", 1.0, 0.75, 1.1};

// Looks a font up without regard to ASCII case: "Tahoma" finds the TAHOMA row, but "Arial Black"
// gets kOtherFont.
const TFontFactors& FactorsOf(const std::string& fontName)
{
    const std::string name = sys::AsciiUpperCase(fontName);
    for (const auto& f : kFontFactors)
        if (name == f.Name) return f;
    return kOtherFont;
}

}  // namespace

// Reads FontData from the given key. When that value is missing or empty, the default list is
// written back, so later reads find it. The first entry whose name matches the font is used. For
// example, "Candara" with the default data finds "CANDARA=0.65,1.01" and sets height 0.65 and
// width 1.01.
void TOutlineObject::SetTextScaleFactors(const std::string& aRegKey, std::shared_ptr<sys::TRegistryStore> aStore)
{
    TGetInfoFromRegistry reg(std::move(aStore));
    reg.SetKey(aRegKey);
    std::string data = reg.GetStringFromRegistry("FontData");
    if (data.empty()) {
        data = kDefaultFontData;
        reg.SetStringInRegistry("FontData", data);
    }
    // Only the font name is upper-cased here; a stored entry name is compared exactly as it is
    // written, so an entry in lower case never matches.
    const std::string name = FontName.empty() ? std::string("DEFAULT") : sys::AsciiUpperCase(FontName);
    std::string value;
    for (const std::string& entry : Split(data, '|')) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos || entry.substr(0, eq) != name) continue;
        value = entry.substr(eq + 1);
        break;
    }
    // With no matching entry, value is empty and both factors become 1.0. A value of "0.8" alone
    // gives height 0.8 and width 1.0.
    const std::vector<std::string> fields = Split(value, ',');
    TextHeightFactor = StoredFactor(fields[0]);
    TextWidthFactor = StoredFactor(fields.size() > 1 ? fields[1] : std::string());
}

// Takes the width from the built-in table, not the registry, and replaces any width
// SetTextScaleFactors set before.
void TOutlineObject::SetTextWidthFactor() { TextWidthFactor = FactorsOf(FontName).Width; }

// Leaves the object unchanged and returns the pair through its reference parameters. An unlisted
// font gets 0.75 and 1.1.
void TOutlineObject::SetAltiumTextHeightAndWidthFactors(double& HeightFactor, double& WidthFactor) const
{
    const TFontFactors& f = FactorsOf(FontName);
    HeightFactor = f.AltiumHeight;
    WidthFactor = f.AltiumWidth;
}

// ---------------------------------------------------------------- text sizes

namespace {

// One thou is 25.4 micrometres. The sizes below come back in the units TextHeight is given in:
// Measure turns them into thou, so 0.00254 becomes 100.
constexpr double kMetresPerThou = 25.4 / 1000.0 / 1000.0;

// The font is measured at one pixel per thou: the text height in thou,
// rounded (halves to even). A height that gives no whole number of thou
// cannot be measured.
sys::TFontMetrics Measure(double aTextHeight, const std::string& aFontName, bool aAltium)
{
    // An example: a height of 0.00127 gives 50 thou. A NaN value fails both comparisons in the
    // next test and so counts as failed.
    const double thou = std::nearbyint(aTextHeight * 1000.0 * 1000.0 / 25.4);
    if (!(thou >= INT_MIN && thou <= INT_MAX)) return FontUtils::TextMetricFailed();
    const int size = static_cast<int>(thou);
    return aAltium ? FontUtils::GetAltiumTextMetric(size, aFontName) : FontUtils::GetTextMetric(size, aFontName);
}

}  // namespace

// The character count is that of Comment, the text the element shows.
double TOutlineObject::TextCharacterCount() const { return static_cast<double>(sys::Utf8Length(Comment)); }

// The length uses the widest glyph for every character, so it bounds the text from above. For
// example, 10 characters at a MaxCharWidth of 60 give 600 thou, which is 0.01524. The height is
// the ascent alone, and the width-factor parameter is not used.
void TOutlineObject::GetSwTextSize(double& aTextHeight, double& aTextLength, double& /*WidthFactor*/) const
{
    const sys::TFontMetrics m = Measure(TextHeight, FontName, false);
    aTextLength = TextCharacterCount() * m.MaxCharWidth * kMetresPerThou;
    aTextHeight = m.Ascent * kMetresPerThou;
}

// Uses the Altium metric and the TextHeightFactor and TextWidthFactor the object holds, so those
// factors must be set first, for example by SetTextScaleFactors.
void TOutlineObject::GetAltiumTtTextSize(double& aTextHeight, double& aTextLength) const
{
    const sys::TFontMetrics m = Measure(TextHeight, FontName, true);
    aTextLength = TextCharacterCount() * m.AverageCharWidth * TextWidthFactor * kMetresPerThou;
    aTextHeight = m.Ascent * TextHeightFactor * kMetresPerThou;
}

// Stroke text ignores the stored factors: its length is the average glyph width times the fixed
// 2.1, and its height is the full font height rather than the ascent.
void TOutlineObject::GetAltiumStrokeTextSize(double& aTextHeight, double& aTextLength) const
{
    const sys::TFontMetrics m = Measure(TextHeight, FontName, false);
    aTextLength = TextCharacterCount() * m.AverageCharWidth * 2.1 * kMetresPerThou;
    aTextHeight = m.Height * kMetresPerThou;
}

// ---------------------------------------------------------------- text placement

void TOutlineObject::TextLineEnds(double aAngle, double aLength, double& aX1, double& aY1, double& aX2,
                                  double& aY2) const
{
    // The text line starts at the centre point and runs aLength along aAngle in degrees; an angle
    // of 90 and a length of 2 give the end point (xc, yc + 2).
    aX1 = xc;
    aY1 = yc;
    aX2 = xc + aLength * std::cos(aAngle * MathUtils::Pi / 180.0);
    aY2 = yc + aLength * std::sin(aAngle * MathUtils::Pi / 180.0);
}

// Always sizes the text as TrueType, whatever IsTtFont says, and leaves StartAngle unchanged. On
// the top side, angles in (90, 180] turn by 180 and are flipped, so 135 becomes 315. On the bottom
// side, (180, 270) gains 90 (200 becomes 290), exactly 180 becomes 360, and every other angle is
// negated (30 becomes -30). Both flip outputs always get the same value.
void TOutlineObject::GetSwTextParams(bool aTop, double& aX1, double& aY1, double& aX2, double& aY2,
                                     double& SwTextHeight, int& VerticalFlip, int& HorizontalFlip) const
{
    double length = 0.0;
    GetAltiumTtTextSize(SwTextHeight, length);
    double a = StartAngle;
    int flip = 0;
    if (aTop) {
        if (a > 90.0 && a <= 180.0) {
            a += 180.0;
            flip = 1;
        }
    } else if (a > 180.0 && a < 270.0) {
        a += 90.0;
        flip = 1;
    } else if (a == 180.0) {
        a = 360.0;
        flip = 1;
    } else {
        a = -a;
    }
    VerticalFlip = HorizontalFlip = flip;
    TextLineEnds(a, length, aX1, aY1, aX2, aY2);
}

// Sizes the text by IsTtFont. Only the vertical flip is ever set. On the bottom side the angle is
// kept only within [180, 225]: 200 stays as it is, while 45 turns to 225 and is flipped.
void TOutlineObject::GetSwPlatewrightTextParams(bool aTop, double& aX1, double& aY1, double& aX2, double& aY2,
                                                double& SwTextHeight, int& VerticalFlip, int& HorizontalFlip)
{
    double length = 0.0;
    if (IsTtFont)
        GetAltiumTtTextSize(SwTextHeight, length);
    else
        GetAltiumStrokeTextSize(SwTextHeight, length);
    // This writes back into the object, so a stored 360 stays 0 after the call. Because it runs
    // before the test, 360 behaves as 0: on the bottom side it is turned to 180.
    if (StartAngle == 360.0) StartAngle = 0.0;
    double a = StartAngle;
    HorizontalFlip = 0;
    VerticalFlip = 0;
    const bool turn = aTop ? (a == 180.0 || (a > 90.0 && a < 180.0)) : (a < 180.0 || a > 225.0);
    if (turn) {
        a += 180.0;
        VerticalFlip = 1;
    }
    TextLineEnds(a, length, aX1, aY1, aX2, aY2);
}

// Snaps StartAngle to a right angle for the chosen side. Angles within 0.01 of 0, 90, 180, 270 or
// 360 are tested first; only then are the open ranges tested. For example, top 45 gives 0, bottom
// 100 gives 270, and 300 gives 270 on top but 0 on the bottom. Only an angle near 180 clears
// JustifyLeft. An angle outside [0, 360] that is not near one of these values, such as -10, is
// left as it is.
void TOutlineObject::AdjustInventorTextBox(bool aTop, bool& JustifyLeft)
{
    JustifyLeft = true;
    const double s = StartAngle;
    const auto near = [s](double v) { return MathUtils::SameWithin(s, v, 0.01); };
    // The snapped angle on the top and on the bottom side.
    const auto snap = [&](double top, double bottom) { StartAngle = aTop ? top : bottom; };
    if (near(0.0) || near(360.0)) {
        snap(0.0, 0.0);
    } else if (near(90.0)) {
        snap(90.0, 270.0);
    } else if (near(180.0)) {
        snap(180.0, 180.0);
        JustifyLeft = false;
    } else if (near(270.0)) {
        snap(270.0, 90.0);
    } else if (s > 0.0 && s < 90.0) {
        snap(0.0, 0.0);
    } else if (s > 90.0 && s < 180.0) {
        snap(180.0, 270.0);
    } else if (s > 180.0 && s < 270.0) {
        snap(180.0, 270.0);
    } else if (s > 270.0 && s < 360.0) {
        snap(270.0, 0.0);
    }
}
