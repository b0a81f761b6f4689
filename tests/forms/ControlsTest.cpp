// The controls' properties and events with real widgets: grid, memo, lists,
// radio group, progress bar, tree view, labels, geometry and tab order.
#include "CaptionsTesting.h"
#include "ControlMaking.h"
#include "Forms.h"
#include "FormsTesting.h"
#include "QtServices.h"
#include "Screenshot.h"
#include "ServicesTesting.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolTip>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace forms;
namespace ft = forms::testing;

namespace {

using Log = std::vector<std::string>;

// Fixture for the control tests: each test gets a fresh form with a 500 x 400 client and a log of
// event strings that handlers push onto and that tests compare whole against an expected vector.
// Controls are made with this form as their owner.
class Controls : public services_testing::TScriptedServicesTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the form is made; TearDown undoes the two in the reverse
        // order.
        TScriptedServicesTest::SetUp();
        form = std::make_unique<TForm>();
        form->SetClientWidth(500);
        form->SetClientHeight(400);
    }
    void TearDown() override
    {
        // The form is reset before the base tear-down, so it never outlives what the base set up.
        form.reset();
        TScriptedServicesTest::TearDown();
    }
    // Makes a grid at 8,8 and 400 x 200 on the form, with 90-pixel columns and 15-pixel rows. The
    // default width is set after the column count because setting it resets every existing column,
    // as the first grid test shows.
    TStringGrid* MakeGrid(int cols, int rows)
    {
        auto* g = new TStringGrid(form.get());
        g->SetBounds(8, 8, 400, 200);
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetDefaultColWidth(90);
        g->SetDefaultRowHeight(15);
        return g;
    }
    std::unique_ptr<TForm> form;
    Log log;
};

// ---------------------------------------------------------------- grid

TEST_F(Controls, GridCellsReadAndWriteAndIgnoreCellsOutsideTheGrid)
{
    // Cells is indexed by column first, then row, so Cells[0][1] is column 0, row 1 of this
    // 2-column, 3-row grid.
    TStringGrid* g = MakeGrid(2, 3);
    g->Cells[0][1] = "PCB";
    g->Cells[1][1] = "clGreen";
    std::string name = g->Cells[0][1];
    EXPECT_EQ(name, "PCB");
    EXPECT_TRUE(g->Cells[1][2].empty());
    // Column 5, row 5 lies outside a 2 x 3 grid: the write is dropped, and reading it back gives
    // an empty string.
    g->Cells[5][5] = "outside";
    EXPECT_EQ(g->Cells[5][5].Str(), "");
    // ColText gives each of the column's 3 rows followed by a break: "", "clGreen" and "" give
    // "\nclGreen\n\n".
    EXPECT_EQ(g->ColText(1).Text(), "\nclGreen\n\n");
    // ClearCol empties column 0 only; column 1 keeps "clGreen".
    g->ClearCol(0);
    EXPECT_EQ(g->Cells[0][1].Str(), "");
    EXPECT_EQ(g->Cells[1][1].Str(), "clGreen");
    // Fewer rows than fixed rows: the fixed rows follow, as the platform's grid does.
    g->SetFixedRows(2);
    // With 2 fixed rows, cutting the grid to 2 rows lowers the fixed rows to 1, so one row can
    // still be current. Asking again for 2 fixed rows in 2 rows throws.
    g->SetRowCount(2);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_THROW(g->SetFixedRows(2), sys::Exception);
    // The default column width resets every column.
    g->SetColWidths(0, 178);
    // Column 0's own width of 178 is then overwritten by the new default of 130, while row heights
    // keep MakeGrid's 15.
    EXPECT_EQ(g->ColWidths(0), 178);
    g->SetDefaultColWidth(130);
    EXPECT_EQ(g->ColWidths(0), 130);
    EXPECT_EQ(g->ColWidths(1), 130);
    EXPECT_EQ(g->RowHeights(1), 15);
}

TEST_F(Controls, GridSelectCellCanRefuseByCodeByMouseAndByKeyboard)
{
    // No fixed cells, so cell 0,0 can be offered. The handler logs "col,row" for every cell asked
    // for and refuses column 0, whatever the row.
    TStringGrid* g = MakeGrid(3, 4);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->OnSelectCell = [&](TObject*, int col, int row, bool& can) {
        log.push_back(std::to_string(col) + "," + std::to_string(row));
        can = col != 0;  // column 0 holds names that are not edited
    };
    // This is the "1,0" entry, which is accepted. SetCol(0) then logs "0,0", is refused, and
    // leaves the column at 1.
    EXPECT_TRUE(g->SetCurrentCell(1, 0));
    EXPECT_FALSE(g->SetCol(0));
    EXPECT_EQ(g->Col(), 1);
    form->ShowForm();
    ft::FocusControl(g);
    // The model's index takes the row first: index(2, 0) is row 2, column 0. The click logs "0,2"
    // and is refused, so the current cell stays at column 1, row 0.
    ft::MouseClick(g->viewport(), g->visualRect(g->model()->index(2, 0)).center());
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(g->Col(), 1);
    // Row 2, column 2 is accepted ("2,2"). Then the two Left presses log "1,2" (accepted) and
    // "0,2" (refused), giving the six entries checked below.
    ft::MouseClick(g->viewport(), g->visualRect(g->model()->index(2, 2)).center());
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 2);
    ft::PressKey(Qt::Key_Left);
    ft::PressKey(Qt::Key_Left);  // into column 0: refused
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(log, (Log{"1,0", "0,0", "0,2", "2,2", "1,2", "0,2"}));
}

TEST_F(Controls, GridHeadingRowIsNeverCurrentButReportsMouseDown)
{
    // No fixed columns, but the grid keeps its fixed heading row 0, so the current row starts at
    // 1.
    TStringGrid* g = MakeGrid(2, 4);
    g->SetFixedCols(0);
    g->Cells[0][0] = "Package";
    // Both start at -2 so that a handler which never runs cannot pass for a cell MouseToCell
    // reported.
    int downCol = -2, downRow = -2;
    g->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        if (b == mbLeft) g->MouseToCell(x, y, downCol, downRow);
    };
    EXPECT_EQ(g->Row(), 1);
    form->ShowForm();
    // A click on row 0, column 1 leaves the current row at 1. OnMouseDown still runs, and
    // MouseToCell maps the press to column 1, row 0.
    ft::MouseClick(g->viewport(), g->visualRect(g->model()->index(0, 1)).center());
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(downCol, 1);
    EXPECT_EQ(downRow, 0);
}

