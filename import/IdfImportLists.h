#pragma once
// The widget-free logic behind the import dialog's content checks, part
// selection, cross-reference file, library lookup, placement list and the
// outline, hole and feature lists handed to the host. The dialog reads its
// controls into the plain state structs below and calls these functions; tests
// call them without any widget.

#include "IDFfile.h"
#include "IdfPartPlacementObject.h"
#include "IdfStrUtils.h"
#include "MathUtils.h"
#include "Paths.h"
#include "PcbObjectList.h"
#include "StringList.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace IdfImportLists {

// ---------------------------------------------------------------------------
// Cross-reference file (".xrf"): lines of package "=" value; the package is the
// text before the first "=" as written, matched without regard to the case of
// a to z; the first line of a package counts; the value is a part file,
// optionally "|" and a configuration, optionally enclosed in double quotes.

// Package and value of one line; false for a line without "=".
bool SplitXrefLine(const std::string& line, std::string& package, std::string& value);
// The file is valid when it is empty or its first line has a non-empty package.
bool XrefHasValidFormat(const sys::TStringList& lines);
// The lines whose package has a non-empty value (the value of its first line), unchanged.
void BuildXrefLookupList(const sys::TStringList& lines, sys::TStringList& lookup);
// Replaces table by the lines of the file (read with the project's encoding
// rules) when path names an existing, readable file; false otherwise (table unchanged).
bool LoadXrefFile(const std::string& path, sys::TStringList& table);

// The value of the first line of each package, by package folded to upper case.
class TXrefIndex {
public:
    void Build(const sys::TStringList& table);
    // The value of the package's first line, or null when no line has the package.
    const std::string* Find(std::string_view package) const;

private:
    std::unordered_map<std::string, std::string> values_;
};

struct TPartNameOptions {
    bool UseLibParts = false;
    bool UseXref = false;
    std::string PartExt;  // the dialog's part extension
};

// Where the part of one package comes from: folder with a trailing "/" (or
// empty), name without extension, extension and configuration.
struct TPartNameData {
    std::string Folder;
    std::string PartNameNoExt;
    std::string Ext;
    std::string Config;
    bool NamedAfterPackage = false;  // no cross-reference entry: the name is the package's
    std::string RefusedPartFile;     // the part file of an entry not used (it holds a NUL)
};

// The cross-reference lookup of one package. Without a usable entry the part is
// named after the package, made a file name (IdfStrUtils::FileNameOfName), with
// the part extension and the configuration "Default". An entry whose part file
// holds a NUL is not used (RefusedPartFile names that part file).
TPartNameData ConstructPartNameData(const std::string& PackageName, const TPartNameOptions& Options,
                                    const TXrefIndex& Xref);

// Whether a path read from a file or the settings may be used as it is: the
// rule of a text that stands in a path (IdfStrUtils::WithoutNul) leaves it
// unchanged. A path holding a NUL would name another file (the file system's
// calls end it there), so it is not used.
bool UsablePath(std::string_view Path);
// The error line of such a path, unless the log holds it already: What (the
// system's own text, or a text QuotedAfter made) " not used, it holds a NUL : "
// and the path quoted.
void TellPathWithNul(TIdfLog& ErrorLog, std::string_view What, std::string_view Path);

// ---------------------------------------------------------------------------
// Library lookup

// Where library searches read folders: the disk, unless a test installs a
// source of its own (one that records the folders it is asked for).
class TLibraryFolderSource {
public:
    virtual ~TLibraryFolderSource() = default;
    // The entries of a folder as sys::ListFolder gives them; false, with the
    // system's error code, when it cannot be listed.
    virtual bool ListFolder(const std::string& Folder, std::vector<sys::TFolderEntry>& Entries, int& Error);
    // Whether a path names a regular file (sys::FileExists).
    virtual bool FileExists(const std::string& Path);
};
// Installs the source of every later search; null gives back the disk.
void InstallLibraryFolderSource(std::shared_ptr<TLibraryFolderSource> Source);

// The lookups of one pass over the packages (a placement-list build, a
// height-grid fill) in one list of search folders. Each folder is listed once,
// when a lookup first reaches it, and a name is found through an index of the
// names listed so far, so a pass costs the folders and files once, not once
// per package. Each lookup logs the walk it stands for, as a search of the
// folders in turn would: "Checking for : " name " in : " folder,
// "Found directory : " name, "Error in File Exists check for : " folder
// ", Error Code : " code and "Found : " file; of a walk of more than
// kTrailLines lines the first kTrailLines are logged, then "... and N more",
// then the "Found : " line. Folders are taken as they were when first listed.
class TLibrarySearch {
public:
    static constexpr std::size_t kTrailLines = 100;

