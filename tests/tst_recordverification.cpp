// Whether a log is the one a record was made from: a verdict on the log
// (the same, grown, shrunk, other bytes), and trouble (a file missing or
// unreadable, a file that is no record) told apart from any verdict.
#include "TestSupport.h"

#include "core/AppError.h"
#include "core/DisplayFormat.h"
#include "core/LogTextReader.h"
#include "print/RecordMetadata.h"
#include "report/RecordVerification.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A record's facts for log, found at path, made by user on computer.
RecordSource sourceFor(const QByteArray &log, const QString &path, const QString &user = QStringLiteral("anna"),
                       const QString &computer = QStringLiteral("lab-pc-3"))
{
    RecordSource source;
    source.log.path = path;
    source.log.size = log.size();
    source.log.modified = QDateTime::currentDateTimeUtc();
    source.log.sha256 = QCryptographicHash::hash(log, QCryptographicHash::Sha256);
    source.maker.program = QStringLiteral("quintara-report");
    source.maker.version = QStringLiteral("1.0.0.0");
    source.madeAt = QDateTime::currentDateTime();
    source.maker.user = user;
    source.maker.computer = computer;
    return source;
}

// A file with a record's facts, among other bytes, as a PDF holds them.
QByteArray recordFile(const RecordSource &source)
{
    return "%PDF-1.4\n1 0 obj\nstream\n"
           + recordXmp(source, QStringLiteral("title"), source.maker.program, QStringLiteral("Qt"), source.madeAt)
           + "\nendstream\n%%EOF\n";
}

QString nativeAbsolute(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString elsewhereText(const QString &recorded, const QString &given)
{
    return QCoreApplication::translate("RecordVerification", "The record names it \"%1\"; it was given as \"%2\".")
        .arg(QDir::toNativeSeparators(recorded), nativeAbsolute(given));
}

QString unknownText()
{
    return QCoreApplication::translate("RecordVerification", "unknown", "a user or a computer");
}

} // namespace

class TestRecordVerification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outcome_data();
    void outcome();
    void maker_data();
    void maker();
    void recordMadeBeforeItNamedItsMaker();
    void trouble_data();
    void trouble();

private:
    QTemporaryDir m_folder;
};

void TestRecordVerification::initTestCase()
{
    QVERIFY(m_folder.isValid());
    installProgramTranslation();
}

void TestRecordVerification::outcome_data()
{
    QTest::addColumn<QByteArray>("madeFrom");
    QTest::addColumn<QByteArray>("log");
    // The path the record names and the one the log is given by; "%1" is
    // the test's folder, where the log is "run.log".
    QTest::addColumn<QString>("recordedAs");
    QTest::addColumn<QString>("givenAs");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("namedElsewhere");  // a line says where the record found it

    // Bigger than the reader's buffer, so that the grown case is read in parts.
    QByteArray day;
    for (int i = 0; i < 90'000; ++i)
        day += "#R 1 115.0 115.0 P=075 H\r\n";
    QByteArray changed = day;
    changed[changed.size() / 2] = '9';
    const QByteArray more = "#R 1 115.1 115.0 P=075 H\r\n";
    const QString here = QStringLiteral("%1/run.log");
    const QString before = QStringLiteral("/old/place/run.log");
    using O = RecordVerification::Outcome;
    QTest::newRow("the same log") << day << day << here << here << int(O::Matches) << false;
    QTest::newRow("an empty log") << QByteArray() << QByteArray() << here << here << int(O::Matches) << false;
    QTest::newRow("the same path, not clean as given") << day << day << here << "%1/./run.log" << int(O::Matches)
                                                       << false;
    QTest::newRow("moved since") << day << day << before << here << int(O::Matches) << true;
    QTest::newRow("one byte changed") << day << changed << here << here << int(O::Differs) << false;
    QTest::newRow("one byte changed, moved since") << day << changed << before << here << int(O::Differs) << false;
    QTest::newRow("the machine wrote on") << day << day + more << here << here << int(O::Grown) << false;
    QTest::newRow("the machine wrote on, moved since") << day << day + more << before << here << int(O::Grown)
                                                       << true;
    QTest::newRow("cut short") << day << day.left(day.size() - 1) << here << here << int(O::Shrunk) << false;
    QTest::newRow("emptied") << day << QByteArray() << here << here << int(O::Shrunk) << false;
    QTest::newRow("another log, longer") << day << changed + "more" << here << here << int(O::Differs) << false;
    QTest::newRow("another log, as long") << day << QByteArray(day.size(), 'x') << here << here << int(O::Differs)
                                          << false;
}

void TestRecordVerification::outcome()
{
    QFETCH(QByteArray, madeFrom);
    QFETCH(QByteArray, log);
    QFETCH(QString, recordedAs);
    QFETCH(QString, givenAs);
    QFETCH(int, outcome);
    QFETCH(bool, namedElsewhere);
    const QString recorded = QString(recordedAs).replace(QStringLiteral("%1"), m_folder.path());
    const QString given = QString(givenAs).replace(QStringLiteral("%1"), m_folder.path());
    const QString logPath = m_folder.filePath(QStringLiteral("run.log"));
    const QString recordPath = m_folder.filePath(QStringLiteral("run.pdf"));
    QVERIFY(writeFile(logPath, log));
    QVERIFY(writeFile(recordPath, recordFile(sourceFor(madeFrom, recorded))));
    const RecordVerification result = verifyRecord(recordPath, given);
    QCOMPARE(int(result.outcome), outcome);
    const QStringList lines = result.message.split(QLatin1Char('\n'));
    // What the record says, what the log is, and where the record found it
    // when that is not where it was given.
    QCOMPARE(lines.size(), namedElsewhere ? 3 : 2);
    QVERIFY2(lines[0].contains(QDir::toNativeSeparators(recordPath)), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(nativeAbsolute(given)), qPrintable(lines[1]));
    if (namedElsewhere)
        QCOMPARE(lines[2], elsewhereText(recorded, given));
    // A shorter log is said to be so, with both sizes.
    if (outcome == int(RecordVerification::Outcome::Shrunk)) {
        const RegionalFormat format = RegionalFormat::fromLocale(QLocale());
        QVERIFY2(lines[1].contains(QLatin1Char(' ') + formatCount(log.size(), format) + QLatin1Char(' '))
                     && lines[1].contains(QLatin1Char(' ') + formatCount(madeFrom.size(), format)),
                 qPrintable(lines[1]));
    }
}

void TestRecordVerification::maker_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QStringList>("said");  // in the first line, in this order
    QTest::newRow("both") << "anna" << "lab-pc-3" << QStringList{"anna", "lab-pc-3"};
    QTest::newRow("the computer unknown") << "anna" << "" << QStringList{"anna", unknownText()};
    QTest::newRow("the user unknown") << "" << "lab-pc-3" << QStringList{unknownText(), "lab-pc-3"};
}

