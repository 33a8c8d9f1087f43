/*
 * Loads a log file and builds its chart values, either directly or as a job on Qt's thread pool
 * that polls the promise's cancel flag.
 */
#include "chart/LogLoad.h"

#include "core/ThreadChecker.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

LogView readLogView(const QString &path, const std::function<bool()> &canceled)
{
    LogView view;
    view.log = loadLog(path);
    view.chart = logChartValues(view.log.table, canceled);
    return view;
}

QFuture<LogView> startLogLoad(QString path, LogLoadJob job)
{
    return threadChecker::handOver([&] {
        return QtConcurrent::run([path = std::move(path), job = std::move(job)](QPromise<LogView> &promise) {
            const threadChecker::JobScope inJob;
            LogView view = job(path, [&promise] { return promise.isCanceled(); });
            // A cancelled load is dropped, so its future holds no result.
            if (!promise.isCanceled())
                promise.addResult(std::move(view));
        });
    });
}
