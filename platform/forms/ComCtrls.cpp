// Page controls and their sheets, progress bars and tree views.
#include "Forms.h"
#include "FormsInternal.h"

#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>

namespace forms {

using detail::Q;
using detail::S;

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TPageControl* pageControl) : QWidget(pageControl), TControl(this), pageControl_(pageControl)
{
    // The sheet registers itself: AddSheet appends it to the page list and adds its Qt tab. A
    // sheet made without a page control has no tab, and its PageIndex and TabIndex are -1.
    if (pageControl_) pageControl_->AddSheet(this);
}

void TTabSheet::SetCaption(const std::string& caption)
{
    caption_ = caption;
    // The tab text follows the caption only while the sheet is in its page control. CaptionChanged
    // then lets a visible form grow to fit the new text.
    if (pageControl_) {
        int i = pageControl_->QtIndexOf(this);
        if (i >= 0) pageControl_->setTabText(i, Q(caption));
    }
    detail::CaptionChanged(this);
}

int TTabSheet::PageIndex() const { return pageControl_ ? pageControl_->QtIndexOf(this) : -1; }

// Only visible tabs before this sheet are counted. With pages A, B (tab hidden) and C, the tab
// index of C is 1, while its PageIndex is 2. A sheet whose tab is hidden gets -1.
int TTabSheet::TabIndex() const
{
    if (!pageControl_ || !tabVisible_) return -1;
    int n = 0;
    for (int i = 0; i < pageControl_->PageCount(); ++i) {
        TTabSheet* s = pageControl_->Pages(i);
        if (s == this) return n;
        if (s->TabVisible()) ++n;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool v)
{
    // The flag is stored first because SheetTabVisibility reads it back through TabVisible.
    tabVisible_ = v;
    if (pageControl_) pageControl_->SheetTabVisibility(this);
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), TControl(this)
{
    AddInputWidget(tabBar());
    // Every current-tab change goes through CurrentChanged, which ignores the changes this class
    // makes itself while setting_ is raised.
    connect(this, &QTabWidget::currentChanged, this, [this](int i) { CurrentChanged(i); });
    // Another page may need more room than the window has (or less).
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (TForm* form = Form()) form->ContentChanged();
    });
}

void TPageControl::AddSheet(TTabSheet* sheet)
{
    // setting_ keeps the current-tab change that addTab may cause from being taken for a user's
    // choice. The first sheet added becomes active_ without OnShow.
    ++setting_;
    sheets_.push_back(sheet);
    addTab(sheet, Q(sheet->Caption()));
    // A page that has never been in view gets the page area now, so that the
    // controls placed on it keep their distances when it is first shown.
    sheet->resize(PageAreaSize());
    if (!active_) active_ = sheet;
    --setting_;
}

QSize TPageControl::PageAreaSize() const
{
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size();
}

int TPageControl::QtIndexOf(const TTabSheet* sheet) const { return indexOf(const_cast<TTabSheet*>(sheet)); }

void TPageControl::SheetTabVisibility(TTabSheet* sheet)
{
    // A sheet that is not in this page control's tabs is ignored.
    int i = QtIndexOf(sheet);
    if (i < 0) return;
    ++setting_;
    setTabVisible(i, sheet->TabVisible());
    --setting_;
    // Qt may have moved to another tab: follow it without events.
    active_ = dynamic_cast<TTabSheet*>(currentWidget());
}

int TPageControl::PageCount() const { return static_cast<int>(sheets_.size()); }

// Out of range gives null. SetActivePageIndex passes that null on, which SetActivePage takes as no
// active page.
TTabSheet* TPageControl::Pages(int index) const
{
    return index >= 0 && index < PageCount() ? sheets_[static_cast<std::size_t>(index)] : nullptr;
}

TTabSheet* TPageControl::ActivePage() const { return active_; }

void TPageControl::SetActivePage(TTabSheet* sheet)
{
    // Nothing happens for the page already active or for a sheet of another page control.
    // OnChanging and OnChange are not raised here, only when the user picks a tab.
    if (sheet == active_ || (sheet && sheet->PageControl() != this)) return;
    TTabSheet* old = active_;
    active_ = sheet;
    ++setting_;
    if (sheet) setCurrentWidget(sheet);
    --setting_;
    // The old page's OnHide runs before the new page's OnShow.
    if (old && old->OnHide) old->Fire([old] { old->OnHide(old); });
    if (sheet && sheet->OnShow) sheet->Fire([sheet] { sheet->OnShow(sheet); });
}

