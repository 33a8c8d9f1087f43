#include "TestSupport.h"

#include "core/LogTable.h"
#include "core/ReportRows.h"

#include <QtTest>

namespace {

LogRecord record(bool stato, int fase, double temperatura, double setPoint, bool heater)
{
    LogRecord r;
    r.stato = stato;
    r.fase = qint16(fase);
    r.temperatura = double(float(temperatura));  // as the parser stores it
    r.setPoint = double(float(setPoint));
    r.heater = heater;
    return r;
}

qint64 at(int h, int m, int s)
{
    return ((h * 60 + m) * 60 + s) * qint64(1000);
}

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
    void chartPoints_data();
    void chartPoints();
    void regionalSeparators();
    void secondBuildReplacesFirst();
    void emptyTable();
    void lineAccessMatchesBulkText_data();
    void lineAccessMatchesBulkText();
};

void TestReportRows::threeRecordsGiveAllLines()
{
    LogTable table;
    table.Open();
    table.Append(record(true, 1, 62.5, 60.0, true), at(10, 0, 1));
    table.Append(record(false, 2, 23.4, 85.0, false), at(10, 0, 2));
    table.Append(record(true, 1, 66.01, 60.0, false), at(23, 59, 59));

    ReportBuild build;
    walkLogTable(table, pointFormat(), build);

    const QStringList expected = {
        "<table width=100% border=1 cellpadding=1 cellspacing=1>",
        "<tr width=100%>",
        "<td align=center width=22%>Time</td>",
        "<td align=center width=12%>Run</td>",
        "<td align=center width=12%>Fase</td>",
        "<td align=center width=21%>Temperatura</td>",
        "<td align=center width=21%>Set point</td>",
        "<td align=center width=12%>Riscald.</td>",
        "</tr>",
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
    QCOMPARE(build.lines.count(), reportLineCount(3));
    QCOMPARE(build.lines.toStringList(), expected);
    for (const auto *series : {&build.points.stato, &build.points.temperatura, &build.points.setpoint1,
                               &build.points.setpoint2, &build.points.heater})
        QCOMPARE(series->size(), size_t(3));
}

void TestReportRows::temperatureCell_data()
{
    addOverTemperatureRows();
}

void TestReportRows::temperatureCell()
{
    QFETCH(bool, stato);
    QFETCH(double, temperatura);
    QFETCH(double, setPoint);
    QFETCH(QString, colour);
    QFETCH(QString, tenths);
    LogTable table;
    table.Open();
    table.Append(record(stato, 1, temperatura, setPoint, true), 0);
    ReportBuild build;
    walkLogTable(table, pointFormat(), build);
    const QString background = colour.isEmpty() ? QString() : QStringLiteral(" bgcolor=") + colour;
    QCOMPARE(build.lines.at(reportLine(0, ReportCell::Temperatura)),
             QStringLiteral("<td align=center%1>%2</td>").arg(background, tenths));
}

void TestReportRows::chartPoints_data()
{
    QTest::addColumn<bool>("stato");
    QTest::addColumn<int>("fase");
    QTest::addColumn<double>("setPoint");
    QTest::addColumn<bool>("heater");
    QTest::addColumn<QList<double>>("points");  // stato, temperatura, setpoint1, setpoint2, heater
    QTest::addColumn<QString>("setPointLine");
    QTest::newRow("phase 1") << true << 1 << 55.0 << true << QList<double>{10, 50, 55, 0, 25}
                             << "<td align=center>55.0</td>";
    QTest::newRow("phase 2") << false << 2 << 85.0 << false << QList<double>{0, 50, 0, 85, 0}
                             << "<td align=center>85.0</td>";
    QTest::newRow("phase 3: no set-point curve, cell still shows it")
        << true << 3 << 70.0 << false << QList<double>{10, 50, 0, 0, 0} << "<td align=center>70.0</td>";
}

void TestReportRows::chartPoints()
{
    QFETCH(bool, stato);
    QFETCH(int, fase);
    QFETCH(double, setPoint);
    QFETCH(bool, heater);
    QFETCH(QList<double>, points);
    QFETCH(QString, setPointLine);
    LogTable table;
    table.Open();
    table.Append(record(stato, fase, 50.0, setPoint, heater), 0);
    ReportBuild build;
    walkLogTable(table, pointFormat(), build);
    const ChartPoints &p = build.points;
    QCOMPARE((QList<double>{p.stato[0], p.temperatura[0], p.setpoint1[0], p.setpoint2[0], p.heater[0]}), points);
    QCOMPARE(build.lines.at(reportLine(0, ReportCell::SetPoint)), setPointLine);
}

void TestReportRows::regionalSeparators()
{
    LogTable table;
    table.Open();
    table.Append(record(true, 1, 23.4, 60.0, false), at(9, 5, 7));
    ReportBuild build;
    walkLogTable(table, RegionalFormat{QStringLiteral("."), QStringLiteral(","), QStringLiteral(".")}, build);
    QCOMPARE(build.lines.at(reportLine(0, ReportCell::Time)), QStringLiteral("<td align=center>09.05.07</td>"));
    QCOMPARE(build.lines.at(reportLine(0, ReportCell::Temperatura)), QStringLiteral("<td align=center>23,4</td>"));
    QCOMPARE(build.lines.at(reportLine(0, ReportCell::SetPoint)), QStringLiteral("<td align=center>60,0</td>"));
}

void TestReportRows::secondBuildReplacesFirst()
{
    LogTable table;
    table.Open();
    for (int i = 0; i < 5; ++i)
        table.Append(record(true, 1, 20.0 + i, 60.0, false), at(8, 0, i));
    ReportBuild build;
    walkLogTable(table, pointFormat(), build);

    table.Close();
    table.Open();
    table.Append(record(false, 2, 99.0, 85.0, true), at(12, 0, 0));
    ReportBuild second;
    second.lines = std::move(build.lines);  // the window keeps one list
    walkLogTable(table, pointFormat(), second);
    QCOMPARE(second.lines.count(), reportLineCount(1));
    QCOMPARE(second.lines.at(0), QStringLiteral("<table width=100% border=1 cellpadding=1 cellspacing=1>"));
    QCOMPARE(second.lines.at(reportLine(0, ReportCell::Temperatura)), QStringLiteral("<td align=center>99.0</td>"));
    QCOMPARE(second.lines.at(second.lines.count() - 1), QStringLiteral("</table>"));
}

void TestReportRows::emptyTable()
{
    LogTable table;
    table.Open();
    ReportBuild build;
    walkLogTable(table, pointFormat(), build);
    QCOMPARE(build.lines.count(), reportLineCount(0));
    QVERIFY(build.points.temperatura.empty());
    build.lines.clear();
    QVERIFY(build.lines.isEmpty());
}

void TestReportRows::lineAccessMatchesBulkText_data()
{
    QTest::addColumn<QString>("timeSeparator");
    QTest::addColumn<QString>("decimalSeparator");
    QTest::newRow("colon, point") << ":" << ".";
    QTest::newRow("dot, comma") << "." << ",";
    QTest::newRow("not ASCII") << "\u066B" << "\u066B";  // Arabic decimal separator
}

void TestReportRows::lineAccessMatchesBulkText()
{
    QFETCH(QString, timeSeparator);
    QFETCH(QString, decimalSeparator);
    // Every kind of cell: both flags, four phases and a negative one, all
    // colours, large and negative values and halves to round.
    LogTable table;
    table.Open();
    for (int i = 0; i < 50; ++i)
        table.Append(record(i % 3 != 0, i == 7 ? -3 : i % 4, i == 9 ? -12345.65 : 55.0 + i * 0.37, 60.0, i % 2 == 0),
                     at(23, 59, 30) + i * 1000);
    ReportBuild build;
    walkLogTable(table, RegionalFormat{timeSeparator, decimalSeparator, QStringLiteral(" ")}, build);
    QString bulk;
    build.lines.appendLines(bulk, 0, build.lines.count(), u"\r\n");
    const QString joined = build.lines.toStringList().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QCOMPARE(bulk, joined);

    // The page's bytes for ASCII separators: the same text, from any line on.
    QCOMPARE(build.lines.format().hasAsciiSeparators(), timeSeparator.at(0).unicode() < 0x80);
    if (build.lines.format().hasAsciiSeparators()) {
        for (const qsizetype first : {qsizetype(0), qsizetype(3), reportLine(20, ReportCell::SetPoint)}) {
            QByteArray ascii("prefix");
            build.lines.appendAsciiLines(ascii, first, build.lines.count() - first, QLatin1String("\r\n"));
            QString expected;
            build.lines.appendLines(expected, first, build.lines.count() - first, u"\r\n");
            QCOMPARE(QString::fromLatin1(ascii), QStringLiteral("prefix") + expected);
        }
    }
}

QTEST_GUILESS_MAIN(TestReportRows)
#include "tst_reportrows.moc"
