#pragma once
// The fixture of the tests that run the whole program through the scripted
// import run: a scratch folder of the test's own (its "temp" folder is the
// Temp of the run), a clean in-process host before and after, the run's
// options and small board pairs in that folder, and what a run's end report
// says. Headers only.

#include "ImportDialogTesting.h"
#include "ScriptedImportRun.h"
#include "SettingsTesting.h"
#include "TextFile.h"
#include "TorvaneServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scripted_run_testing {

// Every regular file below `root`, by its path relative to `root`, with its
// bytes: what a user finds in a folder, to compare before and after a run.
inline std::map<std::string, std::string> FolderFiles(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            files[std::filesystem::relative(it->path(), root).string()] = sys::ReadFileBytes(it->path().string());
    return files;
}

class TScriptedRunFixture : public ::testing::Test {
protected:
    explicit TScriptedRunFixture(std::string area) : area_(std::move(area)) {}

    void SetUp() override
    {
        folder = std::make_unique<settings_testing::TTestFolder>(area_);
        setenv("Temp", folder->Dir("temp").c_str(), 1);
        TorvaneX::TorvaneServer().Reset();
    }
    void TearDown() override
    {
        TorvaneX::TorvaneServer().Reset();
        unsetenv("Temp");
    }

    // A run of the board (and library) with the assembly and the settings file in the folder.
    scripted_import::TScriptedImportOptions Options(const std::string& board, const std::string& library = "")
    {
        scripted_import::TScriptedImportOptions o;
        o.BoardFile = board;
        o.LibraryFile = library;
        o.AssemblyFolder = folder->Dir("assy");
        o.SettingsFile = folder->Path("settings.reg");
        return o;
    }

    // The small board pair in "boards/"; the board file.
    std::string SmallPair()
    {
        folder->Touch("boards/demo.emp", import_testing::SmallLibrary());
        return folder->Touch("boards/demo.emn", import_testing::SmallBoard());
    }
    // A pair "boards/<name>": a 50 x 40 mm board with the given placement
    // records and the small library; the board file.
    std::string PairWithPlacements(const std::string& name, const std::string& placements)
    {
        folder->Touch("boards/" + name + ".emp", import_testing::SmallLibrary());
        return folder->Touch(
            "boards/" + name + ".emn",
            idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n"
                                ".END_BOARD_OUTLINE\n.PLACEMENT\n" +
                                    placements + ".END_PLACEMENT\n",
                                name));
    }

    // The text of the last message box of a run (its end report).
    static std::string EndBox(const scripted_import::TScriptedImportResult& r)
    {
        for (auto it = r.Prompts.rbegin(); it != r.Prompts.rend(); ++it)
            if (it->Kind == "message") return it->Text;
        return {};
    }
    // The files and folders an end report names ("Assembly file : ", "Parts folder : "), as paths.
    static std::vector<std::string> NamedInReport(const std::string& box)
    {
        std::vector<std::string> named;
        for (std::size_t at = 0; at < box.size();) {
            const std::size_t end = std::min(box.find("\n\r", at), box.size());
            std::string line = box.substr(at, end - at);
            at = end + 2;
            for (const std::string prefix : {"Assembly file : ", "Parts folder : "})
                if (line.rfind(prefix, 0) == 0) {
                    line = line.substr(prefix.size());
                    if (line.ends_with(" (not saved)")) line.resize(line.size() - 12);
                    named.push_back(line);
                }
        }
        return named;
    }

    std::unique_ptr<settings_testing::TTestFolder> folder;

private:
    std::string area_;
};

}  // namespace scripted_run_testing
