// TForm: a dialog window with its own modal loop, modal result, close
// protocol (OnCloseQuery, OnClose), key preview and F1 help; its frame
// bounds on a desktop with a window manager, kept inside the screen, and the
// scrolling of its content where the screen makes it smaller than that.
#include "Forms.h"
#include "FormsInternal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace forms {

using detail::Q;
using detail::S;

TForm::TForm(QWidget* owner) : QDialog(owner), TControl(this)
{
    setSizeGripEnabled(false);
    ApplyWindowFlags();
    // A form is a window of its own even when it has an owner.
    if (owner) setWindowFlag(Qt::Dialog, true);
}

TForm::~TForm()
{
    Destroying();
    // The derived form is gone: no handler of a control may run while Qt takes the children down.
    detail::Detach(this, nullptr);
}

void TForm::Loaded()
{
    if (created_) return;
    created_ = true;
    if (OnCreate) Fire([this] { OnCreate(this); });
}

void TForm::Destroying()
{
    if (destroyed_) return;
    destroyed_ = true;
    if (OnDestroy) Fire([this] { OnDestroy(this); });
}

std::string TForm::Caption() const { return S(windowTitle()); }
void TForm::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TForm::SetClientWidth(int v)
{
    pending_.width = false;
    contentSize_.setWidth(std::max(0, v));
    KeepContent(QSize(v, height()));
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin)
        resize(v, height());
    else
        setFixedSize(v, height());
}

void TForm::SetClientHeight(int v)
{
    pending_.height = false;
    contentSize_.setHeight(std::max(0, v));
    KeepContent(QSize(width(), v));
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin)
        resize(width(), v);
    else
        setFixedSize(width(), v);
}

void TForm::SetBorderStyle(TFormBorderStyle s)
{
    borderStyle_ = s;
    if (s == bsSizeable || s == bsSizeToolWin) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::SetMinSize(int width, int height) { setMinimumSize(width, height); }

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderStyle_ == bsNone) f = Qt::Dialog | Qt::FramelessWindowHint;
    if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize) f |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_ & biMaximize) f |= Qt::WindowMaximizeButtonHint;
    if (borderIcons_ & biHelp) f |= Qt::WindowContextHelpButtonHint;
    bool wasVisible = isVisible();
    setWindowFlags(f);
    if (wasVisible) show();
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // Wakes the modal loop so that it sees the result.
    if (modal_ && result != sys::mrNone) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) Fire([&] { OnCloseQuery(this, canClose); });
    return canClose;
}

bool TForm::DoClose()
{
    TCloseAction action = caHide;
    if (OnClose) Fire([&] { OnClose(this, action); });
    return action != caNone;
}

void TForm::Close()
{
    if (modal_) {
        SetModalResult(sys::mrCancel);
        return;
    }
    if (CloseQuery() && DoClose()) hide();
}

namespace {
void PlaceForm(TForm* f)
{
    QRect area;
    if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    QRect target = area;
    if ((f->Position == poMainFormCenter || f->Position == poOwnerFormCenter) && f->parentWidget()) {
        QWidget* owner = f->parentWidget()->window();
        auto* ownerForm = dynamic_cast<TForm*>(owner);
        target = ownerForm ? ownerForm->FrameBounds() : owner->frameGeometry();
    }
    if (f->Position == poScreenCenter || f->Position == poDesktopCenter || f->Position == poMainFormCenter ||
        f->Position == poOwnerFormCenter) {
        const QRect frame = f->FrameBounds();
        f->SetFrameBounds(QRect(QPoint(target.x() + (target.width() - frame.width()) / 2,
                                       target.y() + (target.height() - frame.height()) / 2),
                                frame.size()));
    }
}
}  // namespace

void TForm::ShowForm()
{
    Loaded();
    if (isVisible()) return;
    PlaceForm(this);
    show();
    activateWindow();
}

