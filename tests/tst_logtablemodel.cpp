/*
 * Tests LogTableModel, the read-only item model over a borrowed LogTable: its seven columns,
 * localised text, check states, a row-background hook, and sorting that reorders only the model's
 * rows, never the table. Each test fills a LogTable, attaches it with setTable(borrowed(table))
 * and reads cells back, mostly under QAbstractItemModelTester. init fixes the default locale to US
 * English so number formats are predictable, and cleanup restores the system locale. On Linux with
 * glibc and no sanitizers, two tests cap the address space so the row order for a million records
 * cannot be allocated. They check that a failed attach or sort leaves the model and its view as
 * they were.
 */
#include "TestSupport.h"

#include "core/LogTable.h"
#include "core/OverTemperature.h"
#include "ui/LogTableModel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <exception>
#include <new>

#if defined(Q_OS_LINUX) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The sanitizers reserve more address space than any limit here leaves.
#define QUINTARA_LIMITS_ADDRESS_SPACE
#include <malloc.h>
#include <sys/resource.h>
#endif

namespace {

// Four records one second apart from 10:00:00, so their times show as 10:00:01 to 10:00:04. Their
// temperatures 62.5, 1234.56, -3.5 and 20.0 sort descending to ids 2, 1, 4, 3, and their phases 1,
// 0, 2, 1 let the handling of ties be seen.
void fill(LogTable &table)
{
    table.open();
    const struct { bool running; int phase; double t; double sp; bool heater; } rows[] = {
        {true, 1, 62.5, 60.0, true},
        {false, 0, 1234.56, 0.0, false},
        {true, 2, -3.5, 85.0, true},
        {true, 1, 20.0, 60.0, false},
    };
    // Ten hours in milliseconds: ((10 * 60) * 60 + 0) * 1000 = 36,000,000. Because time is
    // incremented before each append, the first stored time is 10:00:01.
    qint64 time = ((10 * 60) * 60 + 0) * qint64(1000);
    for (const auto &row : rows) {
        LogRecord r;
        r.running = row.running;
        r.phase = qint16(row.phase);
        r.temperature = row.t;
        r.setPoint = row.sp;
        r.heater = row.heater;
        time += 1000;
        table.append(r, time);
    }
}

// Display text of one column, row by row in the model's current order.
QStringList column(const LogTableModel &model, int column)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, column).data().toString();
    return values;
}

// A table with so many records that the order of its rows takes megabytes:
// the hottest record comes first, the coldest last.
constexpr int ManyRecords = 1 << 20;

// Temperatures 0, -1, … fall as ids rise, so an ascending temperature sort reverses the table and
// puts the last record in row 0. Its only callers are compiled only when the address space can be
// limited, hence maybe_unused.
[[maybe_unused]] void fillMany(LogTable &table)
{
    table.open();
    for (int i = 0; i < ManyRecords; ++i) {
        LogRecord r;
        r.temperature = -i;
        table.append(r, qint64(i) * 1000);
    }
}

#ifdef QUINTARA_LIMITS_ADDRESS_SPACE
// While it lives, the process may map at most extra bytes more than it has
// mapped now, as when memory runs out.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 extra)
    {
        // From now on large blocks are mapped afresh, not served from memory
        // that earlier tests freed but the heap kept: the limit decides.
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        ::malloc_trim(0);
        ::getrlimit(RLIMIT_AS, &m_saved);
        // Only the soft limit changes; the hard limit stays as saved, so the destructor can raise
        // the soft limit back.
        rlimit limit = m_saved;
        // The cap is the current VmSize plus extra, so new mappings beyond extra bytes fail; if
        // mappedBytes cannot read a size, it returns 0 and the cap is extra alone.
        limit.rlim_cur = rlim_t(mappedBytes() + extra);
        ::setrlimit(RLIMIT_AS, &limit);
    }
    // Restores the saved limit when the scope ends, including when a QVERIFY inside the scope
    // returns early.
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_saved); }
    // Not copyable: each copy would restore the same saved limit again.
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

