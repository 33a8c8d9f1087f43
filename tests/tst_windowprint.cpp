// Print in the window: the image and the page it writes, what it refuses,
// and the same page and pixels as quintara-report's for the same log.
#include "FullDisk.h"
#include "MainWindowSupport.h"
#include "ReportCommand.h"
#include "TempFolderOverride.h"

#include "ui/LogChart.h"

#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Returns an empty array when the file cannot be opened, so a page that was never written compares
// as having a single empty line rather than failing here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A run shaped like the machine's: stopped at room temperature, then phase 1
// at 115 and phase 2 at 85 with the temperature swinging 9 either side, so
// that every colour shows, then stopped again.
QByteArray generatedLog(int records)
{
    // The two header lines carry the same CRLF endings as the data lines appended below, so the
    // generated log is laid out like the sample files.
    QByteArray log = "*DATE_TIME=2023/12/25 06:00:00\r\nPREP=Lotto lungo\r\n";
    for (int i = 0; i < records; ++i) {
        // Position in the run from 0 up to just under 1; with 7200 records, record 144 is the
        // first at 0.02 and so the first one running.
        const double at = double(i) / records;
        const bool running = at >= 0.02 && at < 0.95;
        // Phase 0 while stopped, 1 in the first half of the run and 2 from halfway on; the set
        // point follows the phase, and 0 when stopped.
        const int phase = !running ? 0 : at < 0.5 ? 1 : 2;
        const double setPoint = phase == 1 ? 115.0 : phase == 2 ? 85.0 : 0.0;
        // A sine of amplitude 9 over a period of about 1508 records, so a two-hour log sweeps
        // above and below the set point several times.
        const double swing = 9.0 * std::sin(i / 240.0);
        // Rounded to one decimal: at 115 with a swing of 3.14159 the value is 118.14159, times 10
        // gives 1181.4159, which rounds to 1181 and gives 118.1.
        const double temperature = std::round(((running ? setPoint : 20.0) + swing) * 10.0) / 10.0;
        // The last flag is true only while running and in the half of the swing below the set
        // point.
        log += logDataLine(running, phase, temperature, setPoint, running && swing < 0) + "\r\n";
    }
    return log;
}

// The page's line that shows the chart, with the image's address taken out;
// empty when the address does not name the image.
QByteArray withoutImageAddress(const QByteArray &line, const QString &image)
{
    const QByteArray start = "<img src=";
    // The closing '>' is searched for from the tag's start, so a '>' earlier in the line is not
    // taken as its end.
    const qsizetype from = line.indexOf(start);
    const qsizetype to = line.indexOf('>', from);
    // A line without the tag, or with a tag that never closes, gives the empty result the callers
    // check for.
    if (from < 0 || to < 0)
        return {};
    const QByteArray address = line.mid(from + start.size(), to - from - start.size());
    if (!address.endsWith('/' + QFileInfo(image).fileName().toUtf8()))
        return {};
    return line.left(from + start.size()) + line.mid(to);
}

} // namespace

class TestWindowPrint : public QObject
{
    Q_OBJECT

private slots:
    // Every test below starts a window, so the application must be prepared first.
    void initTestCase();
    void printWritesImageAndPage();
    void printWithoutRecords_data();
    void printWithoutRecords();
    void printFails_data();
    void printFails();
    void printOnAFullDisk_data();
    void printOnAFullDisk();
    void printMatchesReportCommand_data();
    void printMatchesReportCommand();
};

void TestWindowPrint::initTestCase()
{
    QVERIFY(prepareApplication());
}

void TestWindowPrint::printWritesImageAndPage()
{
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    // A reference to the handler's list, so the sizes read after each print see the paths
    // collected since.
    OpenedFiles handler;
    const QStringList &opened = handler.paths;
    QVERIFY(waitIdle(window));

    // The checks run straight after the click without waiting, so the print has to finish within
    // the click itself.
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    QCOMPARE(watcher.boxes.size(), 0);
    QStringList files = folder.files();
    QCOMPARE(files.size(), 2);
    // value(0) gives an empty name when no file matches, which leaves a path to the folder and
    // makes the checks below fail.
    const QString image = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".png")).value(0);
    const QString page = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".html")).value(0);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QDir::fromNativeSeparators(opened[0]), page);  // Windows hands on backslashes
    // The chart as on screen: its size there, in the screen's pixels.
    const qreal ratio = window->chart()->devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    // The logical size scaled to device pixels: a chart of 800 by 400 at a ratio of 1.5 must give
    // a 1200 by 600 image.
    QCOMPARE(QImage(image).size(), (QSizeF(window->chart()->size()) * ratio).toSize());
    QFile pageFile(page);
    QVERIFY(pageFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pageFile.readAll();
    QVERIFY(bytes.contains("Report lavorazione cannabis \"Prova A\" del 20/12/2023</h2>\r\n"));
    // The page names the image by its encoded file URL.
    QVERIFY(bytes.contains("<img src=" + QUrl::fromLocalFile(image).toEncoded() + "></td>"));
    QVERIFY(bytes.contains("<td align=center>10:15:31</td>\r\n"));
    QVERIFY(bytes.endsWith("</table>\r\n</table></body></html>\r\n"));

    // A second print: a second pair, the first one untouched.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    // Four files means the second print wrote under new names instead of over the first pair.
    QCOMPARE(folder.files().size(), 4);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0] != opened[1]);
    closeWindow(window);
}

