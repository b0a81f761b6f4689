// The Qt implementations of the dialog services, driven through their real
// dialogs on the offscreen platform, and the screenshot helper.
#include "QtServices.h"
#include "ClipboardKeeper.h"
#include "ControlMaking.h"
#include "Forms.h"
#include "FormsTesting.h"
#include "Screenshot.h"
#include "ScriptedServices.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <fstream>
#include <functional>
#include <string>

using namespace forms;

namespace {

// A file dialog reads its folder in the background and may reset its selection
// when it is done: act once the folder is loaded (or after a while, should the
// signal have come before we listened).
inline bool Ready(QWidget* w, int tries)
{
    auto* f = qobject_cast<QFileDialog*>(w);
    // Any other kind of modal widget counts as ready at once.
    if (!f) return true;
    // With the default of 100 tries, ticks 100 down to 70 wait for the folder (about 300 ms at 10
    // ms a tick); from 69 down the dialog counts as ready whether or not the signal came. The
    // flags are dynamic properties on the dialog, so they last between ticks and a new dialog
    // starts unflagged.
    if (f->property("testFolderLoaded").toBool() || tries < 70) return true;
    // The listener is connected once per dialog, with the dialog as context object so the
    // connection goes with it. If the dialog has no file system model, nothing ever sets the flag
    // and only the try count ends the wait.
    if (!f->property("testListening").toBool()) {
        f->setProperty("testListening", true);
        if (auto* model = f->findChild<QFileSystemModel*>())
            QObject::connect(model, &QFileSystemModel::directoryLoaded, f,
                             [f](const QString&) { f->setProperty("testFolderLoaded", true); });
    }
    return false;
}

// Types a name into the file name field of a file dialog, as the user does.
inline void Type(QFileDialog* f, const char* name)
{
    // The field is looked up by object name; when there is no such child nothing is typed and the
    // dialog keeps whatever name it holds.
    if (auto* edit = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(QString::fromLatin1(name));
}

// Acts on the modal dialog of type W once it is shown (call before opening it);
// acts again while the dialog stays open (a file dialog still loading its folder
// may ignore the first selection), and at last rejects it, so no test hangs.
template <class W>
void OnModal(std::function<void(W*)> act, int tries = 100)
{
    // Each tick is a fresh 10 ms single shot; the callback holds copies of act and the count, so
    // the chain goes on after OnModal has returned and the caller has entered the modal call.
    QTimer::singleShot(10, [act, tries] {
        // Only the active modal widget is looked at, and only if it is of type W; until it
        // appears, w is null and the tick just schedules the next one.
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        // A file dialog still loading delays act without acting, but the count still falls, so the
        // wait is bounded.
        if (w && w->isVisible() && !Ready(w, tries)) {
            OnModal<W>(act, tries - 1);
            return;
        }
        if (w && w->isVisible()) {
            // At count 0 or below the dialog is rejected instead, so a test whose act never closes
            // the dialog still gets its call back.
            if (tries > 0) {
                act(w);
            } else {
                w->reject();
                return;
            }
            // act closed the dialog, so polling stops; otherwise act runs again on the next tick.
            if (!w->isVisible()) return;
        }
        // When no dialog is seen the count runs down through 0 to -1: with 100 tries and a dialog
        // never shown, 101 more ticks (about a second) run and then polling ends.
        if (tries >= 0) OnModal<W>(act, tries - 1);
    });
}

// Builds the expected full path of a name in the temporary folder, joined with QDir's separator.
std::string Path(const QTemporaryDir& dir, const char* name)
{
    return QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString();
}

// The stream is a temporary, so the file is written and closed at the end of the statement; one
// byte makes it a non-empty file the dialog can list.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Each dialog test runs against the Qt services, and TearDown resets the services after it.
class QtServices : public ::testing::Test {
protected:
    void SetUp() override { InstallQtServices(); }
    void TearDown() override { sys::ResetServices(); }
};

TEST(Filters, FilterTextBecomesCaseInsensitiveQtNameFilters)
{
    // Entries come in description|patterns pairs and ";" splits the patterns of one entry; the
    // unpaired trailing "dangling" is dropped, giving 2 entries.
    auto entries = ParseFilter("IDF Board (*.emn)|*.emn;*.brd|All Files (*.*)|*.*|dangling");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Description, "IDF Board (*.emn)");
    EXPECT_EQ(entries[0].Patterns, (std::vector<std::string>{"*.emn", "*.brd"}));
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.emn", "B1.EMN", true},    {"*.emn", "b1.Emn", true}, {"*.emn", "b1.emp", false},
        {"*.xrf", "Parts.XRF", true}, {"*.*", "README", true},   {"B?.emp", "b2.EMP", true},
    };
    // Each pattern is made case-insensitive, then turned into a regex by Qt's wildcard rules;
    // "*.*" must match README, so its converted form does not require a dot.
    for (const auto& c : cases) {
        QString rx =
            QRegularExpression::wildcardToRegularExpression(QString::fromStdString(CaseInsensitivePattern(c.pattern)));
        EXPECT_EQ(QRegularExpression(rx).match(QString::fromLatin1(c.name)).hasMatch(), c.matches)
            << c.pattern << " " << c.name;
    }
    QStringList q = QtNameFilters("Part Xref(*.xrf)|*.xrf");
    ASSERT_EQ(q.size(), 1);
    // Each letter becomes a bracket class of both cases, appended to the description in
    // parentheses: *.xrf gives *.[xX][rR][fF].
    EXPECT_EQ(q[0].toStdString(), "Part Xref(*.xrf) (*.[xX][rR][fF])");
    // The extension is added only when the last path component has none: a dot in a folder name
    // (d.x) does not count, a leading dot in the default is not doubled, and backslashes count as
    // separators.
    EXPECT_EQ(sys::ApplyDefaultExt("/d/parts", "xrf"), "/d/parts.xrf");
    EXPECT_EQ(sys::ApplyDefaultExt("/d/parts", ".sp"), "/d/parts.sp");
    EXPECT_EQ(sys::ApplyDefaultExt("/d.x/parts.txt", "xrf"), "/d.x/parts.txt");
    EXPECT_EQ(sys::ApplyDefaultExt("/d.x/parts", "xrf"), "/d.x/parts.xrf");
    EXPECT_EQ(sys::ApplyDefaultExt("C:\\d.x\\parts", "xrf"), "C:\\d.x\\parts.xrf");
}

