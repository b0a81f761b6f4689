#include "VarnexIdfImportForm.h"

#include "ControlMaking.h"
#include "Paths.h"
#include "Registry.h"
#include "SysUtils.h"
#include "WinUtils.h"

using namespace TorvaneX;
using forms::Make;
using forms::MakeCaptioned;

namespace {
// A folder text with a trailing "/"; an empty text stays empty.
std::string WithTrailingDelimiter(const std::string& folder)
{
    return folder.empty() ? folder : sys::IncludeTrailingPathDelimiter(folder);
}
}  // namespace

TTorvaneIdfImport::TTorvaneIdfImport(QWidget* owner) : TIdfImportFormV4_XE2(owner)
{
    CreateHostControls();
    Loaded();
}

TTorvaneIdfImport::~TTorvaneIdfImport() = default;

void TTorvaneIdfImport::CreateHostControls()
{
    // Places in the base dialog's fixed layout: beside "Assembly Path from IDF
    // Files", below the two option boxes of "Miscellaneous", and right of the
    // hole filter.
    InVaultLabel = MakeCaptioned<TLabel>(PathsGroupBox, "InVaultLabel", "In Vault", 10, 103, 80, 15);
    InVaultLabel->SetFontColor(0x000000FF);
    InVaultLabel->SetVisible(false);

    UseVaultCb = MakeCaptioned<TCheckBox>(PathsGroupBox, "UseVaultCb", "Use Torvane &Vault", 330, 101, 160, 19);
    UseVaultCb->HelpContext = 2520;
    UseVaultCb->OnClick = [this](TObject* s) { UseVaultCbClick(s); };

    AnchorPartsCb = MakeCaptioned<TCheckBox>(MiscGroupBox, "AnchorPartsCb", "Anchor Parts", 10, 20, 155, 19);
    AnchorPartsCb->HelpContext = 2510;

    ShowPartCreateCb =
        MakeCaptioned<TCheckBox>(MiscGroupBox, "ShowPartCreateCb", "Part Creation Visible", 10, 42, 155, 19);
    ShowPartCreateCb->HelpContext = 2540;

    HolesPerFeatureLabel =
        MakeCaptioned<TLabel>(HolesGroupBox, "HolesPerFeatureLabel", "Holes/Feature", 362, 98, 76, 15);

    HolesPerFeatureEdit = Make<TEdit>(HolesGroupBox, "HolesPerFeatureEdit", 440, 94, 57, 23);
    HolesPerFeatureEdit->HelpContext = 2530;
    HolesPerFeatureEdit->OnChange = [this](TObject* s) { HoleFilterSizeEditChange(s); };
    HolesPerFeatureLabel->SetFocusControl(HolesPerFeatureEdit);

    HoleFilterCb->HelpContext = 2550;

    // Tab order in the visual order: the vault box follows "Assembly Path
    // from IDF Files", holes per feature the hole filter, and the two option
    // boxes of "Miscellaneous" the copper thickness.
    QWidget::setTabOrder(AssemblyDirCb, UseVaultCb);
    QWidget::setTabOrder(HoleFilterSizeEdit, HolesPerFeatureEdit);
    QWidget::setTabOrder(CopperThickness, AnchorPartsCb);
    QWidget::setTabOrder(AnchorPartsCb, ShowPartCreateCb);
}

// ---- Handlers ---------------------------------------------------------------------

void TTorvaneIdfImport::FormCreate(TObject* Sender)
{
    TIdfImportFormV4_XE2::FormCreate(Sender);
    AssignCommonSettings(Apptitle);
}

void TTorvaneIdfImport::ImportFormShow(TObject* Sender)
{
    TIdfImportFormV4_XE2::ImportFormShow(Sender);
    RunOnShowFunctions();
}

void TTorvaneIdfImport::FormDestroy(TObject* Sender) { TIdfImportFormV4_XE2::FormDestroy(Sender); }

void TTorvaneIdfImport::ImportButtonClick(TObject* Sender)
{
    TIdfImportFormV4_XE2::ImportButtonClick(Sender);
    if (!OkToContinue()) {
        SetModalResult(sys::mrNone);
        return;
    }
    if (UseVaultCb->Checked())
        VaultAssemblyFolder = AssemblyPathEdit->Text();
    else
        WindowsFileSystemAssemblyFolder = AssemblyPathEdit->Text();
    LocalSetRegSettings();
    CreateAssembly();
}

