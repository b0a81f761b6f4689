// The dialog windows on a real desktop: an X server with a reparenting window
// manager (run-on-desktop starts them), where a window gets a frame after it
// is mapped and the screen has edges. Geometry is read as the window manager
// reports it, once the window is mapped and framed: QWindow::frameGeometry
// (QWidget::frameGeometry keeps an old frame until Qt moves the window).
//   DesktopFrames     show and close cycles keep each window's frame (and the editors' layout);
//                     the cross-reference editor's Save As asks before it replaces a file
//   DesktopFirstStart the first window of the program (each test runs as a program of its own)
//   DesktopScreen     a position stored on a larger screen opens on this one
//   DesktopPages      the pages fill the window whatever page came before; the Status memo's
//                     thumb lies where its text is
//   DesktopHighScale  1024 x 768 at a high scale (QT_SCALE_FACTOR or QT_FONT_DPI): the editors
//                     keep their frame and layout; every control of every page, also of a long
//                     Select Parts page, can be reached
//   DesktopScaled     at 1.5 times on either screen: the Select Parts lists lie whole in their page
//                     and the frame on the screen, in the screen's own pixels
//   DesktopPages, DesktopScaled  Select Parts cuts no package name of a real board while its list
//                     has room (a name cut all the same shows in its tooltip)

#include "CaptionsTesting.h"
#include "EditorsTesting.h"
#include "ImportDialogTesting.h"
#include "OrderedPaths.h"
#include "PartXref.h"
#include "QtServices.h"
#include "SampleFilesTesting.h"
#include "TextFile.h"
#include "XDesktopTesting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

using forms::testing::WhileModal;
using import_testing::SmallBoard;
using import_testing::SmallLibrary;

