// The cross-reference editor: the package-to-part grid, its two views, browse,
// Auto Load, clear, copy, sorting, the merge into and the writing of ".xrf"
// files, help and the editor's settings.

#include "PartXref.h"

#include "ControlMaking.h"
#include "IdfImportLists.h"
#include "Paths.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <QFontMetrics>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

using forms::TButton;

namespace {

// Edits the table that maps package names to part files, held in PartXrefLib as "package=value"
// lines whose value may be quoted and may carry "|config". The grid shows either the packages of
// the current board (FootprintHolder) or every table line. For each grid row, FRowLine records the
// table line it came from (-1 when there is none), so UpdateMasterXrefList can write edits back to
// that line; it runs before every switch of view and every save. Packages are matched regardless
// of a-z case, and a package's first line counts. Saving writes the whole table to a new file, or
// merges it into an existing file and sorts the result.
std::string UpperKey(const std::string& package) { return sys::AsciiUpperCase(package); }

// The index of the first line of each package, by package folded to upper
// case; lines without "=" are no entries.
std::unordered_map<std::string, int> FirstLineIndex(const sys::TStringList& lines)
{
    std::unordered_map<std::string, int> first;
    first.reserve(static_cast<std::size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) {
        const auto eq = lines[i].find('=');
        // try_emplace keeps the first index, so "Res=" and a later "RES=x" share the key "RES" and
        // map to the earlier line.
        if (eq != std::string::npos) first.try_emplace(UpperKey(lines[i].substr(0, eq)), i);
    }
    return first;
}

// At least two characters are needed, so a lone '"' is not a quoted empty value.
bool IsQuoted(const std::string& value) { return value.size() >= 2 && value.front() == '"' && value.back() == '"'; }

// The whole list written as a file of CR LF ended lines (temporary file renamed over the target).
void WriteXrefLines(const std::string& path, const sys::TStringList& lines)
{
    sys::TStringList out(lines);
    // The line break is set on a copy, so PartXrefLib keeps its own setting.
    out.LineBreak = "\r\n";
    out.SaveToFile(path);
}

}  // namespace

TPartXrefForm::TPartXrefForm(QWidget* owner) : TForm(owner)
{
    SetName("PartXrefForm");
    SetBorderStyle(forms::bsSizeable);
    SetBorderIcons(forms::biSystemMenu | forms::biMinimize | forms::biMaximize | forms::biHelp);
    SetMinSize(265, 176);
    Position = forms::poScreenCenter;
    SetClientWidth(500);
    SetClientHeight(588);
    SetFontName("Arial");
    HelpContext = 1000;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

    FootPrintGrid = forms::Make<forms::TStringGrid>(this, "FootPrintGrid", 8, 8, 479, 469);
    FootPrintGrid->SetColCount(2);
    FootPrintGrid->SetRowCount(2);
    FootPrintGrid->SetFixedCols(0);
    FootPrintGrid->SetFixedRows(1);
    FootPrintGrid->SetDefaultColWidth(130);
    FootPrintGrid->SetDefaultRowHeight(15);
    // goRangeSelect lets the copy actions work on several rows; goColSizing lets the user drag the
    // widths that FormClose stores.
    FootPrintGrid->SetOptions(forms::goFixedVertLine | forms::goFixedHorzLine | forms::goVertLine | forms::goHorzLine |
                              forms::goRangeSelect | forms::goColSizing);
    FootPrintGrid->SetAnchors(forms::akLeft | forms::akTop | forms::akRight | forms::akBottom);
    FootPrintGrid->HelpContext = 3000;
    FootPrintGrid->OnDblClick = [this](TObject* s) { FootPrintGridDblClick(s); };
    FootPrintGrid->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        FootPrintGridMouseDown(s, b, sh, x, y);
    };
    // The grid follows the window's frame, also when the window system tells the frame only after
    // the show has sized the grid (the first window of its kind, whose frame was an estimate).
    OnResize = [this](TObject*) { SizeGrid(); };

    // Both button rows are placed up from the design height of 588, 62 and 31 pixels above the
    // bottom; their bottom anchors keep that distance when the window is resized.
    const int row1 = 588 - 62, row2 = 588 - 31;
    IncludePath = forms::MakeCaptioned<forms::TCheckBox>(this, "IncludePath", "Include Path", 8, row1 + 4, 104, 17);
    IncludePath->SetChecked(true);
    IncludePath->HelpContext = 3010;
    IncludePath->OnClick = [this](TObject* s) { IncludePathClick(s); };

    auto button = [this](TButton*& b, const char* name, const char* caption, int left, int top, int width, int help,
                         void (TPartXrefForm::*handler)(TObject*)) {
        b = forms::MakeButton(this, this, name, caption, left, top, width, handler);
        b->HelpContext = help;
    };
    button(ClearEntryButton, "ClearEntryButton", "Clear Entry", 104, row1, 75, 3020,
           &TPartXrefForm::ClearEntryButtonClick);
    button(ShowAllButton, "ShowAllButton", "Show All", 185, row1, 90, 3030, &TPartXrefForm::ShowAllButtonClick);
    button(Load3dModel, "Load3dModel", "Auto Load", 281, row1, 75, 3030, &TPartXrefForm::Load3dModelClick);
    button(CopyToClipboardButton, "CopyToClipboardButton", "Copy To Clipboard", 362, row1, 110, 3040,
           &TPartXrefForm::CopyToClipboardButtonClick);
    button(SaveAsButton, "SaveAsButton", "Save As", 8, row2, 75, 3050, &TPartXrefForm::SaveAsButtonClick);
    button(OKButton, "OKButton", "OK", 250, row2, 75, 3060, &TPartXrefForm::OKButtonClick);
    button(HelpButton, "HelpButton", "Help", 331, row2, 75, 3070, &TPartXrefForm::HelpButtonClick);
    // Cancel has no handler and writes no table file; it only sets the modal result.
    button(CancelButton, "CancelButton", "Cancel", 412, row2, 75, 3080, nullptr);
    OKButton->ModalResult = sys::mrOk;
    CancelButton->ModalResult = sys::mrCancel;
    CancelButton->Cancel = true;
    for (TButton* b : {ClearEntryButton, ShowAllButton, Load3dModel, CopyToClipboardButton, SaveAsButton, OKButton,
                       HelpButton, CancelButton})
        b->SetAnchors(forms::akLeft | forms::akBottom);
    IncludePath->SetAnchors(forms::akLeft | forms::akBottom);

    Loaded();
}

