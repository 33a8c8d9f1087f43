// Files and moments that try to break the program: each must give a clear
// error or a correct partial result, never a crash, a hang or a lost file.
#include "MainWindowSupport.h"
#include "TempFolderOverride.h"
#include "TestSupport.h"

#include "core/AppError.h"
#include "core/LoadedLog.h"
#include "core/LogTable.h"
#include "ui/LogChart.h"
#include "ui/MainWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Holds the outcome of one read, so every row is checked the same way whether or not the read
// failed.
struct Parsed
{
    QString error;
    LoadedLog log;  // on an error, only what the header lines gave
};

// readLog either returns a whole log or throws LogReadError. On a throw, out.log is never
// assigned, so only the error text and the two header values are written and out.log.table stays
// as it was.
void parseInto(const QString &path, Parsed &out)
{
    try {
        out.log = readLog(path);
    } catch (const LogReadError &error) {
        out.error = error.text();
        out.log.preparationName = error.preparationName();
        out.log.preparationDate = error.preparationDate();
    }
}

// What every stored record must satisfy, whatever the file held.
bool recordsAreSound(const LogTable &table, QString *why)
{
    // A sound record has a time within one day, a phase from 0 to 9, and a temperature and set
    // point that are finite and exactly representable as floats. Each record must also come 1000
    // ms after the one before it.
    for (qsizetype i = 0; i < table.recordCount(); ++i) {
        const LogRecord &r = table.record(i);
        // Adding a whole day before the % keeps the difference non-negative and lets it wrap past
        // midnight. For example, a previous time of 86'399'000 and a current time of 0 give (0 -
        // 86'399'000 + 86'400'000) % 86'400'000 = 1000.
        const bool ok = r.timeMs >= 0 && r.timeMs < 86'400'000 && r.phase >= 0 && r.phase <= 9
                        && std::isfinite(r.temperature) && std::isfinite(r.setPoint)
                        && double(float(r.temperature)) == r.temperature && double(float(r.setPoint)) == r.setPoint
                        && (i == 0 || (r.timeMs - table.record(i - 1).timeMs + 86'400'000) % 86'400'000 == 1000);
        if (!ok) {
            *why = QStringLiteral("record %1 is not sound").arg(i);
            return false;
        }
    }
    return true;
}

// A fixed seed gives the same bytes on every run, so a failing row can be repeated. The callers
// pass 1 << 20, a multiple of four, so fillRange fills every byte.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

// The first two tests read files through readLog directly. The last two drive a MainWindow through
// its buttons, with ModalWatcher answering dialogs and collecting message boxes.
class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void hostileFiles_data();
    void hostileFiles();
    void specialPaths_data();
    void specialPaths();
    void hundredLoadsInARow();
    void hundredPrints();
};

void TestHostile::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");    // a regular expression; empty: no error
    QTest::addColumn<int>("records");      // -1: any number
    QTest::addColumn<int>("nameLength");   // -1: any

    // Most rows start with a valid date line, so the reader gets past the header and the hostile
    // bytes reach the record parsing.
    const QByteArray header = "*DATE_TIME=2023/12/20 10:15:30\r\n";
    QTest::newRow("random binary, 1 MB") << randomBytes(1 << 20, 7) << QString() << -1 << -1;
    QTest::newRow("random binary after a header") << header + randomBytes(1 << 20, 11) << QString() << -1 << -1;
    QTest::newRow("one 10 MB line without line end") << QByteArray(10 << 20, 'x') << QString() << 0 << 0;
    // The name line runs to the end of the file with no line end and is still kept whole: 10 << 20
    // = 10'485'760 characters.
    QTest::newRow("10 MB name") << header + "PREP=" + QByteArray(10 << 20, 'n') << QString() << 0 << (10 << 20);
    QTest::newRow("10 MB of line ends") << header + QByteArray(10 << 20, '\n') << QString() << 0 << 0;
    QTest::newRow("bytes invalid in the code page")
        << header + "PREP=Lotto \xC3\x28\xFF\r\n#R 1 02\xC3" "5.5 060.0 P=075 H\r\n#R 1 025.5 060.0 P=075 H\r\n"
        << QString() << 1 << 9;  // "Lotto " and two replacement characters around "("
    // After a UTF-16 byte-order mark, the one trailing byte cannot form a character; the read must
    // still end with no error and no records.
    QTest::newRow("odd byte count in UTF-16")
        << QByteArray("\xFF\xFE") + QByteArray("*\0D\0", 4) + QByteArray(1, 'x') << QString() << 0 << 0;
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << QString() << 0 << 0;
    // This is the only row expected to fail. The pattern is anchored at both ends, so the whole
    // error text must match it, and no record may be kept.
    QTest::newRow("header time of letters") << QByteArray("*DATE_TIME=2023/12/20 ab:cd:ef\r\n#R 1 025.5 060.0")
                                            << QStringLiteral("^'ef' is not a valid integer value$") << 0 << 0;
    QTest::newRow("a hundred thousand date markers")
        << header + QByteArray("*DATE_TIME=9999/99/99 99:99:99\r\n").repeated(100000) << QString() << 0 << 0;
    // Of four record lines with an overflowing exponent, a tiny value, a large negative set point
    // and all zeros, three are kept. The soundness check then requires each kept record to be
    // finite and float-exact.
    QTest::newRow("extreme numbers")
        << header + "#R 1 9E999 060.0\r\n#R 1 1E-99 -1E38\r\n#R 1 -0000 00000\r\n#R 1 99999 99999 P=075 H\r\n"
        << QString() << 3 << 0;
}

