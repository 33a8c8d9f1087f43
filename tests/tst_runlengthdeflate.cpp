// The deflater of the report's images: whatever it is given, zlib's own
// inflater must give the same bytes back, and the images it is made for must
// come out small.
#include "core/RunLengthDeflate.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

namespace {

// zlib's inflater, through Qt: qUncompress wants the length in front.
QByteArray inflated(const QByteArray &stream, qsizetype expectedSize)
{
    // qUncompress reads the expected size from four big-endian bytes placed before the zlib
    // stream. Building that prefix here lets zlib's own inflater judge the stream.
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian(quint32(expectedSize), framed.data());
    return qUncompress(framed + stream);
}

// A given seed always yields the same bytes, so rows made with equal seeds repeat exactly.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestRunLengthDeflate : public QObject
{
    Q_OBJECT

private slots:
    void inflatesToTheSameBytes_data();
    void inflatesToTheSameBytes();
    void filteredChartRowsComeOutSmall();
};

void TestRunLengthDeflate::inflatesToTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qsizetype>("rowLength");

    QTest::newRow("empty") << QByteArray() << qsizetype(10);
    QTest::newRow("one byte") << QByteArray("\x01", 1) << qsizetype(10);
    QTest::newRow("two equal bytes") << QByteArray(2, '\0') << qsizetype(10);
    QTest::newRow("three equal bytes: the shortest match") << QByteArray(3, 'a') << qsizetype(10);
    QTest::newRow("a run longer than the longest match") << QByteArray(100000, '\0') << qsizetype(1000);
    // Each length from 1 to 300 gets its own byte value. Past 255 the char wraps, so run 256 is
    // zeros, but neighbouring runs still differ, so no two runs merge.
    QTest::newRow("runs of every length up to 300") << [] {
        QByteArray bytes;
        for (int length = 1; length <= 300; ++length)
            bytes += QByteArray(length, char(length));
        return bytes;
    }() << qsizetype(7);
    QTest::newRow("random: literals only") << randomBytes(50000, 1) << qsizetype(1201);
    // row / 3 gives seeds 0,0,0,1,1,1,… so each random row appears three times in a row, except
    // row 39 (seed 13), which stands alone.
    QTest::newRow("random rows, each repeated") << [] {
        QByteArray bytes;
        for (int row = 0; row < 40; ++row)
            bytes += randomBytes(999, quint32(row / 3));
        return bytes;
    }() << qsizetype(999);
    // At 40000 bytes, the copy of the previous row starts farther back than deflate's 32 KiB
    // window, so it cannot be reached by a back-reference.
    QTest::newRow("rows wider than the window") << [] {
        QByteArray bytes;
        for (int row = 0; row < 4; ++row)
            bytes += randomBytes(40000, 7);
        return bytes;
    }() << qsizetype(40000);
    QTest::newRow("every byte value, in long and short runs") << [] {
        QByteArray bytes;
        // Value 7, for example, gives 3 bytes and then 259 more of the same value, a run of 262.
        // That is longer than deflate's longest match of 258.
        for (int value = 0; value < 256; ++value)
            bytes += QByteArray(1 + value % 5, char(value)) + QByteArray(259, char(value));
        return bytes;
    }() << qsizetype(300);
}

void TestRunLengthDeflate::inflatesToTheSameBytes()
{
    QFETCH(QByteArray, data);
    QFETCH(qsizetype, rowLength);
    const QByteArray stream = runLengthDeflate(data, rowLength);
    // Two bytes of zlib header plus the four-byte Adler-32 trailer, even for empty input.
    QVERIFY(stream.size() >= 2 + 4);
    // The two header bytes, read as one big-endian number, must be a multiple of 31.
    QCOMPARE((uchar(stream[0]) * 256 + uchar(stream[1])) % 31, 0);  // a valid zlib header
    const QByteArray back = inflated(stream, data.size());
    QCOMPARE(back.size(), data.size());
    QVERIFY(back == data);
}

void TestRunLengthDeflate::filteredChartRowsComeOutSmall()
{
    // Rows as the Sub filter leaves a chart's: a gradient's first pixel and
    // zeros, with a coloured band and a line repeating the row above.
    constexpr int Width = 1400 * 3 + 1, Height = 800;
    // Width is 4201: one filter-type byte followed by 1400 RGB pixels, for 3,360,800 bytes in all.
    QByteArray rows(qsizetype(Width) * Height, '\0');
    for (int y = 0; y < Height; ++y) {
        char *row = rows.data() + qsizetype(y) * Width;
        row[0] = 1;
        // The gradient falls from 128 at y = 0 to 64 at y = 400 and to 1 at y = 799.
        row[1] = row[2] = row[3] = char(128 - y * 128 / Height);
        // From row 401 on, pixels 300 and 900 each get a single non-zero byte, the same in every
        // such row.
        if (y > 400) {
            row[1 + 300 * 3] = char(0x20);
            row[1 + 900 * 3] = char(0xE0);
        }
    }
    const QByteArray stream = runLengthDeflate(rows, Width);
    // The stream must be under 1 % of the input, 33,608 bytes. On failure the message shows the
    // actual size.
    QVERIFY2(stream.size() < rows.size() / 100, qPrintable(QString::number(stream.size())));
    QVERIFY(inflated(stream, rows.size()) == rows);
}

QTEST_GUILESS_MAIN(TestRunLengthDeflate)
#include "tst_runlengthdeflate.moc"
