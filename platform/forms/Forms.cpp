// The common part of the dialog layer: strings of controls, the application
// and screen objects, the input routing of every control (keys with the
// form's key preview, focus with OnEnter/OnExit, mouse with OnMouseDown,
// OnDblClick and OnClick) and the properties of TControl.
#include "Forms.h"
#include "FormsInternal.h"

#include "QtServices.h"
#include "SysUtils.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace forms {

using detail::Q;
using detail::S;

// Encodes one code point as UTF-8 in one to four bytes, chosen by its range; e.g. U+00E9 gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
std::string CharToUtf8(TChar c)
{
    std::string r;
    auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        r.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        r.push_back(static_cast<char>(0xC0 | (u >> 6)));
        r.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        r.push_back(static_cast<char>(0xE0 | (u >> 12)));
        r.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        r.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        r.push_back(static_cast<char>(0xF0 | (u >> 18)));
        r.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        r.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        r.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    return r;
}

// Reads the scroll-bar extent from the active Qt style, so the width follows whichever style is in
// use.
int ScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// ---------------------------------------------------------------- TStrings

int TStrings::Add(const std::string& s)
{
    // The base appends at the end and returns that index; a derived list may override Add to
    // insert elsewhere (sorted lists).
    int n = Count();
    Insert(n, s);
    return n;
}

// Scans in order with sys::SameText, so among duplicates the first match wins; an empty list gives
// -1.
int TStrings::IndexOf(const std::string& s) const
{
    int n = Count();
    for (int i = 0; i < n; ++i)
        if (sys::SameText(Get(i), s)) return i;
    return -1;
}

// Each line is followed by "\n", so an empty list gives "" and a list holding one empty line gives
// "\n".
std::string TStrings::Text() const
{
    std::string r;
    int n = Count();
    for (int i = 0; i < n; ++i) {
        r += Get(i);
        r += '\n';
    }
    return r;
}

void TStrings::SetText(const std::string& text)
{
    // Splitting is left to sys::TStringList; Assign then replaces the lines inside one update
    // bracket.
    sys::TStringList l;
    l.SetText(text);
    Assign(l);
}

void TStrings::Assign(const sys::TStringList& list)
{
    // The bracket spans Clear and the adds; AddStrings opens its own bracket inside it, so derived
    // lists must let BeginUpdate/EndUpdate nest.
    BeginUpdate();
    Clear();
    AddStrings(list);
    EndUpdate();
}

void TStrings::AddStrings(const sys::TStringList& list)
{
    BeginUpdate();
    // Goes through the virtual Add, so a sorted list places each line as it would a single add.
    for (const auto& s : list.Lines()) Add(s);
    EndUpdate();
}

void TStrings::AddStrings(std::vector<std::string>&& lines)
{
    BeginUpdate();
    for (const auto& s : lines) Add(s);
    EndUpdate();
}

sys::TStringList TStrings::ToStringList() const
{
    sys::TStringList l;
    int n = Count();
    // Reserving Count entries avoids regrowing the result; Get is called once per index.
    l.Reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) l.Add(Get(i));
    return l;
}

// ---------------------------------------------------------------- helpers

namespace detail {

// Removes accelerator marks from a caption: a lone "&" is dropped and "&&" becomes one "&"; e.g.
// "Save &As && Close" gives "Save As & Close", and a trailing "&" vanishes.
std::string StripAccel(const std::string& caption)
{
    std::string r;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                r.push_back('&');
                ++i;
            }
            continue;
        }
        r.push_back(caption[i]);
    }
    return r;
}

// Binary search for the first position whose item compares greater than s under sys::CompareText,
// so a string equal to an existing item goes after it; e.g. items {"a","b","c"} and s "b": mid 1
// sets lo 2, mid 2 sets hi 2, result 2. The items must already be in that order.
int SortedPosition(const TStrings& items, const std::string& s)
{
    int lo = 0, hi = items.Count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (sys::CompareText(items.Get(mid), s) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Only cursors with a Qt shape are listed; crDefault, crArrow and any other value fall to the
// arrow.
Qt::CursorShape CursorShape(TCursor c)
{
    switch (c) {
    case crHourGlass: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crCross: return Qt::CrossCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNo: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
    }
}

// Letters map to upper-case ASCII and digits to ASCII whatever Shift is held, F1..F24 to
// consecutive codes from VK_F1 (Key_F5 gives 0x74), and Tab and Backtab share VK_TAB. Keys not
// listed give 0, which the callers treat as no key code.
int VirtualKey(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Comma: return 0xBC;
    default: return 0;
    }
}

// Builds the ss* bit set from Qt's modifier and button flags; ssDouble is never set here.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

}  // namespace detail

