// Combo boxes, list boxes and check list boxes.
#include "Forms.h"
#include "FormsInternal.h"

#include "SysUtils.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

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

class TListItems : public TStrings {
public:
    explicit TListItems(TListBox* l) : l_(l) {}
    int Count() const override { return l_->count(); }
    std::string Get(int i) const override
    {
        QListWidgetItem* it = l_->item(i);
        return it ? S(it->text()) : std::string();
    }
    void Put(int i, const std::string& s) override
    {
        if (QListWidgetItem* it = l_->item(i)) it->setText(Q(s));
    }
    void Insert(int i, const std::string& s) override
    {
        ++l_->setting_;
        int before = l_->currentRow();
        auto* it = new QListWidgetItem(Q(s));
        if (auto* cl = dynamic_cast<TCheckListBox*>(l_)) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
            it->setData(Qt::UserRole + 1, false);
            (void)cl;
        }
        l_->insertItem(std::clamp(i, 0, Count()), it);
        if (before < 0) l_->setCurrentRow(-1);
        --l_->setting_;
    }
    int Add(const std::string& s) override
    {
        int i = l_->sorted_ ? detail::SortedPosition(*this, s) : Count();
        Insert(i, s);
        return i;
    }
    void Delete(int i) override
    {
        ++l_->setting_;
        delete l_->takeItem(i);
        --l_->setting_;
    }
    void Clear() override
    {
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
        if (--updating_ == 0) l_->setUpdatesEnabled(true);
    }

private:
    TListBox* l_;
    int updating_ = 0;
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

int TListBox::Count() const { return count(); }
int TListBox::ItemIndex() const { return currentRow(); }

void TListBox::SetItemIndex(int index)
{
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
    QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int index, bool v)
{
    ++setting_;
    if (QListWidgetItem* it = item(index)) it->setSelected(v);
    --setting_;
}

bool TListBox::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TListBox::SetMultiSelect(bool v)
{
    setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TListBox::SelCount() const { return static_cast<int>(selectedItems().size()); }

void TListBox::SetSorted(bool v)
{
    sorted_ = v;
    if (!v || count() < 2) return;
    ++setting_;
    QListWidgetItem* current = currentItem();
    std::vector<QListWidgetItem*> items;
    while (count()) items.push_back(takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return sys::CompareText(S(a->text()), S(b->text())) < 0;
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
    // Items flow down each column, then into the next; the list scrolls sideways.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    int rowHeight = std::max(13, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 2);
    int w = std::max(1, viewport()->width() / columns_);
    setGridSize(QSize(w, rowHeight));
}

void TListBox::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    if (columns_ > 0) ApplyColumns();
}

int TListBox::TopIndex() const
{
    QListWidgetItem* it = itemAt(2, 2);
    return it ? row(it) : 0;
}

void TListBox::SetTopIndex(int index)
{
    if (QListWidgetItem* it = item(index)) scrollToItem(it, QAbstractItemView::PositionAtTop);
}

int TListBox::ItemAtPos(int x, int y) const
{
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
    QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool v)
{
    QListWidgetItem* it = item(index);
    if (!it) return;
    ++checking_;
    it->setCheckState(v ? Qt::Checked : Qt::Unchecked);
    --checking_;
}

bool TCheckListBox::ItemEnabled(int index) const
{
    QListWidgetItem* it = item(index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TCheckListBox::SetItemEnabled(int index, bool v)
{
    if (QListWidgetItem* it = item(index))
        it->setFlags(v ? (it->flags() | Qt::ItemIsEnabled) : (it->flags() & ~Qt::ItemIsEnabled));
}

}  // namespace forms
