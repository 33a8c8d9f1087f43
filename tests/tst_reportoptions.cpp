// quintara-report's command line read into its options: what each good line
// gives, and the message for each bad one. What the command does with them
// is tst_reportcommand's.
#include "report/ReportOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The enum and PaperSize are registered with Qt's meta-type system so they can be column types in
// the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(ReportOptions::Mode)
Q_DECLARE_METATYPE(PaperSize)

class TestReportOptions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any row: the later rows expect relative --dir values to resolve against the
    // current folder, so the test first moves into a fresh folder whose path it knows.
    void initTestCase();
    void cleanupTestCase();
    void goodLines_data();
    void goodLines();
    void verify_data();
    void verify();
    void paper_data();
    void paper();
    void badLines_data();
    void badLines();
    void review_data();
    void review();

private:
    // The tests run in <m_base>/work, so that a relative folder has a known
    // place, "../" included.
    QTemporaryDir m_folder;
    // The parent of m_work, which is where "../out" must resolve to.
    QString m_base;
    // The work folder as QDir::currentPath() reports it after the move. Rows compare resolved
    // folders against this exact text.
    QString m_work;
    // The current folder from before the tests, which cleanupTestCase goes back to.
    QString m_saved;
};

void TestReportOptions::initTestCase()
{
    // If the temporary folder could not be made, the whole test stops here, before the current
    // folder is changed.
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("work")));
    // This is saved before setCurrent, so cleanup can return to the folder the runner started in.
    m_saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.filePath(QStringLiteral("work"))));
    // As the system names it, links resolved, as absolute paths start from it.
    m_work = QDir::currentPath();
    m_base = QFileInfo(m_work).path();
}

void TestReportOptions::cleanupTestCase()
{
    // The process leaves the temporary folder before m_folder removes it when the object is
    // destroyed.
    QDir::setCurrent(m_saved);
}