TPartXrefForm::~TPartXrefForm() { Destroying(); }

// ---------------------------------------------------------------- creation, show, close

void TPartXrefForm::FormCreate(TObject*)
{
    FSortAsc = true;
    FShowingAll = false;
}

void TPartXrefForm::FormDestroy(TObject*) {}

void TPartXrefForm::FormShow(TObject*)
{
    // The table must be loaded (in InitialiseForm) before the grid is built from it. SetUpFpGrid
    // runs here and again inside LoadGridWithFootprints.
    InitialiseForm();
    FootPrintGrid->SetColCount(2);
    SetUpFpGrid();
    LoadGridWithFootprints();
    // The file name is added to the current caption only when the table file exists.
    SetCaption();
}

void TPartXrefForm::InitialiseForm()
{
    // FUseReg gates every settings read and write in this form; a store with an empty key is
    // reported but is still used.
    FUseReg = false;
    if (!Reg) {
        sys::ShowMessage("Reg Unassigned in Part Xref Form");
    } else {
        FUseReg = true;
        if (Reg->RegKey().empty()) sys::ShowMessage("RegKey not set in Part Xref Form");
    }
    ShowAllButton->SetCaption("Show All");
    FShowingAll = false;
    Load3dModel->SetVisible(true);
    GetXrefRegSettings();
    SetExtention();
    SizeGrid();
    CheckColWidths();
    LoadXrefFile();
}

void TPartXrefForm::GetXrefRegSettings()
{
    if (!FUseReg) return;
    // Position and size as one frame: a position is not fitted to the screen with the size it replaces.
    const int left = Reg->GetIntegerFromRegistryExt("XrefFormLeft", 200);
    const int top = Reg->GetIntegerFromRegistryExt("XrefFormTop", 160);
    const int width = Reg->GetIntegerFromRegistryExt("XrefFormWidth", 642);
    SetBounds(left, top, width, Reg->GetIntegerFromRegistryExt("XrefFormHeight", 450));
    IncludePath->SetChecked(Reg->GetBooleanFromRegistryExt("PartXrefIncludePath", true));
}

