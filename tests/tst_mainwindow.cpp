#include "ModalWatcher.h"
#include "TempFolderOverride.h"

#include "core/LogTable.h"
#include "ui/CharcoalDarkSlate.h"
#include "ui/LogChart.h"
#include "ui/LogTableModel.h"
#include "ui/PanelSplitter.h"
#include "chart/ProgramFont.h"
#include "ui/uMain.h"

#include <QLabel>
#include <QStyleHints>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <optional>
#include <QWindow>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(QUINTARA_TEST_DATA "/") + QLatin1String(name);
}

QString labelText(TFQuintara *window, const char *name)
{
    return window->findChild<QLabel *>(QLatin1String(name))->text();
}

QPushButton *button(TFQuintara *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

// A window as the program block makes it: shown, with its timer running.
QPointer<TFQuintara> startWindow(const QStringList &arguments)
{
    QPointer<TFQuintara> window = new TFQuintara(arguments);
    window->show();
    return window;
}

// Waits for the deferred start-up and any build it started.
bool waitIdle(TFQuintara *window)
{
    return QTest::qWaitFor([window] { return button(window, "btnExecute")->isEnabled() && !window->isBuilding(); },
                           10000);
}

// Opens the sample log through the Open button and returns while the
// worker's build is still open: its final step needs the event loop, which
// has not run since the click.
QPointer<TFQuintara> windowInMidBuild(ModalWatcher &watcher)
{
    QPointer<TFQuintara> window = startWindow({});
    if (!waitIdle(window))
        return window;
    watcher.answerFileDialog = [] { return dataFile("20231220.log"); };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    return window;
}

// Writes a small log with a name line and one data line to folder/fileName.
QString writeLog(const QString &folder, const QString &fileName, const QByteArray &name)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("*DATE_TIME=2023/12/24 10:00:00\r\nPREP=" + name + "\r\n#R 1 062.0 060.0 P=075 H\r\n");
    return path;
}

LogTableModel *gridModel(TFQuintara *window)
{
    return qobject_cast<LogTableModel *>(window->findChild<QTableView *>(QStringLiteral("gtvLogData"))->model());
}

void closeWindow(QPointer<TFQuintara> &window)
{
    if (!window)
        return;
    window->close();
    QTRY_VERIFY(window.isNull());
}

} // namespace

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
    void splitterRule_data();
    void splitterRule();
    void splitterDrag();
    void buildFillsChartGridAndRows();
    void buildUsesRegionalSeparators();
    void emptyLogLeavesGridDetached();
    void requestsDuringBuildAreHeldOff();
    void closeDuringBuildWaits();
    void destroyedDuringBuild();
    void overTemperatureRowsAreColoured();
    void printWritesImageAndPage();
    void printWithoutRecords_data();
    void printWithoutRecords();
    void printFails_data();
    void printFails();
    void headerValuesShowAsWritten_data();
    void headerValuesShowAsWritten();
    void errorBoxShowsPathAsWritten();
    void firstRecordIsCurrentWhateverTheSortOrder();
    void typedNameLeavesNothingOfTheDialogOnScreen();
};

void TestMainWindow::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    installTahomaSubstitutes();
    QVERIFY(TrySetStyle(CharcoalDarkSlateStyle::Name, true));
}

void TestMainWindow::startsEmpty()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({});
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara"));
    QVERIFY(waitIdle(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara"));
    QCOMPARE(labelText(window, "lblNomePreparazioneValue"), QStringLiteral("-"));
    QCOMPARE(labelText(window, "lblDataPreparazioneValue"), QStringLiteral("-"));
    QVERIFY(window->dataGridHtml());
    QCOMPARE(window->dataGridHtml()->count(), 0);
    QCOMPARE(window->logTable().RecordCount(), 0);

    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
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
    const QString saved = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(QUINTARA_TEST_DATA));
    QPointer<TFQuintara> window = startWindow(arguments);
    QVERIFY(waitIdle(window));
    QDir::setCurrent(saved);

    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(labelText(window, "lblNomePreparazioneValue"), nome);
    QCOMPARE(window->logTable().RecordCount(), records);
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::buttonsWaitForDeferredStartUp()
{
    QPointer<TFQuintara> window = startWindow({});
    QVERIFY(!button(window, "btnExecute")->isEnabled());
    QVERIFY(!button(window, "btnPrint")->isEnabled());
    QVERIFY(waitIdle(window));
    QVERIFY(button(window, "btnPrint")->isEnabled());
    closeWindow(window);
}

void TestMainWindow::openDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("records");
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
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    watcher.answerFileDialog = [answer] { return answer; };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->logTable().RecordCount(), records);
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::secondLoadReplacesFirst()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    for (const char *name : {"20240105.log", "20240105.log"}) {
        watcher.answerFileDialog = [name] { return dataFile(name); };
        QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
        QVERIFY(waitIdle(window));
        // Only the latest file's records, each once, numbered from 1 again.
        QCOMPARE(window->logTable().RecordCount(), 2);
        QCOMPARE(window->logTable().record(0).temperatura, 85.0);
        QCOMPARE(labelText(window, "lblNomePreparazioneValue"), QStringLiteral("Prova B"));
        QCOMPARE(labelText(window, "lblDataPreparazioneValue"), QStringLiteral("05/01/2024"));
    }
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::failedLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("data");
    QTest::newRow("hour 24") << dataFile("20231221.log") << "Invalid argument to time encode" << "Rotto"
                             << "20/12/2023";
}

