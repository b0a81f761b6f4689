// The search-folder editor: the ordered folder list with add, remove, browse,
// up and down, the existence check at show, the path-list file (".sp"), help
// and the editor's settings.

#include "OrderedPaths.h"

#include "ControlMaking.h"
#include "Paths.h"
#include "SysUtils.h"
#include "TextFile.h"
#include "WinUtils.h"

#include <unordered_set>

using forms::TButton;

// Edits an ordered list of folders held in PathList, whose item order is what the caller reads
// back after OK. The folder field editFolder is the working value: a click on a row copies that
// folder into it, Add and Enter append it, and Remove deletes the row whose text equals it.
// HasTypedFolder (field not empty and not listed) decides whether Add is enabled. FormShow strips
// the extension's dot, reads the position and LastDir from Reg and offers to delete folders that
// do not exist; OK first adds a typed folder that is still pending and then writes the settings.
// "Save to" and "Load From" exchange the list with a path-list file through SaveDialog1 and
// OpenDialog1, both prepared by PrepareFileDialog.
TSearchPath::TSearchPath(QWidget* owner) : TForm(owner)
{
    SetName("SearchPath");
    SetBorderStyle(forms::bsDialog);
    SetClientWidth(443);
    SetClientHeight(286);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

    Panel1 = forms::Make<forms::TPanel>(this, "Panel1", 8, 8, 345, 233);

    PathList = forms::Make<forms::TListBox>(Panel1, "PathList", 8, 8, 329, 153);
    PathList->OnClick = [this](TObject* s) { PathListClick(s); };

    editFolder = forms::Make<forms::TEdit>(Panel1, "editFolder", 8, 169, 297, 21);
    editFolder->OnChange = [this](TObject* s) { editFolderChange(s); };
    editFolder->OnKeyDown = [this](TObject* s, int& k, forms::TShiftState sh) { editFolderKeyDown(s, k, sh); };

    auto button = [this](QWidget* parent, TButton*& b, const char* name, const char* caption, int left, int top,
                         int width, void (TSearchPath::*handler)(TObject*)) {
        b = forms::MakeButton(this, parent, name, caption, left, top, width, handler);
    };
    button(Panel1, BrowseButton, "BrowseButton", "...", 311, 167, 26, &TSearchPath::BrowseButtonClick);
    button(Panel1, AddButton, "AddButton", "Add", 8, 199, 75, &TSearchPath::AddButtonClick);
    button(Panel1, RemoveButton, "RemoveButton", "Remove", 89, 199, 75, &TSearchPath::RemoveButtonClick);
    button(this, UpButton, "UpButton", "", 361, 16, 25, &TSearchPath::UpButtonClick);
    button(this, DownButton, "DownButton", "", 361, 48, 25, &TSearchPath::DownButtonClick);
    UpButton->SetPicture(forms::TButtonPicture::Up);
    DownButton->SetPicture(forms::TButtonPicture::Down);
    button(this, OkButton, "OkButton", "OK", 8, 253, 75, &TSearchPath::OkButtonClick);
    // Cancel has no handler and closes through its modal result alone, so nothing is written, not
    // even the settings.
    button(this, CancelButton, "CancelButton", "Cancel", 89, 253, 75, nullptr);
    button(this, HelpButton, "HelpButton", "Help", 170, 253, 75, &TSearchPath::HelpButtonClick);
    OkButton->ModalResult = sys::mrOk;
    OkButton->SetDefault(true);
    CancelButton->ModalResult = sys::mrCancel;
    CancelButton->Cancel = true;

    // In the column of the picture buttons, clear of the list's panel.
    GroupBox1 = forms::MakeCaptioned<forms::TGroupBox>(this, "GroupBox1", "ASCII File", 361, 150, 78, 91);
    button(GroupBox1, SaveTo, "SaveTo", "Save to", 5, 20, 68, &TSearchPath::SaveToClick);
    button(GroupBox1, LoadFrom, "LoadFrom", "Load From", 5, 54, 68, &TSearchPath::LoadFromClick);

    Loaded();
}

TSearchPath::~TSearchPath() { Destroying(); }

// ---------------------------------------------------------------- creation and show

void TSearchPath::FormCreate(TObject*) { PathList->Items->Clear(); }

void TSearchPath::FormDestroy(TObject*) {}

