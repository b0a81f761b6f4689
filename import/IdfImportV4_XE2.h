#pragma once
// The host-neutral IDF import dialog: a modal, fixed-size form that owns one
// loaded IDF file pair, asks for the board file as soon as it is shown, reads
// and inspects the pair, lets the user review and choose, prepares what a host
// needs when Create Assembly is pressed and reports the outcome.
//
// The host dialog derives from this class. Every event handler is virtual and
// bound by the form to a call through `this`, so a handler of the same name in
// the derived class runs in its place; the derived handler calls this one first.
// Controls are created by the constructor (owned by the form's widget tree) and
// are public, so the derived dialog can read, move and bind them.
//
// Definitions are spread over several files by theme:
//   IdfImportV4_XE2.cpp          form, creation, show sequence, re-pick, Create/Update Assembly,
//                                report, progress, stop
//   IdfImportV4_XE2Layout.cpp    controls, captions, positions, help contexts
//   IdfImportV4_XE2Pages.cpp     page sizes, log views, help, about box, assembly folder, search folders
//   IdfImportV4_XE2Settings.cpp  settings, feature names, units, number fields, heights, colours
//   IdfImportV4_XE2Checks.cpp, IdfImportV4_XE2Parts.cpp, IdfImportV4_XE2Placement.cpp,
//   IdfImportV4_XE2Lists.cpp     content checks, part selection, placement list and outline lists
//   IdfImportV4_XE2Names.cpp     further feature and attribute names, their decoding, section counts
//   IdfImportV4_XE2Update.cpp    placement update comparison, selection tests, further part lookups
//   IdfImportV4_XE2NewAssembly.cpp
//                                a new board assembly from the sample pair, process-data notes, the
//                                older report and progress start, small operations

#include "Forms.h"

#include "GetRegInfoExt.h"
#include "IDFfile.h"
#include "IdfImportLists.h"
#include "IdfPartPlacementObject.h"
#include "IdfStrUtils.h"
#include "MathUtils.h"
#include "PcbObjectList.h"

