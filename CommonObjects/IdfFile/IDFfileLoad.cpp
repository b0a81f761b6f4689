// Reading an IDF file pair: file reading, the pre-check of both files, the
// kind of a board file told from its header alone, the section walk with the
// head lines of every section kind, and the closing summary and verify lines.

#include "IDFfile.h"

#include "NumText.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using IdfStrUtils::TIdfFields;

namespace {

std::string ErrorText(const std::exception& e)
{
    if (const auto* s = dynamic_cast<const sys::Exception*>(&e)) return s->Message();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
    return e.what();
}

// The error line of a section that memory ran out for while it was read (its
// records are freed with it); the load ends there and fails: a pair without
// one of its sections is no pair to build from.
const char* const kOutOfMemory = " : out of memory reading the section";

// Field n (from 1) of a line; a line without it is a failure.
std::string_view Field(const TIdfFields& fields, std::size_t n)
{
    if (n < 1 || n > fields.size())
        throw sys::Exception("Field " + sys::IntToStr(static_cast<long long>(n)) + " is missing");
    return fields[n - 1];
}

int VersionOf(std::string_view field) { return !field.empty() && field[0] == '2' ? 2 : 3; }

bool IsLibraryKind(TSectionType kind)
{
    return kind == stELECTRICAL || kind == stMECHANICAL || kind == stALTIUMBODYELEMENT;
}

bool IsBoardOrPanelOutline(TSectionType kind) { return kind == stBOARD_OUTLINE || kind == stPANEL_OUTLINE; }

// The section kind a keyword line begins (its first field, dots left out), or
// -1 or stNONE for any other line.
TSectionType KeywordKind(std::string_view field)
{
    std::string key;
    for (char c : field)
        if (c != '.') key += c;
    return IdfEnumValue<TSectionType>(key);
}

// The last line of a library entry whose keyword line is r: the first line
// from r that holds EndKeyword, or, when a section begins after the entry's
// head line before that ("." and a section keyword first on a tokenised
// line), the line before it, with NextSection set to that section's line; -1
// when there is neither. One walk over the entry's lines: the entry never
// looks beyond the next section, however many entries after it lack an end.
int LibraryEntryEnd(const TSearchStringList& DataStrings, int r, const std::string& EndKeyword, int& NextSection)
{
    const sys::TTextFinder end(EndKeyword);
    for (int i = r; i < DataStrings.Count(); ++i) {
        const std::string_view line = DataStrings.View(i);
        if (end.In(line)) return i;
        if (i < r + 2 || line.size() < 3 || line[1] != '.') continue;
        const TSectionType kind = KeywordKind(TIdfFields(line)[0]);
        if (kind >= 0 && kind != stNONE) {
            NextSection = i;
            return i - 1;
        }
    }
    return -1;
}

// The error line that reports a board section that could not be created.
// An OTHER_OUTLINE's line goes on with the section's name.
std::string BoardSectionFailure(TSectionType kind)
{
    switch (kind) {
    case stBOARD_OUTLINE: return " Board file entry for Board Outline section";
    case stPANEL_OUTLINE: return " Board file entry for Panel Outline section";
    case stOTHER_OUTLINE: return " Board file entry for Other Outline section : ";
    case stROUTE_OUTLINE: return " Board file entry for Route Outline section";
    case stPLACE_OUTLINE: return " Board file entry for Place Outline section";
    case stROUTE_KEEPOUT: return " Board file entry for Route Keepout section";
    case stVIA_KEEPOUT: return " Board file entry for Via Keepout section";
    case stPLACE_KEEPOUT: return " Board file entry for Place Keepout section";
    case stPLACE_REGION: return " Board file entry for Place Region section";
    case stDRILLED_HOLES: return " Board file entry for Drilled Holes section";
    case stNOTES: return " Board file entry for Notes section";
    case stPLACEMENT: return " Board file entry for Placement section";
    default: return " Board file entry for " + IdfKeyword(kind) + " section";
    }
}

// The file type of a board file's header line.
bool NamesBoardOrPanel(std::string_view FileType)
{
    return sys::SameText(FileType, "BOARD_FILE") || sys::SameText(FileType, "PANEL_FILE");
}

struct TFileCloser {
    int fd;
    ~TFileCloser() { ::close(fd); }
};

}  // namespace

