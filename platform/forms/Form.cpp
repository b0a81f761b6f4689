// TForm: a dialog window with its own modal loop, modal result, close
// protocol (OnCloseQuery, OnClose), key preview and F1 help.
#include "Forms.h"
#include "FormsInternal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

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
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin)
        resize(v, height());
    else
        setFixedSize(v, height());
}

void TForm::SetClientHeight(int v)
{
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
    if ((f->Position == poMainFormCenter || f->Position == poOwnerFormCenter) && f->parentWidget())
        target = f->parentWidget()->window()->frameGeometry();
    if (f->Position == poScreenCenter || f->Position == poDesktopCenter || f->Position == poMainFormCenter ||
        f->Position == poOwnerFormCenter) {
        QSize sz = f->frameGeometry().size();
        f->move(target.x() + (target.width() - sz.width()) / 2, target.y() + (target.height() - sz.height()) / 2);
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

QMargins TForm::FrameMargins() const
{
    const QRect fg = frameGeometry(), g = geometry();
    const QMargins now(g.left() - fg.left(), g.top() - fg.top(), fg.right() - g.right(), fg.bottom() - g.bottom());
    if (isVisible() && !now.isNull()) knownMargins_ = now;
    return knownMargins_;
}

void TForm::FrameCheck()
{
    if (pendingFrame_.isNull() || FrameMargins().isNull()) return;
    const QRect frame = pendingFrame_;
    pendingFrame_ = QRect();
    SetBounds(frame.left(), frame.top(), frame.width(), frame.height());
}

void TForm::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    FrameCheck();
}

void TForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FrameCheck();
    if (e->spontaneous()) return;
    // Captions fit at the font in use, before OnShow and after what it changed.
    detail::FitToText(this);
    if (quiet_) return;
    if (OnShow) Fire([this] { OnShow(this); });
    detail::FitToText(this);
}

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::FontChange && isVisible()) detail::FitToText(this);
}

void TForm::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    pendingFrame_ = QRect();
    if (e->spontaneous() || quiet_) return;
    if (OnHide) Fire([this] { OnHide(this); });
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FrameCheck();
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
