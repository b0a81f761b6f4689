// The host dialog's own operations: sketches, bosses and cuts with their
// argument orders and log lines, the host settings and the vault mode, and the
// connection routine. The whole import runs in the end-to-end tests.

#include "HostDialogTesting.h"
#include "HostTesting.h"
#include "IdfFileTesting.h"
#include "IdfImportFunctions.h"
#include "ImportDialogTesting.h"
#include "TorvaneFeatureUtils.h"
#include "VarnexIdfImportForm.h"

#include <gtest/gtest.h>

using namespace host_testing;

namespace {

class TorvaneIdfImportTest : public host_dialog_testing::THostDialogFixture {
protected:
    // The dialog is released before the private host instance, and both are released before the
    // base fixture's own teardown runs.
    void TearDown() override
    {
        dialog.reset();
        host.reset();
        THostDialogFixture::TearDown();
    }
    // A new part in a private instance and a sketch on its XY plane.
    std::shared_ptr<IKRSketch> NewSketch(const std::string& name = "S1")
    {
        // The host is made on first use and kept for the rest of the test. Each call makes a fresh
        // part that replaces the one in part.
        if (!host) host = std::make_unique<TPrivateHost>();
        part = host->Root->CreateEmptyPart("P", false);
        return part->Get_Sketches()->AddSketch(nullptr, TorvaneFeatureUtils::GetXyPlane(part), name);
    }

    // A new board part (a 5 x 4 plate) in a private instance and its top face.
    std::shared_ptr<IKRFace> NewBoardTopFace()
    {
        if (!host) host = std::make_unique<TPrivateHost>();
        part = host->Root->CreateEmptyPart("Board", false);
        auto board = RectangleList(0, 0, 5, 4, 0.16);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(dialog->CreateBaseExtrude(part, sys::TFileText("BoardOutline"), *board, true, false));
        // The top face of the extruded board body, used as the support for later hole sketches.
        return TorvaneFeatureUtils::GetTopOrBottomFaceFromBody(TorvaneFeatureUtils::GetFirstBody(part), true);
    }

    // The private host instance behind the parts that the helpers and tests create.
    std::unique_ptr<TPrivateHost> host;
    // The part most recently created, which the tests inspect after calling the dialog.
    std::shared_ptr<IKRPartSession> part;
};

}  // namespace

TEST_F(TorvaneIdfImportTest, CreationGivesTheHostControlsTitleAndCentimetres)
{
    EXPECT_EQ(dialog->Apptitle, "Import IDF");
    EXPECT_EQ(dialog->ImportIDF->OutputUnits, utCM);
    EXPECT_EQ(dialog->ImportHelpTopic, "Importing_IDF_files");
    EXPECT_EQ(dialog->UpdateHelpTopic, "Updating_An_Assembly");
    EXPECT_EQ(dialog->SearchPathHelpTopic, "Setting_Up_Part_Search_Paths");
    EXPECT_EQ(dialog->XrefHelpTopic, "Using_Cross_Referencing");
    EXPECT_EQ(dialog->UseVaultCb->Caption(), "Use Torvane &Vault");
    EXPECT_EQ(dialog->AnchorPartsCb->Caption(), "Anchor Parts");
    EXPECT_EQ(dialog->ShowPartCreateCb->Caption(), "Part Creation Visible");
    EXPECT_EQ(dialog->HolesPerFeatureLabel->Caption(), "Holes/Feature");
    EXPECT_EQ(dialog->InVaultLabel->Caption(), "In Vault");
    // Each host control is paired with the help context number it must carry. The control's name
    // is streamed on failure.
    const std::pair<forms::TControl*, int> contexts[] = {{dialog->AnchorPartsCb, 2510},
                                                         {dialog->UseVaultCb, 2520},
                                                         {dialog->HolesPerFeatureEdit, 2530},
                                                         {dialog->ShowPartCreateCb, 2540},
                                                         {dialog->HoleFilterCb, 2550}};
    for (const auto& [control, context] : contexts) EXPECT_EQ(control->HelpContext, context) << control->Name();
    // The common settings supply the window caption.
    dialog->AssignCommonSettings("Torvane Platewright");
    EXPECT_EQ(dialog->Caption(), "Torvane Platewright");
}

