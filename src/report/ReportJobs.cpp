#include "report/ReportJobs.h"

#include "chart/Chart.h"
#include "chart/LogChartDesign.h"
#include "core/AppError.h"
#include "core/LogDocument.h"
#include "core/RunSummary.h"
#include "core/uRoutines.h"

#include <QDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The steps of the window's load and Print, spread over the cores: once the
// log is read, the chart's points are gathered and the chart is drawn while
// the page's rows are built, and its image is encoded while the page is
// written. The chart waits only for the fonts, which the main thread finds
// while the log is read.
QString reportOf(const QString &log, const ReportOptions &options, const RegionalFormat &format,
                 const DrawingGate &drawing)
{
    LogDocument document;
    document.load(log);
    const LogTable &table = document.table();
    if (table.RecordCount() <= 0)
        throw AppError(QStringLiteral("Nessun dato da stampare!"));

    // Destroyed before the document, so that every way out waits for it.
    const QSize size = options.size;
    std::future<QImage> picture = std::async(std::launch::async, [&table, size, &drawing] {
        ChartPoints points = LogDocument::chartPointsFrom(table);
        QImage canvas = Chart::canvas(size);
        drawing.wait();
        Chart chart;
        designLogChart(chart);
        const LogChartSeries series = bindLogChartSeries(chart);
        chart.BeginUpdate();
        setLogChartPoints(series, std::move(points));
        chart.EndUpdate();
        chart.renderOn(canvas);
        return canvas;
    });
    document.buildReportRows(format);

    const QString folder = options.folder.isEmpty() ? LocalTempFolder()
                           : options.folder.endsWith(QLatin1Char('/')) ? options.folder
                                                                      : options.folder + QLatin1Char('/');
    const std::optional<ReportFiles> files =
        document.writeReport(folder, {size, [&picture] { return picture.get(); }});
    if (!files)
        throw AppError(QStringLiteral("The chart image vanished from \"%1\" before the page was written.").arg(folder));
    return QDir::toNativeSeparators(files->pagePath);
}

QString summaryOf(const QString &log)
{
    LogDocument document;
    document.load(log);
    return runSummaryLine(log, document.nomePreparazione(), document.dataPreparazione(), document.table());
}

LogOutcome outcomeOf(const QString &log, const ReportOptions &options, const RegionalFormat &format,
                     const DrawingGate &drawing)
{
    try {
        if (options.mode == ReportOptions::Mode::Summary)
            return {summaryOf(log), {}};
        return {reportOf(log, options, format, drawing), {}};
    } catch (const AppError &error) {
        return {{}, error.text()};
    } catch (const std::bad_alloc &) {
        return {{}, QStringLiteral("Out of memory")};
    } catch (const std::exception &error) {
        return {{}, QString::fromLocal8Bit(error.what())};
    }
}

} // namespace

LogJobs::LogJobs(const ReportOptions &options, const RegionalFormat &format, const DrawingGate &drawing)
{
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
    for (const QString &log : options.logs) {
        m_outcomes << QtConcurrent::run(&m_pool, [log, &options, format, &drawing] {
            return outcomeOf(log, options, format, drawing);
        });
    }
}
