// A run as a review keeps it: every figure of the digest, from hand-made
// logs read as files and bytes are.
#include "TestSupport.h"

#include "core/LoadedLog.h"
#include "core/RunDigest.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Every figure of the digest but the file's own facts, as one text.
QString describe(const RunDigest &d)
{
    QStringList text;
    text << QStringLiteral("start ") + (d.start.isValid() ? d.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QStringLiteral("none"));
    text << QStringLiteral("records %1, %2 s").arg(d.records).arg(d.durationSeconds);
    text << QStringLiteral("%1..%2").arg(d.lowest, 0, 'f', 1).arg(d.highest, 0, 'f', 1);
    text << QStringLiteral("over %1/%2/%3").arg(d.over[0]).arg(d.over[1]).arg(d.over[2]);
    text << QStringLiteral("after lowering %1/%2/%3")
                .arg(d.overAfterLowering[0])
                .arg(d.overAfterLowering[1])
                .arg(d.overAfterLowering[2]);
    text << QStringLiteral("episodes %1, planned %2").arg(d.episodes).arg(d.plannedEpisodes);
    text << QStringLiteral("unused %1").arg(d.linesNotUsed);
    text << QStringLiteral("nul %1, with data %2").arg(flag(d.nul), flag(d.nulWithData));
    text << QStringLiteral("restart %1").arg(flag(d.restarted));
    text << QStringLiteral("peak %1").arg(d.peakExcessUnplanned, 0, 'f', 6);
    text << QStringLiteral("over 2 unplanned %1").arg(d.secondsOver2Unplanned);
    text << QStringLiteral("heat-up ") + (d.heatUpSeconds ? QString::number(*d.heatUpSeconds) : QStringLiteral("none"));
    text << QStringLiteral("recipe ") + d.recipeKey();
    return text.join(QStringLiteral("; "));
}

const QString Start = QStringLiteral("*DATE_TIME=2024/03/05 10:00:00");
const QString Name = QStringLiteral("PREP=Olio 7");

} // namespace

class TestRunDigest : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void fileFacts();
};