// ---------------------------------------------------------------- input routing

namespace {
// Nesting count of live TQuietFocus objects; while it is above zero the focus cases of the event
// filter return at once.
int quietFocus = 0;
}  // namespace

// Constructor and destructor pair up, so quiet scopes nest and focus events stay quiet until the
// outermost one ends.
detail::TQuietFocus::TQuietFocus() { ++quietFocus; }
detail::TQuietFocus::~TQuietFocus() { --quietFocus; }
bool detail::TQuietFocus::Active() { return quietFocus > 0; }

// One event filter for every widget of every control.
class TControlEvents : public QObject {
public:
    // Created on first use and shared: Attach installs this same filter on every widget, and
    // TControl's destructor clears its fields.
    static TControlEvents* Instance()
    {
        static TControlEvents* instance = new TControlEvents;
        return instance;
    }
    bool eventFilter(QObject* o, QEvent* e) override;

    // The widget and control that last took focus. OnEnter fires only when focus reaches a
    // different control or this widget is gone, so moving between widgets of one control fires
    // nothing.
    QPointer<QWidget> lastFocus;
    TControl* lastFocusControl = nullptr;
    // A double-click waiting for its release (so that the widget's own handling comes first).
    QPointer<QWidget> pendingDbl;
    // Kept beside the QPointer so the control can be compared; ~TControl clears both when that
    // control goes.
    TControl* pendingDblControl = nullptr;
    QPoint pendingDblPos;
    // Re-sent key events (a handler replaced the character) pass unfiltered.
    int resending = 0;

private:
    bool Key(TControl* c, QWidget* w, QKeyEvent* k);
    bool MouseIsForChild(TControl* c, QWidget* w, const QPoint& pos);
};

// Name of the dynamic property that holds a widget's TControl* as a void*.
static const char* const kControlProperty = "formsControl";

namespace detail {

// A null object or one without the property gives null, so widgets of plain Qt pass through the
// filter untouched.
TControl* ControlOf(const QObject* w)
{
    if (!w) return nullptr;
    QVariant v = w->property(kControlProperty);
    if (!v.isValid()) return nullptr;
    return static_cast<TControl*>(v.value<void*>());
}

void Attach(QWidget* w, TControl* c)
{
    // A control's own widget and its extra input widgets are marked the same way, so one control
    // receives input from several widgets.
    w->setProperty(kControlProperty, QVariant::fromValue<void*>(static_cast<void*>(c)));
    w->installEventFilter(TControlEvents::Instance());
}

void Detach(QWidget* w, const TControl* c)
{
    // With c null every mark is removed; otherwise only the marks of c, so a child widget of
    // another control keeps its own. The filter stays installed but finds no control and returns
    // false.
    if (!c || ControlOf(w) == c) w->setProperty(kControlProperty, QVariant());
    for (QWidget* x : w->findChildren<QWidget*>())
        if (!c || ControlOf(x) == c) x->setProperty(kControlProperty, QVariant());
}

}  // namespace detail

// A mouse event that a child control ignored reaches this control's widget too:
// only the control under the pointer takes it.
bool TControlEvents::MouseIsForChild(TControl* c, QWidget* w, const QPoint& pos)
{
    // Walks from the deepest widget under the point up to w. A widget on the way that is marked
    // for another control means that control ignored the event, so it must not be taken here.
    // Widgets of c itself, such as an inner viewport, do not stop it.
    QWidget* child = w->childAt(pos);
    for (QWidget* x = child; x && x != w; x = x->parentWidget()) {
        TControl* xc = detail::ControlOf(x);
        if (xc && xc != c) return true;
    }
    return false;
}