void TestHostile::hostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, records);
    QFETCH(int, nameLength);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, bytes));
    Parsed parsed;
    parseInto(path, parsed);
    // An empty pattern means the read must end with no error text at all.
    if (error.isEmpty())
        QCOMPARE(parsed.error, QString());
    else
        QVERIFY2(QRegularExpression(error).match(parsed.error).hasMatch(), qPrintable(parsed.error));
    if (records >= 0)
        QCOMPARE(parsed.log.table->recordCount(), records);
    if (nameLength >= 0)
        QCOMPARE(parsed.log.preparationName.size(), nameLength);
    QString why;
    // The soundness check runs on every row, including the failing one, whose table holds whatever
    // the reader kept.
    QVERIFY2(recordsAreSound(*parsed.log.table, &why), qPrintable(why));

    // Reading never changes the file.
    QFile file(path);
    // Comparing every byte, including the 10 MB rows, catches any write to the file or any
    // truncation.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == bytes);
}

void TestHostile::specialPaths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The system's own words, in the language of the locale under test.
#ifdef Q_OS_WIN
    // Windows opens no folder as a file, and says so.
    QTest::newRow("folder") << "folder" << qt_error_string(ERROR_ACCESS_DENIED);
    QTest::newRow("path that vanished") << "vanished" << qt_error_string(ERROR_FILE_NOT_FOUND);
#else
    // Outside Windows, the folder and vanished rows expect the system's message for EISDIR or
    // ENOENT, as qt_error_string gives it.
    QTest::newRow("folder") << "folder" << qt_error_string(EISDIR);
    QTest::newRow("path that vanished") << "vanished" << qt_error_string(ENOENT);
#endif
#ifdef Q_OS_UNIX
    // These three must be refused with a fixed reason rather than read: /dev/zero never ends,
    // /dev/null is empty, and under POSIX, opening a FIFO for reading with no writer blocks.
    QTest::newRow("pipe without a writer") << "fifo" << "Not a regular file";
    QTest::newRow("device that never ends") << "/dev/zero" << "Not a regular file";
    QTest::newRow("empty device") << "/dev/null" << "Not a regular file";
#endif
}

