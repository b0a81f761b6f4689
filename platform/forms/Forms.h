#pragma once
// Forms and controls of the system's dialogs, built on Qt Widgets.
//
// Every control class *is* one Qt widget (it derives from it) and adds the
// properties and events the dialogs are written against. A control is owned
// by its parent widget (Qt parent-child), so a dialog never deletes its
// controls; the form itself is owned by whoever created it (a std::unique_ptr
// or the stack is fine). Strings are UTF-8 std::string; colours are
// 0x00BBGGRR; positions and sizes are pixels of the client area of the parent.
//
// Properties follow the project rule: a public data member where reading and
// writing has no side effect (HelpContext, ModalResult of a button, KeyPreview,
// HelpFile, Tag, ...), else Name() / SetName(value). Events are std::function
// members named as the dialogs name them (OnClick, OnChange, OnExit, ...);
// they get the control as Sender. An exception that escapes an event handler
// is caught by this layer and shown in an error box (through
// sys::Services().Messages); the form goes on.
//
// Behaviour the dialogs rely on:
//  - TCheckBox::SetChecked runs OnClick when the state changes (also by code);
//    TRadioButton runs OnClick only when it becomes checked. So do user clicks.
//  - TEdit::SetText to a different text runs OnChange.
//  - TComboBox::SetItemIndex, TListBox::SetItemIndex and
//    TPageControl::SetActivePage(Index) run no OnChange (the new sheet's
//    OnShow does run); user actions do.
//  - A TButton with a ModalResult sets the form's ModalResult before its
//    OnClick runs; a modal form closes after the handler returns unless the
//    result was set back to mrNone (also when the handler raised). A result
//    set during OnShow closes the form too.
//  - With KeyPreview the form's OnKeyDown/OnKeyPress see a key before the
//    focused control and can refuse it (Key = 0).
//  - Enter clicks the button made the default with SetDefault, and no other
//    (a form without one ignores it); in a grid's cell editor it ends the edit.
//    Alt with a letter that is no access key of a control in view types nothing.
//  - F1 that no handler consumed shows the help context of the focused control
//    (the first non-zero HelpContext up its parents) from the form's HelpFile,
//    else Application().HelpFile, through the help-viewer service.
//  - A form fits itself to its captions when it is shown (before OnShow and
//    again after it), and when its font or a caption changes while it is
//    shown: a button, box,
//    label, group title or tab narrower than its text at the font in use
//    grows to it, the controls right of it on its row move right by what was
//    added, and group boxes, panels, pages and the form widen where their
//    content would pass their right edge. Nothing shrinks.
//  - A fixed-size form that the screen makes smaller than the size it was
//    given (a window larger than the screen's free area) scrolls what no
//    longer fits: its controls move onto a page inside a scroll area, which
//    keeps the page as large as its controls reach (at most that size) and
//    shows bars only where the window is smaller; the focused control is
//    scrolled into view. A form that fits stays as made.
//  - A close request from the window system (close box) while an event
//    handler of the form is running (a long run calling ProcessMessages) is
//    refused.
//
// Usage:
//
//   class TMyForm : public forms::TForm {
//   public:
//       explicit TMyForm(QWidget* owner = nullptr) : TForm(owner)
//       {
//           SetName("MyForm");
//           SetCaption("Part Search Path");
//           SetClientWidth(300); SetClientHeight(120);
//           KeyPreview = true;
//           OnShow = [this](TObject* s) { FormShow(s); };
//
//           NameEdit = new forms::TEdit(this);          // parent: the form,
//           NameEdit->SetName("NameEdit");              // a sheet, a group box...
//           NameEdit->SetBounds(8, 8, 200, 21);
//           NameEdit->SetHint("Enter the Board Name");
//           NameEdit->OnChange = [this](TObject* s) { NameEditChange(s); };
//
//           OkButton = new forms::TButton(this);
//           OkButton->SetName("OkButton");
//           OkButton->SetCaption("&OK");
//           OkButton->SetBounds(8, 80, 75, 25);
//           OkButton->ModalResult = sys::mrOk;          // closes the form after OnClick
//           OkButton->SetDefault(true);
//           OkButton->OnClick = [this](TObject* s) { OkButtonClick(s); };
//       }
//       forms::TEdit* NameEdit = nullptr;
//       forms::TButton* OkButton = nullptr;
//       void FormShow(TObject*) { NameEdit->SetText("B1"); }
//       void NameEditChange(TObject*) {}
//       void OkButtonClick(TObject*) { if (NameEdit->Text().empty()) SetModalResult(sys::mrNone); }
//   };
//
//   TMyForm form;
//   if (form.ShowModal() == sys::mrOk) ...
//
// Grid cells read and write as Grid->Cells[col][row]; lists through
// Items->Add(...), memo lines through Lines->Add(...) (TStrings below).