bool TControlEvents::Key(TControl* c, QWidget* w, QKeyEvent* k)
{
    // Only the focus widget takes a key: what it ignores travels up to its parents unfiltered.
    QWidget* focus = QApplication::focusWidget();
    // An event the focus widget ignored reaches its parents with w not the focus widget; those
    // pass untouched.
    if (focus && focus != w) return false;
    TForm* form = c->Form();
    int key = detail::VirtualKey(k->key());
    TShiftState shift = detail::ShiftOf(k->modifiers());
    bool isForm = (form && static_cast<TControl*>(form) == c);
    // Modifier-only presses skip OnKeyDown. The form's preview runs first, then the control's
    // handler (skipped for the form itself, so its handler does not run twice), then F1 help; any
    // of them refusing the key (setting it to 0) consumes the event.
    if (key != 0 && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) {
        if (form && form->PreviewKeyDown(key, shift)) return true;
        if (!isForm && c->KeyDownEvent(key, shift)) return true;
        if (key == VK_F1 && form && form->HandleHelpKey(c)) return true;
    }
    QString text = k->text();
    // Alt with a character is an access key; one that no control in view has (Qt delivers those
    // as shortcuts, not as keys) types nothing. Alt with Ctrl is AltGr on some keyboards.
    const Qt::KeyboardModifiers alt = k->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    // Alt alone plus a printable character is swallowed here; masking Ctrl as well lets AltGr
    // characters through.
    if (alt == Qt::AltModifier && !text.isEmpty() && text.at(0).isPrint()) return true;
    // Characters reach OnKeyPress only without Ctrl or Alt and never from Tab, which keeps its
    // focus-moving role.
    if (!text.isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && k->key() != Qt::Key_Tab &&
        k->key() != Qt::Key_Backtab) {
        char32_t ch = text.toUcs4().value(0);
        TChar original = ch;
        if (form && form->PreviewKeyPress(ch)) return true;
        if (!isForm && c->KeyPressEvent(ch)) return true;
        // E.g. a handler turning "," into "." consumes the original press and sends a new KeyPress
        // with text "." to the same widget; resending makes the filter let it pass, so the
        // handlers do not run on it again.
        if (ch != original) {
            // The handler replaced the character: deliver the new one instead.
            QString nt = QString::fromUcs4(&ch, 1);
            // The key code is the upper-case character, matching Qt's codes for letters.
            int nk = nt.isEmpty() ? 0 : nt.at(0).toUpper().unicode();
            QKeyEvent repl(QEvent::KeyPress, nk, k->modifiers(), nt);
            ++resending;
            QApplication::sendEvent(w, &repl);
            --resending;
            return true;
        }
    }
    return false;
}

