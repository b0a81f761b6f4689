// Combo boxes, list boxes and check list boxes.
#include "Forms.h"
#include "FormsInternal.h"

#include "SysUtils.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionFrame>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace forms {

using detail::Q;
using detail::S;

// ---------------------------------------------------------------- TComboBox

class TComboItems : public TStrings {
public:
    explicit TComboItems(TComboBox* c) : c_(c) {}
    int Count() const override { return c_->count(); }
    std::string Get(int i) const override { return S(c_->itemText(i)); }
    void Put(int i, const std::string& s) override
    {
        if (i >= 0 && i < Count()) c_->setItemText(i, Q(s));
    }
    void Insert(int i, const std::string& s) override
    {
        int before = c_->currentIndex();
        ++c_->updating_;
        c_->insertItem(std::clamp(i, 0, Count()), Q(s));
        // A new item does not become the chosen one.
        if (before < 0) c_->setCurrentIndex(-1);
        --c_->updating_;
    }
    int Add(const std::string& s) override
    {
        int i = c_->sorted_ ? detail::SortedPosition(*this, s) : Count();
        Insert(i, s);
        return i;
    }
    void Delete(int i) override
    {
        if (i < 0 || i >= Count()) return;
        ++c_->updating_;
        c_->removeItem(i);
        --c_->updating_;
    }
    void Clear() override
    {
        ++c_->updating_;
        c_->clear();
        --c_->updating_;
    }

private:
    TComboBox* c_;
};

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this), Items(new TComboItems(this))
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int) {
        if (updating_) return;
        if (OnChange) Fire([this] { OnChange(this); });
        if (OnSelect) Fire([this] { OnSelect(this); });
    });
}

TComboBox::~TComboBox() { delete Items; }

void TComboBox::SetStyle(TComboBoxStyle s)
{
    style_ = s;
    setEditable(s == csDropDown);
    if (s == csDropDown && lineEdit()) {
        AddInputWidget(lineEdit());
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
            if (OnChange && !updating_) Fire([this] { OnChange(this); });
        });
    }
}

int TComboBox::ItemIndex() const { return currentIndex(); }

void TComboBox::SetItemIndex(int index)
{
    ++updating_;
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    --updating_;
}

std::string TComboBox::Text() const { return S(currentText()); }

void TComboBox::SetText(const std::string& text)
{
    int i = Items->IndexOf(text);
    ++updating_;
    if (style_ == csDropDown) {
        if (i >= 0) setCurrentIndex(i);
        setEditText(Q(text));
    } else {
        setCurrentIndex(i);
    }
    --updating_;
}

void TComboBox::SetSorted(bool v)
{
    sorted_ = v;
    if (!v || count() < 2) return;
    std::string current = Text();
    bool had = currentIndex() >= 0;
    sys::TStringList l = Items->ToStringList();
    std::vector<std::string> lines = l.Lines();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return sys::CompareText(a, b) < 0; });
    ++updating_;
    clear();
    for (const auto& s : lines) addItem(Q(s));
    setCurrentIndex(had ? Items->IndexOf(current) : -1);
    --updating_;
}

// ---------------------------------------------------------------- TListBox