#include "ControlSinks.h"
#include "Services.h"
#include "StringList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QScrollArea;

namespace forms {

class TForm;
class TControl;

// ---------------------------------------------------------------- basics

class TObject {
public:
    virtual ~TObject() = default;
};

// A character typed (a Unicode code point); a handler refuses it with Key = 0.
using TChar = char32_t;
std::string CharToUtf8(TChar c);

// Modifier keys and mouse buttons held.
using TShiftState = unsigned;
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Key codes of OnKeyDown (letters and digits are their upper-case ASCII codes).
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F10 = 0x79,
    VK_F12 = 0x7B
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
struct TPoint {
    int X = 0, Y = 0;
};

enum TCursor { crDefault, crArrow, crHourGlass, crAppStart, crIBeam, crCross, crHandPoint, crSizeAll, crNo };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, TChar& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Width of a vertical scroll bar in pixels (as the platform reports it).
int ScrollBarWidth();

// ---------------------------------------------------------------- strings of a control

// The lines or items of a control (memo lines, list and combo items), with
// the operations of a string list. Add keeps a sorted list in order
// (compared without regard to ASCII case).
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s) = 0;
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& s);
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    std::string operator[](int index) const { return Get(index); }
    std::string Strings(int index) const { return Get(index); }
    void SetStrings(int index, const std::string& s) { Put(index, s); }
    int IndexOf(const std::string& s) const;  // without regard to ASCII case; -1 when absent
    // The lines, each followed by "\n"; SetText splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);
    virtual void Assign(const sys::TStringList& list);
    virtual void AddStrings(const sys::TStringList& list);
    // The same, taking the lines over: a list box keeps them as they are until it makes its items.
    virtual void AddStrings(std::vector<std::string>&& lines);
    sys::TStringList ToStringList() const;
};

// ---------------------------------------------------------------- application and screen

class TApplication {
public:
    // Delivers every event posted in the process, and the window system's
    // pending events (input, paint, timers) when it last looked for them at
    // least 10 ms ago, then returns: a long run that calls this after each of
    // many small steps does not poll the window system for each one.
    void ProcessMessages();
    // The caption of message boxes that have none of their own (the program's
    // file name until set); no window's caption carries it.
    std::string Title() const;
    void SetTitle(const std::string& title);
    std::string HelpFile;
    // Shows the help context or topic from HelpFile through the help-viewer service.
    bool HelpContext(int context);
    bool HelpJump(const std::string& topic);
    // Tells the help viewer to close.
    void HelpQuit();
    // Shows the message of an exception in an error box (as for a handler that raised).
    void ShowException(const std::exception& e);
    void ShowException(const std::string& message);
    // Runs f; an exception that escapes it is shown with ShowException.
    void Guard(const std::function<void()>& f);
    // The full path of the running program.
    std::string ExeName() const;
};
TApplication& Application();

class TScreen {
public:
    int PixelsPerInch() const;
    int Width() const;
    int Height() const;
    // The cursor over every window of the application (crDefault: none forced).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // The form that is active (has the focus), or null.
    TForm* ActiveForm() const;

private:
    TCursor cursor_ = crDefault;
};
TScreen& Screen();

// ---------------------------------------------------------------- control base

// What every control has. The widget behind it is Widget().
class TControl : public TObject {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    ~TControl() override;

    QWidget* Widget() const { return widget_; }
    // The form this control is on (the TForm among its ancestors), or null.
    TForm* Form() const;
    // The parent control, or null when the parent is no control of this layer.
    TControl* Parent() const;

    std::string Name() const;
    void SetName(const std::string& name);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const;
    int ClientWidth() const;
    int ClientHeight() const;

    // Visible: the control's own flag (a control on a hidden parent stays "Visible").
    bool Visible() const;
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Showing: visible and every parent visible.
    bool Showing() const;
    bool Enabled() const;
    void SetEnabled(bool v);

    std::string Hint() const;
    void SetHint(const std::string& hint);
    bool ShowHint = true;
    int HelpContext = 0;
    int Tag = 0;

    // Position in the tab order among the controls of the same parent (from 0).
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const;
    void SetTabStop(bool v);
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    std::string FontName() const;
    void SetFontName(const std::string& name);
    int FontHeight() const;  // pixels
    void SetFontHeight(int pixels);
    void SetFontStyleBold(bool bold);
    int Color() const;  // background, 0x00BBGGRR
    void SetColor(int colour);
    int FontColor() const;
    void SetFontColor(int colour);

    // Docking into the parent and anchoring to its sides.
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a);

    void BringToFront();
    void SendToBack();
    void Repaint();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    // Runs OnClick as a click would (a button also sets the form's result first).
    virtual void Click();

    // Layer internals: run a handler of this control with the exception guard
    // and the form's running-handler count.
    void Fire(const std::function<void()>& f);
    // Extra widgets whose input belongs to this control (viewport, inner edit).
    void AddInputWidget(QWidget* w);
    // Called by the layer when the parent is resized (anchors and alignment).
    void ParentResized(int oldWidth, int oldHeight);