namespace {

bool OnRealDesktop() { return QGuiApplication::platformName() == "xcb"; }

// Processes events until w is exposed, framed by the window manager, and its
// frame has stayed the same for 200 ms; at most 5 s.
QRect SettledFrame(QWidget* w)
{
    QElapsedTimer clock, still;
    clock.start();
    still.start();
    QRect last;
    while (clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        QWindow* window = w->windowHandle();
        const QRect now = window ? window->frameGeometry() : QRect();
        const bool framed = window && window->isExposed() && now != window->geometry();
        if (!framed || now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= 200) {
            return now;
        }
    }
    ADD_FAILURE() << "the window was not framed within 5 s";
    return last;
}

QRect Available(QWidget* w)
{
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// Three cycles of one window: `cycle` shows it, records its frame and closes it.
void ExpectTheSameFrameEveryCycle(const char* what, const std::function<void(int cycle, std::vector<QRect>&)>& cycle)
{
    std::vector<QRect> frames;
    for (int i = 0; i < 3; ++i) cycle(i, frames);
    ASSERT_EQ(frames.size(), 3u) << what;
    EXPECT_EQ(frames[1], frames[0]) << what;
    EXPECT_EQ(frames[2], frames[0]) << what;
}

// What a user sees of a window: its frame, and where each control lies in its client area.
struct TSeenWindow {
    QRect Frame;
    std::vector<std::pair<std::string, QRect>> Controls;
};

TSeenWindow Seen(forms::TForm* form)
{
    TSeenWindow seen{SettledFrame(form), {}};
    for (QWidget* c : form->findChildren<QWidget*>())
        if (dynamic_cast<forms::TControl*>(c) && c->isVisibleTo(form))
            seen.Controls.emplace_back(c->objectName().toStdString(), QRect(c->mapTo(form, QPoint(0, 0)), c->size()));
    return seen;
}

class TDesktopFixture : public import_testing::TImportDialogFixture {
protected:
    void SetUp() override
    {
        if (!OnRealDesktop()) GTEST_SKIP() << "needs an X server with a window manager (tests/desktop/run-on-desktop)";
        TImportDialogFixture::SetUp();
    }
    void TearDown() override
    {
        // A test skipped before the base set-up has nothing of it to take down.
        if (services) TImportDialogFixture::TearDown();
    }

    // The import dialog as the program shows it, with the small board (or the
    // given pair); script runs while it is open.
    void ShowDialog(const std::function<void(TIdfImportFormV4_XE2&)>& script, const std::string& board = "")
    {
        auto& f = MakeForm();
        services->ExpectOpen(board.empty() ? WritePair("demo", SmallBoard(), SmallLibrary()) : board,
                             "Select IDF Board file");
        WhileModal(f, [&] { script(f); });
        f.ShowModal();
    }

    std::string WriteManyParts(int components, int packages);
};

// The editors as the dialog opens them, each three times, closed by OK,
// Escape and OK: every open has the frame and the layout of the first.
class TEditorsFixture : public TDesktopFixture {
protected:
    void ExpectTheEditorsOpenAlikeEveryTime()
    {
        ShowDialog([&](TIdfImportFormV4_XE2& f) {
            // The dialog's own window is framed first, as in the program.
            SettledFrame(&f);
            f.XrefEdit->SetText(folder->Touch("x.xrf", "PKG1=R.KR_PRT\r\n"));
            ExpectAlikeOpens<TSearchPath>("search-folder editor", f.LibSearchPathButton, &TSearchPath::OkButton);
            ExpectAlikeOpens<TPartXrefForm>("cross-reference editor", f.EditXrefButton, &TPartXrefForm::OKButton);
        });
    }

    template <class TEditor>
    void ExpectAlikeOpens(const char* what, forms::TButton* opener, forms::TButton* TEditor::*ok)
    {
        std::vector<TSeenWindow> opens;
        for (int cycle = 0; cycle < 3; ++cycle) {
            editors_testing::WhenModalShown<TEditor>([&](TEditor& editor) {
                opens.push_back(Seen(&editor));
                if (cycle == 1)
                    forms::testing::PressKey(Qt::Key_Escape);
                else
                    (editor.*ok)->Click();
            });
            opener->Click();
        }
        ASSERT_EQ(opens.size(), 3u) << what;
        for (std::size_t i = 1; i < opens.size(); ++i) {
            EXPECT_EQ(opens[i].Frame, opens[0].Frame) << what << ", open " << i + 1;
            EXPECT_EQ(opens[i].Controls, opens[0].Controls) << what << ", open " << i + 1;
        }
    }
};

using DesktopFrames = TEditorsFixture;
using DesktopScreen = TDesktopFixture;
using DesktopPages = TDesktopFixture;
using DesktopHighScale = TEditorsFixture;
using DesktopScaled = TDesktopFixture;

TEST_F(DesktopFrames, TheImportDialogReopensWithTheFrameItWasClosedWith)
{
    ExpectTheSameFrameEveryCycle("import dialog", [&](int, std::vector<QRect>& frames) {
        ShowDialog([&](TIdfImportFormV4_XE2& f) {
            const QRect frame = SettledFrame(&f);
            frames.push_back(frame);
            // What is stored is the frame the window manager shows.
            EXPECT_EQ(QRect(f.Left(), f.Top(), f.Width(), f.Height()), frame);
            f.SetRegSettings();
            f.CancelButton->Click();
        });
    });
    EXPECT_EQ(reg->GetIntegerFromRegistry("ImportFormLeft"), 250);
    EXPECT_EQ(reg->GetIntegerFromRegistry("ImportFormTop"), 200);
}

TEST_F(DesktopFrames, TheEditorsKeepTheirFrameAndLayoutOverOkAndEscape) { ExpectTheEditorsOpenAlikeEveryTime(); }

// A user of the platform's save dialog: once it has read its folder, types a
// name and confirms; answers the dialog's replace question with `answer`
// (its text kept in `asked`) and cancels the dialog should it stay open.
class TSavingUser {
public:
    TSavingUser(const QString& name, QMessageBox::StandardButton answer) : name_(name), answer_(answer)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                asked = box->text().toStdString();
                box->button(answer_)->click();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible() || ++turns_ < 10) return;
            if (!asked.empty()) {
                dialog->reject();
                return;
            }
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name_);
            // Not from within this poll: the question opens inside the confirmation, and this timer
            // fires again only once its handler has returned.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        });
        poll_.start(20);
    }
    std::string asked;

