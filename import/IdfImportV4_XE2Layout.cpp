// The import dialog's controls: creation, captions, positions at the design
// size (client area 531 x 416), event bindings and help-context numbers.

#include "IdfImportV4_XE2.h"

#include "ControlMaking.h"

#include <QFont>
#include <QTabBar>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace forms;

namespace {

// Shared by the three path edits, which open the browse dialog on a double-click (see BindEvents).
const char* const kBrowseHint = "Double-Click or Press Button to Browse...";

}  // namespace

// Builds the whole dialog. Help contexts are assigned last, after every page's controls exist.
void TIdfImportFormV4_XE2::CreateControls()
{
    SetName("IdfImportFormV4_XE2");
    SetCaption("Import IDF");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu | biHelp);
    SetClientWidth(531);
    SetClientHeight(416);
    KeyPreview = true;

    // Back to front: progress bar, page control, Stop button.
    ProgressBar1 = Make<TProgressBar>(this, "ProgressBar1", 0, 0, 425, 16);
    // Step is 1, so each step of the bar advances it by one unit.
    ProgressBar1->Smooth = true;
    ProgressBar1->Step = 1;
    // The page control is created at the full client size, then aligned to the client area so it
    // follows resizing.
    PageControl1 = Make<TPageControl>(this, "PageControl1", 0, 0, 531, 416);
    PageControl1->SetAlign(alClient);
    // A smaller tab font, so that the eight tabs fit the dialog's width.
    if (QTabBar* tabs = PageControl1->tabBar()) {
        QFont font = tabs->font();
        // pointSizeF() is -1 when the font's size was set in pixels. In that case the pixel size
        // is scaled instead, for example 12 px becomes 9 px, and 1 px would become 0, which is
        // raised to 1.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.75);
        else
            font.setPixelSize(std::max(1, font.pixelSize() * 3 / 4));
        tabs->setFont(font);
        // With no scroll buttons every tab has to fit across the bar at once, which is why the
        // font is reduced.
        tabs->setUsesScrollButtons(false);
    }
    // Left 466 plus width 65 reaches 531, the right edge of the client area.
    StopButton = MakeCaptioned<TButton>(this, "StopButton", "Stop", 466, 0, 65, 25);
    StopButton->SetPicture(TButtonPicture::Stop);
    // It stays at the top right when the window widens, and grows to the left
    // when its caption needs more room, so it never passes the window's edge.
    StopButton->SetAnchors(akTop | akRight);
    // Raised above the page control, which was created after it and would otherwise cover it.
    StopButton->BringToFront();

    // The pages are built in this order, which is also the order of their controls in the
    // help-number table.
    CreateImportPage();
    CreateSettingsPage();
    CreateOptionsPage();
    CreatePartsPage();
    CreateFeatureNamesPage();
    CreateLogPages();

    // The dialog opens on the Import page.
    PageControl1->SetActivePage(TabSheet1);

    // The search finds descendants at every depth, not only direct children. Any control missing
    // from the table, such as the labels, gets 0.
    HelpContext = HelpContextOf(Name());
    for (QWidget* widget : findChildren<QWidget*>())
        if (auto* control = dynamic_cast<TControl*>(widget)) control->HelpContext = HelpContextOf(control->Name());
}

