// Buttons, check boxes, radio buttons, group boxes, radio groups, labels,
// edits and memos.
#include "Forms.h"
#include "FormsInternal.h"

#include "SysUtils.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>

namespace forms {

using detail::Q;
using detail::S;

namespace {
// Pictures not listed map to an empty icon, which clears any icon the button showed.
QIcon StandardIcon(TButtonPicture p)
{
    QStyle::StandardPixmap sp;
    switch (p) {
    case TButtonPicture::Stop: sp = QStyle::SP_BrowserStop; break;
    case TButtonPicture::Up: sp = QStyle::SP_ArrowUp; break;
    case TButtonPicture::Down: sp = QStyle::SP_ArrowDown; break;
    case TButtonPicture::Ok: sp = QStyle::SP_DialogOkButton; break;
    case TButtonPicture::Cancel: sp = QStyle::SP_DialogCancelButton; break;
    case TButtonPicture::Help: sp = QStyle::SP_DialogHelpButton; break;
    case TButtonPicture::Open: sp = QStyle::SP_DialogOpenButton; break;
    case TButtonPicture::Save: sp = QStyle::SP_DialogSaveButton; break;
    case TButtonPicture::Folder: sp = QStyle::SP_DirIcon; break;
    case TButtonPicture::Warning: sp = QStyle::SP_MessageBoxWarning; break;
    case TButtonPicture::Information: sp = QStyle::SP_MessageBoxInformation; break;
    default: return QIcon();
    }
    // The icon comes from the style in use when the picture is set; a later style change does not
    // update it.
    return QApplication::style()->standardIcon(sp);
}
}  // namespace

// ---------------------------------------------------------------- TCaptionedButton

template <typename QtButton>
void TCaptionedButton<QtButton>::SetCaption(const std::string& caption)
{
    // The caption is kept as given. Qt draws it with '&' marking the access key, and
    // CaptionChanged is called after the text is set.
    caption_ = caption;
    this->setText(Q(caption));
    detail::CaptionChanged(this);
}

// Explicit instantiations make the member defined in this file available elsewhere for these three
// button types only.
template class TCaptionedButton<QPushButton>;
template class TCaptionedButton<QCheckBox>;
template class TCaptionedButton<QRadioButton>;

// ---------------------------------------------------------------- TButton

TButton::TButton(QWidget* parent) : TCaptionedButton(parent)
{
    // Enter clicks only the button made the default (SetDefault): Qt's
    // automatic default would make a dialog's first button, or the focused
    // one, take Enter and run whatever it does to the user's data.
    setAutoDefault(false);
    // Every click, by mouse, key or Qt's click(), goes through Click, so the modal result is set
    // first.
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

bool TButton::Default() const { return isDefault(); }
void TButton::SetDefault(bool v) { setDefault(v); }

void TButton::SetPicture(TButtonPicture picture) { setIcon(StandardIcon(picture)); }

void TButton::SetPictureFile(const std::string& path) { setIcon(QIcon(Q(path))); }

void TButton::Click()
{
    // The form's result is set before the handler runs (also mrNone, as the platform does).
    if (TForm* f = Form()) f->SetModalResult(ModalResult);
    TControl::Click();
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(QWidget* parent) : TCaptionedButton(parent)
{
    // toggled fires on each change of state, on and off, including changes made by SetChecked and
    // Click. The handler therefore runs for changes made in code too.
    connect(this, &QCheckBox::toggled, this, [this](bool) { TControl::Click(); });
}

bool TCheckBox::Checked() const { return isChecked(); }
void TCheckBox::SetChecked(bool v) { setChecked(v); }
// Flipping the state runs the handler through the toggled connection, not by a direct call.
void TCheckBox::Click() { setChecked(!isChecked()); }

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(QWidget* parent) : TCaptionedButton(parent)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // Only the button that becomes checked reports a click. The one that is unchecked at the
        // same time stays silent, so a change of choice gives one click.
        if (on) TControl::Click();
    });
}

bool TRadioButton::Checked() const { return isChecked(); }