TEST_F(Controls, GridEditingSendsTypedKeysThroughOnKeyPressAndTheCellFollows)
{
    // Editing with no fixed cells, starting in cell 1,1.
    TStringGrid* g = MakeGrid(2, 3);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetOptions(g->Options() | goEditing);
    g->SetCurrentCell(1, 1);
    // Any key that is not backspace, a digit or '.' is set to 0. Typing "1x2.5" therefore loses
    // the 'x' and the cell reads "12.5".
    g->OnKeyPress = [&](TObject*, TChar& key) {
        if (key != '\b' && !(key >= '0' && key <= '9') && key != '.') key = 0;
    };
    int enters = 0;
    // Return reaches OnKeyDown once, and the same key ends the edit while the cell keeps the typed
    // text.
    g->OnKeyDown = [&](TObject*, int& key, TShiftState) {
        if (key == VK_RETURN) ++enters;
    };
    form->ShowForm();
    ft::FocusControl(g);
    ft::TypeText(nullptr, "1x2.5");
    EXPECT_TRUE(g->EditorMode());
    EXPECT_EQ(g->Cells[1][1].Str(), "12.5");
    ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(enters, 1);
    EXPECT_FALSE(g->EditorMode());
    EXPECT_EQ(g->Cells[1][1].Str(), "12.5");
}

TEST_F(Controls, EnterInTheCellEditorEndsTheEditAndOnlyThenReachesTheDefaultButton)
{
    // The grid keeps its default fixed row and column, so the first editable cell is 1,1, where
    // the typed "7" lands.
    TStringGrid* g = MakeGrid(2, 3);
    g->SetOptions(g->Options() | goEditing);
    auto* ok = MakeCaptioned<TButton>(form.get(), "OkButton", "OK", 8, 300, 75, 25);
    ok->ModalResult = sys::mrOk;
    ok->SetDefault(true);
    bool editingAfterEnter = true;
    int resultAfterEnter = -1;
    // The first step records the editor state and the modal result straight after the first
    // Return. The edit has ended, but the form is still open with mrNone. Only the second Return,
    // with no editor open, reaches the default OK button and makes ShowModal return mrOk.
    ft::WhileModal(*form, {[&] {
                               ft::FocusControl(g);
                               ft::TypeText(nullptr, "7");
                               ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
                               editingAfterEnter = g->EditorMode();
                               resultAfterEnter = form->ModalResult();
                           },
                           [&] { ft::PressKey(Qt::Key_Return, Qt::NoModifier, "\r"); }});
    EXPECT_EQ(form->ShowModal(), sys::mrOk);
    EXPECT_FALSE(editingAfterEnter);
    EXPECT_EQ(resultAfterEnter, sys::mrNone);
    EXPECT_EQ(g->Cells[1][1].Str(), "7");
}

TEST_F(Controls, GridScrollsSidewaysToACellOnlyWhenItsLeftEdgeIsOutOfView)
{
    // Names beside a column of values: moving down the values keeps the names in view.
    TStringGrid* g = MakeGrid(3, 30);
    // Columns of 330, 150 and 150 in a grid about 400 wide. Column 1 starts at x 330, inside the
    // view, but ends at 480, outside it. Column 2 starts at 480, wholly outside.
    g->SetFixedCols(0);
    g->SetOptions(g->Options() | goEditing);
    g->SetColWidths(0, 330);
    g->SetColWidths(1, 150);
    g->SetColWidths(2, 150);
    form->ShowForm();
    g->SetCurrentCell(1, 1);
    ft::FocusControl(g);
    // Three Downs from row 1 reach row 4. Typing opens the editor, yet the view does not scroll,
    // because column 1's left edge is already in view.
    for (int i = 0; i < 3; ++i) ft::PressKey(Qt::Key_Down);
    ft::TypeText(nullptr, "5");
    EXPECT_EQ(g->Row(), 4);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    // Escape leaves the editor so that Right moves the current cell rather than the caret.
    ft::PressKey(Qt::Key_Escape);
    // A column wholly out of view is brought into it.
    ft::PressKey(Qt::Key_Right);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_GT(g->horizontalScrollBar()->value(), 0);
}

TEST_F(Controls, GridDrawCellPaintsOverTheCellWithTheBrushColour)
{
    // Row select makes the selection span every column of the current row, 0 through 1 here.
    TStringGrid* g = MakeGrid(2, 3);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetOptions(g->Options() | goRowSelect);
    g->Cells[1][2] = "clRed";
    // Column 1 cells whose text is "clRed" are filled with 0x0000FF. In the 0x00BBGGRR order the
    // low byte is red, so this is pure red. Other cells are left to the grid's own drawing.
    g->OnDrawCell = [&](TObject*, int col, int row, TRect rect, TGridDrawState) {
        if (col == 1 && g->Cells[col][row] == "clRed") {
            g->Canvas()->Brush.Color = 0x0000FF;  // red, 0x00BBGGRR
            g->Canvas()->FillRect(rect);
        }
    };
    QImage image = RenderControl(g);
    ASSERT_FALSE(image.isNull());
    TRect red = g->CellRect(1, 2), plain = g->CellRect(1, 1);
    // CellRect is in viewport coordinates while the image covers the whole grid, so the viewport's
    // offset is added. Each sample is taken 5 pixels inside the cell's top-left corner, away from
    // the grid lines.
    QPoint offset = g->viewport()->mapTo(g, QPoint(0, 0));
    QColor inRed = image.pixelColor(offset.x() + red.Left + 5, offset.y() + red.Top + 5);
    QColor inPlain = image.pixelColor(offset.x() + plain.Left + 5, offset.y() + plain.Top + 5);
    EXPECT_EQ(FromQColor(inRed), 0x0000FF);
    EXPECT_NE(FromQColor(inPlain), 0x0000FF);
    TGridRect sel = g->Selection();
    EXPECT_EQ(sel.Left, 0);
    EXPECT_EQ(sel.Right, 1);
}

// ---------------------------------------------------------------- memo

