#pragma once
// TNewEcadAssy: the modal dialog "New ECAD Assembly" that asks for the folder
// and the board name of a new board assembly started without IDF files. The
// import dialog's set-up for a new assembly creates it; neither program
// opens it.
//
// The caller sets HelpFileName, HelpTopic and Reg (optional: without a store
// no settings are read or written), shows it modally and reads the folder
// field (AssembyPath), the board-name field (Boardname) and the result. At
// show the stored folder ("LastEcadAssemblyPath", when not empty) and the
// position ("NewEcadFormTop", "NewEcadFormLeft", 250 when absent or -1) are
// read; when the dialog is destroyed a non-empty folder and the position are
// written, after OK or Cancel.

#include "Forms.h"

#include "GetRegInfoExt.h"

#include <memory>
#include <string>

class TNewEcadAssy : public forms::TForm {
public:
    using TObject = forms::TObject;

    explicit TNewEcadAssy(QWidget* owner = nullptr);
    ~TNewEcadAssy() override;

    // ---- Controls
    forms::TLabel* Label1 = nullptr;
    forms::TEdit* AssembyPath = nullptr;
    forms::TButton* AssemblyPathBrowse = nullptr;
    forms::TLabel* Label2 = nullptr;
    forms::TEdit* Boardname = nullptr;
    forms::TButton* Button1 = nullptr;  // OK
    forms::TButton* Button2 = nullptr;  // Cancel
    forms::TButton* Button3 = nullptr;  // Help

    // ---- Properties
    std::string HelpTopic;
    std::string HelpFileName;
    std::shared_ptr<TGetInfoFromRegistry> Reg;

    // ---- Handlers
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void Button1Click(TObject* Sender);
    void AssembyPathDblClick(TObject* Sender);
    void AssemblyPathBrowseClick(TObject* Sender);
    void Button3Click(TObject* Sender);
};
