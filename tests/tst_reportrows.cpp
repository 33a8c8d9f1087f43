/*
 * Checks how ReportTableLines turns a LogTable into the HTML lines of a printed report: each
 * record becomes a row opener, six cells and a row closer, placed between the shared header lines
 * and a closing table tag. Tests fill a table with append() after open(), then read single lines
 * through reportLine(record, cell) or the whole list. Other cases cover over-temperature colours
 * at and beyond their limits, regional time and decimal separators, emptying, and whether the bulk
 * Unicode and ASCII writers give the same text as reading line by line.
 */
#include "TestSupport.h"

#include "core/LogTable.h"
#include "print/ReportRows.h"

#include <QtTest>

namespace {

LogRecord record(bool running, int phase, double temperature, double setPoint, bool heater)
{
    LogRecord r;
    r.running = running;
    r.phase = qint16(phase);
    r.temperature = double(float(temperature));  // as the parser stores it
    r.setPoint = double(float(setPoint));
    r.heater = heater;
    return r;
}

// Milliseconds from 00:00:00, the time value append() takes: at(10, 0, 1) is (600 × 60 + 1) × 1000
// = 36001000. The qint64 factor makes the whole product 64-bit.
qint64 at(int h, int m, int s)
{
    return ((h * 60 + m) * 60 + s) * qint64(1000);
}

// The first field separates hours, minutes and seconds and the second comes before the tenths, as
// regionalSeparators shows by swapping them.
RegionalFormat pointFormat()
{
    return RegionalFormat{QStringLiteral(":"), QStringLiteral("."), QStringLiteral(",")};
}

} // namespace

class TestReportRows : public QObject
{
    Q_OBJECT

private slots:
    void threeRecordsGiveAllLines();
    void temperatureCell_data();
    void temperatureCell();
    void exactLimits_data();
    void exactLimits();
    void setPointCell_data();
    void setPointCell();
    void regionalSeparators();
    void linesFollowTheirOwnTable();
    void emptyTable();
    void lineAccessMatchesBulkText_data();
    void lineAccessMatchesBulkText();
};

// 62.5 against a set point of 60.0 is 2.5 over and gets orange, and 66.01 is just over 6 and gets
// red. The stopped record at 23.4 under 85.0 gets no colour. Times print as hh:mm:ss and
// temperatures to one decimal.
void TestReportRows::threeRecordsGiveAllLines()
{
    LogTable table;
    table.open();
    table.append(record(true, 1, 62.5, 60.0, true), at(10, 0, 1));
    table.append(record(false, 2, 23.4, 85.0, false), at(10, 0, 2));
    table.append(record(true, 1, 66.01, 60.0, false), at(23, 59, 59));

    const ReportTableLines lines(borrowed(table), pointFormat());

    const QStringList expected = reportHeaderLines() + QStringList{
        "<tr width=100%>",
        "<td align=center>10:00:01</td>",
        "<td align=center>RUN</td>",
        "<td align=center>1</td>",
        "<td align=center bgcolor=#FFA500>62.5</td>",
        "<td align=center>60.0</td>",
        "<td align=center>ON</td>",
        "</tr>",
        "<tr width=100%>",
        "<td align=center>10:00:02</td>",
        "<td align=center>STOP</td>",
        "<td align=center>2</td>",
        "<td align=center>23.4</td>",
        "<td align=center>85.0</td>",
        "<td align=center>OFF</td>",
        "</tr>",
        "<tr width=100%>",
        "<td align=center>23:59:59</td>",
        "<td align=center>RUN</td>",
        "<td align=center>1</td>",
        "<td align=center bgcolor=#FF0000>66.0</td>",
        "<td align=center>60.0</td>",
        "<td align=center>OFF</td>",
        "</tr>",
        "</table>",
    };
    // The count and reportLineCount(3) must agree, so the list below is the whole output and not a
    // prefix of it.
    QCOMPARE(lines.count(), reportLineCount(3));
    QCOMPARE(lines.toStringList(), expected);
}

void TestReportRows::temperatureCell_data()
{
    addOverTemperatureRows();
}

