/*
 * Checks the one-line CSV summary of a log and its Italian prose description, both built from a
 * log written to a temporary folder and read back with readLog. Each summary row compares all
 * fifteen columns at once and targets one rule: phase seconds, min and max rounding, the
 * over-temperature bands, heater percentage, CSV quoting or the count of unused lines. The band
 * columns are also checked against the shared over-temperature cases and limit rows of the test
 * support. initTestCase sets a Finnish default locale first, so the summary line must ignore
 * regional separators, while the description uses only the separators of the RegionalFormat it is
 * given.
 */
#include "TestSupport.h"

#include "core/DisplayFormat.h"
#include "core/LoadedLog.h"
#include "core/RunSummary.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every line, the last included, ends in CRLF. An empty list gives empty bytes.
QByteArray lines(std::initializer_list<const char *> list)
{
    QByteArray out;
    for (const char *line : list)
        out += QByteArray(line) + "\r\n";
    return out;
}

// The records that follow it are timed one second apart from this time, so the first record shows
// 10:15:31. The line's date appears as 20/12/2023 in the summary.
const char *const DateLine = "*DATE_TIME=2023/12/20 10:15:30";

// A run of count records from 10:15:31 on, the heater on in the first heaterOn.
QByteArray heaterRun(int count, int heaterOn)
{
    QByteArray out = lines({DateLine});
    for (int i = 0; i < count; ++i)
        out += i < heaterOn ? "#R 1 025.0 060.0 P=075 H\r\n" : "#R 1 025.0 060.0 P=000 -\r\n";
    return out;
}

} // namespace

class TestRunSummary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void header();
    void summaryLine_data();
    void summaryLine();
    void overTemperatureCounts();
    void exactLimits_data();
    void exactLimits();
    void description_data();
    void description();

private:
    QTemporaryDir m_folder;
};

void TestRunSummary::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Regional settings whose decimal and time separators both differ from
    // the summary's, so that any use of them shows; the suite also runs
    // under it_IT and en_US for what the C library takes from the locale.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    // The test depends on this locale's separators differing from the summary's, so it is checked
    // here rather than assumed.
    const RegionalFormat regional = RegionalFormat::fromLocale(QLocale());
    QCOMPARE_NE(regional.decimalSeparator, QStringLiteral("."));
    QCOMPARE_NE(regional.timeSeparator, QStringLiteral(":"));
}

void TestRunSummary::header()
{
    QCOMPARE(runSummaryHeader(), QStringLiteral("file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,"
                                                "over2_s,over4_s,over6_s,heater_on_pct,lines_not_used"));
}

