#pragma once
// Screenshots of forms for tests and documentation: the form (or one page of
// a page control, made the active page for the picture without running any
// event) rendered offscreen into a PNG file. The file is written atomically.

#include <string>

class QImage;

namespace forms {

class TForm;
class TTabSheet;
class TControl;

// Renders the whole client area of the form (shown or not).
QImage RenderForm(TForm* form);
// Renders the form with the given page active; the previous page is active again afterwards.
QImage RenderPage(TTabSheet* page);
// As above, written to a PNG file; raises sys::EFileError when the file cannot be written.
void SaveFormScreenshot(TForm* form, const std::string& pngPath);
void SavePageScreenshot(TTabSheet* page, const std::string& pngPath);
// Renders one control alone.
QImage RenderControl(TControl* control);

}  // namespace forms