void TRadioButton::SetChecked(bool v)
{
    // Setting the current state again emits nothing and runs no handler.
    if (v == isChecked()) return;
    if (v) {
        setChecked(true);
    } else {
        // An exclusive button cannot be unchecked directly; none checked is a valid state here.
        setAutoExclusive(false);
        setChecked(false);
        // Exclusivity is restored, so the user's clicks still keep at most one button checked.
        setAutoExclusive(true);
    }
}

void TRadioButton::Click() { SetChecked(true); }

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent), TControl(this) {}

void TGroupBox::SetCaption(const std::string& caption)
{
    caption_ = caption;
    setTitle(Q(caption));
    detail::CaptionChanged(this);
}

// ---------------------------------------------------------------- TRadioGroup

class TRadioGroupItems : public TStrings {
public:
    // The strings live in the group's items_. Each change rebuilds the buttons, except Insert
    // between BeginUpdate and EndUpdate.
    explicit TRadioGroupItems(TRadioGroup* g) : g_(g) {}
    int Count() const override { return static_cast<int>(g_->items_.size()); }
    std::string Get(int i) const override
    {
        // An index out of range reads as an empty string, and Put and Delete ignore it.
        return InRange(i) ? g_->items_[static_cast<std::size_t>(i)] : std::string();
    }
    void Put(int i, const std::string& s) override
    {
        if (!InRange(i)) return;
        g_->items_[static_cast<std::size_t>(i)] = s;
        g_->Rebuild();
    }
    void Insert(int i, const std::string& s) override
    {
        // The position is clamped, so -3 inserts at the front and any index past the end appends.
        i = std::clamp(i, 0, Count());
        g_->items_.insert(g_->items_.begin() + i, s);
        if (!updating_) g_->Rebuild();
    }
    void Delete(int i) override
    {
        if (!InRange(i)) return;
        g_->items_.erase(g_->items_.begin() + i);
        g_->Rebuild();
    }
    void Clear() override
    {
        g_->items_.clear();
        g_->Rebuild();
    }
    void BeginUpdate() override { ++updating_; }
    void EndUpdate() override
    {
        // The buttons are rebuilt once, when the outermost EndUpdate brings the count back to
        // zero.
        if (--updating_ == 0) g_->Rebuild();
    }

private:
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    TRadioGroup* g_;
    int updating_ = 0;
};

// The group owns Items and deletes it in its destructor.
TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), TControl(this), Items(new TRadioGroupItems(this)) {}

TRadioGroup::~TRadioGroup() { delete Items; }

void TRadioGroup::SetCaption(const std::string& caption)
{
    caption_ = caption;
    setTitle(Q(caption));
    detail::CaptionChanged(this);
}

int TRadioGroup::ItemIndex() const
{
    // The selection is read from the buttons, not from items_: the first checked button gives the
    // index, and -1 means none is checked.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    // Any index out of range, -1 for instance, unchecks every button.
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(index)]->SetChecked(true);
    } else {
        for (TRadioButton* b : buttons_) b->SetChecked(false);
    }
}

void TRadioGroup::SetColumns(int n)
{
    // The count is at least 1, so 0 or a negative value means one column.
    columns_ = std::max(1, n);
    Rebuild();
}

