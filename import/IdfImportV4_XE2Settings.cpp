// The import dialog's settings, feature names, length unit and its
// conversions, number fields, the package height grid and the colour table.

#include "IdfImportV4_XE2.h"

#include "Colours.h"
#include "NumText.h"
#include "Paths.h"
#include "Registry.h"
#include "Services.h"
#include "SysUtils.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

namespace {

// Clears the list, then adds each piece of the text between '|' characters, empty pieces included:
// "A=clRed||B=clBlue|" gives four entries, the second and fourth empty. An empty text leaves the
// list empty.
void SplitAtBars(const std::string& text, sys::TStringList& list)
{
    list.Clear();
    if (text.empty()) return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        list.Add(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

// Joins the entries with '|' between them, the reverse of SplitAtBars: two entries "A=clRed" and
// "B=clBlue" give "A=clRed|B=clBlue". An empty list and a list holding one empty entry both give
// an empty text.
std::string JoinWithBars(const sys::TStringList& list)
{
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) text += '|';
        text += list[i];
    }
    return text;
}

// ---------------------------------------------------------------- dialog units

struct TDialogUnit {
    TUnitsType Units;
    int Precision;
    const char* Label;
};
// Indexed by HeightUnitsCombo's item index, so this order must match the combo's entries.
// Precision is the number of decimal places FormatFixed writes for that unit. For example, index 1
// gives inches with 5 places and the label "in".
constexpr std::array<TDialogUnit, 3> kDialogUnits = {{{utMM, 3, "mm"}, {utINCH, 5, "in"}, {utTHOU, 2, "thou"}}};

// Rejects -1, which is what the combo gives with nothing selected, and any index past the last of
// the three units.
bool IsDialogUnitIndex(int index) { return index >= 0 && index < static_cast<int>(kDialogUnits.size()); }

// ---------------------------------------------------------------- the settings of the words

struct TWordSetting {
    const char* Name;
    // A pointer to one of the form's string members, so that one loop can both load and save every
    // word.
    std::string TIdfImportFormV4_XE2::*Word;
    const char* Default;
};

// Each entry pairs a registry name with the form string it fills and the default that
// GetStringFromRegistryExt falls back to. The table is a function-local static, built on the first
// call and shared by GetRegSettings and SetRegSettings.
const std::array<TWordSetting, 24>& WordSettings()
{
    using F = TIdfImportFormV4_XE2;
    static const std::array<TWordSetting, 24> settings = {{
        {"Sketch", &F::SketchStr, "Sketch"},
        {"TopLayer", &F::TopLayer, "Top"},
        {"BottomLayer", &F::BottomLayer, "Bottom"},
        {"TopAndBottomLayer", &F::TopAndBottomLayer, "Both"},
        {"InnerLayer", &F::InnerLayer, "Inner"},
        {"AllLayer", &F::AllLayer, "All"},
        {"BoardOutline", &F::BoardOutlineFeature, "BoardOutline"},
        {"PartOutline", &F::PartOutlineFeature, "PcbPartOutline"},
        {"PlaceKeepout", &F::PlaceKeepoutFeature, "PlaceKeepout"},
        {"ViaKeepout", &F::ViaKeepoutFeature, "ViaKeepout"},
        {"PlaceOutline", &F::PlaceOutlineFeature, "PlaceOutline"},
        {"RouteKeepout", &F::RouteKeepoutFeature, "RouteKeepout"},
        {"RouteOutline", &F::RouteOutlineFeature, "RouteOutline"},
        {"PlaceRegion", &F::PlaceRegionFeature, "PlaceRegion"},
        {"OtherOutline", &F::OtherOutlineFeature, "OtherOutline"},
        {"NonePlated", &F::NonePlated, "NonPlated"},
        {"Plated", &F::Plated, "Plated"},
        {"NonPlated", &F::NonPlated, "NonPlated"},
        {"NoneHoles", &F::NoneHoles, "NoneHoles"},
        {"PinHoles", &F::PinHoles, "PinHoles"},
        {"ViaHoles", &F::ViaHoles, "ViaHoles"},
        {"MountingHoles", &F::MountingHoles, "MountingHoles"},
        {"ToolHoles", &F::ToolHoles, "ToolHoles"},
        {"OtherHoles", &F::OtherHoles, "OtherHoles"},
    }};
    return settings;
}

}  // namespace

// ---------------------------------------------------------------- check boxes stored as booleans

namespace {

// The boolean settings that map one-to-one onto a check box, in reading order
// after "SearchSubDirectories" (whose default is True) and the colour table.
std::vector<std::pair<const char*, forms::TCheckBox*>> HoleAndFeatureBoxes(TIdfImportFormV4_XE2& f)
{
    // Both GetRegSettings and SetRegSettings build their lists from this function, so a box is
    // read and written under the same name. The hole class boxes come first, with the setting
    // names IdfImportLists gives for each class index.
    std::vector<std::pair<const char*, forms::TCheckBox*>> boxes;
    for (int hc = 0; hc < IdfImportLists::HoleClassCount; ++hc)
        boxes.emplace_back(IdfImportLists::HoleClassInfo(hc).SettingName, f.HoleBox(hc));
    boxes.insert(boxes.end(), {{"DoRouteOutlines", f.RouteOutlineCB},
                               {"DoPlaceOutlines", f.PlaceOutlineCB},
                               {"DoPlaceRegions", f.PlaceRegionCB},
                               {"DoOtherOutlines", f.OtherOutlineCB},
                               {"DoRouteKeepouts", f.RouteKeepoutCB},
                               {"DoPlaceKeepouts", f.PlaceKeepoutCB},
                               {"DoViaKeepouts", f.ViaKeepoutCB},
                               {"DoPads", f.DoPads},
                               {"DoVias", f.DoVias},
                               {"DoTracks", f.DoTracks},
                               {"DoOverlays", f.DoOverlays},
                               {"DoOverlayText", f.DoOverlayText},
                               {"DoPolygons", f.DoPolygons}});
    return boxes;
}

}  // namespace

