// The import dialog as a user meets it, with real widgets and real key and
// mouse events on the offscreen platform: pages that keep their layout on
// every way in, the assembly folder, failed loads, folders that cannot be
// used, the caption, help, the keyboard, the editors' choices and captions
// that fit.

#include "CaptionsTesting.h"
#include "EditorsTesting.h"
#include "EnterTesting.h"
#include "ImportDialogTesting.h"
#include "NewEcadAssyForm.h"

#include "OrderedPaths.h"
#include "PartXref.h"
#include "Paths.h"
#include "QtServices.h"
#include "Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using import_testing::SmallBoard;
using import_testing::SmallLibrary;
using namespace forms::testing;
using captions_testing::ExpectCaptionsFit;
using captions_testing::TFontScale;

namespace {

// Drives the import dialog as a user would: real clicks on tab rectangles, real key presses, and
// modal answers and file picks queued on the fixture's services object before the action that
// raises them. Most tests start from Shown(), which makes the form, writes a board and library
// pair named demo and shows it, keeping the board path in board. Tests that need another pair call
// MakeForm with Show, or queue an open themselves. The checks cover widget geometry, captions,
// focus, modal results, registry values and the files left on disk. ClickTab, ExpectFits,
// ExpectPartsListReachesThePageBottom and DragColumnBorder bundle page switches and layout checks
// for the tests that share them. Screenshots go to a folder under the build directory.
std::string ScreenshotPath(const std::string& name)
{
    const std::string out = std::string(PLATEWRIGHT_BUILD_DIR) + "/screenshots";
    // create_directories does nothing when the folder already exists, so every test can call this
    // again.
    std::filesystem::create_directories(out);
    return out + "/" + name;
}

// A user click on the tab of a page.
void ClickTab(TIdfImportFormV4_XE2& f, forms::TTabSheet* page)
{
    // The tab is found by the page's index and clicked at the centre of its rectangle, so the tab
    // bar's own click handling switches the page, as for a user, instead of the page being set
    // directly.
    QTabBar* tabs = f.PageControl1->tabBar();
    Activate(tabs);
    MouseClick(tabs, tabs->tabRect(f.PageControl1->indexOf(page)).center());
}

// The memo of a page fills what its page leaves it, within the window.
void ExpectFits(forms::TMemo* memo, QWidget* page, const QRect& expected, const std::string& way)
{
    EXPECT_TRUE(memo->isVisible()) << way;
    EXPECT_EQ(memo->geometry(), expected) << way;
    // The memo's bottom edge is mapped into window coordinates. A memo whose geometry matches its
    // page but hangs below the window's visible height fails here.
    EXPECT_LE(memo->mapTo(memo->window(), QPoint(0, memo->height())).y(), memo->window()->height()) << way;
    // The page must also fill its parent. Otherwise a page left at an old size would pass the memo
    // check against a wrong rectangle. way labels every failure with the route that led to the
    // page.
    EXPECT_EQ(page->size(), page->parentWidget()->size()) << way;
}

// Adds Shown to the import fixture: one call for a shown form with a demo pair loaded.
class ImportDialogUse : public import_testing::TImportDialogFixture {
protected:
    TIdfImportFormV4_XE2& Shown()
    {
        auto& f = MakeForm();
        // The written board's path is kept in board. Later tests compare the loaded path with it
        // after failed re-picks, or show it again after a hide.
        board = WritePair("demo", SmallBoard(), SmallLibrary());
        Show(board);
        return f;
    }
    std::string board;
};

// ---- pages ----------------------------------------------------------------------------

TEST_F(ImportDialogUse, BoardAndLibraryMemosFillTheirPagesOnEveryWayIn)
{
    auto& f = Shown();
    // Status and Board have the same height: no resize brings the memo to its size.
    ClickTab(f, f.StatusTab);
    // From Status to Board the window keeps its height, so only the page's own layout can give the
    // memo the page's whole rectangle.
    ClickTab(f, f.BrdTab);
    ExpectFits(f.BrdMemo, f.BrdTab, f.BrdTab->rect(), "Board from Status");
    SavePageScreenshot(f.BrdTab, ScreenshotPath("import-board-page-from-status.png"));
    ClickTab(f, f.LibTab);
    ExpectFits(f.LibMemo, f.LibTab, f.LibTab->rect(), "Library from Board");
    // Leaving for the first page and coming back tests a third route into Board.
    ClickTab(f, f.TabSheet1);
    ClickTab(f, f.BrdTab);
    ExpectFits(f.BrdMemo, f.BrdTab, f.BrdTab->rect(), "Board from Import");
}

TEST_F(ImportDialogUse, DoubleClickOnAnErrorLineShowsThatLineOfTheFile)
{
    auto& f = Shown();
    f.ImportIDF->ErrorLog.Add("DRILLED_HOLES>Line:13");
    ClickTab(f, f.StatusTab);
    // The error radio button switches the status memo to the error log, so it holds the one added
    // line.
    ClickBox(f.ErrorRadioButton);
    ASSERT_EQ(f.LogMemo->Lines->Count(), 1);
    // A real double click on the word of the error line.
    const QRect line = f.LogMemo->cursorRect(QTextCursor(f.LogMemo->document()->firstBlock()));
    // Twenty pixels into the line, the double click falls on text rather than at the left edge.
    // processEvents lets the jump to the Board page run.
    MouseDoubleClick(f.LogMemo->viewport(), QPoint(line.left() + 20, line.center().y()));
    QApplication::processEvents();
    // The board checks below mean nothing unless the jump changed the page, so a wrong page stops
    // the test.
    ASSERT_EQ(f.PageControl1->ActivePage(), f.BrdTab);
    ExpectFits(f.BrdMemo, f.BrdTab, f.BrdTab->rect(), "error-line jump");
    EXPECT_EQ(f.BrdMemo->textCursor().blockNumber(), 12);
    EXPECT_EQ(f.BrdMemo->SelText(), f.ImportIDF->BoardStrings[12]);
    const QRect caret = f.BrdMemo->cursorRect();
    // The caret's centre must lie in the viewport: the jump scrolls the chosen line into view, not
    // just selects it.
    EXPECT_TRUE(f.BrdMemo->viewport()->rect().contains(caret.center()));
}

TEST_F(ImportDialogUse, CtrlEndAndCtrlHomeGoToTheEndAndTheStartOfTheStatusMemo)
{
    auto& f = Shown();
    // Two hundred lines are enough to need scrolling; the assert below confirms the scroll bar has
    // a range.
    for (int i = 0; i < 200; ++i) f.ImportIDF->SummaryLog.Add("summary line " + std::to_string(i));
    ClickTab(f, f.StatusTab);
    QScrollBar* bar = f.LogMemo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The click gives the memo the focus, so the key presses that follow go to it.
    MouseClick(f.LogMemo->viewport(), QPoint(20, 5));
    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    // After Ctrl+End the caret's row must equal the line count, a check on the caret that is
    // separate from the scroll bar check.
    EXPECT_EQ(f.LogMemo->CaretPos().Y, f.LogMemo->Lines->Count());
    PressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(f.LogMemo->CaretPos().Y, 0);
    EXPECT_EQ(f.LogMemo->Lines->Count(), f.ImportIDF->SummaryLog.Count());  // nothing typed into the text
}

TEST_F(ImportDialogUse, StatusMemoFitsItsPageWhenAReportOrShowPartsOpensIt)
{
    auto& f = MakeForm();
    // A file that cannot be read: the reading report opens the Status page.
    const std::string bad = WritePair("bad", "", SmallLibrary());
    // Show is told to expect the reading-error message, which moves the dialog to the Status page.
    Show(bad, "Errors were found while reading the input files");
    ASSERT_EQ(f.PageControl1->ActivePage(), f.StatusTab);
    // The memo sits 8 pixels in from each side and 54 from the top, leaving 8 at the bottom. On a
    // 400 by 300 page it is QRect(8, 54, 384, 238).
    const QRect fit(8, 54, f.StatusTab->width() - 16, f.StatusTab->height() - 62);
    ExpectFits(f.LogMemo, f.StatusTab, fit, "reading report");

    // A second form, with a good pair, for the route through Show Parts.
    auto& g = Shown();
    ClickTab(g, g.TabSheet3);
    // The Show Part Usage button on TabSheet3 opens the Status page and must set the window to the
    // log page height.
    ClickButton(g.ShowPartUsageButton);
    ASSERT_EQ(g.PageControl1->ActivePage(), g.StatusTab);
    EXPECT_EQ(g.Height(), g.LogPageHeight);
    ExpectFits(g.LogMemo, g.StatusTab, QRect(8, 54, g.StatusTab->width() - 16, g.StatusTab->height() - 62),
               "Show Parts");
}

// The page control fills the window and the shown list of Select Parts ends
// inside its page, a margin above the page's bottom.
void ExpectPartsListReachesThePageBottom(TIdfImportFormV4_XE2& f, const std::string& way)
{
    // The page control must reach the window's bottom edge and span its full width.
    EXPECT_EQ(f.PageControl1->y() + f.PageControl1->height(), f.height()) << way;
    EXPECT_EQ(f.PageControl1->width(), f.width()) << way;
    QWidget* page = f.FilterTab;
    EXPECT_EQ(page->size(), page->parentWidget()->size()) << way;
    // Whichever radio button is checked decides which of the two lists is the one on show.
    forms::TCheckListBox* list =
        f.DesignatorRadioButton->Checked() ? f.SelectedDesignatorsCheckListBox : f.SelectedPackageNamesCheckListBox;
    ASSERT_TRUE(list->isVisible()) << way;
    // QRect::bottom is the last row inside the rectangle, hence the minus one. On a 300-pixel
    // page, a list whose bottom is 285 leaves 14, within the allowed 0 to 24.
    const int below = page->height() - list->geometry().bottom() - 1;
    EXPECT_GE(below, 0) << way;
    EXPECT_LE(below, 24) << way;
}

TEST_F(ImportDialogUse, SelectPartsListReachesThePageBottomOnEveryWayIn)
{
    auto& f = Shown();
    ClickTab(f, f.FilterTab);
    ExpectPartsListReachesThePageBottom(f, "from Import");
    SavePageScreenshot(f.FilterTab, ScreenshotPath("import-select-parts-page.png"));
    // Status has the same window height: no resize of the window brings the pages to their size.
    ClickTab(f, f.StatusTab);
    ExpectFits(f.LogMemo, f.StatusTab, QRect(8, 54, f.StatusTab->width() - 16, f.StatusTab->height() - 62),
               "Status from Select Parts");
    // With the check above that the control's bottom is the window's bottom, equal heights also
    // mean the page control starts at y 0.
    EXPECT_EQ(f.PageControl1->height(), f.height()) << "Status from Select Parts";
    ClickTab(f, f.FilterTab);
    ExpectPartsListReachesThePageBottom(f, "from Status");
    ClickBox(f.PackageNameRadioButton);
    ExpectPartsListReachesThePageBottom(f, "by package name");
    ClickBox(f.DesignatorRadioButton);
    // More than 80 entries: the long height.
    for (int i = 0; i < 81; ++i) f.SelectedDesignatorsCheckListBox->Items->Add("R" + sys::IntToStr(i) + "=PKG1");
    ClickTab(f, f.TabSheet1);
    ClickTab(f, f.FilterTab);
    ASSERT_EQ(f.Height(), f.LongFilterPageHeight);
    ExpectPartsListReachesThePageBottom(f, "long list");
}

TEST_F(ImportDialogUse, SettingsPageHasOneHeightFromEveryPageAndAtEveryShow)
{
    auto& f = Shown();
    // Each pair is the window height and the page height. Every route and both shows must add the
    // same pair, so the set ends with one member.
    std::set<std::pair<int, int>> heights;  // of the window and of the page
    for (int show = 0; show < 2; ++show) {
        if (show) {
            // The second pass hides the form and shows the same board again, to check that a
            // repeat show does not change the height.
            f.hide();
            Show(board);
        }
        for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
            // Every page, Settings included, is visited first and Settings is entered from it.
            ClickTab(f, f.PageControl1->Pages(i));
            ClickTab(f, f.TabSheet2);
            EXPECT_EQ(f.Height(), f.SettingsTabHeight) << "from " << f.PageControl1->Pages(i)->Caption();
            EXPECT_EQ(f.PageControl1->height(), f.height());
            heights.insert({f.Height(), f.TabSheet2->height()});
        }
    }
    EXPECT_EQ(heights.size(), 1u);
}