int TForm::ShowModal()
{
    Loaded();
    if (modal_) return modalResult_;
    modalResult_ = sys::mrNone;
    modal_ = true;
    QPointer<TForm> self(this);
    QWidget* previousActive = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);
    PlaceForm(this);
    show();  // OnShow runs from showEvent
    if (!self) return sys::mrCancel;
    activateWindow();
    QApplication::setActiveWindow(this);
    QEventLoop loop;
    for (;;) {
        if (modalResult_ != sys::mrNone) {
            if (CloseQuery() && DoClose()) break;
            modalResult_ = sys::mrNone;
        }
        if (!self) return sys::mrCancel;
        if (!isVisible()) {
            // Hidden by code: the modal run ends.
            if (modalResult_ == sys::mrNone) modalResult_ = sys::mrCancel;
            break;
        }
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        if (!self) return sys::mrCancel;
    }
    hide();
    modal_ = false;
    setWindowModality(Qt::NonModal);
    if (previousActive && previousActive->isVisible()) {
        previousActive->activateWindow();
        QApplication::setActiveWindow(previousActive);
    }
    return modalResult_;
}

TControl* TForm::ActiveControl() const
{
    QWidget* f = focusWidget();
    if (!f && QApplication::focusWidget() && QApplication::focusWidget()->window() == this)
        f = QApplication::focusWidget();
    for (QWidget* w = f; w && w != this; w = w->parentWidget())
        if (TControl* c = detail::ControlOf(w)) return c;
    return nullptr;
}

void TForm::SetActiveControl(TControl* c)
{
    if (c) c->SetFocus();
}

TControl* TForm::FindControl(const std::string& name) const
{
    QWidget* w = findChild<QWidget*>(Q(name));
    return w ? detail::ControlOf(w) : nullptr;
}

bool TForm::PreviewKeyDown(int& key, TShiftState shift)
{
    if (!KeyPreview || !OnKeyDown) return false;
    Fire([&] { OnKeyDown(this, key, shift); });
    return key == 0;
}

bool TForm::PreviewKeyPress(TChar& key)
{
    if (!KeyPreview || !OnKeyPress) return false;
    Fire([&] { OnKeyPress(this, key); });
    return key == 0;
}

bool TForm::HandleHelpKey(TControl* focused)
{
    int context = 0;
    for (TControl* c = focused; c && !context; c = c->Parent()) context = c->HelpContext;
    if (!context) context = HelpContext;
    std::string file = HelpFile.empty() ? Application().HelpFile : HelpFile;
    if (!context || file.empty()) return false;
    Fire([&] { sys::Services().HelpViewer->ShowContext(file, context); });
    return true;
}

void TForm::closeEvent(QCloseEvent* e)
{
    // Close requests of the window system; the form decides itself.
    e->ignore();
    if (running_ > 0) return;  // a handler of this form runs (a long run): refused
    Fire([this] { Close(); });
}

// ---------------------------------------------------------------- frame bounds

namespace {
// The frame the window system last gave a form of each border style.
QMargins& StyleMargins(TFormBorderStyle style)
{
    static std::array<QMargins, bsSizeToolWin + 1> margins;
    return margins.at(static_cast<std::size_t>(std::clamp<int>(style, 0, bsSizeToolWin)));
}
}  // namespace

QMargins TForm::OwnMargins() const { return knownMargins_; }

namespace {
// The frame the platform tells for a shown window, when it has a plausible
// size: while a window is being framed the platform may tell one measured
// against a parent that is not the frame yet.
QMargins PlatformMargins(const QWidget* w)
{
    const QWindow* window = w->isVisible() ? w->windowHandle() : nullptr;
    const QMargins m = window ? window->frameMargins() : QMargins();
    const auto plausible = [](int side) { return side >= 0 && side <= 100; };
    if (!plausible(m.left()) || !plausible(m.top()) || !plausible(m.right()) || !plausible(m.bottom()))
        return QMargins();
    return m;
}
}  // namespace

bool TForm::ReadFrame()
{
    // A frame counts once it was told three times running.
    const QMargins now = PlatformMargins(this);
    if (now.isNull()) {
        frameSeen_ = 0;
        return false;
    }
    if (now != frameCandidate_) {
        frameCandidate_ = now;
        frameSeen_ = 0;
    }
    if (++frameSeen_ < 3) return false;
    knownMargins_ = now;
    StyleMargins(borderStyle_) = now;
    return true;
}

QMargins TForm::FrameMargins() const
{
    if (!knownMargins_.isNull()) return knownMargins_;
    const QMargins now = PlatformMargins(this);
    return now.isNull() ? StyleMargins(borderStyle_) : now;
}