// Each entry is "name=colour". Single letters are matched against the first letter of placement
// designators by LoadColours and GetColourInfo. The longer names are the ones GetPCBPartColourInfo
// picks out. The values are parsed with StringToColor when drawn.
const sys::TStringList& TIdfImportFormV4_XE2::DefaultColourTable()
{
    static const sys::TStringList table = {
        "PCB=$003AC556", "A=clMaroon",       "B=clGreen",   "C=clAqua",    "D=clBlack",        "E=clPurple",
        "F=clTeal",      "G=clGray",         "H=clSilver",  "I=clRed",     "J=$00FF8000",      "K=clYellow",
        "L=clBlue",      "M=clFuchsia",      "N=clOlive",   "O=clMaroon",  "P=$00FF8080",      "Q=clBlack",
        "R=clRed",       "S=clPurple",       "T=$00FF0080", "U=clBlack",   "V=clSilver",       "W=clRed",
        "X=$008080FF",   "Y=clYellow",       "Z=clBlue",    "OTHER=clRed", "COPPER=$007D88C6", "OVERLAY=clWhite",
        "OUTLINE=clRed", "KEEPOUT=clSKYBLUE"};
    return table;
}

// ---------------------------------------------------------------- reading and writing

void TIdfImportFormV4_XE2::GetRegSettings()
{
    // Reg is dereferenced without a check, so it must be set before this runs; SetRegSettings, by
    // contrast, tests it.
    TGetInfoFromRegistry& reg = *Reg;
    int left = reg.GetIntegerFromRegistry("ImportFormLeft");
    int top = reg.GetIntegerFromRegistry("ImportFormTop");
    // A stored -1 is replaced by the fixed position 250, 200.
    SetLeft(left == -1 ? 250 : left);
    SetTop(top == -1 ? 200 : top);
    BoardFilePathEdit->SetText(reg.GetStringFromRegistry("ImportBoardFilePath"));
    // The library the stored board was last used with, proposed when that board is loaded again.
    FLastPairBoard = BoardFilePathEdit->Text();
    FLastPairLibrary = reg.GetStringFromRegistry("ImportLibraryFilePath");
    AssemblyPathEdit->SetText(reg.GetStringFromRegistry("ImportAssemblyPath"));
    sys::TStringList paths;
    // The search paths are stored as comma text, and the first one is selected when there is any.
    paths.SetCommaText(reg.GetStringFromRegistry("ImportLibSearchPath"));
    LibSearchPathCombobox->Items->Assign(paths);
    if (paths.Count() > 0) LibSearchPathCombobox->SetItemIndex(0);
    AssemblyDirCb->SetChecked(reg.GetBooleanFromRegistry("AssemblyPathFromIdfFiles"));
    UseLibParts->SetChecked(reg.GetBooleanFromRegistry("UseLibParts"));
    ReUseCreatedParts->SetChecked(reg.GetBooleanFromRegistry("ReUseCreatedParts"));
    ReUseBoardPart->SetChecked(reg.GetBooleanFromRegistry("ReUseBoardPart"));
    XrefEdit->SetText(reg.GetStringFromRegistry("PackageXrefFile"));
    UseXrefCheckbox->SetChecked(reg.GetBooleanFromRegistry("UsePartXref"));
    SearchSubDirs->SetChecked(reg.GetBooleanFromRegistryExt("SearchSubDirectories", true));
    // An empty stored text splits into no entries, and then the default table is used. That table
    // is never empty, so the [0] below always has an entry to read.
    SplitAtBars(reg.GetStringFromRegistry("ImportColourStrings"), FColourHoldingList);
    if (FColourHoldingList.Count() == 0) FColourHoldingList.Assign(DefaultColourTable());
    // Only a first entry that is empty is dropped, as a stored text beginning with '|' produces.
    // Empty entries further on stay in the list.
    if (FColourHoldingList[0].empty()) FColourHoldingList.Delete(0);
    ColourCheckBox->SetChecked(reg.GetBooleanFromRegistry("ShowAllDesignators"));
    DefaultHeightEdit->SetText(reg.GetStringFromRegistryExt("ImportDefaultHeight", "1"));
    // A stored index outside the table would leave the dialog without a unit.
    int unitIndex = reg.GetIntegerFromRegistryExt("ImportHeightUnitsIndex", 0);
    if (!IsDialogUnitIndex(unitIndex)) unitIndex = 0;
    HeightUnitsCombo->SetItemIndex(unitIndex);
    for (auto& [name, box] : HoleAndFeatureBoxes(*this)) box->SetChecked(reg.GetBooleanFromRegistry(name));
    CopperThickness->SetText(reg.GetStringFromRegistryExt("CopperThickness", "0.01"));
    BrdThicknessEdit->SetText(reg.GetStringFromRegistry("BoardThickness"));
    IgnoreRegionalDecPoint->SetChecked(reg.GetBooleanFromRegistryExt("IgnoreRegionalDecimalPoint", true));
    SuppressPlaceFeatures->SetChecked(reg.GetBooleanFromRegistry("SuppressPlaceFeatures"));
    if (reg.GetBooleanFromRegistry("SortByDesignator"))
        DesignatorRadioButton->SetChecked(true);
    else
        PackageNameRadioButton->SetChecked(true);
    for (const TWordSetting& word : WordSettings())
        this->*word.Word = reg.GetStringFromRegistryExt(word.Name, word.Default);
    HoleFilterCb->SetChecked(reg.GetBooleanFromRegistry("HoleFilterOn"));
    // The hole filter bounds are kept as strings in fields rather than in edits;
    // HeightUnitsComboChange converts them when the unit changes.
    FHoleFilterGreaterThanVal = reg.GetStringFromRegistryExt("HoleFilterGreaterThanValue", "0");
    FHoleFilterLessThanVal = reg.GetStringFromRegistryExt("HoleFilterLessThanValue", "100");
    GreaterThanRb->SetChecked(reg.GetBooleanFromRegistry("HoleFilterGreaterThanSet"));
    LessThanRB->SetChecked(reg.GetBooleanFromRegistry("HoleFilterLessThanSet"));
}

