#pragma once

#include "core/DisplayFormat.h"
#include "core/ReportRows.h"

#include <QPointer>
#include <QThread>

#include <functional>
#include <mutex>

class LogTable;

// The worker of one load: walks the log table into buffers of its own, then
// hands them to the main thread in one blocking step and ends. It touches no
// widget; the final step runs on the thread of context, and the worker waits
// for it. The worker deletes itself once it has finished.
class LogBuildWorker : public QThread
{
    Q_OBJECT

public:
    using FinalStep = std::function<void(ReportBuild &build)>;

    LogBuildWorker(const LogTable &table, const RegionalFormat &format, QObject *context, FinalStep finalStep);

protected:
    void run() override;

private:
    const LogTable &m_table;
    RegionalFormat m_format;
    QPointer<QObject> m_context;
    FinalStep m_finalStep;
    // Guards the buffers while they change hands. Qt's blocking call orders
    // the two threads already, but through primitives a thread checker
    // cannot see; this makes the order explicit.
    std::mutex m_handOver;
};
