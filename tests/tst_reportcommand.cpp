// quintara-report as a user runs it: its command line, the pages and the
// run summary it prints, and what it keeps off standard error. What a page
// and a summary line hold is checked on their units (tst_reportpage,
// tst_runsummary); here, the framing around them. The command speaks the
// language of the locale under test, and so do the texts expected of it.
#include "ReportCommand.h"
#include "TestSupport.h"

#include "core/Workstation.h"
#include "print/RecordMetadata.h"
#include "report/ReportOptions.h"

#include "QuintaraVersion.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString SummaryHeader = QStringLiteral(
    "file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct,lines_not_used");

// The summary lines of the sample logs.
const QString Summary20231220 = QStringLiteral("20231220.log,Prova A,20/12/2023,3,10:15:31,10:15:33,2,1,25.5,70.0,1,0,0,33.3,0");
const QString Summary20231222 = QStringLiteral("20231222.log,Vuoto,22/12/2023,0,,,0,0,,,0,0,0,,0");
const QString Summary20240105 = QStringLiteral("20240105.log,Prova B,05/01/2024,2,08:00:01,08:00:02,0,2,85.0,86.0,0,0,0,50.0,0");

QString notFoundReason()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_FILE_NOT_FOUND);
#else
    return QStringLiteral("No such file or directory");
#endif
}

// What the command writes on standard error for a log that fails.
QString failureLine(const QString &log, const QString &error)
{
    return QStringLiteral("quintara-report: %1: %2").arg(log, error);
}

// The error for a log that cannot be read.
QString cannotOpenText(const QString &log, const QString &reason)
{
    return QCoreApplication::translate("LogTextReader", "Cannot open file \"%1\". %2")
        .arg(QDir::toNativeSeparators(log), reason);
}

// A log named "Lotto <number>" with records one a second; broken: its date
// line's hour is 24, so that reading it fails.
QByteArray numberedLog(int number, int records, bool broken = false)
{
    QByteArray log = broken ? "*DATE_TIME=2023/12/20 24:00:00\r\n" : "*DATE_TIME=2023/12/20 08:00:00\r\n";
    log += "PREP=Lotto " + QByteArray::number(number) + "\r\n";
    for (int i = 0; i < records; ++i)
        log += logDataLine(i % 10 != 0, 1 + i % 2, 20.0 + i % 90, 60.0, i % 3 == 0) + "\r\n";
    return log;
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void logs_data();
    void logs();
    void imageSize();
    void defaultFolderIsTheTemporaryFolder();
    void relativeFolder_data();
    void relativeFolder();
    void badArguments_data();
    void badArguments();
    void pdfNamesClash_data();
    void pdfNamesClash();
    void helpAndVersion_data();
    void helpAndVersion();
    void summary_data();
    void summary();
    void reportsInTheOrderGiven();
    void quietStandardError_data();
    void quietStandardError();
    void failureLeavesNoFiles_data();
    void failureLeavesNoFiles();
    void lostOutputIsAFailure_data();
    void lostOutputIsAFailure();
    void recordNamesItsMaker();
    void verifyExitStatus_data();
    void verifyExitStatus();

private:
    QTemporaryDir m_records;
    QString m_log;     // a log in m_records
    QString m_record;  // its record, made by the command
};

void TestReportCommand::initTestCase()
{
    installProgramTranslation();
    // One record for the suite: making it takes a while.
    QVERIFY(m_records.isValid());
    m_log = m_records.filePath(QStringLiteral("run.log"));
    m_record = m_records.filePath(QStringLiteral("run.pdf"));
    QVERIFY(QFile::copy(dataFile("20231220.log"), m_log));
    const ReportRun run = runReport({"--pdf", "--dir", m_records.path(), m_log});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), QDir::toNativeSeparators(m_record));
}