void TestMainWindow::failedLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QString, nome);
    QFETCH(QString, data);

    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    const double yMaxBefore = window->chart()->yMax();

    watcher.answerFileDialog = [file] { return file; };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.texts(), QStringList{error});
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].buttons, QStringList{"OK"});

    // The caption names the new file; the table is open and empty; the grid
    // shows nothing; the chart keeps the previous file's curves.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - ") + QFileInfo(file).fileName());
    QCOMPARE(labelText(window, "lblNomePreparazioneValue"), nome);
    QCOMPARE(labelText(window, "lblDataPreparazioneValue"), data);
    QVERIFY(window->logTable().Active());
    QCOMPARE(window->logTable().RecordCount(), 0);
    QVERIFY(!gridModel(window)->isAttached());
    QCOMPARE(window->chart()->yMax(), yMaxBefore);
    QCOMPARE(window->chart()->series(1)->pointCount(), 3);

    // The program carries on: Print finds no records.
    watcher.boxes.clear();
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    closeWindow(window);
}

void TestMainWindow::pipeGivesErrorNotHang()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231223.log"));
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        QSKIP("cannot make a FIFO here");
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({path});
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.texts(),
             QStringList{QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(path)});
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231223.log"));
    QCOMPARE(labelText(window, "lblNomePreparazioneValue"), QStringLiteral("Non rilevato"));
    QCOMPARE(labelText(window, "lblDataPreparazioneValue"), QStringLiteral("Non rilevato"));
    QCOMPARE(window->logTable().RecordCount(), 0);
    closeWindow(window);
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestMainWindow::closeBeforeStartUp()
{
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    window->close();
    QTRY_VERIFY(window.isNull());
}

void TestMainWindow::styleLookup()
{
    ModalWatcher watcher;
    QVERIFY(!TrySetStyle(QStringLiteral("Nonexistent Slate"), true));
    QCOMPARE(watcher.texts(), QStringList{"Style 'Nonexistent Slate' not found"});
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].buttons, QStringList{"Close"});
    QCOMPARE(QApplication::style()->objectName(), CharcoalDarkSlateStyle::Name);

    QVERIFY(!TrySetStyle(QStringLiteral("Nonexistent Slate"), false));
    QCOMPARE(watcher.boxes.size(), 1);
    // A dark style: the window colour is darker than its text.
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness()
            < QApplication::palette().color(QPalette::WindowText).lightness());
}

void TestMainWindow::splitterRule_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width");
    QTest::newRow("fits") << 500 << 1000 << 500;
    QTest::newRow("too wide: leaves 30 for the chart") << 1200 << 1000 << 1000;
    QTest::newRow("31 stays open") << 31 << 1000 << 31;
    QTest::newRow("30 closes") << 30 << 1000 << 0;
    QTest::newRow("1 closes") << 1 << 1000 << 0;
    QTest::newRow("no room at all") << 300 << 20 << 0;
}

void TestMainWindow::splitterRule()
{
    QFETCH(int, requested);
    QFETCH(int, maximum);
    QFETCH(int, width);
    QCOMPARE(PanelSplitter::resolveWidth(requested, maximum), width);
}

