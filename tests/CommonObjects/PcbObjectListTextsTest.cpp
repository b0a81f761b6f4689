// TOutlineObject: one-line descriptions of elements, text scale factors, text
// metrics and sizes, and the placement of text lines.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include "NumText.h"

#include <gtest/gtest.h>

using namespace outline_testing;

TEST(ElementTexts, KindNames)
{
    const std::pair<TElementType, const char*> cases[] = {
        {etLine, "Line"},         {etArc, "Arc"},
        {etCircle, "Circle"},     {etRectangle, "Rectangle"},
        {etSquare, "Square"},     {etOval, "Oval"},
        {etSlot, "Slot"},         {etCircularPad, "Circular Pad"},
        {etRectangularPad, "Rectangular Pad"}, {etOctagonalPad, "Octagonal Pad"},
        {etText, "Text"},         {etHole, "Hole"},
        {etCylinder, "Cylinder"}, {etSphere, "Sphere"},
        {etRoundedRectangle, "UnKnown"}, {etChampheredRectangle, "UnKnown"}};
    for (auto [kind, name] : cases) EXPECT_EQ(TOutlineObject::ElementName(kind), name) << kind;
}

TEST(ElementTexts, InfoOfAnArcLineHoleAndText)
{
    sys::TDecimalSeparatorGuard g('.');
    auto arc = Arc(1, 0, 0, 1, 0, 0, false);
    arc->LayerName = "L";
    arc->Comment = "c";
    EXPECT_EQ(arc->GetInfo(), " : 0 | Arc > 1.000000000 , 0.000000000 ; 0.000000000 , 1.000000000 | 0.000000000 , "
                              "0.000000000 | 1.000000000 | 0.00 , 90.00 | L ; 0.000000000 | Counter_Cw | c");
    arc->IsCW = true;
    EXPECT_NE(arc->GetInfo().find("| Cw | c"), std::string::npos);

    auto line = Line(0, 0, 2.5, 0);
    line->LoopLabel = 3;
    line->LayerName = "TOP";
    line->NetName = "GND";
    line->WidthOrHeight = 0.2;
    EXPECT_EQ(line->GetInfo(),
              " : 3 | Line > 0.000000000 , 0.000000000 ; 2.500000000 , 0.000000000 | TOP | GND | TOP ; 0.200000000 | ");

    auto hole = Hole(1, 2, 0.5);
    hole->Plated = true;
    EXPECT_EQ(hole->GetInfo(), " : 0 | Hole >  | 1.000000000 , 2.000000000 | 0.500000000 |  ; 0.000000000 ; Plated | ");

    TBoardOutlineObjectList l;
    l.AddText(1, 2, 90, 0.5, "Arial", "Hi", true, true, true);
    // " |" before the height and the width factor has no blank after it.
    EXPECT_EQ(l[0]->InfoByElement(), "0.000000000 , 0.000000000 ; 0.000000000 , 0.000000000 | Hi | Arial |0.500000000 "
                                     "|1.000000000 | Bold | Italic |  ; 0.000000000");
    l[0]->TextIsBold = false;
    EXPECT_EQ(l[0]->InfoByElement().find("Bold"), std::string::npos);

    EXPECT_EQ(TOutlineObject::Create(etRoundedRectangle, 1, 2, 3, 4, 0, 0, 0, 0, 0, false)->InfoByElement(),
              " |  ; 0.000000000");
}

TEST(ElementTexts, FormattedOutputAndShowAll)
{
    sys::TDecimalSeparatorGuard g(',');
    auto hole = Hole(1, 2, 0.25);
    hole->LoopLabel = 2;
    hole->Plated = true;
    hole->IdfHoleType = htIdfPin;
    const std::string text = hole->FormattedOutput();
    EXPECT_EQ(text, " : 2|Hole|0,0000|0,0000|0,0000|0,0000|1,0000|2,0000|0,2500|0,0000|360,0000|0,0000|0,0000|0,0000"
                    "|||Pin||Plated");

    auto arc = Arc(1, 0, 0, 1, 0, 0, true);
    arc->IdfHoleType = htIdfNONE;  // the hole word is written for every kind; NONE is empty
    const std::string arcText = arc->FormattedOutput();
    EXPECT_TRUE(arcText.ends_with("|||Cw")) << arcText;
    EXPECT_TRUE(Line(0, 0, 1, 1)->FormattedOutput().ends_with("|||Other|"));

    auto line = Line(0.0004, 1, 2, 3);
    line->Comment = "c";
    line->FontName = "F";
    line->LayerName = "L";
    line->KeepoutType = "K";
    EXPECT_EQ(line->ShowAll(), "Line 0,000 1,000 2,000 3,000 0,000 0,000 | 0,000 0,000 0,000 | K c F L Non-Plated");
}
