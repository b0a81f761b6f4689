// Writing IDF text: the board (or panel) file and the library file from the
// sections of the file object, in version 2 or 3, into the object's string
// lists, the caller's lists or a file pair the user chooses.

#include "IDFfile.h"

#include "DateTime.h"
#include "NumText.h"
#include "SysUtils.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using IdfStrUtils::ApplyQuotes;

namespace {

// A number as IDF text: "%0.*f" with "." whatever the process-wide separator.
std::string Num(double value, int precision)
{
    // The guard is held until return, so FormatFixed always writes "." however the process is set.
    const sys::TDecimalSeparatorGuard dot('.');
    return sys::FormatFixed(value, precision);
}

// A length converted between units, as IDF text.
std::string Len(double value, TUnitsType from, TUnitsType to, int precision)
{
    // Converts through the ratio of the two unit factors; when both units are the same, only
    // rounding remains, so 1.23456 at precision 3 gives "1.235".
    return Num(value * MathUtils::IdfUnitFactor(from) / MathUtils::IdfUnitFactor(to), precision);
}

// The keyword of a value; a value without keyword is written "NONE", which
// the reader takes back as the NONE value, so no field vanishes.
template <typename E>
std::string Kw(E value)
{
    const std::string k = IdfKeyword(value);
    return k.empty() ? std::string("NONE") : k;
}

// Writes an integer in decimal with no padding.
std::string Int(long long value) { return sys::IntToStr(value); }

// Relies on the order of the enum: every type declared from BOARD_OUTLINE through PLACE_REGION
// counts as an outline section.
bool IsOutlineSection(TSectionType t) { return t >= stBOARD_OUTLINE && t <= stPLACE_REGION; }

// A place region needs three records and any other outline two; WriteOutlines skips a section with
// fewer.
int MinimumRecords(TSectionType t) { return t == stPLACE_REGION ? 3 : 2; }

// The writer arguments shared by every section writer.
struct TWriteArgs {
    int Version;
    int Precision;
    TUnitsType Units;
};

// Gives "<type> <version>.0 <quoted source> <date> <release>", so version 3 is written as "3.0".
std::string HeaderFileLine(const std::string& fileType, int version, const std::string& source,
                           const std::string& release)
{
    return fileType + " " + Int(version) + ".0 " + ApplyQuotes(source) + " " + BuildDateString() + " " + release;
}

// The geometry line names the target units, the same units every Len call converts to.
void HeaderLines(TSearchStringList& out, const TSection& s, const std::string& fileType, const std::string& source,
                 const std::string& release, const TWriteArgs& a)
{
    out.Add(".HEADER");
    out.Add(HeaderFileLine(fileType, a.Version, source, release));
    out.Add(ApplyQuotes(s.GeometryName) + " " + Kw(a.Units));
    out.Add(".END_HEADER");
}

// An empty section writes nothing, not even its markers. Each record line holds the diameter
// (twice the radius), then X, Y and plating. Version 3 adds the hole type and its owner.
void HoleLines(TSearchStringList& out, const TSection& s, const TWriteArgs& a)
{
    if (s.Count() < 1) return;
    out.Add(".DRILLED_HOLES");
    for (const auto& r : s.Records()) {
        std::string line = Len(2.0 * r->Radius, s.Units, a.Units, a.Precision) + " " +
                           Len(r->X, s.Units, a.Units, a.Precision) + " " + Len(r->Y, s.Units, a.Units, a.Precision) +
                           " " + Kw(r->PlatingStyle) + " ";
        // A designator with a blank is quoted, or the line would gain a field.
        line += (r->AssocPart == apDESIGNATOR ? ApplyQuotes(r->Designator) : Kw(r->AssocPart)) + " ";
        if (a.Version > 2) {
            // The user's own type text is written only for OTHER holes that have such text; in
            // every other case the keyword is used.
            const bool userType = r->HoleType == htOTHER && !r->UserHoleType.empty();
            line += (userType ? ApplyQuotes(r->UserHoleType) : Kw(r->HoleType)) + " " + Kw(r->HoleOwner);
        }
        out.Add(line);
    }
    out.Add(".END_DRILLED_HOLES");
}

void NoteLines(TSearchStringList& out, const TSection& s, const TWriteArgs& a)
{
    // Notes exist only from version 3 on, so version 2 never writes this section.
    if (a.Version <= 2 || s.Count() < 1) return;
    out.Add(".NOTES");
    for (const auto& r : s.Records())
        out.Add(Len(r->X, s.Units, a.Units, a.Precision) + " " + Len(r->Y, s.Units, a.Units, a.Precision) + " " +
                Len(r->TextHeight, s.Units, a.Units, a.Precision) + " " +
                Len(r->TextLength, s.Units, a.Units, a.Precision) + " " + ApplyQuotes(r->Designator));
    out.Add(".END_NOTES");
}

// Side and status without a usable keyword are completed as the NONE values are.
void CompletePlacement(TDataRec& r)
{
    // This changes the record itself, so writing a placement also fixes up the section it came
    // from.
    if (r.Side == ltNONE || IdfKeyword(r.Side).empty()) r.Side = ltTOP;
    if (r.Status == otNONE || IdfKeyword(r.Status).empty()) r.Status = otPLACED;
    if (r.PartNo.empty()) r.PartNo = "Unknown";
}

// Each record gives two lines: the names line, then the position line. exchange puts the part
// number before the package. Version 3 adds the offset, and inlineForm adds one more blank before
// the rotation. The rotation is written unconverted, at the given precision.
void PlacementLines(TSearchStringList& out, TSection& s, const TWriteArgs& a, bool exchange, bool inlineForm)
{
    if (s.Count() < 1) return;
    out.Add(".PLACEMENT");
    for (const auto& rp : s.Records()) {
        TDataRec& r = *rp;
        CompletePlacement(r);
        const std::string package = ApplyQuotes(r.PackageName);
        const std::string part = ApplyQuotes(r.PartNo);
        out.Add((exchange ? part + " " + package : package + " " + part) + " " + ApplyQuotes(r.Designator));
        std::string line =
            Len(r.X, s.Units, a.Units, a.Precision) + " " + Len(r.Y, s.Units, a.Units, a.Precision) + " ";
        if (a.Version > 2) line += Len(r.Offset, s.Units, a.Units, a.Precision) + " ";
        if (inlineForm) line += " ";
        line += Num(r.Rotation, a.Precision) + " " + Kw(r.Side) + " " + Kw(r.Status);
        out.Add(line);
    }
    out.Add(".END_PLACEMENT");
}

}  // namespace

