// TStringGrid: a grid of text cells with fixed heading rows and columns, a
// current cell that OnSelectCell may refuse, in-place editing whose keys go
// through OnKeyPress/OnKeyDown, and OnDrawCell painting over each cell.
#include "Forms.h"
#include "FormsInternal.h"

#include "QtServices.h"
#include "SysUtils.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

namespace forms {

using detail::Q;
using detail::S;

// ---------------------------------------------------------------- canvas

void TCanvas::FillRect(const TRect& r)
{
    // Does nothing when no painter is set, which is the case outside an OnDrawCell call. Otherwise
    // it fills r with the brush colour.
    if (!Painter) return;
    static_cast<QPainter*>(Painter)->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

// The text is clipped to r. The y argument is the top of the text: the ascent is added because
// QPainter::drawText takes a baseline point. save/restore keeps the clip and pen from reaching the
// painting of later cells.
void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text)
{
    if (!Painter) return;
    auto* p = static_cast<QPainter*>(Painter);
    p->save();
    QRect rect(r.Left, r.Top, r.Width(), r.Height());
    p->setClipRect(rect);
    p->setPen(ToQColor(Font.Color));
    QFontMetrics fm(p->font());
    p->drawText(QPoint(x, y + fm.ascent()), Q(text));
    p->restore();
}

// Without a painter it measures with the application font, which can differ from the font the
// cells are painted in.
int TCanvas::TextWidth(const std::string& text) const
{
    QFontMetrics fm(Painter ? static_cast<QPainter*>(Painter)->font() : QApplication::font());
    return fm.horizontalAdvance(Q(text));
}

// The text is not looked at: the result is the line height of the font.
int TCanvas::TextHeight(const std::string&) const
{
    QFontMetrics fm(Painter ? static_cast<QPainter*>(Painter)->font() : QApplication::font());
    return fm.height();
}

// ---------------------------------------------------------------- cell proxies

TGridCell::operator std::string() const { return grid_->Cell(col_, row_); }

// Writes through SetCell, so an out-of-range cell is ignored and an unchanged text creates no
// item.
TGridCell& TGridCell::operator=(const std::string& text)
{
    grid_->SetCell(col_, row_, text);
    return *this;
}

// ---------------------------------------------------------------- delegate

namespace {

// Paints heading cells itself in button colours and other cells the stock way. It then calls
// DrawCellHook so that OnDrawCell paints over either kind.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int col = index.column(), row = index.row();
        bool fixed = row < grid_->FixedRows() || col < grid_->FixedCols();
        bool selected = (option.state & QStyle::State_Selected) != 0;
        // Focus comes from the grid's own col_/row_, not from the style option's state.
        bool focused = grid_->Col() == col && grid_->Row() == row;
        if (fixed) {
            p->fillRect(option.rect, grid_->palette().color(QPalette::Button));
            p->setPen(grid_->palette().color(QPalette::ButtonText));
            p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        } else {
            QStyledItemDelegate::paint(p, option, index);
        }
        // A heading cell is never reported as selected to OnDrawCell.
        grid_->DrawCellHook(p, col, row, option.rect, selected && !fixed, focused);
    }

    // A line-edit editor is registered through AddInputWidget, as the viewport is in the
    // constructor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            grid_->AddInputWidget(e);
            // Column and row are captured by value so that the connection does not depend on the
            // index staying valid while the editor is open.
            int col = index.column(), row = index.row();
            TStringGrid* g = grid_;
            // The cell follows the editor at once.
            QObject::connect(e, &QLineEdit::textEdited, g,
                             [g, col, row](const QString& t) { g->SetCell(col, row, S(t)); });
        }
        return w;
    }

private:
    TStringGrid* grid_;
};

}  // namespace

// ---------------------------------------------------------------- grid

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent), TControl(this)
{
    // The viewport is registered so that presses on cells reach MouseDownEvent, which handles only
    // presses whose receiver is the viewport.
    AddInputWidget(viewport());
    // Headers are hidden: fixed rows and columns are ordinary items painted as headings by the
    // delegate.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A minimum section size of 0 lets SetColWidths/SetRowHeights size a column or row down to 0.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    setItemDelegate(new TGridDelegate(this));
    setWordWrap(false);
    setColumnCount(5);
    setRowCount(5);
    // The options are applied before ApplyFixed so that selection behaviour and edit triggers are
    // set first.
    SetOptions(options_);
    ApplyFixed();
    // Keeps col_/row_ in step with Qt's current cell. Negative values, which mean there is no
    // current cell, are ignored so that col_/row_ stay valid.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (r >= 0 && c >= 0) {
            col_ = c;
            row_ = r;
        }
    });
    // selecting_ marks moves made by the grid itself. moveCursor passes them through without
    // asking OnSelectCell.
    ++selecting_;
    setCurrentCell(row_, col_);
    --selecting_;
}