private:
    QString name_;
    QMessageBox::StandardButton answer_;
    QTimer poll_;
    int turns_ = 0;
};

// The cross-reference editor's Save As onto an existing file, typed without
// its extension, through the platform's own save dialog: it asks before it
// replaces the file; No leaves the file as it was, Yes replaces it.
TEST_F(DesktopFrames, TheCrossReferenceEditorsSaveAsAsksBeforeItReplacesAFile)
{
    sys::TServices installed = sys::Services();
    installed.FileDialogs = forms::QtServices().FileDialogs;
    sys::InstallServices(installed);
    const char* const kOld = "KEEP=/lib/keep.KR_PRT\r\n";
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        const std::string other = folder->Touch("xref/other.xrf", kOld);
        TPartXrefForm editor;
        editor.Reg = reg;
        editor.PartXrefExt = ".xrf";
        editor.PartXrefLibFilename = folder->Path("xref/lib.xrf");
        editor.FootprintHolder.Add("PKG1");
        TSavingUser user(QStringLiteral("other"), answer);
        WhileModal(editor, {[&] { editor.SaveAsButton->Click(); }, [&] { editor.CancelButton->Click(); }});
        editor.ShowModal();
        EXPECT_NE(user.asked.find("other.xrf already exists"), std::string::npos) << user.asked;
        EXPECT_EQ(sys::ReadFileBytes(other), answer == QMessageBox::No ? std::string(kOld) : "PKG1=\r\n");
    }
}

// The program's message boxes are real ones, each answered with its default
// button by a user who has read it for a second; texts holds what they said.
class TReadingUser {
public:
    TReadingUser()
    {
        sys::TServices installed = sys::Services();
        installed.Messages = forms::QtServices().Messages;
        sys::InstallServices(installed);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                read_.invalidate();
                return;
            }
            if (!read_.isValid()) read_.start();
            if (read_.elapsed() < 1000) return;
            read_.invalidate();
            texts.push_back(box->text().toStdString());
            box->defaultButton()->click();
        });
        poll_.start(20);
    }
    std::vector<std::string> texts;

private:
    QTimer poll_;
    QElapsedTimer read_;
};

// A first start with fresh settings on a board file that gives a reading
// error: the window opens on the Status page with the frame that a good
// start's Status page has, and keeps it over page changes.
class DesktopFirstStart : public TDesktopFixture {
protected:
    void ExpectTheFrameOfAGoodStartAfterAReadingError(const std::string& badBoard)
    {
        auto& f = MakeForm();
        TReadingUser user;
        QRect opened, afterPages, good;
        services->ExpectOpen(badBoard, "Select IDF Board file");
        WhileModal(f, [&] {
            opened = SettledFrame(&f);
            EXPECT_EQ(f.PageControl1->ActivePage(), f.StatusTab);
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(f.TabSheet1));
            SettledFrame(&f);
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(f.StatusTab));
            afterPages = SettledFrame(&f);
            f.CancelButton->Click();
        });
        f.ShowModal();
        ASSERT_EQ(user.texts.size(), 1u) << "the reading error's box";
        EXPECT_NE(user.texts[0].find("Errors were found while reading the input files"), std::string::npos);
        EXPECT_EQ(opened.topLeft(), QPoint(250, 200));
        EXPECT_EQ(opened.height(), f.LogPageHeight);
        // A good start in a new dialog of the same program.
        ShowDialog([&](TIdfImportFormV4_XE2& g) {
            SettledFrame(&g);
            g.PageControl1->setCurrentIndex(g.PageControl1->QtIndexOf(g.StatusTab));
            good = SettledFrame(&g);
            g.CancelButton->Click();
        });
        EXPECT_EQ(user.texts.size(), 1u) << "the good pair shows no box";
        EXPECT_EQ(opened, good);
        EXPECT_EQ(afterPages, good);
    }
};

