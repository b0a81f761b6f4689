// Screenshots of forms and pages, rendered offscreen into PNG files.
#include "Screenshot.h"

#include "Forms.h"
#include "FormsInternal.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>

namespace forms {

namespace {

void WritePng(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) throw sys::EFileError("Cannot render the picture for " + path);
    sys::WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

QImage RenderForm(TForm* form)
{
    if (!form) return QImage();
    bool wasVisible = form->isVisible();
    bool dontShow = form->testAttribute(Qt::WA_DontShowOnScreen);
    // A form that was never shown has its controls still hidden: show it off the
    // screen for the picture, without any of its events.
    form->quiet_ = true;
    if (!wasVisible) {
        form->setAttribute(Qt::WA_DontShowOnScreen, true);
        form->show();
    }
    // A window whose painting is held (a task of its show runs before it is
    // painted, with no window system to show it) is drawn for the picture.
    const bool held = !form->updatesEnabled();
    if (held) form->setUpdatesEnabled(true);
    QApplication::processEvents();
    QImage image = form->grab().toImage();
    if (held) form->setUpdatesEnabled(false);
    if (!wasVisible) {
        form->hide();
        form->setAttribute(Qt::WA_DontShowOnScreen, dontShow);
    }
    form->quiet_ = false;
    return image;
}

QImage RenderPage(TTabSheet* page)
{
    if (!page || !page->PageControl()) return QImage();
    TPageControl* pc = page->PageControl();
    TTabSheet* previous = pc->ActivePage();
    pc->ShowPageQuietly(page);
    QImage image = page->Form() ? RenderForm(page->Form()) : pc->grab().toImage();
    if (previous) pc->ShowPageQuietly(previous);
    return image;
}

QImage RenderControl(TControl* control)
{
    if (!control) return QImage();
    if (TForm* f = control->Form(); f && !f->isVisible()) {
        QImage whole = RenderForm(f);
        QPoint at = control->Widget()->mapTo(f, QPoint(0, 0));
        return whole.copy(QRect(at, control->Widget()->size()));
    }
    return control->Widget()->grab().toImage();
}

void SaveFormScreenshot(TForm* form, const std::string& pngPath) { WritePng(RenderForm(form), pngPath); }
void SavePageScreenshot(TTabSheet* page, const std::string& pngPath) { WritePng(RenderPage(page), pngPath); }

}  // namespace forms