TEST_F(ImportDialogUse, CaptionIsTheStaticOneOutsideARun)
{
    auto& f = Shown();
    // A progress caption is set as a running import would set it, so a return to the static
    // caption can be seen.
    f.UpDateCaption("Placing Parts");
    EXPECT_NE(f.Caption(), f.StaticCaption);
    // A stop-request entry gives AdviseErrorsOrCloseExt errors to report. The expected message is
    // queued before the call that shows it.
    f.ImportIDF->ErrorLog.Add("Received Stop Request : 12:00:00");
    services->ExpectMessage("There were errors during the Import process.", sys::mrOk);
    f.AdviseErrorsOrCloseExt(false, false);
    EXPECT_EQ(f.Caption(), f.StaticCaption);
}

// ---- help and keyboard ----------------------------------------------------------------

TEST_F(ImportDialogUse, HelpButtonAndF1TellTheSameMissingHelpFile)
{
    auto& f = Shown();
    // The help file lies under the test folder and is never written, so both routes must report it
    // missing.
    f.HelpFilename = folder->Path("Help/TorvaneIdf.chm");
    f.HelpFile = f.HelpFilename;
    const std::string told = f.HelpFilename + " does not exist";
    services->ExpectMessage(told, sys::mrOk);
    ClickButton(f.HelpButton);
    services->ExpectMessage(told, sys::mrOk);
    FocusControl(f.AssemblyPathEdit);
    QTest::keyClick(f.AssemblyPathEdit, Qt::Key_F1);
    // The first record is the board pick that Shown made. The two that follow are the Help
    // button's box and the F1 box, which must read the same.
    ASSERT_EQ(services->Seen().size(), 3u);  // the board dialog and the two boxes
    EXPECT_EQ(services->Seen()[1].Text, services->Seen()[2].Text);
    EXPECT_EQ(services->Seen()[2].Kind, "message");
}