void TIDFfile::TellLoadFailure(const std::exception& e, bool WithStatus) noexcept
{
    try {
        if (dynamic_cast<const std::bad_alloc*>(&e)) ClearAllSections();
        if (WithStatus)
            ErrorLog.Add(CurrentStatus() + " ", ErrorText(e), "");
        else
            ErrorLog.Add(ErrorText(e));
    } catch (...) {
        // No room even for the line: the load fails without it.
    }
}

// ---------------------------------------------------------------- reading the files

TIDFfile::TReadResult TIDFfile::ReadFile(const std::string& Path, TSearchStringList& Lines)
{
    try {
        // Open once and ask the open file: what is checked is what is read.
        // Not blocking: a pipe or device never holds the reader up.
        const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) throw sys::EFileError("Cannot open file \"" + Path + "\". " + std::strerror(errno));
        const TFileCloser closer{fd};
        struct stat st {};
        if (::fstat(fd, &st) != 0) throw sys::EFileError("Cannot open file \"" + Path + "\". " + std::strerror(errno));
        if (S_ISDIR(st.st_mode)) throw sys::EFileError("Cannot open file \"" + Path + "\". It is a folder");
        if (!S_ISREG(st.st_mode)) throw sys::EFileError("Cannot open file \"" + Path + "\". It is not a regular file");
        if (st.st_size > static_cast<off_t>(LargestFileBytes)) return TReadResult::TooLarge;
        // Read straight into room of the file's size; what a file that grew meanwhile holds beyond it is appended.
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t size = 0;
        char buffer[65536];
        while (true) {
            const bool inPlace = size < bytes.size();
            const ssize_t n =
                inPlace ? ::read(fd, bytes.data() + size, bytes.size() - size) : ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw sys::EFileError("Cannot read file \"" + Path + "\"");
            if (n == 0) break;
            if (size + static_cast<std::size_t>(n) > LargestFileBytes) return TReadResult::TooLarge;
            if (!inPlace) bytes.append(buffer, static_cast<std::size_t>(n));
            size += static_cast<std::size_t>(n);
        }
        bytes.resize(size);
        const int lines = Lines.SetTokenisedText(sys::DecodeOwnedText(std::move(bytes)));
        return lines > 0 ? TReadResult::Lines : TReadResult::Empty;
    } catch (const std::bad_alloc&) {
        TellLoadFailure(std::runtime_error(Path + " : out of memory reading the file"), false);
        return TReadResult::Failed;
    } catch (const std::exception& e) {
        TellLoadFailure(e, false);
        return TReadResult::Failed;
    }
}

namespace {
// The line of a file refused for its size, the limit in it.
std::string TooLargeLine(const std::string& Path)
{
    constexpr long long limit = TIDFfile::LargestFileBytes;
    return Path + " is larger than the reader takes (at most " + sys::IntToStr(limit >> 30) + " GiB, " +
           sys::IntToStr(limit) + " bytes).";
}
}  // namespace

bool TIDFfile::RefuseTooLarge(const std::string& Path)
{
    ErrorLog.Add(TooLargeLine(Path));
    FileTooLarge = true;
    return false;
}

bool TIDFfile::LoadFiles()
{
    try {
        StatusLog.Add("LoadFiles");
        FileTooLarge = false;
        const TReadResult board = ReadFile(BoardFile.Path, BoardStrings);
        if (board == TReadResult::Failed) return false;
        if (board == TReadResult::TooLarge) return RefuseTooLarge(BoardFile.Path);
        TReadResult library = TReadResult::Empty;
        if (!LibFile.Path.empty()) {
            library = ReadFile(LibFile.Path, LibStrings);
            if (library == TReadResult::Failed) return false;
            if (library == TReadResult::TooLarge) return RefuseTooLarge(LibFile.Path);
        }
        boardHadLines_ = board == TReadResult::Lines;
        libHadLines_ = library == TReadResult::Lines;
        return PreFormatIdfData() && LoadIdfData();
    } catch (const std::exception& e) {
        TellLoadFailure(e, true);
        return false;
    }
}