void TestReportCommand::logs_data()
{
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("good log") << QStringList{dataFile("20231220.log")} << 0 << 1 << QStringList();
    QTest::newRow("two good logs") << QStringList{dataFile("20231220.log"), dataFile("20240105.log")} << 0 << 2
                                   << QStringList();
    QTest::newRow("log without data lines") << QStringList{dataFile("20231222.log")} << 1 << 0
                                            << QStringList{"Nessun dato da stampare!"};
    QTest::newRow("broken log among good ones")
        << QStringList{dataFile("20231220.log"), dataFile("20231221.log"), dataFile("20240105.log")} << 1 << 2
        << QStringList{"Invalid argument to time encode"};
    QTest::newRow("missing log") << QStringList{dataFile("19990101.log")} << 1 << 0
                                 << QStringList{cannotOpenText(dataFile("19990101.log"), notFoundReason())};
}

void TestReportCommand::logs()
{
    QFETCH(QStringList, logs);
    QFETCH(int, exitCode);
    QFETCH(int, pages);
    QFETCH(QStringList, errors);

    QTemporaryDir dir;
    const ReportRun run = runReport(QStringList{"--dir", dir.path()} + logs);
    QCOMPARE(run.exitCode, exitCode);
    const QStringList printed = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), pages);
    for (const QString &page : printed) {
        QVERIFY2(page.startsWith(QDir::toNativeSeparators(dir.path() + QStringLiteral("/~")))
                     && page.endsWith(QLatin1String(".html")),
                 qPrintable(page));
        QVERIFY(QFileInfo(page).size() > 0);
    }
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), pages);
    for (const QString &error : errors)
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
}

void TestReportCommand::imageSize()
{
    QTemporaryDir dir;
    ReportRun run = runReport({"--dir", dir.path(), dataFile("20231220.log")});
    QCOMPARE(run.exitCode, 0);
    QDir folder(dir.path());
    QCOMPARE(QImage(folder.filePath(folder.entryList({QStringLiteral("*.png")}).value(0))).size(), QSize(1400, 800));

    QTemporaryDir other;
    run = runReport({"--size", "640x360", "--dir", other.path(), dataFile("20231220.log")});
    QCOMPARE(run.exitCode, 0);
    folder.setPath(other.path());
    QCOMPARE(QImage(folder.filePath(folder.entryList({QStringLiteral("*.png")}).value(0))).size(), QSize(640, 360));
}

void TestReportCommand::defaultFolderIsTheTemporaryFolder()
{
#ifdef Q_OS_WIN
    // <local application data>\temp\, which a test cannot move for another
    // program: look there, and take away what the run left.
    const QString folder = qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("\\temp\\");
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const ReportRun run = runReport({dataFile("20231220.log")});
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (!before.contains(name) && name.startsWith(QLatin1Char('~')))
            QFile::remove(folder + name);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(folder + QLatin1Char('~')), qPrintable(run.out));
#else
    QTemporaryDir dir;
    const ReportRun run = runReport({dataFile("20231220.log")}, {{"TMPDIR", dir.path()}});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(dir.path() + QStringLiteral("/~")), qPrintable(run.out));
#endif
}

void TestReportCommand::relativeFolder_data()
{
    QTest::addColumn<QString>("folder");  // as given, from <temporary>/work
    QTest::addColumn<QString>("where");   // where it is, from there
    QTest::newRow("name") << "out" << "out";
    QTest::newRow("./name/") << "./out/" << "out";
    QTest::newRow("../name") << "../out" << "../out";
}

void TestReportCommand::relativeFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, where);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work/out")) && QDir(dir.path()).mkpath(QStringLiteral("out")));
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("work"))));
    const QString out = QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + where);
    const ReportRun run = runReport({"--dir", folder, dataFile("20231220.log")});  // started from work
    QDir::setCurrent(saved);
    QCOMPARE(run.exitCode, 0);

    const QStringList images = QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(images.size(), 1);
    const QString image = out + QLatin1Char('/') + images.first();
    const QString page = run.out.trimmed();
    QVERIFY2(QFileInfo(page).isAbsolute(), qPrintable(page));
    QCOMPARE(QFileInfo(page).absolutePath(), out);
    QFile file(page);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
    // A browser opens the page from anywhere: the image is named by its
    // absolute path, bare or, with characters a URL escapes, quoted.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.size() > 3);
    const QByteArray url = QUrl::fromLocalFile(image).toEncoded();
    QVERIFY2(lines[2].contains("<img src=" + url + '>') || lines[2].contains("<img src=\"" + url + "\">"),
             lines[2].constData());
}

void TestReportCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no log") << QStringList();
    QTest::newRow("bad size") << QStringList{"--size", "big", dataFile("20231220.log")};
    QTest::newRow("size without value") << QStringList{"--size"};
    QTest::newRow("unknown option") << QStringList{"--open", dataFile("20231220.log")};
    QTest::newRow("summary with --dir") << QStringList{"--summary", "--dir", "out", dataFile("20231220.log")};
    QTest::newRow("summary with --size") << QStringList{"--summary", "--size", "640x360", dataFile("20231220.log")};
    QTest::newRow("summary without a log") << QStringList{"--summary"};
    // Not the temporary folder: nothing may be written there.
    QTest::newRow("empty --dir") << QStringList{"--dir", "", dataFile("20231220.log")};
    QTest::newRow("single-dash word") << QStringList{"-x", dataFile("20231220.log")};
    QTest::newRow("--verify with a record alone") << QStringList{"--verify", "r.pdf"};
}

void TestReportCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const ReportRun run = runReport(arguments, {{"TMPDIR", dir.path()}});
    QCOMPARE(run.exitCode, 2);
    // What was wrong, then how the command is used; nothing on standard output.
    QVERIFY2(run.err.startsWith(QLatin1String("quintara-report: ")), qPrintable(run.err));
    QVERIFY2(run.err.endsWith(QLatin1Char('\n') + reportUsage()), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

void TestReportCommand::pdfNamesClash_data()
{
    QTest::addColumn<QStringList>("names");  // of the logs, under the logs' folder
    QTest::addColumn<bool>("clash");
    QTest::newRow("one name in two folders") << QStringList{"a/run.log", "b/run.log"} << true;
    QTest::newRow("names that differ in the last extension only") << QStringList{"run.log", "run.txt"} << true;
    // One file where the file system does not tell case apart.
#ifdef Q_OS_WIN
    QTest::newRow("names that differ in case") << QStringList{"a/Run.log", "b/run.log"} << true;
#else
    QTest::newRow("names that differ in case") << QStringList{"a/Run.log", "b/run.log"} << false;
#endif
}

void TestReportCommand::pdfNamesClash()
{
    QFETCH(QStringList, names);
    QFETCH(bool, clash);
    // Two logs of one --pdf run whose records would be one file: a usage
    // error naming both, said before anything is written, rather than one
    // log's record and an "already exists" for the other.
    QTemporaryDir logs;
    QStringList paths;
    for (const QString &name : names) {
        QVERIFY(QDir(logs.path()).mkpath(QFileInfo(logs.filePath(name)).path()));
        paths << logs.filePath(name);
        QVERIFY(writeFile(paths.last(), numberedLog(1, 3)));
    }
    QTemporaryDir out;
    const ReportRun run = runReport(QStringList{"--pdf", "--dir", out.path()} + paths);
    if (!clash) {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), (QStringList{"Run.pdf", "run.pdf"}));
        return;
    }
    QCOMPARE(run.exitCode, 2);
    const QString pdf = QFileInfo(paths[0]).completeBaseName() + QStringLiteral(".pdf");
    QCOMPARE(run.err, QStringLiteral("quintara-report: ")
                          + QCoreApplication::translate("ReportOptions", "%1 and %2 would both write %3")
                                .arg(paths[0], paths[1], pdf)
                          + QLatin1Char('\n') + reportUsage());
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestReportCommand::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");  // all of standard output
    QTest::newRow("help") << QStringList{"--help"} << reportUsage();
    QTest::newRow("help before logs") << QStringList{"--help", dataFile("20231220.log")} << reportUsage();
    QTest::newRow("version") << QStringList{"--version"} << QStringLiteral("quintara-report " QUINTARA_VERSION "\n");
}