void TSearchPath::FormShow(TObject*)
{
    try {
        // FHaveReg records whether a store is present at show. A missing store, file name or
        // extension is only reported, and the show goes on without it.
        FHaveReg = Reg != nullptr;
        if (!FHaveReg) sys::ShowMessage("Registry component not assigned");
        if (FileName.empty()) sys::ShowMessage("Default filename not assigned");
        if (PathListExt.empty()) sys::ShowMessage("Default extension not assigned");
        // Only one leading dot is removed, so "sp" and ".sp" both become "sp"; PrepareFileDialog
        // adds the dot back when it builds "name.sp" and "*.sp".
        if (!PathListExt.empty() && PathListExt.front() == '.') PathListExt.erase(0, 1);
        // Without a store there is nothing to read: the editor keeps its place.
        if (FHaveReg) {
            // The defaults 250 and 300 apply when the keys are absent; a stored value is applied
            // as read, with no check for -1.
            SetTop(Reg->GetIntegerFromRegistryExt("SearchPathFormTop", 250));
            SetLeft(Reg->GetIntegerFromRegistryExt("SearchPathFormLeft", 300));
            LastDir = Reg->GetStringFromRegistry("SearchPathLastDir");
        }
        // Single selection, so Up and Down always act on the one ItemIndex.
        PathList->SetMultiSelect(false);
        // Both buttons start disabled; typing a new folder enables Add, and clicking a row enables
        // Remove.
        AddButton->SetEnabled(false);
        RemoveButton->SetEnabled(false);
        // This runs after the caller has filled PathList, so the folders asked about are the
        // caller's.
        CheckFolders();
        if (PathList->Count() > 0) PathList->SetItemIndex(0);
        // What the user types at once goes into the folder field.
        SetActiveControl(editFolder);
    } catch (const std::exception&) {
        // A failure here ends the show handling; the editor is shown as it is.
    }
}

void TSearchPath::CheckFolders()
{
    // The loop runs over a copy because each Yes deletes from the live list while the loop is
    // still going.
    const sys::TStringList folders = PathList->Items->ToStringList();
    for (const std::string& folder : folders) {
        // Empty entries are skipped, not asked about.
        if (folder.empty() || sys::DirectoryExists(folder)) continue;
        if (sys::MessageDlg(folder + " does not exist, Delete?", sys::TMsgDlgType::mtWarning,
                            sys::TMsgDlgButtons::YesNo) != sys::mrYes)
            continue;
        // The folder is looked up again by its text because earlier deletions shift the indices.
        // IndexOf finds the first equal item, so a folder listed twice is asked about twice and
        // loses one row per Yes.
        const int index = PathList->Items->IndexOf(folder);
        if (index >= 0) PathList->Items->Delete(index);
    }
}

// ---------------------------------------------------------------- the list

void TSearchPath::editFolderChange(TObject*)
{
    // Only a new, unlisted folder changes the buttons; an edit that makes the field match a listed
    // folder leaves Add as it was.
    if (!HasTypedFolder()) return;
    AddButton->SetEnabled(true);
    RemoveButton->SetEnabled(false);
}

void TSearchPath::editFolderKeyDown(TObject*, int& Key, forms::TShiftState Shift)
{
    // Enter adds a folder typed and not yet listed, as Add does; else it
    // goes on to OK.
    if (Key != forms::VK_RETURN || Shift != 0 || !HasTypedFolder()) return;
    // Zeroing the key consumes Enter, so this keystroke does not also reach the default OK button.
    Key = 0;
    AddTypedFolder();
}

bool TSearchPath::HasTypedFolder() const
{
    const std::string folder = editFolder->Text();
    return !folder.empty() && PathList->Items->IndexOf(folder) < 0;
}

bool TSearchPath::AddTypedFolder()
{
    // Nothing pending counts as success, so OK closes when the field is empty or its folder is
    // already listed.
    if (!HasTypedFolder()) return true;
    AddButtonClick(AddButton);
    // Success is checked again from the list, because AddButtonClick returns nothing. Answering No
    // to "does not exist" leaves the folder unlisted and makes this false.
    return !HasTypedFolder();
}

void TSearchPath::PathListClick(TObject*)
{
    // A click that selects no row changes nothing.
    const int index = PathList->ItemIndex();
    if (index < 0) return;
    RemoveButton->SetEnabled(true);
    // Copying the row into the field is what lets Remove find it, since Remove deletes by the
    // field's text.
    editFolder->SetText(PathList->Items->Get(index));
}