TEST_F(ImportDialogUse, EscapeClosesTheDialogFromEveryPage)
{
    // One pair is written once and picked again by each of the eight fresh forms.
    const std::string path = WritePair("demo", SmallBoard(), SmallLibrary());
    for (int page = 0; page < 8; ++page) {
        auto& f = MakeForm();
        services->ExpectOpen(path, "Select IDF Board file");
        int resultAfterEscape = -1;
        // WhileModal runs the steps while the dialog is modal. The first switches to the page, and
        // the second presses Escape on the focused widget, or on the form when nothing has focus.
        WhileModal(f, {[&] { ClickTab(f, f.PageControl1->Pages(page)); },
                       [&] {
                           QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f,
                                           Qt::Key_Escape);
                           // The result is read right after the key, so it is Escape itself that
                           // set Cancel.
                           resultAfterEscape = f.ModalResult();
                       }});
        EXPECT_EQ(f.ShowModal(), sys::mrCancel) << page;
        EXPECT_EQ(resultAfterEscape, sys::mrCancel) << "page " << page;
    }
}

TEST_F(ImportDialogUse, NoAccessKeyIsTakenTwiceOnAPage)
{
    auto& f = Shown();
    // Returns the upper-case letter after the first single '&'. A doubled "&&" is a literal
    // ampersand and is skipped, and a trailing '&' is ignored because the loop stops one short of
    // the end. "Save && &Close" gives 'C'.
    auto accessKey = [](const QString& text) -> QChar {
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return text[i + 1].toUpper();
        }
        return QChar();
    };
    std::map<QChar, QString> tabs;
    // Every tab must have an access key, and no two tabs may share one.
    for (int i = 0; i < f.PageControl1->count(); ++i) {
        const QChar key = accessKey(f.PageControl1->tabText(i));
        ASSERT_FALSE(key.isNull()) << i;
        EXPECT_TRUE(tabs.emplace(key, f.PageControl1->tabText(i)).second) << f.PageControl1->tabText(i).toStdString();
    }
    for (int i = 0; i < f.PageControl1->count(); ++i) {
        // Each page starts from the tab keys. Tab keys work on every page, so a control on the
        // page that reuses one also fails.
        std::map<QChar, QString> keys = tabs;
        QWidget* page = f.PageControl1->widget(i);
        std::vector<QString> texts;
        // findChildren searches recursively by default, so controls nested in panels and group
        // boxes count too.
        for (auto* button : page->findChildren<QAbstractButton*>()) texts.push_back(button->text());
        for (auto* label : page->findChildren<QLabel*>()) texts.push_back(label->text());
        for (auto* group : page->findChildren<QGroupBox*>()) texts.push_back(group->title());
        for (const QString& text : texts) {
            const QChar key = accessKey(text);
            if (key.isNull()) continue;
            // emplace keeps the existing entry on a clash, so the failure message names both
            // texts.
            const auto [at, added] = keys.emplace(key, text);
            EXPECT_TRUE(added) << "page " << i << ": \"" << text.toStdString() << "\" and \""
                               << at->second.toStdString() << "\"";
        }
    }
}

TEST_F(ImportDialogUse, EnterWithTheFocusOnAnyControlOfAnyPageChangesNothingTheUserEntered)
{
    // No button of the dialog is a default: Enter re-picks no file, prepares no
    // assembly and closes nothing, wherever the focus is.
    auto& f = MakeForm();
    // The board pick is queued, since the dialog asks for a board as it opens.
    services->ExpectOpen(WritePair("demo", SmallBoard(), SmallLibrary()), "Select IDF Board file");
    std::size_t controls = 0;
    WhileModal(f, [&] {
        TypeText(f.AssemblyPathEdit, folder->Path("assy") + "/");  // as leaving the field makes it
        // A checked box is part of what the user entered, so it is tracked as well.
        f.ReUseCreatedParts->SetChecked(true);
        for (int page = 0; page < f.PageControl1->PageCount(); ++page) {
            ClickTab(f, f.PageControl1->Pages(page));
            // A fresh snapshot for each page: after Enter on any control, EnteredData must compare
            // equal to it, which Changed reports as an empty string.
            const std::vector<std::string> entered = enter_testing::EnteredData(&f);
            for (forms::TControl* control : enter_testing::FocusableControls(&f)) {
                enter_testing::PressEnterOn(control);
                ++controls;
                // The result must stay None after each press; a default button would have closed
                // the dialog.
                EXPECT_EQ(f.ModalResult(), sys::mrNone) << "page " << page << ", " << control->Name();
                EXPECT_EQ(enter_testing::Changed(entered, enter_testing::EnteredData(&f)), "")
                    << "page " << page << ", " << control->Name();
            }
        }
    });
    EXPECT_EQ(f.ShowModal(), sys::mrCancel);
    // At least fifty presses: a control list that came back nearly empty cannot pass.
    EXPECT_GE(controls, 50u) << "every control of the eight pages";
    // The typed assembly folder must not exist afterwards, so no preparation ran on any Enter.
    EXPECT_FALSE(sys::DirectoryExists(folder->Path("assy")));
}

TEST_F(ImportDialogUse, AltWithALetterThatIsNoAccessKeyTypesNothingIntoTheField)
{
    auto& f = Shown();
    // Update is hidden here, so its Alt key must do nothing, and Alt+Q is also tried.
    ASSERT_FALSE(f.UpdateButton->isVisible());
    TypeText(f.AssemblyPathEdit, "/assy");
    for (Qt::Key key : {Qt::Key_U, Qt::Key_Q}) QTest::keyClick(f.AssemblyPathEdit, key, Qt::AltModifier);
    // The field keeps exactly what was typed, so neither letter reached it as text.
    EXPECT_EQ(f.AssemblyPathEdit->Text(), "/assy");
}

// ---- captions and grid columns -----------------------------------------------------------

TEST_F(ImportDialogUse, CaptionsTabsAndPackageNamesFitAtTheDefaultFontAndTheListsKeepFourColumns)
{
    auto& f = MakeForm();
    const std::string longName = "SOIC127P600X175-14N_LONG";
    // A single electrical package with the long name, placed once as U1 on a closed 50 by 40
    // board.
    const std::string lib = idf_testing::Library(".ELECTRICAL\n" + longName +
                                                 " PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n");
    const std::string brd = idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n"
                                                "0 0 0 0\n.END_BOARD_OUTLINE\n.PLACEMENT\n" +
                                                longName + " PN1 U1\n10 10 0 0 TOP PLACED\n.END_PLACEMENT\n");
    Show(WritePair("long", brd, lib));
    ClickTab(f, f.TabSheet2);
    ExpectCaptionsFit(&f, "import dialog");
    QTabBar* tabs = f.PageControl1->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        // The ampersands of access keys are not drawn, so they are removed before the text is
        // measured.
        const QString text = QString(tabs->tabText(i)).remove('&');
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << text.toStdString();
    }
    // The first heights column opens at least as wide as the long name.
    EXPECT_GE(f.HeightGrid->ColWidths(0),
              f.HeightGrid->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    // The two columns together may pass the viewport by at most 80 pixels.
    EXPECT_LE(f.HeightGrid->ColWidths(0) + f.HeightGrid->ColWidths(1), f.HeightGrid->viewport()->width() + 80);
    ClickTab(f, f.FilterTab);
    ClickBox(f.PackageNameRadioButton);
    auto* list = f.SelectedPackageNamesCheckListBox;
    ASSERT_EQ(list->Count(), 1);
    // The list keeps its four columns, at least a quarter of it wide each;
    // with room to spare the long name is not cut.
    const QRect item = list->visualItemRect(list->item(0));
    // Each item must be at least a quarter of the viewport, with 3 pixels of slack. A 403-pixel
    // viewport needs items at least 100 wide.
    EXPECT_GE(item.width() * 4, list->viewport()->width() - 3);
    // An item at least as wide as its size hint shows the long name uncut.
    EXPECT_GE(item.width(), list->sizeHintForIndex(list->indexFromItem(list->item(0))).width());
}