// Switches the visible page without OnChanging, OnHide, OnShow or OnChange, even when the sheet is
// already active.
void TPageControl::ShowPageQuietly(TTabSheet* sheet)
{
    if (!sheet || sheet->PageControl() != this) return;
    ++setting_;
    setCurrentWidget(sheet);
    --setting_;
    active_ = sheet;
}

int TPageControl::ActivePageIndex() const { return active_ ? QtIndexOf(active_) : -1; }
void TPageControl::SetActivePageIndex(int index) { SetActivePage(Pages(index)); }

int TPageControl::TabIndex() const { return active_ ? active_->TabIndex() : -1; }

// The index counts visible tabs only, as TabIndex does. An index past the last visible tab changes
// nothing.
void TPageControl::SetTabIndex(int index)
{
    int n = 0;
    for (TTabSheet* s : sheets_) {
        if (!s->TabVisible()) continue;
        if (n == index) {
            SetActivePage(s);
            return;
        }
        ++n;
    }
}

void TPageControl::CurrentChanged(int qtIndex)
{
    if (setting_) return;
    auto* sheet = dynamic_cast<TTabSheet*>(widget(qtIndex));
    // A change back to the page already recorded as active raises no events.
    if (sheet == active_) return;
    // The user chose another tab (Qt has switched already): OnChanging may keep the old page.
    bool allow = true;
    if (OnChanging) Fire([&] { OnChanging(this, allow); });
    // When OnChanging refuses, Qt has already switched, so the old tab is made current again with
    // setting_ raised so that this handler does not run again.
    if (!allow) {
        ++setting_;
        if (active_) setCurrentWidget(active_);
        --setting_;
        return;
    }
    TTabSheet* old = active_;
    active_ = sheet;
    if (old && old->OnHide) old->Fire([old] { old->OnHide(old); });
    if (sheet && sheet->OnShow) sheet->Fire([sheet] { sheet->OnShow(sheet); });
    if (OnChange) Fire([this] { OnChange(this); });
}

// ---------------------------------------------------------------- TProgressBar

namespace {
// Steps closer together than this are not drawn one by one: drawing the bar
// (synchronous, through the style) would cost more than many small steps.
constexpr std::chrono::milliseconds ProgressFrameTime{40};
}  // namespace

// The range is 0 to 100. The single-shot timer draws a held-back step 40 ms after the step
// arrived.
TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent), TControl(this), showTimer_(new QTimer(this))
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    showTimer_->setSingleShot(true);
    showTimer_->setInterval(ProgressFrameTime);
    connect(showTimer_, &QTimer::timeout, this, [this] { ShowPending(); });
}

int TProgressBar::Min() const { return minimum(); }
void TProgressBar::SetMin(int v)
{
    // A step still waiting is drawn before the range changes, so that it is applied against the
    // range it was computed for.
    ShowPending();
    setMinimum(v);
}
int TProgressBar::Max() const { return maximum(); }
void TProgressBar::SetMax(int v)
{
    ShowPending();
    setMaximum(v);
}
// A step that is held back already counts as the position, so consecutive StepBy calls add up.
int TProgressBar::Position() const { return hasPending_ ? pending_ : value(); }
void TProgressBar::SetPosition(int v)
{
    // Drops any waiting step and draws at once. A timer still running finds nothing to show.
    hasPending_ = false;
    setValue(std::clamp(v, minimum(), maximum()));
}
void TProgressBar::StepIt() { StepBy(Step); }

void TProgressBar::StepBy(int delta)
{
    // With the range 0 to 100, a position of 95 and a step of 10, the result is 105, which passes
    // the maximum, so the bar starts again at 0 and is drawn at once.
    int v = Position() + delta;
    // Past the end the bar starts again from its beginning.
    if (v > maximum()) v = minimum();
    if (v < minimum()) v = minimum();
    const auto now = std::chrono::steady_clock::now();
    // The ends are always drawn at once. Other steps are drawn only when 40 ms have passed since
    // the last drawing; otherwise only the latest one is kept, and the timer, started once, shows
    // it when it fires.
    if (v == minimum() || v == maximum() || now - shownAt_ >= ProgressFrameTime) {
        hasPending_ = false;
        shownAt_ = now;
        setValue(v);
        return;
    }
    pending_ = v;
    hasPending_ = true;
    if (!showTimer_->isActive()) showTimer_->start();
}

