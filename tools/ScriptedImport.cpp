// The scripted import tool: runs the import program's whole run on Qt's
// offscreen platform with scripted dialog services, for a user without a
// display, for scripts and for tests. Built with the libraries, not installed.
//
//   ScriptedImport BOARD_FILE ASSEMBLY_FOLDER SETTINGS_FILE [LIBRARY_FILE]
//   ScriptedImport --help
//
// The board file dialog is answered with BOARD_FILE (and a library dialog, if
// the reader asks, with LIBRARY_FILE); every message box gets its default
// button; Create Assembly is pressed with ASSEMBLY_FOLDER in the assembly
// field (with "Use Torvane Vault" ticked in the settings the parts go to the
// temporary folder and the assembly still to ASSEMBLY_FOLDER). Relative paths
// are taken from the working directory. SETTINGS_FILE is the settings store
// of the run; an empty one means the defaults, kept in memory (no settings
// file is read or written). Prints every prompt it answered, the assembly
// folder, the error log and a summary of the documents the host saved in this
// run (from the host's own records, nothing is read back).
// Exit status: 0 the import ran to its end, 1 it did not, 2 wrong arguments
// (also a board or library file that does not exist).

#include "ScriptedImportRun.h"

#include "Paths.h"
#include "SysUtils.h"
#include "TorvaneServer.h"
#include "WinUtils.h"

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr int kRanToEnd = 0, kDidNotRunToEnd = 1, kWrongArguments = 2;

const char* const kUsage = "usage: ScriptedImport BOARD_FILE ASSEMBLY_FOLDER SETTINGS_FILE [LIBRARY_FILE]\n"
                           "       ScriptedImport --help\n";

const char* const kHelp = "Runs the IDF import without a display: the board file dialog is answered with\n"
                          "BOARD_FILE (a library dialog with LIBRARY_FILE), every message box with its\n"
                          "default button, and Create Assembly is pressed with ASSEMBLY_FOLDER in the\n"
                          "assembly field. Relative paths are taken from the working directory.\n"
                          "SETTINGS_FILE is the settings file of the run; '' uses the defaults in memory\n"
                          "and touches no settings file. Prints the prompts answered, the error log and\n"
                          "what the run saved.\n"
                          "\n"
                          "Exit status:\n"
                          "  0  the import ran to its end\n"
                          "  1  the import did not run to its end\n"
                          "  2  wrong arguments, or a board or library file that does not exist\n";

// A line written whole, also past a NUL character that a text of the run holds.
void Put(const std::string& line, std::FILE* to)
{
    std::fwrite(line.data(), 1, line.size(), to);
    std::fputc('\n', to);
}

void Print(const std::string& line) { Put(line, stdout); }

void Complain(const std::string& line) { Put("ScriptedImport: " + line, stderr); }

// Qt's notes about the offscreen platform itself mean nothing to the user of
// the tool; every other message goes where Qt would send it.
QtMessageHandler qtHandler = nullptr;

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    for (const char* note : {"This plugin does not support ", "QStandardPaths: XDG_RUNTIME_DIR not set"})
        if (message.startsWith(QLatin1String(note))) return;
    if (qtHandler) qtHandler(type, context, message);
}