TEST(Colours, ColoursAreBlueGreenRed)
{
    // Integer colours hold red in the low byte and blue in the high byte: 0xF0CAA6 is red A6,
    // green CA, blue F0.
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xF0CAA6), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(FromQColor(QColor(0, 128, 0)), 0x008000);
}

TEST_F(QtServices, MessageBoxesShowKindButtonsAndReturnThePressedButton)
{
    struct Case {
        sys::TMsgDlgType type;
        sys::TMsgDlgButtons buttons;
        QMessageBox::Icon icon;
        int count;
        // What Escape yields: Cancel when offered, else No, else OK, as the four cases show.
        int escapeResult;
    } cases[] = {
        {sys::TMsgDlgType::mtInformation, sys::TMsgDlgButtons::OK, QMessageBox::Information, 1, sys::mrOk},
        {sys::TMsgDlgType::mtWarning, sys::TMsgDlgButtons::OKCancel, QMessageBox::Warning, 2, sys::mrCancel},
        {sys::TMsgDlgType::mtConfirmation, sys::TMsgDlgButtons::YesNo, QMessageBox::Question, 2, sys::mrNo},
        {sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::YesNoCancel, QMessageBox::Critical, 3, sys::mrCancel},
    };
    for (const auto& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int count = 0;
        std::string text, title;
        // Set up before MessageDlg, which does not return until the box is closed; the captured
        // locals outlive that call.
        OnModal<QMessageBox>([&](QMessageBox* box) {
            icon = box->icon();
            count = static_cast<int>(box->buttons().size());
            text = box->text().toStdString();
            title = box->windowTitle().toStdString();
            // Escape is sent to the box itself, so the result comes from the box's own choice of
            // escape button.
            forms::testing::PressKey(Qt::Key_Escape, Qt::NoModifier, QString(), box);
        });
        int r =
            sys::MessageDlg("Errors were found\n\rGo to the Status tab for details.", c.type, c.buttons, "Import IDF");
        EXPECT_EQ(r, c.escapeResult);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(count, c.count);
        // The "\n\r" pair reaches the box unchanged.
        EXPECT_EQ(text, "Errors were found\n\rGo to the Status tab for details.");
        EXPECT_EQ(title, "Import IDF");
    }
    // Clicking a button returns that button's result; this call passes no caption.
    OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    EXPECT_EQ(sys::MessageDlg("Copy?", sys::TMsgDlgType::mtConfirmation, sys::TMsgDlgButtons::YesNoCancel), sys::mrNo);
}

