// TOutlineObject: one-line descriptions of elements, text scale factors, text
// metrics and sizes, and the placement of text lines.

#include "OutlineTesting.h"
#include "PcbObjectList.h"

#include "GetRegInfoExt.h"
#include "NumText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace outline_testing;

TEST(ElementTexts, KindNames)
{
    // The last two kinds have no name of their own and give "UnKnown".
    const std::pair<TElementType, const char*> cases[] = {{etLine, "Line"},
                                                          {etArc, "Arc"},
                                                          {etCircle, "Circle"},
                                                          {etRectangle, "Rectangle"},
                                                          {etSquare, "Square"},
                                                          {etOval, "Oval"},
                                                          {etSlot, "Slot"},
                                                          {etCircularPad, "Circular Pad"},
                                                          {etRectangularPad, "Rectangular Pad"},
                                                          {etOctagonalPad, "Octagonal Pad"},
                                                          {etText, "Text"},
                                                          {etHole, "Hole"},
                                                          {etCylinder, "Cylinder"},
                                                          {etSphere, "Sphere"},
                                                          {etRoundedRectangle, "UnKnown"},
                                                          {etChampheredRectangle, "UnKnown"}};
    for (auto [kind, name] : cases) EXPECT_EQ(TOutlineObject::ElementName(kind), name) << kind;
}

TEST(ElementTexts, InfoOfAnArcLineHoleAndText)
{
    // The guard fixes the decimal separator to a point, so the expected texts do not depend on the
    // locale.
    sys::TDecimalSeparatorGuard g('.');
    auto arc = Arc(1, 0, 0, 1, 0, 0, false);
    arc->LayerName = "L";
    arc->Comment = "c";
    // The arc text runs: loop label, kind, the two end points, the centre, the radius, the start
    // and end angles with two decimals, layer, width, direction and comment; lengths carry nine
    // decimals.
    EXPECT_EQ(arc->GetInfo(), " : 0 | Arc > 1.000000000 , 0.000000000 ; 0.000000000 , 1.000000000 | 0.000000000 , "
                              "0.000000000 | 1.000000000 | 0.00 , 90.00 | L ; 0.000000000 | Counter_Cw | c");
    arc->IsCW = true;
    // Setting IsCW changes only the direction word, from Counter_Cw to Cw.
    EXPECT_NE(arc->GetInfo().find("| Cw | c"), std::string::npos);

    auto line = Line(0, 0, 2.5, 0);
    line->LoopLabel = 3;
    line->LayerName = "TOP";
    line->NetName = "GND";
    line->WidthOrHeight = 0.2;
    // A line writes its two points, then layer, net and layer again before the width, and ends
    // with the empty comment.
    EXPECT_EQ(line->GetInfo(),
              " : 3 | Line > 0.000000000 , 0.000000000 ; 2.500000000 , 0.000000000 | TOP | GND | TOP ; 0.200000000 | ");

    auto hole = Hole(1, 2, 0.5);
    hole->Plated = true;
    // A hole leaves the field before its centre empty, writes the centre and radius, and adds
    // Plated after the width.
    EXPECT_EQ(hole->GetInfo(), " : 0 | Hole >  | 1.000000000 , 2.000000000 | 0.500000000 |  ; 0.000000000 ; Plated | ");

    TBoardOutlineObjectList l;
    // The text is added at (1, 2) with height 0.5 and the three flags set, yet the point fields of
    // its info read zero.
    l.AddText(1, 2, 90, 0.5, "Arial", "Hi", true, true, true);
    // " |" before the height and the width factor has no blank after it.
    EXPECT_EQ(l[0]->InfoByElement(), "0.000000000 , 0.000000000 ; 0.000000000 , 0.000000000 | Hi | Arial |0.500000000 "
                                     "|1.000000000 | Bold | Italic |  ; 0.000000000");
    l[0]->TextIsBold = false;
    // With TextIsBold cleared the Bold word is left out entirely.
    EXPECT_EQ(l[0]->InfoByElement().find("Bold"), std::string::npos);

    // A kind with no text layout of its own gives only the closing layer and width part.
    EXPECT_EQ(TOutlineObject::Create(etRoundedRectangle, 1, 2, 3, 4, 0, 0, 0, 0, 0, false)->InfoByElement(),
              " |  ; 0.000000000");
}

