/*
 * Builds a log's PDF record and runs it as a cancellable job. writeLogRecord reads the log with
 * the SHA-256 of its bytes and draws its chart for paper. It then fills a ReportPdfContent with
 * the chart painter, the chart's x range and a legend entry per visible series, and hands that to
 * writeReportPdf. startRecord wraps any writer so that its page callback drives the future's
 * progress and turns a cancel into an exception.
 */
#include "jobs/RecordJob.h"

#include "chart/Chart.h"
#include "chart/ChartPainter.h"
#include "chart/LogChartDesign.h"
#include "core/AppError.h"
#include "core/LoadedLog.h"
#include "core/StartJob.h"
#include "core/Workstation.h"
#include "print/ReportPage.h"
#include "print/ReportPdf.h"

#include <QPromise>

void writeLogRecord(const RecordRequest &request, const PdfProgress &progress)
{
    // The record names its log by its SHA-256, taken from the very bytes read.
    const LoadedLog log = readLog(request.log, SourceDigest::Sha256);
    if (log.table->recordCount() <= 0)
        throw AppError(nothingToPrintText());

    Chart chart;
    const LogChartSeries series = drawLogChart(chart, log.table, ChartMedium::Paper);

    ReportPdfContent content;
    // content.log and drawChart point at locals of this function, so writeReportPdf must be done
    // with them before it returns.
    content.log = &log;
    content.format = request.format;
    content.maker = request.maker;
    content.drawChart = [&chart](QPainter &painter, const QRect &rect) { return ChartPainter(painter, chart).paint(rect); };
    content.chartXMax = chart.xMax(0);
    for (const LogSeries which : AllLogSeries) {
        const ChartSeries *shown = series[which];
        if (!shown || !shown->visible)
            continue;
        // Only the heater series drawn as an area is keyed as a band, by its fill colour. Every
        // other shown series is keyed by its stroke colour.
        const bool band = shown->chartType == ChartSeries::Kind::Area && which == LogSeries::Heater;
        content.chartKey.append({paperLegend(which), band ? shown->fillColor : shown->strokeColor, band});
    }
    writeReportPdf(request.path, content, request.paper, request.existing, progress);
}

namespace {

// How a record's job stops when its future is cancelled: between two pages.
struct RecordCanceled
{
};

} // namespace

QFuture<void> startRecord(RecordRequest request, RecordWriter write)
{
    return startJob<void>(nullptr, [request = std::move(request), write = std::move(write)](QPromise<void> &promise) {
        write(request, [&promise](int written, int pages) {
            // The range is reset on every call because the page count comes only through the
            // callback.
            promise.setProgressRange(0, pages);
            promise.setProgressValue(written);
            if (promise.isCanceled())
                throw RecordCanceled();
        });
    });
}

RecordMaker recordMaker(const QString &program, const QString &version)
{
    return {program, version, currentUserName(), computerName()};
}
