/*
 * Writes a log's printable page, meaning its chart image and a page listing every record. One
 * overload works on a log already loaded and refuses one without records before any file is made.
 * The other starts from a path: it reads the log, draws its chart as the window does, and settles
 * the folder before delegating.
 */
#include "jobs/PageJob.h"

#include "chart/Chart.h"
#include "chart/LogChartDesign.h"
#include "core/AppError.h"
#include "core/TempFiles.h"
#include "print/ReportRows.h"

#include <QCoreApplication>
#include <QDir>

std::optional<ReportFiles> writeLogPage(const LoadedLog &log, const ReportChart &chart, const QString &folder,
                                        const RegionalFormat &format)
{
    if (log.table->recordCount() <= 0)
        throw AppError(nothingToPrintText());
    return writeReportFiles(folder, chart, log.preparationName, log.preparationDate,
                            ReportTableLines(log.table, format));
}

QString writeLogPage(const QString &path, QSize size, const QString &folder, const RegionalFormat &format)
{
    const LoadedLog log = readLog(path);
    Chart chart;
    drawLogChart(chart, log.table);
    // An empty folder means the local temporary folder. Otherwise a trailing '/' is added when
    // missing, so "C:/out" becomes "C:/out/", because writeReportFiles receives the folder as a
    // prefix ending in a separator.
    const QString into = folder.isEmpty()                   ? localTempFolder()
                         : folder.endsWith(QLatin1Char('/')) ? folder
                                                            : folder + QLatin1Char('/');
    const std::optional<ReportFiles> files =
        writeLogPage(log, {size, [&chart, size] { return chart.renderToImage(size); }}, into, format);
    if (!files)
        throw AppError(QCoreApplication::translate("PageJob", "The chart image vanished from \"%1\" before the page "
                                                                 "was written.")
                           .arg(into));
    return QDir::toNativeSeparators(files->pagePath);
}