// ---- Sketches ---------------------------------------------------------------------------

TEST_F(TorvaneIdfImportTest, ElementsReachTheHostInOrderWithClockwiseArcsReversed)
{
    auto sketch = NewSketch("Pads");
    TBoardOutlineObjectList list;
    list.Add(Line(0, 0, 1, 0));
    // The Arc helper's arguments are start, end, centre and then the clockwise flag. The host is
    // sent centre, start, end, as arcs[0] shows: centre 0,0, start 1,0, end 0,1.
    list.Add(Arc(1, 0, 0, 1, 0, 0, false));
    // This clockwise arc runs from (1,0) to (0,-1). It is sent with its end point first, as centre
    // 0,0, from 0,-1 to 1,0, so the host draws the same span counter-clockwise.
    list.Add(Arc(1, 0, 0, -1, 0, 0, true));
    list.Add(Circle(2, 2, 0.5));
    // A hole-kind circle is also drawn through AddCircle, which is why two circles are counted.
    list.Add(Circle(3, 3, 0.1, etHole));
    list.Add(TOutlineObject::Create(etRectangle, 4, 4, 5, 6, 0, 0, 0, 0, 0, false));
    // An oval makes no host call and does not appear in any count of the log line.
    list.Add(TOutlineObject::Create(etOval, 0, 0, 1, 1, 0, 0, 0, 0, 0, false));
    // The journal is cleared so that only the calls made by this sketching are read below.
    TorvaneServer().ClearJournal();
    dialog->AddOutlineToSketch(sketch, list, false, false);

    EXPECT_EQ(TorvaneServer().Calls("AddLine").at(0).ArgsText(), "0, 0, 1, 0");
    const auto arcs = TorvaneServer().Calls("AddCircularArcByCenterStartEnd");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].ArgsText(), "0, 0, 1, 0, 0, 1");
    EXPECT_EQ(arcs[1].ArgsText(), "0, 0, 0, -1, 1, 0") << "a clockwise arc goes end point first";
    const auto circles = TorvaneServer().Calls("AddCircle");
    ASSERT_EQ(circles.size(), 2u);
    // The radius reaches the host as a Double variant, unlike the plain coordinates.
    EXPECT_EQ(circles[0].ArgsText(), "2, 2, Double 0.5");
    EXPECT_EQ(TorvaneServer().Calls("AddRectangle").at(0).ArgsText(), "4, 4, 5, 6");
    // All figures are drawn inside one BeginChange/EndChange pair. With the last argument false,
    // the sketch is not analysed.
    EXPECT_EQ(TorvaneServer().CallCount("BeginChange"), 1);
    EXPECT_EQ(TorvaneServer().CallCount("EndChange"), 1);
    EXPECT_EQ(TorvaneServer().CallCount("Analyze"), 0);
    EXPECT_EQ(dialog->ImportIDF->StatusLog.Text(), "Pads : Lines : 1; Arcs : 2; Circles : 2; Rectangles : 1\n");
}

TEST_F(TorvaneIdfImportTest, OtherKindsGiveAnEmptySketchAndAFailingFigureStillEndsTheChange)
{
    auto sketch = NewSketch("Text");
    TBoardOutlineObjectList list;
    for (TElementType kind : {etOval, etSlot, etCircularPad, etText})
        list.Add(TOutlineObject::Create(kind, 0, 0, 1, 1, 0, 0, 0.5, 0, 0, false));
    dialog->AddOutlineToSketch(sketch, list, true, false);
    EXPECT_EQ(InspectSketch(sketch).Figures.size(), 0u);
    EXPECT_EQ(dialog->ImportIDF->StatusLog.Text(), "Text : Lines : 0; Arcs : 0; Circles : 0; Rectangles : 0\n");

    // Every AddLine from now on raises. The exception must reach the caller while the sketch's
    // change is still closed, so the change depth is back to 0.
    TorvaneServer().AddFault({"AddLine", fkRaise, "figure refused"});
    auto other = part->Get_Sketches()->AddSketch(nullptr, TorvaneFeatureUtils::GetXyPlane(part), "S2");
    auto lines = RectangleList(0, 0, 1, 1);
    EXPECT_THROW(dialog->AddOutlineToSketch(other, *lines, false, true), com::EOleException);
    EXPECT_EQ(InspectSketch(other).ChangeDepth, 0);
}