TRadioButton* TRadioGroup::Buttons(int index) const
{
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

void TRadioGroup::Rebuild()
{
    // The selection is read before any button is removed, so it can be checked against the new
    // count afterwards.
    int keep = ItemIndex();
    while (buttons_.size() > items_.size()) {
        // Buttons are added or removed only at the end. Existing buttons, and the check on them,
        // are kept and just get new captions.
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (buttons_.size() < items_.size()) {
        auto* b = new TRadioButton(this);
        // A button's click is passed on as the group's OnClick, with the group as the sender.
        b->OnClick = [this](TObject*) {
            if (OnClick) Fire([this] { OnClick(this); });
        };
        // A button made after the group is already visible would stay hidden without show().
        b->show();
        buttons_.push_back(b);
    }
    for (std::size_t i = 0; i < items_.size(); ++i) buttons_[i]->SetCaption(items_[i]);
    if (keep >= static_cast<int>(buttons_.size())) {
        // When the checked item was among those removed, no item stays checked.
        for (TRadioButton* b : buttons_) b->SetChecked(false);
    }
    // Layout: items fill the columns top to bottom below the caption.
    int n = static_cast<int>(buttons_.size());
    if (!n) return;
    int cols = std::min(columns_, n);
    // Rows are rounded up, and items go down a column before the next column starts. Five items in
    // two columns give three rows: items 0-2 fill column 0 and items 3-4 column 1.
    int rows = (n + cols - 1) / cols;
    int top = 16, left = 8;
    int w = (width() - left - 4) / cols;
    // The top margin of 16 leaves room for the caption. Each row is at least 17 pixels high, each
    // button at most 20 pixels high and at least 10 pixels wide.
    int h = std::max(17, (height() - top - 4) / rows);
    for (int i = 0; i < n; ++i) {
        int c = i / rows, r = i % rows;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(left + c * w, top + r * h, std::max(10, w - 4),
                                                           std::min(h, 20));
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e)
{
    // Sizes depend on the group's width and height, so each resize lays the buttons out again.
    QGroupBox::resizeEvent(e);
    Rebuild();
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(this)
{
    ClickFromMouse = true;
    // Plain text keeps a caption containing '<' from being read as HTML.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    // With a focus control the access key is shown and works; without one it is plain text.
    setText(Q(focusControl_ ? caption : detail::StripAccel(caption)));
    if (autoSize_) adjustSize();
    detail::CaptionChanged(this);
}

void TLabel::SetFocusControl(TControl* c)
{
    focusControl_ = c;
    // With a buddy set, Qt moves focus to that control when the label's access key is pressed.
    setBuddy(c ? c->Widget() : nullptr);
    // The caption is set again, so that it gains or loses its access key for the new focus
    // control.
    SetCaption(caption_);
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    // Turning auto-size off keeps the size the label has at that moment.
    if (v) adjustSize();
}

void TLabel::SetWordWrap(bool v) { setWordWrap(v); }

void TLabel::SetAlignment(TAlignment a)
{
    Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this)
{
    ClickFromMouse = true;
    // textChanged fires for the user's edits and for setText alike, so OnChange also runs for text
    // set in code.
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
        if (OnChange) Fire([this] { OnChange(this); });
    });
}

std::string TEdit::Text() const { return S(text()); }

void TEdit::SetText(const std::string& t)
{
    QString q = Q(t);
    // Setting the same text again changes nothing and fires no OnChange.
    if (q == text()) return;
    setText(q);
}

bool TEdit::ReadOnly() const { return isReadOnly(); }
void TEdit::SetReadOnly(bool v) { setReadOnly(v); }

void TEdit::SetMaxLength(int n)
{
    maxLength_ = std::max(0, n);
    // 0 means no limit and is shown to Qt as 32767, Qt's own default maximum.
    setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

// With a selection this is its start; without one it is the caret position.
int TEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
void TEdit::SetSelStart(int pos) { setCursorPosition(std::clamp(pos, 0, static_cast<int>(text().size()))); }
int TEdit::SelLength() const { return hasSelectedText() ? static_cast<int>(selectionLength()) : 0; }

void TEdit::SetSelLength(int n)
{
    int start = SelStart();
    // The length is clamped to the text after the start. With 10 characters, start 7 and n 5, it
    // becomes 3. A negative n becomes 0, and the caret is simply placed at the start.
    n = std::clamp(n, 0, static_cast<int>(text().size()) - start);
    if (n == 0)
        setCursorPosition(start);
    else
        setSelection(start, n);
}

std::string TEdit::SelText() const { return S(selectedText()); }

void TEdit::SetSelText(const std::string& t)
{
    // Read-only is lifted just for the insert and then restored, so code can still replace the
    // selection of a read-only edit.
    bool ro = isReadOnly();
    if (ro) setReadOnly(false);
    insert(Q(t));
    if (ro) setReadOnly(true);
}

void TEdit::SelectAll() { selectAll(); }

void TEdit::SetPasswordChar(bool hidden) { setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal); }

void TEdit::SetAlignment(TAlignment a)
{
    setAlignment(a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

// ---------------------------------------------------------------- TMemo

// The lines of a memo: the text blocks of its document. A last empty line
// (the text ends with a line break) is no line.
class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo* m) : m_(m) {}
    int Count() const override
    {
        // Every access first puts in the rest of a pending fill, so counts and indexes refer to
        // the whole text.
        m_->CompleteFill();
        QTextDocument* d = m_->document();
        int n = d->blockCount();
        // A block's length includes its line break, so a length of 1 or less means an empty last
        // block. "a\nb\n" has three blocks and two lines, and an empty memo has one block and no
        // lines.
        if (n > 0 && d->lastBlock().length() <= 1) --n;
        return n;
    }
    std::string Get(int i) const override
    {
        m_->CompleteFill();
        if (i < 0 || i >= Count()) return std::string();
        return S(m_->document()->findBlockByNumber(i).text());
    }
    void Put(int i, const std::string& s) override
    {
        m_->CompleteFill();
        if (i < 0 || i >= Count()) return;
        QTextCursor c(m_->document()->findBlockByNumber(i));
        // The selection ends before the block's break, so only the line's text is replaced and the
        // line count stays the same.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(Q(s));
    }
    void Insert(int i, const std::string& s) override
    {
        int n = Count();  // puts the rest of a fill in first
        i = std::clamp(i, 0, n);
        QTextDocument* d = m_->document();
        QTextCursor c(d);
        if (i < n) {
            c.setPosition(d->findBlockByNumber(i).position());
            // The text and a break go in at the start of block i, so the new text becomes line i
            // and the old line moves to i + 1.
            c.insertText(Q(s) + QChar('\n'));
        } else {
            c.movePosition(QTextCursor::End);
            // Text that does not end with a line break gets one first.
            if (!d->isEmpty() && d->lastBlock().length() > 1) c.insertText(QString(QChar('\n')));
            c.insertText(Q(s) + QChar('\n'));
        }
    }
    void Delete(int i) override
    {
        m_->CompleteFill();
        if (i < 0 || i >= Count()) return;
        QTextDocument* d = m_->document();
        QTextBlock b = d->findBlockByNumber(i);
        QTextCursor c(b);
        if (b.next().isValid())
            c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
        else
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    void Clear() override { m_->Clear(); }
    void BeginUpdate() override
    {
        // Painting is held only at the outermost BeginUpdate and resumes at the matching outermost
        // EndUpdate.
        if (updating_++ == 0) m_->setUpdatesEnabled(false);
    }
    void EndUpdate() override
    {
        if (--updating_ == 0) m_->setUpdatesEnabled(true);
    }
    // A log of many lines goes in as one text (a long one in slices).
    void Assign(const sys::TStringList& list) override { m_->AssignText(Joined(list)); }
    void AddStrings(const sys::TStringList& list) override
    {
        if (list.Empty()) return;
        m_->CompleteFill();
        QTextDocument* d = m_->document();
        QTextCursor c(d);
        c.movePosition(QTextCursor::End);
        // The added lines start on a new line even when the text does not end with a break.
        if (!d->isEmpty() && d->lastBlock().length() > 1) c.insertText(QString(QChar('\n')));
        c.insertText(Joined(list));
    }
    // Read as views, so that a packed list stays packed.
    static QString Joined(const sys::TStringList& list)
    {
        std::size_t size = 0;
        // The first pass sizes the text for a single allocation. Every line, the last one
        // included, gets a '\n', and the resulting empty last block counts as no line.
        for (int i = 0; i < list.Count(); ++i) size += list.View(i).size() + 1;
        std::string t;
        t.reserve(size);
        for (int i = 0; i < list.Count(); ++i) {
            t += list.View(i);
            t += '\n';
        }
        return QString::fromStdString(t);
    }

private:
    TMemo* m_;
    int updating_ = 0;
};

namespace {
// The memos' scroll bars: a thumb darker than its track. The style's own
// scroll bar draws a light thumb on a darker track, which reads the other way
// round wherever the thumb is longer than the rest of the track (a log of a
// page or two): the darker rest looks like the thumb, at the other end.
class TScrollBarStyle : public QProxyStyle {
public:
    explicit TScrollBarStyle(const QString& base) : QProxyStyle(base) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Every other complex control, and a scroll bar without slider options, is drawn by the
        // base style unchanged.
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QColor face = bar->palette.color(QPalette::Button);
        // The track is filled 6% lighter than the button colour. The arrows are drawn over it with
        // the groove and slider left out, and the thumb is drawn last with a colour darkened by a
        // factor of 1.18.
        painter->fillRect(bar->rect, face.lighter(106));  // the track
        QStyleOptionSlider buttons(*bar);
        buttons.subControls &= ~(SC_ScrollBarGroove | SC_ScrollBarSlider);
        QProxyStyle::drawComplexControl(control, &buttons, painter, widget);
        // When the option asks for no thumb, only the track and arrows are drawn.
        if (!(bar->subControls & SC_ScrollBarSlider)) return;
        QStyleOptionSlider thumb(*bar);
        thumb.subControls = SC_ScrollBarSlider;
        thumb.palette.setColor(QPalette::Button, face.darker(118));
        QProxyStyle::drawComplexControl(control, &thumb, painter, widget);
    }
};

// One style for every memo's scroll bars, made on the application's own.
QStyle* MemoScrollBarStyle()
{
    // The style is made on first use and parented to the application, which deletes it. If it has
    // been deleted, the QPointer reads null and a new one is made.
    static QPointer<QStyle> style;
    if (!style) {
        style = new TScrollBarStyle(QApplication::style()->name());
        style->setParent(QCoreApplication::instance());
    }
    return style;
}
}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this), Lines(new TMemoLines(this))
{
    verticalScrollBar()->setStyle(MemoScrollBarStyle());
    horizontalScrollBar()->setStyle(MemoScrollBarStyle());
    // A zero interval fires once per turn of the event loop, so the slices go in between the
    // handling of other events.
    fillTimer_.setInterval(0);
    connect(&fillTimer_, &QTimer::timeout, this, [this] { FillSlices(); });
    ClickFromMouse = true;
    AddInputWidget(viewport());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // This also fires for setPlainText and for each slice of a fill, so OnChange can run many
    // times during one long assignment.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange) Fire([this] { OnChange(this); });
    });
}

