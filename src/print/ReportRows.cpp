/*
 * Produces the HTML lines of the report's record table on demand, from the shared log table and
 * the regional format. writeLine maps a line index to header text, a cell of one record, or the
 * closing tag, and writes it through a writer. StringWriter appends to a QString using the
 * format's text functions; AsciiWriter copies bytes into a buffer sized beforehand. count, at and
 * appendLines use the string path, and appendAsciiLines the byte path, only for a format whose
 * separators are ASCII.
 */
#include "print/ReportRows.h"


#include <cstring>

namespace {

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

// Constants, so that the ASCII writer copies them with the length known.
constexpr QLatin1String Cell("<td align=center>");
constexpr QLatin1String CellEnd("</td>");

// Where a line's text goes: a string, or ASCII bytes when the separators
// are ASCII (see RegionalFormat::hasAsciiSeparators).
struct StringWriter
{
    QString &out;
    const RegionalFormat &format;

    void text(QLatin1String literal) { out += literal; }
    void time(qint32 msOfDay) { appendTimeOfDay(out, msOfDay, format); }
    void tenths(double value) { appendTenths(out, value, format, false); }
    void integer(int value) { out += QString::number(value); }
};

struct AsciiWriter
{
    // Writes with no bounds check, so its caller must have made room for everything written.
    char *at;
    char timeSeparator;
    char decimalSeparator;

    void text(QLatin1String literal)
    {
        std::memcpy(at, literal.data(), size_t(literal.size()));
        at += literal.size();
    }
    void time(qint32 msOfDay) { at = writeTimeOfDayAscii(at, msOfDay, timeSeparator); }
    void tenths(double value) { at = writeTenthsAscii(at, value, decimalSeparator); }
    void integer(int value) { at = writeIntegerAscii(at, value); }
};

// The most one record's eight lines and their line ends can take as ASCII:
// the fixed text, and two tenths texts of any double.
constexpr qsizetype MaxAsciiRecordBytes = 1024;

} // namespace

// No table (default or cleared) gives no lines at all, not even the header; otherwise 9 + 8 per
// record + 1, so 3 records give 34.
qsizetype ReportTableLines::count() const
{
    if (!m_table)
        return 0;
    return HeaderLineCount + LinesPerRecord * m_table->recordCount() + 1;
}

QString ReportTableLines::at(qsizetype index) const
{
    QString line;
    appendLine(line, index);
    return line;
}

// Makes a string for every line, so for a long log it holds all the text the class otherwise never
// keeps.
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
    StringWriter writer{out, m_format};
    for (qsizetype i = first; i < first + n; ++i) {
        writeLine(writer, i);
        out += eol;
    }
}

void ReportTableLines::appendAsciiLines(QByteArray &out, qsizetype first, qsizetype n, QLatin1String eol) const
{
    Q_ASSERT(m_format.hasAsciiSeparators());
    // Room for the worst case, then trimmed to what was written.
    const qsizetype start = out.size();
    // A range can start and end part way through a record, touching up to two records more than n
    // / 8 whole ones; the header and closing lines get 64 bytes each plus the line end. For n = 16
    // and CR LF this is 4 * 1024 + 10 * 66 = 4756 bytes.
    const qsizetype records = n / LinesPerRecord + 2;
    out.resize(start + records * MaxAsciiRecordBytes + (HeaderLineCount + 1) * (64 + eol.size()));
    // Only the first character of each separator is used, relying on hasAsciiSeparators to make it
    // one ASCII byte.
    AsciiWriter writer{out.data() + start, char(m_format.timeSeparator[0].unicode()),
                       char(m_format.decimalSeparator[0].unicode())};
    for (qsizetype i = first; i < first + n; ++i) {
        writeLine(writer, i);
        writer.text(eol);
    }
    out.resize(writer.at - out.constData());
}

void ReportTableLines::appendLine(QString &out, qsizetype index) const
{
    StringWriter writer{out, m_format};
    writeLine(writer, index);
}

template<typename Writer>
void ReportTableLines::writeLine(Writer &out, qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < count());
    if (index < HeaderLineCount) {
        out.text(QLatin1String(HeaderLines[index]));
        return;
    }
    const qsizetype recordLine = index - HeaderLineCount;
    const qsizetype recordIndex = recordLine / LinesPerRecord;
    // Only index count() - 1 gets here, the one past the last record's lines.
    if (recordIndex >= m_table->recordCount()) {
        out.text(QLatin1String("</table>"));
        return;
    }
    const LogRecord &row = m_table->record(recordIndex);
    switch (recordLine % LinesPerRecord) {
    case 0:
        out.text(QLatin1String("<tr width=100%>"));
        break;
    case 1:
        out.text(Cell);
        out.time(row.timeMs);
        out.text(CellEnd);
        break;
    case 2:
        out.text(Cell);
        out.text(row.running ? QLatin1String("RUN") : QLatin1String("STOP"));
        out.text(CellEnd);
        break;
    case 3:
        out.text(Cell);
        out.integer(row.phase);
        out.text(CellEnd);
        break;
    case 4: {
        out.text(QLatin1String("<td align=center"));
        const QLatin1String colour =
            overTemperatureColour(overTemperature(row.running, row.temperature, row.setPoint));
        if (!colour.isEmpty()) {
            out.text(QLatin1String(" bgcolor="));
            out.text(colour);
        }
        out.text(QLatin1String(">"));
        out.tenths(row.temperature);
        out.text(CellEnd);
        break;
    }
    case 5:
        out.text(Cell);
        out.tenths(row.setPoint);
        out.text(CellEnd);
        break;
    case 6:
        out.text(Cell);
        out.text(row.heater ? QLatin1String("ON") : QLatin1String("OFF"));
        out.text(CellEnd);
        break;
    case 7:
        out.text(QLatin1String("</tr>"));
        break;
    }
}

