// The behaviour the dialogs rely on, with real widgets on the offscreen
// platform: click and change events by code and by the user, modal results,
// focus order, key preview, exceptions in handlers and long runs.
#include "ControlMaking.h"
#include "Forms.h"
#include "FormsTesting.h"
#include "ServicesTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace forms;
namespace ft = forms::testing;

namespace {

// A small form with one control of each kind the behaviours need.
class TBehaviourForm : public TForm {
public:
    TBehaviourForm()
    {
        SetName("BehaviourForm");
        SetCaption("Behaviour");
        SetClientWidth(420);
        SetClientHeight(300);
        // The page control fills the top 240 pixels of the 300-pixel client area, so the buttons
        // at y 260 sit below it on the form itself and stay visible whichever sheet is active.
        Pages = Make<TPageControl>(this, "Pages", 0, 0, 420, 240);
        // Sheets take their index in creation order: First is page 0 and Second page 1, which the
        // page tests rely on when they read ActivePageIndex or click tab 1.
        First = MakeSheet(Pages, "First", "&First");
        Second = MakeSheet(Pages, "Second", "&Second");

        Check = MakeCaptioned<TCheckBox>(First, "Check", "&Check", 8, 8, 120, 20);
        Check2 = MakeCaptioned<TCheckBox>(First, "Check2", "Check 2", 8, 32, 120, 20);
        Radio1 = MakeCaptioned<TRadioButton>(First, "Radio1", "One", 140, 8, 80, 20);
        Radio2 = MakeCaptioned<TRadioButton>(First, "Radio2", "Two", 140, 32, 80, 20);
        Edit1 = Make<TEdit>(First, "Edit1", 8, 60, 150, 22);
        // Only Edit1 gets a help context of its own; the F1 test expects Edit2 to fall back to the
        // form's context.
        Edit1->HelpContext = 1010;
        Edit2 = Make<TEdit>(First, "Edit2", 8, 90, 150, 22);
        Combo = Make<TComboBox>(First, "Combo", 8, 120, 150, 22);
        // The order of the items matters: index 1 is "Inch", and pressing Down from there must
        // land on index 2.
        Combo->Items->Add("Millimeter");
        Combo->Items->Add("Inch");
        Combo->Items->Add("Thou");

        OkButton = MakeCaptioned<TButton>(this, "OkButton", "&OK", 8, 260, 75, 25);
        // OK and Cancel carry modal results so their clicks end ShowModal; Cancel also answers
        // Escape.
        OkButton->ModalResult = sys::mrOk;
        CancelButton = MakeCaptioned<TButton>(this, "CancelButton", "&Cancel", 90, 260, 75, 25);
        CancelButton->ModalResult = sys::mrCancel;
        CancelButton->Cancel = true;
        // PlainButton has no modal result, so clicking it only runs its handler, and its "&Run"
        // caption gives it the Alt+R access key.
        PlainButton = MakeCaptioned<TButton>(this, "PlainButton", "&Run", 172, 260, 75, 25);
        StopButton = MakeCaptioned<TButton>(this, "StopButton", "Stop", 254, 260, 65, 25);
        StopButton->SetPicture(TButtonPicture::Stop);
        // StopRequest is set only here; the ProcessMessages test polls it to learn that the posted
        // Stop click was delivered.
        StopButton->OnClick = [this](TObject*) { StopRequest = true; };
    }

