/*
 * Tests writeReportFiles, which writes a chart image and an HTML page under free names of the form
 * ~N.png and ~N.html in a given folder, and the helpers it uses: reportPageHead, reportImageSource
 * and freeTempFileName. The page's text is checked byte for byte against the head lines, the table
 * lines and the closing line, joined by CRLF. Other cases fill a folder with all 10000 names, or
 * replace ReportChart's draw callback to give a null image, throw bad_alloc, or take a name while
 * the files are being written. They also cap file sizes to simulate a full disk, and check that a
 * failed write leaves no new files except the image already written when no page name is free.
 */
#include "TestSupport.h"
#include "FullDisk.h"

#include "core/AppError.h"
#include "core/LogTable.h"
#include "print/ReportPage.h"
#include "print/ReportRows.h"
#include "core/TempFiles.h"

#include <QImage>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Builds a two-record table timed 10:00:01 and 10:00:02. The stamp is in milliseconds, for example
// (10*60*60+1)*1000 = 36001000. The first record is running in phase 1 at 62.5 with set point 60
// and the heater on. The second is stopped in phase 2 at 23.4 with set point 85. pageBytes shows
// the first record's temperature cell coloured #FFA500 and the second's plain.
ReportTableLines twoRecordTable(const RegionalFormat &format)
{
    auto table = std::make_shared<LogTable>();
    table->open();
    LogRecord a;
    a.running = true;
    a.phase = 1;
    a.temperature = double(62.5f);
    a.setPoint = 60.0;
    a.heater = true;
    table->append(a, ((10 * 60) * 60 + 1) * qint64(1000));
    LogRecord b;
    b.phase = 2;
    b.temperature = double(23.4f);
    b.setPoint = 85.0;
    table->append(b, ((10 * 60) * 60 + 2) * qint64(1000));
    return ReportTableLines(table, format);
}

// Returns empty bytes when the file cannot be opened, so a missing file fails the following
// comparison instead of stopping the helper.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A plain grey 40x20 image. Its size is checked after the PNG is read back from disk.
QImage chartImage()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

// Hidden files are listed too, so a leftover dot-named part file would show in the counts. Names
// are sorted so lists compare in a stable order.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Ten thousand files in one folder take a second on Linux and, under wine on a
// busy machine, twenty minutes and more. The cases that need them check the
// name search, which is the same Qt code on both systems, so they run on
// Linux only.
#ifdef Q_OS_WIN
#define SKIP_CROWDED_FOLDER() QSKIP("ten thousand files take too long to make under wine")
#else
// On other systems the macro is empty and the crowded-folder cases run.
#define SKIP_CROWDED_FOLDER()
#endif

class TestReportPage : public QObject
{
    Q_OBJECT

private slots:
    void pageBytes_data();
    void pageBytes();
    void headingEscapesMarkup_data();
    void headingEscapesMarkup();
    void imageSource_data();
    void imageSource();
    void twoReportsAreIndependent();
    void existingNamesAreNeverOverwritten();
    void nameTakenMeanwhile_data();
    void nameTakenMeanwhile();
    void exhaustedNamesEndWithError();
    void missingFolderWritesNothing();
    void pageThatCannotBeCreatedKeepsImage();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void pageLongerThanOneSlice();
};

void TestReportPage::pageBytes_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("temperature");
    QTest::newRow("point") << "." << "62.5";
    QTest::newRow("comma") << "," << "62,5";
}

