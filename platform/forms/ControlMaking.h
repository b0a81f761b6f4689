#pragma once
// The control-making helpers of the dialogs built in code: a control with its
// object name and bounds (and caption), a label tied to its control, a page of
// a page control, a read-only log memo, a two-column grid and a button bound
// to a handler of its form. Headers only.

#include "Forms.h"

#include <string>
#include <type_traits>

namespace forms {

template <class T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    T* control = new T(parent);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

template <class T>
T* MakeCaptioned(QWidget* parent, const char* name, const std::string& caption, int left, int top, int width,
                 int height)
{
    T* control = Make<T>(parent, name, left, top, width, height);
    control->SetCaption(caption);
    return control;
}

// A label 90 x 15 whose accelerator focuses `focus`.
inline TLabel* MakeLabel(QWidget* parent, const char* name, const std::string& caption, int left, int top,
                         TControl* focus = nullptr)
{
    TLabel* label = MakeCaptioned<TLabel>(parent, name, caption, left, top, 90, 15);
    if (focus) label->SetFocusControl(focus);
    return label;
}

// A read-only memo in a fixed-width font with both scroll bars, for a log.
inline TMemo* MakeLogMemo(QWidget* parent, const char* name)
{
    TMemo* memo = Make<TMemo>(parent, name, 0, 0, 100, 100);
    memo->SetReadOnly(true);
    memo->SetWordWrap(false);
    memo->SetScrollBars(ssBoth);
    memo->SetFontName("Monospace");
    return memo;
}

inline TTabSheet* MakeSheet(TPageControl* pages, const char* name, const std::string& caption)
{
    auto* sheet = new TTabSheet(pages);
    sheet->SetName(name);
    sheet->SetCaption(caption);
    return sheet;
}

// A grid of two columns without fixed rows or columns, rows 15 high, with a
// vertical scroll bar.
inline TStringGrid* MakeTwoColumnGrid(QWidget* parent, const char* name, int left, int top, int width, int height,
                                      int colWidth, TGridOptions extra)
{
    TStringGrid* grid = Make<TStringGrid>(parent, name, left, top, width, height);
    grid->SetColCount(2);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetRowCount(1);
    grid->SetDefaultColWidth(colWidth);
    grid->SetDefaultRowHeight(15);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | extra);
    grid->SetScrollBars(ssVertical);
    return grid;
}

// A button 25 high whose click runs `handler` of `form` (none when null).
template <class F>
TButton* MakeButton(F* form, QWidget* parent, const char* name, const std::string& caption, int left, int top,
                    int width, std::type_identity_t<void (F::*)(TObject*)> handler)
{
    TButton* button = MakeCaptioned<TButton>(parent, name, caption, left, top, width, 25);
    if (handler) button->OnClick = [form, handler](TObject* s) { (form->*handler)(s); };
    return button;
}

}  // namespace forms