bool TIDFfile::LoadFiles(const sys::TStringList& BoardLines, const sys::TStringList& LibLines)
{
    try {
        StatusLog.Add("LoadFiles");
        FileTooLarge = false;
        auto bytesOf = [](const sys::TStringList& lines) {
            std::size_t n = 0;
            for (const auto& line : lines) n += line.size() + 1;
            return n;
        };
        if (bytesOf(BoardLines) > LargestFileBytes) return RefuseTooLarge(BoardFile.Path);
        if (bytesOf(LibLines) > LargestFileBytes) return RefuseTooLarge(LibFile.Path);
        boardHadLines_ = BoardStrings.SetTokenisedLines(BoardLines) > 0;
        libHadLines_ = LibStrings.SetTokenisedLines(LibLines) > 0;
        return PreFormatIdfData() && LoadIdfData();
    } catch (const std::exception& e) {
        TellLoadFailure(e, true);
        return false;
    }
}

// ---------------------------------------------------------------- pre-check

bool TIDFfile::PreFormatList(TSearchStringList& Lines, bool Board)
{
    const int headerKeyword = Lines.FindFirst(".HEADER");
    const int headerLine = headerKeyword < 0 ? 0 : headerKeyword + 1;
    std::string_view fileType;
    // A file of nothing but comments, or one that ends at its header keyword, has no header line.
    // Only the first field is looked at, however long the line.
    TIdfFields fields;
    if (headerLine < Lines.Count()) {
        fields = TIdfFields(Lines.View(headerLine));
        if (!fields.empty()) fileType = fields[0];
    }
    if (Board) {
        if (!NamesBoardOrPanel(fileType)) {
            ErrorLog.Add(BoardFile.Path + " is not a valid IDF Board or IDF Panel file.");
            return false;
        }
        IsPanelFile = sys::SameText(fileType, "PANEL_FILE");
        return true;
    }
    if (!sys::SameText(fileType, "LIBRARY_FILE")) {
        ErrorLog.Add(LibFile.Path + " is not a valid library file.");
        return false;
    }
    return true;
}

bool TIDFfile::PreFormatIdfData()
{
    bool result = true;
    // An empty board file is no board file; an empty library file is allowed.
    if (!boardHadLines_) {
        ErrorLog.Add(BoardFile.Path + " is not a valid IDF Board or IDF Panel file.");
        result = false;
    } else if (!PreFormatList(BoardStrings, true)) {
        result = false;
    }
    if (libHadLines_ && !PreFormatList(LibStrings, false)) result = false;
    return result;
}

// ---------------------------------------------------------------- the kind of a board file

bool TIDFfile::HeaderNamesBoardOrPanel(const std::string& Path)
{
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    const TFileCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (st.st_size > static_cast<off_t>(LargestFileBytes)) return false;
    // As PreFormatList finds it: the line after the first that holds ".HEADER",
    // else the first line, comment and empty lines left out. The file's lines
    // are read in pieces only as far as that line, cut and decoded as the load
    // does (the keywords and file types looked for are ASCII). Of each line
    // only the head of its tokenised form is made: whether a line is kept shows
    // in its first characters, and a file type is its first field. A line
    // longer than its head is tokenised whole only where the keyword could
    // still follow.
    constexpr std::size_t kHead = 64;
    sys::TTextFileLines lines(fd);
    std::string_view line;
    std::string tokenised;
    bool haveFirst = false, firstNames = false, headerNext = false;
    const sys::TTextFinder header(".HEADER");
    // The first field of a tokenised line's head: every field is in double
    // quotes; one cut off with the head is longer than any file type.
    auto namesBoardOrPanel = [](std::string_view Head) {
        const std::string_view field = Head.substr(1);
        return NamesBoardOrPanel(field.substr(0, field.find('"')));
    };
    while (lines.Next(line)) {
        const std::string head = IdfStrUtils::TokenisedHead(line, kHead);
        if (!IdfStrUtils::IsKeptLine(head)) continue;
        if (headerNext) return namesBoardOrPanel(head);
        if (!haveFirst) {
            firstNames = namesBoardOrPanel(head);
            haveFirst = true;
        }
        headerNext = header.In(head);
        if (!headerNext && head.size() == kHead) {
            tokenised.clear();
            IdfStrUtils::AppendDelimited(tokenised, line);
            headerNext = header.In(tokenised);
        }
    }
    // A file of nothing but comments, or one that ends at its header keyword, has no header line.
    return haveFirst && !headerNext && firstNames;
}

// ---------------------------------------------------------------- section walk

bool TIDFfile::LostToMemory()
{
    // Nothing is built from a pair without one of its sections: what was read is given back.
    ClearAllSections();
    return false;
}

