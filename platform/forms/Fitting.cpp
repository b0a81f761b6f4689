// Fitting a form to the text of its captions at the font in use: captioned
// controls grow to the width their text needs, the controls to their right
// on the same row move right by what was added, and containers (group
// boxes, panels, pages, the form) widen where their content would pass
// their right edge. Nothing shrinks: a layout whose texts fit stays as made.
#include "Forms.h"
#include "FormsInternal.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <algorithm>
#include <vector>

namespace forms {

namespace {

// Room kept between a grown control and the control it pushes, and between
// moved content and a container's edge it would pass.
constexpr int kGap = 4;

TControl* OwnControl(QObject* o)
{
    TControl* c = detail::ControlOf(o);
    return c && c->Widget() == o ? c : nullptr;
}

// The width a push button's text (and picture) needs: the style's size for
// that content without the style's least width for any captioned button, so
// that a short caption keeps the width it was given.
int PushButtonNeed(QPushButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    option.features =
        b->isDefault() || b->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    if (b->isFlat()) option.features |= QStyleOptionButton::Flat;
    option.text = b->text();
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    int w = text.width(), h = text.height();
    if (!b->icon().isNull()) {
        w += b->iconSize().width() + 4;
        h = std::max(h, b->iconSize().height());
    }
    // The style's margins, measured on a content wide enough for no least width to apply.
    constexpr int wide = 1000;
    const int margins = b->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(wide, h), b).width() - wide;
    return w + std::max(0, margins);
}

// The width a captioned control needs for its text, or 0 when it has none.
int CaptionNeed(QWidget* w)
{
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text().isEmpty() ? 0 : PushButtonNeed(b);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().isEmpty() ? 0 : b->sizeHint().width();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return 0;
        return l->sizeHint().width();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().isEmpty() ? 0 : g->minimumSizeHint().width();
    return 0;
}

bool StretchesWithParent(TControl* c)
{
    const TAlign a = c->Align();
    if (a == alClient || a == alTop || a == alBottom) return true;
    return a == alNone && (c->Anchors() & (akLeft | akRight)) == (akLeft | akRight);
}

bool FollowsRightEdge(TControl* c)
{
    return c->Align() == alRight || (c->Align() == alNone && (c->Anchors() & (akLeft | akRight)) == akRight);
}

bool SameRow(const QRect& a, const QRect& b)
{
    const int common = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return common > 0 && 2 * common >= std::min(a.height(), b.height());
}

int FitContainer(QWidget* container, int width);

// The width a radio group needs: its title, its items in their columns as
// the group lays them out, and the controls made on it (fitted as on any
// parent).
int RadioGroupNeed(TRadioGroup* g)
{
    int item = 0;
    int n = 0;
    for (; g->Buttons(n); ++n) item = std::max(item, g->Buttons(n)->sizeHint().width());
    const int cols = std::max(1, std::min(g->Columns(), n));
    return std::max({CaptionNeed(g), n ? 8 + 4 + cols * (item + 4) : 0, FitContainer(g, g->width())});
}

// An item button of a radio group, which the group lays out itself.
bool IsGroupItem(QWidget* w)
{
    auto* g = dynamic_cast<TRadioGroup*>(w->parentWidget());
    if (!g) return false;
    for (int i = 0; g->Buttons(i); ++i)
        if (g->Buttons(i) == w) return true;
    return false;
}

// The width a page control needs: every tab at its text's width, and every
// page's content.
int PageControlNeed(TPageControl* pages)
{
    const QSize area = pages->PageAreaSize();
    const int frame = std::max(0, pages->width() - area.width());
    int need = pages->width();
    if (QTabBar* tabs = pages->tabBar()) need = std::max(need, tabs->sizeHint().width() + frame);
    for (int i = 0; i < pages->PageCount(); ++i)
        need = std::max(need, FitContainer(pages->Pages(i), area.width()) + frame);
    return need;
}

// The width a control needs: its caption's, or its content's for a container
// (fitted first); 0 when it has no text of its own to fit.
int ControlNeed(QWidget* w)
{
    if (auto* g = dynamic_cast<TRadioGroup*>(w)) return RadioGroupNeed(g);
    if (auto* pages = dynamic_cast<TPageControl*>(w)) return PageControlNeed(pages);
    if (dynamic_cast<TGroupBox*>(w) || dynamic_cast<TPanel*>(w))
        return std::max(CaptionNeed(w), FitContainer(w, w->width()));
    return CaptionNeed(w);
}

struct TItem {
    QWidget* widget;
    TControl* control;
    QRect old;
    int need;
    int left;
};

// Fits the controls on `container` (its content `width` wide) and returns the
// width it needs (at least `width`).
int FitContainer(QWidget* container, int width)
{
    std::vector<TItem> items;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        TControl* c = w && !w->isWindow() ? OwnControl(w) : nullptr;
        if (!c || IsGroupItem(w)) continue;
        items.push_back(TItem{w, c, w->geometry(), ControlNeed(w), w->x()});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& a, const TItem& b) { return a.old.left() < b.old.left(); });
    int need = width;
    for (std::size_t i = 0; i < items.size(); ++i) {
        TItem& item = items[i];
        if (StretchesWithParent(item.control)) {
            // Grows with its parent: the parent grows by what it lacks.
            need = std::max(need, width + item.need - item.old.width());
            continue;
        }
        // Right of every control on its row that now needs more room than it had.
        for (std::size_t j = 0; j < i; ++j) {
            const TItem& before = items[j];
            if (before.old.left() >= item.old.left() || !SameRow(before.old, item.old)) continue;
            if (StretchesWithParent(before.control)) continue;
            const int offset = item.old.left() - before.old.left();
            const int room = std::min(before.old.width(), offset);
            int at = before.left + offset;
            if (before.need > room) at = before.left + before.need + std::max(kGap, offset - before.old.width());
            item.left = std::max(item.left, at);
        }
        const int newWidth = std::max(item.old.width(), item.need);
        // A shown control that passes the edge (a label that sized itself to a new caption) widens it too.
        if (!item.widget->isHidden() && item.old.right() >= width) need = std::max(need, item.old.right() + 1 + kGap);
        if (item.left != item.old.left() || newWidth != item.old.width()) {
            need = std::max(need, item.left + newWidth + kGap);
            if (!FollowsRightEdge(item.control))
                item.widget->setGeometry(item.left, item.old.top(), newWidth, item.old.height());
            else if (newWidth != item.old.width())
                item.widget->setGeometry(item.old.right() + 1 - newWidth, item.old.top(), newWidth, item.old.height());
        }
    }
    return need;
}