    // The folders in search order. An empty entry names no folder and is
    // skipped (a folder is searched only where it is named, "/" as well); an
    // entry holding a NUL is not used (see Refused).
    TLibrarySearch(const std::vector<std::string>& Folders, bool SearchSubDirs);
    ~TLibrarySearch();
    TLibrarySearch(const TLibrarySearch&) = delete;
    TLibrarySearch& operator=(const TLibrarySearch&) = delete;

    // The entries not used, in order.
    const std::vector<std::string>& Refused() const { return refused_; }
    // Looks for FileNameNoPath in each folder in turn and, with sub-folders,
    // depth first below it (symbolic links to folders are not followed). A
    // name that differs only in the case of a to z matches when the exact one
    // is absent. On success Dir is the folder (with "/") and FoundFile the
    // file as it lies on disk.
    bool Find(const std::string& FileNameNoPath, std::string& Dir, std::string& FoundFile, sys::TStringList& Log);

private:
    struct TState;
    std::unique_ptr<TState> state_;
    std::vector<std::string> refused_;
};
// Tells each entry the search does not use (TellPathWithNul) in the error log.
void TellRefusedSearchFolders(const TLibrarySearch& Search, TIdfLog& ErrorLog);

// Looks for FileNameNoPath in BaseDir and, with Recurse, below it, as one
// lookup of a TLibrarySearch of that one folder (an empty BaseDir names none).
bool FileExistsRecursive(const std::string& FileNameNoPath, const std::string& BaseDir, bool Recurse, std::string& Dir,
                         std::string& FoundFile, sys::TStringList& Log);

struct TLookupOptions {
    std::vector<std::string> SearchFolders;  // in search order
    bool SearchSubDirs = false;
    bool UseFpXref = false;
    std::string PartExt;
    std::string AssyExt;
};

struct TPartLookupResult {
    bool Found = false;
    std::string LibPath;    // the part's own folder, else the folder found; with "/"; empty when none
    std::string Ext;        // the extension that succeeded
    std::string FoundFile;  // the full path of the part file (as on disk when it was looked for)
};

// The library lookup of one part (folder and name without extension): the part
// extension in every search folder first, then the assembly extension. A part
// name holding a NUL names no file. The first form searches the folders of
// Options afresh; the second in the search of its pass (made of the same folders).
TPartLookupResult CheckIfPartExistsExt(const std::string& PartName, const TLookupOptions& Options,
                                       sys::TStringList& Log);
TPartLookupResult CheckIfPartExistsExt(const std::string& PartName, const TLookupOptions& Options,
                                       TLibrarySearch& Search, sys::TStringList& Log);

// ---------------------------------------------------------------------------
// Sections

// ---------------------------------------------------------------------------
// Hole classes and the hole filter

// The nine hole classes of the dialog's hole boxes, in the order of the boxes.
enum THoleClass {
    hcPlatedMtg,
    hcNonPlatedMtg,
    hcPlatedPin,
    hcNonPlatedPin,
    hcVia,
    hcPlatedTooling,
    hcNonPlatedTooling,
    hcPlatedOther,
    hcNonPlatedOther
};
inline constexpr int HoleClassCount = 9;
using THoleCounts = std::array<int, HoleClassCount>;
using THoleFlags = std::array<bool, HoleClassCount>;

// Everything the system knows of a hole class, in one row per class: what it
// holds, its box on the Options page, its setting and its name in the logs.
struct THoleClassInfo {
    THoleType HoleType;
    TPlatingStyle Plating;    // psPTH or psNPTH
    const char* ColourName;   // colour of its hole list
    const char* BoxName;      // object name of its check box
    const char* Caption;      // caption of its check box
    const char* SettingName;  // boolean setting that keeps the box's tick
    const char* ListName;     // its line in the "Hole Filter Summary"
};
const THoleClassInfo& HoleClassInfo(int HoleClass);

// The class whose kind and plating a record matches exactly, or -1 (a hole
// without plating, or of no kind, belongs to none).
int ExactHoleClass(const TDataRec& Rec);
// The class a hole is counted in: not psPTH counts as non-plated, every via
// counts as a via, a hole of no (or an unknown) kind counts as other.
int CountedHoleClass(const TDataRec& Rec);

