#include "FuzzTargets.h"

#include "IDFfile.h"
#include "IdfImportFunctions.h"
#include "IdfImportLists.h"
#include "IdfPartPlacementObject.h"
#include "IdfWrittenSections.h"
#include "MathUtils.h"
#include "NumText.h"
#include "PcbObjectList.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_targets {

namespace {

const char* const kBoard = ".HEADER\nBOARD_FILE 3.0 \"Fuzz\" 2026/01/01.12:00:00 1\nfuzz MM\n.END_HEADER\n"
                           ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n"
                           ".END_BOARD_OUTLINE\n.DRILLED_HOLES\n1.0 10 10 PTH U1 PIN ECAD\n.END_DRILLED_HOLES\n"
                           ".PLACEMENT\nPKG PN U1\n10 10 0 90 TOP PLACED\nPKG PN U2\n20 10 0 0 BOTTOM PLACED\n"
                           ".END_PLACEMENT\n";
const char* const kLibrary = ".HEADER\nLIBRARY_FILE 3.0 \"Fuzz\" 2026/01/01.12:00:00 1\n.END_HEADER\n"
                             ".ELECTRICAL\nPKG PN MM 1.0\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 1 0\n0 0 0 0\n"
                             ".END_ELECTRICAL\n";

// The import's own factor (element lists in the output unit) and one a host
// in another unit would apply on top.
constexpr double kFactors[] = {1.0, 10.0};

sys::TStringList LinesOf(std::string_view bytes)
{
    sys::TStringList lines;
    lines.SetText(sys::DecodeText(bytes));
    return lines;
}

std::unique_ptr<TIDFfile> NewFileObject()
{
    auto idf = std::make_unique<TIDFfile>();
    idf->OutputUnits = utCM;
    idf->IgnoreRegionalDecPoint = true;
    idf->BoardFile = TIDFfile::MakeFilePath("/fuzz/board.emn");
    idf->LibFile = TIDFfile::MakeFilePath("/fuzz/board.emp");
    idf->SetDecimalSep();
    return idf;
}

std::unique_ptr<TIDFfile> LoadPair(std::string_view board, std::string_view library, bool* loaded = nullptr)
{
    auto idf = NewFileObject();
    const bool ok = idf->LoadFiles(LinesOf(board), LinesOf(library));
    if (loaded) *loaded = ok;
    return idf;
}

// A board file, a zero byte and a library file; without the zero byte, the
// board file with the small valid library.
std::unique_ptr<TIDFfile> LoadSplitPair(std::string_view input, bool* loaded = nullptr)
{
    const std::size_t zero = input.find('\0');
    return zero == std::string_view::npos ? LoadPair(input, kLibrary, loaded)
                                          : LoadPair(input.substr(0, zero), input.substr(zero + 1), loaded);
}

bool IsGeometrySection(TSectionType t)
{
    return (t >= stBOARD_OUTLINE && t <= stPLACE_REGION) || t == stELECTRICAL || t == stMECHANICAL ||
           t == stALTIUMBODYELEMENT;
}

// What the import and the host do with an element list: the host's factor,
// the mirror of a bottom-side list and the ordering into loops.
void ProcessList(TBoardOutlineObjectList& list, double factor, bool bottom)
{
    if (factor != 1.0) list.ApplyFactor(factor);
    if (bottom) list.Mirror(true, false, true);
    list.MakeListWithTolerance(list, 0, 0);
    (void)list.CountLoops();
}

// What the import runs on every section of a loaded pair: the board rule, the board
// thickness, each outline, keepout and library section to element lists at
// both factors, mirrored and ordered into loops as for the bottom side, and
// the hole lists of every hole type and plating, with and without the filter.
void RunImportSteps(TIDFfile& idf)
{
    // Whether the board can be built, and the cut-outs it would lose.
    (void)idf.UnusableOutlineLine();
    (void)idf.LostCutOutLines();
    idf.UpdateBoardThickness();
    for (const double factor : kFactors) {
        volatile double thickness = idf.BoardThickness * factor;
        (void)thickness;
    }
    for (const auto& section : idf.SectionList) {
        if (!section) continue;
        if (IsGeometrySection(section->SectType)) {
            for (const double factor : kFactors) {
                // Made at the factor, as the board part is; and made at 1 and scaled, as the parts are.
                TBoardOutlineObjectList direct;
                IdfImportFunctions::SectionToOutlineList(*section, direct, factor);
                ProcessList(direct, 1.0, section->LayerType == ltBOTTOM);
                TBoardOutlineObjectList scaled;
                IdfImportFunctions::SectionToOutlineList(*section, scaled, 1.0);
                ProcessList(scaled, factor, true);
            }
        } else if (section->SectType == stDRILLED_HOLES) {
            for (int type = htNONE; type <= htOTHER; ++type)
                for (int plating = psNONE; plating <= psNPTH; ++plating)
                    for (const bool filter : {false, true})
                        for (const double factor : kFactors) {
                            TBoardOutlineObjectList holes;
                            IdfImportFunctions::DrilledHolesSectionToOutlineList(*section, static_cast<THoleType>(type),
                                                                                 static_cast<TPlatingStyle>(plating),
                                                                                 filter, true, 0.1, holes);
                            ProcessList(holes, factor, false);
                        }
        }
    }
}

std::string_view Text(const std::uint8_t* Data, std::size_t Size)
{
    return {reinterpret_cast<const char*>(Data), Size};
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The kinds of section whose name the writer writes.
bool NameIsWritten(TSectionType t)
{
    return t == stHEADER || t == stOTHER_OUTLINE || t == stPLACE_REGION || t == stELECTRICAL || t == stMECHANICAL ||
           t == stALTIUMBODYELEMENT;
}

// The sweep in degrees of arc record i of s from the record before it, and
// its radius from that start.
double SweepOf(const TSection& s, int i)
{
    const TDataRec &start = s[i - 1], &end = s[i];
    // In units of the longer radius, whose products could overflow.
    const double longer = std::max({std::fabs(start.X - end.Xorig), std::fabs(start.Y - end.Yorig),
                                    std::fabs(end.X - end.Xorig), std::fabs(end.Y - end.Yorig)});
    const double k = longer > 0.0 && std::isfinite(longer) ? 1.0 / longer : 1.0;
    const double ax = (start.X - end.Xorig) * k, ay = (start.Y - end.Yorig) * k, bx = (end.X - end.Xorig) * k,
                 by = (end.Y - end.Yorig) * k;
    const int rotation = end.Direction < 0 ? -1 : 1;
    // The cross product from the chord: of two long radii a small turn would be lost.
    const double cx = (end.X - start.X) * k, cy = (end.Y - start.Y) * k;
    double turn = rotation * std::atan2(ax * cy - ay * cx, ax * bx + ay * by) * 180.0 / MathUtils::Pi;
    if (turn <= 0.0) turn += 360.0;
    return turn;
}

double RadiusOf(const TSection& s, int i) { return std::hypot(s[i].Xorig - s[i - 1].X, s[i].Yorig - s[i - 1].Y); }

double EndDistance(const TDataRec& a, const TDataRec& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// How arc record j of b differs from arc record i of a: its centre or its
// radius further apart than one unit of the last digit written (`unit`),
// beyond what doubles round of the centre and the radius, and of the ends
// through the sine of the half sweep; b's arc (or its first half) starts at
// record `from`.
std::string ArcDiffers(const TSection& a, int i, const TSection& b, int j, double unit, int from)
{
    const double radius = RadiusOf(a, i);
    const double rounding = 64.0 * std::numeric_limits<double>::epsilon();
    const double ends = std::hypot(a[i - 1].X, a[i - 1].Y) + std::hypot(a[i].X, a[i].Y);
    const double halfSine = std::fabs(std::sin(SweepOf(a, i) * MathUtils::Pi / 360.0));
    const double allowed =
        1.01 * unit + rounding * (std::hypot(a[i].Xorig, a[i].Yorig) + radius) + rounding * ends / halfSine;
    const double moved = std::hypot(b[j].Xorig - a[i].Xorig, b[j].Yorig - a[i].Yorig);
    const double grown = std::fabs(RadiusOf(b, j) - radius);
    // After an arc, the start lies where that arc was written to end, on
    // its circle: the radius grows by as much as that end moved.
    const double startMoved = i >= 2 && a[i - 1].RecType == rtARC ? EndDistance(b[from], a[i - 1]) : 0.0;
    if (moved <= allowed && grown <= allowed + startMoved) return "";
    return "record " + std::to_string(i) + ", an arc of " + sys::FloatToStr(SweepOf(a, i)) + " degrees, read back " +
           sys::FloatToStr(moved) + " from its centre and " + sys::FloatToStr(grown) + " off its radius " +
           sys::FloatToStr(radius) + " (allowed " + sys::FloatToStr(allowed) + ")";
}

// Whether the records of b read back as those of a: the same kinds in order,
// each arc of a as one arc or as its two halves, each about the arc's centre
// with its radius (ArcDiffers). Which arcs were halved is found by trying
// both from the end backwards: at a coarse precision the end of a whole arc
// may lie further from the arc's end than the next arc's end does.
bool RecordsMatch(const TSection& a, const TSection& b, double unit)
{
    const int n = a.Count(), m = b.Count(), spare = m - n;
    if (spare < 0) return false;
    // matches[i][k]: a from record i reads back as b from record i + k.
    std::vector<std::vector<char>> matches(static_cast<std::size_t>(n) + 1,
                                           std::vector<char>(static_cast<std::size_t>(spare) + 1, 0));
    matches[static_cast<std::size_t>(n)][static_cast<std::size_t>(spare)] = 1;
    const auto at = [&](int i, int k) -> bool {
        return k <= spare && matches[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
    };
    for (int i = n - 1; i >= 0; --i)
        for (int k = spare; k >= 0; --k) {
            const int j = i + k;
            bool match = false;
            if (a[i].RecType == b[j].RecType) {
                if (a[i].RecType != rtARC || i == 0 || j == 0) {
                    match = at(i + 1, k);
                } else if (ArcDiffers(a, i, b, j, unit, j - 1).empty()) {
                    match = at(i + 1, k) || (j + 1 < m && b[j + 1].RecType == rtARC && at(i + 1, k + 1) &&
                                             ArcDiffers(a, i, b, j + 1, unit, j - 1).empty());
                }
            }
            matches[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = match ? 1 : 0;
        }
    return at(0, 0);
}

// How the records of b differ from those of a ("" when they do not, see
// RecordsMatch); a difference is told of the first record where the records
// part, each arc taken as its two halves where b has records to spare and the
// second ends nearer the arc's end.
std::string RecordsDiffer(const TSection& a, const TSection& b, double unit)
{
    if (RecordsMatch(a, b, unit)) return "";
    int i = 0, j = 0;
    for (; i < a.Count() && j < b.Count(); ++i, ++j) {
        if (a[i].RecType != b[j].RecType)
            return "record " + std::to_string(i) + " of kind " + IdfKeyword(a[i].RecType) + " read back as " +
                   IdfKeyword(b[j].RecType);
        if (a[i].RecType != rtARC || i == 0 || j == 0) continue;
        // Two halves: b has records to spare, and the second ends nearer the arc's end.
        const bool halves = b.Count() - j > a.Count() - i && b[j + 1].RecType == rtARC &&
                            EndDistance(b[j + 1], a[i]) < EndDistance(b[j], a[i]);
        for (int k = j; k <= j + (halves ? 1 : 0); ++k)
            if (const std::string fault = ArcDiffers(a, i, b, k, unit, j - 1); !fault.empty()) return fault;
        if (halves) ++j;
    }
    if (i != a.Count() || j != b.Count())
        return std::to_string(a.Count()) + " record(s) written, " + std::to_string(b.Count()) + " read back";
    return "the records read back in another order of whole arcs and halves";
}

// How the second load's written sections differ from the first's ("" when they do not).
std::string SectionsDiffer(const TIDFfile& a, const TIDFfile& b, int version, double unit)
{
    const auto sa = idf_tools::WrittenSections(a, version);
    const auto sb = idf_tools::WrittenSections(b, version);
    for (const auto& [type, list] : sa) {
        const auto it = sb.find(type);
        const std::size_t other = it == sb.end() ? 0 : it->second.size();
        if (other != list.size())
            return IdfKeyword(type) + ": " + std::to_string(list.size()) + " section(s) written, " +
                   std::to_string(other) + " read back";
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TSection& x = *list[i];
            const TSection& y = *it->second[i];
            const std::string what = IdfKeyword(type) + " " + Quoted(x.GeometryName);
            if (NameIsWritten(type) && x.GeometryName != y.GeometryName)
                return what + " read back as " + Quoted(y.GeometryName);
            if (x.CylOrSphereData != y.CylOrSphereData)
                return what + ": the shape text " + Quoted(x.CylOrSphereData) + " read back as " +
                       Quoted(y.CylOrSphereData);
            if (const std::string fault = RecordsDiffer(x, y, unit); !fault.empty()) return what + ": " + fault;
        }
    }
    for (const auto& [type, list] : sb)
        if (!sa.count(type)) return IdfKeyword(type) + ": read back without being in the first load";
    return "";
}

}  // namespace

int FuzzBoardLoad(const std::uint8_t* Data, std::size_t Size)
{
    const auto idf = LoadPair(Text(Data, Size), kLibrary);
    RunImportSteps(*idf);
    return 0;
}

int FuzzLibraryLoad(const std::uint8_t* Data, std::size_t Size)
{
    const auto idf = LoadPair(kBoard, Text(Data, Size));
    RunImportSteps(*idf);
    return 0;
}

int FuzzImportLists(const std::uint8_t* Data, std::size_t Size)
{
    using namespace IdfImportLists;
    const auto idf = LoadSplitPair(Text(Data, Size));
    TIDFfile& f = *idf;
    const TColourLookup colour = [](const std::string&) { return 0xC0C0C0; };

    THoleFilterState filter;
    filter.Ticked = true;
    filter.SizeText = "1.0";
    const TDrilledHoleCheck holes = CheckForDrilledHoles(f, filter);
    const THoleCounts counts = FilteredHoleCounts(f, holes.Enabled, filter);
    AddHoleFilterDataToLog(counts, f.VerifyLog);
    const TSpecialOutlines special = CheckForSpecialPcbOutlineSections(f);
    const TKeepoutOutlineCheck keepouts = CheckForIdfKeepoutsAndOutlines(f);
    AddKeepoutAndOutlineCounts(keepouts, f.VerifyLog);

    sys::TStringList packages;
    GetPackageNameList(f, packages);
    (void)DesignatorItems(f);
    TPlacementState placement;
    placement.PartExt = ".KR_PRT";
    TIdfPartPlacementObjectList parts;
    SetUpPartPlacementList(f, placement, parts);
    AddOutlinesToPlacementList(f, parts);
    SetMechPartFlag(f, parts);
    (void)PartUsageLines(f, parts);

    TOutlineListList lists;
    THoleListState holeState;
    holeState.Selected.fill(true);
    holeState.Filter = filter;
    holeState.Colour = colour;
    GetDrilledHoleOutlineLists(f, holeState, lists);
    TMiscListState misc;
    misc.Selected.fill(true);
    misc.Colour = colour;
    GetMiscFeatureOutlineLists(f, misc, lists);
    TPcbFeatureState copper;
    copper.Selected.fill(true);
    copper.WeHaveSpecialOutlines = true;
    copper.CopperThicknessText = "0.035";
    copper.Colour = colour;
    GetPcbFeatureOutlineLists(f, copper, lists);
    GetOtherOutlineLists(f, special.Unknown, lists);
    return 0;
}

std::string RoundTripFault(const std::uint8_t* Data, std::size_t Size)
{
    bool loaded = false;
    const auto first = LoadSplitPair(Text(Data, Size), &loaded);
    // A pair without a header section loads (its lengths taken in metres),
    // but the writer has no header to write: there is no file to read back.
    if (!loaded || !first->FirstSection(stHEADER)) return "";
    const int version = first->BrdFileVersion == 2 ? 2 : 3;
    // A board that kept no section the writer writes besides its header (its
    // sections dropped as unreadable, or too short to write) is written as
    // its header alone: that is no board, and does not load.
    const auto written = idf_tools::WrittenSections(*first, version);
    if (std::none_of(written.begin(), written.end(), [](const auto& w) {
            return w.first != stHEADER && w.first != stELECTRICAL && w.first != stMECHANICAL &&
                   w.first != stALTIUMBODYELEMENT;
        }))
        return "";
    const TUnitsType units = sys::SameText(first->IDFBoardUnits, "THOU") ? utTHOU : utMM;
    // The precision, 0 to 8, from the input's length.
    const int precision = static_cast<int>(Size % 9);
    sys::TStringList board, library;
    try {
        first->SaveIDFToLists(version, units, precision, board, library);
    } catch (const std::exception& e) {
        // A length the reader took may be too large for the save unit (a
        // section read in centimetres written in millimetres), and a text it
        // took from inside a line may end in a NUL where the writer writes
        // it last on its line (a region's name), or hold a NUL and end in a
        // control character there, which only quotes keep, and quotes read
        // the NUL as a blank: no text holds any of these.
        const std::string_view what = e.what();
        if (what.ends_with(" holds a length too large for " + IdfKeyword(units)) ||
            what.ends_with(" holds a text that ends in a NUL, which no IDF text holds last on its line") ||
            what.ends_with(" holds a text holding a NUL that only quotes would keep whole, which read a NUL as a "
                           "blank"))
            return "";
        return std::string("the writer refused what the reader accepted: ") + e.what();
    }
    auto second = NewFileObject();
    bool again = false;
    try {
        again = second->LoadFiles(board, library);
    } catch (const std::exception& e) {
        return std::string("the written pair raised on loading: ") + e.what();
    }
    if (!again) {
        std::string why = "the written pair does not load";
        for (int i = 0; i < second->ErrorLog.Count() && i < 3; ++i) why += " | " + second->ErrorLog[i];
        return why;
    }
    // One unit of the last digit written, in the output unit of both loads.
    const double unit = std::pow(10.0, -precision) * MathUtils::IdfUnitFactor(units) / MathUtils::IdfUnitFactor(utCM);
    return SectionsDiffer(*first, *second, version, unit);
}

int FuzzRoundTrip(const std::uint8_t* Data, std::size_t Size)
{
    const std::string fault = RoundTripFault(Data, Size);
    if (fault.empty()) return 0;
    // Shown whole: a text of the file may hold a NUL.
    std::string shown;
    for (const char c : fault) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    std::fprintf(stderr, "round trip: %s\n", shown.c_str());
    std::abort();
}

}  // namespace fuzz_targets
