// Cross-reference table, part-name construction and the library lookup of
// part files in the ordered search folders.

#include "IdfImportLists.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "IdfImportFunctions.h"
#include "IdfStrUtils.h"
#include "NumText.h"
#include "Paths.h"
#include "SysUtils.h"

namespace fs = std::filesystem;

namespace IdfImportLists {

namespace {

// Returns an empty folder unchanged, so an empty name never becomes a bare delimiter; any other
// folder gets exactly one trailing delimiter.
std::string WithTrailingDelimiter(const std::string& dir)
{
    return dir.empty() ? dir : sys::IncludeTrailingPathDelimiter(dir);
}

}  // namespace

// ---------------------------------------------------------------------------
// Cross-reference file

bool SplitXrefLine(const std::string& line, std::string& package, std::string& value)
{
    // Splits at the first '=' only, so the value may itself hold '=': "PKG=a=b" gives package
    // "PKG" and value "a=b". With no '=' the outputs are left untouched and false is returned.
    const auto eq = line.find('=');
    if (eq == std::string::npos) return false;
    package = line.substr(0, eq);
    value = line.substr(eq + 1);
    return true;
}

bool XrefHasValidFormat(const sys::TStringList& lines)
{
    // An empty table counts as valid. Otherwise only the first line is checked: it must hold an
    // '=' with at least one character before it.
    if (lines.Empty()) return true;
    std::string package, value;
    return SplitXrefLine(lines[0], package, value) && !package.empty();
}

void TXrefIndex::Build(const sys::TStringList& table)
{
    // Clearing first lets one index be rebuilt from another table without keeping old packages.
    values_.clear();
    values_.reserve(static_cast<std::size_t>(table.Count()));
    std::string package, value;
    for (const std::string& line : table) {
        // Lines without '=' are skipped. Keys are folded to upper case, so "r0603" and "R0603" are
        // one package.
        if (!SplitXrefLine(line, package, value)) continue;
        // try_emplace leaves an existing key alone, so of duplicate packages (in any case) the
        // earliest line's value wins.
        values_.try_emplace(sys::AsciiUpperCase(package), value);  // the first line counts
    }
}

const std::string* TXrefIndex::Find(std::string_view package) const
{
    // Folds the query the same way Build folds keys. The returned pointer points into the map and
    // is only valid until the next Build.
    const auto it = values_.find(sys::AsciiUpperCase(package));
    return it == values_.end() ? nullptr : &it->second;
}

// Keeps, in table order, every line whose package's first entry has a non-empty value. A later
// duplicate is kept too when that first value is non-empty. With "A=" followed by "a=x" both lines
// are dropped, because the first entry for A is empty.
void BuildXrefLookupList(const sys::TStringList& lines, sys::TStringList& lookup)
{
    lookup.Clear();
    TXrefIndex index;
    index.Build(lines);
    std::string package, value;
    for (const std::string& line : lines) {
        if (!SplitXrefLine(line, package, value)) continue;
        const std::string* first = index.Find(package);
        if (first && !first->empty()) lookup.Add(line);
    }
}

bool LoadXrefFile(const std::string& path, sys::TStringList& table)
{
    // Fails without touching table when the path is empty, holds a NUL or names no existing file.
    if (path.empty() || !UsablePath(path) || !sys::FileExists(path)) return false;
    sys::TStringList lines;
    try {
        lines.LoadFromFile(path);
    } catch (const sys::EFileError&) {
        return false;  // an unreadable file counts as a missing one
    }
    // The table is replaced only after the whole file has loaded, so a failed load keeps the
    // caller's previous table.
    table = lines;
    return true;
}

// A path is usable when removing its NUL characters removes nothing, that is when it holds no NUL
// at all.
bool UsablePath(std::string_view Path) { return IdfStrUtils::WithoutNul(Path).size() == Path.size(); }

void TellPathWithNul(TIdfLog& ErrorLog, std::string_view What, std::string_view Path)
{
    std::string line(What);
    line += " not used, it holds a NUL : ";
    sys::AppendQuoted(line, Path);
    // The same message is added only once, so repeated refusals of one path leave a single line in
    // the error log.
    if (ErrorLog.IndexOf(line) < 0) ErrorLog.Add(line);
}

TPartNameData ConstructPartNameData(const std::string& PackageName, const TPartNameOptions& Options,
                                    const TXrefIndex& Xref)
{
    TPartNameData data;
    // The cross-reference is consulted only when library parts and the cross-reference are both
    // enabled; otherwise the part is named after its package.
    const std::string* value = Options.UseLibParts && Options.UseXref ? Xref.Find(PackageName) : nullptr;
    std::string unquoted = value ? *value : std::string();
    // Strips one pair of surrounding double quotes. A lone '"' passes the test (front and back are
    // the same character), becomes empty after pop_back, and the erase is then skipped.
    if (unquoted.size() >= 1 && unquoted.front() == '"' && unquoted.back() == '"') {
        unquoted.pop_back();
        if (!unquoted.empty()) unquoted.erase(0, 1);
    }
    // The text before the first '|' is the part file and the text after it is the configuration,
    // e.g. "lib/R0603.prt|Alt".
    const auto bar = unquoted.find('|');
    const std::string partFile = unquoted.substr(0, bar);
    // A part file holding a NUL is recorded as refused, which sends the part down the
    // package-named branch below.
    if (!UsablePath(partFile)) data.RefusedPartFile = partFile;
    // Falls back to the package name when there is no entry, the entry is empty, or its part file
    // was refused. Such a part keeps no folder and uses the configured part extension with the
    // "Default" configuration.
    if (!value || value->empty() || !data.RefusedPartFile.empty()) {
        // A name built from the package must stay a plain file name in its folder.
        data.PartNameNoExt = IdfStrUtils::FileNameOfName(PackageName);
        data.NamedAfterPackage = true;
        data.Ext = Options.PartExt;
        data.Config = "Default";
        return data;
    }
    // A missing '|' or an empty text after it both give the "Default" configuration.
    data.Config = bar == std::string::npos ? std::string() : unquoted.substr(bar + 1);
    if (data.Config.empty()) data.Config = "Default";
    // For "C:/lib/R0603.prt" this gives folder "C:/lib/", name "R0603" and extension ".prt". A
    // quoted entry is split only after its quotes have been removed.
    data.Folder = sys::ExtractFilePath(partFile);
    data.PartNameNoExt = sys::RemoveFileExt(sys::ExtractFileName(partFile));
    data.Ext = sys::ExtractFileExt(partFile);
    return data;
}

// ---------------------------------------------------------------------------
// Library lookup

bool TLibraryFolderSource::ListFolder(const std::string& Folder, std::vector<sys::TFolderEntry>& Entries, int& Error)
{
    // Error stays 0 on success, so callers can tell a listing failure by its code.
    Error = 0;
    if (sys::ListFolder(Folder, Entries)) return true;
    std::error_code ec;
    // When listing fails, opening the folder again with std::filesystem yields the system error
    // code (for example ENOENT for a missing folder). This lets the search tell an absent folder
    // from one that cannot be read.
    fs::directory_iterator probe(fs::path(Folder), ec);
    Error = ec.value();
    return false;
}

bool TLibraryFolderSource::FileExists(const std::string& Path) { return sys::FileExists(Path); }

namespace {

std::shared_ptr<TLibraryFolderSource>& InstalledSource()
{
    // Null until a source is installed. It is function-local, so it is constructed on first use.
    static std::shared_ptr<TLibraryFolderSource> source;
    return source;
}

std::shared_ptr<TLibraryFolderSource> CurrentSource()
{
    // The disk-backed default is made once and used whenever no source is installed.
    static const auto disk = std::make_shared<TLibraryFolderSource>();
    const auto& installed = InstalledSource();
    return installed ? installed : disk;
}

}  // namespace

// Installing null restores the disk source. A search takes its source when it is built, so an
// installation only affects searches built afterwards.
void InstallLibraryFolderSource(std::shared_ptr<TLibraryFolderSource> Source) { InstalledSource() = std::move(Source); }

// The walk of a search is one sequence of steps, the same for every name:
// for each folder in turn a check of the folder, and with sub-folders, when
// its listing fails, that failure, else for each sub-folder (in listing order)
// its entry and then the steps of its own walk. A lookup stops at the first
// check of a folder that holds the name; each step is one line of its trail.
// The steps are made as lookups need them, each folder listed once.
struct TLibrarySearch::TState {
    // skCheck records a look into a folder, skFailed a failed listing of a folder whose
    // sub-folders were wanted, and skEntered a step into a sub-folder. Each kind becomes one trail
    // line through Line.
    enum TStepKind { skCheck, skFailed, skEntered };
    struct TStep {
        TStepKind Kind;
        // Always -1 for skEntered steps, which use Name instead.
        int Folder;        // the folder checked or failed (an index in Folders)
        std::string Name;  // the sub-folder entered
    };
    struct TFolder {
        std::string Path;  // with its trailing "/"
        bool Listed = false;
        // The error code from the failed listing; it is 0 when the listing worked.
        int Error = 0;
        // Not listed for another reason than its absence: each lookup asks for the file itself.
        bool AskEachTime = false;
        // Several entries share a key when their names differ only in case, e.g. "a.prt" and
        // "A.PRT".
        std::unordered_map<std::string, std::vector<std::string>> Names;  // folded -> names of non-folders, in order
        std::vector<std::string> SubFolders;                              // in listing order
    };
    struct TFrame {
        int Folder;
        // Index of the next sub-folder of Folder to enter. It equals the sub-folder count once all
        // of them have been walked.
        std::size_t Next = 0;
    };

