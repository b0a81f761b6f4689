// The import dialog's workflow: creation and destruction, the show sequence,
// re-picking the board or library file, the base half of Create Assembly and
// Update Assembly, the end-of-phase report, progress, caption, stop and Cancel.

#include "IdfImportV4_XE2.h"

#include "IdfStrUtils.h"
#include "NumText.h"
#include "Paths.h"
#include "Services.h"
#include "SysUtils.h"
#include "WinUtils.h"

#include <QApplication>
#include <algorithm>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// Creates one folder level (a missing parent is not created); the outcome is
// what DirectoryExists says afterwards.
void CreateOneFolderLevel(const std::string& folder)
{
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directory(std::filesystem::path(sys::ExcludeTrailingPathDelimiter(folder)), ec);
}

void ErrorBox(const std::string& text) { sys::MessageDlg(text, sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK); }

// A folder text made of nothing but separators (what the exit handler makes
// of an empty field) names no folder of its own: writing there would mean the
// file-system root.
bool NamesNoFolder(const std::string& text) { return text.find_first_not_of('/') == std::string::npos; }

// The level of a folder's path that exists and is no folder (a file that the
// path runs through), or empty when every level that exists is a folder.
std::string FileOnFolderPath(const std::string& folder)
{
    std::error_code ec;
    for (std::filesystem::path level(sys::ExcludeTrailingPathDelimiter(folder)); !level.empty();
         level = level.parent_path()) {
        const auto status = std::filesystem::status(level, ec);
        if (std::filesystem::exists(status)) return std::filesystem::is_directory(status) ? "" : level.string();
        if (level == level.parent_path()) break;
    }
    return std::string();
}

// Why a file could not be loaded: that it does not exist, else the reading
// errors; empty when there is nothing to tell (a cancelled dialog).
std::string LoadFailureReason(const std::string& path, const TIDFfile& idf)
{
    if (!path.empty() && !sys::FileExists(path)) return path + " : file does not exist";
    std::string reason;
    for (int i = 0; i < idf.ErrorLog.Count(); ++i) reason += (i ? "\n" : "") + idf.ErrorLog[i];
    return reason;
}

// The busy pointer while the dialog works (and the pointer it had after).
class TBusyPointer {
public:
    TBusyPointer() : was_(forms::Screen().Cursor()) { forms::Screen().SetCursor(forms::crHourGlass); }
    ~TBusyPointer()
    {
        try {
            forms::Screen().SetCursor(was_);
        } catch (...) {
            // A pointer Qt cannot set back (no memory left) stays as it is.
        }
    }
    TBusyPointer(const TBusyPointer&) = delete;
    TBusyPointer& operator=(const TBusyPointer&) = delete;

private:
    forms::TCursor was_;
};

