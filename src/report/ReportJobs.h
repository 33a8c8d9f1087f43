#pragma once

#include "core/DisplayFormat.h"
#include "report/ReportOptions.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

// What one log gave: the line to print (its page's path, or its summary
// line), or the error to report.
struct LogOutcome
{
    QString line;
    QString error;
};

// The logs of one run, each a job on a pool of their own: Qt's global pool
// stays free for the jobs a log's job waits for (its chart image, and the
// work that QImage and QPainter hand out). Each job owns what it reads,
// returns its line by value and carries its error in its future; the
// outcomes come back in the order given.
class LogJobs
{
public:
    // Starts a job per log of options. format: the separators every page is
    // written with. Drawing needs the application, with its fonts, to exist.
    LogJobs(const ReportOptions &options, const RegionalFormat &format);
    // Waits for every job; what each gave is read with outcome().
    ~LogJobs();

    qsizetype count() const { return m_outcomes.size(); }
    // Waits for log index's outcome.
    LogOutcome outcome(qsizetype index) const;

private:
    QThreadPool m_pool;
    QList<QFuture<QString>> m_outcomes;
};