TMemo::~TMemo() { delete Lines; }

void TMemo::AddLine(const std::string& line) { Lines->Add(line); }

std::string TMemo::Text() const
{
    // A pending fill is completed first, so the whole text is returned.
    CompleteFill();
    return S(toPlainText());
}

void TMemo::SetText(const std::string& text)
{
    // The pending fill is dropped, so none of its remaining slices can be appended after the new
    // text.
    CancelFill();
    QString t = Q(text);
    // CRLF is replaced before lone CR. "a\r\nb\rc" becomes "a\nb\nc"; in the other order each CRLF
    // would become two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    setPlainText(t);
}

void TMemo::Clear()
{
    CancelFill();
    clear();
}

namespace {
// A text up to this many characters goes in at once (some tens of
// milliseconds); a longer one in slices of about kFillSlice characters, as
// many per turn of the event loop as fit in kFillTurn.
constexpr qsizetype kFillAtOnce = 1'000'000;
constexpr qsizetype kFillSlice = 100'000;
constexpr std::chrono::milliseconds kFillTurn{25};
}  // namespace

void TMemo::AssignText(QString text)
{
    CancelFill();
    if (text.size() <= kFillAtOnce) {
        setPlainText(text);
        return;
    }
    // A slice takes n characters from at and runs on to the next line break, so slices end at line
    // ends. With a break at 100040 and n = 100000, the first slice is characters 0 to 100040. The
    // last slice takes the rest.
    StartFill(
        [text = std::move(text), at = qsizetype(0)](qsizetype n, bool& more) mutable {
            qsizetype stop = at + n < text.size() ? text.indexOf(QChar('\n'), at + n) : -1;
            stop = stop < 0 ? text.size() : stop + 1;
            QString piece = text.mid(at, stop - at);
            at = stop;
            more = at < text.size();
            return piece;
        },
        kFillSlice);
}

