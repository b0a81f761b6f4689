#include "QtPicture.h"

#include "SysUtils.h"

#include <QBuffer>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The anisotropic mapping of drawing coordinates to device units, per axis;
// an extent of 0 maps one to one.
struct TAxis {
    double Window, Scale, Viewport;
    TAxis(int windowOrg, int windowExt, int viewportOrg, int viewportExt)
        : Window(windowOrg), Scale(windowExt == 0 || viewportExt == 0 ? (windowExt < 0 ? -1.0 : 1.0)
                                                                      : static_cast<double>(viewportExt) / windowExt),
          Viewport(viewportOrg)
    {}
    double Map(int v) const { return (v - Window) * Scale + Viewport; }
};

class TMapping {
public:
    explicit TMapping(const sys::TVectorPicture& p)
        : FX(p.WindowOrg.X, p.WindowExt.X, p.ViewportOrg.X, p.ViewportExt.X),
          FY(p.WindowOrg.Y, p.WindowExt.Y, p.ViewportOrg.Y, p.ViewportExt.Y)
    {}
    QPointF Map(const sys::TVectorPoint& p) const { return {FX.Map(p.X), FY.Map(p.Y)}; }
    QRectF Map(const sys::TVectorBox& b) const { return QRectF(Map(b.Corner1), Map(b.Corner2)).normalized(); }
    // True when the mapping keeps the sense of rotation as the viewer sees it
    // (device y runs downwards).
    bool KeepsRotation() const { return (FX.Scale > 0) == (FY.Scale < 0); }
    double PenScale() const { return std::fabs(FX.Scale); }

private:
    TAxis FX, FY;
};

QColor ToColour(int colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// The angle in degrees of p about c as the viewer sees it.
double ScreenAngle(const QPointF& c, const QPointF& p)
{
    constexpr double degreesPerRadian = 57.29577951308232;
    return std::atan2(c.y() - p.y(), p.x() - c.x()) * degreesPerRadian;
}

}  // namespace

void DrawVectorPicture(QPainter& painter, const sys::TVectorPicture& picture)
{
    const TMapping map(picture);
    const QColor colour = ToColour(picture.Colour);
    QPen pen(colour, picture.PenWidth * map.PenScale(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const auto& line : picture.Polylines) {
        QPolygonF points;
        for (const auto& p : line) points << map.Map(p);
        painter.drawPolyline(points);
    }
    for (const auto& arc : picture.Arcs) {
        // Counter-clockwise in the drawing from the ray through Start to the
        // ray through End; the same ray twice is the whole ellipse.
        const QRectF box = map.Map(arc.Box);
        const double a1 = ScreenAngle(box.center(), map.Map(arc.Start));
        const double a2 = ScreenAngle(box.center(), map.Map(arc.End));
        double sweep = std::fmod(map.KeepsRotation() ? a2 - a1 : a1 - a2, 360.0);
        if (sweep <= 0.0) sweep += 360.0;
        if (!map.KeepsRotation()) sweep = -sweep;
        painter.drawArc(box, static_cast<int>(std::lround(a1 * 16.0)), static_cast<int>(std::lround(sweep * 16.0)));
    }
    painter.setBrush(colour);
    for (const auto& disc : picture.Discs) painter.drawEllipse(map.Map(disc));
}

QByteArray VectorPictureToSvg(const sys::TVectorPicture& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // 2540 dots per inch: one dot per hundredth of a millimetre.
    svg.setResolution(2540);
    svg.setSize(QSize(picture.Width, picture.Height));
    svg.setViewBox(QRectF(0, 0, picture.Width / 40.0, picture.Height / 40.0));
    svg.setTitle(QString::fromStdString(picture.Creator));
    svg.setDescription(QString::fromStdString(picture.Description));
    QPainter painter;
    if (!painter.begin(&svg)) throw sys::Exception("The picture cannot be drawn");
    DrawVectorPicture(painter, picture);
    painter.end();
    return bytes;
}

QImage VectorPictureToImage(const sys::TVectorPicture& picture)
{
    QPicture recorded;
    QPainter recorder;
    if (!recorder.begin(&recorded)) throw sys::Exception("The picture cannot be drawn");
    DrawVectorPicture(recorder, picture);
    recorder.end();

    const double w = std::max(1.0, std::ceil(picture.Width / 40.0));
    const double h = std::max(1.0, std::ceil(picture.Height / 40.0));
    const double scale = std::min(1.0, 4096.0 / std::max(w, h));
    QImage image(static_cast<int>(std::ceil(w * scale)), static_cast<int>(std::ceil(h * scale)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, recorded);
    painter.end();
    return image;
}

}  // namespace forms
