#include "core/LogBuildWorker.h"

#include "core/LogDocument.h"

LogBuildWorker::LogBuildWorker(QObject *receiver, FinalStep finalStep)
    : m_receiver(receiver), m_finalStep(std::move(finalStep))
{
}

LogBuildWorker::~LogBuildWorker()
{
    wait();
}

void LogBuildWorker::startBuild(const LogTable &table, const RegionalFormat &format)
{
    // The previous walk has sent its result, but its thread may still be on
    // its way out.
    wait();
    m_table = &table;
    m_format = format;
    start();
}

void LogBuildWorker::run()
{
    ReportBuild build = LogDocument::buildFrom(*m_table, m_format);
    QMetaObject::invokeMethod(
        m_receiver,
        [finalStep = m_finalStep, build = std::move(build)]() mutable { finalStep(std::move(build)); },
        Qt::QueuedConnection);
}
