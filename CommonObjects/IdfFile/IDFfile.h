#pragma once
// The IDF file object: one board (or panel) file with its library file, read
// and checked into typed sections of records, with the reader's logs.
//
// Themes and the files that hold them:
//   construction, file pairing, dialogs, logs, time stamps           IDFfile.cpp
//   the reader's status trail                                        IDFfileStatusTrail.cpp
//   the logs (summary, verify, error, warning, a section's log)       IDFfileLog.h, IDFfileLog.cpp
//   one section: data lines read into records, the section's log     IDFfileSection.cpp
//   reading a file pair: pre-check, section walk, summary            IDFfileLoad.cpp
//   writing IDF text in version 2 or 3                               IDFfileWrite.cpp
//   maintenance, the summary, the read-back check, the sample pair   IDFfileMaintenance.cpp
//   queries and extraction (placed components, outlines, holes)      IDFfileQueries.cpp
//   element lists, components and headers to sections                IDFfileBuild.cpp
//   naming tables: section, layer, feature and hole names            IDFfileNames.cpp
//   declarations: the enumerations and records                       IDFfileRecords.h
//                 one section                                        IDFfileSection.h
//                 the logs and the status trail                      IDFfileLog.h

#include "DateTime.h"
#include "IDFfileLog.h"
#include "IDFfileRecords.h"
#include "IDFfileSection.h"
#include "IdfStrUtils.h"
#include "MathUtils.h"
#include "PcbObjectList.h"
#include "Services.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class TBoardOutlineObjectList;
class TIdfPartPlacementObject;
class TIdfPartPlacementObjectList;

// One file: full path, folder with its trailing "/", name without extension,
// and the extension with its leading ".".
struct TFilePath {
    std::string Path;
    std::string Directory;
    std::string FileName;
    std::string Extension;
};

// The local date and time as IDF headers carry it: yyyy/mm/dd.hh:nn:ss.
std::string BuildDateString();
// A name or text as every IDF writer writes it, so that the reader takes it
// back as written: its line breaks left out (a line break would end its
// line), a tab a blank (the reader cuts a field at a tab); the control
// characters are kept, as the reader keeps them: leaving them out could make
// of the text another one, even a section's end. Where a field stands on its
// line decides what else its text needs (the writers quote a field whose
// control characters the reader's trim of the line would take).
std::string WrittenText(std::string_view Text);
// The name line of a board header, the one rule of every writer of a header:
// the name as one field that the reader takes back (its double quotes and
// line breaks left out, quoted where it must be, a leading "#" or control
// character kept from making the line a comment or from the line's trim),
// the separator and the units.
std::string HeaderNameLine(std::string_view BoardName, std::string_view Units, char Separator);

// ---------------------------------------------------------------- the file object

class TIDFfile {
public:
    TIDFfile();
    virtual ~TIDFfile();
    TIDFfile(const TIDFfile&) = delete;
    TIDFfile& operator=(const TIDFfile&) = delete;

    // A board or library file larger than this is refused unread.
    static constexpr std::size_t LargestFileBytes = std::size_t{1} << 30;

    int BrdFileVersion = 3;
    int LibFileVersion = 3;
    std::string Source = "Brennic IDF";
    std::string FileCreated;
    std::string BrdCreated;
    std::string LibCreated;
    std::string BrdRelease;
    std::string LibRelease;
    sys::TSaveDialog SaveDialog;
    std::string IdfBoardName;
    std::string IDFBoardUnits;
    std::string IDFLibraryName;
    TFilePath BoardFile;
    TFilePath LibFile;
    TSearchStringList BoardStrings;
    TSearchStringList LibStrings;
    TIdfLog SummaryLog;
    TIdfLog VerifyLog;
    TIdfLog ErrorLog;
    TIdfLog WarningLog;
    TStatusTrail StatusLog;
    // The parsed sections of both files in reading order (board file first).
    std::vector<std::shared_ptr<TSection>> SectionList;
    TUnitsType OutputUnits = utMETRE;
    int ElecPartCount = 0;
    int MechPartCount = 0;
    int AltiumBodyCount = 0;
    double BoardThickness = 0.0;
    bool IgnoreRegionalDecPoint = false;
    sys::TStringList PackageNameVDesList;
    bool IsPanelFile = false;
    // The last load refused a file larger than LargestFileBytes unread: nothing
    // of the pair was read, and its ErrorLog line says so and nothing else.
    bool FileTooLarge = false;
    // The BOARD_OUTLINE and PANEL_OUTLINE sections that could not be read, in
    // reading order: each was dropped with this error line.
    struct TUnreadOutline {
        TSectionType Kind = stNONE;
        std::string ErrorLine;
    };
    std::vector<TUnreadOutline> UnreadOutlines;
    std::string PartsOnPCB;
    std::string DrilledHolesInPCB;
    std::string IdfSeparator = " ";
    sys::TStringList DebugLog;
    bool DebugOn = false;
    sys::TOpenDialog OpenDialog;
    bool ExchangePackageNameAndPartType = false;
    // Element lists of the writer-side operations; the reader leaves them unset.
    std::shared_ptr<TBoardOutlineObjectList> TopAssemblyElements;
    std::shared_ptr<TBoardOutlineObjectList> BottomAssemblyElements;

