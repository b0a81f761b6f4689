/*
 * Helpers for the running program and for finding files, mostly thin wrappers over sys functions
 * that ignore any handle passed in. FileExistsInDirList tries a name directly and then each folder
 * of a ";"-joined list. CheckIfPartExists tries the part extension and then the assembly extension
 * through InPartLibSearchPath. InPartLibSearchPath walks the search list and calls
 * FileExistsRecursive for each folder, which logs every step through a visitor given to
 * sys::FindFileInTree. The message-box helpers share ListText, so the displayed text and the
 * clipboard text match.
 */
#include "WinUtils.h"

#include "IdfStrUtils.h"
#include "Paths.h"
#include "Services.h"
#include "SysUtils.h"

#include <vector>

namespace WinUtils {

// The handle is ignored, so the result is the same for any value.
std::string ModuleFileName(THandle) { return sys::ProgramFileName(); }

// FileNameOnly true gives the program's folder; false gives its full path.
std::string GetDLLPath(bool FileNameOnly) { return FileNameOnly ? sys::ProgramFolder() : sys::ProgramFileName(); }

std::string FileVersionString(THandle) { return sys::ProgramVersion(); }

sys::TDateTime GetFileDateFromHandle(THandle) { return sys::FileDate(sys::ProgramFileName()); }

bool FileExistsInDirList(const std::string& FileNameNoExt, const std::string& Ext, const sys::TStringList& DirList,
                         std::string& FileFolder)
{
    const std::string name = FileNameNoExt + Ext;
    // The name as given first: a bare name in the current folder.
    const std::string direct = sys::ResolveFileName(name);
    // A bare name resolves with an empty folder part, so the current folder, with a trailing
    // delimiter, is reported instead.
    if (!direct.empty()) {
        const std::string folder = sys::ExtractFilePath(direct);
        FileFolder = folder.empty() ? sys::IncludeTrailingPathDelimiter(sys::GetCurrentDir()) : folder;
        return true;
    }
    // Then the folders of the list in order; a line may name several, separated by ";".
    std::string search;
    // Joining lines with ";" means a line naming several folders splits exactly like separate
    // lines.
    for (int i = 0; i < DirList.Count(); ++i) {
        if (i) search += ';';
        search += DirList[i];
    }
    std::size_t start = 0;
    // The "<=" test lets the text after the last ";" (or the whole string when there is none) be
    // read; setting start past the end stops the loop. Example: "a;;b" yields "a", "" and "b", and
    // the empty entry is skipped. An empty list yields one empty entry and returns false.
    while (start <= search.size()) {
        const auto sep = search.find(';', start);
        const std::string entry = search.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        start = sep == std::string::npos ? search.size() + 1 : sep + 1;
        if (entry.empty()) continue;
        const std::string found = sys::ResolveFileName(sys::IncludeTrailingPathDelimiter(entry) + name);
        if (!found.empty()) {
            FileFolder = sys::ExtractFilePath(found);
            return true;
        }
    }
    return false;
}

std::string RemoveExt(const std::string& FileName) { return IdfStrUtils::RemoveTrailingExtension(FileName); }

std::string GetWindowsTempFolder() { return sys::TempFolder(); }

std::string SelectFolderAlt(const std::string& aCaption, const std::string& aStartFolder)
{
    try {
        const std::string chosen = sys::Services().FolderBrowser->BrowseForFolder(aCaption, aStartFolder);
        // With no start folder, any chosen folder is accepted.
        if (chosen.empty() || aStartFolder.empty()) return chosen;
        // Only the start folder and the folders below it can be chosen.
        const std::string root = sys::ExcludeTrailingPathDelimiter(aStartFolder);
        const std::string folder = sys::ExcludeTrailingPathDelimiter(chosen);
        // Testing against the root plus a delimiter keeps a sibling out: root "/data/a" rejects
        // "/data/ab", because "/data/ab" does not start with "/data/a/".
        if (folder == root || folder.starts_with(sys::IncludeTrailingPathDelimiter(root))) return chosen;
        return "";
    } catch (...) {
        return "";
    }
}

bool FileExistsRecursive(const std::string& FileNameNoPath, const std::string& BaseDir, bool recurse, std::string& Dir,
                         sys::TStringList& Log)
{
    // The search as the log shows it: the listing has no "." and "..", the log
    // shows them as a folder search meets them.
    struct TLogVisitor : sys::TTreeSearchVisitor {
        sys::TStringList& Log;
        const std::string& Name;
        TLogVisitor(sys::TStringList& log, const std::string& name) : Log(log), Name(name) {}
        void FolderChecked(const std::string& folder) override { Log.Add("Checking for : " + folder + Name); }
        void FileFound(const std::string& file) override { Log.Add("Found File: " + file); }
        void FolderListed(const std::string&) override
        {
            Log.Add("Testing : .");
            Log.Add("Testing : ..");
        }
        void EntryMet(const std::string&, const sys::TFolderEntry& e) override
        {
            Log.Add("Testing : " + e.Name);
            const std::string attributes = sys::IntToStr(e.Attributes);
            // The attribute number is written on both sides of the bar.
            Log.Add("Folder Test : " + attributes + " | " + attributes);
        }
        void FolderEntered(const std::string& folder, const sys::TFolderEntry& e) override
        {
            Log.Add("Found folder : " + folder + e.Name);
        }
    } visitor(Log, FileNameNoPath);
    const std::string found = sys::FindFileInTree(BaseDir, FileNameNoPath, recurse, &visitor);
    // Dir is changed only when the file is found.
    if (found.empty()) return false;
    Dir = found;
    return true;
}

bool InPartLibSearchPath(const std::string& NamewithNoPath, std::string& LibPath,
                         const sys::TStringList& PartLibSearchPathList, bool RecurseDirs, sys::TStringList& Log)
{
    for (const auto& folder : PartLibSearchPathList) {
        if (folder.empty()) continue;  // an empty line names no folder (not the file-system root)
        if (FileExistsRecursive(NamewithNoPath, sys::IncludeTrailingPathDelimiter(folder), RecurseDirs, LibPath, Log))
            return true;
    }
    // The failure line is written once, after every folder has been tried.
    Log.Add("Failed to find : " + NamewithNoPath);
    return false;
}

bool CheckIfPartExists(const std::string& PartName, const std::string& PartExt, const std::string& AssyExt,
                       const sys::TStringList& SearchPathList, bool UseFpXref, bool RecurseDirs, std::string& LibPath,
                       std::string& Ext)
{
    const std::string partFolder = sys::ExtractFilePath(PartName);
    sys::TStringList scratchLog;
    std::string foundFolder;
    const auto exists = [&](const std::string& ext) {
        // A bare part name is searched in the library paths; the lines these searches log go to a
        // local list that is then discarded.
        if (partFolder.empty())
            return InPartLibSearchPath(PartName + ext, foundFolder, SearchPathList, RecurseDirs, scratchLog);
        // A part with a folder is taken on trust unless the cross-reference file named it.
        return !UseFpXref || !sys::ResolveFileName(PartName + ext).empty();
    };
    bool result = false;
    if (exists(PartExt)) {
        Ext = PartExt;
        result = true;
    } else if (!AssyExt.empty() && exists(AssyExt)) {
        Ext = AssyExt;
        result = true;
    }
    // LibPath is set even on failure; for a bare name that was not found it becomes "", because
    // foundFolder is changed only on success.
    LibPath = partFolder.empty() ? foundFolder : partFolder;
    if (!LibPath.empty()) LibPath = sys::IncludeTrailingPathDelimiter(LibPath);
    return result;
}

namespace {

std::string ListText(const sys::TStringList& aList)
{
    std::string text;
    // Every line is followed by CR LF, including the last.
    for (const auto& line : aList) text += line + "\r\n";
    return text;
}

}  // namespace

void ListToClipBoard(const sys::TStringList& aList) { sys::Services().Clipboard->SetText(ListText(aList)); }

void DisplayStringListInMessageBoxWithClipboardOption(const sys::TStringList& aList)
{
    const std::string text = ListText(aList) + "\n\r" + "Copy to Clipboard?";
    if (sys::MessageDlg(text, sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::YesNo) == sys::mrYes)
        ListToClipBoard(aList);
}

void DisplayMessageAndCopyStringListToClipboard(const std::string& aMessage, const sys::TStringList& aList)
{
    // An empty list shows only the notice, with no Yes/No box.
    if (aList.Empty()) {
        sys::ShowMessage("No data to display");
        return;
    }
    const std::string text = aMessage + "\n\r" + "Copy data to Clipboard?";
    if (sys::MessageDlg(text, sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::YesNo) == sys::mrYes) {
        ListToClipBoard(aList);
        // After copying, the list's text is shown in a second message.
        sys::ShowMessage(ListText(aList));
    }
}

}  // namespace WinUtils