TEST_F(ImportDialogUse, EveryFormsCaptionsFitAtTheDefaultFontAndAtOneAndAHalfTimesIt)
{
    for (const double scale : captions_testing::kScales) {
        TFontScale font(scale);
        // The suffix is empty at the default scale and "-1.5x" otherwise. It tells screenshots and
        // failures apart.
        const std::string at = scale == 1.0 ? "" : "-1.5x";
        auto& f = Shown();
        ExpectCaptionsFit(&f, "import dialog" + at);
        for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
            // Pages are switched directly here, since only each page's captions are checked.
            f.PageControl1->SetActivePageIndex(i);
            ExpectCaptionsFit(&f, "import dialog page " + std::to_string(i) + at);
        }
        // The progress window: the dialog with its bar and Stop button alone, as an import shows it.
        f.StopButton->Show();
        // ProgressInit with the Stop button shown puts the dialog in its progress state.
        // processEvents applies the layout before the measurements.
        f.ProgressInit(10);
        QApplication::processEvents();
        ExpectCaptionsFit(&f, "progress window" + at);
        EXPECT_TRUE(f.StopButton->isVisible());
        // At the top right of the window, also of a window widened for its captions.
        EXPECT_EQ(f.StopButton->x() + f.StopButton->width(), f.width()) << at;
        EXPECT_EQ(f.StopButton->y(), 0) << at;
        SaveFormScreenshot(&f, ScreenshotPath("progress-window" + at + ".png"));
        // The dialog is destroyed before the editors of the same pass are shown.
        form.reset();

        // The search-folder editor gets its extension, registry and file name before ShowForm, as
        // the dialog would give them.
        TSearchPath paths;
        paths.PathListExt = ".sp";
        paths.Reg = reg;
        paths.FileName = "demo";
        paths.ShowForm();
        ExpectCaptionsFit(&paths, "search-folder editor" + at);
        TPartXrefForm xref;
        xref.Reg = reg;
        xref.ShowForm();
        ExpectCaptionsFit(&xref, "cross-reference editor" + at);
        SaveFormScreenshot(&xref, ScreenshotPath("cross-reference-editor" + at + ".png"));
        xref.ShowAllButton->Click();  // its caption becomes "Show this PCB"
        ExpectCaptionsFit(&xref, "cross-reference editor showing all" + at);
        TNewEcadAssy assembly;
        assembly.Reg = reg;
        assembly.ShowForm();
        ExpectCaptionsFit(&assembly, "new-assembly dialog" + at);
    }
}

TEST_F(ImportDialogUse, AboutBoxCaptionsFitAtTheDefaultFontAndAtOneAndAHalfTimesIt)
{
    auto& f = MakeForm();
    // Qt services show a real QMessageBox for the about details. services->Install at the end puts
    // the test's answering services back.
    forms::InstallQtServices();
    for (const double scale : captions_testing::kScales) {
        TFontScale font(scale);
        bool seen = false;
        // Looks at the box once it is open, then answers it.
        std::function<void(int)> look = [&](int tries) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                if (tries > 0) QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
                return;
            }
            seen = true;
            ExpectCaptionsFit(box, "about box at " + std::to_string(scale));
            box->button(QMessageBox::No)->click();
        };
        // A zero timer fires once the box's own event loop runs. A hundred tries allow about a
        // second for the box to appear.
        QTimer::singleShot(0, [&look] { look(100); });
        f.ShowAboutDetails("Torvane Platewright", "Torvane", "0");
        // seen stays false when no box appeared within the tries.
        EXPECT_TRUE(seen) << scale;
    }
    services->Install();
}

TEST_F(ImportDialogUse, HeightsGridColumnWidensByDraggingItsBorder)
{
    auto& f = Shown();
    ClickTab(f, f.TabSheet2);
    QWidget* cells = f.HeightGrid->viewport();
    const int before = f.HeightGrid->ColWidths(0);
    // The border is the column's left edge plus its width, in viewport coordinates. The press 5
    // pixels into row 0 lands on that border.
    const int border = f.HeightGrid->columnViewportPosition(0) + before;
    const int y = f.HeightGrid->rowViewportPosition(0) + 5;
    QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, QPoint(border, y));
    QTest::mouseMove(cells, QPoint(border + 30, y));
    // The drag moves 30 pixels and releases at 40, and the width follows the release. A 120-pixel
    // column becomes 160.
    QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, QPoint(border + 40, y));
    EXPECT_EQ(f.HeightGrid->ColWidths(0), before + 40);
    // The first cell still holds PKG1, so the drag neither edited nor moved a cell.
    EXPECT_EQ(f.HeightGrid->Cell(0, 0), "PKG1");  // no cell was edited or moved
    SaveFormScreenshot(&f, ScreenshotPath("import-heights-widened-column.png"));
    // A press inside a cell still selects it.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier,
                      QPoint(border + 60, f.HeightGrid->rowViewportPosition(1) + 5));
    EXPECT_EQ(f.HeightGrid->Row(), 1);
}

// A column border of a grid dragged by the mouse by dx.
void DragColumnBorder(forms::TStringGrid* grid, int col, int dx)
{
    QWidget* cells = grid->viewport();
    const int border = grid->columnViewportPosition(col) + grid->ColWidths(col);
    const int y = grid->rowViewportPosition(0) + 5;
    QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, QPoint(border, y));
    // A move to half the distance comes before the release, as a real drag passes through the
    // points between. The column grows by dx.
    QTest::mouseMove(cells, QPoint(border + dx / 2, y));
    QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, QPoint(border + dx, y));
}

TEST_F(ImportDialogUse, HeightsGridColumnsKeepTheWidthsTheUserGaveThemWhenThePageIsLeft)
{
    // Each column gets its own fresh form, so widening one column cannot affect the other's check.
    for (int col : {0, 1}) {
        auto& f = Shown();
        ClickTab(f, f.TabSheet2);
        const int before = f.HeightGrid->ColWidths(col);
        DragColumnBorder(f.HeightGrid, col, 30);
        ASSERT_EQ(f.HeightGrid->ColWidths(col), before + 30) << col;
        // Leaving for TabSheet3 and coming back must not reset the widths the user set.
        ClickTab(f, f.TabSheet3);
        ClickTab(f, f.TabSheet2);
        EXPECT_EQ(f.HeightGrid->ColWidths(col), before + 30) << col;
        // A new default height keeps them too.
        f.DefaultHeightEdit->SetText("3");
        EXPECT_EQ(f.HeightGrid->ColWidths(col), before + 30) << col;
    }
}

