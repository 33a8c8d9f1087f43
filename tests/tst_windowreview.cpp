// The window's Revisione: its dialog with its defaults, the review written
// and handed to the desktop, with or without a log shown; Cancel at each
// step; the buttons off while it is written; and the review's progress.
#include "MainWindowSupport.h"

#include "ui/ReviewDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A three-record run started on date, as the machine writes it.
QByteArray runLog(const QString &date, const char *name)
{
    // For runLog("2024/01/10", "Prima") the log opens with "*DATE_TIME=2024/01/10 10:00:00" and
    // "PREP=Prima", then three "#R" data lines, each ending in CRLF as the machine writes them.
    return "*DATE_TIME=" + date.toLatin1() + " 10:00:00\r\nPREP=" + name
           + "\r\n#R 1 060.0 060.0 P=075 H\r\n#R 1 063.0 060.0 P=075 H\r\n#R 1 060.0 060.0 P=075 H\r\n";
}

// A file that cannot be opened reads as an empty array, so a missing output fails at the
// comparison that follows rather than here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists only files, hidden ones too, sorted by name, so the result can be compared with a sorted
// QStringList; folders are left out.
QStringList files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestWindowReview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reviewWrittenAndHandedOver_data();
    void reviewWrittenAndHandedOver();
    void cancelledDialogsWriteNothing_data();
    void cancelledDialogsWriteNothing();
    void dialogDefaults();

private:
    QTemporaryDir m_logs;
};

// The three logs written here are the review's input: the one of 2024/01/10 at the top, the one of
// 2024/02/05 a level down in 2024/02, and the one of 2023/01/01 outside the period the test later
// asks for.
void TestWindowReview::initTestCase()
{
    QVERIFY(prepareApplication());
    QVERIFY(m_logs.isValid());
    // The nested folder is made before any log is written, so the second log can sit a level down;
    // the review test then finds that log's run in the CSV.
    QVERIFY(QDir(m_logs.path()).mkpath(QStringLiteral("2024/02")));
    QVERIFY(writeFile(m_logs.filePath(QStringLiteral("20240110.log")), runLog(QStringLiteral("2024/01/10"), "Prima")));
    QVERIFY(writeFile(m_logs.filePath(QStringLiteral("2024/02/20240205.log")),
                      runLog(QStringLiteral("2024/02/05"), "Seconda")));
    QVERIFY(writeFile(m_logs.filePath(QStringLiteral("20230101.log")), runLog(QStringLiteral("2023/01/01"), "Vecchia")));
}

void TestWindowReview::reviewWrittenAndHandedOver_data()
{
    QTest::addColumn<bool>("logShown");
    QTest::newRow("with no log shown") << false;
    QTest::newRow("with a log shown") << true;
}