QRect TForm::FrameBounds() const
{
    if (!pending_.active) return geometry().marginsAdded(FrameMargins());
    // Settling: what was set, with the frame the client geometry was derived from.
    QRect frame = geometry().marginsAdded(pending_.applied);
    // Moved since by someone else (the user, a test): where it is now.
    if (geometry().topLeft() == pending_.clientAt)
        frame.moveTopLeft(pending_.frame.topLeft());
    else
        frame.moveTopLeft(geometry().marginsAdded(FrameMargins()).topLeft());
    // A size set and not changed since by someone else (fitting to captions, the user).
    if (pending_.width && width() == pending_.clientSize.width()) frame.setWidth(pending_.frame.width());
    if (pending_.height && height() == pending_.clientSize.height()) frame.setHeight(pending_.frame.height());
    return frame;
}

void TForm::SetFrameBounds(QRect frame)
{
    // What placing changes (the content's layout) does not place the window again.
    const bool wasPlacing = placing_;
    placing_ = true;
    const bool fixed = borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin;
    if (fixed) {
        // A size other than the present one is what the content is given; the
        // present size (a move) keeps what was given, also where the screen cut it.
        const QMargins m = FrameMargins();
        const QRect now = FrameBounds();
        if (contentSize_.width() < 0 || frame.width() != now.width())
            contentSize_.setWidth(std::max(0, frame.width() - m.left() - m.right()));
        if (contentSize_.height() < 0 || frame.height() != now.height())
            contentSize_.setHeight(std::max(0, frame.height() - m.top() - m.bottom()));
        if (content_) frame.setSize(contentSize_.grownBy(m));
    }
    frame = FitOnScreen(frame);
    // Until a shown window has settled in its frame (or while it is hidden)
    // the frame bounds are kept, and the client geometry is derived again
    // whenever the window system tells another frame.
    const bool settled = isVisible() && framePolls_ == 0 && !OwnMargins().isNull();
    if (settled) {
        pending_ = TPendingFrame();
    } else {
        const QRect now = FrameBounds();
        if (!pending_.active) pending_ = TPendingFrame();
        pending_.active = true;
        pending_.width = pending_.width || frame.width() != now.width();
        pending_.height = pending_.height || frame.height() != now.height();
        pending_.frame = frame;
    }
    const QMargins m = FrameMargins();
    pending_.applied = m;
    const QRect client(frame.left() + m.left(), frame.top() + m.top(),
                       std::max(0, frame.width() - m.left() - m.right()),
                       std::max(0, frame.height() - m.top() - m.bottom()));
    KeepContent(client.size());
    if (fixed) setFixedSize(client.size());
    // The client geometry is set (Qt places a window's frame reliably only
    // once the window system has framed it).
    setGeometry(client);
    pending_.clientAt = geometry().topLeft();
    pending_.clientSize = geometry().size();
    placing_ = wasPlacing;
    if (!settled) WatchFrame();
}

void TForm::FrameCheck()
{
    if (!ReadFrame() || !pending_.active) return;
    const QMargins m = OwnMargins();
    if (m == pending_.applied) return;
    const QMargins was = pending_.applied;
    pending_.applied = m;
    // A size set as a frame keeps its frame: what its content was given follows the frame.
    if (pending_.width && contentSize_.width() >= 0)
        contentSize_.setWidth(std::max(0, contentSize_.width() + was.left() + was.right() - m.left() - m.right()));
    if (pending_.height && contentSize_.height() >= 0)
        contentSize_.setHeight(std::max(0, contentSize_.height() + was.top() + was.bottom() - m.top() - m.bottom()));
    QRect client = geometry();
    // The frame goes where it was set (the window manager may have placed it elsewhere).
    client.moveTopLeft(pending_.frame.topLeft() + QPoint(m.left(), m.top()));
    // The platform's rounding at a fractional scale may tell the size set one pixel off.
    const auto asSet = [](int now, int set) { return std::abs(now - set) <= 1; };
    if (pending_.width && asSet(client.width(), pending_.clientSize.width()))
        client.setWidth(std::max(0, pending_.frame.width() - m.left() - m.right()));
    if (pending_.height && asSet(client.height(), pending_.clientSize.height()))
        client.setHeight(std::max(0, pending_.frame.height() - m.top() - m.bottom()));
    // With its real frame the window may pass the screen's edge.
    QRect wanted = client.marginsAdded(m);
    if (content_) wanted.setSize(contentSize_.grownBy(m));
    const QRect frame = FitOnScreen(wanted);
    pending_.frame.moveTopLeft(frame.topLeft());
    client =
        QRect(frame.topLeft() + QPoint(m.left(), m.top()), QSize(std::max(0, frame.width() - m.left() - m.right()),
                                                                 std::max(0, frame.height() - m.top() - m.bottom())));
    pending_.clientAt = client.topLeft();
    pending_.clientSize = client.size();
    KeepContent(client.size());
    if (client == geometry()) return;
    if (borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin) setFixedSize(client.size());
    setGeometry(client);
}