#include "StringList.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TIdfImportFormV4_XE2 : public forms::TForm {
public:
    using TObject = forms::TObject;
    using TButton = forms::TButton;
    using TCheckBox = forms::TCheckBox;
    using TCheckListBox = forms::TCheckListBox;
    using TComboBox = forms::TComboBox;
    using TEdit = forms::TEdit;
    using TGroupBox = forms::TGroupBox;
    using TLabel = forms::TLabel;
    using TMemo = forms::TMemo;
    using TPageControl = forms::TPageControl;
    using TProgressBar = forms::TProgressBar;
    using TRadioButton = forms::TRadioButton;
    using TRadioGroup = forms::TRadioGroup;
    using TStringGrid = forms::TStringGrid;
    using TTabSheet = forms::TTabSheet;
    using TChar = forms::TChar;
    using TShiftState = forms::TShiftState;
    using TCloseAction = forms::TCloseAction;
    using TGridDrawState = forms::TGridDrawState;
    using TRect = forms::TRect;

    // Builds the controls and binds their events. OnCreate (FormCreate) runs
    // from Loaded(): the most derived class calls it at the end of its
    // constructor, or it runs before the first show.
    explicit TIdfImportFormV4_XE2(QWidget* owner = nullptr);
    ~TIdfImportFormV4_XE2() override;

    // ---- Controls -------------------------------------------------------------
    // Client area, back to front.
    TProgressBar* ProgressBar1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TButton* StopButton = nullptr;

    // Page 0 "I&mport".
    TTabSheet* TabSheet1 = nullptr;
    TGroupBox* PathsGroupBox = nullptr;
    TLabel* Label1 = nullptr;  // board file
    TEdit* BoardFilePathEdit = nullptr;
    TButton* BoardFilePathButton = nullptr;
    TLabel* Label2 = nullptr;  // library file
    TEdit* LibraryFilePathEdit = nullptr;
    TButton* LibraryFilePathButton = nullptr;
    TLabel* Label5 = nullptr;  // assembly folder
    TEdit* AssemblyPathEdit = nullptr;
    TButton* AssemblyPathButton = nullptr;
    TCheckBox* AssemblyDirCb = nullptr;
    TButton* ImportButton = nullptr;
    TButton* UpdateButton = nullptr;
    TButton* CancelButton = nullptr;
    TButton* HelpButton = nullptr;
    // What is being read while a file pair loads; hidden otherwise.
    TLabel* LoadStatusLabel = nullptr;

    // Page 1 "&Settings".
    TTabSheet* TabSheet2 = nullptr;
    TGroupBox* LibPartsGroupBox = nullptr;  // "Library Parts"
    TCheckBox* UseLibParts = nullptr;
    TLabel* Label3 = nullptr;  // "Paths"
    TComboBox* LibSearchPathCombobox = nullptr;
    TButton* LibSearchPathButton = nullptr;
    TCheckBox* SearchSubDirs = nullptr;
    TCheckBox* UseXrefCheckbox = nullptr;
    TLabel* XrefLabel = nullptr;
    TEdit* XrefEdit = nullptr;
    TButton* XrefButton = nullptr;
    TButton* EditXrefButton = nullptr;
    TGroupBox* IdfPartsGroupBox = nullptr;  // "IDF Parts"
    TCheckBox* ReUseCreatedParts = nullptr;
    TCheckBox* ReUseBoardPart = nullptr;
    TGroupBox* ColoursGroupBox = nullptr;  // "Colors"
    TStringGrid* ColourGrid = nullptr;
    TCheckBox* ColourCheckBox = nullptr;
    TGroupBox* HeightsGroupBox = nullptr;  // "Heights"
    TStringGrid* HeightGrid = nullptr;
    TLabel* DefaultHeightLabel = nullptr;
    TEdit* DefaultHeightEdit = nullptr;
    TLabel* HeightUnitsLabel = nullptr;
    TComboBox* HeightUnitsCombo = nullptr;

    // Page 2 "&Options".
    TTabSheet* TabSheet3 = nullptr;
    TGroupBox* HolesGroupBox = nullptr;  // "Holes"
    TCheckBox* PlatedMountingCB = nullptr;
    TCheckBox* NonPlatedMountingCB = nullptr;
    TCheckBox* PlatedPinCB = nullptr;
    TCheckBox* NonPlatedPinCB = nullptr;
    TCheckBox* ViaHolesCB = nullptr;
    TCheckBox* PlatedToolingCB = nullptr;
    TCheckBox* NonPlatedToolingCB = nullptr;
    TCheckBox* PlatedOtherCB = nullptr;
    TCheckBox* NonPlatedOtherCB = nullptr;
    TButton* AllHolesCbButton = nullptr;
    TButton* NoneHolesCbButton = nullptr;
    TCheckBox* HoleFilterCb = nullptr;
    TGroupBox* HoleFilterGb = nullptr;
    TRadioButton* GreaterThanRb = nullptr;
    TRadioButton* LessThanRB = nullptr;
    TEdit* HoleFilterSizeEdit = nullptr;
    TLabel* HoleFilterUnitsLabel = nullptr;
    TGroupBox* KeepoutGroup = nullptr;  // "Keepouts"
    TCheckBox* RouteKeepoutCB = nullptr;
    TCheckBox* PlaceKeepoutCB = nullptr;
    TCheckBox* ViaKeepoutCB = nullptr;
    TGroupBox* OutlineGroup = nullptr;  // "Outlines"
    TCheckBox* RouteOutlineCB = nullptr;
    TCheckBox* PlaceOutlineCB = nullptr;
    TCheckBox* PlaceRegionCB = nullptr;
    TCheckBox* OtherOutlineCB = nullptr;
    TGroupBox* SuppressGroupBox = nullptr;
    TCheckBox* SuppressPlaceFeatures = nullptr;
    TGroupBox* BoardGroupBox = nullptr;  // "Board"
    TLabel* BrdThicknessLabel = nullptr;
    TEdit* BrdThicknessEdit = nullptr;
    TLabel* BoardThicknessUnitsLabel = nullptr;
    TGroupBox* CopperGroupBox = nullptr;  // "PCB Features"
    TLabel* CopperThicknessLabel = nullptr;
    TEdit* CopperThickness = nullptr;
    TLabel* CopperThicknessUnitsLabel = nullptr;
    TCheckBox* DoPads = nullptr;
    TCheckBox* DoVias = nullptr;
    TCheckBox* DoTracks = nullptr;
    TCheckBox* DoOverlays = nullptr;
    TCheckBox* DoOverlayText = nullptr;
    TCheckBox* DoPolygons = nullptr;
    // Free room for the host dialog's own option boxes.
    TGroupBox* MiscGroupBox = nullptr;
    TCheckBox* IgnoreRegionalDecPoint = nullptr;
    TButton* ShowPartUsageButton = nullptr;

    // Page 3 "Select &Parts".
    TTabSheet* FilterTab = nullptr;
    TRadioGroup* SortByRadioGroup = nullptr;
    TRadioButton* DesignatorRadioButton = nullptr;
    TRadioButton* PackageNameRadioButton = nullptr;
    TCheckListBox* SelectedDesignatorsCheckListBox = nullptr;
    TCheckListBox* SelectedPackageNamesCheckListBox = nullptr;
    TButton* SelectAllButton = nullptr;
    TButton* SelectNoneButton = nullptr;

    // Page 4 "&Feature Names".
    TTabSheet* FeatureNamesTab = nullptr;
    TGroupBox* FeaturesGroupBox = nullptr;  // "Features"
    TLabel* SketchTitleLabel = nullptr;
    TEdit* SketchTitle = nullptr;
    TLabel* BoardOutlineNameLabel = nullptr;
    TEdit* BoardOutlineName = nullptr;
    TLabel* PartOutlineNameLabel = nullptr;
    TEdit* PartOutlineName = nullptr;
    TGroupBox* OutlineNamesGroupBox = nullptr;  // "Outlines"
    TLabel* PlaceOutlineNameLabel = nullptr;
    TEdit* PlaceOutlineName = nullptr;
    TLabel* RouteOutlineNameLabel = nullptr;
    TEdit* RouteOutlineName = nullptr;
    TLabel* PlaceRegionNameLabel = nullptr;
    TEdit* PlaceRegionName = nullptr;
    TGroupBox* KeepoutNamesGroupBox = nullptr;  // "Keep Outs"
    TLabel* PlaceKeepoutNameLabel = nullptr;
    TEdit* PlaceKeepoutName = nullptr;
    TLabel* RouteKeepoutNameLabel = nullptr;
    TEdit* RouteKeepoutName = nullptr;
    TLabel* ViaKeepoutNameLabel = nullptr;
    TEdit* ViaKeepoutName = nullptr;
    TButton* SetFeatureNameDefaults = nullptr;

    // Page 5 "Sta&tus".
    TTabSheet* StatusTab = nullptr;
    TRadioGroup* NewLogRadioGroup = nullptr;
    TRadioButton* SummaryRadioButton = nullptr;
    TRadioButton* DetailRadioButton = nullptr;
    TRadioButton* ErrorRadioButton = nullptr;
    TMemo* LogMemo = nullptr;

    // Page 6 "&Board" and page 7 "Lib&rary".
    TTabSheet* BrdTab = nullptr;
    TMemo* BrdMemo = nullptr;
    TTabSheet* LibTab = nullptr;
    TMemo* LibMemo = nullptr;

    // ---- Properties -------------------------------------------------------------
    // The loaded file pair; never null between FormCreate and FormDestroy;
    // replaced by a new object (same output unit) when another file is picked.
    std::shared_ptr<TIDFfile> ImportIDF;
    std::shared_ptr<TIdfPartPlacementObjectList> PartPlaceList;
    // Settings store; set before the dialog is shown; not owned.
    std::shared_ptr<TGetInfoFromRegistry> Reg;
    // Package names whose part the host has already dealt with.
    std::shared_ptr<TSearchStringList> FileLoadList;
    sys::TStringList PartXrefTable;
    sys::TStringList AutoPartsList;
    sys::TStringList PdmDataList;

    std::string Apptitle;
    std::string StaticCaption;
    std::string StartUpPath;
    std::string AssyExt;
    std::string PartExt;
    std::string BoardNameFromIdfHeader;
    std::string BoardPartFilename;
    std::string AssemblyFilename;
    std::string CreatedPartsPath;
    double BrdThickness = 0.0;
    double DefaultAutoPartHeight = 0.0;
    double ConductorThickness = 0.0;
    TUnitsType FormUnits = utNONE;
    int Precision = 3;
    std::string HelpFilename;
    std::string ImportHelpTopic;
    std::string UpdateHelpTopic;
    std::string SearchPathHelpTopic;
    std::string XrefHelpTopic;
    bool NormalMode = true;
    bool WeHaveLargeFonts = false;
    double RouteKeepoutHeight = 0.0001;

    // Window heights per page (whole window).
    int ImportPageHeight = 220;
    int OptionsPageHeight = 450;
    int FilterPageHeight = 390;
    int LongFilterPageHeight = 690;
    int LogPageHeight = 390;
    int BrdPageHeight = 390;
    int LibPageHeight = 390;
    int FeatureNamesTabHeight = 410;
    int SettingsTabHeight = 415;

    // Feature, layer, plating and hole words, and the sketch names.
    std::string SketchStr = "Sketch";
    std::string TopLayer = "Top";
    std::string BottomLayer = "Bottom";
    std::string TopAndBottomLayer = "Both";
    std::string InnerLayer = "Inner";
    std::string AllLayer = "All";
    std::string BoardOutlineFeature = "BoardOutline";
    std::string PartOutlineFeature = "PcbPartOutline";
    std::string PlaceKeepoutFeature = "PlaceKeepout";
    std::string ViaKeepoutFeature = "ViaKeepout";
    std::string PlaceOutlineFeature = "PlaceOutline";
    std::string RouteKeepoutFeature = "RouteKeepout";
    std::string RouteOutlineFeature = "RouteOutline";
    std::string PlaceRegionFeature = "PlaceRegion";
    std::string OtherOutlineFeature = "OtherOutline";
    std::string NonePlated = "NonPlated";
    std::string Plated = "Plated";
    std::string NonPlated = "NonPlated";
    std::string NoneHoles = "NoneHoles";
    std::string PinHoles = "PinHoles";
    std::string ViaHoles = "ViaHoles";
    std::string MountingHoles = "MountingHoles";
    std::string ToolHoles = "ToolHoles";
    std::string OtherHoles = "OtherHoles";
    std::string BoardOutlineSketchName;
    std::string PartOutlineSketchName;
    std::string PlaceOutlineSketchName;
    std::string PlaceRegionSketchName;
    std::string PlaceKeepoutSketchName;

    // Content flags and counts (set by the content checks).
    bool WeHaveDrilledHoles = false;
    bool WeHavePads = false;
    bool WeHaveVias = false;
    bool WeHaveTracks = false;
    bool WeHaveOverLays = false;
    bool WeHaveOverText = false;
    bool WeHavePolygons = false;
    bool WeHaveSpecialOutlines = false;
    bool WeHaveUnknownOtherOutLine = false;
    bool WeHaveAutoParts = false;
    int ROUTE_OUTLINECount = 0;
    int PLACE_OUTLINECount = 0;
    int ROUTE_KEEPOUTCount = 0;
    int VIA_KEEPOUTCount = 0;
    int PLACE_KEEPOUTCount = 0;
    int PLACE_REGIONCount = 0;
    int OtherOutlineCount = 0;
    int PlatedMtgCount() const { return FHoleCounts[IdfImportLists::hcPlatedMtg]; }
    int NonPlatedMtgCount() const { return FHoleCounts[IdfImportLists::hcNonPlatedMtg]; }
    int PlatedPinCount() const { return FHoleCounts[IdfImportLists::hcPlatedPin]; }
    int NonPlatedPinCount() const { return FHoleCounts[IdfImportLists::hcNonPlatedPin]; }
    int PlatedToolingCount() const { return FHoleCounts[IdfImportLists::hcPlatedTooling]; }
    int NonPlatedToolingCount() const { return FHoleCounts[IdfImportLists::hcNonPlatedTooling]; }
    int PlatedOtherCount() const { return FHoleCounts[IdfImportLists::hcPlatedOther]; }
    int NonPlatedOtherCount() const { return FHoleCounts[IdfImportLists::hcNonPlatedOther]; }
    int ViaCount() const { return FHoleCounts[IdfImportLists::hcVia]; }
    // The hole boxes of the Options page by IdfImportLists::THoleClass.
    TCheckBox*& HoleBox(int HoleClass);
    std::array<TCheckBox*, IdfImportLists::HoleClassCount> HoleBoxes() const;
    bool WeHaveSelectedDesignator() const { return FWeHaveSelectedDesignator; }
    bool WeHaveSelectedPart() const { return FWeHaveSelectedPart; }

    bool StopRequest() const { return fStopRequest; }
    // The host's lines for the end report of an import (where its documents
    // are, what a stopped run wrote); used and cleared by the report.
    std::string ImportReportDetails;
    bool OkToContinue() const { return fOkToContinue; }

    // ---- Event handlers (virtual: the host dialog binds its own of the same name)
    virtual void FormCreate(TObject* Sender);
    virtual void ImportFormShow(TObject* Sender);
    virtual void FormDestroy(TObject* Sender);
    virtual void ImportButtonClick(TObject* Sender);
    virtual void AssemblyPathButtonClick(TObject* Sender);
    virtual void BoardFilePathEditDblClick(TObject* Sender);
    virtual void BoardFilePathButtonClick(TObject* Sender);
    virtual void LibraryFilePathEditDblClick(TObject* Sender);
    virtual void LibraryFilePathButtonClick(TObject* Sender);
    virtual void UpdateButtonClick(TObject* Sender);
    virtual void CancelButtonClick(TObject* Sender);
    virtual void StopButtonClick(TObject* Sender);
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    virtual void FormKeyDown(TObject* Sender, int& Key, TShiftState Shift);
    virtual void FormKeyPress(TObject* Sender, TChar& Key);
    // Pages, logs, help and folders.
    virtual void PageControl1Change(TObject* Sender);
    virtual void TabSheet3Show(TObject* Sender);
    virtual void SortByRadioGroupClick(TObject* Sender);
    virtual void DesignatorRadioButtonClick(TObject* Sender);
    virtual void PackageNameRadioButtonClick(TObject* Sender);
    virtual void SummaryRadioButtonClick(TObject* Sender);
    virtual void DetailRadioButtonClick(TObject* Sender);
    virtual void ErrorRadioButtonClick(TObject* Sender);
    virtual void LogMemoDblClick(TObject* Sender);
    virtual void HelpButtonClick(TObject* Sender);
    virtual void AssemblyPathEditDblClick(TObject* Sender);
    virtual void AssemblyPathEditExit(TObject* Sender);
    virtual void AssemblyDirCbClick(TObject* Sender);
    virtual void LibSearchPathButtonClick(TObject* Sender);
    // Settings, units, heights and colours.
    virtual void SetFeatureNameDefaultsClick(TObject* Sender);
    virtual void HeightUnitsComboChange(TObject* Sender);
    virtual void BrdThicknessEditChange(TObject* Sender);
    virtual void CopperThicknessChange(TObject* Sender);
    virtual void IgnoreRegionalDecPointClick(TObject* Sender);
    virtual void DefaultHeightEditChange(TObject* Sender);
    virtual void DefaultHeightEditExit(TObject* Sender);
    virtual void DefaultHeightEditKeyDown(TObject* Sender, int& Key, TShiftState Shift);
    virtual void HeightGridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    virtual void HeightGridDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    virtual void HeightGridKeyPress(TObject* Sender, TChar& Key);
    virtual void HeightGridKeyDown(TObject* Sender, int& Key, TShiftState Shift);
    virtual void ColourCheckBoxClick(TObject* Sender);
    virtual void ColourGridDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    virtual void ColourGridDblClick(TObject* Sender);
    virtual void ColourGridKeyDown(TObject* Sender, int& Key, TShiftState Shift);

    // ---- Public operations: workflow --------------------------------------------
    void RunShow(TObject* Sender);
    void RunPreFileBrowseSetup();
    // False when the board dialog was cancelled (the dialog then closes).
    bool BrowseForIdfFiles();
    void RunPostFileBrowseSetup();
    void UpDateControls(TObject* Sender);
    void AssignFileNames();
    std::string GetBoardName();
    void UpdateBoardThickness(bool ToIdf);
    bool PreCreateAssemblyActions();
    bool CheckAndCreateAssemblyDirectory();
    void CheckForUpdate();
    // After an import (neither flag) the folders its preparation made and
    // left empty are removed, a stopped import is reported as stopped, and
    // ImportReportDetails follows the first line of the box.
    void AdviseErrorsOrCloseExt(bool BeforeImport, bool Update);
    // Removes the folders the current run's preparation made that are empty.
    void RemoveEmptyFoldersMadeByRun();
    void ProgressInit(int Max);
    void ProgressStep();
    void ProgressReset();
    void UpDateCaption(const std::string& ProgStr);
    // The caption step of the system's own text Own and a file's text (a
    // name made of one), quoted.
    void UpDateCaption(std::string_view Own, sys::TFileText FileText);
    // The Status page's memo shows a log: a copy of the log (as compact as
    // the log) hands the memo its lines as its fill takes them.
    void ShowLog(const TIdfLog& Log);
    bool StopCheck();
    void CheckRegistryAssigned();
    bool ReUseCreated();
    bool UseLibrary();
    std::string GetVer();

    // ---- Public operations: pages, logs, help and folders -----------------------
    void DoFormSizeSettings();
    void DisplayProductHelp();
    void DisplayHtmlHelpTopic(const std::string& HelpFile, const std::string& Topic);
    void DisplayWinHelpTopic(const std::string& HelpFile, const std::string& Topic);
    void ShowAboutDetails(const std::string& ProductName, const std::string& ParentProduct,
                          const std::string& ParentVer);
    // Virtual: the host dialog keeps the field locked while its vault is in use.
    virtual void AssemblyPathEnableCheck();
    // The help-context number of a control of this form by its name (0: none).
    static int HelpContextOf(const std::string& ControlName);

    // ---- Public operations: settings, units, heights and colours ----------------
    void GetRegSettings();
    void SetRegSettings();
    void InitialiseFeatureNames();
    void SaveFeatureNames();
    void SetDefaultFeatureNames();
    void InitFormUnits();
    void UpdateUnitsLabels(const std::string& Units);
    bool FpNumberEditChangeCheck(TEdit* Edit, const std::string& Comment);
    void LoadHeightGrid();
    // Widens the name column of the heights grid to its longest package name.
    void FitHeightGridNames();
    // The columns' widths: at least 178 and 61 (and a scroll bar's width with
    // at most 7 rows); a wider column keeps its width.
    void UpdateHeightGrid();
    void UpdateIdfWithHeight();
    void LoadColours();
    bool PrefixInUse(const std::shared_ptr<TSection>& Section, char Prefix);
    int GetPrefixColour(const std::string& Prefix);
    double GetEditedHeight(const std::string& GeometryName);
    std::string GetColourInfo();
    std::string GetPCBPartColourInfo();
    double GetFormBoardThicknessInThou();
    double GetFormCopperThicknessInThou();
    // The colour table, name=colour entries ("|" when joined).
    const sys::TStringList& ColourHoldingList() const { return FColourHoldingList; }
    // The default colour table, in its order.
    static const sys::TStringList& DefaultColourTable();

    // ==== content checks, part selection, placement list and outline lists ======
    // (definitions in IdfImportV4_XE2Checks.cpp, IdfImportV4_XE2Parts.cpp,
    //  IdfImportV4_XE2Placement.cpp and IdfImportV4_XE2Lists.cpp)
    // Content checks and hole filter.
    void CheckForBoardOutline();
    void CheckForSpecialPcbOutlineSections();
    void SetupHoleFilter();
    void CheckForDrilledHoles();
    void ReportOnFilteredHoles();
    void CheckForIdfKeepoutsAndOutlines();
    void UpdateHoleFilterEnable();
    void UpdateHoleFilterSizeEdit();
    bool PlaceHoleTest(const TDataRec& DataRec, bool Log);
    void CountHoles();
    void HoleCountToCheckBoxHints();
    void FilteredHoleCountToCheckBoxHints();
    void AddHoleFilterDataToLog();
    void SuppressPlaceFeatVisibiltyCheck();
    virtual void AllHolesCbButtonClick(TObject* Sender);
    virtual void NoneHolesCbButtonClick(TObject* Sender);
    virtual void GreaterThanRbClick(TObject* Sender);
    virtual void LessThanRBClick(TObject* Sender);
    virtual void HoleFilterSizeEditChange(TObject* Sender);
    virtual void HoleFilterCbClick(TObject* Sender);
    virtual void RouteKeepoutCBClick(TObject* Sender);
    virtual void PlaceKeepoutCBClick(TObject* Sender);
    virtual void ViaKeepoutCBClick(TObject* Sender);
    virtual void RouteOutlineCBClick(TObject* Sender);
    virtual void PlaceOutlineCBClick(TObject* Sender);
    virtual void PlaceRegionCBClick(TObject* Sender);
    // Part selection, cross-reference file and library lookup.
    void InitSelectionLists();
    void GetPackageNameList(sys::TStringList& List);
    void GetSelectedDesignators();
    void GetSelectedPackages();
    bool ThisDesignatorIsSelectedExt(const std::string& Des);
    bool PartSelectionCheckExt(const std::string& PartName);
    void GetXrefPartList();
    void LoadXrefData();
    void ConstructPartNameData(const std::string& PackageName, std::string& Folder, std::string& PartNameNoExt,
                               std::string& Ext, std::string& Config);
    bool FileExistsRecursive(const std::string& FileNameNoPath, const std::string& BaseDir, bool recurse,
                             std::string& Dir);
    bool CheckIfPartExistsExt(const std::string& PartName, const sys::TStringList& SearchPathList, bool UseFpXref,
                              std::string& LibPath, std::string& Ext);
    // The same within the search of a pass over the packages, made of SearchPathList.
    bool CheckIfPartExistsExt(const std::string& PartName, const sys::TStringList& SearchPathList,
                              IdfImportLists::TLibrarySearch& Search, bool UseFpXref, std::string& LibPath,
                              std::string& Ext);
    void UpdateUseLibPartsAndUseXref();
    void UseXrefUpdate();
    virtual void FilterTabShow(TObject* Sender);
    virtual void SelectAllButtonClick(TObject* Sender);
    virtual void SelectNoneButtonClick(TObject* Sender);
    virtual void SelectedDesignatorsCheckListBoxClick(TObject* Sender);
    virtual void SelectedPackageNamesCheckListBoxClick(TObject* Sender);
    virtual void UseLibPartsClick(TObject* Sender);
    virtual void UseXrefCheckboxClick(TObject* Sender);
    virtual void XrefButtonClick(TObject* Sender);
    virtual void EditXrefButtonClick(TObject* Sender);
    virtual void ShowPartUsageButtonClick(TObject* Sender);
    // Placement list.
    void PrepareGlobalPlacementList();
    void SetUpPartPlacementList();
    void AddActualPartsToPlacementList();
    void AddOutlinesToPlacementList();
    void SetMechPartFlag();
    // The auto parts' folder, made when an import is about to build auto
    // parts (a build of the list alone makes no folder).
    void CreateAutoPartsFolder();
    void RunShowPartUsingGlobalList();
    void DisplayPartUsageList(const sys::TStringList& List);
    // Outline, hole and feature lists for the host.
    void GetDrilledHoleOutlineLists(TOutlineListList& OutlineLists);
    void GetMiscFeatureOutlineLists(TOutlineListList& OutlineLists);
    void GetPcbFeatureOutlineLists(TOutlineListList& OutlineLists);
    bool DoMiscOutlineSectionCheck(TSectionType SectionType);
    std::string BuildIdfSectionFeatureNameWithIndex(const std::shared_ptr<TSection>& Section, int Index);
    std::string BuildGenericIdfSectionAttributeNameWithIndex(const std::shared_ptr<TSection>& Section, int Index);
    void GetDrilledHoleUpdateOutlineLists(bool PlatedMh, bool NonPlatedMh, bool PlatedPins, bool NonPlatedPins,
                                          bool Vias, bool PlatedTooling, bool NonPlatedTooling, bool PlatedOther,
                                          bool NonPlatedOther, TOutlineListList& OutlineLists);
    void GetMiscFeatureUpdateOutlineLists(bool RouteKeepouts, bool PlaceKeepouts, bool ViaKeepouts, bool RouteOutlines,
                                          bool PlaceOutlines, TOutlineListList& OutlineLists);
    void GetOtherOutlineLists(TOutlineListList& OutlineLists);
    // ==== end of content checks, part selection, placement list and outline lists

    // The dialog's feature and layer words, for the naming rules.
    IdfImportLists::TFeatureWords FeatureWords() const;

    // ---- A new board assembly, process data notes and older operations
    //      (IdfImportV4_XE2NewAssembly.cpp)
    // Asks for a folder and a board name ("New ECAD Assembly") and prepares
    // the dialog for a new assembly there from the built-in sample pair; True
    // only after OK with both fields filled in.
    bool SetUpForNewECadAssy();
    // New-assembly mode: no board file is asked for, the library and update
    // controls are hidden, the sample pair "tmp" is loaded; then shown modally.
    void CreateNewECadAssemblyWithOptions();
    // A first note of some NOTES section holds "PDM_DATA" (a to z folded).
    bool CheckForPdmData();
    // The same test as CheckForPdmData.
    bool CheckForThermalData();
    // Appends the data lines of the first NOTES section to PdmDataList.
    void LoadPdmData();
    // The older end-of-import report: mrOk with an empty error log, else the
    // pages shown, a warning box and no result.
    void AdviseErrorsOrClose();
    // The older progress start: height 58, bar 0 of 1, pages hidden, the
    // part-file list and the error log cleared.
    void InitImportProgress();
    bool ReUseBoard();
    // A folder for the edit that was double-clicked (Sender), with "/".
    void PathEditDblClick(TObject* Sender);
    // Does nothing.
    void DisplayHelp(const std::string& HelpFilename, const std::string& Topic);

    // ---- Feature names and their decoding (IdfImportV4_XE2Names.cpp)
    std::string BuildHoleFeatureName(TPlatingStyle Plating, THoleType Hole);
    std::string BuildIdfSectionFeatureName(TSectionType SecType, TLayerType LayerType, int Index);
    std::string BuildIdfSectionFeatureNameExt(const std::shared_ptr<TSection>& Section, int Index);
    std::string BuildIdfSectionAttributeName(const std::shared_ptr<TSection>& Section, int Index);
    void GetSectionInfoFromFeatureName(const std::string& ElementName, TSectionType& SectionType, std::string& Name,
                                       TLayerType& Layer);
    void SectionInfoFromFeatureNameExt(const std::string& ElementName, TSectionType& SectionType, std::string& Name,
                                       TLayerType& Layer);
    int CountSectionsOfType(TSectionType SectionType);

    // ---- Placement update comparison and further lookups (IdfImportV4_XE2Update.cpp)
    void GetPlacementUpdateList(std::shared_ptr<TSection>& PlaceSectionFromMCAD,
                                std::shared_ptr<TSection>& PlaceSectionFromIDF);
    bool ThisPartIsSelected(const std::string& PartName);
    bool ThisDesignatorIsSelected(const std::string& Des);
    int GetPlacementCount(const std::shared_ptr<TSection>& PlacementSection);
    bool CheckIfPartExists(const std::string& PartName, const sys::TStringList& SearchPathList, bool UseFpXref,
                           std::string& LibPath);
    bool GetPartDirAndNameExt(std::string& Dir, std::string& Name, std::string& Ext);