    std::vector<std::string> Roots;
    bool SubDirs = false;
    std::shared_ptr<TLibraryFolderSource> Source = CurrentSource();

    std::vector<TFolder> Folders;
    // A path met again, for example as a root and as a sub-folder, reuses its entry, so it is
    // listed only once per search.
    std::unordered_map<std::string, int> FolderIndex;  // path -> index in Folders
    std::vector<TStep> Steps;
    // Step indexes are appended as checks are made, so each vector is in ascending order.
    // FirstHolding's lower_bound relies on this.
    std::unordered_map<std::string, std::vector<std::size_t>> Checks;  // folded name -> checks of folders listing it
    // Also ascending, for the same reason as Checks.
    std::vector<std::size_t> AskingChecks;                             // checks of folders that ask each time
    std::size_t NextRoot = 0;
    std::vector<TFrame> Stack;

    int FolderOf(const std::string& path)
    {
        // The new folder's index is reserved as Folders.size() before the push_back below, so the
        // map entry and the vector position agree.
        const auto [it, fresh] = FolderIndex.try_emplace(path, static_cast<int>(Folders.size()));
        if (!fresh) return it->second;
        TFolder folder;
        folder.Path = path;
        std::vector<sys::TFolderEntry> entries;
        folder.Listed = Source->ListFolder(path, entries, folder.Error);
        // A folder missing or not a directory simply holds nothing. Any other failure, including a
        // failed listing whose probe reports no error (code 0), makes every lookup ask the source
        // for the file directly.
        folder.AskEachTime = !folder.Listed && folder.Error != ENOENT && folder.Error != ENOTDIR;
        for (auto& e : entries) {
            // Sub-folders go to the walk and never into Names, so a folder can never be found as a
            // part file.
            if (e.IsFolder)
                folder.SubFolders.push_back(std::move(e.Name));
            else
                folder.Names[sys::AsciiUpperCase(e.Name)].push_back(std::move(e.Name));
        }
        Folders.push_back(std::move(folder));
        return it->second;
    }

    // The check of a folder, and with sub-folders its failure or its walk to come.
    void Check(const std::string& path)
    {
        // A path checked a second time gets a new check step, but it reuses the listing already
        // made.
        const int f = FolderOf(path);
        const std::size_t step = Steps.size();
        Steps.push_back({skCheck, f, {}});
        // Indexes the new step under every name the folder lists, so a lookup reaches it by name
        // without scanning all steps.
        for (const auto& [folded, names] : Folders[static_cast<std::size_t>(f)].Names) Checks[folded].push_back(step);
        if (Folders[static_cast<std::size_t>(f)].AskEachTime) AskingChecks.push_back(step);
        // Without sub-folders a failed listing adds no skFailed step; only its check line appears
        // in the trail.
        if (!SubDirs) return;
        // Only listed folders are pushed to be walked; a failed one records its failure as the
        // next step instead.
        if (Folders[static_cast<std::size_t>(f)].Listed)
            Stack.push_back({f});
        else
            Steps.push_back({skFailed, f, {}});
    }

    // Makes the next steps of the walk; false when the walk is complete.
    bool Advance()
    {
        // Depth first: the sub-folders of the folder on top are walked before its siblings and
        // before the next root. Popping finished frames continues with the parent's next
        // sub-folder.
        while (!Stack.empty()) {
            TFrame& top = Stack.back();
            const TFolder& folder = Folders[static_cast<std::size_t>(top.Folder)];
            if (top.Next == folder.SubFolders.size()) {
                Stack.pop_back();
                continue;
            }
            const std::string& name = folder.SubFolders[top.Next++];
            const std::string path = folder.Path + name + "/";
            // The "entered" step comes before the check of that sub-folder, so the trail shows the
            // directory before it is searched.
            Steps.push_back({skEntered, -1, name});
            Check(path);
            // Returns after each new check so the caller can look only at the steps just made and
            // stop early.
            return true;
        }
        // The walk is complete once the stack is empty and every root has been checked.
        if (NextRoot == Roots.size()) return false;
        Check(Roots[NextRoot++]);
        return true;
    }

    // The file of the check at `step` holding the name, "" when the folder does not hold it.
    std::string FileAt(std::size_t step, const std::string& name, const std::string& folded)
    {
        const TFolder& folder = Folders[static_cast<std::size_t>(Steps[step].Folder)];
        // A folder that could not be listed is asked only for the exact spelling of the name.
        if (folder.AskEachTime) return Source->FileExists(folder.Path + name) ? folder.Path + name : std::string();
        const auto it = folder.Names.find(folded);
        if (it == folder.Names.end()) return {};
        // An entry spelled exactly like the name is preferred. Every match is confirmed with
        // FileExists, because the file may have gone since the listing.
        for (const std::string& n : it->second)
            if (n == name && Source->FileExists(folder.Path + n)) return folder.Path + n;
        // Failing an exact match, the first listed case variant that still exists is taken, e.g.
        // "r0603.PRT" for "R0603.prt".
        for (const std::string& n : it->second)
            if (Source->FileExists(folder.Path + n)) return folder.Path + n;
        return {};
    }

    // The first check from `from` on whose folder holds the name (Steps.size() when none
    // is made yet), and its file.
    std::size_t FirstHolding(std::size_t from, const std::string& name, const std::string& folded, std::string& file)
    {
        // Merges the by-name checks and the ask-each-time checks at or after `from`, then sorts
        // them, so candidates are tried in walk order.
        std::vector<std::size_t> candidates;
        if (const auto it = Checks.find(folded); it != Checks.end())
            for (auto c = std::lower_bound(it->second.begin(), it->second.end(), from); c != it->second.end(); ++c)
                candidates.push_back(*c);
        for (auto c = std::lower_bound(AskingChecks.begin(), AskingChecks.end(), from); c != AskingChecks.end(); ++c)
            candidates.push_back(*c);
        std::sort(candidates.begin(), candidates.end());
        for (const std::size_t c : candidates) {
            file = FileAt(c, name, folded);
            // The first folder actually holding the file wins. When none does, `file` is left
            // holding the last empty result.
            if (!file.empty()) return c;
        }
        return Steps.size();
    }