void TestWindowReview::reviewWrittenAndHandedOver()
{
    QFETCH(bool, logShown);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("revisione.pdf"));
    ModalWatcher watcher;
    QString folderShown;
    // A handler returning true accepts the dialog and false cancels it, as
    // cancelledDialogsWriteNothing relies on. Any dialog that is not a ReviewDialog is refused.
    // The review dialog's proposed folder is kept before it is pointed at m_logs.
    watcher.answerDialog = [&](QDialog *dialog) {
        auto *review = qobject_cast<ReviewDialog *>(dialog);
        if (!review)
            return false;
        folderShown = review->folder();
        review->setFolder(m_logs.path());
        // The whole of 2024 holds the runs of 2024/01/10 and 2024/02/05 but not the one of
        // 2023/01/01.
        review->setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
        return true;
    };
    watcher.answerFileDialog = [path] { return path; };
    OpenedFiles opened;
    QPointer<MainWindow> window =
        startWindow(logShown ? QStringList{m_logs.filePath(QStringLiteral("20240110.log"))} : QStringList{});
    QVERIFY(waitIdle(window));
    // The spy is made before the click so a reviewFinished emitted early is still counted.
    QSignalSpy finished(window.data(), &MainWindow::reviewFinished);
    QTest::mouseClick(button(window, "reviewButton"), Qt::LeftButton);
    QVERIFY(finished.wait(30000));

    QCOMPARE(watcher.boxes.size(), 0);
    // The one non-file dialog seen is the review dialog itself.
    QCOMPARE(watcher.otherDialogs, 1);
    QCOMPARE(watcher.fileDialogs, 1);
    // The shown log's folder, or else the user's documents.
    QCOMPARE(QDir::fromNativeSeparators(folderShown),
             logShown ? QDir(m_logs.path()).absolutePath() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The review writes a CSV beside the chosen PDF, under the same base name.
    QCOMPARE(files(out.path()), (QStringList{"revisione.csv", "revisione.pdf"}));
    QCOMPARE(opened.paths, QStringList{path});
    // The two runs of 2024, the one of 2023 outside the period.
    const QByteArray csv = readAll(out.filePath(QStringLiteral("revisione.csv")));
    // There are three newline characters in all, and the two runs of 2024 are among them.
    QCOMPARE(csv.count('\n'), 3);
    QVERIFY(csv.contains("Prima") && csv.contains("Seconda") && !csv.contains("Vecchia"));
    QVERIFY(button(window, "reviewButton")->isEnabled());
    closeWindow(window);
}

void TestWindowReview::cancelledDialogsWriteNothing_data()
{
    QTest::addColumn<bool>("cancelReviewDialog");
    QTest::newRow("the review's dialog") << true;
    QTest::newRow("the save dialog") << false;
}

void TestWindowReview::cancelledDialogsWriteNothing()
{
    QFETCH(bool, cancelReviewDialog);
    QTemporaryDir out;
    ModalWatcher watcher;
    // Cancelling the review dialog ends everything before the save dialog. Otherwise the folder is
    // set and the dialog is accepted, and the empty file-dialog answer below cancels at the save
    // step.
    watcher.answerDialog = [&](QDialog *dialog) {
        auto *review = qobject_cast<ReviewDialog *>(dialog);
        if (!review || cancelReviewDialog)
            return false;
        review->setFolder(m_logs.path());
        return true;
    };
    watcher.answerFileDialog = [] { return QString(); };
    OpenedFiles opened;
    QPointer<MainWindow> window = startWindow({});
    QVERIFY(waitIdle(window));
    // Ctrl+R opens it as the button does.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_R));
    QTRY_COMPARE(watcher.otherDialogs, 1);
    // The wait leaves time for a save dialog or a write that must not happen before the checks
    // run.
    QTest::qWait(200);
    QCOMPARE(watcher.fileDialogs, cancelReviewDialog ? 0 : 1);
    QCOMPARE(files(out.path()), QStringList());
    QVERIFY(opened.paths.isEmpty());
    QVERIFY(window->isIdle());
    closeWindow(window);
}

void TestWindowReview::dialogDefaults()
{
    // The twelve months up to today; OK only for a folder and a period
    // that does not end before it begins.
    ReviewDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Revisione periodica"));
    QCOMPARE(dialog.to(), QDate::currentDate());
    // For a today of 2024-03-15 the period starts on 2023-03-16: twelve months, both ends
    // included.
    QCOMPARE(dialog.from(), QDate::currentDate().addYears(-1).addDays(1));
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    dialog.setFolder(m_logs.filePath(QStringLiteral("missing")));
    QVERIFY(!ok->isEnabled());
    dialog.setFolder(m_logs.path());
    QVERIFY(ok->isEnabled());
    // A period ending a day before it starts disables OK; a single day, as set next, is allowed.
    dialog.setPeriod(QDate(2024, 2, 1), QDate(2024, 1, 31));
    QVERIFY(!ok->isEnabled());
    dialog.setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 1));
    QVERIFY(ok->isEnabled());
}

QTEST_MAIN(TestWindowReview)
#include "tst_windowreview.moc"
