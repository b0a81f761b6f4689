// TOutlineObject: the one-line descriptions of an element that the list dumps
// write, and the sizing and placement of text elements for the outside ECAD
// and MCAD tools whose text the system reproduces.

#include "PcbObjectList.h"

#include "NumText.h"

#include <string>

namespace {

// Coordinates, radius and text sizes in InfoByElement use nine decimals; angles use the two of
// kAngle.
constexpr const char* kFine = "0.000000000";
constexpr const char* kAngle = "0.00";

// Shorthand for sys::FormatFloat, with the pattern first and the value second.
std::string F(const char* aFormat, double value) { return sys::FormatFloat(aFormat, value); }

}  // namespace

// etRoundedRectangle and etChampheredRectangle, like any value outside the listed cases, reach the
// final return and give "UnKnown".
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

// htIdfNONE, and any value outside the listed cases, gives an empty string, so FormattedOutput
// then prints an empty hole-type field.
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

// Prints every geometry field at three decimals whatever the element type. A line from (0,0) to
// (1,2) with its centre at (0,0) continues " 0.000 0.000 1.000 2.000 0.000 0.000".
std::string TOutlineObject::ShowAll() const
{
    const char* f = "0.000";
    std::string s = GetElementName();
    for (double v : {X1, Y1, X2, Y2, xc, yc}) s += " " + F(f, v);
    s += " | " + F(f, Rad) + " " + F(f, StartAngle) + " " + F(f, EndAngle);
    s += " | " + KeepoutType + " " + Comment + " " + FontName + " " + LayerName + " " + PlatingWord();
    return s;
}

// Chooses by element type which of the ends, centre with radius, and angles to print. Boxes and
// solids print only their ends, round shapes print only their centre and radius, and an arc prints
// all three.
std::string TOutlineObject::InfoByElement() const
{
    const std::string ends = F(kFine, X1) + " , " + F(kFine, Y1) + " ; " + F(kFine, X2) + " , " + F(kFine, Y2);
    const std::string centre = " | " + F(kFine, xc) + " , " + F(kFine, yc) + " | " + F(kFine, Rad);
    const std::string angles = " | " + F(kAngle, StartAngle) + " , " + F(kAngle, EndAngle);
    std::string s;
    switch (Element) {
    // A line prints its layer name here and again in the common tail, so the name appears twice.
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
        // The "|" before the two sizes has no trailing space, unlike the other separators.
        s = ends + " | " + Comment + " | " + FontName + " |" + F(kFine, TextHeight) + " |" + F(kFine, TextWidthFactor);
        if (TextIsBold) s += " | Bold";
        if (TextIsItalic) s += " | Italic";
        break;
    case etCircle:
    case etCircularPad:
    case etHole: s = centre; break;
    case etRoundedRectangle:
    // These two types leave s empty, so their text is only the common layer and width tail.
    case etChampheredRectangle: break;
    }
    // Every element type ends with its layer name and WidthOrHeight.
    return s + " | " + LayerName + " ; " + F(kFine, WidthOrHeight);
}

std::string TOutlineObject::GetInfo() const
{
    // With LoopLabel 2 this begins " : 2 | ", followed by the element name and " > ".
    std::string s = " : " + std::to_string(LoopLabel) + " | " + GetElementName() + " > " + InfoByElement();
    if (Element == etHole) s += " ; " + PlatingWord();
    if (Element == etArc) s += " | " + DirectionWord();
    return s + " | " + Comment;
}

// Prints twelve numbers at four decimals in a fixed order for every element type, so the fields
// keep the same positions in each line.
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