void TIdfImportFormV4_XE2::SetRegSettings()
{
    // Without a registry object nothing is written.
    if (!Reg) return;
    // One write of the settings file for all of them.
    const sys::TRegistryWriteBatch batch;
    TGetInfoFromRegistry& reg = *Reg;
    reg.SetIntegerInRegistry("ImportFormLeft", Left());
    reg.SetIntegerInRegistry("ImportFormTop", Top());
    reg.SetStringInRegistry("ImportBoardFilePath", BoardFilePathEdit->Text());
    // It is read back into FLastPairLibrary by GetRegSettings, pairing this library with the board
    // path saved just above.
    reg.SetStringInRegistry("ImportLibraryFilePath", LibraryFilePathEdit->Text());
    // The assembly path is only saved while it is not taken from the IDF files, so the previous
    // stored path survives otherwise. A path delimiter is appended to the end.
    if (!AssemblyDirCb->Checked())
        reg.SetStringInRegistry("ImportAssemblyPath", sys::IncludeTrailingPathDelimiter(AssemblyPathEdit->Text()));
    reg.SetStringInRegistry("ImportLibSearchPath", LibSearchPathCombobox->Items->ToStringList().CommaText());
    reg.SetBooleanInRegistry("AssemblyPathFromIdfFiles", AssemblyDirCb->Checked());
    reg.SetBooleanInRegistry("UseLibParts", UseLibParts->Checked());
    reg.SetBooleanInRegistry("ReUseCreatedParts", ReUseCreatedParts->Checked());
    reg.SetBooleanInRegistry("ReUseBoardPart", ReUseBoardPart->Checked());
    reg.SetStringInRegistry("PackageXrefFile", XrefEdit->Text());
    reg.SetBooleanInRegistry("UsePartXref", UseXrefCheckbox->Checked());
    reg.SetBooleanInRegistry("SearchSubDirectories", SearchSubDirs->Checked());
    // Entries are joined with '|', which SplitAtBars splits on when reading.
    reg.SetStringInRegistry("ImportColourStrings", JoinWithBars(FColourHoldingList));
    reg.SetBooleanInRegistry("ShowAllDesignators", ColourCheckBox->Checked());
    reg.SetStringInRegistry("ImportDefaultHeight", DefaultHeightEdit->Text());
    // Saved as the raw index; GetRegSettings falls back to index 0 for any value outside the unit
    // table.
    reg.SetIntegerInRegistry("ImportHeightUnitsIndex", HeightUnitsCombo->ItemIndex());
    for (auto& [name, box] : HoleAndFeatureBoxes(*this)) reg.SetBooleanInRegistry(name, box->Checked());
    reg.SetStringInRegistry("CopperThickness", CopperThickness->Text());
    reg.SetStringInRegistry("BoardThickness", BrdThicknessEdit->Text());
    reg.SetBooleanInRegistry("IgnoreRegionalDecimalPoint", IgnoreRegionalDecPoint->Checked());
    reg.SetBooleanInRegistry("SuppressPlaceFeatures", SuppressPlaceFeatures->Checked());
    reg.SetBooleanInRegistry("SortByDesignator", DesignatorRadioButton->Checked());
    for (const TWordSetting& word : WordSettings()) reg.SetStringInRegistry(word.Name, this->*word.Word);
    reg.SetBooleanInRegistry("HoleFilterOn", HoleFilterCb->Checked());
    reg.SetStringInRegistry("HoleFilterGreaterThanValue", FHoleFilterGreaterThanVal);
    reg.SetStringInRegistry("HoleFilterLessThanValue", FHoleFilterLessThanVal);
    reg.SetBooleanInRegistry("HoleFilterGreaterThanSet", GreaterThanRb->Checked());
    reg.SetBooleanInRegistry("HoleFilterLessThanSet", LessThanRB->Checked());
}

// ---------------------------------------------------------------- feature names