TEST_F(Controls, MemoLinesBehaveAsAStringListOfTheText)
{
    // Every line, the last one included, ends with "\n" in Text. "Summary", "" and "Error" give
    // "Summary\n\nError\n".
    auto* m = new TMemo(form.get());
    int changes = 0;
    m->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(m->Lines->Count(), 0);
    m->Lines->Add("Summary");
    m->Lines->Add("");
    m->Lines->Add("Error");
    EXPECT_EQ(m->Lines->Count(), 3);
    EXPECT_EQ(m->Text(), "Summary\n\nError\n");
    EXPECT_GT(changes, 0);
    m->Lines->Insert(1, "Detail");
    m->Lines->Delete(2);
    m->Lines->SetStrings(0, "Sum");
    EXPECT_EQ(m->Lines->Text(), "Sum\nDetail\nError\n");
    // "\r\n" counts as one break. The "b" after it forms a second line, so adding "c" makes three.
    m->SetText("a\r\nb");  // a last line without its break counts
    EXPECT_EQ(m->Lines->Count(), 2);
    m->Lines->Add("c");
    EXPECT_EQ(m->Text(), "a\nb\nc\n");
    sys::TStringList big;
    for (int i = 0; i < 5000; ++i) big.Add("line " + std::to_string(i));
    m->Lines->Assign(big);
    EXPECT_EQ(m->Lines->Count(), 5000);
    EXPECT_EQ(m->Lines->Strings(4999), "line 4999");
    m->Clear();
    EXPECT_EQ(m->Lines->Count(), 0);
}

// A long text given whole (Lines->Assign) or line by line from a source
// (AssignLines: each line asked for when its slice goes in) fills alike.
TEST_F(Controls, AMemoTakesALongTextInSlicesAndAnythingThatReadsOrActsOnItFirstPutsTheRestIn)
{
    // Sixty thousand lines are too many to go in at once. Each pass of the loop fills a fresh memo
    // one of the two ways and expects the same behaviour from both.
    sys::TStringList file;
    for (int i = 0; i < 60000; ++i) file.Add("PLACED COMPONENT " + std::to_string(i) + " AT 1250.000 830.500 TOP");
    for (const bool fromSource : {false, true}) {
        SCOPED_TRACE(fromSource ? "AssignLines" : "Lines->Assign");
        auto* m = new TMemo(form.get());
        m->SetBounds(8, 8, 400, 200);
        form->ShowForm();
        const Qt::CursorShape own = m->viewport()->cursor().shape();
        int asked = 0;  // the lines the source handed out so far
        // The count of lines asked for is reset on each fill, so every check counts from the
        // latest one. Lines->Assign hands over the whole list; AssignLines asks the lambda for
        // line i.
        const auto assign = [&] {
            asked = 0;
            if (!fromSource) return m->Lines->Assign(file);
            m->AssignLines(file.Count(), [&](int i) {
                ++asked;
                return file[i];
            });
        };
        // The blocks the memo holds so far (its lines and the empty one after the last break).
        auto held = [&] { return m->document()->blockCount() - 1; };
        assign();
        EXPECT_TRUE(m->Filling());
        EXPECT_GT(held(), 0);
        EXPECT_LT(held(), file.Count());
        // From a source, lines are asked for only as they go in, so the count asked for equals the
        // count held.
        if (fromSource) EXPECT_EQ(asked, held());
        EXPECT_EQ(m->viewport()->cursor().shape(), Qt::BusyCursor);
        while (m->Filling()) QApplication::processEvents();
        EXPECT_EQ(held(), file.Count());
        EXPECT_EQ(m->Text(), file.Text());
        EXPECT_EQ(m->viewport()->cursor().shape(), own);
        // Reading a line, or a key in the memo, puts the rest in at once.
        assign();
        EXPECT_EQ(m->Lines->Strings(59999), file[59999]);
        EXPECT_FALSE(m->Filling());
        EXPECT_EQ(m->Text(), file.Text());
        assign();
        ft::Activate(m);
        ft::PressKey(Qt::Key_End, Qt::ControlModifier, QString(), m);
        EXPECT_FALSE(m->Filling());
        // The caret ends in the empty block after the last break. That block is row 60000,
        // counting from 0, which equals the line count.
        EXPECT_EQ(m->CaretPos().Y, file.Count());
        // Clearing or another text drops what was still to come.
        assign();
        m->Clear();
        assign();
        // The count asked for is taken after the second fill starts. Replacing the text must stop
        // that fill, so the source is never called again, even once events have run.
        const int before = asked;
        m->Lines->Assign(sys::TStringList{"short"});
        EXPECT_FALSE(m->Filling());
        QApplication::processEvents();
        EXPECT_EQ(m->Text(), "short\n");
        EXPECT_EQ(asked, before);
        EXPECT_EQ(m->viewport()->cursor().shape(), own);
        // The memo is deleted so the next pass starts with a fresh one on the same shown form.
        delete m;
    }
}

TEST_F(Controls, AMemoResizedWhileHiddenLaysItsTextOutAgainOnlyForANewWidth)
{
    auto* m = new TMemo(form.get());
    m->SetBounds(8, 8, 400, 200);
    form->ShowForm();
    sys::TStringList file;
    for (int i = 0; i < 5000; ++i) file.Add("PLACED COMPONENT " + std::to_string(i) + " AT 1250.000 830.500 TOP");
    m->Lines->Assign(file);
    m->SetCaretPos({0, 2500});
    m->ScrollToCaret();
    QApplication::processEvents();
    const QTextBlock shown = m->document()->findBlockByNumber(2500);
    ASSERT_GT(shown.layout()->lineCount(), 0);
    const qreal lineWidth = shown.layout()->lineAt(0).width();
    // Another height while hidden (a page shown after a page of another height).
    m->hide();
    // Only the height changes while the memo is hidden, so the layout of block 2500 must still be
    // there when it is shown again.
    m->SetBounds(8, 8, 400, 120);
    m->show();
    EXPECT_GT(shown.layout()->lineCount(), 0) << "the text was laid out again";
    // Another width: the text is laid out for it.
    m->hide();
    // The width shrinks by 100, and after showing and scrolling back, the block's first line is
    // exactly 100 narrower.
    m->SetBounds(8, 8, 300, 120);
    m->show();
    m->ScrollToCaret();
    QApplication::processEvents();
    ASSERT_GT(shown.layout()->lineCount(), 0);
    EXPECT_EQ(shown.layout()->lineAt(0).width(), lineWidth - 100);
}

