#include "report/ReportJobs.h"

#include "chart/Chart.h"
#include "chart/LogChartDesign.h"
#include "core/AppError.h"
#include "core/FutureResult.h"
#include "core/LogDocument.h"
#include "print/ReportRows.h"
#include "core/RunSummary.h"
#include "core/ThreadChecker.h"
#include "core/TempFiles.h"
#include "core/Workstation.h"
#include "print/ReportPage.h"
#include "print/LogPdf.h"

#include "QuintaraVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The log's table, read into document; a log without records has nothing
// to print.
std::shared_ptr<const LogTable> loadForPrinting(LogDocument &document, const QString &log,
                                                SourceDigest digest = SourceDigest::None)
{
    document.load(log, digest);
    std::shared_ptr<const LogTable> table = document.sharedTable();
    if (table->recordCount() <= 0)
        throw AppError(nothingToPrintText());
    return table;
}

// The window's chart, over the same table that the printed records read.
void drawLogChart(Chart &chart, const std::shared_ptr<const LogTable> &table)
{
    const LogChartSeries series = designLogChart(chart);
    prepareLogChart(chart, series);
    chart.beginUpdate();
    setLogChartValues(series, logChartValues(table));
    chart.endUpdate();
}

} // namespace

QString writeLogReport(const QString &log, QSize size, const QString &folder, const RegionalFormat &format)
{
    LogDocument document;
    const std::shared_ptr<const LogTable> table = loadForPrinting(document, log);
    Chart chart;
    drawLogChart(chart, table);

    const QString into = folder.isEmpty()                   ? localTempFolder()
                         : folder.endsWith(QLatin1Char('/')) ? folder
                                                            : folder + QLatin1Char('/');
    const std::optional<ReportFiles> files =
        writeReportFiles(into, {size, [&chart, size] { return chart.renderToImage(size); }},
                         document.preparationName(), document.preparationDate(), ReportTableLines(table, format));
    if (!files)
        throw AppError(QCoreApplication::translate("ReportJobs", "The chart image vanished from \"%1\" before the page "
                                                                 "was written.")
                           .arg(into));
    return QDir::toNativeSeparators(files->pagePath);
}

QString writeLogPdf(const QString &log, const QString &folder, const RegionalFormat &format, PaperSize paper)
{
    LogPdfJob job;
    job.log = log;
    job.path = QDir(folder).filePath(reportPdfName(log));
    job.format = format;
    job.paper = paper;
    job.program = QStringLiteral("quintara-report");
    job.version = QStringLiteral(QUINTARA_VERSION);
    job.user = currentUserName();
    job.computer = computerName();
    writeLogPdf(job);
    return QDir::toNativeSeparators(job.path);
}

namespace {

QString summaryOf(const QString &log)
{
    LogDocument document;
    document.load(log);
    return runSummaryLine(log, document.preparationName(), document.preparationDate(), document.table(),
                          document.unusedLines().total());
}

} // namespace

LogJobs::LogJobs(const ReportOptions &options, const RegionalFormat &format)
{
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
    for (const QString &log : options.logs) {
        m_outcomes << threadChecker::handOver([&] {
            return QtConcurrent::run(&m_pool, [log, mode = options.mode, size = options.size, folder = options.folder,
                                               paper = options.paper, format] {
                const threadChecker::JobScope inJob;
                switch (mode) {
                case ReportOptions::Mode::Summary:
                    return summaryOf(log);
                case ReportOptions::Mode::Pdf:
                    return writeLogPdf(log, folder, format, paper);
                default:
                    return writeLogReport(log, size, folder, format);
                }
            });
        });
    }
}

LogJobs::~LogJobs()
{
    // Only waits: every outcome, error or line, is read through outcome().
    m_pool.waitForDone();
    threadChecker::jobsSeen();
}

LogOutcome LogJobs::outcome(qsizetype index) const
{
    try {
        return {futureResult(m_outcomes[index]), {}};
    } catch (...) {
        return {{}, errorText(std::current_exception())};
    }
}