// While a file pair is read: the busy cursor, what is read in the buttons'
// row and in the caption, and the window painted once before reading starts.
class TLoadingState {
public:
    TLoadingState(TIdfImportFormV4_XE2& form, const std::string& path)
        : form_(form), caption_(form.Caption()), cursor_(forms::Screen().Cursor())
    {
        for (forms::TButton* button : Buttons()) {
            shown_.push_back(button->Visible());
            button->SetVisible(false);
        }
        const std::string text = "Reading " + path + " . . .";
        // A long path is shortened in its middle to the row's width (the caption has it whole).
        const QString row = form.LoadStatusLabel->fontMetrics().elidedText(
            QString::fromStdString(text), Qt::ElideMiddle, form.LoadStatusLabel->width());
        form.LoadStatusLabel->SetCaption(row.toStdString());
        form.LoadStatusLabel->SetVisible(true);
        form.SetCaption((form.StaticCaption.empty() ? caption_ : form.StaticCaption) + "  -  " + text);
        forms::Screen().SetCursor(forms::crHourGlass);
        // The first read runs while the dialog is being shown: it is put on
        // the screen (and painted) first; a dialog on the screen is painted now.
        if (!form.ShowNow()) form.repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Also while a failure of the read (running out of memory) unwinds: what
    // Qt cannot do then is left as it is, and nothing leaves the destructor.
    ~TLoadingState()
    {
        try {
            form_.LoadStatusLabel->SetVisible(false);
            form_.LoadStatusLabel->SetCaption("");
            const auto buttons = Buttons();
            for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetVisible(shown_[i]);
            form_.SetCaption(caption_);
        } catch (...) {}
        try {
            forms::Screen().SetCursor(cursor_);
        } catch (...) {}
    }
    TLoadingState(const TLoadingState&) = delete;
    TLoadingState& operator=(const TLoadingState&) = delete;

private:
    std::array<forms::TButton*, 4> Buttons() const
    {
        return {form_.ImportButton, form_.UpdateButton, form_.CancelButton, form_.HelpButton};
    }
    TIdfImportFormV4_XE2& form_;
    std::string caption_;
    forms::TCursor cursor_;
    std::vector<bool> shown_;
};

// The reader's library question, while a pair is read: it opens in Folder
// and proposes Proposed (when not empty).
class TLibraryQuestion : public sys::IFileDialogService {
public:
    static std::shared_ptr<TLibraryQuestion> Install(const std::string& folder, const std::string& proposed)
    {
        auto question = std::make_shared<TLibraryQuestion>();
        question->folder_ = folder;
        question->proposed_ = proposed;
        sys::TServices services = sys::Services();
        question->inner_ = services.FileDialogs;
        services.FileDialogs = question;
        sys::InstallServices(services);
        return question;
    }
    void Remove()
    {
        sys::TServices services = sys::Services();
        if (services.FileDialogs.get() != this) return;
        services.FileDialogs = inner_;
        sys::InstallServices(services);
    }
    bool Execute(sys::TFileDialog& dialog) override
    {
        if (dialog.Title == "Select IDF Library file" && dialog.FileName.empty()) {
            dialog.InitialDir = proposed_.empty() ? folder_ : sys::ExtractFilePath(proposed_);
            dialog.FileName = sys::ExtractFileName(proposed_);
        }
        return inner_ && inner_->Execute(dialog);
    }

private:
    std::shared_ptr<sys::IFileDialogService> inner_;
    std::string folder_;
    std::string proposed_;
};

void TellLoadFailure(const std::string& reason)
{
    if (reason.empty()) return;
    sys::MessageDlg("The file could not be loaded; the previous files are loaded again.\n" + reason,
                    sys::TMsgDlgType::mtWarning, sys::TMsgDlgButtons::OK);
}

}  // namespace

TIdfImportFormV4_XE2::TIdfImportFormV4_XE2(QWidget* owner) : forms::TForm(owner)
{
    CreateControls();
    BindEvents();
}

TIdfImportFormV4_XE2::~TIdfImportFormV4_XE2()
{
    // OnDestroy of the form layer runs after the members are gone; the owned
    // objects are released here instead.
    FormDestroy(this);
}

// ---------------------------------------------------------------- creation

void TIdfImportFormV4_XE2::FormCreate(TObject*)
{
    ImportIDF = std::make_shared<TIDFfile>();
    FileLoadList = std::make_shared<TSearchStringList>();
    ClearOwnedLists();
    FColourHoldingList.Delimiter = '|';
    FColourHoldingList.StrictDelimiter = true;
    PartPlaceList = std::make_shared<TIdfPartPlacementObjectList>();
    NormalMode = true;
    Apptitle = "Import IDF";
    NonePlated = "NonPlated";
    Plated = "Plated";
    NonPlated = "NonPlated";
    NoneHoles = "NoneHoles";
    PinHoles = "PinHoles";
    ViaHoles = "ViaHoles";
    MountingHoles = "MountingHoles";
    ToolHoles = "ToolHoles";
    OtherHoles = "OtherHoles";
    SuppressPlaceFeatures->SetEnabled(false);
    SuppressGroupBox->SetEnabled(false);
    ConductorThickness = 0.0;
    RouteKeepoutHeight = 0.0001;
    StopButton->Hide();
    fOkToContinue = false;
}

