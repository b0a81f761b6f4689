// The IDF file object: construction, file pairing, dialogs, logs, time stamps
// and small services of the dialogs.

#include "IDFfile.h"

#include "NumText.h"
#include "Paths.h"
#include "SysUtils.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The constructor stamps FileCreated with the moment of construction. The extension pairs go into
// extensionMap_ in this order, so "brd=lib" stands before "brd=pro", and any lookup that takes the
// first existing library in map order tries ".lib" first.
TIDFfile::TIDFfile()
{
    FileCreated = sys::DateTimeToStr(sys::Now());
    for (const char* pair : {"brd=lib", "brd=pro", "bdf=ldf", "emn=emp", "idb=idl"}) extensionMap_.Add(pair);
}

TIDFfile::~TIDFfile() = default;

// ---------------------------------------------------------------- paths and pairing

TFilePath TIDFfile::MakeFilePath(const std::string& Path)
{
    // For "/a/b/pcb.emn" this gives Directory "/a/b/", Extension ".emn" and FileName "pcb",
    // because the extension is removed before the name is taken.
    TFilePath f;
    f.Path = Path;
    f.Directory = sys::ExtractFilePath(Path);
    f.Extension = sys::ExtractFileExt(Path);
    f.FileName = sys::ExtractFileName(sys::RemoveFileExt(Path));
    return f;
}

std::string TIDFfile::FindFileIgnoringCase(const std::string& Path)
{
    // An empty path returns empty at once, without a lookup on disk.
    if (Path.empty()) return {};
    return sys::ResolveFileName(Path);
}

// For "dir/pcb.BRD", the library is "dir/pcb.lib" when a file of that name exists in any letter
// case, and otherwise "dir/pcb.pro". An unknown extension such as "pcb.txt" gives "dir/pcb.txt"
// with the dialog, so the library path repeats the board's extension. Without the dialog it gives
// no extension, so the caller asks for the library.
bool TIDFfile::DerivePair(const std::string& BoardPath, TPairMode Mode)
{
    BoardFile = MakeFilePath(BoardPath);
    LibFile = BoardFile;
    const std::string base = BoardFile.Directory + BoardFile.FileName;
    const std::string& ext = BoardFile.Extension;
    std::string libExt;
    if (sys::SameText(ext, ".BRD"))
        libExt = FindFileIgnoringCase(base + ".lib").empty() ? ".pro" : ".lib";
    else if (sys::SameText(ext, ".BDF"))
        libExt = ".ldf";
    else if (sys::SameText(ext, ".EMN"))
        libExt = ".emp";
    else if (sys::SameText(ext, ".IDB"))
        libExt = ".idl";
    else
        libExt = Mode == TPairMode::WithDialog ? ext : std::string();
    // LibFile.Path is set even when false is returned, to the base path with no extension.
    LibFile.Path = base + libExt;
    if (libExt.empty()) return false;
    // A library written with another case of letters belongs to the board as well.
    const std::string found = FindFileIgnoringCase(LibFile.Path);
    if (!found.empty()) LibFile.Path = found;
    // Anything else of the library's name (a folder, a FIFO, a device, a link
    // to nothing) is no missing library: reading it says why it could not be
    // opened.
    std::error_code ec;
    // symlink_status does not follow a link, so a link to nothing still counts as present. With
    // ec, a failed status reads as not found, so the result is false.
    return !found.empty() || fs::exists(fs::symlink_status(LibFile.Path, ec));
}

std::string TIDFfile::SetBoardFileBrowseExt() const
{
    // The filter text alternates a description and its patterns, separated by "|". The first pair
    // lists every board extension at once.
    return std::string("IDF Board files (*.emn;*.brd;*.bdf;*.idb)|*.EMN;*.BRD;*.BDF;*.IDB") +
           "|IDF Board Files(*.emn)|*.EMN" + "|PCAD IDF Board Files(*.brd)|*.BRD" +
           "|Allegro IDF Board Files(*.bdf)|*.BDF" + "|IDF Board Files(*.idb)|*.IDB";
}