void TestMainWindow::splitterDrag()
{
    QPointer<TFQuintara> window = startWindow({});
    QVERIFY(waitIdle(window));
    auto *splitter = window->findChild<PanelSplitter *>(QStringLiteral("spl1"));
    auto *grid = window->findChild<QFrame *>(QStringLiteral("pnlDataGrid"));
    QCOMPARE(grid->width(), 422);

    // Drag 100 px to the left: the grid grows only when the button is released.
    const QPoint start(1, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x() - 100, start.y()),
                     splitter->mapToGlobal(QPointF(start.x() - 100, start.y())), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &move);
    QCOMPARE(grid->width(), 422);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(start.x() - 100, start.y()));
    QTRY_COMPARE(grid->width(), 522);

    // Escape during a drag leaves the width as it was.
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::keyClick(splitter, Qt::Key_Escape);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(start.x() + 300, start.y()));
    QCOMPARE(grid->width(), 522);

    // Dragged to 30 px or less, the grid closes.
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(start.x() + 495, start.y()));
    QTRY_COMPARE(grid->width(), 0);
    closeWindow(window);
}

void TestMainWindow::buildFillsChartGridAndRows()
{
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    auto *view = window->findChild<QTableView *>(QStringLiteral("gtvLogData"));
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(!window->chart()->IsUpdating());
    for (qsizetype i = 0; i < window->chart()->seriesCount(); ++i)
        QCOMPARE(window->chart()->series(i)->pointCount(), 3);
    const QStringList lines = window->dataGridHtml()->toStringList();
    QCOMPARE(lines.size(), 9 + 8 * 3 + 1);
    QCOMPARE(lines[9 + 1], QStringLiteral("<td align=center>10:15:31</td>"));
    QCOMPARE(lines[9 + 8 + 4],
             QStringLiteral("<td align=center bgcolor=#FFA500>63") + QLocale().decimalPoint() + QStringLiteral("0</td>"));
    QCOMPARE(lines.last(), QStringLiteral("</table>"));
    closeWindow(window);
}

void TestMainWindow::buildUsesRegionalSeparators()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    QLocale::setDefault(QLocale::system());
    const QStringList lines = window->dataGridHtml()->toStringList();
    QCOMPARE(lines[9 + 4], QStringLiteral("<td align=center>25,5</td>"));
    QCOMPARE(lines[9 + 5], QStringLiteral("<td align=center>60,0</td>"));
    auto *view = window->findChild<QTableView *>(QStringLiteral("gtvLogData"));
    QCOMPARE(view->model()->index(0, 4).data().toString(), QStringLiteral("25,5 °C"));
    closeWindow(window);
}

void TestMainWindow::emptyLogLeavesGridDetached()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    watcher.answerFileDialog = [] { return dataFile("20231222.log"); };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    // No records: no worker, the chart leaves its update at once.
    QVERIFY(!window->isBuilding());
    QVERIFY(!window->chart()->IsUpdating());
    QCOMPARE(window->chart()->series(1)->pointCount(), 0);
    QCOMPARE(window->dataGridHtml()->count(), 0);
    QVERIFY(!gridModel(window)->isAttached());
    QCOMPARE(labelText(window, "lblNomePreparazioneValue"), QStringLiteral("Vuoto"));

    // A following load with records draws normally. (Pause first, so the
    // second click is not taken for a double click.)
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20240105.log"));
    QCOMPARE(window->chart()->series(1)->pointCount(), 2);
    QCOMPARE(window->findChild<QTableView *>(QStringLiteral("gtvLogData"))->model()->rowCount(), 2);
    closeWindow(window);
}

void TestMainWindow::requestsDuringBuildAreHeldOff()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = windowInMidBuild(watcher);

    // While the build is open, Open and Print do nothing.
    QVERIFY(window->isBuilding());
    QVERIFY(!button(window, "btnExecute")->isEnabled());
    QVERIFY(!button(window, "btnPrint")->isEnabled());
    QVERIFY(window->chart()->IsUpdating());
    QCOMPARE(window->findChild<QTableView *>(QStringLiteral("gtvLogData"))->model()->rowCount(), 0);
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);

    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231220.log"));
    QCOMPARE(window->logTable().RecordCount(), 3);
    QVERIFY(button(window, "btnExecute")->isEnabled());
    closeWindow(window);
}

void TestMainWindow::closeDuringBuildWaits()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = windowInMidBuild(watcher);
    QVERIFY(window->isBuilding());
    QSignalSpy finished(window.data(), &TFQuintara::buildFinished);

    QVERIFY(!window->close());  // held until the final step has run
    QVERIFY(window);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(finished.size(), 1);
}