// The thumb a user sees follows the text in a log memo after every fill, a
// fill while it was hidden, and a move to the end: at the top of its track
// while the first line shows, at the bottom while the last does.
TEST_F(Controls, TheMemosThumbFollowsItsTextAfterEveryFill)
{
    auto* m = MakeLogMemo(form.get(), "LogMemo");
    m->SetBounds(8, 8, 400, 200);
    form->ShowForm();
    // Each fill hands AssignLines a generator of "log line i", so every fill replaces the whole
    // text.
    const auto fill = [m](int lines) { m->AssignLines(lines, [](int i) { return "log line " + std::to_string(i); }); };
    struct TStep {
        const char* Name;
        std::function<void()> Act;
        bool AtEnd;
    };
    // Each step has a name, an action and whether the view should end at the bottom. The hidden
    // step first moves to the end, then refills 40 lines while hidden. The view shown afterwards
    // must be back at the top, not where it was left.
    const TStep steps[] = {
        {"first fill", [&] { fill(28); }, false},
        {"at the end", [&] { ft::PressKey(Qt::Key_End, Qt::ControlModifier, QString(), m); }, true},
        {"filled again", [&] { fill(28); }, false},
        {"filled while hidden and shown again",
         [&] {
             ft::PressKey(Qt::Key_End, Qt::ControlModifier, QString(), m);
             m->hide();
             m->Clear();
             fill(40);
             m->show();
         },
         false},
        {"a file's text",
         [&] {
             sys::TStringList text;
             for (int i = 0; i < 3000; ++i) text.Add("text line " + std::to_string(i));
             m->Lines->Assign(text);
         },
         false},
        {"its end", [&] { ft::PressKey(Qt::Key_End, Qt::ControlModifier, QString(), m); }, true},
    };
    ft::Activate(m);
    for (const TStep& step : steps) {
        step.Act();
        QApplication::processEvents();
        QScrollBar* bar = m->verticalScrollBar();
        // The block under point 2,2 of the viewport is the first line shown. Its equality with the
        // bar's value means the bar counts one step per line.
        const int first = m->cursorForPosition(QPoint(2, 2)).blockNumber();
        EXPECT_EQ(bar->value(), step.AtEnd ? bar->maximum() : 0) << step.Name;
        EXPECT_EQ(first, bar->value()) << step.Name;
        // The thumb is found in a grab of the bar itself, so the check is on what is drawn, not on
        // the bar's value alone. Within 1 pixel it must touch the track end it belongs at and stay
        // clear of the other end.
        const ft::TSeenThumb seen = ft::SeenThumb(bar->grab().toImage());
        ASSERT_GE(seen.Top, 0) << step.Name << ": no thumb to be seen";
        if (step.AtEnd) {
            EXPECT_LE(seen.TrackBottom - seen.Bottom, 1) << step.Name << ": the thumb ends above the track's end";
            EXPECT_GT(seen.Top, seen.TrackTop + 1) << step.Name;
        } else {
            EXPECT_LE(seen.Top - seen.TrackTop, 1) << step.Name << ": the thumb starts below the track's top";
            EXPECT_LT(seen.Bottom, seen.TrackBottom - 1) << step.Name;
        }
    }
}

TEST_F(Controls, MemoSelectionAndCaret)
{
    auto* m = new TMemo(form.get());
    m->SetText("first\nsecond line\n");
    m->SetSelStart(6);
    m->SetSelLength(6);
    EXPECT_EQ(m->SelText(), "second");
    EXPECT_EQ(m->CaretPos().Y, 1);
    m->SetSelText("2nd");
    EXPECT_EQ(m->Text(), "first\n2nd line\n");
    m->SetCaretPos(TPoint{0, 0});
    EXPECT_EQ(m->SelStart(), 0);
}

TEST_F(Controls, MemoDoubleClickSelectsTheBlankDelimitedWordBeforeOnDblClick)
{
    // Position 12 falls inside ELECTRICAL, since "Section " takes 8 characters. The selection runs
    // from blank to blank, so '>' and ':' do not end the word. The handler reads SelText, so the
    // selection is made before OnDblClick runs.
    auto* m = new TMemo(form.get());
    m->SetBounds(8, 8, 400, 200);
    m->SetText("Section ELECTRICAL>Line:12 has too few fields\n");
    std::string selected;
    m->OnDblClick = [&](TObject*) { selected = m->SelText(); };
    form->ShowForm();
    QTextCursor c = m->textCursor();
    c.setPosition(12);  // inside ELECTRICAL
    QRect r = m->cursorRect(c);
    ft::MouseDoubleClick(m->viewport(), r.center());
    EXPECT_EQ(selected, "ELECTRICAL>Line:12");
}

// ---------------------------------------------------------------- lists

TEST_F(Controls, ListBoxSortsWithoutRegardToCaseAndClicksOnlyForTheUser)
{
    // Case is ignored when sorting: c1, C2, R1, r10. "R1" comes before "r10" because it is its
    // prefix.
    auto* l = new TListBox(form.get());
    l->SetBounds(8, 8, 200, 150);
    l->SetSorted(true);
    for (const char* s : {"r10", "C2", "c1", "R1"}) l->Items->Add(s);
    EXPECT_EQ(l->Items->Text(), "c1\nC2\nR1\nr10\n");
    EXPECT_EQ(l->ItemIndex(), -1);
    l->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(l->ItemIndex())); };
    // Choosing an item by code selects it without running OnClick, so the log stays empty.
    l->SetItemIndex(2);
    EXPECT_TRUE(l->Selected(2));
    EXPECT_TRUE(log.empty());
    form->ShowForm();
    QRect item = l->visualItemRect(l->item(1));
    ft::MouseClick(l->viewport(), item.center());
    // Point 100,140 lies below the four items, so it adds no entry. The Down key then moves to
    // item 2 and logs "click 2", just as the mouse click on item 1 logged "click 1".
    ft::MouseClick(l->viewport(), QPoint(100, 140));  // below the items: no click
    ft::PressKey(Qt::Key_Down);
    EXPECT_EQ(log, (Log{"click 1", "click 2"}));
}

// The widest item as measuring every item finds it: kerned pairs, ligatures,
// marks, characters beyond the plain ones, thousands of texts of nearly one
// width, and adds still held back in an update.
TEST_F(Controls, WidestItemWidthIsThatOfTheWidestItem)
{
    // 40 copies each of six designators make 240 texts of nearly one width, plus one wider one.
    std::vector<std::string> designators;
    for (int k = 0; k < 40; ++k)
        for (const char* base : {"R1", "C12", "U7", "TP3", "L10", "Q2"})
            designators.push_back(std::string(base) + "_" + std::to_string(k));
    designators.push_back("WAVAW_1");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"AV", "AVAVAV", "To", "Wo", "ffi", "office", "iiii", "WWW", "r.", "LT", "Ty"},
        {"e\xCC\x81\xCC\x81\xCC\x81", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "ab\xF0\x9F\x98\x80"},
        designators,
    };
    // The update is still open when the width is read, so adds held back by it must count. The
    // expected width is each whole text's advance in the list's font; for the empty case it is 0.
    for (const auto& texts : cases) {
        auto* l = new TCheckListBox(form.get());
        l->SetSorted(true);
        l->Items->BeginUpdate();
        for (const auto& text : texts) l->Items->Add(text);
        const QFontMetrics metrics(l->font());
        int widest = 0;
        for (const auto& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
        EXPECT_EQ(l->WidestItemWidth(), widest) << (texts.empty() ? "" : texts.front());
        l->Items->EndUpdate();
    }
}

