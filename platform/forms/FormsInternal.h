#pragma once
// Helpers shared by the sources of the dialog layer (not part of its API).

#include "Forms.h"

#include <QRect>
#include <QString>

#include <string>

class QKeyEvent;

class QScreen;

namespace forms::detail {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The control a widget belongs to (its own widget or an input widget), or null.
TControl* ControlOf(const QObject* w);
// Marks w as (part of) control c and routes its input events to c.
void Attach(QWidget* w, TControl* c);
// Unmarks w and every widget below it that belongs to c (every control when c is null).
void Detach(QWidget* w, const TControl* c);

// Windows key code of a Qt key (0 when it has none).
int VirtualKey(int qtKey);
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);

// A caption with "&" access keys as plain text ("&&" -> "&").
std::string StripAccel(const std::string& caption);

// The sorted position for s among the items of a list (ASCII case folded), after equal items.
int SortedPosition(const TStrings& items, const std::string& s);

// A window's frame bounds moved wholly into the available area of the screen
// it opens on (the one under its centre, else the one it overlaps most, else
// the nearest), made smaller where it is larger than that area.
QRect InsideScreen(const QRect& frame);
// The screen's available area in units whose device pixels all lie on the
// screen (one unit less than Qt tells where its rounding at a fractional
// scale passes the edge).
QRect WholeScreenArea(const QScreen& screen);

// While a scope of this lives, focus changes run no OnEnter/OnExit (the
// layer moves controls that may hold the focus and gives it back).
class TQuietFocus {
public:
    TQuietFocus();
    ~TQuietFocus();
    TQuietFocus(const TQuietFocus&) = delete;
    TQuietFocus& operator=(const TQuietFocus&) = delete;
    static bool Active();
};

// Fits the form to its captions at its font (Fitting.cpp): captioned controls
// grow to their text, controls right of them on their row move right, and
// containers and the form widen where their content would pass their edge.
void FitToText(TForm* form);
// How far the shown controls on a container reach (Fitting.cpp), with a
// margin: a control that stretches with the container (aligned, or anchored
// to both sides) needs what its own content needs and keeps its distance to
// the far side; a page control needs its tabs and its page in view.
QSize ContentNeed(QWidget* container);
// A control's caption changed: its form, when shown, fits itself again.
void CaptionChanged(QWidget* control);

// The Qt cursor shape of a cursor.
Qt::CursorShape CursorShape(TCursor c);

}  // namespace forms::detail
