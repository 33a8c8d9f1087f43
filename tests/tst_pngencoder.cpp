// The report's chart images are written by an encoder of our own: whatever
// it is given, a PNG reader must get the very same pixels back.
#include "core/PngEncoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QImage chartLike(QSize size, QImage::Format format)
{
    QImage image(size, format);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x80, 0x80, 0x80));
    gradient.setColorAt(1, Qt::black);
    p.fillRect(image.rect(), gradient);
    p.fillRect(QRect(size.width() / 4, size.height() / 2, size.width() / 2, size.height() / 3), QColor(0xA0, 0xA0, 0xA4));
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Temperatura 62,5"));
    return image;
}

QImage noise(QSize size, QImage::Format format, bool translucent)
{
    QImage image(size, QImage::Format_ARGB32);
    QRandomGenerator random(size.width() * 31 + size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const quint32 v = random.generate();
            image.setPixel(x, y, qRgba(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF),
                                       translucent ? int(v >> 24) : 255));
        }
    return image.convertToFormat(format);
}

} // namespace

class TestPngEncoder : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsBack_data();
    void samePixelsBack();
    void nullImageGivesNothing();
};

void TestPngEncoder::samePixelsBack_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("alpha");

    QTest::newRow("chart, premultiplied as rendered") << chartLike({800, 500}, QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("chart, RGB32") << chartLike({640, 400}, QImage::Format_RGB32) << false;
    QTest::newRow("noise, opaque") << noise({97, 61}, QImage::Format_ARGB32, false) << false;
    QTest::newRow("noise, translucent") << noise({64, 33}, QImage::Format_ARGB32, true) << true;
    QTest::newRow("noise, translucent premultiplied") << noise({50, 50}, QImage::Format_ARGB32_Premultiplied, true) << true;
    QTest::newRow("RGB888") << noise({33, 7}, QImage::Format_RGB888, false) << false;
    QTest::newRow("indexed") << chartLike({40, 30}, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8) << false;
    QTest::newRow("one pixel") << noise({1, 1}, QImage::Format_RGB32, false) << false;
    QTest::newRow("one column") << noise({1, 300}, QImage::Format_RGB32, false) << false;
    QTest::newRow("one row") << noise({300, 1}, QImage::Format_RGB32, false) << false;
}

void TestPngEncoder::samePixelsBack()
{
    QFETCH(QImage, image);
    QFETCH(bool, alpha);

    {
        QByteArray png = encodePng(image);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1A\n"));
        QBuffer buffer(&png);
        QImageReader reader(&buffer, "png");
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));  // the reader checks every CRC
        QCOMPARE(back.size(), image.size());
        QCOMPARE(back.hasAlphaChannel(), alpha);
        // Compared as straight ARGB: premultiplied translucent pixels are
        // compared after the same conversion on both sides.
        const QImage expected = image.convertToFormat(QImage::Format_ARGB32);
        const QImage actual = back.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(actual, expected);
    }
}

void TestPngEncoder::nullImageGivesNothing()
{
    QVERIFY(encodePng(QImage()).isEmpty());
}

QTEST_MAIN(TestPngEncoder)
#include "tst_pngencoder.moc"