TEST_F(QtServices, AMessageBoxWithAShortTextIsWideEnoughForItsCaptionBesideTheTitleBarsButtons)
{
    // The window manager draws the caption beside an icon and three buttons,
    // often in a bold face; a box as narrow as "Assembly field is empty" cut it.
    for (const char* caption : {"Torvane Platewright", "Torvane Platewright - Import of a Board"}) {
        int width = 0, needed = 0;
        OnModal<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            // Room for the caption in bold plus four title bar heights, one for the window icon
            // and one for each of three title bar buttons.
            needed = QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(caption)) +
                     4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            box->accept();
        });
        sys::MessageDlg("Assembly field is empty", sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK, caption);
        EXPECT_GE(width, needed) << caption;
    }
}

TEST_F(QtServices, OpenDialogTakesFilterFolderFileNameAndTitle)
{
    QTemporaryDir dir;
    Touch(Path(dir, "B1.EMN"));
    sys::TOpenDialog d;
    d.Title = "Select IDF Board file";
    d.Filter = "IDF Board (*.emn)|*.emn|All Files (*.*)|*.*";
    // FilterIndex counts from 1: 2 picks "All Files (*.*)", and after the first filter is picked
    // it reads back as 1.
    d.FilterIndex = 2;
    d.InitialDir = dir.path().toStdString();
    d.FileName = "B1.EMN";
    std::string title, directory, filter;
    OnModal<QFileDialog>([&](QFileDialog* f) {
        title = f->windowTitle().toStdString();
        directory = f->directory().absolutePath().toStdString();
        filter = f->selectedNameFilter().toStdString();
        f->selectNameFilter(f->nameFilters().at(0));
        Type(f, "B1.EMN");
        // accept is virtual, so the file dialog's own accept runs and takes the typed name as the
        // selection.
        static_cast<QDialog*>(f)->accept();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(title, "Select IDF Board file");
    EXPECT_EQ(directory, QDir(dir.path()).absolutePath().toStdString());
    EXPECT_EQ(filter, "All Files (*.*)");  // the second entry, its patterns not shown
    // FileName comes back as the full path in the initial folder, and Files holds that one name.
    EXPECT_EQ(d.FileName, Path(dir, "B1.EMN"));
    EXPECT_EQ(d.FilterIndex, 1);
    EXPECT_EQ(d.Files.Count(), 1);

    // A cancelled dialog returns false and leaves FileName as it was.
    OnModal<QFileDialog>([](QFileDialog* f) { f->reject(); });
    d.FileName = "keep";
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName, "keep");
}

TEST_F(QtServices, SaveDialogAddsTheDefaultExtension)
{
    QTemporaryDir dir;
    sys::TSaveDialog d;
    d.Filter = "Part Xref(*.xrf)|*.xrf";
    d.DefaultExt = "xrf";
    d.InitialDir = dir.path().toStdString();
    OnModal<QFileDialog>([](QFileDialog* f) {
        // Typed without an extension; DefaultExt appends ".xrf" to the returned name.
        Type(f, "parts");
        static_cast<QDialog*>(f)->accept();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, Path(dir, "parts.xrf"));
}

TEST_F(QtServices, FolderColourAndInputDialogs)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Assy"));
    std::string start;
    // The folder browser is a file dialog too; the typed name is a subfolder of the start folder.
    OnModal<QFileDialog>([&](QFileDialog* f) {
        start = f->directory().absolutePath().toStdString();
        Type(f, "Assy");
        static_cast<QDialog*>(f)->accept();
    });
    std::string folder =
        sys::Services().FolderBrowser->BrowseForFolder("Browse to Assembly Directory", dir.path().toStdString());
    EXPECT_EQ(folder, Path(dir, "Assy"));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath().toStdString());

    QColor initial;
    OnModal<QColorDialog>([&](QColorDialog* c) {
        initial = c->currentColor();
        c->setCurrentColor(QColor(0, 128, 0));
        c->accept();
    });
    // The dialog opens on the given colour, 0x0000FF shown as red, and the chosen green comes back
    // as 0x008000.
    int colour = 0x0000FF;
    ASSERT_TRUE(sys::Services().ColourDialog->Execute(colour));
    EXPECT_EQ(initial, QColor(255, 0, 0));
    EXPECT_EQ(colour, 0x008000);

    std::string label;
    OnModal<QInputDialog>([&](QInputDialog* i) {
        label = i->labelText().toStdString();
        // The edit starts with the value passed in, and the second argument becomes the label.
        EXPECT_EQ(i->textValue().toStdString(), "B1");
        i->setTextValue(QStringLiteral("B2"));
        i->accept();
    });
    std::string value = "B1";
    ASSERT_TRUE(sys::Services().InputBox->InputQuery("New Board", "Board Name", value));
    EXPECT_EQ(value, "B2");
    EXPECT_EQ(label, "Board Name");
    // A rejected query returns false and leaves value at the last accepted "B2".
    OnModal<QInputDialog>([](QInputDialog* i) { i->reject(); });
    EXPECT_FALSE(sys::Services().InputBox->InputQuery("New Board", "Board Name", value));
    EXPECT_EQ(value, "B2");
}