void TMemo::AssignLines(int Count, std::function<std::string(int)> Line)
{
    CancelFill();
    // Lines are appended, each with '\n', until the piece reaches n characters or the lines run
    // out. A piece can therefore exceed n by the length of its last line.
    auto pieces = [Count, Line = std::move(Line), at = 0](qsizetype n, bool& more) mutable {
        std::string piece;
        while (at < Count && static_cast<qsizetype>(piece.size()) < n) piece.append(Line(at++)).push_back('\n');
        more = at < Count;
        return QString::fromStdString(piece);
    };
    bool more = false;
    // Up to kFillAtOnce characters of lines are set at once. Only when lines remain does a fill
    // start, with first = 0, so the text just set is kept.
    const QString first = pieces(kFillAtOnce, more);
    setPlainText(first);
    if (more) StartFill(std::move(pieces), 0);
}

void TMemo::StartFill(std::function<QString(qsizetype, bool&)> pieces, qsizetype first)
{
    fill_ = std::move(pieces);
    // A positive first clears the text and puts that many characters in at once. With 0 the
    // current text stays and nothing is added yet.
    if (first > 0) setPlainText(QString());
    PutSlice(first);
    // When everything went in at once, no timer runs and the pointer is left as it is.
    if (!Filling()) return;
    // The viewport's pointer is saved so that CancelFill can restore it when the fill ends.
    pointer_ = viewport()->cursor();
    viewport()->setCursor(Qt::BusyCursor);
    fillTimer_.start();
}

