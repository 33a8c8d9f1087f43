// quintara-report: the printable report of one or more logs, or their run
// summary, without a window (see ReportOptions.h for the command line).
//
// For each log it runs the steps of the window's load and Print and writes
// the chart image and the page exactly as Print would, then prints the
// page's path; it opens nothing. Logs are handled side by side on every
// core, and what each gives is printed in the order given.

#include "chart/ProgramFont.h"
#include "core/AppError.h"
#include "core/CommandLine.h"
#include "core/DisplayFormat.h"
#include "core/PartFileCleanup.h"
#include "core/RunSummary.h"
#include "core/Translations.h"
#include "jobs/RecordJob.h"
#include "jobs/ReviewFiles.h"
#include "report/ReportJobs.h"
#include "report/RecordVerification.h"
#include "report/ReportOptions.h"

#include "QuintaraVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

// The first reason standard output failed, kept for the exit: by then the
// stream only knows that it failed.
int standardOutputError = 0;

void print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    if ((std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to) != size_t(bytes.size()) || std::fflush(to) != 0)
        && to == stdout && standardOutputError == 0)
        standardOutputError = errno ? errno : EIO;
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

// Output that did not arrive is a failure like any other: a full disk or a
// closed pipe behind standard output must not pass for a run that printed
// its lines. Returns the exit status: lost, failed.
int finishOutput(int status, int failed = 1)
{
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && standardOutputError == 0)
        standardOutputError = errno ? errno : EIO;
    if (standardOutputError != 0) {
        print(stderr, QStringLiteral("quintara-report: ")
                          + QCoreApplication::translate("quintara-report", "cannot write to standard output: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(standardOutputError)))
                          + QLatin1Char('\n'));
        return failed;
    }
    return status;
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

// The periodic review: its two files' paths on standard output, and on a
// terminal the logs read so far on standard error, on one line that each
// count writes over. Returns the exit status.
int writeReview(const ReportOptions &options)
{
    ReviewFilesRequest request;
    request.review = {options.logs, options.from, options.to};
    request.folder = options.folder;
    request.paper = options.paper;
    request.format = RegionalFormat::fromLocale(QLocale());
    request.maker = recordMaker(QStringLiteral("quintara-report"), QStringLiteral(QUINTARA_VERSION));
    const bool showProgress = !options.quiet && standardErrorIsTerminal();
    bool shown = false;
    const auto progress = [&shown, &format = request.format](qint64 read, qint64 of) {
        print(stderr, QLatin1Char('\r')
                          + QCoreApplication::translate("quintara-report", "logs read: %1 of %2")
                                .arg(formatCount(read, format), formatCount(of, format)));
        shown = true;
    };
    try {
        const ReviewFiles files = showProgress ? writeReviewFiles(request, progress) : writeReviewFiles(request);
        if (shown)
            print(stderr, QStringLiteral("\n"));
        print(stdout, QDir::toNativeSeparators(files.pdfPath) + QLatin1Char('\n') + QDir::toNativeSeparators(files.csvPath)
                          + QLatin1Char('\n'));
        return 0;
    } catch (...) {
        if (shown)
            print(stderr, QStringLiteral("\n"));
        print(stderr, QStringLiteral("quintara-report: %1\n").arg(errorText(std::current_exception())));
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The system's reasons in the user's language from the start, as Qt sets
    // them once its application exists.
    std::setlocale(LC_ALL, "");
    const QStringList arguments = commandLineArguments(argc, argv);
    // Only a report or a PDF draws; --summary, --help, --version and a
    // mistake need no display and no fonts. The words are read again once
    // the application, and with it the translation, is there: a mistake is
    // told in the user's language.
    const ParsedOptions wanted = parseReportOptions(arguments);
    const bool draws = wanted.error.isEmpty()
                       && (wanted.options.mode == ReportOptions::Mode::Report
                           || wanted.options.mode == ReportOptions::Mode::Pdf
                           || wanted.options.mode == ReportOptions::Mode::Review);
    std::unique_ptr<QCoreApplication> application;
    if (draws) {
        // Draws without a display; fonts still come from the system.
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
        // Off screen, Qt looks for fonts on Windows only where QT_QPA_FONTDIR says.
        if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
            qputenv("QT_QPA_FONTDIR", QString::fromStdWString(win32::fontsFolder()).toLocal8Bit());
#endif
        standardMessageHandler = qInstallMessageHandler(quietStartUpWarning);
        application = std::make_unique<QGuiApplication>(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("quintara-report"));
        QGuiApplication::setApplicationVersion(QStringLiteral(QUINTARA_VERSION));
        installTahomaSubstitutes();
    } else {
        // Numbers and text only.
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    installTranslations();

    const ParsedOptions parsed = parseReportOptions(arguments);
    const ReportOptions &options = parsed.options;
    if (!parsed.error.isEmpty()) {
        print(stderr, QStringLiteral("quintara-report: %1\n").arg(parsed.error) + reportUsage());
        return 2;
    }
    if (options.mode == ReportOptions::Mode::Help) {
        print(stdout, reportUsage());
        return finishOutput(0);
    }
    if (options.mode == ReportOptions::Mode::Version) {
        print(stdout, QStringLiteral("quintara-report " QUINTARA_VERSION "\n"));
        return finishOutput(0);
    }

    if (options.mode == ReportOptions::Mode::Verify) {
        // As cmp answers: 0 the same, 1 not the same, 2 no answer (a file
        // missing or unreadable, or no record), so that a script never
        // takes trouble for a verdict.
        try {
            const RecordVerification result = verifyRecord(options.record, options.logs.constFirst());
            print(stdout, result.message + QLatin1Char('\n'));
            return finishOutput(result.outcome == RecordVerification::Outcome::Matches ? 0 : 1, 2);
        } catch (...) {
            print(stderr, QStringLiteral("quintara-report: %1\n").arg(errorText(std::current_exception())));
            return finishOutput(2, 2);
        }
    }

    if (options.mode == ReportOptions::Mode::Summary) {
        const LogJobs jobs(options, RegionalFormat());
        print(stdout, runSummaryHeader() + QLatin1Char('\n'));
        return finishOutput(printOutcomes(jobs, options));
    }

    // From here on files are written: an interrupt removes the part files
    // of those not yet whole, and still ends the run as it would have.
    installPartFileCleanup();

    if (options.mode == ReportOptions::Mode::Review)
        return finishOutput(writeReview(options));

    const LogJobs jobs(options, RegionalFormat::fromLocale(QLocale()));
    // Finding the chart's font reads the system's font configuration, a good
    // part of a day's report: done here while the jobs read their logs, so
    // that it is ready when they draw. Qt's font database takes one caller
    // at a time, so a job that draws first simply waits for it.
    QFontMetrics(chartFont()).height();
    return finishOutput(printOutcomes(jobs, options));
}
