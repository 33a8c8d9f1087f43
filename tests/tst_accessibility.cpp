// The window for a keyboard and a screen reader: what assistive technology
// reads of each part, the two shortcuts and their guard during a build, the
// Tab order, the keys that press a button and those that walk the grid.
#include "MainWindowSupport.h"
#include "TempFolderOverride.h"

#include "core/DisplayFormat.h"
#include "core/RunSummary.h"
#include "ui/LogChart.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The chart's description once the sample log is drawn, with the separators
// of the locale under test.
QString sampleLogDescription()
{
    const RegionalFormat format = RegionalFormat::fromLocale(QLocale());
    // Converts a wall-clock time to milliseconds since midnight before formatting. For example,
    // 10:15:31 gives ((10*60+15)*60+31)*1000 = 36931000.
    const auto time = [&format](int hour, int minute, int second) {
        return formatTimeOfDay(((hour * 60 + minute) * 60 + second) * 1000, format);
    };
    // Only the first and last times and the two temperatures depend on the locale. The record
    // count and the band counts (one record over 2 °C and up to 4 °C, none above) are fixed by the
    // sample log.
    return QStringLiteral("Prova A. 3 registrazioni dalle %1 alle %2. Temperatura minima %3, massima %4. Sopra il "
                          "set point con la macchina in marcia, registrazioni di oltre 2 \u00B0C e fino a 4 \u00B0C: 1; "
                          "di oltre 4 \u00B0C e fino a 6 \u00B0C: 0; di oltre 6 \u00B0C: 0.")
        .arg(time(10, 15, 31), time(10, 15, 33), formatCelsius(25.5, format), formatCelsius(70.0, format));
}

// Gives the window the keyboard, as a click on its title bar would.
bool activate(MainWindow *window)
{
    // Asking for activation does not grant it at once, so the call waits for the window system to
    // report the window active. It returns false on timeout, which every caller checks with
    // QVERIFY.
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The application-wide focus widget, which is null when nothing holds focus; the tab walk guards
// against that null.
QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

// Each X_data slot fills a table of rows, and QtTest runs the matching X slot once per row with
// QFETCH reading that row's columns. Every test starts its own window and closes it at the end, so
// no state passes between rows.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readByAssistiveTechnology_data();
    void readByAssistiveTechnology();
    void chartDescriptionFollowsTheChart_data();
    void chartDescriptionFollowsTheChart();
    void shortcuts_data();
    void shortcuts();
    void tabOrder_data();
    void tabOrder();
    void keysPressFocusedButton_data();
    void keysPressFocusedButton();
    void keysWalkTheGrid_data();
    void keysWalkTheGrid();
};

// QtTest runs this once before any test. If it fails, the whole run is skipped rather than each
// window failing on its own.
void TestAccessibility::initTestCase()
{
    QVERIFY(prepareApplication());
}

