/*
 * Reads the log at path and builds its one-line run summary from the log's preparation name, date,
 * table and unused total.
 */
#include "jobs/SummaryJob.h"

#include "core/LoadedLog.h"
#include "core/RunSummary.h"

QString logSummaryLine(const QString &path)
{
    const LoadedLog log = readLog(path);
    return runSummaryLine(path, log.preparationName, log.preparationDate, *log.table, log.unused.total());
}
