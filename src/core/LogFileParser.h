#pragma once

#include "core/LogSource.h"
#include "core/LogTextReader.h"
#include "core/LogTable.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// Reads a machine log into the log table.
//
// Every line is trimmed (U+0000..U+0020 off both ends) and read at fixed
// character positions, counted from 1:
//   date line  contains "*DATE_TIME=": year 12-15, month 17-18, day 20-21,
//              hour 23-24, minute 26-27, second 29-30;
//   name line  contains "PREP=": the name is the text from position 6 on;
//   data line  starts with "#", counts only after the date line: run flag
//              "R" at 2, phase digit at 4, temperature 6-10, set point 12-16,
//              heater flag "H" at 24.
// Consecutive accepted data lines are one second apart, the first one second
// after the header time. A data line that does not convert is skipped and
// takes no second. Only the first date line and the first name line that
// gives a name count; unusedLines() says every other line that gave no
// record, and a later date line marks a restart in the table.
class LogFileParser
{
public:
    explicit LogFileParser(LogTable &table) : m_table(table) {}

    // The two header values as read so far; empty until their line is met.
    const QString &preparationName() const { return m_name; }
    const QString &preparationDate() const { return m_date; }

    // Reads the file at path and returns what LogTextReader::readFile tells
    // of it, with its digest when asked for. Throws AppError when the file
    // cannot be opened or read ("Cannot open file ...": the table is then
    // empty, both header values empty and no line counted as skipped), when
    // another program shortened or replaced the file during the read ("The
    // log ... changed while it was read.", as LogTextReader::readFile says)
    // and when the date line's time is unusable ("'%s' is not a valid integer
    // value", "Invalid argument to time encode"). After the last two the
    // table and the header values keep what was read before the error: the
    // caller drops it or shows it. buffers, when given, is the memory the
    // read works in (ReadBuffers).
    LogSource parseFile(const QString &path, SourceDigest digest = SourceDigest::None,
                        ReadBuffers *buffers = nullptr);

    // The same for bytes already in memory, decoded as a file would be.
    LogSource parseBytes(QByteArrayView bytes, SourceDigest digest = SourceDigest::None);

    // The next line of the file, as read (untrimmed). The parser numbers the
    // lines by these calls: the first one is line 1.
    void parseLine(QStringView rawLine);

    // The lines that gave no record so far.
    const UnusedLines &unusedLines() const { return m_unused; }

    // Number fields of a data line. The file's decimal point is "." (or ","),
    // whatever the user's regional settings: optional spaces, an optional
    // sign, digits with one decimal point, an optional exponent, optional
    // spaces; no digit grouping. The value is rounded to single precision, as
    // the machine measures it. Empty when the text does not convert.
    static std::optional<double> parseDecimal(QStringView field);

    // A time field of the date line: optional leading spaces, an optional
    // sign and decimal digits. Empty when the text does not convert.
    static std::optional<int> parseInteger(QStringView field);

    static QStringView trimmed(QStringView line);

private:
    void readDateLine(QStringView line);
    bool readDataLine(QStringView line);
    void noteUnused(QStringView line);

    LogTable &m_table;
    QString m_name;
    QString m_date;
    qint64 m_timeBaseMs = 0;
    qint64 m_lineNumber = 0;
    UnusedLines m_unused;
};
