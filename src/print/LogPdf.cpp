/*
 * Makes the paper record of one log: the log is read again with its digest, a log without records
 * stops with an error, a paper chart is designed and filled from the table, and the file's name,
 * preparation, source details and the job's maker details go into a ReportPdfContent that
 * writeReportPdf lays out and writes. The content borrows the table and the local chart, both
 * alive until writeReportPdf returns.
 */
#include "print/LogPdf.h"

#include "chart/Chart.h"
#include "chart/ChartPainter.h"
#include "chart/LogChartDesign.h"
#include "core/AppError.h"
#include "core/LogDocument.h"
#include "print/ReportPage.h"

#include <QFileInfo>

void writeLogPdf(const LogPdfJob &job, const ReportPdfProgress &progress)
{
    LogDocument document;
    // The record names its log by its SHA-256, taken from the very bytes read.
    document.load(job.log, SourceDigest::Sha256);
    const std::shared_ptr<const LogTable> table = document.sharedTable();
    // Checked before any chart or file work, so an empty log never reaches writeReportPdf.
    if (table->recordCount() <= 0)
        throw AppError(nothingToPrintText());

    Chart chart;
    const LogChartSeries series = designLogChart(chart, ChartMedium::Paper);
    prepareLogChart(chart, series);
    chart.beginUpdate();
    setLogChartValues(series, logChartValues(table));
    chart.endUpdate();

    ReportPdfContent content;
    content.logFileName = QFileInfo(job.log).fileName();
    content.preparationName = document.preparationName();
    content.preparationDate = document.preparationDate();
    content.table = table.get();
    content.format = job.format;
    const LogSource &source = document.source();
    content.source.logPath = source.path;
    content.source.logSize = source.size;
    content.source.logModified = source.modified;
    content.source.logSha256 = source.sha256;
    content.source.program = job.program;
    content.source.version = job.version;
    content.source.user = job.user;
    content.source.computer = job.computer;
    content.unused = document.unusedLines();
    content.cut = source.cut;
    // Captures the local chart by reference, so it is valid only while this function runs.
    content.drawChart = [&chart](QPainter &painter, const QRect &rect) { return ChartPainter(painter, chart).paint(rect); };
    content.chartXMax = chart.xMax(0);
    for (const LogSeries which : AllLogSeries) {
        const ChartSeries *shown = series[which];
        if (!shown || !shown->visible)
            continue;
        // A heater series drawn as an area is keyed as a band in its fill colour; every other
        // shown series is keyed by its stroke colour.
        const bool band = shown->chartType == ChartSeries::Kind::Area && which == LogSeries::Heater;
        content.chartKey.append({paperLegend(which), band ? shown->fillColor : shown->strokeColor, band});
    }
    writeReportPdf(job.path, content, job.paper, job.existing, progress);
}
