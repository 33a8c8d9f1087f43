/*
 * Exercises LogTable through its public calls. A table must be opened before append. Append
 * returns record ids counting from one, and a close then open empties the table and restarts the
 * ids. Stored times keep only the milliseconds within a day, and records read back in append
 * order. Records keep their addresses as the table grows across LogRecords::BlockSize blocks.
 */
#include "core/AppError.h"
#include "core/LogTable.h"

#include <QtTest>

class TestLogTable : public QObject
{
    Q_OBJECT

private slots:
    void closedTableCountsZero();
    void recIdRestartsAfterOpen();
    void timeKeepsOnlyTimeOfDay_data();
    void timeKeepsOnlyTimeOfDay();
    void appendToClosedTableFails();
    void keepsAppendOrder();
    void growsAcrossBlocks();
};

// recordCount reads 0 before the first open and again after close, even though one record was
// appended while the table was open.
void TestLogTable::closedTableCountsZero()
{
    LogTable table;
    QVERIFY(!table.isOpen());
    QCOMPARE(table.recordCount(), 0);
    table.open();
    table.append(LogRecord{}, 0);
    table.close();
    QVERIFY(!table.isOpen());
    QCOMPARE(table.recordCount(), 0);
}

void TestLogTable::recIdRestartsAfterOpen()
{
    LogTable table;
    table.open();
    // append returns the new record's id: 1 for the first record after an open, then counting up.
    QCOMPARE(table.append(LogRecord{}, 1000), 1);
    QCOMPARE(table.append(LogRecord{}, 2000), 2);
    table.close();
    // Reopening gives an empty table: the count returns to 0, the next append gets id 1 again, and
    // its time is stored as given.
    table.open();
    QCOMPARE(table.recordCount(), 0);
    QCOMPARE(table.append(LogRecord{}, 5000), 1);
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.record(0).timeMs, 5000);
}

void TestLogTable::timeKeepsOnlyTimeOfDay_data()
{
    QTest::addColumn<qint64>("dateTimeMs");
    QTest::addColumn<qint32>("stored");
    // Each row pairs a date-time in milliseconds with what append stores, the remainder within a
    // day of 86,400,000 ms. For example, 86,405,000 gives 5,000, and 7 days plus 3,723,000 gives
    // 3,723,000.
    QTest::newRow("midnight") << qint64(0) << 0;
    QTest::newRow("one day and five seconds") << qint64(86'405'000) << 5000;
    QTest::newRow("last millisecond") << qint64(86'399'999) << 86'399'999;
    QTest::newRow("seven days later") << qint64(7) * 86'400'000 + 3'723'000 << 3'723'000;
}

void TestLogTable::timeKeepsOnlyTimeOfDay()
{
    QFETCH(qint64, dateTimeMs);
    QFETCH(qint32, stored);
    LogTable table;
    table.open();
    table.append(LogRecord{}, dateTimeMs);
    QCOMPARE(table.record(0).timeMs, stored);
}

void TestLogTable::appendToClosedTableFails()
{
    LogTable table;
    // Appending to a table that was never opened throws AppError and adds nothing.
    QVERIFY_THROWS_EXCEPTION(AppError, table.append(LogRecord{}, 0));
    QCOMPARE(table.recordCount(), 0);
}

void TestLogTable::keepsAppendOrder()
{
    LogTable table;
    table.open();
    // Temperatures fall as ids rise, so reading them back in append order shows that nothing
    // reorders records by value.
    for (int i = 0; i < 100; ++i) {
        LogRecord record;
        record.temperature = 100 - i;
        table.append(record, i * 1000);
    }
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(table.record(i).temperature, double(100 - i));
        // recordId is static: index i maps to id i + 1 without any table.
        QCOMPARE(LogTable::recordId(i), i + 1);
    }
}

void TestLogTable::growsAcrossBlocks()
{
    // Past several storage blocks, every record stays where it was put.
    LogTable table;
    table.open();
    // Three full blocks plus 17 records crosses three block boundaries and leaves a fourth block
    // partly filled.
    const qsizetype n = 3 * LogRecords::BlockSize + 17;
    const LogRecord *first = nullptr;
    const LogRecord *lastOfFirstBlock = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        LogRecord record;
        record.temperature = double(i);
        table.append(record, i * 1000);
        // Addresses are taken right after insertion: the first record and the last slot of the
        // first block. They are compared once all appends are done.
        if (i == 0)
            first = &table.record(0);
        if (i == LogRecords::BlockSize - 1)
            lastOfFirstBlock = &table.record(i);
    }
    QCOMPARE(table.recordCount(), n);
    // Not moved either: growing never copies what is already held.
    QCOMPARE(&table.record(0), first);
    QCOMPARE(&table.record(LogRecords::BlockSize - 1), lastOfFirstBlock);
    qsizetype visited = 0;
    // records() walks all blocks in append order; since each temperature equals its index, any
    // skip or repeat fails with its position.
    for (const LogRecord &record : table.records()) {
        if (record.temperature != double(visited))
            QFAIL(qPrintable(QStringLiteral("record %1 holds %2").arg(visited).arg(record.temperature)));
        ++visited;
    }
    QCOMPARE(visited, n);
    // The first record of the second block.
    QCOMPARE(table.record(LogRecords::BlockSize).temperature, double(LogRecords::BlockSize));
    // timeOfDay is the same reduction that append applies to a time.
    QCOMPARE(table.record(n - 1).timeMs, LogTable::timeOfDay((n - 1) * 1000));
    table.close();
    // A table that grew over several blocks still reopens empty and usable.
    table.open();
    QCOMPARE(table.recordCount(), 0);
    table.append(LogRecord{}, 0);
    QCOMPARE(table.recordCount(), 1);
}

QTEST_GUILESS_MAIN(TestLogTable)
#include "tst_logtable.moc"