void TestReportPage::pageBytes()
{
    QFETCH(QString, decimal);
    QFETCH(QString, temperature);
    // The first field is the time separator, as ":" in 10:00:01, and the second is the decimal
    // separator this row varies.
    const RegionalFormat format{QStringLiteral(":"), decimal, QStringLiteral(" ")};
    QTemporaryDir dir;
    // The folder ends with a separator, and the tests build file names by appending to it
    // directly.
    const QString folder = dir.path() + QLatin1Char('/');

    const std::optional<ReportFiles> files =
        writeReportFiles(folder, ReportChart::of(chartImage()), QStringLiteral("Olio CBD"), QStringLiteral("20/12/2023"),
                         twoRecordTable(format));
    QVERIFY(files);
    // The drawn names run from ~0 to ~9999 without leading zeros.
    QVERIFY(QRegularExpression(QStringLiteral("^~(0|[1-9][0-9]{0,3})\\.png$"))
                .match(QFileInfo(files->imagePath).fileName()).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^~(0|[1-9][0-9]{0,3})\\.html$"))
                .match(QFileInfo(files->pagePath).fileName()).hasMatch());
    QCOMPARE(QImage(files->imagePath).size(), QSize(40, 20));

    const QString t1 = QStringLiteral("<td align=center>%1</td>");
    // The expected page is five head lines, the shared header lines, seven lines per record, the
    // table's end, and the closing line. The image is referenced by its file URL.
    const QStringList expected = QStringList{
        "<html><head><style>h2{font-family: Helvetica, Tahoma, serif;} td{font-family: Helvetica, Tahoma, "
        "sans-serif;} @media print{body{background: #FFFFFF; color: #000000;} img{max-width: 100%; height: auto;} "
        "table{table-layout: fixed;} td{font-size: 7pt;} td[bgcolor]{print-color-adjust: exact; "
        "-webkit-print-color-adjust: exact;}}</style><title>Report preparazione cannabis</title></head>",
        "<body bgcolor=#000000 text=#FFFFFF><h2 align=center font-family=verdana>Report lavorazione cannabis "
        "\"Olio CBD\" del 20/12/2023</h2>",
        "<table width=100%><tr width=100%><td width=100% align=center><img src="
            + QUrl::fromLocalFile(files->imagePath).toString() + "></td></tr><tr><td align=center width=100%>",
        "Di seguito le temperature di esercizio della lavorazione",
        "</td></tr>",
    } + reportHeaderLines() + QStringList{
        "<tr width=100%>", t1.arg("10:00:01"), t1.arg("RUN"), t1.arg("1"),
        "<td align=center bgcolor=#FFA500>" + temperature + "</td>", t1.arg("60" + decimal + "0"), t1.arg("ON"),
        "</tr>",
        "<tr width=100%>", t1.arg("10:00:02"), t1.arg("STOP"), t1.arg("2"), t1.arg("23" + decimal + "4"),
        t1.arg("85" + decimal + "0"), t1.arg("OFF"), "</tr>",
        "</table>",
        "</table></body></html>",
    };
    QByteArray bytes = readAll(files->pagePath);
    // Outside Windows the system's code page is UTF-8, and the page says so
    // with a byte-order mark.
#ifndef Q_OS_WIN
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The mark is removed so the rest can be decoded and compared as UTF-8.
    bytes.remove(0, 3);
#endif
    // Every line, including the last, ends with CRLF.
    QCOMPARE(QString::fromUtf8(bytes), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // This checks that five head lines plus one closing line plus reportLineCount(2) equals the
    // lines listed above.
    QCOMPARE(expected.size(), 6 + reportLineCount(2));
}

void TestReportPage::headingEscapesMarkup_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("line");
    const QString start = QStringLiteral(
        "<body bgcolor=#000000 text=#FFFFFF><h2 align=center font-family=verdana>Report lavorazione cannabis ");
    // An empty name still gets its two quotes.
    QTest::newRow("no name: two quotes") << "" << "20/12/2023" << start + "\"\" del 20/12/2023</h2>";
    QTest::newRow("plain name unchanged") << "Lotto 12/B (2023)" << "20/12/2023"
                                          << start + "\"Lotto 12/B (2023)\" del 20/12/2023</h2>";
    // "<", ">", "\"" and "&" in the name become entities, so the name cannot open tags in the
    // page.
    QTest::newRow("script in the name")
        << "<script>alert(\"x\")</script> & co" << "20/12/2023"
        << start + "\"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; co\" del 20/12/2023</h2>";
    QTest::newRow("markup in the date") << "N" << "<b>/12/2023" << start + "\"N\" del &lt;b&gt;/12/2023</h2>";
}

void TestReportPage::headingEscapesMarkup()
{
    QFETCH(QString, nome);
    QFETCH(QString, date);
    QFETCH(QString, line);
    // Element 1 of the page head is the heading line, which follows the head and style line.
    QCOMPARE(reportPageHead(nome, date, QStringLiteral("/tmp/~1.png")).at(1), line);
}

