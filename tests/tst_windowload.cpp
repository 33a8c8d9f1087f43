// A load in the window: the chart and the grid it fills, the guards while it
// runs, a load that fails or is cut short, and the grid's colours after it.
#include "MainWindowSupport.h"

#include "core/AppError.h"
#include "ui/LogChart.h"

#include <QStyleHints>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A read that takes its time, as a week's log does on a slow machine.
LoadedLog slowRead(const QString &path)
{
    QThread::msleep(300);
    return readLog(path);
}

// Opens the sample log through the Open button and returns while the load
// is still under way: its end is shown by the event loop, which has not run
// since the click.
QPointer<MainWindow> windowInMidLoad(ModalWatcher &watcher, LogReader read = slowRead)
{
    QPointer<MainWindow> window = startWindow({});
    if (!waitIdle(window))
        return window;
    window->setLogReader(std::move(read));
    watcher.answerFileDialog = [] { return dataFile("20231220.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    return window;
}

} // namespace

class TestWindowLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadFillsChartAndGrid();
    void loadUsesRegionalSeparators();
    void emptyLogLeavesGridDetached();
    void requestsDuringLoadAreHeldOff();
    void closeDuringLoadWaits();
    void closeDuringLoadShowsNothing();
    void destroyedDuringLoad();
    void destroyedDuringAFailingLoad();
    void failedLoadShowsNothingOfTheLogBefore_data();
    void failedLoadShowsNothingOfTheLogBefore();
    void overTemperatureRowsAreColoured();
    void firstRecordIsCurrentWhateverTheSortOrder();
};

void TestWindowLoad::initTestCase()
{
    QVERIFY(prepareApplication());
}