void TestMainWindow::destroyedDuringBuild()
{
    // Destroying the window while the worker still reads its table must
    // neither hang nor leave the worker reading freed memory.
    ModalWatcher watcher;
    QPointer<TFQuintara> window = windowInMidBuild(watcher);
    QVERIFY(window->isBuilding());
    QPointer<QThread> worker = window->builder();
    QVERIFY(worker);
    QVERIFY(!worker->isFinished());
    delete window.data();
    // The destructor returns only once the worker no longer runs, and the
    // worker then goes too.
    QVERIFY(worker.isNull() || worker->isFinished());
    QTRY_VERIFY(worker.isNull());
}

void TestMainWindow::overTemperatureRowsAreColoured()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231224.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("*DATE_TIME=2023/12/24 10:00:00\r\n"
               "#R 1 062.0 060.0 P=075 H\r\n"   // exactly +2: normal
               "#R 1 062.1 060.0 P=075 H\r\n"   // orange
               "#R 1 064.5 060.0 P=075 H\r\n"   // orange-red
               "#R 1 066.0 060.0 P=075 H\r\n"   // exactly +6: orange-red
               "#R 1 066.1 060.0 P=075 H\r\n"   // red
               "#S 1 110.0 060.0 P=075 H\r\n"); // stopped: normal
    file.close();

    QPointer<TFQuintara> window = startWindow({path});
    window->resize(1450, 868);
    QVERIFY(waitIdle(window));
    auto *view = window->findChild<QTableView *>(QStringLiteral("gtvLogData"));
    view->clearSelection();
    view->setCurrentIndex({});
    const QImage image = view->viewport()->grab().toImage();

    const QColor normal = image.pixelColor(view->visualRect(view->model()->index(0, 1)).center() + QPoint(30, 0));
    const QList<QColor> expected = {normal, QColor(0xFF, 0xA5, 0x00), QColor(0xFF, 0x45, 0x00),
                                    QColor(0xFF, 0x45, 0x00), QColor(0xFF, 0x00, 0x00), normal};
    for (int row = 0; row < expected.size(); ++row) {
        // Every visible cell of the row, the time and heater cells included.
        for (int column = 1; column < 7; ++column) {
            const QRect cell = view->visualRect(view->model()->index(row, column));
            const QColor seen = image.pixelColor(cell.topLeft() + QPoint(2, 2));
            QVERIFY2(seen == expected[row], qPrintable(QStringLiteral("row %1 column %2: %3 instead of %4")
                                                            .arg(row).arg(column).arg(seen.name(), expected[row].name())));
        }
    }
    QVERIFY(normal != QColor(0xFF, 0xA5, 0x00) && normal != QColor(0xFF, 0x00, 0x00));
    closeWindow(window);
}

namespace {

// Points the temporary folder at a folder of the test's own.
class TempFolder
{
public:
    TempFolder() : m_path(m_dir.filePath(QStringLiteral("temp"))), m_override(m_path) { QDir().mkdir(m_path); }
    QString path() const { return m_path; }
    QStringList files() const { return QDir(m_path).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    TempFolderOverride m_override;
};

} // namespace

void TestMainWindow::printWritesImageAndPage()
{
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QStringList opened;
    window->setReportOpener([&opened](const QString &page) { opened << page; });
    QVERIFY(waitIdle(window));

    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(watcher.boxes.size(), 0);
    QStringList files = folder.files();
    QCOMPARE(files.size(), 2);
    const QString image = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".png")).value(0);
    const QString page = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".html")).value(0);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QDir::fromNativeSeparators(opened[0]), page);  // Windows hands on backslashes
    // The chart as on screen: its size there, in the screen's pixels.
    const qreal ratio = window->chart()->devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    QCOMPARE(QImage(image).size(), (QSizeF(window->chart()->size()) * ratio).toSize());
    QFile pageFile(page);
    QVERIFY(pageFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pageFile.readAll();
    QVERIFY(bytes.contains("Report lavorazione cannabis \"Prova A\" del 20/12/2023</h2>\r\n"));
    QVERIFY(bytes.contains("<img src=" + QUrl::fromLocalFile(image).toEncoded() + "></td>"));
    QVERIFY(bytes.contains("<td align=center>10:15:31</td>\r\n"));
    QVERIFY(bytes.endsWith("</table>\r\n</table></body></html>\r\n"));

    // A second print: a second pair, the first one untouched.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(folder.files().size(), 4);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0] != opened[1]);
    closeWindow(window);
}