void TestRunSummary::summaryLine_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The seven records are the #S and #R lines. Phase 1 has three records and phase 2 has two,
    // one second each, while the #S 0 records count in neither. Only 117.5 over 115.0 (+2.5) falls
    // in the first band. The heater is on in 3 of 7 records: 42.857… shows as 42.9.
    QTest::newRow("two-phase run")
        << "20231220.log"
        << lines({DateLine, "PREP=Olio CBD", "#S 0 020.0 000.0 P=000 -", "#R 1 110.0 115.0 P=100 H",
                  "#R 1 115.5 115.0 P=060 H", "#R 1 117.5 115.0 P=000 -", "#R 2 086.0 085.0 P=000 -",
                  "#R 2 084.0 085.0 P=050 H", "#S 0 080.0 000.0 P=000 -"})
        << "20231220.log,Olio CBD,20/12/2023,7,10:15:31,10:15:37,3,2,20.0,117.5,1,0,0,42.9,0";
    // 60.5 and the thresholds above it are exact in binary: "at" is exactly at.
    QTest::newRow("thresholds: at +2, +4, +6 and just above")
        << "t.log"
        << lines({DateLine, "PREP=Soglie", "#R 1 062.5 060.5 P=000 -", "#R 1 062.6 060.5 P=000 -",
                  "#R 1 064.5 060.5 P=000 -", "#R 1 064.6 060.5 P=000 -", "#R 1 065.0 060.5 P=000 -",
                  "#R 1 066.5 060.5 P=000 -", "#R 1 066.6 060.5 P=000 -"})
        << "t.log,Soglie,20/12/2023,7,10:15:31,10:15:37,7,0,62.5,66.6,2,3,1,0.0,0";
    // The #S record is 140 °C over its set point yet lands in no band, since only #R records count
    // there. It still counts toward phase 1 seconds, toward the maximum and as half of the heater
    // ratio.
    QTest::newRow("stopped record far above its set point counts nowhere")
        << "s.log" << lines({DateLine, "#S 1 200.0 060.0 P=000 -", "#R 1 062.1 060.0 P=050 H"})
        << "s.log,,20/12/2023,2,10:15:31,10:15:32,2,0,62.1,200.0,1,0,0,50.0,0";
    // Without a date line the record cannot be timed, so it becomes an unused line and the date
    // field stays empty.
    QTest::newRow("no date line: no records, empty date")
        << "n.log" << lines({"PREP=Only name", "#R 1 025.0 060.0 P=075 H"})
        << "n.log,Only name,,0,,,0,0,,,0,0,0,,1";
    QTest::newRow("header lines only") << "h.log" << lines({DateLine, "PREP=Nothing yet"})
                                       << "h.log,Nothing yet,20/12/2023,0,,,0,0,,,0,0,0,,0";
    // With no records, first, last, min, max and heater percentage are empty, and every count is
    // 0.
    QTest::newRow("empty file") << "e.log" << QByteArray() << "e.log,,,0,,,0,0,,,0,0,0,,0";
    // The date comes from fixed positions of its line, so it can hold a quote.
    QTest::newRow("quoted: comma in the file, quotes and comma in the name, quote in the date")
        << "run,7.log" << lines({"*DATE_TIME=20\"3/12/20 10:15:30", "PREP=Olio \"CBD\", lotto 12", "#R 1 025.0 060.0"})
        << "\"run,7.log\",\"Olio \"\"CBD\"\", lotto 12\",\"20/12/20\"\"3\",1,10:15:31,10:15:31,1,0,25.0,25.0,0,0,0,0.0,0";
    QTest::newRow("quoted: LF in the file name")
        << "a\nb.log" << lines({DateLine, "#R 1 025.0 060.0"})
        << "\"a\nb.log\",,20/12/2023,1,10:15:31,10:15:31,1,0,25.0,25.0,0,0,0,0.0,0";
    QTest::newRow("quoted: CR in the file name")
        << "a\rb.log" << lines({DateLine, "#R 1 025.0 060.0"})
        << "\"a\rb.log\",,20/12/2023,1,10:15:31,10:15:31,1,0,25.0,25.0,0,0,0,0.0,0";
    QTest::newRow("heater 1 of 8: 12.5") << "p.log" << heaterRun(8, 1)
                                         << "p.log,,20/12/2023,8,10:15:31,10:15:38,8,0,25.0,25.0,0,0,0,12.5,0";
    QTest::newRow("heater 1 of 16: half away from zero") << "p.log" << heaterRun(16, 1)
                                         << "p.log,,20/12/2023,16,10:15:31,10:15:46,16,0,25.0,25.0,0,0,0,6.3,0";
    QTest::newRow("heater 1 of 3") << "p.log" << heaterRun(3, 1)
                                   << "p.log,,20/12/2023,3,10:15:31,10:15:33,3,0,25.0,25.0,0,0,0,33.3,0";
    QTest::newRow("heater 2 of 3") << "p.log" << heaterRun(3, 2)
                                   << "p.log,,20/12/2023,3,10:15:31,10:15:33,3,0,25.0,25.0,0,0,0,66.7,0";
    QTest::newRow("heater always on") << "p.log" << heaterRun(2, 2)
                                      << "p.log,,20/12/2023,2,10:15:31,10:15:32,2,0,25.0,25.0,0,0,0,100.0,0";
    // 0.15 % has no exact double, and the nearest one lies below the half.
    QTest::newRow("heater 3 of 2000: an exact half, no digit grouping")
        << "p.log" << heaterRun(2000, 3)
        << "p.log,,20/12/2023,2000,10:15:31,10:48:50,2000,0,25.0,25.0,0,0,0,0.2,0";
    // The date stays the date line's even though the last time has passed midnight.
    QTest::newRow("midnight wrap: last before first")
        << "m.log"
        << lines({"*DATE_TIME=2023/12/20 23:59:58", "#R 1 025.0 060.0", "#R 1 025.0 060.0", "#R 1 025.0 060.0"})
        << "m.log,,20/12/2023,3,23:59:59,00:00:01,3,0,25.0,25.0,0,0,0,0.0,0";
    // As floats, 62.35 is held just below its half and 62.45 just above.
    QTest::newRow("min and max rounded on the value held")
        << "r.log" << lines({DateLine, "#S 0 62.45 000.0", "#S 0 62.35 000.0"})
        << "r.log,,20/12/2023,2,10:15:31,10:15:32,0,0,62.3,62.5,0,0,0,0.0,0";
    // 2.25 is exact in binary, so ±2.25 are true ties and round away from zero to ±2.3. Min and
    // max take the sign into account.
    QTest::newRow("negative temperatures: exact ties away from zero")
        << "r.log" << lines({DateLine, "#S 0 02.25 000.0", "#S 0 -2.25 000.0", "#S 0 -1.00 000.0"})
        << "r.log,,20/12/2023,3,10:15:31,10:15:33,0,0,-2.3,2.3,0,0,0,0.0,0";
    // Both values round to zero and print without a minus sign.
    QTest::newRow("just below zero shows 0.0")
        << "r.log" << lines({DateLine, "#S 0 -0.04 000.0", "#S 0 -0.01 000.0"})
        << "r.log,,20/12/2023,2,10:15:31,10:15:32,0,0,0.0,0.0,0,0,0,0.0,0";
    // Every kind of line that gives no record counts; blank lines and the
    // two header lines do not.
    QTest::newRow("lines not used: one of each kind")
        << "u.log"
        << lines({"#R 1 025.0 060.0", DateLine, "PREP=", "PREP=Usata", "", "ERR sensor fault 114.5",
                  "R 1 025.0 060.0", "#R X 025.0 060.0", "*DATE_TIME=2023/12/20 12:00:01", "PREP=Seconda",
                  "#R 1 025.0 060.0"})
        << "u.log,Usata,20/12/2023,1,10:15:31,10:15:31,1,0,25.0,25.0,0,0,0,0.0,7";
}