protected:
    explicit TControl(QWidget* self);
    // A mouse click on the widget runs OnClick (controls without a click signal of their own).
    bool ClickFromMouse = false;
    // A mouse press on the control (x, y in the receiving widget); true consumes it.
    virtual bool MouseDownEvent(QWidget* receiver, QEvent* e, TMouseButton button, TShiftState shift, int x, int y);
    // Whether a left-button release at x, y of the receiving widget is a click (with ClickFromMouse).
    virtual bool ClickAt(QWidget* receiver, int x, int y);
    // A key: true when a handler refused it.
    virtual bool KeyDownEvent(int& key, TShiftState shift);
    virtual bool KeyPressEvent(TChar& key);
    virtual void DoubleClickEvent(int x, int y);

private:
    friend class TControlEvents;
    QWidget* widget_;
    int tabOrder_ = 0;
    TCursor cursor_ = crDefault;
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    // The parent's size when the bounds were last set or laid out: anchors
    // keep their distances to the parent's sides as they were then, also when
    // the parent gets its first size while hidden (no previous size known).
    QSize layoutParent_;
};

// ---------------------------------------------------------------- form

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A dialog window. Border style bsDialog (the default) is a fixed-size dialog.
// OnCreate runs from Loaded() (call it at the end of the derived constructor,
// or it runs before the first show). OnDestroy runs once from Destroying():
// a derived form whose OnDestroy handler uses its own members calls
// Destroying() at the start of its destructor; else ~TForm runs it (the
// derived members are gone by then). OnClose with caFree only hides the form:
// its owner deletes it.
class TForm : public QDialog, public TControl {
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    // Width and Height of a form are those of the whole window (frame included).
    // (Top/Left/Width/Height/SetBounds come from TControl and mean the window's frame here.)

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position = poDesigned;  // applied when the form is shown
    void SetMinSize(int width, int height);

    bool KeyPreview = false;
    std::string HelpFile;

    // Shows the form modally; returns its ModalResult (mrCancel when closed otherwise).
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    // A non-none result closes a modal form once the running handler returns.
    void SetModalResult(int result);
    bool Modal() const { return modal_; }
    // Shows the form without a modal loop.
    void ShowForm();
    // Asks OnCloseQuery, runs OnClose and hides the form (a modal form ends with mrCancel).
    void Close();
    // While OnShow runs the window is not on the screen yet: this puts it
    // there and paints it now, so that a long task of OnShow (reading a
    // file) runs with the window and the busy pointer in view; true then.
    // Without a window system it is exposed and painted after the task.
    // Does nothing at other times.
    bool ShowNow();
    // Runs OnCreate once (when not run yet).
    void Loaded();
    // Runs OnDestroy once (when not run yet).
    void Destroying();

    // The focused control of this form, or null.
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* c);
    // Handlers of this form that are running now (nesting depth).
    int RunningHandlers() const { return running_; }
    // The controls of the form by name (first match), or null.
    TControl* FindControl(const std::string& name) const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnResize;

    // Layer internals.
    void EnterHandler() { ++running_; }
    void LeaveHandler() { --running_; }
    // The form's key preview and F1 handling for a key aimed at a control; true when refused.
    bool PreviewKeyDown(int& key, TShiftState shift);
    bool PreviewKeyPress(TChar& key);
    bool HandleHelpKey(TControl* focused);
    // The window frame around the client area: the one the window system
    // gave this window, else the last one it gave a form of the same border
    // style (an estimate), else none.
    QMargins FrameMargins() const;
    // The frame bounds Left/Top/Width/Height read and SetBounds sets (kept
    // inside the available area of a screen).
    QRect FrameBounds() const;
    void SetFrameBounds(QRect frame);
    // The widget the form's controls lie on: the form itself, or the page of
    // its scroll area once the screen made the window smaller than its content.
    QWidget* ContentWidget();
    // The size the form's content was given (the client size asked for, before
    // the screen's limit).
    QSize ContentSize() const { return contentSize_; }
    // Fitting needs `width` for the content: the form widens, within the
    // screen; where the screen is narrower, the content scrolls.
    void WidenContent(int width);
    // A control was placed or a page changed: a window that the screen cut
    // scrolls its content where that now needs more room than it has.
    void ContentChanged();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A control made on a form whose content scrolls joins the content.
    void childEvent(QChildEvent* e) override;
    // A new font fits a shown form to its captions again.
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void done(int r) override;

