// Maintenance of the IDF file object: removing sections, clearing logs, file
// path records, the summary, displays of the written text, the read-back
// check, and the built-in sample pair for a new board.

#include "IDFfile.h"

#include "NumText.h"
#include "SysUtils.h"
#include "WinUtils.h"
#include "WriteToIdf.h"

#include <algorithm>
#include <initializer_list>

namespace {

// A number of the sample: two decimals, ".".
std::string N2(double value)
{
    // The guard is held while the number is formatted, so the text uses a dot whatever the
    // regional decimal separator is; FormatFixed then gives two decimals, e.g. 82.42 becomes
    // "82.42" and 1 becomes "1.00".
    const sys::TDecimalSeparatorGuard dot('.');
    return sys::FormatFixed(value, 2);
}

// One outline point of the sample: X and Y, plus the included angle of the segment that ends at it
// (0 means a straight line, a non-zero value an arc of that many degrees).
struct TPoint {
    double X, Y, Angle;
};

void AddPoints(sys::TStringList& f, std::initializer_list<TPoint> points)
{
    // Every point is written with loop label 0, which places it on the outer loop; e.g. {99, 100,
    // 0} becomes "0 99.00 100.00 0.00".
    for (const TPoint& p : points) f.Add("0 " + N2(p.X) + " " + N2(p.Y) + " " + N2(p.Angle));
}

// Writes one outline section: the ".KEYWORD ECAD" line, an optional header line, the points, then
// ".END_KEYWORD".
void AddOutline(sys::TStringList& f, const std::string& keyword, const std::string& head,
                std::initializer_list<TPoint> points)
{
    f.Add("." + keyword + " ECAD");
    // An empty head writes no header line; the VIA_KEEPOUT sample below relies on this, because
    // that section carries no side or height line.
    if (!head.empty()) f.Add(head);
    AddPoints(f, points);
    f.Add(".END_" + keyword);
}

void SampleBoard(sys::TStringList& f)
{
    // The header "1.00" is the board thickness; the nine points trace a 100 by 100 square with
    // 90-degree corner arcs of radius 1, and the last point repeats the first so the loop closes.
    AddOutline(f, "BOARD_OUTLINE", N2(1),
               {{99, 100, 0},
                {1, 100, 0},
                {0, 99, 90},
                {0, 1, 0},
                {1, 0, 90},
                {99, 0, 0},
                {100, 1, 90},
                {100, 99, 0},
                {99, 100, 90}});
    f.Add(".DRILLED_HOLES");
    // Each kind is a plating word, a hole type and an owner; the loop splits it at the first blank
    // so the associated-part word can go between them.
    const char* kinds[] = {"PTH TOOL MCAD", "NPTH TOOL MCAD", "PTH MTG MCAD",   "NPTH PIN ECAD",
                           "PTH VIA ECAD",  "PTH OTHER MCAD", "NPTH OTHER MCAD"};
    // The seven holes sit on y = 10 at x = 10, 20, up to 70, each 1.00 across.
    double x = 10;
    for (const char* kind : kinds) {
        const std::string k(kind);
        const std::size_t blank = k.find(' ');
        // E.g. "PTH TOOL MCAD" becomes "1.00 10.00 10.00 PTH BOARD TOOL MCAD": diameter, X, Y,
        // plating, associated part, hole type, owner.
        f.Add(N2(1) + " " + N2(x) + " " + N2(10) + " " + k.substr(0, blank) + " BOARD" + k.substr(blank));
        x += 10;
    }
    f.Add(".END_DRILLED_HOLES");
    AddOutline(f, "ROUTE_OUTLINE", "TOP",
               {{95, 82.42, 0},
                {81.54, 82.42, 0},
                {79.54, 84.42, -90},
                {79.54, 95, 0},
                {93, 95, 0},
                {95, 93, -90},
                {95, 82.42, 0}});
    // A place-outline header is the board side followed by the height, here 5.00.
    AddOutline(f, "PLACE_OUTLINE", "TOP " + N2(5),
               {{18, 90, 0}, {10, 90, 0}, {10, 82, 0}, {12, 80, 90}, {20, 80, 0}, {20, 88, 0}, {18, 90, 90}});
    AddOutline(f, "PLACE_OUTLINE", "TOP " + N2(2), {{50, 50, 0}, {30, 50, 0}, {30, 30, 0}, {50, 30, 0}, {50, 50, 0}});
    AddOutline(f, "PLACE_OUTLINE", "BOTTOM " + N2(5),
               {{19.69, 79.85, 0}, {19.69, 89.97, 0}, {9.62, 89.97, 0}, {9.62, 79.85, 0}, {19.69, 79.85, 0}});
    AddOutline(f, "ROUTE_KEEPOUT", "TOP", {{30, 60, 0}, {40, 60, 0}, {40, 70, 0}, {30, 70, 0}, {30, 60, 0}});
    AddOutline(f, "ROUTE_KEEPOUT", "BOTTOM",
               {{29.86, 60.16, 0},
                {37.86, 60.16, 0},
                {39.86, 62.16, 90},
                {39.86, 70.16, 0},
                {31.86, 70.16, 0},
                {29.86, 68.16, 90},
                {29.86, 60.16, 0}});
    AddOutline(f, "VIA_KEEPOUT", "",
               {{90.62, 27.27, 0}, {80.62, 27.27, 0}, {80.62, 17.27, 0}, {90.62, 17.27, 0}, {90.62, 27.27, 0}});
    AddOutline(f, "PLACE_KEEPOUT", "BOTTOM " + N2(2),
               {{20, 70, 0}, {10, 70, 0}, {10, 60, 0}, {20, 60, 0}, {20, 70, 0}});
    AddOutline(f, "PLACE_KEEPOUT", "TOP " + N2(2),
               {{19.88, 69.97, 0}, {9.88, 69.97, 0}, {9.88, 59.97, 0}, {19.88, 59.97, 0}, {19.88, 69.97, 0}});
    // Each placed part takes two lines: package, part number and designator, then X, Y, mounting
    // offset, rotation, side and status; both package names match the electrical sections of
    // SampleLibrary, so each placed part has a library outline.
    f.Add(".PLACEMENT");
    f.Add("Template1 PartNum1 Tmp1");
    f.Add(N2(40) + " " + N2(40) + " " + N2(0) + " " + N2(0) + " TOP PLACED");
    f.Add("Template2 PartNum2 Tmp2");
    f.Add(N2(60) + " " + N2(40) + " " + N2(0) + " " + N2(360) + " BOTTOM PLACED");
    f.Add(".END_PLACEMENT");
}

void SampleLibrary(sys::TStringList& f)
{
    f.Add(".HEADER");
    f.Add("LIBRARY_FILE 3.0 \"Brennic IDF\" 2008/09/24.21:05:06 1");
    f.Add(".END_HEADER");
    f.Add(".ELECTRICAL");
    // Geometry name, part number, units and height; the geometry and part names must match the
    // placement lines in SampleBoard.
    f.Add("Template1 PartNum1 MM " + N2(1));
    AddPoints(f, {{1.36, -3.94, 0},
                  {8.26, -3.94, 0},
                  {8.26, 0.40, 0},
                  {7.26, 1.40, 90},
                  {-0.64, 1.40, 0},
                  {-0.64, -1.94, 0},
                  {1.36, -3.94, 90}});
    f.Add(".END_ELECTRICAL");
    f.Add(".ELECTRICAL");
    f.Add("Template2 PartNum2 MM " + N2(2));
    AddPoints(f, {{8.26, -9.02, 0},
                  {8.26, 0.40, 0},
                  {7.26, 1.40, 90},
                  {-0.64, 1.40, 0},
                  {-0.64, -7.02, 0},
                  {1.36, -9.02, 90},
                  {8.26, -9.02, 0}});
    f.Add(".END_ELECTRICAL");
}

}  // namespace