void TestReportPage::imageSource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    // Plain paths give an unquoted file URL. A Windows path has its backslashes turned to slashes
    // and gains a third slash before the drive.
    QTest::newRow("unix path") << "/tmp/~42.png" << "file:///tmp/~42.png";
    QTest::newRow("windows path") << "C:\\Users\\user\\AppData\\Local\\temp\\~42.png"
                                  << "file:///C:/Users/user/AppData/Local/temp/~42.png";
    // When the path needs percent-encoding (space, "#", "%", "\"", ">"), the encoded URL is also
    // wrapped in double quotes.
    QTest::newRow("space") << "/tmp/my reports/~7.png" << "\"file:///tmp/my%20reports/~7.png\"";
    QTest::newRow("number sign and percent") << "/tmp/a#b%c/~7.png" << "\"file:///tmp/a%23b%25c/~7.png\"";
    QTest::newRow("quote and greater-than") << "/tmp/a\">b/~7.png" << "\"file:///tmp/a%22%3Eb/~7.png\"";
}

void TestReportPage::imageSource()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    QCOMPARE(reportImageSource(path), source);
}

void TestReportPage::twoReportsAreIndependent()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const ReportTableLines table = twoRecordTable(RegionalFormat{});
    // Two writes into one folder with the same table get separate files, four in all.
    const auto first = writeReportFiles(folder, ReportChart::of(chartImage()), QStringLiteral("A"), QStringLiteral("1"), table);
    const auto second = writeReportFiles(folder, ReportChart::of(chartImage()), QStringLiteral("B"), QStringLiteral("2"), table);
    QVERIFY(first && second);
    QCOMPARE(filesIn(dir.path()).size(), 4);
    QVERIFY(first->imagePath != second->imagePath);
    QVERIFY(first->pagePath != second->pagePath);
    // Each page shows its own image and its own heading.
    QVERIFY(readAll(first->pagePath).contains(QFileInfo(first->imagePath).fileName().toUtf8()));
    QVERIFY(readAll(second->pagePath).contains(QFileInfo(second->imagePath).fileName().toUtf8()));
    QVERIFY(readAll(second->pagePath).contains("\"B\" del 2</h2>"));
}