void TPartXrefForm::SetXrefRegSettings()
{
    if (!FUseReg) return;
    Reg->SetIntegerInRegistry("XrefFormLeft", Left());
    Reg->SetIntegerInRegistry("XrefFormTop", Top());
    Reg->SetIntegerInRegistry("XrefFormWidth", Width());
    Reg->SetIntegerInRegistry("XrefFormHeight", Height());
    Reg->SetBooleanInRegistry("PartXrefIncludePath", IncludePath->Checked());
    // SetUpFpGrid reads these widths back, and ignores them when either one is below 1.
    Reg->SetIntegerInRegistry("XrefFormCol0Width", FootPrintGrid->ColWidths(0));
    Reg->SetIntegerInRegistry("XrefFormCol1Width", FootPrintGrid->ColWidths(1));
}

void TPartXrefForm::SizeGrid()
{
    // The grid keeps a fixed margin of 21 pixels in width and 119 in height from the window's
    // outer size.
    FootPrintGrid->SetWidth(Width() - 21);
    FootPrintGrid->SetHeight(Height() - 119);
}

void TPartXrefForm::FormClose(TObject*, TCloseAction&)
{
    CheckColWidths();
    SetXrefRegSettings();
}

void TPartXrefForm::SetExtention()
{
    // ".xrf" is the default when the caller set nothing, but an extension on the table's file name
    // wins: "lib.txt" makes PartXrefExt ".txt".
    if (PartXrefExt.empty()) PartXrefExt = ".xrf";
    const std::string ext = sys::ExtractFileExt(PartXrefLibFilename);
    if (!ext.empty()) PartXrefExt = ext;
}

void TPartXrefForm::SetCaption()
{
    if (sys::FileExists(PartXrefLibFilename)) SetCaption(Caption() + " - " + sys::ExtractFileName(PartXrefLibFilename));
}

void TPartXrefForm::LoadXrefFile()
{
    // Without a file name nothing is loaded, and the table stays as the caller left it.
    if (!PartXrefLibFilename.empty()) IdfImportLists::LoadXrefFile(PartXrefLibFilename, PartXrefLib);
}

std::string TPartXrefForm::AddXrefExt(const std::string& filename) const
{
    // Example: "parts" becomes "parts.xrf", while "parts.txt" stays as it is.
    return sys::ExtractFileExt(filename).empty() ? filename + PartXrefExt : filename;
}

// ---------------------------------------------------------------- grid layout

void TPartXrefForm::AssignColumnHeadings()
{
    FootPrintGrid->Cells[0][0] = FootprintHeading;
    FootPrintGrid->Cells[1][0] = ThreeDPartHeading;
}

void TPartXrefForm::SetUpFpGrid()
{
    AssignColumnHeadings();
    // One empty row at least, so the heading row stays a heading.
    FootPrintGrid->SetRowCount(std::max(2, FootprintHolder.Count() + 1));
    const int col0 = FUseReg ? Reg->GetIntegerFromRegistryExt("XrefFormCol0Width", -1) : -1;
    const int col1 = FUseReg ? Reg->GetIntegerFromRegistryExt("XrefFormCol1Width", -1) : -1;
    // Stored widths are used only when both are at least 1. Otherwise, including the case with no
    // store, which yields -1, column 0 takes the default width and column 1 fills the rest.
    if (col0 < 1 || col1 < 1) {
        FootPrintGrid->SetColWidths(0, FootPrintGrid->DefaultColWidth());
        CheckColWidths();
    } else {
        FootPrintGrid->SetColWidths(0, col0);
        FootPrintGrid->SetColWidths(1, col1);
    }
}

void TPartXrefForm::CheckColWidths()
{
    // The two columns are made to fill the grid exactly. Example: a grid 479 wide with fewer than
    // 22 rows leaves 474, so a column 0 of 130 gives column 1 a width of 344; with 22 rows or more
    // a scroll bar's width is also subtracted.
    int available = FootPrintGrid->Width() - 5;
    if (FootPrintGrid->RowCount() >= 22) available -= forms::ScrollBarWidth();
    if (FootPrintGrid->ColWidths(0) > available) FootPrintGrid->SetColWidths(0, FootPrintGrid->DefaultColWidth());
    if (FootPrintGrid->ColWidths(0) + FootPrintGrid->ColWidths(1) != available)
        FootPrintGrid->SetColWidths(1, available - FootPrintGrid->ColWidths(0));
}

int TPartXrefForm::CellTextWidth(const std::string& text) const
{
    return QFontMetrics(FootPrintGrid->font()).horizontalAdvance(QString::fromStdString(text));
}

