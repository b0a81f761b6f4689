// The naming tables of the IDF file object: display names of section kinds
// and layers, feature and hole-group names, hole-cut attribute names read
// back, feature names decoded into section kind, name and layer, and unit
// names. Pure functions of their arguments.

#include "IDFfile.h"

#include "IdfImportFunctions.h"
#include "SysUtils.h"

#include <utility>

namespace {

// The match is case-sensitive; every caller in this file passes text already upper-cased.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Text without its last n characters (UTF-8 characters); "" when it has no more.
std::string DropLast(const std::string& s, std::size_t n)
{
    // Counts UTF-8 characters, not bytes; e.g. "Top_Sketch" (10 characters) with n = 7 gives
    // "Top".
    const std::size_t len = sys::Utf8Length(s);
    return len <= n ? std::string() : sys::Utf8Left(s, len - n);
}

// Text without its first n characters (UTF-8 characters).
std::string DropFirst(const std::string& s, std::size_t n) { return s.substr(sys::Utf8Left(s, n).size()); }

TLayerType LayerFromSketchName(const std::string& upperName)
{
    // The first word found in table order wins, and the match is anywhere in the name, e.g.
    // "PLACE_OUTLINE_BOTTOM" gives ltBOTTOM; a name with none of the words falls back to ltTOP.
    static const std::pair<const char*, TLayerType> words[] = {
        {"TOP", ltTOP}, {"BOTTOM", ltBOTTOM}, {"BOTH", ltBOTH}, {"INNER", ltINNER}, {"ALL", ltALL}};
    for (const auto& [word, layer] : words)
        if (Contains(upperName, word)) return layer;
    return ltTOP;
}

// Names that IsSpecialOtherOutlineSectionFromName accepts, compared ignoring case.
constexpr const char* kSpecialOtherOutlines[] = {"TOPPADS",           "BOTTOMPADS",  "VIAS",          "TOPTRACKS",
                                                 "BOTTOMTRACKS",      "TOPOVERLAY",  "BOTTOMOVERLAY", "TOPOVERLAYTEXT",
                                                 "BOTTOMOVERLAYTEXT", "TOPPOLYGONS", "BOTTOMPOLYGONS"};

}  // namespace

// The seven outline and keepout kinds get mixed-case display names, the body-element kind gets an
// empty name, and every other kind gets its IDF keyword from IdfKeyword.
std::string TIDFfile::SectionNameFromSectionType(TSectionType aSectionType)
{
    switch (aSectionType) {
    case stOTHER_OUTLINE: return "Other_Outline";
    case stROUTE_OUTLINE: return "Route_Outline";
    case stPLACE_OUTLINE: return "Place_Outline";
    case stROUTE_KEEPOUT: return "Route_Keepout";
    case stVIA_KEEPOUT: return "Via_Keepout";
    case stPLACE_KEEPOUT: return "Place_Keepout";
    case stPLACE_REGION: return "Place_Region";
    case stALTIUMBODYELEMENT: return std::string();
    default: return IdfKeyword(aSectionType);
    }
}

std::string TIDFfile::SectionNameFromType(const TSection& aSection)
{
    return SectionNameFromSectionType(aSection.SectType);
}

std::string TIDFfile::LayerNameFromLayerType(TLayerType LayerType)
{
    switch (LayerType) {
    case ltTOP: return "Top";
    case ltBOTTOM: return "Bottom";
    case ltBOTH: return "Both";
    case ltINNER: return "Inner";
    case ltALL: return "All";
    default: return std::string();
    }
}

std::string TIDFfile::FeatureDetailFromSectionAndLayer(TSectionType aSectionType, TLayerType aLayerType)
{
    std::string detail = SectionNameFromSectionType(aSectionType);
    // Only kinds whose enum value lies from stOTHER_OUTLINE to stPLACE_REGION get a layer, e.g.
    // stOTHER_OUTLINE on ltBOTTOM gives "Other_Outline > Bottom"; an unnamed layer leaves a bare "
    // > ".
    if (aSectionType >= stOTHER_OUTLINE && aSectionType <= stPLACE_REGION)
        detail += " > " + LayerNameFromLayerType(aLayerType);
    return detail;
}

