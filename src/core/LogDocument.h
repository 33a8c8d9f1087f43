#pragma once

#include "core/DisplayFormat.h"
#include "core/LogTable.h"
#include "core/ReportPage.h"
#include "core/ReportRows.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// One machine log as the program holds it, and the steps every user of it
// takes in the same order: read the file into the table, build the chart's
// points and the report's table rows from the records, write the report's
// two files. The window builds on a worker thread (LogBuildWorker) and
// hands the result back with adoptBuild(); quintara-report, the benchmarks,
// the fuzzers and the tests build on their own thread with build().
class LogDocument
{
public:
    // Told each header value as the parser reads it, so that a window can
    // show the name and the date while the rest of the file is still read.
    struct HeaderObserver
    {
        std::function<void(const QString &)> nomePreparazione;
        std::function<void(const QString &)> dataPreparazione;
    };

    LogDocument() = default;
    explicit LogDocument(HeaderObserver observer) : m_observer(std::move(observer)) {}

    LogTable &table() { return m_table; }
    const LogTable &table() const { return m_table; }

    // The header values as read; empty when the file has none (yet).
    const QString &nomePreparazione() const { return m_nomePreparazione; }
    const QString &dataPreparazione() const { return m_dataPreparazione; }

    // Reads the log at path into the table, which the caller has opened
    // empty. Throws AppError as LogFileParser::parseFile does; a file that
    // cannot be read leaves the table empty and both header values empty.
    void parseFile(const QString &path);
    // The same for bytes already in memory.
    void parseBytes(QByteArrayView bytes);
    // Opens the table afresh and reads path into it: the whole read, for
    // callers without a window that opens the table itself.
    void load(const QString &path);

    // The walk over the table: one point per series and eight report lines
    // per record. It reads the table only, so a worker may run it while
    // nothing changes the table.
    static ReportBuild buildFrom(const LogTable &table, const RegionalFormat &format);
    // Builds on the calling thread and keeps the result.
    void build(const RegionalFormat &format) { adoptBuild(buildFrom(m_table, format)); }
    // Keeps a build made elsewhere.
    void adoptBuild(ReportBuild build);
    // Builds the report's table rows alone, on the calling thread; the
    // chart's points are left to whoever draws the chart.
    void buildReportRows(const RegionalFormat &format);
    static ChartPoints chartPointsFrom(const LogTable &table);

    // The report's table rows of the latest build.
    ReportTableLines &reportLines() { return m_build.lines; }
    const ReportTableLines &reportLines() const { return m_build.lines; }
    // The chart's points of the latest build, for the chart to keep.
    ChartPoints takeChartPoints() { return std::exchange(m_build.points, ChartPoints()); }

    // Writes the chart image and the page around it into folder (see
    // writeReportFiles), with this log's header values and report rows.
    std::optional<ReportFiles> writeReport(const QString &folder, const ReportChart &chart) const;

private:
    template<typename Read>
    void read(Read readInto);

    HeaderObserver m_observer;
    LogTable m_table;
    QString m_nomePreparazione;
    QString m_dataPreparazione;
    ReportBuild m_build;
};