private:
    // Reads the process's virtual size from the VmSize line of /proc/self/status, given in kB. For
    // example, "VmSize:   123456 kB" gives 126,418,944 bytes. It returns 0 when the file or the
    // line is missing.
    static qint64 mappedBytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return 0;
    }

    // The limits in force before construction, put back by the destructor.
    rlimit m_saved{};
};
#endif

} // namespace

class TestLogTableModel : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function, so a locale set inside a test, as in
    // commaLocale, cannot leak into the next one.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void detachedShowsNothing();
    void attachedShowsEveryRecord();
    void commaLocale();
    void readOnly();
    void sortingLeavesTableOrder();
    void sortKeepsRowsAndRecordsInStep_data();
    void sortKeepsRowsAndRecordsInStep();
    void attachWithoutMemoryLeavesViewAsItWas_data();
    void attachWithoutMemoryLeavesViewAsItWas();
    void sortWithoutMemoryLeavesRowsAsTheyWere();
    void rowBackground_data();
    void rowBackground();
    void exactLimits_data();
    void exactLimits();
};

// Without a table the model has no rows while columnCount stays 7, and setTable(nullptr) detaches
// and drops every row.
void TestLogTableModel::detachedShowsNothing()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    // The tester checks the model's invariants on every signal it emits while the table is
    // attached and detached.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.setTable(borrowed(table));
    QCOMPARE(model.rowCount(), 4);
    model.setTable(nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 7);
}

void TestLogTableModel::attachedShowsEveryRecord()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTable(borrowed(table));

    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Run"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Fase"));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Temperatura"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("SetPoint"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Riscald."));

    // RecId shows the 1-based id, Time shows the stored time of day as hh:mm:ss, and Fase shows
    // the phase number.
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(column(model, LogTableModel::Time), QStringList({"10:00:01", "10:00:02", "10:00:03", "10:00:04"}));
    QCOMPARE(column(model, LogTableModel::Phase), QStringList({"1", "0", "2", "1"}));
    // Temperatures show one decimal, the default locale's group separator and a °C suffix: 1234.56
    // rounds to "1,234.6 °C".
    QCOMPARE(column(model, LogTableModel::Temperature),
             QStringList({"62.5 °C", "1,234.6 °C", "-3.5 °C", "20.0 °C"}));
    QCOMPARE(column(model, LogTableModel::SetPoint), QStringList({"60.0 °C", "0.0 °C", "85.0 °C", "60.0 °C"}));
    // The Run and Riscald. columns give their booleans through CheckStateRole.
    QCOMPARE(model.index(0, LogTableModel::Running).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, LogTableModel::Running).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.index(3, LogTableModel::Heater).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // EditRole gives the raw double, not the formatted text.
    QCOMPARE(model.index(0, LogTableModel::Temperature).data(Qt::EditRole).toDouble(), 62.5);
}

void TestLogTableModel::commaLocale()
{
    // Set on top of init's English default, and undone by cleanup. The Italian locale swaps the
    // separators, so 1234.56 shows as "1.234,6 °C".
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    LogTable table;
    fill(table);
    LogTableModel model;
    model.setTable(borrowed(table));
    QCOMPARE(column(model, LogTableModel::Temperature),
             QStringList({"62,5 °C", "1.234,6 °C", "-3,5 °C", "20,0 °C"}));
}

void TestLogTableModel::readOnly()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    model.setTable(borrowed(table));
    // Every column refuses editing and checking, setData returns false, and the record underneath
    // keeps its value.
    for (int c = 0; c < model.columnCount(); ++c) {
        const Qt::ItemFlags flags = model.flags(model.index(0, c));
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QVERIFY(!(flags & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(model.index(0, c), QStringLiteral("99")));
    }
    QCOMPARE(table.record(0).temperature, 62.5);
}