void TPartXrefForm::AutoSizeCol(int Column)
{
    int widest = 0;
    // The heading row is measured too, so the column is never narrower than its heading. The width
    // only ever grows, to the widest text plus 5.
    for (int row = 0; row < FootPrintGrid->RowCount(); ++row)
        widest = std::max(widest, CellTextWidth(FootPrintGrid->Cells[Column][row]));
    if (FootPrintGrid->ColWidths(Column) < widest + 5) FootPrintGrid->SetColWidths(Column, widest + 5);
}

void TPartXrefForm::FitPackageColumn()
{
    const int names = FootPrintGrid->ColWidths(0);
    // Only when WidenColToText changed the width are the columns fitted again, taking the space
    // from column 1.
    FootPrintGrid->WidenColToText(0);
    if (FootPrintGrid->ColWidths(0) != names) CheckColWidths();
}

void TPartXrefForm::ClearGrid()
{
    for (int col = 0; col < FootPrintGrid->ColCount(); ++col) FootPrintGrid->ClearCol(col);
}

// ---------------------------------------------------------------- the two views

std::string TPartXrefForm::GetDataFromNameValueDelimitedString(const std::string& NameValueStr, char Delim, bool Name)
{
    // Splits at the first delimiter only: "A=B=C" gives the name "A" and the value "B=C". Without
    // a delimiter the whole text is the name and the value is empty.
    const auto at = NameValueStr.find(Delim);
    if (Name) return at == std::string::npos ? NameValueStr : NameValueStr.substr(0, at);
    return at == std::string::npos ? std::string() : NameValueStr.substr(at + 1);
}

std::string TPartXrefForm::LocalRemoveQuotes(const std::string& s)
{
    return IsQuoted(s) ? s.substr(1, s.size() - 2) : s;
}

std::string TPartXrefForm::LocalAddQuotesIfNeeded(const std::string& s)
{
    return s.find('-') != std::string::npos ? "\"" + s + "\"" : s;
}

void TPartXrefForm::GetPartnameAndConfig(const std::string& Line, std::string& PartName, std::string& Config) const
{
    // The value is unquoted before the split, so pkg="a.prt|cfg" gives the part a.prt and the
    // config cfg; with no '|' the config is empty.
    const std::string value = LocalRemoveQuotes(GetDataFromNameValueDelimitedString(Line, '=', false));
    PartName = GetDataFromNameValueDelimitedString(value, '|', true);
    Config = GetDataFromNameValueDelimitedString(value, '|', false);
}

std::string TPartXrefForm::ShownPart(const std::string& PartFile) const
{
    // The folder is dropped only in the display, but when the row is written back, the shown text
    // replaces the stored one.
    return IncludePath->Checked() ? PartFile : sys::ExtractFileName(PartFile);
}

std::vector<int> TPartXrefForm::FirstLinesOf(const sys::TStringList& Packages) const
{
    // The index is built once per call, so each package costs one hash lookup instead of a scan of
    // the table.
    const std::unordered_map<std::string, int> first = FirstLineIndex(PartXrefLib);
    std::vector<int> lines;
    lines.reserve(static_cast<std::size_t>(Packages.Count()));
    for (const std::string& package : Packages) {
        const auto it = first.find(UpperKey(package));
        lines.push_back(it == first.end() ? -1 : it->second);
    }
    return lines;
}

void TPartXrefForm::BuildFootprintVPartList(sys::TStringList& List)
{
    List.Clear();
    const std::vector<int> lines = FirstLinesOf(FootprintHolder);
    // Slot 0 stands for the heading row, so FRowLine[row] lines up with the grid rows directly.
    FRowLine.assign(1, -1);
    for (int i = 0; i < FootprintHolder.Count(); ++i) {
        const std::string& package = FootprintHolder[i];
        const int line = lines[static_cast<std::size_t>(i)];
        FRowLine.push_back(line);
        // A package missing from the table, or one whose value is empty, gets an empty part cell
        // and keeps -1 or its line.
        if (line < 0 || GetDataFromNameValueDelimitedString(PartXrefLib[line], '=', false).empty()) {
            List.Add(package + "=");
            continue;
        }
        std::string part, config;
        GetPartnameAndConfig(PartXrefLib[line], part, config);
        // The config goes into the list text, but PopulateGridExt shows only the part before '|'.
        List.Add(package + "=" + ShownPart(part) + "|" + config);
    }
}

