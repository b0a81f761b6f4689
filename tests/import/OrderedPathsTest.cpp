// The search-folder editor with real widgets on the offscreen platform and the
// scripted dialog services: the check at show, add, remove, browse, up and
// down, the path-list file, help and the editor's settings.

#include "OrderedPaths.h"

#include "EditorsTesting.h"
#include "EnterTesting.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using settings_testing::ReadAll;
namespace ft = forms::testing;

// Fixture for the search-folder editor. SetUp makes three real folders A, B and C under the test
// folder and sets the form up with a settings store, a default file name, a list extension and a
// start folder, so each test begins from the state the import dialog gives. The helpers drive the
// list and the field through real mouse and key input, so the editor's own handlers run.
class OrderedPathsTest : public editors_testing::TEditorFixture<TSearchPath> {
protected:
    void SetUp() override
    {
        TEditorFixture::SetUp();
        a = folder->Dir("A");
        b = folder->Dir("B");
        c = folder->Dir("C");
        // As the import dialog sets it up.
        form->SetCaption("Part Search Path");
        form->Reg = reg;
        form->FileName = "board";
        // The extension is given with its leading dot. The settings test expects PathListExt to
        // read "sp" once the editor is shown, so the editor drops the dot.
        form->PathListExt = ".sp";
        // The trailing slash matters: the save test compares SaveDialog1.InitialDir with exactly
        // this string.
        form->InitialDir = folder->Root() + "/";
    }

    void SetItems(std::initializer_list<std::string> items)
    {
        for (const std::string& item : items) form->PathList->Items->Add(item);
    }
    // Brackets make empty items and item boundaries visible. For example, a list of b, an empty
    // item and a gives "[b][][a]", and an empty list gives "".
    std::string Items() const
    {
        std::string text;
        for (const std::string& item : form->PathList->Items->ToStringList()) text += "[" + item + "]";
        return text;
    }
    // The field is cleared first so the typed text replaces any earlier folder. Typing goes
    // through key events so the editor's change handling runs; the tests expect Add to be enabled
    // after typing.
    void TypeFolder(const std::string& text)
    {
        form->editFolder->Clear();
        ft::TypeText(form->editFolder, text);
    }
    void ClickItem(int index)
    {
        const QRect r = form->PathList->visualItemRect(form->PathList->item(index));
        ft::Activate(form->PathList);
        ft::MouseClick(ft::InputWidget(form->PathList), r.center());
    }

    // Paths of the three folders created in SetUp, which exist on disk.
    std::string a, b, c;
};

// At show, each listed folder that does not exist is asked about in list order. Here m is answered
// Yes and deleted, while n is answered No and kept. The existing b and a, and the empty item, pass
// without a question. The result is [b][][a][n] in the original order.
TEST_F(OrderedPathsTest, ShowAsksAboutMissingFoldersAndOkKeepsTheOrder)
{
    const std::string m = folder->Path("missing1"), n = folder->Path("missing2");
    SetItems({b, m, "", a, n});
    services->ExpectMessage(m + " does not exist, Delete?", sys::mrYes);
    services->ExpectMessage(n + " does not exist, Delete?", sys::mrNo);
    // Row 0 is selected at show, yet Add and Remove both start disabled.
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(form->PathList->ItemIndex(), 0);
                  EXPECT_FALSE(form->AddButton->Enabled());
                  EXPECT_FALSE(form->RemoveButton->Enabled());
                  ft::ClickButton(form->OkButton);
              }}),
              sys::mrOk);
    EXPECT_EQ(Items(), "[" + b + "][][" + a + "][" + n + "]");
    // Seen() records the dialogs in the order they were shown, so index 0 is the question about m.
    EXPECT_EQ(services->Seen()[0].Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtWarning));
    EXPECT_EQ(services->Seen()[0].Buttons, sys::ButtonsName(sys::TMsgDlgButtons::YesNo));
}