TEST_F(DesktopFirstStart, AnEmptyBoardFileOpensTheWindowWithTheFrameOfAGoodStart)
{
    ExpectTheFrameOfAGoodStartAfterAReadingError(folder->Touch("empty.emn", ""));
}

TEST_F(DesktopFirstStart, ABinaryBoardFileOpensTheWindowWithTheFrameOfAGoodStart)
{
    const std::string bytes("\x7f"
                            "ELF\x02\x01\0\0\xff\xfe\n",
                            11);
    ExpectTheFrameOfAGoodStartAfterAReadingError(folder->Touch("binary.emn", bytes));
}

TEST_F(DesktopScreen, AWindowStoredOnALargerScreenOpensWhollyOnThisOne)
{
    reg->SetIntegerInRegistry("ImportFormLeft", 1800);
    reg->SetIntegerInRegistry("ImportFormTop", 1400);
    ShowDialog([&](TIdfImportFormV4_XE2& f) {
        const QRect frame = SettledFrame(&f);
        EXPECT_TRUE(Available(&f).contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    });
}

TEST_F(DesktopPages, ThePageControlFillsTheWindowAndThePartsListItsPage)
{
    ShowDialog([&](TIdfImportFormV4_XE2& f) {
        SettledFrame(&f);
        // Select Parts from the Import page, then Status and Select Parts again (the same window height).
        for (forms::TTabSheet* page : {f.FilterTab, f.StatusTab, f.FilterTab}) {
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(page));
            SettledFrame(&f);
            const std::string name = page->Caption();
            EXPECT_EQ(f.PageControl1->height(), f.height()) << name;
            EXPECT_EQ(page->height(), page->parentWidget()->height()) << name;
        }
        forms::TCheckListBox* list =
            f.DesignatorRadioButton->Checked() ? f.SelectedDesignatorsCheckListBox : f.SelectedPackageNamesCheckListBox;
        ASSERT_TRUE(list->isVisible());
        const int below = f.FilterTab->height() - list->geometry().bottom() - 1;
        EXPECT_GE(below, 0);
        EXPECT_LE(below, 24);
    });
}

TEST_F(DesktopPages, TheSettingsPageHasOneFrameSizeFromOtherPagesAndAtASecondShow)
{
    auto& f = MakeForm();
    const std::string pair = WritePair("demo", SmallBoard(), SmallLibrary());
    std::vector<QSize> sizes;
    for (int show = 0; show < 2; ++show) {
        services->ExpectOpen(pair, "Select IDF Board file");
        WhileModal(f, [&] {
            SettledFrame(&f);
            // Shorter, taller and of the same height as Select Parts (whose design height once stuck).
            std::vector<forms::TTabSheet*> before = {f.TabSheet1};
            if (show == 0) before = {f.TabSheet1, f.TabSheet3, f.FilterTab, f.StatusTab};
            for (forms::TTabSheet* page : before) {
                f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(page));
                SettledFrame(&f);
                f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(f.TabSheet2));
                sizes.push_back(SettledFrame(&f).size());
                EXPECT_EQ(f.PageControl1->height(), f.height()) << page->Caption() << ", show " << show;
            }
            f.CancelButton->Click();
        });
        f.ShowModal();
    }
    ASSERT_EQ(sizes.size(), 5u);
    EXPECT_EQ(sizes.front().height(), f.SettingsTabHeight);
    for (const QSize& size : sizes) EXPECT_EQ(size, sizes.front());
}