void TestReportOptions::goodLines_data()
{
    using Mode = ReportOptions::Mode;
    QTest::addColumn<QStringList>("arguments");
    // The mode column is checked for every row. The size, folder and logs columns are skipped for
    // Help and Version rows, which carry placeholders.
    QTest::addColumn<Mode>("mode");
    // Report and Summary only:
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("logs");

    // This is the size expected when no --size is given.
    const QSize standard(1400, 800);
    const QStringList ab{"a.log", "b.log"};
    // Without --dir a Report row expects an empty folder. A Pdf row without --dir expects m_work
    // instead, as the later rows show.
    QTest::newRow("one log") << QStringList{"a.log"} << Mode::Report << standard << "" << QStringList{"a.log"};
    QTest::newRow("size and folder before the logs")
        << QStringList{"--size", "640x360", "--dir", m_base + "/out", "a.log", "b.log"} << Mode::Report
        << QSize(640, 360) << m_base + "/out" << ab;
    // Options may sit between and after the logs. A capital X is accepted as the separator, and
    // "out" resolves against the current folder.
    QTest::newRow("options among and after the logs")
        << QStringList{"a.log", "--size", "640X360", "b.log", "--dir", "out"} << Mode::Report << QSize(640, 360)
        << m_work + "/out" << ab;
    // Sides from 1 to 20000 are accepted. badLines shows that 0 and 20001 are rejected.
    QTest::newRow("smallest and largest sides")
        << QStringList{"--size", "1x20000", "a.log"} << Mode::Report << QSize(1, 20000) << "" << QStringList{"a.log"};
    // A later --size replaces an earlier one and nothing is combined. The same holds for --dir in
    // the next row.
    QTest::newRow("the last size counts") << QStringList{"--size", "10x10", "a.log", "--size", "640x360"}
                                          << Mode::Report << QSize(640, 360) << "" << QStringList{"a.log"};
    QTest::newRow("the last folder counts") << QStringList{"--dir", "one", "--dir", "two", "a.log"} << Mode::Report
                                            << standard << m_work + "/two" << QStringList{"a.log"};

    // The folder as the page will name it: absolute, clean, no separator at
    // the end but the root's.
    const struct
    {
        // The row name, the text after --dir, and the absolute folder expected back.
        const char *row;
        QString given;
        QString folder;
    } folders[] = {
        {"relative folder", "out", m_work + "/out"},
        {"folder with ./", "./out", m_work + "/out"},
        {"folder with a separator at the end", "out/", m_work + "/out"},
        {"folder with ../", "../out", m_base + "/out"},
        {"folder with . and .. inside", "out//deep/./x/..", m_work + "/out/deep"},
        {"current folder", ".", m_work},
        {"absolute folder with a separator at the end", m_base + "/out/", m_base + "/out"},
        {"root folder", QDir::rootPath(), QDir::rootPath()},
        {"folder that looks like an option", "-x", m_work + "/-x"},
    };
    // Each entry runs as "--dir given a.log". For example, "out//deep/./x/.." loses the doubled
    // separator and the ".", and ".." cancels "x", giving m_work + "/out/deep". "-x" is taken as
    // the value of --dir, not as an option.
    for (const auto &[row, given, folder] : folders)
        QTest::newRow(row) << QStringList{"--dir", given, "a.log"} << Mode::Report << standard << folder
                           << QStringList{"a.log"};

    // --summary, like the other flags, is accepted before or after the logs.
    QTest::newRow("summary") << QStringList{"--summary", "a.log", "b.log"} << Mode::Summary << standard << "" << ab;
    QTest::newRow("summary after the logs") << QStringList{"a.log", "b.log", "--summary"} << Mode::Summary
                                            << standard << "" << ab;
    // --pdf without --dir writes into the current folder, so the folder comes back filled in,
    // unlike a Report row's empty one.
    QTest::newRow("pdf into the current folder") << QStringList{"--pdf", "a.log", "b.log"} << Mode::Pdf << standard
                                                 << m_work << ab;
    // --paper is accepted here because --pdf is also on the line, even though it comes after the
    // logs.
    QTest::newRow("pdf into a folder, paper after the logs")
        << QStringList{"a.log", "--pdf", "--dir", "out", "b.log", "--paper", "letter"} << Mode::Pdf << standard
        << m_work + "/out" << ab;
    // Each PDF has a name of its own; a page's names are drawn at random,
    // and a summary writes nothing.
    QTest::newRow("pdf of logs named alike but for an inner extension")
        << QStringList{"--pdf", "a/run.1.log", "b/run.2.log"} << Mode::Pdf << standard << m_work
        << QStringList{"a/run.1.log", "b/run.2.log"};
    // Two logs with one base name clash only for --pdf. A report or summary of the same names
    // parses cleanly.
    QTest::newRow("report of two logs of one name") << QStringList{"a/run.log", "b/run.log"} << Mode::Report << standard
                                                    << "" << QStringList{"a/run.log", "b/run.log"};
    QTest::newRow("summary of one log twice") << QStringList{"--summary", "a.log", "a.log"} << Mode::Summary << standard
                                              << "" << QStringList{"a.log", "a.log"};
#ifndef Q_OS_WIN
    // Two files on this file system, which tells case apart.
    QTest::newRow("pdf of logs whose names differ in case")
        << QStringList{"--pdf", "a/Run.log", "b/run.log"} << Mode::Pdf << standard << m_work
        << QStringList{"a/Run.log", "b/run.log"};
#endif
    // Options before "--" still apply. After it, every word is a log, including "-x.log",
    // "--size", "-", a second "--" and "--summary".
    QTest::newRow("-- ends the options")
        << QStringList{"--dir", "out", "--", "-x.log", "--size", "-", "--", "--summary"} << Mode::Report << standard
        << m_work + "/out" << QStringList{"-x.log", "--size", "-", "--", "--summary"};
    // After "--", "--help" is only a log name, so the mode stays Report.
    QTest::newRow("--help after --") << QStringList{"--", "--help"} << Mode::Report << standard << ""
                                     << QStringList{"--help"};

    QTest::newRow("--help") << QStringList{"--help"} << Mode::Help << QSize() << "" << QStringList();
    QTest::newRow("-h") << QStringList{"-h"} << Mode::Help << QSize() << "" << QStringList();
    // Once --help is read, the later unknown option "--open" and the bad size "big" are never
    // reported. badLines shows that a fault placed before --help is reported instead.
    QTest::newRow("--help before a fault")
        << QStringList{"a.log", "--help", "--open", "--size", "big"} << Mode::Help << QSize() << "" << QStringList();
    QTest::newRow("--help with --summary and --dir")
        << QStringList{"--summary", "--dir", "out", "--help"} << Mode::Help << QSize() << "" << QStringList();
    // --help also wins over --verify, whose operand check would otherwise fail with one name.
    QTest::newRow("--help after --verify") << QStringList{"--verify", "r.pdf", "--help"} << Mode::Help << QSize() << ""
                                           << QStringList();
    QTest::newRow("--version") << QStringList{"--version"} << Mode::Version << QSize() << "" << QStringList();
    // Whichever of --version and --help (or -h) comes first sets the mode. The next row shows the
    // reverse order.
    QTest::newRow("--version before --help") << QStringList{"--version", "--help"} << Mode::Version << QSize() << ""
                                             << QStringList();
    QTest::newRow("--help before --version") << QStringList{"-h", "--version"} << Mode::Help << QSize() << ""
                                             << QStringList();
}

