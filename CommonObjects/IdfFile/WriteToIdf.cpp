/*
 * Writes IDF header sections at the top of a caller's string list. It inserts ".HEADER", a file
 * line for versions 2 and 3 only, a board name line for board files, and ".END_HEADER". The lines
 * are inserted at rising indexes from 0, so each section ends up above whatever the list already
 * held. A failed insert is caught and reported in an error box, and a box that fails to show is
 * swallowed.
 */
#include "WriteToIdf.h"

#include "IDFfile.h"
#include "NumText.h"
#include "Services.h"

#include <exception>

namespace WriteToIdf {

namespace {

void ErrorBox(const std::string& text)
{
    try {
        sys::MessageDlg(text, sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
    } catch (...) {
        // A box that cannot be shown must not turn a report into a failure.
    }
}

// "2.0" or "3.0": IDF text takes "." whatever the process-wide separator.
std::string VersionText(int version)
{
    // The '.' separator is held for the lifetime of dot, which covers the formatting call. For
    // example, 3 gives "3.0".
    const sys::TDecimalSeparatorGuard dot('.');
    return sys::FormatFixed(version, 1);
}

std::string FileLine(const char* fileType, const std::string& source, int version, char sep)
{
    // The fields are file type, version, source system (quoted when it holds a blank), date and
    // "1", each joined by sep.
    return fileType + std::string(1, sep) + VersionText(version) + sep + FixIdfName(source) + sep + BuildDateString() +
           sep + "1";
}

}  // namespace

bool HasSpaces(const std::string& Name) { return Name.find(' ') != std::string::npos; }

std::string FixIdfName(const std::string& Name) { return HasSpaces(Name) ? "\"" + Name + "\"" : Name; }

std::string BuildDateString() { return ::BuildDateString(); }

void CreateIdfHeaderSection(sys::TStringList& f, const std::string& BoardName, const std::string& Units,
                            const std::string& SourceSystem, int IDFVer, char Separator)
{
    // A missing field is only reported, and the header is still written.
    if (BoardName.empty() || Units.empty() || SourceSystem.empty())
        ErrorBox(std::string("Programmer Error") + "\n\r" + "Board File Header String Unassigned");
    try {
        f.Insert(0, ".HEADER");
        // Tracks the insert index, so a missing file line puts the name line at index 1.
        int next = 1;
        if (IDFVer == 2 || IDFVer == 3) f.Insert(next++, FileLine("BOARD_FILE", SourceSystem, IDFVer, Separator));
        const std::string units = Units.empty() ? std::string("MM") : Units;
        f.Insert(next++, HeaderNameLine(BoardName, units, Separator));
        f.Insert(next, ".END_HEADER");
    } catch (const std::exception&) {
        ErrorBox("Problem writing IDF Header section");
    }
}

// Library headers carry no name or units line.
void CreateIdfLibraryHeaderSection(sys::TStringList& f, const std::string& SourceSystem, int IDFVersion, char Separator)
{
    try {
        f.Insert(0, ".HEADER");
        int next = 1;
        if (IDFVersion == 2 || IDFVersion == 3)
            f.Insert(next++, FileLine("LIBRARY_FILE", SourceSystem, IDFVersion, Separator));
        f.Insert(next, ".END_HEADER");
    } catch (const std::exception&) {
        ErrorBox("Problem writing Library File Header section");
    }
}

}  // namespace WriteToIdf