void TPartXrefForm::BuildMasterFootprintVPartList(sys::TStringList& List)
{
    List.Clear();
    FRowLine.assign(1, -1);
    for (int i = 0; i < PartXrefLib.Count(); ++i) {
        std::string part, config;
        GetPartnameAndConfig(PartXrefLib[i], part, config);
        // Lines without '=' are shown too, their whole text as the package and an empty part, so
        // this view has one row per table line.
        List.Add(GetDataFromNameValueDelimitedString(PartXrefLib[i], '=', true) + "=" + ShownPart(part) + "|" + config);
        FRowLine.push_back(i);
    }
}

void TPartXrefForm::PopulateGridExt(const sys::TStringList& List)
{
    // Each row shows its own line (a package listed twice keeps both values).
    for (int i = 0; i < List.Count(); ++i) {
        // The row is i+1 because row 0 is the heading; the grid must already have enough rows.
        FootPrintGrid->Cells[0][i + 1] = GetDataFromNameValueDelimitedString(List[i], '=', true);
        FootPrintGrid->Cells[1][i + 1] =
            GetDataFromNameValueDelimitedString(GetDataFromNameValueDelimitedString(List[i], '=', false), '|', true);
    }
}

void TPartXrefForm::LoadGridWithFootprints()
{
    ClearGrid();
    AssignColumnHeadings();
    sys::TStringList rows;
    BuildFootprintVPartList(rows);
    // SetUpFpGrid sets the row count from FootprintHolder, which matches the rows built just
    // above.
    SetUpFpGrid();
    PopulateGridExt(rows);
    FitPackageColumn();
    AutoSizeCol(FootPrintGrid->ColCount() - 1);
    FShowingAll = false;
    ShowAllButton->SetCaption("Show All");
}

void TPartXrefForm::ShowAllFootprints()
{
    ClearGrid();
    AssignColumnHeadings();
    sys::TStringList rows;
    BuildMasterFootprintVPartList(rows);
    SetUpFpGrid();
    // This view has one row per table line, so it replaces the row count that SetUpFpGrid took
    // from FootprintHolder.
    FootPrintGrid->SetRowCount(std::max(2, PartXrefLib.Count() + 1));
    PopulateGridExt(rows);
    FitPackageColumn();
    FShowingAll = true;
    ShowAllButton->SetCaption("Show this PCB");
}

void TPartXrefForm::ShowAllButtonClick(TObject*)
{
    // Grid edits are written into the table first, so neither view loses them when the other one
    // is built.
    UpdateMasterXrefList();
    if (FShowingAll)
        LoadGridWithFootprints();
    else
        ShowAllFootprints();
}

// ---------------------------------------------------------------- grid into table

std::string TPartXrefForm::RowLine(int Line, const std::string& Package, const std::string& Part) const
{
    // Line must be a valid index into PartXrefLib; UpdateMasterXrefList checks it before calling.
    const std::string& old = PartXrefLib[Line];
    // A line that is no entry (no "=") stays as it is while its row shows no part.
    if (old.find('=') == std::string::npos && Part.empty()) return old;
    const std::string value = GetDataFromNameValueDelimitedString(old, '=', false);
    const std::string unquoted = LocalRemoveQuotes(value);
    std::string written = Part;
    // The configuration, which the grid does not show, stays with its part.
    if (!Part.empty() && unquoted.find('|') != std::string::npos)
        written += "|" + GetDataFromNameValueDelimitedString(unquoted, '|', false);
    if (IsQuoted(value) && !written.empty()) written = "\"" + written + "\"";
    return Package + "=" + written;
}

void TPartXrefForm::UpdateMasterXrefList()
{
    std::unordered_map<std::string, int> first = FirstLineIndex(PartXrefLib);
    // FRowLine grows to the grid's row count; new slots are -1 and are matched by package name.
    FRowLine.resize(static_cast<std::size_t>(std::max(FootPrintGrid->RowCount(), 1)), -1);
    for (int row = 1; row < FootPrintGrid->RowCount(); ++row) {
        const std::string package = FootPrintGrid->Cells[0][row];
        const std::string part = FootPrintGrid->Cells[1][row];
        int line = FRowLine[static_cast<std::size_t>(row)];
        // An index past the table's end is treated as no line.
        if (line >= PartXrefLib.Count()) line = -1;
        if (line < 0) {
            if (package.empty() && part.empty()) continue;  // the empty row of a grid without packages
            const auto it = first.find(UpperKey(package));
            // A row without a line joins the first line of its package, matched regardless of a-z
            // case.
            if (it != first.end()) line = it->second;
        }
        if (line >= 0) {
            PartXrefLib.SetStrings(line, RowLine(line, package, part));
        } else {
            // A package not in the table is appended and indexed, so a later row with the same
            // package updates this new line instead of adding another.
            line = PartXrefLib.Add(package + "=" + part);
            first.try_emplace(UpperKey(package), line);
        }
        // The line is remembered, so a second update writes this row to the same place.
        FRowLine[static_cast<std::size_t>(row)] = line;
    }
}

