/*
 * Builds a log's chart values and report lines from a finished table, either directly or as a job
 * on Qt's thread pool. The job gets a canceled callback that reads the promise's cancel flag.
 */
#include "chart/LogBuild.h"

#include "core/ThreadChecker.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

LogBuild buildLog(const std::shared_ptr<const LogTable> &table, const RegionalFormat &format,
                  const std::function<bool()> &canceled)
{
    LogBuild build;
    build.chart = logChartValues(table, canceled);
    build.lines = ReportTableLines(table, format);
    return build;
}

QFuture<LogBuild> startLogBuild(std::shared_ptr<const LogTable> table, const RegionalFormat &format,
                                LogBuildJob job)
{
    return threadChecker::handOver([&] {
        return QtConcurrent::run(
            [table = std::move(table), format, job = std::move(job)](QPromise<LogBuild> &promise) {
                const threadChecker::JobScope inJob;
                LogBuild build = job(table, format, [&promise] { return promise.isCanceled(); });
                // A build the job stopped early may be partial, so it is dropped and the future
                // holds no result.
                if (!promise.isCanceled())
                    promise.addResult(std::move(build));
            });
    });
}