void TIdfImportFormV4_XE2::FormDestroy(TObject*)
{
    FileLoadList.reset();
    ImportIDF.reset();
    ClearOwnedLists();
    PartPlaceList.reset();
}

void TIdfImportFormV4_XE2::ClearOwnedLists()
{
    for (sys::TStringList* list : {&FColourHoldingList, &FSelectedPackageList, &FSelectedDesList, &FPartXrefLookupList,
                                   &PartXrefTable, &AutoPartsList, &PdmDataList})
        list->Clear();
}

std::shared_ptr<TIDFfile> TIdfImportFormV4_XE2::NewIdfObject()
{
    auto idf = std::make_shared<TIDFfile>();
    if (ImportIDF) {
        idf->OutputUnits = ImportIDF->OutputUnits;
        idf->IgnoreRegionalDecPoint = ImportIDF->IgnoreRegionalDecPoint;
    }
    return idf;
}

bool TIdfImportFormV4_XE2::ReloadPair(const TFilePath& Board, const TFilePath& Lib)
{
    TLoadingState loading(*this, Board.Path);
    ImportIDF = NewIdfObject();
    ImportIDF->BoardFile = Board;
    ImportIDF->LibFile = Lib;
    fPairLoaded = ImportIDF->LoadFiles();
    return fPairLoaded;
}

bool TIdfImportFormV4_XE2::LoadBoardPair(std::string Board)
{
    TLoadingState loading(*this, Board);
    if (!TIDFfile::HeaderNamesBoardOrPanel(Board)) {
        // A file of another kind is read alone, before any library is looked
        // for or asked for, so that its logs and its text say what it is.
        ImportIDF->BoardFile = TIDFfile::MakeFilePath(Board);
        ImportIDF->LibFile = TFilePath();
        ImportIDF->LoadFiles();
        return false;
    }
    const std::string proposed =
        Board == FLastPairBoard && sys::FileExists(FLastPairLibrary) ? FLastPairLibrary : std::string();
    const auto question = TLibraryQuestion::Install(sys::ExtractFilePath(Board), proposed);
    bool loaded = false;
    try {
        loaded = ImportIDF->OpenIDFfilesNoDialogue(Board);
    } catch (...) {
        question->Remove();
        throw;
    }
    question->Remove();
    if (loaded) {
        FLastPairBoard = ImportIDF->BoardFile.Path;
        FLastPairLibrary = ImportIDF->LibFile.Path;
    }
    return loaded;
}

// ---------------------------------------------------------------- show sequence

void TIdfImportFormV4_XE2::ImportFormShow(TObject* Sender) { RunShow(Sender); }

void TIdfImportFormV4_XE2::RunShow(TObject*)
{
    RunPreFileBrowseSetup();
    if (!BrowseForIdfFiles()) return;
    RunPostFileBrowseSetup();
}

void TIdfImportFormV4_XE2::CheckRegistryAssigned()
{
    if (!Reg)
        ErrorBox("Registry not assigned in Import Form");
    else if (Reg->GetBaseAppKey().empty())
        ErrorBox("Registry Key not assigned in Import Form");
}

void TIdfImportFormV4_XE2::RunPreFileBrowseSetup()
{
    CheckRegistryAssigned();
    WeHaveDrilledHoles = false;
    WeHavePads = false;
    WeHaveTracks = false;
    WeHaveOverLays = false;
    WeHaveOverText = false;
    WeHaveUnknownOtherOutLine = false;
    FWeHaveSelectedPart = false;
    FWeHaveSelectedDesignator = false;
    WeHaveLargeFonts = forms::Screen().PixelsPerInch() == 120;
    DoFormSizeSettings();
    if (Reg) GetRegSettings();
    ImportIDF->IgnoreRegionalDecPoint = IgnoreRegionalDecPoint->Checked();
    // Unticked, numbers are read and shown with the separator of the user's locale.
    if (!ImportIDF->IgnoreRegionalDecPoint) sys::SetDecimalSeparator(sys::SystemDecimalSeparator());
    ImportIDF->SetDecimalSep();
    InitFormUnits();
    const char sep = sys::DecimalSeparator();
    if (DefaultHeightEdit->Text().find(sep) == std::string::npos) {
        HeightUnitsCombo->SetItemIndex(0);
        FormUnits = utMM;
        Precision = 3;
        UpdateUnitsLabels("mm");
        DefaultHeightEdit->SetText(std::string("10") + sep + "000");
    }
    StartUpPath = BoardFilePathEdit->Text();
    BoardFilePathEdit->SetText("");
    InitialiseFeatureNames();
}

