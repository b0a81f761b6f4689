// The scripted import tool: runs the import program's whole run on Qt's
// offscreen platform with scripted dialog services, for tests and for trying
// real files without a display. Built with the libraries, not installed.
//
//   ScriptedImport BOARD_FILE ASSEMBLY_FOLDER SETTINGS_FILE [LIBRARY_FILE]
//
// The board file dialog is answered with BOARD_FILE (and a library dialog, if
// the reader asks, with LIBRARY_FILE); every message box gets its default
// button; Create Assembly is pressed with ASSEMBLY_FOLDER in the assembly
// field (with "Use Torvane Vault" ticked in the settings the parts go to the
// temporary folder and the assembly still to ASSEMBLY_FOLDER). SETTINGS_FILE
// is the settings store of the run; an empty one means the defaults, kept in
// memory (no settings file is read or written). Prints every prompt it
// answered, the assembly folder, the error log and a summary of the documents
// this run wrote; exits 0 when the import ran to its end.

#include "ScriptedImportRun.h"

#include "Paths.h"
#include "SysUtils.h"
#include "TorvaneDocument.h"
#include "TorvaneServer.h"
#include "WinUtils.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

void Print(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

// The regular files below a folder with their modification times.
using TFileTimes = std::map<std::string, std::filesystem::file_time_type>;

TFileTimes FilesBelow(const std::string& folder)
{
    TFileTimes files;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files[it->path().lexically_normal().string()] = it->last_write_time(ec);
    return files;
}

// Written by this run: absent before, or changed since.
bool WrittenByThisRun(const std::string& path, const TFileTimes& before)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto it = before.find(std::filesystem::path(path).lexically_normal().string());
    return it == before.end() || std::filesystem::last_write_time(path, ec) != it->second;
}

// A line about a saved host document: its kind, path and content counts.
void DescribeDocument(const std::string& what, const std::string& path)
{
    try {
        const auto document = TorvaneX::ReadTorvaneDocument(path);
        if (document.SessionType == TorvaneX::KR_ASSEMBLY) {
            Print(what + ": " + path + " (" + sys::IntToStr(document.Assembly.Root->Children.size()) + " occurrences)");
        } else {
            int cuts = 0;
            for (const auto& f : document.Part.Features) cuts += f.Kind == TorvaneX::feCut ? 1 : 0;
            Print(what + ": " + path + " (" + sys::IntToStr(document.Part.Features.size()) + " features, " +
                  sys::IntToStr(cuts) + " cuts, " + sys::IntToStr(document.Part.Bodies.size()) + " bodies)");
        }
    } catch (const std::exception& e) {
        Print(what + ": " + path + " not readable: " + e.what());
    }
}

// Occurrences of the assembly other than the board part's.
int PlacedComponents(const std::string& assembly, const std::string& boardPart)
{
    try {
        const auto document = TorvaneX::ReadTorvaneDocument(assembly);
        int placed = 0;
        for (const auto& child : document.Assembly.Root->Children)
            placed += sys::SameText(sys::ExtractFileName(child->FileName), sys::ExtractFileName(boardPart)) ? 0 : 1;
        return placed;
    } catch (const std::exception&) {
        return 0;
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
    const std::string settings = argv[3];
    if (!settings.empty()) setenv("BRENNIC_REGISTRY_FILE", argv[3], 1);
    QApplication application(argc, argv);
    // No settings file: the defaults, in memory; the user's own file stays untouched.
    if (settings.empty()) sys::InstallRegistryStore(std::make_shared<sys::TMemoryRegistryStore>());
    // As in the program: nobody reads the host's call journal.
    TorvaneX::TorvaneServer().JournalEnabled = false;

    scripted_import::TScriptedImportOptions options;
    options.BoardFile = argv[1];
    options.AssemblyFolder = argv[2];
    if (argc == 5) options.LibraryFile = argv[4];
    const TFileTimes before = FilesBelow(options.AssemblyFolder);
    const TFileTimes tempBefore = FilesBelow(WinUtils::GetWindowsTempFolder());
    scripted_import::TScriptedImportResult result;
    try {
        result = scripted_import::RunScriptedImport(options);
    } catch (const std::exception& e) {
        Print(std::string("The run raised: ") + e.what());
        return 1;
    }

    Print("Prompts answered (" + sys::IntToStr(static_cast<long long>(result.Prompts.size())) + "):");
    for (const auto& p : result.Prompts)
        Print("  " + p.Kind + " \"" + p.Title + "\": \"" + p.Text + "\" -> " + p.Answer);
    Print("Assembly folder: " + result.AssemblyFolder);
    Print("Error log (" + sys::IntToStr(result.ErrorLog.Count()) + " lines):");
    for (int i = 0; i < result.ErrorLog.Count(); ++i) Print("  " + result.ErrorLog[i]);

    Print("Summary (documents written by this run):");
    const std::string boardPart =
        result.Vault ? WinUtils::GetWindowsTempFolder() + sys::ExtractFileName(result.BoardPartFilename)
                     : result.BoardPartFilename;
    const TFileTimes& boardBefore = result.Vault ? tempBefore : before;
    const bool assemblyWritten = WrittenByThisRun(result.AssemblyFilename, before);
    const int placed = assemblyWritten ? PlacedComponents(result.AssemblyFilename, boardPart) : 0;
    const int components = static_cast<int>(result.Placements.size());
    Print("  components placed: " + sys::IntToStr(placed));
    Print("  components left out: " + sys::IntToStr(components - placed));
    // Entries of the placement list that ask for a part made from the library
    // outline, placed or left out: no count of placements.
    int autoParts = 0;
    for (const auto& p : result.Placements) autoParts += p.AutoPart ? 1 : 0;
    Print("  placement-list entries for auto-made parts: " + sys::IntToStr(autoParts));
    if (assemblyWritten)
        DescribeDocument("  assembly", result.AssemblyFilename);
    else
        Print("  assembly: not saved");
    if (WrittenByThisRun(boardPart, boardBefore))
        DescribeDocument("  board part", boardPart);
    else
        Print("  board part: not saved");
    const TFileTimes& partsBefore =
        sys::ExtractFilePath(result.CreatedPartsPath).rfind(WinUtils::GetWindowsTempFolder(), 0) == 0 ? tempBefore
                                                                                                      : before;
    int partFiles = 0;
    for (const auto& [path, time] : FilesBelow(result.CreatedPartsPath))
        partFiles += sys::EndsText(".KR_PRT", path) && WrittenByThisRun(path, partsBefore) ? 1 : 0;
    Print("  auto-part files written in " + result.CreatedPartsPath + ": " + sys::IntToStr(partFiles));
    for (const auto& failure : result.ServiceFailures) Print("  prompt not answered: " + failure);
    Print(result.ImportRanToEnd ? "The import ran to its end." : "The import did not run to its end.");
    return result.ImportRanToEnd ? 0 : 1;
}