// "I&mport": the three file paths, Create Assembly, Update, Cancel and Help.
void TIdfImportFormV4_XE2::CreateImportPage()
{
    TabSheet1 = MakeSheet(PageControl1, "TabSheet1", "I&mport");
    // The group is 507 wide at left 8, so it ends at 515 and leaves 8 pixels on each side of the
    // 531 page.
    PathsGroupBox = MakeCaptioned<TGroupBox>(TabSheet1, "PathsGroupBox", "Files", 8, 4, 507, 122);
    // The fields stand in one column clear of the widest label ("Assembly Path").
    Label1 = MakeLabel(PathsGroupBox, "Label1", "Board File", 10, 24);
    // Each edit spans 106 to 466 and its browse button 472 to 497, which stays inside the group's
    // width of 507.
    BoardFilePathEdit = Make<TEdit>(PathsGroupBox, "BoardFilePathEdit", 106, 20, 360, 23);
    // The board and library paths are read-only, so they change only through browsing. The
    // assembly path can also be typed, and its exit handler is bound in BindEvents.
    BoardFilePathEdit->SetReadOnly(true);
    BoardFilePathButton = MakeCaptioned<TButton>(PathsGroupBox, "BoardFilePathButton", "...", 472, 19, 25, 25);
    Label2 = MakeLabel(PathsGroupBox, "Label2", "Library File", 10, 52);
    LibraryFilePathEdit = Make<TEdit>(PathsGroupBox, "LibraryFilePathEdit", 106, 48, 360, 23);
    LibraryFilePathEdit->SetReadOnly(true);
    LibraryFilePathButton = MakeCaptioned<TButton>(PathsGroupBox, "LibraryFilePathButton", "...", 472, 47, 25, 25);
    Label5 = MakeLabel(PathsGroupBox, "Label5", "Assembly Path", 10, 80);
    AssemblyPathEdit = Make<TEdit>(PathsGroupBox, "AssemblyPathEdit", 106, 76, 360, 23);
    AssemblyPathButton = MakeCaptioned<TButton>(PathsGroupBox, "AssemblyPathButton", "...", 472, 75, 25, 25);
    for (TEdit* edit : {BoardFilePathEdit, LibraryFilePathEdit, AssemblyPathEdit}) edit->SetHint(kBrowseHint);
    // Placed under the path fields in the same column at x 106.
    AssemblyDirCb =
        MakeCaptioned<TCheckBox>(PathsGroupBox, "AssemblyDirCb", "Assembly Path from &IDF Files", 106, 101, 220, 19);
    ImportButton = MakeCaptioned<TButton>(TabSheet1, "ImportButton", "Create &Assembly", 8, 134, 120, 25);
    ImportButton->ModalResult = sys::mrOk;
    // The Import button starts disabled.
    ImportButton->SetEnabled(false);
    UpdateButton = MakeCaptioned<TButton>(TabSheet1, "UpdateButton", "&Update Assembly", 136, 134, 120, 25);
    CancelButton = MakeCaptioned<TButton>(TabSheet1, "CancelButton", "&Cancel", 340, 134, 85, 25);
    CancelButton->ModalResult = sys::mrCancel;
    CancelButton->Cancel = true;
    HelpButton = MakeCaptioned<TButton>(TabSheet1, "HelpButton", "&Help", 430, 134, 85, 25);
    // In the buttons' row while a file pair is read (the buttons are hidden then).
    LoadStatusLabel = MakeCaptioned<TLabel>(TabSheet1, "LoadStatusLabel", "", 8, 138, 507, 19);
    // Its text is made to fit the row: neither the label nor the form grows for it.
    LoadStatusLabel->SetAutoSize(false);
    LoadStatusLabel->SetWordWrap(true);
    // The bounds are set again now that AutoSize is off, so the row keeps 507 x 19 whatever size
    // the label took while it could size itself.
    LoadStatusLabel->SetBounds(8, 138, 507, 19);
    // The label starts hidden.
    LoadStatusLabel->SetVisible(false);
}

// "&Settings": library parts and their search paths, the cross-reference file, re-use of
// created parts, colours and heights.
void TIdfImportFormV4_XE2::CreateSettingsPage()
{
    TabSheet2 = MakeSheet(PageControl1, "TabSheet2", "&Settings");
    LibPartsGroupBox = MakeCaptioned<TGroupBox>(TabSheet2, "LibPartsGroupBox", "Library Parts", 8, 4, 507, 104);
    UseLibParts = MakeCaptioned<TCheckBox>(LibPartsGroupBox, "UseLibParts", "Use &Library Parts", 10, 20, 150, 19);
    SearchSubDirs =
        MakeCaptioned<TCheckBox>(LibPartsGroupBox, "SearchSubDirs", "Search Sub-Directories", 170, 20, 170, 19);
    UseXrefCheckbox = MakeCaptioned<TCheckBox>(LibPartsGroupBox, "UseXrefCheckbox", "Use Xref File", 350, 20, 140, 19);
    Label3 = MakeLabel(LibPartsGroupBox, "Label3", "Paths", 10, 50);
    // The path combo spans 70 to 466, with its button at 472, the same right edge as on the Import
    // page.
    LibSearchPathCombobox = Make<TComboBox>(LibPartsGroupBox, "LibSearchPathCombobox", 70, 46, 396, 23);
    LibSearchPathButton = MakeCaptioned<TButton>(LibPartsGroupBox, "LibSearchPathButton", "...", 472, 45, 25, 25);
    XrefLabel = MakeLabel(LibPartsGroupBox, "XrefLabel", "Xref File", 10, 78);
    // The Xref field is shorter than the path combo, leaving room for both the browse button (412
    // to 437) and Edit (442 to 497).
    XrefEdit = Make<TEdit>(LibPartsGroupBox, "XrefEdit", 70, 74, 336, 23);
    XrefButton = MakeCaptioned<TButton>(LibPartsGroupBox, "XrefButton", "...", 412, 73, 25, 25);
    EditXrefButton = MakeCaptioned<TButton>(LibPartsGroupBox, "EditXrefButton", "Edit", 442, 73, 55, 25);
    IdfPartsGroupBox = MakeCaptioned<TGroupBox>(TabSheet2, "IdfPartsGroupBox", "IDF Parts", 8, 112, 507, 44);
    ReUseCreatedParts =
        MakeCaptioned<TCheckBox>(IdfPartsGroupBox, "ReUseCreatedParts", "Re-Use &Created Parts", 10, 20, 170, 19);
    ReUseBoardPart =
        MakeCaptioned<TCheckBox>(IdfPartsGroupBox, "ReUseBoardPart", "Re-Use Boar&d Part", 190, 20, 170, 19);
    ColoursGroupBox = MakeCaptioned<TGroupBox>(TabSheet2, "ColoursGroupBox", "Colors", 8, 160, 214, 196);
    // goRowSelect selects whole rows in the colour grid.
    ColourGrid = MakeTwoColumnGrid(ColoursGroupBox, "ColourGrid", 8, 20, 198, 146, 90, goRowSelect);
    ColourGrid->SetHint("Double-Click to edit...");
    ColourCheckBox =
        MakeCaptioned<TCheckBox>(ColoursGroupBox, "ColourCheckBox", "Show &All Designators", 8, 171, 190, 19);
    HeightsGroupBox = MakeCaptioned<TGroupBox>(TabSheet2, "HeightsGroupBox", "Heights", 228, 160, 287, 196);
    // In the height grid, cells can be edited and columns resized, which is why it gets both
    // scroll bars.
    HeightGrid = MakeTwoColumnGrid(HeightsGroupBox, "HeightGrid", 8, 20, 271, 112, 130, goEditing | goColSizing);
    // Columns widened past the grid (a long package name, the user's drag) scroll.
    HeightGrid->SetScrollBars(forms::ssBoth);
    DefaultHeightEdit = Make<TEdit>(HeightsGroupBox, "DefaultHeightEdit", 110, 138, 90, 23);
    DefaultHeightLabel =
        MakeLabel(HeightsGroupBox, "DefaultHeightLabel", "Default &Height:", 8, 142, DefaultHeightEdit);
    HeightUnitsCombo = Make<TComboBox>(HeightsGroupBox, "HeightUnitsCombo", 110, 166, 110, 23);
    // The items are added in this order, so their indices are 0 Millimeter, 1 Inch, 2 Thou.
    for (const char* unit : {"Millimeter", "Inch", "Thou"}) HeightUnitsCombo->Items->Add(unit);
    HeightUnitsLabel = MakeLabel(HeightsGroupBox, "HeightUnitsLabel", "&Units:", 8, 170, HeightUnitsCombo);
}

