// Sections to element lists.

#include "IdfImportFunctions.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace IdfImportFunctions {

TIdfHoleType TranslateHoleType(THoleType HoleType)
{
    switch (HoleType) {
    case htPIN: return htIdfPin;
    case htVIA: return htIdfVia;
    case htMTG: return htIdfMounting;
    case htTOOL: return htIdfTooling;
    default: return htIdfOther;
    }
}

bool TranslatePlatingStyleToBoolean(TPlatingStyle PlatingStyle) { return PlatingStyle == psPTH; }

bool TopOrBottomLayerToBoolean(TLayerType aLayer) { return aLayer != ltBOTTOM; }

namespace {

// Builds a hole centred on the record's point, with centre and radius scaled by Factor and a 0 to
// 360 degree sweep. Plating and kind come through the translators, so any plating but psPTH gives
// an unplated hole. For example, Radius 0.5 with Factor 25.4 gives Rad 12.7.
TOutlineObjectPtr NewHole(const TDataRec& Rec, double Factor)
{
    auto hole =
        TOutlineObject::Create(etHole, 0, 0, 0, 0, Rec.X * Factor, Rec.Y * Factor, Rec.Radius * Factor, 0, 360, false);
    hole->Plated = TranslatePlatingStyleToBoolean(Rec.PlatingStyle());
    hole->IdfHoleType = TranslateHoleType(Rec.HoleType());
    return hole;
}

// The element that record cur adds after record prev of the same loop, or null.
TOutlineObjectPtr ElementOf(const TDataRec& prev, const TDataRec& cur, const TDataRec* next, double Factor)
{
    // The record type of cur chooses the element. Each line or arc runs from the previous record's
    // point to this record's point.
    switch (cur.RecType) {
    case rtLINE:
        // A point followed by a circle is that circle's centre.
        if (next && next->RecType == rtCIRCLE) return nullptr;
        return TOutlineObject::Create(etLine, prev.X * Factor, prev.Y * Factor, cur.X * Factor, cur.Y * Factor, 0, 0, 0,
                                      0, 0, false);
    case rtARC:
        // The arc's centre is this record's Xorig and Yorig. A negative Direction makes it
        // clockwise.
        return TOutlineObject::Create(etArc, prev.X * Factor, prev.Y * Factor, cur.X * Factor, cur.Y * Factor,
                                      cur.Xorig * Factor, cur.Yorig * Factor, 0, 0, 0, cur.Direction < 0);
    case rtCIRCLE:
        return TOutlineObject::Create(etCircle, 0, 0, 0, 0, prev.X * Factor, prev.Y * Factor, cur.Radius * Factor, 0,
                                      360, false);
    case rtDRILLED_HOLE: return NewHole(cur, Factor);
    // Any other record type yields null, so the caller adds nothing for it.
    default: return nullptr;
    }
}

// An arc whose ends meet within the tolerance the host heals with becomes
// the circle it nearly is: healed, the arc would collapse to nothing.
void CloseNearlyFullArc(TOutlineObject& e)
{
    // Returns unless the element is an arc whose ends are within SketchHealTolerance. For example,
    // ends 5e-5 apart pass on to the radius test, and ends 2e-4 apart return. A NaN distance also
    // returns.
    if (e.Element != etArc || !(std::hypot(e.X2 - e.X1, e.Y2 - e.Y1) <= SketchHealTolerance)) return;
    const double radius = std::hypot(e.X1 - e.xc, e.Y1 - e.yc);
    // An arc whose radius is not above the tolerance stays an arc, since a circle of that size
    // would be degenerate too.
    if (!(radius > SketchHealTolerance)) return;
    // The circle keeps the arc's centre and radius. Its end points are zeroed and its sweep is set
    // to a full counter-clockwise turn.
    e.Element = etCircle;
    e.Rad = radius;
    e.X1 = e.Y1 = e.X2 = e.Y2 = 0.0;
    e.StartAngle = 0.0;
    e.EndAngle = 360.0;
    e.IsCW = false;
}

}  // namespace