void TTorvaneIdfImport::AssemblyPathButtonClick(TObject* Sender)
{
    // The vault keeps every document of a run in the temporary folder: no
    // other folder is browsed to while it is in use.
    if (UseVaultCb->Checked()) return;
    TIdfImportFormV4_XE2::AssemblyPathButtonClick(Sender);
    const std::string folder = WithTrailingDelimiter(AssemblyPathEdit->Text());
    if (UseVaultCb->Checked())
        VaultAssemblyFolder = folder;
    else
        WindowsFileSystemAssemblyFolder = folder;
    UpdateButton->Hide();
}

void TTorvaneIdfImport::AssemblyPathEditDblClick(TObject* Sender)
{
    if (UseVaultCb->Checked()) return;
    TIdfImportFormV4_XE2::AssemblyPathEditDblClick(Sender);
}

void TTorvaneIdfImport::AssemblyPathEnableCheck()
{
    if (UseVaultCb && UseVaultCb->Checked()) {
        AssemblyPathEdit->SetEnabled(false);
        AssemblyPathButton->SetEnabled(false);
        return;
    }
    TIdfImportFormV4_XE2::AssemblyPathEnableCheck();
}

void TTorvaneIdfImport::UseVaultCbClick(TObject*)
{
    // While the settings are read the actions wait for the stored folders;
    // RunOnShowFunctions runs them once everything is read.
    if (!fReadingHostSettings) UseVaultCbActions();
}

// ---- Settings, vault mode -------------------------------------------------------------

void TTorvaneIdfImport::AssignCommonSettings(const std::string& LocalApptitle)
{
    Apptitle = LocalApptitle;
    ImportHelpTopic = "Importing_IDF_files";
    UpdateHelpTopic = "Updating_An_Assembly";
    SearchPathHelpTopic = "Setting_Up_Part_Search_Paths";
    XrefHelpTopic = "Using_Cross_Referencing";
    SetCaption(Apptitle);
    // Message boxes without a caption of their own carry the program's.
    forms::Application().SetTitle(Apptitle);
    if (ImportIDF) ImportIDF->OutputUnits = utCM;
}

void TTorvaneIdfImport::RunOnShowFunctions()
{
    LocalGetRegSettings();
    fVaultActionsAtShow = true;
    try {
        UseVaultCbActions();
    } catch (...) {
        fVaultActionsAtShow = false;
        throw;
    }
    fVaultActionsAtShow = false;

    bool anyHoleBox = false;
    for (const TCheckBox* box : HoleBoxes()) anyHoleBox = anyHoleBox || box->Enabled();
    HolesPerFeatureLabel->SetEnabled(anyHoleBox);
    HolesPerFeatureEdit->SetEnabled(anyHoleBox);
    UpdateButton->Hide();
    ShowPartCreateCb->SetEnabled(true);
}

void TTorvaneIdfImport::LocalGetRegSettings()
{
    if (!Reg) return;
    fReadingHostSettings = true;
    try {
        AnchorPartsCb->SetChecked(Reg->GetBooleanFromRegistryExt("AnchorParts", false));
        ShowPartCreateCb->SetChecked(Reg->GetBooleanFromRegistryExt("PartCreationVisible", false));
        HolesPerFeatureEdit->SetText(Reg->GetStringFromRegistryExt("HolesPerFeature", "200"));
        UseVaultCb->SetChecked(Reg->GetBooleanFromRegistryExt("UseTorvaneVault", false));
        WindowsFileSystemAssemblyFolder = Reg->GetStringFromRegistryExt("WindowsFileSystemAssemblyFolder", "");
        VaultAssemblyFolder = Reg->GetStringFromRegistryExt("VaultAssemblyFolder", "");
    } catch (...) {
        fReadingHostSettings = false;
        throw;
    }
    fReadingHostSettings = false;
}