namespace {

struct TFeatureNameEdit {
    // The edit box that shows a word; Word is the string the import uses.
    forms::TEdit* TIdfImportFormV4_XE2::*Edit;
    std::string TIdfImportFormV4_XE2::*Word;
    const char* Default;
};

// These are nine of the words in WordSettings that have an edit box on the dialog, with the same
// defaults as there. The other words are loaded and saved but never shown.
const std::array<TFeatureNameEdit, 9>& FeatureNameEdits()
{
    using F = TIdfImportFormV4_XE2;
    static const std::array<TFeatureNameEdit, 9> edits = {{
        {&F::SketchTitle, &F::SketchStr, "Sketch"},
        {&F::BoardOutlineName, &F::BoardOutlineFeature, "BoardOutline"},
        {&F::PartOutlineName, &F::PartOutlineFeature, "PcbPartOutline"},
        {&F::PlaceOutlineName, &F::PlaceOutlineFeature, "PlaceOutline"},
        {&F::RouteOutlineName, &F::RouteOutlineFeature, "RouteOutline"},
        {&F::PlaceRegionName, &F::PlaceRegionFeature, "PlaceRegion"},
        {&F::PlaceKeepoutName, &F::PlaceKeepoutFeature, "PlaceKeepout"},
        {&F::RouteKeepoutName, &F::RouteKeepoutFeature, "RouteKeepout"},
        {&F::ViaKeepoutName, &F::ViaKeepoutFeature, "ViaKeepout"},
    }};
    return edits;
}

}  // namespace

void TIdfImportFormV4_XE2::InitialiseFeatureNames()
{
    // Copies the current words into their edit boxes, e.g. after GetRegSettings has loaded them.
    for (const TFeatureNameEdit& e : FeatureNameEdits()) (this->*e.Edit)->SetText(this->*e.Word);
}

void TIdfImportFormV4_XE2::SaveFeatureNames()
{
    // Copies the edit boxes back into the words, then builds each sketch name by appending
    // SketchStr: "BoardOutline" + "Sketch" gives "BoardOutlineSketch". Route outline, route
    // keepout and via keepout get no sketch name here.
    for (const TFeatureNameEdit& e : FeatureNameEdits()) this->*e.Word = (this->*e.Edit)->Text();
    BoardOutlineSketchName = BoardOutlineFeature + SketchStr;
    PartOutlineSketchName = PartOutlineFeature + SketchStr;
    PlaceOutlineSketchName = PlaceOutlineFeature + SketchStr;
    PlaceRegionSketchName = PlaceRegionFeature + SketchStr;
    PlaceKeepoutSketchName = PlaceKeepoutFeature + SketchStr;
}

void TIdfImportFormV4_XE2::SetFeatureNameDefaultsClick(TObject*)
{
    // Only the edit boxes are reset; the words keep their values until SaveFeatureNames copies the
    // boxes back.
    for (const TFeatureNameEdit& e : FeatureNameEdits()) (this->*e.Edit)->SetText(e.Default);
}

void TIdfImportFormV4_XE2::SetDefaultFeatureNames()
{
    // The opposite of the click handler: the words and sketch names are reset, and the edit boxes
    // are left as they are. The sketch suffix is the literal "Sketch", not SketchStr.
    for (const TFeatureNameEdit& e : FeatureNameEdits()) this->*e.Word = e.Default;
    BoardOutlineSketchName = BoardOutlineFeature + "Sketch";
    PartOutlineSketchName = PartOutlineFeature + "Sketch";
    PlaceOutlineSketchName = PlaceOutlineFeature + "Sketch";
    PlaceRegionSketchName = PlaceRegionFeature + "Sketch";
    PlaceKeepoutSketchName = PlaceKeepoutFeature + "Sketch";
}

// ---------------------------------------------------------------- units

void TIdfImportFormV4_XE2::InitFormUnits()
{
    // Takes the unit from the combo without converting any field, so the values shown must already
    // be in that unit. With no valid selection, FormUnits and Precision keep their earlier values.
    const int index = HeightUnitsCombo->ItemIndex();
    if (!IsDialogUnitIndex(index)) return;
    const TDialogUnit& unit = kDialogUnits[static_cast<std::size_t>(index)];
    FormUnits = unit.Units;
    Precision = unit.Precision;
    UpdateUnitsLabels(unit.Label);
}

void TIdfImportFormV4_XE2::UpdateUnitsLabels(const std::string& Units)
{
    CopperThicknessUnitsLabel->SetCaption(Units);
    BoardThicknessUnitsLabel->SetCaption(Units);
    HoleFilterUnitsLabel->SetCaption(Units);
}