bool TControlEvents::eventFilter(QObject* o, QEvent* e)
{
    // Only widgets marked by Attach are handled; all other objects' events pass on unfiltered.
    if (!o->isWidgetType()) return false;
    QWidget* w = static_cast<QWidget*>(o);
    TControl* c = detail::ControlOf(o);
    if (!c) return false;
    switch (e->type()) {
    case QEvent::KeyPress:
        // Replacement keys sent by Key go straight to the widget.
        if (resending) return false;
        return Key(c, w, static_cast<QKeyEvent*>(e));
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        QWidget* focus = QApplication::focusWidget();
        // A release while another widget holds focus, or on a control without a handler, passes
        // through untouched.
        if ((focus && focus != w) || !c->OnKeyUp) return false;
        int key = detail::VirtualKey(k->key());
        if (!key) return false;
        TShiftState shift = detail::ShiftOf(k->modifiers());
        // key is captured by reference: a handler setting it to 0 makes the return below true and
        // consumes the release.
        c->Fire([&] { c->OnKeyUp(c, key, shift); });
        return key == 0;
    }
    case QEvent::FocusIn: {
        if (detail::TQuietFocus::Active()) return false;
        auto r = static_cast<QFocusEvent*>(e)->reason();
        // Focus given back on window activation or after a popup is no new entry: lastFocus is
        // updated without OnEnter.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) {
            lastFocus = w;
            lastFocusControl = c;
            return false;
        }
        // Also true when the recorded widget was destroyed (the QPointer is null), so the control
        // gets OnEnter again.
        if (lastFocusControl != c || !lastFocus) {
            lastFocus = w;
            lastFocusControl = c;
            if (c->OnEnter) c->Fire([&] { c->OnEnter(c); });
        }
        lastFocus = w;
        lastFocusControl = c;
        return false;
    }
    case QEvent::FocusOut: {
        if (detail::TQuietFocus::Active()) return false;
        auto r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return false;
        QWidget* now = QApplication::focusWidget();
        // Focus moving to another widget of the same control is no exit.
        if (now && detail::ControlOf(now) == c) return false;
        // Clearing the record makes the next FocusIn of this control fire OnEnter.
        if (lastFocusControl == c) {
            lastFocusControl = nullptr;
            lastFocus = nullptr;
        }
        if (c->OnExit) c->Fire([&] { c->OnExit(c); });
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint p = m->position().toPoint();
        if (MouseIsForChild(c, w, p)) return false;
        // Any button other than right and middle counts as left. MouseDownEvent returns true to
        // consume the press.
        TMouseButton b = m->button() == Qt::RightButton ? mbRight : m->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
        return c->MouseDownEvent(w, e, b, detail::ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y());
    }
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint p = m->position().toPoint();
        if (MouseIsForChild(c, w, p)) return false;
        // Handled at the release, after the widget's own double-click handling.
        pendingDbl = w;
        pendingDblControl = c;
        pendingDblPos = p;
        QPointer<QWidget> guard(w);
        // Whichever runs first, this timer or the matching release, clears pendingDbl, so
        // DoubleClickEvent runs once; it reads the position stored last. Qt drops a timer whose
        // context widget w is destroyed.
        QTimer::singleShot(0, w, [this, guard, c] {
            if (guard && pendingDbl == guard && pendingDblControl == c) {
                pendingDbl = nullptr;
                c->DoubleClickEvent(pendingDblPos.x(), pendingDblPos.y());
            }
        });
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint p = m->position().toPoint();
        if (MouseIsForChild(c, w, p)) return false;
        // The release that ends a double-click gives no OnMouseUp and no click.
        if (pendingDbl == w && pendingDblControl == c) {
            pendingDbl = nullptr;
            QPoint dp = pendingDblPos;
            QPointer<QWidget> guard(w);
            // Let the widget finish the release first.
            QTimer::singleShot(0, w, [guard, c, dp] {
                if (guard) c->DoubleClickEvent(dp.x(), dp.y());
            });
            return false;
        }
        TMouseButton b = m->button() == Qt::RightButton ? mbRight : m->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
        if (c->OnMouseUp) {
            // At a release, m->buttons() no longer includes the released button.
            TShiftState s = detail::ShiftOf(m->modifiers(), m->buttons());
            c->Fire([&] { c->OnMouseUp(c, b, s, p.x(), p.y()); });
        }
        // Only controls with ClickFromMouse turn a left release into Click, and only when the
        // widget is enabled and ClickAt accepts the point. By default that means inside the
        // widget's rect, so a release outside it gives no click.
        if (c->ClickFromMouse && b == mbLeft && w->isEnabled() && c->ClickAt(w, p.x(), p.y())) c->Click();
        return false;
    }
    case QEvent::Resize: {
        // Only the control's own widget lays out children; resizes of its inner widgets do not.
        if (w != c->Widget()) return false;
        auto* r = static_cast<QResizeEvent*>(e);
        // A first size (a page shown for the first time) has no previous
        // size: alignment still applies, anchors use their recorded one.
        QSize old = r->oldSize();
        for (QObject* ch : w->children()) {
            TControl* cc = detail::ControlOf(ch);
            // Only direct child controls whose main widget is that child are told; deeper ones
            // follow only when their own parent's widget resizes. old is invalid at a first size.
            if (cc && cc->Widget() == ch) cc->ParentResized(old.width(), old.height());
        }
        return false;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- application and screen

QRect detail::WholeScreenArea(const QScreen& screen)
{
    // At a fractional scale Qt rounds the device pixels of the area to the
    // nearest unit (1024 pixels at 1.5 times are 683 units, and 683 units
    // 1025 pixels): each edge is taken back to the last unit whose pixels all
    // lie within the smallest pixel area that rounds so.
    const QRect area = screen.availableGeometry();
    // Whole ratios such as 1 or 2 round exactly, so the area comes back unchanged, as it does for
    // a nonpositive ratio.
    const qreal ratio = screen.devicePixelRatio();
    if (ratio <= 0 || ratio == std::floor(ratio)) return area;
    const auto units = [ratio](int n) {
        // Smallest pixel count that rounds to n units, less a small epsilon against floating
        // error; e.g. ratio 1.5 and n 683: ceil(682.5*1.5) = 1024 pixels, floor(1024/1.5) = 682
        // units, so the area shrinks by one unit.
        const qreal pixels = std::ceil((n - 0.5) * ratio - 1e-9);
        return std::max(0, static_cast<int>(std::floor(pixels / ratio + 1e-9)));
    };
    return QRect(area.topLeft(), QSize(units(area.width()), units(area.height())));
}

QRect detail::InsideScreen(const QRect& frame)
{
    // The screen the window opens on: the one under its centre, else the one
    // it overlaps most, else the nearest.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    long long bestOverlap = 0, bestDistance = -1;
    // The loop runs only when no screen holds the centre: the ternary hands it an empty list
    // otherwise.
    for (QScreen* s : screen ? QList<QScreen*>() : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        const QRect common = area.intersected(frame);
        const long long overlap = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        const QPoint c = frame.center();
        // Distance from the centre to the area on each axis, zero where the centre lies within it.
        const long long dx = std::max({area.left() - c.x(), 0, c.x() - area.right()});
        const long long dy = std::max({area.top() - c.y(), 0, c.y() - area.bottom()});
        const long long distance = dx * dx + dy * dy;
        // The larger overlap wins and ties keep the earlier screen; distance decides only while
        // nothing overlaps.
        if (overlap > bestOverlap ||
            (bestOverlap == 0 && overlap == 0 && (bestDistance < 0 || distance < bestDistance))) {
            screen = s;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all the frame is returned unchanged.
    if (!screen) return frame;
    // The whole frame lies in the screen's free area; a frame larger than it is made to fit.
    const QRect area = WholeScreenArea(*screen);
    // Bounding the size first keeps each clamp's upper limit at or above its lower one, as
    // std::clamp requires; e.g. area 0,0 1920x1040 and a 400x300 frame at 1800,100 moves left to
    // 1919+1-400 = 1520.
    QRect inside(frame.topLeft(), frame.size().boundedTo(area.size()));
    inside.moveLeft(std::clamp(inside.left(), area.left(), area.right() + 1 - inside.width()));
    inside.moveTop(std::clamp(inside.top(), area.top(), area.bottom() + 1 - inside.height()));
    return inside;
}

namespace {
// Function-local static; an empty title means none was set.
std::string& AppTitle()
{
    static std::string title;
    return title;
}
}  // namespace

void TApplication::ProcessMessages()
{
    // polledAt starts at the clock's epoch, so the first call polls. Posted events are sent on
    // every call; only window-system polling is rationed.
    constexpr std::chrono::milliseconds pollInterval{10};
    static std::chrono::steady_clock::time_point polledAt{};
    QCoreApplication::sendPostedEvents();
    if (std::chrono::steady_clock::now() - polledAt < pollInterval) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    polledAt = std::chrono::steady_clock::now();
}

std::string TApplication::Title() const
{
    // An empty title falls back to Qt's application name.
    if (!AppTitle().empty()) return AppTitle();
    return S(QCoreApplication::applicationName());
}

void TApplication::SetTitle(const std::string& title)
{
    // Only the message boxes take it: as Qt's display name the X11 platform
    // would append it to every window's caption.
    AppTitle() = title;
}

bool TApplication::HelpContext(int context)
{
    // Without a help file the viewer is not contacted and false comes back.
    if (HelpFile.empty()) return false;
    return sys::Services().HelpViewer->ShowContext(HelpFile, context);
}

bool TApplication::HelpJump(const std::string& topic)
{
    if (HelpFile.empty()) return false;
    return sys::Services().HelpViewer->ShowTopic(HelpFile, topic);
}

void TApplication::HelpQuit() { sys::Services().HelpViewer->Quit(); }

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void TApplication::ShowException(const std::string& message)
{
    try {
        // The caption comes from Title(), so the program name shows until SetTitle.
        sys::Services().Messages->MessageDlg(Title(), message, sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
    } catch (...) {
        // Nothing more can be told when the error box itself fails.
    }
}

// A std::exception is shown by its what() text; anything else thrown is shown as "Unknown
// exception".
void TApplication::Guard(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(std::string("Unknown exception"));
    }
}

std::string TApplication::ExeName() const { return S(QCoreApplication::applicationFilePath()); }

// Function-local statics give one application and one screen object, made on the first call.
TApplication& Application()
{
    static TApplication app;
    return app;
}

int TScreen::PixelsPerInch() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Rounded to the nearest integer; 96 when there is no primary screen.
    return s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
}

int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    // The whole primary screen geometry, not its available area; 0 without a screen.
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void TScreen::SetCursor(TCursor cursor)
{
    // Returning on an equal value keeps exactly one override pushed by this object at a time: the
    // old one is popped before a new one is pushed.
    if (cursor == cursor_) return;
    if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
    cursor_ = cursor;
    if (cursor_ != crDefault) QApplication::setOverrideCursor(QCursor(detail::CursorShape(cursor_)));
}

// Null when no window is active or the active window is no TForm.
TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(QApplication::activeWindow()); }

TScreen& Screen()
{
    static TScreen screen;
    return screen;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(QWidget* self) : widget_(self)
{
    // Marking first makes ControlOf(self) give this, so the count below can skip it with c !=
    // this.
    detail::Attach(self, this);
    // Tab order: creation order among the controls of the same parent.
    if (QWidget* p = self->parentWidget()) {
        // A new control goes last: its order is the count of sibling controls whose main widget is
        // a direct child, e.g. two earlier buttons give order 2.
        int n = 0;
        for (QObject* ch : p->children()) {
            TControl* c = detail::ControlOf(ch);
            if (c && c != this && c->Widget() == ch) ++n;
        }
        tabOrder_ = n;
    }
}

TControl::~TControl()
{
    // Clears the shared filter's references to this control so later events and a pending
    // double-click do not reach it.
    auto* ev = TControlEvents::Instance();
    if (ev->lastFocusControl == this) {
        ev->lastFocusControl = nullptr;
        ev->lastFocus = nullptr;
    }
    if (ev->pendingDblControl == this) {
        ev->pendingDblControl = nullptr;
        ev->pendingDbl = nullptr;
    }
    // Removes this control's marks from its widget and their children, so remaining events there
    // are not routed to it.
    detail::Detach(widget_, this);
}

TForm* TControl::Form() const
{
    // Starts at the control's own widget, so a form is its own Form().
    for (QWidget* w = widget_; w; w = w->parentWidget())
        if (auto* f = dynamic_cast<TForm*>(w)) return f;
    return nullptr;
}

TControl* TControl::Parent() const
{
    // Skips widgets marked for a control that is not their main widget, i.e. inner parts of a
    // composite control.
    for (QWidget* w = widget_->parentWidget(); w; w = w->parentWidget()) {
        TControl* c = detail::ControlOf(w);
        if (c && c->Widget() == w) return c;
    }
    return nullptr;
}

std::string TControl::Name() const { return S(widget_->objectName()); }
void TControl::SetName(const std::string& name) { widget_->setObjectName(Q(name)); }

// A form's bounds are its frame bounds (TForm::FrameBounds); another window's
// are its frame geometry.
namespace {
QRect WindowFrame(QWidget* w)
{
    auto* f = dynamic_cast<TForm*>(w);
    return f ? f->FrameBounds() : w->frameGeometry();
}
}  // namespace

// Windows report frame coordinates (a TForm its FrameBounds); children report their position
// within the parent's client area.
int TControl::Left() const { return widget_->isWindow() ? WindowFrame(widget_).x() : widget_->x(); }
int TControl::Top() const { return widget_->isWindow() ? WindowFrame(widget_).y() : widget_->y(); }
int TControl::Width() const { return widget_->isWindow() ? WindowFrame(widget_).width() : widget_->width(); }
int TControl::Height() const { return widget_->isWindow() ? WindowFrame(widget_).height() : widget_->height(); }

// Each setter reads the other three through the same getters, so a form's values stay in the frame
// terms SetBounds expects.
void TControl::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TControl::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TControl::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TControl::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0.
    width = std::max(0, width);
    height = std::max(0, height);
    if (auto* f = dynamic_cast<TForm*>(widget_)) {
        f->SetFrameBounds(QRect(left, top, width, height));
    } else if (widget_->isWindow()) {
        // A window other than a form is kept inside a screen's available area.
        widget_->setGeometry(detail::InsideScreen(QRect(left, top, width, height)));
    } else {
        widget_->setGeometry(left, top, width, height);
        // Records the parent's size as the base the anchors measure from.
        if (QWidget* p = widget_->parentWidget()) layoutParent_ = p->size();
        // An aligned control keeps to its side of the parent: of the bounds
        // set, only the extent its alignment leaves free counts (the height of
        // a top- or bottom-aligned control, nothing of a client-aligned one).
        if (align_ != alNone) SetAlign(align_);
        // The form grows its scroll page if the new bounds need more room than it has.
        if (TForm* form = Form()) form->ContentChanged();
    }
}

TRect TControl::BoundsRect() const { return TRect{Left(), Top(), Left() + Width(), Top() + Height()}; }

int TControl::ClientWidth() const { return widget_->width(); }
int TControl::ClientHeight() const { return widget_->height(); }

// isHidden reflects only this widget's own flag, not its ancestors'.
bool TControl::Visible() const { return !widget_->isHidden(); }

void TControl::SetVisible(bool v)
{
    // An unchanged flag makes no call into Qt.
    if (v == Visible()) return;
    widget_->setVisible(v);
}

bool TControl::Showing() const { return widget_->isVisible(); }
// Enabled: the control's own flag (a control on a disabled parent stays "Enabled").
bool TControl::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool v) { widget_->setEnabled(v); }