TEST_F(TorvaneIdfImportTest, HealingAnalysesBeforeTheChangeEndsAndLogsWhatItFound)
{
    auto sketch = NewSketch("Open");
    TBoardOutlineObjectList list;
    list.Add(Line(0, 0, 1, 0));
    list.Add(Line(1, 0, 1, 1));
    list.Add(Line(1, 1, 0, 1));
    TorvaneServer().ClearJournal();
    dialog->AddOutlineToSketch(sketch, list, false, true);

    std::vector<std::string> order;
    for (const auto& call : TorvaneServer().Journal())
        if (call.Name == "IKRSketch.Analyze" || call.Name == "IKRSketch.EndChange") order.push_back(call.Name);
    EXPECT_EQ(order, (std::vector<std::string>{"IKRSketch.Analyze", "IKRSketch.EndChange"}));
    // Six true flags and a tolerance of 0.0001 are the analysis arguments that the dialog passes.
    EXPECT_EQ(TorvaneServer().Calls("Analyze").at(0).ArgsText(), "true, true, true, true, true, true, 0.0001");
    const auto& verify = dialog->ImportIDF->VerifyLog;
    ASSERT_GE(verify.Count(), 3);
    EXPECT_EQ(verify[0], "Sketch Analysis Results for : Open");
    // Three lines from (0,0) round to (0,1) leave two free ends, at (0,0) and (0,1), and one open
    // loop.
    EXPECT_EQ(verify[1], "Disjoint ends: 2");
    EXPECT_EQ(verify[2], "Open Loops: 1");

    // A clean sketch adds nothing.
    auto clean = part->Get_Sketches()->AddSketch(nullptr, TorvaneFeatureUtils::GetXyPlane(part), "Closed");
    // A closed rectangle has no disjoint ends or open loops, so the verify log must not grow.
    const int before = verify.Count();
    dialog->AddOutlineToSketch(clean, *RectangleList(0, 0, 1, 1), false, true);
    EXPECT_EQ(verify.Count(), before);
}

// ---- Bosses and cuts --------------------------------------------------------------------

