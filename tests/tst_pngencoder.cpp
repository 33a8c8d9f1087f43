// The report's chart images are written by an encoder of our own: whatever
// it is given, a PNG reader must get the very same pixels back.
#include "print/PngEncoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>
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

// The chart on a transparent ground, as a chart with no background fill
// would be drawn: clear, half-covered and edge-blended pixels side by side.
QImage chartOnClear(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xD0, 0x30, 0x30, 0xC0), 3));
    p.drawLine(QPointF(0, size.height() - 1), QPointF(size.width() - 1, 0));
    p.fillRect(QRect(size.width() / 3, 0, size.width() / 3, size.height()), QColor(0x20, 0x60, 0xA0, 0x60));
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Temperatura 62,5"));
    return image;
}

struct Chunk
{
    QByteArray type;
    qsizetype size;
};

// The chunks after the signature, as their length fields lay them out.
QList<Chunk> chunksOf(const QByteArray &png)
{
    QList<Chunk> chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const qsizetype size = qFromBigEndian<quint32>(png.constData() + at);
        chunks.append({png.mid(at + 4, 4), size});
        at += 12 + size;
    }
    if (at != png.size())
        chunks.append({"(cut)", png.size() - at});
    return chunks;
}

} // namespace

class TestPngEncoder : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsBack_data();
    void samePixelsBack();
    void chunksInOrder_data();
    void chunksInOrder();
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
    QTest::newRow("one pixel, translucent") << [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(200, 100, 50, 128));
        return image;
    }() << true;
    QTest::newRow("chart on a clear ground") << chartOnClear({333, 200}) << true;
    QTest::newRow("odd width, translucent") << noise({3, 5}, QImage::Format_ARGB32, true) << true;
    QTest::newRow("opaque but the very last pixel") << [] {
        QImage image = noise({41, 17}, QImage::Format_ARGB32, false);
        image.setPixel(40, 16, qRgba(10, 20, 30, 254));
        return image;
    }() << true;
    // Incompressible, so that the stream spans several IDAT chunks.
    QTest::newRow("noise, translucent, large") << noise({701, 503}, QImage::Format_ARGB32, true) << true;
    QTest::newRow("noise, opaque, large") << noise({1001, 400}, QImage::Format_RGB32, false) << false;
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

void TestPngEncoder::chunksInOrder_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("severalIdats");

    QTest::newRow("chart") << chartLike({800, 500}, QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("noise, large") << noise({701, 503}, QImage::Format_ARGB32, true) << true;
}

// A reader stops once it has the pixels, so what comes after the image data
// is checked here: one run of IDATs, then an empty IEND that ends the file.
void TestPngEncoder::chunksInOrder()
{
    QFETCH(QImage, image);
    QFETCH(bool, severalIdats);

    const QList<Chunk> chunks = chunksOf(encodePng(image));
    QVERIFY(chunks.size() >= 3);
    QCOMPARE(chunks.first().type, "IHDR");
    QCOMPARE(chunks.first().size, 13);
    for (qsizetype i = 1; i + 1 < chunks.size(); ++i) {
        QCOMPARE(chunks[i].type, "IDAT");
        QVERIFY(chunks[i].size > 0);
    }
    QCOMPARE(chunks.last().type, "IEND");
    QCOMPARE(chunks.last().size, 0);
    if (severalIdats)
        QVERIFY(chunks.size() > 3);
}

void TestPngEncoder::nullImageGivesNothing()
{
    QVERIFY(encodePng(QImage()).isEmpty());
}

QTEST_MAIN(TestPngEncoder)
#include "tst_pngencoder.moc"