// Parses the row's arguments and expects no error and the given mode. For Help and Version it
// stops there, because those rows carry an empty size, folder and log list as placeholders.
void TestReportOptions::goodLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(ReportOptions::Mode, mode);
    QFETCH(QSize, size);
    QFETCH(QString, folder);
    QFETCH(QStringList, logs);

    const ParsedOptions parsed = parseReportOptions(arguments);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.options.mode, mode);
    if (mode == ReportOptions::Mode::Help || mode == ReportOptions::Mode::Version)
        return;
    QCOMPARE(parsed.options.size, size);
    QCOMPARE(parsed.options.folder, folder);
    QCOMPARE(parsed.options.logs, logs);
}

// Rows for --verify. The first name on the line is the record and the second is the log, wherever
// the option itself is placed.
void TestReportOptions::verify_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("log");
    QTest::newRow("record then log") << QStringList{"--verify", "r.pdf", "a.log"} << "r.pdf" << "a.log";
    QTest::newRow("the option after them") << QStringList{"r.pdf", "a.log", "--verify"} << "r.pdf" << "a.log";
    QTest::newRow("the option between them") << QStringList{"r.pdf", "--verify", "a.log"} << "r.pdf" << "a.log";
    // After "--", names that look like options ("-r.pdf", "--summary") become the record and the
    // log.
    QTest::newRow("names after --") << QStringList{"--verify", "--", "-r.pdf", "--summary"} << "-r.pdf"
                                    << "--summary";
    // The record is not required to end in .pdf.
    QTest::newRow("a record that is no PDF by its name") << QStringList{"--verify", "r", "a"} << "r" << "a";
}

// The single log is expected to be the only entry in options.logs.
void TestReportOptions::verify()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, record);
    QFETCH(QString, log);
    const ParsedOptions parsed = parseReportOptions(arguments);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.options.mode, ReportOptions::Mode::Verify);
    QCOMPARE(parsed.options.record, record);
    QCOMPARE(parsed.options.logs, QStringList{log});
}

// A4 is the default. The value is matched without regard to case, and the last --paper counts even
// when it is given before --pdf.
void TestReportOptions::paper_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<PaperSize>("paper");
    QTest::newRow("A4 unless asked") << QStringList{"--pdf", "a.log"} << PaperSize::A4;
    QTest::newRow("letter") << QStringList{"--pdf", "--paper", "letter", "a.log"} << PaperSize::Letter;
    QTest::newRow("in capitals") << QStringList{"--pdf", "--paper", "LETTER", "a.log"} << PaperSize::Letter;
    QTest::newRow("the last paper counts") << QStringList{"--paper", "letter", "--pdf", "--paper", "a4", "a.log"}
                                           << PaperSize::A4;
}

void TestReportOptions::paper()
{
    QFETCH(QStringList, arguments);
    QFETCH(PaperSize, paper);
    const ParsedOptions parsed = parseReportOptions(arguments);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.options.paper, paper);
}