void TestLogTableModel::sortingLeavesTableOrder()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTable(borrowed(table));

    // Descending temperature: 1234.56, 62.5, 20.0 and -3.5 belong to records 2, 1, 4 and 3.
    model.sort(LogTableModel::Temperature, Qt::DescendingOrder);
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"2", "1", "4", "3"}));
    QCOMPARE(table.record(0).temperature, 62.5);  // the table itself is untouched

    model.sort(LogTableModel::Phase, Qt::AscendingOrder);  // stable: equal phases keep table order
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"2", "1", "4", "3"}));

    // Sorting by RecId ascending brings back the table's own order.
    model.sort(LogTableModel::RecId, Qt::AscendingOrder);
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"1", "2", "3", "4"}));

    // A sort survives a reload.
    model.sort(LogTableModel::Temperature, Qt::AscendingOrder);
    model.setTable(nullptr);
    model.setTable(borrowed(table));
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"3", "4", "1", "2"}));
}

// Each row gives a first sort, a second sort, and the RecId order expected after the second.
void TestLogTableModel::sortKeepsRowsAndRecordsInStep_data()
{
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<Qt::SortOrder>("firstOrder");
    QTest::addColumn<int>("thenColumn");
    QTest::addColumn<Qt::SortOrder>("thenOrder");
    QTest::addColumn<QStringList>("recIds");
    QTest::newRow("RecId descending") << int(LogTableModel::RecId) << Qt::AscendingOrder
                                      << int(LogTableModel::RecId) << Qt::DescendingOrder
                                      << QStringList({"4", "3", "2", "1"});
    QTest::newRow("RecId ascending again") << int(LogTableModel::RecId) << Qt::DescendingOrder
                                           << int(LogTableModel::RecId) << Qt::AscendingOrder
                                           << QStringList({"1", "2", "3", "4"});
    // The earlier RecId sort leaves no trace: ascending temperature gives 3, 4, 1, 2 just as it
    // does from table order.
    QTest::newRow("Temperatura after RecId descending") << int(LogTableModel::RecId) << Qt::DescendingOrder
                                                        << int(LogTableModel::Temperature) << Qt::AscendingOrder
                                                        << QStringList({"3", "4", "1", "2"});
    QTest::newRow("RecId descending after Temperatura") << int(LogTableModel::Temperature) << Qt::DescendingOrder
                                                        << int(LogTableModel::RecId) << Qt::DescendingOrder
                                                        << QStringList({"4", "3", "2", "1"});
    // Ties under a new sort fall back to table order, not to the previous sort's order. Records 1
    // and 4 both have phase 1 and come as 1, 4, though the temperature sort had 4 before 1.
    QTest::newRow("Fase after Temperatura") << int(LogTableModel::Temperature) << Qt::AscendingOrder
                                            << int(LogTableModel::Phase) << Qt::DescendingOrder
                                            << QStringList({"3", "1", "4", "2"});
}

void TestLogTableModel::sortKeepsRowsAndRecordsInStep()
{
    QFETCH(int, firstColumn);
    QFETCH(Qt::SortOrder, firstOrder);
    QFETCH(int, thenColumn);
    QFETCH(Qt::SortOrder, thenOrder);
    QFETCH(QStringList, recIds);
    LogTable table;
    fill(table);
    LogTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTable(borrowed(table));
    model.sort(firstColumn, firstOrder);
    // A selection and a current cell hold on to their records, not rows.
    std::vector<QPersistentModelIndex> held;
    QStringList heldIds;
    for (int row = 0; row < model.rowCount(); ++row) {
        held.emplace_back(model.index(row, LogTableModel::Time));
        heldIds << model.index(row, LogTableModel::RecId).data().toString();
    }

    model.sort(thenColumn, thenOrder);
    // sortColumn and sortOrder report the last sort made.
    QCOMPARE(model.sortColumn(), thenColumn);
    QCOMPARE(model.sortOrder(), thenOrder);
    for (size_t i = 0; i < held.size(); ++i)
        QCOMPARE(held[i].sibling(held[i].row(), LogTableModel::RecId).data().toString(), heldIds[qsizetype(i)]);
    // The second pass checks the same order after a detach and reattach.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(column(model, LogTableModel::RecId), recIds);
        for (int row = 0; row < model.rowCount(); ++row) {
            // recordIndex maps a row to its 0-based table index, the id minus one, and rowOfRecord
            // maps back to the row.
            QCOMPARE(model.recordIndex(row), recIds[row].toLongLong() - 1);
            QCOMPARE(model.rowOfRecord(model.recordIndex(row)), row);
        }
        // Loaded again, the table comes in the same order.
        model.setTable(nullptr);
        model.setTable(borrowed(table));
    }
}