void TestAccessibility::readByAssistiveTechnology_data()
{
    QTest::addColumn<QString>("log");  // empty: none loaded
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("keys");  // what the press action's key binding says; empty: no action

    const QString log = dataFile("20231220.log");
    // The loop runs twice, first with an empty path and then with the sample log. It checks that
    // the buttons and the grid read the same whether or not a log is loaded.
    for (const QString &loaded : {QString(), log}) {
        const char *when = loaded.isEmpty() ? "before a load" : "after a load";
        QTest::addRow("Open, %s", when) << loaded << "openButton" << QAccessible::Button << QStringLiteral("Apri\u2026")
                                        << QStringLiteral("Apri\u2026") << "Ctrl+O";
        QTest::addRow("Print, %s", when) << loaded << "printButton" << QAccessible::Button << "Stampa" << "Stampa"
                                         << "Ctrl+P";
        QTest::addRow("PDF record, %s", when)
            << loaded << "recordButton" << QAccessible::Button << "Salva registro PDF"
            << "Salva il registro di lavorazione della preparazione in PDF" << "Ctrl+S";
        QTest::addRow("review, %s", when) << loaded << "reviewButton" << QAccessible::Button << "Revisione periodica"
                                          << "Revisione periodica" << "Ctrl+R";
        // The grid has no description and no press action, so both expected columns are empty.
        QTest::addRow("grid, %s", when) << loaded << "grid" << QAccessible::Table << "Registrazioni" << ""
                                        << "";
    }
    // Unlike the buttons, the chart's description changes with the load. It reads as a fixed
    // phrase before a load and as the computed summary after one.
    QTest::newRow("chart before a load") << QString() << "chart" << QAccessible::Chart
                                         << "Grafico della lavorazione" << "Nessun log caricato." << "";
    QTest::newRow("chart after a load") << log << "chart" << QAccessible::Chart << "Grafico della lavorazione"
                                        << sampleLogDescription() << "";
    // A value is named by its caption and read as the description.
    QTest::newRow("name before a load") << QString() << "preparationNameValue" << QAccessible::StaticText
                                        << "Nome preparazione" << "-" << "";
    QTest::newRow("name after a load") << log << "preparationNameValue" << QAccessible::StaticText
                                       << "Nome preparazione" << "Prova A" << "";
    QTest::newRow("date before a load") << QString() << "preparationDateValue" << QAccessible::StaticText
                                        << "Data preparazione" << "-" << "";
    QTest::newRow("date after a load") << log << "preparationDateValue" << QAccessible::StaticText
                                       << "Data preparazione" << "20/12/2023" << "";
}

void TestAccessibility::readByAssistiveTechnology()
{
    QFETCH(QString, log);
    QFETCH(QString, widget);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, keys);

    // An empty log column starts the window with no file, giving the "before a load" state.
    QPointer<MainWindow> window = startWindow(log.isEmpty() ? QStringList() : QStringList{log});
    QVERIFY(waitIdle(window));
    // Parts are found by object name, so renaming a widget breaks the matching row here.
    auto *part = window->findChild<QWidget *>(widget);
    QVERIFY(part);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(part);
    QVERIFY(read);
    QCOMPARE(read->role(), role);
    QCOMPARE(read->text(QAccessible::Name), name);
    QCOMPARE(read->text(QAccessible::Description), description);
    QAccessibleActionInterface *actions = read->actionInterface();
    // An empty key column accepts either no action interface at all or one whose press action has
    // no binding.
    if (keys.isEmpty()) {
        QVERIFY(!actions || actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).isEmpty());
    } else {
        QVERIFY(actions);
        // A button must list exactly one binding for press, the shortcut named in the row.
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{keys});
    }
    closeWindow(window);
}

void TestAccessibility::chartDescriptionFollowsTheChart_data()
{
    QTest::addColumn<QString>("next");  // the log opened after the sample log
    QTest::addColumn<QString>("description");
    // A log the parser refuses leaves no curves on the chart.
    QTest::newRow("a log that fails to load") << dataFile("20231221.log") << noRunDescription();
    // A log with a header but no records: the description names the preparation and then says
    // there are none.
    QTest::newRow("a log without records") << dataFile("20231222.log")
                                           << QStringLiteral("Vuoto. Nessuna registrazione.");
    // Only the start is given, since the rest depends on this log's times and temperatures.
    QTest::newRow("another log") << dataFile("20240105.log") << QStringLiteral("Prova B. 2 registrazioni");
}