TEST_F(QtServices, ClipboardAndFontMetrics)
{
    sys::Services().Clipboard->SetText("Torvane Platewright\nVer : 1.0.0\n");
    EXPECT_EQ(sys::Services().Clipboard->GetText(), "Torvane Platewright\nVer : 1.0.0\n");
    auto& fm = *sys::Services().FontMetrics;
    // A positive size is the cell height, so the height stays at or under 20; a negative size asks
    // for the character height alone, giving a taller cell.
    sys::TFontMetrics cell = fm.Metrics("DejaVu Sans", 20);
    EXPECT_LE(cell.Height, 20);
    EXPECT_GT(cell.Height, 10);
    EXPECT_EQ(cell.Ascent + cell.Descent, cell.Height);
    sys::TFontMetrics chars = fm.Metrics("DejaVu Sans", -20);
    EXPECT_GT(chars.Height, cell.Height);
    // Four W are wider than four i in this proportional face.
    EXPECT_GT(fm.TextWidth("DejaVu Sans", 20, "WWWW"), fm.TextWidth("DejaVu Sans", 20, "iiii"));
}

// What the clipboard keeper is handed: every format with its bytes as they
// were (line feeds, zero bytes, digits after a count); a cut or garbled text is refused.
TEST(ClipboardKeeper, TheContentReachesTheKeeperWholeAndAGarbledOneIsRefused)
{
    QMimeData copied;
    copied.setText(QStringLiteral("R1=RES\r\n\n12\n"));
    // The length 8 keeps the bytes after the zero byte; built from the literal alone the array
    // would end there.
    copied.setData("image/png", QByteArray("\x89PNG\0\n7\n", 8));
    // A format with zero bytes must come back too.
    copied.setData("image/svg+xml", QByteArray());
    const std::string bytes = forms::EncodeClipboardData(copied);
    const std::unique_ptr<QMimeData> kept = forms::DecodeClipboardData(bytes);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->formats(), copied.formats());
    for (const QString& format : copied.formats())
        EXPECT_EQ(kept->data(format), copied.data(format)) << format.toStdString();
    // Each refused string breaks one rule: one byte short, a name with no count, a count larger
    // than the bytes left, a negative count, an empty name, and a letter after the count's digits.
    for (const std::string& garbled :
         {bytes.substr(0, bytes.size() - 1), std::string("text/plain\n"), std::string("text/plain\n99\nabc"),
          std::string("text/plain\n-1\nabc"), std::string("\n3\nabc"), std::string("text/plain\n3x\nabc")})
        EXPECT_FALSE(forms::DecodeClipboardData(garbled)) << garbled;
}