// Under a limit the widest item is measured exactly; an item past it, also
// one of a million characters or one with characters outside the plain
// ones, counts as at least the limit.
TEST_F(Controls, WidestItemWidthStopsAtTheLimit)
{
    // The expected width is measured only for texts under 10,000 bytes. The million-character
    // texts are only checked to reach the limit, never measured exactly by the test.
    const std::string longPlain(1'000'000, 'x');
    std::string longMarked;
    for (int k = 0; k < 100'000; ++k) longMarked += "caf\xC3\xA9 ";
    const struct {
        std::vector<std::string> texts;
        bool reaches;
    } cases[] = {
        {{"R1", "C12", "WAVAW_1"}, false},
        {{"R1", longPlain, "C12"}, true},
        {{longMarked, "U7"}, true},
        {{"AV", std::string(300, 'W')}, true},
    };
    // Below 400 pixels, case 1 must come out exact. The other three each hold a text that must
    // count as at least 400.
    constexpr int limit = 400;
    for (const auto& c : cases) {
        auto* l = new TCheckListBox(form.get());
        l->Items->BeginUpdate();
        for (const auto& text : c.texts) l->Items->Add(text);
        l->Items->EndUpdate();
        const QFontMetrics metrics(l->font());
        int widest = 0;
        for (const auto& text : c.texts)
            if (text.size() < 10'000)
                widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
        if (c.reaches)
            EXPECT_GE(l->WidestItemWidth(limit), limit) << c.texts.back();
        else
            EXPECT_EQ(l->WidestItemWidth(limit), widest) << c.texts.back();
    }
}

// An item text longer than a list can ever show reaches the widget bounded,
// cut before a character that would cross the bound; the list's strings, its
// order, lookups and the ticked items keep the whole text.
TEST_F(Controls, AListBoxGivesTheWidgetNoMoreOfAnItemThanCanBeShown)
{
    // "x" followed by two-byte characters gives marked an odd size after every add. The loop stops
    // at the first size past the bound. Its case expects the cut to drop the character crossing
    // the bound, leaving bound - 1 bytes.
    const std::size_t bound = TListBox::ShownTextBytes;
    std::string marked = "x";
    while (marked.size() <= bound) marked += "\xC3\xA9";  // the bound falls inside a character
    const struct {
        std::string text, shown;
    } cases[] = {
        {std::string(bound, 'N'), std::string(bound, 'N')},
        {std::string(bound + 1, 'N'), std::string(bound, 'N')},
        {marked, marked.substr(0, bound - 1)},
    };
    for (const auto& c : cases) {
        auto* l = new TCheckListBox(form.get());
        l->SetSorted(true);
        // Two texts that differ only past the bound, in the order of adding and reversed.
        l->Items->BeginUpdate();
        // Two of the texts differ only past the bound. Sorting must still order them on their
        // whole texts: "A", then text + "A", then text + "B".
        l->Items->AddStrings(std::vector<std::string>{c.text + "B", "A", c.text + "A"});
        l->Items->EndUpdate();
        ASSERT_EQ(l->Count(), 3);
        // EXPECT_TRUE is used with the comparisons folded in, so a failure prints only the size
        // streamed after it, not the long texts.
        EXPECT_TRUE(l->Items->Get(1) == c.text + "A" && l->Items->Get(2) == c.text + "B") << c.text.size();
        EXPECT_EQ(l->Items->IndexOf(c.text + "B"), 2);
        // The shown prefix alone is not an item, so looking up the bare text finds nothing.
        EXPECT_EQ(l->Items->IndexOf(c.text), -1);
        for (int i : {1, 2}) EXPECT_TRUE(l->item(i)->text() == QString::fromStdString(c.shown)) << c.text.size();
        l->SetChecked(2, true);
        EXPECT_TRUE(l->Checked(2));
        EXPECT_TRUE(l->Items->Get(2) == c.text + "B");
        // Sorting again and replacing an item keep the whole texts.
        l->SetSorted(false);
        // Unsorted, index 0 is still "A", and Put replaces it. After sorting again, text + "B"
        // moves to index 1 and keeps its tick.
        l->Items->Put(0, c.text + "C");
        l->SetSorted(true);
        EXPECT_TRUE(l->Items->Text() == c.text + "A\n" + c.text + "B\n" + c.text + "C\n") << c.text.size();
        EXPECT_TRUE(l->Checked(1));
        EXPECT_TRUE(l->item(2)->text() == QString::fromStdString(c.shown)) << c.text.size();
    }
}

TEST_F(Controls, CheckListBoxChecksByCodeSilentlyAndReportsTheUsersTicks)
{
    // Twenty items added from U20 down to U1. "U10=PKG" sorts first, because '0' comes before '='
    // in ASCII.
    auto* l = new TCheckListBox(form.get());
    l->SetBounds(8, 8, 400, 150);
    l->SetSorted(true);
    for (int i = 20; i >= 1; --i) l->Items->Add("U" + std::to_string(i) + "=PKG");
    l->SetColumns(4);
    l->OnClickCheck = [&](TObject*) { log.push_back("check"); };
    l->OnClick = [&](TObject*) { log.push_back("click"); };
    l->SetChecked(0, true);
    EXPECT_TRUE(l->Checked(0));
    EXPECT_FALSE(l->Checked(1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(l->Items->Strings(0), "U10=PKG");  // ASCII order: "0" before "="
    form->ShowForm();
    // Four columns: the items flow down the first column, then into the next.
    QRect first = l->visualItemRect(l->item(0)), last = l->visualItemRect(l->item(19));
    EXPECT_GT(last.left(), first.left());
    EXPECT_LT(first.width(), 120);
    ft::FocusControl(l);
    // SetItemIndex by code logs no click. Space then ticks item 1 and logs only "check".
    l->SetItemIndex(1);
    ft::PressKey(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(l->Checked(1));
    EXPECT_EQ(log, (Log{"check"}));
}

// A list of four columns as wide as the Select Parts lists, at the default
// font and at 1.5 times it: where the items take fewer columns, the columns
// widen so that no name is cut (and nothing scrolls sideways); columns are
// never narrower than a quarter, so a long list shows four; a name that is
// cut all the same shows whole as its item's tooltip, and only such a name.
TEST_F(Controls, ColumnsOfAListCutNoNameWhileItHasRoomAndCutNamesShowAsTooltips)
{
    // Three cases: twelve names, each too long for a quarter of the list; four names, one of them
    // 120 W's wide; and 101 names, only one of them long. The expected cut lists are empty, the
    // wide name, and the long connector name.
    const std::string wider(120, 'W');
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i) many.push_back("R0402_" + std::to_string(i));
    many.push_back("CON8SMD-MINI-USB-RIGHT-ANGLE-SHIELDED");
    const struct {
        const char* what;
        std::vector<std::string> names;
        bool fewColumns;  // the items take fewer than four columns
        bool longNames;   // every name needs more than a quarter of the list
        std::vector<std::string> cut;
    } cases[] = {
        {"twelve long names",
         {"CON8SMD-MINI-USB", "XTAL4_3P2X2_5MM", "SOT23-5_DBV_PKG", "QFN24_4X4_0P5MM", "TSSOP20_PW_0P65",
          "LED0603_SIDEVIEW", "SW_TACT_6X3P5MM", "HDR2X23_2P54MM_A", "BGA_0P8_15X15MM", "CAP_EL_6P3X7P7",
          "DFN10_3X3_0P5MM", "MICROSD_PUSHPUSH"},
         true,
         true,
         {}},
        {"a name wider than the list", {"R1", "C12", wider, "U7"}, true, false, {wider}},
        {"a long list", many, false, false, {many.back()}},
    };
    for (const double scale : captions_testing::kScales) {
        captions_testing::TFontScale font(scale);
        for (const auto& c : cases) {
            const std::string at = std::string(c.what) + " at scale " + std::to_string(scale);
            // Each case gets its own owner form with a 540 x 320 client, made and ended within the
            // iteration, so no list carries over.
            TForm owner;
            owner.SetClientWidth(540);
            owner.SetClientHeight(320);
            auto* l = new TCheckListBox(&owner);
            l->SetBounds(8, 56, 507, 250);
            l->SetColumns(4);
            l->SetSorted(true);
            for (const auto& name : c.names) l->Items->Add(name);
            owner.ShowForm();
            QApplication::processEvents();
            const int width = l->viewport()->width();
            // A column is never narrower than a quarter of the viewport, with 3 pixels allowed for
            // rounding.
            EXPECT_GE(l->gridSize().width() * 4, width - 3) << at;
            if (c.fewColumns) {
                EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0) << at << ": scrolls sideways";
            } else {
                EXPECT_NEAR(l->gridSize().width() * 4, width, 3) << at << ": four columns in view";
            }
            std::vector<std::string> cut;
            for (int i = 0; i < l->count(); ++i) {
                QListWidgetItem* item = l->item(i);
                const QRect rect = l->visualItemRect(item);
                // A name is cut when its size hint is wider than its item's rect. Sending a
                // tooltip event at the rect's centre must set that item's tooltip to the name, and
                // show it, only when the name is cut.
                const int needs = l->sizeHintForIndex(l->indexFromItem(item)).width();
                const std::string name = item->text().toStdString();
                if (c.longNames) {
                    EXPECT_GT(needs, width / 4) << at << ": " << name;
                }
                const bool whole = needs <= rect.width();
                if (!whole) cut.push_back(name);
                QHelpEvent hover(QEvent::ToolTip, rect.center(), l->viewport()->mapToGlobal(rect.center()));
                QApplication::sendEvent(l->viewport(), &hover);
                EXPECT_EQ(item->toolTip().toStdString(), whole ? "" : name) << at;
                if (!whole) {
                    EXPECT_TRUE(QToolTip::isVisible()) << at << ": " << name;
                    EXPECT_EQ(QToolTip::text().toStdString(), name) << at;
                }
            }
            EXPECT_EQ(cut, c.cut) << at;
        }
    }
}

TEST_F(Controls, SortedAddsWithinOneUpdateGoWhereAddingThemOneByOneWouldPutThem)
{
    // Adding one by one, with Add returning each position: r10 0, C2 0, c1 0, R1 2, c2 2 (after
    // C2, its equal when case is ignored), A 0, r10 6, b 1.
    const std::vector<std::string> adds = {"r10", "C2", "c1", "R1", "c2", "A", "r10", "b"};
    auto* plain = new TCheckListBox(form.get());
    plain->SetSorted(true);
    std::vector<int> plainAt;
    for (const auto& s : adds) plainAt.push_back(plain->Items->Add(s));
    plain->Items->Add("a");
    for (const bool startFilled : {false, true}) {
        auto* batched = new TCheckListBox(form.get());
        batched->SetSorted(true);
        std::vector<int> batchedAt;
        // When startFilled is true, the first add is made before the update, so the update adds to
        // a list that is not empty.
        if (startFilled) batchedAt.push_back(batched->Items->Add(adds[0]));
        batched->Items->BeginUpdate();
        for (std::size_t i = startFilled ? 1 : 0; i < adds.size(); ++i)
            batchedAt.push_back(batched->Items->Add(adds[i]));
        // Read within the update: the items are there, checkable and unticked.
        EXPECT_EQ(batched->Count(), static_cast<int>(adds.size()));
        batched->SetChecked(0, true);
        EXPECT_TRUE(batched->Checked(0));
        batched->Items->Add("a");
        batched->Items->EndUpdate();
        EXPECT_EQ(batchedAt, plainAt) << "filled: " << startFilled;
        // The same adds as whole lists, with a positioned add between them.
        auto* listed = new TCheckListBox(form.get());
        listed->SetSorted(true);
        listed->Items->BeginUpdate();
        listed->Items->AddStrings(sys::TStringList{"r10", "C2", "c1"});
        // After r10, C2 and c1 the list is c1, C2, r10. An Add between the batched lists puts R1
        // at 2, as plainAt[3] says.
        EXPECT_EQ(listed->Items->Add("R1"), plainAt[3]);
        listed->Items->AddStrings(sys::TStringList{"c2", "A", "r10", "b", "a"});
        listed->Items->EndUpdate();
        EXPECT_EQ(listed->Items->Text(), plain->Items->Text());
        listed->Items->AddStrings(sys::TStringList{"B", "r1"});
        // Adds equal to an existing item when case is ignored go after it: b before B, R1 before
        // r1, and r10 after r10.
        EXPECT_EQ(listed->Items->Text(), "A\na\nb\nB\nc1\nC2\nc2\nR1\nr1\nr10\nr10\n") << "added to a filled list";
        auto* alone = new TCheckListBox(form.get());
        alone->SetSorted(true);
        alone->Items->AddStrings(sys::TStringList{"r10", "C2", "c1", "R1", "c2", "A", "r10", "b", "a"});
        EXPECT_EQ(alone->Items->Text(), plain->Items->Text()) << "outside an update";
        EXPECT_EQ(batched->Items->Text(), plain->Items->Text());
        EXPECT_EQ(batched->Items->Text(), "A\na\nb\nc1\nC2\nc2\nR1\nr10\nr10\n");
        // Ticking item 0 during the update did not select it, so no item is current.
        EXPECT_EQ(batched->ItemIndex(), -1);
    }
}

TEST_F(Controls, ComboBoxItemsSortedAndTextChoosesAnItem)
{
    // Sorted with case ignored: inch, Millimeter, Thou.
    auto* c = new TComboBox(form.get());
    c->SetSorted(true);
    c->Items->Add("Thou");
    c->Items->Add("inch");
    c->Items->Add("Millimeter");
    EXPECT_EQ(c->Items->Text(), "inch\nMillimeter\nThou\n");
    int changes = 0;
    c->OnChange = [&](TObject*) { ++changes; };
    // "THOU" chooses Thou, at index 2, with case ignored. Neither this nor clearing the items,
    // which sets the index back to -1, runs OnChange.
    c->SetText("THOU");
    EXPECT_EQ(c->ItemIndex(), 2);
    c->Items->Clear();
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);
}

TEST_F(Controls, RadioGroupItemIndexRunsOnClickWhenItChanges)
{
    auto* g = new TRadioGroup(form.get());
    g->SetBounds(8, 8, 200, 100);
    g->SetCaption("Sort By");
    g->Items->Add("Designator");
    g->Items->Add("Package Name");
    g->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(g->ItemIndex())); };
    EXPECT_EQ(g->ItemIndex(), -1);
    // The second call with 1 changes nothing and logs nothing. Clearing to -1 later adds no entry
    // either, so the log holds two entries.
    g->SetItemIndex(1);
    g->SetItemIndex(1);
    form->ShowForm();
    ft::ClickBox(g->Buttons(0));
    EXPECT_EQ(g->ItemIndex(), 0);
    g->SetItemIndex(-1);
    EXPECT_EQ(g->ItemIndex(), -1);
    EXPECT_EQ(log, (Log{"click 1", "click 0"}));
}