void TestAccessibility::chartDescriptionFollowsTheChart()
{
    QFETCH(QString, next);
    QFETCH(QString, description);

    // The watcher is created before the window so that it catches the file dialog the Open click
    // raises. The dialog's answer is set only after the start-up load is idle.
    ModalWatcher watcher;
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    watcher.answerFileDialog = [next] { return next; };
    QTest::mouseClick(button(window, "openButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    // Exactly one dialog shows that the click, not the start-up, caused the second load.
    QCOMPARE(watcher.fileDialogs, 1);
    const QString read = QAccessible::queryAccessibleInterface(window->chart())->text(QAccessible::Description);
    QVERIFY2(read.startsWith(description), qPrintable(read));
    closeWindow(window);
}

void TestAccessibility::shortcuts_data()
{
    // Stored as int because the table column holds a plain integer; it is cast back to StandardKey
    // when sent.
    QTest::addColumn<int>("key");  // a QKeySequence::StandardKey
    QTest::addColumn<bool>("duringBuild");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("files");  // written in the temporary folder
    QTest::addColumn<int>("handedOver");  // pages handed to the desktop
    QTest::addColumn<QString>("caption");

    const QString sample = QStringLiteral("Quintara - 20231220.log");
    // Open raises one dialog, loads the other log and shows its name in the title.
    QTest::newRow("Open") << int(QKeySequence::Open) << false << 1 << 0 << 0 << "Quintara - 20240105.log";
    // Print raises no dialog yet writes two files in the temporary folder and hands one page to
    // the desktop.
    QTest::newRow("Print") << int(QKeySequence::Print) << false << 0 << 2 << 1 << sample;
    // The record goes where the dialog is told: into the temporary folder.
    QTest::newRow("Save the record") << int(QKeySequence::Save) << false << 1 << 1 << 1 << sample;
    // While a build runs, none of the three shortcuts acts: no dialog, no file, no page, and the
    // title still names the sample.
    QTest::newRow("Open during a build") << int(QKeySequence::Open) << true << 0 << 0 << 0 << sample;
    QTest::newRow("Print during a build") << int(QKeySequence::Print) << true << 0 << 0 << 0 << sample;
    QTest::newRow("Save during a build") << int(QKeySequence::Save) << true << 0 << 0 << 0 << sample;
}

void TestAccessibility::shortcuts()
{
    QFETCH(int, key);
    QFETCH(bool, duringBuild);
    QFETCH(int, dialogs);
    QFETCH(int, files);
    QFETCH(int, handedOver);
    QFETCH(QString, caption);

    TempFolder folder;
    ModalWatcher watcher;
    // Save is answered with a path inside the temporary folder, so its output can be counted. Any
    // other key is answered with the other log.
    watcher.answerFileDialog = [key, &folder] {
        return key == QKeySequence::Save ? folder.path() + QStringLiteral("/record.pdf") : dataFile("20240105.log");
    };
    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    OpenedFiles opened;
    // A reference, so later checks see pages handed over after this line.
    const QStringList &pages = opened.paths;
    // The start-up's load is held until the keys have been sent.
    auto held = std::make_shared<std::atomic<bool>>(duringBuild);
    window->setLogReader([held](const QString &path) {
        while (*held)
            QThread::msleep(2);
        return readLog(path);
    });
    // With the flag set, the load cannot finish, so the window is waited into Loading. Without the
    // flag, the load is allowed to complete first.
    if (duringBuild)
        QTRY_VERIFY(window->state() == MainWindow::State::Loading);
    else
        QVERIFY(waitIdle(window));
    // Key sequences reach shortcuts only in the active window.
    QVERIFY(activate(window));

    QTest::keySequence(window, QKeySequence(QKeySequence::StandardKey(key)));
    // The button takes its shortcut as a click shown on screen: the click
    // comes a moment later, or, during a build, never.
    const bool acts = dialogs + handedOver > 0;
    // When the key should act, this waits up to 5 s for the first sign of it. Otherwise it waits
    // 500 ms to show that nothing happens. For example, Print has 0 dialogs and 1 page handed
    // over, so acts is true.
    QCOMPARE(QTest::qWaitFor([&] { return watcher.fileDialogs > 0 || !pages.isEmpty(); }, acts ? 5000 : 500), acts);
    *held = false;
    // Releases the held load and waits until it has finished before counting.
    QVERIFY(waitIdle(window));
    // Writing the record can outlast idleness, so the counts wait for it to end.
    QTRY_VERIFY_WITH_TIMEOUT(window->state() != MainWindow::State::WritingRecord, 20000);

    QCOMPARE(watcher.fileDialogs, dialogs);
    QCOMPARE(folder.files().size(), files);
    QCOMPARE(pages.size(), handedOver);
    // No row of this table expects a message box.
    QCOMPARE(watcher.boxes.size(), 0);
    QCOMPARE(window->windowTitle(), caption);
    closeWindow(window);
}

void TestAccessibility::tabOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("order");  // where the focus goes from Open, key by key

    // Tab walks through all five parts and wraps back to Open after the grid, so the list has one
    // entry per key press.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringList{"printButton", "recordButton", "reviewButton", "grid", "openButton"};
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab)
                               << QStringList{"grid", "reviewButton", "recordButton", "printButton", "openButton"};
}