void TIdfImportFormV4_XE2::HeightUnitsComboChange(TObject*)
{
    const int index = HeightUnitsCombo->ItemIndex();
    if (!IsDialogUnitIndex(index)) return;
    const TDialogUnit& unit = kDialogUnits[static_cast<std::size_t>(index)];
    // The unit before the change, captured before FormUnits is overwritten below, because every
    // conversion goes from it to the new unit.
    const TUnitsType oldUnits = FormUnits;
    Precision = unit.Precision;
    UpdateUnitsLabels(unit.Label);
    // A field that holds no number is left as it is; the others are converted.
    auto convert = [&](const std::string& text, std::string& out) {
        double value = 0.0;
        if (!sys::TryStrToFloat(text, value)) return false;
        out = sys::FormatFixed(MathUtils::ConvertToUnits(oldUnits, unit.Units, value), unit.Precision);
        return true;
    };
    std::string text;
    if (convert(DefaultHeightEdit->Text(), text)) DefaultHeightEdit->SetText(text);
    // Every row's height cell is converted, row 0 included; names in column 0 are left unchanged.
    for (int row = 0; row < HeightGrid->RowCount(); ++row)
        if (convert(HeightGrid->Cell(1, row), text)) HeightGrid->SetCell(1, row, text);
    if (convert(CopperThickness->Text(), text)) CopperThickness->SetText(text);
    if (convert(BrdThicknessEdit->Text(), text)) BrdThicknessEdit->SetText(text);
    if (convert(FHoleFilterGreaterThanVal, text)) FHoleFilterGreaterThanVal = text;
    if (convert(FHoleFilterLessThanVal, text)) FHoleFilterLessThanVal = text;
    // The hole filter re-runs its checks on the change of its field: they must
    // see the new unit with the new size.
    FormUnits = unit.Units;
    if (convert(HoleFilterSizeEdit->Text(), text)) HoleFilterSizeEdit->SetText(text);
}

// ---------------------------------------------------------------- number fields

namespace {
// A text the dialog puts into a number field is no new entry: the field's
// change is not run again. The cursor goes to the text's end.
void SetNumberText(forms::TEdit* Edit, const std::string& text)
{
    // The handler is moved out and cleared so SetText cannot fire it, then put back. The cursor
    // position is counted in characters, not bytes, by Utf8Length.
    forms::TNotifyEvent change = std::move(Edit->OnChange);
    Edit->OnChange = nullptr;
    Edit->SetText(text);
    Edit->SetSelStart(static_cast<int>(sys::Utf8Length(text)));
    Edit->OnChange = std::move(change);
}
}  // namespace

bool TIdfImportFormV4_XE2::FpNumberEditChangeCheck(TEdit* Edit, const std::string& Comment)
{
    std::string text = Edit->Text();
    // A text starting with the decimal separator gets a leading zero, e.g. ".5" becomes "0.5" when
    // the separator is '.'. The new text is written back without running the change again.
    if (!text.empty() && text[0] == sys::DecimalSeparator()) {
        text = "0" + text;
        SetNumberText(Edit, text);
    }
    // An empty field is reported as not a number but shows no message, so callers must handle
    // empty text themselves, as BrdThicknessEditChange does.
    if (text.empty()) return false;
    double value = 0.0;
    if (sys::TryStrToFloat(text, value)) return true;
    // The text that is not a number stays in the field; only the message is shown.
    sys::MessageDlg("Numbers must be entered in field : " + Comment, sys::TMsgDlgType::mtInformation,
                    sys::TMsgDlgButtons::OK);
    return false;
}

void TIdfImportFormV4_XE2::BrdThicknessEditChange(TObject*)
{
    // A number or an empty field is accepted and remembered as the thickness the run will use.
    if (FpNumberEditChangeCheck(BrdThicknessEdit, "Board Thickness") || BrdThicknessEdit->Text().empty()) {
        FBrdThicknessInUse = BrdThicknessEdit->Text();
        return;
    }
    // A run leaves a refused text aside: after the number box the field shows
    // what the run will use, its last number, else the board's thickness.
    SetNumberText(BrdThicknessEdit, FBrdThicknessInUse);
    if (FBrdThicknessInUse.empty()) UpdateBoardThickness(false);
}

void TIdfImportFormV4_XE2::CopperThicknessChange(TObject*)
{
    // The result is not used, so text that is not a number stays in the field.
    // GetFormCopperThicknessInThou later logs it and reads it as 0.
    FpNumberEditChangeCheck(CopperThickness, "Copper Thickness");
}

void TIdfImportFormV4_XE2::IgnoreRegionalDecPointClick(TObject*)
{
    // Without a loaded import the box's state only reaches the settings, through SetRegSettings.
    if (ImportIDF) ImportIDF->IgnoreRegionalDecPoint = IgnoreRegionalDecPoint->Checked();
}

namespace {

// Whether a text with one more typed character still reads as a number.
bool StillANumber(const std::string& text, forms::TChar key)
{
    double value = 0.0;
    // The key is appended to the end of the text whatever the cursor position or selection: "1."
    // with '5' gives "1.5", which passes, and "1.5" with 'x' fails.
    return sys::TryStrToFloat(text + forms::CharToUtf8(key), value);
}

// Enter, Up and Down are the keys that reformat the field being edited.
bool IsReformatKey(int key) { return key == forms::VK_RETURN || key == forms::VK_UP || key == forms::VK_DOWN; }

}  // namespace

void TIdfImportFormV4_XE2::FormKeyPress(TObject*, TChar& Key)
{
    forms::TControl* focused = ActiveControl();
    // Every typed character aimed at the units combo is swallowed, so the unit changes only by
    // picking an entry.
    if (focused == HeightUnitsCombo) {
        Key = 0;
        return;
    }
    // Backspace is always let through; any other key is dropped unless the edit's text plus that
    // key still reads as a number.
    if (focused == DefaultHeightEdit && Key != forms::VK_BACK && !StillANumber(DefaultHeightEdit->Text(), Key)) Key = 0;
}