std::string TIDFfile::DrilledHoleFeatureDetail(TIdfHoleType aHoleType, TPlatingStyle aPlatingStyle)
{
    // The plating word is joined to the kind with no space, e.g. psPTH with htIdfPin gives
    // "PlatedPin Hole"; any other plating style gives just "Pin Hole".
    std::string detail = aPlatingStyle == psPTH ? "Plated" : aPlatingStyle == psNPTH ? "Non Plated" : "";
    switch (aHoleType) {
    case htIdfNONE: detail += "None"; break;
    case htIdfPin: detail += "Pin"; break;
    case htIdfVia: detail += "Via"; break;
    case htIdfMounting: detail += "Mounting"; break;
    case htIdfTooling: detail += "Tooling"; break;
    case htIdfOther: detail += "Other"; break;
    }
    return detail + " Hole";
}

TSectionType TIDFfile::SectionTypeFromName(const std::string& SectionName)
{
    // Matches the display names ignoring case, e.g. "route_keepout" gives stROUTE_KEEPOUT; kinds
    // not listed here, such as the board outline, give stNONE.
    for (TSectionType t : {stPLACE_OUTLINE, stPLACE_KEEPOUT, stPLACE_REGION, stROUTE_OUTLINE, stROUTE_KEEPOUT,
                           stVIA_KEEPOUT, stOTHER_OUTLINE})
        if (sys::SameText(SectionName, SectionNameFromSectionType(t))) return t;
    return stNONE;
}

bool TIDFfile::IdfOutlineTest(const std::string& OutlineName)
{
    // Five kinds must match exactly (ignoring case); a place outline is accepted when its name
    // appears anywhere, e.g. "Place_Outline_Top".
    for (TSectionType t : {stPLACE_KEEPOUT, stPLACE_REGION, stROUTE_OUTLINE, stROUTE_KEEPOUT, stVIA_KEEPOUT})
        if (sys::SameText(OutlineName, SectionNameFromSectionType(t))) return true;
    return sys::ContainsText(OutlineName, SectionNameFromSectionType(stPLACE_OUTLINE));
}

void TIDFfile::SectionInfoFromFeatureName(const std::string& ElementName, TSectionType& SectionType, std::string& Name,
                                          TLayerType& Layer)
{
    // The tests below run in order and the first substring found decides the kind, so their order
    // matters.
    Name = ElementName;
    // E.g. "Other_Outline_TopPads_Sketch" loses its last 7 characters to become
    // "Other_Outline_TopPads"; the cut is made at the end wherever the word appeared.
    if (sys::ContainsText(Name, "SKETCH")) Name = DropLast(Name, 7);  // a separator and the word Sketch
    const std::string upper = sys::AsciiUpperCase(Name);
    if (Contains(upper, "PCBOUTLINE")) {
        SectionType = stBOARD_OUTLINE;
        Layer = ltTOP;
        Name = "PcbOutline";
    } else if (Contains(upper, "OTHER_OUTLINE")) {
        SectionType = stOTHER_OUTLINE;
        Layer = LayerFromSketchName(upper);
        // Continuing the example, dropping 14 characters leaves "TopPads".
        Name = DropFirst(Name, 14);  // the prefix and one separator
    } else if (Contains(upper, "PLACE_OUTLINE")) {
        SectionType = stPLACE_OUTLINE;
        Layer = LayerFromSketchName(upper);
    } else if (Contains(upper, "ROUTE_OUTLINE")) {
        SectionType = stROUTE_OUTLINE;
        Layer = LayerFromSketchName(upper);
    } else if (Contains(upper, "VIA_KEEPOUT")) {
        SectionType = stVIA_KEEPOUT;
        Layer = ltNONE;
    } else if (Contains(upper, "PLACEKEEPOUT")) {
        SectionType = stPLACE_KEEPOUT;
        Layer = LayerFromSketchName(upper);
    } else if (Contains(upper, "ROUTEKEEPOUT")) {
        SectionType = stROUTE_KEEPOUT;
        Layer = LayerFromSketchName(upper);
    } else if (Contains(upper, "PLACE_REGION")) {
        SectionType = stPLACE_REGION;
        Layer = LayerFromSketchName(upper);
        // Only the text after the last underscore is kept, e.g. "Place_Region_Top_GroupA" gives
        // "GroupA".
        const std::size_t last = Name.rfind('_');
        if (last != std::string::npos) Name = Name.substr(last + 1);
    } else {
        // An unrecognised name gives no kind, no layer and an empty name.
        SectionType = stNONE;
        Layer = ltNONE;
        Name.clear();
    }
}