void TMemo::PutSlice(qsizetype n)
{
    if (!fill_) return;
    bool more = false;
    // With n = 0 the source is not asked, and the call does nothing. The source is released after
    // it reports its last piece.
    const QString piece = n > 0 ? fill_(n, more) : QString();
    if (n > 0 && !more) fill_ = nullptr;
    if (piece.isEmpty()) return;
    QTextDocument* d = document();
    // No undo steps: the text is set, as setPlainText sets it.
    const bool undo = d->isUndoRedoEnabled();
    // With undo off, a filled text cannot be undone slice by slice; the earlier undo setting is
    // restored afterwards.
    d->setUndoRedoEnabled(false);
    QTextCursor c(d);
    c.movePosition(QTextCursor::End);
    c.insertText(piece);
    d->setUndoRedoEnabled(undo);
}

void TMemo::FillSlices()
{
    const auto start = std::chrono::steady_clock::now();
    while (Filling() && std::chrono::steady_clock::now() - start < kFillTurn) PutSlice(kFillSlice);
    // After the last slice, CancelFill stops the timer and restores the pointer.
    if (!Filling()) CancelFill();
}

void TMemo::CancelFill()
{
    fill_ = nullptr;
    // The pointer is restored only when the timer was running, that is when StartFill had changed
    // it.
    if (!fillTimer_.isActive()) return;
    fillTimer_.stop();
    viewport()->setCursor(pointer_);
}

void TMemo::CompleteFill() const
{
    if (!Filling()) return;
    // Const reads such as Count and Text must finish the fill, so the memo is changed through a
    // const_cast.
    auto* self = const_cast<TMemo*>(this);
    const TCursor was = Screen().Cursor();
    // An hourglass shows while the rest goes in, in large slices; the earlier cursor is restored
    // afterwards.
    Screen().SetCursor(crHourGlass);
    while (self->Filling()) self->PutSlice(kFillAtOnce);
    self->CancelFill();
    Screen().SetCursor(was);
}

