#pragma once
// Helpers for the tests of the host layer and the end-to-end runs: a private
// instance of the in-process host, element lists, and a scripted run of the
// whole program (RunIdfImport) that answers the board dialog, presses Create
// Assembly and records what the import left behind. Headers only.

#include "ComObj.h"
#include "IdfImportLists.h"
#include "IdfImportV4_XE2.h"
#include "Paths.h"
#include "PcbObjectList.h"
#include "Registry.h"
#include "Screenshot.h"
#include "ScriptedServices.h"
#include "TorvaneDocument.h"
#include "TorvaneIdfCommandLauncher.h"
#include "TorvaneServer.h"
#include "TorvaneX.h"

#include <QApplication>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host_testing {

using namespace TorvaneX;

// A private host instance, initialised, ended when the object goes.
struct TPrivateHost {
    std::shared_ptr<TTorvaneHook> Hook = std::make_shared<TTorvaneHook>();
    std::shared_ptr<IKRRoot> Root;
    TPrivateHost()
    {
        Hook->ConnectKind = ckNewInstance;
        Hook->Connect();
        auto server = Hook->DefaultInterface();
        Root = std::dynamic_pointer_cast<IKRRoot>(server->Get_Root());
        server->Initialize("", "", "", false, 0);
    }
    ~TPrivateHost()
    {
        try {
            if (Root) Root->Terminate();
        } catch (const std::exception&) {
        }
        Hook->Disconnect();
    }
    TPrivateHost(const TPrivateHost&) = delete;
    TPrivateHost& operator=(const TPrivateHost&) = delete;
};

// Element builders (lengths as given, cm in the host).
inline TOutlineObjectPtr Line(double x1, double y1, double x2, double y2)
{
    return TOutlineObject::Create(etLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, false);
}
inline TOutlineObjectPtr Arc(double x1, double y1, double x2, double y2, double xc, double yc, bool cw)
{
    return TOutlineObject::Create(etArc, x1, y1, x2, y2, xc, yc, 0, 0, 0, cw);
}
inline TOutlineObjectPtr Circle(double xc, double yc, double r, TElementType kind = etCircle)
{
    return TOutlineObject::Create(kind, 0, 0, 0, 0, xc, yc, r, 0, 0, false);
}
// A closed rectangle of four lines.
inline TBoardOutlineObjectListPtr RectangleList(double x1, double y1, double x2, double y2, double height = 0)
{
    auto list = TBoardOutlineObjectList::Create();
    list->Add(Line(x1, y1, x2, y1));
    list->Add(Line(x2, y1, x2, y2));
    list->Add(Line(x2, y2, x1, y2));
    list->Add(Line(x1, y2, x1, y1));
    list->BodyHeight = height;
    return list;
}

// Ticks every hole, keepout and outline box the loaded pair offers.
inline void TickEverything(TTorvaneIdfImport& dialog)
{
    for (forms::TCheckBox* box : dialog.HoleBoxes())
        if (box->Enabled())
            box->SetChecked(true);
    for (forms::TCheckBox* box : {dialog.RouteKeepoutCB, dialog.PlaceKeepoutCB, dialog.ViaKeepoutCB,
                                  dialog.RouteOutlineCB, dialog.PlaceOutlineCB, dialog.PlaceRegionCB})
        if (box->Enabled())
            box->SetChecked(true);
}

// The holes cut per hole list, from the "Added N holes to L" lines of the detail log.
inline std::map<std::string, int> HolesAdded(const sys::TStringList& verifyLog)
{
    std::map<std::string, int> added;
    for (int i = 0; i < verifyLog.Count(); ++i) {
        const std::string& line = verifyLog[i];
        const auto to = line.find(" holes to ");
        if (line.rfind("Added ", 0) == 0 && to != std::string::npos)
            added[line.substr(to + 10)] = sys::StrToInt(line.substr(6, to - 6));
    }
    return added;
}