namespace {
// The adds to a sorted list box within one update that began on an empty
// list, in the order the list will have them: text without regard to ASCII
// case, then the order of adding (as Add places an item after its equals).
// The position of each add is known at once, the items are made at the end:
// an append each, not an insertion into the middle of a long list.
class TSortedAdds {
public:
    bool Empty() const { return keys_.empty() && unplaced_.empty(); }
    // The add's position among the adds so far.
    int Add(const std::string& s)
    {
        Place();
        TKey key{s, next_++};
        const auto at = static_cast<int>(keys_.order_of_key(key));
        keys_.insert(std::move(key));
        return at;
    }
    // An add whose position nobody asks for (AddStrings): kept in a plain
    // list and sorted once, unless an Add asks for a position after it.
    void AddUnplaced(std::string s) { unplaced_.push_back({std::move(s), next_++}); }
    template <class F>
    void Drain(F&& each)
    {
        if (keys_.empty()) {
            std::sort(unplaced_.begin(), unplaced_.end(), TBefore());
            for (TKey& key : unplaced_) each(std::move(key.Text));
        } else {
            Place();
            for (const TKey& key : keys_) each(std::string(key.Text));
        }
        keys_.clear();
        unplaced_.clear();
        next_ = 0;
    }

private:
    struct TKey {
        std::string Text;
        std::size_t Order = 0;
    };
    struct TBefore {
        bool operator()(const TKey& a, const TKey& b) const
        {
            const int c = sys::CompareText(a.Text, b.Text);
            return c != 0 ? c < 0 : a.Order < b.Order;
        }
    };
    void Place()
    {
        for (TKey& key : unplaced_) keys_.insert(std::move(key));
        unplaced_.clear();
    }
    __gnu_pbds::tree<TKey, __gnu_pbds::null_type, TBefore, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        keys_;
    std::vector<TKey> unplaced_;
    std::size_t next_ = 0;
};

// An item of a list box: its whole text, and as Qt's text no more of it than
// a list can ever show (TListBox::ShownTextBytes).
class TListItem : public QListWidgetItem {
public:
    explicit TListItem(std::string text) { SetText(std::move(text)); }
    const std::string& Text() const { return text_; }
    void SetText(std::string text)
    {
        text_ = std::move(text);
        const std::string_view shown = Shown(text_);
        setText(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
    }

private:
    // The text up to the bound, cut before a character that would cross it.
    static std::string_view Shown(std::string_view text)
    {
        if (text.size() <= TListBox::ShownTextBytes) return text;
        std::size_t end = TListBox::ShownTextBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        return text.substr(0, end);
    }
    std::string text_;
};

// The whole text of an item of a list box.
const std::string& WholeText(const QListWidgetItem* it) { return static_cast<const TListItem*>(it)->Text(); }
}  // namespace

class TListItems : public TStrings {
public:
    explicit TListItems(TListBox* l) : l_(l) {}
    // Set by TCheckListBox: its items get a check box.
    bool Checkable = false;
    int Count() const override
    {
        Settle();
        return l_->count();
    }
    std::string Get(int i) const override
    {
        Settle();
        QListWidgetItem* it = l_->item(i);
        return it ? WholeText(it) : std::string();
    }
    void Put(int i, const std::string& s) override
    {
        Settle();
        if (QListWidgetItem* it = l_->item(i)) static_cast<TListItem*>(it)->SetText(s);
    }
    void Insert(int i, const std::string& s) override
    {
        Settle();
        ++l_->setting_;
        int before = l_->currentRow();
        l_->insertItem(std::clamp(i, 0, l_->count()), NewItem(s));
        if (before < 0) l_->setCurrentRow(-1);
        --l_->setting_;
    }
    void AddStrings(const sys::TStringList& list) override
    {
        AddAll(list, [&] {
            for (int i = 0; i < list.Count(); ++i) adds_.AddUnplaced(std::string(list.View(i)));
        });
    }
    void AddStrings(std::vector<std::string>&& lines) override
    {
        AddAll(std::move(lines), [&] {
            for (std::string& s : lines) adds_.AddUnplaced(std::move(s));
        });
    }
    int Add(const std::string& s) override
    {
        if (l_->sorted_ && updating_ > 0 && (!adds_.Empty() || l_->count() == 0)) return adds_.Add(s);
        int i = l_->sorted_ ? detail::SortedPosition(*this, s) : Count();
        Insert(i, s);
        return i;
    }
    void Delete(int i) override
    {
        Settle();
        ++l_->setting_;
        delete l_->takeItem(i);
        --l_->setting_;
    }
    void Clear() override
    {
        Settle();
        ++l_->setting_;
        l_->clear();
        --l_->setting_;
    }
    void BeginUpdate() override
    {
        if (updating_++ == 0) l_->setUpdatesEnabled(false);
    }
    void EndUpdate() override
    {
        if (--updating_ != 0) return;
        Settle();
        l_->setUpdatesEnabled(true);
    }
    // Makes the items of the adds kept back, before anything reads or changes the list.
    void Settle() const
    {
        if (adds_.Empty()) return;
        ++l_->setting_;
        const int before = l_->currentRow();
        adds_.Drain([this](std::string&& s) { l_->addItem(NewItem(std::move(s))); });
        if (before < 0) l_->setCurrentRow(-1);
        --l_->setting_;
    }

private:
    // Adds the lines: kept back by Keep where a sorted list makes its items at
    // the end, else one by one.
    template <class TLines, class F>
    void AddAll(TLines&& lines, F&& Keep)
    {
        BeginUpdate();
        if (l_->sorted_ && (!adds_.Empty() || l_->count() == 0))
            Keep();
        else
            TStrings::AddStrings(std::forward<TLines>(lines));
        EndUpdate();
    }
    QListWidgetItem* NewItem(std::string s) const
    {
        auto* it = new TListItem(std::move(s));
        // The check state last seen (Qt::UserRole + 1) is not set: unset reads as unchecked.
        if (Checkable) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        return it;
    }