// "&Options": holes and the hole filter, keepouts, outlines, board and PCB features.
void TIdfImportFormV4_XE2::CreateOptionsPage()
{
    TabSheet3 = MakeSheet(PageControl1, "TabSheet3", "&Options");
    HolesGroupBox = MakeCaptioned<TGroupBox>(TabSheet3, "HolesGroupBox", "Holes", 8, 4, 507, 126);
    // The boxes are laid out in columns of three. For class hc the column is hc / 3 and the row is
    // hc % 3, so hc 4 lands at left 146, top 40, and hc 8 at left 282, top 60. Each box is stored
    // through HoleBox, so HoleClassInfo(hc) must describe the same class as HoleBoxMembers[hc].
    // BoxName is also the name looked up in HelpContextOf.
    for (int hc = 0; hc < IdfImportLists::HoleClassCount; ++hc) {
        const IdfImportLists::THoleClassInfo& info = IdfImportLists::HoleClassInfo(hc);
        HoleBox(hc) = MakeCaptioned<TCheckBox>(HolesGroupBox, info.BoxName, info.Caption, 10 + (hc / 3) * 136,
                                               20 + (hc % 3) * 20, 136, 19);
    }
    // "All" spans 418 to 458 and "None" spans 461 to 501, both inside the 507-wide group.
    AllHolesCbButton = MakeCaptioned<TButton>(HolesGroupBox, "AllHolesCbButton", "All", 418, 18, 40, 25);
    NoneHolesCbButton = MakeCaptioned<TButton>(HolesGroupBox, "NoneHolesCbButton", "None", 461, 18, 40, 25);
    HoleFilterCb = MakeCaptioned<TCheckBox>(HolesGroupBox, "HoleFilterCb", "Hole Filter", 10, 94, 90, 19);
    // The filter group sits to the right of the filter tick at x 104. Its radio buttons, size edit
    // and units label are its children.
    HoleFilterGb = MakeCaptioned<TGroupBox>(HolesGroupBox, "HoleFilterGb", "", 104, 82, 250, 38);
    GreaterThanRb = MakeCaptioned<TRadioButton>(HoleFilterGb, "GreaterThanRb", ">=", 6, 12, 50, 19);
    LessThanRB = MakeCaptioned<TRadioButton>(HoleFilterGb, "LessThanRB", "<=", 56, 12, 50, 19);
    HoleFilterSizeEdit = Make<TEdit>(HoleFilterGb, "HoleFilterSizeEdit", 108, 9, 80, 23);
    HoleFilterUnitsLabel = MakeCaptioned<TLabel>(HoleFilterGb, "HoleFilterUnitsLabel", "mm", 194, 13, 40, 15);

    // Keepouts, outlines and the Suppress and Board groups form three columns at 8, 164 and 320,
    // with 6-pixel gaps. The last column ends at 515.
    KeepoutGroup = MakeCaptioned<TGroupBox>(TabSheet3, "KeepoutGroup", "Keepouts", 8, 134, 150, 98);
    RouteKeepoutCB = MakeCaptioned<TCheckBox>(KeepoutGroup, "RouteKeepoutCB", "Route", 10, 20, 140, 19);
    PlaceKeepoutCB = MakeCaptioned<TCheckBox>(KeepoutGroup, "PlaceKeepoutCB", "Place", 10, 42, 140, 19);
    ViaKeepoutCB = MakeCaptioned<TCheckBox>(KeepoutGroup, "ViaKeepoutCB", "Via", 10, 64, 140, 19);
    OutlineGroup = MakeCaptioned<TGroupBox>(TabSheet3, "OutlineGroup", "Outlines", 164, 134, 150, 98);
    // The outline boxes are 19 apart rather than 22, so four of them fit in the same 98-pixel
    // height. The last one ends at 94.
    RouteOutlineCB = MakeCaptioned<TCheckBox>(OutlineGroup, "RouteOutlineCB", "Route", 10, 18, 140, 19);
    PlaceOutlineCB = MakeCaptioned<TCheckBox>(OutlineGroup, "PlaceOutlineCB", "Place", 10, 37, 140, 19);
    PlaceRegionCB = MakeCaptioned<TCheckBox>(OutlineGroup, "PlaceRegionCB", "Place Region", 10, 56, 140, 19);
    OtherOutlineCB = MakeCaptioned<TCheckBox>(OutlineGroup, "OtherOutlineCB", "Other", 10, 75, 140, 19);
    SuppressGroupBox = MakeCaptioned<TGroupBox>(TabSheet3, "SuppressGroupBox", "Suppress", 320, 134, 195, 46);
    SuppressPlaceFeatures =
        MakeCaptioned<TCheckBox>(SuppressGroupBox, "SuppressPlaceFeatures", "Suppress Place Features", 10, 20, 180, 19);
    BoardGroupBox = MakeCaptioned<TGroupBox>(TabSheet3, "BoardGroupBox", "Board", 320, 184, 195, 48);
    // An empty edit means the thickness from the board file is used.
    BrdThicknessEdit = Make<TEdit>(BoardGroupBox, "BrdThicknessEdit", 80, 18, 70, 23);
    BrdThicknessEdit->SetHint("Leave empty to use board thickness entry in IDF Board file");
    BrdThicknessLabel = MakeLabel(BoardGroupBox, "BrdThicknessLabel", "Thic&kness:", 10, 22, BrdThicknessEdit);
    BrdThicknessLabel->SetWidth(68);
    BoardThicknessUnitsLabel = MakeCaptioned<TLabel>(BoardGroupBox, "BoardThicknessUnitsLabel", "mm", 156, 22, 36, 15);

    CopperGroupBox = MakeCaptioned<TGroupBox>(TabSheet3, "CopperGroupBox", "PCB Features", 8, 236, 306, 90);
    // Each entry pairs a member to fill with its caption. featureNames runs parallel to it, and
    // the loop's bound of 6 is the length of both arrays.
    const std::pair<TCheckBox**, const char*> featureBoxes[] = {{&DoPads, "Pads"},
                                                                {&DoVias, "Vias"},
                                                                {&DoTracks, "Tracks"},
                                                                {&DoOverlays, "Overlays"},
                                                                {&DoOverlayText, "Overlay Text"},
                                                                {&DoPolygons, "Polygons"}};
    const char* const featureNames[] = {"DoPads", "DoVias", "DoTracks", "DoOverlays", "DoOverlayText", "DoPolygons"};
    // The boxes form three columns of two. For index i the left is 10 + (i / 2) * 96 and the top
    // is 18 + (i % 2) * 20. The third column ("Overlay Text", "Polygons") is 104 wide instead of
    // 94, so it ends at 306, the group's width. For example, i = 4 gives left 202, top 18, width
    // 104.
    for (int i = 0; i < 6; ++i)
        *featureBoxes[i].first =
            MakeCaptioned<TCheckBox>(CopperGroupBox, featureNames[i], featureBoxes[i].second, 10 + (i / 2) * 96,
                                     18 + (i % 2) * 20, i / 2 == 2 ? 104 : 94, 19);
    // The thickness row sits at y 60, below both rows of boxes.
    CopperThickness = Make<TEdit>(CopperGroupBox, "CopperThickness", 130, 60, 70, 23);
    CopperThicknessLabel =
        MakeLabel(CopperGroupBox, "CopperThicknessLabel", "Copper T&hickness:", 10, 64, CopperThickness);
    CopperThicknessLabel->SetWidth(118);
    CopperThicknessUnitsLabel =
        MakeCaptioned<TLabel>(CopperGroupBox, "CopperThicknessUnitsLabel", "mm", 206, 64, 40, 15);
    MiscGroupBox = MakeCaptioned<TGroupBox>(TabSheet3, "MiscGroupBox", "Miscellaneous", 320, 236, 195, 90);
    // This box belongs to the page itself rather than to the Miscellaneous group. It sits at y
    // 334, below the groups, which end at 326.
    IgnoreRegionalDecPoint = MakeCaptioned<TCheckBox>(TabSheet3, "IgnoreRegionalDecPoint",
                                                      "Ignore Regional Decimal Point Setting", 10, 334, 290, 19);
    ShowPartUsageButton = MakeCaptioned<TButton>(TabSheet3, "ShowPartUsageButton", "Show Parts", 425, 331, 90, 25);
}

