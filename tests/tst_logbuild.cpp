// The walk a load runs off the main thread: the five series' values and the
// report's lines as views of the finished table, the job's cancel, and its
// error carried to whoever reads its result.
#include "TestSupport.h"

#include "chart/LogBuild.h"
#include "chart/LogSeries.h"
#include "core/AppError.h"
#include "core/FutureResult.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Sets only the five fields the series and the report read; tableOf passes each record's index
// times 1000 as the second argument to append, so records follow one another 1000 apart.
LogRecord record(bool running, int phase, double temperature, double setPoint, bool heater)
{
    LogRecord r;
    r.running = running;
    r.phase = qint16(phase);
    r.temperature = temperature;
    r.setPoint = setPoint;
    r.heater = heater;
    return r;
}

// Built with this format, the report cell checked in buildViewsTheTable shows 62.5 with a point.
RegionalFormat pointFormat()
{
    return RegionalFormat{QStringLiteral(":"), QStringLiteral("."), QStringLiteral(",")};
}

// Opens the table before the first append and returns it as a shared pointer to const, so a build
// and the series views can share ownership of it with the test.
std::shared_ptr<const LogTable> tableOf(const std::vector<LogRecord> &records)
{
    auto table = std::make_shared<LogTable>();
    table->open();
    for (size_t i = 0; i < records.size(); ++i)
        table->append(records[i], qint64(i) * 1000);
    return table;
}

} // namespace

class TestLogBuild : public QObject
{
    Q_OBJECT

private slots:
    void seriesValues_data();
    void seriesValues();
    void valuesAcrossBlocks();
    void rangeSkipsWhatIsNotFinite();
    void buildViewsTheTable();
    void errorReachesTheReader_data();
    void errorReachesTheReader();
    void cancelStopsTheWalk();
};

// Row one traced: running true gives 10, temperature 50 gives 50, phase 1 puts set point 55 on
// SetPoint1 and 0 on SetPoint2, and heater true gives 25. Phase 2 moves the set point to
// SetPoint2, phases 3 and 0 put it on neither curve, and heater gives 25 whether the machine runs
// or not.
void TestLogBuild::seriesValues_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("phase");
    QTest::addColumn<double>("setPoint");
    QTest::addColumn<bool>("heater");
    QTest::addColumn<QList<double>>("points");  // in LogSeries order
    QTest::newRow("phase 1, running, heating") << true << 1 << 55.0 << true << QList<double>{10, 50, 55, 0, 25};
    QTest::newRow("phase 2, stopped") << false << 2 << 85.0 << false << QList<double>{0, 50, 0, 85, 0};
    QTest::newRow("phase 3: no set-point curve") << true << 3 << 70.0 << false << QList<double>{10, 50, 0, 0, 0};
    QTest::newRow("phase 0") << false << 0 << 70.0 << true << QList<double>{0, 50, 0, 0, 25};
}

void TestLogBuild::seriesValues()
{
    QFETCH(bool, running);
    QFETCH(int, phase);
    QFETCH(double, setPoint);
    QFETCH(bool, heater);
    QFETCH(QList<double>, points);
    const auto table = tableOf({record(running, phase, 50.0, setPoint, heater)});
    // The cancel function is empty, so nothing can stop this build and every series holds the
    // table's one record.
    const LogBuild build = buildLog(table, pointFormat(), {});
    QList<double> seen;
    for (LogSeries series : AllLogSeries) {
        QCOMPARE(build.chart[size_t(series)]->count(), 1);
        seen << build.chart[size_t(series)]->at(0);
        // The chart's point and logSeriesValue on the same record must agree, so the chart adds
        // nothing of its own to a value.
        QCOMPARE(logSeriesValue(series, table->record(0)), seen.last());
    }
    QCOMPARE(seen, points);
}

void TestLogBuild::valuesAcrossBlocks()
{
    // More records than one block of the table and one run of a read: a run
    // that starts in one block and ends in the next reads the right records.
    std::vector<LogRecord> records;
    // Two whole blocks and 77 more records, so the table spans three blocks.
    const int n = int(LogRecords::BlockSize) * 2 + 77;
    // Record i has temperature i and set point 100 + i; even i run in phase 1 and odd i in phase
    // 2.
    for (int i = 0; i < n; ++i)
        records.push_back(record(i % 2 == 0, 1 + i % 2, double(i), 100.0 + i, i % 3 == 0));
    const auto table = tableOf(records);
    const LogSeriesValues temperature(table, LogSeries::Temperature);
    const LogSeriesValues setPoint2(table, LogSeries::SetPoint2);
    std::vector<double> out(1000);
    // The 1000 values start 500 before the first block ends, so half are read from block 0 and
    // half from block 1.
    const qsizetype first = LogRecords::BlockSize - 500;
    temperature.read(first, 1000, out.data());
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(out[size_t(i)], double(first + i));
    // Only odd records are in phase 2, so SetPoint2 reads 100 + i on them and 0 on the even ones.
    setPoint2.read(first, 1000, out.data());
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(out[size_t(i)], (first + i) % 2 == 1 ? 100.0 + double(first + i) : 0.0);

    double lo, hi;
    // Temperatures run from 0 to n - 1, so the range has to reach into the last, partly filled
    // block.
    QVERIFY(temperature.finiteRange(lo, hi));
    QCOMPARE(lo, 0.0);
    QCOMPARE(hi, double(n - 1));
}