void TestAccessibility::tabOrder()
{
    QFETCH(int, key);
    QFETCH(QStringList, order);

    QPointer<MainWindow> window = startWindow({dataFile("20231220.log")});
    QVERIFY(waitIdle(window));
    QVERIFY(activate(window));
    button(window, "openButton")->setFocus(Qt::TabFocusReason);
    // Focus changes may arrive through the event loop, hence the retrying compare.
    QTRY_COMPARE(focused(), button(window, "openButton"));
    QStringList walked;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Each key goes to whatever holds focus now, so every step starts from where the previous
        // one left focus.
        QTest::keyClick(focused(), Qt::Key(key));
        // A null focus is recorded as an empty name, so the final compare shows the whole walk
        // instead of dereferencing null.
        walked << (focused() ? focused()->objectName() : QString());
    }
    QCOMPARE(walked, order);
    closeWindow(window);
}

void TestAccessibility::keysPressFocusedButton_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QStringList>("boxes");

    // With no log loaded, Print and the PDF record answer with this box instead of a dialog.
    const QStringList nothingToPrint{"Nessun dato da stampare!"};
    QTest::newRow("Space on Open") << "openButton" << int(Qt::Key_Space) << 1 << QStringList();
    QTest::newRow("Return on Open") << "openButton" << int(Qt::Key_Return) << 1 << QStringList();
    QTest::newRow("Enter on Open") << "openButton" << int(Qt::Key_Enter) << 1 << QStringList();
    QTest::newRow("Space on Print") << "printButton" << int(Qt::Key_Space) << 0 << nothingToPrint;
    QTest::newRow("Return on Print") << "printButton" << int(Qt::Key_Return) << 0 << nothingToPrint;
    QTest::newRow("Enter on Print") << "printButton" << int(Qt::Key_Enter) << 0 << nothingToPrint;
    QTest::newRow("Space on the PDF record") << "recordButton" << int(Qt::Key_Space) << 0 << nothingToPrint;
    QTest::newRow("Return on the PDF record") << "recordButton" << int(Qt::Key_Return) << 0 << nothingToPrint;
    QTest::newRow("Enter on the PDF record") << "recordButton" << int(Qt::Key_Enter) << 0 << nothingToPrint;
    // Escape must press nothing: no dialog and no box.
    QTest::newRow("Escape on Open") << "openButton" << int(Qt::Key_Escape) << 0 << QStringList();
}