// The Status memo's thumb as the X server shows it: at the top of its track
// while the text shows its first line, at the bottom after Ctrl+End, at the
// top again in the Error view and when that view is shown again.
TEST_F(DesktopPages, TheStatusMemosThumbShowsWhereItsTextIs)
{
    ShowDialog([&](TIdfImportFormV4_XE2& f) {
        SettledFrame(&f);
        for (int i = 0; i < 28; ++i) f.ImportIDF->SummaryLog.Add("summary line " + std::to_string(i));
        for (int i = 0; i < 28; ++i) f.ImportIDF->ErrorLog.Add("error line " + std::to_string(i));
        const auto show = [&](forms::TTabSheet* page) {
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(page));
            SettledFrame(&f);
        };
        QScrollBar* bar = f.LogMemo->verticalScrollBar();
        const auto expectThumb = [&](bool atEnd, const char* when) {
            SettledFrame(&f);  // painted and on the screen
            const QPoint at = bar->mapToGlobal(QPoint(0, 0));
            const QImage pixels = bar->screen()->grabWindow(0, at.x(), at.y(), bar->width(), bar->height()).toImage();
            const forms::testing::TSeenThumb seen = forms::testing::SeenThumb(pixels);
            ASSERT_GE(seen.Top, 0) << when << ": no thumb to be seen";
            if (atEnd)
                EXPECT_LE(seen.TrackBottom - seen.Bottom, 1) << when;
            else
                EXPECT_LE(seen.Top - seen.TrackTop, 1) << when;
            EXPECT_EQ(bar->value(), atEnd ? bar->maximum() : 0) << when;
        };
        show(f.StatusTab);
        ASSERT_TRUE(f.SummaryRadioButton->Checked());
        expectThumb(false, "Summary");
        forms::testing::Activate(f.LogMemo);
        forms::testing::PressKey(Qt::Key_End, Qt::ControlModifier, QString(), f.LogMemo);
        expectThumb(true, "Summary after Ctrl+End");
        forms::testing::ClickBox(f.ErrorRadioButton);
        expectThumb(false, "Error");
        show(f.TabSheet1);
        show(f.StatusTab);
        expectThumb(false, "Error shown again");
        f.CancelButton->Click();
    });
}

TEST_F(DesktopPages, TheProgressWindowShowsItsStopButtonWholeAtTheTopRight)
{
    ShowDialog([&](TIdfImportFormV4_XE2& f) {
        SettledFrame(&f);
        // As an import shows it: the bar and the Stop button alone.
        f.StopButton->Show();
        f.ProgressInit(10);
        SettledFrame(&f);
        const QRect stop = f.StopButton->geometry();
        EXPECT_EQ(stop.right(), f.width() - 1);
        EXPECT_EQ(stop.top(), 0);
        EXPECT_LE(stop.bottom(), f.height() - 1);
        EXPECT_EQ(f.StopButton->visibleRegion().boundingRect(), f.StopButton->rect());
        captions_testing::ExpectCaptionsFit(&f, "progress window on a desktop");
    });
}

// Every control of the shown page lies in view after scrolling it into view:
// on the screen, within the window, and not cut by the page; wholly, or for a
// control larger than the scrolled area, as much of it as that area holds.
void ExpectEveryControlInView(TIdfImportFormV4_XE2& f, forms::TTabSheet* page)
{
    const QRect frame = SettledFrame(&f);
    const QRect screen = Available(&f);
    EXPECT_TRUE(screen.contains(frame)) << page->Caption() << " frame " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height();
    const QRect client(f.mapToGlobal(QPoint(0, 0)), f.size());
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if (!dynamic_cast<forms::TControl*>(control) || !control->isVisibleTo(page)) continue;
        QSize room = control->size();
        for (QWidget* w = control->parentWidget(); w && w != &f; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(control, 0, 0);
                room = room.boundedTo(area->viewport()->size());
            }
        }
        QApplication::processEvents();
        const QRect seen = control->visibleRegion().boundingRect();
        const QRect at(control->mapToGlobal(seen.topLeft()), seen.size());
        const std::string name = page->Caption() + " " + control->objectName().toStdString();
        EXPECT_EQ(seen.size(), room) << name;
        EXPECT_TRUE(client.contains(at)) << name;
        EXPECT_TRUE(screen.contains(at)) << name;
    }
}