    TListBox* l_;
    int updating_ = 0;
    mutable TSortedAdds adds_;
};

TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(this), Items(new TListItems(this))
{
    AddInputWidget(viewport());
    ClickFromMouse = true;
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // Keyboard moves of the selection are clicks, as the platform reports them; mouse
    // clicks are handled at the release (ClickFromMouse below). The item Qt makes
    // current when the list gets the focus is no click.
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (setting_ || pressing_ || !keying_) return;
        TControl::Click();
    });
}

TListBox::~TListBox() { delete Items; }

// Without shaping each of thousands of texts: a text of plain characters is
// first estimated as the sum of its characters' advances and of the kerning
// of each pair of neighbours, each character and pair measured once; for a
// font shaped by advances and pair kerning that is the width but for
// rounding. Only texts whose estimate comes within two pixels of the largest
// are measured whole, as is every text with a character outside the plain
// ones; when a measured text is not as estimated (a font that shapes
// otherwise), every text is measured. A text is followed only until it is
// known to reach `limit`: its estimate stops there, and a long text is
// measured piece by piece until the pieces reach it, so that a text of
// millions of characters is never shaped whole.
int TListBox::WidestItemWidth(int limit) const
{
    Settle();
    const QFontMetrics metrics(font());
    const QFontMetricsF exact(font());
    constexpr qreal margin = 2;
    const qreal enough = qreal(limit) + margin;
    std::unordered_map<char16_t, qreal> advances;
    std::unordered_map<char32_t, qreal> kerning;  // the pair's two characters, 16 bits each
    const auto advance = [&](QChar c) {
        auto [it, added] = advances.try_emplace(c.unicode(), 0);
        if (added) it->second = exact.horizontalAdvance(QString(c));
        return it->second;
    };
    const auto kern = [&](QChar a, QChar b) {
        auto [it, added] = kerning.try_emplace(char32_t(a.unicode()) << 16 | b.unicode(), 0);
        if (added) it->second = exact.horizontalAdvance(QString(a) + b) - advance(a) - advance(b);
        return it->second;
    };
    // The text's width, or a width of at least `limit` when the text's first
    // pieces already reach that far.
    const auto measure = [&](const QString& text) {
        constexpr qsizetype piece = 4096;
        if (text.size() > piece && limit < std::numeric_limits<int>::max()) {
            qreal sum = 0;
            for (qsizetype at = 0; at < text.size() && sum < enough; at += piece)
                sum += metrics.horizontalAdvance(QStringView(text).mid(at, piece).toString());
            if (sum >= enough) return static_cast<int>(std::min<qreal>(sum, std::numeric_limits<int>::max()));
        }
        return metrics.horizontalAdvance(text);
    };
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x250; };
    std::vector<qreal> estimates(static_cast<std::size_t>(count()), -1);
    qreal largest = 0;
    for (int i = 0; i < count(); ++i) {
        const QString text = item(i)->text();
        if (!std::all_of(text.begin(), text.end(), plain)) continue;
        qreal width = 0;
        for (qsizetype k = 0; k < text.size() && width < enough; ++k)
            width += advance(text[k]) + (k > 0 ? kern(text[k - 1], text[k]) : 0);
        estimates[static_cast<std::size_t>(i)] = width;
        largest = std::max(largest, width);
    }
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        const qreal estimate = estimates[static_cast<std::size_t>(i)];
        if (estimate >= 0 && estimate < largest - margin) continue;
        const int width = measure(item(i)->text());
        const bool bothReach = estimate >= limit && width >= limit;
        if (estimate >= 0 && !bothReach && std::abs(width - estimate) > 1) {
            for (int j = 0; j < count(); ++j) widest = std::max(widest, measure(item(j)->text()));
            return widest;
        }
        widest = std::max(widest, width);
    }
    return widest;
}