private:
    bool CloseQuery();
    // Runs OnClose; true when the form may hide.
    bool DoClose();
    // The frame the window system gave this window (remembered once seen;
    // none before it was framed).
    QMargins OwnMargins() const;
    // Reads the frame the window system tells; true when it counts.
    bool ReadFrame();
    // Derives the client geometry of pending frame bounds again when the frame changed.
    void FrameCheck();
    // Polls for the frame of a shown window whose frame bounds are pending.
    void WatchFrame();
    // The least size of the content in a client area of `client`: the size
    // it was given where that fits, else how far its controls reach.
    QSize ContentNeed(QSize client) const;
    // A frame kept inside the screen; where the content scrolls one way only,
    // it is widened (or heightened) by the scroll bar where the screen has room.
    QRect FitOnScreen(const QRect& frame) const;
    // Before the client area gets `client`: a fixed-size form whose content
    // needs more moves its controls into the scroll area; the page is kept at
    // least at what the content needs.
    void KeepContent(QSize client);
    bool placing_ = false;
    void MakeScroller();
    QScrollArea* scroller_ = nullptr;
    QWidget* content_ = nullptr;
    // The client size asked for by SetClientWidth/Height, a frame set to
    // another size, or fitting; -1 where nothing was asked.
    QSize contentSize_{-1, -1};
    mutable QMargins knownMargins_;
    // The frame bounds last set while the window has not settled in its
    // frame (hidden, or shown less than 0.6 s ago): the client geometry is
    // derived from them again whenever the window system tells another frame.
    // `applied` is the frame the present client geometry was derived from;
    // width and height are kept when they were set.
    struct TPendingFrame {
        QRect frame;
        QMargins applied;
        QPoint clientAt;  // where the client was put, and its size
        QSize clientSize;
        bool active = false;
        bool width = false;
        bool height = false;
    };
    TPendingFrame pending_;
    QMargins frameCandidate_;
    int frameSeen_ = 0;
    QTimer* frameTimer_ = nullptr;
    int framePolls_ = 0;
    TFormBorderStyle borderStyle_ = bsDialog;
    TBorderIcons borderIcons_ = biSystemMenu;
    int modalResult_ = sys::mrNone;
    bool modal_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool showDone_ = false;
    friend QImage RenderForm(TForm* form);
    bool quiet_ = false;       // no OnShow/OnHide (rendering a screenshot)
    bool inOnShow_ = false;    // OnShow of a show runs (the window is not mapped before it returns)
    bool showingNow_ = false;  // ShowNow maps the window: its show event is no new show
    int running_ = 0;
    int lastClientW_ = -1, lastClientH_ = -1;
    void ApplyWindowFlags();
};

// ---------------------------------------------------------------- buttons and boxes

// A picture drawn on a button (from the style's standard icons, or a file).
enum class TButtonPicture { None, Stop, Up, Down, Ok, Cancel, Help, Open, Save, Folder, Warning, Information };

// What a push button, check box and radio button share: the Qt button and the
// caption it shows as its text ("&" marks the access key).
template <typename QtButton>
class TCaptionedButton : public QtButton, public TControl {
public:
    explicit TCaptionedButton(QWidget* parent) : QtButton(parent), TControl(this) {}
    std::string Caption() const { return caption_; }  // with its "&"
    void SetCaption(const std::string& caption);

private:
    std::string caption_;
};
extern template class TCaptionedButton<QPushButton>;
extern template class TCaptionedButton<QCheckBox>;
extern template class TCaptionedButton<QRadioButton>;

class TButton : public TCaptionedButton<QPushButton> {
public:
    explicit TButton(QWidget* parent);
    int ModalResult = sys::mrNone;
    // Enter on the form clicks the default button, and only it: no button
    // becomes a default by being first or focused (Space clicks a focused one).
    bool Default() const;
    void SetDefault(bool v);
    // Escape on the form clicks the (first visible, enabled) Cancel button.
    bool Cancel = false;
    void SetPicture(TButtonPicture picture);
    void SetPictureFile(const std::string& path);
    void Click() override;
};

class TCheckBox : public TCaptionedButton<QCheckBox> {
public:
    explicit TCheckBox(QWidget* parent);
    bool Checked() const;
    // Runs OnClick when the state changes.
    void SetChecked(bool v);
    void Click() override;  // toggles, as a user click does
};

// Radio buttons on the same parent are exclusive; SetChecked(false) leaves none checked.
class TRadioButton : public TCaptionedButton<QRadioButton> {
public:
    explicit TRadioButton(QWidget* parent);
    bool Checked() const;
    // Runs OnClick when it becomes checked.
    void SetChecked(bool v);
    void Click() override;  // checks it, as a user click does
};

