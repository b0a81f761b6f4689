#pragma once
// A fixture for the tests of the host dialog's steps that no program calls in
// this order: a TTorvaneIdfImport with real widgets, connected to the main
// instance of the in-process host, with a board file pair loaded and the
// preparation of Create Assembly done, so that a test runs the import's steps
// itself. A small board with every kind of board feature, and helpers to read
// what was saved. Headers only.

#include "HostTesting.h"
#include "ImportDialogTesting.h"
#include "ImportListsTesting.h"
#include "SampleFilesTesting.h"
#include "VarnexIdfImportForm.h"
#include "WinUtils.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host_dialog_testing {

using namespace TorvaneX;

// A board of 60 x 40 mm with top pads and bottom pads (copper features), a
// plated pin hole and a non-plated mounting hole, a route keepout and a
// bottom place outline, and five components of two packages on both sides.
inline std::string FeatureBoard()
{
    using namespace import_lists_testing;
    return idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 60 0 0\n0 60 40 0\n0 0 40 0\n0 0 0 0\n"
                               ".END_BOARD_OUTLINE\n" +
                               OtherOutline("TopPads", "TOP") + OtherOutline("BottomPads", "BOTTOM") +
                               Outline("ROUTE_KEEPOUT", "TOP", 10) + Outline("PLACE_OUTLINE", "BOTTOM 5.0", 30) +
                               ".DRILLED_HOLES\n1.0 12 12 PTH BOARD PIN ECAD\n3.0 50 30 NPTH BOARD MTG UNOWNED\n"
                               ".END_DRILLED_HOLES\n"
                               ".PLACEMENT\n"
                               "PKG1 PN1 R1\n10 20 0 0 TOP PLACED\n"
                               "PKG2 PN2 C1\n20 20 0 90 BOTTOM PLACED\n"
                               "PKG1 PN1 R2\n30 20 0 45 TOP PLACED\n"
                               "PKG2 PN2 U1\n40 20 0 0 BOTTOM PLACED\n"
                               "PKG1 PN1 C2\n50 20 0 180 TOP PLACED\n"
                               ".END_PLACEMENT\n");
}

inline std::string FeatureLibrary()
{
    return idf_testing::Library(".ELECTRICAL\nPKG1 PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n"
                                ".ELECTRICAL\nPKG2 PN2 MM 1.0\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n");
}

// The beaglebone sample board, or "" when the samples are absent.
inline std::string BeagleboneSample()
{
    const std::string board = sample_testing::SamplesDir().string() + "/idf-parser/beaglebone.emn";
    return sys::FileExists(board) ? board : std::string();
}

// Every file below a folder (relative path to its bytes).
inline std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] =
                settings_testing::ReadAll(entry.path().string());
    return files;
}

class THostDialogFixture : public import_testing::TImportDialogFixture {
protected:
    void SetUp() override
    {
        TImportDialogFixture::SetUp();
        TorvaneServer().Reset();
        setenv("Temp", folder->Dir("temp").c_str(), 1);
        NewDialog();
    }
    void TearDown() override
    {
        dialog.reset();
        mainRoot.reset();
        if (mainHook) mainHook->Disconnect();
        TorvaneServer().Reset();
        unsetenv("Temp");
        TImportDialogFixture::TearDown();
    }

    // A new dialog as the program creates it (an earlier one is freed).
    void NewDialog()
    {
        dialog.reset();
        dialog = std::make_unique<TTorvaneIdfImport>();
        dialog->Reg = reg;
        dialog->AssyExt = ".KR_ASM";
        dialog->PartExt = ".KR_PRT";
        if (mainRoot) dialog->TorvaneRoot = mainRoot;
    }

    // Connects the dialog to the main instance, as the program does at start-up.
    void ConnectMainRoot()
    {
        mainHook = std::make_shared<TTorvaneHook>();
        ASSERT_TRUE(dialog->LocalGetRootAndInit(mainHook, mainRoot, false));
        dialog->TorvaneRoot = mainRoot;
    }

    // Writes the feature board pair into the test folder; returns the board file.
    std::string WriteFeaturePair() { return WritePair("demo", FeatureBoard(), FeatureLibrary()); }
    // The feature board, then the beaglebone sample when it is there.
    std::vector<std::string> FeatureBoardAndSample()
    {
        std::vector<std::string> boards{WriteFeaturePair()};
        if (const std::string sample = BeagleboneSample(); !sample.empty())
            boards.push_back(sample);
        else
            std::cout << "beaglebone sample absent: only the feature board is used\n";
        return boards;
    }

    // Shows the dialog with the board, ticks every board feature it offers and
    // runs Create Assembly's preparation with the assembly in assemblyFolder.
    void LoadAndPrepare(const std::string& board, const std::string& assemblyFolder)
    {
        services->ExpectOpen(board, "Select IDF Board file");
        dialog->ShowForm();
        QApplication::processEvents();
        ASSERT_FALSE(dialog->ImportIDF->BoardFile.Path.empty());
        host_testing::TickEverything(*dialog);
        for (forms::TCheckBox* box : {dialog->DoPads, dialog->DoVias, dialog->DoTracks, dialog->DoOverlays,
                                      dialog->DoOverlayText, dialog->DoPolygons})
            if (box->Enabled()) box->SetChecked(true);
        Prepare(assemblyFolder);
    }

    // Create Assembly's preparation again, with the assembly in assemblyFolder.
    void Prepare(const std::string& assemblyFolder)
    {
        dialog->AssemblyDirCb->SetChecked(false);
        dialog->AssemblyPathEdit->SetText(sys::IncludeTrailingPathDelimiter(assemblyFolder));
        dialog->TIdfImportFormV4_XE2::ImportButtonClick(nullptr);
        ASSERT_TRUE(dialog->OkToContinue());
    }

    // The parts of an import up to the board's placement: auto parts, board
    // part and a new assembly in the main instance with the board placed.
    TTorvaneIdfImport::TAssemblyPtr BuildPartsAndAssembly()
    {
        dialog->CreateAutoParts();
        dialog->CreatePcbPartNew(true);
        auto assembly =
            mainRoot->CreateEmptyAssembly(sys::ExtractFileName(WinUtils::RemoveExt(dialog->AssemblyFilename)));
        dialog->PlaceBoardOutlinePart(assembly);
        return assembly;
    }

    const TIdfLog& Errors() const { return dialog->ImportIDF->ErrorLog; }
    bool ErrorsContain(const std::string& line) const { return Errors().IndexOf(line) >= 0; }

    com::TComInitGuard com_;
    std::unique_ptr<TTorvaneIdfImport> dialog;
    TTorvaneIdfImport::TTorvaneHookPtr mainHook;
    TTorvaneIdfImport::TRootPtr mainRoot;
};

}  // namespace host_dialog_testing