void TestRunDigest::figures_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");

    // Stopped at first: the heat-up counts from 10:00:02, the first running
    // record, to 10:00:04, the first to reach 115. Two excursions of its
    // own, +3 and +5.3 (120.3 has no exact single: the peak is kept to the
    // thousandth), then the set point lowered to 85 and the temperature
    // +15 above it: planned.
    QTest::newRow("a planned step and unplanned excursions")
        << QStringList{Start,         Name,           "S0 020.0/000.0", "R1 100.0/115.0", "R1 110.0/115.0",
                       "R1 115.0/115.0", "R1 118.0/115.0", "R1 115.0/115.0", "R1 120.3/115.0", "R1 120.3/115.0",
                       "R1 115.0/115.0", "R2 100.0/085.0", "R2 086.0/085.0"}
        << "start 2024-03-05T10:00:00; records 11, 10 s; 20.0..120.3; over 1/2/1; after lowering 0/0/1; "
           "episodes 3, planned 1; unused 0; nul no, with data no; restart no; peak 5.300000; over 2 unplanned 3; "
           "heat-up 2; recipe 1:115.0;2:85.0";
    // A tenth below in phase 1, and the set point reached only in phase 2.
    QTest::newRow("heat-up never reached")
        << QStringList{Start, Name, "R1 100.0/115.0", "R1 114.9/115.0", "R2 085.0/085.0"}
        << "start 2024-03-05T10:00:00; records 3, 2 s; 85.0..114.9; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up none; recipe 1:115.0;2:85.0";
    // A stopped machine writes its set point as it likes (0 here): only a
    // running record ends the heat-up.
    QTest::newRow("a stop on the way up")
        << QStringList{Start, Name, "R1 100.0/115.0", "S1 090.0/000.0", "R1 115.0/115.0"}
        << "start 2024-03-05T10:00:00; records 3, 2 s; 90.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 2; recipe 1:115.0";
    // Reached at once: no heat-up to speak of.
    QTest::newRow("running at its set point from the first record")
        << QStringList{Start, Name, "R1 115.0/115.0", "R1 115.0/115.0"}
        << "start 2024-03-05T10:00:00; records 2, 1 s; 115.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 0; recipe 1:115.0";
    // The first record is timed 00:00:00 of the next day; the run started
    // on the start line's day.
    QTest::newRow("started a second before midnight")
        << QStringList{"*DATE_TIME=2024/02/29 23:59:59", Name, "R1 115.0/115.0", "R1 115.0/115.0"}
        << "start 2024-02-29T23:59:59; records 2, 1 s; 115.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 0; recipe 1:115.0";
    QTest::newRow("a NUL with data after it")
        << QStringList{Start, Name, "R1 115.0/115.0", QString(QChar(0)) + QStringLiteral("#R 1 115.0 115.0 P=000 -")}
        << "start 2024-03-05T10:00:00; records 1, 0 s; 115.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul yes, with data yes; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 0; recipe 1:115.0";
    QTest::newRow("a NUL with padding after it")
        << QStringList{Start, Name, "R1 115.0/115.0", QString(QChar(0)) + QString(QChar(0)) + QStringLiteral("  ")}
        << "start 2024-03-05T10:00:00; records 1, 0 s; 115.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul yes, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 0; recipe 1:115.0";
    // The second start line is a line not used too; it ends the lowering's
    // reach, so the excursion after it is unplanned.
    QTest::newRow("a restart")
        << QStringList{Start, Name, "R1 115.0/115.0", "R2 085.0/085.0", "*DATE_TIME=2024/03/05 11:00:00",
                       "R2 091.0/085.0"}
        << "start 2024-03-05T10:00:00; records 3, 2 s; 85.0..115.0; over 0/1/0; after lowering 0/0/0; "
           "episodes 1, planned 0; unused 1; nul no, with data no; restart yes; peak 6.000000; over 2 unplanned 1; "
           "heat-up 0; recipe 1:115.0;2:85.0";
    QTest::newRow("lines not used")
        << QStringList{Start, Name, "R1 115.0/115.0", "not a log line", "#R 1 abcde 115.0"}
        << "start 2024-03-05T10:00:00; records 1, 0 s; 115.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 2; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 0; recipe 1:115.0";
    // Set points in the order first used, as written; a stopped machine's
    // set point is none of the recipe's; a ramp of more than eight is cut.
    QTest::newRow("set points of the recipe")
        << QStringList{Start,           Name,           "S0 020.0/000.0", "R1 020.0/100.0", "R1 020.0/101.0",
                       "R1 020.0/102.0", "R1 020.0/103.0", "R1 020.0/104.0", "R1 020.0/105.0", "R1 020.0/106.0",
                       "R1 020.0/107.0", "R1 020.0/108.0", "R2 020.0/85.25",  "R2 020.0/062.3", "R2 020.0/85.25"}
        << "start 2024-03-05T10:00:00; records 13, 12 s; 20.0..20.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up none; recipe 1:100.0,101.0,102.0,103.0,104.0,105.0,106.0,107.0+;2:85.25,62.3";
    QTest::newRow("never running")
        << QStringList{Start, Name, "S0 020.0/000.0", "S0 021.0/000.0"}
        << "start 2024-03-05T10:00:00; records 2, 1 s; 20.0..21.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up none; recipe ";
    // 2023 is no leap year: the run's figures stand, its start cannot.
    QTest::newRow("a start date that is no calendar date")
        << QStringList{"*DATE_TIME=2023/02/29 10:00:00", Name, "R1 115.0/115.0"}
        << "start none; records 1, 0 s; 115.0..115.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up 0; recipe 1:115.0";
    QTest::newRow("no records")
        << QStringList{Start, Name}
        << "start none; records 0, 0 s; 0.0..0.0; over 0/0/0; after lowering 0/0/0; "
           "episodes 0, planned 0; unused 0; nul no, with data no; restart no; peak 0.000000; over 2 unplanned 0; "
           "heat-up none; recipe ";
}

void TestRunDigest::figures()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    const RunDigest digest = digestRun(readLogBytes(machineLog(lines), SourceDigest::Sha256));
    QCOMPARE(describe(digest), expected);
}

void TestRunDigest::fileFacts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = machineLog({Start, Name, "R1 115.0/115.0"});
    const QString path = dir.filePath(QStringLiteral("sub/../run.log"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(writeFile(path, bytes));

    const RunDigest digest = digestRun(readLog(path, SourceDigest::Sha256));
    QCOMPARE(digest.path, QDir(dir.path()).absoluteFilePath(QStringLiteral("run.log")));
    QCOMPARE(digest.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    QCOMPARE(digest.size, bytes.size());
    QCOMPARE(digest.preparationName, QStringLiteral("Olio 7"));
    QCOMPARE(digest.preparationDate, QStringLiteral("05/03/2024"));
    QCOMPARE(digest.start, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
}

QTEST_GUILESS_MAIN(TestRunDigest)
#include "tst_rundigest.moc"
