// The window from start-up to close: its arguments, the Open dialog, what the
// header labels and the caption show, the error boxes, and closing early.
#include "MainWindowSupport.h"

#include "ui/LogChart.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Writes a small log with a name line and one data line to folder/fileName.
QString writeLog(const QString &folder, const QString &fileName, const QByteArray &name)
{
    // The path is joined with '/', which QFile takes on every platform. An empty string means
    // writeFile failed, and callers check for it with isEmpty. The log has a DATE_TIME header, a
    // PREP name line holding the given bytes, and one #R record.
    const QString path = folder + QLatin1Char('/') + fileName;
    return writeFile(path, "*DATE_TIME=2023/12/24 10:00:00\r\nPREP=" + name + "\r\n#R 1 062.0 060.0 P=075 H\r\n")
               ? path
               : QString();
}

#ifdef Q_OS_UNIX
// The error box's text for a log that cannot be read, as the window shows it
// in the locale under test; the logs that cannot be read are FIFOs.
QString cannotOpenText(const QString &path, const QString &reason)
{
    // Uses the reader's own translation context and source text, so the expected box text follows
    // whatever translation prepareApplication installed. arg(path, reason) fills %1 and %2 in one
    // pass, so a '%' inside the path is not taken for a placeholder.
    return QCoreApplication::translate("LogTextReader", "Cannot open file \"%1\". %2").arg(path, reason);
}
#endif

} // namespace

// Each slot builds its own window with startWindow and ends with closeWindow, so no window is
// shared between tests. A ModalWatcher created before the window records the message boxes and
// answers the file dialogs.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsEmpty();
    void startArgument_data();
    void startArgument();
    void buttonsWaitForDeferredStartUp();
    void openDialog_data();
    void openDialog();
    void secondLoadReplacesFirst();
    void failedLoad_data();
    void failedLoad();
    void pipeGivesErrorNotHang();
    void closeBeforeStartUp();
    void styleLookup();
    void headerValuesShowAsWritten_data();
    void headerValuesShowAsWritten();
    void errorBoxShowsPathAsWritten();
    void typedNameLeavesNothingOfTheDialogOnScreen();
};

void TestMainWindow::initTestCase()
{
    // Every later slot needs the application prepared, so a failure here stops the whole run.
    QVERIFY(prepareApplication());
}

void TestMainWindow::startsEmpty()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({});
    // The caption is checked both before and after the deferred start-up. With no argument it
    // stays the bare name throughout.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara"));
    QVERIFY(waitIdle(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara"));
    QCOMPARE(labelText(window, "preparationNameValue"), QStringLiteral("-"));
    QCOMPARE(labelText(window, "preparationDateValue"), QStringLiteral("-"));
    QCOMPARE(window->logTable().recordCount(), 0);

    // Without records, Print shows one Information box with only OK. The watcher collects the box,
    // so the modal call returns.
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Information);
    QCOMPARE(watcher.boxes[0].buttons, QStringList{"OK"});
    closeWindow(window);
}

void TestMainWindow::startArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("records");

    const QString log = dataFile("20231220.log");
    // Only the file name reaches the caption, never its folder. With two arguments only the first
    // is loaded. A relative path is resolved against the current folder, which startArgument sets
    // to the test data folder. A folder, a missing file or an empty argument leaves the window
    // empty.
    QTest::newRow("existing log") << QStringList{log} << "Quintara - 20231220.log" << "Prova A" << 3;
    QTest::newRow("two arguments: first counts")
        << QStringList{log, dataFile("20240105.log")} << "Quintara - 20231220.log" << "Prova A" << 3;
    QTest::newRow("relative path") << QStringList{"20231220.log"} << "Quintara - 20231220.log" << "Prova A" << 3;
    QTest::newRow("path with spaces") << QStringList{QStringLiteral("with spaces/20240105.log")}
                                      << "Quintara - 20240105.log" << "Prova B" << 2;
    QTest::newRow("folder") << QStringList{QStringLiteral(QUINTARA_TEST_DATA)} << "Quintara" << "-" << 0;
    QTest::newRow("missing file") << QStringList{dataFile("19990101.log")} << "Quintara" << "-" << 0;
    QTest::newRow("empty argument") << QStringList{QString()} << "Quintara" << "-" << 0;
}