void TestReportRows::temperatureCell()
{
    QFETCH(bool, running);
    QFETCH(double, temperature);
    QFETCH(double, setPoint);
    QFETCH(QString, colour);
    QFETCH(QString, tenths);
    LogTable table;
    table.open();
    table.append(record(running, 1, temperature, setPoint, true), 0);
    const ReportTableLines lines(borrowed(table), pointFormat());
    // An empty colour from the data means the cell has no bgcolor attribute at all, not an empty
    // one.
    const QString background = colour.isEmpty() ? QString() : QStringLiteral(" bgcolor=") + colour;
    QCOMPARE(lines.at(reportLine(0, ReportCell::Temperature)),
             QStringLiteral("<td align=center%1>%2</td>").arg(background, tenths));
}

void TestReportRows::exactLimits_data()
{
    addLimitRows();
}

void TestReportRows::exactLimits()
{
    QFETCH(int, limit);
    QFETCH(int, tenthsBeyond);
    QFETCH(OverTemperature, level);
    // limitPairs gives pairs for this limit and offset in tenths; each pair's temperature cell
    // must open with the colour of level, and a failure names that pair's set point to one
    // decimal.
    const std::vector<LimitPair> pairs = limitPairs(limit, tenthsBeyond);
    const LogTable table = limitTable(pairs);
    const ReportTableLines lines(borrowed(table), pointFormat());
    const QLatin1String colour = overTemperatureColour(level);
    // With no colour for the level, the expected opening has no bgcolor, so startsWith also
    // rejects a cell that is coloured when it should not be.
    const QString opening = colour.isEmpty() ? QStringLiteral("<td align=center>")
                                             : QStringLiteral("<td align=center bgcolor=%1>").arg(colour);
    for (int record = 0; record < int(pairs.size()); ++record) {
        const QString cell = lines.at(reportLine(record, ReportCell::Temperature));
        QVERIFY2(cell.startsWith(opening), qPrintable(QStringLiteral("set point %1: %2")
                                                          .arg(pairs[size_t(record)].setPoint, 0, 'f', 1)
                                                          .arg(cell)));
    }
}

void TestReportRows::setPointCell_data()
{
    // Every row expects the set point printed with one decimal, whatever the phase.
    QTest::addColumn<int>("phase");
    QTest::addColumn<double>("setPoint");
    QTest::addColumn<QString>("setPointLine");
    QTest::newRow("phase 1") << 1 << 55.0 << "<td align=center>55.0</td>";
    QTest::newRow("phase 2") << 2 << 85.0 << "<td align=center>85.0</td>";
    QTest::newRow("phase 3: no set-point curve, cell still shows it") << 3 << 70.0 << "<td align=center>70.0</td>";
}

void TestReportRows::setPointCell()
{
    QFETCH(int, phase);
    QFETCH(double, setPoint);
    QFETCH(QString, setPointLine);
    LogTable table;
    table.open();
    table.append(record(true, phase, 50.0, setPoint, false), 0);
    const ReportTableLines lines(borrowed(table), pointFormat());
    QCOMPARE(lines.at(reportLine(0, ReportCell::SetPoint)), setPointLine);
}

void TestReportRows::regionalSeparators()
{
    LogTable table;
    table.open();
    // 9:05:07 with "." as time separator prints as 09.05.07, with each field padded to two digits;
    // the comma then replaces the decimal point in both the temperature cell and the set-point
    // cell.
    table.append(record(true, 1, 23.4, 60.0, false), at(9, 5, 7));
    const ReportTableLines lines(borrowed(table), RegionalFormat{QStringLiteral("."), QStringLiteral(","), QStringLiteral(".")});
    QCOMPARE(lines.at(reportLine(0, ReportCell::Time)), QStringLiteral("<td align=center>09.05.07</td>"));
    QCOMPARE(lines.at(reportLine(0, ReportCell::Temperature)), QStringLiteral("<td align=center>23,4</td>"));
    QCOMPARE(lines.at(reportLine(0, ReportCell::SetPoint)), QStringLiteral("<td align=center>60,0</td>"));
}

