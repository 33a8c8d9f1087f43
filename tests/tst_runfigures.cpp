/*
 * Checks runFigures, which turns a LogTable of timed records into the figures of a run. Those
 * figures are the over-temperature episodes with their band and peak, the seconds spent in each
 * band, and which episodes follow a lowered set point. They also include the days the run crosses
 * and the set points each phase used while running. tableOf builds tables from short text records,
 * and describe flattens an episode into text so that whole rows compare as string lists. The
 * episode rows pin down the rules on stops, restarts and raises, and the 60-second reach of a
 * lowering.
 */
#include "core/RunFigures.h"

#include <QtTest>

namespace {

// A table of records one second apart from the second after start ("hh:mm:ss"),
// each written "<R|S><phase> <temperature>/<set point>", R running, S stopped;
// "restart" marks a second start line before the next record.
LogTable tableOf(const QString &start, const QStringList &records)
{
    LogTable table;
    // The table is opened before any record is appended, as emptyTable does too.
    table.open();
    const QTime time = QTime::fromString(start, QStringLiteral("hh:mm:ss"));
    // Counting from the start of the day lets a start near midnight run past 86,400,000 ms. For
    // example, 23:59:59 puts the first record at exactly 86,400,000, which is day 1.
    qint64 ms = time.msecsSinceStartOfDay();
    for (const QString &text : records) {
        // A restart marker takes no time and no record index.
        if (text == QLatin1String("restart")) {
            table.markRestart();
            continue;
        }
        const QStringList parts = text.split(QLatin1Char(' '));
        const QStringList values = parts[1].split(QLatin1Char('/'));
        LogRecord record;
        record.running = parts[0].startsWith(QLatin1Char('R'));
        // The phase is the digits after the letter, so "S0" gives 0 and "R2" gives 2.
        record.phase = qint16(parts[0].mid(1).toInt());
        record.temperature = values[0].toDouble();
        record.setPoint = values[1].toDouble();
        // The time is advanced before the append, so record 0 sits one second after start.
        ms += 1000;
        table.append(record, ms);
    }
    return table;
}

QStringList repeated(const QString &record, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << record;
    return list;
}

// "first-last level +excess", with " after from>to" for a set point change.
QString describe(const OverTemperatureEpisode &e)
{
    // The level is printed as an int and the excess to one decimal, for example "1-3 3 +6.5".
    QString text = QStringLiteral("%1-%2 %3 +%4").arg(e.first).arg(e.last).arg(int(e.level)).arg(e.excess, 0, 'f', 1);
    if (e.afterSetPointChange)
        text += QStringLiteral(" after %1>%2").arg(e.afterSetPointChange->from).arg(e.afterSetPointChange->to);
    return text;
}

} // namespace

class TestRunFigures : public QObject
{
    Q_OBJECT

private slots:
    void episodes_data();
    void episodes();
    void bandCounts();
    void bandsAfterLowering();
    void days_data();
    void days();
    void setPoints();
    void emptyTable();
};

