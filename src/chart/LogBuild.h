#pragma once

#include "chart/LogChartDesign.h"
#include "core/DisplayFormat.h"
#include "core/ReportRows.h"

#include <QFuture>

#include <functional>
#include <memory>

// What a load makes of a finished log table for the chart and the report:
// views of the table, none a copy of its records.
struct LogBuild
{
    LogChartValues chart;      // the five series' values
    ReportTableLines lines;    // the report's record table (m_reportLines)
};

// The walk over the table, as a job: it owns its inputs, asks canceled now
// and then and stops when it says so (the result is then not to be used), and
// reports a failure by throwing.
using LogBuildJob = std::function<LogBuild(const std::shared_ptr<const LogTable> &table,
                                           const RegionalFormat &format, const std::function<bool()> &canceled)>;
LogBuild buildLog(const std::shared_ptr<const LogTable> &table, const RegionalFormat &format,
                  const std::function<bool()> &canceled);

// Runs job on Qt's thread pool. The future carries the build, or the job's
// error (see futureResult); cancelling it makes the job stop early and the
// future hold no result.
QFuture<LogBuild> startLogBuild(std::shared_ptr<const LogTable> table, const RegionalFormat &format,
                                LogBuildJob job = buildLog);