// UpdateHeightGrid only resets column widths; the default reaches empty height cells when
// HeightGridDrawCell draws them.
void TIdfImportFormV4_XE2::DefaultHeightEditChange(TObject*) { UpdateHeightGrid(); }

void TIdfImportFormV4_XE2::DefaultHeightEditExit(TObject*)
{
    // Reformats the text with the current unit's decimal places: "2" in millimetres becomes
    // "2.000".
    DefaultHeightEdit->SetText(sys::FormatFixed(sys::StrToFloat(DefaultHeightEdit->Text()), Precision));
}

void TIdfImportFormV4_XE2::DefaultHeightEditKeyDown(TObject* Sender, int& Key, TShiftState)
{
    if (IsReformatKey(Key)) DefaultHeightEditExit(Sender);
}

// ---------------------------------------------------------------- height grid

void TIdfImportFormV4_XE2::LoadHeightGrid()
{
    // The row count is only raised as rows are added, so if nothing is added the grid keeps its
    // earlier row count with emptied cells.
    HeightGrid->ClearCol(0);
    HeightGrid->ClearCol(1);
    int rows = 0;
    // Names are compared upper-cased: "res0603" and "RES0603" give one row, whichever is met
    // first. Electrical sections are met before mechanical ones.
    std::unordered_map<std::string, bool> listed;  // upper-cased names in column 0
    const bool useLibrary = UseLibParts->Checked();
    sys::TStringList searchPaths;
    if (useLibrary) searchPaths = LibSearchPathCombobox->Items->ToStringList();
    // One search for the whole fill: each folder is listed once, not once per package.
    IdfImportLists::TLibrarySearch search(std::vector<std::string>(searchPaths.begin(), searchPaths.end()),
                                          SearchSubDirs->Checked());
    // Electrical sections are listed before mechanical ones.
    for (TSectionType kind : {stELECTRICAL, stMECHANICAL}) {
        for (const std::shared_ptr<TSection>& section : ImportIDF->SectionList) {
            if (section->SectType != kind) continue;
            const std::string key = sys::AsciiUpperCase(section->GeometryName);
            if (listed.count(key)) continue;
            if (useLibrary) {
                // The break ends only the pass over this kind of section; the outer loop then
                // starts the next kind.
                if (searchPaths.Count() == 0) {
                    sys::MessageDlg("No entries in Part Library Paths", sys::TMsgDlgType::mtInformation,
                                    sys::TMsgDlgButtons::OK);
                    break;
                }
                // A single empty path also ends this kind's pass, without a message.
                if (searchPaths.Count() == 1 && searchPaths[0].empty()) break;
                std::string libPath, ext;
                // A package found in the library search gets no row in the grid.
                if (CheckIfPartExistsExt(section->GeometryName, searchPaths, search, UseXrefCheckbox->Checked(),
                                         libPath, ext))
                    continue;
            }
            HeightGrid->SetRowCount(rows + 1);
            HeightGrid->SetCell(0, rows, section->GeometryName);
            // A zero thickness is written as "0". Other values are converted from the IDF output
            // units to the form's unit and given its places, e.g. 1.6 mm shown in millimetres
            // becomes "1.600".
            HeightGrid->SetCell(
                1, rows,
                section->Thickness == 0.0
                    ? std::string("0")
                    : sys::FormatFixed(MathUtils::ConvertToUnits(ImportIDF->OutputUnits, FormUnits, section->Thickness),
                                       Precision));
            listed.emplace(key, true);
            ++rows;
        }
    }
    // The names column goes back to its default width before being widened to fit the names.
    HeightGrid->SetColWidths(0, HeightGrid->DefaultColWidth());
    FitHeightGridNames();
}

void TIdfImportFormV4_XE2::FitHeightGridNames()
{
    // The package names fit their column, within a share of the grid (never
    // narrower than the user made it); the heights keep room of their own.
    // The grid shows the names from their start (the current cell is in the
    // heights column, which scrolls the grid sideways when the two pass its width).
    HeightGrid->WidenColToText(0);
    HeightGrid->SetLeftCol(0);
}

void TIdfImportFormV4_XE2::UpdateHeightGrid()
{
    // The columns' own widths, which a column widened for its names or by the
    // user keeps.
    HeightGrid->SetCol(1);
    // Both widths only grow: the names column is at least 178.
    HeightGrid->SetColWidths(0, std::max(HeightGrid->ColWidths(0), 178));
    // The heights column needs at least 61, plus a scroll bar's width when the grid has 7 rows or
    // fewer.
    const int heights = 61 + (HeightGrid->RowCount() <= 7 ? forms::ScrollBarWidth() : 0);
    HeightGrid->SetColWidths(1, std::max(HeightGrid->ColWidths(1), heights));
}