bool TIDFfile::LoadIdfData()
{
    try {
        LoadSections(BoardStrings);
        if (sectionLostToMemory_) return LostToMemory();
        // A file cut short after its header (or holding nothing else) gives
        // no board and no component: a failed load, not an empty board (the
        // library is read all the same, for what its logs tell). A section
        // that could not be read has its own line.
        const bool beyondHeader = sectionsWalked_ > 0;
        if (!beyondHeader) ErrorLog.Add(BoardFile.Path + " holds no section besides its header");
        // Without a header there are no board units: every length reads as metres.
        if (!FirstSection(stHEADER))
            WarningLog.Add("The Board File has no usable Header section : its lengths are taken in metres");
        LoadSections(LibStrings);
        if (sectionLostToMemory_) return LostToMemory();
        SummaryLog.AddTabbed({"Elec Parts", sys::IntToStr(ElecPartCount)});
        SummaryLog.AddTabbed({"Mech Parts", sys::IntToStr(MechPartCount)});
        if (AltiumBodyCount > 0) SummaryLog.AddTabbed({"Altium Body Parts", sys::IntToStr(AltiumBodyCount)});
        std::size_t verifyLines = static_cast<std::size_t>(VerifyLog.Count() + SummaryLog.Count());
        for (std::size_t i = 1; i < SectionList.size(); ++i)
            verifyLines += 1 + static_cast<std::size_t>(SectionList[i]->Log.Count());
        VerifyLog.Reserve(verifyLines);
        VerifyLog.AddStrings(SummaryLog);
        const std::string rule(35, '-');
        for (std::size_t i = 1; i < SectionList.size(); ++i) {
            VerifyLog.Add(rule);
            VerifyLog.AddStrings(SectionList[i]->Log);
        }
        return beyondHeader;
    } catch (const std::exception& e) {
        TellLoadFailure(e, true);
        return false;
    }
}

void TIDFfile::ReadHeader(TSearchStringList& DataStrings, int r, const TIdfFields& Head, std::string_view& Name,
                          std::string_view& Units)
{
    SetDecimalSep();
    const TFileType fileType = IdfEnumValue<TFileType>(Field(Head, 1));
    if (fileType == ftBOARD_FILE || fileType == ftPANEL_FILE) {
        const std::string_view release = Field(Head, 5);
        BrdFileVersion = VersionOf(Head[1]);
        Source = Head[2];
        FileCreated = BrdCreated = Head[3];
        BrdRelease = release;
        const TIdfFields second = r + 2 < DataStrings.Count() ? TIdfFields(DataStrings.View(r + 2)) : TIdfFields();
        if (second.size() <= 1) return;
        if (second.size() != 2) {
            WarningLog.Add("The second line of the Board File Header section has an incorrect number of entries");
            WarningLog.Add("If the board name contains spaces, it should be enclosed in quotes");
        }
        Name = IdfBoardName = IdfStrUtils::NameField(IdfStrUtils::ExtractFileNamePart(second[0]));
        Units = second[1];
        const std::string upper = sys::AsciiUpperCase(Units);
        const bool hasMM = upper.find("MM") != std::string::npos;
        const bool hasTHOU = upper.find("THOU") != std::string::npos;
        if (!hasMM && !hasTHOU) {
            WarningLog.Add("The units defined in the Board File Header section are incorrect : ", Units, "");
            WarningLog.Add("They can either be mm or thou");
            Units = second.back();
            if (!sys::SameText(Units, "MM") && !sys::SameText(Units, "THOU")) Units = "mm";
            WarningLog.Add("Defaulting to : " + std::string(Units));
        } else if (!sys::SameText(Units, "MM") && !sys::SameText(Units, "THOU")) {
            // Accepted by the text it contains ("MMS", "THOUS"): name the unit itself,
            // or the sections would read it as no unit at all.
            Units = hasMM ? "MM" : "THOU";
        }
        IDFBoardUnits = Units;
        std::shared_ptr<TSection> header;
        AddSection(header, stHEADER, IdfBoardName, utMETRE);
        SummaryLog.AddTabbed({"IDF Import Log ", sys::DateTimeToStr(sys::Now())});
        SummaryLog.AddTabbed({"Board File:    ", BoardFile.Path});
        SummaryLog.AddTabbed({"Lib File:      ", LibFile.Path});
        SummaryLog.AddTabbed({"Board Units:   ", IDFBoardUnits});
        SummaryLog.AddTabbed({"Board IDF Ver:", sys::IntToStr(BrdFileVersion) + ".0"});
        SummaryLog.AddTabbedFileText("Board Source:  ", Source);
        SummaryLog.AddTabbedFileText("Board Created: ", BrdCreated);
        SummaryLog.AddTabbedFileText("Board Release: ", BrdRelease);
        SummaryLog.AddTabbed({"Target Units: ", IdfKeyword(OutputUnits)});
    } else if (fileType == ftLIBRARY_FILE) {
        const std::string_view release = Field(Head, 5);
        LibFileVersion = VersionOf(Head[1]);
        IDFLibraryName = IdfStrUtils::ExtractFileNamePart(Head[2]);
        LibCreated = Head[3];
        LibRelease = release;
    }
}

