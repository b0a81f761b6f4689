#pragma once
// The Qt implementations of the dialog services of platform/system
// (Services.h): message boxes, open and save dialogs, folder browser, colour
// dialog, input box, clipboard, help viewer and font metrics. The programs
// call InstallQtServices() once after creating the QApplication; tests
// install the scripted doubles (ScriptedServices.h) instead.

#include "Services.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QColor;

namespace forms {

// Installs every Qt service into sys::Services().
void InstallQtServices();
// The Qt services, each a fresh object (for a test that installs only some).
sys::TServices QtServices();

// One entry of a filter text "description|pattern;pattern|...".
struct TFilterEntry {
    std::string Description;
    std::vector<std::string> Patterns;
};
// The entries of a filter text; a description without a pattern is dropped.
std::vector<TFilterEntry> ParseFilter(const std::string& filter);
// A file pattern that matches without regard to ASCII case ("*.emn" -> "*.[eE][mM][nN]").
std::string CaseInsensitivePattern(const std::string& pattern);
// The Qt name filters of a filter text ("Board (*.[eE][mM][nN])", ...); each
// description is kept as given and followed by its case-insensitive patterns.
QStringList QtNameFilters(const std::string& filter);

// Colours 0x00BBGGRR <-> QColor.
QColor ToQColor(int colour);
int FromQColor(const QColor& c);

// The caption of a message box with an empty caption: the application title.
std::string DefaultCaption();

}  // namespace forms