// ---- A scripted run of the whole program ----------------------------------------

struct TScriptedImportOptions {
    std::string BoardFile;
    std::string LibraryFile;     // answers the library dialog when the reader asks for one
    bool CancelLibraryDialog = false;  // answers it with Cancel instead (the board is read alone)
    std::string AssemblyFolder;  // put into the assembly field before Create Assembly ("" leaves it)
    std::string SettingsFile;    // the settings store of the run ("" keeps the installed one)
    // Runs after the show sequence, before Create Assembly is pressed.
    std::function<void(TTorvaneIdfImport&)> BeforeImport;
    // Presses Stop at the import's first stop check.
    bool PressStop = false;
    // A picture of the dialog after Create Assembly (the end report), when not empty.
    std::string ScreenshotAfterImport;
};

struct TPlacedComponent {
    std::string Des, PackageName, PartName, ActualPart;
    double X = 0, Y = 0, Rotation = 0;
    bool Top = true, AutoPart = false;
};

// A drilled hole of the board file: centre and radius in the output unit, its exact class (-1: none).
struct TDrilledHole {
    double X = 0, Y = 0, Radius = 0;
    int HoleClass = -1;
};

struct TScriptedImportResult {
    bool Shown = false;         // the dialog came up and the board file was answered
    bool ImportRanToEnd = false;  // the import wrote its elapsed-time line
    bool DialogOpenAfterImport = false;
    bool Vault = false;         // "Use Torvane Vault" was ticked at Create Assembly
    std::string AssemblyFolder;  // the assembly field after Create Assembly
    std::string AssemblyFilename, BoardPartFilename, CreatedPartsPath;
    double BoardThickness = 0;
    double DefaultAutoPartHeight = 0;
    bool HasBoardOutline = false;
    bool HasPanelOutline = false;
    // Colours of the colour table: "PCB" and the letters A to Z.
    std::map<std::string, int> Colours;
    // Package sections of the library by upper-cased name: height and record count (first section).
    std::map<std::string, std::pair<double, int>> Packages;
    int BoardFileVersion = 0;
    std::vector<TDrilledHole> DrilledHoles;
    std::array<bool, IdfImportLists::HoleClassCount> TickedHoleClasses{};  // the hole boxes at Create Assembly
    sys::TStringList ErrorLog, SummaryLog, VerifyLog;
    std::vector<TPlacedComponent> Placements;
    std::vector<sys::TPromptRecord> Prompts;
    std::vector<std::string> ServiceFailures;
};