void TestWindowLoad::loadFillsChartAndGrid()
{
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    auto *view = gridView(window);
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(!window->chart()->model().isUpdating());
    for (qsizetype i = 0; i < window->chart()->model().seriesCount(); ++i)
        QCOMPARE(window->chart()->model().series(i)->pointCount(), 3);
    QCOMPARE(labelText(window, "preparationNameValue"), QStringLiteral("Prova A"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231220.log"));
    closeWindow(window);
}

void TestWindowLoad::loadUsesRegionalSeparators()
{
    std::optional<DefaultLocaleOverride> italian(std::in_place, QLocale(QLocale::Italian, QLocale::Italy));
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    italian.reset();
    auto *view = gridView(window);
    QCOMPARE(view->model()->index(0, 4).data().toString(), QStringLiteral("25,5 °C"));
    closeWindow(window);
}

void TestWindowLoad::emptyLogLeavesGridDetached()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    watcher.answerFileDialog = [] { return dataFile("20231222.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QVERIFY(!window->chart()->model().isUpdating());
    QCOMPARE(window->chart()->model().series(1)->pointCount(), 0);
    QVERIFY(!gridModel(window)->isAttached());
    QCOMPARE(labelText(window, "preparationNameValue"), QStringLiteral("Vuoto"));

    // A following load with records draws normally. (Pause first, so the
    // second click is not taken for a double click.)
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20240105.log"));
    QCOMPARE(window->chart()->model().series(1)->pointCount(), 2);
    QCOMPARE(gridView(window)->model()->rowCount(), 2);
    closeWindow(window);
}

void TestWindowLoad::requestsDuringLoadAreHeldOff()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = windowInMidLoad(watcher);

    // While the load runs, Open and Print do nothing.
    QVERIFY((window->state() == MainWindow::State::Loading));
    QVERIFY(!button(window, "openButton")->isEnabled());
    QVERIFY(!button(window, "printButton")->isEnabled());
    QCOMPARE(gridView(window)->model()->rowCount(), 0);
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QTest::mouseClick(button(window, "printButton"), Qt::LeftButton);

    QVERIFY(waitIdle(window));
    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231220.log"));
    QCOMPARE(window->logTable().recordCount(), 3);
    QVERIFY(button(window, "openButton")->isEnabled());
    closeWindow(window);
}

void TestWindowLoad::closeDuringLoadWaits()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = windowInMidLoad(watcher);
    QVERIFY((window->state() == MainWindow::State::Loading));

    QVERIFY(!window->close());  // held until the load has ended
    QVERIFY(window);
    QVERIFY((window->state() == MainWindow::State::Loading));
    QTRY_VERIFY(window.isNull());
    QCOMPARE(watcher.boxes.size(), 0);
}

void TestWindowLoad::closeDuringLoadShowsNothing()
{
    // The window goes once the load has ended, without showing what it read.
    ModalWatcher watcher;
    QPointer<MainWindow> window = windowInMidLoad(watcher);
    QVERIFY((window->state() == MainWindow::State::Loading));
    const QFuture<LoadedLog> load = window->load();
    QSignalSpy finished(window.data(), &MainWindow::loadFinished);

    QVERIFY(!window->close());
    QTRY_VERIFY(window.isNull());
    QVERIFY(load.isFinished());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(watcher.boxes.size(), 0);
}

void TestWindowLoad::destroyedDuringLoad()
{
    // Destroying the window while the load still runs must neither hang nor
    // leave the job writing into freed memory: the job owns what it reads,
    // and the destructor waits for it.
    ModalWatcher watcher;
    QPointer<MainWindow> window = windowInMidLoad(watcher);
    QVERIFY((window->state() == MainWindow::State::Loading));
    const QFuture<LoadedLog> build = window->load();
    QVERIFY(build.isStarted() || build.isRunning());
    QVERIFY(!build.isFinished());
    delete window.data();
    QVERIFY(build.isFinished());
}

void TestWindowLoad::destroyedDuringAFailingLoad()
{
    // A load that has failed when its window is deleted outright, before its
    // end was shown, has no window to show its error in: the error reaches
    // the program's error output.
    ModalWatcher watcher;
    QPointer<MainWindow> window =
        windowInMidLoad(watcher, [](const QString &) -> LoadedLog {
            throw AppError(QStringLiteral("Cannot read the log: disk gone"));
        });
    QVERIFY((window->state() == MainWindow::State::Loading));
    const QFuture<LoadedLog> load = window->load();
    // Waited for without the event loop, which would show the end.
    while (!load.isFinished())
        QThread::msleep(1);
    QTest::ignoreMessage(QtWarningMsg, "Cannot read the log: disk gone");
    delete window.data();
    QCOMPARE(watcher.boxes.size(), 0);
}

void TestWindowLoad::failedLoadShowsNothingOfTheLogBefore_data()
{
    QTest::addColumn<bool>("logBefore");
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("message");
    QTest::newRow("error, a log shown") << true << false << "Cannot read the log: disk gone";
    QTest::newRow("out of memory, a log shown") << true << true
                                                << QCoreApplication::translate("AppError", "Out of memory");
    QTest::newRow("error, first load") << false << false << "Cannot read the log: disk gone";
}

void TestWindowLoad::failedLoadShowsNothingOfTheLogBefore()
{
    QFETCH(bool, logBefore);
    QFETCH(bool, outOfMemory);
    QFETCH(QString, message);
    // A load that fails part way: the error, the caption of the file that
    // failed, and no chart, grid or records, neither half-read nor of the
    // log shown before; the window still usable.
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow(logBefore ? QStringList{dataFile("20231220.log")} : QStringList{});
    QVERIFY(waitIdle(window));

    window->setLogReader([outOfMemory](const QString &) -> LoadedLog {
        if (outOfMemory)
            throw std::bad_alloc();
        throw AppError(QStringLiteral("Cannot read the log: disk gone"));
    });
    watcher.answerFileDialog = [] { return dataFile("20240105.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));

    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20240105.log"));
    QCOMPARE(labelText(window, "preparationNameValue"), QStringLiteral("Non rilevato"));
    QCOMPARE(labelText(window, "preparationDateValue"), QStringLiteral("Non rilevato"));
    QCOMPARE(window->logTable().recordCount(), 0);
    QCOMPARE(gridView(window)->model()->rowCount(), 0);
    QVERIFY(!window->chart()->model().isUpdating());
    QCOMPARE(window->chart()->model().series(1)->pointCount(), 0);
    QVERIFY(button(window, "printButton")->isEnabled());

    // The next load, with a read that works, shows its log.
    window->setLogReader([](const QString &path) { return readLog(path); });
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20240105.log"));
    QCOMPARE(gridView(window)->model()->rowCount(), 2);
    QCOMPARE(window->chart()->model().series(1)->pointCount(), 2);
    closeWindow(window);
}

void TestWindowLoad::overTemperatureRowsAreColoured()
{
    // A log of the shared cases, one record each: the grid paints each row
    // in its case's colour through the window's own hook.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231224.log"));
    QVERIFY(writeFile(path, overTemperatureLog()));
    const std::vector<OverTemperatureCase> &cases = overTemperatureCases();

    QPointer<MainWindow> window = startWindow({path});
    window->resize(1450, 868);
    QVERIFY(waitIdle(window));
    QTableView *view = gridView(window);
    QCOMPARE(view->model()->rowCount(), int(cases.size()));
    view->clearSelection();
    view->setCurrentIndex({});
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(int(cases.size()) - 1, 6))));
    const QImage image = view->viewport()->grab().toImage();

    const auto normalRow = std::find_if(cases.begin(), cases.end(), [](const OverTemperatureCase &c) {
        return c.level == OverTemperature::None;
    });
    QVERIFY(normalRow != cases.end());
    const QColor normal = image.pixelColor(
        view->visualRect(view->model()->index(int(normalRow - cases.begin()), 1)).center() + QPoint(30, 0));
    for (int row = 0; row < int(cases.size()); ++row) {
        const QColor expected = cases[row].level == OverTemperature::None ? normal : QColor(cases[row].colour);
        // Every visible cell of the row, the time and heater cells included.
        for (int column = 1; column < 7; ++column) {
            const QRect cell = view->visualRect(view->model()->index(row, column));
            const QColor seen = image.pixelColor(cell.topLeft() + QPoint(2, 2));
            QVERIFY2(seen == expected, qPrintable(QStringLiteral("%1, column %2: %3 instead of %4")
                                                      .arg(QLatin1String(cases[row].tag)).arg(column)
                                                      .arg(seen.name(), expected.name())));
        }
    }
    QVERIFY(normal != QColor(0xFF, 0xA5, 0x00) && normal != QColor(0xFF, 0x00, 0x00));
    closeWindow(window);
}

void TestWindowLoad::firstRecordIsCurrentWhateverTheSortOrder()
{
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20240105.log")});
    QVERIFY(waitIdle(window));
    auto *view = gridView(window);
    view->sortByColumn(LogTableModel::Temperature, Qt::DescendingOrder);

    // 25.5, 63.0, 70.0: hottest first puts the first record last.
    watcher.answerFileDialog = [] { return dataFile("20231220.log"); };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    const QModelIndex current = view->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(current.row(), 2);
    QCOMPARE(view->model()->index(current.row(), LogTableModel::RecId).data().toLongLong(), 1);
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(current)));
    closeWindow(window);
}

QTEST_MAIN(TestWindowLoad)
#include "tst_windowload.moc"
