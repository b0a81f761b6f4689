// The import dialog's pages: window heights per page, the Summary, Detail and
// Error views with the jump from an error line to the file text, help and
// the about box, the assembly-folder field and the search-folder button.

#include "IdfImportV4_XE2.h"

#include "OrderedPaths.h"
#include "Paths.h"
#include "Services.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <cctype>
#include <filesystem>
#include <system_error>

// ---------------------------------------------------------------- page heights

void TIdfImportFormV4_XE2::DoFormSizeSettings()
{
    const bool large = WeHaveLargeFonts;
    ImportPageHeight = large ? 250 : 220;
    SettingsTabHeight = large ? 475 : 415;
    OptionsPageHeight = large ? 500 : 450;
    FilterPageHeight = large ? 470 : 390;
    LongFilterPageHeight = large ? 770 : 690;
    FeatureNamesTabHeight = large ? 470 : 410;
    LogPageHeight = large ? 470 : 390;
    BrdPageHeight = large ? 470 : 390;
    LibPageHeight = large ? 470 : 390;
}

void TIdfImportFormV4_XE2::PageControl1Change(TObject*)
{
    switch (PageControl1->ActivePageIndex()) {
    case 0: SetHeight(ImportPageHeight); break;
    case 1:
        SetHeight(SettingsTabHeight);
        FitHeightGridNames();
        break;
    case 2: SetHeight(OptionsPageHeight); break;
    case 4: SetHeight(FeatureNamesTabHeight); break;
    case 3: {
        if (!DesignatorRadioButton->Checked() && !PackageNameRadioButton->Checked()) {
            // Its click runs this page change again, with the choice made.
            DesignatorRadioButton->SetChecked(true);
            if (DesignatorRadioButton->Checked()) return;
        }
        const bool byDesignator = DesignatorRadioButton->Checked();
        TCheckListBox* shown = byDesignator ? SelectedDesignatorsCheckListBox : SelectedPackageNamesCheckListBox;
        TCheckListBox* hidden = byDesignator ? SelectedPackageNamesCheckListBox : SelectedDesignatorsCheckListBox;
        shown->Show();
        hidden->Hide();
        SetHeight(shown->Count() <= 80 ? FilterPageHeight : LongFilterPageHeight);
        shown->SetHeight(PageControl1->Height() - 100);
        if (byDesignator)
            SelectedDesignatorsCheckListBoxClick(shown);
        else
            SelectedPackageNamesCheckListBoxClick(shown);
        break;
    }
    case 5: {
        SetHeight(LogPageHeight);
        if (!SummaryRadioButton->Checked() && !DetailRadioButton->Checked() && !ErrorRadioButton->Checked()) {
            SummaryRadioButton->SetChecked(true);
            if (SummaryRadioButton->Checked()) return;
        }
        LogMemo->Clear();
        const TIdfLog& log = SummaryRadioButton->Checked()  ? ImportIDF->SummaryLog
                             : DetailRadioButton->Checked() ? ImportIDF->VerifyLog
                                                            : ImportIDF->ErrorLog;
        ShowLog(log);
        break;
    }
    case 6: {
        // A large board's text goes into the memo in slices (the pointer busy
        // meanwhile), once per loaded pair.
        const bool fill = FBrdMemoIdf.lock() != ImportIDF;
        if (fill) BrdMemo->Clear();
        SetHeight(BrdPageHeight);
        if (!fill) break;
        BrdMemo->Lines->Assign(ImportIDF->BoardStrings);
        FBrdMemoIdf = ImportIDF;
        break;
    }
    case 7:
        LibMemo->Clear();
        UpdateIdfWithHeight();
        SetHeight(LibPageHeight);
        LibMemo->Lines->Assign(ImportIDF->LibStrings);
        break;
    default: break;
    }
}

void TIdfImportFormV4_XE2::TabSheet3Show(TObject*) { SetHeight(OptionsPageHeight); }

void TIdfImportFormV4_XE2::SortByRadioGroupClick(TObject* Sender) { PageControl1Change(Sender); }
void TIdfImportFormV4_XE2::DesignatorRadioButtonClick(TObject* Sender) { PageControl1Change(Sender); }
void TIdfImportFormV4_XE2::PackageNameRadioButtonClick(TObject* Sender) { PageControl1Change(Sender); }
void TIdfImportFormV4_XE2::SummaryRadioButtonClick(TObject* Sender) { PageControl1Change(Sender); }
void TIdfImportFormV4_XE2::DetailRadioButtonClick(TObject* Sender) { PageControl1Change(Sender); }
void TIdfImportFormV4_XE2::ErrorRadioButtonClick(TObject* Sender) { PageControl1Change(Sender); }

