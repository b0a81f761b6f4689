// A fixed-size form larger than the screen's free area: the window is made to
// fit and its content scrolls at the size it was given, so that every control
// can be reached; a form that fits is left as made. On the offscreen platform
// of the tests (one screen of 1280 x 1024, windows without a frame).
#include "ControlMaking.h"
#include "Forms.h"
#include "FormsTesting.h"
#include "ServicesTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <string>
#include <vector>

using namespace forms;
namespace ft = forms::testing;

namespace {

// A dialog laid out like the import dialog: a page control filling the form,
// fields at the top of its page, buttons at its right (their top at
// `buttons`, else at the bottom corner), and a button on the form itself.
class TLargeForm : public TForm {
public:
    TLargeForm(int width, int height, int buttons = -1)
    {
        if (buttons < 0) buttons = height - 70;
        SetName("LargeForm");
        SetClientWidth(width);
        SetClientHeight(height);
        Pages = Make<TPageControl>(this, "Pages", 0, 0, width, height);
        Pages->SetAlign(alClient);
        Page = MakeSheet(Pages, "Page", "&Page");
        First = Make<TEdit>(Page, "First", 8, 8, 150, 22);
        Second = Make<TEdit>(Page, "Second", 8, 38, 150, 22);
        Ok = MakeCaptioned<TButton>(Page, "Ok", "OK", width - 180, buttons, 80, 25);
        Last = MakeCaptioned<TButton>(Page, "Last", "Last", width - 90, buttons, 80, 25);
        Stop = MakeCaptioned<TButton>(this, "Stop", "Stop", width - 70, 0, 65, 25);
        for (TControl* c : std::vector<TControl*>{First, Second, Ok, Last}) {
            const std::string name = c->Name();
            c->OnEnter = [this, name](TObject*) { Log.push_back("enter " + name); };
            c->OnExit = [this, name](TObject*) { Log.push_back("exit " + name); };
        }
    }
    TPageControl* Pages;
    TTabSheet* Page;
    TEdit *First, *Second;
    TButton *Ok, *Last, *Stop;
    std::vector<std::string> Log;
};

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QScrollArea* Scroller(TForm& f) { return f.findChild<QScrollArea*>(); }

bool BarShown(QScrollBar* bar) { return bar && bar->isVisibleTo(bar->window()); }

// Shows the form and, once the platform told its frame, sets the frame at
// 100,50 in the given size.
void ShowAt(TLargeForm& f, QSize size)
{
    f.ShowForm();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60) QApplication::processEvents(QEventLoop::AllEvents, 5);
    f.SetBounds(100, 50, size.width(), size.height());
    QApplication::processEvents();
}

QSize Frame(TForm& f) { return QSize(f.Width(), f.Height()); }

// Every button lies wholly in the window once scrolled into view (and so is
// not cut by its page either).
void ExpectEveryButtonReachable(TLargeForm& f, const std::string& what)
{
    for (QAbstractButton* button : f.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&f) || !dynamic_cast<TButton*>(button)) continue;
        for (QWidget* w = button->parentWidget(); w && w != &f; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(button, 0, 0);
        QApplication::processEvents();
        const QRect at(button->mapTo(&f, QPoint(0, 0)), button->size());
        EXPECT_TRUE(f.rect().contains(at)) << what << " " << button->objectName().toStdString();
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
            << what << " " << button->objectName().toStdString();
    }
}

class FormScrolling : public services_testing::TScriptedServicesTest {};

TEST_F(FormScrolling, AFormLargerThanTheScreenScrollsWhatNoLongerFits)
{
    const QRect screen = Available();
    const int bar = ScrollBarWidth();
    struct TCase {
        const char* what;
        QSize size;
        int buttons;  // their top, -1 at the bottom
        bool vertical, horizontal;
        QSize window;  // the frame size the window gets
    };
    const std::vector<TCase> cases = {
        {"fits", {531, 416}, -1, false, false, {531, 416}},
        {"fills the screen", screen.size(), -1, false, false, screen.size()},
        {"too tall", {531, screen.height() + 300}, -1, true, false, {531 + bar, screen.height()}},
        {"too tall, its controls within the screen",
         {531, screen.height() + 300},
         300,
         false,
         false,
         {531, screen.height()}},
        {"too wide", {screen.width() + 200, 416}, -1, false, true, {screen.width(), 416 + bar}},
        {"too wide and tall", {screen.width() + 200, screen.height() + 300}, -1, true, true, screen.size()},
    };
    for (const TCase& c : cases) {
        TLargeForm f(c.size.width(), c.size.height(), c.buttons);
        ShowAt(f, c.size);
        const QRect frame(f.Left(), f.Top(), f.Width(), f.Height());
        EXPECT_TRUE(screen.contains(frame)) << c.what;
        EXPECT_EQ(Frame(f), c.window) << c.what;
        QScrollArea* scroller = Scroller(f);
        if (!c.vertical && !c.horizontal) {
            // No scroll area: the controls on the form, where they were put, the page as large as the window.
            EXPECT_EQ(scroller, nullptr) << c.what;
            EXPECT_EQ(f.Pages->parentWidget(), &f) << c.what;
            EXPECT_EQ(f.Pages->size(), f.size()) << c.what;
            EXPECT_EQ(frame.topLeft(), QPoint(screen.width() < c.size.width() + 100 ? 0 : 100,
                                              screen.height() < c.size.height() + 50 ? 0 : 50))
                << c.what;
        } else {
            ASSERT_NE(scroller, nullptr) << c.what;
            EXPECT_EQ(BarShown(scroller->verticalScrollBar()), c.vertical) << c.what;
            EXPECT_EQ(BarShown(scroller->horizontalScrollBar()), c.horizontal) << c.what;
        }
        // The controls keep their places on their parents and their layer's ties.
        EXPECT_EQ(f.Last->Left(), c.size.width() - 90) << c.what;
        EXPECT_EQ(f.Stop->Parent(), &f) << c.what;
        EXPECT_EQ(f.Stop->Form(), &f) << c.what;
        EXPECT_EQ(f.FindControl("Last"), f.Last) << c.what;
        ExpectEveryButtonReachable(f, c.what);
    }
}

