// quintara-report: the printable report of one or more logs, without a window.
//
//   quintara-report [--size WxH] [--dir DIR] LOG...
//
// For each log it writes the chart image and the page exactly as the
// window's Print button would, prints the page's path, and opens nothing.
// A log that fails gets its error on standard error; the others are still
// handled, and the exit status is then 1.

#include "core/AppError.h"
#include "core/LogFileParser.h"
#include "core/LogTable.h"
#include "core/ReportPage.h"
#include "core/ReportRows.h"
#include "core/uRoutines.h"
#include "ui/LogChart.h"
#include "ui/LogChartDesign.h"
#include "ui/ProgramFont.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

struct Options
{
    QSize size{1400, 800};
    QString folder;
    QStringList logs;
};

void usage(FILE *to)
{
    std::fputs("usage: quintara-report [--size WxH] [--dir DIR] LOG...\n"
               "Writes each log's chart image and report page into DIR (default: the\n"
               "temporary folder) and prints the page's path.\n",
               to);
}

// Returns the exit status for bad arguments, or -1 to go on.
int parseArguments(const QStringList &arguments, Options &options)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            usage(stdout);
            return 0;
        }
        if (argument == QLatin1String("--size") || argument == QLatin1String("--dir")) {
            if (i + 1 >= arguments.size()) {
                std::fprintf(stderr, "quintara-report: %s needs a value\n", qPrintable(argument));
                return 2;
            }
            const QString value = arguments[++i];
            if (argument == QLatin1String("--dir")) {
                options.folder = value;
                continue;
            }
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$")).match(value);
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < 1 || height < 1 || width > 20000 || height > 20000) {
                std::fprintf(stderr, "quintara-report: --size wants WIDTHxHEIGHT in pixels, not '%s'\n",
                             qPrintable(value));
                return 2;
            }
            options.size = QSize(width, height);
            continue;
        }
        if (argument == QLatin1String("--")) {
            options.logs += arguments.mid(i + 1);
            break;
        }
        if (argument.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "quintara-report: unknown option '%s'\n", qPrintable(argument));
            usage(stderr);
            return 2;
        }
        options.logs << argument;
    }
    if (options.logs.isEmpty()) {
        usage(stderr);
        return 2;
    }
    return -1;
}

// The same steps as opening the log in the window and pressing Print.
QString reportOf(const QString &log, const Options &options)
{
    LogTable table;
    table.Open();
    QString nome;
    QString data;
    LogFileParser parser(table, {[&nome](const QString &v) { nome = v; }, [&data](const QString &v) { data = v; }});
    parser.parseFile(log);
    if (table.RecordCount() <= 0)
        throw AppError(QStringLiteral("Nessun dato da stampare!"));

    ReportBuild build;
    walkLogTable(table, RegionalFormat::fromLocale(QLocale()), build);

    LogChart chart;
    DesignLogChart(chart);
    chart.resize(options.size);
    const LogChartSeries series = BindLogChartSeries(chart);
    chart.BeginUpdate();
    SetLogChartPoints(series, std::move(build.points));
    chart.EndUpdate();

    const QString folder = options.folder.isEmpty() ? LocalTempFolder()
                           : options.folder.endsWith(QLatin1Char('/')) ? options.folder
                                                                      : options.folder + QLatin1Char('/');
    const std::optional<ReportFiles> files =
        writeReportFiles(folder, chart.RenderToImage(options.size), nome, data, build.lines);
    if (!files)
        throw AppError(QStringLiteral("The chart image vanished from \"%1\" before the page was written.").arg(folder));
    return files->pagePath;
}

} // namespace

int main(int argc, char *argv[])
{
    // Draws without a display; fonts still come from the system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList arguments;
#ifdef Q_OS_WIN
    // Off screen, Qt looks for fonts on Windows only where QT_QPA_FONTDIR says.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", QString::fromStdWString(win32::FontsFolder()).toLocal8Bit());
    for (const std::wstring &word : win32::CommandLineArguments())
        arguments << QString::fromStdWString(word);
#else
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quintara-report"));
    InstallTahomaSubstitutes();

    Options options;
    const int status = parseArguments(arguments, options);
    if (status >= 0)
        return status;

    int failures = 0;
    for (const QString &log : std::as_const(options.logs)) {
        try {
            std::printf("%s\n", qPrintable(QDir::toNativeSeparators(reportOf(log, options))));
            std::fflush(stdout);
        } catch (const std::exception &error) {
            const auto *appError = dynamic_cast<const AppError *>(&error);
            std::fprintf(stderr, "quintara-report: %s: %s\n", qPrintable(log),
                         appError ? qPrintable(appError->text()) : error.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