// "Select &Parts": the designator and package lists.
void TIdfImportFormV4_XE2::CreatePartsPage()
{
    FilterTab = MakeSheet(PageControl1, "FilterTab", "Select &Parts");
    SortByRadioGroup = MakeCaptioned<TRadioGroup>(FilterTab, "SortByRadioGroup", "Sort By", 8, 4, 260, 46);
    DesignatorRadioButton =
        MakeCaptioned<TRadioButton>(SortByRadioGroup, "DesignatorRadioButton", "Designator", 10, 20, 110, 19);
    PackageNameRadioButton =
        MakeCaptioned<TRadioButton>(SortByRadioGroup, "PackageNameRadioButton", "Package Name", 130, 20, 120, 19);
    SelectAllButton = MakeCaptioned<TButton>(FilterTab, "SelectAllButton", "Select All", 330, 16, 90, 25);
    SelectNoneButton = MakeCaptioned<TButton>(FilterTab, "SelectNoneButton", "De-Select All", 425, 16, 90, 25);
    // Both lists share the same bounds. The package list is hidden here, so only the designator
    // list shows at first.
    SelectedDesignatorsCheckListBox =
        Make<TCheckListBox>(FilterTab, "SelectedDesignatorsCheckListBox", 8, 56, 507, 250);
    SelectedPackageNamesCheckListBox =
        Make<TCheckListBox>(FilterTab, "SelectedPackageNamesCheckListBox", 8, 56, 507, 250);
    for (TCheckListBox* list : {SelectedDesignatorsCheckListBox, SelectedPackageNamesCheckListBox}) {
        // Each list shows its items in four columns, and only one item can be selected at a time.
        list->SetColumns(4);
        list->SetMultiSelect(false);
        // Its height is set from the page control's on every way in; it follows the page from there.
        list->SetAnchors(akLeft | akTop | akRight | akBottom);
    }
    SelectedPackageNamesCheckListBox->Hide();
}