    const std::string& DecimalSepStr() const { return decimalSepStr_; }
    std::string ElapsedTime() const { return GetElapsedTime(); }
    std::string ProgressElapsedTime() const { return GetProgressTime(); }
    // The board-to-library extension pairs ("brd=lib", ...).
    const TSearchStringList& ExtensionMap() const { return extensionMap_; }

    // Asks for the board file, pairs (and if need be asks for) the library file, then loads.
    bool OpenIDFfiles(const std::string& DefaultPath);
    // The same from a given board file; asks for the library only when the derived one is missing.
    bool OpenIDFfilesNoDialogue(const std::string& IdfBrdFile);
    // Reads BoardFile.Path (and LibFile.Path when set) into tokenised lines,
    // checks and parses them.
    // Never raises: every failure is an ErrorLog line and False.
    bool LoadFiles();
    // The same from lines already in memory (the paths are used only in log lines).
    bool LoadFiles(const sys::TStringList& BoardLines, const sys::TStringList& LibLines);
    // Whether the board file at Path passes LoadFiles's check of its header
    // line (a board or panel file), read from the file's start only as far as
    // that line. True also for what cannot be read here: its load says why.
    static bool HeaderNamesBoardOrPanel(const std::string& Path);
    // The check of both tokenised files (the header line's file type).
    bool PreFormatIdfData();
    bool LoadIdfData();
    void LoadSections(TSearchStringList& DataStrings);
    // The walk's rules, on lines as the reader holds them (tokenised): the
    // line that ends the section of the kind whose keyword line is
    // KeywordLine, -1 when there is none, with NextSection the line of a
    // section that begins inside a library entry before its end (else -1);
    // and whether the walk begins a section at a line. The writers ask the
    // same rules of what they write.
    static int SectionEndLine(TSearchStringList& Lines, int KeywordLine, TSectionType Kind, int& NextSection);
    static bool BeginsSection(std::string_view HeldLine);
    int AddSection(std::shared_ptr<TSection>& Section, TSectionType SectionType, const std::string& GeometryName,
                   TUnitsType Units);
    std::shared_ptr<TSection> FindFirstSection(TSectionType SectionType);
    std::shared_ptr<TSection> FindNextSection();
    // The first section of a kind in list order, or null, and all of them; the
    // section list is walked directly, so neither moves the find cursor.
    std::shared_ptr<TSection> FirstSection(TSectionType SectionType) const;
    std::vector<std::shared_ptr<TSection>> SectionsOfType(TSectionType SectionType) const;
    std::string SetBoardFileBrowseExt() const;
    std::string SetLibFileBrowseExt() const;
    void ReportErrors(const std::string& aErrorDetail);
    void ReportException(const std::string& aComment, const std::string& aErrorDetail);
    void SetTime(bool Start);
    void SetProgressTime(bool Start);
    std::string GetElapsedTime() const;
    std::string GetProgressTime() const;
    void SetDecimalSep();
    std::string GetNameValueData(const std::string& NameValueStr, const std::string& Delim, bool Name) const;
    void UpdateBoardThickness();

    // ------------------------------------------------ writing IDF text
    // Every length is converted from its section's unit into SaveUnits and
    // written "%0.*f" at FloatPrecision with "." as decimal separator, whatever
    // the process-wide separator; a value without keyword is written "NONE".
    // The loops of a section are labelled 0, 1, 2 ... in the order written (a
    // library entry whose first loop runs clockwise from 1). A section that
    // the reader could not take back as written (a number that is not finite,
    // a text that would end its section or holds a NUL, a name first on its
    // line that begins with "#") raises sys::Exception naming the section.