// The state of the dialog's hole-filter controls.
struct THoleFilterState {
    bool Ticked = false;      // "Hole Filter"
    std::string SizeText;     // the size field (a diameter in FormUnits)
    bool GreaterThan = true;  // ">=" ticked, else "<="
    TUnitsType FormUnits = utMM;
    TUnitsType OutputUnits = utCM;
};

// The filter diameter in the output unit when the filter filters at all: the
// box ticked and the size a number. An empty size, or one that cannot be read
// as a number, leaves the filter inactive and every hole kept.
bool HoleFilterDiameter(const THoleFilterState& Filter, double& Diameter);
// Whether the hole of a drilled-hole record is kept by the filter. A radius
// within the shared hole-filter tolerance of half the size is kept in both modes.
bool PlaceHoleTest(const TDataRec& Rec, const THoleFilterState& Filter);

// Enabling and plain counts of the hole boxes from the first DRILLED_HOLES section.
struct TDrilledHoleCheck {
    bool HasSection = false;
    THoleFlags Enabled{};  // a record of the class passes the filter
    THoleCounts Counts{};  // every hole by its counted class
};
TDrilledHoleCheck CheckForDrilledHoles(const TIDFfile& Idf, const THoleFilterState& Filter);
// Holes of each enabled class (matched exactly) that the filter keeps.
THoleCounts FilteredHoleCounts(const TIDFfile& Idf, const THoleFlags& Enabled, const THoleFilterState& Filter);
// The "Hole Filter Summary" block; nothing when the counts add up to 0 or less.
void AddHoleFilterDataToLog(const THoleCounts& Filtered, TIdfLog& Log);

// ---------------------------------------------------------------------------
// Copper features, keepouts and outlines

// Copper-feature kinds of OTHER_OUTLINE sections, by their names.
enum TCopperFeatureKind { cfNone = -1, cfPads, cfVias, cfTracks, cfOverlays, cfOverlayText, cfPolygons };
inline constexpr int CopperFeatureKindCount = 6;
// The first rule that fits the upper-cased name; cfNone for an unknown name.
TCopperFeatureKind SpecialOutlineKind(std::string_view SectionName);

struct TSpecialOutlines {
    std::array<bool, CopperFeatureKindCount> Found{};  // by TCopperFeatureKind
    bool Unknown = false;
};
TSpecialOutlines CheckForSpecialPcbOutlineSections(const TIDFfile& Idf);

// The keepout and outline kinds in the order of their counts and summary lines.
enum TMiscOutlineKind {
    moRouteOutline,
    moPlaceOutline,
    moRouteKeepout,
    moViaKeepout,
    moPlaceKeepout,
    moPlaceRegion,
    moOther
};
inline constexpr int MiscOutlineKindCount = 7;
TSectionType MiscOutlineSectionType(int Kind);

struct TKeepoutOutlineCheck {
    std::array<int, MiscOutlineKindCount> Counts{};
    std::array<bool, MiscOutlineKindCount> Enabled{};
};
TKeepoutOutlineCheck CheckForIdfKeepoutsAndOutlines(const TIDFfile& Idf);
// One summary line per kind with sections ("Route Outlines : 2", ...).
void AddKeepoutAndOutlineCounts(const TKeepoutOutlineCheck& Check, TIdfLog& Log);

// ---------------------------------------------------------------------------
// Part selection

// The selected designators and packages (compared without regard to case).
class TSelection {
public:
    TSelection() = default;
    TSelection(const sys::TStringList& Designators, const sys::TStringList& Packages);

    bool WeHaveSelectedDesignator() const { return !des_.empty(); }
    bool WeHaveSelectedPart() const { return !packages_.empty(); }
    bool ThisDesignatorIsSelectedExt(std::string_view Des) const;
    // True when nothing is selected; otherwise whether the package is selected.
    bool PartSelectionCheckExt(std::string_view PackageName) const;
    // Whether a placement record is taken into the placement list.
    bool IsSelected(std::string_view Des, std::string_view PackageName) const;

private:
    std::unordered_set<std::string> des_;
    std::unordered_set<std::string> packages_;
};

// Each package name of the first PLACEMENT section not yet in List (without
// regard to case), in placement order.
void GetPackageNameList(const TIDFfile& Idf, sys::TStringList& List);
// The designator list items, designator "=" package, in placement order.
std::vector<std::string> DesignatorItems(const TIDFfile& Idf);

// ---------------------------------------------------------------------------
// Placement list