void TestHostile::specialPaths()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QString path;
    if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind == QLatin1String("vanished")) {
        path = dir.filePath(QStringLiteral("20231220.log"));
        // The file is created and then removed, so the path belongs to a real folder but no longer
        // exists when the reader opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::remove(path));  // gone between the check and the open
    } else if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        path = dir.filePath(QStringLiteral("20231220.log"));
        // With mode 0600 only the owner can read and write the FIFO. Where one cannot be made, the
        // row is skipped rather than failed.
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            QSKIP("cannot make a FIFO here");
#endif
    } else {
        // The remaining rows name a device path directly, and a system without that device skips
        // the row.
        path = kind;
        if (!QFileInfo::exists(path))
            QSKIP("no such device here");
    }

    Parsed parsed;
    parseInto(path, parsed);
    // Every special path gives the same kind of message: the absolute path in native separators,
    // in quotes, followed by the reason. Nothing from the header is filled in.
    QCOMPARE(parsed.error, QStringLiteral("Cannot open file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason));
    QCOMPARE(parsed.log.table->recordCount(), 0);
    QCOMPARE(parsed.log.preparationName, QString());
    QCOMPARE(parsed.log.preparationDate, QString());
}

// Cycles through four files a hundred times by answering the open dialog. Each load must finish
// within 10 s before its count and title are checked.
void TestHostile::hundredLoadsInARow()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = new MainWindow({});
    window->show();
    auto *open = window->findChild<QPushButton *>(QStringLiteral("openButton"));
    QTRY_VERIFY(open->isEnabled());

    const char *const files[] = {"20231220.log", "20240105.log", "20231222.log", "20231221.log"};
    // The counts match the files by index; the last two files give no records.
    const int expected[] = {3, 2, 0, 0};
    for (int i = 0; i < 100; ++i) {
        const int which = i % 4;
        // The name is captured by value, so each dialog answer gives the file chosen for this
        // pass.
        watcher.answerFileDialog = [name = files[which]] { return dataFile(name); };
        QTest::mouseClick(open, Qt::LeftButton);
        // Only when the button is enabled and the window reports idle is the load treated as
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(open->isEnabled() && window->isIdle(), 10000);
        QCOMPARE(window->logTable().recordCount(), expected[which]);
        // A log that cannot be read is named all the same, with nothing shown.
        QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - ") + QLatin1String(files[which]));
    }
    // The one broken file in four showed its error each time, nothing else.
    QCOMPARE(watcher.boxes.size(), 25);
    window->close();
    // The QPointer becomes null only once the window object is destroyed, so this waits for
    // closing to delete the window.
    QTRY_VERIFY(window.isNull());
}

// TempFolderOverride sends the program's temporary files into a folder of the test's own, so they
// can be counted. OpenedFiles records each path handed off for opening.
void TestHostile::hundredPrints()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("temp"));
    QVERIFY(QDir().mkdir(folder));
    // It is held in a unique_ptr so the override can end before the checks, while the window still
    // exists.
    auto redirect = std::make_unique<TempFolderOverride>(folder);

    ModalWatcher watcher;
    QPointer<MainWindow> window = new MainWindow({dataFile("20231220.log")});
    OpenedFiles handler;
    const QStringList &opened = handler.paths;
    window->show();
    auto *print = window->findChild<QPushButton *>(QStringLiteral("printButton"));
    QTRY_VERIFY(print->isEnabled() && window->isIdle());
    // The hundred clicks come with no wait between them, yet each must still give its own page.
    for (int i = 0; i < 100; ++i)
        QTest::mouseClick(print, Qt::LeftButton);
    redirect.reset();
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(opened.size(), 100);
    // Turning the list into a set shows that all hundred opened paths differ, rather than one path
    // opened again and again.
    QCOMPARE(QSet<QString>(opened.begin(), opened.end()).size(), 100);

    // Every page shows its own image, which is there and whole.
    QSet<QString> images;
    const QRegularExpression source(QStringLiteral("<img src=(file://[^>]+)>"));
    for (const QString &page : opened) {
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Each page must end with its closing tags and CRLF, so a page cut short fails here.
        QVERIFY(text.endsWith(QLatin1String("</table></body></html>\r\n")));
        const QString image = QUrl(source.match(text).captured(1)).toLocalFile();
        // The image must load and match the chart's current size; an empty path means the tag was
        // missing.
        QVERIFY2(!image.isEmpty() && QImage(image).size() == window->chart()->size(), qPrintable(image));
        images.insert(image);
    }
    QCOMPARE(images.size(), 100);
    // A hundred pages plus a hundred images make 200 files, so none was overwritten and nothing
    // else was left in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 200);
    window->close();
    QTRY_VERIFY(window.isNull());
}

// QTEST_MAIN builds a full QApplication, which the window tests need.
QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