void TestWindowPrint::printWithoutRecords_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Three ways to have nothing to print: no log given, a log with no data lines, and a log whose
    // load fails.
    QTest::newRow("before any load") << QStringList();
    QTest::newRow("log without data lines") << QStringList{dataFile("20231222.log")};
    QTest::newRow("after a failed load") << QStringList{dataFile("20231221.log")};
}

void TestWindowPrint::printWithoutRecords()
{
    QFETCH(QStringList, arguments);
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow(arguments);
    OpenedFiles opened;
    QVERIFY(waitIdle(window));
    // A load that fails at start shows its own box; clearing it leaves only the box the print
    // raises.
    watcher.boxes.clear();
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    QCOMPARE(folder.files(), QStringList());
    QCOMPARE(opened.paths.size(), 0);
    closeWindow(window);
}

void TestWindowPrint::printFails_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("error");  // a pattern; %1 is the temporary folder
#ifdef Q_OS_WIN
    // The system's own text for a missing path, which the box is expected to show after the file
    // name.
    const QString reason = qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    const QString reason = qt_error_string(ENOENT);
#endif
    // The name is matched as the folder's path, then "~" and a number from 0 to 9999 without
    // leading zeros; %1 is filled in by the test.
    QTest::newRow("temporary folder missing")
        << "missing folder"
        << QLatin1Char('^')
               + textPattern(QCoreApplication::translate("WrittenFiles", "Cannot create file \"%1\". %2"),
                             {QStringLiteral("%1~(0|[1-9][0-9]{0,3})\\.png"), QRegularExpression::escape(reason)})
               + QLatin1Char('$');
    QTest::newRow("chart squeezed to nothing")
        << "chart without area"
        << QLatin1Char('^')
               + textPattern(QCoreApplication::translate("ReportPage", "Cannot print: the chart has no area to draw. "
                                                                       "Make the chart panel larger and print again."))
               + QLatin1Char('$');
}

void TestWindowPrint::printFails()
{
    QFETCH(QString, problem);
    QFETCH(QString, error);

    TempFolder folder;
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    OpenedFiles opened;
    QVERIFY(waitIdle(window));

    // The folder exists, but "temp" inside it is never made, so the override points at a path that
    // is not there.
    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(QStringLiteral("temp"));
    std::optional<TempFolderOverride> redirect;
    if (problem == QLatin1String("missing folder")) {
        redirect.emplace(missing);
    } else {
        // A restored window at its smallest leaves the chart no width.
        window->showNormal();
        window->resize(1, 1);
        // The resize is applied through the layout, so the test retries until the chart's size is
        // actually empty.
        QTRY_VERIFY(window->chart()->size().isEmpty());
    }
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    // The override ends before the checks, so the folder test below looks at the normal temporary
    // folder again.
    redirect.reset();

    QCOMPARE(watcher.boxes.size(), 1);
    // Only the missing-folder pattern holds %1; it gets that folder's native path with a trailing
    // separator, escaped, while the chart error is matched as it stands.
    const QString pattern = error.contains(QLatin1String("%1"))
                                ? error.arg(QRegularExpression::escape(QDir::toNativeSeparators(missing + QLatin1Char('/'))))
                                : error;
    QVERIFY2(QRegularExpression(pattern).match(watcher.boxes[0].text).hasMatch(), qPrintable(watcher.boxes[0].text));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    // The print must not create the missing folder on its way to failing.
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(folder.files(), QStringList());  // nothing left behind
    QCOMPARE(opened.paths.size(), 0);
    closeWindow(window);
}

void TestWindowPrint::printOnAFullDisk_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("files");  // those that fill the disk, in the order the box names them
    // With 20000 records the page also outgrows the limit; with three only the image does.
    QTest::newRow("at the page and the image") << 20000 << QStringList{"html", "png"};
    QTest::newRow("at the image") << 3 << QStringList{"png"};
}

