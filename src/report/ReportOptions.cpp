/*
 * Turns the tool's arguments into a ReportOptions, or into the message for the first argument that
 * makes no sense, and supplies the usage text and the name each log's PDF record gets.
 * parseReportOptions works in three passes: its own loop walks the words in order and rejects
 * unknown spellings and bad values, QCommandLineParser then reads the same words into options, and
 * last the combinations of options are checked. The later passes rely on the first: every value
 * the parser hands over has already passed sizeFrom, paperFrom or dateFrom. reportPdfName is
 * shared by the duplicate check here and by whoever writes the records.
 */
#include "report/ReportOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

QString reportUsage()
{
    // The text goes through the "ReportOptions" translation context, so a translation replaces it
    // whole; keep it in step with the checks below when an option changes.
    return QCoreApplication::translate(
        "ReportOptions",
        "usage: quintara-report [--size WxH] [--dir DIR] LOG...\n"
        "       quintara-report --pdf [--dir DIR] [--paper a4|letter] LOG...\n"
        "       quintara-report --summary LOG...\n"
        "       quintara-report --verify RECORD.pdf LOG\n"
        "       quintara-report --review [--from DATE] [--to DATE] [--dir DIR]\n"
        "                       [--paper a4|letter] [--quiet] PATH...\n"
        "       quintara-report --help | --version\n"
        "\n"
        "Writes each log's chart image (WxH pixels, default 1400x800) and report page\n"
        "into DIR (default: the temporary folder) and prints the page's path.\n"
        "With --pdf it writes each log's batch record, <log's base name>.pdf (PDF/A-1b,\n"
        "paper A4 by default), into DIR (default: the current folder) and prints its\n"
        "path; an existing file of that name is an error for that log and is kept.\n"
        "With --summary it writes no files and prints one CSV line per log:\n"
        "file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct,lines_not_used\n"
        "where over2_s, over4_s and over6_s are the seconds of a running machine\n"
        "2–4 °C above the set point, 4–6 °C above and more than 6 °C above, each\n"
        "second in its highest band, as the grid colours it, and lines_not_used the\n"
        "lines of the log other than its start and name lines that gave no record.\n"
        "With --verify it says whether LOG is the log that RECORD was made from, by\n"
        "the size and SHA-256 the record carries, and who made the record: exit\n"
        "status 0 when it is, 1 when it is not (changed, grown or shrunk since), 2\n"
        "when it cannot tell (a file missing or unreadable, RECORD no batch record)\n"
        "or for bad arguments. It ties a log to a record; it does not prove that the\n"
        "record itself was not altered.\n"
        "With --review it reads every log of the PATHs (logs, or folders searched\n"
        "for *.log) whose start date lies in the period from --from to --to, both\n"
        "included (YYYY-MM-DD; without them, every run found), and writes the\n"
        "periodic review review_<first>_<last>.pdf (PDF/A-1b) and a CSV of the same\n"
        "name into DIR (default: the current folder), and prints both paths. On a\n"
        "terminal it shows how many logs it has read on standard error; --quiet\n"
        "keeps it quiet. The CSV has one line per run, \".\" as the decimal point:\n"
        "path,file,sha256,start,name,recipe,duration_s,records,min_c,max_c,over2_s,\n"
        "over4_s,over6_s,over2_after_lowering_s,over4_after_lowering_s,\n"
        "over6_after_lowering_s,episodes,planned_episodes,lines_not_used,\n"
        "peak_excess_unplanned_c,heat_up_s,flags\n"
        "where start is YYYY-MM-DDThh:mm:ss, sha256 the log's whole SHA-256, recipe\n"
        "the set points each phase ran at, the *_after_lowering_s the seconds of\n"
        "each band that follow a lowered set point, peak_excess_unplanned_c and\n"
        "heat_up_s (from the first running record to phase 1's set point) what the\n"
        "control charts show, and flags, empty for a run without any, some of\n"
        "beyond_limit, run_of_8, unplanned_episode, lines_not_used, nul and restart\n"
        "joined by \";\". An existing review of that name is an error, and is kept.\n"
        "\n"
        "Logs are handled side by side on every core; output keeps the order given.\n"
        "A log that fails has its error on standard error. Exit status: 0 when every\n"
        "log was handled, 1 when one failed, 2 for bad arguments. An interrupt\n"
        "(Ctrl+C) removes the files not yet whole and says so on standard error.\n");
}

