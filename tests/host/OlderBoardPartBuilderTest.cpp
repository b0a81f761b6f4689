// The older board-part builder against the one the import uses: the same
// saved board part but for the board sketch's name, on a fixture with every
// board feature and on a real sample; the user's part it closes first, its
// save and close failures, a creation failure, and visible creation without
// a main root.

#include "HostDialogTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host_dialog_testing;

namespace {

// Adds two read-only views to the host dialog fixture: whether a build wrote its timing line, and
// which documents the main host instance holds open.
class OlderBoardPartBuilderTest : public THostDialogFixture {
protected:
    bool SummaryHasTiming() const
    {
        const auto& summary = dialog->ImportIDF->SummaryLog;
        for (int i = 0; i < summary.Count(); ++i)
            if (summary[i].rfind("Time for creating outline part : ", 0) == 0) return true;
        return false;
    }
    std::vector<std::string> MainDocuments() const
    {
        // Returns the document names of the first instance marked Main, or an empty list when no
        // such instance exists.
        for (const auto& instance : TorvaneServer().Instances())
            if (instance.Main) return instance.Documents;
        return {};
    }
};

}  // namespace

// For both the feature fixture and the real sample, the test builds with the import's builder into
// "new", prepares again for "old" and builds with the older one, then compares the two saved
// parts.
TEST_F(OlderBoardPartBuilderTest, BuildsTheSameBoardPartAsTheImportButForTheSketchName)
{
    const std::vector<std::string> boards = FeatureBoardAndSample();
    ConnectMainRoot();
    for (const std::string& board : boards) {
        SCOPED_TRACE(board);
        NewDialog();
        // boards.front() is the feature fixture; only the sample gets its prompts answered
        // automatically.
        services->AutoAnswer = board != boards.front();  // the sample's reading report
        LoadAndPrepare(board, folder->Dir("new"));
        dialog->CreatePcbPartNew(true);
        const std::string newFile = dialog->BoardPartFilename;
        Prepare(folder->Dir("old"));
        const std::string oldFile = dialog->BoardPartFilename;
        // Distinct file names keep the older build from overwriting the part it is compared
        // against.
        ASSERT_NE(newFile, oldFile);
        // The log length is recorded first, so the loop checks only lines that the older builder
        // added.
        const int verifyLines = dialog->ImportIDF->VerifyLog.Count();
        dialog->CreatePcbPart();
        for (int i = verifyLines; i < dialog->ImportIDF->VerifyLog.Count(); ++i)
            EXPECT_NE(dialog->ImportIDF->VerifyLog[i], "Board Outline feature created");
        services->AutoAnswer = false;

        const TTorvaneDocument built = ReadTorvaneDocument(newFile);
        TTorvaneDocument older = ReadTorvaneDocument(oldFile);
        ASSERT_FALSE(built.Part.Sketches.empty());
        ASSERT_FALSE(older.Part.Sketches.empty());
        EXPECT_EQ(built.Part.Sketches[0].Name, "BoardOutline");
        EXPECT_EQ(older.Part.Sketches[0].Name, "BoardOutlineSketch");
        // Copying the name over leaves the sketch name as the only allowed difference in the JSON
        // comparison.
        older.Part.Sketches[0].Name = built.Part.Sketches[0].Name;
        EXPECT_EQ(DocumentToJson(older), DocumentToJson(built));

        // The comparison covers every kind of board feature.
        int bosses = 0, cuts = 0;
        // Any feature that is not a boss counts as a cut.
        for (const auto& feature : built.Part.Features) ++(feature.Kind == feBoss ? bosses : cuts);
        EXPECT_GE(bosses, 3) << "the board, copper features and outlines";
        EXPECT_GE(cuts, 1);
        EXPECT_EQ(built.Part.Colour, 16711680);
        // No private host instance may outlive the build.
        EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
        EXPECT_TRUE(SummaryHasTiming());
    }
}

// With vault mode and visible creation, the older builder saves through SaveAll, writes into temp
// rather than the assembly folder, and closes the part; the import's builder then leaves the same
// part open.
TEST_F(OlderBoardPartBuilderTest, InVaultModeAVisiblePartIsSavedAndClosed)
{
    ConnectMainRoot();
    LoadAndPrepare(WriteFeaturePair(), folder->Dir("assy"));
    dialog->UseVaultCb->SetChecked(true);
    dialog->ShowPartCreateCb->SetChecked(true);
    dialog->CreatePcbPart();
    EXPECT_TRUE(MainDocuments().empty());
    EXPECT_TRUE(sys::FileExists(folder->Path("temp/demoOutline.KR_PRT")));
    EXPECT_EQ(TorvaneServer().CallCount("IKRSession.SaveAll"), 1);

    dialog->CreatePcbPartNew(true);
    EXPECT_EQ(MainDocuments(), (std::vector<std::string>{"demoOutline"})) << "the import's builder leaves it open";
}