void TestReportRows::linesFollowTheirOwnTable()
{
    // The window keeps one list and replaces it at every load: the lines of
    // the new table, none of the old one's.
    auto first = std::make_shared<LogTable>();
    first->open();
    for (int i = 0; i < 5; ++i)
        first->append(record(true, 1, 20.0 + i, 60.0, false), at(8, 0, i));
    ReportTableLines lines(first, pointFormat());
    QCOMPARE(lines.count(), reportLineCount(5));

    auto second = std::make_shared<LogTable>();
    second->open();
    second->append(record(false, 2, 99.0, 85.0, true), at(12, 0, 0));
    lines = ReportTableLines(second, pointFormat());
    first.reset();  // the old table may go: the lines no longer read it
    QCOMPARE(lines.count(), reportLineCount(1));
    QCOMPARE(lines.at(0), QStringLiteral("<table width=100% border=1 cellpadding=1 cellspacing=1>"));
    QCOMPARE(lines.at(reportLine(0, ReportCell::Temperature)), QStringLiteral("<td align=center>99.0</td>"));
    QCOMPARE(lines.at(lines.count() - 1), QStringLiteral("</table>"));
}

void TestReportRows::emptyTable()
{
    LogTable table;
    table.open();
    ReportTableLines lines(borrowed(table), pointFormat());
    // An empty table still gives the header and the closing tag, reportLineCount(0) lines; clear()
    // then drops even those, which leaves it like a default-constructed object.
    QCOMPARE(lines.count(), reportLineCount(0));
    lines.clear();
    QVERIFY(lines.isEmpty());
    QVERIFY(ReportTableLines().isEmpty());
}

void TestReportRows::lineAccessMatchesBulkText_data()
{
    QTest::addColumn<QString>("timeSeparator");
    QTest::addColumn<QString>("decimalSeparator");
    QTest::newRow("colon, point") << ":" << ".";
    QTest::newRow("dot, comma") << "." << ",";
    // One non-ASCII separator for both fields, so hasAsciiSeparators() is false and the ASCII
    // writer is not checked for this row.
    QTest::newRow("not ASCII") << "\u066B" << "\u066B";  // Arabic decimal separator
}

void TestReportRows::lineAccessMatchesBulkText()
{
    QFETCH(QString, timeSeparator);
    QFETCH(QString, decimalSeparator);
    // Every kind of cell: both flags, four phases and a negative one, all
    // colours, large and negative values and halves to round.
    LogTable table;
    table.open();
    // Times step one second from 23:59:30, so the records from i = 30 on lie past 24:00:00. Phase
    // -3 is at i = 7 and -12345.65 at i = 9.
    for (int i = 0; i < 50; ++i)
        table.append(record(i % 3 != 0, i == 7 ? -3 : i % 4, i == 9 ? -12345.65 : 55.0 + i * 0.37, 60.0, i % 2 == 0),
                     at(23, 59, 30) + i * 1000);
    const ReportTableLines lines(borrowed(table), RegionalFormat{timeSeparator, decimalSeparator, QStringLiteral(" ")});
    QString bulk;
    // appendLines writes count lines from first, each followed by the separator, so it must equal
    // the joined list plus one trailing CRLF.
    lines.appendLines(bulk, 0, lines.count(), u"\r\n");
    const QString joined = lines.toStringList().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QCOMPARE(bulk, joined);

    // The page's bytes for ASCII separators: the same text, from any line on.
    QCOMPARE(lines.format().hasAsciiSeparators(), timeSeparator.at(0).unicode() < 0x80);
    if (lines.format().hasAsciiSeparators()) {
        for (const qsizetype first : {qsizetype(0), qsizetype(3), reportLine(20, ReportCell::SetPoint)}) {
            QByteArray ascii("prefix");
            // appendAsciiLines adds after the existing bytes, so "prefix" must stay unchanged in
            // front of the text.
            lines.appendAsciiLines(ascii, first, lines.count() - first, QLatin1String("\r\n"));
            QString expected;
            lines.appendLines(expected, first, lines.count() - first, u"\r\n");
            QCOMPARE(QString::fromLatin1(ascii), QStringLiteral("prefix") + expected);
        }
    }
}

QTEST_GUILESS_MAIN(TestReportRows)
#include "tst_reportrows.moc"