// "&Feature Names": the sketch and feature names.
void TIdfImportFormV4_XE2::CreateFeatureNamesPage()
{
    FeatureNamesTab = MakeSheet(PageControl1, "FeatureNamesTab", "&Feature Names");
    // Each row names the members to fill with the new label and edit, and the object names to give
    // them.
    struct TNameRow {
        TLabel** Label;
        const char* LabelName;
        const char* Caption;
        TEdit** Edit;
        const char* EditName;
    };
    // A group's height is 20 plus 28 per row, so three rows give 104. Each edit starts at 100 and
    // ends 10 pixels short of the group's right side, for example 397 wide in a 507 group and 140
    // wide in a 250 group. Each label sits 4 pixels lower than its edit so the text lines up.
    auto nameGroup = [](QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        std::initializer_list<TNameRow> rows) {
        TGroupBox* group =
            MakeCaptioned<TGroupBox>(parent, name, caption, left, top, width, 20 + 28 * int(rows.size()));
        int y = 20;
        for (const TNameRow& row : rows) {
            *row.Edit = Make<TEdit>(group, row.EditName, 100, y, width - 110, 23);
            *row.Label = MakeLabel(group, row.LabelName, row.Caption, 10, y + 4);
            y += 28;
        }
        return group;
    };
    FeaturesGroupBox = nameGroup(
        FeatureNamesTab, "FeaturesGroupBox", "Features", 8, 4, 507,
        {{&SketchTitleLabel, "SketchTitleLabel", "Sketch Title", &SketchTitle, "SketchTitle"},
         {&BoardOutlineNameLabel, "BoardOutlineNameLabel", "Board Outline", &BoardOutlineName, "BoardOutlineName"},
         {&PartOutlineNameLabel, "PartOutlineNameLabel", "Part Outline", &PartOutlineName, "PartOutlineName"}});
    // The second row of groups starts at 112, just below the Features group (4 + 104 = 108). The
    // two groups span 8 to 258 and 265 to 515.
    OutlineNamesGroupBox = nameGroup(
        FeatureNamesTab, "OutlineNamesGroupBox", "Outlines", 8, 112, 250,
        {{&PlaceOutlineNameLabel, "PlaceOutlineNameLabel", "Placement", &PlaceOutlineName, "PlaceOutlineName"},
         {&RouteOutlineNameLabel, "RouteOutlineNameLabel", "Route", &RouteOutlineName, "RouteOutlineName"},
         {&PlaceRegionNameLabel, "PlaceRegionNameLabel", "Place Region", &PlaceRegionName, "PlaceRegionName"}});
    KeepoutNamesGroupBox = nameGroup(
        FeatureNamesTab, "KeepoutNamesGroupBox", "Keep Outs", 265, 112, 250,
        {{&PlaceKeepoutNameLabel, "PlaceKeepoutNameLabel", "Placement", &PlaceKeepoutName, "PlaceKeepoutName"},
         {&RouteKeepoutNameLabel, "RouteKeepoutNameLabel", "Route", &RouteKeepoutName, "RouteKeepoutName"},
         {&ViaKeepoutNameLabel, "ViaKeepoutNameLabel", "Via", &ViaKeepoutName, "ViaKeepoutName"}});
    // At y 224, 8 pixels below the lower groups, which end at 216, with its right edge at 515.
    SetFeatureNameDefaults =
        MakeCaptioned<TButton>(FeatureNamesTab, "SetFeatureNameDefaults", "Default", 440, 224, 75, 25);
}

