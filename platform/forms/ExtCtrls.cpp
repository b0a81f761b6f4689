// Bevels, panels and images.
#include "Forms.h"
#include "FormsInternal.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

namespace forms {

using detail::Q;

TBevel::TBevel(QWidget* parent) : QFrame(parent), TControl(this)
{
    // The bevel only draws: it lets mouse events through to what lies under it and never takes
    // focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Sets the frame for the default shape and style.
    Apply();
}

void TBevel::SetShape(TBevelShape s)
{
    shape_ = s;
    Apply();
}

void TBevel::SetStyle(TBevelStyle s)
{
    style_ = s;
    Apply();
}

void TBevel::Apply()
{
    // Top and bottom lines become horizontal lines, left and right lines vertical ones, and a
    // spacer has no frame. Every other shape is a box.
    QFrame::Shape shape = QFrame::Box;
    switch (shape_) {
    case bsTopLine:
    case bsBottomLine: shape = QFrame::HLine; break;
    case bsLeftLine:
    case bsRightLine: shape = QFrame::VLine; break;
    case bsSpacer: shape = QFrame::NoFrame; break;
    default: shape = QFrame::Box; break;
    }
    setFrameShape(shape);
    // Every style other than bsLowered draws raised.
    setFrameShadow(style_ == bsLowered ? QFrame::Sunken : QFrame::Raised);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent), TControl(this)
{
    ClickFromMouse = true;
    // The caption is a centred label below the panel's other children. Mouse events pass through
    // it, so clicks reach the panel itself.
    captionLabel_ = new QLabel(this);
    captionLabel_->setAlignment(Qt::AlignCenter);
    captionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    captionLabel_->lower();
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    captionLabel_->setText(Q(detail::StripAccel(caption)));
    // The label covers the panel as it is sized when the caption is set.
    captionLabel_->setGeometry(rect());
}

void TPanel::SetBevelOuter(TPanelBevel b)
{
    switch (b) {
    case bvNone:
    // bvNone and bvSpace both draw no frame.
    case bvSpace: setFrameStyle(QFrame::NoFrame); break;
    case bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
}

TImage::TImage(QWidget* parent) : QLabel(parent), TControl(this)
{
    ClickFromMouse = true;
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool TImage::LoadFromFile(const std::string& path)
{
    QPixmap p;
    // A file that cannot be loaded leaves the current picture and returns false.
    if (!p.load(Q(path))) return false;
    setPixmap(p);
    return true;
}

void TImage::SetPicture(TButtonPicture picture)
{
    // Each picture maps to a standard style icon drawn at 32 by 32. Information is the default,
    // and None clears the image.
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
    switch (picture) {
    case TButtonPicture::Warning: sp = QStyle::SP_MessageBoxWarning; break;
    case TButtonPicture::Stop: sp = QStyle::SP_BrowserStop; break;
    case TButtonPicture::Help: sp = QStyle::SP_MessageBoxQuestion; break;
    case TButtonPicture::None: clear(); return;
    default: break;
    }
    setPixmap(QApplication::style()->standardIcon(sp).pixmap(32, 32));
}

void TImage::SetPixmap(const QPixmap& pixmap) { setPixmap(pixmap); }

void TImage::SetStretch(bool v)
{
    stretch_ = v;
    setScaledContents(v);
}

bool TImage::Center() const { return (alignment() & Qt::AlignHCenter) != 0; }
// Off centre means the top-left corner, so Center reads only the horizontal centring flag.
void TImage::SetCenter(bool v) { setAlignment(v ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop)); }
bool TImage::Empty() const { return pixmap().isNull(); }

}  // namespace forms