void TestRecordVerification::maker()
{
    QFETCH(QString, user);
    QFETCH(QString, computer);
    QFETCH(QStringList, said);
    const QString logPath = m_folder.filePath(QStringLiteral("made.log"));
    const QString recordPath = m_folder.filePath(QStringLiteral("made.pdf"));
    QVERIFY(writeFile(logPath, "log"));
    QVERIFY(writeFile(recordPath, recordFile(sourceFor("log", logPath, user, computer))));
    const RecordVerification result = verifyRecord(recordPath, logPath);
    QCOMPARE(result.outcome, RecordVerification::Outcome::Matches);
    const QString first = result.message.section(QLatin1Char('\n'), 0, 0);
    const QString by = QStringLiteral("quintara-report 1.0.0.0");
    const qsizetype program = first.indexOf(by);
    const qsizetype userAt = first.indexOf(said[0], program + by.size());
    QVERIFY2(program > 0 && userAt > program && first.indexOf(said[1], userAt + said[0].size()) > userAt,
             qPrintable(first));
}

void TestRecordVerification::recordMadeBeforeItNamedItsMaker()
{
    // The packet of 20231220.log's record as it was written before records
    // named their user and computer, and made in another folder: still a
    // record of that log, whose first line says what it has and no more.
    const QString log = dataFile("20231220.log");
    const RecordVerification result = verifyRecord(dataFile("20231220-record-without-user.xmp"), log);
    QCOMPARE(result.outcome, RecordVerification::Outcome::Matches);
    const QStringList lines = result.message.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].contains(QStringLiteral(" quintara-report 1.0.0.0 ")), qPrintable(lines[0]));
    QVERIFY2(!lines[0].contains(unknownText()), qPrintable(lines[0]));
    QCOMPARE(lines[2], elsewhereText(QStringLiteral("/tmp/lab/20231220.log"), log));
}

void TestRecordVerification::trouble_data()
{
    QTest::addColumn<QString>("record");  // "record", "no facts", "missing" or "folder"
    QTest::addColumn<QString>("log");     // "log", "missing" or "folder"
    QTest::addColumn<QString>("named");   // the file the error names: "record" or "log"
    QTest::newRow("no record") << "missing" << "log" << "record";
    QTest::newRow("no log") << "record" << "missing" << "log";
    QTest::newRow("a folder for the record") << "folder" << "log" << "record";
    QTest::newRow("a folder for the log") << "record" << "folder" << "log";
    QTest::newRow("a PDF that is no record") << "no facts" << "log" << "record";
    // The record is read first: there is nothing to check the log against.
    QTest::newRow("no record's facts, and no log") << "no facts" << "missing" << "record";
}

void TestRecordVerification::trouble()
{
    QFETCH(QString, record);
    QFETCH(QString, log);
    QFETCH(QString, named);
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("run.log"));
    const QString recordPath = folder.filePath(QStringLiteral("run.pdf"));
    if (log == QLatin1String("log"))
        QVERIFY(writeFile(logPath, "log"));
    else if (log == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("run.log")));
    if (record == QLatin1String("record"))
        QVERIFY(writeFile(recordPath, recordFile(sourceFor("log", logPath))));
    else if (record == QLatin1String("no facts"))
        QVERIFY(writeFile(recordPath, "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n"));
    else if (record == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("run.pdf")));
    const QString path = named == QLatin1String("record") ? recordPath : logPath;
    QString error;
    try {
        const RecordVerification result = verifyRecord(recordPath, logPath);
        QFAIL(qPrintable(QStringLiteral("a verdict where there is none: ") + result.message));
    } catch (const AppError &caught) {
        error = caught.text();
    }
    if (record == QLatin1String("no facts")) {
        QCOMPARE(error, QCoreApplication::translate("RecordVerification",
                                                    "\"%1\" is not a Quintara batch record: it names no log it was "
                                                    "made from.")
                            .arg(QDir::toNativeSeparators(recordPath)));
    } else if (record == QLatin1String("missing") || log == QLatin1String("missing")) {
        QVERIFY2(error.startsWith(LogTextReader::cannotOpenText(path, QString()).trimmed()), qPrintable(error));
    } else {
        QVERIFY2(error.contains(QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"')),
                 qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestRecordVerification)
#include "tst_recordverification.moc"
