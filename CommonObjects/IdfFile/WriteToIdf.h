#pragma once
// Header sections of IDF text for a caller's string list, with a field
// separator of the caller's choice and the source system quoted only when it
// holds a blank; the board name is written by the name-line rule that every
// header writer shares (HeaderNameLine, IDFfile.h). Problems are reported in
// message boxes; nothing here raises.

#include "StringList.h"

#include <string>

namespace WriteToIdf {

bool HasSpaces(const std::string& Name);
// Name between double quotes when it holds a blank, else unchanged.
std::string FixIdfName(const std::string& Name);
// The date text of IDF headers (the same function as the file object's).
std::string BuildDateString();
// Inserts ".HEADER", the BOARD_FILE line (versions 2 and 3 only), the name and
// units line (HeaderNameLine; empty units: "MM") and ".END_HEADER" at the top of f.
void CreateIdfHeaderSection(sys::TStringList& f, const std::string& BoardName, const std::string& Units,
                            const std::string& SourceSystem, int IDFVer, char Separator);
// Inserts ".HEADER", the LIBRARY_FILE line (versions 2 and 3 only) and
// ".END_HEADER" at the top of f.
void CreateIdfLibraryHeaderSection(sys::TStringList& f, const std::string& SourceSystem, int IDFVersion,
                                   char Separator);

}  // namespace WriteToIdf