// ---------------------------------------------------------------- other controls

TEST_F(Controls, ProgressBarStepsAndStartsAgainPastItsEnd)
{
    auto* p = new TProgressBar(form.get());
    // With a maximum of 3, three steps reach 3. A fourth goes past the end and starts again at 0.
    // Setting 10 is held at 3.
    p->SetMax(3);
    p->Step = 1;
    p->SetPosition(0);
    for (int i = 0; i < 3; ++i) p->StepIt();
    EXPECT_EQ(p->Position(), 3);
    p->StepIt();
    EXPECT_EQ(p->Position(), 0);
    p->SetPosition(10);
    EXPECT_EQ(p->Position(), 3);
}

TEST_F(Controls, ProgressBarStepsInQuickSuccessionAreAllDrawnInTheEnd)
{
    // Position() is the bar's count; value() is what the widget shows.
    auto* p = new TProgressBar(form.get());
    p->SetMax(1000);
    p->Step = 1;
    p->SetPosition(0);
    for (int i = 0; i < 500; ++i) p->StepIt();
    // Steps kept back still count, and are drawn when the frame time is up.
    EXPECT_EQ(p->Position(), 500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->value() == 500; }, 2000));
    // A step to the end is drawn at once; so are a set position and a new range.
    for (int i = 0; i < 500; ++i) p->StepIt();
    EXPECT_EQ(p->value(), 1000);
    // The step at 1000 is drawn at once. The next step passes the end and starts again at 0, and
    // the one after gives 1. Setting a new maximum of 5 draws that 1 at once.
    p->StepIt();
    p->StepIt();
    p->SetMax(5);
    EXPECT_EQ(p->value(), 1);
    p->SetPosition(4);
    EXPECT_EQ(p->value(), 4);
}