void ExpectHighScale()
{
    ASSERT_LE(Available(nullptr).height(), 600)
        << "run at 1024 x 768 with QT_SCALE_FACTOR=1.5 (or more) or QT_FONT_DPI=144 (or more)";
}

TEST_F(DesktopHighScale, TheEditorsKeepTheirFrameAndLayoutOverOkAndEscape)
{
    ExpectHighScale();
    ExpectTheEditorsOpenAlikeEveryTime();
}

TEST_F(DesktopHighScale, EveryControlOfEveryPageCanBeReached)
{
    ExpectHighScale();
    ShowDialog([&](TIdfImportFormV4_XE2& f) {
        for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
            forms::TTabSheet* page = f.PageControl1->Pages(i);
            if (!page->TabVisible()) continue;
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(page));
            ExpectEveryControlInView(f, page);
        }
    });
}

// A board of `components` components R1, R2, ... over `packages` packages.
std::string TDesktopFixture::WriteManyParts(int components, int packages)
{
    std::string placement = ".PLACEMENT\n", library;
    for (int i = 1; i <= components; ++i) {
        const std::string package = "PKG" + std::to_string(i % packages + 1);
        placement += package + " PN R" + std::to_string(i) + "\n" + std::to_string(i % 40) + " " +
                     std::to_string(i / 40) + " 0 0 TOP PLACED\n";
        if (i <= packages)
            library += ".ELECTRICAL\n" + package + " PN MM 1\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_ELECTRICAL\n";
    }
    return WritePair("many",
                     idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 50 0\n0 0 50 0\n0 0 0 0\n"
                                         ".END_BOARD_OUTLINE\n" +
                                             placement + ".END_PLACEMENT\n",
                                         "many"),
                     idf_testing::Library(library));
}

TEST_F(DesktopHighScale, EveryControlOfALongSelectPartsPageCanBeReached)
{
    ExpectHighScale();
    // More components and packages than the short page lists: both views take the long page.
    const std::string board = WriteManyParts(200, 100);
    ShowDialog(
        [&](TIdfImportFormV4_XE2& f) {
            // As a user would, once the window has opened.
            SettledFrame(&f);
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(f.FilterTab));
            for (forms::TRadioButton* view : {f.DesignatorRadioButton, f.PackageNameRadioButton}) {
                forms::testing::ClickButton(view);
                const forms::TCheckListBox* list = view == f.DesignatorRadioButton ? f.SelectedDesignatorsCheckListBox
                                                                                   : f.SelectedPackageNamesCheckListBox;
                ASSERT_GT(list->Count(), 80) << "the long page";
                ExpectEveryControlInView(f, f.FilterTab);
            }
        },
        board);
}

// Whether the window shows the bottom border of a framed control, as the X
// server holds its pixels: one of the control's last two pixel rows, in the
// middle of its width, is darker than its base and than the page under it.
bool BottomBorderDrawn(QWidget& window, QWidget* control)
{
    const QImage pixels = window.screen()->grabWindow(window.winId()).toImage();
    const double ratio = window.devicePixelRatioF();
    const QPoint at = control->mapTo(&window, QPoint(control->width() / 2, control->height()));
    const int x = static_cast<int>(at.x() * ratio), end = static_cast<int>(std::lround(at.y() * ratio));
    const int light = std::min(qGray(control->palette().color(QPalette::Base).rgb()),
                               qGray(control->parentWidget()->palette().color(QPalette::Window).rgb()));
    for (int y = end - 2; y < end; ++y)
        if (y >= 0 && y < pixels.height() && x < pixels.width() && qGray(pixels.pixel(x, y)) < light - 24) return true;
    return false;
}

