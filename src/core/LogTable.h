#pragma once

#include <QtGlobal>

#include <vector>

// One record per accepted data line of a log file.
struct LogRecord
{
    double temperatura = 0.0;  // degrees Celsius
    double setPoint = 0.0;     // degrees Celsius
    qint32 timeMs = 0;         // time of day only: 0 .. 86'399'999 ms
    qint16 fase = 0;           // phase of the run
    bool stato = false;        // true while the machine runs
    bool heater = false;       // true while the heater is on
};

// The in-memory log table (tbLogData). It is closed until the first load,
// emptied by every Open, and keeps its records in the order they were
// appended. RecId is implicit: the record at index i has RecId i + 1, which
// restarts at 1 after every Open.
class LogTable
{
public:
    static constexpr qint64 MsPerDay = 86'400'000;

    bool Active() const { return m_active; }
    void Open();
    void Close();

    qsizetype RecordCount() const { return qsizetype(m_records.size()); }

    // Appends a record and returns its RecId. The record's time is reduced to
    // its time of day, so a date-time one day and five seconds past midnight
    // is stored as 00:00:05.000.
    qint64 Append(LogRecord record, qint64 dateTimeMs);

    const LogRecord &Record(qsizetype index) const { return m_records[size_t(index)]; }
    const std::vector<LogRecord> &Records() const { return m_records; }
    static qint64 RecId(qsizetype index) { return index + 1; }

    static qint32 TimeOfDay(qint64 dateTimeMs);

private:
    std::vector<LogRecord> m_records;
    bool m_active = false;
};
