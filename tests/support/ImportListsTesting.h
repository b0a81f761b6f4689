#pragma once
// A small IDF file pair for the tests of the import dialog's checks, placement
// list and outline lists: every hole class with platings and sizes near 1 mm,
// the special copper outlines, keepouts, outlines and regions on both sides,
// and components on both sides (version 3, millimetres).

#include "IdfFileTesting.h"

#include <string>

namespace import_lists_testing {

// A closed square loop of side 1 at (x, y) with the given loop label.
inline std::string Square(int loop, int x, int y)
{
    const std::string l = std::to_string(loop) + " ";
    const std::string x0 = std::to_string(x), y0 = std::to_string(y);
    const std::string x1 = std::to_string(x + 1), y1 = std::to_string(y + 1);
    return l + x0 + " " + y0 + " 0\n" + l + x1 + " " + y0 + " 0\n" + l + x1 + " " + y1 + " 0\n" + l + x0 + " " + y1 +
           " 0\n" + l + x0 + " " + y0 + " 0\n";
}

// An OTHER_OUTLINE section: loop 0 and loop 1, each a square.
inline std::string OtherOutline(const std::string& name, const std::string& side,
                                const std::string& thickness = "0.035")
{
    return ".OTHER_OUTLINE ECAD\n" + name + " " + thickness + " " + side + "\n" + Square(0, 0, 0) + Square(1, 5, 5) +
           ".END_OTHER_OUTLINE\n";
}

// A section of a kind with an owner, a head line (may be empty) and one square.
inline std::string Outline(const std::string& keyword, const std::string& head, int x = 0)
{
    return "." + keyword + " ECAD\n" + (head.empty() ? "" : head + "\n") + Square(0, x, 0) + ".END_" + keyword + "\n";
}

inline std::string BoardOutline()
{
    return ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 80 0\n0 0 0 0\n.END_BOARD_OUTLINE\n";
}

// Hole diameters in millimetres, by class; filter sizes near 1.0 mm are the interesting ones.
inline std::string DrilledHoles()
{
    return ".DRILLED_HOLES\n"
           "3.0 1 1 PTH BOARD MTG ECAD\n"
           "2.5 2 1 NPTH BOARD MTG ECAD\n"
           "0.5 3 1 PTH U1 PIN ECAD\n"
           "1.0 4 1 PTH U1 PIN ECAD\n"
           "1.015 5 1 PTH U1 PIN ECAD\n"
           "1.1 6 1 PTH U1 PIN ECAD\n"
           "0.985 7 1 NPTH U1 PIN ECAD\n"
           "0.3 8 1 PTH BOARD VIA ECAD\n"
           "0.3 9 1 PTH BOARD VIA ECAD\n"
           "0.3 10 1 NPTH BOARD VIA ECAD\n"
           "3.2 11 1 PTH BOARD TOOL MCAD\n"
           "2.0 12 1 NPTH BOARD TOOL MCAD\n"
           "1.2 13 1 PTH BOARD OTHER ECAD\n"
           "1.3 14 1 NPTH BOARD OTHER ECAD\n"
           "1.4 15 1 PTH BOARD DRILL ECAD\n"  // unknown kind: OTHER
           "1.5 16 1 NONE BOARD NONE ECAD\n"  // no kind, no plating
           ".END_DRILLED_HOLES\n";
}

inline std::string Placement()
{
    return ".PLACEMENT\n"
           "SOIC8 \"P-100\" U1\n10 10 0.5 0 TOP PLACED\n"
           "SOIC8 \"P-100\" U2\n20 10 0 -90 BOTTOM PLACED\n"
           "soic8 \"P-100\" U3\n30 10 0 90 TOP PLACED\n"
           "R0402 \"R-1\" R1\n40 10 0 180 BOTTOM ECAD\n"
           "../../evil \"X\" X1\n50 10 0 0 TOP PLACED\n"
           "BOTHPKG \"M\" M1\n60 10 0 0 TOP MCAD\n"
           "BOTHPKG \"M\" M2\n61 10 0 0 BOTTOM MCAD\n"
           "PKG_A \"A\" A1\n70 10 0 0 TOP PLACED\n"
           "PKG_B \"B\" B1\n71 10 0 0 TOP PLACED\n"
           "NOLIB \"N\" N1\n80 10 0 0 TOP PLACED\n"
           ".END_PLACEMENT\n";
}

inline std::string BoardBody()
{
    return BoardOutline() + OtherOutline("TopPads", "TOP") + OtherOutline("BottomPads", "BOTTOM") +
           OtherOutline("VIAS", "TOP") + OtherOutline("TopVias", "TOP") + OtherOutline("BottomVias", "BOTTOM") +
           OtherOutline("TopOverlay", "TOP") + OtherOutline("BottomOverlayText", "BOTTOM") +
           OtherOutline("BottomPolygons", "BOTTOM") + OtherOutline("TopTracks", "TOP") +
           OtherOutline("TopPadsExtra", "TOP") + OtherOutline("Logo", "BOTTOM", "2.0") +
           Outline("ROUTE_OUTLINE", "TOP", 10) + Outline("ROUTE_OUTLINE", "ALL", 20) +
           Outline("PLACE_OUTLINE", "BOTTOM 5.0", 30) + Outline("ROUTE_KEEPOUT", "INNER", 40) +
           Outline("VIA_KEEPOUT", "", 45) + Outline("PLACE_KEEPOUT", "BOTH 3.0", 50) +
           Outline("PLACE_KEEPOUT", "BOTTOM 2.0", 55) + Outline("PLACE_REGION", "TOP R5", 60) +
           Outline("PLACE_REGION", "BOTTOM R6", 65) + DrilledHoles() + Placement();
}

inline std::string LibSection(const std::string& keyword, const std::string& package, const std::string& height)
{
    return "." + keyword + "\n" + package + " \"PN\" MM " + height + "\n" + Square(0, -2, -2) + ".END_" + keyword +
           "\n";
}

inline std::string LibraryBody()
{
    return LibSection("ELECTRICAL", "SOIC8", "1.75") + LibSection("ELECTRICAL", "R0402", "0.5") +
           LibSection("ELECTRICAL", "../../evil", "1.0") + LibSection("ELECTRICAL", "BOTHPKG", "1.0") +
           LibSection("MECHANICAL", "BOTHPKG", "4.0") + LibSection("ELECTRICAL", "PKG_A", "2.0") +
           LibSection("ELECTRICAL", "PKG_B", "3.0");
}

// The fixture pair loaded into a file object with centimetres as output unit.
inline std::unique_ptr<TIDFfile> LoadFixture(const std::string& boardBody = BoardBody(),
                                             const std::string& libraryBody = LibraryBody())
{
    bool ok = false;
    auto f = idf_testing::Load(idf_testing::Board3(boardBody), idf_testing::Library(libraryBody), &ok);
    EXPECT_TRUE(ok) << f->ErrorLog.Text();
    return f;
}

}  // namespace import_lists_testing
