/*
 * Runs the whole import program once, with scripted dialog services that expect the board file
 * (and a library file or a cancel) and give every box its default button. A hook on the launcher
 * queues the `turn` lambda when the modal dialog comes up. The lambda waits out the busy cursor,
 * fills the assembly field and presses Create Assembly. It then copies the dialog's results into
 * `result` and closes the dialog. After the run the hook and any settings store of the run are
 * undone, and the prompt records are taken before the services are reset.
 */
#include "ScriptedImportRun.h"

#include "Paths.h"
#include "Registry.h"
#include "Screenshot.h"
#include "SysUtils.h"
#include "TorvaneIdfCommandLauncher.h"

#include <QTimer>

#include <memory>
#include <utility>

namespace scripted_import {

// Only enabled boxes are ticked; disabled ones keep whatever state the loaded files gave them.
void TickEverything(TTorvaneIdfImport& dialog)
{
    for (forms::TCheckBox* box : dialog.HoleBoxes())
        if (box->Enabled()) box->SetChecked(true);
    for (forms::TCheckBox* box : {dialog.RouteKeepoutCB, dialog.PlaceKeepoutCB, dialog.ViaKeepoutCB,
                                  dialog.RouteOutlineCB, dialog.PlaceOutlineCB, dialog.PlaceRegionCB})
        if (box->Enabled()) box->SetChecked(true);
}

// Example: "Added 12 holes to PTH" gives added["PTH"] = 12; "Added " is 6 characters and " holes
// to " is 10. A later line for the same list overwrites the earlier count.
std::map<std::string, int> HolesAdded(const TIdfLog& verifyLog)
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

TScriptedImportResult RunScriptedImport(const TScriptedImportOptions& options)
{
    TScriptedImportResult result;
    // AutoAnswer lets every message box take its default button instead of failing as unexpected.
    auto services = sys::TScriptedServices::Create()->Install();
    services->AutoAnswer = true;
    services->ExpectOpen(options.BoardFile, "Board");
    if (!options.LibraryFile.empty())
        services->ExpectOpen(options.LibraryFile);
    else if (options.CancelLibraryDialog)
        services->ExpectOpen("");
    // This store is removed again after the run, on both the normal and the exception path.
    if (!options.SettingsFile.empty())
        sys::InstallRegistryStore(std::make_shared<sys::TFileRegistryStore>(options.SettingsFile));

    // The user's turn: taken once the dialog has read its files (no busy cursor).
    std::function<void(TTorvaneIdfImport&)> turn;
    // The zero-delay timer defers the turn until the modal loop is running; with the dialog as
    // context, a destroyed dialog drops the queued call.
    TorvaneIdfCommandLauncher::OnBeforeShowModal = [&turn](TTorvaneIdfImport& dialog) {
        TTorvaneIdfImport* shown = &dialog;
        QTimer::singleShot(0, shown, [&turn, shown]() { turn(*shown); });
    };
    turn = [&](TTorvaneIdfImport& dialog) {
        // Re-polls every 10 ms while the hourglass shows, so the turn never acts on a dialog still
        // reading its files.
        if (forms::Screen().Cursor() == forms::crHourGlass) {
            TTorvaneIdfImport* shown = &dialog;
            QTimer::singleShot(10, shown, [&turn, shown]() { turn(*shown); });
            return;
        }
        {
            result.Shown = !dialog.ImportIDF->BoardFile.Path.empty();
            if (!options.AssemblyFolder.empty()) {
                dialog.AssemblyDirCb->SetChecked(false);
                dialog.AssemblyPathEdit->SetText(sys::IncludeTrailingPathDelimiter(options.AssemblyFolder));
            }
            if (options.BeforeImport) options.BeforeImport(dialog);
            // The click is queued, not made now, so it fires only once the import processes
            // events, at its first stop check.
            if (options.PressStop) QTimer::singleShot(0, &dialog, [&dialog]() { dialog.StopButton->Click(); });
            for (int hc = 0; hc < IdfImportLists::HoleClassCount; ++hc)
                result.TickedHoleClasses[hc] = dialog.HoleBox(hc)->Checked();
            // Counting from here makes only lines written by this Create Assembly decide whether
            // the import ran to its end.
            const int elapsedBefore = dialog.ImportIDF->SummaryLog.Count();
            dialog.ImportButton->Click();
            for (int i = elapsedBefore; i < dialog.ImportIDF->SummaryLog.Count(); ++i)
                if (dialog.ImportIDF->SummaryLog[i].rfind("Time for Saving Assembly : ", 0) == 0)
                    result.ImportRanToEnd = true;
            result.DialogOpenAfterImport = dialog.isVisible();
            // AfterImport is skipped when the import already closed the dialog.
            if (options.AfterImport && result.DialogOpenAfterImport) options.AfterImport(dialog);
            result.Vault = dialog.UseVaultCb->Checked();
            result.AssemblyFolder = dialog.AssemblyPathEdit->Text();
            if (!options.ScreenshotAfterImport.empty())
                forms::SaveFormScreenshot(&dialog, options.ScreenshotAfterImport);
            result.AssemblyFilename = dialog.AssemblyFilename;
            // The dialog is closed below and names no part after this: the
            // name, as long as the board's, is taken over, not copied.
            result.BoardPartFilename = std::move(dialog.BoardPartFilename);
            // The parts folder is made from the assembly folder only by a
            // preparation that went through; a refused one names none.
            if (dialog.OkToContinue()) result.CreatedPartsPath = dialog.CreatedPartsPath;
            result.BoardThickness = dialog.ImportIDF->BoardThickness;
            result.DefaultAutoPartHeight = dialog.DefaultAutoPartHeight;
            result.Colours["PCB"] = dialog.GetPrefixColour("PCB");
            // Together with "PCB" this fills 27 colour entries.
            for (char c = 'A'; c <= 'Z'; ++c)
                result.Colours[std::string(1, c)] = dialog.GetPrefixColour(std::string(1, c));
            for (const auto& section : dialog.ImportIDF->SectionList) {
                if (section->SectType == stBOARD_OUTLINE) result.HasBoardOutline = true;
                if (section->SectType == stPANEL_OUTLINE) result.HasPanelOutline = true;
                if (section->SectType == stDRILLED_HOLES)
                    for (const auto& rec : section->Records())
                        result.DrilledHoles.push_back(
                            {rec->X, rec->Y, rec->Radius, IdfImportLists::ExactHoleClass(*rec)});
                if (section->SectType == stELECTRICAL || section->SectType == stMECHANICAL)
                    result.Packages.emplace(sys::AsciiUpperCase(section->GeometryName),
                                            std::make_pair(section->Thickness, section->Count()));
            }
            result.BoardFileVersion = dialog.ImportIDF->BrdFileVersion;
            result.ErrorLog = dialog.ImportIDF->ErrorLog;
            result.SummaryLog = dialog.ImportIDF->SummaryLog;
            result.VerifyLog = dialog.ImportIDF->VerifyLog;
            // The last look at the placements before the dialog closes: their texts are taken over.
            for (const auto& p : dialog.PartPlaceList->Items())
                result.Placements.push_back({std::move(p->Des), std::move(p->PackageName), std::move(p->PartName),
                                             std::move(p->ActualPart), p->X, p->Y, p->Rotation, p->Top, p->AutoPart});
            // The import may already have closed the dialog, so it is closed only if still
            // visible.
            if (dialog.isVisible()) dialog.Close();
        }
    };
    try {
        TorvaneIdfCommandLauncher::RunIdfImport(false);
    } catch (...) {
        TorvaneIdfCommandLauncher::OnBeforeShowModal = nullptr;
        if (!options.SettingsFile.empty()) sys::ResetRegistryStore();
        throw;
    }
    TorvaneIdfCommandLauncher::OnBeforeShowModal = nullptr;
    if (!options.SettingsFile.empty()) sys::ResetRegistryStore();
    // Read before ResetServices, which drops the services and their records.
    result.Prompts = services->Seen();
    result.ServiceFailures = services->Failures();
    sys::ResetServices();
    return result;
}

}  // namespace scripted_import
