#pragma once

#include "core/DisplayFormat.h"
#include "core/ReportRows.h"

#include <QPointer>
#include <QThread>

#include <functional>
#include <mutex>

class LogTable;

// The worker of one load: walks the log table into buffers of its own, then
// hands them to the main thread in one step and ends. It touches no widget;
// the final step runs on the thread of context while the worker waits for
// it. The worker deletes itself once it has finished.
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
    // Held by whichever thread works on the buffers: the worker while it
    // walks, the main thread while it takes them over.
    std::mutex m_buffers;
};