std::string TIDFfile::SetLibFileBrowseExt() const
{
    return std::string("IDF Library files (*.lib;*.ldf;*.emp;*.idl;*.pro)|*.LIB;*.LDF;*.EMP;*.IDL;*.PRO") +
           "|IDF Library Files(*.emp)|*.EMP" + "|PCAD IDF Library Files(*.pro)|*.Pro" +
           "|IDF Library Files(*.lib)|*.LIB" + "|Allegro IDF Library Files(*.ldf)|*.LDF" +
           "|IDF Library Files(*.idl)|*.IDL";
}

bool TIDFfile::OpenIDFfiles(const std::string& DefaultPath)
{
    StatusLog.Add("OpenIDFfiles>" + DefaultPath);
    const TFilePath def = MakeFilePath(DefaultPath);
    OpenDialog.InitialDir = def.Directory;
    OpenDialog.FileName = def.FileName + def.Extension;
    OpenDialog.Filter = SetBoardFileBrowseExt();
    OpenDialog.Title = "Select IDF Board file";
    // A cancel returns false before BoardFile or LibFile changes.
    if (!OpenDialog.Execute()) return false;
    // DerivePair fills BoardFile from the chosen file before the library is asked for.
    if (!DerivePair(OpenDialog.FileName, TPairMode::WithDialog)) {
        // Index 1 selects the first filter pair, the one with every library extension.
        OpenDialog.FilterIndex = 1;
        OpenDialog.Filter = SetLibFileBrowseExt();
        OpenDialog.InitialDir = def.Directory;
        OpenDialog.FileName.clear();
        OpenDialog.Title = "Select IDF Library file";
        if (!OpenDialog.Execute()) return false;
        std::error_code ec;
        // Anything but a regular file, or a cancel, ends without loading.
        if (!fs::is_regular_file(OpenDialog.FileName, ec)) return false;
        LibFile.Path = OpenDialog.FileName;
        // Only Path and Directory are replaced here. LibFile's FileName and Extension keep the
        // values DerivePair gave them.
        LibFile.Directory = MakeFilePath(OpenDialog.FileName).Directory;
    }
    return LoadFiles();
}

bool TIDFfile::OpenIDFfilesNoDialogue(const std::string& IdfBrdFile)
{
    StatusLog.Add("Board File>" + IdfBrdFile);
    std::error_code ec;
    // A folder is passed to ReadFile so that its failure goes into ErrorLog like any file that
    // cannot be opened.
    if (fs::is_directory(IdfBrdFile, ec)) {
        // Said as for any file that cannot be opened.
        BoardFile = MakeFilePath(IdfBrdFile);
        ReadFile(IdfBrdFile, BoardStrings);
        return false;
    }
    // A missing path or other non-regular file returns false with only the status line logged.
    if (!fs::is_regular_file(IdfBrdFile, ec)) return false;
    if (!DerivePair(IdfBrdFile, TPairMode::NoDialogue)) {
        OpenDialog.FilterIndex = 1;
        OpenDialog.Filter = SetLibFileBrowseExt();
        OpenDialog.FileName.clear();
        OpenDialog.Title = "Select IDF Library file";
        // On a cancel or a non-regular choice, LibFile is emptied, and LoadFiles then reads the
        // board file alone.
        if (OpenDialog.Execute() && fs::is_regular_file(OpenDialog.FileName, ec)) {
            LibFile.Path = OpenDialog.FileName;
            LibFile.Directory = MakeFilePath(OpenDialog.FileName).Directory;
        } else {
            LibFile.Path.clear();
            LibFile.Directory.clear();
        }
    }
    return LoadFiles();
}

// ---------------------------------------------------------------- sections

int TIDFfile::AddSection(std::shared_ptr<TSection>& Section, TSectionType SectionType, const std::string& GeometryName,
                         TUnitsType Units)
{
    // Section receives the new object, and the return value is its index: 0 for the first section
    // added.
    Section = TSection::CreateNew();
    Section->SectType = SectionType;
    Section->GeometryName = GeometryName;
    Section->Units = Units;
    SectionList.push_back(Section);
    return static_cast<int>(SectionList.size()) - 1;
}

std::shared_ptr<TSection> TIDFfile::FindFirstSection(TSectionType SectionType)
{
    // FindFirstSection resets the shared cursor. Each FindNextSection continues from it, so the
    // two must be called in that order.
    findType_ = SectionType;
    findIndex_ = 0;
    return FindNextSection();
}

