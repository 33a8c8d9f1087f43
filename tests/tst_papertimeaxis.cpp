/*
 * Checks PaperTimeAxis, the time axis drawn on paper. Each row sets the axis's public fields
 * directly: the first record's time and day, the span in seconds, the header date and the time
 * separator. Each row then checks the step and every tick as "offset label", where the offset
 * counts seconds from the first record. Whole steps carry "hh:mm" with the separator. Midnight
 * carries the day, as dd/MM or "day N" when the header has no date. No row may exceed MaxTicks.
 */
#include "print/PaperTimeAxis.h"

#include <QtTest>

namespace {

qint32 msOf(const char *time)
{
    return QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay();
}

} // namespace

class TestPaperTimeAxis : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
};

void TestPaperTimeAxis::ticks_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<qint64>("step");
    // "offset label" of each tick.
    QTest::addColumn<QStringList>("expected");

    const QDate date(2023, 12, 20);
    // Here the first record is at 10:00:01 and the step is 60 s. The first whole minute, 10:01:00,
    // is 59 s later, and 10:10:00 at 599 s is the last tick within the 600 s span.
    QTest::newRow("ten minutes") << "10:00:01" << 0 << qint64(600) << date << ":" << qint64(60)
                                 << QStringList{"59 10:01", "119 10:02", "179 10:03", "239 10:04", "299 10:05",
                                                "359 10:06", "419 10:07", "479 10:08", "539 10:09", "599 10:10"};
    QTest::newRow("three hours") << "09:12:46" << 0 << qint64(10799) << date << ":" << qint64(900)
                                 << QStringList{"134 09:15",  "1034 09:30", "1934 09:45", "2834 10:00",
                                                "3734 10:15", "4634 10:30", "5534 10:45", "6434 11:00",
                                                "7334 11:15", "8234 11:30", "9134 11:45", "10034 12:00"};
    // Midnight is labelled with the day it begins.
    QTest::newRow("a day") << "09:12:46" << 0 << qint64(86399) << date << ":" << qint64(7200)
                           << QStringList{"2834 10:00",  "10034 12:00", "17234 14:00", "24434 16:00",
                                          "31634 18:00", "38834 20:00", "46034 22:00", "53234 21/12",
                                          "60434 02:00", "67634 04:00", "74834 06:00", "82034 08:00"};
    // Starting from 23:58:01, midnight falls at 119 s and is labelled 21/12, the date after 20/12.
    QTest::newRow("across midnight") << "23:58:01" << 0 << qint64(200) << date << ":" << qint64(60)
                                     << QStringList{"59 23:59", "119 21/12", "179 00:01"};
    QTest::newRow("a week reads as days")
        << "09:12:46" << 0 << qint64(604799) << date << ":" << qint64(86400)
        << QStringList{"53234 21/12",  "139634 22/12", "226034 23/12", "312434 24/12",
                       "398834 25/12", "485234 26/12", "571634 27/12"};
    // Without a date, the days count from 1 on the first record's day, so the first midnight reads
    // "day 2".
    QTest::newRow("a week without a date in the header")
        << "09:12:46" << 0 << qint64(604799) << QDate() << ":" << qint64(86400)
        << QStringList{"53234 day 2",  "139634 day 3", "226034 day 4", "312434 day 5",
                       "398834 day 6", "485234 day 7", "571634 day 8"};
    // A header of 23:59:59 puts the first record at 00:00:00 of the next day.
    QTest::newRow("first record on the next day") << "00:00:00" << 1 << qint64(120) << date << ":" << qint64(60)
                                                  << QStringList{"0 21/12", "60 00:01", "120 00:02"};
    QTest::newRow("the user's time separator") << "10:00:01" << 0 << qint64(180) << date << "." << qint64(60)
                                               << QStringList{"59 10.01", "119 10.02", "179 10.03"};
    // A span of 0 gives no ticks, although step() still returns 60.
    QTest::newRow("one record") << "10:00:01" << 0 << qint64(0) << date << ":" << qint64(60) << QStringList{};
}

void TestPaperTimeAxis::ticks()
{
    QFETCH(QString, first);
    QFETCH(int, firstDay);
    QFETCH(qint64, span);
    QFETCH(QDate, date);
    QFETCH(QString, separator);
    QFETCH(qint64, step);
    QFETCH(QStringList, expected);

    PaperTimeAxis axis;
    // toLatin1() makes a temporary that lives until the end of the statement, so constData stays
    // valid for the whole msOf call.
    axis.firstMs = msOf(first.toLatin1().constData());
    axis.firstDay = firstDay;
    axis.span = span;
    axis.firstDate = date;
    axis.timeSeparator = separator;
    QCOMPARE(axis.step(), step);
    QStringList found;
    for (const TimeTick &tick : axis.ticks())
        found << QStringLiteral("%1 %2").arg(tick.offset).arg(tick.label);
    QCOMPARE(found, expected);
    // The cap holds for every row; the longest, "three hours" and "a day", give 12 ticks.
    QVERIFY(found.size() <= PaperTimeAxis::MaxTicks);
}

QTEST_APPLESS_MAIN(TestPaperTimeAxis)
#include "tst_papertimeaxis.moc"
