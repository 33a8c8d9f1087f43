/*
 * Builds the report's HTML record table and the chart series in one pass over a log table.
 * ReportTableLines stores one compact Row per record, plus two flags for the header and the
 * closing line, and produces each HTML line only when asked for it by index. Header lines come
 * from a fixed table, then eight lines per row, then "</table>". count(), at(), toStringList() and
 * appendLines() all go through appendLine(). walkLogTable() starts a fresh table, reserves memory,
 * then adds one chart point per series and one row for each record before closing.
 */
#include "core/ReportRows.h"

#include "core/uRoutines.h"

namespace {

// Indexes 0 to 8 map straight onto these strings, so their number must stay equal to
// HeaderLineCount.
const char *const HeaderLines[ReportTableLines::HeaderLineCount] = {
    "<table width=100% border=1 cellpadding=1 cellspacing=1>",
    "<tr width=100%>",
    "<td align=center width=22%>Time</td>",
    "<td align=center width=12%>Run</td>",
    "<td align=center width=12%>Fase</td>",
    "<td align=center width=21%>Temperatura</td>",
    "<td align=center width=21%>Set point</td>",
    "<td align=center width=12%>Riscald.</td>",
    "</tr>",
};

const QLatin1String Cell("<td align=center>");
const QLatin1String CellEnd("</td>");

} // namespace

qsizetype ReportTableLines::count() const
{
    if (!m_hasHeader)
        return 0;
    // With two rows and the table closed, the count is 9 + 2 * 8 + 1 = 26. Without a header it is
    // 0, whatever the rows hold.
    return HeaderLineCount + LinesPerRecord * qsizetype(m_rows.size()) + (m_closed ? 1 : 0);
}

void ReportTableLines::clear()
{
    // Swapping with an empty vector also gives back the capacity, which plain clear() would keep.
    std::vector<Row>().swap(m_rows);
    m_hasHeader = false;
    m_closed = false;
}

void ReportTableLines::appendHeader(const RegionalFormat &format)
{
    // Starting a header resets the rows and the closed flag, so every build begins a new table.
    clear();
    m_format = format;
    m_hasHeader = true;
}

void ReportTableLines::appendRecord(const LogRecord &record)
{
    // The colour band is worked out once here, so drawing a line only turns the stored level into
    // a colour.
    m_rows.push_back(Row{record.temperatura, record.setPoint, record.timeMs, record.fase, record.stato,
                         record.heater,
                         overTemperature(record.stato, record.temperatura, record.setPoint)});
}

void ReportTableLines::appendClosing()
{
    m_closed = true;
}

QString ReportTableLines::at(qsizetype index) const
{
    QString line;
    appendLine(line, index);
    return line;
}

QStringList ReportTableLines::toStringList() const
{
    QStringList list;
    list.reserve(count());
    for (qsizetype i = 0; i < count(); ++i)
        list.append(at(i));
    return list;
}

void ReportTableLines::appendLines(QString &out, qsizetype first, qsizetype n, QStringView eol) const
{
    // Each index must be below count(); only the assert in appendLine() checks this.
    for (qsizetype i = first; i < first + n; ++i) {
        appendLine(out, i);
        out += eol;
    }
}

void ReportTableLines::appendLine(QString &out, qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < count());
    if (index < HeaderLineCount) {
        out += QLatin1String(HeaderLines[index]);
        return;
    }
    // Index 12 gives recordLine 3, which is row 0, case 3, the phase cell.
    const qsizetype recordLine = index - HeaderLineCount;
    const qsizetype rowIndex = recordLine / LinesPerRecord;
    // Only the closing line gets here: with two rows, index 25 gives rowIndex 2.
    if (rowIndex >= qsizetype(m_rows.size())) {
        out += QLatin1String("</table>");
        return;
    }
    const Row &row = m_rows[size_t(rowIndex)];
    switch (recordLine % LinesPerRecord) {
    case 0:
        out += QLatin1String("<tr width=100%>");
        break;
    case 1:
        out += Cell;
        appendTimeOfDay(out, row.timeMs, m_format);
        out += CellEnd;
        break;
    case 2:
        out += Cell;
        out += ChooseValue(row.stato, QLatin1String("RUN"), QLatin1String("STOP"));
        out += CellEnd;
        break;
    case 3:
        out += Cell;
        out += QString::number(row.fase);
        out += CellEnd;
        break;
    case 4: {
        out += QLatin1String("<td align=center");
        // An empty colour leaves out the bgcolor attribute entirely.
        const QLatin1String colour = overTemperatureColour(row.level);
        if (!colour.isEmpty()) {
            out += QLatin1String(" bgcolor=");
            out += colour;
        }
        out += QLatin1Char('>');
        appendTenths(out, row.temperatura, m_format, false);
        out += CellEnd;
        break;
    }
    case 5:
        out += Cell;
        appendTenths(out, row.setPoint, m_format, false);
        out += CellEnd;
        break;
    case 6:
        out += Cell;
        out += ChooseValue(row.heater, QLatin1String("ON"), QLatin1String("OFF"));
        out += CellEnd;
        break;
    case 7:
        out += QLatin1String("</tr>");
        break;
    }
}

void walkLogTable(const LogTable &table, const RegionalFormat &format, ReportBuild &build)
{
    const qsizetype n = table.RecordCount();
    ChartPoints &points = build.points;
    ReportTableLines &lines = build.lines;
    lines.appendHeader(format);
    // If reserving fails, nothing is given up but the pre-allocation; the vectors still grow on
    // each push_back.
    try {
        for (std::vector<double> *series :
             {&points.stato, &points.temperatura, &points.setpoint1, &points.setpoint2, &points.heater})
            series->reserve(size_t(n));
        lines.reserveRecords(n);
    } catch (const std::bad_alloc &) {
        // Grows as it goes instead; a real shortage stops the walk below.
    }
    // An exception thrown inside the loop skips appendClosing(). The rows built so far stay, and
    // count() leaves out the closing line.
    try {
        for (const LogRecord &record : table.Records()) {
            points.stato.push_back(ChooseValue(record.stato, 10.0, 0.0));
            points.temperatura.push_back(record.temperatura);
            points.setpoint1.push_back(ChooseValue(record.fase == 1, record.setPoint, 0.0));
            points.setpoint2.push_back(ChooseValue(record.fase == 2, record.setPoint, 0.0));
            points.heater.push_back(ChooseValue(record.heater, 25.0, 0.0));
            lines.appendRecord(record);
        }
        lines.appendClosing();
    } catch (const std::exception &) {
        // The walk ends where it failed; the final step runs all the same.
    }
}