std::string TControl::Hint() const { return S(widget_->toolTip()); }
void TControl::SetHint(const std::string& hint) { widget_->setToolTip(Q(hint)); }

// Renumbers all sibling controls 0..n-1 and chains Qt's tab order in that sequence; e.g. siblings
// at 0, 1, 2 and SetTabOrder(1) put this one at 1 and the others at 0, 2, 3. Out-of-range orders
// clamp to 0 or the last place; without a parent the value is only stored.
void TControl::SetTabOrder(int order)
{
    QWidget* p = widget_->parentWidget();
    if (!p) {
        tabOrder_ = order;
        return;
    }
    std::vector<TControl*> sibs;
    for (QObject* ch : p->children()) {
        TControl* c = detail::ControlOf(ch);
        if (c && c != this && c->Widget() == ch) sibs.push_back(c);
    }
    // stable_sort keeps the existing sequence among equal orders.
    std::stable_sort(sibs.begin(), sibs.end(), [](TControl* a, TControl* b) { return a->tabOrder_ < b->tabOrder_; });
    order = std::clamp(order, 0, static_cast<int>(sibs.size()));
    sibs.insert(sibs.begin() + order, this);
    for (std::size_t i = 0; i < sibs.size(); ++i) sibs[i]->tabOrder_ = static_cast<int>(i);
    for (std::size_t i = 1; i < sibs.size(); ++i) QWidget::setTabOrder(sibs[i - 1]->Widget(), sibs[i]->Widget());
}