class TGroupBox : public QGroupBox, public TControl {
public:
    explicit TGroupBox(QWidget* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

private:
    std::string caption_;
};

// A group box with its own radio buttons, one per item, ItemIndex the checked
// one (-1 none). SetItemIndex and user clicks run OnClick when the index changes.
// Radio buttons created on it as children work as on any parent.
class TRadioGroup : public QGroupBox, public TControl {
public:
    explicit TRadioGroup(QWidget* parent);
    ~TRadioGroup() override;
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TStrings* const Items;
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int n);
    // The radio button of an item (for enabling one item).
    TRadioButton* Buttons(int index) const;

    void Rebuild();  // layer internal

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::string caption_;
    int columns_ = 1;
    std::vector<TRadioButton*> buttons_;
    std::vector<std::string> items_;
    friend class TRadioGroupItems;
};

class TLabel : public QLabel, public TControl {
public:
    explicit TLabel(QWidget* parent);
    std::string Caption() const { return caption_; }
    // "&" marks the access key, which focuses FocusControl; "&&" is a "&".
    void SetCaption(const std::string& caption);
    TControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* c);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    void SetWordWrap(bool v);
    void SetAlignment(TAlignment a);

private:
    std::string caption_;
    TControl* focusControl_ = nullptr;
    bool autoSize_ = true;
};

// ---------------------------------------------------------------- edits

class TEdit : public QLineEdit, public TControl {
public:
    explicit TEdit(QWidget* parent);
    std::string Text() const;
    // Runs OnChange when the text differs.
    void SetText(const std::string& text);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    int MaxLength() const { return maxLength_; }  // 0: no limit
    void SetMaxLength(int n);
    // Selection in characters.
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    std::string SelText() const;
    // Replaces the selection (or inserts at the caret); runs OnChange.
    void SetSelText(const std::string& text);
    void SelectAll();
    void Clear() { SetText(""); }
    void SetPasswordChar(bool hidden);
    void SetAlignment(TAlignment a);

    TNotifyEvent OnChange;

private:
    int maxLength_ = 0;
};

// Also a line sink: shared code appends its lines through it.
// A text of many lines given to Lines->Assign goes in a slice at a time: the
// first at once, the rest in the following turns of the event loop (the pointer
// over the memo busy meanwhile), so that a page showing a long file answers at
// once. Whatever reads or changes the memo's text or selection, and a key or
// a mouse press in it, puts the rest in first (under the hourglass).
class TMemo : public QPlainTextEdit, public TControl, public sys::ILineSink {
public:
    explicit TMemo(QWidget* parent);
    ~TMemo() override;
    // Appends a line (Lines->Add).
    void AddLine(const std::string& line) override;
    TStrings* const Lines;
    // Part of an assigned text is still to come.
    bool Filling() const { return static_cast<bool>(fill_); }
    // Sets the memo's lines to Count lines that Line hands out, line i when
    // its slice goes in: as Lines->Assign puts a text of many lines, without
    // the whole text made first.
    void AssignLines(int Count, std::function<std::string(int)> Line);
    // Puts in at once what is still to come.
    void CompleteFill() const;
    std::string Text() const;
    void SetText(const std::string& text);
    void Clear();
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    bool WordWrap() const;
    void SetWordWrap(bool v);
    void SetScrollBars(TScrollStyle s);
    // Selection in characters of Text() (lines joined by "\n").
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    std::string SelText() const;
    void SetSelText(const std::string& text);
    // The caret: X the column, Y the line (from 0).
    TPoint CaretPos() const;
    void SetCaretPos(TPoint p);
    void SelectAll();
    // Scrolls so that the caret is in view.
    void ScrollToCaret();

    TNotifyEvent OnChange;

protected:
    // A double-click selects the blank-delimited word under the pointer, then runs OnDblClick.
    void DoubleClickEvent(int x, int y) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // A resize made while the memo was hidden arrives when it is shown again,
    // without its old size: where the width is the one the text is laid out
    // for, the text is not laid out again (a page of a long file, shown again
    // after a page of another height, answers at once).
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TMemoLines;
    int laidOutWidth_ = -1;  // the width of the last resize the memo saw
    // Sets the text: at once when short, else its first slice now and the rest by the fill timer.
    void AssignText(QString text);
    // Drops what is still to come.
    void CancelFill();
    // Starts a fill from a source of its pieces: the first now, the rest by the fill timer.
    void StartFill(std::function<QString(qsizetype, bool&)> pieces, qsizetype first);
    // Appends the next piece still to come, of about n characters up to a line end.
    void PutSlice(qsizetype n);
    void FillSlices();
    // The next piece of a fill (about n characters, ending with a line end)
    // and whether more is to come; empty when nothing is being filled.
    std::function<QString(qsizetype, bool&)> fill_;
    QTimer fillTimer_;
    QCursor pointer_;  // the viewport's own pointer, while the fill shows the busy one
};

// ---------------------------------------------------------------- lists

enum TComboBoxStyle { csDropDown, csDropDownList };