    std::string Line(const TStep& step, const std::string& name) const
    {
        switch (step.Kind) {
        // The trail lines of a lookup name its file, so one step reads differently for each name
        // looked up.
        case skCheck: return "Checking for : " + name + " in : " + Folders[static_cast<std::size_t>(step.Folder)].Path;
        case skFailed:
            return "Error in File Exists check for : " + Folders[static_cast<std::size_t>(step.Folder)].Path +
                   ", Error Code : " + sys::IntToStr(Folders[static_cast<std::size_t>(step.Folder)].Error);
        case skEntered: return "Found directory : " + step.Name;
        }
        return {};
    }
};

TLibrarySearch::TLibrarySearch(const std::vector<std::string>& Folders, bool SearchSubDirs)
    : state_(std::make_unique<TState>())
{
    state_->SubDirs = SearchSubDirs;
    for (const std::string& folder : Folders) {
        // Empty folders are dropped without any message.
        if (folder.empty()) continue;
        if (UsablePath(folder))
            state_->Roots.push_back(sys::IncludeTrailingPathDelimiter(folder));
        else
            refused_.push_back(folder);
    }
}

TLibrarySearch::~TLibrarySearch() = default;

bool TLibrarySearch::Find(const std::string& FileNameNoPath, std::string& Dir, std::string& FoundFile,
                          sys::TStringList& Log)
{
    // The state is shared by every Find on this search, so listings and steps made by one lookup
    // are reused by the next.
    TState& s = *state_;
    // A name no file can have matches nothing; its lookup still walks every folder.
    const bool possible = !FileNameNoPath.empty() && FileNameNoPath.size() <= sys::kFileNameBytes &&
                          UsablePath(FileNameNoPath) && FileNameNoPath.find('/') == std::string::npos;
    const std::string folded = sys::AsciiUpperCase(FileNameNoPath);
    std::string file;
    std::size_t hit = s.Steps.size();
    // Steps made by earlier lookups are searched first, from the start, before the walk is
    // extended.
    if (possible) hit = s.FirstHolding(0, FileNameNoPath, folded, file);
    while (hit == s.Steps.size()) {
        const std::size_t from = s.Steps.size();
        if (!s.Advance()) break;
        // After each extension only the steps just made (from `from` on) are searched, so no step
        // is tested twice for one lookup.
        if (possible) hit = s.FirstHolding(from, FileNameNoPath, folded, file);
    }
    const bool found = hit < s.Steps.size();
    // A hit logs the trail up to and including its check. A miss logs every step of the whole
    // walk. Each lookup's trail starts at step 0, so it repeats the steps earlier lookups made.
    const std::size_t lines = found ? hit + 1 : s.Steps.size();
    const std::size_t logged = std::min(lines, kTrailLines);
    for (std::size_t i = 0; i < logged; ++i) Log.Add(s.Line(s.Steps[i], FileNameNoPath));
    // Lines beyond kTrailLines are summarised as one count, lines - logged.
    if (lines > logged) Log.Add("... and " + sys::IntToStr(static_cast<long long>(lines - logged)) + " more");
    if (!found) return false;
    Log.Add("Found : " + file);
    // Dir is the path of the folder that held the file, with its trailing "/".
    Dir = s.Folders[static_cast<std::size_t>(s.Steps[hit].Folder)].Path;
    FoundFile = file;
    return true;
}

void TellRefusedSearchFolders(const TLibrarySearch& Search, TIdfLog& ErrorLog)
{
    // Writes one error line for each folder the search constructor set aside because it holds a
    // NUL.
    for (const std::string& folder : Search.Refused()) TellPathWithNul(ErrorLog, "Part Library Path", folder);
}

bool FileExistsRecursive(const std::string& FileNameNoPath, const std::string& BaseDirIn, bool Recurse,
                         std::string& Dir, std::string& FoundFile, sys::TStringList& Log)
{
    // Each call builds a fresh one-root search, so no listing is reused between calls.
    TLibrarySearch search({BaseDirIn}, Recurse);
    return search.Find(FileNameNoPath, Dir, FoundFile, Log);
}

TPartLookupResult CheckIfPartExistsExt(const std::string& PartName, const TLookupOptions& Options,
                                       sys::TStringList& Log)
{
    // Builds a throwaway search for one part. The overload below lets callers share one search
    // across many parts.
    TLibrarySearch search(Options.SearchFolders, Options.SearchSubDirs);
    return CheckIfPartExistsExt(PartName, Options, search, Log);
}

TPartLookupResult CheckIfPartExistsExt(const std::string& PartName, const TLookupOptions& Options,
                                       TLibrarySearch& Search, sys::TStringList& Log)
{
    TPartLookupResult result;
    const std::string partDir = sys::ExtractFilePath(PartName);
    std::string foundDir;
    // The part extension is tried before the assembly extension, empty extensions are skipped, and
    // the first hit ends the loop.
    for (const std::string* ext : {&Options.PartExt, &Options.AssyExt}) {
        if (ext->empty()) continue;
        const std::string fileName = PartName + *ext;
        bool ok = false;
        // Only a bare name is searched for in the library folders.
        if (partDir.empty()) {
            ok = Search.Find(fileName, foundDir, result.FoundFile, Log);
        } else if (!UsablePath(fileName)) {
            ok = false;  // names no file
        } else if (!Options.UseFpXref) {
            ok = true;
            result.FoundFile = fileName;
        } else {
            result.FoundFile = sys::ResolveFileName(fileName);
            ok = !result.FoundFile.empty();
        }
        if (ok) {
            result.Found = true;
            result.Ext = *ext;
            break;
        }
    }
    // A failed lookup always reports an empty file.
    if (!result.Found) result.FoundFile.clear();
    // LibPath is the part's own folder when it has one, else the folder the library search found
    // it in. It is empty when nothing was found.
    result.LibPath = WithTrailingDelimiter(partDir.empty() ? (result.Found ? foundDir : std::string()) : partDir);
    return result;
}

}  // namespace IdfImportLists

// ===========================================================================
// Sections

