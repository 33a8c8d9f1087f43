#pragma once

#include "core/DisplayFormat.h"
#include "core/LogTable.h"
#include "core/OverTemperature.h"

#include <QString>
#include <QStringList>

#include <memory>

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
// holds none of them: it reads the finished log table it shares and writes
// a line's text when the line is asked for.
class ReportTableLines
{
public:
    static constexpr int HeaderLineCount = 9;
    static constexpr int LinesPerRecord = 8;

    // No lines.
    ReportTableLines() = default;
    // The lines of every record of table, with the separators of format.
    ReportTableLines(std::shared_ptr<const LogTable> table, const RegionalFormat &format)
        : m_table(std::move(table)), m_format(format)
    {
    }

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

    void clear() { m_table.reset(); }

    const RegionalFormat &format() const { return m_format; }

private:
    void appendLine(QString &out, qsizetype index) const;
    template<typename Writer>
    void writeLine(Writer &out, qsizetype index) const;

    std::shared_ptr<const LogTable> m_table;
    RegionalFormat m_format;
};
