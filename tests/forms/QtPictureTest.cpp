// Clipboard pictures drawn with Qt: the SVG document, the bitmap, and the
// clipboard service that offers both.

#include "QtPicture.h"
#include "QtServices.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QXmlStreamReader>

#include <map>

namespace {

// A 100 x 50 unit drawing mapped as the element lists map it: y upwards and a
// margin of 10 units.
sys::TVectorPicture Sample()
{
    sys::TVectorPicture p;
    p.Width = 100 * 40 + 400;
    p.Height = 50 * 40 + 400;
    p.Creator = "Brennic";
    p.Description = "Object List Data";
    p.ViewportOrg = {0, 0};
    p.ViewportExt = {100, 50};
    p.WindowOrg = {-10, 60};
    p.WindowExt = {100, -50};
    p.PenWidth = 5;
    p.Colour = 0x0000FF;  // red
    p.Polylines.push_back({{0, 0}, {100, 0}});
    p.Arcs.push_back({{{80, 0}, {100, 20}}, {90, 0}, {100, 10}});
    p.Discs.push_back({{40, 20}, {60, 40}});
    return p;
}

struct TSvg {
    std::string Width, Height, ViewBox, Title, Description;
    std::vector<std::map<std::string, std::string>> Shapes;  // attributes of the groups and drawn elements
};

TSvg Parse(const QByteArray& bytes)
{
    TSvg svg;
    QXmlStreamReader xml(bytes);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name().toString();
            if (name == "svg") {
                svg.Width = xml.attributes().value("width").toString().toStdString();
                svg.Height = xml.attributes().value("height").toString().toStdString();
                svg.ViewBox = xml.attributes().value("viewBox").toString().toStdString();
            } else if (name == "title") {
                svg.Title = xml.readElementText().toStdString();
            } else if (name == "desc") {
                svg.Description = xml.readElementText().toStdString();
            } else if (name == "g" || name == "path" || name == "polyline" || name == "ellipse" || name == "circle") {
                std::map<std::string, std::string> attributes{{"element", name.toStdString()}};
                for (const auto& a : xml.attributes())
                    attributes[a.name().toString().toStdString()] = a.value().toString().toStdString();
                svg.Shapes.push_back(attributes);
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return svg;
}

}  // namespace

TEST(QtPicture, SvgHasTheFrameInMillimetresTheTextsAndTheShapes)
{
    const TSvg svg = Parse(forms::VectorPictureToSvg(Sample()));
    EXPECT_EQ(svg.Width, "44mm");  // 4400 hundredths of a millimetre
    EXPECT_EQ(svg.Height, "24mm");
    EXPECT_EQ(svg.ViewBox, "0 0 110 60");  // device units of 0.4 mm
    EXPECT_EQ(svg.Title, "Brennic");
    EXPECT_EQ(svg.Description, "Object List Data");
    int drawn = 0;
    bool red = false;
    for (const auto& s : svg.Shapes) {
        if (s.at("element") != "g") ++drawn;
        if (s.count("stroke") && s.at("stroke") == "#ff0000") red = true;
    }
    EXPECT_GE(drawn, 3);  // the line, the arc and the disc
    EXPECT_TRUE(red);
}

TEST(QtPicture, BitmapPutsThePointsWhereTheMappingSays)
{
    const QImage image = forms::VectorPictureToImage(Sample());
    ASSERT_EQ(image.width(), 110);
    ASSERT_EQ(image.height(), 60);
    // The line y = 0 from x 0 to 100 lies at device y 60 - 0 = 60 (the bottom
    // edge), x 10 to 110; the disc about (50, 30) at device (60, 30).
    EXPECT_EQ(image.pixelColor(60, 30), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(60, 58), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(60, 45), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::white));
}

TEST(QtPicture, ClipboardServiceOffersSvgAndPng)
{
    auto services = forms::QtServices();
    services.Clipboard->SetPicture(Sample());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_EQ(Parse(data->data("image/svg+xml")).Title, "Brennic");
    QImage png;
    ASSERT_TRUE(png.loadFromData(data->data("image/png"), "PNG"));
    EXPECT_EQ(png.width(), 110);
}
