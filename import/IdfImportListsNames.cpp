// Import dialog logic without widgets: process-data notes, further feature
// names and the decoding of feature names, section counts, and the
// comparison of an assembly's placements with the board file's.

#include "IdfImportLists.h"

#include "SysUtils.h"

#include <algorithm>
#include <array>

namespace IdfImportLists {

namespace {

// Searched for in the upper-cased designator, so the marker matches in any letter case and at any
// position in the note, not only at its start.
const std::string kPdmMarker = "PDM_DATA";

// The first note of a NOTES section holds the marker (a to z folded).
bool StartsWithPdmNote(const TSection& Notes)
{
    // The count test comes before indexing note 0, so an empty NOTES section never counts as a
    // process-data section.
    return Notes.Count() > 0 && sys::AsciiUpperCase(Notes[0].Designator()).find(kPdmMarker) != std::string::npos;
}

// Upper-cased word contained in upper-cased text; an empty word is contained in nothing.
bool HasWord(const std::string& upperText, const std::string& word)
{
    // The empty-word test is needed because find of an empty string returns 0, which would make
    // every name match the rule.
    return !word.empty() && upperText.find(sys::AsciiUpperCase(word)) != std::string::npos;
}

// Text less its last n characters (all of it when shorter).
std::string DropLast(const std::string& text, std::size_t n)
{
    // The min keeps the length from wrapping below zero: for "AB" with n = 5 the result is
    // substr(0, 0), an empty string.
    return text.substr(0, text.size() - std::min(n, text.size()));
}

// The first word of the list found anywhere in the upper-cased name wins, so "TOP" is tried before
// the others; a name containing none of the words gets ltTOP.
TLayerType LayerFromName(const std::string& name)
{
    const std::string upper = sys::AsciiUpperCase(name);
    static const std::array<std::pair<const char*, TLayerType>, 5> words = {
        {{"TOP", ltTOP}, {"BOTTOM", ltBOTTOM}, {"BOTH", ltBOTH}, {"INNER", ltINNER}, {"ALL", ltALL}}};
    for (const auto& [word, layer] : words)
        if (upper.find(word) != std::string::npos) return layer;
    return ltTOP;
}

// How a decoder rule makes the name and the layer.
enum class TNameRule { Fixed, DropPrefix, AsIs, AfterLastUnderscore };

// One row of a decoder table. Decode tries the rows in order and the first row whose word appears
// in the name decides the section type, name and layer.
struct TDecodeRule {
    std::string Word;  // matched upper-cased inside the upper-cased name; empty never matches
    TSectionType SectionType;
    TNameRule NameRule;
    bool LayerNone;         // the layer is ltNONE rather than read from the name
    std::string FixedName;  // with TNameRule::Fixed (layer ltTOP)
};

// A name matching no rule yields a default-constructed TSectionInfo.
TSectionInfo Decode(const std::string& name, const std::vector<TDecodeRule>& rules)
{
    const std::string upper = sys::AsciiUpperCase(name);
    for (const TDecodeRule& rule : rules) {
        if (!HasWord(upper, rule.Word)) continue;
        TSectionInfo info;
        info.SectionType = rule.SectionType;
        switch (rule.NameRule) {
        // Fixed returns at once with ltTOP, so LayerFromName is never consulted for the board
        // outline.
        case TNameRule::Fixed:
            info.Name = rule.FixedName;
            info.Layer = ltTOP;
            return info;
        // This takes off the word's length from the front, which assumes the word starts the name:
        // "OTHER_OUTLINE_Fin" becomes "_Fin". The min guards names shorter than the word.
        case TNameRule::DropPrefix: info.Name = name.substr(std::min(rule.Word.size(), name.size())); break;
        case TNameRule::AsIs: info.Name = name; break;
        case TNameRule::AfterLastUnderscore: {
            const std::size_t at = name.rfind('_');
            // "Place_Region_Top_3" gives "3"; a name without '_' is kept whole.
            info.Name = at == std::string::npos ? name : name.substr(at + 1);
            break;
        }
        }
        // The layer is read from the name as given, not from the decoded name, so DropPrefix or
        // AfterLastUnderscore cannot remove the layer word first.
        info.Layer = rule.LayerNone ? ltNONE : LayerFromName(name);
        return info;
    }
    return TSectionInfo{};
}

}  // namespace

// ---------------------------------------------------------------- process data notes

bool CheckForPdmData(const TIDFfile& Idf)
{
    // Every NOTES section is checked, not only the first one.
    for (const auto& notes : Idf.SectionsOfType(stNOTES))
        if (StartsWithPdmNote(*notes)) return true;
    return false;
}

void LoadPdmData(const TIDFfile& Idf, sys::TStringList& PdmDataList)
{
    // Only the first NOTES section is read; it must itself start with the marker note, otherwise
    // nothing is added.
    const auto notes = Idf.FirstSection(stNOTES);
    if (!notes || !StartsWithPdmNote(*notes)) return;
    // Starts at 1 to skip the marker note; each later note's designator is re-delimited with '|'
    // before it is added.
    for (int i = 1; i < notes->Count(); ++i) PdmDataList.Add(FixDelimiting((*notes)[i].Designator(), '|'));
}

// Splits Line at each Delimiter and rejoins the fields with '|'. For "a,b,," with ',' the fields
// are "a", "b" and "" (an empty field between delimiters is kept).
std::string FixDelimiting(const std::string& Line, char Delimiter)
{
    sys::TStringList items;
    std::string field;
    for (char c : Line) {
        if (c == Delimiter) {
            items.Add(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // Text after the last delimiter is a last field; a trailing delimiter adds none.
    if (!field.empty()) items.Add(field);
    // The fields are joined with '|' whatever the input delimiter was, and '"' is used as the
    // quote character.
    items.Delimiter = '|';
    items.QuoteChar = '"';
    return items.DelimitedText();
}

// ---------------------------------------------------------------- feature names

std::string BuildHoleFeatureName(TPlatingStyle Plating, THoleType Hole, const THoleWords& Words)
{
    // Any plating other than psPTH or psNPTH takes the NonePlated word.
    const std::string& plating = Plating == psPTH    ? Words.Plated
                                 : Plating == psNPTH ? Words.NonPlated
                                                     : Words.NonePlated;
    // NoneHoles stays for htNONE and for any hole type the switch does not list.
    const std::string* hole = &Words.NoneHoles;
    switch (Hole) {
    case htPIN: hole = &Words.PinHoles; break;
    case htVIA: hole = &Words.ViaHoles; break;
    case htMTG: hole = &Words.MountingHoles; break;
    case htTOOL: hole = &Words.ToolHoles; break;
    case htOTHER: hole = &Words.OtherHoles; break;
    default: break;
    }
    // A plated via gets the hole word alone ("ViaHoles"); every other pair is joined, for example
    // "PlatedPinHoles".
    if (Hole == htVIA && Plating == psPTH) return *hole;
    return plating + *hole;
}

// For example stPLACE_KEEPOUT, ltBOTTOM and 2 give "Place_Keepout_2_Bottom_". An unlisted layer
// gives a trailing "_" only, and an unlisted section type gives an empty string.
std::string BuildIdfSectionFeatureName(TSectionType SecType, TLayerType LayerType, int Index)
{
    std::string section;
    switch (SecType) {
    case stROUTE_OUTLINE: section = "Route_Outline"; break;
    case stPLACE_OUTLINE: section = "Place_Outline"; break;
    case stROUTE_KEEPOUT: section = "Route_Keepout"; break;
    case stVIA_KEEPOUT: section = "Via_Keepout"; break;
    case stPLACE_KEEPOUT: section = "Place_Keepout"; break;
    case stPLACE_REGION: section = "Place_Region"; break;
    default: return std::string();
    }
    std::string layer = "_";
    switch (LayerType) {
    case ltTOP: layer = "_Top_"; break;
    case ltBOTTOM: layer = "_Bottom_"; break;
    case ltBOTH: layer = "_Both_"; break;
    case ltINNER: layer = "_Inner_"; break;
    case ltALL: layer = "_All_"; break;
    default: break;
    }
    return section + "_" + sys::IntToStr(Index) + layer;
}

std::string BuildIdfSectionAttributeName(const TSection& Section, int Index, const TFeatureWords& Words)
{
    return "Sw" + BuildIdfSectionFeatureNameWithIndex(Section, Index, Words) + "Attribute";
}

TSectionInfo GetSectionInfoFromFeatureName(const std::string& ElementName, const std::string& SketchStr,
                                           const std::string& BoardOutlineFeature)
{
    std::string name = ElementName;
    // When the sketch word appears anywhere in the name, its length plus one separator is dropped
    // from the end: "Route_Outline_1_Top_Sketch" with "Sketch" gives "Route_Outline_1_Top".
    if (HasWord(sys::AsciiUpperCase(name), SketchStr)) name = DropLast(name, SketchStr.size() + 1);
    // The order of the rows decides ties, because the first word found wins; the board outline row
    // is tried first.
    const std::vector<TDecodeRule> rules = {
        {BoardOutlineFeature, stBOARD_OUTLINE, TNameRule::Fixed, false, "PcbOutline"},
        {"OTHER_OUTLINE", stOTHER_OUTLINE, TNameRule::DropPrefix, false, ""},
        {"PLACE_OUTLINE", stPLACE_OUTLINE, TNameRule::AsIs, false, ""},
        {"ROUTE_OUTLINE", stROUTE_OUTLINE, TNameRule::AsIs, false, ""},
        {"VIA_KEEPOUT", stVIA_KEEPOUT, TNameRule::AsIs, true, ""},
        {"PLACE_KEEPOUT", stPLACE_KEEPOUT, TNameRule::AsIs, false, ""},
        {"ROUTE_KEEPOUT", stROUTE_KEEPOUT, TNameRule::AsIs, false, ""},
        {"PLACE_REGION", stPLACE_REGION, TNameRule::AfterLastUnderscore, false, ""}};
    // "OTHER_OUTLINE" is 13 characters; the name loses its first 14 (the word and the "_" after it).
    TSectionInfo info = Decode(name, rules);
    // This overrides the 13-character cut that DropPrefix made inside Decode.
    if (info.SectionType == stOTHER_OUTLINE) info.Name = name.substr(std::min<std::size_t>(14, name.size()));
    return info;
}

TSectionInfo SectionInfoFromFeatureNameExt(const std::string& ElementName, const std::string& SketchStr,
                                           const TFeatureWords& Words)
{
    std::string name = ElementName;
    // Unlike the fixed-word decoder, only the sketch word's own length is removed here, not a
    // separator as well.
    if (HasWord(sys::AsciiUpperCase(name), SketchStr)) name = DropLast(name, SketchStr.size());
    const std::vector<TDecodeRule> rules = {
        {Words.BoardOutlineFeature, stBOARD_OUTLINE, TNameRule::Fixed, false, Words.BoardOutlineFeature},
        {Words.OtherOutlineFeature, stOTHER_OUTLINE, TNameRule::DropPrefix, false, ""},
        {Words.PlaceOutlineFeature, stPLACE_OUTLINE, TNameRule::AsIs, false, ""},
        {Words.RouteOutlineFeature, stROUTE_OUTLINE, TNameRule::AsIs, false, ""},
        {Words.ViaKeepoutFeature, stVIA_KEEPOUT, TNameRule::AsIs, true, ""},
        {Words.PlaceKeepoutFeature, stPLACE_KEEPOUT, TNameRule::AsIs, false, ""},
        {Words.RouteKeepoutFeature, stROUTE_KEEPOUT, TNameRule::AsIs, false, ""},
        {Words.PlaceRegionFeature, stPLACE_REGION, TNameRule::AfterLastUnderscore, false, ""}};
    return Decode(name, rules);
}

int CountSectionsOfType(const TIDFfile& Idf, TSectionType SectionType) { return Idf.SectionCount(SectionType); }

// ---------------------------------------------------------------- placement update comparison

void GetPlacementUpdateList(TSection* PlaceSectionFromMCAD, TSection* PlaceSectionFromIDF)
{
    // If either section is missing, neither is touched.
    if (!PlaceSectionFromMCAD || !PlaceSectionFromIDF) return;
    TSection& mcad = *PlaceSectionFromMCAD;
    TSection& idf = *PlaceSectionFromIDF;
    // The count is taken once, so the loop walks only the assembly records that existed before any
    // additions.
    const int mcadCount = mcad.Count();
    for (int m = 0; m < mcadCount; ++m) {
        TDataRec& M = mcad[m];
        // Each record is marked for deletion unless an IDF record with the same designator is
        // found below.
        M.SetUpdatePlacementAction(upDELETE);
        for (int i = 0; i < idf.Count(); ++i) {
            TDataRec& I = idf[i];
            // Only the first IDF record with the designator is used, because of the break below. A
            // second IDF record with the same designator stays untagged and is later added as a
            // new placement. Tags are never cleared here, so the IDF records are expected to
            // arrive untagged.
            if (I.Designator() != M.Designator()) continue;
            // Unchanged only when it also keeps its rotation and side.
            if (I.X == M.X && I.Y == M.Y && I.Rotation == M.Rotation && I.Side == M.Side) {
                M.SetUpdatePlacementAction(upNONE);
            } else {
                // Offset is copied along with the moved placement even though it is not part of
                // the comparison above.
                M.X = I.X;
                M.Y = I.Y;
                M.Offset = I.Offset;
                M.Rotation = I.Rotation;
                M.Side = I.Side;
                M.SetPackageName(I.PackageName());
                M.SetUpdatePlacementAction(upMOVE);
            }
            I.Tag = true;
            break;
        }
    }
    // Second pass: every IDF record not claimed above is new to the assembly, so it is marked for
    // placing and appended.
    for (int i = 0; i < idf.Count(); ++i) {
        TDataRec& I = idf[i];
        if (I.Tag) continue;
        I.SetUpdatePlacementAction(upPLACE);
        mcad.Add(I);  // a copy: each section owns its records
    }
}

}  // namespace IdfImportLists