void TListBox::Settle() const { static_cast<const TListItems*>(Items)->Settle(); }

int TListBox::Count() const
{
    Settle();
    return count();
}
int TListBox::ItemIndex() const
{
    Settle();
    return currentRow();
}

void TListBox::SetItemIndex(int index)
{
    Settle();
    ++setting_;
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(index);
    }
    --setting_;
}

bool TListBox::Selected(int index) const
{
    Settle();
    QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int index, bool v)
{
    Settle();
    ++setting_;
    if (QListWidgetItem* it = item(index)) it->setSelected(v);
    --setting_;
}

bool TListBox::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TListBox::SetMultiSelect(bool v)
{
    setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TListBox::SelCount() const
{
    Settle();
    return static_cast<int>(selectedItems().size());
}

void TListBox::SetSorted(bool v)
{
    Settle();
    sorted_ = v;
    if (!v || count() < 2) return;
    ++setting_;
    QListWidgetItem* current = currentItem();
    std::vector<QListWidgetItem*> items;
    while (count()) items.push_back(takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return sys::CompareText(WholeText(a), WholeText(b)) < 0;
    });
    for (QListWidgetItem* it : items) addItem(it);
    if (current) setCurrentItem(current);
    --setting_;
}

void TListBox::SetColumns(int n)
{
    columns_ = std::max(0, n);
    ApplyColumns();
}

void TListBox::ApplyColumns()
{
    if (columns_ <= 0) {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        return;
    }
    // Items flow down each column, then into the next; the list scrolls
    // sideways. (What is set already is not set again: each setting lays the
    // items out anew.)
    if (flow() != QListView::TopToBottom) setFlow(QListView::TopToBottom);
    if (!isWrapping()) setWrapping(true);
    if (resizeMode() != QListView::Adjust) setResizeMode(QListView::Adjust);
    int rowHeight = std::max(13, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 2);
    const int width = std::max(1, viewport()->width());
    int w = std::max(1, width / columns_);
    // Where the items took fewer columns than the list shows (at its last
    // layout), the columns in use share the list's width: each is as wide as
    // the widest item needs, at most that share, so nothing scrolls sideways.
    const int used = rows_ > 0 ? (count() + rows_ - 1) / rows_ : 0;
    if (used > 0 && used < columns_ && width / used > w) w = std::clamp(ItemWidthNeeded(width / used), w, width / used);
    if (gridSize() != QSize(w, rowHeight)) setGridSize(QSize(w, rowHeight));
}

int TListBox::ItemWidthNeeded(int limit) const
{
    // Asked only of a list that takes fewer columns than it shows: its items
    // are few enough to be measured as they are drawn (check box, margins, text).
    int widest = 0;
    for (int i = 0; i < count() && widest < limit; ++i)
        widest = std::max(widest, sizeHintForIndex(indexFromItem(item(i))).width());
    return widest;
}

void TListBox::doItemsLayout()
{
    QListWidget::doItemsLayout();
    if (columns_ <= 0 || applying_) return;
    // Items added or taken, a new size or font: the columns are fitted to
    // the rows the layout gave, and laid out again where that changed them.
    ++applying_;
    for (int pass = 0; pass < 3; ++pass) {
        rows_ = 0;
        if (count() > 0) {
            // The first column's items, by where the items start (a binary search).
            const int left = rectForIndex(indexFromItem(item(0))).left();
            int lo = 1, hi = count();
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (rectForIndex(indexFromItem(item(mid))).left() == left)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            rows_ = lo;
        }
        const QSize was = gridSize();
        ApplyColumns();
        if (gridSize() == was) break;
        QListWidget::doItemsLayout();
    }
    --applying_;
}

bool TListBox::viewportEvent(QEvent* e)
{
    // An item whose text its column cuts shows it whole as its tooltip.
    if (e->type() == QEvent::ToolTip) {
        if (QListWidgetItem* it = itemAt(static_cast<QHelpEvent*>(e)->pos())) {
            const QModelIndex index = indexFromItem(it);
            const bool cut = sizeHintForIndex(index).width() > visualRect(index).width();
            const QString tip = cut ? it->text() : QString();
            if (it->toolTip() != tip) it->setToolTip(tip);
        }
    }
    return QListWidget::viewportEvent(e);
}