namespace IdfImportLists {

// ===========================================================================
// Hole classes and the hole filter

const THoleClassInfo& HoleClassInfo(int HoleClass)
{
    // Indexed directly by HoleClass with no bounds check, so the argument must lie in [0,
    // HoleClassCount). Each row's hole type and plating must match the class that ExactHoleClass
    // returns for them.
    static const THoleClassInfo table[HoleClassCount] = {
        {htMTG, psPTH, "COPPER", "PlatedMountingCB", "Plated MTG", "DoPlatedMountingHoles", "Plated Mounting: "},
        {htMTG, psNPTH, "PCB", "NonPlatedMountingCB", "Non Plated MTG", "DoNonPlatedMountingHoles",
         "Non-Plated Mounting:"},
        {htPIN, psPTH, "COPPER", "PlatedPinCB", "Plated Pin", "DoPlatedPinHoles", "Plated Pins:"},
        {htPIN, psNPTH, "PCB", "NonPlatedPinCB", "Non Plated Pin", "DoNonPlatedPinHoles", "Non Plated Pins:"},
        {htVIA, psPTH, "COPPER", "ViaHolesCB", "Via", "DoViaHoles", "Vias:"},
        {htTOOL, psPTH, "COPPER", "PlatedToolingCB", "Plated Tooling", "DoPlatedToolingHoles", "Plated Tooling:"},
        {htTOOL, psNPTH, "PCB", "NonPlatedToolingCB", "Non Plated Tooling", "DoNonPlatedToolingHoles",
         "Non Plated Tooling:"},
        {htOTHER, psPTH, "COPPER", "PlatedOtherCB", "Plated Other", "DoPlatedOtherHoles", "Plated Other:"},
        {htOTHER, psNPTH, "PCB", "NonPlatedOtherCB", "Non Plated Other", "DoNonPlatedOtherHoles", "Non Plated Other:"},
    };
    return table[HoleClass];
}

int ExactHoleClass(const TDataRec& Rec)
{
    // Any plating other than PTH or NPTH gives no exact class.
    const bool plated = Rec.PlatingStyle() == psPTH;
    if (!plated && Rec.PlatingStyle() != psNPTH) return -1;
    switch (Rec.HoleType()) {
    case htMTG: return plated ? hcPlatedMtg : hcNonPlatedMtg;
    case htPIN: return plated ? hcPlatedPin : hcNonPlatedPin;
    // There is no non-plated via class, so non-plated vias get -1 and are never enabled or drawn.
    case htVIA: return plated ? hcVia : -1;
    case htTOOL: return plated ? hcPlatedTooling : hcNonPlatedTooling;
    case htOTHER: return plated ? hcPlatedOther : hcNonPlatedOther;
    // Unknown hole types get -1 as well.
    default: return -1;
    }
}

// Unlike ExactHoleClass this always returns a class, so every record is counted. Any plating that
// is not PTH counts as non-plated, every via counts as hcVia, and unknown types fall into the
// Other classes.
int CountedHoleClass(const TDataRec& Rec)
{
    const bool plated = Rec.PlatingStyle() == psPTH;
    switch (Rec.HoleType()) {
    case htMTG: return plated ? hcPlatedMtg : hcNonPlatedMtg;
    case htPIN: return plated ? hcPlatedPin : hcNonPlatedPin;
    case htVIA: return hcVia;
    case htTOOL: return plated ? hcPlatedTooling : hcNonPlatedTooling;
    default: return plated ? hcPlatedOther : hcNonPlatedOther;
    }
}

namespace {

// The size text as a diameter in the output unit; false when empty or no number.
bool ReadFilterSize(const THoleFilterState& Filter, double& Diameter)
{
    double size = 0.0;
    // An empty size text or one that is not a number means there is no filter size.
    if (Filter.SizeText.empty() || !sys::TryStrToFloat(Filter.SizeText, size)) return false;
    // The size is entered in the form's unit and converted to the output unit. A non-finite
    // result, such as one from an overflowing conversion, is rejected.
    Diameter = MathUtils::ConvertToUnits(Filter.FormUnits, Filter.OutputUnits, size);
    return std::isfinite(Diameter);
}

bool KeptBySize(double Radius, bool GreaterThan, double Diameter, TUnitsType OutputUnits)
{
    // A full circle (0 to 360 degrees) of the record's radius, so the outline object's own filter
    // test can decide. The tolerance depends on the output unit.
    const TOutlineObject hole(etHole, 0, 0, 0, 0, 0, 0, Radius, 0, 360, false);
    return hole.HoleFilterTest(GreaterThan, Diameter, HoleFilterTolerance(OutputUnits));
}

}  // namespace

bool HoleFilterDiameter(const THoleFilterState& Filter, double& Diameter)
{
    // Yields a diameter only when the filter is ticked and its size can be read.
    return Filter.Ticked && ReadFilterSize(Filter, Diameter);
}

bool PlaceHoleTest(const TDataRec& Rec, const THoleFilterState& Filter)
{
    double diameter = 0.0;
    // With the filter off or its size unreadable, every hole is kept.
    if (!HoleFilterDiameter(Filter, diameter)) return true;
    return KeptBySize(Rec.Radius, Filter.GreaterThan, diameter, Filter.OutputUnits);
}

TDrilledHoleCheck CheckForDrilledHoles(const TIDFfile& Idf, const THoleFilterState& Filter)
{
    TDrilledHoleCheck check;
    // Only the first drilled-holes section is examined.
    const auto holes = Idf.FirstSection(stDRILLED_HOLES);
    if (!holes) return check;
    check.HasSection = true;
    for (const auto& rec : holes->Records()) {
        // Every record is counted, but only records with an exact class can enable that class.
        ++check.Counts[CountedHoleClass(*rec)];
        const int exact = ExactHoleClass(*rec);
        // A class is enabled once any of its holes passes the filter. Testing !Enabled first
        // avoids filtering the rest of that class again.
        if (exact >= 0 && !check.Enabled[exact] && PlaceHoleTest(*rec, Filter)) check.Enabled[exact] = true;
    }
    return check;
}

THoleCounts FilteredHoleCounts(const TIDFfile& Idf, const THoleFlags& Enabled, const THoleFilterState& Filter)
{
    THoleCounts counts{};
    const auto holes = Idf.FirstSection(stDRILLED_HOLES);
    if (!holes) return counts;
    for (const auto& rec : holes->Records()) {
        const int exact = ExactHoleClass(*rec);
        // Only holes of enabled exact classes that pass the filter are counted.
        if (exact >= 0 && Enabled[exact] && PlaceHoleTest(*rec, Filter)) ++counts[exact];
    }
    return counts;
}

void AddHoleFilterDataToLog(const THoleCounts& Filtered, TIdfLog& Log)
{
    long long total = 0;
    // Summed as long long so that many large counts cannot overflow an int.
    for (int n : Filtered) total += n;
    // An empty filter result writes no summary at all.
    if (total <= 0) return;
    // The summary names the vias last.
    static const int order[HoleClassCount] = {hcPlatedMtg,    hcNonPlatedMtg,   hcPlatedPin,
                                              hcNonPlatedPin, hcPlatedTooling,  hcNonPlatedTooling,
                                              hcPlatedOther,  hcNonPlatedOther, hcVia};
    Log.Add("");
    Log.Add("Hole Filter Summary");
    for (int hc : order)
        if (Filtered[hc] > 0) Log.AddTabbed({HoleClassInfo(hc).ListName, sys::IntToStr(Filtered[hc])});
    Log.Add("");
}

// ===========================================================================
// Copper features, keepouts and outlines

TCopperFeatureKind SpecialOutlineKind(std::string_view SectionName)
{
    const std::string u = sys::AsciiUpperCase(SectionName);
    // PADS, VIAS and TRACKS match anywhere in the folded name and are tested in that order, so
    // "TOPPADSVIAS" counts as pads. The overlay and polygon kinds need exact names.
    if (u.find("PADS") != std::string::npos) return cfPads;
    if (u.find("VIAS") != std::string::npos) return cfVias;
    if (u.find("TRACKS") != std::string::npos) return cfTracks;
    if (u == "TOPOVERLAY" || u == "BOTTOMOVERLAY") return cfOverlays;
    if (u == "TOPOVERLAYTEXT" || u == "BOTTOMOVERLAYTEXT") return cfOverlayText;
    if (u == "TOPPOLYGONS" || u == "BOTTOMPOLYGONS") return cfPolygons;
    return cfNone;
}

TSpecialOutlines CheckForSpecialPcbOutlineSections(const TIDFfile& Idf)
{
    TSpecialOutlines found;
    for (const auto& section : Idf.SectionList) {
        // Null sections and sections other than OTHER_OUTLINE are ignored.
        if (!section || section->SectType != stOTHER_OUTLINE) continue;
        const TCopperFeatureKind kind = SpecialOutlineKind(section->GeometryName);
        // A single unmatched OTHER_OUTLINE section is enough to set Unknown.
        if (kind == cfNone)
            found.Unknown = true;
        else
            found.Found[kind] = true;
    }
    return found;
}

TSectionType MiscOutlineSectionType(int Kind)
{
    static const TSectionType types[MiscOutlineKindCount] = {stROUTE_OUTLINE, stPLACE_OUTLINE, stROUTE_KEEPOUT,
                                                             stVIA_KEEPOUT,   stPLACE_KEEPOUT, stPLACE_REGION,
                                                             stOTHER_OUTLINE};
    // Indexed directly by Kind with no bounds check.
    return types[Kind];
}

TKeepoutOutlineCheck CheckForIdfKeepoutsAndOutlines(const TIDFfile& Idf)
{
    TKeepoutOutlineCheck check;
    std::array<const TSection*, MiscOutlineKindCount> first{};
    for (const auto& section : Idf.SectionList) {
        if (!section) continue;
        for (int k = 0; k < MiscOutlineKindCount; ++k) {
            if (section->SectType != MiscOutlineSectionType(k)) continue;
            // Every section of a kind is counted, and the first one of that kind is remembered for
            // the Enabled decision below.
            if (check.Counts[k]++ == 0) first[k] = section.get();
        }
    }
    for (int k = 0; k < MiscOutlineKindCount; ++k) {
        if (!first[k]) continue;
        // Only the first other-outline section decides. It is enabled unless its name holds PADS,
        // TRACKS, OVERLAY or POLYGON; a name holding only VIAS stays enabled.
        if (k == moOther) {
            const std::string u = sys::AsciiUpperCase(first[k]->GeometryName);
            check.Enabled[k] = u.find("PADS") == std::string::npos && u.find("TRACKS") == std::string::npos &&
                               u.find("OVERLAY") == std::string::npos && u.find("POLYGON") == std::string::npos;
        } else {
            // Every other kind present at least once is enabled.
            check.Enabled[k] = true;
        }
    }
    return check;
}

void AddKeepoutAndOutlineCounts(const TKeepoutOutlineCheck& Check, TIdfLog& Log)
{
    static const char* texts[MiscOutlineKindCount] = {
        "Route Outlines : ", "Place Outlines : ", "Route Keepouts : ", "Via Keepouts : ",
        "Place Keepouts : ", "Place Regions : ",  "Other Outlines : "};
    for (int k = 0; k < MiscOutlineKindCount; ++k)
        if (Check.Counts[k] > 0) Log.Add(texts[k] + sys::IntToStr(Check.Counts[k]));
}

// ===========================================================================
// Part selection

TSelection::TSelection(const sys::TStringList& Designators, const sys::TStringList& Packages)
{
    // Designators and packages are stored folded, so selection ignores case.
    for (const std::string& d : Designators) des_.insert(sys::AsciiUpperCase(d));
    for (const std::string& p : Packages) packages_.insert(sys::AsciiUpperCase(p));
}

bool TSelection::ThisDesignatorIsSelectedExt(std::string_view Des) const
{
    // An empty designator set selects no designator.
    return !des_.empty() && des_.count(sys::AsciiUpperCase(Des)) > 0;
}

bool TSelection::PartSelectionCheckExt(std::string_view PackageName) const
{
    // With nothing selected at all, every package is selected.
    if (des_.empty() && packages_.empty()) return true;
    // With only designators given, the package set is empty, so the designator test in IsSelected
    // alone decides.
    return packages_.count(sys::AsciiUpperCase(PackageName)) > 0;
}

bool TSelection::IsSelected(std::string_view Des, std::string_view PackageName) const
{
    // A part is taken when its package or its designator is selected.
    return PartSelectionCheckExt(PackageName) || ThisDesignatorIsSelectedExt(Des);
}

void GetPackageNameList(const TIDFfile& Idf, sys::TStringList& List)
{
    const auto placement = Idf.FirstSection(stPLACEMENT);
    if (!placement) return;
    std::unordered_set<std::string> held;
    // Lines already in List are kept and count as held, so calling again only appends new
    // packages.
    for (const std::string& line : List) held.insert(sys::AsciiUpperCase(line));
    for (const auto& rec : placement->Records())
        if (held.insert(sys::AsciiUpperCase(rec->PackageName())).second) List.Add(rec->PackageName());
}

std::vector<std::string> DesignatorItems(const TIDFfile& Idf)
{
    std::vector<std::string> items;
    const auto placement = Idf.FirstSection(stPLACEMENT);
    if (!placement) return items;
    // Taking the smaller of the declared placement count and the record count keeps the index
    // within the records.
    const int count = std::min(placement->NumPlacements, placement->Count());
    items.reserve(static_cast<std::size_t>(count));
    // Each item made at its size at once: a designator of millions of characters is copied once.
    for (int i = 0; i < count; ++i) {
        const std::string_view designator = (*placement)[i].Designator(), package = (*placement)[i].PackageName();
        std::string& item = items.emplace_back();
        item.reserve(designator.size() + 1 + package.size());
        // Each item reads "designator=package".
        item.append(designator).append(1, '=').append(package);
    }
    return items;
}

// ===========================================================================
// Placement list

namespace {

// The part names made from package names in one build: each package (a to z
// folded, as packages are matched) keeps one part name, as its entries write
// it, and a package whose name comes out as a name another package already
// has (names that differed only by a NUL) gets the first free of "_2", "_3",
// ... after it, so that two packages never share a part file. Each package is
// named once, and the suffixes of a name are tried from the last one given on.
class TPackagePartNames {
public:
    std::string NameOf(std::string_view Package, const std::string& Name)
    {
        // The first call for a package fixes its suffix, empty unless the name is taken. Later
        // calls only append that same suffix.
        auto [mine, fresh] = suffixOf_.try_emplace(sys::AsciiUpperCase(Package));
        if (fresh) {
            const std::string folded = sys::AsciiUpperCase(Name);
            int& next = next_[folded];
            // next_ remembers the last suffix tried for a name, so later clashes continue from
            // there. With three packages all named "A": the first gets "A", the second tries "A"
            // (taken) and then "A_2", and the third goes straight from "A" to "A_3".
            while (!taken_.insert(folded + mine->second).second)
                mine->second = "_" + std::to_string(next = std::max(next, 1) + 1);
        }
        return Name + mine->second;
    }

private:
    std::unordered_map<std::string, std::string> suffixOf_;  // folded package -> the suffix of its name
    std::unordered_set<std::string> taken_;                  // folded part names given
    std::unordered_map<std::string, int> next_;              // folded name -> the last suffix tried
};

}  // namespace

void SetUpPartPlacementList(TIDFfile& Idf, const TPlacementState& State, TIdfPartPlacementObjectList& List)
{
    // The earlier parts are copied out before the list is cleared, so their designator strings can
    // still be taken over below.
    std::vector<TIdfPartPlacementObjectPtr> earlier = List.Items();
    List.Clear();
    const auto placement = Idf.FirstSection(stPLACEMENT);
    if (!placement) return;
    // The designators of the parts of an earlier build that nothing else
    // holds, by placement line: a fresh part takes such a text over when it is
    // the record's, instead of copying the record again.
    std::vector<std::string> earlierDes(earlier.empty() ? 0 : static_cast<std::size_t>(placement->Count()));
    // A use count of 1 means only `earlier` holds the part after the Clear, so moving its
    // designator out affects no one else. Indexes outside the section are ignored.
    for (const TIdfPartPlacementObjectPtr& part : earlier)
        if (part.use_count() == 1 && part->PlaceSectionIndex >= 0 && part->PlaceSectionIndex < placement->Count())
            earlierDes[static_cast<std::size_t>(part->PlaceSectionIndex)] = std::move(part->Des);
    // Releases the earlier parts once their designators have been salvaged.
    earlier.clear();
    TXrefIndex xref;
    xref.Build(State.XrefTable);
    const TPartNameOptions names{State.UseLibParts, State.UseXref, State.PartExt};
    TPackagePartNames packageNames;
    for (int i = 0; i < placement->Count(); ++i) {
        const TDataRec& rec = (*placement)[i];
        if (!State.Selection.IsSelected(rec.Designator(), rec.PackageName())) continue;
        // Any side other than bottom is placed on top.
        const bool top = rec.Side != ltBOTTOM;
        std::string* const taken = earlierDes.empty() ? nullptr : &earlierDes[static_cast<std::size_t>(i)];
        // An earlier designator is taken only when it equals this record's, so a changed file
        // never inherits a wrong one.
        const bool take = taken && !taken->empty() && *taken == rec.Designator();
        // When the text is taken over, the part is created with an empty designator and then given
        // the moved string.
        auto part = TIdfPartPlacementObject::Create(take ? std::string_view() : rec.Designator(), rec.PackageName(),
                                                    rec.PartNo(), rec.X, rec.Y, rec.Rotation, top);
        if (take) part->Des = std::move(*taken);
        // The list index returned here becomes the part's attribute name, e.g. "IdfPart_3".
        const int index = List.Add(part);
        const TPartNameData data = ConstructPartNameData(rec.PackageName(), names, xref);
        if (!data.RefusedPartFile.empty())
            TellPathWithNul(Idf.ErrorLog, sys::QuotedAfter("Part Cross Reference entry of package ", rec.PackageName()),
                            data.RefusedPartFile);
        part->PartFolder = data.Folder;
        // Only package-named parts go through packageNames, so two packages never share a made
        // part file. Cross-referenced names are used exactly as given.
        part->PartName =
            data.NamedAfterPackage ? packageNames.NameOf(rec.PackageName(), data.PartNameNoExt) : data.PartNameNoExt;
        part->PartExt = data.Ext;
        part->PartConfig = data.Config;
        part->PlaceSectionIndex = i;
        part->X = rec.X;
        part->Y = rec.Y;
        part->IdfOffset = rec.Offset;
        // The record's values are copied again here, after creation, so the placement fields
        // always reflect this record.
        part->Rotation = rec.Rotation;  // as read: a negative rotation stays negative
        part->Top = top;
        part->AttributeName = "IdfPart_" + sys::IntToStr(index);
    }
}

void AddActualPartsToPlacementList(TIDFfile& Idf, const TPlacementState& State, TIdfPartPlacementObjectList& List,
                                   const TAutoPartRecord& AutoParts)
{
    // One search serves every part, so each library folder is listed at most once per build.
    const TLookupOptions lookup{State.SearchFolders, State.SearchSubDirs, State.UseXref, State.PartExt, State.AssyExt};
    TLibrarySearch search(State.SearchFolders, State.SearchSubDirs);
    // Refused search folders are reported only when library parts are in use.
    if (State.UseLibParts) TellRefusedSearchFolders(search, Idf.ErrorLog);
    // Auto-part keys of this build (folded) with the part file of their first
    // entry: keys that differ only in case name one auto part, so their
    // entries share one file.
    std::unordered_map<std::string, std::string> buildKeys;
    std::unordered_set<std::string> known;  // keys already in the dialog's list
    for (const std::string& key : AutoParts.AutoPartsList) known.insert(sys::AsciiUpperCase(key));

    for (const auto& part : List.Items()) {
        // The key is the part's folder plus its name, with no extension, e.g. "C:/lib/R0603".
        const std::string key = part->PartFolder + part->PartName;
        const std::string folded = sys::AsciiUpperCase(key);
        const auto seen = buildKeys.find(folded);
        // A key (in any case) already made an auto part in this build, so this entry shares that
        // part's file. Library hits are not recorded here, so each of their entries is looked up
        // again, but the lookup reuses the shared search's listings.
        if (seen != buildKeys.end()) {
            part->AutoPart = true;
            part->ActualPart = seen->second;
            continue;
        }
        if (State.UseLibParts) {
            sys::TStringList searched;
            const TPartLookupResult found = CheckIfPartExistsExt(key, lookup, search, searched);
            // The search trail of each lookup goes to the verify log before its result.
            Idf.VerifyLog.AddStrings(searched);
            if (found.Found) {
                part->ActualPart = found.FoundFile;
                Idf.VerifyLog.Add("Part exists : " + part->ActualPart);
                continue;
            }
            // The key is added to the dialog's auto-part list only if no folded twin is already
            // there.
            if (known.insert(folded).second) AutoParts.AutoPartsList.Add(key);
            Idf.VerifyLog.Add("Auto part : ", key, "");
        }
        // Without library parts every part is made as an auto part. Its file is the created-parts
        // path plus the part name and the part extension.
        AutoParts.WeHaveAutoParts = true;
        part->AutoPart = true;
        part->ActualPart = State.CreatedPartsPath + part->PartName + State.PartExt;
        buildKeys.emplace(folded, part->ActualPart);
    }
}

void CreateAutoPartsFolder(TIDFfile& Idf, const std::string& CreatedPartsPath, bool WeHaveAutoParts)
{
    // Nothing is done unless auto parts exist, a path is given and the folder is not there yet.
    if (!WeHaveAutoParts || CreatedPartsPath.empty() || sys::DirectoryExists(CreatedPartsPath)) return;
    std::error_code ec;
    // create_directory makes only the last level, so a missing parent folder makes this fail. The
    // trailing delimiter is removed first.
    const bool made = fs::create_directory(fs::path(sys::ExcludeTrailingPathDelimiter(CreatedPartsPath)), ec);
    if (made && !ec)
        Idf.VerifyLog.Add("Created Auto Part directory : " + CreatedPartsPath);
    else
        Idf.ErrorLog.Add("Failed to create directory " + CreatedPartsPath);
}

namespace {

// Folded package name -> indexes of its entries, in list order.
std::unordered_map<std::string, std::vector<int>> PackageIndex(const TIdfPartPlacementObjectList& List)
{
    std::unordered_map<std::string, std::vector<int>> index;
    // Every entry of a package is indexed, in list order, under its folded package name.
    for (int i = 0; i < List.Count(); ++i) index[sys::AsciiUpperCase(List.Items()[i]->PackageName)].push_back(i);
    return index;
}

}  // namespace

void AddOutlinesToPlacementList(TIDFfile& Idf, TIdfPartPlacementObjectList& List)
{
    const auto packages = PackageIndex(List);
    // Electrical sections are applied first and mechanical ones second, so a mechanical thickness
    // overwrites an electrical one for the same part.
    for (TSectionType kind : {stELECTRICAL, stMECHANICAL}) {
        std::unordered_set<std::string> done;  // part names done for this kind
        for (const auto& section : Idf.SectionList) {
            if (!section || section->SectType != kind) continue;
            const auto it = packages.find(sys::AsciiUpperCase(section->GeometryName));
            if (it == packages.end()) continue;
            // A section's outline goes to the first entry of its package only.
            const auto& part = List.Items()[it->second.front()];
            // Per kind, only the first section reaching a given part name contributes, so packages
            // that share a part name add one outline.
            if (!done.insert(sys::AsciiUpperCase(part->PartName)).second) continue;
            part->Height = section->Thickness;
            TBoardOutlineObjectList outline;
            IdfImportFunctions::SectionToOutlineList(*section, outline, 1.0);
            outline.Colour = 1;
            part->OutlineList->AddFromList(outline);
        }
    }
}

void SetMechPartFlag(const TIDFfile& Idf, TIdfPartPlacementObjectList& List)
{
    const auto packages = PackageIndex(List);
    for (const auto& section : Idf.SectionList) {
        if (!section || section->SectType != stMECHANICAL) continue;
        const auto it = packages.find(sys::AsciiUpperCase(section->GeometryName));
        if (it == packages.end()) continue;
        // Every entry of a package that has a mechanical section is marked non-electrical.
        for (int i : it->second) List.Items()[i]->IsElectrical = false;
    }
}

void BuildPlacementList(TIDFfile& Idf, const TPlacementState& State, TIdfPartPlacementObjectList& List,
                        const TAutoPartRecord& AutoParts)
{
    // The order matters: part names and folders must exist before the actual parts are looked up.
    // Outlines then go to the listed parts, and the mechanical flag is set last.
    SetUpPartPlacementList(Idf, State, List);
    AddActualPartsToPlacementList(Idf, State, List, AutoParts);
    AddOutlinesToPlacementList(Idf, List);
    SetMechPartFlag(Idf, List);
}

std::unordered_set<std::string> LibraryPackageNames(const TIDFfile& Idf)
{
    std::unordered_set<std::string> names;
    // Collects the folded names of every electrical and mechanical section, the packages the file
    // defines.
    for (const auto& section : Idf.SectionList)
        if (section && (section->SectType == stELECTRICAL || section->SectType == stMECHANICAL))
            names.insert(sys::AsciiUpperCase(section->GeometryName));
    return names;
}

std::string LeftOutReason(const std::unordered_set<std::string>& LibraryPackages, const std::string& PackageName)
{
    // A package with a library section but no file "has no part file"; one without a section "has
    // no library entry".
    return LibraryPackages.count(sys::AsciiUpperCase(PackageName)) ? "has no part file" : "has no library entry";
}

sys::TStringList PartUsageLines(const TIDFfile& Idf, const TIdfPartPlacementObjectList& List)
{
    // The part files an import makes: those of auto parts whose package outline has elements.
    std::unordered_set<std::string> made;
    for (const auto& part : List.Items())
        if (part->AutoPart && part->OutlineList && !part->OutlineList->Empty())
            made.insert(sys::AsciiUpperCase(part->ActualPart));
    const auto library = LibraryPackageNames(Idf);
    std::unordered_map<std::string, bool> exists;  // each part file looked up once
    sys::TStringList lines;
    lines.Reserve(static_cast<std::size_t>(List.Count()));
    for (const auto& part : List.Items()) {
        const std::string key = sys::AsciiUpperCase(part->ActualPart);
        auto [known, first] = exists.try_emplace(key, false);
        // Each distinct file, compared by folded name, is resolved once. An empty path counts as
        // missing.
        if (first) known->second = !part->ActualPart.empty() && !sys::ResolveFileName(part->ActualPart).empty();
        // A part is listed with its file when it is a library part, an auto part that gets made,
        // or one whose file already exists. Otherwise the line gives the reason it is left out.
        if (!part->AutoPart || made.count(key) || known->second)
            lines.Add(part->Des + " = " + part->ActualPart);
        else
            lines.Add(part->Des + " = left out : package " + part->PackageName + " " +
                      LeftOutReason(library, part->PackageName));
    }
    return lines;
}

TAutoPartSource AutoPartSource(const TIdfPartPlacementObject& Part, double DefaultHeight)
{
    TAutoPartSource source;
    // A height of exactly zero means the section gave none, so the default height is used.
    source.Height = Part.Height == 0.0 ? DefaultHeight : Part.Height;
    source.Outline.reserve(Part.OutlineList->Items().size() * 11);
    // Each element becomes 11 doubles: kind, the two end points, centre, radius, start and end
    // angle, and 1.0 for clockwise or 0.0 otherwise.
    for (const auto& e : Part.OutlineList->Items())
        source.Outline.insert(source.Outline.end(), {static_cast<double>(e->Element), e->X1, e->Y1, e->X2, e->Y2, e->xc,
                                                     e->yc, e->Rad, e->StartAngle, e->EndAngle, e->IsCW ? 1.0 : 0.0});
    return source;
}

}  // namespace IdfImportLists

