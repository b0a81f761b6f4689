// The "New ECAD Assembly" dialog: folder and board name of a new assembly,
// their checks, the folder browser, help and the dialog's settings.

#include "NewEcadAssyForm.h"

#include "Paths.h"
#include "Services.h"

using forms::TButton;
using forms::TEdit;
using forms::TLabel;

// Asks for the folder and the board name of a new assembly, in a dialog whose labels, two edit
// fields and three buttons are built in code. OK closes with mrOk unless Button1Click resets the
// result to mrNone, and Cancel closes with mrCancel. FormShow fills the folder field and the
// position from Reg, and FormDestroy writes them back; both do nothing when Reg is not set.
// Double-clicking the folder field and pressing the "..." button both lead to AssembyPathDblClick,
// which fills the field from the folder browser.
TNewEcadAssy::TNewEcadAssy(QWidget* owner) : TForm(owner)
{
    SetName("NewEcadAssy");
    SetCaption("New ECAD Assembly");
    SetBorderStyle(forms::bsDialog);
    SetClientWidth(400);
    SetClientHeight(150);
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

    auto label = [this](TLabel*& l, const char* name, const char* caption, int top) {
        l = new TLabel(this);
        l->SetName(name);
        l->SetCaption(caption);
        l->SetBounds(8, top, 200, 15);
    };
    auto edit = [this](TEdit*& e, const char* name, const char* hint, int top, int width) {
        e = new TEdit(this);
        e->SetName(name);
        e->SetHint(hint);
        e->SetBounds(8, top, width, 23);
    };
    auto button = [this](TButton*& b, const char* name, const char* caption, int left, int top, int width) {
        b = new TButton(this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(left, top, width, 25);
    };
    label(Label1, "Label1", "New ECAD Assembly Path", 8);
    edit(AssembyPath, "AssembyPath", "Double click to select the New Assembly directory", 26, 350);
    button(AssemblyPathBrowse, "AssemblyPathBrowse", "...", 364, 25, 28);
    AssemblyPathBrowse->SetHint("Browse for the New Assembly directory");
    label(Label2, "Label2", "Board Name", 58);
    edit(Boardname, "Boardname", "Enter the Board Name", 76, 384);
    button(Button1, "Button1", "OK", 146, 114, 78);
    button(Button2, "Button2", "Cancel", 230, 114, 78);
    button(Button3, "Button3", "Help", 314, 114, 78);
    Button1->ModalResult = sys::mrOk;
    Button1->SetDefault(true);
    Button2->ModalResult = sys::mrCancel;
    Button2->Cancel = true;

    AssembyPath->OnDblClick = [this](TObject* s) { AssembyPathDblClick(s); };
    AssemblyPathBrowse->OnClick = [this](TObject* s) { AssemblyPathBrowseClick(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Loaded();
}

TNewEcadAssy::~TNewEcadAssy() { Destroying(); }

void TNewEcadAssy::FormShow(TObject*)
{
    if (!Reg) return;
    const std::string folder = Reg->GetStringFromRegistry("LastEcadAssemblyPath");
    if (!folder.empty()) AssembyPath->SetText(folder);
    // A stored -1 counts as absent, like a missing key: both put the dialog at 250.
    const int top = Reg->GetIntegerFromRegistryExt("NewEcadFormTop", 250);
    const int left = Reg->GetIntegerFromRegistryExt("NewEcadFormLeft", 250);
    SetTop(top == -1 ? 250 : top);
    SetLeft(left == -1 ? 250 : left);
}

void TNewEcadAssy::FormDestroy(TObject*)
{
    if (!Reg) return;
    // An empty folder field is not written, so the folder stored before is offered again at the
    // next show.
    if (!AssembyPath->Text().empty()) Reg->SetStringInRegistry("LastEcadAssemblyPath", AssembyPath->Text());
    // The position is written whenever the dialog is destroyed with a store, whether it closed
    // with OK or with Cancel.
    Reg->SetIntegerInRegistry("NewEcadFormTop", Top());
    Reg->SetIntegerInRegistry("NewEcadFormLeft", Left());
}

void TNewEcadAssy::Button1Click(TObject*)
{
    const std::string folder = AssembyPath->Text();
    // A folder that fails sys::HasDrive shows an error, and mrNone then keeps the dialog open,
    // overriding the mrOk that OK set.
    const bool drive = sys::HasDrive(folder);
    if (!drive) {
        sys::MessageDlg("No Drive specified in Directory", sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
        SetModalResult(sys::mrNone);
    }
    // This check runs only when there is no drive, so a folder failing both checks shows both
    // messages in turn; a folder containing '/' shows only the first.
    if (!drive && folder.find('/') == std::string::npos) {
        sys::MessageDlg("No Path specified in Directory", sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
        SetModalResult(sys::mrNone);
    }
}

void TNewEcadAssy::AssembyPathDblClick(TObject*)
{
    const auto& browser = sys::Services().FolderBrowser;
    // When no folder browser is registered the field is cleared; otherwise whatever the browser
    // returns replaces the field's text.
    AssembyPath->SetText(browser ? browser->BrowseForFolder("Select the Directory for the New Assembly", "/") : "");
}

void TNewEcadAssy::AssemblyPathBrowseClick(TObject* Sender) { AssembyPathDblClick(Sender); }

void TNewEcadAssy::Button3Click(TObject*)
{
    // The application's help file is set to this dialog's before the jump, and it stays set
    // afterwards.
    forms::Application().HelpFile = HelpFileName;
    forms::Application().HelpJump(HelpTopic);
}
