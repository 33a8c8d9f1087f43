#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runReport(const QStringList &arguments, const QByteArray &tmpdir = QByteArray())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));  // it must not need one
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!tmpdir.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), QString::fromLocal8Bit(tmpdir));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUINTARA_REPORT_BIN), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // Windows ends a console line with CR LF.
    const auto text = [](const QByteArray &bytes) { return QString::fromLocal8Bit(bytes).replace("\r\n", "\n"); };
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}

QString dataFile(const char *name)
{
    return QStringLiteral(QUINTARA_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void logs_data();
    void logs();
    void imageSize();
    void defaultFolderIsTheTemporaryFolder();
    void badArguments_data();
    void badArguments();
};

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
#ifdef Q_OS_WIN
    const QString notFound = qt_error_string(ERROR_FILE_NOT_FOUND);
#else
    const QString notFound = QStringLiteral("No such file or directory");
#endif
    QTest::newRow("missing log") << QStringList{dataFile("19990101.log")} << 1 << 0
                                 << QStringList{"Cannot open file \"" + QDir::toNativeSeparators(dataFile("19990101.log"))
                                                + "\". " + notFound};
}

void TestReportCommand::logs()
{
    QFETCH(QStringList, logs);
    QFETCH(int, exitCode);
    QFETCH(int, pages);
    QFETCH(QStringList, errors);

    QTemporaryDir dir;
    const Run run = runReport(QStringList{"--dir", dir.path()} + logs);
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
    Run run = runReport({"--dir", dir.path(), dataFile("20231220.log")});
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
    const Run run = runReport({dataFile("20231220.log")});
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (!before.contains(name) && name.startsWith(QLatin1Char('~')))
            QFile::remove(folder + name);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(folder + QLatin1Char('~')), qPrintable(run.out));
#else
    QTemporaryDir dir;
    const Run run = runReport({dataFile("20231220.log")}, QFile::encodeName(dir.path()));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(dir.path() + QStringLiteral("/~")), qPrintable(run.out));
#endif
}

void TestReportCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no log") << QStringList();
    QTest::newRow("bad size") << QStringList{"--size", "big", dataFile("20231220.log")};
    QTest::newRow("size without value") << QStringList{"--size"};
    QTest::newRow("unknown option") << QStringList{"--open", dataFile("20231220.log")};
}

void TestReportCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const Run run = runReport(arguments, QFile::encodeName(dir.path()));
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.err.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
