#pragma once
// The scripted import run: the whole program (RunIdfImport) on scripted
// dialog services that answer the board dialog, press Create Assembly and
// record what the import left behind; with the two helpers a run's callers
// share. Serves the ScriptedImport tool, the end-to-end and host tests and
// the benchmarks; needs a QApplication.

#include "IDFfileLog.h"
#include "IdfImportLists.h"
#include "ScriptedServices.h"
#include "StringList.h"
#include "VarnexIdfImportForm.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scripted_import {

// Ticks every hole, keepout and outline box the loaded pair offers.
void TickEverything(TTorvaneIdfImport& dialog);

// The holes cut per hole list, from the "Added N holes to L" lines of the detail log.
std::map<std::string, int> HolesAdded(const TIdfLog& verifyLog);

// ---- A scripted run of the whole program ----------------------------------------

struct TScriptedImportOptions {
    std::string BoardFile;
    std::string LibraryFile;           // answers the library dialog when the reader asks for one
    bool CancelLibraryDialog = false;  // answers it with Cancel instead (the board is read alone)
    std::string AssemblyFolder;        // put into the assembly field before Create Assembly ("" leaves it)
    std::string SettingsFile;          // the settings store of the run ("" keeps the installed one)
    // Runs after the show sequence, before Create Assembly is pressed.
    std::function<void(TTorvaneIdfImport&)> BeforeImport;
    // Runs after Create Assembly and its end report, before the results are taken.
    std::function<void(TTorvaneIdfImport&)> AfterImport;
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
    bool Shown = false;           // the dialog came up and the board file was answered
    bool ImportRanToEnd = false;  // the import came to saving the assembly (a stopped one does not)
    bool DialogOpenAfterImport = false;
    bool Vault = false;          // "Use Torvane Vault" was ticked at Create Assembly
    std::string AssemblyFolder;  // the assembly field after Create Assembly
    std::string AssemblyFilename, BoardPartFilename;
    std::string CreatedPartsPath;  // the full path of the parts folder; empty when the preparation was refused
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
    // Copies of the reader's logs, as compact as the logs.
    TIdfLog ErrorLog, SummaryLog, VerifyLog;
    std::vector<TPlacedComponent> Placements;
    std::vector<sys::TPromptRecord> Prompts;
    std::vector<std::string> ServiceFailures;
};

// Runs RunIdfImport(false) with scripted services that answer the board (and
// library) dialog and every box with its default button.
TScriptedImportResult RunScriptedImport(const TScriptedImportOptions& options);

}  // namespace scripted_import
