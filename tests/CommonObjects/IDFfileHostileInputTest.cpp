// Hostile input to the IDF reader: numbers at the edges of what a field can
// hold, lines of any length, and what each costs.

#include "AllocationTesting.h"
#include "IDFfile.h"
#include "IdfFileTesting.h"
#include "IdfStrUtils.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

using namespace idf_testing;

namespace {

const std::string kHoles = ".DRILLED_HOLES\n1.0 10 10 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n";
const std::string kPart = ".ELECTRICAL\nGOOD PN MM 1\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n";

std::string Outline(const std::string& firstLabel, const std::string& lastLabel)
{
    return ".BOARD_OUTLINE ECAD\n1.6\n" + firstLabel + " 0 0 0\n" + firstLabel + " 10 0 0\n" + lastLabel + " 0 0 0\n" +
           lastLabel + " 5 0 0\n.END_BOARD_OUTLINE\n";
}

}  // namespace

TEST(IDFfileHostileInput, LoopLabelsBeyond32BitsDropTheirSectionAndTheLoadGoesOn)
{
    struct Case {
        const char* first;
        const char* last;
        std::string after = "";  // a point after the last label's, in loop 0
    };
    // The label made relative does not fit, or the loop count after it does
    // not, also where that label is not the last one.
    for (const Case& c :
         {Case{"-2147483648", "2147483647"}, Case{"0", "2147483647"}, Case{"0", "2147483647", "0 1 1 0\n"}}) {
        bool ok = false;
        std::string outline = Outline(c.first, c.last);
        outline.insert(outline.find(".END_"), c.after);
        auto board = Load(Board3(outline + kHoles), "", &ok);
        EXPECT_TRUE(ok) << c.first;
        EXPECT_EQ(LinesOf(board->ErrorLog),
                  std::vector<std::string>{"BOARD_OUTLINE> Line:" + std::string(c.after.empty() ? "10" : "11") +
                                           " Board file entry for Board Outline section"})
            << c.first;
        EXPECT_TRUE(SectionsOf(*board, stBOARD_OUTLINE).empty());
        EXPECT_EQ(SectionsOf(*board, stDRILLED_HOLES).size(), 1u);

        const std::string part = std::string(".ELECTRICAL\nBAD PN MM 1\n") + c.first + " 0 0 0\n" + c.first +
                                 " 1 0 0\n" + c.last + " 0 0 0\n" + c.last + " 1 0 0\n" + c.after + ".END_ELECTRICAL\n";
        auto library = Load(Board3(kHoles), Library(part + kPart), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(LinesOf(library->ErrorLog),
                  std::vector<std::string>{"Exception creating Library file entry for BAD"});
        ASSERT_EQ(SectionsOf(*library, stELECTRICAL).size(), 1u);
        EXPECT_EQ(SectionsOf(*library, stELECTRICAL)[0]->GeometryName, "GOOD");
    }
    // The widest labels that still fit read as before.
    auto wide = Load(Board3(Outline("-2147483647", "-1")), "");
    ASSERT_EQ(SectionsOf(*wide, stBOARD_OUTLINE).size(), 1u);
    EXPECT_EQ(SectionsOf(*wide, stBOARD_OUTLINE)[0]->NumLoops, 2147483647);
}

TEST(IDFfileHostileInput, ALongLineCostsAtMostThreeTimesItsSize)
{
    // One line of a million one-character fields: as the whole board file
    // (it passes the first-line check), as a placement line that is echoed in
    // the error log, and as a property line that is kept.
    std::string fields;
    fields.reserve(2'000'000);
    for (int i = 0; i < 1'000'000; ++i) fields += " x";
    struct Case {
        const char* what;
        std::string board;
    };
    const Case cases[] = {
        {"whole file", "BOARD_FILE 3.0 x y 1" + fields + "\n"},
        {"placement line", Board3(".PLACEMENT\nP PN R1" + fields + "\n0 0 0 0 TOP PLACED\n.END_PLACEMENT\n")},
        {"property line",
         Board3(".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\nPROP" + fields + "\n0 1 0 0\n.END_BOARD_OUTLINE\n")},
    };
    const auto dir = ScratchFolder();
    for (const auto& c : cases) {
        const std::string path = (dir / "long.emn").string();
        WriteText(path, c.board);
        const std::size_t before = allocation_testing::HeldBytes();
        allocation_testing::ResetPeak();
        {
            TIDFfile f;
            f.BoardFile = TIDFfile::MakeFilePath(path);
            EXPECT_NO_THROW(f.LoadFiles()) << c.what;
            EXPECT_TRUE(f.SectionList.size() <= 3) << c.what;
        }
        const std::size_t peak = allocation_testing::PeakBytes() - before;
        EXPECT_LE(peak, 3 * c.board.size() + 256 * 1024) << c.what << ": " << peak << " bytes for " << c.board.size();
    }
}

// A log line quotes a file line, or a field of one, to its first 200
// characters and " ..."; a shorter one whole. What is quoted reads as the
// comma text of the whole line does, up to the cut.
TEST(IDFfileHostileInput, LogLinesQuoteAtMostTheFirst200CharactersOfALine)
{
    // The comma text of a file line as a log line quotes it.
    auto quoted = [](const std::string& line) {
        const std::string tokenised = IdfStrUtils::DelimitStr(line);
        const std::string whole = IdfStrUtils::TIdfFields(tokenised).CommaText();
        return sys::Utf8Length(whole) <= 200 ? whole : sys::Utf8Left(whole, 200) + " ...";
    };
    std::string manyFields;
    for (int i = 0; i < 1000; ++i) manyFields += " f" + std::to_string(i);
    std::string accented;
    for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";
    std::string blanks = "\"";
    for (int i = 0; i < 300; ++i) blanks += "y ";
    blanks += "\"";
    const std::string placementLines[] = {
        "P1 PN1 R2 " + std::string(1000, 'x'),
        "P1 PN1 R2" + manyFields,
        std::string(100000, '"') + " PN1 R2 extra",
        "P1 PN1 R2 " + blanks,
        "P1 PN1 R2 " + accented,
        "P1 PN1 R2 " + std::string(190, 'z'),  // 200 characters: whole
        "P1 PN1 R2 " + std::string(191, 'z'),
    };
    for (const std::string& line : placementLines) {
        SCOPED_TRACE(line.substr(0, 40));
        auto f = Load(Board3(".PLACEMENT\n" + line + "\n0 0 0 0 TOP PLACED\n.END_PLACEMENT\n"), "");
        ASSERT_EQ(f->ErrorLog.Count(), 3);
        EXPECT_EQ(f->ErrorLog.Line(1), "Line 1: " + quoted(line));
        EXPECT_LE(f->ErrorLog.Line(1).size(), 8 + 4 * 200 + 4);
    }
    EXPECT_TRUE(sys::EndsText("z", quoted(placementLines[5])));
    EXPECT_TRUE(sys::EndsText(" ...", quoted(placementLines[6])));

    const std::string longLine = "0 0 0 0 TOP PLACED" + manyFields;
    auto second = Load(Board3(".PLACEMENT\nP1 PN1 R2\n" + longLine + "\n.END_PLACEMENT\n"), "");
    ASSERT_EQ(second->ErrorLog.Count(), 3);
    EXPECT_EQ(second->ErrorLog.Line(2), "Line 2: " + quoted(longLine));

    const std::string head = "P PN MM 1" + manyFields;
    auto library = Load(Board3(kHoles), Library(".ELECTRICAL\n" + head + "\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n"));
    ASSERT_EQ(library->ErrorLog.Count(), 2);
    EXPECT_EQ(library->ErrorLog.Line(1), std::string(12, ' ') + quoted(head));

    // Fields quoted alone: a thickness and the board's units.
    const std::string thickness = "-1." + std::string(300, '0');
    auto outline = Load(Board3(".BOARD_OUTLINE ECAD\n" + thickness + "\n0 0 0 0\n0 10 0 0\n.END_BOARD_OUTLINE\n"), "");
    EXPECT_EQ(LinesOf(outline->WarningLog),
              std::vector<std::string>{"BOARD_OUTLINE>Line:5 thickness " + thickness.substr(0, 200) +
                                       " ... is not a finite positive number below 1 m"});
    const std::string units(1000, 'u');
    auto header = Load(Board3("", "demo", units), "");
    ASSERT_GE(header->WarningLog.Count(), 1);
    EXPECT_EQ(header->WarningLog.Line(0),
              "The units defined in the Board File Header section are incorrect : " + units.substr(0, 200) + " ...");
}

TEST(IDFfileHostileInput, ThicknessesThatAreNoSensibleHeightGetAWarningLine)
{
    struct Case {
        std::string board, library;
        std::vector<std::string> warnings;
    };
    const std::string libStatus = "Library file : ELECTRICAL | Package Name: P>Line:4";
    auto outline = [](const std::string& thickness) {
        return Board3(".BOARD_OUTLINE ECAD\n" + thickness + "\n0 0 0 0\n0 10 0 0\n.END_BOARD_OUTLINE\n");
    };
    auto part = [](const std::string& height) {
        return Library(".ELECTRICAL\nP PN MM " + height + "\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n");
    };
    const Case cases[] = {
        {outline("1e308"), "", {"BOARD_OUTLINE>Line:5 thickness 1e308 is not a finite positive number below 1 m"}},
        {outline("-1.6"), "", {"BOARD_OUTLINE>Line:5 thickness -1.6 is not a finite positive number below 1 m"}},
        {outline("999.9"), "", {}},
        {outline("1.6"), part("1e308"), {libStatus + " thickness 1e308 is not a finite positive number below 1 m"}},
        {outline("1.6"), part("2000"), {libStatus + " thickness 2000 is not a finite positive number below 1 m"}},
        {outline("1.6"), part("12.5"), {}},
    };
    for (const auto& c : cases) {
        bool ok = false;
        auto f = Load(c.board, c.library, &ok);
        EXPECT_TRUE(ok) << c.board;
        EXPECT_EQ(LinesOf(f->WarningLog), c.warnings) << c.board << c.library;
        EXPECT_TRUE(f->ErrorLog.Empty()) << f->ErrorLog.Text();
    }
    // The value is kept as read: the board outline is there with its thickness.
    auto huge = Load(outline("1e308"), "");
    ASSERT_EQ(SectionsOf(*huge, stBOARD_OUTLINE).size(), 1u);
    EXPECT_DOUBLE_EQ(SectionsOf(*huge, stBOARD_OUTLINE)[0]->Thickness, 1e307);
}

TEST(IDFfileHostileInput, ManyShortLinesCostABoundedAmountEach)
{
    // Every kept line, status line, log line and record costs a fixed amount
    // beside its text, so short lines cannot keep to a multiple of the file's
    // size; each line of any input keeps to this many bytes on top of it.
    constexpr std::size_t kBytesPerLine = 600;
    constexpr std::size_t kBadPairBytesPerLine = 32;
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // Random short lines from the pieces of every kind of section, in any order.
    auto scrambled = [](unsigned seed, int n) {
        static const char* const pieces[] = {".BOARD_OUTLINE ECAD",
                                             "1.6",
                                             "0 1 0 0",
                                             "0 2 2 90",
                                             "1 5 5 360",
                                             "PROP a b",
                                             ".END_BOARD_OUTLINE",
                                             ".NOTES",
                                             "0 0 1 1 x",
                                             ".END_NOTES",
                                             ".DRILLED_HOLES",
                                             "1 0 0 PTH BOARD PIN ECAD",
                                             ".END_DRILLED_HOLES",
                                             ".PLACEMENT",
                                             "P N R",
                                             "0 0 0 0 TOP PLACED",
                                             ".END_PLACEMENT",
                                             ".PLACE_KEEPOUT ECAD",
                                             "TOP 1",
                                             ".END_PLACE_KEEPOUT",
                                             "#",
                                             "",
                                             "x",
                                             "\"\"",
                                             "0"};
        std::mt19937 random(seed);
        std::string out;
        for (int i = 0; i < n; ++i) out += std::string(pieces[random() % std::size(pieces)]) + "\n";
        return out;
    };
    const int n = 20000;
    struct Case {
        std::string what, board, library;
        std::size_t bytesPerLine = kBytesPerLine;
    };
    std::vector<Case> cases = {
        // A point record keeps only its numbers: with its line, its status line
        // and its place in the record list, far less than a whole record of texts.
        {"outline points", Board3(".BOARD_OUTLINE ECAD\n1.6\n" + repeat("0 1 0 0\n", n) + ".END_BOARD_OUTLINE\n"), "",
         160},
        {"notes", Board3(".NOTES\n" + repeat("0 0 1 1 x\n", n) + ".END_NOTES\n"), ""},
        {"placements", Board3(".PLACEMENT\n" + repeat("P N R\n0 0 0 0 TOP PLACED\n", n / 2) + ".END_PLACEMENT\n"), ""},
        {"empty sections", Board3(repeat(".NOTES\n.END_NOTES\n", n / 2)), ""},
        {"lines in error", Board3(".NOTES\n" + repeat("0\n", n) + ".END_NOTES\n"), ""},
        // The three error lines of each bad pair are held as one run, as equal bad lines are.
        {"placement pairs in error", Board3(".PLACEMENT\n" + repeat("1\n1\n", n / 2) + ".END_PLACEMENT\n"), "",
         kBadPairBytesPerLine},
        {"property lines", Board3(""),
         Library(".ELECTRICAL\nP PN MM 1\n0 0 0 0\n" + repeat("PROP a b\n", n) + "0 1 0 0\n.END_ELECTRICAL\n")},
        {"library parts", Board3(""),
         Library(repeat(".ELECTRICAL\nP N MM 1\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n", n / 5))},
    };
    for (unsigned seed = 1; seed <= 4; ++seed)
        cases.push_back(
            {"scrambled " + std::to_string(seed), Board3(scrambled(seed, n)), Library(scrambled(seed + 10, n))});
    const auto dir = ScratchFolder();
    for (const auto& c : cases) {
        const std::string board = (dir / "short.emn").string();
        const std::string library = (dir / "short.emp").string();
        WriteText(board, c.board);
        WriteText(library, c.library);
        const std::size_t size = c.board.size() + c.library.size();
        const std::size_t lines = static_cast<std::size_t>(std::count(c.board.begin(), c.board.end(), '\n') +
                                                           std::count(c.library.begin(), c.library.end(), '\n'));
        const std::size_t before = allocation_testing::HeldBytes();
        allocation_testing::ResetPeak();
        {
            TIDFfile f;
            f.BoardFile = TIDFfile::MakeFilePath(board);
            if (!c.library.empty()) f.LibFile = TIDFfile::MakeFilePath(library);
            EXPECT_NO_THROW(f.LoadFiles()) << c.what;
        }
        const std::size_t peak = allocation_testing::PeakBytes() - before;
        EXPECT_LE(peak, 3 * size + c.bytesPerLine * lines + 256 * 1024)
            << c.what << ": " << peak << " bytes for " << lines << " lines of " << size << " bytes";
    }
}

// A length whose conversion into the output unit is no finite number cannot be
// read, as "nan" cannot: its section is dropped with the section's error line.
// Sections before the header are read in metres, so centimetres multiply by 100.
TEST(IDFfileHostileInput, LengthsThatOverflowInTheOutputUnitDropTheirSection)
{
    const struct {
        const char* what;
        std::string section;
        TSectionType kind;
        std::string errorEnd;
    } cases[] = {
        {"a coordinate", ".BOARD_OUTLINE ECAD\n1e-3\n0 0 0 0\n0 1e307 0 0\n.END_BOARD_OUTLINE\n", stBOARD_OUTLINE,
         " Board file entry for Board Outline section"},
        {"a thickness", ".BOARD_OUTLINE ECAD\n1e307\n0 0 0 0\n0 1 0 0\n.END_BOARD_OUTLINE\n", stBOARD_OUTLINE,
         " Board file entry for Board Outline section"},
        {"a circle's radius", ".OTHER_OUTLINE ECAD\nf 1e-3 TOP\n0 -1.5e306 0 0\n0 1.5e306 0 360\n.END_OTHER_OUTLINE\n",
         stOTHER_OUTLINE, " Board file entry for Other Outline section : f"},
        {"a hole diameter", ".DRILLED_HOLES\n1e307 0 0 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n", stDRILLED_HOLES,
         " Board file entry for Drilled Holes section"},
        {"a note height", ".NOTES\n0 0 1e307 1 x\n.END_NOTES\n", stNOTES, " Board file entry for Notes section"},
        {"a placement offset", ".PLACEMENT\nP N R1\n0 0 1e307 0 TOP PLACED\n.END_PLACEMENT\n", stPLACEMENT,
         " Board file entry for Placement section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        auto f =
            Load(c.section + Board3(".PLACE_KEEPOUT ECAD\nTOP 1\n0 0 0 0\n0 1 0 0\n.END_PLACE_KEEPOUT\n"), "", &ok);
        EXPECT_TRUE(ok) << f->ErrorLog.Text();
        EXPECT_TRUE(SectionsOf(*f, c.kind).empty());
        ASSERT_FALSE(f->ErrorLog.Empty());
        EXPECT_TRUE(sys::EndsText(c.errorEnd, f->ErrorLog[f->ErrorLog.Count() - 1])) << f->ErrorLog.Text();
        EXPECT_EQ(SectionsOf(*f, stPLACE_KEEPOUT).size(), 1u);  // the load goes on
    }
    // The same numbers in millimetres are read, and a body offset that overflows is refused as well.
    auto mm = Load(Board3(".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 1e307 0 0\n.END_BOARD_OUTLINE\n"),
                   Library(".ALTIUMBODYELEMENT\nB PN INCH 1 1e308 255\n0 0 0 0\n0 1 0 0\n.END_ALTIUMBODYELEMENT\n"));
    EXPECT_EQ(SectionsOf(*mm, stBOARD_OUTLINE).size(), 1u);
    EXPECT_TRUE(SectionsOf(*mm, stALTIUMBODYELEMENT).empty());
    EXPECT_NE(mm->ErrorLog.Text().find("Exception creating Library file Altium Body element entry for B"),
              std::string::npos);
}

// The writer never writes "INF" or "NAN": a number that is not finite, or a
// length too large for the units written, refuses the write naming its section.
TEST(IDFfileHostileInput, NumbersThatAreNotFiniteAreNotWritten)
{
    const char* notFinite = "IDF text not written: the PLACE_KEEPOUT section holds a number that is not finite";
    const struct {
        const char* what;
        double x;
        TUnitsType units;
        double height;
        const char* message;
    } cases[] = {
        {"infinity", HUGE_VAL, utMM, 0.0, notFinite},
        {"not a number", std::nan(""), utMM, 0.0, notFinite},
        {"finite in centimetres, not in thou", 1e307, utTHOU, 0.0,
         "IDF text not written: the PLACE_KEEPOUT section holds a length too large for THOU"},
        {"a height finite in centimetres, not in millimetres", 1.0, utMM, 1e308,
         "IDF text not written: the PLACE_KEEPOUT section holds a length too large for MM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TIDFfile f;
        std::shared_ptr<TSection> s;
        f.AddSection(s, stHEADER, "demo", utCM);
        f.AddSection(s, stPLACE_KEEPOUT, "K", utCM);
        s->Thickness = c.height;
        s->Add(PointRecord(0, 0, 0));
        s->Add(PointRecord(0, c.x, 0));
        sys::TStringList brd, lib;
        try {
            f.SaveIDFToLists(3, c.units, 3, brd, lib);
            ADD_FAILURE() << brd.Text();
        } catch (const sys::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_TRUE(brd.Empty());
    }
}

// A name field that is empty or made of control characters is no name and
// reads as UNKNOWN, as an empty quoted field does; written back, every name
// reads as it was, and the copy keeps its header.
TEST(IDFfileHostileInput, NamesOfControlCharactersReadAsNoName)
{
    const std::string board =
        ".HEADER\nBOARD_FILE 3.0 \"Test Tool\" 2026/01/01.12:00:00 1\nx/\x01\x02 MM\n.END_HEADER\n"
        ".PLACE_REGION ECAD\nTOP \"\x03\"\n0 0 0 0\n0 1 0 0\n0 1 1 0\n.END_PLACE_REGION\n"
        ".OTHER_OUTLINE ECAD\n\"\x04\" 1 TOP\n0 0 0 0\n0 1 0 0\n.END_OTHER_OUTLINE\n"
        ".PLACEMENT\n\"\x05\" PN R1\n0 0 0 0 TOP PLACED\n.END_PLACEMENT\n";
    const std::string library = Library(".ELECTRICAL\n\"\x06\" PN MM 1\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n");
    bool ok = false;
    auto f = Load(board, library, &ok);
    ASSERT_TRUE(ok) << f->ErrorLog.Text();
    auto names = [](const TIDFfile& g) {
        std::vector<std::string> out{g.IdfBoardName};
        for (TSectionType t : {stPLACE_REGION, stOTHER_OUTLINE, stELECTRICAL})
            for (const auto& s : SectionsOf(g, t)) out.push_back(s->GeometryName);
        for (const auto& s : SectionsOf(g, stPLACEMENT))
            for (const auto* r : s->Records()) out.push_back(r->PackageName());
        return out;
    };
    const std::vector<std::string> unknown(5, "UNKNOWN");
    EXPECT_EQ(names(*f), unknown);
    sys::TStringList brd, lib;
    f->SaveIDFToLists(3, utMM, 3, brd, lib);
    auto back = Load(brd.Text(), lib.Text(), &ok);
    ASSERT_TRUE(ok) << back->ErrorLog.Text();
    EXPECT_EQ(names(*back), unknown);
    EXPECT_EQ(back->IDFBoardUnits, "MM");
    EXPECT_TRUE(back->WarningLog.Empty()) << back->WarningLog.Text();

    // A board name read as "#b" is written so that its line is no comment.
    auto hash = Load(Board3(kHoles, "x/#b"), "", &ok);
    ASSERT_TRUE(ok) << hash->ErrorLog.Text();
    EXPECT_EQ(hash->IdfBoardName, "#b");
    brd.Clear();
    lib.Clear();
    hash->SaveIDFToLists(3, utMM, 3, brd, lib);
    auto hashBack = Load(brd.Text(), lib.Text(), &ok);
    ASSERT_TRUE(ok) << hashBack->ErrorLog.Text();
    EXPECT_EQ(hashBack->IdfBoardName, "#b");
    EXPECT_EQ(hashBack->IDFBoardUnits, "MM");
}

// A board without a usable header loads, and says why its lengths are metres;
// written back, it is a pair that reads again.
TEST(IDFfileHostileInput, ABoardWithoutAHeaderSectionSaysSo)
{
    const std::string warning = "The Board File has no usable Header section : its lengths are taken in metres";
    const std::string keepout = ".PLACE_KEEPOUT ECAD\nTOP 1\n0 0 0 0\n0 1 0 0\n.END_PLACE_KEEPOUT\n";
    for (const std::string& board :
         {"BOARD_FILE 3.0 x y 1\n" + keepout, ".HEADER\nBOARD_FILE 3.0 x y 1\ndemo\n.END_HEADER\n" + keepout}) {
        SCOPED_TRACE(board);
        bool ok = false;
        auto f = Load(board, "", &ok);
        EXPECT_TRUE(ok) << f->ErrorLog.Text();
        EXPECT_TRUE(f->FirstSection(stHEADER) == nullptr);
        EXPECT_NE(f->WarningLog.IndexOf(warning), -1) << f->WarningLog.Text();
        // Written back, the copy has a header of its own and the lengths as they were read.
        sys::TStringList brd, lib;
        f->SaveIDFToLists(3, utMM, 3, brd, lib);
        auto back = Load(brd.Text(), lib.Text(), &ok);
        ASSERT_TRUE(ok) << brd.Text() << lib.Text() << back->ErrorLog.Text();
        EXPECT_TRUE(back->FirstSection(stHEADER) != nullptr);
        EXPECT_EQ(back->WarningLog.IndexOf(warning), -1);
        const auto kept = SectionsOf(*f, stPLACE_KEEPOUT), copied = SectionsOf(*back, stPLACE_KEEPOUT);
        ASSERT_EQ(copied.size(), kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_DOUBLE_EQ((*copied[i])[1].X, (*kept[i])[1].X);
            EXPECT_DOUBLE_EQ(copied[i]->Thickness, kept[i]->Thickness);
        }
    }
    auto good = Load(Board3(""), "");
    EXPECT_TRUE(good->WarningLog.Empty()) << good->WarningLog.Text();
}

// A package name of any length is the same on the placement and in the library.
TEST(IDFfileHostileInput, ALongPackageNameMatchesItsLibraryEntry)
{
    const std::string name(10000, 'L');
    auto f = Load(Board3(".PLACEMENT\n" + name + " PN R1\n0 0 0 0 TOP PLACED\n.END_PLACEMENT\n"),
                  Library(".ELECTRICAL\n" + name + " PN MM 1\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n"));
    const auto placed = SectionsOf(*f, stPLACEMENT);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0]->Count(), 1);
    const std::string package = (*placed[0])[0].PackageName();
    EXPECT_TRUE(f->LibrarySectionExists(package));
    ASSERT_EQ(SectionsOf(*f, stELECTRICAL).size(), 1u);
    EXPECT_EQ(SectionsOf(*f, stELECTRICAL)[0]->GeometryName, package);
}

// Memory that runs out while a section is read drops that section with a line
// that says so, and the load goes on; anywhere else the load fails with an
// out-of-memory line. Nothing raises, and no line names the allocator. The
// status trail after the caught failure holds lines of the whole trail in
// order (those of lines not read are missing), none glued to another or
// written over.
TEST(IDFfileHostileInput, MemoryThatRunsOutIsTold)
{
    std::string points;
    for (int i = 0; i < 100; ++i) points += "0 1 0 0\n";
    const auto board = Lines(Board3(".OTHER_OUTLINE ECAD\nf 1 TOP\n" + points + ".END_OTHER_OUTLINE\n" + kHoles));
    const auto library = Lines(Library(kPart));
    std::vector<std::string> whole;
    {
        TIDFfile f;
        f.OutputUnits = utCM;
        ASSERT_TRUE(f.LoadFiles(board, library));
        whole = f.StatusLog.Lines();
    }
    int sectionLines = 0;
    allocation_testing::EveryAllocationFailing([&](int k) {
        TIDFfile f;
        f.OutputUnits = utCM;
        bool ok = false;
        const auto run = allocation_testing::FailingAllocation(k, [&] { ok = f.LoadFiles(board, library); });
        EXPECT_FALSE(run.Raised) << k;
        if (!run.Failed) {
            EXPECT_TRUE(ok) << f.ErrorLog.Text();
            return;
        }
        const std::string errors = f.ErrorLog.Text();
        EXPECT_EQ(errors.find("bad_alloc"), std::string::npos) << k << ": " << errors;
        const std::vector<std::string> trail = f.StatusLog.Lines();
        auto next = whole.begin();
        for (const std::string& line : trail) {
            next = std::find(next, whole.end(), line);
            ASSERT_NE(next, whole.end()) << k << ": " << line << " in\n" << f.StatusLog.Text();
            ++next;
        }
        EXPECT_EQ(f.CurrentStatus(), trail.empty() ? std::string() : trail.back()) << k;
        if (errors.find("OTHER_OUTLINE> Line:") != std::string::npos &&
            errors.find(" : out of memory reading the section") != std::string::npos) {
            // A pair without one of its sections is no pair: the load ends
            // there and fails, and what it read is given back.
            ++sectionLines;
            EXPECT_FALSE(ok) << k << ": " << errors;
            EXPECT_TRUE(f.SectionList.empty()) << k;
            EXPECT_EQ(f.StatusLog.Text().find("DRILLED_HOLES"), std::string::npos) << k;
        } else if (!ok) {
            EXPECT_NE(errors.find("out of memory"), std::string::npos) << k << ": " << errors;
        }
    });
    EXPECT_GT(sectionLines, 0);
}

// Memory that has run out stays out while the failure is told: the load
// never raises, and fails.
TEST(IDFfileHostileInput, MemoryThatHasRunOutEndsTheLoadWithoutRaising)
{
    const auto board = Lines(Board3(".OTHER_OUTLINE ECAD\nf 1 TOP\n0 1 0 0\n0 2 0 0\n.END_OTHER_OUTLINE\n" + kHoles));
    const auto library = Lines(Library(kPart));
    const int tries = allocation_testing::EveryAllocationFailing([&](int k) {
        TIDFfile f;
        f.OutputUnits = utCM;
        bool ok = true;
        const auto run = allocation_testing::ExhaustedMemory(k, [&] { ok = f.LoadFiles(board, library); });
        EXPECT_FALSE(run.Raised) << k;
        if (run.Failed) {
            EXPECT_FALSE(ok) << k;
        }
    });
    EXPECT_GT(tries, 10);
}

// An arc starts at the line before it only where that line gave a record: a
// start taken from a line that was not read would not read back once written.
TEST(IDFfileHostileInput, AnArcStartsOnlyAtTheRecordBeforeIt)
{
    auto f = Load(Board3(".OTHER_OUTLINE ECAD\nO 1 TOP\n0 1 1\n0 2 2 90\n0 2 3 0\n0 3 3 0\n.END_OTHER_OUTLINE\n"), "");
    const auto s = SectionsOf(*f, stOTHER_OUTLINE);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0]->Count(), 2);
    EXPECT_EQ((*s[0])[0].RecType, rtLINE);
    EXPECT_NE(f->ErrorLog.Text().find("invalid arc definition"), std::string::npos) << f->ErrorLog.Text();
}
