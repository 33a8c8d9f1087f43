#pragma once

#include "core/DisplayFormat.h"
#include "report/ReportOptions.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <future>

// What one log gave: the line to print (its page's path, or its summary
// line), or the error to report.
struct LogOutcome
{
    QString line;
    QString error;
};

// Opens once drawing may start: the application exists and the chart's font
// has been found. Jobs read their logs before that.
class DrawingGate
{
public:
    void open() { m_promise.set_value(); }
    void wait() const { m_opened.wait(); }

private:
    std::promise<void> m_promise;
    std::shared_future<void> m_opened = m_promise.get_future().share();
};

// The logs of one run, each on a thread of a pool of their own: Qt's global
// pool must stay free for the work that QImage and QPainter hand to it,
// which a log's job waits for. The outcomes come back in the order given.
class LogJobs
{
public:
    // format: the separators every page is written with. options and
    // drawing: kept by reference, so they must outlive the jobs; drawing is
    // what a report job waits for before it draws its chart.
    LogJobs(const ReportOptions &options, const RegionalFormat &format, const DrawingGate &drawing);

    qsizetype count() const { return m_outcomes.size(); }
    // Waits for log index's outcome.
    LogOutcome outcome(qsizetype index) const { return m_outcomes[index].result(); }

private:
    QThreadPool m_pool;
    QList<QFuture<LogOutcome>> m_outcomes;
};