// Room kept beyond the farthest control of a scrolled content.
constexpr int kContentMargin = 8;

bool StretchesAcross(TControl* c, bool across)
{
    const TAlign a = c->Align();
    if (a == alClient) return true;
    if (across ? (a == alTop || a == alBottom) : (a == alLeft || a == alRight)) return true;
    const TAnchors both = across ? (akLeft | akRight) : (akTop | akBottom);
    return a == alNone && (c->Anchors() & both) == both;
}

bool FollowsFarEdge(TControl* c, bool across)
{
    const TAlign a = c->Align();
    if (a == (across ? alRight : alBottom)) return true;
    const TAnchors both = across ? (akLeft | akRight) : (akTop | akBottom);
    return a == alNone && (c->Anchors() & both) == (across ? akRight : akBottom);
}

// What a control that stretches needs for its own content: a page control
// its tabs and the page in view, a container its controls, any other its
// least size as its style tells it (not more than it has).
QSize StretchedNeed(QWidget* w)
{
    if (auto* pages = dynamic_cast<TPageControl*>(w)) {
        const QSize chrome = pages->size() - pages->PageAreaSize();
        QSize need = pages->currentWidget() ? detail::ContentNeed(pages->currentWidget()) : QSize(0, 0);
        need += chrome;
        if (QTabBar* tabs = pages->tabBar()) need.setWidth(std::max(need.width(), tabs->sizeHint().width()));
        return need;
    }
    if (dynamic_cast<TGroupBox*>(w) || dynamic_cast<TPanel*>(w)) return detail::ContentNeed(w);
    return w->minimumSizeHint().expandedTo(w->minimumSize()).boundedTo(w->size()).expandedTo(QSize(0, 0));
}

}  // namespace

QSize detail::ContentNeed(QWidget* container)
{
    QSize need(0, 0);
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        TControl* c = w && !w->isWindow() ? OwnControl(w) : nullptr;
        if (!c || w->isHidden()) continue;
        const QRect g = w->geometry();
        const QSize inner = StretchesAcross(c, true) || StretchesAcross(c, false) ? StretchedNeed(w) : g.size();
        // Per direction: from the near side to the far end, or, for a control
        // that moves or grows with the far side, its size and distance to it.
        const auto reach = [&](bool across) {
            const int start = across ? g.left() : g.top();
            const int size = across ? g.width() : g.height();
            const int inside = across ? inner.width() : inner.height();
            const int beyond = std::max(0, (across ? container->width() : container->height()) - start - size);
            if (StretchesAcross(c, across)) return start + inside + beyond;
            if (FollowsFarEdge(c, across)) return size + beyond;
            return start + size + kContentMargin;
        };
        need = need.expandedTo(QSize(reach(true), reach(false)));
    }
    return need;
}

void detail::FitToText(TForm* form)
{
    // A caption set while fitting (a radio group laying out its items again) fits nothing twice.
    static bool fitting = false;
    if (fitting) return;
    fitting = true;
    QWidget* content = form->ContentWidget();
    const int need = FitContainer(content, content->width());
    if (need > content->width()) form->WidenContent(need);
    fitting = false;
}

void detail::CaptionChanged(QWidget* control)
{
    auto* form = dynamic_cast<TForm*>(control->window());
    if (form && form->isVisible()) FitToText(form);
}

}  // namespace forms