void TSearchPath::PathListChange(TObject*)
{
    // Enables Remove once the list has rows, whatever the field holds.
    if (PathList->Count() > 0) RemoveButton->SetEnabled(true);
}

void TSearchPath::BrowseButtonClick(TObject*)
{
    // The field takes whatever the folder dialog returns; the folder is listed only after Add or
    // Enter.
    editFolder->SetText(WinUtils::SelectFolderAlt("Browse to Folder", ""));
}

void TSearchPath::AddButtonClick(TObject*)
{
    const std::string folder = editFolder->Text();
    // An empty field disables both buttons and adds nothing.
    if (folder.empty()) {
        AddButton->SetEnabled(false);
        RemoveButton->SetEnabled(false);
        return;
    }
    forms::TStrings& items = *PathList->Items;
    // A folder already listed is never added twice. A folder that exists goes in without a
    // question, and one that does not needs a Yes.
    const bool add = items.IndexOf(folder) < 0 &&
                     (sys::DirectoryExists(folder) ||
                      sys::MessageDlg(folder + " does not exist, continue?", sys::TMsgDlgType::mtInformation,
                                      sys::TMsgDlgButtons::YesNo) == sys::mrYes);
    if (add) {
        // A list holding a single empty item is treated as empty: the folder replaces that item
        // instead of following it.
        if (items.Count() == 1 && items.Get(0).empty())
            items.Put(0, folder);
        else
            items.Add(folder);
        // The new row is always the last one; in the replacing case that is row 0, which is
        // Count()-1 there too.
        PathList->SetItemIndex(items.Count() - 1);
        // The new row is the selected one, and the field shows it: Remove takes it away.
        RemoveButton->SetEnabled(true);
    }
    // Added, or listed already, there is nothing more to add; a folder the user
    // declined stays in the field and can still be added.
    AddButton->SetEnabled(HasTypedFolder());
}

void TSearchPath::RemoveButtonClick(TObject*)
{
    forms::TStrings& items = *PathList->Items;
    // Removes the row whose text equals the field, which need not be the selected row; when
    // nothing matches, nothing happens.
    const int index = items.IndexOf(editFolder->Text());
    if (index < 0) return;
    // The selection is read before the delete so that it can move to the row above afterwards.
    const int selected = PathList->ItemIndex();
    items.Delete(index);
    editFolder->Clear();
    // Example: with rows A, B, C and B selected (index 1), removing B selects A and shows it in
    // the field. With A selected (index 0), the new row 0 (B) is selected instead.
    if (selected > 0) {
        PathList->SetItemIndex(selected - 1);
        editFolder->SetText(items.Get(selected - 1));
    } else if (selected == 0 && items.Count() > 0) {
        PathList->SetItemIndex(0);
        editFolder->SetText(items.Get(0));
    }
    // An empty list leaves nothing to remove, and the field has been cleared, so Add is disabled
    // too.
    if (items.Count() == 0) {
        AddButton->SetEnabled(false);
        RemoveButton->SetEnabled(false);
    }
}

// Swaps the texts of rows a and b and moves the selection to b, so repeated Up or Down clicks
// carry the same folder along.
void TSearchPath::SwapItems(int a, int b)
{
    forms::TStrings& items = *PathList->Items;
    const std::string first = items.Get(a);
    items.Put(a, items.Get(b));
    items.Put(b, first);
    PathList->SetItemIndex(b);
}

void TSearchPath::UpButtonClick(TObject*)
{
    const int index = PathList->ItemIndex();
    if (index > 0) SwapItems(index, index - 1);
}

void TSearchPath::DownButtonClick(TObject*)
{
    const int index = PathList->ItemIndex();
    // The last row cannot move down, and -1 (no selection) does nothing.
    if (index >= 0 && index < PathList->Count() - 1) SwapItems(index, index + 1);
}

// ---------------------------------------------------------------- OK and help