// Runs RunIdfImport(false) with scripted services that answer the board (and
// library) dialog and every box with its default button.
inline TScriptedImportResult RunScriptedImport(const TScriptedImportOptions& options)
{
    TScriptedImportResult result;
    auto services = sys::TScriptedServices::Create()->Install();
    services->AutoAnswer = true;
    services->ExpectOpen(options.BoardFile, "Board");
    if (!options.LibraryFile.empty())
        services->ExpectOpen(options.LibraryFile);
    else if (options.CancelLibraryDialog)
        services->ExpectOpen("");
    if (!options.SettingsFile.empty())
        sys::InstallRegistryStore(std::make_shared<sys::TFileRegistryStore>(options.SettingsFile));

    TorvaneIdfCommandLauncher::OnBeforeShowModal = [&](TTorvaneIdfImport& dialog) {
        QTimer::singleShot(0, &dialog, [&]() {
            result.Shown = !dialog.ImportIDF->BoardFile.Path.empty();
            if (!options.AssemblyFolder.empty()) {
                dialog.AssemblyDirCb->SetChecked(false);
                dialog.AssemblyPathEdit->SetText(sys::IncludeTrailingPathDelimiter(options.AssemblyFolder));
            }
            if (options.BeforeImport)
                options.BeforeImport(dialog);
            if (options.PressStop)
                QTimer::singleShot(0, &dialog, [&dialog]() { dialog.StopButton->Click(); });
            for (int hc = 0; hc < IdfImportLists::HoleClassCount; ++hc)
                result.TickedHoleClasses[hc] = dialog.HoleBox(hc)->Checked();
            const int elapsedBefore = dialog.ImportIDF->SummaryLog.Count();
            dialog.ImportButton->Click();
            for (int i = elapsedBefore; i < dialog.ImportIDF->SummaryLog.Count(); ++i)
                if (dialog.ImportIDF->SummaryLog[i].rfind("Time elapsed : ", 0) == 0)
                    result.ImportRanToEnd = true;
            result.DialogOpenAfterImport = dialog.isVisible();
            result.Vault = dialog.UseVaultCb->Checked();
            result.AssemblyFolder = dialog.AssemblyPathEdit->Text();
            if (!options.ScreenshotAfterImport.empty())
                forms::SaveFormScreenshot(&dialog, options.ScreenshotAfterImport);
            result.AssemblyFilename = dialog.AssemblyFilename;
            result.BoardPartFilename = dialog.BoardPartFilename;
            result.CreatedPartsPath = dialog.CreatedPartsPath;
            result.BoardThickness = dialog.ImportIDF->BoardThickness;
            result.DefaultAutoPartHeight = dialog.DefaultAutoPartHeight;
            result.Colours["PCB"] = dialog.GetPrefixColour("PCB");
            for (char c = 'A'; c <= 'Z'; ++c)
                result.Colours[std::string(1, c)] = dialog.GetPrefixColour(std::string(1, c));
            for (const auto& section : dialog.ImportIDF->SectionList) {
                if (section->SectType == stBOARD_OUTLINE)
                    result.HasBoardOutline = true;
                if (section->SectType == stPANEL_OUTLINE)
                    result.HasPanelOutline = true;
                if (section->SectType == stDRILLED_HOLES)
                    for (const auto& rec : section->Records())
                        result.DrilledHoles.push_back({rec->X, rec->Y, rec->Radius, IdfImportLists::ExactHoleClass(*rec)});
                if (section->SectType == stELECTRICAL || section->SectType == stMECHANICAL)
                    result.Packages.emplace(sys::AsciiUpperCase(section->GeometryName),
                                            std::make_pair(section->Thickness, section->Count()));
            }
            result.BoardFileVersion = dialog.ImportIDF->BrdFileVersion;
            result.ErrorLog = dialog.ImportIDF->ErrorLog;
            result.SummaryLog = dialog.ImportIDF->SummaryLog;
            result.VerifyLog = dialog.ImportIDF->VerifyLog;
            for (const auto& p : dialog.PartPlaceList->Items())
                result.Placements.push_back(
                    {p->Des, p->PackageName, p->PartName, p->ActualPart, p->X, p->Y, p->Rotation, p->Top, p->AutoPart});
            if (dialog.isVisible())
                dialog.Close();
        });
    };
    try {
        TorvaneIdfCommandLauncher::RunIdfImport(false);
    } catch (...) {
        TorvaneIdfCommandLauncher::OnBeforeShowModal = nullptr;
        if (!options.SettingsFile.empty())
            sys::ResetRegistryStore();
        throw;
    }
    TorvaneIdfCommandLauncher::OnBeforeShowModal = nullptr;
    if (!options.SettingsFile.empty())
        sys::ResetRegistryStore();
    result.Prompts = services->Seen();
    result.ServiceFailures = services->Failures();
    sys::ResetServices();
    return result;
}

// The occurrences below the root of an assembly document, in order.
inline std::vector<TOccurrenceModel> Occurrences(const TTorvaneDocument& assembly)
{
    std::vector<TOccurrenceModel> out;
    for (const auto& child : assembly.Assembly.Root->Children)
        out.push_back(*child);
    return out;
}

}  // namespace host_testing
