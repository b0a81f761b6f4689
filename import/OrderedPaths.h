#pragma once
// TSearchPath: the modal editor of the ordered list of part-library folders
// in which the import looks for part files (in list order). It adds, removes
// and reorders folders, asks about folders that do not exist when it is
// shown, and saves and loads the list as a path-list file (".sp").
//
// Path-list file: one folder per line, each line ended by CR LF (the last one
// too), no header, quoting or comments; written as UTF-8 with the folders
// sorted without regard to the case of a to z, a folder equal to an earlier one
// (same folding) written once; read with the project's encoding rules (a
// byte-order mark honoured), every line one item in file order, an empty line
// an empty item. Files are written through a temporary file renamed over the
// target.
//
// The caller sets the caption, Reg, FileName, PathListExt, InitialDir, the help
// file and topic, fills PathList and shows the editor modally; after OK it takes
// PathList's items back in their order. A folder typed and not yet listed is
// added by Enter in its field, and by OK before it closes, as Add adds it.
// The settings (position and LastDir) are written by OK only, and only when a
// settings store is given.

#include "Forms.h"

#include "GetRegInfoExt.h"
#include "Services.h"
#include "StringList.h"

#include <memory>
#include <string>

class TSearchPath : public forms::TForm {
public:
    using TObject = forms::TObject;

    explicit TSearchPath(QWidget* owner = nullptr);
    ~TSearchPath() override;

    // ---- Controls
    forms::TPanel* Panel1 = nullptr;
    forms::TListBox* PathList = nullptr;
    forms::TButton* AddButton = nullptr;
    forms::TButton* RemoveButton = nullptr;
    forms::TEdit* editFolder = nullptr;
    forms::TButton* BrowseButton = nullptr;
    forms::TButton* UpButton = nullptr;
    forms::TButton* DownButton = nullptr;
    forms::TButton* OkButton = nullptr;
    forms::TButton* CancelButton = nullptr;
    forms::TButton* HelpButton = nullptr;
    forms::TGroupBox* GroupBox1 = nullptr;  // "ASCII File"
    forms::TButton* SaveTo = nullptr;
    forms::TButton* LoadFrom = nullptr;
    sys::TSaveDialog SaveDialog1;
    sys::TOpenDialog OpenDialog1;

    // ---- Properties
    std::string LastDir;      // read from and written back to the settings
    std::string PathListExt;  // the path-list extension; a leading "." is removed when shown
    std::string PromptTitle;  // the word after "Save " and "Load " in the file dialogs' titles
    std::string InitialDir;   // the file dialogs' start folder
    std::string FileName;     // the default file name without extension
    std::string HelpFileName;
    std::string SearchPathHelpTopic;
    std::shared_ptr<TGetInfoFromRegistry> Reg;  // the settings store (not owned)

    // ---- Event handlers
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void editFolderChange(TObject* Sender);
    void editFolderKeyDown(TObject* Sender, int& Key, forms::TShiftState Shift);
    void PathListClick(TObject* Sender);
    void PathListChange(TObject* Sender);  // used by no control
    void BrowseButtonClick(TObject* Sender);
    void AddButtonClick(TObject* Sender);
    void RemoveButtonClick(TObject* Sender);
    void UpButtonClick(TObject* Sender);
    void DownButtonClick(TObject* Sender);
    void OkButtonClick(TObject* Sender);
    void HelpButtonClick(TObject* Sender);
    void SaveToClick(TObject* Sender);
    void LoadFromClick(TObject* Sender);

    // The existence check of the show: asks about every folder that does not exist.
    void CheckFolders();

    // The lines of a path-list file: the folders sorted, each written once.
    static sys::TStringList SortedPathList(const sys::TStringList& Folders);
    // Writes lines as a path-list file (CR LF after every line).
    static void WritePathListFile(const std::string& Path, const sys::TStringList& Lines);
    // The lines of a path-list file in file order; raises EFileError.
    static sys::TStringList ReadPathListFile(const std::string& Path);

private:
    bool FHaveReg = false;
    // The folder field holds a folder that the list does not.
    bool HasTypedFolder() const;
    // Adds that folder as Add does; false when it is still not listed (declined).
    bool AddTypedFolder();
    void SwapItems(int a, int b);
    // Title (Verb and PromptTitle), start folder, file name and filters of a file dialog.
    void PrepareFileDialog(sys::TFileDialog& Dialog, const std::string& Verb, const std::string& FilterName) const;
};
