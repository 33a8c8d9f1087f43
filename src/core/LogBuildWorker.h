#pragma once

#include "core/DisplayFormat.h"
#include "core/ReportRows.h"

#include <QThread>

#include <functional>

class LogTable;

// The worker of a load: walks the log table on a thread of its own into
// buffers of its own, and sends them to the receiver's thread by value, in
// the queued call of the final step. It never waits for that thread.
//
// The receiver owns the worker as a plain member: destroying the receiver
// then destroys the worker first, which waits for the walk to end, and a
// final step still queued for the receiver is dropped with its events.
class LogBuildWorker : public QThread
{
    Q_OBJECT

public:
    using FinalStep = std::function<void(ReportBuild build)>;

    LogBuildWorker(QObject *receiver, FinalStep finalStep);
    ~LogBuildWorker() override;

    // Walks table; nothing may change it until the final step has run.
    void startBuild(const LogTable &table, const RegionalFormat &format);

protected:
    void run() override;

private:
    QObject *m_receiver;
    FinalStep m_finalStep;
    const LogTable *m_table = nullptr;
    RegionalFormat m_format;
};
