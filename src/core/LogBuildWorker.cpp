#include "core/LogBuildWorker.h"

#include "core/LogTable.h"

LogBuildWorker::LogBuildWorker(const LogTable &table, const RegionalFormat &format, QObject *context,
                               FinalStep finalStep)
    : m_table(table), m_format(format), m_context(context), m_finalStep(std::move(finalStep))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void LogBuildWorker::run()
{
    ReportBuild build;
    {
        std::lock_guard<std::mutex> lock(m_handOver);
        walkLogTable(m_table, m_format, build);
    }
    // However the walk ended, the main thread takes over what it built.
    QMetaObject::invokeMethod(
        m_context.data(),
        [this, &build] {
            std::lock_guard<std::mutex> lock(m_handOver);
            m_finalStep(build);
        },
        Qt::BlockingQueuedConnection);
    // What is left of the buffers is freed here, after the main thread's use.
    std::lock_guard<std::mutex> lock(m_handOver);
}