// A drop-down list (csDropDownList, the default) or an edit with a list.
class TComboBox : public QComboBox, public TControl {
public:
    explicit TComboBox(QWidget* parent);
    ~TComboBox() override;
    TStrings* const Items;
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    int ItemIndex() const;
    // Runs no OnChange.
    void SetItemIndex(int index);
    std::string Text() const;
    // Selects the item of that text (without regard to ASCII case), or with csDropDown sets the edit text; no OnChange.
    void SetText(const std::string& text);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    int DropDownCount = 8;

    // The user chose an item (or typed, with csDropDown).
    TNotifyEvent OnChange;
    // The user chose an item (after OnChange).
    TNotifyEvent OnSelect;

    bool SortedAdd() const { return sorted_; }  // layer internal

private:
    TComboBoxStyle style_ = csDropDownList;
    bool sorted_ = false;
    int updating_ = 0;
    friend class TComboItems;
};

class TListBox : public QListWidget, public TControl {
public:
    explicit TListBox(QWidget* parent);
    ~TListBox() override;
    TStrings* const Items;
    int Count() const;
    int ItemIndex() const;
    // Runs no OnClick.
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    bool MultiSelect() const;
    void SetMultiSelect(bool v);
    int SelCount() const;
    // Keeps the items in order (without regard to ASCII case); setting it sorts them.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    // Items flow top to bottom in this many columns (0: one column, vertical
    // scrolling), each at least that share of the list wide; where the items
    // take fewer columns, those widen (within the list) for the widest item,
    // and an item cut all the same shows its whole text as its tooltip.
    int Columns() const { return columns_; }
    void SetColumns(int n);
    // Of an item's text the widget is given no more than this many bytes (cut
    // before a character that would cross the bound), which is more than a
    // list can ever show; Items, the selection and the order keep the whole text.
    static constexpr std::size_t ShownTextBytes = 65536;
    // The width in pixels of the widest item text as shown (ShownTextBytes)
    // in the list's font, as QFontMetrics::horizontalAdvance gives it (0 for
    // an empty list); when an item is at least `limit` wide, some width of at
    // least `limit`.
    int WidestItemWidth(int limit = std::numeric_limits<int>::max()) const;
    int TopIndex() const;
    void SetTopIndex(int index);
    // The item at a point of the client area, or -1.
    int ItemAtPos(int x, int y) const;

    // OnClick (from TControl) runs when the user selects an item.

    void ApplyColumns();  // layer internal

protected:
    void doItemsLayout() override;
    bool viewportEvent(QEvent* e) override;
    // Makes the items that adds to a sorted list within BeginUpdate/EndUpdate
    // keep back until the list is read or changed otherwise (Items).
    void Settle() const;
    void resizeEvent(QResizeEvent* e) override;
    bool MouseDownEvent(QWidget* receiver, QEvent* e, TMouseButton button, TShiftState shift, int x, int y) override;
    bool ClickAt(QWidget* receiver, int x, int y) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void KeepFrameInView();
    // The width the widest item needs to be drawn whole, or some width of at least `limit`.
    int ItemWidthNeeded(int limit) const;
    QWidget* edges_[2] = {nullptr, nullptr};  // bottom and right line of the frame, at a fractional scale
    bool sorted_ = false;
    int columns_ = 0;
    int rows_ = 0;  // items per column at the last layout in columns
    int applying_ = 0;
    int setting_ = 0;
    bool pressing_ = false;
    int keying_ = 0;
    friend class TListItems;
};

// A list box with a check box per item.
class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(QWidget* parent);
    bool Checked(int index) const;
    // Runs no event.
    void SetChecked(int index, bool v);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool v);
    // The user ticked or unticked an item (OnClick follows as for a click on the item).
    TNotifyEvent OnClickCheck;

private:
    int checking_ = 0;
};

// ---------------------------------------------------------------- grid

enum TGridOption : unsigned {
    goFixedVertLine = 1,
    goFixedHorzLine = 2,
    goVertLine = 4,
    goHorzLine = 8,
    goRangeSelect = 16,
    goDrawFocusSelected = 32,
    goRowSizing = 64,
    goColSizing = 128,
    goRowMoving = 256,
    goColMoving = 512,
    goEditing = 1024,
    goTabs = 2048,
    goRowSelect = 4096,
    goAlwaysShowEditor = 8192,
    goThumbTracking = 16384
};
using TGridOptions = unsigned;
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // columns Left..Right, rows Top..Bottom
};