void TIdfImportFormV4_XE2::UpdateIdfWithHeight()
{
    // The first row of each name (upper-cased) with a number in it; a cell
    // that holds no number leaves its sections' heights as read.
    std::unordered_map<std::string, double> heights;
    // The first row of each name decides, even when its cell holds no number. Rows "CAP" = "x" and
    // then "cap" = "2" leave CAP's sections with the heights as read.
    std::unordered_map<std::string, bool> seen;
    for (int row = 0; row < HeightGrid->RowCount(); ++row) {
        const std::string name = HeightGrid->Cell(0, row);
        if (name.empty()) continue;
        const std::string key = sys::AsciiUpperCase(name);
        if (!seen.emplace(key, true).second) continue;
        double value = 0.0;
        if (sys::TryStrToFloat(HeightGrid->Cell(1, row), value))
            heights.emplace(key, MathUtils::ConvertToUnits(FormUnits, ImportIDF->OutputUnits, value));
    }
    // Nothing is applied when no row held a number.
    if (heights.empty()) return;
    for (TSectionType kind : {stELECTRICAL, stMECHANICAL})
        for (const std::shared_ptr<TSection>& section : ImportIDF->SectionList) {
            if (section->SectType != kind) continue;
            auto it = heights.find(sys::AsciiUpperCase(section->GeometryName));
            // Sections whose name has no row keep their thickness.
            if (it != heights.end()) section->Thickness = it->second;
        }
}

// The names column cannot be selected, so only heights can be edited.
void TIdfImportFormV4_XE2::HeightGridSelectCell(TObject*, int ACol, int, bool& CanSelect) { CanSelect = ACol != 0; }

void TIdfImportFormV4_XE2::HeightGridDrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState)
{
    // An empty height in a named row takes the default height's text when it is drawn, so rows get
    // the default lazily, at paint time.
    if (ACol == 1 && !HeightGrid->Cell(0, ARow).empty() && HeightGrid->Cell(1, ARow).empty())
        HeightGrid->SetCell(1, ARow, DefaultHeightEdit->Text());
}

void TIdfImportFormV4_XE2::HeightGridKeyPress(TObject*, TChar& Key)
{
    // Applies the same per-key number test as FormKeyPress, against the current cell's text.
    if (Key != forms::VK_BACK && !StillANumber(HeightGrid->Cell(HeightGrid->Col(), HeightGrid->Row()), Key)) Key = 0;
}

void TIdfImportFormV4_XE2::HeightGridKeyDown(TObject*, int& Key, TShiftState)
{
    if (!IsReformatKey(Key)) return;
    const int col = HeightGrid->Col(), row = HeightGrid->Row();
    // Reformats the current cell with the current unit's decimal places.
    HeightGrid->SetCell(col, row, sys::FormatFixed(sys::StrToFloat(HeightGrid->Cell(col, row)), Precision));
}

double TIdfImportFormV4_XE2::GetEditedHeight(const std::string& GeometryName)
{
    // The name match here is exact and case-sensitive, unlike the upper-cased match in
    // UpdateIdfWithHeight. The first matching row's height is converted from the form's unit into
    // the IDF output units.
    for (int row = 0; row < HeightGrid->RowCount(); ++row)
        if (HeightGrid->Cell(0, row) == GeometryName)
            return MathUtils::ConvertToUnits(FormUnits, ImportIDF->OutputUnits,
                                             sys::StrToFloat(HeightGrid->Cell(1, row)));
    // No row for the name: the default height edit is used, and an empty one counts as 1.0 in the
    // form's unit before the conversion.
    const std::string text = DefaultHeightEdit->Text();
    return MathUtils::ConvertToUnits(FormUnits, ImportIDF->OutputUnits, text.empty() ? 1.0 : sys::StrToFloat(text));
}

// ---------------------------------------------------------------- colour table

namespace {

// The first placement section in the list, or null when there is none.
std::shared_ptr<TSection> FirstPlacementSection(const TIDFfile& idf)
{
    for (const std::shared_ptr<TSection>& section : idf.SectionList)
        if (section->SectType == stPLACEMENT) return section;
    return nullptr;
}

}  // namespace

bool TIdfImportFormV4_XE2::PrefixInUse(const std::shared_ptr<TSection>& Section, char Prefix)
{
    // A null section has no designators, so no prefix is in use.
    if (!Section) return false;
    for (int i = 0; i < Section->Count(); ++i) {
        const std::string_view des = (*Section)[i].Designator();
        // Only the designator is upper-cased, so Prefix must be given upper-case to match: 'R'
        // matches "r12" and "R12", while 'r' matches neither.
        if (!des.empty() && sys::AsciiUpper(des[0]) == Prefix) return true;
    }
    return false;
}

void TIdfImportFormV4_XE2::LoadColours()
{
    const bool all = ColourCheckBox->Checked();
    std::shared_ptr<TSection> placement = FirstPlacementSection(*ImportIDF);
    // When not showing all prefixes and there is no placement section, the grid is left as it was.
    if (!all && !placement) return;
    // The letters in use, found in one pass over the designators.
    std::array<bool, 256> inUse{};
    if (placement)
        for (int i = 0; i < placement->Count(); ++i) {
            const std::string_view des = (*placement)[i].Designator();
            if (!des.empty()) inUse[static_cast<unsigned char>(sys::AsciiUpper(des[0]))] = true;
        }
    // The grid is reset to a single cleared row before refilling.
    ColourGrid->SetRowCount(1);
    ColourGrid->ClearRow(0);
    int row = 0;
    const int last = FColourHoldingList.Count() - 1;
    for (int i = 0; i <= last; ++i) {
        const std::string name = FColourHoldingList.Names(i);
        // Names of two or more characters are always listed. A single letter is listed when
        // showing all or when it is in use, looked up as written and not upper-cased. An empty
        // name is listed only when showing all.
        const bool listed = name.size() >= 2 ||
                            (name.size() == 1 && (all || inUse[static_cast<unsigned char>(name[0])])) ||
                            (name.empty() && all);
        if (!listed) continue;
        ColourGrid->SetCell(0, row, name);
        ColourGrid->SetCell(1, row, FColourHoldingList.ValueFromIndex(i));
        // A new row is opened after each listed entry except the list's last one, so if the last
        // entry is skipped the grid ends with an empty row.
        if (i != last) {
            ++row;
            ColourGrid->SetRowCount(row + 1);
            ColourGrid->ClearRow(row);
        }
    }
    const int width = ColourGrid->DefaultColWidth();
    // The value column gets extra room for a scroll bar only while there are at most 7 rows.
    ColourGrid->SetColWidths(1, ColourGrid->RowCount() > 7 ? width : width + forms::ScrollBarWidth());
    ColourGrid->SetCol(1);
}