void TSearchPath::OkButtonClick(TObject*)
{
    // A folder typed and not yet added goes into the list first; declined
    // (it does not exist), the editor stays open with it in the field.
    if (!AddTypedFolder()) {
        // mrNone overrides OK's modal result and keeps the editor open with the declined folder in
        // the field.
        SetModalResult(sys::mrNone);
        return;
    }
    // Without a store the editor still closes with mrOk; only the settings are not kept.
    if (!Reg) return;
    Reg->SetIntegerInRegistry("SearchPathFormTop", Top());
    Reg->SetIntegerInRegistry("SearchPathFormLeft", Left());
    Reg->SetStringInRegistry("SearchPathLastDir", LastDir);
}

void TSearchPath::HelpButtonClick(TObject*)
{
    // HelpFile is set even when the help file does not exist.
    HelpFile = HelpFileName;
    if (sys::FileExists(HelpFileName))
        sys::Services().HelpViewer->ShowTopic(HelpFileName, SearchPathHelpTopic);
    else
        sys::MessageDlg(HelpFileName + " does not exist", sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK);
}

// ---------------------------------------------------------------- path-list file

sys::TStringList TSearchPath::SortedPathList(const sys::TStringList& Folders)
{
    // Sorting a copy leaves PathList's order, which is the search order, untouched; only the saved
    // file is sorted.
    sys::TStringList sorted(Folders);
    sorted.Sort();
    sys::TStringList once;
    once.Reserve(static_cast<std::size_t>(sorted.Count()));
    std::unordered_set<std::string> seen;
    for (const std::string& folder : sorted)
        if (seen.insert(sys::AsciiUpperCase(folder)).second) once.Add(folder);
    return once;
}

void TSearchPath::WritePathListFile(const std::string& Path, const sys::TStringList& Lines)
{
    std::string text;
    // Every line gets CR LF, the last one included, so an empty list writes an empty file.
    for (const std::string& line : Lines) text += line + "\r\n";
    sys::WriteFileAtomic(Path, text);
}

sys::TStringList TSearchPath::ReadPathListFile(const std::string& Path)
{
    sys::TStringList lines;
    lines.LoadFromFile(Path);
    return lines;
}

void TSearchPath::PrepareFileDialog(sys::TFileDialog& Dialog, const std::string& Verb,
                                    const std::string& FilterName) const
{
    Dialog.Title = Verb + PromptTitle;
    Dialog.InitialDir = InitialDir;
    // Example: FileName "paths" with PathListExt "sp" proposes "paths.sp".
    Dialog.FileName = FileName + "." + PathListExt;
    // For "sp" the second filter is "Path List(*.sp)|*.sp", and FilterIndex 2 below selects it in
    // place of "All Files".
    Dialog.Filter = "All Files (*.*)|*.*|" + FilterName + "(*." + PathListExt + ")|*." + PathListExt;
    Dialog.FilterIndex = 2;
}

void TSearchPath::SaveToClick(TObject*)
{
    PrepareFileDialog(SaveDialog1, "Save ", "Path List");
    // A name without extension gets the one the filter offers, from the dialog itself.
    SaveDialog1.DefaultExt = PathListExt;
    if (!SaveDialog1.Execute()) return;
    const std::string path = SaveDialog1.FileName;
    // The current list is sorted and deduplicated for saving; when appending, the lines already in
    // the file are not re-sorted or deduplicated against it.
    const sys::TStringList folders = SortedPathList(PathList->Items->ToStringList());
    if (!sys::FileExists(path)) {
        WritePathListFile(path, folders);
        return;
    }
    // Yes replaces the file and No appends the current folders after the file's lines, keeping
    // duplicates between the two. Cancel, or any other answer, writes nothing.
    switch (sys::MessageDlg("Yes to OverWrite, No to Append, Cancel to do nothing", sys::TMsgDlgType::mtConfirmation,
                            sys::TMsgDlgButtons::YesNoCancel, "Path List File Exists")) {
    case sys::mrYes: WritePathListFile(path, folders); break;
    case sys::mrNo: {
        sys::TStringList lines = ReadPathListFile(path);
        lines.AddStrings(folders);
        WritePathListFile(path, lines);
        break;
    }
    default: break;
    }
}

void TSearchPath::LoadFromClick(TObject*)
{
    PrepareFileDialog(OpenDialog1, "Load ", "PathList");
    if (!OpenDialog1.Execute()) return;
    // The loaded lines replace the whole list in file order, empty lines kept as empty items; they
    // are checked for existence only at the next show.
    PathList->Items->Assign(ReadPathListFile(OpenDialog1.FileName));
}