TStringGrid::~TStringGrid() = default;

// A cell without an item, including one out of range, reads as an empty string.
std::string TStringGrid::Cell(int col, int row) const
{
    QTableWidgetItem* it = item(row, col);
    return it ? S(it->text()) : std::string();
}

// Items are created lazily. Heading cells get only ItemIsEnabled, so they can be neither selected
// nor edited.
void TStringGrid::EnsureItem(int col, int row)
{
    if (item(row, col)) return;
    auto* it = new QTableWidgetItem;
    if (row < fixedRows_ || col < fixedCols_) it->setFlags(Qt::ItemIsEnabled);
    setItem(row, col, it);
}

// Out-of-range cells are ignored. For example, SetCell(2, 9, "x") on 5 rows does nothing. An
// existing item with the same text returns early, so no change is signalled.
void TStringGrid::SetCell(int col, int row, const std::string& text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return;
    QString t = Q(text);
    QTableWidgetItem* it = item(row, col);
    if (it && it->text() == t) return;
    EnsureItem(col, row);
    item(row, col)->setText(t);
}

// One string per row, heading rows included; a missing item gives "".
sys::TStringList TStringGrid::ColText(int col) const
{
    sys::TStringList l;
    for (int r = 0; r < rowCount(); ++r) l.Add(Cell(col, r));
    return l;
}

sys::TStringList TStringGrid::RowText(int row) const
{
    sys::TStringList l;
    for (int c = 0; c < columnCount(); ++c) l.Add(Cell(c, row));
    return l;
}

// Rows past the end of texts get "", and extra texts are ignored. With 3 texts and 5 rows, rows 3
// and 4 become empty.
void TStringGrid::SetColText(int col, const sys::TStringList& texts)
{
    for (int r = 0; r < rowCount(); ++r) SetCell(col, r, r < texts.Count() ? texts[r] : std::string());
}

void TStringGrid::SetRowText(int row, const sys::TStringList& texts)
{
    for (int c = 0; c < columnCount(); ++c) SetCell(c, row, c < texts.Count() ? texts[c] : std::string());
}

// Only existing items are emptied; no items are created.
void TStringGrid::ClearCol(int col)
{
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col)) it->setText(QString());
}

void TStringGrid::ClearRow(int row)
{
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* it = item(row, c)) it->setText(QString());
}

int TStringGrid::ColCount() const { return columnCount(); }
int TStringGrid::RowCount() const { return rowCount(); }

// At least one column is kept, and at least one column stays non-fixed. With n=3 and fixedCols_=3,
// fixedCols_ becomes 2.
void TStringGrid::SetColCount(int n)
{
    n = std::max(1, n);
    if (n <= fixedCols_) fixedCols_ = n - 1;
    int old = columnCount();
    ++selecting_;
    setColumnCount(n);
    // Only the added columns get the default width; existing widths are kept.
    for (int c = old; c < n; ++c) setColumnWidth(c, defaultColWidth_);
    // The current column is clamped into range. selecting_ makes this move skip OnSelectCell.
    if (col_ >= n) {
        col_ = n - 1;
        setCurrentCell(row_, col_);
    }
    --selecting_;
    ApplyFixed();
}

void TStringGrid::SetRowCount(int n)
{
    n = std::max(1, n);
    // Same clamping as SetColCount: with n=2 and fixedRows_=2, fixedRows_ becomes 1.
    if (n <= fixedRows_) fixedRows_ = n - 1;
    ++selecting_;
    setRowCount(n);
    if (row_ >= n) {
        row_ = n - 1;
        setCurrentCell(row_, col_);
    }
    --selecting_;
    ApplyFixed();
}