void TIdfImportFormV4_XE2::ColourCheckBoxClick(TObject*) { LoadColours(); }

void TIdfImportFormV4_XE2::ColourGridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState)
{
    if (ACol != 1) return;
    const std::string text = ColourGrid->Cell(1, ARow);
    int colour = 0;
    // A cell with no text, or text StringToColor cannot parse, keeps its default drawing.
    if (text.empty() || !sys::StringToColor(text, colour)) return;
    forms::TCanvas* canvas = ColourGrid->Canvas();
    canvas->Brush.Color = colour;
    canvas->FillRect(Rect);
}

void TIdfImportFormV4_XE2::ColourGridDblClick(TObject*)
{
    const int row = ColourGrid->Row();
    // Green is used as the dialog's starting colour when the cell holds no colour that can be
    // parsed.
    int colour = 0x008000;  // clGreen
    if (!sys::StringToColor(ColourGrid->Cell(1, row), colour)) colour = 0x008000;
    // Nothing changes when there is no colour dialog service or the dialog is cancelled.
    if (!sys::Services().ColourDialog || !sys::Services().ColourDialog->Execute(colour)) return;
    const std::string text = sys::ColorToString(colour);
    ColourGrid->SetCell(1, row, text);
    const std::string name = ColourGrid->Cell(0, row);
    // The choice is written into the holding list by name, replacing the entry or appending one,
    // so SetRegSettings saves it.
    const int index = FColourHoldingList.IndexOfName(name);
    if (index >= 0)
        FColourHoldingList.SetStrings(index, name + "=" + text);
    else
        FColourHoldingList.Add(name + "=" + text);
}

void TIdfImportFormV4_XE2::ColourGridKeyDown(TObject* Sender, int& Key, TShiftState)
{
    // Space opens the same colour dialog as a double click.
    if (Key == forms::VK_SPACE) ColourGridDblClick(Sender);
}

int TIdfImportFormV4_XE2::GetPrefixColour(const std::string& Prefix)
{
    const int index = FColourHoldingList.IndexOfName(Prefix);
    // Returns -1 when the prefix is not listed or its value cannot be parsed as a colour.
    if (index < 0) return -1;
    const std::string text = FColourHoldingList.ValueFromIndex(index);
    int colour = 0;
    if (text.empty() || !sys::StringToColor(text, colour)) return -1;
    return colour;
}

std::string TIdfImportFormV4_XE2::GetColourInfo()
{
    // Without a placement section, PrefixInUse is false for every letter, so only names of two or
    // more characters are returned.
    std::shared_ptr<TSection> placement = FirstPlacementSection(*ImportIDF);
    std::string text;
    for (int i = 0; i < FColourHoldingList.Count(); ++i) {
        const std::string name = FColourHoldingList.Names(i);
        // Each chosen entry is returned whole, ending in "\r": "PCB=$003AC556\rA=clMaroon\r" when
        // a designator starts with A or a. Entries with empty names never appear.
        if (name.size() >= 2 || (name.size() == 1 && PrefixInUse(placement, name[0])))
            text += FColourHoldingList[i] + "\r";
    }
    return text;
}

std::string TIdfImportFormV4_XE2::GetPCBPartColourInfo()
{
    std::string text;
    // The entries come out in this fixed order whatever their order in the list; a missing name is
    // skipped.
    for (const char* name : {"PCB", "COPPER", "OVERLAY", "OTHER", "OUTLINE", "KEEPOUT"}) {
        const int index = FColourHoldingList.IndexOfName(name);
        if (index >= 0) text += FColourHoldingList[index] + "\r";
    }
    return text;
}

double TIdfImportFormV4_XE2::GetFormBoardThicknessInThou()
{
    const std::string text = BrdThicknessEdit->Text();
    // An empty field gives 0. Otherwise the value is converted from the form's unit to thou, e.g.
    // 1.6 mm gives about 62.99.
    if (text.empty()) return 0.0;
    return MathUtils::ConvertToUnits(FormUnits, utTHOU, sys::StrToFloat(text));
}

double TIdfImportFormV4_XE2::GetFormCopperThicknessInThou()
{
    const std::string text = CopperThickness->Text();
    if (text.empty()) return 0.0;
    double value = 0.0;
    // Text that is not a number is logged in the import's error log and read as 0.
    if (!sys::TryStrToFloat(text, value)) {
        ImportIDF->ErrorLog.Add("Problem reading Copper Thickness");
        return 0.0;
    }
    return MathUtils::ConvertToUnits(FormUnits, utTHOU, value);
}
