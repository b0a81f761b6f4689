/*
 * Implements the path, folder and program helpers declared beside it on POSIX calls and
 * std::filesystem. The text helpers find the last "/" or the extension's dot and slice the
 * string_view; the disk helpers stat, list and create folders. FindFileInTree builds on
 * FindFileInFolder, which builds on ListFolder, and reports each step to a visitor. TempFolder
 * goes through HomeFolder and MakePrivateFolder, which uses ForceDirectories for the missing
 * parents.
 */
#include "Paths.h"

#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PLATEWRIGHT_VERSION
// Used when the build passes no version; ProgramVersion then gives "0.0.0".
#define PLATEWRIGHT_VERSION "0.0.0"
#endif

namespace sys {

namespace {

// The index just past the last "/", or 0 when there is none: "/a/b.c" gives 3, so the folder part
// keeps its slash. Only "/" counts here, unlike in ExtStart.
std::size_t NameStart(std::string_view path)
{
    // memrchr: a path may be as long as a file's line
    const void* slash = path.empty() ? nullptr : ::memrchr(path.data(), '/', path.size());
    return slash ? static_cast<std::size_t>(static_cast<const char*>(slash) - path.data()) + 1 : 0;
}

// Position of the "." that begins the name part's extension, or npos. A "\"
// also ends a folder here, as in the Windows paths of IDF and cross-reference
// files, so that every "remove the extension" rule of the system agrees.
std::size_t ExtStart(std::string_view path)
{
    // From the end: the first "." met before any separator.
    for (std::size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        // A dot met before any separator belongs to the name part, so "a.prt/r1" has no extension.
        // A name such as ".profile" gives 0, which makes the whole name its extension.
        if (c == '.') return i;
        if (c == '/' || c == '\\') break;
    }
    return std::string_view::npos;
}

}  // namespace

// Keeps the trailing "/", so ExtractFilePath(p) + ExtractFileName(p) rebuilds p.
std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ExtractFileName(std::string_view path) { return std::string(ExtractFileNameView(path)); }

// The view points into the caller's text and is valid only as long as that text is.
std::string_view ExtractFileNameView(std::string_view path) { return path.substr(NameStart(path)); }

std::string ExtractFileExt(std::string_view path)
{
    const auto dot = ExtStart(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string RemoveFileExt(std::string_view path) { return std::string(RemoveFileExtView(path)); }

// substr(0, npos) gives the whole path when there is no extension.
std::string_view RemoveFileExtView(std::string_view path) { return path.substr(0, ExtStart(path)); }

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    // ChangeFileExt("r1.prt", ".bak") gives "r1.bak": ext is appended as given, so it carries its
    // own dot.
    return RemoveFileExt(path) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string s(path);
    // An empty path becomes "/".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    std::string s(path);
    // size > 1 leaves "/" alone. Only one slash is dropped, so "a//" becomes "a/".
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool HasDrive(std::string_view path) { return path.size() > 1 && path.front() == '/'; }

bool FileExists(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a link to a regular file counts and a dangling link does not. The
    // empty check keeps stat from being called on "".
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path, unsigned mode)
{
    if (path.empty()) return false;
    const std::string dir = ExcludeTrailingPathDelimiter(path);
    // A folder that already exists ends the recursion.
    if (DirectoryExists(dir)) return true;
    const auto slash = dir.rfind('/');
    // Parents are made first, with the same mode. The slash > 0 test stops at the root, so "/a"
    // does not recurse on "".
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(dir.substr(0, slash), mode)) return false;
    if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    // EEXIST with a folder in place covers a folder that another process made in the meantime.
    // EEXIST for a file in that place is a failure.
    return errno == EEXIST && DirectoryExists(dir);
}

std::string GetCurrentDir()
{
    std::vector<char> buf(256);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return buf.data();
        // Only a buffer that is too small (ERANGE) is retried, with double the size; any other
        // failure gives ".".
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
}

bool ListFolder(const std::string& folder, std::vector<TFolderEntry>& entries)
{
    entries.clear();
    // An empty folder means the current one, both for the listing and for the lstat paths.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    const std::string base = IncludeTrailingPathDelimiter(folder.empty() ? "." : folder);
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        TFolderEntry e;
        e.Name = name;
        struct stat st {};
        // lstat reports a link as a link instead of as its target.
        if (::lstat((base + name).c_str(), &st) == 0) {
            e.IsSymLink = S_ISLNK(st.st_mode);
            e.IsFolder = S_ISDIR(st.st_mode);
            if (e.IsSymLink) {
                struct stat target {};
                // For a link, the target decides between the folder bit and the archive bit.
                // IsFolder stays false, so tree searches do not descend through the link.
                const bool toFolder = ::stat((base + name).c_str(), &target) == 0 && S_ISDIR(target.st_mode);
                e.Attributes = faSymLink | (toFolder ? faDirectory : faArchive);
            } else {
                e.Attributes = e.IsFolder ? faDirectory : faArchive;
                // Only entries that are not links get the read-only bit, and only from the owner's
                // write permission.
                if (!(st.st_mode & S_IWUSR)) e.Attributes |= faReadOnly;
            }
        } else {
            // An entry that vanished between readdir and lstat is still listed, as a plain archive
            // entry.
            e.Attributes = faArchive;
        }
        if (name[0] == '.') e.Attributes |= faHidden;
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    // When CompareText ties (names equal but for case), byte order decides, so "A.txt" comes
    // before "a.txt" and the order is total.
    std::sort(entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) {
        const int c = CompareText(a.Name, b.Name);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    return true;
}

std::string FindFileInFolder(const std::string& folder, std::string_view name)
{
    // A name longer than any file system takes cannot exist, so neither the stat nor the listing
    // is tried.
    if (name.empty() || name.size() > kFileNameBytes) return "";
    const std::string base = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
    const std::string exact = base + std::string(name);
    // The exact name wins even when other entries differ from it only by case.
    if (FileExists(exact)) return exact;
    std::vector<TFolderEntry> entries;
    if (!ListFolder(folder, entries)) return "";
    for (const auto& e : entries)
        if (!e.IsFolder && SameText(e.Name, name) && FileExists(base + e.Name)) return base + e.Name;
    return "";
}

std::string ResolveFileName(const std::string& path)
{
    const std::string_view name = ExtractFileNameView(path);
    // The same length rule as in FindFileInFolder, applied to the name part.
    if (name.empty() || name.size() > kFileNameBytes) return "";
    if (FileExists(path)) return path;
    return FindFileInFolder(ExtractFilePath(path), name);
}

TFileIdentity FileIdentity(const std::string& path)
{
    TFileIdentity identity;
    // c_str would cut a path at an embedded NUL and name another file, so such a path stays
    // unnamed and matches nothing.
    if (path.empty() || path.find('\0') != std::string::npos) return identity;
    identity.Named = true;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        identity.Exists = true;
        identity.Device = static_cast<std::uint64_t>(st.st_dev);
        identity.Inode = static_cast<std::uint64_t>(st.st_ino);
        return identity;
    }
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and normalizes the rest, so
    // "a/./b" and "a/b" compare equal. On error, Resolved stays empty and the identity matches
    // nothing.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (!error) identity.Resolved = resolved.string();
    return identity;
}

bool TFileIdentity::SameAs(const TFileIdentity& other) const
{
    if (!Named || !other.Named || Exists != other.Exists) return false;
    if (Exists) return Device == other.Device && Inode == other.Inode;
    return !Resolved.empty() && Resolved == other.Resolved;
}

bool SameFile(const std::string& a, const std::string& b) { return FileIdentity(a).SameAs(FileIdentity(b)); }

std::string FindFileInTree(const std::string& folder, std::string_view name, bool recurse, TTreeSearchVisitor* visitor)
{
    // With no visitor, a do-nothing base instance gets the hooks, so the body can call them
    // unconditionally.
    TTreeSearchVisitor silent;
    TTreeSearchVisitor& v = visitor ? *visitor : silent;
    const std::string base = IncludeTrailingPathDelimiter(folder);
    v.FolderChecked(base);
    const std::string file = FindFileInFolder(base, name);
    if (!file.empty()) {
        v.FileFound(file);
        // Returns the folder, not the file's path; only FileFound receives the full path.
        return base;
    }
    if (!recurse) return "";
    std::vector<TFolderEntry> entries;
    if (!ListFolder(base, entries)) {
        v.ListingFailed(base);
        // A failed listing ends only this branch; the caller's loop goes on with the next sibling.
        return "";
    }
    v.FolderListed(base);
    for (const auto& e : entries) {
        v.EntryMet(base, e);
        if (!e.IsFolder) continue;  // links to folders are not followed
        v.FolderEntered(base, e);
        // The same visitor goes down the tree, and the first hit at any depth ends the whole
        // search.
        std::string found = FindFileInTree(base + e.Name, name, true, &v);
        if (!found.empty()) return found;
    }
    return "";
}

std::string ProgramFileName()
{
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        // readlink adds no NUL, so n gives the length. A failure gives "".
        if (n < 0) return "";
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);  // the path may have been cut: read it again with room to spare
    }
}

