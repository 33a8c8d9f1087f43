// The worker of a load: it walks the table on its own thread, hands its
// buffers over in one blocking step on the main thread, and ends. Run under
// ThreadSanitizer this checks the hand-over itself.
#include "core/LogBuildWorker.h"
#include "core/LogTable.h"

#include <QPointer>
#include <QtTest>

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
    void loadsInARow();
};

void TestBuildWorker::handsOverOnTheMainThread()
{
    LogTable table;
    fill(table, 5000, 40.0);
    QObject context;
    ReportBuild received;
    QThread *finalStepThread = nullptr;
    QPointer<LogBuildWorker> worker = new LogBuildWorker(table, RegionalFormat{}, &context, [&](ReportBuild &build) {
        finalStepThread = QThread::currentThread();
        received.points = std::move(build.points);
        received.lines = std::move(build.lines);
    });
    worker->start();
    QTRY_VERIFY(finalStepThread);
    QCOMPARE(finalStepThread, QThread::currentThread());
    QCOMPARE(received.lines.count(), 9 + 8 * 5000 + 1);
    QCOMPARE(received.points.temperatura.size(), size_t(5000));
    QCOMPARE(received.points.setpoint2[1], 60.0);
    QCOMPARE(received.points.setpoint1[1], 0.0);
    // The worker ends and deletes itself.
    QTRY_VERIFY(worker.isNull());
}

void TestBuildWorker::loadsInARow()
{
    // As the window does: each load refills the table once the previous
    // worker has handed over, while that worker may still be finishing.
    LogTable table;
    QObject context;
    QList<QPointer<LogBuildWorker>> workers;
    for (int load = 0; load < 30; ++load) {
        fill(table, 2000 + load * 37, double(load));
        bool done = false;
        qsizetype lines = 0;
        double first = -1.0;
        auto *worker = new LogBuildWorker(table, RegionalFormat{}, &context, [&](ReportBuild &build) {
            lines = build.lines.count();
            first = build.points.temperatura.front();
            done = true;
        });
        workers << worker;
        worker->start();
        QTRY_VERIFY(done);
        QCOMPARE(lines, 9 + 8 * (2000 + load * 37) + 1);
        QCOMPARE(first, double(load));
    }
    for (const QPointer<LogBuildWorker> &worker : std::as_const(workers))
        QTRY_VERIFY(worker.isNull());
}

QTEST_GUILESS_MAIN(TestBuildWorker)
#include "tst_buildworker.moc"