// Each text is first built in a local list and then appended to brd or lib, so any lines the
// caller already had stay in front of the new header and sample.
void TIDFfile::CreateIDFDataForNewECAD(sys::TStringList& brd, sys::TStringList& lib, const std::string& BoardName)
{
    sys::TStringList board;
    WriteToIdf::CreateIdfHeaderSection(board, BoardName, "MM", "Brennic", 3, ' ');
    SampleBoard(board);
    brd.AddStrings(board);
    sys::TStringList library;
    WriteToIdf::CreateIdfLibraryHeaderSection(library, "Brennic", 3, ' ');
    SampleLibrary(library);
    lib.AddStrings(library);
}

// ---------------------------------------------------------------- sections and logs

void TIDFfile::ClearAllSections()
{
    SectionList.clear();
    // The search position is reset so a later search does not start from an index into the emptied
    // list.
    findIndex_ = 0;
}

void TIDFfile::DeleteSectionByType(TSectionType aSectionType)
{
    // Null entries never match the type and so stay in the list; the search position is reset
    // because the list may have shrunk below it.
    std::erase_if(SectionList, [&](const std::shared_ptr<TSection>& s) { return s && s->SectType == aSectionType; });
    findIndex_ = 0;
}

void TIDFfile::ClearAllLogs()
{
    for (TIdfLog* log : {&SummaryLog, &VerifyLog, &ErrorLog, &WarningLog}) log->Clear();
    StatusLog.Clear();
}

namespace {

void SetFields(TFilePath& f, const std::string& Path, const std::string& Dir, const std::string& Name,
               const std::string& ext)
{
    // An empty argument leaves its field as it was, so a call can change only some parts, e.g.
    // ("", "", "", ext) sets just the extension; a field cannot be cleared this way.
    if (!Path.empty()) f.Path = Path;
    if (!Dir.empty()) f.Directory = Dir;
    if (!Name.empty()) f.FileName = Name;
    if (!ext.empty()) f.Extension = ext;
}

}  // namespace

void TIDFfile::SetBoardFileFields(const std::string& Path, const std::string& Dir, const std::string& Name,
                                  const std::string& ext)
{
    SetFields(BoardFile, Path, Dir, Name, ext);
}