std::string ProgramFolder() { return ExtractFilePath(ProgramFileName()); }

std::string ProgramVersion()
{
    // The first three numbers of the project version; missing ones count as 0.
    const std::string_view full = PLATEWRIGHT_VERSION;
    std::string out;
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        const auto dot = pos < full.size() ? full.find('.', pos) : std::string_view::npos;
        const std::string_view number = pos < full.size() ? full.substr(pos, dot - pos) : std::string_view();
        pos = dot == std::string_view::npos ? full.size() : dot + 1;
        if (part) out += '.';
        out += number.empty() ? std::string("0") : std::string(number);
    }
    return out;
}

TDateTime FileDate(const std::string& path)
{
    struct stat st {};
    // A missing file gives the zero date.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    // A DOS file time counts in steps of two seconds of local time.
    TDateTime t = UnixToDateTime(st.st_mtime);
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(t, y, mo, d, h, mi, s, ms);
    // Odd seconds are rounded down and milliseconds dropped: 12:30:07.500 becomes 12:30:06.
    return EncodeDateTime(y, mo, d, h, mi, s - s % 2, 0);
}

namespace {

std::string HomeFolder()
{
    // $HOME comes first, even when it differs from the password entry; an empty value falls
    // through.
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

// The folder exists, is a real folder (no link) owned by the user, and only
// the user may enter it; a folder of the user's own with wider rights is narrowed.
bool MakePrivateFolder(const std::string& dir)
{
    // Any missing parents are made with 0700 too. Because dir has no trailing "/", ExtractFilePath
    // gives its parent.
    if (!ForceDirectories(ExtractFilePath(dir), 0700)) return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat rejects a link standing in place of the folder. The owner check rejects a folder made
    // by another user, whether it is new or old.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    // chmod runs only when group or other bits are set.
    if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

}  // namespace

std::string TempFolder()
{
    // Temp is taken as it stands, without the private-folder checks.
    if (const char* temp = std::getenv("Temp"); temp && *temp) return IncludeTrailingPathDelimiter(temp);
    std::string cache;
    // Only an absolute XDG_CACHE_HOME is used; a relative one falls back to the home folder.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        cache = xdg;
    } else {
        const std::string home = HomeFolder();
        if (!home.empty()) cache = IncludeTrailingPathDelimiter(home) + ".cache";
    }
    if (cache.empty()) throw EFileError("Cannot find a private temporary folder: no home folder");
    const std::string dir = IncludeTrailingPathDelimiter(cache) + "Brennic/Temp";
    if (!MakePrivateFolder(dir)) throw EFileError("Cannot create the private temporary folder \"" + dir + "\"");
    // The trailing "/" is added here because dir is built without one for MakePrivateFolder.
    return dir + "/";
}

}  // namespace sys