void TPartXrefForm::FpGridToList(sys::TStringList& List)
{
    List.Clear();
    // One "package=part" text per grid row below the heading; SortGrid uses these texts as sort
    // keys.
    for (int row = 1; row < FootPrintGrid->RowCount(); ++row)
        List.Add(FootPrintGrid->Cells[0][row].Str() + "=" + FootPrintGrid->Cells[1][row].Str());
}

bool TPartXrefForm::SortbyFp(const std::string& a, const std::string& b) { return sys::CompareText(a, b) < 0; }

bool TPartXrefForm::SortbyPart(const std::string& a, const std::string& b)
{
    // Compares the part text after the first '=' only.
    return sys::CompareText(GetDataFromNameValueDelimitedString(a, '=', false),
                            GetDataFromNameValueDelimitedString(b, '=', false)) < 0;
}

void TPartXrefForm::SortGrid(int col)
{
    sys::TStringList texts;
    FpGridToList(texts);
    // The rows move as a whole (package, part and the line they came from), so
    // no text is split again and no blank is lost.
    struct TRow {
        std::string Text, Package, Part;
        int Line;
    };
    std::vector<TRow> rows;
    FRowLine.resize(static_cast<std::size_t>(std::max(FootPrintGrid->RowCount(), 1)), -1);
    for (int row = 1; row < FootPrintGrid->RowCount(); ++row)
        rows.push_back({texts[row - 1], FootPrintGrid->Cells[0][row], FootPrintGrid->Cells[1][row],
                        FRowLine[static_cast<std::size_t>(row)]});
    const auto less = col == 1 ? &TPartXrefForm::SortbyPart : &TPartXrefForm::SortbyFp;
    // stable_sort keeps rows with equal keys in grid order. Descending order is the ascending
    // result reversed, so equal keys then appear in reverse order.
    std::stable_sort(rows.begin(), rows.end(), [less](const TRow& a, const TRow& b) { return less(a.Text, b.Text); });
    if (!FSortAsc) std::reverse(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        FootPrintGrid->Cells[0][row] = rows[i].Package;
        FootPrintGrid->Cells[1][row] = rows[i].Part;
        FRowLine[static_cast<std::size_t>(row)] = rows[i].Line;
    }
}

void TPartXrefForm::FootPrintGridMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only a plain left click sorts: Shift must be exactly the left button, so clicks with Ctrl or
    // Shift held do nothing.
    if (Button != forms::mbLeft || Shift != forms::ssLeft) return;
    int col = -1, row = -1;
    // Clicks below the heading row are ignored, and a heading click always sorts by package
    // (column 0), whichever column was clicked.
    if (!FootPrintGrid->MouseToCell(X, Y, col, row) || row != 0) return;
    // FSortAsc starts true at creation, so the first heading click sorts descending.
    FSortAsc = !FSortAsc;
    SortGrid(0);
}

// ---------------------------------------------------------------- cell operations

std::string TPartXrefForm::BrowseForPart(int SelectedRow)
{
    OpenDialog1.Title = "Browsing Part for " + FootPrintGrid->Cells[0][SelectedRow].Str();
    const std::string part = FootPrintGrid->Cells[1][SelectedRow];
    // Browsing starts in the folder of the part already in the cell, if there is one.
    if (!part.empty()) OpenDialog1.InitialDir = sys::ExtractFilePath(part);
    OpenDialog1.Filter = "All Files (*.*)|*.*|Part(*" + PartExt + ")|*" + PartExt;
    // Filter 2 is always the part filter; the assembly filter comes third and is offered only when
    // AssyExt is set.
    if (!AssyExt.empty()) OpenDialog1.Filter += "|Assembly(*" + AssyExt + ")|*" + AssyExt;
    OpenDialog1.FilterIndex = 2;
    std::string chosen;
    if (OpenDialog1.Execute())
        chosen = IncludePath->Checked() ? OpenDialog1.FileName : sys::ExtractFileName(OpenDialog1.FileName);
    // These are cleared so that the next browse, for another row, does not start from this row's
    // folder or name.
    OpenDialog1.InitialDir.clear();
    OpenDialog1.FileName.clear();
    return chosen;
}