TEST_F(Controls, TreeViewNodesWithChildren)
{
    auto* t = new TTreeView(form.get());
    // A nullptr parent makes a top node. Add(board, ...) makes a sibling of board, so there are
    // two top nodes and lib is at index 1. Count counts all five nodes, and top nodes are at level
    // 0, so Pin 1 is at level 2.
    TTreeNode* board = t->AddChild(nullptr, "Board");
    TTreeNode* u1 = t->AddChild(board, "U1");
    t->AddChild(board, "U2");
    t->AddChild(u1, "Pin 1");
    TTreeNode* lib = t->Add(board, "Library");
    EXPECT_EQ(t->Count(), 5);
    EXPECT_EQ(t->TopCount(), 2);
    EXPECT_EQ(board->Count(), 2);
    EXPECT_EQ(board->Item(1)->Text(), "U2");
    EXPECT_EQ(u1->Item(0)->Level(), 2);
    EXPECT_EQ(u1->Parent(), board);
    EXPECT_EQ(lib->Index(), 1);
    t->Clear();
    EXPECT_EQ(t->Count(), 0);
}

TEST_F(Controls, LabelShowsItsCaptionWithoutTheAccessKeyMark)
{
    auto* l = new TLabel(form.get());
    // Without a focus control the widget shows the caption with its '&' taken out. With one, the
    // '&' goes to the widget as the access key for the buddy edit.
    l->SetCaption("Default &Height:");
    EXPECT_EQ(l->text().toStdString(), "Default Height:");
    EXPECT_EQ(l->Caption(), "Default &Height:");
    auto* e = new TEdit(form.get());
    l->SetFocusControl(e);
    EXPECT_EQ(l->text().toStdString(), "Default &Height:");
    EXPECT_EQ(l->buddy(), e);
    // "&&" stands for one '&' and shows as a single '&'.
    l->SetCaption("Copper && Tracks");
    l->SetFocusControl(nullptr);
    EXPECT_EQ(l->text().toStdString(), "Copper & Tracks");
}

TEST_F(Controls, EditPropertiesAndSelection)
{
    auto* e = new TEdit(form.get());
    // A maximum length of 4 cuts "12345" to "1234". The selection from 1 with length 2 is "23",
    // and replacing it by code works even in a read-only edit.
    e->SetMaxLength(4);
    e->SetText("12345");
    EXPECT_EQ(e->Text(), "1234");
    e->SetReadOnly(true);
    e->SetSelStart(1);
    e->SetSelLength(2);
    EXPECT_EQ(e->SelText(), "23");
    e->SetSelText("x");  // by code also in a read-only edit
    EXPECT_EQ(e->Text(), "1x4");
    EXPECT_TRUE(e->ReadOnly());
}

