// The load a window runs off the main thread: the log read, its error (with
// what the header lines gave) carried to whoever reads its result, and the
// five series' values as views of its finished table.
#include "TestSupport.h"

#include "chart/LogChartDesign.h"
#include "chart/LogSeries.h"
#include "core/AppError.h"
#include "core/FutureResult.h"
#include "jobs/LoadJob.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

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

std::shared_ptr<const LogTable> tableOf(const std::vector<LogRecord> &records)
{
    auto table = std::make_shared<LogTable>();
    table->open();
    for (size_t i = 0; i < records.size(); ++i)
        table->append(records[i], qint64(i) * 1000);
    return table;
}

} // namespace

class TestLoadJob : public QObject
{
    Q_OBJECT

private slots:
    void seriesValues_data();
    void seriesValues();
    void valuesAcrossBlocks();
    void rangeSkipsWhatIsNotFinite();
    void loadViewsTheTable();
    void errorReachesTheReader_data();
    void errorReachesTheReader();
    void failedReadKeepsItsHeader();
};

void TestLoadJob::seriesValues_data()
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

void TestLoadJob::seriesValues()
{
    QFETCH(bool, running);
    QFETCH(int, phase);
    QFETCH(double, setPoint);
    QFETCH(bool, heater);
    QFETCH(QList<double>, points);
    const auto table = tableOf({record(running, phase, 50.0, setPoint, heater)});
    const LogChartValues chart = logChartValues(table);
    QList<double> seen;
    for (LogSeries series : AllLogSeries) {
        QCOMPARE(chart[size_t(series)]->count(), 1);
        seen << chart[size_t(series)]->at(0);
        QCOMPARE(logSeriesValue(series, table->record(0)), seen.last());
    }
    QCOMPARE(seen, points);
}

void TestLoadJob::valuesAcrossBlocks()
{
    // More records than one block of the table and one run of a read: a run
    // that starts in one block and ends in the next reads the right records.
    std::vector<LogRecord> records;
    const int n = int(LogRecords::BlockSize) * 2 + 77;
    for (int i = 0; i < n; ++i)
        records.push_back(record(i % 2 == 0, 1 + i % 2, double(i), 100.0 + i, i % 3 == 0));
    const auto table = tableOf(records);
    const LogSeriesValues temperature(table, LogSeries::Temperature);
    const LogSeriesValues setPoint2(table, LogSeries::SetPoint2);
    std::vector<double> out(1000);
    const qsizetype first = LogRecords::BlockSize - 500;
    temperature.read(first, 1000, out.data());
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(out[size_t(i)], double(first + i));
    setPoint2.read(first, 1000, out.data());
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(out[size_t(i)], (first + i) % 2 == 1 ? 100.0 + double(first + i) : 0.0);

    double lo, hi;
    QVERIFY(temperature.finiteRange(lo, hi));
    QCOMPARE(lo, 0.0);
    QCOMPARE(hi, double(n - 1));
}

void TestLoadJob::rangeSkipsWhatIsNotFinite()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto table = tableOf({record(true, 1, nan, 1, false), record(true, 1, -inf, 1, false),
                                record(true, 1, 42.5, 1, false), record(true, 1, inf, 1, false),
                                record(true, 1, -3.25, 1, false)});
    const LogSeriesValues temperature(table, LogSeries::Temperature);
    double lo = 0, hi = 0;
    QVERIFY(temperature.finiteRange(lo, hi));
    QCOMPARE(lo, -3.25);
    QCOMPARE(hi, 42.5);

    const auto none = tableOf({record(true, 1, nan, 1, false)});
    QVERIFY(!LogSeriesValues(none, LogSeries::Temperature).finiteRange(lo, hi));
}

void TestLoadJob::loadViewsTheTable()
{
    // The chart's values hold no copy: dropping every other owner leaves the
    // table alive through them, and they still read it.
    LoadedLog log = futureResult(startLoad(dataFile("20231220.log"), [](const QString &path) { return readLog(path); }));
    QCOMPARE(log.preparationName, QStringLiteral("Prova A"));
    QCOMPARE(log.table->recordCount(), 3);
    const double second = log.table->record(1).temperature;
    const LogChartValues chart = logChartValues(log.table);
    const std::weak_ptr<const LogTable> watch = log.table;
    log.table.reset();
    QVERIFY(!watch.expired());
    QCOMPARE(chart[size_t(LogSeries::Temperature)]->count(), 3);
    QCOMPARE(chart[size_t(LogSeries::Temperature)]->at(1), second);
}

void TestLoadJob::errorReachesTheReader_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("path");
    QTest::newRow("the program's error") << 0 << dataFile("20231220.log");
    QTest::newRow("out of memory") << 1 << dataFile("20231220.log");
    QTest::newRow("a log that is not there") << 2 << dataFile("missing.log");
    QTest::newRow("a date line that cannot be read") << 2 << dataFile("20231221.log");
}

void TestLoadJob::errorReachesTheReader()
{
    QFETCH(int, failure);
    QFETCH(QString, path);
    // A load that fails is an error for whoever reads the result, as it was
    // thrown: never a shorter log that looks whole.
    QFuture<LoadedLog> future = startLoad(path, [failure](const QString &log) {
        if (failure == 1)
            throw std::bad_alloc();
        if (failure == 0)
            throw AppError(QStringLiteral("read failed"));
        return readLog(log);
    });
    if (failure == 1) {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, futureResult(future));
    } else {
        try {
            futureResult(future);
            QFAIL("no error");
        } catch (const AppError &error) {
            if (failure == 0)
                QCOMPARE(error.text(), QStringLiteral("read failed"));
            else
                QVERIFY(!error.text().isEmpty());
        }
    }
}

void TestLoadJob::failedReadKeepsItsHeader()
{
    // The start line's time is unusable after the name line was read: the
    // error says what the header lines gave, for the window's labels; a file
    // that cannot be opened gave nothing.
    try {
        futureResult(startLoad(dataFile("20231221.log"), [](const QString &path) { return readLog(path); }));
        QFAIL("no error");
    } catch (const LogReadError &error) {
        QCOMPARE(error.text(), QStringLiteral("Invalid argument to time encode"));
        QCOMPARE(error.preparationName(), QStringLiteral("Rotto"));
        QCOMPARE(error.preparationDate(), QStringLiteral("20/12/2023"));
    }
    try {
        readLog(dataFile("missing.log"));
        QFAIL("no error");
    } catch (const LogReadError &error) {
        QVERIFY(error.preparationName().isEmpty());
        QVERIFY(error.preparationDate().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestLoadJob)
#include "tst_loadjob.moc"