void TestMainWindow::printWithoutRecords_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("before any load") << QStringList();
    QTest::newRow("log without data lines") << QStringList{dataFile("20231222.log")};
    QTest::newRow("after a failed load") << QStringList{dataFile("20231221.log")};
}

void TestMainWindow::printWithoutRecords()
{
    QFETCH(QStringList, arguments);
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow(arguments);
    int opened = 0;
    window->setReportOpener([&opened](const QString &) { ++opened; });
    QVERIFY(waitIdle(window));
    watcher.boxes.clear();
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    QCOMPARE(folder.files(), QStringList());
    QCOMPARE(opened, 0);
    closeWindow(window);
}

void TestMainWindow::printFails_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("error");  // a pattern; %1 is the temporary folder
#ifdef Q_OS_WIN
    const QString reason = qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    const QString reason = qt_error_string(ENOENT);
#endif
    QTest::newRow("temporary folder missing")
        << "missing folder"
        << QStringLiteral("^Cannot create file \"%1~(0|[1-9][0-9]{0,3})\\.png\"\\. ")
               + QRegularExpression::escape(reason) + QLatin1Char('$');
    QTest::newRow("chart squeezed to nothing")
        << "chart without area"
        << "^Cannot print: the chart has no area to draw\\. Make the chart panel larger and print again\\.$";
}

void TestMainWindow::printFails()
{
    QFETCH(QString, problem);
    QFETCH(QString, error);

    TempFolder folder;
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    int opened = 0;
    window->setReportOpener([&opened](const QString &) { ++opened; });
    QVERIFY(waitIdle(window));

    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(QStringLiteral("temp"));
    std::optional<TempFolderOverride> redirect;
    if (problem == QLatin1String("missing folder")) {
        redirect.emplace(missing);
    } else {
        // A restored window at its smallest leaves the chart no width.
        window->showNormal();
        window->resize(1, 1);
        QTRY_VERIFY(window->chart()->size().isEmpty());
    }
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    redirect.reset();

    QCOMPARE(watcher.boxes.size(), 1);
    const QString pattern = error.contains(QLatin1String("%1"))
                                ? error.arg(QRegularExpression::escape(QDir::toNativeSeparators(missing + QLatin1Char('/'))))
                                : error;
    QVERIFY2(QRegularExpression(pattern).match(watcher.boxes[0].text).hasMatch(), qPrintable(watcher.boxes[0].text));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(folder.files(), QStringList());  // nothing left behind
    QCOMPARE(opened, 0);
    closeWindow(window);
}

void TestMainWindow::headerValuesShowAsWritten_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("name");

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

    QTemporaryDir dir;
    const QString path = writeLog(dir.path(), fileName, name);
    QVERIFY(!path.isEmpty());
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({path});
    QVERIFY(waitIdle(window));

    for (const char *label : {"lblNomePreparazioneValue", "lblDataPreparazioneValue"})
        QCOMPARE(window->findChild<QLabel *>(QLatin1String(label))->textFormat(), Qt::PlainText);
    QCOMPARE(labelText(window, "lblNomePreparazioneValue"), QString::fromUtf8(name));
    QCOMPARE(window->TheLogFileName(), fileName);
    // What the platform is given as the window's title.
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Quintara - ") + fileName);
    QCOMPARE(watcher.boxes.size(), 0);
    closeWindow(window);
}

void TestMainWindow::errorBoxShowsPathAsWritten()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("<b>20231223.log"));
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        QSKIP("cannot make a FIFO here");
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({path});
    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(path)});
    QCOMPARE(watcher.boxes[0].textFormat, Qt::PlainText);
    closeWindow(window);
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestMainWindow::firstRecordIsCurrentWhateverTheSortOrder()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20240105.log")});
    QVERIFY(waitIdle(window));
    auto *view = window->findChild<QTableView *>(QStringLiteral("gtvLogData"));
    view->sortByColumn(LogTableModel::Temperatura, Qt::DescendingOrder);

    // 25.5, 63.0, 70.0: hottest first puts the first record last.
    watcher.answerFileDialog = [] { return dataFile("20231220.log"); };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    const QModelIndex current = view->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(current.row(), 2);
    QCOMPARE(view->model()->index(current.row(), LogTableModel::RecId).data().toLongLong(), 1);
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(current)));
    closeWindow(window);
}

void TestMainWindow::typedNameLeavesNothingOfTheDialogOnScreen()
{
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    watcher.typeAnswer = true;
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "btnExecute"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QVERIFY(watcher.completionListShown);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20240105.log"));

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
