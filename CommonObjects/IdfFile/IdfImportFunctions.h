#pragma once
// Conversions from IDF sections to element lists: the records of an outline,
// keepout, library or drilled-holes section become elements, and the holes of
// one kind and plating become a named hole list with its hole-cut attribute
// name. The lists belong to the caller; these functions only append to them.
// They keep no state and do not change the section, so they are free
// functions rather than members of the file object.

#include "IDFfile.h"
#include "IdfStrUtils.h"
#include "PcbObjectList.h"

#include <string>
#include <vector>

namespace IdfImportFunctions {

// The distance within which the host joins the ends of a sketch it heals
// before a base extrusion (and drops figures shorter than it), in the units
// of the lists handed to it. The board's loops are judged with it too.
constexpr double SketchHealTolerance = 1e-4;

// One pair of enclosing double quotes removed (a lone double quote becomes empty).
inline std::string RemoveQuotes(const std::string& Text) { return IdfStrUtils::RemoveQuotes(Text); }
// The trailing extension of the file-name part removed (the one rule of the system).
inline std::string RemoveExtension(const std::string& FilenameWithExt)
{
    return IdfStrUtils::RemoveTrailingExtension(FilenameWithExt);
}

// htPIN, htVIA, htMTG and htTOOL map to their element kinds; anything else
// (htNONE, htOTHER, an unknown value) to htIdfOther.
TIdfHoleType TranslateHoleType(THoleType HoleType);
// True only for psPTH.
bool TranslatePlatingStyleToBoolean(TPlatingStyle PlatingStyle);
// False only for ltBOTTOM.
bool TopOrBottomLayerToBoolean(TLayerType aLayer);

// Appends the elements of Section to List, every length multiplied by Factor,
// and sets the list's height, offset, loop count, colour, name and side from
// the section. A loop of one arc whose ends meet within SketchHealTolerance
// (an arc of nearly a full turn) is the circle it draws. A section without
// records changes nothing.
void SectionToOutlineList(const TSection& Section, TBoardOutlineObjectList& List, double Factor);

// What keeps a loop of an outline from taking its place in the board part.
enum TLoopFault { lfNone, lfOpen, lfNoArea, lfOutside };
struct TOutlineLoop {
    int Label = 0;  // the loop label, counted from the section's first
    int Line = 0;   // the file line of its first point; 0 when not known
    TLoopFault Fault = lfNone;
    double Gap = 0.0;  // lfOpen: how far its ends lie apart, in the section's (output) units
};
// The loops of an outline section judged as the host builds the part from
// them: the elements SectionToOutlineList gives, lines and arcs no longer
// than Tolerance dropped, each loop chained within Tolerance. A loop is open
// when it does not chain into closed shapes, and encloses no area when twice
// its area is no more than Tolerance times its length (a loop no wider than
// the tolerance, which healing collapses). The first loop is the board; every
// further one is a cut-out, which must also lie inside the first. In loop order.
std::vector<TOutlineLoop> OutlineLoops(const TSection& Section, double Tolerance);

// The hole-cut attribute name of a hole class ("PthPinHoleCutAttribute", ...);
// empty for psNONE or an unknown kind.
std::string BuildIdfHoleAttributeName(TPlatingStyle aPlatingStyle, THoleType aHoleType);
// The word of a hole kind in the names of hole lists and hole ids ("PinHoles",
// "ViaHoles", ...); empty for an unknown kind.
std::string HoleKindWord(THoleType aHoleType);
// The name of the hole list of a class ("PlatedPinHoles", "ViaHoles", ...).
std::string HoleListName(THoleType HoleType, TPlatingStyle PlatingStyle);

// Appends copies of the holes of a DRILLED_HOLES section whose kind and plating
// translate to those asked for (and, with the filter active, that pass the
// size filter aHoleFilterValue, a diameter in the section's unit, within
// HoleFilterTolerance of that unit), names the list after the class, gives it
// the class's attribute name and orders it into loops, one per hole.
void DrilledHolesSectionToOutlineList(const TSection& Section, THoleType HoleType, TPlatingStyle PlatingStyle,
                                      bool aHoleFilterIsActive, bool aIsGreaterThan, double aHoleFilterValue,
                                      TBoardOutlineObjectList& List);

}  // namespace IdfImportFunctions