bool TIdfImportFormV4_XE2::BrowseForIdfFiles()
{
    if (!NormalMode) return true;
    sys::TOpenDialog& dialog = ImportIDF->OpenDialog;
    dialog.InitialDir = sys::ExtractFilePath(StartUpPath);
    dialog.FileName = sys::ExtractFileName(StartUpPath);
    dialog.Filter = ImportIDF->SetBoardFileBrowseExt();
    dialog.FilterIndex = 1;
    dialog.Title = "Select IDF Board file";
    dialog.Options |= sys::ofFileMustExist;
    if (!dialog.Execute()) {
        SetModalResult(sys::mrCancel);
        if (!Modal()) Close();
        return false;
    }
    if (!sys::FileExists(dialog.FileName)) ImportIDF->ErrorLog.Add(dialog.FileName + " : file does not exist");
    fPairLoaded = LoadBoardPair(dialog.FileName);
    if (fPairLoaded) UpDateControls(this);
    return true;
}

void TIdfImportFormV4_XE2::RunPostFileBrowseSetup()
{
    // The lists and checks of a large board take a while after its read;
    // the report's box comes with the plain pointer.
    auto busy = std::make_unique<TBusyPointer>();
    const std::string caption = Apptitle + " " + GetVer();
    SetCaption(caption);
    ImportIDF->VerifyLog.Add(caption);
    StaticCaption = caption;
    BoardNameFromIdfHeader = GetBoardName();
    AssignFileNames();
    // The thickness of the first BOARD_OUTLINE section as read (0 without one).
    ImportIDF->UpdateBoardThickness();
    BrdThickness = ImportIDF->BoardThickness;
    UpdateBoardThickness(false);
    InitSelectionLists();
    CheckForBoardOutline();
    CheckForSpecialPcbOutlineSections();
    SetupHoleFilter();
    CheckForDrilledHoles();
    ReportOnFilteredHoles();
    CheckForIdfKeepoutsAndOutlines();
    if (UseXrefCheckbox->Checked()) GetXrefPartList();
    LoadHeightGrid();
    PageControl1->SetActivePage(TabSheet1);
    SetHeight(ImportPageHeight);
    ImportIDF->SummaryLog.AddTabbed({"Font Setting", WeHaveLargeFonts ? "Large" : "Small"});
    ImportIDF->SummaryLog.Add("");
    busy.reset();
    AdviseErrorsOrCloseExt(true, false);
}

std::string TIdfImportFormV4_XE2::GetBoardName()
{
    std::shared_ptr<TSection> section;
    if (ImportIDF->IsPanelFile) section = ImportIDF->FindFirstSection(stPANEL_OUTLINE);
    if (!section) section = ImportIDF->FindFirstSection(stBOARD_OUTLINE);
    if (!section) return "Board";
    // The name becomes the board part's file name: made one before its extension is taken off.
    const std::string name = IdfStrUtils::FileNameOfName(section->GeometryName);
    return sys::Concat({sys::RemoveFileExtView(sys::ExtractFileNameView(name)), "Outline"});
}

void TIdfImportFormV4_XE2::AssignFileNames()
{
    // Names are made inside the folder, also before the field got its separator.
    const std::string text = AssemblyPathEdit->Text();
    const std::string folder = text.empty() ? text : sys::IncludeTrailingPathDelimiter(text);
    const std::string& boardBase = ImportIDF->BoardFile.FileName;
    sys::AssignConcat(BoardPartFilename, {folder, BoardNameFromIdfHeader, PartExt});
    AssemblyFilename = folder + boardBase + AssyExt;
    CreatedPartsPath = sys::IncludeTrailingPathDelimiter(folder + boardBase + "AutoParts");
}

