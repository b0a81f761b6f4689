#pragma once
// WinUtils: free functions around files and the running program: its path,
// version and file date, file searches through ordered folder lists, the
// removal of an extension, the temporary folder, the folder browser and
// message boxes that offer to copy a list of lines to the clipboard.
// Folders returned with a "trailing delimiter" end in "/".

#include "DateTime.h"
#include "StringList.h"

#include <cstdint>
#include <string>

namespace WinUtils {

// The window and module handles of the platform have no meaning here: every
// handle names the running program.
using THandle = std::uintptr_t;

// The full path of the running program, of any length.
std::string ModuleFileName(THandle HModule = 0);
// The running program's path; with FileNameOnly its folder with a trailing "/".
std::string GetDLLPath(bool FileNameOnly);
// The program version "major.minor.release".
std::string FileVersionString(THandle HModule = 0);
// The program file's last-write time (local, two-second resolution); 0 when
// it cannot be found.
sys::TDateTime GetFileDateFromHandle(THandle Handle = 0);

// Looks for FileNameNoExt + Ext as given (a bare name in the current folder),
// then in each folder of DirList (lines joined by ";", so a line holding ";"
// names several folders; empty entries skipped). On success sets FileFolder
// to the folder of the file with a trailing "/" and returns true; else leaves
// FileFolder unchanged.
bool FileExistsInDirList(const std::string& FileNameNoExt, const std::string& Ext, const sys::TStringList& DirList,
                         std::string& FileFolder);
// FileName without the extension of its name part (only that trailing one).
std::string RemoveExt(const std::string& FileName);
// "Temp" with a trailing "/" when set, else the user's private temporary folder
// (sys::TempFolder; EFileError when no private folder can be made).
std::string GetWindowsTempFolder();
// The folder browser rooted at aStartFolder; the folder chosen (at or below
// aStartFolder), or "" on cancel, on a folder outside the root and on any error.
std::string SelectFolderAlt(const std::string& aCaption, const std::string& aStartFolder);

// Recursive part-library search; every step writes a line to Log. Symbolic
// links to folders are not followed; folders are visited in name order.
bool FileExistsRecursive(const std::string& FileNameNoPath, const std::string& BaseDir, bool recurse, std::string& Dir,
                         sys::TStringList& Log);
bool InPartLibSearchPath(const std::string& NamewithNoPath, std::string& LibPath,
                         const sys::TStringList& PartLibSearchPathList, bool RecurseDirs, sys::TStringList& Log);
bool CheckIfPartExists(const std::string& PartName, const std::string& PartExt, const std::string& AssyExt,
                       const sys::TStringList& SearchPathList, bool UseFpXref, bool RecurseDirs, std::string& LibPath,
                       std::string& Ext);

// The lines of the list, each followed by CR LF, as the clipboard text.
void ListToClipBoard(const sys::TStringList& aList);
// The list's text, LF CR, "Copy to Clipboard?" in a Yes/No information box;
// Yes copies the list.
void DisplayStringListInMessageBoxWithClipboardOption(const sys::TStringList& aList);
// "No data to display" for an empty list; else aMessage, LF CR, "Copy data to
// Clipboard?" in a Yes/No information box; Yes copies the list and then shows it.
void DisplayMessageAndCopyStringListToClipboard(const std::string& aMessage, const sys::TStringList& aList);

}  // namespace WinUtils
