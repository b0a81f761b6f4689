/*
 * Tests how a hook connects to the test Torvane server the fixture provides. Connections to the
 * running-or-new instance share one main instance that outlives its root, while each new-instance
 * connection gets a private instance that goes away on Terminate and Disconnect. Faults added by
 * call name make a call raise, return null or return the wrong interface. Document calls must fail
 * before Initialize, and the journal records the protocol calls in order.
 */
#include "TorvaneFixture.h"

namespace torvane_test {
namespace {

using ConnectionTest = TorvaneTest;

TEST_F(ConnectionTest, MainInstanceSurvivesTheReleaseOfItsRootAndIsSharedByLaterConnections)
{
    {
        TTorvaneHook hook;
        auto root = Connect(ckRunningOrNew, hook);
        ASSERT_TRUE(root);
        root->CreateEmptyAssembly("Assy");
        // The root is released at the end of the block, yet the main instance keeps the assembly.
        hook.Disconnect();
    }
    EXPECT_TRUE(TorvaneServer().HasMainInstance());
    TTorvaneHook again;
    // A later running-or-new connection finds the same main instance, with the assembly as its one
    // session and no private instance made.
    auto root = Connect(ckRunningOrNew, again);
    auto sessions = root->Get_Sessions();
    ASSERT_EQ(sessions->Get_Count(), 1);
    auto doc = std::dynamic_pointer_cast<IKRSession>(sessions->Get_Item(OleVariant::Integer(0)));
    EXPECT_EQ(doc->Get_Name(), "Assy");
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
}

TEST_F(ConnectionTest, PrivateInstanceIsGoneAfterTerminateAndItsObjectsRaise)
{
    TTorvaneHook mainHook;
    auto mainRoot = Connect(ckRunningOrNew, mainHook);
    mainRoot->CreateEmptyAssembly("Assy");

    auto root = NewRoot();
    auto part = root->CreateEmptyPart("Pkg", false);
    // The root from NewRoot counts as one private instance, beside the main one.
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 1);
    root->Terminate();
    hook_.Disconnect();
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 0);
    // After Terminate and Disconnect, the root and the part made from it raise.
    EXPECT_THROW(root->Get_Sessions(), com::EOleException);
    EXPECT_THROW(part->Get_Name(), com::EOleException);
    // the main instance and its document are untouched
    EXPECT_EQ(mainRoot->Get_Sessions()->Get_Count(), 1);
}

TEST_F(ConnectionTest, EveryNewInstanceConnectGivesItsOwnInstance)
{
    TTorvaneHook a, b;
    auto ra = Connect(ckNewInstance, a);
    auto rb = Connect(ckNewInstance, b);
    ra->CreateEmptyPart("A", false);
    EXPECT_EQ(ra->Get_Sessions()->Get_Count(), 1);
    // Each instance keeps its own sessions, and neither creates the main instance.
    EXPECT_EQ(rb->Get_Sessions()->Get_Count(), 0);
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), 2);
    EXPECT_FALSE(TorvaneServer().HasMainInstance());
}

TEST_F(ConnectionTest, ConnectRaisesWithoutComOrWhenRefused)
{
    // Without COM initialised, Connect raises; CoInitialize restores it for the rest of the test.
    com::CoUninitialize();
    TTorvaneHook hook;
    EXPECT_THROW(hook.Connect(), com::EOleException);
    com::CoInitialize();
    // A fault with no count raises with the given message on each Connect until it is cleared.
    TorvaneServer().AddFault({"TTorvaneHook.Connect", fkRaise, "Server execution failed"});
    try {
        hook.Connect();
        FAIL() << "Connect did not raise";
    } catch (const com::EOleException& e) {
        EXPECT_EQ(e.Message(), "Server execution failed");
    }
    EXPECT_FALSE(hook.Connected());
    hook.Disconnect();  // harmless when never connected
    hook.ConnectKind = ckRunningInstance;
    TorvaneServer().ClearFaults();
    // A running-instance connection raises when no main instance exists.
    EXPECT_THROW(hook.Connect(), com::EOleException);  // no main instance runs
}

TEST_F(ConnectionTest, ConnectionFaultsGiveNoInterfaceNoRootOrAFailingInitialize)
{
    // The last field limits the fault to one call, so the second DefaultInterface call works.
    TorvaneServer().AddFault({"DefaultInterface", fkReturnNull, "", 1});
    TTorvaneHook hook;
    hook.Connect();
    EXPECT_FALSE(hook.DefaultInterface());
    auto server = hook.DefaultInterface();  // only the first call failed
    ASSERT_TRUE(server);

    TorvaneServer().AddFault({"ITorvaneHook.Get_Root", fkWrongInterface, "", 1});
    EXPECT_FALSE(std::dynamic_pointer_cast<IKRRoot>(server->Get_Root()));
    TorvaneServer().AddFault({"ITorvaneHook.Get_Root", fkReturnNull, "", 1});
    EXPECT_FALSE(server->Get_Root());

    TorvaneServer().AddFault({"Initialize", fkRaise, "Login refused"});
    EXPECT_THROW(server->Initialize("", "", "", false, 0), com::EOleException);
}

TEST_F(ConnectionTest, DocumentCallsBeforeInitializeRaise)
{
    hook_.ConnectKind = ckNewInstance;
    hook_.Connect();
    auto server = hook_.DefaultInterface();
    auto root = std::dynamic_pointer_cast<IKRRoot>(server->Get_Root());
    // Before Initialize, CreateEmptyPart raises; after it, it works and the version is the
    // server's.
    EXPECT_THROW(root->CreateEmptyPart("P", false), com::EOleException);
    server->Initialize("", "", "", false, 0);
    EXPECT_TRUE(root->CreateEmptyPart("P", false));
    EXPECT_EQ(root->Get_version(), TorvaneServer().Version);
}

TEST_F(ConnectionTest, JournalRecordsTheConnectionProtocolInOrder)
{
    auto root = NewRoot();
    root->Terminate();
    hook_.Disconnect();
    std::vector<std::string> names;
    for (const auto& call : TorvaneServer().Journal()) names.push_back(call.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TTorvaneHook.Connect", "TTorvaneHook.DefaultInterface",
                                               "ITorvaneHook.Get_Root", "ITorvaneHook.Initialize", "IKRRoot.Terminate",
                                               "TTorvaneHook.Disconnect"}));
    // Calls filters the journal by name, and ArgsText shows the arguments quoted and
    // comma-separated.
    EXPECT_EQ(TorvaneServer().Calls("Initialize")[0].ArgsText(), "'', '', '', false, 0");
}

}  // namespace
}  // namespace torvane_test