TEST_F(ImportDialogUse, FirstColumnsOpenWideEnoughForTheLongestPackageNameWithinAShareOfTheGrid)
{
    struct TCase {
        std::string Name;
        bool Whole;  // the name fits the share of the grid
    };
    const TCase cases[] = {{"SOIC127P600X175-14N_LONG", true},
                           {"A_PACKAGE_NAME_FAR_LONGER_THAN_ANY_GRID_COLUMN_COULD_EVER_SHOW_WHOLE", false}};
    for (const TCase& c : cases) {
        auto& f = MakeForm();
        const std::string lib = idf_testing::Library(
            ".ELECTRICAL\n" + c.Name + " PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n");
        const std::string brd = idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 40 0\n0 0 40 0\n"
                                                    "0 0 0 0\n.END_BOARD_OUTLINE\n.PLACEMENT\n" +
                                                    c.Name + " PN1 U1\n10 10 0 0 TOP PLACED\n.END_PLACEMENT\n");
        Show(WritePair("long", brd, lib));
        ClickTab(f, f.TabSheet2);
        forms::TStringGrid* grid = f.HeightGrid;
        const int name = grid->fontMetrics().horizontalAdvance(QString::fromStdString(c.Name));
        // The first column opens at least as wide as the name only when the name fits the share,
        // which is what Whole records.
        EXPECT_EQ(grid->ColWidths(0) >= name, c.Whole) << c.Name;
        // The cap is three quarters of the grid's width. A 400-pixel grid gives at most 300,
        // however long the name.
        EXPECT_LE(grid->ColWidths(0), grid->width() * 3 / 4) << c.Name;
        // The names show from their start, also when the columns pass the grid's width.
        EXPECT_EQ(grid->columnViewportPosition(0), 0) << c.Name;
        // Columns that pass the grid's width scroll.
        DragColumnBorder(grid, 1, grid->viewport()->width());
        QApplication::processEvents();
        EXPECT_TRUE(grid->horizontalScrollBar()->isVisible()) << c.Name;

        TPartXrefForm xref;
        xref.Reg = reg;
        // The cross-reference editor gets the same name and must keep the same rule for its first
        // column.
        xref.FootprintHolder.Add(c.Name);
        xref.ShowForm();
        forms::TStringGrid* pairs = xref.FootPrintGrid;
        EXPECT_EQ(pairs->ColWidths(0) >= pairs->fontMetrics().horizontalAdvance(QString::fromStdString(c.Name)),
                  c.Whole)
            << c.Name;
        EXPECT_LE(pairs->ColWidths(0), pairs->width() * 3 / 4) << c.Name;
        // The dialog is released before the next case makes a new one.
        form.reset();
    }
}

TEST_F(ImportDialogUse, EditingTheHeightsKeepsThePackageNamesInView)
{
    auto& f = MakeForm();
    const std::string longName = "SOIC127P600X175-14N_LONG";
    // Two packages give the heights grid two rows, so Down has a row to move to.
    const std::string lib = idf_testing::Library(".ELECTRICAL\n" + longName +
                                                 " PN1 MM 2.54\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n"
                                                 ".ELECTRICAL\nPKG2 PN2 MM 1\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n"
                                                 ".END_ELECTRICAL\n");
    Show(WritePair("long", SmallBoard("long"), lib));
    ClickTab(f, f.TabSheet2);
    forms::TStringGrid* grid = f.HeightGrid;
    ASSERT_EQ(grid->Cell(0, 0), longName);
    // The test needs columns wider than the viewport, the case in which editing could scroll the
    // names out of view.
    ASSERT_GT(grid->ColWidths(0) + grid->ColWidths(1), grid->viewport()->width()) << "the heights column is cut";
    // A height typed, then the next one by the keyboard.
    FocusControl(grid);
    // With a null target the text goes to the focused grid. After typing, the first column must
    // still start at the viewport's left edge.
    TypeText(nullptr, "5");
    EXPECT_EQ(grid->columnViewportPosition(0), 0);
    PressKey(Qt::Key_Down);
    TypeText(nullptr, "7");
    // Down moved the edit to row 1, and the names are still in view after the second height.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->columnViewportPosition(0), 0);
}

// ---- the assembly folder and the preparation --------------------------------------------

TEST_F(ImportDialogUse, TypedFolderGetsItsSeparatorBeforeNamesAreMadeWhateverReachesCreateAssembly)
{
    struct TWay {
        const char* Name;
        std::function<void(TIdfImportFormV4_XE2&)> Press;
    };
    // Alt+A and a click on the Import button are the two ways that must reach the same
    // preparation.
    const TWay ways[] = {
        {"Alt+A", [](TIdfImportFormV4_XE2& f) { QTest::keyClick(f.AssemblyPathEdit, Qt::Key_A, Qt::AltModifier); }},
        {"button", [](TIdfImportFormV4_XE2& f) { f.ImportButton->Click(); }},
    };
    for (const TWay& way : ways) {
        auto& f = Shown();
        const std::string typed = folder->Path(std::string("asm-") + way.Name);
        // The folder exists beforehand, so no question about creating it comes up.
        std::filesystem::create_directories(typed);
        f.AssemblyPathEdit->SetText("");
        // The field is cleared, then the path is typed without a trailing separator.
        TypeText(f.AssemblyPathEdit, typed);
        way.Press(f);
        // qWaitFor keeps processing events until preparation succeeds or the dialog closes, then
        // returns whether either happened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.OkToContinue() || f.ModalResult() != sys::mrNone; })) << way.Name;
        EXPECT_TRUE(f.OkToContinue()) << way.Name;
        // A separator is appended to the typed path, and every name below is built after it from
        // the board name demo.
        EXPECT_EQ(f.AssemblyPathEdit->Text(), typed + "/") << way.Name;
        EXPECT_EQ(f.AssemblyFilename, typed + "/demo.KR_ASM") << way.Name;
        EXPECT_EQ(f.BoardPartFilename, typed + "/demoOutline.KR_PRT") << way.Name;
        EXPECT_EQ(f.CreatedPartsPath, typed + "/demoAutoParts/") << way.Name;
        EXPECT_TRUE(sys::DirectoryExists(typed + "/demoAutoParts")) << way.Name;
        // A path built without the separator would make the folder a sibling whose name ends in
        // demoAutoParts. It must not exist.
        EXPECT_FALSE(std::filesystem::exists(typed + "demoAutoParts")) << way.Name;
        // The registry stores the folder with its separator.
        EXPECT_EQ(reg->GetStringFromRegistry("ImportAssemblyPath"), typed + "/") << way.Name;
    }
}