void TPartXrefForm::FootPrintGridDblClick(TObject*)
{
    // Only a double-click in the part column browses; a cancelled dialog leaves the cell as it
    // was.
    if (FootPrintGrid->Col() != 1) return;
    const int row = FootPrintGrid->Row();
    const std::string chosen = BrowseForPart(row);
    if (!chosen.empty()) FootPrintGrid->Cells[1][row] = chosen;
}

void TPartXrefForm::FootPrintGridKeyDown(TObject* Sender, int& Key, TShiftState)
{
    // Space browses like a double-click on the current cell.
    if (Key == forms::VK_SPACE) FootPrintGridDblClick(Sender);
}

void TPartXrefForm::IncludePathClick(TObject*)
{
    // Takes effect at the next load, browse or switch of the view.
}

void TPartXrefForm::ClearEntryButtonClick(TObject*) { FootPrintGrid->Cells[1][FootPrintGrid->Row()] = ""; }

void TPartXrefForm::Load3dModelClick(TObject*)
{
    for (int row = 1; row < FootPrintGrid->RowCount(); ++row) {
        const std::string package = FootPrintGrid->Cells[0][row];
        if (package.empty()) continue;
        std::string folder, ext;
        // PartExt is tried first, so a package with both a part file and an assembly file gets the
        // part.
        for (const std::string& candidate : {PartExt, AssyExt}) {
            // An empty extension would look for a file named as the bare package.
            if (!candidate.empty() && WinUtils::FileExistsInDirList(package, candidate, PartDirList, folder)) {
                ext = candidate;
                break;
            }
        }
        // A package with no file found keeps its cell, so earlier entries survive Auto Load.
        if (ext.empty()) continue;
        // The name as it lies in the folder (it may differ from the package in a-z case).
        const std::string onDisk = sys::FindFileInFolder(folder, package + ext);
        const std::string name = onDisk.empty() ? package + ext : sys::ExtractFileName(onDisk);
        // With Include Path the found folder is put in front of the name.
        FootPrintGrid->Cells[1][row] = IncludePath->Checked() ? folder + name : name;
    }
    AutoSizeCol(1);
}

void TPartXrefForm::CopyToClipboardButtonClick(TObject*)
{
    const forms::TGridRect selection = FootPrintGrid->Selection();
    std::string text;
    // Copies whole rows of the selection as package=part lines ended by CR LF, whatever columns
    // are selected.
    for (int row = selection.Top; row <= selection.Bottom; ++row)
        text += FootPrintGrid->Cells[0][row].Str() + "=" + FootPrintGrid->Cells[1][row].Str() + "\r\n";
    sys::Services().Clipboard->SetText(text);
}

void TPartXrefForm::SelectAll1Click(TObject*)
{
    // Selects both columns of every row below the heading.
    FootPrintGrid->SetSelection({0, 1, FootPrintGrid->ColCount() - 1, FootPrintGrid->RowCount() - 1});
}

void TPartXrefForm::Copy1Click(TObject*)
{
    const forms::TGridRect selection = FootPrintGrid->Selection();
    std::string text;
    for (int row = selection.Top; row <= selection.Bottom; ++row) {
        // Rows are separated by CR alone and cells by a tab, with nothing after the last row.
        if (row > selection.Top) text += "\r";
        for (int col = selection.Left; col <= selection.Right; ++col) {
            if (col > selection.Left) text += "\t";
            text += FootPrintGrid->Cells[col][row].Str();
        }
    }
    sys::Services().Clipboard->SetText(text);
}

void TPartXrefForm::PopulateFootprintList(const sys::TStringList& aList)
{
    for (const std::string& line : aList) {
        try {
            // Lines are appended to FootprintHolder; a failing add is reported, and the remaining
            // lines are still added.
            FootprintHolder.Add(line);
        } catch (const std::exception&) {
            sys::ShowMessage("exception " + line);
        }
    }
}

void TPartXrefForm::LoadLoglist()
{
    LogList.Add("Xref Form height: " + sys::IntToStr(Height()));
    LogList.Add("Xref Form width: " + sys::IntToStr(Width()));
    LogList.Add("Xref Form top pos: " + sys::IntToStr(Top()));
    LogList.Add("Xref Form left pos: " + sys::IntToStr(Left()));
}

void TPartXrefForm::AdjusttoFontSize() {}

// ---------------------------------------------------------------- saving

void TPartXrefForm::OKButtonClick(TObject*)
{
    // A failed or cancelled save resets the modal result, so the editor stays open.
    if (!SaveTheFile("Cross Reference Filename", false)) SetModalResult(sys::mrNone);
}