// ===========================================================================
// Outline, hole and feature lists for the host

namespace IdfImportLists {

std::string BuildIdfSectionFeatureNameWithIndex(const TSection& Section, int Index, const TFeatureWords& Words)
{
    std::string sectionPart;
    switch (Section.SectType) {
    case stBOARD_OUTLINE: sectionPart = Words.BoardOutlineFeature; break;
    // Other outlines and place regions carry their geometry name in the feature name.
    case stOTHER_OUTLINE: sectionPart = Words.OtherOutlineFeature + "_" + Section.GeometryName; break;
    case stROUTE_OUTLINE: sectionPart = Words.RouteOutlineFeature; break;
    case stPLACE_OUTLINE: sectionPart = Words.PlaceOutlineFeature; break;
    case stROUTE_KEEPOUT: sectionPart = Words.RouteKeepoutFeature; break;
    case stVIA_KEEPOUT: sectionPart = Words.ViaKeepoutFeature; break;
    case stPLACE_KEEPOUT: sectionPart = Words.PlaceKeepoutFeature; break;
    case stPLACE_REGION: sectionPart = Words.PlaceRegionFeature + "_" + Section.GeometryName; break;
    // Section types without a feature word give an empty name.
    default: return std::string();
    }
    std::string layerPart;
    switch (Section.LayerType) {
    case ltTOP: layerPart = "_" + Words.TopLayer + "_"; break;
    case ltBOTTOM: layerPart = "_" + Words.BottomLayer + "_"; break;
    case ltBOTH: layerPart = "_" + Words.TopAndBottomLayer + "_"; break;
    case ltINNER: layerPart = "_" + Words.InnerLayer + " _"; break;
    case ltALL: layerPart = "_" + Words.AllLayer + "_"; break;
    default: layerPart = "_"; break;
    }
    // The board outline gets no layer and no index. Other outlines and place regions get their
    // layer but no index. The rest get both, e.g. a route keepout with index 2 on the top layer
    // gives "RouteKeepout_2_Top_" when the words are "RouteKeepout" and "Top".
    switch (Section.SectType) {
    case stBOARD_OUTLINE: return sectionPart;
    case stOTHER_OUTLINE:
    case stPLACE_REGION: return sectionPart + layerPart;
    default: return sectionPart + "_" + sys::IntToStr(Index) + layerPart;
    }
}

std::string BuildGenericIdfSectionAttributeNameWithIndex(const TSection& Section, int Index)
{
    return TIDFfile::BuildGenericIdfSectionAttributeNameWithIndex(Section, Index);
}

std::string SpecialAttributeName(bool Top, std::string_view FeatureName)
{
    const std::string n = sys::AsciiUpperCase(FeatureName);
    // "VIASALT" maps to "ViasBoss" with no side prefix.
    if (n == "VIASALT") return "ViasBoss";
    static const std::pair<const char*, const char*> names[] = {
        {"PADS", "PadsBoss"},
        {"VIAS", "ViasBoss"},
        {"TRACKS", "TracksBoss"},
        {"OVERLAYS", "OverlayBoss"},
        {"OVERLAYTEXT", "OverlayTextBoss"},
        {"POLYGONS", "PolygonsBoss"},
    };
    for (const auto& [upper, boss] : names)
        if (n == upper) return std::string(Top ? "Top" : "Bottom") + boss;
    return std::string(FeatureName);
}

bool HoleListFilterActive(const THoleFilterState& Filter, double& Diameter)
{
    double size = 0.0;
    // Unlike HoleFilterDiameter, this also needs the size to be greater than zero in the form's
    // unit before the filter counts as active.
    if (!Filter.Ticked || Filter.SizeText.empty() || !sys::TryStrToFloat(Filter.SizeText, size) || !(size > 0.0))
        return false;
    return ReadFilterSize(Filter, Diameter);
}

namespace {

// Returns -1 when the host gave no colour lookup.
int ColourOf(const TColourLookup& Colour, const std::string& Name) { return Colour ? Colour(Name) : -1; }

}  // namespace

void GetDrilledHoleOutlineLists(TIDFfile& Idf, const THoleListState& State, TOutlineListList& OutlineLists)
{
    const auto holes = Idf.FirstSection(stDRILLED_HOLES);
    // An absent or empty drilled-holes section makes no lists.
    if (!holes || holes->Count() == 0) return;
    double diameter = 0.0;
    const bool active = HoleListFilterActive(State.Filter, diameter);
    for (int hc = 0; hc < HoleClassCount; ++hc) {
        if (!State.Selected[hc]) continue;
        const THoleClassInfo& info = HoleClassInfo(hc);
        auto list = TBoardOutlineObjectList::Create();
        // One list is made for each selected class, even when no hole of that class passes the
        // filter.
        IdfImportFunctions::DrilledHolesSectionToOutlineList(*holes, info.HoleType, info.Plating, active,
                                                             State.Filter.GreaterThan, diameter, *list);
        list->Colour = ColourOf(State.Colour, info.ColourName);
        OutlineLists.push_back(list);
    }
}

void GetMiscFeatureOutlineLists(TIDFfile& Idf, const TMiscListState& State, TOutlineListList& OutlineLists)
{
    // The loop covers the kinds from route outlines to place regions; other outlines are handled
    // by GetOtherOutlineLists.
    for (int k = moRouteOutline; k <= moPlaceRegion; ++k) {
        if (!State.Selected[k]) continue;
        const TSectionType type = MiscOutlineSectionType(k);
        // Numbered from 1, counting sections of this kind only.
        int index = 0;
        for (const auto& section : Idf.SectionList) {
            if (!section || section->SectType != type) continue;
            ++index;
            auto list = TBoardOutlineObjectList::Create();
            IdfImportFunctions::SectionToOutlineList(*section, *list, 1.0);
            std::string name = BuildIdfSectionFeatureNameWithIndex(*section, index, State.Words);
            // Drops the trailing "_" left by the layer part, e.g. "RouteKeepout_2_Top".
            if (!name.empty()) name.pop_back();
            list->ListName = name;
            list->AttributeName = BuildGenericIdfSectionAttributeNameWithIndex(*section, index);
            const bool thin = k == moRouteOutline || k == moRouteKeepout || k == moViaKeepout;
            // Route outlines and route and via keepouts take the configured height; all other
            // kinds take the section's thickness.
            list->BodyHeight = thin ? State.RouteKeepoutHeight : section->Thickness;
            switch (section->LayerType) {
            // Bottom sections extrude one way from the bottom, sections on both or all layers
            // extrude both ways from the top, and every other layer extrudes one way from the top.
            case ltBOTTOM:
                list->Top = false;
                list->ExtrudeSingleDir = true;
                break;
            case ltBOTH:
            case ltALL:
                list->Top = true;
                list->ExtrudeSingleDir = false;
                break;
            default:
                list->Top = true;
                list->ExtrudeSingleDir = true;
                break;
            }
            const bool outline = k == moRouteOutline || k == moPlaceOutline || k == moPlaceRegion;
            list->Colour = ColourOf(State.Colour, outline ? "OUTLINE" : "KEEPOUT");
            OutlineLists.push_back(list);
        }
    }
}

void GetPcbFeatureOutlineLists(TIDFfile& Idf, const TPcbFeatureState& State, TOutlineListList& OutlineLists)
{
    bool anyTicked = false;
    for (bool b : State.Selected) anyTicked = anyTicked || b;
    // Nothing is made unless some feature box is ticked and special outlines were found.
    if (!anyTicked || !State.WeHaveSpecialOutlines) return;

    struct TRow {
        const char* Top;
        const char* Bottom;
        TCopperFeatureKind Box;
        const char* Feature;
    };
    // Rows are matched by exact folded name, and the first row whose box is ticked wins. A section
    // named plainly "VIAS" uses the ViasAlt row, which makes lists for both sides.
    static const TRow rows[] = {
        {"TOPPADS", "BOTTOMPADS", cfPads, "Pads"},
        {"TOPTRACKS", "BOTTOMTRACKS", cfTracks, "Tracks"},
        {"TOPOVERLAY", "BOTTOMOVERLAY", cfOverlays, "Overlay"},
        {"TOPOVERLAYTEXT", "BOTTOMOVERLAYTEXT", cfOverlayText, "OverlayText"},
        {"TOPPOLYGONS", "BOTTOMPOLYGONS", cfPolygons, "Polygons"},
        {"VIAS", "VIAS", cfVias, "ViasAlt"},
        {"TOPVIAS", "BOTTOMVIAS", cfVias, "Vias"},
    };

    for (const auto& section : Idf.SectionList) {
        if (!section || section->SectType != stOTHER_OUTLINE) continue;
        const std::string u = sys::AsciiUpperCase(section->GeometryName);
        const TRow* row = nullptr;
        for (const TRow& r : rows)
            if ((u == r.Top || u == r.Bottom) && State.Selected[r.Box]) {
                row = &r;
                break;
            }
        // The copper thickness is read for every copper-feature section, as
        // its error line is written once per section.
        double height = 0.0;
        // An empty thickness text leaves the height at 0 without any error.
        if (!State.CopperThicknessText.empty()) {
            double value = 0.0;
            if (sys::TryStrToFloat(State.CopperThicknessText, value))
                height = MathUtils::ConvertToUnits(State.FormUnits, Idf.OutputUnits, value);
            else
                Idf.ErrorLog.Add("Problem reading Copper Thickness");
        }
        if (!row) continue;

        // Any layer other than top counts as bottom.
        const bool top = section->LayerType == ltTOP;
        auto list = TBoardOutlineObjectList::Create();
        IdfImportFunctions::SectionToOutlineList(*section, *list, 1.0);
        list->BodyHeight = height;
        list->DeleteLoopZero();

        const std::string feature = row->Feature;
        const std::string fu = sys::AsciiUpperCase(feature);
        const bool copper = fu.find("PADS") != std::string::npos || fu.find("TRACKS") != std::string::npos ||
                            fu.find("VIAS") != std::string::npos || fu.find("POLYGONS") != std::string::npos;
        // Pads, tracks, vias and polygons are coloured as copper, overlays as overlay, and
        // anything else as other.
        list->Colour = ColourOf(State.Colour, copper                                    ? "COPPER"
                                              : fu.find("OVERLAY") != std::string::npos ? "OVERLAY"
                                                                                        : "OTHER");
        if (feature != "ViasAlt") {
            list->ListName = feature;
            list->AttributeName = SpecialAttributeName(top, feature);
            list->Top = top;
            OutlineLists.push_back(list);
        } else {
            // The ViasAlt list is placed on top, and a copy of it is placed on the bottom under
            // its own attribute name.
            list->ListName = "VIAS";
            list->Top = true;
            list->AttributeName = "TopViasBoss";
            OutlineLists.push_back(list);
            auto bottom = TBoardOutlineObjectList::Create();
            bottom->AddFromList(*list);
            bottom->AttributeName = "BottomViasBoss";
            bottom->Top = false;
            OutlineLists.push_back(bottom);
        }
    }
}

void GetOtherOutlineLists(TIDFfile& Idf, bool WeHaveUnknownOtherOutLine, TOutlineListList& OutlineLists)
{
    // Nothing is made unless an unknown other outline was found.
    if (!WeHaveUnknownOtherOutLine) return;
    static const std::unordered_set<std::string> known = {
        "TOPPADS",           "BOTTOMPADS",   "VIAS",          "TOPVIAS",       "BOTTOMVIAS",
        "TOPTRACKS",         "BOTTOMTRACKS", "TOPOVERLAY",    "BOTTOMOVERLAY", "TOPOVERLAYTEXT",
        "BOTTOMOVERLAYTEXT", "TOPPOLYGONS",  "BOTTOMPOLYGONS"};
    for (const auto& section : Idf.SectionList) {
        if (!section || section->SectType != stOTHER_OUTLINE) continue;
        // Only exact folded names are treated as known, so every other name gets its own list
        // here.
        if (known.count(sys::AsciiUpperCase(section->GeometryName))) continue;
        auto list = TBoardOutlineObjectList::Create();
        IdfImportFunctions::SectionToOutlineList(*section, *list, 1.0);
        list->BodyHeight = section->Thickness;
        list->ListName = section->GeometryName;
        // The attribute is the geometry name followed by "Attribute".
        list->AttributeName = section->GeometryName + "Attribute";
        list->Top = section->LayerType == ltTOP;
        OutlineLists.push_back(list);
    }
}

}  // namespace IdfImportLists