// "Sta&tus", "&Board" and "Lib&rary": the log views and the two files.
void TIdfImportFormV4_XE2::CreateLogPages()
{
    StatusTab = MakeSheet(PageControl1, "StatusTab", "Sta&tus");
    NewLogRadioGroup = MakeCaptioned<TRadioGroup>(StatusTab, "NewLogRadioGroup", "Log", 8, 4, 507, 44);
    SummaryRadioButton =
        MakeCaptioned<TRadioButton>(NewLogRadioGroup, "SummaryRadioButton", "Summary", 10, 18, 100, 19);
    DetailRadioButton = MakeCaptioned<TRadioButton>(NewLogRadioGroup, "DetailRadioButton", "Detail", 140, 18, 100, 19);
    ErrorRadioButton = MakeCaptioned<TRadioButton>(NewLogRadioGroup, "ErrorRadioButton", "Error", 270, 18, 100, 19);
    LogMemo = MakeLogMemo(StatusTab, "LogMemo");
    // Below the views, 8 pixels from the page's sides and bottom; it follows the window's height.
    LogMemo->SetBounds(8, 54, StatusTab->width() - 16, StatusTab->height() - 62);
    LogMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    BrdTab = MakeSheet(PageControl1, "BrdTab", "&Board");
    BrdMemo = MakeLogMemo(BrdTab, "BrdMemo");
    // On the board and library pages the memo fills the whole page.
    BrdMemo->SetAlign(alClient);
    LibTab = MakeSheet(PageControl1, "LibTab", "Lib&rary");
    LibMemo = MakeLogMemo(LibTab, "LibMemo");
    LibMemo->SetAlign(alClient);
}

