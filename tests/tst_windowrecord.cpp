// The window's Registro PDF: the record it saves, where it proposes to save
// it, what it refuses, and the window while a record is written: its buttons
// off, a close that waits, Cancel, a full disk, and a file to replace.
#include "FullDisk.h"
#include "MainWindowSupport.h"

#include "core/DisplayFormat.h"
#include "core/Workstation.h"
#include "print/RecordMetadata.h"

#include <QCryptographicHash>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of a PDF as Qt writes it: one "/Type /Page" object each.
int pageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type /Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

// Everything in a folder, hidden part files too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A record's job held at its first page until let go, as a long record is.
struct HeldRecord
{
    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>(false);

    RecordWriter job() const
    {
        return [held = held, started = started](const RecordRequest &request, const PdfProgress &progress) {
            writeLogRecord(request, [&](int written, int pages) {
                *started = true;
                while (*held)
                    QThread::msleep(2);
                progress(written, pages);
            });
        };
    }
    void letGo() const { *held = false; }
};

// The sample log's window asked for a record through its button, the record
// held at its first page: what the tests of a window writing a long record
// start from.
struct RecordBeingWritten
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lotto.pdf"));
    ModalWatcher watcher;
    OpenedFiles opened;
    QPointer<MainWindow> window;
    const HeldRecord record;
    std::unique_ptr<QSignalSpy> finished;
};

} // namespace

class TestWindowRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordSavedAndHandedOver();
    void recordWithoutRecords();
    void proposedPath_data();
    void proposedPath();
    void buttonsOffWhileWriting();
    void closeWaitsForTheRecord();
    void cancelLeavesNoFile();
    void progressShownToTheEnd();
    void fullDiskShowsTheReason();
    void replaceAsksFirst_data();
    void replaceAsksFirst();
    void progressCountsAsTheUserWrites();

private:
    // The sample log, opened in a new window, with its record's answer set.
    QPointer<MainWindow> openSample(ModalWatcher &watcher, const QString &answer);
    // Opens the sample log and clicks Registro PDF with the record held;
    // false when the window never got ready for the click.
    bool startHeldRecord(RecordBeingWritten &run);
    QTemporaryDir m_folder;
    QString m_log;
};

void TestWindowRecord::initTestCase()
{
    QVERIFY(prepareApplication());
    QApplication::setApplicationVersion(QStringLiteral("1.2.3.4"));
    QVERIFY(m_folder.isValid());
    m_log = m_folder.filePath(QStringLiteral("20231220.log"));
    QVERIFY(QFile::copy(dataFile("20231220.log"), m_log));
}

QPointer<MainWindow> TestWindowRecord::openSample(ModalWatcher &watcher, const QString &answer)
{
    watcher.answerFileDialog = [answer] { return answer; };
    QPointer<MainWindow> window = startWindow({m_log});
    return window;
}

bool TestWindowRecord::startHeldRecord(RecordBeingWritten &run)
{
    run.window = openSample(run.watcher, run.path);
    if (!waitIdle(run.window))
        return false;
    run.window->setRecordWriter(run.record.job());
    run.finished = std::make_unique<QSignalSpy>(run.window.data(), &MainWindow::recordFinished);
    QTest::mouseClick(button(run.window, "recordButton"), Qt::LeftButton);
    return true;
}