// Rows for --review. "from" and "to" hold the date as ISO text, or are empty when the option was
// not given.
void TestReportOptions::review_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("from");  // ISO, or empty for none
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<PaperSize>("paper");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("every run found") << QStringList{"--review", "logs"} << "" << "" << false << PaperSize::A4
                                     << QStringList{"logs"};
    // Options and paths interleave freely. Logs and folders both land in options.logs, in the
    // order given.
    QTest::newRow("a period, quiet, on letter, logs and folders")
        << QStringList{"--from", "2024-01-01", "a.log", "--review", "--to", "2024-12-31", "--quiet", "logs",
                       "--paper", "letter"}
        << "2024-01-01" << "2024-12-31" << true << PaperSize::Letter << QStringList{"a.log", "logs"};
    // A one-day period, with from equal to to, is accepted. The leap day 2024-02-29 is a valid
    // date.
    QTest::newRow("one day") << QStringList{"--review", "--from", "2024-02-29", "--to", "2024-02-29", "logs"}
                             << "2024-02-29" << "2024-02-29" << false << PaperSize::A4 << QStringList{"logs"};
    // --from may be given without --to, which then stays unset.
    QTest::newRow("from a day on") << QStringList{"--review", "--from", "2023-12-20", "logs"} << "2023-12-20" << ""
                                   << false << PaperSize::A4 << QStringList{"logs"};
}

void TestReportOptions::review()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, quiet);
    QFETCH(PaperSize, paper);
    QFETCH(QStringList, paths);
    const ParsedOptions parsed = parseReportOptions(arguments);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.options.mode, ReportOptions::Mode::Review);
    // This turns an optional date into ISO text, or into an empty string when unset, so it can be
    // compared with the text columns.
    const auto iso = [](const std::optional<QDate> &date) { return date ? date->toString(Qt::ISODate) : QString(); };
    QCOMPARE(iso(parsed.options.from), from);
    QCOMPARE(iso(parsed.options.to), to);
    QCOMPARE(parsed.options.quiet, quiet);
    QCOMPARE(parsed.options.paper, paper);
    QCOMPARE(parsed.options.logs, paths);
    // Into the current folder unless told.
    QCOMPARE(parsed.options.folder, QDir::currentPath());
}