    TPageControl* Pages;
    TTabSheet *First, *Second;
    TCheckBox *Check, *Check2;
    TRadioButton *Radio1, *Radio2;
    TEdit *Edit1, *Edit2;
    TComboBox* Combo;
    TButton *OkButton, *CancelButton, *PlainButton, *StopButton;
    bool StopRequest = false;
    // Handlers append to Log in the order they run, and the tests compare the whole vector, so
    // nesting and order both show.
    std::vector<std::string> Log;
    // The returned handler captures this, so it must not be kept beyond the form's life.
    TNotifyEvent Logger(const std::string& what)
    {
        return [this, what](TObject*) { Log.push_back(what); };
    }
};

// Each test gets a fresh form, while services scripts the messages and help requests the form
// raises and records them in Seen.
class FormBehaviour : public services_testing::TScriptedServicesTest {
protected:
    TBehaviourForm form;
};

using Log = std::vector<std::string>;

TEST_F(FormBehaviour, CheckBoxRunsOnClickWhenItsStateChangesByCodeOrClickAndReentrantly)
{
    form.Check->OnClick = [&](TObject*) {
        form.Log.push_back(form.Check->Checked() ? "check on" : "check off");
        // A handler that changes another control runs that control's handler inside its own.
        form.Check2->SetChecked(form.Check->Checked());
        form.Log.push_back("check done");
    };
    form.Check2->OnClick = form.Logger("check2");
    // Trace: Check goes from unchecked to checked, its handler logs "check on", then sets Check2,
    // whose handler logs "check2" before the outer handler resumes with "check done".
    form.Check->SetChecked(true);
    form.Check->SetChecked(true);  // no change: no click
    EXPECT_EQ(form.Log, (Log{"check on", "check2", "check done"}));
    form.Log.clear();
    form.ShowForm();
    // The checked box is toggled off by the user click, so both boxes end unchecked and the same
    // nested sequence is logged with "check off".
    ft::ClickBox(form.Check);
    EXPECT_FALSE(form.Check->Checked());
    EXPECT_EQ(form.Log, (Log{"check off", "check2", "check done"}));
}

TEST_F(FormBehaviour, RadioButtonRunsOnClickOnlyWhenItBecomesChecked)
{
    form.Radio1->OnClick = form.Logger("r1");
    form.Radio2->OnClick = form.Logger("r2");
    form.Radio1->SetChecked(true);
    form.Radio2->SetChecked(true);  // unchecks Radio1 without its click
    EXPECT_FALSE(form.Radio1->Checked());
    form.Radio2->SetChecked(false);  // none checked: allowed, no click
    EXPECT_FALSE(form.Radio2->Checked());
    EXPECT_FALSE(form.Radio1->Checked());
    // Radio2 is already unchecked, so this second call changes nothing and logs nothing.
    form.Radio2->SetChecked(false);
    EXPECT_EQ(form.Log, (Log{"r1", "r2"}));
    form.ShowForm();
    // With no button checked, the click checks Radio1 and logs "r1"; clicking it again while it is
    // checked leaves the log alone.
    ft::ClickBox(form.Radio1);
    ft::ClickBox(form.Radio1);  // already checked: nothing
    EXPECT_TRUE(form.Radio1->Checked());
    EXPECT_EQ(form.Log, (Log{"r1", "r2", "r1"}));
}

TEST_F(FormBehaviour, EditRunsOnChangeWhenItsTextChangesByCodeAndReentrantly)
{
    form.Edit1->OnChange = [&](TObject*) {
        form.Log.push_back("e1 " + form.Edit1->Text());
        form.Edit2->SetText("from " + form.Edit1->Text());
    };
    form.Edit2->OnChange = [&](TObject*) {
        form.Log.push_back("e2 " + form.Edit2->Text());
        // A handler may change its own edit again.
        if (sys::StartsText("from", form.Edit2->Text())) form.Edit2->SetText("done");
    };
    // Trace: "a" logs "e1 a", sets Edit2 to "from a", which logs "e2 from a" and then sets "done";
    // "done" does not start with "from", so the chain stops there.
    form.Edit1->SetText("a");
    form.Edit1->SetText("a");  // the same text: no change
    EXPECT_EQ(form.Log, (Log{"e1 a", "e2 from a", "e2 done"}));
    EXPECT_EQ(form.Edit2->Text(), "done");
    form.Log.clear();
    form.ShowForm();
    // The typed character joins the text already there, so Edit1 becomes "ab" and the same chain
    // runs with "from ab".
    ft::TypeText(form.Edit1, "b");
    EXPECT_EQ(form.Log, (Log{"e1 ab", "e2 from ab", "e2 done"}));
}

TEST_F(FormBehaviour, ComboAndPageChangedByCodeRunNoOnChangeButUserChangesDo)
{
    form.Combo->OnChange = form.Logger("combo");
    form.Pages->OnChange = form.Logger("pages");
    form.Pages->OnChanging = [&](TObject*, bool&) { form.Log.push_back("changing"); };
    form.First->OnHide = form.Logger("first hide");
    form.Second->OnShow = form.Logger("second show");
    EXPECT_EQ(form.Combo->ItemIndex(), -1);  // items added choose nothing
    form.Combo->SetItemIndex(1);
    EXPECT_EQ(form.Combo->Text(), "Inch");
    // Switching the page by code runs the sheets' OnHide and OnShow but neither OnChanging nor
    // OnChange of the page control.
    form.Pages->SetActivePage(form.Second);
    EXPECT_EQ(form.Pages->ActivePageIndex(), 1);
    EXPECT_EQ(form.Log, (Log{"first hide", "second show"}));

    form.Log.clear();
    // No handler is set for Second hiding or First showing, so this switch back leaves the cleared
    // log empty.
    form.Pages->SetActivePage(form.First);
    form.ShowForm();
    // The user picks an entry with the keyboard and a tab with the mouse.
    ft::FocusControl(form.Combo);
    // Down moves from "Inch" (1) to "Thou" (2) and, being a user change, logs "combo".
    ft::PressKey(Qt::Key_Down);
    EXPECT_EQ(form.Combo->ItemIndex(), 2);
    ft::MouseClick(form.Pages->tabBar(), form.Pages->tabBar()->tabRect(1).center());
    EXPECT_EQ(form.Pages->ActivePage(), form.Second);
    // On a user tab click OnChanging runs first, then the sheets hide and show, and OnChange comes
    // last.
    EXPECT_EQ(form.Log, (Log{"combo", "changing", "first hide", "second show", "pages"}));
}

TEST_F(FormBehaviour, OnChangingCanKeepThePage)
{
    // Refusing in OnChanging keeps both the form's ActivePage and the widget's own currentIndex on
    // page 0, and stops OnShow and OnChange.
    form.Pages->OnChanging = [](TObject*, bool& allow) { allow = false; };
    form.Pages->OnChange = form.Logger("pages");
    form.Second->OnShow = form.Logger("second show");
    form.ShowForm();
    ft::MouseClick(form.Pages->tabBar(), form.Pages->tabBar()->tabRect(1).center());
    EXPECT_EQ(form.Pages->ActivePage(), form.First);
    EXPECT_EQ(form.Pages->currentIndex(), 0);
    EXPECT_TRUE(form.Log.empty());
}

TEST_F(FormBehaviour, ButtonSetsTheResultBeforeItsHandlerAndTheFormClosesAfterIt)
{
    int seen = -1;
    form.OkButton->OnClick = [&](TObject*) { seen = form.ModalResult(); };
    // The actions handed to WhileModal run while the following ShowModal is waiting, so they can
    // click the form's buttons.
    ft::WhileModal(form, [&] { ft::ClickButton(form.OkButton); });
    // seen equal to mrOk shows the button's result was set before its handler ran; the hidden form
    // shows the close came after the handler.
    EXPECT_EQ(form.ShowModal(), sys::mrOk);
    EXPECT_EQ(seen, sys::mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormBehaviour, AHandlerThatSetsTheResultBackToNoneKeepsTheFormOpen)
{
    int clicks = 0;
    form.OkButton->OnClick = [&](TObject*) {
        // Only the first click puts the result back to mrNone, so the form stays open; the second
        // click keeps mrOk and ends ShowModal.
        if (++clicks == 1) form.SetModalResult(sys::mrNone);
    };
    bool openAfterFirst = false;
    ft::WhileModal(form, {
                             [&] { ft::ClickButton(form.OkButton); },
                             [&] {
                                 openAfterFirst = form.isVisible();
                                 ft::ClickButton(form.OkButton);
                             },
                         });
    EXPECT_EQ(form.ShowModal(), sys::mrOk);
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(clicks, 2);
}

TEST_F(FormBehaviour, AResultSetDuringOnShowClosesTheForm)
{
    // The result set from OnShow ends ShowModal with no user action.
    form.OnShow = [&](TObject*) { form.SetModalResult(sys::mrYes); };
    EXPECT_EQ(form.ShowModal(), sys::mrYes);
    EXPECT_FALSE(form.isVisible());
    // Shown again, the form starts with no result.
    form.OnShow = nullptr;
    ft::WhileModal(form, [&] { ft::ClickButton(form.CancelButton); });
    EXPECT_EQ(form.ShowModal(), sys::mrCancel);
}

TEST_F(FormBehaviour, CloseQueryAndOnCloseCanKeepTheFormOpen)
{
    int queries = 0;
    // canClose is false only for the first query, since 1 > 1 fails.
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    int closes = 0;
    form.OnClose = [&](TObject*, TCloseAction& action) {
        // Trace: click 1 is refused by the query and never reaches OnClose; click 2 passes the
        // query and is refused by OnClose; click 3 passes both, giving 3 queries and 2 closes.
        if (++closes == 1) action = caNone;
    };
    ft::WhileModal(form, {
                             [&] { ft::ClickButton(form.CancelButton); },  // refused by OnCloseQuery
                             [&] { ft::ClickButton(form.CancelButton); },  // refused by OnClose
                             [&] { ft::ClickButton(form.CancelButton); },
                         });
    EXPECT_EQ(form.ShowModal(), sys::mrCancel);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(closes, 2);
}

TEST_F(FormBehaviour, EscapeClicksTheCancelButtonAndEnterTheDefaultButton)
{
    form.OkButton->SetDefault(true);
    ft::WhileModal(form, [&] {
        ft::FocusControl(form.Edit1);
        // Escape pressed in an edit reaches the button marked Cancel.
        ft::PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(form.ShowModal(), sys::mrCancel);
    ft::WhileModal(form, [&] {
        ft::FocusControl(form.Edit1);
        // The "\r" text goes with the key so the press carries the character as well as the key
        // code.
        ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
    });
    EXPECT_EQ(form.ShowModal(), sys::mrOk);
}

TEST_F(FormBehaviour, EnterClicksOnlyTheButtonMadeTheDefault)
{
    // Neither the first button nor the focused one takes Enter: without a
    // default the form ignores it, with one only the default is clicked.
    for (TButton* b : {form.OkButton, form.CancelButton, form.PlainButton})
        b->OnClick = form.Logger(b->Name() + " clicked");
    // The focused list mixes the buttons themselves with other kinds of controls, so no focused
    // widget takes Enter for itself.
    std::vector<QWidget*> focused{form.PlainButton, form.OkButton, form.CancelButton,
                                  form.Edit1,       form.Check,    form.Combo};
    for (bool withDefault : {false, true}) {
        form.OkButton->SetDefault(withDefault);
        for (QWidget* w : focused) {
            form.Log.clear();
            ft::WhileModal(form, [&] {
                ft::FocusControl(w);
                ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
            });
            // Streaming the widget's name makes a failure show which focused control broke the
            // rule.
            EXPECT_EQ(form.ShowModal(), withDefault ? sys::mrOk : sys::mrCancel) << w->objectName().toStdString();
            // Without a default, the empty log shows that no button's handler ran on Enter, the
            // Cancel button's included.
            EXPECT_EQ(form.Log, withDefault ? Log{"OkButton clicked"} : Log{}) << w->objectName().toStdString();
        }
    }
}

TEST_F(FormBehaviour, AltWithALetterTypesNothingAndAnAccessKeyClicksItsControl)
{
    int runs = 0;
    form.PlainButton->OnClick = [&](TObject*) { ++runs; };
    form.ShowForm();
    ft::TypeText(form.Edit1, "ab");
    QTest::keyClick(form.Edit1, Qt::Key_U, Qt::AltModifier);  // no control has U
    QTest::keyClick(form.Edit1, Qt::Key_R, Qt::AltModifier);  // "&Run" (the click comes as the button's animation ends)
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 2000));
    form.PlainButton->Hide();
    QTest::keyClick(form.Edit1, Qt::Key_R, Qt::AltModifier);  // hidden: no access key any more
    // The wait leaves time for a late click to arrive, so runs staying at 1 shows that the hidden
    // button really ignored Alt+R.
    QTest::qWait(300);
    EXPECT_EQ(runs, 1);
    // Neither Alt+U nor either Alt+R typed a character into the edit.
    EXPECT_EQ(form.Edit1->Text(), "ab");
    // AltGr, which comes as Ctrl and Alt on some keyboards, still types its character.
    QTest::keyClick(form.Edit1, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form.Edit1->Text(), "ab@");
}

TEST_F(FormBehaviour, TheFocusedEditExitsBeforeTheClickOfTheButtonThatTakesTheFocus)
{
    form.Edit1->OnEnter = form.Logger("enter");
    form.Edit1->OnExit = form.Logger("exit");
    form.PlainButton->OnClick = form.Logger("click");
    form.ShowForm();
    ft::FocusControl(form.Edit1);
    ft::ClickButton(form.PlainButton);
    // The edit's OnExit comes before the button's OnClick when the click moves the focus.
    EXPECT_EQ(form.Log, (Log{"enter", "exit", "click"}));
    EXPECT_TRUE(form.PlainButton->Focused());
}

TEST_F(FormBehaviour, KeyPreviewSeesKeysBeforeTheControlAndCanRefuseThem)
{
    form.KeyPreview = true;
    form.OnKeyPress = [&](TObject*, TChar& key) {
        form.Log.push_back("form " + CharToUtf8(key));
        // Trace of "a1xu": "a" passes both handlers and is typed; "1" is refused by the form; "x"
        // passes the form and is refused by the edit; "u" passes the form and the edit turns it
        // into "U", so the text is "aU".
        if (key >= '0' && key <= '9') key = 0;  // refused: the edit never sees it
    };
    form.Edit1->OnKeyPress = [&](TObject*, TChar& key) {
        form.Log.push_back("edit " + CharToUtf8(key));
        if (key == 'x') key = 0;
        if (key == 'u') key = 'U';  // replaced by another character
    };
    form.ShowForm();
    ft::TypeText(form.Edit1, "a1xu");
    EXPECT_EQ(form.Edit1->Text(), "aU");
    EXPECT_EQ(form.Log, (Log{"form a", "edit a", "form 1", "form x", "edit x", "form u", "edit u"}));
}

TEST_F(FormBehaviour, KeyDownPreviewCanSwallowEnterBeforeTheDefaultButton)
{
    form.KeyPreview = true;
    form.OkButton->SetDefault(true);
    form.OnKeyDown = [&](TObject*, int& key, TShiftState) {
        // Setting key to 0 in the form's preview stops Enter both for Edit1 and for the default
        // button, but only while Edit1 is active.
        if (key == VK_RETURN && form.ActiveControl() == form.Edit1) key = 0;
    };
    int editKeys = 0;
    form.Edit1->OnKeyDown = [&](TObject*, int&, TShiftState) { ++editKeys; };
    bool openAfterSwallowed = false;
    ft::WhileModal(form, {
                             [&] {
                                 ft::FocusControl(form.Edit1);
                                 ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");  // swallowed by the form
                             },
                             [&] {
                                 openAfterSwallowed = form.isVisible();
                                 ft::FocusControl(form.Edit2);
                                 ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");  // goes on to the default button
                             },
                         });
    EXPECT_EQ(form.ShowModal(), sys::mrOk);
    EXPECT_TRUE(openAfterSwallowed);
    // Edit1's own OnKeyDown never ran, since the form swallowed its only key before it.
    EXPECT_EQ(editKeys, 0);
}

TEST_F(FormBehaviour, F1ShowsTheHelpContextOfTheFocusedControl)
{
    form.HelpFile = "/opt/help/Torvane.chm";
    form.HelpContext = 1000;
    // Two help requests are expected, one for each F1 press.
    services->ExpectHelp(true);
    services->ExpectHelp(true);
    form.ShowForm();
    ft::FocusControl(form.Edit1);
    ft::PressKey(Qt::Key_F1);
    ft::FocusControl(form.Edit2);  // no context of its own: the form's
    ft::PressKey(Qt::Key_F1);
    ASSERT_EQ(services->Seen().size(), 2u);
    // Each recorded help request carries the help file as its title and the context number as
    // text.
    EXPECT_EQ(services->Seen()[0].Title, "/opt/help/Torvane.chm");
    EXPECT_EQ(services->Seen()[0].Text, "1010");
    EXPECT_EQ(services->Seen()[1].Text, "1000");
}

TEST_F(FormBehaviour, AnExceptionInAHandlerIsShownAndTheFormGoesOn)
{
    int runs = 0;
    form.PlainButton->OnClick = [&](TObject*) {
        // Only the first run throws; the second click finds the handler working again.
        if (++runs == 1) throw sys::EConvertError("'1,2.3' is not a valid floating point value");
    };
    // One message carrying this phrase is expected and is answered with OK.
    services->ExpectMessage("is not a valid floating point value", sys::mrOk);
    bool open = false;
    ft::WhileModal(form, {
                             [&] { ft::ClickButton(form.PlainButton); },
                             [&] { ft::ClickButton(form.PlainButton); },
                             [&] {
                                 open = form.isVisible();
                                 ft::ClickButton(form.CancelButton);
                             },
                         });
    EXPECT_EQ(form.ShowModal(), sys::mrCancel);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(open);
    ASSERT_EQ(services->Seen().size(), 1u);
    // The exception is reported as an error message rather than another kind of dialog.
    EXPECT_EQ(services->Seen()[0].Type, sys::MsgDlgTypeName(sys::TMsgDlgType::mtError));
}

// The title the X11 platform gives a window: its caption, followed by " — "
// and the application's display name when one was set (Qt gives the program's
// file name while none is) and the caption does not already end with it.
std::string TitleOnTheDesktop(const QWidget& window)
{
    const QString caption = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    // With no display name set, Qt hands back the application name, so equality means no suffix is
    // added.
    if (name == QCoreApplication::applicationName() || caption.endsWith(name)) return caption.toStdString();
    // Otherwise the caption gets " — " and the display name, as the X11 platform shows it.
    return (caption + QString::fromUtf8(" \u2014 ") + name).toStdString();
}

TEST_F(FormBehaviour, TheProgramTitleCaptionsMessageBoxesAndNoWindow)
{
    Application().SetTitle("Torvane Platewright");
    form.SetCaption("Torvane Platewright 1.0.0");
    form.PlainButton->OnClick = [](TObject*) { throw sys::Exception("host failure"); };
    services->ExpectMessage("host failure", sys::mrOk);
    std::string shown;
    ft::WhileModal(form, {[&] { ft::ClickButton(form.PlainButton); },
                          [&] {
                              // The form's title is read while it is still shown, after the
                              // exception message has been answered.
                              shown = TitleOnTheDesktop(form);
                              ft::ClickButton(form.CancelButton);
                          }});
    form.ShowModal();
    // The title is set on Application(), not on the form, so it is put back empty when the run
    // ends.
    Application().SetTitle("");
    // The bare caption shows that setting the program title added no name to the window's title.
    EXPECT_EQ(shown, "Torvane Platewright 1.0.0");
    ASSERT_EQ(services->Seen().size(), 1u);
    // The program title is used only as the caption of the message box.
    EXPECT_EQ(services->Seen()[0].Title, "Torvane Platewright");
}

TEST_F(FormBehaviour, AnExceptionInTheHandlerOfAClosingButtonIsShownAndTheFormCloses)
{
    form.OkButton->OnClick = [](TObject*) { throw sys::Exception("host failure"); };
    services->ExpectMessage("host failure", sys::mrOk);
    ft::WhileModal(form, [&] { ft::ClickButton(form.OkButton); });
    // The OK result is set before the handler throws, so after the message the form still closes
    // with mrOk.
    EXPECT_EQ(form.ShowModal(), sys::mrOk);
}

TEST_F(FormBehaviour, ProcessMessagesDeliversAStopClickAndACloseRequestIsRefusedDuringTheRun)
{
    int checks = 0;
    bool openDuringRun = false;
    form.PlainButton->OnClick = [&](TObject*) {
        // The user presses Stop and the close box while the run goes on.
        QPoint c = form.StopButton->rect().center();
        QPointF g = form.StopButton->mapToGlobal(c);
        // Press and release are posted, not sent, so they wait in the queue until ProcessMessages
        // delivers them inside the running handler.
        QCoreApplication::postEvent(form.StopButton, new QMouseEvent(QEvent::MouseButtonPress, QPointF(c), g,
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(form.StopButton, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(c), g,
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        // The close request is posted behind the clicks and so arrives during the run.
        QCoreApplication::postEvent(&form, new QCloseEvent);
        // The cap of 1000 rounds keeps the test from hanging if the Stop click is never delivered.
        while (!form.StopRequest && checks < 1000) {
            ++checks;
            Application().ProcessMessages();
        }
        // During the run the posted close neither hid the form nor set a result.
        openDuringRun = form.isVisible() && form.ModalResult() == sys::mrNone;
    };
    bool openAfterRun = false;
    ft::WhileModal(form, {
                             [&] { ft::ClickButton(form.PlainButton); },
                             [&] {
                                 openAfterRun = form.isVisible();
                                 // With the handler finished, a close request ends ShowModal, and
                                 // the result is mrCancel.
                                 QCoreApplication::postEvent(&form, new QCloseEvent);  // no run now: the form closes
                             },
                         });
    EXPECT_EQ(form.ShowModal(), sys::mrCancel);
    EXPECT_TRUE(form.StopRequest);
    EXPECT_LT(checks, 1000);
    EXPECT_TRUE(openDuringRun);
    EXPECT_TRUE(openAfterRun);
}

TEST_F(FormBehaviour, OnCreateRunsOnceAndOnDestroyRunsFromDestroying)
{
    int created = 0, destroyed = 0;
    auto f = std::make_unique<TForm>();
    f->OnCreate = [&](TObject*) { ++created; };
    f->OnDestroy = [&](TObject*) { ++destroyed; };
    // OnCreate runs from Loaded, and created staying at 1 after ShowModal shows that showing does
    // not run it again.
    f->Loaded();
    // Setting the result in OnShow makes ShowModal return at once, with no actions given.
    f->OnShow = [&](TObject*) { f->SetModalResult(sys::mrOk); };
    f->ShowModal();
    EXPECT_EQ(created, 1);
    // OnDestroy runs from Destroying, and destroyed staying at 1 after the form is deleted shows
    // that deleting it does not run it a second time.
    f->Destroying();
    f.reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