void TestWindowRecord::recordSavedAndHandedOver()
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lotto.pdf"));
    ModalWatcher watcher;
    OpenedFiles opened;
    QPointer<MainWindow> window = openSample(watcher, path);
    QVERIFY(waitIdle(window));
    QSignalSpy finished(window.data(), &MainWindow::recordFinished);
    QTest::mouseClick(button(window, "recordButton"), Qt::LeftButton);
    QVERIFY(finished.wait(30000));

    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(opened.paths, QStringList{path});
    QCOMPARE(entries(out.path()), QStringList{"lotto.pdf"});
    // The record names the log it was read from, by its bytes, and who made it.
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    const std::optional<RecordSource> source = readRecordSource(pdf);
    QVERIFY(source);
    QCOMPARE(source->log.path, QFileInfo(m_log).absoluteFilePath());
    QCOMPARE(source->log.size, QFileInfo(m_log).size());
    QCOMPARE(source->log.sha256, QCryptographicHash::hash(readAll(m_log), QCryptographicHash::Sha256));
    QCOMPARE(source->maker, recordMaker(QStringLiteral("Quintara"), QStringLiteral("1.2.3.4")));
    // The same pages as the command's record of the log, made by the same code.
    const QString command = out.filePath(QStringLiteral("command.pdf"));
    writeLogRecord({m_log, command, RegionalFormat::fromLocale(QLocale()), PaperSize::A4, ExistingFile::Kept,
                    recordMaker(QStringLiteral("quintara-report"), QStringLiteral("1.2.3.4"))});
    QCOMPARE(pageCount(pdf), pageCount(readAll(command)));
    QVERIFY(pageCount(pdf) >= 2);
    QVERIFY(button(window, "recordButton")->isEnabled());
    closeWindow(window);
}

void TestWindowRecord::recordWithoutRecords()
{
    // A log with its header and no data line: the same message as Print, and
    // no dialog.
    const QString empty = m_folder.filePath(QStringLiteral("20231222.log"));
    QVERIFY(writeFile(empty, "*DATE_TIME=2023/12/22 10:00:00\r\nPREP=Vuoto\r\n"));
    ModalWatcher watcher;
    watcher.answerFileDialog = [this] { return m_folder.filePath(QStringLiteral("never.pdf")); };
    QPointer<MainWindow> window = startWindow({empty});
    QVERIFY(waitIdle(window));
    QTest::mouseClick(button(window, "recordButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    QCOMPARE(watcher.fileDialogs, 0);
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("never.pdf"))));
    closeWindow(window);
}

void TestWindowRecord::proposedPath_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("expected");

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QTest::newRow("beside the log") << m_folder.filePath(QStringLiteral("20231220.log"))
                                    << m_folder.filePath(QStringLiteral("20231220.pdf"));
    QTest::newRow("a log whose folder has gone") << m_folder.filePath(QStringLiteral("gone/20231221.log"))
                                                 << QDir(documents).filePath(QStringLiteral("20231221.pdf"));
    // Run as root, a folder cannot be made unwritable; a file in a folder's
    // place cannot be written into by anyone.
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("file")), "x"));
    QTest::newRow("a folder that is a file") << m_folder.filePath(QStringLiteral("file/20231223.log"))
                                             << QDir(documents).filePath(QStringLiteral("20231223.pdf"));
    QTest::newRow("a name with dots") << m_folder.filePath(QStringLiteral("lotto.12.log"))
                                      << m_folder.filePath(QStringLiteral("lotto.12.pdf"));
}

void TestWindowRecord::proposedPath()
{
    QFETCH(QString, log);
    QFETCH(QString, expected);
    QCOMPARE(MainWindow::proposedRecordPath(log), expected);
}

void TestWindowRecord::buttonsOffWhileWriting()
{
    RecordBeingWritten run;
    QVERIFY(startHeldRecord(run));
    QPointer<MainWindow> &window = run.window;
    QTRY_VERIFY(*run.record.started);

    QVERIFY((window->state() == MainWindow::State::WritingRecord));
    for (const char *name : {"openButton", "printButton", "recordButton"})
        QVERIFY2(!button(window, name)->isEnabled(), name);
    // Their keys do nothing either, and the window still answers.
    for (QKeySequence::StandardKey key : {QKeySequence::Open, QKeySequence::Print, QKeySequence::Save})
        QTest::keySequence(window, QKeySequence(key));
    QTest::qWait(100);
    QCOMPARE(run.watcher.fileDialogs, 1);
    QVERIFY(run.opened.paths.isEmpty());

    run.record.letGo();
    QVERIFY(run.finished->wait(30000));
    for (const char *name : {"openButton", "printButton", "recordButton"})
        QVERIFY2(button(window, name)->isEnabled(), name);
    QCOMPARE(run.opened.paths, QStringList{run.path});
    closeWindow(window);
}