void TestRunFigures::episodes_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("expected");

    // 117.0 is exactly 2 above the set point, so it is no excursion.
    QTest::newRow("at the set point") << QStringList{"R1 115.0/115.0", "R1 117.0/115.0", "R1 113.0/115.0"}
                                      << QStringList{};
    // Strict limits: 2 above is no excursion, a little more is.
    QTest::newRow("one episode climbing the bands")
        << QStringList{"R1 117.0/115.0", "R1 117.5/115.0", "R1 119.5/115.0", "R1 121.5/115.0", "R1 116.0/115.0"}
        << QStringList{"1-3 3 +6.5"};
    // The stopped records at 130 count for nothing, so the episode covers record 1 alone.
    QTest::newRow("a stopped machine is never over")
        << QStringList{"S1 130.0/115.0", "R1 118.0/115.0", "S1 130.0/115.0"} << QStringList{"1-1 1 +3.0"};
    // A record back at its set point closes the episode, so a later excursion opens a new one.
    QTest::newRow("split by a record in range")
        << QStringList{"R1 118.0/115.0", "R1 115.0/115.0", "R1 122.0/115.0"}
        << QStringList{"0-0 1 +3.0", "2-2 3 +7.0"};
    // The temperature lags behind a set point that was lowered: that is the
    // change's doing, and it is told apart.
    QTest::newRow("from the lowering of the set point")
        << QStringList{"R1 115.0/115.0", "R2 114.0/85.0", "R2 110.0/85.0", "R2 86.0/85.0"}
        << QStringList{"1-2 3 +29.0 after 115>85"};
    // The lowering happens at record 1 and the excursion comes at record 61, exactly 60 s later,
    // so it is still attributed to the lowering.
    QTest::newRow("60 s after the lowering")
        << (QStringList{"R1 115.0/115.0"} + repeated("R2 85.0/85.0", 60) + QStringList{"R2 88.0/85.0"})
        << QStringList{"61-61 1 +3.0 after 115>85"};
    // Here the excursion comes at record 62, 61 s after the lowering, which is outside its reach.
    QTest::newRow("61 s after the lowering")
        << (QStringList{"R1 115.0/115.0"} + repeated("R2 85.0/85.0", 61) + QStringList{"R2 88.0/85.0"})
        << QStringList{"62-62 1 +3.0"};
    QTest::newRow("a raised set point is no such change")
        << QStringList{"R2 85.0/85.0", "R1 85.0/115.0", "R1 118.0/115.0"} << QStringList{"2-2 1 +3.0"};
    // The set point goes 120 to 115 and then 115 to 85, and the note names only the later change.
    QTest::newRow("the latest lowering counts")
        << QStringList{"R1 115.0/120.0", "R1 115.0/115.0", "R2 115.0/85.0"}
        << QStringList{"2-2 3 +30.0 after 115>85"};
    // Lowered to 50, raised to 120 ten seconds later: an excursion twenty
    // seconds after that is the machine's own, not the lowering's.
    QTest::newRow("a raise ends the lowering's reach")
        << (QStringList{"R1 60.0/60.0"} + repeated("R1 50.0/50.0", 10) + repeated("R1 120.0/120.0", 20)
            + QStringList{"R1 125.0/120.0"})
        << QStringList{"31-31 2 +5.0"};
    // The stop at record 2 ends the reach, so record 3, only 2 s after the lowering, counts as the
    // machine's own.
    QTest::newRow("a stop ends it")
        << QStringList{"R1 115.0/115.0", "R2 100.0/85.0", "S2 90.0/85.0", "R2 90.0/85.0"}
        << QStringList{"1-1 3 +15.0 after 115>85", "3-3 2 +5.0"};
    // Stopped with its set point at 0, then started again at 110.
    QTest::newRow("a stop and a start at another set point")
        << (QStringList{"R1 120.0/120.0"} + repeated("S0 100.0/0.0", 5) + QStringList{"R1 110.0/110.0", "R1 115.0/110.0"})
        << QStringList{"7-7 2 +5.0"};
    // The restart consumes no index, so the excursion is record 2, and it is unplanned.
    QTest::newRow("a restart ends it")
        << QStringList{"R1 115.0/115.0", "R2 85.0/85.0", "restart", "R2 90.0/85.0"} << QStringList{"2-2 2 +5.0"};
    // The 115-to-85 change happened while stopped, so the running excursion at record 2 carries no
    // note.
    QTest::newRow("a lowering while stopped is none")
        << QStringList{"S1 100.0/115.0", "S2 100.0/85.0", "R2 100.0/85.0"} << QStringList{"2-2 3 +15.0"};
    // An episode that begins within the reach keeps its note for its whole length, even past 60 s.
    QTest::newRow("an episode that goes on past the reach keeps its note")
        << (QStringList{"R1 115.0/115.0"} + repeated("R2 100.0/85.0", 70)) << QStringList{"1-70 3 +15.0 after 115>85"};
}

void TestRunFigures::episodes()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, expected);
    const RunFigures run = runFigures(tableOf(QStringLiteral("10:00:00"), records));
    QStringList found;
    for (const OverTemperatureEpisode &episode : run.episodes)
        found << describe(episode);
    QCOMPARE(found, expected);
}

void TestRunFigures::bandCounts()
{
    // Each record in its highest band only, as the grid colours it; the
    // episodes hold the same records.
    const RunFigures run = runFigures(tableOf(
        QStringLiteral("10:00:00"), {"R1 117.5/115.0", "R1 119.5/115.0", "R1 119.5/115.0", "R1 121.5/115.0",
                                     "R1 115.0/115.0", "R1 117.1/115.0", "S1 125.0/115.0"}));
    // Each of 117.5 and 117.1 lies more than 2 above, 119.5 lies in band 2 twice, and 121.5 in
    // band 3. The stopped 125 falls in no band.
    QCOMPARE(run.over[0], 2);
    QCOMPARE(run.over[1], 2);
    QCOMPARE(run.over[2], 1);
    qint64 inEpisodes = 0;
    for (const OverTemperatureEpisode &episode : run.episodes)
        inEpisodes += episode.seconds();
    QCOMPARE(inEpisodes, run.over[0] + run.over[1] + run.over[2]);
    // The lowest and highest values take in stopped records, which is why the highest is 125.
    QCOMPARE(run.lowest, 115.0);
    QCOMPARE(run.highest, 125.0);
}