bool TControl::TabStop() const { return (widget_->focusPolicy() & Qt::TabFocus) != 0; }

void TControl::SetTabStop(bool v)
{
    // Only the TabFocus bit changes, so click and wheel focus stay as they were.
    Qt::FocusPolicy p = widget_->focusPolicy();
    if (v)
        widget_->setFocusPolicy(static_cast<Qt::FocusPolicy>(p | Qt::TabFocus));
    else
        widget_->setFocusPolicy(static_cast<Qt::FocusPolicy>(p & ~Qt::TabFocus));
}

bool TControl::Focused() const
{
    // Also true when focus is on an extra input widget of this control.
    QWidget* f = QApplication::focusWidget();
    return f && detail::ControlOf(f) == this;
}

bool TControl::CanFocus() const
{
    // isVisible needs every ancestor shown too; a NoFocus policy excludes the control.
    return widget_->isVisible() && widget_->isEnabled() && widget_->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus()
{
    QWidget* win = widget_->window();
    // Activating a shown but inactive window first lets the focus request take effect in it.
    if (win->isVisible() && !win->isActiveWindow()) {
        win->activateWindow();
        QApplication::setActiveWindow(win);
    }
    widget_->setFocus(Qt::OtherFocusReason);
}

void TControl::SetCursor(TCursor c)
{
    cursor_ = c;
    // crDefault unsets the widget's cursor, so it shows its parent's.
    if (c == crDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(QCursor(detail::CursorShape(c)));
}

std::string TControl::FontName() const { return S(widget_->font().family()); }

void TControl::SetFontName(const std::string& name)
{
    QFont f = widget_->font();
    f.setFamily(Q(name));
    widget_->setFont(f);
}

int TControl::FontHeight() const
{
    QFont f = widget_->font();
    // A font set in points has pixelSize -1; the metrics' line height then stands in.
    return f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
}

void TControl::SetFontHeight(int pixels)
{
    QFont f = widget_->font();
    // Sizes below 1 pixel become 1.
    f.setPixelSize(std::max(1, pixels));
    widget_->setFont(f);
}

void TControl::SetFontStyleBold(bool bold)
{
    QFont f = widget_->font();
    f.setBold(bold);
    widget_->setFont(f);
}

// Reads the colour of the widget's background role and converts it with FromQColor to the
// 0x00BBGGRR form.
int TControl::Color() const { return FromQColor(widget_->palette().color(widget_->backgroundRole())); }

namespace {
// Sets the roles of the widget's palette to one colour.
void SetPaletteColour(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, int colour)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : roles) p.setColor(role, ToQColor(colour));
    w->setPalette(p);
}
}  // namespace