// The user's part "Demo" is saved, then changed without saving; an assembly "DEMO" is also open.
TEST_F(OlderBoardPartBuilderTest, AUserPartNamedLikeTheBoardFileIsClosedUnsaved)
{
    ConnectMainRoot();
    LoadAndPrepare(WriteFeaturePair(), folder->Dir("assy"));
    auto userPart = mainRoot->CreateEmptyPart("Demo", false);
    userPart->SaveAs(folder->Dir("user"), "Demo");
    const std::string saved = settings_testing::ReadAll(folder->Path("user/Demo.KR_PRT"));
    userPart->Set_Color(255);  // unsaved work
    mainRoot->CreateEmptyAssembly("DEMO");

    dialog->CreatePcbPart();
    // The part is closed and discarded, so its file keeps the saved bytes, while the assembly of
    // the same name stays open.
    EXPECT_EQ(MainDocuments(), (std::vector<std::string>{"DEMO"})) << "only a part of that name is closed";
    EXPECT_EQ(settings_testing::ReadAll(folder->Path("user/Demo.KR_PRT")), saved);
    EXPECT_TRUE(sys::FileExists(folder->Path("assy/demoOutline.KR_PRT")));
}

// One case each for a failing SaveAs (no vault), a failing SaveAll (vault) and a failing Close;
// each case logs its own line and Close is called once. The part stays open only when Close itself
// fails.
TEST_F(OlderBoardPartBuilderTest, SaveAndCloseFailuresAreLoggedAndThePartStillClosed)
{
    const struct {
        const char* call;
        bool vault;
        const char* line;
        bool leftOpen;  // the host refused to close it
    } cases[] = {
        {"IKRSession.SaveAs", false, "Exception : Exception on Save for : demoOutline | refused", false},
        {"IKRSession.SaveAll", true, "Exception : Exception on Save for : demoOutline | refused", false},
        {"IKRSession.Close", false, "Exception : Exception on Close for : demoOutline | refused", true},
    };
    const std::string board = WriteFeaturePair();
    ConnectMainRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        NewDialog();
        LoadAndPrepare(board, folder->Dir("assy"));
        dialog->UseVaultCb->SetChecked(c.vault);
        dialog->ShowPartCreateCb->SetChecked(true);
        // The journal is cleared here so that CallCount sees only this build's calls.
        TorvaneServer().ClearJournal();
        TorvaneServer().AddFault({c.call, fkRaise, "refused"});
        dialog->CreatePcbPart();
        // The faults are cleared before the checks, so the next case starts without them.
        TorvaneServer().ClearFaults();
        EXPECT_TRUE(ErrorsContain(c.line)) << Errors().Text();
        EXPECT_EQ(TorvaneServer().CallCount("IKRSession.Close"), 1);
        const auto documents = MainDocuments();
        EXPECT_EQ(std::count(documents.begin(), documents.end(), "demoOutline"), c.leftOpen ? 1 : 0);
        EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
        EXPECT_TRUE(SummaryHasTiming());
    }
}

// No main root is connected here; the creation fault escapes as an exception, yet no instance
// remains and no timing line is logged.
TEST_F(OlderBoardPartBuilderTest, ACreationFailureLeavesNoInstanceAndNoTimingLine)
{
    LoadAndPrepare(WriteFeaturePair(), folder->Dir("assy"));
    TorvaneServer().AddFault({"IKRRoot.CreateEmptyPart", fkRaise, "no licence"});
    EXPECT_THROW(dialog->CreatePcbPart(), com::EOleException);
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
    EXPECT_FALSE(SummaryHasTiming());
}

// Visible creation needs the main root; without one the builder logs the error and skips the host
// call. The timing line is still written, but no part file is.
TEST_F(OlderBoardPartBuilderTest, VisibleCreationWithoutMainRootIsReportedNotCalled)
{
    LoadAndPrepare(WriteFeaturePair(), folder->Dir("assy"));
    dialog->ShowPartCreateCb->SetChecked(true);
    ASSERT_FALSE(dialog->TorvaneRoot);
    dialog->CreatePcbPart();
    EXPECT_TRUE(ErrorsContain("Exception : creating PCB: demoOutline | Torvane is not connected"));
    EXPECT_EQ(TorvaneServer().CallCount("CreateEmptyPart"), 0);
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
    EXPECT_TRUE(SummaryHasTiming());
    EXPECT_FALSE(sys::FileExists(folder->Path("assy/demoOutline.KR_PRT")));
}

// Neither builder saves a board part whose extrusion made no body over the
// board part an earlier import saved: the file keeps its bytes and the error
// log says why.
TEST_F(OlderBoardPartBuilderTest, NeitherBuilderSavesABoardPartWithoutABodyOverAnEarlierOne)
{
    // The first build saves the board part that the later bodiless builds must leave byte for byte
    // unchanged.
    ConnectMainRoot();
    LoadAndPrepare(WriteFeaturePair(), folder->Dir("assy"));
    dialog->CreatePcbPartNew(true);
    const std::string file = dialog->BoardPartFilename;
    const std::string saved = settings_testing::ReadAll(file);
    ASSERT_FALSE(saved.empty());
    const std::string kept = "Part not saved : demoOutline | it has no body, the file of an earlier import is kept";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older builder" : "import's builder");
        // The log is cleared so that IndexOf finds the line from this builder's run only.
        dialog->ImportIDF->ErrorLog.Clear();
        TorvaneServer().AddFault({"AddExtrudedBoss", fkFeatureError});
        if (older)
            dialog->CreatePcbPart();
        else
            dialog->CreatePcbPartNew(true);
        EXPECT_EQ(settings_testing::ReadAll(file), saved);
        EXPECT_GE(dialog->ImportIDF->ErrorLog.IndexOf(kept), 0);
        EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
    }
}