// Gives "YYYY/MM/DD.hh:mm:ss" from sys::Now, with each field after the year padded to two digits;
// milliseconds are dropped.
std::string BuildDateString()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    sys::DecodeDateTime(sys::Now(), y, mo, d, h, mi, sec, ms);
    auto two = [](int v) { return (v < 10 ? "0" : "") + sys::IntToStr(v); };
    return sys::IntToStr(y) + "/" + two(mo) + "/" + two(d) + "." + two(h) + ":" + two(mi) + ":" + two(sec);
}

// Keeps only the leading digits of the stored version: "12abc" gives "12", and text that does not
// begin with a digit gives "1".
std::string TIDFfile::FileVersionField() const
{
    std::size_t n = 0;
    while (n < fileVersion_.size() && fileVersion_[n] >= '0' && fileVersion_[n] <= '9') ++n;
    return n == 0 ? std::string("1") : fileVersion_.substr(0, n);
}

// ---------------------------------------------------------------- record lines

void TIDFfile::AddSectionData(const TSection& ThisSection, TSearchStringList& TargetStrings, int FloatPrecision,
                              TUnitsType SourceUnits, TUnitsType SaveUnits) const
{
    const TDataRec* previous = nullptr;
    for (const auto& rp : ThisSection.Records()) {
        const TDataRec& r = *rp;
        double angle = 0.0;
        bool written = true;
        switch (r.RecType) {
        case rtLINE: break;
        case rtARC:
            // The start point is the previous record; an arc that opens its
            // section has none and is written as a line record.
            if (previous)
                angle = MathUtils::ArcAngle({previous->X, previous->Y}, {r.Xorig, r.Yorig}, {r.X, r.Y},
                                            r.Direction < 0 ? -1 : 1);
            break;
        case rtCIRCLE: angle = 360.0; break;
        default: written = false; break;  // no outline record: the reader would refuse the line
        }
        if (written)
            TargetStrings.Add(Int(r.Loop) + " " + Len(r.X, SourceUnits, SaveUnits, FloatPrecision) + " " +
                              Len(r.Y, SourceUnits, SaveUnits, FloatPrecision) + " " + Num(angle, FloatPrecision));
        // This also advances past records that were not written, so an arc that follows one takes
        // that record as its start point.
        previous = &r;
    }
}