void TIDFfile::LoadSections(TSearchStringList& DataStrings)
{
    StatusLog.Add("LoadSections");
    const sys::TDecimalSeparatorGuard separatorGuard;
    TSectionRunning running;
    const int count = DataStrings.Count();
    int r = 0;
    while (r < count && !sectionLostToMemory_) {
        TSectionHead head;
        head.KeyFields = TIdfFields(DataStrings.View(r));
        head.Kind = KeywordKind(head.KeyFields.empty() ? std::string_view() : head.KeyFields[0]);
        if (head.Kind < 0 || head.Kind == stNONE) {
            ++r;
            continue;
        }
        head.Line = r;
        if (head.Kind != stHEADER) ++sectionsWalked_;
        ReadSectionHead(DataStrings, head, running);
        if (head.Kind == stHEADER) {
            ReadHeader(DataStrings, r, head.Head, running.Name, running.Units);
            running.HeaderUnits = running.Units;
        } else if (head.Kind == stELECTRICAL || head.Kind == stMECHANICAL)
            LoadLibraryPart(DataStrings, head, running);
        else if (head.Kind == stALTIUMBODYELEMENT)
            LoadBodyElement(DataStrings, head, running);
        else
            LoadBoardSection(DataStrings, head, running);
        r = head.EndLine + 1;
    }
}

int TIDFfile::SectionEndLine(TSearchStringList& Lines, int KeywordLine, TSectionType Kind, int& NextSection)
{
    // A library entry without its end line ends where the next section begins
    // (its entry is dropped, the next one read), not at the next entry's end.
    NextSection = -1;
    const std::string endKeyword = ".END_" + IdfKeyword(Kind);
    return IsLibraryKind(Kind) ? LibraryEntryEnd(Lines, KeywordLine, endKeyword, NextSection)
                               : Lines.FindAfter(endKeyword, KeywordLine);
}

bool TIDFfile::BeginsSection(std::string_view HeldLine)
{
    const TIdfFields fields(HeldLine);
    const TSectionType kind = KeywordKind(fields.empty() ? std::string_view() : fields[0]);
    return kind >= 0 && kind != stNONE;
}