bool TIDFfile::IsSpecialOtherOutlineSectionFromName(const std::string& Name)
{
    for (const char* special : kSpecialOtherOutlines)
        if (sys::SameText(Name, special)) return true;
    return false;
}

bool TIDFfile::IsSpecialOtherOutlineSection(const TSection& Section)
{
    // A section counts only when it is an OTHER_OUTLINE and its geometry name is in the table,
    // ignoring case.
    return Section.SectType == stOTHER_OUTLINE && IsSpecialOtherOutlineSectionFromName(Section.GeometryName);
}

void TIDFfile::PopulateDrilledHolesSketchList(sys::TStringList& SketchList)
{
    // Appends the nine fixed names after any entries the list already has.
    for (const char* name :
         {"PlatedPinHoles", "NonPlatedPinHoles", "PlatedMountingHoles", "NonPlatedMountingHoles", "ViaHoles",
          "PlatedToolHoles", "NonPlatedToolHoles", "PlatedOtherHoles", "NonPlatedOtherHoles"})
        SketchList.Add(name);
}

std::string TIDFfile::BuildHoleId(THoleType HoleType, TPlatingStyle PlatingStyle)
{
    const std::string hole = IdfImportFunctions::HoleKindWord(HoleType);
    // A plated via uses the bare hole word; every other case gets a plating prefix, e.g. psNPTH
    // gives "NonPlated" plus the word.
    if (HoleType == htVIA && PlatingStyle == psPTH) return hole;
    switch (PlatingStyle) {
    case psNONE: return "NonePlated" + hole;
    case psPTH: return "Plated" + hole;
    case psNPTH: return "NonPlated" + hole;
    default: return hole;
    }
}

// The first style and type whose built name equals the attribute wins; with no match, both
// out-parameters keep the values they came in with.
void TIDFfile::HoleSectionDataFromAttributeField(const std::string& AttributeName, THoleType& HoleType,
                                                 TPlatingStyle& PlatingStyle)
{
    // The names the hole lists are built with, read backwards.
    for (TPlatingStyle style : {psPTH, psNPTH})
        for (THoleType type : {htPIN, htMTG, htVIA, htTOOL, htOTHER, htNONE})
            if (AttributeName == IdfImportFunctions::BuildIdfHoleAttributeName(style, type)) {
                HoleType = type;
                PlatingStyle = style;
                return;
            }
}

std::string TIDFfile::BuildSpecialPcbFeatureAttributeName(const std::string& aFeatureName, bool aTop)
{
    struct TRow {
        const char* Name;
        const char* Top;     // nullptr: unchanged
        const char* Bottom;  // nullptr: unchanged
    };
    // Each row maps a feature name, matched ignoring case, to its top and bottom attribute names;
    // e.g. "TopPads" with aTop false finds a null bottom entry and comes back unchanged, as does
    // any name not in the table.
    static const TRow rows[] = {
        {"VIASALT", "ViasBoss", "ViasBoss"},
        {"PADS", "TopPadsBoss", "BottomPadsBoss"},
        {"TOPPADS", "TopPadsBoss", nullptr},
        {"BOTTOMPADS", nullptr, "BottomPadsBoss"},
        {"VIAS", "TopViasBoss", "BottomViasBoss"},
        {"TOPVIAS", "TopViasBoss", nullptr},
        {"BOTTOMVIAS", nullptr, "BottomViasBoss"},
        {"TRACKS", "TopTracksBoss", "BottomTracksBoss"},
        {"TOPTRACKS", "TopTracksBoss", nullptr},
        {"BOTTOMTRACKS", nullptr, "BottomTracksBoss"},
        {"SILKSCREEN", "TopSilkScreenBoss", "BottomSilkScreenBoss"},
        {"TOPOVERLAY", "TopSilkScreenBoss", nullptr},
        {"BOTTOMOVERLAY", nullptr, "BottomSilkScreenBoss"},
        {"SILKSCREENTEXT", "TopSilkScreenTextBoss", "BottomSilkScreenTextBoss"},
        {"TOPOVERLAYTEXT", "TopSilkScreenTextBoss", nullptr},
        {"BOTTOMOVERLAYTEXT", nullptr, "BottomSilkScreenTextBoss"},
        {"POLYGONS", "TopPolygonsBoss", "BottomPolygonsBoss"},
        {"TOPPOLYGONS", "TopPolygonsBoss", nullptr},
        {"BOTTOMPOLYGONS", nullptr, "BottomPolygonsBoss"},
    };
    for (const TRow& row : rows)
        if (sys::SameText(aFeatureName, row.Name)) {
            const char* name = aTop ? row.Top : row.Bottom;
            return name ? std::string(name) : aFeatureName;
        }
    return aFeatureName;
}

