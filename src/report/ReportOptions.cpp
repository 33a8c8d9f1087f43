#include "report/ReportOptions.h"

#include <QRegularExpression>

QString reportUsage()
{
    return QStringLiteral(
        "usage: quintara-report [--size WxH] [--dir DIR] LOG...\n"
        "       quintara-report --summary LOG...\n"
        "       quintara-report --help | --version\n"
        "\n"
        "Writes each log's chart image (WxH pixels, default 1400x800) and report page\n"
        "into DIR (default: the temporary folder) and prints the page's path.\n"
        "With --summary it writes no files and prints one CSV line per log:\n"
        "file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct\n"
        "\n"
        "Logs are handled side by side on every core; output keeps the order given.\n"
        "A log that fails has its error on standard error. Exit status: 0 when every\n"
        "log was handled, 1 when one failed, 2 for bad arguments.\n");
}

ParsedOptions parseReportOptions(const QStringList &arguments)
{
    ParsedOptions parsed;
    ReportOptions &options = parsed.options;
    const auto fail = [&parsed](const QString &message) {
        parsed.error = message;
        return parsed;
    };
    bool sized = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.mode = ReportOptions::Mode::Help;
            return parsed;
        }
        if (argument == QLatin1String("--version")) {
            options.mode = ReportOptions::Mode::Version;
            return parsed;
        }
        if (argument == QLatin1String("--summary")) {
            options.mode = ReportOptions::Mode::Summary;
            continue;
        }
        if (argument == QLatin1String("--size") || argument == QLatin1String("--dir")) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 needs a value").arg(argument));
            const QString value = arguments[++i];
            if (argument == QLatin1String("--dir")) {
                options.folder = value;
                continue;
            }
            static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
            const QRegularExpressionMatch match = pattern.match(value);
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < 1 || height < 1 || width > 20000 || height > 20000)
                return fail(QStringLiteral("--size wants WIDTHxHEIGHT in pixels, not '%1'").arg(value));
            options.size = QSize(width, height);
            sized = true;
            continue;
        }
        if (argument == QLatin1String("--")) {
            options.logs += arguments.mid(i + 1);
            break;
        }
        if (argument.startsWith(QLatin1String("--")))
            return fail(QStringLiteral("unknown option '%1'").arg(argument));
        options.logs << argument;
    }
    if (options.mode == ReportOptions::Mode::Summary && (sized || !options.folder.isEmpty()))
        return fail(QStringLiteral("--summary writes no files: --size and --dir do not apply"));
    if (options.logs.isEmpty())
        return fail(QStringLiteral("no log given"));
    return parsed;
}