void TestLogTableModel::attachWithoutMemoryLeavesViewAsItWas_data()
{
    // What a million records take: 4 MiB for the order of the rows once
    // sorted, made before the views are told of the new rows.
    QTest::addColumn<int>("sortColumn");
    // The room of 1 MiB is below the 4 MiB the order takes, about 4 bytes for each of the 1 << 20
    // rows, so building the order must fail.
    QTest::addColumn<qint64>("room");
    QTest::newRow("no room for the order of the rows") << int(LogTableModel::Temperature) << qint64(1024) * 1024;
}

void TestLogTableModel::attachWithoutMemoryLeavesViewAsItWas()
{
#ifndef QUINTARA_LIMITS_ADDRESS_SPACE
    QSKIP("the address space is limited with setrlimit, on Linux with glibc, without sanitizers");
#else
    QFETCH(int, sortColumn);
    QFETCH(qint64, room);
    LogTable table;
    fillMany(table);
    LogTableModel model;
    // The sort is set while detached, so setTable has to build the order as it attaches.
    model.sort(sortColumn, Qt::AscendingOrder);
    QTableView view;
    view.setModel(&model);
    {
        const AddressSpaceLimit limit(room);
        // setTable is called directly here, so its bad_alloc reaches the test.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, model.setTable(borrowed(table)));
    }
    // After the failure the model is still detached with no rows, and the view's header never saw
    // rows added.
    QVERIFY(!model.isAttached());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(view.verticalHeader()->count(), 0);

    // With the limit lifted the same attach succeeds, and the saved ascending temperature sort
    // puts the coldest record, the last appended, in row 0.
    model.setTable(borrowed(table));
    QCOMPARE(view.verticalHeader()->count(), ManyRecords);
    QCOMPARE(model.recordIndex(0), sortColumn == LogTableModel::RecId ? 0 : ManyRecords - 1);
#endif
}

void TestLogTableModel::sortWithoutMemoryLeavesRowsAsTheyWere()
{
#ifndef QUINTARA_LIMITS_ADDRESS_SPACE
    QSKIP("the address space is limited with setrlimit, on Linux with glibc, without sanitizers");
#else
    LogTable table;
    fillMany(table);
    LogTableModel model;
    QTableView view;
    view.setModel(&model);
    model.setTable(borrowed(table));
    // Row 5 is current before the sort that fails.
    view.setCurrentIndex(model.index(5, LogTableModel::Time));
    int layoutChanges = 0;
    // Counts layoutAboutToBeChanged, so the test can tell that the failed sort announced no layout
    // change.
    connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, [&] { ++layoutChanges; });
    std::exception_ptr failure;
    // sortFailed hands over the exception the sort caught, as an exception_ptr.
    connect(&model, &LogTableModel::sortFailed, this, [&](const std::exception_ptr &error) { failure = error; });
    {
        // Less than the 4 MiB the order of the rows takes. The sort is
        // called from inside Qt, which lets no exception through.
        const AddressSpaceLimit limit(1 << 20);
        model.sort(LogTableModel::Temperature, Qt::AscendingOrder);
    }
    // The failure was reported, and rethrowing it gives bad_alloc.
    QVERIFY(failure);
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, std::rethrow_exception(failure));
    QCOMPARE(layoutChanges, 0);
    // Sort column and order stay at RecId ascending, as before the request, so the failed sort was
    // not recorded.
    QCOMPARE(model.sortColumn(), int(LogTableModel::RecId));
    QCOMPARE(model.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(model.recordIndex(0), 0);
    QCOMPARE(view.currentIndex().row(), 5);

    // With the memory back the same sort is made, and the current cell
    // stays on its record.
    model.sort(LogTableModel::Temperature, Qt::AscendingOrder);
    // The successful sort makes exactly one layout change.
    QCOMPARE(layoutChanges, 1);
    QCOMPARE(model.recordIndex(0), ManyRecords - 1);
    // Row 5 held the record at index 5; ascending temperature reverses the table and moves it to
    // row ManyRecords - 1 - 5.
    QCOMPARE(view.currentIndex().row(), ManyRecords - 1 - 5);
#endif
}

