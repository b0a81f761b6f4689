#pragma once
// The fixture of the tests that run the whole program through the scripted
// import run: a scratch folder of the test's own (its "temp" folder is the
// Temp of the run), a clean in-process host before and after, and the run's
// options and a small board pair in that folder. Headers only.

#include "ImportDialogTesting.h"
#include "ScriptedImportRun.h"
#include "SettingsTesting.h"
#include "TorvaneServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace scripted_run_testing {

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

    std::unique_ptr<settings_testing::TTestFolder> folder;

private:
    std::string area_;
};

}  // namespace scripted_run_testing
