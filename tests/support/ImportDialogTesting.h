#pragma once
// Test helpers for the import dialog: a fixture with real widgets on the
// offscreen platform, the scripted dialog services, a settings file and a
// scratch folder of the test's own, and small IDF file pairs written there.
// Headers only.

#include "FormsTesting.h"
#include "IdfFileTesting.h"
#include "IdfImportV4_XE2.h"
#include "NumText.h"
#include "Registry.h"
#include "ServicesTesting.h"
#include "SettingsTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace import_testing {

// A small board with an outline, two holes, two placements and a library with
// two packages (heights 2.54 mm and 0 mm).
inline std::string SmallBoard(const std::string& name = "demo")
{
    return idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n"
                               ".END_BOARD_OUTLINE\n"
                               ".DRILLED_HOLES\n1.0 10 10 PTH BOARD PIN ECAD\n3.0 20 20 NPTH BOARD MTG UNOWNED\n"
                               ".END_DRILLED_HOLES\n"
                               ".PLACEMENT\nPKG1 PN1 R1\n10 10 0 0 TOP PLACED\nPKG2 PN2 C1\n20 20 0 90 BOTTOM PLACED\n"
                               ".END_PLACEMENT\n",
                               name);
}

inline std::string SmallLibrary()
{
    return idf_testing::Library(".ELECTRICAL\nPKG1 PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n"
                                ".ELECTRICAL\nPKG2 PN2 MM 0\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n");
}

// The dialog as the host sets it up: centimetres, document extensions, title.
class TImportDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<settings_testing::TTestFolder>("import");
        separator = std::make_unique<sys::TDecimalSeparatorGuard>('.');
        services = sys::TScriptedServices::Create()->Install();
        store = std::make_shared<sys::TFileRegistryStore>(folder->Path("settings.reg"));
        reg = std::make_shared<TGetInfoFromRegistry>(store);
        reg->SetKey("Torvane\\IDF");
    }
    void TearDown() override
    {
        services_testing::ExpectAllAnswered(*services);
        form.reset();
        sys::ResetServices();
    }

    // A new dialog, created as the program creates it.
    TIdfImportFormV4_XE2& MakeForm(bool withSettings = true)
    {
        form = std::make_unique<TIdfImportFormV4_XE2>();
        form->Loaded();
        form->ImportIDF->OutputUnits = utCM;
        form->AssyExt = ".KR_ASM";
        form->PartExt = ".KR_PRT";
        form->Apptitle = "Torvane Platewright";
        if (withSettings) form->Reg = reg;
        return *form;
    }

    // Writes a board (and library) file into the test folder; returns the board path.
    std::string WritePair(const std::string& base, const std::string& board, const std::string& library,
                          const std::string& subFolder = "boards")
    {
        folder->Touch(subFolder + "/" + base + ".emn", board);
        if (!library.empty()) folder->Touch(subFolder + "/" + base + ".emp", library);
        return folder->Path(subFolder + "/" + base + ".emn");
    }

    // Runs the show sequence without a modal loop, answering the board dialog
    // with boardPath (and then the report box containing `report`, when given).
    void Show(const std::string& boardPath, const std::string& report = "")
    {
        services->ExpectOpen(boardPath, "Select IDF Board file");
        if (!report.empty()) services->ExpectMessage(report, sys::mrOk);
        form->ShowForm();
        QApplication::processEvents();
    }

    std::unique_ptr<settings_testing::TTestFolder> folder;
    std::unique_ptr<sys::TDecimalSeparatorGuard> separator;
    std::shared_ptr<sys::TScriptedServices> services;
    std::shared_ptr<sys::TFileRegistryStore> store;
    std::shared_ptr<TGetInfoFromRegistry> reg;
    std::unique_ptr<TIdfImportFormV4_XE2> form;
};

}  // namespace import_testing