void TIdfImportFormV4_XE2::UpdateBoardThickness(bool ToIdf)
{
    std::shared_ptr<TSection> section = ImportIDF->FindFirstSection(stBOARD_OUTLINE);
    if (!section) return;
    if (!ToIdf) {
        BrdThicknessEdit->SetText(sys::FormatFixed(
            MathUtils::ConvertToUnits(ImportIDF->OutputUnits, FormUnits, section->Thickness), Precision));
        return;
    }
    double value = 0.0;
    if (sys::TryStrToFloat(BrdThicknessEdit->Text(), value))
        section->Thickness = MathUtils::ConvertToUnits(FormUnits, ImportIDF->OutputUnits, value);
    ImportIDF->UpdateBoardThickness();
}

void TIdfImportFormV4_XE2::UpDateControls(TObject*)
{
    BoardFilePathEdit->SetText(ImportIDF->BoardFile.Path);
    LibraryFilePathEdit->SetText(ImportIDF->LibFile.Path);
    if (LibSearchPathCombobox->Items->Count() == 0) {
        LibSearchPathCombobox->Items->Add(ImportIDF->BoardFile.Directory);
        LibSearchPathCombobox->SetItemIndex(0);
    }
    ImportButton->SetEnabled(true);
    ColourCheckBoxClick(this);
    UpdateHeightGrid();
    UpdateUseLibPartsAndUseXref();
    AssemblyPathEnableCheck();
    if (NormalMode) CheckForUpdate();
}

// ---------------------------------------------------------------- re-picking a file

void TIdfImportFormV4_XE2::BoardFilePathButtonClick(TObject* Sender) { BoardFilePathEditDblClick(Sender); }

void TIdfImportFormV4_XE2::BoardFilePathEditDblClick(TObject*)
{
    const TFilePath board = ImportIDF->BoardFile;
    const TFilePath lib = ImportIDF->LibFile;
    const std::string boardField = BoardFilePathEdit->Text();
    ImportIDF = NewIdfObject();
    sys::TOpenDialog& dialog = ImportIDF->OpenDialog;
    dialog.InitialDir = sys::ExtractFilePath(boardField);
    dialog.FileName.clear();
    dialog.Filter = ImportIDF->SetBoardFileBrowseExt();
    dialog.FilterIndex = 1;
    dialog.Title = "Select IDF Board file";
    dialog.Options |= sys::ofFileMustExist;
    const bool picked = dialog.Execute();
    const std::string chosen = picked ? dialog.FileName : std::string();
    fPairLoaded = picked && LoadBoardPair(chosen);
    if (fPairLoaded) {
        UpDateControls(this);
        RunPostFileBrowseSetup();
        return;
    }
    // The new object may hold sections of the file that failed: the previous
    // pair is read again into a fresh object, after the reason is told.
    if (boardField.empty()) return;
    const bool cancelled = chosen.empty() || (chosen == board.Path && ImportIDF->ErrorLog.Empty());
    if (!cancelled) TellLoadFailure(LoadFailureReason(chosen, *ImportIDF));
    if (ReloadPair(board, lib)) UpDateControls(this);
}

void TIdfImportFormV4_XE2::LibraryFilePathButtonClick(TObject* Sender) { LibraryFilePathEditDblClick(Sender); }