void TestWindowRecord::closeWaitsForTheRecord()
{
    RecordBeingWritten run;
    QVERIFY(startHeldRecord(run));
    QPointer<MainWindow> &window = run.window;
    QTRY_VERIFY(*run.record.started);

    window->close();
    QTest::qWait(100);
    QVERIFY(!window.isNull());
    QVERIFY(!QFileInfo::exists(run.path));
    run.record.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    // The record asked for is whole.
    QVERIFY(readRecordSource(readAll(run.path)));
    QCOMPARE(entries(run.out.path()), QStringList{"lotto.pdf"});
}

void TestWindowRecord::cancelLeavesNoFile()
{
    RecordBeingWritten run;
    QVERIFY(startHeldRecord(run));
    QPointer<MainWindow> &window = run.window;
    QTRY_VERIFY(*run.record.started);

    // A record held this long shows its progress, with its Cancel.
    QTRY_VERIFY_WITH_TIMEOUT(window->recordProgress() && window->recordProgress()->isVisible(), 5000);
    auto *cancel = window->recordProgress()->findChild<QPushButton *>();
    QVERIFY(cancel);
    // In the user's language, as the program installs it.
    const bool italian = QLocale().language() == QLocale::Italian;
    QCOMPARE(cancel->text(), italian ? QStringLiteral("Annulla") : QStringLiteral("Cancel"));
    const QString label = window->recordProgress()->labelText();
    QVERIFY2(label.startsWith(italian ? QStringLiteral("Scrittura del registro PDF") : QStringLiteral("Writing the PDF record")),
             qPrintable(label));
    QTest::mouseClick(cancel, Qt::LeftButton);
    run.record.letGo();
    QVERIFY(run.finished->wait(30000));

    QCOMPARE(entries(run.out.path()), QStringList());
    QVERIFY(run.opened.paths.isEmpty());
    QCOMPARE(run.watcher.boxes.size(), 0);
    QVERIFY(button(window, "recordButton")->isEnabled());
    closeWindow(window);
}