void TPartXrefForm::SaveAsButtonClick(TObject*)
{
    // After Save As the caption becomes the full file name.
    if (SaveTheFile("Save Cross Reference File As", true)) SetCaption(PartXrefLibFilename);
}

bool TPartXrefForm::SaveTheFile(const std::string& Title, bool SaveAs)
{
    // Grid edits go into the table before any write, so the file holds what the grid shows.
    UpdateMasterXrefList();
    return SavePartXrefFile(Title, SaveAs);
}

bool TPartXrefForm::SavePartXrefFile(const std::string& Title, bool SaveAs)
{
    try {
        // The dialog is shown for Save As and when there is no file name yet; otherwise the known
        // file is written without asking.
        if (SaveAs || PartXrefLibFilename.empty()) {
            SaveDialog1.Title = Title;
            SaveDialog1.InitialDir = sys::ExtractFilePath(PartXrefLibFilename);
            SaveDialog1.FileName =
                PartXrefLibFilename.empty() ? std::string() : sys::ExtractFileName(AddXrefExt(PartXrefLibFilename));
            // Only the filter shows the extension in upper case; DefaultExt keeps it as given.
            const std::string ext = sys::AsciiUpperCase(PartXrefExt);
            SaveDialog1.Filter = "All Files (*.*)|*.*|Part Xref files (*" + ext + ")|*" + ext;
            SaveDialog1.FilterIndex = 2;
            // A name without extension gets the one the filter offers, from the dialog itself.
            SaveDialog1.DefaultExt = PartXrefExt;
            // The dialog asks before it replaces a file that exists; No leaves it as it is.
            SaveDialog1.Options |= sys::ofOverwritePrompt;
            if (!SaveDialog1.Execute()) return false;
            // Save As always replaces the chosen file with the table; it never merges.
            WriteXrefLines(SaveDialog1.FileName, PartXrefLib);
            PartXrefLibFilename = SaveDialog1.FileName;
            return true;
        }
        // The name actually written goes back to the caller.
        const std::string target = AddXrefExt(PartXrefLibFilename);
        // An existing file is merged rather than overwritten, so its packages that are missing
        // from the table are kept.
        if (sys::FileExists(target))
            UpdateXrefFile();
        else
            WriteXrefLines(target, PartXrefLib);
        PartXrefLibFilename = target;
        return true;
    } catch (const sys::Exception& e) {
        // Nothing was written: the editor stays open instead of reporting a saved file.
        sys::MessageDlg(e.Message(), sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
        return false;
    }
}

void TPartXrefForm::UpdateXrefFile()
{
    const std::string target = AddXrefExt(PartXrefLibFilename);
    sys::TStringList lines;
    lines.LoadFromFile(target);
    // Keys are upper-cased packages, each mapped to its first line in the file.
    std::unordered_map<std::string, int> fileLine = FirstLineIndex(lines);
    // Only the first table line of a package counts (as in the lookup), so a
    // package listed twice never has its value replaced by the second line's.
    std::unordered_set<std::string> merged;
    for (const std::string& line : PartXrefLib) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = UpperKey(line.substr(0, eq));
        if (!merged.insert(key).second) continue;
        const std::string value = line.substr(eq + 1);
        // An empty value never overwrites or adds a file line, so clearing an entry in the editor
        // does not clear it in an existing file.
        if (value.empty()) continue;
        const auto it = fileLine.find(key);
        if (it == fileLine.end()) {
            // A new package is appended and indexed, so it is not added twice.
            fileLine.emplace(key, lines.Add(line));
        } else {
            const std::string& old = lines[it->second];
            // The file's own spelling of the package name is kept; only the value changes.
            lines.SetStrings(it->second, old.substr(0, old.find('=')) + "=" + value);
        }
    }
    // The merged file is sorted as a whole, lines without '=' included.
    lines.Sort();
    WriteXrefLines(target, lines);
}

void TPartXrefForm::HelpButtonClick(TObject*)
{
    HelpFile = HelpFilename;
    // A HelpFilename that is set is kept in the form's HelpFile; otherwise the application's help
    // file is used.
    const std::string file = HelpFile.empty() ? forms::Application().HelpFile : HelpFile;
    if (sys::FileExists(file))
        sys::Services().HelpViewer->ShowTopic(file, XrefHelpTopic);
    else
        sys::MessageDlg(file + " does not exist", sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
}