void TIDFfile::ReadSectionHead(TSearchStringList& DataStrings, TSectionHead& Section, TSectionRunning& Running)
{
    const int r = Section.Line;
    const TSectionType kind = Section.Kind;
    Section.Keyword = IdfKeyword(kind);
    if (!IsLibraryKind(kind)) StatusLog.Add(Section.Keyword + ">Line:" + sys::IntToStr(r + 1));
    if (r + 1 >= DataStrings.Count()) throw sys::Exception("Head line missing");
    Section.Head = TIdfFields(DataStrings.View(r + 1));
    const TIdfFields& head = Section.Head;
    Section.EndLine = SectionEndLine(DataStrings, r, kind, Section.NextSection);
    if (Section.EndLine < 0) throw sys::Exception("Section end not found!");

    const bool v3 = BrdFileVersion > 2;
    TOwnerType& owner = Section.Owner;
    TLayerType& layer = Section.Layer;
    std::string_view& name = Running.Name;
    std::string_view& thickness = Running.Thickness;
    auto ownerFromKeywordLine = [&] { owner = IdfEnumValue<TOwnerType>(Field(Section.KeyFields, 2)); };
    auto layerFromHeadLine = [&] { layer = IdfEnumValue<TLayerType>(Field(head, 1)); };
    if (kind != stHEADER && !IsLibraryKind(kind)) {
        thickness = {};
        Running.Units = Running.HeaderUnits;
        // A board section is named by its own head line only (OTHER_OUTLINE,
        // PLACE_REGION); the board or panel outline is the board and takes the
        // header's name; every other one has none, whatever came before it.
        name = kind == stBOARD_OUTLINE || kind == stPANEL_OUTLINE ? std::string_view(IdfBoardName) : std::string_view();
    }
    Section.FirstData = r + 2;
    switch (kind) {
    case stBOARD_OUTLINE:
    case stPANEL_OUTLINE:
        thickness = Field(head, 1);
        if (v3) ownerFromKeywordLine();
        break;
    case stOTHER_OUTLINE:
        if (head.size() == 1) {
            name = "UnKnown";
            thickness = head[0];
        } else {
            name = IdfStrUtils::NameField(Field(head, 1));
            thickness = Field(head, 2);
        }
        if (v3) {
            ownerFromKeywordLine();
            if (head.size() >= 3)
                layer = IdfEnumValue<TLayerType>(head[2]);
            else
                ErrorLog.Add(CurrentPlace(), " Other Outline missing Layer Data - assuming Top Layer");
        }
        break;
    case stROUTE_OUTLINE:
        if (v3) {
            ownerFromKeywordLine();
            layerFromHeadLine();
        } else {
            Section.FirstData = r + 1;
        }
        break;
    case stPLACE_OUTLINE:
        if (v3) {
            ownerFromKeywordLine();
            layerFromHeadLine();
            if (head.size() == 2) {
                thickness = head[1];
            } else {
                thickness = "0";
                ErrorLog.Add(CurrentPlace(), " No Height entry");
            }
        } else {
            Section.FirstData = r + 1;
        }
        break;
    case stROUTE_KEEPOUT:
        layerFromHeadLine();
        if (v3) ownerFromKeywordLine();
        break;
    case stVIA_KEEPOUT:
        if (v3) ownerFromKeywordLine();
        Section.FirstData = r + 1;
        break;
    case stPLACE_KEEPOUT:
        layerFromHeadLine();
        if (v3) {
            ownerFromKeywordLine();
            if (head.size() >= 2) thickness = head[1];
        } else {
            thickness = Field(head, 2);
        }
        break;
    case stPLACE_REGION:
        layerFromHeadLine();
        if (head.size() >= 2)
            name = IdfStrUtils::NameField(head[1]);
        else
            name = Running.MadeName = "Place_Region_" + sys::IntToStr(++missingPlaceRegionNames_);
        if (v3) ownerFromKeywordLine();
        break;
    case stDRILLED_HOLES:
    case stNOTES: Section.FirstData = r + 1; break;
    case stPLACEMENT:
        owner = otNONE;
        layer = ltNONE;
        Section.FirstData = r + 1;
        break;
    default: break;
    }
}

// The name, part number, units and height that every library entry's head line starts with, and its status
// line; a height that is not a number or is nearly zero reads as "0".
bool TIDFfile::TakeLibraryHead(const TSectionHead& Section, TSectionRunning& Running)
{
    Running.Name = IdfStrUtils::NameField(Section.Head[0]);
    Running.PartNumber = Section.Head[1];
    Running.Units = Section.Head[2];
    Running.Thickness = Section.Head[3];
    StatusLog.Add("Library file : " + Section.Keyword + " | Package Name: ", Running.Name,
                  ">Line:" + sys::IntToStr(Section.Line + 1));
    double height = 0.0;
    if (!IdfStrUtils::TryFixedNumber(Running.Thickness, height) || std::fabs(height) < 5e-5) Running.Thickness = "0";
    if (Section.NextSection < 0) return true;
    ErrorLog.Add(CurrentPlace(), " Section end .END_" + Section.Keyword + " not found before the next section at " +
                                     "Line:" + sys::IntToStr(Section.NextSection + 1));
    return false;
}

std::shared_ptr<TSection> TIDFfile::NewLibrarySection(TSearchStringList& DataStrings, const TSectionHead& Section,
                                                      const TSectionRunning& Running)
{
    return std::make_shared<TSection>(*this, Section.Kind, otNONE, ltNONE, Running.Name, Running.PartNumber,
                                      Running.Units, Running.Thickness, DataStrings, Section.FirstData,
                                      Section.EndLine - 1);
}