// Painting inside an OnDrawCell handler: fill with Brush.Color, write text.
class TCanvas {
public:
    struct {
        int Color = 0xFFFFFF;
    } Brush;
    struct {
        int Color = 0x000000;
    } Font;
    void FillRect(const TRect& r);
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    void* Painter = nullptr;  // layer internal: the QPainter
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;

class TStringGrid;

// Cells[col][row] of a grid: reads as a std::string, assigns from one.
class TGridCell {
public:
    TGridCell(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    operator std::string() const;
    std::string Str() const { return *this; }
    TGridCell& operator=(const std::string& text);
    TGridCell& operator=(const char* text) { return *this = std::string(text); }
    TGridCell& operator=(const TGridCell& other) { return *this = other.Str(); }
    bool operator==(const std::string& text) const { return Str() == text; }
    bool empty() const { return Str().empty(); }

private:
    TStringGrid* grid_;
    int col_, row_;
};
class TGridColumn {
public:
    TGridColumn(TStringGrid* grid, int col) : grid_(grid), col_(col) {}
    TGridCell operator[](int row) const { return TGridCell(grid_, col_, row); }

private:
    TStringGrid* grid_;
    int col_;
};
class TGridCells {
public:
    explicit TGridCells(TStringGrid* grid) : grid_(grid) {}
    TGridColumn operator[](int col) const { return TGridColumn(grid_, col); }

private:
    TStringGrid* grid_;
};

// A grid of text cells. Rows 0..FixedRows-1 and columns 0..FixedCols-1 are
// headings (not selectable). Cells outside the grid read as "" and ignore writes.
// Col/Row is the current cell; setting it (by code or by the user) asks
// OnSelectCell, which may refuse. With goEditing a cell is edited in place;
// the keys typed go to OnKeyPress/OnKeyDown (with refusal), and the cell
// follows the editor's text at once.
class TStringGrid : public QTableWidget, public TControl {
public:
    explicit TStringGrid(QWidget* parent);
    ~TStringGrid() override;

    TGridCells Cells{this};
    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    // The texts of one column (rows from 0) or one row; Clear* empties every cell of it.
    sys::TStringList ColText(int col) const;
    sys::TStringList RowText(int row) const;
    void SetColText(int col, const sys::TStringList& texts);
    void SetRowText(int row, const sys::TStringList& texts);
    void ClearCol(int col);
    void ClearRow(int row);

    int ColCount() const;
    void SetColCount(int n);
    int RowCount() const;
    void SetRowCount(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);

    int Col() const { return col_; }
    int Row() const { return row_; }
    // False when OnSelectCell refused (or the cell is fixed or outside).
    bool SetCol(int col);
    bool SetRow(int row);
    bool SetCurrentCell(int col, int row);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& r);
    int TopRow() const;
    void SetTopRow(int row);
    // The first column in view; setting it scrolls the grid sideways.
    int LeftCol() const;
    void SetLeftCol(int col);
    int VisibleRowCount() const;

    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int ColWidths(int col) const;
    void SetColWidths(int col, int w);
    // Widens a column to its widest cell text at the grid's font, up to three
    // quarters of the grid's inner width (wider columns scroll); never narrows it.
    void WidenColToText(int col);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int h);
    int GridLineWidth() const { return 1; }

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    void SetScrollBars(TScrollStyle s);
    // Whether the in-place editor is open.
    bool EditorMode() const;
    void SetEditorMode(bool v);
    // The cell under a point of the client area; false (-1, -1) outside the cells.
    bool MouseToCell(int x, int y, int& col, int& row) const;
    TRect CellRect(int col, int row) const;

    TSelectCellEvent OnSelectCell;
    // Runs after the default drawing of each cell; Canvas() paints over it.
    TDrawCellEvent OnDrawCell;
    TCanvas* Canvas() { return &canvas_; }

    // Layer internals.
    void DrawCellHook(void* painter, int col, int row, const QRect& rect, bool selected, bool focused);
    bool KeyFromEditor(QObject* editor, QEvent* e);

protected:
    // Column sizing by dragging a column's right border (goColSizing).
    bool viewportEvent(QEvent* e) override;
    // The column whose right border is at x of the viewport (within 3 pixels), or -1.
    int ColumnBorderAt(int x) const;
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Bringing a cell into view scrolls sideways only when the cell's left edge is out of view:
    // a cell cut on the right shows its text's start where it is, and the columns before it
    // (the names beside a column of values) stay in view.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    bool MouseDownEvent(QWidget* receiver, QEvent* e, TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int sizingCol_ = -1, sizingFrom_ = 0, sizingWidth_ = 0;
    void ApplyFixed();
    void EnsureItem(int col, int row);
    bool AskSelect(int col, int row);
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    int fixedRows_ = 1, fixedCols_ = 1;
    int col_ = 1, row_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    int selecting_ = 0;
    TCanvas canvas_;
};

// ---------------------------------------------------------------- pages

class TPageControl;

// A page of a page control; created with the page control as parent it adds
// itself as the last page.
class TTabSheet : public QWidget, public TControl {
public:
    explicit TTabSheet(TPageControl* pageControl);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);  // "&" marks the access key
    TPageControl* PageControl() const { return pageControl_; }
    int PageIndex() const;
    // Index among the visible tabs, or -1 when the tab is hidden.
    int TabIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    TPageControl* pageControl_;
    std::string caption_;
    bool tabVisible_ = true;
};