void TestReportCommand::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const ReportRun run = runReport(arguments, {{"TMPDIR", dir.path()}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);  // no report for the log
}

void TestReportCommand::summary_data()
{
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<QString>("locale");  // the command's LC_ALL; empty: the suite's
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");   // after the header
    QTest::addColumn<QStringList>("errors");  // the lines on standard error

    const QString broken = dataFile("20231221.log");
    const QString missing = dataFile("19990101.log");
    QTest::newRow("one log") << QStringList{dataFile("20231220.log")} << "" << 0 << QStringList{Summary20231220}
                             << QStringList();
    QTest::newRow("logs in the order given")
        << QStringList{dataFile("20240105.log"), dataFile("20231222.log"), dataFile("20231220.log")} << "" << 0
        << QStringList{Summary20240105, Summary20231222, Summary20231220} << QStringList();
    QTest::newRow("a broken log gives its error and no line")
        << QStringList{dataFile("20231220.log"), broken, dataFile("20240105.log")} << "" << 1
        << QStringList{Summary20231220, Summary20240105}
        << QStringList{failureLine(broken, QStringLiteral("Invalid argument to time encode"))};
    QTest::newRow("a missing log gives its error and no line")
        << QStringList{missing, dataFile("20231222.log")} << "" << 1 << QStringList{Summary20231222}
        << QStringList{failureLine(missing, cannotOpenText(missing, notFoundReason()))};
    // Italian regional settings write "," as the decimal point: not here.
    QTest::newRow("numbers with a point under it_IT")
        << QStringList{dataFile("20231220.log"), dataFile("20240105.log")} << "it_IT.UTF-8" << 0
        << QStringList{Summary20231220, Summary20240105} << QStringList();
}

void TestReportCommand::summary()
{
    QFETCH(QStringList, logs);
    QFETCH(QString, locale);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, errors);

    QTemporaryDir dir;
    EnvironmentChanges changes{{"TMPDIR", dir.path()}};
    if (!locale.isEmpty()) {
        changes.append({QStringLiteral("LC_ALL"), locale});
        changes.append({QStringLiteral("LANG"), locale});
    }
    const ReportRun run = runReport(QStringList{"--summary"} + logs, changes);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, (QStringList{SummaryHeader} + lines).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QCOMPARE(run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), errors);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);  // a summary writes no files
}

void TestReportCommand::reportsInTheOrderGiven()
{
    // Six logs, the first the longest so that later ones are done first,
    // and the fourth broken: the pages come out in the order given.
    QTemporaryDir logs;
    QStringList paths;
    for (int number = 1; number <= 6; ++number) {
        paths << logs.filePath(QStringLiteral("2023122%1.log").arg(number));
        QVERIFY(writeFile(paths.last(), numberedLog(number, (7 - number) * 3000, number == 4)));
    }
    QTemporaryDir out;
    const ReportRun run = runReport(QStringList{"--dir", out.path()} + paths);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, failureLine(paths[3], QStringLiteral("Invalid argument to time encode")) + QLatin1Char('\n'));
    const QStringList pages = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 5);
    const int numbers[] = {1, 2, 3, 5, 6};
    for (int i = 0; i < 5; ++i) {
        QFile page(pages[i]);
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(pages[i]));
        const QByteArray heading = "Report lavorazione cannabis \"Lotto " + QByteArray::number(numbers[i]) + "\"";
        QVERIFY2(page.readAll().contains(heading), qPrintable(pages[i] + QStringLiteral(": not ") + heading));
    }
    QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 5);
}

void TestReportCommand::quietStandardError_data()
{
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("runtimeFolder");  // XDG_RUNTIME_DIR set, or removed
    QTest::newRow("report") << false << true;
    QTest::newRow("report without XDG_RUNTIME_DIR") << false << false;
    QTest::newRow("summary") << true << true;
    QTest::newRow("summary without XDG_RUNTIME_DIR") << true << false;
}