void TestReportPage::existingNamesAreNeverOverwritten()
{
    // On Windows the case is skipped, because it makes ten thousand files.
    SKIP_CROWDED_FOLDER();
    // All image names but one are taken: the free one is found, and no
    // existing file changes.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Makes every name from ~0.png to ~9999.png except ~4321.png, each holding "keep".
    for (int n = 0; n < 10000; ++n) {
        if (n == 4321)
            continue;
        QFile file(folder + QStringLiteral("~%1.png").arg(n));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The single free name is the one returned, with the folder prepended.
    QCOMPARE(freeTempFileName(QStringLiteral(".png"), folder), folder + QStringLiteral("~4321.png"));
    const std::optional<ReportFiles> files = writeReportFiles(folder, ReportChart::of(chartImage()), QStringLiteral("A"),
                                                              QStringLiteral("1"), twoRecordTable(RegionalFormat{}));
    QVERIFY(files);
    QCOMPARE(files->imagePath, folder + QStringLiteral("~4321.png"));
    QCOMPARE(QImage(files->imagePath).size(), QSize(40, 20));
    QCOMPARE(readAll(folder + QStringLiteral("~0.png")), QByteArray("keep"));
    QCOMPARE(readAll(folder + QStringLiteral("~9999.png")), QByteArray("keep"));
    // Other extensions draw from their own names.
    QVERIFY(files->pagePath.endsWith(QLatin1String(".html")));
    // 9999 files made here, plus the new image and the page, give 10001.
    QCOMPARE(filesIn(dir.path()).size(), 10001);
}

void TestReportPage::nameTakenMeanwhile_data()
{
    QTest::addColumn<QString>("taken");  // the extension of the name another program takes
    QTest::newRow("the image's") << ".png";
    QTest::newRow("the page's") << ".html";
}

void TestReportPage::nameTakenMeanwhile()
{
    QFETCH(QString, taken);
    // Another program makes a file under the name drawn for the image or
    // the page while they are written: it keeps its bytes, the report gets
    // other names, and the page names the image it really has.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QString stolen;
    ReportChart chart = ReportChart::of(chartImage());
    // The draw callback runs while the report is being written. It polls the folder up to 1000
    // times, 10 ms apart, for a ".~N<ext>.<word>.part" file. It then creates the final ~N<ext>
    // name that the part file was heading for.
    chart.draw = [&] {
        // The part file is there until its file is whole, and the page's is
        // named only after the image is drawn: its name can be read from it.
        const QRegularExpression part(QStringLiteral("^\\.(~\\d+%1)\\.\\w+\\.part$")
                                          .arg(QRegularExpression::escape(taken)));
        // The loop stops at the first match or after the last look.
        for (int look = 0; look < 1000 && stolen.isEmpty(); ++look) {
            for (const QString &name : filesIn(dir.path())) {
                const QRegularExpressionMatch match = part.match(name);
                if (match.hasMatch())
                    stolen = folder + match.captured(1);
            }
            if (stolen.isEmpty())
                QThread::msleep(10);
        }
        if (!stolen.isEmpty())
            writeFile(stolen, "another program's");
        return chartImage();
    };
    const std::optional<ReportFiles> files =
        writeReportFiles(folder, chart, QStringLiteral("A"), QStringLiteral("1"), twoRecordTable(RegionalFormat{}));
    // If no part file was seen in time, the case fails here rather than passing without a taken
    // name.
    QVERIFY(!stolen.isEmpty());
    QVERIFY(files);
    QCOMPARE(readAll(stolen), QByteArray("another program's"));
    QVERIFY(files->imagePath != stolen && files->pagePath != stolen);
    QCOMPARE(QImage(files->imagePath).size(), QSize(40, 20));
    const QByteArray page = readAll(files->pagePath);
    // The page must point at the image it really has, written through reportImageSource.
    QVERIFY(page.contains(reportImageSource(files->imagePath).toUtf8()));
    // The unquoted image source ends with ">", so the stolen name followed by ">" would mean the
    // page points at it.
    QVERIFY(!page.contains(QFileInfo(stolen).fileName().toUtf8() + '>'));
    // The taken file, the image and the page remain, and no part file is left behind.
    QCOMPARE(filesIn(dir.path()).size(), 3);
}

void TestReportPage::exhaustedNamesEndWithError()
{
    SKIP_CROWDED_FOLDER();
    // A "%3" in the folder's name is the folder's, not a place for a number.
    QTemporaryDir dir;
    // The folder name contains "%3" so that any argument substitution on the message text would
    // show up as a changed folder name.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("temp %3")));
    const QString folder = dir.filePath(QStringLiteral("temp %3")) + QLatin1Char('/');
    // All 10000 image names are taken, so freeTempFileName has nothing to return.
    for (int n = 0; n < 10000; ++n) {
        QFile file(folder + QStringLiteral("~%1.png").arg(n));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    try {
        freeTempFileName(QStringLiteral(".png"), folder);
        QFAIL("no name is free");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), QStringLiteral("Cannot create a new \".png\" file in \"") + QDir::toNativeSeparators(folder)
                                   + QStringLiteral("\": all 10000 names from ~0.png to ~9999.png are taken."));
    }
    // The failed search creates no file.
    QCOMPARE(filesIn(folder).size(), 10000);
}

void TestReportPage::missingFolderWritesNothing()
{
    QTemporaryDir dir;
    // The folder named "gone" is never created.
    const QString folder = dir.filePath(QStringLiteral("gone")) + QLatin1Char('/');
    try {
        writeReportFiles(folder, ReportChart::of(chartImage()), QStringLiteral("A"), QStringLiteral("1"), ReportTableLines());
        QFAIL("the folder does not exist");
    } catch (const AppError &error) {
#ifdef Q_OS_WIN
        // The expected reason is the system's own text for a path that does not exist.
        const QString reason = qt_error_string(ERROR_PATH_NOT_FOUND);
#else
        const QString reason = qt_error_string(ENOENT);
#endif
        // The error names the image file it tried to create, in native separators, followed by
        // that reason.
        QVERIFY2(QRegularExpression(QStringLiteral("^Cannot create file \"%1~(0|[1-9][0-9]{0,3})\\.png\"\\. %2$")
                                        .arg(QRegularExpression::escape(QDir::toNativeSeparators(folder)),
                                             QRegularExpression::escape(reason)))
                     .match(error.text())
                     .hasMatch(),
                 qPrintable(error.text()));
    }
    // The failed write does not create the missing folder, and nothing appears in its parent.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(filesIn(dir.path()).size(), 0);
}