// writeFile and readLog are the test support's own helpers. The expected line starts with the bare
// file name, so runSummaryLine reduces the full path it is given to its last part.
void TestRunSummary::summaryLine()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    // The line names the log by the path it is given; Windows allows no CR
    // or LF in a file's name, so the log itself is stored under another.
    const QString stored = m_folder.filePath(QStringLiteral("stored.log"));
    QVERIFY(writeFile(stored, bytes));
    const LoadedLog log = readLog(stored);
    // The unused-line count comes from the log reader's own tally, so this compares reader and
    // summary together.
    QCOMPARE(runSummaryLine(m_folder.filePath(fileName), log.preparationName, log.preparationDate, *log.table,
                            log.unused.total()),
             expected);
}

void TestRunSummary::overTemperatureCounts()
{
    // The records the grid colours, band by band: the shared cases, one
    // record each.
    const QString path = m_folder.filePath(QStringLiteral("o.log"));
    QVERIFY(writeFile(path, overTemperatureLog()));
    const LoadedLog log = readLog(path);
    const QStringList fields =
        runSummaryLine(path, log.preparationName, log.preparationDate, *log.table, log.unused.total())
            .split(QLatin1Char(','));
    QCOMPARE(fields.size(), 15);
    // inBand is indexed by int(level). Each shared case adds one record to its band's slot.
    qsizetype inBand[4] = {};
    for (const OverTemperatureCase &c : overTemperatureCases())
        ++inBand[int(c.level)];
    QCOMPARE(fields[3], QString::number(overTemperatureCases().size()));
    // Columns 10 to 12 are over2_s, over4_s and over6_s, in band order Orange, OrangeRed, Red.
    QCOMPARE(fields.mid(10, 3), (QStringList{QString::number(inBand[int(OverTemperature::Orange)]),
                                             QString::number(inBand[int(OverTemperature::OrangeRed)]),
                                             QString::number(inBand[int(OverTemperature::Red)])}));
}

void TestRunSummary::exactLimits_data()
{
    addLimitRows();
}

// Each row from addLimitRows places every record of limitTable at one distance from a limit, in
// tenths of a degree.
void TestRunSummary::exactLimits()
{
    QFETCH(int, limit);
    QFETCH(int, tenthsBeyond);
    QFETCH(OverTemperature, level);
    const LogTable table = limitTable(limitPairs(limit, tenthsBeyond));
    // runSummaryLine gets an empty name and date and zero unused lines; only the band columns are
    // compared.
    const QStringList fields = runSummaryLine(QStringLiteral("x.log"), {}, {}, table, 0).split(QLatin1Char(','));
    // Every record in the one band, or in none.
    QStringList expected(3, QStringLiteral("0"));
    if (level != OverTemperature::None)
        expected[int(level) - int(OverTemperature::Orange)] = QString::number(table.recordCount());
    QCOMPARE(fields.mid(10, 3), expected);
}