void TIdfImportFormV4_XE2::LogMemoDblClick(TObject* Sender)
{
    if (!ErrorRadioButton->Checked()) return;
    const std::string selected = LogMemo->SelText();
    const std::size_t at = selected.find("Line:");
    if (at == std::string::npos) return;
    const std::string section = sys::AsciiUpperCase(selected.substr(0, selected.find('>')));
    TTabSheet* page = section == "MECHANICAL" || section == "ELECTRICAL" ? LibTab : BrdTab;
    PageControl1->SetActivePage(page);
    PageControl1Change(Sender);
    // The line the error names is selected and scrolled into view.
    int line = 0;
    for (std::size_t i = at + 5; i < selected.size() && (selected[i] == ' ' || std::isdigit(uchar(selected[i]))); ++i)
        if (selected[i] != ' ') line = line * 10 + (selected[i] - '0');
    TMemo* memo = page == LibTab ? LibMemo : BrdMemo;
    if (line < 1 || line > memo->Lines->Count()) return;
    memo->SetCaretPos({0, line - 1});
    memo->SetSelLength(static_cast<int>((*memo->Lines)[line - 1].size()));
    memo->ScrollToCaret();
}

// ---------------------------------------------------------------- help and about box

void TIdfImportFormV4_XE2::HelpButtonClick(TObject*) { DisplayProductHelp(); }

void TIdfImportFormV4_XE2::DisplayProductHelp()
{
    const std::string base = WinUtils::RemoveExt(HelpFilename);
    if (sys::FileExists(base + ".chm"))
        DisplayHtmlHelpTopic(base + ".chm", ImportHelpTopic);
    else if (sys::FileExists(base + ".hlp"))
        DisplayWinHelpTopic(base + ".hlp", ImportHelpTopic);
    else
        TellHelpFileMissing();
}

bool TIdfImportFormV4_XE2::HelpFileMissing() const
{
    const std::string base = WinUtils::RemoveExt(HelpFilename);
    return !sys::FileExists(base + ".chm") && !sys::FileExists(base + ".hlp");
}

void TIdfImportFormV4_XE2::TellHelpFileMissing()
{
    sys::MessageDlg(HelpFilename + " does not exist", sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
}

void TIdfImportFormV4_XE2::DisplayHtmlHelpTopic(const std::string& HelpFile, const std::string& Topic)
{
    forms::Application().HelpFile = HelpFile;
    this->HelpFile = HelpFile;
    forms::Application().HelpJump(Topic);
}

void TIdfImportFormV4_XE2::DisplayWinHelpTopic(const std::string& HelpFile, const std::string& Topic)
{
    DisplayHtmlHelpTopic(HelpFile, Topic);
}

void TIdfImportFormV4_XE2::FormKeyDown(TObject*, int& Key, TShiftState Shift)
{
    // F1 shows the help context of the focused control from the form's help
    // file (the form layer does that); without a focused control nothing
    // happens; a missing help file is told as the Help button tells it.
    if (Key == forms::VK_F1) {
        if (!ActiveControl())
            Key = 0;
        else if (!HelpFilename.empty() && HelpFileMissing()) {
            Key = 0;
            TellHelpFileMissing();
        }
        return;
    }
    // Escape closes the dialog from every page, as the Cancel button of the
    // Import page does; not during a run (the pages are hidden then), and not
    // while a grid cell is being edited (Escape ends the editing there).
    if (Key == forms::VK_ESCAPE && Shift == TShiftState{} && PageControl1->Showing() && !CancelButton->Showing()) {
        for (TStringGrid* grid : {HeightGrid, ColourGrid})
            if (grid->Showing() && grid->EditorMode()) return;
        Key = 0;
        CancelButtonClick(CancelButton);
    }
}

void TIdfImportFormV4_XE2::FormClose(TObject*, TCloseAction&) { forms::Application().HelpQuit(); }

void TIdfImportFormV4_XE2::ShowAboutDetails(const std::string& ProductName, const std::string& ParentProduct,
                                            const std::string& ParentVer)
{
    sys::TStringList lines;
    lines.Add(ProductName);
    lines.Add("Ver : " + GetVer());
    lines.Add("Date : " + sys::DateToStr(WinUtils::GetFileDateFromHandle()));
    lines.Add(ParentProduct + " Version " + ParentVer);
    lines.Add("Do you want to copy this to the Windows Clipboard?");
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) text += (i ? "\n" : "") + lines[i];
    if (sys::MessageDlg(text, sys::TMsgDlgType::mtConfirmation, sys::TMsgDlgButtons::YesNo) != sys::mrYes) return;
    lines.Delete(lines.Count() - 1);
    std::string copied;
    for (const std::string& line : lines.Lines()) copied += line + "\n";
    if (sys::Services().Clipboard) sys::Services().Clipboard->SetText(copied);
}