void TestReportCommand::quietStandardError()
{
    QFETCH(bool, summary);
    QFETCH(bool, runtimeFolder);
    QTemporaryDir out;
    QTemporaryDir runtime;  // private to its owner, as the folder must be
    const EnvironmentChanges changes{
        {"XDG_RUNTIME_DIR", runtimeFolder ? std::optional<QString>(runtime.path()) : std::nullopt}};
    const QStringList logs{dataFile("20231220.log"), dataFile("20240105.log")};
    const ReportRun run = runReport((summary ? QStringList{"--summary"} : QStringList{"--dir", out.path()}) + logs, changes);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.count(QLatin1Char('\n')), summary ? 3 : 2);
}

void TestReportCommand::failureLeavesNoFiles_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");  // a pattern
#if defined(Q_OS_UNIX)
    const QString cannotWrite = QCoreApplication::translate("WrittenFiles", "Cannot write file \"%1\". %2");
    const QString tooLarge = QRegularExpression::escape(qt_error_string(EFBIG));
    const QString name = QStringLiteral(".*/~(0|[1-9][0-9]{0,3})");
    // A day's page and its image are both past the limit: both are said.
    QTest::newRow("disk full at the page and the image")
        << "file size" << 20000 << QStringList()
        << textPattern(cannotWrite, {name + "\\.html", tooLarge}) + "\n"
               + textPattern(cannotWrite, {name + "\\.png", tooLarge}) + "$";
    QTest::newRow("disk full at the image") << "file size" << 3 << QStringList()
                                            << textPattern(cannotWrite, {name + "\\.png", tooLarge}) + "$";
    // The record's writer would go on as if nothing had happened: the
    // reason of the write that failed is what is said.
    QTest::newRow("disk full at the PDF") << "file size" << 3 << QStringList{"--pdf"}
                                          << textPattern(cannotWrite, {".*/20231220\\.pdf", tooLarge}) + "$";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve more address space than any such limit leaves.
    QTest::newRow("out of memory for the image")
        << "address space" << 3 << QStringList{"--size", "20000x20000"}
        << textPattern(QCoreApplication::translate("ReportPage", "Cannot draw the chart image (%1x%2): out of memory"),
                       {"20000", "20000"})
               + "$";
#endif
#endif
}

void TestReportCommand::failureLeavesNoFiles()
{
#ifndef Q_OS_UNIX
    QSKIP("the limits are set with setrlimit");
#else
    QFETCH(QString, limit);
    QFETCH(int, records);
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    // The disk fills up, or memory runs out, part way through a log: the
    // command says why, exits 1 and leaves that log's folder as it was.
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(log, numberedLog(1, records)));
    QTemporaryDir out;
    const bool fileSize = limit == QLatin1String("file size");
    const ReportRun run = runReport(QStringList{"--dir", out.path()} + options + QStringList{log}, {}, [fileSize] {
        rlimit bound{};
        if (fileSize) {
            std::signal(SIGXFSZ, SIG_IGN);
            bound.rlim_cur = bound.rlim_max = 8 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &bound);
        } else {
            bound.rlim_cur = bound.rlim_max = rlim_t(1) << 30;
            ::setrlimit(RLIMIT_AS, &bound);
        }
    });
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("quintara-report: %1: ").arg(log)), qPrintable(run.err));
    QVERIFY2(QRegularExpression(error).match(run.err.trimmed()).hasMatch(), qPrintable(run.err));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
#endif
}

void TestReportCommand::lostOutputIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("report") << QStringList{dataFile("20231220.log")} << 1;
    QTest::newRow("summary") << QStringList{"--summary", dataFile("20231220.log")} << 1;
    QTest::newRow("help") << QStringList{"--help"} << 1;
    QTest::newRow("version") << QStringList{"--version"} << 1;
    // A verdict that was not heard is no verdict: trouble, as cmp has it.
    QTest::newRow("verify") << QStringList{"--verify", m_record, m_log} << 2;
}