// ---------------------------------------------------------------- board sections

void TIDFfile::WriteBoardHeader(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    // A panel file is labelled PANEL_FILE here. LibStrings is then replaced with a copy of
    // BoardStrings as they stand.
    HeaderLines(BoardStrings, Section, IsPanelFile ? "PANEL_FILE" : "BOARD_FILE", Source, FileVersionField(),
                {IDFVersion, FloatPrecision, SaveUnits});
    LibStrings.Assign(BoardStrings);
}

void TIDFfile::WriteOutlines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    const TSectionType t = Section.SectType;
    // A non-outline section, or one with too few records, writes nothing. Otherwise the order is:
    // head line, one optional parameters line by type, the records, then the end marker.
    if (!IsOutlineSection(t) || Section.Count() < MinimumRecords(t)) return;
    const bool v3 = IDFVersion > 2;
    auto len = [&](double v) { return Len(v, Section.Units, SaveUnits, FloatPrecision); };
    const std::string layer = Kw(Section.LayerType);
    std::string head = "." + IdfKeyword(t);
    // Version 2 has no owner on any section line.
    if (v3) head += " " + Kw(Section.OwnerType);
    BoardStrings.Add(head);
    switch (t) {
    case stBOARD_OUTLINE:
    // The board or panel outline gives only its thickness.
    case stPANEL_OUTLINE: BoardStrings.Add(len(Section.Thickness)); break;
    case stOTHER_OUTLINE:
        // An other outline gives its quoted name and thickness, plus its layer from version 3 on.
        BoardStrings.Add(ApplyQuotes(Section.GeometryName) + " " + len(Section.Thickness) + (v3 ? " " + layer : ""));
        break;
    case stROUTE_OUTLINE:
        // A route outline has a layer line only in version 3; a route keepout always has one, and
        // a via keepout has none.
        if (v3) BoardStrings.Add(layer);
        break;
    case stROUTE_KEEPOUT: BoardStrings.Add(layer); break;
    case stVIA_KEEPOUT: break;
    case stPLACE_OUTLINE:
        // A place outline has its layer and height line only in version 3.
        if (v3) BoardStrings.Add(layer + " " + len(Section.Thickness));
        break;
    case stPLACE_KEEPOUT:
        // Version 2 adds the minimum height, 0.
        BoardStrings.Add(layer + " " + len(Section.Thickness) + (v3 ? "" : " " + Num(0.0, FloatPrecision)));
        break;
    case stPLACE_REGION: BoardStrings.Add(layer + " " + ApplyQuotes(Section.GeometryName)); break;
    default: break;
    }
    AddSectionData(Section, BoardStrings, FloatPrecision, Section.Units, SaveUnits);
    BoardStrings.Add(".END_" + IdfKeyword(t));
}

void TIDFfile::WriteDrilledHoles(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    HoleLines(BoardStrings, Section, {IDFVersion, FloatPrecision, SaveUnits});
}

void TIDFfile::WritePlacement(TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    PlacementLines(BoardStrings, Section, {IDFVersion, FloatPrecision, SaveUnits}, ExchangePackageNameAndPartType,
                   false);
}

void TIDFfile::WriteNotes(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    NoteLines(BoardStrings, Section, {IDFVersion, FloatPrecision, SaveUnits});
}

// ---------------------------------------------------------------- whole board file

void TIDFfile::WriteBoardFileData(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    // Writes sections in list order. The header is always BOARD_FILE here, even for a panel file.
    // LibStrings is left untouched, and placements are written in the inline form.
    BoardStrings.Clear();
    const TWriteArgs a{IDFVersion, FloatPrecision, SaveUnits};
    for (const auto& s : SectionList) {
        if (!s) continue;
        switch (s->SectType) {
        case stHEADER: HeaderLines(BoardStrings, *s, "BOARD_FILE", Source, FileVersionField(), a); break;
        case stDRILLED_HOLES: HoleLines(BoardStrings, *s, a); break;
        case stNOTES: NoteLines(BoardStrings, *s, a); break;
        case stPLACEMENT: PlacementLines(BoardStrings, *s, a, false, true); break;
        default:
            if (IsOutlineSection(s->SectType)) WriteOutlines(*s, IDFVersion, FloatPrecision, SaveUnits);
            break;
        }
    }
}