void TestWindowPrint::printOnAFullDisk()
{
#ifdef Q_OS_WIN
    QSKIP(NoFileSizeLimit);
#else
    QFETCH(int, records);
    QFETCH(QStringList, files);
    // Each Print on a full disk: the system's reason in the box, and no
    // cut-off page or broken image left behind, however often it is tried.
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("20231225.log"));
    QVERIFY(writeFile(log, generatedLog(records)));
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({log});
    OpenedFiles opened;
    QVERIFY(waitIdle(window));
    QStringList lines;
    for (const QString &file : files)
        lines << textPattern(QCoreApplication::translate("WrittenFiles", "Cannot write file \"%1\". %2"),
                             {QRegularExpression::escape(QDir::toNativeSeparators(folder.path() + QLatin1Char('/')))
                                  + QStringLiteral("~(0|[1-9][0-9]{0,3})\\.") + file,
                              QRegularExpression::escape(FileSizeLimit::reason())});
    // Anchored and joined by newlines, so the box must name exactly these files, one per line, in
    // this order.
    const QString pattern = QLatin1Char('^') + lines.join(QLatin1Char('\n')) + QLatin1Char('$');
    // A second try shows that a failure leaves nothing behind that would change the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            // An 8192-byte limit in force only for this click; it ends with the block, before the
            // checks.
            const FileSizeLimit full(8 * 1024);
            QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
        }
        QCOMPARE(watcher.boxes.size(), attempt + 1);
        QVERIFY2(QRegularExpression(pattern).match(watcher.boxes.last().text).hasMatch(),
                 qPrintable(watcher.boxes.last().text));
        QCOMPARE(folder.files(), QStringList());
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
    QCOMPARE(opened.paths.size(), 0);
    // With room again, Print works.
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    QCOMPARE(folder.files().size(), 2);
    QCOMPARE(opened.paths.size(), 1);
    closeWindow(window);
#endif
}

void TestWindowPrint::printMatchesReportCommand_data()
{
    QTest::addColumn<int>("records");  // 0: the sample log; otherwise a log made this long
    QTest::newRow("sample log") << 0;
    QTest::newRow("two hours") << 7200;
}

void TestWindowPrint::printMatchesReportCommand()
{
    QFETCH(int, records);
    QTemporaryDir logs;
    QString log = dataFile("20231220.log");
    if (records > 0) {
        log = logs.filePath(QStringLiteral("20231225.log"));
        QVERIFY(writeFile(log, generatedLog(records)));
    }

    TempFolder folder;
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({log});
    const OpenedFiles opened;
    QVERIFY(waitIdle(window));
    // Each generated line becomes one record; the sample log holds three.
    QCOMPARE(window->logTable().recordCount(), records > 0 ? records : 3);
    // The command draws one pixel a point; a scaled screen draws its text larger.
    if (window->chart()->devicePixelRatioF() != 1.0)
        QSKIP("the window draws at more than one pixel a point");
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    // The window is closed before the comparison, so only files already written by the click
    // count.
    closeWindow(window);
    QCOMPARE(watcher.boxes.size(), 0);
    const QStringList files = folder.files();
    QCOMPARE(files.size(), 2);
    const QString windowPage = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".html")).value(0);
    const QString windowImage = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".png")).value(0);
    const QImage printed(windowImage);
    QVERIFY(!printed.isNull());

    QTemporaryDir out;
    // The window's image size is passed on, so the command draws at the same size; at a ratio of 1
    // that is the chart's size.
    const QString size = QStringLiteral("%1x%2").arg(printed.width()).arg(printed.height());
    const ReportRun run = runReport({"--size", size, "--dir", out.path(), log});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The command prints the page's path on its output; trimming drops the line end.
    const QString commandPage = run.out.trimmed();
    const QStringList images = QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(images.size(), 1);
    const QString commandImage = out.filePath(images[0]);

    // Line by line, the same bytes; line 3 differs only in the image it names.
    const QList<QByteArray> windowLines = readAll(windowPage).split('\n');
    const QList<QByteArray> commandLines = readAll(commandPage).split('\n');
    QCOMPARE(commandLines.size(), windowLines.size());
    QVERIFY(windowLines.size() > 3);
    for (qsizetype i = 0; i < windowLines.size(); ++i) {
        // Index 2 is the page's third line, the one with the image address, checked apart below.
        if (i == 2)
            continue;
        if (commandLines[i] != windowLines[i])
            QFAIL(qPrintable(QStringLiteral("line %1: \"%2\" from the command, \"%3\" from the window")
                                 .arg(i + 1)
                                 .arg(QString::fromUtf8(commandLines[i]), QString::fromUtf8(windowLines[i]))));
    }
    const QByteArray windowLine3 = withoutImageAddress(windowLines[2], windowImage);
    // An empty result means the window's line did not name its own image; the line itself is
    // shown.
    QVERIFY2(!windowLine3.isEmpty(), windowLines[2].constData());
    QCOMPARE(withoutImageAddress(commandLines[2], commandImage), windowLine3);

    // The same picture, pixel for pixel.
    const QImage drawn = QImage(commandImage).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = printed.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), shown.size());
    qsizetype differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            differing += drawn.pixel(x, y) != shown.pixel(x, y);
    }
    QCOMPARE(differing, qsizetype(0));
}

QTEST_MAIN(TestWindowPrint)
#include "tst_windowprint.moc"