class TPageControl : public QTabWidget, public TControl {
public:
    explicit TPageControl(QWidget* parent);
    int PageCount() const;
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    // Runs the old sheet's OnHide and the new sheet's OnShow; no OnChanging, no OnChange.
    void SetActivePage(TTabSheet* sheet);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The active page's index among the visible tabs (-1 none).
    int TabIndex() const;
    void SetTabIndex(int index);

    // The user is leaving the active page; AllowChange = false keeps it.
    std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;
    // The user changed the page (after the new sheet's OnShow).
    TNotifyEvent OnChange;

    // Layer internals.
    void AddSheet(TTabSheet* sheet);
    void SheetTabVisibility(TTabSheet* sheet);
    int QtIndexOf(const TTabSheet* sheet) const;
    // Makes a page the one in view without running any event (screenshots).
    void ShowPageQuietly(TTabSheet* sheet);
    // The size a page gets inside the control at the control's present size.
    QSize PageAreaSize() const;

private:
    void CurrentChanged(int qtIndex);
    std::vector<TTabSheet*> sheets_;
    TTabSheet* active_ = nullptr;
    int setting_ = 0;
};

// ---------------------------------------------------------------- other controls

// Steps are drawn at most once a frame time (40 ms): a step within that time
// of the last one drawn is kept and drawn at the next step after it, or when
// the time is up. Position is always the latest; Min, Max and a set position
// (SetPosition) are drawn at once, as is a step that reaches Min or Max.
class TProgressBar : public QProgressBar, public TControl {
public:
    explicit TProgressBar(QWidget* parent);
    int Min() const;
    void SetMin(int v);
    int Max() const;
    void SetMax(int v);
    int Position() const;
    void SetPosition(int v);
    int Step = 10;
    // Advances by Step (wrapping to Min past Max, as the platform's bar does).
    void StepIt();
    void StepBy(int delta);
    bool Smooth = false;

private:
    // Draws a step kept back.
    void ShowPending();
    int pending_ = 0;
    bool hasPending_ = false;
    std::chrono::steady_clock::time_point shownAt_{};
    QTimer* showTimer_ = nullptr;
};

class TTreeView;

// A node of a tree view; owned by the tree.
class TTreeNode {
public:
    std::string Text() const;
    void SetText(const std::string& text);
    int Count() const;
    TTreeNode* Item(int index) const;
    TTreeNode* Parent() const;
    int Index() const;
    int Level() const;
    bool Expanded() const;
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void* Data = nullptr;

    QTreeWidgetItem* QtItem() const { return item_; }  // layer internal
    TTreeNode(TTreeView* tree, QTreeWidgetItem* item) : tree_(tree), item_(item) {}

private:
    TTreeView* tree_;
    QTreeWidgetItem* item_;
};

// Also a tree sink whose handles are its TTreeNode pointers.
class TTreeView : public QTreeWidget, public TControl, public sys::ITreeSink {
public:
    explicit TTreeView(QWidget* parent);
    ~TTreeView() override;
    // AddChild with the parent as a handle (null: top level).
    THandle AddChildNode(THandle parent, const std::string& caption) override;
    // A new last child of parent (null: a new top-level node) with a caption.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    // A new node after the last sibling of sibling (null: top level).
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    void Clear();
    int Count() const;  // every node
    int TopCount() const;
    TTreeNode* TopItem(int index) const;
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    void FullExpand();
    void FullCollapse();
    void BeginUpdate();
    void EndUpdate();
    // The user selected another node.
    TNotifyEvent OnChange;

    TTreeNode* NodeOf(QTreeWidgetItem* item) const;  // layer internal

private:
    std::vector<std::unique_ptr<TTreeNode>> nodes_;
    int updating_ = 0;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TBevel : public QFrame, public TControl {
public:
    explicit TBevel(QWidget* parent);
    void SetShape(TBevelShape s);
    void SetStyle(TBevelStyle s);

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
    void Apply();
};

class TPanel : public QFrame, public TControl {
public:
    explicit TPanel(QWidget* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetBevelOuter(TPanelBevel b);

private:
    std::string caption_;
    QLabel* captionLabel_ = nullptr;
};

class TImage : public QLabel, public TControl {
public:
    explicit TImage(QWidget* parent);
    // Loads a picture (PNG, BMP, JPEG, ...); false when it cannot be read.
    bool LoadFromFile(const std::string& path);
    void SetPicture(TButtonPicture picture);
    void SetPixmap(const QPixmap& pixmap);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const;
    void SetCenter(bool v);
    bool Empty() const;

private:
    bool stretch_ = false;
};

}  // namespace forms