TEST_F(FormScrolling, AFormMadeTooTallWhileShownKeepsItsFocusAndTabScrollsEachControlIntoView)
{
    const QRect screen = Available();
    // Shown with a short page first, as a dialog sets a height per page.
    TLargeForm f(531, screen.height() + 400);
    ShowAt(f, {531, 300});
    EXPECT_EQ(Scroller(f), nullptr);
    ft::Activate(&f);
    f.Second->SetFocus();
    QApplication::processEvents();
    f.Log.clear();
    // A page taller than the screen: the content reaches as far as its buttons.
    f.SetHeight(screen.height() + 400);
    QApplication::processEvents();
    ASSERT_NE(Scroller(f), nullptr);
    EXPECT_EQ(f.Height(), screen.height());
    const int reach = f.Last->Widget()->mapTo(f.ContentWidget(), QPoint(0, f.Last->Height())).y();
    EXPECT_GT(f.ContentWidget()->height(), reach);
    EXPECT_LT(f.ContentWidget()->height(), reach + 40);
    EXPECT_TRUE(f.Second->Focused());
    EXPECT_EQ(f.Log, std::vector<std::string>{}) << "no enter or exit for the move";

    // Tab goes on in the same order; the control it reaches comes into view.
    for (TControl* next : std::vector<TControl*>{f.Ok, f.Last}) {
        ft::PressKey(Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(next->Focused()) << next->Name();
        const QRect at(next->Widget()->mapTo(&f, QPoint(0, 0)), next->Widget()->size());
        EXPECT_TRUE(f.rect().contains(at)) << next->Name();
    }
    EXPECT_EQ(f.Log, (std::vector<std::string>{"exit Second", "enter Ok", "exit Ok", "enter Last"}));

    // A move keeps the content's size; a page that fits again shows no bars.
    f.SetLeft(20);
    QApplication::processEvents();
    EXPECT_GT(f.ContentWidget()->height(), reach);
    f.SetHeight(300);
    QApplication::processEvents();
    EXPECT_EQ(f.Height(), 300);
    EXPECT_EQ(f.Width(), 531);
    EXPECT_EQ(f.Pages->size(), f.size());
    EXPECT_FALSE(BarShown(Scroller(f)->verticalScrollBar()));
    EXPECT_FALSE(BarShown(Scroller(f)->horizontalScrollBar()));
}

TEST_F(FormScrolling, ControlsMadeAndCaptionsWidenedOnAScrollingFormJoinItsContent)
{
    const QRect screen = Available();
    TLargeForm f(531, screen.height() + 200);
    ShowAt(f, {531, screen.height() + 200});
    ASSERT_NE(Scroller(f), nullptr);
    auto* late = MakeCaptioned<TButton>(&f, "Late", "Late", 8, screen.height() + 150, 80, 25);
    // A caption wider than the content: the content widens and the controls right of it move.
    auto* wide = MakeCaptioned<TButton>(f.Page, "Wide", std::string(120, 'W'), 440, 100, 80, 25);
    QApplication::processEvents();
    EXPECT_NE(late->parentWidget(), &f);
    EXPECT_EQ(late->Form(), &f);
    EXPECT_GT(wide->Width(), 80);
    EXPECT_GT(f.ContentWidget()->width(), 531);
    EXPECT_EQ(f.Pages->width(), f.ContentWidget()->width());
    EXPECT_TRUE(screen.contains(QRect(f.Left(), f.Top(), f.Width(), f.Height())));
    ExpectEveryButtonReachable(f, "widened");
}

}  // namespace

void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