protected:
    // Content checks: hole counts, filtered counts and the kept filter sizes.
    // Both by IdfImportLists::THoleClass.
    IdfImportLists::THoleCounts FHoleCounts{};
    IdfImportLists::THoleCounts FFilteredHoleCounts{};
    std::string FHoleFilterGreaterThanVal = "0";
    std::string FHoleFilterLessThanVal = "100";
    // Part selection and cross-reference data.
    sys::TStringList FSelectedPackageList;
    sys::TStringList FSelectedDesList;
    sys::TStringList FPartXrefLookupList;
    bool FWeHaveSelectedDesignator = false;
    bool FWeHaveSelectedPart = false;
    // Colour table, "|"-delimited.
    sys::TStringList FColourHoldingList;

    bool fStopRequest = false;
    // The stop check has logged the request of this run (one line per stop).
    bool fStopLogged = false;
    // The folders the preparation of the current run created, outermost first.
    std::vector<std::string> FFoldersMadeByRun;
    bool fOkToContinue = false;
    // The last load into ImportIDF read both files without failure.
    bool fPairLoaded = false;

private:
    // Shows a count on each hole box as its hint.
    void SetHoleBoxHints(const IdfImportLists::THoleCounts& Counts);
    // The controls, one function per page (IdfImportV4_XE2Layout.cpp).
    void CreateControls();
    void CreateImportPage();
    void CreateSettingsPage();
    void CreateOptionsPage();
    void CreatePartsPage();
    void CreateFeatureNamesPage();
    void CreateLogPages();
    void BindEvents();
    // Empties the seven string lists the dialog owns.
    void ClearOwnedLists();
    // A new IDF object with the output unit and the decimal-point choice of
    // the one in use.
    std::shared_ptr<TIDFfile> NewIdfObject();
    // Replaces the IDF object by a new one loaded from the built-in sample
    // pair for BoardName.
    bool LoadNewBoardSample(const std::string& BoardName);
    // Rebuilds the dialog's IDF object from two file records and loads it.
    bool ReloadPair(const TFilePath& Board, const TFilePath& Lib);
    // Loads a board file and its library into the IDF object, with the
    // dialog showing what it reads. A file that is no IDF board or panel
    // file is read alone (its reason logged) before any library question;
    // the library question opens in the board's folder and proposes the
    // library last used with that board. The path is a copy of its own: the
    // text it came from (a dialog of the IDF object) may go with the object.
    bool LoadBoardPair(std::string Board);
    // The board file and the library last loaded with it (from the settings
    // at show, then from every load).
    std::string FLastPairBoard;
    std::string FLastPairLibrary;
    // The board thickness field's last text that a run can use: a number, or
    // empty for the thickness of the board file.
    std::string FBrdThicknessInUse;
    // The IDF object whose board text the Board page holds. Every pair is read
    // into a new object, so the page is filled once per pair, not at each show.
    std::weak_ptr<const TIDFfile> FBrdMemoIdf;
    // The default height field's number in the output unit; false (number
    // box shown) when it holds no number.
    bool ReadDefaultHeight(double& Height);
    // Neither the ".chm" nor the ".hlp" form of HelpFilename exists.
    bool HelpFileMissing() const;
    // The information box that the help file does not exist.
    void TellHelpFileMissing();
};