void TIDFfile::LoadLibraryPart(TSearchStringList& DataStrings, const TSectionHead& Section, TSectionRunning& Running)
{
    const TIdfFields& head = Section.Head;
    if (head.size() != 4) {
        ErrorLog.Add("Library File Line: " + sys::IntToStr(Section.Line) +
                     " > Incorrect number of fields (should be 4 - there are " +
                     sys::IntToStr(static_cast<long long>(head.size())) + ")");
        ErrorLog.Add(std::string(12, ' '), head);
        return;
    }
    if (!TakeLibraryHead(Section, Running)) return;
    try {
        auto section = NewLibrarySection(DataStrings, Section, Running);
        SectionList.push_back(section);
        ++(Section.Kind == stELECTRICAL ? ElecPartCount : MechPartCount);
    } catch (const std::bad_alloc&) {
        sectionLostToMemory_ = true;
        ErrorLog.Add(CurrentPlace(), kOutOfMemory);
    } catch (const std::exception&) {
        ErrorLog.Add("Exception creating Library file entry for ", Running.Name, "");
    }
}

void TIDFfile::LoadBodyElement(TSearchStringList& DataStrings, const TSectionHead& Section, TSectionRunning& Running)
{
    const TIdfFields& head = Section.Head;
    if (head.size() < 6) return;
    if (!TakeLibraryHead(Section, Running)) return;
    const std::string_view offsetText = head[4];
    const std::string_view colourText = head[5];
    // Each body starts without shape text of its own.
    const std::string cylOrSphere = head.size() == 7 ? std::string(head[6]) : std::string();
    try {
        auto section = NewLibrarySection(DataStrings, Section, Running);
        section->Offset = sys::StrToFloat(IdfStrUtils::FixDecimalSeparator(offsetText)) * section->UnitFactor();
        if (!std::isfinite(section->Offset)) throw sys::EConvertError("the body offset is no length");
        section->BodyColour = sys::StrToInt(colourText);
        section->CylOrSphereData = cylOrSphere;
        SectionList.push_back(section);
        ++AltiumBodyCount;
    } catch (const std::bad_alloc&) {
        sectionLostToMemory_ = true;
        ErrorLog.Add(CurrentPlace(), kOutOfMemory);
    } catch (const std::exception&) {
        ErrorLog.Add("Exception creating Library file Altium Body element entry for ", Running.Name, "");
    }
}

void TIDFfile::NoteUnreadOutline(TSectionType Kind)
{
    if (IsBoardOrPanelOutline(Kind) && !ErrorLog.Empty())
        UnreadOutlines.push_back({Kind, ErrorLog[ErrorLog.Count() - 1]});
}

void TIDFfile::LoadBoardSection(TSearchStringList& DataStrings, const TSectionHead& Section, TSectionRunning& Running)
{
    try {
        auto section = std::make_shared<TSection>(*this, Section.Kind, Section.Owner, Section.Layer, Running.Name,
                                                  Running.PartNumber, Running.Units, Running.Thickness, DataStrings,
                                                  Section.FirstData, Section.EndLine - 1);
        section->KeywordLine = Section.Line + 1;
        SectionList.push_back(section);
        if (Section.Kind == stDRILLED_HOLES) {
            DrilledHolesInPCB = sys::IntToStr(section->NumDrilledHoles);
            SummaryLog.AddTabbed({"Drilled Holes: ", DrilledHolesInPCB});
        } else if (Section.Kind == stPLACEMENT) {
            PartsOnPCB = sys::IntToStr(section->NumPlacements);
            SummaryLog.AddTabbed({"Parts:         ", PartsOnPCB});
        }
    } catch (const std::bad_alloc&) {
        sectionLostToMemory_ = true;
        ErrorLog.Add(CurrentPlace(), kOutOfMemory);
        NoteUnreadOutline(Section.Kind);
    } catch (const std::exception&) {
        if (Section.Kind == stOTHER_OUTLINE)
            ErrorLog.Add(CurrentStatus() + BoardSectionFailure(Section.Kind), Running.Name, "");
        else
            ErrorLog.Add(CurrentPlace(), BoardSectionFailure(Section.Kind));
        NoteUnreadOutline(Section.Kind);
    }
}