void TStringGrid::SetFixedRows(int n)
{
    // At least one scrolling row must remain, so n must be below the row count.
    if (n < 0 || n >= rowCount()) throw sys::Exception("Fixed row count must be less than row count");
    int old = fixedRows_;
    fixedRows_ = n;
    // Rows up to the larger of the old and new count are re-flagged. With old=3 and n=1, rows 1
    // and 2 become selectable and editable again, except cells in fixed columns.
    for (int r = 0; r < std::max(old, n); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setFlags(r < n || c < fixedCols_ ? Qt::ItemIsEnabled
                                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    ApplyFixed();
}

void TStringGrid::SetFixedCols(int n)
{
    // At least one scrolling column must remain.
    if (n < 0 || n >= columnCount()) throw sys::Exception("Fixed column count must be less than column count");
    int old = fixedCols_;
    fixedCols_ = n;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < std::max(old, n); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setFlags(c < n || r < fixedRows_ ? Qt::ItemIsEnabled
                                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    ApplyFixed();
}

// Called after any change to counts or fixed sizes.
void TStringGrid::ApplyFixed()
{
    // The heading cells exist as items that cannot be selected or edited.
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) EnsureItem(c, r);
    for (int c = 0; c < fixedCols_ && c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r) EnsureItem(c, r);
    // The current cell leaves the headings when it can.
    int c = std::max(col_, fixedCols_), r = std::max(row_, fixedRows_);
    if ((c != col_ || r != row_) && c < columnCount() && r < rowCount()) {
        ++selecting_;
        col_ = c;
        row_ = r;
        setCurrentCell(r, c);
        --selecting_;
    }
}

// Headings and out-of-range cells are refused without calling the handler. The handler may clear
// can to refuse the cell.
bool TStringGrid::AskSelect(int col, int row)
{
    if (col < fixedCols_ || row < fixedRows_ || col >= columnCount() || row >= rowCount()) return false;
    bool can = true;
    if (OnSelectCell) Fire([&] { OnSelectCell(this, col, row, can); });
    return can;
}

// The current cell returns true without asking OnSelectCell. A refused cell returns false and
// leaves col_/row_ as they were.
bool TStringGrid::SetCurrentCell(int col, int row)
{
    if (col == col_ && row == row_) return true;
    if (!AskSelect(col, row)) return false;
    ++selecting_;
    col_ = col;
    row_ = row;
    setCurrentCell(row, col);
    --selecting_;
    return true;
}

bool TStringGrid::SetCol(int col) { return SetCurrentCell(col, row_); }
bool TStringGrid::SetRow(int row) { return SetCurrentCell(col_, row); }

// Only the first range is reported. With no range, the current cell is returned as a one-cell
// rectangle.
TGridRect TStringGrid::Selection() const
{
    QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    TGridRect g{col_, row_, col_, row_};
    if (!ranges.isEmpty()) {
        const auto& r = ranges.first();
        g = TGridRect{r.leftColumn(), r.topRow(), r.rightColumn(), r.bottomRow()};
    }
    // With whole-row selection the selection spans every column after the fixed ones.
    if (options_ & goRowSelect) {
        g.Left = fixedCols_;
        g.Right = columnCount() - 1;
    }
    return g;
}

// The argument order differs: TGridRect is left, top, right, bottom, while the Qt range takes top,
// left, bottom, right. The current cell is not moved and OnSelectCell is not asked.
void TStringGrid::SetSelection(const TGridRect& r)
{
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(r.Top, r.Left, r.Bottom, r.Right), true);
}

// rowAt gives -1 when no row is at the top, for example in an empty view; that reads as 0.
int TStringGrid::TopRow() const
{
    int r = rowAt(0);
    return r < 0 ? 0 : r;
}

// This goes through the overridden scrollTo, so the horizontal position stays when the current
// column's left edge is already in view.
void TStringGrid::SetTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollTo(model()->index(row, std::max(0, col_)), QAbstractItemView::PositionAtTop);
}

int TStringGrid::LeftCol() const
{
    int c = columnAt(0);
    return c < 0 ? 0 : c;
}

// The scroll bar counts items in ScrollPerItem mode and pixels otherwise. In pixel mode, a column
// at viewport x=50 with offset 100 gives the value 150.
void TStringGrid::SetLeftCol(int col)
{
    if (col < 0 || col >= columnCount()) return;
    horizontalScrollBar()->setValue(
        horizontalScrollMode() == ScrollPerItem ? col : columnViewportPosition(col) + horizontalOffset());
}

// Uses the default row height, not the actual heights. A 200-pixel viewport with 1 fixed row of 24
// gives (200-24)/24 = 7.
int TStringGrid::VisibleRowCount() const
{
    return defaultRowHeight_ > 0 ? (viewport()->height() - fixedRows_ * defaultRowHeight_) / defaultRowHeight_ : 0;
}