void TControl::SetColor(int colour)
{
    // Window covers plain widgets and Base covers input fields; autoFillBackground makes a plain
    // widget paint the colour.
    SetPaletteColour(widget_, {QPalette::Window, QPalette::Base}, colour);
    widget_->setAutoFillBackground(true);
}

int TControl::FontColor() const { return FromQColor(widget_->palette().color(widget_->foregroundRole())); }

void TControl::SetFontColor(int colour)
{
    // Sets three text roles so labels, edits and buttons all take the colour.
    SetPaletteColour(widget_, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colour);
}

void TControl::SetAlign(TAlign a)
{
    // Stored even without a parent or with alNone, so ParentResized reapplies it later.
    align_ = a;
    QWidget* p = widget_->parentWidget();
    if (!p || a == alNone) return;
    int pw = p->width(), ph = p->height();
    // Only the extent the side leaves free is kept; e.g. parent 400x300 and alBottom with height
    // 25 gives 0,275 400x25.
    switch (a) {
    case alClient: widget_->setGeometry(0, 0, pw, ph); break;
    case alTop: widget_->setGeometry(0, 0, pw, widget_->height()); break;
    case alBottom: widget_->setGeometry(0, ph - widget_->height(), pw, widget_->height()); break;
    case alLeft: widget_->setGeometry(0, 0, widget_->width(), ph); break;
    case alRight: widget_->setGeometry(pw - widget_->width(), 0, widget_->width(), ph); break;
    default: break;
    }
}