// Each row pairs a command line with the exact error message expected from it.
void TestReportOptions::badLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    // The shared message for lines that name no log once the options are removed.
    const QString noLog = QStringLiteral("no log given");
    const QString summaryWithFiles =
        QStringLiteral("--summary writes no files: --size, --dir, --pdf and --paper do not apply");
    QTest::newRow("nothing") << QStringList() << noLog;
    QTest::newRow("options and no log") << QStringList{"--size", "640x360", "--dir", "out"} << noLog;
    // A lone "--" ends the options but names no log.
    QTest::newRow("nothing after --") << QStringList{"--"} << noLog;
    QTest::newRow("--summary and no log") << QStringList{"--summary"} << noLog;

    // A value option as the last word has nothing to take.
    QTest::newRow("--size at the end") << QStringList{"a.log", "--size"} << "--size needs a value";
    QTest::newRow("--dir at the end") << QStringList{"a.log", "--dir"} << "--dir needs a value";
    // Each value is quoted back in the message. "0x800" has a zero side, "1400x20001" exceeds
    // 20000, "640x360x2" has three parts, "-640x360" has a sign, and "" is empty.
    const char *const sizes[] = {"big", "0x800", "1400x20001", "640x360x2", "-640x360", ""};
    for (const char *size : sizes)
        QTest::addRow("--size '%s'", size) << QStringList{"--size", size, "a.log"}
                                           << QStringLiteral("--size wants WIDTHxHEIGHT in pixels, not '%1'").arg(size);
    // A bad value is an error at once. A later good --size does not rescue it, unlike the "last
    // one counts" rule for good values.
    QTest::newRow("a bad size before a good one") << QStringList{"--size", "big", "--size", "640x360", "a.log"}
                                                  << "--size wants WIDTHxHEIGHT in pixels, not 'big'";
    // An empty --dir is rejected even when an earlier good one was given.
    QTest::newRow("empty folder") << QStringList{"--dir", "", "a.log"} << "--dir needs a folder";
    QTest::newRow("empty folder after a good one") << QStringList{"--dir", "out", "a.log", "--dir", ""}
                                                   << "--dir needs a folder";

    // Each option has one spelling; any other word that starts with "-"
    // is named as it was given.
    const char *const strays[] = {"--open", "-x", "-", "-size", "-help", "-hx", "--size=640x360", "--dir=out",
                                  "--summary=yes", "---help", "--HELP"};
    // Each stray word is placed between two logs. The "=" forms show that an option and its value
    // must be separate words.
    for (const char *stray : strays)
        QTest::addRow("unknown option %s", stray) << QStringList{"a.log", stray, "b.log"}
                                                  << QStringLiteral("unknown option '%1'").arg(stray);

    // Faults are reported in line order, and only the first one.
    QTest::newRow("the first of two faults") << QStringList{"-x", "--size", "big", "a.log"} << "unknown option '-x'";
    // A fault before --help is reported, which is the mirror of the goodLines row where --help
    // comes first.
    QTest::newRow("a fault before --help") << QStringList{"--size", "big", "--help"}
                                           << "--size wants WIDTHxHEIGHT in pixels, not 'big'";
    QTest::newRow("an unknown option before --version") << QStringList{"--open", "--version"}
                                                        << "unknown option '--open'";

    // The --summary conflict is reported with or without logs. In the "no log" row it wins over
    // "no log given".
    QTest::newRow("--summary with --dir") << QStringList{"--summary", "--dir", "out", "a.log"} << summaryWithFiles;
    QTest::newRow("--summary after --size") << QStringList{"a.log", "--size", "640x360", "--summary"}
                                            << summaryWithFiles;
    QTest::newRow("--summary with --dir and no log") << QStringList{"--dir", "out", "--summary"} << summaryWithFiles;
    QTest::newRow("--summary with --pdf") << QStringList{"--pdf", "--summary", "a.log"} << summaryWithFiles;
    QTest::newRow("--summary with --paper") << QStringList{"--summary", "a.log", "--paper", "a4"} << summaryWithFiles;
    // --pdf sizes the chart from the paper, so an explicit --size is refused.
    QTest::newRow("--pdf with --size") << QStringList{"--pdf", "--size", "640x360", "a.log"}
                                       << "--pdf draws the chart to the paper's width: --size does not apply";
    QTest::newRow("--paper without --pdf") << QStringList{"--paper", "a4", "a.log"}
                                           << "--paper applies to --pdf and --review only";
    // The review's own options.
    const QString reviewAlone =
        QStringLiteral("--review writes a review of its own: --size, --pdf, --summary and --verify do not apply");
    // --review has its own message when it has nothing to read, naming folders as well as logs.
    QTest::newRow("--review and nothing to read") << QStringList{"--review", "--from", "2024-01-01"}
                                                  << "no log or folder given";
    QTest::newRow("--review with --pdf") << QStringList{"--review", "--pdf", "logs"} << reviewAlone;
    QTest::newRow("--review with --size") << QStringList{"--review", "--size", "640x360", "logs"} << reviewAlone;
    // The period and --quiet are refused outside --review, whatever the mode.
    QTest::newRow("--from without --review") << QStringList{"--from", "2024-01-01", "a.log"}
                                             << "--from, --to and --quiet apply to --review only";
    QTest::newRow("--quiet without --review") << QStringList{"--pdf", "--quiet", "a.log"}
                                              << "--from, --to and --quiet apply to --review only";
    // The message names the end date first, then the start date.
    QTest::newRow("a period that ends before it begins")
        << QStringList{"--review", "--from", "2024-02-01", "--to", "2024-01-31", "logs"}
        << "the period ends (2024-01-31) before it begins (2024-02-01)";
    // Only a real day written YYYY-MM-DD is accepted. "2024-02-30" does not exist, "2024-1-5"
    // lacks two digits, and "20240105" lacks dashes.
    for (const char *date : {"2024-02-30", "01/02/2024", "2024-1-5", "20240105", "", "yesterday"})
        QTest::addRow("--to '%s'", date) << QStringList{"--review", "--to", date, "logs"}
                                         << QStringLiteral("--to wants a date as YYYY-MM-DD, not '%1'").arg(date);
    QTest::newRow("--from at the end") << QStringList{"--review", "logs", "--from"} << "--from needs a value";
    QTest::newRow("--paper at the end") << QStringList{"--pdf", "a.log", "--paper"} << "--paper needs a value";
    // The case of the value is ignored, but "A4 " with a trailing space is not trimmed. "legal"
    // and "" are rejected.
    for (const char *paper : {"a5", "A4 ", "", "legal"})
        QTest::addRow("--paper '%s'", paper) << QStringList{"--pdf", "--paper", paper, "a.log"}
                                             << QStringLiteral("--paper wants a4 or letter, not '%1'").arg(paper);
    // --pdf with a valid paper but no log is still refused with the plain message.
    QTest::newRow("--pdf and no log") << QStringList{"--pdf", "--paper", "letter"} << noLog;

    // Two logs whose records would have one file: found before anything is
    // written, and named as they were given.
    QTest::newRow("pdf of two logs of one name")
        << QStringList{"--pdf", "a/run.log", "b/run.log"} << "a/run.log and b/run.log would both write run.pdf";
    // The same log twice clashes with itself, whatever --dir says.
    QTest::newRow("pdf of one log twice") << QStringList{"--pdf", "--dir", "out", "x.log", "x.log"}
                                          << "x.log and x.log would both write x.pdf";
    // "run.log" and "../run.txt" both give run.pdf, because only the last extension is dropped.
    QTest::newRow("pdf of logs that differ in the last extension only")
        << QStringList{"--pdf", "one.log", "run.log", "two.log", "../run.txt"}
        << "run.log and ../run.txt would both write run.pdf";
    // The pair reported is the one whose second name comes first in the line: x/b.log, the third
    // name, clashes before x/a.log, the fourth.
    QTest::newRow("pdf, the first pair that clashes")
        << QStringList{"--pdf", "a.log", "b.log", "x/b.log", "x/a.log"} << "b.log and x/b.log would both write b.pdf";
    QTest::newRow("pdf of logs named after --")
        << QStringList{"--pdf", "--", "-r.log", "x/-r.log"} << "-r.log and x/-r.log would both write -r.pdf";