// Every column's width is reset, replacing any per-column widths.
void TStringGrid::SetDefaultColWidth(int w)
{
    defaultColWidth_ = std::max(0, w);
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, defaultColWidth_);
}

int TStringGrid::ColWidths(int col) const { return columnWidth(col); }
void TStringGrid::SetColWidths(int col, int w) { setColumnWidth(col, std::max(0, w)); }

// Only widens, never narrows. The width is capped at three quarters of the inner width: a widest
// text of 300+8 in a grid 402 wide with a 1-pixel frame gives min(308, 300) = 300.
void TStringGrid::WidenColToText(int col)
{
    if (col < 0 || col >= columnCount()) return;
    // Room either side of a cell's text, as the cells are drawn.
    constexpr int padding = 8;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(Cell(col, row))) + padding);
    // The cells' area as the grid's size gives it (also before the grid is first laid out).
    const int most = (width() - 2 * frameWidth()) * 3 / 4;
    const int fitted = std::min(widest, most);
    if (fitted > columnWidth(col)) setColumnWidth(col, fitted);
}

// The height is at least 1, and every row's height is reset to it.
void TStringGrid::SetDefaultRowHeight(int h)
{
    defaultRowHeight_ = std::max(1, h);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, defaultRowHeight_);
}

int TStringGrid::RowHeights(int row) const { return rowHeight(row); }
void TStringGrid::SetRowHeights(int row, int h) { setRowHeight(row, std::max(0, h)); }