// A path argument taken from the working directory ("" stays "").
std::string Absolute(const std::string& path)
{
    if (path.empty()) return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// A path as the host keys its records: absolute, "." and ".." resolved as text.
std::string Key(const std::string& path) { return fs::path(Absolute(path)).lexically_normal().string(); }

const TorvaneX::TSavedDocument* SavedAt(const std::vector<TorvaneX::TSavedDocument>& saved, const std::string& path)
{
    // A file name longer than a file system takes names no saved document.
    if (path.empty() || sys::ExtractFileNameView(path).size() > sys::kFileNameBytes) return nullptr;
    const std::string key = Key(path);
    for (const auto& d : saved)
        if (Key(d.Path) == key) return &d;
    return nullptr;
}

std::string PartLine(const TorvaneX::TSavedDocument& d)
{
    return d.Path + " (" + sys::IntToStr(d.Features) + " features, " + sys::IntToStr(d.Cuts) + " cuts, " +
           sys::IntToStr(d.Bodies) + " bodies)";
}

// Below a folder (the folder given with its trailing delimiter or without).
bool IsBelow(const std::string& path, const std::string& folder)
{
    if (folder.empty()) return false;
    const std::string f = sys::IncludeTrailingPathDelimiter(Key(folder));
    return Key(path).rfind(f, 0) == 0;
}

void PrintSummary(const scripted_import::TScriptedImportResult& result)
{
    const auto saved = TorvaneX::TorvaneServer().SavedDocuments();
    Print("Summary (documents written by this run):");
    const std::string vaultBoardPart =
        result.Vault ? WinUtils::GetWindowsTempFolder() + sys::ExtractFileName(result.BoardPartFilename) : "";
    const std::string& boardPart = result.Vault ? vaultBoardPart : result.BoardPartFilename;
    const std::string_view boardName = sys::ExtractFileNameView(boardPart);
    // The assemblies saved: the one of the dialog's name first, else any.
    const TorvaneX::TSavedDocument* assembly = SavedAt(saved, result.AssemblyFilename);
    for (const auto& d : saved)
        if (!assembly && d.SessionType == TorvaneX::KR_ASSEMBLY) assembly = &d;
    int placed = 0;
    if (assembly)
        for (const auto& file : assembly->OccurrenceFiles)
            placed += sys::SameText(sys::ExtractFileName(file), boardName) ? 0 : 1;
    const int components = static_cast<int>(result.Placements.size());
    Print("  components placed: " + sys::IntToStr(placed));
    Print("  components left out: " + sys::IntToStr(components - placed));
    // Entries of the placement list that ask for a part made from the library
    // outline, placed or left out: no count of placements.
    int autoParts = 0;
    for (const auto& p : result.Placements) autoParts += p.AutoPart ? 1 : 0;
    Print("  placement-list entries for auto-made parts: " + sys::IntToStr(autoParts));
    if (assembly)
        Print("  assembly: " + assembly->Path + " (" +
              sys::IntToStr(static_cast<long long>(assembly->OccurrenceFiles.size())) + " occurrences)");
    else
        Print("  assembly: not saved");
    if (const auto* board = SavedAt(saved, boardPart))
        Print("  board part: " + PartLine(*board));
    else
        Print("  board part: not saved");
    int partFiles = 0;
    for (const auto& d : saved)
        partFiles += d.SessionType == TorvaneX::KR_PART && sys::EndsText(".KR_PRT", d.Path) &&
                             IsBelow(d.Path, result.CreatedPartsPath)
                         ? 1
                         : 0;
    if (result.CreatedPartsPath.empty())
        Print("  auto-part files written: none");
    else
        Print("  auto-part files written in " + result.CreatedPartsPath + ": " + sys::IntToStr(partFiles));
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return kRanToEnd;
        }
    }
    if (argc < 4 || argc > 5) {
        std::fputs(kUsage, stderr);
        std::fputs("(ScriptedImport --help tells more)\n", stderr);
        return kWrongArguments;
    }
    scripted_import::TScriptedImportOptions options;
    options.BoardFile = Absolute(argv[1]);
    options.AssemblyFolder = Absolute(argv[2]);
    const std::string settings = Absolute(argv[3]);
    if (argc == 5) options.LibraryFile = Absolute(argv[4]);
    std::error_code ec;
    if (!fs::is_regular_file(options.BoardFile, ec)) {
        Complain("no board file at " + options.BoardFile);
        return kWrongArguments;
    }
    if (!options.LibraryFile.empty() && !fs::is_regular_file(options.LibraryFile, ec)) {
        Complain("no library file at " + options.LibraryFile);
        return kWrongArguments;
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!settings.empty()) setenv("BRENNIC_REGISTRY_FILE", settings.c_str(), 1);
    qtHandler = qInstallMessageHandler(FilterQtMessages);
    QApplication application(argc, argv);
    // No settings file: the defaults, in memory; the user's own file stays untouched.
    if (settings.empty()) sys::InstallRegistryStore(std::make_shared<sys::TMemoryRegistryStore>());
    // As in the program: nobody reads the host's call journal.
    TorvaneX::TorvaneServer().JournalEnabled = false;

    scripted_import::TScriptedImportResult result;
    try {
        result = scripted_import::RunScriptedImport(options);
    } catch (const std::bad_alloc&) {
        Print("The run ran out of memory.");
        return kDidNotRunToEnd;
    } catch (const std::exception& e) {
        Print(std::string("The run raised: ") + e.what());
        return kDidNotRunToEnd;
    }

    Print("Prompts answered (" + sys::IntToStr(static_cast<long long>(result.Prompts.size())) + "):");
    for (const auto& p : result.Prompts)
        Print("  " + p.Kind + " \"" + p.Title + "\": \"" + p.Text + "\" -> " + p.Answer);
    Print("Assembly folder: " + result.AssemblyFolder);
    Print("Error log (" + sys::IntToStr(result.ErrorLog.Count()) + " lines):");
    for (int i = 0; i < result.ErrorLog.Count(); ++i) Print("  " + result.ErrorLog[i]);
    PrintSummary(result);
    for (const auto& failure : result.ServiceFailures) Print("  prompt not answered: " + failure);
    Print(result.ImportRanToEnd ? "The import ran to its end." : "The import did not run to its end.");
    return result.ImportRanToEnd ? kRanToEnd : kDidNotRunToEnd;
}
