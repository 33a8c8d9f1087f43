#pragma once

#include "core/DisplayFormat.h"
#include "core/LogTable.h"
#include "core/OverTemperature.h"

#include <QString>
#include <QStringList>

#include <vector>

// The report's record table: a list of HTML lines, one fragment each, that
// the printed page copies unchanged. For n records it holds 9 header lines,
// 8 lines per record and the closing "</table>":
//   <tr width=100%>
//   <td align=center>hh:nn:ss</td>
//   <td align=center>RUN|STOP</td>
//   <td align=center>phase</td>
//   <td align=center[ bgcolor=#...]>temperature</td>
//   <td align=center>set point</td>
//   <td align=center>ON|OFF</td>
//   </tr>
//
// A week-long log gives millions of lines, over 100 MB of text, so the list
// keeps each record's eight lines as one compact row of the values they show
// (with its colour already chosen and the separators of the build) and
// writes the text out when a line is read. What it yields is the same, byte
// for byte.
class ReportTableLines
{
public:
    static constexpr int HeaderLineCount = 9;
    static constexpr int LinesPerRecord = 8;

    qsizetype count() const;
    bool isEmpty() const { return count() == 0; }
    QString at(qsizetype index) const;
    QStringList toStringList() const;

    // Appends lines first .. first + n - 1, each followed by eol, to out.
    void appendLines(QString &out, qsizetype first, qsizetype n, QStringView eol) const;
    // The same as ASCII bytes, for a build whose separators are ASCII
    // (format().hasAsciiSeparators()): what the page needs, without the text
    // passing through a string.
    void appendAsciiLines(QByteArray &out, qsizetype first, qsizetype n, QLatin1String eol) const;

    void clear();

    // Building, in this order: the header, one call per record, the end.
    void appendHeader(const RegionalFormat &format);
    void appendRecord(const LogRecord &record);
    void appendClosing();
    void reserveRecords(qsizetype count) { m_rows.reserve(size_t(count)); }

    const RegionalFormat &format() const { return m_format; }

private:
    struct Row
    {
        double temperatura;
        double setPoint;
        qint32 timeMs;
        qint16 fase;
        bool stato;
        bool heater;
        OverTemperature level;
    };

    void appendLine(QString &out, qsizetype index) const;
    template<typename Writer>
    void writeLine(Writer &out, qsizetype index) const;

    RegionalFormat m_format;
    std::vector<Row> m_rows;
    bool m_hasHeader = false;
    bool m_closed = false;
};

// Y values of the chart's five series, one per record.
struct ChartPoints
{
    std::vector<double> stato;        // 10 while running, else 0
    std::vector<double> temperatura;
    std::vector<double> setpoint1;    // the set point in phase 1, else 0
    std::vector<double> setpoint2;    // the set point in phase 2, else 0
    std::vector<double> heater;       // 25 while the heater is on, else 0
};

// What one walk over the log table builds.
struct ReportBuild
{
    ChartPoints points;
    ReportTableLines lines;
};

// Walks the table from its first record: one point per series and eight
// lines per record, then "</table>". The points and the rows are built side
// by side on two threads. It reads the table only, so it may run on a worker
// thread while nothing changes the table. An error stops the walk where it
// is: what was built stays, and the closing line is missing.
void walkLogTable(const LogTable &table, const RegionalFormat &format, ReportBuild &build);

// Its two halves, for a caller that runs them at different times.
void walkChartPoints(const LogTable &table, ChartPoints &points);
void walkReportRows(const LogTable &table, const RegionalFormat &format, ReportTableLines &lines);
