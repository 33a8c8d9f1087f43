// quintara-report: the printable report of one or more logs, or their run
// summary, without a window (see ReportOptions.h for the command line).
//
// For each log it runs the steps of the window's load and Print on one
// document and writes the chart image and the page exactly as Print would,
// then prints the page's path; it opens nothing. Logs are handled side by
// side on every core, and what each gives is printed in the order given.

#include "chart/ProgramFont.h"
#include "core/CommandLine.h"
#include "core/RunSummary.h"
#include "core/HeapReserve.h"
#include "report/ReportJobs.h"
#include "report/ReportOptions.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

void print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// Prints what each log gave, in the order given. Returns the exit status.
int printOutcomes(const LogJobs &jobs, const ReportOptions &options)
{
    int failures = 0;
    for (qsizetype i = 0; i < jobs.count(); ++i) {
        const LogOutcome outcome = jobs.outcome(i);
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

    reserveHeapInLargePages();
    if (options.mode == ReportOptions::Mode::Summary) {
        // Numbers and text only: no drawing, so no display and no fonts.
        QCoreApplication application(argc, argv);
        DrawingGate noDrawing;
        const LogJobs jobs(options, RegionalFormat(), noDrawing);
        print(stdout, runSummaryHeader() + QLatin1Char('\n'));
        return printOutcomes(jobs, options);
    }

    // The logs are read while the application that draws is made: the
    // separators come from the user's settings, which need no application.
    DrawingGate drawing;
    const LogJobs jobs(options, RegionalFormat::fromLocale(QLocale()), drawing);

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
    // Finding the chart's font reads the system's font configuration, a
    // good part of a day's report: done once, here, before any chart.
    QFontMetrics(chartFont()).height();
    drawing.open();

    const int status = printOutcomes(jobs, options);

    // The run ends with its output. What Qt would tear down at exit, its font
    // configuration above all, costs as much as drawing a day's chart: it is
    // left to the system, which takes the whole process back anyway. Every
    // file written is closed by now.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
