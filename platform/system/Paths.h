#pragma once
// Paths, folders and the running program on Linux. The separator is "/";
// a folder text "with a trailing delimiter" ends in "/". Names the system
// built itself are looked up with an exact match first and then a match that
// differs only in the case of a to z, as on the file systems the files come from.

#include "DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// --- Path texts (no disk access) ---

// The folder part of a path with its trailing "/" ("" for a bare name).
std::string ExtractFilePath(std::string_view path);
// The name part after the last "/".
std::string ExtractFileName(std::string_view path);
std::string_view ExtractFileNameView(std::string_view path);
// The extension of the name part: from its last "." to the end ("" when the
// name part has no "."). Folders never contribute an extension; for this
// rule a "\" ends a folder as "/" does (Windows paths in the files read).
std::string ExtractFileExt(std::string_view path);
// The path without the extension of its name part: only that trailing
// extension goes, never text elsewhere in the path ("/a.prt/r1.prt" gives
// "/a.prt/r1"). A name without an extension comes back unchanged.
std::string RemoveFileExt(std::string_view path);
std::string_view RemoveFileExtView(std::string_view path);
// The path with the extension of its name part replaced by ext ("" removes it).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
// Drops one trailing "/" unless the path is "/" itself.
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// True for an absolute path other than "/" alone (the Linux form of "has a drive").
bool HasDrive(std::string_view path);

// The longest name of a file or folder (one part of a path) that a file
// system takes, in bytes: a longer one names nothing and cannot be made.
constexpr std::size_t kFileNameBytes = 255;

// --- Disk ---

// True for an existing regular file (a link to one counts).
bool FileExists(const std::string& path);
// True for an existing folder (a link to one counts).
bool DirectoryExists(const std::string& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path, unsigned mode = 0777);
// The process's current folder (no trailing "/").
std::string GetCurrentDir();

// One entry of a folder listing. Attributes are the Windows attribute bits
// the logs show: 1 read-only, 2 hidden (name begins with "."), 16 folder,
// 32 archive (any other entry), 1024 symbolic link.
struct TFolderEntry {
    std::string Name;
    bool IsFolder = false;  // a real folder; a symbolic link to a folder is not one
    bool IsSymLink = false;
    unsigned Attributes = 0;
};
enum : unsigned { faReadOnly = 1, faHidden = 2, faDirectory = 16, faArchive = 32, faSymLink = 1024 };

// The entries of a folder without "." and "..", sorted by name (without
// regard to the case of a to z, then byte order), so that the result never
// depends on the file system's order. False when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<TFolderEntry>& entries);

// The full path of the file `name` in `folder`: the exact name when that file
// exists, else the first entry (in listing order) whose name differs only in
// the case of a to z; "" when there is none.
std::string FindFileInFolder(const std::string& folder, std::string_view name);
// The path itself when that file exists, else its name looked up in its
// folder as FindFileInFolder does; "" when there is none.
std::string ResolveFileName(const std::string& path);
// Whether two paths name the same file as the file system sees it: where
// both exist, the same device and inode (links followed, so a link, a hard
// link or another spelling of the path counts); where neither does, the same
// path once links, "." and ".." are resolved. A path that exists is never the
// same as one that does not; an empty path or one holding a NUL names none.
bool SameFile(const std::string& a, const std::string& b);
// The file a path names as SameFile compares it, taken once for a path that
// is compared with many: SameFile(a, b) is FileIdentity(a).SameAs(FileIdentity(b)).
struct TFileIdentity {
    bool Named = false;   // a path neither empty nor holding a NUL
    bool Exists = false;  // its device and inode are known
    std::uint64_t Device = 0, Inode = 0;
    std::string Resolved;  // of a path that does not exist: links, "." and ".." resolved ("" when that fails)
    bool SameAs(const TFileIdentity& other) const;
};
TFileIdentity FileIdentity(const std::string& path);

// What a folder-tree search reports as it goes, for callers that log their
// search; every hook does nothing unless overridden.
class TTreeSearchVisitor {
public:
    virtual ~TTreeSearchVisitor() = default;
    // A folder (with its trailing "/") is about to be searched for the file.
    virtual void FolderChecked(const std::string& /*folder*/) {}
    // The file was found: its full path.
    virtual void FileFound(const std::string& /*file*/) {}
    // A folder's listing failed; the search goes on with its next sibling.
    virtual void ListingFailed(const std::string& /*folder*/) {}
    // A folder was listed; its entries follow in listing order.
    virtual void FolderListed(const std::string& /*folder*/) {}
    virtual void EntryMet(const std::string& /*folder*/, const TFolderEntry& /*entry*/) {}
    // A sub-folder `entry` of `folder` is about to be searched.
    virtual void FolderEntered(const std::string& /*folder*/, const TFolderEntry& /*entry*/) {}
};

// Depth-first search of one folder tree for the file `name` (matched as
// FindFileInFolder does), `folder` first, then (when `recurse`) its
// sub-folders in listing order. Symbolic links to folders are not followed.
// Returns the folder where it was found with a trailing "/", or "".
std::string FindFileInTree(const std::string& folder, std::string_view name, bool recurse = true,
                           TTreeSearchVisitor* visitor = nullptr);

// --- The running program ---

// The full path of the running program (from /proc/self/exe, of any length).
std::string ProgramFileName();
// Its folder with a trailing "/".
std::string ProgramFolder();
// The program version "major.minor.release" (the project's version).
std::string ProgramVersion();
// The last-write time of a file in local time, with the two-second
// resolution of a DOS file time; 0 when the file cannot be found.
TDateTime FileDate(const std::string& path);

// --- The temporary folder ---

// The environment variable "Temp" with a trailing "/" when it is set;
// otherwise a private folder of the current user (mode 0700, owned by the
// user, not a link) that is created when needed: $XDG_CACHE_HOME/Brennic/Temp/
// (~/.cache/Brennic/Temp/ when that variable is unset). Never a shared,
// world-writable folder. Raises EFileError when no private folder can be made.
std::string TempFolder();

}  // namespace sys