void TIDFfile::DecodeSectionDataFromAttributeName(const std::string&, TSectionType&) {}

std::string TIDFfile::BuildGenericIdfSectionAttributeNameWithIndex(const TSection& Section, int Index)
{
    // PLACE_REGION sections get no name: only the kinds below have a base name.
    const TSectionType t = Section.SectType;
    // The range follows enum order from stBOARD_OUTLINE to stPLACE_KEEPOUT; any kind outside it
    // gets an empty name.
    if (t < stBOARD_OUTLINE || t > stPLACE_KEEPOUT) return std::string();
    std::string base = IdfKeyword(t);
    if (t == stOTHER_OUTLINE) base += "_" + Section.GeometryName;
    std::string layer;
    switch (Section.LayerType) {
    case ltTOP: layer = "_Top_"; break;
    case ltBOTTOM: layer = "_Bottom_"; break;
    case ltBOTH: layer = "_Both_"; break;
    case ltINNER: layer = "_Inner _"; break;
    case ltALL: layer = "_All_"; break;
    default: layer = "_"; break;
    }
    // A board outline takes the bare keyword; an other outline takes the keyword, its geometry
    // name and the layer with both underscores.
    if (t == stBOARD_OUTLINE) return base;
    if (t == stOTHER_OUTLINE) return base + layer;
    // The trailing underscore is removed before another is put in front, e.g. ltTOP with Index 3
    // gives the keyword followed by "__Top|3".
    layer.pop_back();
    return base + "_" + layer + "|" + sys::IntToStr(Index);
}

std::string TIDFfile::PlaceRegionComponentGroupNameFromFeatureName(const std::string& aFeatureName)
{
    // Returns the text between the first and second underscores, e.g. "Region_GroupA_Top" gives
    // "GroupA"; with no underscore the whole name is returned, and with one, everything after it.
    const std::size_t first = aFeatureName.find('_');
    if (first == std::string::npos) return aFeatureName;
    std::string rest = aFeatureName.substr(first + 1);
    const std::size_t next = rest.find('_');
    if (next != std::string::npos) rest.erase(next);
    return rest;
}

std::string TIDFfile::UnitsToStr(TUnitsType aUnits)
{
    switch (aUnits) {
    // Lower-case words; StrToUnits reverses this ignoring case, and any unit not listed gives an
    // empty string here and utNONE there.
    case utMM: return "mm";
    case utTHOU: return "thou";
    case utTNM: return "tnm";
    case utINCH: return "inch";
    case utMETRE: return "metre";
    case utCM: return "cm";
    default: return std::string();
    }
}

TUnitsType TIDFfile::StrToUnits(const std::string& aUnitStr)
{
    for (TUnitsType u : {utMM, utTHOU, utTNM, utINCH, utMETRE, utCM})
        if (sys::SameText(aUnitStr, UnitsToStr(u))) return u;
    return utNONE;
}

std::string TIDFfile::GetLibFileExtension(const std::string& BoardPath) const
{
    // Returns the path of a library file found next to the board, not just an extension; a board
    // path without an extension gives an empty string.
    const TFilePath board = MakeFilePath(BoardPath);
    if (board.Extension.empty()) return std::string();
    // The first character, the dot, is dropped so the extension can be compared with the board
    // side of each "board=library" entry.
    const std::string boardExt = board.Extension.substr(1);
    for (const auto& pair : extensionMap_) {
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos || !sys::SameText(pair.substr(0, eq), boardExt)) continue;
        // The first entry whose board side matches (ignoring case) and whose file exists wins,
        // e.g. Board.emn with "emn=emp" looks for Board.emp in the same directory; an entry
        // without "=" is skipped.
        const std::string found = FindFileIgnoringCase(board.Directory + board.FileName + "." + pair.substr(eq + 1));
        if (!found.empty()) return found;
    }
    return std::string();
}
