#pragma once
// Test helpers for forms on the offscreen platform: simulated user input
// (real Qt events, delivered as the window system would) and running a
// modal form with a script that acts while it is shown; where a scroll bar's
// thumb is seen.
//
//   forms::testing::WhileModal(form, {
//       [&] { forms::testing::TypeText(form.NameEdit, "B1"); },
//       [&] { forms::testing::ClickButton(form.OkButton); },
//   });
//   int result = form.ShowModal();          // the steps run once the form is shown
//
// The steps run inside the modal loop, one per turn of it.
// Headers only.

#include "Forms.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms::testing {

// Makes the window of w active, so that focus moves as for a user.
inline void Activate(QWidget* w)
{
    QWidget* win = w->window();
    if (!win->isVisible()) win->show();
    win->activateWindow();
    QApplication::setActiveWindow(win);
    QApplication::processEvents();
}

// A press and a release of the left button at a point of w (its centre by default).
// A press moves the focus as the window system's press does.
inline void FocusOnPress(QWidget* w)
{
    for (QWidget* x = w; x; x = x->parentWidget()) {
        if (x->isWindow()) break;
        if (x->focusPolicy() & Qt::ClickFocus) {
            if (!x->hasFocus()) x->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
}

inline void MouseClick(QWidget* w, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (at.x() < 0) at = w->rect().center();
    if (button == Qt::LeftButton) FocusOnPress(w);
    QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

inline void MouseDoubleClick(QWidget* w, QPoint at = QPoint(-1, -1))
{
    if (at.x() < 0) at = w->rect().center();
    FocusOnPress(w);
    QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QMouseEvent release2(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release2);
    QApplication::processEvents();
}

// The widget that gets the input of a control (its viewport for lists, memos and grids).
inline QWidget* InputWidget(QWidget* w)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
    return w;
}

// A user click on a control: the focus moves to it first (as the press does), then the click.
inline void ClickButton(QWidget* w)
{
    Activate(w);
    MouseClick(w);
}

// A key as the window system delivers it: to the focus widget of the active window
// (or to w when given), press and release.
inline void PressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString(),
                     QWidget* w = nullptr)
{
    if (!w) w = QApplication::focusWidget();
    if (!w) w = QApplication::activeWindow();
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

// Types each character of a UTF-8 text into the focused widget (after focusing w when given).
inline void TypeText(QWidget* w, const std::string& text)
{
    if (w) {
        Activate(w);
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar c : t) {
        int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        PressKey(key, Qt::NoModifier, QString(c));
    }
}

// Moves the focus to w as the user would (Tab or a click), so that OnExit/OnEnter run.
inline void FocusControl(QWidget* w)
{
    Activate(w);
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// Runs the steps one after the other once the form's modal loop is running
// (call before ShowModal). The modal loop looks at the form's result between
// two steps, so a step that clicks a closing button ends the run after it.
// When the steps are done and the form is still open, it is closed; should
// that be refused, it is hidden, so a failing test never hangs.
struct TWhileModalRun {
    std::vector<std::function<void()>> Steps;
    std::size_t Next = 0;
    int Session = 0;
    int Waits = 0;
};

inline void WhileModalTurn(TForm* f, std::shared_ptr<TWhileModalRun> run)
{
    // While the application shows its busy cursor (a file being read) the user waits.
    if (Screen().Cursor() == crHourGlass) {
        QTimer::singleShot(10, f, [f, run] { WhileModalTurn(f, run); });
        return;
    }
    if (!f->isVisible() || !f->Modal() || f->property("whileModalSession").toInt() != run->Session) return;
    // Until the form is the modal window on top (its show is over, a box it asked meanwhile is
    // answered) the user waits, for 10 s at most.
    if (QApplication::activeModalWidget() != f && ++run->Waits < 1000) {
        QTimer::singleShot(10, f, [f, run] { WhileModalTurn(f, run); });
        return;
    }
    if (run->Next < run->Steps.size()) {
        if (run->Next == 0) Activate(f);
        run->Steps[run->Next++]();
    } else if (run->Next == run->Steps.size()) {
        ++run->Next;
        if (f->ModalResult() == sys::mrNone) f->Close();
    } else {
        f->hide();
    }
    QTimer::singleShot(0, f, [f, run] { WhileModalTurn(f, run); });
}

inline void WhileModal(TForm& form, std::vector<std::function<void()>> steps)
{
    TForm* f = &form;
    auto run = std::make_shared<TWhileModalRun>();
    run->Steps = std::move(steps);
    // Steps left over from an earlier run of the same form stop when a new run is scripted.
    run->Session = f->property("whileModalSession").toInt() + 1;
    f->setProperty("whileModalSession", run->Session);
    QTimer::singleShot(0, f, [f, run] { WhileModalTurn(f, run); });
}

inline void WhileModal(TForm& form, std::function<void()> script)
{
    WhileModal(form, std::vector<std::function<void()>>{std::move(script)});
}

// A user click on a check box or radio button (on its box, not beside its text).
inline void ClickBox(QWidget* w)
{
    Activate(w);
    MouseClick(w, QPoint(6, w->height() / 2));
}

// Where a user sees the thumb of a vertical scroll bar in an image of it (the
// widget's rendering, or the screen's pixels): the longest run of rows of its
// track (between the square arrow buttons) darker than the track's lightest
// row, in the middle column; and the track's first and last rows.
struct TSeenThumb {
    int Top = -1, Bottom = -1, TrackTop = 0, TrackBottom = 0;
};
inline TSeenThumb SeenThumb(const QImage& bar)
{
    const int x = bar.width() / 2;
    TSeenThumb seen;
    seen.TrackTop = bar.width();
    seen.TrackBottom = bar.height() - bar.width() - 1;
    int lightest = 0;
    for (int y = seen.TrackTop; y <= seen.TrackBottom; ++y) lightest = std::max(lightest, qGray(bar.pixel(x, y)));
    for (int y = seen.TrackTop, start = -1; y <= seen.TrackBottom + 1; ++y) {
        const bool dark = y <= seen.TrackBottom && qGray(bar.pixel(x, y)) < lightest - 8;
        if (dark && start < 0) start = y;
        if (dark || start < 0) continue;
        if (y - start > seen.Bottom - seen.Top + 1) {
            seen.Top = start;
            seen.Bottom = y - 1;
        }
        start = -1;
    }
    return seen;
}

}  // namespace forms::testing