// What the placement list takes of the dialog's state.
struct TPlacementState {
    TSelection Selection;
    bool UseLibParts = false;
    bool UseXref = false;
    bool SearchSubDirs = false;
    std::vector<std::string> SearchFolders;
    std::string PartExt;
    std::string AssyExt;
    std::string CreatedPartsPath;  // with a trailing "/"
    sys::TStringList XrefTable;
};

// The lasting results of the builds of one dialog (never cleared): every
// auto-part key found, once, in the order found, and whether any build made
// an auto part.
struct TAutoPartRecord {
    sys::TStringList& AutoPartsList;
    bool& WeHaveAutoParts;
};

// Step by step (the dialog's operations of the same names) and as a whole.
// A build makes no folder: the auto parts' folder is made by
// CreateAutoPartsFolder, when an import is about to build them. A
// cross-reference entry not used, and a search folder not used, each get
// their error line (TellPathWithNul).
void SetUpPartPlacementList(TIDFfile& Idf, const TPlacementState& State, TIdfPartPlacementObjectList& List);
void AddActualPartsToPlacementList(TIDFfile& Idf, const TPlacementState& State, TIdfPartPlacementObjectList& List,
                                   const TAutoPartRecord& AutoParts);
void AddOutlinesToPlacementList(TIDFfile& Idf, TIdfPartPlacementObjectList& List);
void SetMechPartFlag(const TIDFfile& Idf, TIdfPartPlacementObjectList& List);
// Rebuilds List from scratch (the entries of the earlier build are released
// once nobody else holds them).
void BuildPlacementList(TIDFfile& Idf, const TPlacementState& State, TIdfPartPlacementObjectList& List,
                        const TAutoPartRecord& AutoParts);
// Creates the auto parts' folder (one level) when a build made an auto part
// and the folder is missing: "Created Auto Part directory : " and the path in
// the detail log, or "Failed to create directory " and the path in the error
// log.
void CreateAutoPartsFolder(TIDFfile& Idf, const std::string& CreatedPartsPath, bool WeHaveAutoParts);
// The package names of the library file's ELECTRICAL and MECHANICAL
// sections, in ASCII upper case.
std::unordered_set<std::string> LibraryPackageNames(const TIDFfile& Idf);
// Why the components of a package are left out of an assembly: "has no
// library entry" (no section of that name), else "has no part file".
std::string LeftOutReason(const std::unordered_set<std::string>& LibraryPackages, const std::string& PackageName);
// One line per entry: designator " = " actual part; an entry that an import
// leaves out (an auto part whose package outline is missing, its file not
// there) gets designator " = left out : package " name, a blank and the reason.
sys::TStringList PartUsageLines(const TIDFfile& Idf, const TIdfPartPlacementObjectList& List);

// What an auto part is made from: the height it is extruded to (its
// package's, or DefaultHeight for a package of height 0) and its package
// outline, element by element (kind, ends, centre, radius, angles and
// direction). Equal sources make equal parts.
struct TAutoPartSource {
    double Height = 0;
    std::vector<double> Outline;
    bool operator==(const TAutoPartSource&) const = default;
};
// The source of a placement entry's auto part, read before the part is made
// (making it scales and then releases the outline).
TAutoPartSource AutoPartSource(const TIdfPartPlacementObject& Part, double DefaultHeight);

// ---------------------------------------------------------------------------
// Outline, hole and feature lists for the host

// The dialog's feature and layer words.
struct TFeatureWords {
    std::string RouteOutlineFeature = "RouteOutline";
    std::string PlaceOutlineFeature = "PlaceOutline";
    std::string RouteKeepoutFeature = "RouteKeepout";
    std::string ViaKeepoutFeature = "ViaKeepout";
    std::string PlaceKeepoutFeature = "PlaceKeepout";
    std::string PlaceRegionFeature = "PlaceRegion";
    std::string OtherOutlineFeature = "OtherOutline";
    std::string BoardOutlineFeature = "BoardOutline";
    std::string TopLayer = "Top";
    std::string BottomLayer = "Bottom";
    std::string TopAndBottomLayer = "Both";
    std::string InnerLayer = "Inner";
    std::string AllLayer = "All";
};

std::string BuildIdfSectionFeatureNameWithIndex(const TSection& Section, int Index, const TFeatureWords& Words);
std::string BuildGenericIdfSectionAttributeNameWithIndex(const TSection& Section, int Index);
// The attribute name of a copper-feature list by side and feature name.
std::string SpecialAttributeName(bool Top, std::string_view FeatureName);

// The colour of a colour-table name, -1 when it has none.
using TColourLookup = std::function<int(const std::string&)>;