void TListBox::resizeEvent(QResizeEvent* e)
{
    KeepFrameInView();
    QListWidget::resizeEvent(e);
    if (columns_ > 0) ApplyColumns();
}

namespace {
// The last line of a list's frame, drawn over its viewport and scroll bars.
class TFrameEdge : public QWidget {
public:
    explicit TFrameEdge(QWidget* list) : QWidget(list) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QColor Colour;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Colour); }
};
}  // namespace

void TListBox::KeepFrameInView()
{
    // At a fractional device pixel ratio the viewport and the scroll bars,
    // rounded to whole device pixels, can cover the last line of the frame
    // (at 1.5 times the bottom border vanishes for every other height): the
    // bottom and right lines are then drawn over them, in the colour the style
    // gives the frame.
    const qreal ratio = devicePixelRatioF();
    const bool fractional = ratio != std::floor(ratio) && frameShape() != QFrame::NoFrame && frameWidth() > 0;
    for (int i = 0; i < 2; ++i) {
        if (!fractional) {
            if (edges_[i]) edges_[i]->hide();
            continue;
        }
        if (!edges_[i]) {
            auto* edge = new TFrameEdge(this);
            QImage sample(QSize(16, 16), QImage::Format_ARGB32);
            sample.fill(palette().color(QPalette::Base));
            QPainter painter(&sample);
            QStyleOptionFrame option;
            initStyleOption(&option);
            option.rect = sample.rect();
            style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
            painter.end();
            edge->Colour = sample.pixelColor(8, 15);
            edges_[i] = edge;
        }
        edges_[i]->setGeometry(i == 0 ? QRect(0, height() - 1, width(), 1) : QRect(width() - 1, 0, 1, height()));
        edges_[i]->raise();
        edges_[i]->show();
    }
}

int TListBox::TopIndex() const
{
    Settle();
    QListWidgetItem* it = itemAt(2, 2);
    return it ? row(it) : 0;
}

void TListBox::SetTopIndex(int index)
{
    Settle();
    if (QListWidgetItem* it = item(index)) scrollToItem(it, QAbstractItemView::PositionAtTop);
}

int TListBox::ItemAtPos(int x, int y) const
{
    Settle();
    QListWidgetItem* it = itemAt(x, y);
    return it ? row(it) : -1;
}

bool TListBox::MouseDownEvent(QWidget* receiver, QEvent* e, TMouseButton button, TShiftState shift, int x, int y)
{
    pressing_ = true;
    bool r = TControl::MouseDownEvent(receiver, e, button, shift, x, y);
    return r;
}

void TListBox::keyPressEvent(QKeyEvent* e)
{
    ++keying_;
    QListWidget::keyPressEvent(e);
    --keying_;
}

bool TListBox::ClickAt(QWidget*, int x, int y)
{
    bool was = pressing_;
    pressing_ = false;
    // A click on an item (not on the empty part of the list).
    return was && itemAt(x, y) != nullptr;
}

// ---------------------------------------------------------------- TCheckListBox

TCheckListBox::TCheckListBox(QWidget* parent) : TListBox(parent)
{
    static_cast<TListItems*>(Items)->Checkable = true;
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        bool now = it->checkState() == Qt::Checked;
        bool before = it->data(Qt::UserRole + 1).toBool();
        if (now == before) return;
        it->setData(Qt::UserRole + 1, now);
        if (checking_) return;
        if (OnClickCheck) Fire([this] { OnClickCheck(this); });
    });
}

bool TCheckListBox::Checked(int index) const
{
    Settle();
    QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool v)
{
    Settle();
    QListWidgetItem* it = item(index);
    if (!it) return;
    ++checking_;
    it->setCheckState(v ? Qt::Checked : Qt::Unchecked);
    --checking_;
}

bool TCheckListBox::ItemEnabled(int index) const
{
    Settle();
    QListWidgetItem* it = item(index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TCheckListBox::SetItemEnabled(int index, bool v)
{
    Settle();
    if (QListWidgetItem* it = item(index))
        it->setFlags(v ? (it->flags() | Qt::ItemIsEnabled) : (it->flags() & ~Qt::ItemIsEnabled));
}

}  // namespace forms