void TestMainWindow::startArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, caption);
    QFETCH(QString, nome);
    QFETCH(int, records);

    ModalWatcher watcher;
    // The current folder is changed only around start-up. It is restored before the comparisons,
    // because a failing QCOMPARE returns from the slot and would otherwise leave later tests
    // running in the data folder.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(QUINTARA_TEST_DATA));
    QPointer<MainWindow> window = startWindow(arguments);
    QVERIFY(waitIdle(window));
    QDir::setCurrent(saved);

    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(labelText(window, "preparationNameValue"), nome);
    QCOMPARE(window->logTable().recordCount(), records);
    // No row gives a box, not even a missing file or a folder: a bad start argument stays silent.
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::buttonsWaitForDeferredStartUp()
{
    QPointer<MainWindow> window = startWindow({});
    // Straight after startWindow, before the event loop has run the deferred start-up, Open and
    // Print are disabled. Print is checked again once waitIdle has let the start-up finish.
    QVERIFY(!button(window, "openButton")->isEnabled());
    QVERIFY(!button(window, "printButton")->isEnabled());
    QVERIFY(waitIdle(window));
    QVERIFY(button(window, "printButton")->isEnabled());
    closeWindow(window);
}

void TestMainWindow::openDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("records");
    // Cancel returns an empty answer, and a typed name of a missing file is also ignored without a
    // box; both keep the first log of 3 records. A name without an extension loads the .log file,
    // as the caption shows.
    QTest::newRow("cancel") << QString() << "Quintara - 20231220.log" << 3;
    QTest::newRow("typed name of a missing file") << dataFile("20991231.log") << "Quintara - 20231220.log" << 3;
    QTest::newRow("another log") << dataFile("20240105.log") << "Quintara - 20240105.log" << 2;
    QTest::newRow("typed name without extension") << dataFile("20240105") << "Quintara - 20240105.log" << 2;
}

void TestMainWindow::openDialog()
{
    QFETCH(QString, answer);
    QFETCH(QString, caption);
    QFETCH(int, records);

    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    // The answer is set before the click, because the watcher gives it when the dialog opens.
    // fileDialogs then proves that one click opened exactly one dialog.
    watcher.answerFileDialog = [answer] { return answer; };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->logTable().recordCount(), records);
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::secondLoadReplacesFirst()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    // The same file is opened twice in a row. After each pass there are still 2 records, so a
    // repeated load replaces the table rather than adding to it, and the labels show the latest
    // header.
    for (const char *name : {"20240105.log", "20240105.log"}) {
        watcher.answerFileDialog = [name] { return dataFile(name); };
        QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
        QVERIFY(waitIdle(window));
        // Only the latest file's records, each once, numbered from 1 again.
        QCOMPARE(window->logTable().recordCount(), 2);
        QCOMPARE(window->logTable().record(0).temperature, 85.0);
        QCOMPARE(labelText(window, "preparationNameValue"), QStringLiteral("Prova B"));
        QCOMPARE(labelText(window, "preparationDateValue"), QStringLiteral("05/01/2024"));
    }
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::failedLoad_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("name");  // the labels as the file's header lines left them
    QTest::addColumn<QString>("date");
    // In the first row PREP comes before the bad time, so the name label keeps "Rotto". In the
    // second row the bad line comes first, so the label shows "Non rilevato". Both rows still set
    // the date label to 20/12/2023.
    QTest::newRow("hour 24, after the name")
        << QByteArray("PREP=Rotto\r\n*DATE_TIME=2023/12/20 24:00:00\r\n#R 1 025.5 060.0 P=075 H\r\n")
        << "Invalid argument to time encode" << "Rotto" << "20/12/2023";
    QTest::newRow("a second that is no number, before the name")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:3x\r\nPREP=Rotto\r\n#R 1 025.5 060.0 P=075 H\r\n")
        << "'3x' is not a valid integer value" << "Non rilevato" << "20/12/2023";
}

void TestMainWindow::failedLoad()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, error);
    QFETCH(QString, name);
    QFETCH(QString, date);
    // The bad log is written under the name 20231220.log in a temporary folder, so the caption
    // checked after the failure names that file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, log));

    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20240105.log")});
    QVERIFY(waitIdle(window));
    // Series 1 holds 2 points from the first log. This proves the chart had content, so the zero
    // counts below show that the failed load emptied it.
    QCOMPARE(window->chart()->model().series(1)->pointCount(), 2);

    watcher.answerFileDialog = [path] { return path; };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.texts(), QStringList{error});
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].buttons, QStringList{"OK"});

    // The caption names the file that failed and the labels say what it
    // gave; nothing of the log before is shown under its name: no records,
    // no rows, no curves.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231220.log"));
    QCOMPARE(labelText(window, "preparationNameValue"), name);
    QCOMPARE(labelText(window, "preparationDateValue"), date);
    QCOMPARE(window->logTable().recordCount(), 0);
    // The grid model is detached and its view has no rows. The chart is not left updating, and
    // every series is empty.
    QVERIFY(!gridModel(window)->isAttached());
    QCOMPARE(gridView(window)->model()->rowCount(), 0);
    QVERIFY(!window->chart()->model().isUpdating());
    for (qsizetype series = 0; series < window->chart()->model().seriesCount(); ++series)
        QCOMPARE(window->chart()->model().series(series)->pointCount(), 0);

    // Print finds nothing to print.
    watcher.boxes.clear();
    // Print stays enabled after a failed load. Clearing the boxes first leaves only the print box
    // in texts().
    QVERIFY(button(window, "printButton")->isEnabled());
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    closeWindow(window);
}