// Either line flag turns on all grid lines. goColSizing enables mouse tracking so that
// viewportEvent sees moves with no button held and can change the cursor at column borders.
void TStringGrid::SetOptions(TGridOptions o)
{
    options_ = o;
    setShowGrid((o & (goVertLine | goHorzLine)) != 0);
    setSelectionBehavior(o & goRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(o & goRangeSelect ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
    if (o & goEditing)
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
    else
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation((o & goTabs) != 0);
    viewport()->setMouseTracking((o & goColSizing) != 0);
}

// Any style other than the three named ones turns both scroll bars off.
void TStringGrid::SetScrollBars(TScrollStyle s)
{
    setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TStringGrid::EditorMode() const { return state() == QAbstractItemView::EditingState; }

// Turning the editor on without goEditing does nothing. An item is created if missing so that
// editItem has one to edit.
void TStringGrid::SetEditorMode(bool v)
{
    if (v && !(options_ & goEditing)) return;
    QTableWidgetItem* it = item(row_, col_);
    if (v) {
        if (!it) {
            EnsureItem(col_, row_);
            it = item(row_, col_);
        }
        editItem(it);
    } else if (EditorMode()) {
        // Commits the editor's text and closes it.
        QWidget* ed = QApplication::focusWidget();
        // The editor is found as the focus widget whose parent is the viewport. If the focus is
        // elsewhere, nothing is committed or closed.
        if (ed && ed->parentWidget() == viewport()) {
            commitData(ed);
            closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
    }
}

// x and y are viewport coordinates. A point outside every cell gives col = row = -1 and false.
bool TStringGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    QModelIndex idx = indexAt(QPoint(x, y));
    if (!idx.isValid()) {
        col = row = -1;
        return false;
    }
    col = idx.column();
    row = idx.row();
    return true;
}

// Right and bottom are exclusive: a cell at x=10 with width 64 gives Right=74. An invalid cell
// gives an empty rectangle.
TRect TStringGrid::CellRect(int col, int row) const
{
    QRect r = visualRect(model()->index(row, col));
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Without a handler the default painting stands. The canvas colours are set to the selection or
// base colours so that a handler's FillRect/TextRect match the cell.
void TStringGrid::DrawCellHook(void* painter, int col, int row, const QRect& rect, bool selected, bool focused)
{
    if (!OnDrawCell) return;
    auto* p = static_cast<QPainter*>(painter);
    p->save();
    canvas_.Painter = p;
    canvas_.Brush.Color =
        selected ? FromQColor(palette().color(QPalette::Highlight)) : FromQColor(palette().color(QPalette::Base));
    canvas_.Font.Color =
        selected ? FromQColor(palette().color(QPalette::HighlightedText)) : FromQColor(palette().color(QPalette::Text));
    TGridDrawState state = 0;
    if (selected) state |= gdSelected;
    if (focused) state |= gdFocused;
    if (row < fixedRows_ || col < fixedCols_) state |= gdFixed;
    TRect r{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    Fire([&] { OnDrawCell(this, col, row, r, state); });
    // Clearing Painter makes canvas calls outside painting do nothing.
    canvas_.Painter = nullptr;
    p->restore();
}

// Always returns false, taking no key from the editor.
bool TStringGrid::KeyFromEditor(QObject*, QEvent*) { return false; }

void TStringGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter is not the grid's: it travels on to the form (its default button), as on the platform.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        e->ignore();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

// If the target column's left edge is already in the viewport, the horizontal position is restored
// after Qt scrolls. Only vertical scrolling then happens, even for a wide, partly visible column.
void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int left = index.isValid() ? columnViewportPosition(index.column()) : -1;
    const bool leftInView = left >= 0 && left < viewport()->width();
    const int sideways = horizontalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    if (leftInView) horizontalScrollBar()->setValue(sideways);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex target = QTableWidget::moveCursor(action, modifiers);
    // Moves made by the grid itself and invalid targets pass unchanged.
    if (!target.isValid() || selecting_) return target;
    int c = target.column(), r = target.row();
    if (c == col_ && r == row_) return target;
    // The headings are never the current cell; a refused cell keeps the current one.
    if (c < fixedCols_ || r < fixedRows_ || !AskSelect(c, r)) return currentIndex();
    return target;
}

// Returns the first column whose right edge lies within 3 pixels of x. Zero-width columns are
// skipped. Column 0 at 0 with width 64 matches x from 61 to 67.
int TStringGrid::ColumnBorderAt(int x) const
{
    for (int c = 0; c < columnCount(); ++c) {
        const int right = columnViewportPosition(c) + columnWidth(c);
        if (columnWidth(c) > 0 && std::abs(x - right) <= 3) return c;
    }
    return -1;
}

bool TStringGrid::viewportEvent(QEvent* e)
{
    const bool move = e->type() == QEvent::MouseMove, release = e->type() == QEvent::MouseButtonRelease;
    // While sizing, events are handled here and not passed on to Qt.
    if ((move || release) && (sizingCol_ >= 0 || (options_ & goColSizing))) {
        const int x = static_cast<QMouseEvent*>(e)->position().toPoint().x();
        if (sizingCol_ >= 0) {
            // The width is the start width plus the drag distance, at least 1. A drag started at
            // x=64 on a 64-wide column that moves to x=90 gives 90.
            setColumnWidth(sizingCol_, std::max(1, sizingWidth_ + x - sizingFrom_));
            if (release) sizingCol_ = -1;
            return true;
        }
        if (move) {
            if (ColumnBorderAt(x) >= 0)
                viewport()->setCursor(Qt::SplitHCursor);
            else
                viewport()->unsetCursor();
        }
    }
    return QTableWidget::viewportEvent(e);
}

bool TStringGrid::MouseDownEvent(QWidget* receiver, QEvent* e, TMouseButton button, TShiftState shift, int x, int y)
{
    // Presses on other widgets of the control go straight to the base handler.
    if (receiver != viewport()) return TControl::MouseDownEvent(receiver, e, button, shift, x, y);
    if ((options_ & goColSizing) && button == mbLeft) {
        const int col = ColumnBorderAt(x);
        if (col >= 0) {
            // A press on a column's border starts sizing it; the current cell stays.
            sizingCol_ = col;
            sizingFrom_ = x;
            sizingWidth_ = columnWidth(col);
            // A border press returns before TControl::MouseDownEvent, so OnMouseDown does not run
            // for it.
            return true;
        }
    }
    int c = -1, r = -1;
    MouseToCell(x, y, c, r);
    bool consumed = false;
    if (c >= 0 && r >= 0) {
        // AskSelect is not asked again for the current cell.
        if (c < fixedCols_ || r < fixedRows_ || ((c != col_ || r != row_) && !AskSelect(c, r))) {
            consumed = true;  // a heading or a refused cell: the current cell stays
        } else {
            // The grid takes the press first (the current cell moves), then OnMouseDown runs.
            ++selecting_;
            // selecting_ is raised, as for other moves the grid makes itself.
            QTableWidget::viewportEvent(e);
            --selecting_;
            consumed = true;
        }
    }
    // Focus is given only for presses handled here, on a cell.
    if (consumed && !hasFocus() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    TControl::MouseDownEvent(receiver, e, button, shift, x, y);
    // A press outside every cell returns false after OnMouseDown.
    return consumed;
}

}  // namespace forms