void TProgressBar::ShowPending()
{
    if (!hasPending_) return;
    hasPending_ = false;
    shownAt_ = std::chrono::steady_clock::now();
    setValue(pending_);
}

// ---------------------------------------------------------------- TTreeView

std::string TTreeNode::Text() const { return S(item_->text(0)); }
void TTreeNode::SetText(const std::string& text) { item_->setText(0, Q(text)); }
int TTreeNode::Count() const { return item_->childCount(); }
// A child index out of range gives a null item, so Item returns null.
TTreeNode* TTreeNode::Item(int index) const { return tree_->NodeOf(item_->child(index)); }
TTreeNode* TTreeNode::Parent() const { return tree_->NodeOf(item_->parent()); }

int TTreeNode::Index() const
{
    QTreeWidgetItem* p = item_->parent();
    return p ? p->indexOfChild(item_) : tree_->indexOfTopLevelItem(item_);
}

// A top-level node is at level 0.
int TTreeNode::Level() const
{
    int n = 0;
    for (QTreeWidgetItem* p = item_->parent(); p; p = p->parent()) ++n;
    return n;
}

bool TTreeNode::Expanded() const { return item_->isExpanded(); }

void TTreeNode::Expand(bool recurse)
{
    item_->setExpanded(true);
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse)
{
    item_->setExpanded(false);
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

bool TTreeNode::Selected() const { return item_->isSelected(); }

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent), TControl(this)
{
    AddInputWidget(viewport());
    setHeaderHidden(true);
    setColumnCount(1);
    // OnChange runs for every change of the current item, except while updating_ is raised by this
    // class or by BeginUpdate.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem*) {
        if (!updating_ && OnChange) Fire([this] { OnChange(this); });
    });
}

TTreeView::~TTreeView()
{
    // Raised so that clearing the items on destruction does not run OnChange.
    ++updating_;
    clear();
}

TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* item) const
{
    if (!item) return nullptr;
    // Reads the node pointer that AddChild stored in column 0. An item not made by AddChild has no
    // pointer, so it gives null.
    return static_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<void*>());
}

sys::ITreeSink::THandle TTreeView::AddChildNode(THandle parent, const std::string& caption)
{
    // The handle is a TTreeNode pointer. Null adds a top-level node.
    return AddChild(static_cast<TTreeNode*>(parent), caption);
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text)
{
    auto* item = new QTreeWidgetItem(QStringList{Q(text)});
    ++updating_;
    // updating_ keeps any current-item change that inserting the item causes from running
    // OnChange.
    if (parent)
        parent->QtItem()->addChild(item);
    else
        addTopLevelItem(item);
    --updating_;
    // nodes_ owns the nodes and the tree widget owns the items. Each item carries a pointer back
    // to its node.
    nodes_.push_back(std::make_unique<TTreeNode>(this, item));
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(nodes_.back().get()));
    return nodes_.back().get();
}

TTreeNode* TTreeView::Add(TTreeNode* sibling, const std::string& text)
{
    // The new node goes after the last child of the sibling's parent. A null sibling, or a
    // top-level one, adds at the top level.
    return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

void TTreeView::Clear()
{
    ++updating_;
    // The Qt items go first, with OnChange held back. The nodes that pointed at them are freed
    // right after.
    clear();
    --updating_;
    nodes_.clear();
}

// Counts the nodes at every level. TopCount counts only the top level.
int TTreeView::Count() const { return static_cast<int>(nodes_.size()); }
int TTreeView::TopCount() const { return topLevelItemCount(); }
TTreeNode* TTreeView::TopItem(int index) const { return NodeOf(topLevelItem(index)); }
TTreeNode* TTreeView::Selected() const { return NodeOf(currentItem()); }

void TTreeView::SetSelected(TTreeNode* node)
{
    // Selecting from code does not run OnChange.
    ++updating_;
    setCurrentItem(node ? node->QtItem() : nullptr);
    --updating_;
}

void TTreeView::FullExpand() { expandAll(); }
void TTreeView::FullCollapse() { collapseAll(); }

void TTreeView::BeginUpdate()
{
    // Calls nest, and only the outermost pair turns painting off and on again. Every BeginUpdate
    // needs its EndUpdate, as the same counter also holds back OnChange.
    if (updating_++ == 0) setUpdatesEnabled(false);
}

void TTreeView::EndUpdate()
{
    if (--updating_ == 0) setUpdatesEnabled(true);
}

}  // namespace forms
