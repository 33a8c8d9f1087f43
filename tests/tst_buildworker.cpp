// The worker of a load: it walks the table on its own thread and sends what
// it built to the main thread by value, in the queued call of the final
// step. Run under ThreadSanitizer this checks the hand-over itself.
#include "TestSupport.h"

#include "core/LogBuildWorker.h"
#include "core/LogTable.h"

#include <QtTest>

#include <memory>

namespace {

void fill(LogTable &table, int records, double base)
{
    table.Close();
    table.Open();
    for (int i = 0; i < records; ++i) {
        LogRecord record;
        record.stato = i % 3 != 0;
        record.fase = qint16(1 + i % 2);
        record.temperatura = double(float(base + i % 50));
        record.setPoint = 60.0;
        record.heater = i % 5 == 0;
        table.Append(record, qint64(i) * 1000);
    }
}

} // namespace

class TestBuildWorker : public QObject
{
    Q_OBJECT

private slots:
    void handsOverOnTheMainThread();
    void neverWaitsForTheMainThread();
    void loadsInARow();
    void ownerGoneMidBuild();
};

void TestBuildWorker::handsOverOnTheMainThread()
{
    LogTable table;
    fill(table, 5000, 40.0);
    QObject receiver;
    ReportBuild received;
    QThread *finalStepThread = nullptr;
    LogBuildWorker worker(&receiver, [&](ReportBuild build) {
        finalStepThread = QThread::currentThread();
        received = std::move(build);
    });
    worker.startBuild(table, RegionalFormat{});
    QTRY_VERIFY(finalStepThread);
    QCOMPARE(finalStepThread, QThread::currentThread());
    QCOMPARE(received.lines.count(), reportLineCount(5000));
    QCOMPARE(received.points.temperatura.size(), size_t(5000));
    QCOMPARE(received.points.setpoint2[1], 60.0);
    QCOMPARE(received.points.setpoint1[1], 0.0);
}

void TestBuildWorker::neverWaitsForTheMainThread()
{
    // The main thread runs no events until the walk's thread has ended: the
    // result waits in the queue, not the worker.
    LogTable table;
    fill(table, 20000, 10.0);
    QObject receiver;
    int finalSteps = 0;
    LogBuildWorker worker(&receiver, [&](ReportBuild) { ++finalSteps; });
    worker.startBuild(table, RegionalFormat{});
    QVERIFY(worker.wait(QDeadlineTimer(30000)));
    QCOMPARE(finalSteps, 0);
    QTRY_COMPARE(finalSteps, 1);
}

void TestBuildWorker::loadsInARow()
{
    // As the window does: one worker, each load refilling the table once the
    // previous result has arrived, while that walk's thread may still be
    // finishing.
    LogTable table;
    QObject receiver;
    bool done = false;
    qsizetype lines = 0;
    double first = -1.0;
    LogBuildWorker worker(&receiver, [&](ReportBuild build) {
        lines = build.lines.count();
        first = build.points.temperatura.front();
        done = true;
    });
    for (int load = 0; load < 30; ++load) {
        fill(table, 2000 + load * 37, double(load));
        done = false;
        worker.startBuild(table, RegionalFormat{});
        QTRY_VERIFY(done);
        QCOMPARE(lines, reportLineCount(2000 + load * 37));
        QCOMPARE(first, double(load));
    }
}

namespace {

// Owns its worker as the window does: a plain member, so that destroying the
// owner waits for the walk before anything the walk reads is gone.
struct Owner : QObject
{
    explicit Owner(int &finalSteps) : worker(this, [&finalSteps](ReportBuild) { ++finalSteps; }) {}
    LogBuildWorker worker;
};

} // namespace

void TestBuildWorker::ownerGoneMidBuild()
{
    // The owner goes while the walk runs: its destruction waits for the
    // walk, and the final step, queued for an owner that is gone, is dropped.
    LogTable table;
    fill(table, 200000, 20.0);
    int finalSteps = 0;
    auto owner = std::make_unique<Owner>(finalSteps);
    owner->worker.startBuild(table, RegionalFormat{});
    QVERIFY(owner->worker.isRunning());
    owner.reset();
    QCoreApplication::processEvents();
    QCOMPARE(finalSteps, 0);
}

QTEST_GUILESS_MAIN(TestBuildWorker)
#include "tst_buildworker.moc"