// ---------------------------------------------------------------- content larger than the screen

namespace {
// The page of a form's controls inside its scroll area: it lays them out
// (alignment, anchors) at its own size, as the form does when it fits.
class TFormContent : public QWidget {
public:
    TFormContent() { setObjectName("FormContent"); }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        for (QObject* child : children()) {
            TControl* c = detail::ControlOf(child);
            if (c && c->Widget() == child) c->ParentResized(e->oldSize().width(), e->oldSize().height());
        }
    }
};

// Moves a child widget of a form onto another parent as it was (shown or hidden).
void MoveOnto(QWidget* w, QWidget* parent)
{
    const bool shown = !w->isHidden();
    w->setParent(parent);
    if (shown) w->show();
}
}  // namespace

QWidget* TForm::ContentWidget() { return content_ ? content_ : this; }

QSize TForm::ContentNeed(QSize client) const
{
    const QSize given(std::max(0, contentSize_.width()), std::max(0, contentSize_.height()));
    if (client.width() >= given.width() && client.height() >= given.height()) return given;
    QWidget* content = content_ ? content_ : const_cast<TForm*>(this);
    return detail::ContentNeed(content).boundedTo(given);
}

QRect TForm::FitOnScreen(const QRect& frame) const
{
    const QRect inside = detail::InsideScreen(frame);
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) return inside;
    const QSize client = inside.size().shrunkBy(FrameMargins()).expandedTo(QSize(0, 0));
    const QSize need = ContentNeed(client);
    const bool narrower = client.width() < need.width();
    const bool lower = client.height() < need.height();
    if (narrower == lower) return inside;
    // The content scrolls one way: its bar takes no room from the other.
    QRect grown = inside;
    if (lower)
        grown.setWidth(inside.width() + ScrollBarWidth());
    else
        grown.setHeight(inside.height() + ScrollBarWidth());
    return detail::InsideScreen(grown);
}

void TForm::KeepContent(QSize client)
{
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) return;
    const QSize need = ContentNeed(client);
    if (!content_ && (client.width() < need.width() || client.height() < need.height())) MakeScroller();
    if (content_) content_->setMinimumSize(need);
}

void TForm::ContentChanged()
{
    if (placing_ || borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) return;
    const QSize client = geometry().size();
    const QSize need = ContentNeed(client);
    if (content_ ? need == content_->minimumSize() : client.width() >= need.width() && client.height() >= need.height())
        return;
    // The window stays where it is (the window system may be moving it).
    KeepContent(client);
}

void TForm::MakeScroller()
{
    // The controls move with the focus they hold, and run no enter or exit for it.
    detail::TQuietFocus quiet;
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus)) focus = nullptr;
    std::vector<QWidget*> controls;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) controls.push_back(w);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("FormScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setGeometry(rect());
    auto* content = new TFormContent;
    content->resize(size());
    content->setMinimumSize(size());
    scroller->setWidget(content);
    for (QWidget* w : controls) MoveOnto(w, content);
    scroller_ = scroller;
    content_ = content;
    scroller->show();
    // Whatever takes the focus (Tab, an access key, a click, code) is scrolled into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroller, [scroller, content](QWidget*, QWidget* now) {
        if (now && content->isAncestorOf(now)) scroller->ensureWidgetVisible(now, 4, 4);
    });
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void TForm::WidenContent(int width)
{
    const QMargins m = FrameMargins();
    QRect frame = FrameBounds();
    frame.setWidth(width + m.left() + m.right());
    contentSize_.setWidth(width);
    if (content_ || detail::InsideScreen(frame) != frame) {
        SetFrameBounds(frame);
    } else if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) {
        resize(width, height());
    } else {
        setFixedSize(width, height());
    }
}