void TIDFfile::WriteBoardFileDataExt(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    // Writes in a fixed order: the header, the first board or panel outline, and the first holes
    // section; then every other outline and every notes section in list order; then the first
    // placement.
    BoardStrings.Clear();
    // The first section of a kind; a first one with too few records still ends the search.
    auto first = [&](auto test) -> std::shared_ptr<TSection> {
        for (const auto& s : SectionList)
            if (s && test(s->SectType)) return s;
        return nullptr;
    };
    if (auto h = first([](TSectionType t) { return t == stHEADER; }))
        WriteBoardHeader(*h, IDFVersion, FloatPrecision, SaveUnits);
    if (auto o = first([](TSectionType t) { return t == stBOARD_OUTLINE || t == stPANEL_OUTLINE; }))
        WriteOutlines(*o, IDFVersion, FloatPrecision, SaveUnits);
    if (auto d = first([](TSectionType t) { return t == stDRILLED_HOLES; }))
        WriteDrilledHoles(*d, IDFVersion, FloatPrecision, SaveUnits);
    for (const auto& s : SectionList) {
        if (!s) continue;
        if (s->SectType >= stOTHER_OUTLINE && s->SectType <= stPLACE_REGION)
            WriteOutlines(*s, IDFVersion, FloatPrecision, SaveUnits);
        else if (s->SectType == stNOTES)
            WriteNotes(*s, IDFVersion, FloatPrecision, SaveUnits);
    }
    if (auto p = first([](TSectionType t) { return t == stPLACEMENT; }))
        WritePlacement(*p, IDFVersion, FloatPrecision, SaveUnits);
}

// ---------------------------------------------------------------- library file

void TIDFfile::WriteLibraryHeader(const TSection&, int IDFVersion, int, TUnitsType)
{
    LibStrings.Add(".HEADER");
    LibStrings.Add(HeaderFileLine("LIBRARY_FILE", IDFVersion, Source, FileVersionField()));
    LibStrings.Add(".END_HEADER");
}

void TIDFfile::WriteLibElecOrMechSection(const TSection& Section, int, int FloatPrecision, TUnitsType SaveUnits)
{
    // A section with fewer than two records writes nothing. The first line holds the quoted name,
    // the part number, the target units keyword and the thickness.
    if (Section.Count() < 2) return;
    const std::string keyword = IdfKeyword(Section.SectType);
    LibStrings.Add("." + keyword);
    std::string first = ApplyQuotes(Section.GeometryName) + " " + ApplyQuotes(Section.PartNumber) + " " +
                        Kw(SaveUnits) + " " + Len(Section.Thickness, Section.Units, SaveUnits, FloatPrecision);
    // A body element adds its offset and colour, then the cylinder or sphere text exactly as
    // stored, when there is any.
    if (Section.SectType == stALTIUMBODYELEMENT) {
        first += " " + Len(Section.Offset, Section.Units, SaveUnits, FloatPrecision) + " " + Int(Section.BodyColour);
        if (!Section.CylOrSphereData.empty()) first += " " + Section.CylOrSphereData;
    }
    LibStrings.Add(first);
    AddSectionData(Section, LibStrings, FloatPrecision, Section.Units, SaveUnits);
    LibStrings.Add(".END_" + keyword);
}

void TIDFfile::WriteAltiumBodiesSection(const TSection& Section, int IDFVersion, int FloatPrecision,
                                        TUnitsType SaveUnits)
{
    WriteLibElecOrMechSection(Section, IDFVersion, FloatPrecision, SaveUnits);
}

void TIDFfile::WriteLibraryFileData(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    LibStrings.Clear();
    for (const auto& s : SectionList) {
        if (!s) continue;
        switch (s->SectType) {
        case stHEADER: WriteLibraryHeader(*s, IDFVersion, FloatPrecision, SaveUnits); break;
        case stELECTRICAL:
        case stMECHANICAL:
        case stALTIUMBODYELEMENT: WriteLibElecOrMechSection(*s, IDFVersion, FloatPrecision, SaveUnits); break;
        default: break;
        }
    }
}

// Gives the same lines as WriteLibraryFileData, because WriteAltiumBodiesSection only forwards to
// WriteLibElecOrMechSection.
void TIDFfile::WriteLibraryFileDataExt(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    LibStrings.Clear();
    for (const auto& s : SectionList) {
        if (!s) continue;
        if (s->SectType == stHEADER)
            WriteLibraryHeader(*s, IDFVersion, FloatPrecision, SaveUnits);
        else if (s->SectType == stELECTRICAL || s->SectType == stMECHANICAL)
            WriteLibElecOrMechSection(*s, IDFVersion, FloatPrecision, SaveUnits);
        else if (s->SectType == stALTIUMBODYELEMENT)
            WriteAltiumBodiesSection(*s, IDFVersion, FloatPrecision, SaveUnits);
    }
}