void TestLogBuild::rangeSkipsWhatIsNotFinite()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and both infinities sit before, between and after the finite values -3.25 and 42.5, so
    // neither end of the range may come from them.
    const auto table = tableOf({record(true, 1, nan, 1, false), record(true, 1, -inf, 1, false),
                                record(true, 1, 42.5, 1, false), record(true, 1, inf, 1, false),
                                record(true, 1, -3.25, 1, false)});
    const LogSeriesValues temperature(table, LogSeries::Temperature);
    double lo = 0, hi = 0;
    QVERIFY(temperature.finiteRange(lo, hi));
    QCOMPARE(lo, -3.25);
    QCOMPARE(hi, 42.5);

    const auto none = tableOf({record(true, 1, nan, 1, false)});
    // With no finite temperature there is no range to report; lo and hi are not checked in that
    // case.
    QVERIFY(!LogSeriesValues(none, LogSeries::Temperature).finiteRange(lo, hi));
}

void TestLogBuild::buildViewsTheTable()
{
    // The build holds no copy: dropping every other owner leaves the table
    // alive through the build, and the views still read it.
    auto table = tableOf({record(true, 1, 62.5, 60.0, true), record(false, 2, 23.4, 85.0, false)});
    const std::weak_ptr<const LogTable> watch = table;
    // std::exchange hands the only strong owner to the job and leaves the local pointer null, so
    // the weak pointer stays alive only through the build; futureResult gives the job's value.
    const LogBuild build = futureResult(startLogBuild(std::exchange(table, nullptr), pointFormat()));
    QVERIFY(!watch.expired());
    // reportLineCount and reportLine turn a record count, and a record with its cell, into the
    // size of the line list and an index into it.
    QCOMPARE(build.lines.count(), reportLineCount(2));
    QCOMPARE(build.lines.at(reportLine(0, ReportCell::Temperature)),
             QStringLiteral("<td align=center bgcolor=#FFA500>62.5</td>"));
    QCOMPARE(build.chart[size_t(LogSeries::Temperature)]->at(1), 23.4);
}

void TestLogBuild::errorReachesTheReader_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("the program's error") << false;
    QTest::newRow("out of memory") << true;
}

void TestLogBuild::errorReachesTheReader()
{
    QFETCH(bool, outOfMemory);
    // A walk that fails is an error for whoever reads the result, as it was
    // thrown: never a shorter build that looks whole.
    const auto table = tableOf({record(true, 1, 20, 60, true)});
    // The third argument replaces the walk the job runs; this one only throws, a different type in
    // each row.
    QFuture<LogBuild> future = startLogBuild(table, pointFormat(),
                                             [outOfMemory](const std::shared_ptr<const LogTable> &,
                                                           const RegionalFormat &,
                                                           const std::function<bool()> &) -> LogBuild {
                                                 if (outOfMemory)
                                                     throw std::bad_alloc();
                                                 throw AppError(QStringLiteral("walk failed"));
                                             });
    if (outOfMemory) {
        // The out-of-memory row must see std::bad_alloc itself come back, not an AppError made
        // from it.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, futureResult(future));
    } else {
        try {
            futureResult(future);
            // Reached only if futureResult returned, which would mean a build that looks whole.
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.text(), QStringLiteral("walk failed"));
        }
    }
}

void TestLogBuild::cancelStopsTheWalk()
{
    // A long table: the walk hears the cancel between runs and ends without
    // a result.
    std::vector<LogRecord> records(size_t(LogRecords::BlockSize) * 4, record(true, 1, 20, 60, true));
    // Four blocks of one repeated record, so a walk that ignored the cancel would have many runs
    // left to read.
    const auto table = tableOf(records);
    // Atomic because the walk writes them on the job's thread while the test reads them on this
    // one.
    std::atomic<int> asked = 0;
    std::atomic<bool> started = false;
    QFuture<LogBuild> future = startLogBuild(table, pointFormat(),
                                             [&](const std::shared_ptr<const LogTable> &t, const RegionalFormat &f,
                                                 const std::function<bool()> &canceled) {
                                                 started = true;
                                                 // The walk waits for the cancel before it builds, so
                                                 // buildLog always starts with canceled() already
                                                 // true, whatever the thread timing.
                                                 while (!canceled())
                                                     QThread::msleep(1);
                                                 return buildLog(t, f, [&] {
                                                     ++asked;
                                                     return canceled();
                                                 });
                                             });
    // Cancels only once the walk is running, so the cancel reaches the walk and not a job that has
    // yet to start.
    QTRY_VERIFY(started);
    future.cancel();
    future.waitForFinished();
    QVERIFY(future.isCanceled());
    // A canceled job gives no result at all, not a partial build.
    QCOMPARE(future.resultCount(), 0);
    // Each of the five series stopped at its first question.
    QCOMPARE(asked.load(), int(AllLogSeries.size()));
}

QTEST_GUILESS_MAIN(TestLogBuild)
#include "tst_logbuild.moc"