void TestReportPage::pageThatCannotBeCreatedKeepsImage()
{
    SKIP_CROWDED_FOLDER();
    // No page name is left: the print ends with an error, and the image that
    // was already written stays.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Every page name is taken, while image names stay free.
    for (int n = 0; n < 10000; ++n) {
        QFile file(folder + QStringLiteral("~%1.html").arg(n));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY_THROWS_EXCEPTION(AppError, writeReportFiles(folder, ReportChart::of(chartImage()), QStringLiteral("A"),
                                                        QStringLiteral("1"), ReportTableLines()));
    // Exactly one image was written before the page failed, and it is a complete 40x20 PNG.
    const QStringList images = QDir(dir.path()).entryList({QStringLiteral("~*.png")}, QDir::Files);
    QCOMPARE(images.size(), 1);
    QCOMPARE(QImage(dir.filePath(images.first())).size(), QSize(40, 20));
}

void TestReportPage::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("error");  // a pattern
    // The pattern for a drawn name, ~0 to ~9999.
    const QString name = QStringLiteral("~(0|[1-9][0-9]{0,3})");
    // The null image's message gives the chart's size, 40x20, from chartImage.
    QTest::newRow("no picture to be had") << "null image"
                                          << "^Cannot draw the chart image \\(40x20\\): out of memory$";
    QTest::newRow("drawing out of memory") << "bad_alloc" << "^std::bad_alloc$";
    // The disk fills up: each file may grow to a limit (FullDisk.h).
#ifdef Q_OS_WIN
    const QString tooLarge;
#else
    // On Windows this stays empty, because the disk-full rows are skipped there.
    const QString tooLarge = QRegularExpression::escape(FileSizeLimit::reason());
#endif
    QTest::newRow("disk full at the page") << "page too large"
                                           << "^Cannot write file \".*[/\\\\]" + name + "\\.html\"\\. " + tooLarge + "$";
    QTest::newRow("disk full at the image") << "image too large"
                                            << "^Cannot write file \".*[/\\\\]" + name + "\\.png\"\\. " + tooLarge + "$";
    // Neither failure hides the other: the page's is said first.
    QTest::newRow("disk full at both") << "both too large"
                                       << "^Cannot write file \".*[/\\\\]" + name + "\\.html\"\\. " + tooLarge
                                              + "\nCannot write file \".*[/\\\\]" + name + "\\.png\"\\. " + tooLarge + "$";
    // A page short enough to wait in the writer's buffer: the disk is found
    // full only as the page is finished, after all of it was written.
    QTest::newRow("disk full at the short page's end")
        << "short page too large" << "^Cannot write file \".*[/\\\\]" + name + "\\.html\"\\. " + tooLarge + "$";
}

void TestReportPage::failureLeavesNothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, error);
    // The disk-full rows are exactly those whose name ends in "too large".
    const bool diskFull = failure.endsWith(QLatin1String("too large"));
#ifdef Q_OS_WIN
    if (diskFull)
        QSKIP(NoFileSizeLimit);