void SectionToOutlineList(const TSection& Section, TBoardOutlineObjectList& List, double Factor)
{
    const auto& records = Section.Records();
    // A section without records leaves even the list's height, name and side untouched.
    if (records.empty()) return;

    const TDataRec* prev = records.front();
    // Any first record but a hole is the start point of the first loop.
    if (prev->RecType == rtDRILLED_HOLE) {
        auto hole = NewHole(*prev, Factor);
        // Label 0, not the record's Loop. DrilledHolesSectionToOutlineList gives its first hole
        // the same label.
        hole->LoopLabel = 0;
        List.Add(hole);
    }
    // Each record is read against its predecessor, so records start at the second.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const TDataRec& cur = *records[i];
        // A record that starts another loop adds no element.
        if (cur.Loop == prev->Loop) {
            // The next record lets a point that only gives a following circle its centre add no
            // line.
            const TDataRec* next = (i + 1 < records.size()) ? records[i + 1] : nullptr;
            if (auto element = ElementOf(*prev, cur, next, Factor)) {
                // The element is its loop's only one when prev is the first record or follows
                // another loop, and no next record continues the loop. For example, start point P
                // then arc A, followed by a record of another loop, gives a lone arc.
                const bool loneInLoop =
                    (i == 1 || records[i - 2]->Loop != cur.Loop) && (!next || next->Loop != cur.Loop);
                if (loneInLoop) CloseNearlyFullArc(*element);
                element->LoopLabel = cur.Loop;
                List.Add(element);
            }
        }
        // Prev advances even past a record that starts a new loop, so that record becomes the new
        // loop's start point.
        prev = &cur;
    }

    List.BodyHeight = Section.Thickness * Factor;
    List.offset = Section.Offset * Factor;
    // Copied from the section, not counted from the elements added.
    List.NumLoops = Section.NumLoops;
    List.Colour = Section.BodyColour;
    List.ListName = Section.GeometryName;
    List.Top = TopOrBottomLayerToBoolean(Section.LayerType);
}

// The hole type picks the kind word and the plating picks the prefix. For example, psNPTH with
// htMTG gives "NpthMtgCutAttribute".
std::string BuildIdfHoleAttributeName(TPlatingStyle aPlatingStyle, THoleType aHoleType)
{
    std::string kind;
    switch (aHoleType) {
    case htNONE: kind = "NoneHoleCutAttribute"; break;
    case htPIN: kind = "PinHoleCutAttribute"; break;
    case htVIA: kind = "ViaHoleCutAttribute"; break;
    case htMTG: kind = "MtgCutAttribute"; break;
    case htTOOL: kind = "ToolingHoleCutAttribute"; break;
    case htOTHER: kind = "OtherHoleCutAttribute"; break;
    default: return "";
    }
    switch (aPlatingStyle) {
    case psPTH: return "Pth" + kind;
    case psNPTH: return "Npth" + kind;
    default: return "";
    }
}

std::string HoleKindWord(THoleType aHoleType)
{
    // by THoleType
    static constexpr std::array<std::string_view, 6> words = {"NoneHoles",     "PinHoles",  "ViaHoles",
                                                              "MountingHoles", "ToolHoles", "OtherHoles"};
    // Values outside 0..5 get an empty word instead of an out-of-range index.
    if (aHoleType < 0 || static_cast<std::size_t>(aHoleType) >= words.size()) return "";
    return std::string(words[static_cast<std::size_t>(aHoleType)]);
}

std::string HoleListName(THoleType HoleType, TPlatingStyle PlatingStyle)
{
    const bool plated = PlatingStyle == psPTH;
    const std::string kind = HoleKindWord(HoleType);
    // A plated via list is plainly "ViaHoles". Every other class gets a prefix. For example, htPIN
    // with psNONE gives "NonPlatedPinHoles", and an unknown kind gives "Plated" or "NonPlated"
    // alone.
    if (HoleType == htVIA && plated) return kind;
    return (plated ? "Plated" : "NonPlated") + kind;
}

void DrilledHolesSectionToOutlineList(const TSection& Section, THoleType HoleType, TPlatingStyle PlatingStyle,
                                      bool aHoleFilterIsActive, bool aIsGreaterThan, double aHoleFilterValue,
                                      TBoardOutlineObjectList& List)
{
    // Classes are compared after translation. So htNONE, htOTHER and unknown kinds all match as
    // htIdfOther, and psNONE matches psNPTH.
    const bool plated = TranslatePlatingStyleToBoolean(PlatingStyle);
    const TIdfHoleType kind = TranslateHoleType(HoleType);
    // Lengths of a parsed section are in the output unit of its file object.
    const double tolerance = HoleFilterTolerance(Section.Units);
    // The holes SectionToOutlineList makes of the section (the first record,
    // and every later one that continues its predecessor's loop), only those
    // of the class asked for.
    const auto& records = Section.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TDataRec& rec = *records[i];
        // Skips records that are not holes and records that start a later loop.
        if (rec.RecType != rtDRILLED_HOLE || (i > 0 && rec.Loop != records[i - 1]->Loop)) continue;
        if (TranslatePlatingStyleToBoolean(rec.PlatingStyle()) != plated || TranslateHoleType(rec.HoleType()) != kind)
            continue;
        // Factor 1.0, because the lengths are already in the output unit.
        auto hole = NewHole(rec, 1.0);
        hole->LoopLabel = i == 0 ? 0 : rec.Loop;
        // With the filter inactive, every hole of the class is kept.
        if (aHoleFilterIsActive && !hole->HoleFilterTest(aIsGreaterThan, aHoleFilterValue, tolerance)) continue;
        List.Add(std::move(hole));
    }

    List.ListName = HoleListName(HoleType, PlatingStyle);
    List.AttributeName = BuildIdfHoleAttributeName(PlatingStyle, HoleType);
    // Always true, whatever the section's layer.
    List.Top = true;
    List.MakeListWithTolerance(List, 0, 0);
}

}  // namespace IdfImportFunctions