void TestAccessibility::keysPressFocusedButton()
{
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(int, dialogs);
    QFETCH(QStringList, boxes);

    ModalWatcher watcher;
    // Starting without a log is what makes Print and the record report that there is nothing to
    // print.
    QPointer<MainWindow> window = startWindow({});
    QVERIFY(waitIdle(window));
    QVERIFY(activate(window));
    QPushButton *pressed = button(window, qPrintable(widget));
    pressed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), pressed);
    // Enter is the keypad's key.
    QTest::keyClick(focused(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(watcher.fileDialogs, dialogs);
    // The texts of the message boxes shown, in order, must match the row exactly.
    QCOMPARE(watcher.texts(), boxes);
    closeWindow(window);
}

void TestAccessibility::keysWalkTheGrid_data()
{
    QTest::addColumn<QStringList>("keys");
    // A range, because how far Page Down moves depends on how many rows fit in the view.
    QTest::addColumn<int>("lowestRow");  // the current row ends between these two, -1 being the last
    QTest::addColumn<int>("highestRow");
    QTest::addColumn<int>("column");  // -1: the last

    const int time = LogTableModel::Time;
    QTest::newRow("Down") << QStringList{"Down"} << 1 << 1 << time;
    QTest::newRow("Down, Down, Up") << QStringList{"Down", "Down", "Up"} << 1 << 1 << time;
    // Up on the first row stays on row 0.
    QTest::newRow("Up at the first record") << QStringList{"Up"} << 0 << 0 << time;
    // Page Down must move past row 1 but not reach the last row, which is 199 with 200 records.
    QTest::newRow("Page Down: more than one row") << QStringList{"PgDown"} << 2 << 198 << time;
    QTest::newRow("Page Down, Page Up") << QStringList{"PgDown", "PgUp"} << 0 << 0 << time;
    // A value of -1 stands for the last row or column, resolved once the record count is known.
    QTest::newRow("Ctrl+End: the last cell") << QStringList{"Ctrl+End"} << -1 << -1 << -1;
    QTest::newRow("Ctrl+End, Ctrl+Home") << QStringList{"Ctrl+End", "Ctrl+Home"} << 0 << 0 << time;
    // End moves along the current row to its last column.
    QTest::newRow("End: the last column") << QStringList{"End"} << 0 << 0 << -1;
    QTest::newRow("End, Home") << QStringList{"End", "Home"} << 0 << 0 << time;
    // Right moves one column from Time.
    QTest::newRow("Right") << QStringList{"Right"} << 0 << 0 << time + 1;
}

void TestAccessibility::keysWalkTheGrid()
{
    QFETCH(QStringList, keys);
    QFETCH(int, lowestRow);
    QFETCH(int, highestRow);
    QFETCH(int, column);

    // Two hundred identical records fill more than a visible page, so Page Down has room to move.
    const int records = 200;
    QByteArray bytes = "*DATE_TIME=2023/12/25 06:00:00\r\nPREP=Lunga\r\n";
    for (int i = 0; i < records; ++i)
        bytes += logDataLine(true, 1, 60.0, 60.0, true) + "\r\n";
    // The directory and the log in it are removed when the test returns.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("20231225.log"));
    QVERIFY(writeFile(log, bytes));
    QPointer<MainWindow> window = startWindow({log});
    QVERIFY(waitIdle(window));
    QVERIFY(activate(window));
    QTableView *grid = gridView(window);
    grid->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), grid);

    // Each entry is parsed from its portable text, as in "Ctrl+End", and sent to the grid, which
    // already holds focus.
    for (const QString &key : keys)
        QTest::keySequence(grid, QKeySequence(key));
    const QModelIndex current = grid->currentIndex();
    const int last = records - 1;
    // The -1 markers resolve to the last row. For example, Ctrl+End expects row 199 as both
    // bounds.
    QVERIFY2(current.row() >= (lowestRow < 0 ? last : lowestRow) && current.row() <= (highestRow < 0 ? last : highestRow),
             qPrintable(QString::number(current.row())));
    // Here -1 resolves to the last column, ColumnCount - 1.
    QCOMPARE(current.column(), column < 0 ? LogTableModel::ColumnCount - 1 : column);
    // The row under the cursor is the one selected, which a screen reader reads.
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    // Exactly one whole row is selected, the current one.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].row(), current.row());
    closeWindow(window);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