void TestRunSummary::description_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("separators");  // time, decimal, thousand
    QTest::addColumn<QString>("expected");

    const QStringList italian{":", ",", "."};
    const QString bands = QStringLiteral(" Sopra il set point con la macchina in marcia, registrazioni di oltre 2 \u00B0C e "
                                         "fino a 4 \u00B0C: %1; di oltre 4 \u00B0C e fino a 6 \u00B0C: %2; di oltre "
                                         "6 \u00B0C: %3.");
    // The description's bands count the same records as the summary's over2_s to over6_s columns.
    QTest::newRow("two-phase run")
        << lines({DateLine, "PREP=Olio CBD", "#S 0 020.0 000.0 P=000 -", "#R 1 110.0 115.0 P=100 H",
                  "#R 1 115.5 115.0 P=060 H", "#R 1 117.5 115.0 P=000 -", "#R 2 086.0 085.0 P=000 -",
                  "#R 2 084.0 085.0 P=050 H", "#S 0 080.0 000.0 P=000 -"})
        << italian
        << QStringLiteral("Olio CBD. 7 registrazioni dalle 10:15:31 alle 10:15:37. Temperatura minima 20,0 \u00B0C, "
                          "massima 117,5 \u00B0C.")
               + bands.arg(1).arg(0).arg(0);
    // Each band counts the records in it only, as the summary does: the
    // text names both of its ends.
    QTest::newRow("every band, the user's separators")
        << lines({DateLine, "PREP=Soglie", "#R 1 062.5 060.5 P=000 -", "#R 1 062.6 060.5 P=000 -",
                  "#R 1 064.5 060.5 P=000 -", "#R 1 064.6 060.5 P=000 -", "#R 1 065.0 060.5 P=000 -",
                  "#R 1 066.5 060.5 P=000 -", "#R 1 066.6 060.5 P=000 -", "#S 1 200.0 060.5 P=000 -"})
        << QStringList{".", ",", " "}
        << QStringLiteral("Soglie. 8 registrazioni dalle 10.15.31 alle 10.15.38. Temperatura minima 62,5 \u00B0C, "
                          "massima 200,0 \u00B0C.")
               + bands.arg(2).arg(3).arg(1);
    // Without a PREP line the text opens with its fixed phrase. The minimum shows its minus sign,
    // and "." is used as the decimal separator.
    QTest::newRow("name not read, midnight passed, fixed separators")
        << lines({"*DATE_TIME=2023/12/20 23:59:58", "#R 1 -02.3 060.0", "#R 1 025.0 060.0", "#R 1 025.0 060.0"})
        << QStringList{":", ".", ","}
        << QStringLiteral("Nome preparazione non rilevato. 3 registrazioni dalle 23:59:59 alle 00:00:01. "
                          "Temperatura minima -2.3 \u00B0C, massima 25.0 \u00B0C.")
               + bands.arg(0).arg(0).arg(0);
    // With a single record the text names one time and switches to the singular. At +9 °C over
    // 60.0 that record falls in the top band.
    QTest::newRow("one record: its one time")
        << lines({DateLine, "PREP=Breve", "#R 1 069.0 060.0 P=075 H"}) << italian
        << QStringLiteral("Breve. 1 registrazione alle 10:15:31. Temperatura minima 69,0 \u00B0C, massima "
                          "69,0 \u00B0C.")
               + bands.arg(0).arg(0).arg(1);
    // 2000 is grouped here with the Italian thousand separator, whereas the summary line prints it
    // ungrouped.
    QTest::newRow("thousands grouped") << heaterRun(2000, 0) << italian
                                       << QStringLiteral("Nome preparazione non rilevato. 2.000 registrazioni dalle "
                                                         "10:15:31 alle 10:48:50. Temperatura minima 25,0 \u00B0C, "
                                                         "massima 25,0 \u00B0C.")
                                              + bands.arg(0).arg(0).arg(0);
    // Without records the text stops after the name and has no band sentence.
    QTest::newRow("header lines only") << lines({DateLine, "PREP=Vuoto"}) << italian
                                       << QStringLiteral("Vuoto. Nessuna registrazione.");
    QTest::newRow("empty file") << QByteArray() << italian
                                << QStringLiteral("Nome preparazione non rilevato. Nessuna registrazione.");
}

void TestRunSummary::description()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, separators);
    QFETCH(QString, expected);

    const QString path = m_folder.filePath(QStringLiteral("d.log"));
    QVERIFY(writeFile(path, bytes));
    const LoadedLog log = readLog(path);
    // Only the three separators are set from the row; the rest of the format keeps its default
    // values.
    RegionalFormat format;
    format.timeSeparator = separators[0];
    format.decimalSeparator = separators[1];
    format.thousandSeparator = separators[2];
    QCOMPARE(runDescription(log.preparationName, *log.table, format), expected);
}

QTEST_GUILESS_MAIN(TestRunSummary)
#include "tst_runsummary.moc"
