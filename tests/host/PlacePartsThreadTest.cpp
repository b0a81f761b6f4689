// Placing the parts on a thread of its own: the same assembly, error lines and
// host calls as placing on the dialog's thread, COM set up on that thread,
// the named assembly or else only a first document that is one, a thread that
// ends early (terminated, a failing part, Stop) without harm to what was
// saved, and a thread object destroyed while it runs.

#include "HostDialogTesting.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

using namespace host_dialog_testing;

namespace {

// Replaces every occurrence of `from` in `text` by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Waits, without timing anything, until `done` holds (or gives up after a
// generous number of rounds, so that a fault fails the test instead of hanging it).
template <typename TCondition>
bool AwaitCondition(TCondition done)
{
    for (int round = 0; round < 100000; ++round) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return done();
}

class PlacePartsThreadTest : public THostDialogFixture {
protected:
    // What a placing step left: the occurrences below the assembly's root with
    // their files relative to the assembly folder, the error lines and the
    // host calls it made, folders written as "<folder>".
    struct TPlacing {
        std::vector<TOccurrenceModel> Occurrences;
        std::vector<std::string> ErrorLines, Calls;
    };

    TPlacing Place(const std::string& board, const std::string& assemblyFolder, bool threaded, bool withFaults)
    {
        TPlacing result;
        NewDialog();
        dialog->OnPartPlaced = onPartPlaced;
        services->AutoAnswer = board != fixtureBoard;
        LoadAndPrepare(board, assemblyFolder);
        dialog->AnchorPartsCb->SetChecked(true);
        auto assembly = BuildPartsAndAssembly();
        services->AutoAnswer = false;
        if (withFaults) {
            // The second component is not added, the colour of the fourth raises.
            TorvaneServer().AddFault({"IKROccurrences.Add", fkReturnNull, "", 2});
            TorvaneServer().AddFault({"IKROccurrence.Set_Color", fkRaise, "no colour", 3});
        }
        const int errorsBefore = Errors().Count();
        TorvaneServer().ClearJournal();
        if (threaded)
            dialog->PlacePartsInAssemblyInThread(assembly);
        else
            dialog->PlacePcbParts(assembly);
        for (const auto& call : TorvaneServer().Journal())
            result.Calls.push_back(call.Name + "(" + Replaced(call.ArgsText(), assemblyFolder, "<folder>") + ")");
        TorvaneServer().ClearFaults();
        for (int i = errorsBefore; i < Errors().Count(); ++i)
            result.ErrorLines.push_back(Replaced(Errors()[i], assemblyFolder, "<folder>"));
        result.Occurrences = host_testing::Occurrences(InspectDocument(assembly));
        for (auto& occurrence : result.Occurrences)
            occurrence.FileName = Replaced(occurrence.FileName, assemblyFolder, "<folder>");
        assembly->SaveAs(assemblyFolder, "demo");
        assembly->Close(false);
        return result;
    }

    // The occurrences of the open assembly below its root.
    static std::size_t Placed(const TTorvaneIdfImport::TAssemblyPtr& assembly)
    {
        return host_testing::Occurrences(InspectDocument(assembly)).size();
    }

    std::string fixtureBoard;
    std::function<void(int)> onPartPlaced;
};

}  // namespace

TEST_F(PlacePartsThreadTest, PlacesWhatThePlacingOnTheDialogsThreadPlaces)
{
    const std::vector<std::string> boards = FeatureBoardAndSample();
    fixtureBoard = boards.front();
    ConnectMainRoot();
    for (const std::string& board : boards) {
        SCOPED_TRACE(board);
        const bool fixture = board == fixtureBoard;
        const TPlacing onDialog = Place(board, folder->Dir("dialog"), false, fixture);

        std::vector<std::thread::id> threads;
        std::vector<bool> comReady;
        const auto hook = [&](int) {
            threads.push_back(std::this_thread::get_id());
            comReady.push_back(com::IsComInitialized());
        };
        onPartPlaced = hook;
        const TPlacing onThread = Place(board, folder->Dir("thread"), true, fixture);
        onPartPlaced = nullptr;

        ASSERT_EQ(onThread.Occurrences.size(), onDialog.Occurrences.size());
        for (std::size_t i = 0; i < onDialog.Occurrences.size(); ++i) {
            SCOPED_TRACE(onDialog.Occurrences[i].FileName);
            EXPECT_EQ(onThread.Occurrences[i].FileName, onDialog.Occurrences[i].FileName);
            EXPECT_EQ(onThread.Occurrences[i].Placement, onDialog.Occurrences[i].Placement);
            EXPECT_EQ(onThread.Occurrences[i].Colour, onDialog.Occurrences[i].Colour);
            EXPECT_EQ(onThread.Occurrences[i].Anchored, onDialog.Occurrences[i].Anchored);
        }
        EXPECT_EQ(onThread.ErrorLines, onDialog.ErrorLines);
        EXPECT_EQ(onThread.Calls, onDialog.Calls);
        if (fixture) {
            EXPECT_EQ(onDialog.Occurrences.size(), 5u) << "the board and four of the five components";
            EXPECT_EQ(onDialog.ErrorLines,
                      (std::vector<std::string>{"Failed to place part : C1 | PKG2",
                                                "Exception : Exception placing : U1  | <folder>/demoAutoParts/"
                                                "PKG2.KR_PRT | no colour"}));
        }
        EXPECT_EQ(threads.size(), static_cast<std::size_t>(dialog->PartPlaceList->Count()));
        for (std::size_t i = 0; i < threads.size(); ++i) {
            EXPECT_NE(threads[i], std::this_thread::get_id()) << "placed on the dialog's thread";
            EXPECT_TRUE(comReady[i]) << "the placing thread calls the host without COM";
        }
        EXPECT_EQ(dialog->ImportIDF->SummaryLog.Lines().back().rfind("Time for placing parts : ", 0), 0u);
        EXPECT_EQ(ReadTorvaneDocument(folder->Path("thread/demo.KR_ASM")).Assembly.Root->Children.size(),
                  onThread.Occurrences.size());
    }
}

