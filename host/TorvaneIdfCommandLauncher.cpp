#include "TorvaneIdfCommandLauncher.h"

#include "ComObj.h"
#include "GetRegInfoExt.h"
#include "QtServices.h"
#include "Services.h"
#include "TorvaneServer.h"
#include "WinUtils.h"

#include <QApplication>

#include <memory>

using namespace TorvaneX;

namespace TorvaneIdfCommandLauncher {

TTorvaneIdfImport::TRootPtr fRoot;
TTorvaneIdfImport::TTorvaneHookPtr fHook;
std::function<void(TTorvaneIdfImport&)> OnBeforeShowModal;

namespace {
// Step 7 of the run, on every way out: the dialog lets go of the store and the
// root, the root is released without Terminate (the assembly stays open in
// the host), the connection object is freed, then the dialog, the store and COM.
class TRunEnd {
public:
    TRunEnd(std::unique_ptr<TTorvaneIdfImport>& dialog, std::shared_ptr<TGetInfoFromRegistry>& store)
        : dialog_(dialog), store_(store)
    {}
    ~TRunEnd()
    {
        if (dialog_) {
            dialog_->Reg.reset();
            dialog_->TorvaneRoot.reset();
        }
        fRoot.reset();
        fHook.reset();
        dialog_.reset();
        store_.reset();
        com::CoUninitialize();
    }
    TRunEnd(const TRunEnd&) = delete;
    TRunEnd& operator=(const TRunEnd&) = delete;

private:
    std::unique_ptr<TTorvaneIdfImport>& dialog_;
    std::shared_ptr<TGetInfoFromRegistry>& store_;
};
}  // namespace

void RunIdfImport(bool aAbout)
{
    com::CoInitialize();
    std::unique_ptr<TTorvaneIdfImport> dialog;
    std::shared_ptr<TGetInfoFromRegistry> store;
    TRunEnd end(dialog, store);

    dialog = std::make_unique<TTorvaneIdfImport>();
    store = std::make_shared<TGetInfoFromRegistry>();
    store->SetKey("Torvane\\IDF");
    // A settings file that cannot be used is said once; the run goes on with
    // the defaults in memory, where its own settings live until it ends (the
    // dialog reads back what it stores, such as the assembly folder).
    if (const auto file = std::dynamic_pointer_cast<sys::TFileRegistryStore>(store->MyRegistry().Store());
        file && file->Unusable()) {
        sys::MessageDlg("The settings file \"" + file->FileName() +
                            "\" could not be read. It is left as it is; this run uses the default settings and does "
                            "not keep its own.",
                        sys::TMsgDlgType::mtWarning, sys::TMsgDlgButtons::OK);
        store = std::make_shared<TGetInfoFromRegistry>(std::make_shared<sys::TMemoryRegistryStore>());
        store->SetKey("Torvane\\IDF");
    }
    dialog->Reg = store;
    dialog->AssyExt = ".KR_ASM";
    dialog->PartExt = ".KR_PRT";
    dialog->HelpFilename = WinUtils::GetDLLPath(true) + "Help/" + "TorvaneIdf.chm";
    dialog->HelpFile = dialog->HelpFilename;
    dialog->AssignCommonSettings("Torvane Platewright");

    if (aAbout) {
        dialog->ShowAboutDetails("Torvane Platewright", "Torvane", "0");
        return;
    }
    fHook = std::make_shared<TTorvaneHook>();
    // A failed connection leaves the dialog without a main root: the steps
    // that need one then report it instead of calling through it.
    if (dialog->LocalGetRootAndInit(fHook, fRoot, false)) dialog->TorvaneRoot = fRoot;
    if (OnBeforeShowModal) OnBeforeShowModal(*dialog);
    dialog->ShowModal();
}

void ReleaseRoot() { fRoot.reset(); }

int RunProgram(int argc, char** argv, bool aAbout)
{
    QApplication application(argc, argv);
    forms::InstallQtServices();
    // Nobody reads the host's call journal in the program.
    TorvaneX::TorvaneServer().JournalEnabled = false;
    try {
        RunIdfImport(aAbout);
    } catch (...) {
        // An exception that escapes the run ends the program without a word.
    }
    ReleaseRoot();
    return 0;
}

}  // namespace TorvaneIdfCommandLauncher