// ---------------------------------------------------------------- to lists and files

void TIDFfile::SaveIDFToLists(int IDFVersion, TUnitsType SaveUnits, int FloatPrecision, sys::TStringList& BrdList,
                              sys::TStringList& LibList)
{
    // The board file is written by the Ext form and the library file by the plain form. Both are
    // appended to the caller's lists, which are not cleared first.
    BoardStrings.Clear();
    WriteBoardFileDataExt(IDFVersion, FloatPrecision, SaveUnits);
    BrdList.AddStrings(BoardStrings);
    WriteLibraryFileData(IDFVersion, FloatPrecision, SaveUnits);
    LibList.AddStrings(LibStrings);
}

bool TIDFfile::SaveIDFfiles(int IDFVersion, TUnitsType SaveUnits, int FloatPrecision, std::string& DefaultPath,
                            const std::string& BrdExt, const std::string& LibExt, bool PromptOnOverwrite)
{
    // Files the reader could not take back are refused before anything is asked.
    if (IDFVersion != 2 && IDFVersion != 3)
        throw sys::Exception("IDF files can be written in version 2 or 3 only (" + Int(IDFVersion) + ")");
    if (SaveUnits != utMM && SaveUnits != utTHOU)
        throw sys::Exception("IDF files can be written in MM or THOU only (" + Kw(SaveUnits) + ")");
    // An empty board extension, or two extensions that are equal ignoring case, would make both
    // files land on one path.
    if (BrdExt.empty() || sys::SameText(BrdExt, LibExt))
        throw sys::Exception("The board and library files need different extensions (" + BrdExt + ", " + LibExt + ")");

    std::error_code ec;
    const TFilePath def = MakeFilePath(DefaultPath);
    std::string folder = def.Directory;
    const std::string name = def.FileName + def.Extension;
    // The dialog is needed when the default path has no folder or no name. A missing folder is
    // created; if that fails, the dialog opens with no initial folder.
    bool needDialog = folder.empty() || name.empty();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directory(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            needDialog = true;
            folder.clear();
        }
    }
    // With prompting on, an existing default file sends the choice to the dialog.
    if (PromptOnOverwrite && fs::exists(DefaultPath, ec)) needDialog = true;

    SaveDialog.InitialDir = folder;
    SaveDialog.FileName = name;
    SaveDialog.Filter = "IDF Board files (*" + sys::AsciiLowerCase(BrdExt) + ")|*" + sys::AsciiUpperCase(BrdExt);
    SaveDialog.Title = "Save IDF files [*" + sys::AsciiUpperCase(BrdExt) + "]";
    if (PromptOnOverwrite)
        SaveDialog.Options |= sys::ofOverwritePrompt;
    else
        SaveDialog.Options &= ~sys::ofOverwritePrompt;
    // Cancelling the dialog returns false before any file is written.
    if (needDialog && !SaveDialog.Execute()) return false;

    // Both paths share one base and differ only in their extension.
    const std::string base = IdfStrUtils::RemoveTrailingExtension(needDialog ? SaveDialog.FileName : DefaultPath);
    const std::string boardPath = base + BrdExt;
    const std::string libPath = base + LibExt;
    if (PromptOnOverwrite) {
        // The dialog confirms only the file it was shown for; every other
        // existing target is confirmed here.
        for (const std::string& target : {boardPath, libPath}) {
            // Only the path the user picked in the dialog counts as confirmed already.
            const bool confirmed = needDialog && target == SaveDialog.FileName;
            if (confirmed || !fs::exists(target, ec)) continue;
            // Answering anything but Yes returns false, and no file is written.
            if (sys::MessageDlg(target + " already exists." + "\n" + "Do you want to replace it?",
                                sys::TMsgDlgType::mtConfirmation, sys::TMsgDlgButtons::YesNo) != sys::mrYes)
                return false;
        }
    }
    // DefaultPath is changed only after every check has passed, so the caller's next save starts
    // from the board file.
    DefaultPath = boardPath;
    sys::TStringList brd, lib;
    SaveIDFToLists(IDFVersion, SaveUnits, FloatPrecision, brd, lib);
    brd.SaveToFile(boardPath);
    lib.SaveToFile(libPath);
    return true;
}