TEST_F(ImportDialogUse, TabbingThroughTheAssemblyFieldLeavesAnEmptyOneEmpty)
{
    auto& f = Shown();
    // An empty field and a typed path are each run through the same steps.
    for (const std::string& typed : {std::string(), folder->Path("typed")}) {
        f.AssemblyPathEdit->SetText("");
        FocusControl(f.AssemblyPathEdit);
        TypeText(f.AssemblyPathEdit, typed);
        PressKey(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), f.AssemblyPathEdit);
        // Leaving with Tab adds a "/" to a typed path but leaves an empty field empty.
        EXPECT_EQ(f.AssemblyPathEdit->Text(), typed.empty() ? typed : typed + "/");
    }
}

TEST_F(ImportDialogUse, FoldersThatCannotBeUsedAreToldAndNothingIsWritten)
{
    auto& f = Shown();
    struct TCase {
        std::string Field, Message;
        bool Asked = true;  // whether the missing folder is offered for creation first
    };
    // A file where a folder should be: said so, and no folder is offered.
    const std::string file = folder->Touch("plain-file");
    // The file as the folder itself and as a parent two levels up: both are refused at once, with
    // no creation question.
    std::vector<TCase> cases = {{file + "/", file + " is a file, not a folder", false},
                                {file + "/a/b/", file + " is a file, not a folder", false}};
    // A folder without write rights (not testable with rights that ignore folder modes).
    const std::string locked = folder->Dir("locked");
    ::chmod(locked.c_str(), 0555);
    // Where a write check still passes, for example with rights that ignore modes, the two
    // locked-folder cases are skipped.
    const bool modesHold = ::access(locked.c_str(), W_OK) != 0;
    if (modesHold) {
        cases.push_back({locked + "/", "The folder " + locked + "/ cannot be written"});
        cases.push_back({locked + "/sub/", "The folder " + locked + "/sub/ cannot be created"});
    }
    for (const TCase& c : cases) {
        f.AssemblyPathEdit->SetText(c.Field);
        // The creation question is answered Yes only for cases that ask it and whose folder is
        // missing. The refusal message must then follow.
        if (c.Asked && !sys::DirectoryExists(c.Field)) services->ExpectMessage("Create it?", sys::mrYes);
        services->ExpectMessage(c.Message, sys::mrOk);
        f.ImportButton->Click();
        EXPECT_FALSE(f.OkToContinue()) << c.Field;
        // A refused folder leaves the dialog open and not ready to continue.
        EXPECT_EQ(f.ModalResult(), sys::mrNone) << c.Field;
    }
    ::chmod(locked.c_str(), 0755);
    // No settings file was written by any refusal, and the locked folder is still empty, so sub
    // was never made.
    EXPECT_FALSE(std::filesystem::exists(folder->Path("settings.reg")));
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST_F(ImportDialogUse, CreateAndUpdateAssemblyAfterAFailedLoadOrAnOpenOutlineAreRefusedAndWriteNothing)
{
    struct TCase {
        const char* Name;
        std::string Content;
    };
    // Each board either fails to load or loads with an outline that does not close. Both must
    // leave no usable board.
    const TCase cases[] = {{"empty", ""},
                           {"binary", std::string("\x01\x02\xff\x00\x10", 5)},
                           {"no-outline", idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n")},
                           // loads, but its outline does not close
                           {"open-outline", idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n"
                                                                "0 50 40 0\n.END_BOARD_OUTLINE\n")}};
    for (const TCase& c : cases) {
        auto& f = MakeForm();
        // Answers the reading report automatically during the show, then goes back to strict
        // answers for the messages below.
        services->AutoAnswer = true;  // the reading report
        services->ExpectOpen(WritePair(c.Name, c.Content, SmallLibrary()), "Select IDF Board file");
        f.ShowForm();
        QApplication::processEvents();
        services->AutoAnswer = false;
        // Each case gets its own assembly folder, which must still be empty at the end.
        const std::string assembly = folder->Dir(std::string("assy-") + c.Name) + "/";
        f.AssemblyPathEdit->SetText(assembly);
        services->ExpectMessage("No usable board is loaded", sys::mrOk);
        f.ImportButton->Click();
        EXPECT_FALSE(f.OkToContinue()) << c.Name;
        EXPECT_EQ(f.ModalResult(), sys::mrNone) << c.Name;
        // Update Assembly refuses the same pair.
        services->ExpectMessage("No usable board is loaded", sys::mrOk);
        // Update Assembly is refused with the same message and writes nothing into the folder.
        f.UpdateButton->Click();
        EXPECT_FALSE(f.OkToContinue()) << c.Name;
        EXPECT_TRUE(std::filesystem::is_empty(assembly)) << c.Name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder->Path("settings.reg")));
}

// ---- failed loads ------------------------------------------------------------------------

TEST_F(ImportDialogUse, AFailedRepickTellsItsReasonBeforeThePreviousPairReturns)
{
    auto& f = Shown();
    const std::string wrapped = WritePair("wrapped", "", SmallLibrary(), "other");
    // Files of another kind with no library beside them: the board is read
    // first, so no library is asked for.
    const std::string empty = folder->Touch("lone/empty.emn", "");
    const std::string binary = folder->Touch("lone/binary.emn", std::string("\x7f"
                                                                            "ELF\x02\x01\x00\xff\xfe",
                                                                            10));
    const std::string text = folder->Touch("lone/notes.emn", "Some notes\nof no IDF kind\n");
    const std::string missing = folder->Path("other/missing.emn");
    // One byte more than the reader takes (sparse: no disk used).
    const std::string large = folder->Touch("lone/large.emn", SmallBoard());
    // The file is one byte past the reader's limit.
    std::filesystem::resize_file(large, TIDFfile::LargestFileBytes + 1);
    struct TCase {
        std::string Picked, Reason;
    };
    const auto notBoard = [](const std::string& path) { return path + " is not a valid IDF Board or IDF Panel file."; };
    const TCase cases[] = {{wrapped, notBoard(wrapped)},
                           {empty, notBoard(empty)},
                           {binary, notBoard(binary)},
                           {text, notBoard(text)},
                           {missing, missing + " : file does not exist"},
                           {large, large + " is larger than the reader takes (at most 1 GiB, 1073741824 bytes)."}};
    // For each bad pick, the reason is told and then the previous pair comes back: the same
    // library text, the same board path in the reader and the field, and an empty error log.
    for (const TCase& c : cases) {
        services->ExpectOpen(c.Picked, "Select IDF Board file");
        services->ExpectMessage(c.Reason, sys::mrOk);
        ClickButton(f.BoardFilePathButton);
        EXPECT_EQ(f.LibraryFilePathEdit->Text(), folder->Path("boards/demo.emp")) << c.Picked;
        EXPECT_EQ(f.ImportIDF->BoardFile.Path, board) << c.Picked;
        EXPECT_EQ(f.BoardFilePathEdit->Text(), board) << c.Picked;
        EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty()) << c.Picked;
    }
    // A cancelled dialog tells nothing.
    services->ExpectOpen("", "Select IDF Board file");
    // The double-click handler on the board field is a second way to pick, and a cancelled dialog
    // must keep the loaded board.
    f.BoardFilePathEditDblClick(&f);
    EXPECT_EQ(f.ImportIDF->BoardFile.Path, board);
}