void TMemo::keyPressEvent(QKeyEvent* e)
{
    // A key or a mouse press first finishes any fill, so caret moves and edits act on the whole
    // text.
    CompleteFill();
    // A read-only editor moves no caret by keys of its own: Ctrl+Home and
    // Ctrl+End go to the text's start and end, as in the platform's edit.
    const bool home = e->key() == Qt::Key_Home, end = e->key() == Qt::Key_End;
    // Ctrl must be the only modifier besides the keypad flag, so Ctrl+Shift+Home still goes to
    // Qt's own handling.
    if (isReadOnly() && (home || end) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        moveCursor(home ? QTextCursor::Start : QTextCursor::End);
        // The caret and the scroll bar are both moved, since a read-only editor may not scroll to
        // its caret.
        verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum);
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMemo::mousePressEvent(QMouseEvent* e)
{
    CompleteFill();
    QPlainTextEdit::mousePressEvent(e);
}

void TMemo::resizeEvent(QResizeEvent* e)
{
    const int width = e->size().width();
    // A full layout runs for the first resize, whose old size is invalid, and for each width
    // change; laidOutWidth_ records the width it was done for.
    if (e->oldSize().isValid() || width != laidOutWidth_) {
        laidOutWidth_ = width;
        QPlainTextEdit::resizeEvent(e);
        return;
    }
    // Only the height changed: the editor lays nothing out again for that.
    QResizeEvent heightOnly(e->size(), QSize(width, -1));
    QPlainTextEdit::resizeEvent(&heightOnly);
}
bool TMemo::ReadOnly() const { return isReadOnly(); }
void TMemo::SetReadOnly(bool v) { setReadOnly(v); }
bool TMemo::WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
void TMemo::SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

void TMemo::SetScrollBars(TScrollStyle s)
{
    setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // A horizontal scroll bar turns wrapping off, because wrapped text would never need one.
    if (s == ssHorizontal || s == ssBoth) setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Unlike the setters, this reads the selection without finishing a pending fill.
int TMemo::SelStart() const { return textCursor().selectionStart(); }

void TMemo::SetSelStart(int pos)
{
    CompleteFill();
    QTextCursor c = textCursor();
    // characterCount includes the final paragraph separator, so "abc" counts 4 and positions 0 to
    // 3 are valid.
    c.setPosition(std::clamp(pos, 0, document()->characterCount() - 1));
    setTextCursor(c);
}

int TMemo::SelLength() const { return textCursor().selectionEnd() - textCursor().selectionStart(); }

void TMemo::SetSelLength(int n)
{
    CompleteFill();
    QTextCursor c = textCursor();
    int start = c.selectionStart();
    c.setPosition(start);
    // The anchor stays at the start and the end is clamped between the start and the end of the
    // text, so a negative n selects nothing.
    c.setPosition(std::clamp(start + n, start, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

std::string TMemo::SelText() const
{
    QString t = textCursor().selectedText();
    // Qt returns selected line breaks as the paragraph separator U+2029; they are given back as
    // '\n'.
    t.replace(QChar::ParagraphSeparator, QChar('\n'));
    return S(t);
}

void TMemo::SetSelText(const std::string& text)
{
    CompleteFill();
    QTextCursor c = textCursor();
    c.insertText(Q(text));
    setTextCursor(c);
}

TPoint TMemo::CaretPos() const
{
    QTextCursor c = textCursor();
    // X is the column within the block and Y the block number, so a wrapped line counts as one.
    return TPoint{c.positionInBlock(), c.blockNumber()};
}

void TMemo::SetCaretPos(TPoint p)
{
    CompleteFill();
    // The line and the column are clamped. Y = 99 in a three-line text goes to the last line, and
    // an X past the line's end goes to the end of that line, before its break.
    QTextBlock b = document()->findBlockByNumber(std::clamp(p.Y, 0, document()->blockCount() - 1));
    QTextCursor c(b);
    c.setPosition(b.position() + std::clamp(p.X, 0, b.length() - 1));
    setTextCursor(c);
}

void TMemo::SelectAll()
{
    CompleteFill();
    selectAll();
}
void TMemo::ScrollToCaret() { ensureCursorVisible(); }

void TMemo::DoubleClickEvent(int x, int y)
{
    // The word under the pointer is the text between blanks (as the platform's edit selects it).
    QTextCursor at = cursorForPosition(QPoint(x, y));
    QTextBlock b = at.block();
    QString t = b.text();
    int i = at.positionInBlock();
    auto blank = [&](int k) { return t.at(k).isSpace(); };
    int s = std::min(i, static_cast<int>(t.size()));
    int e = s;
    while (s > 0 && !blank(s - 1)) --s;
    while (e < t.size() && !blank(e)) ++e;
    QTextCursor c(b);
    c.setPosition(b.position() + s);
    c.setPosition(b.position() + e, QTextCursor::KeepAnchor);
    setTextCursor(c);
    // The base handling runs after the word is selected, so its handler sees the new selection.
    TControl::DoubleClickEvent(x, y);
}

}  // namespace forms