TEST_F(TorvaneIdfImportTest, BossAndCutPassTheirArgumentsInOrder)
{
    auto sketch = NewSketch("Base");
    dialog->AddOutlineToSketch(sketch, *RectangleList(0, 0, 2, 2), false, false);
    TorvaneServer().ClearJournal();
    // The whole argument text is compared, so a change in the order or value of any argument shows
    // up here. The depth is 0.16 and the feature name is the last named argument.
    auto boss = dialog->LocalExtrudeSketch(part->Get_Features(), sketch, true, 0.16, sys::TFileText("BoardOutline"));
    ASSERT_TRUE(boss);
    EXPECT_EQ(
        TorvaneServer().Calls("AddExtrudedBoss").at(0).ArgsText(),
        "IKRSketch, Double 0.16, 0, null, null, 0, 0, null, null, true, Smallint 0, false, 'BoardOutline', '', ''");

    auto top = TorvaneFeatureUtils::GetTopOrBottomFaceFromBody(TorvaneFeatureUtils::GetFirstBody(part), true);
    // The cut's sketch lies on the top face of the boss just made, so the cut has a body to remove
    // material from.
    auto holes = part->Get_Sketches()->AddSketch(nullptr, top, "HolesSketch");
    holes->Get_Figures()->AddCircle(1, 1, OleVariant::Double(0.1));
    auto cut = dialog->LocalCutSketch(part->Get_Features(), holes, sys::TFileText("PlatedPinHoles"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(
        TorvaneServer().Calls("AddExtrudedCutout").at(0).ArgsText(),
        "IKRSketch, Smallint 1, 4, null, null, 0, 0, null, null, true, Smallint 0, false, 'PlatedPinHoles', '', ''");
}

TEST_F(TorvaneIdfImportTest, HostFailuresOfBossAndCutAreLoggedAndGiveNull)
{
    auto sketch = NewSketch("Base");
    dialog->AddOutlineToSketch(sketch, *RectangleList(0, 0, 2, 2), false, false);
    TorvaneServer().AddFault({"AddExtrudedBoss", fkRaise, "no boss"});
    TorvaneServer().AddFault({"AddExtrudedCutout", fkRaise, "no cut"});
    // Both host faults are caught. Each call gives null and writes one error line that carries the
    // feature name and the host's message.
    EXPECT_FALSE(dialog->LocalExtrudeSketch(part->Get_Features(), sketch, false, 1, sys::TFileText("B1")));
    EXPECT_FALSE(dialog->LocalCutSketch(part->Get_Features(), sketch, sys::TFileText("C1")));
    EXPECT_TRUE(ErrorsContain("Exception : Exception during Extrusion for : B1 | no boss"));
    EXPECT_TRUE(ErrorsContain("Exception : Exception during Cut for : C1 | no cut"));
    // A null features collection also gives null instead of throwing.
    EXPECT_FALSE(dialog->LocalExtrudeSketch(nullptr, sketch, false, 1, sys::TFileText("B2")));
}

TEST_F(TorvaneIdfImportTest, BaseExtrudeOnTheXyPlaneReportsAFeatureWithAnError)
{
    if (!host) host = std::make_unique<TPrivateHost>();
    part = host->Root->CreateEmptyPart("PKG", false);
    auto outline = RectangleList(0, 0, 1, 2, 0.25);
    // With the fourth argument false, the sketch is on the XY plane, is named after the feature,
    // and is analysed. The depth is the list's 0.25 and is not reversed.
    auto feature = dialog->CreateBaseExtrude(part, sys::TFileText("PcbPartOutline"), *outline, false, false);
    ASSERT_TRUE(feature);
    const auto model = InspectPart(part);
    ASSERT_EQ(model.Sketches.size(), 1u);
    EXPECT_EQ(model.Sketches[0].Name, "PcbPartOutline");
    EXPECT_TRUE(model.Sketches[0].Analysed);
    EXPECT_EQ(model.Features.at(0).Depth, OleVariant::Double(0.25));
    EXPECT_FALSE(model.Features[0].Reverse);

    // With this fault the host makes the feature but reports an error on it. The failure is logged
    // with the feature name.
    TorvaneServer().AddFault({"AddExtrudedBoss", fkFeatureError});
    dialog->CreateBaseExtrude(part, sys::TFileText("Second"), *outline, true, false);
    EXPECT_TRUE(ErrorsContain("Extrusion failed for : Second  | Part Feature error"));
    // With no part there is nothing to extrude, so the result is null.
    EXPECT_FALSE(dialog->CreateBaseExtrude(nullptr, sys::TFileText("None"), *outline, true, false));
}

TEST_F(TorvaneIdfImportTest, HoleCutNeedsAClosedSketchAndCountsTheHoles)
{
    if (!host) host = std::make_unique<TPrivateHost>();
    part = host->Root->CreateEmptyPart("Board", false);
    auto board = RectangleList(0, 0, 5, 4, 0.16);
    ASSERT_TRUE(dialog->CreateBaseExtrude(part, sys::TFileText("BoardOutline"), *board, true, false));
    auto top = TorvaneFeatureUtils::GetTopOrBottomFaceFromBody(TorvaneFeatureUtils::GetFirstBody(part), true);

    TBoardOutlineObjectList holes;
    holes.ListName = "PlatedPinHoles";
    holes.Add(Circle(1, 1, 0.05, etHole));
    holes.Add(Circle(2, 1, 0.05, etHole));
    // The hole sketch is named after the list plus Sketch, and the verify line counts the circles
    // cut.
    dialog->SketchAndCutHoles(part, top, holes);
    EXPECT_EQ(dialog->ImportIDF->VerifyLog.IndexOf("Added 2 holes to PlatedPinHoles") >= 0, true);
    EXPECT_EQ(InspectPart(part).Sketches.back().Name, "PlatedPinHolesSketch");

    TBoardOutlineObjectList open;
    open.ListName = "Slots";
    open.Add(Line(0, 0, 1, 0));
    // The cut count before the call lets the test show that an open sketch never reaches
    // AddExtrudedCutout.
    const int cuts = TorvaneServer().CallCount("AddExtrudedCutout");
    dialog->SketchAndCutHoles(part, top, open);
    EXPECT_TRUE(ErrorsContain("Cut Extrude failed for Slots | Sketch is Open"));
    EXPECT_EQ(TorvaneServer().CallCount("AddExtrudedCutout"), cuts);

    // A cut that the host reports as failed is not counted as holes added.
    TorvaneServer().AddFault({"AddExtrudedCutout", fkFeatureError});
    holes.ListName = "ViaHoles";
    dialog->SketchAndCutHoles(part, top, holes);
    EXPECT_TRUE(ErrorsContain("Cut Extrude failed for ViaHoles"));
    EXPECT_LT(dialog->ImportIDF->VerifyLog.IndexOf("Added 2 holes to ViaHoles"), 0);
}

TEST_F(TorvaneIdfImportTest, HolesReleasedWhenSketchedAreStillCutAndCounted)
{
    const auto top = NewBoardTopFace();
    ASSERT_TRUE(top);

    TBoardOutlineObjectList holes;
    holes.ListName = "ViaHoles";
    for (double x : {1.0, 2.0, 3.0}) holes.Add(Circle(x, 1, 0.05, etHole));
    // A second holder of the first element, taken before the list is emptied.
    auto kept = holes.GetRecord(0);
    // With the last argument true, the list's elements are released once sketched. The cut and the
    // count of 3 still come from the sketch.
    dialog->SketchAndCutHoles(part, top, holes, true);
    EXPECT_GE(dialog->ImportIDF->VerifyLog.IndexOf("Added 3 holes to ViaHoles"), 0);
    EXPECT_TRUE(holes.Empty());
    // Releasing the list leaves an element that is still held elsewhere intact.
    EXPECT_EQ(kept->xc, 1);  // another holder's element stays
    const auto inspected = InspectPart(part);
    EXPECT_EQ(inspected.Sketches.back().Name, "ViaHolesSketch");
    EXPECT_EQ(inspected.Sketches.back().Figures.size(), 3u);
}

TEST_F(TorvaneIdfImportTest, BossOnTheBoardFaceSkipsSilentlyWithoutABody)
{
    if (!host) host = std::make_unique<TPrivateHost>();
    part = host->Root->CreateEmptyPart("Board", false);
    auto pads = RectangleList(1, 1, 2, 2);
    // With no board body there is no face to sketch on. The boss is skipped without a sketch or an
    // error line.
    dialog->fBoardOutlineBody = nullptr;
    dialog->SketchAndCreateBoss(part, part->Get_Features(), true, sys::TFileText("TopPads"), *pads, 0.0035);
    EXPECT_EQ(InspectPart(part).Sketches.size(), 0u);
    EXPECT_EQ(Errors().Count(), 0);

    auto board = RectangleList(0, 0, 5, 4, 0.16);
    ASSERT_TRUE(dialog->CreateBaseExtrude(part, sys::TFileText("BoardOutline"), *board, true, false));
    // With the board body set, the bottom pads are sketched on a face of it, which is why the
    // sketch's support kind is a face.
    dialog->fBoardOutlineBody = TorvaneFeatureUtils::GetFirstBody(part);
    dialog->SketchAndCreateBoss(part, part->Get_Features(), false, sys::TFileText("BottomPads"), *pads, 0.0035);
    const auto model = InspectPart(part);
    ASSERT_EQ(model.Sketches.size(), 2u);
    EXPECT_EQ(model.Sketches[1].Name, "BottomPadsSketch");
    EXPECT_EQ(model.Sketches[1].SupportKind, spFace);
    EXPECT_EQ(model.Features.back().Name, "BottomPads");

    // A boss call that returns null is reported by the feature name that was asked for.
    TorvaneServer().AddFault({"AddExtrudedBoss", fkReturnNull});
    dialog->SketchAndCreateBoss(part, part->Get_Features(), true, sys::TFileText("TopTracks"), *pads, 0.0035);
    EXPECT_TRUE(ErrorsContain("Failed to add boss for TopTracks"));
}

// ---- Settings and vault mode ------------------------------------------------------------

TEST_F(TorvaneIdfImportTest, HostSettingsReadWithDefaultsAndWrittenBack)
{
    // An empty stored value falls back to 200 holes per feature. The other settings read as
    // unticked or empty when nothing is stored.
    reg->SetStringInRegistry("HolesPerFeature", "");
    dialog->LocalGetRegSettings();
    EXPECT_FALSE(dialog->AnchorPartsCb->Checked());
    EXPECT_FALSE(dialog->ShowPartCreateCb->Checked());
    EXPECT_EQ(dialog->HolesPerFeatureEdit->Text(), "200");
    EXPECT_FALSE(dialog->UseVaultCb->Checked());
    EXPECT_EQ(dialog->WindowsFileSystemAssemblyFolder, "");

    dialog->AnchorPartsCb->SetChecked(true);
    dialog->HolesPerFeatureEdit->SetText("50");
    dialog->WindowsFileSystemAssemblyFolder = "/work/assy/";
    dialog->VaultAssemblyFolder = "/tmp/vault/";
    // Each control and folder is written under its own registry name, and unchanged ticks are
    // written as false.
    dialog->LocalSetRegSettings();
    EXPECT_TRUE(reg->GetBooleanFromRegistry("AnchorParts"));
    EXPECT_FALSE(reg->GetBooleanFromRegistry("PartCreationVisible"));
    EXPECT_EQ(reg->GetStringFromRegistry("HolesPerFeature"), "50");
    EXPECT_FALSE(reg->GetBooleanFromRegistry("UseTorvaneVault"));
    EXPECT_EQ(reg->GetStringFromRegistry("WindowsFileSystemAssemblyFolder"), "/work/assy/");
    EXPECT_EQ(reg->GetStringFromRegistry("VaultAssemblyFolder"), "/tmp/vault/");
}

TEST_F(TorvaneIdfImportTest, VaultTickAndUntickSwapTheFolders)
{
    const std::string temp = sys::TempFolder();
    // The field's text before ticking is what gets kept as the file-system folder.
    dialog->AssemblyPathEdit->SetText("/work/assy/");
    // Ticking the vault saves the field's folder, puts the temporary folder in the field, and
    // locks the field and the assembly-folder box.
    dialog->UseVaultCb->SetChecked(true);
    EXPECT_EQ(dialog->WindowsFileSystemAssemblyFolder, "/work/assy/");
    EXPECT_EQ(dialog->VaultAssemblyFolder, temp);
    EXPECT_EQ(dialog->AssemblyPathEdit->Text(), temp);
    EXPECT_FALSE(dialog->AssemblyPathEdit->Enabled());
    EXPECT_TRUE(dialog->InVaultLabel->Visible());
    EXPECT_FALSE(dialog->AssemblyDirCb->Checked());
    EXPECT_FALSE(dialog->AssemblyDirCb->Enabled());

    // Unticking puts the saved file-system folder back. The vault folder keeps the temporary
    // folder.
    dialog->UseVaultCb->SetChecked(false);
    EXPECT_EQ(dialog->AssemblyPathEdit->Text(), "/work/assy/");
    EXPECT_EQ(dialog->VaultAssemblyFolder, temp);
    EXPECT_TRUE(dialog->AssemblyPathEdit->Enabled());
    EXPECT_FALSE(dialog->InVaultLabel->Visible());
    EXPECT_TRUE(dialog->AssemblyDirCb->Enabled());
}

TEST_F(TorvaneIdfImportTest, AStoredFileSystemFolderSurvivesAVaultSessionAtShow)
{
    // Stored settings: the vault is on, and a file-system folder is kept from an earlier session.
    reg->SetBooleanInRegistry("UseTorvaneVault", true);
    reg->SetStringInRegistry("WindowsFileSystemAssemblyFolder", "/work/assy/");
    dialog->AssemblyPathEdit->SetText(sys::TempFolder());  // the last assembly folder: the vault's
    // At show, the vault tick must not overwrite the stored file-system folder with the field's
    // temporary folder. The Update button is hidden in vault mode.
    dialog->RunOnShowFunctions();
    EXPECT_TRUE(dialog->UseVaultCb->Checked());
    EXPECT_EQ(dialog->WindowsFileSystemAssemblyFolder, "/work/assy/");
    EXPECT_EQ(dialog->AssemblyPathEdit->Text(), sys::TempFolder());
    EXPECT_FALSE(dialog->UpdateButton->Visible());
    dialog->UseVaultCb->SetChecked(false);
    EXPECT_EQ(dialog->AssemblyPathEdit->Text(), "/work/assy/");
}

TEST_F(TorvaneIdfImportTest, AtShowWithoutVaultTheFieldShowsTheStoredFileSystemFolder)
{
    dialog->AssemblyPathEdit->SetText("/some/where/");
    // With no stored file-system folder, the field is cleared at show, whatever it held before.
    dialog->RunOnShowFunctions();
    EXPECT_EQ(dialog->AssemblyPathEdit->Text(), "");
    reg->SetStringInRegistry("WindowsFileSystemAssemblyFolder", "/work/assy/");
    dialog->RunOnShowFunctions();
    EXPECT_EQ(dialog->AssemblyPathEdit->Text(), "/work/assy/");
}

// ---- Connection -------------------------------------------------------------------------

TEST_F(TorvaneIdfImportTest, ConnectionFailuresReturnFalseWithTheirLogLine)
{
    auto hook = std::make_shared<TTorvaneHook>();
    TTorvaneIdfImport::TRootPtr root;
    // With no hook there is nothing to connect, so the routine fails.
    EXPECT_FALSE(dialog->LocalGetRootAndInit(nullptr, root, true));

    TorvaneServer().AddFault({"TTorvaneHook.Connect", fkRaise, "no server"});
    EXPECT_FALSE(dialog->LocalGetRootAndInit(hook, root, true));
    EXPECT_TRUE(ErrorsContain("Exception : Exception conneecting to Torvane | no server"));
    TorvaneServer().ClearFaults();

    // A hook that connects but gives no root also fails.
    TorvaneServer().AddFault({"ITorvaneHook.Get_Root", fkReturnNull});
    EXPECT_FALSE(dialog->LocalGetRootAndInit(hook, root, true));
    TorvaneServer().ClearFaults();
    // Ending the instance resets the hook that was passed in.
    TTorvaneIdfImport::EndHostInstance(hook, root);
    EXPECT_FALSE(hook);

    const int instances = TorvaneServer().PrivateInstanceCount();
    hook = std::make_shared<TTorvaneHook>();
    // A successful connection starts one private host instance, and ending it brings the count
    // back and clears the root.
    ASSERT_TRUE(dialog->LocalGetRootAndInit(hook, root, true));
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), instances + 1);
    TTorvaneIdfImport::EndHostInstance(hook, root);
    EXPECT_EQ(TorvaneServer().PrivateInstanceCount(), instances);
    EXPECT_FALSE(root);
}

