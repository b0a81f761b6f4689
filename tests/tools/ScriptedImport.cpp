// The scripted import tool: runs the import program's whole run on Qt's
// offscreen platform with scripted dialog services, for tests and for trying
// real files without a display. Built with the tests, not installed.
//
//   ScriptedImport BOARD_FILE ASSEMBLY_FOLDER SETTINGS_FILE [LIBRARY_FILE]
//
// The board file dialog is answered with BOARD_FILE (and a library dialog, if
// the reader asks, with LIBRARY_FILE); every message box gets its default
// button; Create Assembly is pressed with ASSEMBLY_FOLDER in the assembly
// field (with "Use Torvane Vault" ticked in the settings the parts go to the
// temporary folder and the assembly still to ASSEMBLY_FOLDER). SETTINGS_FILE
// is the settings store of the run. Prints the error log and a summary of what was built; exits 0 when
// the import ran to its end.

#include "HostTesting.h"

#include "SysUtils.h"
#include "TorvaneDocument.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Print(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

// A line about a saved host document: its kind, path and content counts.
void DescribeDocument(const std::string& what, const std::string& path)
{
    try {
        const auto document = TorvaneX::ReadTorvaneDocument(path);
        if (document.SessionType == TorvaneX::KR_ASSEMBLY) {
            Print(what + ": " + path + " (" + sys::IntToStr(document.Assembly.Root->Children.size()) +
                  " occurrences)");
        } else {
            int cuts = 0;
            for (const auto& f : document.Part.Features)
                cuts += f.Kind == TorvaneX::feCut ? 1 : 0;
            Print(what + ": " + path + " (" + sys::IntToStr(document.Part.Features.size()) + " features, " +
                  sys::IntToStr(cuts) + " cuts, " + sys::IntToStr(document.Part.Bodies.size()) + " bodies)");
        }
    } catch (const std::exception& e) {
        Print(what + ": " + path + " not readable: " + e.what());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fputs("usage: ScriptedImport BOARD_FILE ASSEMBLY_FOLDER SETTINGS_FILE [LIBRARY_FILE]\n", stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("BRENNIC_REGISTRY_FILE", argv[3], 1);
    QApplication application(argc, argv);

    host_testing::TScriptedImportOptions options;
    options.BoardFile = argv[1];
    options.AssemblyFolder = argv[2];
    if (argc == 5)
        options.LibraryFile = argv[4];
    host_testing::TScriptedImportResult result;
    try {
        result = host_testing::RunScriptedImport(options);
    } catch (const std::exception& e) {
        Print(std::string("The run raised: ") + e.what());
        return 1;
    }

    Print("Error log (" + sys::IntToStr(result.ErrorLog.Count()) + " lines):");
    for (int i = 0; i < result.ErrorLog.Count(); ++i)
        Print("  " + result.ErrorLog[i]);
    Print("Summary:");
    Print("  placed components: " + sys::IntToStr(static_cast<long long>(result.Placements.size())));
    int autoParts = 0;
    for (const auto& p : result.Placements)
        autoParts += p.AutoPart ? 1 : 0;
    Print("  auto-part placements: " + sys::IntToStr(autoParts));
    if (!result.AssemblyFilename.empty() && sys::FileExists(result.AssemblyFilename))
        DescribeDocument("  assembly", result.AssemblyFilename);
    else
        Print("  assembly: not saved");
    if (!result.BoardPartFilename.empty() && sys::FileExists(result.BoardPartFilename))
        DescribeDocument("  board part", result.BoardPartFilename);
    std::vector<sys::TFolderEntry> entries;
    int partFiles = 0;
    if (sys::ListFolder(result.CreatedPartsPath, entries))
        for (const auto& e : entries)
            partFiles += sys::EndsText(".KR_PRT", e.Name) ? 1 : 0;
    Print("  auto-part files in " + result.CreatedPartsPath + ": " + sys::IntToStr(partFiles));
    for (const auto& failure : result.ServiceFailures)
        Print("  prompt not answered: " + failure);
    Print(result.ImportRanToEnd ? "The import ran to its end." : "The import did not run to its end.");
    return result.ImportRanToEnd ? 0 : 1;
}