void TForm::childEvent(QChildEvent* e)
{
    QDialog::childEvent(e);
    if (!content_ || e->type() != QEvent::ChildAdded || !e->child()->isWidgetType()) return;
    // Moved once it is made (it is not yet when it is added).
    QPointer<QObject> child(e->child());
    QMetaObject::invokeMethod(
        this,
        [this, child] {
            auto* w = qobject_cast<QWidget*>(child.data());
            if (w && w->parentWidget() == this && w != scroller_ && !w->isWindow()) MoveOnto(w, content_);
        },
        Qt::QueuedConnection);
}

void TForm::WatchFrame()
{
    // The window system frames a window shortly after it is mapped, and Qt
    // sends no event for it: the frame is looked at every 10 ms for 0.6 s
    // after the window was shown or placed; then the window has settled (and
    // the user may move it).
    if (!isVisible()) return;
    if (!frameTimer_) {
        frameTimer_ = new QTimer(this);
        frameTimer_->setInterval(10);
        QObject::connect(frameTimer_, &QTimer::timeout, this, [this] {
            FrameCheck();
            // A shown window that is not on the screen yet (a box asked while it
            // is shown, before it is mapped) is watched until it is.
            const QWindow* window = windowHandle();
            if (isVisible() && window && !window->isExposed()) return;
            if (isVisible() && --framePolls_ > 0) return;
            framePolls_ = 0;
            frameTimer_->stop();
            if (isVisible() && !OwnMargins().isNull()) pending_ = TPendingFrame();
        });
    }
    framePolls_ = 60;
    if (!frameTimer_->isActive()) frameTimer_->start();
}

void TForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (showingNow_) return;
    WatchFrame();
    if (e->spontaneous()) return;
    // Captions fit at the font in use, before OnShow and after what it changed.
    detail::FitToText(this);
    if (quiet_) return;
    inOnShow_ = true;
    if (OnShow) Fire([this] { OnShow(this); });
    inOnShow_ = false;
    detail::FitToText(this);
}

namespace {
// A platform without a window system (offscreen, minimal) exposes a window
// it is told to show at its next turn of events, and frames none.
bool WithoutWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal");
}
}  // namespace

bool TForm::ShowNow()
{
    QWindow* window = windowHandle();
    if (!inOnShow_ || !window || window->isVisible()) return false;
    // Qt maps a window after its show event: the window is shown once more
    // through its native window, which maps it (the show event that this
    // sends is no new show).
    showingNow_ = true;
    window->setVisible(true);
    showingNow_ = false;
    // Nothing to wait for and no one to see the window: the expose the
    // platform has queued is handled with the window's painting held, so it
    // is exposed but painted only once the task has run (updates come back
    // at the caller's next turn of events, their paint at the turn after).
    if (WithoutWindowSystem()) {
        setUpdatesEnabled(false);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QTimer::singleShot(0, this, [this] { setUpdatesEnabled(true); });
        return true;
    }
    // The window system maps, frames and exposes it in a few turns of its
    // events; the frame is taken in by the frame watch before the task goes
    // on, so what the task sets is placed with the real frame. Each turn
    // waits for the window system's next event or the watch's next poll (the
    // frame comes with no event of Qt's), at most 1 s in all for a window
    // system that never tells.
    WatchFrame();
    frameSeen_ = 0;
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(1000);
    const auto turn = [&](bool done) {
        if (done || !bound.isActive()) return false;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        return true;
    };
    while (turn(window->isExposed())) {}
    // A window system without frames tells none; a frame counts once the
    // watch's polls told it three times running.
    while (turn(PlatformMargins(this).isNull() || frameSeen_ >= 3)) {}
    FrameCheck();
    repaint();
    return true;
}

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::FontChange && isVisible()) detail::FitToText(this);
}

void TForm::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous() || quiet_) return;
    if (OnHide) Fire([this] { OnHide(this); });
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (scroller_) scroller_->setGeometry(rect());
    if (OnResize && !quiet_) Fire([this] { OnResize(this); });
}

void TForm::keyPressEvent(QKeyEvent* e)
{
    // Keys no control took: Escape clicks the Cancel button, Enter the default button (QDialog).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm::reject()
{
    for (TButton* b : findChildren<TButton*>()) {
        if (b->Cancel && b->isVisible() && b->isEnabled()) {
            b->Click();
            return;
        }
    }
}

void TForm::done(int r)
{
    SetModalResult(r == QDialog::Accepted ? sys::mrOk : r == QDialog::Rejected ? sys::mrCancel : r);
}

}  // namespace forms
