// quintara-report: the printable report of one or more logs, or their run
// summary, without a window (see ReportOptions.h for the command line).
//
// For each log it runs the steps of the window's load and Print on one
// document and writes the chart image and the page exactly as Print would,
// then prints the page's path; it opens nothing. Logs are handled side by
// side on every core, and what each gives is printed in the order given.

#include "chart/Chart.h"
#include "chart/LogChartDesign.h"
#include "chart/ProgramFont.h"
#include "core/AppError.h"
#include "core/CommandLine.h"
#include "core/LogDocument.h"
#include "core/RunSummary.h"
#include "core/uRoutines.h"
#include "report/ReportOptions.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

// What one log gave: the line to print, or the error to report.
struct Outcome
{
    QString line;
    QString error;
};

// The steps of the window's load and Print.
QString reportOf(const QString &log, const ReportOptions &options, const RegionalFormat &format)
{
    LogDocument document;
    document.load(log);
    if (document.table().RecordCount() <= 0)
        throw AppError(QStringLiteral("Nessun dato da stampare!"));
    document.build(format);

    Chart chart;
    designLogChart(chart);
    const LogChartSeries series = bindLogChartSeries(chart);
    chart.BeginUpdate();
    setLogChartPoints(series, document.takeChartPoints());
    chart.EndUpdate();

    const QString folder = options.folder.isEmpty() ? LocalTempFolder()
                           : options.folder.endsWith(QLatin1Char('/')) ? options.folder
                                                                      : options.folder + QLatin1Char('/');
    const std::optional<ReportFiles> files =
        document.writeReport(folder, {options.size, [&chart, &options] { return chart.renderToImage(options.size); }});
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

Outcome outcomeOf(const QString &log, const ReportOptions &options, const RegionalFormat &format)
{
    try {
        return {options.mode == ReportOptions::Mode::Summary ? summaryOf(log) : reportOf(log, options, format), {}};
    } catch (const AppError &error) {
        return {{}, error.text()};
    } catch (const std::bad_alloc &) {
        return {{}, QStringLiteral("Out of memory")};
    } catch (const std::exception &error) {
        return {{}, QString::fromLocal8Bit(error.what())};
    }
}

void print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// Runs every log side by side and prints what each gave, in the order
// given. Returns the exit status.
int handleLogs(const ReportOptions &options, const RegionalFormat &format)
{
    // A pool of their own: Qt's global one must stay free for the work that
    // QImage and QPainter hand to it, which a log's job waits for.
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    QList<QFuture<Outcome>> outcomes;
    for (const QString &log : options.logs)
        outcomes << QtConcurrent::run(&pool, [log, &options, &format] { return outcomeOf(log, options, format); });

    if (options.mode == ReportOptions::Mode::Summary) {
        print(stdout, runSummaryHeader() + QLatin1Char('\n'));
    } else {
        // Finding the chart's font reads the system's font configuration, a
        // good part of a day's report: done here while the logs are read.
        QFontMetrics(chartFont()).height();
    }
    int failures = 0;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        const Outcome outcome = outcomes[i].result();
        if (outcome.error.isEmpty()) {
            print(stdout, outcome.line + QLatin1Char('\n'));
        } else {
            print(stderr, QStringLiteral("quintara-report: %1: %2\n").arg(options.logs[i], outcome.error));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

// Qt warns on standard error when XDG_RUNTIME_DIR is not set, as under cron
// or ssh, while it starts; a good run of this tool prints nothing there.
QtMessageHandler standardMessageHandler = nullptr;

void quietStartUpWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    standardMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = commandLineArguments(argc, argv);
    const ParsedOptions parsed = parseReportOptions(arguments);
    const ReportOptions &options = parsed.options;
    if (!parsed.error.isEmpty()) {
        print(stderr, QStringLiteral("quintara-report: %1\n").arg(parsed.error) + reportUsage());
        return 2;
    }
    if (options.mode == ReportOptions::Mode::Help) {
        print(stdout, reportUsage());
        return 0;
    }
    if (options.mode == ReportOptions::Mode::Version) {
        print(stdout, QStringLiteral("quintara-report 1.0.0.0\n"));
        return 0;
    }

    if (options.mode == ReportOptions::Mode::Summary) {
        // Numbers and text only: no drawing, so no display and no fonts.
        QCoreApplication application(argc, argv);
        return handleLogs(options, RegionalFormat());
    }

    // Draws without a display; fonts still come from the system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // Off screen, Qt looks for fonts on Windows only where QT_QPA_FONTDIR says.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", QString::fromStdWString(win32::fontsFolder()).toLocal8Bit());
#endif
    standardMessageHandler = qInstallMessageHandler(quietStartUpWarning);
    auto *application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
    QGuiApplication::setApplicationName(QStringLiteral("quintara-report"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    installTahomaSubstitutes();

    // Read once, so that every log is written with the same separators.
    const int status = handleLogs(options, RegionalFormat::fromLocale(QLocale()));

    // The run ends with its output. What Qt would tear down at exit, its font
    // configuration above all, costs as much as drawing a day's chart: it is
    // left to the system, which takes the whole process back anyway. Every
    // file written is closed by now.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