TEST_F(QtServices, HelpViewerShowsHtmlAndSaysSoForOtherKinds)
{
    // Only the message service is scripted, so the help viewer's complaints are checked against
    // expectations while its windows stay real Qt ones.
    auto scripted = sys::TScriptedServices::Create();
    sys::TServices s = forms::QtServices();
    s.Messages = scripted;
    sys::InstallServices(s);
    QTemporaryDir dir;
    std::string html = Path(dir, "TorvaneIdf.html");
    std::ofstream(html) << "<html><body><a name=\"Importing_IDF_files\">Importing</a></body></html>";
    // Expected in the order the calls below raise them: a .chm topic finds no viewer, then a
    // missing file is reported.
    scripted->ExpectMessage("There is no help viewer", sys::mrOk);
    scripted->ExpectMessage("does not exist", sys::mrOk);
    EXPECT_FALSE(sys::Services().HelpViewer->ShowTopic(Path(dir, "TorvaneIdf.chm"), "Importing_IDF_files"));
    EXPECT_FALSE(sys::Services().HelpViewer->ShowContext(Path(dir, "Missing.html"), 1010));
    // An HTML file opens in a visible text browser, the topic becoming its source's fragment.
    EXPECT_TRUE(sys::Services().HelpViewer->ShowTopic(html, "Importing_IDF_files"));
    // QPointer turns null if the browser is deleted, so the check after Quit holds whether it was
    // hidden or freed.
    QPointer<QTextBrowser> viewer;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) viewer = b;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->source().fragment().toStdString(), "Importing_IDF_files");
    // processEvents lets a deferred close or deletion run before the check.
    sys::Services().HelpViewer->Quit();
    QApplication::processEvents();
    EXPECT_TRUE(!viewer || !viewer->isVisible());  // closed (and freed)
    EXPECT_TRUE(scripted->Failures().empty());
    // No expected message is left unshown.
    EXPECT_EQ(scripted->Pending(), 0u);
}

// ---------------------------------------------------------------- screenshots

class TPagesForm : public TForm {
public:
    TPagesForm()
    {
        SetClientWidth(300);
        SetClientHeight(200);
        Pages = Make<TPageControl>(this, "Pages", 0, 0, 300, 200);
        First = MakeSheet(Pages, "First", "I&mport");
        Second = MakeSheet(Pages, "Second", "&Settings");
        auto* red = Make<TPanel>(Second, "Red", 20, 20, 100, 60);
        red->SetColor(0x0000FF);
        red->SetBevelOuter(bvNone);
        // shows counts both the form's and the second page's OnShow, so the rendering below can
        // prove it raised neither.
        OnShow = [this](TObject*) { ++shows; };
        Second->OnShow = [this](TObject*) { ++shows; };
    }
    TPageControl* Pages;
    TTabSheet *First, *Second;
    int shows = 0;
};

TEST(Screenshots, APageIsRenderedWithoutEventsAndWrittenAsPng)
{
    TPagesForm form;
    // A rendered page has the size of the whole form, 300 x 200, and leaves the active page, the
    // show events and the form's visibility as they were.
    QImage first = RenderPage(form.First);
    QImage second = RenderPage(form.Second);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second.size(), QSize(300, 200));
    // Point (50,50) of the second page lies inside the red panel at 20,20 sized 100 x 60; it is
    // mapped to form coordinates because the image covers the form.
    QPoint inPanel = form.Second->mapTo(&form, QPoint(50, 50));
    EXPECT_EQ(FromQColor(second.pixelColor(inPanel)), 0x0000FF);
    // The same point on the first page's image is not red, so each rendering shows only its own
    // page.
    EXPECT_NE(FromQColor(first.pixelColor(inPanel)), 0x0000FF);
    EXPECT_EQ(form.Pages->ActivePage(), form.First);
    EXPECT_EQ(form.shows, 0);
    EXPECT_FALSE(form.isVisible());

    QTemporaryDir dir;
    std::string png = Path(dir, "settings.png");
    // Written as PNG and read back at the form's size.
    SavePageScreenshot(form.Second, png);
    QImage back(QString::fromStdString(png));
    EXPECT_EQ(back.size(), QSize(300, 200));
    SaveFormScreenshot(&form, Path(dir, "form.png"));
    EXPECT_FALSE(QImage(QString::fromStdString(Path(dir, "form.png"))).isNull());
    // A folder that does not exist makes the save throw sys::Exception.
    EXPECT_THROW(SaveFormScreenshot(&form, Path(dir, "missing/form.png")), sys::Exception);
}

}  // namespace