void TIdfImportFormV4_XE2::LibraryFilePathEditDblClick(TObject*)
{
    const TFilePath board = ImportIDF->BoardFile;
    const TFilePath lib = ImportIDF->LibFile;
    sys::TOpenDialog& dialog = ImportIDF->OpenDialog;
    dialog.Filter = ImportIDF->SetLibFileBrowseExt();
    dialog.FilterIndex = 1;
    dialog.FileName = "";
    dialog.InitialDir = board.Directory;
    dialog.Title = "Select IDF Library file";
    if (!dialog.Execute()) return;
    const std::string chosen = dialog.FileName;
    if (!sys::FileExists(chosen)) return;
    TFilePath newLib = lib;
    newLib.Path = chosen;
    newLib.Directory = sys::ExtractFilePath(chosen);
    if (ReloadPair(board, newLib)) {
        FLastPairBoard = board.Path;
        FLastPairLibrary = newLib.Path;
        UpDateControls(this);
        RunPostFileBrowseSetup();
        return;
    }
    TellLoadFailure(LoadFailureReason(chosen, *ImportIDF));
    ReloadPair(board, lib);
    UpDateControls(this);
}

// ---------------------------------------------------------------- Create Assembly and Update Assembly

bool TIdfImportFormV4_XE2::ReadDefaultHeight(double& Height)
{
    double value = 0.0;
    if (!sys::TryStrToFloat(DefaultHeightEdit->Text(), value)) {
        sys::MessageDlg("Numbers must be entered in field : Default Height", sys::TMsgDlgType::mtInformation,
                        sys::TMsgDlgButtons::OK);
        return false;
    }
    Height = MathUtils::ConvertToUnits(FormUnits, ImportIDF->OutputUnits, value);
    return true;
}

void TIdfImportFormV4_XE2::ImportButtonClick(TObject*)
{
    fOkToContinue = false;
    if (!ReadDefaultHeight(DefaultAutoPartHeight) || !PreCreateAssemblyActions()) {
        SetModalResult(sys::mrNone);
        return;
    }
    PrepareGlobalPlacementList();
    CreateAutoPartsFolder();
    StopButton->Show();
    fOkToContinue = true;
}

void TIdfImportFormV4_XE2::UpdateButtonClick(TObject*)
{
    fOkToContinue = false;
    if (!ReadDefaultHeight(DefaultAutoPartHeight) || !PreCreateAssemblyActions()) return;
    GetSelectedPackages();
    GetSelectedDesignators();
    fOkToContinue = true;
}

bool TIdfImportFormV4_XE2::PreCreateAssemblyActions()
{
    // Nothing is written for a pair that did not load (the box names the
    // first error line) or for a board whose outline gives no board part (an
    // import would replace a good board part by an empty or a wrong one; the
    // box and the error log name the loop and what is wrong with it). A board
    // file without any outline section that loads is imported: its
    // components are placed beside a board part without a body.
    if (!fPairLoaded) {
        const TIdfLog& errors = ImportIDF->ErrorLog;
        ErrorBox("No usable board is loaded: pick a board file that can be read" +
                 (errors.Empty() ? std::string() : "\n" + errors[0]));
        return false;
    }
    const std::string unusable = ImportIDF->UnusableOutlineLine();
    if (!unusable.empty()) {
        // An outline the reader dropped has its line in the error log already.
        const auto& unread = ImportIDF->UnreadOutlines;
        const bool read =
            std::none_of(unread.begin(), unread.end(), [&](const auto& u) { return u.ErrorLine == unusable; });
        if (read) ImportIDF->ErrorLog.Add(unusable);
        ErrorBox((read ? "No usable board is loaded: its outline gives no board part\n"
                       : "No usable board is loaded: pick a board file that can be read\n") +
                 unusable);
        return false;
    }
    // The folder text gets its separator before any name is derived from it,
    // however Create Assembly is reached (button, access key, Enter).
    const std::string folderText = AssemblyPathEdit->Text();
    if (!folderText.empty() && folderText.back() != '/') AssemblyPathEdit->SetText(folderText + "/");
    AssignFileNames();
    FFoldersMadeByRun.clear();
    if (!CheckAndCreateAssemblyDirectory()) return false;
    if (!sys::DirectoryExists(CreatedPartsPath)) {
        CreateOneFolderLevel(CreatedPartsPath);
        if (sys::DirectoryExists(CreatedPartsPath)) FFoldersMadeByRun.push_back(CreatedPartsPath);
    }
    ImportIDF->IgnoreRegionalDecPoint = IgnoreRegionalDecPoint->Checked();
    SaveFeatureNames();
    SetRegSettings();
    UpdateIdfWithHeight();
    UpdateBoardThickness(true);
    // The components follow the board: bottom-side parts sit at the depth the
    // board part is extruded to.
    if (ImportIDF->FindFirstSection(stBOARD_OUTLINE)) BrdThickness = ImportIDF->BoardThickness;
    return true;
}