TEST_F(PlacePartsThreadTest, PlacesIntoTheNamedAssemblyOrElseOnlyIntoAFirstDocumentThatIsOne)
{
    const std::string board = WriteFeaturePair();
    const std::string failed = "Exception : Placing parts in thread | ";
    ConnectMainRoot();

    // A part opened first: nothing is placed, and the process goes on.
    mainRoot->CreateEmptyPart("user", false);
    LoadAndPrepare(board, folder->Dir("assy"));
    auto assembly = BuildPartsAndAssembly();
    dialog->PlacePartsInAssemblyInThread();
    EXPECT_TRUE(ErrorsContain(failed + "The first open document is not an assembly")) << Errors().Text();
    EXPECT_EQ(Placed(assembly), 1u) << "only the board";

    // An older assembly stays untouched when the caller names the assembly.
    auto older = mainRoot->CreateEmptyAssembly("older");
    dialog->PlacePartsInAssemblyInThread(assembly);
    EXPECT_EQ(Placed(older), 0u);
    EXPECT_EQ(Placed(assembly), 6u);

    // Without a root nothing is placed either.
    dialog->TorvaneRoot.reset();
    dialog->PlacePartsInAssemblyInThread(assembly);
    EXPECT_TRUE(ErrorsContain(failed + "Torvane is not connected"));
    EXPECT_EQ(Placed(assembly), 6u);
}

TEST_F(PlacePartsThreadTest, AThreadThatEndsEarlyLeavesWhatWasSavedAndWhatItPlaced)
{
    enum TEnd { ByTerminate, ByFault, ByStop };
    const struct {
        TEnd end;
        std::size_t placed;  // the board and the components placed
        const char* line;    // an error line the end leaves
    } cases[] = {
        {ByTerminate, 3, nullptr},
        {ByFault, 5, "Failed to place part : R2 | PKG1"},
        {ByStop, 2, "Received Stop Request : "},
    };
    const std::string board = WriteFeaturePair();
    ConnectMainRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // An earlier import, saved in the folder.
        const std::string assy = folder->Path("assy");
        std::filesystem::remove_all(assy);
        NewDialog();
        LoadAndPrepare(board, folder->Dir("assy"));
        auto earlier = BuildPartsAndAssembly();
        dialog->PlacePcbParts(earlier);
        earlier->SaveAs(assy, "demo");
        earlier->Close(false);
        const auto saved = FilesBelow(assy);
        ASSERT_EQ(saved.size(), 4u) << "board part, two auto parts and the assembly";

        auto assembly = mainRoot->CreateEmptyAssembly("demo");
        dialog->PlaceBoardOutlinePart(assembly);
        int entries = 0;
        switch (c.end) {
        case ByTerminate:
            dialog->OnPartPlaced = [&](int) {
                if (++entries == 2) dialog->PlacePartsThread()->Terminate();
            };
            break;
        case ByFault: TorvaneServer().AddFault({"IKROccurrences.Add", fkRaise, "damaged", 3}); break;
        case ByStop:
            QTimer::singleShot(0, dialog.get(), [&]() { dialog->StopButton->Click(); });
            dialog->OnPartPlaced = [&](int) {
                if (++entries == 1) {
                    EXPECT_TRUE(AwaitCondition([&]() { return dialog->PlacePartsThread()->Terminated(); }));
                }
            };
            break;
        }
        const int summaryBefore = dialog->ImportIDF->SummaryLog.Count();
        dialog->PlacePartsInAssemblyInThread();
        TorvaneServer().ClearFaults();

        EXPECT_EQ(FilesBelow(assy), saved);
        for (const auto& [file, bytes] : saved) EXPECT_NO_THROW(ReadTorvaneDocument(assy + "/" + file)) << file;
        EXPECT_EQ(Placed(assembly), c.placed);
        if (c.line) {
            bool found = false;
            for (int i = 0; i < Errors().Count(); ++i) found = found || Errors()[i].rfind(c.line, 0) == 0;
            EXPECT_TRUE(found) << Errors().Text();
        }
        const bool timed = dialog->ImportIDF->SummaryLog.Count() > summaryBefore;
        EXPECT_EQ(timed, c.end != ByStop) << "no timing line after a stop";
        assembly->Close(false);
    }
}

TEST_F(PlacePartsThreadTest, AThreadObjectDestroyedWhileItRunsEndsCleanly)
{
    {
        TPlacePartsThread neverStarted;
    }

    ConnectMainRoot();
    LoadAndPrepare(WriteFeaturePair(), folder->Dir("assy"));
    auto assembly = BuildPartsAndAssembly();
    auto thread = std::make_unique<TPlacePartsThread>();
    std::atomic<bool> running{false};
    thread->PlaceList = dialog->PartPlaceList;
    thread->tmpTorvaneRoot = mainRoot;
    thread->AssySession = assembly;
    thread->Settings = dialog->PlacementSettings();
    TPlacePartsThread* placing = thread.get();
    thread->OnPartPlaced = [&](int) {
        running = true;
        AwaitCondition([&]() { return placing->Terminated(); });
    };
    thread->Start();
    ASSERT_TRUE(AwaitCondition([&]() { return running.load(); }));
    thread.reset();
    EXPECT_EQ(Placed(assembly), 2u) << "the board and the part placed before the end";
}
