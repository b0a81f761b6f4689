// Hostile input to the IDF reader: numbers at the edges of what a field can
// hold, lines of any length, and what each costs.

#include "AllocationTesting.h"
#include "IDFfile.h"
#include "IdfFileTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace idf_testing;

namespace {

const std::string kHoles = ".DRILLED_HOLES\n1.0 10 10 PTH BOARD PIN ECAD\n.END_DRILLED_HOLES\n";
const std::string kPart = ".ELECTRICAL\nGOOD PN MM 1\n0 0 0 0\n0 1 0 0\n.END_ELECTRICAL\n";

std::string Outline(const std::string& firstLabel, const std::string& lastLabel)
{
    return ".BOARD_OUTLINE ECAD\n1.6\n" + firstLabel + " 0 0 0\n" + firstLabel + " 10 0 0\n" + lastLabel +
           " 0 0 0\n" + lastLabel + " 5 0 0\n.END_BOARD_OUTLINE\n";
}

}  // namespace

TEST(IDFfileHostileInput, LoopLabelsBeyond32BitsDropTheirSectionAndTheLoadGoesOn)
{
    struct Case { const char* first; const char* last; };
    // The label made relative does not fit, or the loop count after it does not.
    for (const Case& c : {Case{"-2147483648", "2147483647"}, Case{"0", "2147483647"}}) {
        bool ok = false;
        auto board = Load(Board3(Outline(c.first, c.last) + kHoles), "", &ok);
        EXPECT_TRUE(ok) << c.first;
        EXPECT_EQ(LinesOf(board->ErrorLog),
                  std::vector<std::string>{"BOARD_OUTLINE> Line:10 Board file entry for Board Outline section"})
            << c.first;
        EXPECT_TRUE(SectionsOf(*board, stBOARD_OUTLINE).empty());
        EXPECT_EQ(SectionsOf(*board, stDRILLED_HOLES).size(), 1u);

        const std::string part = std::string(".ELECTRICAL\nBAD PN MM 1\n") + c.first + " 0 0 0\n" + c.first +
                                 " 1 0 0\n" + c.last + " 0 0 0\n" + c.last + " 1 0 0\n.END_ELECTRICAL\n";
        auto library = Load(Board3(kHoles), Library(part + kPart), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(LinesOf(library->ErrorLog), std::vector<std::string>{"Exception creating Library file entry for BAD"});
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
    struct Case { const char* what; std::string board; };
    const Case cases[] = {
        {"whole file", "BOARD_FILE 3.0 x y 1" + fields + "\n"},
        {"placement line", Board3(".PLACEMENT\nP PN R1" + fields + "\n0 0 0 0 TOP PLACED\n.END_PLACEMENT\n")},
        {"property line", Board3(".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\nPROP" + fields + "\n0 1 0 0\n.END_BOARD_OUTLINE\n")},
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

TEST(IDFfileHostileInput, ThicknessesThatAreNoSensibleHeightGetAWarningLine)
{
    struct Case { std::string board, library; std::vector<std::string> warnings; };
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