void TestWindowRecord::progressShownToTheEnd()
{
    // The progress dialog, once shown, lets the window's events run each
    // time it moves on; the record's end is among them, and the pages
    // reported around it must find the dialog still there.
    RecordBeingWritten run;
    QVERIFY(startHeldRecord(run));
    QPointer<MainWindow> &window = run.window;
    QTRY_VERIFY_WITH_TIMEOUT(window->recordProgress() && window->recordProgress()->isVisible(), 5000);
    run.record.letGo();
    QVERIFY(run.finished->wait(30000));
    QTest::qWait(200);

    QVERIFY(window);
    QCOMPARE(run.opened.paths, QStringList{run.path});
    QVERIFY(pageCount(readAll(run.path)) > 1);
    QCOMPARE(run.watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestWindowRecord::fullDiskShowsTheReason()
{
#ifdef Q_OS_WIN
    QSKIP(NoFileSizeLimit);
#else
    // A run of some hours, whose record is a few hundred kilobytes.
    QByteArray long_ = "*DATE_TIME=2023/12/25 06:00:00\r\nPREP=Lotto lungo\r\n";
    for (int i = 0; i < 20000; ++i)
        long_ += i % 500 < 20 ? "#R 1 118.5 115.0 P=075 H\r\n" : "#R 1 115.0 115.0 P=075 H\r\n";
    const QString log = m_folder.filePath(QStringLiteral("20231225.log"));
    QVERIFY(writeFile(log, long_));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lotto.pdf"));
    ModalWatcher watcher;
    watcher.answerFileDialog = [path] { return path; };
    OpenedFiles opened;
    QPointer<MainWindow> window = startWindow({log});
    QVERIFY(waitIdle(window));
    QSignalSpy finished(window.data(), &MainWindow::recordFinished);
    {
        // Well past the record's first page, which is written in one piece
        // with the fonts and the chart.
        const FileSizeLimit full(256 * 1024);
        QTest::mouseClick(button(window, "recordButton"), Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QCOMPARE(watcher.texts(), QStringList{QCoreApplication::translate("WrittenFiles", "Cannot write file \"%1\". %2")
                                                  .arg(QDir::toNativeSeparators(path), FileSizeLimit::reason())});
    }
    QCOMPARE(entries(out.path()), QStringList());
    QVERIFY(opened.paths.isEmpty());
    closeWindow(window);
#endif
}

void TestWindowRecord::replaceAsksFirst_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced once asked") << true;
    QTest::newRow("kept when the answer is no") << false;
}

void TestWindowRecord::replaceAsksFirst()
{
    QFETCH(bool, replace);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lotto.pdf"));
    QVERIFY(writeFile(path, "an older record"));
    ModalWatcher watcher;
    watcher.answerBox = [replace](const SeenBox &) { return replace ? QMessageBox::Yes : QMessageBox::No; };
    OpenedFiles opened;
    QPointer<MainWindow> window = openSample(watcher, path);
    // Asked again after a no, the dialog is then left.
    int asked = 0;
    watcher.answerFileDialog = [&asked, path] { return asked++ == 0 ? path : QString(); };
    QVERIFY(waitIdle(window));
    QSignalSpy finished(window.data(), &MainWindow::recordFinished);
    QTest::mouseClick(button(window, "recordButton"), Qt::LeftButton);
    if (replace)
        QVERIFY(finished.wait(30000));
    else
        QTRY_COMPARE(watcher.fileDialogs, 2);

    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY2(watcher.boxes.first().text.contains(QStringLiteral("lotto.pdf")), qPrintable(watcher.boxes.first().text));
    if (replace) {
        QVERIFY(readRecordSource(readAll(path)));
        QCOMPARE(opened.paths, QStringList{path});
    } else {
        QCOMPARE(readAll(path), QByteArray("an older record"));
        QVERIFY(opened.paths.isEmpty());
        QVERIFY(!(window->state() == MainWindow::State::WritingRecord));
    }
    QCOMPARE(entries(out.path()), QStringList{"lotto.pdf"});
    closeWindow(window);
}

void TestWindowRecord::progressCountsAsTheUserWrites()
{
    // A week's record runs to thousands of pages: the counts read as the
    // user's settings write them ("1.234" in Italian, "1,234" in English).
    QTemporaryDir out;
    ModalWatcher watcher;
    OpenedFiles opened;
    QPointer<MainWindow> window = openSample(watcher, out.filePath(QStringLiteral("lotto.pdf")));
    QVERIFY(waitIdle(window));
    const auto held = std::make_shared<std::atomic<bool>>(true);
    window->setRecordWriter([held](const RecordRequest &request, const PdfProgress &progress) {
        progress(1234, 2016);
        while (*held)
            QThread::msleep(2);
        writeLogRecord(request);
    });
    QSignalSpy finished(window.data(), &MainWindow::recordFinished);
    QTest::mouseClick(button(window, "recordButton"), Qt::LeftButton);

    const RegionalFormat format = RegionalFormat::fromLocale(QLocale());
    const QString total = formatCount(2016, format);
    QVERIFY(total != QStringLiteral("2016"));
    QTRY_VERIFY_WITH_TIMEOUT(window->recordProgress() && window->recordProgress()->labelText().contains(total), 5000);
    const QString label = window->recordProgress()->labelText();
    QVERIFY2(label.contains(formatCount(1234, format)), qPrintable(label));
    *held = false;
    QVERIFY(finished.wait(30000));
    closeWindow(window);
}

QTEST_MAIN(TestWindowRecord)
#include "tst_windowrecord.moc"