bool TIdfImportFormV4_XE2::CheckAndCreateAssemblyDirectory()
{
    if (NamesNoFolder(AssemblyPathEdit->Text())) {
        ErrorBox("Assembly field is empty");
        return false;
    }
    if (!sys::HasDrive(AssemblyFilename)) {
        ErrorBox("No Drive specified in Assembly field");
        return false;
    }
    const std::string folder = sys::ExtractFilePath(AssemblyFilename);
    if (const std::string file = FileOnFolderPath(folder); !file.empty()) {
        // No folder can be made there: nothing to ask.
        ErrorBox(file + " is a file, not a folder");
        return false;
    }
    if (!sys::DirectoryExists(folder)) {
        // A missing folder, however many levels of it are missing, is created after asking.
        if (sys::MessageDlg("The folder " + folder + " does not exist. Create it?", sys::TMsgDlgType::mtConfirmation,
                            sys::TMsgDlgButtons::YesNo) != sys::mrYes)
            return false;
        std::vector<std::string> missing;
        for (std::filesystem::path level(sys::ExcludeTrailingPathDelimiter(folder));
             !level.empty() && !sys::DirectoryExists(level.string()) && level != level.parent_path();
             level = level.parent_path())
            missing.insert(missing.begin(), sys::IncludeTrailingPathDelimiter(level.string()));
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(sys::ExcludeTrailingPathDelimiter(folder)), ec);
        for (const std::string& level : missing)
            if (sys::DirectoryExists(level)) FFoldersMadeByRun.push_back(level);
        if (!sys::DirectoryExists(folder)) {
            ErrorBox("The folder " + folder +
                     " cannot be created: " + (ec ? ec.message() : std::string("it is not a folder")));
            return false;
        }
    }
    if (::access(sys::ExcludeTrailingPathDelimiter(folder).c_str(), W_OK | X_OK) != 0) {
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        ErrorBox("The folder " + folder + " cannot be written: " + reason);
        return false;
    }
    return true;
}

void TIdfImportFormV4_XE2::CheckForUpdate()
{
    const std::string folder = AssemblyDirCb->Checked()
                                   ? sys::IncludeTrailingPathDelimiter(sys::ExtractFilePath(BoardFilePathEdit->Text()))
                                   : AssemblyPathEdit->Text();
    AssemblyFilename = folder + ImportIDF->BoardFile.FileName + AssyExt;
    UpdateButton->SetVisible(sys::FileExists(AssemblyFilename));
}

// ---------------------------------------------------------------- report

void TIdfImportFormV4_XE2::RemoveEmptyFoldersMadeByRun()
{
    // Deepest first, so that a folder emptied of its empty sub-folder goes too.
    for (auto it = FFoldersMadeByRun.rbegin(); it != FFoldersMadeByRun.rend(); ++it) {
        std::error_code ec;
        const std::filesystem::path path(sys::ExcludeTrailingPathDelimiter(*it));
        if (std::filesystem::is_directory(path, ec) && std::filesystem::is_empty(path, ec))
            std::filesystem::remove(path, ec);
    }
    FFoldersMadeByRun.clear();
}