struct THoleListState {
    THoleFlags Selected{};  // box ticked and enabled
    THoleFilterState Filter;
    TColourLookup Colour;
};
// The filter of the hole lists: active when ticked with a readable size above 0.
bool HoleListFilterActive(const THoleFilterState& Filter, double& Diameter);
void GetDrilledHoleOutlineLists(TIDFfile& Idf, const THoleListState& State, TOutlineListList& OutlineLists);

struct TMiscListState {
    std::array<bool, MiscOutlineKindCount> Selected{};  // by TMiscOutlineKind; moOther is never built
    double RouteKeepoutHeight = 0.0001;
    TFeatureWords Words;
    TColourLookup Colour;
};
void GetMiscFeatureOutlineLists(TIDFfile& Idf, const TMiscListState& State, TOutlineListList& OutlineLists);

struct TPcbFeatureState {
    std::array<bool, CopperFeatureKindCount> Selected{};  // DoPads .. DoPolygons by TCopperFeatureKind
    bool WeHaveSpecialOutlines = false;
    std::string CopperThicknessText;
    TUnitsType FormUnits = utMM;
    TColourLookup Colour;
};
void GetPcbFeatureOutlineLists(TIDFfile& Idf, const TPcbFeatureState& State, TOutlineListList& OutlineLists);
// Lists of OTHER_OUTLINE sections of no copper-feature name.
void GetOtherOutlineLists(TIDFfile& Idf, bool WeHaveUnknownOtherOutLine, TOutlineListList& OutlineLists);

// ---------------------------------------------------------------------------
// Process data notes (definitions in IdfImportListsNames.cpp)

// True when the first note of some NOTES section holds "PDM_DATA" (a to z folded).
bool CheckForPdmData(const TIDFfile& Idf);
// Appends the further notes of the first NOTES section, re-delimited with
// "|", when its first note holds the marker; nothing is cleared first.
void LoadPdmData(const TIDFfile& Idf, sys::TStringList& PdmDataList);
// The fields of Line (ended by Delimiter; non-empty text after the last one is
// a last field) joined as "|"-delimited text with '"' quoting.
std::string FixDelimiting(const std::string& Line, char Delimiter);

// ---------------------------------------------------------------------------
// Feature names and their decoding (definitions in IdfImportListsNames.cpp)

struct THoleWords {
    std::string NonePlated = "NonPlated", Plated = "Plated", NonPlated = "NonPlated";
    std::string NoneHoles = "NoneHoles", PinHoles = "PinHoles", ViaHoles = "ViaHoles";
    std::string MountingHoles = "MountingHoles", ToolHoles = "ToolHoles", OtherHoles = "OtherHoles";
};
// The plating word and the hole word; a plated via is the hole word alone.
std::string BuildHoleFeatureName(TPlatingStyle Plating, THoleType Hole, const THoleWords& Words);
// "Route_Outline_3_Top_" and its kin; "" for kinds without a fixed word.
std::string BuildIdfSectionFeatureName(TSectionType SecType, TLayerType LayerType, int Index);
// "Sw" + BuildIdfSectionFeatureNameWithIndex + "Attribute" ("SwAttribute" when empty).
std::string BuildIdfSectionAttributeName(const TSection& Section, int Index, const TFeatureWords& Words);

struct TSectionInfo {
    TSectionType SectionType = stNONE;
    std::string Name;
    TLayerType Layer = ltNONE;
};
// The kind, name and layer of a feature name, by the fixed keywords ("_" and
// the sketch word removed from its end first).
TSectionInfo GetSectionInfoFromFeatureName(const std::string& ElementName, const std::string& SketchStr,
                                           const std::string& BoardOutlineFeature);
// The same by the dialog's feature words (the sketch word alone removed).
TSectionInfo SectionInfoFromFeatureNameExt(const std::string& ElementName, const std::string& SketchStr,
                                           const TFeatureWords& Words);
// The number of sections of a kind (the section list walked, never the find cursor).
int CountSectionsOfType(const TIDFfile& Idf, TSectionType SectionType);

// ---------------------------------------------------------------------------
// Placement update comparison (definitions in IdfImportListsNames.cpp)

// Marks each MCAD placement upDELETE, upNONE (same designator, X, Y,
// rotation and side) or upMOVE (taking the IDF record's values) and appends
// a copy of every IDF placement without a match, marked upPLACE; the IDF
// records matched are tagged. Nothing happens unless both are given.
void GetPlacementUpdateList(TSection* PlaceSectionFromMCAD, TSection* PlaceSectionFromIDF);

}  // namespace IdfImportLists