void TestLogTableModel::rowBackground_data()
{
    // The columns running, temperature, setPoint and colour come from addOverTemperatureRows.
    addOverTemperatureRows();
}

void TestLogTableModel::rowBackground()
{
    QFETCH(bool, running);
    QFETCH(double, temperature);
    QFETCH(double, setPoint);
    QFETCH(QString, colour);
    LogTable table;
    table.open();
    LogRecord record;
    record.running = running;
    record.phase = 1;
    record.temperature = double(float(temperature));  // as the parser stores it
    record.setPoint = double(float(setPoint));
    record.heater = true;
    table.append(record, 0);
    LogTableModel model;
    model.setTable(borrowed(table));
    // Without a hook the view keeps its own background.
    for (int column = 0; column < model.columnCount(); ++column)
        QVERIFY(!model.index(0, column).data(Qt::BackgroundRole).isValid());

    // The hook the window sets (MainWindow::rowColour): the
    // shared rule's colour, or none.
    model.setRowBackground([](const LogRecord &r) {
        const QLatin1String name = overTemperatureColour(overTemperature(r.running, r.temperature, r.setPoint));
        // An empty colour name becomes an invalid QColor, and every column must then give no
        // BackgroundRole at all.
        return name.isEmpty() ? QColor() : QColor(name);
    });
    // The hook colours whole rows: every column must show the same background.
    for (int column = 0; column < model.columnCount(); ++column) {
        const QVariant background = model.index(0, column).data(Qt::BackgroundRole);
        if (colour.isEmpty())
            QVERIFY2(!background.isValid(), qPrintable(QStringLiteral("column %1").arg(column)));
        else
            QCOMPARE(background.value<QColor>(), QColor(colour));
    }
}

void TestLogTableModel::exactLimits_data()
{
    // The columns limit, tenthsBeyond and level come from addLimitRows.
    addLimitRows();
}

void TestLogTableModel::exactLimits()
{
    QFETCH(int, limit);
    QFETCH(int, tenthsBeyond);
    QFETCH(OverTemperature, level);
    // The check reads pairs[row] as the values of that row, so it relies on one record per pair,
    // in the same order.
    const std::vector<LimitPair> pairs = limitPairs(limit, tenthsBeyond);
    const LogTable table = limitTable(pairs);
    LogTableModel model;
    model.setTable(borrowed(table));
    // The window's own rows.
    model.setRowBackground(&overTemperatureRowColour);
    const QLatin1String expected = overTemperatureColour(level);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant background = model.index(row, LogTableModel::Temperature).data(Qt::BackgroundRole);
        // No background reads as an empty string; a colour reads as its upper-case #RRGGBB name,
        // compared with the name overTemperatureColour gives for level.
        const QString shown = background.isValid() ? background.value<QColor>().name(QColor::HexRgb).toUpper() : QString();
        // On failure the message shows the row and its temperature and set point to one decimal.
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("row %1, %2 at set point %3: \"%4\"")
                                                  .arg(row)
                                                  .arg(pairs[size_t(row)].temperature, 0, 'f', 1)
                                                  .arg(pairs[size_t(row)].setPoint, 0, 'f', 1)
                                                  .arg(shown)));
    }
}

QTEST_MAIN(TestLogTableModel)
#include "tst_logtablemodel.moc"