namespace {

// WIDTHxHEIGHT, each side 1 to 20000 pixels.
std::optional<QSize> sizeFrom(const QString &value)
{
    // One to five digits per side lets the range check below turn an oversized side away, rather
    // than the pattern; "99999x10" matches here and is then refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(value);
    // Without a match both sides stay 0, so the single range test rejects both a malformed value
    // and a zero side: "640x0" and "640 x 360" both give nullopt, "640X360" gives 640 by 360.
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 1 || height < 1 || width > 20000 || height > 20000)
        return std::nullopt;
    return QSize(width, height);
}

// A day as YYYY-MM-DD.
std::optional<QDate> dateFrom(const QString &value)
{
    // The pattern fixes the exact shape and isValid rejects impossible days: "2024-02-30" matches
    // the pattern but gives an invalid date, so it is refused.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (!pattern.match(value).hasMatch() || !date.isValid())
        return std::nullopt;
    return date;
}

// a4 or letter, in any case.
std::optional<PaperSize> paperFrom(const QString &value)
{
    // "A4", "a4" and "LETTER" are all accepted; anything else gives nullopt.
    if (value.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0)
        return PaperSize::A4;
    if (value.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
        return PaperSize::Letter;
    return std::nullopt;
}

// Whether the file system takes "Run.pdf" and "run.pdf" for one file, as
// Windows' (and a Mac's, by default) do.
bool fileNamesIgnoreCase()
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // Only the build's platform decides, not the file system the records land on.
    return true;
#else
    return false;
#endif
}

} // namespace

QString reportPdfName(const QString &log)
{
    // Only the last extension goes and the folder is dropped: "/a/run.2024.log" gives
    // "run.2024.pdf", and "/a/run.log" and "/b/run.log" both give "run.pdf", which is why the Pdf
    // check below compares these names.
    return QFileInfo(log).completeBaseName() + QStringLiteral(".pdf");
}