TEST(ElementTexts, FormattedOutputAndShowAll)
{
    // With a comma separator FormattedOutput writes four decimals and uses the comma in every
    // number; fields are split by "|".
    sys::TDecimalSeparatorGuard g(',');
    auto hole = Hole(1, 2, 0.25);
    hole->LoopLabel = 2;
    hole->Plated = true;
    hole->IdfHoleType = htIdfPin;
    const std::string text = hole->FormattedOutput();
    // For a hole the angle fields read 0 and 360; the hole type is written as Pin and the plating
    // as Plated.
    EXPECT_EQ(text, " : 2|Hole|0,0000|0,0000|0,0000|0,0000|1,0000|2,0000|0,2500|0,0000|360,0000|0,0000|0,0000|0,0000"
                    "|||Pin||Plated");

    auto arc = Arc(1, 0, 0, 1, 0, 0, true);
    arc->IdfHoleType = htIdfNONE;  // the hole word is written for every kind; NONE is empty
    const std::string arcText = arc->FormattedOutput();
    // The arc's text ends with empty fields and then its direction word.
    EXPECT_TRUE(arcText.ends_with("|||Cw")) << arcText;
    // A line keeps the default hole type, which is written as Other, followed by an empty field.
    EXPECT_TRUE(Line(0, 0, 1, 1)->FormattedOutput().ends_with("|||Other|"));

    auto line = Line(0.0004, 1, 2, 3);
    line->Comment = "c";
    line->FontName = "F";
    line->LayerName = "L";
    line->KeepoutType = "K";
    // ShowAll rounds to three decimals, so 0.0004 prints as 0,000; the closing words are keepout
    // type, comment, font, layer and the plating word, which is Non-Plated for an unplated
    // element.
    EXPECT_EQ(line->ShowAll(), "Line 0,000 1,000 2,000 3,000 0,000 0,000 | 0,000 0,000 0,000 | K c F L Non-Plated");
}

namespace {

// Registry values below the key the factors are read from.
class TextFactors : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so each test starts from an empty in-memory store
    // and writes back made in one test are not seen by another.
    std::shared_ptr<sys::TMemoryRegistryStore> store_ = std::make_shared<sys::TMemoryRegistryStore>();
    // Reads the FontData value under the same key that Factors passes to SetTextScaleFactors.
    std::string FontData()
    {
        TGetInfoFromRegistry reg(store_);
        reg.SetKey("Torvane\\Fonts");
        return reg.GetStringFromRegistry("FontData");
    }
    // Writes FontData under that same key, so the next Factors call reads it.
    void SetFontData(const std::string& value)
    {
        TGetInfoFromRegistry reg(store_);
        reg.SetKey("Torvane\\Fonts");
        reg.SetStringInRegistry("FontData", value);
    }
    // Builds a text element with the given font, loads its factors from the store and returns them
    // as height factor then width factor.
    std::pair<double, double> Factors(const std::string& font)
    {
        TOutlineObject e(etText, 0, 0, 0, 0, 0, 0, 0, 0, 0, false);
        e.FontName = font;
        e.SetTextScaleFactors("Torvane\\Fonts", store_);
        return {e.TextHeightFactor, e.TextWidthFactor};
    }
};

}  // namespace