std::shared_ptr<TSection> TIDFfile::FirstSection(TSectionType SectionType) const
{
    for (const auto& s : SectionList)
        if (s && s->SectType == SectionType) return s;
    return nullptr;
}

std::vector<std::shared_ptr<TSection>> TIDFfile::SectionsOfType(TSectionType SectionType) const
{
    std::vector<std::shared_ptr<TSection>> sections;
    for (const auto& s : SectionList)
        if (s && s->SectType == SectionType) sections.push_back(s);
    return sections;
}

std::shared_ptr<TSection> TIDFfile::FindNextSection()
{
    while (findIndex_ < static_cast<int>(SectionList.size())) {
        // The cursor moves past the match before returning, so the next call starts after it. Null
        // entries are skipped. Once the list is exhausted, every call returns null until
        // FindFirstSection runs again.
        const auto& s = SectionList[static_cast<std::size_t>(findIndex_++)];
        if (s && s->SectType == findType_) return s;
    }
    return nullptr;
}

void TIDFfile::UpdateBoardThickness()
{
    // Only the first BOARD_OUTLINE counts. With none, BoardThickness keeps its previous value.
    for (const auto& s : SectionList) {
        if (s && s->SectType == stBOARD_OUTLINE) {
            BoardThickness = s->Thickness;
            return;
        }
    }
}

// ---------------------------------------------------------------- logs

void TIDFfile::ReportErrors(const std::string& aErrorDetail) { ErrorLog.Add(aErrorDetail); }

void TIDFfile::ReportException(const std::string& aComment, const std::string& aErrorDetail)
{
    // Both may echo the file's text (a name, a path made of it).
    ErrorLog.Add("Exception : ", aComment, " | ", aErrorDetail);
}

std::string TIDFfile::CurrentStatus() const { return StatusLog.Last(); }

// ---------------------------------------------------------------- time stamps

void TIDFfile::SetTime(bool Start) { (Start ? startTime_ : finishTime_) = sys::Now(); }

// Calling with true records the start and false records the finish. GetProgressTime reads both
// stamps, so the start must be recorded first.
void TIDFfile::SetProgressTime(bool Start) { (Start ? progressStart_ : progressFinish_) = sys::Now(); }

namespace {

// Hours:minutes:seconds between two full time stamps, milliseconds dropped.
// The stamps carry the date, so a run across midnight counts on.
std::string ElapsedText(sys::TDateTime start, sys::TDateTime finish)
{
    // The stamps count days, so the difference is multiplied by 86400 to get seconds. The 1e-6
    // keeps a product just under a whole second from losing it. Example: 0.0425 days gives 3672
    // seconds, and the text "1:1:12", with no zero padding.
    double seconds = std::floor((finish - start) * 86400.0 + 1e-6);
    // A finish before the start, such as a finish never set (0.0), or a result that is not a
    // number gives "0:0:0".
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    const long long total = static_cast<long long>(seconds);
    return sys::IntToStr(total / 3600) + ":" + sys::IntToStr(total / 60 % 60) + ":" + sys::IntToStr(total % 60);
}

}  // namespace

std::string TIDFfile::GetElapsedTime() const { return "Time elapsed : " + ElapsedText(startTime_, finishTime_); }

std::string TIDFfile::GetProgressTime() const { return ElapsedText(progressStart_, progressFinish_); }

// ---------------------------------------------------------------- small services

void TIDFfile::SetDecimalSep()
{
    // This changes the process-wide separator. Otherwise the separator is only reported, for
    // example ';' gives "; (Unknown)".
    if (IgnoreRegionalDecPoint) {
        sys::SetDecimalSeparator('.');
        decimalSepStr_ = "Dot - Regional Setting Ignored";
        return;
    }
    const char sep = sys::DecimalSeparator();
    if (sep == '.')
        decimalSepStr_ = "Dot";
    else if (sep == ',')
        decimalSepStr_ = "Comma";
    else
        decimalSepStr_ = std::string(1, sep) + " (Unknown)";
}

std::string TIDFfile::GetNameValueData(const std::string& NameValueStr, const std::string& Delim, bool Name) const
{
    return IdfStrUtils::GetDataFromNameValueDelimitedString(NameValueStr, Delim, Name);
}
