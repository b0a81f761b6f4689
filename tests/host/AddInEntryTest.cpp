// The add-in entry: the host's own root handed over, the action chosen by its
// index, and the root let go on every way out.

#include "HostDialogTesting.h"

#include "WinUtils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace host_dialog_testing;

namespace {

// Fixture for the add-in entry: the dialog starts with no settings store and with both file
// extensions cleared, so the tests can see what Run_Import fills in, and a private host provides
// the root the tests pass to Run_Import.
class AddInEntryTest : public THostDialogFixture {
protected:
    void SetUp() override
    {
        THostDialogFixture::SetUp();
        dialog->Reg.reset();  // the host hands over no settings store
        // Cleared so that the checks after the runs show that Run_Import itself restores .KR_ASM
        // and .KR_PRT.
        dialog->AssyExt.clear();
        dialog->PartExt.clear();
        host = std::make_unique<host_testing::TPrivateHost>();
    }
    void TearDown() override
    {
        host.reset();
        THostDialogFixture::TearDown();
    }
    IDispatchPtr HostRoot() const { return host->Root; }
    std::unique_ptr<host_testing::TPrivateHost> host;
};

}  // namespace

// Each case first queues the prompts its action must show, with their answers, then runs the
// action with the host's root; action 7 queues nothing and must show nothing.
TEST_F(AddInEntryTest, EachActionRunsWithTheHostsRootWhichIsLetGoAfterwards)
{
    const std::string version = host->Root->Get_version();
    const struct {
        int action;
        std::function<void(sys::TScriptedServices&)> expect;
    } cases[] = {
        {0,
         [](sys::TScriptedServices& s) {
             s.ExpectMessage("Registry not assigned in Import Form", sys::mrOk);
             s.ExpectOpen("", "Select IDF Board file");
         }},
        {1, [&](sys::TScriptedServices& s) { s.ExpectMessage("\nVarnex Version " + version + "\n", sys::mrNo); }},
        {2,
         [](sys::TScriptedServices& s) {
             s.ExpectMessage(WinUtils::GetDLLPath(true) + "Help/TorvaneIDF.Hlp does not exist", sys::mrOk);
         }},
        {3,
         [](sys::TScriptedServices& s) { s.ExpectMessage("Torvane Platewright Active X Server Test\n", sys::mrNo); }},
        {7, [](sys::TScriptedServices&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const std::size_t promptsBefore = services->Seen().size();
        c.expect(*services);
        dialog->Run_Import(c.action, HostRoot());
        // Zero pending means every queued prompt was actually shown, in the expected form.
        EXPECT_EQ(services->Pending(), 0u) << services->PendingText();
        EXPECT_FALSE(dialog->TorvaneRoot);
        // For action 7 the count of seen prompts must not grow, which proves that it shows no
        // prompt at all.
        if (c.action == 7) {
            EXPECT_EQ(services->Seen().size(), promptsBefore);
        }
    }
    EXPECT_EQ(dialog->AssyExt, ".KR_ASM");
    EXPECT_EQ(dialog->PartExt, ".KR_PRT");
    EXPECT_EQ(dialog->HelpFilename, WinUtils::GetDLLPath(true) + "Help/TorvaneIDF.Hlp");
    EXPECT_EQ(dialog->Apptitle, "Import IDF");
    const auto& seen = services->Seen();
    bool varnexTest = false;
    // Confirms that the version read from the root before the loop was "Test", so case 1's prompt
    // carried the root's own value.
    for (const auto& prompt : seen)
        varnexTest = varnexTest || prompt.Text.find("\nVarnex Version Test\n") != std::string::npos;
    EXPECT_TRUE(varnexTest);
}

TEST_F(AddInEntryTest, ANullRootDoesNothingAndADocumentForARootRaises)
{
    dialog->Run_Import(1, nullptr);
    EXPECT_TRUE(services->Seen().empty());
    EXPECT_TRUE(dialog->HelpFilename.empty());
    // SetUp cleared the extension, so even a null root gets the extensions set, while the help
    // file name stays empty.
    EXPECT_EQ(dialog->AssyExt, ".KR_ASM");

    // A part document passed where a root is expected makes Run_Import raise; the test checks that
    // the error text matches and that nothing is held or shown afterwards.
    auto part = host->Root->CreateEmptyPart("P", false);
    try {
        dialog->Run_Import(1, part);
        ADD_FAILURE() << "a part is no root";
    } catch (const com::EOleException& e) {
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
    EXPECT_FALSE(dialog->TorvaneRoot);
    EXPECT_TRUE(services->Seen().empty());
}

TEST_F(AddInEntryTest, TheRootIsLetGoWhenTheActionRaises)
{
    // The fault makes action 1 raise while it reads the version; the exception reaches the caller
    // and the root must still be released.
    TorvaneServer().AddFault({"IKRRoot.Get_version", fkRaise, "gone"});
    EXPECT_THROW(dialog->Run_Import(1, HostRoot()), com::EOleException);
    EXPECT_FALSE(dialog->TorvaneRoot);
}
