#include "core/AppError.h"
#include "core/LogTextReader.h"
#include "print/RecordMetadata.h"
#include "report/RecordVerification.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file with a record's facts for log, among other bytes, as a PDF holds them.
QByteArray recordFor(const QByteArray &log, const QString &path)
{
    RecordSource source;
    source.logPath = path;
    source.logSize = log.size();
    source.logModified = QDateTime::currentDateTimeUtc();
    source.logSha256 = QCryptographicHash::hash(log, QCryptographicHash::Sha256);
    source.program = QStringLiteral("quintara-report");
    source.version = QStringLiteral("1.0.0.0");
    source.madeAt = QDateTime::currentDateTime();
    return "%PDF-1.4\n1 0 obj\nstream\n"
           + recordXmp(source, QStringLiteral("title"), source.program, QStringLiteral("Qt"), source.madeAt)
           + "\nendstream\n%%EOF\n";
}

} // namespace

class TestRecordVerification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outcome_data();
    void outcome();
    void unreadable_data();
    void unreadable();

private:
    QTemporaryDir m_folder;
};

void TestRecordVerification::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestRecordVerification::outcome_data()
{
    QTest::addColumn<QByteArray>("madeFrom");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("outcome");

    // Bigger than the reader's buffer, so that the grown case is read in parts.
    QByteArray day;
    for (int i = 0; i < 90'000; ++i)
        day += "#R 1 115.0 115.0 P=075 H\r\n";
    using O = RecordVerification::Outcome;
    QTest::newRow("the same log") << day << day << int(O::Matches);
    QTest::newRow("an empty log") << QByteArray() << QByteArray() << int(O::Matches);
    QByteArray changed = day;
    changed[changed.size() / 2] = '9';
    QTest::newRow("one byte changed") << day << changed << int(O::Differs);
    QTest::newRow("the machine wrote on") << day << day + "#R 1 115.1 115.0 P=075 H\r\n" << int(O::Grown);
    QTest::newRow("cut short") << day << day.left(day.size() - 1) << int(O::Differs);
    QTest::newRow("another log, longer") << day << changed + "more" << int(O::Differs);
}

void TestRecordVerification::outcome()
{
    QFETCH(QByteArray, madeFrom);
    QFETCH(QByteArray, log);
    QFETCH(int, outcome);
    const QString logPath = m_folder.filePath(QStringLiteral("run.log"));
    const QString recordPath = m_folder.filePath(QStringLiteral("run.pdf"));
    QVERIFY(writeFile(logPath, log));
    QVERIFY(writeFile(recordPath, recordFor(madeFrom, logPath)));
    const RecordVerification result = verifyRecord(recordPath, logPath);
    QCOMPARE(int(result.outcome), outcome);
    // The message names both files, whatever the outcome.
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(logPath)), qPrintable(result.message));
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(recordPath)), qPrintable(result.message));
}

void TestRecordVerification::unreadable_data()
{
    QTest::addColumn<bool>("recordExists");
    QTest::addColumn<bool>("logExists");
    QTest::newRow("no record") << false << true;
    QTest::newRow("no log") << true << false;
}

void TestRecordVerification::unreadable()
{
    QFETCH(bool, recordExists);
    QFETCH(bool, logExists);
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("run.log"));
    const QString recordPath = folder.filePath(QStringLiteral("run.pdf"));
    if (logExists)
        QVERIFY(writeFile(logPath, "log"));
    if (recordExists)
        QVERIFY(writeFile(recordPath, recordFor("log", logPath)));
    const QString missing = recordExists ? logPath : recordPath;
    try {
        verifyRecord(recordPath, logPath);
        QFAIL("a missing file was not reported");
    } catch (const AppError &error) {
        QVERIFY2(error.text().startsWith(LogTextReader::cannotOpenText(missing, QString()).trimmed()),
                 qPrintable(error.text()));
    }
}

QTEST_GUILESS_MAIN(TestRecordVerification)
#include "tst_recordverification.moc"