TEST_F(Controls, ADoubleClickRunsOnDblClickOnceAfterTheWidgetsOwnHandling)
{
    auto* e = new TEdit(form.get());
    e->SetBounds(8, 8, 200, 22);
    e->SetText("C:/Boards/b1.emn");
    e->SetReadOnly(true);
    int dbl = 0, clicks = 0;
    e->OnDblClick = [&](TObject*) { ++dbl; };
    e->OnClick = [&](TObject*) { ++clicks; };
    auto* panel = new TPanel(form.get());
    panel->SetBounds(8, 40, 100, 50);
    auto* label = new TLabel(panel);  // a double-click on a child is the child's only
    label->SetBounds(5, 5, 50, 20);
    // Auto size is turned off so the label keeps its 50 x 20 bounds and point 10,10 lies on it.
    label->SetAutoSize(false);
    int panelDbl = 0, labelDbl = 0;
    panel->OnDblClick = [&](TObject*) { ++panelDbl; };
    label->OnDblClick = [&](TObject*) { ++labelDbl; };
    form->ShowForm();
    // The double-click runs OnDblClick once and OnClick once.
    ft::MouseDoubleClick(e);
    QApplication::processEvents();
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(clicks, 1);
    ft::MouseDoubleClick(label, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(labelDbl, 1);
    EXPECT_EQ(panelDbl, 0);
}

TEST_F(Controls, GeometryAnchorsAndFormSize)
{
    // The client grows from 500 x 400 to 600 x 450, 100 wider and 50 taller. The grid, anchored on
    // all sides, grows from 300 x 200 to 400 x 250. The button, anchored right and bottom, moves
    // from 400,360 to 500,410.
    form->SetBorderStyle(bsSizeable);
    auto* grid = MakeGrid(2, 2);
    grid->SetBounds(10, 20, 300, 200);
    grid->SetAnchors(akLeft | akTop | akRight | akBottom);
    auto* ok = new TButton(form.get());
    ok->SetBounds(400, 360, 75, 25);
    ok->SetAnchors(akRight | akBottom);
    auto* panel = new TPanel(form.get());
    panel->SetAlign(alClient);
    // The client-aligned panel is sent to the back so that it stays behind the grid and the button
    // it would otherwise cover.
    panel->SendToBack();
    EXPECT_EQ(grid->Left(), 10);
    EXPECT_EQ(grid->Width(), 300);
    form->ShowForm();
    form->SetClientWidth(600);
    form->SetClientHeight(450);
    QApplication::processEvents();
    EXPECT_EQ(grid->Width(), 400);
    EXPECT_EQ(grid->Height(), 250);
    EXPECT_EQ(ok->Left(), 500);
    EXPECT_EQ(ok->Top(), 410);
    EXPECT_EQ(panel->Width(), 600);
    EXPECT_EQ(form->ClientWidth(), 600);
}

TEST_F(Controls, BoundsSetOnAnAlignedControlKeepItToItsSide)
{
    // Of the bounds set, an aligned control keeps only what its alignment leaves free.
    struct TCase {
        TAlign Align;
        QRect Expected;  // on a 400 x 300 client after SetBounds(5, 6, 70, 80)
    };
    // On the 400 x 300 client, alBottom keeps the height of 80 at top 300 - 80 = 220, and alRight
    // keeps the width of 70 at left 400 - 70 = 330.
    const TCase cases[] = {{alClient, QRect(0, 0, 400, 300)},  {alTop, QRect(0, 0, 400, 80)},
                           {alBottom, QRect(0, 220, 400, 80)}, {alLeft, QRect(0, 0, 70, 300)},
                           {alRight, QRect(330, 0, 70, 300)},  {alNone, QRect(5, 6, 70, 80)}};
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    for (const TCase& c : cases) {
        auto* panel = new TPanel(form.get());
        panel->SetAlign(c.Align);
        panel->SetBounds(5, 6, 70, 80);
        EXPECT_EQ(panel->Widget()->geometry(), c.Expected) << c.Align;
        // Height 318 holds only where the alignment leaves the height free. Client, left and right
        // alignments keep it at the client's 300.
        panel->SetHeight(318);
        EXPECT_EQ(panel->Height(), c.Align == alClient || c.Align == alLeft || c.Align == alRight ? 300 : 318)
            << c.Align;
        // Each panel is deleted so the next case aligns on an empty client.
        delete panel;
    }
}

TEST_F(Controls, ADialogFormHasAFixedSize)
{
    form->SetCaption("Import IDF");
    form->SetBounds(250, 200, 531, 220);
    EXPECT_EQ(form->Caption(), "Import IDF");
    EXPECT_EQ(form->Height(), 220);
    // Equal minimum and maximum sizes mean the user cannot resize the form. SetHeight still
    // changes it by code, and the form stays fixed at the new size.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    form->SetHeight(390);
    EXPECT_EQ(form->Height(), 390);
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
}

TEST_F(Controls, TabOrderDecidesWhereTabGoes)
{
    auto* a = new TEdit(form.get());
    auto* b = new TEdit(form.get());
    auto* c = new TEdit(form.get());
    // Tab orders follow the order of creation: 0, 1, 2. Moving c to 0 shifts a and b to 1 and 2.
    EXPECT_EQ(c->TabOrder(), 2);
    c->SetTabOrder(0);
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(b->TabOrder(), 2);
    form->ShowForm();
    ft::FocusControl(c);
    ft::PressKey(Qt::Key_Tab);
    EXPECT_TRUE(a->Focused());
    ft::PressKey(Qt::Key_Tab);
    EXPECT_TRUE(b->Focused());
}

TEST_F(Controls, VisibleAndEnabledAreTheControlsOwnFlags)
{
    auto* group = new TGroupBox(form.get());
    auto* edit = new TEdit(group);
    group->SetEnabled(false);
    group->SetVisible(false);
    // The edit's own Enabled and Visible flags stay true. isEnabled and Showing are false because
    // its group is disabled and hidden.
    EXPECT_TRUE(edit->Enabled());
    EXPECT_TRUE(edit->Visible());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(edit->Showing());
    edit->SetVisible(false);
    EXPECT_FALSE(edit->Visible());
}

TEST_F(Controls, ScreenCursorIsForcedAndRestored)
{
    // An hourglass puts the wait cursor over the application. crDefault takes the override away
    // entirely, rather than putting an arrow over it.
    Screen().SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