TEST_F(ImportDialogUse, ABoardLargerThanTheReaderTakesIsToldSoAndNothingElse)
{
    const std::string large = WritePair("large", SmallBoard(), SmallLibrary());
    std::filesystem::resize_file(large, TIDFfile::LargestFileBytes + 1);  // sparse: no disk used
    auto& f = MakeForm();
    Show(large, "Errors were found while reading the input files");
    // The error log holds exactly the one size message, followed by a newline.
    EXPECT_EQ(f.ImportIDF->ErrorLog.Text(),
              large + " is larger than the reader takes (at most 1 GiB, 1073741824 bytes).\n");
    EXPECT_EQ(f.PageControl1->ActivePage(), f.StatusTab);
    EXPECT_EQ(f.LogMemo->Text(), f.ImportIDF->ErrorLog.Text());
    // The enlarged file is removed at the end of the test.
    std::filesystem::remove(large);
}

TEST_F(ImportDialogUse, ABoardWhoseHeaderLiesBeyondItsFirstMebibyteLoadsWithItsLibrary)
{
    std::string comments;
    while (comments.size() < 1'050'000) comments += "# exported by a tool that writes long notes first\n";
    const std::string far = WritePair("far", comments + SmallBoard(), SmallLibrary());
    auto& f = MakeForm();
    // At show and when picked again: no library question, no reading report.
    const auto expectLoaded = [&](const char* when) {
        EXPECT_EQ(f.BoardFilePathEdit->Text(), far) << when;
        EXPECT_EQ(f.LibraryFilePathEdit->Text(), folder->Path("boards/far.emp")) << when;
        EXPECT_TRUE(f.ImportIDF->ErrorLog.Empty()) << when << f.ImportIDF->ErrorLog.Text();
        EXPECT_EQ(f.ImportIDF->ElecPartCount, 2) << when;
        EXPECT_EQ(f.BoardNameFromIdfHeader, "demoOutline") << when;
    };
    Show(far);
    expectLoaded("at show");
    services->ExpectOpen(far, "Select IDF Board file");
    ClickButton(f.BoardFilePathButton);
    expectLoaded("picked again");
    f.AssemblyPathEdit->SetText(folder->Dir("assy") + "/");
    f.ImportButton->Click();
    // The board that loaded is also usable for preparation.
    EXPECT_TRUE(f.OkToContinue());
}

TEST_F(ImportDialogUse, TheLibraryQuestionOpensInTheBoardsFolderAndProposesTheLibraryUsedWithIt)
{
    auto& f = Shown();
    const std::string odd = folder->Touch("odd/board.emn", SmallBoard("board"));
    const std::string parts = folder->Touch("odd/parts.emp", SmallLibrary());
    // Returns the latest prompt with the library title, searching the records backwards, or an
    // empty record when there is none.
    auto libraryPrompt = [&]() -> sys::TPromptRecord {
        for (auto it = services->Seen().rbegin(); it != services->Seen().rend(); ++it)
            if (it->Title == "Select IDF Library file") return *it;
        return {};
    };
    services->ExpectOpen(odd, "Select IDF Board file");
    services->ExpectOpen(parts, "Select IDF Library file");
    ClickButton(f.BoardFilePathButton);
    ASSERT_EQ(f.ImportIDF->LibFile.Path, parts);
    // On the first pick of the board its library folder is offered, with no file name proposed.
    EXPECT_EQ(libraryPrompt().Folder, folder->Path("odd") + "/");
    EXPECT_EQ(libraryPrompt().Proposed, "");
    // The same board again: its library is proposed, in its folder.
    services->ExpectOpen(odd, "Select IDF Board file");
    services->ExpectOpen(parts, "Select IDF Library file");
    ClickButton(f.BoardFilePathButton);
    EXPECT_EQ(libraryPrompt().Folder, folder->Path("odd") + "/");
    // Once the pair has been used, the same board proposes its library by name.
    EXPECT_EQ(libraryPrompt().Proposed, "parts.emp");
    // Re-picking the library opens in the board's folder as well.
    services->ExpectOpen("", "Select IDF Library file");
    ClickButton(f.LibraryFilePathButton);
    EXPECT_EQ(libraryPrompt().Folder, folder->Path("odd") + "/");
}

TEST_F(ImportDialogUse, WhileAPairIsReadTheDialogIsBusyAndSaysWhatItReads)
{
    auto& f = MakeForm();
    // A board of some thousand components.
    std::string placement = ".PLACEMENT\n";
    for (int i = 0; i < 4000; ++i)
        placement += "PKG1 PN1 R" + std::to_string(i + 1) + "\n" + std::to_string(1 + i % 40) + " " +
                     std::to_string(1 + i / 100) + " 0 0 TOP PLACED\n";
    const std::string large =
        WritePair("large",
                  idf_testing::Board3(".BOARD_OUTLINE MCAD\n1.6\n0 0 0 0\n0 50 0 0\n0 50 50 0\n0 0 50 0\n0 0 0 0\n"
                                      ".END_BOARD_OUTLINE\n" +
                                          placement + ".END_PLACEMENT\n",
                                      "large"),
                  SmallLibrary());
    struct TSeen {
        bool Busy = false, LabelShown = false, ButtonsHidden = false;
        std::string Label, Caption;
    } seen;
    // Takes one snapshot of the cursor, the load label, the buttons, the label text and the
    // caption, and saves a screenshot.
    auto watch = [&] {
        seen.Busy = forms::Screen().Cursor() == forms::crHourGlass;
        seen.LabelShown = f.LoadStatusLabel->isVisible();
        seen.ButtonsHidden = !f.ImportButton->isVisible() && !f.CancelButton->isVisible();
        seen.Label = f.LoadStatusLabel->Caption();
        seen.Caption = f.Caption();
        SaveFormScreenshot(&f, ScreenshotPath("import-loading-large-board.png"));
    };
    // The dialog handles its events once before reading: the timer fires then.
    QTimer::singleShot(0, &f, watch);
    // The first read runs while the dialog is being shown: the window is on
    // the screen, with the busy pointer over it and the text in its row.
    bool onScreenBusy = false;
    // A zero-interval timer fires on every pass of the event loop during Show. It records whether
    // the window was ever on screen with the wait cursor and the label visible at the same time.
    QTimer screen;
    QObject::connect(&screen, &QTimer::timeout, &f, [&] {
        const QCursor* pointer = QApplication::overrideCursor();
        onScreenBusy = onScreenBusy || (f.windowHandle() && f.windowHandle()->isExposed() && pointer &&
                                        pointer->shape() == Qt::WaitCursor && f.LoadStatusLabel->isVisible());
    });
    screen.start(0);
    Show(large);
    screen.stop();
    EXPECT_TRUE(onScreenBusy);
    QApplication::processEvents();
    EXPECT_TRUE(f.updatesEnabled()) << "the window is painted again after the read";
    const std::string reading = "Reading " + large + " . . .";
    EXPECT_TRUE(seen.Busy);
    EXPECT_TRUE(seen.LabelShown);
    EXPECT_TRUE(seen.ButtonsHidden);
    // The label starts with "Reading /" followed by the absolute path and ends with the file name
    // and dots.
    EXPECT_EQ(seen.Label.rfind("Reading /", 0), 0u) << seen.Label;
    EXPECT_NE(seen.Label.find("large.emn . . ."), std::string::npos) << seen.Label;
    EXPECT_NE(seen.Caption.find(reading), std::string::npos) << seen.Caption;
    ASSERT_EQ(f.ImportIDF->BoardFile.Path, large);
    // After the read the cursor, label, buttons and caption are back to normal.
    EXPECT_EQ(forms::Screen().Cursor(), forms::crDefault);
    EXPECT_FALSE(f.LoadStatusLabel->isVisible());
    EXPECT_TRUE(f.ImportButton->isVisible());
    EXPECT_EQ(f.Caption().find("Reading"), std::string::npos);

    // A re-pick shows the same.
    seen = TSeen();
    // The re-pick is only checked for a busy cursor at some point during the read.
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, &f,
                     [&] { seen.Busy = seen.Busy || forms::Screen().Cursor() == forms::crHourGlass; });
    busy.start(0);
    // The demo pair is written anew and picked by the Board file button.
    services->ExpectOpen(board = WritePair("demo", SmallBoard(), SmallLibrary()), "Select IDF Board file");
    ClickButton(f.BoardFilePathButton);
    busy.stop();
    EXPECT_TRUE(seen.Busy);
    EXPECT_EQ(forms::Screen().Cursor(), forms::crDefault);
}