// The help-context numbers: the dialog 1000, its controls from 1010 in steps
// of 10 in the order of the form up to 2230; the Settings page 3 and "Assembly
// Path from IDF Files" 2320; the hole-filter controls, the "Vias" box and the
// Stop button have none.
int TIdfImportFormV4_XE2::HelpContextOf(const std::string& ControlName)
{
    // The table is built once, on the first call, and reused for every later call.
    static const std::vector<std::pair<std::string, int>> table = [] {
        static const char* const ordered[] = {"ProgressBar1",
                                              "PageControl1",
                                              "TabSheet1",
                                              "PathsGroupBox",
                                              "BoardFilePathEdit",
                                              "BoardFilePathButton",
                                              "LibraryFilePathEdit",
                                              "LibraryFilePathButton",
                                              "AssemblyPathEdit",
                                              "AssemblyPathButton",
                                              "ImportButton",
                                              "UpdateButton",
                                              "CancelButton",
                                              "HelpButton",
                                              "LibPartsGroupBox",
                                              "UseLibParts",
                                              "LibSearchPathCombobox",
                                              "LibSearchPathButton",
                                              "SearchSubDirs",
                                              "UseXrefCheckbox",
                                              "XrefEdit",
                                              "XrefButton",
                                              "EditXrefButton",
                                              "IdfPartsGroupBox",
                                              "ReUseCreatedParts",
                                              "ReUseBoardPart",
                                              "ColoursGroupBox",
                                              "ColourGrid",
                                              "ColourCheckBox",
                                              "HeightsGroupBox",
                                              "HeightGrid",
                                              "DefaultHeightEdit",
                                              "HeightUnitsCombo",
                                              "TabSheet3",
                                              "HolesGroupBox",
                                              "PlatedMountingCB",
                                              "NonPlatedMountingCB",
                                              "PlatedPinCB",
                                              "NonPlatedPinCB",
                                              "ViaHolesCB",
                                              "PlatedToolingCB",
                                              "NonPlatedToolingCB",
                                              "PlatedOtherCB",
                                              "NonPlatedOtherCB",
                                              "AllHolesCbButton",
                                              "NoneHolesCbButton",
                                              "KeepoutGroup",
                                              "RouteKeepoutCB",
                                              "PlaceKeepoutCB",
                                              "ViaKeepoutCB",
                                              "OutlineGroup",
                                              "RouteOutlineCB",
                                              "PlaceOutlineCB",
                                              "PlaceRegionCB",
                                              "OtherOutlineCB",
                                              "SuppressGroupBox",
                                              "SuppressPlaceFeatures",
                                              "BoardGroupBox",
                                              "BrdThicknessEdit",
                                              "CopperGroupBox",
                                              "CopperThickness",
                                              "DoPads",
                                              "DoTracks",
                                              "DoOverlays",
                                              "DoOverlayText",
                                              "DoPolygons",
                                              "MiscGroupBox",
                                              "IgnoreRegionalDecPoint",
                                              "ShowPartUsageButton",
                                              "FilterTab",
                                              "SortByRadioGroup",
                                              "DesignatorRadioButton",
                                              "PackageNameRadioButton",
                                              "SelectedDesignatorsCheckListBox",
                                              "SelectedPackageNamesCheckListBox",
                                              "SelectAllButton",
                                              "SelectNoneButton",
                                              "FeatureNamesTab",
                                              "FeaturesGroupBox",
                                              "SketchTitle",
                                              "BoardOutlineName",
                                              "PartOutlineName",
                                              "OutlineNamesGroupBox",
                                              "PlaceOutlineName",
                                              "RouteOutlineName",
                                              "PlaceRegionName",
                                              "KeepoutNamesGroupBox",
                                              "PlaceKeepoutName",
                                              "RouteKeepoutName",
                                              "ViaKeepoutName",
                                              "SetFeatureNameDefaults",
                                              "StatusTab",
                                              "NewLogRadioGroup",
                                              "SummaryRadioButton",
                                              "DetailRadioButton",
                                              "ErrorRadioButton",
                                              "LogMemo",
                                              "BrdTab",
                                              "BrdMemo",
                                              "LibTab",
                                              "LibMemo"};
        std::vector<std::pair<std::string, int>> t;
        // These three fixed entries sit outside the numbered sequence.
        t.emplace_back("IdfImportFormV4_XE2", 1000);
        t.emplace_back("TabSheet2", 3);
        t.emplace_back("AssemblyDirCb", 2320);
        // Each name in the list gets 1010 plus 10 times its position, so ProgressBar1 gets 1010,
        // PageControl1 1020 and TabSheet1 1030. The 2230 cap allows at most 123 numbered names.
        int number = 1010;
        for (const char* name : ordered) {
            if (number > 2230) break;
            t.emplace_back(name, number);
            number += 10;
        }
        return t;
    }();
    // A linear search by exact name, returning the first match. Any name not in the table gets 0.
    for (const auto& [name, number] : table)
        if (name == ControlName) return number;
    return 0;
}

