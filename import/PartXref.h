#pragma once
// TPartXrefForm: the modal editor of the package-to-part cross-reference file
// (".xrf": lines of package "=" part file, optionally "|" and a
// configuration, the whole value optionally in double quotes).
//
// The grid shows one row per package of this board (FootprintHolder) or, after
// "Show All", one row per line of the table (every line of the file), with the
// package and the part file; the part file is browsed for, filled from the part
// folders ("Auto Load"), cleared, sorted and copied. OK merges the table into
// an existing file (or writes a new one); "Save As" writes the whole table to a
// file of the user's choice. Position, size, column widths and "Include Path"
// are settings written whenever the editor closes.
//
// Every row remembers the table line it was filled from, so writing the grid
// back into the table changes exactly that line and keeps what the grid does
// not show: the configuration after "|" and the enclosing quotes of the value
// (written well-formed around the whole value). A row whose part cell is
// emptied drops its configuration.
//
// The caller sets the inputs, shows the editor modally and, after OK, reads
// PartXrefLibFilename: the file actually written (with PartXrefExt appended
// when the name had no extension).

#include "Forms.h"

#include "GetRegInfoExt.h"
#include "Services.h"
#include "StringList.h"

#include <memory>
#include <string>
#include <vector>

class TPartXrefForm : public forms::TForm {
public:
    using TObject = forms::TObject;
    using TCloseAction = forms::TCloseAction;
    using TMouseButton = forms::TMouseButton;
    using TShiftState = forms::TShiftState;

    explicit TPartXrefForm(QWidget* owner = nullptr);
    ~TPartXrefForm() override;
    // The window caption (SetCaption() below appends the file's name to it).
    using forms::TForm::SetCaption;

    // ---- Controls
    forms::TStringGrid* FootPrintGrid = nullptr;
    forms::TCheckBox* IncludePath = nullptr;
    forms::TButton* ClearEntryButton = nullptr;
    forms::TButton* ShowAllButton = nullptr;
    forms::TButton* Load3dModel = nullptr;
    forms::TButton* CopyToClipboardButton = nullptr;
    forms::TButton* SaveAsButton = nullptr;
    forms::TButton* OKButton = nullptr;
    forms::TButton* HelpButton = nullptr;
    forms::TButton* CancelButton = nullptr;
    sys::TOpenDialog OpenDialog1;
    sys::TSaveDialog SaveDialog1;

    // ---- Properties (in: set by the caller before showing; out: read afterwards)
    std::string PartXrefLibFilename;            // in and out: the cross-reference file
    std::string PartXrefExt;                    // in: ".xrf"; the file name's own extension when it has one
    std::string PartExt;                        // in: the host's part extension
    std::string AssyExt;                        // in: the host's assembly extension (may stay empty)
    sys::TStringList PartXrefLib;               // the table: every line of the file
    sys::TStringList FootprintHolder;           // in: this board's package names, in the order to show
    std::string FootprintHeading;               // in: heading of the package column
    std::string ThreeDPartHeading;              // in: heading of the part column
    sys::TStringList PartDirList;               // in: the part folders searched by "Auto Load"
    std::string HelpFilename;                   // in
    std::string XrefHelpTopic;                  // in
    std::shared_ptr<TGetInfoFromRegistry> Reg;  // in: the settings store (not owned)
    // Filled by LoadLoglist only.
    sys::TStringList LogList;

    // ---- Event handlers
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FootPrintGridDblClick(TObject* Sender);
    void FootPrintGridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FootPrintGridKeyDown(TObject* Sender, int& Key, TShiftState Shift);  // bound to no event
    void IncludePathClick(TObject* Sender);
    void ClearEntryButtonClick(TObject* Sender);
    void CopyToClipboardButtonClick(TObject* Sender);
    void SaveAsButtonClick(TObject* Sender);
    void OKButtonClick(TObject* Sender);
    void ShowAllButtonClick(TObject* Sender);
    void HelpButtonClick(TObject* Sender);
    void Load3dModelClick(TObject* Sender);
    // The operations of the pop-up menu, which is attached to no control.
    void SelectAll1Click(TObject* Sender);
    void Copy1Click(TObject* Sender);

    // ---- Operations
    void InitialiseForm();
    void GetXrefRegSettings();
    void SetXrefRegSettings();
    void SetExtention();
    void SetCaption();
    void LoadXrefFile();
    void AssignColumnHeadings();
    void SetUpFpGrid();
    void CheckColWidths();
    void AutoSizeCol(int Column);
    void LoadGridWithFootprints();
    void ShowAllFootprints();
    // One row text per package of FootprintHolder: package "=" part file "|" configuration.
    void BuildFootprintVPartList(sys::TStringList& List);
    // One row text per table line, in table order.
    void BuildMasterFootprintVPartList(sys::TStringList& List);
    // Rows from 1: package and part file (up to its first "|") of each line of List.
    void PopulateGridExt(const sys::TStringList& List);
    // The part file and configuration of a table line (enclosing quotes of the value removed).
    void GetPartnameAndConfig(const std::string& Line, std::string& PartName, std::string& Config) const;
    // Name: the text before the first Delim (all of it when there is none);
    // else the text after it (empty when there is none).
    static std::string GetDataFromNameValueDelimitedString(const std::string& NameValueStr, char Delim, bool Name);
    // Asks for the part file of a row; "" when cancelled.
    std::string BrowseForPart(int SelectedRow);
    void UpdateMasterXrefList();
    // Rows from 1 as package "=" part file.
    void FpGridToList(sys::TStringList& List);
    void SortGrid(int col);
    bool SaveTheFile(const std::string& Title, bool SaveAs);
    bool SavePartXrefFile(const std::string& Title, bool SaveAs);
    // Merges the table into the existing file PartXrefLibFilename (with AddXrefExt).
    void UpdateXrefFile();
    std::string AddXrefExt(const std::string& filename) const;
    // Appends each line of aList to FootprintHolder.
    void PopulateFootprintList(const sys::TStringList& aList);
    static std::string LocalRemoveQuotes(const std::string& s);
    static std::string LocalAddQuotesIfNeeded(const std::string& s);
    // Orderings of row texts (package "=" part file) by package and by part file.
    static bool SortbyFp(const std::string& a, const std::string& b);
    static bool SortbyPart(const std::string& a, const std::string& b);
    void LoadLoglist();
    void AdjusttoFontSize();

private:
    // The index of the first table line of each package (lines with "=", a-z folded), -1 for none.
    std::vector<int> FirstLinesOf(const sys::TStringList& Packages) const;
    // The part file shown for a stored one: all of it with "Include Path", else its name.
    std::string ShownPart(const std::string& PartFile) const;
    // The table line Line rewritten for a row showing Package and Part.
    std::string RowLine(int Line, const std::string& Package, const std::string& Part) const;
    void ClearGrid();
    // The grid sized to the window's width less 21 and height less 119.
    void SizeGrid();
    int CellTextWidth(const std::string& text) const;
    // Both views: the package names open whole (within a share of the grid), the part column takes the rest.
    void FitPackageColumn();

    bool FShowingAll = false;
    bool FSortAsc = true;
    bool FUseReg = false;
    // The table line each grid row was filled from, by row (-1: none). The
    // builders of the row texts set it; sorting moves it with the rows.
    std::vector<int> FRowLine;
};