TEST_F(TextFactors, DefaultWrittenBackAndLookedUpByNameInCapitals)
{
    sys::TDecimalSeparatorGuard comma(',');         // the stored factors use "." whatever the separator
    // The store starts empty, so the call writes the default table shown next, and an empty font
    // name takes the DEFAULT entry.
    EXPECT_EQ(Factors(""), (std::pair{0.8, 1.0}));  // no font: DEFAULT
    EXPECT_EQ(FontData(), "DEFAULT=0.80,1.0|ARIAL=0.8,1.0|CANDARA=0.65,1.01|TAHOMA=0.65,1.01|"
                          "\"SONY SKETCH EF\"=0.61,0.99");
    // The look-up turns the font name into capitals, so Candara and tahoma match CANDARA and
    // TAHOMA.
    EXPECT_EQ(Factors("Candara"), (std::pair{0.65, 1.01}));
    EXPECT_EQ(Factors("tahoma"), (std::pair{0.65, 1.01}));
    EXPECT_EQ(Factors("Sony Sketch EF"), (std::pair{1.0, 1.0}));  // the stored name has quotes
    EXPECT_EQ(Factors("Courier"), (std::pair{1.0, 1.0}));         // no entry

    SetFontData("");  // empty: the default again
    EXPECT_EQ(Factors("Arial"), (std::pair{0.8, 1.0}));
    // The table holds a FOO entry whose height cannot be read and whose width is empty, a BAR
    // entry with no width, a second FOO entry and an entry with no "=".
    SetFontData("FOO=abc,|BAR=0.5|FOO=0.1,0.2|NOEQUALS");
    EXPECT_EQ(Factors("foo"), (std::pair{1.0, 1.0}));  // the first entry, unreadable and empty factors
    // A missing width comes back as 1.0.
    EXPECT_EQ(Factors("bar"), (std::pair{0.5, 1.0}));
    // An entry without "=" matches nothing, so the font gets 1.0 and 1.0.
    EXPECT_EQ(Factors("NOEQUALS"), (std::pair{1.0, 1.0}));
}

TEST(TextFactorTables, WidthAndAltiumFactorsByFont)
{
    // Expected factors per font; the mixed-case names show that these look-ups ignore case too.
    const struct {
        const char* font;
        double width, altiumHeight, altiumWidth;
    } cases[] = {{"arial", 1.0, 0.75, 1.05},           {"CanDara", 0.89, 0.65, 1.01}, {"TAHOMA", 0.9, 0.65, 1.1},
                 {"Sony Sketch EF", 0.76, 0.61, 0.99}, {"Courier", 1.0, 0.75, 1.1},   {"", 1.0, 0.75, 1.1}};
    for (const auto& c : cases) {
        TOutlineObject e(etText, 0, 0, 0, 0, 0, 0, 0, 0, 0, false);
        e.FontName = c.font;
        e.TextWidthFactor = 7;
        double h = 0, w = 0;
        // Fonts not in the table, such as Courier or an empty name, get 0.75 and 1.1; Arial
        // differs from that only in its width, 1.05.
        e.SetAltiumTextHeightAndWidthFactors(h, w);
        EXPECT_EQ(e.TextWidthFactor, 7) << c.font;  // the element is not changed
        EXPECT_EQ(h, c.altiumHeight) << c.font;
        EXPECT_EQ(w, c.altiumWidth) << c.font;
        // Unlike the call above, this one writes the element's TextWidthFactor.
        e.SetTextWidthFactor();
        EXPECT_EQ(e.TextWidthFactor, c.width) << c.font;
    }
}