void TControl::SetAnchors(TAnchors a)
{
    anchors_ = a;
    // The current parent size becomes the base the anchors keep their distances from.
    if (QWidget* p = widget_->parentWidget()) layoutParent_ = p->size();
}

void TControl::ParentResized(int oldWidth, int oldHeight)
{
    QWidget* p = widget_->parentWidget();
    if (!p) return;
    // Alignment takes precedence over anchors.
    if (align_ != alNone) {
        SetAlign(align_);
        return;
    }
    // Left-top anchoring keeps position and size, so nothing is measured.
    if (anchors_ == (akLeft | akTop)) return;
    // The recorded base wins over Qt's old size, which is invalid at a first size; with neither
    // known nothing moves.
    const QSize before = layoutParent_.isValid() ? layoutParent_ : QSize(oldWidth, oldHeight);
    if (!before.isValid()) return;
    layoutParent_ = p->size();
    // E.g. akRight alone and the parent going from 400 to 500 wide: dw 100 moves the control 100
    // right; with akLeft too the width grows by 100 instead, never below 0.
    int dw = p->width() - before.width(), dh = p->height() - before.height();
    QRect g = widget_->geometry();
    if (anchors_ & akRight) {
        if (anchors_ & akLeft)
            g.setWidth(std::max(0, g.width() + dw));
        else
            g.moveLeft(g.left() + dw);
    }
    if (anchors_ & akBottom) {
        if (anchors_ & akTop)
            g.setHeight(std::max(0, g.height() + dh));
        else
            g.moveTop(g.top() + dh);
    }
    widget_->setGeometry(g);
}

void TControl::BringToFront() { widget_->raise(); }
void TControl::SendToBack() { widget_->lower(); }
void TControl::Repaint() { widget_->repaint(); }

void TControl::Click()
{
    // Goes through Fire, so the handler counts as running for the form and an exception it raises
    // is shown rather than passed on.
    if (OnClick) Fire([this] { OnClick(this); });
}

void TControl::Fire(const std::function<void()>& f)
{
    // A QPointer because the handler may delete the form; LeaveHandler is then skipped.
    QPointer<TForm> form(Form());
    if (form) form->EnterHandler();
    Application().Guard(f);
    if (form) form->LeaveHandler();
}

void TControl::AddInputWidget(QWidget* w) { detail::Attach(w, this); }

bool TControl::MouseDownEvent(QWidget*, QEvent*, TMouseButton button, TShiftState shift, int x, int y)
{
    // Returns false, so the widget still gets the press.
    if (OnMouseDown) Fire([&] { OnMouseDown(this, button, shift, x, y); });
    return false;
}

// By default any point inside the receiving widget counts.
bool TControl::ClickAt(QWidget* receiver, int x, int y) { return receiver->rect().contains(x, y); }

bool TControl::KeyDownEvent(int& key, TShiftState shift)
{
    if (OnKeyDown) Fire([&] { OnKeyDown(this, key, shift); });
    // key is passed by reference: a handler setting it to 0 refuses the key and true comes back.
    return key == 0;
}

bool TControl::KeyPressEvent(TChar& key)
{
    if (OnKeyPress) Fire([&] { OnKeyPress(this, key); });
    // The same for characters: a handler setting it to 0 refuses it.
    return key == 0;
}

void TControl::DoubleClickEvent(int, int)
{
    // The base ignores x and y; overrides such as the memo's use them.
    if (OnDblClick) Fire([this] { OnDblClick(this); });
}

}  // namespace forms