// Keys sent with no target reach the folder field, so the field has the focus when the editor
// opens. Enter with a folder not yet listed acts as Add: "x" is relative, so it counts as missing
// and the question is asked. Once "x" is listed and Add is disabled, the second Enter closes the
// editor with OK.
TEST_F(OrderedPathsTest, TypingAtOnceGoesIntoTheFolderFieldWhereEnterAddsItAndThenConfirms)
{
    SetItems({a});
    services->ExpectMessage("x does not exist, continue?", sys::mrYes);
    // Keys as the window system delivers them, to whatever has the focus when the editor opens.
    EXPECT_EQ(Run({[&] {
                       ft::PressKey('X', Qt::NoModifier, "x");
                       EXPECT_EQ(form->editFolder->Text(), "x");
                       EXPECT_TRUE(form->AddButton->Enabled());
                       ft::PressKey(Qt::Key_Return);
                   },
                   [&] {
                       EXPECT_TRUE(form->isVisible());
                       EXPECT_EQ(Items(), "[" + a + "][x]");
                       EXPECT_FALSE(form->AddButton->Enabled());
                       ft::PressKey(Qt::Key_Return);  // listed now: Enter is OK's
                   }}),
              sys::mrOk);
    EXPECT_EQ(Items(), "[" + a + "][x]");
    // Tab from the Help button reaches OK's row before the file buttons.
    std::vector<QWidget*> chain;
    // Walks the focus chain once around, from the widget after the list back to the list. It stops
    // early on a null link, so each widget is collected only once.
    for (QWidget* w = form->PathList->nextInFocusChain(); w && w != form->PathList; w = w->nextInFocusChain())
        chain.push_back(w);
    // A widget not in the chain gets chain.size(), so it compares as coming after every widget
    // that is present.
    auto at = [&](QWidget* w) { return std::find(chain.begin(), chain.end(), w) - chain.begin(); };
    EXPECT_LT(at(form->OkButton), at(form->LoadFrom));
    EXPECT_LT(at(form->editFolder), at(form->OkButton));
}

// OK with a folder typed but not added runs the same check as Add before it closes. After No, the
// editor stays open and nothing is listed. Typing the existing b and pressing OK then adds b
// without a question and closes.
TEST_F(OrderedPathsTest, OkAddsAFolderTypedAndNotYetAddedBeforeItCloses)
{
    SetItems({a});
    const std::string missing = folder->Path("nowhere");
    services->ExpectMessage(missing + " does not exist, continue?", sys::mrNo);
    EXPECT_EQ(Run({[&] {
                       TypeFolder(missing);
                       ft::ClickButton(form->OkButton);
                   },
                   [&] {
                       // Declined: the editor stays open with the folder in its field.
                       EXPECT_TRUE(form->isVisible());
                       EXPECT_EQ(form->editFolder->Text(), missing);
                       EXPECT_EQ(Items(), "[" + a + "]");
                       TypeFolder(b);
                       ft::ClickButton(form->OkButton);
                   }}),
              sys::mrOk);
    EXPECT_EQ(Items(), "[" + a + "][" + b + "]");
}