void TTorvaneIdfImport::LocalSetRegSettings()
{
    if (!Reg) return;
    // One write of the settings file for all of them.
    const sys::TRegistryWriteBatch batch;
    Reg->SetBooleanInRegistry("AnchorParts", AnchorPartsCb->Checked());
    Reg->SetBooleanInRegistry("PartCreationVisible", ShowPartCreateCb->Checked());
    Reg->SetStringInRegistry("HolesPerFeature", HolesPerFeatureEdit->Text());
    Reg->SetBooleanInRegistry("UseTorvaneVault", UseVaultCb->Checked());
    Reg->SetStringInRegistry("WindowsFileSystemAssemblyFolder", WindowsFileSystemAssemblyFolder);
    Reg->SetStringInRegistry("VaultAssemblyFolder", VaultAssemblyFolder);
}

void TTorvaneIdfImport::UseVaultCbActions()
{
    if (UseVaultCb->Checked()) {
        // At show the field holds the last assembly folder of either mode; a
        // stored file-system folder is the better record of that mode.
        if (!fVaultActionsAtShow || WindowsFileSystemAssemblyFolder.empty())
            WindowsFileSystemAssemblyFolder = WithTrailingDelimiter(AssemblyPathEdit->Text());
        VaultAssemblyFolder = WinUtils::GetWindowsTempFolder();
        // Unticking runs the box's own handling, which refills the field: do it first.
        AssemblyDirCb->SetChecked(false);
        AssemblyDirCb->SetEnabled(false);
        AssemblyPathEdit->SetText(VaultAssemblyFolder);
        AssemblyPathEdit->SetEnabled(false);
        AssemblyPathButton->SetEnabled(false);
        InVaultLabel->SetVisible(true);
    } else {
        if (!fVaultActionsAtShow || VaultAssemblyFolder.empty()) VaultAssemblyFolder = AssemblyPathEdit->Text();
        AssemblyPathEdit->SetEnabled(true);
        AssemblyPathButton->SetEnabled(true);
        AssemblyPathEdit->SetText(WindowsFileSystemAssemblyFolder);
        InVaultLabel->SetVisible(false);
        AssemblyDirCb->SetEnabled(true);
        // "Assembly Path from IDF Files" keeps the field on the board's folder.
        if (AssemblyDirCb->Checked()) AssemblyPathEnableCheck();
    }
}

// ---- Host connection -------------------------------------------------------------------

bool TTorvaneIdfImport::LocalGetRootAndInit(const TTorvaneHookPtr& Hook, TRootPtr& Root, bool aNew)
{
    if (!Hook) return false;
    try {
        Hook->ConnectKind = aNew ? ckNewInstance : ckRunningOrNew;
        Hook->Connect();
        auto hook = Hook->DefaultInterface();
        if (!hook) return false;
        Root = std::dynamic_pointer_cast<IKRRoot>(hook->Get_Root());
        if (!Root) return false;
        hook->Initialize("", "", "", false, 0);
        return true;
    } catch (const std::exception& e) {
        ImportIDF->ReportException("Exception conneecting to Torvane", e.what());
        return false;
    }
}

void TTorvaneIdfImport::EndHostInstance(TTorvaneHookPtr& Hook, TRootPtr& Root)
{
    // Runs on every way out of a step, so nothing here may raise.
    if (Root) {
        try {
            Root->Terminate();
        } catch (const std::exception&) {}
    }
    if (Hook) {
        try {
            Hook->Disconnect();
        } catch (const std::exception&) {}
    }
    Root.reset();
    Hook.reset();
}

void TTorvaneIdfImport::ReportNotConnected(const std::string& Comment)
{
    ImportIDF->ReportException(Comment, "Torvane is not connected");
}

int TTorvaneIdfImport::DesignatorColour(const std::string& Des)
{
    if (Des.empty()) return -1;
    return GetPrefixColour(std::string(1, Des[0]));
}

double TTorvaneIdfImport::BoardPartThickness() const { return ImportIDF->BoardThickness * fTorvaneFactor; }

void TTorvaneIdfImport::SetStepTime(bool Start)
{
    ImportIDF->SetProgressTime(Start);
    (Start ? fStepStart : fStepFinish) = sys::Now();
}

void TTorvaneIdfImport::SetImportTime(bool Start)
{
    ImportIDF->SetTime(Start);
    (Start ? fImportStart : fImportFinish) = sys::Now();
}

std::string TTorvaneIdfImport::StepTime() const { return sys::ElapsedTenthsText(fStepStart, fStepFinish); }

std::string TTorvaneIdfImport::ImportTime() const { return sys::ElapsedTenthsText(fImportStart, fImportFinish); }
