#pragma once
// What Enter may do in a dialog: with the focus on any control it changes
// nothing the user entered. The controls the focus can go to, what the user
// entered in a form (one text per data control: edits, boxes, lists, combo
// boxes and grids), and Enter pressed with the focus on a control. Headers only.

#include "Forms.h"
#include "FormsTesting.h"

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace enter_testing {

// The controls below root that Tab can reach now (shown and enabled), in the order of the tree.
inline std::vector<forms::TControl*> FocusableControls(QWidget* root)
{
    std::vector<forms::TControl*> controls;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<forms::TControl*>(w);
        if (c && c->Widget() == w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            controls.push_back(c);
    }
    return controls;
}

// What the user entered in the controls below root, hidden ones included.
inline std::vector<std::string> EnteredData(QWidget* root)
{
    std::vector<std::string> data;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<forms::TControl*>(w);
        if (!c || c->Widget() != w) continue;
        const std::string name = c->Name() + ": ";
        if (auto* e = dynamic_cast<forms::TEdit*>(w)) {
            data.push_back(name + e->Text());
        } else if (auto* b = dynamic_cast<forms::TCheckBox*>(w)) {
            data.push_back(name + (b->Checked() ? "ticked" : "not ticked"));
        } else if (auto* r = dynamic_cast<forms::TRadioButton*>(w)) {
            data.push_back(name + (r->Checked() ? "chosen" : "not chosen"));
        } else if (auto* cb = dynamic_cast<forms::TComboBox*>(w)) {
            data.push_back(name + cb->Items->Text() + "|" + std::to_string(cb->ItemIndex()) + "|" + cb->Text());
        } else if (auto* l = dynamic_cast<forms::TListBox*>(w)) {
            std::string items = l->Items->Text();
            if (auto* checks = dynamic_cast<forms::TCheckListBox*>(w))
                for (int i = 0; i < checks->Count(); ++i) items += checks->Checked(i) ? "x" : "-";
            data.push_back(name + items);
        } else if (auto* g = dynamic_cast<forms::TStringGrid*>(w)) {
            std::string cells;
            for (int row = 0; row < g->RowCount(); ++row) cells += g->RowText(row).CommaText() + "\n";
            data.push_back(name + cells);
        }
    }
    return data;
}

// The entries of EnteredData that differ between two takes ("" when none does).
inline std::string Changed(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::string changed;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string was = i < before.size() ? before[i] : "(none)";
        const std::string is = i < after.size() ? after[i] : "(none)";
        if (was != is) changed += "[" + was + "] became [" + is + "] ";
    }
    return changed;
}

// Enter pressed as the window system delivers it, with the focus on c.
inline void PressEnterOn(forms::TControl* c)
{
    forms::testing::FocusControl(c->Widget());
    forms::testing::PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
}

}  // namespace enter_testing