    // Asks for the file pair when needed and writes both files. Raises
    // sys::Exception, before any dialog, for units other than MM and THOU,
    // versions other than 2 and 3 and equal extensions. False when the user
    // cancels the dialog or refuses to replace a file (nothing is written then).
    bool SaveIDFfiles(int IDFVersion, TUnitsType SaveUnits, int FloatPrecision, std::string& DefaultPath,
                      const std::string& BrdExt, const std::string& LibExt, bool PromptOnOverwrite);
    // Appends the board text to BrdList and the library text to LibList; when
    // a section cannot be written, neither list is changed.
    void SaveIDFToLists(int IDFVersion, TUnitsType SaveUnits, int FloatPrecision, sys::TStringList& BrdList,
                        sys::TStringList& LibList);
    // BoardStrings := the board text, sections in list order.
    void WriteBoardFileData(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // BoardStrings := the board text: header, outline, holes, the other outlines
    // and notes in list order, placement.
    void WriteBoardFileDataExt(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // Appends the header section; LibStrings then becomes a copy of BoardStrings.
    void WriteBoardHeader(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // Appends an outline or keepout section (BOARD_OUTLINE to PLACE_REGION) that
    // holds enough records; anything else writes nothing.
    void WriteOutlines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    void WriteDrilledHoles(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // Completes empty side, status and part number of the records in place.
    void WritePlacement(TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // Version 3 only.
    void WriteNotes(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // One line per line, arc and circle record of an outline section.
    void AddSectionData(const TSection& ThisSection, TSearchStringList& TargetStrings, int FloatPrecision,
                        TUnitsType SourceUnits, TUnitsType SaveUnits) const;
    // LibStrings := the library text, sections in list order.
    void WriteLibraryFileData(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // The same text through the section writers below.
    void WriteLibraryFileDataExt(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    void WriteLibraryHeader(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    void WriteLibElecOrMechSection(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    void WriteAltiumBodiesSection(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);

    // ------------------------------------------------ maintenance and the sample pair

    // Empties the section list (a section is freed when no other holder shares it).
    void ClearAllSections();
    // Removes every section of the type; the others keep their order.
    void DeleteSectionByType(TSectionType aSectionType);
    // Empties SummaryLog, VerifyLog, ErrorLog, WarningLog and StatusLog.
    void ClearAllLogs();
    // Sets the non-empty arguments in BoardFile (LibFile).
    void SetBoardFileFields(const std::string& Path, const std::string& Dir, const std::string& Name,
                            const std::string& ext);
    void SetLibraryFileFields(const std::string& Path, const std::string& Dir, const std::string& Name,
                              const std::string& ext);
    // Rebuilds SummaryLog from the object's file data.
    void CreateIdfSummary();
    // Write the text (version 3, precision 3, thou) and show it with the copy question.
    void ShowBoardFile();
    void ShowLibraryFile();
    // Designator | package | part number of each record of the first PLACEMENT section.
    void ShowPlacementSection();
    // BoardStrings and LibStrings := the written text (version 3, precision 3, Units).
    void LoadLists(TUnitsType Units);
    // True when the text written with these arguments reads back without errors
    // or warnings; else the read-back's error and warning lines (or the reason the text
    // cannot be written) join this object's logs.
    bool ValidateIdfData(int aIDFVersion, int aFloatPrecision, TUnitsType aSaveUnits);

    // Appends a sample IDF 3.0 pair in millimetres for a new board to brd and lib.
    static void CreateIDFDataForNewECAD(sys::TStringList& brd, sys::TStringList& lib, const std::string& BoardName);

    // ------------------------------------------------ queries and extraction
    // None of these moves the find cursor of FindFirstSection/FindNextSection.
    // Lengths handed out stay in OutputUnits; missing sections give empty
    // results or False and write no log.

    // An ELECTRICAL or MECHANICAL section of that name (case folded) exists.
    bool LibrarySectionExists(const std::string& PackageName) const;
    // Sets the update action of record MCadPlaceSectionIndex of MCadPlaceSection
    // from the IDF placement: upDELETE when its designator is missing, upNONE
    // when the IDF record agrees, else upMOVE with the IDF record's place,
    // offset, rotation, side and package taken over; a matched IDF record is
    // tagged. An empty IdfPlaceSection sets nothing.
    void FindPartFromIDFPlacement(TSection& IdfPlaceSection, TSection& MCadPlaceSection, int MCadPlaceSectionIndex);
    // Appends "package=designator" for each package of the first PLACEMENT
    // section that List does not name yet (the designator of its first record).
    void GetDesVsPackageName(sys::TStringList& List) const;
    void GetDesVsPackageNameExt();
    // Appends one component per record of every PLACEMENT section; a bottom
    // component holds 360 minus the file's rotation.
    void LoadPlacementList(TIdfPartPlacementObjectList& PlaceList) const;
    // Gives the first component of each package with a library section (ELECTRICAL
    // first, then MECHANICAL) that section's height and outline. Components are
    // told apart by PartName, or by package name where PartName is empty.
    void AddOutlinesToPlacementList(TIdfPartPlacementObjectList& PlaceList) const;
    // Whether a board part can be built from the pair: empty when the first
    // loop of the first BOARD_OUTLINE and of the first PANEL_OUTLINE section,
    // each that the file has, closes and encloses an area as the host builds
    // it (IdfImportFunctions::OutlineLoops), and when the file has neither (a
    // file of components only: the board part without a body). Otherwise the
    // line that made the outline unusable (board outline first): the error
    // line that dropped a section of that kind, or "BOARD_OUTLINE>Line:N
    // Board Outline loop 0 does not close: its ends lie 7.1 mm apart" or
    // "... loop 0 encloses no area" (N the line of the loop's first point, in
    // the file's own units; "PANEL_OUTLINE>" and "Panel Outline" for a panel
    // outline).
    std::string UnusableOutlineLine() const;
    // One line for each further loop of the first BOARD_OUTLINE that gives the
    // board part no cut-out: it does not close, encloses no area or lies
    // outside the first loop; in the form of UnusableOutlineLine, ending in
    // ": no cut-out is made of it".
    std::vector<std::string> LostCutOutLines() const;
    // Appends the elements of the first PANEL_OUTLINE (aIsPanelFile) or
    // BOARD_OUTLINE section; False when there is none.
    bool IdfBoardOutlineToList(TBoardOutlineObjectList& aList, bool aIsPanelFile) const;
    // The same, chosen by IsPanelFile.
    void GetBoardOutlineOrPanelToList(TBoardOutlineObjectList& aList) const;
    // Appends the closed shapes of the board (panel) outline: the outline itself
    // first, named "BoardOutline" ("Panel"), with the outline's thickness and
    // loop labels 0, then one shape per cut-out. False when no outline could be
    // shaped (also when one of its loops does not close).
    bool GetBoardOutlineorPanelData(TOutlineListList& aList) const;
    // Appends copies of the elements of the outer shape.
    bool BoardOutlineOrPanelToList(TBoardOutlineObjectList& aList) const;
    // Appends one list per cut-out of the outline ("tmpCutOut_" + its index in
    // aLists), logging each in VerifyLog.
    void CutOutsToList(TOutlineListList& aLists);
    void OutlineListToVerifyLog(const TBoardOutlineObjectList& aList);
    // Names List after the hole class and appends a hole for each shape after the
    // first whose first element is a circle.
    static void AddDrilledHoleCirclesToList(const TOutlineListList& aShapes, TIdfHoleType aHoleType,
                                            TPlatingStyle aPlatingStyle, TBoardOutlineObjectList& List);
    int SectionCount(TSectionType SectionType) const;

    // ------------------------------------------------ element lists to sections
    // Sections built here are owned by ECAD and added at the end of SectionList.

    // Appends the records of every loop of OutlineList (loop n labelled n).
    void OutlineObjectListToSection(TSection& Section, TBoardOutlineObjectList& OutlineList);
    // One note per element when Section is a NOTES section.
    void AddTextToNotesSectionFromList(TSection& Section, const TBoardOutlineObjectList& List);
    int CreateSectionFromOutlineList(TSectionType SectionType, const std::string& GeometryName, TUnitsType Units,
                                     TBoardOutlineObjectList& Outline, double Thickness, TLayerType Layer,
                                     const std::string& Comment);
    // Scales Outline (the caller's list) from Units into OutputUnits; the
    // section records OutputUnits.
    int AddGeometrySection(std::shared_ptr<TSection>& Section, TSectionType SectionType,
                           const std::string& GeometryName, TUnitsType Units, TBoardOutlineObjectList& Outline,
                           double Thickness, TLayerType Layer, const std::string& Comment);
    // One section for the whole list; -1 when none was added.
    int AddOutlineSectionFromOutlineObjectList(const std::string& SectionName, TSectionType SectionType,
                                               TLayerType LayerType, TBoardOutlineObjectList& List, double Thickness,
                                               TUnitsType Units);
    // One section per loop; the index of the last, -1 when none was added.
    int AddMultipleOutlineSectionsFromOutlineObjectList(const std::string& SectionName, TSectionType SectionType,
                                                        TLayerType LayerType, TBoardOutlineObjectList& List,
                                                        double Thickness, TUnitsType Units);
    int AddHeader(const std::string& aGeometryName, TUnitsType aUnits);
    void CreateHeader(const std::string& IdfBoardName, TUnitsType Units);
    void CreatePlacementSectionFromPartPlacementList(const TIdfPartPlacementObjectList& PlaceList, TUnitsType Units);
    // One library section (or body sections) per package, from its first component.
    void CreateLibraryFileDataFromPartPlacementList(const TIdfPartPlacementObjectList& aPlaceList, TUnitsType aUnits);
    void CreateLibEntryFromCompOutline(TIdfPartPlacementObject& aObj, TUnitsType aUnits);
    void CreateLibEntriesForBodies(TIdfPartPlacementObject& aObj, TUnitsType aUnits);
    // Turns a cylinder or sphere first element of the body list into a circle.
    int BodyOutlineListToIdf(TIdfPartPlacementObject& aObj, TUnitsType aUnits, int aIndex);
    // Shares the other object's sections (appended) and copies its board path.
    void AssignFromIdfFile(const TIDFfile& IDFfile);
    static TPlatingStyle PlatingStyleFromBoolean(bool aPlated);
    static TLayerType TopOrBottomLayerFromBoolean(bool aTop);

    // ------------------------------------------------ naming tables
    // Names are compared without regard to the case of a to z unless stated.

    static std::string SectionNameFromSectionType(TSectionType aSectionType);
    static std::string SectionNameFromType(const TSection& aSection);
    static std::string LayerNameFromLayerType(TLayerType LayerType);
    static std::string FeatureDetailFromSectionAndLayer(TSectionType aSectionType, TLayerType aLayerType);
    static std::string DrilledHoleFeatureDetail(TIdfHoleType aHoleType, TPlatingStyle aPlatingStyle);
    static TSectionType SectionTypeFromName(const std::string& SectionName);
    static bool IdfOutlineTest(const std::string& OutlineName);
    static void SectionInfoFromFeatureName(const std::string& ElementName, TSectionType& SectionType, std::string& Name,
                                           TLayerType& Layer);
    static bool IsSpecialOtherOutlineSection(const TSection& Section);
    static bool IsSpecialOtherOutlineSectionFromName(const std::string& Name);
    static void PopulateDrilledHolesSketchList(sys::TStringList& SketchList);
    static std::string BuildHoleId(THoleType HoleType, TPlatingStyle PlatingStyle);
    // Compares with regard to case; an unknown name leaves both outputs alone.
    static void HoleSectionDataFromAttributeField(const std::string& AttributeName, THoleType& HoleType,
                                                  TPlatingStyle& PlatingStyle);
    static std::string BuildSpecialPcbFeatureAttributeName(const std::string& aFeatureName, bool aTop);
    // Decodes nothing: SectionType keeps its value.
    static void DecodeSectionDataFromAttributeName(const std::string& AttributeName, TSectionType& SectionType);
    static std::string BuildGenericIdfSectionAttributeNameWithIndex(const TSection& Section, int Index);
    static std::string PlaceRegionComponentGroupNameFromFeatureName(const std::string& aFeatureName);
    static std::string UnitsToStr(TUnitsType aUnits);
    static TUnitsType StrToUnits(const std::string& aUnitStr);
    // The first existing library file for the board's extension, in the order
    // of the extension map; empty when there is none.
    std::string GetLibFileExtension(const std::string& BoardPath) const;

    // Fills a TFilePath from a path.
    static TFilePath MakeFilePath(const std::string& Path);
    // The path of an existing file: the path itself, else a file in the same
    // folder whose name differs only in the case of a to z; empty when neither.
    static std::string FindFileIgnoringCase(const std::string& Path);
    // The current status entry (the last StatusLog line).
    std::string CurrentStatus() const;
    // The same as the place that log lines begin with.
    TLogPlace CurrentPlace() const { return StatusLog.Place(); }

private:
    enum class TPairMode { WithDialog, NoDialogue };
    // Fills BoardFile and LibFile; true when something of the derived library
    // file's name is there (a file to read, or one that reading will refuse).
    bool DerivePair(const std::string& BoardPath, TPairMode Mode);
    enum class TReadResult { Lines, Empty, TooLarge, Failed };
    // Reads a file into tokenised lines; a failure is an ErrorLog line.
    TReadResult ReadFile(const std::string& Path, TSearchStringList& Lines);
    // Ends a load that met a file larger than LargestFileBytes: its line, FileTooLarge, false.
    bool RefuseTooLarge(const std::string& Path);
    // The failure that ends a load as an ErrorLog line (after the current
    // status when WithStatus). When memory ran out, the sections read so far
    // are freed first (nothing is built from a load that failed), so that
    // the line and what follows the load have room; a line that finds no
    // room even then is left out.
    void TellLoadFailure(const std::exception& e, bool WithStatus) noexcept;
    // The end of a load that lost a section to running out of memory: its sections freed, false.
    bool LostToMemory();
    bool PreFormatList(TSearchStringList& Lines, bool Board);
    void ReadHeader(TSearchStringList& DataStrings, int r, const IdfStrUtils::TIdfFields& Head, std::string_view& Name,
                    std::string_view& Units);
    // The lines of one outline section and of one library entry (the callers
    // decide whether it is written at all).
    void WriteOutlineLines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // The header section written for a pair that has none: the board's name, if any.
    std::unique_ptr<TSection> MadeHeader() const;
    void WriteLibraryEntryLines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits);
    // The release field written on header lines: the leading digits of the
    // board header's file-version text (BrdRelease), "1" when it has none.
    std::string FileVersionField() const;
    // Appends a section; its index.
    int AddSectionToList(const std::shared_ptr<TSection>& Section);

    // The walk over sections (LoadSections): values that carry over from one
    // section to the next (the thickness belongs to one section only), and
    // what the keyword and head lines of one section give.
    // The name and the texts a section takes from the sections before it:
    // views of the file's lines, read while those are held, or of a name
    // the load made (MadeName) or keeps (IdfBoardName). A library entry's
    // units are its own: every board section takes the header's (HeaderUnits).
    struct TSectionRunning {
        std::string_view Name, PartNumber, Units, Thickness, HeaderUnits;
        std::string MadeName;
    };
    struct TSectionHead {
        TSectionType Kind = stNONE;
        std::string Keyword;
        IdfStrUtils::TIdfFields KeyFields, Head;
        TOwnerType Owner = otUNOWNED;
        TLayerType Layer = ltTOP;
        int Line = 0;  // of the keyword
        int FirstData = 0;
        int EndLine = 0;
        int NextSection = -1;  // a library entry without its end line: the line of the section after it
    };
    // The status line, head line, end line, owner, side and first data line;
    // raises when the head or end line is missing.
    void ReadSectionHead(TSearchStringList& DataStrings, TSectionHead& Section, TSectionRunning& Running);
    // The head fields, status line and section that both kinds of library entry share;
    // false for an entry without its end line (told in the error log).
    bool TakeLibraryHead(const TSectionHead& Section, TSectionRunning& Running);
    std::shared_ptr<TSection> NewLibrarySection(TSearchStringList& DataStrings, const TSectionHead& Section,
                                                const TSectionRunning& Running);
    // One reader per kind of section body; a section that cannot be read is
    // dropped with its kind's error line.
    void LoadLibraryPart(TSearchStringList& DataStrings, const TSectionHead& Section, TSectionRunning& Running);
    void LoadBodyElement(TSearchStringList& DataStrings, const TSectionHead& Section, TSectionRunning& Running);
    void LoadBoardSection(TSearchStringList& DataStrings, const TSectionHead& Section, TSectionRunning& Running);
    // A BOARD_OUTLINE or PANEL_OUTLINE section just dropped is kept in UnreadOutlines with the error line
    // that dropped it (the log's last line).
    void NoteUnreadOutline(TSectionType Kind);

    TSectionType findType_ = stNONE;
    int findIndex_ = 0;
    TSearchStringList extensionMap_;
    sys::TDateTime startTime_ = 0.0;
    sys::TDateTime finishTime_ = 0.0;
    sys::TDateTime progressStart_ = 0.0;
    sys::TDateTime progressFinish_ = 0.0;
    std::string decimalSepStr_;
    int missingPlaceRegionNames_ = 0;
    // A section was lost to running out of memory: the walk ends, the load fails.
    bool sectionLostToMemory_ = false;
    // The sections besides the header that the walks have come to (read or not).
    int sectionsWalked_ = 0;
    // Whether each file had any line before tokenising.
    bool boardHadLines_ = false;
    bool libHadLines_ = false;

    friend class TSection;
};