void TIdfImportFormV4_XE2::BindEvents()
{
    // The form's own events call the matching member functions.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { ImportFormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, int& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };

    // Each helper wraps a member-function pointer in a closure that captures this, so the bindings
    // below can name the handlers directly.
    auto click = [this](TControl* control, void (TIdfImportFormV4_XE2::*handler)(TObject*)) {
        control->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    };
    auto dblClick = [this](TControl* control, void (TIdfImportFormV4_XE2::*handler)(TObject*)) {
        control->OnDblClick = [this, handler](TObject* s) { (this->*handler)(s); };
    };
    auto change = [this](TEdit* edit, void (TIdfImportFormV4_XE2::*handler)(TObject*)) {
        edit->OnChange = [this, handler](TObject* s) { (this->*handler)(s); };
    };
    using F = TIdfImportFormV4_XE2;

    // Import page.
    click(ImportButton, &F::ImportButtonClick);
    click(UpdateButton, &F::UpdateButtonClick);
    click(CancelButton, &F::CancelButtonClick);
    click(HelpButton, &F::HelpButtonClick);
    click(StopButton, &F::StopButtonClick);
    click(BoardFilePathButton, &F::BoardFilePathButtonClick);
    click(LibraryFilePathButton, &F::LibraryFilePathButtonClick);
    click(AssemblyPathButton, &F::AssemblyPathButtonClick);
    dblClick(BoardFilePathEdit, &F::BoardFilePathEditDblClick);
    dblClick(LibraryFilePathEdit, &F::LibraryFilePathEditDblClick);
    dblClick(AssemblyPathEdit, &F::AssemblyPathEditDblClick);
    // Only the assembly path edit gets an exit handler, since it is the only path field that can
    // be typed into.
    AssemblyPathEdit->OnExit = [this](TObject* s) { AssemblyPathEditExit(s); };
    click(AssemblyDirCb, &F::AssemblyDirCbClick);

    // Pages and views.
    PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
    // The Options and Select Parts pages also run code whenever they are shown, on top of the page
    // control's change handler.
    TabSheet3->OnShow = [this](TObject* s) { TabSheet3Show(s); };
    FilterTab->OnShow = [this](TObject* s) { FilterTabShow(s); };
    // The radio group and each of its two buttons get their own click handler.
    click(SortByRadioGroup, &F::SortByRadioGroupClick);
    click(DesignatorRadioButton, &F::DesignatorRadioButtonClick);
    click(PackageNameRadioButton, &F::PackageNameRadioButtonClick);
    click(SummaryRadioButton, &F::SummaryRadioButtonClick);
    click(DetailRadioButton, &F::DetailRadioButtonClick);
    click(ErrorRadioButton, &F::ErrorRadioButtonClick);
    dblClick(LogMemo, &F::LogMemoDblClick);

    // Settings page.
    click(LibSearchPathButton, &F::LibSearchPathButtonClick);
    click(UseLibParts, &F::UseLibPartsClick);
    click(UseXrefCheckbox, &F::UseXrefCheckboxClick);
    click(XrefButton, &F::XrefButtonClick);
    click(EditXrefButton, &F::EditXrefButtonClick);
    click(ColourCheckBox, &F::ColourCheckBoxClick);
    dblClick(ColourGrid, &F::ColourGridDblClick);
    // Both grids take key and cell-drawing handlers. The height grid, which is editable, also
    // handles cell selection and key presses.
    ColourGrid->OnKeyDown = [this](TObject* s, int& k, TShiftState sh) { ColourGridKeyDown(s, k, sh); };
    ColourGrid->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        ColourGridDrawCell(s, c, r, rect, st);
    };
    HeightGrid->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { HeightGridSelectCell(s, c, r, can); };
    HeightGrid->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        HeightGridDrawCell(s, c, r, rect, st);
    };
    HeightGrid->OnKeyPress = [this](TObject* s, TChar& k) { HeightGridKeyPress(s, k); };
    HeightGrid->OnKeyDown = [this](TObject* s, int& k, TShiftState sh) { HeightGridKeyDown(s, k, sh); };
    change(DefaultHeightEdit, &F::DefaultHeightEditChange);
    DefaultHeightEdit->OnExit = [this](TObject* s) { DefaultHeightEditExit(s); };
    DefaultHeightEdit->OnKeyDown = [this](TObject* s, int& k, TShiftState sh) { DefaultHeightEditKeyDown(s, k, sh); };
    HeightUnitsCombo->OnChange = [this](TObject* s) { HeightUnitsComboChange(s); };

    // Options page.
    for (auto [box, handler] :
         {std::pair{RouteKeepoutCB, &F::RouteKeepoutCBClick}, std::pair{PlaceKeepoutCB, &F::PlaceKeepoutCBClick},
          std::pair{ViaKeepoutCB, &F::ViaKeepoutCBClick}, std::pair{RouteOutlineCB, &F::RouteOutlineCBClick},
          std::pair{PlaceOutlineCB, &F::PlaceOutlineCBClick}, std::pair{PlaceRegionCB, &F::PlaceRegionCBClick}})
        click(box, handler);
    click(AllHolesCbButton, &F::AllHolesCbButtonClick);
    click(NoneHolesCbButton, &F::NoneHolesCbButtonClick);
    click(HoleFilterCb, &F::HoleFilterCbClick);
    click(GreaterThanRb, &F::GreaterThanRbClick);
    click(LessThanRB, &F::LessThanRBClick);
    // These edits react to every change of their text rather than on exit.
    change(HoleFilterSizeEdit, &F::HoleFilterSizeEditChange);
    change(BrdThicknessEdit, &F::BrdThicknessEditChange);
    change(CopperThickness, &F::CopperThicknessChange);
    click(IgnoreRegionalDecPoint, &F::IgnoreRegionalDecPointClick);
    click(ShowPartUsageButton, &F::ShowPartUsageButtonClick);

    // Select Parts page.
    click(SelectAllButton, &F::SelectAllButtonClick);
    click(SelectNoneButton, &F::SelectNoneButtonClick);
    click(SelectedDesignatorsCheckListBox, &F::SelectedDesignatorsCheckListBoxClick);
    click(SelectedPackageNamesCheckListBox, &F::SelectedPackageNamesCheckListBoxClick);

    // Feature Names page.
    click(SetFeatureNameDefaults, &F::SetFeatureNameDefaultsClick);
}