// ---------------------------------------------------------------- assembly folder

void TIdfImportFormV4_XE2::AssemblyPathEnableCheck()
{
    if (AssemblyDirCb->Checked()) {
        AssemblyPathEdit->SetText(sys::ExtractFilePath(BoardFilePathEdit->Text()));
        AssemblyPathEdit->SetEnabled(false);
        AssemblyPathButton->SetEnabled(false);
        return;
    }
    AssemblyPathEdit->SetEnabled(true);
    AssemblyPathButton->SetEnabled(true);
    if (Reg) AssemblyPathEdit->SetText(Reg->GetStringFromRegistry("ImportAssemblyPath"));
}

void TIdfImportFormV4_XE2::AssemblyPathButtonClick(TObject* Sender) { AssemblyPathEditDblClick(Sender); }

void TIdfImportFormV4_XE2::AssemblyPathEditDblClick(TObject*)
{
    std::string folder = AssemblyPathEdit->Text();
    if (!sys::DirectoryExists(folder)) {
        // Only an absolute folder is created: a relative one would land in
        // whatever the current folder happens to be.
        std::error_code ec;
        if (sys::HasDrive(folder))
            std::filesystem::create_directory(std::filesystem::path(sys::ExcludeTrailingPathDelimiter(folder)), ec);
        if (!sys::DirectoryExists(folder)) folder.clear();
    }
    auto browse = [&folder] {
        const auto& browser = sys::Services().FolderBrowser;
        return browser ? browser->BrowseForFolder("Browse to Assembly Directory", folder) : std::string();
    };
    std::string chosen;
    try {
        chosen = browse();
    } catch (const std::exception&) {
        chosen = browse();
    }
    if (!chosen.empty()) AssemblyPathEdit->SetText(sys::IncludeTrailingPathDelimiter(chosen));
    CheckForUpdate();
}

void TIdfImportFormV4_XE2::AssemblyPathEditExit(TObject*)
{
    // An empty field names no folder and stays empty (a lone "/" would be the file-system root).
    const std::string text = AssemblyPathEdit->Text();
    if (!text.empty() && text.back() != '/') AssemblyPathEdit->SetText(text + "/");
}

void TIdfImportFormV4_XE2::AssemblyDirCbClick(TObject*) { AssemblyPathEnableCheck(); }

// ---------------------------------------------------------------- search folders

void TIdfImportFormV4_XE2::LibSearchPathButtonClick(TObject*)
{
    TSearchPath editor(this);
    editor.SetCaption("Part Search Path");
    editor.Reg = Reg;
    editor.FileName = ImportIDF->IdfBoardName;
    editor.PathListExt = ".sp";
    editor.InitialDir = AssemblyPathEdit->Text();
    editor.PathList->Items->Assign(LibSearchPathCombobox->Items->ToStringList());
    editor.HelpFileName = HelpFilename;
    editor.SearchPathHelpTopic = SearchPathHelpTopic;
    if (editor.ShowModal() != sys::mrOk) return;
    LibSearchPathCombobox->Items->Assign(editor.PathList->Items->ToStringList());
    if (LibSearchPathCombobox->Items->Count() > 0) LibSearchPathCombobox->SetItemIndex(0);
    // Confirmed with OK: kept also when the dialog closes without an import.
    if (Reg) Reg->SetStringInRegistry("ImportLibSearchPath", LibSearchPathCombobox->Items->ToStringList().CommaText());
}
