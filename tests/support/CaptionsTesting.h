#pragma once
// Test helpers for captions at the font in use: the application's font at a
// scale for the life of a guard, and the check that every caption of a form
// can be read whole (its text fits the room the style gives it inside its
// control, no control on its row covers it or comes within a few pixels of
// it, and it does not pass its parent's edge; tabs show their whole text inside the tab bar).
// Headers only.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <string>

namespace captions_testing {

// The application's font (the one the test programs start with: DejaVu Sans
// at the platform's size) times `scale` while the guard lives.
class TFontScale {
public:
    explicit TFontScale(double scale) : saved_(QApplication::font())
    {
        QFont f = saved_;
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * scale);
        else
            f.setPixelSize(static_cast<int>(f.pixelSize() * scale + 0.5));
        QApplication::setFont(f);
    }
    ~TFontScale() { QApplication::setFont(saved_); }
    TFontScale(const TFontScale&) = delete;
    TFontScale& operator=(const TFontScale&) = delete;

private:
    QFont saved_;
};

// The least room between a caption's text and a control beside it.
inline constexpr int kCaptionGap = 4;

// The scales the caption checks run at: the default font and 1.5 times it.
inline constexpr double kScales[] = {1.0, 1.5};

inline QString Plain(const QString& caption) { return QString(caption).remove(QRegularExpression("&(?!&)")); }

// The width of a caption's text (its widest line) at a widget's font.
inline int TextWidth(const QWidget* w, const QString& caption)
{
    int widest = 0;
    for (const QString& line : Plain(caption).split('\n'))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// Where a caption's text is drawn inside its control, and how wide the text is.
struct TCaptionRoom {
    QRect room;  // in the control's coordinates
    int text = 0;
};

inline bool CaptionRoom(QWidget* w, TCaptionRoom& out)
{
    QStyle* style = w->style();
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty()) return false;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        out.room = style->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        out.text = TextWidth(b, b->text());
        if (!b->icon().isNull()) out.text += b->iconSize().width() + 4;
        return true;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().isEmpty()) return false;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const bool box = qobject_cast<QCheckBox*>(w) != nullptr;
        out.room =
            style->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, b);
        out.text = TextWidth(b, b->text());
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return false;
        out.room = l->contentsRect();
        out.text = TextWidth(l, l->text());
        return true;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) return false;
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        out.room = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        out.room = out.room.intersected(g->rect());
        out.text = TextWidth(g, g->title());
        return true;
    }
    return false;
}

inline std::string Describe(QWidget* w, const std::string& where)
{
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    return where + ": " + w->objectName().toStdString() + " \"" + text.toStdString() + "\"";
}

// Every caption of the form is wide enough for its text (also on a page not
// in view); those in view are on their parent and covered by no control.
inline void ExpectCaptionsFit(QWidget* form, const std::string& where)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        TCaptionRoom caption;
        if (w->isWindow() || !CaptionRoom(w, caption)) continue;
        const std::string what = Describe(w, where);
        EXPECT_GE(caption.room.width(), caption.text) << what;
        // Where it is in view (a page not shown has no size of its own yet).
        QWidget* parent = w->parentWidget();
        if (!parent || !w->isVisible()) continue;
        // The text's right end is on the parent and left of every other control of its row.
        const int textRight = w->x() + caption.room.left() + caption.text;
        EXPECT_LE(textRight, parent->width()) << what << " passes its parent's edge";
        const QRect line(w->x(), w->y() + caption.room.top(), caption.room.left() + caption.text,
                         std::max(1, caption.room.height()));
        const int textLeft = w->x() + caption.room.left();
        const bool unframed = qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w);
        for (QObject* o : parent->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || !other->isVisible() || other->isWindow()) continue;
            const QRect g = other->geometry();
            // Beside the text: over a third of the text's line height or more.
            const int common = std::min(g.bottom(), line.bottom()) - std::max(g.top(), line.top()) + 1;
            if (3 * common < w->fontMetrics().height()) continue;
            // Not covered (a frame touching the room's edge is not); a caption
            // without a frame around it (a label, a group's title) not touched
            // either: kCaptionGap either side.
            if (other->x() > w->x() && other->x() < line.right())
                ADD_FAILURE() << what << " is covered by " << other->objectName().toStdString();
            else if (!unframed)
                continue;
            else if (other->x() >= line.right() && other->x() - textRight < kCaptionGap)
                ADD_FAILURE() << what << " touches " << other->objectName().toStdString();
            else if (g.right() < textLeft && textLeft - g.right() - 1 < kCaptionGap)
                ADD_FAILURE() << what << " is touched by " << other->objectName().toStdString();
        }
    }
    for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
        QTabBar* tabs = pages->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            const std::string what = where + ": tab \"" + tabs->tabText(i).toStdString() + "\"";
            EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(Plain(tabs->tabText(i)))) << what;
            EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << what;
        }
        EXPECT_LE(tabs->x() + tabs->width(), pages->width())
            << where << ": tab bar of " << pages->objectName().toStdString();
    }
}

}  // namespace captions_testing