void TIDFfile::SetLibraryFileFields(const std::string& Path, const std::string& Dir, const std::string& Name,
                                    const std::string& ext)
{
    SetFields(LibFile, Path, Dir, Name, ext);
}

// ---------------------------------------------------------------- summary and displays

void TIDFfile::CreateIdfSummary()
{
    // The log is cleared first, so each call gives one summary rather than adding to the last.
    SummaryLog.Clear();
    SummaryLog.AddTabbed({"IDF Import Log ", sys::DateTimeToStr(sys::Now())});
    SummaryLog.AddTabbed({"Board File:    ", BoardFile.Path});
    SummaryLog.AddTabbed({"Lib File:      ", LibFile.Path});
    SummaryLog.AddTabbedFileText("Board Name:    ", IdfBoardName);
    SummaryLog.AddTabbed({"Board Units:   ", IDFBoardUnits});
    // The version is held as an integer and shown with ".0" added, so 3 reads "3.0".
    SummaryLog.AddTabbed({"Board IDF Ver:", sys::IntToStr(BrdFileVersion) + ".0"});
    SummaryLog.AddTabbedFileText("Board Source:  ", Source);
    SummaryLog.AddTabbedFileText("Board Created: ", BrdCreated);
    SummaryLog.AddTabbedFileText("Board Release: ", BrdRelease);
    SummaryLog.AddTabbed({"Parts:         ", PartsOnPCB});
    SummaryLog.AddTabbed({"Drilled Holes  ", DrilledHolesInPCB});
    SummaryLog.AddTabbedFileText("Lib Name:   ", IDFLibraryName);
    SummaryLog.AddTabbed({"Lib IDF Ver:  ", sys::IntToStr(LibFileVersion) + ".0"});
    SummaryLog.AddTabbedFileText("Lib Created:  ", LibCreated);
    SummaryLog.AddTabbedFileText("Lib Release:  ", LibRelease);
    SummaryLog.AddTabbed({"Elec Parts   ", sys::IntToStr(ElecPartCount)});
    SummaryLog.AddTabbed({"Mech Parts   ", sys::IntToStr(MechPartCount)});
    // The body-part row appears only when that count is positive; the other rows are always
    // written.
    if (AltiumBodyCount > 0) SummaryLog.AddTabbed({"Altium Body Parts   ", sys::IntToStr(AltiumBodyCount)});
    SummaryLog.AddTabbed({"Decimal Separator:  ", DecimalSepStr()});
}

void TIDFfile::ShowBoardFile()
{
    // The board text is written again as version 3 with 3 decimals in thou before display, so what
    // is shown reflects the current sections, not the settings of the last save.
    WriteBoardFileData(3, 3, utTHOU);
    WinUtils::DisplayStringListInMessageBoxWithClipboardOption(BoardStrings);
}

void TIDFfile::ShowLibraryFile()
{
    WriteLibraryFileData(3, 3, utTHOU);
    WinUtils::DisplayStringListInMessageBoxWithClipboardOption(LibStrings);
}

// Only the first non-null PLACEMENT section is listed, one "designator | package | part number"
// line per record; with no such section an empty list is shown.
void TIDFfile::ShowPlacementSection()
{
    sys::TStringList lines;
    for (const auto& s : SectionList) {
        if (!s || s->SectType != stPLACEMENT) continue;
        for (const auto& r : s->Records()) lines.Add(r->Designator() + " | " + r->PackageName() + " | " + r->PartNo());
        break;
    }
    WinUtils::DisplayStringListInMessageBoxWithClipboardOption(lines);
}

// Fills BoardStrings and LibStrings in the given units, version 3 with 3 decimals.
void TIDFfile::LoadLists(TUnitsType Units)
{
    WriteBoardFileData(3, 3, Units);
    WriteLibraryFileData(3, 3, Units);
}

bool TIDFfile::ValidateIdfData(int aIDFVersion, int aFloatPrecision, TUnitsType aSaveUnits)
{
    try {
        // A failed write leaves the partial texts unread; the check ends at once with the
        // exception's message in ErrorLog.
        WriteBoardFileDataExt(aIDFVersion, aFloatPrecision, aSaveUnits);
        WriteLibraryFileData(aIDFVersion, aFloatPrecision, aSaveUnits);
    } catch (const sys::Exception& e) {
        // A section the text cannot hold fails the check with its reason.
        ErrorLog.Add(e.Message());
        return false;
    }
    // A fresh object reads the texts back, so parsing them cannot change this object's sections;
    // it gets the same unit and decimal-point settings and file records so that it reads the text
    // the way this object wrote it.
    TIDFfile check;
    check.OutputUnits = OutputUnits;
    check.IgnoreRegionalDecPoint = IgnoreRegionalDecPoint;
    check.BoardFile = BoardFile;
    check.LibFile = LibFile;
    check.LoadFiles(BoardStrings, LibStrings);
    // Any error or warning from the read-back fails the check, and both logs are copied into this
    // object's logs for the caller.
    if (check.ErrorLog.Empty() && check.WarningLog.Empty()) return true;
    ErrorLog.AddStrings(check.ErrorLog);
    WarningLog.AddStrings(check.WarningLog);
    return false;
}
