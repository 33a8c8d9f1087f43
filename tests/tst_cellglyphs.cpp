// The record pages set their cells as glyphs placed by hand: they must land
// where drawText() would put them, and text the font cannot set must be
// refused, so that it is drawn with drawText()'s font fallback instead.
#include "print/CellGlyphs.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// 72 dots an inch, as on the PDF page: a point is a pixel.
constexpr int DotsPerMeterAt72Dpi = 2835;

QImage blankImage()
{
    QImage image(420, 120, QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt72Dpi);
    image.fill(Qt::white);
    return image;
}

QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QFont cellFont(bool pixelSized)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setHintingPreference(QFont::PreferNoHinting);
    if (pixelSized)
        font.setPixelSize(36);
    else
        font.setPointSizeF(36.5);
    return font;
}

} // namespace

class TestCellGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void placesTextAsDrawTextDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("cell");
        QTest::addColumn<bool>("pixelSized");
        const QRectF wide(10.25, 20.5, 400, 80);
        QTest::newRow("time") << QStringLiteral("09:12:46") << wide << false;
        QTest::newRow("decimal comma") << QStringLiteral("118,9") << wide << false;
        QTest::newRow("decimal point") << QStringLiteral("0.0") << wide << false;
        QTest::newRow("word") << QStringLiteral("STOP") << wide << false;
        QTest::newRow("one digit") << QStringLiteral("1") << wide << false;
        QTest::newRow("date row") << QStringLiteral("21/12/2023") << wide << false;
        QTest::newRow("font in pixels") << QStringLiteral("OFF") << wide << true;
        // Wider than its cell: centred, overflowing on both sides, as
        // drawText() does when it is not asked to clip.
        QTest::newRow("wider than the cell") << QStringLiteral("23:59:59") << QRectF(150, 30, 60, 50) << false;
    }

    void placesTextAsDrawTextDoes()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, cell);
        QFETCH(bool, pixelSized);
        const QFont font = cellFont(pixelSized);

        QImage expected = blankImage();
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(cell, Qt::AlignCenter | Qt::TextDontClip, text);
        }
        QImage actual = blankImage();
        {
            QPainter p(&actual);
            p.setPen(Qt::black);
            // The painter's font is for drawText(); the glyphs carry their own.
            p.setFont(font);
            CellGlyphs glyphs(font);
            QVERIFY(glyphs.addCentred(cell, text));
            QVERIFY(!glyphs.isEmpty());
            glyphs.draw(p);
            QVERIFY(glyphs.isEmpty());
        }
        const QRect want = inkBounds(expected);
        const QRect got = inkBounds(actual);
        QVERIFY(!want.isEmpty());
        // The raster engine rounds each advance to a whole pixel where the
        // glyphs keep the font's design advances, as the PDF writer does:
        // the widths may differ by up to half a pixel a glyph, the centre
        // and the vertical extent may not.
        const qreal centreGap = qAbs(QRectF(want).center().x() - QRectF(got).center().x());
        const int widthGap = qAbs(want.width() - got.width());
        QVERIFY2(centreGap <= 1.0 && widthGap <= 1 + text.size() / 2 && qAbs(want.top() - got.top()) <= 1
                     && qAbs(want.bottom() - got.bottom()) <= 1,
                 qPrintable(QStringLiteral("drawText() inks (%1,%2)-(%3,%4), the glyphs (%5,%6)-(%7,%8)")
                                .arg(want.left()).arg(want.top()).arg(want.right()).arg(want.bottom())
                                .arg(got.left()).arg(got.top()).arg(got.right()).arg(got.bottom())));
    }

    void gathersTextsIntoOneRun()
    {
        // Several cells, one draw: each lands in its own cell.
        const QFont font = cellFont(false);
        QImage image = blankImage();
        {
            QPainter p(&image);
            p.setPen(Qt::black);
            CellGlyphs glyphs(font);
            QVERIFY(glyphs.addCentred(QRectF(0, 0, 200, 120), u"RUN"));
            QVERIFY(glyphs.addCentred(QRectF(220, 0, 200, 120), u"ON"));
            glyphs.draw(p);
        }
        const QRect left = inkBounds(image.copy(0, 0, 210, 120));
        const QRect right = inkBounds(image.copy(210, 0, 210, 120));
        QVERIFY(!left.isEmpty());
        QVERIFY(!right.isEmpty());
        QVERIFY(qAbs(left.center().x() - 100) <= 2);
        QVERIFY(qAbs(right.center().x() + 210 - 320) <= 2);
    }

    void refusesWhatTheFontCannotSet_data()
    {
        QTest::addColumn<QString>("text");
        // No font has a glyph for a private-use character or a noncharacter.
        QTest::newRow("private use") << QStringLiteral("12\uE000");
        QTest::newRow("noncharacter") << QStringLiteral("\uFFFF");
        // Characters outside the basic plane come as surrogate pairs.
        QTest::newRow("outside the basic plane") << QString::fromUcs4(U"18\U0001F321");
    }

    void refusesWhatTheFontCannotSet()
    {
        QFETCH(QString, text);
        CellGlyphs glyphs(cellFont(false));
        QVERIFY(!glyphs.addCentred(QRectF(0, 0, 100, 50), text));
        QVERIFY2(glyphs.isEmpty(), "a refused text left glyphs behind");
        // What can be set is still taken after a refusal.
        QVERIFY(glyphs.addCentred(QRectF(0, 0, 100, 50), u"12"));
        QVERIFY(!glyphs.isEmpty());
    }
};

QTEST_MAIN(TestCellGlyphs)
#include "tst_cellglyphs.moc"