// At 1.5 times (run-on-desktop runs it so on both screens): the Select Parts
// lists lie whole in their page, border included, in both views and on both
// page heights, and the window's frame lies on the screen in the screen's own
// pixels (where Qt's rounding of a fractional scale can pass the edge by one).
TEST_F(DesktopScaled, TheSelectPartsListsLieWholeInTheirPageAndTheFrameOnTheScreen)
{
    // A long designator list and a short package list.
    const std::string board = WriteManyParts(200, 30);
    ShowDialog(
        [&](TIdfImportFormV4_XE2& f) {
            SettledFrame(&f);
            f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(f.FilterTab));
            for (forms::TRadioButton* view :
                 {f.PackageNameRadioButton, f.DesignatorRadioButton, f.PackageNameRadioButton}) {
                forms::testing::ClickButton(view);
                SettledFrame(&f);
                forms::TCheckListBox* list = view == f.DesignatorRadioButton ? f.SelectedDesignatorsCheckListBox
                                                                             : f.SelectedPackageNamesCheckListBox;
                const std::string name = view->Caption() + " (" + std::to_string(list->Count()) + " entries)";
                const desktop_testing::TNativeRect frame = desktop_testing::NativeFrame(f.winId());
                const desktop_testing::TNativeRect screen = desktop_testing::NativeScreen();
                EXPECT_TRUE(frame.Inside(screen))
                    << name << ": frame " << frame.X << "," << frame.Y << " " << frame.Width << "x" << frame.Height
                    << " on " << screen.Width << "x" << screen.Height;
                EXPECT_EQ(list->Columns(), 4) << name;
                for (QWidget* w = list->parentWidget(); w && w != &f; w = w->parentWidget())
                    if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(list, 0, 0);
                QApplication::processEvents();
                EXPECT_LE(list->geometry().bottom(), f.FilterTab->height() - 1) << name;
                EXPECT_EQ(list->visibleRegion().boundingRect(), list->rect()) << name;
                EXPECT_TRUE(BottomBorderDrawn(f, list)) << name;
            }
        },
        board);
}

// The package names of a real board in Select Parts, as the window system
// draws the list: each name whole while the list has room for it, and a name
// that is cut all the same shows whole as its item's tooltip.
void ExpectEveryPackageNameWholeOrInItsTooltip(TIdfImportFormV4_XE2& f)
{
    SettledFrame(&f);
    f.PageControl1->setCurrentIndex(f.PageControl1->QtIndexOf(f.FilterTab));
    forms::testing::ClickButton(f.PackageNameRadioButton);
    SettledFrame(&f);
    forms::TCheckListBox* list = f.SelectedPackageNamesCheckListBox;
    ASSERT_EQ(list->Count(), 36);
    EXPECT_EQ(list->Columns(), 4);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    int cut = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const bool whole =
            list->sizeHintForIndex(list->indexFromItem(item)).width() <= list->visualItemRect(item).width();
        if (!whole) ++cut;
        const std::string name = item->text().toStdString();
        EXPECT_EQ(item->toolTip().toStdString(), whole ? std::string() : name) << name;
    }
    EXPECT_EQ(cut, 0) << "names cut while the list has room for them";
}

TEST_F(DesktopPages, SelectPartsCutsNoPackageNameWhileItsListHasRoom)
{
    const std::string board = sample_testing::SamplesDir().string() + "/idf-parser/beaglebone.emn";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample board " << board << " is not there";
    ShowDialog(ExpectEveryPackageNameWholeOrInItsTooltip, board);
}

TEST_F(DesktopScaled, SelectPartsCutsNoPackageNameWhileItsListHasRoom)
{
    const std::string board = sample_testing::SamplesDir().string() + "/idf-parser/beaglebone.emn";
    if (!sys::FileExists(board)) GTEST_SKIP() << "sample board " << board << " is not there";
    ShowDialog(ExpectEveryPackageNameWholeOrInItsTooltip, board);
}

}  // namespace

void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }
