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
    walkLogTable(m_table, m_format, build);
    // However the walk ended, the main thread takes over what it built.
    QMetaObject::invokeMethod(
        m_context.data(), [this, &build] { m_finalStep(build); }, Qt::BlockingQueuedConnection);
}
