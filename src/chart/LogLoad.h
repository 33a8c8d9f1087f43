#pragma once

#include "chart/LogChartDesign.h"
#include "core/LogDocument.h"

#include <QFuture>
#include <QString>

#include <functional>

// What the window shows of a log, made in one job off the main thread: the
// log as read and its chart's values, which are views of its table.
struct LogView
{
    LoadedLog log;
    LogChartValues chart;
};

// The load, as a job: it reads the log at path and walks its table for the
// chart, asking canceled now and then during the walk and stopping when it
// says so (the result is then not to be used). It reports a failure by
// throwing, as loadLog does.
using LogLoadJob = std::function<LogView(const QString &path, const std::function<bool()> &canceled)>;
LogView readLogView(const QString &path, const std::function<bool()> &canceled);

// Runs job on Qt's thread pool. The future carries the view, or the job's
// error (see futureResult); cancelling it makes the walk stop early and the
// future hold no result.
QFuture<LogView> startLogLoad(QString path, LogLoadJob job = readLogView);