void TestRunFigures::bandsAfterLowering()
{
    // The seconds of each band that fall in episodes after a lowered set
    // point, beside those of episodes of the machine's own.
    const RunFigures run = runFigures(
        tableOf(QStringLiteral("10:00:00"), QStringList{"R1 115.0/115.0", "R2 95.0/85.0", "R2 90.0/85.0", "R2 88.0/85.0"}
                                                + repeated("R2 85.0/85.0", 61)
                                                + QStringList{"R2 88.0/85.0", "R2 95.0/85.0"}));
    // Records 1 to 3 (+10, +5, +3) follow the lowering. Records 65 and 66 (+3, +10) come 64 s or
    // more after it and form the second episode, which is unplanned.
    QCOMPARE(run.episodes.size(), size_t(2));
    QCOMPARE(run.over[0], 2);
    QCOMPARE(run.over[1], 1);
    QCOMPARE(run.over[2], 2);
    // Only the first episode's seconds count here, one in each band.
    QCOMPARE(run.overAfterLowering[0], 1);
    QCOMPARE(run.overAfterLowering[1], 1);
    QCOMPARE(run.overAfterLowering[2], 1);
}

void TestRunFigures::days_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("midnights");
    QTest::addColumn<QList<int>>("dayOfRecords");  // record index, day, ...

    QTest::newRow("within a day") << "10:00:00" << 3 << 0 << 0 << QList<int>{0, 0, 2, 0};
    // The records fall at 23:59:59, then 00:00:00, then 00:00:01, so the run crosses one midnight
    // at record 1.
    QTest::newRow("over midnight") << "23:59:58" << 3 << 0 << 1 << QList<int>{0, 0, 1, 1, 2, 1};
    // The header's 23:59:59 puts the first record on the next day.
    QTest::newRow("first record after midnight") << "23:59:59" << 2 << 1 << 0 << QList<int>{0, 1, 1, 1};
    // Record i falls i+1 seconds after noon. Record 43199 is the first at midnight, record 129599
    // is the first at the next midnight, and the last record, 172799, falls at noon on day 2.
    QTest::newRow("two midnights") << "12:00:00" << 2 * 86400 << 0 << 2
                                   << QList<int>{43198, 0, 43199, 1, 129598, 1, 129599, 2, 172799, 2};
}

void TestRunFigures::days()
{
    QFETCH(QString, header);
    QFETCH(int, records);
    QFETCH(int, firstDay);
    QFETCH(int, midnights);
    QFETCH(QList<int>, dayOfRecords);
    // Stopped records at 20 make time the only thing that varies.
    const RunFigures run = runFigures(tableOf(header, repeated(QStringLiteral("S0 20.0/0.0"), records)));
    QCOMPARE(run.firstDay, firstDay);
    QCOMPARE(run.midnights, midnights);
    QCOMPARE(run.lastDay(), firstDay + midnights);
    for (qsizetype i = 0; i < dayOfRecords.size(); i += 2)
        QCOMPARE(run.dayOf(dayOfRecords[i]), dayOfRecords[i + 1]);
}

void TestRunFigures::setPoints()
{
    // The stopped record's 200 belongs to no phase. The repeats of 85 and 115 are not listed
    // again.
    QStringList records = {"S1 20.0/200.0", "R2 60.0/85.0", "R1 60.0/115.0", "R1 60.0/120.0", "R2 60.0/85.0",
                           "R1 60.0/115.0"};
    // A ramp: more set points than are listed.
    for (int i = 0; i < 12; ++i)
        records << QStringLiteral("R3 60.0/%1").arg(50 + i);
    const RunFigures run = runFigures(tableOf(QStringLiteral("10:00:00"), records));
    QCOMPARE(run.setPointsWhileRunning.size(), size_t(3));
    // The entries come out by phase, 1 before 2, even though phase 2 ran first.
    QCOMPARE(run.setPointsWhileRunning[0].phase, 1);
    QCOMPARE(run.setPointsWhileRunning[0].setPoints, (QList<double>{115.0, 120.0}));
    QVERIFY(!run.setPointsWhileRunning[0].more);
    QCOMPARE(run.setPointsWhileRunning[1].phase, 2);
    QCOMPARE(run.setPointsWhileRunning[1].setPoints, QList<double>{85.0});
    // Twelve set points are more than PhaseSetPoints::Listed, so the list is cut after the first
    // ones and `more` is set.
    QCOMPARE(run.setPointsWhileRunning[2].setPoints.size(), PhaseSetPoints::Listed);
    QCOMPARE(run.setPointsWhileRunning[2].setPoints.first(), 50.0);
    QVERIFY(run.setPointsWhileRunning[2].more);
}

void TestRunFigures::emptyTable()
{
    LogTable table;
    table.open();
    // An opened table with no records gives zero figures and empty lists.
    const RunFigures run = runFigures(table);
    QCOMPARE(run.records, 0);
    QVERIFY(run.episodes.empty());
    QVERIFY(run.setPointsWhileRunning.empty());
    QCOMPARE(run.midnights, 0);
}

// QTEST_APPLESS_MAIN creates no application object, because nothing in these slots needs one.
QTEST_APPLESS_MAIN(TestRunFigures)
#include "tst_runfigures.moc"