#endif
    // A print that fails leaves the folder as it was: no cut-off page that a
    // reader could take for a whole one, no empty or broken image.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(writeFile(dir.filePath(QStringLiteral("before.txt")), "kept"));
    ReportChart chart = ReportChart::of(chartImage());
    if (failure == QLatin1String("null image"))
        chart.draw = [] { return QImage(); };
    if (failure == QLatin1String("bad_alloc"))
        chart.draw = []() -> QImage { throw std::bad_alloc(); };
    // A noisy picture, whose PNG cannot be small.
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    if (failure == QLatin1String("image too large") || failure == QLatin1String("both too large"))
        chart = ReportChart::of(noise);
    // Records enough for a page far larger than the image.
    LogTable table;
    table.open();
    // The long page, of 20000 records, is used for the page-full and both-full rows. Every other
    // row uses two records.
    const bool longPage = failure == QLatin1String("page too large") || failure == QLatin1String("both too large");
    for (int i = 0; i < (longPage ? 20000 : 2); ++i)
        table.append(LogRecord{}, i * qint64(1000));
    const ReportTableLines lines(borrowed(table), RegionalFormat{QStringLiteral(":"), QStringLiteral("."), QString()});

    QString seen;
    {
#ifndef Q_OS_WIN
        // The short page, of two records, is over a kilobyte; the grey
        // image's PNG far less.
        std::optional<FileSizeLimit> limit;
        // The short-page row uses a 1024-byte limit, and the other disk-full rows use 64 KiB. The
        // braces end the limit's life before the folder is listed.
        if (diskFull)
            limit.emplace(failure == QLatin1String("short page too large") ? 1024 : 64 * 1024);
#endif
        try {
            writeReportFiles(folder, chart, QStringLiteral("A"), QStringLiteral("1"), lines);
            seen = QStringLiteral("no error");
        } catch (const AppError &e) {
            seen = e.text();
        } catch (const std::bad_alloc &e) {
            seen = QString::fromLatin1(e.what());
        }
    }
    // A row that throws nothing records "no error", which matches none of the patterns.
    QVERIFY2(QRegularExpression(error).match(seen).hasMatch(), qPrintable(seen));
    // Only the file made before the write remains.
    QCOMPARE(filesIn(dir.path()), QStringList{"before.txt"});
}

void TestReportPage::pageLongerThanOneSlice()
{
    // The table is encoded tens of thousands of lines at a time: 4,200
    // records give 33,610 table lines, past the first slice, with records
    // cut in the middle at the slice's edge.
    LogTable table;
    table.open();
    // Varied records, with the phase cycling 0 to 2, the running state following the phase, the
    // heater alternating and the temperature cycling from 20.0 to 69.9 in 0.1 steps. Timestamps
    // start at 08:00:00, one second apart.
    for (int i = 0; i < 4200; ++i) {
        LogRecord r;
        r.running = i % 3 != 0;
        r.phase = qint16(i % 3);
        r.temperature = double(float(20.0 + (i % 500) * 0.1));
        r.setPoint = 60.0;
        r.heater = i % 2 == 0;
        table.append(r, (8 * 3600 + i) * qint64(1000));
    }
    const ReportTableLines lines(borrowed(table),
                                 RegionalFormat{QStringLiteral(":"), QStringLiteral(","), QStringLiteral(".")});
    // The line count is checked against reportLineCount before the page is written.
    QCOMPARE(lines.count(), reportLineCount(4200));

    QTemporaryDir dir;
    const std::optional<ReportFiles> files = writeReportFiles(dir.path() + QLatin1Char('/'), ReportChart::of(chartImage()),
                                                              QStringLiteral("Lungo"), QStringLiteral("01/02/2024"),
                                                              lines);
    QVERIFY(files);
    QString expected;
    // The expected page is rebuilt from the same head and table lines the writer uses, each ending
    // in CRLF, and then encoded with the system codec.
    for (const QString &line : reportPageHead(QStringLiteral("Lungo"), QStringLiteral("01/02/2024"), files->imagePath))
        expected += line + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < lines.count(); ++i)
        expected += lines.at(i) + QStringLiteral("\r\n");
    expected += QStringLiteral("</table></body></html>\r\n");
    QByteArray bytes = readAll(files->pagePath);
#ifndef Q_OS_WIN
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    bytes.remove(0, 3);
#endif
    const QByteArray wanted = QStringEncoder(QStringConverter::System).encode(expected);
    // Sizes are compared first, so a mismatch reports two lengths instead of dumping megabytes of
    // bytes.
    QCOMPARE(bytes.size(), wanted.size());
    QVERIFY(bytes == wanted);
}

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