void TestReportCommand::lostOutputIsAFailure()
{
#ifndef Q_OS_LINUX
    QSKIP("/dev/full is Linux's");
#else
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    // Standard output on a full disk: what was to be printed is lost, and
    // the command must not say it succeeded.
    QTemporaryDir out;
    const ReportRun run = runReport(arguments, {{QStringLiteral("TMPDIR"), out.path()}}, {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QStringLiteral("quintara-report: ")
                          + QCoreApplication::translate("quintara-report", "cannot write to standard output: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)))
                          + QLatin1Char('\n'));
#endif
}

void TestReportCommand::recordNamesItsMaker()
{
    // The command's record says who made it: the account and the computer
    // this test runs as and on.
    QFile file(m_record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<RecordSource> source = readRecordSource(file.readAll());
    QVERIFY(source);
    QCOMPARE(source->maker.program, QStringLiteral("quintara-report"));
    QCOMPARE(source->maker.user, currentUserName());
    QCOMPARE(source->maker.computer, computerName());
}

void TestReportCommand::verifyExitStatus_data()
{
    QTest::addColumn<QString>("record");  // "record", "no facts" or "missing"
    QTest::addColumn<QString>("log");     // what is given as the log: see verifyExitStatus
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("lines");  // on standard output; none when the error is on standard error

    // 0: the record's log; 1: another log; 2: no answer.
    QTest::newRow("the record's log") << "record" << "same" << 0 << 2;
    QTest::newRow("a copy of it elsewhere") << "record" << "copy" << 0 << 3;
    QTest::newRow("one byte changed") << "record" << "changed" << 1 << 2;
    QTest::newRow("grown since, in another folder") << "record" << "grown" << 1 << 3;
    QTest::newRow("shrunk since") << "record" << "shrunk" << 1 << 2;
    QTest::newRow("no log") << "record" << "missing" << 2 << 0;
    QTest::newRow("a log that is a folder") << "record" << "folder" << 2 << 0;
    QTest::newRow("no record") << "missing" << "same" << 2 << 0;
    QTest::newRow("a PDF that is no record") << "no facts" << "same" << 2 << 0;
}

void TestReportCommand::verifyExitStatus()
{
    QFETCH(QString, record);
    QFETCH(QString, log);
    QFETCH(int, exitCode);
    QFETCH(int, lines);
    QTemporaryDir dir;
    QFile original(m_log);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    QString logPath = dir.filePath(QStringLiteral("run.log"));
    if (log == QLatin1String("same")) {
        logPath = m_log;
    } else if (log == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run.log")));
    } else if (log != QLatin1String("missing")) {
        if (log == QLatin1String("changed"))
            bytes[bytes.size() - 3] = bytes[bytes.size() - 3] == '9' ? '8' : '9';
        else if (log == QLatin1String("grown"))
            bytes += logDataLine(true, 2, 30.0, 60.0, true) + "\r\n";
        else if (log == QLatin1String("shrunk"))
            bytes.chop(2);
        QVERIFY(writeFile(logPath, bytes));
    }
    QString recordPath = m_record;
    if (record == QLatin1String("missing")) {
        recordPath = dir.filePath(QStringLiteral("none.pdf"));
    } else if (record == QLatin1String("no facts")) {
        recordPath = dir.filePath(QStringLiteral("other.pdf"));
        QVERIFY(writeFile(recordPath, "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n"));
    }

    const ReportRun run = runReport({"--verify", recordPath, logPath});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 2) {
        // The trouble on standard error, naming the file, and no verdict.
        QCOMPARE(run.out, QString());
        const QString named = QDir::toNativeSeparators(record == QLatin1String("record") ? logPath : recordPath);
        QVERIFY2(run.err.startsWith(QStringLiteral("quintara-report: ")) && run.err.contains(named)
                     && run.err.count(QLatin1Char('\n')) == 1 && run.err.endsWith(QLatin1Char('\n')),
                 qPrintable(run.err));
        return;
    }
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.endsWith(QLatin1Char('\n')), qPrintable(run.out));
    QCOMPARE(run.out.count(QLatin1Char('\n')), lines);
    // Who made the record, as it says.
    const QString first = run.out.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.contains(currentUserName()) && first.contains(computerName()), qPrintable(first));
}

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
