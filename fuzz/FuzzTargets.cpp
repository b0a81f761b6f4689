#include "FuzzTargets.h"

#include "IDFfile.h"
#include "IdfImportFunctions.h"
#include "IdfImportLists.h"
#include "IdfPartPlacementObject.h"
#include "NumText.h"
#include "PcbObjectList.h"
#include "StringList.h"
#include "TextFile.h"

#include <memory>
#include <string>
#include <string_view>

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

sys::TStringList LinesOf(std::string_view bytes)
{
    sys::TStringList lines;
    lines.SetText(sys::DecodeText(bytes));
    return lines;
}

std::unique_ptr<TIDFfile> LoadPair(std::string_view board, std::string_view library)
{
    auto idf = std::make_unique<TIDFfile>();
    idf->OutputUnits = utCM;
    idf->IgnoreRegionalDecPoint = true;
    idf->BoardFile = TIDFfile::MakeFilePath("/fuzz/board.emn");
    idf->LibFile = TIDFfile::MakeFilePath("/fuzz/board.emp");
    idf->SetDecimalSep();
    idf->LoadFiles(LinesOf(board), LinesOf(library));
    return idf;
}

// What the import does with every section: its element list.
void ListEverySection(const TIDFfile& idf)
{
    for (const auto& section : idf.SectionList) {
        TBoardOutlineObjectList list;
        IdfImportFunctions::SectionToOutlineList(*section, list, 1.0);
    }
}

std::string_view Text(const std::uint8_t* Data, std::size_t Size)
{
    return {reinterpret_cast<const char*>(Data), Size};
}

}  // namespace

int FuzzBoardLoad(const std::uint8_t* Data, std::size_t Size)
{
    const auto idf = LoadPair(Text(Data, Size), kLibrary);
    ListEverySection(*idf);
    return 0;
}

int FuzzLibraryLoad(const std::uint8_t* Data, std::size_t Size)
{
    const auto idf = LoadPair(kBoard, Text(Data, Size));
    ListEverySection(*idf);
    return 0;
}

int FuzzImportLists(const std::uint8_t* Data, std::size_t Size)
{
    using namespace IdfImportLists;
    const std::string_view input = Text(Data, Size);
    const std::size_t zero = input.find('\0');
    const auto idf = zero == std::string_view::npos ? LoadPair(input, kLibrary)
                                                    : LoadPair(input.substr(0, zero), input.substr(zero + 1));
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
    (void)PartUsageLines(parts);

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

}  // namespace fuzz_targets