TEST(TextSizes, MeasuredAtOnePixelPerThou)
{
    TScriptedMessages dialogs;
    sys::TFontMetrics m;
    m.Height = 120;
    m.Ascent = 50;
    m.AverageCharWidth = 40;
    m.MaxCharWidth = 80;
    // The scripted metrics are what every measure in this test returns, in pixels.
    dialogs->ScriptMetrics(m);
    TBoardOutlineObjectList l;
    // Each letter counts once, ü and ß included, so the text is five characters long.
    l.AddText(1, 2, 0, 0.00254, "Arial", "Grüße", true, false, false);  // 100 thou, five characters
    TOutlineObject& t = *l[0];
    t.TextWidthFactor = 0.5;
    t.TextHeightFactor = 2;
    // One thou in metres; at one pixel per thou, a metric in pixels times px gives metres.
    constexpr double px = 25.4e-6;

    double h = 0, len = 0, wf = 7;
    // h comes out as 0.00127, half the 0.00254 text height, with the width and height factors at
    // 0.5 and 2; the length is five characters at the 80-pixel MaxCharWidth, and wf keeps the 7 it
    // was given.
    t.GetSwTextSize(h, len, wf);
    ASSERT_EQ(dialogs->FontRequests.size(), 1u);
    EXPECT_EQ(dialogs->FontRequests[0].FontName, "Arial");
    EXPECT_EQ(dialogs->FontRequests[0].PixelHeight, 100);  // size -75 at 96 ppi asks a cell of 100
    EXPECT_NEAR(h, 0.00127, 1e-15);
    EXPECT_NEAR(len, 5 * 80 * px, 1e-15);
    EXPECT_EQ(wf, 7);
    // The Altium TrueType size takes Ascent times TextHeightFactor for the height and five
    // characters at AverageCharWidth times TextWidthFactor for the length.
    t.GetAltiumTtTextSize(h, len);
    EXPECT_NEAR(h, 50 * 2 * px, 1e-15);
    EXPECT_NEAR(len, 5 * 40 * 0.5 * px, 1e-15);
    // The stroke size takes the full Height for the height and the average width times 2.1 per
    // character for the length.
    t.GetAltiumStrokeTextSize(h, len);
    EXPECT_NEAR(h, 120 * px, 1e-15);
    EXPECT_NEAR(len, 5 * 40 * 2.1 * px, 1e-15);

    // The cell asked for by height: MulDiv of the point size, which is truncated.
    const std::pair<double, int> asks[] = {
        {0.000254, 9}, {0.0000635, 1} /* 2.5 thou: 2 */, {0.0000127, 0}, {0.0254, 1000}};
    // For 10 thou the point size is 7.5, truncated to 7, and 7 x 96 / 72 = 9.33 gives a cell of 9;
    // 0.5 thou truncates to 0 and asks 0, and 1000 thou asks 1000.
    for (auto [height, cell] : asks) {
        dialogs->FontRequests.clear();
        t.TextHeight = height;
        t.GetSwTextSize(h, len, wf);
        ASSERT_EQ(dialogs->FontRequests.size(), 1u);
        EXPECT_EQ(dialogs->FontRequests[0].PixelHeight, cell) << height;
    }

    // A font that cannot be measured: the error box, and sizes of zero.
    sys::TFontMetrics failed;
    // Ok is false, so the Ascent of 9 is never used and both sizes come out as zero.
    failed.Ok = false;
    failed.Ascent = 9;
    dialogs->ScriptMetrics(failed);
    dialogs->ExpectMessage("Get Text Metric failed", sys::mrOk);
    t.GetAltiumTtTextSize(h, len);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(len, 0);
    // The failure is shown as an error box, answered OK by the script.
    EXPECT_EQ(dialogs->Seen().back().Type, "Error");
    dialogs->ExpectMessage("Get Text Metric failed", sys::mrOk);
    // A second failed measure, here with a NaN height, shows the box again and also leaves h at
    // zero.
    t.TextHeight = std::nan("");
    t.GetAltiumStrokeTextSize(h, len);
    EXPECT_EQ(h, 0);
}