TEST_F(TorvaneIdfImportTest, AnEmptyDesignatorHasNoColourAndBottomPartsFollowTheExtrudedThickness)
{
    // An empty designator, or one starting with a non-letter such as #1, has no colour (-1). R12
    // takes the colour of its letter prefix R.
    EXPECT_EQ(dialog->DesignatorColour(""), -1);
    EXPECT_EQ(dialog->DesignatorColour("#1"), -1);
    EXPECT_EQ(dialog->DesignatorColour("R12"), dialog->GetPrefixColour("R"));
    dialog->ImportIDF->BoardThickness = 0.16;
    dialog->BrdThickness = 0;  // the dialog's copy plays no part in the depth
    // The thickness comes from the import's board thickness, here 0.16.
    EXPECT_DOUBLE_EQ(dialog->BoardPartThickness(), 0.16);
}

// The rule that decides whether a board can be built and the host's own base
// extrusion judge one outline alike: for a board of one loop, the rule finds
// nothing wrong exactly when the host's extrusion of the loop makes a body.
TEST_F(TorvaneIdfImportTest, TheBoardRuleAndTheHostsExtrusionAgreeOnEveryOutlineOfOneLoop)
{
    // Each line is an IDF outline point: loop label, x, y and included angle. An angle of 360
    // makes a circle around the previous point. The set mixes closed, nearly closed, open,
    // degenerate and tolerance-sized shapes.
    const char* const outlines[] = {
        "0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n",
        "0 20 20 0\n0 25 20 360\n",
        "0 20 20 0\n0 20 20.0001 359.99\n",
        "0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0.0005 0 0\n",                       // ends half a micrometre apart
        "0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0.01 0 0\n",                         // ten micrometres apart
        "0 0 0 0\n0 50 0 0\n0 50 40 0\n",                                     // open
        "0 0 0 0\n0 100 0 0\n0 0 0 0\n",                                      // there and back
        "0 0 0 0\n0 30 40 0\n0 0 0 0\n",                                      // there and back on a slant
        "0 0 0 0\n0 10 0 0\n0 30 0 0\n0 20 0 0\n0 0 0 0\n",                   // four points on one line
        "0 5 5 0\n0 5 5 0\n0 5 5 0\n",                                        // three equal points
        "0 5 5 0\n0 5 5 360\n",                                               // a circle of radius 0
        "0 0 0 0\n0 0.0001 0 0\n0 0.0001 0.0001 0\n0 0 0.0001 0\n0 0 0 0\n",  // a square of 0.1 um
        "0 0 0 0\n0 0.01 0 0\n0 0.01 0.01 0\n0 0 0.01 0\n0 0 0 0\n",          // a square of 10 um
        "0 0 0 0\n0 100 0 0\n0 100 0.0005 0\n0 0 0.0005 0\n0 0 0 0\n",        // a sliver of 0.5 um
        "0 0 0 0\n0 100 0 0\n0 100 0.01 0\n0 0 0.01 0\n0 0 0 0\n",            // a strip of 10 um
        "0 0 0 0\n0 40 0 0\n0 40 0 180\n",                                    // a half disc
        "0 0 0 0\n0 40 0 180\n0 0 0 180\n",                                   // a disc of two arcs
        "0 0 0 0\n0 40 0 180\n0 0 0 -180\n",                                  // an arc there and back
        "0 0 0 0\n0 50 0 0\n0 50 0.00001 0\n0 50 40 0\n0 0 40 0\n0 0 0 0\n",  // a line shorter than the tolerance
    };
    for (const char* points : outlines) {
        // The outline text is shown on any failure inside this iteration.
        SCOPED_TRACE(points);
        const auto file = idf_testing::Load(
            idf_testing::Board3(std::string(".BOARD_OUTLINE MCAD\n1.6\n") + points + ".END_BOARD_OUTLINE\n"),
            idf_testing::Library(""));
        const auto section = file->FirstSection(stBOARD_OUTLINE);
        ASSERT_TRUE(section);
        // One private host serves all the outlines. Each outline gets a fresh part, so a body left
        // by an earlier one cannot be counted.
        if (!host) host = std::make_unique<TPrivateHost>();
        part = host->Root->CreateEmptyPart("Board", false);
        TBoardOutlineObjectList list;
        // The scale is 1.0, so the file's numbers reach the host unchanged.
        IdfImportFunctions::SectionToOutlineList(*section, list, 1.0);
        // The base extrusion takes its depth from the list, and a section converted this way does
        // not set it.
        list.BodyHeight = 0.16;
        dialog->CreateBaseExtrude(part, sys::TFileText("BoardOutline"), list, true, false);
        const bool hostBuilt = TorvaneFeatureUtils::GetFirstBody(part) != nullptr;
        // The board rule's verdict is empty when it finds nothing wrong, and then the host must
        // have made a body. Otherwise the verdict is streamed as the reason.
        EXPECT_EQ(file->UnusableOutlineLine().empty(), hostBuilt) << file->UnusableOutlineLine();
    }
}