void TestMainWindow::pipeGivesErrorNotHang()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231223.log"));
    // A FIFO stands in the log's place. waitIdle returning proves that opening it did not block,
    // which a reading open of a FIFO does until a writer appears. The reason given is "Not a
    // regular file". mkfifo can fail on some file systems, so the test is skipped then.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        QSKIP("cannot make a FIFO here");
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({path});
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.texts(),
             QStringList{cannotOpenText(path, QCoreApplication::translate("LogTextReader", "Not a regular file"))});
    // The pipe is named, and nothing of it shown.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231223.log"));
    // After the error the name label shows the placeholder.
    QCOMPARE(labelText(window, "preparationNameValue"), QStringLiteral("Non rilevato"));
    QCOMPARE(window->logTable().recordCount(), 0);
    closeWindow(window);
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestMainWindow::closeBeforeStartUp()
{
    // close() comes before waitIdle, so the deferred start-up has not run yet. QTRY_VERIFY spins
    // the event loop until the QPointer turns null, meaning the window was deleted. If it never
    // is, the wait times out.
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    window->close();
    QTRY_VERIFY(window.isNull());
}

void TestMainWindow::styleLookup()
{
    ModalWatcher watcher;
    QVERIFY(!trySetStyle(QStringLiteral("Nonexistent Slate"), true));
    QCOMPARE(watcher.texts(), QStringList{"Style 'Nonexistent Slate' not found"});
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].buttons, QStringList{"Close"});
    QCOMPARE(QApplication::style()->objectName(), CharcoalDarkSlateStyle::Name);

    QVERIFY(!trySetStyle(QStringLiteral("Nonexistent Slate"), false));
    QCOMPARE(watcher.boxes.size(), 1);
    // A dark style: the window colour is darker than its text.
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness()
            < QApplication::palette().color(QPalette::WindowText).lightness());
}

void TestMainWindow::headerValuesShowAsWritten_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("name");

    // Markup, entities and image tags in the name line must show literally. In the file name,
    // "<b>" and Qt's "[*]" title placeholder must reach the title unchanged.
    QTest::newRow("font markup") << "20231224.log" << QByteArray("<font color=red>RED</font>");
    QTest::newRow("entity") << "20231224.log" << QByteArray("a &lt; b");
    QTest::newRow("image tag") << "20231224.log" << QByteArray("<img src=\"/nonexistent/x.png\">");
    QTest::newRow("markup in the file name") << "<b>20231224.log" << QByteArray("Prova");
    QTest::newRow("title placeholder in the file name") << "a[*]b.log" << QByteArray("Prova");
}

void TestMainWindow::headerValuesShowAsWritten()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, name);
#ifdef Q_OS_WIN
    // These are the characters Windows refuses in a file name.
    if (fileName.contains(QRegularExpression(QStringLiteral("[<>*?\"|]"))))
        QSKIP("Windows allows no such character in a file's name");
#endif

    QTemporaryDir dir;
    const QString path = writeLog(dir.path(), fileName, name);
    QVERIFY(!path.isEmpty());
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({path});
    QVERIFY(waitIdle(window));

    for (const char *label : {"preparationNameValue", "preparationDateValue"})
        QCOMPARE(window->findChild<QLabel *>(QLatin1String(label))->textFormat(), Qt::PlainText);
    QCOMPARE(labelText(window, "preparationNameValue"), QString::fromUtf8(name));
    // What the platform is given as the window's title.
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Quintara - ") + fileName);
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::errorBoxShowsPathAsWritten()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    // The "<b>" in the FIFO's name would vanish in a rich-text box, so the box text and its
    // PlainText format are both checked.
    const QString path = dir.filePath(QStringLiteral("<b>20231223.log"));
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        QSKIP("cannot make a FIFO here");
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({path});
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.texts(), QStringList{cannotOpenText(path, QCoreApplication::translate("LogTextReader", "Not a regular file"))});
    QCOMPARE(watcher.boxes[0].textFormat, Qt::PlainText);
    closeWindow(window);
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestMainWindow::typedNameLeavesNothingOfTheDialogOnScreen()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    // typeAnswer makes the watcher type the name into the dialog, which opens its completion list.
    // completionListShown proves the list appeared.
    watcher.typeAnswer = true;
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QVERIFY(watcher.completionListShown);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20240105.log"));

    // The 100 ms wait lets the dialog and its list close. After it, the main window must be the
    // only visible top-level widget.
    QTest::qWait(100);
    QWidgetList shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown << widget;
    }
    QCOMPARE(shown, QWidgetList{window.data()});
    closeWindow(window);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