TEST(TextPlacement, SwAndPlatewrightAnglesAndFlips)
{
    TScriptedMessages dialogs;
    sys::TFontMetrics m;
    m.Ascent = 100;
    m.AverageCharWidth = 100;
    dialogs->ScriptMetrics(m);
    // Each case gives the side, the StartAngle set, the angle the text is expected to run along,
    // the two flip flags expected and StartAngle afterwards.
    const struct {
        bool platewright, top;
        double start, angle;
        int vertical, horizontal;
        double startAfter;
    } cases[] = {
        {false, true, 45, 45, 0, 0, 45},    {false, true, 135, 315, 1, 1, 135},   {false, true, 180, 360, 1, 1, 180},
        {false, true, 90, 90, 0, 0, 90},    {false, false, 200, 290, 1, 1, 200},  {false, false, 180, 360, 1, 1, 180},
        {false, false, 30, -30, 0, 0, 30},  {false, false, 270, -270, 0, 0, 270}, {true, true, 180, 360, 1, 0, 180},
        {true, true, 135, 315, 1, 0, 135},  {true, true, 90, 90, 0, 0, 90},       {true, true, 360, 0, 0, 0, 0},
        {true, false, 200, 200, 0, 0, 200}, {true, false, 225, 225, 0, 0, 225},   {true, false, 30, 210, 1, 0, 30},
        {true, false, 300, 480, 1, 0, 300},
    };
    for (const auto& c : cases) {
        TBoardOutlineObjectList l;
        // The text is added at (10, 20) with an empty font name, and the scripted average width is
        // 100 pixels per character.
        l.AddText(10, 20, c.start, 0.00254, "", "ab", true, false, false);  // 100 thou: L = 2 x 100 px
        TOutlineObject& t = *l[0];
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, h = 0;
        int v = -1, hf = -1;
        if (c.platewright)
            t.GetSwPlatewrightTextParams(c.top, x1, y1, x2, y2, h, v, hf);
        else
            t.GetSwTextParams(c.top, x1, y1, x2, y2, h, v, hf);
        // a is the direction the text is drawn along, not StartAngle: a top-side 135 is drawn at
        // 315 with both flips set, a bottom-side 30 at -30, and the Platewright bottom-side 30 at
        // 210 with only the vertical flip.
        const double length = 2 * 100 * 25.4e-6, a = c.angle * MathUtils::Pi / 180;
        EXPECT_EQ(x1, 10);
        EXPECT_EQ(y1, 20);
        EXPECT_NEAR(x2, 10 + length * std::cos(a), 1e-12) << c.start << " " << c.top;
        EXPECT_NEAR(y2, 20 + length * std::sin(a), 1e-12) << c.start << " " << c.top;
        EXPECT_EQ(v, c.vertical) << c.start << " " << c.top;
        EXPECT_EQ(hf, c.horizontal) << c.start << " " << c.top;
        EXPECT_NEAR(h, 100 * 25.4e-6, 1e-15);
        // StartAngle is left as set in every case but one: the Platewright top-side 360 comes back
        // as 0.
        EXPECT_EQ(t.StartAngle, c.startAfter);
    }
}

TEST(TextPlacement, InventorTextBoxSnapsTheAngle)
{
    const struct {
        bool top;
        double start, after;
        bool left;
    } cases[] = {
        {true, 359.995, 0, true}, {true, 0.005, 0, true},       {true, 90.004, 90, true}, {false, 90, 270, true},
        {true, 180, 180, false},  {false, 179.995, 180, false}, {true, 270, 270, true},   {false, 270, 90, true},
        {false, 45, 0, true},     {true, 45, 0, true},          {false, 135, 270, true},  {true, 135, 180, true},
        {true, 200, 180, true},   {false, 200, 270, true},      {true, 300, 270, true},   {false, 300, 0, true},
        {true, -10, -10, true},   {true, 400, 400, true},
    };
    for (const auto& c : cases) {
        // The start angle is passed as the ninth constructor argument, read back through
        // StartAngle.
        TOutlineObject t(etText, 0, 0, 0, 0, 0, 0, 0, c.start, 0, false);
        bool left = !c.left;
        // left starts as the opposite of the expected value so each case shows that the call
        // writes it; only 180 on either side gives false.
        t.AdjustInventorTextBox(c.top, left);
        EXPECT_EQ(t.StartAngle, c.after) << c.start << " " << c.top;
        // Within a few thousandths of a right angle the angle snaps to it; on the bottom side 90
        // and 270 swap, and -10 and 400 pass through unchanged.
        EXPECT_EQ(left, c.left) << c.start << " " << c.top;
    }
}