// The two answers are used in order: the first Add of the missing folder is answered No and the
// second Yes. Adding a folder that is already listed, in any letter case, neither adds it nor
// asks.
TEST_F(OrderedPathsTest, AddTakesNewFoldersOnceAndAsksAboutMissingOnes)
{
    const std::string missing = folder->Path("nowhere");
    services->ExpectMessage(missing + " does not exist, continue?", sys::mrNo);
    services->ExpectMessage(missing + " does not exist, continue?", sys::mrYes);
    EXPECT_EQ(Run({[&] {
                  TypeFolder(a);
                  EXPECT_TRUE(form->AddButton->Enabled());
                  ft::ClickButton(form->AddButton);
                  EXPECT_EQ(Items(), "[" + a + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 0);
                  EXPECT_FALSE(form->AddButton->Enabled());
                  EXPECT_TRUE(form->RemoveButton->Enabled());  // for the new row, selected
                  // The same folder in other letter case is in the list already.
                  TypeFolder(folder->Root() + "/a");
                  ft::ClickButton(form->AddButton);
                  EXPECT_EQ(Items(), "[" + a + "]");
                  EXPECT_FALSE(form->AddButton->Enabled());
                  TypeFolder(missing);
                  ft::ClickButton(form->AddButton);  // No
                  EXPECT_EQ(Items(), "[" + a + "]");
                  // Declined, the folder stays in the field and Add stays at hand for it.
                  EXPECT_EQ(form->editFolder->Text(), missing);
                  EXPECT_TRUE(form->AddButton->Enabled());
                  ft::ClickButton(form->AddButton);  // Yes
                  EXPECT_EQ(Items(), "[" + a + "][" + missing + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 1);
                  EXPECT_FALSE(form->AddButton->Enabled());
                  // Remove at once takes the new row away again.
                  ASSERT_TRUE(form->RemoveButton->Enabled());
                  ft::ClickButton(form->RemoveButton);
                  EXPECT_EQ(Items(), "[" + a + "]");
                  // An empty edit only disables the buttons.
                  form->editFolder->Clear();
                  // The handler is called directly because an empty field leaves Add disabled, so
                  // a click would not reach it. This checks that the handler itself copes with
                  // empty text.
                  form->AddButtonClick(form->AddButton);
                  EXPECT_FALSE(form->RemoveButton->Enabled());
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
}

// The first run only collects the names of the focusable controls. Each later pass reopens the
// editor, selects row 1, takes a snapshot of the entered data and presses Enter on one control.
// Changed returns "" when nothing the user entered differs, and the list order is checked after
// every pass.
TEST_F(OrderedPathsTest, EnterWithTheFocusOnAnyControlIsOksAndKeepsTheListAsTheUserLeftIt)
{
    // The user picked the second folder (it shows in the field); Enter on any
    // control closes the editor with OK and the list as it was, nothing else.
    SetItems({b, a, c});
    std::vector<std::string> names;
    Run({[&] {
        ClickItem(1);
        for (forms::TControl* control : enter_testing::FocusableControls(form.get())) names.push_back(control->Name());
    }});
    EXPECT_GE(names.size(), 11u) << "the list, the field and every button";
    for (const std::string& name : names) {
        std::vector<std::string> entered;
        EXPECT_EQ(Run({[&] {
                      ClickItem(1);
                      entered = enter_testing::EnteredData(form.get());
                      // The control is looked up again by name in each pass rather than kept from
                      // the first run.
                      enter_testing::PressEnterOn(form->FindControl(name));
                  }}),
                  sys::mrOk)
            << name;
        EXPECT_EQ(enter_testing::Changed(entered, enter_testing::EnteredData(form.get())), "") << name;
        EXPECT_EQ(Items(), "[" + b + "][" + a + "][" + c + "]") << name;
    }
}

// A list holding one empty item counts as empty. The first Add replaces that item instead of
// adding after it, so two Adds give two rows, not three.
TEST_F(OrderedPathsTest, AListOfOneEmptyItemTakesTheFirstFolderInItsPlace)
{
    SetItems({""});
    EXPECT_EQ(Run({[&] {
                  TypeFolder(a);
                  ft::ClickButton(form->AddButton);
                  TypeFolder(b);
                  ft::ClickButton(form->AddButton);
                  EXPECT_EQ(Items(), "[" + a + "][" + b + "]");
                  ft::ClickButton(form->OkButton);
              }}),
              sys::mrOk);
}

// Remove selects the row before the removed one, or the new first row when the first was removed,
// and copies that row into the field. For example, removing c at index 2 of [a][b][c] selects
// index 1 and shows b. Removing the only row empties the list and disables both buttons.
TEST_F(OrderedPathsTest, RemoveSelectsTheItemBeforeOrTheFirst)
{
    SetItems({a, b, c});
    EXPECT_EQ(Run({[&] {
                  ClickItem(2);
                  EXPECT_EQ(form->editFolder->Text(), c);
                  EXPECT_TRUE(form->RemoveButton->Enabled());
                  ft::ClickButton(form->RemoveButton);
                  EXPECT_EQ(Items(), "[" + a + "][" + b + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 1);
                  EXPECT_EQ(form->editFolder->Text(), b);
                  ClickItem(0);
                  ft::ClickButton(form->RemoveButton);
                  EXPECT_EQ(Items(), "[" + b + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 0);
                  EXPECT_EQ(form->editFolder->Text(), b);
                  ft::ClickButton(form->RemoveButton);
                  EXPECT_EQ(Items(), "");
                  EXPECT_FALSE(form->RemoveButton->Enabled());
                  EXPECT_FALSE(form->AddButton->Enabled());
                  // A text that is not in the list removes nothing.
                  SetItems({a});
                  // SetText plus a direct call to the handler, because b is not listed. The
                  // handler matches by the field's text, so a text that is not in the list leaves
                  // [a] unchanged.
                  form->editFolder->SetText(b);
                  form->RemoveButtonClick(form->RemoveButton);
                  EXPECT_EQ(Items(), "[" + a + "]");
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
}

// Row 0 is selected at show, so Up does nothing at first. Trace: Down moves a to index 1, giving
// [b][a][c]. Two more Downs move it to 2, and the second of them hits the end and does nothing. Up
// brings it back to 1. The selection follows the moved item each time.
TEST_F(OrderedPathsTest, UpAndDownMoveTheSelectedItemWithinTheList)
{
    SetItems({a, b, c});
    EXPECT_EQ(Run({[&] {
                  ft::ClickButton(form->UpButton);  // the first: nothing
                  EXPECT_EQ(Items(), "[" + a + "][" + b + "][" + c + "]");
                  ft::ClickButton(form->DownButton);
                  EXPECT_EQ(Items(), "[" + b + "][" + a + "][" + c + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 1);
                  ft::ClickButton(form->DownButton);
                  ft::ClickButton(form->DownButton);  // the last: nothing
                  EXPECT_EQ(Items(), "[" + b + "][" + c + "][" + a + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 2);
                  ft::ClickButton(form->UpButton);
                  EXPECT_EQ(Items(), "[" + b + "][" + a + "][" + c + "]");
                  EXPECT_EQ(form->PathList->ItemIndex(), 1);
                  ft::ClickButton(form->OkButton);
              }}),
              sys::mrOk);
    EXPECT_EQ(Items(), "[" + b + "][" + a + "][" + c + "]");
}

// An answer of "" stands for a cancelled folder dialog. The first Browse fills the field with c
// and enables Add; the cancelled one empties the field instead of keeping c.
TEST_F(OrderedPathsTest, BrowseReplacesTheEditAndCancelEmptiesIt)
{
    services->ExpectFolder(c);
    services->ExpectFolder("");
    EXPECT_EQ(Run({[&] {
                  ft::ClickButton(form->BrowseButton);
                  EXPECT_EQ(form->editFolder->Text(), c);
                  EXPECT_TRUE(form->AddButton->Enabled());
                  ft::ClickButton(form->BrowseButton);
                  EXPECT_EQ(form->editFolder->Text(), "");
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
    EXPECT_EQ(services->Seen()[0].Title, "Browse to Folder");
    // The browse dialog is opened with empty text, not with the field's content.
    EXPECT_EQ(services->Seen()[0].Text, "");
}

TEST_F(OrderedPathsTest, PathListRoundTripSortsOnSaveAndLoadsInFileOrder)
{
    const std::string file = folder->Path("board.sp");
    form->PromptTitle = "Path List";
    // Two folders whose names differ only in case.
    SetItems({c, a, b, folder->Dir("a")});
    services->ExpectSave("", "Save Path List");
    services->ExpectSave(file, "Save Path List");
    services->ExpectOpen(file, "Load Path List");
    EXPECT_EQ(Run({[&] {
                  // An ExpectSave answer of "" cancels the dialog, so no file appears. The dialog
                  // was still set up from FileName plus PathListExt and from InitialDir.
                  // FilterIndex 2 picks the path-list filter over "All Files".
                  ft::ClickButton(form->SaveTo);  // cancelled
                  EXPECT_FALSE(sys::FileExists(file));
                  EXPECT_EQ(form->SaveDialog1.FileName, "board.sp");
                  EXPECT_EQ(form->SaveDialog1.InitialDir, folder->Root() + "/");
                  EXPECT_EQ(form->SaveDialog1.Filter, "All Files (*.*)|*.*|Path List(*.sp)|*.sp");
                  EXPECT_EQ(form->SaveDialog1.FilterIndex, 2);
                  ft::ClickButton(form->SaveTo);
                  // The list keeps its own order; the file is sorted, a folder once.
                  EXPECT_EQ(Items(), "[" + c + "][" + a + "][" + b + "][" + folder->Root() + "/a]");
                  // Every line ends with CR LF, the last one too.
                  EXPECT_EQ(ReadAll(file), a + "\r\n" + b + "\r\n" + c + "\r\n");
                  // Loading replaces the list with the file's lines in file order.
                  ft::ClickButton(form->LoadFrom);
                  EXPECT_EQ(form->OpenDialog1.Filter, "All Files (*.*)|*.*|PathList(*.sp)|*.sp");
                  EXPECT_EQ(Items(), "[" + a + "][" + b + "][" + c + "]");
                  ft::ClickButton(form->OkButton);
              }}),
              sys::mrOk);
}

// The loop queues a save answer and an overwrite question per click, in the order of the three
// clicks. Cancel leaves the file alone. No appends the sorted list after the file's lines, even
// where a line already appears in the file. Yes replaces the file with the sorted list.
TEST_F(OrderedPathsTest, AnExistingFileIsOverwrittenAppendedToOrLeftAlone)
{
    const std::string file = folder->Touch("board.sp", "/z\r\n/b\r\n");
    SetItems({b, a});
    for (int answer : {sys::mrCancel, sys::mrNo, sys::mrYes}) {
        services->ExpectSave(file);
        services->ExpectMessage("Yes to OverWrite, No to Append, Cancel to do nothing", answer);
    }
    std::vector<std::string> contents;
    EXPECT_EQ(Run({[&] {
                  for (int i = 0; i < 3; ++i) {
                      ft::ClickButton(form->SaveTo);
                      contents.push_back(ReadAll(file));
                  }
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0], "/z\r\n/b\r\n");
    // The file's lines first, in their order, then the sorted folders, duplicates included.
    EXPECT_EQ(contents[1], "/z\r\n/b\r\n" + a + "\r\n" + b + "\r\n");
    EXPECT_EQ(contents[2], a + "\r\n" + b + "\r\n");
    // Seen() also records the save dialogs, so index 1 is the first overwrite question.
    EXPECT_EQ(services->Seen()[1].Title, "Path List File Exists");
    EXPECT_EQ(services->Seen()[1].Buttons, sys::ButtonsName(sys::TMsgDlgButtons::YesNoCancel));
}

// The first save writes paths.sp, because the typed name has no extension. The second save
// resolves the same name to paths.sp, finds that file and asks; Cancel leaves it. No file named
// plainly "paths" is ever made.
TEST_F(OrderedPathsTest, ANameSavedWithoutExtensionGetsTheListsOneAndAnExistingFileIsAskedAbout)
{
    SetItems({b, a});
    const std::string typed = folder->Path("paths");
    services->ExpectSave(typed);
    services->ExpectSave(typed);
    services->ExpectMessage("Yes to OverWrite, No to Append, Cancel to do nothing", sys::mrCancel);
    EXPECT_EQ(Run({[&] {
                  ft::ClickButton(form->SaveTo);
                  ft::ClickButton(form->SaveTo);  // the same name again: the file now exists
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
    EXPECT_EQ(ReadAll(typed + ".sp"), a + "\r\n" + b + "\r\n");
    EXPECT_FALSE(sys::FileExists(typed));
}

// The file starts with a byte order mark that must not end up in the first item. The empty middle
// line becomes an empty item, and the last line ends in LF alone. Non-ASCII bytes come back as
// they were stored.
TEST_F(OrderedPathsTest, LoadingKeepsEmptyLinesAndHonoursAByteOrderMark)
{
    const std::string file = folder->Touch("list.sp", "\xEF\xBB\xBF/x\r\n\r\n/caf\xC3\xA9\n");
    services->ExpectOpen(file);
    // A cancelled open dialog leaves the loaded list as it is.
    services->ExpectOpen("");
    EXPECT_EQ(Run({[&] {
                  ft::ClickButton(form->LoadFrom);
                  EXPECT_EQ(Items(), "[/x][][/caf\xC3\xA9]");
                  ft::ClickButton(form->LoadFrom);  // cancelled: the list stays
                  EXPECT_EQ(Items(), "[/x][][/caf\xC3\xA9]");
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
}

// The stored position and last folder are applied at show. The first run moves the form and
// cancels, and the stored Top stays at 70. The second run moves it and presses OK. move takes x
// then y, so Left becomes 110 and Top 120. LastDir is written back unchanged.
TEST_F(OrderedPathsTest, SettingsAreReadAtShowAndWrittenByOkOnly)
{
    reg->SetIntegerInRegistry("SearchPathFormTop", 70);
    reg->SetIntegerInRegistry("SearchPathFormLeft", 90);
    reg->SetStringInRegistry("SearchPathLastDir", "/last");
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(form->Top(), 70);
                  EXPECT_EQ(form->Left(), 90);
                  EXPECT_EQ(form->LastDir, "/last");
                  EXPECT_EQ(form->PathListExt, "sp");
                  form->move(110, 120);
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
    EXPECT_EQ(reg->GetIntegerFromRegistry("SearchPathFormTop"), 70);
    EXPECT_EQ(Run({[&] {
                  form->move(110, 120);
                  ft::ClickButton(form->OkButton);
              }}),
              sys::mrOk);
    EXPECT_EQ(reg->GetIntegerFromRegistry("SearchPathFormTop"), 120);
    EXPECT_EQ(reg->GetIntegerFromRegistry("SearchPathFormLeft"), 110);
    EXPECT_EQ(reg->GetStringFromRegistry("SearchPathLastDir"), "/last");
}

// With nothing stored, the editor opens at top 250 and left 300.
TEST_F(OrderedPathsTest, DefaultPositionWhenNoneIsStored)
{
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(form->Top(), 250);
                  EXPECT_EQ(form->Left(), 300);
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
}

// Each missing input is reported in turn, as a custom-type message, and the editor still works. OK
// keeps the list, and with no store nothing is written to a settings file in the test folder.
TEST_F(OrderedPathsTest, MissingInputsAreReportedAndNoStoreMeansNoSettings)
{
    form->Reg = nullptr;
    form->FileName.clear();
    form->PathListExt.clear();
    services->ExpectMessage("Registry component not assigned", sys::mrOk);
    services->ExpectMessage("Default filename not assigned", sys::mrOk);
    services->ExpectMessage("Default extension not assigned", sys::mrOk);
    SetItems({a});
    EXPECT_EQ(Run({[&] {
                  EXPECT_EQ(form->PathList->ItemIndex(), 0);
                  ft::ClickButton(form->OkButton);
              }}),
              sys::mrOk);
    EXPECT_EQ(Items(), "[" + a + "]");
    EXPECT_EQ(services->Seen()[0].Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtCustom));
    EXPECT_FALSE(sys::FileExists(folder->Path("settings.reg")));
}

// The first Help click finds no file and names its full path. Touch then creates the file, and the
// second click shows help. The last recorded dialog carries the topic as its text.
TEST_F(OrderedPathsTest, HelpShowsTheTopicOrSaysTheFileIsMissing)
{
    form->HelpFileName = folder->Path("Help/TorvaneIdf.chm");
    form->SearchPathHelpTopic = "Setting_Up_Part_Search_Paths";
    services->ExpectMessage(form->HelpFileName + " does not exist", sys::mrOk);
    services->ExpectHelp(true);
    EXPECT_EQ(Run({[&] {
                  ft::ClickButton(form->HelpButton);
                  folder->Touch("Help/TorvaneIdf.chm");
                  ft::ClickButton(form->HelpButton);
                  ft::ClickButton(form->CancelButton);
              }}),
              sys::mrCancel);
    EXPECT_EQ(services->Seen().back().Text, "Setting_Up_Part_Search_Paths");
}

}  // namespace