ParsedOptions parseReportOptions(const QStringList &arguments)
{
    ParsedOptions parsed;
    ReportOptions &options = parsed.options;
    // Each failure returns a copy of parsed with its error set; what options holds by then is
    // whatever was filled in before the fault.
    const auto fail = [&parsed](const QString &message) {
        parsed.error = message;
        return parsed;
    };

    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption summary(QStringLiteral("summary"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
    const QCommandLineOption dir(QStringLiteral("dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption pdf(QStringLiteral("pdf"));
    const QCommandLineOption paper(QStringLiteral("paper"), QString(), QStringLiteral("PAPER"));
    const QCommandLineOption verify(QStringLiteral("verify"));
    const QCommandLineOption review(QStringLiteral("review"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption *const all[] = {&help, &version, &summary, &size,   &dir, &pdf,
                                             &paper, &verify, &review, &from, &to, &quiet};
    // A one-letter name takes one dash, a word two.
    const auto spelledAs = [&all](const QString &word) -> const QCommandLineOption * {
        // Each option is matched against every one of its names: "-h" and "--help" both find help,
        // but "-help", "--h" and "--size=640x360" find nothing and are reported as unknown.
        for (const QCommandLineOption *option : all)
            for (const QString &name : option->names())
                if (word == QString(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name)
                    return option;
        return nullptr;
    };

    // The parser alone would take "-size" and "--size=640x360" as --size and
    // a lone "-" as a log, and it cannot say which word came first; so the
    // words are checked here in order, and the parser only reads a line
    // found good. A word after --size or --dir is its value, whatever it
    // looks like, as the parser has it too.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        // Words after "--" are not checked here; the parser takes them as logs too.
        if (word == QLatin1String("--"))
            break;
        // A word without a leading dash is a log, left for the parser's positional arguments.
        if (!word.startsWith(QLatin1Char('-')))
            continue;
        const QCommandLineOption *option = spelledAs(word);
        if (!option)
            return fail(QCoreApplication::translate("ReportOptions", "unknown option '%1'").arg(word));
        // Help or version ends the parse at once: words after it are never checked, while any
        // fault before it has already returned.
        if (option == &help || option == &version) {
            options.mode = option == &help ? ReportOptions::Mode::Help : ReportOptions::Mode::Version;
            return parsed;
        }
        // Flags take no value, so the next word is examined as a word of its own.
        if (option->valueName().isEmpty())
            continue;
        // The value is consumed here, so "--dir -x" takes "-x" as the folder and never looks it up
        // as an option.
        if (++i == arguments.size())
            return fail(QCoreApplication::translate("ReportOptions", "%1 needs a value").arg(word));
        const QString &value = arguments[i];
        // Every value, including the one a repeat overrides, is checked, so the dereferences of
        // sizeFrom and paperFrom further down always see a value that parsed.
        if (option == &size && !sizeFrom(value))
            return fail(QCoreApplication::translate("ReportOptions", "--size wants WIDTHxHEIGHT in pixels, not '%1'")
                            .arg(value));
        // An empty folder would otherwise mean the temporary one.
        if (option == &dir && value.isEmpty())
            return fail(QCoreApplication::translate("ReportOptions", "--dir needs a folder"));
        if (option == &paper && !paperFrom(value))
            return fail(QCoreApplication::translate("ReportOptions", "--paper wants a4 or letter, not '%1'")
                            .arg(value));
        // The option's own spelling goes into the message, so the user sees whether --from or --to
        // was wrong.
        if ((option == &from || option == &to) && !dateFrom(value))
            return fail(QCoreApplication::translate("ReportOptions", "%1 wants a date as YYYY-MM-DD, not '%2'")
                            .arg(word, value));
    }

    QCommandLineParser parser;
    // Words are read whole, as the check above reads them: never a cluster
    // of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption *option : all)
        parser.addOption(*option);
    // The parser skips the first word as the program's own name.
    if (!parser.parse(QStringList{QStringLiteral("quintara-report")} + arguments))
        return fail(parser.errorText());
    // When several modes are named, the first here wins and the checks below then refuse the rest:
    // "--summary --pdf" becomes Summary and is rejected for --pdf.
    if (parser.isSet(verify))
        options.mode = ReportOptions::Mode::Verify;
    else if (parser.isSet(review))
        options.mode = ReportOptions::Mode::Review;
    else if (parser.isSet(summary))
        options.mode = ReportOptions::Mode::Summary;
    else if (parser.isSet(pdf))
        options.mode = ReportOptions::Mode::Pdf;
    if (parser.isSet(paper))
        options.paper = *paperFrom(parser.value(paper));
    // A repeated option's last value counts.
    if (parser.isSet(size))
        options.size = *sizeFrom(parser.value(size));
    // The page names its image by this path: a relative one would be taken
    // from the root by the browser.
    if (parser.isSet(dir))
        options.folder = QDir(parser.value(dir)).absolutePath();
    // Everything that is not an option or its value, including words after "--", in the order
    // given; the order of outcomes follows it.
    options.logs = parser.positionalArguments();

    if (parser.isSet(from))
        options.from = dateFrom(parser.value(from));
    if (parser.isSet(to))
        options.to = dateFrom(parser.value(to));
    options.quiet = parser.isSet(quiet);
    const bool reviewing = options.mode == ReportOptions::Mode::Review;
    // A mode other than Review with any of these fails, even when the value given was a good date.
    if (!reviewing && (parser.isSet(from) || parser.isSet(to) || parser.isSet(quiet)))
        return fail(QCoreApplication::translate("ReportOptions", "--from, --to and --quiet apply to --review only"));
    if (reviewing && (parser.isSet(size) || parser.isSet(pdf) || parser.isSet(summary) || parser.isSet(verify)))
        return fail(QCoreApplication::translate("ReportOptions", "--review writes a review of its own: --size, --pdf, "
                                                                 "--summary and --verify do not apply"));
    // Equal ends are allowed: --from 2024-03-01 --to 2024-03-01 is a period of one day.
    if (options.from && options.to && *options.to < *options.from)
        return fail(QCoreApplication::translate("ReportOptions", "the period ends (%1) before it begins (%2)")
                        .arg(options.to->toString(Qt::ISODate), options.from->toString(Qt::ISODate)));

    if (options.mode == ReportOptions::Mode::Verify) {
        if (parser.isSet(size) || parser.isSet(dir) || parser.isSet(pdf) || parser.isSet(paper) || parser.isSet(summary))
            return fail(QCoreApplication::translate("ReportOptions", "--verify takes a record and its log alone: "
                                                                    "--size, --dir, --pdf, --paper and --summary "
                                                                    "do not apply"));
        // Exactly two words: "--verify rec.pdf" or "--verify rec.pdf a.log b.log" both fail here.
        if (options.logs.size() != 2)
            return fail(QCoreApplication::translate("ReportOptions", "--verify wants a record and its log: "
                                                                    "RECORD.pdf LOG"));
        // The first word becomes the record and logs keeps only the log, as verifyRecord's caller
        // reads them.
        options.record = options.logs.takeFirst();
        return parsed;
    }
    if (options.mode == ReportOptions::Mode::Summary
        && (parser.isSet(size) || parser.isSet(dir) || parser.isSet(pdf) || parser.isSet(paper)))
        return fail(QCoreApplication::translate("ReportOptions", "--summary writes no files: --size, --dir, --pdf and "
                                                                 "--paper do not apply"));
    if (options.mode == ReportOptions::Mode::Pdf && parser.isSet(size))
        return fail(QCoreApplication::translate("ReportOptions",
                                                "--pdf draws the chart to the paper's width: --size does not apply"));
    // Summary with --paper was refused above with its own message; this catches the report mode.
    if (options.mode != ReportOptions::Mode::Pdf && !reviewing && parser.isSet(paper))
        return fail(QCoreApplication::translate("ReportOptions", "--paper applies to --pdf and --review only"));
    // The report mode keeps an empty folder, so its pages go to the temporary folder; PDFs and
    // reviews default to the current one.
    if ((options.mode == ReportOptions::Mode::Pdf || reviewing) && options.folder.isEmpty())
        options.folder = QDir::currentPath();
    // For --review the positional words may also be folders, so the message names both.
    if (options.logs.isEmpty()) {
        return fail(reviewing ? QCoreApplication::translate("ReportOptions", "no log or folder given")
                              : QCoreApplication::translate("ReportOptions", "no log given"));
    }
    if (options.mode == ReportOptions::Mode::Pdf) {
        // Found now, not when the second log's record finds the first's in
        // its place: a run that cannot do what it was asked writes nothing.
        const Qt::CaseSensitivity sameName = fileNamesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Every later log is compared with each earlier one, so the first pair that collides is
        // the one reported, in the order given.
        for (qsizetype i = 1; i < options.logs.size(); ++i) {
            const QString name = reportPdfName(options.logs[i]);
            for (qsizetype earlier = 0; earlier < i; ++earlier) {
                // On Windows and a Mac "a/Run.log" and "b/run.log" collide as "Run.pdf" and
                // "run.pdf"; elsewhere they do not, as the two names are different files there.
                if (reportPdfName(options.logs[earlier]).compare(name, sameName) == 0)
                    return fail(QCoreApplication::translate("ReportOptions", "%1 and %2 would both write %3")
                                    .arg(options.logs[earlier], options.logs[i], reportPdfName(options.logs[earlier])));
            }
        }
    }
    return parsed;
}