#ifdef Q_OS_WIN
    // One file on Windows' file systems, which do not tell case apart.
    QTest::newRow("pdf of logs whose names differ in case")
        << QStringList{"--pdf", "a/Run.log", "b/run.LOG"} << "a/Run.log and b/run.LOG would both write Run.pdf";
#endif

    // --verify reads a record and its log, and nothing else.
    const QString verifyAlone =
        QStringLiteral("--verify takes a record and its log alone: --size, --dir, --pdf, --paper and --summary do not apply");
    // The message for any operand count other than two.
    const QString verifyOperands = QStringLiteral("--verify wants a record and its log: RECORD.pdf LOG");
    // Zero, one or three operands get the operand message.
    QTest::newRow("--verify and nothing") << QStringList{"--verify"} << verifyOperands;
    QTest::newRow("--verify and a record alone") << QStringList{"--verify", "r.pdf"} << verifyOperands;
    QTest::newRow("--verify and two logs") << QStringList{"--verify", "r.pdf", "a.log", "b.log"} << verifyOperands;
    // When only other options follow --verify, the conflict is reported rather than the missing
    // operands.
    QTest::newRow("--verify with options and nothing else") << QStringList{"--verify", "--dir", "out"} << verifyAlone;
    const QStringList others[] = {{"--dir", "out"}, {"--paper", "a4"}, {"--size", "640x360"}, {"--pdf"}, {"--summary"}};
    // Each other option is placed between the record and the log. The row is named after the
    // option's first word.
    for (const QStringList &other : others)
        QTest::addRow("--verify with %s", qPrintable(other[0]))
            << QStringList{"--verify", "r.pdf"} + other + QStringList{"a.log"} << verifyAlone;
    // A bad value is reported before the --verify conflict it also belongs to.
    QTest::newRow("--verify with a bad value first") << QStringList{"--verify", "--paper", "a5", "r.pdf", "a.log"}
                                                     << "--paper wants a4 or letter, not 'a5'";
    // An empty --dir is reported before the --summary conflict.
    QTest::newRow("--summary with an empty folder") << QStringList{"--summary", "--dir", "", "a.log"}
                                                    << "--dir needs a folder";
}

// Only the error text is compared. For these rows the options themselves are not checked.
void TestReportOptions::badLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QCOMPARE(parseReportOptions(arguments).error, error);
}

// Runs the test with a QCoreApplication and no GUI, which is enough for parsing command lines.
QTEST_GUILESS_MAIN(TestReportOptions)
#include "tst_reportoptions.moc"