TEST_F(ImportDialogUse, ABoardThatDoesNotExistAtStartIsReportedAsSuch)
{
    auto& f = MakeForm();
    const std::string missing = folder->Path("boards/gone.emn");
    // The pick points at a path never written, and the reading-error message is queued before the
    // show.
    services->ExpectOpen(missing, "Select IDF Board file");
    services->ExpectMessage("Errors were found while reading the input files", sys::mrOk);
    f.ShowForm();
    QApplication::processEvents();
    EXPECT_GE(f.ImportIDF->ErrorLog.IndexOf(missing + " : file does not exist"), 0);
    // The open dialog demands an existing file, so a user cannot pick a missing one.
    EXPECT_NE(f.ImportIDF->OpenDialog.Options & sys::ofFileMustExist, 0);
}

// ---- the editors' choices ------------------------------------------------------------------

TEST_F(ImportDialogUse, WhatTheEditorsConfirmWithOkIsStoredAtOnce)
{
    auto& f = Shown();
    const std::string extra = folder->Dir("parts");
    // The callback runs once the editor is shown modally. It adds a folder and confirms with OK.
    editors_testing::WhenModalShown<TSearchPath>([&](TSearchPath& editor) {
        editor.PathList->Items->Add(extra);
        editor.OkButton->Click();
    });
    f.LibSearchPathButton->Click();
    sys::TStringList stored;
    // The stored value is a comma-separated list, so it is split before the folder is looked up.
    stored.SetCommaText(reg->GetStringFromRegistry("ImportLibSearchPath"));
    EXPECT_GE(stored.IndexOf(extra), 0);

    const std::string xref = folder->Path("parts/board.xrf");
    editors_testing::WhenModalShown<TPartXrefForm>([&](TPartXrefForm& editor) {
        editor.PartXrefLibFilename = xref;
        editor.OKButton->Click();
    });
    f.EditXrefButton->Click();
    // The file confirmed in the editor is stored at once and shown in the dialog's field.
    EXPECT_EQ(reg->GetStringFromRegistry("PackageXrefFile"), f.XrefEdit->Text());
    EXPECT_FALSE(f.XrefEdit->Text().empty());
    // A cancelled editor stores nothing.
    editors_testing::WhenModalShown<TSearchPath>([&](TSearchPath& editor) {
        editor.PathList->Items->Add(folder->Dir("more"));
        editor.CancelButton->Click();
    });
    f.LibSearchPathButton->Click();
    stored.SetCommaText(reg->GetStringFromRegistry("ImportLibSearchPath"));
    EXPECT_LT(stored.IndexOf(folder->Dir("more")), 0);
}

// ---- window geometry ---------------------------------------------------------------------

namespace {

template <class TWindow>
QRect Geometry(TWindow& w)
{
    // The rectangle is built from the form's own position and size values.
    return QRect(w.Left(), w.Top(), w.Width(), w.Height());
}

// Three sessions of one window: `show` opens it once and records its geometry while it is open;
// the window stands where it stood in the first session every time.
void ExpectTheSamePlaceEverySession(const std::function<void(int session, std::vector<QRect>& seen)>& show)
{
    std::vector<QRect> seen;
    // Three calls to show, one for each session. Each call must record exactly one rectangle.
    for (int session = 0; session < 3; ++session) show(session, seen);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
}

}  // namespace

TEST_F(ImportDialogUse, WindowsComeBackWhereTheyWereLeft)
{
    // The import dialog: three sessions through its settings.
    ExpectTheSamePlaceEverySession([&](int, std::vector<QRect>& seen) {
        auto& f = MakeForm();
        services->ExpectOpen(WritePair("demo", SmallBoard(), SmallLibrary()), "Select IDF Board file");
        WhileModal(f, [&] {
            f.AssemblyPathEdit->SetText(folder->Dir("assy") + "/");
            seen.push_back(Geometry(f));
            // SetRegSettings stores the settings, the position among them, while the dialog is
            // still open.
            f.SetRegSettings();
        });
        f.ShowModal();
    });
    // The cross-reference editor: closed with OK, Cancel, OK.
    ExpectTheSamePlaceEverySession([&](int session, std::vector<QRect>& seen) {
        TPartXrefForm editor;
        editor.Reg = reg;
        editor.PartXrefLibFilename = folder->Touch("x.xrf", "PKG1=R.KR_PRT\r\n");
        WhileModal(editor, [&] {
            seen.push_back(Geometry(editor));
            (session == 1 ? editor.CancelButton : editor.OKButton)->Click();
        });
        editor.ShowModal();
    });
    // The search-folder editor: three OKs.
    ExpectTheSamePlaceEverySession([&](int, std::vector<QRect>& seen) {
        TSearchPath editor;
        editor.PathListExt = ".sp";
        editor.Reg = reg;
        editor.FileName = "demo";
        WhileModal(editor, [&] {
            // The geometry is recorded while the editor is open, then it closes with OK.
            seen.push_back(Geometry(editor));
            editor.OkButton->Click();
        });
        editor.ShowModal();
    });
}

TEST_F(ImportDialogUse, AWindowStoredOffTheScreenComesBackOnIt)
{
    // A top of -500 and a left of 100000 are both off the screen.
    reg->SetIntegerInRegistry("ImportFormTop", -500);
    reg->SetIntegerInRegistry("ImportFormLeft", 100000);
    auto& f = Shown();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Shown must move the window so that its top and left lie within the primary screen's
    // available area.
    EXPECT_GE(f.Top(), screen.top());
    EXPECT_LT(f.Left(), screen.right());
    EXPECT_GE(f.Left(), screen.left());
}

}  // namespace
