#pragma once
// The clipboard pictures of the system (sys::TVectorPicture, Services.h) drawn
// with Qt: as SVG through Qt's vector paint device, and as a PNG rendered
// from a recorded QPicture for programs that take only bitmaps. One device
// unit of a picture is 0.4 mm: its frame, in hundredths of a millimetre, is
// Width / 40 by Height / 40 units.

#include "Services.h"

#include <QByteArray>
#include <QImage>

class QPainter;

namespace forms {

// Draws the picture in device units (y downwards) with its pen and brush.
void DrawVectorPicture(QPainter& painter, const sys::TVectorPicture& picture);
// The picture as an SVG document: size in millimetres, view box in device
// units, title and description from the creator texts. Raises sys::Exception
// when it cannot be drawn.
QByteArray VectorPictureToSvg(const sys::TVectorPicture& picture);
// The picture rendered on a white image of one pixel per device unit (at most
// 4096 pixels a side: larger pictures are scaled down).
QImage VectorPictureToImage(const sys::TVectorPicture& picture);

}  // namespace forms