void TIdfImportFormV4_XE2::AdviseErrorsOrCloseExt(bool BeforeImport, bool Update)
{
    const bool stopped = fStopLogged && !BeforeImport && !Update;
    const bool importEnd = !BeforeImport && !Update;
    if (importEnd) RemoveEmptyFoldersMadeByRun();
    UpDateControls(this);
    StopButton->Hide();
    fStopRequest = false;
    fStopLogged = false;
    // Where the documents of the run are, and what a stopped run wrote.
    const std::string details = importEnd && !ImportReportDetails.empty() ? "\n\r" + ImportReportDetails : "";
    ImportReportDetails.clear();
    // Outside a run the caption is the static one, also after a stop or a failure.
    if (!StaticCaption.empty()) SetCaption(StaticCaption);
    SetModalResult(sys::mrNone);
    const bool errors = !ImportIDF->ErrorLog.Empty();
    if (!errors && BeforeImport) return;
    SetHeight(LogPageHeight);
    PageControl1->Show();
    PageControl1->SetActivePage(StatusTab);
    if (!errors) {
        SummaryRadioButton->SetChecked(true);
        ShowLog(ImportIDF->SummaryLog);
        sys::MessageDlg((Update ? "Update Completed Without Errors" : "Import Completed Without Errors") + details,
                        sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
        return;
    }
    ErrorRadioButton->SetChecked(true);
    ShowLog(ImportIDF->ErrorLog);
    const std::string pointer = "\n\rGo to the Status tab for details.";
    std::string text;
    const std::string errorsText = "There were errors during the Import process.";
    if (BeforeImport)
        text = "Errors were found while reading the input files" + pointer;
    else if (Update)
        text = "There were errors during the Update process." + pointer;
    else if (stopped)
        // The stop's own line is no error of the run; any other line is.
        text = "The Import process was stopped." +
               (ImportIDF->ErrorLog.Count() > 1 ? "\n\r" + errorsText : std::string()) + details + pointer;
    else
        text = errorsText + details + pointer;
    sys::MessageDlg(text, sys::TMsgDlgType::mtWarning, sys::TMsgDlgButtons::OK);
}

// ---------------------------------------------------------------- progress, caption, stop, cancel

void TIdfImportFormV4_XE2::ProgressInit(int Max)
{
    SetHeight(58);
    ProgressBar1->Show();
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(Max);
    ProgressBar1->SetPosition(0);
    ProgressBar1->Step = 1;
    PageControl1->Hide();
}

void TIdfImportFormV4_XE2::ProgressStep() { ProgressBar1->StepIt(); }

void TIdfImportFormV4_XE2::ProgressReset()
{
    ProgressBar1->SetPosition(0);
    UpDateCaption("");
}

void TIdfImportFormV4_XE2::UpDateCaption(const std::string& ProgStr)
{
    SetCaption(ProgStr.empty() ? StaticCaption : StaticCaption + "  -  " + ProgStr + " . . .");
}

void TIdfImportFormV4_XE2::UpDateCaption(std::string_view Own, sys::TFileText FileText)
{
    UpDateCaption(sys::QuotedAfter(Own, FileText));
}

void TIdfImportFormV4_XE2::ShowLog(const TIdfLog& Log)
{
    auto shown = std::make_shared<const TIdfLog>(Log);
    LogMemo->AssignLines(shown->Count(), [shown](int i) { return shown->Line(i); });
}

void TIdfImportFormV4_XE2::StopButtonClick(TObject*) { fStopRequest = true; }

bool TIdfImportFormV4_XE2::StopCheck()
{
    forms::Application().ProcessMessages();
    if (!fStopRequest) return false;
    // One line per stop, however many checks of the run see the request.
    if (!fStopLogged) ImportIDF->ErrorLog.Add("Received Stop Request : " + sys::TimeToStr(sys::Now()));
    fStopLogged = true;
    return true;
}

void TIdfImportFormV4_XE2::CancelButtonClick(TObject*)
{
    SetModalResult(sys::mrCancel);
    if (!Modal()) Close();
}

// ---------------------------------------------------------------- small queries

bool TIdfImportFormV4_XE2::ReUseCreated() { return ReUseCreatedParts->Checked(); }

bool TIdfImportFormV4_XE2::UseLibrary() { return UseLibParts->Checked(); }

std::string TIdfImportFormV4_XE2::GetVer() { return WinUtils::FileVersionString(); }
